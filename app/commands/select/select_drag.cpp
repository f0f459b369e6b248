// Grips and drags of the select commands: the grip under the cursor, the recognition
// of a drag on the selection (move, copy, end point or handle), the grip drags while
// the mouse moves and their commits on release, and the transformed work copies that
// the preview shows and the commit writes.
#include <QGuiApplication>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/paste/placement_offset.h"
#include "app/commands/preview/preview_pen.h"
#include "app/commands/work/selection_services.h"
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
// SelectHover enters this step once a drag is recognised, and the preview stages draw in no other.
constexpr std::uint8_t GripDragStep = 101;
// Angles are computed in radians, while Main.OpeAngle holds degrees.
constexpr double RadToDeg = 180.0 / M_PI;
constexpr int FrameMargin = 45;

// A control that is absent or of another class counts as not pressed.
bool HostDown(const TFCadSub& H, const char* Name) {
  const auto* b = dynamic_cast<const TShineSpeedButton*>(H.PanelControl(0, Name));
  return b && b->Down();
}
bool AllOn(const TFCadSub& H) {
  const auto* c = dynamic_cast<const TSCheckBox*>(H.PanelControl(0, "CHB_SelSnap_All"));
  return c && c->Checked();
}

// World length to whole screen pixels: 50 units at a scale of 0.5 units per pixel give 100. A
// scale of zero or less is replaced by 1 to avoid the division. Capping at NoDistance comes before
// the conversion, so a huge length cannot overflow the 32-bit result.
std::int32_t Pixels(double WorldLength, double PixelSize) {
  const double p = WorldLength / (PixelSize > 0 ? PixelSize : 1);
  return p >= NoDistance ? NoDistance : std::int32_t(std::lround(p));
}

// Element coordinates are relative to their area. Adding this origin gives drawing coordinates,
// and subtracting it from a snapped point gives element coordinates.
TPoint2D Origin(const TFCadMDI& D, std::uint8_t Area) {
  TPoint2D o;
  AreaOrigin(Area, o.X, o.Y, D.Areas);
  return o;
}

// The tolerance is applied to each axis separately, so the test covers a small square, not a
// circle.
bool SameAsPoint(double X1, double Y1, double X2, double Y2) {
  return std::fabs(X1 - X2) <= double(CoordTolerance) && std::fabs(Y1 - Y2) <= double(CoordTolerance);
}

bool SelectCommand(std::uint8_t Ope) { return Ope == OpeSlot::Select || Ope == OpeSlot::DirectSelect; }

bool LeftButtonDown(const TFCadMDI& D) { return D.DrawArea && D.DrawArea->TrackButton == 1; }

// Whether the previous record is the vertex before R in its run.
bool HasPrevVertex(const TAry_CadRec& E, std::int32_t I) {
  // Indices start at 1, so I > 1 has to be tested before E[I - 1] is read. A vertex flagged First
  // has no predecessor even when the record before it carries the same handle.
  return I > 1 && E[I].Kind == CadKind::Vertex && E[I].PointFlag != VertexFlag::First &&
         E[I - 1].Kind == CadKind::Vertex && E[I - 1].Handle == E[I].Handle;
}
}  // namespace

// --- Finding the grip under the cursor ---

void TFCadSub::FindGripUnderCursor() {
  // Sets Sel.GripKind and the cursor from pixel distances between the frame's points and the
  // mouse. SelectHover relies on both afterwards.
  TFCadMDI& d = *CurrentDrawing;
  TQPaintBox& box = *d.DrawArea;
  if (d.SelSingleBox) {
    // The frame is the box of the first selected element whose kind class is unlocked.
    const TCadBox* found = nullptr;
    for (std::int32_t i : SelectedIndices(d)) {
      const TCadRec& r = d.Elements[i];
      const std::uint8_t s = d.DrawData.LayerStates[r.Kind == CadKind::Text ? LayerStateTexts : LayerStateVectors];
      if (r.Attr.Tag != 1 || (s != 2 && s != 3)) continue;
      if (r.Kind == CadKind::Vertex) {
        // For a polyline the box is read from the run's last vertex. If no run is found, the
        // vertex's own box serves instead.
        std::int32_t last = 0;
        FindPolylineRun(i, r.Handle, d.Elements, last);
        found = &d.Elements[last >= 1 ? last : i].Box;
      } else {
        found = &r.Box;
      }
      break;
    }
    if (found) d.SelFrame = *found;
  }
  const TCadBox& f = d.SelFrame;
  const TPoint2D o = Origin(d, f.AreaNo);
  const bool dragging = d.MousePressed;
  // While the button is held the grip is looked for at the press point, so moving the mouse away
  // does not change which grip was taken.
  const TPoint2D at = dragging ? TPoint2D{d.Input.DragStartX, d.Input.DragStartY} : TPoint2D{d.Input.CurX, d.Input.CurY};
  TGripQuery q;
  q.Mod = HostDown(*this, "SB_SelSnap_Mod");
  q.Rot = HostDown(*this, "SB_SelSnap_Rot");
  q.All = AllOn(*this);
  q.Dragging = dragging;
  q.PickDistance = std::max(UISettings.PickDistance, 20);
  q.ClickDrag = UISettings.ClickDragDistance;
  q.PressDist = Pixels(std::hypot(d.Input.CurX - d.Input.DragStartX, d.Input.CurY - d.Input.DragStartY), box.Scale());
  // Each distance starts as NoDistance, so a point skipped below cannot win as the nearest.
  q.Dist.fill(NoDistance);
  const std::uint8_t points[8] = {3, 1, 9, 7, 4, 6, 2, 8};
  for (int m = 0; m < 8; ++m) {
    // The first four anchor points count when any of the three switches is on. The last four need
    // Mod or All, so with Rot alone they stay out of reach.
    if (m < 4 ? !(q.Mod || q.Rot || q.All) : !(q.Mod || q.All)) continue;
    TPoint2D p;
    BoxAnchorPoint(points[m], f, p, o.X, o.Y);
    q.Dist[std::size_t(m)] = Pixels(std::hypot(p.X - at.X, p.Y - at.Y), box.Scale());
  }
  const bool ctrl = (d.Input.Event & cIeCtrl) != 0;
  // The ninth entry, the frame's base point, is measured just while the Ctrl bit is set.
  if (ctrl) q.Dist[8] = Pixels(std::hypot(f.BaseX + o.X - at.X, f.BaseY + o.Y - at.Y), box.Scale());
  Sel.GripKind = FindGripKind(q);
  SetDrawCursor(HandleCursor(Sel.GripKind, f));
  box.QPDragDraw = IsPickCursor();
}

