// "要素情報" filled from small drawings: the form and its rows, the pick lists, which
// rows a selection shows and with which values, the display coordinates of an area,
// values beyond their lists, and the dialog opened by the selection menu of the real
// main window.
#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>

#include "app/app_test_env.h"
#include "app/commands/dialog_launchers.h"
#include "app/dialogs/element_info/cad_get_info.h"
#include "app/dialogs/element_info/fill_pattern_images.h"
#include "app/dialogs/element_info/info_lists.h"
#include "app/dialogs/element_info/info_rows.h"
#include "app/dialogs/element_info/info_selection.h"
#include "app/main/file_dialog_driver.h"
#include "components/controls/prop_grid.h"
#include "components/controls/sa_num_edit.h"
#include "model/geometry/curve_length.h"
#include "model/records/cad_rec_bytes.h"
#include "model/records/string_pool.h"
#include "platform/codepage.h"
#include "platform/stream.h"

namespace kvtest::element_info_dialog_test {  // own namespace: the test sources are compiled several to a unit

namespace {

// A small drawing: pens, layers, text styles, line patterns, two areas, a picture and
// two block definitions, and the records each case adds.
struct TDrawingFixture {
  TDrawData Env;
  TAry_CadCutArea Areas;
  TStrPool Pool;
  TAry_PicRec Pictures;
  TAry_BlockG Blocks;
  TAry_CadRec Recs;

  TDrawingFixture() {
    Env.Pens[1].Width = 0.13;
    Env.Pens[2].Width = 1;
    Env.Pens[3].Width = 10;
    Env.Pens[7].Color = 0x0000FF;
    Env.Layers[0].Name = "基本";
    Env.Layers[0].OutName = "BASE";
    Env.TextStyles[1] = {1, "ＭＳ 明朝", 3, 0, 0};
    Env.TextStyles[2] = {2, "ＭＳ 明朝", 2.5, 2, 0};
    Env.TextStyles[3] = {7, "ＭＳ 明朝", 5, 4, 0.5};
    const char* names[] = {"点線1", "一点鎖線1", "二点鎖線1", "破線1", "補助線", "一点鎖線2", "外部|線", "点線2"};
    const std::uint16_t numbers[] = {2, 3, 4, 5, 99, 6, 7, 8};
    Env.LinePatCount = 8;
    for (int i = 0; i < 8; ++i) {
      Env.LinePats[i + 1].No = numbers[i];
      Env.LinePats[i + 1].DataName = names[i];
    }
    TCadCutArea base;
    base.ScaleDen = 1;
    base.Scale = 1;
    TCadCutArea plan;
    plan.Name = "1,A,平面図";
    plan.ScaleDen = 100;
    plan.Scale = 2;
    plan.Left = 10;
    plan.Bottom = 20;
    plan.OrgX = 50;
    plan.OrgY = 60;
    Areas = {base, plan};
    TPicRec pic;
    pic.Id = 5;
    pic.FileName = "C:\\pics\\a.bmp";
    Pictures.Append(pic);
    TBlockG group, named;
    group.BHandle = 1;
    named.BHandle = 2;
    named.External = true;
    named.Name = "DOOR";
    named.FileName = "C:\\parts\\door.kvd";
    Blocks = {group, named};
  }

  TCadRec& Add(std::uint8_t Kind, bool Selected = true) {
    TCadRec& r = Recs.Append();
    r.Kind = Kind;
    r.Handle = std::uint32_t(Recs.Count());
    r.Attr.Tag = Selected ? 1 : 0;
    r.Attr.PenNo = 1;
    r.FlatRatio = 1;
    return r;
  }
  TCadRec& Line(double X1, double Y1, double X2, double Y2) {
    TCadRec& r = Add(CadKind::Line);
    r.X1 = X1, r.Y1 = Y1, r.X2 = X2, r.Y2 = Y2;
    return r;
  }
  TCadRec& Circle(double CX, double CY, double R) {
    TCadRec& r = Add(CadKind::Circle);
    r.CX = CX, r.CY = CY, r.R = R;
    return r;
  }
  TCadRec& Text(const std::string& S) {
    TCadRec& r = Add(CadKind::Text);
    r.TextId = StrPoolAdd(Pool, S);
    r.Height = 2.5;
    r.Posi = 1;
    return r;
  }
  // A run of vertices sharing one handle; Flags gives each vertex's place.
  void Run(const std::vector<TPoint2D>& Points, std::uint8_t LastFlag, std::uint32_t Handle) {
    for (std::size_t i = 0; i < Points.size(); ++i) {
      TCadRec& v = Add(CadKind::Vertex);
      v.Handle = Handle;
      v.X = v.InX = v.OutX = Points[i].X;
      v.Y = v.InY = v.OutY = Points[i].Y;
      v.PointFlag = i == 0 ? VertexFlag::First : (i + 1 == Points.size() ? LastFlag : VertexFlag::Middle);
    }
  }

