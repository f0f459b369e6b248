/*
 * Looks up selection buttons and menu items by name afresh at each call, so no control pointers
 * are kept here. The button helpers tolerate a missing control, while a popup item that cannot be
 * found is a program error.
 */
#include "app/commands/work/selection_buttons.h"

#include <QAction>
#include <QMenu>
#include <string>

#include "app/commands/cad_sub.h"
#include "app/commands/panel_view.h"
#include "app/window/main_link.h"
#include "components/controls/shine_speed_button.h"
#include "platform/named_child.h"
#include "platform/program_check.h"

const char* PickModeButtonName(int Mode) {
  // Slot 0 is a filler so that the mode is the index: 3 gives "SB_Select_Text", while 0 or 5 gives
  // nullptr.
  static const char* const names[5] = {nullptr, "SB_Select_Any", "SB_Select_Line", "SB_Select_Text", "SB_Select_Sun"};
  return Mode >= 1 && Mode <= 4 ? names[Mode] : nullptr;
}

TShineSpeedButton* SelectionButton(const TFCadSub& Host, const char* Name) {
  // The cast also yields nullptr for a control of another class, so callers must test the result.
  return dynamic_cast<TShineSpeedButton*>(Host.PanelControl(0, Name));
}

bool SelectionButtonDown(const TFCadSub& Host, const char* Name) {
  const TShineSpeedButton* b = SelectionButton(Host, Name);
  return b && b->Down();
}

TShineSpeedButton* MainPickButton(const TFCadSub& Host, int Mode) {
  return Host.Main.PaletteButton(PickModeButtonName(Mode));
}

void EnableMainPickButtons(const TFCadSub& Host) {
  for (int n = 1; n <= 4; ++n)
    if (TShineSpeedButton* b = MainPickButton(Host, n)) b->setEnabled(true);
}

QAction* PopupItem(QMenu* Menu, const char* Name) {
  if (!Menu) return nullptr;
  for (QAction* a : Menu->actions())
    if (a->objectName() == QLatin1String(Name)) return a;
  // No return follows, so this call must not come back.
  ProgramCheckFailed("no menu item \"" + std::string(Name) + "\" on " + ObjectLabel(*Menu));
}

void ShowPickModeFrame(TFCadSub& Host) {
  const TPanelView host(Host, 0);
  host.Show({"SI_Select_LB_1", "SI_Select_BV_1", "SI_Select_BV_2", "SI_Select_BV_3", "SI_Select_BV_4", "SI_Select_BV_5",
             "SI_Select_BV_6", "SI_Select_RB_1", "SI_Select_RB_2"});
}

void ShowPickRangeButtons(TFCadSub& Host) {
  const TPanelView host(Host, 0);
  host.Show({"SI_Select_CHB_SelRevRange", "SI_Select_SB_SelAll", "SI_Select_SB_SelOff", "SI_Select_SB_SelRev"});
}

void RunEditMenuItem(const TFCadSub& Host, const char* Name) {
  QAction* item = Host.Main.EditMenuItem(Name);
  if (!item) return;
  const bool was = item->isEnabled();
  // A disabled action can ignore trigger().
  item->setEnabled(true);
  try {
    item->trigger();
  } catch (...) {
    // An exception must not leave the item enabled.
    item->setEnabled(was);
    throw;
  }
  // Overrides any enabled state the triggered handler set on this item.
  item->setEnabled(was);
}
