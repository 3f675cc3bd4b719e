/*
 * Runs a program on a pseudo-terminal and feeds its output to libvterm, so a test can compare the
 * emulated screen with a model. Nothing is read in the background: the program's output reaches
 * received_ and the emulator only inside ReadAvailable, which the waiting methods and a blocked
 * Send call, so a test must wait or pump before it looks at cells. libvterm's callbacks set the
 * screen flags and send the emulator's replies back to the program. WaitForExit reaps the child
 * and stores status_, which Signal and the destructor check before they use the pid.
 */
#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "ui/cp437.h"

namespace e2e {

namespace keys {
std::string F(int n) {
  static const char* const kKeys[] = {"\x1bOP",   "\x1bOQ",   "\x1bOR",   "\x1bOS",   "\x1b[15~",
                                      "\x1b[17~", "\x1b[18~", "\x1b[19~", "\x1b[20~", "\x1b[21~"};
  // Outside 1 to 10 the result is an empty string, so sending it types nothing. The codes are not
  // consecutive: F(5) ends in 15~ but F(6) in 17~, hence a table instead of arithmetic.
  return n >= 1 && n <= 10 ? kKeys[n - 1] : "";
}
std::string Alt(char letter) {
  return std::string("\x1b") + letter;
}
std::string MouseMove(int column, int row) {
  // In SGR reports 35 is 32 for motion plus 3 for no button held.
  return "\x1b[<35;" + std::to_string(column) + ";" + std::to_string(row) + "M";
}
std::string LeftClick(int column, int row) {
  const std::string at = std::to_string(column) + ";" + std::to_string(row);
  // A click is two reports in one string: the final M is the press, the final m the release.
  return "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
}
std::string RightClick(int column, int row) {
  const std::string at = std::to_string(column) + ";" + std::to_string(row);
  return "\x1b[<2;" + at + "M\x1b[<2;" + at + "m";
}
}  // namespace keys

namespace {

std::int64_t NowMs() {
  using namespace std::chrono;
  // The steady clock keeps deadlines right when the system time is changed during a test.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int ColourIndex(const VTermColor& c, bool foreground) {
  // The default test has to come first: libvterm marks a default colour with a flag beside its
  // indexed or RGB type, so the indexed test alone could return a palette number for it.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return -2;
}

// The four flag words and then each control character, in hex with colons. ModesRestored compares
// these strings, so a termios field that is not printed here does not count as a difference.
std::string ModesText(const termios& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%x:%x:%x:%x", static_cast<unsigned>(t.c_iflag),
                static_cast<unsigned>(t.c_oflag), static_cast<unsigned>(t.c_cflag),
                static_cast<unsigned>(t.c_lflag));
  std::string s = buf;
  for (std::size_t i = 0; i < NCCS; ++i) {
    std::snprintf(buf, sizeof buf, ":%x", static_cast<unsigned>(t.c_cc[i]));
    s += buf;
  }
  return s;
}

}  // namespace

// PtySession befriends this struct by name to let the callback set its private flags, so it stands
// outside the unnamed namespaces.
struct SessionCallbacks {
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* s = static_cast<PtySession*>(user);
    switch (prop) {
      case VTERM_PROP_ALTSCREEN:
        s->altScreen_ = value->boolean != 0;
        break;
      case VTERM_PROP_CURSORVISIBLE:
        s->cursorVisible_ = value->boolean != 0;
        break;
      case VTERM_PROP_MOUSE:
        s->mouseMode_ = value->number;
        break;
      default:
        break;
    }
    // Nonzero accepts the change. On 0 libvterm treats the property as refused and does not store
    // it.
    return 1;
  }
};

namespace {
// The slots follow the member order of VTermScreenCallbacks; the fourth is settermprop.
const VTermScreenCallbacks kScreenCallbacks = {
    nullptr, nullptr, nullptr, SessionCallbacks::SetTermProp, nullptr, nullptr, nullptr, nullptr,
};

int SetCursorShown(VTermProp prop, VTermValue* value, void* user) {
  if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<Emulated*>(user)->cursorVisible = value->boolean != 0;
  return 1;
}
const VTermScreenCallbacks kEmulatedCallbacks = {
    nullptr, nullptr, nullptr, SetCursorShown, nullptr, nullptr, nullptr, nullptr,
};
}  // namespace

