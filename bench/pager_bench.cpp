// The help pager (runtime/text_pager.h) on a 1 GiB help file: End, the last page, against `less`'s G on the
// same file in a pseudo-terminal of 80x25; and the peak memory of paging the whole file back to the first
// page and on to the last again, against today's viewer paging it forward (ShowHelpFile, a key always
// waiting), each in a child forked from the same state of the driver, so both start from the same resident
// pages.
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "bench.h"
#include "help/help_viewer.h"
#include "pty_timing.h"
#include "runtime/text_pager.h"
#include "ui/toolkit.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kGiB = 1024 * 1024 * 1024;
constexpr std::size_t kLineLength = 77;  // one row each
constexpr std::int64_t kLines = kGiB / (kLineLength + 2);
constexpr std::int64_t kPages = (kLines + rt::kPageRows - 1) / rt::kPageRows;
constexpr int kRepeats = 3;

// Line n: its number and letters, 77 characters.
void FormatLine(std::int64_t n, char* out) {
  const int length = std::snprintf(out, kLineLength + 1, "Line %09lld:", static_cast<long long>(n));
  for (std::size_t i = static_cast<std::size_t>(length); i < kLineLength; ++i)
    out[i] = i % 6 == 5 ? ' ' : static_cast<char>('a' + (n + static_cast<std::int64_t>(i)) % 26);
}

std::string LinePrefix(std::int64_t n) {
  char text[32];
  std::snprintf(text, sizeof text, "Line %09lld:", static_cast<long long>(n));
  return text;
}

// kLines lines with CR LF, a little under 1 GiB.
void WriteNumberedFile(const fs::path& path) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) throw std::runtime_error("cannot create " + path.string());
  std::string chunk;
  chunk.reserve(1 << 20);
  char line[kLineLength + 1];
  for (std::int64_t n = 1; n <= kLines; ++n) {
    FormatLine(n, line);
    chunk.append(line, kLineLength);
    chunk += "\r\n";
    if (chunk.size() + kLineLength + 2 > chunk.capacity() || n == kLines) {
      if (std::fwrite(chunk.data(), 1, chunk.size(), out) != chunk.size())
        throw std::runtime_error("cannot write " + path.string());
      chunk.clear();
    }
  }
  if (std::fclose(out) != 0) throw std::runtime_error("cannot write " + path.string());
}

// Runs the work in a forked child: its wall time, peak resident set and exit status (the work's result).
ChildRun InChild(const std::function<int()>& work) {
  std::fflush(nullptr);
  ChildRun run;
  const double start = Now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) _exit(work());
  rusage usage{};
  int status = 0;
  while (wait4(pid, &status, 0, &usage) < 0) {
  }
  run.seconds = Now() - start;
  run.maxRssKiB = usage.ru_maxrss;
  run.status = status;
  return run;
}

// The pager from its last page back to the first and on to the last, every page's rows taken as the
// viewer takes them. 0 when it went through every page, each of them whole.
int PageBackAndForth(const std::string& file) {
  rt::TextPager pager;
  if (pager.Open(file) != 0) return 2;
  pager.Last();
  std::int64_t back = 1;
  std::size_t rows = pager.Rows().size();
  while (pager.Previous()) {
    rows += pager.Rows().size();
    ++back;
  }
  std::int64_t on = 1;
  while (pager.Next()) {
    rows += pager.Rows().size();
    ++on;
  }
  pager.Close();
  // Every line's row once each way, but the first page's on the way on (it was the last on the way back).
  return back == kPages && on == kPages && rows == 2 * static_cast<std::size_t>(kLines) - rt::kPageRows ? 0
                                                                                                        : 3;
}

// Today's viewer, a page at each key, to the end of the text.
int PageForward(const fs::path& directory) {
  if (chdir(directory.c_str()) != 0) return 2;
  EndlessKeys keys(' ');
  ui::StartToolkit(keys);
  ShowHelpFile();
  return keys.presents >= kPages ? 0 : 3;
}

