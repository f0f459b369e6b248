#pragma once
// A shown, active top-level window for the combo tests, and an event log that the
// controls' handlers write to.

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class TComboWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    Window = std::make_unique<QWidget>();
    Window->resize(420, 320);
  }
  void TearDown() override { Window.reset(); }

  // Shows the window and waits until it has the focus, so focus changes are real.
  void Show() {
    Window->show();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
  }

  std::unique_ptr<QWidget> Window;
  std::vector<std::string> Log;
};
