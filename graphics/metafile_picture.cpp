// Bitmaps of a metafile: DIBs decoded by the checked BMP reader, the named part of them
// stretched into a logical box, and pattern brushes tiled over the shapes they fill.
#include <QColor>
#include <algorithm>
#include <cmath>

#include "graphics/big_bitmap.h"
#include "graphics/dib_reader.h"
#include "graphics/metafile_dc.h"
#include "graphics/path_utils.h"
#include "graphics/tiled_fill.h"
#include "platform/bitmap.h"
#include "platform/stream.h"

namespace {

void Put32(std::vector<std::uint8_t>& Bytes, std::size_t At, std::uint32_t V) {
  for (std::size_t i = 0; i < 4; ++i) Bytes[At + i] = std::uint8_t(V >> (8 * i));
}

// The fields of an info header (or of the old core header) at At of a DIB's bytes.
struct THeaderFields {
  bool Core = false;
  std::int32_t Height = 0;
  std::uint16_t BitCount = 0;
  std::uint32_t Compression = BI_RGB;
  std::size_t Colours = 0;  // where the colour table starts
};

bool ReadHeader(const std::vector<std::uint8_t>& Bytes, std::size_t At, THeaderFields& F) {
  TRecordReader r(Bytes.data() + At, Bytes.size() - At);
  const std::uint32_t size = r.U32(0);
  F.Core = size == 12;
  if (F.Core) {
    F.Height = r.I16(6);
    F.BitCount = r.U16(10);
  } else {
    if (size < 40) return false;
    F.Height = r.I32(8);
    F.BitCount = r.U16(14);
    F.Compression = r.U32(16);
  }
  F.Colours = At + size;
  return r.Ok();
}

// Readies the DIB whose header starts at At: a monochrome pattern is given black and
// white as its two colours, and a picture that holds Rows rows only (Rows >= 0) is cut to
// that height. False when nothing is left to draw.
bool AdjustHeader(std::vector<std::uint8_t>& Bytes, std::size_t At, std::int64_t Rows, bool Mono, bool& BottomUp) {
  THeaderFields f;
  if (!ReadHeader(Bytes, At, f)) return false;
  BottomUp = f.Height > 0;
  if (Mono && f.BitCount == 1) {
    const std::size_t each = f.Core ? 3 : 4;
    for (std::size_t i = 0; i < 2 && f.Colours + each * (i + 1) <= Bytes.size(); ++i)
      for (std::size_t b = 0; b < 3; ++b) Bytes[f.Colours + each * i + b] = i == 0 ? 0x00 : 0xFF;
  }
  const bool plain = f.Core || f.Compression == BI_RGB || f.Compression == BI_BITFIELDS;
  const std::int64_t height = f.Height < 0 ? -std::int64_t(f.Height) : f.Height;
  if (Rows < 0 || !plain || Rows >= height) return true;
  if (Rows == 0) return false;
  const std::int64_t cut = f.Height < 0 ? -Rows : Rows;
  if (f.Core) {
    Bytes[At + 6] = std::uint8_t(cut);
    Bytes[At + 7] = std::uint8_t(std::uint64_t(cut) >> 8);
  } else {
    Put32(Bytes, At + 8, std::uint32_t(cut));
  }
  return true;
}

QImage ImageOf(const TBigBitmap& Picture) {
  TBitmap plain;
  Picture.AssignTo(plain);
  return plain.ToImage().convertToFormat(QImage::Format_RGB32);
}

// A DIB given as its header with colours and its bits apart; null when damaged.
QImage DecodeDib(const std::uint8_t* Bmi, std::size_t BmiSize, const std::uint8_t* Bits, std::size_t BitsSize,
                 std::int64_t Rows, bool Mono, bool& BottomUp) {
  if (BmiSize < 12) return QImage();
  // A BMP file around the two parts, read by the checked reader.
  const std::uint64_t size = 14 + std::uint64_t(BmiSize) + BitsSize, offset = 14 + std::uint64_t(BmiSize);
  if (size > 0xFFFFFFFFu) return QImage();
  std::vector<std::uint8_t> file(14, 0);
  file[0] = 'B';
  file[1] = 'M';
  Put32(file, 2, std::uint32_t(size));
  Put32(file, 10, std::uint32_t(offset));
  file.insert(file.end(), Bmi, Bmi + BmiSize);
  file.insert(file.end(), Bits, Bits + BitsSize);
  if (!AdjustHeader(file, 14, Rows, Mono, BottomUp)) return QImage();
  TBigBitmap picture;
  try {
    TMemoryStream stream(std::move(file));
    picture.LoadFromStream(stream);
  } catch (const std::exception&) {
    return QImage();  // a damaged picture is left out
  }
  return ImageOf(picture);
}

// A packed DIB (header, colours and bits in one block); null when damaged.
QImage DecodePackedDib(const std::uint8_t* Dib, std::size_t Size, std::int64_t Rows, bool Mono, bool& BottomUp) {
  std::vector<std::uint8_t> bytes(Dib, Dib + Size);
  if (Size < 12 || !AdjustHeader(bytes, 0, Rows, Mono, BottomUp)) return QImage();
  TBigBitmap picture;
  try {
    picture.LoadFromClipboardFormat(CF_DIB, bytes);
  } catch (const std::exception&) {
    return QImage();
  }
  return ImageOf(picture);
}

TMetaObject PatternOf(QImage Image, bool Mono) {
  TMetaObject o;
  o.Kind = TMetaObject::Other;  // a slot that selects nothing
  if (Image.isNull() || Image.width() == 0 || Image.height() == 0) return o;
  o.Kind = TMetaObject::Brush;
  o.Pattern = std::make_shared<const QImage>(std::move(Image));
  o.MonoPattern = Mono;
  return o;
}

// One axis of a source box cut to the picture's 0 .. Size: the kept part [From, To) and
// the destination span it lands on, from D with length L for the whole box.
bool CutAxis(std::int64_t S, std::int64_t N, std::int64_t Size, double& D, double& L, std::int64_t& From,
             std::int64_t& To) {
  if (N == 0) return false;
  if (N < 0) {  // mirrored: the same pixels, drawn from the far end
    S += N;
    N = -N;
    D += L;
    L = -L;
  }
  From = std::clamp<std::int64_t>(S, 0, Size);
  To = std::clamp<std::int64_t>(S + N, 0, Size);
  if (From >= To) return false;
  const double scale = L / double(N);
  D += double(From - S) * scale;
  L = double(To - From) * scale;
  return true;
}

}  // namespace

