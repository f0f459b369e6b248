// The drawing window's views and the dispatch of their input to the running command.
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>
#include <QComboBox>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <stdexcept>
#include <string>

#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"
#include "app/window/drawing_change_count.h"
#include "app/window/drawing_extents.h"
#include "app/window/drawing_painter.h"
#include "app/window/operation_slot.h"
#include "app/window/overview_picture.h"
#include "app/window/pending_redraw.h"
#include "app/window/render/render_shared.h"
#include "components/controls/shine_speed_button.h"
#include "components/rich_edit/s_rich_edit.h"
#include "components/view/kv_ruler.h"
#include "components/view/qpaint_box.h"
#include "foundation/tolerance.h"
#include "model/environment/main_settings.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/virtual_keys.h"

namespace {
constexpr int BackgroundColourIndex = 0;   // "背景色"
constexpr int DragColourIndex = 7;         // "選択矩形枠色"
constexpr int QuickZoomColourIndex = 8;    // "クイックズーム色"
constexpr int OverviewFrameColourIndex = 15;  // "上空表示画面枠"

void CheckView(int View) {
  if (View < 1 || View > 3) throw std::out_of_range("view " + std::to_string(View));
}

std::int32_t ModifierBits(int EventShift) {
  std::int32_t bits = 0;
  // The modifiers the event itself carried are the state at the time it happened;
  // without an event, the keys held now.
  if (EventShift >= 0) {
    if (EventShift & ssShift) bits |= OpeEvent::Shift;
    if (EventShift & ssCtrl) bits |= OpeEvent::Ctrl;
    if (EventShift & ssAlt) bits |= OpeEvent::Alt;
    return bits;
  }
  if (IsVirtualKeyDown(VK_SHIFT)) bits |= OpeEvent::Shift;
  if (IsVirtualKeyDown(VK_CONTROL)) bits |= OpeEvent::Ctrl;
  if (IsVirtualKeyDown(VK_MENU)) bits |= OpeEvent::Alt;
  return bits;
}

// A blend of two colours (0x00BBGGRR), Percent of the second.
std::int32_t Blend(std::int32_t A, std::int32_t B, int Percent) {
  std::int32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = (A >> shift) & 0xFF, b = (B >> shift) & 0xFF;
    out |= ((a * (100 - Percent) + b * Percent) / 100) << shift;
  }
  return out;
}

// The overview's frames: the drawing's extents (Tint: filled in the frame colour
// blended into the background, without the outline) and what view 1 shows of it.
void PaintOverviewFrames(TPaintBoxView& Box, const TViewRecord& V1, bool Tint) {
  TCanvas& c = Box.GetCanvas();
  const std::int32_t frame = ScreenSettings.Colors[OverviewFrameColourIndex];
  c.SetPenMode(pmCopy);
  c.SetPenWidth(2);
  c.SetPenColor(frame);
  c.SetPenStyle(Tint ? psClear : psSolid);
  c.SetBrushStyle(Tint ? bsSolid : bsClear);
  if (Tint) c.SetBrushColor(Blend(ScreenSettings.Colors[BackgroundColourIndex], frame, 7));
  const TCanvasRect extents{Box.WorldToLocalX(V1.X1), Box.WorldToLocalY(V1.Y2), Box.WorldToLocalX(V1.X2),
                            Box.WorldToLocalY(V1.Y1)};
  c.Rectangle(extents);
  if (Tint) {
    c.SetBrushStyle(bsClear);
    c.SetPenStyle(psSolid);
    return;
  }
  c.SetPenColor(0x4080FF);
  const TQPaintBox& a = *V1.PaintBox;
  c.Rectangle(Box.WorldToLocalX(a.GetWorld(0)), Box.WorldToLocalY(a.GetWorld(3)), Box.WorldToLocalX(a.GetWorld(2)),
              Box.WorldToLocalY(a.GetWorld(1)));
}

}  // namespace

int TFCadMDI::FindView(const QObject* Sender) const {
  int found = 0;
  for (int v = 1; v <= 3; ++v)
    if (Sender && (Views[v].PaintBox == Sender || Views[v].FocusEdit == Sender)) found = v;
  return found;
}

void TFCadMDI::InitViewRecord(TViewRecord& V, TQPaintBox* Box, QLineEdit* Edit) {
  V.PaintBox = Box;
  V.FocusEdit = Edit;
  if (Box) {
    Box->setProperty("kvFirstPaint", 1);
    Box->SetColor(ScreenSettings.Colors[BackgroundColourIndex]);
    Box->SetJWColor(ScreenSettings.Colors[QuickZoomColourIndex]);
    Box->SetQPDragColor(ScreenSettings.Colors[DragColourIndex]);
  }
  // The edit takes the view's keys while staying out of sight.
  if (Edit) Edit->setGeometry(-Edit->width(), -Edit->height(), Edit->height(), Edit->width());
}

