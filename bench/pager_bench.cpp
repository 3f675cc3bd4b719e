// The help viewer on a 1 GiB help file. End, the last page: the program in a pseudo-terminal of 80x25 from
// its first help page, against `less`'s G on the same file, and the pager (runtime/text_pager.h) by itself
// in the driver. Peak memory: the viewer paging the whole file back to the first page and on to the last
// again, against the viewer as it was before it paged back (the lines forward through ForEachDosLine, a key
// always waiting), each in a child forked from the same state of the driver, so both start from the same
// resident pages.
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench.h"
#include "help/help_viewer.h"
#include "pty_timing.h"
#include "runtime/dos_lines.h"
#include "runtime/text_pager.h"
#include "shared/screens.h"
#include "ui/keyboard.h"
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

// Keys for the viewer, without end: End, PgUp until the first page, then Space until it leaves after the
// last. At each wait it checks the page shown (the number of the line on its first row) and counts those
// that are not the page the keys must give.
class BackAndForthKeys : public ui::HeadlessBackend {
 public:
  void Present(const ui::Screen& screen) override {
    ++presents;
    // Wait 1: the first page; 2: the last; 3 to kPages + 1: one page back each; then one on each.
    const std::int64_t wait = presents;
    const std::int64_t page = wait == 1 ? 1 : wait <= kPages + 1 ? kPages - (wait - 2) : wait - kPages;
    const std::string want = LinePrefix((page - 1) * rt::kPageRows + 1);
    for (std::size_t i = 0; i < want.size(); ++i)
      if (screen.At(kHelpTextColumn + static_cast<int>(i), kHelpFirstRow).ch !=
          static_cast<std::uint8_t>(want[i])) {
        ++wrongPages;
        break;
      }
  }
  ui::InputEvent NextEvent() override {
    ++reads;
    if (reads == 1) return ui::ScanEvent(ui::scan::kEnd);
    if (reads <= kPages) return ui::ScanEvent(ui::scan::kPgUp);
    return ui::CharEvent(ui::key::kSpace);
  }
  bool BreakPending() override { return false; }

  std::int64_t reads = 0;
  std::int64_t wrongPages = 0;
};

// The viewer: End, back to the first page and on to the last. 0 when it showed every page it had to, one a
// key, and left at the key after the last page.
int PageBackAndForth(const fs::path& directory) {
  if (chdir(directory.c_str()) != 0) return 2;
  BackAndForthKeys keys;
  ui::Toolkit tk(keys);
  ShowHelpFile(tk, InstalledHelpFile());
  return keys.reads == 2 * kPages && keys.presents == 2 * kPages && keys.wrongPages == 0 ? 0 : 3;
}

