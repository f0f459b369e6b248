// The change command's texts: a picked text loaded into the text panel and its box to
// be edited before the change is confirmed, and the change applied to a click's pick.
#include "app/commands/change/change_command.h"

#include "app/commands/cad_sub.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/edit_pick.h"
#include "app/commands/work/selection_input.h"
#include "app/commands/work/selection_services.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "components/rich_edit/s_rich_edit.h"
#include "model/environment/binary_settings.h"
#include "model/records/string_pool.h"
#include "model/text/mtext_convert.h"
#include "platform/beep.h"

namespace {
TSRichEdit* TextBox(const TFCadSub& H) { return dynamic_cast<TSRichEdit*>(H.PanelControl(0, "CB_MTextBox")); }

std::string PoolText(const TStrPool& Pool, std::int32_t Id) {
  const std::string* s = Pool.Find(Id);
  return s ? *s : std::string();
}
}  // namespace

void TChangeCommand::PickedByRectangle() {
  if (Host.CurrentDrawing && Host.CurrentDrawing->SelExists) LoadPickedTexts();
}

void TChangeCommand::LoadTextForEdit(const TCadRec& Element, const std::string& Text) {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  const std::string face = PoolText(d.Pool, Element.FontId);
  SetControlChecked(Host.PanelControl(8, IsVerticalFontName(face) ? "RB_FontTate" : "RB_FontYoko"), true);
  Host.Sel.PendingTextType = Element.TextIniID;
  if (Element.TextIniID == 0) {
    TIni_MojiSyu& s = d.DrawData.TextStyles[0];
    s.FontName = face;
    s.Height = Element.Height;
    s.Width = Element.Width;
    s.Spacing = Element.Pitch;
    IniMojiSyu[0] = s;  // the program's free size follows the loaded text
  }
  const TIni_MojiSyu& style = d.DrawData.TextStyles[Element.TextIniID];
  Host.Main.TextType = Element.TextIniID;
  if (TSRichEdit* box = TextBox(Host)) {
    if (style.Height > 0) box->SetScale(20.0 / style.Height);
    // The box itself takes the formatted text, so that a confirm without an edit
    // writes back the runs and styles the text had.
    TMTextData def;
    TextRecToMTextData(Element, d.Pool, def);
    MTextToEditor(*box, Text, Element.Dire == 1, def);
    // Several texts load none of their strings, only the first one's style.
    if (Text.empty())
      box->GetCurCellInfo().SetAll(def.FontName, def.Color, def.Width, def.Height, def.Spacing, def.Style,
                                   def.ColorMode);
  }
  // Shown, not typed: the linked width and the style must not follow the height.
  Host.TextLoadGuard = true;
  SetControlValue(Host.PanelControl(8, "EB_FontH"), style.Height);
  SetControlValue(Host.PanelControl(8, "EB_FontW"), style.Width);
  SetControlValue(Host.PanelControl(8, "EB_FontP"), style.Spacing);
  Host.TextLoadGuard = false;
  Host.Panels().EnableFontControls(Element.TextIniID == 0);
  if (TSRichEdit* box = TextBox(Host)) {
    box->setEnabled(true);
    box->show();
    box->setFocus();
  }
}

void TChangeCommand::ChangePicked() {
  TFCadMDI& d = *Host.CurrentDrawing;
  d.SelExists = AnySelected(d) ? 1 : 0;
  Host.Selection().UpdateSelectionButtons();
  if (ControlChecked(Host.PanelControl(8, "SC_Update_CHB_Text"))) {
    for (std::int32_t i : SelectedIndices(d)) {
      const TCadRec& r = d.Elements[i];
      if (r.Kind != CadKind::Text) continue;
      const std::string text = PoolText(d.Pool, r.TextId);
      if (!text.empty()) return LoadTextForEdit(r, text);
      Beep();
      break;
    }
  }
  Host.Selection().InvalidateSelectionFrame();
  ApplyTextPanelToSelection();
  Host.Selection().InvalidateSelectionFrame();
  ClearSelectionOf(d);
  FinishSelectAction(Host);
}

void TChangeCommand::LoadPickedTexts() {
  TFCadMDI& d = *Host.CurrentDrawing;
  if (!ControlChecked(Host.PanelControl(8, "SC_Update_CHB_Text")) ||
      ControlChecked(Host.PanelControl(8, "SC_Update_CHB_SyuMoji")))
    return;
  const TCadRec* first = nullptr;
  std::int32_t count = 0;
  bool oneType = true;
  for (std::int32_t i : SelectedIndices(d)) {
    const TCadRec& r = d.Elements[i];
    if (r.Kind != CadKind::Text) continue;
    if (!first) first = &r;
    else if (r.TextIniID != first->TextIniID) oneType = false;
    ++count;
  }
  if (!first) return;
  if (!oneType) return Host.Panels().EnableFontControls(false);
  LoadTextForEdit(*first, count == 1 ? PoolText(d.Pool, first->TextId) : std::string());
}
