// Windows metafile records onto the canvas. Parameters are 16-bit words, most of them
// in the reverse of the order the drawing calls take them.
#include <QRectF>
#include <algorithm>

#include "graphics/metafile_dc.h"
#include "graphics/metafile_player.h"

namespace {

enum : std::uint16_t {
  META_EOF = 0x0000, META_SAVEDC = 0x001E, META_SETBKMODE = 0x0102, META_SETMAPMODE = 0x0103,
  META_SETROP2 = 0x0104, META_SETPOLYFILLMODE = 0x0106, META_RESTOREDC = 0x0127, META_SELECTCLIPREGION = 0x012C,
  META_SELECTOBJECT = 0x012D, META_SETTEXTALIGN = 0x012E, META_DELETEOBJECT = 0x01F0, META_SETBKCOLOR = 0x0201,
  META_SETTEXTCOLOR = 0x0209, META_SETWINDOWORG = 0x020B, META_SETWINDOWEXT = 0x020C,
  META_OFFSETWINDOWORG = 0x020F, META_LINETO = 0x0213, META_OFFSETCLIPRGN = 0x0220, META_MOVETO = 0x0214, META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEFONTINDIRECT = 0x02FB, META_CREATEBRUSHINDIRECT = 0x02FC, META_POLYGON = 0x0324,
  META_POLYLINE = 0x0325, META_EXCLUDECLIPRECT = 0x0415, META_INTERSECTCLIPRECT = 0x0416,
  META_ELLIPSE = 0x0418, META_RECTANGLE = 0x041B, META_SETPIXEL = 0x041F, META_TEXTOUT = 0x0521,
  META_POLYPOLYGON = 0x0538, META_ROUNDRECT = 0x061C, META_ARC = 0x0817, META_PIE = 0x081A,
  META_CHORD = 0x0830, META_DIBBITBLT = 0x0940, META_EXTTEXTOUT = 0x0A32, META_DIBSTRETCHBLT = 0x0B41,
  META_SETDIBTODEV = 0x0D33, META_STRETCHDIB = 0x0F43, META_CREATEPALETTE = 0x00F7,
  META_DIBCREATEPATTERNBRUSH = 0x0142, META_CREATEPATTERNBRUSH = 0x01F9, META_CREATEREGION = 0x06FF,
};

// A slot taken by an object that is not played (or could not be made): selecting it
// changes nothing.
TMetaObject Placeholder() {
  TMetaObject o;
  o.Kind = TMetaObject::Other;
  return o;
}

class TWmfPlayer {
public:
  TWmfPlayer(TCanvas& Canvas, const TCanvasRect& Frame, const QRectF& Box) : DC(Canvas, Frame, QRectF(0, 0, 1, 1)), Canvas(Canvas) {
    // The window starts as the placeable box; the picture's own window records move it.
    DC.SetMapMode(TMetafileDC::MM_ANISOTROPIC);
    DC.SetWindowOrg(Box.left(), Box.top());
    DC.SetWindowExt(Box.width(), Box.height());
  }

  // False at the end record. P reads the parameters (after size and function).
  bool Play(std::uint16_t Function, TRecordReader& P);

private:
  std::vector<TCanvasPoint> Points(TRecordReader& P, std::size_t At, std::size_t Count) {
    std::vector<TCanvasPoint> pts;
    if (!P.Has(At, Count * 4)) return pts;
    for (std::size_t i = 0; i < Count; ++i) pts.push_back(DC.MapPoint(P.I16(At + 4 * i), P.I16(At + 4 * i + 2)));
    return pts;
  }
  void Font(TRecordReader& P);
  void Text(TRecordReader& P, bool Extended);
  void Bitmap(std::uint16_t Function, TRecordReader& P);
  void Region(TRecordReader& P);
  void BitmapBrush(TRecordReader& P);

