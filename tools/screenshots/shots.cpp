#include "screenshots/shots.h"

#include <unistd.h>

#include <filesystem>
#include <map>
#include <stdexcept>

#include "app/main_menu.h"
#include "help/help_viewer.h"
#include "runtime/host_io.h"
#include "shared/prompt_text.h"
#include "support/headless_backend.h"
#include "ui/toolkit.h"

namespace screenshots {
namespace {

// Each picture: the keys pressed since the one before, and its name.
struct Scene {
  const char* keys;
  const char* name;
};

// The title; the main menu, the composer and its colour menu (Colorize Prompt); Yellow, hour and minute,
// drive and directory and ">" into the prompt, previewed on row 24; Configuration Complete, so the main
// menu previews the prompt; Help with Tavrin!, its first page.
constexpr Scene kScenes[] = {
    {"", "title"}, {" 1M", "color-chooser"}, {"MDEK", "composer"}, {"N", "main-menu"}, {"4", "help"},
};

// 1 April 1991, a Monday, 10:30 in the morning: the moment every picture shows.
rt::LocalTime StoppedClock() {
  return rt::LocalTime{1991, 4, 1, 1, 10, 30, 0, 0};
}

// Keeps the screen shown at the key waits that have a picture; runs out of keys after the last one.
class ShotBackend : public ui::HeadlessBackend {
 public:
  std::map<int, std::string> wanted;  // key wait (0-based) -> picture name
  std::map<std::string, ui::Screen> taken;

  ui::InputEvent NextEvent() override {
    if (auto it = wanted.find(waits_); it != wanted.end()) taken[it->second] = lastPresented;
    ++waits_;
    return HeadlessBackend::NextEvent();
  }

 private:
  int waits_ = 0;
};

// The working directory for the run, put back and removed at the end of the scope.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::string& helpFile) {
    std::string name = (std::filesystem::temp_directory_path() / "tavrin-screens-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
    path_ = name;
    std::error_code error;
    std::filesystem::copy_file(helpFile, path_ / "TAVRIN!.DOC", error);
    if (error) {
      std::filesystem::remove_all(path_);
      throw std::runtime_error("cannot copy the help file " + helpFile + ": " + error.message());
    }
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(old_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

 private:
  std::filesystem::path path_, old_;
};

}  // namespace

std::vector<Shot> TakeShots(const std::string& helpFile) {
  const std::string help = std::filesystem::absolute(helpFile).string();
  ScratchDirectory scratch(help);

  ShotBackend backend;
  int waits = 0;
  for (const Scene& scene : kScenes) {
    backend.Type(scene.keys);
    waits += static_cast<int>(std::char_traits<char>::length(scene.keys));
    backend.wanted[waits] = scene.name;
  }

  struct ClockStopped {
    ClockStopped() { rt::Clock().now = StoppedClock; }
    ~ClockStopped() { rt::ResetClock(); }
  } clock;
  ui::Toolkit tk(backend);
  ComposedPrompt prompt;
  try {
    RunTavrin(tk, prompt, InstalledHelpFile());
  } catch (const ui::OutOfInput&) {
    // The script ends on the last picture.
  }

  std::vector<Shot> shots;
  for (const Scene& scene : kScenes) {
    auto it = backend.taken.find(scene.name);
    if (it == backend.taken.end())
      throw std::runtime_error(std::string("the program never waited at the screen ") + scene.name);
    shots.push_back(Shot{scene.name, it->second});
  }
  return shots;
}

}  // namespace screenshots
