// Terminal keys in the real program: a bracketed paste into the message field, and Ctrl-Z.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "pty_session.h"

namespace {

// A paste of "Hello", a line break and "Yes" into the message field enters "Hello" and nothing else: the
// field waits for its Enter, no question is answered and no hot key fires.
TEST(KeysEndToEnd, APasteEntersItsFirstLineIntoTheFieldAndNothingElse) {
  e2e::TempDir temp;
  e2e::PtySession s({.binary = TAVRIN_BINARY, .directory = temp.path});
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(e2e::EnterMainMenu(s)) << s.ScreenText();
  EXPECT_NE(s.Output().find("\x1b[?2004h"), std::string::npos) << "bracketed paste is not turned on";

  s.Send("1");
  ASSERT_TRUE(s.WaitForText(30, 4, "Configure DOS Prompt")) << s.ScreenText();
  s.Send("H");
  ASSERT_TRUE(s.WaitForText(6, 10, "Personal Message \u25A0> ")) << s.ScreenText();
  s.Send("\x1b[200~Hello\rYes\x1b[201~");
  ASSERT_TRUE(s.WaitForText(26, 10, "Hello\u00B7")) << s.ScreenText();
  s.Settle();
  EXPECT_EQ(s.Text(10, 26, 31), "Hello\u00B7") << s.ScreenText();
  EXPECT_NE(s.Text(14, 7, 40).rfind("Add Carriage Return", 0), 0u)
      << "the paste answered on: " << s.ScreenText();

  // The field goes on as typed: Enter, the question, then Configuration Complete.
  s.Send(e2e::keys::kEnter);
  ASSERT_TRUE(s.WaitForText(7, 14, "Add Carriage Return After Message? N")) << s.ScreenText();
  s.Send("N");
  ASSERT_TRUE(s.WaitForText(30, 4, "Configure DOS Prompt")) << s.ScreenText();
  // A paste in a menu is no key: N after it still completes, with nothing of the paste in the prompt.
  s.Send("\x1b[200~ABC\x1b[201~");
  s.Send("N");
  ASSERT_TRUE(s.WaitForText(29, 9, "Tavrin! v1.5\u00DF Main Menu")) << s.ScreenText();
  EXPECT_TRUE(s.WaitForText(1, 24, "Hello ")) << s.ScreenText();
  s.Send("5");
  const auto status = s.WaitForExit();
  ASSERT_TRUE(status && status->exited);
  EXPECT_EQ(status->code, 0);
  EXPECT_NE(s.Output().find("\x1b[?2004l"), std::string::npos) << "bracketed paste is not turned off";
  EXPECT_TRUE(s.ModesRestored()) << s.ModesReport();
}

// Ctrl-Z stops the program with the terminal handed back, as SIGTSTP does, and the shell takes over; after
// fg the whole screen comes back and the program goes on. Run from an interactive shell with job control, as
// a user runs it (in a process group of its own that the shell can stop and continue).
TEST(KeysEndToEnd, CtrlZSuspendsToTheShellAndFgBringsTheScreenBack) {
  e2e::TempDir temp;
  e2e::PtySession s({.binary = "/bin/bash",
                     .args = {"--norc", "--noprofile", "-i"},
                     .directory = temp.path,
                     .env = {{"PS1", "user@dos$ "}, {"HISTFILE", ""}}});
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(s.WaitForText(1, 1, "user@dos$ ")) << s.ScreenText();
  s.Send(std::string(TAVRIN_BINARY) + "\r");
  ASSERT_TRUE(e2e::EnterMainMenu(s)) << s.ScreenText();
  s.Send("\x1a");
  ASSERT_TRUE(s.WaitFor([&] { return s.ScreenText().find("Stopped") != std::string::npos; }))
      << "the shell did not get the terminal back: " << s.ScreenText();
  s.Settle();
  EXPECT_FALSE(s.AlternateScreen());
  EXPECT_TRUE(s.CursorVisible());
  EXPECT_EQ(s.Text(1, 1, 10), "user@dos$ ") << s.ScreenText();

  const std::size_t mark = s.BytesReceived();
  s.Send("fg\r");
  ASSERT_TRUE(s.WaitForText(29, 9, "Tavrin! v1.5\u00DF Main Menu")) << s.ScreenText();
  s.Settle();
  EXPECT_TRUE(s.AlternateScreen());
  EXPECT_GT(s.BytesReceived() - mark, 1000u) << "the screen was not sent again whole";
  EXPECT_EQ(s.Text(1, 28, 52), "Tavrin! v1.5\u00DF by Quennick");
  s.Send("5");
  ASSERT_TRUE(s.WaitFor([&] { return !s.AlternateScreen(); })) << s.ScreenText();
  s.Send("exit $?\r");  // the shell ends with the program's exit code
  const auto status = s.WaitForExit();
  ASSERT_TRUE(status && status->exited) << s.ScreenText();
  EXPECT_EQ(status->code, 0);
}

// Under a wrapper (a shell script here, as make run or any script is), Ctrl-Z stops the whole process group:
// the wrapper stops with the program, so the shell gets the terminal back and prints its prompt; fg brings
// the screen back, and after the quit the wrapper goes on.
TEST(KeysEndToEnd, CtrlZUnderAWrapperStopsTheWrapperTooAndFgBringsTheScreenBack) {
  e2e::TempDir temp;
  e2e::PtySession s({.binary = "/bin/bash",
                     .args = {"--norc", "--noprofile", "-i"},
                     .directory = temp.path,
                     .env = {{"PS1", "user@dos$ "}, {"HISTFILE", ""}}});
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(s.WaitForText(1, 1, "user@dos$ ")) << s.ScreenText();
  s.Send("sh -c '\"$0\"; echo wrapper goes on' " + std::string(TAVRIN_BINARY) + "\r");
  ASSERT_TRUE(e2e::EnterMainMenu(s)) << s.ScreenText();
  s.Send("\x1a");
  ASSERT_TRUE(s.WaitFor([&] { return s.ScreenText().find("Stopped") != std::string::npos; }))
      << "the wrapper kept the terminal: " << s.ScreenText();
  s.Settle();
  EXPECT_FALSE(s.AlternateScreen());
  EXPECT_NE(s.ScreenText().rfind("user@dos$ "), s.ScreenText().find("user@dos$ ")) << "no new prompt";

  s.Send("fg\r");
  ASSERT_TRUE(s.WaitForText(29, 9, "Tavrin! v1.5\u00DF Main Menu")) << s.ScreenText();
  s.Settle();
  EXPECT_TRUE(s.AlternateScreen());
  s.Send("5");
  ASSERT_TRUE(s.WaitFor([&] { return s.ScreenText().find("wrapper goes on") != std::string::npos; }))
      << s.ScreenText();
  s.Send("exit\r");
  const auto status = s.WaitForExit();
  ASSERT_TRUE(status && status->exited) << s.ScreenText();
}

}  // namespace
