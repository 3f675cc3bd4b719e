// A program in a pseudo-terminal, read raw for timing: the bytes it writes and when each read returned,
// nothing parsed while it runs, so the program and any peer are timed by the same cheap loop.
//
// A frame is finished when the program is asleep in a read, poll or select that waits on the terminal,
// has slept again since the last key was sent, has read that key, and the pseudo-terminal holds nothing
// unread. The time of a frame is the arrival of its last byte; no sleep of fixed length enters a figure.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "e2e/pty_session.h"

struct VTerm;
struct VTermScreen;

namespace bench {

struct PtyFrame {
  double lastByte = 0;    // Now() at the arrival of the frame's last byte (the start or the key if none came)
  std::size_t bytes = 0;  // bytes written since the start or the key
  std::size_t offset = 0;  // where they begin in Output()
};

class PtyProgram {
 public:
  // Starts argv[0] (a path) with the other arguments in a pseudo-terminal of 80x25, TERM=xterm-256color,
  // LANG=C.UTF-8, HOME and the working directory both directory. traced: under ptrace, for CountSystemCalls
  // alone (AwaitFrame and End do not work on it).
  PtyProgram(const std::vector<std::string>& argv, const std::string& directory, bool traced = false);
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  double Started() const { return started_; }
  pid_t Pid() const { return pid_; }

  // Reads until the frame is finished (the start's or the last key's); throws after timeoutSeconds.
  PtyFrame AwaitFrame(double timeoutSeconds = 10);
  // Types the bytes on the terminal's keyboard; the time just before they were written. More than the
  // terminal holds (about 4 KiB) go in as the program makes room, its output read meanwhile.
  double Send(std::string_view bytes);
  // The CPU time the program has used so far, in seconds (/proc/PID/schedstat: to the nanosecond while it
  // sleeps, as it does at a finished frame).
  double CpuSeconds() const;
  // The program's peak resident set so far in KiB (VmHWM: since its exec, without what it had as a fork).
  long PeakResidentKiB() const;

  // A traced program given the keys, each when it blocks waiting for the terminal (with nothing unread),
  // as a user would type it then: the system calls it makes from the wait that takes keys[from] up to the
  // wait after the last key, by name. The program is ended then.
  struct SystemCalls {
    long total = 0;
    std::vector<std::pair<std::string, long>> byName;  // most first
  };
  SystemCalls CountSystemCalls(const std::vector<std::string>& keys, std::size_t from);
  // The Down key as the program asks for it: ESC O B once it has set keypad transmit mode (ESC [ ? 1 h),
  // ESC [ B otherwise.
  std::string DownKey() const;

  // Ends the program (SIGTERM, SIGKILL if it lingers), reading what it writes meanwhile; its peak resident
  // set (ru_maxrss from wait4) in KiB.
  long End();

  const std::string& Output() const { return output_; }

 private:
  bool ReadAvailable();  // false once the terminal has hung up
  bool WaitingOnTerminal() const;
  // The system call (its number and arguments) waits for input from the terminal: a read of it, or a poll
  // or select with it among the descriptors; forever only: with no time limit.
  bool WaitsOnTerminal(long number, const unsigned long (&a)[6], bool foreverOnly) const;
  bool TerminalFd(long fd) const;
  long VoluntarySwitches() const;

  pid_t pid_ = -1;
  int master_ = -1;
  int slave_ = -1;
  std::string slaveName_;
  std::string name_;
  double started_ = 0;
  double lastByte_ = 0;
  double sent_ = 0;
  std::size_t frameStart_ = 0;
  long switchesAtSend_ = -1;
  bool ended_ = false;
  std::string output_;
};

// A terminal emulator (libvterm) fed after the timing, to check that a frame shows what it should.
class Emulator {
 public:
  Emulator();
  ~Emulator();
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void Feed(std::string_view bytes);
  e2e::TermCell CellAt(int column, int row) const;  // 1-based
  std::string Row(int row) const;                   // UTF-8
  std::string Text() const;                         // every row, one a line
  // The first position of text (UTF-8, on one row) as a column and row, or {0, 0}.
  std::pair<int, int> Find(std::string_view text) const;
  // The differences from the model's screen (e2e::Expected for each cell); empty when they agree.
  std::string Compare(const ui::Screen& model) const;

 private:
  ::VTerm* vt_;
  ::VTermScreen* screen_;
};

}  // namespace bench
