// A help file served from memory through the host file calls, in reads of a size the fuzz input chooses,
// and the lines the line rules give for its bytes: what the DOS line reader's and the pager's fuzz targets
// share.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/host_io.h"
#include "runtime/text_pager.h"

namespace fake {

constexpr int kFakeHandle = 1000;

inline std::string_view fileBytes;
inline std::size_t filePosition = 0;
inline std::size_t largestRead = 0;
inline int openHandles = 0;
inline bool seeks = false;  // whether the code under test may seek

inline int FakeOpen(const char* path, int flags, mode_t) {
  if (std::strcmp(path, "TAVRIN!.DOC") != 0 || (flags & O_ACCMODE) != O_RDONLY) {
    errno = ENOENT;
    return -1;
  }
  ++openHandles;
  return kFakeHandle;
}

inline ssize_t FakeRead(int fd, void* buffer, size_t count) {
  if (fd != kFakeHandle) std::abort();
  std::size_t n = std::min(count, fileBytes.size() - filePosition);
  if (largestRead != 0) n = std::min(n, largestRead);
  std::memcpy(buffer, fileBytes.data() + filePosition, n);
  filePosition += n;
  return static_cast<ssize_t>(n);
}

inline ssize_t FakeWrite(int, const void*, size_t) {
  std::abort();  // nothing here writes
}
inline off_t FakeLseek(int fd, off_t offset, int whence) {
  if (fd != kFakeHandle || !seeks || whence != SEEK_SET || offset < 0) std::abort();
  filePosition = std::min(static_cast<std::size_t>(offset), fileBytes.size());
  return offset;
}
inline int FakeFtruncate(int, off_t) {
  std::abort();
}

inline int FakeFstat(int fd, struct stat* status) {
  if (fd != kFakeHandle) std::abort();
  *status = {};
  status->st_mode = S_IFREG | 0644;
  status->st_size = static_cast<off_t>(fileBytes.size());
  return 0;
}

inline int FakeClose(int fd) {
  if (fd != kFakeHandle || openHandles != 1) std::abort();
  --openHandles;
  return 0;
}

// The input as the file: its first byte the largest read (0: as much as asked), the rest the bytes.
// False for an empty input.
inline bool Serve(const std::uint8_t* data, std::size_t size, bool seeking) {
  if (size == 0) return false;
  largestRead = data[0];
  fileBytes = std::string_view(reinterpret_cast<const char*>(data + 1), size - 1);
  filePosition = 0;
  openHandles = 0;
  seeks = seeking;
  rt::ResetIo();  // the calls a reader does not make stay the host's
  rt::HostIo& io = rt::Io();
  io.open = FakeOpen;
  io.read = FakeRead;
  io.write = FakeWrite;
  io.lseek = FakeLseek;
  io.ftruncate = FakeFtruncate;
  io.fstat = FakeFstat;
  io.close = FakeClose;
  return true;
}

// The lines the rules give: the text ends at the first Ctrl-Z or the end of the data; a line runs to the
// next CR or LF, of which at most maxLength bytes are kept (the pager's 160 unless asked); one LF right after
// a CR belongs to the line end.
inline std::vector<std::string> ExpectedLines(std::string_view data,
                                              std::size_t maxLength = rt::kMaxLineLength) {
  const std::string_view text = data.substr(0, std::min(data.find('\x1A'), data.size()));
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    lines.emplace_back(text.substr(at, std::min<std::size_t>(end - at, maxLength)));
    at = end + 1;
    if (end < text.size() && text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
  }
  return lines;
}

}  // namespace fake
