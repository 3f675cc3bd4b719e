// The signals that end the program from outside, and holding them while a file is written.
#pragma once

#include <signal.h>

#include <array>
#include <cstddef>

namespace rt {

// A short list of signal numbers.
struct SignalList {
  std::array<int, NSIG> numbers{};
  std::size_t count = 0;
  const int* begin() const { return numbers.data(); }
  const int* end() const { return numbers.data() + count; }
};

// The signals whose default action ends the process and that come from outside at any moment (kill, timeout,
// a parent script): SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
// SIGPOLL, SIGPWR, SIGSTKFLT and the real-time signals (whose numbers the C library sets when the program
// starts, so the list is made at each call). The program hands the terminal back on each and ends as that
// signal.
SignalList EndingSignals();

// The signals of a fault: the terminal is handed back before they end the program, but they are never held.
inline constexpr std::array<int, 7> kFaultSignals = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE,
                                                     SIGILL,  SIGTRAP, SIGSYS};

// While a file is written: the ending signals and SIGTSTP are held (blocked) until the object goes, so that
// the file is finished or put back before one of them acts; SIGXFSZ is ignored, so that a write over the
// file-size limit fails with EFBIG like any other failed write. Afterwards the mask and SIGXFSZ's action are
// as before, and a signal that came meanwhile is delivered then.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
  struct sigaction fileSizeAction_;
};

}  // namespace rt
