#include "runtime/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "runtime/dos_path.h"
#include "runtime/halt.h"
#include "runtime/host_io.h"

namespace rt {
namespace {

// The error number of the failed call that just returned; never 0, so a failure is never taken for success.
int LastFailure() {
  const int number = ErrorNumber(errno);
  return number != 0 ? number : ErrorNumber(EIO);
}

void SetError(TextFile& file, int number) {
  if (file.error == 0) file.error = number;
}

// Writes out the buffer; a disk that takes fewer bytes than it was given is full.
void Flush(TextFile& file) {
  std::size_t done = 0;
  while (done < file.used) {
    const ssize_t n = Io().write(file.handle, file.buffer.data() + done, file.used - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      SetError(file, LastFailure());
      return;
    }
    if (static_cast<std::size_t>(n) < file.used - done) {
      SetError(file, kDiskWriteError);
      return;
    }
    done += static_cast<std::size_t>(n);
  }
  file.used = 0;
}

void Put(TextFile& file, std::string_view bytes) {
  while (!bytes.empty() && file.error == 0) {
    const std::size_t room = file.buffer.size() - file.used;
    const std::size_t n = std::min(room, bytes.size());
    std::memcpy(file.buffer.data() + file.used, bytes.data(), n);
    file.used += n;
    bytes.remove_prefix(n);
    if (file.used == file.buffer.size()) Flush(file);
  }
}

// Puts a file opened for appending back as it was at the open: cut to its logical end (what was written is
// gone), then the bytes cut off there written back. Reopens the file when its handle is gone.
bool PutBack(const TextFile& file) {
  TextFile back;
  back.handle = file.handle >= 0 ? file.handle : Io().open(file.path.c_str(), O_WRONLY | O_CLOEXEC, 0);
  if (back.handle < 0) return false;
  bool done = Io().ftruncate(back.handle, file.logicalEnd) == 0;
  if (done && !file.cutOff.empty()) {
    done = Io().lseek(back.handle, file.logicalEnd, SEEK_SET) == file.logicalEnd;
    back.used = std::min(file.cutOff.size(), back.buffer.size());
    std::memcpy(back.buffer.data(), file.cutOff.data(), back.used);
    if (done) Flush(back);
    done = done && back.error == 0;
  }
  if (file.handle < 0) Io().close(back.handle);
  return done;
}

void TestErrorState(const TextFile& file, ErrorSite site) {
  if (file.error == 0) return;
  // The report gives the first failure, whether or not the file could be put back.
  if (file.appending) PutBack(file);
  RunTimeError(file.error, site.segment, site.offset);
}

}  // namespace

int ErrorNumber(int hostError) {
  switch (hostError) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskWriteError;
    case EROFS:
      return 150;
    case EIO:
      return 162;
    default:
      return hostError;
  }
}

void FileError(int hostError, ErrorSite site) {
  RunTimeError(ErrorNumber(hostError), site.segment, site.offset);
}

int CreateTextFile(TextFile& file, const std::string& path) {
  file = TextFile{};
  const int handle = Io().open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (handle < 0) return LastFailure();
  file.handle = handle;
  return 0;
}

int OpenForAppend(TextFile& file, const std::string& path) {
  file = TextFile{};
  std::string opened;
  const int handle = OpenCaseBlind(path, O_RDWR | O_CLOEXEC, &opened);
  if (handle < 0) return LastFailure();
  // Any failure from here on leaves the file as it was: the only change, the cut, comes last.
  const auto fail = [handle] {
    const int number = LastFailure();
    Io().close(handle);
    return number;
  };
  struct stat status {};
  if (Io().fstat(handle, &status) != 0) return fail();
  // The last 128 bytes hold the end mark, if any; the byte before them is read too, as it may be the last
  // byte of the text.
  const off_t window = std::max<off_t>(0, status.st_size - static_cast<off_t>(kTextBufferSize));
  const off_t start = std::max<off_t>(0, window - 1);
  if (Io().lseek(handle, start, SEEK_SET) != start) return fail();
  // Read until the block is complete or the file ends.
  char block[kTextBufferSize + 1];
  std::size_t got = 0;
  while (got < sizeof block) {
    const ssize_t n = Io().read(handle, block + got, sizeof block - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail();
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // Writing starts at the first Ctrl-Z of the last 128 bytes, cut off with everything after it, or where the
  // read ended.
  const std::size_t skip = std::min(static_cast<std::size_t>(window - start), got);
  const char* mark = static_cast<const char*>(std::memchr(block + skip, kEndOfFileMark, got - skip));
  const std::size_t end = mark != nullptr ? static_cast<std::size_t>(mark - block) : got;
  if (mark != nullptr) {
    const off_t at = start + static_cast<off_t>(end);
    if (Io().lseek(handle, at, SEEK_SET) != at) return fail();
    if (Io().ftruncate(handle, at) != 0) return fail();
  }
  file.handle = handle;
  file.appending = true;
  file.path = opened;
  file.logicalEnd = start + static_cast<off_t>(end);
  file.cutOff.assign(block + end, got - end);
  file.endsMidLine = end > 0 && block[end - 1] != '\n' && block[end - 1] != '\r';
  return 0;
}

void WriteLine(TextFile& file, std::string_view text) {
  Put(file, text);
  Put(file, "\r\n");
  TestErrorState(file, kWriteSite);
}

void CloseTextFile(TextFile& file) {
  if (file.handle < 0) return;
  if (file.error == 0 && file.used > 0) Flush(file);
  if (Io().close(file.handle) != 0) SetError(file, LastFailure());
  file.handle = -1;
  TestErrorState(file, kCloseSite);
}

}  // namespace rt