void TFCadMDI::BindPaintBox() {
  DrawArea->OnMouseDown = [this](TQPaintBox&, TMouseButton, TShiftState Shift, int X, int Y) {
    EventShift = Shift;
    DrawAreaMouseDown(X, Y);
  };
  DrawArea->OnMouseMove = [this](TQPaintBox&, TShiftState Shift, int X, int Y) {
    EventShift = Shift;
    DrawAreaMouseMove(X, Y);
  };
  DrawArea->OnMouseUp = [this](TQPaintBox&, TMouseButton, TShiftState Shift, int X, int Y) {
    EventShift = Shift;
    DrawAreaMouseUp(X, Y);
  };
  DrawArea->OnPaint = [this](TQPaintBox&) { DrawAreaPaint(); };
  DrawArea->OnKeyDown = [this](TQPaintBox&, std::uint16_t& Key, TShiftState Shift) { DrawAreaKeyDown(Key, Shift); };
  DrawArea->OnMouseWheelDown = [this](TQPaintBox& Box, TShiftState, int, int, bool& Handled) {
    Handled = true;
    DrawAreaMouseWheel(Box, true);
  };
  DrawArea->OnMouseWheelUp = [this](TQPaintBox& Box, TShiftState, int, int, bool& Handled) {
    Handled = true;
    DrawAreaMouseWheel(Box, false);
  };
  DrawArea->OnJWZoomFunc = [this](TQPaintBox&, TJWfunc Kind) {
    if (Kind == cJWnone) LeftDragging = false;
    if (Kind == cJWzmin) JWZoomTimer->start();
    else JWZoomTimer->stop();
  };
  DrawArea->OnKeyUp = [this](TQPaintBox&, std::uint16_t& Key, TShiftState) { DrawAreaKeyUp(Key); };
  DrawArea->OnZoomAll = [this](TQPaintBox&) { ZoomToExtents(); };
  DrawArea->OnQPDrag = [this](TQPaintBox&) { DrawAreaQPDrag(); };
  DrawArea->OnQPDragEnd = [this](TQPaintBox&) { DrawAreaQPDragEnd(); };
  DrawArea->OnPaintXor = [this](TQPaintBox&, TXorMode Mode) {
    if (Mode == cXmHide || Mode == cXmFlagHide) SetXorPreview(1, 0);
    else if (Mode == cXmShow || Mode == cXmFlagShow) SetXorPreview(1, 1);
  };
}

void TFCadMDI::DrawAreaQPDrag() {
  if (DrawArea->TrackButton == 1) LeftDragging = true;
}

void TFCadMDI::DrawAreaQPDragEnd() {
  LeftDragging = false;
  DragStartUsed = false;
}

void TFCadMDI::DispatchInput(int View) {
  CheckView(View);
  TQPaintBox* box = Views[View].PaintBox;
  if (!box) return;
  Input.View = static_cast<std::uint8_t>(View);
  Input.Ope = Main.OpeType;
  Input.Event = box->LastClick | ModifierBits(EventShift);
  EventShift = -1;
  Input.DragStartX = box->DragStartX;
  Input.DragStartY = box->DragStartY;
  Input.DragEndX = box->DragEndX;
  Input.DragEndY = box->DragEndY;
  Input.CurX = box->MouseWorldX;
  Input.CurY = box->MouseWorldY;
  TQopeItem* item = OpeItems[Main.OpeType];
  if (!item) return;
  ++InputNesting;
  try {
    item->DoInput();
  } catch (...) {
    --InputNesting;
    throw;
  }
  if (--InputNesting == 0) RepaintIfRequested();
}

void TFCadMDI::OverviewMouseInput(int View) {
  CheckView(View);
  TQPaintBox* box = Views[View].PaintBox;
  if (!box) {
    DispatchInput(View);
    return;
  }
  // Both records take the modifiers of the same event.
  const int shift = EventShift;
  OverInput = TOpeInput{};
  OverInput.View = static_cast<std::uint8_t>(View);
  OverInput.Ope = Main.OpeType;
  OverInput.Event = box->LastClick | ModifierBits(shift);
  OverInput.DragStartX = box->DragStartX;
  OverInput.DragStartY = box->DragStartY;
  OverInput.DragEndX = box->DragEndX;
  OverInput.DragEndY = box->DragEndY;
  OverInput.CurX = box->MouseWorldX;
  OverInput.CurY = box->MouseWorldY;
  ++InputNesting;
  try {
    qoiOverInput();
  } catch (...) {
    --InputNesting;
    throw;
  }
  if (--InputNesting == 0) RepaintIfRequested();
  EventShift = shift;
  DispatchInput(View);
}

void TFCadMDI::DrawAreaMouseDown(int, int) {
  Main.CurrentDrawing = this;
  DrawArea->setFocus(Qt::MouseFocusReason);
  DispatchInput(FindView(DrawArea));
}

void TFCadMDI::DrawAreaMouseMove(int X, int Y) {
  if (Main.CurrentDrawing == this && !DrawArea->hasFocus() && isActiveWindow()) {
    const int ope = Main.OpeType;
    if (ope != OpeSlot::MultiText && ope != OpeSlot::LeaderText && ope != OpeSlot::SingleText &&
        !(ope == OpeSlot::Change && Main.SubMode == 3)) DrawArea->setFocus();
  }
  DispatchInput(FindView(DrawArea));
  ShowCursorPos(X, Y);
  Ruler_Top->SetHairLinePos(X);
  Ruler_Left->SetHairLinePos(Y);
}

