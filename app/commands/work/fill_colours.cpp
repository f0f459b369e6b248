#include "app/commands/work/fill_colours.h"

#include <QColor>
#include <QComboBox>
#include <QPixmap>

#include "app/commands/cad_sub.h"
#include "app/panels/sub_panel_form.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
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

namespace {
constexpr int FillPanelForm = 13;  // the fill panel, which holds the caption and opacity controls
}

void UpdateFillColorControls(TFCadSub& Host) {
  const int p = Host.CurrentDrawing ? Host.CurrentDrawing->InpData.FillPtn : 0;
  const bool brush = p >= 2 && p <= 7;
  auto* fill = qobject_cast<QComboBox*>(Host.PanelControl(0, "CB_FillColor"));
  auto* second = qobject_cast<QComboBox*>(Host.PanelControl(0, "CB_FillColor2"));
  const bool colour = p >= 1 && p <= 23;
  if (fill) {
    EnsureFillColourEntries(*fill);
    fill->setVisible(colour);
  }
  // While the curve command shows the fill panel (its pattern combo lent to a bar) the
  // colour caption goes with the colour combo and the opacity controls show for every
  // fill (translucent drawing is always available here). The other filling commands
  // keep the bars their panels laid out: showing more there moves the drawing area.
  const QWidget* ptn = Host.PanelControl(FillPanelForm, "CB_Ptn");
  const bool lent = ptn && !ptn->isHidden() && ptn->parentWidget() != Host.SubPanel(FillPanelForm);
  if (Host.Main.OpeType == OpeSlot::Curve && lent) {
    if (QWidget* caption = Host.PanelControl(FillPanelForm, "LB_Poly2")) caption->setVisible(colour);
    for (const char* name : {"BV_Poly3", "LB_Poly4", "CB_Alpha", "LB_Poly5"})
      if (QWidget* w = Host.PanelControl(FillPanelForm, name)) w->setVisible(p != 0);
  }
  if (second) {
    EnsureFillColourEntries(*second);
    second->setVisible(p >= 2 && p <= 23);
    // A hatch brush's second colour is its background, which may be none.
    const int named = NamedFillColourCount(*second);
    if (!brush && named == 4) {
      const int i = second->currentIndex();
      {
        const QSignalBlocker quiet(second);
        second->removeItem(0);
        second->setCurrentIndex(i > 0 ? i - 1 : 3);
      }
      CB_FillColor2Change(Host);
    } else if (brush && named == 3) {
      InsertFillNoneEntry(*second);
      CB_FillColor2Change(Host);
    }
  }
}

void CB_FillColor2Change(TFCadSub& Host) {
  auto* second = qobject_cast<QComboBox*>(Host.PanelControl(0, "CB_FillColor2"));
  if (!second || !Host.CurrentDrawing) return;
  TInpData& in = Host.CurrentDrawing->InpData;
  const int i = second->currentIndex();
  in.Fill2Col = FillColourAt(*second, i);
  in.Fill2UseColSw = FillColourSwitchAt(*second, i);
}
