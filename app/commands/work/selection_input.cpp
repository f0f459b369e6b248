// The pick step of the selection family's shared input handler: the snap search of
// every event, the click and rectangle picks (what a pick does at once, the family of the
// running command says: work/selection_role.h), the keys, the right-click menus, and the
// handler's rule for repeated errors.
#include <QAbstractButton>
#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QTimer>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/work/selection_input.h"
#include "app/commands/work/selection_role.h"
#include "app/commands/work/selection_services.h"
#include "app/commands/work/selection_steps.h"
#include "app/window/cad_mdi.h"
#include "app/window/key_shift.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "app/window/pending_redraw.h"
#include "app/window/selection/element_array_services.h"
#include "app/window/selection/selection_states.h"
#include "components/controls/s_check_box.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "foundation/system_helpers.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "platform/beep.h"
#include "platform/cursors.h"
#include "platform/virtual_keys.h"

namespace {
constexpr std::uint8_t GripDragStep = SelectStep::GripDrag;
constexpr int FrameMargin = 45;
constexpr TSnapSet SelectKinds = 0xF00000, HandleKinds = 0xF00008, PinKinds = 0x1000000, MirrorKinds = 4096;

bool IsMoveEvent(std::int32_t E) {
  return E == 0 || E == 8 || E == 32 || E == 40 || E == 64 || E == 72 || E == 96 || E == cKeyAlt;
}
bool IsClickEvent(std::int32_t E) { return E == 1 || E == 9 || E == 33 || E == 41 || E == 65 || E == 97; }
bool IsReleaseAfterDrag(std::int32_t E) {
  return E == 5 || E == 13 || E == 37 || E == 45 || E == 69 || E == 101;
}
bool SelectCommand(std::uint8_t Ope) { return Ope == OpeSlot::Select || Ope == OpeSlot::DirectSelect; }

// The world box of the selected elements as the drawing shows them (a selected vertex
// with the curve on to the next vertex of its run, which it moves too); false when
// nothing is selected. With FirstShown the walk ends at the first element that shows:
// enough to tell whether any does, for the box only grows from there.
bool SelectedRecsBox(TFCadMDI& D, TRect2D& Box, bool FirstShown = false) {
  if (!D.DrawArea) return false;
  TAry_CadRec& e = D.Elements;
  if (!D.SelectionSummary.ValidFor(e)) D.SelectionSummary.Rebuild(e);
  Box = EmptyRect2D();
  auto widen = [&](std::int32_t I) {
    TRect2D one = EmptyRect2D();
    GetRecExtents(*D.DrawArea, e[I], D.Pool, one, e, I);
    if (IsEmptyRect2D(one)) return;
    double ox = 0, oy = 0;
    AreaOrigin(e[I].Attr.ParentNo, ox, oy, D.Areas);
    Box = {std::min(Box.MinX, one.MinX + ox), std::min(Box.MinY, one.MinY + oy), std::max(Box.MaxX, one.MaxX + ox),
           std::max(Box.MaxY, one.MaxY + oy)};
  };
  for (std::int32_t i : D.SelectionSummary.Selected(e)) {
    if (i < 1 || i > e.Count() || e[i].Attr.Tag == 0) continue;
    widen(i);
    if (e[i].Kind == CadKind::Vertex && i < e.Count() && e[i + 1].Kind == CadKind::Vertex &&
        e[i + 1].Handle == e[i].Handle && e[i + 1].PointFlag != VertexFlag::First)
      widen(i + 1);
    if (FirstShown && !IsEmptyRect2D(Box)) return true;
  }
  return !IsEmptyRect2D(Box);
}

// Whether what the selected elements show can be drawn again by its pixels: some of
// them show, and each one's paint bounds (their frames' marks among them: the base
// point's circle may lie off the element, at the origin for a record whose frame was
// never measured) are finite. The first element that shows answers the first part; the
// box of them all is not needed.
bool DeletedRecsBounded(TFCadMDI& D) {
  TRect2D shown;
  if (!SelectedRecsBox(D, shown, true)) return false;
  const TAry_CadRec& e = D.Elements;
  for (std::int32_t i : D.SelectionSummary.Selected(e)) {
    if (i < 1 || i > e.Count() || e[i].Attr.Tag == 0) continue;
    const TRect2D b = ElementPaintBounds(e[i], D.Areas, &D.Blocks, true);
    if (IsEmptyRect2D(b) || !std::isfinite(b.MinX) || !std::isfinite(b.MinY) || !std::isfinite(b.MaxX) ||
        !std::isfinite(b.MaxY))
      return false;
  }
  return true;
}

bool HostDown(const TFCadSub& H, const char* Name) {
  const auto* b = dynamic_cast<const TShineSpeedButton*>(H.PanelControl(0, Name));
  return b && b->Down();
}
bool HostChecked(const TFCadSub& H, const char* Name) {
  const QWidget* w = H.PanelControl(0, Name);
  if (const auto* c = dynamic_cast<const TSCheckBox*>(w)) return c->Checked();
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return b->isChecked();
  return false;
}
}  // namespace

