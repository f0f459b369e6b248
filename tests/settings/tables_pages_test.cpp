// The pen, layer, text-style, line-type and paper pages, the scale list and the named
// sets of the settings form, driven through their controls.
#include <QComboBox>
#include <QListWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include "components/controls/s_up_down.h"
#include "components/controls/sa_num_edit.h"
#include "model/environment/binary_settings.h"
#include "model/environment/main_settings.h"
#include "model/environment/paper_sizes.h"
#include "model/environment/scale_list.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"
#include "settings/std/line_types.h"
#include "env_std_test_env.h"

namespace kvtest {
namespace {

// Checks how line types, papers, scales, pens and text styles travel between the form's controls,
// the global Ini tables and the settings files. A test edits cells or fields, then lets a button
// or a Collect method check them and fill the tables; saving and reading back shows what reached
// the disk. Grid row r of pens, text styles and scales is entry r + 1 of its table, while papers
// and line patterns use the row number itself. Q and S convert between the Shift-JIS bytes of the
// tables and Qt's text. The order of steps matters, since later checks build on rows added
// earlier.
QString Q(const char* Sjis) { return SjisToQString(Sjis); }
std::string S(const QString& T) { return QStringToSjis(T); }

TEST(LineTypeCodes, CodesAndItemsMapBothWays) {
  TLinePatTable pats;
  std::int32_t count = 7;
  // Entries 1 to 5 get the numbers 2 to 6, and entries 6 and 7, the user's own patterns, get 7 and
  // 8. The next line then gives entry 5 the number 99.
  for (int i = 1; i <= 7; ++i) pats[i].No = static_cast<std::uint16_t>(i <= 5 ? i + 1 : 7 + i - 6);  // 7 and 8 at 6, 7
  pats[5].No = 99;
  struct TCase {
    int Code, Item;
  };
  // Items 0 to 9 are fixed: codes 7, 8 and 9 come first, then 0 to 6. User patterns follow from
  // item 10 with their number plus 3 as the code, so number 7 has code 10 and number 8 has code
  // 11.
  const TCase both[] = {{7, 0}, {8, 1}, {9, 2}, {0, 3}, {1, 4}, {2, 5}, {3, 6}, {4, 7}, {5, 8}, {6, 9}, {10, 10}, {11, 11}};
  for (const TCase& c : both) {
    EXPECT_EQ(LineTypeCodeToItem(c.Code, count, pats), c.Item) << c.Code;
    EXPECT_EQ(LineTypeItemToCode(c.Item, count, pats), c.Code) << c.Item;
  }
  // Codes no pattern has are the solid line.
  EXPECT_EQ(LineTypeCodeToItem(12, count, pats), 4);
  EXPECT_EQ(LineTypeCodeToItem(-3, count, pats), 4);
  EXPECT_EQ(LineTypeItemToCode(12, count, pats), 1);
  EXPECT_EQ(LineTypeItemToCode(-1, count, pats), 1);
  // A 5000, 1000 pattern over 35 pixels: total 11000, a 16-px dash, a 3-px gap, a closing dash.
  std::int32_t v[11] = {5000, 1000};
  const auto pieces = LinePatternSample(v, 10, 35, 45);
  ASSERT_EQ(pieces.size(), 2u);
  // The dash takes 5000 * 35 / 11000 = 15.9, rounded to 16, so it runs from 10 to 26. The gap of 3
  // ends at 29, and the closing dash fills the rest up to the right edge at 45.
  EXPECT_EQ(pieces[0], std::make_pair(10, 26));
  EXPECT_EQ(pieces[1], std::make_pair(29, 45));
}

TEST_F(TEnvStdTest, LineTypesLoadStoreAddDeleteAndSave) {
  // A file of the old form with a DataCount that its sections cannot fill.
  {
    TIniFile ini(SettingsDir + "LPat.Ini", TIniMode::InMemory);
    ini.WriteInteger("Global", "DataCount", 50);
    // A key the form knows nothing about; it has to survive the save at the end of the test.
    ini.WriteString("Other", "Keep", "yes");
    ini.UpdateFile();
  }
  Open();
  QTreeWidget* lv = Form->LV;
  ASSERT_EQ(lv->topLevelItemCount(), 6);
  const char* names[] = {"実線", "破線", "点線", "一点鎖線", "二点鎖線", "補助線"};
  const char* dxf[] = {"CONTINUOUS", "DASHED", "DOT", "DASHDOT", "DIVIDE", "HIDDEN"};
  for (int r = 0; r < 6; ++r) {
    EXPECT_EQ(S(lv->topLevelItem(r)->text(0)), names[r]);
    EXPECT_EQ(S(lv->topLevelItem(r)->text(1)), dxf[r]);
  }
  // Adding: the smallest free number, unique names.
  Form->BitBtn1->click();
  Form->BitBtn1->click();
  // This count is the index of the last entry, not the number of entries: the built-in patterns
  // fill 0 to 5 and the two new ones 6 and 7.
  EXPECT_EQ(IniLinePatCount, 7);
  EXPECT_EQ(IniLinePats[6].No, 7);
  EXPECT_EQ(IniLinePats[7].No, 8);
  EXPECT_EQ(IniLinePats[6].DataName, "新規線種");
  EXPECT_EQ(IniLinePats[7].DataName, "新規線種(1)");
  // The DXF name is made unique with "_1" rather than "(1)", because brackets are refused in DXF
  // names, as the case "A(1)" below shows.
  EXPECT_EQ(IniLinePats[7].DXFName, "新規線種_1");
  EXPECT_EQ(lv->currentItem(), lv->topLevelItem(7));
  EXPECT_TRUE(Form->EName->isEnabled());

  // Enter walks the values and stops on an empty dash at "変更".
  Form->E[1]->SetText("5");
  Form->E[2]->SetText("1");
  Form->E[3]->SetText("0");
  // A widget on a page that is not shown cannot take the focus, so both tab levels are switched
  // before the walk starts.
  Form->PC_1->setCurrentWidget(Form->TS03);
  Form->PC_2->setCurrentWidget(Form->TS_LineType);
  Form->EScale->setFocus();
  for (QWidget* expected : {static_cast<QWidget*>(Form->E[1]), static_cast<QWidget*>(Form->E[2]),
                            static_cast<QWidget*>(Form->E[3]), static_cast<QWidget*>(Form->BRegist)}) {
    // The key goes to whichever widget has the focus, so every step depends on the one before.
    // From the scale it visits 5, 1 and 0, and the 0 in the third edit sends it to the button
    // instead of the fourth edit.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), expected);
  }

  // Enter in either name goes on to the scale, but only once the pattern has a name.
  for (QLineEdit* nameEdit : {Form->EName, Form->EDXFName}) {
    SetTextOf(Form->EName, "");
    nameEdit->setFocus();
    QTest::keyClick(nameEdit, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), nameEdit);
    SetTextOf(Form->EName, "x");
    QTest::keyClick(nameEdit, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), Form->EScale);
  }
  // The values take digits, Backspace and one point, nothing else.
  Form->E[4]->SetText("0");
  Form->E[4]->setFocus();
  // The digits and the first point stay, giving 12.53. The minus, the second point, the letter,
  // the plus and the comma are dropped, and the 0 set before gives way to the typing.
  QTest::keyClicks(Form->E[4], Q("1-2.5.3a+,"));
  EXPECT_EQ(Form->E[4]->Text(), "12.53");
  QTest::keyClick(Form->E[4], Qt::Key_Backspace);
  EXPECT_EQ(Form->E[4]->Text(), "12.5");

