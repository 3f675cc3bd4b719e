#include "prompt/color_chooser.h"

// Not built yet.
void ChooseColor() {}
