#pragma once
// The state of one DXF export and the writer routines that share it: number texts and
// handles, the layer, line type, colour and line-weight groups, the entity writers and
// the block definitions. One state lives for one WriteDxfFile call.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "exchange/dxf/dxf_writer.h"
#include "foundation/geometry_types.h"
#include "model/records/cad_arrays.h"
#include "model/records/one_based_array.h"
#include "model/geometry/rect2d.h"
#include "model/records/string_pool.h"

class TAtomicFileWriter;

// One level of an insert expansion: rotation, the array cell point, the block's base
// point and the two scales (zeros already read as 1).
struct TInsertBase {
  double Angle = 0;
  double X = 0;
  double Y = 0;
  double BaseX = 0;
  double BaseY = 0;
  double ScaleX = 1;
  double ScaleY = 1;
};
using TAry_InsertBase = std::vector<TInsertBase>;

// a, c and e of the real-size transformation of one area.
struct TDxfAreaFactors {
  TPoint2D A, C, E;
};

struct TDxfWriteState {
  // The output: every line with its CR LF, in the order written, gathered in Lines and
  // handed to Out in large pieces (a drawing of many records never lies in memory
  // whole). Flushed counts the bytes handed over; without Out, Lines keeps them all.
  std::string Lines;
  TAtomicFileWriter* Out = nullptr;
  std::int64_t Flushed = 0;
  bool OutFailed = false;
  std::uint8_t Version = 0;
  bool RoundCoords = false;
  std::uint8_t Digits = 5;
  std::uint8_t RoundMode = 0;
  bool SplitVertical = false;
  bool KeepBlocks = false;
  bool AreasAsBlocks = false;
  bool DisplayScale = false;
  std::uint8_t LayerNameSetting = 1;
  bool AuxLineOutput = false;
  std::int64_t AuxLinesLeftOut = 0;  // elements of the auxiliary line type not written
  bool HiddenOutput = false;  // elements of line type 0 are written
  std::uint8_t ColorMode = 3;
  std::uint8_t WidthMode = 3;
  double ArrowAngle = 40.0;   // degrees
  std::uint8_t TextMode = 1;

  TLayerTable Layers;
  TPenTable Pens;
  const TAry_CadRec* DrawRecs = nullptr;
  std::int32_t DrawRecCount = 0;
  const TAry_CadRec* BlockRecs = nullptr;
  std::int32_t BlockRecCount = 0;
  const TAry_BlockG* BlockDefs = nullptr;
  std::int32_t BlockDefCount = 0;
  const TStrPool* StrPool = nullptr;
  const TDxfTextSources* TextSources = nullptr;
  const TDrawData* DrawData = nullptr;
  TDrawData Env;                 // line patterns with safe DXF names
  TAry_CadCutArea Areas;         // a working copy: transformed while sections are written
  TAry_AreaPoly AreaPolys;
  std::int32_t AreaCount = 0;
  TPaintBoxView* Surface = nullptr;

  std::vector<std::string> LayerNames;  // 256
  std::vector<std::string> FontNames;
  std::vector<std::string> BlockNames, AreaBlockNames;
  std::vector<bool> BlockWritten, AreaBlockWritten;
  bool BlocksOpen = false;

  std::int32_t TableHandle = 0;
  std::int32_t EntityHandle = 47;
  std::int32_t Handle = 0;
  std::int64_t HandSeedLine = 0;    // file offset of the $HANDSEED value
  std::size_t HandSeedWidth = 3;    // its digits, known before the handles are counted
  // R12 gives handles to the entities of BLOCKS and ENTITIES only (its table entries
  // have none); true from the end of the tables on.
  bool R12EntityHandles = false;
  std::string LineTypeName;
  double ExportFactor = 1.0;
  std::vector<TDxfAreaFactors> AreaFactors;
  std::array<TPoint2D, 7> AreaPoly{};

  // Scratch of the entity writers.
  double OffX = 0, OffY = 0;  // the area offset of the record being written
  TAry_Point2D PointsA, PointsB;
  bool CurveFlag = false;
  std::vector<std::uint8_t> LineFlags;
  std::int32_t ImagesLeftOut = 0;
  // The colours looked up in the palette and their numbers: a drawing uses few colours,
  // and the palette search scans all 256 entries.
  std::unordered_map<std::int32_t, std::int32_t> ColourNumbers;
};

