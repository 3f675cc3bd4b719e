// The whole program, headless, driven by any key stream in a fresh scratch directory that holds a small
// AUTOEXEC.BAT and TAVRIN!.DOC, with failing host calls mixed into the keys. A run ends when the program
// quits or waits for a key the input does not have. Checked at every screen shown: the prompt never longer
// than 160 characters, at most one window of the program's own besides a menu's, and while the main menu is
// shown no window but the menu's own. Checked at every host call that names a file: it lies in the scratch
// directory. Checked before every key is read, and at the end: every file is as it was or one step on - a
// file merged into (AUTOEXEC.BAT, or any file named in full) exactly its old text with the two lines at its
// logical end or in the place of its last earlier pair, a batch file exactly the four lines - and nothing
// else is there (a new file a writer made is gone, unless the removal itself failed). The help file is
// never written: it is read-only here, so that it stays the text the check knows.
//
// Input: an optional help file (a first byte 0x80 + n: the next 8 x n bytes are TAVRIN!.DOC instead of the
// small one), then keys: bytes 0x01..0xDF are character keys; 0xE0..0xEF keys without a character from a
// table; 0xF0..0xF7 a mouse event at the next two bytes' column and row; 0xF8 a failing host call: of the
// calls made after the next key is read, the one the next byte (mod 16) counts on from there fails with the
// error the byte after it picks from a table (or takes half the bytes, for a write); 0xF9..0xFF a key
// without a character whose scan code is the next byte. NUL is skipped. Ctrl-Break is never sent: it ends
// the process by design (exit 255), as does a failed read of the help file once it is open (the run-time
// error report, kept for the help viewer), so the help file's reads, seeks and close never fail here.
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
const std::string kAutoexec = "@ECHO OFF\r\nPATH C:\\DOS\r\n\x1A";

constexpr std::uint8_t kKeysWithoutCharacter[16] = {
    ui::scan::kUp,   ui::scan::kDown, ui::scan::kLeft, ui::scan::kRight,
    ui::scan::kHome, ui::scan::kEnd,  ui::scan::kPgUp, ui::scan::kPgDn,
    ui::scan::kIns,  ui::scan::kDel,  ui::scan::kF1,   ui::scan::kF10,
    ui::scan::kAltD, 60 /* F2 */,     ui::scan::kF3,   15 /* Shift+Tab */};

// The errors a failing call gives; 0 is a write that takes half its bytes.
constexpr int kErrors[16] = {ENOSPC, EIO,   EROFS,  EACCES, EDQUOT, EFBIG,        EINTR,  EPERM,
                             ENOENT, EBUSY, ENOLCK, EEXIST, EMFILE, ENAMETOOLONG, EAGAIN, 0};

std::string scratch;  // the scratch directory of the run, as the host resolves it

// The failing calls armed so far, by the number of the call (counted over the run), and what happened.
struct Faults {
  long calls = 0;
  std::map<long, int> armed;  // call number -> error
  bool unlinkFailed = false;  // a new file a writer made may be left
  int helpFile = -1;          // the help file's descriptor: its reads, seeks and close never fail
} faults;

