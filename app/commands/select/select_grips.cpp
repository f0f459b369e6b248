// Grips and drags of the select commands: the grip under the cursor, the recognition
// of a drag on the selection (move, copy, end point or handle), the grip drags while
// the mouse moves and their commits on release, and the transformed work copies that
// the preview shows and the commit writes.
#include "app/commands/select/select_command.h"

#include <QGuiApplication>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/preview/command_preview.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/preview/preview_pen.h"
#include "app/commands/work/placement_offset.h"
#include "app/commands/work/selection_input.h"
#include "app/commands/work/selection_services.h"
#include "app/commands/work/selection_steps.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "app/window/selection/element_array_services.h"
#include "components/controls/s_check_box.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "model/entities/entity_transform.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/painting/world_drawing.h"
#include "platform/beep.h"
#include "platform/canvas.h"
#include "platform/cursors.h"

namespace {
constexpr double RadToDeg = 180.0 / M_PI;
constexpr int FrameMargin = 45;

// A panel control that is absent or of another type makes the cast null, so it counts as not
// pressed.
bool HostDown(const TFCadSub& H, const char* Name) {
  const auto* b = dynamic_cast<const TShineSpeedButton*>(H.PanelControl(0, Name));
  return b && b->Down();
}
bool AllOn(const TFCadSub& H) {
  const auto* c = dynamic_cast<const TSCheckBox*>(H.PanelControl(0, "CHB_SelSnap_All"));
  return c && c->Checked();
}

// Turns a world length into whole screen pixels: 12.6 at 0.5 per pixel gives 25.2 and so 25. A
// pixel size of zero or less divides by 1 instead, and the cap is tested before the cast so that a
// huge length cannot overflow the integer.
std::int32_t Pixels(double WorldLength, double PixelSize) {
  const double p = WorldLength / (PixelSize > 0 ? PixelSize : 1);
  return p >= NoDistance ? NoDistance : std::int32_t(std::lround(p));
}

// Element and frame coordinates are relative to their area, while cursor and snap positions are
// not. Callers add this origin to the former or subtract it from the latter before they compare
// the two.
TPoint2D Origin(const TFCadMDI& D, std::uint8_t Area) {
  TPoint2D o;
  AreaOrigin(Area, o.X, o.Y, D.Areas);
  return o;
}

bool SameAsPoint(double X1, double Y1, double X2, double Y2) {
  // The tolerance applies to each axis by itself and includes the limit.
  return std::fabs(X1 - X2) <= double(CoordTolerance) && std::fabs(Y1 - Y2) <= double(CoordTolerance);
}

bool SelectCommand(std::uint8_t Ope) { return Ope == OpeSlot::Select || Ope == OpeSlot::DirectSelect; }

bool LeftButtonDown(const TFCadMDI& D) { return D.DrawArea && D.DrawArea->TrackButton == 1; }

// Whether the previous record is the vertex before R in its run.
bool HasPrevVertex(const TAry_CadRec& E, std::int32_t I) {
  return I > 1 && E[I].Kind == CadKind::Vertex && E[I].PointFlag != VertexFlag::First &&
         E[I - 1].Kind == CadKind::Vertex && E[I - 1].Handle == E[I].Handle;
}
}  // namespace

// --- Finding the grip under the cursor ---

void TSelectCommand::FindGripUnderCursor() {
  // Measures the pixel distance from the cursor to the frame's anchor points and lets FindGripKind
  // choose among them. The result goes to Sel.GripKind, which SelectHover reads right after this
  // call; the cursor is set from the same result.
  TFCadMDI& d = *Host.CurrentDrawing;
  TQPaintBox& box = *d.DrawArea;
  if (d.SelSingleBox) {
    // The frame is the box of the first selected element whose kind class is unlocked.
    const TCadBox* found = nullptr;
    for (std::int32_t i : SelectedIndices(d)) {
      const TCadRec& r = d.Elements[i];
      const std::uint8_t s = d.DrawData.LayerStates[r.Kind == CadKind::Text ? LayerStateTexts : LayerStateVectors];
      if (r.Attr.Tag != 1 || (s != 2 && s != 3)) continue;
      if (r.Kind == CadKind::Vertex) {
        // The box of a polyline is read from the last vertex of its run, which is also the record
        // CommitGripEdit refreshes after an edit. If no run is found, the vertex's own box serves.
        std::int32_t last = 0;
        FindPolylineRun(i, r.Handle, d.Elements, last);
        found = &d.Elements[last >= 1 ? last : i].Box;
      } else {
        found = &r.Box;
      }
      break;
    }
    // When no selected element qualifies, the frame keeps its former value.
    if (found) d.SelFrame = *found;
  }
  const TCadBox& f = d.SelFrame;
  const TPoint2D o = Origin(d, f.AreaNo);
  const bool dragging = d.MousePressed;
  // During a press the distances are taken from the press point, so the grip that was pressed
  // stays the one found although the cursor has since moved away.
  const TPoint2D at = dragging ? TPoint2D{d.Input.DragStartX, d.Input.DragStartY} : TPoint2D{d.Input.CurX, d.Input.CurY};
  TGripQuery q;
  q.Mod = HostDown(Host, "SB_SelSnap_Mod");
  q.Rot = HostDown(Host, "SB_SelSnap_Rot");
  q.All = AllOn(Host);
  q.Dragging = dragging;
  // The pick radius has a floor of 20 pixels: a setting of 8 gives 20, a setting of 35 stays 35.
  q.PickDistance = std::max(UISettings.PickDistance, 20);
  q.ClickDrag = UISettings.ClickDragDistance;
  q.PressDist = Pixels(std::hypot(d.Input.CurX - d.Input.DragStartX, d.Input.CurY - d.Input.DragStartY), box.Scale());
  // A slot that is not measured below keeps NoDistance, so each query starts without values from
  // an earlier one.
  q.Dist.fill(NoDistance);
  const std::uint8_t points[8] = {3, 1, 9, 7, 4, 6, 2, 8};
  for (int m = 0; m < 8; ++m) {
    // The first four anchors are measured when any of the three switches is on, the other four
    // only for Mod or All. With just Rot down, slots 0 to 3 are filled and 4 to 7 stay at
    // NoDistance.
    if (m < 4 ? !(q.Mod || q.Rot || q.All) : !(q.Mod || q.All)) continue;
    TPoint2D p;
    BoxAnchorPoint(points[m], f, p, o.X, o.Y);
    q.Dist[std::size_t(m)] = Pixels(std::hypot(p.X - at.X, p.Y - at.Y), box.Scale());
  }
  const bool ctrl = (d.Input.Event & cIeCtrl) != 0;
  // The base point can be gripped only while Ctrl is held; otherwise slot 8 stays at NoDistance.
  if (ctrl) q.Dist[8] = Pixels(std::hypot(f.BaseX + o.X - at.X, f.BaseY + o.Y - at.Y), box.Scale());
  Host.Sel.GripKind = FindGripKind(q);
  Host.Preview().SetDrawCursor(Host.Selection().HandleCursor(Host.Sel.GripKind, f));
  box.QPDragDraw = Host.Selection().IsPickCursor();
}

