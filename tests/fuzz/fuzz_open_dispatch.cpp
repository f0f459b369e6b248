// Opens and inserts arbitrary bytes as a native drawing, a parts file, a DXF, JWW or
// JWC file through the main window's open dispatcher into a drawing window: the
// reader, the scale rules, the hand-over into the window and its panels (with the
// opened-drawing scan taken during the read), the insert's block and clipboard
// preparation. Any input
// must end in a drawing the window can hold or in a message, never in a crash or a
// hang.
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <cstddef>
#include <cstdint>

#include "app/main/cad_main.h"
#include "app/window/cad_mdi.h"
#include "app/window/render/element_renderer.h"
#include "components/view/qpaint_box.h"
#include "exchange/dxf/dxf_entity_reader.h"
#include "exchange/jww/jww_blocks.h"
#include "exchange/jww/jww_pictures.h"
#include "exchange/jww/jww_reader.h"
#include "files/kvd_reader.h"
#include "fuzz_main_window.h"
#include "fuzz_scratch.h"
#include "model/entities/block_explode.h"
#include "model/records/string_pool.h"
#include "platform/program_path.h"

namespace {

struct TFuzzProgram : TFuzzMainWindow {
  TFCadMDI* Window = nullptr;

  TFuzzProgram() : TFuzzMainWindow("fuzz_open_dispatch") {
    // A few kilobytes of nested DXF or JWW blocks can stand for millions of records;
    // the readers' own targets cap them alike.
    DxfMaxRecords = 20000;
    JwwExplodeRecordLimit = 50000;
    // An insert's nested blocks are exploded into the drawing: the same cap. Under the
    // default limit an input inserted into a drawing that already held blocks of the
    // same names exploded into over a million records (600 MB and more in one block).
    ExplodedRecordLimit = 50000;
    // A paint of nested inserts stops at its time budget and draws the rest as boxes;
    // at the program's second it met the fuzzer's limit of one second and was reported
    // as a hang.
    InsertTimeBudgetMs = 200;
    JwwPictureByteLimit = 1 << 20;
    // Shown and laid out, so that the drawing window has a user's size, but never
    // painted: every read disables the main window and enables it again, and the
    // repaint of all its controls that followed took most of an input's time. The
    // drawing itself is still painted into the view's buffer after every input.
    Main->setUpdatesEnabled(false);
    Main->show();
    Window = Main->NewDrawingWindow(false, -1);
    QApplication::processEvents();
    // The menus stay disabled for good: each change of their enabled state with the
    // main window's measured the whole menu bar again. The dispatcher only fills them
    // (the file history), which a disabled menu takes as well.
    for (QMenu* menu : Main->findChildren<QMenu*>()) menu->setEnabled(false);
  }
};

TFuzzProgram& Program() {
  // Never destroyed: the main window outlives no Qt statics at exit.
  static TFuzzProgram* p = new TFuzzProgram;
  return *p;
}

}  // namespace

// The window is made before the first input: under AFL++ the program forks after this,
// and a first input that also built the window ran past the time limit.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Program();
  // Whatever the start left to lay out and paint is done here once, not by the first
  // input of every forked run.
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  TFuzzMainWindow::WaitForHelperThreadsToEnd();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TFuzzProgram& p = Program();
  ResetKvdReaderState();
  ResetJwwReaderState();
  // The last byte chooses the type and the mode; the rest is the file. Bits 5-6 pick a
  // foreign kind (DXF, JWW, JWC) over the native ones of bit 0.
  const std::uint8_t choice = Size > 0 ? Data[Size - 1] : 0;
  static const char* const Foreign[] = {nullptr, "in.dxf", "in.jww", "in.jwc"};
  const char* const foreign = Foreign[(choice >> 5) & 3];
  const bool parts = !foreign && (choice & 1) != 0;
  const bool insert = (choice & 2) != 0;
  const std::string os = FuzzPath(foreign ? foreign : parts ? "in.kvp" : "in.kvd");
  {
    QFile f(QString::fromStdString(os));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(Data), static_cast<qint64>(Size > 0 ? Size - 1 : 0));
  }
  const std::string file = OsPathToProgramPath(os);
  TFCadMain& m = *p.Main;
  m.CurrentDrawing = p.Window;
  m.OpenMode = !insert && !parts;
  m.LinkFlag = insert && (choice & 4) != 0;
  m.NewAreaFlag = parts && (choice & 8) != 0;
  m.OpenFileName = file;
  m.OpenDrawingFile(false, p.Window, file, 0, 0, 1.0, (choice & 16) ? 2 : 1, false);
  m.OpenMode = true;
  m.LinkFlag = m.NewAreaFlag = false;
  // Whatever was read, the window keeps its base area and can paint it. The view is
  // painted into its buffer directly: a quick read lets no events through, and running
  // the main window's event loop for every input would cost more than the read.
  TFCadMDI& w = *p.Window;
  if (w.Areas.empty()) __builtin_trap();
  if (w.DrawArea) w.DrawArea->Repaint();
  // The background write of the drawing's undo snapshot ends with the input: left
  // running, the last one met the process's exit, whose static destructors had already
  // taken the code-page tables its file names are converted with.
  w.SettleSnapshotWrite(true);
  // What the input had deleted later (the option panel of the command an open or insert
  // ends in, replaced at every input) is deleted now, as the event loop would: left
  // queued, the main window's children grew with every input, and every search of them
  // and every event posted took longer the longer a fuzzer's process lived.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // A growing drawing would slow the run: start again from an empty one now and then.
  if (w.Elements.Count() > 5000 || w.Areas.size() > 40) {
    w.Elements.Clear();
    w.BlockRecs.Clear();
    w.Blocks.clear();
    w.Areas.resize(1);
    w.AreaPolys.resize(1);
  }
  return 0;
}
