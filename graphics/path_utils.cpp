#include "graphics/path_utils.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas.h"
#include "platform/stream.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int MaxArcTurns = 64;

std::int32_t RoundEven(double V) { return static_cast<std::int32_t>(std::nearbyint(V)); }
std::int32_t RoundHalfUp(double V) { return static_cast<std::int32_t>(std::floor(V + 0.5)); }

std::uint8_t TypeOfKind(std::uint8_t Kind) {
  switch (Kind) {
    case 0: return PT_MOVETO;
    case 1: return PT_LINETO;
    case 2: return PT_BEZIERTO;
    default: return 0;
  }
}

// Puts the canvas pen back however the drawing ends.
class TPenKeeper {
public:
  explicit TPenKeeper(TCanvas& Canvas) : Canvas(Canvas), Saved(Canvas.Pen()) {}
  ~TPenKeeper() { Canvas.SetPen(Saved); }

private:
  TCanvas& Canvas;
  TCanvasPen Saved;
};

// Distances along a polyline: where each vertex lies, and the point at any distance.
class TPolylineWalk {
public:
  TPolylineWalk(const TCanvasPoint* Points, std::size_t Count) : P(Points), N(Count), At(Count, 0.0) {
    for (std::size_t i = 1; i < N; ++i) At[i] = At[i - 1] + std::hypot(double(P[i].X) - P[i - 1].X, double(P[i].Y) - P[i - 1].Y);
  }
  double Length() const { return At[N - 1]; }
  // The point at distance D, interpolated on its segment; Segment is the index of the
  // segment's first vertex and only moves forwards.
  TCanvasPoint PointAt(double D, std::size_t& Segment) const {
    while (Segment + 2 < N && At[Segment + 1] < D) ++Segment;
    if (N == 1) return P[0];
    const double len = At[Segment + 1] - At[Segment];
    const double t = len > 0 ? std::clamp((D - At[Segment]) / len, 0.0, 1.0) : 0.0;
    const TCanvasPoint& a = P[Segment];
    const TCanvasPoint& b = P[Segment + 1];
    return {RoundEven(a.X + (b.X - a.X) * t), RoundEven(a.Y + (b.Y - a.Y) * t)};
  }
  // The vertices strictly between the distances S and E, from the vertex after Segment.
  void VerticesBetween(double S, double E, std::size_t Segment, std::vector<TCanvasPoint>& Out) const {
    for (std::size_t i = Segment + 1; i < N && At[i] < E; ++i)
      if (At[i] > S) Out.push_back(P[i]);
  }

private:
  const TCanvasPoint* P;
  std::size_t N;
  std::vector<double> At;
};

}  // namespace

// --- TPath ---

void TPath::GetPoint(std::int32_t Index, TPathInfo& Info) const {
  if (Index < 0 || Index >= GetCount()) throw EPathError("TPath.GetPoint: Index is Out of Range");
  const std::uint8_t type = Types[std::size_t(Index)];
  Info.X = Points[std::size_t(Index)].X;
  Info.Y = Points[std::size_t(Index)].Y;
  switch (type & ~PT_CLOSEFIGURE) {
    case PT_LINETO: Info.Kind = 1; break;
    case PT_BEZIERTO: Info.Kind = 2; break;
    default: Info.Kind = 0; break;
  }
  Info.CloseFigure = type & PT_CLOSEFIGURE;
}

void TPath::SetPoint(std::int32_t Index, const TPathInfo& Info) {
  if (Index < 0 || Index >= GetCount()) throw EPathError("TPath.SetPoint: Index is Out of Range");
  Points[std::size_t(Index)] = {Info.X, Info.Y};
  Types[std::size_t(Index)] = std::uint8_t(TypeOfKind(Info.Kind) | (Info.CloseFigure ? PT_CLOSEFIGURE : 0));
}

void TPath::CaptureFromCanvas(const TCanvas& Canvas) {
  Clear();
  for (const TCanvasPathPoint& p : Canvas.GetPath()) {
    Points.push_back({p.X, p.Y});
    Types.push_back(p.Type);
  }
}