// --- Group output (dxf_writer_groups.cpp) ---
// Hands the gathered lines to the output file (each group adds calls it when they fill
// a piece); a failed write is kept in OutFailed.
void FlushDxfLines(TDxfWriteState& S);
// A code line and a string value, the value in DXF's caret notation (a caret as "^ ",
// a control character as "^" and the character 64 places on: a tab "^I", a line feed
// "^J"), which the reader decodes back.
void AddDxfGroup(TDxfWriteState& S, const char* Code, std::string_view Value);
void AddDxfGroup(TDxfWriteState& S, int Code, std::string_view Value);
// A real as DxfPlainReal writes it, a coordinate as FormatDxfNumber does, an integer in
// decimal: the same lines as AddDxfGroup with that text, formatted in place.
void AddDxfReal(TDxfWriteState& S, int Code, double Value);
void AddDxfNumber(TDxfWriteState& S, int Code, double Value);
void AddDxfNumber(TDxfWriteState& S, const char* Code, double Value);
void AddDxfInteger(TDxfWriteState& S, int Code, std::int32_t Value);
std::string DxfPlainReal(double Value);
std::string FormatDxfNumber(const TDxfWriteState& S, double Value);
std::string DxfHandleText(std::int32_t Handle);
void WriteDxfHandle(TDxfWriteState& S);
void NextTableHandle(TDxfWriteState& S);
void NextEntityHandle(TDxfWriteState& S);
std::string DxfHexDigit(std::int32_t N);
const std::string& DxfLayerName(const TDxfWriteState& S, const TCadAttr& Attr);
std::int32_t DxfRecLineTypeNo(const TDxfWriteState& S, const TCadAttr& Attr);
void DxfLineTypeName(TDxfWriteState& S, const TCadAttr& Attr);
void WriteDxfLineType(TDxfWriteState& S, const TCadAttr& Attr);
std::int32_t DxfRecordColor(const TDxfWriteState& S, const TCadRec& Rec, bool Fill);
std::int32_t DxfColorOverride(const TDxfWriteState& S, const TCadRec& Rec, bool Fill);
void WriteDxfColor(TDxfWriteState& S, const TCadRec& Rec, bool Force, bool Fill);
void WriteDxfTrueColor(TDxfWriteState& S, std::int32_t Colour, std::int32_t Number);
std::int32_t NearestDxfLineWeight(std::int32_t Hundredths);
double DxfLineWidthMm(const TDxfWriteState& S, const TCadAttr& Attr);
void WriteDxfLineWeight(TDxfWriteState& S, const TCadAttr& Attr);
bool IsStandardDxfLineWeight(double WidthMm);
void WriteDxfEntityHead(TDxfWriteState& S, const char* Name, const std::string& Layer);
// The record is drawn in an invisible or auxiliary line type that is not written.
bool DxfOutlineSuppressed(const TDxfWriteState& S, const TCadAttr& Attr);
// The name with every character a DXF name may not hold replaced by "_".
std::string MakeDxfNameSafe(const std::string& Name);
// Upper case, ASCII letters only (double-byte characters stay as they are).
std::string DxfUpperName(const std::string& Name);
// Name, or Name + "_" + the smallest k >= 1 that is in none of the lists (case ignored).
std::string DxfUniqueName(const std::string& Name, const std::vector<const std::vector<std::string>*>& Lists);
bool DxfNameInList(const std::string& Name, const std::vector<std::string>& List);

// --- Entities (dxf_writer_geometry.cpp, dxf_writer_texts.cpp, dxf_writer_inserts.cpp) ---
void WriteDxfEntity(TDxfWriteState& S, std::uint8_t Level, const TCadAttr& TextAttr, TCadRec& Rec,
                    std::uint8_t PassOn1, std::uint8_t PassOn2, std::uint8_t ScaleFlag, TAry_InsertBase& Stack);
bool DxfSkippedByVisibility(const TDxfWriteState& S, const TCadRec& Rec);
// Whether Rec is an auxiliary line that the visibility rule leaves out.
bool DxfAuxLineLeftOut(const TDxfWriteState& S, const TCadRec& Rec);
void WriteDxfSolids(TDxfWriteState& S, const TAry_Point2D& Points, std::int32_t Count, const TCadRec& Rec,
                    bool Fill = true);
void WriteDxfPolyline(TDxfWriteState& S, const TAry_Point2D& Points, std::int32_t Count, const TCadRec& Rec,
                      const std::string& LayerName, std::uint8_t Closed);
void WriteDxfLwPolyline(TDxfWriteState& S, const TAry_Point2D& Points, std::int32_t Count, const TCadRec& Rec,
                        std::uint8_t Closed);
void WriteDxfLine(TDxfWriteState& S, const TCadRec& Rec, double X1, double Y1, double X2, double Y2);
void WriteDxfCircle(TDxfWriteState& S, const TCadRec& Rec, double CX, double CY, double R);
void WriteDxfEndShape(TDxfWriteState& S, std::uint8_t Shape, const TCadRec& Rec, double Size, double Angle,
                      double X, double Y);
// Text with every single-byte "%" written "%%%"; double-byte characters whole. (Carets
// and control characters are written in caret notation by AddDxfGroup, in every value.)
std::string EscapeDxfTextChars(const std::string& Text);
void WriteDxfText(TDxfWriteState& S, const TCadRec& Rec, const TCadAttr& TextAttr);
void WriteDxfInsert(TDxfWriteState& S, std::uint8_t Level, TCadRec& Rec, std::uint8_t PassOn1,
                    std::uint8_t PassOn2, std::uint8_t ScaleFlag, TAry_InsertBase& Stack);
void ResolveContentByBlock(const TDxfWriteState& S, const TCadRec& Insert, TCadRec& Rec);
bool DxfEntityExtents(TDxfWriteState& S, std::int32_t Index, const TCadRec& Rec, TRect2D& Box);
// A named block with content records that the BLOCKS section defines.
bool DxfBlockDefined(const TDxfWriteState& S, std::size_t Index);

// --- Tables and blocks (dxf_writer_tables.cpp, dxf_writer_blocks.cpp) ---
void WriteDxfTables(TDxfWriteState& S);
void WriteDxfBlockDefinitions(TDxfWriteState& S, bool Prepare);
void WriteDxfBlocksHead(TDxfWriteState& S);
// Points and lengths of a record by kind: P := (P + A) x K + C, lengths x K.
void ScaleDxfRecord(TCadRec& Rec, const TPoint2D& A, double K, const TPoint2D& C);
// Moves the points of a record as the area blocks need (inserts: only the insertion point).
void MoveDxfRecord(TCadRec& Rec, double DX, double DY);
// The record is a drawing-frame element, or a title-block text, hidden with the frame.
bool DxfHiddenFrameRecord(const TDxfWriteState& S, const TCadRec& Rec, bool TitleTextsFrom10);
