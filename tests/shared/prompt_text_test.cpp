// The prompt's appends, its picks, and the PROMPT line that sets it.
#include "shared/prompt_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PromptTextTest : public ::testing::Test {
 protected:
  ComposedPrompt prompt;
};

// A piece that does not fit whole keeps its first whole units: plain characters, "$x" pairs, "%%" and
// colour sequences.
TEST_F(PromptTextTest, AnAppendKeepsOnlyWholeUnitsWithinTheLimit) {
  const struct {
    std::size_t before;  // characters in the prompt already
    std::string piece;
    std::size_t limit;
    std::string appended;
  } cases[] = {
      {0, "$P $G", kPromptFillMax, "$P $G"},
      {150, "$D ", kPromptFillMax, "$D"},
      {151, "$D ", kPromptFillMax, ""},
      {149, "ab$Gc", kPromptFillMax, "ab"},
      {150, "a%%b", kPromptFillMax, "a"},
      {149, "a%%b", kPromptFillMax, "a%%"},
      {150, "$$5", kPromptFillMax, "$$"},
      {145, "$e[1;33m", kPromptFillMax, ""},
      {144, "$e[1;33m", kPromptFillMax, "$e[1;33m"},
      {144, "x$e[0;34mabc", kPromptFillMax, "x"},
      {141, "x$e[0;34mabc", kPromptFillMax, "x$e[0;34mab"},
      {140, "x$E[0;34m", kPromptFillMax, "x$E[0;34m"},
      {151, "\x07\x07", kPromptFillMax, "\x07"},
      {152, "$e[0;37m", kPromptTextMax, "$e[0;37m"},
      {153, "$e[0;37m", kPromptTextMax, ""},
      {160, "x", kPromptTextMax, ""},
      {158, "ab$", kPromptTextMax, "ab"},
      {150, "$e[1;3", kPromptTextMax, "$e[1;3"},  // without its final byte: one unit, the rest of the piece
      {155, "$e[1;3", kPromptTextMax, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + " + " + c.piece);
    prompt.PromptText = std::string(c.before, 'x');
    EXPECT_EQ(AppendToPrompt(prompt, c.piece, c.limit), c.appended.size());
    EXPECT_EQ(prompt.PromptText, std::string(c.before, 'x') + c.appended);
  }
}

TEST_F(PromptTextTest, TakingBackRemovesEachRecordedPickInTurn) {
  std::size_t before = prompt.PromptText.size();
  AppendToPrompt(prompt, "$P ");
  RecordPick(prompt, before);
  before = prompt.PromptText.size();
  AppendToPrompt(prompt, "Hi ");
  AppendToPrompt(prompt, "$_");
  RecordPick(prompt, before);  // the message and its line break: one pick
  before = prompt.PromptText.size();
  RecordPick(prompt, before);  // a pick that stored nothing is no pick
  ASSERT_EQ(prompt.PromptText, "$P Hi $_");
  EXPECT_TRUE(TakeBackPick(prompt));
  EXPECT_EQ(prompt.PromptText, "$P ");
  EXPECT_TRUE(TakeBackPick(prompt));
  EXPECT_EQ(prompt.PromptText, "");
  EXPECT_FALSE(TakeBackPick(prompt));
  AppendToPrompt(prompt, "$G");
  RecordPick(prompt, 0);
  ClearPrompt(prompt);
  EXPECT_FALSE(TakeBackPick(prompt)) << "the start-up forgets the picks";
}

// DOS skips blanks, tabs, commas, semicolons, equals signs and control bytes after the command name and
// reads "/?" as a request for help: such a prompt gets "$ " in front of it.
TEST(PromptLine, APromptDosWouldMisreadGetsTheGuard) {
  const struct {
    std::string prompt;
    std::string line;
  } cases[] = {
      {"$P$G", "PROMPT $P$G"},
      {"   lead", "PROMPT $    lead"},
      {"\tx", "PROMPT $ \tx"},
      {",x", "PROMPT $ ,x"},
      {";x", "PROMPT $ ;x"},
      {"=;,x", "PROMPT $ =;,x"},
      {"\x07$P", "PROMPT $ \x07$P"},
      {"\x1b[0m", "PROMPT $ \x1b[0m"},
      {"/? help", "PROMPT $ /? help"},
      {"/x", "PROMPT /x"},
      {"?/", "PROMPT ?/"},
      {"x ", "PROMPT x "},
      {"$ lead", "PROMPT $ lead"},
  };
  for (const auto& c : cases) EXPECT_EQ(PromptLine(c.prompt), c.line) << c.prompt;
}

}  // namespace
