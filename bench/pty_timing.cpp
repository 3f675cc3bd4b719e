/*
 * Runs a program in an 80x25 pseudo-terminal and times it from outside, taking a frame as finished
 * once the program sleeps in a call that waits for terminal input and the master has nothing left
 * to read. Send notes the time and state just before a key, and AwaitFrame then collects output
 * until that sleep is seen. The output gathers in one buffer; frames are offsets into it, and
 * Emulator replays it through libvterm to give the cells shown. CountSystemCalls instead steps a
 * traced program from wait to wait. Whoever reaps the child sets ended_, so that its pid is not
 * signalled or waited for again.
 */
#include "pty_timing.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "bench.h"
#include "ui/cp437.h"

namespace bench {
namespace {

// Makes a single read of at most 4095 bytes, meant for short /proc files. A file that cannot be
// opened or read gives an empty string, which callers see as a missing field.
std::string ReadSmallFile(const std::string& path) {
  char buf[4096];
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  const ssize_t n = ::read(fd, buf, sizeof buf - 1);
  ::close(fd);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : "";
}

// Both the window size given to the program and the Emulator use these, so the replay wraps and
// scrolls as the program was told to expect.
constexpr int kColumns = 80;
constexpr int kRows = 25;

}  // namespace

// The parent keeps its own slave descriptor open. It is asked for unread input later, and while it
// is open the master reports no hang-up when the child exits, so AwaitFrame has to look for the
// exit with waitpid.
PtyProgram::PtyProgram(const std::vector<std::string>& argv, const std::string& directory, bool traced) {
  winsize size{};
  size.ws_col = kColumns;
  size.ws_row = kRows;
  char name[256];
  if (::openpty(&master_, &slave_, name, nullptr, &size) != 0)
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  // TerminalFd compares this name with the links in /proc/PID/fd.
  slaveName_ = name;
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);

  std::vector<std::string> envStrings = {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + directory,
                                         "TERM=xterm-256color", "LANG=C.UTF-8", "LESSHISTFILE=-"};
  // The pointers lead into envStrings and args, which must stay unchanged until the exec. Building
  // them before the fork leaves the child only system calls to make.
  std::vector<char*> envp;
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = argv;
  std::vector<char*> argp;
  for (std::string& a : args) argp.push_back(a.data());
  argp.push_back(nullptr);

