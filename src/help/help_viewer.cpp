#include "help/help_viewer.h"

// Not built yet.
void ShowHelpFile() {}
