// The batch file's name part: a name DOS can use, or why not.
#include "runtime/dos_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Verdict = rt::BatchFileName::Verdict;

TEST(CheckBatchFileName, NamesDosCanUse) {
  const struct {
    std::string typed;
    std::string path;
  } cases[] = {
      {"MYPROMPT", "MYPROMPT.BAT"},
      {"p", "p.BAT"},
      {"x.bat", "x.bat"},
      {"X.BAT", "X.BAT"},
      {"x.Bat", "x.Bat"},
      {"abcdefgh.bat", "abcdefgh.bat"},
      {"sub/x", "sub/x.BAT"},
      {"sub\\x.bat", "sub\\x.bat"},
      {"~/dos/prompt", "~/dos/prompt.BAT"},
      {"a.b/x", "a.b/x.BAT"},
      {"my dir/x", "my dir/x.BAT"},
      {"!#$%&'()", "!#$%&'().BAT"},
      {"-@^_`{}~", "-@^_`{}~.BAT"},
      {"2026", "2026.BAT"},
      {"com0", "com0.BAT"},
      {"com10", "com10.BAT"},
      {"lpt", "lpt.BAT"},
      {"cons", "cons.BAT"},
      {"clock", "clock.BAT"},
      {"bat", "bat.BAT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const rt::BatchFileName name = rt::CheckBatchFileName(c.typed);
    EXPECT_EQ(name.verdict, Verdict::Usable);
    EXPECT_EQ(name.path, c.path);
    // A usable name carries no reason, so text here would mean that a refusal had leaked into a
    // good verdict.
    EXPECT_EQ(name.reason, "");
  }
}

// An extension alone counts as an empty name, not as a name with a dot: ".bat" is Empty and stays
// ".bat". The path is still completed, so "sub/" gives "sub/.BAT".
TEST(CheckBatchFileName, AnEmptyNamePartIsTheEmptyName) {
  const struct {
    std::string typed;
    std::string path;
  } cases[] = {
      {"", ".BAT"},           {"~/", "~/.BAT"}, {"sub/", "sub/.BAT"},
      {"sub\\", "sub\\.BAT"}, {".bat", ".bat"}, {"sub/.BAT", "sub/.BAT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const rt::BatchFileName name = rt::CheckBatchFileName(c.typed);
    EXPECT_EQ(name.verdict, Verdict::Empty);
    EXPECT_EQ(name.path, c.path);
  }
}

// One extension is taken off before the checks: "x.bat.bat" leaves "x.bat", whose dot is refused,
// and "abcdefghi.bat" leaves nine characters, one too many. Device names are reported in capitals
// however they were typed.
TEST(CheckBatchFileName, NamesDosCannotUseAndWhy) {
  // The tail shared by the reasons for a bad character, kept once so that the rows differ only in
  // the character quoted.
  const std::string characters = ": letters, digits, ! # $ % & ' ( ) - @ ^ _ ` { } ~";
  const struct {
    std::string typed;
    std::string reason;
  } cases[] = {
      {"a b", "DOS names have no blanks"},
      {" x", "DOS names have no blanks"},
      {"sub/a b.bat", "DOS names have no blanks"},
      {"a.b", "DOS names have no dots: .BAT is added"},
      {"x.bat.bat", "DOS names have no dots: .BAT is added"},
      {"x.txt", "DOS names have no dots: .BAT is added"},
      {"..", "DOS names have no dots: .BAT is added"},
      {"sub/.", "DOS names have no dots: .BAT is added"},
      {"con", "CON is a DOS device"},
      {"Con.bat", "CON is a DOS device"},
      {"sub/CON", "CON is a DOS device"},
      {"prn", "PRN is a DOS device"},
      {"AUX", "AUX is a DOS device"},
      {"nul", "NUL is a DOS device"},
      {"com1", "COM1 is a DOS device"},
      {"COM9", "COM9 is a DOS device"},
      {"lpt1", "LPT1 is a DOS device"},
      {"Lpt9.BAT", "LPT9 is a DOS device"},
      {"clock$", "CLOCK$ is a DOS device"},
      {"abcdefghi", "DOS names have at most 8 characters"},
      {"abcdefghi.bat", "DOS names have at most 8 characters"},
      {"a*b", "\"*\" is not for DOS names" + characters},
      {"a?b", "\"?\" is not for DOS names" + characters},
      {"a+b", "\"+\" is not for DOS names" + characters},
      {"a,b", "\",\" is not for DOS names" + characters},
      {"a;b", "\";\" is not for DOS names" + characters},
      {"a=b", "\"=\" is not for DOS names" + characters},
      {"a[b]", "\"[\" is not for DOS names" + characters},
      {"a|b", "\"|\" is not for DOS names" + characters},
      {"a<b", "\"<\" is not for DOS names" + characters},
      {"a>b", "\">\" is not for DOS names" + characters},
      {"a\"b", "\"\"\" is not for DOS names" + characters},
      {"A:X", "\":\" is not for DOS names" + characters},
      {"caf\x82", "\"\x82\" is not for DOS names" + characters},
      {"\xE1", "\"\xE1\" is not for DOS names" + characters},
      {"a\x7F", "\"\x7F\" is not for DOS names" + characters},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const rt::BatchFileName name = rt::CheckBatchFileName(c.typed);
    EXPECT_EQ(name.verdict, Verdict::Refused);
    // With several bad characters the first is the one named: "a[b]" reports "[".
    EXPECT_EQ(name.reason, c.reason);
    // The longest reasons here are those for a bad character: 24 bytes up to "names" and 50 of
    // tail make 74.
    EXPECT_LT(name.reason.size(), 78u);
  }
}

}  // namespace
