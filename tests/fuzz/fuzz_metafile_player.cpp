// Metafile pictures come from drawing files and the clipboard: every record size,
// count and offset in them must be checked, and playback must stay inside the bytes
// and the frame.
#include <QGuiApplication>
#include <QImage>
#include <cstddef>
#include <cstdint>

#include "graphics/dib_reader.h"
#include "graphics/metafile_player.h"
#include "platform/canvas.h"

namespace {

// The application lives as long as the process: its font caches are never torn down
// behind the fonts still using them.
void EnsureApplication() {
  static int argc = 1;
  static char name[] = "fuzz_metafile_player";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  EnsureApplication();
  // A few bytes of run-length picture may rightly declare tens of megabytes of pixels;
  // a lower limit on decoded pictures keeps each run quick.
  static const std::int64_t Unused = SetMaxDibBytes(std::int64_t(8) << 20);
  (void)Unused;
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    TCanvas canvas(&image);
    PlayMetafile(canvas, {8, 8, 56, 40}, Data, Size);
    canvas.ReleaseDevice();
  }
  // Nothing outside the frame.
  for (int x = 0; x < 64; ++x)
    if (image.pixel(x, 0) != 0xFFFFFFFFu || image.pixel(x, 47) != 0xFFFFFFFFu) __builtin_trap();
  return 0;
}
