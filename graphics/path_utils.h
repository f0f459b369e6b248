#pragma once
// Device paths kept apart from a canvas: a path is read back from a canvas after a path
// bracket (points and the Windows point kinds), stored in a stream, and replayed onto
// another canvas, so that a text outline built once can be drawn again on every band of
// a large bitmap. Besides: elliptic arcs added as cubic Bezier pieces, and wide dashed
// outlines whose dashes scale with the pen width, each dash stroked as a path of its
// own so that it gets proper caps and joins.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/canvas_tools.h"

class TCanvas;
class TStream;

class EPathError : public std::runtime_error {
public:
  explicit EPathError(const std::string& Message) : std::runtime_error(Message) {}
};

// One path point as read and written point by point.
struct TPathInfo {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::uint8_t Kind = 0;  // 0 move, 1 line, 2 Bezier point
  bool CloseFigure = false;
};

class TPath {
public:
  std::int32_t GetCount() const { return std::int32_t(Points.size()); }
  // Index outside 0 .. count - 1 throws EPathError "TPath.GetPoint: Index is Out of Range".
  void GetPoint(std::int32_t Index, TPathInfo& Info) const;
  // The same check with "TPath.SetPoint: Index is Out of Range"; a kind other than 0, 1
  // or 2 is stored as no kind.
  void SetPoint(std::int32_t Index, const TPathInfo& Info);

  // The canvas's current path (after its bracket was closed); none gives an empty path.
  void CaptureFromCanvas(const TCanvas& Canvas);
  // Stream form: Int32 count, count x (Int32 X, Int32 Y), count type bytes. A count of 0
  // or less reads as an empty path; a count the stream cannot hold throws EPathError.
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream) const;
  void Clear();
  void Assign(const TPath& Source) { *this = Source; }

  // Opens a path bracket on the canvas, replays the points and closes the bracket (also
  // when replaying fails).
  void BuildPath(TCanvas& Canvas) const;
  // Issues the points as drawing calls (move, line, Bezier, close figure), without a
  // bracket.
  void Replay(TCanvas& Canvas) const;
  // BuildPath, then fill with the canvas brush or stroke with the canvas pen.
  void FillPath(TCanvas& Canvas) const;
  void StrokePath(TCanvas& Canvas) const;
  // Every figure as a dashed polyline (PolylineDashed); a closed figure repeats its
  // first point at its end. The path is taken as flattened: every point is a vertex.
  void StrokeDashed(TCanvas& Canvas, std::int32_t Color, std::int32_t Width, const std::vector<double>& Pattern,
                    bool FlatCaps) const;

  // The points and their type bytes (bits 1-2: 6 move, 2 line, 4 Bezier; bit 0 close).
  const std::vector<TCanvasPoint>& PointList() const { return Points; }
  const std::vector<std::uint8_t>& TypeList() const { return Types; }

private:
  std::vector<TCanvasPoint> Points;
  std::vector<std::uint8_t> Types;
};

// Adds the elliptic arc about (CX, CY) with radii RX, RY, turned by Tilt, from
// StartAngle counter-clockwise (y upwards) to EndAngle (radians; an end not above the
// start lies a turn further on), as Bezier pieces of at most 60 degrees. Nothing for a
// radius of 0 or less.
void ArcToBezierPath(TCanvas& Canvas, std::int32_t CX, std::int32_t CY, std::int32_t RX, std::int32_t RY, double Tilt,
                     double StartAngle, double EndAngle);

// A point of one of those pieces before it is rounded to a pixel, as the two products
// the rounding adds to the centre in turn: the pixel is (CX + X - XT, CY + Y + YT)
// rounded half up, the centre added first.
struct TArcBezierTerms {
  double X, XT, Y, YT;
};
struct TArcBezierPiece {
  TArcBezierTerms Point[4];
};
// The pieces ArcToBezierPath draws, in order.
std::vector<TArcBezierPiece> ArcBezierPieces(std::int32_t RX, std::int32_t RY, double Tilt, double StartAngle,
                                             double EndAngle);
// The pixel ArcToBezierPath puts the point at for the centre (CX, CY).
TCanvasPoint ArcBezierPixel(std::int32_t CX, std::int32_t CY, const TArcBezierTerms& T);
// Whether a coordinate of that pixel (First and Second being X and -XT, or Y and YT,
// added to the centre's coordinate C in that order as ArcBezierPixel adds them) is at
// least C + Offset (an integer): the rounding half up reaches an integer exactly when
// the value with its half added does.
inline bool ArcBezierCoordinateReaches(std::int32_t C, double First, double Second, double Offset) {
  // C + Offset is exact in double for integers of these sizes.
  return C + First + Second + 0.5 >= C + Offset;
}

// Draws the polyline dashed: dashes and gaps of Width x the pattern's entries in turn,
// starting with a dash, each dash stroked in Color and Width with flat or round ends.
// Nothing when the pattern's sum is not positive. The canvas pen is put back.
void PolylineDashed(const TCanvasPoint* Points, std::size_t Count, TCanvas& Canvas, std::int32_t Color,
                    std::int32_t Width, const std::vector<double>& Pattern, bool FlatCaps);
