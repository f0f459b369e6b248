#include "platform/cursors.h"

#include <QVariant>
#include <QWidget>
#include <map>

namespace {

std::map<int, QCursor>& OwnCursors() {
  static std::map<int, QCursor> cursors;
  return cursors;
}

const char* const cCursorIdProperty = "kvCursorId";

}  // namespace

void RegisterCursor(int Id, const QCursor& Cursor) { OwnCursors()[Id] = Cursor; }

QCursor CursorFromId(int Id) {
  switch (Id) {
    case crDefault: case crArrow: return QCursor(Qt::ArrowCursor);
    case crNone: return QCursor(Qt::BlankCursor);
    case crCross: return QCursor(Qt::CrossCursor);
    case crIBeam: return QCursor(Qt::IBeamCursor);
    case crSize: case crSizeAll: return QCursor(Qt::SizeAllCursor);
    case crSizeNESW: return QCursor(Qt::SizeBDiagCursor);
    case crSizeNS: return QCursor(Qt::SizeVerCursor);
    case crSizeNWSE: return QCursor(Qt::SizeFDiagCursor);
    case crSizeWE: return QCursor(Qt::SizeHorCursor);
    case crUpArrow: return QCursor(Qt::UpArrowCursor);
    case crHourGlass: case crSQLWait: return QCursor(Qt::WaitCursor);
    case crDrag: case crMultiDrag: return QCursor(Qt::DragCopyCursor);
    case crNoDrop: case crNo: return QCursor(Qt::ForbiddenCursor);
    case crHSplit: return QCursor(Qt::SplitHCursor);
    case crVSplit: return QCursor(Qt::SplitVCursor);
    case crAppStart: return QCursor(Qt::BusyCursor);
    case crHelp: return QCursor(Qt::WhatsThisCursor);
    case crHandPoint: return QCursor(Qt::PointingHandCursor);
    default: break;
  }
  const auto it = OwnCursors().find(Id);
  return it != OwnCursors().end() ? it->second : QCursor(Qt::ArrowCursor);
}

int WidgetCursorId(const QWidget* Widget) {
  if (Widget == nullptr) return crDefault;
  const QVariant v = Widget->property(cCursorIdProperty);
  return v.isValid() ? v.toInt() : crDefault;
}

void SetWidgetCursor(QWidget* Widget, int Id) {
  if (Widget == nullptr) return;
  // The commands set their cursor on every pick: a widget that shows it already is left
  // alone, as setting the number goes through every event filter of the program. What
  // the widget shows is compared too, so a cursor set some other way, or registered
  // anew under the number, is still replaced.
  const QVariant shown = Widget->property(cCursorIdProperty);
  if (shown.isValid() && shown.toInt() == Id &&
      (Id == crDefault ? !Widget->testAttribute(Qt::WA_SetCursor)
                       : Widget->testAttribute(Qt::WA_SetCursor) && Widget->cursor() == CursorFromId(Id)))
    return;
  Widget->setProperty(cCursorIdProperty, Id);
  if (Id == crDefault) Widget->unsetCursor();
  else Widget->setCursor(CursorFromId(Id));
}
