#pragma once
// What a DXF file said about a text that its text record has no field for: a TEXT's
// own justification (fit, aligned, middle and bottom-aligned texts become one of the
// nine base-point types, which cannot say them back) with its two alignment points,
// and an MTEXT's reference column width, measured size and line spacing. The entity
// reader keeps them by the entity id of the record it made; the DXF export writes them
// back for as long as the text still stands as it was read (same base-point type,
// writing direction, mirroring, proportions and string): as they were, or, where TEXT
// stands for an MTEXT (R12), as lines broken at its column and spaced as its lines.
// Nothing here changes how the program draws the text, and nothing of it is saved in
// the program's own files.
//
// Points and sizes are in text heights, points relative to the record's base point
// along and across the text's angle, so that they follow the text when the drawing
// (or a block placement) moves, turns or scales it uniformly.

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "foundation/geometry_types.h"

struct TDxfTextSource {
  // The record as the reader made it.
  std::uint8_t Posi = 0;
  std::uint8_t Dire = 0;
  bool Horizontal = false;
  bool Vertical = false;
  double Width = 0;  // character width in heights
  std::size_t TextHash = 0;
  // A TEXT (or ATTRIB): its horizontal (72) and vertical (73, an ATTRIB's 74)
  // justification as read, and its first (10/20) and second (11/21) alignment points.
  bool IsText = false;
  std::int32_t HAlign = 0;
  std::int32_t VAlign = 0;
  TPoint2D First;
  TPoint2D Second;
  // An MTEXT: its reference column width (41) and the width and height of its text as
  // measured by the program that wrote it (42 and 43, or those of its embedded column
  // object); 0 where the file did not say.
  double ColumnWidth = 0;
  double BoxWidth = 0;
  double BoxHeight = 0;
  // The width its lines break at: that of one column of its column object (44), else
  // its reference column width; 0 when it gives neither.
  double WrapWidth = 0;
  // Its line spacing factor (44): its lines stand 5/3 of the text height times this
  // apart.
  double LineSpacing = 1;
};

// The justification the export writes for each base-point type 1..9 (TEXT 72 and 73,
// 0 where it writes none); the reader keeps a TEXT's own where it differs.
constexpr int DxfTextHAlign[10] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2};
constexpr int DxfTextVAlign[10] = {0, 3, 2, 0, 3, 2, 0, 3, 2, 0};

// Kept texts by the entity id (`TCadRec::Handle`) of their records.
using TDxfTextSources = std::unordered_map<std::uint32_t, TDxfTextSource>;

inline std::size_t DxfTextSourceHash(const std::string& Text) { return std::hash<std::string>{}(Text); }

// P relative to Base in heights H along and across Angle, and back.
inline TPoint2D DxfTextRelative(const TPoint2D& P, double BaseX, double BaseY, double Angle, double H) {
  const double dx = P.X - BaseX, dy = P.Y - BaseY, c = std::cos(Angle), s = std::sin(Angle);
  return TPoint2D{(dx * c + dy * s) / H, (dy * c - dx * s) / H};
}
inline TPoint2D DxfTextAbsolute(const TPoint2D& R, double BaseX, double BaseY, double Angle, double H) {
  const double c = std::cos(Angle), s = std::sin(Angle);
  return TPoint2D{BaseX + H * (R.X * c - R.Y * s), BaseY + H * (R.X * s + R.Y * c)};
}
