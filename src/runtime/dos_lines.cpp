#include "runtime/dos_lines.h"

#include <cerrno>
#include <string>

#include "runtime/dos_path.h"
#include "runtime/host_io.h"
#include "runtime/text_file.h"

namespace rt {
namespace {

// The lines as their bytes arrive, a line end split between two reads included.
class LineSplitter {
 public:
  LineSplitter(std::size_t maxLength, const std::function<void(const DosLine&)>& use)
      : maxLength_(maxLength), use_(use) {}

  void Byte(char c, std::int64_t at) {
    if (cr_) {
      cr_ = false;
      if (c == '\n') {  // CR LF
        EndLine(at + 1);
        return;
      }
      EndLine(at);  // a CR alone
    }
    if (c == '\r') {
      cr_ = true;
    } else if (c == '\n') {
      EndLine(at + 1);
    } else if (line_.size() < maxLength_) {
      line_ += c;
    }
  }
  // The text ends here: a last line without its line end ends with it.
  void End(std::int64_t at) {
    if (cr_ || lineStart_ < at) EndLine(at);
  }

 private:
  void EndLine(std::int64_t end) {
    use_(DosLine{line_, lineStart_, end});
    line_.clear();
    lineStart_ = end;
  }

  std::size_t maxLength_;
  const std::function<void(const DosLine&)>& use_;
  std::string line_;  // the line being read, its first maxLength_ bytes
  std::int64_t lineStart_ = 0;
  bool cr_ = false;  // the line ended in a CR; an LF next belongs to it
};

int Failure() {
  return errno != 0 ? errno : EIO;
}

}  // namespace

int ForEachDosLine(int fd, std::size_t maxLength, const std::function<void(const DosLine&)>& use,
                   std::int64_t* logicalEnd) {
  LineSplitter lines(maxLength, use);
  char block[kDosLinesReadSize];
  std::int64_t at = 0;
  for (bool ended = false; !ended;) {
    ssize_t n = 0;
    do {
      n = Io().read(fd, block, sizeof block);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return Failure();
    ended = n == 0;
    for (ssize_t i = 0; i < n; ++i, ++at) {
      if (static_cast<unsigned char>(block[i]) == kEndOfFileMark) {
        ended = true;
        break;
      }
      lines.Byte(block[i], at);
    }
  }
  lines.End(at);
  if (logicalEnd != nullptr) *logicalEnd = at;
  return 0;
}

int ForEachDosLine(const std::string& path, std::size_t maxLength,
                   const std::function<void(const DosLine&)>& use) {
  int fd = -1;
  if (const int error = OpenRegularFileForReading(path, fd)) return error;
  int error = ForEachDosLine(fd, maxLength, use);
  if (Io().close(fd) != 0 && error == 0) error = Failure();
  return error;
}

}  // namespace rt
