#pragma once
// Fonts of the canvas, asked for in the terms of the Windows logical font the drawing
// code speaks (cell height, average character width, escapement in tenths of a degree,
// weight, italic, underline, strike-out, face name) and realised on the installed
// faces through the face-name mapping of font_map.h.
//
// Measuring is exact and the same on every machine with the same font files: metrics
// are the face's design metrics scaled to the size, without hinting, kerning or glyphs
// borrowed from other faces, and every character advance is rounded to a whole device
// unit, as the Windows font system reports advances.

#include <QRawFont>
#include <cstdint>
#include <memory>
#include <string>

// The logical font record (the fields of a Windows LOGFONT).
struct TLogFont {
  std::int32_t Height = 0;       // > 0 cell height, < 0 character (em) height, 0 default
  std::int32_t Width = 0;        // average character width; 0 natural
  std::int32_t Escapement = 0;   // tenths of a degree, counter-clockwise on the device
  std::int32_t Orientation = 0;  // kept; glyphs always follow the escapement
  std::int32_t Weight = 400;     // 400 normal, 700 bold; 0 normal
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  std::uint8_t CharSet = 0;
  std::uint8_t OutPrecision = 0;
  std::uint8_t ClipPrecision = 0;
  std::uint8_t Quality = 0;
  std::uint8_t PitchAndFamily = 0;
  std::string FaceName;          // Shift-JIS as stored; "@" in front: vertical form

  bool operator==(const TLogFont& Other) const;
  bool operator!=(const TLogFont& Other) const { return !(*this == Other); }
};

// The text metrics of a realised font, in device units.
struct TTextMetrics {
  std::int32_t Height = 0;  // Ascent + Descent
  std::int32_t Ascent = 0;
  std::int32_t Descent = 0;
  std::int32_t InternalLeading = 0;
  std::int32_t ExternalLeading = 0;
  std::int32_t AveCharWidth = 0;
  std::int32_t MaxCharWidth = 0;
  std::int32_t Weight = 400;
  std::int32_t Overhang = 0;
  bool Italic = false;
  bool Underlined = false;
  bool StruckOut = false;
};

// A logical font realised on an installed face at its size. Immutable once made; the
// canvas shares it through RealiseFont.
class TRealFont {
public:
  explicit TRealFont(const TLogFont& Font);

  // The metrics; Underlined and StruckOut are those of the logical font it was first
  // realised for (the canvas reports its own font's).
  const TTextMetrics& Metrics() const { return TM; }
  // The face draws vertically: its double-byte characters stand turned in their cells.
  bool VerticalForm() const { return Vertical; }

  // Advance of one character in whole device units (no character extra).
  std::int32_t CharAdvance(char16_t Ch) const;

  // What drawing needs: the raw face at the em size, the horizontal stretch that makes
  // the requested width, and the exact ascent and em size in device units.
  const QRawFont& Raw() const { return RawFont; }
  quint32 GlyphIndex(char16_t Ch) const;
  double XScale() const { return Stretch; }
  double EmSize() const { return Em; }
  double AscentF() const { return AscentPx; }
  double CellHeightF() const { return CellPx; }
  // Bold asked of a face without a bold design is drawn twice, this far apart (device
  // units; 0 when the face draws bold itself).
  double EmboldenOffset() const { return Embolden; }

private:
  TTextMetrics TM;
  QRawFont RawFont;
  bool Vertical = false;
  double Stretch = 1.0;
  double Em = 0;
  double AscentPx = 0;
  double CellPx = 0;
  double Embolden = 0;
  // Advances of the ASCII characters, filled on first use (-1 not yet measured).
  mutable std::int32_t AsciiAdvance[128];
};

// The realised font for a logical font. Realised fonts are kept in a small cache keyed
// by face and size, so that a font selected again (the same style measured at the same
// height, frame after frame) is not made again; each thread has its own cache.
std::shared_ptr<const TRealFont> RealiseFont(const TLogFont& Font);

// How many fonts were realised on this thread (made, not taken from the cache) since
// the last reset, which empties this thread's cache; the measuring benchmark and its
// tests watch it.
std::int64_t RealisedFontCount();
void ResetRealisedFontCache();
