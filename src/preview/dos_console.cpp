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
constexpr std::uint8_t kCutMark = 175;  // "»": the row goes on past column 80
constexpr std::uint8_t kMarkAttr = ui::Attr(8, 0);
constexpr std::uint8_t kStopMark = 19;  // "‼": MS-DOS stops reading the batch line here
constexpr std::uint8_t kStopAttr = ui::Attr(12, 0);

// MS-DOS reads this many bytes of a batch file line and drops the rest.
constexpr std::size_t kBatchLineBytes = 127;

// The fixed sample of the machine the prompt will run on.
constexpr std::string_view kDirectory = "C:\\";
constexpr std::string_view kDrive = "C";
constexpr std::string_view kVersion = "MS-DOS Version 6.22";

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

// The console with its ANSI driver, reduced to one row that grows past the screen's width.
class Console {
 public:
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

  // $H: back one cell on this row and blank it.
  void Erase() {
    EndSequence();
    if (cursor_ == rowStart_) return;
    --cursor_;
    line_[cursor_] = ui::Cell{' ', Attr()};
  }

  // $_: carriage return and line feed, shown as its mark; the row goes on.
  void LineBreak() {
    EndSequence();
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
    // Cells from the cursor on can only be blanks left by $H; only what stands before it can run over.
    const std::size_t shown = std::min(line_.size(), row.size());
    for (std::size_t i = 0; i < shown; ++i) row[i] = line_[i];
    if (cursor_ > row.size()) row.back() = ui::Cell{kCutMark, kMarkAttr};
    return row;
  }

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
    if (ch == kBell || ch < 0x20) return;  // the bell sounds; other control bytes show nothing here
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

std::string TimeText(const rt::LocalTime& c) {
  char text[32];
  std::snprintf(text, sizeof text, "%2d:%02d:%02d.%02d", c.hour % 100, c.minute % 100, c.second % 100,
                c.hundredths % 100);
  return text;
}

// PROMPT's text as DOS shows it, written to the console.
void Show(std::string_view line, const rt::LocalTime& moment, Console& console) {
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
        console.Write(TimeText(moment));
        break;
      case 'd':
        console.Write(DateText(moment));
        break;
      case 'p':
        console.Write(kDirectory);
        break;
      case 'v':
        console.Write(kVersion);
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

PreviewRow RenderPrompt(std::string_view prompt, const rt::LocalTime& moment) {
  Console console;
  Show(prompt, moment, console);
  return console.Row();
}

PreviewRow RenderPromptLine(std::string_view line, const rt::LocalTime& moment) {
  const bool cut = line.size() > kBatchLineBytes;
  const std::string read = AsReadFromBatchLine(line.substr(0, kBatchLineBytes));
  Console console;
  Show(CommandText(read), moment, console);
  if (cut) console.Mark(kStopMark, kStopAttr);
  return console.Row();
}
