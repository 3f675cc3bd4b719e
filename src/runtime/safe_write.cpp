#include "runtime/safe_write.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "runtime/dos_path.h"
#include "runtime/host_io.h"
#include "runtime/signals.h"
#include "runtime/text_file.h"

namespace rt {
namespace {

// How often the merge reads the file again after it changed, before it gives up (EAGAIN).
constexpr int kAttempts = 10;
// How often the save or the merge opens the file again after another copy of the program renamed a new file
// over it (each time that copy has finished a write; one that writes again at once may win the lock again).
constexpr int kOpenAttempts = 1000;
// Blocks in which the merge reads an old file.
constexpr std::size_t kReadBlock = 4096;
// Internal results besides 0 and the host's errors: the file changed since it was read; the copy cannot
// keep the file as it is (owner, links, directory), so the merge goes in place.
constexpr int kChanged = -100;
constexpr int kTakeInPlace = -101;

// The error of the failed call that just returned; never 0, so a failure is never taken for success.
int Failure() {
  return errno != 0 ? errno : EIO;
}

// The call again while a signal interrupts it.
template <typename Call>
auto Again(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

// The directory part of a path, with its trailing "/" ("" for a bare name).
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Only a regular file is read or written; anything else under the name is refused without being opened.
int Refusal(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) return EISDIR;
  return S_ISREG(status.st_mode) ? 0 : kNotRegularFile;
}

// The file a path names: symbolic links followed (a relative link from the link's own directory) to a name
// that is no link, or that does not exist.
struct Target {
  std::string path;
  bool exists = false;
  struct stat status {};
};

int Resolve(const std::string& path, Target& target) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat status {};
    if (Io().lstat(at.c_str(), &status) != 0) {
      if (errno != ENOENT) return Failure();
      target = Target{at, false, {}};
      return 0;
    }
    if (!S_ISLNK(status.st_mode)) {
      target = Target{at, true, status};
      return 0;
    }
    char link[PATH_MAX];
    const ssize_t length = Io().readlink(at.c_str(), link, sizeof link);
    if (length < 0) return Failure();
    if (static_cast<std::size_t>(length) >= sizeof link) return ENAMETOOLONG;
    const std::string named(link, static_cast<std::size_t>(length));
    at = named.starts_with('/') ? named : DirectoryOf(at) + named;
  }
  return ELOOP;
}

// A descriptor closed at the end of its scope. A failed close of the old file changes nothing: it was only
// read, or written in place and flushed.
class Descriptor {
 public:
  Descriptor() = default;
  ~Descriptor() { Reset(-1); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  void Reset(int fd) {
    if (fd_ >= 0) Io().close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// The exclusive lock of the whole file. A file system without locks (ENOLCK, EOPNOTSUPP, EINVAL) gets the
// file written without one: the lock only orders copies of this program.
int Lock(int fd) {
  if (Again([fd] { return Io().flock(fd, LOCK_EX); }) == 0) return 0;
  if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) return 0;
  return Failure();
}

// Opens the existing file for access and locks it, then makes sure the name still names the file locked:
// another copy of the program may have renamed its new file over it while this one waited; then the new
// file is opened and locked. status: the file's, taken under the lock.
int OpenLocked(const std::string& path, int access, Descriptor& file, struct stat& status) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    const int fd =
        Again([&] { return Io().open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0); });
    if (fd < 0) return Failure();
    file.Reset(fd);
    if (const int error = Lock(fd)) return error;
    if (Io().fstat(fd, &status) != 0) return Failure();
    if (const int refused = Refusal(status)) return refused;
    struct stat named {};
    if (Io().stat(path.c_str(), &named) != 0) return Failure();
    if (named.st_dev == status.st_dev && named.st_ino == status.st_ino) return 0;
  }
  return EAGAIN;
}

// The file has the size and modification time it had when it was read, and the name still names it.
int Unchanged(const std::string& path, int fd, const struct stat& read) {
  struct stat now {};
  if (Io().fstat(fd, &now) != 0) return Failure();
  if (now.st_size != read.st_size || now.st_mtim.tv_sec != read.st_mtim.tv_sec ||
      now.st_mtim.tv_nsec != read.st_mtim.tv_nsec)
    return kChanged;
  struct stat named {};
  if (Io().stat(path.c_str(), &named) != 0) return errno == ENOENT ? kChanged : Failure();
  return named.st_dev == read.st_dev && named.st_ino == read.st_ino ? 0 : kChanged;
}

int Sync(int fd) {
  return Again([fd] { return Io().fsync(fd); }) == 0 ? 0 : Failure();
}

