#include "output/write_report.h"

#include "shared/screens.h"

void ShowWriteFailure(std::string_view message, std::string_view reason, std::string_view path) {
  ShowStatusLine(reason, path, true);
  ShowErrorBox(message);
  DrawScreenFrame();
  ShowStatusLine(reason, path, true);
}
