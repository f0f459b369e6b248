// The chamfer and fillet command: two lines or arcs picked one after the other are
// joined at their crossing as the corner command joins them, and their corner is then
// cut by a chamfer line, a notch or a tangent arc of the kind the chamfer form shows.
#include <cmath>

#include "app/commands/work/edit_picks.h"
#include "app/commands/cad_sub.h"
#include "app/commands/work/corner_join.h"
#include "app/commands/work/pick_marks.h"
#include "app/commands/fillet/corner_cut.h"
#include "app/panels/command_panels.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/controls/radio_grid.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "model/geometry/rect2d.h"
#include "platform/beep.h"

namespace {
constexpr int IdleCursor = 18, SecondPickCursor = 19;
constexpr std::uint8_t FirstKind = 42, LastKind = 45;

TFCadSubS16* ChamferForm(const TFCadSub& Host) { return dynamic_cast<TFCadSubS16*>(Host.SubPanel(16)); }
}  // namespace

void TFCadSub::FilletCorner(std::int32_t IndexA, std::int32_t IndexB, double AX, double AY, double BX, double BY) {
  if (!CurrentDrawing) return;
  TFCadMDI& d = *CurrentDrawing;
  if (IndexA < 1 || IndexB < 1 || IndexA > d.Elements.Count() || IndexB > d.Elements.Count() || IndexA == IndexB)
    return;
  TCadRec a = d.Elements[IndexA];
  TCadRec b = d.Elements[IndexB];
  // Both elements and both picks in the frame of A's area: B moved by the difference of
  // the two origins, so that elements of two areas meet where they meet on the sheet.
  const TPoint2D oa = AreaOriginOf(d, a.Attr.ParentNo), ob = AreaOriginOf(d, b.Attr.ParentNo);
  const TPoint2D shift{ob.X - oa.X, ob.Y - oa.Y};
  ShiftRec(b, shift.X, shift.Y);
  const TPoint2D pickA{AX - oa.X, AY - oa.Y}, pickB{BX - oa.X, BY - oa.Y};
  if (!JoinAtCorner(a, b, pickA, pickB, {0, 0})) return;
  TFCadSubS16* form = ChamferForm(*this);
  const int row = form ? form->SG_Filleting->Row() : int(Main.OpeSubMode) - FirstKind;
  if (row < 0 || row > 3) return;
  const double ratio = WriteAreaRatio();
  // Without the form (no option panels in this program) the stored sizes of the kind.
  const int slot1 = FilletSizeSlot(42 + row, 1), slot2 = FilletSizeSlot(42 + row, 2);
  const double s1 = (form ? ControlValue(form->EB_Sun1) : slot1 >= 0 ? Main.FilletSizes[std::size_t(slot1)] : 0.0) * ratio;
  const double s2 = (form ? ControlValue(form->EB_Sun2) : slot2 >= 0 ? Main.FilletSizes[std::size_t(slot2)] : 0.0) * ratio;
  const TCornerCut cut = CutJoinedCorner(a, b, TCornerKind(row), s1, s2, pickA, pickB);
  ShiftRec(b, -shift.X, -shift.Y);
  const TCadRec oldB = d.Elements[IndexB];
  d.Elements[IndexA] = a;
  d.Elements[IndexB] = b;
  if (cut.NoCircle) Beep();
  std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
  const TCadAttr attr = a.Attr;
  for (const TCutPiece& p : cut.Pieces) {
    if (p.Arc) {
      AddArcRec(true, id, DrawingSettings.LineEndSizeScaleFixed ? 1 : 0, p.Centre.X + oa.X, p.Centre.Y + oa.Y,
                p.Radius, 0.0, 1.0, p.Start, p.End, 0, 0, 0, 0, attr, d.Elements, d.Areas);
    } else {
      const std::uint8_t fix = (p.OfB ? oldB : a).EdgeScaleFix ? 1 : 0;
      AddLineRec(true, id, fix, p.P1.X + oa.X, p.P1.Y + oa.Y, p.P2.X + oa.X, p.P2.Y + oa.Y, 0, 0, 0, 0, attr,
                 d.Elements, d.Areas);
    }
  }
  d.Ids.LastEntityId = std::int32_t(id);
}

