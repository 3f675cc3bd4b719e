#include "runtime/safe_write.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/dos_path.h"
#include "runtime/file_faults.h"
#include "runtime/host_io.h"

namespace {

namespace fs = std::filesystem;
using files::Call;
using files::ReadBytes;
using files::WriteBytes;

const std::string kOld = "@ECHO OFF\r\nPATH C:\\DOS\r\n";
// More than one 128-byte block, so that writes go out both while the buffer fills and at its end.
const std::string kNew = "@ECHO OFF\r\nREM new\r\nCLS\r\nPROMPT " + std::string(140, 'n') + "\r\n";
const std::string kLines = "REM Placed here by Tavrin!\r\nPROMPT " + std::string(140, 'p') + "\r\n";
// An old AUTOEXEC.BAT with an end mark and bytes after it that DOS never reads.
const std::string kAutoexec = kOld + "\x1A" + std::string(300, 't');
const std::string kMerged = kOld + kLines + "\x1A" + std::string(300, 't');
constexpr int kErrors[] = {ENOSPC, EIO, EROFS, EACCES, EDQUOT};

// DOS reads a batch file up to its first Ctrl-Z.
std::string AsDosReadsIt(const std::string& bytes) {
  return bytes.substr(0, bytes.find('\x1A'));
}

struct stat StatOf(const std::string& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  return status;
}

bool IsLink(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// What a writer left in the directories it may write: nothing but the names it was given.
std::vector<std::string> LeftOvers() {
  std::vector<std::string> names = files::LeftOverNewFiles(".");
  for (const char* sub : {"real", "sub"})
    if (fs::is_directory(sub))
      for (const std::string& name : files::LeftOverNewFiles(sub))
        names.push_back(std::string(sub) + "/" + name);
  return names;
}

class SafeWriteTest : public ::testing::Test {
 protected:
  ~SafeWriteTest() override { rt::ResetIo(); }
  files::ScopedTempDir dir;
};

// How a name stands before a save: the name saved under, the file that holds the bytes afterwards, and
// whether that file held kOld before.
struct SaveLayout {
  const char* what;
  void (*make)();
  const char* path;
  const char* file;
  bool existed;
};
const SaveLayout kSaveLayouts[] = {
    {"a new name", [] {}, "NEW.BAT", "NEW.BAT", false},
    {"a file", [] { WriteBytes("OLD.BAT", kOld); }, "OLD.BAT", "OLD.BAT", true},
    {"a link to a file in another directory",
     [] {
       fs::create_directory("real");
       WriteBytes("real/OLD.BAT", kOld);
       fs::create_symlink("real/OLD.BAT", "LINK.BAT");
     },
     "LINK.BAT", "real/OLD.BAT", true},
    {"a link in a subdirectory to a link, relative to where each stands",
     [] {
       fs::create_directory("real");
       fs::create_directory("sub");
       WriteBytes("real/OLD.BAT", kOld);
       fs::create_symlink("../real/OLD.BAT", "sub/FIRST.BAT");
       fs::create_symlink("FIRST.BAT", "sub/LINK.BAT");
     },
     "sub/LINK.BAT", "real/OLD.BAT", true},
    {"a link to no file yet",
     [] {
       fs::create_directory("real");
       fs::create_symlink("real/NEW.BAT", "LINK.BAT");
     },
     "LINK.BAT", "real/NEW.BAT", false},
};

// How AUTOEXEC.BAT stands before a merge; inPlace: the merge cannot replace the file by a copy.
struct MergeLayout {
  const char* what;
  void (*make)(const std::string& old);
  const char* path;
  const char* file;
  const char* alsoNamed;  // a second hard link, or nullptr
  bool inPlace;
};
const MergeLayout kMergeLayouts[] = {
    {"a file", [](const std::string& old) { WriteBytes("AUTOEXEC.BAT", old); }, "AUTOEXEC.BAT",
     "AUTOEXEC.BAT", nullptr, false},
    {"a file with a second hard link",
     [](const std::string& old) {
       WriteBytes("AUTOEXEC.BAT", old);
       fs::create_hard_link("AUTOEXEC.BAT", "BOOT.BAT");
     },
     "AUTOEXEC.BAT", "AUTOEXEC.BAT", "BOOT.BAT", true},
    {"a link to a file in another directory",
     [](const std::string& old) {
       fs::create_directory("real");
       WriteBytes("real/AUTOEXEC.BAT", old);
       fs::create_symlink("real/AUTOEXEC.BAT", "AUTOEXEC.BAT");
     },
     "AUTOEXEC.BAT", "real/AUTOEXEC.BAT", nullptr, false},
    {"a link to a hard-linked file",
     [](const std::string& old) {
       fs::create_directory("real");
       WriteBytes("real/AUTOEXEC.BAT", old);
       fs::create_hard_link("real/AUTOEXEC.BAT", "real/BOOT.BAT");
       fs::create_symlink("real/AUTOEXEC.BAT", "AUTOEXEC.BAT");
     },
     "AUTOEXEC.BAT", "real/AUTOEXEC.BAT", "real/BOOT.BAT", true},
};

int Merge(const MergeLayout& layout) {
  return rt::MergeIntoFile(layout.path, kLines);
}

// Each layout's save or merge, with the file it writes and that file's bytes before and after.
struct Routine {
  std::string what;
  std::function<void()> prepare;
  std::function<int()> run;
  std::string file, before, after;
  bool merge, inPlace;
};
std::vector<Routine> Routines() {
  std::vector<Routine> routines;
  for (const SaveLayout& layout : kSaveLayouts)
    routines.push_back({std::string("save to ") + layout.what, layout.make,
                        [&layout] { return rt::ReplaceFile(layout.path, kNew); }, layout.file,
                        layout.existed ? kOld : "", kNew, false, false});
  for (const MergeLayout& layout : kMergeLayouts)
    for (const std::string& old : {kAutoexec, std::string("PATH C:\\DOS")})
      routines.push_back({std::string("merge into ") + layout.what + (old == kAutoexec ? "" : ", open line"),
                          [&layout, old] { layout.make(old); }, [&layout] { return Merge(layout); },
                          layout.file, old, old == kAutoexec ? kMerged : "PATH C:\\DOS\r\n" + kLines, true,
                          layout.inPlace});
  return routines;
}

// The host calls of a run without faults, made in a scratch directory of their own.
template <typename Prepare, typename Run>
std::vector<Call> RecordCalls(Prepare prepare, Run run) {
  files::ScopedTempDir scratch;
  prepare();
  files::InstallCountedIo();
  EXPECT_EQ(run(), 0);
  rt::ResetIo();
  return files::CallLog();
}

std::string Describe(const std::vector<Call>& log, std::size_t index) {
  const files::Fault fault = files::FaultAt(log, index, 0);
  return "call " + std::to_string(index + 1) + " of " + std::to_string(log.size()) + " (" +
         files::CallName(fault.call) + " #" + std::to_string(fault.nth) + ")";
}

TEST_F(SafeWriteTest, TheSaveWritesTheBytesUnderEveryKindOfNameAndKeepsTheModeAndTheLinks) {
  for (const SaveLayout& layout : kSaveLayouts) {
    SCOPED_TRACE(layout.what);
    files::ScopedTempDir inner;
    layout.make();
    if (layout.existed) ::chmod(layout.file, 0640);
    const mode_t before = ::umask(027);
    const int result = rt::ReplaceFile(layout.path, kNew);
    ::umask(before);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(ReadBytes(layout.file), kNew);
    EXPECT_EQ(StatOf(layout.file).st_mode & 07777, 0640u) << "kept, or 0666 less the umask for a new file";
    if (std::string(layout.path) != layout.file) {
      EXPECT_TRUE(IsLink(layout.path)) << "the link stays a link";
    }
    EXPECT_TRUE(LeftOvers().empty());
  }
}

TEST_F(SafeWriteTest, TheSaveWritesInBlocksOf128) {
  const struct {
    std::size_t length;
    std::vector<std::size_t> writes;
  } cases[] = {{1, {1}}, {127, {127}}, {128, {128}}, {129, {128, 1}}, {300, {128, 128, 44}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    files::InstallCountedIo();
    ASSERT_EQ(rt::ReplaceFile("OUT.BAT", std::string(c.length, 'x')), 0);
    EXPECT_EQ(files::writeSizes, c.writes);
    EXPECT_EQ(ReadBytes("OUT.BAT"), std::string(c.length, 'x'));
  }
}

// A FIFO, a device, a socket or a directory under the name is refused before anything is opened, so that
// nothing can wait for a reader; one that takes the place of a file between the look and the open is
// refused too, without waiting.
TEST_F(SafeWriteTest, OnlyARegularFileOrANewNameIsWrittenAndNothingWaits) {
  const struct {
    const char* what;
    void (*make)(const char* name);
    int error;
  } cases[] = {
      {"a FIFO", [](const char* name) { ::mkfifo(name, 0644); }, rt::kNotRegularFile},
      {"a directory", [](const char* name) { fs::create_directory(name); }, EISDIR},
      {"a link to a device", [](const char* name) { fs::create_symlink("/dev/null", name); },
       rt::kNotRegularFile},
      {"a socket",
       [](const char* name) {
         const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::snprintf(address.sun_path, sizeof address.sun_path, "%s", name);
         ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
         ::close(sock);
       },
       rt::kNotRegularFile},
  };
  for (const auto& c : cases)
    for (const bool merge : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (merge ? ", merge" : ", save"));
      files::ScopedTempDir inner;
      c.make("X.BAT");
      files::InstallCountedIo();
      EXPECT_EQ(merge ? rt::MergeIntoFile("X.BAT", kLines) : rt::ReplaceFile("X.BAT", kNew), c.error);
      EXPECT_EQ(files::Calls(Call::Open), 0);
      EXPECT_EQ(inner.Entries(), std::vector<std::string>{"X.BAT"});
      // A FIFO in the place of the file when the open comes.
      WriteBytes("Y.BAT", kAutoexec);
      files::InstallCountedIo(files::Fault{Call::Open, 1, 0, false, [] {
                                             std::remove("Y.BAT");
                                             ::mkfifo("Y.BAT", 0644);
                                           }});
      const int late = merge ? rt::MergeIntoFile("Y.BAT", kLines) : rt::ReplaceFile("Y.BAT", kNew);
      EXPECT_NE(late, 0);
      EXPECT_TRUE(late == rt::kNotRegularFile || late == ENXIO) << late;
      rt::ResetIo();
      EXPECT_EQ(inner.Entries(), (std::vector<std::string>{"X.BAT", "Y.BAT"}));
    }
}

// The lines go where DOS stops reading: the first Ctrl-Z wherever it stands, else the end; every byte from
// the Ctrl-Z on stays after them; an open last line gets CR LF, one ended by a CR alone its LF. The same by
// a copy and in place, for every layout.
TEST_F(SafeWriteTest, TheMergePutsTheLinesWhereDosStopsReading) {
  const std::string tail = "\x1A" + std::string(1000, 'T') + "\x1A" + "end";
  const struct {
    const char* what;
    std::string old, merged;
  } cases[] = {
      {"ending CR LF", "PATH C:\\DOS\r\n", "PATH C:\\DOS\r\n" + kLines},
      {"ending LF alone", "PATH C:\\DOS\n", "PATH C:\\DOS\n" + kLines},
      {"ending CR alone", "PATH C:\\DOS\r", "PATH C:\\DOS\r\n" + kLines},
      {"an open last line", "PATH C:\\DOS", "PATH C:\\DOS\r\n" + kLines},
      {"empty", "", kLines},
      {"nothing but a Ctrl-Z", "\x1A", kLines + "\x1A"},
      {"a Ctrl-Z after the last line end", "PATH C:\\DOS\r\n\x1A", "PATH C:\\DOS\r\n" + kLines + "\x1A"},
      {"a Ctrl-Z before a line DOS never reads", "@ECHO OFF\r\n\x1APATH C:\\DOS\r\n",
       "@ECHO OFF\r\n" + kLines + "\x1APATH C:\\DOS\r\n"},
      {"an open line before the Ctrl-Z", "SET A=one\x1A\r\nSET B=two\r\n",
       "SET A=one\r\n" + kLines + "\x1A\r\nSET B=two\r\n"},
      {"a CR alone before the Ctrl-Z", "SET A=one\r\x1A\x1A", "SET A=one\r\n" + kLines + "\x1A\x1A"},
      {"a Ctrl-Z far before the end", "ECHO\r\n" + tail, "ECHO\r\n" + kLines + tail},
      {"a Ctrl-Z as the first byte", "\x1A" + std::string(5000, 'y'),
       kLines + "\x1A" + std::string(5000, 'y')},
      {"many blocks, no Ctrl-Z", std::string(10000, 'z') + "\r\n", std::string(10000, 'z') + "\r\n" + kLines},
  };
  for (const MergeLayout& layout : kMergeLayouts)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(layout.what) + ": " + c.what);
      files::ScopedTempDir inner;
      layout.make(c.old);
      const ino_t before = StatOf(layout.file).st_ino;
      ASSERT_EQ(Merge(layout), 0);
      EXPECT_EQ(ReadBytes(layout.file), c.merged);
      EXPECT_EQ(StatOf(layout.file).st_ino == before, layout.inPlace) << "in place keeps the file itself";
      if (layout.alsoNamed != nullptr) {
        EXPECT_EQ(ReadBytes(layout.alsoNamed), c.merged);
      }
      if (std::string(layout.path) != layout.file) {
        EXPECT_TRUE(IsLink(layout.path));
      }
      EXPECT_TRUE(LeftOvers().empty());
    }
}

