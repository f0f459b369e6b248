// The drawing-area commands: adding an area by two corners (the rectangle command's
// input), resizing and moving an area by its grips or its inside, deleting an area with
// its elements, and lining an area up with a parallel line of another area.
#include <QComboBox>
#include <QTableWidget>
#include <cmath>

#include "app/commands/area/area_edit.h"
#include "app/commands/cad_sub.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/view/qpaint_box.h"
#include "foundation/geometry2d.h"
#include "foundation/system_helpers.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "platform/codepage.h"
#include "platform/cursors.h"

namespace {
constexpr int DefaultCursor = 0, FrameSlideCursor = 1, PinCursor = 6, DeleteCursor = 7, AreaFirstCursor = 30;
constexpr double NoFrame = -999999.0;
constexpr double AlignReach = 65535.0;

// The grip index of the area commands, kept between mouse moves. It checks the areas it
// was built from on every search, so one serves every drawing and outlives any edit.
TAreaGripIndex& AreaGripIndex() {
  static TAreaGripIndex index;
  return index;
}

void SetFrame(TFCadSub& H, double V) { std::fill(std::begin(H.AreaFrame), std::end(H.AreaFrame), V); }

int GripCursor(std::uint8_t Handle) {
  switch (Handle) {
    case 1: case 4: return crSizeNESW;
    case 2: case 3: return crSizeNWSE;
    case 5: case 6: return crSizeNS;
    case 7: case 8: return crSizeWE;
    default: return DefaultCursor;
  }
}

std::int32_t AreaCount(const TFCadMDI& D) { return static_cast<std::int32_t>(D.Areas.size()) - 1; }

// The line element (1-based) in sheet coordinates.
TLine2D SheetLine(const TFCadMDI& D, std::int32_t Index) {
  const TCadRec& r = D.Elements[Index];
  double ox = 0, oy = 0;
  AreaOrigin(r.Attr.ParentNo, ox, oy, D.Areas);
  return {{r.X1 + ox, r.Y1 + oy}, {r.X2 + ox, r.Y2 + oy}};
}

// The line extended by the alignment's reach at both ends.
TLine2D Extended2(const TLine2D& L) {
  const double a = static_cast<double>(GetLineAngle(L.P1.X, L.P1.Y, L.P2.X, L.P2.Y));
  TLine2D e;
  PolarPoint(L.P1.X, L.P1.Y, a - M_PI, AlignReach, e.P1.X, e.P1.Y);
  PolarPoint(L.P2.X, L.P2.Y, a, AlignReach, e.P2.X, e.P2.Y);
  return e;
}
}  // namespace

// --- Starting ---

void TFCadSub::StartAreaCommand(int Slot) {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  const bool grips = Slot == OpeSlot::AreaResize || Slot == OpeSlot::AreaMove;
  ApplyEditDecimals();
  if (d.DrawArea) d.DrawArea->EnableDblClick = false;
  Main.OpeSubMode = 0;
  SetDrawCursor(Slot == OpeSlot::AreaDelete ? DeleteCursor : DefaultCursor);
  d.LeftDragging = false;
  if (d.DrawArea) d.DrawArea->JWZoomOn = true;
  if (grips) {
    Main.FixedValueOn = false;
    Main.InputConstraints.AngleStepOn = false;
    Main.InputConstraints.FixedAngleOn = false;
    AreaIndex = 0;
    AreaHandle = 0;
  }
  Main.OpeType = static_cast<std::uint8_t>(Slot);
  if (Slot == OpeSlot::AreaResize && d.DrawArea) d.DrawArea->Invalidate();
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  Work.PreviewHidden = false;
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  PreviewShape = TXorShape();
  CursorShape = TXorShape();
  if (Slot == OpeSlot::AreaResize) SetFrame(*this, 0);
  AreaFrameShown = false;
  Step = 0;
  if (Slot == OpeSlot::AreaMove && d.PlaceNewArea && AreaCount(d) >= 1) {
    Step = 2;
    AreaIndex = AreaCount(d);
    AreaHandle = 9;
    SetDrawCursor(PinCursor);
  }
  if (Slot == OpeSlot::AreaSort) {
    AlignRefRec = AlignRefArea = 0;
    Main.CommandMarks.HasRefSegment = false;
  }
  ShowPrompt();
  HideCommandPanels();
  if (TQopeItem* item = Item(Slot)) ShowCommandPanels(*item);
}