// --- Moves in the pick step ---

void TSelectCommand::SelectHover(TCommandSnap& Snap) {
  // Grips take precedence: the selection itself is tested for a move, copy or end-point drag only
  // if no grip was found. Without a press this just sets the cursor and mode; with one, the end of
  // the method passes control to the drag step.
  TFCadMDI& d = *Host.CurrentDrawing;
  TQPaintBox& box = *d.DrawArea;
  if (d.SelSingleBox || d.SelMultiple) FindGripUnderCursor();
  else Host.Sel.GripKind = GripKind::None;
  const std::int32_t ev = d.Input.Event;
  const bool dragging = d.MousePressed;
  if (Host.Sel.GripKind == GripKind::None) {
    const double px = box.Scale();
    const std::int32_t pick = std::max(UISettings.PickDistance, 20), t = UISettings.ClickDragDistance;
    // A is the distance from the snapped point to the cursor, B the distance from it to the press
    // point. Both must be taken again whenever Snap is replaced.
    auto measure = [&](std::int32_t& A, std::int32_t& B) {
      A = Pixels(std::hypot(Snap.X - d.Input.CurX, Snap.Y - d.Input.CurY), px);
      B = Pixels(std::hypot(Snap.X - d.Input.DragStartX, Snap.Y - d.Input.DragStartY), px);
    };
    std::int32_t a = 0, b = 0;
    measure(a, b);
    // The drag concerns what lay under the press, not what the cursor has reached. If the current
    // snap hit nothing or lies beyond the pick radius of the press point, the snap is repeated
    // there.
    if (dragging && (Snap.HitList[0] == 0 || b > pick)) {
      Snap = Host.Selection().SelectSnapAt(d.Input.DragStartX, d.Input.DragStartY);
      measure(a, b);
    }
    const int cursor = WidgetCursorId(&box);
    // No grip was found although the widget still shows a sizing or rotation cursor. Dropping the
    // press makes the check further down return, so this move cannot start a drag.
    if ((cursor <= crSizeNESW && cursor >= crSizeWE) || cursor == SelectCursor::Rotate) d.MousePressed = false;
    // An event equal to one of these values rules out the move and copy branch; the end-point
    // branch does not look at it.
    const bool ctrlish = ev == 32 || ev == 96 || ev == 40 || ev == cKeyAlt;
    if (!ctrlish && !(Host.Sel.DragMode == DragMode::EndPoint && LeftButtonDown(d)) && Snap.Kind != cStHP &&
        HitSelected(d, Snap) && (!d.MousePressed || b <= pick)) {
      if (d.MousePressed) {
        // The snap is taken anew at the press point, and this is the one stored below.
        Snap = Host.Selection().SelectSnapAt(d.Input.DragStartX, d.Input.DragStartY, 0x1000000);
        Host.Main.ShowSnapButtons();
        d.PreviewRestore = 0;
      }
      const bool alt = (ev & cIeAlt) != 0;
      Host.Preview().SetDrawCursor(alt ? SelectCursor::DragCopy : SelectCursor::DragMove);
      // Alt decides between copy and move, and it is read again on each hover until the drag step
      // begins.
      Host.Sel.DragMode = alt ? DragMode::Copy : DragMode::Move;
      Host.Sel.Stored = Snap;
      // Tells SelectGripMove that its next call is the first of this drag and must go through
      // ConvertSelectionDrag, which clears the flag.
      Host.Sel.DragStartFlag = true;
    } else if ((Snap.Kind == cStEP || Snap.Kind == cStHP) && HitSelected(d, Snap) &&
               ((!d.MousePressed && a <= pick - t) || (d.MousePressed && a <= pick && b <= pick))) {
      // Hovering is judged more strictly than pressing. With a pick radius of 20 and a click
      // distance of 4, the cursor must be within 16 pixels of the end to show this cursor, while a
      // press is accepted up to 20 for both distances.
      Host.Preview().SetDrawCursor(SelectCursor::EndDrag);
      Host.Sel.DragMode = DragMode::EndPoint;
      Host.Sel.Stored = Snap;
      Host.Sel.DragStartFlag = true;
      // The ends have to be marked before the selection is copied, because BuildDragCopies reads
      // the marks from the copied records.
      if (d.MousePressed) MarkDraggedEnds(Snap);
    } else if (!LeftButtonDown(d)) {
      // The mode is reset only with the left button up, so a drag mode already chosen survives
      // moves during a press on which neither branch matches.
      Host.Sel.DragMode = DragMode::None;
      Host.Selection().SetPickModeCursors();
      box.QPDragDraw = Host.Selection().IsPickCursor();
    }
  }
  // A drag needs both a press and a cursor other than the pick cursor; in the other cases the
  // command stays in the pick step.
  if (!d.MousePressed || Host.Selection().IsPickCursor()) return;
  if (Host.Sel.GripKind == GripKind::None && Host.Sel.DragMode <= 0) return;
  if (Host.Sel.GripKind != GripKind::None && !StartGripDrag()) return;
  // Into the drag step.
  Host.Step = SelectStep::GripDrag;
  Host.ShowPrompt();
  // An empty rectangle means that no resize has been measured yet. The drawing and the building of
  // copies both test for it and then leave the elements as they are.
  Host.Sel.Resize = TResizeRect();
  d.RepReady = false;
  if (QWidget* rep = Host.PanelControl(0, "SB_Rep")) rep->setEnabled(false);
  // The repeat values go to zero together with RepReady and the button, so none of them carries
  // over from an earlier operation.
  d.RepOffsetX = d.RepOffsetY = d.RepStepX = d.RepStepY = d.RepAngle = d.RepScale = 0;
  if (Host.Sel.DragMode > 0) box.JWZoomOn = false;
  // Only a move replaces its source; a copy leaves the selected elements in place.
  Host.Selection().PasteReplacesSource = Host.Sel.DragMode == DragMode::Move;
}

