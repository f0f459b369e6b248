/*
 * Moves drawings between files and a window in the native, DXF and DWG formats. Reading into a
 * window clears it first, fills its arrays through pointers gathered in an argument or target
 * record, and takes over the last ids only on success. DXF and DWG reading share the entity
 * target, the counters and a finishing step that scales the full-size elements to the base area.
 * Writing gathers the window's fields into a record for the writer, and DXF and DWG export share
 * those helpers.
 */
#include "app/main/drawing_files.h"

#include <algorithm>
#include <cmath>

#include "app/window/cad_mdi.h"
#include "components/view/qpaint_box.h"
#include "exchange/dxf/dwg_exchange.h"
#include "exchange/dxf/dxf_entity_reader.h"
#include "exchange/dxf/dxf_header_pass.h"
#include "exchange/dxf/dxf_import_state.h"
#include "exchange/dxf/dxf_tables_pass.h"
#include "exchange/dxf/dxf_writer.h"
#include "app/window/render/render_shared.h"
#include "foundation/tolerance.h"
#include "model/entities/block_extents.h"
#include "model/entities/entity_transform.h"
#include "model/records/base_area.h"
#include "model/environment/main_settings.h"
#include "files/kvd_format.h"
#include "files/kvd_loader.h"
#include "files/kvd_reader.h"
#include "files/kvd_writer.h"
#include "files/zlib_stream.h"
#include "platform/file_stream.h"

void ClearWindowDrawing(TFCadMDI& W) {
  W.Elements.Clear();
  W.BlockRecs.Clear();
  W.HatchRecs.Clear();
  W.Blocks.clear();
  W.Hatchings.Clear();
  W.Pictures.Clear();
  W.Pool.Clear();
  W.DxfTexts.clear();
  W.Guides1.Clear();
  W.Guides2.Clear();
  // Areas and AreaPolys each keep one entry, the base area at index 0. DxfDrawingOf relies on it
  // when it subtracts one from the area count.
  W.Areas.assign(1, ShownBaseArea());
  W.AreaPolys.assign(1, TAreaPoly{});
}

bool ReadKvdIntoWindow(const std::string& FileName, TFCadMDI& Window) {
  ClearWindowDrawing(Window);
  TKvdLoadArgs args;
  args.Drawing = Window.DrawingRefs();
  args.PaintBox = Window.DrawArea;  // text metrics of the drawing's own surface
  args.OwnerWindow = &Window;
  // The loader counts into this local record, so a failed load leaves Window.Ids as it was
  // although the arrays may already be partly filled.
  TKvdIdCounters ids;
  args.Drawing.Ids = &ids;
  bool printed = false;
  std::uint8_t printCount = 0;
  args.Printed = &printed;
  args.PrintCount = &printCount;
  // Only a negative result is a failure; zero still counts as a loaded drawing.
  if (LoadKvdFile(FileName, args) < 0) return false;
  Window.Printed = printed ? 1 : 0;
  Window.PrintCount = printCount;
  Window.Paper = Window.FirstPaper;
  Window.Title = Window.Header.DrawingName;
  Window.AreaTitle = Window.Header.ProjectName;
  Window.Memo = Window.Header.Memo;
  Window.Ids.LastEntityId = ids.LastEntityId;
  Window.Ids.LastGroupId = ids.LastGroupNo;
  Window.Ids.LastBlockId = ids.LastBlockId;
  Window.Ids.LastPictureId = ids.LastPictureId;
  // The backup must follow the four assignments above, or it would keep the ids of the earlier
  // drawing.
  Window.IdsBackup = Window.Ids;
  return true;
}

void DxfDrawingScale(double FileScale, double& Numerator, std::int32_t& Denominator) {
  // Zero, negative, infinite and not-a-number scales all become 1 here, which also keeps the
  // division below from dividing by zero. A scale of 0.5 then gives 2 over 1, and 2.5 gives 1 over
  // 3.
  if (FileScale == 0 || !std::isfinite(FileScale) || FileScale < 0) FileScale = 1;
  if (FileScale < 1) {
    Numerator = 1 / FileScale;
    Denominator = 1;
  } else {
    // The limit is applied in 64 bits before narrowing, so a huge scale ends at the largest 32-bit
    // denominator instead of overflowing.
    Numerator = 1;
    Denominator = static_cast<std::int32_t>(std::min<std::int64_t>(RoundHalfUp(FileScale), 0x7FFFFFFF));
  }
}

