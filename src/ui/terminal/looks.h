// How the model's cells look on a terminal: an attribute byte as colour numbers and renditions, a code page
// 437 byte as the bytes that draw its glyph.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ui/terminal/capabilities.h"

namespace ui::terminal {

// One attribute's rendition.
struct Look {
  int fg = -1;  // the colour number for setaf (setf), -1: the terminal's default
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const Look&) const = default;
};

// One byte's glyph: the bytes to send and whether they are in the line-drawing set.
struct Shape {
  char bytes[4] = {};
  std::uint8_t length = 0;
  bool acs = false;
  std::string_view Bytes() const { return {bytes, length}; }
};

class Looks {
 public:
  // utf8: the locale's character set is UTF-8, so glyphs go out as Unicode; otherwise the terminal's
  // line-drawing set where it has the glyph, and an ASCII look-alike where not.
  Looks(const Capabilities& caps, bool utf8);

  // The terminal has too few colours (or none): attributes are normal, bold and reverse video, as on a
  // monochrome display.
  bool Monochrome() const { return monochrome_; }
  const Look& Of(std::uint8_t attr) const { return looks_[attr]; }
  const Shape& ShapeOf(std::uint8_t byte) const { return shapes_[byte]; }
  // The byte's glyph as one byte, for a repeat (rep repeats one character, and not every terminal repeats
  // one of several bytes): its shape where that is one byte, else the terminal's line-drawing character
  // where that shows the very same glyph; nullptr where there is neither.
  const Shape* OneByteShapeOf(std::uint8_t byte) const {
    const Shape& s = shapes_[byte].length == 1 ? shapes_[byte] : lineDrawingForms_[byte];
    return s.length == 1 ? &s : nullptr;
  }
  // The sequences that select colour number n (from Look::fg and Look::bg).
  const std::string& Foreground(int n) const { return setFg_[static_cast<std::size_t>(n)]; }
  const std::string& Background(int n) const { return setBg_[static_cast<std::size_t>(n)]; }

 private:
  void SetUpColours(const Capabilities& caps);
  void SetUpShapes(const Capabilities& caps, bool utf8);

  bool monochrome_ = false;
  std::array<Look, 256> looks_{};
  std::array<Shape, 256> shapes_{};
  std::array<Shape, 256> lineDrawingForms_{};  // with UTF-8: the same glyph from the line-drawing set
  std::array<std::string, 16> setFg_{};
  std::array<std::string, 8> setBg_{};
};

}  // namespace ui::terminal
