// Writes the pictures of the program's screens as SVG files: tavrin_screenshots HELP_FILE DIRECTORY.
// Pictures that did not change keep their files untouched; an SVG file in the directory that is no longer
// drawn is removed.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "screenshots/shots.h"
#include "screenshots/svg_screen.h"

namespace {

// Binary mode keeps every byte as it stands, so the comparison with a new picture is exact. A file
// that cannot be opened reads as empty, differs from any picture and is written again.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s HELP_FILE DIRECTORY\n", argv[0]);
    return 2;
  }
  const std::filesystem::path directory = argv[2];
  try {
    // Every picture is taken before the directory is touched, so a run that throws here leaves the
    // old files alone. TakeShots puts the working directory back before it returns, so a relative
    // DIRECTORY still resolves from where the tool was started.
    const auto shots = screenshots::TakeShots(argv[1]);
    std::filesystem::create_directories(directory);
    std::set<std::string> drawn;
    for (const screenshots::Shot& shot : shots) {
      const std::string file = shot.name + ".svg";
      // Entered before the unchanged test, or the clean-up below would remove the files that were
      // skipped.
      drawn.insert(file);
      const std::filesystem::path path = directory / file;
      const std::string svg = screenshots::ScreenToSvg(shot.screen);
      if (std::filesystem::exists(path) && ReadAll(path) == svg) {
        std::printf("unchanged %s\n", path.c_str());
        continue;
      }
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << svg;
      // Closing flushes the buffer, so the test after it catches a late write error as well as a
      // failed open.
      out.close();
      if (!out) {
        std::fprintf(stderr, "tavrin_screenshots: cannot write %s\n", path.c_str());
        return 1;
      }
      std::printf("wrote     %s\n", path.c_str());
    }
    // Reached only once every picture is in place. With "help" renamed to "manual", manual.svg is
    // written above and help.svg goes here.
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      if (entry.path().extension() == ".svg" && !drawn.count(entry.path().filename().string())) {
        std::filesystem::remove(entry.path());
        std::printf("removed   %s\n", entry.path().c_str());
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tavrin_screenshots: %s\n", e.what());
    return 1;
  }
  return 0;
}