bool TSelectCommand::StartGripDrag() {
  // Prepares what the chosen grip needs; on false SelectHover stays out of the drag step. A resize
  // or rotation copies the selection first, since the work copies are built from the clip records.
  // The base handle needs no copies, because it moves a point of the frame and no geometry.
  TFCadMDI& d = *Host.CurrentDrawing;
  TQPaintBox& box = *d.DrawArea;
  const TCadBox& f = d.SelFrame;
  if (IsResizeGrip(Host.Sel.GripKind)) {
    if (!ResizeAllowed()) return false;
    if (!d.CopySelection(false, true)) return false;
    Host.StoreClipAreaScale();
  } else if (IsRotationZone(Host.Sel.GripKind)) {
    // The turning centre is the frame's base point, kept here in area coordinates; the angle below
    // needs the area origin added because the press point does not include that shift.
    Host.Main.SelCenterX = f.BaseX;
    Host.Main.SelCenterY = f.BaseY;
    const TPoint2D o = Origin(d, f.AreaNo);
    // Both angles start equal, so the turn, which is their difference, is zero until the mouse
    // moves.
    Host.Sel.StartAngle = Host.Sel.PreviewAngle =
        double(GetLineAngle(f.BaseX + o.X, f.BaseY + o.Y, d.Input.DragStartX, d.Input.DragStartY));
    // Alt is read once, at the start of the rotation. WriteBackDragCopies appends the turned
    // copies as new elements for RotateCopy and overwrites the sources otherwise.
    Host.Sel.DragMode = (d.Input.Event & cIeAlt) != 0 ? DragMode::RotateCopy : DragMode::None;
    Host.Main.OpeAngle = 0;
    if (!d.CopySelection(false, true)) return false;
    Host.StoreClipAreaScale();
  }
  box.JWZoomOn = false;
  // The dotted rectangle the drawing area drew for this press goes before it stops
  // drawing its own.
  if (box.QPDragDraw && box.DragState != 0) box.DrawDragRect();
  box.QPDragDraw = false;
  return true;
}

bool TSelectCommand::ResizeAllowed() {
  // A resize is refused when the selection contains an external block inserted at an angle that is
  // not a multiple of a quarter turn. Other selections pass unchanged.
  TFCadMDI& d = *Host.CurrentDrawing;
  for (std::int32_t i : SelectedIndices(d)) {
    TCadRec& r = d.Elements[i];
    if (r.Kind != CadKind::Insert) continue;
    // The remainder is compared with both ends of the range, since an angle just below a multiple
    // leaves nearly a full quarter instead of nearly zero. An insert at 45 degrees leaves about
    // 0.785 and fails both tests; one at 180 degrees passes.
    const double quarter = std::fmod(std::fabs(r.Box.Angle), M_PI / 2);
    const bool square = quarter <= double(AngleTolerance) || M_PI / 2 - quarter <= double(AngleTolerance);
    if (square) continue;
    // The search runs through all blocks, so the last one with this handle counts. An insert
    // without a matching block is let through.
    const TBlockG* block = nullptr;
    for (const TBlockG& b : d.Blocks)
      if (b.BHandle == r.BHandle) block = &b;
    if (block && block->External) {
      CadMessageDlg("複数選択時に回転角度が斜めのブロックを含む場合は回転できません！", mtWarning, {mbOK});
      // The refusal gives up the selection, so the frame, the selection flags and the grip are
      // cleared along with it.
      ClearSelectionOf(d);
      d.SelFrame.Width = 0;
      d.SelExists = 0;
      d.SelSingleBox = d.SelMultiple = 0;
      Host.Sel.GripKind = GripKind::None;
      Host.Selection().UpdateSelectionButtons();
      d.DrawArea->Repaint();
      Host.Step = SelectStep::Pick;
      return false;
    }
  }
  return true;
}

// --- Ends and handles that follow an end-point drag ---

