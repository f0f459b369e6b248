#pragma once
// The state of one running entity pass and the handlers of its entity kinds. The frame
// (dxf_entity_reader.cpp) reads the group pairs, keeps the sections and the common
// attributes, and calls for each entity word its start, its groups and its commit:
// geometry (dxf_geometry_import.cpp, dxf_polyline_import.cpp), texts
// (dxf_text_import.cpp), blocks, inserts and images (dxf_block_import.cpp) and
// dimensions (dxf_dimension_import.cpp).

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "exchange/dxf/dxf_entity_reader.h"
#include "exchange/dxf/dxf_entity_support.h"
#include "exchange/dxf/dxf_group.h"

class TPaintBoxView;

// One entry of the STYLE table.
struct TDxfTextStyle {
  std::string Name;
  std::string FontFile;
  std::string FontName;  // the family name of the entry's extended data
  std::uint8_t Flags = 0;  // 4: vertical text
  bool Dropped = false;    // its flags were no byte: the entry names no style
};

// One entry of the DIMSTYLE table.
struct TDxfDimStyle {
  std::string Name;
  double DimScale = 1.0;
  double DimAsz = 0;
  double DimTxt = 0;
};

// One slot of the extended-data overrides.
struct TDxfOverride {
  enum TKind : std::uint8_t { Empty, IsText, IsReal, IsInteger } Kind = Empty;
  std::string Text;
  double Real = 0;
  std::int32_t Integer = 0;
  double AsReal() const { return Kind == IsReal ? Real : Kind == IsInteger ? Integer : 0; }
};

struct TDxfPoint {
  double X = 0;
  double Y = 0;
};

struct TDxfSplineState {
  TCadAttr Attr;
  std::int32_t DeclaredCount = 0;
  TAry_Point2D Points;
};

struct TDxfMLineState {
  TAry_Point2D Points;
  TAry_Point2D Miters;
  std::vector<TAry_Double> Offsets;  // per element, per vertex
  std::int32_t Elements = 1;
  std::int32_t Element = 0;
  bool Closed = false;
  std::uint8_t Layer = 0;
  std::uint16_t LineType = 1;
};

struct TDxfEllipseState {
  TDxfPoint Centre;
  TDxfPoint Major;
  double Ratio = 0;
  double StartParam = 0;
  double EndParam = 0;
};

struct TDxfSolidState {
  std::array<TDxfPoint, 4> Corners{};
  std::int32_t Color = 0;
  std::int32_t TrueColor = 0;
  bool HasTrueColor = false;
  std::uint8_t Layer = 0;
  bool HasP4 = false;
  std::int32_t HiddenEdges = 0;  // a 3DFACE's group 70: bit i hides the edge from corner i
};

struct TDxfPolylineState {
  bool Open = false;           // a POLYLINE or LWPOLYLINE is being read
  bool Closed = false;
  bool Mirrored = false;       // extrusion (0, 0, -1)
  double Bulge = 0;
  bool BulgeRead = false;      // a 42 since the last VERTEX start
  std::int32_t Remaining = -1; // vertices still to come (LWPOLYLINE group 90)
  bool VertexSeen = false;
  bool CoordsEnabled = false;  // LWPOLYLINE: its vertices follow
  bool HaveFirst = false;      // the first vertex was read
  bool SegmentDone = false;    // the current segment has both ends
  std::int32_t Segments = 0;   // complete segments in the work records
  std::int32_t ClosingIndex = 0;  // work record of the closing segment, 0 none
  double PendingX = 0;         // x of the vertex being read
  TDxfPoint First;
  TDxfPoint Last;
  // Meshes (POLYLINE flag 64, a polyface; flag 16, a polygon mesh of M x N vertices)
  // gather their vertices and faces and become the lines of their edges.
  std::uint8_t Mesh = 0;       // one of the DxfMesh values
  std::int32_t MeshM = 0, MeshN = 0;
  bool MeshClosedN = false;    // flag 32: each row closes (Closed says it of the columns)
  bool MeshVertexOpen = false; // a VERTEX of the mesh is being read
  std::int32_t VertexFlags = 0;
  std::array<std::int32_t, 4> FaceIndex{};
  TDxfPoint VertexAt;
  std::vector<TDxfPoint> MeshPoints;
  std::vector<std::array<std::int32_t, 4>> Faces;
};

namespace DxfMesh {
constexpr std::uint8_t None = 0;
constexpr std::uint8_t Polyface = 1;
constexpr std::uint8_t Polygon = 2;
}  // namespace DxfMesh

struct TDxfTextState {
  TDxfTextStyle Style;
  std::int32_t HAlign = 0;
  std::int32_t VAlign = 0;
  std::int32_t GenFlags = 0;
  std::int32_t AttachPoint = 3;
  double WidthFactor = 1.0;
  std::string MTextBuffer;
  TDxfPoint Direction;
  // An MTEXT's reference column width (41), its measured width and height (42, 43), and
  // those its embedded column object gives (they win when non-zero).
  double ColumnWidth = 0;
  double BoxWidth = 0, BoxHeight = 0;
  double ColumnsWidth = 0, ColumnsHeight = 0;
  double ColumnsColumnWidth = 0;  // the width of one of those columns (44 there)
  std::int32_t ColumnsType = 0;   // 0 none, 1 static, 2 dynamic columns (71 there)
  std::int32_t ColumnsCount = 0;  // how many (72 there; 0 where the file leaves it out)
  double LineSpacing = 1;         // an MTEXT's line spacing factor (44)
};

