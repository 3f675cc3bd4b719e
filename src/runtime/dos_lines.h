// The lines of a DOS text as DOS reads a batch file, each with where it stands in the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace rt {

// Bytes asked of the host at each read.
constexpr std::size_t kDosLinesReadSize = 4096;

// One line: its first bytes (up to the length asked for), and where it starts and ends in the file (past its
// line end, or at the end of the text where it has none).
struct DosLine {
  std::string_view text;
  std::int64_t start = 0;
  std::int64_t end = 0;
};

// Reads the text through fd from its current position (the file's start, for the offsets to be the file's),
// with the host seam's read through a fixed buffer, as DOS reads a batch file: up to its first Ctrl-Z, each
// line ended by CR LF, a CR alone or a LF alone. Hands each line to use, its text cut to maxLength bytes (the
// rest is skipped, however long). Returns 0 or the host's error of a failed read; logicalEnd, where given,
// gets where the text ends (the first Ctrl-Z, or the end of the file).
int ForEachDosLine(int fd, std::size_t maxLength, const std::function<void(const DosLine&)>& use,
                   std::int64_t* logicalEnd = nullptr);

// Opens the existing regular file at path (case-blind and without waiting, as OpenRegularFileForReading
// does), reads it as ForEachDosLine does and closes it. Returns 0 or the host's error of the open, a read or
// the close.
int ForEachDosLine(const std::string& path, std::size_t maxLength,
                   const std::function<void(const DosLine&)>& use);

}  // namespace rt
