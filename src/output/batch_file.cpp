#include "output/batch_file.h"

// Not built yet.
void SaveBatchFile() {}
