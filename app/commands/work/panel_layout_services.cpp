// The small services around the command panels: number formats of the numeric edits,
// the font and text-type controls, the fill colour and opacity getters, and the
// restoring of a command's step after an undo.
#include "app/commands/work/command_panels.h"

#include <QComboBox>
#include <QToolBar>

#include "app/commands/cad_sub.h"
#include "app/commands/work/fill_colours.h"
#include "app/panels/panel_values.h"
#include "app/panels/sub_panel_form.h"
#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"
#include "app/window/operation_slot.h"
#include "components/controls/rx_calc_edit.h"
#include "components/view/qpaint_box.h"
#include "model/environment/main_settings.h"
#include "platform/codepage.h"
#include "platform/cursors.h"
#include "platform/float_text.h"

namespace {
// Names one numeric edit by the number of the panel form that owns it and its control name, the
// pair PanelControl looks up.
struct TDecimalsRow {
  int Form;  // 0: the host
  const char* Name;
};
const TDecimalsRow LengthEdits[] = {
    {1, "SI_Line_EB_Dist"}, {12, "SI_EB_Haba"},     {12, "SI_EB_Offs"},      {11, "SI_Arc_EB_R"},
    {7, "SI_Size_EB_X"},    {7, "SI_Size_EB_Y"},    {8, "EB_FontW"},         {8, "EB_FontH"},
    {8, "EB_FontP"},        {10, "SI_HC_EB_Pitch"}, {10, "SI_HC_EB_YPitch"}, {10, "SI_HC_EB_YokoL"},
    {10, "SI_HC_EB_TateL"}};
// Kept apart from the other length edits because ApplyEditDecimals sets these two only while the
// fillet command is current.
const TDecimalsRow FilletEdits[] = {{16, "EB_Sun1"}, {16, "EB_Sun2"}};
const TDecimalsRow CoordEdits[] = {{4, "EB_Zz1X"}, {4, "EB_Zz1Y"}, {4, "EB_Zz2X"},
                                   {4, "EB_Zz2Y"}, {8, "EB_Text2r"}, {0, "SI_Select2_EB_PosX"},
                                   {0, "SI_Select2_EB_PosY"}};
const TDecimalsRow AngleEdits[] = {{0, "SI_Select2_CB_Angle"}, {2, "GE_CB_KkdFix"},       {2, "GE_CB_SnapAng"},
                                   {6, "CB_DotAngle"},         {8, "SI_Text_CB_TKkdFix"}, {10, "SI_HC_CB_Kkd"},
                                   {11, "SI_Arc_CB_RAngle"}};

// A row whose control is not found, or is not a TRxCalcEdit, is passed over, so one table can name
// edits of several forms. N is deduced from the table, so a new row needs no other change here.
template <std::size_t N>
void ApplyDecimals(const TCommandPanels& Panels, const TDecimalsRow (&Rows)[N], int Decimals) {
  for (const TDecimalsRow& row : Rows)
    if (auto* edit = dynamic_cast<TRxCalcEdit*>(Panels.PanelControl(row.Form, row.Name))) {
      // The display format and the decimal places are both derived from the same count and must
      // change together, or the edit would show one precision and hold another.
      edit->SetDisplayFormat(DecimalsDisplayFormat(Decimals));
      edit->SetDecimalPlaces(Decimals);
    }
}

QComboBox* GradientCombo(const TCommandPanels& Panels) {
  return qobject_cast<QComboBox*>(Panels.PanelControl(0, "CB_FillColor2"));
}
}  // namespace

// Pushes the drawing settings' three digit counts into the edits. It has to run again after a
// digit setting changes, because the edits keep the format they were last given.
void TCommandPanels::ApplyEditDecimals() {
  ApplyDecimals(*this, LengthEdits, DrawingSettings.DistanceInputDigits);
  if (Main.OpeType == OpeSlot::Fillet) ApplyDecimals(*this, FilletEdits, DrawingSettings.DistanceInputDigits);
  ApplyDecimals(*this, CoordEdits, DrawingSettings.CoordInputDigits);
  ApplyDecimals(*this, AngleEdits, DrawingSettings.AngleInputDigits);
}