  name_ = std::filesystem::path(argv.at(0)).filename().string();
  // With all three times equal, a first frame without output counts as taking no time since the
  // start.
  started_ = lastByte_ = sent_ = Now();
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  // setsid comes first because only a session leader without a terminal can take one with
  // TIOCSCTTY. The dup2 copies do not inherit close-on-exec, so descriptors 0 to 2 outlive the
  // exec while the originals close.
  if (pid_ == 0) {
    ::setsid();
    ::ioctl(slave_, TIOCSCTTY, 0);
    ::dup2(slave_, 0);
    ::dup2(slave_, 1);
    ::dup2(slave_, 2);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    // Tracing makes the successful execve stop the child with SIGTRAP, the stop that
    // CountSystemCalls waits for first.
    if (traced && ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(125);
    ::execve(argp[0], argp.data(), envp.data());
    ::_exit(127);
  }
}

PtyProgram::~PtyProgram() {
  if (pid_ > 0 && !ended_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

// Drains the non-blocking master into output_. True means nothing more for now (or an interrupted
// read), false end of file or a real error. lastByte_ is the time at which the latest piece was
// read here, not when the program wrote it.
bool PtyProgram::ReadAvailable() {
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n > 0) {
      lastByte_ = Now();
      output_.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    return n < 0 && (errno == EAGAIN || errno == EINTR);
  }
}

long PtyProgram::VoluntarySwitches() const {
  const std::string status = ReadSmallFile("/proc/" + std::to_string(pid_) + "/status");
  // The leading newline keeps the search from matching inside "nonvoluntary_ctxt_switches:"; the
  // whole pattern is 25 characters, which is the offset skipped below.
  const std::size_t at = status.find("\nvoluntary_ctxt_switches:");
  return at == std::string::npos ? -1 : std::strtol(status.c_str() + at + 25, nullptr, 10);
}

// Goes by what the descriptor points to, not its number, so a duplicate or a fresh open of the
// terminal counts too.
bool PtyProgram::TerminalFd(long fd) const {
  char link[256];
  const std::string path = "/proc/" + std::to_string(pid_) + "/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(path.c_str(), link, sizeof link - 1);
  if (n <= 0) return false;
  const std::string target(link, static_cast<std::size_t>(n));
  return target == slaveName_ || target == "/dev/tty";
}

// Asleep in a system call that waits for input on the terminal (the descriptors read from the program's
// memory for poll and select), having slept again since the last key and read that key.
bool PtyProgram::WaitingOnTerminal() const {
  const std::string proc = "/proc/" + std::to_string(pid_);
  const std::string stat = ReadSmallFile(proc + "/stat");
  // The program's name stands in parentheses and may itself hold spaces or parentheses, so the
  // last one is sought. In "1234 (less) S" it is at index 10 and the state at 12.
  const std::size_t paren = stat.rfind(')');
  if (paren == std::string::npos || paren + 2 >= stat.size() || stat[paren + 2] != 'S') return false;
  // Just after Send the program may still be asleep in the wait from before the key. Without a
  // further voluntary switch that old sleep would pass for the end of the new frame.
  if (VoluntarySwitches() <= switchesAtSend_) return false;
  int unread = 0;
  if (::ioctl(slave_, FIONREAD, &unread) != 0 || unread > 0) return false;

  std::istringstream call(ReadSmallFile(proc + "/syscall"));
  long number = -1;
  if (!(call >> number)) return false;  // "running"
  unsigned long a[6] = {};
  // The arguments are written in hexadecimal with 0x, which strtoul with base 0 accepts and a
  // plain stream extraction into a number would not.
  for (unsigned long& arg : a) {
    std::string word;
    call >> word;
    arg = std::strtoul(word.c_str(), nullptr, 0);
  }
  return WaitsOnTerminal(number, a, false);
}

// Decides from a call's number and raw arguments whether terminal input would wake it. With
// foreverOnly, poll and select calls that have a time limit do not count; a read has none and is
// judged by its descriptor alone.
bool PtyProgram::WaitsOnTerminal(long number, const unsigned long (&a)[6], bool foreverOnly) const {
  const long fd0 = static_cast<long>(a[0]);
  if (number == SYS_read || number == SYS_readv) return TerminalFd(fd0);
  bool isPoll = number == SYS_ppoll;
  bool isSelect = number == SYS_pselect6;
  // No time limit: poll's is a negative int, ppoll's, select's and pselect6's a null pointer.
  bool forever = isPoll ? a[2] == 0 : a[4] == 0;
#ifdef SYS_poll
  // The register may hold -1 as 4294967295, which is negative again only after the cast to int.
  if (number == SYS_poll) isPoll = true, forever = static_cast<int>(a[2]) < 0;
#endif
#ifdef SYS_select
  isSelect = isSelect || number == SYS_select;
#endif
  if (foreverOnly && !forever) return false;
  if (isPoll) {
    pollfd fds[64];
    // Only the first 64 entries are looked at, as many as the local array holds.
    const std::size_t count = std::min<std::size_t>(a[1], 64);
    iovec local{fds, count * sizeof(pollfd)};
    iovec remote{reinterpret_cast<void*>(a[0]), count * sizeof(pollfd)};
    if (::process_vm_readv(pid_, &local, 1, &remote, 1, 0) != static_cast<ssize_t>(count * sizeof(pollfd)))
      return false;
    for (std::size_t i = 0; i < count; ++i)
      if ((fds[i].events & POLLIN) && TerminalFd(fds[i].fd)) return true;
    return false;
  }
  if (isSelect) {
    // A null read set means that this select does not wait for input at all.
    if (a[1] == 0) return false;
    // The cap keeps the copy within the local fd_set.
    const long nfds = std::min<long>(static_cast<long>(a[0]), FD_SETSIZE);
    fd_set readable;
    FD_ZERO(&readable);
    // The sets are made of 64-bit words, so the length is rounded up to whole ones: nfds 1 gives 8
    // bytes, 65 gives 16.
    const std::size_t length = static_cast<std::size_t>((nfds + 63) / 64 * 8);
    iovec local{&readable, length};
    iovec remote{reinterpret_cast<void*>(a[1]), length};
    if (::process_vm_readv(pid_, &local, 1, &remote, 1, 0) != static_cast<ssize_t>(length)) return false;
    for (long fd = 0; fd < nfds; ++fd)
      if (FD_ISSET(static_cast<int>(fd), &readable) && TerminalFd(fd)) return true;
    return false;
  }
  return false;
}

// Output is drained before the program's state is looked at. Throws on a timeout, a hang-up or the
// end of the program.
PtyFrame PtyProgram::AwaitFrame(double timeoutSeconds) {
  const double deadline = Now() + timeoutSeconds;
  for (;;) {
    pollfd p{master_, POLLIN, 0};
    const int ready = ::poll(&p, 1, 1);  // at most a millisecond between two looks at the program
    if (ready > 0 && (p.revents & POLLIN)) {
      if (!ReadAvailable()) break;
      continue;
    }
    if (ready > 0 && (p.revents & (POLLHUP | POLLERR))) break;
    if (WaitingOnTerminal()) {
      // The program may have written between the first poll and falling asleep. As it now sleeps,
      // a master that is still empty means the frame is complete.
      pollfd again{master_, POLLIN, 0};
      if (::poll(&again, 1, 0) == 0) {
        PtyFrame frame;
        // Without new output lastByte_ belongs to an earlier frame; sent_ makes the time from the
        // key zero instead.
        frame.lastByte = output_.size() > frameStart_ ? lastByte_ : sent_;
        frame.offset = frameStart_;
        frame.bytes = output_.size() - frameStart_;
        frameStart_ = output_.size();
        return frame;
      }
    }
    if (Now() > deadline)
      throw std::runtime_error("no finished frame within " + Fixed(timeoutSeconds, 0) + " s; " +
                               std::to_string(output_.size() - frameStart_) + " bytes since the last one");
    // This is the raw wait status: the child's _exit(127) after a failed exec is reported as
    // 32512.
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      ended_ = true;
      throw std::runtime_error("the program ended while a frame was awaited (status " +
                               std::to_string(status) + ")");
    }
  }
  throw std::runtime_error("the terminal hung up while a frame was awaited");
}

double PtyProgram::Send(std::string_view bytes) {
  // Must be read before the write. Afterwards the program might already have handled the key and
  // slept again, and WaitingOnTerminal would wait for a switch that never comes.
  switchesAtSend_ = VoluntarySwitches();
  frameStart_ = output_.size();
  sent_ = Now();
  while (!bytes.empty()) {
    const ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n < 0 && errno == EAGAIN) {
      // The terminal is full: wait until the program reads, reading what it writes meanwhile.
      pollfd p{master_, POLLIN | POLLOUT, 0};
      if (::poll(&p, 1, 1000) > 0 && (p.revents & POLLIN) && !ReadAvailable())
        throw std::runtime_error("the terminal hung up while keys were typed");
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("cannot write to the terminal");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return sent_;
}

double PtyProgram::CpuSeconds() const {
  // The first field is the time spent on the CPU in nanoseconds, and strtoull stops at the blank
  // after it: 250000000 gives 0.25 s.
  const std::string times = ReadSmallFile("/proc/" + std::to_string(pid_) + "/schedstat");
  if (times.empty()) throw std::runtime_error("cannot read /proc/" + std::to_string(pid_) + "/schedstat");
  return static_cast<double>(std::strtoull(times.c_str(), nullptr, 10)) * 1e-9;
}

long PtyProgram::PeakResidentKiB() const {
  const std::string status = ReadSmallFile("/proc/" + std::to_string(pid_) + "/status");
  // VmHWM is the highest resident set so far, in KiB; 7 is the length of the pattern with its
  // newline.
  const std::size_t at = status.find("\nVmHWM:");
  if (at == std::string::npos)
    throw std::runtime_error("no VmHWM in /proc/" + std::to_string(pid_) + "/status");
  return std::strtol(status.c_str() + at + 7, nullptr, 10);
}

namespace {

std::string SystemCallName(std::uint64_t number) {
  static const struct {
    long number;
    const char* name;
  } kNames[] = {{SYS_read, "read"},
                {SYS_write, "write"},
                {SYS_ppoll, "ppoll"},
                {SYS_pselect6, "pselect6"},
                {SYS_ioctl, "ioctl"},
                {SYS_clock_gettime, "clock_gettime"},
                {SYS_rt_sigprocmask, "rt_sigprocmask"},
                {SYS_rt_sigaction, "rt_sigaction"},
                {SYS_lseek, "lseek"},
                {SYS_brk, "brk"},
                {SYS_mmap, "mmap"},
                {SYS_munmap, "munmap"},
#ifdef SYS_poll
                {SYS_poll, "poll"},
#endif
#ifdef SYS_select
                {SYS_select, "select"},
#endif
                {SYS_readv, "readv"},
                {SYS_writev, "writev"}};
  for (const auto& n : kNames)
    if (static_cast<std::uint64_t>(n.number) == number) return n.name;
  // A call outside the table is shown by its number, such as "#39".
  return "#" + std::to_string(number);
}

}  // namespace

// Needs a program started with traced set, and kills it at the end. Each endless wait gets the
// next key; counting starts with the wait that receives keys[from] and stops before the wait that
// follows the last key. With three keys and from 1, it runs from the second wait up to, but not
// including, the fourth.
PtyProgram::SystemCalls PtyProgram::CountSystemCalls(const std::vector<std::string>& keys, std::size_t from) {
  int status = 0;
  if (::waitpid(pid_, &status, 0) != pid_ || !WIFSTOPPED(status))  // stopped at its exec
    throw std::runtime_error("the traced program did not start");
  ::ptrace(PTRACE_SETOPTIONS, pid_, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  std::vector<std::pair<std::uint64_t, long>> counts;
  SystemCalls calls;
  std::size_t next = 0;
  bool counting = false;
  long deliver = 0;
  for (;;) {
    ::ptrace(PTRACE_SYSCALL, pid_, nullptr, deliver);
    // Cleared so that a signal is delivered once and not again at every later resume.
    deliver = 0;
    if (::waitpid(pid_, &status, 0) != pid_ || !WIFSTOPPED(status)) {
      ended_ = true;
      throw std::runtime_error("the traced program ended after " + std::to_string(next) + " keys");
    }
    // Read at every stop, or a full terminal could block the program in a write while this loop
    // sits in waitpid.
    ReadAvailable();
    const int sig = WSTOPSIG(status);
    // PTRACE_O_TRACESYSGOOD marks system call stops with the 0x80 bit, which tells them from real
    // signals. A plain SIGTRAP is taken as a product of tracing and dropped.
    if (sig != (SIGTRAP | 0x80)) {  // a signal for the program: passed on
      deliver = sig == SIGTRAP ? 0 : sig;
      continue;
    }
    __ptrace_syscall_info info{};
    ::ptrace(PTRACE_GET_SYSCALL_INFO, pid_, reinterpret_cast<void*>(sizeof info), &info);
    // Each call stops at its entry and again at its exit; taking entries alone counts it once.
    if (info.op != PTRACE_SYSCALL_INFO_ENTRY) continue;
    unsigned long a[6];
    for (int i = 0; i < 6; ++i) a[i] = static_cast<unsigned long>(info.entry.args[i]);
    int unread = 0;
    // At the entry the program is not asleep yet, so the wait is foretold: no time limit and no
    // unread input that would make the call return at once.
    const bool waits = WaitsOnTerminal(static_cast<long>(info.entry.nr), a, true) &&
                       ::ioctl(slave_, FIONREAD, &unread) == 0 && unread == 0;
    if (waits && next == keys.size()) break;
    if (waits && next == from) counting = true;
    if (counting) {
      ++calls.total;
      auto at =
          std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == info.entry.nr; });
      if (at == counts.end())
        counts.emplace_back(info.entry.nr, 1);
      else
        ++at->second;
    }
    // The program is still stopped at the entry, so the key is there when the call goes on.
    if (waits) Send(keys[next++]);
  }
  ::kill(pid_, SIGKILL);
  // Other stops may be reported before the death, so this waits until the program has really
  // exited or been killed.
  while (::waitpid(pid_, &status, 0) == pid_ && !WIFEXITED(status) && !WIFSIGNALED(status)) {
  }
  ended_ = true;
  std::sort(counts.begin(), counts.end(), [](const auto& x, const auto& y) { return x.second > y.second; });
  for (const auto& [number, n] : counts) calls.byName.emplace_back(SystemCallName(number), n);
  return calls;
}

// Of the two mode switches the one written last holds. After "?1h" and then "?1l", or with
// neither, the key is ESC [ B.
std::string PtyProgram::DownKey() const {
  const std::size_t on = output_.rfind("\x1b[?1h");
  const std::size_t off = output_.rfind("\x1b[?1l");
  const bool keypad = on != std::string::npos && (off == std::string::npos || off < on);
  return keypad ? "\x1bOB" : "\x1b[B";
}

// The resident set of each mapping (file, [heap], [stack], [anon] for the nameless), largest first.
std::string ResidentParts(pid_t pid) {
  std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
  std::vector<std::pair<std::string, long>> parts;
  std::string line, name;
  while (std::getline(smaps, line)) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    // The figures of a mapping follow its header line, so name is still that of the latest header.
    // Mappings with the same name are added up.
    if (first == "Rss:") {
      long kib = 0;
      words >> kib;
      auto at = std::find_if(parts.begin(), parts.end(), [&](const auto& p) { return p.first == name; });
      if (at == parts.end())
        parts.emplace_back(name, kib);
      else
        at->second += kib;
    } else if (first.find('-') != std::string::npos && first.back() != ':') {
      std::string skip;
      for (int i = 0; i < 4; ++i) words >> skip;  // permissions, offset, device, inode
      name.clear();
      words >> name;
      if (name.empty()) name = "[anon]";
    }
  }
  std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string out;
  for (const auto& [what, kib] : parts)
    if (kib > 0) out += "  " + std::to_string(kib) + " KiB " + what + "\n";
  return out;
}

