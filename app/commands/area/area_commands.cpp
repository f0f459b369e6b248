// The drawing-area commands: adding an area by two corners (the rectangle command's
// input), resizing and moving an area by its grips or its inside, deleting an area with
// its elements, and lining an area up with a parallel line of another area.
#include "app/commands/area/area_command.h"

#include <QComboBox>
#include <QTableWidget>
#include <cmath>

#include "app/commands/area/area_edit.h"
#include "app/commands/cad_sub.h"
#include "app/commands/panel_view.h"
#include "app/commands/preview/command_preview.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/work/command_panels.h"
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
// Fills AreaFrame after ApplyAreaEdit or a deletion. The input handling does not test for this
// value: AreaFrameShown alone tells it whether the frame holds a rectangle of the current edit.
constexpr double NoFrame = -999999.0;
constexpr double AlignReach = 65535.0;
constexpr int AreaForm = 14, PointEntryForm = 4;
constexpr int AreaAddTag = 64;  // the Tag of the area-add command's item and mode button
// QoiAreaAddInit lends these controls and QoiAreaAddFinal gives back the same list, so the two
// stay in step. ShowPanels spells the names out again; a control added here has to be added there
// too.
const std::vector<std::string> AreaAddControls = {"Area_Add_LB_1", "Area_Add_CB_Scale", "Area_Add_LB_2",
                                                  "Area_Add_CB_Name", "Area_Add_BV_1"};

void SetFrame(TFCadSub& H, double V) { std::fill(std::begin(H.AreaFrame), std::end(H.AreaFrame), V); }

// Handles are numbered as in AreaCandidate: 1 is the lower left corner and 4 the upper right, so
// both slide along the same diagonal; 2 and 3 are the other two corners, 5 and 6 the top and
// bottom edges, 7 and 8 the left and right. Handles 0 (nothing found) and 9 (the whole area) get
// the default cursor.
int GripCursor(std::uint8_t Handle) {
  switch (Handle) {
    case 1: case 4: return crSizeNESW;
    case 2: case 3: return crSizeNWSE;
    case 5: case 6: return crSizeNS;
    case 7: case 8: return crSizeWE;
    default: return DefaultCursor;
  }
}

// Areas[0] is the base area and is not counted, so the result is also the highest area number. An
// empty table gives -1, which makes a range check of 1..AreaCount fail for any index.
std::int32_t AreaCount(const TFCadMDI& D) { return static_cast<std::int32_t>(D.Areas.size()) - 1; }

// The line element (1-based) in sheet coordinates.
TLine2D SheetLine(const TFCadMDI& D, std::int32_t Index) {
  const TCadRec& r = D.Elements[Index];
  // An element's stored points lack the offset of its area, so lines of two areas can be compared
  // only after it is added.
  double ox = 0, oy = 0;
  AreaOrigin(r.Attr.ParentNo, ox, oy, D.Areas);
  return {{r.X1 + ox, r.Y1 + oy}, {r.X2 + ox, r.Y2 + oy}};
}

// The line extended by the alignment's reach at both ends.
TLine2D Extended2(const TLine2D& L) {
  // The angle is in radians. The start is pushed backwards (half a turn from the line's direction)
  // and the end forwards: a line from (0, 0) to (10, 0) becomes (-65535, 0) to (65545, 0).
  const double a = static_cast<double>(GetLineAngle(L.P1.X, L.P1.Y, L.P2.X, L.P2.Y));
  TLine2D e;
  PolarPoint(L.P1.X, L.P1.Y, a - M_PI, AlignReach, e.P1.X, e.P1.Y);
  PolarPoint(L.P2.X, L.P2.Y, a, AlignReach, e.P2.X, e.P2.Y);
  return e;
}
}  // namespace

