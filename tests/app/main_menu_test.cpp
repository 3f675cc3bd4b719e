#include "app/main_menu.h"

#include <gtest/gtest.h>

#include "app/prompt_text.h"
#include "app/screens.h"
#include "support/screen_checks.h"
#include "ui/menu.h"
#include "ui/windows.h"

namespace {

using checks::AreaIs;
using checks::TextAt;

class MainMenuTest : public checks::ToolkitTest {};

TEST_F(MainMenuTest, MenuWindowStandsWhereTheScreenTableSaysWithTheFirstItemHighlighted) {
  keys.Type("5");
  SaveScreen(1);
  DrawScreenFrame();
  // Show the menu but look at what was presented while it waited for the key.
  MenuDefinition menu;
  InitMenuDefinition(menu);
  menu.Title = "Tavrin! v1.5\xE1 Main Menu";
  const char* items[] = {"Create / Colorize new prompt", "Save Tavrin! file to disk", "Merge prompt with Autoexec.bat",
                         "Help with Tavrin!", "Quit - Return to DOS"};
  for (int i = 0; i < 5; ++i) menu.Items[i] = items[i];
  menu.ItemCount = 5;
  std::int16_t pick = 1, exitResult = -1;
  ShowMenu(menu, 1, pick, exitResult);
  EXPECT_EQ(pick, 5);
  EXPECT_EQ(exitResult, 0);
  ui::TheScreen() = keys.lastPresented;
  EXPECT_TRUE(AreaIs(18, 8, 62, 8, 0xDF, 12, 1));
  EXPECT_TRUE(TextAt(29, 9, "Tavrin! v1.5\xE1 Main Menu", 15, 1));
  EXPECT_TRUE(AreaIs(18, 10, 62, 10, 0xC4, 12, 1));
  EXPECT_TRUE(TextAt(24, 12, "\x10", 12, 1));
  EXPECT_TRUE(TextAt(25, 12, "1 Create / Colorize new prompt  ", 15, 4));
  EXPECT_TRUE(TextAt(25, 16, "5 Quit - Return to DOS          ", 7, 1));
  EXPECT_TRUE(AreaIs(17, 9, 17, 19, 0xDB, 8, 0));
  EXPECT_TRUE(AreaIs(18, 19, 60, 19, 0xDB, 8, 0));
  EXPECT_TRUE(AreaIs(61, 19, 62, 19, 0xB1, 15, 1));
  EXPECT_TRUE(AreaIs(63, 8, 63, 18, 0xB1, 15, 1));
  EXPECT_TRUE(AreaIs(18, 17, 62, 18, ' ', 7, 1));
}

}  // namespace
