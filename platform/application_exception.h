#pragma once
// The application's handling of an exception that an event handler let through: the
// message is shown in an error box owned by the active window and the event loop goes
// on. Qt does not let exceptions cross its event dispatch, so every place that calls
// handlers of the program from a Qt event catches and hands the exception here, and the
// program's application object catches whatever still reaches its event delivery.

#include <QApplication>
#include <exception>
#include <functional>
#include <string>

void HandleApplicationException(const std::exception& E);

// What the exception being handled says (call it inside a catch block only): the text of
// a standard exception (the program's carry Shift-JIS), a general text naming Where for
// anything else.
std::string CaughtExceptionText(const char* Where);
// Reports the exception being handled (inside a catch block only): through the error box
// while the program shows a window, else in the log, with Where naming the place.
void ReportCaughtException(const char* Where);
// A text the user must read: the error box while the program shows a window, else the log.
void ReportErrorText(const std::string& Text, const char* Where);
// A text the user must read although no window is shown yet (a start that ends at
// once): in the error box whenever the program has a screen, and in the log as well.
void ReportErrorTextInBox(const std::string& Text, const char* Where);

// Runs Deliver; an exception it lets through is reported and the answer is false.
bool DeliverReportingExceptions(const std::function<bool()>& Deliver, const char* Where);

// The program's application object: every exception that reaches the event delivery is
// reported and the event loop goes on, instead of ending the program.
class TReportingApplication : public QApplication {
public:
  TReportingApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}
  bool notify(QObject* Receiver, QEvent* Event) override;
};
