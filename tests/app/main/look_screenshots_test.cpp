// Screenshots of the main window for judging its look by eye: run under xvfb-run with
// KV_SCREENSHOT_DIR set (the test is skipped otherwise), e.g.
//   KV_SCREENSHOT_DIR=/tmp/shots xvfb-run -a -s "-screen 0 1400x1000x24" build/test/tests/test_app --gtest_filter=LookScreenshots*
// It writes the wide and simple layouts, an open menu, and a drawing with the pen
// cursor drawn in at the pointer (a screen grab leaves the pointer out).
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <cstdlib>

#include "app/app_test_env.h"
#include "app/main/main_window_parts.h"
#include "app/window/dropped_files.h"
#include "components/view/qpaint_box.h"
#include "model/environment/main_settings.h"
#include "platform/cursors.h"

namespace kvtest {
namespace {

TEST_F(TAppTest, LookScreenshots) {
  const char* dir = std::getenv("KV_SCREENSHOT_DIR");
  if (!dir || QGuiApplication::platformName() == QStringLiteral("offscreen")) GTEST_SKIP() << "no screen";
  const QString out = QString::fromLocal8Bit(dir) + QStringLiteral("/");
  Start();
  Main->showMaximized();
  ::kvtest::SettleEvents();
  auto grab = [&](const QString& Name) {
    ::kvtest::SettleEvents();
    QScreen* s = Main->screen();
    s->grabWindow(0).save(out + Name);
  };
  MainParts(*Main).PMK_ToolWide->trigger();
  grab(QStringLiteral("wide.png"));
  MainParts(*Main).PMK_ToolSimple->trigger();
  grab(QStringLiteral("simple.png"));
  MainParts(*Main).PMK_ToolWide->trigger();

  QMenu* view = nullptr;
  for (QAction* a : Main->menuBar()->actions())
    if (a->menu() && a->text().startsWith(QStringLiteral("\u8868\u793a"))) view = a->menu();
  ASSERT_NE(view, nullptr);
  view->popup(Main->mapToGlobal(QPoint(120, 30)));
  ::kvtest::SettleEvents();
  view->setActiveAction(view->actions().value(1));
  grab(QStringLiteral("menu.png"));
  view->hide();

  TFCadMDI* w = Windows()[0];
  // The program's own pen cursor (the setting may be off in a fresh settings folder).
  ScreenSettings.OriginalCursor = true;
  MainParts(*Main).LoadCursors();
  SetWidgetCursor(w->DrawArea, 8);
  ::kvtest::SettleEvents();
  QImage shot = Main->screen()->grabWindow(0).toImage();
  const QCursor pen = CursorFromId(8);
  ASSERT_EQ(pen.shape(), Qt::BitmapCursor);
  ASSERT_FALSE(pen.pixmap().isNull());
  const QPoint at = w->DrawArea->mapToGlobal(QPoint(200, 150));
  QPainter p(&shot);
  p.drawPixmap(at - pen.hotSpot(), pen.pixmap());
  p.end();
  shot.save(out + QStringLiteral("pen_cursor.png"));
}

}  // namespace
}  // namespace kvtest