TEST_F(SafeWriteTest, TheMergeNeverCreatesAFile) {
  EXPECT_EQ(rt::MergeIntoFile("AUTOEXEC.BAT", kLines), ENOENT);
  fs::create_symlink("real/AUTOEXEC.BAT", "LINK.BAT");
  EXPECT_EQ(rt::MergeIntoFile("LINK.BAT", kLines), ENOENT);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"LINK.BAT"});
}

// A copy keeps the file's mode and owner; where the owner cannot be given, or the directory may not be
// written, the lines go in place, into the file itself.
TEST_F(SafeWriteTest, TheMergeKeepsModeAndOwnerOrWritesInPlace) {
  WriteBytes("AUTOEXEC.BAT", kAutoexec);
  ::chmod("AUTOEXEC.BAT", 0604);
  ino_t before = StatOf("AUTOEXEC.BAT").st_ino;
  ASSERT_EQ(rt::MergeIntoFile("AUTOEXEC.BAT", kLines), 0);
  EXPECT_EQ(ReadBytes("AUTOEXEC.BAT"), kMerged);
  EXPECT_NE(StatOf("AUTOEXEC.BAT").st_ino, before) << "a copy";
  EXPECT_EQ(StatOf("AUTOEXEC.BAT").st_mode & 07777, 0604u);

  // The directory refuses the new file: in place.
  WriteBytes("AUTOEXEC.BAT", kAutoexec);
  before = StatOf("AUTOEXEC.BAT").st_ino;
  files::InstallCountedIo(files::Fault{Call::Open, 2, EACCES});
  ASSERT_EQ(rt::MergeIntoFile("AUTOEXEC.BAT", kLines), 0);
  rt::ResetIo();
  EXPECT_EQ(ReadBytes("AUTOEXEC.BAT"), kMerged);
  EXPECT_EQ(StatOf("AUTOEXEC.BAT").st_ino, before);
  EXPECT_TRUE(LeftOvers().empty());

  if (::geteuid() != 0) GTEST_SKIP() << "giving a file another owner needs root";
  WriteBytes("AUTOEXEC.BAT", kAutoexec);
  ASSERT_EQ(::chown("AUTOEXEC.BAT", 1234, 4321), 0);
  before = StatOf("AUTOEXEC.BAT").st_ino;
  ASSERT_EQ(rt::MergeIntoFile("AUTOEXEC.BAT", kLines), 0);
  EXPECT_NE(StatOf("AUTOEXEC.BAT").st_ino, before);
  EXPECT_EQ(StatOf("AUTOEXEC.BAT").st_uid, 1234u);
  EXPECT_EQ(StatOf("AUTOEXEC.BAT").st_gid, 4321u);
  // The owner cannot be given (as for anyone but root): in place, the owner untouched.
  WriteBytes("AUTOEXEC.BAT", kAutoexec);
  before = StatOf("AUTOEXEC.BAT").st_ino;
  files::InstallCountedIo(files::Fault{Call::Fchown, 1, EPERM});
  ASSERT_EQ(rt::MergeIntoFile("AUTOEXEC.BAT", kLines), 0);
  rt::ResetIo();
  EXPECT_EQ(ReadBytes("AUTOEXEC.BAT"), kMerged);
  EXPECT_EQ(StatOf("AUTOEXEC.BAT").st_ino, before);
  EXPECT_EQ(StatOf("AUTOEXEC.BAT").st_uid, 1234u);
  EXPECT_TRUE(LeftOvers().empty());
}

