#include "ui/screen.h"

#include <algorithm>

#include "ui/backend.h"

namespace ui {
namespace {
Screen theScreen;
Backend* backend = nullptr;
}  // namespace

Screen& TheScreen() {
  return theScreen;
}

void SetBackend(Backend* b) {
  backend = b;
}
bool HasBackend() {
  return backend != nullptr;
}
Backend& CurrentBackend() {
  return *backend;
}

void Present() {
  if (backend != nullptr) backend->Present(theScreen);
}

}  // namespace ui

void FillArea(int left, int top, int right, int bottom, int foreground, int background,
              std::uint8_t character) {
  const std::uint8_t attr = ui::Attr(foreground, background);
  for (int row = std::max(top, 1); row <= std::min(bottom, ui::kRows); ++row)
    for (int column = std::max(left, 1); column <= std::min(right, ui::kColumns); ++column)
      ui::TheScreen().At(column, row) = ui::Cell{character, attr};
}

void WriteAtPos(int column, int row, int foreground, int background, std::string_view text) {
  const std::uint8_t attr = ui::Attr(foreground, background);
  text = text.substr(0, std::min<std::size_t>(text.size(), ui::kColumns));
  for (std::size_t i = 0; i < text.size(); ++i)
    ui::TheScreen().Put(column + static_cast<int>(i), row, static_cast<std::uint8_t>(text[i]), attr);
}

void WriteCentered(int row, int foreground, int background, std::string_view text) {
  text = text.substr(0, std::min<std::size_t>(text.size(), ui::kColumns));
  WriteAtPos(40 - static_cast<int>(text.size()) / 2, row, foreground, background, text);
}
