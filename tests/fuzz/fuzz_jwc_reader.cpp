// Reads arbitrary bytes as a JWC drawing or, when they start with the figure
// signature, a JWK figure: header first, then the records, as the open dispatcher
// does. Any input must end in a clean result, never in a crash, a hang, a read past
// the data or an allocation the input cannot account for.
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "exchange/jww/jwc_reader.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"
#include "platform/message_box.h"

namespace {

struct TFuzzSetup {
  TFuzzSetup() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz_jwc_reader";
    static char* argv[] = {name, nullptr};
    App = new QGuiApplication(argc, argv);
  }
  QGuiApplication* App;
};

void ReadJwk(TStream& File, TPaintBoxView& View, std::uint8_t Mode) {
  TJwkHeaderRec header;
  bool failed = true;
  ReadJwkHeaderStream(File, false, failed, header);
  if (failed) return;
  TJwkReadOptions options;
  options.Factor = (Mode & 1) ? 10 : 0;
  TAry_CadRec recs;
  TStrPool pool;
  const std::int32_t n = ReadJwkDataStream(File, View, failed, header, options, recs, pool);
  if (n != recs.Count()) __builtin_trap();
}

void ReadJwc(TStream& File, TPaintBoxView& View, std::uint8_t Mode) {
  TJwcHeaderRec header;
  bool failed = true;
  double group0 = 0;
  ReadJwcHeaderStream(File, false, failed, 0, 0, 0, group0, header);
  if (failed) return;
  TJwcReadOptions options;
  options.UseTextStyles = (Mode & 1) != 0;
  options.IgnoreGroupScales = (Mode & 2) != 0;
  options.TextFactor = (Mode & 4) ? 2 : 1;
  TAry_CadRec recs;
  TStrPool pool;
  std::int32_t paper = 0;
  std::uint32_t nextId = 0;
  const std::int32_t n = ReadJwcDataStream(File, View, options, header, failed, paper, pool, nextId, recs);
  if (n != recs.Count() || (failed && n != 0)) __builtin_trap();
  TLayerTable layers;
  ReadJwcLayers(header, Mode & 8 ? 1 : 0, layers);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static TFuzzSetup setup;
  static TCanvas canvas;
  static TPlainPaintBoxView view(canvas, 0.1);
  ResetMessageBoxTestState();
  const std::uint8_t mode = Size > 0 ? Data[Size - 1] : 0;
  TReadOnlyMemoryStream file(Data, Size);
  if (Size >= 20 && std::memcmp(Data, JwkSignature, 20) == 0)
    ReadJwk(file, view, mode);
  else
    ReadJwc(file, view, mode);
  if (file.Position() > file.Size()) __builtin_trap();
  return 0;
}