void TFCadMDI::DrawAreaMouseUp(int, int) {
  Main.CurrentDrawing = this;
  DrawArea->setFocus(Qt::MouseFocusReason);
  DispatchInput(FindView(DrawArea));
}

void TFCadMDI::DrawAreaKeyUp(std::uint16_t Key) {
  if (Key == VK_CONTROL || Key == VK_MENU) {
    RestoreModifierCursor(Key);
    return;
  }
  if (Key != VK_SHIFT) return;
  const int ope = Main.OpeType;
  if (ope == OpeSlot::Select || ope == OpeSlot::DirectSelect) {
    Main.ShiftAnchor[0] = Main.ShiftAnchor[1] = 0;
    Main.ShiftAnchorSet = false;
  }
  if (!Main.ShiftLatch) return;
  if (ope == OpeSlot::Line || ope == OpeSlot::Curve || ope == OpeSlot::Rect || ope == OpeSlot::LeaderText ||
      ope == OpeSlot::DoubleLine || ope == OpeSlot::Envelope || ope == OpeSlot::Measure) {
    Main.InputConstraints.AngleStep = Main.SavedAngleStep;
    Main.InputConstraints.AngleStepOn = Main.SavedAngleStepOn;
  } else if (DrawArea) {
    DrawArea->Repaint();
  }
  Main.ShiftLatch = false;
}

void TFCadMDI::RepaintView(int View) {
  CheckView(View);
  Views[View].XorState = 0;
  // An item without a paint handler adds nothing around the drawing. A command paints
  // through the host's current drawing, so another window shows its drawing alone.
  TQopeItem* item = OpeItems[Main.OpeType];
  if (item && item->OnPaint && Main.CurrentDrawing == this) {
    Input.XorView = static_cast<std::uint8_t>(View);
    item->DoPaint();
  } else {
    PaintView(View);
  }
}

TDrawingPaintData TFCadMDI::PaintDataOf(int View) {
  TDrawingPaintData data;
  data.Elements = &Elements;
  data.Areas = &Areas;
  data.AreaPolys = &AreaPolys;
  data.Blocks = &Blocks;
  data.BlockRecs = &BlockRecs;
  data.Hatchings = &Hatchings;
  data.Pictures = &Pictures;
  data.Pool = &Pool;
  data.DrawData = &DrawData;
  data.Paper = &Paper;
  data.WriteArea = WriteArea;
  data.OpeType = Main.OpeType;
  data.SelMany = SelMany != 0;
  data.SelOne = SelOne != 0;
  data.HasSelection = HasSel != 0;
  data.SubMode = Main.SubMode;
  data.MeasureKind = Main.MeasureKind;
  TCommandMarks& marks = Main.CommandMarks;
  data.Marks = &marks;
  data.PendingRecs = &Main.InputPoints;
  data.PendingCount = Main.InputPointCount;
  // The hatch command's boundary stays on show while it is picked and confirmed.
  if (Main.OpeType == OpeSlot::Hatch) {
    data.PendingRecs = &Main.HcRecs;
    data.PendingCount = Main.HcCount;
  }
  if (marks.HasRefSegment) data.RefSegment = marks.RefSegment;
  if (marks.HasCutPoint) data.CutPoint = marks.CutPoint;
  data.Index = &ElementIndex;
  if (View == 1) data.Cells = RedrawnCells;
  return data;
}

void TFCadMDI::PaintView(int View) {
  CheckView(View);
  TQPaintBox* box = Views[View].PaintBox;
  if (!box) return;
  TDrawingPaintData data = PaintDataOf(View);
  // A repaint of part of the drawing area visits only the elements the index finds
  // there, and a whole repaint of a large drawing is shared out in bands by it; every
  // change drops the index, and the first such repaint after it (or the next snap
  // search) brings it up to date.
  if (View == 1 && !ElementIndex.BuiltFor(Elements) &&
      (box->GetCanvas().HasClipRegion() || Elements.Count() >= RenderShared().BandMinElements))
    ElementIndex.Update(Elements, Areas, &Blocks);
  // The overview's extents box is tinted first and outlined after the drawing: a
  // filled box over the drawing would hide it, and the overview is there to show it.
  const bool overview = View == 2 && Views[1].PaintBox;
  if (!overview) {
    NotePaintOutcome(PaintDrawing(*box, data));
    return;
  }
  // The overview's picture below its frames is put back when nothing it shows has
  // changed since it was drawn, and drawn again only where the drawing changed when
  // that is known; only the frames, the view's among them, are drawn anew.
  const TOverviewKey keys = OverviewPictureKeyParts(*box, data, Views[1]);
  const std::string key = keys.Whole();
  if (OverviewPicture.PutBack(*box, key)) {
    DropOverviewFollow();
  } else if (FollowOverview(*box, data, keys)) {
    // The kept picture stays on show while its patch is painted.
  } else {
    DropOverviewFollow();
    if (!PatchOverview(*box, data, keys)) {
      OverviewPicture.Begin(*box, key, keys.Marks, keys.Rest);
      PaintOverviewFrames(*box, Views[1], true);
      const TPaintOutcome outcome = PaintDrawing(*box, data);
      OverviewPicture.Keep(*box, outcome);
      NotePaintOutcome(outcome);
    }
    OverviewKept();
  }
  PaintOverviewFrames(*box, Views[1], false);
}

