// The main window closed to input while a read runs under the progress window: what
// the user does to the main window is dropped, the progress window and modal windows
// take input, and the main window's controls keep their look throughout.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QtTest/QTest>

#include "app/app_test_env.h"
#include "app/dialogs/cad_progress.h"
#include "app/main/main_input_block.h"
#include "app/main/progress_window.h"
#include "app/main/read_progress.h"

namespace kvtest {
namespace {

class MainInputBlockTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    Start();
  }
};

TEST_F(MainInputBlockTest, InputForTheMainWindowIsDroppedWhileAReadRuns) {
  // A button and a shortcut of the main window's own, counting what reaches them.
  auto* button = new QPushButton(QStringLiteral("probe"), Main.get());
  button->setGeometry(Main->width() / 2, Main->height() / 2, 40, 20);
  button->show();
  button->raise();
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
  auto* action = new QAction(Main.get());
  action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
  action->setShortcutContext(Qt::ApplicationShortcut);
  Main->addAction(action);
  int triggers = 0;
  QObject::connect(action, &QAction::triggered, [&] { ++triggers; });
  // What the user does first: bring the main window forward (shortcuts need an
  // active window), then click and press.
  const auto poke = [&] {
    Main->activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == Main.get(); }));
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(button, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
  };

  bool blocked = false, enabled = false, stopped = false, modalClicked = false;
  const int result = UnderProgress(*Main, [&] {
    blocked = MainInputBlocked(*Main);
    enabled = Main->isEnabled() && button->isEnabled();  // not greyed: nothing repainted
    poke();
    QTest::mouseClick(ProgressWindow->btnStop, Qt::LeftButton);
    stopped = ProgressWindow->Stopped;
    // A modal window of the job (a question of the reader) is answered as usual.
    QDialog question(Main.get());
    question.setModal(true);
    auto* yes = new QPushButton(QStringLiteral("yes"), &question);
    QObject::connect(yes, &QPushButton::clicked, [&] { modalClicked = true; });
    question.show();
    QTest::mouseClick(yes, Qt::LeftButton);
    return 7;
  });
  EXPECT_EQ(result, 7);
  EXPECT_TRUE(blocked);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(triggers, 0);
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(modalClicked);
  // Afterwards the same input reaches the main window again.
  EXPECT_FALSE(MainInputBlocked(*Main));
  EXPECT_EQ(ProgressWindow, nullptr);
  poke();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(triggers, 1);
}

// Blocks nest (a read inside a job that holds the window already) and a reader's
// exception still lifts its block.
TEST_F(MainInputBlockTest, NestedBlocksAndAThrowingReaderLeaveTheWindowOpen) {
  {
    const TMainInputBlock outer(*Main);
    EXPECT_EQ(UnderProgress(*Main, []() -> int { throw std::runtime_error("damaged"); }), -101);
    EXPECT_TRUE(MainInputBlocked(*Main));
  }
  EXPECT_FALSE(MainInputBlocked(*Main));
}

}  // namespace
}  // namespace kvtest
