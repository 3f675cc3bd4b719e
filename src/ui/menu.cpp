#include "ui/menu.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "ui/backend.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/windows.h"

namespace {

constexpr std::uint8_t kUpperHalfBlock = 0xDF;
constexpr std::uint8_t kLineAcross = 0xC4;
constexpr std::uint8_t kMarker = 0x10;

enum class Labels { None, Digits, FunctionKeys, Letters, FirstCapital };

Labels LabelsFor(int style, int count) {
  switch (style) {
    case 1:
      if (count <= 9) return Labels::Digits;
      if (count == 10) return Labels::FunctionKeys;
      return count <= 26 ? Labels::Letters : Labels::None;
    case 2:
      return count <= 26 ? Labels::Letters : Labels::None;
    case 3:
      return count <= 10 ? Labels::FunctionKeys : Labels::None;
    case 4:
      return Labels::FirstCapital;
    default:
      return Labels::None;
  }
}

std::string LabelText(Labels labels, int index) {
  switch (labels) {
    case Labels::Digits:
      return std::string(1, static_cast<char>('1' + index)) + ' ';
    case Labels::Letters:
      return std::string(1, static_cast<char>('A' + index)) + ' ';
    case Labels::FunctionKeys:
      return index == 9 ? "F10 " : std::string{'F', static_cast<char>('1' + index), ' ', ' '};
    default:
      return {};
  }
}

// Where everything of one menu lands on the screen.
struct MenuLayout {
  int count, columns, widest, left, top, right, bottom, itemsTop;
  Labels labels;

  int ItemRow(int index) const { return itemsTop + index / columns; }
};

MenuLayout Layout(const MenuDefinition& d) {
  MenuLayout m{};
  m.count = std::clamp<int>(d.ItemCount, 0, 30);
  m.columns = std::max<int>(d.Columns, 1);
  m.labels = LabelsFor(d.HotKeyStyle, m.count);
  const int labelWidth = m.labels == Labels::FunctionKeys                              ? 4
                         : (m.labels == Labels::Digits || m.labels == Labels::Letters) ? 2
                                                                                       : 0;
  int widestText = 0;
  for (int i = 0; i < m.count; ++i)
    widestText = std::max(widestText, static_cast<int>(d.Items[static_cast<std::size_t>(i)].size()));
  m.widest = widestText + labelWidth;
  const int width = 2 * d.Margin + m.columns * (m.widest + 1) + 1;
  const int headings = d.Subtitle.empty() ? 1 : 2;
  const int itemRows = (m.count + m.columns - 1) / m.columns;
  const int height = itemRows + headings + 5;
  m.left = d.Left != 0 ? d.Left : (ui::kColumns - width) / 2;
  m.top = d.Top != 0 ? d.Top : std::max(1, (ui::kRows - height) / 2 + 1);
  m.right = m.left + width;
  m.bottom = m.top + height - 1;
  m.itemsTop = m.top + headings + 3;
  return m;
}

// Items start behind the frame, the margin and the marker's column.
int ItemColumn(const MenuDefinition& d, const MenuLayout& m, int index) {
  return m.left + d.Margin + 2 + (index % m.columns) * (m.widest + 1);
}

void DrawItem(const MenuDefinition& d, const MenuLayout& m, int index, bool highlighted) {
  std::string text = LabelText(m.labels, index) + d.Items[static_cast<std::size_t>(index)];
  text.resize(static_cast<std::size_t>(m.widest), ' ');
  const int column = ItemColumn(d, m, index), row = m.ItemRow(index);
  ui::TheScreen().Put(column - 1, row, highlighted ? kMarker : ' ', ui::Attr(d.BorderFore, d.NormalBack));
  if (highlighted)
    WriteAtPos(column, row, d.HighlightFore, d.HighlightBack, text);
  else
    WriteAtPos(column, row, d.NormalFore, d.NormalBack, text);
}

void DrawHeadings(const MenuDefinition& d, const MenuLayout& m) {
  const int width = m.right - m.left + 1;
  if (d.FrameStyle == 5) FillArea(m.left, m.top, m.right, m.top, d.BorderFore, d.NormalBack, kUpperHalfBlock);
  auto centred = [&](int row, const std::string& text) {
    const std::string shown = text.substr(0, 40);
    WriteAtPos(m.left + (width - static_cast<int>(shown.size())) / 2, row, d.HighlightFore, d.NormalBack,
               shown);
  };
  centred(m.top + 1, d.Title);
  if (!d.Subtitle.empty()) centred(m.top + 2, d.Subtitle);
  const int lineRow = m.itemsTop - 2;
  FillArea(m.left + (d.FrameStyle == 5 ? 0 : 1), lineRow, m.right - (d.FrameStyle == 5 ? 0 : 1), lineRow,
           d.BorderFore, d.NormalBack, kLineAcross);
}

// The item under a screen position, or -1.
int ItemAt(const MenuDefinition& d, const MenuLayout& m, int column, int row) {
  for (int i = 0; i < m.count; ++i) {
    const int c = ItemColumn(d, m, i);
    if (row == m.ItemRow(i) && column >= c - 1 && column < c + m.widest) return i;
  }
  return -1;
}

// The item whose hot key is this character code, or -1.
int HotKeyItem(const MenuDefinition& d, const MenuLayout& m, std::uint8_t code) {
  const int upper = std::toupper(code);
  switch (m.labels) {
    case Labels::Digits:
      return code >= '1' && code < '1' + m.count ? code - '1' : -1;
    case Labels::Letters:
      return upper >= 'A' && upper < 'A' + m.count ? upper - 'A' : -1;
    case Labels::FirstCapital:
      for (int i = 0; i < m.count; ++i) {
        const std::string& item = d.Items[static_cast<std::size_t>(i)];
        auto capital = std::find_if(item.begin(), item.end(),
                                    [](char ch) { return std::isupper(static_cast<unsigned char>(ch)); });
        if (capital != item.end() && *capital == upper) return i;
      }
      return -1;
    default:
      return -1;
  }
}

}  // namespace

