#pragma once
// The export's working state, shared by its table builders and element writers: one
// export runs at a time and holds everything here for its duration.

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "sxfconv/core/conv_geometry.h"
#include "sxfconv/core/conv_hatch_link.h"
#include "sxfconv/core/conv_model.h"
#include "sxfconv/export/sxf_export.h"

namespace sxfconv {

// Thrown inside the export to stop it with a code and texts.
struct SxfExportStop {
  std::int32_t code;
  std::string message, detail;
};

// One level of nested block expansion.
struct SxfInsertFrame {
  double rotation, cellX, cellY, baseX, baseY, scaleX, scaleY;
};

// Where the element writers are called from: the pass's scaling, offset and nesting.
struct SxfWriteContext {
  bool scaleOn = false;
  double scale = 1.0;
  bool allowSymbols = false;
  double dx = 0, dy = 0;
  std::int32_t depth = 0;
  bool boundaryPass = false;
};

class SxfExporter {
public:
  SxfExporter(const SxfWriteCalls& Calls, ConvDrawing& Drawing, const SxfExportOptions& Options);

  // Tables (built before anything is written, and written in file order).
  static constexpr int UserWidthSlots = 6;  // the format's user widths, codes 11..16
  void NumberUsedLayers();
  void CollectColours();
  void CollectWidths();
  void BuildNames();
  void WriteTables();
  std::int32_t LayerCode(const ConvEntity& E) const;
  std::int32_t ColourCodeOf(std::int32_t Value) const;
  std::int32_t KnownColourCode(std::int32_t Value) const;  // 0 when the tables lack it
  std::int32_t LineColourCode(const ConvEntity& E) const;
  std::int32_t FillColourCode(const ConvEntity& E) const;
  std::int32_t WidthCode(const ConvEntity& E) const;
  std::int32_t LineTypeCodeOf(const ConvEntity& E) const;
  bool Written(const ConvEntity& E) const;  // the output filter
  // The filter without the hatching records: an unfilled last vertex linked to a record
  // passes the filter, as it may close the boundary of an outside hatch.
  bool WrittenAsIs(const ConvEntity& E) const;
  bool PassesFilter(const ConvEntity& E) const { return Written(E) || IsRunVertex(E); }
  static bool IsRunVertex(const ConvEntity& E) { return E.kind == ConvKind::Vertex && E.geo.vertex.vertexFlag <= 1; }
  std::int32_t TakeBoundaryCurveId(std::int32_t EntityId);

  // Element passes.
  void WriteElement(const SxfWriteContext& C, ConvEntity E);
  void WriteBoundary(const SxfWriteContext& C, ConvEntity E);
  // Clip frame of the current drawing area: outline (4 corners and the first again)
  // and its bounding box.
  void SetAreaFrame(const ConvPoint (&Outline)[5]);

  // Library calls with their results checked: the table's or curve's code.
  std::int32_t Table(int Type, void* Record);
  std::int32_t Assembly(int Type, void* Record);
  void Feature(const char* Name, void* Record);
  [[noreturn]] void StopWithLibrary();
  void CountWork(std::int64_t N);

  const SxfWriteCalls& L;
  ConvDrawing& D;
  SxfExportOptions O;

  struct LayerUse {
    bool used = false;
    std::int32_t code = 0;
  };
  std::vector<LayerUse> layers = std::vector<LayerUse>(257);
  std::int32_t colourSlots[257] = {};
  std::int32_t colourCount = 16;
  std::vector<std::pair<std::int32_t, std::int32_t>> colourMapped;  // value, predefined code
  struct WidthSlot {
    double width = -1;
    std::int32_t code = 0;
  };
  WidthSlot widths[17];
  std::int32_t droppedWidths = 0;
  std::vector<std::int32_t> lineTypeNumbers;  // entry 0: continuous
  std::vector<std::int32_t> lineTypeCodes;
  std::int32_t mappedLineTypes = 0;
  std::vector<std::string> names;  // blocks, then areas 1..N
  std::vector<std::string> fonts;
  std::vector<std::pair<std::int32_t, std::int32_t>> curves;  // curve id, entity id
  ConvHatchIndex hatchIndex;
  bool LinkWritten(std::int32_t Link);
  std::vector<std::int32_t> writtenLinks;
  bool linksGathered = false;
  std::int64_t work = 0;