void TCommandPanels::ShowFontControls(bool Visible) {
  for (const char* name : {"CB_Font", "PnlCom_Text"})
    if (QWidget* w = PanelControl(8, name)) w->setVisible(Visible);
}

void TCommandPanels::FillCornerCounts() {
  auto* combo = qobject_cast<QComboBox*>(PanelControl(13, "CB_PolySu"));
  // The list is emptied before it is filled, so a repeated call leaves nine entries, not eighteen,
  // and puts the choice back to 3.
  if (!combo) return;
  combo->clear();
  for (const char* n : {"3", "4", "5", "6", "7", "8", "12", "30", "50"}) combo->addItem(QString::fromLatin1(n));
  combo->setCurrentIndex(0);
}

void TCommandPanels::EnableTextTypeCombo(bool Enable) {
  if (QWidget* combo = PanelControl(8, "SI_Text_CB_TextType")) {
    // Painting is held off while the look changes, so the combo is redrawn once in its final
    // state.
    combo->setUpdatesEnabled(false);
    SetEditEnabledLook(combo, Enable);
    combo->setUpdatesEnabled(true);
  }
  // The font controls follow the current text type, not the Enable argument: they are usable only
  // for type 0, even when the combo itself is being disabled.
  EnableFontControls(Main.TextType == 0);
}

// Buttons and labels are switched directly, while the font combo and the size edits go through
// SetEditEnabledLook, as the text type combo does.
void TCommandPanels::EnableFontControls(bool Enable) {
  for (const char* name : {"btnBold", "btnItalic", "btnUnderline", "btnStrikeOut", "LB_FontH", "PMH_FontH",
                           "SB_FontChain", "LB_FontW", "PMH_FontW", "LB_FontP", "PMH_FontP"})
    if (QWidget* w = PanelControl(8, name)) w->setEnabled(Enable);
  for (const char* name : {"CB_Font", "EB_FontH", "EB_FontW", "EB_FontP"}) SetEditEnabledLook(PanelControl(8, name), Enable);
}

bool TCommandPanels::HasGradient() const {
  const QComboBox* combo = GradientCombo(*this);
  // Without a drawing the pattern counts as 0, which falls outside 2 to 23, so the answer is
  // false.
  const int p = Host.CurrentDrawing ? Host.CurrentDrawing->InpData.FillPtn : 0;
  // The second colour counts only where the pattern has one (hatch brushes, gradients).
  return combo && p >= 2 && p <= 23 && combo->currentIndex() >= 0 && !IsFillNoneEntry(*combo, combo->currentIndex());
}

void TCommandPanels::SetGradientColor(std::int32_t Color, int Index) {
  QComboBox* combo = GradientCombo(*this);
  if (!combo) return;
  // With exactly four named colours in the list, the caller's index is one short of the item's
  // place: index 5 then addresses item 6. SetGradientIndex applies the same shift, so both must
  // change together.
  if (NamedFillColourCount(*combo) == 4) ++Index;
  if (Index >= 0 && Index < combo->count()) combo->setItemData(Index, Color);
}

void TCommandPanels::SetGradientIndex(int Index) {
  QComboBox* combo = GradientCombo(*this);
  if (!combo) return;
  if (NamedFillColourCount(*combo) == 4) ++Index;
  // An index past the end clears the choice, and HasGradient then answers false.
  combo->setCurrentIndex(Index < combo->count() ? Index : -1);
}

// Text that does not read as a whole number counts as 100.
int TCommandPanels::GetFillAlpha() const {
  std::int32_t alpha = 100;
  if (!TryStrToInt(ControlText(PanelControl(13, "CB_Alpha")), alpha)) return 100;
  return alpha;
}

