#include "bench_application.h"

#include <QApplication>

void EnsureBenchApplication() {
  static int argc = 1;
  static char name[] = "kv_bench";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  static QApplication app(argc, argv);
}
