#include "app/main_menu.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "runtime/file_faults.h"
#include "shared/prompt_text.h"
#include "shared/screens.h"
#include "support/key_script.h"
#include "support/screen_checks.h"
#include "ui/keyboard.h"
#include "ui/toolkit.h"

namespace {

using checks::AreaIs;
using checks::TextAt;

const char* const kItems[] = {"Create / Colorize new prompt", "Save Tavrin! file to disk",
                              "Merge prompt with Autoexec.bat", "Help with Tavrin!", "Quit - Return to DOS"};

// Runs in an empty directory of its own, so a test can tell that nothing was written.
class MainMenuTest : public checks::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("tavrin-menu-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
    ToolkitTest::TearDown();
  }
  ComposedPrompt prompt;
  bool DirectoryIsEmpty() const { return std::filesystem::is_empty(dir_); }

  // The main menu as shown, with item `highlighted` (1-based) under the bar.
  static ::testing::AssertionResult IsMainMenu(const ui::Screen& s, int highlighted) {
    if (auto r = AreaIs(s, 18, 8, 62, 8, 0xDF, 12, 1); !r) return r;
    if (auto r = TextAt(s, 29, 9, "Tavrin! v1.5\xE1 Main Menu", 15, 1); !r) return r;
    if (auto r = AreaIs(s, 18, 10, 62, 10, 0xC4, 12, 1); !r) return r;
    for (int i = 1; i <= 5; ++i) {
      std::string text = std::to_string(i) + " " + kItems[i - 1];
      text.resize(32, ' ');
      const bool on = i == highlighted;
      if (auto r = TextAt(s, 24, 11 + i, on ? "\x10" : " ", 12, 1); !r) return r;
      if (auto r = TextAt(s, 25, 11 + i, text, on ? 15 : 7, on ? 4 : 1); !r) return r;
    }
    if (auto r = AreaIs(s, 17, 9, 17, 19, 0xDB, 8, 0); !r) return r;
    return AreaIs(s, 18, 19, 60, 19, 0xDB, 8, 0);
  }

  static ::testing::AssertionResult IsNoPromptBox(const ui::Screen& s) {
    if (auto r = TextAt(s, 5, 10, "\xD5" + std::string(29, '\xCD') + "\xB8", 15, 4); !r) return r;
    if (auto r = TextAt(s, 5, 15, "\xD4" + std::string(29, '\xCD') + "\xBE", 15, 4); !r) return r;
    if (auto r = AreaIs(s, 5, 11, 5, 14, 0xB3, 15, 4); !r) return r;
    if (auto r = AreaIs(s, 35, 11, 35, 14, 0xB3, 15, 4); !r) return r;
    if (auto r = TextAt(s, 6, 12, "     No Prompt Defined!      ", 15, 4); !r) return r;
    if (auto r = TextAt(s, 6, 14, "         ", 15, 4); !r) return r;
    if (auto r = TextAt(s, 15, 14, "Hit Any Key", 0, 4); !r) return r;
    return TextAt(s, 26, 14, "         ", 15, 4);
  }

  std::filesystem::path dir_, old_;
};

TEST_F(MainMenuTest, StartShowsTitleThenFrameAndMenuAndQuitPutsTheUsersScreenBack) {
  // Something of the user's on the screen, and a cursor, before the start.
  tk.WriteAtPos(1, 1, 7, 0, "C:\\>");
  tk.TheScreen().cursor = ui::Cursor{5, 1, ui::CursorShape::Underline, true};
  const ui::Screen before = tk.TheScreen();
  prompt.PromptText = "left over";

  keys.Extended(ui::scan::kF1);  // a key without a character ends the title, and only the title
  keys.Type("5");
  EXPECT_EQ(RunTavrin(tk, prompt, checks::kNoInstalledHelpFile), 0);

  EXPECT_EQ(tk.TheScreen(), before);
  EXPECT_TRUE(prompt.PromptText.empty());
  EXPECT_EQ(tk.OpenWindowCount(), 0);
  ASSERT_EQ(keys.shown.size(), 2u);
  EXPECT_TRUE(TextAt(keys.shown[0], 28, 8, "Tavrin! v1.5\xE1 by Quennick", 15, 1));
  ASSERT_TRUE(IsMainMenu(keys.shown[1], 1));
  // Outside the menu window the frame stands.
  EXPECT_TRUE(TextAt(keys.shown[1], 28, 1, "Tavrin! v1.5\xE1 by Quennick", 11, 1));
  EXPECT_TRUE(AreaIs(keys.shown[1], 1, 2, 80, 7, 0xB1, 15, 1));
  EXPECT_TRUE(AreaIs(keys.shown[1], 1, 20, 80, 25, 0xB1, 15, 1));
}