// The pager's End from its first page: seconds to the last page's rows, best of a few (the cache warm).
double PagerEnd(const std::string& file) {
  double best = 1e30;
  for (int i = 0; i < kRepeats; ++i) {
    rt::TextPager pager;
    if (pager.Open(file) != 0) throw std::runtime_error("the pager cannot open " + file);
    pager.Rows();
    const double start = Now();
    pager.Last();
    const std::vector<std::string> rows = pager.Rows();
    best = std::min(best, Now() - start);
    pager.Close();
    if (rows.empty() || rows.back().rfind(LinePrefix(kLines), 0) != 0)
      throw std::runtime_error("the pager's last page does not end with line " + std::to_string(kLines));
  }
  return best;
}

// less on the file, its first page shown, then G: seconds from the key to the finished frame, which must
// show the last line; best of a few.
double LessEnd(const std::string& file, const fs::path& directory) {
  double best = 1e30;
  for (int i = 0; i < kRepeats; ++i) {
    PtyProgram less({"/usr/bin/less", file}, directory.string());
    less.AwaitFrame(60);
    const double sent = less.Send("G");
    const PtyFrame frame = less.AwaitFrame(600);
    best = std::min(best, frame.lastByte - sent);
    Emulator screen;
    screen.Feed(less.Output());
    if (screen.Find(LinePrefix(kLines)).first == 0)
      throw std::runtime_error("less after G does not show line " + std::to_string(kLines) + ":\n" +
                               screen.Text());
    less.End();
  }
  return best;
}

}  // namespace

void RunPagerBench() {
  char pattern[] = "/tmp/tavrin-pager-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  const fs::path root = pattern;
  struct statvfs disk {};
  if (statvfs(root.c_str(), &disk) != 0 ||
      static_cast<std::int64_t>(disk.f_bavail) * static_cast<std::int64_t>(disk.f_frsize) < kGiB + kGiB / 2) {
    AddRow({"help pager, 1 GiB file", "skipped: less than 1.5 GiB free in /tmp", "-", "-", "-", false});
    fs::remove_all(root);
    return;
  }
  const fs::path path = root / "TAVRIN!.DOC";
  const std::string file = path.string();
  try {
    WriteNumberedFile(path);
    RunChild({"/bin/cat", file});  // into the cache

    const double pager = PagerEnd(file);
    const double less = LessEnd(file, root);
    const ChildRun forward = InChild([&] { return PageForward(root); });
    const ChildRun both = InChild([&] { return PageBackAndForth(file); });
    if (forward.status != 0 || both.status != 0)
      throw std::runtime_error("a paging child failed (status " + std::to_string(forward.status) + ", " +
                               std::to_string(both.status) + ")");
    fs::remove_all(root);

    const std::string text = "1 GiB, " + std::to_string(kLines) + " lines of 77 characters, CR LF";
    AddRow({"End on a help file (" + text + "): to the last page, best of 3", Fixed(pager, 3) + " s",
            "less G " + Fixed(less, 3) + " s", Fixed(pager / less, 3) + "x", "<= 1.0x", pager <= less});
    const long growth = both.maxRssKiB - forward.maxRssKiB;
    AddRow({"help pager peak RSS (ru_maxrss), 1 GiB: End, back to the first page, on to the last",
            std::to_string(both.maxRssKiB) + " KiB",
            "today's viewer paging it forward: " + std::to_string(forward.maxRssKiB) + " KiB",
            (growth >= 0 ? "+" : "") + std::to_string(growth) + " KiB", "<= +1024 KiB", growth <= 1024});
    AddRow({"help pager, 1 GiB back and forth, every page's rows (information)",
            Fixed(both.seconds, 2) + " s", "today's viewer forward " + Fixed(forward.seconds, 2) + " s", "-",
            "-", true});
  } catch (...) {
    fs::remove_all(root);
    throw;
  }
}

}  // namespace bench
