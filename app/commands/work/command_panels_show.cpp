// Showing the controls of the command that starts (or of the running one again): its
// mode button pressed, the sub-command bar at its width, and the controls of its option
// forms at the places the command uses.
#include "app/commands/work/command_panels.h"

#include <QComboBox>
#include <algorithm>
#include <QTableWidget>
#include <QToolBar>

#include "app/commands/cad_command.h"
#include "app/commands/cad_sub.h"
#include "app/commands/panel_view.h"
#include "app/commands/work/fill_colours.h"
#include "app/panels/panel_values.h"
#include "app/panels/sub_panel_form.h"
#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"
#include "app/window/operation_slot.h"
#include "components/controls/shine_speed_button.h"
#include "platform/codepage.h"

namespace {
// Opacity controls need layered windows, which every supported system has.
constexpr bool Windows2000OrLater = true;

}  // namespace

void TCommandPanels::ShowCommandPanels(TQopeItem& Item) {
  const int n = Item.Tag;
  auto known = TagButtons.find(n);
  if (known == TagButtons.end()) {
    char name[16];
    std::snprintf(name, sizeof name, n > 99 ? "SB_Mode%03d" : "SB_Mode%02d", n);
    // A command that only other commands or a menu start (the dimension on a line,
    // 12) has no mode button of its own.
    known = TagButtons.emplace(n, Main.HasModeButton(name) ? Main.FindModeButton(name) : nullptr).first;
  }
  // A Tag that names another command's button (the parts save's names the move
  // button) leaves it up: the slot table says which button shows a command.
  if (TShineSpeedButton* b = known->second.data()) {
    const int slot = Main.SlotOfButton(b);
    if (slot < 0 || slot == Main.OpeType) b->SetDown(true);
  }
  PendingBarWidth = 1005;
  // The family of the command shows its controls; the first that knows the tag does.
  for (const std::unique_ptr<TCadCommand>& c : Host.Commands)
    if (c->ShowPanels(n, PendingBarWidth)) break;
  // Set once, after the command chose its width (a narrow window scrolls the bar).
  if (Main.Pnl_SubCmd) Main.Pnl_SubCmd->setFixedWidth(std::max(0, PendingBarWidth));
  SettleCommandBars();
}

void TCommandPanels::ShowFillControls() {
  const TPanelView s13(Host, 13);
  s13.Show({"LB_Poly1", "CB_Ptn", "LB_Poly2", "BV_Poly1", "BV_Poly2"});
  UpdateFillColorControls(Host);
  if (Windows2000OrLater) s13.Show({"LB_Poly4", "CB_Alpha", "LB_Poly5", "BV_Poly3"});
}

void TCommandPanels::ShowCommandPanelsAgain(int Slot) {
  HideCommandPanels();
  if (TQopeItem* item = Host.Item(Slot)) ShowCommandPanels(*item);
}
