#include "ui/terminal_backend.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "runtime/write_all.h"
#include "ui/cp437.h"
#include "ui/key_decoder.h"
#include "ui/palette.h"

// ncurses' terminfo interface defines a macro for every capability's long name (lines, columns, ...); it
// comes last so they touch nothing above.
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
volatile sig_atomic_t screenEntered = 0;   // and shows the program's screen

int wakeRead = -1;  // self-pipe: a handler writes a byte so that the input wait returns
int wakeWrite = -1;
struct termios userModes;  // the modes the user had, given back on every way out
bool backendOpen = false;  // one terminal backend at a time

// The bytes that leave the program's screen: mouse off, attributes off, cursor visible, normal screen.
char leaveBytes[256];
std::size_t leaveLength = 0;

constexpr int kHandledSignals[] = {SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT};
// All of these are put back as the user had them.
constexpr int kRestoredSignals[] = {SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT, SIGINT, SIGQUIT};
struct sigaction userActions[std::size(kRestoredSignals)];

// Async-signal-safe hand-back, for a signal that comes while the program is busy elsewhere.
void RestoreTerminalDirectly() {
  if (!terminalActive) return;
  terminalActive = 0;
  if (screenEntered) rt::WriteAll(STDOUT_FILENO, leaveBytes, leaveLength);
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

constexpr const char kMouseOn[] = "\x1b[?1003h\x1b[?1006h";
constexpr const char kMouseOff[] = "\x1b[?1006l\x1b[?1003l";

// A string capability without its padding ("$<5>"): the delays are for real serial lines, and a
// pseudo-terminal or an emulator needs none.
std::string Unpadded(const char* name) {
  const std::string_view s = Capability(name);
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
      const std::size_t close = s.find('>', i);
      if (close != std::string_view::npos) {
        i = close;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

bool Flag(const char* name) {
  return tigetflag(name) > 0;
}

int Number(const char* name) {
  return tigetnum(name);
}

void AppendNumber(std::string& out, int n) {
  char digits[12];
  int length = 0;
  do {
    digits[length++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (length > 0) out += digits[--length];
}

// "\x1b[" digits and semicolons "m": an SGR sequence that can share one escape with its neighbours.
bool PlainSgr(std::string_view s) {
  if (s.size() < 4 || s.substr(0, 2) != "\x1b[" || s.back() != 'm') return false;
  for (char c : s.substr(2, s.size() - 3))
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == ';')) return false;
  return true;
}

// The terminal's description, as the drawing code needs it.
struct Terminal {
  std::string cup, clear, el, sgr0, bold, blink, rev, civis, cnorm, cvvis, smacs, rmacs, enacs, smcup, rmcup,
      rmkx, rmir, bel, flash, rmam, smam, cr, cud1, cuu1, cuf1, cub1, cud, cuu, cuf, cub, hpa, vpa;
  bool am = false, xenl = false, msgr = false;
  char acs[128] = {};  // the terminal's character for each line-drawing letter it has, else 0

  void Load() {
    cup = Unpadded("cup"), clear = Unpadded("clear"), el = Unpadded("el"), sgr0 = Unpadded("sgr0");
    bold = Unpadded("bold"), blink = Unpadded("blink"), rev = Unpadded("rev");
    civis = Unpadded("civis"), cnorm = Unpadded("cnorm"), cvvis = Unpadded("cvvis");
    smacs = Unpadded("smacs"), rmacs = Unpadded("rmacs"), enacs = Unpadded("enacs");
    smcup = Unpadded("smcup"), rmcup = Unpadded("rmcup"), rmkx = Unpadded("rmkx"), rmir = Unpadded("rmir");
    bel = Unpadded("bel"), flash = Unpadded("flash"), rmam = Unpadded("rmam"), smam = Unpadded("smam");
    cr = Unpadded("cr"), cud1 = Unpadded("cud1"), cuu1 = Unpadded("cuu1"), cuf1 = Unpadded("cuf1");
    cub1 = Unpadded("cub1"), cud = Unpadded("cud"), cuu = Unpadded("cuu"), cuf = Unpadded("cuf");
    cub = Unpadded("cub"), hpa = Unpadded("hpa"), vpa = Unpadded("vpa");
    am = Flag("am"), xenl = Flag("xenl"), msgr = Flag("msgr");
    if (!smacs.empty()) {
      const std::string_view pairs = Capability("acsc");
      for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const auto letter = static_cast<unsigned char>(pairs[i]);
        if (letter < 128) acs[letter] = pairs[i + 1];
      }
    }
  }
};

// One parameter, as the terminal wants it; the common ANSI forms without going through tiparm.
std::string WithParameter(const std::string& cap, int n) {
  if (cap.empty()) return {};
  const bool oneBased = cap.size() == 10 && cap.compare(0, 9, "\x1b[%i%p1%d") == 0;
  if (oneBased || (cap.size() == 8 && cap.compare(0, 7, "\x1b[%p1%d") == 0)) {
    std::string out = "\x1b[";
    AppendNumber(out, n + (oneBased ? 1 : 0));
    out += cap.back();
    return out;
  }
  const char* s = tiparm(cap.c_str(), n);
  return s != nullptr ? s : std::string();
}

// How one attribute byte looks on this terminal.
struct Look {
  int fg = -1;  // the colour number for setaf (setf), -1: the terminal's default
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool blank = false;  // shown as a blank whatever the character
  bool operator==(const Look&) const = default;
};

// How one byte is drawn: its bytes and whether they are in the line-drawing set.
struct Shape {
  char bytes[4] = {};
  std::uint8_t length = 0;
  bool acs = false;
};

class TerminalBackend : public Backend {
 public:
  explicit TerminalBackend(bool utf8) : utf8_(utf8) { out_.reserve(64 * 1024); }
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
  void SetUpShapes();
  void SetProgramModes();
  void Flush();
  void Enter();
  void Leave();
  void MoveTo(int x, int y);
  void SetPen(const Look& look, bool acs);
  void Put(int x, int y, const Cell& cell);
  void PutText(int y, std::string_view text);
  void Draw();
  void TakeSize();
  void ReadAvailable(int limitMs);
  void ActOnSignals();
  [[noreturn]] void QuitOnSignal();
  void Suspend();
  void Reenter();

  const Shape& ShapeOf(const Cell& cell) const {
    return shapes_[looks_[cell.attr].blank ? std::uint8_t{' '} : cell.ch];
  }

  Terminal t_;
  bool utf8_;
  bool open_ = false;
  bool entered_ = false;  // the terminal shows the program's screen (alternate screen, mouse)
  bool monochrome_ = false;
  bool mouse_ = false;
  std::string setFg_[16];  // the sequences that select each colour number
  std::string setBg_[16];
  Look looks_[256];
  Shape shapes_[256];
  int columns_ = 0;  // the terminal's size
  int lines_ = 0;
  int originColumn_ = 0;  // the terminal column and row (0-based) of the model's column 1, row 1
  int originRow_ = 0;
  bool tooSmall_ = false;
  bool repaintAll_ = true;
  int cursorMode_ = -1;  // 0 hidden, 1 normal, 2 very visible; -1 unknown
  // Where the terminal's cursor is (-1: not known, as after writing the last column) and its rendition.
  int x_ = -1;
  int y_ = -1;
  Look pen_{};
  bool penKnown_ = false;
  bool acsOn_ = false;
  std::string out_;  // one presentation, written to the terminal at once
  Screen model_{};
  Screen shown_{};
  KeyDecoder decoder_;
};

void TerminalBackend::Start() {
  t_.Load();
  SetUpColours();
  SetUpShapes();
  // Terminals that report the mouse say so with kmous; they take the xterm protocol.
  mouse_ = !Capability("kmous").empty();

  std::string leave;
  if (mouse_) leave += kMouseOff;
  leave += t_.sgr0;
  leave += t_.cnorm;
  leave += t_.rmcup;
  leaveLength = std::min(leave.size(), sizeof leaveBytes);
  std::memcpy(leaveBytes, leave.data(), leaveLength);

  int fds[2];
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
    wakeRead = fds[0];
    wakeWrite = fds[1];
  }
  SetProgramModes();
  terminalActive = 1;
  open_ = true;
  BlockHandledSignals(true);
  for (int sig : kHandledSignals) SetHandler(sig, OnSignal);
  BlockHandledSignals(false);
  // Nothing is drawn yet: the first presentation takes the terminal over and draws in the same write.
  TakeSize();
}

// Raw keys without echo, CR not turned into LF on input nor LF into CR LF on output.
void TerminalBackend::SetProgramModes() {
  struct termios modes = userModes;
  modes.c_iflag &= static_cast<tcflag_t>(~(IXON | BRKINT | PARMRK | ICRNL));
  modes.c_oflag &= static_cast<tcflag_t>(~ONLCR);
  modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ISIG | IEXTEN | ECHO));
  modes.c_lflag |= NOFLSH;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &modes);
}

