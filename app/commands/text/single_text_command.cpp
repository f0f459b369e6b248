// The single-line text command: the text typed into the text bar's entry follows the
// cursor and each click (or Enter on the drawing) places it with the current text
// type's face and sizes; the style buttons become inline formatting codes around it.
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/text/text_commands.h"
#include "app/panels/panel_controls.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/combos/inplace_combo.h"
#include "components/combos/q_his_combo.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_builders.h"
#include "model/environment/binary_settings.h"
#include "model/text/font_table.h"
#include "model/text/mtext.h"
#include "platform/cursors.h"

namespace {
constexpr int TextCursor = 11;
constexpr double DegToRad = M_PI / 180.0;
const char* const DefaultFace = "ＭＳ ゴシック";
}  // namespace

// The "@" that marks a vertical face is taken off before the lookup and put back afterwards, so
// "@ＭＳ ゴシック" gives "@MS Gothic". An empty name, or "@" alone, counts as the default face and needs
// no lookup.
std::string EnglishFaceName(const std::string& Face) {
  const bool vertical = !Face.empty() && Face[0] == '@';
  const std::string plain = vertical ? Face.substr(1) : Face;
  std::string english;
  if (plain.empty() || plain == DefaultFace) {
    english = "MS Gothic";
  } else {
    TFontTable entry;
    GetFontTableByFaceName(plain, 0, entry);
    // A face for which the table yields no English name goes out under the name it came with, so
    // the formatting code still names a face.
    english = entry.EnglishName.empty() ? plain : entry.EnglishName;
  }
  return vertical ? "@" + english : english;
}

// Bold and italic need the font group, while underline and strike-out are plain prefixes, so a
// text with only the latter gets no braces and no face. Bold and underlined "AB" in the default
// face becomes "{\fMS Gothic|b1;\LAB}"; with italic added the codes read "b1|i1".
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
  // The height alone decides: a usable one leaves the whole type as it is, otherwise height, width
  // and spacing are replaced together. NaN and infinity count as unusable.
  if (std::isfinite(Free.Height) && Free.Height > 0 && Free.Height < 1e4) return;
  Free.Height = 3;
  Free.Width = 3;
  Free.Spacing = 0;
  if (Free.FontName.empty()) Free.FontName = DefaultFace;
}

void KeepFreeTextType(const TIni_MojiSyu& Free) {
  TIni_MojiSyu& global = IniMojiSyu[0];
  // Each field is judged by itself, so one bad size does not keep the others from being taken.
  // Zero passes for width and spacing, but the height must also be above zero.
  const auto sane = [](double V) { return std::isfinite(V) && V >= 0 && V < 1e4; };
  if (!Free.FontName.empty()) global.FontName = Free.FontName;
  if (sane(Free.Height) && Free.Height > 0) global.Height = Free.Height;
  if (sane(Free.Width)) global.Width = Free.Width;
  if (sane(Free.Spacing)) global.Spacing = Free.Spacing;
}

// Host.CurrentDrawing is used unchecked, so the caller must first make sure a drawing is active,
// as QoiText3Init does. Panels 2 and 4 must exist before their controls are lent, and the text
// panel is attached before the style is loaded into it. QoiText3Final takes the lending and
// attaching back.
void PrepareTextCommand(TFCadSub& Host) {
  TFCadMDI& d = *Host.CurrentDrawing;
  EnsureFreeTextSize(d.DrawData.TextStyles[0]);
  d.InpData.FillPtn = 0;
  if (d.DrawArea) d.DrawArea->EnableDblClick = false;
  Host.EnsureSubPanel(2);
  Host.EnsureSubPanel(4);
  Host.LendControls(2, {"GE_Pnl_Angle"}, Host.Main.pnl_SubInp);
  Host.LendControls(4, {"GE_pnl_Zz1", "GE_pnl_Zz2"}, Host.Main.Pnl_SubInp2);
  Host.AttachTextPanel();
  Host.LoadTextStyleToPanel();
  Host.AttachFillPanel();
  Host.ApplyEditDecimals();
  Host.Zz1EnableChange(true);
  Host.Main.InputConstraints.FixedAngle = 0;
}

