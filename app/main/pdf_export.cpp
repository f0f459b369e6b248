#include "app/main/pdf_export.h"

#include <QImage>
#include <cmath>

#include "app/window/cad_mdi.h"
#include "app/window/drawing_painter.h"
#include "exchange/pdf_sxf/pdf_contents.h"
#include "exchange/pdf_sxf/pdf_error.h"
#include "exchange/pdf_sxf/pdf_maker.h"
#include "exchange/pdf_sxf/pdf_resources.h"
#include "model/environment/settings_folder.h"
#include "model/geometry/paint_box_view.h"
#include "platform/atomic_file.h"
#include "platform/canvas.h"
#include "platform/file_error_text.h"
#include "platform/file_stream.h"

namespace {
constexpr double Dpi = 150.0;
constexpr double MmPerInch = 25.4;

QImage RenderPaper(TFCadMDI& W, double PaperW, double PaperH) {
  const double mmPerPixel = MmPerInch / Dpi;
  const int w = std::max(1, static_cast<int>(std::lround(PaperW / mmPerPixel)));
  const int h = std::max(1, static_cast<int>(std::lround(PaperH / mmPerPixel)));
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  TDrawingPaintData d;
  d.DrawMode = 3;
  d.Elements = &W.Elements;
  d.Areas = &W.Areas;
  d.AreaPolys = &W.AreaPolys;
  d.Blocks = &W.Blocks;
  d.BlockRecs = &W.BlockRecs;
  d.Hatchings = &W.Hatchings;
  d.Pictures = &W.Pictures;
  d.Pool = &W.Pool;
  d.DrawData = &W.DrawData;
  d.Paper = &W.Paper;
  {
    TCanvas canvas(&image);
    TPlainPaintBoxView view(canvas, mmPerPixel, 0, PaperH);
    view.SetPrinter(true);
    PaintDrawing(view, d);
  }
  return image;
}
}  // namespace

bool ExportDrawingPdf(TFCadMDI& W, const std::string& FileName, const std::string& Title, bool Colour,
                      std::string& Cause) {
  const double paperW = W.Paper.Width > 0 ? W.Paper.Width : 297.0;
  const double paperH = W.Paper.Height > 0 ? W.Paper.Height : 210.0;
  TPDFImage picture;
  picture.Bitmap = RenderPaper(W, paperW, paperH);
  if (!Colour) picture.Bitmap = picture.Bitmap.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
  const double pointsW = paperW / MmPerInch * 72.0, pointsH = paperH / MmPerInch * 72.0;
  try {
    TPDFMaker maker;
    maker.SetPageWidth(static_cast<std::int32_t>(std::lround(pointsW)));
    maker.SetPageHeight(static_cast<std::int32_t>(std::lround(pointsH)));
    maker.Title = Title;
    maker.Creator = std::string("Kivado ") + SettingsVersion;
    auto file = std::make_unique<TAtomicFileWriter>(FileName);
    if (!file->IsOpen()) {
      Cause = FileErrorText(file->LastError());
      return false;
    }
    maker.BeginDoc(std::move(file));
    const std::int32_t index = maker.AddImage(picture);
    maker.GetContents().DrawImage(index, 0, 0, maker.PageWidth(), maker.PageHeight(), 0);
    maker.EndDoc(true);
    return true;
  } catch (const EInOutError& e) {
    Cause = FileErrorText(e.ErrorCode);
  } catch (const std::exception& e) {
    Cause = e.what();
  }
  return false;
}
