// What a user feels at the terminal: the time from a start or a key to the last byte of the finished frame,
// the bytes of a frame and the peak memory of the session, each for the program and for a peer doing the
// same thing, run in turns in one loop in pseudo-terminals of 80x25 (bench/pty_timing.h).
//
// Menus: start-up to the first frame, the first frame's bytes and Down keys in the main menu, against
// `dialog --menu` and `whiptail --menu` with the same five items. Pages: paging a help file of 200,000 lines
// of 70 characters, against `less` and `more` paging the same text with Space. Every frame is checked after
// its timing in a terminal emulator: the program's against the headless model, a peer's for its items, its
// highlight or its lines.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "bench.h"
#include "pty_timing.h"
#include "ui/keyboard.h"
#include "ui/toolkit.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr int kMenuRuns = 15;
constexpr int kMenuKeys = 4;  // Down from the first of five items to the last
constexpr int kPageRuns = 11;
constexpr int kPagesPerRun = 5;
constexpr int kHelpLines = 200000;
constexpr int kHelpLineLength = 70;
constexpr int kTracedPages = 50;    // pages counted under ptrace
constexpr int kTypedAhead = 20000;  // Spaces typed ahead at once
constexpr int kTypedAheadRuns = 3;

// The main menu's items, given to the peers' menus too.
const char* const kItems[5] = {"Create / Colorize new prompt", "Save Tavrin! file to disk",
                               "Merge prompt with Autoexec.bat", "Help with Tavrin!", "Quit - Return to DOS"};

struct Samples {
  std::vector<double> values;
  void Add(double v) { values.push_back(v); }
  double Median() const {
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  double Min() const { return *std::min_element(values.begin(), values.end()); }
  double Max() const { return *std::max_element(values.begin(), values.end()); }
};

// "median (min-max) unit" with values scaled.
std::string Spread(const Samples& s, double scale, int decimals, const std::string& unit) {
  if (s.Min() == s.Max()) return Fixed(s.Median() * scale, decimals) + unit;
  return Fixed(s.Median() * scale, decimals) + unit + " (" + Fixed(s.Min() * scale, decimals) + "-" +
         Fixed(s.Max() * scale, decimals) + ")";
}

void RatioRow(const std::string& figure, const Samples& program, const std::string& peer,
              const Samples& other, double scale, int decimals, const std::string& unit, double target) {
  const double ratio = program.Median() / other.Median();
  AddRow({figure, Spread(program, scale, decimals, unit), peer + " " + Spread(other, scale, decimals, unit),
          Fixed(ratio, 2) + "x", target > 0 ? "<= " + Fixed(target, 1) + "x" : "reported",
          target <= 0 || ratio <= target});
}

// The frames the program shows for the keys, replayed headless in the directory: one at each key wait and
// one at the wait after the last key.
std::vector<ui::Screen> ModelFrames(const fs::path& directory, const std::vector<ui::InputEvent>& keys) {
  std::vector<ui::Screen> frames = HeadlessFrames(directory.string(), keys);
  if (frames.size() != keys.size() + 1)
    throw std::runtime_error("the headless run waited " + std::to_string(frames.size()) + " times for " +
                             std::to_string(keys.size()) + " keys");
  return frames;
}

ui::InputEvent Key(std::uint8_t code) {
  ui::InputEvent e;
  e.code = code;
  return e;
}

ui::InputEvent DownEvent() {
  ui::InputEvent e;
  e.type = ui::InputEvent::Type::Extended;
  e.scan = ui::scan::kDown;
  return e;
}

struct Session {
  Samples startup;     // seconds
  Samples firstBytes;  // bytes
  Samples keys;        // seconds from a key to its frame
  Samples frameBytes;  // bytes of those frames
  Samples cpu;         // CPU seconds from a key to its frame
  Samples rss;         // KiB
};

// One program of a round: started and brought to where the keys are timed, then given those keys one at a
// time, then ended. The programs of a round stay alive together and take their keys in turns, so that what
// else the machine does at a moment falls on all of them alike; only the one given a key runs.
class Contender {
 public:
  explicit Contender(Session& s) : s_(s) {}
  virtual ~Contender() = default;
  virtual void Start() = 0;
  virtual void Key(int k) = 0;
  void End() { s_.rss.Add(static_cast<double>(p_->End())); }