void TFCadSub::QoiFilletingInit() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  auto* form = dynamic_cast<TFCadSubS16*>(EnsureSubPanel(16));
  LendControls(16, {"SG_Filleting"}, Main.Pnl_SubCmd);
  LendControls(16, {"GE_Pnl_Sunpo"}, Main.pnl_SubInp);
  ResetWorkLists();
  ApplyEditDecimals();
  d.PickedSegments.assign(3, TLine2D{});
  if (d.DrawArea) {
    d.DrawArea->EnableDblClick = false;
    d.DrawArea->QPDragDraw = false;
  }
  Main.OpeType = OpeSlot::Fillet;
  if (Main.OpeSubMode < FirstKind || Main.OpeSubMode > LastKind) {
    Main.OpeSubMode = DrawingSettings.KeepSubCommand ? Main.LastFilletSubMode : FirstKind;
    if (Main.OpeSubMode < FirstKind || Main.OpeSubMode > LastKind) Main.OpeSubMode = FirstKind;
    if (form) form->SelectFilletButton(0);
  }
  Main.LastFilletSubMode = Main.OpeSubMode;
  if (form) {
    form->SelectFilletButton(Main.OpeSubMode - 41);
    form->SetFilletMethod(Main.OpeSubMode - FirstKind);
  }
  Work.PreviewHidden = false;
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  CursorShape = TXorShape();
  PreviewShape = TXorShape();
  Work.DragRect = {EmptyAnchor, EmptyAnchor};
  ClearPickState(*this);
  Step = 0;
  SetDrawCursor(IdleCursor);
  ShowPrompt();
  HideCommandPanels();
  if (TQopeItem* item = Item(OpeSlot::Fillet)) ShowCommandPanels(*item);
  d.ShowCurrentColor(Main.IsLineColorOpe());
}

void TFCadSub::QoiFilletingInput() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (d.Input.View != 1) return;
  const TFCadSubS16* form = ChamferForm(*this);
  const int row = form ? form->SG_Filleting->Row() : int(Main.OpeSubMode) - FirstKind;
  TCommandSnap snap;
  if (Step <= 1) snap = SnapSearch(row == 2 ? SnapBit(cStLine) | SnapBit(cStArc) : SnapBit(cStLine), true);
  switch (d.Input.Event) {
    case cIeNone:
    case cIeShift:
      PreviewFollowHit(CursorCircleAt(snap.X, snap.Y), snap, 0);
      ShowPrompt();
      return;
    case cIeLeft:
    case cIeLeft | cIeShift:
      if (Step == 0) {
        Work.BasePoint = {d.Input.CurX, d.Input.CurY};
        Work.HitList = snap.HitList;
        if (snap.HitList[0] < 1 || !KeepMarkedPick(*this, 1, snap)) return;
        InvalidateWorkList1();
        Work.PreviewHits.fill(0);
        Work.HitRowCount = 0;
        Step = 1;
        ShowPrompt();
        SetDrawCursor(SecondPickCursor);
      } else if (Step == 1 && snap.HitList[0] >= 1) {
        d.SetXorPreview(1, XorMode::Hide);
        if (!KeepMarkedPick(*this, 2, snap)) {
          d.SetXorPreview(1, XorMode::Show);
          return;
        }
        Work.HitList2 = snap.HitList;
        Work.CursorPoint = {d.Input.CurX, d.Input.CurY};
        const std::int32_t a = Work.HitList[0], b = Work.HitList2[0];
        const std::int32_t before = d.Elements.Count();
        TRect2D region = EmptyRect2D();
        UniteElements(d, {a, b}, region);
        FilletCorner(a, b, Work.BasePoint.X, Work.BasePoint.Y, Work.CursorPoint.X, Work.CursorPoint.Y);
        for (const std::int32_t i : {a, b})
          if (i >= 1 && i <= d.Elements.Count() && d.DrawArea) UpdateRecExtents(*d.DrawArea, d.Pool, d.Elements, i);
        UniteElements(d, {a, b}, region);
        for (std::int32_t i = before + 1; i <= d.Elements.Count(); ++i) UniteElements(d, {i}, region);
        d.ClearSelectFlags();
        EmptyPickBuffers(Work);
        Step = 0;
        ShowPrompt();
        SetDrawCursor(IdleCursor);
        ClearPickState(*this);
        Work.HitRowCount = 0;
        // One generation for every completed second pick, also when nothing changed.
        d.OpeUndo.Save();
        RedrawRegion(d, region);
        RefreshLayerGrid();
      }
      return;
    case cIeRight:
    case cKeyEsc:
      if (Step != 1) return;
      d.ClearSelectFlags();
      InvalidateWorkList1();
      d.SetXorPreview(1, XorMode::Hide);
      Work.PickCounts[0][0] = 0;
      ClearPickState(*this);
      Step = 0;
      ShowPrompt();
      SetDrawCursor(IdleCursor);
      return;
    default: return;
  }
}
