#include "runtime/halt.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "runtime/write_all.h"

namespace rt {
namespace {

// Read on every way out, whichever routine ends the program (a run-time error can come from any file
// operation, Ctrl-Break from any key read): process-wide by nature.
ShutdownHook shutdownHook;

}  // namespace

void SetShutdownHook(ShutdownHook hook) {
  shutdownHook = std::move(hook);
}

void RunShutdownHook() {
  ShutdownHook hook = std::move(shutdownHook);
  shutdownHook = nullptr;
  if (hook) hook();
}

void ExitProgram(int code) {
  RunShutdownHook();
  std::fflush(nullptr);
  std::_Exit(code);
}

void CtrlBreak() {
  RunShutdownHook();
  WriteAll(STDOUT_FILENO, "^C\r\n", 4);
  std::_Exit(255);
}

void EndAsSignal(int sig) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(sig, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);  // only where the signal's default does not end a process
}

void RunTimeError(int number, std::uint16_t segment, std::uint16_t offset) {
  RunShutdownHook();
  char line[64];
  int length =
      std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.\r\n", number, segment, offset);
  if (length > 0) WriteAll(STDOUT_FILENO, line, static_cast<std::size_t>(length));
  std::_Exit(number & 255);
}

}  // namespace rt
