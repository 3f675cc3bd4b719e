/*
 * Judges a typed path as the name of a batch file by text alone; the host is not asked.
 * CheckBatchFileName cuts off the directory part, sets a typed extension aside and then runs its
 * checks in order, so the first that fails decides the verdict and the message shown.
 */
#include "runtime/dos_name.h"

#include <array>

namespace rt {
namespace {

constexpr std::size_t kNameMax = 8;
constexpr std::string_view kExtension = ".BAT";
constexpr std::string_view kPunctuation = "!#$%&'()-@^_`{}~";

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = Upper(c);
  return upper;
}

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         kPunctuation.find(c) != std::string_view::npos;
}

// CLOCK$ needs its place here because "$" passes the character check. The numbered ports need
// exactly four characters with a last digit of 1 to 9, so COM0 and COM10 are ordinary names.
bool IsDevice(std::string_view name) {
  static constexpr std::array<std::string_view, 5> kDevices = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
  const std::string upper = Upper(name);
  for (std::string_view device : kDevices)
    if (upper == device) return true;
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
         upper[3] <= '9';
}

BatchFileName Refused(std::string reason) {
  return BatchFileName{BatchFileName::Verdict::Refused, "", std::move(reason)};
}

}  // namespace

BatchFileName CheckBatchFileName(std::string_view typed) {
  const std::size_t separator = typed.find_last_of("/\\");
  std::string_view name = separator == std::string_view::npos ? typed : typed.substr(separator + 1);
  // The size test comes first: for a shorter name the subtraction would wrap around.
  // "sub/menu.bat" leaves the name "menu" and keeps its path, while "sub/menu" becomes
  // "sub/menu.BAT".
  const bool extensionTyped =
      name.size() >= kExtension.size() && Upper(name.substr(name.size() - kExtension.size())) == kExtension;
  if (extensionTyped) name.remove_suffix(kExtension.size());
  const std::string path = extensionTyped ? std::string(typed) : std::string(typed) + std::string(kExtension);
  if (name.empty()) return BatchFileName{BatchFileName::Verdict::Empty, path, ""};
  // Blanks and dots would fail the character loop too; testing them earlier gives each its own
  // message.
  if (name.find(' ') != std::string_view::npos) return Refused("DOS names have no blanks");
  if (name.find('.') != std::string_view::npos) return Refused("DOS names have no dots: .BAT is added");
  for (char c : name)
    if (!IsNameCharacter(c))
      return Refused("\"" + std::string(1, c) + "\" is not for DOS names: letters, digits, " +
                     "! # $ % & ' ( ) - @ ^ _ ` { } ~");
  if (name.size() > kNameMax) return Refused("DOS names have at most 8 characters");
  if (IsDevice(name)) return Refused(Upper(name) + " is a DOS device");
  return BatchFileName{BatchFileName::Verdict::Usable, path, ""};
}

}  // namespace rt