// The viewer as it was before it paged back, the reference for its memory: the lines forward as DOS reads
// them (their first 160 bytes), twenty a page, each written through the console, and a key at each page. A
// page is shown once the next line comes, or the text ends.
int PageForwardAsBefore(const std::string& file) {
  EndlessKeys keys(' ');
  ui::Toolkit tk(keys);
  std::int64_t lines = 0;
  int row = kHelpFirstRow;
  const auto showPage = [&tk] {
    tk.WriteCentered(kHelpPagePrompt, "Any Key To Continue");
    tk.WaitForKey();
    tk.CloseWindow();
    DrawScreenFrame(tk);
  };
  tk.OpenWindow(kHelpWindow);
  const int error = rt::ForEachDosLine(file, rt::kMaxLineLength, [&](const rt::DosLine& line) {
    if (row == kHelpBlankRow) {
      showPage();
      tk.OpenWindow(kHelpWindow);
      row = kHelpFirstRow;
    }
    ++lines;
    tk.PlaceCursor(kHelpTextColumn, row++);
    tk.SetTextColors(kHelpText);
    tk.WriteAtCursor(line.text);
  });
  if (error != 0) return 2;
  if (row != kHelpFirstRow) showPage();
  return lines == kLines && keys.presents == kPages ? 0 : 3;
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

// A program's End: the time from the key to the finished frame, which must show the last line; best of a
// few, each in a new session (the first End of a session reads the whole text), and the peak resident set
// of the last session.
struct EndTiming {
  double seconds = 1e30;
  long maxRssKiB = 0;
};

// The key as the terminal sends it: ESC O final once the program has set keypad transmit mode, ESC [ final
// otherwise.
std::string CursorKey(const PtyProgram& p, char final) {
  const std::size_t on = p.Output().rfind("\x1b[?1h");
  const std::size_t off = p.Output().rfind("\x1b[?1l");
  const bool keypad = on != std::string::npos && (off == std::string::npos || off < on);
  return std::string(keypad ? "\x1bO" : "\x1b[") + final;
}

template <class Open>
EndTiming TimeEnd(const std::string& name, Open open,
                  const std::function<std::string(const PtyProgram&)>& end) {
  EndTiming timing;
  for (int i = 0; i < kRepeats; ++i) {
    std::unique_ptr<PtyProgram> program = open();
    const double sent = program->Send(end(*program));
    const PtyFrame frame = program->AwaitFrame(600);
    timing.seconds = std::min(timing.seconds, frame.lastByte - sent);
    Emulator screen;
    screen.Feed(program->Output());
    if (screen.Find(LinePrefix(kLines)).first == 0)
      throw std::runtime_error(name + " after End does not show line " + std::to_string(kLines) + ":\n" +
                               screen.Text());
    timing.maxRssKiB = program->End();
  }
  return timing;
}

// The program in the directory of the file: its title, the main menu, then "4" for the first help page.
EndTiming ViewerEnd(const std::string& tavrin, const fs::path& directory) {
  return TimeEnd(
      "the help viewer",
      [&] {
        auto program = std::make_unique<PtyProgram>(std::vector<std::string>{tavrin}, directory.string());
        program->AwaitFrame(60);
        program->Send("\r");
        program->AwaitFrame(60);
        program->Send("4");
        program->AwaitFrame(60);
        Emulator screen;
        screen.Feed(program->Output());
        if (screen.Find(LinePrefix(1)).first == 0)
          throw std::runtime_error("the help viewer's first page does not show line 1:\n" + screen.Text());
        return program;
      },
      [](const PtyProgram& p) { return CursorKey(p, 'F'); });
}

// less on the file, its first page shown, then G.
EndTiming LessEnd(const std::string& file, const fs::path& directory) {
  return TimeEnd(
      "less",
      [&] {
        auto program =
            std::make_unique<PtyProgram>(std::vector<std::string>{"/usr/bin/less", file}, directory.string());
        program->AwaitFrame(60);
        return program;
      },
      [](const PtyProgram&) { return std::string("G"); });
}

}  // namespace

void RunPagerBench(const std::string& tavrin) {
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

    const EndTiming viewer = ViewerEnd(fs::absolute(tavrin).string(), root);
    const EndTiming less = LessEnd(file, root);
    const double pager = PagerEnd(file);
    const ChildRun before = InChild([&] { return PageForwardAsBefore(file); });
    const ChildRun both = InChild([&] { return PageBackAndForth(root); });
    if (before.status != 0 || both.status != 0)
      throw std::runtime_error("a paging child failed (status " + std::to_string(before.status) + ", " +
                               std::to_string(both.status) + ")");
    fs::remove_all(root);

    const std::string text = "1 GiB, " + std::to_string(kLines) + " lines of 77 characters, CR LF";
    AddRow({"End in the help viewer (" + text + "): key to the finished last page, best of 3",
            Fixed(viewer.seconds, 3) + " s", "less G " + Fixed(less.seconds, 3) + " s",
            Fixed(viewer.seconds / less.seconds, 3) + "x", "<= 1.0x", viewer.seconds <= less.seconds});
    AddRow({"peak RSS (ru_maxrss) of the session after End, 1 GiB (information)",
            std::to_string(viewer.maxRssKiB) + " KiB",
            "less after G " + std::to_string(less.maxRssKiB) + " KiB",
            Fixed(static_cast<double>(viewer.maxRssKiB) / static_cast<double>(less.maxRssKiB), 2) + "x", "-",
            true});
    AddRow(
        {"the pager's End by itself, in the driver: Last and the last page's rows, best of 3 (information)",
         Fixed(pager, 3) + " s", "less G " + Fixed(less.seconds, 3) + " s",
         Fixed(pager / less.seconds, 3) + "x", "-", true});
    const long growth = both.maxRssKiB - before.maxRssKiB;
    AddRow({"help viewer peak RSS (ru_maxrss), 1 GiB: End, PgUp back to the first page, Space on to the last",
            std::to_string(both.maxRssKiB) + " KiB",
            "the viewer before, paging it forward: " + std::to_string(before.maxRssKiB) + " KiB",
            (growth >= 0 ? "+" : "") + std::to_string(growth) + " KiB", "<= +1024 KiB", growth <= 1024});
    AddRow({"help viewer, 1 GiB back and forth headless, every page drawn (information)",
            Fixed(both.seconds, 2) + " s", "the viewer before, forward " + Fixed(before.seconds, 2) + " s",
            "-", "-", true});
  } catch (...) {
    fs::remove_all(root);
    throw;
  }
}

}  // namespace bench