 protected:
  // Starts argv and takes its first frame as the start-up.
  PtyFrame Launch(const std::vector<std::string>& argv, const fs::path& dir) {
    p_ = std::make_unique<PtyProgram>(argv, dir);
    const PtyFrame f = p_->AwaitFrame();
    s_.startup.Add(f.lastByte - p_->Started());
    s_.firstBytes.Add(static_cast<double>(f.bytes));
    return f;
  }
  // Sends a key, times its frame and feeds the frame to the emulator.
  PtyFrame Timed(const std::string& key) {
    const double cpu = p_->CpuSeconds();
    const double sent = p_->Send(key);
    const PtyFrame f = p_->AwaitFrame();
    s_.keys.Add(f.lastByte - sent);
    s_.frameBytes.Add(static_cast<double>(f.bytes));
    s_.cpu.Add(p_->CpuSeconds() - cpu);
    return f;
  }
  // Feeds one frame's bytes to the emulator and throws what check says is wrong with it.
  void Check(const PtyFrame& f, const std::string& what, const std::function<std::string()>& check) {
    screen_.Feed(std::string_view(p_->Output()).substr(f.offset, f.bytes));
    const std::string wrong = check();
    if (!wrong.empty()) throw std::runtime_error(what + ": " + wrong + "\n" + screen_.Text());
  }

  Session& s_;
  std::unique_ptr<PtyProgram> p_;
  Emulator screen_;
};

// The program in the main menu: start-up to the title screen, a key, then Downs.
class TavrinMenu : public Contender {
 public:
  TavrinMenu(Session& s, std::string binary, fs::path dir, const std::vector<ui::Screen>& frames)
      : Contender(s), binary_(std::move(binary)), dir_(std::move(dir)), frames_(frames) {}
  void Start() override {
    Check(Launch({binary_}, dir_), "tavrin title screen", [&] { return screen_.Compare(frames_[0]); });
    p_->Send("\r");
    Check(p_->AwaitFrame(), "tavrin main menu", [&] { return screen_.Compare(frames_[1]); });
  }
  void Key(int k) override {
    Check(Timed(p_->DownKey()), "tavrin Down " + std::to_string(k + 1),
          [&] { return screen_.Compare(frames_[static_cast<std::size_t>(k + 2)]); });
  }

 private:
  std::string binary_;
  fs::path dir_;
  const std::vector<ui::Screen>& frames_;
};

bool SameLook(const e2e::TermCell& a, const e2e::TermCell& b) {
  return a.fg == b.fg && a.bg == b.bg && a.bold == b.bold && a.reverse == b.reverse && a.blink == b.blink;
}

// A peer's menu of the same items: the items shown, and the highlight moving down one item a key (the
// colours of the highlighted item's first letter in the first frame go with the highlight).
class PeerMenu : public Contender {
 public:
  PeerMenu(Session& s, std::string binary, fs::path dir)
      : Contender(s), binary_(std::move(binary)), dir_(std::move(dir)) {}
  void Start() override {
    std::vector<std::string> argv = {binary_, "--menu", "Tavrin! v1.5 Main Menu", "14", "50", "5"};
    for (int i = 0; i < 5; ++i) {
      argv.push_back(std::to_string(i + 1));
      argv.push_back(kItems[i]);
    }
    Check(Launch(argv, dir_), binary_ + " first frame", [&]() -> std::string {
      for (int i = 0; i < 5; ++i) {
        at_[i] = screen_.Find(kItems[i]);
        if (at_[i].first == 0) return std::string("no item \"") + kItems[i] + "\"";
      }
      lit_ = screen_.CellAt(at_[0].first, at_[0].second);
      plain_ = screen_.CellAt(at_[1].first, at_[1].second);
      return SameLook(lit_, plain_) ? "the first item is not highlighted" : "";
    });
  }
  void Key(int k) override {
    Check(Timed(p_->DownKey()), binary_ + " Down " + std::to_string(k + 1), [&]() -> std::string {
      const e2e::TermCell now = screen_.CellAt(at_[k + 1].first, at_[k + 1].second);
      const e2e::TermCell was = screen_.CellAt(at_[k].first, at_[k].second);
      if (!SameLook(now, lit_) || !SameLook(was, plain_))
        return "the highlight is not on item " + std::to_string(k + 2) + " (" + e2e::Describe(now) + ", " +
               e2e::Describe(was) + "; lit " + e2e::Describe(lit_) + ", plain " + e2e::Describe(plain_) + ")";
      return "";
    });
  }