void TFCadSub::QoiText3Init() {
  if (NoActiveDrawing()) return;
  PrepareTextCommand(*this);
  TFCadMDI& d = *CurrentDrawing;
  SetControlText(CB_TextBox, "");
  Main.PlacingText.clear();
  // Sub mode 11 starts with the frame box ticked and 0 with it cleared; under another value the
  // box keeps its last state.
  if (Main.OpeSubMode == 11) SetControlChecked(PanelControl(8, "SI_Text_CHB_AddBox"), true);
  else if (Main.OpeSubMode == 0) SetControlChecked(PanelControl(8, "SI_Text_CHB_AddBox"), false);
  SetDrawCursor(TextCursor);
  Main.OpeType = OpeSlot::SingleText;
  Step = 0;
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  PreviewShape = TXorShape();
  CursorShape = TXorShape();
  HideCommandPanels();
  if (TQopeItem* item = Item(OpeSlot::SingleText)) ShowCommandPanels(*item);
  // The entry can be the same widget at the next start, so a property on it records that the keys
  // are already relayed. Without it every start would add one more relay.
  if (CB_TextBox && !CB_TextBox->property("EnterBound").toBool()) {
    CB_TextBox->setProperty("EnterBound", true);
    Main.WatchEditShortCuts(CB_TextBox);
    RelayPanelKeys(CB_TextBox, [this](int Key) {
      if (Key == 27) {
        // Esc in the entry is the command's, as on the drawing.
        if (CurrentDrawing) CurrentDrawing->DrawAreaKeyDown(27);
        return true;
      }
      // Enter in the entry places nothing yet: it stores the text in the history and moves the
      // focus to the drawing, where the next Enter arrives as OpeEvent::Key + 13 and places it.
      if (Key != 13) return false;
      if (auto* his = dynamic_cast<TQHisCombo*>(CB_TextBox.data())) {
        his->AddHistory();
        his->SaveHistory();
      }
      if (CurrentDrawing && CurrentDrawing->DrawArea) CurrentDrawing->DrawArea->setFocus(Qt::OtherFocusReason);
      return true;
    });
  }
  ShowPrompt();
}

void TFCadSub::QoiText3Input() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (d.Input.View != 1) return;
  // The snap search runs before the events are told apart, so the mark shown while moving and the
  // point of a placement are found in the same way.
  const TCommandSnap snap = SnapSearch(Main.SnapMask, true);
  switch (d.Input.Event) {
    case 0:
    case OpeEvent::Shift:
      PreviewCursorMark(CursorCircleAt(snap.X, snap.Y), snap);
      ShowPrompt();
      return;
    case OpeEvent::Left:
      if (Step == 0) AddTextFromEntry(snap.X, snap.Y);
      return;
    case OpeEvent::Key + 13:
      if (Step == 0) AddTextFromEntry(snap.X, snap.Y);
      return;
    case OpeEvent::Right:
    case OpeEvent::Key + 27:
      if (Step == 1) {
        d.SetXorPreview(1, XorMode::Hide);
        Step = 0;
        ShowPrompt();
      }
      return;
    default: return;
  }
}

