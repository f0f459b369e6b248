#pragma once
// Reading a native drawing file or a DXF file into a drawing window, and writing a
// native drawing file from it.

#include <cstdint>
#include <string>

#include "app/window/undo_snapshot.h"
#include "exchange/dxf/dxf_text_sources.h"
#include "model/environment/draw_data.h"
#include "model/records/cad_arrays.h"
#include "model/records/string_pool.h"

class QWidget;
class TFCadMDI;
class TPaintBoxView;

// Where a DXF file's drawing goes: a drawing window's data or one of the main window's
// data sets.
struct TDxfDrawingTarget {
  TPaintBoxView* Surface;  // text metrics
  TDrawData* DrawData;
  TAry_CadRec* Elements;
  TAry_CadRec* BlockRecs;
  TAry_PicRec* Pictures;
  TAry_BlockG* Blocks;
  TStrPool* Pool;
  TAry_CadCutArea* Areas = nullptr;  // gets the base area at the file's scale, when given
  TDxfTextSources* DxfTexts = nullptr;  // gets what the file said of its texts, when given
};
// Starts the DXF unit (colour table, code-page library) the first time it is called.
void StartDxfUnitOnce();
// Reads a DXF file into emptied arrays, blocks kept as blocks: at full size, then made a
// drawing of the base area at the scale the file's extents suggest (the elements scaled
// by it, so that the file keeps its size). False when it is no DXF file or nothing of
// it could be read.
bool ReadDxfDrawing(const std::string& FileName, const TDxfDrawingTarget& Target, TSnapshotIds& Ids);
// Reads a DWG file the same way, through the configured converter. Returns the import's
// result; Failed tells a failed import, Reported that the converter's failure was shown.
std::int32_t ReadDwgDrawing(const std::string& FileName, const TDxfDrawingTarget& Target, TSnapshotIds& Ids,
                            QWidget* Owner, bool& Failed, bool& Reported);
// The drawing scale a file scale S gives: 0 (or no number) counts as 1; below 1 the
// numerator 1 / S over 1, else 1 over S rounded half up.
void DxfDrawingScale(double FileScale, double& Numerator, std::int32_t& Denominator);

// Drops the window's drawing: no elements, blocks, pictures or areas but the base one.
void ClearWindowDrawing(TFCadMDI& Window);
// Reads FileName into the window's drawing (its earlier contents are dropped first).
// False when the file is not a native drawing or is damaged; the window then holds what
// could be read and the caller discards it.
bool ReadKvdIntoWindow(const std::string& FileName, TFCadMDI& Window);
// Reads a DXF file into the window's drawing at the scale its extents suggest, blocks
// kept as blocks. False when the file is no DXF file or nothing of it could be read.
bool ReadDxfIntoWindow(const std::string& FileName, TFCadMDI& Window);
// Reads a DWG file into the window's drawing through the converter (see ReadDwgDrawing).
std::int32_t ReadDwgIntoWindow(const std::string& FileName, TFCadMDI& Window, QWidget* Owner, bool& Failed,
                               bool& Reported);
// Writes the window's drawing, compressed, through the one native writer (a temporary
// file beside the target, renamed once whole). Throws on failure.
void WriteKvdFromWindow(const std::string& FileName, TFCadMDI& Window);

// The save dialog's DXF choices: version code (0 R12, 2 R14), vertical texts split,
// coordinate rounding with its mode and digits.
struct TDxfSaveChoices {
  std::uint8_t Version = 2;
  bool SplitVertical = true;
  bool Round = false;
  std::uint8_t RoundMode = 0;
  std::uint8_t Digits = 5;
};
// Writes the window's drawing as DXF with those choices and the output settings
// (blocks, areas as blocks, layer names, auxiliary lines). Throws TDxfWriteError when
// the file was not written; the previous file is then untouched.
void WriteDxfFromWindow(const std::string& FileName, TFCadMDI& Window, const TDxfSaveChoices& Choices);
// Writes it as DWG: DXF with those choices (auxiliary lines never), converted. False
// (reported) when the target was not replaced; it is then as it was.
bool WriteDwgFromWindow(const std::string& FileName, TFCadMDI& Window, const TDxfSaveChoices& Choices, QWidget* Owner);
