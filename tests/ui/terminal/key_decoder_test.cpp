#include "ui/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/key_script.h"

namespace {

using ui::InputEvent;
using ui::terminal::KeyDecoder;

// Events written short (checks::EventText): "c13" a character code, "x72" a scan code, "m10,5L" a mouse
// event, "break", "p72" a pasted character, "suspend", "u" a character code page 437 lacks.
const auto Show = checks::EventText;

std::vector<std::string> Drain(KeyDecoder& d, std::int64_t now) {
  std::vector<std::string> out;
  while (auto e = d.Next(now)) out.push_back(Show(*e));
  return out;
}

// All bytes in one read, then read out long after any escape delay.
std::vector<std::string> Decode(const std::string& bytes) {
  KeyDecoder d;
  d.Feed(bytes, 0);
  return Drain(d, 1000);
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<std::string> events;
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.events) << c.name;
}

TEST(KeyDecoder, CharactersAndControlKeys) {
  RunCases({
      {"printable", "aZ ~1", {"c97", "c90", "c32", "c126", "c49"}},
      {"CR is Enter", "\r", {"c13"}},
      {"LF is Enter too", "\n", {"c13"}},
      {"DEL is Backspace", "\x7f", {"c8"}},
      {"BS is Backspace", "\b", {"c8"}},
      {"Tab", "\t", {"c9"}},
      {"Ctrl+A", "\x01", {"c1"}},
      {"Ctrl-C is Break",
       "a\x03"
       "b",
       {"c97", "break", "c98"}},
      {"NUL is dropped", std::string("\0x", 2), {"c120"}},
      {"Ctrl-Z suspends", "a\x1a", {"c97", "suspend"}},
  });
}

// A bracketed paste gives its printable characters up to its first line break; the rest of it is dropped,
// keys and controls included, and what follows the paste is keys again.
TEST(KeyDecoder, BracketedPaste) {
  RunCases({
      {"a word", "\x1b[200~Hi\x1b[201~", {"p72", "p105"}},
      {"up to the first line break",
       "\x1b[200~Hello\rYes\x1b[201~N",
       {"p72", "p101", "p108", "p108", "p111", "c78"}},
      {"LF ends it too", "\x1b[200~ab\ncd\x1b[201~", {"p97", "p98"}},
      {"controls, Esc sequences and Ctrl-C inside are no keys",
       "\x1b[200~a\tb\x03\x1b[Ac\x1a\x1b[201~",
       {"p97", "p98", "p91", "p65", "p99"}},
      {"an empty paste", "\x1b[200~\x1b[201~x", {"c120"}},
      {"two pastes, each to its line break", "\x1b[200~a\rb\x1b[201~\x1b[200~c\x1b[201~", {"p97", "p99"}},
  });
  // Split across reads, the end mark too; Ctrl-C in it is not a break.
  KeyDecoder d;
  d.Feed("\x1b[20", 0);
  d.Feed("0~ab\x03", 1);
  EXPECT_FALSE(d.BreakWaiting(1));
  d.Feed("c\x1b[2", 2);
  EXPECT_EQ(Drain(d, 5000), (std::vector<std::string>{"p97", "p98", "p99"}));
  EXPECT_EQ(d.WaitLimit(5000), -1) << "a paste waits for its end without a limit";
  d.Feed("01~\x1b", 6000);
  EXPECT_EQ(Drain(d, 7000), std::vector<std::string>{"c27"});
}

