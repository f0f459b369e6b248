/*
 * Serves the text commands: it prepares their panels and edit box, turns font styles into
 * formatted entry text, and draws a frame round a placed text. Style 0 of the drawing holds the
 * free text size: EnsureFreeTextSize gives it a usable height at the start of a command, and
 * KeepPanelFreeTextType stores the panel's values in it and passes them to the global style.
 * PrepareTextCommand, ResetTextBox and AddTextFrameLines use the current drawing unchecked, so a
 * drawing must be open.
 */
#include "app/commands/work/text_services.h"

#include <QToolBar>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/panel_view.h"
#include "app/commands/work/command_panels.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "components/rich_edit/s_rich_edit.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "model/environment/binary_settings.h"
#include "model/text/font_table.h"
#include "model/text/text_layout.h"

namespace {
const char* const DefaultFace = "ＭＳ ゴシック";
constexpr int AngleForm = 2, PointEntryForm = 4, TextForm = 8;
}  // namespace

// A leading "@" marks the vertical variant of a Windows font. It is taken off for the lookup and
// put back afterwards, so "@ＭＳ ゴシック" becomes "@MS Gothic". A face without an English name in the
// table keeps its own name.
std::string EnglishFaceName(const std::string& Face) {
  const bool vertical = !Face.empty() && Face[0] == '@';
  const std::string plain = vertical ? Face.substr(1) : Face;
  std::string english;
  if (plain.empty() || plain == DefaultFace) {
    english = "MS Gothic";
  } else {
    TFontTable entry;
    GetFontTableByFaceName(plain, 0, entry);
    english = entry.EnglishName.empty() ? plain : entry.EnglishName;
  }
  return vertical ? "@" + english : english;
}

// Bold and italic need a font group, underline only a prefix. "AB" with bold, italic and underline
// in MS Gothic becomes "{\fMS Gothic|b1|i1;\LAB}"; without bold and italic there is no group and
// Face is not used.
std::string StyledEntryText(const std::string& Plain, TEntryStyles Styles, const std::string& Face) {
  std::string codes;
  if (Styles.Bold) codes = "b1";
  if (Styles.Italic) codes += codes.empty() ? "i1" : "|i1";
  std::string text = Plain;
  if (Styles.Underline) text = "\\L" + text;
  if (Styles.StrikeOut) text = "\\U" + text;
  if (codes.empty()) return text;
  return "{\\f" + EnglishFaceName(Face) + "|" + codes + ";" + text + "}";
}

void EnsureFreeTextSize(TIni_MojiSyu& Free) {
  // The height alone decides: a finite value above 0 and below 10000 leaves the style untouched.
  // Otherwise all three sizes are reset together, while a font name already set is kept.
  if (std::isfinite(Free.Height) && Free.Height > 0 && Free.Height < 1e4) return;
  Free.Height = 3;
  Free.Width = 3;
  Free.Spacing = 0;
  if (Free.FontName.empty()) Free.FontName = DefaultFace;
}

// Each field is judged by itself, so one unusable value does not hold back the others. Width and
// spacing may be 0, the height may not.
void KeepFreeTextType(const TIni_MojiSyu& Free) {
  TIni_MojiSyu& global = IniMojiSyu[0];
  const auto sane = [](double V) { return std::isfinite(V) && V >= 0 && V < 1e4; };
  if (!Free.FontName.empty()) global.FontName = Free.FontName;
  if (sane(Free.Height) && Free.Height > 0) global.Height = Free.Height;
  if (sane(Free.Width)) global.Width = Free.Width;
  if (sane(Free.Spacing)) global.Spacing = Free.Spacing;
}

void PrepareTextCommand(TFCadSub& Host) {
  TFCadMDI& d = *Host.CurrentDrawing;
  // Runs before the style is loaded to the panel, so the panel does not start from an unusable
  // free text height.
  EnsureFreeTextSize(d.DrawData.TextStyles[0]);
  d.InpData.FillPtn = 0;
  if (d.DrawArea) d.DrawArea->EnableDblClick = false;
  // The sub-panels are ensured before LendControls takes controls out of them for the input bars.
  Host.Panels().EnsureSubPanel(AngleForm);
  Host.Panels().EnsureSubPanel(PointEntryForm);
  Host.Panels().LendControls(AngleForm, {"GE_Pnl_Angle"}, Host.Main.pnl_SubInp);
  Host.Panels().LendControls(PointEntryForm, {"GE_pnl_Zz1", "GE_pnl_Zz2"}, Host.Main.Pnl_SubInp2);
  Host.Panels().AttachTextPanel();
  Host.Panels().LoadTextStyleToPanel();
  Host.Panels().AttachFillPanel();
  Host.Panels().ApplyEditDecimals();
  Host.Zz1EnableChange(true);
  Host.Main.InputConstraints.FixedAngle = 0;
}

void KeepPanelFreeTextType(TFCadSub& Host) {
  // Only type 0 is the free size. For another type the panel's values must not overwrite style 0,
  // and without the text panel there is nothing to read.
  if (Host.Main.TextType != 0 || !Host.SubPanel(TextForm)) return;
  // The free-size style starts the next free-size text with what the panel holds.
  TIni_MojiSyu& free = Host.CurrentDrawing->DrawData.TextStyles[0];
  free.FontName = ControlText(Host.PanelControl(TextForm, "CB_Font"));
  free.Height = ControlValue(Host.PanelControl(TextForm, "EB_FontH"), free.Height);
  free.Width = ControlValue(Host.PanelControl(TextForm, "EB_FontW"), free.Width);
  free.Spacing = ControlValue(Host.PanelControl(TextForm, "EB_FontP"), free.Spacing);
  KeepFreeTextType(free);
}