  ConvPoint outline[5];
  double clip[4] = {0, 0, 0, 0};  // xMin, yMin, xMax, yMax

private:
  void WriteInsert(const SxfWriteContext& C, const ConvEntity& E);
  void WriteRun(const SxfWriteContext& C, const ConvEntity& E);
  void BoundaryRun(const SxfWriteContext& C, const ConvEntity& E);
  void Accumulate(const ConvEntity& E);
  void WriteCircleLike(const SxfWriteContext& C, const ConvEntity& E);
  void WriteText(const SxfWriteContext& C, const ConvEntity& E);
  void WriteFill(const ConvEntity& E, std::int32_t Curve, const std::int32_t (&Head)[4], double X, double Y,
                 double Spacing, const ConvRunFrame* Frame = nullptr,
                 const std::vector<const ConvHatch*>& Kept = {});
  // The frame of the gathered run in written coordinates.
  ConvRunFrame GatheredFrame(const SxfWriteContext& C, std::uint8_t LastFlag) const;
  // Paper millimetres between the lines of a hatching written for a hatch fill.
  static constexpr double HatchSpacing = 3.0;
  void WriteLineFeature(const SxfWriteContext& C, const ConvEntity& E, double X1, double Y1, double X2,
                        double Y2, bool WithShapes, std::uint8_t StartKind, std::uint8_t EndKind, double StartSize,
                        double EndSize, std::uint8_t FixedSize);
  void EndShape(double X, double Y, double Direction, double Size, std::uint8_t Kind, const std::int32_t (&Head)[4]);
  bool PointInside(double X, double Y) const;
  bool ClipSegment(double& X1, double& Y1, double& X2, double& Y2) const;
  std::int32_t OwnPen(const ConvEntity& E) const;

  // The run accumulator, with the element id of the run it gathers.
  struct RunConsumed;
  std::vector<double> ctlX, ctlY, ptX, ptY;
  std::int32_t runId = 0;
  bool straight = true;
  std::int32_t closedFlag = 0;
  // Nested expansion: the frames and the block chain of the insert being expanded.
  std::vector<SxfInsertFrame> frames;
  std::vector<std::int32_t> chain;
  double expansionDx = 0, expansionDy = 0;
};

// Copies Text into a record's text field, cut at a character boundary, zero-filled.
template <std::size_t N>
void SxfPutText(char (&Field)[N], const std::string& Text) {
  const std::size_t n = SjisCutLength(Text.data(), Text.size(), N - 1);
  std::memcpy(Field, Text.data(), n);
  std::memset(Field + n, 0, N - n);
}

// Cuts a name to the library's 256 bytes at a character boundary.
std::string SxfFieldText(const std::string& Text);
// The unique names of blocks (empty: "Group") then areas 1..N (empty: "A"): a name
// already taken gets "_n" with the smallest free n; every name fits 256 bytes.
std::vector<std::string> SxfAssemblyNames(const std::vector<std::string>& Blocks, const std::vector<std::string>& Areas);
// The sheet's name: the paper name unless it only names a paper size ("A4横"), else the
// SXF file's name without folder and extension, else "図面1"; cut to 256 bytes.
std::string SxfSheetName(const std::string& PaperName, const std::string& SxfPath);
// Size code of the sheet from height, width and orientation byte (9 for a free size).
std::int32_t SxfSheetSizeCode(double Height, double Width, std::uint8_t Orientation);

}  // namespace sxfconv
