// Hiding every command control before a command shows its own: the main window's mode
// buttons released, the host's controls hidden, and the option-form controls of the
// running operation (only its forms are sure to exist).
#include "app/commands/work/command_panels.h"

#include <QToolBar>

#include "app/panels/sub_panel_form.h"
#include "app/window/main_link.h"
#include "components/controls/shine_speed_button.h"
#include "platform/codepage.h"

namespace {
// Clears the screen of command controls before a command shows its own. The first hiding looks up
// the mode buttons and host controls by name and keeps them as weak pointers, so later hidings
// only walk those lists. The option-form controls depend on the running operation, so they are
// collected from a slot table and collected again when the slot or the set of forms changes.
// ShowCommandPanelsAgain relies on this running first, since showing only adds controls to what is
// left visible.
const char* const HostHidden[] = {
    "Pnl_Sel_Snap", "SC_Select_SB_SelOk", "SC_Select_SB_Del", "SC_Select_SB_DelNon", "SB_Rep", "GE_Pnl_Select",
    "SC_Select_BV_1", "SC_Select_BV_2", "SC_Select_SB_Copy", "SC_Select_SB_Cut", "SC_Select_SB_Delete",
    "SI_Select_LB_1", "SI_Select_BV_1", "SI_Select_BV_2", "SI_Select_BV_3", "SI_Select_BV_4", "SI_Select_BV_5",
    "SI_Select_BV_6", "SI_Select_RB_1", "SI_Select_RB_2", "SI_Select_CHB_SelRevRange", "SI_Select_SB_SelAll",
    "SI_Select_SB_SelOff", "SI_Select_SB_SelRev", "SI_Select_SB_KitenSel", "SI_Select_SB_Rev",
    "SI_Select_SB_Overlap", "SI_Select_Pnl_1", "SI_Select2_CB_MMode", "SI_Select2_LB_1", "SI_Select2_LB_2",
    "SI_Select2_LB_3", "SI_Select2_LB_4", "SI_Select2_LB_5", "SI_Select2_BV_1", "SI_Select2_BV_2",
    "SI_Select2_BV_3", "GE_Pnl_PosXY", "CHB_WRay", "CHB_WStyle", "SI_Select2_CB_Ratio", "SI_Select2_CB_Angle",
    "SB_PMH_RotKkd", "SG_Ts", "CB_TextBox", "CB_MTextBox", "CB_FillColor", "CB_FillColor2", "SC_Offs_SG_Mode",
    "SC_Houraku_Ok", "SC_Overlap_SB_Ok", "SC_Overlap_CHB_Joint", "SC_Overlap_CHB_Attr", "SC_Param_Ok",
    "SC_Param_ReSel"};

// Both ends are included, so {80, 80} names one button.
struct TModeRange {
  int First, Last;
};
// Numbers in the gaps, such as 8, 9 or 12, are not released here. A new mode button that should
// come up when another command starts needs its number in one of these ranges.
const TModeRange ReleasedModes[] = {{1, 3},   {4, 7},   {10, 11}, {20, 23}, {30, 31}, {40, 46},   {50, 56},
                                    {60, 64}, {80, 80}, {90, 90}, {99, 99}, {101, 101}};

// Option-form controls hidden per operation slot.
struct THideRow {
  // Values of Main.OpeType for which the names below are hidden.
  std::vector<int> Slots;
  int Form;
  std::vector<const char*> Names;
};
// Built on the first call and kept for the whole run. Each form has a single row, while a slot may
// stand in several: slot 24 gathers controls from forms 4, 17, 12, 1, 2 and 18.
const std::vector<THideRow>& HideRows() {
  static const std::vector<THideRow> rows = {
      {{4, 6, 7, 8, 9, 10, 11, 24}, 4, {"GE_pnl_Zz1", "GE_pnl_Zz2"}},
      {{4, 24}, 17, {"GE_Pnl_Line", "SC_Line_SB_Ok", "SC_Line_CHB_Cnt", "SC_Line_BV_1"}},
      {{24},
       12,
       {"SI_Line2_BV_1", "SI_Line2_BV_2", "SI_Line2_LB_1", "SI_Line2_LB_2", "SI_Line2_LB_3", "SI_Line2_LB_4",
        "SI_Line2_CHB_1", "SI_Line2_SBLink", "SI_EB_Haba", "SB_PMH_Haba", "SI_EB_Offs", "SB_PMH_Offs"}},
      {{4, 6, 24, 25, 26, 27}, 1, {"GE_Pnl_Dist"}},
      {{4, 6, 9, 24}, 2, {"GE_Pnl_Angle"}},
      {{4, 7, 25}, 3, {"Ge_Pnl_End"}},
      {{31}, 9, {"Ge_Pnl_DivWari", "pnl_Div1", "pnl_Div2", "pnl_Div3", "CB_DivHasu", "LB_Div3"}},
      {{8, 9, 10, 15, 37},
       8,
       {"CB_Text2_End1", "CB_Text2_EndSize1", "EB_Text2r", "LB_Text2", "LB_Text2r", "LB_Text2rmm", "BV_TEXT2",
        "BV_Text2r", "CHB_Text2r", "PMH_Text2r", "SC_Update_Ok", "SC_Update_CHB_Syu", "SC_Update_CHB_Pen",
        "SC_Update_CHB_Lay", "SC_Update_CHB_Haba", "SC_Update_CHB_Text", "SC_Update_CHB_SyuMoji", "SC_Text_SB_Ok",
        "SC_Text_BV_1", "BV_TEXT3", "CHB_Renzoku", "SI_Text_LB_1", "SI_Text_LB_2", "SI_Text_LB_3", "SI_Text_BV_1",
        "SI_Text_BV_2", "SI_Text_BV_3", "SI_Text_BV_4", "SI_Text_CB_TextType", "SI_Text_CB_TextMaster",
        "SI_Text_CB_TKkdFix", "SI_Text_SB_Kiten", "SI_Text_CHB_AddBox", "CHB_FontOutLine", "CHB_FontHorizontal",
        "CHB_FontVertical", "PMH_MKkd", "CB_Font", "PnlCom_Text"}},
      {{22, 23}, 15, {"GE_Pnl_Sun", "CHB_Sun_Dlg", "SB_SunStyle"}},
      {{4, 6, 22, 23, 24, 31, 37}, 18, {"GE_Pnl_Keta", "GE_Pnl_Measure", "GE_Pnl_Measure2"}},
      {{7},
       11,
       {"SG_ArcCom", "SC_Arc_BV_1", "SI_Arc_LB_1", "SI_Arc_LB_2", "SI_Arc_LB_3", "SI_Arc_LB_4", "SI_Arc_LB_5",
        "SI_Arc_LB_6", "SI_Arc_LB_7", "SI_Arc_LB_8", "SI_Arc_BV_1", "SI_Arc_BV_2", "SI_Arc_BV_3", "SI_Arc_BV_4",
        "SI_Arc_SW_R", "SI_Arc_CB_RAngle", "SI_Arc_CB_RRatio", "SB_PMH_RotKkd", "SI_Arc_EB_R", "SB_PMH_R",
        "SI_Arc_EB_AnyR", "SI_Arc_SB_RKiten"}},
      {{6}, 7, {"GE_Pnl_SizeXY", "SB_RectKiten"}},
      {{11}, 6, {"PnlCom_Dot"}},
      {{5, 6, 7, 8, 9, 10, 15, 37},
       13,
       {"SG_Poly", "SG_Curve", "SB_PolyMode", "SB_Poly_Ok", "SB_PolyPos", "BV_Poly1", "BV_Poly2", "BV_Poly3",
        "LB_Poly1", "LB_Poly2", "LB_Poly3", "LB_Poly4", "LB_Poly5", "CB_Alpha", "CB_Ptn", "CB_PolySu",
        "CHB_MakePolygon", "SB_CurveOk", "CHB_CClose", "SI_Rect_BV_2"}},
      {{28}, 16, {"SG_Filleting", "GE_Pnl_Sunpo"}},
      {{21}, 14, {"Area_Add_LB_1", "Area_Add_CB_Scale", "Area_Add_LB_2", "Area_Add_CB_Name", "Area_Add_BV_1"}},
      {{33},
       10,
       {"SC_HC_Ok", "SC_HC_Auto", "SI_HC_LB1", "SI_HC_LB2", "SI_HC_LB3", "SI_HC_LB4", "SI_HC_LB5", "SI_HC_LB6",
        "SI_HC_LB7", "SI_HC_LB8", "SI_HC_LB9", "SI_HC_LB10", "SI_HC_BV1", "SI_HC_BV2", "SI_HC_BV3", "SI_HC_BV4",
        "SI_HC_BV5", "SI_HC_BV6", "SI_HC_SB_Ok", "SI_HC_SB_Kiten", "SI_HC_CB_Kkd", "SI_HC_PMH_Kkd",
        "SI_HC_EB_Pitch", "SI_HC_PMH_Pitch", "SI_HC_CB_Ptn", "SI_HC_EB_YPitch", "SI_HC_PMH_YPitch",
        "SI_HC_EB_YokoL", "SI_HC_EB_TateL", "SI_HC_PMH_TateL"}},
  };
  return rows;
}

bool HasSlot(const std::vector<int>& Slots, int Slot) {
  for (int s : Slots)
    if (s == Slot) return true;
  return false;
}

// Pads to two digits up to 99: 7 gives SB_Mode07 and 101 gives SB_Mode101. ShowCommandPanels
// builds its names by the same pattern, so the two must change together.
std::string ModeButtonName(int N) {
  char name[16];
  std::snprintf(name, sizeof name, N > 99 ? "SB_Mode%03d" : "SB_Mode%02d", N);
  return name;
}
}  // namespace

