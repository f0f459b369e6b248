// The operation slots: mode buttons and menu picks reach the active drawing window, which
// finishes the old operation, clears its input record and starts the new one; mouse and
// key events become input records of the running operation.
#include <QComboBox>
#include <QSlider>
#include <QTest>

#include "app/app_test_env.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"

using kvtest::TAppTest;

namespace {
// An operation that records what reaches it.
struct TProbe {
  TQopeItem Item;
  std::vector<std::int32_t> Events;
  std::vector<std::int32_t> DrawModes;
  std::vector<std::int8_t> PickCounts;
  int Inits = 0, Finals = 0;
  TOpeInput AtFinal;
};
}  // namespace

class DispatchTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    Start();
    ASSERT_EQ(Windows().size(), 1u);
    W = Windows()[0];
    TProbe* p = &Probe;
    Probe.Item.OnInput = [this, p](TQopeItem&) { p->Events.push_back(W->Input.Event); };
    Probe.Item.OnDrawX = [p](TQopeItem&, std::int32_t Mode) { p->DrawModes.push_back(Mode); };
    Probe.Item.OnInit = [this, p](TQopeItem&) {
      ++p->Inits;
      p->PickCounts.push_back(Main->MenuPickCount);
    };
    Probe.Item.OnFinal = [this, p](TQopeItem&) {
      ++p->Finals;
      p->AtFinal = W->Input;
    };
    W->OpeItems[4] = &Probe.Item;
  }
  TFCadMDI* W = nullptr;
  TProbe Probe;
};

TEST_F(DispatchTest, MouseAndKeyEventsBecomeInputRecords) {
  Main->Sel_OpeBtn(Main->OpeButtons[4]);
  ASSERT_EQ(Main->OpeType, 4);
  TQPaintBox* box = W->DrawArea;
  const QPoint p(200, 150), far(260, 150);
  struct Case {
    const char* What;
    std::function<void()> Do;
    std::int32_t Event;
  } cases[] = {
      {"press", [&] { QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, p); }, 0},
      {"release", [&] { QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, p); }, 1},
      {"Ctrl press", [&] { QTest::mousePress(box, Qt::LeftButton, Qt::ControlModifier, p); }, 32},
      {"Ctrl release after a drag", [&] { QTest::mouseRelease(box, Qt::LeftButton, Qt::ControlModifier, far); }, 37},
      {"Left key", [&] { QTest::keyClick(box, Qt::Key_Left); }, 65536 + 0x25},
  };
  for (const Case& c : cases) {
    Probe.Events.clear();
    if (std::string(c.What) == "Ctrl release after a drag") {
      // The drag: a move beyond the drag distance with the button held.
      QMouseEvent move(QEvent::MouseMove, QPointF(far), box->mapToGlobal(QPointF(far)), Qt::NoButton, Qt::LeftButton,
                       Qt::ControlModifier);
      QApplication::sendEvent(box, &move);
      Probe.Events.clear();
    }
    c.Do();
    ASSERT_FALSE(Probe.Events.empty()) << c.What;
    EXPECT_EQ(Probe.Events.back(), c.Event) << c.What;
  }
  struct Move {
    Qt::KeyboardModifiers Keys;
    std::int32_t Event;
  } moves[] = {{Qt::NoModifier, 0}, {Qt::ShiftModifier, 8}, {Qt::ShiftModifier | Qt::ControlModifier, 40}};
  for (const Move& m : moves) {
    Probe.Events.clear();
    QMouseEvent move(QEvent::MouseMove, QPointF(120, 90), box->mapToGlobal(QPointF(120, 90)), Qt::NoButton,
                     Qt::NoButton, m.Keys);
    QApplication::sendEvent(box, &move);
    ASSERT_EQ(Probe.Events.size(), 1u);
    EXPECT_EQ(Probe.Events[0], m.Event) << m.Event;
  }
  // The record carries world points of the view.
  EXPECT_NEAR(W->Input.CurX, box->LocalToWorldX(120), 1e-9);
}

