// Two copies of the program (forked headless runs of the whole routine) writing one file at the same moment,
// while a third process reads it again and again: the lock orders them, so no pair of lines is lost or cut
// and the old text stays as it was; a reader never sees anything but a finished file (in place: as DOS reads
// it).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "output/autoexec_merge.h"
#include "output/batch_file.h"
#include "runtime/file_faults.h"
#include "shared/prompt_text.h"
#include "support/headless_backend.h"
#include "support/screen_checks.h"
#include "ui/toolkit.h"

namespace {

constexpr int kRounds = 12;
const std::string kText = "@ECHO OFF\r\nPATH C:\\DOS\r\n";
const std::string kTail = "\x1A" + std::string(200, 't');
const std::string kPair = "REM Placed here by Tavrin!\r\nPROMPT ";

// The prompt of a copy's round: which copy, which round.
std::string PromptOf(int copy, int round) {
  return "$P" + std::to_string(copy) + "-" + std::to_string(round) + "$G";
}

// A writer, as the main menu calls it.
using Routine = void (*)(ui::Toolkit& tk, const ComposedPrompt& prompt);

// Starts a copy that waits for the pipe to close, then runs the routine kRounds times with the keys (what a
// round leaves of them unread is dropped); each round must end with row 25 starting with one of the texts
// said.
pid_t StartCopy(int copy, const int go[2], Routine routine, const char* typed,
                const std::vector<std::string>& said) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::close(go[1]);
  char byte;
  while (::read(go[0], &byte, 1) > 0) {
  }
  ui::HeadlessBackend keys;
  ui::Toolkit tk(keys);
  ComposedPrompt prompt;
  for (int round = 0; round < kRounds; ++round) {
    prompt.PromptText = PromptOf(copy, round);
    keys.Type(typed);
    try {
      routine(tk, prompt);
    } catch (const ui::OutOfInput&) {
      // a box waits for a key
    }
    keys.DiscardInput();
    const std::string row = checks::RowText(tk.TheScreen(), 25, 2, 79);
    bool expected = false;
    for (const std::string& text : said) expected = expected || row.starts_with(text);
    if (!expected) {
      std::fprintf(stderr, "copy %d, round %d: %s\n", copy, round, row.c_str());
      ::_exit(10 + round);
    }
  }
  ::_exit(0);
}

// The pairs of a merged text, in order, or nothing when the text is not the old one with whole pairs after
// it.
std::optional<std::vector<std::string>> PairsIn(const std::string& text) {
  if (!text.starts_with(kText)) return std::nullopt;
  std::vector<std::string> prompts;
  for (std::size_t at = kText.size(); at < text.size();) {
    if (text.compare(at, kPair.size(), kPair) != 0) return std::nullopt;
    const std::size_t end = text.find("\r\n", at + kPair.size());
    if (end == std::string::npos) return std::nullopt;
    prompts.push_back(text.substr(at + kPair.size(), end - at - kPair.size()));
    at = end + 2;
  }
  return prompts;
}

// Two copies start at once and the routine's file is read until both are done; each reading is checked.
template <typename Check>
void RunTwoCopies(Routine routine, const char* typed, const std::vector<std::string>& said, Check check) {
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  const pid_t copies[] = {StartCopy(0, go, routine, typed, said), StartCopy(1, go, routine, typed, said)};
  ::close(go[0]);
  ::close(go[1]);  // both start
  int readings = 0;
  int left = 2;
  while (left > 0) {
    check(false);
    ++readings;
    for (const pid_t pid : copies) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        --left;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "a copy failed in round " << (WIFEXITED(status) ? WEXITSTATUS(status) - 10 : -1);
      }
    }
  }
  check(true);
  EXPECT_GT(readings, 1);
}

class TwoWritersTest : public ::testing::Test {
 protected:
  files::ScopedTempDir dir;
};

