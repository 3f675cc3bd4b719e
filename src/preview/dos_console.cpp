#include "preview/dos_console.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/dos_command.h"
#include "ui/palette.h"

namespace {

constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kBreakLeft = 17;  // the two glyphs that stand for a line break
constexpr std::uint8_t kBreakRight = 217;
constexpr std::uint8_t kCutMark = 175;  // the right-pointing double angle: the row goes on past column 80
constexpr std::uint8_t kMarkAttr = ui::Attr(8, 0);
constexpr std::uint8_t kStopMark =
    19;  // the double exclamation mark: MS-DOS stops reading the batch line here
constexpr std::uint8_t kStopAttr = ui::Attr(12, 0);

constexpr std::uint8_t kTab = 9;
constexpr std::size_t kTabWidth = 8;

// The fixed sample of the machine the prompt will run on.
constexpr std::string_view kDirectory = "C:\\";
constexpr std::string_view kDrive = "C";
constexpr std::string_view kMsDosVersion = "MS-DOS Version 6.22";
constexpr std::string_view kFreeDosVersion = "FreeCom";
// What FreeDOS's shell shows for a PROMPT command without a text.
constexpr std::string_view kFreeDosDefaultPrompt = "$P$G";

// A batch file hands its command the line with %% read as %; a lone % at the end of the line is dropped.
std::string AsReadFromBatchLine(std::string_view line) {
  std::string read;
  read.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '%' && i + 1 == line.size()) break;
    read += line[i];
    if (line[i] == '%' && line[i + 1] == '%') ++i;
  }
  return read;
}

// The text after the command word and the separators that follow it.
std::string_view CommandText(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && rt::IsCommandSeparator(static_cast<unsigned char>(line[i]))) ++i;
  while (i < line.size() && !rt::IsCommandSeparator(static_cast<unsigned char>(line[i]))) ++i;
  while (i < line.size() && rt::IsCommandSeparator(static_cast<unsigned char>(line[i]))) ++i;
  return line.substr(i);
}

// The blanks, tabs, line feeds, vertical tabs, form feeds and carriage returns that FreeDOS's shell drops
// from the end of a PROMPT text.
bool IsTrailingSpace(unsigned char ch) {
  return ch == ' ' || (ch >= 9 && ch <= 13);
}

// The console with its ANSI driver, reduced to one row that grows past the screen's width.
class Console {
 public:
  explicit Console(DosFlavour flavour) : flavour_(flavour) {}

  // A byte as DOS writes it to the console.
  void Write(std::uint8_t ch) {
    switch (state_) {
      case State::Text:
        WriteText(ch);
        return;
      case State::Escape:
        // ESC [ opens a control sequence; any other escape is two bytes that show nothing.
        state_ = ch == '[' ? State::Sequence : State::Text;
        return;
      case State::Sequence:
        if (ch >= 0x20 && ch <= 0x3F) {
          sequence_ += static_cast<char>(ch);
        } else if (ch >= 0x40 && ch <= 0x7E) {
          if (ch == 'm') SelectGraphicRendition();
          sequence_.clear();
          state_ = State::Text;
        } else {
          // A control byte breaks the sequence off; the byte itself still counts.
          sequence_.clear();
          state_ = State::Text;
          WriteText(ch);
        }
        return;
    }
  }
  void Write(std::string_view text) {
    for (char ch : text) Write(static_cast<std::uint8_t>(ch));
  }

  // $H: back one cell on this row; MS-DOS blanks it, FreeDOS's shell leaves it as it stands.
  void Erase() {
    EndSequence();
    if (cursor_ == rowStart_) return;
    --cursor_;
    if (flavour_ == DosFlavour::MsDos622) line_[cursor_] = ui::Cell{' ', Attr()};
  }

  // $_: carriage return and line feed, shown as its mark; the row goes on. What a FreeDOS $H left standing
  // stays on the screen's row before the break, so the mark follows it.
  void LineBreak() {
    EndSequence();
    if (flavour_ == DosFlavour::FreeDos) cursor_ = line_.size();
    Put(kBreakLeft, kMarkAttr);
    Put(kBreakRight, kMarkAttr);
    rowStart_ = cursor_;
  }

