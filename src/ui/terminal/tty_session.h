// The terminal as a device: its modes, the signals that concern it, the wait for input, the hand-back.
// One session at a time (signal handlers have no object to go to).
#pragma once

#include <signal.h>

#include <string>
#include <string_view>

namespace ui::terminal {

class TtySession {
 public:
  TtySession() = default;
  ~TtySession() { Close({}); }
  TtySession(const TtySession&) = delete;
  TtySession& operator=(const TtySession&) = delete;

  // Checks that standard input and output are a terminal and keeps the user's modes and signal actions to
  // give back. False with a one-line reason.
  bool Open(std::string& error);
  // Takes the terminal: raw keys without echo; the handlers of the signals that end the program (every one
  // that hands the terminal back and then ends it as that signal: rt::EndingSignals and rt::kFaultSignals,
  // except one the program was started with ignored), of SIGWINCH, SIGTSTP and SIGCONT; SIGPIPE ignored; the
  // pipe the handlers wake the input wait through. handBack: what a handler writes when the program must
  // leave its screen at once (a signal while it is busy).
  void Start(std::string_view handBack);
  // Gives everything back (lastBytes written first, while no signal can come between); later calls do
  // nothing.
  void Close(std::string_view lastBytes);
  bool IsOpen() const { return open_; }

  void Write(std::string_view bytes) const;
  // Whether the terminal shows the program's screen, so that a handler knows to leave it.
  void ScreenShown(bool shown);
  // The terminal's size as the kernel has it; false when it does not say.
  bool Size(int& columns, int& lines) const;

  // Waits up to limitMs (-1: without limit) for input or a signal; the bytes that came are appended to
  // input. A terminal that has gone away counts as a hang-up.
  void Wait(int limitMs, std::string& input);
  void DiscardInput() const;

  // While busy, an ending signal hands the terminal back and ends the program in the handler; at a safe
  // point (waiting, or inside a presentation) it waits for the loop, which must then call QuitSignal. (While
  // a file is written the signals are held: runtime/signals.h.)
  void SetSafePoint(bool safe);
  // The ending signal that asks the program to end (SIGHUP too when the terminal has gone away), or 0.
  int QuitSignal() const;
  // Each true once after its signal came: a SIGTSTP, a SIGCONT after a stop the program did not make
  // itself, a SIGWINCH.
  bool TakeStop();
  bool TakeResume();
  bool TakeResize();
  // The user's modes while the program is stopped, and with it the whole process group (a wrapper such as
  // make or a shell script stops too, so that the shell takes the terminal): returns when it is continued,
  // in the program's modes.
  void StopHere();
  // The program's modes again (after something else ran on the terminal).
  void TakeModesAgain();

 private:
  bool open_ = false;     // the user's modes and actions are kept
  bool started_ = false;  // the program has the terminal
  int wakeRead_ = -1;
};

}  // namespace ui::terminal
