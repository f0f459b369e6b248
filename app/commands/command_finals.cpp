// The finishing handlers of the drawing and editing commands: each settles or drops
// pending input, hides the preview, clears the command state of the main window, gives
// the option-panel controls back to their forms and frees the forms (the line-input
// form stays), and as a rule ends with the common reset.
#include <QTableWidget>

#include "app/commands/cad_sub.h"
#include "app/commands/work/command_angle.h"
#include "app/commands/work/text_services.h"
#include "app/panels/panel_values.h"
#include "app/panels/sub_panel_form.h"
#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"
#include "app/window/operation_slot.h"
#include "components/rich_edit/s_rich_edit.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/environment/message_box.h"

namespace {
using TNames = std::vector<std::string>;
const TNames Zz = {"GE_pnl_Zz1", "GE_pnl_Zz2"};
}  // namespace

namespace {
void Return(TFCadSub& Host, int Form, const TNames& Names) { Host.ReturnControls(Form, Names); }

}  // namespace

void TFCadSub::QoiTextFinal() {
  if (NoActiveDrawing()) return;
  if (QWidget* pen = Main.CB_Pen) pen->setEnabled(true);
  if (QWidget* box = PanelControl(0, "CB_MTextBox"); box && box->isVisible()) CommitTextBox();
  ClearCommandAngle(Main);
  Main.PlacingText.clear();
  Main.OpeType = 0;
  KeepPanelFreeTextType(*this);
  Return(*this, 2, {"GE_Pnl_Angle"});
  Return(*this, 4, Zz);
  DetachTextPanel();
  DetachFillPanel();
}

void TFCadSub::ReturnControls(int N, const std::vector<std::string>& Names) {
  GiveBack(N, Names);
  FreeSubPanel(N);
}

void TFCadSub::BindFinals() {
  const std::pair<int, void (TFCadSub::*)()> finals[] = {
      {OpeSlot::MultiText, &TFCadSub::QoiTextFinal},
  };
  for (const auto& f : finals)
    if (TQopeItem* item = Item(f.first)) {
      const auto handler = f.second;
      item->OnFinal = [this, handler](TQopeItem&) { (this->*handler)(); };
    }
}
