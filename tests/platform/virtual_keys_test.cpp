#include "platform/virtual_keys.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include "platform/cursors.h"

TEST(VirtualKeysTest, QtKeysMapToWindowsCodes) {
  struct Case { int qt; Qt::KeyboardModifiers mods; int vk; } cases[] = {
      {Qt::Key_A, Qt::NoModifier, 'A'},
      {Qt::Key_7, Qt::NoModifier, '7'},
      {Qt::Key_7, Qt::KeypadModifier, VK_NUMPAD0 + 7},
      {Qt::Key_F12, Qt::NoModifier, VK_F1 + 11},
      {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE},
      {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN},
      {Qt::Key_Delete, Qt::NoModifier, VK_DELETE},
      {Qt::Key_PageDown, Qt::NoModifier, VK_NEXT},
      {Qt::Key_Minus, Qt::NoModifier, VK_OEM_MINUS},
      {Qt::Key_Minus, Qt::KeypadModifier, VK_SUBTRACT},
      {Qt::Key_Asterisk, Qt::NoModifier, VK_OEM_1},  // Shift + ":" on the Japanese keyboard
      {Qt::Key_Exclam, Qt::ShiftModifier, '1'},
      {Qt::Key_Home, Qt::KeypadModifier, VK_HOME},
      {Qt::Key_unknown, Qt::NoModifier, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(VirtualKeyFromQtKey(c.qt, c.mods), c.vk) << std::hex << c.qt;
  EXPECT_EQ(QtKeyFromVirtualKey(VK_RETURN), Qt::Key_Return);
  EXPECT_EQ(QtKeyFromVirtualKey(VK_OEM_1), Qt::Key_Colon);
  EXPECT_EQ(QtKeyFromVirtualKey(VK_NUMPAD0 + 3), Qt::Key_3);
  EXPECT_EQ(QtKeyFromVirtualKey(0xFF), 0);
}

TEST(VirtualKeysTest, HeldKeysFollowPressAndRelease) {
  InstallKeyStateTracker();
  QWindow window;
  EXPECT_FALSE(IsVirtualKeyDown(VK_ESCAPE));
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &press);
  EXPECT_TRUE(IsVirtualKeyDown(VK_ESCAPE));
  QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, QString(), true);
  QCoreApplication::sendEvent(&window, &repeat);
  EXPECT_TRUE(IsVirtualKeyDown(VK_ESCAPE));  // auto-repeat is no release
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &release);
  EXPECT_FALSE(IsVirtualKeyDown(VK_ESCAPE));
  EXPECT_EQ(ShiftStateFromQt(Qt::ShiftModifier | Qt::ControlModifier, Qt::RightButton), ssShift | ssCtrl | ssRight);
  EXPECT_EQ(ShiftStateFromQt(Qt::AltModifier, Qt::LeftButton | Qt::MiddleButton), ssAlt | ssLeft | ssMiddle);
}

TEST(VirtualKeysTest, CursorNumbers) {
  EXPECT_EQ(CursorFromId(crCross).shape(), Qt::CrossCursor);
  EXPECT_EQ(CursorFromId(crHourGlass).shape(), Qt::WaitCursor);
  EXPECT_EQ(CursorFromId(12345).shape(), Qt::ArrowCursor);
  RegisterCursor(5, QCursor(Qt::OpenHandCursor));
  EXPECT_EQ(CursorFromId(5).shape(), Qt::OpenHandCursor);
  EXPECT_EQ(WidgetCursorId(nullptr), crDefault);
}

// Setting the cursor a widget shows already changes nothing; a cursor set past the
// numbers, or registered anew under the number, is replaced all the same.
TEST(VirtualKeysTest, WidgetCursorsSetOnlyWhenTheyDiffer) {
  QWidget parent;  // a child widget, as the drawing surface is: a window keeps its cursor flag
  QWidget& w = *new QWidget(&parent);
  const auto shape = [&w] { return w.testAttribute(Qt::WA_SetCursor) ? w.cursor().shape() : Qt::BitmapCursor; };
  RegisterCursor(901, QCursor(Qt::OpenHandCursor));
  struct Step {
    const char* What;
    int Id;
    Qt::CursorShape Direct;  // set past the numbers first (BitmapCursor: not)
    Qt::CursorShape Registered;  // registered anew under 901 first
    Qt::CursorShape Want;  // BitmapCursor: the widget's own unset
  } steps[] = {
      {"cross", crCross, Qt::BitmapCursor, Qt::BitmapCursor, Qt::CrossCursor},
      {"cross again", crCross, Qt::BitmapCursor, Qt::BitmapCursor, Qt::CrossCursor},
      {"own", 901, Qt::BitmapCursor, Qt::BitmapCursor, Qt::OpenHandCursor},
      {"own after a direct set", 901, Qt::WaitCursor, Qt::BitmapCursor, Qt::OpenHandCursor},
      {"own registered anew", 901, Qt::BitmapCursor, Qt::ClosedHandCursor, Qt::ClosedHandCursor},
      {"default", crDefault, Qt::BitmapCursor, Qt::BitmapCursor, Qt::BitmapCursor},
      {"default after a direct set", crDefault, Qt::IBeamCursor, Qt::BitmapCursor, Qt::BitmapCursor},
  };
  for (const Step& s : steps) {
    if (s.Direct != Qt::BitmapCursor) w.setCursor(s.Direct);
    if (s.Registered != Qt::BitmapCursor) RegisterCursor(901, QCursor(s.Registered));
    SetWidgetCursor(&w, s.Id);
    EXPECT_EQ(shape(), s.Want) << s.What;
    EXPECT_EQ(WidgetCursorId(&w), s.Id) << s.What;
  }
}

// The number set on a widget goes with it: a widget made later, at its address or not,
// starts without one, and setting the same number on it takes effect.
TEST(VirtualKeysTest, AGoneWidgetsCursorNumberGoesWithIt) {
  QWidget parent;
  for (int i = 0; i < 32; ++i) {
    auto* w = new QWidget(&parent);
    EXPECT_EQ(WidgetCursorId(w), crDefault) << i;
    EXPECT_FALSE(w->testAttribute(Qt::WA_SetCursor)) << i;
    SetWidgetCursor(w, crCross);
    EXPECT_EQ(WidgetCursorId(w), crCross) << i;
    EXPECT_EQ(w->cursor().shape(), Qt::CrossCursor) << i;
    delete w;
  }
}