// --- Moves in the pick step ---

void TFCadSub::SelectHover(TCommandSnap& Snap) {
  // Decides on each move in the pick step what a press here would drag: a grip first, then the
  // selection itself or one of its ends or handles. With the button down and a drag recognised, it
  // goes on into the drag step.
  TFCadMDI& d = *CurrentDrawing;
  TQPaintBox& box = *d.DrawArea;
  if (d.SelSingleBox || d.SelMultiple) FindGripUnderCursor();
  else Sel.GripKind = GripKind::None;
  const std::int32_t ev = d.Input.Event;
  const bool dragging = d.MousePressed;
  if (Sel.GripKind == GripKind::None) {
    const double px = box.Scale();
    const std::int32_t pick = std::max(UISettings.PickDistance, 20), t = UISettings.ClickDragDistance;
    // A is the distance from the snap to the mouse and B the distance from the snap to the press
    // point, both in pixels.
    auto measure = [&](std::int32_t& A, std::int32_t& B) {
      A = Pixels(std::hypot(Snap.X - d.Input.CurX, Snap.Y - d.Input.CurY), px);
      B = Pixels(std::hypot(Snap.X - d.Input.DragStartX, Snap.Y - d.Input.DragStartY), px);
    };
    std::int32_t a = 0, b = 0;
    measure(a, b);
    // A drag concerns what was pressed, not what now lies under the mouse. When the current snap
    // hit nothing or is too far from the press point, the snap is taken again there.
    if (dragging && (Snap.HitList[0] == 0 || b > pick)) {
      Snap = SelectSnapAt(d.Input.DragStartX, d.Input.DragStartY);
      measure(a, b);
    }
    const int cursor = WidgetCursorId(&box);
    // With no grip found but a sizing or turning cursor still showing, the press is dropped. The
    // tests below read d.MousePressed again, so they then treat this as a plain hover.
    if ((cursor <= crSizeNESW && cursor >= crSizeWE) || cursor == SelectCursor::Rotate) d.MousePressed = false;
    const bool ctrlish = ev == 32 || ev == 96 || ev == 40 || ev == cKeyAlt;
    // Moving the selection is tried first. An end point snap therefore reaches the branch below
    // when one of these conditions fails, as with the listed event codes. Once an end drag is
    // chosen and the left button held, this branch stays closed, so a changed key cannot turn it
    // into a move.
    if (!ctrlish && !(Sel.DragMode == DragMode::EndPoint && LeftButtonDown(d)) && Snap.Kind != cStHP &&
        HitSelected(d, Snap) && (!d.MousePressed || b <= pick)) {
      if (d.MousePressed) {
        Snap = SelectSnapAt(d.Input.DragStartX, d.Input.DragStartY, 0x1000000);
        Main.ShowSnapButtons();
        d.PreviewRestore = 0;
      }
      const bool alt = (ev & cIeAlt) != 0;
      SetDrawCursor(alt ? SelectCursor::DragCopy : SelectCursor::DragMove);
      Sel.DragMode = alt ? DragMode::Copy : DragMode::Move;
      Sel.Stored = Snap;
      // Tells SelectGripMove that the next move in the drag step must convert the drag first.
      Sel.DragStartFlag = true;
    } else if ((Snap.Kind == cStEP || Snap.Kind == cStHP) && HitSelected(d, Snap) &&
               ((!d.MousePressed && a <= pick - t) || (d.MousePressed && a <= pick && b <= pick))) {
      SetDrawCursor(SelectCursor::EndDrag);
      Sel.DragMode = DragMode::EndPoint;
      Sel.Stored = Snap;
      Sel.DragStartFlag = true;
      // Marking changes element tags, so it waits for a real press and does not happen on hover.
      if (d.MousePressed) MarkDraggedEnds(Snap);
    } else if (!LeftButtonDown(d)) {
      Sel.DragMode = DragMode::None;
      SetPickModeCursors();
      box.QPDragDraw = IsPickCursor();
    }
  }
  if (!d.MousePressed || IsPickCursor()) return;
  if (Sel.GripKind == GripKind::None && Sel.DragMode <= 0) return;
  // If StartGripDrag refuses, the command does not enter the drag step.
  if (Sel.GripKind != GripKind::None && !StartGripDrag()) return;
  // Into the drag step.
  Step = GripDragStep;
  ShowPrompt();
  Sel.Resize = TResizeRect();
  d.RepReady = false;
  if (QWidget* rep = PanelControl(0, "SB_Rep")) rep->setEnabled(false);
  d.RepOffsetX = d.RepOffsetY = d.RepStepX = d.RepStepY = d.RepAngle = d.RepScale = 0;
  if (Sel.DragMode > 0) box.JWZoomOn = false;
  // True for a move and false for a copy, whose source elements stay.
  PasteReplacesSource = Sel.DragMode == DragMode::Move;
}

