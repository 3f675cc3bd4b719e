// The C++ half of make dos-check. For each of a handful of composed prompts it writes, with the program's
// own code, the batch file as the save writes it and a FreeDOS drive whose FDCONFIG.SYS names FDAUTO.BAT,
// found by the boot file lookup, with the merge's two lines appended there; and it prints what the preview
// shows of the PROMPT line under FreeDOS, cell by cell, for tools/dos_check/run.py to compare with the
// screen of FreeDOS's shell.
// Usage: tavrin_dos_check DIR    writes DIR/<case>/save, DIR/<case>/boot and DIR/cases.json
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "preview/dos_console.h"
#include "prompt/message.h"
#include "runtime/boot_file.h"
#include "runtime/dos_name.h"
#include "runtime/host_io.h"
#include "runtime/safe_write.h"
#include "shared/prompt_text.h"

namespace {

namespace fs = std::filesystem;

// FreeDOS 1.3's FDCONFIG.SYS as its installer writes it.
constexpr std::string_view kFdConfig =
    "!COUNTRY=001,858,C:\\FDOS\\BIN\\COUNTRY.SYS\r\n"
    "!LASTDRIVE=Z\r\n"
    "!BUFFERS=20\r\n"
    "!FILES=40\r\n"
    "!MENUCOLOR=7,0\r\n"
    "\r\n"
    "MENUDEFAULT=1,5\r\n"
    "MENU 1 - Load FreeDOS with JemmEx, no EMS (most UMBs), max RAM free\r\n"
    "MENU 2 - Load FreeDOS with EMM386 (Expanded Memory)\r\n"
    "MENU 3 - Load FreeDOS low with some drivers (Safe Mode)\r\n"
    "MENU 4 - Load FreeDOS without drivers (Emergency Mode)\r\n"
    "\r\n"
    "12?DOS=HIGH\r\n"
    "12?DOS=UMB\r\n"
    "12?DOSDATA=UMB\r\n"
    "12?DEVICE=C:\\FDOS\\BIN\\HIMEMX.EXE\r\n"
    "1?DEVICE=C:\\FDOS\\BIN\\JEMMEX.EXE NOEMS X=TEST I=TEST NOVME NOINVLPG\r\n"
    "2?DEVICE=C:\\FDOS\\BIN\\JEMM386.EXE X=TEST I=TEST I=B000-B7FF NOVME NOINVLPG\r\n"
    "34?DOS=LOW\r\n"
    "3?DEVICE=C:\\FDOS\\BIN\\HIMEMX.EXE\r\n"
    "\r\n"
    "12?SHELLHIGH=C:\\FDOS\\BIN\\COMMAND.COM C:\\FDOS\\BIN /E:1024 /P=C:\\FDAUTO.BAT\r\n"
    "34?SHELL=C:\\FDOS\\BIN\\COMMAND.COM C:\\FDOS\\BIN /E:1024 /P=C:\\FDAUTO.BAT\r\n";

// An FDAUTO.BAT in the manner of FreeDOS's, without the drivers and programs a bare drive lacks, and with a
// PROMPT line of its own before the merged one.
constexpr std::string_view kFdAuto =
    "@ECHO OFF\r\n"
    "SET DOSDIR=C:\\FDOS\r\n"
    "SET LANG=EN\r\n"
    "SET TZ=UTC\r\n"
    "SET PATH=%dosdir%\\BIN\r\n"
    "if exist %dosdir%\\LINKS\\NUL SET PATH=%path%;%dosdir%\\LINKS\r\n"
    "SET NLSPATH=%dosdir%\\NLS\r\n"
    "SET HELPPATH=%dosdir%\\HELP\r\n"
    "SET TEMP=%dosdir%\\TEMP\r\n"
    "SET TMP=%TEMP%\r\n"
    "SET DIRCMD=/P /OGN /Y\r\n"
    "SET COPYCMD=/-Y\r\n"
    "SET AUTOFILE=%0\r\n"
    "SET CFGFILE=C:\\FDCONFIG.SYS\r\n"
    "alias reboot=fdapm warmboot\r\n"
    "alias halt=fdapm poweroff\r\n"
    "PROMPT $P$G\r\n"
    "echo Done processing startup files %cfgfile% and %autofile%\r\n";

// The harness's shell needs an AUTOEXEC.BAT to start; its prompt shows if the boot ran it in place of
// FDAUTO.BAT.
constexpr std::string_view kHarnessAutoexec = "@ECHO OFF\r\nPROMPT AUTOEXEC.BAT RAN$G\r\n";

constexpr std::string_view kMorning = "2026-12-20 09:05:00";
constexpr std::string_view kAfternoon = "2026-12-20 14:38:00";

// The composer's pieces (its menu's table) and the chooser's colours.
constexpr std::string_view kDate = "$D ", kDayOfWeek = "$D$H$H$H$H$H$H$H$H$H$H ", kTime = "$T ",
                           kHourMinute = "$T$H$H$H$H$H$H ", kDirectory = "$P ", kDrive = "$N ",
                           kBeep = "\x07", kVersion = "$V ", kLineBreak = "$_", kGreater = "$G", kLess = "$l",
                           kReset = "$e[0;37m";
constexpr std::string_view kColours[] = {"$e[0;34m", "$e[0;32m", "$e[0;36m", "$e[0;31m", "$e[0;35m",
                                         "$e[0;33m", "$e[1;30m", "$e[1;34m", "$e[1;32m", "$e[1;36m",
                                         "$e[1;31m", "$e[1;35m", "$e[1;33m", "$e[1;37m", "$e[0;37m"};

// A personal message as the composer appends it: made safe, a blank, and the line break when asked for.
std::string Message(std::string_view text, bool lineBreak = false) {
  std::string piece = BatchSafeMessage(text) + " ";
  if (lineBreak) piece += kLineBreak;
  return piece;
}

struct Case {
  std::string id;
  std::string what;
  std::string prompt;
  std::string_view clock = kMorning;
};

std::string Join(std::initializer_list<std::string_view> pieces) {
  std::string joined;
  for (std::string_view piece : pieces) joined += piece;
  return joined;
}

std::vector<Case> Cases() {
  std::string colours;
  for (int i = 0; i < 12; ++i)
    colours += std::string(kColours[i]) + Message(std::string(2, static_cast<char>('a' + i)));
  std::vector<Case> cases = {
      {"date-time", "$D $T: the full date and time", Join({kDate, kTime, kReset})},
      {"time-pm", "$T in the afternoon", Join({kTime, kGreater, kReset}), kAfternoon},
      {"day-hour", "$H: the day of week and the hour and minute", Join({kDayOfWeek, kHourMinute, kReset})},
      {"directory", "$P $G", Join({kDirectory, kGreater, kReset})},
      {"drive-version", "$N $V", Join({kDrive, kVersion, kGreater, kReset})},
      {"line-break", "$_ and a colour after it",
       Join({kDirectory, kLineBreak, kColours[12], kGreater, kReset})},
      {"less-than", "$l", Join({kLess, kDirectory, kGreater, kReset})},
      {"bell", "the bell first: the line's guard", Join({kBeep, kDirectory, kGreater, kReset})},
      {"colours", "colours of the chooser",
       Join({kColours[10], Message("Red"), kColours[1], Message("Green"), kColours[13], kDirectory,
             kColours[6], kGreater, kReset})},
      {"message", "a message with > < | % $ and a line break",
       Join({Message("a>b<c|d%e$f 100%", true), kDirectory, kGreater, kReset})},
      {"blank-message", "a message that starts with blanks: the line's guard",
       Join({Message("  hi"), kGreater, kReset})},
      {"long", "past MS-DOS's 127 bytes", colours + std::string(kReset)},
  };
  return cases;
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

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

// A JSON string of ASCII text.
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

// The batch file as the save writes it. Returns the command that runs it.
std::string WriteSaved(const fs::path& dir, const std::string& prompt) {
  fs::create_directories(dir);
  const rt::BatchFileName name = rt::CheckBatchFileName((dir / "TAVRIN").string());
  const std::string lines =
      "@ECHO OFF\r\nREM Tavrin! v1.5\xE1 Prompt File\r\nCLS\r\n" + PromptLine(prompt) + "\r\n";
  if (name.verdict != rt::BatchFileName::Verdict::Usable || rt::ReplaceFile(name.path, lines) != 0)
    throw std::runtime_error("cannot write " + name.path);
  return "CALL TAVRIN.BAT";
}

// The FreeDOS drive with the merge's lines in the file its FDCONFIG.SYS names. Returns the command that
// starts the shell as the kernel does, with the options of that line.
std::string WriteBooted(const fs::path& dir, const std::string& prompt) {
  fs::create_directories(dir);
  WriteFile(dir / "FDCONFIG.SYS", kFdConfig);
  WriteFile(dir / "FDAUTO.BAT", kFdAuto);
  WriteFile(dir / "AUTOEXEC.BAT", kHarnessAutoexec);
  const rt::BootFile boot = rt::FindBootFile(dir.string() + "/");
  if (boot.path != dir.string() + "/FDAUTO.BAT" || !boot.note.empty())
    throw std::runtime_error("the boot file lookup gave " + boot.path + " (" + boot.note + ")");
  if (rt::MergeIntoFile(boot.path, "REM Placed here by Tavrin!\r\n" + PromptLine(prompt) + "\r\n") != 0)
    throw std::runtime_error("cannot merge into " + boot.path);
  // The harness's DOSBox has the shell on D:, so the line's program and its folder are replaced.
  std::optional<rt::ShellLine> shell;
  std::istringstream config{std::string(kFdConfig)};
  for (std::string line; std::getline(config, line);)
    if (auto parsed = rt::ParseShellLine(line.substr(0, line.find('\r')))) shell = parsed;
  return "D:\\COMMAND.COM /E:1024 /P=" + shell->batchFile;
}

// Every row the preview can show for the line: one moment when the prompt has no time, else every second
// of the first half minute and every hundredth (the run takes a few seconds; DOS's clock runs on).
std::string Expected(const Case& c, const std::string& line) {
  const bool time = line.find("$T") != std::string::npos || line.find("$t") != std::string::npos;
  std::set<std::pair<std::string, std::size_t>> seen;
  std::string json;
  for (int second = 0; second < (time ? 30 : 1); ++second) {
    for (int hundredths = 0; hundredths < (time ? 100 : 1); ++hundredths) {
      const RenderedLine rendered =
          RenderPromptLineWithCursor(line, Moment(c.clock, second, hundredths), DosFlavour::FreeDos);
      std::string chars, attrs;
      for (const ui::Cell& cell : rendered.row) {
        chars += static_cast<char>(cell.ch);
        attrs += static_cast<char>(cell.attr);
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
  return json;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const fs::path out = argv[1];
  try {
    std::string json = "{\"cases\": [\n";
    bool first = true;
    for (const Case& c : Cases()) {
      const std::string line = PromptLine(c.prompt);
      const std::string save = WriteSaved(out / c.id / "save", c.prompt);
      const std::string boot = WriteBooted(out / c.id / "boot", c.prompt);
      if (!first) json += ",\n";
      first = false;
      json += " {\"id\": " + Quoted(c.id) + ", \"what\": " + Quoted(c.what) +
              ", \"clock\": " + Quoted(c.clock) + ",\n  \"line_hex\": " + Quoted(Hex(line)) +
              ", \"line_bytes\": " + std::to_string(line.size()) +
              ",\n  \"runs\": [{\"kind\": \"save\", \"dir\": " + Quoted((out / c.id / "save").string()) +
              ", \"mode\": \"interactive\", \"command\": " + Quoted(save) +
              "},\n           {\"kind\": \"boot\", \"dir\": " + Quoted((out / c.id / "boot").string()) +
              ", \"mode\": \"primary\", \"command\": " + Quoted(boot) + "}],\n  \"expected\": [\n" +
              Expected(c, line) + "]}";
    }
    json += "\n]}\n";
    WriteFile(out / "cases.json", json);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tavrin_dos_check: %s\n", error.what());
    return 1;
  }
  return 0;
}
