#include "runtime/text_reader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "runtime/dos_path.h"
#include "runtime/host_io.h"
#include "runtime/text_file.h"

namespace rt {
namespace {

constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;

// Reads the next block into the used-up buffer. Returns false at the end of the file. A failed read ends the
// program, reported at the site of the operation that needed the byte.
bool Refill(TextReader& r, ErrorSite site) {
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

// Makes sure a byte is in the buffer unless the file has none left (kept small, so that it is inlined).
bool Fill(TextReader& r, ErrorSite site) {
  return r.next < r.end || Refill(r, site);
}

// The next byte, or -1 at the end of the file; consumes nothing.
int Peek(TextReader& r, ErrorSite site = kReadSite) {
  return Fill(r, site) ? r.buffer[r.next] : -1;
}

// The first CR, LF or Ctrl-Z in [from, to), or to. Looked for a stretch at a time, so that a file without
// one of the three (no CR in a file of this host, no LF in one ended by CR alone) is not searched to the end
// of the buffer for every line.
const unsigned char* FindLineStop(const unsigned char* from, const unsigned char* to) {
  constexpr std::size_t kStretch = 256;
  while (from < to) {
    const unsigned char* end = from + std::min(kStretch, static_cast<std::size_t>(to - from));
    const unsigned char* stop = end;
    for (const unsigned char byte : {kCarriageReturn, kLineFeed, kEndOfFileMark}) {
      const void* found = std::memchr(from, byte, static_cast<std::size_t>(stop - from));
      if (found != nullptr) stop = static_cast<const unsigned char*>(found);
    }
    if (stop != end) return stop;
    from = end;
  }
  return to;
}

}  // namespace

int OpenForReading(TextReader& reader, const std::string& path) {
  // The fields only: the buffer is not cleared, its bytes are never read before a fill.
  reader.fd = -1;
  reader.next = reader.end = 0;
  reader.drained = false;
  // Without waiting: a FIFO or a device of that name would block the open. Only a regular file is read (for
  // it the flag changes nothing).
  const int fd = OpenCaseBlind(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno != 0 ? errno : EIO;
  struct stat status {};
  const bool statted = Io().fstat(fd, &status) == 0;
  if (!statted || !S_ISREG(status.st_mode)) {
    const int error = !statted ? (errno != 0 ? errno : EIO) : kNotRegularFile;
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

void ReadLine(TextReader& reader, std::string& line, std::size_t maxLength) {
  line.clear();
  // Whole runs of the buffer up to the next CR or Ctrl-Z at a time; the buffer is refilled only when a run
  // reaches its end, so the reads are the same as byte by byte.
  while (Fill(reader, kReadSite)) {
    const unsigned char* from = reader.buffer + reader.next;
    const unsigned char* to = reader.buffer + reader.end;
    const unsigned char* stop = FindLineStop(from, to);
    const std::size_t kept =
        std::min<std::size_t>(static_cast<std::size_t>(stop - from), maxLength - line.size());
    line.append(reinterpret_cast<const char*>(from), kept);
    reader.next = static_cast<std::size_t>(stop - reader.buffer);
    if (stop != to) break;
  }
  // The line end: CR LF, CR alone or LF alone.
  const int end = Peek(reader);
  if (end != kCarriageReturn && end != kLineFeed) return;
  ++reader.next;
  if (end == kCarriageReturn && Peek(reader) == kLineFeed) ++reader.next;
}

void Close(TextReader& reader) {
  const int fd = reader.fd;
  reader.fd = -1;
  if (fd >= 0 && Io().close(fd) != 0) FileError(errno, kCloseSite);
}

}  // namespace rt