// Writes all the bytes: again after a signal or a short write; a write that takes nothing is a full disk.
int WriteOut(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = Again([&] { return Io().write(fd, bytes, length); });
    if (n < 0) return Failure();
    if (n == 0) return ENOSPC;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
  return 0;
}

// Output through the 128-byte buffer: written out when full and at the end; the first failure is kept and
// nothing is written after it.
class Output {
 public:
  explicit Output(int fd) : fd_(fd) {}
  void Put(std::string_view bytes) {
    while (!bytes.empty() && error_ == 0) {
      const std::size_t n = std::min(buffer_.size() - used_, bytes.size());
      std::memcpy(buffer_.data() + used_, bytes.data(), n);
      used_ += n;
      bytes.remove_prefix(n);
      if (used_ == buffer_.size()) Flush();
    }
  }
  int Finish() {
    if (error_ == 0 && used_ > 0) Flush();
    return error_;
  }
  int Error() const { return error_; }

 private:
  void Flush() {
    error_ = WriteOut(fd_, buffer_.data(), used_);
    used_ = 0;
  }
  int fd_;
  std::array<char, kTextBufferSize> buffer_{};
  std::size_t used_ = 0;
  int error_ = 0;
};

// Reads exactly length bytes at the offset (a file that ends before them has changed under the writer).
int ReadAt(int fd, std::int64_t offset, char* bytes, std::size_t length) {
  if (Io().lseek(fd, offset, SEEK_SET) != offset) return Failure();
  while (length > 0) {
    const ssize_t n = Again([&] { return Io().read(fd, bytes, length); });
    if (n < 0) return Failure();
    if (n == 0) return EIO;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
  return 0;
}

// Writes the bytes at the offset, in blocks of at most 128.
int WriteAt(int fd, std::int64_t offset, std::string_view bytes) {
  if (Io().lseek(fd, offset, SEEK_SET) != offset) return Failure();
  while (!bytes.empty()) {
    const std::size_t n = std::min(kTextBufferSize, bytes.size());
    if (const int error = WriteOut(fd, bytes.data(), n)) return error;
    bytes.remove_prefix(n);
  }
  return 0;
}

// Copies the old file's bytes [from, to) to the output (to -1: up to the end of the file).
int CopyRange(int fd, std::int64_t from, std::int64_t to, Output& out) {
  if (Io().lseek(fd, from, SEEK_SET) != from) return Failure();
  char block[kReadBlock];
  for (std::int64_t at = from; to < 0 || at < to;) {
    const std::size_t want = to < 0 ? sizeof block : std::min<std::size_t>(sizeof block, to - at);
    const ssize_t n = Again([&] { return Io().read(fd, block, want); });
    if (n < 0) return Failure();
    if (n == 0) break;  // shorter than it was: the check before the rename sees it
    out.Put(std::string_view(block, static_cast<std::size_t>(n)));
    if (out.Error() != 0) return out.Error();
    at += n;
  }
  return 0;
}

// A name for a new file, in the form DOS knows (TAVxxxxx.TMP), different at every call.
std::string TemporaryName(int attempt) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t mix = static_cast<std::uint64_t>(now.tv_nsec) ^
                      (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
                      (static_cast<std::uint64_t>(::getpid()) << 12) ^ static_cast<std::uint64_t>(attempt);
  mix = (mix ^ (mix >> 31)) * 0x9E3779B97F4A7C15ull;
  std::string name = "TAV";
  for (int i = 0; i < 5; ++i) {
    name += "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[mix % 36];
    mix /= 36;
  }
  return name + ".TMP";
}

// The new file beside the one it is to replace; closed and removed at the end of its scope unless it was
// renamed over the old one.
class NewFile {
 public:
  NewFile() = default;
  ~NewFile() {
    Close();
    if (!path_.empty()) Io().unlink(path_.c_str());
  }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Made with a name no file has (O_EXCL) in the directory of beside; mode as for open(2).
  int Create(const std::string& beside, mode_t mode) {
    const std::string directory = DirectoryOf(beside);
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string path = directory + TemporaryName(attempt);
      const int fd = Again([&] {
        return Io().open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
      });
      if (fd >= 0) {
        fd_ = fd;
        path_ = path;
        return 0;
      }
      if (errno != EEXIST) return Failure();
    }
    return EEXIST;
  }
  int Fd() const { return fd_; }
  int Close() {
    if (fd_ < 0) return 0;
    const int fd = fd_;
    fd_ = -1;
    return Io().close(fd) == 0 ? 0 : Failure();
  }
  // Flushes it to disk and closes it.
  int Flush() {
    if (const int error = Sync(fd_)) return error;
    return Close();
  }
  // Puts it in the place of the name; it is then no longer removed.
  int RenameOver(const std::string& name) {
    if (Io().rename(path_.c_str(), name.c_str()) != 0) return Failure();
    path_.clear();
    return 0;
  }

 private:
  int fd_ = -1;
  std::string path_;
};