void TSelectCommand::MarkDraggedEnds(const TCommandSnap& Snap) {
  TFCadMDI& d = *Host.CurrentDrawing;
  TAry_CadRec& e = d.Elements;
  Host.Sel.Dragged.clear();
  // The start point keeps the area origin here; BuildDragCopies measures the drag's offset from
  // it.
  Host.Main.SelCenterX = Snap.X;
  Host.Main.SelCenterY = Snap.Y;
  // The picked element: the first of the hit list's two entries that is selected.
  std::int32_t i = Snap.HitList[0];
  if (!(i >= 1 && i <= e.Count() && e[i].Attr.Tag != 0)) i = Snap.HitList[1];
  if (i < 1 || i > e.Count() || e[i].Attr.Tag == 0) return;
  TCadRec& r = e[i];
  const TPoint2D o = Origin(d, r.Attr.ParentNo);
  const TPoint2D p{Snap.X - o.X, Snap.Y - o.Y};
  if (r.Kind == CadKind::Line) {
    // The nearer end is dragged, and a tie goes to the second. For a line from 0,0 to 10,0 snapped
    // at 8,0 the distances are 2 and 8, so the tag becomes 12 and 0,0 stays fixed.
    const bool end = std::hypot(r.X2 - p.X, r.Y2 - p.Y) <= std::hypot(r.X1 - p.X, r.Y1 - p.Y);
    r.Attr.Tag = end ? 12 : 11;
    const TPoint2D stay = end ? TPoint2D{r.X1, r.Y1} : TPoint2D{r.X2, r.Y2};
    const TPoint2D moved = end ? TPoint2D{r.X2, r.Y2} : TPoint2D{r.X1, r.Y1};
    // For a line RefPoint1 is the end that stays. CommitGripEdit refuses a release on it, as the
    // line would shrink to a point.
    Host.Sel.RefPoint1 = {stay.X + o.X, stay.Y + o.Y};
    Host.Sel.RefPoint2 = {moved.X + o.X, moved.Y + o.Y};
    Host.Sel.Dragged.push_back(i);
    for (std::int32_t j : SelectedIndices(d)) {
      // Selected lines that meet the dragged end follow it, up to this limit; lines beyond it keep
      // their ends.
      if (Host.Sel.Dragged.size() >= MaxDraggedEnds) break;
      TCadRec& l = e[j];
      if (j == i || l.Kind != CadKind::Line || l.Attr.ParentNo != r.Attr.ParentNo || l.Attr.Tag != 1) continue;
      // The first end is tested before the second, so a line with both ends at this point has only
      // its first end marked.
      if (SameAsPoint(l.X1, l.Y1, moved.X, moved.Y)) l.Attr.Tag = 11;
      else if (SameAsPoint(l.X2, l.Y2, moved.X, moved.Y)) l.Attr.Tag = 12;
      else continue;
      Host.Sel.Dragged.push_back(j);
    }
    return;
  }
  if (r.Kind != CadKind::Vertex) return;
  const bool prev = HasPrevVertex(e, i);
  if (Snap.Kind == cStEP) {
    // The snapped end may belong to either vertex of the segment that ends at this record. The
    // nearer one is dragged, and a tie or a missing predecessor selects the record itself.
    const bool own = !prev || std::hypot(r.X - p.X, r.Y - p.Y) <= std::hypot(e[i - 1].X - p.X, e[i - 1].Y - p.Y);
    r.Attr.Tag = own ? 12 : 11;
    const TCadRec& dragged = own ? r : e[i - 1];
    const TCadRec& other = own ? (prev ? e[i - 1] : r) : r;
    // For a vertex RefPoint1 is the position of the dragged point itself, so a release back where
    // the drag began is refused as no change.
    Host.Sel.RefPoint1 = {dragged.X + o.X, dragged.Y + o.Y};
    Host.Sel.RefPoint2 = {other.X + o.X, other.Y + o.Y};
    Host.Sel.Dragged.push_back(i);
    std::int32_t last = 0;
    const std::int32_t first = FindPolylineRun(i, r.Handle, e, last);
    // A run is closed here if its first and last vertex coincide. In a run of records 5 to 9,
    // picking 6 with vertex 5 nearer moves 5, and record 9 must follow or the outline would open.
    if (first >= 1 && last > first && SameAsPoint(e[first].X, e[first].Y, e[last].X, e[last].Y)) {
      if (!own && i - 1 == first && last != i) {
        e[last].Attr.Tag = 12;
        Host.Sel.Dragged.push_back(last);
      }
    }
    // The opposite case: the last vertex is dragged and its flag says that the run is closed, so
    // the first vertex follows. In the run 5 to 9, dragging 9 also marks 5.
    if (own && i == last && (r.PointFlag == VertexFlag::LastClosed || r.PointFlag == VertexFlag::LastOnFirst) &&
        first >= 1 && first != i) {
      e[first].Attr.Tag = 12;
      Host.Sel.Dragged.push_back(first);
    }
    return;
  }
  // A Bezier handle: of both handles of the vertex and of the one before, the nearest.
  auto dist = [&](double X, double Y) { return std::hypot(X - p.X, Y - p.Y); };
  double best = dist(r.InX, r.InY);
  std::int32_t tag = 13;
  // The comparisons are strict, so on equal distances the in handle wins over the out handle, and
  // this vertex wins over the one before it.
  if (dist(r.OutX, r.OutY) < best) best = dist(r.OutX, r.OutY), tag = 14;
  if (prev) {
    const TCadRec& q = e[i - 1];
    const double in = dist(q.InX, q.InY), out = dist(q.OutX, q.OutY);
    if (std::min(in, out) < best) {
      tag = in <= out ? 15 : 16;
      e[i - 1].Attr.Tag = tag;
      const TCadRec& v = e[i - 1];
      Host.Sel.RefPoint1 = tag == 15 ? TPoint2D{v.InX + o.X, v.InY + o.Y} : TPoint2D{v.OutX + o.X, v.OutY + o.Y};
      Host.Sel.RefPoint2 = tag == 15 ? TPoint2D{v.OutX + o.X, v.OutY + o.Y} : TPoint2D{v.InX + o.X, v.InY + o.Y};
      Host.Sel.Dragged.push_back(i - 1);
      return;
    }
  }
  r.Attr.Tag = tag;
  Host.Sel.RefPoint1 = tag == 13 ? TPoint2D{r.InX + o.X, r.InY + o.Y} : TPoint2D{r.OutX + o.X, r.OutY + o.Y};
  Host.Sel.RefPoint2 = tag == 13 ? TPoint2D{r.OutX + o.X, r.OutY + o.Y} : TPoint2D{r.InX + o.X, r.InY + o.Y};
  Host.Sel.Dragged.push_back(i);
}

// --- Moves while a grip or selection drag runs ---

void TSelectCommand::SelectGripMove(const TCommandSnap& Snap) {
  // The first move of a selection drag is handed to ConvertSelectionDrag. After that each move
  // only stores a new rectangle, angle or point and redraws the preview; the drawing's elements
  // stay untouched until the release.
  TFCadMDI& d = *Host.CurrentDrawing;
  if (Host.Sel.DragStartFlag && Host.Sel.DragMode > 0) return ConvertSelectionDrag(Snap);
  const std::int32_t ev = d.Input.Event;
  const bool shift = (ev & cIeShift) != 0;
  // The preview is XOR drawn, so hiding it means drawing the same figure again. The value must
  // change between the two calls: stored before the first, it would leave the old figure on the
  // screen.
  auto change = [&](auto&& Store) {
    d.SetXorPreview(1, XorMode::Hide);
    Store();
    d.SetXorPreview(1, XorMode::Show);
  };
  if (IsResizeGrip(Host.Sel.GripKind)) {
    const TResizeRect r =
        ResizeRectFor(Host.Sel.GripKind, d.SelFrame, Origin(d, d.SelFrame.AreaNo), {Snap.X, Snap.Y}, shift);
    // An empty rectangle is ignored, so the last usable size stays in force, and an unchanged one
    // causes no redraw.
    if (r != Host.Sel.Resize && !r.Empty()) change([&] { Host.Sel.Resize = r; });
    return;
  }
  if (IsRotationZone(Host.Sel.GripKind)) {
    const TCadBox& f = d.SelFrame;
    const TPoint2D o = Origin(d, f.AreaNo);
    // The rotation follows the raw cursor position instead of the snapped point.
    double a = double(GetLineAngle(f.BaseX + o.X, f.BaseY + o.Y, d.Input.CurX, d.Input.CurY));
    if (shift) a = SnapAngle8(Host.Sel.StartAngle, a);
    if (a != Host.Sel.PreviewAngle)
      change([&] {
        Host.Sel.PreviewAngle = a;
        Host.Sel.PreviewPoint = {f.BaseX + o.X, f.BaseY + o.Y};
        // The angle is kept in degrees here: from 0.5236 to 1.0472 radians is a turn of 30.
        Host.Main.OpeAngle = (Host.Sel.PreviewAngle - Host.Sel.StartAngle) * RadToDeg;
      });
    return;
  }
  const TPoint2D p{Snap.X, Snap.Y};
  // The base handle and the end-point drag need just the snapped point.
  if (p.X != Host.Sel.PreviewPoint.X || p.Y != Host.Sel.PreviewPoint.Y) change([&] { Host.Sel.PreviewPoint = p; });
}

