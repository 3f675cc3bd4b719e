// The help file shipped in doc/: its form as a DOS text file, what it covers, and how it pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "help/help_viewer.h"
#include "runtime/file_faults.h"
#include "shared/screens.h"
#include "support/screen_checks.h"
#include "ui/toolkit.h"

namespace {

using checks::AreaIs;
using checks::TextAt;

// Three parent_path() calls climb from tests/help/help_file_test.cpp through tests/help and tests
// to the root above doc/, so moving this file to another depth breaks the path.
const std::filesystem::path kHelpFile =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "doc" / "TAVRIN!.DOC";

std::string HelpBytes() {
  return files::ReadBytes(kHelpFile.string());
}

// The lines of a file whose every line ends with CR LF.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Stepping by end + 2 skips both bytes of the CR LF. Text after the last CR LF is dropped:
  // "a\r\n\r\nb" gives "a" and "", never "b".
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  return lines;
}

TEST(HelpFileForm, IsPlainDosTextThatFitsTheViewerWindow) {
  const std::string bytes = HelpBytes();
  ASSERT_GT(bytes.size(), 0u) << kHelpFile;
  // With a single byte, size() - 2 below would wrap round and substr would throw instead of
  // reporting a failure.
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << "the last line has no line end";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Where plain char is signed, a byte such as 0xE1 would be negative and fail the range check
    // below.
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == '\r') {
      EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "CR without LF at byte " << i;
    } else if (b == '\n') {
      EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "LF without CR at byte " << i;
    } else {
      // This shuts out tabs, 0x7F, 0xFF and also 0x1A, at which the viewer ends the text.
      EXPECT_TRUE((b >= 0x20 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE))
          << "byte 0x" << std::hex << int{b} << " at " << std::dec << i << " is no printable character";
    }
  }
  const std::vector<std::string> lines = SplitLines(bytes);
  // The window shows text in columns 3 to 79, which is 77 characters. A longer line would take a
  // second row and upset the page count in the paging test below.
  for (std::size_t n = 0; n < lines.size(); ++n)
    EXPECT_LE(lines[n].size(), 77u) << "line " << n + 1 << ": " << lines[n];
}

TEST(HelpFileForm, CoversEveryMenuItemAndTheFilesThatAreWritten) {
  const std::string bytes = HelpBytes();
  // Each entry must appear byte for byte, case included, and within one line: a phrase broken by
  // CR LF in the help file is not found.
  const char* const mustHave[] = {
      // the main menu
      "Create / Colorize new prompt", "Save Tavrin! file to disk", "Merge prompt with Autoexec.bat",
      "Help with Tavrin!", "Quit - Return to DOS",
      // the composer
      "Add full date to prompt", "Add only day of week to prompt", "Add full time to prompt",
      "Add only hour & minute to prompt", "Add current drive/directory to prompt",
      "Add only current drive to prompt", "Add beep to prompt", "Add personal message to prompt",
      "Add Dos version to prompt", "Add carriage return to prompt", "Add \">\" to prompt",
      "Add \"<\" to prompt", "Colorize Prompt", "Configuration Complete",
      // the codes, the colours and what they need
      "$D", "$T", "$H", "$P", "$N", "$V", "$_", "$G", "$L", "$B", "%%", "$e[0;37m", "$e[1;30m", "DarkGray",
      "LightMagenta", "DEVICE=C:\\DOS\\ANSI.SYS", "CONFIG.SYS",
      // the files
      "@ECHO OFF", "REM Tavrin! v1.5\xE1 Prompt File", "REM Placed here by Tavrin!", "~/dos/", "mount c",
      "File Exists. Replace It?", "share/doc/tavrin/TAVRIN!.DOC", "TAVRIN!.DOC",
      // what DOS does with the PROMPT line
      "127 bytes", "152", "160", "$$", "PROMPT $ ", "double exclamation mark",
      // the keys
      "Esc", "Home", "End", "PgUp", "Space", "Enter", "Ins", "Del", "Backspace", "Alt+D", "row 24"};
  for (const char* text : mustHave) EXPECT_NE(bytes.find(text), std::string::npos) << text;
}

class ShippedHelpFileTest : public checks::ToolkitTest {};

TEST_F(ShippedHelpFileTest, PagesInsideTheWindowFrame) {
  const std::string bytes = HelpBytes();
  const std::size_t lineCount = SplitLines(bytes).size();
  // Rounds up to whole pages of 20 lines: 20 lines give 39 / 20 = 1, 21 give 40 / 20 = 2. It holds
  // only while each line fills one row.
  const std::size_t pages = (lineCount + 19) / 20;
  files::ScopedTempDir dir;
  files::WriteBytes("TAVRIN!.DOC", bytes);
  DrawScreenFrame(tk);
  // One key for each page, as the key at the last page leaves the viewer.
  for (std::size_t i = 0; i < pages; ++i) keys.Type("x");
  ShowHelpFile(tk, checks::kNoInstalledHelpFile);
  EXPECT_EQ(keys.PendingEvents(), 0u);
  ASSERT_EQ(keys.shown.size(), pages);
  for (std::size_t page = 0; page < pages; ++page) {
    SCOPED_TRACE("page " + std::to_string(page + 1));
    // AreaIs and TextAt without a screen argument look at the toolkit's own screen, so the
    // captured page is put there first.
    tk.TheScreen() = keys.shown[page];
    // No line reaches the right frame column or the row below the text.
    EXPECT_TRUE(AreaIs(80, 3, 80, 23, 0xB3, 15, 1));
    EXPECT_TRUE(AreaIs(1, 3, 1, 23, 0xB3, 15, 1));
    EXPECT_TRUE(AreaIs(2, 3, 2, 23, ' ', 15, 1));
    // Twenty lines from row 3 on end at row 22, so row 23 stays blank even on a full page.
    EXPECT_TRUE(AreaIs(2, 23, 79, 23, ' ', 15, 1));
    EXPECT_TRUE(AreaIs(2, 24, 79, 24, 0xCD, 15, 1));
    EXPECT_TRUE(TextAt(6, 25, "PgUp Back  Home First  End Last  Esc Menu  Any Other Key To Continue", 15, 4));
  }
}

}  // namespace
