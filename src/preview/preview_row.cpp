/*
 * Renders the prompt as a batch line at the current moment, then draws the cells in runs of one
 * colour.
 */
#include "preview/preview_row.h"

#include <string>

#include "preview/dos_console.h"
#include "runtime/host_io.h"
#include "shared/screens.h"
#include "ui/screen.h"

void DrawPromptPreview(ui::Toolkit& tk, const ComposedPrompt& prompt, DosFlavour flavour) {
  if (prompt.PromptText.empty()) return;
  const PreviewRow row = RenderPromptLine(PromptLine(prompt.PromptText), rt::Clock().now(), flavour);
  tk.FillArea(kPreviewRow);
  // One write for each run of cells in one colour pair.
  std::size_t start = 0;
  while (start < row.size()) {
    std::size_t end = start;
    std::string text;
    while (end < row.size() && row[end].attr == row[start].attr) text += static_cast<char>(row[end++].ch);
    // The low four bits are the text colour and the rest the background, so 0x1E draws 14 on 1;
    // columns count from 1.
    const std::uint8_t attr = row[start].attr;
    tk.WriteAtPos(static_cast<int>(start) + 1, kPreviewRow.top, attr & 15, attr >> 4, text);
    start = end;
  }
}
