#include "output/batch_file.h"

#include <string>

#include "runtime/dos_path.h"
#include "runtime/text_file.h"
#include "shared/prompt_text.h"
#include "shared/screens.h"
#include "ui/field.h"

void SaveBatchFile() {
  std::string name;
  ReadField(5, 10, 8, "Filename for Tavrin! file (.BAT) \xFE> ", 3, name);
  // A name left empty would be ".BAT", a hidden file nobody asked for: refused like any name the
  // file system refuses.
  rt::TextFile file;
  if (name.empty() || rt::CreateTextFile(file, rt::HostPath(name + ".BAT")) != 0) {
    ShowErrorBox("Illegal File Name. I/O Error.");
  } else {
    rt::WriteLine(file, "@ECHO OFF");
    rt::WriteLine(file, "REM Tavrin! v1.5\xE1 Prompt File");
    rt::WriteLine(file, "CLS");
    rt::WriteLine(file, PromptLine(PromptText));
    rt::CloseTextFile(file);
  }
  DrawScreenFrame();
}