std::string Describe(const TermCell& cell) {
  std::string s = "'";
  ui::cp437::AppendUtf8(s, cell.glyph);
  s += "' fg " + std::to_string(cell.fg) + " bg " + std::to_string(cell.bg);
  if (cell.bold) s += " bold";
  if (cell.reverse) s += " reverse";
  if (cell.blink) s += " blink";
  return s;
}

PtySession::PtySession(SessionOptions options)
    : options_(std::move(options)), columns_(options_.columns), rows_(options_.rows) {
  vt_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_, 1);
  // OnOutput can already be called while shownBefore is fed below. master_ is still -1 then, so
  // replies to those bytes are dropped.
  vterm_output_set_callback(vt_, &PtySession::OnOutput, this);
  screen_ = vterm_obtain_screen(vt_);
  // Gives libvterm a second buffer. Without it a switch to the alternate screen would not keep the
  // shell's text apart, and that text could not come back when the program leaves.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  vterm_screen_reset(screen_, 1);
  if (!options_.shownBefore.empty()) Feed(options_.shownBefore.data(), options_.shownBefore.size());

  // The size is handed to openpty, so it is in place before the program can first ask for it.
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns_);
  size.ws_row = static_cast<unsigned short>(rows_);
  // The parent keeps the slave end open as well, so ModesNow can still read the modes after the
  // program has ended. Both descriptors are close-on-exec; the copies the child makes with dup2
  // are not, and they become its standard streams.
  if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    error_ = std::string("openpty: ") + std::strerror(errno);
    return;
  }
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  ::tcgetattr(slave_, &modesBefore_);

  // Everything the child needs is prepared before the fork.
  std::map<std::string, std::string> env;
  env["PATH"] = "/usr/local/bin:/usr/bin:/bin";
  env["HOME"] = options_.directory.empty() ? "/tmp" : options_.directory;
  env["TERM"] = options_.term;
  env["LANG"] = "C.UTF-8";
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* v = std::getenv(name)) env[name] = v;
  // Applied after the defaults, so an entry can replace or remove any of them: {"LANG", "C"}
  // overrides C.UTF-8, and {"HOME", ""} leaves HOME unset.
  for (const auto& [name, value] : options_.env) {
    if (value.empty())
      env.erase(name);
    else
      env[name] = value;
  }
  std::vector<std::string> envStrings;
  for (const auto& [name, value] : env) envStrings.push_back(name + "=" + value);
  // These pointers refer into envStrings, which must be complete by now: growing it later could
  // move the strings and leave the pointers dangling. The same holds for argv and argStrings.
  std::vector<char*> envp;
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStrings = {options_.binary};
  argStrings.insert(argStrings.end(), options_.args.begin(), options_.args.end());
  std::vector<char*> argv;
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  const char* dir = options_.directory.empty() ? nullptr : options_.directory.c_str();

  const pid_t pid = ::fork();
  if (pid < 0) {
    error_ = std::string("fork: ") + std::strerror(errno);
    return;
  }
  // setsid makes the child a session leader without a controlling terminal, which TIOCSCTTY
  // requires. _exit skips the exit handlers and stdio buffers copied from the test process. A
  // failed chdir or execve therefore shows as exit code 126 or 127 from WaitForExit, while
  // Started() is still true.
  if (pid == 0) {
    ::setsid();
    ::ioctl(slave_, TIOCSCTTY, 0);
    ::dup2(slave_, 0);
    ::dup2(slave_, 1);
    ::dup2(slave_, 2);
    if (dir != nullptr && ::chdir(dir) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  pid_ = pid;
}

PtySession::~PtySession() {
  // Once status_ is set the child has been reaped and its pid may belong to another process, so it
  // must not be signalled or waited for again.
  if (pid_ > 0 && !status_) {
    ::kill(pid_, SIGKILL);
    int st = 0;
    ::waitpid(pid_, &st, 0);
  }
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
  if (vt_ != nullptr) vterm_free(vt_);
}

void PtySession::OnOutput(const char* bytes, std::size_t length, void* user) {
  // The emulator's answers (say to a device-attributes query) go back to the program as input.
  auto* s = static_cast<PtySession*>(user);
  if (s->master_ >= 0) s->Send(std::string_view(bytes, length));
}

void PtySession::Feed(const char* bytes, std::size_t length) {
  vterm_input_write(vt_, bytes, length);
}

void PtySession::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(master_, bytes.data(), bytes.size());
    // master_ is non-blocking, so EAGAIN means the program has not yet taken its earlier input. It
    // may itself be stuck writing output nobody reads; pumping drains that and lets it get back to
    // reading.
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      Pump(5);
      continue;
    }
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PtySession::Signal(int sig) {
  if (pid_ > 0 && !status_) ::kill(pid_, sig);
}

