// Operation dispatch: the mode buttons and menu picks reach the active drawing window
// through one handler; the status-bar panels show the running operation.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTableWidget>
#include <algorithm>
#include <cstdio>

#include "app/main/cad_main.h"
#include "app/commands/cad_sub.h"
#include "app/commands/esc_routing.h"
#include "app/commands/hatch/hatch_command.h"
#include "app/window/cad_mdi.h"
#include "app/window/grid_cells.h"
#include "app/window/operation_slot.h"
#include "app/window/point_mark.h"
#include "app/window/render/draw_context.h"
#include "app/window/clipboard/paste_preparation.h"
#include "app/commands/preview/preview_state.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_extents.h"
#include "model/entities/entity_transform.h"
#include "platform/codepage.h"
#include "platform/events.h"
#include "platform/program_path.h"
#include "platform/virtual_keys.h"

namespace {
// Full-width blanks that push an earlier, longer text out of a panel.
std::string FullWidthBlanks(int N) {
  std::string s;
  for (int i = 0; i < N; ++i) s += "　";
  return s;
}

std::int32_t ModifierBitsNow() {
  std::int32_t bits = 0;
  if (IsVirtualKeyDown(VK_SHIFT)) bits |= OpeEvent::Shift;
  if (IsVirtualKeyDown(VK_CONTROL)) bits |= OpeEvent::Ctrl;
  if (IsVirtualKeyDown(VK_MENU)) bits |= OpeEvent::Alt;
  return bits;
}
// Whether Shown is Head + Body + Tail, told without building that text.
bool ShowsFramedText(const std::string& Shown, const std::string& Head, const std::string& Body,
                     const std::string& Tail) {
  return Shown.size() == Head.size() + Body.size() + Tail.size() && Shown.compare(0, Head.size(), Head) == 0 &&
         Shown.compare(Head.size(), Body.size(), Body) == 0 &&
         Shown.compare(Head.size() + Body.size(), Tail.size(), Tail) == 0;
}

}  // namespace

int TFCadMain::SlotOfButton(const QObject* Button) const {
  for (int slot = 0; slot < OpeSlotCount; ++slot)
    if (Button && OpeButtons[slot] == Button) return slot;
  return -1;
}

void TFCadMain::Sel_OpeBtn(QObject* Sender) {
  if (MenuPickCount > 0) --MenuPickCount;
  const int slot = SlotOfButton(Sender);
  if (slot >= 0) Set_OpeType(slot);
  LastOpeButton = Sender;
}

void TFCadMain::Set_OpeType(int Index) {
  if (DrawingWindows().empty()) return;
  TFCadMDI* w = GetActiveDrawing();
  if (!w || w->Closing) return;
  w->SetOpe(Index);
}

void TFCadMain::ReselectOpeBtn() {
  QObject* sender = LastOpeButton;
  // A window that becomes active never re-enters a paste: it selects instead.
  if (sender && sender == OpeButtons[OpeSlot::Paste]) sender = OpeButtons[OpeSlot::Select];
  Sel_OpeBtn(sender);
}

namespace {
// The selection commands (select, anchor select, paste, move, copy, delete, change,
// properties, the parts save's pick) are the state Esc returns to; they keep their own Esc.
bool EscLeavesCommand(int Ope) {
  switch (Ope) {
    case OpeSlot::None:
    case OpeSlot::Select:
    case OpeSlot::DirectSelect:
    case OpeSlot::Paste:
    case OpeSlot::Move:
    case OpeSlot::Copy:
    case OpeSlot::Delete:
    case OpeSlot::Change:
    case OpeSlot::Info:
    case OpeSlot::PartsSave:
    case OpeSlot::BlockBase: return false;
    default: return true;
  }
}
}  // namespace

void TFCadMain::PreviewMouseInput(int View) {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (View < 1 || View > 3 || !d.Views[View].PaintBox) return;
  TQPaintBox& box = *d.Views[View].PaintBox;
  d.Input.View = static_cast<std::uint8_t>(View);
  d.Input.Ope = OpeType;
  d.Input.Event = box.LastClick | ModifierBitsNow();
  d.Input.DragStartX = box.DragStartX;
  d.Input.DragStartY = box.DragStartY;
  d.Input.DragEndX = box.DragEndX;
  d.Input.DragEndY = box.DragEndY;
  d.Input.CurX = box.MouseWorldX;
  d.Input.CurY = box.MouseWorldY;
  TQopeItem* item = d.OpeItems[OpeType];
  if (!item) return;
  ++InputNesting;
  item->DoInput();
  if (--InputNesting == 0) d.RepaintIfRequested();
}

