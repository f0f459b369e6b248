// The main window's attribute panels filled from this drawing (the layer group in the
// layer grid, the line-style, pen, width and colour combos), and attribute changes made
// there written back into the selected elements.
#include <QBrush>
#include <QComboBox>
#include <QSignalBlocker>
#include <QTableWidget>
#include <algorithm>
#include <array>

#include "app/window/cad_mdi.h"
#include "app/window/color_combo.h"
#include "app/window/grid_cells.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "foundation/sjis_string.h"
#include "model/environment/line_patterns.h"
#include "platform/codepage.h"
#include "platform/float_text.h"

namespace {
// The speed buttons of a special layer from its state: 0 show up, lock down; 1 both
// down; 2 show down, lock up; 3 both up.
void ShowSpecialLayer(TShineSpeedButton* Show, TShineSpeedButton* Lock, std::uint8_t State) {
  if (Show) Show->SetDown(State == 1 || State == 2);
  if (Lock) Lock->SetDown(State == 0 || State == 1);
}

std::string WidthText(double W) { return FloatToStrGeneral(W) + "mm"; }

// The hint of a layer number cell ("レイヤ番号 [group-layer]"), made once per layer: the
// sync after every edit sets all sixteen again.
const QString& LayerNumberHint(int Group, int Row) {
  static std::array<QString, 256> hints;
  QString& h = hints[std::size_t(Group * 16 + Row - 1)];
  if (h.isNull()) h = SjisToQString("レイヤ番号 [" + std::to_string(Group) + "-" + std::to_string(Row - 1) + "]");
  return h;
}
}  // namespace

void TFCadMDI::SyncMainPanels() {
  ShowLayerGroup(Main.CB_LayerG ? Main.CB_LayerG->currentIndex() : 0);
  FillLineStyleCombos();
  Main.SetEditButtons(true);
  if (Main.CB_Pen) Main.CB_Pen->update();
}

void FillLayerGridRows(QTableWidget& Grid, int Group, const TLayerTable& Layers, const TLayerStates& States) {
  if (Group < 0 || Group > 15) Group = 0;
  // The cells repaint themselves when their values change; refilling a grid with what
  // it already shows, as the sync after every edit does, paints nothing.
  for (int r = 1; r <= 16; ++r) {
    const int layer = Group * 16 + r - 1;
    const TIni_Layer& l = Layers[std::size_t(layer)];
    const std::uint8_t state = States[std::size_t(layer)];
    SetGridText(Grid, r, 5, std::to_string(l.Color));
    SetGridText(Grid, r, 4, l.Name);
    SetGridText(Grid, r, 6, FloatToStrGeneral(l.Width));
    SetGridText(Grid, r, 7, l.InName);
    SetGridText(Grid, r, 8, l.OutName);
    const std::string shown = LayerShownText(state), locked = LayerLockedText(state);
    SetGridText(Grid, r, 2, shown);
    SetGridText(Grid, r, 3, locked);
    SetGridImage(Grid, r, 2, shown != "0" ? GridImage::Shown : GridImage::Hidden);
    SetGridImage(Grid, r, 3, locked != "0" ? GridImage::Locked : GridImage::Unlocked);
    // Only the images of the switches show; the colour cell is a square of its colour.
    // The brushes are made once: each made afresh would allocate, for cells that mostly
    // hold them already.
    static const QBrush white(QColor(255, 255, 255)), nameBack(QColor(0xFF, 0xFF, 0xE1));
    for (int c = 1; c <= 3; ++c) GridCell(Grid, r, c).setForeground(white);
    GridCell(Grid, r, 4).setBackground(nameBack);
    const QBrush colour(QColor(l.Color & 0xFF, (l.Color >> 8) & 0xFF, (l.Color >> 16) & 0xFF));
    GridCell(Grid, r, 5).setBackground(colour);
    GridCell(Grid, r, 5).setForeground(colour);
    GridCell(Grid, r, 0).setToolTip(LayerNumberHint(Group, r));
  }
}

