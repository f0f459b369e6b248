/*
 * Holds the table that defines the grid's rows and applies it to a grid. The table is built on
 * first use and does not change afterwards. AddInfoRows walks it in order, creates one item per
 * definition and then fills in the pick lists that do not depend on a drawing. Those lists are
 * assigned through InfoRow, which finds a row by name, so the rows have to exist before any
 * lookup. A name must therefore be spelled the same in the table and wherever a row is requested.
 */
#include "app/dialogs/element_info/info_rows.h"

#include <stdexcept>

#include "app/dialogs/element_info/info_lists.h"

// A const pointer at namespace scope is private to its source file by default. The extern
// declarations in the header, included above, are what make these four visible to other files.
const char* const InfoSectionCommon = "汎用属性";
const char* const InfoSectionInfo = "情報";
const char* const InfoSectionSpecial = "専用属性";
const char* const InfoSectionElement = "要素情報";

namespace {
using namespace InfoRowStart;
// KH sets Hidden as well because AddInfoRows looks only at Hidden when it sets visibility;
// KeptHidden alone would leave the row visible. KeptHidden and NoEvent are not acted on here, but
// can be read from the table through InfoRowDefs.
constexpr std::uint8_t H = Hidden, KH = Hidden | KeptHidden, RO = ReadOnlyEditor;

// Builds the table by value; InfoRowDefs keeps the single copy. The short pointers c, e and s only
// keep the lines below compact.
std::vector<TInfoRowDef> MakeDefs() {
  const char* c = InfoSectionCommon;
  const char* e = InfoSectionElement;
  const char* s = InfoSectionSpecial;
  // The order here is the order in the grid, but tags do not follow it: the arc end rows run 56,
  // 58, 57, 59, so a new row needs its tag chosen by hand. Alternative rows share a tag, as
  // PG_LStyle and PG_TextStyle do with 6. Tag 0 belongs to the three rows marked NoEvent. Captions
  // repeat, for example "線スタイル" and "Ｘ座標", so only the name identifies a row.
  std::vector<TInfoRowDef> d = {
      {"PG_CadRecNo", "要素番号", c, psEdit, 1, Off},
      {"PG_Handle", "要素ﾊﾝﾄﾞﾙ", c, psEdit, 0, Off | NoEvent},
      {"PG_BHandle", "所属ﾌﾞﾛｯｸﾊﾝﾄﾞﾙ", c, psEdit, 0, Off | NoEvent},
      {"PG_ParentNo", "エリア番号", c, psComboList, 2, RO},
      {"PG_Group", "ｸﾞﾙｰﾌﾟ番号", c, psEdit, 3, 0},
      {"PG_GeAttr1", "汎用属性1", c, psEdit, 4, 0},
      {"PG_GeAttr2", "汎用属性2", c, psEdit, 5, 0},
      {"PG_LStyle", "線スタイル", c, psComboList, 6, 0},
      {"PG_TextStyle", "線スタイル", c, psComboList, 6, 0},
      {"PG_PenNo", "ペン番号", c, psComboList, 7, 0},
      {"PG_LineUseColSw", "適用線色", c, psComboList, 90, 0},
      {"PG_LineCol", "線色", c, psColorEllipsis, 91, 0},
      {"PG_TextCol", "文字縁色", c, psColorEllipsis, 91, 0},
      {"PG_LineWidth", "線幅", c, psEdit, 100, 0},
      {"PG_LineUseWidthSw", "適用線幅", c, psComboList, 101, 0},
      {"PG_FillPenNo", "塗りつぶしペン番号", c, psComboList, 8, KH},
      {"PG_FillUseColSw", "適用塗りつぶし色", c, psComboList, 92, 0},
      {"PG_Fill2UseColSw", "適用塗りつぶし色2", c, psComboList, 96, 0},
      {"PG_FillCol", "塗りつぶし色", c, psColorEllipsis, 93, 0},
      {"PG_Fill2Col", "塗りつぶし色2", c, psColorEllipsis, 94, 0},
      {"PG_FillBGUseSW", "塗りつぶし背景色使用", c, psComboList, 113, H},
      {"PG_FillPtn", "塗りつぶしパターン", c, psComboList, 9, H},
      {"PG_Alpha", "不透明度", c, psEllipsis, 95, H},
      {"PG_LAYER", "レイヤ", c, psComboList, 10, 0},
      {"PG_Tag", "タグ", c, psEdit, 11, KH | Off},
      {"PG_Distance", "長さ", InfoSectionInfo, psEdit, 0, H | Off | NoEvent},
      {"PG_GroupL", "分類番号", s, psEdit, 12, 0},
      {"PG_FugoExpNo", "符号箇所番号", s, psEdit, 13, 0},
      {"PG_KijunID", "基準ＩＤ", s, psEdit, 14, 0},
      {"PG_ExAttr1", "専用属性１", s, psEdit, 15, 0},
      {"PG_ExAttr2", "専用属性２", s, psEdit, 16, 0},
      {"PG_ExAttr3", "専用属性３", s, psEdit, 17, 0},
      {"PG_DSPInfo", "画面表示属性", s, psEdit, 18, 0},
      {"PG_LinkNo", "リンク番号", s, psEdit, 19, 0},
      {"PG_Dist", "DIST", s, psEdit, 20, 0},
      {"PG_LType", "要素種類", e, psComboList, 21, H | RO | Off},
      {"PG_T_Moji", "文字列", e, psEdit, 22, H},
      {"PG_T_TextIniID", "文字種類", e, psComboList, 23, H},
      {"PG_T_Angle", "文字角度", e, psEdit, 24, H},
      {"PG_T_Posi", "基点位置", e, psComboList, 25, H},
      {"PG_T_MKX", "文字基点Ｘ", e, psEdit, 26, H},
      {"PG_T_MKY", "文字基点Ｙ", e, psEdit, 27, H},
      {"PG_T_MKX2", "文字拡張基点Ｘ", e, psEdit, 28, KH},
      {"PG_T_MKY2", "文字拡張基点Ｙ", e, psEdit, 29, KH},
      {"PG_T_OutLine", "中抜き表示", e, psBooleanComboList, 97, H},
      {"PG_T_Horizontal", "左右反転表示", e, psBooleanComboList, 98, H},
      {"PG_T_Vertical", "上下反転表示", e, psBooleanComboList, 99, H},
      {"PG_T_Font", "フォント種類", e, psComboList, 30, H},
      {"PG_T_Pitch", "フォント間隔", e, psEdit, 31, H},
      {"PG_T_Height", "フォント高さ", e, psEdit, 32, H},
      {"PG_T_Width", "フォント幅", e, psEdit, 33, H},
      {"PG_T_DIRE", "半角文字縦書き方向", e, psComboList, 34, H},
      {"PG_D_X", "Ｘ座標", e, psEdit, 35, H},
      {"PG_D_Y", "Ｙ座標", e, psEdit, 36, H},
      {"PG_D_Z", "Ｚ座標", e, psEdit, 37, H},
      {"PG_D_Type", "ドットタイプ", e, psComboList, 71, H},
      {"PG_D_Size", "ドットサイズ", e, psEdit, 72, H},
      {"PG_D_Angle", "ドット角度", e, psEdit, 73, H},
      {"PG_L_X1", "始点Ｘ座標", e, psEdit, 38, H},
      {"PG_L_Y1", "始点Ｙ座標", e, psEdit, 39, H},
      {"PG_L_Z1", "始点Ｚ座標", e, psEdit, 40, H},
      {"PG_L_X2", "終点Ｘ座標", e, psEdit, 43, H},
      {"PG_L_Y2", "終点Ｙ座標", e, psEdit, 44, H},
      {"PG_L_Z2", "終点Ｚ座標", e, psEdit, 45, H},
      {"PG_L_EdgeScaleFix", "端部記号縮尺固定", e, psYesNoComboList, 108, H},
      {"PG_L_Edge1", "始点端部記号種類", e, psComboList, 41, H | RO},
      {"PG_L_EdgeSize1", "始点端部記号サイズ", e, psCombo, 42, H},
      {"PG_L_Edge2", "終点端部記号種類", e, psComboList, 46, H | RO},
      {"PG_L_EdgeSize2", "終点端部記号サイズ", e, psCombo, 47, H},
      {"PG_A_CX", "中心点Ｘ座標", e, psEdit, 48, H},
      {"PG_A_CY", "中心点Ｙ座標", e, psEdit, 49, H},
      {"PG_A_CZ", "中心点Ｚ座標", e, psEdit, 50, H},
      {"PG_A_R", "半径", e, psEdit, 51, H},
      {"PG_A_Slant", "傾き", e, psEdit, 52, H},
      {"PG_A_FlatRatio", "扁平率", e, psEdit, 53, H},
      {"PG_A_SA", "円弧開始角度", e, psEdit, 54, H},
      {"PG_A_EA", "円弧終了角度", e, psEdit, 55, H},
      {"PG_A_EdgeScaleFix", "端部記号縮尺固定", e, psYesNoComboList, 109, H},
      {"PG_A_Edge1", "始点端部記号種類", e, psComboList, 56, H | RO},
      {"PG_A_EdgeSize1", "始点端部記号サイズ", e, psCombo, 58, H},
      {"PG_A_Edge2", "終点端部記号種類", e, psComboList, 57, H | RO},
      {"PG_A_EdgeSize2", "終点端部記号サイズ", e, psCombo, 59, H},
      {"PG_P_Close", "閉じている", e, psComboList, 112, H},
      {"PG_P_PointFlag", "ポイントフラグ", e, psEdit, 60, KH},
      {"PG_P_PointAttr1", "ポイント属性１", e, psEdit, 61, KH},
      {"PG_P_PointAttr2", "ポイント属性２", e, psEdit, 62, KH},
      {"PG_P_X", "Ｘ座標", e, psEdit, 63, KH},
      {"PG_P_Y", "Ｙ座標", e, psEdit, 64, KH},
      {"PG_P_Z", "Ｚ座標", e, psEdit, 65, KH},
      {"PG_I_X", "基点X座標", e, psEdit, 66, H},
      {"PG_I_Y", "基点Y座標", e, psEdit, 67, H},
      {"PG_I_W", "幅", e, psEdit, 68, H},
      {"PG_I_H", "高さ", e, psEdit, 69, H},
      {"PG_I_KKD", "角度", e, psEdit, 70, H},
      {"PG_I_FileSW", "外部参照フラグ", e, psYesNoComboList, 104, H},
      {"PG_I_FileType", "外部参照方法", e, psComboList, 110, H},
      {"PG_I_FileName", "外部参照ファイル名", e, psEllipsis, 105, H},
      // The block rows are visible at design time; the loader hides them first.
      {"PG_B_X", "挿入基点X座標", e, psEdit, 74, 0},
      {"PG_B_Y", "挿入基点Y座標", e, psEdit, 75, 0},
      {"PG_B_Name", "ブロック名称", e, psEdit, 76, 0},
      {"PG_B_XLine", "配置-列数", e, psEdit, 77, 0},
      {"PG_B_YLine", "配置-行数", e, psEdit, 78, 0},
      {"PG_B_XPitch", "配置-列間隔", e, psEdit, 79, 0},
      {"PG_B_YPitch", "配置-行間隔", e, psEdit, 80, 0},
      {"PG_B_XScale", "尺度X", e, psEdit, 81, 0},
      {"PG_B_YScale", "尺度Y", e, psEdit, 82, 0},
      {"PG_B_Angle", "角度", e, psEdit, 83, 0},
      {"PG_B_FileSW", "外部参照フラグ", e, psYesNoComboList, 106, H | Off},
      {"PG_B_FileType", "外部参照方法", e, psComboList, 111, H},
      {"PG_B_FileName", "外部参照ファイル名", e, psEllipsis, 107, H},
      {"PG_ModiX", "選択枠基点X", e, psEdit, 102, H},
      {"PG_ModiY", "選択枠基点Y", e, psEdit, 103, H},
  };
  return d;
}
}  // namespace

