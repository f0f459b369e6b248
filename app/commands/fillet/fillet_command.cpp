// The chamfer and fillet command: two lines or arcs picked one after the other are
// joined at their crossing as the corner command joins them, and their corner is then
// cut by a chamfer line, a notch or a tangent arc of the kind the chamfer form shows.
#include "app/commands/fillet/fillet_command.h"

#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/fillet/corner_cut.h"
#include "app/commands/panel_view.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/corner_join.h"
#include "app/commands/work/edit_picks.h"
#include "app/commands/work/pick_marks.h"
#include "app/commands/work/work_lists.h"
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
// The sub modes in the order of TCornerKind: a sub mode less 42 is the form's row and the kind of
// cut, so 42 is SideLengths, 43 FaceLength, 44 Radius and 45 Notch. The casts below depend on both
// orders staying the same.
constexpr std::uint8_t FirstKind = 42, LastKind = 45;
constexpr int ChamferFormNo = 16;
constexpr int FilletTag = 42;  // the Tag of the chamfer command's item and mode button

// Null when the panel does not exist or has another type; callers then work from the sub mode and
// the stored sizes.
TFCadSubS16* ChamferForm(const TFCadSub& Host) { return dynamic_cast<TFCadSubS16*>(Host.SubPanel(ChamferFormNo)); }
}  // namespace

const TPromptRows& FilletPrompts() {
  static const TPromptRows rows = {
      {OpeSlot::Fillet, TPromptVariant::None, 0, "面取り",
       {{FilletStep::PickFirst, "対象線分Ａをマウスで指示してください"},
        {FilletStep::PickSecond, "対象線分Ｂのコーナー接合側をマウスで指示してください"}}},
  };
  return rows;
}

void TFilletCommand::Bind() {
  TQopeItem* item = Host.Item(OpeSlot::Fillet);
  if (!item) return;
  // The handlers hold this command's pointer, so the command has to live as long as the item can
  // call them.
  item->OnInit = [this](TQopeItem&) { QoiFilletingInit(); };
  item->OnInput = [this](TQopeItem&) { QoiFilletingInput(); };
  item->OnFinal = [this](TQopeItem&) { QoiFilletingFinal(); };
}

bool TFilletCommand::ShowPanels(int Tag, int& BarWidth) {
  (void)BarWidth;
  if (Tag != FilletTag) return false;
  TPanelView(Host, ChamferFormNo).Show({"SG_Filleting", "GE_Pnl_Sunpo"});
  return true;
}