void TPath::LoadFromStream(TStream& Stream) {
  std::int32_t count = 0;
  if (!Stream.ReadI32(count)) throw EPathError("TPath.LoadFromStream: Stream Read Error");
  Clear();
  if (count <= 0) return;
  // Nine bytes a point: a count beyond the stream is damage, not a reason to allocate.
  if (std::int64_t(count) * 9 > Stream.Remaining()) throw EPathError("TPath.LoadFromStream: Stream Read Error");
  std::vector<TCanvasPoint> points(static_cast<std::size_t>(count));
  std::vector<std::uint8_t> types(static_cast<std::size_t>(count));
  for (TCanvasPoint& p : points)
    if (!Stream.ReadI32(p.X) || !Stream.ReadI32(p.Y)) throw EPathError("TPath.LoadFromStream: Stream Read Error");
  if (!Stream.ReadExact(types.data(), types.size())) throw EPathError("TPath.LoadFromStream: Stream Read Error");
  Points = std::move(points);
  Types = std::move(types);
}

void TPath::SaveToStream(TStream& Stream) const {
  bool ok = Stream.WriteI32(GetCount());
  for (const TCanvasPoint& p : Points) ok = ok && Stream.WriteI32(p.X) && Stream.WriteI32(p.Y);
  ok = ok && Stream.WriteExact(Types.data(), Types.size());
  if (!ok) throw EPathError("TPath.SaveToStream: Stream Write Error");
}

void TPath::Clear() {
  Points.clear();
  Types.clear();
}

void TPath::Replay(TCanvas& Canvas) const {
  const std::size_t n = Points.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::uint8_t type = Types[i];
    switch (type & ~PT_CLOSEFIGURE) {
      case PT_LINETO: Canvas.LineTo(Points[i].X, Points[i].Y); break;
      case PT_BEZIERTO:
        // A Bezier point and the two after it are one cubic continuation.
        if (i + 2 < n) {
          Canvas.PolyBezierTo(&Points[i], 3);
          i += 2;
          type = Types[i];
        }
        break;
      case PT_MOVETO: Canvas.MoveTo(Points[i].X, Points[i].Y); break;
      default: break;
    }
    if (type & PT_CLOSEFIGURE) Canvas.CloseFigure();
  }
}

void TPath::BuildPath(TCanvas& Canvas) const {
  Canvas.BeginPath();
  try {
    Replay(Canvas);
  } catch (...) {
    Canvas.EndPath();
    throw;
  }
  Canvas.EndPath();
}

void TPath::FillPath(TCanvas& Canvas) const {
  BuildPath(Canvas);
  Canvas.FillPath();
}

void TPath::StrokePath(TCanvas& Canvas) const {
  BuildPath(Canvas);
  Canvas.StrokePath();
}

void TPath::StrokeDashed(TCanvas& Canvas, std::int32_t Color, std::int32_t Width, const std::vector<double>& Pattern,
                         bool FlatCaps) const {
  std::size_t i = 0;
  while (i < Points.size()) {
    // A figure runs from a point up to the next move point.
    std::size_t end = i + 1;
    while (end < Points.size() && (Types[end] & ~PT_CLOSEFIGURE) != PT_MOVETO) ++end;
    std::vector<TCanvasPoint> figure(Points.begin() + std::ptrdiff_t(i), Points.begin() + std::ptrdiff_t(end));
    if (figure.size() >= 2) {
      if (Types[end - 1] & PT_CLOSEFIGURE) figure.push_back(figure.front());
      PolylineDashed(figure.data(), figure.size(), Canvas, Color, Width, Pattern, FlatCaps);
    }
    i = end;
  }
}

// --- Arcs ---

