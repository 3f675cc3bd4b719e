/*
 * Reports a host error and ends the program, numbering it through ErrorNumber: ENOENT stays 2.
 */
#include "runtime/text_file.h"

#include <cerrno>

#include "runtime/halt.h"

namespace rt {

int ErrorNumber(int hostError) {
  return hostError == EIO ? 162 : hostError;
}

void FileError(int hostError, ErrorSite site) {
  RunTimeError(ErrorNumber(hostError), site.segment, site.offset);
}

}  // namespace rt