// Every host call of a save or a merge made to fail in turn: the step's error comes back, the file is byte
// for byte as it was (or absent, as it was) and the new file is gone. Only the close of the old file at the
// very end may fail unnoticed: its text is whole by then.
TEST_F(SafeWriteTest, EveryFailingCallLeavesTheFileAsItWasAndRemovesTheNewOne) {
  for (const Routine& routine : Routines()) {
    const std::vector<Call> log = RecordCalls(routine.prepare, routine.run);
    ASSERT_FALSE(log.empty());
    for (std::size_t index = 0; index < log.size(); ++index)
      for (int error : kErrors) {
        SCOPED_TRACE(routine.what + ": " + Describe(log, index) + " fails with " + std::strerror(error));
        files::ScopedTempDir inner;
        routine.prepare();
        files::InstallCountedIo(files::FaultAt(log, index, error));
        const int result = routine.run();
        rt::ResetIo();
        const bool lastClose = index + 1 == log.size() && log[index] == Call::Close;
        const files::Fault fault = files::FaultAt(log, index, error);
        const bool refusedCopy = routine.merge && !routine.inPlace && fault.call == Call::Open &&
                                 fault.nth == 2 && error == EACCES;
        if (lastClose || refusedCopy) {
          EXPECT_EQ(result, 0);
          EXPECT_EQ(ReadBytes(routine.file), routine.after);
        } else {
          EXPECT_EQ(result, error);
          EXPECT_EQ(ReadBytes(routine.file), routine.before);
          if (routine.before.empty()) {
            EXPECT_FALSE(fs::exists(routine.file));
          }
        }
        EXPECT_TRUE(LeftOvers().empty()) << LeftOvers().front();
      }
  }
}

