/*
 * Paints a drawing window's elements into a picture in memory and hands it to the picture file
 * writer. The paint data only points into the window's lists, so the window must stay alive and
 * unchanged until the painting is done. The file type text is turned into the writer's type
 * separately, before an export.
 */
#include "app/main/picture_export.h"

#include "app/window/cad_mdi.h"
#include "app/window/drawing_painter.h"
#include "app/window/render/draw_context.h"
#include "components/view/qpaint_box.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"

namespace {
// The window's view mapping on a canvas of its own.
class TPictureView : public TPaintBoxView {
public:
  TPictureView(TCanvas& C, const TViewMapping& M) : Canvas(C), View(M) {}
  TCanvas& GetCanvas() override { return Canvas; }
  const TViewMapping& Mapping() const override { return View; }

private:
  TCanvas& Canvas;
  TViewMapping View;
};

// Red sits in the lowest byte, then green, then blue: 0x0000FF gives pure red, 0xFF0000 pure blue.
QColor ColourOf(std::int32_t C) { return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }
}  // namespace

QImage RenderDrawingPicture(TFCadMDI& W) {
  TQPaintBox& box = *W.DrawArea;
  // At least 1 x 1, since a QImage without width or height is null and cannot be painted on.
  QImage image(std::max(1, box.width()), std::max(1, box.height()), QImage::Format_RGB32);
  image.fill(ColourOf(BackgroundColour()));
  TDrawingPaintData data;
  data.DrawMode = 1;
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
  {
    TCanvas canvas(&image);  // ends its painter before the picture is handed on
    TPictureView view(canvas, box.Mapping());
    PaintDrawing(view, data);
  }
  return image;
}

bool ExportDrawingPicture(TFCadMDI& Window, const std::string& FileName, TPictureType Type, std::string& Cause) {
  return WritePictureFile(FileName, RenderDrawingPicture(Window), Type, Cause);
}

bool PictureTypeOf(const std::string& FileType, TPictureType& Type) {
  // The match is exact, so ".jpg" gives false and leaves Type as it was.
  if (FileType == ".BMP") Type = TPictureType::Bmp;
  else if (FileType == ".JPG") Type = TPictureType::Jpeg;
  else if (FileType == ".PNG") Type = TPictureType::Png;
  else if (FileType == ".GIF") Type = TPictureType::Gif;
  else return false;
  return true;
}