  TMetafileDC DC;
  TCanvas& Canvas;
};

void TWmfPlayer::Font(TRecordReader& P) {
  TMetaObject o;
  o.Kind = TMetaObject::Font;
  TLogFont& f = o.FontValue;
  f.Height = P.I16(0);
  f.Width = P.I16(2);
  f.Escapement = P.I16(4);
  f.Orientation = P.I16(6);
  f.Weight = P.I16(8);
  f.Italic = P.U8(10) != 0;
  f.Underline = P.U8(11) != 0;
  f.StrikeOut = P.U8(12) != 0;
  f.CharSet = P.U8(13);
  for (std::size_t i = 18; i < 18 + 32 && P.Has(i, 1) && P.U8(i) != 0; ++i) f.FaceName.push_back(char(P.U8(i)));
  DC.Store(-1, o);
}

void TWmfPlayer::Text(TRecordReader& P, bool Extended) {
  std::size_t count = 0, at = 0;
  std::int16_t x = 0, y = 0;
  if (Extended) {
    y = P.I16(0);
    x = P.I16(2);
    count = P.U16(4);
    const std::uint16_t options = P.U16(6);
    at = (options & 0x0006) ? 16 : 8;  // a clipping or opaque box comes first
  } else {
    count = P.U16(0);
    at = 2;
    const std::size_t after = at + (count + 1) / 2 * 2;
    y = P.I16(after);
    x = P.I16(after + 2);
  }
  if (!P.Ok() || !P.Has(at, count)) return;
  DC.Text(x, y, std::string(reinterpret_cast<const char*>(P.At(at)), count));
}

void TWmfPlayer::Bitmap(std::uint16_t Function, TRecordReader& P) {
  // The parameters run backwards from the raster operation: the source box (stretched
  // copies only), the destination box, then the packed DIB to the record's end. The
  // DIB calls count the source rows of a bottom-up picture from its bottom, the block
  // copies (whose source was a device bitmap) from its top.
  std::uint32_t rop = P.U32(0);
  std::size_t dib = 0;
  std::int16_t x = 0, y = 0, w = 0, h = 0;
  std::int64_t rows = -1;
  TSourceBox source;
  if (Function == META_STRETCHDIB) {
    source = {P.I16(12), P.I16(10), P.I16(8), P.I16(6), true};
    h = P.I16(14); w = P.I16(16); y = P.I16(18); x = P.I16(20);
    dib = 22;
  } else if (Function == META_DIBSTRETCHBLT) {
    source = {P.I16(10), P.I16(8), P.I16(6), P.I16(4), false};
    h = P.I16(12); w = P.I16(14); y = P.I16(16); x = P.I16(18);
    dib = 20;
  } else if (Function == META_SETDIBTODEV) {
    // Colour use, scan lines held and the first of them, the source box, the point.
    rop = SRCCOPY;
    rows = P.U16(2);
    source = {P.I16(8), std::int64_t(P.I16(6)) - P.U16(4), P.I16(12), P.I16(10), true};
    h = P.I16(10); w = P.I16(12); y = P.I16(14); x = P.I16(16);
    dib = 18;
  } else {
    source = {P.I16(6), P.I16(4), P.I16(10), P.I16(8), false};
    h = P.I16(8); w = P.I16(10); y = P.I16(12); x = P.I16(14);
    dib = 16;
  }
  if (!P.Ok() || !P.Has(dib, 4)) return;
  DC.PackedPicture(P.At(dib), P.Length() - dib, source, x, y, w, h, rop, rows);
}

void TWmfPlayer::Region(TRecordReader& P) {
  // Chain link, kind, object count, byte count, scan count, longest scan, bounds, then
  // the scans: a count of x values, top, bottom, the (left, right) pairs, the count again.
  TMetaObject o;
  o.Kind = TMetaObject::Region;
  const std::uint16_t scans = P.U16(10);
  std::size_t at = 22;
  bool whole = P.Ok();
  for (std::uint16_t i = 0; i < scans && whole; ++i) {
    const std::size_t xs = P.U16(at);
    const std::int16_t top = P.I16(at + 2), bottom = P.I16(at + 4);
    whole = P.Ok() && xs % 2 == 0 && P.Has(at + 6, 2 * xs + 2);
    if (!whole) break;
    for (std::size_t k = 0; k < xs; k += 2) {
      QRect r;
      if (ExclusiveRect(P.I16(at + 6 + 2 * k), top, P.I16(at + 8 + 2 * k), bottom, r)) o.RegionRects.push_back(r);
    }
    at += 6 + 2 * xs + 2;
  }
  // A region without scans is its bounds.
  QRect bounds;
  if (scans == 0 && ExclusiveRect(P.I16(14), P.I16(16), P.I16(18), P.I16(20), bounds)) o.RegionRects.push_back(bounds);
  // A damaged region is no region: the slot is taken and selects nothing.
  DC.Store(-1, whole && P.Ok() ? o : Placeholder());
}

void TWmfPlayer::BitmapBrush(TRecordReader& P) {
  // A device bitmap: kind, width, height, bytes per row, planes, bits per pixel, an
  // unused pointer and 18 unused bytes, then the rows from the top.
  const std::int64_t width = P.I16(2), height = P.I16(4), stride = P.I16(6);
  const std::uint8_t planes = P.U8(8), bits = P.U8(9);
  constexpr std::size_t kRows = 32;
  const bool known = planes == 1 && (bits == 1 || bits == 24 || bits == 32);
  if (!P.Ok() || !known || width <= 0 || height <= 0 || stride < (width * bits + 7) / 8 ||
      !P.Has(kRows, std::size_t(stride * height))) {
    DC.Store(-1, Placeholder());  // the slot is taken all the same
    return;
  }
  QImage image(int(width), int(height), QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    const std::uint8_t* row = P.At(kRows + std::size_t(stride) * std::size_t(y));
    QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (bits == 1) out[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFFFFu : 0xFF000000u;
      else out[x] = qRgb(row[x * (bits / 8) + 2], row[x * (bits / 8) + 1], row[x * (bits / 8)]);
    }
  }
  DC.Store(-1, ImagePatternBrush(std::move(image), bits == 1));
}

bool TWmfPlayer::Play(std::uint16_t F, TRecordReader& P) {
  switch (F) {
    case META_EOF: return false;
    case META_SAVEDC: DC.SaveDC(); break;
    case META_RESTOREDC: DC.RestoreDC(P.I16(0)); break;
    case META_SETBKMODE: DC.BkMode = P.U16(0) == TRANSPARENT ? TRANSPARENT : OPAQUE; break;
    case META_SETPOLYFILLMODE: Canvas.SetPolyFillMode(P.U16(0) == WINDING ? WINDING : ALTERNATE); break;
    case META_SETTEXTALIGN: DC.TextAlign = P.U16(0); break;
    case META_SETBKCOLOR: DC.BkColor = std::int32_t(P.U32(0) & 0xFFFFFF); break;
    case META_SETTEXTCOLOR: DC.TextColor = std::int32_t(P.U32(0) & 0xFFFFFF); break;
    case META_SETWINDOWORG: DC.SetWindowOrg(P.I16(2), P.I16(0)); break;
    case META_SETWINDOWEXT: DC.SetWindowExt(P.I16(2), P.I16(0)); break;
    case META_OFFSETWINDOWORG: DC.OffsetWindowOrg(P.I16(2), P.I16(0)); break;
    case META_MOVETO: DC.MoveTo(P.I16(2), P.I16(0)); break;
    case META_LINETO: DC.LineTo(P.I16(2), P.I16(0)); break;
    case META_SETPIXEL: {
      const TCanvasPoint p = DC.MapPoint(P.I16(6), P.I16(4));
      Canvas.SetPixel(p.X, p.Y, std::int32_t(P.U32(0) & 0xFFFFFF));
      break;
    }
    case META_SELECTOBJECT: DC.Select(P.U16(0)); break;
    case META_DELETEOBJECT: DC.Delete(P.U16(0)); break;
    case META_SELECTCLIPREGION: DC.SelectClipRegion(P.U16(0)); break;
    case META_OFFSETCLIPRGN: DC.OffsetClip(P.I16(2), P.I16(0)); break;
    case META_CREATEREGION: Region(P); break;
    case META_CREATEPATTERNBRUSH: BitmapBrush(P); break;
    case META_DIBCREATEPATTERNBRUSH:
      // Style and colour use, then the packed DIB to the record's end.
      DC.Store(-1, P.Has(4, 4) ? PackedPatternBrush(P.At(4), P.Length() - 4) : Placeholder());
      break;
    case META_CREATEPENINDIRECT: {
      TMetaObject o;
      o.Kind = TMetaObject::Pen;
      const std::uint16_t style = P.U16(0);
      o.PenValue.Style = (style & 0xF) <= psInsideFrame ? TPenStyle(style & 0xF) : psSolid;
      o.PenWidth = std::max<std::int16_t>(P.I16(2), 0);
      o.PenValue.Color = std::int32_t(P.U32(6) & 0xFFFFFF);
      DC.Store(-1, o);
      break;
    }
    case META_CREATEBRUSHINDIRECT: {
      TMetaObject o;
      o.Kind = TMetaObject::Brush;
      const std::uint16_t style = P.U16(0), hatch = P.U16(6);
      o.BrushValue = {std::int32_t(P.U32(2) & 0xFFFFFF), bsSolid};
      if (style == 1) o.BrushValue.Style = bsClear;
      else if (style == 2 && hatch <= 5) o.BrushValue.Style = TBrushStyle(bsHorizontal + hatch);
      DC.Store(-1, o);
      break;
    }
    case META_CREATEFONTINDIRECT: Font(P); break;
    case META_RECTANGLE: DC.Rectangle(P.I16(6), P.I16(4), P.I16(2), P.I16(0)); break;
    case META_ELLIPSE: DC.Ellipse(P.I16(6), P.I16(4), P.I16(2), P.I16(0)); break;
    case META_ROUNDRECT: DC.RoundRect(P.I16(10), P.I16(8), P.I16(6), P.I16(4), P.I16(2), P.I16(0)); break;
    case META_ARC: case META_PIE: case META_CHORD:
      DC.ArcShape(F == META_ARC ? 0 : F == META_CHORD ? 1 : 2, P.I16(14), P.I16(12), P.I16(10), P.I16(8), P.I16(6),
                  P.I16(4), P.I16(2), P.I16(0));
      break;
    case META_EXCLUDECLIPRECT: DC.ExcludeClip(P.I16(6), P.I16(4), P.I16(2), P.I16(0)); break;
    case META_INTERSECTCLIPRECT: DC.IntersectClip(P.I16(6), P.I16(4), P.I16(2), P.I16(0)); break;
    case META_POLYGON: case META_POLYLINE: {
      const std::vector<TCanvasPoint> pts = Points(P, 2, P.U16(0));
      DC.Poly(pts, F == META_POLYGON);
      break;
    }
    case META_POLYPOLYGON: {
      const std::uint16_t polys = P.U16(0);
      std::vector<std::int32_t> counts;
      std::size_t total = 0;
      for (std::size_t i = 0; i < polys && P.Has(2 + 2 * i, 2); ++i) {
        counts.push_back(P.U16(2 + 2 * i));
        total += counts.back();
      }
      const std::vector<TCanvasPoint> pts = Points(P, 2 + 2 * std::size_t(polys), total);
      if (counts.size() == polys && pts.size() == total && total > 0) DC.PolyPolygon(pts, counts);
      break;
    }
    case META_TEXTOUT: Text(P, false); break;
    case META_EXTTEXTOUT: Text(P, true); break;
    case META_DIBBITBLT: case META_DIBSTRETCHBLT: case META_STRETCHDIB: case META_SETDIBTODEV: Bitmap(F, P); break;
    case META_CREATEPALETTE: DC.Store(-1, Placeholder()); break;  // takes a slot, not played
    default: break;
  }
  return true;
}

}  // namespace

