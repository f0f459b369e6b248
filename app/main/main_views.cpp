// The main window's three views of its own data sets: the hidden DrawArea and the
// overview show the block data set, the save dialog's preview box the temporary one.
// Each has a record like a drawing window's view; the operation in force paints its
// own picture there, operation 0 the data set itself.
#include <QLineEdit>
#include <cstdio>

#include "app/main/cad_main.h"
#include "app/main/main_data_sets.h"
#include "app/main/save_dialog_panels.h"
#include "app/window/cad_mdi.h"
#include "app/window/drawing_extents.h"
#include "app/window/operation_slot.h"
#include "app/window/render/draw_context.h"
#include "components/view/qpaint_box.h"
#include "app/window/drawing_painter.h"
#include "model/painting/world_drawing.h"
#include "model/environment/main_settings.h"
#include "model/painting/colour_blend.h"
#include "platform/canvas.h"
#include "platform/codepage.h"

namespace {
constexpr int cDragColour = 7;        // "選択矩形枠色"
constexpr int cQuickZoomColour = 8;   // "クイックズーム色"
constexpr int cOverviewFrame = 15;    // "上空表示画面枠"
// Dynamic property on each box: 1 asks the next Pnt_DlgPaint to zoom to the rectangle stored in
// the view record, and that paint sets it back to 0.
constexpr char cZoomOnPaint[] = "kvZoomOnPaint";

// Reads the settings at each call, so a changed colour shows at the next paint. Index must lie
// within ScreenSettings.Colors.
std::int32_t Colour(int Index) { return ScreenSettings.Colors[static_cast<std::size_t>(Index)]; }
}  // namespace

// May run again: DrawArea and edtDlg are made once, while the boxes and colours are bound afresh.
// Without SavePanels view 3 gets a null box, which the paint methods below skip.
void TFCadMain::InitMainViews() {
  if (!DrawArea) {
    DrawArea = new TQPaintBox(this);
    DrawArea->setObjectName(QStringLiteral("DrawArea"));
    DrawArea->hide();
  }
  if (!edtDlg) edtDlg = new QLineEdit(this);
  TQPaintBox* preview = SavePanels ? SavePanels->Pnt_Dlg : nullptr;
  // Element 0 is a filler so that an index equals its view number: 1 DrawArea, 2 overview, 3 save
  // preview.
  TQPaintBox* boxes[] = {nullptr, DrawArea, pntOver, preview};
  QLineEdit* edits[] = {nullptr, edtDrawArea, edtOver, edtDlg};
  for (int v = 1; v <= 3; ++v)
    InitMainView(MainViews[v], boxes[v], edits[v], Colour(cDragColour), Colour(cQuickZoomColour),
                 Colour(ScreenColor::Background));
}

void TFCadMain::InitMainView(TViewRecord& V, TQPaintBox* Box, QLineEdit* Edit, std::int32_t Drag,
                             std::int32_t Zoom, std::int32_t Back) {
  V.PaintBox = Box;
  V.FocusEdit = Edit;
  if (Box) {
    Box->setProperty(cZoomOnPaint, 1);
    Box->SetColor(Back);
    Box->SetJWColor(Zoom);
    Box->SetQPDragColor(Drag);
    // The overview and the open dialog's preview zoom by their own steps about the
    // point under the pointer; the hidden measuring box takes no wheel.
    if (Box != DrawArea) {
      // Handled is set before the test for a drawing, so the wheel is used up even when nothing
      // zooms. The steps are factors of the current scale: one down and one up give 1.15 * 0.85 =
      // 0.9775, not quite the old scale.
      auto wheel = [this](TQPaintBox& B, bool Down, bool& Handled) {
        Handled = true;
        if (NoActiveDrawing()) return;
        B.ZoomAt(B.MouseWorldX, B.MouseWorldY, B.Scale() * (Down ? 1.15 : 0.85));
        B.Repaint();
      };
      Box->OnMouseWheelUp = [wheel](TQPaintBox& B, TShiftState, int, int, bool& Handled) { wheel(B, false, Handled); };
      Box->OnMouseWheelDown = [wheel](TQPaintBox& B, TShiftState, int, int, bool& Handled) { wheel(B, true, Handled); };
    }
  }
  // Moved beyond the parent's top left corner instead of hidden, because a hidden widget cannot
  // take the keyboard focus. An edit of 100 by 20 goes to (-100, -20).
  if (Edit) Edit->move(-Edit->width(), -Edit->height());
}

