// The corner command: two lines or arcs picked one after the other are joined at their
// crossing, each keeping the side it was picked on; and the host's corner join that the
// double line and the typed end point use as well, with its two segment forms.
#include <cmath>

#include "app/commands/work/edit_picks.h"
#include "app/commands/cad_sub.h"
#include "app/commands/work/corner_join.h"
#include "app/commands/work/pick_marks.h"
#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"
#include "app/window/operation_slot.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_extents.h"
#include "model/geometry/rect2d.h"

namespace {
constexpr int IdleCursor = 18, SecondPickCursor = 19;
const TSnapSet LinesAndArcs = SnapBit(cStLine) | SnapBit(cStArc);
}  // namespace

void TFCadSub::MakeCorner(std::int32_t IndexA, std::int32_t IndexB, double AX, double AY, double BX, double BY) {
  if (!CurrentDrawing) return;
  TFCadMDI& d = *CurrentDrawing;
  if (IndexA < 1 || IndexB < 1 || IndexA > d.Elements.Count() || IndexB > d.Elements.Count() || IndexA == IndexB)
    return;
  TCadRec& a = d.Elements[IndexA];
  TCadRec& b = d.Elements[IndexB];
  const TPoint2D oa = AreaOriginOf(d, a.Attr.ParentNo), ob = AreaOriginOf(d, b.Attr.ParentNo);
  // Each pick into its own element's area; B (and its pick) then into A's area, so that
  // elements of two areas meet where they meet on the sheet.
  const TPoint2D shift{ob.X - oa.X, ob.Y - oa.Y};
  const TPoint2D pickA{AX - oa.X, AY - oa.Y};
  const TPoint2D pickB{BX - ob.X + shift.X, BY - ob.Y + shift.Y};
  JoinAtCorner(a, b, pickA, pickB, shift);
}

void TFCadSub::DimLineIntersect(std::int32_t Area, const TLine2D& Line1, const TLine2D& Line2, double P1X,
                                double P1Y, double P2X, double P2Y, TLine2D& Out1, TLine2D& Out2) {
  TPoint2D o;
  if (CurrentDrawing) o = AreaOriginOf(*CurrentDrawing, Area);
  RaysFromCrossing(Line1, Line2, {P1X - o.X, P1Y - o.Y}, {P2X - o.X, P2Y - o.Y}, Out1, Out2);
}

void TFCadSub::TrimPairToCrossing(std::uint8_t Area, const TLine2D& SegA, const TLine2D& SegB, double X1, double Y1,
                                  double X2, double Y2, TLine2D& OutA, TLine2D& OutB) {
  TPoint2D o;
  if (CurrentDrawing) o = AreaOriginOf(*CurrentDrawing, Area);
  TrimSegmentsToCrossing(SegA, SegB, {X1 - o.X, Y1 - o.Y}, {X2 - o.X, Y2 - o.Y}, OutA, OutB);
}

void TFCadSub::QoiCornerInit() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  ResetWorkLists();
  ApplyEditDecimals();
  d.PickedSegments.assign(3, TLine2D{});
  if (d.DrawArea) d.DrawArea->EnableDblClick = false;
  ClearPickState(*this);
  Work.HitRowCount = 0;
  Step = 0;
  Main.InputConstraints.FixedAngle = 0.0;
  Main.InputConstraints.FixedAngleOn = false;
  Main.OpeSubMode = 0;
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  Main.OpeType = OpeSlot::Corner;
  Work.PreviewHidden = false;
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  CursorShape = TXorShape();
  PreviewShape = TXorShape();
  Work.DragRect = {EmptyAnchor, EmptyAnchor};
  SetDrawCursor(IdleCursor);
  ShowPrompt();
  HideCommandPanels();
  if (TQopeItem* item = Item(OpeSlot::Corner)) ShowCommandPanels(*item);
}

void TFCadSub::QoiCornerInput() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (d.Input.View != 1) return;
  TCommandSnap snap;
  if (Step <= 1) snap = SnapSearch(LinesAndArcs, true);
  switch (d.Input.Event) {
    case cIeNone:
    case cIeShift:
      PreviewFollowHit(CursorCircleAt(snap.X, snap.Y), snap, 0, THitTest::WholeList);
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
        Work.HitRowCount = snap.HitRowCount();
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
        // The old shapes and the new ones are drawn again.
        TRect2D region = EmptyRect2D();
        UniteElements(d, {a, b}, region);
        MakeCorner(a, b, Work.BasePoint.X, Work.BasePoint.Y, Work.CursorPoint.X, Work.CursorPoint.Y);
        for (const std::int32_t i : {a, b})
          if (i >= 1 && i <= d.Elements.Count() && d.DrawArea) UpdateRecExtents(*d.DrawArea, d.Pool, d.Elements, i);
        UniteElements(d, {a, b}, region);
        d.ClearSelectFlags();
        EmptyPickBuffers(Work);
        Step = 0;
        ShowPrompt();
        SetDrawCursor(IdleCursor);
        ClearPickState(*this);
        Work.HitRowCount = snap.HitRowCount();
        // One generation for every completed second pick, even when nothing could join;
        // drawn after the save, whose dropped element index the redraw builds again for
        // the next snap search.
        d.OpeUndo.Save();
        RedrawRegion(d, region);
        RefreshLayerGrid();
      }
      return;
    case cIeRight:
    case cKeyEsc:
      if (Step != 1) return;
      Main.InputPointCount = 0;
      // Unflagged first, so that the region drawn again shows A as it is.
      d.ClearSelectFlags();
      InvalidateWorkList1();
      d.SetXorPreview(1, XorMode::Hide);
      Work.PickCounts[0][0] = 0;
      ClearPickState(*this);
      Work.HitRowCount = snap.HitRowCount();
      Step = 0;
      ShowPrompt();
      SetDrawCursor(IdleCursor);
      return;
    default: return;
  }
}
