#pragma once
// The drawing environment (`TDrawData`: scale, layer display states, line patterns,
// pens, text styles, layer settings, grid and origin of one drawing) and the input
// state (`TInpData`: the attributes the next drawn element gets), with the records
// they hold and the small routines that fill, copy, convert and test them.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"
#include "model/environment/line_patterns.h"
#include "platform/stream.h"

class TStrPool;

// One pen: pens are numbered 1..255, entry 0 is not used.
struct TPenEntry {
  std::int32_t Color = 0;     // RGB
  double Width = 0;           // line width
  std::int16_t LineType = 0;
};
using TPenTable = std::array<TPenEntry, 256>;

// A text style (styles 0..255; their names live in a table of their own).
struct TIni_MojiSyu {
  std::uint8_t PenNo = 0;
  std::string FontName;
  double Height = 0;
  double Width = 0;
  double Spacing = 0;         // character spacing
};
using TTextStyleTable = std::array<TIni_MojiSyu, 256>;

// A layer setting. Layer number = group * 16 + layer within the group.
struct TIni_Layer {
  bool Shown = false;
  bool Locked = false;
  std::int32_t Color = 0;
  double Width = 0;
  std::int16_t LineType = 0;
  std::string Name;
  std::string InName;         // name taken when foreign drawings are read
  std::string OutName;        // name written when foreign drawings are written
};
using TLayerTable = std::array<TIni_Layer, 256>;

// The grid of a drawing; its packed form is 105 bytes (WriteGridRec).
struct TGridRec {
  std::uint8_t Kind = 0;          // always 1
  std::uint8_t MainShown = 0;
  std::uint8_t SubShown = 0;
  std::uint8_t Reserved = 0;
  double PickDistance = 0;        // pixels
  double Constant = 0;            // 10.0
  std::uint8_t CoordSystem = 0;   // 0 paper, otherwise area-scaled
  std::uint8_t MainShape = 0;     // 0 dots, 1 crosses, 2 lines
  std::uint8_t MainMode = 0;      // 2
  double MainBaseX = 0;
  double MainBaseY = 0;
  double MainPitchX = 0;
  double MainPitchY = 0;
  double MainAngle = 0;
  std::uint8_t SubShape = 0;
  std::uint8_t SubMode = 0;       // 2
  double SubBaseX = 0;
  double SubBaseY = 0;
  double SubPitchX = 0;
  double SubPitchY = 0;
  double SubAngle = 0;
};
constexpr int GridRecBytes = 105;
// The packed form, field by field in declaration order, little-endian.
bool WriteGridRec(TStream& Stream, const TGridRec& Grid);
bool ReadGridRec(TStream& Stream, TGridRec& Grid);

// Layer display states: 0 hidden and locked, 1 shown and locked, 2 shown and
// editable, 3 hidden and not locked. Entries 256 and 257 of `LayerStates` hold the
// state of all texts and of all other (vector) elements of a drawing.
namespace LayerState {
constexpr std::uint8_t HiddenLocked = 0;
constexpr std::uint8_t ShownLocked = 1;
constexpr std::uint8_t ShownEditable = 2;
constexpr std::uint8_t HiddenUnlocked = 3;
}  // namespace LayerState
constexpr int LayerStateTexts = 256;
constexpr int LayerStateVectors = 257;
using TLayerStates = std::array<std::uint8_t, 258>;

// One drawing's environment.
class TDrawData {
public:
  TDrawData();  // all zero, scale 1.0, frame shown

  // Copies Source (nothing happens for a null one). A copied scale within the library
  // epsilon of zero becomes 1.0; only the first LinePatCount line patterns are copied.
  void Assign(const TDrawData* Source);

  double DrawScale = 1.0;
  std::uint8_t FrameShown = 1;
  TLayerStates LayerStates{};
  std::int32_t LinePatCount = 0;   // 0..250
  TLinePatTable LinePats;          // patterns 1..LinePatCount
  TPenTable Pens{};
  TTextStyleTable TextStyles{};
  TLayerTable Layers{};
  std::array<std::uint8_t, 256> LayerHasRecs{};       // cached: layer holds elements
  std::array<std::uint8_t, 256> LayerHasRecsValid{};  // the cached answer is valid
  TGridRec GridRec;
  TPoint2D Origin;                 // coordinate origin on the sheet
  double OriginAux = 0;            // kept with the origin in the native file
  std::uint8_t FileFlag1 = 0;      // derived by the native writer, restored by its reader
  std::uint8_t FileFlag2 = 0;
};

// The attributes the next element drawn gets.
class TInpData {
public:
  TInpData() = default;  // all zero, print rate 100
  void Assign(const TInpData& Source) { *this = Source; }

