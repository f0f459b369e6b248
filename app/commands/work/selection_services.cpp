#include "app/commands/work/selection_services.h"

#include <algorithm>

#include "app/commands/cad_sub.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/selection/element_array_services.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_extents.h"

namespace {
// The selected records copied in array order: the extents routines then visit the
// selection alone (a run's selected vertices stay together).
TAry_CadRec SelectedCopies(TFCadMDI& D, const std::vector<std::int32_t>& Values) {
  TAry_CadRec out;
  const std::vector<std::int32_t>& sel = SelectedIndices(D);
  out.Reserve(std::int32_t(sel.size()));
  for (std::int32_t i : sel) {
    const TCadRec& r = D.Elements[i];
    if (!Values.empty() && std::find(Values.begin(), Values.end(), std::int32_t(r.Attr.Tag)) == Values.end()) continue;
    out.Append(r);
  }
  return out;
}
}  // namespace

const std::vector<std::int32_t>& SelectedIndices(TFCadMDI& D) {
  TSelectionSummary& s = D.SelectionSummary;
  if (!s.ValidFor(D.Elements)) s.Rebuild(D.Elements);
  return s.Selected(D.Elements);
}

TCadBox SelectedFrame(TFCadMDI& D, const std::vector<std::int32_t>& Values) {
  TCadBox box;
  box.BaseType = 5;
  if (!D.DrawArea) return box;
  const TAry_CadRec recs = SelectedCopies(D, {});
  static const TMarkList Standard = {-1, -2, -3, -11, -12, -20, -21, -22, 1, 2, 3, 11, 12, 20, 21, 22};
  GetSelExtents(5, *D.DrawArea, recs, D.Pool, D.Areas, Values.empty() ? Standard : TMarkList(Values), box);
  return box;
}

std::array<double, 4> SelectedBounds(TFCadMDI& D) {
  std::array<double, 4> b{};
  if (!D.DrawArea) return b;
  const TAry_CadRec recs = SelectedCopies(D, {});
  if (recs.Count() == 0) return b;
  double box[4] = {0, 0, 0, 0};
  CalcRecsExtents(true, *D.DrawArea, box, D.Areas, D.Pool, recs, recs.Count());
  for (int k = 0; k < 4; ++k) b[std::size_t(k)] = box[k];
  return b;
}

std::array<TPoint2D, 5> FrameCorners(const TCadBox& Box, double OX, double OY) {
  std::array<TPoint2D, 5> p;
  const int codes[4] = {3, 9, 7, 1};
  for (int i = 0; i < 4; ++i) BoxAnchorPoint(codes[i], Box, p[std::size_t(i)], OX, OY);
  p[4] = p[0];
  return p;
}

void ClearSelectionOf(TFCadMDI& D) {
  // Only the listed records carry a value (the summary lists every selected one), so a
  // click in a large drawing clears its selection without a pass over the drawing.
  const std::vector<std::int32_t> sel = SelectedIndices(D);
  for (std::int32_t i : sel) D.Elements[i].Attr.Tag = 0;
  for (TCadRec& r : D.BlockRecs) r.Attr.Tag = 0;
  D.SelectionSummary.ClearedAll(D.Elements);
}

bool HitSelected(const TFCadMDI& D, const TCommandSnap& Snap) {
  for (int k = 0; k < 2; ++k) {
    const std::int32_t i = Snap.HitList[std::size_t(k)];
    if (i >= 1 && i <= D.Elements.Count() && D.Elements[i].Attr.Tag != 0) return true;
  }
  return false;
}

bool AnySelected(TFCadMDI& D) { return !SelectedIndices(D).empty(); }

bool SameFrame(const TCadBox& A, const TCadBox& B) {
  return A.AreaNo == B.AreaNo && A.BaseX == B.BaseX && A.BaseY == B.BaseY && A.OrgX == B.OrgX && A.OrgY == B.OrgY &&
         A.Width == B.Width && A.Height == B.Height && A.Angle == B.Angle;
}

void InvalidateFrameBox(TFCadMDI& D, const TCadBox& F) {
  if (F.Width == 0 && F.Height == 0 && F.BaseX == 0 && F.BaseY == 0) return;
  double ox = 0, oy = 0;
  AreaOrigin(F.AreaNo, ox, oy, D.Areas);
  const std::array<TPoint2D, 5> k = FrameCorners(F, ox, oy);
  double x1 = F.BaseX + ox, y1 = F.BaseY + oy, x2 = x1, y2 = y1;
  for (const TPoint2D& p : k) {
    x1 = std::min(x1, p.X), y1 = std::min(y1, p.Y);
    x2 = std::max(x2, p.X), y2 = std::max(y2, p.Y);
  }
  D.InvalidateRecBox(x1, y1, x2, y2, 45);
}

// Shift pressed while a drag runs (or held with the moves that carry it) keeps the
// dragged point on the directions 45 degrees apart from where it started; a move
// without Shift frees it again. The paste's own Shift latch takes precedence. The
// user's own angle step is kept meanwhile where the other commands keep it.
namespace {
const char* const DragConstraintProperty = "kvDragShiftConstraint";

void SetDragConstraint(TFCadSub& H, bool On) {
  if (On == H.property(DragConstraintProperty).toBool()) return;
  TInputConstraints& c = H.Main.InputConstraints;
  if (On) {
    H.Main.SavedAngleStep = c.AngleStep;
    H.Main.SavedAngleStepOn = c.AngleStepOn;
    c.AngleStep = 45.0;
    c.AngleStepOn = true;
  } else {
    c.AngleStep = H.Main.SavedAngleStep;
    c.AngleStepOn = H.Main.SavedAngleStepOn;
  }
  H.setProperty(DragConstraintProperty, On);
}
}  // namespace

void FollowShiftInDrag(TFCadSub& H, std::int32_t Event) {
  if (Event == cKeyShift) return SetDragConstraint(H, !H.Main.ShiftLatch);
  if (Event >= cIeKey && Event != cKeyAlt) return;
  SetDragConstraint(H, (Event & cIeShift) != 0 && !H.Main.ShiftLatch);
}

void EndDragConstraint(TFCadSub& H) { SetDragConstraint(H, false); }

TPoint2D DragAnchor(const TFCadSub& H) {
  const TFCadMDI& d = *H.CurrentDrawing;
  const TCadBox& f = d.SelFrame;
  TPoint2D o;
  AreaOrigin(f.AreaNo, o.X, o.Y, d.Areas);
  const std::uint8_t grip = H.Sel.GripKind;
  if (IsResizeGrip(grip)) {
    TPoint2D p;
    BoxAnchorPoint(GripFramePoint(grip), f, p, o.X, o.Y);
    return p;
  }
  if (grip != GripKind::None) return {f.BaseX + o.X, f.BaseY + o.Y};
  return {H.Main.SelCenterX, H.Main.SelCenterY};  // an end or handle: the snapped point it left
}
