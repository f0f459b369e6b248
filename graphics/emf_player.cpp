// Enhanced metafile records onto the canvas.
#include <QRectF>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "graphics/metafile_dc.h"
#include "graphics/metafile_player.h"
#include "platform/codepage.h"

namespace {

// The 16-bit point records 85 to 89 stand in the same order as their 32-bit forms 2 to 6, and
// PolyRecord counts on that.
enum : std::uint32_t {
  EMR_HEADER = 1, EMR_POLYBEZIER = 2, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_POLYBEZIERTO = 5,
  EMR_POLYLINETO = 6, EMR_POLYPOLYLINE = 7, EMR_POLYPOLYGON = 8, EMR_SETWINDOWEXTEX = 9,
  EMR_SETWINDOWORGEX = 10, EMR_SETVIEWPORTEXTEX = 11, EMR_SETVIEWPORTORGEX = 12, EMR_EOF = 14,
  EMR_SETPIXELV = 15, EMR_SETMAPMODE = 17, EMR_SETBKMODE = 18, EMR_SETPOLYFILLMODE = 19, EMR_SETROP2 = 20,
  EMR_SETTEXTALIGN = 22, EMR_SETTEXTCOLOR = 24, EMR_SETBKCOLOR = 25, EMR_OFFSETCLIPRGN = 26, EMR_MOVETOEX = 27,
  EMR_SETMETARGN = 28,
  EMR_EXCLUDECLIPRECT = 29, EMR_INTERSECTCLIPRECT = 30, EMR_SAVEDC = 33, EMR_RESTOREDC = 34,
  EMR_SETWORLDTRANSFORM = 35, EMR_MODIFYWORLDTRANSFORM = 36, EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40, EMR_ELLIPSE = 42, EMR_RECTANGLE = 43,
  EMR_ROUNDRECT = 44, EMR_ARC = 45, EMR_CHORD = 46, EMR_PIE = 47, EMR_LINETO = 54, EMR_BEGINPATH = 59,
  EMR_ENDPATH = 60, EMR_CLOSEFIGURE = 61, EMR_FILLPATH = 62, EMR_STROKEANDFILLPATH = 63, EMR_STROKEPATH = 64,
  EMR_SELECTCLIPPATH = 67, EMR_ABORTPATH = 68, EMR_EXTSELECTCLIPRGN = 75, EMR_BITBLT = 76, EMR_STRETCHBLT = 77,
  EMR_SETDIBITSTODEVICE = 80, EMR_STRETCHDIBITS = 81, EMR_EXTCREATEFONTINDIRECTW = 82, EMR_EXTTEXTOUTA = 83, EMR_EXTTEXTOUTW = 84,
  EMR_POLYBEZIER16 = 85, EMR_POLYGON16 = 86, EMR_POLYLINE16 = 87, EMR_POLYBEZIERTO16 = 88,
  EMR_POLYLINETO16 = 89, EMR_POLYPOLYLINE16 = 90, EMR_POLYPOLYGON16 = 91, EMR_CREATEMONOBRUSH = 93,
  EMR_CREATEDIBPATTERNBRUSHPT = 94, EMR_EXTCREATEPEN = 95,
};

// Points are at most the record's bytes: a count is trusted only as far as they go.
std::vector<TCanvasPoint> ReadPoints(TMetafileDC& DC, TRecordReader& R, std::size_t At, std::uint64_t Count,
                                     bool Short) {
  std::vector<TCanvasPoint> pts;
  // A point is two 16-bit or two 32-bit coordinates.
  const std::size_t each = Short ? 4 : 8;
  // Dividing the space left avoids a product that could overflow. A count that does not fit gives
  // an empty list, not a shortened one.
  if (!R.Has(At, 0) || Count > (R.Length() - At) / each) return pts;
  pts.reserve(std::size_t(Count));
  for (std::size_t i = 0; i < Count; ++i, At += each)
    pts.push_back(Short ? DC.MapPoint(R.I16(At), R.I16(At + 2)) : DC.MapPoint(R.I32(At), R.I32(At + 4)));
  return pts;
}

// The low four bits choose the line style, and one beyond psInsideFrame is drawn solid. Other
// style bits are ignored.
TCanvasPen PenOf(std::uint32_t Style, std::uint32_t Colour) {
  TCanvasPen p;
  p.Style = (Style & 0xF) <= psInsideFrame ? TPenStyle(Style & 0xF) : psSolid;
  p.Color = std::int32_t(Colour & 0xFFFFFF);
  return p;
}

// Style 1 paints nothing, and style 2 with hatch 0 to 5 picks the hatched style that many places
// after bsHorizontal. Anything else falls back to a solid brush of the colour.
TCanvasBrush BrushOf(std::uint32_t Style, std::uint32_t Colour, std::uint32_t Hatch) {
  TCanvasBrush b{std::int32_t(Colour & 0xFFFFFF), bsSolid};
  if (Style == 1) b.Style = bsClear;
  else if (Style == 2 && Hatch <= 5) b.Style = TBrushStyle(bsHorizontal + Hatch);
  return b;
}

// Plays the records of one metafile in file order. Mapping, selected objects, clipping and text
// settings live in DC and carry over from record to record, so skipping or reordering records
// changes what later ones draw. Canvas is the same canvas DC was given, used directly for paths,
// single pixels and the fill mode.
class TEmfPlayer {
public:
  TEmfPlayer(TCanvas& Canvas, const TCanvasRect& Frame, const QRectF& Bounds)
      : DC(Canvas, Frame, Bounds), Canvas(Canvas) {}

