// DOS text files for writing: create or cut, open at the logical end, a 128-byte output buffer and the
// error state that is tested after every write and close.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// The end-of-file mark of DOS text (Ctrl-Z): a reader stops at it, and the merge writes from the first one.
constexpr unsigned char kEndOfFileMark = 26;

// Output goes out in blocks of this size: when the buffer is full, and the rest at the close.
constexpr std::size_t kTextBufferSize = 128;

// The place named in a run-time error report, one fixed value per kind of failing operation, so that the
// report tells which operation failed: 1000:0100 a write, 1000:0200 a read, 1000:0300 an end-of-file test,
// 1000:0400 a close.
struct ErrorSite {
  std::uint16_t segment;
  std::uint16_t offset;
};
inline constexpr ErrorSite kWriteSite{0x1000, 0x0100};
inline constexpr ErrorSite kReadSite{0x1000, 0x0200};
inline constexpr ErrorSite kEndOfFileSite{0x1000, 0x0300};
inline constexpr ErrorSite kCloseSite{0x1000, 0x0400};

// The run-time error number for a host error: a full disk or quota (ENOSPC, EDQUOT, EFBIG) is 101, a
// read-only file system (EROFS) 150 (write-protected), an input/output error (EIO) 162 (general failure);
// any other error keeps its own number.
constexpr int kDiskWriteError = 101;
int ErrorNumber(int hostError);

// Ends the program with the run-time error report for a host error at the site.
[[noreturn]] void FileError(int hostError, ErrorSite site);

struct TextFile {
  int handle = -1;
  std::array<char, kTextBufferSize> buffer{};
  std::size_t used = 0;
  int error = 0;  // run-time error number of the first failure since the open, 0 while none
  // A file opened at its logical end, and what puts it back as it was when a write or the close fails.
  bool appending = false;
  std::string path;             // the file opened, to reopen it after a failed close
  std::int64_t logicalEnd = 0;  // where the writes start
  std::string cutOff;           // the Ctrl-Z and the bytes after it, cut off at the open
  bool endsMidLine = false;     // the text before the logical end does not end with a line break
};

// Creates the file, or cuts an existing one to zero length, for writing (mode 0666 less the umask).
// Returns 0, or the error number of the failure; nothing is opened then.
int CreateTextFile(TextFile& file, const std::string& path);

// Opens an existing file for writing at its logical end: the first Ctrl-Z among its last 128 bytes and
// everything after it are cut off; without one, writing starts at the end. Never creates a file. Returns 0,
// or the error number of the failure; the file is then closed and unchanged. When a later write or the close
// fails, the file is put back as it was (its length and the bytes cut off) before the run-time error report;
// if that fails too, the report still gives the first failure.
int OpenForAppend(TextFile& file, const std::string& path);

// Writes the text and CR LF through the buffer, then tests the error state: a failure ends the program
// with the run-time error report (a file opened for appending is put back first).
void WriteLine(TextFile& file, std::string_view text);

// Writes out what the buffer holds, closes the file and tests the error state.
void CloseTextFile(TextFile& file);

}  // namespace rt