// A call interrupted by a signal is made again; a write that takes part of its bytes is followed by one for
// the rest.
TEST_F(SafeWriteTest, InterruptedCallsAndShortWritesAreMadeAgain) {
  for (const bool merge : {false, true}) {
    const auto prepare = [] { WriteBytes("AUTOEXEC.BAT", kAutoexec); };
    const auto run = [merge] {
      return merge ? rt::MergeIntoFile("AUTOEXEC.BAT", kLines) : rt::ReplaceFile("AUTOEXEC.BAT", kNew);
    };
    const std::vector<Call> log = RecordCalls(prepare, run);
    for (std::size_t index = 0; index < log.size(); ++index) {
      if (log[index] != Call::Open && log[index] != Call::Read && log[index] != Call::Write &&
          log[index] != Call::Fsync && log[index] != Call::Flock)
        continue;  // the calls that wait, which a signal can interrupt
      for (const bool shortWrite : {false, true}) {
        if (shortWrite && log[index] != Call::Write) continue;
        SCOPED_TRACE(std::string(merge ? "merge: " : "save: ") + Describe(log, index) +
                     (shortWrite ? " takes half" : " is interrupted"));
        files::ScopedTempDir inner;
        prepare();
        files::Fault fault = files::FaultAt(log, index, EINTR);
        fault.shortWrite = shortWrite;
        files::InstallCountedIo(fault);
        EXPECT_EQ(run(), 0);
        rt::ResetIo();
        EXPECT_EQ(ReadBytes("AUTOEXEC.BAT"), merge ? kMerged : kNew);
      }
    }
  }
}