// The error the call fails with, or -1 when it is made.
int FaultNow() {
  const auto it = faults.armed.find(++faults.calls);
  if (it == faults.armed.end()) return -1;
  const int error = it->second;
  faults.armed.erase(it);
  return error;
}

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

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the two writers may make of a file, written out here from the rules, not from the program.
std::string BatchFile(const std::string& prompt) {
  return "@ECHO OFF\r\nREM Tavrin! v1.5\xE1 Prompt File\r\nCLS\r\n" + PromptLine(prompt) + "\r\n";
}
std::string Merged(const std::string& old, const std::string& prompt) {
  const std::size_t end = std::min(old.find('\x1A'), old.size());
  std::string text = old.substr(0, end);
  if (!text.empty() && text.back() == '\r') {
    text += '\n';
  } else if (!text.empty() && text.back() != '\n') {
    text += "\r\n";
  }
  return text + "REM Placed here by Tavrin!\r\n" + PromptLine(prompt) + "\r\n" + old.substr(end);
}
// The merge's lines in the place of the file's last earlier pair: a "REM Placed here by Tavrin!" line
// directly followed by a PROMPT line, before the first Ctrl-Z (the files here hold only lines the program
// wrote, each ended by CR LF); nothing when there is none.
std::optional<std::string> Replaced(const std::string& old, const std::string& prompt) {
  const std::string rem = "REM Placed here by Tavrin!\r\n";
  const std::size_t end = std::min(old.find('\x1A'), old.size());
  const std::string text = old.substr(0, end);
  for (std::size_t at = text.rfind(rem); at != std::string::npos;
       at = at == 0 ? std::string::npos : text.rfind(rem, at - 1)) {
    const std::size_t line = at + rem.size();
    if ((at > 0 && text[at - 1] != '\n') || text.compare(line, 7, "PROMPT ") != 0) continue;
    const std::size_t lineEnd = std::min(text.find("\r\n", line), text.size());
    const std::size_t after = std::min(lineEnd + 2, text.size());
    return text.substr(0, at) + rem + PromptLine(prompt) + "\r\n" + old.substr(after);
  }
  return std::nullopt;
}

// Every file of the scratch directory (relative path -> bytes) as the last check found it.
std::map<std::string, std::string> files;
std::string helpText;

// Every file is as the last check found it, or one step on; nothing else is there.
void CheckFiles(const std::string& prompt) {
  std::map<std::string, std::string> now;
  for (const auto& entry : fs::recursive_directory_iterator(scratch)) {
    if (entry.is_directory()) continue;
    if (!entry.is_regular_file()) std::abort();
    const fs::path relative = fs::relative(entry.path(), scratch);
    const std::string name = relative.filename().string();
    if (faults.unlinkFailed && name.size() == 12 && name.starts_with("TAV") && name.ends_with(".TMP")) {
      fs::remove(entry.path());  // left by a writer whose removal of it failed
      continue;
    }
    now[relative.string()] = ReadBytes(entry.path());
  }
  for (auto& [path, bytes] : now) {
    if (path == "TAVRIN!.DOC") {
      if (bytes != helpText) std::abort();
      continue;
    }
    const auto before = files.find(path);
    if (before != files.end() && bytes == before->second) continue;
    if (path.ends_with(".BAT") && bytes == BatchFile(prompt)) continue;
    if (before != files.end() && bytes == Merged(before->second, prompt)) continue;
    if (before != files.end() && bytes == Replaced(before->second, prompt)) continue;
    std::abort();
  }
  for (const auto& [path, bytes] : files)
    if (!now.contains(path)) std::abort();  // nothing is ever removed
  files = std::move(now);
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

  // The files checked, the faults met on the way armed, then the next key.
  ui::InputEvent NextEvent() override {
    CheckFiles(prompt_.PromptText);
    for (; next_ < script_.size(); ++next_) {
      const Item& item = script_[next_];
      if (item.kind != Item::Kind::Fault) break;
      faults.armed[faults.calls + 1 + item.a] = kErrors[item.b];
    }
    if (next_ < script_.size()) {
      const Item& item = script_[next_++];
      switch (item.kind) {
        case Item::Kind::Key:
          Key(static_cast<std::uint8_t>(item.a));
          break;
        case Item::Kind::Extended:
          Extended(static_cast<std::uint8_t>(item.a));
          break;
        case Item::Kind::Mouse: {
          static constexpr ui::MouseButton kButtons[] = {ui::MouseButton::None, ui::MouseButton::Left,
                                                         ui::MouseButton::Right, ui::MouseButton::None};
          Mouse(item.a, item.b, kButtons[item.c & 3]);
          break;
        }
        case Item::Kind::Fault:
          break;
      }
    }
    return HeadlessBackend::NextEvent();
  }

  void Script(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      const std::uint8_t b = data[i];
      if (b == 0) continue;
      if (b < 0xE0) {
        script_.push_back({Item::Kind::Key, b, 0, 0});
      } else if (b < 0xF0) {
        script_.push_back({Item::Kind::Extended, kKeysWithoutCharacter[b - 0xE0], 0, 0});
      } else if (b < 0xF8) {
        if (i + 2 >= size) return;
        // 0 and 81 are just off the screen
        script_.push_back({Item::Kind::Mouse, data[i + 1] % 82, data[i + 2] % 27, b});
        i += 2;
      } else if (b == 0xF8) {
        if (i + 2 >= size) return;
        script_.push_back({Item::Kind::Fault, data[i + 1] % 16, data[i + 2] % 16, 0});
        i += 2;
      } else {
        if (++i >= size) return;
        script_.push_back({Item::Kind::Extended, data[i], 0, 0});
      }
    }
  }

 private:
  struct Item {
    enum class Kind { Key, Extended, Mouse, Fault } kind;
    int a, b, c;
  };
  const ComposedPrompt& prompt_;
  std::vector<Item> script_;
  std::size_t next_ = 0;
};

