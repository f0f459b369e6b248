// "寸法詳細" driven as the user drives it, offscreen: what it shows for a record, what
// its switches and linked controls do, and what OK and cancel leave in the record.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "app/commands/dialog_launchers.h"
#include "app/dialogs/dimension/cad_sun.h"
#include "model/environment/main_settings.h"
#include "platform/codepage.h"
#include "platform/system_colors.h"

namespace kvtest::dimension_detail_dialog_test {  // own namespace: the test sources are compiled several to a unit

namespace {

// The result is a byte string, so a double-byte character counts as two in any size taken from it.
std::string S(const QString& Text) { return QStringToSjis(Text); }

class DimensionDetailDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Dialog is a member and therefore already constructed when this runs. Settings or text types
    // that a test changes before Open still take effect, because the dialog is filled only there.
    ResetMainSettings();
    Dialog.TextStyles[1].Height = 2.5;
    Dialog.TextStyles[2].Height = 3, Dialog.TextStyles[2].Width = 2;
    Dialog.TextStyles[3].Height = 12.5;
    Dialog.TextStyles[4].Height = 0;  // ends the list
    // Types are numbered from 1 and the first height of 0 ends the list. Type 5 is complete but
    // lies behind the gap, so it must not appear. A width left at 0 is shown as automatic.
    Dialog.TextStyles[5].Height = 5, Dialog.TextStyles[5].Width = 5;
    Rec.SunNum = "1,250";
    Rec.FMoji = "[L= ";
    Rec.RMoji = "]";
    Rec.MojiSyuNo = 2;
  }
  void TearDown() override { ResetMainSettings(); }

  // Filled and shown as the launcher does, but not modal.
  void Open(std::uint8_t Mode = 1) {
    // The default mode 1 locks the serial pattern and the joint limit, so a test that edits those
    // has to pass another mode.
    Dialog.SetDimData(Mode, Rec);
    Dialog.show();
  }
  TSunpoDTL PressOk() {
    QTest::mouseClick(Dialog.BT_OK, Qt::LeftButton);
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    // GetDimData writes into a copy of Rec. A field the dialog leaves alone keeps the record's
    // value, which the tests for unreadable input rely on, and Rec itself stays as it was.
    TSunpoDTL out = Rec;
    Dialog.GetDimData(out);
    return out;
  }
  static void Focus(QWidget* W) {
    // The event goes straight to the widget, so the result does not depend on the window really
    // having the focus.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(W, &in);
  }
  // An edit open for input is recognised by its window-coloured base, so this tests the colour and
  // not whether the widget is enabled.
  static bool PaintedOpen(QWidget* W) { return W->palette().color(QPalette::Base) == ColorToQColor(clWindow); }

  TFCad_Sun Dialog;
  TSunpoDTL Rec;
};

TEST_F(DimensionDetailDialogTest, TextTypesAreListedUpToTheFirstWithoutHeight) {
  Open();
  ASSERT_EQ(Dialog.CB_TextType->count(), 3);
  EXPECT_EQ(S(Dialog.CB_TextType->itemText(0)), " ①[ 高さ:2.5mm x 幅:自動 ]");
  EXPECT_EQ(S(Dialog.CB_TextType->itemText(1)), " ②[ 高さ:  3mm x 幅:2 ]");
  // Heights are padded to three characters, as in "  3", but longer ones such as 12.5 are not cut.
  // Type 2 is at combo index 0 + 1, since the entries count from 0.
  EXPECT_EQ(S(Dialog.CB_TextType->itemText(2)), " ③[ 高さ:12.5mm x 幅:自動 ]");
  EXPECT_EQ(Dialog.CB_TextType->currentIndex(), 1);
  TIni_MojiSyu big;
  big.Height = 7;
  EXPECT_EQ(TFCad_Sun::TextTypeLine(21, big), "  21[ 高さ:  7mm x 幅:自動 ]");
  EXPECT_EQ(Dialog.width(), 294);
  EXPECT_EQ(Dialog.height(), 314);
  EXPECT_EQ(S(Dialog.windowTitle()), "寸法詳細");
}

