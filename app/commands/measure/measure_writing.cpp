// A measuring result written into the drawing as one text element, placed with the
// mouse: "測定値記入" edits it in the single-line entry and writes it with the text
// panel's font options, "表記入" edits it in the multi-line box and writes it with fixed
// options. The measured path and the results stay as they were.
#include "app/commands/measure/measure_command.h"

#include <QToolBar>
#include <algorithm>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/measure/measure_results.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/text_services.h"
#include "app/panels/panel_values.h"
#include "app/panels/sub_panel_form.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/shine_speed_button.h"
#include "components/rich_edit/s_rich_edit.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_builders.h"
#include "model/text/mtext.h"
#include "platform/beep.h"

namespace {

constexpr int MeasureCursor = 23, ArrowCursor = 0;
constexpr double DegToRad = M_PI / 180.0;
// LeaveMeasurePlacement stores one of these in PlacePoint. Both lie far from where a cursor
// normally is, so the first mouse position of the next placement differs from the stored point and
// FollowMeasureTextPoint draws the preview at once.
const TPoint2D Parked{-888888, -888888};
const TPoint2D ParkedTable{-33333, -33333};
const char* const DefaultFace = "ＭＳ ゴシック";

// A control that is absent, or is no speed button, is passed over silently, so callers need not
// check the panel first.
void SetButtonDown(TFCadSub& Host, const char* Name, bool Down) {
  if (auto* b = dynamic_cast<TShineSpeedButton*>(Host.PanelControl(18, Name))) b->SetDown(Down);
}

bool ButtonDown(const TFCadSub& Host, const char* Name) { return ControlChecked(Host.PanelControl(18, Name)); }

void ShowTextBar(TMainLink& Main, bool Visible) {
  if (Main.TB_SubMText) Main.TB_SubMText->setVisible(Visible);
}

// The focus comes last because Qt gives the keyboard focus to a widget only while it is enabled.
void ReadyBox(QWidget* Box) {
  if (!Box) return;
  Box->setVisible(true);
  SetEditEnabledLook(Box, true);
  Box->setEnabled(true);
  Box->setFocus(Qt::OtherFocusReason);
}

}  // namespace

// The numbers are read from the panel's own edits, so the text agrees with what the panel holds at
// the call. A missing edit counts as 0.0 and a missing panel gives an empty text. The angle goes
// in as the text shown, not as a number.
std::string TMeasureCommand::ComposeMeasureTextNow(bool Table) const {
  TFCadSubPanel* p = Host.SubPanel(18);
  if (!p) return std::string();
  const auto value = [p](const char* Name) {
    const auto* e = p->Get<TRxCalcEdit>(Name);
    return e ? e->Value() : 0.0;
  };
  return ComposeMeasureText(Host.Main.MeasureKind, MeasureLook().Unit, Table, value("EB_MeasureTotalDist"),
                            value("EB_MeasureDist"), ControlText(p->Find("EB_MeasureKakudo")));
}

// A result that is no number (a damaged write area, points beyond the number range)
// has nothing to write.
bool TMeasureCommand::MeasureWritable() const {
  // The single-line form is tested for the table too. Three dashes anywhere in it count as a
  // result without a number.
  return MeasureFieldsFinite && ComposeMeasureTextNow(false).find("---") == std::string::npos;
}

// Both writing buttons come through here. It leaves the text itself to the caller, which fills its
// own box afterwards.
void TMeasureCommand::EnterMeasurePlacement(std::uint8_t PlacementStep) {
  TFCadMDI& d = *Host.CurrentDrawing;
  d.SetXorPreview(1, XorMode::Hide);
  // The step is saved only when coming from measuring. Going straight from the text to the table
  // would otherwise save the text step, and LeaveMeasurePlacement would then return to a placement
  // instead of the measurement.
  if (Host.Step != MeasureStep::Text && Host.Step != MeasureStep::Table) Host.SavedStep = Host.Step;
  Host.Step = PlacementStep;
  Host.Preview().SetDrawCursor(ArrowCursor);
  for (const char* name : {"SC_Text_BV_1", "SI_Text_CB_TextType", "SI_Text_CB_TextMaster"})
    if (QWidget* w = Host.PanelControl(8, name)) w->show();
  Host.Panels().ShowFontControls(true);
  ShowTextBar(Host.Main, true);
  // The box types in the colour source of the input settings' text colour switch
  // (the box numbers pen and layer the other way round).
  const TInpData& in = d.InpData;
  std::uint8_t mode = in.FillUseColSw;
  // Modes 1 and 2 change places (3 - 1 = 2, 3 - 2 = 1); other values pass unchanged.
  if (mode == 1 || mode == 2) mode = std::uint8_t(3 - mode);
  TCellInfo& attr = GetTextBoxAttr(Host);
  attr.SetColorMode(mode);
  attr.SetColor(in.LineCol);
  if (QWidget* type = Host.PanelControl(8, "SI_Text_CB_TextType")) {
    SetEditEnabledLook(type, true);
    type->setEnabled(true);
  }
  Host.ShowPrompt();
}

