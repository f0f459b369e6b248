/*
 * Holds the steps that tie a settings form to the drawing program that started it. It answers the
 * link's questions, centres the form on the other program's screen, cuts the children's signals
 * before the form goes, and runs event steps so that their exceptions are reported. The functions
 * keep no state and work on the form passed in.
 */
#include "settings/common/program_link.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "platform/application_exception.h"
#include "platform/beep.h"
#include "platform/float_text.h"

bool AnswerDrawingProgram(QWidget& Form, std::uint32_t Msg, std::int32_t& MsgResult) {
  switch (Msg) {
    case LinkPresenceQuery:
      // A modal dialog of this program leaves the form unable to take input.
      if (Form.isEnabled() && Form.isVisible() && !QApplication::activeModalWidget()) MsgResult = 1;
      return true;
    case LinkToFront:
      Form.raise();
      Form.activateWindow();
      return true;
    case LinkBeep: Beep(); return true;
    default: return false;
  }
}

QRect CentreOnOwnerScreen(QWidget& Form, const std::vector<std::string>& Arguments) {
  QScreen* screen = nullptr;
  std::int32_t handle = -1;
  // Text that is not a number resets the handle to -1, so the owner lookup below is skipped.
  if (!Arguments.empty() && !TryStrToInt(Arguments[0], handle)) handle = -1;
  if (handle > 0 && QGuiApplication::platformName() != QLatin1String("offscreen")) {
    // The drawing program's window, as far as the platform can name it.
    std::unique_ptr<QWindow> owner(QWindow::fromWinId(static_cast<WId>(handle)));
    // screenAt gives null when the window's centre lies on no screen, and the primary screen is
    // used then.
    if (owner) screen = QGuiApplication::screenAt(owner->geometry().center());
  }
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen && !QGuiApplication::screens().isEmpty()) screen = QGuiApplication::screens().first();
  if (!screen) return QRect();
  const QRect m = screen->geometry();
  // Uses the form's present size, so that must be final: a form 600 wide on a screen 1920 wide
  // starting at 1920 goes to 1920 + 660 = 2580.
  Form.move(m.left() + (m.width() - Form.width()) / 2, m.top() + (m.height() - Form.height()) / 2);
  return m;
}

void DisconnectChildrenFrom(QWidget& Form) {
  // findChildren descends through all levels, and the null signal and slot cover every connection
  // to Form, including lambdas that have it as their context.
  for (QObject* child : Form.findChildren<QObject*>()) QObject::disconnect(child, nullptr, &Form, nullptr);
}

// Catching everything keeps an exception of Step from passing into Qt's event handling, which does
// not support that.
void RunReporting(const char* Where, const std::function<void()>& Step) {
  try {
    Step();
  } catch (...) {
    ReportCaughtException(Where);
  }
}