void TFCadSub::QoiAreaResizeInit() { StartAreaCommand(OpeSlot::AreaResize); }
void TFCadSub::QoiAreaMoveInit() { StartAreaCommand(OpeSlot::AreaMove); }
void TFCadSub::QoiAreaDeleteInit() { StartAreaCommand(OpeSlot::AreaDelete); }
void TFCadSub::QoiAreaSortInit() { StartAreaCommand(OpeSlot::AreaSort); }

void TFCadSub::QoiAreaAddInit() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  EnsureSubPanel(14);
  LendControls(14, {"Area_Add_LB_1", "Area_Add_CB_Scale", "Area_Add_LB_2", "Area_Add_CB_Name", "Area_Add_BV_1"},
               Main.pnl_SubInp);
  EnsureSubPanel(4);
  LendControls(4, {"GE_pnl_Zz1", "GE_pnl_Zz2"}, Main.Pnl_SubInp2);
  ApplyEditDecimals();
  if (d.DrawArea) d.DrawArea->EnableDblClick = false;
  if (QWidget* name = PanelControl(14, "Area_Add_CB_Name")) SetControlText(name, "");
  Main.OpeSubMode = 0;
  Main.InputConstraints.AngleStepOn = false;
  Main.OpeType = OpeSlot::AreaAdd;
  Step = 0;
  SetDrawCursor(AreaFirstCursor);
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  PreviewShape = TXorShape();
  CursorShape = TXorShape();
  ShowPrompt();
  HideCommandPanels();
  if (TQopeItem* item = Item(OpeSlot::AreaAdd)) ShowCommandPanels(*item);
  Main.ContinuousOn = false;
}

// --- The area table ---

std::int32_t TFCadSub::AreaAtPoint(double X, double Y) {
  if (NoActiveDrawing()) return 0;
  return AreaContaining(CurrentDrawing->Areas, CurrentDrawing->AreaPolys, X, Y);
}

void TFCadSub::GetAreaRect(std::int32_t Area, double& X1, double& Y1, double& X2, double& Y2) {
  if (NoActiveDrawing()) return;
  const TFCadMDI& d = *CurrentDrawing;
  X1 = Y1 = X2 = Y2 = 0;
  if (Area < 1 || Area > AreaCount(d)) return;
  const TCadCutArea& a = d.Areas[std::size_t(Area)];
  X1 = a.OrgX, Y1 = a.OrgY, X2 = a.OrgX + a.Width, Y2 = a.OrgY + a.Height;
}

void TFCadSub::AddArea(double X1, double Y1, double X2, double Y2) {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  const std::string name = ControlText(PanelControl(14, "Area_Add_CB_Name"));
  const std::string scale = ControlText(PanelControl(14, "Area_Add_CB_Scale"));
  if (!AppendArea(d.Areas, d.AreaPolys, {X1, Y1}, {X2, Y2}, name, scale)) return;
  Main.LoadAreaRows(&d);
  // The new frame is drawn with the drawing before the window next shows.
  if (d.DrawArea) d.DrawArea->Invalidate();
}

void TFCadSub::DeleteArea(std::int32_t Area) {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (Area < 1 || Area > AreaCount(d)) return;
  TAreaRemoval gone = RemoveAreaElements(d.Elements, Area);
  // The area's pictures and the block definitions no element uses any more go with it.
  d.ReleaseBlocks(gone.Inserts, gone.Pictures, gone.Users);
  d.ReleasePictures(gone.Pictures);
  RemoveAreaRecord(d.Areas, d.AreaPolys, Area);
  if (d.WriteArea > AreaCount(d)) d.WriteArea = AreaCount(d);
  d.InvalidateElementIndex();
  Main.LoadAreaRows(&d);
}

// --- Resize and move ---