const TPromptRows& AreaPrompts() {
  // Built once, on the first call, and shared afterwards. Only the area-add command changes its
  // prompt with the step; the alignment shows the same one for both of its picks.
  static const TPromptRows rows = {
      {OpeSlot::AreaResize, TPromptVariant::None, 0, "エリアサイズ変更",
       {{kAnyStep, "マウスドラッグでエリアサイズを変更してください。"}}},
      {OpeSlot::AreaMove, TPromptVariant::None, 0, "エリア移動", {{kAnyStep, "移動エリアをマウスで選択してください。"}}},
      {OpeSlot::AreaDelete, TPromptVariant::None, 0, "エリア削除",
       {{kAnyStep, "削除するエリアをマウスで選択してください。"}}},
      {OpeSlot::AreaSort, TPromptVariant::None, 0, "エリアソート",
       {{kAnyStep, "ソート基準線分をマウス指示してください。"}}},
      {OpeSlot::AreaAdd, TPromptVariant::None, 0, "エリア追加",
       {{AreaAddStep::FirstCorner, "始点をマウスで指示してください"},
        {AreaAddStep::SecondCorner, "終点をマウスで指示してください"}}},
  };
  return rows;
}

bool TAreaCommand::ShowPanels(int Tag, int& BarWidth) {
  (void)BarWidth;
  if (Tag != AreaAddTag) return false;
  TPanelView(Host, AreaForm).Show({"Area_Add_LB_1", "Area_Add_CB_Scale", "Area_Add_LB_2", "Area_Add_CB_Name", "Area_Add_BV_1"});
  return true;
}

// --- Starting ---

void TAreaCommand::StartAreaCommand(int Slot) {
  // Common start of the resize, move, delete and alignment commands. It clears what an earlier run
  // left behind and picks the first step, and enters the command only at the end, when that state
  // is complete.
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  const bool grips = Slot == OpeSlot::AreaResize || Slot == OpeSlot::AreaMove;
  Host.Panels().ApplyEditDecimals();
  Host.Main.OpeSubMode = 0;
  Host.Preview().SetDrawCursor(Slot == OpeSlot::AreaDelete ? DeleteCursor : DefaultCursor);
  d.LeftDragging = false;
  if (d.DrawArea) d.DrawArea->JWZoomOn = true;
  // Only the two grip commands drop the fixed value and angle constraints. They also forget any
  // held area, so that the first mouse move searches afresh.
  if (grips) {
    Host.Main.FixedValueOn = false;
    Host.Main.InputConstraints.AngleStepOn = false;
    Host.Main.InputConstraints.FixedAngleOn = false;
    AreaIndex = 0;
    AreaHandle = 0;
  }
  if (Slot == OpeSlot::AreaResize && d.DrawArea) d.DrawArea->Invalidate();
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  if (Slot == OpeSlot::AreaResize) SetFrame(Host, 0);
  AreaFrameShown = false;
  std::uint8_t first = AreaStep::Hover;
  // The newest area is the last record, hence AreaCount as its index. Starting in Hover would not
  // do: the next mouse move would clear AreaIndex and search for a grip under the cursor.
  if (Slot == OpeSlot::AreaMove && d.PlaceNewArea && AreaCount(d) >= 1) {
    // A new area placed by the move command starts held, following the cursor.
    first = AreaStep::Held;
    AreaIndex = AreaCount(d);
    AreaHandle = 9;
    Host.Preview().SetDrawCursor(PinCursor);
  }
  // A reference line left from an earlier run must not pair with the first pick of this one.
  if (Slot == OpeSlot::AreaSort) {
    AlignRefRec = AlignRefArea = 0;
    Host.Main.CommandMarks.HasRefSegment = false;
  }
  Host.StartDrawingCommand(Slot, first);
}

void TAreaCommand::QoiAreaResizeInit() { StartAreaCommand(OpeSlot::AreaResize); }
void TAreaCommand::QoiAreaMoveInit() { StartAreaCommand(OpeSlot::AreaMove); }
void TAreaCommand::QoiAreaDeleteInit() { StartAreaCommand(OpeSlot::AreaDelete); }
void TAreaCommand::QoiAreaSortInit() { StartAreaCommand(OpeSlot::AreaSort); }

