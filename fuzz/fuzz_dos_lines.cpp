// The help file line reader on any bytes, served from memory through the host file calls in reads of a
// size the input chooses. Every line must be what the line rules give for the bytes: at most 160 bytes, no
// CR and no Ctrl-Z in it, and the reading ends.
//
// Input: one byte choosing the largest read the "disk" hands out (0: as much as asked), then the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fake_help_file.h"
#include "runtime/host_io.h"
#include "runtime/text_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!fake::Serve(data, size, false)) return 0;  // the reader reads straight on, it never seeks

  const std::vector<std::string> expected = fake::ExpectedLines(fake::fileBytes);
  rt::TextReader reader;
  if (reader.Open("TAVRIN!.DOC") != 0) std::abort();
  std::vector<std::string> lines;
  std::string line;
  while (!reader.AtEndOfText()) {
    // Each line takes at least one byte, so a reader that does not move on is caught here.
    if (lines.size() > fake::fileBytes.size()) std::abort();
    reader.ReadLine(line);
    if (line.size() > rt::kMaxLineLength) std::abort();
    if (line.find_first_of("\r\n\x1A") != std::string::npos) std::abort();
    lines.push_back(line);
  }
  reader.Close();
  if (fake::openHandles != 0) std::abort();
  if (lines != expected) std::abort();
  rt::ResetIo();
  return 0;
}
