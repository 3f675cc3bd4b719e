// Writing a file all or nothing. The save puts a whole new file in place of the old one; the merge splices
// bytes into an existing file. Both follow symbolic links to the file they name, hold an exclusive flock(2)
// on an existing file from its reading to the end of the write (other copies of the program wait for it),
// hold the signals that end the program while they write (runtime/signals.h), and after any failure leave
// the file byte for byte as it was, removing what they made. Every host call goes through the seam
// (runtime/host_io.h). The result is 0 or the host's error of the step that failed; a name that is no regular
// file gives EISDIR for a directory and kNotRegularFile (runtime/dos_path.h) for anything else, and the
// opening never waits for a FIFO or a device.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace rt {

// Writes the bytes as the whole file at path: to a new file in the same directory, through the 128-byte
// buffer, flushed to disk, then renamed over the name. An existing file's mode is kept, and its owner where
// the host allows it; the new file stands under the name the link or the path gives. On a failure the new
// file is removed and the old one (or none) is untouched.
int ReplaceFile(const std::string& path, std::string_view bytes);

// Where the merge's bytes go: the old bytes [from, to) give way to insert. logicalEnd is where DOS stops
// reading the old file: its first Ctrl-Z, or its end.
struct Splice {
  std::int64_t from = 0;
  std::int64_t to = 0;
  std::string insert;
  std::int64_t logicalEnd = 0;
};

// The step that decides where the lines go: reads the old file from its start through fd (with the host
// seam's read, through a fixed buffer) and fills the splice. Returns 0, or the host's error of a failed read
// (or an error of the step's own, which the merge hands back as it is, writing nothing).
using MergePlace = std::function<int(int fd, std::string_view lines, Splice& splice)>;

// The lines at the logical end, the first Ctrl-Z wherever it stands (else the end of the file): the Ctrl-Z
// and every byte after it stay after them. A last line without a line end gets CR LF before them, one that
// ends in a CR alone the LF that makes it CR LF; one that ends in LF stays as it is.
int AtLogicalEnd(int fd, std::string_view lines, Splice& splice);

// Puts the lines into the existing file at path where place says; never creates a file. Two ways, each
// leaving the file either as it was or finished, whenever the process ends:
// - a copy: where the file has one link and its owner can be kept, the spliced text goes to a new file in
//   the same directory (copied through a fixed buffer, so memory does not grow with the file), flushed,
//   given the old owner and mode, and renamed over the name;
// - in place, for a file with more than one link, an owner this process cannot give, or a directory it may
//   not write: only an insertion at the logical end. The bytes from the Ctrl-Z on are moved up behind the
//   insert, the last block first, while the Ctrl-Z at the logical end stays where it is, so that DOS reads
//   the old text throughout; once that is flushed, one last one-byte write puts the insert's first byte
//   over the Ctrl-Z, and DOS reads the new text. A failure before that last write is put back byte for byte.
// Before it renames (or writes in place) the merge makes sure the file has not changed since it was read
// (size, modification time, and that the name still names it); otherwise it reads it again.
int MergeIntoFile(const std::string& path, std::string_view lines, const MergePlace& place = AtLogicalEnd);

// True when a merge into the existing file at path would be written in place, as far as can be told before
// it: the file has more than one link, or this process could not give a copy the file's owner and group, or
// may not make a file in its directory. Only an insertion at the logical end can then be made.
bool MergeWritesInPlace(const std::string& path);

}  // namespace rt
