#include "ui/terminal_backend.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string_view>

#include "ui/cp437.h"
#include "ui/key_decoder.h"

// ncurses defines macros such as erase() and move(); it comes last so they touch nothing above.
#include <curses.h>
#include <term.h>

namespace ui {
namespace {

// --- What the signal handlers need: plain data, set up before the handlers are installed. -------------

volatile sig_atomic_t pendingQuit = 0;     // SIGTERM or SIGHUP waiting to be acted on
volatile sig_atomic_t pendingResize = 0;   // SIGWINCH
volatile sig_atomic_t pendingStop = 0;     // SIGTSTP
volatile sig_atomic_t pendingResume = 0;   // SIGCONT
volatile sig_atomic_t atSafePoint = 0;     // blocked on input or inside a presentation: the loop acts
volatile sig_atomic_t terminalActive = 0;  // the terminal is in the program's modes

int wakeRead = -1;  // self-pipe: a handler writes a byte so that the input wait returns
int wakeWrite = -1;
struct termios userModes;  // the modes the user had, given back on every way out
bool backendOpen = false;  // one terminal backend at a time

// The bytes that leave the program's screen: mouse off, attributes off, cursor visible, normal screen.
char leaveBytes[256];
std::size_t leaveLength = 0;

constexpr int kHandledSignals[] = {SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT};
// ncurses installs handlers of its own for some of these; all are put back as the user had them.
constexpr int kRestoredSignals[] = {SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT, SIGINT, SIGQUIT};
struct sigaction userActions[std::size(kRestoredSignals)];

void WriteRaw(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

// Async-signal-safe hand-back, for a signal that comes while the program is busy elsewhere.
void RestoreTerminalDirectly() {
  if (!terminalActive) return;
  terminalActive = 0;
  WriteRaw(STDOUT_FILENO, leaveBytes, leaveLength);
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &userModes);
}

void OnSignal(int sig) {
  const int savedErrno = errno;
  switch (sig) {
    case SIGTERM:
    case SIGHUP:
      pendingQuit = sig;
      if (!atSafePoint) {
        RestoreTerminalDirectly();
        ::_exit(128 + sig);
      }
      break;
    case SIGWINCH:
      pendingResize = 1;
      break;
    case SIGTSTP:
      pendingStop = 1;
      break;
    case SIGCONT:
      pendingResume = 1;
      break;
    default:
      break;
  }
  if (wakeWrite >= 0) {
    const char byte = 1;
    [[maybe_unused]] ssize_t ignored = ::write(wakeWrite, &byte, 1);
  }
  errno = savedErrno;
}

void SetHandler(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(sig, &action, nullptr);
}

void BlockHandledSignals(bool block) {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kHandledSignals) sigaddset(&set, sig);
  ::sigprocmask(block ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A terminfo string capability, or empty when the terminal has none.
std::string_view Capability(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr) return false;
  std::string_view cs = codeset;
  return cs == "UTF-8" || cs == "utf-8" || cs == "UTF8" || cs == "utf8";
}

// The PC colours 0-7 in ANSI order.
constexpr short kAnsi[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                            COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

constexpr const char kMouseOn[] = "\x1b[?1003h\x1b[?1006h";
constexpr const char kMouseOff[] = "\x1b[?1006l\x1b[?1003l";

class TerminalBackend : public Backend {
 public:
  TerminalBackend(SCREEN* screen, bool utf8) : screen_(screen), utf8_(utf8) {}
  ~TerminalBackend() override { Shutdown(); }

  void Start();

  void Present(const Screen& screen) override;
  InputEvent NextEvent() override;
  bool BreakPending() override;
  void DiscardInput() override;
  void Beep(int hertz, int milliseconds) override;
  bool IsMonochrome() const override { return monochrome_; }
  void Shutdown() override;

 private:
  void SetUpColours();
  attr_t CellAttributes(std::uint8_t attr, short& pair, bool& blank) const;
  void DrawCell(int column, int row, const Cell& cell);
  void Draw();
  void TakeSize();
  void ReadAvailable(int limitMs);
  void ActOnSignals();
  [[noreturn]] void QuitOnSignal();
  void Suspend();
  void Reenter();

  SCREEN* screen_;
  bool utf8_;
  bool open_ = false;
  bool monochrome_ = false;
  bool mouse_ = false;
  int fgColours_ = 8;             // 16: bright foregrounds in the terminal's bright colours; 8: in bold
  bool sameColourBlank_ = false;  // too few colour pairs: a cell in one colour on itself is drawn blank
  int originColumn_ = 0;          // the terminal column and row (0-based) of the model's column 1, row 1
  int originRow_ = 0;
  bool tooSmall_ = false;
  bool repaintAll_ = true;
  int cursorMode_ = -1;  // what curs_set was last given
  Screen model_{};
  Screen shown_{};
  KeyDecoder decoder_;
};

void TerminalBackend::Start() {
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // keys are read as bytes and decoded here, without ncurses' escape delay
  typeahead(-1);          // never cut a presentation short because keys are waiting
  leaveok(stdscr, FALSE);
  SetUpColours();
  // Terminals that report the mouse say so with kmous; they take the xterm protocol.
  mouse_ = !Capability("kmous").empty();

  std::string leave;
  if (mouse_) leave += kMouseOff;
  leave += Capability("sgr0");
  leave += Capability("cnorm");
  leave += Capability("rmcup");
  leaveLength = std::min(leave.size(), sizeof leaveBytes);
  std::memcpy(leaveBytes, leave.data(), leaveLength);

  int fds[2];
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
    wakeRead = fds[0];
    wakeWrite = fds[1];
  }
  terminalActive = 1;
  open_ = true;
  BlockHandledSignals(true);
  for (int sig : kHandledSignals) SetHandler(sig, OnSignal);
  BlockHandledSignals(false);

  // ncurses flushes its output at every cursor motion until it has once come back from endwin; one round
  // trip here makes each presentation a single write.
  endwin();
  doupdate();  // back in: the alternate screen first, so the cursor hidden below is hidden only there
  TakeSize();
  Draw();
  // Straight to the terminal: ncurses' own buffer is empty after every doupdate.
  if (mouse_) WriteRaw(STDOUT_FILENO, kMouseOn, sizeof kMouseOn - 1);
}

void TerminalBackend::SetUpColours() {
  if (!has_colors() || start_color() == ERR) {
    monochrome_ = true;
    return;
  }
  // Pair 1 + fg + fgColours * bg for every combination the mapping below can ask for.
  if (COLORS >= 16 && COLOR_PAIRS >= 1 + 16 * 8) {
    fgColours_ = 16;
  } else if (COLOR_PAIRS >= 1 + 8 * 8) {
    // 8 colours, bright in bold
  } else if (COLOR_PAIRS >= 8 * 8) {
    sameColourBlank_ = true;  // a glyph in the colour of its background cannot be seen anyway
  } else {
    monochrome_ = true;
    return;
  }
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < fgColours_; ++fg)
      if (!(sameColourBlank_ && fg == bg))
        init_pair(static_cast<short>(1 + fg + fgColours_ * bg), static_cast<short>(fg),
                  static_cast<short>(bg));
}

attr_t TerminalBackend::CellAttributes(std::uint8_t attr, short& pair, bool& blank) const {
  const int fore = attr & 15;
  const int back = (attr >> 4) & 15;
  blank = false;
  pair = 0;
  // As on a PC in its text modes, the background's high bit is the blink bit, not a bright background.
  const attr_t blink = (back & 8) ? A_BLINK : A_NORMAL;
  if (monochrome_) {
    attr_t a = blink;
    if (fore & 8) a |= A_BOLD;
    if (back & 7) a |= A_REVERSE;
    return a;
  }
  int fg = kAnsi[fore & 7] + (fgColours_ == 16 && (fore & 8) ? 8 : 0);
  const int bg = kAnsi[back & 7];
  bool bold = fgColours_ == 8 && (fore & 8);
  if (sameColourBlank_ && fg == bg) {
    blank = true;
    bold = false;
    fg = bg == COLOR_BLACK ? COLOR_WHITE : COLOR_BLACK;
  }
  pair = static_cast<short>(1 + fg + fgColours_ * bg);
  return (bold ? A_BOLD : A_NORMAL) | blink;
}

void TerminalBackend::DrawCell(int column, int row, const Cell& cell) {
  short pair = 0;
  bool blank = false;
  const attr_t a = CellAttributes(cell.attr, pair, blank);
  const cp437::Glyph& g = cp437::Table()[blank ? std::uint8_t{' '} : cell.ch];
  const int y = originRow_ + row - 1;
  const int x = originColumn_ + column - 1;
  if (utf8_) {
    const wchar_t text[2] = {static_cast<wchar_t>(g.unicode), L'\0'};
    cchar_t c;
    setcchar(&c, text, a, pair, nullptr);
    mvwadd_wch(stdscr, y, x, &c);
  } else {
    chtype ch = static_cast<unsigned char>(g.ascii);
    if (g.acs != 0 && (acs_map[static_cast<unsigned char>(g.acs)] & A_ALTCHARSET))
      ch = acs_map[static_cast<unsigned char>(g.acs)];
    mvwaddch(stdscr, y, x, ch | a | static_cast<chtype>(COLOR_PAIR(pair)));
  }
}

// One presentation: the cells that changed since the last one (all of them after a resize or a resume),
// the cursor, and one doupdate.
void TerminalBackend::Draw() {
  if (repaintAll_) {
    werase(stdscr);
    clearok(curscr, TRUE);
    cursorMode_ = -1;
  }
  int mode = 0;
  if (tooSmall_) {
    if (repaintAll_) {
      wattrset(stdscr, A_NORMAL);
      mvwaddstr(stdscr, 0, 0, "Tavrin! needs a terminal of at least 80 columns and 25 rows.");
      mvwprintw(stdscr, 2, 0, "This one has %d columns and %d rows. Please make it larger.", COLS, LINES);
      mvwaddstr(stdscr, 4, 0, "Ctrl-C ends the program.");
    }
  } else {
    for (int row = 1; row <= kRows; ++row)
      for (int column = 1; column <= kColumns; ++column)
        if (repaintAll_ || !(model_.At(column, row) == shown_.At(column, row)))
          DrawCell(column, row, model_.At(column, row));
    shown_ = model_;
    const Cursor& c = model_.cursor;
    if (c.visible && Screen::Inside(c.column, c.row)) {
      mode = c.shape == CursorShape::Block ? 2 : 1;
      wmove(stdscr, originRow_ + c.row - 1, originColumn_ + c.column - 1);
    }
  }
  if (mode != cursorMode_) {
    if (curs_set(mode) == ERR && mode == 2) curs_set(1);
    cursorMode_ = mode;
  }
  repaintAll_ = false;
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalBackend::TakeSize() {
  struct winsize size {};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != LINES || size.ws_col != COLS))
    resizeterm(size.ws_row, size.ws_col);
  tooSmall_ = COLS < kColumns || LINES < kRows;
  originColumn_ = tooSmall_ ? 0 : (COLS - kColumns) / 2;
  originRow_ = tooSmall_ ? 0 : (LINES - kRows) / 2;
  repaintAll_ = true;
}

