// Puts the prompt's two lines at the logical end of AUTOEXEC.BAT (rt::MergeIntoFile, runtime/safe_write.h).
#pragma once

void MergeIntoAutoexec();
