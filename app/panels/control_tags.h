#pragma once
// The Tag number a control carries (which history popup an arrow button opens, which
// mode a button stands for), kept as a property of the Qt object.

#include <QObject>
#include <QVariant>

inline int TagOf(const QObject* Object) { return Object ? Object->property("Tag").toInt() : 0; }
inline void SetTag(QObject* Object, int Tag) {
  if (Object) Object->setProperty("Tag", Tag);
}
