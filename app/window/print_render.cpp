/*
 * Maps a world window onto the printer's pixels and paints the drawing there, and keeps the print
 * frame of each drawing window. PrintDrawingPage works from a TPrintWindow, as FullPageWindow or
 * FramePageWindow makes it, and a mode as PrintRenderMode gives it. Mode 3 records the page as a
 * QPicture that ReplayInBands turns into images; other modes paint directly. Frame state lives in
 * one map reached through PrintFrameOf, which UpdatePrintFrame reads to refresh the marks and the
 * extents of view 1.
 */
#include "app/window/print_render.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <algorithm>
#include <cmath>
#include <map>

#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/render/render_shared.h"
#include "components/view/qpaint_box.h"
#include "model/entities/block_explode.h"
#include "model/environment/main_settings.h"
#include "platform/canvas.h"
#include "platform/program_path.h"
#include "platform/printer_page.h"

namespace {

// The printer's mapping: world (X0, Y0) at the printable area's lower left pixel.
class TPrintView : public TPaintBoxView {
public:
  TPrintView(TCanvas& Canvas, const TPrintWindow& W) : Canvas(Canvas) {
    const double s = W.Scale();
    View.Scale = s;
    View.Local[2] = W.ResX;
    View.Local[3] = W.ResY;
    View.World[0] = W.X0;
    View.World[1] = W.Y0;
    // One scale serves both axes, so the far corner may lie beyond X0 + W0 or Y0 + H0.
    View.World[2] = W.X0 + W.ResX * s;
    View.World[3] = W.Y0 + W.ResY * s;
  }
  TCanvas& GetCanvas() override { return Canvas; }
  const TViewMapping& Mapping() const override { return View; }
  bool IsPrinter() const override { return true; }

private:
  TCanvas& Canvas;
  TViewMapping View;
};

TPrinterPage PageOf(const TPrinterMetrics& M) {
  TPrinterPage p;
  p.OffsetX = M.OffX;
  p.OffsetY = M.OffY;
  p.DpiX = M.DpiX;
  p.DpiY = M.DpiY;
  return p;
}

}  // namespace

double TPrintWindow::Scale() const {
  if (ResX <= 0 || ResY <= 0) return 1.0;
  // The larger ratio makes the whole window fit: 200 x 100 on 1000 x 1000 pixels gives 0.2, not
  // 0.1.
  const double s = std::max(W0 / ResX, H0 / ResY);
  return s > 0 ? s : 1.0;
}

TPrintWindow FullPageWindow(const TPrinterMetrics& M, double R) {
  TPrintWindow w;
  const double pw = M.PhysW / 10.0, ph = M.PhysH / 10.0;
  // The terms reduce to PrintW / 10 / R: 2100 wide with 2000 printable at R 0.5 gives 420 - 20 =
  // 400. R must not be 0.
  w.W0 = pw / R - (M.PhysW - M.PrintW) / 10.0 / R;
  w.H0 = ph / R - (M.PhysH - M.PrintH) / 10.0 / R;
  w.ResX = M.ResX;
  w.ResY = M.ResY;
  return w;
}

TPrintWindow FramePageWindow(const TPrinterMetrics& M, double R, double X, double Y, double W, double H) {
  (void)R;  // the print margin (0 mm) is the only term divided by it
  TPrintWindow w;
  // Dots to millimetres: 60 dots at 600 dpi and 100 percent make 2.54 mm. A resolution of 0 counts
  // as no offset.
  const double ox = M.DpiX > 0 ? M.OffX * 2.54 * M.Scale / M.DpiX / 10.0 : 0;
  const double oy = M.DpiY > 0 ? M.OffY * 2.54 * M.Scale / M.DpiY / 10.0 : 0;
  w.X0 = DrawingSettings.DrawOffsetX - ox + X;
  w.Y0 = DrawingSettings.DrawOffsetY - oy + Y;
  w.W0 = W;
  w.H0 = H;
  w.ResX = M.ResX;
  w.ResY = M.ResY;
  return w;
}

