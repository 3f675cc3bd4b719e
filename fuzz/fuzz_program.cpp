// The whole program, headless, driven by any key stream in a fresh scratch directory that holds a small
// AUTOEXEC.BAT and TAVRIN!.DOC. A run ends when the program quits or waits for a key the input does not
// have. Checked at every screen shown: the prompt never longer than 160 characters, at most one window of
// the program's own besides a menu's, and while the main menu is shown no window but the menu's own.
// Checked at every file opened for writing: it lies in the scratch directory.
//
// Input: an optional help file (a first byte 0x80 + n: the next 8 x n bytes are TAVRIN!.DOC instead of the
// small one), then keys: bytes 0x01..0xDF are character keys; 0xE0..0xEF keys without a character from a
// table; 0xF0..0xF7 a mouse event at the next two bytes' column and row; 0xF8..0xFF a key without a
// character whose scan code is the next byte. NUL is skipped. Ctrl-Break is never sent: it ends the
// process by design (exit 255), as does a run-time error, which would only come from a failing disk.
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/main_menu.h"
#include "help/help_viewer.h"
#include "runtime/host_io.h"
#include "shared/prompt_text.h"
#include "support/headless_backend.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMainMenuTitle = "Tavrin! v1.5\xE1 Main Menu";
constexpr int kMainMenuTitleColumn = 29;
constexpr int kMainMenuTitleRow = 9;

constexpr std::uint8_t kKeysWithoutCharacter[16] = {
    ui::scan::kUp,   ui::scan::kDown, ui::scan::kLeft, ui::scan::kRight,
    ui::scan::kHome, ui::scan::kEnd,  ui::scan::kPgUp, ui::scan::kPgDn,
    ui::scan::kIns,  ui::scan::kDel,  ui::scan::kF1,   ui::scan::kF10,
    ui::scan::kAltD, 60 /* F2 */,     63 /* F5 */,     15 /* Shift+Tab */};

std::string scratch;  // the scratch directory of the run, as the host resolves it

std::string SmallHelpFile() {
  std::string text;
  for (int n = 1; n <= 45; ++n) text += "Help line " + std::to_string(n) + "\r\n";
  text += std::string(200, 'L') + "\r\n\x1A" + "after the end";
  return text;
}

bool ShowsMainMenu(const ui::Screen& screen) {
  for (std::size_t i = 0; i < kMainMenuTitle.size(); ++i)
    if (screen.At(kMainMenuTitleColumn + static_cast<int>(i), kMainMenuTitleRow).ch !=
        static_cast<std::uint8_t>(kMainMenuTitle[i]))
      return false;
  return true;
}

class CheckingBackend : public ui::HeadlessBackend {
 public:
  explicit CheckingBackend(const ComposedPrompt& prompt) : prompt_(prompt) {}
  void Present(const ui::Screen& screen) override {
    HeadlessBackend::Present(screen);
    if (prompt_.PromptText.size() > kPromptTextMax) std::abort();
    if (toolkit == nullptr) std::abort();
    if (toolkit->OpenWindowCount() > 2) std::abort();
    if (ShowsMainMenu(screen) && toolkit->OpenWindowCount() != 1) std::abort();
  }
  const ui::Toolkit* toolkit = nullptr;  // the toolkit that presents, built over this backend

 private:
  const ComposedPrompt& prompt_;
};

// Opens for writing must stay in the scratch directory. A path typed to reach outside it (absolute, or
// through "..") is refused as a locked directory would refuse it: the program hands over typed paths as
// they are, so such a write is the user's request, not a fault.
int SandboxOpen(const char* path, int flags, mode_t mode) {
  const std::string_view p = path;
  if (p.empty() || p.front() == '/' || p == ".." || p.starts_with("../") || p.find("/../") != p.npos ||
      p.ends_with("/..")) {
    errno = EACCES;
    return -1;
  }
  if ((flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0) {
    const fs::path parent = fs::path(p).parent_path();
    char resolved[PATH_MAX];
    if (::realpath(parent.empty() ? "." : parent.c_str(), resolved) != nullptr) {
      const std::string_view dir = resolved;
      if (dir != scratch && !dir.starts_with(scratch + "/")) std::abort();
    }
  }
  return ::open(path, flags, mode);
}

void Script(CheckingBackend& keys, const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = data[i];
    if (b == 0) continue;
    if (b < 0xE0) {
      keys.Key(b);
    } else if (b < 0xF0) {
      keys.Extended(kKeysWithoutCharacter[b - 0xE0]);
    } else if (b < 0xF8) {
      if (i + 2 >= size) return;
      const int column = data[i + 1] % 82;  // 0 and 81 are just off the screen
      const int row = data[i + 2] % 27;
      i += 2;
      static constexpr ui::MouseButton kButtons[] = {ui::MouseButton::None, ui::MouseButton::Left,
                                                     ui::MouseButton::Right, ui::MouseButton::None};
      keys.Mouse(column, row, kButtons[b & 3]);
    } else {
      if (++i >= size) return;
      keys.Extended(data[i]);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string home = fs::current_path().string();
  static const std::string smallHelp = SmallHelpFile();

  std::string help = smallHelp;
  if (size > 0 && data[0] >= 0x80) {
    const std::size_t length = std::min<std::size_t>(8u * (data[0] - 0x80u), size - 1);
    help.assign(reinterpret_cast<const char*>(data + 1), length);
    data += 1 + length;
    size -= 1 + length;
  }

  std::string pattern = (fs::temp_directory_path() / "tavrin-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) std::abort();
  char resolved[PATH_MAX];
  if (::realpath(".", resolved) == nullptr) std::abort();
  scratch = resolved;
  fs::create_directory("SUB");
  std::ofstream("AUTOEXEC.BAT", std::ios::binary) << "@ECHO OFF\r\nPATH C:\\DOS\r\n\x1A";
  std::ofstream("TAVRIN!.DOC", std::ios::binary) << help;

  ComposedPrompt prompt;
  CheckingBackend keys(prompt);
  Script(keys, data, size);
  ui::Toolkit tk(keys);
  keys.toolkit = &tk;
  rt::ResetIo();
  rt::Io().open = SandboxOpen;
  try {
    RunTavrin(tk, prompt, InstalledHelpFile());
  } catch (const ui::OutOfInput&) {
    // the input ended while the program waited for a key
  }
  rt::ResetIo();
  if (prompt.PromptText.size() > kPromptTextMax) std::abort();

  if (::chdir(home.c_str()) != 0) std::abort();
  fs::remove_all(pattern);
  return 0;
}