TMetaObject PatternBrush(const std::uint8_t* Bmi, std::size_t BmiSize, const std::uint8_t* Bits,
                         std::size_t BitsSize, bool Mono) {
  // Only a picture of one bit per pixel is monochrome; another keeps its colours. A
  // brush tile is small: one declared larger than kMaxTile either way is refused before
  // it is decoded.
  constexpr std::int64_t kMaxTile = 4096;
  TRecordReader header(Bmi, BmiSize);
  const bool core = header.U32(0) == 12;
  const std::int64_t w = core ? header.I16(4) : header.I32(4), h = core ? header.I16(6) : header.I32(8);
  if (w > kMaxTile || w < -kMaxTile || h > kMaxTile || h < -kMaxTile) return PatternOf(QImage(), false);
  const bool mono = Mono && header.U16(core ? 10 : 14) == 1;
  bool bottomUp = true;
  return PatternOf(DecodeDib(Bmi, BmiSize, Bits, BitsSize, -1, mono, bottomUp), mono);
}

TMetaObject PackedPatternBrush(const std::uint8_t* Dib, std::size_t Size) {
  bool bottomUp = true;
  return PatternOf(DecodePackedDib(Dib, Size, -1, false, bottomUp), false);
}

TMetaObject ImagePatternBrush(QImage Image, bool Mono) { return PatternOf(std::move(Image), Mono); }

void TMetafileDC::Picture(const std::uint8_t* Bmi, std::size_t BmiSize, const std::uint8_t* Bits,
                          std::size_t BitsSize, const TSourceBox& Source, double X, double Y, double W, double H,
                          std::uint32_t Rop, std::int64_t Rows) {
  bool bottomUp = true;
  const QImage image = DecodeDib(Bmi, BmiSize, Bits, BitsSize, Rows, false, bottomUp);
  if (!image.isNull()) DrawPicture(image, bottomUp, Source, X, Y, W, H, Rop);
}

