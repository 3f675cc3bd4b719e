// The benchmark driver: runs every section and prints one table of figures, each against a reference
// measured in the same run. Usage: tavrin_bench --tavrin PATH [--only help,pager,keys,terminal,menus,pages]
// ("startup" is another name for menus, whose sessions give the start-up rows).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>
#include <string>

#include "bench.h"

namespace {

void PrintTable() {
  std::printf("\n| figure | measured | reference (same run) | ratio | target | met |\n");
  std::printf("|---|---|---|---|---|---|\n");
  for (const bench::Row& r : bench::Rows())
    std::printf("| %s | %s | %s | %s | %s | %s |\n", r.figure.c_str(), r.measured.c_str(),
                r.reference.c_str(), r.ratio.c_str(), r.target.c_str(), r.met ? "yes" : "NO");
  std::printf("\n%ld cores (nproc)\n", sysconf(_SC_NPROCESSORS_ONLN));
}

constexpr const char* kSections[] = {"help", "pager", "keys", "terminal", "menus", "startup", "pages"};

// Every name in the --only list is a section.
bool KnownSections(const std::string& only) {
  std::size_t from = 0;
  while (from <= only.size()) {
    const std::size_t comma = std::min(only.find(',', from), only.size());
    const std::string name = only.substr(from, comma - from);
    if (std::find(std::begin(kSections), std::end(kSections), name) == std::end(kSections)) return false;
    from = comma + 1;
  }
  return true;
}

bool Wanted(const std::string& only, const char* section) {
  return only.empty() || ("," + only + ",").find(std::string(",") + section + ",") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  bench::SetSelfPath(n > 0 ? std::string(self, static_cast<std::size_t>(n)) : argv[0]);
  std::string tavrin = "build-bench/tavrin";
  std::string only;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--page-help" && i + 1 < argc) return bench::PageHelpChild(argv[i + 1]);
    if (arg == "--tavrin" && i + 1 < argc)
      tavrin = argv[++i];
    else if (arg == "--only" && i + 1 < argc && KnownSections(argv[i + 1]))
      only = argv[++i];
    else {
      std::fprintf(stderr, "usage: %s --tavrin PATH [--only help,pager,keys,terminal,menus,pages]\n",
                   argv[0]);
      return 2;
    }
  }
  try {
    if (Wanted(only, "help")) bench::RunHelpBench();
    if (Wanted(only, "pager")) bench::RunPagerBench(tavrin);
    if (Wanted(only, "keys")) bench::RunKeyBench();
    if (Wanted(only, "terminal")) bench::RunTerminalBench(tavrin);
    if (Wanted(only, "menus") || Wanted(only, "startup")) bench::RunMenuBench(tavrin);
    if (Wanted(only, "pages")) bench::RunPageBench(tavrin);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tavrin_bench: %s\n", e.what());
    PrintTable();
    return 1;
  }
  PrintTable();
  return 0;  // a missed target is a row marked NO, not a failed run
}
