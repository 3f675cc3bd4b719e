#include "runtime/text_pager.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "runtime/dos_path.h"
#include "runtime/host_io.h"
#include "runtime/text_file.h"

namespace rt {
namespace {

constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kBackspace = 8;
constexpr unsigned char kBell = 7;

// Rows of a line of that many bytes: its first 160 in rows of 77, and one for an empty line.
int RowsOf(std::int64_t length) {
  if (length == 0) return 1;
  const auto shown = static_cast<std::size_t>(std::min<std::int64_t>(length, kMaxLineLength));
  return static_cast<int>((shown + kPageRowWidth - 1) / kPageRowWidth);
}

// Row k of a line's shown bytes, without the backspaces that would move left of the row's first column.
std::string RowText(const std::string& shown, int k) {
  const std::size_t from = static_cast<std::size_t>(k) * kPageRowWidth;
  if (from >= shown.size()) return {};
  const std::string_view piece = std::string_view(shown).substr(from, kPageRowWidth);
  if (piece.find(static_cast<char>(kBackspace)) == std::string_view::npos) return std::string(piece);
  std::string row;
  std::size_t column = 0;
  for (const char c : piece) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == kBackspace) {
      if (column == 0) continue;
      --column;
    } else if (byte != kBell) {
      ++column;
    }
    row += c;
  }
  return row;
}

}  // namespace

TextPager::~TextPager() {
  if (fd_ >= 0) Io().close(fd_);
}

void TextPager::Reset() {
  textEnd_ = INT64_MAX;
  top_ = Place{};
  topRow_ = 0;
  afterKnown_ = false;
  lastKnown_ = false;
  NewBlock(0, 0);
}

// The buffer holds the bytes from the offset on; nothing found in the last block holds for it.
void TextPager::NewBlock(std::int64_t start, std::size_t length) {
  blockStart_ = start;
  blockLength_ = length;
  nextCr_ = nextLf_ = ForwardHit{};
  previousCr_ = previousLf_ = BackwardHit{};
}

int TextPager::Open(const std::string& path) {
  if (fd_ >= 0) Io().close(fd_);
  Reset();
  return OpenRegularFileForReading(path, fd_);
}

void TextPager::Close() {
  const int fd = fd_;
  fd_ = -1;
  if (fd >= 0 && Io().close(fd) != 0) FileError(errno, kCloseSite);
}

// Reads into the buffer from the offset: one read, or with whole until count bytes or the end of the file.
std::size_t TextPager::ReadAt(std::int64_t offset, std::size_t count, bool whole) {
  if (Io().lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) FileError(errno, kReadSite);
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = Io().read(fd_, buffer_ + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) FileError(errno, kReadSite);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
    if (!whole) break;
  }
  return got;
}

// A block that starts at the position, for reading on. False when the text has no byte there: the position
// is then its end (and where the file has ended, the block in the buffer stays).
bool TextPager::LoadFrom(std::int64_t position) {
  if (position >= textEnd_) return false;
  std::size_t got = ReadAt(position, sizeof buffer_, false);
  if (got == 0) {
    textEnd_ = position;
    return false;
  }
  // No Ctrl-Z comes before a position the pager reaches, so the first in the block is the text's end.
  if (const void* mark = std::memchr(buffer_, kEndOfFileMark, got)) {
    got = static_cast<std::size_t>(static_cast<const unsigned char*>(mark) - buffer_);
    textEnd_ = position + static_cast<std::int64_t>(got);
  }
  NewBlock(position, got);
  return got > 0;
}

// A block for reading back from the position: three quarters of the buffer before it, which lie before a
// place already reached and so are text throughout, and the rest after it, so that a page's rows from
// there, once it has gone back, need no other read. (Bytes of a file cut short meanwhile read as zeros.)
void TextPager::LoadBefore(std::int64_t end) {
  const std::int64_t start =
      std::max<std::int64_t>(0, end - static_cast<std::int64_t>(sizeof buffer_ / 4 * 3));
  const auto before = static_cast<std::size_t>(end - start);
  // What lies after the position only as far as the text goes (which a file cut short may put before it).
  const auto wanted = std::max(
      before, static_cast<std::size_t>(std::clamp<std::int64_t>(textEnd_ - start, 0, sizeof buffer_)));
  std::size_t got = ReadAt(start, wanted, true);
  if (got < before) {
    std::fill(buffer_ + got, buffer_ + before, 0);
    got = before;
  } else if (got < wanted) {
    textEnd_ = start + static_cast<std::int64_t>(got);  // the end of the file
  }
  // The first Ctrl-Z after the position is the text's end.
  if (const void* mark = std::memchr(buffer_ + before, kEndOfFileMark, got - before)) {
    got = static_cast<std::size_t>(static_cast<const unsigned char*>(mark) - buffer_);
    textEnd_ = start + static_cast<std::int64_t>(got);
  }
  NewBlock(start, got);
}