std::uint8_t PrintRenderMode(std::uint8_t Switch, bool Translucent) {
  if (Switch == 1) return Translucent ? 3 : 2;
  return Switch == 3 ? 3 : 2;
}

bool DrawingHasTranslucency(const TDrawingPaintData& D) {
  if (!D.Elements || !D.DrawData) return false;
  // HasTranslucentItems is passed the lists themselves, not pointers, so an absent list is
  // replaced by an empty one.
  static const TAry_CadCutArea noAreas;
  static const TAry_PicRec noPics;
  static const TAry_BlockG noBlocks;
  static const TAry_CadRec noRecs;
  return HasTranslucentItems(*D.Elements, D.DrawData->LayerStates, D.Areas ? *D.Areas : noAreas,
                             D.Pictures ? *D.Pictures : noPics, D.Blocks ? *D.Blocks : noBlocks,
                             D.BlockRecs ? *D.BlockRecs : noRecs);
}

void DrawPicturePixels(QPainter& Painter, std::int32_t X, std::int32_t Y, const QPicture& Picture) {
  const QPaintDevice* device = Painter.device();
  // drawPicture scales by the device's resolution over the picture's, and this is the inverse: a
  // 96 dpi picture on a 600 dpi device is scaled by 0.16 to undo 6.25.
  const double sx = device && device->logicalDpiX() > 0 ? double(Picture.logicalDpiX()) / device->logicalDpiX() : 1;
  const double sy = device && device->logicalDpiY() > 0 ? double(Picture.logicalDpiY()) / device->logicalDpiY() : 1;
  Painter.save();
  // Moved before scaling, so X and Y count device pixels.
  Painter.translate(X, Y);
  Painter.scale(sx, sy);
  Painter.drawPicture(0, 0, Picture);
  Painter.restore();
}

void ReplayInBands(const QPicture& Picture, std::int32_t ResX, std::int32_t ResY, std::int64_t BandLimit,
                   std::int32_t BitsForRows, TRasterStats* Stats,
                   const std::function<void(const QImage&, std::int32_t)>& Sink) {
  // BitsForRows only sizes the plan; the images take 32 bits a pixel, so a plan at 24 bits gives
  // bands about a third larger than planned.
  const TBandPlan plan = PlanBands(ResX, ResY, BitsForRows, BandLimit);
  for (std::int32_t top = 0; top < ResY; top += plan.BandRows) {
    const std::int32_t rows = std::min(plan.BandRows, ResY - top);
    // Each band is its own image, freed before the next is made: one band at a time.
    QImage band(ResX, rows, QImage::Format_RGB32);
    if (band.isNull()) throw std::bad_alloc();
    band.fill(Qt::white);  // every band starts white, the single band too
    {
      // The painter must end before Sink gets the image. Moving the picture up by top brings the
      // band's first row to y 0.
      QPainter p(&band);
      DrawPicturePixels(p, 0, -top, Picture);
    }
    Sink(band, top);
    if (Stats) {
      ++Stats->Bands;
      Stats->LargestBandBytes = std::max<std::int64_t>(Stats->LargestBandBytes, band.sizeInBytes());
      Stats->PeakHeldBytes = std::max<std::int64_t>(Stats->PeakHeldBytes, band.sizeInBytes());
    }
  }
}

