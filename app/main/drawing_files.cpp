#include "app/main/drawing_files.h"

#include <algorithm>

#include "app/window/cad_mdi.h"
#include "components/view/qpaint_box.h"
#include "files/kvd_format.h"
#include "files/kvd_loader.h"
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
  ClearDrawing(Window);
  TKvdLoadArgs args;
  args.Drawing = Window.DrawingRefs();
  args.PaintBox = Window.DrawArea;  // text metrics of the drawing's own surface
  args.OwnerWindow = &Window;
  TKvdIdCounters ids;
  args.Drawing.Ids = &ids;
  bool printed = false;
  std::uint8_t printCount = 0;
  args.Printed = &printed;
  args.PrintCount = &printCount;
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
