/*
 * Answers what is known about each panel form from two tables: fixed rows of names and captions,
 * and an array of factories filled at run time. The rows decide which numbers exist, so a number
 * without a row can neither register a factory nor get one back. Both tables are built on first
 * use inside a function, which lets code in other units register during static initialisation
 * whatever the order. A live panel can be compared with its row to list the controls it does not
 * provide.
 */
#include "app/panels/sub_panel_table.h"

#include <algorithm>
#include <array>

#include "app/panels/sub_panel_form.h"

namespace {
const std::vector<TSubPanelInfo>& Rows() {
  // Built once and constant afterwards, so a pointer to a row stays valid until the program ends.
  // The control names are compared byte for byte with the object names, so case counts:
  // "Ge_Pnl_End" and "GE_Pnl_Dist" must be spelled on the panels just as they stand here.
  static const std::vector<TSubPanelInfo> rows = {
      {1, "TFCadSubS01", "距離", {"GE_Pnl_Dist", "SI_Line_SW_Dist", "SI_Line_EB_Dist", "SB_PMH_Dist", "GE_LB_DistFix"}},
      {2, "TFCadSubS02", "角度",
       {"GE_Pnl_Angle", "GE_CB_KkdFix", "GE_SW_KkdFix", "GE_LB_KkdFix01", "GE_CB_SnapAng", "GE_SW_SnapAng",
        "GE_SB_SnapAng", "GE_LB_SnapAng", "GE_LB_SnapAng01", "SB_PMH_Stp1", "SI_KKD_H", "SI_KKD_V"}},
      {3, "TFCadSubS03", "端部形状", {"Ge_Pnl_End", "CB_End1", "CB_End2", "CB_EndSize1", "CB_EndSize2"}},
      {4, "TFCadSubS04", "端部形状",
       {"GE_pnl_Zz1", "GE_pnl_Zz2", "LB_Zz1", "EB_Zz1X", "EB_Zz1Y", "EB_Zz2X", "EB_Zz2Y", "SB_Pos", "SB_Zz1",
        "SB_Zz2", "SB_PMH_Zz1", "SB_PMH_Zz2"}},
      {6, "TFCadSubS06", "点コマンドパレットコントロール用フォーム", {"PnlCom_Dot", "CB_DotPtn", "EB_DotSize", "CB_DotAngle"}},
      {7, "TFCadSubS07", "サイズ", {"GE_Pnl_SizeXY", "SI_Size_EB_X", "SI_Size_EB_Y", "SI_Rect_SW_Size", "SB_RectKiten", "SB_PMH_SizeY"}},
      {8, "TFCadSubS08", "文字列",
       {"PnlCom_Text", "PnlCom_Text1", "PnlCom_Text2", "PnlCom_Text3", "PnlCom_Text4", "SC_Update_Ok",
        "SC_Update_CHB_Syu", "SC_Update_CHB_Pen", "SC_Update_CHB_Lay", "SC_Update_CHB_Haba", "SC_Update_CHB_Text",
        "SC_Update_CHB_SyuMoji", "SC_Text_SB_Ok", "SC_Text_BV_1", "SI_Text_CHB_AddBox", "CHB_FontOutLine",
        "CHB_FontHorizontal", "CHB_FontVertical", "BV_TEXT3", "CHB_Renzoku", "SI_Text_LB_1", "SI_Text_LB_2",
        "SI_Text_LB_3", "SI_Text_BV_1", "SI_Text_BV_2", "SI_Text_BV_3", "SI_Text_BV_4", "SI_Text_CB_TextType",
        "SI_Text_CB_TextMaster", "SI_Text_CB_TKkdFix", "SI_Text_SB_Kiten", "PMH_MKkd", "BV_TEXT2", "LB_Text2",
        "CB_Text2_EndSize1", "CB_Text2_End1", "BV_Text2r", "CHB_Text2r", "LB_Text2r", "EB_Text2r", "PMH_Text2r",
        "LB_Text2rmm", "CB_Font", "RB_FontYoko", "RB_FontTate", "EB_FontH", "EB_FontW", "EB_FontP", "btnBold", "btnItalic", "btnUnderline",
        "btnStrikeOut", "LB_FontH", "PMH_FontH", "SB_FontChain", "LB_FontW", "PMH_FontW", "LB_FontP", "PMH_FontP"}},
      {9, "TFCadSubS09", "分割・割付",
       {"Ge_Pnl_DivWari", "pnl_Div1", "pnl_Div2", "pnl_Div3", "CB_DivHasu", "LB_Div3", "EB_Div"}},
      {10, "TFCadSubS10", "ハッチング",
       {"SC_HC_Ok", "SC_HC_Auto", "SI_HC_LB1", "SI_HC_LB2", "SI_HC_LB3", "SI_HC_LB4", "SI_HC_LB5", "SI_HC_LB6",
        "SI_HC_LB7", "SI_HC_LB8", "SI_HC_LB9", "SI_HC_LB10", "SI_HC_BV1", "SI_HC_BV2", "SI_HC_BV3", "SI_HC_BV4",
        "SI_HC_BV5", "SI_HC_BV6", "SI_HC_SB_Ok", "SI_HC_SB_Kiten", "SI_HC_CB_Kkd", "SI_HC_PMH_Kkd",
        "SI_HC_EB_Pitch", "SI_HC_PMH_Pitch", "SI_HC_CB_Ptn", "SI_HC_EB_YPitch", "SI_HC_PMH_YPitch",
        "SI_HC_EB_YokoL", "SI_HC_EB_TateL", "SI_HC_PMH_TateL"}},
      {11, "TFCadSubS11", "円弧",
       {"SG_ArcCom", "SC_Arc_BV_1", "SI_Arc_LB_1", "SI_Arc_LB_2", "SI_Arc_LB_3", "SI_Arc_LB_4", "SI_Arc_LB_5",
        "SI_Arc_LB_6", "SI_Arc_LB_7", "SI_Arc_LB_8", "SI_Arc_BV_1", "SI_Arc_BV_2", "SI_Arc_BV_3", "SI_Arc_BV_4",
        "SI_Arc_SW_R", "SI_Arc_CB_RAngle", "SI_Arc_CB_RRatio", "SB_PMH_RotKkd", "SI_Arc_EB_R", "SB_PMH_R",
        "SI_Arc_EB_AnyR", "SI_Arc_SB_RKiten"}},
      {12, "TFCadSubS12", "幅線",
       {"SI_Line2_BV_1", "SI_Line2_BV_2", "SI_Line2_LB_1", "SI_Line2_LB_2", "SI_Line2_LB_3", "SI_Line2_LB_4",
        "SI_Line2_CHB_1", "SI_Line2_SBLink", "SI_EB_Haba", "SB_PMH_Haba", "SI_EB_Offs", "SB_PMH_Offs"}},
      {13, "TFCadSubS13", "塗り",
       {"SG_Curve", "SG_Poly", "SB_PolyMode", "SB_Poly_Ok", "CHB_MakePolygon", "SB_PolyPos", "BV_Poly3", "LB_Poly4",
        "LB_Poly5", "CB_Alpha", "CB_Ptn", "CB_PolySu", "LB_Poly1", "LB_Poly2", "LB_Poly3", "BV_Poly1", "BV_Poly2",
        "SB_CurveOk", "CHB_CClose", "SI_Rect_BV_2"}},
      {14, "TFCadSubS14", "エリア追加",
       {"Area_Add_LB_1", "Area_Add_CB_Scale", "Area_Add_LB_2", "Area_Add_CB_Name", "Area_Add_BV_1"}},
      {15, "TFCadSubS15", "寸法",
       {"GE_Pnl_Sun", "GE_Pnl_SunDist", "CHB_Sun_Dlg", "SB_SunStyle", "CHB_SunZero", "EB_SunDist", "SB_PMH_SunDist",
        "SW_SunDist"}},
      {16, "TFCadSubS16", "面取り", {"SG_Filleting", "GE_Pnl_Sunpo", "EB_Sun1", "EB_Sun2"}},
      {17, "TFCadSubS17", "線入力",
       {"GE_Pnl_Line", "SC_Line_SB_Ok", "SC_Line_CHB_Cnt", "SC_Line_BV_1", "SB_LM1", "SB_LM2", "SB_LM3", "SB_LM4",
        "SB_LM5", "SB_LM6"}},
      {18, "TFCadSubS18", "測定", {"GE_Pnl_Keta", "GE_Pnl_Measure", "GE_Pnl_Measure2", "CB_MeasureUnit", "GE_EB_Keta"}},
  };
  return rows;
}

// The index is the form number itself, so there are 19 slots, 0 to 18. Slots 0 and 5 stay empty
// because no row has those numbers.
std::array<TSubPanelFactory, SubPanelLast + 1>& Factories() {
  static std::array<TSubPanelFactory, SubPanelLast + 1> factories;
  return factories;
}
}  // namespace

