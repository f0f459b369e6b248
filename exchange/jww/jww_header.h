#pragma once
// The header of a JWW file (signature, version and drawing settings) as one record,
// `TJWWHead`, and its reader. One record serves the whole program: every JWW read
// clears it first, and the JWW writer fills it before writing.

#include <array>
#include <cstdint>
#include <string>

#include "exchange/jww/jww_archive.h"

// The eight bytes every JWW file starts with.
extern const char* const JwwSignature;  // "JwwData."
constexpr int JwwSignatureBytes = 8;

// 230, 300, 351, 420, 600 and 700; nothing else is accepted.
bool IsAcceptedJwwVersion(std::uint32_t Version);

struct TJWWLayerState {
  std::uint32_t State = 0;    // 0 hidden, 1 display only, 2 editable, 3 the write layer
  std::uint32_t Protect = 0;
};

struct TJWWLayerGroup {
  std::uint32_t State = 0;
  std::uint32_t WriteLayer = 0;
  double Scale = 0;           // scale denominator: 100 for 1:100
  std::uint32_t Protect = 0;
  std::array<TJWWLayerState, 16> Layers{};
};

struct TJWWZoomJump {
  double Scale = 0, X = 0, Y = 0;
  std::uint32_t LayerGroup = 0;  // not stored by version 230
};

struct TJWWPenColour {
  std::int32_t Color = 0;     // Windows colour value, red in the low byte
  std::uint32_t Width = 0;
};

struct TJWWPrinterPen {
  std::int32_t Color = 0;
  std::uint32_t Width = 0;
  double PointRadius = 0;
};

struct TJWWLineTypeBits {
  std::uint32_t Pattern = 0, UnitDots = 0, Pitch = 0, PrinterPitch = 0;
};

// An SXF pen (pen colours 100..356).
struct TJWWPen2 {
  std::string Name;
  std::int32_t PrinterColor = 0;
  std::uint32_t PrinterWidth = 0;
  double PointRadius = 0;
};

// An SXF line type (pen styles 31..62 name records 1..32).
struct TJWWLType4 {
  TJWWLineTypeBits Bits;
  std::string Name;
  std::uint32_t SegmentCount = 0;
  std::array<double, 10> Segments{};  // millimetres
  std::uint16_t PatternNo = 0;        // the line pattern the reader gave it, 0 none
};

struct TJWWTextStyle {
  double Width = 0, Height = 0, Spacing = 0;
  std::uint32_t Color = 0;
};

constexpr int JwwPenColourCount = 357;  // pen colours 0..356
constexpr int JwwFirstSxfPen = 100;
constexpr int JwwSxfLineTypeCount = 33;

struct TJWWHead {
  std::uint32_t Version = 0;
  std::string Memo;
  std::uint32_t PaperCode = 0;
  std::uint32_t WriteLayerGroup = 0;
  std::array<TJWWLayerGroup, 16> Groups{};
  std::array<std::uint32_t, 21> SettingsWords{};
  double PrintOriginX = 0, PrintOriginY = 0, PrintScale = 0;
  std::uint32_t PrintSet = 0;
  std::uint32_t GridMode = 0;  // units digit: sub-grid division; tens digit 1: grid on the drawing scale
  double GridMinSpacing = 0, GridPitchX = 0, GridPitchY = 0, GridOriginX = 0, GridOriginY = 0;
  std::array<std::string, 256> LayerNames;  // group 0 layers 0..15, then group 1 ...
  std::array<std::string, 16> GroupNames;
  double ShadowA = 0, ShadowB = 0;
  std::uint32_t ShadowC = 0;
  double ShadowD = 0;
  double SkyA = 0, SkyB = 0;                // version 300 on
  std::uint32_t Unit25D = 0;
  double ViewScale = 0, ViewOriginX = 0, ViewOriginY = 0;
  double RangeScale = 0, RangeOriginX = 0, RangeOriginY = 0;
  std::array<TJWWZoomJump, 8> ZoomJumps{};  // 4 in version 230
  std::array<TJWWZoomJump, 2> TextDrawWords{};  // version 300 on
  std::array<double, 11> MultiLineSpacings{};
  // Screen pens 0..9 from the file, SXF screen pens 100..356 (version 420 on), or the
  // fixed colours of 101..116 below version 420.
  std::array<TJWWPenColour, JwwPenColourCount> Pens{};
  std::array<TJWWPrinterPen, 10> PrinterPens{};
  std::array<TJWWLineTypeBits, 8> LineTypes{};         // types 2..9
  std::array<std::array<std::uint32_t, 5>, 5> RandomLines{};  // types 11..15
  std::array<TJWWLineTypeBits, 4> DoubleLineTypes{};   // types 16..19
  std::array<std::uint32_t, 16> DrawingSwitches{};
  std::array<double, 9> LastSizes{};
  std::array<std::uint32_t, 2> SolidColours{};
  std::array<TJWWPen2, JwwPenColourCount> SxfPens;     // 100..356, version 420 on
  std::array<TJWWLType4, JwwSxfLineTypeCount> SxfLineTypes;  // version 420 on
  std::array<TJWWTextStyle, 11> TextStyles{};          // styles 1..10
  TJWWTextStyle CurrentText;
  std::uint32_t CurrentTextStyle = 0;
  std::array<double, 2> TextTidy{};
  std::uint32_t TextOffsetFlag = 0;
  std::array<double, 3> HorizontalOffsets{};
  std::array<double, 3> VerticalOffsets{};
};

// The header record of the last file read on this thread.
extern thread_local TJWWHead JwwHead;

// Clears Head, stores Version and reads the header fields that follow the signature
// and the version. False when the file ends early.
bool ReadJwwHeader(TJwwArchiveReader& Ar, std::uint32_t Version, TJWWHead& Head);

// The pen colours 101..116 that files below version 420 imply.
void SetFixedSxfPenColours(TJWWHead& Head);

// Head back to all zeros.
void ClearJwwHead(TJWWHead& Head);