  // Storing row 7: each check in turn.
  const auto set = [&](std::initializer_list<const char*> Values, const char* Scale, const char* Name, const char* Dxf) {
    int i = 1;
    for (const char* v : Values) Form->E[static_cast<std::size_t>(i++)]->SetText(v);
    // Unused values are set to 0, or those of the previous case would still stand in the edits.
    for (; i <= 10; ++i) Form->E[static_cast<std::size_t>(i)]->SetText("0");
    Form->EScale->SetText(Scale);
    SetTextOf(Form->EName, Name);
    SetTextOf(Form->EDXFName, Dxf);
  };
  struct TCase {
    std::initializer_list<const char*> Values;
    const char *Scale, *Name, *Dxf, *Message;
  };
  // Values alternate between dash and space, so "5, 1, 2" ends with a dash whose space is 0 and is
  // refused. A null message stands for a refusal without a box, as with the scale 0.05. The
  // comparison of names ignores case: "dashed" collides with DASHED, and "byLayer" is reserved.
  const TCase refused[] = {
      {{"5", "1", "2"}, "5", "a", "A", "スペースには０は設定できません。\r入力しなおしてください。"},
      {{"5", "0", "2", "1"}, "5", "a", "A", "スペースには０は設定できません。\r入力しなおしてください。"},
      {{"5", "1"}, "5", "  ", "A", "不正な値が入力されているか、入力されていない項目があります。\r入力しなおしてください。"},
      {{"5", "1"}, "0", "a", "A", "不正な値が入力されているか、入力されていない項目があります。\r入力しなおしてください。"},
      {{"5", "1"}, "0.05", "a", "A", nullptr},
      {{"5", "1"}, "5", "a/b", "A", "線種名に次の文字は使用できません。\r\r<>/\";:?*|,=`"},
      {{"5", "1"}, "5", "a", "A(1)", "DXF線種名に次の文字は使用できません。\r\r<>/\";:?*|,=`()（）ー"},
      {{"5", "1"}, "5", "実線", "A", "同じ名称のデータが存在します。名称を変更してください。"},
      {{"5", "1"}, "5", "新規線種", "A", "同じ名称のデータが存在します。名称を変更してください。"},
      {{"5", "1"}, "5", "byLayer", "A", "線種名に「BYBLOCK」「BYLAYER」は使用できません。名称を変更してください。"},
      {{"5", "1"}, "5", "a", "dashed", "DXF線種名が同じデータが存在します。名称を変更してください。"},
      {{"5", "1"}, "5", "a", "BYBLOCK", "DXF線種名に「BYBLOCK」「BYLAYER」は使用できません。名称を変更してください。"},
  };
  // A copy, not a reference, so it still holds the old values if a refused case changes the entry.
  const TLPat before = IniLinePats[7];
  for (const TCase& c : refused) {
    set(c.Values, c.Scale, c.Name, c.Dxf);
    Messages();
    Form->BRegist->click();
    const auto shown = Messages();
    if (c.Message) EXPECT_EQ(shown, std::vector<std::string>{c.Message}) << c.Name;
    else EXPECT_TRUE(shown.empty());
    EXPECT_EQ(IniLinePats[7].DataName, before.DataName);
    EXPECT_EQ(IniLinePats[7].P1, before.P1);
  }
  // All zero asks first; No keeps the pattern.
  set({}, "5", "a", "A");
  PushQueuedMessageBoxAnswer(mrNo);
  Form->BRegist->click();
  EXPECT_EQ(Messages(), std::vector<std::string>{"実線に設定されますがよろしいですか？"});
  EXPECT_EQ(IniLinePats[7].P1, before.P1);
  // Values x 1000 rounded half up.
  set({"2.125", "1.5"}, "3.25", " 一点 ", "ABC");
  Form->BRegist->click();
  EXPECT_TRUE(Messages().empty());
  // Blanks around the name are trimmed before it is stored.
  EXPECT_EQ(IniLinePats[7].DataName, "一点");
  EXPECT_EQ(IniLinePats[7].P1, 2125);
  EXPECT_EQ(IniLinePats[7].P2, 1500);
  EXPECT_EQ(IniLinePats[7].Stroke, 3250);
  EXPECT_EQ(IniLinePats[7].No, 8);

