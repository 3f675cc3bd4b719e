#include "ui/keyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "runtime/halt.h"
#include "support/key_script.h"
#include "support/screen_checks.h"
#include "ui/field.h"
#include "ui/menu.h"

namespace {

using checks::Press;
using checks::SameScreen;
using checks::TextAt;

class KeyboardTest : public checks::ToolkitTest {};

TEST_F(KeyboardTest, KeysWithoutACharacterGiveZeroAndThenTheirScanCode) {
  Press(keys, "a{Enter}{Esc}{BS}{#0}{#224}{Up}{Down}{PgDn}{F1}{F10}{AltD}{Del}z");
  const int want[] = {'a', 13, 27, 8, 0, 224, 0, 72, 0, 80, 0, 81, 0, 59, 0, 68, 0, 32, 0, 83, 'z'};
  for (int code : want) EXPECT_EQ(tk.WaitForKey(), code);
  EXPECT_EQ(keys.PendingEvents(), 0u);
}

TEST_F(KeyboardTest, APendingScanCodeIsReadWithoutPresentingAgain) {
  Press(keys, "{Home}");
  EXPECT_EQ(tk.WaitForKey(), 0);
  const int shownBefore = keys.presents;
  EXPECT_EQ(tk.WaitForKey(), 71);
  EXPECT_EQ(keys.presents, shownBefore);
  EXPECT_THROW(tk.WaitForKey(), ui::OutOfInput);  // the pending code was used up
}

TEST_F(KeyboardTest, MouseEventsAreNotKeys) {
  keys.Mouse(10, 10, ui::MouseButton::Left);
  keys.Mouse(11, 10, ui::MouseButton::None);
  keys.Type("k");
  EXPECT_EQ(tk.WaitForKey(), 'k');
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

// PgDn is scan code 81, the code of 'Q': left pending by WaitForKey, the next menu reads it as its letter.
TEST_F(KeyboardTest, AScanCodeLeftByWaitForKeyIsTheNextMenusKey) {
  Press(keys, "{PgDn}");
  EXPECT_EQ(tk.WaitForKey(), 0);
  const ui::MenuDefinition menu = LetterMenu(tk, 20);
  std::int16_t pick = 1, exitResult = -1;
  ui::ShowMenu(tk, menu, 1, pick, exitResult);
  EXPECT_EQ(pick, 17);  // Q
  EXPECT_EQ(exitResult, 0);
}

TEST_F(KeyboardTest, AScanCodeLeftByWaitForKeyIsTheNextFieldsCharacter) {
  Press(keys, "{End}{Enter}");  // End is 79, 'O'
  EXPECT_EQ(tk.WaitForKey(), 0);
  std::string text;
  ui::ReadField(tk, 5, 10, 8, "> ", 3, text);
  EXPECT_EQ(text, "O");
}

TEST_F(KeyboardTest, AScanCodeTheMenuCannotUseDoesNothing) {
  Press(keys, "{PgDn}{Enter}");
  EXPECT_EQ(tk.WaitForKey(), 0);
  const ui::MenuDefinition menu = LetterMenu(tk, 14);  // no item Q
  std::int16_t pick = 2, exitResult = -1;
  ui::ShowMenu(tk, menu, 1, pick, exitResult);
  EXPECT_EQ(pick, 2);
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
         std::int16_t pick = 1, exitResult = 0;
         for (;;) ui::ShowMenu(tk, menu, 1, pick, exitResult);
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
  EXPECT_EQ(tk.WaitForKey(), 'a');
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
