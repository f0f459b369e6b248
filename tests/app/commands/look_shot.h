#pragma once
// Looks at a command's bars and result: with KV_SCREENSHOT_DIR set and a real screen
// (run under xvfb-run with QT_QPA_PLATFORM=xcb), SaveLookShot saves the main window as
// it is shown now as Name in that folder (offscreen or without the variable it does
// nothing); CoveredControls lists the shown controls of the command bars that lie over
// one another ("name over name") or that their bar or the window cuts off.
#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <vector>

namespace kvtest {
inline void SaveLookShot(QWidget& Window, const char* Name) {
  const char* dir = std::getenv("KV_SCREENSHOT_DIR");
  if (!dir || QGuiApplication::platformName() == QStringLiteral("offscreen")) return;
  QApplication::processEvents();
  Window.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/") + QString::fromLatin1(Name));
}

inline std::vector<std::string> CoveredControls(QWidget& Window, const std::vector<QWidget*>& Bars) {
  QApplication::processEvents();
  struct TShown {
    std::string Name;
    QRect Full, Seen;  // in the window's coordinates; Seen is what its parents leave visible
  };
  std::vector<TShown> shown;
  for (QWidget* bar : Bars) {
    if (!bar || !bar->isVisibleTo(&Window)) continue;
    for (QObject* o : bar->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (!w || w->isWindow() || !w->isVisibleTo(&Window) || w->width() <= 0 || w->height() <= 0) continue;
      const QRect full(w->mapTo(&Window, QPoint(0, 0)), w->size());
      QRect seen = full;
      for (QWidget* p = bar; p && p != &Window; p = p->parentWidget())
        seen &= QRect(p->mapTo(&Window, QPoint(0, 0)), p->size());
      seen &= Window.rect();
      shown.push_back({w->objectName().toStdString(), full, seen});
    }
  }
  std::vector<std::string> out;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i].Seen != shown[i].Full) out.push_back(shown[i].Name + " cut off");
    for (std::size_t j = i + 1; j < shown.size(); ++j)
      if (shown[i].Seen.intersects(shown[j].Seen)) out.push_back(shown[i].Name + " over " + shown[j].Name);
  }
  return out;
}
}  // namespace kvtest