namespace {

// The drawing read at full size becomes a drawing of the base area at Numerator /
// Denominator: every element (texts and block placements included) is scaled about the
// origin by that scale, so that what the area shows, and what a DXF export multiplies
// back out, is the file's own size. Block contents stay in their own units; the
// placements carry the factor.
void ChangeBaseAreaScale(double Numerator, std::int32_t Denominator, TAry_CadRec& Elements, TAry_CadCutArea* Areas) {
  if (Areas != nullptr) {
    Areas->assign(1, ShownBaseArea());
    (*Areas)[0].ScaleDen = Denominator;
    (*Areas)[0].Scale = Numerator;
  }
  const double f = Numerator / Denominator;
  if (f == 1) return;
  for (TCadRec& r : Elements) TransformRec(r, true, true, 0, 0, 0, 0, 0, f, f);
}

// The entity pass's target over a drawing's arrays, numbering from the counters given.
struct TDxfReadCounters {
  std::uint32_t NextId = 0, NextPic = 0, NextBlock = 0;
  std::int32_t NextGroup = 0;
};
// The target keeps pointers into C, so the counters must outlive the entity pass. The caller
// therefore owns them and reads the final values from them afterwards.
TDxfEntityTarget EntityTargetFor(const TDxfDrawingTarget& T, TDxfReadCounters& C) {
  TDxfEntityTarget t;
  t.Surface = T.Surface;
  t.DrawRecs = T.Elements;
  t.BlockRecs = T.BlockRecs;
  t.Pics = T.Pictures;
  t.BlockDefs = T.Blocks;
  t.Pool = T.Pool;
  t.Scale = 1.0;
  t.NextEntityId = &C.NextId;
  t.NextPictureId = &C.NextPic;
  t.NextBlockId = &C.NextBlock;
  t.NextGroupId = &C.NextGroup;
  t.KeepBlocks = true;
  t.TextSources = T.DxfTexts;
  return t;
}

// What follows the passes: block extents, the base area at the suggested scale, the ids.
void FinishDxfDrawing(const TDxfDrawingTarget& T, double SuggestedScale, const TDxfReadCounters& C, TSnapshotIds& Ids) {
  if (T.Surface != nullptr) UpdateBlockExtents(*T.Surface, false, *T.Elements, *T.BlockRecs, *T.Blocks, *T.Pool);
  double numerator = 1;
  std::int32_t denominator = 1;
  DxfDrawingScale(SuggestedScale, numerator, denominator);
  ChangeBaseAreaScale(numerator, denominator, *T.Elements, T.Areas);
  // Ids is written only in this last step, so a reader that returns early leaves the caller's ids
  // unchanged.
  Ids.LastEntityId = static_cast<std::int32_t>(C.NextId);
  Ids.LastGroupId = C.NextGroup;
  Ids.LastBlockId = static_cast<std::int32_t>(C.NextBlock);
  Ids.LastPictureId = static_cast<std::int32_t>(C.NextPic);
}

}  // namespace

void StartDxfUnitOnce() {
  // The initializer of a local static runs once, on the first call. The comma expression discards
  // what StartDxfUnit yields and stores true.
  static const bool unitStarted = (StartDxfUnit(), true);
  (void)unitStarted;
}

bool ReadDxfDrawing(const std::string& FileName, const TDxfDrawingTarget& T, TSnapshotIds& Ids) {
  StartDxfUnitOnce();
  // The entities are read at full size (factor 1); the estimated scale becomes the base
  // area's afterwards.
  const double scale = EstimateDxfScale(false, FileName);
  if (!ReadDxfTables(false, FileName, DrawingSettings.InputLayerNameTable, *T.DrawData)) return false;
  if (DrawingSettings.DxfScaleSetting) T.DrawData->DrawScale = GetDxfLtScale();
  TDxfReadCounters counters;
  TDxfEntityTarget t = EntityTargetFor(T, counters);
  bool failed = false;
  const std::int32_t count = ReadDxfEntities(failed, FileName, t);
  // A failure after some entities were read still counts as success and keeps them: 12 entities
  // with failed set go on, 0 with failed set do not. A file without entities and without a failure
  // is accepted.
  if (count < 0 || (failed && count == 0)) return false;
  ApplyDxfLinePatterns(*T.DrawData);
  if (DrawingSettings.DxfScaleSetting) {
    T.DrawData->DrawScale = GetDxfLtScale();
    ApplyDxfLinePatterns(*T.DrawData);
  }
  FinishDxfDrawing(T, scale, counters, Ids);
  return true;
}

std::int32_t ReadDwgDrawing(const std::string& FileName, const TDxfDrawingTarget& T, TSnapshotIds& Ids,
                            QWidget* Owner, bool& Failed, bool& Reported) {
  StartDxfUnitOnce();
  TDxfReadCounters counters;
  TDwgImportArgs a;
  a.FileName = FileName;
  a.Owner = Owner;
  a.DrawData = T.DrawData;
  a.Entities = EntityTargetFor(T, counters);
  Failed = false;
  const std::int32_t result = ImportDwg(a, Failed);
  // Passed on before the failure test, so the caller also learns on a failed import whether the
  // user has been told.
  Reported = a.Reported;
  if (Failed) return result;
  FinishDxfDrawing(T, a.SuggestedScale, counters, Ids);
  return result;
}

std::int32_t ReadDwgIntoWindow(const std::string& FileName, TFCadMDI& Window, QWidget* Owner, bool& Failed,
                               bool& Reported) {
  ClearWindowDrawing(Window);
  // The values are matched to the members by position. Elements and BlockRecs have the same type,
  // so swapping them would compile and send entities to the wrong array.
  const TDxfDrawingTarget target{Window.DrawArea, &Window.DrawData, &Window.Elements, &Window.BlockRecs,
                                 &Window.Pictures, &Window.Blocks,  &Window.Pool,     &Window.Areas,
                                 &Window.DxfTexts};
  const std::int32_t result = ReadDwgDrawing(FileName, target, Window.Ids, Owner, Failed, Reported);
  // The backup follows the ids only after a successful import; on failure both stay as they were.
  if (!Failed) Window.IdsBackup = Window.Ids;
  return result;
}

