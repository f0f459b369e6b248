#pragma once
// What the text measuring and drawing routines take of a drawing surface: the canvas
// it draws on and its mapping between world units (millimetres of the drawing) and
// pixels. The drawing surface component implements it; TPlainPaintBoxView is a fixed
// mapping for work off the screen (measuring, pictures) and for tests.

#include <cstdint>

class TCanvas;

class TPaintBoxView {
public:
  virtual ~TPaintBoxView() = default;
  virtual TCanvas& GetCanvas() = 0;
  virtual std::int32_t WorldToLocalX(double X) const = 0;
  virtual std::int32_t WorldToLocalY(double Y) const = 0;
  virtual std::int32_t WorldToLocalLen(double L) const = 0;
  virtual double LocalToWorldX(double PX) const = 0;
  virtual double LocalToWorldY(double PY) const = 0;
  virtual double LocalToWorldLen(double P) const = 0;
};

// A view whose pixel rectangle starts at (LocalLeft, LocalTop) and shows the world from
// (WorldLeft, WorldTop) at Scale world units per pixel, world y growing upwards.
class TPlainPaintBoxView : public TPaintBoxView {
public:
  TPlainPaintBoxView(TCanvas& Canvas, double Scale, double WorldLeft = 0, double WorldTop = 0)
      : Canvas(Canvas), Scale(Scale), WorldLeft(WorldLeft), WorldTop(WorldTop) {}

  TCanvas& GetCanvas() override { return Canvas; }
  std::int32_t WorldToLocalX(double X) const override;
  std::int32_t WorldToLocalY(double Y) const override;
  std::int32_t WorldToLocalLen(double L) const override;
  double LocalToWorldX(double PX) const override { return (PX - LocalLeft) * Scale + WorldLeft; }
  double LocalToWorldY(double PY) const override { return WorldTop - (PY - LocalTop) * Scale; }
  double LocalToWorldLen(double P) const override { return P * Scale; }

  TCanvas& Canvas;
  double Scale;
  double WorldLeft;
  double WorldTop;
  std::int32_t LocalLeft = 0;
  std::int32_t LocalTop = 0;
};