  std::unique_ptr<TFCad_GetInfo> Load(std::int32_t First = 0) {
    auto d = std::make_unique<TFCad_GetInfo>();
    if (First == 0)
      for (std::int32_t i = 1; i <= Recs.Count() && First == 0; ++i)
        if (Recs[i].Attr.Tag == 1) First = i;
    d->LoadEntityInfo(First, Recs.Count(), Env, Areas, std::int32_t(Areas.size()) - 1, Pool, Pictures,
                      Pictures.Count(), Blocks, std::int32_t(Blocks.size()), Recs);
    return d;
  }
};

std::string V(const TFCad_GetInfo& D, const char* Name) { return D.Row(Name).Value(); }
bool Shown(const TFCad_GetInfo& D, const char* Name) { return D.Row(Name).Visible(); }
bool On(const TFCad_GetInfo& D, const char* Name) { return D.Row(Name).Enabled(); }

std::set<std::string> ShownRows(const TFCad_GetInfo& D) {
  std::set<std::string> shown;
  for (const TInfoRowDef& r : InfoRowDefs())
    if (D.Row(r.Name).Visible()) shown.insert(r.Name);
  return shown;
}

// The rows every selection shows.
const std::set<std::string>& AlwaysShown() {
  static const std::set<std::string> rows = {
      "PG_CadRecNo", "PG_Handle",  "PG_BHandle",   "PG_ParentNo", "PG_Group",   "PG_GeAttr1",
      "PG_GeAttr2",  "PG_PenNo",   "PG_LineUseColSw", "PG_LAYER", "PG_GroupL",  "PG_FugoExpNo",
      "PG_KijunID",  "PG_ExAttr1", "PG_ExAttr2",   "PG_ExAttr3",  "PG_DSPInfo", "PG_LinkNo",
      "PG_Dist",     "PG_ModiX",   "PG_ModiY"};
  return rows;
}

std::set<std::string> Beyond(const TFCad_GetInfo& D) {
  std::set<std::string> extra;
  for (const std::string& n : ShownRows(D))
    if (!AlwaysShown().count(n)) extra.insert(n);
  return extra;
}

class ElementInfoTest : public ::testing::Test {
protected:
  TDrawingFixture F;
};

TEST_F(ElementInfoTest, TheFormHoldsEveryRowWithItsKeySectionStyleTagAndStart) {
  struct TRow {
    const char* Name;
    const char* Key;
    const char* Section;
    TPropGridStyle Style;
    int Tag;
    const char* Start;  // "" shown, "h" hidden, "o" off, "k" kept hidden
  };
  const char* c = "汎用属性";
  const char* e = "要素情報";
  const char* s = "専用属性";
  const TRow rows[] = {
      {"PG_CadRecNo", "要素番号", c, psEdit, 1, "o"},
      {"PG_Handle", "要素ﾊﾝﾄﾞﾙ", c, psEdit, 0, "o"},
      {"PG_BHandle", "所属ﾌﾞﾛｯｸﾊﾝﾄﾞﾙ", c, psEdit, 0, "o"},
      {"PG_ParentNo", "エリア番号", c, psComboList, 2, ""},
      {"PG_Group", "ｸﾞﾙｰﾌﾟ番号", c, psEdit, 3, ""},
      {"PG_GeAttr1", "汎用属性1", c, psEdit, 4, ""},
      {"PG_GeAttr2", "汎用属性2", c, psEdit, 5, ""},
      {"PG_LStyle", "線スタイル", c, psComboList, 6, ""},
      {"PG_TextStyle", "線スタイル", c, psComboList, 6, ""},
      {"PG_PenNo", "ペン番号", c, psComboList, 7, ""},
      {"PG_LineUseColSw", "適用線色", c, psComboList, 90, ""},
      {"PG_LineCol", "線色", c, psColorEllipsis, 91, ""},
      {"PG_TextCol", "文字縁色", c, psColorEllipsis, 91, ""},
      {"PG_LineWidth", "線幅", c, psEdit, 100, ""},
      {"PG_LineUseWidthSw", "適用線幅", c, psComboList, 101, ""},
      {"PG_FillPenNo", "塗りつぶしペン番号", c, psComboList, 8, "k"},
      {"PG_FillUseColSw", "適用塗りつぶし色", c, psComboList, 92, ""},
      {"PG_Fill2UseColSw", "適用塗りつぶし色2", c, psComboList, 96, ""},
      {"PG_FillCol", "塗りつぶし色", c, psColorEllipsis, 93, ""},
      {"PG_Fill2Col", "塗りつぶし色2", c, psColorEllipsis, 94, ""},
      {"PG_FillBGUseSW", "塗りつぶし背景色使用", c, psComboList, 113, "h"},
      {"PG_FillPtn", "塗りつぶしパターン", c, psComboList, 9, "h"},
      {"PG_Alpha", "不透明度", c, psEllipsis, 95, "h"},
      {"PG_LAYER", "レイヤ", c, psComboList, 10, ""},
      {"PG_Tag", "タグ", c, psEdit, 11, "ko"},
      {"PG_Distance", "長さ", "情報", psEdit, 0, "ho"},
      {"PG_GroupL", "分類番号", s, psEdit, 12, ""},
      {"PG_FugoExpNo", "符号箇所番号", s, psEdit, 13, ""},
      {"PG_KijunID", "基準ＩＤ", s, psEdit, 14, ""},
      {"PG_ExAttr1", "専用属性１", s, psEdit, 15, ""},
      {"PG_ExAttr2", "専用属性２", s, psEdit, 16, ""},
      {"PG_ExAttr3", "専用属性３", s, psEdit, 17, ""},
      {"PG_DSPInfo", "画面表示属性", s, psEdit, 18, ""},
      {"PG_LinkNo", "リンク番号", s, psEdit, 19, ""},
      {"PG_Dist", "DIST", s, psEdit, 20, ""},
      {"PG_LType", "要素種類", e, psComboList, 21, "ho"},
      {"PG_T_Moji", "文字列", e, psEdit, 22, "h"},
      {"PG_T_TextIniID", "文字種類", e, psComboList, 23, "h"},
      {"PG_T_Angle", "文字角度", e, psEdit, 24, "h"},
      {"PG_T_Posi", "基点位置", e, psComboList, 25, "h"},
      {"PG_T_MKX", "文字基点Ｘ", e, psEdit, 26, "h"},
      {"PG_T_MKY", "文字基点Ｙ", e, psEdit, 27, "h"},
      {"PG_T_MKX2", "文字拡張基点Ｘ", e, psEdit, 28, "k"},
      {"PG_T_MKY2", "文字拡張基点Ｙ", e, psEdit, 29, "k"},
      {"PG_T_OutLine", "中抜き表示", e, psBooleanComboList, 97, "h"},
      {"PG_T_Horizontal", "左右反転表示", e, psBooleanComboList, 98, "h"},
      {"PG_T_Vertical", "上下反転表示", e, psBooleanComboList, 99, "h"},
      {"PG_T_Font", "フォント種類", e, psComboList, 30, "h"},
      {"PG_T_Pitch", "フォント間隔", e, psEdit, 31, "h"},
      {"PG_T_Height", "フォント高さ", e, psEdit, 32, "h"},
      {"PG_T_Width", "フォント幅", e, psEdit, 33, "h"},
      {"PG_T_DIRE", "半角文字縦書き方向", e, psComboList, 34, "h"},
      {"PG_D_X", "Ｘ座標", e, psEdit, 35, "h"},
      {"PG_D_Y", "Ｙ座標", e, psEdit, 36, "h"},
      {"PG_D_Z", "Ｚ座標", e, psEdit, 37, "h"},
      {"PG_D_Type", "ドットタイプ", e, psComboList, 71, "h"},
      {"PG_D_Size", "ドットサイズ", e, psEdit, 72, "h"},
      {"PG_D_Angle", "ドット角度", e, psEdit, 73, "h"},
      {"PG_L_X1", "始点Ｘ座標", e, psEdit, 38, "h"},
      {"PG_L_Y1", "始点Ｙ座標", e, psEdit, 39, "h"},
      {"PG_L_Z1", "始点Ｚ座標", e, psEdit, 40, "h"},
      {"PG_L_X2", "終点Ｘ座標", e, psEdit, 43, "h"},
      {"PG_L_Y2", "終点Ｙ座標", e, psEdit, 44, "h"},
      {"PG_L_Z2", "終点Ｚ座標", e, psEdit, 45, "h"},
      {"PG_L_EdgeScaleFix", "端部記号縮尺固定", e, psYesNoComboList, 108, "h"},
      {"PG_L_Edge1", "始点端部記号種類", e, psComboList, 41, "h"},
      {"PG_L_EdgeSize1", "始点端部記号サイズ", e, psCombo, 42, "h"},
      {"PG_L_Edge2", "終点端部記号種類", e, psComboList, 46, "h"},
      {"PG_L_EdgeSize2", "終点端部記号サイズ", e, psCombo, 47, "h"},
      {"PG_A_CX", "中心点Ｘ座標", e, psEdit, 48, "h"},
      {"PG_A_CY", "中心点Ｙ座標", e, psEdit, 49, "h"},
      {"PG_A_CZ", "中心点Ｚ座標", e, psEdit, 50, "h"},
      {"PG_A_R", "半径", e, psEdit, 51, "h"},
      {"PG_A_Slant", "傾き", e, psEdit, 52, "h"},
      {"PG_A_FlatRatio", "扁平率", e, psEdit, 53, "h"},
      {"PG_A_SA", "円弧開始角度", e, psEdit, 54, "h"},
      {"PG_A_EA", "円弧終了角度", e, psEdit, 55, "h"},
      {"PG_A_EdgeScaleFix", "端部記号縮尺固定", e, psYesNoComboList, 109, "h"},
      {"PG_A_Edge1", "始点端部記号種類", e, psComboList, 56, "h"},
      {"PG_A_EdgeSize1", "始点端部記号サイズ", e, psCombo, 58, "h"},
      {"PG_A_Edge2", "終点端部記号種類", e, psComboList, 57, "h"},
      {"PG_A_EdgeSize2", "終点端部記号サイズ", e, psCombo, 59, "h"},
      {"PG_P_Close", "閉じている", e, psComboList, 112, "h"},
      {"PG_P_PointFlag", "ポイントフラグ", e, psEdit, 60, "k"},
      {"PG_P_PointAttr1", "ポイント属性１", e, psEdit, 61, "k"},
      {"PG_P_PointAttr2", "ポイント属性２", e, psEdit, 62, "k"},
      {"PG_P_X", "Ｘ座標", e, psEdit, 63, "k"},
      {"PG_P_Y", "Ｙ座標", e, psEdit, 64, "k"},
      {"PG_P_Z", "Ｚ座標", e, psEdit, 65, "k"},
      {"PG_I_X", "基点X座標", e, psEdit, 66, "h"},
      {"PG_I_Y", "基点Y座標", e, psEdit, 67, "h"},
      {"PG_I_W", "幅", e, psEdit, 68, "h"},
      {"PG_I_H", "高さ", e, psEdit, 69, "h"},
      {"PG_I_KKD", "角度", e, psEdit, 70, "h"},
      {"PG_I_FileSW", "外部参照フラグ", e, psYesNoComboList, 104, "h"},
      {"PG_I_FileType", "外部参照方法", e, psComboList, 110, "h"},
      {"PG_I_FileName", "外部参照ファイル名", e, psEllipsis, 105, "h"},
      {"PG_B_X", "挿入基点X座標", e, psEdit, 74, ""},
      {"PG_B_Y", "挿入基点Y座標", e, psEdit, 75, ""},
      {"PG_B_Name", "ブロック名称", e, psEdit, 76, ""},
      {"PG_B_XLine", "配置-列数", e, psEdit, 77, ""},
      {"PG_B_YLine", "配置-行数", e, psEdit, 78, ""},
      {"PG_B_XPitch", "配置-列間隔", e, psEdit, 79, ""},
      {"PG_B_YPitch", "配置-行間隔", e, psEdit, 80, ""},
      {"PG_B_XScale", "尺度X", e, psEdit, 81, ""},
      {"PG_B_YScale", "尺度Y", e, psEdit, 82, ""},
      {"PG_B_Angle", "角度", e, psEdit, 83, ""},
      {"PG_B_FileSW", "外部参照フラグ", e, psYesNoComboList, 106, "ho"},
      {"PG_B_FileType", "外部参照方法", e, psComboList, 111, "h"},
      {"PG_B_FileName", "外部参照ファイル名", e, psEllipsis, 107, "h"},
      {"PG_ModiX", "選択枠基点X", e, psEdit, 102, "h"},
      {"PG_ModiY", "選択枠基点Y", e, psEdit, 103, "h"},
  };
  TFCad_GetInfo d;
  EXPECT_EQ(QStringToSjis(d.windowTitle()), "要素情報");
  EXPECT_EQ(d.size(), QSize(332, 638));
  const TPropGrid& g = *d.PG_CadInfo;
  EXPECT_EQ(g.KeyColWidth(), 150);
  EXPECT_EQ(g.RowHeight(), 16);
  EXPECT_EQ(g.DropDownCount, 10);
  EXPECT_TRUE(g.BreakBySection());
  EXPECT_TRUE(g.AutoUpdate);
  EXPECT_EQ(g.BooleanList, (std::vector<std::string>{"True", "False"}));
  EXPECT_EQ(g.YesNoList, (std::vector<std::string>{"Yes", "No"}));
  ASSERT_EQ(g.Items().Count(), int(std::size(rows)));
  for (int i = 0; i < int(std::size(rows)); ++i) {
    const TRow& r = rows[i];
    const TPropGridItem& it = g.Items()[i];
    const std::string start = r.Start;
    EXPECT_EQ(it.Name(), r.Name) << i;
    EXPECT_EQ(it.Key(), r.Key) << r.Name;
    EXPECT_EQ(it.Section(), r.Section) << r.Name;
    EXPECT_EQ(it.Style(), r.Style) << r.Name;
    EXPECT_EQ(it.Tag, r.Tag) << r.Name;
    EXPECT_EQ(it.Visible(), start.find_first_of("hk") == std::string::npos) << r.Name;
    EXPECT_EQ(it.Enabled(), start.find('o') == std::string::npos) << r.Name;
  }
  EXPECT_EQ(V(d, "PG_P_Close"), "");
  EXPECT_EQ(d.Row("PG_P_Close").PickList(), (std::vector<std::string>{"閉じない", "閉じる"}));
  EXPECT_EQ(d.Row("PG_FillBGUseSW").PickList(), (std::vector<std::string>{"使用する", "使用しない"}));
  EXPECT_EQ(d.Row("PG_LType").PickList().size(), 10u);
  EXPECT_EQ(d.Row("PG_L_EdgeSize1").PickList().back(), "100");
  EXPECT_TRUE(d.Row("PG_L_Edge1").EditorReadOnly());
  EXPECT_FALSE(d.TB_AlphaBlend->isVisible());
  EXPECT_TRUE(d.TB_AlphaBlend->windowFlags() & Qt::Tool);
  EXPECT_EQ(d.TB_AlphaBlend->size(), QSize(249, 81));
  EXPECT_EQ(d.E_Per->Text(), "100");

  // Filled: the special attributes are collapsed, the kept-hidden rows stay hidden for
  // every kind of record.
  for (std::uint8_t kind : {CadKind::Point, CadKind::Line, CadKind::Text, CadKind::Vertex, CadKind::Insert,
                            CadKind::Image}) {
    TDrawingFixture f;
    f.Add(kind);
    auto filled = f.Load();
    const std::vector<int>& shownRows = filled->PG_CadInfo->Rows();
    for (int row : shownRows) {
      if (row < 0) continue;
      EXPECT_NE(filled->PG_CadInfo->Items()[row].Section(), "専用属性") << int(kind);
    }
    for (const TRow& r : rows) {
      if (std::string(r.Start).find('k') == std::string::npos) continue;
      EXPECT_FALSE(Shown(*filled, r.Name)) << r.Name;
    }
  }
}

TEST_F(ElementInfoTest, TheListsAreWrittenAsTheirEntriesAsk) {
  EXPECT_EQ(PenWidthText(0.13), "0.13");
  EXPECT_EQ(PenWidthText(1), "1.00");
  EXPECT_EQ(PenWidthText(10), "10.0");
  const TInfoList pens = PenListEntries(F.Env.Pens);
  ASSERT_EQ(pens.size(), 255u);
  EXPECT_EQ(pens[0], "Pen.  1 [0.13mm]");
  EXPECT_EQ(pens[1], "Pen.  2 [1.00mm]");
  EXPECT_EQ(pens[2], "Pen.  3 [10.0mm]");
  EXPECT_EQ(pens[254], "Pen.255 [0.00mm]");

  const TInfoList styles = LineStyleEntries(F.Env.LinePats, F.Env.LinePatCount);
  const TInfoList expected = {" 0．ﾍﾟﾝ線種", " 1．ﾚｲﾔ線種", " 2．ﾌﾞﾛｯｸ線種", " 3．不可視", " 4．実線",
                              " 5．点線1",   " 6．一点鎖線1", " 7．二点鎖線1",   " 8．破線1",   " 9．補助線",
                              "10．一点鎖線2", "11．点線2"};  // pattern 5 is never listed, "外部|線" neither
  EXPECT_EQ(styles, expected);
  EXPECT_EQ(TextLineStyleList(), (TInfoList{" 0．不可視", " 1．表示"}));
  EXPECT_EQ(AreaListEntries(F.Areas), (TInfoList{"0   ベースエリア", "1   平面図"}));
  EXPECT_EQ(LayerListEntries(F.Env.Layers)[0], "0   BASE  基本");
  EXPECT_EQ(LayerListEntries(F.Env.Layers)[255], "255   ");
  const TInfoList textStyles = TextStyleEntries(F.Env.TextStyles);
  EXPECT_EQ(textStyles, (TInfoList{"0   フリーサイズ", "1   [H=  3mm x W=自動]", "2   [H=2.5mm x W=  2mm]",
                                   "3   [H=  5mm x W=  4mm]"}));
  EXPECT_EQ(ColourSourceList()[3], " 3.ブロック色を使用");
  EXPECT_EQ(WidthSourceList()[0], " 0.個別要素幅を使用");
  EXPECT_EQ(EndShapeList().size(), 14u);
  EXPECT_EQ(PointMarkerList().size(), 7u);
  EXPECT_EQ(BasePointList()[8], " 9．右下");

  const TInfoList fills = FillPatternEntries();
  ASSERT_EQ(fills.size(), 67u);
  const std::map<int, std::string> someFills = {{0, " 0.塗りつぶしなし"},    {8, " 8.[横ｸﾞﾗﾃﾞｰｼｮﾝ]"},
                                                {18, "18.[矩形ｸﾞﾗﾃﾞｰｼｮﾝ]"}, {24, "24.[ﾊﾟﾀｰﾝ]れんが1"},
                                                {30, "30.[ﾊﾟﾀｰﾝ]れんが7"},  {34, "34.[ﾊﾟﾀｰﾝ]布4"},
                                                {44, "44.[ﾊﾟﾀｰﾝ]大理石2"},  {56, "56.[ﾊﾟﾀｰﾝ]砂5"},
                                                {63, "63.[ﾊﾟﾀｰﾝ]模様7"},    {66, "66.[ﾊﾟﾀｰﾝ]床"}};
  for (const auto& [i, text] : someFills) EXPECT_EQ(fills[std::size_t(i)], text) << i;
  const auto images = FillPatternImageIndexes();
  const std::map<int, int> someImages = {{0, 140},  {7, 147},  {8, 158},  {23, 173}, {24, 177}, {34, 187},
                                         {35, 174}, {36, 188}, {42, 175}, {47, 176}, {63, 213}, {66, 253}};
  for (const auto& [e, image] : someImages) EXPECT_EQ(images[std::size_t(e)], image) << e;
  std::set<int> distinct(images.begin(), images.end());
  EXPECT_EQ(distinct.size(), 67u);
  // One image of each family (drawing every gradient costs seconds in this build).
  for (int image : {140, 141, 147, 158, 163, 173, 174, 177, 213, 251, 253}) {
    const QPixmap p = FillPatternImage(image);
    EXPECT_FALSE(p.isNull()) << image;
    EXPECT_EQ(p.size(), QSize(FillImageSize, FillImageSize)) << image;
  }
  EXPECT_TRUE(FillPatternImage(150).isNull());
  // The font row: sorted, vertical forms kept.
  const TInfoList fonts = InfoFontList();
  ASSERT_FALSE(fonts.empty());
  EXPECT_TRUE(std::any_of(fonts.begin(), fonts.end(), [](const std::string& N) { return N[0] == '@'; }));
}

TEST_F(ElementInfoTest, PenAndLineStyleEntriesAreCutOnACharacterBoundary) {
  // "12．" is four bytes; a name of one half-width letter and then double-byte letters
  // has its twentieth byte inside a character.
  F.Env.LinePats[8].DataName = "Aあいうえおかきくけこ";
  const TInfoList styles = LineStyleEntries(F.Env.LinePats, F.Env.LinePatCount);
  EXPECT_EQ(styles[11], "11．Aあいうえおかき");
  EXPECT_EQ(styles[11].size(), 19u);
  F.Env.LinePats[8].DataName = "ABあいうえおかきくけこ";
  EXPECT_EQ(LineStyleEntries(F.Env.LinePats, F.Env.LinePatCount)[11], "11．ABあいうえおかき");
  for (const std::string& e : PenListEntries(F.Env.Pens)) EXPECT_LE(e.size(), 20u);
}

// One record of each kind alone: every row it shows has a value.
TEST_F(ElementInfoTest, OneRecordFillsEveryRowItShows) {
  struct TCase {
    const char* What;
    std::function<void(TDrawingFixture&)> Build;
  };
  const TCase cases[] = {
      {"point", [](TDrawingFixture& f) { f.Add(CadKind::Point).DotSize = 1; }},
      {"line", [](TDrawingFixture& f) { f.Line(0, 0, 3, 4); }},
      {"circle", [](TDrawingFixture& f) { f.Circle(1, 1, 2); }},
      {"arc",
       [](TDrawingFixture& f) {
         TCadRec& r = f.Add(CadKind::Arc);
         r.R = 2, r.EA = 1;
       }},
      {"text", [](TDrawingFixture& f) { f.Text("文字"); }},
      {"polyline", [](TDrawingFixture& f) { f.Run({{0, 0}, {10, 0}, {10, 10}}, VertexFlag::LastOpen, 40); }},
      {"block",
       [](TDrawingFixture& f) {
         TCadRec& r = f.Add(CadKind::Insert);
         r.BHandle = 2;
       }},
      {"image", [](TDrawingFixture& f) { f.Add(CadKind::Image).PicId = 5; }},
  };
  for (const TCase& c : cases) {
    TDrawingFixture f;
    f.Add(CadKind::Line, false);  // not selected
    c.Build(f);
    auto d = f.Load();
    for (const std::string& n : ShownRows(*d)) EXPECT_NE(V(*d, n.c_str()), "") << c.What << " " << n;
    EXPECT_TRUE(Shown(*d, "PG_LType")) << c.What;
    EXPECT_EQ(V(*d, "PG_CadRecNo"), "2") << c.What;
  }
}

TEST_F(ElementInfoTest, TheSelectionDecidesTheRowsAndTheirValues) {
  struct TCase {
    const char* What;
    std::function<void(TDrawingFixture&)> Build;
    std::function<void(const TFCad_GetInfo&)> Check;
  };
  const TCase cases[] = {
      {"two lines with different starts",
       [](TDrawingFixture& f) {
         f.Line(0, 0, 5, 5);
         f.Line(1, 0, 5, 5);
       },
       [](const TFCad_GetInfo& d) {
         EXPECT_EQ(V(d, "PG_L_X1"), "");
         EXPECT_EQ(V(d, "PG_L_Y1"), "0");
         EXPECT_EQ(V(d, "PG_L_X2"), "5");
         EXPECT_EQ(V(d, "PG_Handle"), "");
         EXPECT_EQ(V(d, "PG_Distance"), "");
       }},
      {"a line and a circle",
       [](TDrawingFixture& f) {
         f.Line(0, 0, 5, 0);
         f.Circle(0, 0, 5);
       },
       [](const TFCad_GetInfo& d) {
         EXPECT_EQ(Beyond(d), (std::set<std::string>{"PG_LStyle", "PG_LineCol", "PG_LineWidth", "PG_LineUseWidthSw",
                                                     "PG_Distance"}));
         EXPECT_EQ(V(d, "PG_Distance"), "");
         EXPECT_EQ(V(d, "PG_LType"), "線");
       }},
      {"a text and a line",
       [](TDrawingFixture& f) {
         f.Text("A").Attr.LineUseColSw = UseSw::Pen;
         f.Line(0, 0, 5, 0).Attr.LineUseColSw = UseSw::Pen;
       },
       [](const TFCad_GetInfo& d) {
         EXPECT_FALSE(Shown(d, "PG_LStyle"));
         EXPECT_FALSE(Shown(d, "PG_TextStyle"));
         EXPECT_TRUE(Shown(d, "PG_LineCol"));
         EXPECT_FALSE(On(d, "PG_LineCol"));
         EXPECT_FALSE(Shown(d, "PG_TextCol"));
       }},
      {"a text and a line, one with its own colour",
       [](TDrawingFixture& f) {
         f.Text("A");
         f.Line(0, 0, 5, 0).Attr.LineUseColSw = UseSw::Layer;
       },
       [](const TFCad_GetInfo& d) { EXPECT_TRUE(On(d, "PG_LineCol")); }},
      {"a whole closed polyline",
       [](TDrawingFixture& f) { f.Run({{0, 0}, {10, 0}, {10, 10}}, VertexFlag::LastClosed, 77); },
       [](const TFCad_GetInfo& d) {
         EXPECT_EQ(V(d, "PG_Handle"), "77");
         EXPECT_EQ(V(d, "PG_BHandle"), "0");
         EXPECT_EQ(V(d, "PG_P_Close"), "閉じる");
         EXPECT_EQ(V(d, "PG_LType"), "多角形");
         // 10 + 10 + the closing 14.142..., the closing curve measured in steps.
         EXPECT_NEAR(std::stod(V(d, "PG_Distance")), 34.142135623731, 1e-6);
       }},
      {"an open polyline",
       [](TDrawingFixture& f) { f.Run({{0, 0}, {10, 0}}, VertexFlag::LastOpen, 78); },
       [](const TFCad_GetInfo& d) { EXPECT_EQ(V(d, "PG_P_Close"), "閉じない"); }},
      {"a text of style 3",
       [](TDrawingFixture& f) { f.Text("A").TextIniID = 3; },
       [](const TFCad_GetInfo& d) {
         EXPECT_EQ(V(d, "PG_PenNo"), "Pen.  7 [0.00mm]");
         EXPECT_EQ(V(d, "PG_T_TextIniID"), "3   [H=  5mm x W=  4mm]");
         for (const char* n : {"PG_T_Font", "PG_T_Pitch", "PG_T_Height", "PG_T_Width"}) EXPECT_FALSE(On(d, n)) << n;
         EXPECT_FALSE(On(d, "PG_PenNo"));
         EXPECT_EQ(V(d, "PG_TextCol"), "0");
         EXPECT_EQ(V(d, "PG_T_Font"), "ＭＳ ゴシック");
       }},
      {"a text without a style",
       [](TDrawingFixture& f) { f.Text("A").Attr.LineUseColSw = UseSw::Pen; },
       [](const TFCad_GetInfo& d) {
         EXPECT_EQ(V(d, "PG_T_TextIniID"), "0   フリーサイズ");
         EXPECT_TRUE(On(d, "PG_T_Font"));
         EXPECT_TRUE(On(d, "PG_PenNo"));
         EXPECT_EQ(V(d, "PG_TextStyle"), " 0．不可視");
         EXPECT_EQ(V(d, "PG_T_Posi"), " 1．左上");
       }},
      {"a group insert",
       [](TDrawingFixture& f) { f.Add(CadKind::Insert).BHandle = 1; },
       [](const TFCad_GetInfo& d) {
         EXPECT_EQ(V(d, "PG_LType"), "グループ");
         std::set<std::string> blockRows;
         for (const std::string& n : ShownRows(d))
           if (n.rfind("PG_B_", 0) == 0) blockRows.insert(n);
         EXPECT_EQ(blockRows, (std::set<std::string>{"PG_B_X", "PG_B_Y", "PG_B_Angle"}));
         EXPECT_EQ(d.FBlockIndex, 0);
         EXPECT_EQ(V(d, "PG_BHandle"), "1");
       }},
      {"an insert of a missing block",
       [](TDrawingFixture& f) { f.Add(CadKind::Insert).BHandle = 9; },
       [](const TFCad_GetInfo& d) {
         EXPECT_EQ(V(d, "PG_LType"), "グループ");
         EXPECT_EQ(d.FBlockIndex, -1);
         EXPECT_FALSE(Shown(d, "PG_B_Name"));
       }},
      {"a named block",
       [](TDrawingFixture& f) {
         TCadRec& r = f.Add(CadKind::Insert);
         r.BHandle = 2, r.XLine = 3, r.XScale = 1, r.YScale = 2;
       },
       [](const TFCad_GetInfo& d) {
         EXPECT_EQ(V(d, "PG_LType"), "ブロック");
         EXPECT_EQ(V(d, "PG_B_Name"), "DOOR");
         EXPECT_EQ(V(d, "PG_B_FileSW"), "Yes");
         EXPECT_TRUE(On(d, "PG_B_FileSW"));
         EXPECT_EQ(V(d, "PG_B_FileType"), " 0.絶対パス");
         EXPECT_EQ(V(d, "PG_B_XLine"), "3");
         EXPECT_EQ(d.FOrgFilePath, "C:\\parts\\door.kvd");
       }},
      {"two images",
       [](TDrawingFixture& f) {
         f.Add(CadKind::Image).PicId = 5;
         f.Add(CadKind::Image).PicId = 5;
       },
       [](const TFCad_GetInfo& d) {
         for (const char* n : {"PG_I_FileName", "PG_I_FileSW"}) {
           EXPECT_TRUE(Shown(d, n)) << n;
           EXPECT_FALSE(On(d, n)) << n;
         }
         EXPECT_EQ(V(d, "PG_I_FileName"), "C:\\pics\\a.bmp");
         EXPECT_TRUE(Shown(d, "PG_TextStyle"));
         EXPECT_TRUE(Shown(d, "PG_LineCol"));
       }},
      {"an image without its picture",
       [](TDrawingFixture& f) { f.Add(CadKind::Image).PicId = 6; },
       [](const TFCad_GetInfo& d) {
         EXPECT_EQ(V(d, "PG_I_FileType"), "");
         EXPECT_FALSE(Shown(d, "PG_I_FileName"));
       }},
      {"circles of own and pen colour",
       [](TDrawingFixture& f) {
         f.Circle(0, 0, 1).Attr.FillCol = 0x123456;
         f.Circle(0, 0, 1).Attr.FillUseColSw = UseSw::Pen;
       },
       [](const TFCad_GetInfo& d) {
         EXPECT_TRUE(On(d, "PG_FillCol"));
         EXPECT_EQ(V(d, "PG_FillCol"), "");
         EXPECT_EQ(V(d, "PG_A_R"), "1");
         EXPECT_TRUE(Shown(d, "PG_FillBGUseSW"));
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TDrawingFixture f;
    c.Build(f);
    auto d = f.Load();
    c.Check(*d);
  }
}

TEST_F(ElementInfoTest, TheLineTypeFindsItsListEntry) {
  const struct {
    std::uint16_t Type;
    const char* Shown;
  } cases[] = {{0, " 3．不可視"},    {1, " 4．実線"},      {2, " 5．点線1"},     {5, " 8．破線1"},
               {6, " 6．一点鎖線1"}, {99, " 9．補助線"},   {251, " 0．ﾍﾟﾝ線種"}, {252, " 1．ﾚｲﾔ線種"},
               {253, " 2．ﾌﾞﾛｯｸ線種"}, {8, "11．点線2"},    {77, " 4．実線"},     {7, " 4．実線"}};
  for (const auto& c : cases) {
    TDrawingFixture f;
    f.Line(0, 0, 1, 1).Attr.LStyle = c.Type;
    auto d = f.Load();
    EXPECT_EQ(V(*d, "PG_LStyle"), c.Shown) << c.Type;
  }
}

// Area 1: D = 100, S = 2, so k = 50; left 10, bottom 20, origin (50, 60) give the
// offsets -(2 * 10 - 50) * 50 = 1500 and -(2 * 20 - 60) * 50 = 1000.
TEST_F(ElementInfoTest, CoordinatesAreShownInTheUnitsOfTheirArea) {
  F.Env.Origin = {5, 7};
  const TInfoScale a1 = InfoAreaScale(F.Areas, 1, F.Env.Origin);
  EXPECT_EQ(double(a1.K), 50);
  EXPECT_EQ(double(a1.X(1)), 1550);
  EXPECT_EQ(double(a1.Y(2)), 1100);
  const TInfoScale a0 = InfoAreaScale(F.Areas, 0, F.Env.Origin);
  EXPECT_EQ(double(a0.X(10)), 5);
  EXPECT_EQ(double(a0.Y(10)), 3);
  F.Areas[0].ScaleDen = 2;
  EXPECT_EQ(double(InfoAreaScale(F.Areas, 0, F.Env.Origin).X(10)), 10);  // 10 k - k X0
  EXPECT_EQ(double(InfoAreaScale(F.Areas, 7, F.Env.Origin).X(10)), 10);  // no such area: unscaled

  struct TCase {
    const char* What;
    std::function<void(TDrawingFixture&)> Build;
    std::vector<std::pair<const char*, const char*>> Rows;
  };
  const TCase cases[] = {
      {"a line",
       [](TDrawingFixture& f) {
         TCadRec& r = f.Line(1, 2, 3, 4);
         r.Z1 = 0.5;
         r.EdgeSize1 = 2.5;
       },
       {{"PG_L_X1", "1550"}, {"PG_L_Y1", "1100"}, {"PG_L_Z1", "25"}, {"PG_L_X2", "1650"}, {"PG_L_EdgeSize1", "2.5"},
        {"PG_Distance", "141.42135623731"}}},
      {"a circle",
       [](TDrawingFixture& f) { f.Circle(1, 1, 3).Attr.LineWidth = 0.35; },
       {{"PG_A_CX", "1550"}, {"PG_A_R", "150"}, {"PG_LineWidth", "0.35"}, {"PG_Distance", "942.477796076938"}}},
      {"a text",
       [](TDrawingFixture& f) {
         TCadRec& r = f.Text("A");
         r.MKX = 2, r.Height = 2.5, r.Pitch = 0.5;
       },
       {{"PG_T_MKX", "1600"}, {"PG_T_Height", "2.5"}, {"PG_T_Pitch", "0.5"}}},
      {"a point",
       [](TDrawingFixture& f) {
         TCadRec& r = f.Add(CadKind::Point);
         r.X = 1, r.DotSize = 1.2345, r.DotAngle = PiExt / 2;
       },
       {{"PG_D_X", "1550"}, {"PG_D_Size", "1.23"}, {"PG_D_Angle", "90"}}},
      {"a straight polyline of two vertices",
       [](TDrawingFixture& f) { f.Run({{0, 0}, {3, 4}}, VertexFlag::LastOpen, 50); },
       {{"PG_Distance", "250"}}},
  };
  for (const TCase& c : cases) {
    TDrawingFixture f;
    c.Build(f);
    for (TCadRec& r : f.Recs) r.Attr.ParentNo = 1;
    auto d = f.Load();
    for (const auto& [row, value] : c.Rows) EXPECT_EQ(V(*d, row), value) << c.What << " " << row;
  }
}

TEST_F(ElementInfoTest, ALengthOfAClosedCurvedRunAddsItsClosingCurve) {
  // Two vertices with bent handles, closed (flag 3): the way there and the way back.
  F.Run({{0, 0}, {10, 0}}, VertexFlag::LastClosed, 60);
  TCadRec& a = F.Recs[1];
  TCadRec& b = F.Recs[2];
  a.OutY = 5, a.InY = -5;
  b.InY = 5, b.OutY = -5;
  TInfoSelection s(F.Recs, F.Areas, F.Env, F.Pool);
  const Extended there = BezierLength({0, 0}, {0, 5}, {10, 5}, {10, 0}, 10000);
  const Extended back = BezierLength({10, 0}, {10, -5}, {0, -5}, {0, 0}, 10000);
  EXPECT_NEAR(double(s.EntityLength(1)), double(there + back), 1e-9);
  EXPECT_EQ(double(s.EntityLength(2)), 0);  // only a run's first vertex has a length
  F.Recs[2].PointFlag = VertexFlag::LastOpen;
  EXPECT_NEAR(double(s.EntityLength(1)), double(there), 1e-9);
  for (TCadRec& r : F.Recs) r.Attr.ParentNo = 1;
  EXPECT_NEAR(double(s.EntityLength(1)), double(there * 50), 1e-7);
  EXPECT_THROW(s.AllSelectedAgree(77), std::out_of_range);
}

TEST_F(ElementInfoTest, ValuesBeyondTheirListsShowTheirNumbers) {
  struct TCase {
    const char* What;
    std::function<void(TDrawingFixture&)> Build;
    const char* Row;
    const char* Shown;
  };
  const TCase cases[] = {
      {"marker 9", [](TDrawingFixture& f) { f.Add(CadKind::Point).DotType = 9; }, "PG_D_Type", "9"},
      {"end shape 20", [](TDrawingFixture& f) { f.Line(0, 0, 1, 1).Edge1 = 20; }, "PG_L_Edge1", "20"},
      {"arc end shape 14",
       [](TDrawingFixture& f) {
         TCadRec& r = f.Add(CadKind::Arc);
         r.R = 1, r.EA = 1, r.Edge2 = 14, r.SA = -7 * 360 * PiExt / 180 - PiExt / 2;
       },
       "PG_A_Edge2", "14"},
      {"fill 80", [](TDrawingFixture& f) { f.Circle(0, 0, 1).Attr.FillPtn = 80; }, "PG_FillPtn", "80"},
      {"base point 0", [](TDrawingFixture& f) { f.Text("A").Posi = 0; }, "PG_T_Posi", "0"},
      {"base point 10", [](TDrawingFixture& f) { f.Text("A").Posi = 10; }, "PG_T_Posi", "10"},
      {"path kind 3",
       [](TDrawingFixture& f) {
         f.Pictures[1].FileType = 3;
         f.Add(CadKind::Image).PicId = 5;
       },
       "PG_I_FileType", "3"},
      {"block path kind 2",
       [](TDrawingFixture& f) {
         f.Blocks[1].FileType = 2;
         f.Add(CadKind::Insert).BHandle = 2;
       },
       "PG_B_FileType", "2"},
      {"pen 0", [](TDrawingFixture& f) { f.Line(0, 0, 1, 1).Attr.PenNo = 0; }, "PG_PenNo", "0"},
      {"area 9", [](TDrawingFixture& f) { f.Line(0, 0, 1, 1).Attr.ParentNo = 9; }, "PG_ParentNo", "9"},
      {"colour source 7", [](TDrawingFixture& f) { f.Line(0, 0, 1, 1).Attr.LineUseColSw = 7; }, "PG_LineUseColSw",
       "7"},
      {"an arc start far below zero",
       [](TDrawingFixture& f) {
         TCadRec& r = f.Add(CadKind::Arc);
         r.R = 1, r.EA = 1, r.SA = -7 * 2 * PiExt - PiExt / 2;
       },
       "PG_A_SA", "270"},
  };
  for (const TCase& c : cases) {
    TDrawingFixture f;
    c.Build(f);
    auto d = f.Load();
    EXPECT_EQ(V(*d, c.Row), c.Shown) << c.What;
  }
}

TEST_F(ElementInfoTest, ManyLinePatternsFillTheListUpToItsLastNumber) {
  F.Env.LinePatCount = 120;
  for (int i = 6; i <= 120; ++i) {
    F.Env.LinePats[i].No = std::uint16_t(100 + i);
    F.Env.LinePats[i].DataName = "線種" + std::to_string(i);
  }
  const TInfoList styles = LineStyleEntries(F.Env.LinePats, F.Env.LinePatCount);
  ASSERT_EQ(styles.size(), 100u);
  EXPECT_EQ(styles[99], "99．線種95");
  for (int i : {6, 95, 96, 120}) {
    TDrawingFixture f;
    f.Env = F.Env;
    f.Line(0, 0, 1, 1).Attr.LStyle = std::uint16_t(100 + i);
    auto d = f.Load();
    const std::string expected = i <= 95 ? styles[std::size_t(i + 4)] : std::to_string(i + 4) + "．線種" + std::to_string(i);
    EXPECT_EQ(V(*d, "PG_LStyle"), expected) << i;
  }
}

TEST_F(ElementInfoTest, TheFillPatternNamesTheSecondColourOfAHatch) {
  TFCad_GetInfo d;
  d.SetFillPatternKeys(3);
  EXPECT_EQ(d.Row("PG_Fill2Col").Key(), "塗りつぶし背景色");
  EXPECT_EQ(d.Row("PG_Fill2UseColSw").Key(), "適用塗りつぶし背景色");
  EXPECT_TRUE(On(d, "PG_FillBGUseSW"));
  d.SetFillPatternKeys(8);
  EXPECT_EQ(d.Row("PG_Fill2Col").Key(), "塗りつぶし色2");
  EXPECT_FALSE(On(d, "PG_FillBGUseSW"));
  EXPECT_THROW(d.Row("PG_Nothing"), std::logic_error);
}

// --- Through the main window ---

class ElementInfoWindowTest : public kvtest::TAppTest {
protected:
  void SetUp() override {
    kvtest::TAppTest::SetUp();
    Start();
    W = NewWindow();
    ASSERT_NE(W, nullptr);
    // Full size on the base sheet, so that the shown coordinates are the stored ones.
    W->Areas[0].ScaleDen = 1;
    W->Areas[0].Scale = 1;
    W->DrawData.Origin = {0, 0};
  }
  std::vector<std::uint8_t> Bytes() const {
    TMemoryStream s;
    WriteCadRecs(s, W->Elements);
    return s.Bytes();
  }
  void Properties() {
    Main->PM_SelPopup();
    Main->PMK_Sel_SelProp->trigger();
  }
  TFCadMDI* W = nullptr;
};

TEST_F(ElementInfoWindowTest, ThePropertiesItemShowsTheSelectedLineAndCancelChangesNothing) {
  TCadRec& line = W->Elements.Append();
  line.Kind = CadKind::Line;
  line.Handle = 11;
  line.X2 = 30;
  line.Y2 = 40;
  line.Attr.PenNo = 2;
  const std::int32_t index = W->Elements.Count();
  W->Elements.Append().Kind = CadKind::Point;
  W->Elements[index].Attr.Tag = 1;
  const std::vector<std::uint8_t> before = Bytes();
  const std::int64_t generation = W->UndoGeneration;
  std::map<std::string, std::string> seen;
  bool shown = false;
  kvtest::WhenDialogShows<TFCad_GetInfo>([&](TFCad_GetInfo& D) {
    shown = true;
    for (const char* n : {"PG_CadRecNo", "PG_Handle", "PG_L_X2", "PG_L_Y2", "PG_Distance", "PG_PenNo", "PG_LType"})
      seen[n] = V(D, n);
    QTest::mouseClick(D.SB_Cancel, Qt::LeftButton);
  });
  Properties();
  ASSERT_TRUE(shown);
  EXPECT_EQ(seen["PG_CadRecNo"], std::to_string(index));
  EXPECT_EQ(seen["PG_Handle"], "11");
  EXPECT_EQ(seen["PG_L_X2"], "30");
  EXPECT_EQ(seen["PG_L_Y2"], "40");
  EXPECT_EQ(seen["PG_Distance"], "50");
  EXPECT_EQ(seen["PG_LType"], "線");
  EXPECT_EQ(seen["PG_PenNo"].rfind("Pen.  2 [", 0), 0u) << seen["PG_PenNo"];
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(W->UndoGeneration, generation);
  // Escape cancels as well.
  shown = false;
  kvtest::WhenDialogShows<TFCad_GetInfo>([&](TFCad_GetInfo& D) {
    shown = true;
    QTest::keyClick(&D, Qt::Key_Escape);
  });
  Properties();
  ASSERT_TRUE(shown);
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(W->UndoGeneration, generation);
}

TEST_F(ElementInfoWindowTest, NothingSelectedOpensNothing) {
  W->Elements.Append().Kind = CadKind::Line;
  bool shown = false;
  kvtest::WhenDialogShows<TFCad_GetInfo>([&](TFCad_GetInfo& D) {
    shown = true;
    D.reject();
  });
  const std::int64_t generation = W->UndoGeneration;
  Main->PMK_Sel_SelPropClick();
  ::kvtest::SettleEvents();
  EXPECT_FALSE(shown);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(W->UndoGeneration, generation);
  // Leave no poll running for the next test.
  W->Elements.Last().Attr.Tag = 1;
  Properties();
  EXPECT_TRUE(shown);
}

// Pictures of the dialog for a line, a text and a block insert, taken from the screen
// of a virtual X server: run with KV_TEST_PLATFORM=xcb and KV_ELEMENT_INFO_SHOTS naming
// a folder (under xvfb-run); skipped otherwise.
TEST_F(ElementInfoWindowTest, ScreenPicturesOfALineATextAndABlock) {
  const QByteArray folder = qgetenv("KV_ELEMENT_INFO_SHOTS");
  if (folder.isEmpty()) GTEST_SKIP() << "no folder for the pictures";
  TBlockG block;
  block.BHandle = 3;
  block.External = true;
  block.Name = "WINDOW";
  W->Blocks.push_back(block);
  TCadRec& line = W->Elements.Append();
  line.Kind = CadKind::Line;
  line.X1 = 10, line.Y1 = 20, line.X2 = 110, line.Y2 = 95;
  line.Attr.PenNo = 1;
  TCadRec& text = W->Elements.Append();
  text.Kind = CadKind::Text;
  text.TextId = StrPoolAdd(W->Pool, "要素情報の文字");
  text.Height = 3.5, text.MKX = 40, text.MKY = 50, text.Posi = 1;
  TCadRec& insert = W->Elements.Append();
  insert.Kind = CadKind::Insert;
  insert.BHandle = 3;
  insert.BX = 200, insert.BY = 100, insert.XScale = 1, insert.YScale = 1, insert.XLine = 1, insert.YLine = 1;
  const std::int32_t last = W->Elements.Count();
  for (int i : {last - 2, last - 1, last}) {
    W->ClearSelectFlags();
    W->Elements[i].Attr.Tag = 1;
    const QString file = QString::fromLocal8Bit(folder) + QStringLiteral("/element_info_%1.png").arg(i);
    bool shot = false;
    kvtest::WhenDialogShows<TFCad_GetInfo>([&](TFCad_GetInfo& D) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&D));
      ::kvtest::SettleEvents();
      shot = QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file}) == 0;
      D.reject();
    });
    Properties();
    EXPECT_TRUE(shot) << i;
  }
}

}  // namespace

}  // namespace kvtest::element_info_dialog_test