void TAreaCommand::QoiAreaAddInit() {
  if (Host.NoActiveDrawing()) return;
  // The form has to exist before its controls can be lent to the main window's input panels.
  // QoiAreaAddFinal undoes both steps for both forms.
  Host.Panels().EnsureSubPanel(AreaForm);
  Host.Panels().LendControls(AreaForm, AreaAddControls, Host.Main.pnl_SubInp);
  Host.Panels().EnsureSubPanel(PointEntryForm);
  Host.Panels().LendControls(PointEntryForm, {"GE_pnl_Zz1", "GE_pnl_Zz2"}, Host.Main.Pnl_SubInp2);
  Host.Panels().ApplyEditDecimals();
  // The name box is emptied so that a new area does not silently take the name typed for the last
  // one; the scale box is left alone.
  if (QWidget* name = Host.PanelControl(AreaForm, "Area_Add_CB_Name")) SetControlText(name, "");
  Host.Main.OpeSubMode = 0;
  Host.Main.InputConstraints.AngleStepOn = false;
  Host.Preview().SetDrawCursor(AreaFirstCursor);
  Host.StartDrawingCommand(OpeSlot::AreaAdd, AreaAddStep::FirstCorner);
  Host.Main.ContinuousOn = false;
}

// --- The area table ---

std::int32_t TAreaCommand::AreaAtPoint(double X, double Y) {
  if (Host.NoActiveDrawing()) return 0;
  return AreaContaining(Host.CurrentDrawing->Areas, Host.CurrentDrawing->AreaPolys, X, Y);
}

// Gives the corners in sheet coordinates. An area number out of range yields four zeros, but
// without an active drawing the outputs are not written at all, so a caller should set them
// beforehand.
void TAreaCommand::GetAreaRect(std::int32_t Area, double& X1, double& Y1, double& X2, double& Y2) {
  if (Host.NoActiveDrawing()) return;
  const TFCadMDI& d = *Host.CurrentDrawing;
  X1 = Y1 = X2 = Y2 = 0;
  if (Area < 1 || Area > AreaCount(d)) return;
  const TCadCutArea& a = d.Areas[std::size_t(Area)];
  X1 = a.OrgX, Y1 = a.OrgY, X2 = a.OrgX + a.Width, Y2 = a.OrgY + a.Height;
}

// Reached through Host.AddAreaHook with the two corners in any order. When AppendArea refuses
// because the drawing is full, neither the grid nor the view is touched.
void TAreaCommand::AddArea(double X1, double Y1, double X2, double Y2) {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  const std::string name = ControlText(Host.PanelControl(AreaForm, "Area_Add_CB_Name"));
  const std::string scale = ControlText(Host.PanelControl(AreaForm, "Area_Add_CB_Scale"));
  if (!AppendArea(d.Areas, d.AreaPolys, {X1, Y1}, {X2, Y2}, name, scale)) return;
  Host.Main.LoadAreaRows(&d);
  // The new frame is drawn with the drawing before the window next shows.
  if (d.DrawArea) d.DrawArea->Invalidate();
}

void TAreaCommand::DeleteArea(std::int32_t Area) {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (Area < 1 || Area > AreaCount(d)) return;
  // The elements go first, while their area numbers still match the table. This call also lowers
  // the numbers of later areas' elements, and RemoveAreaRecord below moves the records up to
  // match; one without the other would leave elements in the wrong area.
  TAreaRemoval gone = RemoveAreaElements(d.Elements, Area);
  // The area's pictures and the block definitions no element uses any more go with it.
  d.ReleaseBlocks(gone.Inserts, gone.Pictures, gone.Users);
  d.ReleasePictures(gone.Pictures);
  RemoveAreaRecord(d.Areas, d.AreaPolys, Area);
  // Keeps the write area within the shortened table: with three areas and WriteArea 3, deleting
  // any one of them makes it 2.
  if (d.WriteArea > AreaCount(d)) d.WriteArea = AreaCount(d);
  // Removing elements moved the later ones to new positions, so an index built before no longer
  // fits.
  d.InvalidateElementIndex();
  Host.Main.LoadAreaRows(&d);
}

