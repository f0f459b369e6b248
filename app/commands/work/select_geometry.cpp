// The plain geometry of the selection family: grips, sizing cursors, the resize
// rectangle, arrow steps, auto-scroll steps and the text-box values of an edited text.
#include <algorithm>
#include <cmath>

#include "app/commands/work/select_work.h"
#include "foundation/geometry2d.h"
#include "model/entities/entity_extents.h"
#include "platform/cursors.h"
#include "platform/virtual_keys.h"

namespace {
constexpr double DegToRad = M_PI / 180.0;
// Frame points of resize grips 1..8 and of the point that stays for each.
constexpr std::uint8_t FramePoints[9] = {0, 3, 1, 9, 7, 4, 6, 2, 8};
// Each entry is the point opposite the one in FramePoints: grip 1 sits on point 3 and leaves 7 in
// place, grip 5 sits on 4 and leaves 6. Change both tables together.
constexpr std::uint8_t StayPoints[9] = {0, 7, 9, 1, 3, 6, 4, 8, 2};
}  // namespace

std::uint8_t GripFramePoint(std::uint8_t Kind) { return Kind >= 1 && Kind <= 8 ? FramePoints[Kind] : 0; }
std::uint8_t GripStayPoint(std::uint8_t Kind) { return Kind >= 1 && Kind <= 8 ? StayPoints[Kind] : 0; }

std::int32_t GripThresholdDrag(std::int32_t ClickDrag) { return std::min<std::int32_t>(ClickDrag, 3); }

// Rotation zones are tried first, then the resize grips and the base handle, all against one best
// distance, so the nearest match wins and a tie goes to the later one. A distance of NoDistance
// fails every upper limit and can never match.
std::uint8_t FindGripKind(const TGripQuery& Q) {
  const std::int32_t t = GripThresholdDrag(Q.ClickDrag);
  std::uint8_t kind = GripKind::None;
  std::int64_t best = NoDistance;
  if (Q.All || Q.Rot) {
    for (int m = 1; m <= 4; ++m) {
      const std::int64_t d = Q.Dist[std::size_t(m - 1)];
      // With t = 3 a rotation zone is the ring from 11 to 17 pixels around a corner, outside the 6
      // pixels of its resize grip. During a drag it also needs the press point to be near: at most
      // 32 pixels with the default PickDistance of 30.
      if (d <= best && d > 13 - t && d <= 20 - t &&
          (!Q.Dragging || Q.PressDist <= Q.PickDistance + 5 - t)) {
        kind = std::uint8_t(10 + m);
        best = d;
      }
    }
  }
  for (int m = 1; m <= 9; ++m) {
    // The base handle, number 9, can be caught whatever the switches say.
    if (m != 9 && !(Q.All || Q.Mod)) continue;
    const std::int64_t d = Q.Dist[std::size_t(m - 1)];
    if (d <= best && d <= 9 - t) {
      kind = m == 9 ? GripKind::BaseHandle : std::uint8_t(m);
      best = d;
    }
  }
  return kind;
}

int HandleDirection(double Angle) {
  for (int i = 1; i <= 8; ++i) {
    // Direction 1 points to 225 degrees and each next one lies 45 degrees further, so 4 is 0
    // degrees and 6 is 90.
    const double centre = ((i - 1) * 45.0 + 225.0) * DegToRad;
    // The odd, diagonal directions reach almost 44 degrees to each side and the even ones only 1
    // degree, so a handle gets a straight cursor only when it lies almost exactly on an axis.
    const double half = (i % 2 == 1) ? 0.76624211063165688747 : 1.0 * DegToRad;
    if (IsAngleInArc(Angle, centre - half, centre + half)) return i;
  }
  return 1;
}

int DirectionToSizeCursor(int Direction) {
  // Opposite directions share a cursor, because a sizing arrow points both ways; 4 and 8 take the
  // default.
  switch (Direction) {
    case 1:
    case 5: return crSizeNESW;
    case 2:
    case 6: return crSizeNS;
    case 3:
    case 7: return crSizeNWSE;
    default: return crSizeWE;
  }
}

int ResizeGripCursor(std::uint8_t Kind, const TCadBox& Box) {
  TPoint2D c, p;
  BoxAnchorPoint(5, Box, c, 0, 0);
  BoxAnchorPoint(GripFramePoint(Kind), Box, p, 0, 0);
  // The angle runs from the box's centre, point 5, to the grip's point, so the cursor follows
  // where the grip lies and not just its number.
  return DirectionToSizeCursor(HandleDirection(double(GetLineAngle(c.X, c.Y, p.X, p.Y))));
}

