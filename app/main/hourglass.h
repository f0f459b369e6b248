#pragma once
// The hourglass cursor for the life of a scope, the default one again at its end (also
// when the scope is left by an error).

#include <QApplication>
#include <QCursor>

struct THourglass {
  THourglass() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~THourglass() { QApplication::restoreOverrideCursor(); }
  THourglass(const THourglass&) = delete;
  THourglass& operator=(const THourglass&) = delete;
};
