#include "runtime/text_pager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "runtime/dos_lines.h"
#include "runtime/dos_path.h"
#include "runtime/file_faults.h"
#include "runtime/host_io.h"

namespace {

using files::Call;
using files::Fault;
using files::WriteBytes;
using ::testing::ExitedWithCode;
using Rows = std::vector<std::string>;

class TextPagerTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::ResetIo(); }
  void TearDown() override { rt::ResetIo(); }
  files::ScopedTempDir dir_;
};

// Lines "L<from>" to "L<to>", one row each.
Rows Numbered(int from, int to) {
  Rows rows;
  for (int n = from; n <= to; ++n) rows.push_back("L" + std::to_string(n));
  return rows;
}

// The same lines as a file, each ended by the line end.
std::string NumberedFile(int from, int to, const std::string& end = "\r\n") {
  std::string bytes;
  for (const std::string& line : Numbered(from, to)) bytes += line + end;
  return bytes;
}

Rows Join(std::initializer_list<Rows> parts) {
  Rows all;
  for (const Rows& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Pressing a key: n next, p previous, f first, l last.
void Press(rt::TextPager& pager, char key) {
  switch (key) {
    case 'n':
      pager.Next();
      break;
    case 'p':
      pager.Previous();
      break;
    case 'f':
      pager.First();
      break;
    case 'l':
      pager.Last();
      break;
    default:
      FAIL() << "no key " << key;
  }
}

struct PagingCase {
  const char* name;
  std::string bytes;
  std::string keys;          // pressed one after the other
  std::vector<Rows> pages;   // the rows shown at the open, then after each key
  bool lastHasNext = false;  // whether text follows the page shown at the end
};

const std::string a77(77, 'a'), b77(77, 'b'), c6(6, 'c');

std::vector<PagingCase> PagingCases() {
  const std::string line160 = a77 + b77 + c6;
  return {
      {"empty file", "", "nlpf", {{}, {}, {}, {}, {}}},
      {"ctrl-z first", "\x1A" + NumberedFile(1, 30), "nl", {{}, {}, {}}},
      {"exactly 20 lines: one page",
       NumberedFile(1, 20),
       "nlp",
       {Numbered(1, 20), Numbered(1, 20), Numbered(1, 20), Numbered(1, 20)}},
      {"21 lines: a page of one row follows",
       NumberedFile(1, 21),
       "nnpl",
       {Numbered(1, 20), {"L21"}, {"L21"}, Numbered(1, 20), {"L21"}}},
      {"45 lines: 20, 20 and 5, and back",
       NumberedFile(1, 45),
       "nnnppplpnf",
       {Numbered(1, 20), Numbered(21, 40), Numbered(41, 45), Numbered(41, 45), Numbered(21, 40),
        Numbered(1, 20), Numbered(1, 20), Numbered(41, 45), Numbered(21, 40), Numbered(41, 45),
        Numbered(1, 20)},
       true},
      {"last, then back to the first",
       NumberedFile(1, 60),
       "lppp",
       {Numbered(1, 20), Numbered(41, 60), Numbered(21, 40), Numbered(1, 20), Numbered(1, 20)},
       true},
      {"a line of 200: 160 in rows of 77, 77 and 6, the rest skipped",
       "x\r\n" + line160 + std::string(40, 'd') + "\r\ny\r\n",
       "",
       {{"x", a77, b77, c6, "y"}}},
      {"a line of 78 takes two rows", std::string(78, 'e') + "\r\n", "", {{std::string(77, 'e'), "e"}}},
      {"empty lines take a row each", "\r\n\r\nx\r\n\n", "", {{"", "", "x", ""}}},
      {"lf-only lines", NumberedFile(1, 25, "\n"), "n", {Numbered(1, 20), Numbered(21, 25)}},
      {"cr-only lines",
       NumberedFile(1, 25, "\r"),
       "ln",
       {Numbered(1, 20), Numbered(21, 25), Numbered(21, 25)}},
      {"mixed line ends: cr cr lf, lf cr", "a\r\r\nb\n\rc\r\nd", "", {{"a", "", "b", "", "c", "d"}}},
      {"ctrl-z mid-line ends the text",
       NumberedFile(1, 22) +
           "ab\x1A"
           "cd\r\n" +
           NumberedFile(30, 40),
       "nnl",
       {Numbered(1, 20), {"L21", "L22", "ab"}, {"L21", "L22", "ab"}, {"L21", "L22", "ab"}}},
      {"ctrl-z between cr and lf", "ab\r\x1A\ncd\r\n", "", {{"ab"}}},
      {"a line's rows go on at the top of the next page",
       NumberedFile(1, 19) + line160 + "\r\nz\r\n",
       "npnl",
       {Join({Numbered(1, 19), {a77}}),
        {b77, c6, "z"},
        Join({Numbered(1, 19), {a77}}),
        {b77, c6, "z"},
        {b77, c6, "z"}}},
      {"the last row of a line opens the next page",
       NumberedFile(1, 18) + line160 + "\r\nz\r\n",
       "np",
       {Join({Numbered(1, 18), {a77, b77}}), {c6, "z"}, Join({Numbered(1, 18), {a77, b77}})},
       true},
      {"a file without any line end", "abc", "nl", {{"abc"}, {"abc"}, {"abc"}}},
      {"a long file without any line end: its first 160 bytes",
       std::string(300000, 'q'),
       "l",
       {{std::string(77, 'q'), std::string(77, 'q'), std::string(6, 'q')},
        {std::string(77, 'q'), std::string(77, 'q'), std::string(6, 'q')}}},
      {"bell, tab and escape stay in the row; a backspace does not leave it",
       "\b\bab\bc\x07\t\x1B[2J\r\n" + a77 + "\bX\r\n",
       "",
       {{"ab\bc\x07\t\x1B[2J", a77, "X"}}},
      {"high bytes as they are",
       "Gr\x81\xE1"
       "e \xB0\xDB\xFF\r\n",
       "",
       {{"Gr\x81\xE1"
         "e \xB0\xDB\xFF"}}},
  };
}

TEST_F(TextPagerTest, PagesForTheKeys) {
  for (const PagingCase& c : PagingCases()) {
    SCOPED_TRACE(c.name);
    WriteBytes("HELP.DOC", c.bytes);
    rt::TextPager pager;
    ASSERT_EQ(pager.Open("HELP.DOC"), 0);
    ASSERT_EQ(c.pages.size(), c.keys.size() + 1);
    EXPECT_EQ(pager.HasText(), !c.pages.front().empty());
    EXPECT_EQ(pager.Rows(), c.pages[0]) << "at the open";
    for (std::size_t k = 0; k < c.keys.size(); ++k) {
      Press(pager, c.keys[k]);
      EXPECT_EQ(pager.Rows(), c.pages[k + 1]) << "after key " << k + 1 << " (" << c.keys[k] << ")";
    }
    EXPECT_EQ(pager.HasNext(), c.lastHasNext);
    pager.Close();
  }
}

// The pages as a plain model gives them: the lines as ForEachDosLine reads them (their first 160 bytes),
// each in rows of 77, and the rows in pages of 20.
std::vector<Rows> ModelPages(const std::string& bytes) {
  WriteBytes("MODEL.TXT", bytes);
  Rows rows;
  EXPECT_EQ(rt::ForEachDosLine("MODEL.TXT", rt::kMaxLineLength,
                               [&rows](const rt::DosLine& line) {
                                 if (line.text.empty()) rows.push_back("");
                                 for (std::size_t at = 0; at < line.text.size(); at += 77)
                                   rows.emplace_back(line.text.substr(at, 77));
                               }),
            0);
  std::vector<Rows> pages;
  for (std::size_t at = 0; at < rows.size(); at += 20)
    pages.emplace_back(rows.begin() + static_cast<std::ptrdiff_t>(at),
                       rows.begin() + static_cast<std::ptrdiff_t>(std::min(at + 20, rows.size())));
  return pages;
}

// A text of random lines: lengths from none to past 160, each of the three line ends, now and then a line
// far longer than the buffer; bytes of every kind but the line stops and BS (whose rows the table shows).
std::string RandomText(std::mt19937& random, std::size_t size, bool ctrlZ) {
  static const std::string bytes = "abcxyz 0123456789\t\x07\x1B\xE1\xB0\x00\xFF";
  static const char* const ends[] = {"\r\n", "\r", "\n"};
  std::string text;
  while (text.size() < size) {
    const std::size_t kind = random() % 100;
    const std::size_t length = kind < 5 ? 0 : kind < 80 ? random() % 78 : kind < 99 ? random() % 400 : 70000;
    for (std::size_t i = 0; i < length; ++i) text += bytes[random() % bytes.size()];
    text += ends[random() % 3];
  }
  if (random() % 2 == 0) text.resize(text.size() - 1);  // a last line end cut short, or none at all
  if (ctrlZ) text.insert(random() % text.size(), 1, '\x1A');
  return text;
}

// Random keys against the model: the rows, the page number, and whether a page follows or comes before.
void PageAtRandom(std::mt19937& random, const std::string& bytes, int keys, const std::string& trace) {
  const std::vector<Rows> model = ModelPages(bytes);
  WriteBytes("HELP.DOC", bytes);
  rt::TextPager pager;
  ASSERT_EQ(pager.Open("HELP.DOC"), 0);
  ASSERT_EQ(pager.HasText(), !model.empty()) << trace;
  const std::size_t last = model.empty() ? 0 : model.size() - 1;
  std::size_t page = 0;
  std::string pressed;
  for (int k = 0; k <= keys; ++k) {
    ASSERT_EQ(pager.PageNumber(), static_cast<std::int64_t>(page)) << trace << " keys " << pressed;
    ASSERT_EQ(pager.Rows(), model.empty() ? Rows{} : model[page]) << trace << " keys " << pressed;
    ASSERT_EQ(pager.HasNext(), page < last) << trace << " keys " << pressed;
    ASSERT_EQ(pager.HasPrevious(), page > 0) << trace << " keys " << pressed;
    // Mostly steps, so that the pages in between are walked too.
    const char key = "nnnnppppfl"[random() % 10];
    pressed += key;
    if (key == 'n') {
      EXPECT_EQ(pager.Next(), page < last);
      page = std::min(page + 1, last);
    } else if (key == 'p') {
      EXPECT_EQ(pager.Previous(), page > 0);
      page = page > 0 ? page - 1 : 0;
    } else {
      Press(pager, key);
      page = key == 'f' ? 0 : last;
    }
  }
  pager.Close();
}

TEST_F(TextPagerTest, RandomTextsPageAsTheModelSays) {
  std::mt19937 random(22);
  for (int n = 0; n < 40; ++n) {
    // Small texts, and texts of several buffers with lines across every block edge.
    const std::size_t size = n % 4 == 0 ? rt::kPagerBufferSize * 3 + random() % 5000 : random() % 6000;
    PageAtRandom(random, RandomText(random, size, n % 3 == 0), 300, "text " + std::to_string(n));
  }
}

// The same whatever number of bytes each host read returns.
std::size_t readLimit = 1;
ssize_t ShortRead(int fd, void* buffer, size_t count) {
  return ::read(fd, buffer, std::min(count, readLimit));
}

TEST_F(TextPagerTest, RandomTextsPageAsTheModelSaysWithShortReads) {
  std::mt19937 random(437);
  for (std::size_t limit : {1u, 7u, 50u}) {
    readLimit = limit;
    rt::Io().read = ShortRead;
    for (int n = 0; n < 5; ++n)
      PageAtRandom(random, RandomText(random, 150 * limit + random() % 600, n % 2 == 0), 50,
                   "reads of " + std::to_string(limit) + ", text " + std::to_string(n));
  }
}

// A long text: Last reads it through once; after that, Last and the pages near the end read only what they
// show.
TEST_F(TextPagerTest, LastReadsTheTextOnceAndOnlyOnce) {
  const std::string text = NumberedFile(1, 100000);
  WriteBytes("HELP.DOC", text);
  rt::TextPager pager;
  ASSERT_EQ(pager.Open("HELP.DOC"), 0);
  files::InstallCountedIo();
  pager.Last();
  EXPECT_EQ(pager.Rows(), Numbered(99981, 100000));
  const int firstReads = files::Calls(Call::Read);
  EXPECT_GE(firstReads, static_cast<int>(text.size() / rt::kPagerBufferSize));
  EXPECT_LE(firstReads, static_cast<int>(text.size() / rt::kPagerBufferSize) + 4);
  pager.First();
  pager.Rows();
  const int beforeLast = files::Calls(Call::Read);
  pager.Last();
  pager.Previous();
  EXPECT_EQ(pager.Rows(), Numbered(99961, 99980));
  EXPECT_EQ(files::Calls(Call::Read) - beforeLast, 1);
  pager.Close();
}

// Going back a page and showing it reads a block for many pages, not one for each.
TEST_F(TextPagerTest, PagingBackReadsABlockForManyPages) {
  const std::string text = NumberedFile(1, 100000);
  WriteBytes("HELP.DOC", text);
  rt::TextPager pager;
  ASSERT_EQ(pager.Open("HELP.DOC"), 0);
  pager.Last();
  files::InstallCountedIo();
  int pages = 1;
  while (pager.Previous()) {
    ASSERT_EQ(pager.Rows().size(), 20u);
    ++pages;
  }
  EXPECT_EQ(pages, 5000);
  EXPECT_EQ(pager.Rows(), Numbered(1, 20));
  EXPECT_LE(files::Calls(Call::Read), static_cast<int>(text.size() / (rt::kPagerBufferSize / 2)) + 2);
  pager.Close();
}

// A file cut short or cleared while it is shown: paging either way still ends, with pages of 20 rows at the
// most (what was cut off reads as zeros), and the file opened again is paged as it is now.
TEST_F(TextPagerTest, AFileCutShortMeanwhileStillPages) {
  for (const std::size_t keep : {std::size_t{0}, std::size_t{1000}, std::size_t{150000}}) {
    SCOPED_TRACE("cut to " + std::to_string(keep));
    const std::string text = NumberedFile(1, 60000);
    WriteBytes("HELP.DOC", text);
    rt::TextPager pager;
    ASSERT_EQ(pager.Open("HELP.DOC"), 0);
    pager.Last();
    ASSERT_EQ(::truncate("HELP.DOC", static_cast<off_t>(keep)), 0);
    // The first page finds the new end; the last page's place was worked out before.
    pager.First();
    EXPECT_LE(pager.Rows().size(), 20u);
    pager.Last();
    int back = 0;
    while (pager.Previous() && back <= 3000) {
      EXPECT_LE(pager.Rows().size(), 20u);
      ++back;
    }
    EXPECT_LE(back, 2999);
    int on = 0;
    while (pager.Next() && on <= 3000) {
      EXPECT_LE(pager.Rows().size(), 20u);
      ++on;
    }
    EXPECT_LE(on, 2999);
    pager.Last();
    EXPECT_LE(pager.Rows().size(), 20u);
    const std::vector<Rows> now = ModelPages(text.substr(0, keep));
    ASSERT_EQ(pager.Open("HELP.DOC"), 0);
    pager.Last();
    EXPECT_EQ(pager.Rows(), now.empty() ? Rows{} : now.back());
    pager.Close();
  }
}

TEST_F(TextPagerTest, OpensCaseBlindOnlyARegularFile) {
  WriteBytes("tavrin!.doc", "lower\r\n");
  rt::TextPager pager;
  ASSERT_EQ(pager.Open("TAVRIN!.DOC"), 0);
  EXPECT_EQ(pager.Rows(), Rows{"lower"});
  // Opening again starts at the first page of the new file.
  WriteBytes("OTHER.DOC", NumberedFile(1, 30));
  pager.Next();
  ASSERT_EQ(pager.Open("OTHER.DOC"), 0);
  EXPECT_EQ(pager.Rows(), Numbered(1, 20));
  pager.Close();

  EXPECT_EQ(pager.Open("NONE.DOC"), ENOENT);
  std::filesystem::create_directory("DIR.DOC");
  EXPECT_EQ(pager.Open("DIR.DOC"), rt::kNotRegularFile);
  EXPECT_EQ(pager.Open("/dev/zero"), rt::kNotRegularFile);
  files::InstallCountedIo(Fault{Call::Open, 1, EACCES});
  EXPECT_EQ(pager.Open("OTHER.DOC"), EACCES);
  pager.Close();  // nothing open: does nothing
}

// Opens a file, plans the fault, runs the action and checks (in the death test) the report and exit code.
void OpenThenFail(const std::string& bytes, Fault fault, void (*action)(rt::TextPager&)) {
  files::WithStdoutOnStderr([&] {
    WriteBytes("HELP.DOC", bytes);
    rt::TextPager pager;
    if (pager.Open("HELP.DOC") != 0) std::_Exit(0);
    files::InstallCountedIo(fault);
    action(pager);
    std::_Exit(0);
  });
}

void ShowFirstPage(rt::TextPager& pager) {
  pager.Rows();
}
void GoLast(rt::TextPager& pager) {
  pager.Last();
}
void LastThenBack(rt::TextPager& pager) {
  pager.Last();
  while (pager.Previous()) {
  }
}
void ClosePager(rt::TextPager& pager) {
  pager.Close();
}

TEST_F(TextPagerTest, ErrorsAfterTheOpenEndTheProgramWithTheReport) {
  const std::string big = NumberedFile(1, 30000);
  EXPECT_EXIT(OpenThenFail("a\r\n", Fault{Call::Read, 1, EIO}, ShowFirstPage), ExitedWithCode(162),
              "Runtime error 162 at 1000:0200\\.\r\n");
  EXPECT_EXIT(OpenThenFail("a\r\n", Fault{Call::Lseek, 1, EIO}, ShowFirstPage), ExitedWithCode(162),
              "Runtime error 162 at 1000:0200\\.\r\n");
  // Partway through the text, forward and back.
  EXPECT_EXIT(OpenThenFail(big, Fault{Call::Read, 3, EIO}, GoLast), ExitedWithCode(162),
              "Runtime error 162 at 1000:0200\\.\r\n");
  // The first read back, after those of Last.
  WriteBytes("HELP.DOC", big);
  int lastReads = 0;
  {
    rt::TextPager pager;
    ASSERT_EQ(pager.Open("HELP.DOC"), 0);
    files::InstallCountedIo();
    pager.Last();
    lastReads = files::Calls(Call::Read);
    pager.Close();
    rt::ResetIo();
  }
  EXPECT_EXIT(OpenThenFail(big, Fault{Call::Read, lastReads + 1, EIO}, LastThenBack), ExitedWithCode(162),
              "Runtime error 162 at 1000:0200\\.\r\n");
  EXPECT_EXIT(OpenThenFail("a\r\n", Fault{Call::Close, 1, EBADF}, ClosePager), ExitedWithCode(EBADF),
              "Runtime error 009 at 1000:0400\\.\r\n");
}

}  // namespace
