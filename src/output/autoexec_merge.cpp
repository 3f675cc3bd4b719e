#include "output/autoexec_merge.h"

// Not built yet.
void MergeIntoAutoexec() {}