TCommandSnap TSelectionInput::SelectSnapAt(double X, double Y, TSnapSet Extra) {
  const TFCadMDI& d = *Host.CurrentDrawing;
  const std::int32_t ev = d.Input.Event;
  const std::uint8_t ope = Host.Main.OpeType;
  TSnapSet mask = 0;
  if (ope == OpeSlot::Delete || ope == OpeSlot::Change) {
    mask = SelectKinds;
  } else if (Host.Step == cStepMirror) {
    mask = MirrorKinds;
  } else if (Host.Step == cStepPick && SelectCommand(ope)) {
    mask = Host.Main.SnapMask | ((ev == 32 || ev == 96) ? HandleKinds : SelectKinds);
    if (!(Host.Sel.GripKind == GripKind::BaseHandle || HostChecked(Host, "CHB_SelSnap_All") ||
          HostDown(Host, "SB_SelSnap_Mov")))
      mask = 0;
    mask |= PinKinds;
  } else if (Host.Step == cStepPick) {
    mask = SelectKinds;
  } else {
    mask = Host.Main.SnapMask;
    if (Host.Step != cStepPlace && Host.Step != GripDragStep) mask |= SelectKinds;
    if (IsRotationZone(Host.Sel.GripKind)) mask = 0;
    if (Host.Step != SelectStep::BasePoint && Host.Step != cStepPlace && Host.Step != cStepBlockBase &&
        !(Host.Sel.GripKind == GripKind::BaseHandle || HostChecked(Host, "CHB_SelSnap_All") ||
          HostDown(Host, "SB_SelSnap_Mov")))
      mask = 0;
  }
  // A drag measures a constrained direction from where the dragged point started.
  const TPoint2D from = Host.Step == GripDragStep ? DragAnchor(Host) : Host.Work.BasePoint;
  return Host.SnapSearchAt(X, Y, from, mask | Extra, false, OrdinaryPickKinds);
}

void TSelectionInput::QoiSelectInput() {
  if (Host.NoActiveDrawing()) return;
  if (Host.CurrentDrawing->Input.View != 1) return;
  try {
    RunSelectInput();
  } catch (const std::exception& e) {
    Host.Preview().NoteDrawErrors(e.what());
  }
}

