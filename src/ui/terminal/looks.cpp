#include "ui/terminal/looks.h"

#include "ui/cp437.h"
#include "ui/palette.h"

namespace ui::terminal {
namespace {

// The glyphs of the VT100 line-drawing set that code page 437 has too, as xterm, libvterm and tmux show
// them in UTF-8: the set's character and its Unicode form.
constexpr struct {
  char letter;
  char32_t unicode;
} kLineDrawing[] = {
    {'a', 0x2592}, {'f', 0x00B0}, {'g', 0x00B1}, {'j', 0x2518}, {'k', 0x2510}, {'l', 0x250C},
    {'m', 0x2514}, {'n', 0x253C}, {'q', 0x2500}, {'t', 0x251C}, {'u', 0x2524}, {'v', 0x2534},
    {'w', 0x252C}, {'x', 0x2502}, {'y', 0x2264}, {'z', 0x2265}, {'{', 0x03C0}, {'}', 0x00A3},
};

// The Unicode glyph the line-drawing set shows for the character, or 0.
char32_t LineDrawingGlyph(char c) {
  for (const auto& d : kLineDrawing)
    if (d.letter == c) return d.unicode;
  return 0;
}

}  // namespace

Looks::Looks(const Capabilities& caps, bool utf8) {
  SetUpColours(caps);
  SetUpShapes(caps, utf8);
}

void Looks::SetUpColours(const Capabilities& caps) {
  const bool ansi = !caps.setaf.empty() && !caps.setab.empty();
  const bool pc = !caps.setf.empty() && !caps.setb.empty();
  // 16: bright foregrounds in the terminal's bright colours; 8: in bold. The colours are set directly, so
  // the pairs count only as a sign of how many combinations the terminal can show.
  int fgColours = 8;
  if (caps.colors <= 0 || caps.pairs < 8 * 8 || !(ansi || pc)) {
    monochrome_ = true;
  } else if (caps.colors >= 16 && caps.pairs >= 1 + 16 * 8) {
    fgColours = 16;
  }
  if (!monochrome_) {
    const std::string& setaf = ansi ? caps.setaf : caps.setf;
    const std::string& setab = ansi ? caps.setab : caps.setb;
    for (int n = 0; n < fgColours; ++n) setFg_[static_cast<std::size_t>(n)] = WithParameter(setaf, n);
    for (int n = 0; n < 8; ++n) setBg_[static_cast<std::size_t>(n)] = WithParameter(setab, n);
  }
  for (int attr = 0; attr < 256; ++attr) {
    const int fore = attr & 15;
    const int back = (attr >> 4) & 15;
    Look& look = looks_[static_cast<std::size_t>(attr)];
    // As on a PC in its text modes, the background's high bit is the blink bit, not a bright background.
    look.blink = (back & 8) != 0;
    if (monochrome_) {
      look.bold = (fore & 8) != 0;
      look.reverse = (back & 7) != 0;
      continue;
    }
    // With 8 colours the shadow, dark grey on black, is bold black: dark grey where bold is bright, as on
    // the PC, and black (as good as blank) where it is not.
    const int fg = AnsiColour(fore) + (fgColours == 16 && (fore & 8) ? 8 : 0);
    const int bg = AnsiColour(back);
    look.bold = fgColours == 8 && (fore & 8);
    // setf and setb number the colours in the PC's order.
    auto number = [&](int ansiColour) { return ansi ? ansiColour : (ansiColour & 8) | PcColour(ansiColour); };
    look.fg = number(fg);
    look.bg = number(bg);
  }
}

void Looks::SetUpShapes(const Capabilities& caps, bool utf8) {
  for (std::size_t byte = 0; byte < 256; ++byte) {
    const cp437::Glyph& g = cp437::Table()[byte];
    Shape& s = shapes_[byte];
    const char acs = g.acs != 0 && !caps.smacs.empty() ? caps.acs[static_cast<unsigned char>(g.acs)] : 0;
    if (utf8) {
      const char32_t c = g.unicode;
      if (acs != 0 && c >= 0x80 && LineDrawingGlyph(acs) == c) {
        Shape& form = lineDrawingForms_[byte];
        form.bytes[0] = acs, form.length = 1, form.acs = true;
      }
      std::string encoded;
      cp437::AppendUtf8(encoded, c);  // at most three bytes: code page 437 has no glyph beyond U+FFFF
      encoded.copy(s.bytes, sizeof s.bytes);
      s.length = static_cast<std::uint8_t>(encoded.size());
    } else if (acs != 0) {
      s.bytes[0] = acs, s.length = 1, s.acs = true;
    } else {
      s.bytes[0] = g.ascii, s.length = 1;
    }
  }
}

}  // namespace ui::terminal