TEST_F(DimensionDetailDialogTest, AFirstTypeWithoutHeightGivesAnEmptyListAndKeepsTheType) {
  Dialog.TextStyles[1].Height = 0;
  Open();
  EXPECT_EQ(Dialog.CB_TextType->count(), 0);
  // An empty combo box has the current index -1. Turning that into a type number would store 0, so
  // the record's type 2 has to be kept instead.
  EXPECT_EQ(PressOk().MojiSyuNo, 2);
}

TEST_F(DimensionDetailDialogTest, TheManualSwitchShowsItsGroupAndOkStoresIt) {
  Rec.UseIni = true;
  Open();
  EXPECT_TRUE(Dialog.GB_DTLIni->isVisible());
  EXPECT_FALSE(Dialog.GB_DTLMan->isVisible());
  // The click is aimed at the box at the left edge, because the centre of a wide check box can lie
  // beyond its label and miss.
  QTest::mouseClick(Dialog.CHB_M, Qt::LeftButton, {}, QPoint(4, Dialog.CHB_M->height() / 2));
  EXPECT_TRUE(Dialog.GB_DTLMan->isVisible());
  EXPECT_FALSE(Dialog.GB_DTLIni->isVisible());
  const TSunpoDTL out = PressOk();
  EXPECT_FALSE(out.UseIni);
  EXPECT_EQ(out.SunNum, "1,250");
  EXPECT_EQ(out.FMoji, "[L= ");
  EXPECT_EQ(out.RMoji, "]");
  EXPECT_EQ(out.MojiSyuNo, 2);
}

TEST_F(DimensionDetailDialogTest, AnUnfixedLengthGoesWithPatternTwo) {
  Rec.UseIni = false;
  Rec.AsiFix = true;
  Rec.Style = 3;
  Open();
  EXPECT_EQ(Dialog.CB_Sun->currentIndex(), 3);  // both switches on: the pattern stays
  EXPECT_TRUE(PaintedOpen(Dialog.EB_SunAsi));
  EXPECT_TRUE(Dialog.CB_Sun->isEnabled());
  // Unticking the fixed length forces pattern 3 to 2 and locks the choice, and OK must store the
  // forced value.
  QTest::mouseClick(Dialog.CHB_AsiFix, Qt::LeftButton, {}, QPoint(4, Dialog.CHB_AsiFix->height() / 2));
  EXPECT_EQ(Dialog.CB_Sun->currentIndex(), 2);
  EXPECT_FALSE(Dialog.CB_Sun->isEnabled());
  EXPECT_FALSE(PaintedOpen(Dialog.EB_SunAsi));
  const TSunpoDTL out = PressOk();
  EXPECT_EQ(out.Style, 2);
  EXPECT_FALSE(out.AsiFix);

  // Shown with the settings in charge, the pattern becomes 2 as well.
  TFCad_Sun automatic;
  // Rec still has the fixed length on and pattern 3, since PressOk changed only its copy. Pattern
  // 2 here is thus caused by UseIni alone.
  Rec.UseIni = true;
  automatic.SetDimData(1, Rec);
  automatic.show();
  EXPECT_EQ(automatic.CB_Sun->currentIndex(), 2);
}

