/*
 * Reads the local clock through Qt and returns it as a day number, a sortable text or separate
 * fields.
 */
#include "platform/date_time.h"

#include <QDateTime>

double NowDateTime() {
  const QDateTime now = QDateTime::currentDateTime();
  const qint64 days = QDate(1899, 12, 30).daysTo(now.date());
  // At noon the fraction is 43200000 / 86400000.0 = 0.5.
  return static_cast<double>(days) + now.time().msecsSinceStartOfDay() / 86400000.0;
}

std::string NowStampText() {
  return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss")).toStdString();
}

TLocalDateTime NowLocalDateTime() {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  return TLocalDateTime{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}
