// The looks the settings give the controls, and the desktop fit of a window rectangle.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <gtest/gtest.h>

#include "components/controls/control_looks.h"
#include "components/controls/s_check_box.h"
#include "model/environment/main_settings.h"

namespace {

// A position outside the desktop goes to 10 on that axis, and a size too large shrinks to the
// desktop less 10, so 3000 x 2000 becomes 1910 x 1070. A top of 1080 already counts as outside,
// because the last row of the desktop is 1079.
TEST(ControlLooks, FitRectToDesktopKeepsAWindowReachable) {
  const QRect desk(0, 0, 1920, 1080);
  struct TCase {
    const char* Name;
    QRect In, Out;
  };
  const TCase cases[] = {
      {"on the desktop stays", {100, 100, 800, 600}, {100, 100, 800, 600}},
      {"left beyond the desktop", {5000, 100, 800, 600}, {10, 100, 800, 600}},
      {"left of the desktop", {-50, 100, 800, 600}, {10, 100, 800, 600}},
      {"top beyond", {100, 1080, 800, 600}, {100, 10, 800, 600}},
      {"too wide and too tall", {0, 0, 3000, 2000}, {0, 0, 1910, 1070}},
  };
  for (const TCase& c : cases) {
    QRect r = c.In;
    FitRectToDesktop(r, desk);
    EXPECT_EQ(r, c.Out) << c.Name;
  }
}

TEST(ControlLooks, ButtonLookFollowsTheFlatAndTransparentSettings) {
  // The settings are shared by the whole program, so they are put back on the last line. The
  // checks between are EXPECT, which carry on after a failure and so still reach that line.
  const TScreenSettings saved = ScreenSettings;
  QWidget form;
  auto* button = new TShineSpeedButton(&form);
  auto* check = new TSCheckBox(&form);
  ScreenSettings.ButtonFlat = true;
  ScreenSettings.ButtonTransparent = true;
  EXPECT_EQ(GetShineButtonFrameType(), ftFlatFrame);
  // Only the form is passed; the button and the check box are found as its children.
  ApplyButtonLook(form, GetShineButtonFrameType());
  EXPECT_EQ(button->FrameType(), ftFlatFrame);
  EXPECT_TRUE(button->Transparent());
  EXPECT_TRUE(check->Transparent());
  ScreenSettings.ButtonFlat = false;
  EXPECT_EQ(GetShineButtonFrameType(), ftEnclosedFrame);  // never the normal frame
  QComboBox combo;
  EnableHisCombo(combo, false);
  EXPECT_FALSE(combo.isEnabled());
  EXPECT_EQ(combo.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));
  QImage icon;
  EXPECT_FALSE(IconFileToBitmap(icon, "\\nowhere\\none.ico"));
  // The load fails, yet the image has a format that a fresh QImage lacks, so the call sets up its
  // output even when it returns false.
  EXPECT_EQ(icon.format(), QImage::Format_RGB888);
  ScreenSettings = saved;
}

}  // namespace