// Prepares the copies a resize or rotation works on. The base point handle needs none and goes
// straight to the drawing area settings at the end. False means the drag must not start.
bool TFCadSub::StartGripDrag() {
  TFCadMDI& d = *CurrentDrawing;
  TQPaintBox& box = *d.DrawArea;
  const TCadBox& f = d.SelFrame;
  if (IsResizeGrip(Sel.GripKind)) {
    if (!ResizeAllowed()) return false;
    if (!d.CopySelection(false, true)) return false;
    StoreClipAreaScale();
  } else if (IsRotationZone(Sel.GripKind)) {
    Main.SelCenterX = f.BaseX;
    Main.SelCenterY = f.BaseY;
    const TPoint2D o = Origin(d, f.AreaNo);
    // Start and preview angle begin equal, so the turn is 0 until the mouse moves.
    Sel.StartAngle = Sel.PreviewAngle =
        double(GetLineAngle(f.BaseX + o.X, f.BaseY + o.Y, d.Input.DragStartX, d.Input.DragStartY));
    // Alt is read once, at the start: it decides whether the release turns the elements or adds
    // turned copies.
    Sel.DragMode = (d.Input.Event & cIeAlt) != 0 ? DragMode::RotateCopy : DragMode::None;
    Main.OpeAngle = 0;
    if (!d.CopySelection(false, true)) return false;
    StoreClipAreaScale();
  }
  box.JWZoomOn = false;
  // The dotted rectangle the drawing area drew for this press goes before it stops
  // drawing its own.
  if (box.QPDragDraw && box.DragState != 0) box.DrawDragRect();
  box.QPDragDraw = false;
  return true;
}

// Refuses the resize when the selection holds an insert of an external block that stands at a
// slanted angle. It then shows a message, clears the selection and returns to the pick step.
bool TFCadSub::ResizeAllowed() {
  TFCadMDI& d = *CurrentDrawing;
  for (std::int32_t i : SelectedIndices(d)) {
    TCadRec& r = d.Elements[i];
    if (r.Kind != CadKind::Insert) continue;
    // The remainder of a quarter turn can fall on either side: an angle rounded to just under pi
    // leaves almost pi / 2 instead of almost 0. Both ends are therefore compared with the
    // tolerance.
    const double quarter = std::fmod(std::fabs(r.Box.Angle), M_PI / 2);
    const bool square = quarter <= double(AngleTolerance) || M_PI / 2 - quarter <= double(AngleTolerance);
    if (square) continue;
    const TBlockG* block = nullptr;
    for (const TBlockG& b : d.Blocks)
      if (b.BHandle == r.BHandle) block = &b;
    if (block && block->External) {
      CadMessageDlg("複数選択時に回転角度が斜めのブロックを含む場合は回転できません！", mtWarning, {mbOK});
      ClearSelectionOf(d);
      d.SelFrame.Width = 0;
      d.SelExists = 0;
      d.SelSingleBox = d.SelMultiple = 0;
      Sel.GripKind = GripKind::None;
      UpdateSelectionButtons();
      d.DrawArea->Repaint();
      Step = cStepPick;
      return false;
    }
  }
  return true;
}

// --- Ends and handles that follow an end-point drag ---