// A paste's UTF-8 characters become their code page 437 bytes, as typed ones do; one the code page lacks is
// dropped from the paste without a trace, and so are broken bytes.
TEST(KeyDecoder, PastedLettersOfCodePage437) {
  RunCases({
      {"a German name",
       "\x1b[200~Gr\xc3\xbc\xc3\x9f"
       "e\x1b[201~",
       {"p71", "p114", "p129", "p225", "p101"}},
      {"French, Spanish and the pound sign",
       "\x1b[200~\xc3\xa9\xc3\xb1\xc3\x84\xc2\xa3\x1b[201~",
       {"p130", "p164", "p142", "p156"}},
      {"box drawing and shades have their bytes too",
       "\x1b[200~\xe2\x95\x94\xe2\x96\x91\x1b[201~",
       {"p201", "p176"}},
      {"euro, emoji and a smiley (the glyph of Ctrl+A) are dropped",
       "\x1b[200~a\xe2\x82\xac"
       "b\xf0\x9f\x98\x80"
       "c\xe2\x98\xba"
       "d\x1b[201~",
       {"p97", "p98", "p99", "p100"}},
      {"broken bytes are dropped, the next character is kept",
       "\x1b[200~\x9f"
       "a\xc0\xaf"
       "b\xc3"
       "c\xed\xa0\x80\xc3\xa9\x1b[201~",
       {"p97", "p98", "p99", "p130"}},
      {"after the line break nothing", "\x1b[200~\xc3\xa9\r\xc3\xa9\x1b[201~", {"p130"}},
      {"a character cut short by the end of the paste is dropped",
       "\x1b[200~a\xc3\x1b[201~\xc3\xa9",
       {"p97", "c130"}},
  });
  // Split anywhere, a character and the end mark: the same events as at once.
  const std::string paste = "\x1b[200~\xc3\xa9\xe2\x96\x92x\xf0\x9f\x98\x80\xc3\x9f\x1b[201~\xc3\xbc";
  const std::vector<std::string> whole = {"p130", "p177", "p120", "p225", "c129"};
  ASSERT_EQ(Decode(paste), whole);
  for (std::size_t cut = 1; cut < paste.size(); ++cut) {
    KeyDecoder d;
    d.Feed(paste.substr(0, cut), 0);
    std::vector<std::string> events = Drain(d, 0);
    d.Feed(paste.substr(cut), 1);
    for (const std::string& e : Drain(d, 1)) events.push_back(e);
    EXPECT_EQ(events, whole) << "cut after " << cut << " bytes";
  }
}

TEST(KeyDecoder, CursorAndEditingKeys) {
  RunCases({
      {"CSI arrows", "\x1b[A\x1b[B\x1b[D\x1b[C", {"x72", "x80", "x75", "x77"}},
      {"SS3 arrows", "\x1bOA\x1bOB\x1bOD\x1bOC", {"x72", "x80", "x75", "x77"}},
      {"xterm Home End", "\x1b[H\x1b[F", {"x71", "x79"}},
      {"SS3 Home End", "\x1bOH\x1bOF", {"x71", "x79"}},
      {"vt220 tilde keys",
       "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~",
       {"x71", "x82", "x83", "x79", "x73", "x81"}},
      {"rxvt Home End", "\x1b[7~\x1b[8~", {"x71", "x79"}},
      {"rxvt Shift forms", "\x1b[2$\x1b[3^\x1b[5@", {"x82", "x83", "x73"}},
      {"modifiers ignored", "\x1b[1;5A\x1b[3;2~", {"x72", "x83"}},
      {"Shift+Tab", "\x1b[Z", {"x15"}},
      {"keypad Enter", "\x1bOM", {"c13"}},
  });
}

