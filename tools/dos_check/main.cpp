// The C++ half of make dos-check. For each of a handful of prompts it drives the whole program headless, as
// a user would with the keys, under --dos=freedos, in a directory of its own that holds a FreeDOS drive
// (boot/: FreeDOS 1.3's FDCONFIG.SYS naming FDAUTO.BAT, an FDAUTO.BAT with a Ctrl-Z and a PROMPT line after
// it that DOS must never read):
//   1. composes a first prompt and merges it into boot (the program finds FDAUTO.BAT through FDCONFIG.SYS);
//   2. composes the case's prompt with the composer's keys, saves it as TAVRIN.BAT, merges it into boot and
//      answers Y to "Replace The Earlier Prompt?";
//   3. and 4. loads the prompt back with F3, from TAVRIN.BAT and from boot.
// It checks on the host what the program wrote (byte for byte), what row 25 said (the 127-byte note) and
// what F3 loaded back, and prints the preview row the program drew on the screen under FreeDOS, cell by
// cell, for tools/dos_check/run.py to compare with the screen of FreeDOS's shell running those files.
// Usage: tavrin_dos_check DIR    writes DIR/<case>/ (TAVRIN.BAT, boot/) and DIR/cases.json
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/main_menu.h"
#include "help/help_viewer.h"
#include "preview/dos_console.h"
#include "preview/preview_row.h"
#include "runtime/boot_file.h"
#include "runtime/dos_command.h"
#include "runtime/host_io.h"
#include "shared/prompt_text.h"
#include "support/dos_configs.h"
#include "support/headless_backend.h"
#include "ui/keyboard.h"
#include "ui/toolkit.h"