// The byte at the position, or -1 where the text has ended.
int TextPager::PeekForward(std::int64_t position) {
  if (position >= textEnd_) return -1;
  if (!Holds(position) && !LoadFrom(position)) return -1;
  return buffer_[position - blockStart_];
}

// The byte at a position before a place already reached.
int TextPager::PeekBackward(std::int64_t position) {
  if (!Holds(position)) LoadBefore(position + 1);
  return buffer_[position - blockStart_];
}

// The first index of the byte at or after from in the block, or its length; remembered, so that a search
// for the other line stop does not look again through the same stretch for every line.
std::size_t TextPager::NextOf(unsigned char byte, std::size_t from, ForwardHit& hit) {
  if (hit.from != SIZE_MAX && from >= hit.from && from <= hit.at) return hit.at;
  const void* found = std::memchr(buffer_ + from, byte, blockLength_ - from);
  hit.from = from;
  hit.at = found != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(found) - buffer_)
                            : blockLength_;
  return hit.at;
}

// The last index of the byte before the index in the block, or -1; remembered likewise.
std::ptrdiff_t TextPager::PreviousOf(unsigned char byte, std::size_t before, BackwardHit& hit) {
  if (hit.before != SIZE_MAX && before <= hit.before && static_cast<std::ptrdiff_t>(before) > hit.at)
    return hit.at;
  const void* found = ::memrchr(buffer_, byte, before);
  hit.before = before;
  hit.at = found != nullptr ? static_cast<const unsigned char*>(found) - buffer_ : -1;
  return hit.at;
}

// The first CR or LF at or after the position, or the end of the text.
std::int64_t TextPager::FindLineStop(std::int64_t from) {
  for (;;) {
    if (!Holds(from) && !LoadFrom(from)) return from;
    const auto index = static_cast<std::size_t>(from - blockStart_);
    const std::size_t stop =
        std::min(NextOf(kCarriageReturn, index, nextCr_), NextOf(kLineFeed, index, nextLf_));
    if (stop < blockLength_) return blockStart_ + static_cast<std::int64_t>(stop);
    from = blockStart_ + static_cast<std::int64_t>(blockLength_);
  }
}

// The last CR or LF before the position, or -1.
std::int64_t TextPager::FindLineStopBefore(std::int64_t before) {
  while (before > 0) {
    if (!(before > blockStart_ && before <= blockStart_ + static_cast<std::int64_t>(blockLength_)))
      LoadBefore(before);
    const auto index = static_cast<std::size_t>(before - blockStart_);
    const std::ptrdiff_t stop =
        std::max(PreviousOf(kCarriageReturn, index, previousCr_), PreviousOf(kLineFeed, index, previousLf_));
    if (stop >= 0) return blockStart_ + stop;
    before = blockStart_;
  }
  return -1;
}

// The line that starts at the position (the text has not ended there).
TextPager::Line TextPager::LineAt(std::int64_t start) {
  const std::int64_t stop = FindLineStop(start);
  Line line{start, stop - start, stop};
  const int end = PeekForward(stop);
  if (end == kLineFeed) {
    line.next = stop + 1;
  } else if (end == kCarriageReturn) {
    line.next = stop + 1;
    if (PeekForward(stop + 1) == kLineFeed) line.next = stop + 2;
  }
  return line;
}

