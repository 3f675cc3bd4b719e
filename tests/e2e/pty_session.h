// End-to-end driver: runs a program in a pseudo-terminal whose output goes through a real terminal emulator
// (libvterm), so a test can read what a user would see, type keys and check how the program left the
// terminal.
//
//   e2e::SessionOptions options;
//   options.binary = TAVRIN_BINARY;        // path of build/tavrin, given by tests/e2e/CMakeLists.txt
//   options.directory = temp.path;         // an empty directory of the test's own (e2e::TempDir)
//   e2e::PtySession s(options);
//   ASSERT_TRUE(s.WaitForText(29, 9, "Tavrin! v1.5\u00DF Main Menu")) << s.ScreenText();
//   s.Send("5");
//   std::optional<e2e::ExitStatus> status = s.WaitForExit();
//   ASSERT_TRUE(status && status->exited);
//   EXPECT_EQ(status->code, 0);
//   EXPECT_TRUE(s.ModesRestored()) << s.ModesReport();
//
// Positions are 1-based columns and rows, as in the program. Text is UTF-8 on the test's side: the emulator
// shows code page 437 bytes as their Unicode glyphs (ui::cp437), so "\xE1" in the program is "\u00DF" here.
// Every wait is bounded (a few seconds by default) and returns false on time-out; the destructor kills a
// program that is still running. Not thread-safe; one session per test is the intended use.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/screen.h"

struct VTerm;
struct VTermScreen;

namespace e2e {

// Bytes a terminal sends for keys (xterm, normal cursor mode).
namespace keys {
inline constexpr std::string_view kEnter = "\r", kEsc = "\x1b", kBackspace = "\x7f", kTab = "\t",
                                  kCtrlC = "\x03";
inline constexpr std::string_view kUp = "\x1b[A", kDown = "\x1b[B", kRight = "\x1b[C", kLeft = "\x1b[D";
inline constexpr std::string_view kHome = "\x1b[H", kEnd = "\x1b[F", kIns = "\x1b[2~", kDel = "\x1b[3~";
inline constexpr std::string_view kPgUp = "\x1b[5~", kPgDn = "\x1b[6~";
// F1..F10.
std::string F(int n);
// Alt+letter: Esc and the letter in one write.
std::string Alt(char letter);
// xterm SGR mouse reports at a terminal position (1-based): a move, a left or right press and release.
std::string MouseMove(int column, int row);
std::string LeftClick(int column, int row);
std::string RightClick(int column, int row);
}  // namespace keys

// Plain fields with defaults, so a test can name just the ones it sets: {.binary = ..., .directory = ...}.
struct SessionOptions {
  std::string binary{};
  std::vector<std::string> args{};
  int columns = 80;
  int rows = 25;
  std::string term = "xterm-256color";
  std::string directory{};  // working directory of the program; empty: the test's own
  // The environment is PATH, HOME (the directory), TERM and LANG=C.UTF-8, plus these (a later entry wins;
  // an empty value removes the variable). Sanitizer options are passed on.
  std::vector<std::pair<std::string, std::string>> env{};
  // What the terminal shows before the program starts, as a shell would have left it (use "\r\n").
  std::string shownBefore{};
};

// One cell as the emulator shows it.
struct TermCell {
  char32_t glyph = U' ';  // the first code point; an empty cell is a blank
  int fg = -1;            // palette index 0-255; -1 the terminal's default colour, -2 a direct RGB colour
  int bg = -1;
  bool bold = false;
  bool reverse = false;
  bool blink = false;
  bool operator==(const TermCell&) const = default;
};
std::string Describe(const TermCell& cell);
// The cell libvterm's screen shows at a 0-based row and column.
TermCell CellOf(VTermScreen* screen, int row, int column);

struct ExitStatus {
  bool exited = false;  // false: ended by a signal
  int code = 0;         // the exit code, when exited
  int signal = 0;       // the signal, when not
};

class PtySession {
 public:
  // Starts the program at once; Started() tells whether that worked and Error() why not.
  explicit PtySession(SessionOptions options);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  bool Started() const { return pid_ > 0; }
  const std::string& Error() const { return error_; }
  pid_t Pid() const { return pid_; }

  // Types bytes as the terminal's keyboard would.
  void Send(std::string_view bytes);
  // Sends a signal to the program.
  void Signal(int sig);
  // Changes the terminal's size (the program gets SIGWINCH).
  void Resize(int columns, int rows);

  // Reads the program's output for about milliseconds.
  void Pump(int milliseconds);
  // Reads output until the condition holds; false if it still does not after timeoutMs.
  bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 4000);
  // Waits until the text (UTF-8) stands on the row from the column on.
  bool WaitForText(int column, int row, std::string_view text, int timeoutMs = 4000);
  // Reads output until none has come for quietMs (at most timeoutMs in all). A whole-screen repaint may come
  // in several writes: after a WaitFor on one part of a new screen, Settle before comparing all of it.
  void Settle(int quietMs = 50, int timeoutMs = 2000);
  // Waits for the program to end and reads what it wrote until then; nothing on time-out.
  std::optional<ExitStatus> WaitForExit(int timeoutMs = 4000);

