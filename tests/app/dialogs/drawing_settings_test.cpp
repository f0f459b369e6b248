// The settings dialogs of the current drawing opened from the main window's settings
// menu with real clicks: pens, layers, line styles and the defaults, each change one
// undo generation and "キャンセル" or Esc leaving the drawing alone; the line-kind codes
// and their samples, the line-style checks, the custom paper, the layer-name list.
#include <QApplication>
#include <QLineEdit>
#include <QColorDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "app/commands/line/draw_command_fixture.h"
#include "app/dialogs/drawing_env/env_all.h"
#include "app/dialogs/drawing_env/env_line_style.h"
#include "app/dialogs/drawing_env/env_pen_lay.h"
#include "app/window/color_combo.h"
#include "app/dialogs/drawing_env/line_kinds.h"
#include "app/dialogs/drawing_env/line_style_rules.h"
#include "app/dialogs/layers/env_layer_list.h"
#include "app/dialogs/title_block/cad_zw_kmk_in.h"
#include "components/controls/p_check.h"
#include "components/controls/s_up_down.h"
#include "components/controls/sa_num_edit.h"
#include "components/controls/sa_num_edit_link.h"
#include "model/environment/binary_settings.h"
#include "model/environment/layer_names.h"
#include "model/environment/settings_folder.h"
#include "platform/file_system.h"
#include "platform/program_path.h"
#include <QProcess>
#include <set>

