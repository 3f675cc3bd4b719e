#include "preview/preview_row.h"

#include <string>

#include "preview/dos_console.h"
#include "runtime/host_io.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace {
constexpr int kPreviewRow = 24;
}  // namespace

void DrawPromptPreview(ui::Toolkit& tk, std::string_view promptLine) {
  const PreviewRow row = RenderPromptLine(promptLine, rt::Clock().now());
  tk.FillArea(1, kPreviewRow, ui::kColumns, kPreviewRow, 7, 0, ' ');
  // One write for each run of cells in one colour pair.
  std::size_t start = 0;
  while (start < row.size()) {
    std::size_t end = start;
    std::string text;
    while (end < row.size() && row[end].attr == row[start].attr) text += static_cast<char>(row[end++].ch);
    const std::uint8_t attr = row[start].attr;
    tk.WriteAtPos(static_cast<int>(start) + 1, kPreviewRow, attr & 15, attr >> 4, text);
    start = end;
  }
}
