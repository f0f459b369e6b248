#pragma once
// Fonts and painters need the GUI application; the benchmarks make one offscreen, once.
#include <QGuiApplication>

inline void EnsureBenchApplication() {
  static int argc = 1;
  static char name[] = "kv_bench";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  static QGuiApplication app(argc, argv);
}