  // False at the end-of-file record.
  bool Play(std::uint32_t Type, TRecordReader& R);

private:
  void PolyRecord(std::uint32_t Type, TRecordReader& R, bool Short);
  void PolyPoly(TRecordReader& R, bool Closed, bool Short);
  void Font(TRecordReader& R);
  void TextW(TRecordReader& R, bool Wide);
  void Bitmap(std::uint32_t Type, TRecordReader& R);
  void PatternBrush(std::uint32_t Type, TRecordReader& R);
  void ClipRegion(TRecordReader& R);
  // Six floats, 24 bytes in all, in the order QTransform takes them: the 2 x 2 matrix, then the
  // translation.
  QTransform Xform(TRecordReader& R, std::size_t At) {
    return QTransform(R.F32(At), R.F32(At + 4), R.F32(At + 8), R.F32(At + 12), R.F32(At + 16), R.F32(At + 20));
  }

  TMetafileDC DC;
  TCanvas& Canvas;
};

void TEmfPlayer::PolyRecord(std::uint32_t Type, TRecordReader& R, bool Short) {
  // Bounds (16 bytes), count, points.
  std::vector<TCanvasPoint> pts = ReadPoints(DC, R, 28, R.U32(24), Short);
  // Folds the 16-bit types onto the 32-bit ones: EMR_POLYBEZIERTO16 gives 88 - 85 + 2 = 5,
  // EMR_POLYBEZIERTO.
  const std::uint32_t base = Short ? Type - EMR_POLYBEZIER16 + EMR_POLYBEZIER : Type;
  if (pts.empty()) return;
  switch (base) {
    case EMR_POLYGON: DC.Poly(pts, true); break;
    case EMR_POLYLINE: DC.Poly(pts, false); break;
    case EMR_POLYBEZIER: DC.PolyBezier(pts); break;
    case EMR_POLYLINETO:
    case EMR_POLYBEZIERTO:
      // The To forms continue from the current point, which is kept already mapped like the points
      // from ReadPoints, so it goes in front unchanged.
      pts.insert(pts.begin(), DC.Current);
      // A Bezier chain is a start point plus three points for each curve. Any other number draws
      // nothing, yet the current point still moves to the last one.
      if (base == EMR_POLYLINETO) DC.Poly(pts, false);
      else if ((pts.size() - 1) % 3 == 0) DC.PolyBezier(pts);
      DC.Current = pts.back();
      break;
    default: break;
  }
}

void TEmfPlayer::PolyPoly(TRecordReader& R, bool Closed, bool Short) {
  // Bounds, number of polygons, total points, the counts, the points.
  const std::uint32_t polys = R.U32(24), total = R.U32(28);
  // The counts must fit in the record, which bounds the loop and the list before either grows. The
  // product is taken in 64 bits so it cannot wrap.
  if (std::uint64_t(polys) * 4 > R.Length()) return;
  std::vector<std::int32_t> counts;
  std::uint64_t sum = 0;
  for (std::uint32_t i = 0; i < polys; ++i) {
    const std::uint32_t c = R.U32(32 + 4 * std::size_t(i));
    // The cap keeps the count positive as an int32. A capped count is not drawn, as its points
    // would need more bytes than a record's 32-bit size can state.
    counts.push_back(std::int32_t(std::min<std::uint32_t>(c, 1u << 30)));
    sum += c;
  }
  // The slices below rely on this: counts that add up to the total cannot reach past the end of
  // the points.
  if (sum != total) return;
  const std::vector<TCanvasPoint> pts = ReadPoints(DC, R, 32 + 4 * std::size_t(polys), total, Short);
  if (pts.size() != total || pts.empty()) return;
  if (Closed) {
    DC.PolyPolygon(pts, counts);
    return;
  }
  // Open lines are drawn one by one, each starting where the last one's points ended: counts 3 and
  // 2 take points 0 to 2, then 3 and 4.
  std::size_t from = 0;
  for (std::int32_t c : counts) {
    DC.Poly(std::vector<TCanvasPoint>(pts.begin() + std::ptrdiff_t(from), pts.begin() + std::ptrdiff_t(from + std::size_t(c))), false);
    from += std::size_t(c);
  }
}

void TEmfPlayer::Font(TRecordReader& R) {
  TMetaObject o;
  o.Kind = TMetaObject::Font;
  TLogFont& f = o.FontValue;
  // The font description starts at byte 12, after the slot number at byte 8.
  f.Height = R.I32(12);
  f.Width = R.I32(16);
  f.Escapement = R.I32(20);
  f.Orientation = R.I32(24);
  f.Weight = R.I32(28);
  f.Italic = R.U8(32) != 0;
  f.Underline = R.U8(33) != 0;
  f.StrikeOut = R.U8(34) != 0;
  f.CharSet = R.U8(35);
  std::u16string face;
  // The name has room for 32 UTF-16 units from byte 40 and ends at a zero, at the 32nd unit or at
  // the record's end, whichever comes first.
  for (std::size_t i = 0; i < 32 && R.Has(40 + 2 * i, 2); ++i) {
    const char16_t c = char16_t(R.U16(40 + 2 * i));
    if (c == 0) break;
    face.push_back(c);
  }
  // The same code page as the wide strings in TextW.
  f.FaceName = Utf16ToCodePage(932, face);
  DC.Store(R.U32(8), o);
}

void TEmfPlayer::TextW(TRecordReader& R, bool Wide) {
  // Bounds, graphics mode, two scales, then the text record: reference point, count,
  // string offset (from the record's start), options, box, advances offset.
  const std::int32_t x = R.I32(36), y = R.I32(40);
  const std::uint32_t count = R.U32(44), offset = R.U32(48);
  const std::size_t bytes = std::size_t(std::min<std::uint32_t>(count, 1u << 20)) * (Wide ? 2 : 1);
  if (!R.Ok() || !R.Has(offset, bytes)) return;
  std::string sjis;
  // DC.Text takes a byte string, so wide text is converted to code page 932, while narrow text is
  // passed on byte for byte.
  if (Wide) {
    std::u16string text;
    for (std::size_t i = 0; i < count; ++i) text.push_back(char16_t(R.U16(offset + 2 * i)));
    sjis = Utf16ToCodePage(932, text);
  } else {
    sjis.assign(reinterpret_cast<const char*>(R.At(offset)), bytes);
  }
  DC.Text(x, y, sjis);
}

// The source box of a block copy: its point in the source's coordinates, through the
// source's transform (a transform that maps everything to a point counts as none).
TSourceBox SourceBox(const QTransform& Xform, double X, double Y, double W, double H) {
  const QTransform t = Xform.determinant() != 0 ? Xform : QTransform();
  const QPointF at = t.map(QPointF(X, Y));
  // Clamping first keeps the rounded value well inside an int64, however large the transform's
  // factors are.
  auto hold = [](double V) { return std::int64_t(std::llround(std::clamp(V, -1e9, 1e9))); };
  // Sizes take the scale factors alone, without shift or shear: a width of 10 under a scale of 2
  // becomes 20. A negative factor gives a negative size.
  return {hold(at.x()), hold(at.y()), hold(W * t.m11()), hold(H * t.m22()), false};
}

void TEmfPlayer::Bitmap(std::uint32_t Type, TRecordReader& R) {
  const std::int32_t x = R.I32(24), y = R.I32(28);
  std::int32_t w = 0, h = 0;
  // SRCCOPY stays in force for EMR_SETDIBITSTODEVICE, the one type here for which no raster
  // operation is read.
  std::uint32_t rop = SRCCOPY, offBmi = 0, cbBmi = 0, offBits = 0, cbBits = 0;
  // Stays -1 unless the record names the number of scan lines it carries.
  std::int64_t rows = -1;
  TSourceBox source;
  if (Type == EMR_STRETCHDIBITS || Type == EMR_SETDIBITSTODEVICE) {
    // The source box counts the rows of a bottom-up picture from its bottom.
    source = {R.I32(32), R.I32(36), R.I32(40), R.I32(44), true};
    offBmi = R.U32(48);
    cbBmi = R.U32(52);
    offBits = R.U32(56);
    cbBits = R.U32(60);
    if (Type == EMR_STRETCHDIBITS) {
      rop = R.U32(68);
      w = R.I32(72);
      h = R.I32(76);
    } else {
      // Unstretched; the bits hold only the scan lines from the first one named on.
      w = std::int32_t(source.W);
      h = std::int32_t(source.H);
      source.Y -= R.U32(68);
      rows = R.U32(72);
    }
  } else {
    w = R.I32(32);
    h = R.I32(36);
    rop = R.U32(40);
    // EMR_BITBLT has no source size, so the destination's size stands in and then goes through the
    // source transform.
    const bool stretched = Type == EMR_STRETCHBLT;
    source = SourceBox(Xform(R, 52), R.I32(44), R.I32(48), stretched ? R.I32(100) : w, stretched ? R.I32(104) : h);
    offBmi = R.U32(84);
    cbBmi = R.U32(88);
    offBits = R.U32(92);
    cbBits = R.U32(96);
  }
  // A record without a bitmap header draws nothing. The range checks have to come before R.At
  // hands out pointers into the record.
  if (!R.Ok() || cbBmi == 0 || !R.Has(offBmi, cbBmi) || !R.Has(offBits, cbBits)) return;
  DC.Picture(R.At(offBmi), cbBmi, R.At(offBits), cbBits, source, x, y, w, h, rop, rows);
}

void TEmfPlayer::PatternBrush(std::uint32_t Type, TRecordReader& R) {
  // Slot, colour use, the DIB's header with colours and its bits.
  const std::uint32_t slot = R.U32(8), offBmi = R.U32(16), cbBmi = R.U32(20), offBits = R.U32(24),
                      cbBits = R.U32(28);
  if (!R.Ok() || !R.Has(offBmi, cbBmi) || !R.Has(offBits, cbBits)) return;
  // The leading :: calls the free function of the same name, not this method again. The finished
  // brush waits in its slot until a select record asks for it.
  DC.Store(slot, ::PatternBrush(R.At(offBmi), cbBmi, R.At(offBits), cbBits, Type == EMR_CREATEMONOBRUSH));
}

void TEmfPlayer::ClipRegion(TRecordReader& R) {
  const std::uint32_t bytes = R.U32(8), mode = R.U32(12);
  if (!R.Ok()) return;
  if (bytes == 0) {  // no region: only the copy mode means something, the reset
    if (mode == RGN_COPY) DC.ResetClip();
    return;
  }
  // The region data: a header (its size, kind, rectangle count, byte count and bounds),
  // then the rectangles, in the reference device's pixels.
  if (!R.Has(16, bytes)) return;
  // A reader of its own makes offsets count from the region data and stops them at its end.
  TRecordReader data(R.At(16), bytes);
  const std::uint32_t head = data.U32(0), count = data.U32(8);
  // The header takes at least 32 bytes, and dividing bounds the count before memory is reserved:
  // 64 bytes with a 32-byte header leave room for 2 rectangles of 16.
  if (!data.Ok() || head < 32 || head > bytes || count > (bytes - head) / 16) return;
  std::vector<QRect> rects;
  rects.reserve(count);
  for (std::size_t i = 0, at = head; i < count; ++i, at += 16) {
    QRect r;
    // Rectangles that ExclusiveRect turns down are left out.
    if (ExclusiveRect(data.I32(at), data.I32(at + 4), data.I32(at + 8), data.I32(at + 12), r)) rects.push_back(r);
  }
  // A region whose header lists no rectangles still comes here with an empty list, unlike the case
  // of 0 bytes above.
  DC.CombineClip(DC.FromReference(rects), std::int32_t(mode));
}

// Carries out one record. Offsets count from the record's start, where type and size take the
// first 8 bytes, so parameters begin at 8.
bool TEmfPlayer::Play(std::uint32_t Type, TRecordReader& R) {
  switch (Type) {
    case EMR_EOF: return false;
    case EMR_POLYBEZIER: case EMR_POLYGON: case EMR_POLYLINE: case EMR_POLYBEZIERTO: case EMR_POLYLINETO:
      PolyRecord(Type, R, false);
      break;
    case EMR_POLYBEZIER16: case EMR_POLYGON16: case EMR_POLYLINE16: case EMR_POLYBEZIERTO16: case EMR_POLYLINETO16:
      PolyRecord(Type, R, true);
      break;
    case EMR_POLYPOLYLINE: PolyPoly(R, false, false); break;
    case EMR_POLYPOLYGON: PolyPoly(R, true, false); break;
    case EMR_POLYPOLYLINE16: PolyPoly(R, false, true); break;
    case EMR_POLYPOLYGON16: PolyPoly(R, true, true); break;
    case EMR_SETWINDOWEXTEX: DC.SetWindowExt(R.I32(8), R.I32(12)); break;
    case EMR_SETWINDOWORGEX: DC.SetWindowOrg(R.I32(8), R.I32(12)); break;
    case EMR_SETVIEWPORTEXTEX: DC.SetViewportExt(R.I32(8), R.I32(12)); break;
    case EMR_SETVIEWPORTORGEX: DC.SetViewportOrg(R.I32(8), R.I32(12)); break;
    case EMR_SETMAPMODE: DC.SetMapMode(R.I32(8)); break;
    // Any value other than TRANSPARENT counts as OPAQUE; the fill mode below falls back to
    // ALTERNATE in the same way.
    case EMR_SETBKMODE: DC.BkMode = R.I32(8) == TRANSPARENT ? TRANSPARENT : OPAQUE; break;
    case EMR_SETPOLYFILLMODE: Canvas.SetPolyFillMode(R.I32(8) == WINDING ? WINDING : ALTERNATE); break;
    case EMR_SETTEXTALIGN: DC.TextAlign = R.U32(8); break;
    case EMR_SETTEXTCOLOR: DC.TextColor = std::int32_t(R.U32(8) & 0xFFFFFF); break;
    case EMR_SETBKCOLOR: DC.BkColor = std::int32_t(R.U32(8) & 0xFFFFFF); break;
    case EMR_MOVETOEX: DC.MoveTo(R.I32(8), R.I32(12)); break;
    case EMR_LINETO: DC.LineTo(R.I32(8), R.I32(12)); break;
    // The pixel goes straight to the canvas, so its position has to be mapped here first.
    case EMR_SETPIXELV: {
      const TCanvasPoint p = DC.MapPoint(R.I32(8), R.I32(12));
      Canvas.SetPixel(p.X, p.Y, std::int32_t(R.U32(16) & 0xFFFFFF));
      break;
    }
    case EMR_EXCLUDECLIPRECT: DC.ExcludeClip(R.I32(8), R.I32(12), R.I32(16), R.I32(20)); break;
    case EMR_INTERSECTCLIPRECT: DC.IntersectClip(R.I32(8), R.I32(12), R.I32(16), R.I32(20)); break;
    case EMR_EXTSELECTCLIPRGN: ClipRegion(R); break;
    case EMR_SELECTCLIPPATH: DC.ClipToPath(R.I32(8)); break;
    case EMR_OFFSETCLIPRGN: DC.OffsetClip(R.I32(8), R.I32(12)); break;
    case EMR_SETMETARGN: DC.SetMetaRegion(); break;
    case EMR_SAVEDC: DC.SaveDC(); break;
    case EMR_RESTOREDC: DC.RestoreDC(R.I32(8)); break;
    case EMR_SETWORLDTRANSFORM: DC.SetWorldTransform(Xform(R, 8)); break;
    // The mode follows the 24-byte matrix: 8 + 24 = 32.
    case EMR_MODIFYWORLDTRANSFORM: DC.ModifyWorldTransform(Xform(R, 8), R.U32(32)); break;
    case EMR_SELECTOBJECT: DC.Select(R.U32(8)); break;
    case EMR_DELETEOBJECT: DC.Delete(R.U32(8)); break;
    case EMR_CREATEPEN: {
      TMetaObject o;
      o.Kind = TMetaObject::Pen;
      // The width is stored as a point at bytes 16 and 20, of which x is used, so the colour
      // stands at 24.
      o.PenValue = PenOf(R.U32(12), R.U32(24));
      // A negative width becomes 0, and the upper bound is 1048576.
      o.PenWidth = std::clamp(R.I32(16), 0, 1 << 20);
      DC.Store(R.U32(8), o);
      break;
    }
    case EMR_EXTCREATEPEN: {
      TMetaObject o;
      o.Kind = TMetaObject::Pen;
      // The pen description starts at byte 28, behind the slot and the offsets and sizes of an
      // optional bitmap, which are not used.
      o.PenValue = PenOf(R.U32(28), R.U32(40));
      o.PenWidth = std::clamp(R.I32(32), 0, 1 << 20);
      DC.Store(R.U32(8), o);
      break;
    }
    case EMR_CREATEBRUSHINDIRECT: {
      TMetaObject o;
      o.Kind = TMetaObject::Brush;
      o.BrushValue = BrushOf(R.U32(12), R.U32(16), R.U32(20));
      DC.Store(R.U32(8), o);
      break;
    }
    case EMR_EXTCREATEFONTINDIRECTW: Font(R); break;
    case EMR_RECTANGLE: DC.Rectangle(R.I32(8), R.I32(12), R.I32(16), R.I32(20)); break;
    case EMR_ELLIPSE: DC.Ellipse(R.I32(8), R.I32(12), R.I32(16), R.I32(20)); break;
    case EMR_ROUNDRECT:
      DC.RoundRect(R.I32(8), R.I32(12), R.I32(16), R.I32(20), R.I32(24), R.I32(28));
      break;
    case EMR_ARC: case EMR_CHORD: case EMR_PIE:
      // The first argument tells the shapes apart: 0 arc, 1 chord, 2 pie. The first four
      // coordinates are the box, the last four the two points that limit the curve.
      DC.ArcShape(Type == EMR_ARC ? 0 : Type == EMR_CHORD ? 1 : 2, R.I32(8), R.I32(12), R.I32(16), R.I32(20),
                  R.I32(24), R.I32(28), R.I32(32), R.I32(36));
      break;
    // Path brackets go directly to the canvas, while painting a finished path goes through DC.
    case EMR_BEGINPATH: Canvas.BeginPath(); break;
    case EMR_ENDPATH: Canvas.EndPath(); break;
    case EMR_CLOSEFIGURE: Canvas.CloseFigure(); break;
    case EMR_ABORTPATH: Canvas.AbortPath(); break;
    // The first flag asks for the outline, the second for the fill.
    case EMR_FILLPATH: DC.DrawPath(false, true); break;
    case EMR_STROKEPATH: DC.DrawPath(true, false); break;
    case EMR_STROKEANDFILLPATH: DC.DrawPath(true, true); break;
    case EMR_EXTTEXTOUTW: TextW(R, true); break;
    case EMR_EXTTEXTOUTA: TextW(R, false); break;
    case EMR_BITBLT: case EMR_STRETCHBLT: case EMR_STRETCHDIBITS: case EMR_SETDIBITSTODEVICE: Bitmap(Type, R); break;
    case EMR_CREATEMONOBRUSH: case EMR_CREATEDIBPATTERNBRUSHPT: PatternBrush(Type, R); break;
    default: break;  // records without a drawing meaning here are skipped
  }
  return true;
}

}  // namespace