// The process ended (as SIGKILL would end it) before each host call in turn: afterwards the file is the
// old one or the new one, byte for byte (in place: as DOS reads it), old up to a point and new from there;
// at most the new file the run had made is left beside it.
TEST_F(SafeWriteTest, AKillAtEveryCallLeavesTheOldFileOrTheNew) {
  for (const Routine& routine : Routines()) {
    SCOPED_TRACE(routine.what);
    const std::vector<Call> log = RecordCalls(routine.prepare, routine.run);
    bool finished = false;
    for (std::size_t index = 0; index <= log.size(); ++index) {
      SCOPED_TRACE(index < log.size() ? "killed before " + Describe(log, index) : "not killed");
      files::ScopedTempDir inner;
      routine.prepare();
      const int status = files::InChild([&] {
        if (index < log.size()) {
          const files::Fault at = files::FaultAt(log, index, 0);
          files::InstallCountedIo(files::KillAt(at.call, at.nth));
        }
        ::_exit(routine.run() == 0 ? 0 : 1);
      });
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), index < log.size() ? files::kKilledAtCall : 0);
      const std::string bytes = ReadBytes(routine.file);
      const bool isNew =
          routine.inPlace ? AsDosReadsIt(bytes) == AsDosReadsIt(routine.after) : bytes == routine.after;
      const bool isOld =
          routine.inPlace ? AsDosReadsIt(bytes) == AsDosReadsIt(routine.before) : bytes == routine.before;
      EXPECT_TRUE(isOld || isNew) << ::testing::PrintToString(bytes);
      if (routine.before.empty() && !isNew) {
        EXPECT_FALSE(fs::exists(routine.file));
      }
      EXPECT_FALSE(finished && !isNew) << "old again after it was new";
      finished = finished || isNew;
      EXPECT_LE(LeftOvers().size(), 1u);
    }
    EXPECT_TRUE(finished);
  }
}