namespace kvtest::drawing_settings_test {  // own namespace: the test sources are compiled several to a unit

namespace {

std::string S(const QString& Q) { return QStringToSjis(Q); }

TLPat Pattern(int No, const char* Name, std::vector<std::int32_t> Dashes) {
  TLPat p;
  p.No = std::uint16_t(No);
  p.DataName = Name;
  p.DXFName = Name;
  for (std::size_t i = 0; i < Dashes.size() && i < 10; ++i) LinePatDash(p, int(i) + 1) = Dashes[i];
  p.Stroke = 5000;
  return p;
}

// A drawing's patterns: the four built-ins (2..5), the auxiliary line and user ones.
void SetPatterns(TDrawData& Env, const std::vector<TLPat>& User) {
  Env.LinePatCount = 0;
  const TLPat builtIn[] = {Pattern(2, "点線", {1000, 1000}), Pattern(3, "破線", {3000, 1000}),
                           Pattern(4, "一点鎖線", {3000, 1000, 1000, 1000}),
                           Pattern(5, "２点鎖線", {3000, 1000, 1000, 1000, 1000, 1000}),
                           Pattern(99, "補助線", {1000, 3000})};
  for (const TLPat& p : builtIn) Env.LinePats[++Env.LinePatCount] = p;
  for (const TLPat& p : User) Env.LinePats[++Env.LinePatCount] = p;
}

class DrawingSettingsTest : public kvtest::TDrawCommandTest {
protected:
  void SetUp() override {
    TDrawCommandTest::SetUp();
    SetPatterns(W->DrawData, {Pattern(7, "ユーザ線", {2000, 1000})});
  }
  // Opens the settings menu and clicks the item Caption; While runs once the modal
  // dialog of type T is up and must close it.
  template <class T>
  void RunFromMenu(const char* Caption, const std::function<void(T&)>& While) {
    QAction* item = nullptr;
    QMenu* menu = nullptr;
    for (QAction* top : Main->menuBar()->actions()) {
      if (!top->menu()) continue;
      for (QAction* a : top->menu()->actions())
        if (S(a->text()) == Caption) item = a, menu = top->menu();
      if (item) {
        Main->menuBar()->setActiveAction(top);
        break;
      }
    }
    ASSERT_TRUE(item && menu) << Caption;
    ASSERT_TRUE(WaitUntil([&] { return menu->isVisible(); }));
    ASSERT_TRUE(item->isEnabled());
    bool ran = false;
    QTimer::singleShot(0, [&] {
      ASSERT_TRUE(WaitUntil([] { return dynamic_cast<T*>(QApplication::activeModalWidget()) != nullptr; }));
      auto* dlg = dynamic_cast<T*>(QApplication::activeModalWidget());
      ran = true;
      While(*dlg);
      if (dlg->isVisible()) dlg->reject();
    });
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    EXPECT_TRUE(ran);
  }
  static void ClickCell(QTableWidget& G, int Row, int Col) {
    G.scrollToItem(G.item(Row, Col));
    QTest::mouseClick(G.viewport(), Qt::LeftButton, {}, G.visualItemRect(G.item(Row, Col)).center());
  }
  // Types Text into a width cell through its numeric editor and Enter.
  static void TypeWidth(QTableWidget& G, int Row, int Col, const char* Text) {
    G.setCurrentCell(Row, Col);
    G.editItem(G.item(Row, Col));
    auto* link = dynamic_cast<TSaNumEditLink*>(G.itemDelegateForColumn(Col));
    ASSERT_TRUE(link && link->Edit());
    TSaNumEdit* edit = link->Edit();
    QTest::keyClick(edit, Qt::Key_End);
    for (int i = 0; i < 12; ++i) QTest::keyClick(edit, Qt::Key_Backspace);
    for (const char* c = Text; *c; ++c) edit->KeyPress(*c);
    // The grid takes the value when the edit ends (here as Enter or leaving would).
    emit link->commitData(edit);
    emit link->closeEditor(edit);
    ASSERT_TRUE(WaitUntil([&] { return S(G.item(Row, Col)->text()) == Text; }, 2000)) << S(G.item(Row, Col)->text());
  }
  static void AnswerColourDialog(QColor Colour) {
    QTimer::singleShot(0, [Colour] {
      ASSERT_TRUE(WaitUntil([] { return dynamic_cast<QColorDialog*>(QApplication::activeModalWidget()) != nullptr; }));
      auto* c = dynamic_cast<QColorDialog*>(QApplication::activeModalWidget());
      c->setCurrentColor(Colour);
      c->accept();
    });
  }
};

TEST_F(DrawingSettingsTest, PenThreeChangedThroughTheMenuIsWrittenBackAsOneUndoGeneration) {
  W->DrawData.Pens[3] = {0x0000FF, 0.25, 1};
  const TPenTable before = W->DrawData.Pens;
  const std::int64_t generation = W->GenerationCounter;
  RunFromMenu<TFCadEnvPen>("現在データのペン設定(&P)", [&](TFCadEnvPen& D) {
    EXPECT_EQ(S(D.windowTitle()), "現在の図面　ペン設定");
    EXPECT_EQ(D.SG_IniPens->rowCount(), 255);
    AnswerColourDialog(QColor(0, 255, 0));
    ClickCell(*D.SG_IniPens, 2, 1);
    TypeWidth(*D.SG_IniPens, 2, 2, "0.5");
    QTest::mouseClick(D.BB_SaveEnd, Qt::LeftButton);
  });
  EXPECT_EQ(W->DrawData.Pens[3].Color, 0x00FF00);
  EXPECT_DOUBLE_EQ(W->DrawData.Pens[3].Width, 0.5);
  EXPECT_EQ(W->DrawData.Pens[3].LineType, 1);
  for (int i = 1; i <= 255; ++i)
    if (i != 3) {
      EXPECT_EQ(W->DrawData.Pens[std::size_t(i)].Color, before[std::size_t(i)].Color) << i;
    }
  EXPECT_EQ(W->GenerationCounter, generation + 1);
}

// A pen colour saved in the dialog shows at once in the bar's swatches: the pen list's
// face and the colour list's pen entry.
TEST_F(DrawingSettingsTest, ASavedPenColourReachesTheBarsSwatchesAtOnce) {
  W->DrawData.Pens[3] = {0x0000FF, 0.25, 1};
  W->InpData.PenNo = 3;
  Main->SyncWithDrawing();
  W->ShowPenAndLineWidth();
  W->ShowPenAndLayerColors();
  ASSERT_EQ(Main->CB_LineColor->UserColor(0), 0x0000FF);
  RunFromMenu<TFCadEnvPen>("現在データのペン設定(&P)", [&](TFCadEnvPen& D) {
    AnswerColourDialog(QColor(0, 255, 0));
    ClickCell(*D.SG_IniPens, 2, 1);
    QTest::mouseClick(D.BB_SaveEnd, Qt::LeftButton);
  });
  ASSERT_EQ(W->DrawData.Pens[3].Color, 0x00FF00);
  EXPECT_EQ(Main->CB_LineColor->UserColor(0), 0x00FF00);
  const QImage face = Main->CB_Pen->grab().toImage();
  EXPECT_EQ(face.pixelColor(6, 6), QColor(0, 255, 0));
  // Choosing the pen again in the list keeps the drawing's colour in the colour list,
  // whatever the settings' pen of that number (the pens of new drawings) is.
  IniPens[3].Color = 0xFF0000;
  Main->CB_Pen->setCurrentIndex(0);
  QMetaObject::invokeMethod(Main->CB_Pen, "activated", Q_ARG(int, 0));
  Main->CB_Pen->setCurrentIndex(2);
  QMetaObject::invokeMethod(Main->CB_Pen, "activated", Q_ARG(int, 2));
  EXPECT_EQ(W->InpData.PenNo, 3);
  EXPECT_EQ(Main->CB_LineColor->UserColor(0), 0x00FF00);
}

TEST_F(DrawingSettingsTest, DefaultsLoadedThenCancelOrEscapeChangeNothing) {
  W->DrawData.Pens[3] = {0x123456, 0.7, 1};
  IniPens[3] = {0x654321, 0.1, 1};
  const std::int64_t generation = W->GenerationCounter;
  for (bool escape : {false, true}) {
    PushQueuedMessageBoxAnswer(mrOk);
    RunFromMenu<TFCadEnvPen>("現在データのペン設定(&P)", [&](TFCadEnvPen& D) {
      QTest::mouseClick(D.BitBtn1, Qt::LeftButton);
      EXPECT_EQ(D.Pens[3].Color, 0x654321);
      if (escape) QTest::keyClick(&D, Qt::Key_Escape);
      else QTest::mouseClick(D.BB_CancelEnd, Qt::LeftButton);
      EXPECT_FALSE(D.isVisible());
    });
    EXPECT_EQ(ShownMessageBoxes().back().Request.Text, "環境設定のペンを読み込みます。よろしいですか？");
  }
  EXPECT_EQ(W->DrawData.Pens[3].Color, 0x123456);
  EXPECT_EQ(W->GenerationCounter, generation);
}

TEST(LineKindCodesTest, CodesAndKindsMapByTheTable) {
  TDrawData env;
  SetPatterns(env, {Pattern(7, "ユーザ線", {2000, 1000})});
  const TLinePatView pats{&env.LinePats, env.LinePatCount};
  const struct {
    int Code, Kind;
  } table[] = {{0, 7}, {1, 8}, {2, 9}, {3, 0}, {4, 1}, {5, 2}, {6, 3}, {7, 4}, {8, 5}, {9, 6}, {10, 10}};
  for (const auto& t : table) {
    EXPECT_EQ(CodeToLineKind(t.Code, pats), t.Kind) << t.Code;
    EXPECT_EQ(LineKindToCode(t.Kind, pats), t.Code) << t.Kind;
  }
  // Kind 12 names pattern 9, which the drawing lacks: shown solid, saved solid.
  EXPECT_EQ(LineKindToCode(12, pats), 4);
  EXPECT_EQ(CodeToLineKind(12, pats), 1);
  EXPECT_EQ(CodeToLineKind(300, pats), 1);
  EXPECT_EQ(CodeToLineKind(-5, pats), 1);
  EXPECT_EQ(LineKindCaption(0, pats, false), "BYPEN");
  EXPECT_EQ(LineKindCaption(3, pats, false), "  不可視");
  EXPECT_EQ(LineKindCaption(4, pats, false), "  実　線");
  EXPECT_EQ(LineKindCaption(9, pats, false), " 補 助 線");
  EXPECT_EQ(LineKindCaption(10, pats, false), "ユーザ線");
  EXPECT_EQ(FillCodeList(pats), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
  // At most five patterns: exactly the ten codes.
  env.LinePatCount = 5;
  EXPECT_EQ(FillCodeList(TLinePatView{&env.LinePats, 5}).size(), 10u);
}

TEST(LineKindCodesTest, DashSamplesFollowTheRuleInPixels) {
  // 2, 1 plus the first again: period 5, strokes 14 on, 7 off, then to the end.
  EXPECT_EQ(DashStrokes({2000, 1000}, 35, true), (std::vector<std::pair<int, int>>{{0, 14}, {21, 35}}));
  TDrawData env;
  SetPatterns(env, {Pattern(7, "ユーザ線", {2000, 1000})});
  const TLinePatView pats{&env.LinePats, env.LinePatCount};
  QImage img(120, 21, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    DrawLineKindSample(p, QRect(0, 0, 120, 21), 10, pats, false, 24, 64, false);
  }
  const int y = 10;
  auto dark = [&](int X) { return qGray(img.pixel(X, y)) < 128; };
  EXPECT_TRUE(dark(24));
  EXPECT_TRUE(dark(24 + 13));
  EXPECT_FALSE(dark(24 + 16));
  EXPECT_FALSE(dark(24 + 20));
  EXPECT_TRUE(dark(24 + 22));
  EXPECT_TRUE(dark(24 + 34));
  EXPECT_FALSE(dark(20));
  // The auxiliary line: one dot on, three off.
  img.fill(Qt::white);
  {
    QPainter p(&img);
    DrawLineKindSample(p, QRect(0, 0, 120, 21), 9, pats, false, 24, 64, false);
  }
  EXPECT_TRUE(dark(24));
  EXPECT_FALSE(dark(25));
  EXPECT_FALSE(dark(27));
  EXPECT_TRUE(dark(28));
}

TEST_F(DrawingSettingsTest, LayersRefusedDuringInputAndStateThreeWithOnlyShownGivesTwo) {
  // A command taking input refuses the dialog.
  Sub->Step = 1;
  Main->OpeType = 2;
  Main->PMK_ENVMOJIClick(2);
  ASSERT_FALSE(ShownMessageBoxes().empty());
  EXPECT_EQ(ShownMessageBoxes().back().Request.Text, "入力中は現在データのレイヤ設定は出来ません。");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  Sub->Step = 0;
  Main->OpeType = 1;

  W->DrawData.LayerStates[5] = 3;
  W->DrawData.Layers[5].Name = "旧名";
  const std::int64_t generation = W->GenerationCounter;
  RunFromMenu<TFCadEnvLay>("現在データのレイヤ設定(&L)", [&](TFCadEnvLay& D) {
    EXPECT_EQ(D.SG_IniLays->item(5, 1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(D.SG_IniLays->item(5, 2)->checkState(), Qt::Unchecked);
    D.SG_IniLays->item(5, 1)->setCheckState(Qt::Checked);
    D.SG_IniLays->item(5, 6)->setText(QStringLiteral("A1"));
    QTest::mouseClick(D.BB_SaveEnd, Qt::LeftButton);
  });
  EXPECT_EQ(W->DrawData.LayerStates[5], 2);
  EXPECT_EQ(W->DrawData.Layers[5].Name, "A1");
  EXPECT_EQ(W->GenerationCounter, generation + 1);
  // The layer panel shows the drawing's group 0 again, the new name included.
  ASSERT_TRUE(Main->SG_Layer);
  EXPECT_EQ(S(Main->SG_Layer->item(6, 4)->text()), "A1");
}

TEST_F(DrawingSettingsTest, WithoutALayerListFileTheNameEditorOffersTheFiveNames) {
  DeleteFile(SettingsDir + "layerlist.ini");
  TFCadEnvLay d;
  EXPECT_EQ(d.LayerNames, (std::vector<std::string>{"汎用", "通り芯", "躯体", "仕上げ", "寸法"}));
}

// A width typed with characters the cell's edit refuses ("1e308" leaves "1308", "-5"
// leaves "5") is refused as a whole when the edit ends: the cell keeps its value and
// says so, rather than taking the digits that were left.
TEST_F(DrawingSettingsTest, AWidthTypedWithRefusedCharactersKeepsTheCell) {
  TFCadEnvPen d;
  d.Pens[1] = {0, 0.3, 1};
  d.show();
  QTableWidget& g = *d.SG_IniPens;
  const QString before = g.item(0, 2)->text();
  for (const char* bad : {"1e308", "-5", "0.5x"}) {
    SCOPED_TRACE(bad);
    ResetMessageBoxTestState();
    g.setCurrentCell(0, 2);
    g.editItem(g.item(0, 2));
    auto* link = dynamic_cast<TSaNumEditLink*>(g.itemDelegateForColumn(2));
    ASSERT_TRUE(link && link->Edit());
    TSaNumEdit* edit = link->Edit();
    QTest::keyClick(edit, Qt::Key_End);
    for (int i = 0; i < 12; ++i) QTest::keyClick(edit, Qt::Key_Backspace);
    for (const char* c = bad; *c; ++c) edit->KeyPress(*c);
    emit link->commitData(edit);
    emit link->closeEditor(edit);
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "数値を正しく入力してください");
    EXPECT_EQ(g.item(0, 2)->text(), before);
  }
  ResetMessageBoxTestState();
  TypeWidth(g, 0, 2, "0.5");
  EXPECT_TRUE(ShownMessageBoxes().empty());
  d.hide();
}

TEST_F(DrawingSettingsTest, BadCellsAreRefusedOrClamped) {
  TFCadEnvPen d;
  d.Pens[1] = {0, 0.3, 1};
  d.Pens[2] = {0, 0.3, 1};
  d.show();
  d.SG_IniPens->item(0, 2)->setText(QStringLiteral("abc"));
  d.SG_IniPens->item(1, 2)->setText(QStringLiteral("1e9"));
  d.SG_IniPens->item(1, 3)->setText(QStringLiteral("xyz"));
  d.StoreGrid();
  EXPECT_DOUBLE_EQ(d.Pens[1].Width, 0.3);
  EXPECT_DOUBLE_EQ(d.Pens[2].Width, 999.99);
  EXPECT_EQ(d.Pens[2].LineType, 1);
  d.hide();
}

// --- Line styles ---

class LineStyleDialogTest : public DrawingSettingsTest {
protected:
  void Ratios(TFCadEnvLStyle& D, std::vector<double> V) {
    V.resize(10, 0);
    for (int i = 0; i < 10; ++i) D.E[std::size_t(i)]->SetValue(V[std::size_t(i)]);
  }
  std::string LastMessage() const { return ShownMessageBoxes().empty() ? "" : ShownMessageBoxes().back().Request.Text; }
};

TEST_F(LineStyleDialogTest, RatiosAreStoredInThousandthsAndBadSpacesRefused) {
  RunFromMenu<TFCadEnvLStyle>("現在データの線種設定(&S)", [&](TFCadEnvLStyle& D) {
    D.SelectRow(6);
    ASSERT_EQ(S(D.EName->text()), "ユーザ線");
    for (const std::vector<double>& bad : {std::vector<double>{2, 0, 1}, std::vector<double>{2}}) {
      Ratios(D, bad);
      QTest::mouseClick(D.BRegist, Qt::LeftButton);
      EXPECT_EQ(LastMessage(), "スペースには０は設定できません。\r\n入力しなおしてください。");
    }
    Ratios(D, {2, 1});
    QTest::mouseClick(D.BRegist, Qt::LeftButton);
    EXPECT_EQ(D.LinePatterns[6].P1, 2000);
    EXPECT_EQ(D.LinePatterns[6].P2, 1000);
    EXPECT_EQ(D.LinePatterns[6].P3, 0);
    D.EName->setText(QStringLiteral("bylayer"));
    QTest::mouseClick(D.BRegist, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), "線種名に「BYBLOCK」「BYLAYER」は使用できません。名称を変更してください。");
    EXPECT_EQ(D.LinePatterns[6].DataName, "ユーザ線");
    QTest::mouseClick(D.BB_SaveEnd, Qt::LeftButton);
  });
  EXPECT_EQ(W->DrawData.LinePats[6].P1, 2000);
}

TEST_F(LineStyleDialogTest, AddTakesTheLowestFreeNumberAndStopsAtTheCap) {
  SetPatterns(W->DrawData, {Pattern(7, "a", {1000, 1000}), Pattern(8, "b", {1000, 1000})});
  RunFromMenu<TFCadEnvLStyle>("現在データの線種設定(&S)", [&](TFCadEnvLStyle& D) {
    QTest::mouseClick(D.BitBtn2, Qt::LeftButton);
    EXPECT_EQ(D.LinePatterns[D.LinePatternCount].No, 9);
    EXPECT_EQ(D.LinePatterns[D.LinePatternCount].DataName, "新規線種");
    EXPECT_EQ(D.LinePatterns[D.LinePatternCount].Stroke, 5000);
    D.SelectRow(7);  // pattern 8
    PushQueuedMessageBoxAnswer(mrYes);
    QTest::mouseClick(D.BDelete, Qt::LeftButton);
    QTest::mouseClick(D.BitBtn2, Qt::LeftButton);
    EXPECT_EQ(D.LinePatterns[D.LinePatternCount].No, 8);
    EXPECT_EQ(D.LinePatterns[D.LinePatternCount].DataName, "新規線種(1)");
    EXPECT_EQ(D.LinePatterns[D.LinePatternCount].DXFName, "新規線種_1");
    // Up to the cap, then refused; no number is handed out twice.
    while (D.LinePatternCount < MaxDrawingLinePats) QTest::mouseClick(D.BitBtn2, Qt::LeftButton);
    std::set<int> numbers;
    for (int i = 1; i <= D.LinePatternCount; ++i) EXPECT_TRUE(numbers.insert(D.LinePatterns[i].No).second) << i;
    QTest::mouseClick(D.BitBtn2, Qt::LeftButton);
    EXPECT_EQ(D.LinePatternCount, MaxDrawingLinePats);
    EXPECT_EQ(LastMessage(), LinePatternCapMessage);
    D.reject();
  });
  EXPECT_EQ(W->DrawData.LinePatCount, 7);  // cancel kept the drawing's patterns
}

TEST_F(LineStyleDialogTest, APatternUsedInsideABlockCannotBeDeletedAndScaleZeroKeepsTheDialogOpen) {
  W->BlockRecs.Append().Attr.LStyle = 7;
  const std::int64_t generation = W->GenerationCounter;
  RunFromMenu<TFCadEnvLStyle>("現在データの線種設定(&S)", [&](TFCadEnvLStyle& D) {
    D.SelectRow(6);
    QTest::mouseClick(D.BDelete, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), "現在使用されている線種は削除できません。");
    EXPECT_EQ(D.LinePatternCount, 6);
    D.E_ZumenScale->SetValue(0);
    QTest::mouseClick(D.BB_SaveEnd, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), "図面線種の尺度に０より大きい数値を設定してください");
    EXPECT_TRUE(D.isVisible());
    D.E_ZumenScale->SetValue(2.5);
    QTest::mouseClick(D.BB_SaveEnd, Qt::LeftButton);
    EXPECT_FALSE(D.isVisible());
  });
  EXPECT_DOUBLE_EQ(W->DrawData.DrawScale, 2.5);
  EXPECT_EQ(W->GenerationCounter, generation + 1);
}

TEST_F(LineStyleDialogTest, ADamagedDrawingWithTooManyPatternsIsCutToTheCap) {
  W->DrawData.LinePatCount = 250;
  for (int i = 1; i <= 250; ++i) W->DrawData.LinePats[i] = Pattern(i + 6, "p", {1000, 1000});
  RunFromMenu<TFCadEnvLStyle>("現在データの線種設定(&S)", [&](TFCadEnvLStyle& D) {
    EXPECT_EQ(D.LinePatternCount, MaxDrawingLinePats);
    EXPECT_EQ(D.LV->topLevelItemCount(), MaxDrawingLinePats + 1);
    D.reject();
  });
}

// --- Defaults and paper ---

TEST_F(DrawingSettingsTest, ApplyingDefaultsAsksAndChangesOnlyTheChosenTables) {
  IniPens[4] = {0xABCDEF, 1.5, 1};
  W->DrawData.Layers[9].Name = "keep";
  IniLinePatCount = 5;
  SetPatterns(W->DrawData, {Pattern(7, "ユーザ線", {2000, 1000})});
  for (int i = 1; i <= 5; ++i) IniLinePats[i] = W->DrawData.LinePats[i];
  const std::int64_t generation = W->GenerationCounter;
  RunFromMenu<TFCadEnvAll>("指定初期値を現在データに適用(&U)", [&](TFCadEnvAll& D) {
    QTest::mouseClick(D.BB_SaveEnd, Qt::LeftButton);
    EXPECT_EQ(ShownMessageBoxes().back().Request.Text, "適用する項目を選択してください");
    EXPECT_TRUE(D.isVisible());
    D.CHB_LStyle->SetChecked(true);
    PushQueuedMessageBoxAnswer(mrCancel);
    QTest::mouseClick(D.BB_SaveEnd, Qt::LeftButton);
    EXPECT_EQ(ShownMessageBoxes().back().Request.Text, "線種で実線になるデータがありますが適用しますか？");
    EXPECT_TRUE(D.isVisible());
    D.CHB_LStyle->SetChecked(false);
    D.CHB_Pen->SetChecked(true);
    PushQueuedMessageBoxAnswer(mrOk);
    PushQueuedMessageBoxAnswer(mrOk);
    QTest::mouseClick(D.BB_SaveEnd, Qt::LeftButton);
    EXPECT_FALSE(D.isVisible());
  });
  EXPECT_EQ(W->DrawData.Pens[4].Color, 0xABCDEF);
  EXPECT_EQ(W->DrawData.Layers[9].Name, "keep");
  EXPECT_EQ(W->DrawData.LinePatCount, 6);
  EXPECT_EQ(W->GenerationCounter, generation + 1);
}

TEST(CustomPaperTest, SizesAndMarginsAreChecked) {
  const struct {
    double W, H, T, B, L, R;
    const char* Refusal;
  } cases[] = {
      {50, 50, 0, 0, 0, 0, ""},
      {49.99, 50, 0, 0, 0, 0, "用紙サイズには 50～10000mmの範囲で設定してください"},
      {100, 100, 0, 0, 50, 50, "有効作図範囲が用紙サイズを超えています"},
      {100, 100, -1, 0, 0, 0, "有効作図範囲には 0～100mmの範囲で設定してください"},
      {1e9, 100, 0, 0, 0, 0, "用紙サイズには 50～10000mmの範囲で設定してください"},
  };
  for (const auto& c : cases) {
    TPaperSize p;
    p.Width = c.W, p.Height = c.H, p.TopMargin = c.T, p.BottomMargin = c.B, p.LeftMargin = c.L, p.RightMargin = c.R;
    EXPECT_EQ(CustomPaperRefusal(p), c.Refusal) << c.W << " " << c.L;
  }
}

TEST_F(DrawingSettingsTest, TheCustomPaperSpinFollowsTheEditAndOkChangesThePaper) {
  const std::int64_t generation = W->GenerationCounter;
  bool ran = false;
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(WaitUntil([] { return dynamic_cast<TFCadCPaper*>(QApplication::activeModalWidget()) != nullptr; }));
    auto& D = *dynamic_cast<TFCadCPaper*>(QApplication::activeModalWidget());
    ran = true;
    D.EB_PaperW->SetText("297.5");
    if (D.EB_PaperW->OnChange) D.EB_PaperW->OnChange(*D.EB_PaperW);
    EXPECT_EQ(D.SpinBtnW->Position(), 29750);
    D.EB_PaperH->SetValue(300);
    for (TSaNumEdit* e : {D.EB_UP, D.EB_DN, D.EB_L, D.EB_R}) e->SetValue(0);
    QTest::mouseClick(D.BB_SaveEnd, Qt::LeftButton);
    if (D.isVisible()) D.reject();
  });
  Main->CBox1CustomClick();
  EXPECT_TRUE(ran);
  EXPECT_DOUBLE_EQ(W->Paper.Width, 297.5);
  EXPECT_DOUBLE_EQ(W->Paper.Height, 300);
  EXPECT_EQ(W->GenerationCounter, generation + 1);
}