void TSelectCommand::ConvertSelectionDrag(const TCommandSnap& Snap) {
  // Clearing the flag first makes this run once per drag. An end-point drag stays in this command,
  // while a move or copy is handed over to the paste placement.
  TFCadMDI& d = *Host.CurrentDrawing;
  Host.Sel.DragStartFlag = false;
  if (TShineSpeedButton* base = dynamic_cast<TShineSpeedButton*>(Host.PanelControl(0, "SI_Select_SB_KitenSel")))
    base->SetDown(false);
  if (Host.Sel.DragMode == DragMode::EndPoint) {
    // SelectHover has marked the ends already if the press was down at that moment. Otherwise it
    // happens here, still ahead of CopySelection, which has to see the marks.
    if (Host.Sel.Dragged.empty()) MarkDraggedEnds(Host.Sel.Stored);
    Host.Main.SelCenterX = Host.Sel.Stored.X;
    Host.Main.SelCenterY = Host.Sel.Stored.Y;
    d.DrawArea->QPDragDraw = false;
    // If the copy fails, EndGripDrag also takes the marks off the elements again.
    if (!d.CopySelection(false, true)) {
      EndGripDrag();
      return;
    }
    Host.StoreClipAreaScale();
    Host.Sel.PreviewPoint = {Snap.X, Snap.Y};
    d.DrawArea->Invalidate();
    d.DrawArea->update();
    return;
  }
  // A drag-move or drag-copy: the paste placement carries the selection from here.
  const std::int32_t first = SelectedIndices(d).empty() ? 0 : SelectedIndices(d).front();
  // The area of the first selected element supplies the origin; with nothing selected the origin
  // is zero.
  const TPoint2D o = first ? Origin(d, d.Elements[first].Attr.ParentNo) : TPoint2D{};
  // The selection is held by the point where it was pressed, not by its centre or the current
  // cursor position.
  Host.Main.SelCenterX = d.Input.DragStartX - o.X;
  Host.Main.SelCenterY = d.Input.DragStartY - o.Y;
  Host.Selection().StartSelectPick();
  d.DrawArea->QPDragDraw = false;
  if (!d.CopySelection(false, true)) return;
  Host.StoreClipAreaScale();
  // The press ends here for this command, because the paste placement carries on from the next
  // line.
  d.MousePressed = false;
  Host.Main.StartPasteMode();
}

// --- Releases ---

void TSelectCommand::SelectGripRelease(const TCommandSnap& Snap) {
  // Three kinds of drag end here: rotation and resize write the transformed copies, the base
  // handle stores just a point, and an end-point drag goes to CommitGripEdit. Any other release is
  // dropped through EndGripDrag.
  TFCadMDI& d = *Host.CurrentDrawing;
  d.DrawArea->JWZoomOn = true;
  d.MousePressed = false;
  const std::uint8_t grip = Host.Sel.GripKind;
  if (IsRotationZone(grip) || IsResizeGrip(grip)) {
    // The preview must go while the angle and rectangle still hold the values it was drawn with.
    // The same values then build the final copies, so they are reset only after the write-back.
    d.SetXorPreview(1, XorMode::Hide);
    BuildDragCopies();
    // This marks the old frame for repainting before the elements change; FinishGripCommit does
    // the same for the new one.
    Host.Selection().InvalidateSelectionFrame();
    WriteBackDragCopies(IsRotationZone(grip) && Host.Sel.DragMode == DragMode::RotateCopy);
    Host.Sel.StartAngle = Host.Sel.PreviewAngle = 0;
    Host.Main.OpeAngle = 0;
    Host.Sel.Resize = TResizeRect();
    FinishGripCommit();
    return;
  }
  if (grip == GripKind::BaseHandle) {
    const TPoint2D o = Origin(d, d.SelFrame.AreaNo);
    Host.Selection().InvalidateSelectionFrame();
    TCadBox* target = &d.SelFrame;
    if (d.SelSingleBox && !SelectedIndices(d).empty()) {
      TCadRec& r = d.Elements[SelectedIndices(d).front()];
      r.Box.BaseX = Snap.X - o.X;
      r.Box.BaseY = Snap.Y - o.Y;
      r.Box.BaseType = 10;
      d.SelFrame.BaseX = r.Box.BaseX;
      d.SelFrame.BaseY = r.Box.BaseY;
      target = &r.Box;
    } else {
      d.SelFrame.BaseX = Snap.X - o.X;
      d.SelFrame.BaseY = Snap.Y - o.Y;
    }
    Host.Main.SelCenterX = target->BaseX;
    Host.Main.SelCenterY = target->BaseY;
    Host.Selection().InvalidateSelectionFrame();
    FinishGripCommit();
    return;
  }
  if (Host.Sel.DragMode == DragMode::EndPoint) CommitGripEdit(Snap);
  else EndGripDrag();
  Host.Main.ShowSnapButtons();
}

void TSelectCommand::FinishGripCommit() {
  // The common end of each successful grip edit. It relies on the elements having their final
  // values, because the frame, the selection centre and the undo state are all taken from them.
  // The grip and drag mode are cleared last, so a caller that still needs them must use them
  // before this call.
  TFCadMDI& d = *Host.CurrentDrawing;
  d.InvalidateElementIndex();
  d.SelExists = AnySelected(d) ? 1 : 0;
  d.SelFrame = SelectedFrame(d, {});
  Host.Selection().RecomputeSelCentre();
  Host.Step = SelectStep::Pick;
  d.OpeUndo.Save();
  Host.RefreshLayerGrid();
  Host.Selection().SetPickModeCursors();
  Host.Sel.GripKind = GripKind::None;
  Host.Sel.DragMode = DragMode::None;
  d.DrawArea->QPDragDraw = true;
  Host.Selection().UpdateSelectionButtons();
  Host.Selection().InvalidateSelectionFrame();
  Host.ShowPrompt();
}

