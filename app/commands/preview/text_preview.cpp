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
  const std::int32_t h = ToPixels(F.Box, style.Height), w = ToPixels(F.Box, style.Width),
                     pitch = ToPixels(F.Box, style.Spacing);
  if (h <= 0) return;
  std::int32_t colour = XorColor(F.Settings.Background, F.Settings.NumberColor);
  if (F.Settings.NumberColor == F.Settings.Background) colour = ~F.Settings.NumberColor & 0xFFFFFF;
  TMTextData base;
  base.FontName = style.FontName;
  base.Height = style.Height;
  base.Width = style.Width;
  base.Spacing = style.Spacing;
  base.Color = colour;
  TAry_MTextData runs;
  const std::int32_t n = ParseMTextRuns(c.PlacingText, base, true, colour, colour, colour, false, runs, false, false);
  for (std::int32_t i = 0; i < n; ++i) {
    runs[std::size_t(i)].DeviceHeight = h;
    runs[std::size_t(i)].DeviceWidth = w;
    runs[std::size_t(i)].DeviceSpacing = pitch;
    runs[std::size_t(i)].Color = colour;
  }
  TTextPaintValues v;
  v.PenMode = pmXor;
  v.FontName = style.FontName;
  v.OutLine = c.TextOutline;
  v.FlipH = c.TextFlipH;
  v.FlipV = c.TextFlipV;
  v.HeightPx = h;
  v.WidthPx = w;
  v.PitchPx = pitch;
  v.Height = style.Height;
  v.Width = style.Width;
  v.Pitch = style.Spacing;
  v.Angle = c.OpeAngle * M_PI / 180;
  v.TextColour = colour;
  v.Alpha = 100;
  v.Posi = c.TextBase;
  v.X = F.Box.WorldToLocalX(F.State.PlacePoint.X);
  v.Y = F.Box.WorldToLocalY(F.State.PlacePoint.Y);
  // The text may turn and stand on any side of its base point.
  const std::int32_t reach = h * (std::int32_t(c.PlacingText.size()) + 2);
  F.TouchPixels(v.X - reach, v.Y - reach, v.X + reach, v.Y + reach);
  TRenderShared& shared = RenderShared();
  PaintTextElement(v, F.Box, F.Canvas, shared.Path, shared.TextBitmap, runs, n);
}