TEST_F(DispatchTest, SwitchingToTheSameSlotRestartsIt) {
  Main->Sel_OpeBtn(Main->OpeButtons[4]);
  W->Input.Event = 33;
  W->Input.CurX = 5;
  Main->Sel_OpeBtn(Main->OpeButtons[4]);
  EXPECT_EQ(Probe.Finals, 1);
  EXPECT_EQ(Probe.AtFinal.Event, 33);  // the finishing handler still sees the old input
  EXPECT_EQ(Probe.Inits, 2);
  EXPECT_EQ(W->Input.Event, 0);
  EXPECT_EQ(W->Input.CurX, 0);
  EXPECT_TRUE(Main->OpeButtons[4]->Down());
  // Another slot releases the button.
  Main->Sel_OpeBtn(Main->OpeButtons[1]);
  EXPECT_FALSE(Main->OpeButtons[4]->Down());
  EXPECT_TRUE(Main->OpeButtons[1]->Down());
  // Back at slot 0 the idle operation's prompt shows.
  W->SetOpe(0);
  EXPECT_NE(Main->StatusTexts[0].find("処理未選択"), std::string::npos);
}

TEST_F(DispatchTest, AMenuPickStartsTheMenuVariantAPlainClickTheDefault) {
  Main->MenuPickCount = 2;  // what a menu pick writes before it presses the button
  Main->OpeButtons[4]->Click();
  Main->OpeButtons[4]->Click();
  ASSERT_EQ(Probe.PickCounts.size(), 2u);
  EXPECT_EQ(Probe.PickCounts[0], 1);
  EXPECT_EQ(Probe.PickCounts[1], 0);
}

TEST_F(DispatchTest, AWindowThatBecomesActiveNeverReentersAPaste) {
  Main->Sel_OpeBtn(Main->OpeButtons[3]);
  EXPECT_EQ(Main->OpeType, 3);
  Main->ReselectOpeBtn();
  EXPECT_EQ(Main->OpeType, 1);
  // A click without a window changes nothing but is remembered.
  W->Closing = 1;
  Main->Sel_OpeBtn(Main->OpeButtons[4]);
  EXPECT_EQ(Main->OpeType, 1);
  EXPECT_EQ(Main->LastOpeButton, Main->OpeButtons[4]);
  W->Closing = 0;
}

TEST_F(DispatchTest, SnapButtonsMakeTheSnapMask) {
  EXPECT_EQ(Main->SnapMask, 2806u);
  for (TShineSpeedButton* b : Main->SB_Snap) b->SetDown(false);
  Main->SB_Snap01Click();
  EXPECT_EQ(Main->SnapMask, 2048u);
  Main->SB_Snap[3]->SetDown(true);
  Main->SB_Snap01Click();
  EXPECT_EQ(Main->SnapMask, 2048u + 96u);
  Main->SB_SnapAll->SetDown(true);
  Main->SB_SnapAllClick();
  EXPECT_EQ(Main->SnapMask, 2806u);
}

TEST_F(DispatchTest, ThePreviewIsDrawnOnceAndComesBackAfterARepaint) {
  Main->Sel_OpeBtn(Main->OpeButtons[4]);
  W->SetXorPreview(1, 1);
  W->SetXorPreview(1, 1);
  EXPECT_EQ(Probe.DrawModes, (std::vector<std::int32_t>{1}));
  W->RepaintView(1);
  W->SetXorPreview(1, 2);
  EXPECT_EQ(Probe.DrawModes, (std::vector<std::int32_t>{1, 1}));
  W->SetXorPreview(1, 0);
  EXPECT_EQ(Probe.DrawModes, (std::vector<std::int32_t>{1, 1, 0}));
  // View 3 has no paint box; a view outside 1..3 is an error.
  W->SetXorPreview(3, 1);
  EXPECT_THROW(W->SetXorPreview(4, 1), std::out_of_range);
  // A repaint asked for inside the input handler happens once, afterwards.
  int paints = 0;
  Probe.Item.OnPaint = [&](TQopeItem&) { ++paints; };
  Probe.Item.OnInput = [this](TQopeItem&) { W->RequestRepaint(); };
  W->DispatchInput(1);
  EXPECT_EQ(paints, 2);  // views 1 and 2
}

TEST_F(DispatchTest, ZoomTextAndTrackBarFollowTheScale) {
  struct Case {
    double Scale;
    const char* Text;
    int Track;
  } cases[] = {{0.26, "100%", 100}, {0.0026, "10000%", 760}, {0.52, "50%", 50}};
  for (const Case& c : cases) {
    W->DrawArea->SetScale(c.Scale);
    W->DrawArea->Repaint();
    EXPECT_EQ(Main->CB_DspScale->currentText().toStdString(), c.Text) << c.Scale;
    EXPECT_EQ(Main->TI_OvZoom->value(), c.Track) << c.Scale;
  }
}
