/*
 * Wraps an arrow control that reports steps but never moves by itself: DeltaPos lets ComputeChange
 * work out the new position, ask the handlers and show the result in the associated edit, then
 * refuses the native step. The arrow control is replaced whenever a style changes, with the
 * associate detached before and attached again after. The associate is a sibling widget beside
 * which this one docks, and it is forgotten when it is destroyed.
 */
#include "components/controls/s_up_down.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QStyle>
#include <QTreeView>
#include <algorithm>
#include <initializer_list>

#include "components/controls/control_types.h"
#include "platform/codepage.h"

namespace {

// Database edits of the platform cannot be buddies; their classes are known by name.
bool IsDatabaseEditClass(const QMetaObject* Meta) {
  // Walks up the base classes too, so a class derived from one of these is also recognised.
  for (; Meta; Meta = Meta->superClass()) {
    const QLatin1String name(Meta->className());
    if (name == QLatin1String("TDBEdit") || name == QLatin1String("TDBMemo")) return true;
  }
  return false;
}

bool CanBeBuddy(QWidget* Control) {
  return !dynamic_cast<TSUpDown*>(Control) && !dynamic_cast<QTreeView*>(Control) &&
         !dynamic_cast<QListView*>(Control) && !IsDatabaseEditClass(Control->metaObject());
}

// Fills the "%s" of a message in turn; a value's own text is never searched again.
std::string FormatNames(std::string Text, std::initializer_list<std::string> Values) {
  // The search goes on behind the inserted value, so a "%s" inside a name stays as it is. Values
  // without a placeholder left are dropped.
  std::size_t from = 0;
  for (const std::string& value : Values) {
    const std::size_t at = Text.find("%s", from);
    if (at == std::string::npos) break;
    Text.replace(at, 2, value);
    from = at + value.size();
  }
  return Text;
}

}  // namespace

TSUpDown::TSUpDown(QWidget* Parent) : QWidget(Parent) {
  const int arrow = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  resize(arrow, arrow * 3 / 2);
  RecreateArrows();
}

TSUpDown::~TSUpDown() {
  QObject::disconnect(AssociateGone);
  DetachBuddy();
}

// --- Position ---

void TSUpDown::SetPosition(int Value) {
  if (Value == FPosition) return;
  FPosition = Value;
  NewValue = Value;
  // A delta of 0 marks this as no arrow step: ComputeChange then takes NewValue as it stands and
  // reports supdNone.
  NewDelta = 0;
  ComputeChange();
}

// Works out the step from the sign of NewDelta; its size comes from FIncrement. The result is cut
// at the limit: from 9 with an increment of 5 and a maximum of 10, 14 becomes 10. At the limit
// itself the direction turns to supdNone, but the handlers are still asked.
bool TSUpDown::ComputeChange() {
  TSUpDownDirection direction = NewDelta < 0 ? supdDown : (NewDelta > 0 ? supdUp : supdNone);
  if (direction == supdUp) {
    if (FPosition < FMax) {
      NewValue = FPosition + FIncrement;
    } else {
      NewValue = FMax;
      direction = supdNone;
    }
    NewValue = std::min(NewValue, FMax);
  } else if (direction == supdDown) {
    if (FPosition > FMin) {
      NewValue = FPosition - FIncrement;
    } else {
      NewValue = FMin;
      direction = supdNone;
    }
    NewValue = std::max(NewValue, FMin);
  }
  bool allow = true;
  if (OnChanging) OnChanging(*this, allow);
  if (OnChangingEx) OnChangingEx(*this, allow, NewValue, direction);
  if (allow) {
    FPosition = NewValue;
    ShowPositionInAssociate();
  }
  // The constant result makes DeltaPos refuse the native step, even when the position was taken
  // over here.
  return false;
}

// The arrow control's step: computed here, and refused to the arrow control. The step's
// direction is what OnClick reports, as the arrow control's own position never moves.
bool TSUpDown::DeltaPos(int NativePosition, int Delta) {
  NewValue = NativePosition + Delta;
  NewDelta = Delta;
  const bool refuse = !ComputeChange();
  if (Delta != 0) ButtonClick(Delta > 0 ? btNext : btPrev);
  return refuse;
}

void TSUpDown::ButtonClick(TUDBtnType Button) {
  if (OnClick) OnClick(*this, Button);
}