void TFCadSub::ApplyAreaEdit() {
  TFCadMDI& d = *CurrentDrawing;
  Step = 0;
  d.SetXorPreview(1, XorMode::Hide);
  // Only a rectangle shown in this edit applies: two clicks without a move, or a drag
  // whose every candidate was refused, leave the area as it was.
  bool apply = AreaIndex >= 1 && AreaIndex <= AreaCount(d) && AreaFrameShown;
  if (apply) {
    // The rectangle the area already has changes nothing and records no generation.
    const TCadCutArea& a = d.Areas[std::size_t(AreaIndex)];
    const double now[4] = {a.OrgX, a.OrgY, a.OrgX + a.Width, a.OrgY + a.Height};
    apply = !std::equal(now, now + 4, AreaFrame);
  }
  if (apply) {
    TCadCutArea& a = d.Areas[std::size_t(AreaIndex)];
    const double x1 = AreaFrame[0], y1 = AreaFrame[1], x2 = AreaFrame[2], y2 = AreaFrame[3];
    double dx = 0, dy = 0;
    if (Main.OpeType == OpeSlot::AreaResize) {
      dx = a.OrgX - x1, dy = a.OrgY - y1;
    } else {
      dx = x1 - a.OrgX, dy = y1 - a.OrgY;
      a.Left += dx, a.Bottom += dy;
    }
    a.OrgX = x1, a.OrgY = y1;
    ShiftAreaElements(d.Elements, AreaIndex, dx, dy);
    a.Width = std::fabs(x2 - x1);
    a.Height = std::fabs(y2 - y1);
    MakeAreaPoly(AreaIndex, d.Areas, d.AreaPolys);
    d.InvalidateElementIndex();
    d.OpeUndo.Save();
    RefreshLayerGrid();
    // Drawn again before the window next shows, once for a run of edits.
    if (d.DrawArea) d.DrawArea->Invalidate();
  }
  SetDrawCursor(DefaultCursor);
  AreaHandle = 0;
  AreaIndex = 0;
  if (Main.SG_Area) Main.SG_Area->setCurrentCell(1, Main.SG_Area->currentColumn() < 0 ? 0 : Main.SG_Area->currentColumn());
  d.PlaceNewArea = false;
  SetFrame(*this, NoFrame);
  AreaFrameShown = false;
}

void TFCadSub::QoiAreaResizeInput() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (d.Input.View != 1 || !d.DrawArea) return;
  TQPaintBox& box = *d.DrawArea;
  const TCommandSnap snap = SnapSearch(Main.SnapMask, true);
  const TPoint2D S{snap.X, snap.Y}, Q{d.Input.CurX, d.Input.CurY};
  const bool resize = Main.OpeType == OpeSlot::AreaResize;
  const std::int32_t e = d.Input.Event;
  const bool held = AreaIndex >= 1 && AreaIndex <= AreaCount(d);
  switch (e) {
    case 0:
    case 8: {
      PreviewCursorMark(CursorCircleAt(S.X, S.Y), snap);
      ShowPrompt();
      if (Step == 0) {
        AreaHandle = 0;
        AreaIndex = 0;
        SetDrawCursor(DefaultCursor);
        const bool down = (GetShiftStateNow() & ssLeft) != 0;
        const double pick = std::max(UISettings.PickDistance, 20);
        const double tolerance = down ? pick : pick - UISettings.ClickDragDistance;
        // A drag that has just begun looks where the button went down: a quick hand is
        // far past the grip by the time the drag is noticed.
        const TPoint2D at = d.LeftDragging ? TPoint2D{d.Input.DragStartX, d.Input.DragStartY} : Q;
        const TAreaGrip g = AreaGripIndex().Find(d.Areas, d.AreaPolys, resize, tolerance, at,
                                                 box.WorldToLocalX(at.X), box.WorldToLocalY(at.Y), box.Mapping());
        AreaIndex = g.Area;
        AreaHandle = g.Handle;
        SetDrawCursor(GripCursor(AreaHandle));
        if (d.LeftDragging) {
          Step = 1;
          if (AreaIndex >= 1 && AreaHandle == 9) {
            box.JWZoomOn = false;
            // Held where the button went down: the drag is noticed only some pixels
            // later, and the area follows the pointer from the point it was taken at.
            TCadCutArea& a = d.Areas[std::size_t(AreaIndex)];
            a.AreaX3 = d.Input.DragStartX - a.OrgX, a.AreaY3 = d.Input.DragStartY - a.OrgY;
          }
        }
      }
      if ((Step == 1 || Step == 2) && AreaIndex >= 1 && AreaIndex <= AreaCount(d)) {
        double rect[4];
        const TCadCutArea& a = d.Areas[std::size_t(AreaIndex)];
        if (!AreaCandidate(a, AreaHandle, S, rect)) return;
        if (AreaFrameShown && std::equal(rect, rect + 4, AreaFrame)) return;
        if (!resize) SetDrawCursor(PinCursor);
        else if (AreaHandle == 9) SetDrawCursor(FrameSlideCursor);
        d.SetXorPreview(1, XorMode::Hide);
        std::copy(rect, rect + 4, AreaFrame);
        AreaFrameShown = true;
        d.SetXorPreview(1, XorMode::Show);
      }
      return;
    }
    case 1:
    case 16:
      if (Step == 0 || Step == 1) {
        Step = 2;
        if (held) {
          TCadCutArea& a = d.Areas[std::size_t(AreaIndex)];
          a.AreaX3 = S.X - a.OrgX, a.AreaY3 = S.Y - a.OrgY;
          box.JWZoomOn = true;
        }
      } else if (Step == 2) {
        ApplyAreaEdit();
      }
      return;
    case 5:
    case 13:
      d.LeftDragging = false;
      box.JWZoomOn = true;
      if (Step == 1) ApplyAreaEdit();
      return;
    case 3:
    case cKeyEsc:
      if (Step != 1 && Step != 2) return;
      d.SetXorPreview(1, XorMode::Hide);
      SetDrawCursor(DefaultCursor);
      SetFrame(*this, 0);
      AreaFrameShown = false;
      Step = 0;
      ShowPrompt();
      return;
    default:
      return;
  }
}