// Gives the new file the old one's owner and mode. ownerKept: false when the host does not let this process
// give the old owner (the new file is then this process's own).
int KeepOwnerAndMode(int fd, const struct stat& old, bool& ownerKept) {
  ownerKept = true;
  struct stat made {};
  if (Io().fstat(fd, &made) != 0) return Failure();
  if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
      Io().fchown(fd, old.st_uid, old.st_gid) != 0) {
    if (errno != EPERM) return Failure();
    ownerKept = false;
  }
  return Io().fchmod(fd, old.st_mode & 07777) == 0 ? 0 : Failure();
}

// The merge by a copy renamed over the name (see MergeIntoFile).
int MergeByCopy(const std::string& path, int fd, const struct stat& read, const Splice& splice) {
  NewFile copy;
  if (const int error = copy.Create(path, 0600))
    return error == EACCES || error == EPERM ? kTakeInPlace : error;
  bool ownerKept = false;
  if (const int error = KeepOwnerAndMode(copy.Fd(), read, ownerKept)) return error;
  if (!ownerKept) return kTakeInPlace;
  Output out(copy.Fd());
  if (const int error = CopyRange(fd, 0, splice.from, out)) return error;
  out.Put(splice.insert);
  if (const int error = CopyRange(fd, splice.to, -1, out)) return error;
  if (const int error = out.Finish()) return error;
  if (const int error = copy.Flush()) return error;
  // The last look before the rename: bytes appended since the reading would be lost with the old file.
  if (const int error = Unchanged(path, fd, read)) return error;
  return copy.RenameOver(path);
}

// The merge in place (see MergeIntoFile): the insert at the logical end, behind which the bytes from there
// on are moved up; the Ctrl-Z at the logical end (one written first where the file has none) keeps DOS
// reading the old text until the last write.
class InPlaceMerge {
 public:
  InPlaceMerge(int fd, std::int64_t size, std::int64_t at, std::string_view insert)
      : fd_(fd),
        size_(size),
        at_(at),
        insert_(insert),
        shift_(static_cast<std::int64_t>(insert.size())),
        moved_(size) {}

  int Run() {
    // The tail moved up, the last block first, so that every byte is read before it is written over.
    while (moved_ > at_) {
      const std::int64_t start = std::max(at_, moved_ - static_cast<std::int64_t>(block_.size()));
      const auto length = static_cast<std::size_t>(moved_ - start);
      if (const int error = ReadAt(fd_, start, block_.data(), length)) return error;
      blockStart_ = start;
      blockLength_ = length;
      if (const int error = WriteAt(fd_, start + shift_, std::string_view(block_.data(), length)))
        return error;
      moved_ = start;
      blockStart_ = -1;
    }
    // Behind the Ctrl-Z, all of the insert but its first byte; flushed; then that byte over the Ctrl-Z.
    std::string behindMark = "\x1A";
    behindMark.append(insert_.substr(1));
    if (const int error = WriteAt(fd_, at_, behindMark)) return error;
    if (const int error = Sync(fd_)) return error;
    if (const int error = WriteAt(fd_, at_, insert_.substr(0, 1))) return error;
    firstWritten_ = true;
    return Sync(fd_);
  }

  // The old bytes back: the Ctrl-Z first (DOS reads the old text again at once), the block whose move
  // failed, the moved bytes back down (the first block first), the old length.
  void PutBack() {
    if (firstWritten_ && WriteAt(fd_, at_, "\x1A") != 0) return;
    if (blockStart_ >= 0 && WriteAt(fd_, blockStart_, std::string_view(block_.data(), blockLength_)) != 0)
      return;
    for (std::int64_t at = moved_; at < size_;) {
      const auto length = static_cast<std::size_t>(std::min<std::int64_t>(block_.size(), size_ - at));
      if (ReadAt(fd_, at + shift_, block_.data(), length) != 0) return;
      if (WriteAt(fd_, at, std::string_view(block_.data(), length)) != 0) return;
      at += static_cast<std::int64_t>(length);
    }
    Io().ftruncate(fd_, size_);
  }