  // Deleting row 6: the pattern of row 7 moves up and keeps its number.
  lv->setCurrentItem(lv->topLevelItem(6));
  PushQueuedMessageBoxAnswer(mrYes);
  Form->BDelete->click();
  EXPECT_EQ(Messages(), std::vector<std::string>{"現在選択されているデータを削除します。\r\nよろしいですか？"});
  EXPECT_EQ(IniLinePatCount, 6);
  // Pens refer to a user pattern by its number plus 3, so keeping 8 lets code 11 go on meaning
  // this pattern although its row has changed.
  EXPECT_EQ(IniLinePats[6].No, 8);
  // Row 3 is built in: no deleting.
  lv->setCurrentItem(lv->topLevelItem(3));
  EXPECT_FALSE(Form->BDelete->isEnabled());
  EXPECT_FALSE(Form->EName->isEnabled());

  Form->BB_SaveEnd->click();
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  TIniFile ini(SettingsDir + "LPat.Ini", TIniMode::InMemory);
  EXPECT_EQ(ini.ReadString("Other", "Keep", ""), "yes");
  // The count written is the last index, which replaces the 50 set at the start. The sections
  // therefore run up to Pat-6.
  EXPECT_EQ(ini.ReadInteger("Global", "DataCount", 0), 6);
  // The section holds eleven values although the form edits ten, and the key order is checked too.
  EXPECT_EQ(ini.ReadSection("Pat-6"), (std::vector<std::string>{"No", "DataName", "DXFName", "P1", "P2", "P3", "P4", "P5",
                                                                 "P6", "P7", "P8", "P9", "P10", "P11", "WDef", "Stroke"}));
  EXPECT_EQ(ini.ReadInteger("Pat-6", "No", 0), 8);
  EXPECT_EQ(ini.ReadString("Pat-5", "DXFName", ""), "HIDDEN");
  // The drawing program reads back what was written.
  LoadLinePatterns();
  EXPECT_EQ(IniLinePatCount, 6);
  EXPECT_EQ(IniLinePats[6].DataName, "一点");
  EXPECT_EQ(IniLinePats[6].P1, 2125);
}