 private:
  std::string binary_;
  fs::path dir_;
  std::pair<int, int> at_[5];
  e2e::TermCell lit_, plain_;
};

// The floor under every key row: cat in the terminal's line mode, a line sent and cat's copy of it back
// (the terminal's echo comes first). What is left is the pseudo-terminal's own round trip.
class Cat : public Contender {
 public:
  Cat(Session& s, fs::path dir) : Contender(s), dir_(std::move(dir)) {}
  void Start() override { Launch({"/bin/cat"}, dir_); }
  void Key(int) override {
    const PtyFrame f = Timed("x\n");
    const std::string_view shown = std::string_view(p_->Output()).substr(f.offset, f.bytes);
    if (shown != "x\r\nx\r\n")
      throw std::runtime_error("cat did not echo and copy the line: " + std::string(shown));
  }

 private:
  fs::path dir_;
};

// Lines of 70 characters: the line's number and words of a fixed pseudo-random sequence, so that each page
// differs from the last in nearly every cell, as text does.
void WriteHelpText(const fs::path& path, int lines, const std::string& lineEnd) {
  std::string text;
  text.reserve(static_cast<std::size_t>(lines) * (kHelpLineLength + lineEnd.size()));
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int n = 1; n <= lines; ++n) {
    char number[16];
    std::snprintf(number, sizeof number, "%06d", n);
    std::string line = std::string("Line ") + number + ":";
    while (line.size() < kHelpLineLength) {
      line += ' ';
      for (std::uint32_t w = 2 + next() % 8; w > 0 && line.size() < kHelpLineLength; --w)
        line += static_cast<char>('a' + next() % 26);
    }
    text += line + lineEnd;
  }
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The highest line number on the screen ("Line 001234:"), or 0.
int LastLineShown(const Emulator& screen) {
  int last = 0;
  for (int row = 1; row <= 25; ++row) {
    const std::string text = screen.Row(row);
    for (std::size_t at = text.find("Line "); at != std::string::npos; at = text.find("Line ", at + 1))
      if (at + 12 <= text.size() && text[at + 11] == ':')
        last = std::max(last, std::atoi(text.c_str() + at + 5));
  }
  return last;
}

// The program paging its help: title, main menu, Down to Help with Tavrin!, Enter, then page keys.
class TavrinPages : public Contender {
 public:
  TavrinPages(Session& s, std::string binary, fs::path dir, const std::vector<ui::Screen>& frames)
      : Contender(s), binary_(std::move(binary)), dir_(std::move(dir)), frames_(frames) {}
  void Start() override {
    Check(Launch({binary_}, dir_), "tavrin title screen", [&] { return screen_.Compare(frames_[0]); });
    for (const std::string& key : {std::string("\r"), p_->DownKey(), p_->DownKey(), p_->DownKey(),
                                   std::string("\r")}) {  // the last brings the first page
      p_->Send(key);
      Check(p_->AwaitFrame(), "tavrin frame " + std::to_string(frame_ + 1),
            [&] { return screen_.Compare(frames_[++frame_]); });
    }
  }
  void Key(int page) override {
    Check(Timed(" "), "tavrin help page " + std::to_string(page + 2),
          [&] { return screen_.Compare(frames_[++frame_]); });
  }
  // Spaces typed all at once, faster than pages are shown (a key held down, or pasted at the prompt): the
  // CPU time per page until the page after the last is finished, which must show the page's last line.
  // growthKiB: how much the peak resident set grew meanwhile.
  double TypedAhead(int keys, double& growthKiB) {
    const long peak = p_->PeakResidentKiB();
    const double cpu = p_->CpuSeconds();
    p_->Send(std::string(static_cast<std::size_t>(keys), ' '));
    const PtyFrame f = p_->AwaitFrame(600);
    const double perPage = (p_->CpuSeconds() - cpu) / keys;
    growthKiB = static_cast<double>(p_->PeakResidentKiB() - peak);
    Check(f, "tavrin after " + std::to_string(keys) + " keys typed ahead", [&]() -> std::string {
      const int want = (keys + 1) * 20;
      const int last = LastLineShown(screen_);
      return last == want
                 ? ""
                 : "the last line shown is " + std::to_string(last) + ", not " + std::to_string(want);
    });
    return perPage;
  }