bool ReadDxfIntoWindow(const std::string& FileName, TFCadMDI& Window) {
  ClearWindowDrawing(Window);
  const TDxfDrawingTarget target{Window.DrawArea, &Window.DrawData, &Window.Elements, &Window.BlockRecs,
                                 &Window.Pictures, &Window.Blocks,  &Window.Pool,     &Window.Areas,
                                 &Window.DxfTexts};
  if (!ReadDxfDrawing(FileName, target, Window.Ids)) return false;
  Window.IdsBackup = Window.Ids;
  return true;
}

void WriteKvdFromWindow(const std::string& FileName, TFCadMDI& Window) {
  // The reverse of the copying in ReadKvdIntoWindow: the window's edited title, area title, memo
  // and paper go back to the fields the file is written from. A field added to one side needs its
  // partner on the other.
  Window.Header.DrawingName = Window.Title;
  Window.Header.ProjectName = Window.AreaTitle;
  Window.Header.Memo = Window.Memo;
  Window.FirstPaper = Window.Paper;
  TKvdDrawingRefs refs = Window.DrawingRefs();
  TKvdIdCounters ids;
  // A local counter record replaces the one from DrawingRefs, so whatever is counted while saving
  // does not reach Window.Ids.
  refs.Ids = &ids;
  TKvdSaveOptions options;
  options.UpdateModified = true;
  options.Printed = Window.Printed != 0;
  // The option holds one byte. Without the limit a count of 300 would wrap to 44; with it 255 is
  // stored.
  options.PrintCount = static_cast<std::uint8_t>(std::min(Window.PrintCount, 255));
  SaveKvdFile(FileName, refs, options);
}

namespace {
TDxfWriteOptions DxfOptionsFor(const TDxfSaveChoices& Choices) {
  TDxfWriteOptions o;
  // Any output mode other than 1 is treated as 2, and areas can become blocks only in mode 1.
  o.BlockSetting = DrawingSettings.OutputBlockMode == 1 ? 1 : 2;
  o.AreasAsBlocks = o.BlockSetting == 1 && DrawingSettings.OutputAreasAsBlocks;
  o.LayerNameSetting = DrawingSettings.OutputLayerNameTable;
  o.AuxLineOutput = DrawingSettings.DxfAuxLineOutput;
  o.Version = Choices.Version;
  o.SplitVertical = Choices.Version == 0 && Choices.SplitVertical;  // only R12 splits them
  o.RoundCoords = Choices.Round;
  o.RoundMode = Choices.RoundMode;
  o.Digits = Choices.Digits;
  return o;
}

// The record borrows pointers to the window's arrays but takes the counts now, so the window must
// not change until the writer has finished.
TDxfWriteDrawing DxfDrawingOf(TFCadMDI& Window) {
  TDxfWriteDrawing d;
  d.DrawRecCount = Window.Elements.Count();
  d.DrawRecs = &Window.Elements;
  d.BlockRecCount = Window.BlockRecs.Count();
  d.BlockRecs = &Window.BlockRecs;
  d.BlockDefCount = static_cast<std::int32_t>(Window.Blocks.size());
  d.BlockDefs = &Window.Blocks;
  d.StrPool = &Window.Pool;
  d.DrawData = &Window.DrawData;
  // The base area at index 0 is left out of the count, though the pointer below still passes the
  // whole array. A window with only the base area gives 0.
  d.AreaCount = static_cast<std::int32_t>(Window.Areas.size()) - 1;
  d.Areas = &Window.Areas;
  d.AreaPolys = &Window.AreaPolys;
  d.TextSources = &Window.DxfTexts;
  return d;
}
}  // namespace

void WriteDxfFromWindow(const std::string& FileName, TFCadMDI& Window, const TDxfSaveChoices& Choices) {
  // Colours and widths are written as the screen shows them.
  SetDxfDisplayModes({RenderShared().DisplayColorMode, RenderShared().DisplayWidthMode});
  // The display modes are not part of the options, so they have to be set before this call.
  WriteDxfFile(Window.DrawArea, FileName, DxfOptionsFor(Choices), DxfDrawingOf(Window));
}

bool WriteDwgFromWindow(const std::string& FileName, TFCadMDI& Window, const TDxfSaveChoices& Choices, QWidget* Owner) {
  // Set anew for each export, so that modes from an earlier one do not carry over.
  SetDxfDisplayModes({RenderShared().DisplayColorMode, RenderShared().DisplayWidthMode});
  TDwgExportArgs a;
  a.FileName = FileName;
  a.Owner = Owner;
  a.Surface = Window.DrawArea;
  a.Options = DxfOptionsFor(Choices);
  a.Drawing = DxfDrawingOf(Window);
  return ExportDwg(a);
}