  std::uint8_t Layer = 0;          // group = Layer >> 4, layer in group = Layer & 15
  std::int32_t LStyle = 0;
  std::int32_t WideLStyle = 0;     // line type of wide and centre lines
  std::uint8_t PenNo = 0;
  std::uint8_t TextOption = 0;
  std::int32_t FillCol = 0;
  std::int32_t Fill2Col = 0;
  std::int32_t LineCol = 0;
  std::int32_t TextCol = 0;
  double LineWidth = 0;
  std::uint8_t LineUseColSw = 0;
  std::uint8_t TextUseColSw = 0;
  std::uint8_t FillUseColSw = 0;
  std::uint8_t Fill2UseColSw = 0;
  std::uint8_t LineOption = 0;
  std::uint8_t LineUseWidthSw = 0;
  double DotSize = 0;
  std::uint8_t FillPtn = 0;
  std::uint8_t PolygonBase = 0;
  std::uint8_t PolygonMode = 0;    // 1..4
  std::uint8_t TextBase = 0;       // 1..9
  std::uint8_t RectBase = 0;       // 1..9
  double DoubleLineWidth = 0;
  std::int32_t PrintRate = 100;    // percent
};

// Copies the global settings tables into a drawing's arrays, each part only when its
// switch is set: the line patterns with their count, the layer settings, the pens and
// the text styles.
void GetEnvTables(std::int32_t& PatCount, TLinePatTable& Pats, TLayerTable& Layers, TPenTable& Pens,
                  TTextStyleTable& Styles, bool DoPats, bool DoLayers, bool DoPens, bool DoStyles);
// Fills a new drawing's environment as a new drawing window does: all four global
// tables, the grid from the settings, origin (0, 0).
void InitNewDrawData(TDrawData& Env);

void CopyIniLayers(const TLayerTable& Src, TLayerTable& Dst);
void CopyIniMojiSyu(const TTextStyleTable& Src, TTextStyleTable& Dst);
// Count := N; copies patterns 1..N; with ClearFlag their flag bytes become 0.
// N outside 0..250 throws std::out_of_range.
void CopyLinePatterns(std::int32_t N, const TLinePatTable& Src, bool ClearFlag, TLinePatTable& Dst,
                      std::int32_t& Count);
// Count := N; copies block definitions 0..N-1 (Dst grows to hold them).
void CopyBlockGs(std::int32_t N, const TAry_BlockG& Src, TAry_BlockG& Dst, std::int32_t& Count);

// Clears the grid and fills it from the current user-interface settings.
void InitGridRec(TGridRec& Grid);
// Each pitch that is not greater than 0 takes the settings' pitch.
void FixGridRecPitches(TGridRec& Grid);
// On the settings themselves: a main pitch not greater than 0 becomes 100.0, a sub
// pitch not greater than 0 becomes 10.0.
void FixGridPitchDefaults();

// Between the two flags of each layer 0..255 and its display state; entries 256 and
// 257 of the states are left alone.
void LayerFlagsToStates(const TLayerTable& Layers, TLayerStates& States);
void LayerStatesToFlags(const TLayerStates& States, TLayerTable& Layers);
std::uint8_t LayerFlagsToState(bool Shown, bool Locked);
// Group 0..15; any other group gives false.
bool AnyLayerInGroupShown(int Group, const TLayerTable& Layers);
bool AllLayersInGroupLocked(int Group, const TLayerTable& Layers);

// Writes the outline of area N into Polys[N] (grown when too short): its rectangle
// on the sheet from the left-bottom corner counter-clockwise, the first corner again,
// and (0, 0); point 6 keeps its value.
void MakeAreaPoly(std::int32_t N, const TAry_CadCutArea& Areas, TAry_AreaPoly& Polys);

// Stores in each block definition the range FirstRec..LastRec of its content records
// 1..RecCount (runs of equal OwnerBHandle; a block whose records form several runs
// keeps the last run).
void SetBlockRecRanges(std::int32_t BlockCount, TAry_BlockG& Blocks, std::int32_t RecCount, const TAry_CadRec& Recs);

// Recomputes a text record's extents box from its text, font and sizes.
using TTextExtentsUpdater = std::function<void(TCadRec& Rec, TStrPool& Pool)>;
// Brings text records 1..RecCount in line with their styles: height, width, spacing
// and font name differing from the style take the style's; such a record gets
// SrcIndex 1 (every other 0) and its extents recomputed by UpdateExtents with its base
// point kept. Without an UpdateExtents the changed records keep their old boxes, so
// the caller must update the extents of every record marked 1 itself.
void ApplyTextStylesToRecs(std::int32_t RecCount, TAry_CadRec& Recs, TStrPool& Pool, const TTextStyleTable& Styles,
                           const TTextExtentsUpdater& UpdateExtents);

// The global point work buffer and its recorded capacity.
extern TAry_Point2D PointBuffer;
extern std::int32_t PointBufferCapacity;
constexpr std::int32_t InitialPointBufferCapacity = 65535;
// When N is at least the recorded capacity, the buffer grows to the grown value of N.
void EnsurePointBuffer(std::int32_t N);
// Sets Dst to length N and copies the first N points.
void PointsToArray(const TDevicePoint* Points, std::int32_t N, TAry_Point& Dst);
void ResetPointBuffer();