namespace {
// The pixels round a change the overview draws again: the widest pens a small view
// shows and the marks drawn at a size in pixels (the selection frame's handles).
constexpr std::int32_t OverviewMargin = 16;
}  // namespace

bool TFCadMDI::OverviewPatchable(TQPaintBox& Box, const TOverviewKey& Keys, bool& ByCells, QRect& Part) {
  ByCells = false;
  Part = QRect();
  if (Keys.Drawing.empty() || OverviewDamageWhole || DrawingChangeCount() - OverviewKeptAtChange != ChangesSinceOverview)
    return false;
  // A change whose pixels were marked is drawn by its cells, or whole.
  if (OverviewDamageByCells && (!OverviewCellsFit(Box) || OverviewCells.CoversMost())) return false;
  // Marks changed only on elements inside the noted box, and none written since.
  const bool marksInBox = MarksChangedInBox && RecMarkWrites() == MarksChangedInBoxAt;
  if (!OverviewPicture.FitsBelow(Keys.Marks, Keys.Rest, marksInBox)) return false;
  if (OverviewDamageNone) return true;
  if (OverviewCellsFit(Box)) {
    // The pixels the changed elements showed and show, as the drawing area's are drawn.
    ByCells = true;
    Part = OverviewCells.Bounds() & QRect(0, 0, Box.width(), Box.height());
    return true;
  }
  // The box already holds the margin the drawing area drew again around the change;
  // in the overview's own pixels, room for the pens and the marks drawn in pixels.
  const auto [l, t, r, b] = AreaPixelRect(Box, OverviewDamage.MinX, OverviewDamage.MinY, OverviewDamage.MaxX,
                                          OverviewDamage.MaxY, std::min(OverviewDamageMargin, OverviewMargin));
  if (l < r && t < b) Part = QRect(QPoint(l, t), QPoint(r - 1, b - 1));
  return true;
}

bool TFCadMDI::PatchOverview(TQPaintBox& Box, TDrawingPaintData& Data, const TOverviewKey& Keys) {
  bool byCells = false;
  QRect part;
  if (!OverviewPatchable(Box, Keys, byCells, part) || !OverviewPicture.PutBackBelow(Box, Keys.Marks, Keys.Rest, true))
    return false;
  TPaintOutcome outcome;
  if (byCells) {
    outcome = RedrawCells(Box, OverviewCells, [&] {
      TCanvas& c = Box.GetCanvas();
      c.SetCopyMode(SRCCOPY);
      c.Draw(0, 0, OverviewPicture.StartPixels());
      PaintOverviewFrames(Box, Views[1], true);
      Data.Cells = &OverviewCells;
      if (!ElementIndex.BuiltFor(Elements)) ElementIndex.Update(Elements, Areas, &Blocks);
      const TPaintOutcome o = PaintDrawing(Box, Data);
      Data.Cells = nullptr;
      return o;
    });
    NotePaintOutcome(outcome);
  } else if (!part.isEmpty()) {
    // As a whole paint draws it, inside the box: the pixels it starts from, the tint,
    // the drawing.
    if (!ElementIndex.BuiltFor(Elements)) ElementIndex.Update(Elements, Areas, &Blocks);
    TCanvas& c = Box.GetCanvas();
    c.SelectClipRgn(nullptr);
    c.IntersectClipRect(part.left(), part.top(), part.right() + 1, part.bottom() + 1);
    c.SetCopyMode(SRCCOPY);
    c.Draw(0, 0, OverviewPicture.StartPixels());
    PaintOverviewFrames(Box, Views[1], true);
    outcome = PaintDrawing(Box, Data);
    c.SelectClipRgn(nullptr);
    NotePaintOutcome(outcome);
  }
  OverviewPicture.KeepPatched(Box, Keys.Whole(), Keys.Marks, outcome);
  return true;
}

