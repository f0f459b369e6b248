// The print-range command: shows the print frame on the drawing with the print tool
// window; while "範囲移動" is down (step 1) the frame follows the snapped cursor as an
// XOR rectangle and a left click places it. The rate typed while it runs belongs to
// the frame; the drawing's own rate comes back when it ends.
#include "app/commands/print_range/print_range_command.h"

#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/command_codes.h"
#include "app/commands/preview/preview_frame.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/print_range/print_tool_link.h"
#include "app/window/cad_mdi.h"
#include "app/window/drawing_extents.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "app/window/print_render.h"
#include "components/view/qpaint_box.h"
#include "model/environment/main_settings.h"

// The functions in this link start empty and are filled from outside, so each call in this file
// tests its function first; the command then also runs without a tool window.
TPrintToolLink PrintToolLink;

namespace {
// Enables or disables the main window's "切り取り" item.
void EnableCutItem(bool Enable) {
  if (PrintToolLink.EnableCut) PrintToolLink.EnableCut(Enable);
}
}  // namespace

// The table is empty: this command contributes no title or guide rows of its own.
const TPromptRows& PrintRangePrompts() {
  static const TPromptRows rows;
  return rows;
}

// The XOR preview draws the outline from this copy. RangeWork may therefore change only after the
// old outline was hidden, or the hide would draw a different rectangle and leave the old one
// visible.
void TPrintRangeCommand::GatherPreview(TPreviewCommand& C) const {
  C.PrintRangeValid = RangeWork.OutlineValid;
  for (int k = 0; k < 4; ++k) C.PrintRange[k] = RangeWork.Outline[k];
}

void TPrintRangeCommand::Bind() {
  TQopeItem* print = Host.Item(OpeSlot::Print);
  if (!print) return;
  print->OnInit = [this](TQopeItem&) { QoiPrintInit(); };
  print->OnInput = [this](TQopeItem&) { QoiPrintInput(); };
  print->OnFinal = [this](TQopeItem&) { QoiPrintFinal(); };
}

// Starts the command: the drawing's own rate is set aside, the frame of an earlier run is taken up
// again or a new one is set up, and then the tool window is shown.
void TPrintRangeCommand::QoiPrintInit() {
  TFCadSub& H = Host;
  if (H.NoActiveDrawing()) return;
  TFCadMDI& d = *H.CurrentDrawing;
  TMainLink& Main = H.Main;
  TPrintFrameFields& f = PrintFrameOf(d);
  Main.OpeSubMode = 1;
  RangeWork.OutlineValid = false;
  H.StartDrawingCommand(OpeSlot::Print);

  const TPrinterMetrics m = PrinterMetrics(ProgramPrinter());
  // A frame set up for another printer or paper is placed anew.
  if (f.FrameValid && (m.ResX != f.FramePrintPxW || m.ResY != f.FramePrintPxH || m.PhysPxW != f.FramePhysPxW ||
                       m.PhysPxH != f.FramePhysPxH))
    f.FrameValid = false;
  // This must be read before the lines below change PrintRate, since QoiPrintFinal gives this
  // value back to the drawing.
  f.RateBefore = d.InpData.PrintRate;
  if (f.FrameValid) {
    d.InpData.PrintRate = f.FrameRate;
  } else {
    const double margin = 0;  // the print margin setting of this system
    // Turns the printer's offset from dots to a length: OffX 60 at DpiX 600 and Scale 1000 gives
    // 60 * 254 * 1000 / 600 / 1000 = 25.4. A resolution of 0 gives 0 instead of a division by
    // zero.
    f.FrameX = m.DpiX > 0 ? m.OffX * 254.0 * m.Scale / m.DpiX / 1000.0 + margin : 0;
    f.FrameY = m.DpiY > 0 ? m.OffY * 254.0 * m.Scale / m.DpiY / 1000.0 + margin : 0;
    f.FrameOrientation = d.Paper.Direction != 0 ? 1 : 0;
    f.RateAtSetup = d.InpData.PrintRate;
    f.FramePrintPxW = m.ResX, f.FramePrintPxH = m.ResY;
    f.FramePhysPxW = m.PhysPxW, f.FramePhysPxH = m.PhysPxH;
  }
  // Taken before the fitted percentage is put in, so an automatic rate (below 1) is kept here as
  // it was until QoiPrintFinal stores the rate then in use.
  f.FrameRate = d.InpData.PrintRate;
  // An automatic rate shows, and works with, the fitted percentage.
  if (d.InpData.PrintRate < 1) d.InpData.PrintRate = FittedRate(d.Paper, m);
  f.PrintPaper = d.Paper;
  f.FrameValid = true;
  f.FrameActive = true;
  Main.CommandMarks.PrintToolShown = true;
  if (PrintToolLink.EnableRatePanel) PrintToolLink.EnableRatePanel(false);
  if (PrintToolLink.Show) PrintToolLink.Show(d);
  UpdatePrintFrame(d);
  EnableCutItem(false);
}

