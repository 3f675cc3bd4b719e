#include "runtime/text_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "runtime/dos_path.h"
#include "runtime/host_io.h"
#include "runtime/text_file.h"

namespace rt {
namespace {

constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;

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

TextReader::TextReader(TextReader&& other) noexcept
    : fd_(other.fd_),
      next_(other.next_),
      end_(other.end_),
      drained_(other.drained_),
      buffer_(std::move(other.buffer_)) {
  other.fd_ = -1;
}

TextReader& TextReader::operator=(TextReader&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    next_ = other.next_;
    end_ = other.end_;
    drained_ = other.drained_;
    buffer_ = std::move(other.buffer_);
  }
  return *this;
}

// Reads the next block into the used-up buffer. Returns false at the end of the file. A failed read ends the
// program, reported at the site of the operation that needed the byte.
bool TextReader::Refill(ErrorSite site) {
  if (drained_) return false;
  ssize_t n;
  do {
    n = Io().read(fd_, buffer_.get(), kReaderBufferSize);
  } while (n < 0 && errno == EINTR);
  if (n < 0) FileError(errno, site);
  next_ = 0;
  end_ = static_cast<std::size_t>(n);
  if (n == 0) drained_ = true;
  return n > 0;
}

// The next byte, or -1 at the end of the file; consumes nothing.
int TextReader::Peek(ErrorSite site) {
  return Fill(site) ? buffer_[next_] : -1;
}

int TextReader::Open(const std::string& path) {
  Close();
  // The fields only: the buffer is not cleared, its bytes are never read before a fill.
  next_ = end_ = 0;
  drained_ = false;
  // Without waiting: a FIFO or a device of that name would block the open; only a regular file is read.
  int fd = -1;
  if (const int error = OpenRegularFileForReading(path, fd); error != 0) return error;
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<unsigned char[]>(kReaderBufferSize);
  fd_ = fd;
  return 0;
}

bool TextReader::AtEndOfText() {
  const int next = Peek(kEndOfFileSite);
  return next < 0 || next == kEndOfFileMark;
}

void TextReader::ReadLine(std::string& line, std::size_t maxLength) {
  line.clear();
  // Whole runs of the buffer up to the next CR or Ctrl-Z at a time; the buffer is refilled only when a run
  // reaches its end, so the reads are the same as byte by byte.
  while (Fill(kReadSite)) {
    const unsigned char* from = buffer_.get() + next_;
    const unsigned char* to = buffer_.get() + end_;
    const unsigned char* stop = FindLineStop(from, to);
    const std::size_t kept =
        std::min<std::size_t>(static_cast<std::size_t>(stop - from), maxLength - line.size());
    line.append(reinterpret_cast<const char*>(from), kept);
    next_ = static_cast<std::size_t>(stop - buffer_.get());
    if (stop != to) break;
  }
  // The line end: CR LF, CR alone or LF alone.
  const int end = Peek();
  if (end != kCarriageReturn && end != kLineFeed) return;
  ++next_;
  if (end == kCarriageReturn && Peek() == kLineFeed) ++next_;
}

void TextReader::Close() {
  const int fd = std::exchange(fd_, -1);
  if (fd >= 0 && Io().close(fd) != 0) FileError(errno, kCloseSite);
}

}  // namespace rt
