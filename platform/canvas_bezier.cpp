#include "platform/canvas_bezier.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace canvas_detail {

namespace {

// Which way the last part was stepped (its major axis and sense), as bits: a part that
// turns back along the same axis is stepped from half a pixel further back.
enum TStepDir : int { NoDir = 0, DirDown = 1, DirUp = 2, DirRight = 4, DirLeft = 8, DirsUpright = 3, DirsLevel = 12 };
// The half pixel added before a part's start (its first end) or after its end.
enum TStepCaps : int { NoCaps = 0, CapStart = 1, CapEnd = 2 };

struct TPointD {
  double X, Y;
};

struct TPixel {
  int X, Y;
  bool operator==(const TPixel& O) const { return X == O.X && Y == O.Y; }
};

// The image's 26.6 fixed point of a coordinate (cut toward zero).
inline int Fixed26(double V) { return static_cast<int>(V * 64.); }

class TBezierStepper {
public:
  TBezierStepper(TRasterTarget& Target, const TRasterClip& Clip, const TRasterPen& Pen)
      : Bits(Target.Rows32()), Stride(Target.Stride32), Clip(Clip), Colour(CopyLikeColour(Pen.Mode, Pen.Colour)),
        Plain(!Clip.Region), BoxLeft(Clip.Box.left()), BoxTop(Clip.Box.top()), BoxRight(Clip.Box.right()),
        BoxBottom(Clip.Box.bottom()) {}

  // One piece from P0 through the controls P1 and P2 to P3, halved until flat.
  void Piece(TPointD P0, TPointD P1, TPointD P2, TPointD P3) {
    // Kept end first, as the halving below lays its halves out.
    TPointD p[3 * MaxHalvings + 4];
    p[3] = P0;
    p[2] = P1;
    p[1] = P2;
    p[0] = P3;
    Flatten(p, MaxHalvings);
  }

  // A closed figure starts as if the straight step from its last control to its end
  // had been taken last (its direction and last pixel), so that its first piece joins
  // that end without a pixel twice or a gap.
  void CloseOn(TPointD From, TPointD To) {
    LastPixel = {INT_MIN, INT_MIN};
    const int x1 = Fixed26(From.X), y1 = Fixed26(From.Y), x2 = Fixed26(To.X), y2 = Fixed26(To.Y);
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    if (dx < dy) {
      Lead<true>(y1, x1, y2, x2);
    } else if (dx != 0) {
      Lead<false>(x1, y1, x2, y2);
    }
  }

private:
  static constexpr int MaxHalvings = 6;

  template <bool Upright>
  void Lead(int A1, int B1, int A2, int B2) {
    bool swapped = false;
    if (A1 > A2) {
      swapped = true;
      std::swap(A1, A2);
      std::swap(B1, B2);
    }
    const std::int64_t inc = std::int64_t(B2 - B1) * (1 << 16) / (A2 - A1);
    std::int64_t b = std::int64_t(B1) * (1 << 10);
    const int a = (A1 + 32) >> 6, as = (A2 + 32) >> 6;
    const int round = inc > 0 ? 32 : 0;
    if (a == as) return;
    b += (std::int64_t(a * (1 << 6) + round - A1) * inc) >> 6;
    if (swapped) {
      LastPixel = At(Upright, a, int(b >> 16));
      LastDir = Upright ? DirUp : DirLeft;
    } else {
      LastPixel = At(Upright, as - 1, int((b + std::int64_t(as - a - 1) * inc) >> 16));
      LastDir = Upright ? DirDown : DirRight;
    }
    LastAxisAligned = (inc < 0 ? -inc : inc) < (1 << 14);
  }

