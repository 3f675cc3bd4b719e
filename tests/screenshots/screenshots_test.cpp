// The SVG pictures of the screens: how a screen becomes a picture, and that the committed pictures in
// doc/screens are what the program draws now.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "screenshots/shots.h"
#include "screenshots/svg_screen.h"
#include "support/screen_checks.h"
#include "ui/screen.h"

namespace {

using screenshots::ScreenToSvg;

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A screen all in one colour pair and blank.
ui::Screen Plain(int foreground, int background) {
  ui::Screen s;
  for (ui::Cell& c : s.cells) c = ui::Cell{' ', ui::Attr(foreground, background)};
  return s;
}

void Write(ui::Screen& s, int column, int row, std::string_view text, int foreground, int background) {
  for (char c : text) s.Put(column++, row, static_cast<std::uint8_t>(c), ui::Attr(foreground, background));
}

TEST(ScreenToSvg, ThePcPalette) {
  const char* want[16] = {"#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA",
                          "#AA5500", "#AAAAAA", "#555555", "#5555FF", "#55FF55", "#55FFFF",
                          "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};
  for (int n = 0; n < 16; ++n) EXPECT_STREQ(screenshots::PcColor(n), want[n]) << n;
}

TEST(ScreenToSvg, ABlankScreenIsOneRectARowAndNoText) {
  const std::string svg = ScreenToSvg(Plain(7, 1));
  EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"400\"", 0), 0u);
  EXPECT_EQ(Count(svg, "<rect "), 25u);
  EXPECT_EQ(Count(svg, "width=\"640\" height=\"16\" fill=\"#0000AA\""), 25u);
  EXPECT_NE(svg.find("<rect x=\"0\" y=\"384\" width=\"640\" height=\"16\" fill=\"#0000AA\"/>"),
            std::string::npos);
  EXPECT_EQ(Count(svg, "<text"), 0u);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(ScreenToSvg, BackgroundRunsAndBlinkBitNotShown) {
  ui::Screen s = Plain(7, 0);
  // Columns 11-20 of row 3 on red, 21-30 on red with the blink bit (background 12): one run of 20 cells.
  for (int c = 11; c <= 20; ++c) s.At(c, 3).attr = ui::Attr(7, 4);
  for (int c = 21; c <= 30; ++c) s.At(c, 3).attr = ui::Attr(7, 12);
  s.At(80, 25).attr = ui::Attr(7, 14);  // brown, blinking: the last cell alone
  const std::string svg = ScreenToSvg(s);
  EXPECT_NE(svg.find("<rect x=\"0\" y=\"32\" width=\"80\" height=\"16\" fill=\"#000000\"/>\n"
                     "<rect x=\"80\" y=\"32\" width=\"160\" height=\"16\" fill=\"#AA0000\"/>\n"
                     "<rect x=\"240\" y=\"32\" width=\"400\" height=\"16\" fill=\"#000000\"/>\n"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("<rect x=\"632\" y=\"384\" width=\"8\" height=\"16\" fill=\"#AA5500\"/>"),
            std::string::npos);
  EXPECT_EQ(Count(svg, "#FF5555"), 0u);
  EXPECT_EQ(Count(svg, "<rect "), 28u);  // 23 rows of one, 3 on row 3, 2 on row 25
}

TEST(ScreenToSvg, ForegroundRunsGlyphsPositionsAndEscapes) {
  ui::Screen s = Plain(7, 1);
  // One colour with a blank inside (it stays) and blanks after (left out); two blanks part two runs of one
  // colour; a colour change; a blank of another colour that does not break the run; the characters XML
  // reserves.
  Write(s, 3, 2, "a b  ", 14, 1);
  Write(s, 8, 2, "\xE1\xDB", 15, 1);
  Write(s, 20, 2, "x  y", 15, 1);
  Write(s, 1, 5, "<&>", 10, 1);
  s.At(2, 5).attr = ui::Attr(3, 1);
  s.At(4, 5) = ui::Cell{' ', ui::Attr(3, 1)};
  s.At(5, 5) = ui::Cell{'\x10', ui::Attr(10, 1)};
  const std::string svg = ScreenToSvg(s);
  EXPECT_NE(svg.find("<text y=\"28.64\" fill=\"#FFFF55\" x=\"16 24 32\">a b</text>\n"), std::string::npos)
      << svg;
  EXPECT_NE(svg.find("<text y=\"28.64\" fill=\"#FFFFFF\" x=\"56 64\">\xC3\x9F\xE2\x96\x88</text>\n"
                     "<text y=\"28.64\" fill=\"#FFFFFF\" x=\"152\">x</text>\n"
                     "<text y=\"28.64\" fill=\"#FFFFFF\" x=\"176\">y</text>\n"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("<text y=\"76.64\" fill=\"#55FF55\" x=\"0\">&lt;</text>\n"
                     "<text y=\"76.64\" fill=\"#00AAAA\" x=\"8\">&amp;</text>\n"
                     "<text y=\"76.64\" fill=\"#55FF55\" x=\"16 24 32\">&gt; \xE2\x96\xBA</text>\n"),
            std::string::npos)
      << svg;
  EXPECT_EQ(Count(svg, "<text "), 7u);
}

TEST(ScreenToSvg, CursorOnlyWhenVisible) {
  ui::Screen s = Plain(14, 1);
  s.At(10, 4).ch = 'X';
  s.cursor = ui::Cursor{10, 4, ui::CursorShape::Underline, false};
  const std::string hidden = ScreenToSvg(s);
  EXPECT_EQ(Count(hidden, "<rect "), 25u);

  s.cursor.visible = true;
  const std::string underline = ScreenToSvg(s);
  EXPECT_NE(underline.find("<rect x=\"72\" y=\"62\" width=\"8\" height=\"2\" fill=\"#FFFF55\"/>\n</svg>\n"),
            std::string::npos)
      << underline;

  s.cursor.shape = ui::CursorShape::Block;
  const std::string block = ScreenToSvg(s);
  const std::size_t rect =
      block.find("<rect x=\"72\" y=\"48\" width=\"8\" height=\"16\" fill=\"#FFFF55\"/>\n");
  ASSERT_NE(rect, std::string::npos) << block;
  EXPECT_NE(block.find("x=\"72\" y=\"60.64\" fill=\"#0000AA\">X</text>\n</svg>\n", rect), std::string::npos)
      << block;
}

// The pictures and what each must show, so a change in the program that moves a picture to another screen
// shows here rather than as a wrong picture in the documentation.
struct Expected {
  const char* name;
  int column, row;
  const char* text;
};
constexpr Expected kShots[] = {
    {"title", 26, 16, "Hit Any Key To Enter Tavrin!"},
    {"color-chooser", 0, 0, "Color Configuration"},
    {"composer", 0, 0, "Configure DOS Prompt"},
    {"main-menu", 29, 9, "Tavrin! v1.5\xE1 Main Menu"},
    {"help", 25, 3, "Tavrin! v1.5\xE1 by Quennick  -  Help"},
};

std::string ScreenText(const ui::Screen& s) {
  std::string text;
  for (int row = 1; row <= ui::kRows; ++row) text += checks::RowText(s, row, 1, ui::kColumns) + "\n";
  return text;
}

class CommittedScreenshots : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { shots = screenshots::TakeShots(TAVRIN_SOURCE_DIR "/doc/TAVRIN!.DOC"); }
  static std::vector<screenshots::Shot> shots;
};
std::vector<screenshots::Shot> CommittedScreenshots::shots;

TEST_F(CommittedScreenshots, EachShowsItsScreen) {
  ASSERT_EQ(shots.size(), std::size(kShots));
  for (std::size_t i = 0; i < shots.size(); ++i) {
    const Expected& e = kShots[i];
    const screenshots::Shot& shot = shots[i];
    EXPECT_EQ(shot.name, e.name);
    const std::string text = ScreenText(shot.screen);
    if (e.row > 0)
      EXPECT_EQ(
          checks::RowText(shot.screen, e.row, e.column, e.column + static_cast<int>(std::strlen(e.text)) - 1),
          e.text)
          << shot.name << ":\n"
          << text;
    else
      EXPECT_NE(text.find(e.text), std::string::npos) << shot.name << ":\n" << text;
  }
  // The prompt (Yellow, 10:30, "C:\ " and ">") previewed on row 24 under the composer and the main menu.
  for (const char* name : {"composer", "main-menu"})
    for (const screenshots::Shot& shot : shots)
      if (shot.name == name) {
        EXPECT_TRUE(checks::TextAt(shot.screen, 1, 24, "10:30 C:\\ >", 14, 0)) << name;
      }
}

// Whatever a renderer does with spaces, each glyph keeps its cell: no text starts or ends with a blank or
// holds two together, and each has as many x positions as characters.
TEST_F(CommittedScreenshots, TextsLeaveNoSpacesToCollapse) {
  for (const screenshots::Shot& shot : shots) {
    const std::string svg = ScreenToSvg(shot.screen);
    int texts = 0;
    for (std::size_t at = svg.find("<text "); at != std::string::npos; at = svg.find("<text ", at + 1)) {
      ++texts;
      const std::size_t open = svg.find('>', at), close = svg.find("</text>", at);
      const std::size_t xFrom = svg.find(" x=\"", at) + 4;
      ASSERT_TRUE(open != std::string::npos && close != std::string::npos && xFrom < open) << shot.name;
      const std::string element = svg.substr(at, close - at);
      const std::string xs = svg.substr(xFrom, svg.find('"', xFrom) - xFrom);
      const std::string content = svg.substr(open + 1, close - open - 1);
      ASSERT_FALSE(content.empty()) << shot.name;
      EXPECT_NE(content.front(), ' ') << shot.name << ": " << element;
      EXPECT_NE(content.back(), ' ') << shot.name << ": " << element;
      EXPECT_EQ(content.find("  "), std::string::npos) << shot.name << ": " << element;
      // Characters: UTF-8 lead bytes, an entity counting once.
      std::size_t glyphs = 0;
      for (std::size_t i = 0; i < content.size(); ++i) {
        if ((static_cast<unsigned char>(content[i]) & 0xC0) != 0x80) ++glyphs;
        if (content[i] == '&') i = content.find(';', i);
      }
      EXPECT_EQ(glyphs, 1 + static_cast<std::size_t>(std::count(xs.begin(), xs.end(), ' ')))
          << shot.name << ": " << element;
    }
    EXPECT_GT(texts, 10) << shot.name;
  }
}

TEST_F(CommittedScreenshots, AreWhatTheProgramDrawsNow) {
  const std::filesystem::path directory = TAVRIN_SOURCE_DIR "/doc/screens";
  std::set<std::string> drawn;
  for (const screenshots::Shot& shot : shots) {
    const std::filesystem::path path = directory / (shot.name + ".svg");
    drawn.insert(path.filename().string());
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path << " is missing: run `make screenshots` and commit doc/screens";
    const std::string committed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string now = ScreenToSvg(shot.screen);
    if (committed == now) continue;
    std::size_t at = 0;
    while (at < committed.size() && at < now.size() && committed[at] == now[at]) ++at;
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(now.begin(), now.begin() + at, '\n'));
    ADD_FAILURE() << "doc/screens/" << shot.name
                  << ".svg is not what the program draws now (they differ from "
                  << "line " << line << " on): run `make screenshots` and commit doc/screens";
  }
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    if (entry.path().extension() == ".svg") {
      EXPECT_TRUE(drawn.count(entry.path().filename().string()))
          << entry.path() << " is no longer drawn: run `make screenshots` (it removes it) and commit";
    }
}

}  // namespace