// A patch of a large drawing's overview takes about as long as the drawing area's own
// repaint of the edit: painted in steps after it, the edit shows at once in the drawing
// area and the overview follows a moment later, the input answered between the steps.
// The patch is painted apart from the box on a copy of the kept picture, so the box
// shows the last picture whole until the patch is done; a change of the drawing, of its
// marks or of the overview's view drops it, and the next paint of the overview starts
// the patch again over all the changes since the kept picture.
bool TFCadMDI::FollowOverview(TQPaintBox& Box, const TDrawingPaintData& Data, const TOverviewKey& Keys) {
  if (Elements.Count() < OverviewFollowMinElements) return false;
  const auto fits = [&](const TOverviewPatchPaint& F) {
    return F.Changes == DrawingChangeCount() && F.MarkWrites == RecMarkWrites() && F.Count == Elements.Count() &&
           F.Elements == (Elements.Count() > 0 ? &Elements[1] : nullptr) && F.Box == &Box && F.Width == Box.width() &&
           F.Height == Box.height() && SameViewMapping(F.Mapping, Box.Mapping());
  };
  if (OverviewFollow && OverviewFollow->Key == Keys.Whole() && fits(*OverviewFollow) &&
      OverviewPicture.StartsFrom(Box)) {
    OverviewPicture.PutBackKept(Box);
    return true;
  }
  DropOverviewFollow();
  bool byCells = false;
  QRect part;
  if (!OverviewPatchable(Box, Keys, byCells, part) || part.isEmpty() || !OverviewPicture.StartsFrom(Box)) return false;
  auto f = std::make_unique<TOverviewPatchPaint>();
  f->Image = OverviewPicture.KeptPixels().copy();
  f->Canvas = std::make_unique<TCanvas>(&f->Image);
  TCanvas& c = *f->Canvas;
  c.PutBackState(OverviewPicture.KeptState());
  f->View = std::make_unique<TPlainPaintBoxView>(c, Box.GetScale());
  f->View->View = Box.Mapping();
  // As PatchOverview draws on the box.
  c.SelectClipRgn(nullptr);
  c.IntersectClipRect(part.left(), part.top(), part.right() + 1, part.bottom() + 1);
  c.SetCopyMode(SRCCOPY);
  c.Draw(0, 0, OverviewPicture.StartPixels());
  PaintOverviewFrames(*f->View, Views[1], true);
  TDrawingPaintData data = Data;
  f->ByCells = byCells;
  f->Part = part;
  if (byCells) {
    f->Cells = OverviewCells;
    data.Cells = &f->Cells;
  }
  if (!ElementIndex.BuiltFor(Elements)) ElementIndex.Update(Elements, Areas, &Blocks);
  f->Paint = std::make_unique<TSteppedDrawingPaint>(*f->View, data);
  f->Key = Keys.Whole();
  f->Marks = Keys.Marks;
  f->Changes = DrawingChangeCount();
  f->MarkWrites = RecMarkWrites();
  f->Count = Elements.Count();
  f->Elements = Elements.Count() > 0 ? &Elements[1] : nullptr;
  f->Box = &Box;
  f->Mapping = Box.Mapping();
  f->Width = Box.width();
  f->Height = Box.height();
  OverviewFollow = std::move(f);
  OverviewPicture.PutBackKept(Box);
  QTimer::singleShot(0, this, [this] { StepOverviewFollow(); });
  return true;
}

