// A sequential reader of DOS text files: read-only, forward only, one line at a time.
// It reads through a fixed buffer and keeps nothing but the line in hand, so its memory does not depend on
// the size of the file or the length of a line. Every call after a successful open that fails ends the
// program with the run-time error report.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "runtime/text_file.h"
#include "runtime/text_pager.h"

namespace rt {

constexpr std::size_t kReaderBufferSize = 64 * 1024;

// Owns its file: a reader still open when it goes out of scope is closed as Close closes it. Move-only.
class TextReader {
 public:
  TextReader() = default;
  ~TextReader() { Close(); }
  TextReader(TextReader&& other) noexcept;
  TextReader& operator=(TextReader&& other) noexcept;
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Opens an existing file read-only (a file open before is closed first). Where no file has the exact
  // name, a file in the same directory whose name matches it case-blind is opened, as DOS names are
  // case-blind. Returns 0 on success, else the host's error number; only a regular file opens (anything else
  // gives kNotRegularFile, runtime/dos_path.h), and the open never waits.
  int Open(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }

  // True when the next byte is a Ctrl-Z or no bytes are left. Consumes nothing.
  bool AtEndOfText();

  // Reads one line: up to the first CR, LF, Ctrl-Z or end of file, at most maxLength bytes. Then skips the
  // rest of the line up to and including its line end (stopping before a Ctrl-Z or at the end): CR LF, a CR
  // alone or a LF alone, as DOS editors and those of this host write them.
  void ReadLine(std::string& line, std::size_t maxLength = kMaxLineLength);

  // Closes the file and tests the close; a reader that is not open is left as it is.
  void Close();

 private:
  bool Refill(ErrorSite site);
  bool Fill(ErrorSite site) { return next_ < end_ || Refill(site); }
  int Peek(ErrorSite site = kReadSite);

  int fd_ = -1;
  std::size_t next_ = 0;                     // first unread byte in buffer_
  std::size_t end_ = 0;                      // bytes held in buffer_
  bool drained_ = false;                     // the host has no bytes left
  std::unique_ptr<unsigned char[]> buffer_;  // kReaderBufferSize bytes, from the first open on
};

}  // namespace rt
