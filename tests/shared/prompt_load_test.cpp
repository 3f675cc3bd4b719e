// A prompt loaded back from a batch file, and the units the composer takes it back by.
#include "shared/prompt_load.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "runtime/file_faults.h"
#include "runtime/host_io.h"
#include "shared/prompt_text.h"
#include "shared/prompt_units.h"

namespace {

namespace fs = std::filesystem;
using files::WriteBytes;
using Outcome = LoadedPrompt::Outcome;

// Pairs are taken from the left, so three dollar signs give "$$" and then a lone "$". A colour
// sequence runs from "$e[" or "$E[" through its closing letter. When that letter is absent, as in
// "$e[1;3", the rest of the text is one unit, while "$ex", without the bracket, is only the pair
// "$e" followed by "x".
TEST(SplitPromptUnits, EachUnitWhole) {
  using Units = std::vector<std::string_view>;
  const struct {
    std::string text;
    Units units;
  } cases[] = {
      {"", {}},
      {"$P $G", {"$P", " ", "$G"}},
      {"%%a%", {"%%", "a", "%"}},
      {"$e[1;33mX$E[0;37m", {"$e[1;33m", "X", "$E[0;37m"}},
      {"$e[1;3", {"$e[1;3"}},
      {"$e", {"$e"}},
      {"$ex", {"$e", "x"}},
      {"$$$", {"$$", "$"}},
      {"a$", {"a", "$"}},
      {"\x07$_", {"\x07", "$_"}},
      {"$D$H$H ", {"$D", "$H", "$H", " "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The expected views point at literals, not into c.text; this works because string_view
    // equality compares characters, not addresses.
    EXPECT_EQ(SplitPromptUnits(c.text), c.units);
  }
}

// The whole units within a limit are always the first units of the split, as many as fit.
TEST(SplitPromptUnits, WholeUnitsAreTheFirstUnitsThatFit) {
  // Each text is copied into a named std::string, so the views in units have storage that lives
  // through the whole loop body.
  for (const std::string text : {"$e[1;33mAB%%$_$e[0;37m", "x$Gy$e[1;3", "%%%%%"}) {
    const std::vector<std::string_view> units = SplitPromptUnits(text);
    // Starting at 0 and ending one past the length covers the limit where nothing fits and the one
    // with room to spare. In the first text the limits 0 to 7 must give "", because the opening
    // colour sequence alone takes 8.
    for (std::size_t limit = 0; limit <= text.size() + 1; ++limit) {
      SCOPED_TRACE(text + " within " + std::to_string(limit));
      std::string expected;
      for (std::string_view unit : units) {
        // The first unit that does not fit ends the result, even if a shorter one after it would
        // fit. With "x$Gy" and a limit of 2, "x" is kept and "$G" would make 3, so the answer is
        // "x" and not "xy".
        if (expected.size() + unit.size() > limit) break;
        expected += unit;
      }
      EXPECT_EQ(WholeUnits(text, limit), expected);
    }
  }
}

// Two results must stay apart: an empty string means the line sets the prompt to nothing, and
// nullopt means the line does not set it at all, so an earlier PROMPT line still counts. "PROMPT"
// alone is the first kind, and the help request "PROMPT /?" is the second.
TEST(PromptSetBy, TheLinesThatSetThePrompt) {
  // Separators after PROMPT are skipped, but after "SET PROMPT=" every blank belongs to the value.
  // A leading "$ " is dropped once, with exactly one blank: "PROMPT $  hi " gives " hi ", and
  // "PROMPT $ $ x" gives "$ x". "$$ x" keeps both signs, since they form a pair. The guard also
  // turns "/?" back into plain text.
  const struct {
    std::string line;
    std::optional<std::string> prompt;
  } cases[] = {
      {"PROMPT $P$G", "$P$G"},
      {"prompt $p$g", "$p$g"},
      {"Prompt $D ", "$D "},
      {"PROMPT=$P", "$P"},
      {"PROMPT,;= \t$P", "$P"},
      {"PROMPT\t$P", "$P"},
      {"PROMPT \x07$P", "$P"},
      {"PROMPT/x", "/x"},
      {"@PROMPT x", "x"},
      {"  @  PROMPT x", "x"},
      {"\t@@PROMPT x", "x"},
      {"SET PROMPT=$P$G", "$P$G"},
      {"set prompt=$p$g", "$p$g"},
      {"SET  PROMPT=x", "x"},
      {"SET,PROMPT=x", "x"},
      {"@SET PROMPT=x", "x"},
      {"SET PROMPT= x", " x"},
      {"SET PROMPT=x  ", "x  "},
      {"PROMPT $  hi ", " hi "},
      {"PROMPT $ /?", "/?"},
      {"PROMPT $ $ x", "$ x"},
      {"PROMPT $$ x", "$$ x"},
      {"PROMPT 100%% $$", "100%% $$"},
      {"PROMPT a$Gb$Lc$Bd", "a$Gb$Lc$Bd"},
      {"PROMPT", ""},
      {"PROMPT   ", ""},
      {"PROMPT $ ", ""},
      {"SET PROMPT=", ""},
      {"PROMPT /?", std::nullopt},
      {"PROMPT/?", std::nullopt},
      {"PROMPT$P$G", std::nullopt},
      {"PROMPTS $P", std::nullopt},
      {"PROMPT.x", std::nullopt},
      {"SET PROMPT =x", std::nullopt},
      {"SETPROMPT=x", std::nullopt},
      {"SET PROMPTX=x", std::nullopt},
      {"REM PROMPT x", std::nullopt},
      {"ECHO PROMPT x", std::nullopt},
      {"::PROMPT x", std::nullopt},
      {"IF EXIST X PROMPT x", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(PromptSetBy(c.line), c.prompt);
  }
}

TEST(PromptSetBy, ALongTextKeepsItsWholeUnitsWithin160) {
  // These 150 characters leave ten places, so the tails below decide what fits. "$e[1;33m$P" is 8
  // + 2 and just fits. After "abc" the same sequence would end at 161 and is dropped whole. Of the
  // four %% pairs after "abc", three end at 159 and the fourth would reach 161.
  const std::string x150(150, 'x');
  const struct {
    std::string text;
    std::string prompt;
  } cases[] = {
      {std::string(200, 'a'), std::string(160, 'a')},         // plain characters
      {x150 + "$e[1;33m$P", x150 + "$e[1;33m$P"},             // exactly 160
      {x150 + "x$e[1;33m$P", x150 + "x$e[1;33m"},             // a code past the 160th
      {x150 + "abc$e[1;33m", x150 + "abc"},                   // a colour sequence across it
      {x150 + "ab%%%%%%%%", x150 + "ab%%%%%%%%"},             // %% pairs up to it
      {x150 + "abc%%%%%%%%", x150 + "abc%%%%%%"},             // and one across it
      {std::string(159, 'y') + "$G", std::string(159, 'y')},  // a code pair across it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PromptSetBy("PROMPT " + c.text), c.prompt);
    // The limit counts the prompt, not the line: the guard's two characters are taken off first,
    // so both forms must give the same result.
    EXPECT_EQ(PromptSetBy("PROMPT $ " + c.text), c.prompt);
  }
}

// What the composer appends for each of its picks but the message (its menu's table), and the chooser's
// colours.
const std::vector<std::string> kPieces = {
    "$D ",      "$D$H$H$H$H$H$H$H$H$H$H ",
    "$T ",      "$T$H$H$H$H$H$H ",
    "$P ",      "$N ",
    "\x07",     "$V ",
    "$_",       "$G",
    "$l",       "$e[0;34m",
    "$e[0;32m", "$e[0;36m",
    "$e[0;31m", "$e[0;35m",
    "$e[0;33m", "$e[1;30m",
    "$e[1;34m", "$e[1;32m",
    "$e[1;36m", "$e[1;31m",
    "$e[1;35m", "$e[1;33m",
    "$e[1;37m", "$e[0;37m",
};

// A personal message as the composer stores it: >, <, | as their codes, % and $ doubled, then a blank and
// maybe a line break.
std::string MessagePiece(std::mt19937& random) {
  std::string piece;
  // With every character doubled, a message can reach 100 characters before its blank and line
  // break, so a single piece can use up most of the room in a prompt.
  const int length = std::uniform_int_distribution<int>(0, 50)(random);
  for (int i = 0; i < length; ++i) {
    const char c = static_cast<char>(std::uniform_int_distribution<int>(32, 126)(random));
    // An escaped character becomes a two-character unit, so a later cut by WholeUnits keeps or
    // drops it whole. Half of a doubled "$" would pair up with whatever is appended next.
    switch (c) {
      case '>':
        piece += "$G";
        break;
      case '<':
        piece += "$L";
        break;
      case '|':
        piece += "$B";
        break;
      case '%':
        piece += "%%";
        break;
      case '$':
        piece += "$$";
        break;
      default:
        piece += c;
    }
  }
  // The blank is added even when the length drawn is 0, so a message piece is never empty.
  piece += ' ';
  if (random() % 2 == 0) piece += "$_";
  return piece;
}

// A prompt as a composer run can leave it: picks appended whole units at a time within 152 characters, the
// closing reset within 160.
std::string ComposedPrompt(std::mt19937& random) {
  std::string prompt;
  const int picks = std::uniform_int_distribution<int>(1, 30)(random);
  for (int i = 0; i < picks; ++i) {
    // The distribution includes its upper bound, so kPieces.size() is a possible draw. It is no
    // index into the table but the choice of a message, and must be tested before kPieces is
    // indexed.
    const std::size_t which = std::uniform_int_distribution<std::size_t>(0, kPieces.size())(random);
    const std::string piece = which == kPieces.size() ? MessagePiece(random) : kPieces[which];
    // The sizes are unsigned, so the comparison keeps the subtraction from wrapping round. A full
    // prompt gives a room of 0, and further picks then add nothing.
    const std::size_t room = kPromptFillMax > prompt.size() ? kPromptFillMax - prompt.size() : 0;
    // A pick that is cut short does not end the run: with 151 characters stored, "$P " adds
    // nothing, but a later one-character bell still fits.
    prompt += WholeUnits(piece, room);
  }
  // The picks stop at 152 and the reset takes 8, so it fits whole even after a full prompt, ending
  // at exactly 160.
  prompt += WholeUnits("$e[0;37m", kPromptTextMax - prompt.size());
  return prompt;
}

// The round trip: the PROMPT line the writers put in a file reads back as the prompt it was made from.
TEST(PromptSetBy, EveryComposedPromptReadsBackFromItsLine) {
  // Most of these begin with something a PROMPT line would lose or misread without the guard:
  // blanks, a separator, a bell or "/?". The last one fills the 160 characters exactly, so a limit
  // that is one too small would cut off its reset.
  const std::string prompts[] = {
      "$P $G$e[0;37m",
      "$D $T $e[0;37m",
      " hi $e[0;37m",
      "/?x $e[0;37m",
      ",x $e[0;37m",
      "=x $e[0;37m",
      "\x07$P $G$e[0;37m",
      "$$5 $_$e[0;37m",
      "100%% $e[0;37m",
      "a$Gb$Lc$B %% $$ $e[0;37m",
      std::string(50, ' ') + " $e[0;37m",
      std::string(152, 'x') + "$e[0;37m",
  };
  for (const std::string& prompt : prompts) EXPECT_EQ(PromptSetBy(PromptLine(prompt)), prompt);

  // The fixed seed makes a failure repeatable, though only with the same standard library: the
  // engine's numbers are standardised, the way the distributions map them is not.
  std::mt19937 random(21);
  for (int i = 0; i < 20000; ++i) {
    const std::string prompt = ComposedPrompt(random);
    // ASSERT ends the test at the first mismatch, so one broken rule does not print thousands of
    // failures.
    ASSERT_EQ(PromptSetBy(PromptLine(prompt)), prompt) << "from the line " << PromptLine(prompt);
  }
}

class LoadPromptTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::ResetIo(); }
  // This runs after a failed ASSERT too, and before dir_ is destroyed, so a fault installed by a
  // test reaches neither the clean-up of the directory nor the next test.
  void TearDown() override { rt::ResetIo(); }
  files::ScopedTempDir dir_;
};

TEST_F(LoadPromptTest, TheLastLineThatSetsThePrompt) {
  // The outcome follows the last line that sets the prompt. If that line sets nothing, the result
  // is Empty and an earlier "$P$G" does not come back; NoPromptLine is for files where no line
  // counts. "ab\x1A" and "cd" are separate literals because a hex escape would take in the letters
  // c and d as digits.
  const struct {
    const char* what;
    std::string bytes;
    Outcome outcome;
    std::string prompt;
  } cases[] = {
      {"a saved batch file",
       "@ECHO OFF\r\nREM Tavrin! v1.5\xE1 Prompt File\r\nCLS\r\nPROMPT $P $G$e[0;37m\r\n", Outcome::Loaded,
       "$P $G$e[0;37m"},
      {"the last of several merged pairs",
       "@ECHO OFF\r\nPATH C:\\DOS\r\nPROMPT $P$G\r\nREM Placed here by Tavrin!\r\nPROMPT $D $e[0;37m\r\n"
       "REM Placed here by Tavrin!\r\nPROMPT $T $e[0;37m\r\nSET TEMP=C:\\TEMP\r\n",
       Outcome::Loaded, "$T $e[0;37m"},
      {"SET PROMPT= after PROMPT", "PROMPT a\r\nSET PROMPT=b\r\n", Outcome::Loaded, "b"},
      {"and the other way round", "SET PROMPT=b\r\n@prompt c\r\n", Outcome::Loaded, "c"},
      {"nothing after a Ctrl-Z", "PROMPT a\r\n\x1APROMPT b\r\n", Outcome::Loaded, "a"},
      {"a Ctrl-Z ends its line too",
       "PROMPT ab\x1A"
       "cd\r\n",
       Outcome::Loaded, "ab"},
      {"lines ended by LF alone", "@ECHO OFF\nPROMPT x$G\nCLS\n", Outcome::Loaded, "x$G"},
      {"lines ended by CR alone", "@ECHO OFF\rPROMPT x$G\rCLS\r", Outcome::Loaded, "x$G"},
      {"a last line without its line end", "PROMPT a\r\nPROMPT b", Outcome::Loaded, "b"},
      {"a help request sets nothing", "PROMPT x\r\nPROMPT /?\r\n", Outcome::Loaded, "x"},
      {"the longest line of the program's", "PROMPT $  " + std::string(151, 'w') + "$e[0;37m\r\n",
       Outcome::Loaded, " " + std::string(151, 'w') + "$e[0;37m"},
      {"a line past the prompt's 160 characters", "   PROMPT " + std::string(200, 'v') + "\r\n",
       Outcome::Loaded, std::string(160, 'v')},
      {"no PROMPT line", "@ECHO OFF\r\nCLS\r\nREM PROMPT x\r\n", Outcome::NoPromptLine, ""},
      {"an empty file", "", Outcome::NoPromptLine, ""},
      {"only a help request", "PROMPT /?\r\n", Outcome::NoPromptLine, ""},
      {"a PROMPT line only after the Ctrl-Z", "@ECHO OFF\r\n\x1APROMPT x\r\n", Outcome::NoPromptLine, ""},
      {"the last line gives DOS its own prompt", "PROMPT $P$G\r\nPROMPT\r\n", Outcome::Empty, ""},
      {"or clears the variable", "PROMPT $P$G\r\nSET PROMPT=\r\n", Outcome::Empty, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one name, so the write has to replace the old contents; appended bytes would
    // let an earlier case's PROMPT line answer for a later one.
    WriteBytes("TEST.BAT", c.bytes);
    const LoadedPrompt loaded = LoadPrompt("TEST.BAT");
    EXPECT_EQ(loaded.outcome, c.outcome);
    EXPECT_EQ(loaded.prompt, c.prompt);
    // The reason stays empty for NoPromptLine and Empty as well, since the file itself was read
    // without trouble.
    EXPECT_EQ(loaded.reason, "");
  }
}

// The file the composer saves and the pair the merge appends, read back: the prompt they were made from.
TEST_F(LoadPromptTest, TheWritersFilesReadBackAsTheirPrompt) {
  std::mt19937 random(1991);
  for (int i = 0; i < 300; ++i) {
    const std::string prompt = ComposedPrompt(random);
    SCOPED_TRACE(PromptLine(prompt));
    WriteBytes("SAVED.BAT",
               "@ECHO OFF\r\nREM Tavrin! v1.5\xE1 Prompt File\r\nCLS\r\n" + PromptLine(prompt) + "\r\n");
    LoadedPrompt loaded = LoadPrompt("SAVED.BAT");
    ASSERT_EQ(loaded.outcome, Outcome::Loaded);
    ASSERT_EQ(loaded.prompt, prompt);
    // The older "$P$G" line must lose to the appended one, and the Ctrl-Z after the last line end
    // must not count as a further line that changes the result.
    WriteBytes("AUTOEXEC.BAT", "@ECHO OFF\r\nPROMPT $P$G\r\nREM Placed here by Tavrin!\r\n" +
                                   PromptLine(prompt) + "\r\n\x1A");
    loaded = LoadPrompt("AUTOEXEC.BAT");
    ASSERT_EQ(loaded.outcome, Outcome::Loaded);
    ASSERT_EQ(loaded.prompt, prompt);
  }
}

TEST_F(LoadPromptTest, TheFileIsFoundCaseBlind) {
  WriteBytes("myprompt.bat", "PROMPT $N$G\r\n");
  const LoadedPrompt loaded = LoadPrompt("MYPROMPT.BAT");
  EXPECT_EQ(loaded.outcome, Outcome::Loaded);
  EXPECT_EQ(loaded.prompt, "$N$G");
}

TEST_F(LoadPromptTest, AFileThatCannotBeReadGivesTheHostsReason) {
  fs::create_directory("FOLDER.BAT");
  // Opening a pipe for reading normally blocks until a writer comes, and none ever does here. A
  // load that simply opened and read the name would hang instead of giving a reason.
  ASSERT_EQ(::mkfifo("PIPE.BAT", 0600), 0);
  const struct {
    const char* path;
    std::string reason;
  } cases[] = {
      {"NONE.BAT", "No such file or directory"},
      {"FOLDER.BAT", "Not a regular file"},
      {"PIPE.BAT", "Not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const LoadedPrompt loaded = LoadPrompt(c.path);
    EXPECT_EQ(loaded.outcome, Outcome::Unreadable);
    EXPECT_EQ(loaded.reason, c.reason);
  }
  // A failed open, read or close: the reason, and no prompt; the program goes on.
  WriteBytes("LOCKED.BAT", "PROMPT x\r\n");
  // The close fault comes after the text has been read, yet the prompt must still be empty: a load
  // counts only once the close has succeeded too.
  const struct {
    files::Fault fault;
    const char* reason;
  } faults[] = {
      {{files::Call::Open, 1, EACCES}, "Permission denied"},
      {{files::Call::Read, 1, EIO}, "Input/output error"},
      {{files::Call::Close, 1, EIO}, "Input/output error"},
  };
  for (const auto& f : faults) {
    SCOPED_TRACE(files::CallName(f.fault.call));
    files::InstallCountedIo(f.fault);
    const LoadedPrompt loaded = LoadPrompt("LOCKED.BAT");
    // The real calls are put back before the checks, so each case starts without the previous
    // one's fault.
    rt::ResetIo();
    EXPECT_EQ(loaded.outcome, Outcome::Unreadable);
    EXPECT_EQ(loaded.prompt, "");
    EXPECT_EQ(loaded.reason, f.reason);
  }
}

}  // namespace