// Paths must stay in the scratch directory. One typed to reach outside it (absolute, or through "..") is
// refused as a locked directory would refuse it: the program hands over typed paths as they are, so such a
// write is the user's request, not a fault.
bool Outside(const char* path) {
  const std::string_view p = path;
  return p.empty() || p.front() == '/' || p == ".." || p.starts_with("../") || p.find("/../") != p.npos ||
         p.ends_with("/..");
}

// A name to be written lies in the scratch directory (its directory resolved as the host resolves it).
void MustBeInside(const char* path) {
  const fs::path parent = fs::path(path).parent_path();
  char resolved[PATH_MAX];
  if (::realpath(parent.empty() ? "." : parent.c_str(), resolved) != nullptr) {
    const std::string_view dir = resolved;
    if (dir != scratch && !dir.starts_with(scratch + "/")) std::abort();
  }
}

// The host calls of the run: each named file checked, each counted, the armed one failing.
template <typename Result, typename Call>
Result Counted(Call call) {
  const int error = FaultNow();
  if (error > 0) {
    errno = error;
    return -1;
  }
  return call();
}

// The help file, which is never written here.
bool NamesHelpFile(const char* path) {
  return fs::path(path).filename() == "TAVRIN!.DOC";
}

int FuzzOpen(const char* path, int flags, mode_t mode) {
  if (Outside(path) || (NamesHelpFile(path) && (flags & O_ACCMODE) != O_RDONLY)) {
    errno = EACCES;
    return -1;
  }
  if ((flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0) MustBeInside(path);
  const int fd = Counted<int>([&] { return ::open(path, flags, mode); });
  if (fd >= 0 && std::string_view(path).ends_with("TAVRIN!.DOC")) faults.helpFile = fd;
  return fd;
}
ssize_t FuzzRead(int fd, void* buffer, size_t count) {
  if (fd == faults.helpFile) return ::read(fd, buffer, count);
  return Counted<ssize_t>([&] { return ::read(fd, buffer, count); });
}
ssize_t FuzzWrite(int fd, const void* buffer, size_t count) {
  const int error = FaultNow();
  if (error == 0) return ::write(fd, buffer, count / 2);
  if (error > 0) {
    errno = error;
    return -1;
  }
  return ::write(fd, buffer, count);
}
off_t FuzzLseek(int fd, off_t offset, int whence) {
  if (fd == faults.helpFile) return ::lseek(fd, offset, whence);  // the pager seeks to page back
  return Counted<off_t>([&] { return ::lseek(fd, offset, whence); });
}
int FuzzFtruncate(int fd, off_t length) {
  return Counted<int>([&] { return ::ftruncate(fd, length); });
}
int FuzzFstat(int fd, struct stat* status) {
  return Counted<int>([&] { return ::fstat(fd, status); });
}
int FuzzClose(int fd) {
  if (fd == faults.helpFile) {
    faults.helpFile = -1;
    return ::close(fd);
  }
  const int error = FaultNow();
  const int result = ::close(fd);  // the handle is gone either way, as after a real failed close
  if (error <= 0) return result;
  errno = error;
  return -1;
}
// Not made: what reaches the disk is not what is checked here, and each would cost milliseconds.
int FuzzFsync(int) {
  return Counted<int>([] { return 0; });
}
int FuzzRename(const char* from, const char* to) {
  if (Outside(from) || Outside(to) || NamesHelpFile(to)) {
    errno = EACCES;
    return -1;
  }
  MustBeInside(to);
  return Counted<int>([&] { return ::rename(from, to); });
}
int FuzzUnlink(const char* path) {
  if (Outside(path)) {
    errno = EACCES;
    return -1;
  }
  MustBeInside(path);
  const int error = FaultNow();
  if (error > 0) {
    faults.unlinkFailed = true;
    errno = error;
    return -1;
  }
  return ::unlink(path);
}
int FuzzFchmod(int fd, mode_t mode) {
  return Counted<int>([&] { return ::fchmod(fd, mode); });
}
int FuzzFchown(int fd, uid_t owner, gid_t group) {
  return Counted<int>([&] { return ::fchown(fd, owner, group); });
}
int FuzzFlock(int fd, int operation) {
  return Counted<int>([&] { return ::flock(fd, operation); });
}
int FuzzStat(const char* path, struct stat* status) {
  if (Outside(path)) {
    errno = EACCES;
    return -1;
  }
  return Counted<int>([&] { return ::stat(path, status); });
}
int FuzzLstat(const char* path, struct stat* status) {
  if (Outside(path)) {
    errno = EACCES;
    return -1;
  }
  return Counted<int>([&] { return ::lstat(path, status); });
}
ssize_t FuzzReadlink(const char* path, char* buffer, size_t size) {
  if (Outside(path)) {
    errno = EACCES;
    return -1;
  }
  return Counted<ssize_t>([&] { return ::readlink(path, buffer, size); });
}

constexpr rt::HostIo kFuzzIo{FuzzOpen,  FuzzRead,  FuzzWrite,  FuzzLseek,   FuzzFtruncate, FuzzFstat,
                             FuzzClose, FuzzFsync, FuzzRename, FuzzUnlink,  FuzzFchmod,    FuzzFchown,
                             FuzzFlock, FuzzStat,  FuzzLstat,  FuzzReadlink};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string home = fs::current_path().string();
  static const std::string smallHelp = SmallHelpFile();

  helpText = smallHelp;
  if (size > 0 && data[0] >= 0x80) {
    const std::size_t length = std::min<std::size_t>(8u * (data[0] - 0x80u), size - 1);
    helpText.assign(reinterpret_cast<const char*>(data + 1), length);
    data += 1 + length;
    size -= 1 + length;
  }

  std::string pattern = (fs::temp_directory_path() / "tavrin-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) std::abort();
  char resolved[PATH_MAX];
  if (::realpath(".", resolved) == nullptr) std::abort();
  scratch = resolved;
  fs::create_directory("SUB");
  std::ofstream("AUTOEXEC.BAT", std::ios::binary) << kAutoexec;
  std::ofstream("TAVRIN!.DOC", std::ios::binary) << helpText;
  files = {{"AUTOEXEC.BAT", kAutoexec}};
  faults = Faults{};

  ComposedPrompt prompt;
  CheckingBackend keys(prompt);
  keys.Script(data, size);
  ui::Toolkit tk(keys);
  keys.toolkit = &tk;
  rt::Io() = kFuzzIo;
  try {
    RunTavrin(tk, prompt, InstalledHelpFile());
  } catch (const ui::OutOfInput&) {
    // the input ended while the program waited for a key
  }
  rt::ResetIo();
  if (prompt.PromptText.size() > kPromptTextMax) std::abort();
  CheckFiles(prompt.PromptText);

  if (::chdir(home.c_str()) != 0) std::abort();
  fs::remove_all(pattern);
  return 0;
}
