// The AUTOEXEC.BAT merge on any old file contents and any prompt: afterwards the file holds exactly the old
// bytes up to the logical end (the first Ctrl-Z, else all of them), CR LF when those bytes end inside a
// line (LF when they end in a CR alone), the two lines "REM Placed here by Tavrin!" and the PROMPT line, and
// then the old bytes from the Ctrl-Z on. By a copy, or in place where the file has a second hard link, which
// then shows the same bytes.
//
// Input: one byte whose low bit picks the file's name case (AUTOEXEC.BAT or autoexec.bat), whose next bit
// gives the file a second hard link, and whose value div 4 is the prompt's length; the prompt's bytes, then
// the old contents.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "output/autoexec_merge.h"
#include "runtime/host_io.h"
#include "shared/prompt_text.h"
#include "support/headless_backend.h"
#include "ui/toolkit.h"

namespace {

// One scratch directory for the whole fuzzing run, the current directory during each input; removed at
// the exit (its name is kept in plain storage, which outlives the exit handlers).
char scratchPath[4096];

const char* ScratchDirectory() {
  if (scratchPath[0] == 0) {
    const std::string pattern =
        (std::filesystem::temp_directory_path() / "tavrin-fuzz-append-XXXXXX").string();
    if (pattern.size() >= sizeof scratchPath) std::abort();
    pattern.copy(scratchPath, pattern.size());
    if (::mkdtemp(scratchPath) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(scratchPath, ignored);
    });
  }
  return scratchPath;
}

std::string ReadBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where DOS stops reading: the first Ctrl-Z, else the end.
std::size_t LogicalEnd(std::string_view old) {
  return std::min(old.find('\x1A'), old.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const std::string home = std::filesystem::current_path().string();
  if (::chdir(ScratchDirectory()) != 0) std::abort();
  const char* name = (data[0] & 1) != 0 ? "autoexec.bat" : "AUTOEXEC.BAT";
  const bool hardLink = (data[0] & 2) != 0;
  const std::size_t promptLength = std::min<std::size_t>(data[0] >> 2, size - 1);
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string prompt(rest.substr(0, promptLength));
  const std::string_view old = rest.substr(promptLength);

  std::filesystem::remove("AUTOEXEC.BAT");
  std::filesystem::remove("autoexec.bat");
  std::filesystem::remove("LINK.BAT");
  std::ofstream(name, std::ios::binary).write(old.data(), static_cast<std::streamsize>(old.size()));
  if (hardLink) std::filesystem::create_hard_link(name, "LINK.BAT");

  // The flushes to disk are not made: they are not what is checked here, and each costs milliseconds.
  rt::Io().fsync = [](int) { return 0; };
  ui::HeadlessBackend keys;
  ui::Toolkit tk(keys);
  keys.Type("\r");  // the location field left empty: the current directory
  MergeIntoAutoexec(tk, ComposedPrompt{prompt, {}});
  if (keys.PendingEvents() != 0 || tk.OpenWindowCount() != 0) std::abort();

  const std::string_view kept = old.substr(0, LogicalEnd(old));
  const char* lineEnd = kept.empty() || kept.back() == '\n' ? "" : kept.back() == '\r' ? "\n" : "\r\n";
  const std::string expected = std::string(kept) + lineEnd + "REM Placed here by Tavrin!\r\n" +
                               PromptLine(prompt) + "\r\n" + std::string(old.substr(kept.size()));
  if (ReadBytes(name) != expected) std::abort();
  if (hardLink && ReadBytes("LINK.BAT") != expected) std::abort();
  // The merge leaves no file of its own.
  if (std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()) !=
      (hardLink ? 2 : 1))
    std::abort();
  rt::ResetIo();
  if (::chdir(home.c_str()) != 0) std::abort();
  return 0;
}