TEST_F(DimensionDetailDialogTest, WithTheChainUpBothEndsFollowEitherSide) {
  Rec.UseIni = false;
  Rec.EndKind1 = 6;
  Rec.EndKind2 = 2;
  Open();
  // The switch works in reverse: not checked means the two ends are linked, checked means each is
  // set on its own.
  ASSERT_FALSE(Dialog.SB_Chain->isChecked());
  // The other end starts at 2 and must jump to 7, so the linked side takes the same kind and does
  // not merely move one step.
  QTest::keyClick(Dialog.CB_End1, Qt::Key_Down);  // kind 6 -> 7
  EXPECT_EQ(Dialog.CB_End1->currentIndex(), 7);
  EXPECT_EQ(Dialog.CB_End2->currentIndex(), 7);
  QTest::keyClick(Dialog.CB_EndSize2, Qt::Key_Down);
  EXPECT_EQ(Dialog.CB_EndSize1->currentIndex(), Dialog.CB_EndSize2->currentIndex());
  // Pressed: each side on its own.
  QTest::mouseClick(Dialog.SB_Chain, Qt::LeftButton);
  ASSERT_TRUE(Dialog.SB_Chain->isChecked());
  QTest::keyClick(Dialog.CB_End2, Qt::Key_Up);
  EXPECT_EQ(Dialog.CB_End2->currentIndex(), 6);
  EXPECT_EQ(Dialog.CB_End1->currentIndex(), 7);
  const TSunpoDTL out = PressOk();
  EXPECT_EQ(out.EndKind1, 7);
  EXPECT_EQ(out.EndKind2, 6);
  EXPECT_EQ(Dialog.CB_End1->iconSize(), QSize(20, 14));
}

TEST_F(DimensionDetailDialogTest, ABracketPrefixBringsItsClosingBracket) {
  Rec.FMoji = "";
  Rec.RMoji = "";
  Open();
  Dialog.CB_SunL->setCurrentIndex(3);
  // setCurrentIndex does not send activated, which Qt emits only for a choice by the user, so the
  // test sends it to run the dialog's reaction.
  emit Dialog.CB_SunL->activated(3);
  EXPECT_EQ(S(Dialog.CB_SunL->currentText()), "[L= ");
  EXPECT_EQ(S(Dialog.EB_SunR->text()), "]");
  Dialog.CB_SunL->setCurrentIndex(0);
  emit Dialog.CB_SunL->activated(0);
  EXPECT_EQ(S(Dialog.EB_SunR->text()), "");
  // The closing bracket is put back by hand so that there is something for the typed prefix to
  // clear.
  Dialog.EB_SunR->setText(QStringLiteral("]"));
  QTest::keyClicks(Dialog.CB_SunL->lineEdit(), QStringLiteral("R"));  // typed text empties it
  EXPECT_EQ(S(Dialog.EB_SunR->text()), "");
}

TEST_F(DimensionDetailDialogTest, ALockedValueIsEmptyDisabledAndStoredEmpty) {
  // The lock must be set before Open fills the dialog. The record's "1,250" is then neither shown
  // nor kept: OK stores an empty value.
  Dialog.ValueLocked = 1;
  Open();
  EXPECT_EQ(Dialog.EB_SunNum->text(), QString());
  EXPECT_FALSE(Dialog.EB_SunNum->isEnabled());
  EXPECT_FALSE(Dialog.LB_Plus1->isEnabled());
  EXPECT_FALSE(Dialog.LV_SunNum->isEnabled());
  EXPECT_EQ(PressOk().SunNum, "");
}

TEST_F(DimensionDetailDialogTest, ValueEditsTakeNumbersEnterKeepsEscRestores) {
  Rec.UseIni = false;
  Open(0);  // mode 1 would lock the joint limit
  QLineEdit* e = Dialog.EB_SunMEJI;
  e->setMaxLength(20);
  e->setText(QStringLiteral("30"));
  // Gaining the focus fixes the text that Esc brings back, here 30, so the text has to be set
  // first.
  Focus(e);
  QTest::keyClicks(e, QStringLiteral("a1.5x-"));
  // The letters a and x are dropped while digits, point and minus pass, so 30 followed by the keys
  // gives 301.5-.
  EXPECT_EQ(e->text(), QStringLiteral("301.5-"));
  QTest::keyClick(e, Qt::Key_Escape);
  EXPECT_EQ(e->text(), QStringLiteral("30"));
  EXPECT_TRUE(Dialog.isVisible());  // Esc went to the edit, not to the dialog
  QTest::keyClicks(e, QStringLiteral("7"));
  // Enter makes the current 307 the text to go back to. Backspace then leaves 30, and Esc restores
  // 307, not the 30 from the start.
  QTest::keyClick(e, Qt::Key_Return);
  EXPECT_TRUE(Dialog.isVisible());  // nor Enter
  QTest::keyClick(e, Qt::Key_Backspace);
  QTest::keyClick(e, Qt::Key_Escape);
  EXPECT_EQ(e->text(), QStringLiteral("307"));
}

