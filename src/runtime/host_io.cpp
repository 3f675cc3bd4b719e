#include "runtime/host_io.h"

#include <fcntl.h>
#include <unistd.h>

namespace rt {
namespace {

int RealOpen(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}

constexpr HostIo kReal{RealOpen, ::read, ::write, ::lseek, ::ftruncate, ::fstat, ::close};
HostIo io = kReal;

}  // namespace

HostIo& Io() {
  return io;
}
void ResetIo() {
  io = kReal;
}

}  // namespace rt