  // A mark of the preview's own at the cursor, outside any sequence.
  void Mark(std::uint8_t ch, std::uint8_t attr) {
    EndSequence();
    Put(ch, attr);
  }

  PreviewRow Row() const {
    PreviewRow row;
    row.fill(ui::Cell{' ', ui::Attr(7, 0)});
    const std::size_t shown = std::min(line_.size(), row.size());
    for (std::size_t i = 0; i < shown; ++i) row[i] = line_[i];
    // Under MS-DOS the cells from the cursor on can only be blanks left by $H, so only what stands before it
    // can run over; under FreeDOS what $H went back over still shows.
    const std::size_t end = flavour_ == DosFlavour::MsDos622 ? cursor_ : std::max(cursor_, line_.size());
    if (end > row.size()) row.back() = ui::Cell{kCutMark, kMarkAttr};
    return row;
  }

  std::size_t Cursor() const { return cursor_; }

 private:
  enum class State { Text, Escape, Sequence };

  std::uint8_t Attr() const {
    return static_cast<std::uint8_t>(foreground_ + 16 * (background_ + (blink_ ? 8 : 0)));
  }

  void WriteText(std::uint8_t ch) {
    if (ch == kEscape) {
      state_ = State::Escape;
      return;
    }
    if (ch == kBackspace) {
      if (cursor_ > rowStart_) --cursor_;
      return;
    }
    if (ch == kBell) return;                                    // the bell sounds
    if (ch < 0x20 && flavour_ == DosFlavour::MsDos622) return;  // other control bytes show nothing here
    if (ch < 0x20) {
      // FreeDOS's console: a tab writes blanks up to the next tab stop, line ends show nothing, any other
      // control byte shows its glyph.
      if (ch == kTab) {
        do Put(' ', Attr());
        while ((cursor_ - rowStart_) % kTabWidth != 0);
        return;
      }
      if (ch == '\n' || ch == '\r') return;
    }
    Put(ch, Attr());
  }

  void Put(std::uint8_t ch, std::uint8_t attr) {
    if (cursor_ < line_.size())
      line_[cursor_] = ui::Cell{ch, attr};
    else
      line_.push_back(ui::Cell{ch, attr});
    ++cursor_;
  }

  void EndSequence() {
    state_ = State::Text;
    sequence_.clear();
  }

  // ESC [ params m: each parameter applied in turn; an empty one counts as 0.
  void SelectGraphicRendition() {
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = std::min(sequence_.find(';', start), sequence_.size());
      const std::string_view param = std::string_view(sequence_).substr(start, end - start);
      bool numeric = param.size() <= 3;
      int value = 0;
      for (char ch : param) {
        numeric = numeric && ch >= '0' && ch <= '9';
        value = value * 10 + (ch - '0');
      }
      if (numeric) Apply(value);
      if (end == sequence_.size()) break;
      start = end + 1;
    }
  }

  void Apply(int param) {
    if (param >= 30 && param <= 37) {
      foreground_ = (foreground_ & 8) | ui::PcColour(param - 30);
    } else if (param >= 40 && param <= 47) {
      background_ = ui::PcColour(param - 40);
    } else {
      switch (param) {
        case 0:
          foreground_ = 7;
          background_ = 0;
          blink_ = false;
          break;
        case 1:
          foreground_ |= 8;
          break;
        case 4:  // colour adapters show underline as a blue foreground
          foreground_ = (foreground_ & 8) | 1;
          break;
        case 5:
          blink_ = true;
          break;
        case 7:
          foreground_ = foreground_ & 8;
          background_ = 7;
          break;
        case 8:  // hidden: black on black
          foreground_ = 0;
          background_ = 0;
          break;
        default:
          break;
      }
    }
  }

  DosFlavour flavour_;
  std::vector<ui::Cell> line_;
  std::size_t cursor_ = 0;
  std::size_t rowStart_ = 0;
  State state_ = State::Text;
  std::string sequence_;
  int foreground_ = 7;
  int background_ = 0;
  bool blink_ = false;
};