void TFCadSub::MarkDraggedEnds(const TCommandSnap& Snap) {
  TFCadMDI& d = *CurrentDrawing;
  TAry_CadRec& e = d.Elements;
  Sel.Dragged.clear();
  Main.SelCenterX = Snap.X;
  Main.SelCenterY = Snap.Y;
  // The picked element: the first of the hit list's two entries that is selected.
  std::int32_t i = Snap.HitList[0];
  // Indices start at 1, so 0 or a value beyond the count means no element. If neither entry is
  // selected, nothing is marked and Sel.Dragged stays empty.
  if (!(i >= 1 && i <= e.Count() && e[i].Attr.Tag != 0)) i = Snap.HitList[1];
  if (i < 1 || i > e.Count() || e[i].Attr.Tag == 0) return;
  TCadRec& r = e[i];
  const TPoint2D o = Origin(d, r.Attr.ParentNo);
  const TPoint2D p{Snap.X - o.X, Snap.Y - o.Y};
  if (r.Kind == CadKind::Line) {
    // At equal distances the second end wins.
    const bool end = std::hypot(r.X2 - p.X, r.Y2 - p.Y) <= std::hypot(r.X1 - p.X, r.Y1 - p.Y);
    r.Attr.Tag = end ? 12 : 11;
    const TPoint2D stay = end ? TPoint2D{r.X1, r.Y1} : TPoint2D{r.X2, r.Y2};
    const TPoint2D moved = end ? TPoint2D{r.X2, r.Y2} : TPoint2D{r.X1, r.Y1};
    // For a line RefPoint1 is the end that stays. CommitGripEdit compares the drop point with it
    // to refuse a line of zero length.
    Sel.RefPoint1 = {stay.X + o.X, stay.Y + o.Y};
    Sel.RefPoint2 = {moved.X + o.X, moved.Y + o.Y};
    Sel.Dragged.push_back(i);
    // Other selected lines of the same area that meet at the dragged end follow it, so a joined
    // corner stays joined. Lines already marked are skipped, and MaxDraggedEnds limits the number.
    for (std::int32_t j : SelectedIndices(d)) {
      if (Sel.Dragged.size() >= MaxDraggedEnds) break;
      TCadRec& l = e[j];
      if (j == i || l.Kind != CadKind::Line || l.Attr.ParentNo != r.Attr.ParentNo || l.Attr.Tag != 1) continue;
      if (SameAsPoint(l.X1, l.Y1, moved.X, moved.Y)) l.Attr.Tag = 11;
      else if (SameAsPoint(l.X2, l.Y2, moved.X, moved.Y)) l.Attr.Tag = 12;
      else continue;
      Sel.Dragged.push_back(j);
    }
    return;
  }
  if (r.Kind != CadKind::Vertex) return;
  const bool prev = HasPrevVertex(e, i);
  if (Snap.Kind == cStEP) {
    // An end point snap on a polyline segment belongs to the picked vertex or to the one before
    // it, whichever is nearer. A vertex without a predecessor can just move itself.
    const bool own = !prev || std::hypot(r.X - p.X, r.Y - p.Y) <= std::hypot(e[i - 1].X - p.X, e[i - 1].Y - p.Y);
    r.Attr.Tag = own ? 12 : 11;
    const TCadRec& dragged = own ? r : e[i - 1];
    const TCadRec& other = own ? (prev ? e[i - 1] : r) : r;
    // Unlike for a line, RefPoint1 is here where the dragged point started.
    Sel.RefPoint1 = {dragged.X + o.X, dragged.Y + o.Y};
    Sel.RefPoint2 = {other.X + o.X, other.Y + o.Y};
    Sel.Dragged.push_back(i);
    std::int32_t last = 0;
    const std::int32_t first = FindPolylineRun(i, r.Handle, e, last);
    // When first and last vertex share one position, dragging the first as the predecessor of the
    // picked one has to take the last along, or the outline would open.
    if (first >= 1 && last > first && SameAsPoint(e[first].X, e[first].Y, e[last].X, e[last].Y)) {
      if (!own && i - 1 == first && last != i) {
        e[last].Attr.Tag = 12;
        Sel.Dragged.push_back(last);
      }
    }
    // The opposite case: the picked vertex is the last of a run whose flag says it is closed, so
    // the first vertex moves with it.
    if (own && i == last && (r.PointFlag == VertexFlag::LastClosed || r.PointFlag == VertexFlag::LastOnFirst) &&
        first >= 1 && first != i) {
      e[first].Attr.Tag = 12;
      Sel.Dragged.push_back(first);
    }
    return;
  }
  // A Bezier handle: of both handles of the vertex and of the one before, the nearest.
  auto dist = [&](double X, double Y) { return std::hypot(X - p.X, Y - p.Y); };
  double best = dist(r.InX, r.InY);
  std::int32_t tag = 13;
  if (dist(r.OutX, r.OutY) < best) best = dist(r.OutX, r.OutY), tag = 14;
  if (prev) {
    const TCadRec& q = e[i - 1];
    const double in = dist(q.InX, q.InY), out = dist(q.OutX, q.OutY);
    // The comparison is strict, so at equal distances the picked vertex's own handle is kept. Tags
    // 15 and 16 go on the previous vertex's record, whereas 11 sits on the picked one.
    if (std::min(in, out) < best) {
      tag = in <= out ? 15 : 16;
      e[i - 1].Attr.Tag = tag;
      const TCadRec& v = e[i - 1];
      Sel.RefPoint1 = tag == 15 ? TPoint2D{v.InX + o.X, v.InY + o.Y} : TPoint2D{v.OutX + o.X, v.OutY + o.Y};
      Sel.RefPoint2 = tag == 15 ? TPoint2D{v.OutX + o.X, v.OutY + o.Y} : TPoint2D{v.InX + o.X, v.InY + o.Y};
      Sel.Dragged.push_back(i - 1);
      return;
    }
  }
  r.Attr.Tag = tag;
  Sel.RefPoint1 = tag == 13 ? TPoint2D{r.InX + o.X, r.InY + o.Y} : TPoint2D{r.OutX + o.X, r.OutY + o.Y};
  Sel.RefPoint2 = tag == 13 ? TPoint2D{r.OutX + o.X, r.OutY + o.Y} : TPoint2D{r.InX + o.X, r.InY + o.Y};
  Sel.Dragged.push_back(i);
}

// --- Moves while a grip or selection drag runs ---

void TFCadSub::SelectGripMove(const TCommandSnap& Snap) {
  TFCadMDI& d = *CurrentDrawing;
  // The first move after a selection drag was recognised does not draw a preview; it converts the
  // drag.
  if (Sel.DragStartFlag && Sel.DragMode > 0) return ConvertSelectionDrag(Snap);
  const std::int32_t ev = d.Input.Event;
  const bool shift = (ev & cIeShift) != 0;
  // The preview is drawn in XOR mode, so it must be hidden with the old values before Store
  // changes them. Otherwise the old figure would stay on the screen.
  auto change = [&](auto&& Store) {
    d.SetXorPreview(1, XorMode::Hide);
    Store();
    d.SetXorPreview(1, XorMode::Show);
  };
  if (IsResizeGrip(Sel.GripKind)) {
    const TResizeRect r =
        ResizeRectFor(Sel.GripKind, d.SelFrame, Origin(d, d.SelFrame.AreaNo), {Snap.X, Snap.Y}, shift);
    // An unchanged rectangle is skipped to avoid a needless redraw, and an empty one leaves the
    // last usable size in force.
    if (r != Sel.Resize && !r.Empty()) change([&] { Sel.Resize = r; });
    return;
  }
  if (IsRotationZone(Sel.GripKind)) {
    const TCadBox& f = d.SelFrame;
    const TPoint2D o = Origin(d, f.AreaNo);
    // The angle follows the raw mouse position, not the snapped point. With Shift it goes through
    // SnapAngle8 relative to the start angle.
    double a = double(GetLineAngle(f.BaseX + o.X, f.BaseY + o.Y, d.Input.CurX, d.Input.CurY));
    if (shift) a = SnapAngle8(Sel.StartAngle, a);
    if (a != Sel.PreviewAngle)
      change([&] {
        Sel.PreviewAngle = a;
        Sel.PreviewPoint = {f.BaseX + o.X, f.BaseY + o.Y};
        // A turn from 0.5236 to 1.3090 radians gives 0.7854 * 180 / pi, which is 45 degrees.
        Main.OpeAngle = (Sel.PreviewAngle - Sel.StartAngle) * RadToDeg;
      });
    return;
  }
  const TPoint2D p{Snap.X, Snap.Y};
  // Reached by an end or handle drag and by the base point handle, which just need the current
  // point.
  if (p.X != Sel.PreviewPoint.X || p.Y != Sel.PreviewPoint.Y) change([&] { Sel.PreviewPoint = p; });
}