TResizeRect ResizeRectFor(std::uint8_t Kind, const TCadBox& Frame, const TPoint2D& O, const TPoint2D& Cursor,
                          bool Shift) {
  TResizeRect r;
  // The result then has zero size, which Empty() reports. The test also protects the later
  // divisions by w0 and h0.
  if (!IsResizeGrip(Kind) || Frame.Width <= 0 || Frame.Height <= 0) return r;
  TPoint2D stay;
  BoxAnchorPoint(GripStayPoint(Kind), Frame, stay, O.X, O.Y);
  // The cursor in the frame's own axes, relative to the point that stays.
  double ux = 0, uy = 0;
  // Turning the cursor back by the frame's angle about the fixed point lets the rest work with
  // upright axes.
  RotatePoint(Cursor.X, Cursor.Y, stay.X, stay.Y, -Frame.Angle, ux, uy);
  ux -= stay.X;
  uy -= stay.Y;
  const double w0 = Frame.Width, h0 = Frame.Height;
  // Where the point that stays lies in the frame (0, 0.5 or 1 of each side).
  const std::uint8_t code = GripStayPoint(Kind);
  // The codes run down each column, left to right, and the integer division picks the column: code
  // 7 gives fx 1 and fy 1, the right top corner, and code 3 gives 0 and 0.
  const double fx = (code - 1) / 3 * 0.5, fy = 1.0 - ((code - 1) % 3) * 0.5;
  // The frame's far side along each axis from the point that stays, signed.
  const double dirX = fx == 0 ? 1 : fx == 1 ? -1 : 0, dirY = fy == 0 ? 1 : fy == 1 ? -1 : 0;
  double w = w0, h = h0;  // signed along dirX/dirY: negative mirrors
  const bool corner = Kind <= 4, heightOnly = Kind == 5 || Kind == 6, widthOnly = Kind == 7 || Kind == 8;
  double pivotFx = fx, pivotFy = fy;
  if (corner) {
    // Dragging away from the fixed corner gives a positive size on either side. With dirX -1, ux =
    // -30 gives 30, and ux = 5, past the corner, gives -5 and mirrors.
    w = ux * dirX;
    h = uy * dirY;
    if (Shift) {
      const double rx = std::fabs(w) / w0, ry = std::fabs(h) / h0;
      // The smaller factor wins: a 100 x 50 frame dragged to 80 x 20 has factors 0.8 and 0.4 and
      // becomes 40 x 20. copysign keeps the mirroring of each axis.
      const double k = std::min(rx, ry);
      w = std::copysign(k * w0, w == 0 ? 1 : w);
      h = std::copysign(k * h0, h == 0 ? 1 : h);
    }
  } else if (heightOnly) {
    h = uy * dirY;
    if (Shift) {
      // Twice the cursor's distance from the middle: at height 50 with the cursor 40 from the
      // fixed side, 2 * (40 - 25) = 30. The pivot moves to the middle to match.
      h = 2 * (h - h0 / 2);
      pivotFy = 0.5;
    }
  } else if (widthOnly) {
    w = ux * dirX;
    if (Shift) {
      w = 2 * (w - w0 / 2);
      pivotFx = 0.5;
    }
  }
  r.SX = w / w0;
  r.SY = h / h0;
  r.Width = std::fabs(w);
  r.Height = std::fabs(h);
  // The pivot in sheet coordinates, and the new left-bottom corner.
  auto frameToSheet = [&](double FX, double FY) {
    double x = Frame.OrgX + O.X + FX * w0, y = Frame.OrgY + O.Y + FY * h0, px = 0, py = 0;
    RotatePoint(x, y, Frame.OrgX + O.X, Frame.OrgY + O.Y, Frame.Angle, px, py);
    return TPoint2D{px, py};
  };
  r.Pivot = frameToSheet(pivotFx, pivotFy);
  // The scaled frame's corners along its axes, from the pivot.
  const double lx = pivotFx * w0 - pivotFx * w0 * r.SX, ly = pivotFy * h0 - pivotFy * h0 * r.SY;
  // The minimum finds the left-bottom corner for mirrored frames too: with pivotFx 0, w0 100 and
  // SX -0.2 the sides lie at 0 and -20, so x0 is -20.
  const double x0 = std::min(lx, lx + w0 * r.SX), y0 = std::min(ly, ly + h0 * r.SY);
  r.Corner = frameToSheet(x0 / w0, y0 / h0);
  return r;
}

std::vector<TPoint2D> ArrowMoves(int VirtualKey, bool Shift, bool Ctrl, bool Alt, double PixelSize,
                                 double ScaleStep) {
  std::vector<TPoint2D> moves;
  double ux = 0, uy = 0;
  switch (VirtualKey) {
    case VK_LEFT: ux = -1; break;
    case VK_UP: uy = 1; break;
    case VK_RIGHT: ux = 1; break;
    case VK_DOWN: uy = -1; break;
    default: return moves;
  }
  // Ctrl wins over Shift and Alt, and the caller gets the same empty list as for a key that is no
  // arrow.
  if (Ctrl) return moves;
  if (!Shift && !Alt) moves.push_back({ux * 10 * PixelSize, uy * 10 * PixelSize});
  if (Shift) moves.push_back({ux, uy});
  if (Alt) moves.push_back({ux * ScaleStep, uy * ScaleStep});
  return moves;
}

TPoint2D AutoScrollShift(int PX, int PY, int Width, int Height, double Step) {
  TPoint2D d;
  if (PX <= AutoScrollBand) d.X = -Step;
  else if (PX >= Width - AutoScrollBand) d.X = Step;
  // Pixel rows grow downwards and world Y upwards, hence the opposite signs to X. In a view so
  // small that the bands overlap, the left and top edges win.
  if (PY <= AutoScrollBand) d.Y = Step;
  else if (PY >= Height - AutoScrollBand) d.Y = -Step;
  return d;
}

// floor keeps halves going up below zero as well: -10.5 degrees give -10.
int TextBoxAngle(double Angle) { return int(std::floor(Angle / DegToRad + 0.5)); }

// Modes 1 and 2 change places between the element and the caret.
int CaretColourMode(std::uint8_t ElementMode, int Current) {
  switch (ElementMode) {
    case 0: return 0;
    case 1: return 2;
    case 2: return 1;
    case 3: return 3;
    default: return Current;
  }
}