  // The piece in P[3] (start), P[2], P[1], P[0] (end): stepped as one segment when both
  // controls lie near enough to the chord, else halved in place (the start half into
  // P[3..6], the end half into P[0..3]) and each half taken in turn.
  void Flatten(TPointD* P, int Level) {
    if (Level > 0) {
      const double dx = P[3].X - P[0].X, dy = P[3].Y - P[0].Y;
      const double len = 0.25 * (std::abs(dx) + std::abs(dy));
      if (std::abs(dx * (P[0].Y - P[2].Y) - dy * (P[0].X - P[2].X)) >= len ||
          std::abs(dx * (P[0].Y - P[1].Y) - dy * (P[0].X - P[1].X)) >= len) {
        Halve(P);
        Flatten(P + 3, Level - 1);
        Flatten(P, Level - 1);
        return;
      }
    }
    Segment(P[3].X, P[3].Y, P[0].X, P[0].Y);
  }

  // De Casteljau at a half, in the order of operations the stroke's own halving takes.
  static void Halve(TPointD* P) {
    Halve(P[0].X, P[1].X, P[2].X, P[3].X, P[4].X, P[5].X, P[6].X);
    Halve(P[0].Y, P[1].Y, P[2].Y, P[3].Y, P[4].Y, P[5].Y, P[6].Y);
  }
  static void Halve(double& V0, double& V1, double& V2, double& V3, double& V4, double& V5, double& V6) {
    const double half = 0.5;
    V6 = V3;
    double c = V1;
    const double d = V2;
    double a = (V0 + c) * half;
    V1 = a;
    double b = (V3 + d) * half;
    V5 = b;
    c = (c + d) * half;
    a = (a + c) * half;
    V2 = a;
    b = (b + c) * half;
    V4 = b;
    V3 = (a + b) * half;
  }

  void Segment(double X1, double Y1, double X2, double Y2) {
    const int x1 = Fixed26(X1), y1 = Fixed26(Y1), x2 = Fixed26(X2), y2 = Fixed26(Y2);
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    if (dx < dy) {
      Walk<true>(y1, x1, y2, x2);
    } else if (dx != 0) {
      Walk<false>(x1, y1, x2, y2);
    }
  }

  static TPixel At(bool Upright, int Major, int Minor) { return Upright ? TPixel{Minor, Major} : TPixel{Major, Minor}; }

  // A segment stepped along its major axis (y for an upright one) from A1 to A2 in 26.6,
  // its minor coordinate from B1 to B2 in 16.16 steps: one pixel a row (column) whose
  // centre the segment passes, less the first when the last segment set it already,
  // with one more before it when the join would leave a gap.
  template <bool Upright>
  void Walk(int A1, int B1, int A2, int B2) {
    int caps = NoCaps;
    int dir = Upright ? DirDown : DirRight;
    bool swapped = false;
    if (A1 > A2) {
      swapped = true;
      std::swap(A1, A2);
      std::swap(B1, B2);
      dir = Upright ? DirUp : DirLeft;
    }
    const std::int64_t inc = std::int64_t(B2 - B1) * (1 << 16) / (A2 - A1);
    std::int64_t b = std::int64_t(B1) * (1 << 10);
    if ((LastDir ^ (Upright ? DirsUpright : DirsLevel)) == dir) caps |= swapped ? CapEnd : CapStart;
    if (caps & CapStart) {
      A1 -= 32;
      b -= inc >> 1;
    }
    if (caps & CapEnd) A2 += 32;
    int a = (A1 + 32) >> 6, as = (A2 + 32) >> 6;
    const int round = inc > 0 ? 32 : 0;
    if ((caps & CapStart) && (Upright ? LastPixel.Y : LastPixel.X) == a + 1) ++a;
    TPixel last = LastPixel;
    if (a != as) {
      b += (std::int64_t(a * (1 << 6) + round - A1) * inc) >> 6;
      TPixel first = At(Upright, a, int(b >> 16));
      last = At(Upright, as - 1, int((b + std::int64_t(as - a - 1) * inc) >> 16));
      if (swapped) std::swap(first, last);
      const bool axisAligned = (inc < 0 ? -inc : inc) < (1 << 14);
      if (LastPixel.X > INT_MIN) {
        if (first == LastPixel) {
          // The join's pixel is set already.
          if (swapped) --as;
          else {
            ++a;
            b += inc;
          }
        } else if (LastDir != dir &&
                   (((axisAligned && LastAxisAligned) && LastPixel.X != first.X && LastPixel.Y != first.Y) ||
                    std::abs(LastPixel.X - first.X) > 1 || std::abs(LastPixel.Y - first.Y) > 1)) {
          // The join would leave a gap: one step more.
          if (swapped) ++as;
          else {
            --a;
            b -= inc;
          }
        } else if (LastDir == dir && std::abs(LastPixel.X - first.X) <= 1 && std::abs(LastPixel.Y - first.Y) > 1) {
          b += inc >> 1;
          const int minor = swapped ? int(b >> 16) : int((b + std::int64_t(as - a - 1) * inc) >> 16);
          (Upright ? last.X : last.Y) = minor;
        }
      }
      LastDir = dir;
      LastAxisAligned = axisAligned;
      // The steps' box: rows (columns) a to as - 1, the other coordinate moving one way.
      // A segment wholly outside the clip's box (most of a large arc painted in a band)
      // writes nothing and is not walked.
      const int steps = std::max(as - a, 1);
      const int m0 = int(b >> 16), m1 = int((b + std::int64_t(steps - 1) * inc) >> 16);
      const TPixel lo = At(Upright, a, std::min(m0, m1)), hi = At(Upright, a + steps - 1, std::max(m0, m1));
      if (hi.X >= BoxLeft && lo.X <= BoxRight && hi.Y >= BoxTop && lo.Y <= BoxBottom) {
        do {
          Set(At(Upright, a, int(b >> 16)));
          b += inc;
        } while (++a < as);
      }
    }
    LastPixel = last;
  }

