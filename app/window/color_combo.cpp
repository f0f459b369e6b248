/*
 * Fills the combo in a fixed order of named entries, standard colours and one custom entry, and
 * keeps each entry's colour beside its icon. ColorAt turns an index back into a colour by that
 * order, and the setters repaint an icon only when its colour changes. SelectColorComboColor looks
 * a colour up through ColorAt and falls back on the custom entry.
 */
#include "app/window/color_combo.h"

#include <QPixmap>

#include "platform/codepage.h"

namespace {
// Red sits in the lowest byte: 0x000080 gives red 128, green 0, blue 0.
QColor ToQColor(std::int32_t C) { return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }

struct TNamedColour {
  const char* Name;
  std::int32_t Value;
};
const TNamedColour StandardColours[] = {
    {"黒", 0x000000},   {"茶", 0x000080}, {"緑", 0x008000},     {"オリーブ", 0x008080}, {"紺", 0x800000},
    {"紫", 0x800080},   {"青緑", 0x808000}, {"灰", 0x808080},   {"銀", 0xC0C0C0},       {"赤", 0x0000FF},
    {"ライム", 0x00FF00}, {"黄", 0x00FFFF}, {"青", 0xFF0000}, {"赤紫", 0xFF00FF},     {"水色", 0xFFFF00},
    {"白", 0xFFFFFF},
};
}  // namespace

TColorComboBox::TColorComboBox(QWidget* Parent, const std::vector<std::string>& UserNames) : QComboBox(Parent) {
  for (const std::string& n : UserNames) {
    UserColors.push_back(0);
    addItem(SjisToQString(n));
  }
  for (const TNamedColour& c : StandardColours) {
    Standard.push_back(c.Value);
    addItem(SjisToQString(c.Name));
  }
  // Must stay the last item added, since CustomIndex is count() - 1.
  addItem(SjisToQString("ユーザー定義"));
  for (int i = 0; i < count(); ++i) Paint(i, ColorAt(i));
}

void TColorComboBox::Paint(int Index, std::int32_t Colour) {
  QPixmap square(12, 12);
  square.fill(ToQColor(Colour));
  setItemIcon(Index, square);
}

void TColorComboBox::SetUserColor(int Index, std::int32_t Colour) {
  if (Index < 0 || Index >= UserCount()) return;
  // The panel sync after every edit sets the same colours again: a new icon would
  // repaint the combo every time.
  if (UserColors[std::size_t(Index)] == Colour) return;
  UserColors[std::size_t(Index)] = Colour;
  Paint(Index, Colour);
}

std::int32_t TColorComboBox::UserColor(int Index) const {
  return Index >= 0 && Index < UserCount() ? UserColors[std::size_t(Index)] : 0;
}

std::int32_t TColorComboBox::ColorAt(int Index) const {
  if (Index < 0) return 0;
  if (Index < UserCount()) return UserColors[std::size_t(Index)];
  // With two named entries, index 3 gives s = 1, the second standard colour; index 18 gives s =
  // 16, past the 16 standard ones, so the custom colour.
  const int s = Index - UserCount();
  if (s < static_cast<int>(Standard.size())) return Standard[std::size_t(s)];
  return Custom;
}

void TColorComboBox::SetCustomColor(std::int32_t Colour) {
  if (Colour == Custom) return;
  Custom = Colour;
  Paint(CustomIndex(), Colour);
}

void SelectColorComboColor(TColorComboBox& Combo, std::int32_t Colour) {
  // Named entries are skipped: their colours can change later, which would alter the colour a
  // selection stands for.
  for (int i = Combo.UserCount(); i < Combo.CustomIndex(); ++i)
    if (Combo.ColorAt(i) == Colour) {
      Combo.setCurrentIndex(i);
      return;
    }
  Combo.SetCustomColor(Colour);
  Combo.setCurrentIndex(Combo.CustomIndex());
}
