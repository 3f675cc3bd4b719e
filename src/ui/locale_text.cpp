/*
 * Converts code page 437 text to another character set byte by byte. ASCII is copied; a higher
 * byte becomes its Unicode glyph in UTF-8, which for any other set goes on through iconv. The
 * public conversions share Encode and differ only in what replaces a character the set lacks.
 */
#include "ui/locale_text.h"

#include <iconv.h>
#include <langinfo.h>
#include <strings.h>

#include "ui/cp437.h"

namespace ui {
namespace {

bool IsUtf8(const char* codeset) {
  return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0;
}

// One character, given as UTF-8, in the set iconv converts to; false when the set lacks it.
bool Convert(iconv_t cd, const std::string& utf8, std::string& out) {
  char buffer[16];
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* to = buffer;
  std::size_t toLeft = sizeof buffer;
  // Returns the descriptor to its initial state, since one descriptor serves the whole text and an
  // earlier failure may have left it changed.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in, &inLeft, &to, &toLeft) == static_cast<std::size_t>(-1)) return false;
  // Writes any closing shift sequence, so that in a stateful set the ASCII bytes copied afterwards
  // keep their meaning.
  if (iconv(cd, nullptr, nullptr, &to, &toLeft) == static_cast<std::size_t>(-1)) return false;
  out.append(buffer, static_cast<std::size_t>(to - buffer));
  return true;
}

// What a character the set lacks becomes.
enum class Missing { LookAlike, Utf8 };

std::string Encode(std::string_view cp437, const char* codeset, Missing missing) {
  std::string out;
  out.reserve(cp437.size());
  const bool utf8 = IsUtf8(codeset);
  const auto none = reinterpret_cast<iconv_t>(-1);
  iconv_t cd = none;
  bool opened = false;  // iconv is opened only for a text that needs it
  for (const char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
      continue;
    }
    // Byte 0x94, for example, is U+00F6, in UTF-8 C3 B6, which iconv turns into F6 for ISO-8859-1.
    const char32_t glyph = cp437::ToUnicode(byte);
    std::string encoded;
    cp437::AppendUtf8(encoded, glyph);
    if (utf8) {
      out += encoded;
      continue;
    }
    // A failed open also sets opened, so later characters go straight to the fallback without
    // another attempt.
    if (!opened) {
      cd = iconv_open(codeset, "UTF-8");
      opened = true;
    }
    if (cd != none && Convert(cd, encoded, out)) continue;
    if (missing == Missing::Utf8)
      out += encoded;
    else
      out += glyph == U'\u00DF' ? "ss" : "?";
  }
  if (cd != none) iconv_close(cd);
  return out;
}

}  // namespace

const char* LocaleCodeset() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr ? codeset : "";
}

std::string ToLocaleText(std::string_view cp437, const char* codeset) {
  return Encode(cp437, codeset, Missing::LookAlike);
}

std::string ToHostPathText(std::string_view cp437, const char* codeset) {
  return Encode(cp437, codeset, Missing::Utf8);
}

std::string ToHostPathText(std::string_view cp437) {
  return ToHostPathText(cp437, LocaleCodeset());
}

}  // namespace ui