// --- The layer-name list ---

TEST_F(DrawingSettingsTest, TheLayerNameListIsWrittenTrimmedInCp932WithCrLf) {
  const std::string file = SettingsDir + "layerlist.ini";
  DeleteFile(file);
  bool ran = false;
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(WaitUntil([] { return dynamic_cast<TFEnvLayerList*>(QApplication::activeModalWidget()) != nullptr; }));
    auto& D = *dynamic_cast<TFEnvLayerList*>(QApplication::activeModalWidget());
    ran = true;
    EXPECT_EQ(S(D.Memo1->toPlainText()), "汎用\n通り芯\n躯体\n仕上げ\n寸法");
    D.Memo1->setPlainText(SjisToQString("  通り芯 \n\n\t躯体\n　全角　\n   "));
    QTest::mouseClick(D.BB_SaveEnd, Qt::LeftButton);
  });
  Main->PMK_LayerListClick();
  ASSERT_TRUE(ran);
  std::string bytes;
  ASSERT_TRUE(ReadFileText(file, bytes));
  EXPECT_EQ(bytes, "通り芯\r\n躯体\r\n　全角　\r\n");  // literals are CP932 bytes
  EXPECT_EQ(Main->LayerNameChoices, (std::vector<std::string>{"通り芯", "躯体", "　全角　"}));
  // An outside tool reads it as CP932.
  const std::string os = ProgramPathToOsPath(file);
  QProcess iconv;
  iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("CP932"), QStringLiteral("-t"),
                                        QStringLiteral("UTF-8"), QString::fromStdString(os)});
  ASSERT_TRUE(iconv.waitForFinished(10000));
  EXPECT_EQ(iconv.exitCode(), 0);
  EXPECT_EQ(QString::fromUtf8(iconv.readAllStandardOutput()), SjisToQString("通り芯\r\n躯体\r\n　全角　\r\n"));
  // "キャンセル" leaves the file as it is.
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(WaitUntil([] { return dynamic_cast<TFEnvLayerList*>(QApplication::activeModalWidget()) != nullptr; }));
    auto& D = *dynamic_cast<TFEnvLayerList*>(QApplication::activeModalWidget());
    D.Memo1->setPlainText(QStringLiteral("x"));
    QTest::mouseClick(D.BB_CancelEnd, Qt::LeftButton);
  });
  Main->PMK_LayerListClick();
  std::string again;
  ASSERT_TRUE(ReadFileText(file, again));
  EXPECT_EQ(again, bytes);
  DeleteFile(file);
}