// The line before the one that starts at next (or before the end of the text, next > 0): its line end is
// CR LF, a CR or a LF just before next, or none for a last line that has none.
TextPager::Line TextPager::LineBefore(std::int64_t next) {
  const int last = PeekBackward(next - 1);
  std::int64_t end = next;
  if (last == kLineFeed && next >= 2 && PeekBackward(next - 2) == kCarriageReturn)
    end = next - 2;
  else if (last == kLineFeed || last == kCarriageReturn)
    end = next - 1;
  const std::int64_t start = FindLineStopBefore(end) + 1;
  return Line{start, end - start, next};
}

// The line's first 160 bytes.
std::string TextPager::Shown(const Line& line) {
  std::string shown;
  std::int64_t at = line.start;
  const std::int64_t end = line.start + std::min<std::int64_t>(line.length, kMaxLineLength);
  while (at < end) {
    if (!Holds(at) && !LoadFrom(at)) break;
    const std::int64_t blockEnd = blockStart_ + static_cast<std::int64_t>(blockLength_);
    const auto n = static_cast<std::size_t>(std::min(end, blockEnd) - at);
    shown.append(reinterpret_cast<const char*>(buffer_ + (at - blockStart_)), n);
    at += static_cast<std::int64_t>(n);
  }
  return shown;
}

// Goes through the page's rows from its top, adding them to rows if given. Returns the row after the page,
// or nothing when the text ends on the page.
std::optional<TextPager::Place> TextPager::WalkPage(std::vector<std::string>* rows) {
  Place at = top_;
  for (int left = kPageRows;;) {
    if (at.row == 0 && AtEnd(at.line)) return std::nullopt;
    if (left == 0) return at;
    const Line line = LineAt(at.line);
    const int count = RowsOf(line.length);
    const int take = std::min(count - at.row, left);
    if (rows != nullptr) {
      const std::string shown = Shown(line);
      for (int k = at.row; k < at.row + take; ++k) rows->push_back(RowText(shown, k));
    }
    left -= take;
    at.row += take;
    if (at.row == count) at = Place{line.next, 0};
  }
}

bool TextPager::HasText() {
  return !AtEnd(0);
}

std::vector<std::string> TextPager::Rows() {
  std::vector<std::string> rows;
  rows.reserve(kPageRows);
  after_ = WalkPage(&rows);
  afterKnown_ = true;
  return rows;
}

bool TextPager::HasNext() {
  if (!afterKnown_) {
    after_ = WalkPage(nullptr);
    afterKnown_ = true;
  }
  return after_.has_value();
}

bool TextPager::Next() {
  if (!HasNext()) return false;
  top_ = *after_;
  topRow_ += kPageRows;
  afterKnown_ = false;
  return true;
}

bool TextPager::Previous() {
  if (topRow_ == 0) return false;
  // Back 20 rows: the rows of the top line above the top row, then whole lines, the first of them from the
  // row that makes 20.
  int left = kPageRows - top_.row;
  Place at{top_.line, 0};
  while (left > 0 && at.line > 0) {
    const Line line = LineBefore(at.line);
    const int count = RowsOf(line.length);
    at = Place{line.start, std::max(count - left, 0)};
    left -= count;
  }
  top_ = left > 0 ? Place{} : at;  // short of 20 rows only if the file changed meanwhile
  topRow_ = left > 0 ? 0 : topRow_ - kPageRows;
  afterKnown_ = false;
  return true;
}

void TextPager::First() {
  top_ = Place{};
  topRow_ = 0;
  afterKnown_ = false;
}

void TextPager::Last() {
  if (!lastKnown_) {
    // Every line once, counting rows; a page starts at each row whose number is a multiple of 20.
    std::int64_t rows = 0;
    Place last;
    for (std::int64_t at = 0; !AtEnd(at);) {
      const Line line = LineAt(at);
      const int count = RowsOf(line.length);
      const int intoPage = static_cast<int>(rows % kPageRows);
      if (intoPage == 0)
        last = Place{at, 0};
      else if (kPageRows - intoPage < count)
        last = Place{at, kPageRows - intoPage};
      rows += count;
      at = line.next;
    }
    lastTop_ = last;
    lastTopRow_ = rows == 0 ? 0 : (rows - 1) / kPageRows * kPageRows;
    lastKnown_ = true;
  }
  top_ = lastTop_;
  topRow_ = lastTopRow_;
  afterKnown_ = false;
}

}  // namespace rt