// Waits up to limitMs (-1: without limit) for input or a signal, and feeds what came to the decoder.
void TerminalBackend::ReadAvailable(int limitMs) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeRead, POLLIN, 0}};
  atSafePoint = 1;
  const int ready = ::poll(fds, wakeRead >= 0 ? 2 : 1, limitMs);
  atSafePoint = 0;
  if (ready > 0 && (fds[1].revents & POLLIN)) {
    char drain[64];
    while (::read(wakeRead, drain, sizeof drain) > 0) {
    }
  }
  if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
    char bytes[512];
    const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (n > 0) {
      decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(n)), NowMs());
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      pendingQuit = SIGHUP;  // the terminal has gone away: as if it had hung up
    }
  }
  ActOnSignals();
}

void TerminalBackend::ActOnSignals() {
  if (pendingQuit) QuitOnSignal();
  if (pendingStop) {
    pendingStop = 0;
    Suspend();
  }
  if (pendingResume) {
    // Continued after a stop that was not ours: whatever ran meanwhile may have changed the terminal.
    pendingResume = 0;
    if (mouse_) WriteRaw(STDOUT_FILENO, kMouseOff, sizeof kMouseOff - 1);
    endwin();
    terminalActive = 0;
    Reenter();
  }
  if (pendingResize) {
    pendingResize = 0;
    TakeSize();
    Draw();
  }
}

