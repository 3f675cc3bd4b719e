// build/tavrin --help and --version: the texts, the exit codes, and the terminal left alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "pty_session.h"

namespace {

using e2e::PtySession;
using e2e::SessionOptions;

constexpr const char* kSharpSUtf8 = "\xC3\x9F";

struct Ran {
  int code = -1;  // -1: ended by a signal
  std::string out;
  std::string err;
};

// The binary with these arguments and exactly this environment, without a controlling terminal: standard
// input from /dev/null, standard output a pipe (or the file outPath), standard error a pipe. Nothing when it
// does not end within four seconds.
std::optional<Ran> RunPlain(const std::vector<std::string>& args, std::vector<std::string> env,
                            const char* outPath = nullptr) {
  const auto done = e2e::RunWithoutTerminal(
      {.binary = TAVRIN_BINARY, .args = args, .env = std::move(env), .stdoutPath = outPath ? outPath : ""});
  if (!done) return std::nullopt;
  return Ran{done->status.exited ? done->status.code : -1, done->out, done->err};
}

const std::vector<std::string> kUtf8Env{"PATH=/usr/bin:/bin", "LANG=C.UTF-8"};

TEST(OptionsWithoutTerminal, VersionInTheLocalesCharacterSet) {
  const auto utf8 = RunPlain({"--version"}, kUtf8Env);
  ASSERT_TRUE(utf8.has_value());
  EXPECT_EQ(utf8->code, 0);
  EXPECT_EQ(utf8->out, std::string("tavrin 1.5") + kSharpSUtf8 + "\n");
  EXPECT_EQ(utf8->err, "");

  // LC_ALL wins over LANG, as everywhere; the C locale is ASCII.
  const auto ascii = RunPlain({"--version"}, {"LANG=C.UTF-8", "LC_ALL=C"});
  ASSERT_TRUE(ascii.has_value());
  EXPECT_EQ(ascii->code, 0);
  EXPECT_EQ(ascii->out, "tavrin 1.5ss\n");

  // Without TERM or any locale variable.
  const auto bare = RunPlain({"--version"}, {});
  ASSERT_TRUE(bare.has_value());
  EXPECT_EQ(bare->code, 0);
  EXPECT_EQ(bare->out, "tavrin 1.5ss\n");
}

TEST(OptionsWithoutTerminal, HelpIsPlainTextAndOtherArgumentsDoNotStopIt) {
  const auto help = RunPlain({"C:\\", "--help", "--version"}, kUtf8Env);
  ASSERT_TRUE(help.has_value());
  EXPECT_EQ(help->code, 0);
  EXPECT_EQ(help->err, "");
  EXPECT_EQ(help->out.rfind("Usage: tavrin [--dos=msdos | --dos=freedos] [--help | --version]\n", 0), 0u)
      << help->out;
  EXPECT_NE(help->out.find(std::string("Tavrin! v1.5") + kSharpSUtf8), std::string::npos);
  EXPECT_EQ(help->out.find('\x1b'), std::string::npos) << "an escape sequence in the usage";
  EXPECT_EQ(help->out.find('\r'), std::string::npos);
}

TEST(OptionsWithoutTerminal, AnyOtherArgumentIsIgnored) {
  // The program starts as without arguments, and so finds that it has no terminal.
  const auto ran = RunPlain({"-h", "--verbose", "C:\\"}, kUtf8Env);
  ASSERT_TRUE(ran.has_value());
  EXPECT_EQ(ran->code, 1);
  EXPECT_EQ(ran->err, "tavrin: standard input is not a terminal\n");
  EXPECT_EQ(ran->out, "");
}

TEST(OptionsWithoutTerminal, AFullStandardOutputIsAnError) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    const auto ran = RunPlain({option}, kUtf8Env, "/dev/full");
    ASSERT_TRUE(ran.has_value());
    EXPECT_EQ(ran->code, 1);
    EXPECT_EQ(ran->err, "tavrin: cannot write to standard output: No space left on device\n");
  }
}