// Ends either placement and gives the measuring step back. The point to park at is the caller's
// choice.
void TMeasureCommand::LeaveMeasurePlacement(const TPoint2D& ParkAt) {
  Host.PlacePoint = ParkAt;
  if (Host.CurrentDrawing) Host.CurrentDrawing->SetXorPreview(1, XorMode::Hide);
  // The saved step is taken back only out of a placement, so a call made during measuring does not
  // overwrite the current step with an old one.
  if (Host.Step == MeasureStep::Text || Host.Step == MeasureStep::Table) Host.Step = Host.SavedStep;
  ShowTextBar(Host.Main, false);
  Host.Preview().SetDrawCursor(MeasureCursor);
  Host.ShowPrompt();
}

// The button is a toggle: its state after the click decides between starting and ending the
// placement. The other two writing buttons are released first, so at most one of them stays down.
void TMeasureCommand::SB_MeasureInpTextClick() {
  SetButtonDown(Host, "SB_MeasureInpList", false);
  SetButtonDown(Host, "SB_MeasureInpEn", false);
  if (Host.NoActiveDrawing()) return;
  if (!ButtonDown(Host, "SB_MeasureInpText")) {
    LeaveMeasurePlacement(Parked);
    return;
  }
  if (!MeasureWritable()) {
    Beep();
    // The click has already pressed the button, so a refusal has to release it again.
    SetButtonDown(Host, "SB_MeasureInpText", false);
    return;
  }
  EnterMeasurePlacement(MeasureStep::Text);
  ReadyBox(Host.Panels().CB_TextBox);
  Host.Main.PlacingText = ComposeMeasureTextNow(false);
  SetControlText(Host.Panels().CB_TextBox, Host.Main.PlacingText);
}

// Works as the single-line button does, but with the table form of the text, the multi-line box
// and further controls of the text panel.
void TMeasureCommand::SB_MeasureInpListClick() {
  if (Host.NoActiveDrawing()) return;
  SetButtonDown(Host, "SB_MeasureInpEn", false);
  SetButtonDown(Host, "SB_MeasureInpText", false);
  if (!ButtonDown(Host, "SB_MeasureInpList")) {
    LeaveMeasurePlacement(ParkedTable);
    return;
  }
  if (!MeasureWritable()) {
    Beep();
    SetButtonDown(Host, "SB_MeasureInpList", false);
    return;
  }
  EnterMeasurePlacement(MeasureStep::Table);
  for (const char* name : {"SI_Text_CB_TKkdFix", "SI_Text_SB_Kiten", "SI_Text_CHB_AddBox", "PMH_MKkd",
                           "CHB_FontOutLine", "CHB_FontHorizontal", "CHB_FontVertical", "SI_Text_LB_1"})
    if (QWidget* w = Host.PanelControl(8, name)) w->show();
  TSRichEdit* box = Host.MTextBox();
  ReadyBox(box);
  Host.Main.PlacingText = ComposeMeasureTextNow(true);
  box->SetText(Host.Main.PlacingText);
}

void TMeasureCommand::FollowMeasureTextPoint(const TCommandSnap& Snap) {
  if (Host.Step != MeasureStep::Text && Host.Step != MeasureStep::Table) return;
  // The exact comparison keeps a mouse event at an unchanged point from hiding and redrawing the
  // preview.
  if (Host.PlacePoint.X == Snap.X && Host.PlacePoint.Y == Snap.Y) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  // The preview is taken down while PlacePoint and PlacingText still hold what it was drawn with,
  // and shown again once both are new.
  d.SetXorPreview(1, XorMode::Hide);
  Host.PlacePoint = {Snap.X, Snap.Y};
  Host.Main.PlacingText = StripMTextCodes(ControlText(Host.Panels().CB_TextBox));
  d.SetXorPreview(1, XorMode::Show);
}

