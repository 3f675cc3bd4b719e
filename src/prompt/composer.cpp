#include "prompt/composer.h"

// Not built yet.
void ComposePrompt() {}