namespace {
// Text that does not read as a number gives a mark size of 3.0. The start and end marks share this
// rule.
double MarkSize(const QWidget* Combo) {
  double size = 3.0;
  return TryStrToFloat(ControlText(Combo), size) ? size : 3.0;
}
}  // namespace

double TCommandPanels::GetStartMarkSize() const { return MarkSize(PanelControl(3, "CB_EndSize1")); }
double TCommandPanels::GetEndMarkSize() const { return MarkSize(PanelControl(3, "CB_EndSize2")); }

void TCommandPanels::AttachKkdHVButtons() {
  const std::pair<const char*, int> buttons[] = {{"SI_KKD_H", 102}, {"SI_KKD_V", 121}};
  for (const auto& b : buttons)
    if (QWidget* w = PanelControl(2, b.first)) {
      // The buttons are moved without PlaceInBar, so they get no lending form here. SettleBar puts
      // controls without one in group 0, with the bar's own, which keep their places unless they
      // overlap something.
      w->setParent(Main.pnl_SubInp);
      w->move(b.second, w->y());
      w->setEnabled(true);
    }
  // This comes after both moves, so that the bars are settled once with the two buttons in place.
  SettleCommandBars();
}

void TCommandPanels::SetKkdHVButtonsEnabled(bool Enable) {
  for (const char* name : {"SI_KKD_H", "SI_KKD_V"})
    if (QWidget* w = PanelControl(2, name)) w->setEnabled(Enable);
}

void TCommandPanels::UpdateChangePanel() {
  if (Main.OpeType != OpeSlot::Change || !Main.TB_SubMText) return;
  const bool textChange = ControlChecked(PanelControl(8, "SC_Update_CHB_SyuMoji")) ||
                          ControlChecked(PanelControl(8, "SC_Update_CHB_Text"));
  // The text bar shows only in sub modes 1 and 3, and only while at least one of the two text
  // boxes is ticked; in mode 2, for example, it hides whatever is ticked.
  Main.TB_SubMText->setVisible((Main.OpeSubMode == 1 || Main.OpeSubMode == 3) && textChange);
}

// Brings the running command's step back in line with the drawing after an undo. Commands without
// a case here keep their step.
void TCommandPanels::ResetStepAfterUndo() {
  if (!Host.CurrentDrawing) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  switch (Main.OpeType) {
    case OpeSlot::Line:
      // The line command keeps its step and only has its prompt shown again.
      if (Host.Step != cStepFirstPoint) Host.ShowPrompt();
      break;
    case OpeSlot::DoubleLine: {
      const bool loaded = d.LastUndoAction == 1;
      // An undo action of 1 always restarts the double line. Otherwise it restarts only when a
      // first point was taken and no chain has begun, so a started chain goes on from its current
      // step.
      if (loaded || (Host.Step != cStepFirstPoint && !Host.ChainStarted)) {
        Host.ChainStarted = false;
        Host.Step = cStepFirstPoint;
        Host.ShowPrompt();
      }
      if (loaded)
        if (QWidget* ok = PanelControl(17, "SC_Line_SB_Ok")) ok->setEnabled(false);
      break;
    }
    case OpeSlot::Corner:
      // At the start step there is nothing to take back, so the preview, cursor and work lists are
      // left alone.
      if (Host.Step == cStepStart) break;
      d.SetXorPreview(1, 0);
      SetWidgetCursor(d.DrawArea, 18);
      Host.ResetWorkLists();
      Host.Step = cStepStart;
      Host.ShowPrompt();
      break;
    case OpeSlot::LineCut:
      if (Host.Step == cStepStart) break;
      SetWidgetCursor(d.DrawArea, 1);
      // The selection and the collected points go along with the step, so the next cut starts with
      // neither.
      d.HasSel = 0;
      Host.Step = cStepStart;
      Host.WorkPoints.Clear();
      Host.ShowPrompt();
      break;
    default: break;
  }
}
