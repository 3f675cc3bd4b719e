/*
 * Fills a Capabilities struct by terminfo name and expands the strings in it that take parameters.
 * Three tables pair each name with the field it fills, and both Set and LoadCapabilities walk
 * them, so a new table row reaches both. Strings and acsc go through Set on either path, while
 * LoadCapabilities stores flags and numbers straight from ncurses. WithParameter and
 * WithParameters then work on the stored strings.
 */
#include "ui/terminal/capabilities.h"

#include <charconv>
#include <iterator>

namespace ui::terminal {
namespace {

struct StringEntry {
  const char* name;
  std::string Capabilities::*field;
};
struct FlagEntry {
  const char* name;
  bool Capabilities::*field;
};
struct NumberEntry {
  const char* name;
  int Capabilities::*field;
};

using C = Capabilities;
constexpr StringEntry kStrings[] = {
    {"cup", &C::cup},     {"clear", &C::clear}, {"el", &C::el},       {"sgr0", &C::sgr0},
    {"bold", &C::bold},   {"blink", &C::blink}, {"rev", &C::rev},     {"civis", &C::civis},
    {"cnorm", &C::cnorm}, {"cvvis", &C::cvvis}, {"smacs", &C::smacs}, {"rmacs", &C::rmacs},
    {"enacs", &C::enacs}, {"smcup", &C::smcup}, {"rmcup", &C::rmcup}, {"rmkx", &C::rmkx},
    {"rmir", &C::rmir},   {"bel", &C::bel},     {"flash", &C::flash}, {"rmam", &C::rmam},
    {"smam", &C::smam},   {"cr", &C::cr},       {"cud1", &C::cud1},   {"cuu1", &C::cuu1},
    {"cuf1", &C::cuf1},   {"cub1", &C::cub1},   {"cud", &C::cud},     {"cuu", &C::cuu},
    {"cuf", &C::cuf},     {"cub", &C::cub},     {"hpa", &C::hpa},     {"vpa", &C::vpa},
    {"setaf", &C::setaf}, {"setab", &C::setab}, {"setf", &C::setf},   {"setb", &C::setb},
    {"kmous", &C::kmous}, {"rep", &C::rep},     {"ech", &C::ech},     {"BE", &C::BE},
    {"BD", &C::BD},
};
constexpr FlagEntry kFlags[] = {{"am", &C::am}, {"xenl", &C::xenl}, {"msgr", &C::msgr}, {"bce", &C::bce}};
constexpr NumberEntry kNumbers[] = {
    {"colors", &C::colors}, {"pairs", &C::pairs}, {"lines", &C::lines}, {"cols", &C::cols}};

// Cuts each "$<" up to the next '>': "ab$<5>c" becomes "abc". A "$<" that is never closed stays as
// ordinary text.
std::string Unpadded(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
      const std::size_t close = s.find('>', i);
      if (close != std::string_view::npos) {
        // Leaves i on the '>', which the loop's own ++i then steps over.
        i = close;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

void AppendNumber(std::string& out, int n) {
  // The longest int, -2147483648, takes 11 characters, so to_chars cannot run out of room. It
  // writes no terminating zero, hence the append up to its end pointer.
  char digits[12];
  const auto end = std::to_chars(std::begin(digits), std::end(digits), n).ptr;
  out.append(digits, end);
}

}  // namespace

bool Capabilities::Set(std::string_view name, std::string_view value) {
  if (name == "acsc") {
    acs.fill(0);
    // The value is pairs of a letter and the terminal's character for it: "qAxB" sets acs['q'] to
    // 'A' and acs['x'] to 'B'. An odd last byte is ignored, and so is a letter above 127, which
    // has no slot.
    for (std::size_t i = 0; i + 1 < value.size(); i += 2) {
      const auto letter = static_cast<unsigned char>(value[i]);
      if (letter < acs.size()) acs[letter] = value[i + 1];
    }
    return true;
  }
  for (const StringEntry& e : kStrings)
    if (name == e.name) return this->*e.field = Unpadded(value), true;
  for (const FlagEntry& e : kFlags)
    if (name == e.name) return this->*e.field = true, true;
  for (const NumberEntry& e : kNumbers)
    if (name == e.name) {
      // Stays -1, "not given", when the value does not start with a number, as from_chars then
      // leaves n alone.
      int n = -1;
      std::from_chars(value.data(), value.data() + value.size(), n);
      this->*e.field = n;
      return true;
    }
  return false;
}

}  // namespace ui::terminal

// ncurses' terminfo interface defines a macro for every capability's long name (lines, columns, ...); it
// comes after everything that names the fields.
#include <term.h>

namespace ui::terminal {

bool LoadCapabilities(const char* term, int fd, Capabilities& out, std::string& error) {
  int found = 0;
  // With somewhere to put its result, setupterm returns on failure instead of ending the program.
  if (setupterm(term, fd, &found) != 0 || found != 1) {
    if (cur_term != nullptr) del_curterm(cur_term);
    error = std::string("cannot use the terminal type \"") + term + "\"";
    return false;
  }
  out = Capabilities{};
  auto text = [](const char* name) -> std::string_view {
    const char* s = tigetstr(name);
    // Null means the capability is absent, -1 that the name is no string capability; both become
    // empty text.
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
    return s;
  };
  // Set copies the text, which must happen before del_curterm frees the entry it points into.
  for (const StringEntry& e : kStrings) out.Set(e.name, text(e.name));
  out.Set("acsc", text("acsc"));
  for (const FlagEntry& e : kFlags) out.*e.field = tigetflag(e.name) > 0;
  for (const NumberEntry& e : kNumbers) out.*e.field = tigetnum(e.name);
  // Everything is in the struct now: ncurses' copy of the entry is not needed again.
  del_curterm(cur_term);
  if (out.cup.empty()) {
    error = std::string("the terminal type \"") + term + "\" cannot place the cursor";
    return false;
  }
  return true;
}

std::string WithParameter(const std::string& cap, int n) {
  if (cap.empty()) return {};
  // Nine fixed characters and any one final byte. With n = 4, a string ending in 'G' gives ESC [ 5
  // G, as %i adds one; the eight-character form without %i keeps the 4.
  const bool oneBased = cap.size() == 10 && cap.compare(0, 9, "\x1b[%i%p1%d") == 0;
  if (oneBased || (cap.size() == 8 && cap.compare(0, 7, "\x1b[%p1%d") == 0)) {
    std::string out = "\x1b[";
    AppendNumber(out, n + (oneBased ? 1 : 0));
    out += cap.back();
    return out;
  }
  const char* s = tiparm(cap.c_str(), n);
  return s != nullptr ? s : std::string();
}

// Both parameters count from 0: a = 4 and b = 9 give ESC [ 5 ; 10 H.
std::string WithParameters(const std::string& cap, int a, int b) {
  if (cap.empty()) return {};
  if (cap == "\x1b[%i%p1%d;%p2%dH") {
    std::string out = "\x1b[";
    AppendNumber(out, a + 1);
    out += ';';
    AppendNumber(out, b + 1);
    out += 'H';
    return out;
  }
  const char* s = tiparm(cap.c_str(), a, b);
  return s != nullptr ? s : std::string();
}

}  // namespace ui::terminal