// Asks the program to leave with SIGTERM and kills it after two seconds. Returns the peak resident
// set in KiB that wait4 reports for this child, and throws if it was already reaped.
long PtyProgram::End() {
  if (ended_) throw std::runtime_error("the program had already ended");
  // TAVRIN_BENCH_SMAPS=1 shows where the resident set is at the end, on standard error.
  if (std::getenv("TAVRIN_BENCH_SMAPS") != nullptr)
    std::fprintf(stderr, "%s (pid %d), resident at the end:\n%s", name_.c_str(), static_cast<int>(pid_),
                 ResidentParts(pid_).c_str());
  ::kill(pid_, SIGTERM);
  const double killAt = Now() + 2;
  bool killed = false;
  for (;;) {
    rusage usage{};
    int status = 0;
    const pid_t r = ::wait4(pid_, &status, WNOHANG, &usage);
    if (r == pid_) {
      ended_ = true;
      // TAVRIN_BENCH_DUMP=DIR keeps what each program wrote, to look at afterwards.
      if (const char* dump = std::getenv("TAVRIN_BENCH_DUMP"))
        std::ofstream(std::string(dump) + "/" + name_ + "-" + std::to_string(pid_) + ".out", std::ios::binary)
            << output_;
      return usage.ru_maxrss;
    }
    pollfd p{master_, POLLIN, 0};
    // Reading goes on because a program restoring the screen on its way out could otherwise block
    // on a full terminal. The poll also paces the loop at 5 ms.
    if (::poll(&p, 1, 5) > 0 && (p.revents & POLLIN)) ReadAvailable();
    if (!killed && Now() > killAt) {
      ::kill(pid_, SIGKILL);
      killed = true;
    }
  }
}