void TSelectCommand::CommitGripEdit(const TCommandSnap& Snap) {
  // Writes an end-point or handle drag into the drawing. The copies are built once more with the
  // release position, and only those with a marked end or handle replace their sources; the rest
  // of the selection is left alone.
  TFCadMDI& d = *Host.CurrentDrawing;
  d.SetXorPreview(1, XorMode::Hide);
  Host.Step = SelectStep::Pick;
  Host.ShowPrompt();
  Host.Sel.RefPoint2 = {Snap.X, Snap.Y};
  Host.Sel.PreviewPoint = {Snap.X, Snap.Y};
  // A release on the reference point makes no edit: the marks are taken off and no undo state is
  // saved.
  if (SameAsPoint(Snap.X, Snap.Y, Host.Sel.RefPoint1.X, Host.Sel.RefPoint1.Y)) {
    Beep();
    for (std::int32_t i : Host.Sel.Dragged)
      if (i >= 1 && i <= d.Elements.Count() && d.Elements[i].Attr.Tag != 0) d.Elements[i].Attr.Tag = 1;
    Host.Sel.DragMode = DragMode::None;
    EndGripDrag();
    return;
  }
  BuildDragCopies();
  TAry_CadRec& e = d.Elements;
  for (const TCadRec& c : Host.Sel.DragCopyRecs) {
    const std::int32_t src = c.Attr.SrcIndex;
    if (src < 1 || src > e.Count()) continue;
    // BuildDragCopies leaves the codes negative, so -12 is read as 12 here. An unmarked copy
    // carries -1, becomes 1 and matches none of the branches.
    const std::int32_t v = std::abs(std::int32_t(c.Attr.Tag));
    if (c.Kind == CadKind::Line && (v == 11 || v == 12)) {
      e[src] = c;
    } else if (c.Kind == CadKind::Vertex && v >= 12 && v <= 16) {
      e[src] = c;
    } else if (c.Kind == CadKind::Vertex && v == 11 && src > 1) {
      // The vertex before the picked one moved; its copy is the moved one, when the
      // selection holds it, else it moves here.
      const TCadRec* moved = nullptr;
      for (const TCadRec& m : Host.Sel.DragCopyRecs)
        if (m.Attr.SrcIndex == src - 1) moved = &m;
      if (moved) {
        e[src - 1] = *moved;
      } else {
        TCadRec& w = e[src - 1];
        // The vertex takes the same offset as the copies did, and its two handles go with it so
        // that the curve keeps its tangents there.
        const TPoint2D offset = PlacementOffsetFrom(Host, {Host.Main.SelCenterX, Host.Main.SelCenterY});
        const double dx = offset.X, dy = offset.Y;
        w.X += dx, w.Y += dy, w.InX += dx, w.InY += dy, w.OutX += dx, w.OutY += dy;
      }
      e[src - 1].Attr.SrcIndex = 0;
      e[src] = c;
    } else {
      continue;
    }
    e[src].Attr.SrcIndex = 0;
  }
  // The drag codes become the plain value 1 again, so the elements stay selected and can be marked
  // anew by the next drag.
  for (std::int32_t i = 1; i <= e.Count(); ++i) {
    TCadRec& r = e[i];
    if (r.Attr.Tag != 0) r.Attr.Tag = 1;
  }
  for (std::int32_t i : Host.Sel.Dragged)
    if (i >= 1 && i <= e.Count()) UpdateRecExtents(*d.DrawArea, d.Pool, e, i);
  // The box of a polyline is held by the last vertex of its run, so that record is refreshed too,
  // even when another vertex was dragged.
  for (std::int32_t i : Host.Sel.Dragged)
    if (i >= 1 && i <= e.Count() && e[i].Kind == CadKind::Vertex) {
      std::int32_t last = 0;
      FindPolylineRun(i, e[i].Handle, e, last);
      if (last >= 1) UpdateRecExtents(*d.DrawArea, d.Pool, e, last);
    }
  d.InvalidateElementIndex();
  d.SelectionSummary.Invalidate();
  Host.Sel.Dragged.clear();
  FinishGripCommit();
  EndGripDrag();
  if (d.DrawArea) d.DrawArea->Repaint();
}

void TSelectCommand::EndGripDrag() {
  // Returns the command to its idle state after a cancelled drag, a failed copy or a finished
  // end-point edit. After a commit the list of dragged ends is already empty, so the loop over it
  // has nothing to do.
  TFCadMDI& d = *Host.CurrentDrawing;
  Host.Step = SelectStep::Pick;
  Host.ShowPrompt();
  if (!Host.Sel.Resize.Empty()) d.SetXorPreview(1, XorMode::Hide);
  for (std::int32_t i : Host.Sel.Dragged)
    if (i >= 1 && i <= d.Elements.Count() && d.Elements[i].Attr.Tag != 0) d.Elements[i].Attr.Tag = 1;
  Host.Sel.Dragged.clear();
  d.DrawArea->Invalidate();
  d.DrawArea->update();
  Host.Selection().SetPickModeCursors();
  d.MousePressed = false;
  Host.Sel.GripKind = GripKind::None;
  Host.Sel.DragMode = DragMode::None;
  Host.Sel.DragStartFlag = false;
  d.DrawArea->JWZoomOn = true;
  d.DrawArea->QPDragDraw = true;
  Host.Sel.Resize = TResizeRect();
}

// --- The work copies ---