// With KV_SETTINGS_SHOT naming a folder, pictures of the pen and line-style dialogs are
// saved there (for looking at them; nothing is compared).
TEST_F(DrawingSettingsTest, DialogPicturesWhenAsked) {
  const QByteArray shot = qgetenv("KV_SETTINGS_SHOT");
  if (shot.isEmpty()) GTEST_SKIP() << "KV_SETTINGS_SHOT not set";
  const QString dir = QString::fromLocal8Bit(shot);
  RunFromMenu<TFCadEnvPen>("現在データのペン設定(&P)", [&](TFCadEnvPen& D) {
    ::kvtest::SettleEvents();
    D.grab().save(dir + QStringLiteral("/pens.png"));
  });
  RunFromMenu<TFCadEnvLay>("現在データのレイヤ設定(&L)", [&](TFCadEnvLay& D) {
    ::kvtest::SettleEvents();
    D.grab().save(dir + QStringLiteral("/layers.png"));
  });
  RunFromMenu<TFCadEnvLStyle>("現在データの線種設定(&S)", [&](TFCadEnvLStyle& D) {
    D.SelectRow(6);
    ::kvtest::SettleEvents();
    D.grab().save(dir + QStringLiteral("/line_styles.png"));
  });
}

// "用紙内固定位置記入項目設定(&F)": the dialog shows the drawing's title-block texts;
// OK stores the rows shown (cut to 255 bytes) as one undo generation and leaves the
// texts of items the dialog had no row for; Cancel changes nothing.
TEST_F(DrawingSettingsTest, TitleBlockTextsAreEditedFromTheSettingsMenu) {
  W->FrameTexts[1] = "旧工事";
  W->FrameTexts[50] = "保持";
  const std::int64_t before = W->UndoGeneration;
  int rows = 0;
  RunFromMenu<TFCadZwKmkIn>("用紙内固定位置記入項目設定(&F)", [&](TFCadZwKmkIn& D) {
    rows = D.RowCount() - 1;
    EXPECT_EQ(D.Cell(1, 1), "工事名称");
    EXPECT_EQ(D.Cell(2, 1), "旧工事");
    D.SetCell(2, 1, "x");
    QTest::keyClick(&D, Qt::Key_Escape);
  });
  EXPECT_EQ(W->FrameTexts[1], "旧工事");
  EXPECT_EQ(W->UndoGeneration, before);
  ASSERT_GE(rows, 2);
  ASSERT_LT(rows, 50);  // item 50 has no row with the shipped item count

  RunFromMenu<TFCadZwKmkIn>("用紙内固定位置記入項目設定(&F)", [&](TFCadZwKmkIn& D) {
    D.SetCell(2, 2, "新庁舎");
    D.SetCell(2, 1, std::string(300, 'a'));
    QTest::mouseClick(D.BB_OK, Qt::LeftButton);
  });
  EXPECT_EQ(W->FrameTexts[1], std::string(255, 'a'));
  EXPECT_EQ(W->FrameTexts[2], "新庁舎");
  EXPECT_EQ(W->FrameTexts[50], "保持");
  EXPECT_EQ(W->UndoGeneration, before + 1);
}

}  // namespace

}  // namespace kvtest::drawing_settings_test