  void Set(TPixel P) {
    if (P.X < BoxLeft || P.X > BoxRight || P.Y < BoxTop || P.Y > BoxBottom) return;
    if (!Plain && !Clip.Region->contains(QPoint(P.X, P.Y))) return;
    Bits[P.Y * Stride + P.X] = Colour;
  }

  QRgb* const Bits;
  const qsizetype Stride;
  const TRasterClip& Clip;
  const QRgb Colour;
  const bool Plain;
  const int BoxLeft, BoxTop, BoxRight, BoxBottom;  // the clip's box, edges included
  int LastDir = NoDir;
  TPixel LastPixel{INT_MIN, INT_MIN};
  bool LastAxisAligned = false;
};

}  // namespace

bool RasterBezier(TRasterTarget& Target, const TRasterClip& Clip, const TCanvasPoint* Points, int Count,
                  TCanvasPoint Origin, const TRasterPen& Pen) {
  if (Count < 4 || (Count - 1) % 3 != 0 || Pen.Dashes || !IsCopyLike(Pen.Mode) || Target.Depth != 32) return false;
  // Every point two pixels inside the image: the segments' points lie within the
  // points' hull, so none is cut at the image's edge and every pixel lies on the image.
  const std::int64_t width = Target.Rows.Width, height = Target.Rows.Height;
  for (int i = 0; i < Count; ++i) {
    const std::int64_t x = std::int64_t(Points[i].X) - Origin.X, y = std::int64_t(Points[i].Y) - Origin.Y;
    if (x < 2 || y < 2 || x > width - 3 || y > height - 3) return false;
  }
  if (Clip.Box.isEmpty()) return true;
  TBezierStepper stepper(Target, Clip, Pen);
  const auto at = [&](int I) {
    return TPointD{double(std::int64_t(Points[I].X) - Origin.X), double(std::int64_t(Points[I].Y) - Origin.Y)};
  };
  if (Points[0].X == Points[Count - 1].X && Points[0].Y == Points[Count - 1].Y)
    stepper.CloseOn(at(Count - 2), at(Count - 1));
  for (int i = 0; i + 3 < Count; i += 3) stepper.Piece(at(i), at(i + 1), at(i + 2), at(i + 3));
  return true;
}

}  // namespace canvas_detail