// columns_ and rows_ must change together with the emulator and the pty, because Text clips to
// them and CompareWithModel centres the model by them.
void PtySession::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  vterm_set_size(vt_, rows, columns);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ::ioctl(master_, TIOCSWINSZ, &size);
}

// Waits up to timeoutMs for the first bytes only, then reads on until the non-blocking master has
// no more. A timeout of 0 just takes what is already there.
void PtySession::ReadAvailable(int timeoutMs) {
  if (master_ < 0) return;
  pollfd p{master_, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) return;
    received_.append(buf, static_cast<std::size_t>(n));
    Feed(buf, static_cast<std::size_t>(n));
  }
}

void PtySession::Pump(int milliseconds) {
  const std::int64_t end = NowMs() + milliseconds;
  // ReadAvailable returns early when output arrives, so the remaining time is worked out anew:
  // with Pump(100) and output after 30 ms, the next call waits up to 70 ms.
  for (std::int64_t now = NowMs(); now < end; now = NowMs()) ReadAvailable(static_cast<int>(end - now));
}

// The condition is tested after each read and before the deadline check, so it runs at least once
// even with a timeout of 0, and output from the last wait still counts.
bool PtySession::WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  const std::int64_t end = NowMs() + timeoutMs;
  for (;;) {
    ReadAvailable(0);
    if (condition()) return true;
    const std::int64_t now = NowMs();
    if (now >= end) return false;
    // The 20 ms cap has the condition tested again regularly even when no output comes, for
    // conditions that depend on something else.
    ReadAvailable(static_cast<int>(std::min<std::int64_t>(end - now, 20)));
  }
}

bool PtySession::WaitForText(int column, int row, std::string_view text, int timeoutMs) {
  return WaitFor(
      [&] {
        const std::string shown = Text(row, column, columns_);
        // Only the start of the row's rest must match. Blank cells come out as spaces, so text may
        // end in spaces to require blanks after it.
        return shown.compare(0, text.size(), text) == 0;
      },
      timeoutMs);
}

void PtySession::Settle(int quietMs, int timeoutMs) {
  const std::int64_t end = NowMs() + timeoutMs;
  std::size_t seen = received_.size();
  std::int64_t quietSince = NowMs();
  // The quiet time starts at the call and again with each arrival: with quietMs 50 and bytes after
  // 30 ms, the earliest return is at about 80 ms.
  while (NowMs() < end && NowMs() - quietSince < quietMs) {
    ReadAvailable(10);
    if (received_.size() != seen) {
      seen = received_.size();
      quietSince = NowMs();
    }
  }
}

std::optional<ExitStatus> PtySession::WaitForExit(int timeoutMs) {
  // A child can be reaped only once, so later calls answer from the stored status.
  if (status_) return status_;
  if (pid_ <= 0) return std::nullopt;
  const std::int64_t end = NowMs() + timeoutMs;
  for (;;) {
    int st = 0;
    const pid_t r = ::waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
      ReadAvailable(0);  // what it wrote last
      ExitStatus s;
      s.exited = WIFEXITED(st);
      s.code = s.exited ? WEXITSTATUS(st) : 0;
      s.signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
      status_ = s;
      return status_;
    }
    if (NowMs() >= end) return std::nullopt;
    // Reading between the checks also keeps a program with much left to write from blocking on a
    // full pty and never ending.
    ReadAvailable(10);
  }
}

// Turns the 1-based column and row into libvterm's 0-based row and column; note the swapped order.
TermCell PtySession::CellAt(int column, int row) const {
  return CellOf(screen_, row - 1, column - 1);
}