// Accepts a view's paint box or its focus edit. Null and unknown objects give 3, so callers can
// index MainViews with the result unchecked.
int TFCadMain::FindMainView(const QObject* Box) const {
  for (int v = 1; v <= 3; ++v)
    if (Box && (static_cast<const QObject*>(MainViews[v].PaintBox) == Box ||
                static_cast<const QObject*>(MainViews[v].FocusEdit) == Box))
      return v;
  return 3;
}

// A new picture carries no rubber drawing yet, hence XorState 0; LastXorRequest is kept so that
// SetMainViewXor(View, 2) can bring the drawing back. RubberView must be set before DoPaint, since
// QoiNonePaint and the two mark painters below find their box through it.
void TFCadMain::PaintMainView(int View) {
  MainViews[View].XorState = 0;
  if (TQopeItem* item = OpeItems[OpeType]) {
    RubberView = View;
    item->DoPaint();
  } else {
    PaintMainViewData(View);
  }
}

void TFCadMain::SetMainViewXor(int View, int Mode) {
  TViewRecord& v = MainViews[View];
  // Mode 2 repeats the last request. If that was 1 and a paint has just reset XorState to 0, Mode
  // becomes 1, differs from the state and DoDrawX(1) runs; if it was 0, nothing is drawn.
  if (Mode == 2) Mode = v.LastXorRequest;
  if (Mode == v.XorState) return;
  // Recorded even when no operation is in force, so the state follows the requests and not what
  // was drawn.
  v.XorState = Mode;
  v.LastXorRequest = Mode;
  if (TQopeItem* item = OpeItems[OpeType]) {
    RubberView = View;
    item->DoDrawX(Mode);
  }
}

// Draws the set without asking the operation in force. View 3 takes the temporary set, views 1 and
// 2 the block set; a view number outside 1 to 3, a missing box or a missing set draws nothing.
void TFCadMain::PaintMainViewData(int View) {
  if (View < 1 || View > 3 || !MainViews[View].PaintBox) return;
  TQPaintBox& box = *MainViews[View].PaintBox;
  const TMainDataSet* set = View == 3 ? TempSet.get() : BlockSet.get();
  if (!set) return;
  TDataSetPaintArgs args;
  args.Mode = 0;
  args.Count = set->Elements.Count();
  args.ShowPaper = View != 3;
  args.Paper = &MainPaper;
  args.OpeType = OpeType;
  args.SubMode = SubMode;
  if (OpeType == OpeSlot::AreaSort) args.AlignLine = AlignGuide;
  // The base mark needs a paste waiting to be placed, one of the two selecting operations, a set
  // with elements and ShowPasteBase; otherwise args keeps its default.
  if (ClipSets.PlacePending && (OpeType == OpeSlot::Select || OpeType == OpeSlot::DirectSelect) && args.Count > 0 &&
      ShowPasteBase) args.BaseMark = PasteBase;
  // Pointers into CommandMarks, not copies: the records must stay in place until PaintDataSet
  // returns.
  for (std::size_t k = 0; k < 3; ++k) args.WorkingSets[k] = &CommandMarks.CommandRecs[k];
  // The status bar counts the current drawing's elements, not those of this set.
  if (CurrentDrawing) SetStatusPanel(6, std::to_string(CurrentDrawing->Elements.Count()));
  PaintDataSet(box, *set, args);
  if (View != 2 || !MainViews[1].PaintBox) return;
  // The overview outlines what view 1 is to show.
  TCanvas& c = box.GetCanvas();
  const std::int32_t frame = Colour(cOverviewFrame);
  // Pen and brush are set in full here, so the frame does not depend on what PaintDataSet left on
  // the canvas. It is drawn after the data and so lies on top.
  c.SetPenMode(pmCopy);
  c.SetPenStyle(psSolid);
  c.SetPenWidth(3);
  c.SetPenColor(frame);
  c.SetBrush({BlendColors(Colour(ScreenColor::Background), frame, 7), bsSolid});
  const TViewRecord& v1 = MainViews[1];
  BoxDrawRectW(box, TRectW{v1.X1, v1.Y1, v1.X2, v1.Y2});
  // Leaves the canvas without a fill, so that shapes drawn later on it are not filled with the
  // frame's blend.
  c.SetBrushStyle(bsClear);
}

// Has no view parameter: the caller must have set RubberView, as PaintMainView does.
void TFCadMain::QoiNonePaint() { PaintMainViewData(RubberView); }