void TerminalBackend::SetUpColours() {
  const int colours = Number("colors");
  const int pairs = Number("pairs");
  const bool ansi = !Capability("setaf").empty() && !Capability("setab").empty();
  const bool pc = !Capability("setf").empty() && !Capability("setb").empty();
  int fgColours = 8;             // 16: bright foregrounds in the terminal's bright colours; 8: in bold
  bool sameColourBlank = false;  // too few colour pairs: a cell in one colour on itself is drawn blank
  if (colours <= 0 || pairs <= 0 || !(ansi || pc)) {
    monochrome_ = true;
  } else if (colours >= 16 && pairs >= 1 + 16 * 8) {
    fgColours = 16;
  } else if (pairs >= 1 + 8 * 8) {
    // 8 colours, bright in bold
  } else if (pairs >= 8 * 8) {
    sameColourBlank = true;  // a glyph in the colour of its background cannot be seen anyway
  } else {
    monochrome_ = true;
  }
  if (!monochrome_) {
    const std::string setaf = Unpadded(ansi ? "setaf" : "setf");
    const std::string setab = Unpadded(ansi ? "setab" : "setb");
    for (int n = 0; n < fgColours; ++n) setFg_[n] = WithParameter(setaf, n);
    for (int n = 0; n < 8; ++n) setBg_[n] = WithParameter(setab, n);
  }
  for (int attr = 0; attr < 256; ++attr) {
    const int fore = attr & 15;
    const int back = (attr >> 4) & 15;
    Look& look = looks_[attr];
    // As on a PC in its text modes, the background's high bit is the blink bit, not a bright background.
    look.blink = (back & 8) != 0;
    if (monochrome_) {
      look.bold = (fore & 8) != 0;
      look.reverse = (back & 7) != 0;
      continue;
    }
    int fg = AnsiColour(fore) + (fgColours == 16 && (fore & 8) ? 8 : 0);
    const int bg = AnsiColour(back);
    look.bold = fgColours == 8 && (fore & 8);
    if (sameColourBlank && fg == bg) {
      look.blank = true;
      look.bold = false;
      fg = bg == 0 ? 7 : 0;
    }
    // setf and setb number the colours in the PC's order.
    auto number = [&](int ansiColour) { return ansi ? ansiColour : (ansiColour & 8) | PcColour(ansiColour); };
    look.fg = number(fg);
    look.bg = number(bg);
  }
}