// Fills the table until no number is left for a new pattern, then checks that adding shows the
// message and leaves the count as it was.
TEST_F(TEnvStdTest, AddingALineTypeWhenEveryNumberIsTaken) {
  Open();
  IniLinePatCount = 5;
  // The numbers 7 to 240 without 99 are 233, and they are stored behind index 5, so the count ends
  // at 5 + 233 = 238. The assertion below shows that the limit on table size cut none of them off.
  for (int no = 7; no <= 240 && IniLinePatCount < MaxLinePats; ++no)
    if (no != 99) IniLinePats[++IniLinePatCount].No = static_cast<std::uint16_t>(no);
  ASSERT_EQ(IniLinePatCount, 238);
  Form->BitBtn1->click();
  EXPECT_EQ(Messages(), std::vector<std::string>{"線種数が最大に達しているため、新たに登録することは出来ません。"});
  EXPECT_EQ(IniLinePatCount, 238);
}

// Works on the last of three added papers, in row 26: refused changes first, then an accepted one,
// then the up-downs and locking. After that come the choice of the initial paper and the limit of
// 200.
TEST_F(TEnvStdTest, PaperPageAddsChangesAndRefuses) {
  Open();
  // Unlike the line patterns, this is a true number of papers, so the first one added gets index
  // 24.
  ASSERT_EQ(IniPaperCount, 24);
  IniPapers[0].Lock = true;
  // The lock was set in the table behind the form's back, so the list has to be filled again to
  // show its mark.
  Form->FillPaperList();
  for (int i = 0; i < 3; ++i) Form->btnPaperAdd->click();
  EXPECT_EQ(IniPaperCount, 27);
  EXPECT_EQ(IniPapers[24].Name, "新規用紙");
  EXPECT_EQ(IniPapers[26].Name, "新規用紙(2)");
  EXPECT_EQ(Form->LB_Paper->currentRow(), 26);
  EXPECT_EQ(Form->CB_IniPSize->count(), 27);

  const auto edit = [&](const char* Name, double W, double H, double Margin) {
    SetTextOf(Form->EB_PaperName, Name);
    Form->EB_PaperW->SetValue(W);
    Form->EB_PaperH->SetValue(H);
    for (TSaNumEdit* e : {Form->EB_UP, Form->EB_L, Form->EB_DN, Form->EB_R}) e->SetValue(Margin);
  };
  struct TCase {
    const char* Name;
    double W, H, Margin;
    const char* Message;
  };
  const std::string a4 = IniPapers[1].Name;
  // The sizes lie just outside the limits: 49 below 50, 10001 above 10000, 101 above 100. In the
  // last row each margin is allowed by itself, but left and right together take 100 + 100 = 200,
  // the whole width.
  const TCase refused[] = {
      {"カスタム", 297, 210, 0, "用紙名にカスタムは使用できません。用紙名を変更してください"},
      {"新規用紙(1)", 297, 210, 0, "既に同じ用紙名が登録されています。用紙名を変更してください"},
      {"x", 49, 210, 0, "用紙サイズには 50～10000mmの範囲で設定してください"},
      {"x", 297, 10001, 0, "用紙サイズには 50～10000mmの範囲で設定してください"},
      {"x", 297, 210, 101, "有効作図範囲は 0～100mmの範囲で設定してください"},
      {"x", 200, 210, 100, "有効作図範囲が用紙サイズを超えています"},
  };
  for (const TCase& c : refused) {
    edit(c.Name, c.W, c.H, c.Margin);
    Form->btnPaperChg->click();
    EXPECT_EQ(Messages(), std::vector<std::string>{c.Message}) << c.Name;
    EXPECT_EQ(IniPapers[26].Name, "新規用紙(2)");
    EXPECT_EQ(IniPapers[26].Width, 297);
  }
  // Another case of an existing name is refused too.
  std::string lower = IniPapers[3].Name;
  // tolower needs a value that fits an unsigned char; the bytes of Japanese text can be negative
  // as plain char.
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  edit(lower.c_str(), 297, 210, 0);
  Form->btnPaperChg->click();
  EXPECT_EQ(Messages().size(), 1u);
  edit(" 特注　", 400, 300, 10);
  Form->btnPaperChg->click();
  EXPECT_TRUE(Messages().empty());
  // Both the ordinary blank in front and the full-width blank behind are trimmed.
  EXPECT_EQ(IniPapers[26].Name, "特注");
  EXPECT_EQ(IniPapers[26].Width, 400);
  EXPECT_EQ(IniPapers[26].LeftMargin, 10);

  // The up-downs follow the shown paper (x 100), step by 0.1 mm within their ranges and
  // take over what is typed.
  EXPECT_EQ(Form->SpinBtnW->Position(), 40000);
  EXPECT_EQ(Form->SpinBtnH->Position(), 30000);
  for (std::size_t tag = 1; tag <= 4; ++tag) EXPECT_EQ(Form->SUD[tag]->Position(), 1000) << tag;
  // One step is 10 positions, and a position is a hundredth of a millimetre: 40000 + 10 = 40010,
  // shown as 400.1.
  Form->SpinBtnW->Arrows()->Step(+1);
  EXPECT_EQ(Form->SpinBtnW->Position(), 40010);
  EXPECT_DOUBLE_EQ(static_cast<double>(Form->EB_PaperW->Value()), 400.1);
  Form->SUD[2]->Arrows()->Step(-1);
  EXPECT_DOUBLE_EQ(static_cast<double>(Form->EB_L->Value()), 9.9);
  // Edit and up-down are both set to 0, so the step down starts at the lower limit and must change
  // neither.
  Form->EB_UP->SetValue(0);
  Form->SUD[1]->SetPosition(0);
  Form->SUD[1]->Arrows()->Step(-1);
  EXPECT_EQ(Form->SUD[1]->Position(), 0);
  EXPECT_DOUBLE_EQ(static_cast<double>(Form->EB_UP->Value()), 0);
  Form->EB_PaperH->setFocus();
  for (int i = 0; i < 8; ++i) QTest::keyClick(Form->EB_PaperH, Qt::Key_Backspace);
  QTest::keyClicks(Form->EB_PaperH, Q("305.255"));
  // The edit takes two decimals, so the last 5 typed is not accepted; the up-down follows with
  // 305.25 * 100 = 30525.
  EXPECT_DOUBLE_EQ(static_cast<double>(Form->EB_PaperH->Value()), 305.25);
  EXPECT_EQ(Form->SpinBtnH->Position(), 30525);
  // Lowering the maximum to the present position tests the upper limit with a single step. The
  // real maximum is put back afterwards.
  Form->SpinBtnH->SetMax(Form->SpinBtnH->Position());
  Form->SpinBtnH->Arrows()->Step(+1);
  EXPECT_EQ(Form->SpinBtnH->Position(), Form->SpinBtnH->Max());
  Form->SpinBtnH->SetMax(1000000);
  // Divided by 100, these limits are the 50 and 10000 mm for sizes and the 100 mm for margins that
  // the change button enforces.
  EXPECT_EQ(Form->SpinBtnW->Min(), 5000);
  EXPECT_EQ(Form->SpinBtnW->Max(), 1000000);
  EXPECT_EQ(Form->SUD[4]->Max(), 10000);
  // Stepped values are what "変更" stores.
  Form->btnPaperChg->click();
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  EXPECT_DOUBLE_EQ(IniPapers[26].Width, 400.1);
  EXPECT_DOUBLE_EQ(IniPapers[26].LeftMargin, 9.9);

  // A locked paper: "*", and its name, orientation and delete are off.
  EXPECT_EQ(S(Form->LB_Paper->item(0)->text()), "*" + IniPapers[0].Name);
  Form->LB_Paper->setCurrentRow(0);
  EXPECT_FALSE(Form->EB_PaperName->isEnabled());
  EXPECT_FALSE(Form->RB_PaperH->isEnabled());
  EXPECT_FALSE(Form->btnPaperDel->isEnabled());
  Form->LB_Paper->setCurrentRow(26);
  EXPECT_TRUE(Form->btnPaperDel->isEnabled());
  PushQueuedMessageBoxAnswer(mrYes);
  Form->btnPaperDel->click();
  EXPECT_EQ(IniPaperCount, 26);

  // The initial paper: by name, then size and direction, then size, then the first.
  TPaperSize& ini = DrawingSettings.InitialPaper;
  ini = IniPapers[5];
  // No paper has this name, but size and direction still match paper 5, so that one is chosen.
  // With the width 12345 below no size fits either; the first paper is then selected and also
  // written into the setting.
  ini.Name = "none";
  Form->FillPaperLists();
  EXPECT_EQ(Form->CB_IniPSize->currentIndex(), 5);
  ini.Width = 12345;
  Form->FillPaperLists();
  EXPECT_EQ(Form->CB_IniPSize->currentIndex(), 0);
  EXPECT_EQ(ini.Name, IniPapers[0].Name);

  while (IniPaperCount < 200) Form->btnPaperAdd->click();
  // Drops anything shown while the list was filled, so that the next check sees the refused paper
  // alone.
  Messages();
  Form->btnPaperAdd->click();
  EXPECT_EQ(Messages(), std::vector<std::string>{"用紙設定数が最大に達しています。"});
  EXPECT_EQ(IniPaperCount, 200);
}