// A signal that ends the program, sent at each host call in turn, ends the process as that signal; from
// the first write on it waits until the file is finished.
TEST_F(SafeWriteTest, SignalsAreHeldUntilTheFileIsFinished) {
  const int signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGRTMIN};
  for (const bool merge : {false, true}) {
    const auto prepare = [] { WriteBytes("AUTOEXEC.BAT", kAutoexec); };
    const auto run = [merge] {
      return merge ? rt::MergeIntoFile("AUTOEXEC.BAT", kLines) : rt::ReplaceFile("AUTOEXEC.BAT", kNew);
    };
    const std::string after = merge ? kMerged : kNew;
    const std::vector<Call> log = RecordCalls(prepare, run);
    for (int sig : signals) {
      bool finished = false;
      for (std::size_t index = 0; index < log.size(); ++index) {
        SCOPED_TRACE(std::string(merge ? "merge: " : "save: ") + "signal " + std::to_string(sig) +
                     " before " + Describe(log, index));
        files::ScopedTempDir inner;
        prepare();
        const int status = files::InChild([&] {
          ::signal(sig, SIG_DFL);
          files::Fault at = files::FaultAt(log, index, 0);
          at.before = [sig] { ::kill(::getpid(), sig); };
          files::InstallCountedIo(at);
          run();
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << "the signal did not end the process";
        EXPECT_EQ(WTERMSIG(status), sig);
        const std::string bytes = ReadBytes("AUTOEXEC.BAT");
        EXPECT_TRUE(bytes == kAutoexec || bytes == after);
        if (log[index] == Call::Write) {
          EXPECT_EQ(bytes, after) << "not held while the file was written";
        }
        EXPECT_FALSE(finished && bytes != after);
        finished = finished || bytes == after;
        EXPECT_TRUE(LeftOvers().empty());
      }
    }
  }
}

// Over the file-size limit, the write fails with EFBIG (SIGXFSZ ignored meanwhile, its action given back
// afterwards) and the file is as it was.
TEST_F(SafeWriteTest, AWriteOverTheFileSizeLimitFailsLikeAnyOther) {
  const struct {
    const char* what;
    bool merge, hardLink;
  } cases[] = {{"save", false, false}, {"merge by a copy", true, false}, {"merge in place", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    files::ScopedTempDir inner;
    WriteBytes("AUTOEXEC.BAT", kOld);
    if (c.hardLink) fs::create_hard_link("AUTOEXEC.BAT", "BOOT.BAT");
    const int status = files::InChild([&] {
      ::signal(SIGXFSZ, SIG_DFL);
      const rlimit limit{100, 100};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      const int result =
          c.merge ? rt::MergeIntoFile("AUTOEXEC.BAT", kLines) : rt::ReplaceFile("AUTOEXEC.BAT", kNew);
      struct sigaction now {};
      ::sigaction(SIGXFSZ, nullptr, &now);
      ::_exit(now.sa_handler == SIG_DFL ? result : 99);
    });
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), EFBIG);
    EXPECT_EQ(ReadBytes("AUTOEXEC.BAT"), kOld);
    EXPECT_TRUE(LeftOvers().empty());
  }
}

