// Reads arbitrary bytes as a KVF frame file and, when the last byte asks, also as the
// title-block text hand-over "zuwaku.$$$", then builds the frame's item texts from
// what was read. Any input must end without a crash, a hang or an exception let out,
// with at most one text per item, each marked with its item's role code, and the
// hand-over consumed.
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "fuzz_scratch.h"
#include "model/environment/frame_data.h"
#include "model/geometry/paint_box_view.h"
#include "model/records/string_pool.h"
#include "model/text/font_table.h"
#include "platform/canvas.h"
#include "platform/file_system.h"
#include "platform/program_path.h"

namespace {

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "fuzz_frame_file";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  new QGuiApplication(argc, argv);
  BuildFontTable();
}

void Write(const char* Name, const std::uint8_t* Data, std::size_t Size) {
  std::ofstream out(FuzzPath(Name), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  EnsureApplication();
  const std::uint8_t last = Size > 0 ? Data[Size - 1] : 0;
  const std::string folder = IncludeTrailingPathDelimiter(OsPathToProgramPath(FuzzFolder().path().toStdString()));
  Write("frame.kvf", Data, Size);
  TFrameTexts texts;
  if (last & 1) {
    Write("zuwaku.$$$", Data, Size);
    ReadTitleBlockTexts(folder, texts);
    if (FileExists(folder + "zuwaku.$$$")) __builtin_trap();
  }
  TZuwaku frame;
  if (!ReadFrameFile(folder, "frame.kvf", frame)) __builtin_trap();
  QImage image(64, 64, QImage::Format_RGB32);
  TCanvas canvas(&image);
  TPlainPaintBoxView view(canvas, 1.0, 0, 64);
  TTextStyleTable styles{};
  TAry_CadRec recs;
  TStrPool pool;
  TAry_CadCutArea areas(1);
  std::uint32_t nextId = 0;
  const std::int32_t n = BuildFrameTexts(view, frame, texts, (last & 2) != 0,
                                         FrameTextBaseAngle(frame, (last & 4) != 0 ? 1 : 0), TFrameTextOptions{}, 15,
                                         styles, nextId, recs, pool, areas);
  if (n != recs.Count() || n > FrameItemCount) __builtin_trap();
  for (const TCadRec& r : recs)
    if (!IsFrameRec(r) || r.Attr.GeAttr1 < FrameRoleFirstItem || !std::isfinite(r.Angle)) __builtin_trap();
  return 0;
}