TEST_F(DimensionDetailDialogTest, UnreadableNumbersKeepTheRecordAndFractionsPass) {
  Rec.UseIni = false;
  Rec.EndSize1 = 0.5f;
  Rec.AsiLen = 6;
  Rec.Meji = 12.5;
  Open();
  EXPECT_EQ(S(Dialog.CB_EndSize1->currentText()), "0.5");
  EXPECT_EQ(S(Dialog.EB_SunMEJI->text()), "12.5");
  Dialog.CB_EndSize1->setEditText(QStringLiteral("abc"));
  // The ends are still linked, but text set from code does not carry over to the other side: the
  // first size falls back to 0.5 and does not become 15.
  Dialog.CB_EndSize2->setEditText(QStringLiteral("15"));
  Dialog.EB_SunAsi->setText(QString());
  const TSunpoDTL out = PressOk();
  EXPECT_EQ(out.EndSize1, 0.5f);
  EXPECT_EQ(out.EndSize2, 15.0f);
  EXPECT_EQ(out.AsiLen, 6);
  EXPECT_EQ(out.Meji, 12.5);
}

TEST_F(DimensionDetailDialogTest, LongTextsAreCutInWholeCharacters) {
  Open();
  // 128 double-byte characters: 256 bytes, one too many for the field.
  Dialog.EB_SunNum->setMaxLength(1000);
  Dialog.EB_SunNum->setText(QString(128, QChar(0x5BF8)));
  const TSunpoDTL out = PressOk();
  // Cutting at 255 bytes would split the last character, so 127 whole characters remain, which is
  // 254 bytes.
  EXPECT_EQ(out.SunNum.size(), 254u);
}

TEST_F(DimensionDetailDialogTest, TheSettingsAreShownAndModesLockTheirControls) {
  DrawingSettings.DimTextLift = 0.3;
  DrawingSettings.DimStopKind = 7;
  DrawingSettings.DimExtFixedLength = true;
  DrawingSettings.LeaderDistance = 999;
  Open(1);
  EXPECT_EQ(S(Dialog.LB_Uki->text()), "0.3");
  EXPECT_EQ(Dialog.CB_End->currentIndex(), 7);
  EXPECT_FALSE(Dialog.CB_End->isEnabled());
  EXPECT_EQ(S(Dialog.LB_FIX->text()), "ON");
  EXPECT_EQ(S(Dialog.LB_HIK->text()), "999");
  EXPECT_FALSE(Dialog.CB_SunPtn->isEnabled());
  EXPECT_FALSE(Dialog.EB_SunMEJI->isEnabled());
  EXPECT_TRUE(Dialog.EB_SunNum->isEnabled());
  // The serial controls lie below what the user sees.
  EXPECT_GE(Dialog.CB_SunPtn->y(), Dialog.height());
  TFCad_Sun two;
  // Mode 2 is the reverse of mode 1 for these controls: the value is locked and the serial pattern
  // is open.
  two.SetDimData(2, Rec);
  EXPECT_FALSE(two.EB_SunNum->isEnabled());
  EXPECT_TRUE(two.CB_SunPtn->isEnabled());
}

// The launcher: the installed dialog, answered from the event loop once it is up.
class DimensionDetailLauncherTest : public ::testing::Test {
protected:
  void SetUp() override { InstallDimDetailDialog(); }
  // The factories are shared by the whole program, so they are emptied again; otherwise later
  // tests would find this dialog installed.
  void TearDown() override { ParamDialogFactories() = TParamDialogFactories{}; }

