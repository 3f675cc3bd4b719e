#include "output/autoexec_merge.h"

#include <string>

#include "runtime/dos_path.h"
#include "shared/prompt_text.h"
#include "shared/screens.h"
#include "ui/field.h"

void MergeIntoAutoexec() {
  std::string location;
  ReadField(5, 10, 40, "Location of AUTOEXEC.BAT \xFE> ", 3, location);
  // Any failure to open the file, or to find its logical end, leaves it untouched and shows the box.
  rt::TextFile file;
  if (rt::OpenForAppend(file, rt::HostPath(location + "AUTOEXEC.BAT")) != 0) {
    ShowErrorBox("Your AUTOEXEC File Could Not Be Found");
  } else {
    // A last line without its line end keeps its text: the two lines start on a line of their own.
    if (file.endsMidLine) rt::WriteLine(file, "");
    rt::WriteLine(file, "REM Placed here by Tavrin!");
    rt::WriteLine(file, PromptLine(PromptText));
    rt::CloseTextFile(file);
  }
  DrawScreenFrame();
}
