// Each presentation reaches the terminal in one write: the program's write calls as the kernel counts them
// (syscw in /proc/PID/io), read while the program waits for a key. A sanitizer's run-time writes too before
// main, so the counts are taken from one wait to the next.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "pty_session.h"

namespace {

using e2e::PtySession;
using e2e::SessionOptions;

// How many write calls the process has made so far; -1 if the kernel does not say.
long WriteCalls(const PtySession& s) {
  std::ifstream io("/proc/" + std::to_string(s.Pid()) + "/io");
  std::string key;
  long value = 0;
  while (io >> key >> value)
    if (key == "syscw:") return value;
  return -1;
}

class PresentationWritesTest : public ::testing::Test {
 protected:
  SessionOptions Options(int columns, int rows, std::string term = "xterm-256color") {
    SessionOptions o;
    o.binary = TAVRIN_BINARY;
    o.directory = dir.path;
    o.columns = columns;
    o.rows = rows;
    o.term = std::move(term);
    return o;
  }
  e2e::TempDir dir;
};

TEST_F(PresentationWritesTest, TitleKeysAndResizeEachTakeOneWrite) {
  const struct {
    const char* term;
    std::vector<std::pair<std::string, std::string>> env;
    std::string clear;  // the terminal's clear-screen sequence
  } cases[] = {
      {"xterm-256color", {}, "\x1b[H\x1b[2J"},
      {"xterm", {{"LANG", "C"}}, "\x1b[H\x1b[2J"},  // 8 colours, the line-drawing set
      {"vt100", {}, "\x1b[H\x1b[J"},                // no colours, no alternate screen
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    SessionOptions o = Options(80, 25, c.term);
    o.env = c.env;
    PtySession s(o);
    ASSERT_TRUE(s.Started()) << s.Error();
    ASSERT_TRUE(s.WaitForText(26, 16, "Hit Any Key To Enter Tavrin!")) << s.ScreenText();
    s.Settle();
    ASSERT_GE(WriteCalls(s), 0) << "no /proc/PID/io";
    // Nothing drawn before the title: the screen is cleared once, by the title's own presentation.
    const std::string& out = s.Output();
    const std::size_t clear = out.find(c.clear);
    ASSERT_NE(clear, std::string::npos);
    EXPECT_EQ(out.find(c.clear, clear + 1), std::string::npos) << "the screen was cleared twice";

    long before = WriteCalls(s);
    s.Send(" ");
    ASSERT_TRUE(s.WaitForText(25, 12, "1 Create / Colorize new prompt")) << s.ScreenText();
    s.Settle();
    EXPECT_EQ(WriteCalls(s) - before, 1) << "the main menu, most of the screen anew";
    for (std::string_view key : {e2e::keys::kDown, e2e::keys::kDown, e2e::keys::kUp}) {
      before = WriteCalls(s);
      const std::size_t bytes = s.BytesReceived();
      s.Send(key);
      ASSERT_TRUE(s.WaitFor([&] { return s.BytesReceived() > bytes; }));
      s.Settle();
      EXPECT_EQ(WriteCalls(s) - before, 1) << "a highlight move";
    }

    // A resize: the wake-up byte the signal handler writes to the program's own pipe, and one repaint.
    before = WriteCalls(s);
    s.Resize(100, 31);
    ASSERT_TRUE(s.WaitForText(10 + 25, 3 + 12, "1 Create / Colorize new prompt")) << s.ScreenText();
    s.Settle();
    EXPECT_EQ(WriteCalls(s) - before, 2);

    s.Send("5");
    const auto status = s.WaitForExit();
    ASSERT_TRUE(status.has_value()) << s.ScreenText();
    EXPECT_EQ(status->code, 0);
  }
}

}  // namespace