Emulator::Emulator() : vt_(vterm_new(kRows, kColumns)) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // Programs that switch to the alternate screen then draw on a buffer of their own, as on a real
  // terminal.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

// screen_ belongs to vt_ and is freed with it.
Emulator::~Emulator() {
  vterm_free(vt_);
}

// The parser keeps its state between calls, so a sequence cut at the border of a piece, or between
// two calls of Feed, is still read whole.
void Emulator::Feed(std::string_view bytes) {
  // In pieces: libvterm 0.3 crashes on an input of many megabytes in one call.
  for (std::size_t at = 0; at < bytes.size(); at += 65536)
    vterm_input_write(vt_, bytes.data() + at, std::min<std::size_t>(65536, bytes.size() - at));
}

// Columns and rows count from 1 here and from 0 in libvterm, which also takes the row first: (1,
// 1) is its cell 0, 0.
e2e::TermCell Emulator::CellAt(int column, int row) const {
  return e2e::CellOf(screen_, row - 1, column - 1);
}

std::string Emulator::Row(int row) const {
  std::string s;
  for (int column = 1; column <= kColumns; ++column) ui::cp437::AppendUtf8(s, CellAt(column, row).glyph);
  return s;
}

std::string Emulator::Text() const {
  std::string s;
  for (int row = 1; row <= kRows; ++row) s += Row(row) + "\n";
  return s;
}

