// Reads arbitrary bytes as a JWW file, as the open dispatcher does, in either block
// mode with or without the layer-group scales (chosen by the last byte), now and then
// with the paper's centre as the origin and taking the finished records as the open
// does, which must come once each, from the last record to the first. Any input must
// end in a clean result, never in a crash, a hang, a read past the data, an allocation
// the input cannot account for, or an unpacking folder left behind.
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "exchange/jww/jww_blocks.h"
#include "exchange/jww/jww_pictures.h"
#include "exchange/jww/jww_reader.h"
#include "foundation/system_helpers.h"
#include "model/environment/settings_folder.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"
#include "platform/file_system.h"
#include "platform/message_box.h"

namespace {

// Texts are measured with fonts, which need a GUI application; pictures unpack into a
// work folder of this process. Limits are lowered so that each run stays quick.
struct TFuzzSetup {
  TFuzzSetup() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz_jww_reader";
    static char* argv[] = {name, nullptr};
    App = new QGuiApplication(argc, argv);
    TempDir = GetTempDir() + "fuzz-jww-" + std::to_string(getpid()) + "\\";
    ForceDirectories(TempDir);
    JwwPictureByteLimit = 1 << 20;
    JwwExplodeRecordLimit = 50000;
  }
  QGuiApplication* App;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static TFuzzSetup setup;
  static TCanvas canvas;
  static TPlainPaintBoxView view(canvas, 0.1);
  ResetJwwReaderState();
  ResetMessageBoxTestState();
  const std::uint8_t mode = Size > 0 ? Data[Size - 1] : 0;
  TJwwReadOptions options;
  options.KeepBlocks = (mode & 1) != 0;
  options.IgnoreGroupScales = (mode & 2) != 0;
  options.MatchTextStyles = (mode & 4) != 0;
  options.LayerNameMode = static_cast<std::uint8_t>((mode >> 3) & 3);
  if ((mode & 0x40) != 0) options.OriginX = 420, options.OriginY = 297;
  TDrawData env;
  TStrPool pool;
  TAry_CadRec recs, blkRecs;
  TAry_BlockG blocks;
  TAry_PicRec pics;
  std::uint32_t entityId = 0, blockId = 0, picId = 0;
  std::int32_t groupId = 0;
  TJwwTarget target{env, pool, recs, blocks, blkRecs, pics, entityId, groupId, blockId, picId};
  std::int32_t next = 0;
  bool handed = false;
  if ((mode & 0x20) != 0) {
    options.RecordsFinished = [&](TAry_CadRec& Recs, std::int32_t First, std::int32_t Last) {
      if ((handed && Last != next) || First < 1 || First > Last || Last > Recs.Count()) __builtin_trap();
      if (!handed && Last != Recs.Count()) __builtin_trap();
      handed = true;
      next = First - 1;
      for (std::int32_t i = First; i <= Last; ++i) Recs[i].Attr.Tag = 0;
    };
  }
  TReadOnlyMemoryStream file(Data, Size);
  std::string memo;
  std::uint8_t failed = 0;
  const std::int32_t n = ReadJwwStream(file, view, options, target, "C:\\fuzz\\input.jww", memo, failed);
  if (n != JwwReadCancelled && n != recs.Count()) __builtin_trap();
  // Every record handed over once, down to the first.
  if (handed && n >= 0 && next != 0) __builtin_trap();
  if (file.Position() > file.Size()) __builtin_trap();
  if (DirectoryExists(JwwPictureFolder())) __builtin_trap();
  for (const TCadRec& r : recs)
    if (r.Kind == CadKind::Image && (r.PicId == 0 || r.PicId > picId)) __builtin_trap();
  return 0;
}
