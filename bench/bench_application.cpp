#include "bench_application.h"

#include <QApplication>

void EnsureBenchApplication() {
  static int argc = 1;
  static char name[] = "kv_bench";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  // Kept to the end of the process on purpose: a static application would be
  // destroyed at exit after the Qt GUI statics it still reaches (font and image caches
  // the benchmarks filled), and its post routines would crash there.
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}
