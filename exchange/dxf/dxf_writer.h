#pragma once
// The DXF export: WriteDxfFile writes the whole drawing of one drawing window as a DXF
// text of release 12, 13, 14 or 2000 (version 0, 1, 2, 3). The text is built in memory
// and saved in one step through the atomic writer, so a failed save leaves the previous
// file as it was. The drawing handed in is only read.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "exchange/dxf/dxf_text_sources.h"
#include "model/environment/draw_data.h"
#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"

class TPaintBoxView;
class TStrPool;

// The main window's colour display mode (1 all data in pen colours, 2 in layer colours,
// 3 each element's own setting) and line-width display mode (1 pen widths, 2 layer
// widths, 3 each element's own). The main window sets them; they start at 3 and 3.
struct TDxfDisplayModes {
  std::uint8_t ColorMode = 3;
  std::uint8_t WidthMode = 3;
};
void SetDxfDisplayModes(const TDxfDisplayModes& Modes);
TDxfDisplayModes GetDxfDisplayModes();

// The settings of one export (the save panel's and the drawing settings' choices).
struct TDxfWriteOptions {
  std::uint8_t BlockSetting = 2;      // 1 blocks as BLOCK definitions and INSERTs, 2 exploded
  bool AreasAsBlocks = false;         // drawing areas as blocks (only with BlockSetting 1)
  std::uint8_t LayerNameSetting = 1;  // 1 the drawing's layer names, 2 the standard output names
  bool AuxLineOutput = false;         // elements of the auxiliary line type are written
  bool TellAuxLinesLeftOut = true;    // without them, the save says how many (the switch is the user's setting)
  bool SplitVertical = false;         // vertical texts of R12 become one TEXT per character
  bool RoundCoords = false;
  std::uint8_t Digits = 5;            // 0..16
  std::uint8_t RoundMode = 0;         // 0 half up, 1 truncate, 2 round up
  std::uint8_t Version = 0;           // 0 R12, 1 R13, 2 R14, 3 2000
};

// The drawing written: the caller's arrays, only read. Null arrays count as empty.
struct TDxfWriteDrawing {
  const TLayerTable* Layers = nullptr;  // 256 layers (the drawing's own when null)
  const TPenTable* Pens = nullptr;      // 256 pens (the drawing's own when null)
  std::int32_t DrawRecCount = 0;
  const TAry_CadRec* DrawRecs = nullptr;
  std::int32_t BlockRecCount = 0;
  const TAry_CadRec* BlockRecs = nullptr;
  std::int32_t BlockDefCount = 0;
  const TAry_BlockG* BlockDefs = nullptr;
  const TStrPool* StrPool = nullptr;
  const TDrawData* DrawData = nullptr;  // required
  std::int32_t AreaCount = 0;           // areas 0..AreaCount
  const TAry_CadCutArea* Areas = nullptr;
  const TAry_AreaPoly* AreaPolys = nullptr;
  // What the DXF file the drawing was read from said of its texts (none when null).
  const TDxfTextSources* TextSources = nullptr;
};

// What a failed export throws: the file could not be written (the previous file is
// untouched), or the drawing handed in cannot be written. The text is Shift-JIS.
class TDxfWriteError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Writes the drawing into FileName. Surface measures texts (a private measuring view
// when null). Picture records cannot be written, nor auxiliary lines without
// AuxLineOutput: when the drawing has any, the user is told once how many were left
// out. Throws TDxfWriteError when the file cannot be saved.
void WriteDxfFile(TPaintBoxView* Surface, const std::string& FileName, const TDxfWriteOptions& Options,
                  const TDxfWriteDrawing& Drawing);
// The message of a failed save.
// With the cause (an errno value) when one is known.
std::string DxfWriteFailedMessage(const std::string& FileName, int Error = 0);
// The message that tells how many pictures were left out.
std::string DxfImagesLeftOutMessage(std::int32_t Count);

// Test hook: WriteDxfFile throws after this many ENTITIES records have been handed on
// (0 never), as a failure in the middle of the section would.
void SetDxfWriteFailAfterRecords(std::int32_t Count);