void TSelectCommand::BuildDragCopies() {
  // Both the preview and the commit call this, so what is written matches what was shown.
  TFCadMDI& d = *Host.CurrentDrawing;
  const TClipSets& s = Host.Main.ClipSets;
  TAry_CadRec& out = Host.Sel.DragCopyRecs;
  // Each call starts again from the untouched clip records. Offsets are measured from the start of
  // the drag, so a mouse at 5 and then at 8 moves an end by 8, not by 13.
  out = s.ClipRecs;
  // The first record is read next, which an empty list does not have.
  if (out.Count() == 0) return;
  const TPoint2D o1 = Origin(d, out[1].Attr.ParentNo);
  const TCadBox& f = d.SelFrame;
  if (IsResizeGrip(Host.Sel.GripKind)) {
    const TResizeRect& r = Host.Sel.Resize;
    if (r.Empty()) return;
    const double a = f.Angle, px = r.Pivot.X - o1.X, py = r.Pivot.Y - o1.Y;
    for (TCadRec& c : out) {
      // The scale has to act along the axes of the tilted frame. For a frame at 30 degrees the
      // copy is turned back by 30, scaled, and turned forward by 30 again, all about the same
      // pivot, which therefore stays where it is.
      TransformRec(c, true, true, -a, px, py, 0, 0, 1, 1);
      TransformRec(c, true, true, 0, px, py, 0, 0, r.SX, r.SY);
      TransformRec(c, true, true, a, px, py, 0, 0, 1, 1);
      c.Attr.Tag = -1;
    }
    return;
  }
  if (IsRotationZone(Host.Sel.GripKind)) {
    const double turn = Host.Sel.PreviewAngle - Host.Sel.StartAngle;
    for (TCadRec& c : out) {
      TransformRec(c, true, true, turn, f.BaseX, f.BaseY, 0, 0, 1, 1);
      c.Attr.Tag = -1;
    }
    return;
  }
  // An end-point or handle drag: only the dragged ends move, by the offset a placement
  // takes (the paste panel's movement constraint and typed position included) from the
  // snapped point the drag started at.
  const TPoint2D offset = PlacementOffsetFrom(Host, {Host.Main.SelCenterX, Host.Main.SelCenterY});
  const double dx = offset.X, dy = offset.Y;
  const std::int32_t ev = d.Input.Event;
  // Unless the event has one of these values, the opposite handle mirrors the dragged one: an in
  // handle moved by 3,1 moves the out handle by -3,-1.
  const bool symmetric = !(ev == 96 || ev == 97 || ev == 101 || ev == 104 || ev == 105 || ev == cKeyAlt);
  for (std::int32_t k = 1; k <= out.Count(); ++k) {
    TCadRec& c = out[k];
    const std::int32_t v = c.Attr.Tag;
    // Code 11 on a vertex moves the record before it, provided that this copy really comes from
    // the preceding source record. The loop has passed that copy already, so its tag is set here
    // to -12 by hand, which makes CommitGripEdit find it as moved.
    if (c.Kind == CadKind::Vertex && v == 11 && k > 1 && out[k - 1].Attr.SrcIndex == c.Attr.SrcIndex - 1) {
      TCadRec& w = out[k - 1];
      w.X += dx, w.Y += dy, w.InX += dx, w.InY += dy, w.OutX += dx, w.OutY += dy;
      w.Attr.Tag = -12;
    }
    if (c.Kind == CadKind::Line) {
      if (v == 11) c.X1 += dx, c.Y1 += dy;
      if (v == 12) c.X2 += dx, c.Y2 += dy;
      // Only a line with a moved end needs new extents.
      if (v == 11 || v == 12) UpdateLineExtents(c);
    } else if (c.Kind == CadKind::Vertex) {
      if (v == 12) c.X += dx, c.Y += dy, c.InX += dx, c.InY += dy, c.OutX += dx, c.OutY += dy;
      if (v == 13) {
        c.InX += dx, c.InY += dy;
        if (symmetric) c.OutX -= dx, c.OutY -= dy;
      }
      if (v == 14 || v == 15 || v == 16) {
        c.OutX += dx, c.OutY += dy;
        if (symmetric) c.InX -= dx, c.InY -= dy;
      }
    }
    // The negative code tells the drawing and the commit which part was moved; -1 stands for a
    // copy without a marked end.
    c.Attr.Tag = (v >= 11 && v <= 16) ? -v : -1;
  }
}

void TSelectCommand::WriteBackDragCopies(bool AsNewElements) {
  // Either puts the copies back over their sources or appends them as new, selected elements. In
  // both cases the tag becomes 1 and the source index 0, so the drawing keeps no link to the drag.
  TFCadMDI& d = *Host.CurrentDrawing;
  TAry_CadRec& e = d.Elements;
  TClipSets& s = Host.Main.ClipSets;
  if (!AsNewElements) {
    for (TCadRec& c : Host.Sel.DragCopyRecs) {
      const std::int32_t src = c.Attr.SrcIndex;
      if (src < 1 || src > e.Count()) continue;
      c.Attr.Tag = 1;
      c.Attr.SrcIndex = 0;
      e[src] = c;
    }
    // After a resize the clip records take over the resized shapes; a rotation leaves them as they
    // were copied.
    if (IsResizeGrip(Host.Sel.GripKind)) {
      s.SettleClipboard();
      s.ClipRecs = Host.Sel.DragCopyRecs;
    }
    return;
  }
  // The originals are deselected first, so that after the loop just the new elements are selected.
  for (TCadRec& r : e) r.Attr.Tag = 0;
  std::int32_t lastGroup = 0;
  std::int32_t newGroup = 0;
  std::uint32_t lastRun = 0, newRun = 0;
  for (TCadRec& c : Host.Sel.DragCopyRecs) {
    c.Attr.Tag = 1;
    c.Attr.SrcIndex = 0;
    if (c.Attr.Group != 0) {
      // A new group number is drawn whenever the group changes from one copy to the next, so
      // members of a group must stand together. With the last number at 20, groups 7, 7, 9 become
      // 21, 21, 22.
      if (c.Attr.Group != lastGroup) {
        lastGroup = c.Attr.Group;
        newGroup = ++d.Ids.LastGroupId;
      }
      c.Attr.Group = newGroup;
    }
    if (c.Kind == CadKind::Vertex) {
      // The vertices of a run share one new handle. A vertex flagged First opens another run even
      // if its handle equals the one before, which keeps two adjacent runs apart.
      if (c.Handle != lastRun || c.PointFlag == VertexFlag::First) {
        lastRun = c.Handle;
        newRun = std::uint32_t(++d.Ids.LastEntityId);
      }
      c.Handle = newRun;
    } else {
      c.Handle = std::uint32_t(++d.Ids.LastEntityId);
    }
    e.Append(c);
  }
}

// --- The preview stages ---

