// Shared pieces of the benchmark driver: the result table, clocks and child processes.
#pragma once

#include <sys/resource.h>

#include <functional>
#include <string>
#include <vector>

#include "support/headless_backend.h"

namespace bench {

// One line of the table: a figure, the reference measured in the same run and their ratio.
struct Row {
  std::string figure;
  std::string measured;
  std::string reference;
  std::string ratio;
  std::string target;
  bool met = true;
};

void AddRow(Row row);
const std::vector<Row>& Rows();

// Seconds on the monotonic clock.
double Now();

// The result of a child process run to its end.
struct ChildRun {
  double seconds = 0;
  long maxRssKiB = 0;
  int status = 0;
};

// Runs argv (argv[0] is a path) with standard output to /dev/null and waits for it.
ChildRun RunChild(const std::vector<std::string>& argv);
// Runs the work in a forked child: its wall time, peak resident set and exit status (the work's result).
ChildRun InChild(const std::function<int()>& work);

// This program's own path, to start it again in a child mode.
const std::string& SelfPath();
void SetSelfPath(std::string path);

// Formats a number with the given decimals.
std::string Fixed(double value, int decimals);

// A headless backend that answers every key wait at once with the same key, without end, and keeps no copy
// of the presented screens: what is measured is the program, not the recording.
class EndlessKeys : public ui::HeadlessBackend {
 public:
  explicit EndlessKeys(std::uint8_t key) : key_(key) {}
  void Present(const ui::Screen&) override { ++presents; }
  ui::InputEvent NextEvent() override { return ui::CharEvent(key_); }
  bool BreakPending() override { return false; }

 private:
  std::uint8_t key_;
};

// The screens the program presents at its key waits for the keys, run headless in the directory (the
// current directory meanwhile): one a wait, until the keys run out or the program ends.
std::vector<ui::Screen> HeadlessFrames(const std::string& directory, const std::vector<ui::InputEvent>& keys);

// The sections of the run.
void RunHelpBench();
int PageHelpChild(const std::string& directory);  // the child side of RunHelpBench
void RunKeyBench();
void RunTerminalBench(const std::string& tavrin);
void RunMenuBench(const std::string& tavrin);   // start-up, first frame and keys against dialog and whiptail
void RunPageBench(const std::string& tavrin);   // help pages against less and more
void RunPagerBench(const std::string& tavrin);  // the help viewer's End on 1 GiB against less's G, its memory
                                                // both ways

}  // namespace bench
