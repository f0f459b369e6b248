#pragma once
// The marker that a form uses the themed look of the platform's controls. A form may
// hold one. Qt draws every control in the desktop's style already, so the marker has
// nothing further to switch on; it keeps the placement rules.

#include <QObject>

class QWidget;

class TWinXP : public QObject {
public:
  // Owner must be a form (a top-level widget) holding no other TWinXP; otherwise
  // EComponentError is thrown.
  explicit TWinXP(QWidget* Owner);
};
