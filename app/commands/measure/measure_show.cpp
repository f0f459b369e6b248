// The measuring results shown: the measuring panel's result lines, laid out for the
// kind, and the result grid of the main window's result window.
#include "app/commands/measure/measure_command.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <string_view>

#include "app/commands/cad_sub.h"
#include "app/commands/measure/measure_results.h"
#include "app/panels/panel_values.h"
#include "app/panels/sub_panel_form.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "components/controls/rx_calc_edit.h"
#include "model/dimensions/dimension_detail.h"
#include "model/entities/entity_extents.h"
#include "platform/codepage.h"

namespace {

constexpr double RadToDeg = 180.0 / M_PI;

// The layout table fills these fields by position, so their order and that of the table's columns
// must change together. Units applies to the first two lines; the two lefts are the caption and
// field positions of the third line.
struct TLineLayout {
  const char* Caption1;
  const char* Caption2;
  const char* Caption3;
  bool Line1, Line2, Line3, Units, AngleNotation, Interior, CircleSwitch;
  int Left3, LeftKakudo;
};

// The rows stand in the order of the kind numbers; a number above 5 takes the first row.
const TLineLayout& LayoutOf(std::uint8_t Kind) {
  static const TLineLayout layouts[6] = {
      {"合計距離", "測定距離", "角度", true, true, true, true, true, true, true, 626, 653},
      {"円周距離", "測定距離", "角度", true, false, false, true, false, false, true, 626, 653},
      {"合計距離", "測定距離", "角度", false, false, true, false, true, false, false, 342, 374},
      {" Ｘ座標 ", " Ｙ座標 ", "角度", true, true, true, false, true, false, false, 626, 653},
      {" 重心Ｘ ", " 重心Ｙ ", "面積", true, true, true, false, false, false, true, 626, 653},
      {" 重心Ｘ ", " 重心Ｙ ", "面積", true, true, true, false, false, false, true, 626, 653},
  };
  return layouts[Kind <= 5 ? Kind : 0];
}

void Show(TFCadSubPanel& P, const char* Name, bool Visible) {
  if (QWidget* w = P.Find(Name)) w->setVisible(Visible);
}

void MoveLeft(TFCadSubPanel& P, const char* Name, int Left) {
  if (QWidget* w = P.Find(Name)) w->move(Left, w->y());
}

// Captions, visibility and positions are all set anew from the table, so nothing remains from the
// kind shown before.
void LayOut(TFCadSubPanel& P, std::uint8_t Kind, int Unit) {
  const TLineLayout& l = LayoutOf(Kind);
  Show(P, "SB_MeasureInpEn", l.CircleSwitch);
  Show(P, "LB_MDo", l.AngleNotation);
  Show(P, "CB_KkdTani", l.AngleNotation);
  Show(P, "CHB_Naikak", l.Interior);
  SetControlText(P.Find("LB_M1a"), l.Caption1);
  SetControlText(P.Find("LB_M2a"), l.Caption2);
  SetControlText(P.Find("LB_M3a"), l.Caption3);
  for (const char* n : {"LB_M1a", "EB_MeasureTotalDist"}) Show(P, n, l.Line1);
  for (const char* n : {"LB_M2a", "EB_MeasureDist"}) Show(P, n, l.Line2);
  for (const char* n : {"LB_M3a", "EB_MeasureKakudo"}) Show(P, n, l.Line3);
  Show(P, "LB_M1b", l.Line1 && l.Units);
  Show(P, "LB_M2b", l.Line2 && l.Units);
  const std::string unit = MeasureUnitLabel(Unit);
  SetControlText(P.Find("LB_M1b"), unit);
  SetControlText(P.Find("LB_M2b"), unit);
  // The third line never covers the second's unit label, whatever the labels' font.
  int shift = 0;
  // If the unit label's right edge is at 640 and Left3 is 626, the shift is 640 + 4 - 626 = 18. It
  // is added to the table's positions and not to the current ones, so repeated calls do not drift.
  if (const QWidget* unitLabel = P.Find("LB_M2b"); unitLabel && l.Line2)
    shift = std::max(0, unitLabel->geometry().right() + 4 - l.Left3);
  MoveLeft(P, "LB_M3a", l.Left3 + shift);
  MoveLeft(P, "EB_MeasureKakudo", l.LeftKakudo + shift);
  // Reads the field's geometry after the move above, so this step has to stay last.
  if (const QWidget* kakudo = P.Find("EB_MeasureKakudo")) MoveLeft(P, "CHB_Naikak", kakudo->geometry().right() + 4);
}

// A missing box counts as row 0, while a box without a selection gives -1, which the users of the
// row must tolerate.
int ComboRow(TFCadSubPanel& P, const char* Name) {
  const auto* c = P.Get<QComboBox>(Name);
  return c ? c->currentIndex() : 0;
}

}  // namespace

