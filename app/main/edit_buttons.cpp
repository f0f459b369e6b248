// Switching the editing commands off while a paste is pending, the edit shortcuts that
// an option panel's edit takes while it has the focus, the start of the paste command
// and the curve explode of the polygon menu.
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <stdexcept>
#include <string>

#include "app/main/cad_main.h"
#include "app/main/edit_buttons.h"
#include "app/main/selected_curves.h"
#include "app/window/cad_mdi.h"
#include "app/window/operation_slot.h"
#include "components/combos/inplace_combo.h"
#include "components/controls/shine_speed_button.h"
#include "components/rich_edit/s_rich_edit.h"
#include "components/view/qpaint_box.h"

namespace {
// Hands the edit shortcuts to the watched edit while it has the focus.
class TEditShortCutWatch : public QObject {
public:
  TEditShortCutWatch(TFCadMain& Main, QObject* Parent) : QObject(Parent), Main(Main) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::FocusIn) Main.SetEditShortCuts(false);
    else if (Event->type() == QEvent::FocusOut) Main.SetEditShortCuts(true);
    return QObject::eventFilter(Watched, Event);
  }

private:
  TFCadMain& Main;
};

// Whether a focused control of the main window is a field for a value (a coordinate, a
// distance, a scale), where Ctrl+Z and Ctrl+Y are meant for the drawing: the text
// entries (the single-line text, the in-place text box, names) keep their own undo.
bool IsValueField(QWidget* W, QWidget& Main) {
  if (!W || W->window() != &Main) return false;
  for (QWidget* p = W; p && p != &Main; p = p->parentWidget()) {
    if (dynamic_cast<TSRichEdit*>(p)) return false;
    const QString name = p->objectName();
    if (name == QStringLiteral("CB_TextBox") || name.contains(QStringLiteral("Name")) ||
        name == QStringLiteral("CB_Font"))
      return false;
    if (auto* editor = dynamic_cast<TInplaceCombo*>(p); editor && editor->Served()) {
      const QString served = editor->Served()->objectName();
      if (served == QStringLiteral("CB_TextBox") || served.contains(QStringLiteral("Name"))) return false;
    }
  }
  if (qobject_cast<QLineEdit*>(W) || qobject_cast<QAbstractSpinBox*>(W)) return true;
  auto* combo = qobject_cast<QComboBox*>(W);
  return combo && combo->isEditable();
}

// Ctrl+Z and Ctrl+Y (Ctrl+Shift+Z, Ctrl+Alt+Z) typed into a value field of a panel undo
// and redo the drawing instead of the field's last typing.
class TDrawingUndoKeys : public QObject {
public:
  explicit TDrawingUndoKeys(TFCadMain& Main) : QObject(&Main), Main(Main) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() != QEvent::KeyPress && Event->type() != QEvent::ShortcutOverride)
      return QObject::eventFilter(Watched, Event);
    auto* key = static_cast<QKeyEvent*>(Event);
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const bool undo = key->key() == Qt::Key_Z && mods == Qt::ControlModifier;
    const bool redo = (key->key() == Qt::Key_Y && mods == Qt::ControlModifier) ||
                      (key->key() == Qt::Key_Z && (mods == (Qt::ControlModifier | Qt::ShiftModifier) ||
                                                   mods == (Qt::ControlModifier | Qt::AltModifier)));
    if ((!undo && !redo) || Watched != QApplication::focusWidget() ||
        !IsValueField(qobject_cast<QWidget*>(Watched), Main))
      return QObject::eventFilter(Watched, Event);
    if (Event->type() == QEvent::ShortcutOverride) {
      // Taken here: the field neither undoes its typing nor lets the menu act twice.
      Event->accept();
      return true;
    }
    if (undo && Main.PMK_Undo->isEnabled()) Main.SB_UndoClick();
    if (redo && Main.PMK_Redo->isEnabled()) Main.SB_RedoClick();
    return true;
  }

private:
  TFCadMain& Main;
};
}  // namespace

void TFCadMain::InstallDrawingUndoKeys() {
  if (qApp) qApp->installEventFilter(new TDrawingUndoKeys(*this));
}

