#pragma once
// Rulers along the edges of a view: ticks and labels for the world coordinates shown
// beside them, an optional hairline and a mark at the mouse position; and the corner
// piece where two rulers meet, showing the unit. A ruler knows nothing of the view:
// its owner sets Ratio (world units per pixel) and Offset (the world coordinate at the
// ruler's start) whenever the view changes.
//
// Each control paints into its own buffer; the hairline and the mouse mark are drawn
// into it by inverting, so drawing them again erases them.

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas_font.h"

class TCanvas;

enum TRulerDir : std::uint8_t { rdTop, rdLeft, rdRight, rdBottom };
enum TRulerUnit : std::uint8_t { ruCenti, ruMilli, ruInch, ruPixel, ruNone };
enum TCornerPos : std::uint8_t { cpLeftTop, cpRightTop, cpLeftBottom, cpRightBottom };
enum THairLineStyle : std::uint8_t { hlsLine, hlsRect };

class TKvBaseRuler : public QWidget {
public:
  explicit TKvBaseRuler(QWidget* Parent);
  ~TKvBaseRuler() override;

  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  std::int32_t ScaleColor() const { return FScaleColor; }
  void SetScaleColor(std::int32_t Value);
  std::int32_t TickSColor() const { return FTickSColor; }
  void SetTickSColor(std::int32_t Value);
  std::int32_t TickLColor() const { return FTickLColor; }
  void SetTickLColor(std::int32_t Value);
  std::int32_t Color() const { return FColor; }
  void SetColor(std::int32_t Value);
  TRulerUnit Units() const { return FUnits; }
  virtual void SetUnits(TRulerUnit Value) { (void)Value; }
  const TLogFont& Font() const { return FFont; }
  std::int32_t FontColor() const { return FFontColor; }
  // A new font rebuilds the upright and turned label fonts.
  void SetFont(const TLogFont& Value, std::int32_t Colour);

  // Paints the control into its buffer now (what a repaint shows).
  void PaintNow();
  const QImage& Buffer() const { return FBuffer; }

protected:
  // Fills the control and prepares the label fonts; the subclasses draw the rest.
  virtual void PaintRuler(TCanvas& Canvas) = 0;
  void PaintCommon(TCanvas& Canvas);
  void DrawRaisedEdge(TCanvas& Canvas);
  TCanvas& BufferCanvas();
  void ShowChanged() { update(); }
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

  // The label fonts: upright, reading upwards (90°), reading downwards (270°).
  TLogFont UprightFont, Font90, Font270;
  // Height of "0" in the upright font, the band margin and the band height.
  std::int32_t TH = 0;
  std::int32_t Margin() const { return FFlat ? 1 : 2; }
  std::int32_t BandHeight() const { return TH + 6; }
  TRulerUnit FUnits = ruCenti;
  bool Painted() const { return FPainted; }

private:
  void BuildFonts();

  bool FFlat = false;
  std::int32_t FScaleColor;
  std::int32_t FTickSColor;
  std::int32_t FTickLColor;
  std::int32_t FColor;
  TLogFont FFont;
  std::int32_t FFontColor = 0;
  bool FontsNeeded = true;
  QImage FBuffer;
  std::unique_ptr<TCanvas> FCanvas;
  bool FPainted = false;
};

class TKvRuler : public TKvBaseRuler {
public:
  explicit TKvRuler(QWidget* Parent = nullptr);

  TRulerDir Direction() const { return FDirection; }
  // Between a horizontal and a vertical direction width and height are exchanged.
  void SetDirection(TRulerDir Value);
  double Scale() const { return FScale; }
  void SetScale(double Value);  // values <= 0 are ignored
  double Ratio() const { return FRatio; }
  void SetRatio(double Value);  // values <= 0 are ignored
  double Offset() const { return FOffset; }
  void SetOffset(double Value);
  bool ShowMinus() const { return FShowMinus; }
  void SetShowMinus(bool Value);
  bool HairLine() const { return FHairLine; }
  void SetHairLine(bool Value);
  THairLineStyle HairLineStyle() const { return FHairLineStyle; }
  void SetHairLineStyle(THairLineStyle Value);
  std::int32_t HairLinePos() const { return FHairLinePos; }
  void SetHairLinePos(std::int32_t Value);
  // Converts Offset from the old unit into the new one.
  void SetUnits(TRulerUnit Value) override;
  // Moves the mouse-position mark of this ruler's direction.
  void MoveMouseMark(std::int32_t X, std::int32_t Y);

  // World units between ticks for a ruler that spans b world units.
  static double StepFor(std::int64_t b);
  // The labels of the last paint, in the order drawn (for checks and hints).
  const std::vector<std::string>& Labels() const { return FLabels; }
  // The span each of those labels takes along the ruler, in pixels: [first, last].
  const std::vector<std::pair<std::int32_t, std::int32_t>>& LabelSpans() const { return FLabelSpans; }

protected:
  void PaintRuler(TCanvas& Canvas) override;

private:
  bool Horizontal() const { return FDirection == rdTop || FDirection == rdBottom; }
  std::int32_t Length() const { return Horizontal() ? width() : height(); }
  std::int32_t PixelOf(double V) const;
  void DrawTick(TCanvas& Canvas, std::int32_t P, bool Long);
  void DrawLabelOrMidTick(TCanvas& Canvas, double V, std::int64_t N, std::int32_t P);
  std::string LabelText(double V) const;
  std::int64_t LabelEvery(TCanvas& Canvas, double Step, std::int64_t B) const;
  void InvertHairLine();
  void DrawMouseMark(std::int32_t Position);

  TRulerDir FDirection = rdTop;
  double FScale = 100;
  double FRatio = 1.0;
  double FOffset = 0.0;
  bool FShowMinus = true;
  bool FHairLine = false;
  std::int32_t FHairLinePos = -1;
  THairLineStyle FHairLineStyle = hlsLine;
  std::vector<std::string> FLabels;
  std::vector<std::pair<std::int32_t, std::int32_t>> FLabelSpans;
  // Labels stand on every FLabelEvery-th step; more than ten when the numbers are
  // wider than the room between ten steps.
  std::int64_t FLabelEvery = 10;
  // The mouse mark as drawn on this ruler; a repaint wipes it.
  std::int32_t MouseMark = static_cast<std::int32_t>(0x80000002u);
};

class TKvRulerCorner : public TKvBaseRuler {
public:
  explicit TKvRulerCorner(QWidget* Parent = nullptr);

  TCornerPos Position() const { return FPosition; }
  void SetPosition(TCornerPos Value);
  void SetUnits(TRulerUnit Value) override;
  const std::string& UnitText() const { return FUnitText; }
  const std::string& Hint() const { return FHint; }

protected:
  void PaintRuler(TCanvas& Canvas) override;

private:
  TCornerPos FPosition = cpLeftTop;
  std::string FUnitText = "cm";
  std::string FHint = "centimeter";
};
