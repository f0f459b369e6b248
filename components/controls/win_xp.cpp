/*
 * Attaches itself to a form once both placement checks pass, so a refused marker never joins the
 * form's children.
 */
#include "components/controls/win_xp.h"

#include <QWidget>

#include "components/controls/control_types.h"

TWinXP::TWinXP(QWidget* Owner) : QObject(nullptr) {
  if (!Owner || !Owner->isWindow()) throw EComponentError("Control parent must be a form!");
  for (QObject* child : Owner->children())
    if (dynamic_cast<TWinXP*>(child)) throw EComponentError("Only one instance of TWinXP allowed on form");
  setParent(Owner);
}