  static void WhenShown(std::function<void(TFCad_Sun&)> Action) {
    // Must be called before ExecDimDetailDialog, which blocks until the dialog closes. The timer
    // then fires inside the dialog's own event loop.
    QTimer::singleShot(0, qApp, [Action] {
      auto* d = dynamic_cast<TFCad_Sun*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      Action(*d);
    });
  }
};

TEST_F(DimensionDetailLauncherTest, CancelKeepsTheRecordAndOkStoresTheDialog) {
  TSunpoDTL rec;
  rec.SunNum = "100";
  rec.UseIni = false;
  rec.EndKind1 = 3;
  WhenShown([](TFCad_Sun& D) {
    D.EB_SunNum->setText(QStringLiteral("555"));
    // Both a text and a choice are changed before the cancel, and neither may reach the record.
    D.CB_End1->setCurrentIndex(9);
    QTest::mouseClick(D.BT_Cancel, Qt::LeftButton);
  });
  EXPECT_FALSE(ExecDimDetailDialog(0, 1, rec));
  EXPECT_EQ(rec.SunNum, "100");
  EXPECT_EQ(rec.EndKind1, 3);

  WhenShown([](TFCad_Sun& D) {
    EXPECT_TRUE(D.EB_SunNum->isEnabled());
    D.EB_SunNum->setText(QStringLiteral("555"));
    QTest::mouseClick(D.BT_OK, Qt::LeftButton);
  });
  EXPECT_TRUE(ExecDimDetailDialog(0, 1, rec));
  EXPECT_EQ(rec.SunNum, "555");

  // The panel's style button locks the value.
  WhenShown([](TFCad_Sun& D) {
    EXPECT_FALSE(D.EB_SunNum->isEnabled());
    QTest::mouseClick(D.BT_OK, Qt::LeftButton);
  });
  // The first argument 1 locks the value, so OK replaces the 555 stored by the previous call with
  // an empty text.
  EXPECT_TRUE(ExecDimDetailDialog(1, 1, rec));
  EXPECT_EQ(rec.SunNum, "");
}

}  // namespace

namespace {

// Dark pixels of an item's picture off the line through its middle, and their mean X.
int MarkPixels(const QComboBox* C, int Index, double* MeanX = nullptr) {
  // The size equals the combo box's icon size of 20 by 14. The row left out below is 14 / 2 = 7,
  // where the dimension line runs.
  const QImage image = C->itemIcon(Index).pixmap(QSize(20, 14)).toImage();
  int n = 0;
  double sumX = 0;
  // qGray ignores transparency, so the count is meaningful only for pictures with a light, opaque
  // background.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (y != image.height() / 2 && qGray(image.pixel(x, y)) < 128) ++n, sumX += x;
  // -1 marks a picture without any marks, which keeps the division away from a count of zero.
  if (MeanX) *MeanX = n ? sumX / n : -1;
  return n;
}

TEST(DimensionDetailPicturesTest, TerminatorPicturesShowTheirShapeAtTheirSide) {
  // No record is set here; the pictures and their numbers are there as soon as the dialog is
  // constructed.
  TFCad_Sun d;
  ASSERT_EQ(d.CB_End1->count(), 14);
  EXPECT_EQ(d.CB_End1->itemText(0), QStringLiteral("  0."));
  EXPECT_EQ(d.CB_End2->itemText(13), QStringLiteral(" 13."));
  EXPECT_EQ(MarkPixels(d.CB_End1, 0), 0);  // no terminator: the line alone
  for (int k = 1; k <= 13; ++k) {
    // The start side draws at the left, the end side at the right.
    double start = 0, end = 0;
    EXPECT_GT(MarkPixels(d.CB_End1, k, &start), 0) << k;
    EXPECT_GT(MarkPixels(d.CB_End2, k, &end), 0) << k;
    // The mean is compared with 10, half the picture's width of 20, so a shape may reach past the
    // middle as long as most of its weight stays on its own side.
    EXPECT_LT(start, 10) << k;
    EXPECT_GT(end, 10) << k;
  }
}

}  // namespace

}  // namespace kvtest::dimension_detail_dialog_test