void ResetTextBox(TFCadSub& Host) {
  TFCadMDI& d = *Host.CurrentDrawing;
  TSRichEdit* box = Host.MTextBox();
  if (!box) return;
  // Together with the local mode set below, this parent is what ZoomUnderTextBox tests before a
  // wheel turn over the box zooms the drawing.
  if (d.Pnl_MDIBase && box->parentWidget() != d.Pnl_MDIBase) box->setParent(d.Pnl_MDIBase);
  box->hide();
  box->SetAutoLocalMode(true);
  box->SetRgnMinHeight(300);
  box->SetRgnMinWidth(300);
  box->SetMinWidth(5);
  box->SetMinHeight(5);
  box->SetAutoSize(true);
  box->SetAlign(alNone);
  box->SetAngle(0);
  box->SetText("");
}

void AddTextFrameLines(TFCadSub& Host, std::int32_t TextIndex) {
  TFCadMDI& d = *Host.CurrentDrawing;
  TTextFramePoints pts;
  // The frame and the area origin are read before the loop, because the loop appends records to
  // the same element array.
  CalcTextRecFrame(d.Elements[TextIndex], d.Pool, false, pts);
  double ox = 0, oy = 0;
  AreaOrigin(d.Elements[TextIndex].Attr.ParentNo, ox, oy, d.Areas);
  TCadAttr attr = Host.InputAttrBlock();
  // The frame takes the text's colour in place of the line colour from the input attributes.
  attr.LineCol = d.InpData.TextCol;
  attr.LineUseColSw = d.InpData.TextUseColSw;
  // The id runs through a local of the unsigned type and is stored back after the loop, so later
  // entities number on from the four lines.
  std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
  for (int i = 0; i < 4; ++i) {
    const TPoint2D& a = pts[std::size_t(i)];
    // The remainder closes the frame: the sides run 0-1, 1-2, 2-3 and 3-0.
    const TPoint2D& b = pts[std::size_t((i + 1) % 4)];
    AddLineRec(true, id, 0, a.X + ox, a.Y + oy, b.X + ox, b.Y + oy, 0, 0, 0, 0, attr, d.Elements, d.Areas);
  }
  d.Ids.LastEntityId = std::int32_t(id);
}

void ShowTextBars(TFCadSub& Host, bool LeaderText) {
  const TPanelView s04(Host, PointEntryForm);
  Host.Panels().ShowFillControls();
  SetControlText(s04["LB_Zz1"], LeaderText ? "始点" : "基点");
  s04.Show({"GE_pnl_Zz1"});
  if (Host.Main.TB_SubMText) Host.Main.TB_SubMText->show();
}

void ShowPlacingTextControls(TFCadSub& Host, int& BarWidth, bool OkButton) {
  const TPanelView s08(Host, TextForm);
  BarWidth = 730;
  for (const char* moved : {"SI_Text_CB_TextType", "SI_Text_CB_TextMaster", "SI_Text_LB_1"})
    if (QWidget* w = s08[moved]; w && w->parentWidget() != Host.Main.pnl_SubInp) {
      w->setParent(Host.Main.pnl_SubInp);
    }
  SetControlChecked(s08["CHB_Renzoku"], Host.Main.ContinuousText);
  s08.Show({"BV_TEXT3", "CHB_Renzoku", "SI_Text_LB_1", "SI_Text_LB_2", "SI_Text_LB_3", "SI_Text_BV_2",
            "SI_Text_BV_3", "SI_Text_BV_4", "SI_Text_CB_TextType", "SI_Text_CB_TextMaster", "SI_Text_CB_TKkdFix",
            "SI_Text_SB_Kiten", "SI_Text_CHB_AddBox", "CHB_FontOutLine", "CHB_FontHorizontal",
            "CHB_FontVertical", "PMH_MKkd"});
  s08.Show({"SC_Text_SB_Ok"}, OkButton);
  Host.Panels().ShowFontControls(true);
}

void EndTextBars(TFCadSub& Host) {
  const TPanelView host(Host, 0);
  if (QWidget* box = host["CB_MTextBox"]) {
    box->setVisible(false);
    SetEditEnabledLook(box, true);
  }
  Host.Panels().EnableTextTypeCombo(true);
}

// Gives a reference into the edit box, not a copy, and does not check for a missing box, so the
// box must exist.
TCellInfo& GetTextBoxAttr(const TFCadSub& Host) { return Host.MTextBox()->GetCurCellInfo(); }

namespace {

// Only a box laid over the drawing (on its base panel, measuring in points) zooms it.
void ZoomUnderTextBox(TSRichEdit& Box, TFCadMDI* Drawing, bool Down, bool& Handled) {
  // When a condition fails, Handled keeps the caller's value, so the wheel event is not claimed
  // for the drawing.
  if (!Box.AutoLocalMode || !Drawing || Box.parentWidget() != Drawing->Pnl_MDIBase || !Drawing->DrawArea) return;
  Handled = true;
  Drawing->DrawAreaMouseWheel(*Drawing->DrawArea, Down);
}

}  // namespace

// Differs from the upward handler only in the direction flag; both need an existing text box, but
// a missing drawing is tolerated.
void CB_MTextBoxMouseWheelDown(TFCadSub& Host, bool& Handled) {
  ZoomUnderTextBox(*Host.MTextBox(), Host.CurrentDrawing, true, Handled);
}

void CB_MTextBoxMouseWheelUp(TFCadSub& Host, bool& Handled) {
  ZoomUnderTextBox(*Host.MTextBox(), Host.CurrentDrawing, false, Handled);
}