bool TSelectCommand::DrawPreviewStage(TPreviewStage Stage, TPreviewFrame& F, std::int32_t Mode) {
  // The turned frame belongs to the first stage and the copies to the later one. False leaves the
  // stage to other drawing code; true claims it, even if DrawSelectionDrag finds nothing to draw,
  // as for the base handle.
  if (Stage == TPreviewStage::First) return DrawGripRotation(F);
  // The dragged copies of a grip or end drag; the other drags are the placing families'.
  if (Stage != TPreviewStage::DraggedElements || F.Command.Step != SelectStep::GripDrag ||
      !SelectCommand(Host.Main.OpeType))
    return false;
  DrawSelectionDrag(F, Mode);
  return true;
}

void TSelectCommand::DrawSelectionDrag(TPreviewFrame& F, std::int32_t) {
  if (!Host.CurrentDrawing || F.Command.Step != SelectStep::GripDrag) return;
  if (!SelectCommand(Host.Main.OpeType)) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  // Before ConvertSelectionDrag has cleared the start flag, the clip records have not yet been
  // filled for this end-point drag, so nothing may be drawn from them.
  const bool endDrag = Host.Sel.DragMode == DragMode::EndPoint && !Host.Sel.DragStartFlag;
  if (!IsResizeGrip(Host.Sel.GripKind) && !IsRotationZone(Host.Sel.GripKind) && !endDrag) return;
  if (IsResizeGrip(Host.Sel.GripKind) && Host.Sel.Resize.Empty()) return;
  BuildDragCopies();
  const TClipSets& s = Host.Main.ClipSets;
  // The copies refer to blocks, pictures and texts in the clip sets, so the drawing source is
  // redirected there. Left on the drawing's own tables, the references would be looked up in the
  // wrong place.
  TDrawCadSource src = F.Command.Source;
  src.BlockRecs = &s.ClipBlockRecs;
  src.Blocks = &s.ClipBlocks;
  src.Pictures = &s.ClipPics;
  src.Pool = &s.ClipTexts;
  SetPlainXorPen(F, XorColor(F.Settings.Background, F.Settings.SelectedColor), 1);
  F.Touched.Everything();
  const std::int32_t n = Host.Sel.DragCopyRecs.Count();
  // From this number of copies on, one rectangle around all of them replaces the single elements,
  // which keeps the redraw on each mouse move short.
  if (n < UISettings.XorLimit) {
    for (std::int32_t i = 1; i <= n; ++i) {
      const TCadRec& c = Host.Sel.DragCopyRecs[i];
      if (c.Kind == CadKind::Vertex) {
        // A run is shown as the polygon of its vertices and their handle lines.
        const TPoint2D o = Origin(d, c.Attr.ParentNo);
        if (i > 1 && Host.Sel.DragCopyRecs[i - 1].Kind == CadKind::Vertex && Host.Sel.DragCopyRecs[i - 1].Handle == c.Handle &&
            c.PointFlag != VertexFlag::First) {
          const TCadRec& b = Host.Sel.DragCopyRecs[i - 1];
          DrawLineW(F.Canvas, F.Box, b.X + o.X, b.Y + o.Y, c.X + o.X, c.Y + o.Y);
        }
        // Handle lines appear only at a vertex whose handle is being dragged, which has a code of
        // -13 or lower.
        if (c.Attr.Tag <= -13) {
          DrawLineW(F.Canvas, F.Box, c.InX + o.X, c.InY + o.Y, c.X + o.X, c.Y + o.Y);
          DrawLineW(F.Canvas, F.Box, c.X + o.X, c.Y + o.Y, c.OutX + o.X, c.OutY + o.Y);
        }
        continue;
      }
      // In an end-point drag the elements that stay put are not drawn over themselves. Vertices
      // were dealt with above, so a polyline still shows its whole outline.
      if (endDrag && c.Attr.Tag == -1) continue;
      F.Stage([&] { DrawCadRec(false, 0, false, c, src, F.Box, F.Canvas, nullptr, true); });
    }
  } else {
    double b[4] = {0, 0, 0, 0};
    CalcRecsExtents(true, F.Box, b, d.Areas, s.ClipTexts, Host.Sel.DragCopyRecs, n);
    DrawRectW(F.Canvas, F.Box, b[0], b[1], b[2], b[3]);
  }
  if (IsResizeGrip(Host.Sel.GripKind)) {
    SetPlainXorPen(F, XorColor(F.Settings.Background, F.Settings.SelectedColor), 2);
    const TResizeRect& r = Host.Sel.Resize;
    TCadBox box;
    box.OrgX = r.Corner.X, box.OrgY = r.Corner.Y, box.Width = r.Width, box.Height = r.Height;
    box.Angle = d.SelFrame.Angle;
    // The resize rectangle already includes the area origin, so the corners are taken with a zero
    // shift. The four sides use five points, the fifth being the end of the last side.
    const std::array<TPoint2D, 5> k = FrameCorners(box, 0, 0);
    for (int i = 0; i < 4; ++i) DrawLineW(F.Canvas, F.Box, k[i].X, k[i].Y, k[i + 1].X, k[i + 1].Y);
  }
}

bool TSelectCommand::DrawGripRotation(TPreviewFrame& F) {
  if (!Host.CurrentDrawing || F.Command.Step != SelectStep::GripDrag || !IsRotationZone(Host.Sel.GripKind)) return false;
  TFCadMDI& d = *Host.CurrentDrawing;
  // Works on a copy, since the selection frame itself must stay unturned: each move computes the
  // turn from the start angle again.
  TCadBox box = d.SelFrame;
  const TPoint2D o = Origin(d, box.AreaNo);
  const double turn = Host.Sel.PreviewAngle - Host.Sel.StartAngle;
  // The frame turned about its base point.
  std::array<TPoint2D, 5> k = FrameCorners(box, o.X, o.Y);
  for (TPoint2D& p : k) RotatePoint(p.X, p.Y, box.BaseX + o.X, box.BaseY + o.Y, turn, p.X, p.Y);
  SetPlainXorPen(F, XorColor(F.Settings.Background, F.Settings.SelectedColor), 2);
  F.Touched.Everything();
  for (int i = 0; i < 4; ++i) DrawLineW(F.Canvas, F.Box, k[i].X, k[i].Y, k[i + 1].X, k[i + 1].Y);
  return true;
}
