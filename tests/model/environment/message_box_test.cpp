/*
 * Checks the program's message boxes at two levels. CadMessageDlg is driven with queued answers,
 * and the recorded requests, results and beeps are inspected afterwards; BuildPlatformMessageBox
 * makes the real Qt widget, which is clicked or closed from a timer while its exec loop runs.
 * Queue and records are shared state outside the fixture, so they are reset around each test. An
 * answer has to be queued before the dialog call that is meant to take it.
 */
#include "model/environment/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
  // Cleared before the test as well as after it, so leftovers of an earlier test can neither
  // answer a box nor add to the counts.
  void SetUp() override { ResetMessageBoxTestState(); }
  void TearDown() override { ResetMessageBoxTestState(); }
};

// Flattens the buttons to one string of caption and id pairs, each followed by a space, so a
// single comparison covers order, text and id. Yes and No give "はい(&Y)=6 いいえ(&N)=7 ", with the
// space at the end.
std::string Captions(const TMessageBoxRequest& R) {
  std::string out;
  for (const auto& b : R.Buttons) out += b.Caption + "=" + std::to_string(b.Id) + " ";
  return out;
}

}  // namespace

TEST_F(MessageBoxTest, EachTypeHasItsTitleIconAndBeep) {
  struct Case { TMsgDlgType type; const char* title; int icon; TBeepSound beep; } cases[] = {
      {mtWarning, "警告", 84, TBeepSound::Warning},
      {mtError, "エラー", 98, TBeepSound::Error},
      {mtInformation, "情報", 81, TBeepSound::Information},
      {mtConfirmation, "確認", 99, TBeepSound::Question},
      {mtCustom, "", 17, TBeepSound::Default},
      {static_cast<TMsgDlgType>(9), "", 17, TBeepSound::Default},  // unknown type: plain
  };
  for (const auto& c : cases) {
    // The records grow with every dialog, so without this reset the size of 1 expected below would
    // hold for the first case only.
    ResetMessageBoxTestState();
    PushQueuedMessageBoxAnswer(mrOk);
    EXPECT_EQ(CadMessageDlg("図面を保存しました", c.type, {mbOK}), mrOk);
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    const TShownMessageBox& shown = ShownMessageBoxes()[0];
    EXPECT_EQ(shown.Request.Title, c.title) << int(c.type);
    EXPECT_EQ(shown.Request.Text, "図面を保存しました");
    EXPECT_EQ(shown.Request.IconId, c.icon);
    EXPECT_TRUE(shown.Queued);
    ASSERT_EQ(SoundedBeeps().size(), 1u);
    EXPECT_EQ(SoundedBeeps()[0], c.beep);
  }
}

TEST_F(MessageBoxTest, ButtonsAppearInFixedOrderWithJapaneseCaptions) {
  // The sets are written in mixed order on purpose, because the order shown must not depend on it.
  // FromBits(0x7FF) sets the low eleven bits and yields all eleven buttons, and an empty set
  // yields no button at all.
  struct Case { TMsgDlgButtons buttons; const char* shown; } cases[] = {
      {{mbNo, mbYes}, "はい(&Y)=6 いいえ(&N)=7 "},
      {{mbCancel, mbNo, mbYes}, "はい(&Y)=6 いいえ(&N)=7 キャンセル=2 "},
      {{mbCancel, mbOK}, "OK=1 キャンセル=2 "},
      {{mbIgnore, mbRetry, mbAbort}, "中止(&A)=3 再試行(&R)=4 無視(&I)=5 "},
      {{mbHelp, mbYesToAll, mbNoToAll, mbAll},
       "すべて(&A)=8 すべていいえ(&O)=9 すべてはい(&A)=10 ヘルプ(&H)=100 "},
      {TMsgDlgButtons::FromBits(0x7FF),
       "はい(&Y)=6 いいえ(&N)=7 OK=1 キャンセル=2 中止(&A)=3 再試行(&R)=4 無視(&I)=5 "
       "すべて(&A)=8 すべていいえ(&O)=9 すべてはい(&A)=10 ヘルプ(&H)=100 "},
      {{}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Captions(CadMessageBoxRequest("?", mtConfirmation, c.buttons)), c.shown);
}

TEST_F(MessageBoxTest, QueuedAnswersComeBackInTurnAndHelpGivesNone) {
  PushQueuedMessageBoxAnswer(mrYes);
  PushQueuedMessageBoxAnswer(mrNo);
  // Help is a button id but not an answer: the caller gets mrNone, while the record keeps
  // idHelpButton as the button that was pressed.
  PushQueuedMessageBoxAnswer(idHelpButton);
  EXPECT_EQ(CadMessageDlg("上書きしますか?", mtConfirmation, mbYesNo), mrYes);
  EXPECT_EQ(CadMessageDlg("上書きしますか?", mtConfirmation, mbYesNo), mrNo);
  EXPECT_EQ(CadMessageDlg("?", mtConfirmation, {mbYes, mbHelp}), mrNone);
  // Each call took exactly one answer, so the queue is empty after three calls.
  EXPECT_EQ(QueuedMessageBoxAnswerCount(), 0u);
  ASSERT_EQ(ShownMessageBoxes().size(), 3u);
  EXPECT_EQ(ShownMessageBoxes()[2].Result, idHelpButton);
}

TEST_F(MessageBoxTest, WithoutAnAnswerAnOffscreenBoxReturnsNoneInsteadOfBlocking) {
  // Nothing is queued here. Waiting for a click would hang the test run, so the call must come
  // back by itself, and the box is still recorded with Queued false.
  EXPECT_EQ(CadMessageDlg("終了します", mtInformation, {mbOK}), mrNone);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_FALSE(ShownMessageBoxes()[0].Queued);
}

TEST_F(MessageBoxTest, AnExplicitOwnerIsKept) {
  QWidget owner;
  PushQueuedMessageBoxAnswer(mrOk);
  CadMessageDlg("x", mtWarning, {mbOK}, 0, &owner);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Owner, &owner);
}

