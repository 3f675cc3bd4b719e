// Pages of a DOS text file, forward and back, for the help viewer.
//
// The lines are the same as ForEachDosLine's (runtime/dos_lines.h): a line ends at CR LF, at a CR alone or at
// a LF alone; a Ctrl-Z or the end of the file ends the text; a line longer than 160 bytes is cut to its first
// 160. Each line is shown in rows of 77 bytes (an empty line is one row), and a page is 20 rows, a long
// line's rows counting like any other, so a line can begin on one page and go on at the top of the next.
// Pages are counted from the first row of the text: page n is its rows 20n to 20n+19, whichever way it is
// reached, so Next after Previous gives the same page back, and Last is the page that paging forward ends on.
//
// The file is read through one fixed buffer, forward and backward in blocks; nothing is kept that grows
// with the file (no index of lines or pages), so memory does not depend on its size. Every read and seek
// goes through the host seam (runtime/host_io.h); a failure after the open ends the program with the
// run-time error report (1000:0200 for a read or seek, 1000:0400 for the close).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rt {

constexpr int kPageRows = 20;
// Bytes of a line that are shown; the rest of a longer line is skipped.
constexpr std::size_t kMaxLineLength = 160;
// Rows of the viewer's text, columns 3 to 79 inside its frame.
constexpr std::size_t kPageRowWidth = 77;
constexpr std::size_t kPagerBufferSize = 64 * 1024;

class TextPager {
 public:
  TextPager() = default;
  // Closes a file still open, without a report (Close reports).
  ~TextPager();
  TextPager(const TextPager&) = delete;
  TextPager& operator=(const TextPager&) = delete;

  // Opens an existing regular file read-only, case-blind and without waiting (OpenRegularFileForReading);
  // the first page is shown. Returns 0, or the host's error number.
  int Open(const std::string& path);
  // Closes the file; a failed close ends the program with the run-time error report.
  void Close();

  // False when the text is empty (no bytes, or a Ctrl-Z first): there is no page to show.
  bool HasText();

  // The rows of the page shown, at most 20 (fewer on the last page; none for an empty text). A row is up to
  // 77 bytes of its line, to be written from the text's first column: a BEL in it sounds and shows nothing,
  // a BS moves one column left, and every other byte is shown as its glyph. A BS that would move left of
  // the row's first column is left out, so no row reaches the frame on either side.
  std::vector<std::string> Rows();

  // Whether text follows the page shown, and whether a page comes before it.
  bool HasNext();
  bool HasPrevious() const { return topRow_ > 0; }

  // Moves to the next page or the previous one; false (and the page stays) when there is none.
  bool Next();
  bool Previous();
  void First();
  // The page that holds the text's last row. The first call reads the whole text once (the number of rows
  // decides where the last page starts); later calls go there at once.
  void Last();

  // The page shown, counting from 0.
  std::int64_t PageNumber() const { return topRow_ / kPageRows; }

 private:
  // A row of the text: a line by the offset of its first byte, and the row of it (0 to 2).
  struct Place {
    std::int64_t line = 0;
    int row = 0;
    bool operator==(const Place&) const = default;
  };
  // A line: where its bytes start, how many there are before its line end, and where the next line starts.
  struct Line {
    std::int64_t start = 0;
    std::int64_t length = 0;
    std::int64_t next = 0;
  };
  // The last place a byte was found in the buffer, searching forward from an index, or backward before one.
  struct ForwardHit {
    std::size_t from = SIZE_MAX;
    std::size_t at = 0;
  };
  struct BackwardHit {
    std::size_t before = SIZE_MAX;
    std::ptrdiff_t at = -1;
  };

  void Reset();
  void NewBlock(std::int64_t start, std::size_t length);
  std::size_t ReadAt(std::int64_t offset, std::size_t count, bool whole);
  bool LoadFrom(std::int64_t position);
  void LoadBefore(std::int64_t end);
  bool Holds(std::int64_t position) const {
    return position >= blockStart_ && position < blockStart_ + static_cast<std::int64_t>(blockLength_);
  }
  int PeekForward(std::int64_t position);
  int PeekBackward(std::int64_t position);
  bool AtEnd(std::int64_t position) { return PeekForward(position) < 0; }
  std::size_t NextOf(unsigned char byte, std::size_t from, ForwardHit& hit);
  std::ptrdiff_t PreviousOf(unsigned char byte, std::size_t before, BackwardHit& hit);
  std::int64_t FindLineStop(std::int64_t from);
  std::int64_t FindLineStopBefore(std::int64_t before);
  Line LineAt(std::int64_t start);
  Line LineBefore(std::int64_t next);
  std::string Shown(const Line& line);
  std::optional<Place> WalkPage(std::vector<std::string>* rows);

  int fd_ = -1;
  std::int64_t textEnd_ = INT64_MAX;  // the first Ctrl-Z, or the end of the file, once found
  Place top_;                         // the page's first row
  std::int64_t topRow_ = 0;           // its number among the text's rows
  bool afterKnown_ = false;           // after_ is worked out for this page
  std::optional<Place> after_;        // the row after the page, where text follows it
  bool lastKnown_ = false;            // the last page's place is worked out
  Place lastTop_;
  std::int64_t lastTopRow_ = 0;

  // The block of the file in the buffer: its offset and the bytes of text it holds.
  std::int64_t blockStart_ = 0;
  std::size_t blockLength_ = 0;
  ForwardHit nextCr_, nextLf_;
  BackwardHit previousCr_, previousLf_;
  unsigned char buffer_[kPagerBufferSize];
};

}  // namespace rt