void TerminalBackend::QuitOnSignal() {
  const int sig = pendingQuit;
  Shutdown();
  ::_exit(128 + sig);
}

void TerminalBackend::Suspend() {
  if (mouse_) WriteRaw(STDOUT_FILENO, kMouseOff, sizeof kMouseOff - 1);
  curs_set(1);
  endwin();
  terminalActive = 0;
  SetHandler(SIGTSTP, SIG_DFL);
  ::raise(SIGTSTP);  // stops here until continued
  SetHandler(SIGTSTP, OnSignal);
  pendingResume = 0;
  Reenter();
}

void TerminalBackend::Reenter() {
  terminalActive = 1;
  doupdate();  // the first doupdate after endwin puts back the program's modes and the alternate screen
  TakeSize();
  Draw();
  if (mouse_) WriteRaw(STDOUT_FILENO, kMouseOn, sizeof kMouseOn - 1);
}

void TerminalBackend::Present(const Screen& screen) {
  if (!open_) return;
  model_ = screen;
  atSafePoint = 1;  // a SIGTERM now waits until the presentation is out
  Draw();
  atSafePoint = 0;
  if (pendingQuit) QuitOnSignal();
}

InputEvent TerminalBackend::NextEvent() {
  for (;;) {
    ActOnSignals();
    while (std::optional<InputEvent> event = decoder_.Next(NowMs())) {
      if (event->type == InputEvent::Type::Break) return *event;
      if (tooSmall_) continue;  // nothing but Ctrl-C counts until the terminal is large enough
      if (event->type == InputEvent::Type::Mouse) {
        event->column -= originColumn_;
        event->row -= originRow_;
        if (!Screen::Inside(event->column, event->row)) continue;
      }
      return *event;
    }
    ReadAvailable(decoder_.WaitLimit(NowMs()));
  }
}

