#include "app/commands/work/fill_colours.h"

#include <QColor>
#include <QComboBox>
#include <QPixmap>

#include "platform/codepage.h"

namespace {

constexpr int ColourRole = Qt::UserRole;
constexpr int SwitchRole = Qt::UserRole + 1;  // 1 pen, 2 layer, 3 block; 0 own; -1 none
constexpr int EnglishRole = Qt::UserRole + 2;

// 0x00BBGGRR values.
constexpr std::int32_t Red = 0x0000FF, LayerOrange = 0x004080FF, Black = 0, White = 0xFFFFFF;
constexpr std::int32_t Standard[] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
                                     0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

QIcon Swatch(std::int32_t C) {
  QPixmap p(12, 12);
  p.fill(QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF));
  return QIcon(p);
}

void AddEntry(QComboBox& Combo, int At, const char* Name, std::int32_t Colour, int Switch, const char* English) {
  Combo.insertItem(At, Swatch(Colour), SjisToQString(Name));
  Combo.setItemData(At, Colour, ColourRole);
  Combo.setItemData(At, Switch, SwitchRole);
  if (English) Combo.setItemData(At, QString::fromLatin1(English), EnglishRole);
}

}  // namespace

void EnsureFillColourEntries(QComboBox& Combo) {
  if (Combo.count() > 0) return;
  const QSignalBlocker quiet(&Combo);
  // The bar's layout must not change with the entries' texts.
  Combo.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  Combo.setMinimumContentsLength(6);
  AddEntry(Combo, 0, "（ペン色）", Red, 1, "Pen Color");
  AddEntry(Combo, 1, "（レイヤ色）", LayerOrange, 2, "Layer Color");
  AddEntry(Combo, 2, "（ブロック色）", Black, 3, "Block Color");
  for (const std::int32_t c : Standard) {
    const int at = Combo.count();
    Combo.insertItem(at, Swatch(c), QString());
    Combo.setItemData(at, c, ColourRole);
    Combo.setItemData(at, 0, SwitchRole);
  }
  Combo.setCurrentIndex(0);
}

int NamedFillColourCount(const QComboBox& Combo) {
  int n = 0;
  while (n < Combo.count() && Combo.itemData(n, SwitchRole).toInt() != 0) ++n;
  return n;
}

void InsertFillNoneEntry(QComboBox& Combo) {
  const QSignalBlocker quiet(&Combo);
  AddEntry(Combo, 0, "塗りつぶしなし", White, -1, "Fill None");
  Combo.setCurrentIndex(0);
}

bool IsFillNoneEntry(const QComboBox& Combo, int Index) {
  return Index >= 0 && Index < Combo.count() && Combo.itemData(Index, SwitchRole).toInt() == -1;
}

std::int32_t FillColourAt(const QComboBox& Combo, int Index) {
  return Index >= 0 && Index < Combo.count() ? Combo.itemData(Index, ColourRole).toInt() : White;
}

std::uint8_t FillColourSwitchAt(const QComboBox& Combo, int Index) {
  const int s = Index >= 0 && Index < Combo.count() ? Combo.itemData(Index, SwitchRole).toInt() : 0;
  return s > 0 ? std::uint8_t(s) : 0;
}