void TFCadMain::KeyInput(int View, std::int32_t Event) {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  d.Input.View = static_cast<std::uint8_t>(View);
  d.Input.Event = Event;
  TQopeItem* item = d.OpeItems[OpeType];
  if (!item) return;
  // Esc takes back what the drawing command holds; where it holds nothing, Esc leaves
  // the command for the selection, as a drafter expects of every command.
  const int ope = OpeType;
  const bool leaveOnEsc = Event == OpeEvent::Key + VK_ESCAPE && InputNesting == 0 && EscLeavesCommand(ope) &&
                          CadSub && !HoldsInputForEsc(*CadSub);
  ++InputNesting;
  item->DoInput();
  if (--InputNesting == 0) d.RepaintIfRequested();
  if (leaveOnEsc && OpeType == ope && CurrentDrawing == &d && !QApplication::activePopupWidget())
    if (TShineSpeedButton* select = FindModeButton("SB_Mode99")) {
      select->SetDown(true);
      select->Click();
    }
}

void TFCadMain::RepaintIfPending() {
  if (!CurrentDrawing || !PaintPending) return;
  PaintPending = false;
  CurrentDrawing->RepaintViews();
}

void TFCadMain::SetStatusPanel(int Index, const std::string& Text) {
  if (Index < 0 || Index >= static_cast<int>(StatusPanels.size())) return;
  // The commands show their prompt on every mouse move: the same text is left alone.
  if (StatusTexts[Index] == Text) return;
  StatusTexts[Index] = Text;
  if (StatusPanels[Index]) StatusPanels[Index]->setText(SjisToQString(ShownPathText(Text)));
}

void TFCadMain::ShowOpeTitle(const std::string& Title) {
  if (NoActiveDrawing()) return;
  static const std::string head = "<FONT bgcolor=\"#FFFFEE\"><FONT color=\"#A64DFF\"><B>";
  static const std::string tail = FullWidthBlanks(8) + "</B></FONT></FONT>";
  // The commands show their title on every mouse move: a title the panel shows already
  // is recognised in its text without the text being built again.
  if (!ShowsFramedText(StatusTexts[0], head, Title, tail)) SetStatusPanel(0, head + Title + tail);
  SetStatusPanel(6, std::to_string(CurrentDrawing->Elements.Count()));
}

void TFCadMain::ShowOpeGuide(const std::string& Guide) {
  if (NoActiveDrawing()) return;
  static const std::string head = "<FONT bgcolor=\"#FFFFEE\"><FONT color=\"#0000D9\">";
  static const std::string tail = FullWidthBlanks(55) + "</FONT></FONT>";
  // Shown on every mouse move as the title is: the same guide is recognised unbuilt.
  const bool changed = !ShowsFramedText(StatusTexts[1], head, Guide, tail);
  if (changed) SetStatusPanel(1, head + Guide + tail);
  SetStatusPanel(6, std::to_string(CurrentDrawing->Elements.Count()));
  if (changed && StatusPanels[1]) StatusPanels[1]->repaint();
}

void TFCadMain::QoiNoneInit() {
  ShowOpeTitle("処理未選択");
  ShowOpeGuide("処理を選択してください。");
}

namespace {

// Where the write-area mark stands: an area's base point, the drawing's origin for the
// base area (as the drawing's painter places it).
void WriteAreaMarkPoint(const TFCadMDI& D, std::int32_t Area, double& X, double& Y) {
  if (Area > 0) {
    AreaOrigin(Area, X, Y, D.Areas);
  } else {
    X = D.DrawData.Origin.X;
    Y = D.DrawData.Origin.Y;
  }
}

// The mark leaves the old write area's point (its small square is drawn again, now
// without it) and is drawn at the new one at once, without a whole repaint.
void MoveWriteAreaMark(TFCadMDI& D, std::int32_t OldArea) {
  TQPaintBox* box = D.Views[1].PaintBox;
  if (!box) return;
  double x = 0, y = 0;
  WriteAreaMarkPoint(D, OldArea, x, y);
  D.InvalidateRecBox(x, y, x, y, 4);
  WriteAreaMarkPoint(D, D.WriteArea, x, y);
  DrawPointMark(*box, x, y, ScreenColour(D.WriteArea > 0 ? ScreenColor::AreaBase : ScreenColor::DataBase), pmCopy);
}

// The envelope, the polygon area measure and the polygonal area line keep their
// pending points in write-area coordinates.
bool HoldsAreaPoints(const TMainLink& M) {
  return M.OpeType == OpeSlot::Envelope || (M.OpeType == OpeSlot::Measure && M.MeasureKind == 4) ||
      (M.OpeType == OpeSlot::Rect && M.SubMode == 23);
}

// The pending points move into the new area's coordinates so that they stay where they
// are on the paper, and take its number.
void MovePendingPointsToArea(TMainLink& M, std::int32_t Area, double DX, double DY) {
  const std::int32_t n = std::min(M.InputPointCount, M.InputPoints.Count());
  for (std::int32_t i = 1; i <= n; ++i) {
    TCadRec& r = M.InputPoints[i];
    r.X1 += DX, r.Y1 += DY, r.X2 += DX, r.Y2 += DY;
    if (r.Kind == CadKind::Line) UpdateLineExtents(r);
    r.Attr.ParentNo = static_cast<std::uint8_t>(Area);
    r.Box.AreaNo = static_cast<std::uint8_t>(Area);
  }
}

}  // namespace

