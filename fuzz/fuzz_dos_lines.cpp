// The DOS line reader (runtime/dos_lines.h) on any bytes, served from memory through the host file calls in
// reads of a size the input chooses, once by the file's name and once through its descriptor. Every line
// must be what the line rules give for the bytes: at most the length asked for, no CR, LF or Ctrl-Z in it,
// its text the bytes where it starts, each line starting where the one before ended; the text must end at
// the first Ctrl-Z or the end of the file, where the last line ends, and the file must be closed.
//
// Input: one byte giving the line length less one (1 to 256), one choosing the largest read the "disk"
// hands out (0: as much as asked), then the file.
#include <fcntl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fake_help_file.h"
#include "runtime/dos_lines.h"
#include "runtime/host_io.h"

namespace {

struct Read {
  std::vector<std::string> lines;
  std::int64_t end = 0;  // where the last line ends
};

// Checks a line as it comes against the file's bytes and the line before it, and keeps it.
void Check(std::size_t maxLength, const rt::DosLine& line, Read& read) {
  const std::string_view bytes = fake::fileBytes;
  if (line.start != read.end || line.end <= line.start) std::abort();
  if (line.end > static_cast<std::int64_t>(bytes.size())) std::abort();
  if (line.text.size() > maxLength) std::abort();
  if (line.text.size() > static_cast<std::size_t>(line.end - line.start)) std::abort();
  if (line.text.find_first_of("\r\n\x1A") != std::string_view::npos) std::abort();
  if (bytes.substr(static_cast<std::size_t>(line.start), line.text.size()) != line.text) std::abort();
  read.lines.emplace_back(line.text);
  read.end = line.end;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t maxLength = std::size_t{data[0]} + 1;
  if (!fake::Serve(data + 1, size - 1, false)) return 0;  // the reader reads straight on, it never seeks

  const std::string_view bytes = fake::fileBytes;
  const auto logicalEnd = static_cast<std::int64_t>(std::min(bytes.find('\x1A'), bytes.size()));
  const std::vector<std::string> expected = fake::ExpectedLines(bytes, maxLength);

  Read byName;
  if (rt::ForEachDosLine("TAVRIN!.DOC", maxLength,
                         [&](const rt::DosLine& line) { Check(maxLength, line, byName); }) != 0)
    std::abort();
  if (fake::openHandles != 0) std::abort();
  if (byName.lines != expected || byName.end != logicalEnd) std::abort();

  fake::filePosition = 0;
  const int fd = rt::Io().open("TAVRIN!.DOC", O_RDONLY, 0);
  Read byHandle;
  std::int64_t end = -1;
  if (rt::ForEachDosLine(
          fd, maxLength, [&](const rt::DosLine& line) { Check(maxLength, line, byHandle); }, &end) != 0)
    std::abort();
  rt::Io().close(fd);
  if (byHandle.lines != expected || byHandle.end != logicalEnd || end != logicalEnd) std::abort();
  rt::ResetIo();
  return 0;
}