// Compares the three ways a typed scale is treated: Enter rewrites the cell, moving on rewrites it
// without reducing the ratio, and collecting puts factor and denominator into the tables.
TEST_F(TEnvStdTest, ScaleListCellsNormaliseAndCollect) {
  Open();
  TImeStrGrid* sg = Form->SG;
  Form->PC_1->setCurrentWidget(Form->TS03);
  Form->PC_2->setCurrentWidget(Form->TS_Std);
  const auto enter = [&](int Row, const char* Text) {
    // Enter acts on the current cell, so the row is made current before the key is sent.
    sg->setCurrentCell(Row, 0);
    sg->item(Row, 0)->setText(QString::fromLatin1(Text));
    sg->setFocus();
    QTest::keyClick(sg, Qt::Key_Return);
    return S(sg->item(Row, 0)->text());
  };
  EXPECT_EQ(enter(0, "0.02"), "1/50");
  EXPECT_EQ(enter(1, "3"), "3/1");
  EXPECT_EQ(enter(2, "2/100"), "1/50");
  EXPECT_EQ(enter(3, "1/5000"), "1/5000");
  EXPECT_EQ(enter(4, "abc"), "abc");  // makes no scale: left as typed
  // Moving on normalises without reducing a ratio.
  sg->setCurrentCell(5, 0);
  sg->item(5, 0)->setText(QStringLiteral("2/100"));
  sg->setCurrentCell(6, 0);
  EXPECT_EQ(S(sg->item(5, 0)->text()), "2/100");
  for (int r = 6; r < 20; ++r) sg->item(r, 0)->setText(QString());
  Form->CollectScaleGrid();
  // Row 3 still reads 1/5000, but the denominator collected for entry 4 stops at 1000. The cell
  // shows 1/1000 only after the scale button below.
  EXPECT_EQ(IniScaleDens[4], 1000);
  EXPECT_EQ(IniScaleFactors[4], 1);
  EXPECT_EQ(IniScaleDens[2], 1);
  EXPECT_EQ(IniScaleFactors[2], 3);
  // An empty cell is stored as denominator 0 with factor 1.
  EXPECT_EQ(IniScaleDens[20], 0);
  EXPECT_EQ(IniScaleFactors[20], 1);
  // The button writes at once; leaving without saving keeps it.
  Form->BB_IniSaveScaleClick();
  EXPECT_EQ(S(sg->item(3, 0)->text()), "1/1000");
  Form->BB_CancelEnd->click();
  // The denominators are cleared in memory, so the values checked below can only have come from
  // the file.
  IniScaleDens = {};
  LoadScaleList();
  // Empty entries count as well, so all 20 rows are read back. Entry 6 still has the denominator
  // 100, because 2/100 was left by moving on and not by Enter.
  EXPECT_EQ(IniScaleCount, 20);
  EXPECT_EQ(IniScaleDens[1], 50);
  EXPECT_EQ(IniScaleDens[6], 100);
}

