// Pages TAVRIN!.DOC from the current directory, twenty lines at a time.
#pragma once

void ShowHelpFile();
