/*
 * Finds a start pixel and walks round its shape, one look at a neighbour per loop pass. A
 * background neighbour turns the look to the next direction; a shape pixel is painted, recorded
 * and becomes the new position. The walk ends on its first return to the start or when the steps
 * run out.
 */
#include "model/painting/outline_trace.h"

#include "platform/canvas.h"
#include "platform/system_colors.h"

namespace {

// The neighbour looked at in direction s, and the direction after moving there.
struct TNeighbour {
  std::int32_t DX, DY;
  std::uint8_t Next;
};
// Directions 0 to 7 turn counter-clockwise on the screen from up-left. After a move down (3) the
// looks resume at 2, just past the left neighbour, which was the look before that move.
constexpr TNeighbour Neighbours[8] = {{-1, -1, 6}, {-1, 0, 0}, {-1, 1, 0}, {0, 1, 2},
                                      {1, 1, 2},   {1, 0, 4},  {1, -1, 4}, {0, -1, 6}};

class TTracer {
public:
  TTracer(TCanvas& Canvas, std::int32_t Width, std::int32_t Height, std::int32_t BackColor)
      : Canvas(Canvas), W(Width), H(Height), Back(SystemColorToRgb(BackColor)) {}

  bool IsShape(std::int32_t X, std::int32_t Y) const {
    // The bounds come first so that Pixel is never asked for a position outside the image.
    return X >= 0 && Y >= 0 && X < W && Y < H && Canvas.Pixel(X, Y) != Back;
  }
  void Mark(std::int32_t X, std::int32_t Y) { Canvas.SetPixel(X, Y, clBlue); }

  bool FindStart(std::int32_t StartX, std::int32_t StartY, TCanvasPoint& Start) const {
    for (std::int32_t y = std::max(StartY, 0); y < H; ++y)
      for (std::int32_t x = std::max(StartX, 0); x < W; ++x)
        if (IsShape(x, y)) {
          Start = {x, y};
          return true;
        }
    return false;
  }

private:
  TCanvas& Canvas;
  std::int32_t W, H;
  std::int32_t Back;
};

}  // namespace

bool TraceImageOutline(TCanvas& Canvas, std::int32_t Height, std::int32_t Width, std::int32_t StartX,
                       std::int32_t StartY, std::int32_t BackColor, std::int32_t /*Unused*/, std::int32_t& Count,
                       std::vector<TCanvasPoint>& Pts) {
  Count = 0;
  Pts.clear();
  TTracer tracer(Canvas, Width, Height, BackColor);
  TCanvasPoint start;
  if (!tracer.FindStart(StartX, StartY, start)) return true;
  tracer.Mark(start.X, start.Y);
  Pts.push_back(start);
  TCanvasPoint at = start;
  std::uint8_t s = 2;
  // Holds the loop open while the walk still stands on its start. A lone pixel fails looks 2, 3, 4
  // and 5, which clears the flag, and the result is one point.
  bool firstLap = true;
  // Eight looks per pixel of the image bound any walk, also one that never comes home.
  std::int64_t steps = 8 * (std::int64_t(Width) * Height + 1);
  do {
    const TNeighbour& n = Neighbours[s];
    const TCanvasPoint next{at.X + n.DX, at.Y + n.DY};
    if (!tracer.IsShape(next.X, next.Y)) {
      if (s == 5) firstLap = false;
      s = std::uint8_t((s + 1) % 8);
    } else {
      tracer.Mark(next.X, next.Y);
      at = next;
      Pts.push_back(at);
      if (s >= 2 && s <= 5) firstLap = false;
      s = n.Next;
    }
  } while ((at != start || firstLap) && --steps > 0);
  Count = std::int32_t(Pts.size());
  return true;
}