 private:
  std::string binary_;
  fs::path dir_;
  const std::vector<ui::Screen>& frames_;
  std::size_t frame_ = 0;
};

// A pager on the same text: each Space shows the next screenful, as many new lines every time.
class Pager : public Contender {
 public:
  Pager(Session& s, std::string binary, std::string file, fs::path dir, int& linesPerPage)
      : Contender(s),
        binary_(std::move(binary)),
        file_(std::move(file)),
        dir_(std::move(dir)),
        linesPerPage_(linesPerPage) {}
  void Start() override {
    Check(Launch({binary_, file_}, dir_), binary_ + " first page", [&]() -> std::string {
      last_ = LastLineShown(screen_);
      return last_ > 0 ? "" : "no numbered line shown";
    });
  }
  void Key(int page) override {
    Check(Timed(" "), binary_ + " page " + std::to_string(page + 2), [&]() -> std::string {
      const int now = LastLineShown(screen_);
      const int step = now - last_;
      last_ = now;
      if (linesPerPage_ == 0) linesPerPage_ = step;
      if (step < 20 || step != linesPerPage_)
        return "the last line shown moved by " + std::to_string(step) + " lines, not " +
               std::to_string(linesPerPage_);
      return "";
    });
  }

 private:
  std::string binary_;
  std::string file_;
  fs::path dir_;
  int& linesPerPage_;
  int last_ = 0;
};

// The system calls per page as "N (name n, ...)", the three most made by name.
std::string CallsPerPage(const PtyProgram::SystemCalls& calls, int pages) {
  std::string text = Fixed(static_cast<double>(calls.total) / pages, 1) + " (";
  long rest = calls.total;
  for (std::size_t i = 0; i < calls.byName.size() && i < 3 && calls.byName[i].second * 20 >= pages; ++i) {
    text += (i > 0 ? ", " : "") + calls.byName[i].first + " " +
            Fixed(static_cast<double>(calls.byName[i].second) / pages, 1);
    rest -= calls.byName[i].second;
  }
  if (rest * 20 >= pages) text += ", others " + Fixed(static_cast<double>(rest) / pages, 1);
  return text + ")";
}

// One round: every program started in turn, then each key given to each program in turn, then all ended;
// the first in the turns changes from round to round.
void Round(int round, const std::vector<Contender*>& programs, int keys) {
  const std::size_t n = programs.size();
  auto nth = [&](std::size_t i) -> Contender& {
    return *programs[(i + static_cast<std::size_t>(round)) % n];
  };
  for (std::size_t i = 0; i < n; ++i) nth(i).Start();
  for (int k = 0; k < keys; ++k)
    for (std::size_t i = 0; i < n; ++i) nth(i).Key(k);
  for (std::size_t i = 0; i < n; ++i) nth(i).End();
}

}  // namespace