void TCommandPanels::HideCommandPanels() {
  // Filled once. Entries whose widget dies turn null but stay in the list, so it is not filled
  // again. The host controls must be indexed before the first call, because PanelControl stops the
  // program on an unknown name.
  if (AlwaysHidden.empty()) {
    for (const TModeRange& r : ReleasedModes)
      for (int n = r.First; n <= r.Last; ++n)
        if (TShineSpeedButton* b = Main.FindModeButton(ModeButtonName(n))) ReleasedModeButtons.emplace_back(b);
    if (Main.SB_Mode101) ReleasedModeButtons.emplace_back(Main.SB_Mode101);
    // This button is hidden as well as released, unlike the other mode buttons.
    if (Main.SB_Mode101) AlwaysHidden.emplace_back(Main.SB_Mode101);
    for (const char* name : HostHidden)
      if (QWidget* w = PanelControl(0, name)) AlwaysHidden.emplace_back(w);
    CB_LStyleCL = Main.CB_LStyleCL;
  }
  for (const QPointer<TShineSpeedButton>& b : ReleasedModeButtons)
    if (b) b->SetDown(false);
  for (const QPointer<QWidget>& w : AlwaysHidden)
    if (w) w->hide();
  if (Main.TB_SubMText) Main.TB_SubMText->hide();
  if (CB_LStyleCL) CB_LStyleCL->hide();
  HideOptionControls();
}

// Main.OpeType must already hold the operation whose forms are to be cleared, as it alone selects
// the rows.
void TCommandPanels::HideOptionControls() {
  const int slot = Main.OpeType;
  // The slot alone is not enough: a form freed and made again under the same slot has new widgets,
  // and the kept pointers to the old ones would be null.
  if (slot != SlotHiddenFor || SlotHiddenGeneration != PanelGeneration) {
    SlotHidden.clear();
    for (const THideRow& row : HideRows()) {
      if (!HasSlot(row.Slots, slot)) continue;
      TFCadSubPanel* panel = SubPanel(row.Form);
      if (!panel) continue;  // a form the operation did not create
      for (const char* name : row.Names)
        if (QWidget* w = panel->Find(name)) SlotHidden.emplace_back(w);
    }
    SlotHiddenFor = slot;
    SlotHiddenGeneration = PanelGeneration;
  }
  // Runs on a kept list too, since the command may have shown these controls again since the last
  // hiding.
  for (const QPointer<QWidget>& w : SlotHidden)
    if (w) w->hide();
}
