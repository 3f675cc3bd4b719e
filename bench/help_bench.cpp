// Help viewer throughput and memory: generated help files paged to the end with keys always waiting, in a
// child process each, against `cat FILE > /dev/null` on the same file. The speed is information; the target
// is the flat memory at 1 GiB.
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench.h"
#include "help/help_viewer.h"
#include "ui/toolkit.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kMiB = 1024 * 1024;
constexpr std::uintmax_t kGiB = 1024 * kMiB;
constexpr int kRepeats = 3;

// Writes exactly size bytes of 77-character lines ended by lineEnd; the last line is cut where the size ends.
void WriteHelpFile(const fs::path& path, std::uintmax_t size, const std::string& lineEnd) {
  std::string block;
  for (int n = 0; n < 1000; ++n) {
    std::string line = "Line " + std::to_string(n) + ": ";
    for (int i = 0; line.size() < 77; ++i) line.push_back(static_cast<char>('a' + (n + i) % 26));
    block += line + lineEnd;
  }
  std::ofstream out(path, std::ios::binary);
  for (std::uintmax_t left = size; left > 0;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uintmax_t>(left, block.size()));
    out.write(block.data(), static_cast<std::streamsize>(n));
    left -= n;
  }
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

struct Measured {
  double helpSeconds = 1e30;
  double catSeconds = 1e30;
  long helpRssKiB = 0;
};

// Best of a few runs each, the cache warmed by one cat first.
Measured Measure(const fs::path& directory) {
  const std::string file = (directory / "TAVRIN!.DOC").string();
  Measured m;
  RunChild({"/bin/cat", file});
  for (int i = 0; i < kRepeats; ++i) {
    const ChildRun cat = RunChild({"/bin/cat", file});
    m.catSeconds = std::min(m.catSeconds, cat.seconds);
    const ChildRun help = RunChild({SelfPath(), "--page-help", directory.string()});
    if (help.status != 0) throw std::runtime_error("the help viewer child failed on " + file);
    m.helpSeconds = std::min(m.helpSeconds, help.seconds);
    m.helpRssKiB = std::max(m.helpRssKiB, help.maxRssKiB);
  }
  return m;
}

// Information, without a target: the headless backend measures the cell model with no terminal behind it
// (what a user waits for is the page on the terminal, in the pages rows).
void SpeedRow(const std::string& name, std::uintmax_t size, const Measured& m) {
  const double mib = static_cast<double>(size) / static_cast<double>(kMiB);
  const double ratio = m.catSeconds / m.helpSeconds;
  AddRow({name, Fixed(mib / m.helpSeconds, 0) + " MiB/s (" + Fixed(m.helpSeconds, 3) + " s)",
          "cat " + Fixed(mib / m.catSeconds, 0) + " MiB/s (" + Fixed(m.catSeconds, 3) + " s)",
          Fixed(ratio, 2) + "x", "-", true});
}

fs::path MakeDirectory(const fs::path& root, const char* name) {
  fs::path dir = root / name;
  fs::create_directory(dir);
  return dir;
}

}  // namespace

int PageHelpChild(const std::string& directory) {
  if (chdir(directory.c_str()) != 0) return 2;
  EndlessKeys keys(' ');
  ui::Toolkit tk(keys);
  ShowHelpFile(tk, InstalledHelpFile());
  std::printf("%d pages\n", keys.presents);
  return 0;
}

void RunHelpBench() {
  char pattern[] = "/tmp/tavrin-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  const fs::path root = pattern;
  struct statvfs disk {};
  const bool room = statvfs(root.c_str(), &disk) == 0 &&
                    static_cast<std::uintmax_t>(disk.f_bavail) * disk.f_frsize > kGiB + kGiB / 2;

  const fs::path small = MakeDirectory(root, "small");
  WriteHelpFile(small / "TAVRIN!.DOC", kMiB, "\r\n");
  const Measured s = Measure(small);
  SpeedRow("help paging headless, 1 MiB CR LF", kMiB, s);

  if (!room) {
    AddRow({"help paging, 1 GiB files", "skipped: less than 1.5 GiB free in /tmp", "-", "-", "-", false});
    fs::remove_all(root);
    return;
  }
  // One big file at a time, deleted before the next.
  const fs::path big = MakeDirectory(root, "crlf");
  WriteHelpFile(big / "TAVRIN!.DOC", kGiB, "\r\n");
  const Measured b = Measure(big);
  fs::remove_all(big);
  SpeedRow("help paging headless, 1 GiB CR LF", kGiB, b);

  const fs::path lf = MakeDirectory(root, "lf");
  WriteHelpFile(lf / "TAVRIN!.DOC", kGiB, "\n");
  const Measured l = Measure(lf);
  fs::remove_all(root);
  SpeedRow("help paging headless, 1 GiB of LF-only lines", kGiB, l);

  const long growth = std::max(b.helpRssKiB, l.helpRssKiB) - s.helpRssKiB;
  AddRow({"help peak RSS at 1 GiB", std::to_string(std::max(b.helpRssKiB, l.helpRssKiB)) + " KiB",
          "1 MiB file: " + std::to_string(s.helpRssKiB) + " KiB",
          (growth >= 0 ? "+" : "") + std::to_string(growth) + " KiB", "<= +1024 KiB", growth <= 1024});
}

}  // namespace bench
