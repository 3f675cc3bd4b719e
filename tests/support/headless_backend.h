// A backend without a terminal, for tests: scripted input in, presented screens out.
#pragma once

#include <deque>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "ui/backend.h"

namespace ui {

// Thrown when the program waits for input and the script has none left: a test fails, it never hangs.
struct OutOfInput : std::runtime_error {
  OutOfInput() : std::runtime_error("the program waited for input and the script had none left") {}
};

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(bool monochrome = false) : monochrome_(monochrome) {}

  // Character keys, one per byte.
  void Type(std::string_view keys);
  void Key(std::uint8_t code);
  void Extended(std::uint8_t scan);
  void Mouse(int column, int row, MouseButton button);
  void Break();
  // Characters as the terminal marks them pasted, one per byte.
  void Paste(std::string_view text);
  // A typed character that code page 437 has no byte for.
  void Unmapped();
  std::size_t PendingEvents() const { return events_.size(); }

  void Present(const Screen& screen) override;
  InputEvent NextEvent() override;
  bool BreakPending() override;
  void DiscardInput() override { events_.clear(); }
  void Beep(int hertz, int milliseconds) override;
  bool IsMonochrome() const override { return monochrome_; }
  void Shutdown() override { ++shutdowns; }

  int presents = 0;
  int beeps = 0;
  int lastBeepHertz = 0;
  int lastBeepMilliseconds = 0;
  int shutdowns = 0;
  Screen lastPresented{};

 private:
  bool monochrome_;
  std::deque<InputEvent> events_;
};

// A headless backend that keeps the screen last presented at each key wait: shown[n] is the screen when the
// n-th key (from 0) is read.
class WaitRecordingBackend : public HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  InputEvent NextEvent() override {
    shown.push_back(lastPresented);
    return HeadlessBackend::NextEvent();
  }
  std::vector<Screen> shown;
};

}  // namespace ui
