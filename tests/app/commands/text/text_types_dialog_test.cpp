// The text-types dialog opened from the text panel's "文字種設定" through the main
// window, driven with real clicks and keys while it runs modally: what the grid shows,
// that "確定" stores an edited cell and keeps every other value exactly, and that
// "キャンセル", Esc and a refused reload of the defaults leave the drawing alone. Also
// the panel's writing direction and text type switch, and the text commands' keys in
// formpos.ini.
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <cmath>
#include <functional>

#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/text/text_panel.h"
#include "app/dialogs/text_types/env_moji_syu.h"
#include "app/main/text_form_positions.h"
#include "app/panels/panel_values.h"
#include "app/panels/shape_panels.h"
#include "components/combos/font_name_combo_box.h"
#include "components/rich_edit/s_rich_edit.h"
#include "model/environment/binary_settings.h"
#include "platform/ini_file.h"

namespace kvtest::text_types_dialog_test {  // own namespace: the test sources are compiled several to a unit

namespace {

std::string S(const QString& Q) { return QStringToSjis(Q); }

class TextTypesTest : public kvtest::TDrawCommandTest {
protected:
  void SetUp() override {
    TDrawCommandTest::SetUp();
    RegisterShapePanels();
    RegisterTextPanel();
    Main->SnapMask = 0;
    Main->TextType = 0;
    TTextStyleTable& t = W->DrawData.TextStyles;
    t[1] = {0, "ＭＳ ゴシック", 2.5, 0, 0};
    t[2] = {3, "ＭＳ 明朝", 2.125, 1.5, 0.25};
    t[3] = {255, "ＭＳ ゴシック", std::nan(""), 2, 0};  // a damaged size stays put
    StartMode("SB_Mode05");  // (a new drawing's unusable free size is made usable here)
    Before = t;
  }
  // Opens the dialog as the panel's button does; While runs once the dialog is up and
  // must close it.
  void RunDialog(const std::function<void(TFCadEnvMojiSyu&)>& While) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* dlg = dynamic_cast<TFCadEnvMojiSyu*>(QApplication::activeModalWidget());
      ASSERT_NE(dlg, nullptr);
      ran = true;
      While(*dlg);
      if (dlg->isVisible()) dlg->reject();  // never left hanging by a failed step
    });
    auto* master = dynamic_cast<TShineSpeedButton*>(Sub->PanelControl(8, "SI_Text_CB_TextMaster"));
    ASSERT_TRUE(master && master->OnClick);
    master->OnClick(*master);
    EXPECT_TRUE(ran);
  }
  static QTableWidgetItem* Cell(TFCadEnvMojiSyu& D, int Type, int Column) { return D.SG_IniText->item(Type - 1, Column); }
  static std::string Shown(TFCadEnvMojiSyu& D, int Type, int Column) {
    QTableWidgetItem* item = Cell(D, Type, Column);
    auto* delegate = dynamic_cast<QStyledItemDelegate*>(D.SG_IniText->itemDelegateForColumn(Column));
    return S(delegate ? delegate->displayText(item->data(Qt::DisplayRole), QLocale()) : item->text());
  }
  static bool SameTypes(const TTextStyleTable& A, const TTextStyleTable& B) {
    for (int i = 0; i < 256; ++i) {
      const auto same = [](double X, double Y) { return X == Y || (std::isnan(X) && std::isnan(Y)); };
      if (A[i].PenNo != B[i].PenNo || A[i].FontName != B[i].FontName || !same(A[i].Height, B[i].Height) ||
          !same(A[i].Width, B[i].Width) || !same(A[i].Spacing, B[i].Spacing))
        return false;
    }
    return true;
  }
  // Edits a size cell through its spin editor and Enter, as a user does.
  static void EditSize(TFCadEnvMojiSyu& D, int Type, int Column, double Value) {
    QTableWidget* g = D.SG_IniText;
    g->setCurrentCell(Type - 1, Column);
    g->editItem(Cell(D, Type, Column));
    auto* spin = g->findChild<QDoubleSpinBox*>();
    ASSERT_NE(spin, nullptr);
    spin->setValue(Value);
    QTest::keyClick(spin, Qt::Key_Return);
    // The view takes the editor's value on its own turn of the event loop.
    const QString want = QString::fromLatin1(TextTypeSizeText(Value).c_str());
    ASSERT_TRUE(WaitUntil([&] { return Cell(D, Type, Column)->text() == want; }));
  }
  TTextStyleTable Before{};
};

