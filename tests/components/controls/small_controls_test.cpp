/*
 * Tests a set of small form helpers: a label that hides after a time, a file drop target, a
 * once-per-form marker, a scrolling message strip and a label that changes colour under the mouse.
 * Events are sent or methods called directly where possible, so little depends on real input.
 * Timed behaviour is polled with generous limits instead of fixed waits. Several tests check who
 * owns what: timers that go with their label, a drop target that loses its control, and
 * constructors that refuse a wrong parent by throwing.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QUrl>

#include "components/controls/control_types.h"
#include "components/controls/file_drop.h"
#include "components/controls/j_label.h"
#include "components/controls/lb_show_hide.h"
#include "components/controls/msg_scr.h"
#include "components/controls/win_xp.h"
#include "platform/message_box.h"

TEST(TimedLabelTest, SecondShowForDoesNotRestartTheTime) {
  QWidget form;
  auto* label = new TLbShowHide(&form);
  form.show();
  label->Interval = 500;
  label->ShowFor();
  EXPECT_TRUE(label->isVisible());
  ASSERT_NE(label->HideTimer(), nullptr);
  const QTimer* timer = label->HideTimer();
  // Part of the time has passed; a second call then leaves what remains (a restart
  // would set it back to the whole interval).
  ASSERT_TRUE(QTest::qWaitFor([&] { return timer->remainingTime() < 400; }, 10000));
  const int remaining = timer->remainingTime();
  label->ShowFor();
  // The same timer object with no more time left than before means the second call neither
  // replaced nor restarted it.
  ASSERT_EQ(label->HideTimer(), timer);
  EXPECT_LE(label->HideTimer()->remainingTime(), remaining);
  QTRY_VERIFY_WITH_TIMEOUT(!label->isVisible(), 10000);
  // The timer exists only while a hide is pending.
  EXPECT_EQ(label->HideTimer(), nullptr);
}

TEST(TimedLabelTest, LabelShownOtherwiseStillHidesAndDiesCleanly) {
  QWidget form;
  auto* label = new TLbShowHide(&form);
  form.show();
  label->show();
  label->Interval = 50;
  // The label is already visible through show(), and the call must still arm the timer.
  label->ShowFor();
  QTRY_VERIFY_WITH_TIMEOUT(!label->isVisible(), 2000);
  label->ShowFor();
  // A QPointer turns null when its object is destroyed, which shows that the timer did not outlive
  // the label.
  const QPointer<const QTimer> timer = label->HideTimer();
  ASSERT_FALSE(timer.isNull());
  delete label;  // while shown: the timer goes with it
  EXPECT_TRUE(timer.isNull());
}

namespace {

// Adds a web address after the given paths; it must not reach the handler, so three paths still
// give a count of 3. The caller owns the returned data.
QMimeData* FileList(const QStringList& Paths) {
  auto* data = new QMimeData;
  QList<QUrl> urls;
  for (const QString& p : Paths) urls << QUrl::fromLocalFile(p);
  urls << QUrl(QStringLiteral("https://example.com/not-a-file"));
  data->setUrls(urls);
  return data;
}

}  // namespace

TEST(FileDropTest, OneEventWithAllNamesAndThePoint) {
  QWidget form;
  TFileDrop drop(&form);
  EXPECT_EQ(drop.HookedWindow(), &form);
  EXPECT_TRUE(form.acceptDrops());
  const QString longName = QStringLiteral("/tmp/") + QString(300, QLatin1Char('x')) + QStringLiteral(".kvd");
  int calls = 0, num = 0;
  std::vector<std::string> names;
  QPoint at;
  drop.OnFileDrop = [&](TFileDrop&, int n, const std::vector<std::string>& files, int x, int y) {
    ++calls;
    num = n;
    names = files;
    at = QPoint(x, y);
  };
  std::unique_ptr<QMimeData> data(FileList({QStringLiteral("/tmp/a.kvd"), QStringLiteral("/tmp/b c.dxf"), longName}));
  QDragEnterEvent enter(QPoint(12, 34), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  // A drag enters before it drops, and the target has to accept the enter event for the drop to
  // follow in real use.
  QApplication::sendEvent(&form, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent event(QPointF(12, 34), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &event);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(num, 3);
  ASSERT_EQ(names.size(), 3u);
  // Paths reach the handler with backslashes, whatever separator the URL had.
  EXPECT_EQ(names[0], "\\tmp\\a.kvd");
  EXPECT_EQ(names[1], "\\tmp\\b c.dxf");
  EXPECT_EQ(names[2], "\\tmp\\" + std::string(300, 'x') + ".kvd");  // the whole name, past 260
  EXPECT_EQ(at, QPoint(12, 34));
  EXPECT_TRUE(event.isAccepted());
}

TEST(FileDropTest, ControlTargetAcceptAndErrors) {
  QWidget form;
  auto* panel = new QWidget(&form);
  TFileDrop drop(&form);
  // Moves the hook from the form to the panel, so accepting drops is now switched there.
  drop.SetControl(panel);
  EXPECT_EQ(drop.HookedWindow(), panel);
  EXPECT_TRUE(panel->acceptDrops());
  drop.SetAccept(false);
  EXPECT_FALSE(panel->acceptDrops());
  delete panel;
  // The deleted panel is forgotten and leaves no dangling pointer; Accept was already off before.
  EXPECT_EQ(drop.Control(), nullptr);
  EXPECT_FALSE(drop.Accept());

  QWidget window;
  auto* child = new QWidget(&window);
  try {
    // A child widget is no window, so the constructor throws and no object comes into being.
    TFileDrop misplaced(child);
    FAIL() << "no exception";
  } catch (const EComponentError& e) {
    EXPECT_STREQ(e.what(), "Invalidate Window Handle in FileDrop");
  }
}

TEST(FileDropTest, HandlerExceptionIsReportedNotPropagated) {
  ResetMessageBoxTestState();
  // Answers the one message box that the failing handler leads to, so the test does not wait for a
  // user.
  PushQueuedMessageBoxAnswer(IDOK);
  QWidget form;
  TFileDrop drop(&form);
  drop.OnFileDrop = [](TFileDrop&, int, const std::vector<std::string>&, int, int) {
    // Qt does not support exceptions leaving an event handler, so the drop target has to catch
    // this and show its text instead.
    throw std::runtime_error("開けません");
  };
  std::unique_ptr<QMimeData> data(FileList({QStringLiteral("/tmp/a.kvd")}));
  QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &enter);
  QDropEvent event(QPointF(1, 1), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &event);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "開けません");
}

TEST(WinXPTest, OneMarkerPerForm) {
  QWidget form;
  auto* first = new TWinXP(&form);
  EXPECT_EQ(first->parent(), &form);
  try {
    TWinXP second(&form);
    FAIL() << "no exception";
  } catch (const EComponentError& e) {
    EXPECT_STREQ(e.what(), "Only one instance of TWinXP allowed on form");
  }
  auto* child = new QWidget(&form);
  try {
    TWinXP misplaced(child);
    FAIL() << "no exception";
  } catch (const EComponentError& e) {
    EXPECT_STREQ(e.what(), "Control parent must be a form!");
  }
  // The refused markers must not linger among the children: a throwing constructor still runs the
  // QObject destructor, which detaches the object from its parent.
  int markers = 0;
  for (QObject* o : form.children()) markers += dynamic_cast<TWinXP*>(o) != nullptr;
  EXPECT_EQ(markers, 1);
}

TEST(MessageScrollerTest, ShortMessageRestartsOnceItsStripHasLeft) {
  QWidget form;
  form.resize(300, 40);
  auto* strip = new TMsgSCR(&form);
  strip->setGeometry(0, 0, 200, 20);
  QFont font = strip->font();
  font.setPointSize(10);
  strip->setFont(font);
  strip->SetMsg("短い");
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // A short message still gets a strip as wide as the control plus half the point size: 200 + 5 =
  // 205.
  EXPECT_EQ(strip->StripWidth(), 200 + 10 / 2);
  strip->SetShow(true);
  EXPECT_EQ(strip->ScrollX(), 200);
  int steps = 0;
  // Each step moves 2 pixels left. The loop runs while more than 2 pixels of the strip remain
  // inside, and the bound of 1000 ends it should the strip never leave.
  while (strip->ScrollX() + strip->StripWidth() > 2 && steps < 1000) {
    strip->ScrollStep();
    ++steps;
  }
  EXPECT_EQ(strip->ScrollX(), -strip->StripWidth() + 1);  // 200 - 2 * 202 = -204, its last place inside
  // The next step would put the strip fully outside, so it starts again at the right edge, 200.
  strip->ScrollStep();
  EXPECT_EQ(strip->ScrollX(), 200);
  // A repaint while it moves keeps its place; one while it stands starts it afresh.
  strip->ScrollStep();
  strip->repaint();
  EXPECT_EQ(strip->ScrollX(), 198);
  strip->SetShow(false);
  // A step taken while the strip stands does not count, since showing it again begins at 200.
  strip->ScrollStep();
  strip->SetShow(true);
  EXPECT_EQ(strip->ScrollX(), 200);
  strip->setEnabled(false);
  EXPECT_FALSE(strip->Scrolling());
}

TEST(HoverLabelTest, ColoursFollowTheMouse) {
  QWidget form;
  auto* label = new TJLabel(&form);
  label->resize(60, 20);
  label->OnMoveBColor = clYellow;
  label->OnMoveFColor = clRed;
  label->OffMoveBColor = clWhite;
  label->OffMoveFColor = clBlack;
  label->OnStyles = fsBold | fsUnderline;
  form.show();
  QApplication::setActiveWindow(&form);
  // Hovering takes effect only in the active window, so without activation the checks would say
  // nothing about the label.
  if (QApplication::activeWindow() != &form) GTEST_SKIP() << "this platform plugin activates no window";
  label->MouseMoved(5, 5);
  EXPECT_EQ(label->Color(), clYellow);
  EXPECT_EQ(label->FontColor(), clRed);
  EXPECT_TRUE(label->font().bold());
  EXPECT_TRUE(label->Hovering());
  // x = 70 lies outside the 60 pixel width, which counts as leaving: the OffMove colours and the
  // plain font come back.
  label->MouseMoved(70, 5);
  EXPECT_EQ(label->Color(), clWhite);
  EXPECT_FALSE(label->font().bold());
  EXPECT_FALSE(label->Hovering());
  // Switched off, the label ignores a mouse that is inside and keeps the white it got on leaving.
  label->OnEnabled = false;
  label->MouseMoved(5, 5);
  EXPECT_EQ(label->Color(), clWhite);
}
