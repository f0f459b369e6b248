#pragma once
// The drawing tools and small value types of the canvas, in the terms of the Windows
// device context the drawing code speaks: points and rectangles in device units, pen
// styles and mix modes, brush styles with the hatches, the GDI path point kinds, the
// clip combination modes and the raster operations of bitmap copies.
//
// Colours are Windows colour values (0x00BBGGRR, or a negative system-colour code that
// the canvas resolves when it draws).

#include <cstdint>

struct TCanvasPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  bool operator==(const TCanvasPoint& O) const { return X == O.X && Y == O.Y; }
  bool operator!=(const TCanvasPoint& O) const { return !(*this == O); }
};

// A point near an origin, in half the room: the pixels of a small shape about its centre.
struct TCanvasOffset {
  std::int16_t X = 0;
  std::int16_t Y = 0;
};

struct TCanvasSize {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
};

// A box in device units; Right and Bottom lie just outside it, as in every box the
// Windows calls take.
struct TCanvasRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;   // exclusive
  std::int32_t Bottom = 0;  // exclusive
  // A box between pixels held at the view's ±2^30 spans 2^31, one more than an int32
  // holds: a span beyond the int32 range is held at its end.
  std::int32_t Width() const { return Span(Left, Right); }
  std::int32_t Height() const { return Span(Top, Bottom); }

private:
  static std::int32_t Span(std::int32_t From, std::int32_t To) {
    const std::int64_t d = std::int64_t(To) - From;
    return d > INT32_MAX ? INT32_MAX : d < INT32_MIN ? INT32_MIN : std::int32_t(d);
  }
};

// Pen styles (the canvas pen's style codes). A pen wider than one pixel draws the
// dashed styles solid, as a cosmetic Windows pen does.
enum TPenStyle : std::uint8_t {
  psSolid = 0,
  psDash = 1,        // 18 on, 6 off
  psDot = 2,         // 3 on, 3 off
  psDashDot = 3,     // 9, 6, 3, 6
  psDashDotDot = 4,  // 9, 3, 3, 3, 3, 3
  psClear = 5,
  psInsideFrame = 6,  // solid; box shapes keep a wide outline inside their box
};

// The 16 mix modes of the pen (and of the brush fills drawn with it), numbered as the
// canvas pen modes; P is the pen (or brush) colour, D the pixel beneath.
enum TPenMode : std::uint8_t {
  pmBlack = 0,         // 0
  pmWhite = 1,         // 1
  pmNop = 2,           // D
  pmNot = 3,           // ~D
  pmCopy = 4,          // P
  pmNotCopy = 5,       // ~P
  pmMergePenNot = 6,   // P | ~D
  pmMaskPenNot = 7,    // P & ~D
  pmMergeNotPen = 8,   // ~P | D
  pmMaskNotPen = 9,    // ~P & D
  pmMerge = 10,        // P | D
  pmNotMerge = 11,     // ~(P | D)
  pmMask = 12,         // P & D
  pmNotMask = 13,      // ~(P & D)
  pmXor = 14,          // P ^ D
  pmNotXor = 15,       // ~(P ^ D)
};

// Ends and joins of a geometric pen (one made with explicit caps); a plain pen has
// round ends and joins.
enum TPenEndCap : std::uint8_t { pecRound = 0, pecSquare = 1, pecFlat = 2 };
enum TPenJoin : std::uint8_t { pjRound = 0, pjBevel = 1, pjMiter = 2 };

struct TCanvasPen {
  std::int32_t Color = 0;  // black
  std::int32_t Width = 1;  // pixels; 0 and 1 both draw one pixel wide
  TPenStyle Style = psSolid;
  TPenMode Mode = pmCopy;
  bool Geometric = false;  // EndCap and Join apply
  TPenEndCap EndCap = pecRound;
  TPenJoin Join = pjRound;
  bool operator==(const TCanvasPen& O) const {
    return Color == O.Color && Width == O.Width && Style == O.Style && Mode == O.Mode && Geometric == O.Geometric &&
           EndCap == O.EndCap && Join == O.Join;
  }
  bool operator!=(const TCanvasPen& O) const { return !(*this == O); }
};

// Brush styles; the hatches are 8 pixels apart and leave their gaps untouched.
enum TBrushStyle : std::uint8_t {
  bsSolid = 0,
  bsClear = 1,
  bsHorizontal = 2,
  bsVertical = 3,
  bsFDiagonal = 4,  // down from left to right
  bsBDiagonal = 5,  // up from left to right
  bsCross = 6,
  bsDiagCross = 7,
};

struct TCanvasBrush {
  std::int32_t Color = 0xFFFFFF;  // white
  TBrushStyle Style = bsSolid;
  bool operator==(const TCanvasBrush& O) const { return Color == O.Color && Style == O.Style; }
  bool operator!=(const TCanvasBrush& O) const { return !(*this == O); }
};

// Background modes: the gaps of dashed pens are left alone or filled with the
// background colour.
enum : std::int32_t { TRANSPARENT = 1, OPAQUE = 2 };

// Polygon fill rules.
enum : std::int32_t { ALTERNATE = 1, WINDING = 2 };

// Kinds of the points of a recorded path, as the Windows path reports them.
enum : std::uint8_t {
  PT_CLOSEFIGURE = 0x01,
  PT_LINETO = 0x02,
  PT_BEZIERTO = 0x04,
  PT_MOVETO = 0x06,
};

struct TCanvasPathPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::uint8_t Type = PT_MOVETO;  // PT_MOVETO, PT_LINETO or PT_BEZIERTO, plus PT_CLOSEFIGURE
};

// How a new clip region combines with the present one.
enum : std::int32_t {
  RGN_AND = 1,
  RGN_OR = 2,
  RGN_XOR = 3,
  RGN_DIFF = 4,
  RGN_COPY = 5,
};

// Raster operations of the bitmap copies (S source, D destination, P brush).
enum : std::uint32_t {
  SRCCOPY = 0x00CC0020,      // S
  SRCPAINT = 0x00EE0086,     // S | D
  SRCAND = 0x008800C6,       // S & D
  SRCINVERT = 0x00660046,    // S ^ D
  SRCERASE = 0x00440328,     // S & ~D
  NOTSRCCOPY = 0x00330008,   // ~S
  NOTSRCERASE = 0x001100A6,  // ~(S | D)
  MERGEPAINT = 0x00BB0226,   // ~S | D
  PATCOPY = 0x00F00021,      // P
  PATINVERT = 0x005A0049,    // P ^ D
  DSTINVERT = 0x00550009,    // ~D
  BLACKNESS = 0x00000042,    // 0
  WHITENESS = 0x00FF0062,    // 1
};

// The alpha format flag of a blend-function value (its fourth byte).
enum : std::uint8_t { AC_SRC_ALPHA = 0x01 };

// How stretched copies pick their pixels: nearest pixel, or averaged.
enum : std::int32_t { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4 };

// Arc directions.
enum : std::int32_t { AD_COUNTERCLOCKWISE = 1, AD_CLOCKWISE = 2 };

// Device capabilities the drawing code asks for.
enum : std::int32_t {
  HORZSIZE = 4,   // millimetres
  VERTSIZE = 6,
  HORZRES = 8,    // pixels
  VERTRES = 10,
  BITSPIXEL = 12,
  PLANES = 14,
  LOGPIXELSX = 88,
  LOGPIXELSY = 90,
  PHYSICALWIDTH = 110,
  PHYSICALHEIGHT = 111,
  PHYSICALOFFSETX = 112,
  PHYSICALOFFSETY = 113,
};