void InitMenuDefinition(MenuDefinition& definition) {
  definition = MenuDefinition{};
  if (ui::HasBackend() && ui::CurrentBackend().IsMonochrome()) {
    definition.HighlightBack = 0;
    definition.NormalBack = 0;
    definition.BorderFore = 15;
  }
}

void ShowMenu(const MenuDefinition& definition, std::uint8_t windowFlag, std::int16_t& pick,
              std::int16_t& exitResult) {
  const MenuDefinition& d = definition;
  const MenuLayout m = Layout(d);
  if (m.count == 0) return;
  if (windowFlag != 0)
    OpenWindow(m.left, m.top, m.right, m.bottom, d.NormalFore, d.NormalBack, d.FrameStyle);
  else
    ui::DrawBox(m.left, m.top, m.right, m.bottom, d.NormalFore, d.NormalBack, d.FrameStyle);
  DrawHeadings(d, m);
  int current = pick >= 1 && pick <= m.count ? pick - 1 : 0;
  for (int i = 0; i < m.count; ++i) DrawItem(d, m, i, i == current);

  auto moveTo = [&](int index) {
    if (index == current) return;
    DrawItem(d, m, current, false);
    current = index;
    DrawItem(d, m, current, true);
  };

  int result = -1;
  while (result < 0) {
    const ui::ToolkitInput in = ui::ReadToolkitInput(true);
    if (in.isMouse) {
      const int under = ItemAt(d, m, in.column, in.row);
      if (under >= 0) moveTo(under);
      if (in.button == ui::MouseButton::Left && under >= 0) result = 0;
      if (in.button == ui::MouseButton::Right && d.AllowEscape) result = 1;
      continue;
    }
    if (in.code == 0) {
      const std::uint8_t scanCode = ui::ReadKeyCode();
      switch (scanCode) {
        case ui::scan::kDown:
        case ui::scan::kRight:
          moveTo((current + 1) % m.count);
          break;
        case ui::scan::kUp:
        case ui::scan::kLeft:
          moveTo((current + m.count - 1) % m.count);
          break;
        case ui::scan::kHome:
          moveTo(0);
          break;
        case ui::scan::kEnd:
          moveTo(m.count - 1);
          break;
        default:
          if (m.labels == Labels::FunctionKeys && scanCode >= ui::scan::kF1 &&
              scanCode < ui::scan::kF1 + m.count) {
            moveTo(scanCode - ui::scan::kF1);
            result = 0;
          }
      }
      continue;
    }
    if (d.ExitKey != 0 && in.code == d.ExitKey) {
      result = 2;
      continue;
    }
    switch (in.code) {
      case ui::key::kEnter:
        result = 0;
        break;
      case ui::key::kEsc:
        if (d.AllowEscape) result = 1;
        break;
      case ui::key::kSpace:
        moveTo((current + 1) % m.count);
        break;
      default:
        if (const int hot = HotKeyItem(d, m, in.code); hot >= 0) {
          moveTo(hot);
          result = 0;
        }
    }
  }
  if (windowFlag != 0) CloseWindow();
  pick = static_cast<std::int16_t>(current + 1);
  exitResult = static_cast<std::int16_t>(result);
}