// Goes from lenient to strict: collecting replaces an empty or unknown line type by the solid
// line, whereas a pen width that is no number stops the whole save.
TEST_F(TEnvStdTest, GridsFillCollectAndStopTheSaveOnABadCell) {
  Open();
  QTableWidget* pens = Form->SG_IniPens;
  QTableWidget* text = Form->SG_IniText;
  EXPECT_EQ(S(text->item(0, 3)->text()), "3.00");
  // The comma is left out and not read as a decimal point, so the height becomes 35 and not 3.5.
  text->item(0, 3)->setText(QStringLiteral("3,5"));
  pens->item(4, 3)->setText(QString());
  pens->item(5, 3)->setText(QStringLiteral("57"));  // no such pattern
  Form->CollectGrids();
  EXPECT_EQ(IniMojiSyu[1].Height, 35);
  EXPECT_EQ(IniPens[5].LineType, 1);
  EXPECT_EQ(IniPens[6].LineType, 1);
  // A colour chosen in the dialog reaches the table at once.
  Form->OnChooseColor = [](QColor& C) {
    // The hook answers in place of the colour dialog; returning true accepts the colour.
    C = QColor(10, 20, 30);
    return true;
  };
  const QRect cell = pens->visualItemRect(pens->item(1, 1));
  QTest::mouseClick(pens->viewport(), Qt::LeftButton, {}, cell.center());
  // The table keeps red in the lowest byte, then green, then blue.
  EXPECT_EQ(IniPens[2].Color, 10 | (20 << 8) | (30 << 16));
  // Pixel probes: a width of 0 shows "自動" at the right; a pattern code no pattern
  // has draws a solid line.
  text->item(0, 4)->setText(QStringLiteral("0.00"));
  pens->item(0, 3)->setText(QStringLiteral("57"));
  const QImage textShot = text->viewport()->grab().toImage();
  const QRect w0 = text->visualItemRect(text->item(0, 4));
  bool inkRight = false, inkLeft = false;
  for (int y = w0.top(); y < w0.bottom(); ++y) {
    // A pixel darker than mid grey counts as ink. The left third must have none and the last 20
    // pixels some, which shows that the text is drawn at the right.
    for (int x = w0.left() + 2; x < w0.left() + w0.width() / 3; ++x) inkLeft |= qGray(textShot.pixel(x, y)) < 128;
    for (int x = w0.right() - 20; x < w0.right(); ++x) inkRight |= qGray(textShot.pixel(x, y)) < 128;
  }
  EXPECT_TRUE(inkRight);
  EXPECT_FALSE(inkLeft);
  const QImage penShot = pens->viewport()->grab().toImage();
  const QRect lt = pens->visualItemRect(pens->item(0, 3));
  const int y = lt.top() + lt.height() / 2;
  int dark = 0;
  // The probe covers 35 columns at half height, and at least 34 must be dark. Only an unbroken
  // line can do that; the gaps of a dashed one would cost more than a single column.
  for (int x = lt.left() + 15; x < lt.left() + 50; ++x) dark += qGray(penShot.pixel(x, y)) < 128;
  EXPECT_GE(dark, 34);

  // The line-type editor offers the fixed items and one per user pattern, by code.
  Form->BitBtn1->click();
  pens->setCurrentCell(7, 3);
  pens->editItem(pens->item(7, 3));
  auto* editor = pens->findChild<QComboBox*>();
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->count(), 11);
  // The items hold codes as text. The ten fixed ones take 0 to 9, so item 10 is the pattern just
  // added, with its number plus 3.
  EXPECT_EQ(editor->itemText(10).toInt(), IniLinePats[6].No + 3);
  // Closes the editor and moves the current cell away, so that no cell is being edited when the
  // save below starts.
  pens->closePersistentEditor(pens->item(7, 3));
  pens->setCurrentCell(0, 0);

  // A width cell that is no number names the cell during the save and writes nothing.
  const auto before = SettingsFiles();
  pens->item(2, 2)->setText(QStringLiteral("x1"));
  Form->BB_SaveEnd->click();
  const auto shown = Messages();
  ASSERT_EQ(shown.size(), 1u);
  // Row 2 of the grid is pen 3, and the message has to contain that number as well as the text
  // that could not be read.
  EXPECT_NE(shown[0].find("3"), std::string::npos);
  EXPECT_NE(shown[0].find("x1"), std::string::npos);
  EXPECT_EQ(SettingsFiles(), before);
  EXPECT_TRUE(Form->isVisible());
}

