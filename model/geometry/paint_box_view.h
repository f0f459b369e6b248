#pragma once
// The mapping between world units (millimetres of the drawing) and the pixels of a
// drawing surface, and what painters take of a surface: its canvas and that mapping.
// The drawing surface component implements TPaintBoxView on a TViewMapping;
// TPlainPaintBoxView is a fixed mapping for work off the screen (measuring, pictures)
// and for tests.

#include <emmintrin.h>

#include <cmath>
#include <cstdint>

class TCanvas;

// The nearest pixel of a mapped value V computed in double, where that cannot differ
// from the exact long double conversion: below 2^24 pixels the double's error stays
// under 2e-8 pixel, so only a value within Margin of a half can round otherwise. The
// processor's own conversion rounds to nearest (the mode the program never leaves),
// which differs from rounding half away from zero only at the halves excluded here; no
// branch depends on the value's fraction, which the painters' runs of points would
// mispredict. False beyond 2^24, within Margin of a half, and for NaN.
inline bool NearestPixelSurely(double V, double Margin, std::int32_t& Pixel) {
  if (!(std::abs(V) < 16777216.0)) return false;
  const std::int32_t i = _mm_cvtsd_si32(_mm_set_sd(V));
  if (std::abs(V - i) > 0.5 - Margin) return false;
  Pixel = i;
  return true;
}

// World[0..3]: left X, bottom Y, right X, top Y of the visible world; Local[0..3]:
// left, top, right, bottom of the pixel rectangle; Scale: world units per pixel.
// ReverseY (the default) makes world Y grow upwards while pixel rows grow downwards;
// ReverseX makes world X grow to the left.
struct TViewMapping {
  double World[4] = {0, 0, 0, 0};
  std::int32_t Local[4] = {0, 0, 0, 0};
  double Scale = 1.0;
  bool ReverseX = false;
  bool ReverseY = true;

  // Pixel results are rounded half away from zero. A world point whose pixel lies
  // beyond ±2^30 is held there, so that the pixel arithmetic of the painters that
  // follows cannot overflow.
  std::int32_t WorldToLocalX(double X) const;
  std::int32_t WorldToLocalY(double Y) const;
  std::int32_t WorldToLocalLen(double L) const;
  double LocalToWorldX(double PX) const;
  double LocalToWorldY(double PY) const;
  double LocalToWorldLen(double P) const { return P * Scale; }
};

// The largest pixel value the conversions give.
constexpr std::int32_t MaxViewPixel = 1 << 30;

class TPaintBoxView {
public:
  virtual ~TPaintBoxView() = default;
  virtual TCanvas& GetCanvas() = 0;
  virtual const TViewMapping& Mapping() const = 0;
  // True for a view that draws on a printer (painters then skip screen-only looks).
  virtual bool IsPrinter() const { return false; }

  // Index 0..3 as in TViewMapping::World; another index throws std::out_of_range.
  double GetWorld(int Index) const;
  double GetScale() const { return Mapping().Scale; }
  bool ReverseX() const { return Mapping().ReverseX; }
  bool ReverseY() const { return Mapping().ReverseY; }
  std::int32_t WorldToLocalX(double X) const { return Mapping().WorldToLocalX(X); }
  std::int32_t WorldToLocalY(double Y) const { return Mapping().WorldToLocalY(Y); }
  std::int32_t WorldToLocalLen(double L) const { return Mapping().WorldToLocalLen(L); }
  double LocalToWorldX(double PX) const { return Mapping().LocalToWorldX(PX); }
  double LocalToWorldY(double PY) const { return Mapping().LocalToWorldY(PY); }
  double LocalToWorldLen(double P) const { return Mapping().LocalToWorldLen(P); }
};

// A view whose pixel rectangle starts at (0, 0) and shows the world from (WorldLeft,
// WorldTop) at Scale world units per pixel, world y growing upwards. Its world
// rectangle covers the canvas's size.
class TPlainPaintBoxView : public TPaintBoxView {
public:
  TPlainPaintBoxView(TCanvas& Canvas, double Scale, double WorldLeft = 0, double WorldTop = 0);

  TCanvas& GetCanvas() override { return Canvas; }
  const TViewMapping& Mapping() const override { return View; }
  bool IsPrinter() const override { return Printer; }
  void SetPrinter(bool Value) { Printer = Value; }

  TCanvas& Canvas;
  TViewMapping View;
  bool Printer = false;
};
