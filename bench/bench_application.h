#pragma once
// The application the benchmarks that paint, measure fonts or make widgets need: one
// widget application for the whole program (a widget needs it, and fonts and painting
// work under it too), offscreen so the benchmarks stay headless.

#include <QApplication>

inline void EnsureBenchApplication() {
  static int argc = 1;
  static char name[] = "kv_bench";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  static QApplication app(argc, argv);
}