// The real widget: shown text, buttons in order, and the id of the button pressed.
// A message quoting a drawing shows its path as the system writes it; the request keeps
// the program's form.
TEST_F(MessageBoxTest, PathsInTheShownTextUseSlashes) {
  const TMessageBoxRequest request = CadMessageBoxRequest("\\home\\u\\図面\\plan1.kvdへの変更を保存しますか？",
                                                          mtWarning, mbYesNoCancel);
  const std::unique_ptr<QMessageBox> box = BuildPlatformMessageBox(request);
  EXPECT_EQ(box->text(), SjisToQString("/home/u/図面/plan1.kvdへの変更を保存しますか？"));
  // Building the widget must convert a copy. The first six characters of the request still have
  // their backslashes.
  EXPECT_EQ(request.Text.substr(0, 6), "\\home\\");
}

TEST_F(MessageBoxTest, WidgetShowsPlainTextAndReturnsTheClickedButtonsId) {
  const TMessageBoxRequest request =
      CadMessageBoxRequest("<b>a.kvd</b> を保存しますか?", mtConfirmation, mbYesNoCancel);
  // The index is the position in the fixed button order, and the second number is the id that
  // position must return.
  struct Case { int click; int expected; } cases[] = {{0, mrYes}, {1, mrNo}, {2, mrCancel}};
  for (const auto& c : cases) {
    // A new widget for each click, so no pressed button is carried over from the case before.
    std::unique_ptr<QMessageBox> box = BuildPlatformMessageBox(request);
    EXPECT_EQ(box->windowTitle(), SjisToQString("確認"));
    EXPECT_EQ(box->text(), SjisToQString("<b>a.kvd</b> を保存しますか?"));
    // Plain text format keeps Qt from reading the <b> in a file name as markup and hiding it.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    const QList<QAbstractButton*> buttons = box->buttons();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[0]->text(), SjisToQString("はい(&Y)"));
    EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), buttons[0]);
    // exec blocks until the box closes, so the click is scheduled beforehand and fires once the
    // loop runs. With the box as context, the timer cannot fire after the box is gone.
    QTimer::singleShot(0, box.get(), [&] { buttons[c.click]->click(); });
    box->exec();
    // On screen too, left to right in the fixed order.
    EXPECT_LT(buttons[0]->x(), buttons[1]->x());
    EXPECT_LT(buttons[1]->x(), buttons[2]->x());
    EXPECT_EQ(PlatformMessageBoxResult(*box, request), c.expected);
  }
}

// Esc and the window's close button answer Cancel where the box has it, else No, else
// its only button; a box of other choices (abort, retry, ignore) waits for one.
TEST_F(MessageBoxTest, EscapeAndTheCloseButtonAnswerCancelOrNo) {
  // The flag closes says whether Esc or the close button may end the box. Where it is false, the
  // id beside it is not compared.
  struct Case { TMsgDlgButtons buttons; bool closes; int expected; } cases[] = {
      {mbYesNoCancel, true, mrCancel},
      {{mbOK}, true, mrOk},
      {mbYesNo, true, mrNo},
      {mbOKCancel, true, mrCancel},
      {mbAbortRetryIgnore, false, mrNone},
  };
  for (bool byCloseButton : {false, true})
    for (const auto& c : cases) {
      const TMessageBoxRequest request = CadMessageBoxRequest("?", mtConfirmation, c.buttons);
      std::unique_ptr<QMessageBox> box = BuildPlatformMessageBox(request);
      bool closed = false;
      QTimer::singleShot(0, box.get(), [&] {
        if (byCloseButton) {
          box->close();
        } else {
          // An event on the stack is fine here, because sendEvent delivers it before returning and
          // does not take ownership. postEvent would need one from the heap.
          QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
          QCoreApplication::sendEvent(box.get(), &esc);
        }
        // Read inside the timer, while exec is still running, since afterwards the box is hidden
        // in either case.
        closed = !box->isVisible();
        if (!closed) box->buttons().first()->click();  // end the test's loop
      });
      box->exec();
      EXPECT_EQ(closed, c.closes) << Captions(request) << (byCloseButton ? " close button" : " Esc");
      // A box that refused to close was ended by the click on its first button, so its result says
      // nothing about Esc.
      if (c.closes) {
        EXPECT_EQ(PlatformMessageBoxResult(*box, request), c.expected) << Captions(request);
      }
    }
}

TEST_F(MessageBoxTest, WithoutAnOwnerTheActiveWindowOwnsTheBox) {
  QWidget form;
  form.show();
  QApplication::setActiveWindow(&form);
  // The rule under test needs an active window. Some platform plugins never activate one, and the
  // test is then skipped rather than failed.
  if (QApplication::activeWindow() != &form) GTEST_SKIP() << "this platform plugin activates no window";
  PushQueuedMessageBoxAnswer(mrOk);
  CadMessageDlg("x", mtInformation, {mbOK});
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Owner, &form);
}
