/*
 * Draws the text a command is about to place directly on the canvas in XOR mode, where painting
 * the same pixels twice brings the background back. DrawPlacedTextStage asks PlacedTextWanted
 * whether the running command shows text, picks the colour and passes the current style on.
 * DrawXorPreviewText turns the sheet sizes into pixels, splits the text into runs, lets the
 * caller's Setup adjust the paint values and paints. The text, style, angle and place point must
 * be the same when a preview is removed as when it was shown, or remnants stay on the screen.
 */
#include "app/commands/preview/text_preview.h"
#include "app/window/ope_input.h"

#include <cmath>

#include "app/commands/command_codes.h"
#include "app/commands/preview/preview_steps.h"
#include "app/window/render/render_shared.h"
#include "components/view/qpaint_box.h"
#include "model/geometry/paint_box_view.h"
#include "model/text/mtext.h"
#include "model/text/text_paint.h"
#include "platform/canvas.h"

namespace {

// GetScale is the sheet length of one pixel: a length of 10 at scale 0.5 gives 20 pixels, while
// 0.2 at the same scale is 0.4 and rounds to 0.
std::int32_t ToPixels(const TPaintBoxView& Box, double Length) {
  return std::int32_t(std::lround(Length / Box.GetScale()));
}
}  // namespace

bool PlacedTextWanted(const TPreviewCommand& C) {
  if (C.Step == cStepMeasureText || C.OpeType == OpeSlot::SingleText) return true;
  if (C.OpeType == OpeSlot::Measure && C.Step == PreviewStep::MeasureText) return true;
  return C.OpeType == OpeSlot::MultiText && C.RepeatPlacement && !C.PlacingText.empty() && !C.PlacedFromTextBox;
}

void DrawPlacedTextStage(TPreviewFrame& F, std::int32_t aMode) {
  const TPreviewCommand& c = F.Command;
  if ((aMode != 0 && aMode != 1) || !PlacedTextWanted(c) || c.PlacingText.empty()) return;
  const TIni_MojiSyu& style = c.TextStyle;
  std::int32_t colour = XorColor(F.Settings.Background, F.Settings.NumberColor);
  // With both colours equal, the complement of the number colour within 24 bits takes the place of
  // the XorColor result: 0x000000 gives 0xFFFFFF.
  if (F.Settings.NumberColor == F.Settings.Background) colour = ~F.Settings.NumberColor & 0xFFFFFF;
  const double sizes[3] = {style.Height, style.Width, style.Spacing};
  // Setup is a plain function pointer, so this lambda can capture nothing and reads the command
  // from its second argument instead of from c.
  DrawXorPreviewText(F, c.PlacingText, style.FontName, sizes, colour, F.State.PlacePoint,
                     [](TTextPaintValues& V, const TPreviewCommand& C) {
                       V.OutLine = C.TextOutline;
                       V.FlipH = C.TextFlipH;
                       V.FlipV = C.TextFlipV;
                       V.Angle = C.OpeAngle * M_PI / 180;
                       V.Posi = C.TextBase;
                     });
}

void DrawXorPreviewText(TPreviewFrame& F, const std::string& Text, const std::string& Font, const double (&Sizes)[3],
                        std::int32_t Colour, const TPoint2D& At, void (*Setup)(TTextPaintValues&, const TPreviewCommand&)) {
  const std::int32_t h = ToPixels(F.Box, Sizes[0]), w = ToPixels(F.Box, Sizes[1]), pitch = ToPixels(F.Box, Sizes[2]);
  // Only the height is tested; a width or spacing that rounds to 0 pixels is still passed on.
  if (h <= 0) return;
  TMTextData base;
  base.FontName = Font;
  base.Height = Sizes[0];
  base.Width = Sizes[1];
  base.Spacing = Sizes[2];
  base.Color = Colour;
  TAry_MTextData runs;
  const std::int32_t n = ParseMTextRuns(Text, base, true, Colour, Colour, Colour, false, runs, false, false);
  // Each run gets the same pixel sizes and colour, over whatever the parser left there. The
  // returned count n bounds the loop and is also what the painter is given.
  for (std::int32_t i = 0; i < n; ++i) {
    runs[std::size_t(i)].DeviceHeight = h;
    runs[std::size_t(i)].DeviceWidth = w;
    runs[std::size_t(i)].DeviceSpacing = pitch;
    runs[std::size_t(i)].Color = Colour;
  }
  TTextPaintValues v;
  v.PenMode = pmXor;
  v.FontName = Font;
  v.HeightPx = h;
  v.WidthPx = w;
  v.PitchPx = pitch;
  v.Height = Sizes[0];
  v.Width = Sizes[1];
  v.Pitch = Sizes[2];
  v.TextColour = Colour;
  v.Alpha = 100;
  // Setup runs after the common values and before X and Y, so it can replace the former, but a
  // position set there would be overwritten.
  Setup(v, F.Command);
  v.X = F.Box.WorldToLocalX(At.X);
  v.Y = F.Box.WorldToLocalY(At.Y);
  // The text may turn and stand on any side of its base point.
  const std::int32_t reach = h * (std::int32_t(Text.size()) + 2);
  // The touched square is generous because the angle is not taken into account: a height of 20
  // pixels and 5 bytes of text reach 20 * 7 = 140 pixels to each side. Text.size() counts bytes,
  // so multibyte characters widen it further.
  F.TouchPixels(v.X - reach, v.Y - reach, v.X + reach, v.Y + reach);
  TRenderShared& shared = RenderShared();
  PaintTextElement(v, F.Box, F.Canvas, shared.Path, shared.TextBitmap, runs, n);
}