std::string DateText(const rt::LocalTime& c) {
  static constexpr const char* kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  char text[32];
  std::snprintf(text, sizeof text, "%s %02d-%02d-%04d", kDays[((c.weekday % 7) + 7) % 7], c.month % 100,
                c.day % 100, c.year % 10000);
  return text;
}

// MS-DOS: 24 hours, hundredths always. FreeDOS's shell: 12 hours with am or pm (0 and 12 are 12), the
// hundredths without a leading zero and left out when they are 0.
std::string TimeText(const rt::LocalTime& c, DosFlavour flavour) {
  char text[32];
  if (flavour == DosFlavour::MsDos622) {
    std::snprintf(text, sizeof text, "%2d:%02d:%02d.%02d", c.hour % 100, c.minute % 100, c.second % 100,
                  c.hundredths % 100);
    return text;
  }
  const int hour = ((c.hour % 24) + 24) % 24;
  const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
  std::snprintf(text, sizeof text, "%2d:%02d:%02d", hour12, c.minute % 100, c.second % 100);
  std::string time = text;
  if (c.hundredths % 100 != 0) {
    std::snprintf(text, sizeof text, ".%d", c.hundredths % 100);
    time += text;
  }
  time += hour >= 12 ? " pm" : " am";
  return time;
}

// PROMPT's text as DOS shows it, written to the console. FreeDOS's shell keeps its texts as C strings: a
// NUL byte ends one.
void Show(std::string_view line, const rt::LocalTime& moment, Console& console, DosFlavour flavour) {
  if (flavour == DosFlavour::FreeDos) line = line.substr(0, line.find('\0'));
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto ch = static_cast<std::uint8_t>(line[i]);
    if (ch != '$') {
      console.Write(ch);
      continue;
    }
    if (++i == line.size()) break;  // a lone $ at the end shows nothing
    switch (std::tolower(static_cast<unsigned char>(line[i]))) {
      case 'q':
        console.Write('=');
        break;
      case '$':
        console.Write('$');
        break;
      case 't':
        console.Write(TimeText(moment, flavour));
        break;
      case 'd':
        console.Write(DateText(moment));
        break;
      case 'p':
        console.Write(kDirectory);
        break;
      case 'v':
        console.Write(flavour == DosFlavour::MsDos622 ? kMsDosVersion : kFreeDosVersion);
        break;
      case 'n':
        console.Write(kDrive);
        break;
      case 'g':
        console.Write('>');
        break;
      case 'l':
        console.Write('<');
        break;
      case 'b':
        console.Write('|');
        break;
      case '_':
        console.LineBreak();
        break;
      case 'e':
        console.Write(kEscape);
        break;
      case 'h':
        console.Erase();
        break;
      default:
        break;  // any other code shows nothing
    }
  }
}

}  // namespace

PreviewRow RenderPrompt(std::string_view prompt, const rt::LocalTime& moment, DosFlavour flavour) {
  Console console(flavour);
  Show(prompt, moment, console, flavour);
  return console.Row();
}

RenderedLine RenderPromptLineWithCursor(std::string_view line, const rt::LocalTime& moment,
                                        DosFlavour flavour) {
  Console console(flavour);
  if (flavour == DosFlavour::MsDos622) {
    const bool cut = line.size() > rt::kMsDosBatchLineBytes;
    const std::string read = AsReadFromBatchLine(line.substr(0, rt::kMsDosBatchLineBytes));
    Show(CommandText(read), moment, console, flavour);
    if (cut) console.Mark(kStopMark, kStopAttr);
  } else {
    const std::string read = AsReadFromBatchLine(line.substr(0, line.find('\0')));
    std::string_view text = CommandText(read);
    while (!text.empty() && IsTrailingSpace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    Show(text.empty() ? kFreeDosDefaultPrompt : text, moment, console, flavour);
  }
  return RenderedLine{console.Row(), console.Cursor()};
}

PreviewRow RenderPromptLine(std::string_view line, const rt::LocalTime& moment, DosFlavour flavour) {
  return RenderPromptLineWithCursor(line, moment, flavour).row;
}