// From the open to the end of the write, the file is locked: another copy's flock(2) would wait.
TEST_F(SafeWriteTest, TheFileIsLockedWhileItIsWritten) {
  for (const char* layout : {"save", "merge by a copy", "merge in place"}) {
    SCOPED_TRACE(layout);
    files::ScopedTempDir inner;
    WriteBytes("AUTOEXEC.BAT", kAutoexec);
    if (std::string(layout) == "merge in place") fs::create_hard_link("AUTOEXEC.BAT", "BOOT.BAT");
    static std::vector<int> seen;  // errno of each attempt to lock, at each write
    seen.clear();
    std::vector<files::Fault> faults;
    for (int nth = 1; nth <= 20; ++nth)
      faults.push_back({Call::Write, nth, 0, false, [] {
                          const int other = ::open("BOOT.BAT", O_RDONLY);
                          const int fd = other >= 0 ? other : ::open("AUTOEXEC.BAT", O_RDONLY);
                          seen.push_back(::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno);
                          ::close(fd);
                        }});
    files::InstallCountedIo(faults);
    const int result = std::string(layout) == "save" ? rt::ReplaceFile("AUTOEXEC.BAT", kNew)
                                                     : rt::MergeIntoFile("AUTOEXEC.BAT", kLines);
    rt::ResetIo();
    ASSERT_EQ(result, 0);
    ASSERT_GE(seen.size(), 2u);
    for (int error : seen) EXPECT_EQ(error, EWOULDBLOCK);
  }
}

