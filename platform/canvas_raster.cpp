#include "platform/canvas_raster.h"

#include <algorithm>

#include "platform/system_colors.h"

namespace canvas_detail {

QColor ToQColor(std::int32_t Colour) {
  const auto c = static_cast<std::uint32_t>(SystemColorToRgb(Colour));
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QRgb MixPixel(TPenMode Mode, QRgb P, QRgb D) {
  QRgb r = D;
  switch (Mode) {
    case pmBlack: r = 0; break;
    case pmWhite: r = ~0u; break;
    case pmNop: r = D; break;
    case pmNot: r = ~D; break;
    case pmCopy: r = P; break;
    case pmNotCopy: r = ~P; break;
    case pmMergePenNot: r = P | ~D; break;
    case pmMaskPenNot: r = P & ~D; break;
    case pmMergeNotPen: r = ~P | D; break;
    case pmMaskNotPen: r = ~P & D; break;
    case pmMerge: r = P | D; break;
    case pmNotMerge: r = ~(P | D); break;
    case pmMask: r = P & D; break;
    case pmNotMask: r = ~(P & D); break;
    case pmXor: r = P ^ D; break;
    case pmNotXor: r = ~(P ^ D); break;
  }
  return r | 0xFF000000u;
}

QPainter::CompositionMode CompositionFor(TPenMode Mode) {
  switch (Mode) {
    case pmNot: return QPainter::RasterOp_NotDestination;
    case pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMask: return QPainter::RasterOp_SourceAndDestination;
    case pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmXor: return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    default: return QPainter::CompositionMode_SourceOver;
  }
}

// Each pattern made where its style asks for it: a solid pen, asked for at every
// stroke, passes no guard of a static.
const std::vector<int>* DashPattern(TPenStyle Style) {
  switch (Style) {
    case psDash: {
      static const std::vector<int> dash{18, 6};
      return &dash;
    }
    case psDot: {
      static const std::vector<int> dot{3, 3};
      return &dot;
    }
    case psDashDot: {
      static const std::vector<int> dashDot{9, 6, 3, 6};
      return &dashDot;
    }
    case psDashDotDot: {
      static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
      return &dashDotDot;
    }
    default: return nullptr;
  }
}

QPen MakeQPen(const TCanvasPen& Pen, const QColor& Colour) {
  if (Pen.Style == psClear) return QPen(Qt::NoPen);
  QPen pen(Colour);
  if (IsThinPen(Pen)) {
    pen.setWidth(0);
    pen.setCapStyle(Qt::FlatCap);
    if (const std::vector<int>* dashes = DashPattern(Pen.Style)) {
      QVector<qreal> pattern;
      for (int d : *dashes) pattern.push_back(d);
      pen.setDashPattern(pattern);
    }
    return pen;
  }
  // A pen wider than a pixel is solid, with round ends and joins unless it was made with
  // explicit ones.
  pen.setWidth(Pen.Width);
  pen.setCapStyle(!Pen.Geometric || Pen.EndCap == pecRound ? Qt::RoundCap
                  : Pen.EndCap == pecSquare                ? Qt::SquareCap
                                                           : Qt::FlatCap);
  pen.setJoinStyle(!Pen.Geometric || Pen.Join == pjRound ? Qt::RoundJoin
                   : Pen.Join == pjBevel                 ? Qt::BevelJoin
                                                         : Qt::MiterJoin);
  return pen;
}

QBrush MakeQBrush(const TCanvasBrush& Brush, const QColor& Colour) {
  switch (Brush.Style) {
    case bsSolid: return QBrush(Colour);
    case bsHorizontal: return QBrush(Colour, Qt::HorPattern);
    case bsVertical: return QBrush(Colour, Qt::VerPattern);
    case bsFDiagonal: return QBrush(Colour, Qt::FDiagPattern);
    case bsBDiagonal: return QBrush(Colour, Qt::BDiagPattern);
    case bsCross: return QBrush(Colour, Qt::CrossPattern);
    case bsDiagCross: return QBrush(Colour, Qt::DiagCrossPattern);
    default: return QBrush(Qt::NoBrush);
  }
}

namespace {

// Direct pixel access for the formats the canvas meets (32-bit and 24-bit BGR rows);
// other formats go through QImage's conversions.
class TPixels {
public:
  explicit TPixels(const TImageRows& Rows)
      : Image(*Rows.Image), Bits(Rows.Bits), Stride(Rows.Stride), Depth(Rows.Depth), Bgr(Rows.Bgr) {}
  QRgb Get(int X, int Y) const {
    const uchar* p = Bits + Y * Stride;
    if (Depth == 32) return reinterpret_cast<const QRgb*>(p)[X] | 0xFF000000u;
    if (Bgr) return qRgb(p[X * 3 + 2], p[X * 3 + 1], p[X * 3]);
    return Image.pixel(X, Y);
  }
  void Set(int X, int Y, QRgb V) {
    uchar* p = Bits + Y * Stride;
    if (Depth == 32) {
      reinterpret_cast<QRgb*>(p)[X] = V | 0xFF000000u;
    } else if (Bgr) {
      p[X * 3] = uchar(qBlue(V));
      p[X * 3 + 1] = uchar(qGreen(V));
      p[X * 3 + 2] = uchar(qRed(V));
    } else {
      Image.setPixel(X, Y, V);
    }
  }
  void Put(int X, int Y, QRgb P, TPenMode Mode) { Set(X, Y, IsCopyLike(Mode) ? CopyLikeColour(Mode, P) : MixPixel(Mode, P, Get(X, Y))); }

private:
  QImage& Image;
  uchar* Bits;
  qsizetype Stride;
  int Depth;
  bool Bgr;
};

using i128 = __int128;

i128 FloorDiv(i128 A, i128 B) {
  i128 q = A / B;
  if ((A % B != 0) && ((A < 0) != (B < 0))) --q;
  return q;
}
i128 CeilDiv(i128 A, i128 B) { return -FloorDiv(-A, B); }

// The steps i (0 .. N-1) of a line whose minor offset m(i) = floor((2 i Minor + Major) /
// (2 Major)) stays within [Lo, Hi].
void MinorRange(i128 Major, i128 Minor, i128 Lo, i128 Hi, i128& First, i128& Last) {
  if (Minor == 0) {
    if (Lo > 0 || Hi < 0) First = 1, Last = 0;
    return;
  }
  First = std::max(First, CeilDiv(2 * Major * Lo - Major, 2 * Minor));
  Last = std::min(Last, CeilDiv(2 * Major * (Hi + 1) - Major, 2 * Minor) - 1);
}

// The on/off walk of a style pattern along the pixels of a line.
class TDashWalk {
public:
  TDashWalk(const std::vector<int>* Dashes, std::int64_t Start) : Dashes(Dashes) {
    if (!Dashes) return;
    std::int64_t total = 0;
    for (int d : *Dashes) total += d;
    std::int64_t pos = Start % total;
    while (pos >= (*Dashes)[Index]) pos -= (*Dashes)[Index++];
    Left = (*Dashes)[Index] - pos;
  }
  // Whether the present pixel is drawn; moves on by one pixel.
  bool Next() {
    if (!Dashes) return true;
    const bool on = On();
    if (--Left == 0) NextDash();
    return on;
  }
  // Whether the present dash is drawn (a pattern is given), and how many pixels of it
  // are left, the present one included.
  bool On() const { return Index % 2 == 0; }
  std::int64_t LeftOfDash() const { return Left; }
  // Whether this walk stands where Other does.
  bool AtStartOf(const TDashWalk& Other) const { return Index == Other.Index && Left == Other.Left; }
  // Moves on by N pixels, N at most what is left of the present dash.
  void Skip(std::int64_t N) {
    Left -= N;
    if (Left == 0) NextDash();
  }

private:
  void NextDash() {
    if (++Index == Dashes->size()) Index = 0;
    Left = (*Dashes)[Index];
  }

  const std::vector<int>* Dashes;
  std::size_t Index = 0;
  std::int64_t Left = 0;
};

}  // namespace

// QRect::contains (edges included, a reversed rectangle taken the right way round) in
// line: it is asked twice for every line drawn.
inline bool BoxHolds(const QRect& Box, const QPoint& P) {
  const int x1 = Box.left(), x2 = Box.right(), y1 = Box.top(), y2 = Box.bottom();
  const bool flipX = x2 < x1 - 1, flipY = y2 < y1 - 1;
  const int l = flipX ? x2 + 1 : x1, r = flipX ? x1 - 1 : x2;
  const int t = flipY ? y2 + 1 : y1, b = flipY ? y1 - 1 : y2;
  return P.x() >= l && P.x() <= r && P.y() >= t && P.y() <= b;
}

namespace {

// A level or upright line stored in one colour: the run of its pixels from A up to B
// (B left out), cut to the box. It is the general route's pixel set: with no minor
// offset its steps are A + i * sign for 0 <= i < length, and its box cut keeps the steps
// within the box's columns (rows) when the line's row (column) lies in the box; the
// cut of a line with both ends in the (valid, so convex) box keeps every step.
void StoreAxisLine(TRasterTarget& Target, const QRect& Box, QPoint A, QPoint B, QRgb Colour) {
  const bool level = A.y() == B.y();
  const std::int64_t from = level ? A.x() : A.y(), to = level ? B.x() : B.y(), across = level ? A.y() : A.x();
  if (across < (level ? Box.top() : Box.left()) || across > (level ? Box.bottom() : Box.right())) return;
  std::int64_t lo = std::max<std::int64_t>(from < to ? from : to + 1, level ? Box.left() : Box.top());
  const std::int64_t hi = std::min<std::int64_t>(from < to ? to - 1 : from, level ? Box.right() : Box.bottom());
  if (lo > hi) return;
  QRgb* bits = Target.Rows32();
  const qsizetype stride = Target.Stride32;
  if (level) {
    std::fill_n(bits + across * stride + lo, hi - lo + 1, Colour);
    return;
  }
  for (QRgb* p = bits + lo * stride + across; lo <= hi; ++lo, p += stride) *p = Colour;
}

// Where a line's steps are stored: the pixel index of the next step, what a step adds to
// it along the major axis and, whenever Bresenham's error term (grown by TwoMinor a
// step) reaches TwoMajor, along the minor axis as well.
struct TSteps {
  qsizetype At, StepMajor, StepMinor;
  std::int64_t Err, TwoMajor, TwoMinor;
};

// Stores Count steps from S on (Store false: only walks them) and leaves S at the step
// after them.
template <bool Store>
void WalkSteps(QRgb* Bits, TSteps& S, std::int64_t Count, QRgb Colour) {
  qsizetype at = S.At;
  std::int64_t err = S.Err;
  for (; Count > 0; --Count) {
    if constexpr (Store) Bits[at] = Colour;
    err += S.TwoMinor;
    const bool minorStep = err >= S.TwoMajor;
    err -= minorStep ? S.TwoMajor : 0;
    at += S.StepMajor + (minorStep ? S.StepMinor : 0);
  }
  S.At = at;
  S.Err = err;
}

void StoreSteps(QRgb* Bits, TSteps S, std::int64_t Count, QRgb Colour) { WalkSteps<true>(Bits, S, Count, Colour); }

// The same steps through a style pattern: Colour on its dashes, Gap between them when
// the gaps are opaque, nothing there otherwise.
void StoreDashedSteps(QRgb* Bits, TSteps S, std::int64_t Count, TDashWalk Dashes, QRgb Colour, bool OpaqueGaps,
                      QRgb Gap) {
  if (!OpaqueGaps) {
    // Dash by dash, the gaps walked over without a store: the pattern is looked at once
    // a dash, and nothing of the image is read.
    while (Count > 0) {
      const std::int64_t run = std::min(Count, Dashes.LeftOfDash());
      if (Dashes.On()) WalkSteps<true>(Bits, S, run, Colour);
      else WalkSteps<false>(Bits, S, run, Colour);
      Dashes.Skip(run);
      Count -= run;
    }
    return;
  }
  // Every step stores: the pattern is laid out once as one flag a pixel over its
  // period, and each step takes its colour from it without a branch (the short dashes
  // of the styles would otherwise turn the loop every few pixels).
  constexpr int MaxPeriod = 64;
  std::uint8_t on[MaxPeriod];
  int period = 0;
  for (TDashWalk walk = Dashes; period < MaxPeriod; ++period) {
    on[period] = walk.On() ? 1 : 0;
    walk.Skip(1);
    if (walk.AtStartOf(Dashes)) break;
  }
  if (period == MaxPeriod) {  // no pattern of the canvas is this long: stepped dash by dash
    while (Count > 0) {
      const std::int64_t run = std::min(Count, Dashes.LeftOfDash());
      WalkSteps<true>(Bits, S, run, Dashes.On() ? Colour : Gap);
      Dashes.Skip(run);
      Count -= run;
    }
    return;
  }
  ++period;
  qsizetype at = S.At;
  std::int64_t err = S.Err;
  int pos = 0;
  for (; Count > 0; --Count) {
    Bits[at] = on[pos] ? Colour : Gap;
    pos = pos + 1 == period ? 0 : pos + 1;
    err += S.TwoMinor;
    const bool minorStep = err >= S.TwoMajor;
    err -= minorStep ? S.TwoMajor : 0;
    at += S.StepMajor + (minorStep ? S.StepMinor : 0);
  }
}

// A slanted line stored in one colour with both ends in the box, which (being valid, so
// convex) then holds it whole: RasterLine's steps from its first, error term at the
// start, without the box cut.
void StoreInsideLine(TRasterTarget& Target, QPoint A, QPoint B, QRgb Colour) {
  const std::int64_t dx = std::int64_t(B.x()) - A.x(), dy = std::int64_t(B.y()) - A.y();
  const std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const bool xMajor = adx >= ady;
  const std::int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
  const int sMajor = (xMajor ? dx : dy) < 0 ? -1 : 1, sMinor = (xMajor ? dy : dx) < 0 ? -1 : 1;
  QRgb* bits = Target.Rows32();
  const qsizetype stride = Target.Stride32;
  const qsizetype stepMajor = xMajor ? sMajor : sMajor * stride, stepMinor = xMajor ? sMinor * stride : sMinor;
  StoreSteps(bits, {qsizetype(A.y()) * stride + A.x(), stepMajor, stepMinor, major, 2 * major, 2 * minor}, major,
             Colour);
}

}  // namespace

void RasterLine(TRasterTarget& Target, const TRasterClip& Clip, QPoint A, QPoint B, const TRasterPen& Pen,
                std::int64_t& DashPos) {
  const std::int64_t dx = std::int64_t(B.x()) - A.x(), dy = std::int64_t(B.y()) - A.y();
  const std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const bool xMajor = adx >= ady;
  const std::int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
  if (major == 0) return;
  const int sMajor = (xMajor ? dx : dy) < 0 ? -1 : 1, sMinor = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const std::int64_t major0 = xMajor ? A.x() : A.y(), minor0 = xMajor ? A.y() : A.x();
  const QRect& box = Clip.Box;
  const std::int64_t majLo = xMajor ? box.left() : box.top(), majHi = xMajor ? box.right() : box.bottom();
  const std::int64_t minLo = xMajor ? box.top() : box.left(), minHi = xMajor ? box.bottom() : box.right();

  // The steps inside the box, found arithmetically, so that a line running far outside
  // the image costs no more than its visible part. A line with both ends in the box
  // (nearly every one) lies in it whole.
  i128 first = 0, last = major - 1;
  if (!BoxHolds(box, A) || !BoxHolds(box, B)) {
    first = std::max<i128>(0, sMajor > 0 ? majLo - major0 : major0 - majHi);
    last = std::min<i128>(major - 1, sMajor > 0 ? majHi - major0 : major0 - majLo);
    if (sMinor > 0)
      MinorRange(major, minor, minLo - minor0, minHi - minor0, first, last);
    else
      MinorRange(major, minor, minor0 - minHi, minor0 - minLo, first, last);
  }
  const std::int64_t startPos = DashPos;
  DashPos += major;
  if (first > last) return;

  // Bresenham's error term at the first visible step, then stepped on.
  const std::int64_t twoMajor = 2 * major, twoMinor = 2 * minor;
  std::int64_t m = 0, err = major;  // at the first step
  if (first > 0) {
    const i128 num = first * twoMinor + major;
    m = std::int64_t(FloorDiv(num, twoMajor));
    err = std::int64_t(num - i128(m) * twoMajor);
  }
  if (!Clip.Region && IsCopyLike(Pen.Mode) && Target.Depth == 32) {
    // A copy-like pen on 32-bit rows in a box: fixed colours stored along the steps,
    // nothing read back.
    const QRgb colour = CopyLikeColour(Pen.Mode, Pen.Colour) | 0xFF000000u;
    QRgb* bits = Target.Rows32();
    const qsizetype stride = Target.Stride32;
    const qsizetype stepMajor = xMajor ? sMajor : sMajor * stride, stepMinor = xMajor ? sMinor * stride : sMinor;
    const qsizetype a0 = qsizetype(major0 + sMajor * std::int64_t(first)), b0 = qsizetype(minor0 + sMinor * m);
    const qsizetype at = xMajor ? b0 * stride + a0 : a0 * stride + b0;
    const TSteps steps{at, stepMajor, stepMinor, err, twoMajor, twoMinor};
    const std::int64_t count = std::int64_t(last - first) + 1;
    // The common solid line, or the dashes of a styled one (the gaps in the background
    // colour when it is opaque): the dotted boundaries and previews of the commands.
    if (!Pen.Dashes) StoreSteps(bits, steps, count, colour);
    else StoreDashedSteps(bits, steps, count, TDashWalk(Pen.Dashes, startPos + std::int64_t(first)), colour,
                          Pen.OpaqueGaps, CopyLikeColour(Pen.Mode, Pen.Gap) | 0xFF000000u);
    return;
  }
  TPixels px(Target.Rows);
  TDashWalk dashes(Pen.Dashes, startPos + std::int64_t(first));
  for (std::int64_t i = std::int64_t(first); i <= std::int64_t(last); ++i) {
    const std::int64_t a = major0 + sMajor * i, b = minor0 + sMinor * m;
    const int x = int(xMajor ? a : b), y = int(xMajor ? b : a);
    const bool on = dashes.Next();
    if ((on || Pen.OpaqueGaps) && (!Clip.Region || Clip.Region->contains(QPoint(x, y))))
      px.Put(x, y, on ? Pen.Colour : Pen.Gap, Pen.Mode);
    err += twoMinor;
    if (err >= twoMajor) {
      err -= twoMajor;
      ++m;
    }
  }
}

void RasterPolyline(TRasterTarget& Target, const TRasterClip& Clip, const TCanvasPoint* Points, int Count,
                    TCanvasPoint Origin, const TRasterPen& Pen) {
  // Level and upright sides (most outlines are boxes) of a line storing one colour are
  // runs, and slanted ones inside the box need no cut; the test for it is made once for
  // all of them. Such a pen has no pattern, so the pattern position they leave unmoved
  // is never read.
  const bool runs = StoresPlainly(Target, Clip, Pen) && Clip.Box.isValid();
  const QRgb colour = CopyLikeColour(Pen.Mode, Pen.Colour) | 0xFF000000u;
  std::int64_t dashPos = 0;
  QPoint a(Points[0].X - Origin.X, Points[0].Y - Origin.Y);
  for (int i = 1; i < Count; ++i) {
    const QPoint b(Points[i].X - Origin.X, Points[i].Y - Origin.Y);
    if (runs && (a.x() == b.x() || a.y() == b.y()))
      StoreAxisLine(Target, Clip.Box, a, b, colour);
    else if (runs && BoxHolds(Clip.Box, a) && BoxHolds(Clip.Box, b))
      StoreInsideLine(Target, a, b, colour);
    else
      RasterLine(Target, Clip, a, b, Pen, dashPos);
    a = b;
  }
}

void RasterPixel(const TImageRows& Rows, const TRasterClip& Clip, int X, int Y, QRgb Colour, TPenMode Mode) {
  if (!Clip.Contains(X, Y)) return;
  TPixels px(Rows);
  px.Put(X, Y, Colour, Mode);
}

namespace {

// Whether the bounds (right and bottom exclusive) moved by (DX, DY) lie in the box.
bool BoundsInBox(const TCanvasRect& Bounds, int DX, int DY, const QRect& Box) {
  return std::int64_t(Bounds.Left) + DX >= Box.left() && std::int64_t(Bounds.Top) + DY >= Box.top() &&
         std::int64_t(Bounds.Right) + DX <= std::int64_t(Box.right()) + 1 &&
         std::int64_t(Bounds.Bottom) + DY <= std::int64_t(Box.bottom()) + 1;
}

template <class TPoint>
void StorePixels(const TImageRows& Rows, const TRasterClip& Clip, const TPoint* Points, int Count, int DX, int DY,
                 QRgb Colour, TPenMode Mode, const TCanvasRect* Bounds) {
  if (!Clip.Region && IsCopyLike(Mode) && Rows.Depth == 32) {
    // One colour stored at each point inside the box, nothing read back.
    const QRgb colour = CopyLikeColour(Mode, Colour) | 0xFF000000u;
    QRgb* bits = reinterpret_cast<QRgb*>(Rows.Bits);
    const qsizetype stride = Rows.Stride / 4;
    if (Bounds && BoundsInBox(*Bounds, DX, DY, Clip.Box)) {
      // Every point lies in the box: no test of each.
      const qsizetype origin = qsizetype(DY) * stride + DX;
      for (int i = 0; i < Count; ++i) bits[origin + Points[i].Y * stride + Points[i].X] = colour;
      return;
    }
    for (int i = 0; i < Count; ++i) {
      const int x = Points[i].X + DX, y = Points[i].Y + DY;
      if (Clip.Contains(x, y)) bits[y * stride + x] = colour;
    }
    return;
  }
  TPixels px(Rows);
  for (int i = 0; i < Count; ++i) {
    const int x = Points[i].X + DX, y = Points[i].Y + DY;
    if (Clip.Contains(x, y)) px.Put(x, y, Colour, Mode);
  }
}

}  // namespace

void RasterPixels(const TImageRows& Rows, const TRasterClip& Clip, const TCanvasPoint* Points, int Count, int DX,
                  int DY, QRgb Colour, TPenMode Mode, const TCanvasRect* Bounds) {
  StorePixels(Rows, Clip, Points, Count, DX, DY, Colour, Mode, Bounds);
}

void RasterPixels(const TImageRows& Rows, const TRasterClip& Clip, const TCanvasOffset* Points, int Count, int DX,
                  int DY, QRgb Colour, TPenMode Mode, const TCanvasRect* Bounds) {
  StorePixels(Rows, Clip, Points, Count, DX, DY, Colour, Mode, Bounds);
}

void CopyRuns(const TImageRows& Image, const std::vector<TPixelRun>& Runs, std::vector<QRgb>& Into) {
  Into.clear();
  for (const TPixelRun& r : Runs) {
    const QRgb* p = reinterpret_cast<const QRgb*>(Image.Bits + qsizetype(r.Y) * Image.Stride) + r.X;
    Into.insert(Into.end(), p, p + r.Length);
  }
}

void CollectChangedRuns(const TImageRows& Image, const std::vector<TPixelRun>& Where, const std::vector<QRgb>& Before,
                        std::vector<TPixelRun>& Runs) {
  std::size_t at = 0;
  for (const TPixelRun& w : Where) {
    const QRgb* now = reinterpret_cast<const QRgb*>(Image.Bits + qsizetype(w.Y) * Image.Stride) + w.X;
    const QRgb* was = Before.data() + at;
    at += std::size_t(w.Length);
    for (int x = 0; x < w.Length;) {
      // Most of the pixels are left as they were: eight at a time pass in one test.
      if (x + 8 <= w.Length) {
        QRgb differ = 0;
        for (int i = 0; i < 8; ++i) differ |= now[x + i] ^ was[x + i];
        if (differ == 0) {
          x += 8;
          continue;
        }
      }
      if (now[x] == was[x]) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < w.Length && now[x] != was[x]) ++x;
      Runs.push_back({w.Y, w.X + start, x - start});
    }
  }
}

void ToggleRuns(const TImageRows& Image, const std::vector<TPixelRun>& Runs, QRgb Mask) {
  for (const TPixelRun& r : Runs) {
    QRgb* p = reinterpret_cast<QRgb*>(Image.Bits + qsizetype(r.Y) * Image.Stride) + r.X;
    for (int i = 0; i < r.Length; ++i) p[i] ^= Mask;
  }
}

void MixShape(QImage& Image, const QImage& Shape, QPoint At, TPenMode Mode) {
  const TImageRows rows(Image);
  TPixels px(rows);
  const int x0 = std::max(0, At.x()), x1 = std::min(Image.width(), At.x() + Shape.width());
  const int y0 = std::max(0, At.y()), y1 = std::min(Image.height(), At.y() + Shape.height());
  for (int y = y0; y < y1; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(Shape.constScanLine(y - At.y()));
    for (int x = x0; x < x1; ++x) {
      const QRgb s = row[x - At.x()];
      if (qAlpha(s) != 0) px.Put(x, y, s, Mode);
    }
  }
}

}  // namespace canvas_detail