void TPrintRangeCommand::QoiPrintInput() {
  TFCadSub& H = Host;
  if (H.NoActiveDrawing()) return;
  TFCadMDI& d = *H.CurrentDrawing;
  TMainLink& Main = H.Main;
  TPrintFrameFields& f = PrintFrameOf(d);
  TPrintRangeWork& w = RangeWork;
  // Esc ends the frame's move: the frame stays where it was last placed.
  if (H.Step == PrintRangeStep::Place && d.Input.Event == cKeyEsc) {
    // Hide comes first because it needs the outline and the cursor mark still in place to remove
    // them.
    d.SetXorPreview(1, XorMode::Hide);
    w.OutlineValid = false;
    H.CursorShape = TXorShape();
    H.Step = PrintRangeStep::Tool;
    if (PrintToolLink.ReleaseRangeMove) PrintToolLink.ReleaseRangeMove();
    return;
  }
  if (d.Input.View != 1 || H.Step != PrintRangeStep::Place) return;
  const TCommandSnap snap = H.SnapSearch(Main.SnapMask, true);
  TLine2D frame;
  // Works out the rectangle the frame would have with its base point at the snapped cursor; the
  // stored frame does not change until the click.
  CalcPrintFrame(FrameInputOf(d, PrinterMetrics(ProgramPrinter())), f.FrameBasePoint, frame, snap.X, snap.Y);
  switch (d.Input.Event) {
    case 0:
    case OpeEvent::Shift: {
      const TXorShape mark = H.Preview().CursorCircleAt(snap.X, snap.Y);
      const double outline[4] = {frame.P1.X, frame.P1.Y, frame.P2.X, frame.P2.Y};
      // Nothing is redrawn while both the mark and the outline are unchanged, as when the mouse
      // moves but the snap stays on the same point.
      bool differ = !w.OutlineValid || H.CursorShape != mark;
      for (int k = 0; k < 4; ++k) differ = differ || w.Outline[k] != outline[k];
      if (!differ) return;
      d.SetXorPreview(1, XorMode::Hide);
      H.CursorShape = mark;
      for (int k = 0; k < 4; ++k) w.Outline[k] = outline[k];
      w.OutlineValid = true;
      d.SetXorPreview(1, XorMode::Show);
      return;
    }
    case OpeEvent::Left:
    case OpeEvent::Left | OpeEvent::Shift:
      d.SetXorPreview(1, XorMode::Hide);
      w.OutlineValid = false;
      H.CursorShape = TXorShape();
      // Only the position is stored and the step is left alone, so as far as this handler goes a
      // further click places the frame again until Esc returns to the tool step.
      f.FrameX = snap.X;
      f.FrameY = snap.Y;
      UpdatePrintFrame(d);
      return;
    default: return;
  }
}

void TPrintRangeCommand::QoiPrintFinal() {
  TFCadSub& H = Host;
  if (H.NoActiveDrawing()) return;
  TFCadMDI& d = *H.CurrentDrawing;
  TMainLink& Main = H.Main;
  TPrintFrameFields& f = PrintFrameOf(d);
  d.SetXorPreview(1, XorMode::Hide);
  RangeWork.OutlineValid = false;
  Main.CommandMarks.PrintToolShown = false;
  if (PrintToolLink.Hide) PrintToolLink.Hide();
  if (PrintToolLink.EnableRatePanel) PrintToolLink.EnableRatePanel(true);
  // The rate typed during the command goes to the frame before the drawing gets its own rate back
  // below; in the other order the typed rate would be lost.
  f.FrameRate = d.InpData.PrintRate;
  f.FinishAfterPrint = PrintToolLink.FinishAfterPrint && PrintToolLink.FinishAfterPrint();
  d.InpData.PrintRate = f.RateBefore;
  f.FrameValid = true;
  f.PrintPaper = d.Paper;
  if (PrintToolLink.ShowPrintRate) PrintToolLink.ShowPrintRate(d.InpData.PrintRate);
  H.ResetCommandState();
  if (d.DrawArea) {
    TViewRecord& v = d.Views[1];
    PaperExtents(d.Paper, v.X1, v.Y1, v.X2, v.Y2);
    const TRect2D e = CalcDrawingExtents(*d.DrawArea, true, v.X2, v.Y2, d.KindMask, d.LayerMask, d.Elements, d.Pool,
                                         d.Areas);
    // The paper's extents stay in the view unless the drawing's extents have both a width and a
    // height. A single vertical line, with MinX equal to MaxX, therefore keeps the paper's.
    if (e.MinX < e.MaxX && e.MinY < e.MaxY) v.X1 = e.MinX, v.Y1 = e.MinY, v.X2 = e.MaxX, v.Y2 = e.MaxY;
    InflateByBorderSpace(*d.DrawArea, v.X1, v.Y1, v.X2, v.Y2);
  }
  d.RepaintView(1);
  EnableCutItem(true);
}
