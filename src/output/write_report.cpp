#include "output/write_report.h"

#include "shared/screens.h"

void ShowWriteFailure(ui::Toolkit& tk, std::string_view message, std::string_view reason,
                      std::string_view path) {
  ShowStatusLine(tk, reason, path, true);
  ShowErrorBox(tk, message);
  DrawScreenFrame(tk);
  ShowStatusLine(tk, reason, path, true);
}