// --- Resize and move ---

void TAreaCommand::ApplyAreaEdit() {
  // Ends an edit whether or not it changes anything: the part after the second block runs in both
  // cases and returns the command to hovering. The caller has already checked that a drawing is
  // active.
  TFCadMDI& d = *Host.CurrentDrawing;
  Host.Step = AreaStep::Hover;
  // The preview is taken away while AreaFrame still holds the rectangle it was shown with; the
  // frame is overwritten only at the end.
  d.SetXorPreview(1, XorMode::Hide);
  // Only a rectangle shown in this edit applies: two clicks without a move, or a drag
  // whose every candidate was refused, leave the area as it was.
  bool apply = AreaIndex >= 1 && AreaIndex <= AreaCount(d) && AreaFrameShown;
  if (apply) {
    // The rectangle the area already has changes nothing and records no generation.
    const TCadCutArea& a = d.Areas[std::size_t(AreaIndex)];
    const double now[4] = {a.OrgX, a.OrgY, a.OrgX + a.Width, a.OrgY + a.Height};
    // The comparison is exact, so a difference of any size counts as an edit.
    apply = !std::equal(now, now + 4, Host.AreaFrame);
  }
  if (apply) {
    TCadCutArea& a = d.Areas[std::size_t(AreaIndex)];
    const double x1 = Host.AreaFrame[0], y1 = Host.AreaFrame[1], x2 = Host.AreaFrame[2], y2 = Host.AreaFrame[3];
    // A resize must leave the elements where they are on the sheet, a move must carry them along.
    // Resizing OrgX from 100 to 90 gives dx = 10: stored X values grow by 10 as the origin falls
    // by 10, and Left stays. Moving OrgX from 100 to 130 gives dx = 30 for the origin, Left and
    // the stored values alike. So stored X - Left + OrgX is unchanged by the resize and 30 larger
    // after the move.
    double dx = 0, dy = 0;
    if (Host.Main.OpeType == OpeSlot::AreaResize) {
      dx = a.OrgX - x1, dy = a.OrgY - y1;
    } else {
      dx = x1 - a.OrgX, dy = y1 - a.OrgY;
      a.Left += dx, a.Bottom += dy;
    }
    a.OrgX = x1, a.OrgY = y1;
    ShiftAreaElements(d.Elements, AreaIndex, dx, dy);
    a.Width = std::fabs(x2 - x1);
    a.Height = std::fabs(y2 - y1);
    // The outline is rebuilt from the finished record; AreaAtPoint and the grip search work with
    // the outlines and would otherwise still find the area at its old place.
    MakeAreaPoly(AreaIndex, d.Areas, d.AreaPolys);
    d.InvalidateElementIndex();
    // Saved only after the record, elements and outline agree, so that the generation holds the
    // complete edit.
    d.OpeUndo.Save();
    Host.RefreshLayerGrid();
    // Drawn again before the window next shows, once for a run of edits.
    if (d.DrawArea) d.DrawArea->Invalidate();
  }
  Host.Preview().SetDrawCursor(DefaultCursor);
  AreaHandle = 0;
  AreaIndex = 0;
  // Row 1 is the base area's row, as area n sits in row n + 1. The current column is kept, or
  // column 0 taken when there is none.
  if (QTableWidget* grid = Host.Main.SG_Area) grid->setCurrentCell(1, grid->currentColumn() < 0 ? 0 : grid->currentColumn());
  // Otherwise the next start of the move command would again pick up the last area.
  d.PlaceNewArea = false;
  SetFrame(Host, NoFrame);
  AreaFrameShown = false;
}

