/*
 * Turns exceptions and error texts into a message box or a log line. TReportingApplication::notify
 * passes each event through DeliverReportingExceptions, whose catch block leads to
 * CaughtExceptionText for the wording and then to ReportErrorText for the choice between box and
 * log. Texts stay Shift-JIS up to the box and are converted to UTF-8 only for the log.
 */
#include "platform/application_exception.h"

#include <QCoreApplication>
#include <QWidget>

#include "platform/codepage.h"
#include "platform/message_box.h"

namespace {
bool ShowsAWindow() {
  // A plain QCoreApplication, or none at all, fails the cast, so the widget list is asked for only
  // when a QApplication exists.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) return true;
  return false;
}

void ShowErrorBox(const std::string& Text) {
  TMessageBoxRequest request;
  request.Title = QStringToSjis(QCoreApplication::applicationName());
  request.Text = Text;
  request.IconId = idiMessageError;
  request.Buttons = {{"OK", IDOK}};
  PlatformMessageBeep(TBeepSound::Error);
  ShowPlatformMessageBox(request);
}
}  // namespace

void HandleApplicationException(const std::exception& E) {
  ShowErrorBox(E.what());  // the program's exceptions carry Shift-JIS texts
}

std::string CaughtExceptionText(const char* Where) {
  try {
    // Rethrows the exception in flight to sort it by type; with none in flight this would end the
    // program through std::terminate.
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return std::string("予期しないエラーが発生しました (") + Where + ")";
  }
}

void ReportErrorText(const std::string& Text, const char* Where) {
  if (ShowsAWindow()) {
    ShowErrorBox(Text);
    return;
  }
  qCritical("%s: %s", Where, SjisToQString(Text).toUtf8().constData());
}

void ReportErrorTextInBox(const std::string& Text, const char* Where) {
  qCritical("%s: %s", Where, SjisToQString(Text).toUtf8().constData());
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) ShowErrorBox(Text);
}

void ReportCaughtException(const char* Where) { ReportErrorText(CaughtExceptionText(Where), Where); }

bool DeliverReportingExceptions(const std::function<bool()>& Deliver, const char* Where) {
  try {
    return Deliver();
  } catch (...) {
    ReportCaughtException(Where);
    // For notify, false tells Qt that the event was not handled.
    return false;
  }
}

bool TReportingApplication::notify(QObject* Receiver, QEvent* Event) {
  return DeliverReportingExceptions([&] { return QApplication::notify(Receiver, Event); }, "event handler");
}