// --- Delete ---

void TFCadSub::QoiAreaDeleteInput() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (d.Input.View != 1) return;
  const std::int32_t e = d.Input.Event;
  if (e == 0 || e == 8) {
    ShowPrompt();
    return;
  }
  if (e != 1) return;
  const std::int32_t n = AreaAtPoint(d.Input.CurX, d.Input.CurY);
  d.WriteArea = n;
  Main.LoadAreaRows(&d);
  if (Main.SG_Area) Main.SG_Area->setCurrentCell(n + 1, 0);
  if (n < 1) return;
  GetAreaRect(n, AreaFrame[0], AreaFrame[1], AreaFrame[2], AreaFrame[3]);
  d.SetXorPreview(1, XorMode::Show);
  const int answer = CadMessageDlg("選択エリアを削除してもよろしいか？", mtConfirmation, mbYesNo, 0, &d);
  d.SetXorPreview(1, XorMode::Hide);
  if (answer != mrYes) return;
  DeleteArea(n);
  d.WriteArea = n - 1;
  Main.SetWriteArea(n - 1, true);
  d.OpeUndo.Save();
  RefreshLayerGrid();
  if (d.DrawArea) d.DrawArea->Repaint();
  SetFrame(*this, NoFrame);
}

// --- Alignment ---

