/*
 * Copies the colours, label switches and digit counts the preview needs from the global settings
 * into one value, so that the drawing stages read the frame's settings instead of the globals.
 */
#include "app/commands/preview/preview_frame.h"
#include "model/environment/main_settings.h"

namespace {
// Positions of the colours in the screen colour table of the settings.
enum : int {
  // These index ScreenSettings.Colors directly and must follow any change in that table's order.
  BackgroundIndex = 0, InputIndex = 5, SelectedIndex = 6, SelectRectIndex = 7, NumberIndex = 12, SnapMarkIndex = 13,
  SnapTextIndex = 22, BezierHandleIndex = 26
};
}  // namespace

TPreviewSettings TPreviewSettings::FromProgramSettings() {
  TPreviewSettings s;
  const auto& c = ScreenSettings.Colors;
  s.Background = c[BackgroundIndex];
  s.InputColor = c[InputIndex];
  s.SelectedColor = c[SelectedIndex];
  s.SelectRectColor = c[SelectRectIndex];
  s.NumberColor = c[NumberIndex];
  s.SnapMarkColor = c[SnapMarkIndex];
  s.SnapTextColor = c[SnapTextIndex];
  s.BezierHandleColor = c[BezierHandleIndex];
  s.SnapLabels = ScreenSettings.ShowSnapKindText;
  s.SizeLabel = UISettings.XorTextShown;
  // Taken as stored; the size label limits both digit counts to 0 to 15 when it prints them.
  s.DistanceDigits = DrawingSettings.DistanceInputDigits;
  s.AngleDigits = DrawingSettings.AngleInputDigits;
  return s;
}