namespace {

namespace fs = std::filesystem;

// A line DOS must never read: it stands after the Ctrl-Z of FDAUTO.BAT, and its prompt shows if it runs.
constexpr std::string_view kAfterTheMark = "PROMPT READ PAST THE CTRL-Z$G\r\n";
const std::string kFdAuto = dos_configs::kFdAuto + "\x1A" + std::string(kAfterTheMark);

// The harness's shell needs an AUTOEXEC.BAT to start; its prompt shows if the boot ran it in place of
// FDAUTO.BAT.
constexpr std::string_view kHarnessAutoexec = "@ECHO OFF\r\nPROMPT AUTOEXEC.BAT RAN$G\r\n";

constexpr std::string_view kMorning = "2026-12-20 09:05:00";
constexpr std::string_view kAfternoon = "2026-12-20 14:38:00";

// In a key script, this byte is F3 (a key without a character); every other byte is its character key.
constexpr char kF3 = '\x01';

// The first prompt, merged before the case's: drive and ">", then Configuration Complete.
constexpr std::string_view kFirstPrompt = "FKN";

// A case: the composer's keys, from its first pick to Configuration Complete.
struct Case {
  std::string id;
  std::string what;
  std::string keys;
  std::string_view clock = kMorning;
};

// A personal message typed into its field, then the line-break question answered.
std::string Message(std::string_view text, bool lineBreak = false) {
  return "H" + std::string(text) + "\r" + (lineBreak ? "Y" : "N");
}

std::vector<Case> Cases() {
  // The chooser's first twelve colours (A to L), each followed by a message of two letters.
  std::string colours;
  for (int i = 0; i < 12; ++i)
    colours += "M" + std::string(1, static_cast<char>('A' + i)) +
               Message(std::string(2, static_cast<char>('a' + i)));
  return {
      {"date-time", "$D $T: the full date and time", "ACN"},
      {"time-pm", "$T in the afternoon", "CKN", kAfternoon},
      {"day-hour", "$H: the day of week and the hour and minute", "BDN"},
      {"directory", "$P $G", "EKN"},
      {"drive-version", "$N $V", "FIKN"},
      {"line-break", "$_ and Yellow after it", "EJMMKN"},
      {"less-than", "$l", "LEKN"},
      {"bell", "the bell first: the line's guard", "GEKN"},
      {"colours", "colours of the chooser",
       "MK" + Message("Red") + "MB" + Message("Green") + "ML" + "E" + "MF" + "KN"},
      {"message", "a message with > < | % $ and a line break", Message("a>b<c|d%e$f 100%", true) + "EKN"},
      {"blank-message", "a message that starts with blanks: the line's guard", Message("  hi") + "KN"},
      {"long", "past MS-DOS's 127 bytes", colours + "N"},
  };
}

rt::LocalTime Moment(std::string_view clock, int second, int hundredths) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  std::sscanf(std::string(clock).c_str(), "%d-%d-%d %d:%d", &year, &month, &day, &hour, &minute);
  const std::chrono::year_month_day date{std::chrono::year(year),
                                         std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  rt::LocalTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.weekday = static_cast<int>(std::chrono::weekday(std::chrono::sys_days(date)).c_encoding());
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  t.hundredths = hundredths;
  return t;
}

// The moment every headless run shows.
rt::LocalTime clockNow;
rt::LocalTime StoppedClock() {
  return clockNow;
}

struct Run {
  ComposedPrompt prompt;
  std::vector<ui::Screen> shown;
  bool quit = false;  // false: it waited for a key after the script's last
};

// The whole program, from its title screen, in the current directory with the keys, under FreeDOS's
// flavour and the stopped clock.
Run RunProgram(std::string_view keys) {
  ui::WaitRecordingBackend backend;
  for (const char key : keys) {
    if (key == kF3)
      backend.Extended(ui::scan::kF3);
    else
      backend.Key(static_cast<std::uint8_t>(key));
  }
  ui::Toolkit tk(backend);
  Run run;
  try {
    RunTavrin(tk, run.prompt, InstalledHelpFile(), DosFlavour::FreeDos);
    run.quit = true;
  } catch (const ui::OutOfInput&) {
    // the script ended while the program waited
  }
  run.shown = std::move(backend.shown);
  return run;
}

std::string RowText(const ui::Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= ui::kColumns; ++column) text += static_cast<char>(screen.At(column, row).ch);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

// A JSON string of the text, every byte beyond ASCII escaped.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the host side found: each check's name, and what was wrong ("" when it held).
struct Checks {
  std::vector<std::pair<std::string, std::string>> results;
  void Expect(const std::string& name, bool held, const std::string& detail) {
    results.emplace_back(name, held ? "" : detail);
  }
  std::string Json() const {
    std::string json;
    for (const auto& [name, problem] : results) {
      if (!json.empty()) json += ", ";
      json += "{\"what\": " + Quoted(name) + ", \"ok\": " + (problem.empty() ? "true" : "false") +
              ", \"detail\": " + Quoted(problem) + "}";
    }
    return "[" + json + "]";
  }
};

// The case's directory as the program leaves it, and what was checked on the host.
struct Written {
  std::string prompt;     // what the composer made of the keys
  ui::Screen mainMenu{};  // the main menu after the composer, the preview on row 24
  Checks checks;
};

Written Drive(const fs::path& dir, const Case& c) {
  fs::create_directories(dir / "boot");
  WriteFile(dir / "boot" / "FDCONFIG.SYS", dos_configs::kFreeDos13Config);
  WriteFile(dir / "boot" / "FDAUTO.BAT", kFdAuto);
  WriteFile(dir / "boot" / "AUTOEXEC.BAT", kHarnessAutoexec);
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  clockNow = Moment(c.clock, 0, 0);
  Written w;

  // 1. A first prompt merged into the drive: the program finds FDAUTO.BAT through FDCONFIG.SYS.
  const Run first = RunProgram(" 1" + std::string(kFirstPrompt) + "3boot\r5");
  const std::string firstLine = PromptLine(first.prompt.PromptText);
  const std::string firstPair = "REM Placed here by Tavrin!\r\n" + firstLine + "\r\n";
  const std::string firstBoot = dos_configs::kFdAuto + firstPair + "\x1A" + std::string(kAfterTheMark);
  w.checks.Expect(
      "the first merge went into FDAUTO.BAT, before its Ctrl-Z",
      first.quit && ReadFile("boot/FDAUTO.BAT") == firstBoot,
      "FDAUTO.BAT holds " + Quoted(ReadFile("boot/FDAUTO.BAT").substr(dos_configs::kFdAuto.size())));

  // 2. The case's prompt composed, saved, merged in the place of the first.
  const std::string keys = " 1" + c.keys;
  const Run second = RunProgram(keys + "2TAVRIN\r3boot\rY5");
  w.prompt = second.prompt.PromptText;
  const std::string line = PromptLine(w.prompt);
  const std::size_t atMenu = keys.size();         // the wait for "2": the main menu after the composer
  const std::size_t afterSave = atMenu + 8;       // "2TAVRIN\r"
  const std::size_t atQuestion = afterSave + 6;   // "3boot\r"
  const std::size_t afterMerge = atQuestion + 1;  // "Y"
  if (!second.quit || second.shown.size() <= afterMerge)
    throw std::runtime_error(c.id + ": the program did not end where the keys should end it");
  w.mainMenu = second.shown[atMenu];
  w.checks.Expect("the composer's keys made a prompt", !w.prompt.empty(), "the prompt is empty");
  w.checks.Expect("the main menu previews it on row 24",
                  RowText(w.mainMenu, 9).find("Main Menu") != std::string::npos,
                  "row 9 reads " + Quoted(RowText(w.mainMenu, 9)));
  const std::string saved = "@ECHO OFF\r\nREM Tavrin! v1.5\xE1 Prompt File\r\nCLS\r\n" + line + "\r\n";
  w.checks.Expect("TAVRIN.BAT holds the four lines", ReadFile("TAVRIN.BAT") == saved,
                  "TAVRIN.BAT holds " + Quoted(ReadFile("TAVRIN.BAT")));
  w.checks.Expect(
      "the merge asked to replace the earlier prompt",
      RowText(second.shown[atQuestion], 14).find("Replace The Earlier Prompt? ") != std::string::npos,
      "row 14 reads " + Quoted(RowText(second.shown[atQuestion], 14)));
  const std::string boot = dos_configs::kFdAuto + "REM Placed here by Tavrin!\r\n" + line + "\r\n\x1A" +
                           std::string(kAfterTheMark);
  w.checks.Expect(
      "FDAUTO.BAT holds one pair, the new one, in the first one's place", ReadFile("boot/FDAUTO.BAT") == boot,
      "FDAUTO.BAT holds " + Quoted(ReadFile("boot/FDAUTO.BAT").substr(dos_configs::kFdAuto.size())));
  const bool long127 = line.size() > rt::kMsDosBatchLineBytes;
  const std::string note =
      "; MS-DOS reads 127 of its PROMPT line's " + std::to_string(line.size()) + " bytes";
  for (const auto& [at, lead, file] : {std::tuple{afterSave, "Saved ", "TAVRIN.BAT"},
                                       std::tuple{afterMerge, "Merged into ", "FDAUTO.BAT"}}) {
    const std::string row = RowText(second.shown[at], 25);
    const std::string tail = std::string(file) + (long127 ? note : "");
    w.checks.Expect(std::string("row 25 after the ") + (at == afterSave ? "save" : "merge") +
                        (long127 ? " tells of the 127 bytes" : " names the file"),
                    row.starts_with(std::string(" ") + lead) && row.ends_with(tail),
                    "row 25 reads " + Quoted(row));
  }

  // 3. and 4. Loaded back with F3, from the batch file and from the drive's boot file.
  for (const char* from : {"TAVRIN", "boot"}) {
    const Run loaded = RunProgram(" 1" + std::string(1, kF3) + from + "\r");
    w.checks.Expect(std::string("F3 loads the prompt back from ") + from,
                    loaded.prompt.PromptText == w.prompt,
                    "it loaded " + Quoted(loaded.prompt.PromptText) + ", not " + Quoted(w.prompt));
  }
  fs::current_path(before);
  return w;
}

// Every row the preview can show for the line: one moment when the prompt has no time, else every second
// of the first half minute and every hundredth (the run takes a few seconds; DOS's clock runs on). The
// first is the row the program drew in the main menu; the others the program's preview routine draws on a
// screen of its own at each moment. The cursor after the prompt (where the shell echoes) comes from the
// rendering of the same moment, whose row must be the one drawn.
std::string Expected(const Case& c, const Written& w, const std::string& line, Checks& checks) {
  const bool time = line.find("$T") != std::string::npos || line.find("$t") != std::string::npos;
  std::set<std::pair<std::string, std::size_t>> seen;
  std::string json;
  ui::HeadlessBackend none;
  ui::Toolkit tk(none);
  const ComposedPrompt prompt{w.prompt, {}};
  bool drawnAsRendered = true;
  for (int second = 0; second < (time ? 30 : 1); ++second) {
    for (int hundredths = 0; hundredths < (time ? 100 : 1); ++hundredths) {
      clockNow = Moment(c.clock, second, hundredths);
      ui::Screen screen = w.mainMenu;
      if (second != 0 || hundredths != 0) {
        DrawPromptPreview(tk, prompt, DosFlavour::FreeDos);
        screen = tk.TheScreen();
      }
      const RenderedLine rendered = RenderPromptLineWithCursor(line, clockNow, DosFlavour::FreeDos);
      std::string chars, attrs;
      for (int column = 1; column <= ui::kColumns; ++column) {
        const ui::Cell& cell = screen.At(column, 24);
        chars += static_cast<char>(cell.ch);
        attrs += static_cast<char>(cell.attr);
        const ui::Cell& want = rendered.row[static_cast<std::size_t>(column - 1)];
        drawnAsRendered = drawnAsRendered && cell.ch == want.ch && cell.attr == want.attr;
      }
      if (!seen.emplace(chars + attrs, rendered.cursor).second) continue;
      char seconds[16];
      std::snprintf(seconds, sizeof seconds, "%02d.%02d", second, hundredths);
      if (!json.empty()) json += ",\n";
      json += "     {\"seconds\": " + Quoted(seconds) + ", \"chars_hex\": " + Quoted(Hex(chars)) +
              ", \"attrs_hex\": " + Quoted(Hex(attrs)) + ", \"cursor\": " + std::to_string(rendered.cursor) +
              "}";
    }
  }
  checks.Expect("the preview row drawn is the FreeDOS rendering of the line", drawnAsRendered,
                "a cell of row 24 differs from the rendering");
  return json;
}

// The command that starts the shell as the kernel does, with the options of FDCONFIG.SYS's last shell line;
// the harness's DOSBox has the shell on D:, so the line's program and its folder are replaced.
std::string BootCommand() {
  std::optional<rt::ShellLine> shell;
  std::istringstream config{dos_configs::kFreeDos13Config};
  for (std::string line; std::getline(config, line);)
    if (auto parsed = rt::ParseShellLine(line.substr(0, line.find('\r')))) shell = parsed;
  return "D:\\COMMAND.COM /E:1024 /P=" + shell->batchFile;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const fs::path out = fs::absolute(argv[1]);
  rt::Clock().now = StoppedClock;
  try {
    std::string json = "{\"cases\": [\n";
    bool first = true;
    for (const Case& c : Cases()) {
      Written w = Drive(out / c.id, c);
      const std::string line = PromptLine(w.prompt);
      const std::string expected = Expected(c, w, line, w.checks);
      if (!first) json += ",\n";
      first = false;
      json += " {\"id\": " + Quoted(c.id) + ", \"what\": " + Quoted(c.what) +
              ", \"clock\": " + Quoted(c.clock) + ",\n  \"line_hex\": " + Quoted(Hex(line)) +
              ", \"line_bytes\": " + std::to_string(line.size()) +
              ",\n  \"host_checks\": " + w.checks.Json() +
              ",\n  \"runs\": [{\"kind\": \"save\", \"dir\": " + Quoted((out / c.id).string()) +
              ", \"mode\": \"interactive\", \"command\": \"CALL TAVRIN.BAT\"},\n" +
              "           {\"kind\": \"boot\", \"dir\": " + Quoted((out / c.id / "boot").string()) +
              ", \"mode\": \"primary\", \"command\": " + Quoted(BootCommand()) + "}],\n  \"expected\": [\n" +
              expected + "]}";
    }
    json += "\n]}\n";
    WriteFile(out / "cases.json", json);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tavrin_dos_check: %s\n", error.what());
    return 1;
  }
  rt::ResetClock();
  return 0;
}