void RunMenuBench(const std::string& tavrin) {
  e2e::TempDir dir;
  const std::string program = fs::absolute(tavrin).string();
  std::vector<ui::InputEvent> keys = {Key(ui::key::kEnter)};
  for (int k = 0; k < kMenuKeys; ++k) keys.push_back(DownEvent());
  const std::vector<ui::Screen> frames = ModelFrames(dir.path, keys);

  Session t, d, w, c;
  for (int round = -1; round < kMenuRuns; ++round) {
    Session warm;  // the first round fills the caches and is not counted
    TavrinMenu tavrinMenu(round < 0 ? warm : t, program, dir.path, frames);
    PeerMenu dialog(round < 0 ? warm : d, "/usr/bin/dialog", dir.path);
    PeerMenu whiptail(round < 0 ? warm : w, "/usr/bin/whiptail", dir.path);
    Cat cat(round < 0 ? warm : c, dir.path);
    Round(std::max(round, 0), {&tavrinMenu, &dialog, &whiptail, &cat}, kMenuKeys);
  }
  const std::string runs = std::to_string(kMenuRuns) + " runs";
  const std::string keyRuns = std::to_string(kMenuRuns * kMenuKeys) + " keys in " + runs;
  RatioRow("start-up to the finished first frame, median of " + runs, t.startup, "dialog --menu", d.startup,
           1000, 2, " ms", 0.8);
  RatioRow("start-up to the finished first frame, median of " + runs, t.startup, "whiptail --menu", w.startup,
           1000, 2, " ms", 0.8);
  RatioRow("Down key to the finished frame, main menu, median of " + keyRuns, t.keys, "dialog --menu", d.keys,
           1000, 3, " ms", 0.8);
  RatioRow("Down key to the finished frame, main menu, median of " + keyRuns, t.keys, "whiptail --menu",
           w.keys, 1000, 3, " ms", 0.8);
  AddRow({"the floor: a line to cat's copy of it, median of " + keyRuns, Spread(c.keys, 1000, 3, " ms"), "-",
          "-", "information", true});
  AddRow(
      {"the floor: cat's peak RSS (ru_maxrss)", Spread(c.rss, 1, 0, " KiB"), "-", "-", "information", true});
  RatioRow("bytes of the first frame (the title screen, shaded whole)", t.firstBytes, "dialog --menu",
           d.firstBytes, 1, 0, " B", 1.0);
  RatioRow("bytes of the first frame (the title screen, shaded whole)", t.firstBytes, "whiptail --menu",
           w.firstBytes, 1, 0, " B", 0);
  RatioRow("bytes of a Down key's frame, main menu", t.frameBytes, "dialog --menu", d.frameBytes, 1, 0, " B",
           0);
  RatioRow("bytes of a Down key's frame, main menu", t.frameBytes, "whiptail --menu", w.frameBytes, 1, 0,
           " B", 0);
  RatioRow("peak RSS, start-up and " + std::to_string(kMenuKeys) + " Down keys (ru_maxrss)", t.rss,
           "dialog --menu", d.rss, 1, 0, " KiB", 1.0);
  RatioRow("peak RSS, start-up and " + std::to_string(kMenuKeys) + " Down keys (ru_maxrss)", t.rss,
           "whiptail --menu", w.rss, 1, 0, " KiB", 1.0);
}

