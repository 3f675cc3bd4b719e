// Pages TAVRIN!.DOC from the current directory, twenty lines at a time.
#pragma once

namespace ui {
class Toolkit;
}

void ShowHelpFile(ui::Toolkit& tk);

// The copy of the help file that `make install` puts under the prefix (share/doc/tavrin/TAVRIN!.DOC): where
// the viewer looks when the current directory has none.
const char* InstalledHelpFile();
// Another place for it (tests); nullptr: the installed one again.
void SetInstalledHelpFile(const char* path);