// Serves both the resize and the move command. There are two ways through: a drag goes from Hover
// to Drag and is applied when events 5 or 13 end it; a click goes from Hover to Held and the next
// click applies it. Mouse moves (0 and 8) find the grip in Hover and update the rectangle in the
// other two steps.
void TAreaCommand::QoiAreaResizeInput() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (d.Input.View != 1 || !d.DrawArea) return;
  TQPaintBox& box = *d.DrawArea;
  const TCommandSnap snap = Host.SnapSearch(Host.Main.SnapMask, true);
  // S is the snapped point, which shapes the rectangle; Q is the bare cursor, which finds the
  // grip, so that snapping cannot pull the search away from what the user points at.
  const TPoint2D S{snap.X, snap.Y}, Q{d.Input.CurX, d.Input.CurY};
  const bool resize = Host.Main.OpeType == OpeSlot::AreaResize;
  const std::int32_t e = d.Input.Event;
  const bool held = AreaIndex >= 1 && AreaIndex <= AreaCount(d);
  switch (e) {
    case 0:
    case 8: {
      Host.Preview().PreviewCursorMark(Host.Preview().CursorCircleAt(S.X, S.Y), snap);
      Host.ShowPrompt();
      if (Host.Step == AreaStep::Hover) {
        AreaHandle = 0;
        AreaIndex = 0;
        Host.Preview().SetDrawCursor(DefaultCursor);
        // With the button down the full pick distance counts, otherwise it is reduced by the
        // click-drag distance. With 30 and 5, hovering reaches 25 pixels and a press 30, so a grip
        // offered while hovering is not lost by the small movement that starts a drag.
        const bool down = (GetShiftStateNow() & ssLeft) != 0;
        const double pick = std::max(UISettings.PickDistance, 20);
        const double tolerance = down ? pick : pick - UISettings.ClickDragDistance;
        // A drag that has just begun looks where the button went down: a quick hand is
        // far past the grip by the time the drag is noticed.
        const TPoint2D at = d.LeftDragging ? TPoint2D{d.Input.DragStartX, d.Input.DragStartY} : Q;
        const TAreaGrip g = GripIndex.Find(d.Areas, d.AreaPolys, resize, tolerance, at,
                                                 box.WorldToLocalX(at.X), box.WorldToLocalY(at.Y), box.Mapping());
        AreaIndex = g.Area;
        AreaHandle = g.Handle;
        Host.Preview().SetDrawCursor(GripCursor(AreaHandle));
        // The step changes even when nothing was found. AreaIndex is then 0, no rectangle appears,
        // and the end of the drag changes no area.
        if (d.LeftDragging) {
          Host.Step = AreaStep::Drag;
          if (AreaIndex >= 1 && AreaHandle == 9) {
            box.JWZoomOn = false;
            // Held where the button went down: the drag is noticed only some pixels
            // later, and the area follows the pointer from the point it was taken at.
            TCadCutArea& a = d.Areas[std::size_t(AreaIndex)];
            // AreaCandidate subtracts this offset from the cursor. Pressed at (130, 80) on an area
            // with origin (100, 50), it is (30, 30); a cursor at (150, 90) then puts the origin at
            // (120, 60).
            a.AreaX3 = d.Input.DragStartX - a.OrgX, a.AreaY3 = d.Input.DragStartY - a.OrgY;
          }
        }
      }
      const bool holding = AreaIndex >= 1 && AreaIndex <= AreaCount(d);  // the hover may just have taken one
      if ((Host.Step == AreaStep::Drag || Host.Step == AreaStep::Held) && holding) {
        double rect[4];
        const TCadCutArea& a = d.Areas[std::size_t(AreaIndex)];
        // A refused candidate leaves the last accepted rectangle on view, and that one is applied
        // if the edit ends here.
        if (!AreaCandidate(a, AreaHandle, S, rect)) return;
        // Nothing is redrawn when the cursor moves without changing the rectangle, for example
        // straight up while a left or right edge is held.
        if (AreaFrameShown && std::equal(rect, rect + 4, Host.AreaFrame)) return;
        if (!resize) Host.Preview().SetDrawCursor(PinCursor);
        else if (AreaHandle == 9) Host.Preview().SetDrawCursor(FrameSlideCursor);
        // Hide, copy, show: the old rectangle must be removed before AreaFrame receives the new
        // one.
        d.SetXorPreview(1, XorMode::Hide);
        std::copy(rect, rect + 4, Host.AreaFrame);
        AreaFrameShown = true;
        d.SetXorPreview(1, XorMode::Show);
      }
      return;
    }
    case 1:
    case 16:
      if (Host.Step == AreaStep::Hover || Host.Step == AreaStep::Drag) {
        Host.Step = AreaStep::Held;
        if (held) {
          TCadCutArea& a = d.Areas[std::size_t(AreaIndex)];
          // The offset is taken from the snapped point because the following moves use it too;
          // measured from the bare cursor, the area would jump by the snap distance.
          a.AreaX3 = S.X - a.OrgX, a.AreaY3 = S.Y - a.OrgY;
          box.JWZoomOn = true;
        }
      } else if (Host.Step == AreaStep::Held) {
        ApplyAreaEdit();
      }
      return;
    case 5:
    case 13:
      d.LeftDragging = false;
      box.JWZoomOn = true;
      // Only a drag is finished here. A held area stays with the cursor until its second click.
      if (Host.Step == AreaStep::Drag) ApplyAreaEdit();
      return;
    case 3:
    case cKeyEsc:
      // Cancelling needs no restoring, since the origin, size and elements are written only by
      // ApplyAreaEdit; dropping the preview is enough.
      if (Host.Step != AreaStep::Drag && Host.Step != AreaStep::Held) return;
      d.SetXorPreview(1, XorMode::Hide);
      Host.Preview().SetDrawCursor(DefaultCursor);
      SetFrame(Host, 0);
      AreaFrameShown = false;
      Host.Step = AreaStep::Hover;
      Host.ShowPrompt();
      return;
    default:
      return;
  }
}