struct TDxfDimension {
  std::string BlockName;
  std::string StyleName;
  std::int32_t Type = 0;
  std::string Text;
  std::uint16_t LineType = 1;
  std::uint8_t Layer = 0;
  TDxfPoint DefPoint, TextPoint, ClonePoint, ExtPoint1, ExtPoint2, Point15, ArcPoint;
  double Angle = 0;
  // The DIMENSION's own colour (groups 62 and 420; by layer without them), which the
  // by-block entities of its block take.
  std::uint8_t ColourSw = UseSw::Layer;
  std::int32_t Colour = 0;
  std::uint8_t Pen = 1;
};

struct TDxfReader : TDxfEntityPass {
  TDxfEntityTarget* Target = nullptr;
  std::string FileName;
  std::unique_ptr<TPaintBoxView> OwnSurface;
  TPaintBoxView* Surface = nullptr;
  TAry_CadCutArea Areas;  // one empty base area for the record builders

  std::uint8_t Section = 0;
  std::string EntityWord;
  std::uint8_t EntityWordKeyword = DxfKeyword::Empty;  // DxfKeywordCode(EntityWord)
  bool SkipEntity = false;
  // Group 101 began an embedded object (newer MTEXTs carry one after their own groups):
  // its groups repeat codes such as 10/20 and 11/21 with other meanings, so everything
  // up to the entity's end is passed over.
  bool InEmbeddedObject = false;
  bool Mirrored = false;   // group 230 negative: the entity's extrusion is (0, 0, -1)
  double TextScaleDiv = 1.0;
  double SavedScale = 1.0;
  double Scale = 1.0;
  std::int32_t EntryDrawRecCount = 0;
  std::int32_t EntryBlockRecCount = 0;
  std::int32_t EntryBlockDefCount = 0;
  std::int32_t ProducedRecs = 0;  // against RecordLimit
  std::int32_t RecordLimit = 0;   // DxfRecordLimit() when the pass began

  double HdrDimScale = 1.0;
  double HdrDimTxt = 0;
  double HdrDimAsz = 0;
  std::string HeaderVar;

  std::vector<TDxfTextStyle> TextStyles;
  std::vector<TDxfDimStyle> DimStyles;
  std::vector<TDxfOverride> Overrides = std::vector<TDxfOverride>(1000);
  std::vector<std::int32_t> SetOverrides;  // the slots the current entity filled
  std::int32_t OverrideSlot = 0;

  TDxfSplineState Spline;
  TDxfMLineState MLine;
  TDxfEllipseState Ellipse;
  TDxfSolidState Solid;
  TDxfPolylineState Poly;
  TDxfTextState Text;
  TDxfDimension Dim;
  DxfInsertEntry Insert;
  std::string BlockName;
  TDxfPoint BlockBase;
  std::uint32_t ImageDefHandle = 0;
  // IMAGE records still waiting for their IMAGEDEF: handle -> (in blocks, index).
  std::unordered_multimap<std::uint32_t, std::pair<bool, std::int32_t>> PendingImages;
  bool PendingImagesIndexed = false;
  // Layer names this pass has met with their indexes in the collected layers, each in
  // the slot of its hash (a later name of the same hash takes the slot over). A name
  // added to the layers (DxfLayerCount grows) may take the place of a name found past
  // the count, so the slots are emptied whenever the count has changed.
  struct TLayerSlot {
    std::string Name;
    std::uint8_t Index = 0;
    bool Used = false;
  };
  std::array<TLayerSlot, 64> LayerSlots;
  std::int32_t LayerSlotsCount = -2;  // DxfLayerCount when the slots were filled
  bool ImagesOutput = false;
  // The drawing records from this index on were given their extents as they came, if
  // they are of a kind that has them of its own (HasOwnExtents); those before it were
  // appended while the file could still turn out no DXF file, which leaves the records
  // read as they are.
  std::int32_t OwnExtentsFrom = std::numeric_limits<std::int32_t>::max();  // some commit made an IMAGE record (copies come from those)
  bool EntitiesStarted = false;
  // Block list indexes by name, built when the ENTITIES section starts.
  std::unordered_map<std::string, std::vector<std::int32_t>> BlocksByName;
  std::vector<bool> Expanding;  // block is being expanded (cycle guard)
  // One scratch array per nesting depth of an insert explosion, reused from call to
  // call; a deque keeps each where it is while deeper ones are added.
  std::deque<TAry_CadRec> ExplodeScratch;
  std::size_t ExplodeDepth = 0;
  std::int32_t ExplodeVisits = 0;  // blocks visited by explosions, against DxfMaxRecords
  bool ExpandAll = false;