TPaintOutcome PrintDrawingPage(TCanvas& Canvas, TDrawingPaintData Data, const TPrintWindow& Window,
                               std::uint8_t Mode, const TPrinterMetrics& Printer, TRasterStats* Stats) {
  Data.DrawMode = 3;
  Data.SkipBackground = true;
  Data.ShowGrid = false;
  Data.Marks = nullptr;
  Data.Index = nullptr;
  // The printer's page holds for this page only: the painter's other users (the PDF
  // export, picture export) keep the page they had.
  TRenderShared& shared = RenderShared();
  // The initialisers save the page when restore is built, which has to come before
  // TakePrinterPage; the destructor puts it back on return and on an exception alike.
  struct TRestorePage {
    TRenderShared& S;
    double X = S.PrinterOffsetX, Y = S.PrinterOffsetY, Dpi = S.PrinterDpi, Scale = S.PrinterScalePercent;
    ~TRestorePage() {
      S.PrinterOffsetX = X, S.PrinterOffsetY = Y, S.PrinterDpi = Dpi, S.PrinterScalePercent = Scale;
    }
  } restore{shared};
  TakePrinterPage(shared, PageOf(Printer));
  if (Mode != 3) {
    TPrintView view(Canvas, Window);
    return PaintDrawing(view, Data);
  }
  QPicture picture;
  picture.setBoundingRect(QRect(0, 0, Window.ResX, Window.ResY));
  TPaintOutcome outcome;
  {
    // The canvas and the view end with this scope, so that the recording is finished before it is
    // replayed.
    TCanvas pictureCanvas(&picture);
    TPrintView view(pictureCanvas, Window);
    outcome = PaintDrawing(view, Data);
    pictureCanvas.ReleaseDevice();
  }
  ReplayInBands(picture, Window.ResX, Window.ResY, PrinterBandBytes, 24, Stats,
                [&Canvas](const QImage& Band, std::int32_t Top) { Canvas.Draw(0, Top, Band); });
  return outcome;
}

TPrintFrameFields& PrintFrameOf(const TFCadMDI& W) {
  // A window's first request creates a default entry. Map references stay valid as other windows
  // are added, so a caller may hold one.
  static std::map<std::int64_t, TPrintFrameFields> frames;
  return frames[W.Identity];
}

TDrawingPaintData PrintPaintData(TFCadMDI& W) {
  TDrawingPaintData data;
  data.DrawMode = 3;
  data.Elements = &W.Elements;
  data.Areas = &W.Areas;
  data.AreaPolys = &W.AreaPolys;
  data.Blocks = &W.Blocks;
  data.BlockRecs = &W.BlockRecs;
  data.Hatchings = &W.Hatchings;
  data.Pictures = &W.Pictures;
  data.Pool = &W.Pool;
  data.DrawData = &W.DrawData;
  data.Paper = &W.Paper;
  data.WriteArea = W.WriteArea;
  data.SkipBackground = true;
  data.ShowGrid = false;
  return data;
}

TPrintFrameInput FrameInputOf(const TFCadMDI& W, const TPrinterMetrics& Printer) {
  TPrintFrameInput in;
  // The rate comes from the window's print data, not from FrameRate in the stored frame.
  in.Rate = W.InpData.PrintRate;
  in.Printer = Printer;
  in.Orientation = PrintFrameOf(W).FrameOrientation;
  in.Paper = W.Paper;
  return in;
}

void UpdatePrintFrame(TFCadMDI& W) {
  TLine2D frame;
  const TPrintFrameFields& f = PrintFrameOf(W);
  CalcPrintFrame(FrameInputOf(W, PrinterMetrics(ProgramPrinter())), f.FrameBasePoint, frame, f.FrameX, f.FrameY);
  TCommandMarks& marks = W.Main.CommandMarks;
  marks.PrintFrame[0] = frame.P1.X;
  marks.PrintFrame[1] = frame.P1.Y;
  marks.PrintFrame[2] = frame.P2.X;
  marks.PrintFrame[3] = frame.P2.Y;
  double l = UISettings.BorderSpace;
  // BorderSpace is converted from pixels at the view's present scale; with no view it is used as
  // world units.
  if (W.DrawArea) l = W.DrawArea->LocalToWorldLen(UISettings.BorderSpace);
  double ext[4];
  FrameViewExtents(frame, W.Paper, l, ext);
  TViewRecord& v = W.Views[1];
  v.X1 = ext[0], v.Y1 = ext[1], v.X2 = ext[2], v.Y2 = ext[3];
  W.RepaintView(1);
}

std::string PrintJobTitle(const TFCadMDI& W) {
  if (W.DrawingName.empty()) return W.Caption();
  return ChangeFileExt(ExtractFileName(W.DrawingName), "");
}