// The exit statuses the manual page lists are all in the usage.
TEST(OptionsWithoutTerminal, UsageListsTheManualPagesExitStatuses) {
  std::ifstream page(TAVRIN_MANUAL_PAGE);
  ASSERT_TRUE(page) << TAVRIN_MANUAL_PAGE;
  const std::string man((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
  const std::size_t from = man.find(".SH EXIT STATUS");
  ASSERT_NE(from, std::string::npos);
  const std::size_t to = man.find(".SH", from + 1);
  const std::string section = man.substr(from, to - from);
  // Each entry's tag, the line after .TP: its numbers ("128+" for the signal entry).
  std::set<std::string> statuses;
  for (std::size_t at = section.find(".TP\n"); at != std::string::npos; at = section.find(".TP\n", at + 1)) {
    const std::size_t tag = at + 4;
    const std::string line = section.substr(tag, section.find('\n', tag) - tag);
    for (std::size_t i = 0; i < line.size();) {
      if (!std::isdigit(static_cast<unsigned char>(line[i]))) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
      if (end < line.size() && line[end] == '+') ++end;
      statuses.insert(line.substr(i, end - i));
      i = end;
    }
  }
  ASSERT_GE(statuses.size(), 5u) << section;

  const auto help = RunPlain({"--help"}, kUtf8Env);
  ASSERT_TRUE(help.has_value());
  const std::string listed = help->out.substr(help->out.find("Exit status:"));
  // Each as a number of its own, not as part of a longer one.
  const auto standsAlone = [&listed](const std::string& status) {
    for (std::size_t at = listed.find(status); at != std::string::npos; at = listed.find(status, at + 1)) {
      const std::size_t end = at + status.size();
      const bool before = at == 0 || !std::isdigit(static_cast<unsigned char>(listed[at - 1]));
      const bool after = end == listed.size() || !std::isdigit(static_cast<unsigned char>(listed[end]));
      if (before && after) return true;
    }
    return false;
  };
  for (const std::string& status : statuses)
    EXPECT_TRUE(standsAlone(status)) << "exit status " << status << " missing from:\n" << listed;
}

// In a terminal: the text and nothing else, the terminal's modes and screen as they were.
TEST(OptionsInTerminal, PrintWithoutTouchingTheTerminal) {
  e2e::TempDir dir;
  for (const char* term : {"xterm-256color", "dumb", ""}) {
    SCOPED_TRACE(std::string("TERM=") + term);
    SessionOptions o{.binary = TAVRIN_BINARY, .args = {"--version"}, .directory = dir.path};
    o.env = {{"TERM", term}};
    o.shownBefore = "user$ tavrin --version\r\n";
    PtySession s(o);
    ASSERT_TRUE(s.Started()) << s.Error();
    const auto status = s.WaitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(s.Output(), std::string("tavrin 1.5") + kSharpSUtf8 + "\r\n");
    EXPECT_EQ(s.Text(2, 1, 11), "tavrin 1.5\u00DF");
    EXPECT_TRUE(s.ModesRestored()) << s.ModesReport();
    EXPECT_FALSE(s.AlternateScreen());
    EXPECT_TRUE(s.CursorVisible());
  }

  SessionOptions o{.binary = TAVRIN_BINARY, .args = {"--help"}, .directory = dir.path};
  PtySession s(o);
  ASSERT_TRUE(s.Started()) << s.Error();
  const auto status = s.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
  EXPECT_EQ(s.Output().find('\x1b'), std::string::npos) << s.Output();
  EXPECT_EQ(s.Text(1, 1, 64), "Usage: tavrin [--dos=msdos | --dos=freedos] [--help | --version]");
  EXPECT_TRUE(s.ModesRestored()) << s.ModesReport();
  EXPECT_FALSE(s.AlternateScreen());
}

// A --dos that names no DOS the program knows: one line on standard error and exit status 1, before the
// terminal is touched.
TEST(OptionsWithoutTerminal, ABadDosValueIsOneLineAndStatusOne) {
  const struct {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"--dos=dosbox"}, "tavrin: --dos takes msdos or freedos, not \"dosbox\"\n"},
      {{"--dos"}, "tavrin: --dos needs a value: --dos=msdos or --dos=freedos\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    const auto ran = RunPlain(c.args, kUtf8Env);
    ASSERT_TRUE(ran.has_value());
    EXPECT_EQ(ran->code, 1);
    EXPECT_EQ(ran->err, c.err);
    EXPECT_EQ(ran->out, "");
  }
  // A good value goes on to the terminal check, as no option does.
  const auto good = RunPlain({"--dos=freedos"}, kUtf8Env);
  ASSERT_TRUE(good.has_value());
  EXPECT_EQ(good->code, 1);
  EXPECT_EQ(good->err, "tavrin: standard input is not a terminal\n");
}

TEST(OptionsInTerminal, ABadDosValueLeavesTheTerminalAlone) {
  e2e::TempDir dir;
  PtySession s({.binary = TAVRIN_BINARY, .args = {"--dos=pcdos"}, .directory = dir.path});
  ASSERT_TRUE(s.Started()) << s.Error();
  const auto status = s.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 1);
  EXPECT_EQ(s.Output(), "tavrin: --dos takes msdos or freedos, not \"pcdos\"\r\n");
  EXPECT_TRUE(s.ModesRestored()) << s.ModesReport();
  EXPECT_FALSE(s.AlternateScreen());
}

// --dos=freedos: the preview shows the prompt as FreeDOS's shell does ($V is "FreeCom"); without it, as
// MS-DOS 6.22 does.
TEST(OptionsInTerminal, DosFreedosPreviewsFreeDosShell) {
  for (const bool freedos : {true, false}) {
    SCOPED_TRACE(freedos ? "--dos=freedos" : "no --dos");
    e2e::TempDir dir;
    SessionOptions o{.binary = TAVRIN_BINARY, .directory = dir.path};
    if (freedos) o.args = {"--dos=freedos"};
    PtySession s(o);
    ASSERT_TRUE(s.Started()) << s.Error();
    ASSERT_TRUE(e2e::EnterMainMenu(s)) << s.ScreenText();
    s.Send("1");
    ASSERT_TRUE(s.WaitForText(30, 4, "Configure DOS Prompt")) << s.ScreenText();
    s.Send("I");  // Add Dos version to prompt
    const std::string shown = freedos ? "FreeCom " : "MS-DOS Version 6.22 ";
    EXPECT_TRUE(s.WaitForText(1, 24, shown + " ")) << s.ScreenText();
    s.Send("N5");
    const auto status = s.WaitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 0);
  }
}

TEST(OptionsInTerminal, OtherArgumentsStartTheProgramAsUsual) {
  e2e::TempDir dir;
  PtySession s({.binary = TAVRIN_BINARY, .args = {"C:\\", "-v"}, .directory = dir.path});
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(e2e::EnterMainMenu(s)) << s.ScreenText();
  s.Send("5");
  const auto status = s.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
}

}  // namespace
