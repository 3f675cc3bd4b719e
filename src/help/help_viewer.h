// Pages TAVRIN!.DOC from the current directory, twenty rows at a time, forward and back.
#pragma once

namespace ui {
class Toolkit;
}

#include <string>

// Pages TAVRIN!.DOC of the current directory, or where there is none the installed copy at installedCopy (the
// program passes InstalledHelpFile()).
void ShowHelpFile(ui::Toolkit& tk, const std::string& installedCopy);

// The copy of the help file that `make install` puts under the prefix (share/doc/tavrin/TAVRIN!.DOC): where
// the viewer looks when the current directory has none.
const char* InstalledHelpFile();
