// The help pager on any bytes, served from memory through the host file calls in reads of a size the input
// chooses, paged with keys that follow from the input (so that a new input also tries new keys). Every page
// must be the one the line rules give: each line in rows of 77 (an empty line one row), 20 rows a page
// counted from the first; and whether a page follows or comes before must agree.
//
// Input: one byte choosing the largest read the "disk" hands out (0: as much as asked), then the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fake_help_file.h"
#include "runtime/host_io.h"
#include "runtime/text_pager.h"

namespace {

using Rows = std::vector<std::string>;

// Row k of a line: 77 of its bytes, less the backspaces that would move left of the row's first column.
std::string Row(const std::string& line, std::size_t k) {
  std::string row;
  int column = 0;
  for (const char c : line.substr(std::min(k * rt::kPageRowWidth, line.size()), rt::kPageRowWidth)) {
    if (c == '\b' && column == 0) continue;
    column += c == '\b' ? -1 : c == '\a' ? 0 : 1;
    row += c;
  }
  return row;
}

std::vector<Rows> ExpectedPages(const std::vector<std::string>& lines) {
  Rows rows;
  for (const std::string& line : lines)
    for (std::size_t k = 0; k == 0 || k * rt::kPageRowWidth < line.size(); ++k) rows.push_back(Row(line, k));
  std::vector<Rows> pages;
  for (std::size_t at = 0; at < rows.size(); at += rt::kPageRows)
    pages.emplace_back(rows.begin() + static_cast<std::ptrdiff_t>(at),
                       rows.begin() + static_cast<std::ptrdiff_t>(std::min(at + rt::kPageRows, rows.size())));
  return pages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!fake::Serve(data, size, true)) return 0;
  const std::vector<Rows> pages = ExpectedPages(fake::ExpectedLines(fake::fileBytes));
  std::uint32_t seed = static_cast<std::uint32_t>(size);
  for (std::size_t i = 0; i < size; ++i) seed = seed * 31u + data[i];

  rt::TextPager pager;
  if (pager.Open("TAVRIN!.DOC") != 0) std::abort();
  if (pager.HasText() != !pages.empty()) std::abort();
  const std::size_t last = pages.empty() ? 0 : pages.size() - 1;
  std::size_t page = 0;
  for (int key = 0; key < 24; ++key) {
    if (pager.PageNumber() != static_cast<std::int64_t>(page)) std::abort();
    if (pager.Rows() != (pages.empty() ? Rows{} : pages[page])) std::abort();
    if (pager.HasNext() != (page < last) || pager.HasPrevious() != (page > 0)) std::abort();
    seed = seed * 1103515245u + 12345u;
    const unsigned choice = (seed >> 16) % 8;  // mostly steps, so that the pages between are walked too
    if (choice < 3) {
      if (pager.Next() != (page < last)) std::abort();
      page = std::min(page + 1, last);
    } else if (choice < 6) {
      if (pager.Previous() != (page > 0)) std::abort();
      page = page > 0 ? page - 1 : 0;
    } else if (choice == 6) {
      pager.First();
      page = 0;
    } else {
      pager.Last();
      page = last;
    }
  }
  pager.Close();
  if (fake::openHandles != 0) std::abort();
  rt::ResetIo();
  return 0;
}
