#include "runtime/text_reader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "runtime/dos_path.h"
#include "runtime/host_io.h"
#include "runtime/text_file.h"

namespace rt {
namespace {

constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;

// Makes sure a byte is in the buffer unless the file has none left. Returns false at the end of the file.
// A failed read ends the program, reported at the site of the operation that needed the byte.
bool Fill(TextReader& r, ErrorSite site) {
  if (r.next < r.end) return true;
  if (r.drained) return false;
  ssize_t n;
  do {
    n = Io().read(r.fd, r.buffer, sizeof r.buffer);
  } while (n < 0 && errno == EINTR);
  if (n < 0) FileError(errno, site);
  r.next = 0;
  r.end = static_cast<std::size_t>(n);
  if (n == 0) r.drained = true;
  return n > 0;
}

// The next byte, or -1 at the end of the file; consumes nothing.
int Peek(TextReader& r, ErrorSite site = kReadSite) {
  return Fill(r, site) ? r.buffer[r.next] : -1;
}

}  // namespace

int OpenForReading(TextReader& reader, const std::string& path) {
  reader = TextReader{};
  const int fd = OpenCaseBlind(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno != 0 ? errno : EIO;
  struct stat status {};
  if (Io().fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    const int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
    Io().close(fd);
    return error;
  }
  reader.fd = fd;
  return 0;
}

bool AtEndOfText(TextReader& reader) {
  const int next = Peek(reader, kEndOfFileSite);
  return next < 0 || next == kEndOfFileMark;
}

void ReadLine(TextReader& reader, std::string& line) {
  line.clear();
  for (int c = Peek(reader); c >= 0 && c != kCarriageReturn && c != kEndOfFileMark; c = Peek(reader)) {
    if (line.size() < kMaxLineLength) line.push_back(static_cast<char>(c));
    ++reader.next;
  }
  if (Peek(reader) != kCarriageReturn) return;
  ++reader.next;
  if (Peek(reader) == kLineFeed) ++reader.next;
}

void Close(TextReader& reader) {
  const int fd = reader.fd;
  reader.fd = -1;
  if (fd >= 0 && Io().close(fd) != 0) FileError(errno, kCloseSite);
}

}  // namespace rt