TEST_F(TwoWritersTest, TwoCopiesAppendingTwelveTimesEachLeaveAllTwentyFourPairsAndTheOldText) {
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place (a second hard link)" : "by a copy");
    files::ScopedTempDir inner;
    // An earlier pair is there from the start, so that every merge finds one: N appends (in place the
    // question is not asked).
    files::WriteBytes("AUTOEXEC.BAT", kText + kPair + "$N$G\r\n" + kTail);
    if (inPlace) std::filesystem::create_hard_link("AUTOEXEC.BAT", "BOOT.BAT");
    RunTwoCopies(MergeIntoAutoexec, "\rN", {"Merged into"}, [&](bool last) {
      const std::string bytes = files::ReadBytes("AUTOEXEC.BAT");
      const std::size_t mark = bytes.find('\x1A');
      ASSERT_NE(mark, std::string::npos) << ::testing::PrintToString(bytes);
      const std::optional<std::vector<std::string>> pairs = PairsIn(bytes.substr(0, mark));
      ASSERT_TRUE(pairs.has_value()) << "DOS would read: " << ::testing::PrintToString(bytes.substr(0, mark));
      if (!inPlace || last) {
        ASSERT_EQ(bytes.substr(mark), kTail);
      }
      if (!last) return;
      // The first, then all 24, each once, each copy's in the order it wrote them.
      ASSERT_EQ(pairs->size(), 2u * kRounds + 1);
      EXPECT_EQ(pairs->front(), "$N$G");
      EXPECT_EQ(std::set<std::string>(pairs->begin(), pairs->end()).size(), 2u * kRounds + 1);
      int next[2] = {0, 0};
      for (const std::string& prompt : std::vector<std::string>(pairs->begin() + 1, pairs->end())) {
        const int copy = prompt[2] - '0';
        ASSERT_TRUE(copy == 0 || copy == 1) << prompt;
        EXPECT_EQ(prompt, PromptOf(copy, next[copy]));
        ++next[copy];
      }
      EXPECT_TRUE(files::LeftOverNewFiles().empty());
    });
  }
}

// Two copies each replacing the earlier prompt twelve times: the file always holds the old text and one
// pair, or none before the first; a copy whose earlier pair the other replaced between its question and its
// write writes nothing and says why.
TEST_F(TwoWritersTest, TwoCopiesReplacingTheEarlierPromptLeaveOnePairAtEveryMoment) {
  files::WriteBytes("AUTOEXEC.BAT", kText + kTail);
  RunTwoCopies(MergeIntoAutoexec, "\rY", {"Merged into", "The earlier prompt changed meanwhile"},
               [&](bool last) {
                 const std::string bytes = files::ReadBytes("AUTOEXEC.BAT");
                 const std::size_t mark = bytes.find('\x1A');
                 ASSERT_NE(mark, std::string::npos) << ::testing::PrintToString(bytes);
                 ASSERT_EQ(bytes.substr(mark), kTail);
                 const std::optional<std::vector<std::string>> pairs = PairsIn(bytes.substr(0, mark));
                 ASSERT_TRUE(pairs.has_value()) << ::testing::PrintToString(bytes);
                 ASSERT_LE(pairs->size(), 1u) << ::testing::PrintToString(bytes);
                 if (!last) return;
                 ASSERT_EQ(pairs->size(), 1u);
                 EXPECT_TRUE(pairs->front().ends_with("-11$G")) << "the last round of one of them";
                 EXPECT_TRUE(files::LeftOverNewFiles().empty());
               });
}

TEST_F(TwoWritersTest, TwoCopiesSavingOneNameLeaveOneWholeFile) {
  files::WriteBytes("MYPROMPT.BAT", "old");
  std::set<std::string> whole = {"old"};
  for (int copy = 0; copy < 2; ++copy)
    for (int round = 0; round < kRounds; ++round)
      whole.insert("@ECHO OFF\r\nREM Tavrin! v1.5\xE1 Prompt File\r\nCLS\r\n" +
                   PromptLine(PromptOf(copy, round)) + "\r\n");
  RunTwoCopies(SaveBatchFile, "MYPROMPT\rY", {"Saved"}, [&](bool last) {
    const std::string bytes = files::ReadBytes("MYPROMPT.BAT");
    ASSERT_TRUE(whole.contains(bytes)) << ::testing::PrintToString(bytes);
    if (!last) return;
    EXPECT_TRUE(bytes.find("-11$G") != std::string::npos) << "the last round of one of them";
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"MYPROMPT.BAT"});
  });
}

}  // namespace
