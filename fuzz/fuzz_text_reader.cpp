// The help file line reader on any bytes, served from memory through the host file calls in reads of a
// size the input chooses. Every line must be what the line rules give for the bytes: at most 160 bytes, no
// CR and no Ctrl-Z in it, and the reading ends.
//
// Input: one byte choosing the largest read the "disk" hands out (0: as much as asked), then the file.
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
#include "runtime/text_reader.h"

namespace {

constexpr int kFakeHandle = 1000;

std::string_view fileBytes;
std::size_t filePosition = 0;
std::size_t largestRead = 0;
int openHandles = 0;

int FakeOpen(const char* path, int flags, mode_t) {
  if (std::strcmp(path, "TAVRIN!.DOC") != 0 || (flags & O_ACCMODE) != O_RDONLY) {
    errno = ENOENT;
    return -1;
  }
  ++openHandles;
  return kFakeHandle;
}

ssize_t FakeRead(int fd, void* buffer, size_t count) {
  if (fd != kFakeHandle) std::abort();
  std::size_t n = std::min(count, fileBytes.size() - filePosition);
  if (largestRead != 0) n = std::min(n, largestRead);
  std::memcpy(buffer, fileBytes.data() + filePosition, n);
  filePosition += n;
  return static_cast<ssize_t>(n);
}

ssize_t FakeWrite(int, const void*, size_t) {
  std::abort();  // the reader never writes
}
off_t FakeLseek(int, off_t, int) {
  std::abort();  // nor seeks
}
int FakeFtruncate(int, off_t) {
  std::abort();
}

int FakeFstat(int fd, struct stat* status) {
  if (fd != kFakeHandle) std::abort();
  *status = {};
  status->st_mode = S_IFREG | 0644;
  status->st_size = static_cast<off_t>(fileBytes.size());
  return 0;
}

int FakeClose(int fd) {
  if (fd != kFakeHandle || openHandles != 1) std::abort();
  --openHandles;
  return 0;
}

// The lines the rules give: the text ends at the first Ctrl-Z or the end of the data; a line runs to the
// next CR or LF, of which at most 160 bytes are kept; one LF right after a CR belongs to the line end.
std::vector<std::string> ExpectedLines(std::string_view data) {
  const std::string_view text = data.substr(0, std::min(data.find('\x1A'), data.size()));
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    lines.emplace_back(text.substr(at, std::min<std::size_t>(end - at, rt::kMaxLineLength)));
    at = end + 1;
    if (end < text.size() && text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  largestRead = data[0];
  fileBytes = std::string_view(reinterpret_cast<const char*>(data + 1), size - 1);
  filePosition = 0;
  openHandles = 0;
  rt::ResetIo();  // the calls the reader does not make stay the host's
  rt::HostIo& io = rt::Io();
  io.open = FakeOpen;
  io.read = FakeRead;
  io.write = FakeWrite;
  io.lseek = FakeLseek;
  io.ftruncate = FakeFtruncate;
  io.fstat = FakeFstat;
  io.close = FakeClose;

  const std::vector<std::string> expected = ExpectedLines(fileBytes);
  rt::TextReader reader;
  if (rt::OpenForReading(reader, "TAVRIN!.DOC") != 0) std::abort();
  std::vector<std::string> lines;
  std::string line;
  while (!rt::AtEndOfText(reader)) {
    // Each line takes at least one byte, so a reader that does not move on is caught here.
    if (lines.size() > fileBytes.size()) std::abort();
    rt::ReadLine(reader, line);
    if (line.size() > rt::kMaxLineLength) std::abort();
    if (line.find_first_of("\r\n\x1A") != std::string::npos) std::abort();
    lines.push_back(line);
  }
  rt::Close(reader);
  if (openHandles != 0) std::abort();
  if (lines != expected) std::abort();
  rt::ResetIo();
  return 0;
}