// Another copy of the program renamed its new file over the name while this one waited for the lock: the
// file that now has the name is opened and locked, and merged into.
TEST_F(SafeWriteTest, AFileRenamedOverTheNameMeanwhileIsTheOneWritten) {
  const std::string other = kOld + "REM the other copy's\r\n";
  for (const bool merge : {false, true}) {
    SCOPED_TRACE(merge ? "merge" : "save");
    files::ScopedTempDir inner;
    WriteBytes("AUTOEXEC.BAT", kAutoexec);
    ::chmod("AUTOEXEC.BAT", 0644);
    files::InstallCountedIo(files::Fault{Call::Flock, 1, 0, false, [] {
                                           WriteBytes("OTHER", kOld + "REM the other copy's\r\n");
                                           ::chmod("OTHER", 0600);
                                           ::rename("OTHER", "AUTOEXEC.BAT");
                                         }});
    ASSERT_EQ(merge ? rt::MergeIntoFile("AUTOEXEC.BAT", kLines) : rt::ReplaceFile("AUTOEXEC.BAT", kNew), 0);
    EXPECT_EQ(files::Calls(Call::Flock), 2);
    rt::ResetIo();
    EXPECT_EQ(ReadBytes("AUTOEXEC.BAT"), merge ? other + kLines : kNew);
    EXPECT_EQ(StatOf("AUTOEXEC.BAT").st_mode & 07777, 0600u) << "the mode of the file locked";
  }
}

// Bytes that another process appends after the merge read the file are not lost: the merge reads it again
// and puts its lines after them. A file that keeps changing is given up on, as it is then.
TEST_F(SafeWriteTest, AFileChangedAfterItWasReadIsReadAgain) {
  const std::string old = "PATH C:\\DOS\r\n";
  const std::string appended = "SET X=1\r\n";
  // The moment between the reading and the writing: the copy's flush, or the look before writing in place.
  const struct {
    const char* what;
    bool hardLink;
    Call call;
    int nth;
  } cases[] = {{"by a copy", false, Call::Fsync, 1}, {"in place", true, Call::Fstat, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto append = [] {
      const int fd = ::open("AUTOEXEC.BAT", O_WRONLY | O_APPEND);
      ASSERT_EQ(::write(fd, "SET X=1\r\n", 9), 9);
      ::close(fd);
    };
    {
      files::ScopedTempDir inner;
      WriteBytes("AUTOEXEC.BAT", old);
      if (c.hardLink) fs::create_hard_link("AUTOEXEC.BAT", "BOOT.BAT");
      files::InstallCountedIo(files::Fault{c.call, c.nth, 0, false, append});
      ASSERT_EQ(rt::MergeIntoFile("AUTOEXEC.BAT", kLines), 0);
      rt::ResetIo();
      EXPECT_EQ(ReadBytes("AUTOEXEC.BAT"), old + appended + kLines);
      EXPECT_TRUE(LeftOvers().empty());
    }
    {
      files::ScopedTempDir inner;
      WriteBytes("AUTOEXEC.BAT", old);
      if (c.hardLink) fs::create_hard_link("AUTOEXEC.BAT", "BOOT.BAT");
      std::vector<files::Fault> always;
      for (int nth = 1; nth <= 40; ++nth) always.push_back({c.call, nth, 0, false, append});
      files::InstallCountedIo(always);
      EXPECT_EQ(rt::MergeIntoFile("AUTOEXEC.BAT", kLines), EAGAIN);
      rt::ResetIo();
      const std::string bytes = ReadBytes("AUTOEXEC.BAT");
      EXPECT_TRUE(bytes.starts_with(old));
      EXPECT_EQ(bytes.find("REM"), std::string::npos) << "no lines after it changed every time";
      EXPECT_TRUE(LeftOvers().empty());
    }
  }
}

}  // namespace