void TSelectionInput::RunSelectInput() {
  TFCadMDI& d = *Host.CurrentDrawing;
  const std::int32_t ev = d.Input.Event;
  // Keys act on the selection, not at the cursor: they need no snap search (which,
  // after a move of the elements, would first build the element index again).
  const bool key = ev >= cIeKey && ev != cKeyAlt;
  // The drag's Shift constraint lasts while the drag does, however it ends.
  struct TDragConstraintEnd {
    TFCadSub& Host;
    ~TDragConstraintEnd() {
      if (Host.Step != GripDragStep) EndDragConstraint(Host);
    }
  } constraintEnd{Host};
  if (Host.Step == GripDragStep) FollowShiftInDrag(Host, ev);
  TCommandSnap snap = key ? TCommandSnap() : SelectSnapAt(d.Input.CurX, d.Input.CurY);
  const bool move = IsMoveEvent(ev);
  if (Host.Step == cStepPick && move && SelTimer) {
    if (d.MousePressed && Host.Main.OpeType != OpeSlot::PartsSave) {
      if (!SelTimer->isActive()) SelTimer->start();
    } else {
      SelTimer->stop();
    }
  }
  if (move) {
    Host.ShowPrompt();
    const bool ctrlMove = (ev == 32 || ev == 96) && Host.Step == cStepPick && SelectCommand(Host.Main.OpeType);
    if (!ctrlMove && !IsRotationZone(Host.Sel.GripKind))
      Host.Preview().PreviewCursorMark(Host.Preview().CursorCircleAt(snap.X, snap.Y), snap);
  }
  if (Host.Step == cStepPick) {
    if (move) {
      // The Alt key alone leaves the cursor to the drawing area's own Alt pair.
      if (ev != cKeyAlt)
        if (TSelectionRole* role = SelectionRoleFor(Host, Host.Main.OpeType)) role->PickStepMove(snap);
      return;
    }
    if (IsClickEvent(ev)) return SelectClickPick(snap);
    if (IsReleaseAfterDrag(ev)) return SelectRectanglePick();
    if (ev == (cIeLeft | cIeDouble)) {
      if (TSelectionRole* role = SelectionRoleFor(Host, Host.Main.OpeType)) role->DoubleClicked(snap);
      return;
    }
    if (ev == cIeRight) return SelectRightClick();
    if (ev >= cIeKey) return SelectPickKey(ev);
    return;
  }
  if (PlacementStepInput(snap)) return;
  if (Host.Step == GripDragStep)
    if (TSelectionRole* role = SelectionRoleFor(Host, Host.Main.OpeType))
      role->DragStepInput(snap, move, IsReleaseAfterDrag(ev) || IsClickEvent(ev));
}

// --- The click pick ---

void TSelectionInput::SelectClickPick(const TCommandSnap& Snap) {
  TFCadMDI& d = *Host.CurrentDrawing;
  TQPaintBox& box = *d.DrawArea;
  const std::int32_t ev = d.Input.Event;
  TSelectionRole* role = SelectionRoleFor(Host, Host.Main.OpeType);
  if (role) role->BeforeClickPick();
  if (ev == 97) return PullHandlesIn(Snap);
  Host.Preview().SetDrawCursor(HandleCursor(Host.Sel.GripKind, d.SelFrame));
  SetPickModeCursors();
  box.JWZoomOn = true;
  const bool shift = (ev & cIeShift) != 0;
  // The old frame's region is painted once, after the pick has changed the selection:
  // painted before as well, all of it would only be painted over again.
  const TCadBox before = d.SelFrame;
  if (!shift) ClearSelectionOf(d);
  TPickQuery q;
  q.SubMode = Host.Main.OpeSubMode;
  q.PixelSize = box.Scale();
  q.Mode = shift ? PickMode::Toggle : PickMode::Mark;
  q.X1 = q.X2 = d.Input.CurX;
  q.Y1 = q.Y2 = d.Input.CurY;
  q.Kinds = PickKindsDefault;
  const bool hit = d.PickRecAt(q) != 0;
  d.SelFrame = SelectedFrame(d, {});
  const std::uint8_t mode = Host.Main.OpeSubMode;
  // A pick that keeps the command in its pick step paints the new frame's region at the
  // end; when the frame stayed where it was, that one paint also covers the old one.
  const bool frameAtEnd = !hit || (mode != 2 && mode != 3);
  if (!(frameAtEnd && SameFrame(before, d.SelFrame)))
    InvalidateFrameBox(d, before);  // what the old selection covered shows unselected now
  if (SelectOpe == OpeSlot::Move || SelectOpe == OpeSlot::Copy || SelectOpe == OpeSlot::Delete) d.SelSingleBox = 0;
  d.RepReady = false;
  if (QWidget* rep = Host.PanelControl(0, "SB_Rep")) rep->setEnabled(false);
  d.RepOffsetX = d.RepOffsetY = d.RepStepX = d.RepStepY = d.RepAngle = d.RepScale = 0;
  RecomputeSelCentre();
  if (frameAtEnd) {
    d.PreviewRestore = 0;
    d.SelExists = AnySelected(d) ? 1 : 0;
    UpdateSelectionButtons();
    InvalidateSelectionFrame();
    // The marks the pick changed lie in the frames' boxes just drawn again: the
    // overview follows by drawing those again, before the next edit is made (which
    // then finds its picture up to date and draws again only what the edit changed).
    d.NoteMarksChangedInBox();
    d.FollowMarksChange();
    if (!(hit && mode == 4)) return;
  }
  if (hit && (mode == 2 || mode == 3)) {
    if (role) role->PickedOne();
    return;
  }
  // The dimension mode: the picked dimension is placed again, unless the command does
  // something else with it.
  if (role && role->PickedDimension()) return;
  if (!d.CopySelection(false, false)) return;
  d.SetXorPreview(1, XorMode::Hide);
  const TClipSets& s = Host.Main.ClipSets;
  if (s.PlaceRecCount() >= 1) StartDimensionPlacement();
}