// The order matters: zoom first, since the picture depends on the scale, then the picture, then
// the rubber drawing on top of it.
void TFCadMain::Pnt_DlgPaint(TQPaintBox& Sender) {
  const int view = FindMainView(&Sender);
  TViewRecord& v = MainViews[view];
  if (v.PaintBox && v.PaintBox->property(cZoomOnPaint).toInt() == 1) {
    // Cleared before ZoomArea, so a paint set off by the zoom would not zoom again. It is used up
    // even if the stored rectangle is empty; a rectangle stored later needs the property set to 1
    // again.
    v.PaintBox->setProperty(cZoomOnPaint, 0);
    if (v.X2 > v.X1 && v.Y2 > v.Y1) v.PaintBox->ZoomArea(v.X1, v.Y1, v.X2, v.Y2);  // nothing stored yet: as it is
  }
  PaintMainView(view);
  SetMainViewXor(view, 2);
}

// For the overview the extents are worked out anew and stored; the other two views return to the
// rectangle already in their record.
void TFCadMain::Pnt_DlgZoomAll(TQPaintBox& Sender) {
  const int view = FindMainView(&Sender);
  TViewRecord& v = MainViews[view];
  if (!v.PaintBox) return;
  if (view == 2 && BlockSet) {
    std::array<std::uint8_t, 21> kinds;
    std::array<std::uint8_t, 256> layers;
    // Every entry becomes 1, so no element kind and no layer is treated differently from the rest.
    kinds.fill(1);
    layers.fill(1);
    const TRect2D r = CalcDrawingExtents(*v.PaintBox, true, MainPaper.Width, MainPaper.Height, kinds, layers,
                                         BlockSet->Elements, BlockSet->StringPool, BlockSet->Areas);
    v.X1 = r.MinX, v.Y1 = r.MinY, v.X2 = r.MaxX, v.Y2 = r.MaxY;
    // InflateByBorderSpace receives the box already zoomed to the bare extents; the zoom at the
    // end then applies the rectangle in the record.
    v.PaintBox->ZoomArea(v.X1, v.Y1, v.X2, v.Y2);
    InflateByBorderSpace(*v.PaintBox, v.X1, v.Y1, v.X2, v.Y2);
  }
  v.PaintBox->ZoomArea(v.X1, v.Y1, v.X2, v.Y2);
}

void TFCadMain::pntMouseUp(TQPaintBox& Sender) {
  const int view = FindMainView(&Sender);
  if (MainViews[view].PaintBox) MainViews[view].PaintBox->SetFocusToView();
  PreviewMouseInput(view);
}

void TFCadMain::pntMouseMove(TQPaintBox& Sender, int X, int Y) {
  PreviewMouseInput(FindMainView(&Sender));
  ShowPreviewCursorPos(X, Y);
}

// Converts with view 3's box, so X and Y must be pixels of that box.
void TFCadMain::ShowPreviewCursorPos(int X, int Y) {
  TQPaintBox* box = MainViews[3].PaintBox;
  if (!box) return;
  if (EB_DrawAreaSizeX) EB_DrawAreaSizeX->setText(QString::number(box->width()));
  if (EB_DrawAreaSizeY) EB_DrawAreaSizeY->setText(QString::number(box->height()));
  char text[48];
  // Left-aligned in at least eight places with two decimals: 12.5 gives "X=12.50" and three
  // blanks.
  std::snprintf(text, sizeof text, "X=%-8.2f", box->LocalToWorldX(X));
  SetStatusPanel(2, text);
  std::snprintf(text, sizeof text, "Y=%-8.2f", box->LocalToWorldY(Y));
  SetStatusPanel(3, text);
}

// Hiding paints the same mark in the background colour; what lay beneath returns with the next
// full paint. RubberView chooses the box.
void TFCadMain::DrawBasePointMark(bool Show) {
  if (TQPaintBox* box = MainViews[RubberView].PaintBox)
    PaintBasePointMark(*box, PasteBase[0], PasteBase[1],
                       Colour(Show ? ScreenColor::MoveBase : ScreenColor::Background));
}

void TFCadMain::DrawAlignLine(bool Show) {
  if (TQPaintBox* box = MainViews[RubberView].PaintBox)
    PaintAlignLine(*box, AlignGuide, Colour(Show ? 17 : ScreenColor::Background));  // 17 "ガイドライン"
}

// Elements are counted from 1, so the loop includes Count(). It resets the tags without
// repainting.
void TFCadMain::ClearMainSelection() {
  if (!BlockSet) return;
  for (std::int32_t i = 1; i <= BlockSet->Elements.Count(); ++i) BlockSet->Elements[i].Attr.Tag = 0;
}
