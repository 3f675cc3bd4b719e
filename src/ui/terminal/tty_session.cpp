#include "ui/terminal/tty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "runtime/halt.h"
#include "runtime/signals.h"
#include "runtime/write_all.h"

namespace ui::terminal {
namespace {

// What the signal handlers use. A handler is given no object, so this is file-scope: the flags a handler
// sets are volatile sig_atomic_t, the one type it may write; the rest is set before the handlers are
// installed and only read by them.
volatile sig_atomic_t pendingQuit = 0;     // an ending signal waiting to be acted on
volatile sig_atomic_t pendingResize = 0;   // SIGWINCH
volatile sig_atomic_t pendingStop = 0;     // SIGTSTP
volatile sig_atomic_t pendingResume = 0;   // SIGCONT
volatile sig_atomic_t atSafePoint = 0;     // blocked on input or inside a presentation: the loop acts
volatile sig_atomic_t terminalActive = 0;  // the terminal is in the program's modes
volatile sig_atomic_t screenEntered = 0;   // and shows the program's screen
struct {
  int wakeWrite = -1;  // self-pipe: a handler writes a byte so that the input wait returns
  struct termios userModes {};
  char handBack[256] = {};
  std::size_t handBackLength = 0;
  sigset_t handled;                    // every signal the session handles, blocked while a handler runs
  struct sigaction userActions[NSIG];  // the actions the program was started with, given back at the close
} forHandlers;

bool sessionOpen = false;  // the data above serves one session at a time

// The signals the session takes over: those that end the program, those of a fault, SIGPIPE (ignored: a
// write to a pipe that has no reader fails instead), and the terminal's own.
std::vector<int> HandledSignals() {
  const rt::SignalList ending = rt::EndingSignals();
  std::vector<int> signals(ending.begin(), ending.end());
  signals.insert(signals.end(), rt::kFaultSignals.begin(), rt::kFaultSignals.end());
  signals.insert(signals.end(), {SIGPIPE, SIGWINCH, SIGTSTP, SIGCONT});
  return signals;
}

// Async-signal-safe hand-back, for a signal that comes while the program is busy elsewhere.
void RestoreTerminalDirectly() {
  if (!terminalActive) return;
  terminalActive = 0;
  if (screenEntered) rt::WriteAll(STDOUT_FILENO, forHandlers.handBack, forHandlers.handBackLength);
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &forHandlers.userModes);
}

void OnSignal(int sig) {
  const int savedErrno = errno;
  switch (sig) {
    case SIGWINCH:
      pendingResize = 1;
      break;
    case SIGTSTP:
      pendingStop = 1;
      break;
    case SIGCONT:
      pendingResume = 1;
      break;
    default:  // a signal that ends the program
      pendingQuit = sig;
      if (!atSafePoint) {
        RestoreTerminalDirectly();
        rt::EndAsSignal(sig);
      }
      break;
  }
  if (forHandlers.wakeWrite >= 0) {
    const char byte = 1;
    [[maybe_unused]] ssize_t ignored = ::write(forHandlers.wakeWrite, &byte, 1);
  }
  errno = savedErrno;
}

// A fault (or its signal sent from outside): the terminal handed back, then the action the program was
// started with (the default, or a sanitizer's report) takes it: raised again when it was sent, met again
// when the instruction runs again after the return.
void OnFault(int sig, siginfo_t* info, void*) {
  RestoreTerminalDirectly();
  ::sigaction(sig, &forHandlers.userActions[sig], nullptr);
  if (info == nullptr || info->si_code <= 0) {
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(sig);
  }
}

void SetHandler(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = forHandlers.handled;
  action.sa_flags = SA_RESTART;
  ::sigaction(sig, &action, nullptr);
}

void SetFaultHandler(int sig) {
  struct sigaction action {};
  action.sa_sigaction = OnFault;
  action.sa_mask = forHandlers.handled;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  ::sigaction(sig, &action, nullptr);
}

bool StartedIgnored(int sig) {
  const struct sigaction& user = forHandlers.userActions[sig];
  return (user.sa_flags & SA_SIGINFO) == 0 && user.sa_handler == SIG_IGN;
}

void BlockHandledSignals(bool block) {
  ::sigprocmask(block ? SIG_BLOCK : SIG_UNBLOCK, &forHandlers.handled, nullptr);
}

// Raw keys without echo, CR not turned into LF on input nor LF into CR LF on output.
void SetProgramModes() {
  struct termios modes = forHandlers.userModes;
  modes.c_iflag &= static_cast<tcflag_t>(~(IXON | BRKINT | PARMRK | ICRNL));
  modes.c_oflag &= static_cast<tcflag_t>(~ONLCR);
  modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ISIG | IEXTEN | ECHO));
  modes.c_lflag |= NOFLSH;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &modes);
  terminalActive = 1;
}