// --- Delete ---

void TAreaCommand::QoiAreaDeleteInput() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (d.Input.View != 1) return;
  const std::int32_t e = d.Input.Event;
  if (e == 0 || e == 8) {
    Host.ShowPrompt();
    return;
  }
  if (e != 1) return;
  const std::int32_t n = AreaAtPoint(d.Input.CurX, d.Input.CurY);
  // The clicked area becomes the write area before the question is asked, and stays so if the
  // answer is no. A click outside the visible areas gives 0, which selects the base area's row and
  // ends here.
  d.WriteArea = n;
  Host.Main.LoadAreaRows(&d);
  if (Host.Main.SG_Area) Host.Main.SG_Area->setCurrentCell(n + 1, 0);
  if (n < 1) return;
  // The frame marks the area in question while the dialog is open and is hidden again whatever the
  // answer.
  GetAreaRect(n, Host.AreaFrame[0], Host.AreaFrame[1], Host.AreaFrame[2], Host.AreaFrame[3]);
  d.SetXorPreview(1, XorMode::Show);
  const int answer = CadMessageDlg("選択エリアを削除してもよろしいか？", mtConfirmation, mbYesNo, 0, &d);
  d.SetXorPreview(1, XorMode::Hide);
  if (answer != mrYes) return;
  DeleteArea(n);
  // The area before the deleted one becomes the write area: after deleting 3 it is 2, after
  // deleting 1 it is 0, the base area.
  d.WriteArea = n - 1;
  Host.Main.SetWriteArea(n - 1, true);
  d.OpeUndo.Save();
  Host.RefreshLayerGrid();
  if (d.DrawArea) d.DrawArea->Repaint();
  SetFrame(Host, NoFrame);
}

// --- Alignment ---