bool PlayWindowsMetafile(TCanvas& Canvas, const TCanvasRect& Frame, const std::uint8_t* Data, std::size_t Size) {
  TRecordReader head(Data, Size);
  std::size_t at = 0;
  QRectF box(0, 0, 1, 1);
  if (head.U32(0) == 0x9AC6CDD7u) {
    const double l = head.I16(6), t = head.I16(8), r = head.I16(10), b = head.I16(12);
    box = QRectF(QPointF(l, t), QPointF(r, b)).normalized();
    at = 22;
  }
  TRecordReader meta(Data + std::min(at, Size), Size - std::min(at, Size));
  const std::uint16_t type = meta.U16(0), headerWords = meta.U16(2);
  if (!meta.Ok() || (type != 1 && type != 2) || headerWords != 9 || Size - at < 18) return false;
  if (!(box.width() > 0 && box.height() > 0)) box = QRectF(0, 0, 1, 1);
  TWmfPlayer player(Canvas, Frame, box);
  at += 18;
  while (Size - at >= 6) {
    TRecordReader r(Data + at, Size - at);
    const std::uint64_t bytes = std::uint64_t(r.U32(0)) * 2;
    const std::uint16_t function = r.U16(4);
    if (bytes < 6 || bytes > Size - at) break;  // damaged: stop
    TRecordReader params(Data + at + 6, std::size_t(bytes) - 6);
    if (!player.Play(function, params)) break;
    at += std::size_t(bytes);
  }
  return true;
}

bool PlayMetafile(TCanvas& Canvas, const TCanvasRect& Frame, const std::uint8_t* Data, std::size_t Size) {
  return PlayEnhancedMetafile(Canvas, Frame, Data, Size) || PlayWindowsMetafile(Canvas, Frame, Data, Size);
}
