/*
 * Checks two picture check boxes, TSCheckBox and TPCheck, by sending them mouse and hover events
 * and then reading their state or single pixels of a grabbed image. Both sit on one form with a
 * white background, so a transparent pixel shows up as white. Sound output is muted and requests
 * are recorded instead, which lets a test count them. TPCheck keeps state shared by its objects,
 * so that is reset around each test.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "components/controls/p_check.h"
#include "components/controls/s_check_box.h"
#include "platform/sound.h"

namespace kvtest::check_box_test {  // own namespace: the test sources are compiled several to a unit

namespace {

QRgb Rgb(TColor C) { return ColorToQColor(C).rgb(); }

class CheckBoxes : public ::testing::Test {
protected:
  void SetUp() override {
    // Comes before any click, so that no test makes a noise, and the record of requests starts
    // empty.
    MuteSoundOutput(true);
    ResetSoundTestState();
    TPCheck::ResetSharedState();
    form.resize(300, 100);
    scheck = new TSCheckBox(&form);
    scheck->move(0, 0);
    // An opaque white ground gives the pixel tests a known colour behind the box.
    scheck->SetTransparent(false);
    scheck->SetColor(clWhite);
    pcheck = new TPCheck(&form);
    pcheck->move(0, 40);
    pcheck->SetColor(clWhite);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  }
  // Resets again after the test, so that nothing shared is left for tests outside this fixture.
  void TearDown() override { TPCheck::ResetSharedState(); }

  // A fixed format without transparency makes the pixels comparable with qRgb values, which are
  // fully opaque.
  QImage Grab(QWidget* W) { return W->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  QWidget form;
  TSCheckBox* scheck = nullptr;
  TPCheck* pcheck = nullptr;
};

}  // namespace

TEST_F(CheckBoxes, OnlyALeftPressOnAnEnabledBoxToggles) {
  // The casts give both entries one type, without which the braced list has no common element
  // type. Both boxes have to obey the same rules.
  for (TPictureCheckControl* box : {static_cast<TPictureCheckControl*>(scheck), static_cast<TPictureCheckControl*>(pcheck)}) {
    int downs = 0, clicks = 0;
    box->OnMouseDown = [&](TPictureCheckControl&, TMouseButton, TShiftState, int, int) { ++downs; };
    box->OnClick = [&](TPictureCheckControl&) { ++clicks; };
    QTest::mouseClick(box, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(downs, 0);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(clicks, 1);
    // A left press worked just before, so the unchanged state and count below can come only from
    // disabling the box.
    box->setEnabled(false);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(downs, 1);
    box->setEnabled(true);
    // Each click of a double click toggles and reports.
    QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 2);
  }
}

TEST_F(CheckBoxes, LeftJustifiedBoxSitsEighteenPixelsFromTheRightEdge) {
  scheck->SetCaption("ペン");
  scheck->SetAlignment(taLeftJustify);
  const TCheckLayout layout = scheck->Layout();
  // The box is 16 pixels wide, so starting 18 from the right edge leaves 2 free, the same margin
  // as on the left in the other alignment. The division is in whole numbers, so (17 - 16) / 2 is
  // 0.
  EXPECT_EQ(layout.Box, QPoint(scheck->width() - 18, (17 - 16) / 2));
  EXPECT_EQ(layout.Caption.left(), 2);
  const QImage image = Grab(scheck);
  const int x = scheck->width() - 18, y = layout.Box.y();
  EXPECT_EQ(image.pixel(x + 1, y + 5), qRgb(128, 128, 128));  // the box's grey left column
  EXPECT_EQ(image.pixel(x, y + 5), Rgb(clWhite));              // its transparent border
  EXPECT_EQ(image.pixel(x + 6, y + 10), qRgb(255, 255, 255));  // the empty inside
  scheck->SetAlignment(taRightJustify);
  EXPECT_EQ(scheck->Layout().Box.x(), 2);
  // The caption begins 4 pixels behind the box: 2 + 16 + 4 = 22.
  EXPECT_EQ(scheck->Layout().Caption.left(), 22);
}

TEST_F(CheckBoxes, DisabledPictures) {
  // igCrossRed draws red on the box's diagonal.
  const QImage& mark = CheckPictureBitmap(TCheckPicture::Mark, igCrossRed);
  ASSERT_EQ(mark.pixel(7, 7), qRgb(255, 0, 0));
  EXPECT_EQ(mark.pixel(0, 15), qRgb(128, 128, 0));
  EXPECT_EQ(CheckPictureBitmap(TCheckPicture::Blank, igCrossRed).pixel(0, 15), qRgb(255, 0, 255));

  pcheck->SetChecked(true);
  pcheck->setEnabled(false);
  scheck->SetChecked(true);
  scheck->setEnabled(false);
  // Pixel positions inside the pictures are added to these corners, so the checks hold wherever
  // the layout puts the box.
  const QPoint p = pcheck->Layout().Box, s = scheck->Layout().Box;
  EXPECT_EQ(Grab(pcheck).pixel(p + QPoint(7, 7)), qRgb(255, 0, 0));  // the check picture still shows
  const QImage disabled = Grab(scheck);
  EXPECT_EQ(disabled.pixel(s + QPoint(7, 7)), Rgb(clWhite));           // the inside is transparent
  EXPECT_EQ(disabled.pixel(s + QPoint(1, 5)), qRgb(128, 128, 128));    // the frame stays
  // Disabling stops the mouse but not the program, so the mark has to go away here.
  pcheck->SetChecked(false);
  EXPECT_EQ(Grab(pcheck).pixel(p + QPoint(7, 7)), Rgb(clWhite));
}

TEST_F(CheckBoxes, ClickSoundIsRequestedWithoutWaiting) {
  QTest::mouseClick(pcheck, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_EQ(RequestedSounds().size(), 1u);
  EXPECT_EQ(RequestedSounds()[0].Name, "klik");
  const std::vector<std::uint8_t>& wave = TPCheck::ClickSound();
  // A plain WAV header takes 44 bytes, so anything longer carries samples.
  ASSERT_GT(wave.size(), 44u);
  EXPECT_EQ(std::string(wave.begin(), wave.begin() + 4), "RIFF");
  EXPECT_EQ(wave[22] | (wave[23] << 8), 1);                    // mono
  // WAV numbers are stored with the low byte first. 22050 is 0x5622, so the bytes are 34 and 86,
  // and 34 + 86 * 256 gives the rate.
  EXPECT_EQ(wave[24] | (wave[25] << 8) | (wave[26] << 16), 22050);
  EXPECT_EQ(wave[34] | (wave[35] << 8), 16);                   // bits per sample
  // The count stays at 1 after the second click, so no request was made, not even a silent one.
  pcheck->PlayMusic = false;
  QTest::mouseClick(pcheck, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(RequestedSounds().size(), 1u);
}

TEST_F(CheckBoxes, HoverLookBelongsToTheHoveredBoxAndGoesWhenItLeaves) {
  auto* other = new TPCheck(&form);
  other->move(150, 40);
  other->SetColor(clWhite);
  other->show();
  // The event is sent by hand, so the result does not depend on where the real pointer stands.
  QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 43));
  QApplication::sendEvent(pcheck, &enter);
  EXPECT_TRUE(pcheck->Hot());
  EXPECT_FALSE(other->Hot());
  const QImage hot = Grab(pcheck);
  EXPECT_EQ(hot.pixel(pcheck->width() - 2, 0), Rgb(clBtnHighlight));  // the checkerboard's light squares
  // Two neighbouring pixels are compared, because a plain highlighted fill would pass a check of
  // the light square alone.
  EXPECT_EQ(hot.pixel(pcheck->width() - 3, 0), Rgb(clWhite));
  EXPECT_EQ(Grab(other).pixel(other->width() - 2, 0), Rgb(clWhite));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(pcheck, &leave);
  EXPECT_FALSE(pcheck->Hot());
  EXPECT_EQ(Grab(pcheck).pixel(pcheck->width() - 2, 0), Rgb(clWhite));
}

TEST_F(CheckBoxes, SecondHintLinesAppend) {
  pcheck->SetHint("hint");
  // Each call adds a line behind the earlier ones and does not replace the second. Hint() joins
  // them with a carriage return, while the tool tip gets line feeds, which Qt shows as line
  // breaks.
  pcheck->SetHintSecondLine("two");
  pcheck->SetHintSecondLine("three");
  EXPECT_EQ(pcheck->Hint(), "hint\rtwo\rthree");
  EXPECT_EQ(pcheck->toolTip(), QStringLiteral("hint\ntwo\nthree"));
  pcheck->SetHintSecondLine("");
  EXPECT_EQ(pcheck->Hint(), "hint\rtwo\rthree");
}

}  // namespace kvtest::check_box_test
