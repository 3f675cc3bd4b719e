#include "ui/keyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "runtime/halt.h"
#include "support/key_script.h"
#include "support/screen_checks.h"
#include "ui/field.h"
#include "ui/menu.h"

namespace {

using checks::EventText;
using checks::Press;
using checks::SameScreen;
using checks::TextAt;

class KeyboardTest : public checks::ToolkitTest {};

// One read per key, whole: a character key as its code, a key without one as its scan code. Each read shows
// the screen first, and nothing is left over for the next read.
TEST_F(KeyboardTest, EachKeyIsOneEventAndEachReadShowsTheScreen) {
  Press(keys, "a{Enter}{Esc}{BS}{#0}{#224}{Up}{Down}{PgDn}{F1}{F10}{AltD}{Del}z");
  const std::vector<std::string> want = {"c97", "c13", "c27", "c8",  "c0",  "c224", "x72",
                                         "x80", "x81", "x59", "x68", "x32", "x83",  "c122"};
  std::vector<std::string> got;
  for (std::size_t i = 0; i < want.size(); ++i) got.push_back(EventText(tk.WaitForKey()));
  EXPECT_EQ(got, want);
  EXPECT_EQ(keys.shown.size(), want.size());
  EXPECT_THROW(tk.WaitForKey(), ui::OutOfInput) << "a read left a code for the next one";
}

// Mouse actions reach a read that takes them (a menu); pasted characters, whatever their byte, and typed
// characters that code page 437 lacks reach one that takes those (a field); any other read passes them over.
TEST_F(KeyboardTest, AReadTakesMouseActionsAndPastesOnlyWhereItsFilterSays) {
  const struct {
    const char* name;
    ui::EventFilter filter;
    std::vector<std::string> reads;
  } cases[] = {
      {"keys only", ui::kKeysOnly, {"c107", "x72"}},
      {"keys and mouse", ui::kKeysAndMouse, {"m10,10L", "c107", "m11,10-", "x72"}},
      {"a field's input", ui::kFieldInput, {"p112", "p225", "c107", "u", "x72"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FreshToolkit();
    keys.Mouse(10, 10, ui::MouseButton::Left);
    keys.Paste("p\xE1");
    keys.Type("k");
    keys.Unmapped();
    keys.Mouse(11, 10, ui::MouseButton::None);
    keys.Extended(ui::scan::kUp);
    std::vector<std::string> got;
    for (std::size_t i = 0; i < c.reads.size(); ++i) got.push_back(EventText(tk.ReadEvent(c.filter)));
    EXPECT_EQ(got, c.reads);
    EXPECT_EQ(keys.PendingEvents(), 0u);
  }
}

TEST_F(KeyboardTest, RunningOutOfScriptedKeysThrowsInsteadOfWaiting) {
  EXPECT_THROW(tk.WaitForKey(), ui::OutOfInput);
  std::string text;
  keys.Type("ab");
  EXPECT_THROW(ui::ReadField(tk, 5, 10, 8, "> ", 3, text), ui::OutOfInput);
}

TEST_F(KeyboardTest, EveryKeyWaitShowsTheModelAsItIsThen) {
  tk.WriteAtPos(5, 5, 15, 1, "before the wait");
  keys.Type("x");
  tk.WaitForKey();
  ASSERT_EQ(keys.shown.size(), 1u);
  EXPECT_TRUE(SameScreen(keys.shown.back(), tk.TheScreen()));
  EXPECT_TRUE(TextAt(keys.shown.back(), 5, 5, "before the wait", 15, 1));
}

ui::MenuDefinition LetterMenu(const ui::Toolkit& tk, int count) {
  ui::MenuDefinition menu;
  ui::InitMenuDefinition(tk, menu);
  menu.Title = "Letters";
  for (int i = 0; i < count; ++i) menu.Items[static_cast<std::size_t>(i)] = "Item " + std::to_string(i + 1);
  menu.ItemCount = static_cast<std::int16_t>(count);
  return menu;
}

// A key without a character is read whole: on DOS it gives 0 and then its scan code, which the next read
// took as a key of its own (PgDn, 81, as the letter Q; End, 79, as O). Here nothing of it reaches the next
// reader.
TEST_F(KeyboardTest, AKeyWithoutACharacterReachesNoLaterRead) {
  Press(keys, "{PgDn}{Enter}");
  EXPECT_EQ(EventText(tk.WaitForKey()), "x81");
  const ui::MenuResult result = ui::ShowMenu(tk, LetterMenu(tk, 20), 1);  // a menu with an item Q
  EXPECT_EQ(result.pick, 1);
  EXPECT_EQ(result.end, ui::MenuEnd::Picked);

  Press(keys, "{End}{Enter}");
  EXPECT_EQ(EventText(tk.WaitForKey()), "x79");
  std::string text = "kept";
  EXPECT_TRUE(ui::ReadField(tk, 5, 10, 8, "> ", 3, text));
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(keys.PendingEvents(), 0u);
}

// Ctrl-Break ends the process: the terminal is handed back first, then "^C" CR LF, exit code 255.
// Standard output goes to standard error here so the death test can read it.
void BreakAt(ui::HeadlessBackend& keys, const std::function<void()>& wait) {
  ::dup2(STDERR_FILENO, STDOUT_FILENO);
  rt::SetShutdownHook([] { std::fputs("[terminal back]", stderr); });
  keys.Type("ab");
  keys.Break();
  keys.Type("cd");
  wait();
  std::fputs("[still running]", stderr);
  std::_Exit(0);
}

struct BreakCase {
  const char* name;
  std::function<void()> wait;
};

TEST_F(KeyboardTest, CtrlBreakEndsTheProgramAtAnyKeyReadOrConsoleWrite) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const BreakCase cases[] = {
      {"WaitForKey",
       [this] {
         for (;;) tk.WaitForKey();
       }},
      {"console write",
       [this] {
         tk.WaitForKey();
         tk.WaitForKey();
         tk.WriteAtCursor("x");
       }},
      {"menu",
       [this] {
         ui::MenuDefinition menu = LetterMenu(tk, 5);
         for (;;) ui::ShowMenu(tk, menu, 1);
       }},
      {"field",
       [this] {
         std::string text;
         ui::ReadField(tk, 5, 10, 40, "> ", 3, text);
       }},
      {"yes/no",
       [this] {
         bool answer = false;
         for (;;) ui::ReadYesNo(tk, 6, 14, "? ", 2, answer);
       }},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(BreakAt(keys, c.wait), ::testing::ExitedWithCode(255), "^\\[terminal back\\]\\^C\r\n$");
  }
}

TEST_F(KeyboardTest, CtrlBreakDiscardsTheWaitingKeys) {
  Press(keys, "a{Break}bc");
  EXPECT_EQ(EventText(tk.WaitForKey()), "c97");
  EXPECT_EXIT(
      {
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        rt::SetShutdownHook([this] {
          // By the time the terminal is handed back the keys typed after the break are gone.
          std::fprintf(stderr, "[%zu left]", keys.PendingEvents());
        });
        tk.WaitForKey();
      },
      ::testing::ExitedWithCode(255), "\\[0 left\\]");
}

}  // namespace