void TFCadMDI::StepOverviewFollow() {
  if (!OverviewFollow) return;
  TOverviewPatchPaint& f = *OverviewFollow;
  TQPaintBox* box = Views[2].PaintBox;
  const auto showAgain = [&] {
    if (Main.pntOver && box == Main.pntOver && Main.CurrentDrawing == this && !Closing) Main.pntOver->Repaint();
  };
  const bool fits = !Closing && box == f.Box && box->width() == f.Width && box->height() == f.Height &&
                    SameViewMapping(box->Mapping(), f.Mapping) && f.Changes == DrawingChangeCount() &&
                    f.MarkWrites == RecMarkWrites() && f.Count == Elements.Count() &&
                    f.Elements == (Elements.Count() > 0 ? &Elements[1] : nullptr);
  if (!fits) {
    // Drawn again over all the changes since the kept picture.
    DropOverviewFollow();
    showAgain();
    return;
  }
  timespec t0{}, t1{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
  const bool done = f.Paint->Step(OverviewFollowStepSeconds);
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
  OverviewFollowCpu += double(t1.tv_sec - t0.tv_sec) + double(t1.tv_nsec - t0.tv_nsec) * 1e-9;
  if (!done) {
    QTimer::singleShot(0, this, [this] { StepOverviewFollow(); });
    return;
  }
  // Outside the marked cells the picture stays as it was, as RedrawCells leaves it.
  TCanvas& c = *f.Canvas;
  if (f.ByCells) {
    const QRegion keep = f.Cells.UnmarkedIn(f.Part);
    if (!keep.isEmpty()) {
      c.SelectClipRgn(&keep);
      c.SetCopyMode(SRCCOPY);
      c.Draw(0, 0, OverviewPicture.KeptPixels());
    }
  }
  c.SelectClipRgn(nullptr);
  c.ReleaseDevice();
  const std::unique_ptr<TOverviewPatchPaint> patch = std::move(OverviewFollow);
  const TPaintOutcome outcome = patch->Paint->Outcome();
  NotePaintOutcome(outcome);
  // Still the patch to draw: nothing it stands for changed meanwhile.
  const TOverviewKey keys = OverviewPictureKeyParts(*box, PaintDataOf(2), Views[1]);
  bool byCells = false;
  QRect part;
  if (keys.Whole() != patch->Key || !OverviewPatchable(*box, keys, byCells, part) || byCells != patch->ByCells ||
      part != patch->Part || (byCells && !OverviewCells.SameMarks(patch->Cells))) {
    showAgain();
    return;
  }
  OverviewPicture.KeepPatchedImage(std::move(patch->Image), c, patch->Key, patch->Marks, outcome);
  OverviewKept();
  showAgain();
}

void TFCadMDI::DropOverviewFollow() { OverviewFollow.reset(); }

void TFCadMDI::OverviewKept() {
  OverviewDamage = TRect2D{};
  OverviewDamageNone = true;
  OverviewDamageMargin = 0;
  OverviewDamageWhole = false;
  MarksChangedInBox = false;
  OverviewCells.Clear();
  OverviewCellsCover = true;
  OverviewDamageByCells = false;
  OverviewKeptAtChange = DrawingChangeCount();
  ChangesSinceOverview = 0;
}

void TFCadMDI::NoteChangeBox(double X1, double Y1, double X2, double Y2, std::int32_t Margin) {
  // A change noted by its box alone: the overview's cells do not hold all it changed.
  OverviewCellsCover = false;
  NoteChangeBoxOnly(X1, Y1, X2, Y2, Margin);
}

void TFCadMDI::ArmCellChange() {
  OverviewDamageByCells = true;
  OverviewDamageNone = false;
  ArmChange();
}

void TFCadMDI::NoteChangeBoxOnly(double X1, double Y1, double X2, double Y2, std::int32_t Margin) {
  double grow = 0;
  if (TQPaintBox* box = Views[1].PaintBox) grow = std::abs(box->LocalToWorldX(Margin) - box->LocalToWorldX(0));
  const TRect2D box{std::min(X1, X2) - grow, std::min(Y1, Y2) - grow, std::max(X1, X2) + grow,
                    std::max(Y1, Y2) + grow};
  if (OverviewDamageNone) {
    OverviewDamage = box;
    OverviewDamageNone = false;
  } else {
    OverviewDamage = {std::min(OverviewDamage.MinX, box.MinX), std::min(OverviewDamage.MinY, box.MinY),
                      std::max(OverviewDamage.MaxX, box.MaxX), std::max(OverviewDamage.MaxY, box.MaxY)};
  }
  OverviewDamageMargin = std::max(OverviewDamageMargin, Margin);
  ArmChange();
}

void TFCadMDI::ArmChange() {
  ChangeBoxArmed = true;
  if (ChangeBoxDisarmQueued) return;
  ChangeBoxDisarmQueued = true;
  // The change ends with the input that made it. A whole repaint of the drawing area
  // still due then was asked for by it: what it changed may lie outside the box. (The
  // changes counted before it, which the overview may still be following, are noted.)
  const std::uint64_t before = ChangesSinceOverview;
  QTimer::singleShot(0, this, [this, before] {
    ChangeBoxDisarmQueued = false;
    ChangeBoxArmed = false;
    if (DrawArea && DrawArea->PaintPending() && ChangesSinceOverview > before) OverviewDamageWhole = true;
  });
}

void TFCadMDI::ClearView(int View) {
  CheckView(View);
  TQPaintBox* box = Views[View].PaintBox;
  if (!box) return;
  TCanvas& c = box->GetCanvas();
  c.SetPenMode(pmCopy);
  c.FillRect(TCanvasRect{0, 0, box->width(), box->height()}, ScreenSettings.Colors[BackgroundColourIndex]);
}

void TFCadMDI::RepaintViews() {
  for (int v = 1; v <= 2; ++v) {
    if (!Views[v].PaintBox) continue;
    ClearView(v);
    RepaintView(v);
    SetXorPreview(v, 2);
    Views[v].PaintBox->ShowBufferRect(0, 0, Views[v].PaintBox->width(), Views[v].PaintBox->height());
  }
}

void TFCadMDI::InvalidateRecBox(double X1, double Y1, double X2, double Y2, std::int32_t Margin) {
  TQPaintBox* box = Views[1].PaintBox;
  if (!box) return;
  NoteChangeBox(X1, Y1, X2, Y2, Margin);
  LastInvalidatedRect = AreaPixelRect(*box, X1, Y1, X2, Y2, Margin);
  const auto [l, t, r, b] = LastInvalidatedRect;
  if (l >= r || t >= b) return;
  // The preview goes first and comes back after: drawn over a region that was redrawn
  // beneath it, its XOR pixels would no longer cancel out.
  const int shown = Views[1].XorState;
  SetXorPreview(1, 0);
  TCanvas& c = box->GetCanvas();
  c.SelectClipRgn(nullptr);
  c.IntersectClipRect(l, t, r, b);
  c.SetPenMode(pmCopy);
  c.FillRect(TCanvasRect{l, t, r, b}, ScreenSettings.Colors[BackgroundColourIndex]);
  RepaintView(1);
  c.SelectClipRgn(nullptr);
  if (shown == 1) SetXorPreview(1, 1);
  box->ShowBufferRect(l, t, r, b);
}

void TFCadMDI::SetXorPreview(int View, int Mode) {
  CheckView(View);
  TViewRecord& v = Views[View];
  if (!v.PaintBox) return;
  if (Mode == 2) Mode = v.LastXorRequest;
  if (Mode == v.XorState) return;
  v.XorState = Mode;
  v.LastXorRequest = Mode;
  if (TQopeItem* item = OpeItems[Main.OpeType]) {
    Input.XorView = static_cast<std::uint8_t>(View);
    item->DoDrawX(Mode);
  }
}

void TFCadMDI::RepaintIfRequested() {
  if (!RepaintRequested) return;
  RepaintRequested = 0;
  RepaintViews();
}

void TFCadMDI::SetOpe(int Ope) {
  if (Ope < 0 || Ope >= OpeSlotCount) throw std::out_of_range("operation " + std::to_string(Ope));
  const int old = Main.OpeType;
  if (Ope != old && Main.OpeButtons[old]) Main.OpeButtons[old]->SetDown(false);
  if (Main.OpeButtons[Ope]) Main.OpeButtons[Ope]->SetDown(true);
  Main.NextOpeType = static_cast<std::uint8_t>(Ope);
  FinalOpe();
  Main.PendingStepMark = 0;
  Main.PrevOpeType = Main.OpeType;
  Main.OpeType = static_cast<std::uint8_t>(Ope);
  InitOpe();
}

void TFCadMDI::FinalOpe() {
  if (TQopeItem* item = OpeItems[Main.OpeType]) item->DoFinal();
  Main.TempElementCount = 0;
  Main.TempCompanionCount = 0;
  Main.SetEditShortCuts(true);
}

void TFCadMDI::InitOpe() {
  Input = TOpeInput{};
  for (int v = 1; v <= 3; ++v) Views[v].LastXorRequest = 0;
  if (TQopeItem* item = OpeItems[Main.OpeType]) item->DoInit();
}

void TFCadMDI::ShowCursorPos(int X, int Y) {
  if (Main.EB_DrawAreaSizeX) Main.EB_DrawAreaSizeX->setText(QString::number(DrawArea->width()));
  if (Main.EB_DrawAreaSizeY) Main.EB_DrawAreaSizeY->setText(QString::number(DrawArea->height()));
  const double wx = DrawArea->LocalToWorldX(X), wy = DrawArea->LocalToWorldY(Y);
  const std::int32_t area = WriteArea >= 0 && WriteArea < static_cast<std::int32_t>(Areas.size()) ? WriteArea : 0;
  const TCadCutArea& a = Areas[area];
  const double n = a.Scale != 0 ? a.Scale : 1.0;
  const double d = a.ScaleDen != 0 ? a.ScaleDen : 1.0;
  const double ox = area == 0 ? DrawData.Origin.X : a.Left;
  const double oy = area == 0 ? DrawData.Origin.Y : a.Bottom;
  char x[64], y[64];
  std::snprintf(x, sizeof x, "X=%-8.2f", (wx - ox) * d / n);
  std::snprintf(y, sizeof y, "Y=%-8.2f", (wy - oy) * d / n);
  Main.SetStatusPanel(2, x);
  Main.SetStatusPanel(3, y);
}

// Zoom-all: with "図面表示" the drawing's extents grown from the paper, else the paper;
// either widened by the border space.
void TFCadMDI::ZoomToExtents(const TGatheredExtents* Gathered) {
  TViewRecord& v = Views[1];
  PaperExtents(Paper, v.X1, v.Y1, v.X2, v.Y2);
  if (DrawingSettings.ShowDrawing) {
    const bool gathered = Gathered && Gathered->StartX == v.X2 && Gathered->StartY == v.Y2;
    const TRect2D e = gathered ? Gathered->Extents
                               : CalcDrawingExtents(*DrawArea, true, v.X2, v.Y2, KindMask, LayerMask, Elements,
                                                    Pool, Areas);
    if (e.MinX < e.MaxX && e.MinY < e.MaxY) {
      v.X1 = e.MinX;
      v.Y1 = e.MinY;
      v.X2 = e.MaxX;
      v.Y2 = e.MaxY;
    }
  }
  DrawArea->ZoomArea(v.X1, v.Y1, v.X2, v.Y2);
  InflateByBorderSpace(*DrawArea, v.X1, v.Y1, v.X2, v.Y2);
  DrawArea->ZoomArea(v.X1, v.Y1, v.X2, v.Y2);
}

void TFCadMDI::DrawAreaPaint() {
  if (Resizing) return;
  Main.CurrentDrawing = Main.CurrentDrawing ? Main.CurrentDrawing : this;
  const int view = FindView(DrawArea);
  if (view == 0) return;
  if (DrawArea->property("kvFirstPaint").toInt() == 1) {
    // A drawing read from a file shows its whole content the first time, as zoom-all
    // shows it.
    DrawArea->setProperty("kvFirstPaint", 0);
    ZoomToExtents();
  }
  // A whole repaint while a change notes its box: what the change did may lie outside.
  if (view == 1 && ChangeBoxArmed) OverviewDamageWhole = true;
  // Pixels marked for a partial repaint are drawn by this one.
  if (view == 1) AreaCells.Clear();
  RepaintView(view);
  if (PreviewRestore && Main.OpeType != OpeSlot::LineCut) SetXorPreview(view, 2);
  PreviewRestore = 1;
  Main.RepaintMark = 0;
  // Rulers follow the view, in the base area's scale when the grid asks for it.
  const double scale = DrawArea->Scale();
  double ratio = scale, offsetY = DrawArea->GetWorld(1), offsetX = DrawArea->GetWorld(0);
  if (DrawData.GridRec.CoordSystem != 0 && Areas[0].ScaleDen != 0 && Areas[0].Scale != 0) {
    const double areaScale = Areas[0].Scale / Areas[0].ScaleDen;
    ratio = scale / areaScale;
    offsetY /= areaScale;
    offsetX /= areaScale;
  }
  Ruler_Left->SetRatio(ratio);
  Ruler_Left->SetOffset(offsetY);
  Ruler_Top->SetRatio(ratio);
  Ruler_Top->SetOffset(offsetX);
  UpdateZoomDisplays(view);
  // The drawing is on the screen: the read generation's snapshot may be laid out now.
  DeferredSnapshotJob.Due();
}

// The zoom percentage (26 world units per 100 pixels are 100 %), its track bar, the
// scroll bars and the overview follow view 1.
void TFCadMDI::UpdateZoomDisplays(int) {
  if (Main.EB_DrawAreaSizeX) Main.EB_DrawAreaSizeX->setText(QString::number(DrawArea->width()));
  if (Main.EB_DrawAreaSizeY) Main.EB_DrawAreaSizeY->setText(QString::number(DrawArea->height()));
  const double scale = DrawArea->Scale();
  const double p = std::min(26.0 / scale, 100000.0);
  const std::int64_t rounded = RoundHalfUp(p);
  const int track = rounded <= 100 ? static_cast<int>(rounded)
                                   : static_cast<int>(100 + RoundHalfUp((static_cast<double>(rounded) - 100) / 15));
  const QString text = QString::number(static_cast<double>(RoundHalfUp(p * 10)) / 10.0) + QStringLiteral("%");
  if (Main.TI_OvZoom) {
    Main.ZoomTrackLive = false;
    const QSignalBlocker block(Main.TI_OvZoom);
    Main.TI_OvZoom->setValue(track);
    Main.ZoomTrackLive = true;
  }
  if (Main.CB_DspScale) Main.CB_DspScale->setEditText(text);
  if (Main.CB_OvDspScale) Main.CB_OvDspScale->setEditText(text);
  const TViewRecord& v = Views[1];
  const double h = v.Y2 - v.Y1, w = v.X2 - v.X1;
  const double cx = (DrawArea->GetWorld(0) + DrawArea->GetWorld(2)) / 2;
  const double cy = (DrawArea->GetWorld(1) + DrawArea->GetWorld(3)) / 2;
  if (h > 0 && w > 0) {
    const QSignalBlocker bv(SCB_V), bh(SCB_H);
    SCB_V->setValue(SCB_V->maximum() - static_cast<int>(RoundHalfUp(cy / h * 100)));
    SCB_H->setValue(static_cast<int>(RoundHalfUp(cx / w * 100)));
    LastScrollV = SCB_V->value();
    LastScrollH = SCB_H->value();
  }
  if (Main.pntOver && Main.CurrentDrawing == this) {
    const bool inside = DrawArea->GetWorld(0) >= v.X1 && DrawArea->GetWorld(2) <= v.X2 &&
                        DrawArea->GetWorld(1) >= v.Y1 && DrawArea->GetWorld(3) <= v.Y2;
    double x1 = inside ? v.X1 : DrawArea->GetWorld(0), y1 = inside ? v.Y1 : DrawArea->GetWorld(1);
    double x2 = inside ? v.X2 : DrawArea->GetWorld(2), y2 = inside ? v.Y2 : DrawArea->GetWorld(3);
    // A margin of 5 of the overview's pixels at the scale this zoom gives it, worked out
    // from the rectangle alone: taken at the overview's scale of the moment, it gave a
    // slightly other mapping at every repaint of the drawing area until the two met, and
    // each time the overview's kept picture was of no use and it was painted whole.
    TQPaintBox& over = *Main.pntOver;
    const double lw = over.GetLocal(2) - over.GetLocal(0) - 10.0, lh = over.GetLocal(3) - over.GetLocal(1) - 10.0;
    const double s = lw > 0 && lh > 0 ? std::max((x2 - x1) / lw, (y2 - y1) / lh) : 0.0;
    const double d = s > 0 ? 5.0 * s : over.LocalToWorldLen(5);
    over.ZoomArea(x1 - d, y1 - d, x2 + d, y2 + d, false);
  }
  // The text box over the drawing sizes its characters by the view's scale.
  if (auto* box = dynamic_cast<TSRichEdit*>(Main.MTextBox.data()); box && Main.OpeType != OpeSlot::Change &&
      Main.OpeType != OpeSlot::Measure)
    box->SetScale(DrawArea->Scale());
  if (Main.pntOver && Main.CurrentDrawing == this) Main.pntOver->Invalidate();
}

