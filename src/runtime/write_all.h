// Writing a whole buffer to a descriptor, as the terminal and the exit messages need it.
#pragma once

#include <cstddef>

namespace rt {

// Writes all length bytes to fd: again after a signal interrupts the call, and after waiting for a descriptor
// left non-blocking to take more. Stops at the first other failure and returns false then. Only calls that
// are async-signal-safe, so a signal handler may use it.
bool WriteAll(int fd, const char* data, std::size_t length);

}  // namespace rt
