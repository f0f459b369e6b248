/*
 * Connects the DWG converter to the main window and to the loading of external references.
 * Installing sets hooks that show progress, report a stop and block input around a converter run,
 * and registers a reader for ".DWG" references. The reader imports into the caller's scratch
 * drawing and hands back the last ids used. Uninstalling clears both registrations before the work
 * folders are removed.
 */
#include "app/main/dwg_files.h"

#include <QPointer>
#include <QWidget>
#include <memory>

#include "app/dialogs/cad_progress.h"
#include "app/main/drawing_files.h"
#include "app/main/main_input_block.h"
#include "app/main/progress_window.h"
#include "exchange/dxf/dwg_exchange.h"
#include "files/external_refs.h"

namespace {

// A DWG reference: the converter's DXF read as for inserting the file at the origin,
// blocks exploded. A preview never starts the converter: the reference stays unloaded.
class TDwgRefReader : public TExternalRefReader {
public:
  std::int32_t Read(const TExternalRefRequest& Request, TExternalRefScratch& S, bool& Error) override {
    if (Request.Preview) {
      Error = true;
      return 0;
    }
    StartDxfUnitOnce();
    // The import counts on local copies of the last ids. They go back to S.Ids only on success, so
    // a failed import leaves the scratch ids unchanged.
    std::uint32_t nextId = static_cast<std::uint32_t>(S.Ids.LastEntityId);
    std::uint32_t nextPic = static_cast<std::uint32_t>(S.Ids.LastPictureId);
    std::uint32_t nextBlock = static_cast<std::uint32_t>(S.Ids.LastBlockId);
    std::int32_t nextGroup = S.Ids.LastGroupNo;
    TDwgImportArgs a;
    a.FileName = Request.FileName;
    a.Owner = Request.OwnerWindow;
    a.DrawData = &S.Env;
    a.ShowErrors = false;  // the refresh reports the references that failed
    TDxfEntityTarget& t = a.Entities;
    t.Surface = Request.PaintBox;
    t.InsertMode = true;
    t.LineWidthMode = Request.BlockKind;
    t.DrawRecs = &S.Recs;
    t.BlockRecs = &S.BlockRecs;
    t.Pics = &S.Pictures;
    t.BlockDefs = &S.Blocks;
    t.Pool = &S.Pool;
    t.NextEntityId = &nextId;
    t.NextPictureId = &nextPic;
    t.NextBlockId = &nextBlock;
    t.NextGroupId = &nextGroup;
    bool failed = false;
    ImportDwg(a, failed);
    if (failed) {
      Error = true;
      return 0;
    }
    S.Ids.LastEntityId = static_cast<std::int32_t>(nextId);
    S.Ids.LastPictureId = static_cast<std::int32_t>(nextPic);
    S.Ids.LastBlockId = static_cast<std::int32_t>(nextBlock);
    S.Ids.LastGroupNo = nextGroup;
    return S.Recs.Count();
  }
};

}  // namespace

void InstallDwgExchange(QWidget* MainWindow) {
  QPointer<QWidget> main(MainWindow);
  // State shared by the Begin and End hooks, held by shared_ptr because the hooks outlive this
  // function.
  struct TRun {
    bool OwnWindow = false;
    std::unique_ptr<TMainInputBlock> Block;
  };
  auto run = std::make_shared<TRun>();
  TDwgRunHooks hooks;
  hooks.Begin = [main, run] {
    // Must be read before ShowProgressWindow: End hides the window only if none existed when the
    // run began.
    run->OwnWindow = ProgressWindow == nullptr;
    ShowProgressWindow();
    ProgressWindow->SetStopVisible(true);
    ProgressWindow->Stopped = false;
    // The QPointer is null once the main window is destroyed; the run then goes on without an
    // input block.
    if (main) run->Block = std::make_unique<TMainInputBlock>(*main);
  };
  hooks.Stop = [] { return ProgressWindow != nullptr && ProgressWindow->Stopped; };
  hooks.End = [run] {
    run->Block.reset();
    if (run->OwnWindow) HideProgressWindow();
  };
  SetDwgRunHooks(std::move(hooks));
  RegisterExternalRefReader(".DWG", std::make_shared<TDwgRefReader>());
}

void UninstallDwgExchange() {
  SetDwgRunHooks(TDwgRunHooks{});
  RegisterExternalRefReader(".DWG", nullptr);
  RemoveDwgWorkFolders();
}