TermCell CellOf(VTermScreen* screen, int row, int column) {
  TermCell out;
  VTermScreenCell cell{};
  VTermPos pos{row, column};
  // libvterm returns 0 for a position outside its grid, which then reads as a default blank cell.
  if (vterm_screen_get_cell(screen, pos, &cell) == 0) return out;
  out.glyph = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
  out.fg = ColourIndex(cell.fg, true);
  out.bg = ColourIndex(cell.bg, false);
  out.bold = cell.attrs.bold != 0;
  out.reverse = cell.attrs.reverse != 0;
  out.blink = cell.attrs.blink != 0;
  return out;
}

std::string PtySession::Text(int row, int first, int last) const {
  std::string s;
  // Stops at the right margin, so a range that runs past it gives a shorter string, not padding.
  for (int column = first; column <= last && column <= columns_; ++column)
    ui::cp437::AppendUtf8(s, CellAt(column, row).glyph);
  return s;
}

std::string PtySession::ScreenText() const {
  std::string s = "\n";
  for (int row = 1; row <= rows_; ++row) s += Text(row, 1, columns_) + "\n";
  return s;
}

std::string PtySession::BlankScreenText(int columns, int rows) {
  std::string s = "\n";
  for (int row = 1; row <= rows; ++row) s += std::string(static_cast<std::size_t>(columns), ' ') + "\n";
  return s;
}

int PtySession::CursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

int PtySession::CursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

termios PtySession::ModesNow() const {
  termios t{};
  if (slave_ >= 0) ::tcgetattr(slave_, &t);
  return t;
}

bool PtySession::ModesRestored() const {
  return ModesText(ModesNow()) == ModesText(modesBefore_);
}

std::string PtySession::ModesReport() const {
  return "modes before " + ModesText(modesBefore_) + "\nmodes now    " + ModesText(ModesNow());
}

// The attribute byte holds the foreground in bits 0-3, the background in bits 4-6 and blink in bit
// 7. For 0x9F that is foreground 15, background 1 and blink: kXterm256Colours gives fg 15, bg 4,
// blinking, while kXtermMonoColours gives bold and reverse in default colours without blink.
TermCell Shown(const ui::Cell& cell, const Colours& colours) {
  const std::size_t fore = cell.attr & 15;
  const std::size_t back = (cell.attr >> 4) & 7;
  TermCell t;
  t.glyph = ui::cp437::ToUnicode(cell.ch);
  t.fg = colours.fg[fore];
  t.bold = colours.bold[fore];
  t.bg = colours.bg[back];
  t.reverse = colours.reverse[back];
  t.blink = colours.blinks && (cell.attr & 0x80) != 0;
  return t;
}

std::string CompareWithModel(const std::function<TermCell(int, int)>& cellAt, int columns, int rows,
                             const ui::Screen& model, const Colours& colours, bool blanksByBackground) {
  // The margins round down, so an odd spare column or row falls to the right or bottom. On 100x31
  // they are 10 and 3, and the model's cell 1,1 is expected at column 11, row 4.
  const int left = (columns - ui::kColumns) / 2;
  const int top = (rows - ui::kRows) / 2;
  std::string differences;
  int count = 0;
  for (int row = 1; row <= ui::kRows; ++row) {
    for (int column = 1; column <= ui::kColumns; ++column) {
      TermCell want = Shown(model.At(column, row), colours);
      TermCell got = cellAt(left + column, top + row);
      // Taking over the shown foreground makes that field match; the blank's background and
      // attributes are still compared.
      if (blanksByBackground && want.glyph == U' ') want.fg = got.fg;
      if (want == got) continue;
      // Only the first 8 differences are written out, but counting goes on for the total below.
      if (++count <= 8)
        differences += "column " + std::to_string(column) + " row " + std::to_string(row) + ": want " +
                       Describe(want) + ", terminal shows " + Describe(got) + "\n";
    }
  }
  if (count > 8) differences += std::to_string(count) + " cells differ in all\n";
  return differences;
}

std::string CompareWithModel(const PtySession& session, const ui::Screen& model, const Colours& colours) {
  return CompareWithModel([&](int column, int row) { return session.CellAt(column, row); }, session.Columns(),
                          session.Rows(), model, colours, false);
}

std::vector<TermCell> Emulate(std::string_view bytes, int columns, int rows) {
  return EmulateWithCursor(bytes, columns, rows).cells;
}

