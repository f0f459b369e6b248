#include "app/panels/numeric_entry.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include "app/panels/panel_host.h"
#include "app/window/main_link.h"

namespace {
class TNumericFieldFilter : public QObject {
public:
  TNumericFieldFilter(QObject* Parent, TPanelHost& Owner, QWidget* TheField, std::function<bool(char&)> Own)
      : QObject(Parent), Host(&Owner), Field(TheField), OwnKeys(std::move(Own)) {}

  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (!TPanelHost::Alive(Host) || !Field) return QObject::eventFilter(Watched, Event);
    switch (Event->type()) {
      case QEvent::FocusIn: Host->CB_Enter(*Field); break;
      case QEvent::FocusOut: Host->Main.SetEditShortCuts(true); break;
      case QEvent::KeyPress: {
        char key = NumericKeyChar(*static_cast<QKeyEvent*>(Event));
        if (key == 0) break;
        const bool swallowed = OwnKeys ? OwnKeys(key) : Host->CB_NumKeyPress(*Field, key);
        if (swallowed || key == 0) return true;
        break;
      }
      default: break;
    }
    return QObject::eventFilter(Watched, Event);
  }

private:
  TPanelHost* Host;
  QPointer<QWidget> Field;
  std::function<bool(char&)> OwnKeys;
};
}  // namespace

char NumericKeyChar(const QKeyEvent& Key) {
  if (Key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return 0;
  switch (Key.key()) {
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    default: break;
  }
  const QString text = Key.text();
  if (text.isEmpty() || text[0].unicode() < 0x20 || text[0].unicode() == 0x7F) return 0;
  if (text.size() == 1 && text[0].unicode() < 0x80) return char(text[0].unicode());
  return 1;  // a character the filters never accept (a full-width digit, a kana)
}

void BindNumericField(TPanelHost& Host, QWidget* Field, std::function<bool(char& Key)> OwnKeys) {
  if (!Field) return;
  // An editable combo takes the focus and the keys itself and hands them to its line
  // edit directly, past any filter; a key sent to the line edit itself (a test, an
  // input method) is filtered there.
  Field->installEventFilter(new TNumericFieldFilter(Field, Host, Field, OwnKeys));
  if (auto* combo = qobject_cast<QComboBox*>(Field); combo && combo->lineEdit())
    combo->lineEdit()->installEventFilter(new TNumericFieldFilter(combo->lineEdit(), Host, Field, std::move(OwnKeys)));
}