void TSelectionInput::RecomputeSelCentre() {
  TFCadMDI& d = *Host.CurrentDrawing;
  Host.Main.SelBounds = SelectedBounds(d);
  if (d.SelSingleBox) {
    Host.Main.SelCenterX = d.SelFrame.BaseX;
    Host.Main.SelCenterY = d.SelFrame.BaseY;
  } else {
    Host.Main.SelCenterX = (Host.Main.SelBounds[0] + Host.Main.SelBounds[2]) / 2;
    Host.Main.SelCenterY = (Host.Main.SelBounds[1] + Host.Main.SelBounds[3]) / 2;
  }
}

// --- The rectangle pick ---

void TSelectionInput::SelectRectanglePick() {
  TFCadMDI& d = *Host.CurrentDrawing;
  TQPaintBox& box = *d.DrawArea;
  box.JWZoomOn = true;
  if (SelTimer) SelTimer->stop();
  const bool shift = (d.Input.Event & cIeShift) != 0;
  const bool outside = HostChecked(Host, "SI_Select_CHB_SelRevRange");
  const TCadBox before = d.SelFrame;
  if (shift) {
    const std::uint8_t area = d.WriteArea > 0 && d.WriteArea < 256 ? std::uint8_t(d.WriteArea) : 0;
    ClearSelectByArea(true, area, d.Elements.Count(), d.Elements);
    d.SelectionSummary.Invalidate();
  } else {
    ClearSelectionOf(d);
  }
  TPickQuery q;
  q.SubMode = Host.Main.OpeSubMode;
  q.Window = true;
  q.PixelSize = box.Scale();
  q.Mode = outside ? PickMode::Crossing : PickMode::Mark;
  q.X1 = d.Input.DragStartX;
  q.Y1 = d.Input.DragStartY;
  q.X2 = d.Input.DragEndX;
  q.Y2 = d.Input.DragEndY;
  q.Kinds = PickKindsDefault;
  d.PickRecAt(q);
  InvalidateFrameBox(d, before);
  d.SelFrame = SelectedFrame(d, {});
  if (SelectOpe == OpeSlot::Move || SelectOpe == OpeSlot::Copy || SelectOpe == OpeSlot::Delete) d.SelSingleBox = d.SelMultiple = 0;
  RecomputeSelCentre();
  d.SelExists = AnySelected(d) ? 1 : 0;
  if (TSelectionRole* role = SelectionRoleFor(Host, Host.Main.OpeType)) role->PickedByRectangle();
  UpdateSelectionButtons();
  InvalidateSelectionFrame();
}

