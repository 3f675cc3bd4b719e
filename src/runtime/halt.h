// Every way the program ends: the normal exit, Ctrl-Break, a signal and the run-time error report.
#pragma once

#include <cstdint>
#include <functional>

namespace rt {

// Called before any exit to hand the terminal back (set by the program at start).
using ShutdownHook = std::function<void()>;
void SetShutdownHook(ShutdownHook hook);

// Runs the shutdown hook once; later calls do nothing.
void RunShutdownHook();

// Normal end: hands the terminal back and exits with the code.
[[noreturn]] void ExitProgram(int code);

// Ctrl-Break: hands the terminal back, writes "^C" CR LF and exits with 255.
[[noreturn]] void CtrlBreak();

// Ends the process as the signal would by default (the shell then sees that signal), once the terminal has
// been handed back: the default action set, the signal unblocked and raised. Async-signal-safe.
[[noreturn]] void EndAsSignal(int sig);

// Writes "Runtime error NNN at SSSS:OOOO." CR LF on standard output after handing the terminal back and
// exits with the error number as the exit code.
[[noreturn]] void RunTimeError(int number, std::uint16_t segment, std::uint16_t offset);

}  // namespace rt