void TFCadMain::SetWriteArea(std::int32_t Area, bool Rescale) {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  const bool areaPoints = HoldsAreaPoints(*this);
  if (FixedSizeSwitch || areaPoints) d.SetXorPreview(1, XorMode::Hide);
  double oldX = 0, oldY = 0, newX = 0, newY = 0;
  AreaOrigin(d.WriteArea, oldX, oldY, d.Areas);
  const double oldRatio = AreaRatio(AreaAt(d.Areas, d.WriteArea));
  const std::int32_t count = static_cast<std::int32_t>(d.Areas.size()) - 1;
  const std::int32_t oldArea = d.WriteArea;
  d.WriteArea = Area >= 0 && Area <= count ? Area : 0;
  AreaOrigin(d.WriteArea, newX, newY, d.Areas);
  if (ScreenSettings.ShowOrigin && d.WriteArea != oldArea) MoveWriteAreaMark(d, oldArea);
  const double newRatio = AreaRatio(AreaAt(d.Areas, d.WriteArea));
  // The "In." mark of the area grid moves to the write area's row.
  if (SG_Area) {
    const QSignalBlocker block(SG_Area);
    for (int r = 1; r < SG_Area->rowCount(); ++r)
      SetGridImage(*SG_Area, r, 0, r == d.WriteArea + 1 ? GridImage::Current : 0);
    SetGridImage(*SG_Area, d.WriteArea + 1, 0, GridImage::Current);
    SG_Area->setCurrentCell(d.WriteArea + 1, 0);
  }
  // The set being placed goes into the new write area.
  for (TCadRec& r : ClipSets.PlaceRecs) {
    r.Attr.ParentNo = static_cast<std::uint8_t>(d.WriteArea);
    r.Box.AreaNo = static_cast<std::uint8_t>(d.WriteArea);
  }
  if (areaPoints) {
    MovePendingPointsToArea(*this, d.WriteArea, oldX - newX, oldY - newY);
    d.SetXorPreview(1, XorMode::Show);
  }
  if (!Rescale) return;
  const double m = newRatio / oldRatio;
  PasteBase[0] = (PasteBase[0] - oldX) * m + newX;
  PasteBase[1] = (PasteBase[1] - oldY) * m + newY;
  // The placement set was scaled for the old write area; the clipboard itself keeps its
  // source scale, from which the next paste scales once.
  if (!IsEqualTol(m, 1.0, 1e-9L))
    for (TCadRec& r : ClipSets.PlaceRecs) TransformRec(r, true, true, 0, 0, 0, 0, 0, m, m);
}

void TFCadMain::SB_UndoClick() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  d.BeginGenerationStep();
  const std::int64_t loads = d.SnapshotLoads();
  d.OpeUndo.Undo();
  d.ClearAllSelection(d.SnapshotLoads() != loads);
  // A hatch boundary picked on the elements as they were is not left on the screen.
  if (CadSub) CadSub->Command<THatchCommand>().DropHatchBoundary();
  if (!d.EndGenerationStep()) d.DrawArea->Repaint();
}

void TFCadMain::SB_RedoClick() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  d.BeginGenerationStep();
  d.OpeUndo.Redo();
  if (CadSub) CadSub->Command<THatchCommand>().DropHatchBoundary();
  if (!d.EndGenerationStep()) d.DrawArea->Repaint();
}

void TFCadMain::SB_Snap01Click() {
  SnapMask = 2048;
  if (SB_Snap[0]->Down()) SnapMask |= 16;
  if (SB_Snap[1]->Down()) SnapMask |= 4;
  if (SB_Snap[2]->Down()) SnapMask |= 128;
  if (SB_Snap[3]->Down()) SnapMask |= 96;
  if (SB_Snap[4]->Down()) SnapMask |= 512;
  if (SB_Snap[5]->Down()) SnapMask |= 2;
}

void TFCadMain::SB_SnapAllClick() {
  for (TShineSpeedButton* b : SB_Snap) b->SetDown(SB_SnapAll->Down());
  SB_Snap01Click();
}

void TFCadMain::ShowSnapButtons() {
  SB_Snap[0]->SetDown((SnapMask & 16) != 0);
  SB_Snap[1]->SetDown((SnapMask & 4) != 0);
  SB_Snap[2]->SetDown((SnapMask & 128) != 0);
  SB_Snap[3]->SetDown((SnapMask & 96) != 0);
  SB_Snap[4]->SetDown((SnapMask & 512) != 0);
  SB_Snap[5]->SetDown((SnapMask & 2) != 0);
}

void TFCadMain::NoteDrawingChanged() {
  if (!CurrentDrawing) return;
  if (CurrentDrawing->IsModified()) CurrentDrawing->Printed = 0;
  if (PMK_SAVE) PMK_SAVE->setEnabled(true);
}