TEST(KeyDecoder, FunctionKeys) {
  RunCases({
      {"xterm F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {"x59", "x60", "x61", "x62"}},
      {"xterm F1 with modifier", "\x1b[1;2P", {"x59"}},
      {"vt220 F1-F5", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {"x59", "x60", "x61", "x62", "x63"}},
      {"F6-F10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {"x64", "x65", "x66", "x67", "x68"}},
      {"F11 F12", "\x1b[23~\x1b[24~", {"x133", "x134"}},
      {"Linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {"x59", "x60", "x61", "x62", "x63"}},
  });
}

TEST(KeyDecoder, EscAndAltLetters) {
  RunCases({
      {"lone Esc", "\x1b", {"c27"}},
      {"Alt+D",
       "\x1b"
       "d",
       {"x32"}},
      {"Alt+Shift+D",
       "\x1b"
       "D",
       {"x32"}},
      {"Alt+O is not SS3", "\x1bO", {"x24"}},
      {"Alt+O then a digit", "\x1bO1", {"x24", "c49"}},
      {"Esc Esc", "\x1b\x1b", {"c27", "c27"}},
      {"Esc then a digit",
       "\x1b"
       "5",
       {"c27", "c53"}},
      {"Esc then Up", "\x1b\x1b[A", {"c27", "x72"}},
      {"Esc bracket alone", "\x1b[", {"c27", "c91"}},
  });
  const std::string letters = "qwertyuiopasdfghjklzxcvbnm";
  const std::vector<int> scans = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                                  33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
  for (std::size_t i = 0; i < letters.size(); ++i)
    EXPECT_EQ(Decode(std::string("\x1b") + letters[i]),
              std::vector<std::string>{"x" + std::to_string(scans[i])})
        << "Alt+" << letters[i];
}

TEST(KeyDecoder, BrokenAndUnknownSequencesAreDropped) {
  RunCases({
      {"unknown CSI", "\x1b[99~a", {"c97"}},
      {"focus report", "\x1b[I\x1b[Ox", {"c120"}},
      {"private CSI", "\x1b[?1;2cz", {"c122"}},
      {"unknown SS3", "\x1bOxq", {"c113"}},
      {"cut short at the end", "\x1b[1;5", {}},
      {"cut by Ctrl-C", "\x1b[1\x03", {"break"}},
      {"cut by Enter", "\x1b[\r", {"c13"}},
  });
}

TEST(KeyDecoder, Mouse) {
  RunCases({
      {"SGR left press and release", "\x1b[<0;10;5M\x1b[<0;10;5m", {"m10,5L"}},
      {"SGR right press", "\x1b[<2;80;25M", {"m80,25R"}},
      {"SGR move", "\x1b[<35;3;4M", {"m3,4-"}},
      {"SGR drag is a move", "\x1b[<32;7;8M", {"m7,8-"}},
      {"SGR with Ctrl", "\x1b[<16;1;1M", {"m1,1L"}},
      {"SGR wheel and middle ignored", "\x1b[<64;1;1M\x1b[<1;1;1M", {}},
      {"SGR large positions", "\x1b[<0;200;60M", {"m200,60L"}},
      {"SGR malformed", "\x1b[<0;5Mx", {"c120"}},
      {"X10 left press", "\x1b[M +&", {"m11,6L"}},
      {"X10 release", "\x1b[M#+&", {}},
  });
}

TEST(KeyDecoder, Utf8Input) {
  RunCases({
      {"sharp s", "\xc3\x9f", {"c225"}},
      {"e acute", "\xc3\xa9", {"c130"}},
      {"shade", "\xe2\x96\x92", {"c177"}},
      // A character the code page lacks is a key of its own, for a field to refuse with its beep.
      {"euro has no byte",
       "\xe2\x82\xac"
       "a",
       {"u", "c97"}},
      {"emoji has no byte",
       "\xf0\x9f\x98\x80"
       "a",
       {"u", "c97"}},
      {"smiley is not Ctrl+A", "\xe2\x98\xba", {"u"}},
      {"no-break space has no byte", "\xc2\xa0", {"u"}},
      // Broken bytes are no characters at all: dropped.
      {"stray continuation",
       "\x9f"
       "a",
       {"c97"}},
      {"overlong",
       "\xc0\xaf"
       "a",
       {"c97"}},
      {"lead byte then ASCII",
       "\xc3"
       "a",
       {"c97"}},
      {"unfinished at the end", "\xe2\x96", {}},
  });
}

TEST(KeyDecoder, EscapeDelayDecidesLoneEsc) {
  KeyDecoder d;
  d.Feed("\x1b", 100);
  EXPECT_EQ(d.WaitLimit(100), 25);
  EXPECT_FALSE(d.Next(124).has_value());  // the rest of a sequence may still come
  EXPECT_EQ(d.WaitLimit(124), 1);
  EXPECT_EQ(Drain(d, 125), std::vector<std::string>{"c27"});
  EXPECT_EQ(d.WaitLimit(125), -1);
}

TEST(KeyDecoder, SequenceSplitAcrossReads) {
  KeyDecoder d;
  d.Feed("\x1b", 0);
  d.Feed("[", 10);
  EXPECT_FALSE(d.Next(20).has_value());
  d.Feed("1", 30);  // each new byte starts the delay again
  d.Feed("5~", 50);
  EXPECT_EQ(Drain(d, 50), std::vector<std::string>{"x63"});

  d.Feed("\xe2", 100);
  d.Feed("\x96\x91", 110);
  EXPECT_EQ(Drain(d, 110), std::vector<std::string>{"c176"});
}

TEST(KeyDecoder, EscThenLetterWithinOrAfterTheDelay) {
  KeyDecoder soon;
  soon.Feed("\x1b", 0);
  soon.Feed("d", 10);
  EXPECT_EQ(Drain(soon, 10), std::vector<std::string>{"x32"});

  KeyDecoder late;
  late.Feed("\x1b", 0);
  late.Feed("d", 30);  // the Esc was decided before the d came, even though nobody asked in between
  EXPECT_EQ(Drain(late, 30), (std::vector<std::string>{"c27", "c100"}));
}

TEST(KeyDecoder, BreakWaitingAndClear) {
  KeyDecoder d;
  d.Feed("ab", 0);
  EXPECT_FALSE(d.BreakWaiting(0));
  d.Feed("c\x03x", 1);
  EXPECT_TRUE(d.BreakWaiting(1));
  EXPECT_EQ(Drain(d, 1), (std::vector<std::string>{"c97", "c98", "c99", "break", "c120"}));
  EXPECT_FALSE(d.BreakWaiting(1));

  d.Feed("q\x1b[", 2);
  d.Clear();
  EXPECT_EQ(d.WaitLimit(2), -1);
  d.Feed("A", 3);  // the cut-off sequence is gone: A is a plain letter
  EXPECT_EQ(Drain(d, 3), std::vector<std::string>{"c65"});
}

// Ctrl-Cs are counted as they come and go: one behind 20,000 keys typed ahead is seen as soon as it is
// decoded, stays seen while the keys before it are read, and is gone once read or dropped; one that cuts an
// escape sequence short counts too.
TEST(KeyDecoder, BreakBehindKeysTypedAhead) {
  const std::string ahead(20000, 'a');
  KeyDecoder d;
  d.Feed(ahead, 0);
  EXPECT_FALSE(d.BreakWaiting(0));
  d.Feed(
      "\x03"
      "b\x03",
      1);
  EXPECT_TRUE(d.BreakWaiting(1));
  for (int i = 0; i < 20000; ++i) ASSERT_EQ(Show(*d.Next(1)), "c97") << "key " << i;
  EXPECT_TRUE(d.BreakWaiting(1));
  EXPECT_EQ(Show(*d.Next(1)), "break");
  EXPECT_TRUE(d.BreakWaiting(1)) << "the second Ctrl-C still waits";
  EXPECT_EQ(Drain(d, 1), (std::vector<std::string>{"c98", "break"}));
  EXPECT_FALSE(d.BreakWaiting(1));

  d.Feed(ahead + "\x03", 2);
  d.Clear();
  EXPECT_FALSE(d.BreakWaiting(2)) << "dropped with the keys";
  d.Feed("\x1b[1", 3);
  EXPECT_FALSE(d.BreakWaiting(3));
  d.Feed("\x03", 4);
  EXPECT_TRUE(d.BreakWaiting(4));
  EXPECT_EQ(Drain(d, 4), std::vector<std::string>{"break"});
  EXPECT_FALSE(d.BreakWaiting(4));
}

}  // namespace
