// The terminfo entries of five terminal types, as `infocmp -1 TYPE` printed them with ncurses 6.4 on
// Debian 12 (and, for xterm-256color, the extended names BE and BD of `infocmp -1x`): only the capabilities
// the program reads, written out here so the tests do not depend on the terminfo of the machine they run on.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ui/terminal/capabilities.h"

namespace terminal_types {

// One capability: a flag alone, a number in decimal or a string.
struct Entry {
  // A terminfo short name such as "cup", or an extended one such as "BE"; it reaches
  // Capabilities::Set exactly as written here.
  std::string_view name;
  // Empty for a flag, so {"am"} is a complete entry. A string is the raw terminfo text: parameter
  // code such as %p1%d and padding such as $<5> are still in it and have to be worked out before
  // bytes are sent.
  std::string_view value = {};
};

// The one type here with 256 colours and with BE and BD. Its setaf has three ranges: below 8 it
// gives 30 to 37, below 16 it gives 90 to 97, above that 38;5;n. Colour 15 becomes 9 followed by
// 15 - 8 = 7, "\033[97m", so bright text needs no bold. In cup, %i adds one to both parameters, so
// row 11 and column 23 counted from 0 give "\033[12;24H". In rep the count sent is one less than
// the run, as the glyph itself is printed first: 78 cells of "a" are "a\033[77b".
inline constexpr Entry kXterm256Color[] = {
    {"BD", "\033[?2004l"},
    {"BE", "\033[?2004h"},
    {"am"},
    {"bce"},
    {"msgr"},
    {"xenl"},
    {"colors", "256"},
    {"cols", "80"},
    {"lines", "24"},
    {"pairs", "65536"},
    {"acsc", "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~"},
    {"bel", "\007"},
    {"blink", "\033[5m"},
    {"bold", "\033[1m"},
    {"civis", "\033[?25l"},
    {"clear", "\033[H\033[2J"},
    {"cnorm", "\033[?12l\033[?25h"},
    {"cr", "\015"},
    {"cub", "\033[%p1%dD"},
    {"cub1", "\010"},
    {"cud", "\033[%p1%dB"},
    {"cud1", "\012"},
    {"cuf", "\033[%p1%dC"},
    {"cuf1", "\033[C"},
    {"cup", "\033[%i%p1%d;%p2%dH"},
    {"cuu", "\033[%p1%dA"},
    {"cuu1", "\033[A"},
    {"cvvis", "\033[?12;25h"},
    {"ech", "\033[%p1%dX"},
    {"el", "\033[K"},
    {"flash", "\033[?5h$<100/>\033[?5l"},
    {"hpa", "\033[%i%p1%dG"},
    {"kmous", "\033[<"},
    {"rep", "%p1%c\033[%p2%{1}%-%db"},
    {"rev", "\033[7m"},
    {"rmacs", "\033(B"},
    {"rmam", "\033[?7l"},
    {"rmcup", "\033[?1049l\033[23;0;0t"},
    {"rmir", "\033[4l"},
    {"rmkx", "\033[?1l\033>"},
    {"setab", "\033[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m"},
    {"setaf", "\033[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m"},
    {"sgr0", "\033(B\033[m"},
    {"smacs", "\033(0"},
    {"smam", "\033[?7h"},
    {"smcup", "\033[?1049h\033[22;0;0t"},
    {"vpa", "\033[%i%p1%dd"}};
// Here setaf and setab only append the colour number to 3 or 4, which works for 0 to 7, so a
// bright colour has to come from bold. The older setf and setb number the colours differently,
// with 1 and 4 swapped and 3 and 6 swapped: setf 1 gives "\033[34m" where setaf 1 gives
// "\033[31m". As sgr0 begins with the same bytes as rmacs, resetting the attributes also leaves
// the line-drawing set.
inline constexpr Entry kXterm[] = {
    {"am"},
    {"bce"},
    {"msgr"},
    {"xenl"},
    {"colors", "8"},
    {"cols", "80"},
    {"lines", "24"},
    {"pairs", "64"},
    {"acsc", "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~"},
    {"bel", "\007"},
    {"blink", "\033[5m"},
    {"bold", "\033[1m"},
    {"civis", "\033[?25l"},
    {"clear", "\033[H\033[2J"},
    {"cnorm", "\033[?12l\033[?25h"},
    {"cr", "\015"},
    {"cub", "\033[%p1%dD"},
    {"cub1", "\010"},
    {"cud", "\033[%p1%dB"},
    {"cud1", "\012"},
    {"cuf", "\033[%p1%dC"},
    {"cuf1", "\033[C"},
    {"cup", "\033[%i%p1%d;%p2%dH"},
    {"cuu", "\033[%p1%dA"},
    {"cuu1", "\033[A"},
    {"cvvis", "\033[?12;25h"},
    {"ech", "\033[%p1%dX"},
    {"el", "\033[K"},
    {"flash", "\033[?5h$<100/>\033[?5l"},
    {"hpa", "\033[%i%p1%dG"},
    {"kmous", "\033[<"},
    {"rep", "%p1%c\033[%p2%{1}%-%db"},
    {"rev", "\033[7m"},
    {"rmacs", "\033(B"},
    {"rmam", "\033[?7l"},
    {"rmcup", "\033[?1049l\033[23;0;0t"},
    {"rmir", "\033[4l"},
    {"rmkx", "\033[?1l\033>"},
    {"setab", "\033[4%p1%dm"},
    {"setaf", "\033[3%p1%dm"},
    {"setb", "\033[4%?%p1%{1}%=%t4%e%p1%{3}%=%t6%e%p1%{4}%=%t1%e%p1%{6}%=%t3%e%p1%d%;m"},
    {"setf", "\033[3%?%p1%{1}%=%t4%e%p1%{3}%=%t6%e%p1%{4}%=%t1%e%p1%{6}%=%t3%e%p1%d%;m"},
    {"sgr0", "\033(B\033[m"},
    {"smacs", "\033(0"},
    {"smam", "\033[?7h"},
    {"smcup", "\033[?1049h\033[22;0;0t"},
    {"vpa", "\033[%i%p1%dd"}};
// There is no smcup or rmcup, so leaving for good has to clear the screen, and no rep, so a run of
// blanks can only be shortened with ech. There are no cols or lines either; the size must come
// from elsewhere. The line-drawing set is reached by shifting: enacs puts it in the second
// character set and smacs shifts to that, so enacs has to be sent first. The \017 at the end of
// sgr0 is rmacs, so a reset also shifts back.
inline constexpr Entry kLinux[] = {
    {"am"},
    {"bce"},
    {"msgr"},
    {"xenl"},
    {"colors", "8"},
    {"pairs", "64"},
    {"acsc", "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~"},
    {"bel", "\007"},
    {"blink", "\033[5m"},
    {"bold", "\033[1m"},
    {"civis", "\033[?25l\033[?1c"},
    {"clear", "\033[H\033[J"},
    {"cnorm", "\033[?25h\033[?0c"},
    {"cr", "\015"},
    {"cub", "\033[%p1%dD"},
    {"cub1", "\010"},
    {"cud", "\033[%p1%dB"},
    {"cud1", "\012"},
    {"cuf", "\033[%p1%dC"},
    {"cuf1", "\033[C"},
    {"cup", "\033[%i%p1%d;%p2%dH"},
    {"cuu", "\033[%p1%dA"},
    {"cuu1", "\033[A"},
    {"cvvis", "\033[?25h\033[?8c"},
    {"ech", "\033[%p1%dX"},
    {"el", "\033[K"},
    {"enacs", "\033)0"},
    {"flash", "\033[?5h$<200/>\033[?5l"},
    {"hpa", "\033[%i%p1%dG"},
    {"kmous", "\033[M"},
    {"rev", "\033[7m"},
    {"rmacs", "\017"},
    {"rmam", "\033[?7l"},
    {"rmir", "\033[4l"},
    {"setab", "\033[4%p1%dm"},
    {"setaf", "\033[3%p1%dm"},
    {"sgr0", "\033[m\017"},
    {"smacs", "\016"},
    {"smam", "\033[?7h"},
    {"vpa", "\033[%i%p1%dd"}};
// The entry with the least: no colours, no cursor visibility strings, no ech, no rep and no
// alternate screen, which makes it the case for every fallback. Many strings end in a padding mark
// such as $<5>, a delay in milliseconds and not text for the terminal; the expected bytes in the
// screen writer's tests therefore have none, for example "\033[25;80H" for cup.
inline constexpr Entry kVt100[] = {{"am"},
                                   {"msgr"},
                                   {"xenl"},
                                   {"cols", "80"},
                                   {"lines", "24"},
                                   {"acsc", "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~"},
                                   {"bel", "\007"},
                                   {"blink", "\033[5m$<2>"},
                                   {"bold", "\033[1m$<2>"},
                                   {"clear", "\033[H\033[J$<50>"},
                                   {"cr", "\015"},
                                   {"cub", "\033[%p1%dD"},
                                   {"cub1", "\010"},
                                   {"cud", "\033[%p1%dB"},
                                   {"cud1", "\012"},
                                   {"cuf", "\033[%p1%dC"},
                                   {"cuf1", "\033[C$<2>"},
                                   {"cup", "\033[%i%p1%d;%p2%dH$<5>"},
                                   {"cuu", "\033[%p1%dA"},
                                   {"cuu1", "\033[A$<2>"},
                                   {"el", "\033[K$<3>"},
                                   {"enacs", "\033(B\033)0"},
                                   {"rev", "\033[7m$<2>"},
                                   {"rmacs", "\017"},
                                   {"rmam", "\033[?7l"},
                                   {"rmkx", "\033[?1l\033>"},
                                   {"sgr0", "\033[m\017$<2>"},
                                   {"smacs", "\016"},
                                   {"smam", "\033[?7h"}};
// Unlike the other four, sgr0 does not contain rmacs, so after a reset the line-drawing set is
// still shifted in and \017 must be sent separately. The order inside rmcup matters: it clears
// while the alternate screen is still showing, then switches back, then restores the cursor that
// smcup saved with "\0337".
inline constexpr Entry kXtermMono[] = {{"am"},
                                       {"msgr"},
                                       {"xenl"},
                                       {"cols", "80"},
                                       {"lines", "24"},
                                       {"acsc", "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~"},
                                       {"bel", "\007"},
                                       {"bold", "\033[1m"},
                                       {"clear", "\033[H\033[2J"},
                                       {"cr", "\015"},
                                       {"cub", "\033[%p1%dD"},
                                       {"cub1", "\010"},
                                       {"cud", "\033[%p1%dB"},
                                       {"cud1", "\012"},
                                       {"cuf", "\033[%p1%dC"},
                                       {"cuf1", "\033[C"},
                                       {"cup", "\033[%i%p1%d;%p2%dH"},
                                       {"cuu", "\033[%p1%dA"},
                                       {"cuu1", "\033[A"},
                                       {"el", "\033[K"},
                                       {"enacs", "\033)0"},
                                       {"kmous", "\033[M"},
                                       {"rev", "\033[7m"},
                                       {"rmacs", "\017"},
                                       {"rmcup", "\033[2J\033[?47l\0338"},
                                       {"rmir", "\033[4l"},
                                       {"rmkx", "\033[?1l\033>"},
                                       {"sgr0", "\033[m"},
                                       {"smacs", "\016"},
                                       {"smcup", "\0337\033[?47h"}};

// The span only points at one of the arrays above; they have static storage, so a Type can be
// copied and kept freely.
struct Type {
  std::string_view name;
  std::span<const Entry> entries;
};
// Named finds only what is listed here, so a new type needs a row in this table as well as its
// array.
inline constexpr Type kTypes[] = {{"xterm-256color", kXterm256Color},
                                  {"xterm", kXterm},
                                  {"linux", kLinux},
                                  {"vt100", kVt100},
                                  {"xterm-mono", kXtermMono}};

inline const Type& Named(std::string_view name) {
  // The match is exact and the result refers into kTypes, so it stays valid for the whole run.
  for (const Type& t : kTypes)
    if (t.name == name) return t;
  // An unknown name throws instead of falling back to another type, so a misspelt name in a table
  // of cases fails its test. The copy is needed because the exception does not take a string_view.
  throw std::invalid_argument(std::string(name));
}

// The struct the program would load for the type.
inline ui::terminal::Capabilities Capabilities(std::span<const Entry> entries) {
  // The struct is spelled with its full namespace because plain Capabilities means this function
  // here. A capability the entries do not list keeps the struct's default.
  ui::terminal::Capabilities caps;
  // A flag arrives with an empty value, so its name alone has to tell Set what it is.
  for (const Entry& e : entries) caps.Set(e.name, e.value);
  // Returned by value, so a test can change its own copy, as the one without xenl does, and leave
  // the tables untouched.
  return caps;
}

}  // namespace terminal_types

namespace terminal_types {

// Bytes as a C string literal would write them, for failure messages.
inline std::string Escaped(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    // Where char is signed, a UTF-8 byte such as 0xE2 would be negative and both the range test
    // and the shifts would go wrong.
    const auto b = static_cast<unsigned char>(c);
    if (b == 27) {
      out += "\\033";
    } else if (b < 32 || b > 126) {
      // Always three octal digits, taken from the top two bits, the middle three and the low
      // three, so a digit that follows cannot be read as part of the escape. 0xE2 is 226: 226 >> 6
      // is 3, 28 & 7 is 4 and 226 & 7 is 2, giving \342.
      const char digits[] = {'\\', static_cast<char>('0' + (b >> 6)), static_cast<char>('0' + ((b >> 3) & 7)),
                             static_cast<char>('0' + (b & 7))};
      // The length is given because the array has no terminating zero.
      out.append(digits, 4);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace terminal_types