  // The emulated screen.
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  TermCell CellAt(int column, int row) const;
  // The glyphs of a row from column first to last, as UTF-8.
  std::string Text(int row, int first, int last) const;
  // The whole screen as text, one line a row after a first line end, for failure messages.
  std::string ScreenText() const;
  // What ScreenText gives for a blank screen of the size.
  static std::string BlankScreenText(int columns, int rows);
  bool AlternateScreen() const { return altScreen_; }
  bool CursorVisible() const { return cursorVisible_; }
  int CursorColumn() const;
  int CursorRow() const;
  bool MouseReporting() const { return mouseMode_ != 0; }
  // Bytes the program has written to the terminal so far, and the bytes themselves.
  std::size_t BytesReceived() const { return received_.size(); }
  const std::string& Output() const { return received_; }

  // The terminal's modes when the program started and now (read from the pty itself).
  const termios& ModesBefore() const { return modesBefore_; }
  termios ModesNow() const;
  bool ModesRestored() const;
  std::string ModesReport() const;  // both, as "stty -g" would print them

 private:
  static void OnOutput(const char* bytes, std::size_t length, void* user);
  void Feed(const char* bytes, std::size_t length);
  void ReadAvailable(int timeoutMs);

  SessionOptions options_;
  std::string error_;
  pid_t pid_ = -1;
  int master_ = -1;
  int slave_ = -1;
  int columns_;
  int rows_;
  ::VTerm* vt_ = nullptr;
  ::VTermScreen* screen_ = nullptr;
  termios modesBefore_{};
  std::optional<ExitStatus> status_;
  std::string received_;
  bool altScreen_ = false;
  bool cursorVisible_ = true;
  int mouseMode_ = 0;

  friend struct SessionCallbacks;
};

// What the emulator must show for the PC's colours on a terminal type, written out per type (not derived):
// for each foreground colour its palette index (-1: the terminal's default) and whether it is bold, for each
// background colour its index or reverse video; the background's bit 8 is the blink bit.
struct Colours {
  std::array<int, 16> fg;
  std::array<bool, 16> bold;
  std::array<int, 8> bg;
  std::array<bool, 8> reverse;
  bool blinks;
};
// xterm-256color: the bright PC colours 8-15 are the bright palette entries.
inline constexpr Colours kXterm256Colours = {
    {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15}, {}, {0, 4, 2, 6, 1, 5, 3, 7}, {}, true};
// xterm and linux, 8 colours: the bright ones are the dark ones in bold.
inline constexpr Colours kXtermColours = {
    {0, 4, 2, 6, 1, 5, 3, 7, 0, 4, 2, 6, 1, 5, 3, 7},
    {false, false, false, false, false, false, false, false, true, true, true, true, true, true, true, true},
    {0, 4, 2, 6, 1, 5, 3, 7},
    {},
    true};
// xterm-mono: bright is bold, a coloured background reverse video; it has no blink.
inline constexpr Colours kXtermMonoColours = {
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {false, false, false, false, false, false, false, false, true, true, true, true, true, true, true, true},
    {-1, -1, -1, -1, -1, -1, -1, -1},
    {false, true, true, true, true, true, true, true},
    false};

// A model cell as the terminal must show it: its code page 437 glyph (ui::cp437) in the table's colours.
TermCell Shown(const ui::Cell& cell, const Colours& colours = kXterm256Colours);

// Compares the model's 80x25 cells with the emulated screen (the model centred as the program places it) and
// lists the first few differences; empty when they agree.
std::string CompareWithModel(const PtySession& session, const ui::Screen& model,
                             const Colours& colours = kXterm256Colours);
// The same for any terminal's cells (cellAt: 1-based column and row); blanksByBackground: a blank's
// foreground does not count (tmux erases cells to its default foreground).
std::string CompareWithModel(const std::function<TermCell(int, int)>& cellAt, int columns, int rows,
                             const ui::Screen& model, const Colours& colours, bool blanksByBackground);

// The cells libvterm shows after the bytes alone, row by row: for a screen captured from another terminal.
std::vector<TermCell> Emulate(std::string_view bytes, int columns, int rows);
// The same, and where libvterm's cursor stands (1-based) and whether it is shown.
struct Emulated {
  std::vector<TermCell> cells;
  int cursorColumn = 1;
  int cursorRow = 1;
  bool cursorVisible = true;
};
Emulated EmulateWithCursor(std::string_view bytes, int columns, int rows);

// A fresh empty directory, removed with its contents at the end of the scope.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path;
};

// Waits for the program's title screen, presses a key and waits until the whole main menu has arrived, from
// its title to its last item (the 80x25 screen where the program centres it); false if either does not come.
bool EnterMainMenu(PtySession& session);

// A file's whole contents ("" when it cannot be read), and a file written with exactly these bytes.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);

// Runs a program without a controlling terminal, in a session of its own: standard input from stdinPath,
// standard output captured (or sent to the file stdoutPath), standard error captured. Nothing when it does
// not end within timeoutMs.
struct PlainRun {
  std::string binary{};
  std::vector<std::string> args{};
  std::vector<std::string> env{"TERM=xterm-256color", "LANG=C.UTF-8"};  // the whole environment
  std::string stdinPath = "/dev/null";
  std::string stdoutPath{};  // empty: captured
  std::string directory{};   // empty: the test's own
  int timeoutMs = 4000;
};
struct Completed {
  ExitStatus status;
  std::string out;
  std::string err;
};
std::optional<Completed> RunWithoutTerminal(PlainRun run);
inline std::optional<Completed> RunWithoutTerminal(const std::string& binary, const std::string& stdinPath,
                                                   const std::string& directory, int timeoutMs = 4000) {
  return RunWithoutTerminal(
      PlainRun{.binary = binary, .stdinPath = stdinPath, .directory = directory, .timeoutMs = timeoutMs});
}

}  // namespace e2e
