// Reads arbitrary bytes as the file browser's preview or thumbnail reads a file: as a
// native drawing, a parts file, DXF, JWW, JWC, JWK or a picture (chosen by the last
// byte), in open or insert mode, then runs the preview's snap search at points across
// what was read. Any input must end in a read set or in an empty one after a failure,
// never in a crash, a hang or a read past the data.
#include <QApplication>
#include <QFile>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "app/dialogs/file_browser/preview_snap.h"
#include "app/dialogs/file_browser/thum_readers.h"
#include "app/window/drawing_extents.h"
#include "exchange/dxf/dxf_entity_reader.h"
#include "exchange/jww/jww_blocks.h"
#include "exchange/jww/jww_pictures.h"
#include "exchange/jww/jww_reader.h"
#include "files/kvd_reader.h"
#include "foundation/system_helpers.h"
#include "fuzz_scratch.h"
#include "model/environment/settings_folder.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/program_path.h"

namespace {

struct TFuzzSetup {
  TFuzzSetup() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz_thum_preview";
    static char* argv[] = {name, nullptr};
    App = new QApplication(argc, argv);
    TempDir = GetTempDir() + "fuzz-thum-" + std::to_string(getpid()) + "\\";
    ForceDirectories(TempDir);
    JwwPictureByteLimit = 1 << 20;
    JwwExplodeRecordLimit = 50000;
    // A few kilobytes of nested DXF blocks can stand for millions of records; at the
    // program's limit one such input ran for seconds and starved the fuzzer.
    DxfMaxRecords = 20000;
    // Each input is searched at 25 points: arrays of many cells would make every input
    // as slow as its cells are many.
    PreviewSnapContentLimit = 2000;
  }
  QApplication* App;
};

const char* const Kinds[] = {".kvd", ".kvp", ".dxf", ".jww", ".jwc", ".jwk", ".png", ".bmp"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static TFuzzSetup setup;
  static QImage image(200, 200, QImage::Format_RGB32);
  static TCanvas canvas(&image);
  static TPlainPaintBoxView measure(canvas, 0.1);
  ResetKvdReaderState();
  ResetJwwReaderState();
  ResetMessageBoxTestState();
  // The last byte: the kind (bits 0-2), thumbnail (3), insert mode (4), text scale (5).
  const std::uint8_t choice = Size > 0 ? Data[Size - 1] : 0;
  const std::string os = FuzzPath((std::string("in") + Kinds[choice & 7]).c_str());
  {
    QFile f(QString::fromStdString(os));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(Data), static_cast<qint64>(Size > 0 ? Size - 1 : 0));
  }
  TThumReadArgs a;
  a.FileName = OsPathToProgramPath(os);
  a.Thumbnail = (choice & 8) != 0;
  a.InsertMode = (choice & 16) != 0;
  a.TextScale = (choice & 32) != 0;
  a.ScaleNum = 1;
  a.ScaleDen = (choice & 64) != 0 ? 200000 : 100;
  a.Surface = &measure;
  a.NativeSurface = &measure;
  TKvdDrawingStore set;
  std::string what;
  const TThumReadResult r = ReadThumFile(a, set, what);
  if ((r.Failed || !what.empty()) && (set.Elements.Count() != 0 || set.BlockRecs.Count() != 0 || set.Pictures.Count() != 0))
    std::abort();  // a failed read must leave the set empty
  if (set.Elements.Count() == 0) return 0;
  std::array<std::uint8_t, 21> kinds{};
  kinds.fill(1);
  std::array<std::uint8_t, 256> layers{};
  layers.fill(1);
  const TRect2D e = CalcDrawingExtents(measure, false, 0, 0, kinds, layers, set.Elements, set.StringPool, set.Areas);
  double x1 = 0, y1 = 0, x2 = 100, y2 = 100;
  if (e.MinX <= e.MaxX && e.MinY <= e.MaxY && std::isfinite(e.MinX) && std::isfinite(e.MaxX) &&
      std::isfinite(e.MinY) && std::isfinite(e.MaxY) && e.MaxX - e.MinX < 1e12 && e.MaxY - e.MinY < 1e12) {
    x1 = e.MinX, y1 = e.MinY, x2 = e.MaxX, y2 = e.MaxY;
  }
  double scale = std::max(x2 - x1, y2 - y1) / 200;
  if (!(scale > 1e-9)) scale = 1;
  TPlainPaintBoxView view(canvas, scale, x1, y1 + 200 * scale);
  set.DrawData.LayerStates.fill(2);
  set.DrawData.GridRec.PickDistance = 30;
  // The search through the browser's kept element boxes must answer as the plain walk
  // over every element does, bit for bit.
  TPreviewSnap snap(set, view, (choice & 128) != 0), kept(set, view, (choice & 128) != 0);
  TPreviewSnapIndex index;
  index.Build(set);
  kept.UseIndex(&index);
  const TSnapSet all = ~TSnapSet(0);
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) {
      const double cx = x1 + (x2 - x1) * i / 4, cy = y1 + (y2 - y1) * j / 4;
      double x = 0, y = 0, kx = 0, ky = 0;
      TCad_SnapType k = cStNone, kk = cStNone;
      snap.SnapPreviewPoint(all, scale, cx, cy, x, y, k);
      kept.SnapPreviewPoint(all, scale, cx, cy, kx, ky, kk);
      if (k != kk || std::memcmp(&x, &kx, sizeof x) != 0 || std::memcmp(&y, &ky, sizeof y) != 0 ||
          snap.RefIndex != kept.RefIndex)
        std::abort();
    }
  return 0;
}