void TMeasureCommand::CancelMeasurePlacement() {
  // The step must be read before LeaveMeasurePlacement resets it; afterwards nothing would tell
  // which button to release.
  const bool table = Host.Step == MeasureStep::Table;
  Host.PreviewShape = Host.PreviewShape2 = TXorShape();
  LeaveMeasurePlacement(Parked);
  SetButtonDown(Host, table ? "SB_MeasureInpList" : "SB_MeasureInpText", false);
}

// Writes the box's text at the snapped point and ends the placement. The style is put together
// from the drawing's text style and the text panel, checked, and then handed on with the new
// element.
void TMeasureCommand::PlaceMeasureText(const TCommandSnap& Snap) {
  TFCadMDI& d = *Host.CurrentDrawing;
  // Kept in a local because the step is already the measuring one again when the button is
  // released at the end.
  const bool table = Host.Step == MeasureStep::Table;
  Host.SnapKind = Snap.Kind;
  Host.Work.HitList = Snap.HitList;
  QWidget* box = table ? static_cast<QWidget*>(Host.MTextBox()) : Host.Panels().CB_TextBox.data();
  const std::string text = StripMTextCodes(table ? Host.MTextBox()->GetText() : ControlText(Host.Panels().CB_TextBox));
  Host.Main.PlacingText = text;
  // An empty text writes no element and uses no number; the placement ends below as it does after
  // a written one.
  if (text.empty()) {
    ReadyBox(box);
  } else {
    // The type is both an index into the style table and a byte in the element, so it is held to 0
    // to 255: 300 becomes 255 and -1 becomes 0.
    const int type = std::clamp(Host.Main.TextType, 0, 255);
    // This is a copy: the panel's values and the corrections below do not alter the drawing's
    // style table.
    TIni_MojiSyu style = d.DrawData.TextStyles[std::size_t(type)];
    // The free size is what the text panel shows.
    if (type == 0 && Host.SubPanel(8)) {
      if (const std::string face = ControlText(Host.PanelControl(8, "CB_Font")); !face.empty()) style.FontName = face;
      style.Height = ControlValue(Host.PanelControl(8, "EB_FontH"), style.Height);
      style.Width = ControlValue(Host.PanelControl(8, "EB_FontW"), style.Width);
      style.Spacing = ControlValue(Host.PanelControl(8, "EB_FontP"), style.Spacing);
    }
    const TInpData& in = d.InpData;
    TCadAttr attr = Host.InputAttrBlock();
    // The single-line variant writes the fill colours crosswise, the table variant
    // as the input settings hold them.
    if (!table) std::swap(attr.FillCol, attr.Fill2Col);
    // Replaces infinite, negative and non-numeric values and those from 10000 up: a width of 12000
    // becomes 3.0. Zero passes, as it is a proper value for the spacing.
    const auto sane = [](double V, double Else) { return std::isfinite(V) && V >= 0 && V < 1e4 ? V : Else; };
    // A text of no height would be written and never seen.
    if (!(style.Height > 0)) style.Height = 3.0;
    // The drawing keeps the counter signed while the text builder is given an unsigned one, so it
    // travels through this local and is stored back right after the call.
    std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
    // Elements count from 1. With 10 elements present the new text becomes number 11, which must
    // be worked out before the list grows.
    const std::int32_t first = d.Elements.Count() + 1;
    // The angle is held in degrees and written in radians, so 90 becomes about 1.571. A base point
    // outside 1 to 9 falls back to 1, and the outline switches apply to the single-line text
    // alone.
    AddTextRec(*d.DrawArea, true, id, Snap.X, Snap.Y, Host.Main.InputConstraints.FixedAngle * DegToRad,
               in.TextBase >= 1 && in.TextBase <= 9 ? in.TextBase : 1, std::uint8_t(type), sane(style.Height, 3.0),
               sane(style.Width, 3.0), sane(style.Spacing, 0.0), style.FontName.empty() ? DefaultFace : style.FontName,
               text, 0, 1, 1.0, 1.0, 1.0, !table && Host.Main.TextOutline[0], !table && Host.Main.TextOutline[1], !table && Host.Main.TextOutline[2],
               attr, d.Elements, d.Pool, d.Areas);
    d.Ids.LastEntityId = std::int32_t(id);
    d.SetXorPreview(1, XorMode::Hide);
    Host.CommitDrawnElement(first);
  }
  Host.CursorShape = Host.PreviewShape = Host.PreviewShape2 = TXorShape();
  LeaveMeasurePlacement(Parked);
  SetButtonDown(Host, table ? "SB_MeasureInpList" : "SB_MeasureInpText", false);
}