void SetUserModes() {
  terminalActive = 0;
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &forHandlers.userModes);
}

// True once after a handler set the flag.
bool TakeFlag(volatile sig_atomic_t& flag) {
  if (!flag) return false;
  flag = 0;
  return true;
}

}  // namespace

bool TtySession::Open(std::string& error) {
  if (sessionOpen) {
    error = "the terminal is already in use";
    return false;
  }
  if (!::isatty(STDIN_FILENO)) {
    error = "standard input is not a terminal";
    return false;
  }
  if (!::isatty(STDOUT_FILENO)) {
    error = "standard output is not a terminal";
    return false;
  }
  if (::tcgetattr(STDIN_FILENO, &forHandlers.userModes) != 0) {
    error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
    return false;
  }
  sigemptyset(&forHandlers.handled);
  for (int sig : HandledSignals()) {
    sigaddset(&forHandlers.handled, sig);
    ::sigaction(sig, nullptr, &forHandlers.userActions[sig]);
  }
  sessionOpen = open_ = true;
  return true;
}

void TtySession::Start(std::string_view handBack) {
  forHandlers.handBackLength = std::min(handBack.size(), sizeof forHandlers.handBack);
  std::memcpy(forHandlers.handBack, handBack.data(), forHandlers.handBackLength);
  int fds[2];
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
    wakeRead_ = fds[0];
    forHandlers.wakeWrite = fds[1];
  }
  SetProgramModes();
  started_ = true;
  BlockHandledSignals(true);
  // A signal the program was started with ignored (nohup, a background job of a script) stays ignored.
  for (int sig : rt::EndingSignals())
    if (!StartedIgnored(sig)) SetHandler(sig, OnSignal);
  for (int sig : rt::kFaultSignals)
    if (!StartedIgnored(sig)) SetFaultHandler(sig);
  for (int sig : {SIGWINCH, SIGTSTP, SIGCONT}) SetHandler(sig, OnSignal);
  SetHandler(SIGPIPE, SIG_IGN);
  BlockHandledSignals(false);
}

void TtySession::Close(std::string_view lastBytes) {
  if (!open_) return;
  open_ = false;
  sessionOpen = false;
  if (!started_) return;
  started_ = false;
  BlockHandledSignals(true);
  if (terminalActive) Write(lastBytes);
  SetUserModes();
  for (int sig : HandledSignals()) ::sigaction(sig, &forHandlers.userActions[sig], nullptr);
  if (wakeRead_ >= 0) ::close(wakeRead_);
  if (forHandlers.wakeWrite >= 0) ::close(forHandlers.wakeWrite);
  wakeRead_ = forHandlers.wakeWrite = -1;
  screenEntered = 0;
  pendingQuit = 0;
  pendingResize = 0;
  pendingStop = 0;
  pendingResume = 0;
  BlockHandledSignals(false);
}

void TtySession::Write(std::string_view bytes) const {
  if (!bytes.empty()) rt::WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
}

void TtySession::ScreenShown(bool shown) {
  screenEntered = shown ? 1 : 0;
}

bool TtySession::Size(int& columns, int& lines) const {
  struct winsize size {};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
  columns = size.ws_col;
  lines = size.ws_row;
  return true;
}

void TtySession::Wait(int limitMs, std::string& input) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
  atSafePoint = 1;
  const int ready = ::poll(fds, wakeRead_ >= 0 ? 2 : 1, limitMs);
  atSafePoint = 0;
  if (ready > 0 && (fds[1].revents & POLLIN)) {
    char drain[64];
    while (::read(wakeRead_, drain, sizeof drain) > 0) {
    }
  }
  if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
    char bytes[512];
    const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (n > 0) {
      input.append(bytes, static_cast<std::size_t>(n));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      pendingQuit = SIGHUP;  // the terminal has gone away: as if it had hung up
    }
  }
}

void TtySession::DiscardInput() const {
  if (open_) ::tcflush(STDIN_FILENO, TCIFLUSH);
}

void TtySession::SetSafePoint(bool safe) {
  atSafePoint = safe ? 1 : 0;
}

int TtySession::QuitSignal() const {
  return pendingQuit;
}

bool TtySession::TakeStop() {
  return TakeFlag(pendingStop);
}

bool TtySession::TakeResume() {
  return TakeFlag(pendingResume);
}

bool TtySession::TakeResize() {
  return TakeFlag(pendingResize);
}

void TtySession::StopHere() {
  SetUserModes();
  SetHandler(SIGTSTP, SIG_DFL);
  ::kill(0, SIGTSTP);  // the whole process group; this process stops here until continued
  SetHandler(SIGTSTP, OnSignal);
  pendingResume = 0;
  SetProgramModes();
}

void TtySession::TakeModesAgain() {
  SetProgramModes();
}

}  // namespace ui::terminal
