#include "app/main/main_input_block.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

bool IsUserInput(QEvent::Type Type) {
  switch (Type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease: return true;
    default: return false;
  }
}

// Watches every event of the application while some main window is blocked; one
// entry per block in force, so that blocks may nest.
class TInputFilter : public QObject {
public:
  std::vector<const QWidget*> Blocked;

  bool Blocks(const QWidget* Main) const { return std::find(Blocked.begin(), Blocked.end(), Main) != Blocked.end(); }

  bool eventFilter(QObject* Receiver, QEvent* Event) override {
    return IsUserInput(Event->type()) && ReachesBlockedWindow(Receiver);
  }

private:
  // The receiver (a control, an action, a shortcut) belongs to a blocked main window
  // when its owners lead there without passing a modal window first.
  bool ReachesBlockedWindow(const QObject* Receiver) const {
    for (const QObject* o = Receiver; o != nullptr; o = o->parent()) {
      if (o->isWidgetType()) {
        const auto* w = static_cast<const QWidget*>(o);
        if (Blocks(w)) return true;
        if (w->isWindow() && w->isModal()) return false;
      }
    }
    return false;
  }
};

TInputFilter* Filter = nullptr;

}  // namespace

TMainInputBlock::TMainInputBlock(const QWidget& M) : Main(M) {
  if (!Filter) {
    Filter = new TInputFilter;
    QCoreApplication::instance()->installEventFilter(Filter);
  }
  Filter->Blocked.push_back(&Main);
}

TMainInputBlock::~TMainInputBlock() {
  std::vector<const QWidget*>& b = Filter->Blocked;
  b.erase(std::find(b.begin(), b.end(), &Main));
  if (!Filter->Blocked.empty()) return;
  delete Filter;  // leaves the application's filters with it
  Filter = nullptr;
}

bool MainInputBlocked(const QWidget& Main) { return Filter != nullptr && Filter->Blocks(&Main); }