void TMetafileDC::PackedPicture(const std::uint8_t* Dib, std::size_t Size, const TSourceBox& Source, double X,
                                double Y, double W, double H, std::uint32_t Rop, std::int64_t Rows) {
  bool bottomUp = true;
  const QImage image = DecodePackedDib(Dib, Size, Rows, false, bottomUp);
  if (!image.isNull()) DrawPicture(image, bottomUp, Source, X, Y, W, H, Rop);
}

void TMetafileDC::DrawPicture(const QImage& Image, bool BottomUp, const TSourceBox& Source, double X, double Y,
                              double W, double H, std::uint32_t Rop) {
  std::int64_t sy = Source.Y, sh = Source.H;
  if (Source.FromBottom && BottomUp) {
    // Rows counted from the bottom: the box's top row is this far from the top.
    if (sh < 0) {
      sy += sh;
      sh = -sh;
      Y += H;
      H = -H;
    }
    sy = std::int64_t(Image.height()) - (sy + sh);
  }
  std::int64_t x0, x1, y0, y1;
  if (!CutAxis(Source.X, Source.W, Image.width(), X, W, x0, x1) || !CutAxis(sy, sh, Image.height(), Y, H, y0, y1))
    return;
  const QImage part = (x0 == 0 && y0 == 0 && x1 == Image.width() && y1 == Image.height())
                          ? Image
                          : Image.copy(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
  const TCanvasPoint a = MapPoint(X, Y), b = MapPoint(X + W, Y + H);
  Target.SetCopyMode(Rop == 0 ? SRCCOPY : Rop);
  Target.StretchDraw({a.X, a.Y, b.X, b.Y}, part);
  Target.SetCopyMode(SRCCOPY);
}

void TMetafileDC::Shape(bool Outline, bool Inside, const std::function<void()>& Draw) {
  if (Inside && SelBrush.Pattern && !Target.InPath()) {
    FillPattern(ShapeRegion(Draw));
    Inside = false;
  }
  ReadyShape(Outline, Inside);
  Draw();
}

QRegion TMetafileDC::ShapeRegion(const std::function<void()>& Draw) {
  // The canvas records the shape as a path; a path the picture closed and has not used
  // yet is kept aside and put back.
  TPath pending;
  pending.CaptureFromCanvas(Target);
  Target.BeginPath();
  Draw();
  Target.EndPath();
  const QRegion inside = PathRegion();
  if (pending.GetCount() > 0) pending.BuildPath(Target);
  return inside;
}

void TMetafileDC::FillPattern(const QRegion& Region) {
  if (!SelBrush.Pattern) return;
  QImage tile = *SelBrush.Pattern;
  if (SelBrush.MonoPattern) {
    // Black pixels take the text colour, the others the background colour.
    const QRgb fore = CanvasColorToPixel(TextColor), back = CanvasColorToPixel(BkColor);
    tile = tile.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < tile.height(); ++y) {
      QRgb* row = reinterpret_cast<QRgb*>(tile.scanLine(y));
      for (int x = 0; x < tile.width(); ++x) row[x] = (row[x] & 0xFFFFFF) == 0 ? fore : back;
    }
  }
  // The tiles line up on the frame's top-left corner, so that a picture looks the same
  // wherever it is placed.
  const TCanvasPoint org = Target.GetWindowOrg();
  FillRegionTiled(Target, Region, tile, QPoint(Frame.Left - org.X, Frame.Top - org.Y));
}

void TMetafileDC::DrawPath(bool Outline, bool Inside) {
  if (Target.GetPath().empty()) return;
  if (Inside && SelBrush.Pattern) {
    TPath path;
    path.CaptureFromCanvas(Target);
    FillPattern(PathRegion());
    if (!Outline) return;
    path.BuildPath(Target);
    Inside = false;
  }
  ReadyShape(Outline, Inside);
  if (Outline && Inside) Target.StrokeAndFillPath();
  else if (Inside) Target.FillPath();
  else if (Outline) Target.StrokePath();
}
