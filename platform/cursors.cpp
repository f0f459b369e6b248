#include "platform/cursors.h"

#include <QWidget>
#include <map>
#include <unordered_map>

namespace {

std::map<int, QCursor>& OwnCursors() {
  static std::map<int, QCursor> cursors;
  return cursors;
}

// The number each widget was given last, forgotten when the widget goes. A table of our
// own rather than a property of the widget: a property costs a search of the widget's
// meta data to read, and an event through every event filter of the program to set,
// and the commands ask on every pick. Never destroyed, as widgets may outlive the
// program's statics.
std::unordered_map<const QWidget*, int>& WidgetCursorIds() {
  static auto* ids = new std::unordered_map<const QWidget*, int>;
  return *ids;
}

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
  const auto& ids = WidgetCursorIds();
  const auto it = ids.find(Widget);
  return it != ids.end() ? it->second : crDefault;
}

void SetWidgetCursor(QWidget* Widget, int Id) {
  if (Widget == nullptr) return;
  // The commands set their cursor on every pick: a widget that shows it already is left
  // alone, as a cursor set goes as an event through every event filter of the program. What
  // the widget shows is compared too, so a cursor set some other way, or registered
  // anew under the number, is still replaced.
  auto& ids = WidgetCursorIds();
  auto it = ids.find(Widget);
  if (it != ids.end() && it->second == Id &&
      (Id == crDefault ? !Widget->testAttribute(Qt::WA_SetCursor)
                       : Widget->testAttribute(Qt::WA_SetCursor) && Widget->cursor() == CursorFromId(Id)))
    return;
  if (it == ids.end()) {
    ids.emplace(Widget, Id);
    QObject::connect(Widget, &QObject::destroyed, [Widget] { WidgetCursorIds().erase(Widget); });
  } else {
    it->second = Id;
  }
  if (Id == crDefault) Widget->unsetCursor();
  else Widget->setCursor(CursorFromId(Id));
}
