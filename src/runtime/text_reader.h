// A sequential reader of DOS text files: read-only, forward only, one line at a time.
// It reads through a fixed buffer and keeps nothing but the line in hand, so its memory does not depend on
// the size of the file or the length of a line. Every call after a successful open that fails ends the
// program with the run-time error report.
#pragma once

#include <cstddef>
#include <string>

#include "runtime/text_file.h"

namespace rt {

// Longest line handed out unless the caller asks for another length; the rest of a longer line is skipped.
constexpr std::size_t kMaxLineLength = 160;
constexpr std::size_t kReaderBufferSize = 64 * 1024;

struct TextReader {
  int fd = -1;
  std::size_t next = 0;  // first unread byte in buffer
  std::size_t end = 0;   // bytes held in buffer
  bool drained = false;  // the host has no bytes left
  unsigned char buffer[kReaderBufferSize];
};

// Opens an existing file read-only. Where no file has the exact name, a file in the same directory whose
// name matches it case-blind is opened, as DOS names are case-blind. Returns 0 on success, else the host's
// error number; only a regular file opens (anything else gives kNotRegularFile, runtime/dos_path.h), and
// the open never waits.
int OpenForReading(TextReader& reader, const std::string& path);

// True when the next byte is a Ctrl-Z or no bytes are left. Consumes nothing.
bool AtEndOfText(TextReader& reader);

// Reads one line: up to the first CR, LF, Ctrl-Z or end of file, at most maxLength bytes. Then skips the rest
// of the line up to and including its line end (stopping before a Ctrl-Z or at the end): CR LF, a CR alone or
// a LF alone, as DOS editors and those of this host write them.
void ReadLine(TextReader& reader, std::string& line, std::size_t maxLength = kMaxLineLength);

void Close(TextReader& reader);

}  // namespace rt