// Rows grow on demand, but a column outside the grid is dropped.
void TMeasureCommand::SetMeasureCell(int Row, int Col, const std::string& Text) {
  QTableWidget* grid = Host.Main.SG_M;
  if (!grid || Row < 0 || Col < 0 || Col >= grid->columnCount()) return;
  if (Row >= grid->rowCount()) grid->setRowCount(Row + 1);
  QTableWidgetItem* it = grid->item(Row, Col);
  if (!it) {
    // An empty text needs no new item; an existing item is still overwritten with it, which clears
    // the cell. The grid owns the items set into it.
    if (Text.empty()) return;
    it = new QTableWidgetItem;
    grid->setItem(Row, Col, it);
  }
  it->setText(SjisToQString(Text));
}

TMeasureLook TMeasureCommand::MeasureLook() const {
  TMeasureLook look;
  TFCadSubPanel* p = Host.SubPanel(18);
  if (!p) return look;
  look.Unit = ComboRow(*p, "CB_MeasureUnit");
  look.Rounding = ComboRow(*p, "CB_MeasureMrm");
  // The decimals come from the current dimension settings, not from a control of this panel.
  look.Digits = CurSunpoDTL.Keta;
  look.Dms = ComboRow(*p, "CB_KkdTani") == 1;
  look.Interior = ControlChecked(p->Find("CHB_Naikak"));
  return look;
}

// The result points into the live path and drawing instead of copying them, so it is meant for
// immediate use.
TMeasureInput TMeasureCommand::MeasureInput() const {
  TMeasureInput in;
  in.Kind = Host.Main.MeasureKind;
  in.Recs = &Host.Main.InputPoints;
  in.Count = Host.Main.InputPointCount;
  in.Step = Host.Step;
  in.AngleResult = MeasureState.AngleResult;
  // Both conditions are needed: the step alone does not tell whether the preview shape holds an
  // arc with the two ray angles.
  in.AngleRunning = Host.Step == MeasureStep::Third && Host.PreviewShape.Kind == kXorShapeArc;
  in.RayStartDeg = Host.PreviewShape.V5 * RadToDeg;
  in.RayEndDeg = Host.PreviewShape.V6 * RadToDeg;
  // Without a drawing the scale stays 1:1 and no element is set.
  if (!Host.CurrentDrawing) return in;
  const TFCadMDI& d = *Host.CurrentDrawing;
  double ox = 0, oy = 0;
  AreaOrigin(d.WriteArea, ox, oy, d.Areas);
  // Taking off the write area's origin puts the point in the same coordinates as the records.
  in.FirstPoint = {Host.Work.BasePoint.X - ox, Host.Work.BasePoint.Y - oy};
  const std::int32_t hit = Host.Work.HitList[0];
  // Element numbers start at 1, so 0 means no hit; the upper bound rejects a number beyond the
  // list.
  if ((in.Kind == 1 || in.Kind == 5) && hit >= 1 && hit <= d.Elements.Count()) {
    const TCadRec& e = d.Elements[hit];
    if (e.Kind == CadKind::Circle || e.Kind == CadKind::Arc) in.Element = &e;
  }
  // A write area outside the list falls back to area 0; with no areas at all the default 1:1
  // remains.
  const std::int32_t area = d.WriteArea >= 0 && std::size_t(d.WriteArea) < d.Areas.size() ? d.WriteArea : 0;
  if (!d.Areas.empty()) {
    in.ScaleNum = d.Areas[std::size_t(area)].Scale;
    in.ScaleDen = d.Areas[std::size_t(area)].ScaleDen;
  }
  return in;
}

void TMeasureCommand::ShowMeasureResult() {
  if (Host.NoActiveDrawing()) return;
  TFCadSubPanel* panel = Host.SubPanel(18);
  if (!panel) return;
  const TMeasureLook look = MeasureLook();
  // Laid out before the values are checked, so a change of kind shows at once even when no element
  // is picked.
  LayOut(*panel, Host.Main.MeasureKind, look.Unit);
  const TMeasureOutput out = ComputeMeasureResult(MeasureInput(), look);
  if (!out.HasValues) return;
  for (const char* name : {"EB_MeasureTotalDist", "EB_MeasureDist"})
    if (auto* e = panel->Get<TRxCalcEdit>(name)) {
      e->SetDecimalPlaces(look.Digits);
      // The string_view compares the characters; comparing the bare pointers would not be
      // reliable.
      e->SetValue(std::string_view(name) == "EB_MeasureTotalDist" ? out.TotalDist : out.Dist);
    }
  SetControlText(panel->Find("EB_MeasureKakudo"), out.Kakudo);
  // A damaged measurement leaves 0 in both fields, which looks like a real result; this flag keeps
  // the difference.
  MeasureFieldsFinite = out.FieldsFinite;
  QTableWidget* grid = Host.Main.SG_M;
  if (!grid) return;
  // The grid is only enlarged here, never shortened.
  if (grid->rowCount() < out.RowsNeeded) grid->setRowCount(out.RowsNeeded);
  for (const TMeasureCell& c : out.Cells) SetMeasureCell(c.Row, c.Col, c.Text);
}

void TMeasureCommand::ShowMeasureList(bool Visible) {
  if (QWidget* w = Host.Main.TW_MeasureList) w->setVisible(Visible);
}