TEST_F(TextTypesTest, TheGridShowsTwoDecimalsAutomaticWidthsAndPenZeroByLayer) {
  RunDialog([&](TFCadEnvMojiSyu& D) {
    EXPECT_EQ(S(D.windowTitle()), "現在の図面　文字種設定");
    EXPECT_EQ(D.SG_IniText->rowCount(), 255);
    EXPECT_EQ(S(D.SG_IniText->horizontalHeaderItem(5)->text()), "文字間隔");
    EXPECT_EQ(S(Cell(D, 1, TFCadEnvMojiSyu::ColNumber)->text()), "1");
    EXPECT_EQ(Shown(D, 1, TFCadEnvMojiSyu::ColHeight), "2.50");
    EXPECT_EQ(Shown(D, 1, TFCadEnvMojiSyu::ColWidth), "自動");
    EXPECT_EQ(Shown(D, 1, TFCadEnvMojiSyu::ColSpacing), "自動");
    EXPECT_EQ(Shown(D, 1, TFCadEnvMojiSyu::ColPen), "BYLAYER    ");
    EXPECT_EQ(Shown(D, 2, TFCadEnvMojiSyu::ColPen), "  ペ ン ");
    EXPECT_EQ(Shown(D, 2, TFCadEnvMojiSyu::ColHeight), "2.12");  // cut, not rounded
    EXPECT_EQ(Shown(D, 2, TFCadEnvMojiSyu::ColSpacing), "0.25");
    EXPECT_EQ(S(Cell(D, 2, TFCadEnvMojiSyu::ColFont)->text()), "ＭＳ 明朝");
    D.reject();
  });
}

TEST_F(TextTypesTest, ConfirmingStoresTheEditedCellAndKeepsEveryOtherValueExactly) {
  RunDialog([&](TFCadEnvMojiSyu& D) {
    EditSize(D, 1, TFCadEnvMojiSyu::ColHeight, 4.5);
    EXPECT_EQ(Shown(D, 1, TFCadEnvMojiSyu::ColHeight), "4.50");
    QTest::mouseClick(D.BtnOk, Qt::LeftButton);
  });
  const TTextStyleTable& t = W->DrawData.TextStyles;
  EXPECT_DOUBLE_EQ(t[1].Height, 4.5);
  EXPECT_DOUBLE_EQ(t[2].Height, 2.125);  // not the 2.12 it showed
  EXPECT_DOUBLE_EQ(t[2].Width, 1.5);
  EXPECT_EQ(t[2].PenNo, 3);
  EXPECT_EQ(t[3].PenNo, 255);
  TTextStyleTable want = Before;
  want[1].Height = 4.5;
  EXPECT_TRUE(SameTypes(t, want));
  // The panel's list shows the new size.
  auto* types = qobject_cast<QComboBox*>(Sub->PanelControl(8, "SI_Text_CB_TextType"));
  ASSERT_TRUE(types && types->count() > 1);
  EXPECT_NE(S(types->itemText(1)).find("H=4.5mm"), std::string::npos);
}

TEST_F(TextTypesTest, CancelEscAndARefusedReloadChangeNothing) {
  IniMojiSyu[1] = {1, "ＭＳ 明朝", 9, 9, 0};  // defaults that differ from the drawing's
  const struct {
    const char* Name;
    std::function<void(TFCadEnvMojiSyu&)> Close;
  } ways[] = {
      {"cancel", [](TFCadEnvMojiSyu& D) { QTest::mouseClick(D.BtnCancel, Qt::LeftButton); }},
      {"esc", [](TFCadEnvMojiSyu& D) { QTest::keyClick(&D, Qt::Key_Escape); }},
      {"refused reload, then 確定",
       [](TFCadEnvMojiSyu& D) {
         PushQueuedMessageBoxAnswer(mrCancel);
         QTest::mouseClick(D.BtnDefaults, Qt::LeftButton);
         EXPECT_EQ(QueuedMessageBoxAnswerCount(), 0u);
         EXPECT_EQ(Shown(D, 1, TFCadEnvMojiSyu::ColHeight), "2.50");
         QTest::mouseClick(D.BtnOk, Qt::LeftButton);
       }},
      {"reload, then cancel",
       [](TFCadEnvMojiSyu& D) {
         PushQueuedMessageBoxAnswer(mrOk);
         QTest::mouseClick(D.BtnDefaults, Qt::LeftButton);
         EXPECT_EQ(Shown(D, 1, TFCadEnvMojiSyu::ColHeight), "9.00");
         QTest::mouseClick(D.BtnCancel, Qt::LeftButton);
       }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.Name);
    RunDialog([&](TFCadEnvMojiSyu& D) {
      // An edit that must not survive, except before 確定 (which would store it).
      if (std::string(w.Name).find("確定") == std::string::npos) EditSize(D, 2, TFCadEnvMojiSyu::ColWidth, 7);
      w.Close(D);
    });
    EXPECT_TRUE(SameTypes(W->DrawData.TextStyles, Before));
  }
}

