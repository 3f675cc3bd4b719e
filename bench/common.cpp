/*
 * Holds the result table and the program's own path for the whole process, and runs the work to be
 * measured. RunChild is InChild with an exec as its work, so both kinds of child are timed and
 * accounted alike. HeadlessFrames instead runs the program inside this process, on keys queued
 * beforehand.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "app/main_menu.h"
#include "bench.h"
#include "help/help_viewer.h"
#include "shared/prompt_text.h"
#include "ui/toolkit.h"

namespace bench {
namespace {
std::vector<Row> rows;
std::string self;
}  // namespace

void AddRow(Row row) {
  rows.push_back(std::move(row));
}

const std::vector<Row>& Rows() {
  return rows;
}

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

ChildRun InChild(const std::function<int()>& work) {
  // Output still buffered here would be copied into the child and could be printed twice.
  std::fflush(nullptr);
  ChildRun run;
  const double start = Now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  // _exit skips the exit handlers and static destructors inherited from the parent.
  if (pid == 0) _exit(work());
  rusage usage{};
  int status = 0;
  // A signal can interrupt the wait, so it is repeated until the child is reaped.
  while (wait4(pid, &status, 0, &usage) < 0) {
  }
  run.seconds = Now() - start;
  run.maxRssKiB = usage.ru_maxrss;
  // This is the raw wait status: a work result of 2 is stored as 512, while 0 stays 0.
  run.status = status;
  return run;
}

ChildRun RunChild(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  return InChild([&args] {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDOUT_FILENO);
    execv(args[0], args.data());
    // Reached only if execv fails; the caller then sees a nonzero status.
    return 127;
  });
}

const std::string& SelfPath() {
  return self;
}

void SetSelfPath(std::string path) {
  self = std::move(path);
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::vector<ui::Screen> HeadlessFrames(const std::string& directory,
                                       const std::vector<ui::InputEvent>& keys) {
  const std::string before = std::filesystem::current_path().string();
  std::filesystem::current_path(directory);
  ui::WaitRecordingBackend recorder;
  for (const ui::InputEvent& e : keys) {
    if (e.type == ui::InputEvent::Type::Extended)
      recorder.Extended(e.scan);
    else
      recorder.Key(e.code);
  }
  ui::Toolkit tk(recorder);
  ComposedPrompt prompt;
  try {
    RunTavrin(tk, prompt, InstalledHelpFile());
  } catch (const ui::OutOfInput&) {
    // the keys end before the program does
  }
  std::filesystem::current_path(before);
  return recorder.shown;
}

}  // namespace bench