bool PlayEnhancedMetafile(TCanvas& Canvas, const TCanvasRect& Frame, const std::uint8_t* Data, std::size_t Size) {
  TRecordReader head(Data, Size);
  // The 88 bytes cover the last header field read below, at bytes 84 to 87.
  if (Size < 88 || head.U32(0) != EMR_HEADER || head.U32(40) != 0x464D4520u) return false;
  // The picture frame in 0.01 mm, turned into the reference device's pixels with the
  // header's device size in pixels and in millimetres.
  const double devW = head.I32(72), devH = head.I32(76), mmW = head.I32(80), mmH = head.I32(84);
  // With 1000 pixels over 250 mm this is 1000 / 25000 = 0.04, so a frame edge at 5000 lies at
  // pixel 200. Without usable device sizes 96 pixels per inch are assumed, an inch being 2540
  // hundredths of a millimetre.
  const double pxPerHmmX = (devW > 0 && mmW > 0) ? devW / (mmW * 100) : 96 / 2540.0;
  const double pxPerHmmY = (devH > 0 && mmH > 0) ? devH / (mmH * 100) : 96 / 2540.0;
  QRectF bounds(QPointF(head.I32(24) * pxPerHmmX, head.I32(28) * pxPerHmmY),
                QPointF(head.I32(32) * pxPerHmmX, head.I32(36) * pxPerHmmY));
  // An empty frame is replaced by the header's bounds, already in pixels. Their right and bottom
  // edges are inclusive, hence the 1 added: 0 to 99 is 100 wide.
  if (!(bounds.width() > 0 && bounds.height() > 0))
    bounds = QRectF(QPointF(head.I32(8), head.I32(12)), QPointF(head.I32(16) + 1.0, head.I32(20) + 1.0));
  TEmfPlayer player(Canvas, Frame, bounds);
  std::size_t at = 0;
  // The size check in the loop keeps at from passing Size, so this unsigned difference cannot
  // wrap.
  while (Size - at >= 8) {
    TRecordReader r(Data + at, Size - at);
    const std::uint32_t type = r.U32(0), size = r.U32(4);
    // A size of at least 8 also guarantees that the loop moves forward. What was drawn before a
    // damaged record stays.
    if (size < 8 || size % 4 != 0 || size > Size - at) break;  // damaged: stop
    // Limited to the record's own size, so its range checks do not take in the bytes of the next
    // record.
    TRecordReader record(Data + at, size);
    // The record at 0 is the header, already used above, and is not played.
    if (at > 0 && !player.Play(type, record)) break;
    at += size;
  }
  // True means the header was accepted, even when playing stopped early at a damaged record.
  return true;
}
