// The edit shortcuts of the menus are off while a watched edit has the focus and back
// when it leaves; closing the window with the focus in such an edit must not report
// to a window that is already half gone.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "app/app_test_env.h"

namespace kvtest {
namespace {

class EditShortCutWatchTest : public TAppTest {};

TEST_F(EditShortCutWatchTest, FocusTurnsTheShortcutsOffAndTheWindowClosesWithTheFocusInside) {
  Start();
  auto* edit = new QLineEdit(Main.get());
  Main->WatchEditShortCuts(edit);
  edit->show();
  QApplication::setActiveWindow(Main.get());
  edit->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(WaitUntil([&] { return edit->hasFocus(); }));
  EXPECT_TRUE(Main->PMK_ComCopy->shortcut().isEmpty());
  // The window goes while the edit still holds the focus (under the sanitizers a late
  // report to the destroyed window aborts the test).
  Main.reset();
  SUCCEED();
}

}  // namespace
}  // namespace kvtest
