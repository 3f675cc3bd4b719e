// The writers in the real program: a batch file on a full disk ends with the run-time error report on a
// terminal handed back in its normal state, and a merge appends at AUTOEXEC.BAT's logical end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "pty_session.h"

namespace {

// Starts the program, goes past the title and composes the prompt "$P $e[0;37m".
void StartWithAPrompt(e2e::PtySession& s) {
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(e2e::EnterMainMenu(s)) << s.ScreenText();
  s.Send("1");
  ASSERT_TRUE(s.WaitForText(30, 4, "Configure DOS Prompt")) << s.ScreenText();
  s.Send("E");
  ASSERT_TRUE(s.WaitForText(1, 24, "C:\\")) << s.ScreenText();
  s.Send("N");
  ASSERT_TRUE(s.WaitForText(29, 9, "Tavrin! v1.5\u00DF Main Menu")) << s.ScreenText();
}

TEST(OutputEndToEnd, BatchFileOnAFullDiskGivesTheReportAfterTheTerminalIsHandedBack) {
  e2e::TempDir temp;
  ASSERT_EQ(::symlink("/dev/full", (temp.path + "/FULL.BAT").c_str()), 0);
  e2e::PtySession s(
      {.binary = TAVRIN_BINARY, .directory = temp.path, .shownBefore = "user@dos:~$ tavrin\r\n"});
  StartWithAPrompt(s);

  s.Send("2");
  ASSERT_TRUE(s.WaitForText(6, 10, "Filename for Tavrin! file (.BAT) \u25A0> ")) << s.ScreenText();
  s.Send("FULL");
  s.Send(e2e::keys::kEnter);
  // The name is taken (by the link): replace it.
  ASSERT_TRUE(s.WaitForText(7, 14, "File Exists. Replace It? ")) << s.ScreenText();
  s.Send("Y");
  const std::optional<e2e::ExitStatus> status = s.WaitForExit();
  ASSERT_TRUE(status && status->exited) << s.ScreenText();
  EXPECT_EQ(status->code, 101);

  // The report stands on the user's own screen, below what was there before, with the modes back.
  EXPECT_FALSE(s.AlternateScreen());
  EXPECT_TRUE(s.CursorVisible());
  EXPECT_TRUE(s.ModesRestored()) << s.ModesReport();
  EXPECT_EQ(s.Text(1, 1, 18), "user@dos:~$ tavrin") << s.ScreenText();
  EXPECT_EQ(s.Text(2, 1, 31), "Runtime error 101 at 1000:0400.") << s.ScreenText();
  const std::string out = s.Output();
  const std::size_t report = out.rfind("Runtime error 101 at ");
  ASSERT_NE(report, std::string::npos);
  // The program ends the line with CR LF; the terminal's output processing adds a CR before the LF.
  EXPECT_EQ(out.substr(report), "Runtime error 101 at 1000:0400.\r\r\n");
}

TEST(OutputEndToEnd, MergeAppendsAtTheLogicalEndOfAutoexecFoundCaseBlind) {
  e2e::TempDir temp;
  const std::string old = "@ECHO OFF\r\nPATH C:\\DOS\r\n\x1A";
  e2e::WriteFile(temp.path + "/autoexec.bat", old);
  e2e::PtySession s({.binary = TAVRIN_BINARY, .directory = temp.path});
  StartWithAPrompt(s);

  s.Send("3");
  ASSERT_TRUE(s.WaitForText(6, 10, "Location of AUTOEXEC.BAT \u25A0> ")) << s.ScreenText();
  s.Send(e2e::keys::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return s.Text(6, 10, 10) != "Locat"; })) << s.ScreenText();
  ASSERT_TRUE(s.WaitForText(29, 9, "Tavrin! v1.5\u00DF Main Menu")) << s.ScreenText();
  s.Send("5");
  const std::optional<e2e::ExitStatus> status = s.WaitForExit();
  ASSERT_TRUE(status && status->exited);
  EXPECT_EQ(status->code, 0);
  EXPECT_EQ(e2e::ReadFile(temp.path + "/autoexec.bat"),
            "@ECHO OFF\r\nPATH C:\\DOS\r\nREM Placed here by Tavrin!\r\nPROMPT $P $e[0;37m\r\n");
}

}  // namespace