void TFCadMDI::ShowLayerGroup(int Group) {
  QTableWidget* grid = Main.SG_Layer;
  if (!grid) return;
  if (Group < 0 || Group > 15) Group = 0;
  FillLayerGridRows(*grid, Group, DrawData.Layers, DrawData.LayerStates);
  if (Main.SB_SHOW_All) Main.SB_SHOW_All->SetDown(AnyLayerInGroupShown(Group, DrawData.Layers));
  if (Main.SB_LOCK_All) Main.SB_LOCK_All->SetDown(AllLayersInGroupLocked(Group, DrawData.Layers));
  ShowSpecialLayer(Main.SB_SHOW_L20, Main.SB_LOCK_L20, DrawData.LayerStates[LayerStateTexts]);
  ShowSpecialLayer(Main.SB_SHOW_L21, Main.SB_LOCK_L21, DrawData.LayerStates[LayerStateVectors]);
  Main.UpdateLayerButtons(-1);
}

namespace {
// What the line-style combos draw besides their entries' names: the drawing whose
// patterns they sample (the settings' patterns without one), those patterns and the
// settings' own. Equal keys paint alike.
QByteArray LineStyleLook(const TFCadMDI* Drawing) {
  QByteArray key;
  key.append(reinterpret_cast<const char*>(&Drawing), sizeof Drawing);
  const auto add = [&key](const TLinePatTable& Pats, std::int32_t Count) {
    const int n = std::clamp<std::int32_t>(Count, 0, MaxLinePats);
    key.append(reinterpret_cast<const char*>(&n), sizeof n);
    for (int i = 1; i <= n; ++i) {
      const TLPat& p = Pats[i];
      const std::int32_t values[] = {p.No, p.P1, p.P2, p.P3, p.P4, p.P5, p.P6, p.P7, p.P8, p.P9, p.P10,
                                     p.Stroke, p.WDef ? 1 : 0, p.Flag};
      key.append(reinterpret_cast<const char*>(values), sizeof values);
      key.append(p.DataName.data(), qsizetype(p.DataName.size()));
      key.append('\0');
    }
  };
  if (Drawing) add(Drawing->DrawData.LinePats, Drawing->DrawData.LinePatCount);
  add(IniLinePats, IniLinePatCount);
  return key;
}

constexpr char LineStyleLookProperty[] = "kvLineStyleLook";
}  // namespace

void TFCadMDI::FillLineStyleCombos() {
  const char* fixed[] = {"ﾍﾟﾝ線種", "ﾚｲﾔ線種", "ﾌﾞﾛｯｸ線種", "不可視", "実線"};
  const int count = std::min<int>(DrawData.LinePatCount, MaxLinePats);
  QStringList entries;
  for (const char* f : fixed) entries.append(SjisToQString(f));
  for (int i = 1; i <= std::min(4, count); ++i) entries.append(SjisToQString(DrawData.LinePats[i].DataName));
  // Patterns whose names hold "|" came with a block and are not offered.
  for (int i = 5; i <= count; ++i)
    if (DrawData.LinePats[i].DataName.find('|') == std::string::npos)
      entries.append(SjisToQString(DrawData.LinePats[i].DataName));
  // The sync after every edit fills the combos with what they already show: they are
  // left as they are then, as refilling them repaints them and the bar behind them.
  const QByteArray look = LineStyleLook(Main.CurrentDrawing);
  bool changed[2] = {false, false};
  auto fill = [&](QComboBox* Combo, std::int32_t& Type, bool& Changed) {
    if (!Combo) return;
    const QSignalBlocker block(Combo);
    Changed = Combo->count() != entries.size() || Combo->property(LineStyleLookProperty).toByteArray() != look;
    for (int i = 0; !Changed && i < entries.size(); ++i) Changed = Combo->itemText(i) != entries[i];
    if (Changed) {
      Combo->clear();
      for (const QString& e : entries) Combo->addItem(e);
      Combo->setProperty(LineStyleLookProperty, look);
    }
    int index = Main.LineTypeToComboIndex(Type);
    if (index < 0 || index >= Combo->count()) index = 4;
    Combo->setCurrentIndex(index);
    Type = Main.ComboIndexToLineType(index);
  };
  fill(Main.CB_LStyle, InpData.LStyle, changed[0]);
  fill(Main.CB_LStyleCL, InpData.WideLStyle, changed[1]);
  int n = 0;
  for (auto [combo, type] : {std::pair<QComboBox*, std::int32_t>{Main.CB_LStyle, InpData.LStyle},
                             std::pair<QComboBox*, std::int32_t>{Main.CB_LStyleCL, InpData.WideLStyle}}) {
    const bool refilled = changed[n++];
    if (!combo) continue;
    const QSignalBlocker block(combo);
    const int index = Main.LineTypeToComboIndex(type);
    if (index >= 0 && index < combo->count()) combo->setCurrentIndex(index);
    // A change of the current entry repaints by itself.
    if (refilled) combo->update();
  }
}