void TFCadMain::SetEditButtons(bool Enable) {
  if (!Enable) {
    for (QWidget* w : {static_cast<QWidget*>(SB_Undo), static_cast<QWidget*>(SB_Redo), static_cast<QWidget*>(SB_Save),
                       static_cast<QWidget*>(SB_Open), static_cast<QWidget*>(SB_ins)})
      w->setEnabled(false);
    for (QAction* a : {PMK_Undo, PMK_Redo, PMK_SAVE, PMK_OPEN, PMK_DXF, PMK_IMPORT}) a->setEnabled(false);
    return;
  }
  if (NoActiveDrawing()) return;
  const TQUndo& ring = CurrentDrawing->OpeUndo;
  SB_Undo->setEnabled(ring.CanUndo());
  PMK_Undo->setEnabled(ring.CanUndo());
  SB_Redo->setEnabled(ring.CanRedo());
  PMK_Redo->setEnabled(ring.CanRedo());
  SB_Open->setEnabled(true);
  SB_ins->setEnabled(true);
  for (QAction* a : {PMK_OPEN, PMK_DXF, PMK_IMPORT}) a->setEnabled(true);
  EnableSaveButtons();
}

void TFCadMain::EnableSaveButtons() {
  if (NoActiveDrawing()) return;
  SB_Save->setEnabled(true);
  PMK_SAVE->setEnabled(true);
}

void TFCadMain::SetEditShortCuts(bool On) {
  PMK_ComCopy->setShortcut(On ? QKeySequence(QStringLiteral("Ctrl+C")) : QKeySequence());
  PMK_ComCut->setShortcut(On ? QKeySequence(QStringLiteral("Ctrl+X")) : QKeySequence());
  PMK_ComPaste->setShortcut(On ? QKeySequence(QStringLiteral("Ctrl+V")) : QKeySequence());
  if (PMK_ComDel) PMK_ComDel->setShortcut(On ? QKeySequence(QStringLiteral("Ctrl+Del")) : QKeySequence());
  PMK_Undo->setShortcut(On ? QKeySequence(QStringLiteral("Ctrl+Z")) : QKeySequence());
  // The drawing window's shortcut for redo; Ctrl+Shift+Z, the menu's own, and Ctrl+Y stay too.
  if (!PMK_Redo) return;
  if (On)
    PMK_Redo->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Alt+Z")), QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
                            QKeySequence(QStringLiteral("Ctrl+Y"))});
  else PMK_Redo->setShortcuts(QList<QKeySequence>());
}

void TFCadMain::WatchEditShortCuts(QWidget* Edit) {
  if (!Edit) return;
  Edit->installEventFilter(new TEditShortCutWatch(*this, Edit));
}

void TFCadMain::StartPasteMode() {
  SB_Mode101->SetDown(true);
  OpeButtons[OpeSlot::Paste]->Click();
}

void TFCadMain::SB_Mode101Click() { PMK_ComPaste->trigger(); }

bool TFCadMain::ExplodeSelectedCurves() {
  if (NoActiveDrawing()) return false;
  TFCadMDI& d = *CurrentDrawing;
  std::uint32_t next = static_cast<std::uint32_t>(d.Ids.LastEntityId);
  const bool changed = ExplodeSelectedCurveRuns(d.Elements, next, d.Areas);
  d.Ids.LastEntityId = static_cast<std::int32_t>(next);
  return changed;
}

void TFCadMain::PMK_PolyBunClick() {
  if (!ExplodeSelectedCurves()) return;
  CurrentDrawing->OpeUndo.Save();
  CurrentDrawing->DrawArea->Repaint();
}

std::int32_t AddSubModeBase(std::uint8_t Base, std::int32_t Index) {
  if (Base >= 128) throw std::range_error("sub-mode base " + std::to_string(Base));
  std::int32_t out = 0;
  if (__builtin_add_overflow(Index, static_cast<std::int32_t>(Base), &out)) throw std::overflow_error("sub-mode index");
  return out;
}

void MarkCurrentButton(TShineSpeedButton& Button) {
  // Disabling raises a tool button: the press comes after.
  Button.setEnabled(false);
  Button.SetDown(true);
}