void TAreaCommand::QoiAreaSortInput() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (d.Input.View != 1 || !d.DrawArea) return;
  const std::int32_t e = d.Input.Event;
  if (e == 0 || e == 8) {
    Host.ShowPrompt();
    return;
  }
  if (e != 1 && e != 9) return;
  TPickQuery q;
  q.PixelSize = d.DrawArea->Scale();
  // Both corners are the cursor point, so this is a pick at a point and not a window; the mask
  // lets only line elements through.
  q.X1 = q.X2 = d.Input.CurX;
  q.Y1 = q.Y2 = d.Input.CurY;
  q.Kinds = ElementBit(cEtLine);
  const std::int32_t picked = d.PickRecAt(q);
  d.ClearAllSelection();
  if (picked < 1 || picked > d.Elements.Count()) return;
  const TCadRec& r = d.Elements[picked];
  if (r.Kind != CadKind::Line) return;
  const std::int32_t area = r.Attr.ParentNo;
  TCommandMarks& marks = Host.Main.CommandMarks;
  if (Host.Step == AreaSortStep::Reference) {
    // The reference has to belong to an area of its own; a line of the base area is passed over
    // and the step stays.
    if (area < 1) return;
    Host.Main.SetWriteArea(area, true);
    if (d.WriteArea < 1) return;
    AlignRefRec = picked;
    AlignRefArea = area;
    // The extended line is kept in sheet coordinates in the marks. The second pick reads it from
    // there, and not from AlignRefRec.
    const TLine2D ref = Extended2(SheetLine(d, picked));
    marks.RefSegment[0] = ref.P1.X, marks.RefSegment[1] = ref.P1.Y;
    marks.RefSegment[2] = ref.P2.X, marks.RefSegment[3] = ref.P2.Y;
    marks.HasRefSegment = true;
    d.DrawArea->Repaint();
    Host.Step = AreaSortStep::Align;
    return;
  }
  const TLine2D ref{{marks.RefSegment[0], marks.RefSegment[1]}, {marks.RefSegment[2], marks.RefSegment[3]}};
  const TLine2D line = SheetLine(d, picked);
  // A line that is not parallel, or lies in the reference's own area, is ignored and the command
  // keeps waiting for another. Within one area the reference would travel along and the distance
  // never close.
  if (!AlignParallel(ref, line)) return;
  if (area == AlignRefArea) return;
  Host.Step = AreaSortStep::Reference;
  Host.Main.SetWriteArea(area, true);
  if (d.WriteArea < 1) return;
  // With a horizontal reference at Y = 100 and a picked line at Y = 70 the shift is (0, 30). As in
  // a move, the origin, Left, Bottom and the stored points all take it.
  const TPoint2D shift = AlignShift(ref, line);
  TCadCutArea& a = d.Areas[std::size_t(area)];
  a.OrgX += shift.X, a.OrgY += shift.Y;
  a.Left += shift.X, a.Bottom += shift.Y;
  ShiftAreaElements(d.Elements, area, shift.X, shift.Y);
  MakeAreaPoly(area, d.Areas, d.AreaPolys);
  // Cleared before the repaint below, which would otherwise draw the used reference line again.
  marks.HasRefSegment = false;
  std::fill(std::begin(marks.RefSegment), std::end(marks.RefSegment), 0.0);
  AlignRefRec = AlignRefArea = 0;
  d.InvalidateElementIndex();
  d.OpeUndo.Save();
  Host.RefreshLayerGrid();
  d.DrawArea->Repaint();
}

// --- Finishing ---

void TAreaCommand::QoiAreaResizeFinal() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  d.LeftDragging = false;
  if (d.DrawArea) d.DrawArea->JWZoomOn = true;
  // Has to be read before OpeType is set to 0 on the next line, as the four commands share this
  // ending.
  const bool aligning = Host.Main.OpeType == OpeSlot::AreaSort;
  Host.Main.OpeType = 0;
  if (aligning) {
    // The reference line is no longer drawn once the command ends.
    Host.Main.CommandMarks.HasRefSegment = false;
    AlignRefRec = AlignRefArea = 0;
  }
  if (d.DrawArea) d.DrawArea->Repaint();
  Host.Preview().SetDrawCursor(DefaultCursor);
}

