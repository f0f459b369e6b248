#pragma once
// The canvas: a device context in the manner of the Windows one, drawn with QPainter
// on a QImage. So far it holds what text needs: a selected font with its colour, the
// character extra, the mapping mode, text extents and text output with or without an
// advance array, and the plain and XOR fills and the XOR copy with which the text
// previews draw themselves reversibly. Pens, brushes, paths and regions join it when
// their users are built.
//
// Colours are Windows colour values (0x00BBGGRR). Text is Shift-JIS; a lead byte and
// the byte after it (unless that is a zero byte) are one character, as the code-page
// conversion reads them.

#include <QImage>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/canvas_font.h"

enum : std::int32_t {
  mmText = 1,      // device units, y downwards
  mmHiMetric = 3,  // 0.01 mm, y upwards (printing through a metafile-like mapping)
};

struct TCanvasSize {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
};

struct TCanvasRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;   // exclusive
  std::int32_t Bottom = 0;  // exclusive
};

class TCanvas {
public:
  // A canvas that only measures: drawing calls have nothing to draw on.
  TCanvas();
  // A canvas on Target, which must outlive it.
  explicit TCanvas(QImage* Target);
  // A bitmap canvas owning a Width x Height 32-bit image, filled black.
  TCanvas(std::int32_t Width, std::int32_t Height);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // --- Font ---
  // Creates the font and selects it; the canvas owns it (the previous one is freed).
  void SetFont(const TLogFont& Font);
  const TLogFont& GetLogFont() const { return Font; }
  std::int32_t FontColor() const { return Color; }
  void SetFontColor(std::int32_t Value) { Color = Value; }
  // The selected font, realised on its face.
  const TRealFont& RealFont() const;
  TTextMetrics GetTextMetrics() const;

  // Extra space added after every character of TextOut and TextExtent; returns the
  // value it replaces.
  std::int32_t SetTextCharacterExtra(std::int32_t Extra);
  std::int32_t GetTextCharacterExtra() const { return CharExtra; }

  std::int32_t MappingMode() const { return Mapping; }
  void SetMappingMode(std::int32_t Mode) { Mapping = Mode; }

  // --- Text ---
  // Size of the text's box at angle 0: the sum of the character advances and one
  // character extra per character, by the font's cell height.
  TCanvasSize TextExtent(const std::string& Text) const;
  std::int32_t TextWidth(const std::string& Text) const { return TextExtent(Text).cx; }
  // Draws Text with (X, Y) at the top left of its first cell, turned about that point by
  // the font's escapement, in the font colour with a transparent background.
  void TextOut(std::int32_t X, std::int32_t Y, const std::string& Text);
  // As TextOut; with Dx (one advance per byte of Text, the two entries of a double-byte
  // character summed) the characters stand at those advances and the character extra
  // is not added. False when the canvas has nothing to draw on.
  bool ExtTextOut(std::int32_t X, std::int32_t Y, const std::string& Text, const std::int32_t* Dx);

  // --- Pixels ---
  bool HasImage() const { return Target != nullptr; }
  std::int32_t Width() const;
  std::int32_t Height() const;
  // A bitmap canvas takes a new size (filled black); a canvas on a caller's image
  // keeps it.
  void SetSize(std::int32_t Width, std::int32_t Height);
  // Fills the rectangle (right and bottom exclusive) with Colour; with Xor every
  // pixel is exclusive-or'ed with it instead.
  void FillRect(const TCanvasRect& Rect, std::int32_t Colour, bool Xor = false);
  // The source-invert copy: every pixel of Source, placed with its top left at
  // (X, Y), is exclusive-or'ed into this canvas. Drawing the same copy twice restores it.
  void CopyInvert(std::int32_t X, std::int32_t Y, const TCanvas& Source);
  // The colour value of a pixel; -1 outside the image.
  std::int32_t Pixel(std::int32_t X, std::int32_t Y) const;
  const QImage* Image() const { return Target; }

private:
  void DrawText(std::int32_t X, std::int32_t Y, const std::string& Text, const std::int32_t* Dx);

  std::unique_ptr<QImage> Owned;
  QImage* Target = nullptr;
  TLogFont Font;
  mutable std::shared_ptr<const TRealFont> Real;
  std::int32_t Color = 0;
  std::int32_t CharExtra = 0;
  std::int32_t Mapping = mmText;
};

// The extended text output with an advance array (Dx may be null: natural advances).
bool ExtTextOutDx(TCanvas& Canvas, std::int32_t X, std::int32_t Y, const std::string& Text, const std::int32_t* Dx);

// The default face and size of a new canvas (the platform's system font).
TLogFont DefaultCanvasFont();