  // Coordinates of the current section's scale.
  double CvX(double V) const { return V / Scale + Target->OffsetX; }
  double CvY(double V) const { return V / Scale + Target->OffsetY; }
  double CvLen(double V) const;
  // The work record, reached for nearly every group of a file: its index is checked
  // here inline (the compiler is told to keep it so), and only a bad one goes to the
  // array's own check, which throws.
  [[gnu::always_inline]] TCadRec& Work() {
    if (WorkIndex < 1 || WorkIndex > WorkRecs.Count()) return CheckedWork();
    return WorkRecs.begin()[WorkIndex - 1];
  }
  TCadRec& CheckedWork();
  TStrPool& Pool() { return *Target->Pool; }
  // DxfLayerIndex(Name), remembered.
  std::uint8_t LayerIndexOf(const std::string& Name);
  std::uint32_t NewEntityId() { return ++*Target->NextEntityId; }
  std::int32_t NewGroupId() { return ++*Target->NextGroupId; }
  // Appends Rec to the commit's output (counted against the record limit); the
  // appended copy.
  TCadRec& Output(const TCadRec& Rec);
  // Where the records of the commit being made go: the drawing's records from
  // OutBase + 1 on, each written once where it stays, or (in the BLOCKS section)
  // OutRecs from 1 on, copied into the block being read when the commit is done.
  // Output record I (1..OutCount) of the commit lies in OutArray() at OutBase + I.
  bool OutToDrawing = false;
  std::int32_t OutBase = 0;
  TAry_CadRec& OutArray() { return OutToDrawing ? *Target->DrawRecs : OutRecs; }
  TCadRec& OutRec(std::int32_t I) { return OutArray()[OutBase + I]; }
  // Counts N more records; throws when the pass would exceed DxfMaxRecords.
  void CountRecords(std::int64_t N);
  // Throws as CountRecords would for N more records, without counting them.
  void CheckRecords(std::int64_t N) const;
  // The most work records a polyline may reach from here, each of them counted once
  // more when it is output: the current ones and half the records left.
  std::int32_t SegmentsWithinLimit() const {
    const std::int64_t left = std::int64_t{RecordLimit} - ProducedRecs - WorkIndex;
    return static_cast<std::int32_t>(WorkIndex + std::max<std::int64_t>(0, left / 2) + 1);
  }
  // Counts one block visited by an explosion; throws past DxfMaxRecords visits.
  void CountExplodeVisit();
};

// Reads a group's common attribute into Rec: layer 8, line type 6, colour 62, true
// colour 420.
void DxfLayerGroup(TCadAttr& Attr, const _Group& G);
void DxfLineTypeGroup(TCadAttr& Attr, const _Group& G);
void DxfColorGroup(TCadAttr& Attr, const _Group& G);
void DxfTrueColorGroup(TCadAttr& Attr, const _Group& G);
std::int32_t DxfTrueColorValue(std::int32_t Value);

// Per kind: Start at the entity's group 0, Group for each of its groups (true when
// taken), Commit at the next group 0 into the output records.
void StartDxfGeometry(TDxfReader& R);
bool DxfGeometryGroup(TDxfReader& R, const _Group& G);
void CommitDxfGeometry(TDxfReader& R);

void StartDxfPolyline(TDxfReader& R);
void StartDxfVertex(TDxfReader& R);
void StartDxfSeqEnd(TDxfReader& R);
bool DxfPolylineGroup(TDxfReader& R, const _Group& G);
void CommitDxfPolyline(TDxfReader& R);

void StartDxfText(TDxfReader& R);
bool DxfTextGroup(TDxfReader& R, const _Group& G);
void CommitDxfText(TDxfReader& R);
void DxfStyleTableGroup(TDxfReader& R, const _Group& G);

void StartDxfBlockEntity(TDxfReader& R);
bool DxfBlockEntityGroup(TDxfReader& R, const _Group& G);
void CommitDxfBlockEntity(TDxfReader& R);
void EndDxfBlock(TDxfReader& R);
void DxfImageDefGroup(TDxfReader& R, const _Group& G);
void StartDxfEntitiesSection(TDxfReader& R);
// The IMAGE records of the drawing and the block records still without their picture
// give their handle up at the end of the pass.
void DropPendingDxfImages(TDxfReader& R);

void StartDxfDimension(TDxfReader& R);
bool DxfDimensionGroup(TDxfReader& R, const _Group& G);
void CommitDxfDimension(TDxfReader& R);
void DxfDimStyleTableGroup(TDxfReader& R, const _Group& G);
void DxfExtendedDataGroup(TDxfReader& R, const _Group& G);
// Empties the override slots: each entity's extended data overrides its own values only.
void ClearDxfOverrides(TDxfReader& R);

// The vertical text rule and the text length of texts (shared with the dimensions).
double DxfTextLength(const TDxfReader& R, const TCadRec& Rec);
void PlaceDxfTextEnd(TDxfReader& R, TCadRec& Rec);
