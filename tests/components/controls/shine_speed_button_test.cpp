/*
 * Checks a flat tool button from three sides: its behaviour as part of a group, the arithmetic
 * that places glyph and caption, and the pixels it paints. The fixture shows a real form, because
 * mouse tracking and the comparison with the screen need a visible window, and counts clicks per
 * button. Pressed, hovered and disabled looks are read through DrawState, which can differ from
 * Down. The layout cases call CalcLayout directly without a button, and the paint tests render
 * into an image of their own.
 */
#include "components/controls/shine_speed_button.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <memory>

namespace kvtest::shine_speed_button_test {  // own namespace: the test sources are compiled several to a unit

namespace {

// A shown form with three buttons of group 1 and one outside any group.
class ToolButtonGroup : public ::testing::Test {
protected:
  void SetUp() override {
    form.resize(200, 60);
    for (int i = 0; i < 3; ++i) {
      group[i] = new TShineSpeedButton(&form);
      group[i]->move(30 * i, 0);
      group[i]->SetGroupIndex(1);
      // Clicks are counted at the index of the button in the group; index 3 belongs to the single
      // button.
      group[i]->OnClick = [this, i](TShineSpeedButton&) { ++clicks[i]; };
    }
    single = new TShineSpeedButton(&form);
    single->move(120, 0);
    single->OnClick = [this](TShineSpeedButton&) { ++clicks[3]; };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The cursor rests on the form, off every button.
    QCursor::setPos(form.mapToGlobal(QPoint(190, 50)));
  }
  // Presses and releases at one point well inside the button, so the click is completed and not
  // cancelled by leaving.
  void Click(TShineSpeedButton* B) { QTest::mouseClick(B, Qt::LeftButton, {}, QPoint(12, 12)); }