void TFilletCommand::FilletCorner(std::int32_t IndexA, std::int32_t IndexB, double AX, double AY, double BX,
                                  double BY) {
  if (!Host.CurrentDrawing) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (IndexA < 1 || IndexB < 1 || IndexA > d.Elements.Count() || IndexB > d.Elements.Count() || IndexA == IndexB)
    return;
  // The work is done on copies. A join that fails or a row outside 0 to 3 returns before anything
  // is written back, and the drawing keeps both elements as they were.
  TCadRec a = d.Elements[IndexA];
  TCadRec b = d.Elements[IndexB];
  // Both elements and both picks in the frame of A's area: B moved by the difference of
  // the two origins, so that elements of two areas meet where they meet on the sheet.
  const TPoint2D oa = AreaOriginOf(d, a.Attr.ParentNo), ob = AreaOriginOf(d, b.Attr.ParentNo);
  const TPoint2D shift{ob.X - oa.X, ob.Y - oa.Y};
  // With A's origin at x = 100 and B's at x = 130 the shift is 30: a point of B at x = 5 becomes
  // 35, which is 135 on the sheet as before.
  ShiftRec(b, shift.X, shift.Y);
  const TPoint2D pickA{AX - oa.X, AY - oa.Y}, pickB{BX - oa.X, BY - oa.Y};
  if (!JoinAtCorner(a, b, pickA, pickB, {0, 0})) return;
  TFCadSubS16* form = ChamferForm(Host);
  const int row = form ? form->SG_Filleting->Row() : int(Host.Main.OpeSubMode) - FirstKind;
  if (row < 0 || row > 3) return;
  const double ratio = Host.WriteAreaRatio();
  // Without the form (no option panels in this program) the stored sizes of the kind.
  const int slot1 = FilletSizeSlot(42 + row, 1), slot2 = FilletSizeSlot(42 + row, 2);
  const auto& stored = Host.Main.FilletSizes;
  // The size is scaled to a record length, as CutJoinedCorner expects. A kind without a slot gives
  // 0; for the radius kind that ends in NoCircle, so the corner is joined and the beep sounds.
  const double s1 = (form ? ControlValue(form->EB_Sun1) : slot1 >= 0 ? stored[std::size_t(slot1)] : 0.0) * ratio;
  const double s2 = (form ? ControlValue(form->EB_Sun2) : slot2 >= 0 ? stored[std::size_t(slot2)] : 0.0) * ratio;
  const TCornerCut cut = CutJoinedCorner(a, b, TCornerKind(row), s1, s2, pickA, pickB);
  // B goes back into the frame of its own area before it is stored; left out, B would move by the
  // difference of the two origins.
  ShiftRec(b, -shift.X, -shift.Y);
  // Read before B is overwritten, for the end-size flag of the notch's second line.
  const TCadRec oldB = d.Elements[IndexB];
  d.Elements[IndexA] = a;
  d.Elements[IndexB] = b;
  if (cut.NoCircle) Beep();
  // The id counter runs through all added pieces and is stored back once after the loop.
  std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
  const TCadAttr attr = a.Attr;
  for (const TCutPiece& p : cut.Pieces) {
    if (p.Arc) {
      // The pieces are in A's frame, so A's origin takes them to the sheet; they also get A's
      // attributes.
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

void TFilletCommand::QoiFilletingInit() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  // The form has to exist before its controls can be lent to the main window's bars.
  auto* form = dynamic_cast<TFCadSubS16*>(Host.Panels().EnsureSubPanel(ChamferFormNo));
  Host.Panels().LendControls(ChamferFormNo, {"SG_Filleting"}, main.Pnl_SubCmd);
  Host.Panels().LendControls(ChamferFormNo, {"GE_Pnl_Sunpo"}, main.pnl_SubInp);
  Host.Panels().ApplyEditDecimals();
  d.PickedSegments.assign(3, TLine2D{});
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  main.OpeType = OpeSlot::Fillet;
  if (main.OpeSubMode < FirstKind || main.OpeSubMode > LastKind) {
    main.OpeSubMode = DrawingSettings.KeepSubCommand ? main.LastFilletSubMode : FirstKind;
    // The remembered sub mode is checked as well, as it may hold a value outside 42 to 45; then
    // the first kind is taken.
    if (main.OpeSubMode < FirstKind || main.OpeSubMode > LastKind) main.OpeSubMode = FirstKind;
    if (form) form->SelectFilletButton(0);
  }
  main.LastFilletSubMode = main.OpeSubMode;
  if (form) {
    // The two counts differ by one: sub mode 44 is button 3 but method row 2.
    form->SelectFilletButton(main.OpeSubMode - 41);
    form->SetFilletMethod(main.OpeSubMode - FirstKind);
  }
  Host.Work.DragRect = {EmptyAnchor, EmptyAnchor};
  ClearPickState(Host);
  Host.Preview().SetDrawCursor(IdleCursor);
  Host.StartDrawingCommand(OpeSlot::Fillet);
  d.ShowCurrentColor(main.IsLineColorOpe());
}

void TFilletCommand::QoiFilletingInput() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (d.Input.View != 1) return;
  const TFCadSubS16* form = ChamferForm(Host);
  const int row = form ? form->SG_Filleting->Row() : int(Host.Main.OpeSubMode) - FirstKind;
  TCommandSnap snap;
  // Only the radius kind can cut an arc, so for the chamfer and notch kinds the search offers
  // lines alone.
  const TSnapSet kinds = row == 2 ? SnapBit(cStLine) | SnapBit(cStArc) : SnapBit(cStLine);
  if (Host.Step <= FilletStep::PickSecond) snap = Host.SnapSearch(kinds, true);
  switch (d.Input.Event) {
    case cIeNone:
    case cIeShift:
      Host.Preview().PreviewFollowHit(Host.Preview().CursorCircleAt(snap.X, snap.Y), snap, 0);
      Host.ShowPrompt();
      return;
    case cIeLeft:
    case cIeLeft | cIeShift:
      if (Host.Step == FilletStep::PickFirst) {
        Host.Work.BasePoint = {d.Input.CurX, d.Input.CurY};
        Host.Work.HitList = snap.HitList;
        // Without a hit, or when the pick cannot be kept, the step stays at PickFirst and the next
        // click tries again.
        if (snap.HitList[0] < 1 || !KeepMarkedPick(Host, 1, snap)) return;
        Host.WorkLists().InvalidateWorkList1();
        Host.Work.PreviewHits.fill(0);
        Host.Work.HitRowCount = 0;
        Host.Step = FilletStep::PickSecond;
        Host.ShowPrompt();
        Host.Preview().SetDrawCursor(SecondPickCursor);
      } else if (Host.Step == FilletStep::PickSecond && snap.HitList[0] >= 1) {
        // The preview is off while the second element is marked. A refused pick puts it back and
        // goes on waiting for B.
        d.SetXorPreview(1, XorMode::Hide);
        if (!KeepMarkedPick(Host, 2, snap)) {
          d.SetXorPreview(1, XorMode::Show);
          return;
        }
        Host.Work.HitList2 = snap.HitList;
        Host.Work.CursorPoint = {d.Input.CurX, d.Input.CurY};
        const std::int32_t a = Host.Work.HitList[0], b = Host.Work.HitList2[0];
        const std::int32_t before = d.Elements.Count();
        TRect2D region = EmptyRect2D();
        // The region takes in both elements before and after the cut, so that the stretches cut
        // away are redrawn too.
        UniteElements(d, {a, b}, region);
        const TPoint2D pickA = Host.Work.BasePoint, pickB = Host.Work.CursorPoint;
        // Picking the same element twice gets this far, but FilletCorner returns at once for equal
        // indices. It updates no extents, so that follows here for A and B.
        FilletCorner(a, b, pickA.X, pickA.Y, pickB.X, pickB.Y);
        for (const std::int32_t i : {a, b})
          if (i >= 1 && i <= d.Elements.Count() && d.DrawArea) UpdateRecExtents(*d.DrawArea, d.Pool, d.Elements, i);
        UniteElements(d, {a, b}, region);
        // The pieces are appended to the list, so everything after the old count is new.
        for (std::int32_t i = before + 1; i <= d.Elements.Count(); ++i) UniteElements(d, {i}, region);
        d.ClearSelectFlags();
        EmptyPickBuffers(Host.Work);
        Host.Step = FilletStep::PickFirst;
        Host.ShowPrompt();
        Host.Preview().SetDrawCursor(IdleCursor);
        ClearPickState(Host);
        Host.Work.HitRowCount = 0;
        // One generation for every completed second pick, also when nothing changed.
        d.OpeUndo.Save();
        RedrawRegion(d, region);
        Host.RefreshLayerGrid();
      }
      return;
    case cIeRight:
    case cKeyEsc:
      // Right click and Esc only give back element A; in the first step there is nothing to take
      // back here.
      if (Host.Step != FilletStep::PickSecond) return;
      d.ClearSelectFlags();
      Host.WorkLists().InvalidateWorkList1();
      d.SetXorPreview(1, XorMode::Hide);
      Host.Work.PickCounts[0][0] = 0;
      ClearPickState(Host);
      Host.Step = FilletStep::PickFirst;
      Host.ShowPrompt();
      Host.Preview().SetDrawCursor(IdleCursor);
      return;
    default: return;
  }
}

void TFilletCommand::QoiFilletingFinal() {
  if (Host.NoActiveDrawing()) return;
  Host.CurrentDrawing->SetXorPreview(1, 0);
  // QoiFilletingInit sets up three empty segments again at the next start.
  Host.CurrentDrawing->PickedSegments.clear();
  Host.Panels().ReturnControls(ChamferFormNo, {"SG_Filleting", "GE_Pnl_Sunpo"});
  Host.ResetCommandState();
}
