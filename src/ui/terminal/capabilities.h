// What the program uses of a terminal's terminfo entry, as plain data: the drawing code reads this struct,
// never ncurses, so tests can fill it from literal strings.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace ui::terminal {

struct Capabilities {
  // String capabilities by their terminfo names, without padding ("$<5>": the delays are for real serial
  // lines; a pseudo-terminal or an emulator needs none); empty where the terminal has none.
  std::string cup, clear, el, sgr0, bold, blink, rev, civis, cnorm, cvvis, smacs, rmacs, enacs, smcup, rmcup,
      rmkx, rmir, bel, flash, rmam, smam, cr, cud1, cuu1, cuf1, cub1, cud, cuu, cuf, cub, hpa, vpa, setaf,
      setab, setf, setb, kmous, rep, ech;
  // Bracketed paste on and off (the extended names BE and BD): the terminal then marks what is pasted.
  std::string BE, BD;
  bool am = false;    // automatic margins: writing the last column moves on to the next line
  bool xenl = false;  // ... but only with the next character, so the bottom-right cell is safe
  bool msgr = false;  // the cursor may move in standout renditions
  bool bce = false;   // erased cells take the current background colour
  int colors = -1;    // -1: not given
  int pairs = -1;
  int lines = -1;
  int cols = -1;
  // The terminal's character for each line-drawing letter (from acsc), 0 where it has none.
  std::array<char, 128> acs{};

  // Sets one capability by its terminfo name, as infocmp prints it: a string (its padding is dropped; acsc
  // fills acs), a flag (the value is ignored) or a number (the value in decimal). False for a name the
  // program does not use.
  bool Set(std::string_view name, std::string_view value = {});
};

// The entry of the terminal type for the terminal on fd. False with a one-line reason when there is none.
bool LoadCapabilities(const char* term, int fd, Capabilities& out, std::string& error);

// A capability with one or two parameters expanded; the common ANSI forms are written without going through
// ncurses' tiparm. Empty when the capability is.
std::string WithParameter(const std::string& cap, int n);
std::string WithParameters(const std::string& cap, int a, int b);

}  // namespace ui::terminal