  QWidget form;
  TShineSpeedButton* group[3] = {};
  TShineSpeedButton* single = nullptr;
  int clicks[4] = {};
};

}  // namespace

TEST_F(ToolButtonGroup, ButtonOutsideAGroupNeverStaysDown) {
  // Without a group index, Down cannot be set from code or by a click, yet the click itself is
  // still reported.
  single->SetDown(true);
  EXPECT_FALSE(single->Down());
  Click(single);
  EXPECT_FALSE(single->Down());
  EXPECT_EQ(clicks[3], 1);
}

TEST_F(ToolButtonGroup, AtMostOneButtonIsDownAndTheDownOneStaysDown) {
  Click(group[0]);
  EXPECT_TRUE(group[0]->Down());
  Click(group[0]);  // without AllowAllUp the down button stays down, and still clicks
  EXPECT_TRUE(group[0]->Down());
  EXPECT_EQ(clicks[0], 2);
  Click(group[1]);
  EXPECT_TRUE(group[1]->Down());
  EXPECT_FALSE(group[0]->Down());
  // Setting Down from code releases the other buttons of the group just as a click does.
  group[2]->SetDown(true);
  EXPECT_FALSE(group[1]->Down());
  group[2]->SetDown(false);  // refused without AllowAllUp
  EXPECT_TRUE(group[2]->Down());
}

TEST_F(ToolButtonGroup, AllowAllUpSpreadsToTheGroup) {
  // Set on one button, the flag reaches the whole group, so it does not matter which member is
  // then clicked; the button without a group keeps its own.
  group[1]->SetAllowAllUp(true);
  for (auto* b : group) EXPECT_TRUE(b->AllowAllUp());
  EXPECT_FALSE(single->AllowAllUp());
  Click(group[2]);
  EXPECT_TRUE(group[2]->Down());
  Click(group[2]);  // may go up now
  EXPECT_FALSE(group[2]->Down());
  EXPECT_EQ(clicks[2], 2);
}

TEST_F(ToolButtonGroup, ReleaseOutsideGivesNoClick) {
  QTest::mousePress(group[0], Qt::LeftButton, {}, QPoint(12, 12));
  EXPECT_EQ(group[0]->DrawState(), sdDownActive);
  // While the mouse button is held, the look follows the pointer: pressed inside, up outside.
  QTest::mouseMove(group[0], QPoint(40, 40));
  EXPECT_EQ(group[0]->DrawState(), sdUp);
  QTest::mouseRelease(group[0], Qt::LeftButton, {}, QPoint(40, 40));
  EXPECT_EQ(clicks[0], 0);
  EXPECT_FALSE(group[0]->Down());
  // The release ends the tracking even when it gives no click.
  EXPECT_FALSE(group[0]->Tracking());
}

// Column 0 is outside for the pressed look but inside for the release.
TEST_F(ToolButtonGroup, EdgePixelShowsUnpressedLookButStillClicks) {
  // At x = 0 the look is already unpressed, yet the release counts as inside and clicks, so a
  // click cannot be inferred from DrawState alone.
  QTest::mousePress(single, Qt::LeftButton, {}, QPoint(12, 12));
  QTest::mouseMove(single, QPoint(0, 12));
  EXPECT_EQ(single->DrawState(), sdUp);
  QTest::mouseRelease(single, Qt::LeftButton, {}, QPoint(0, 12));
  EXPECT_EQ(clicks[3], 1);
}

TEST_F(ToolButtonGroup, DisabledAndEnabledAgainTheButtonIsUp) {
  group[0]->SetDown(true);
  // Disabling loses the down state: after enabling, the button is up although nobody released it,
  // and the group then has no button down.
  group[0]->setEnabled(false);
  EXPECT_EQ(group[0]->DrawState(), sdDisabled);
  group[0]->setEnabled(true);
  EXPECT_FALSE(group[0]->Down());
  EXPECT_EQ(group[0]->DrawState(), sdUp);
}

TEST_F(ToolButtonGroup, HoverLightsAndLeavingRestores) {
  group[0]->SetDown(true);
  group[0]->MouseEnter(0, 5, 5);
  // A down button under the mouse looks lit, and the hover timer runs as long as the mouse counts
  // as inside.
  EXPECT_EQ(group[0]->DrawState(), sdDownActive);
  EXPECT_TRUE(group[0]->HoverTimerActive());
  group[0]->MouseLeave(0, 50, 50);
  EXPECT_EQ(group[0]->DrawState(), sdDown);
  EXPECT_FALSE(group[0]->HoverTimerActive());
  group[1]->setEnabled(false);
  // A disabled button ignores the mouse entering, so it is not left marked as hovered.
  group[1]->MouseEnter(0, 5, 5);
  EXPECT_FALSE(group[1]->MouseInControl());
}

TEST_F(ToolButtonGroup, DoubleClickFiresOnlyOnADownButton) {
  int doubles = 0;
  // Both buttons share one counter, so the 0 after the first double click shows that a button that
  // cannot stay down reports none.
  for (auto* b : {group[0], single}) b->OnDblClick = [&](TShineSpeedButton&) { ++doubles; };
  QTest::mouseDClick(single, Qt::LeftButton, {}, QPoint(12, 12));
  EXPECT_EQ(doubles, 0);
  group[0]->SetDown(true);
  // group[0] is down and, lacking AllowAllUp, the clicks that make up the double click cannot
  // raise it.
  QTest::mouseDClick(group[0], Qt::LeftButton, {}, QPoint(12, 12));
  EXPECT_EQ(doubles, 1);
}

TEST_F(ToolButtonGroup, AcceleratorClicksAndTogglesWithAccelCharDown) {
  group[0]->SetCaption("&Line");
  group[0]->SetAccelCharDown(true);
  // A character that does not match is reported as not handled; the l matches the marked L of the
  // caption regardless of case.
  EXPECT_FALSE(group[0]->DialogChar(QLatin1Char('x')));
  EXPECT_TRUE(group[0]->DialogChar(QLatin1Char('l')));
  EXPECT_TRUE(group[0]->Down());
  EXPECT_EQ(clicks[0], 1);
}

TEST_F(ToolButtonGroup, ClickDownHookShowsPressedLookDuringClick) {
  single->SetClickDownHook(true);
  TShineDrawState during = sdUp;
  single->OnClick = [&](TShineSpeedButton& b) { during = b.DrawState(); };
  // No mouse press is involved: the hook alone gives the pressed look for the time of the handler
  // and takes it back afterwards.
  single->Click();
  EXPECT_EQ(during, sdDownActive);
  EXPECT_EQ(single->DrawState(), sdUp);
}

TEST(ToolButtonLayoutTest, BlocksArePlacedAsTheLayoutSays) {
  struct Case {
    const char* name;
    TButtonLayout layout;
    // -1 centres glyph and caption as one block; other values are the distance from the edge on
    // the glyph's side.
    int margin;
    QSize caption, glyph;
    QPoint glyphAt;
    QRect captionAt;
  } cases[] = {
      // Client 40 x 30, spacing 4.
      {"left centred", blGlyphLeft, -1, {10, 8}, {16, 16}, {5, 7}, {25, 11, 10, 8}},
      {"left margin", blGlyphLeft, 3, {10, 8}, {16, 16}, {3, 7}, {23, 11, 10, 8}},
      {"right centred", blGlyphRight, -1, {10, 8}, {16, 16}, {19, 7}, {5, 11, 10, 8}},
      {"right margin", blGlyphRight, 2, {10, 8}, {16, 16}, {22, 7}, {8, 11, 10, 8}},
      {"top centred", blGlyphTop, -1, {10, 8}, {16, 16}, {12, 1}, {15, 21, 10, 8}},
      {"bottom margin", blGlyphBottom, 1, {10, 8}, {16, 16}, {12, 13}, {15, 1, 10, 8}},
      // Glyph-top without a glyph: the spacing still pushes the caption down by half.
      {"top caption only", blGlyphTop, -1, {10, 8}, {0, 0}, {15, 9}, {15, 13, 10, 8}},
      {"glyph only", blGlyphLeft, -1, {0, 0}, {16, 16}, {12, 7}, {28, 7, 0, 0}},
  };
  // For left centred the block is 16 + 4 + 10 = 30 wide, so the glyph starts at (40 - 30) / 2 = 5
  // and the caption at 5 + 16 + 4 = 25. For right margin 2 the glyph is at 40 - 16 - 2 = 22 and
  // the caption at 22 - 4 - 10 = 8. Each block is centred on its own in the other direction.
  for (const Case& c : cases) {
    TButtonLayoutInput in;
    in.Client = QSize(40, 30);
    in.Caption = c.caption;
    // Without a caption the spacing is left out, so a lone 16 pixel glyph sits at (40 - 16) / 2 =
    // 12.
    in.HasCaption = !c.caption.isEmpty();
    in.Glyph = c.glyph;
    in.Layout = c.layout;
    in.Margin = c.margin;
    in.Spacing = 4;
    const TButtonLayoutResult r = CalcLayout(in);
    EXPECT_EQ(r.GlyphPos, c.glyphAt) << c.name;
    EXPECT_EQ(r.CaptionRect, c.captionAt) << c.name;
  }
}

namespace {

QImage Paint(TShineSpeedButton& B) {
  QImage image(B.size(), QImage::Format_RGB32);
  // A new QImage has undefined content; the fill gives any pixel that PaintTo leaves out a fixed
  // colour.
  image.fill(0xFF123456u);
  QPainter p(&image);
  B.PaintTo(p);
  return image;
}

QRgb Rgb(TColor C) { return ColorToQColor(C).rgb(); }

}  // namespace

// What the window shows of a button against the button's own look. A change of Down is
// painted by the event loop with the window's other changes, not at once; a release by
// the mouse is shown before the click's handler runs.
TEST_F(ToolButtonGroup, WindowShowsTheStateAfterTheEventLoop) {
  const auto shown = [this](TShineSpeedButton* B) {
    // Grabs the button's part of the window from the screen, in the format Paint uses, so the two
    // images can be compared directly.
    return form.screen()->grabWindow(form.winId(), B->x(), B->y(), B->width(), B->height()).toImage().convertToFormat(QImage::Format_RGB32);
  };
  int paints = 0;
  struct TPaintCount : QObject {
    int& Count;
    explicit TPaintCount(int& C) : Count(C) {}
    bool eventFilter(QObject*, QEvent* E) override {
      if (E->type() == QEvent::Paint) ++Count;
      // Returning false lets the paint event go on to the button; the filter only counts.
      return false;
    }
  } counter(paints);
  group[0]->installEventFilter(&counter);
  group[1]->SetDown(true);
  // Works off the paints still pending from showing the form and from the first SetDown, so the
  // count starts from a settled state.
  QCoreApplication::processEvents();
  paints = 0;
  // Puts group[0] down and raises group[1], so both looks change and both are compared below.
  group[0]->SetDown(true);
  EXPECT_EQ(paints, 0);
  QCoreApplication::processEvents();
  EXPECT_GE(paints, 1);
  for (TShineSpeedButton* b : {group[0], group[1]}) {
    EXPECT_EQ(b->DrawState(), b == group[0] ? sdDown : sdUp);
    EXPECT_EQ(shown(b), Paint(*b)) << (b == group[0]);
  }
  QImage during, look;
  // Takes the screen and the button's own look at the same moment inside the handler, because the
  // state may change again after it.
  group[2]->OnClick = [&](TShineSpeedButton& B) {
    during = shown(&B);
    look = Paint(B);
  };
  Click(group[2]);
  EXPECT_TRUE(group[2]->Down());
  // Two null images would compare equal, so this proves that the handler ran.
  EXPECT_FALSE(look.isNull());
  EXPECT_EQ(during, look);
}

TEST(ToolButtonPaintTest, NormalFrameAndFaceAreExact) {
  TShineSpeedButton b;
  b.resize(10, 8);
  const QImage up = Paint(b);
  EXPECT_EQ(up.pixel(0, 0), Rgb(clBtnHighlight));
  EXPECT_EQ(up.pixel(8, 0), Rgb(clBtnHighlight));
  // Lines stop before their end points: the top-right and bottom-left corners stay face.
  EXPECT_EQ(up.pixel(9, 0), Rgb(clBtnFace));
  EXPECT_EQ(up.pixel(0, 7), Rgb(clBtnFace));
  // The outer right and bottom lines meet in this corner; the shadow line lies one pixel further
  // in, at (8, 6).
  EXPECT_EQ(up.pixel(9, 7), Rgb(clWindowFrame));
  EXPECT_EQ(up.pixel(0, 6), Rgb(clBtnHighlight));
  EXPECT_EQ(up.pixel(8, 6), Rgb(clBtnShadow));
  EXPECT_EQ(up.pixel(4, 4), Rgb(clBtnFace));
  b.SetUpFrame(false);
  EXPECT_EQ(Paint(b).pixel(0, 0), Rgb(clBtnFace));
}

TEST(ToolButtonPaintTest, GradientFaceUsesTheStrip) {
  TShineSpeedButton b;
  // At 256 pixels wide, black to white rises one level per column, so the grey at x is exactly x.
  // The frame is off so that columns 0 and 255 show the gradient too.
  b.resize(256, 4);
  b.SetUpFrame(false);
  b.Colors().SetGradation(true);
  b.Colors().SetColor(clBlack);
  b.Colors().SetGradColor(clWhite);
  const QImage image = Paint(b);
  for (int x : {0, 100, 255}) EXPECT_EQ(image.pixel(x, 2), qRgb(x, x, x)) << x;
}

TEST(ToolButtonPaintTest, DisabledDefaultShowsEngravedEdges) {
  TShineSpeedButton b;
  b.resize(20, 20);
  b.SetUpFrame(false);
  b.SetDisabledHighlight(clWhite);
  b.SetDisabledShadow(clRed);
  QImage glyph(4, 4, QImage::Format_ARGB32);
  glyph.fill(0xFF808000u);
  glyph.setPixel(0, 0, 0xFF0000FFu);  // one picture pixel: one white mask pixel at (0, 0)
  b.SetGlyph(&glyph);
  b.setEnabled(false);
  const QImage image = Paint(b);
  // The 4 x 4 glyph is centred in 20 x 20, so its corner lies at (8, 8): shadow there, highlight
  // at (9, 9), plain face at (10, 10).
  const QPoint at((20 - 4) / 2, (20 - 4) / 2);
  EXPECT_EQ(image.pixel(at), Rgb(clRed));                    // shadow on top
  EXPECT_EQ(image.pixel(at + QPoint(1, 1)), Rgb(clWhite));   // highlight one pixel down and right
  EXPECT_EQ(image.pixel(at + QPoint(2, 2)), Rgb(clBtnFace)); // nothing else of the glyph
}

}  // namespace kvtest::shine_speed_button_test
