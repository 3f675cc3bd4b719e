// Tavrin!: builds a DOS PROMPT from menus and saves it as a batch file or into AUTOEXEC.BAT.
#include <cstdio>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/main_menu.h"
#include "help/help_viewer.h"
#include "runtime/halt.h"
#include "shared/prompt_text.h"
#include "ui/terminal/terminal_backend.h"
#include "ui/toolkit.h"

int main(int argc, char** argv) {
  // --help and --version print and end here, before the terminal is looked at.
  if (const CommandLineOption option = FindOption(argc, argv); option != CommandLineOption::None)
    return PrintOption(option);
  std::string error;
  DosFlavour flavour = DosFlavour::MsDos622;
  if (!FindDosFlavour(argc, argv, flavour, error)) {
    std::fprintf(stderr, "tavrin: %s\n", error.c_str());
    return 1;
  }
  std::unique_ptr<ui::Backend> backend = ui::OpenTerminalBackend(error);
  if (!backend) {
    std::fprintf(stderr, "tavrin: %s\n", error.c_str());
    return 1;
  }
  // Every way out hands the terminal back first.
  rt::SetShutdownHook([&terminal = *backend] { terminal.Shutdown(); });
  // The run's state: the toolkit over the terminal, and the prompt the user composes.
  ui::Toolkit tk(*backend);
  ComposedPrompt prompt;
  rt::ExitProgram(RunTavrin(tk, prompt, InstalledHelpFile(), flavour));
}
