// Key cost: CPU time per key in ShowMenu and ReadField, headless, with Google Benchmark. The reference is
// one full repaint of the screen model (FillArea over all 80x25 cells), measured the same way.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "bench.h"
#include "ui/field.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace bench {
namespace {

// Answers key waits from a fixed list, from its start again after Rewind.
class ScriptedKeys : public ui::HeadlessBackend {
 public:
  explicit ScriptedKeys(std::vector<ui::InputEvent> script) : script_(std::move(script)) {}
  void Present(const ui::Screen&) override { ++presents; }
  ui::InputEvent NextEvent() override { return script_[next_++ % script_.size()]; }
  bool BreakPending() override { return false; }
  void Beep(int, int) override {}
  void Rewind() { next_ = 0; }
  std::size_t Size() const { return script_.size(); }

 private:
  std::vector<ui::InputEvent> script_;
  std::size_t next_ = 0;
};

using ui::CharEvent;
using ui::ScanEvent;

// 99 highlight moves down and up a menu of nine items, then Enter.
std::vector<ui::InputEvent> MenuScript() {
  std::vector<ui::InputEvent> s;
  for (int i = 0; i < 99; ++i) s.push_back(ScanEvent(i % 20 < 12 ? ui::scan::kDown : ui::scan::kUp));
  s.push_back(CharEvent(ui::key::kEnter));
  return s;
}

// Typing, moving, deleting and inserting in a field of 40, cleared with Alt+D, then Enter.
std::vector<ui::InputEvent> FieldScript() {
  std::vector<ui::InputEvent> s;
  for (int round = 0; round < 3; ++round) {
    for (char c : std::string("The quick brown fox jumps"))
      s.push_back(CharEvent(static_cast<std::uint8_t>(c)));
    s.push_back(ScanEvent(ui::scan::kHome));
    for (int i = 0; i < 4; ++i) s.push_back(ScanEvent(ui::scan::kRight));
    s.push_back(ScanEvent(ui::scan::kDel));
    s.push_back(ScanEvent(ui::scan::kIns));
    s.push_back(CharEvent('Q'));
    s.push_back(ScanEvent(ui::scan::kEnd));
    for (int i = 0; i < 3; ++i) s.push_back(CharEvent(ui::key::kBackspace));
    s.push_back(ScanEvent(ui::scan::kAltD));
  }
  s.push_back(CharEvent(ui::key::kEnter));
  return s;
}

void MenuKeys(benchmark::State& state) {
  ScriptedKeys keys(MenuScript());
  ui::Toolkit tk(keys);
  ui::MenuDefinition menu;
  ui::InitMenuDefinition(tk, menu);
  menu.Title = "Main Menu";
  const char* items[] = {"Build a Prompt",      "Choose Colours",    "Save as a Batch File",
                         "Add to AUTOEXEC.BAT", "Help with Tavrin!", "Show the Prompt",
                         "Start Again",         "Options",           "Quit - Return to DOS"};
  for (const char* item : items) menu.Items[static_cast<std::size_t>(menu.ItemCount++)] = item;
  for (auto _ : state) {
    keys.Rewind();
    const ui::MenuResult result = ui::ShowMenu(tk, menu, 1);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.Size()));
}

void FieldKeys(benchmark::State& state) {
  ScriptedKeys keys(FieldScript());
  ui::Toolkit tk(keys);
  for (auto _ : state) {
    keys.Rewind();
    std::string text = "hello";
    ui::ReadField(tk, 10, 12, 40, "Message: ", 1, text);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.Size()));
}

void FullRepaint(benchmark::State& state) {
  ScriptedKeys keys({CharEvent(' ')});
  ui::Toolkit tk(keys);
  int colour = 0;
  for (auto _ : state) {
    tk.FillArea(1, 1, 80, 25, 15, colour++ & 7, 0xB0);
    benchmark::DoNotOptimize(tk.TheScreen().cells.data());
  }
  state.SetItemsProcessed(state.iterations());
}

// Keeps CPU time per item (per key, per repaint) of each benchmark, in microseconds.
class Collector : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const auto items = run.counters.find("items_per_second");
      if (items == run.counters.end() || run.iterations == 0) continue;
      // items_per_second is items over CPU time; its inverse is the CPU time of one item.
      perItemMicros[run.benchmark_name()] = 1e6 / items->second.value;
    }
  }
  std::map<std::string, double> perItemMicros;
};

}  // namespace

void RunKeyBench() {
  benchmark::RegisterBenchmark("ShowMenu", MenuKeys)->MinTime(0.5);
  benchmark::RegisterBenchmark("ReadField", FieldKeys)->MinTime(0.5);
  benchmark::RegisterBenchmark("FullRepaint", FullRepaint)->MinTime(0.5);
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::ClearRegisteredBenchmarks();
  const double repaint = collector.perItemMicros["FullRepaint/min_time:0.500"];
  for (const char* name : {"ShowMenu", "ReadField"}) {
    const double micros = collector.perItemMicros[std::string(name) + "/min_time:0.500"];
    AddRow({std::string("CPU time per key, ") + name, Fixed(micros, 3) + " us",
            "full-screen FillArea " + Fixed(repaint, 3) + " us", Fixed(micros / repaint, 2) + "x",
            "< 10 us (well under 100)", micros > 0 && micros < 10});
  }
}

}  // namespace bench