bool TerminalBackend::BreakPending() {
  if (!open_) return false;
  ReadAvailable(0);
  return decoder_.BreakWaiting(NowMs());
}

void TerminalBackend::DiscardInput() {
  decoder_.Clear();
  if (open_) ::tcflush(STDIN_FILENO, TCIFLUSH);
}

void TerminalBackend::Beep(int, int) {
  if (open_) beep();
}

void TerminalBackend::Shutdown() {
  if (!open_) return;
  open_ = false;
  BlockHandledSignals(true);
  if (terminalActive) {
    if (mouse_) WriteRaw(STDOUT_FILENO, kMouseOff, sizeof kMouseOff - 1);
    curs_set(1);
    endwin();
  }
  terminalActive = 0;
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &userModes);
  delscreen(screen_);
  screen_ = nullptr;
  for (std::size_t i = 0; i < std::size(kRestoredSignals); ++i)
    ::sigaction(kRestoredSignals[i], &userActions[i], nullptr);
  if (wakeRead >= 0) ::close(wakeRead);
  if (wakeWrite >= 0) ::close(wakeWrite);
  wakeRead = wakeWrite = -1;
  pendingQuit = 0;
  pendingResize = 0;
  pendingStop = 0;
  pendingResume = 0;
  backendOpen = false;
  BlockHandledSignals(false);
}

}  // namespace

std::unique_ptr<Backend> OpenTerminalBackend(std::string& error) {
  if (backendOpen) {
    error = "the terminal is already in use";
    return nullptr;
  }
  if (!::isatty(STDIN_FILENO)) {
    error = "standard input is not a terminal";
    return nullptr;
  }
  if (!::isatty(STDOUT_FILENO)) {
    error = "standard output is not a terminal";
    return nullptr;
  }
  std::setlocale(LC_ALL, "");
  const bool utf8 = LocaleIsUtf8();
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    error = "TERM is not set, so the terminal type is unknown";
    return nullptr;
  }
  if (::tcgetattr(STDIN_FILENO, &userModes) != 0) {
    error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
    return nullptr;
  }
  for (std::size_t i = 0; i < std::size(kRestoredSignals); ++i)
    ::sigaction(kRestoredSignals[i], nullptr, &userActions[i]);

  use_tioctl(TRUE);  // the size comes from the terminal even where LINES and COLUMNS are set
  SCREEN* screen = newterm(term, stdout, stdin);
  if (screen == nullptr) {
    error = std::string("cannot use the terminal type \"") + term + "\"";
    return nullptr;
  }
  set_term(screen);
  if (Capability("cup").empty()) {
    endwin();
    delscreen(screen);
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &userModes);
    for (std::size_t i = 0; i < std::size(kRestoredSignals); ++i)
      ::sigaction(kRestoredSignals[i], &userActions[i], nullptr);
    error = std::string("the terminal type \"") + term + "\" cannot place the cursor";
    return nullptr;
  }
  backendOpen = true;
  auto backend = std::make_unique<TerminalBackend>(screen, utf8);
  backend->Start();
  return backend;
}

}  // namespace ui
