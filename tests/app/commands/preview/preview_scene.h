#pragma once
// An offscreen view for the preview tests: a 400 x 300 image over a patterned
// background (so that a drawing that does not XOR shows), 1 mm a pixel unless given,
// the preview state, settings and command values, and pixel helpers working on the
// difference between two snapshots (for XOR drawing, before ^ after is the pen).

#include <QImage>
#include <gtest/gtest.h>

#include "app/commands/preview/command_preview.h"
#include "app/commands/preview/preview_frame.h"
#include "app/commands/preview/snap_marks.h"
#include "app/commands/preview/xor_shape_build.h"
#include "model/environment/main_settings.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"

namespace kvtest {

struct TPreviewScene {
  explicit TPreviewScene(double Scale = 1.0)
      : Image(400, 300, QImage::Format_RGB32), Canvas(&Image), Box(Canvas, Scale, 0, 300 * Scale) {
    for (int y = 0; y < Image.height(); ++y)
      for (int x = 0; x < Image.width(); ++x) Image.setPixel(x, y, qRgb((x * 37) & 255, (y * 53) & 255, ((x + y) * 11) & 255));
    Canvas.SetPenMode(pmXor);
    Settings.SnapLabels = false;
    Settings.SizeLabel = false;
  }

  TPreviewFrame Frame() { return TPreviewFrame{Canvas, Box, State, Settings, Command, {}, 0, {}}; }
  QImage Snapshot() {
    Canvas.ReleaseDevice();
    return Image.copy();
  }
  // One call of the shared preview; the frame is returned for its touched box and errors.
  TPreviewFrame Draw(std::int32_t Mode, const TPreviewHooks& Hooks = {}) {
    TPreviewFrame f = Frame();
    DrawCommandPreview(f, Mode, Hooks);
    return f;
  }
  void MarkStage(std::int32_t Mode) {
    TPreviewFrame f = Frame();
    DrawSnapMarkStage(f, Mode, true);
  }
  void AreaResize(std::int32_t Mode) {
    TPreviewFrame f = Frame();
    DrawAreaResizePreview(f, Mode);
  }
  void AreaDelete() {
    TPreviewFrame f = Frame();
    DrawAreaDeletePreview(f);
  }
  // World point to pixel.
  QPoint Pixel(double X, double Y) const { return QPoint(Box.WorldToLocalX(X), Box.WorldToLocalY(Y)); }
  void CursorAt(double X, double Y) {
    SetXorShape(kXorShapeArc, State.CursorShape, X, Y, 0, Box.LocalToWorldLen(5), 0, 1, 0, 2 * M_PI);
  }

  QImage Image;
  TCanvas Canvas;
  TPlainPaintBoxView Box;
  TPreviewState State;
  TPreviewSettings Settings;
  TPreviewCommand Command;
};

// The pixels that differ, as the XOR of the two colours (0 where equal).
inline QRgb Diff(const QImage& A, const QImage& B, int X, int Y) {
  return (A.pixel(X, Y) ^ B.pixel(X, Y)) & 0xFFFFFF;
}
inline bool Changed(const QImage& A, const QImage& B, QPoint P) { return Diff(A, B, P.x(), P.y()) != 0; }
// The box of the changed pixels (null when none changed) and their count.
inline QRect DiffBox(const QImage& A, const QImage& B, int* Count = nullptr) {
  QRect r;
  int n = 0;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x)
      if (Diff(A, B, x, y)) {
        r = r.united(QRect(x, y, 1, 1));
        ++n;
      }
  if (Count) *Count = n;
  return r;
}
// Whether some pixel within Radius of P changed.
inline bool ChangedNear(const QImage& A, const QImage& B, QPoint P, int Radius) {
  for (int y = P.y() - Radius; y <= P.y() + Radius; ++y)
    for (int x = P.x() - Radius; x <= P.x() + Radius; ++x)
      if (x >= 0 && y >= 0 && x < A.width() && y < A.height() && Diff(A, B, x, y)) return true;
  return false;
}

}  // namespace kvtest