void TerminalBackend::SetUpShapes() {
  for (int byte = 0; byte < 256; ++byte) {
    const cp437::Glyph& g = cp437::Table()[static_cast<std::size_t>(byte)];
    Shape& s = shapes_[byte];
    if (utf8_) {
      const char32_t c = g.unicode;
      auto* b = reinterpret_cast<unsigned char*>(s.bytes);
      if (c < 0x80) {
        b[0] = static_cast<unsigned char>(c), s.length = 1;
      } else if (c < 0x800) {
        b[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
        b[1] = static_cast<unsigned char>(0x80 | (c & 0x3F)), s.length = 2;
      } else {
        b[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
        b[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        b[2] = static_cast<unsigned char>(0x80 | (c & 0x3F)), s.length = 3;
      }
    } else if (g.acs != 0 && t_.acs[static_cast<unsigned char>(g.acs)] != 0) {
      s.bytes[0] = t_.acs[static_cast<unsigned char>(g.acs)], s.length = 1, s.acs = true;
    } else {
      s.bytes[0] = g.ascii, s.length = 1;
    }
  }
}

void TerminalBackend::Flush() {
  if (out_.empty()) return;
  rt::WriteAll(STDOUT_FILENO, out_.data(), out_.size());
  out_.clear();
}

// Into the program's screen: the alternate screen, keys as a terminal sends them without the keypad's
// transmit mode, no insert mode, the line-drawing set ready.
void TerminalBackend::Enter() {
  out_ += t_.smcup;
  out_ += t_.rmkx;
  out_ += t_.rmir;
  out_ += t_.enacs;
  entered_ = true;
  screenEntered = 1;
  repaintAll_ = true;
}

// Back to the user's screen: mouse off, plain rendition, the cursor on the last line and visible.
void TerminalBackend::Leave() {
  if (!entered_) return;
  if (mouse_) out_ += kMouseOff;
  if (acsOn_) out_ += t_.rmacs;
  out_ += t_.sgr0;
  if (lines_ > 0) {
    const char* s = tiparm(t_.cup.c_str(), lines_ - 1, 0);
    if (s != nullptr) out_ += s;
    out_ += t_.el;
  }
  out_ += t_.cnorm;
  out_ += t_.rmcup;
  Flush();
  entered_ = false;
  screenEntered = 0;
  penKnown_ = false;
  acsOn_ = false;
  x_ = y_ = -1;
  cursorMode_ = -1;
}

// The shortest way there: an absolute move, a relative one, CR LF, or the unchanged cells in between
// written again when they are in the current rendition.
void TerminalBackend::MoveTo(int x, int y) {
  if (x == x_ && y == y_) return;
  if (!t_.msgr && penKnown_ && (pen_.bold || pen_.blink || pen_.reverse)) {
    out_ += t_.sgr0;  // this terminal cannot move the cursor safely in these renditions
    pen_ = Look{};
    acsOn_ = false;
  }
  std::string best;
  if (t_.cup == "\x1b[%i%p1%d;%p2%dH") {
    best = "\x1b[";
    AppendNumber(best, y + 1);
    best += ';';
    AppendNumber(best, x + 1);
    best += 'H';
  } else {
    const char* s = tiparm(t_.cup.c_str(), y, x);
    if (s != nullptr) best = s;
  }
  auto consider = [&](std::string candidate) {
    if (!candidate.empty() && candidate.size() < best.size()) best = std::move(candidate);
  };
  if (x_ >= 0 && y_ >= 0) {
    if (y == y_) {
      if (x > x_) {
        consider(x == x_ + 1 && !t_.cuf1.empty() ? t_.cuf1 : WithParameter(t_.cuf, x - x_));
        // The model cells in between, when they are all in the pen's rendition.
        const int row = y - originRow_ + 1;
        std::string rewrite;
        for (int cx = x_; cx < x && rewrite.size() < best.size(); ++cx) {
          const int column = cx - originColumn_ + 1;
          if (tooSmall_ || !Screen::Inside(column, row)) {
            rewrite.clear();
            break;
          }
          const Cell& cell = model_.At(column, row);
          const Shape& shape = ShapeOf(cell);
          if (!penKnown_ || !(looks_[cell.attr] == pen_) || shape.acs != acsOn_) {
            rewrite.clear();
            break;
          }
          rewrite.append(shape.bytes, shape.length);
        }
        consider(std::move(rewrite));
      } else {
        consider(x == x_ - 1 && !t_.cub1.empty() ? t_.cub1 : WithParameter(t_.cub, x_ - x));
        if (x == 0) consider(t_.cr);
      }
      consider(WithParameter(t_.hpa, x));
    } else if (x == x_) {
      if (y == y_ + 1 && !t_.cud1.empty())
        consider(t_.cud1);
      else if (y == y_ - 1 && !t_.cuu1.empty())
        consider(t_.cuu1);
      else
        consider(y > y_ ? WithParameter(t_.cud, y - y_) : WithParameter(t_.cuu, y_ - y));
      consider(WithParameter(t_.vpa, y));
    }
    if (x == 0 && y == y_ + 1 && !t_.cr.empty() && !t_.cud1.empty()) consider(t_.cr + t_.cud1);
  }
  out_ += best;
  x_ = x;
  y_ = y;
}

// The rendition for the next glyph: only what changes, in one SGR where the terminal's strings allow.
void TerminalBackend::SetPen(const Look& look, bool acs) {
  if (!penKnown_ || look != pen_) {
    const bool reset = !penKnown_ || (pen_.bold && !look.bold) || (pen_.blink && !look.blink) ||
                       (pen_.reverse && !look.reverse);
    if (reset) {
      out_ += t_.sgr0;
      pen_ = Look{};
      penKnown_ = true;
      acsOn_ = false;  // sgr0 ends the line-drawing set too
    }
    std::string params;  // plain SGR pieces waiting to be joined
    auto add = [&](const std::string& piece) {
      if (piece.empty()) return;
      if (PlainSgr(piece)) {
        if (!params.empty()) params += ';';
        params.append(piece, 2, piece.size() - 3);
        return;
      }
      if (!params.empty()) out_ += "\x1b[" + params + "m", params.clear();
      out_ += piece;
    };
    if (look.bold && !pen_.bold) add(t_.bold);
    if (look.blink && !pen_.blink) add(t_.blink);
    if (look.reverse && !pen_.reverse) add(t_.rev);
    if (look.fg != pen_.fg && look.fg >= 0) add(setFg_[look.fg]);
    if (look.bg != pen_.bg && look.bg >= 0) add(setBg_[look.bg]);
    if (!params.empty()) out_ += "\x1b[" + params + "m";
    pen_ = look;
  }
  if (acs != acsOn_) {
    out_ += acs ? t_.smacs : t_.rmacs;
    acsOn_ = acs;
  }
}

void TerminalBackend::Put(int x, int y, const Cell& cell) {
  const bool corner = x == columns_ - 1 && y == lines_ - 1;
  // Without xenl, writing the bottom-right cell scrolls the screen: only with the margins off.
  if (corner && t_.am && !t_.xenl && (t_.rmam.empty() || t_.smam.empty())) return;
  MoveTo(x, y);
  const Shape& shape = ShapeOf(cell);
  SetPen(looks_[cell.attr], shape.acs);
  const bool marginsOff = corner && t_.am && !t_.xenl;
  if (marginsOff) out_ += t_.rmam;
  out_.append(shape.bytes, shape.length);
  if (marginsOff) out_ += t_.smam;
  x_ = x + 1;
  if (x_ >= columns_) x_ = -1;  // at the right margin the next position depends on the terminal
}

// A line of the notice, from column 1 of row y, going on in the rows below where it is too long.
void TerminalBackend::PutText(int y, std::string_view text) {
  while (!text.empty() && y < lines_) {
    std::string_view part = text.substr(0, static_cast<std::size_t>(columns_));
    text.remove_prefix(part.size());
    if (y == lines_ - 1 && static_cast<int>(part.size()) == columns_ && t_.am && !t_.xenl)
      part.remove_suffix(1);
    MoveTo(0, y);
    out_ += part;
    x_ = static_cast<int>(part.size()) < columns_ ? static_cast<int>(part.size()) : -1;
    ++y;
  }
}

// One presentation: the cells that changed since the last one (all of them after a resize or a resume),
// the cursor, in one write.
void TerminalBackend::Draw() {
  const bool entering = !entered_;
  if (entering) Enter();
  int mode = 0;
  if (!tooSmall_) {
    const Cursor& c = model_.cursor;
    if (c.visible && Screen::Inside(c.column, c.row)) mode = c.shape == CursorShape::Block ? 2 : 1;
  }
  if (repaintAll_) cursorMode_ = -1;
  if (mode == 0 && cursorMode_ != 0) {
    out_ += t_.civis;  // hidden before drawing
    cursorMode_ = 0;
  }
  if (repaintAll_) {
    if (acsOn_) out_ += t_.rmacs;
    out_ += t_.sgr0;
    out_ += t_.clear;
    pen_ = Look{};
    penKnown_ = true;
    acsOn_ = false;
    x_ = y_ = 0;  // clear homes the cursor
  }
  if (tooSmall_) {
    if (repaintAll_) {
      char size[96];
      std::snprintf(size, sizeof size, "This one has %d columns and %d rows. Please make it larger.",
                    columns_, lines_);
      PutText(0, "Tavrin! needs a terminal of at least 80 columns and 25 rows.");
      PutText(2, size);
      PutText(4, "Ctrl-C ends the program.");
    }
  } else {
    for (int row = 1; row <= kRows; ++row)
      for (int column = 1; column <= kColumns; ++column)
        if (repaintAll_ || !(model_.At(column, row) == shown_.At(column, row)))
          Put(originColumn_ + column - 1, originRow_ + row - 1, model_.At(column, row));
    shown_ = model_;
    if (mode != 0) MoveTo(originColumn_ + model_.cursor.column - 1, originRow_ + model_.cursor.row - 1);
  }
  if (mode != cursorMode_) {
    out_ += mode == 2 && !t_.cvvis.empty() ? t_.cvvis : t_.cnorm;
    cursorMode_ = mode;
  }
  if (entering && mouse_) out_ += kMouseOn;
  repaintAll_ = false;
  Flush();
}

void TerminalBackend::TakeSize() {
  struct winsize size {};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    lines_ = size.ws_row;
    columns_ = size.ws_col;
  } else if (lines_ == 0) {
    lines_ = std::max(Number("lines"), 1);
    columns_ = std::max(Number("cols"), 1);
  }
  tooSmall_ = columns_ < kColumns || lines_ < kRows;
  originColumn_ = tooSmall_ ? 0 : (columns_ - kColumns) / 2;
  originRow_ = tooSmall_ ? 0 : (lines_ - kRows) / 2;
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
    Leave();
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
  Leave();
  terminalActive = 0;
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &userModes);
  SetHandler(SIGTSTP, SIG_DFL);
  ::raise(SIGTSTP);  // stops here until continued
  SetHandler(SIGTSTP, OnSignal);
  pendingResume = 0;
  Reenter();
}

// The program's modes and screen again, redrawn whole at the current size.
void TerminalBackend::Reenter() {
  SetProgramModes();
  terminalActive = 1;
  TakeSize();
  Draw();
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
  if (!entered_) Draw();  // a wait before anything was presented still shows the (blank) screen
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
  if (!open_) return;
  out_ += !t_.bel.empty() ? t_.bel : t_.flash;
  Flush();
}

void TerminalBackend::Shutdown() {
  if (!open_) return;
  open_ = false;
  BlockHandledSignals(true);
  if (terminalActive) Leave();
  terminalActive = 0;
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &userModes);
  del_curterm(cur_term);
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
  // Only the character set matters here (is the terminal UTF-8?); the other categories are not loaded.
  std::setlocale(LC_CTYPE, "");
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

  int found = 0;
  if (setupterm(term, STDOUT_FILENO, &found) != 0 || found != 1) {
    if (cur_term != nullptr) del_curterm(cur_term);
    error = std::string("cannot use the terminal type \"") + term + "\"";
    return nullptr;
  }
  if (Capability("cup").empty()) {
    del_curterm(cur_term);
    error = std::string("the terminal type \"") + term + "\" cannot place the cursor";
    return nullptr;
  }
  backendOpen = true;
  auto backend = std::make_unique<TerminalBackend>(utf8);
  backend->Start();
  return backend;
}

}  // namespace ui