void TAreaCommand::QoiAreaAddFinal() {
  if (Host.NoActiveDrawing()) return;
  Host.CurrentDrawing->SetXorPreview(1, XorMode::Hide);
  // Lent controls go back to their form before that form is freed.
  Host.Panels().GiveBack(AreaForm, AreaAddControls);
  Host.Panels().FreeSubPanel(AreaForm);
  Host.Panels().GiveBack(PointEntryForm, {"GE_pnl_Zz1", "GE_pnl_Zz2"});
  Host.Panels().FreeSubPanel(PointEntryForm);
}

// --- The preview ---

void TAreaCommand::QoiAreaResizeDrawX(std::int32_t aMode) {
  // The flag limits the preview to the drawing area; the delete preview below passes false and
  // appears in every view.
  Host.Preview().DrawInView(true, [aMode](TPreviewFrame& F) { DrawAreaResizePreview(F, aMode); });
}

void TAreaCommand::QoiAreaDeleteDrawX(std::int32_t) {
  Host.Preview().DrawInView(false, [](TPreviewFrame& F) { DrawAreaDeletePreview(F); });
}

void TAreaCommand::Bind() {
  Host.AddAreaHook = [this](const TPoint2D& A, const TPoint2D& B) { AddArea(A.X, A.Y, B.X, B.Y); };
  // Connects one slot's item to the member functions given. A slot without an item is skipped, and
  // a null Input leaves the item's own OnInput as it is.
  const auto bind = [this](int Slot, void (TAreaCommand::*Init)(), void (TAreaCommand::*Input)(),
                           void (TAreaCommand::*Final)()) {
    TQopeItem* item = Host.Item(Slot);
    if (!item) return;
    item->OnInit = [this, Init](TQopeItem&) { (this->*Init)(); };
    if (Input) item->OnInput = [this, Input](TQopeItem&) { (this->*Input)(); };
    item->OnFinal = [this, Final](TQopeItem&) { (this->*Final)(); };
  };
  bind(OpeSlot::AreaResize, &TAreaCommand::QoiAreaResizeInit, &TAreaCommand::QoiAreaResizeInput,
       &TAreaCommand::QoiAreaResizeFinal);
  // Move shares the input and final handlers with resize; they tell the two apart by OpeType.
  bind(OpeSlot::AreaMove, &TAreaCommand::QoiAreaMoveInit, &TAreaCommand::QoiAreaResizeInput,
       &TAreaCommand::QoiAreaResizeFinal);
  bind(OpeSlot::AreaDelete, &TAreaCommand::QoiAreaDeleteInit, &TAreaCommand::QoiAreaDeleteInput,
       &TAreaCommand::QoiAreaResizeFinal);
  bind(OpeSlot::AreaSort, &TAreaCommand::QoiAreaSortInit, &TAreaCommand::QoiAreaSortInput,
       &TAreaCommand::QoiAreaResizeFinal);
  bind(OpeSlot::AreaAdd, &TAreaCommand::QoiAreaAddInit, nullptr, &TAreaCommand::QoiAreaAddFinal);
  for (int slot : {OpeSlot::AreaResize, OpeSlot::AreaMove})
    if (TQopeItem* item = Host.Item(slot))
      item->OnDrawX = [this](TQopeItem&, std::int32_t aMode) { QoiAreaResizeDrawX(aMode); };
  if (TQopeItem* item = Host.Item(OpeSlot::AreaDelete))
    item->OnDrawX = [this](TQopeItem&, std::int32_t aMode) { QoiAreaDeleteDrawX(aMode); };
  // The new area's two corners are taken by the rectangle input (the rectangle command
  // binds it), which hands them on through AddAreaHook.
}