void TFCadSub::QoiAreaSortInput() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (d.Input.View != 1 || !d.DrawArea) return;
  const std::int32_t e = d.Input.Event;
  if (e == 0 || e == 8) {
    ShowPrompt();
    return;
  }
  if (e != 1 && e != 9) return;
  TPickQuery q;
  q.PixelSize = d.DrawArea->Scale();
  q.X1 = q.X2 = d.Input.CurX;
  q.Y1 = q.Y2 = d.Input.CurY;
  q.Kinds = ElementBit(cEtLine);
  const std::int32_t picked = d.PickRecAt(q);
  d.ClearAllSelection();
  if (picked < 1 || picked > d.Elements.Count()) return;
  const TCadRec& r = d.Elements[picked];
  if (r.Kind != CadKind::Line) return;
  const std::int32_t area = r.Attr.ParentNo;
  TCommandMarks& marks = Main.CommandMarks;
  if (Step == 0) {
    if (area < 1) return;
    Main.SetWriteArea(area, true);
    if (d.WriteArea < 1) return;
    AlignRefRec = picked;
    AlignRefArea = area;
    const TLine2D ref = Extended2(SheetLine(d, picked));
    marks.RefSegment[0] = ref.P1.X, marks.RefSegment[1] = ref.P1.Y;
    marks.RefSegment[2] = ref.P2.X, marks.RefSegment[3] = ref.P2.Y;
    marks.HasRefSegment = true;
    d.DrawArea->Repaint();
    Step = 1;
    return;
  }
  const TLine2D ref{{marks.RefSegment[0], marks.RefSegment[1]}, {marks.RefSegment[2], marks.RefSegment[3]}};
  const TLine2D line = SheetLine(d, picked);
  if (!AlignParallel(ref, line)) return;
  if (area == AlignRefArea) return;
  Step = 0;
  Main.SetWriteArea(area, true);
  if (d.WriteArea < 1) return;
  const TPoint2D shift = AlignShift(ref, line);
  TCadCutArea& a = d.Areas[std::size_t(area)];
  a.OrgX += shift.X, a.OrgY += shift.Y;
  a.Left += shift.X, a.Bottom += shift.Y;
  ShiftAreaElements(d.Elements, area, shift.X, shift.Y);
  MakeAreaPoly(area, d.Areas, d.AreaPolys);
  marks.HasRefSegment = false;
  std::fill(std::begin(marks.RefSegment), std::end(marks.RefSegment), 0.0);
  AlignRefRec = AlignRefArea = 0;
  d.InvalidateElementIndex();
  d.OpeUndo.Save();
  RefreshLayerGrid();
  d.DrawArea->Repaint();
}

// --- Finishing ---

void TFCadSub::QoiAreaResizeFinal() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  d.LeftDragging = false;
  if (d.DrawArea) d.DrawArea->JWZoomOn = true;
  const bool aligning = Main.OpeType == OpeSlot::AreaSort;
  Main.OpeType = 0;
  if (aligning) {
    // The reference line is no longer drawn once the command ends.
    Main.CommandMarks.HasRefSegment = false;
    AlignRefRec = AlignRefArea = 0;
  }
  if (d.DrawArea) d.DrawArea->Repaint();
  SetDrawCursor(DefaultCursor);
}

void TFCadSub::QoiAreaAddFinal() {
  if (NoActiveDrawing()) return;
  CurrentDrawing->SetXorPreview(1, XorMode::Hide);
  GiveBack(14, {"Area_Add_LB_1", "Area_Add_CB_Scale", "Area_Add_LB_2", "Area_Add_CB_Name", "Area_Add_BV_1"});
  FreeSubPanel(14);
  GiveBack(4, {"GE_pnl_Zz1", "GE_pnl_Zz2"});
  FreeSubPanel(4);
}

void TFCadSub::BindAreaCommands() {
  AddAreaHook = [this](const TPoint2D& A, const TPoint2D& B) { AddArea(A.X, A.Y, B.X, B.Y); };
  const struct {
    int Slot;
    void (TFCadSub::*Init)();
    void (TFCadSub::*Input)();
    void (TFCadSub::*Final)();
  } items[] = {
      {OpeSlot::AreaResize, &TFCadSub::QoiAreaResizeInit, &TFCadSub::QoiAreaResizeInput, &TFCadSub::QoiAreaResizeFinal},
      {OpeSlot::AreaMove, &TFCadSub::QoiAreaMoveInit, &TFCadSub::QoiAreaResizeInput, &TFCadSub::QoiAreaResizeFinal},
      {OpeSlot::AreaDelete, &TFCadSub::QoiAreaDeleteInit, &TFCadSub::QoiAreaDeleteInput, &TFCadSub::QoiAreaResizeFinal},
      {OpeSlot::AreaSort, &TFCadSub::QoiAreaSortInit, &TFCadSub::QoiAreaSortInput, &TFCadSub::QoiAreaResizeFinal},
      {OpeSlot::AreaAdd, &TFCadSub::QoiAreaAddInit, &TFCadSub::QoiRectInput, &TFCadSub::QoiAreaAddFinal},
  };
  for (const auto& i : items)
    if (TQopeItem* item = Item(i.Slot)) {
      const auto init = i.Init, input = i.Input, final = i.Final;
      item->OnInit = [this, init](TQopeItem&) { (this->*init)(); };
      item->OnInput = [this, input](TQopeItem&) { (this->*input)(); };
      item->OnFinal = [this, final](TQopeItem&) { (this->*final)(); };
    }
}
