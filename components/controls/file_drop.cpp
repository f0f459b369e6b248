/*
 * Turns local files dropped on a widget into one OnFileDrop call with their program paths and the
 * drop point. An event filter sits on the hooked widget, which is the chosen control or else the
 * owner when that is a window. Hooking and unhooking come in pairs, because the widget's own
 * accept-drops setting is saved on the way in and put back on the way out.
 */
#include "components/controls/file_drop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "components/controls/control_types.h"
#include "platform/application_exception.h"
#include "platform/file_system.h"
#include "platform/program_path.h"

namespace {

bool HasLocalFiles(const QMimeData* Data) {
  if (!Data || !Data->hasUrls()) return false;
  for (const QUrl& url : Data->urls())
    if (url.isLocalFile()) return true;
  return false;
}

}  // namespace

TFileDrop::TFileDrop(QWidget* Owner) : QObject(Owner), Owner(Owner) { HookControl(); }

TFileDrop::~TFileDrop() { UnhookControl(); }

void TFileDrop::HookControl() {
  QWidget* target = FControl ? FControl.data() : (Owner && Owner->isWindow() ? Owner.data() : nullptr);
  if (!target) throw EComponentError("Invalidate Window Handle in FileDrop");
  Hooked = target;
  HookedAcceptedDrops = target->acceptDrops();
  target->installEventFilter(this);
  target->setAcceptDrops(FAccept);
}

void TFileDrop::UnhookControl() {
  if (Hooked) {
    Hooked->removeEventFilter(this);
    Hooked->setAcceptDrops(HookedAcceptedDrops);
  }
  Hooked = nullptr;
}

void TFileDrop::SetControl(QWidget* Value) {
  // Unhooking must come first: HookControl overwrites Hooked and the saved setting, and the old
  // widget would keep the filter.
  UnhookControl();
  QObject::disconnect(ControlGone);
  FControl = Value;
  if (Value)
    ControlGone = QObject::connect(Value, &QObject::destroyed, this, [this] {
      // The control is already being destroyed, so nothing is restored on it; accepting then stays
      // off until SetAccept turns it on again.
      Hooked = nullptr;
      FControl = nullptr;
      FAccept = false;
    });
  HookControl();
}

void TFileDrop::SetAccept(bool Value) {
  if (Value == FAccept) return;
  FAccept = Value;
  if (Hooked) Hooked->setAcceptDrops(Value);
}

bool TFileDrop::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched != Hooked.data()) return false;
  switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // Drag enter and drag move events both derive from QDropEvent, so one cast serves them;
      // returning false leaves the event to the widget.
      auto* drag = static_cast<QDropEvent*>(Event);
      if (!FAccept || !HasLocalFiles(drag->mimeData())) return false;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(Event);
      if (!FAccept || !HasLocalFiles(drop->mimeData())) return false;
      drop->acceptProposedAction();
      // An exception of the handler must not cross Qt's event dispatch.
      try {
        DropFiles(drop->mimeData()->urls(), drop->position().toPoint());
      } catch (const std::exception& e) {
        HandleApplicationException(e);
      }
      return true;
    }
    default:
      return false;
  }
}

// The names are the whole paths, however long.
void TFileDrop::DropFiles(const QList<QUrl>& Urls, QPoint At) {
  if (!OnFileDrop) return;
  std::vector<std::string> files;
  // Other links in a mixed drop are left out: two files and one web link give a count of 2.
  for (const QUrl& url : Urls)
    if (url.isLocalFile()) files.push_back(QtPathToProgramPath(url.toLocalFile()));
  OnFileDrop(*this, static_cast<int>(files.size()), files, At.x(), At.y());
}
