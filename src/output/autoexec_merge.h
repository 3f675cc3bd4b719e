// Appends the prompt's two lines at the logical end of AUTOEXEC.BAT.
#pragma once

void MergeIntoAutoexec();
