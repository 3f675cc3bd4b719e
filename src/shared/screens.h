// The fixed pictures the whole program reuses (the frame, the title screen, the error box) and the
// program's fixed geometry, named once: every window, box, field, row and colour pair a routine draws with.
// Positions are 1-based screen columns and rows, colours the PC colour numbers (0 black, 1 blue, 4 red,
// 7 light grey, 11 light cyan, 14 yellow, 15 white).
#pragma once

#include <string_view>

#include "ui/field.h"
#include "ui/toolkit.h"

// The frame: a header bar on row 1 with the title, the shaded background on rows 2 to 25.
inline constexpr ui::Fill kHeaderBar{1, 1, 80, 1, {15, 1}, ' '};
inline constexpr ui::CenteredText kHeaderTitle{1, {11, 1}};
inline constexpr ui::Fill kShadedBackground{1, 2, 80, 25, {15, 1}, 0xB1};

// The title screen: the red shaded background, and the window with the centred lines (screens.cpp).
inline constexpr ui::Fill kTitleBackground{1, 1, 80, 25, {15, 4}, 0xB0};
inline constexpr ui::Window kTitleWindow{10, 7, 70, 17, {14, 1}, 4};

// The error box: the message on row 7, "Hit Any Key" on row 9.
inline constexpr ui::Window kErrorBox{20, 5, 60, 10, {15, 4}, 3};
inline constexpr ui::CenteredText kErrorMessage{7, {11, 4}};
inline constexpr ui::CenteredText kErrorHitAnyKey{9, {0, 4}};

// The main menu's box for a writer picked before any prompt exists.
inline constexpr ui::Window kNoPromptBox{5, 10, 35, 15, {15, 4}, 4};
inline constexpr ui::PlacedText kNoPromptMessage{11, 12, {15, 4}};
inline constexpr ui::PlacedText kNoPromptHitAnyKey{15, 14, {0, 4}};

// Row 24 under the main menu and the composer: the preview of the prompt, on black.
inline constexpr ui::Fill kPreviewRow{1, 24, 80, 24, {7, 0}, ' '};

// Row 25: the composer's status line (white on red, centred), and the line that says what a routine did,
// from column 2 to column 79 (light cyan on blue; yellow on red for a failure).
inline constexpr ui::Fill kComposerStatusBar{1, 25, 80, 25, {15, 4}, ' '};
inline constexpr ui::CenteredText kComposerStatusText{25, {15, 4}};
inline constexpr ui::PlacedText kReportLine{2, 25, {11, 1}};
inline constexpr ui::PlacedText kFailureLine{2, 25, {14, 4}};
inline constexpr int kReportLineRoom = 78;

// The input fields: a box white on black, the prompt, the field black on light grey.
// The message takes the letters of code page 437 too: it is stored and written as those bytes.
inline constexpr ui::FieldBox kMessageField{
    5, 10, 50, "Personal Message \xFE> ", 3, ui::FieldCharacters::CodePage437};
inline constexpr ui::FieldBox kCarriageReturnQuestion{6, 14, 1, "Add Carriage Return After Message? ", 2};
inline constexpr ui::FieldBox kBatchNameField{5, 10, 8, "Filename for Tavrin! file (.BAT) \xFE> ", 3};
inline constexpr ui::FieldBox kReplaceQuestion{6, 14, 1, "File Exists. Replace It? ", 2};
// The location and F3's field take them too, for the host path they name (a directory "d\x94s" is the one
// a shell names "d\u00f6s" in UTF-8); the batch file's name keeps to what DOS names allow.
inline constexpr ui::FieldBox kAutoexecLocationField{
    5, 10, 40, "Location of AUTOEXEC.BAT \xFE> ", 3, ui::FieldCharacters::CodePage437};
// The merge's question when the file holds the pair of lines an earlier merge left.
inline constexpr ui::FieldBox kEarlierPromptQuestion{6, 14, 1, "Replace The Earlier Prompt? ", 2};
// The composer's F3: the batch file or the location to load a prompt from.
inline constexpr ui::FieldBox kLoadPromptField{
    5, 10, 40, "Load Prompt From: ", 3, ui::FieldCharacters::CodePage437};

// The help viewer: its window below the header, twenty text rows a page from column 3 of row 3 (rows 3 to 22,
// each ending by column 79 inside the frame; row 23 stays blank), and the prompt on row 25 under the window.
inline constexpr ui::Window kHelpWindow{1, 2, 80, 24, {15, 1}, 4};
inline constexpr int kHelpTextColumn = 3;
inline constexpr int kHelpFirstRow = 3;
inline constexpr int kHelpLastTextColumn = 79;
inline constexpr int kHelpBlankRow = 23;
inline constexpr ui::ColorPair kHelpText{15, 1};
inline constexpr ui::CenteredText kHelpPagePrompt{25, {15, 4}};

// Header bar on row 1, shaded background on rows 2 to 25.
void DrawScreenFrame(ui::Toolkit& tk);
// The opening screen; returns after a key, leaving the red shaded background.
void ShowTitleScreen(ui::Toolkit& tk);
// The red box with the message (at most 39 characters) and "Hit Any Key"; the screen is as before afterwards.
void ShowErrorBox(ui::Toolkit& tk, std::string_view message);

// A routine's failure: the error box with the message, the reason and path on row 25 under it; then the
// frame, with the reason and path on row 25 again, until the next pick.
void ShowFailure(ui::Toolkit& tk, std::string_view message, std::string_view reason, std::string_view path);

// One line on row 25 (the frame's shaded bottom row) that says what a routine did: where a file went, or
// why it failed. The lead ("Saved ", "Permission denied: ") is followed by the host path, whose start gives
// way to "..." when the line would pass column 79; a byte of the path that is no ASCII character shows as
// "?". The tail, if any, follows the path. A failure shows yellow on red, anything else light cyan on blue.
void ShowStatusLine(ui::Toolkit& tk, std::string_view lead, std::string_view path, bool failure,
                    std::string_view tail = {});
// A row of the frame's shaded background drawn again (rows 2 to 25).
void RestoreFrameRow(ui::Toolkit& tk, int row);
// Row 25 shaded again, as the frame has it.
void ClearStatusLine(ui::Toolkit& tk);

// Texts shared by several screens.
inline constexpr std::string_view kProgramTitle = "Tavrin! v1.5\xE1 by Quennick";
inline constexpr std::string_view kHitAnyKey = "Hit Any Key";
// Why a path typed with a DOS drive cannot be used.
inline constexpr std::string_view kNoDosDrive =
    "A DOS drive has no place here: type a directory such as ~/dos/";