// The number is searched for, not used as a position: with no row 5, form 6 is the fifth row.
const TSubPanelInfo* SubPanelInfo(int N) {
  for (const TSubPanelInfo& row : Rows())
    if (row.Number == N) return &row;
  return nullptr;
}

// A second registration replaces the first, and a number without a row is dropped silently. The
// row check is also what keeps the index inside the array, so a new row with a number above 18
// needs SubPanelLast raised with it.
void RegisterSubPanelFactory(int N, TSubPanelFactory Factory) {
  if (SubPanelInfo(N)) Factories()[std::size_t(N)] = std::move(Factory);
}

// An unknown number and a form nobody registered both give an empty function. The caller has to
// test it first, since calling an empty std::function throws.
const TSubPanelFactory& SubPanelFactory(int N) {
  static const TSubPanelFactory none;
  return SubPanelInfo(N) ? Factories()[std::size_t(N)] : none;
}

// The result follows the order of the row: a form 16 holding only SG_Filleting and EB_Sun1 gives
// GE_Pnl_Sunpo and EB_Sun2. An empty result also comes back for a panel whose number has no row.
// The panel may be asked before or after FormCreate, as Has works in both states.
std::vector<std::string> MissingSubPanelControls(const TFCadSubPanel& Panel) {
  std::vector<std::string> missing;
  if (const TSubPanelInfo* row = SubPanelInfo(Panel.Number))
    for (const char* name : row->Controls)
      if (!Panel.Has(name)) missing.emplace_back(name);
  return missing;
}