void TFCadSub::AddTextFromEntry(double X, double Y) {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  Work.BasePoint = {X, Y};
  // Codes are stripped from what was typed, and the styles are added back from the entry's font
  // further down. An empty result adds no element and only puts the focus into the entry.
  const std::string plain = StripMTextCodes(ControlText(CB_TextBox));
  Main.PlacingText = plain;
  if (plain.empty()) {
    if (CB_TextBox) CB_TextBox->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The clamp keeps the index inside the type table and also lets the type fit the std::uint8_t
  // handed to AddTextRec.
  const int type = std::clamp(Main.TextType, 0, 255);
  const TIni_MojiSyu& style = d.DrawData.TextStyles[std::size_t(type)];
  const QFont f = CB_TextBox ? CB_TextBox->font() : QFont();
  const std::string face = style.FontName.empty() ? DefaultFace : style.FontName;
  const std::string text = StyledEntryText(plain, {f.bold(), f.italic(), f.underline(), f.strikeOut()}, face);
  // Unlike EnsureFreeTextSize this swaps single values: a NaN width becomes 3.0 while a good
  // height beside it stays.
  const auto sane = [](double V, double Else) { return std::isfinite(V) && V >= 0 && V < 1e4 ? V : Else; };
  std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
  // Taken before anything is added, this is the index of the first new element: with 5 elements in
  // the drawing it is 6. CommitDrawnElement gets it after the frame lines are added, so the text
  // and its frame are committed together.
  const std::int32_t first = d.Elements.Count() + 1;
  // The fixed angle is kept in degrees and converted here, 90 becoming about 1.5708. A base point
  // outside 1 to 9 falls back to 1.
  const std::int32_t at = AddTextRec(
      *d.DrawArea, true, id, X, Y, Main.InputConstraints.FixedAngle * DegToRad,
      d.InpData.TextBase >= 1 && d.InpData.TextBase <= 9 ? d.InpData.TextBase : 1, std::uint8_t(type),
      sane(style.Height, 3.0), sane(style.Width, 3.0), sane(style.Spacing, 0.0), face, text, 0, 1, 1.0, 1.0, 1.0,
      Main.TextOutline[0], Main.TextOutline[1], Main.TextOutline[2], InputAttrBlock(), d.Elements, d.Pool, d.Areas);
  d.Ids.LastEntityId = std::int32_t(id);
  if (at > 0 && ControlChecked(PanelControl(8, "SI_Text_CHB_AddBox"))) AddTextFrameLines(at);
  d.SetXorPreview(1, XorMode::Hide);
  CommitDrawnElement(first);
  FocusEntryForNextText();
}

// After a placement the keys belong to the entry again, its text selected: typing gives
// the next text, a click places the same one once more, and no key reaches the drawing
// as a shortcut (a space there would switch every snap off).
void TFCadSub::FocusEntryForNextText() {
  auto* entry = dynamic_cast<TComboControl*>(CB_TextBox.data());
  if (!entry || !entry->isVisible() || !entry->isEnabled()) return;
  entry->setFocus(Qt::OtherFocusReason);
  // The editor is shared between combos, so the text is selected only if it is serving this entry
  // at the moment; otherwise another combo's text would be selected.
  if (TInplaceCombo* editor = entry->SharedEditor(); editor && editor->Served() == entry && editor->lineEdit())
    editor->lineEdit()->selectAll();
}

void TFCadSub::QoiText3Final() {
  if (NoActiveDrawing()) return;
  // The pen list may have been disabled by SI_Text_CB_TextTypeChange, which does so for every type
  // but the free size.
  if (QWidget* pen = Main.CB_Pen) pen->setEnabled(true);
  if (QWidget* box = PanelControl(0, "CB_MTextBox"); box && box->isVisible()) CommitTextBox();
  CurrentDrawing->SetXorPreview(1, XorMode::Hide);
  PreviewText.clear();
  Main.InputConstraints.FixedAngle = 0;
  Main.PlacingText.clear();
  Main.OpeType = 0;
  // The free size is read back from the panel's controls, so this has to come before
  // DetachTextPanel. The drawing's type 0 takes the values first, then KeepFreeTextType passes the
  // usable ones on to the program-wide type.
  if (Main.TextType == 0 && SubPanel(8)) {
    TIni_MojiSyu& free = CurrentDrawing->DrawData.TextStyles[0];
    free.FontName = ControlText(PanelControl(8, "CB_Font"));
    free.Height = ControlValue(PanelControl(8, "EB_FontH"), free.Height);
    free.Width = ControlValue(PanelControl(8, "EB_FontW"), free.Width);
    free.Spacing = ControlValue(PanelControl(8, "EB_FontP"), free.Spacing);
    KeepFreeTextType(free);
  }
  // Mirrors PrepareTextCommand: lent controls go back to their panel before that panel is freed.
  GiveBack(2, {"GE_Pnl_Angle"});
  FreeSubPanel(2);
  GiveBack(4, {"GE_pnl_Zz1", "GE_pnl_Zz2"});
  FreeSubPanel(4);
  DetachTextPanel();
  DetachFillPanel();
}