void RunPageBench(const std::string& tavrin) {
  e2e::TempDir dir;
  const std::string program = fs::absolute(tavrin).string();
  WriteHelpText(fs::path(dir.path) / "TAVRIN!.DOC", kHelpLines, "\r\n");
  const std::string file = (fs::path(dir.path) / "TAVRIN!.DOC").string();
  std::vector<ui::InputEvent> keys = {Key(ui::key::kEnter)};
  for (int i = 0; i < 3; ++i) keys.push_back(DownEvent());
  keys.push_back(Key(ui::key::kEnter));
  for (int page = 0; page < kPagesPerRun; ++page) keys.push_back(Key(ui::key::kSpace));
  const std::vector<ui::Screen> frames = ModelFrames(dir.path, keys);

  Session t, l, m;
  int lessLines = 0, moreLines = 0;
  for (int round = -1; round < kPageRuns; ++round) {
    Session warm;
    TavrinPages tavrinPages(round < 0 ? warm : t, program, dir.path, frames);
    Pager less(round < 0 ? warm : l, "/usr/bin/less", file, dir.path, lessLines);
    Pager more(round < 0 ? warm : m, "/usr/bin/more", file, dir.path, moreLines);
    Round(std::max(round, 0), {&tavrinPages, &less, &more}, kPagesPerRun);
  }
  const std::string pages =
      std::to_string(kPageRuns * kPagesPerRun) + " pages in " + std::to_string(kPageRuns) + " runs";
  const std::string text = "200,000 lines of 70 characters, CR LF";
  RatioRow("key to the finished next help page (" + text + "; 20 lines a page), median of " + pages, t.keys,
           "less (" + std::to_string(lessLines) + " lines a page)", l.keys, 1000, 3, " ms", 0.8);
  RatioRow("key to the finished next help page (" + text + "; 20 lines a page), median of " + pages, t.keys,
           "more (" + std::to_string(moreLines) + " lines a page)", m.keys, 1000, 3, " ms", 0.8);
  RatioRow("bytes per help page", t.frameBytes, "less", l.frameBytes, 1, 0, " B", 0);
  RatioRow("bytes per help page", t.frameBytes, "more", m.frameBytes, 1, 0, " B", 0);
  RatioRow("peak RSS, paging " + std::to_string(kPagesPerRun + 1) + " pages (ru_maxrss)", t.rss, "less",
           l.rss, 1, 0, " KiB", 1.0);
  RatioRow("peak RSS, paging " + std::to_string(kPagesPerRun + 1) + " pages (ru_maxrss)", t.rss, "more",
           m.rss, 1, 0, " KiB", 1.0);
  RatioRow("CPU per help page (/proc/PID/schedstat), median of " + pages, t.cpu, "less", l.cpu, 1e6, 1, " us",
           0);
  RatioRow("CPU per help page (/proc/PID/schedstat), median of " + pages, t.cpu, "more", m.cpu, 1e6, 1, " us",
           0);

  // Each program under ptrace, every key typed when it blocks on the terminal.
  const std::vector<std::string> spaces(kTracedPages, " ");
  std::vector<std::string> toPages = {"\r", "\x1b[B", "\x1b[B", "\x1b[B", "\r"};
  const std::size_t firstPageKey = toPages.size();
  toPages.insert(toPages.end(), spaces.begin(), spaces.end());
  const auto tavrinCalls = PtyProgram({program}, dir.path, true).CountSystemCalls(toPages, firstPageKey);
  const auto lessCalls = PtyProgram({"/usr/bin/less", file}, dir.path, true).CountSystemCalls(spaces, 0);
  const auto moreCalls = PtyProgram({"/usr/bin/more", file}, dir.path, true).CountSystemCalls(spaces, 0);
  for (const auto& [name, calls] : {std::pair{"less", &lessCalls}, std::pair{"more", &moreCalls}})
    AddRow({"system calls per help page (ptrace, " + std::to_string(kTracedPages) + " pages)",
            CallsPerPage(tavrinCalls, kTracedPages),
            std::string(name) + " " + CallsPerPage(*calls, kTracedPages),
            Fixed(static_cast<double>(tavrinCalls.total) / static_cast<double>(calls->total), 2) + "x",
            "reported", true});

  // Keys typed ahead wait in the program while it pages: they must cost a page nothing.
  e2e::TempDir ahead;
  WriteHelpText(fs::path(ahead.path) / "TAVRIN!.DOC", (kTypedAhead + 2) * 20, "\r\n");
  const std::vector<ui::Screen> aheadFrames = ModelFrames(ahead.path, keys);
  Samples aheadCpu, aheadGrowth;
  for (int run = 0; run < kTypedAheadRuns; ++run) {
    Session s;
    TavrinPages typing(s, program, ahead.path, aheadFrames);
    typing.Start();
    double growth = 0;
    aheadCpu.Add(typing.TypedAhead(kTypedAhead, growth));
    aheadGrowth.Add(growth);
    typing.End();
  }
  const std::string typed = std::to_string(kTypedAhead) + " Spaces typed ahead at once, median of " +
                            std::to_string(kTypedAheadRuns) + " runs";
  RatioRow("CPU per help page, " + typed, aheadCpu, "a key at each page", t.cpu, 1e6, 1, " us", 1.2);
  AddRow({"growth of the peak resident set (VmHWM) while paging, " + typed, Spread(aheadGrowth, 1, 0, " KiB"),
          "-", "-", "information", true});
}

}  // namespace bench
