#include "app/main/drawing_files.h"

#include <algorithm>

#include "app/window/cad_mdi.h"
#include "files/kvd_format.h"
#include "files/kvd_reader.h"
#include "files/kvd_writer.h"
#include "files/zlib_stream.h"
#include "platform/file_stream.h"

namespace {
void ClearDrawing(TFCadMDI& W) {
  W.Elements.Clear();
  W.BlockRecs.Clear();
  W.HatchRecs.Clear();
  W.Blocks.clear();
  W.Hatchings.Clear();
  W.Pictures.Clear();
  W.Pool.Clear();
  W.Guides1.Clear();
  W.Guides2.Clear();
  W.Areas.assign(1, TCadCutArea{});
  W.AreaPolys.assign(1, TAreaPoly{});
}
}  // namespace

bool ReadKvdIntoWindow(const std::string& FileName, TFCadMDI& Window) {
  TFileStream file(FileName, TFileMode::OpenRead);
  if (!file.IsOpen()) return false;
  TKvdFileHeader header;
  if (!ReadKvdFileHeader(file, header)) return false;
  ClearDrawing(Window);
  TKvdDrawingRefs refs = Window.DrawingRefs();
  TKvdIdCounters ids;
  refs.Ids = &ids;
  TKvdReadOptions options;
  TKvdReadOutcome outcome;
  bool ok;
  if (header.Compressed) {
    TInflateStream inflate(file);
    ok = ReadKvdMainPart(file, &inflate, FileName, refs, options, outcome);
  } else {
    ok = ReadKvdMainPart(file, nullptr, FileName, refs, options, outcome);
  }
  if (!ok) return false;
  Window.Paper = Window.FirstPaper;
  Window.Title = Window.Header.DrawingName;
  Window.AreaTitle = Window.Header.ProjectName;
  Window.Memo = Window.Header.Memo;
  Window.Ids.LastEntityId = ids.LastEntityId;
  Window.Ids.LastGroupId = ids.LastGroupNo;
  Window.Ids.LastBlockId = ids.LastBlockId;
  Window.Ids.LastPictureId = ids.LastPictureId;
  Window.IdsBackup = Window.Ids;
  return true;
}

void WriteKvdFromWindow(const std::string& FileName, TFCadMDI& Window) {
  Window.Header.DrawingName = Window.Title;
  Window.Header.ProjectName = Window.AreaTitle;
  Window.Header.Memo = Window.Memo;
  Window.FirstPaper = Window.Paper;
  TKvdDrawingRefs refs = Window.DrawingRefs();
  TKvdIdCounters ids;
  refs.Ids = &ids;
  TKvdSaveOptions options;
  options.UpdateModified = true;
  options.Printed = Window.Printed != 0;
  options.PrintCount = static_cast<std::uint8_t>(std::min(Window.PrintCount, 255));
  SaveKvdFile(FileName, refs, options);
}