// Shift pressed while a drag runs (or held with the moves that carry it) keeps the
// dragged point on the directions 45 degrees apart from where it started; a move
// without Shift frees it again. The paste's own Shift latch takes precedence. The
// user's own angle step is kept meanwhile where the other commands keep it.
namespace {
// The on state is kept as a Qt dynamic property of the host. Before it is first set it reads as
// false.
const char* const DragConstraintProperty = "kvDragShiftConstraint";

void SetDragConstraint(TFCadSub& H, bool On) {
  // Nothing happens when the state does not change. Without this, a second On would save the 45
  // degrees as the user's own step and lose the real one.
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
  // The Shift key event itself turns the constraint on, unless the paste's latch is active.
  if (Event == cKeyShift) return SetDragConstraint(H, !H.Main.ShiftLatch);
  // Other key events say nothing about Shift and leave the constraint as it is. Alt is let through
  // and judged by its Shift bit, like the mouse moves.
  if (Event >= cIeKey && Event != cKeyAlt) return;
  SetDragConstraint(H, (Event & cIeShift) != 0 && !H.Main.ShiftLatch);
}

// May be called at any time: without an active constraint it changes nothing.
void EndDragConstraint(TFCadSub& H) { SetDragConstraint(H, false); }

// The point the current drag starts from, in drawing coordinates: the grip's own frame point for a
// resize and the base point for the other grips.
TPoint2D DragAnchor(const TFCadSub& H) {
  const TFCadMDI& d = *H.CurrentDrawing;
  const TCadBox& f = d.SelFrame;
  const TPoint2D o = Origin(d, f.AreaNo);
  const std::uint8_t grip = H.Sel.GripKind;
  if (IsResizeGrip(grip)) {
    TPoint2D p;
    BoxAnchorPoint(GripFramePoint(grip), f, p, o.X, o.Y);
    return p;
  }
  if (grip != GripKind::None) return {f.BaseX + o.X, f.BaseY + o.Y};
  return {H.Main.SelCenterX, H.Main.SelCenterY};  // an end or handle: the snapped point it left
}

// Runs once per drag, since it clears DragStartFlag first. An end or handle drag stays in the drag
// step with its own copies, while a move or copy is handed over to the paste mode.
void TFCadSub::ConvertSelectionDrag(const TCommandSnap& Snap) {
  TFCadMDI& d = *CurrentDrawing;
  Sel.DragStartFlag = false;
  if (TShineSpeedButton* base = dynamic_cast<TShineSpeedButton*>(PanelControl(0, "SI_Select_SB_KitenSel")))
    base->SetDown(false);
  if (Sel.DragMode == DragMode::EndPoint) {
    // If the press did not mark the ends, they are marked now from the stored snap, still before
    // the selection is copied.
    if (Sel.Dragged.empty()) MarkDraggedEnds(Sel.Stored);
    // The snapped start point becomes the reference from which the offset of the moved ends is
    // measured.
    Main.SelCenterX = Sel.Stored.X;
    Main.SelCenterY = Sel.Stored.Y;
    d.DrawArea->QPDragDraw = false;
    if (!d.CopySelection(false, true)) {
      EndGripDrag();
      return;
    }
    StoreClipAreaScale();
    Sel.PreviewPoint = {Snap.X, Snap.Y};
    d.DrawArea->Invalidate();
    d.DrawArea->update();
    return;
  }
  // A drag-move or drag-copy: the paste placement carries the selection from here.
  const std::int32_t first = SelectedIndices(d).empty() ? 0 : SelectedIndices(d).front();
  const TPoint2D o = first ? Origin(d, d.Elements[first].Attr.ParentNo) : TPoint2D{};
  // The press point relative to the first selected element's area. With nothing selected the
  // origin counts as 0, 0.
  Main.SelCenterX = d.Input.DragStartX - o.X;
  Main.SelCenterY = d.Input.DragStartY - o.Y;
  StartSelectPick();
  d.DrawArea->QPDragDraw = false;
  if (!d.CopySelection(false, true)) return;
  StoreClipAreaScale();
  // The press ends here, before the paste mode takes over the movement.
  d.MousePressed = false;
  Main.StartPasteMode();
}

// --- Releases ---

void TFCadSub::SelectGripRelease(const TCommandSnap& Snap) {
  TFCadMDI& d = *CurrentDrawing;
  d.DrawArea->JWZoomOn = true;
  d.MousePressed = false;
  const std::uint8_t grip = Sel.GripKind;
  if (IsRotationZone(grip) || IsResizeGrip(grip)) {
    // Hidden while the resize rectangle and angles still hold the values it was drawn with; they
    // are reset further down.
    d.SetXorPreview(1, XorMode::Hide);
    BuildDragCopies();
    InvalidateSelectionFrame();
    // New elements are added just for a rotation begun with Alt. A resize or a plain rotation
    // overwrites its sources.
    WriteBackDragCopies(IsRotationZone(grip) && Sel.DragMode == DragMode::RotateCopy);
    Sel.StartAngle = Sel.PreviewAngle = 0;
    Main.OpeAngle = 0;
    Sel.Resize = TResizeRect();
    FinishGripCommit();
    return;
  }
  if (grip == GripKind::BaseHandle) {
    const TPoint2D o = Origin(d, d.SelFrame.AreaNo);
    InvalidateSelectionFrame();
    TCadBox* target = &d.SelFrame;
    // With a single box the base point is also stored in the element's own record, so it stays
    // with the element. For several elements it goes into the selection frame.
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
    Main.SelCenterX = target->BaseX;
    Main.SelCenterY = target->BaseY;
    InvalidateSelectionFrame();
    FinishGripCommit();
    return;
  }
  if (Sel.DragMode == DragMode::EndPoint) CommitGripEdit(Snap);
  else EndGripDrag();
  Main.ShowSnapButtons();
}

// Common end of the grip commits, called when the elements already hold their new values. The
// frame and centre are computed anew from them, and one undo generation is saved for the whole
// drag. GripKind is cleared here, so whatever depends on it must come earlier.
void TFCadSub::FinishGripCommit() {
  TFCadMDI& d = *CurrentDrawing;
  d.InvalidateElementIndex();
  d.SelExists = AnySelected(d) ? 1 : 0;
  d.SelFrame = SelectedFrame(d, {});
  RecomputeSelCentre();
  Step = cStepPick;
  d.OpeUndo.Save();
  RefreshLayerGrid();
  SetPickModeCursors();
  Sel.GripKind = GripKind::None;
  Sel.DragMode = DragMode::None;
  d.DrawArea->QPDragDraw = true;
  UpdateSelectionButtons();
  InvalidateSelectionFrame();
  ShowPrompt();
}

void TFCadSub::CommitGripEdit(const TCommandSnap& Snap) {
  TFCadMDI& d = *CurrentDrawing;
  // Hidden before Step changes, because DrawSelectionDrag draws nothing outside the drag step.
  d.SetXorPreview(1, XorMode::Hide);
  Step = cStepPick;
  ShowPrompt();
  Sel.RefPoint2 = {Snap.X, Snap.Y};
  Sel.PreviewPoint = {Snap.X, Snap.Y};
  // For a line this drop would put both ends on one point; for a vertex or handle it is back where
  // it started. Nothing is written, the marks return to plain selection and no undo generation is
  // saved.
  if (SameAsPoint(Snap.X, Snap.Y, Sel.RefPoint1.X, Sel.RefPoint1.Y)) {
    Beep();
    for (std::int32_t i : Sel.Dragged)
      if (i >= 1 && i <= d.Elements.Count() && d.Elements[i].Attr.Tag != 0) d.Elements[i].Attr.Tag = 1;
    Sel.DragMode = DragMode::None;
    EndGripDrag();
    return;
  }
  BuildDragCopies();
  TAry_CadRec& e = d.Elements;
  for (const TCadRec& c : Sel.DragCopyRecs) {
    const std::int32_t src = c.Attr.SrcIndex;
    if (src < 1 || src > e.Count()) continue;
    // BuildDragCopies negates the tags of the copies it has handled, so the absolute value gives
    // the mark back. Copies with tag -1 match no branch and their sources stay untouched.
    const std::int32_t v = std::abs(std::int32_t(c.Attr.Tag));
    if (c.Kind == CadKind::Line && (v == 11 || v == 12)) {
      e[src] = c;
    } else if (c.Kind == CadKind::Vertex && v >= 12 && v <= 16) {
      e[src] = c;
    } else if (c.Kind == CadKind::Vertex && v == 11 && src > 1) {
      // The vertex before the picked one moved; its copy is the moved one, when the
      // selection holds it, else it moves here.
      const TCadRec* moved = nullptr;
      for (const TCadRec& m : Sel.DragCopyRecs)
        if (m.Attr.SrcIndex == src - 1) moved = &m;
      if (moved) {
        e[src - 1] = *moved;
      } else {
        TCadRec& w = e[src - 1];
        // The vertex before is not among the copies, so it is moved in place by the same offset,
        // its handles included.
        const TPoint2D offset = PlacementOffsetFrom(*this, {Main.SelCenterX, Main.SelCenterY});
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
  // The written records carry negative tags. Each nonzero tag becomes 1 again, plain selected.
  for (std::int32_t i = 1; i <= e.Count(); ++i) {
    TCadRec& r = e[i];
    if (r.Attr.Tag != 0) r.Attr.Tag = 1;
  }
  for (std::int32_t i : Sel.Dragged)
    if (i >= 1 && i <= e.Count()) UpdateRecExtents(*d.DrawArea, d.Pool, e, i);
  // A second pass, once the points are final: the last vertex of each run is updated too, as
  // FindGripUnderCursor takes the polyline's box from there.
  for (std::int32_t i : Sel.Dragged)
    if (i >= 1 && i <= e.Count() && e[i].Kind == CadKind::Vertex) {
      std::int32_t last = 0;
      FindPolylineRun(i, e[i].Handle, e, last);
      if (last >= 1) UpdateRecExtents(*d.DrawArea, d.Pool, e, last);
    }
  d.InvalidateElementIndex();
  d.SelectionSummary.Invalidate();
  Sel.Dragged.clear();
  FinishGripCommit();
  EndGripDrag();
  if (d.DrawArea) d.DrawArea->Repaint();
}

// Leaves the drag step and resets the drag state without saving an undo generation. It ends a drag
// that wrote nothing and also tidies up after CommitGripEdit.
void TFCadSub::EndGripDrag() {
  TFCadMDI& d = *CurrentDrawing;
  Step = cStepPick;
  ShowPrompt();
  if (!Sel.Resize.Empty()) d.SetXorPreview(1, XorMode::Hide);
  // Marks 11 to 16 go back to 1, so the elements stay selected and no old mark reaches the next
  // drag.
  for (std::int32_t i : Sel.Dragged)
    if (i >= 1 && i <= d.Elements.Count() && d.Elements[i].Attr.Tag != 0) d.Elements[i].Attr.Tag = 1;
  Sel.Dragged.clear();
  d.DrawArea->Invalidate();
  d.DrawArea->update();
  SetPickModeCursors();
  d.MousePressed = false;
  Sel.GripKind = GripKind::None;
  Sel.DragMode = DragMode::None;
  Sel.DragStartFlag = false;
  d.DrawArea->JWZoomOn = true;
  d.DrawArea->QPDragDraw = true;
  Sel.Resize = TResizeRect();
}

// --- The work copies ---

void TFCadSub::BuildDragCopies() {
  TFCadMDI& d = *CurrentDrawing;
  const TClipSets& s = Main.ClipSets;
  TAry_CadRec& out = Sel.DragCopyRecs;
  // Each call starts again from the untouched clip records. The moves of one drag therefore do not
  // add up, and preview and commit get their result in the same way.
  out = s.ClipRecs;
  if (out.Count() == 0) return;
  const TPoint2D o1 = Origin(d, out[1].Attr.ParentNo);
  const TCadBox& f = d.SelFrame;
  if (IsResizeGrip(Sel.GripKind)) {
    const TResizeRect& r = Sel.Resize;
    // With no rectangle yet, the copies stay as they were taken.
    if (r.Empty()) return;
    const double a = f.Angle, px = r.Pivot.X - o1.X, py = r.Pivot.Y - o1.Y;
    for (TCadRec& c : out) {
      // Scaling has to follow the axes of the turned frame. The copy is turned back by the frame's
      // angle, scaled and turned again, all about the pivot. With a frame at 30 degrees and SX =
      // 2, a point 10 from the pivot along the frame's width lands at 20 in the same direction.
      TransformRec(c, true, true, -a, px, py, 0, 0, 1, 1);
      TransformRec(c, true, true, 0, px, py, 0, 0, r.SX, r.SY);
      TransformRec(c, true, true, a, px, py, 0, 0, 1, 1);
      c.Attr.Tag = -1;
    }
    return;
  }
  if (IsRotationZone(Sel.GripKind)) {
    // The turn is the difference of two measured angles, so it does not matter where on the circle
    // the grip was pressed.
    const double turn = Sel.PreviewAngle - Sel.StartAngle;
    for (TCadRec& c : out) {
      TransformRec(c, true, true, turn, f.BaseX, f.BaseY, 0, 0, 1, 1);
      c.Attr.Tag = -1;
    }
    return;
  }
  // An end-point or handle drag: only the dragged ends move, by the offset a placement
  // takes (the paste panel's movement constraint and typed position included) from the
  // snapped point the drag started at.
  const TPoint2D offset = PlacementOffsetFrom(*this, {Main.SelCenterX, Main.SelCenterY});
  const double dx = offset.X, dy = offset.Y;
  const std::int32_t ev = d.Input.Event;
  // Unless the event is one of these codes, the opposite handle is moved by the reversed offset.
  // An offset of 3, 1 on the In handle then gives the Out handle -3, -1, which keeps both sides
  // balanced.
  const bool symmetric = !(ev == 96 || ev == 97 || ev == 101 || ev == 104 || ev == 105 || ev == cKeyAlt);
  for (std::int32_t k = 1; k <= out.Count(); ++k) {
    TCadRec& c = out[k];
    const std::int32_t v = c.Attr.Tag;
    // Mark 11 moves the preceding vertex, but the preceding copy may belong to something else, so
    // the source indices must be consecutive. That copy was already passed by this loop and so is
    // moved just once. If it is not there, CommitGripEdit moves the element itself.
    if (c.Kind == CadKind::Vertex && v == 11 && k > 1 && out[k - 1].Attr.SrcIndex == c.Attr.SrcIndex - 1) {
      TCadRec& w = out[k - 1];
      w.X += dx, w.Y += dy, w.InX += dx, w.InY += dy, w.OutX += dx, w.OutY += dy;
      w.Attr.Tag = -12;
    }
    if (c.Kind == CadKind::Line) {
      if (v == 11) c.X1 += dx, c.Y1 += dy;
      if (v == 12) c.X2 += dx, c.Y2 += dy;
      if (v == 11 || v == 12) UpdateLineExtents(c);
    } else if (c.Kind == CadKind::Vertex) {
      // Both handles travel with the point, so the curve leaves it as before.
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
    // The sign shows that a copy has been handled, and the number still tells what moved.
    // DrawSelectionDrag and CommitGripEdit both read it.
    c.Attr.Tag = (v >= 11 && v <= 16) ? -v : -1;
  }
}

void TFCadSub::WriteBackDragCopies(bool AsNewElements) {
  TFCadMDI& d = *CurrentDrawing;
  TAry_CadRec& e = d.Elements;
  TClipSets& s = Main.ClipSets;
  if (!AsNewElements) {
    for (TCadRec& c : Sel.DragCopyRecs) {
      const std::int32_t src = c.Attr.SrcIndex;
      // A copy whose source index is outside the element array is left out.
      if (src < 1 || src > e.Count()) continue;
      c.Attr.Tag = 1;
      c.Attr.SrcIndex = 0;
      e[src] = c;
    }
    // After a resize the clip records take over the new shape too.
    if (IsResizeGrip(Sel.GripKind)) s.ClipRecs = Sel.DragCopyRecs;
    return;
  }
  // The originals are deselected, so afterwards just the new copies are selected.
  for (TCadRec& r : e) r.Attr.Tag = 0;
  std::int32_t lastGroup = 0;
  std::int32_t newGroup = 0;
  std::uint32_t lastRun = 0, newRun = 0;
  for (TCadRec& c : Sel.DragCopyRecs) {
    c.Attr.Tag = 1;
    c.Attr.SrcIndex = 0;
    if (c.Attr.Group != 0) {
      // A new group number is drawn whenever the group changes from one copy to the next. With 20
      // as the last id, groups 7, 7, 9 become 21, 21, 22. This needs the members of a group to
      // stand together in the copies.
      if (c.Attr.Group != lastGroup) {
        lastGroup = c.Attr.Group;
        newGroup = ++d.Ids.LastGroupId;
      }
      c.Attr.Group = newGroup;
    }
    if (c.Kind == CadKind::Vertex) {
      // The vertices of one run must share one new handle. A First flag starts a new run even if
      // the old handle is the same as before.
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

void TFCadSub::DrawSelectionDrag(TPreviewFrame& F, std::int32_t) {
  if (!CurrentDrawing || F.Command.Step != GripDragStep) return;
  if (!SelectCommand(Main.OpeType)) return;
  TFCadMDI& d = *CurrentDrawing;
  // Until ConvertSelectionDrag has cleared the start flag there are no copies to show for an end
  // drag.
  const bool endDrag = Sel.DragMode == DragMode::EndPoint && !Sel.DragStartFlag;
  if (!IsResizeGrip(Sel.GripKind) && !IsRotationZone(Sel.GripKind) && !endDrag) return;
  if (IsResizeGrip(Sel.GripKind) && Sel.Resize.Empty()) return;
  BuildDragCopies();
  const TClipSets& s = Main.ClipSets;
  // The copies refer to blocks, pictures and texts of the clip sets, so the drawing source is
  // pointed there instead of at the drawing's own.
  TDrawCadSource src = F.Command.Source;
  src.BlockRecs = &s.ClipBlockRecs;
  src.Blocks = &s.ClipBlocks;
  src.Pictures = &s.ClipPics;
  src.Pool = &s.ClipTexts;
  SetPlainXorPen(F, XorColor(F.Settings.Background, F.Settings.SelectedColor), 1);
  F.Touched.Everything();
  const std::int32_t n = Sel.DragCopyRecs.Count();
  // From XorLimit copies on, just their common bounding rectangle is drawn, which keeps the moves
  // quick.
  if (n < UISettings.XorLimit) {
    for (std::int32_t i = 1; i <= n; ++i) {
      const TCadRec& c = Sel.DragCopyRecs[i];
      if (c.Kind == CadKind::Vertex) {
        // A run is shown as the polygon of its vertices and their handle lines.
        const TPoint2D o = Origin(d, c.Attr.ParentNo);
        if (i > 1 && Sel.DragCopyRecs[i - 1].Kind == CadKind::Vertex && Sel.DragCopyRecs[i - 1].Handle == c.Handle &&
            c.PointFlag != VertexFlag::First) {
          const TCadRec& b = Sel.DragCopyRecs[i - 1];
          DrawLineW(F.Canvas, F.Box, b.X + o.X, b.Y + o.Y, c.X + o.X, c.Y + o.Y);
        }
        // Tags of -13 and below mark a dragged handle, so the lines from the vertex to both
        // handles are shown.
        if (c.Attr.Tag <= -13) {
          DrawLineW(F.Canvas, F.Box, c.InX + o.X, c.InY + o.Y, c.X + o.X, c.Y + o.Y);
          DrawLineW(F.Canvas, F.Box, c.X + o.X, c.Y + o.Y, c.OutX + o.X, c.OutY + o.Y);
        }
        continue;
      }
      // In an end drag, elements that do not move are left out of the preview.
      if (endDrag && c.Attr.Tag == -1) continue;
      F.Stage([&] { DrawCadRec(false, 0, false, c, src, F.Box, F.Canvas, nullptr, true); });
    }
  } else {
    double b[4] = {0, 0, 0, 0};
    CalcRecsExtents(true, F.Box, b, d.Areas, s.ClipTexts, Sel.DragCopyRecs, n);
    DrawRectW(F.Canvas, F.Box, b[0], b[1], b[2], b[3]);
  }
  if (IsResizeGrip(Sel.GripKind)) {
    SetPlainXorPen(F, XorColor(F.Settings.Background, F.Settings.SelectedColor), 2);
    const TResizeRect& r = Sel.Resize;
    TCadBox box;
    box.OrgX = r.Corner.X, box.OrgY = r.Corner.Y, box.Width = r.Width, box.Height = r.Height;
    box.Angle = d.SelFrame.Angle;
    // The resize rectangle is already in drawing coordinates, so the origin passed is 0, 0. Four
    // sides are drawn from five points.
    const std::array<TPoint2D, 5> k = FrameCorners(box, 0, 0);
    for (int i = 0; i < 4; ++i) DrawLineW(F.Canvas, F.Box, k[i].X, k[i].Y, k[i + 1].X, k[i + 1].Y);
  }
}

// Draws the outline of the turned frame; the turned elements themselves come from
// DrawSelectionDrag.
void TFCadSub::DrawGripRotation(TPreviewFrame& F) {
  if (!CurrentDrawing || F.Command.Step != GripDragStep || !IsRotationZone(Sel.GripKind)) return;
  TFCadMDI& d = *CurrentDrawing;
  TCadBox box = d.SelFrame;
  const TPoint2D o = Origin(d, box.AreaNo);
  const double turn = Sel.PreviewAngle - Sel.StartAngle;
  // The frame turned about its base point.
  std::array<TPoint2D, 5> k = FrameCorners(box, o.X, o.Y);
  // Corners and base point both include the area origin, so the rotation takes place in drawing
  // coordinates.
  for (TPoint2D& p : k) RotatePoint(p.X, p.Y, box.BaseX + o.X, box.BaseY + o.Y, turn, p.X, p.Y);
  SetPlainXorPen(F, XorColor(F.Settings.Background, F.Settings.SelectedColor), 2);
  F.Touched.Everything();
  for (int i = 0; i < 4; ++i) DrawLineW(F.Canvas, F.Box, k[i].X, k[i].Y, k[i + 1].X, k[i + 1].Y);
}
