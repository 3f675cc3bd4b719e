/*
 * Queues scripted keys, mouse moves, breaks and pastes as input events at the back of one deque
 * and reads them from its front, so they arrive in script order, while presenting and beeping
 * count the calls and keep the latest screen or tone.
 */
#include "support/headless_backend.h"

namespace ui {

void HeadlessBackend::Type(std::string_view keys) {
  // The cast keeps a byte such as 0xE1 at 225 where char is signed.
  for (char k : keys) Key(static_cast<std::uint8_t>(k));
}

void HeadlessBackend::Key(std::uint8_t code) {
  events_.push_back(CharEvent(code));
}

void HeadlessBackend::Extended(std::uint8_t scanCode) {
  events_.push_back(ScanEvent(scanCode));
}

void HeadlessBackend::Mouse(int column, int row, MouseButton button) {
  events_.push_back(MouseEvent(column, row, button));
}

void HeadlessBackend::Break() {
  events_.push_back(BreakEvent());
}

void HeadlessBackend::Paste(std::string_view text) {
  for (char c : text) events_.push_back(PasteEvent(static_cast<std::uint8_t>(c)));
}

void HeadlessBackend::Unmapped() {
  events_.push_back(UnmappedEvent());
}

void HeadlessBackend::Present(const Screen& screen) {
  ++presents;
  lastPresented = screen;
}

InputEvent HeadlessBackend::NextEvent() {
  // Reading the front of an empty deque is undefined, so this check comes first.
  if (events_.empty()) throw OutOfInput();
  InputEvent e = events_.front();
  events_.pop_front();
  return e;
}

bool HeadlessBackend::BreakPending() {
  // A break counts as pressed once every key scripted before it has been read.
  return !events_.empty() && events_.front().type == InputEvent::Type::Break;
}

void HeadlessBackend::Beep(int hertz, int milliseconds) {
  ++beeps;
  lastBeepHertz = hertz;
  lastBeepMilliseconds = milliseconds;
}

}  // namespace ui
