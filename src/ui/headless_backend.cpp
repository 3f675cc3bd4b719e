/*
 * Plays back scripted input in place of a terminal and records what the program shows and sounds.
 * The scripting calls append to events_ and NextEvent takes from its front, so input arrives in
 * the order it was scripted. Present and Beep keep a count and only the latest screen or tone.
 */
#include "ui/headless_backend.h"

namespace ui {

void HeadlessBackend::Type(std::string_view keys) {
  for (char k : keys) Key(static_cast<std::uint8_t>(k));
}

void HeadlessBackend::Key(std::uint8_t code) {
  InputEvent e;
  e.type = InputEvent::Type::Char;
  e.code = code;
  events_.push_back(e);
}

void HeadlessBackend::Extended(std::uint8_t scanCode) {
  InputEvent e;
  e.type = InputEvent::Type::Extended;
  e.scan = scanCode;
  events_.push_back(e);
}

void HeadlessBackend::Mouse(int column, int row, MouseButton button) {
  InputEvent e;
  e.type = InputEvent::Type::Mouse;
  e.column = column;
  e.row = row;
  e.button = button;
  events_.push_back(e);
}

void HeadlessBackend::Break() {
  InputEvent e;
  e.type = InputEvent::Type::Break;
  events_.push_back(e);
}

void HeadlessBackend::Present(const Screen& screen) {
  ++presents;
  lastPresented = screen;
}

InputEvent HeadlessBackend::NextEvent() {
  // No user can supply more input, so an exhausted script throws instead of blocking the test
  // forever.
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
