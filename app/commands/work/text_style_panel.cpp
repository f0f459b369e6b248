// Loading a text style of the drawing into the text panel: the font controls, the
// typing format of the multi-line text box and the list of text types.
#include "app/commands/work/command_panels.h"

#include <QComboBox>
#include <algorithm>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/panels/panel_values.h"
#include "app/panels/sub_panel_form.h"
#include "app/commands/text_style_items.h"
#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"
#include "components/rich_edit/s_rich_edit.h"
#include "model/environment/main_settings.h"
#include "platform/codepage.h"
#include "platform/float_text.h"
#include "platform/font_faces.h"

namespace {
// The shortest decimal form, blanks in front up to three characters.
std::string PaddedNumber(double Value) {
  std::string text = FloatToStrGeneral(Value);
  if (text.size() < 3) text.insert(0, 3 - text.size(), ' ');
  return text;
}

const char* const FallbackFace = "ＭＳ ゴシック";

bool ComboHolds(const QComboBox& Combo, const std::string& Face) {
  for (int i = 0; i < Combo.count(); ++i)
    if (SameFaceName(QStringToSjis(Combo.itemText(i)), Face)) return true;
  return false;
}
}  // namespace

std::string TextStyleLabel(int N) {
  if (N >= 1 && N <= 20) return std::string{char(0x87), char(0x40 + N - 1)};
  const std::string text = "   " + std::to_string(N);
  return text.substr(text.size() - 3);
}

std::vector<std::string> TextTypeItems(const TTextStyleTable& Styles) {
  std::vector<std::string> items{"フリーサイズ"};
  for (int n = 1; n <= 255; ++n) {
    const TIni_MojiSyu& style = Styles[std::size_t(n)];
    if (!(style.Height > 0)) break;  // also a height that is no number
    std::string width = PaddedNumber(style.Width) + "mm";
    if (width == "  0mm") width = "自動";
    items.push_back(" " + TextStyleLabel(n) + "[H=" + PaddedNumber(style.Height) + "mm x W=" + width + "]");
  }
  return items;
}

void TCommandPanels::LoadTextStyleToPanel() {
  if (Host.NoActiveDrawing()) return;
  TFCadSubPanel* panel = SubPanel(8);
  if (!panel) return;
  const int type = std::clamp(Main.TextType, 0, 255);
  TIni_MojiSyu& style = Host.CurrentDrawing->DrawData.TextStyles[std::size_t(type)];

  EnableFontControls(Main.TextType < 1);
  SetControlChecked(panel->Find("SB_FontChain"), Main.FontChain);
  std::string face = style.FontName;
  if (!face.empty() && face[0] == '@') face.erase(0, 1);  // vertical writing is the box's own setting
  auto* fonts = panel->Get<QComboBox>("CB_Font");
  // A face this system lacks (most faces of drawings made elsewhere) is shown as the
  // fallback, but the drawing keeps the face it names.
  const bool installed = fonts && ComboHolds(*fonts, face);
  const std::string shown = installed ? face : FallbackFace;

  Host.TextLoadGuard = true;
  SetControlValue(panel->Find("EB_FontH"), style.Height);
  SetControlValue(panel->Find("EB_FontW"), style.Width);
  SetControlValue(panel->Find("EB_FontP"), style.Spacing);
  if (auto* box = dynamic_cast<TSRichEdit*>(PanelControl(0, "CB_MTextBox"))) {
    // The typing format takes the style's face and sizes; the box's events stay quiet.
    const auto selection = std::move(box->OnSelectionChange);
    const auto change = std::move(box->OnChange);
    box->OnSelectionChange = nullptr;
    box->OnChange = nullptr;
    TCellInfo& typing = box->GetCurCellInfo();
    const auto sane = [](double V, double Else) { return std::isfinite(V) && V >= 0 && V < 1e4 ? V : Else; };
    typing.SetAll(shown, typing.Color, sane(style.Width, typing.Width), sane(style.Height, typing.Height),
                  sane(style.Spacing, typing.Space), typing.Styles, typing.ColorMode);
    box->OnSelectionChange = selection;
    box->OnChange = change;
  }
  Host.TextLoadGuard = false;

  if (fonts) {
    fonts->setProperty("OwnFaces", UISettings.FontListInOwnFonts);
    SetControlText(fonts, shown);
    const std::string now = ControlText(fonts);
    style.FontName = installed && !now.empty() ? now : face;
  }
  if (auto* types = panel->Get<QComboBox>("SI_Text_CB_TextType")) {
    const QSignalBlocker quiet(types);
    types->clear();
    for (const std::string& item : TextTypeItems(Host.CurrentDrawing->DrawData.TextStyles))
      types->addItem(SjisToQString(item));
    types->setCurrentIndex(Main.TextType < types->count() ? Main.TextType : -1);
  }
}