// --- Keys ---

void TSelectionInput::SelectPickKey(std::int32_t Event) {
  TFCadMDI& d = *Host.CurrentDrawing;
  const int key = Event - cIeKey;
  if (Event == cKeyCtrl) {
    if (SelectCommand(Host.Main.OpeType) && !Host.Sel.CtrlLatch) {
      Host.Sel.CtrlLatch = true;
      d.SetXorPreview(1, XorMode::Hide);
    }
    return;
  }
  if (key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN) {
    // The modifiers of the key event itself, else as the keyboard has them now.
    const TShiftState s = CurrentKeyShift() >= 0 ? TShiftState(CurrentKeyShift()) : GetShiftStateNow();
    const std::size_t area = d.WriteArea > 0 && std::size_t(d.WriteArea) < d.Areas.size() ? std::size_t(d.WriteArea) : 0;
    double step = 1.0;
    if (area < d.Areas.size() && d.Areas[area].ScaleDen != 0) step = d.Areas[area].Scale / d.Areas[area].ScaleDen;
    const std::vector<TPoint2D> moves =
        ArrowMoves(key, s & ssShift, s & ssCtrl, s & ssAlt, d.DrawArea->Scale(), step);
    TRect2D box;
    const bool boxed = !moves.empty() && SelectedRecsBox(d, box, true);
    // A move changes no selection mark: the same elements are marked before and after.
    const std::vector<std::int32_t> selected = boxed ? d.SelectedElementList() : std::vector<std::int32_t>();
    const auto markSelection = [&] {
      d.MarkElementPixels(selected);
      if (d.SelectionFrameShown()) d.MarkFramePixels(d.SelFrame);
    };
    for (const TPoint2D& m : moves) {
      // Only the pixels the selection showed and shows are drawn again.
      if (boxed) markSelection();
      if (!d.OffsetRecs(false, m.X, m.Y)) continue;
      d.OpeUndo.Save();
      OffsetBox(d.SelFrame, m.X, m.Y);
      // The bounds move with the elements: no pass over the selection.
      Host.Main.SelBounds[0] += m.X, Host.Main.SelBounds[2] += m.X;
      Host.Main.SelBounds[1] += m.Y, Host.Main.SelBounds[3] += m.Y;
      Host.Main.SelCenterX = (Host.Main.SelBounds[0] + Host.Main.SelBounds[2]) / 2;
      Host.Main.SelCenterY = (Host.Main.SelBounds[1] + Host.Main.SelBounds[3]) / 2;
      if (boxed) markSelection();
      // Pixels marked over most of the drawing area and of the overview are whole
      // repaints of both: the area's is left to its next paint (the screen shows nothing
      // sooner either way, and keys repeated faster than the paints share one). Fewer
      // are drawn again here, over the kept picture, and the overview draws its cells.
      const bool whole = d.MarkedAreaCells().CoversMost() && d.MarkedOverviewCells().CoversMost();
      if (boxed && !whole) {
        d.RedrawMarkedPixels();
      } else {
        d.DrawArea->Invalidate();
        d.DrawArea->update();
      }
    }
    return;
  }
  if (Event == cKeyDelete) {
    // What the deleted elements showed, their selection marks among them, taken while
    // they are still there: only that and the selection's frame are drawn again.
    const bool boxed = DeletedRecsBounded(d);
    if (boxed) d.MarkSelectionPixels();
    else InvalidateSelectionFrame();
    d.DeleteSelection();
    d.SelFrame = TCadBox();
    d.SelFrame.BaseType = 5;
    d.OpeUndo.Save();
    Host.RefreshLayerGrid();
    d.SelExists = 0;
    d.SelSingleBox = d.SelMultiple = 0;
    UpdateSelectionButtons();
    StartSelectPick();
    if (boxed && !AnySelected(d)) {
      d.RedrawMarkedPixels();
      d.NoteMarksChangedInBox();
    } else {
      d.DrawArea->Repaint();
    }
    return;
  }
  if (Event == cKeyEsc) {
    if (SelectOpe == OpeSlot::Select || SelectOpe == OpeSlot::DirectSelect) Host.Main.PMK_SelNonClick();
    else PMK_CP_SelNonClick();
  }
}