void TFCadMDI::ShowCurrentColor(bool LineColour) {
  TColorComboBox* combo = Main.CB_LineColor;
  if (!combo) return;
  const std::uint8_t use = LineColour ? InpData.LineUseColSw : InpData.TextUseColSw;
  const QSignalBlocker block(combo);
  switch (use) {
    case 0:
      SelectColorComboColor(*combo, LineColour ? InpData.LineCol : InpData.TextCol);
      break;
    case 1:
      combo->setCurrentIndex(0);
      break;
    case 2:
      combo->setCurrentIndex(1);
      break;
    case 3:
      if (combo->UserCount() > 2) combo->setCurrentIndex(2);
      break;
    default:
      break;
  }
}

void TFCadMDI::ShowPenAndLayerColors() {
  TColorComboBox* combo = Main.CB_LineColor;
  if (!combo) return;
  combo->SetUserColor(0, DrawData.Pens[InpData.PenNo].Color);
  combo->SetUserColor(1, DrawData.Layers[InpData.Layer].Color);
  ShowCurrentColor(Main.IsLineColorOpe());
}

void TFCadMDI::ShowPenAndLineWidth() {
  if (QComboBox* pen = Main.CB_Pen) {
    const QSignalBlocker block(pen);
    pen->setCurrentIndex(int(InpData.PenNo) - 1);
    if (pen->currentIndex() < 0 || InpData.PenNo == 0) {
      pen->setCurrentIndex(0);
      InpData.PenNo = 1;
    }
  }
  std::string text;
  switch (InpData.LineUseWidthSw) {
    case UseSw::Pen:
      text = "ﾍﾟﾝ幅";
      break;
    case UseSw::Layer:
      text = "ﾚｲﾔ幅";
      break;
    case UseSw::Block:
      text = "ﾌﾞﾛｯｸ幅";
      break;
    default:
      break;
  }
  if (!text.empty()) InpData.LineWidth = -1.0;
  else if (InpData.LineWidth >= 0) text = WidthText(InpData.LineWidth);
  if (QComboBox* width = Main.CB_LineWidth; width && !text.empty()) {
    const QSignalBlocker block(width);
    if (width->isEditable()) width->setEditText(SjisToQString(text));
    else width->setCurrentText(SjisToQString(text));
  }
}

void TFCadMDI::CopyStylesToMain() {
  TDrawData& m = Main.MainDrawData;
  CopyLinePatterns(std::min<std::int32_t>(DrawData.LinePatCount, 249), DrawData.LinePats, true, m.LinePats,
                   m.LinePatCount);
  CopyIniMojiSyu(DrawData.TextStyles, m.TextStyles);
}

bool TFCadMDI::ApplyAttrToSelection(int Kind) {
  if (Main.OpeType != OpeSlot::Select) return false;
  bool changed = false;
  for (TCadRec& r : Elements) {
    if (r.Attr.Tag == 0) continue;
    TCadAttr& a = r.Attr;
    switch (Kind) {
      case 0:
        a.Layer = InpData.Layer;
        break;
      case 1:
        a.LStyle = static_cast<std::uint16_t>(InpData.LStyle);
        break;
      case 2:
        a.LineWidth = InpData.LineWidth;
        a.LineUseWidthSw = InpData.LineUseWidthSw;
        break;
      case 3:
        a.LineCol = InpData.LineCol;
        a.LineUseColSw = InpData.LineUseColSw;
        break;
      case 4:
        a.PenNo = InpData.PenNo;
        break;
      default:
        return false;
    }
    changed = true;
  }
  if (!changed) return false;
  if (Kind == 0) DrawData.LayerHasRecsValid.fill(0);
  OpeUndo.Save();
  if (Kind == 0) {
    Main.UpdateLayerButtons(-1);
    if (Main.SG_Layer) Main.SG_Layer->viewport()->update();
  }
  InvalidateElementIndex();
  if (DrawArea) DrawArea->Repaint();
  return true;
}
