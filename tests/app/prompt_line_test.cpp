// What DOS runs is what was composed: for each composed prompt, the PROMPT line that the batch file and the
// AUTOEXEC.BAT merge write, and the preview of that line on row 24 of the main menu.
#include <gtest/gtest.h>

#include <string>

#include "app/main_menu.h"
#include "runtime/file_faults.h"
#include "shared/prompt_text.h"
#include "support/key_script.h"
#include "support/screen_checks.h"
#include "ui/toolkit.h"

namespace {

const std::string kReset = "$e[0;37m";

rt::LocalTime Noon() {
  return rt::LocalTime{2026, 12, 20, 0, 12, 0, 0, 0};
}

// The line of the file that starts with "PROMPT", without its line end.
std::string PromptLineOf(const std::string& file) {
  const std::size_t at = file.find("PROMPT ");
  if (at == std::string::npos) return "(no PROMPT line)";
  return file.substr(at, file.find("\r\n", at) - at);
}

class ComposedPromptLine : public checks::ToolkitTest {
 protected:
  void TearDown() override {
    rt::ResetClock();
    ToolkitTest::TearDown();
  }
  ComposedPrompt prompt;
};

TEST_F(ComposedPromptLine, TheLineWrittenAndItsPreview) {
  const std::string a50(50, 'a'), b20(20, 'b');
  const struct {
    const char* what;
    std::string composerKeys;  // the keys of one composer run, ending with its "Configuration Complete"
    std::string line;          // the PROMPT line of both files
    std::string preview;       // the characters shown on row 24, the blank tail left off
  } cases[] = {
      {"an ordinary prompt's line is PROMPT and the prompt", "EkN", "PROMPT $P $G" + kReset, "C:\\ >"},
      {"leading blanks are kept by the guard", "H   lead\rNN", "PROMPT $    lead " + kReset, "   lead"},
      {"so are a comma, a semicolon and an equals sign", "H=;,x\rNN", "PROMPT $ =;,x " + kReset, "=;,x"},
      {"and the beep as the first pick", "GEkN", "PROMPT $ \x07$P $G" + kReset, "C:\\ >"},
      {"a prompt that starts with /? is no request for help", "H/? help\rNN", "PROMPT $ /? help " + kReset,
       "/? help"},
      {"a dollar in the message shows as typed", "HCost $5, US$ $q\rNN",
       "PROMPT Cost $$5, US$$ $$q " + kReset, "Cost $5, US$ $q"},
      {"redirection and percent as typed", "Ha>b<c|d%e\rNN", "PROMPT a$Gb$Lc$Bd%%e " + kReset, "a>b<c|d%e"},
      // Filled to 152 with whole codes, then the reset: the line is 167 bytes, of which MS-DOS reads 127.
      {"a colour that does not fit whole is left out and the reset fits",
       "H" + a50 + "\rNH" + a50 + "\rNMaMaMaMaMaMaMaN",
       "PROMPT " + a50 + " " + a50 + " $e[0;34m$e[0;34m$e[0;34m$e[0;34m$e[0;34m$e[0;34m" + kReset,
       std::string(79, 'a').replace(50, 1, " ") + "\xAF"},
      {"MS-DOS stops reading after 127 bytes: the mark", "H" + std::string(50, '%') + "\rNH" + b20 + "\rNN",
       "PROMPT " + std::string(100, '%') + " " + b20 + " " + kReset,
       std::string(50, '%') + " " + std::string(19, 'b') + "\x13"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    files::ScopedTempDir dir;
    files::WriteBytes("AUTOEXEC.BAT", "");
    rt::Clock().now = Noon;
    FreshToolkit();
    // Title, the composer run, a save as T.BAT, a merge in this directory, quit.
    checks::Press(keys, " 1" + c.composerKeys + "2T\r3\r5");
    EXPECT_EQ(RunTavrin(tk, prompt, checks::kNoInstalledHelpFile), 0);
    EXPECT_EQ(keys.PendingEvents(), 0u);
    EXPECT_EQ(PromptLineOf(files::ReadBytes("T.BAT")), c.line);
    EXPECT_EQ(PromptLineOf(files::ReadBytes("AUTOEXEC.BAT")), c.line);
    ASSERT_FALSE(keys.shown.empty());
    std::string row = checks::RowText(keys.shown.back(), 24, 1, 80);
    row.erase(row.find_last_not_of(' ') + 1);
    EXPECT_EQ(row, c.preview);
  }
}

}  // namespace