// --- The right-click menus ---

void TSelectionInput::SelectRightClick() {
  TFCadMDI& d = *Host.CurrentDrawing;
  if (SelectOpe == OpeSlot::Select || SelectOpe == OpeSlot::DirectSelect) {
    Host.Sel.DragMode = DragMode::None;
    Host.Main.PopupSelectionMenu(d.HasSingleSelection());
    return;
  }
  if (!PM_CP) return;
  const bool deleting = SelectOpe == OpeSlot::Delete;
  for (QAction* a : PM_CP->actions()) {
    const QString n = a->objectName();
    if (n == QLatin1String("PMK_CP_SelDel") || n == QLatin1String("PMK_CP_NonDel")) a->setVisible(deleting);
    if (n == QLatin1String("PMK_CP_Ok")) a->setVisible(!deleting);
  }
  PM_CP->popup(QCursor::pos());
}

// --- Pulling both handles of a curve vertex onto it (Ctrl+Alt click) ---

void TSelectionInput::PullHandlesIn(const TCommandSnap& Snap) {
  TFCadMDI& d = *Host.CurrentDrawing;
  auto onVertex = [&](const TCommandSnap& S) {
    const std::int32_t i = S.HitList[0];
    return S.Kind != cStNone && i >= 1 && i <= d.Elements.Count() && d.Elements[i].Kind == CadKind::Vertex;
  };
  // The element recognised at the last move, else the one under this click.
  const TCommandSnap& s = onVertex(Host.Sel.Stored) ? Host.Sel.Stored : Snap;
  if (!onVertex(s)) return;
  const std::int32_t i = s.HitList[0];
  TCadRec& v = d.Elements[i];
  const TPoint2D p{d.Input.CurX, d.Input.CurY};
  double ox = 0, oy = 0;
  AreaOrigin(v.Attr.ParentNo, ox, oy, d.Areas);
  auto handleDist = [&](const TCadRec& R) {
    return std::min(std::hypot(R.InX + ox - p.X, R.InY + oy - p.Y), std::hypot(R.OutX + ox - p.X, R.OutY + oy - p.Y));
  };
  TCadRec* target = &v;
  const bool hasPrev = i > 1 && d.Elements[i - 1].Kind == CadKind::Vertex && d.Elements[i - 1].Handle == v.Handle &&
                       v.PointFlag != VertexFlag::First;
  if (hasPrev && handleDist(d.Elements[i - 1]) < handleDist(v)) target = &d.Elements[i - 1];
  auto pull = [](TCadRec& R) {
    R.InX = R.OutX = R.X;
    R.InY = R.OutY = R.Y;
  };
  pull(*target);
  if (target == &v && (v.PointFlag == VertexFlag::LastClosed || v.PointFlag == VertexFlag::LastOnFirst)) {
    std::int32_t last = 0;
    const std::int32_t first = FindPolylineRun(i, v.Handle, d.Elements, last);
    if (first >= 1) pull(d.Elements[first]);
  }
  d.InvalidateElementIndex();
  UpdateRecExtents(*d.DrawArea, d.Pool, d.Elements, i);
  InvalidateSelectionFrame();
  d.OpeUndo.Save();
  Host.RefreshLayerGrid();
  SetPickModeCursors();
  d.MousePressed = false;
  Host.Sel.GripKind = GripKind::None;
  Host.Sel.DragMode = DragMode::None;
  d.DrawArea->JWZoomOn = true;
}
