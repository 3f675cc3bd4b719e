#include "runtime/halt.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace rt {
namespace {

ShutdownHook shutdownHook = nullptr;

void WriteAll(const char* text, std::size_t length) {
  while (length > 0) {
    ssize_t n = ::write(STDOUT_FILENO, text, length);
    if (n <= 0) return;
    text += n;
    length -= static_cast<std::size_t>(n);
  }
}

}  // namespace

void SetShutdownHook(ShutdownHook hook) {
  shutdownHook = hook;
}

void RunShutdownHook() {
  ShutdownHook hook = shutdownHook;
  shutdownHook = nullptr;
  if (hook != nullptr) hook();
}

void ExitProgram(int code) {
  RunShutdownHook();
  std::fflush(nullptr);
  std::_Exit(code);
}

void CtrlBreak() {
  RunShutdownHook();
  WriteAll("^C\r\n", 4);
  std::_Exit(255);
}

void RunTimeError(int number, std::uint16_t segment, std::uint16_t offset) {
  RunShutdownHook();
  char line[64];
  int length =
      std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.\r\n", number, segment, offset);
  if (length > 0) WriteAll(line, static_cast<std::size_t>(length));
  std::_Exit(number & 255);
}

}  // namespace rt
