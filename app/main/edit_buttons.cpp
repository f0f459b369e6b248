// Switching the editing commands off while a paste is pending, the edit shortcuts that
// an option panel's edit takes while it has the focus, the start of the paste command
// and the curve explode of the polygon menu.
#include <QAction>
#include <QEvent>
#include <QMenu>
#include <stdexcept>
#include <string>

#include "app/main/cad_main.h"
#include "app/main/edit_buttons.h"
#include "app/main/selected_curves.h"
#include "app/window/cad_mdi.h"
#include "components/controls/shine_speed_button.h"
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
}  // namespace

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
  // The drawing window's shortcut for redo; Ctrl+Shift+Z, the menu's own, stays too.
  if (!PMK_Redo) return;
  if (On) PMK_Redo->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Alt+Z")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
  else PMK_Redo->setShortcuts(QList<QKeySequence>());
}

void TFCadMain::WatchEditShortCuts(QWidget* Edit) {
  if (!Edit) return;
  Edit->installEventFilter(new TEditShortCutWatch(*this, Edit));
}

void TFCadMain::StartPasteMode() {
  SB_Mode101->SetDown(true);
  OpeButtons[3]->Click();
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
