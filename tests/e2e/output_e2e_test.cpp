// The writers in the real program: a write over the file-size limit and a FIFO give the box and the program
// goes on, and a merge puts its lines at AUTOEXEC.BAT's logical end.
#include <gtest/gtest.h>
#include <sys/stat.h>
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

// Over the file-size limit (ulimit -f), the merge's write fails like any other: the box with the host's
// reason and the path on row 25, AUTOEXEC.BAT as it was, and after a key the main menu with the prompt
// intact, which a save then writes; the program ends normally, the terminal as it was.
TEST(OutputEndToEnd, AWriteOverTheFileSizeLimitGivesTheBoxAndTheProgramGoesOn) {
  e2e::TempDir temp;
  const std::string old = "@ECHO OFF\r\n" + std::string(4000, 'x') + "\r\n";
  e2e::WriteFile(temp.path + "/AUTOEXEC.BAT", old);
  e2e::PtySession s({.binary = "/bin/sh",
                     .args = {"-c", "ulimit -f 2; exec \"$0\"", TAVRIN_BINARY},
                     .directory = temp.path,
                     .shownBefore = "user@dos:~$ tavrin\r\n"});
  StartWithAPrompt(s);
  s.Send("3");
  ASSERT_TRUE(s.WaitForText(6, 10, "Location of AUTOEXEC.BAT \u25A0> ")) << s.ScreenText();
  s.Send(e2e::keys::kEnter);
  ASSERT_TRUE(s.WaitFor([&] {
    return s.ScreenText().find("Your AUTOEXEC File Could Not Be Found") != std::string::npos;
  })) << s.ScreenText();
  EXPECT_EQ(s.Text(25, 2, 80), "File too large: " + temp.path + "/AUTOEXEC.BAT" +
                                   std::string(80 - 17 - temp.path.size() - 13, ' '))
      << s.ScreenText();
  EXPECT_EQ(e2e::ReadFile(temp.path + "/AUTOEXEC.BAT"), old);
  s.Send(" ");
  ASSERT_TRUE(s.WaitForText(29, 9, "Tavrin! v1.5\u00DF Main Menu")) << s.ScreenText();
  s.Send("2");
  ASSERT_TRUE(s.WaitForText(6, 10, "Filename for Tavrin! file (.BAT) \u25A0> ")) << s.ScreenText();
  s.Send("MYPROMPT\r");
  ASSERT_TRUE(s.WaitFor([&] { return s.Text(25, 2, 7) == "Saved "; })) << s.ScreenText();
  s.Send("5");
  const std::optional<e2e::ExitStatus> status = s.WaitForExit();
  ASSERT_TRUE(status && status->exited) << s.ScreenText();
  EXPECT_EQ(status->code, 0);
  EXPECT_EQ(e2e::ReadFile(temp.path + "/MYPROMPT.BAT"),
            "@ECHO OFF\r\nREM Tavrin! v1.5\xE1 Prompt File\r\nCLS\r\nPROMPT $P $e[0;37m\r\n");
  EXPECT_FALSE(s.AlternateScreen());
  EXPECT_TRUE(s.ModesRestored()) << s.ModesReport();
  EXPECT_EQ(s.Text(1, 1, 18), "user@dos:~$ tavrin") << s.ScreenText();
}

// A FIFO under the name of the batch file: the box says so at once; nothing waits for a reader.
TEST(OutputEndToEnd, SavingUnderTheNameOfAFifoGivesTheBoxAtOnce) {
  e2e::TempDir temp;
  ASSERT_EQ(::mkfifo((temp.path + "/PIPE.BAT").c_str(), 0644), 0);
  e2e::PtySession s({.binary = TAVRIN_BINARY, .directory = temp.path});
  StartWithAPrompt(s);
  s.Send("2");
  ASSERT_TRUE(s.WaitForText(6, 10, "Filename for Tavrin! file (.BAT) \u25A0> ")) << s.ScreenText();
  s.Send("PIPE\r");
  ASSERT_TRUE(s.WaitForText(7, 14, "File Exists. Replace It? ")) << s.ScreenText();
  s.Send("Y");
  ASSERT_TRUE(s.WaitFor([&] {
    return s.ScreenText().find("Illegal File Name. I/O Error.") != std::string::npos;
  })) << s.ScreenText();
  EXPECT_EQ(s.Text(25, 2, 30 + static_cast<int>(temp.path.size())),
            "Not a regular file: " + temp.path + "/PIPE.BAT");
  s.Send(" ");
  ASSERT_TRUE(s.WaitForText(29, 9, "Tavrin! v1.5\u00DF Main Menu")) << s.ScreenText();
  s.Send("5");
  const std::optional<e2e::ExitStatus> status = s.WaitForExit();
  ASSERT_TRUE(status && status->exited) << s.ScreenText();
  EXPECT_EQ(status->code, 0);
}

// The lines go where DOS stops reading, before the Ctrl-Z, which stays.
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
            "@ECHO OFF\r\nPATH C:\\DOS\r\nREM Placed here by Tavrin!\r\nPROMPT $P $e[0;37m\r\n\x1A");
}

}  // namespace
