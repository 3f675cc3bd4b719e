// What DOS text files have in common for this program: the end-of-file mark, the size of the output buffer,
// and the run-time error report that a failed read of the help file still ends the program with.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rt {

// The end-of-file mark of DOS text (Ctrl-Z): a reader stops at it, and the merge writes from the first one.
constexpr unsigned char kEndOfFileMark = 26;

// Output goes out in blocks of this size: when the buffer is full, and the rest at the end.
constexpr std::size_t kTextBufferSize = 128;

// The place named in a run-time error report, one fixed value per kind of failing operation, so that the
// report tells which operation failed: 1000:0200 a read, 1000:0300 an end-of-file test, 1000:0400 a close.
struct ErrorSite {
  std::uint16_t segment;
  std::uint16_t offset;
};
inline constexpr ErrorSite kReadSite{0x1000, 0x0200};
inline constexpr ErrorSite kEndOfFileSite{0x1000, 0x0300};
inline constexpr ErrorSite kCloseSite{0x1000, 0x0400};

// The run-time error number for a host error: an input/output error (EIO) is 162 (general failure); any
// other error keeps its own number.
int ErrorNumber(int hostError);

// Ends the program with the run-time error report for a host error at the site.
[[noreturn]] void FileError(int hostError, ErrorSite site);

}  // namespace rt