TEST_F(TextTypesTest, VerticalWritingTakesTheAtFaceAndHorizontalDropsIt) {
  auto* tate = qobject_cast<QRadioButton*>(Sub->PanelControl(8, "RB_FontTate"));
  auto* yoko = qobject_cast<QRadioButton*>(Sub->PanelControl(8, "RB_FontYoko"));
  ASSERT_TRUE(tate && yoko);
  SetControlText(Sub->PanelControl(8, "CB_Font"), "ＭＳ Ｐゴシック");
  tate->click();
  const std::string face = ControlText(Sub->PanelControl(8, "CB_Font"));
  // Its own "@" face when the list has one, else a listed "@" face; never a horizontal one.
  ASSERT_FALSE(face.empty());
  EXPECT_EQ(face[0], '@') << face;
  EXPECT_DOUBLE_EQ(Main->InputConstraints.FixedAngle, 270);
  EXPECT_EQ(ControlText(Sub->PanelControl(8, "SI_Text_CB_TKkdFix")), "270");
  EXPECT_TRUE(Sub->MTextBox()->Vertical);
  yoko->click();
  const std::string back = ControlText(Sub->PanelControl(8, "CB_Font"));
  EXPECT_FALSE(back.empty());
  EXPECT_NE(back[0], '@');
  EXPECT_DOUBLE_EQ(Main->InputConstraints.FixedAngle, 0);
  EXPECT_FALSE(Sub->MTextBox()->Vertical);
}

TEST_F(TextTypesTest, ANonFreeTypeGreysTheFontControlsAndThePen) {
  auto* types = qobject_cast<QComboBox*>(Sub->PanelControl(8, "SI_Text_CB_TextType"));
  ASSERT_TRUE(types && types->count() >= 3);  // free size, ① and ② (③ has no size)
  EXPECT_EQ(types->count(), 3);
  QWidget* pen = Main->MainWidget().findChild<QWidget*>(QStringLiteral("CB_Pen"));
  ASSERT_NE(pen, nullptr);
  types->setCurrentIndex(2);
  EXPECT_EQ(Main->TextType, 2);
  EXPECT_FALSE(Sub->PanelControl(8, "CB_Font")->isEnabled());
  EXPECT_FALSE(pen->isEnabled());
  EXPECT_DOUBLE_EQ(Sub->MTextBox()->GetCurCellInfo().Height, 2.125);
  types->setCurrentIndex(0);
  EXPECT_TRUE(Sub->PanelControl(8, "CB_Font")->isEnabled());
  EXPECT_TRUE(pen->isEnabled());
}

TEST_F(TextTypesTest, TheTextKeysOfFormposComeBackAndBadValuesFallBack) {
  IniMojiSyu[0] = {0, "ＭＳ 明朝", 4.5, 2.25, 0.5};
  Main->FontChain = true;
  Main->ContinuousText = true;
  Main->InputState.TextBase = 7;
  Main->TextType = 4;
  Main->LeaderEndKind = 11;
  Main->LeaderEndSize = 2.5;
  ExchangeTextFormPos(*Main, true);
  IniMojiSyu[0] = {};
  Main->FontChain = Main->ContinuousText = false;
  Main->InputState.TextBase = 1;
  Main->TextType = 0;
  Main->LeaderEndKind = 0;
  Main->LeaderEndSize = 3;
  ExchangeTextFormPos(*Main, false);
  EXPECT_EQ(IniMojiSyu[0].FontName, "ＭＳ 明朝");
  EXPECT_DOUBLE_EQ(IniMojiSyu[0].Height, 4.5);
  EXPECT_DOUBLE_EQ(IniMojiSyu[0].Width, 2.25);
  EXPECT_DOUBLE_EQ(IniMojiSyu[0].Spacing, 0.5);
  EXPECT_TRUE(Main->FontChain);
  EXPECT_TRUE(Main->ContinuousText);
  EXPECT_EQ(Main->InputState.TextBase, 7);
  EXPECT_EQ(Main->TextType, 4);
  EXPECT_EQ(Main->LeaderEndKind, 11);
  EXPECT_DOUBLE_EQ(Main->LeaderEndSize, 2.5);
  {
    TIniFile ini(SettingsDir + "formpos.ini", TIniMode::InMemory);
    EXPECT_EQ(ini.ReadInteger("TextNo", "文字種類初期Ｎｏ．", -1), 4);
    EXPECT_EQ(ini.ReadInteger("引き出し線", "端部記号種類", -1), 11);
    ini.WriteInteger("SubCom", "文字列基点", 12);
    ini.WriteString("FREETEXT", "文字高", "nan");
    ini.WriteInteger("TextNo", "文字種類初期Ｎｏ．", 100000);
    ini.UpdateFile();
  }
  ExchangeTextFormPos(*Main, false);
  EXPECT_EQ(Main->InputState.TextBase, 1);
  EXPECT_DOUBLE_EQ(IniMojiSyu[0].Height, 3);
  EXPECT_EQ(Main->TextType, 1);
  Main->TextType = 0;
}

}  // namespace

}  // namespace kvtest::text_types_dialog_test