const std::vector<TInfoRowDef>& InfoRowDefs() {
  // Initialised once, on the first call, and safe against simultaneous first calls by the rules
  // for local statics. The reference stays valid until the program ends.
  static const std::vector<TInfoRowDef> defs = MakeDefs();
  return defs;
}

// Nothing here clears the grid, so it is meant for one call on a grid that does not hold these
// rows yet. The update bracket spans both the adding of rows and the assignment of lists.
void AddInfoRows(TPropGrid& Grid) {
  TPropGridItems& items = Grid.Items();
  items.BeginUpdate();
  for (const TInfoRowDef& d : InfoRowDefs()) {
    TPropGridItem& it = items.Add();
    // The name has to be set for InfoRow to find the row further down.
    it.SetName(d.Name);
    it.SetKey(d.Key);
    it.SetSection(d.Section);
    it.SetStyle(d.Style);
    it.Tag = d.Tag;
    // Each start bit is tested on its own, so states combine freely. PG_LType has 1 + 16 + 2 = 19
    // and starts invisible, disabled and with a read-only editor; PG_ParentNo has 16 and starts
    // visible and enabled, with only its editor read-only.
    it.SetVisible((d.Start & Hidden) == 0);
    it.SetEnabled((d.Start & Off) == 0);
    it.SetEditorReadOnly((d.Start & ReadOnlyEditor) != 0);
  }
  // The position of a choice matters, and the two switches are ordered differently: the
  // affirmative text is entry 0 here but entry 1 for PG_P_Close. The remaining list rows, such as
  // PG_PenNo or PG_LAYER, get no entries in this function.
  InfoRow(Grid, "PG_FillBGUseSW").SetPickList({"使用する", "使用しない"});
  InfoRow(Grid, "PG_LType").SetPickList(ElementKindList());
  InfoRow(Grid, "PG_P_Close").SetPickList({"閉じない", "閉じる"});
  // The start and end sizes of lines and arcs offer the same values, so one list serves all four
  // rows.
  for (const char* n : {"PG_L_EdgeSize1", "PG_L_EdgeSize2", "PG_A_EdgeSize1", "PG_A_EdgeSize2"})
    InfoRow(Grid, n).SetPickList(EdgeSizeList());
  items.EndUpdate();
}

// The grid is taken as const, yet the returned row can be changed; AddInfoRows relies on this to
// set pick lists. The reference refers to the grid's own item, not to a copy.
TPropGridItem& InfoRow(const TPropGrid& Grid, const char* Name) {
  TPropGridItem* it = Grid.ItemByName(Name);
  // Throwing here makes a misspelled name show up at the first lookup instead of as a null pointer
  // used later.
  if (!it) throw std::logic_error(std::string("element information row not found: ") + Name);
  return *it;
}
