/*
 * Gathers the ending signals into one list, from which a SignalsHeld object builds the mask it
 * blocks on construction and takes back on destruction.
 */
#include "runtime/signals.h"

namespace rt {

SignalList EndingSignals() {
  constexpr int kFixed[] = {SIGINT,    SIGQUIT, SIGTERM, SIGHUP,  SIGUSR1, SIGUSR2,  SIGALRM,
                            SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL, SIGPWR,  SIGSTKFLT};
  SignalList list;
  for (int sig : kFixed) list.numbers[list.count++] = sig;
  for (int sig = SIGRTMIN; sig <= SIGRTMAX && list.count < list.numbers.size(); ++sig)
    list.numbers[list.count++] = sig;
  return list;
}

SignalsHeld::SignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (int sig : EndingSignals()) sigaddset(&held, sig);
  sigaddset(&held, SIGTSTP);
  ::sigprocmask(SIG_BLOCK, &held, &before_);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, &fileSizeAction_);
}

// The mask goes back last, since a pending signal may act inside that call, and by then SIGXFSZ
// has its old action again.
SignalsHeld::~SignalsHeld() {
  ::sigaction(SIGXFSZ, &fileSizeAction_, nullptr);
  ::sigprocmask(SIG_SETMASK, &before_, nullptr);
}

}  // namespace rt