// Takes each kind of set through the same steps: refused names, a first save, a save over an
// existing name, and loading. The restart, the limit of 100 and deleting are tried on single kinds
// afterwards.
TEST_F(TEnvStdTest, NamedSetsOfEveryKindSaveLoadAndDelete) {
  Open();
  std::string answer;
  // Replaces the question for a name. It holds a reference to answer, so assigning a new text
  // there changes the reply of the next save.
  const auto ask = [&](const std::string&, const std::string&, const std::string&, std::string& Name) {
    Name = answer;
    return true;
  };
  Form->OnAskSetName = ask;
  struct TKind {
    int Kind;
    const char* Prefix;
    const char* Ext;
  };
  const TKind kinds[] = {{SetWhole, "_A", ".ini"},   {SetPaths, "_D", ".ini"},      {SetUI, "_U", ".ini"},
                         {SetDrawing, "_I", ".ini"}, {SetExchange, "_JD", ".ini"},   {SetPens, "_P", ".inb"},
                         {SetLayers, "_L", ".inb"},  {SetTextStyles, "_T", ".inb"}, {SetLineTypes, "_JS", ".inb"},
                         {SetPaper, "_JP", ".inb"}};
  for (const TKind& k : kinds) {
    QComboBox* list = Form->SetLists[static_cast<std::size_t>(k.Kind)];
    ASSERT_NE(list, nullptr) << k.Prefix;
    // A name that begins with the kind's own prefix, such as "_A1", is refused, and the message
    // names the prefix and not the whole name.
    answer = std::string(k.Prefix) + "1";
    Form->SetSaveClick(k.Kind);
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string(k.Prefix) + " は使用できません"});
    // The name becomes part of a file name in the settings folder, so separators and the colon are
    // refused; "..\x" would point outside that folder.
    for (const char* bad : {"..\\x", "a/b", "a:b"}) {
      answer = bad;
      Form->SetSaveClick(k.Kind);
      EXPECT_EQ(Messages().size(), 1u) << bad;
    }
    answer = "私の";
    Form->SetSaveClick(k.Kind);
    EXPECT_TRUE(Messages().empty()) << k.Prefix;
    EXPECT_TRUE(FileExists(SettingsDir + k.Prefix + "私の" + k.Ext)) << k.Prefix;
    EXPECT_EQ(list->count(), 1);
    // Again: the question, and Cancel writes nothing.
    PushQueuedMessageBoxAnswer(mrCancel);
    Form->SetSaveClick(k.Kind);
    // The wording depends on the kind: path sets, drawing and exchange sets, and the rest each
    // have their own term in front of the name.
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string("同一名の初期設定が存在します。\r") +
                                                    (k.Kind == SetPaths ? "パス設定 " : k.Kind == SetDrawing || k.Kind == SetExchange ? "設定 " : "初期設定 ") +
                                                    "私の を上書きしますか？"});
    list->setCurrentIndex(0);
    Form->SetListClick(k.Kind);
    EXPECT_TRUE(Messages().empty()) << k.Prefix;
  }
  // "_J" and another letter is a plain exchange name.
  answer = "_Jx1";
  Form->SetSaveClick(SetExchange);
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(FileExists(SettingsDir + "_JD_Jx1.ini"));

  // The lists are made from the files at the next start.
  Form->close();
  Open();
  // The hook belongs to the form, and Open() has made a new one, so it has to be set again.
  Form->OnAskSetName = ask;
  EXPECT_EQ(Form->SetLists[SetExchange]->count(), 2);
  EXPECT_EQ(Form->SetLists[SetWhole]->count(), 1);

  // The 101st name is not saved.
  QComboBox* pens = Form->SetLists[SetPens];
  while (pens->count() < 100) pens->addItem(QString::number(pens->count()));
  // The limit counts the items of the list, so filler items without files are enough to reach 100.
  answer = "more";
  Form->SetSaveClick(SetPens);
  EXPECT_FALSE(FileExists(SettingsDir + "_Pmore.inb"));
  EXPECT_EQ(pens->count(), 100);

  // Deleting: a typed name not in the list removes nothing; a listed one goes to the trash.
  QComboBox* whole = Form->SetLists[SetWhole];
  whole->setEditText(QStringLiteral("other"));
  PushQueuedMessageBoxAnswer(mrOk);
  Form->SetDeleteClick(SetWhole);
  EXPECT_EQ(Messages(), std::vector<std::string>{"初期設定 other を削除しますか"});
  // Selecting the listed set works because the confirmed deletion of "other" has left the list
  // alone.
  whole->setCurrentIndex(0);
  PushQueuedMessageBoxAnswer(mrOk);
  Form->SetDeleteClick(SetWhole);
  EXPECT_EQ(Messages(), std::vector<std::string>{"初期設定 私の を削除しますか"});
  EXPECT_FALSE(FileExists(SettingsDir + "_A私の.ini"));
  // A whole set lies in two files with the same name, and deleting has to remove both.
  EXPECT_FALSE(FileExists(SettingsDir + "_A私の.inb"));
  EXPECT_EQ(whole->count(), 0);
  whole->setEditText(QString());
  Form->SetDeleteClick(SetWhole);
  EXPECT_EQ(Messages(), std::vector<std::string>{"削除する初期値を選んでください"});
}

}  // namespace
// With KV_SETTINGS_SHOT naming a folder, pictures of the paper and line-type pages are
// saved there (for looking at them under Xvfb; nothing is compared).
TEST_F(TEnvStdTest, PagePicturesWhenAsked) {
  const QByteArray shot = qgetenv("KV_SETTINGS_SHOT");
  if (shot.isEmpty()) GTEST_SKIP() << "KV_SETTINGS_SHOT not set";
  const QString dir = QString::fromLocal8Bit(shot);
  Open();
  Form->PC_1->setCurrentWidget(Form->TS03);
  Form->PC_2->setCurrentWidget(Form->TS_Paper);
  Form->LB_Paper->setCurrentRow(1);
  // Lets the page change and the new layout take effect before the picture is taken.
  QApplication::processEvents();
  Form->grab().save(dir + QStringLiteral("/paper_page.png"));
  Form->PC_2->setCurrentWidget(Form->TS_LineType);
  Form->LV->setCurrentItem(Form->LV->topLevelItem(3));
  QApplication::processEvents();
  Form->grab().save(dir + QStringLiteral("/line_types_page.png"));
  // Every other page as the form shows it.
  const struct {
    // A page without an inner one is a tab of PC_1 itself. The others are tabs of PC_2, which lies
    // on TS03, so the outer tab has to be switched too.
    QWidget* Outer;
    QWidget* Inner;
    const char* File;
  } pages[] = {{Form->TS_01, nullptr, "data_paths_page"}, {Form->TS_02, nullptr, "display_page"},
               {Form->TS03, Form->TS_Std, "general_page"},  {Form->TS03, Form->TS_Format, "exchange_page"},
               {Form->TS03, Form->TS_Pen, "pen_page"},      {Form->TS03, Form->TS_Lay, "layer_page"},
               {Form->TS03, Form->TS_Txt, "text_style_page"}};
  for (const auto& p : pages) {
    Form->PC_1->setCurrentWidget(p.Outer);
    if (p.Inner) Form->PC_2->setCurrentWidget(p.Inner);
    QApplication::processEvents();
    Form->grab().save(dir + QLatin1Char('/') + QLatin1String(p.File) + QStringLiteral(".png"));
  }
}

}  // namespace kvtest
