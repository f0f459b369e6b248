#pragma once
// Drives the main window's modal file dialogs from the event loop: the action runs on
// the dialog once it is up; a dialog the action leaves open is cancelled after some
// seconds, so no test ever waits on one.

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace kvtest {

template <class TDialog>
void WhenDialogShows(std::function<void(TDialog&)> Action) {
  auto* poll = new QTimer(qApp);
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, Action] {
    auto* d = dynamic_cast<TDialog*>(QApplication::activeModalWidget());
    if (d == nullptr) return;
    poll->stop();
    poll->deleteLater();
    QPointer<QDialog> guard(d);
    Action(*d);
    QTimer::singleShot(60000, qApp, [guard] {
      if (guard && guard->isVisible()) guard->reject();
    });
  });
  poll->start();
}

// Types a name into a file dialog's name field as the user does (a name with a folder
// also opens that folder).
inline void TypeFileName(QFileDialog& D, const QString& Name) {
  const QFileInfo info(Name);
  if (Name.contains(QLatin1Char('/'))) D.setDirectory(info.path());
  D.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(info.fileName());
}

}  // namespace kvtest