Emulated EmulateWithCursor(std::string_view bytes, int columns, int rows) {
  Emulated out;
  VTerm* vt = vterm_new(rows, columns);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  // The callback writes into out through this pointer, so out must outlive vt. No output callback
  // is set, as there is no program to receive replies.
  vterm_screen_set_callbacks(screen, &kEmulatedCallbacks, &out);
  vterm_screen_reset(screen, 1);
  vterm_input_write(vt, bytes.data(), bytes.size());
  // Cells are stored row after row: the cell at 0-based row and column is at index row * columns +
  // column.
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) out.cells.push_back(CellOf(screen, row, column));
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
  out.cursorColumn = pos.col + 1;
  out.cursorRow = pos.row + 1;
  vterm_free(vt);
  return out;
}

TempDir::TempDir() {
  // mkdtemp replaces the X's in place, so this must be a writable array. On failure path stays
  // empty, and the destructor then removes nothing.
  char pattern[] = "/tmp/tavrin-e2e-XXXXXX";
  if (::mkdtemp(pattern) != nullptr) path = pattern;
}

TempDir::~TempDir() {
  if (path.empty()) return;
  // The error_code overload reports failures without throwing, which a destructor must not do.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

bool EnterMainMenu(PtySession& session) {
  const int left = (session.Columns() - ui::kColumns) / 2;
  const int top = (session.Rows() - ui::kRows) / 2;
  if (!session.Started() || !session.WaitForText(left + 26, top + 16, "Hit Any Key To Enter Tavrin!"))
    return false;
  session.Send(" ");
  const bool shown = session.WaitFor([&] {
    // The ranges count cells, not bytes: columns 29 to 51 are the title's 23 glyphs, although its
    // sharp s takes two bytes in UTF-8.
    return session.Text(top + 9, left + 29, left + 51) == "Tavrin! v1.5\u00DF Main Menu" &&
           session.Text(top + 16, left + 25, left + 46) == "5 Quit - Return to DOS";
  });
  session.Settle();
  return shown;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, std::string_view bytes) {
  // The stream is a temporary, so the file is flushed and closed when this statement ends and can
  // be read right after.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Collects both pipes until each reaches its end or the deadline passes, then reaps the child.
// Reading them together keeps the program from blocking on one full pipe while the other is being
// waited for.
std::optional<Completed> RunWithoutTerminal(PlainRun run) {
  int out[2];
  int err[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  if (::pipe2(err, O_CLOEXEC) != 0) return std::nullopt;
  std::vector<std::string> argvStrings{run.binary};
  argvStrings.insert(argvStrings.end(), run.args.begin(), run.args.end());
  std::vector<char*> argv, envp;
  for (std::string& a : argvStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : run.env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    const int in = ::open(run.stdinPath.c_str(), O_RDONLY);
    // Opened without O_CREAT, so stdoutPath must already exist; otherwise the child exits with
    // 126. When it is used, nothing holds the pipe's write end after the exec, and done.out stays
    // empty.
    const int to = run.stdoutPath.empty() ? out[1] : ::open(run.stdoutPath.c_str(), O_WRONLY);
    if (in < 0 || to < 0) ::_exit(126);
    ::setsid();  // no controlling terminal either
    ::dup2(in, 0);
    ::dup2(to, 1);
    ::dup2(err[1], 2);
    if (!run.directory.empty() && ::chdir(run.directory.c_str()) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  Completed done;
  const std::int64_t end = NowMs() + run.timeoutMs;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  // Counts the pipes not yet at their end. A pipe ends only when its last write end is closed,
  // which is why the parent closed its own copies above.
  int open = 2;
  while (open > 0 && NowMs() < end) {
    if (::poll(fds, 2, 20) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A pipe whose writer is gone and that holds no data may report POLLHUP without POLLIN; the
      // read then returns 0 and the pipe is retired.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[1024];
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        (i == 0 ? done.out : done.err).append(buf, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        // poll skips negative descriptors, so the finished pipe no longer wakes the loop.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (const pollfd& p : fds)
    if (p.fd >= 0) ::close(p.fd);
  int st = 0;
  // A pipe still open here means the deadline passed. The kill lets the waitpid below return, and
  // what was captured so far is discarded.
  if (open > 0) ::kill(pid, SIGKILL);
  ::waitpid(pid, &st, 0);
  if (open > 0) return std::nullopt;
  done.status.exited = WIFEXITED(st);
  done.status.code = done.status.exited ? WEXITSTATUS(st) : 0;
  done.status.signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
  return done;
}

}  // namespace e2e
