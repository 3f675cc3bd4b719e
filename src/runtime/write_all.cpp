/*
 * Repeats write until the whole buffer is out, moving past the bytes taken each time, so a short
 * write just continues.
 */
#include "runtime/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace rt {

bool WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready = {fd, POLLOUT, 0};
      ::poll(&ready, 1, -1);
      continue;
    }
    // Zero counts as failure too, since retrying it could loop forever.
    if (n <= 0) return false;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace rt