// Gives the column and row, from 1, of the topmost match, or {0, 0} for none, so testing first
// against 0 is enough. Text that runs over the end of a row is not found.
std::pair<int, int> Emulator::Find(std::string_view text) const {
  for (int row = 1; row <= kRows; ++row) {
    const std::string shown = Row(row);
    const std::size_t at = shown.find(text);
    if (at == std::string::npos) continue;
    int column = 1;  // count the code points before the match
    // UTF-8 continuation bytes (10xxxxxx) are skipped, since a cell may take several bytes. With
    // "ab" after a three-byte line character, at is 3 but the column is 2.
    for (std::size_t i = 0; i < at; ++i)
      if ((static_cast<unsigned char>(shown[i]) & 0xC0) != 0x80) ++column;
    return {column, row};
  }
  return {0, 0};
}

// An empty result means that the screens agree. Only the first four differences are described:
// with six there are four lines and then "6 cells differ in all".
std::string Emulator::Compare(const ui::Screen& model) const {
  std::string differences;
  int count = 0;
  for (int row = 1; row <= ui::kRows; ++row)
    for (int column = 1; column <= ui::kColumns; ++column) {
      const e2e::TermCell want = e2e::Shown(model.At(column, row));
      const e2e::TermCell got = CellAt(column, row);
      if (want == got) continue;
      if (++count <= 4)
        differences += "column " + std::to_string(column) + " row " + std::to_string(row) + ": want " +
                       e2e::Describe(want) + ", shown " + e2e::Describe(got) + "\n";
    }
  if (count > 4) differences += std::to_string(count) + " cells differ in all\n";
  return differences;
}

}  // namespace bench