TEST_F(MainMenuTest, WritersWithoutAPromptShowTheNoPromptBoxTouchNoFileAndKeepTheHighlight) {
  keys.Type(" ");
  keys.Type("2x");          // Save: the box, any key
  keys.Type("3x");          // Merge: the box, any key
  keys.Key(ui::key::kEsc);  // Esc acts on the highlighted item: Merge again
  keys.Type("x");
  keys.Extended(ui::scan::kEnd);  // the highlight to Quit
  keys.Key(ui::key::kEsc);        // and Esc quits
  EXPECT_EQ(RunTavrin(tk, prompt, checks::kNoInstalledHelpFile), 0);

  ASSERT_EQ(keys.shown.size(), 9u);
  EXPECT_TRUE(IsNoPromptBox(keys.shown[2]));
  EXPECT_TRUE(IsMainMenu(keys.shown[3], 2));
  EXPECT_TRUE(IsNoPromptBox(keys.shown[4]));
  EXPECT_TRUE(IsMainMenu(keys.shown[5], 3));
  EXPECT_TRUE(IsNoPromptBox(keys.shown[6]));
  EXPECT_TRUE(IsMainMenu(keys.shown[7], 3));
  EXPECT_TRUE(IsMainMenu(keys.shown[8], 5));
  // The box sits over the frame: everything else is the frame, and it is gone again afterwards.
  EXPECT_TRUE(AreaIs(keys.shown[2], 1, 2, 4, 25, 0xB1, 15, 1));
  EXPECT_TRUE(AreaIs(keys.shown[2], 5, 16, 16, 25, 0xB1, 15, 1));
  EXPECT_TRUE(DirectoryIsEmpty());
}

// After a save, row 25 says where the file went while the main menu is shown; the next pick puts the
// frame's shading back before its routine draws anything.
TEST_F(MainMenuTest, TheStatusLineStandsUntilTheNextPick) {
  checks::Press(keys, " 1EN2X\r3{Esc}5");
  EXPECT_EQ(RunTavrin(tk, prompt, checks::kNoInstalledHelpFile), 0);
  EXPECT_EQ(keys.PendingEvents(), 0u);
  // title, main menu, composer (2 keys), main menu, name field (2 keys), main menu, location field, main menu
  ASSERT_EQ(keys.shown.size(), 10u);
  std::string saved = " Saved " + dir_.string() + "/X.BAT";
  saved.resize(80, ' ');
  EXPECT_TRUE(IsMainMenu(keys.shown[7], 2));
  EXPECT_TRUE(TextAt(keys.shown[7], 1, 25, saved, 11, 1));
  EXPECT_TRUE(TextAt(keys.shown[8], 6, 10, "Location of AUTOEXEC.BAT \xFE> ", 15, 0));
  EXPECT_TRUE(AreaIs(keys.shown[8], 1, 25, 80, 25, 0xB1, 15, 1));
  EXPECT_TRUE(AreaIs(keys.shown[9], 1, 25, 80, 25, 0xB1, 15, 1));
}

// Letters of code page 437 in the personal message, typed or pasted, reach both files as their bytes, as DOS
// shows them.
TEST_F(MainMenuTest, LettersOfCodePage437InTheMessageAreWrittenAsTheirBytes) {
  const std::string message =
      "Gr\x81\xE1"
      "e";  // G r u-umlaut sharp-s e
  for (const bool pasted : {false, true}) {
    SCOPED_TRACE(pasted ? "pasted" : "typed");
    FreshToolkit();
    ClearPrompt(prompt);
    std::filesystem::remove("X.BAT");
    files::WriteBytes("AUTOEXEC.BAT", "@ECHO OFF\r\n");
    checks::Press(keys, " 1H");
    if (pasted)
      keys.Paste(message);
    else
      keys.Type(message);
    checks::Press(keys, "\rnN2X\r3\r5");  // no line break, complete, save X, merge here, quit
    EXPECT_EQ(RunTavrin(tk, prompt, checks::kNoInstalledHelpFile), 0);
    EXPECT_EQ(keys.PendingEvents(), 0u);
    const std::string line = "PROMPT " + message + " $e[0;37m\r\n";
    EXPECT_EQ(files::ReadBytes("X.BAT"), "@ECHO OFF\r\nREM Tavrin! v1.5\xE1 Prompt File\r\nCLS\r\n" + line);
    EXPECT_EQ(files::ReadBytes("AUTOEXEC.BAT"), "@ECHO OFF\r\nREM Placed here by Tavrin!\r\n" + line);
  }
}

// The batch file's name keeps to ASCII: a typed letter beyond it is refused with the beep, a pasted one
// dropped. The location takes the letters of code page 437, typed or pasted, and names the directory as
// the host spells it: "d\x94s\\" is the directory "d\u00f6s" in UTF-8.
TEST_F(MainMenuTest, TheFileNameRefusesLettersBeyondAsciiAndTheLocationNamesTheHostsDirectory) {
  std::filesystem::create_directory("d\xC3\xB6s");
  files::WriteBytes("d\xC3\xB6s/AUTOEXEC.BAT", "@ECHO OFF\r\n");
  checks::Press(keys, " 1EN2X{#129}");
  keys.Paste("\x81Y");
  checks::Press(keys, "\r3d{#148}");
  keys.Paste("s\\");
  checks::Press(keys, "\r5");
  EXPECT_EQ(RunTavrin(tk, prompt, checks::kNoInstalledHelpFile), 0);
  EXPECT_EQ(keys.PendingEvents(), 0u);
  EXPECT_EQ(keys.beeps, 1);
  EXPECT_TRUE(std::filesystem::exists("XY.BAT"));
  EXPECT_EQ(files::ReadBytes("d\xC3\xB6s/AUTOEXEC.BAT"),
            "@ECHO OFF\r\nREM Placed here by Tavrin!\r\nPROMPT $P $e[0;37m\r\n");
}

}  // namespace