void TSUpDown::ShowPositionInAssociate() {
  // Other kinds of widget can be associates as well, but only a line edit shows the number.
  if (auto* edit = qobject_cast<QLineEdit*>(FAssociate.data())) edit->setText(QString::number(FPosition));
}

// --- The arrow control ---

void TSUpDown::RecreateArrows() {
  // The old control must let go of its buddy before it is deleted. The style is handed over at
  // construction, which is why each style setter comes through here.
  DetachBuddy();
  delete Native;
  TUpDownArrows::TStyle style;
  style.Horizontal = FOrientation == udHorizontal;
  style.ArrowKeys = FArrowKeys;
  style.Wrap = FWrap;
  style.Thousands = FThousands;
  style.AlignLeft = FAlignButton == udLeft;
  Native = new TUpDownArrows(this, style);
  Native->setGeometry(rect());
  // A child created while its parent is already on screen stays hidden until it is shown.
  Native->show();
  Native->SetRange(FMin, FMax);
  Native->SetPosition(FPosition);
  Native->SetIncrement(FIncrement);
  Native->OnDeltaPos = [this](int Position, int Delta) { return DeltaPos(Position, Delta); };
  AttachBuddy();
}

void TSUpDown::AttachBuddy() {
  if (!FAssociate || !Native) return;
  Native->SetBuddy(FAssociate);
  // Docked beside the associate, as tall as it; the associate keeps its own size.
  const QRect a = FAssociate->geometry();
  // For an associate at x 100 with a width of 50 and an own width of 17, this gives 150 at the
  // right or 83 at the left.
  const int x = FAlignButton == udRight ? a.x() + a.width() : a.x() - width();
  setGeometry(x, a.y(), width(), a.height());
  Native->setGeometry(rect());
}

void TSUpDown::DetachBuddy() {
  if (Native) Native->SetBuddy(nullptr);
}

// --- Styles ---

void TSUpDown::SetOrientation(TUDOrientation Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  // Width and height are swapped first, because RecreateArrows sizes the new control from rect().
  resize(height(), width());
  RecreateArrows();
}

void TSUpDown::SetAlignButton(TUDAlignButton Value) {
  if (Value == FAlignButton) return;
  FAlignButton = Value;
  RecreateArrows();
}

void TSUpDown::SetArrowKeys(bool Value) {
  if (Value == FArrowKeys) return;
  FArrowKeys = Value;
  RecreateArrows();
}

void TSUpDown::SetThousands(bool Value) {
  if (Value == FThousands) return;
  FThousands = Value;
  RecreateArrows();
}

void TSUpDown::SetWrap(bool Value) {
  if (Value == FWrap) return;
  FWrap = Value;
  RecreateArrows();
}

void TSUpDown::changeEvent(QEvent* Event) {
  // When the layout direction changes, the arrows move to the other side of the associate.
  if (Event->type() == QEvent::LayoutDirectionChange) SetAlignButton(FAlignButton == udRight ? udLeft : udRight);
  QWidget::changeEvent(Event);
}

// --- Associate ---

void TSUpDown::SetAssociate(QWidget* Control) {
  // A sibling that already has this control as its associate raises the error before anything is
  // changed, so the present associate is kept.
  if (Control && parentWidget()) {
    for (QObject* sibling : parentWidget()->children()) {
      auto* other = dynamic_cast<TSUpDown*>(sibling);
      if (!other || other == this || other->FAssociate != Control) continue;
      throw EComponentError(FormatNames("%s は既に %s に関連付けられています",
                                        {QStringToSjis(Control->objectName()), QStringToSjis(other->objectName())}));
    }
  }
  DetachBuddy();
  // Otherwise the end of the old associate would later clear the new one.
  QObject::disconnect(AssociateGone);
  FAssociate = nullptr;
  // The associate must have the same parent, since docking uses its geometry in the parent's
  // coordinates. Null or an unsuitable control leaves no associate and raises no error.
  if (!Control || Control->parentWidget() != parentWidget() || !CanBeBuddy(Control)) return;
  FAssociate = Control;
  AssociateGone = QObject::connect(Control, &QObject::destroyed, this, [this] {
    DetachBuddy();
    FAssociate = nullptr;
  });
  AttachBuddy();
  ShowPositionInAssociate();
}