std::vector<TArcBezierPiece> ArcBezierPieces(std::int32_t RX, std::int32_t RY, double Tilt, double StartAngle,
                                             double EndAngle) {
  std::vector<TArcBezierPiece> out;
  if (RX <= 0 || RY <= 0) return out;
  if (EndAngle <= StartAngle) EndAngle += 2 * kPi;
  // Screen y grows downwards: the tilt turns the other way, and so do the pieces.
  const double tilt = 2 * kPi - Tilt;
  const double ct = std::cos(tilt), st = std::sin(tilt);
  const double sweep = EndAngle - StartAngle;
  const double step = kPi / 3;
  // Angles or a tilt not a number, an end more than a piece before the start, or a sweep
  // of more turns than anyone draws come only from a damaged record: nothing is drawn,
  // rather than a piece count past int's range asked of the vector below, a hang, or
  // points not a number converted to pixels.
  if (!(sweep / step > -1 && sweep / step < 6 * MaxArcTurns) || !std::isfinite(Tilt)) return out;
  const int whole = static_cast<int>(sweep / step);
  std::vector<double> pieces(std::size_t(whole), step);
  pieces.push_back(sweep - whole * step);
  double at = StartAngle;
  for (const double theta : pieces) {
    if (std::sin(theta) == 0) continue;
    const double k = 4.0 / 3.0 * std::tan(theta / 4);
    // The unit arc from 0 to theta, mirrored for the screen.
    const double unit[4][2] = {{1, 0},
                               {1, k},
                               {std::cos(theta) + k * std::sin(theta), std::sin(theta) - k * std::cos(theta)},
                               {std::cos(theta), std::sin(theta)}};
    const double a = -at, ca = std::cos(a), sa = std::sin(a);
    TArcBezierPiece piece;
    for (int j = 0; j < 4; ++j) {
      const double ux = unit[j][0], uy = -unit[j][1];
      const double x = (ux * ca - uy * sa) * RX, y = (ux * sa + uy * ca) * RY;
      piece.Point[j] = {x * ct, y * st, x * st, y * ct};
    }
    out.push_back(piece);
    at += theta;
  }
  return out;
}

TCanvasPoint ArcBezierPixel(std::int32_t CX, std::int32_t CY, const TArcBezierTerms& T) {
  return {RoundHalfUp(CX + T.X - T.XT), RoundHalfUp(CY + T.Y + T.YT)};
}

void ArcToBezierPath(TCanvas& Canvas, std::int32_t CX, std::int32_t CY, std::int32_t RX, std::int32_t RY, double Tilt,
                     double StartAngle, double EndAngle) {
  for (const TArcBezierPiece& piece : ArcBezierPieces(RX, RY, Tilt, StartAngle, EndAngle)) {
    TCanvasPoint pts[4];
    for (int j = 0; j < 4; ++j) pts[j] = ArcBezierPixel(CX, CY, piece.Point[j]);
    Canvas.PolyBezier(pts, 4);
  }
}

// --- Dashed polylines ---

void PolylineDashed(const TCanvasPoint* Points, std::size_t Count, TCanvas& Canvas, std::int32_t Color,
                    std::int32_t Width, const std::vector<double>& Pattern, bool FlatCaps) {
  double sum = 0;
  for (double d : Pattern) sum += d;
  if (!(sum > 0) || !Points || Count == 0) return;
  TPenKeeper keep(Canvas);
  TCanvasPen pen = Canvas.Pen();
  pen.Color = Color;
  pen.Width = Width;
  pen.Style = psSolid;
  pen.Geometric = true;
  pen.EndCap = FlatCaps ? pecFlat : pecRound;
  pen.Join = pjRound;
  Canvas.SetPen(pen);

  // A pen of width 0 draws one pixel wide; its dashes are measured so too, so that the
  // walk always moves on.
  const double unit = std::max(Width, 1);
  const TPolylineWalk walk(Points, Count);
  const double length = walk.Length();
  std::size_t index = 0, segment = 0;
  double start = 0;
  std::vector<TCanvasPoint> dash;
  while (start <= length) {
    const double end = start + unit * Pattern[index];
    dash.clear();
    dash.push_back(walk.PointAt(start, segment));
    walk.VerticesBetween(start, end, segment, dash);
    std::size_t endSegment = segment;
    dash.push_back(walk.PointAt(std::min(end, length), endSegment));
    Canvas.BeginPath();
    Canvas.Polyline(dash);
    Canvas.EndPath();
    Canvas.StrokePath();
    index = (index + 1) % Pattern.size();
    start = end + unit * Pattern[index];
    index = (index + 1) % Pattern.size();
  }
}