 private:
  int fd_;
  std::int64_t size_, at_;
  std::string_view insert_;
  std::int64_t shift_;
  std::int64_t moved_;            // the bytes from here to the old end stand shift_ further on
  std::int64_t blockStart_ = -1;  // the block being moved, read and not yet written whole
  std::size_t blockLength_ = 0;
  std::array<char, kTextBufferSize> block_{};
  bool firstWritten_ = false;
};

int MergeInPlace(const std::string& path, int fd, const struct stat& read, const Splice& splice) {
  // Only an insertion at the logical end can be written in place so that DOS reads the old text or the new
  // one at every moment.
  if (splice.from != splice.to || splice.from != splice.logicalEnd || splice.insert.empty()) return EMLINK;
  if (const int error = Unchanged(path, fd, read)) return error;
  InPlaceMerge merge(fd, read.st_size, splice.from, splice.insert);
  const int error = merge.Run();
  if (error != 0) merge.PutBack();
  return error;
}

}  // namespace

int ReplaceFile(const std::string& path, std::string_view bytes) {
  Target target;
  if (const int error = Resolve(path, target)) return error;
  Descriptor old;
  struct stat status {};
  bool exists = target.exists;
  if (exists) {
    if (const int refused = Refusal(target.status)) return refused;
    // Opened for writing, so that a file this user may not write is refused as before.
    const int error = OpenLocked(target.path, O_WRONLY, old, status);
    if (error == ENOENT) {
      exists = false;  // removed meanwhile: a new name
    } else if (error != 0) {
      return error;
    }
  }
  const SignalsHeld held;
  NewFile file;
  if (const int error = file.Create(target.path, exists ? 0600 : 0666)) return error;
  if (exists) {
    bool ownerKept = false;  // where it cannot be kept, the file is the saver's own
    if (const int error = KeepOwnerAndMode(file.Fd(), status, ownerKept)) return error;
  }
  Output out(file.Fd());
  out.Put(bytes);
  if (const int error = out.Finish()) return error;
  if (const int error = file.Flush()) return error;
  return file.RenameOver(target.path);
}

int AtLogicalEnd(int fd, std::string_view lines, Splice& splice) {
  char block[kReadBlock];
  std::int64_t end = 0;
  char last = '\n';  // an empty text needs no line end
  for (;;) {
    const ssize_t n = Again([&] { return Io().read(fd, block, sizeof block); });
    if (n < 0) return Failure();
    if (n == 0) break;
    const void* mark = std::memchr(block, kEndOfFileMark, static_cast<std::size_t>(n));
    const std::int64_t text = mark != nullptr ? static_cast<const char*>(mark) - block : n;
    if (text > 0) last = block[text - 1];
    end += text;
    if (mark != nullptr) break;
  }
  splice.from = splice.to = splice.logicalEnd = end;
  splice.insert = last == '\n' ? "" : last == '\r' ? "\n" : "\r\n";
  splice.insert.append(lines);
  return 0;
}

int MergeIntoFile(const std::string& path, std::string_view lines, const MergePlace& place) {
  Target target;
  if (const int error = Resolve(path, target)) return error;
  if (!target.exists) return ENOENT;
  if (const int refused = Refusal(target.status)) return refused;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    Descriptor file;
    struct stat read {};
    if (const int error = OpenLocked(target.path, O_RDWR, file, read)) return error;
    const SignalsHeld held;
    if (Io().lseek(file.Get(), 0, SEEK_SET) != 0) return Failure();
    Splice splice;
    if (const int error = place(file.Get(), lines, splice)) return error;
    int result = read.st_nlink == 1 ? MergeByCopy(target.path, file.Get(), read, splice) : kTakeInPlace;
    if (result == kTakeInPlace) result = MergeInPlace(target.path, file.Get(), read, splice);
    if (result != kChanged) return result;
  }
  return EAGAIN;
}

bool MergeWritesInPlace(const std::string& path) {
  Target target;
  if (Resolve(path, target) != 0 || !target.exists) return false;
  const struct stat& status = target.status;
  if (status.st_nlink > 1) return true;
  const std::string directory = DirectoryOf(target.path);
  if (::access(directory.empty() ? "." : directory.c_str(), W_OK | X_OK) != 0) return true;
  if (::geteuid() == 0) return false;  // it may give a file any owner
  if (status.st_uid != ::geteuid()) return true;
  if (status.st_gid == ::getegid()) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
  const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
  groups.resize(static_cast<std::size_t>(std::max(count, 0)));
  return std::find(groups.begin(), groups.end(), status.st_gid) == groups.end();
}

}  // namespace rt
