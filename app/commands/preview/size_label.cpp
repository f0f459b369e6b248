/*
 * Builds and draws the text that tells the size of the shape being drawn. The stage first asks
 * whether the command and settings want a label, then builds text, anchor and base-point code from
 * the end points of the measured shape, and last notes the pixels and draws the block in XOR.
 * Building can still fail after the first test has passed, and then nothing is drawn.
 */
#include "app/commands/preview/size_label.h"
#include "app/window/ope_input.h"

#include <cmath>
#include <cstdio>

#include "app/commands/command_codes.h"
#include "app/commands/preview/preview_pen.h"
#include "app/commands/preview/preview_steps.h"
#include "app/commands/preview/xor_shape_build.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/geometry/paint_box_view.h"
#include "model/text/canvas_font.h"

namespace {

const char* const LabelFace = "ＭＳ ゴシック";
constexpr std::int32_t LabelFontHeight = -16;
constexpr double RadToDeg = 180.0 / M_PI;

// Format must hold exactly two "%.*f", as each takes an int precision followed by a double.
std::string Printf(const char* Format, int Digits1, double A, int Digits2, double B) {
  char buf[256];
  std::snprintf(buf, sizeof buf, Format, Digits1, A, Digits2, B);
  return buf;
}

std::string Trimmed(const std::string& S) {
  const std::size_t a = S.find_first_not_of(' ');
  if (a == std::string::npos) return std::string();
  return S.substr(a, S.find_last_not_of(' ') - a + 1);
}

// printf takes a negative precision as if none were given and prints six digits, hence the lower
// limit.
int Digits(std::int32_t D) { return std::max(0, std::min(D, 15)); }

}  // namespace

bool SizeLabelWanted(const TPreviewFrame& F) {
  const TPreviewCommand& c = F.Command;
  if (!F.Settings.SizeLabel) return false;
  if (c.OpeType == OpeSlot::Info || c.OpeType == OpeSlot::Curve || c.OpeType == OpeSlot::Circle) return false;
  if (c.OpeSubMode == 10) return false;
  if (c.OpeType == OpeSlot::Trim && c.OpeSubMode == TrimFreeEnd) return false;
  if (c.OpeType == OpeSlot::LeaderText && c.Step == PreviewStep::LeaderTextPlace) return false;
  if (c.OpeType == OpeSlot::Dimension) {
    if ((c.OpeSubMode == 24 || c.OpeSubMode == 25) && c.Step == PreviewStep::DimensionLinePosition) return false;
    if (c.OpeSubMode >= 26 && c.OpeSubMode <= 29) return false;
  }
  return F.State.PreviewShape.Kind == kXorShapeSegment || F.State.PreviewShape.Kind == kXorShapeArc;
}

std::uint8_t SizeLabelCode(double Direction) {
  static const std::uint8_t Codes[9] = {8, 7, 4, 1, 2, 3, 6, 9, 8};
  // Rounds to the nearest multiple of 45 degrees: 50 degrees gives k = 1 and code 3, 90 degrees
  // gives k = 2 and code 6. Both ends of the table hold 8 because -180 and 180 degrees are the
  // same direction.
  const std::int64_t k = std::max<std::int64_t>(-4, std::min<std::int64_t>(4, RoundHalfUp(Direction * RadToDeg / 45)));
  return Codes[k + 4];
}

bool BuildSizeLabel(const TPreviewFrame& F, TSizeLabel& Label) {
  const TPreviewState& s = F.State;
  // With an arc in PreviewShape the second shape is measured instead, and there is no label if
  // that one is of none of the three kinds.
  const TXorShape& measured = s.PreviewShape.Kind == kXorShapeSegment ? s.PreviewShape : s.PreviewShape2;
  if (measured.Kind != kXorShapeSegment && measured.Kind != kXorShapeArc && measured.Kind != kXorShapeBezier)
    return false;
  const TPreviewCommand& c = F.Command;
  double sx, sy, ex, ey;
  ShapeEndPoints(measured, sx, sy, ex, ey);
  double a = double(GetLineAngle(sx, sy, ex, ey));
  if (a <= -M_PI) a = M_PI;  // straight to the left reads 180 degrees, never -180
  // The anchor lies 41 pixels past the end point at any zoom.
  PolarPoint(ex, ey, a, F.Px(41), Label.AnchorX, Label.AnchorY);
  const double r = c.AreaRatio > 0 ? c.AreaRatio : 1;
  const int d = Digits(F.Settings.DistanceDigits), g = Digits(F.Settings.AngleDigits);
  if (c.OpeType == OpeSlot::Rect || c.OpeType == OpeSlot::AreaAdd) {
    double w, h;
    if (c.FixedValueOn) {
      // Multiplied by r here and divided by it when printed, so fixed sizes read as they were
      // entered.
      w = c.PastePosX * r, h = c.PastePosY * r;
    } else {
      double ux = ex, uy = ey;
      // Turns the end point back about the start, so that width and height are measured along the
      // sides. With the start at (0, 0), the end at (0, 10) and 90 degrees, W is 10 and H is 0.
      if (c.RectRotate && !IsNearZero(c.OpeAngle)) RotatePoint(ex, ey, sx, sy, -c.OpeAngle / RadToDeg, ux, uy);
      w = std::fabs(ux - sx), h = std::fabs(uy - sy);
    }
    char buf[320];
    std::snprintf(buf, sizeof buf, "(W:%.*fmm, H:%.*fmm)\r%.*fﾟ", d, w / r, d, h / r, g, c.OpeAngle);
    Label.Text = Trimmed(buf);
  } else {
    const double len = double(DistPointToPoint(sx, sy, ex, ey)) / r;
    Label.Text = Trimmed(Printf("%.*f㎜\r%.*fﾟ", d, len, g, a * RadToDeg));
  }
  Label.Code = SizeLabelCode(a);
  return true;
}

void DrawSizeLabelStage(TPreviewFrame& F) {
  if (!SizeLabelWanted(F)) return;
  TSizeLabel label;
  if (!BuildSizeLabel(F, label)) return;
  const std::int32_t x = F.Box.WorldToLocalX(label.AnchorX), y = F.Box.WorldToLocalY(label.AnchorY);
  // size() counts bytes, so multi-byte characters make the box wider than needed, which does no
  // harm.
  const std::int32_t w = std::int32_t(label.Text.size()) * 16, h = 48;
  F.TouchPixels(x - w, y - h, x + w, y + h);
  DrawXorTextBlock(F.Canvas, LabelFace, label.Text, label.Code, 1, x, y, LabelFontHeight, F.Settings.NumberColor,
                   F.Settings.Background);
}
