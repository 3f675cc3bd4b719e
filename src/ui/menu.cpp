#include "ui/menu.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace ui {
namespace {

constexpr std::uint8_t kUpperHalfBlock = 0xDF;
constexpr std::uint8_t kLineAcross = 0xC4;
constexpr std::uint8_t kMarker = 0x10;
constexpr int kFrameStyle = 5;  // the frame of style 0 (blank) and the shadow
constexpr int kMargin = 5;      // blank columns between the frame and the items, on each side
constexpr int kMaxItems = 30;

enum class Labels { None, Digits, FunctionKeys, Letters };

Labels LabelsFor(int count) {
  if (count <= 9) return Labels::Digits;
  if (count == 10) return Labels::FunctionKeys;
  return count <= 26 ? Labels::Letters : Labels::None;
}

int LabelWidth(Labels labels) {
  switch (labels) {
    case Labels::Digits:
    case Labels::Letters:
      return 2;
    case Labels::FunctionKeys:
      return 4;
    default:
      return 0;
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

// One menu on the screen: where everything of it lands, the highlight, and what each key does to it.
class ShownMenu {
 public:
  ShownMenu(Toolkit& tk, const MenuDefinition& d) : tk_(tk), d_(d) {
    count_ = std::clamp<int>(d.ItemCount, 0, kMaxItems);
    labels_ = LabelsFor(count_);
    int widestText = 0;
    for (int i = 0; i < count_; ++i)
      widestText = std::max(widestText, static_cast<int>(d.Items[static_cast<std::size_t>(i)].size()));
    widest_ = widestText + LabelWidth(labels_);
    const int width = 2 * kMargin + widest_ + 2;
    // The line of blocks, the title, the line across, a blank row, the items, two blank rows.
    const int height = count_ + 6;
    left_ = (kColumns - width) / 2;
    top_ = std::max(1, (kRows - height) / 2 + 1);
    right_ = left_ + width;
    bottom_ = top_ + height - 1;
  }

  int Count() const { return count_; }
  int Current() const { return current_; }

  // Opens the window and draws everything, item `first` (0-based) highlighted.
  void Open(int first) {
    current_ = first;
    tk_.OpenWindow(left_, top_, right_, bottom_, d_.NormalFore, d_.NormalBack, kFrameStyle);
    tk_.FillArea(left_, top_, right_, top_, d_.BorderFore, d_.NormalBack, kUpperHalfBlock);
    const std::string title = d_.Title.substr(0, 40);
    tk_.WriteAtPos(left_ + (right_ - left_ + 1 - static_cast<int>(title.size())) / 2, top_ + 1,
                   d_.HighlightFore, d_.NormalBack, title);
    tk_.FillArea(left_, top_ + 2, right_, top_ + 2, d_.BorderFore, d_.NormalBack, kLineAcross);
    for (int i = 0; i < count_; ++i) DrawItem(i, i == current_);
  }
  void Close() { tk_.CloseWindow(); }

  // What the event does; how the menu ends, if it does.
  std::optional<MenuEnd> Act(const InputEvent& in) {
    switch (in.type) {
      case InputEvent::Type::Mouse:
        return Point(in.column, in.row, in.button);
      case InputEvent::Type::Extended:
        return NamedKey(in.scan);
      case InputEvent::Type::Char:
        return CharacterKey(in.code);
      default:
        return std::nullopt;
    }
  }

 private:
  int ItemRow(int index) const { return top_ + 4 + index; }
  // Items start behind the frame, the margin and the marker's column.
  int ItemColumn() const { return left_ + kMargin + 2; }

  void DrawItem(int index, bool highlighted) {
    std::string text = LabelText(labels_, index) + d_.Items[static_cast<std::size_t>(index)];
    text.resize(static_cast<std::size_t>(widest_), ' ');
    const int column = ItemColumn(), row = ItemRow(index);
    tk_.TheScreen().Put(column - 1, row, highlighted ? kMarker : ' ', Attr(d_.BorderFore, d_.NormalBack));
    if (highlighted)
      tk_.WriteAtPos(column, row, d_.HighlightFore, d_.HighlightBack, text);
    else
      tk_.WriteAtPos(column, row, d_.NormalFore, d_.NormalBack, text);
  }

  void MoveTo(int index) {
    if (index == current_) return;
    DrawItem(current_, false);
    current_ = index;
    DrawItem(current_, true);
  }

  // The item under a screen position (the marker's column counts), or -1.
  int ItemAt(int column, int row) const {
    const int index = row - ItemRow(0);
    const bool across = column >= ItemColumn() - 1 && column < ItemColumn() + widest_;
    return index >= 0 && index < count_ && across ? index : -1;
  }

  // Pointing highlights the item under the pointer; the left button on an item picks it, the right button
  // anywhere is Esc.
  std::optional<MenuEnd> Point(int column, int row, MouseButton button) {
    const int under = ItemAt(column, row);
    if (under >= 0) MoveTo(under);
    if (button == MouseButton::Left && under >= 0) return MenuEnd::Picked;
    if (button == MouseButton::Right) return MenuEnd::Escaped;
    return std::nullopt;
  }

  std::optional<MenuEnd> NamedKey(std::uint8_t scanCode) {
    if (d_.ExitScanCode != 0 && scanCode == d_.ExitScanCode) return MenuEnd::ExitScanCode;
    switch (scanCode) {
      case scan::kDown:
      case scan::kRight:
        MoveTo((current_ + 1) % count_);
        return std::nullopt;
      case scan::kUp:
      case scan::kLeft:
        MoveTo((current_ + count_ - 1) % count_);
        return std::nullopt;
      case scan::kHome:
        MoveTo(0);
        return std::nullopt;
      case scan::kEnd:
        MoveTo(count_ - 1);
        return std::nullopt;
      default:
        if (labels_ != Labels::FunctionKeys || scanCode < scan::kF1 || scanCode >= scan::kF1 + count_)
          return std::nullopt;
        MoveTo(scanCode - scan::kF1);
        return MenuEnd::Picked;
    }
  }

  std::optional<MenuEnd> CharacterKey(std::uint8_t code) {
    if (d_.ExitKey != 0 && code == d_.ExitKey) return MenuEnd::ExitKey;
    switch (code) {
      case key::kEnter:
        return MenuEnd::Picked;
      case key::kEsc:
        return MenuEnd::Escaped;
      case key::kSpace:
        MoveTo((current_ + 1) % count_);
        return std::nullopt;
      default:
        if (const int hot = HotKeyItem(code); hot >= 0) {
          MoveTo(hot);
          return MenuEnd::Picked;
        }
        return std::nullopt;
    }
  }

  // The item whose hot key is this character (a digit, or a letter in either case), or -1.
  int HotKeyItem(std::uint8_t code) const {
    const int upper = std::toupper(code);
    if (labels_ == Labels::Digits) return code >= '1' && code < '1' + count_ ? code - '1' : -1;
    if (labels_ == Labels::Letters) return upper >= 'A' && upper < 'A' + count_ ? upper - 'A' : -1;
    return -1;
  }

  Toolkit& tk_;
  const MenuDefinition& d_;
  int count_, widest_, left_, top_, right_, bottom_;
  Labels labels_;
  int current_ = 0;
};

}  // namespace

void InitMenuDefinition(const Toolkit& tk, MenuDefinition& definition) {
  definition = MenuDefinition{};
  if (tk.IsMonochrome()) {
    definition.HighlightBack = 0;
    definition.NormalBack = 0;
    definition.BorderFore = 15;
  }
}

MenuResult ShowMenu(Toolkit& tk, const MenuDefinition& definition, int pick) {
  ShownMenu menu(tk, definition);
  if (menu.Count() == 0) return {pick, MenuEnd::Picked};
  menu.Open(pick >= 1 && pick <= menu.Count() ? pick - 1 : 0);
  std::optional<MenuEnd> end;
  while (!end) end = menu.Act(tk.ReadEvent(kKeysAndMouse));
  menu.Close();
  return {menu.Current() + 1, *end};
}

}  // namespace ui
