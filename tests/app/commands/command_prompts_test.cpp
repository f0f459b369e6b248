// The prompt table: title and guide by slot, variant and step, and what the host writes
// to the status bar from it.
#include "app/app_test_env.h"
#include "app/commands/cad_sub.h"
#include "app/commands/command_prompts.h"
#include "components/controls/shine_speed_button.h"

using kvtest::TAppTest;

// Checks the prompts at two levels: CommandPrompt as a plain lookup from a query to texts, without
// a window, and then ShowPrompt, which writes them to the status bar of the started application.
// The title goes to StatusTexts[0] and the guide to StatusTexts[1]. An empty text leaves the bar
// as it is, so wiping the old guide needs the separate ClearGuide flag, which the divide command
// sets at its first step.
TEST(CommandPrompt, ChoosesTitleAndGuideBySlotVariantAndStep) {
  struct Case {
    const char* What;
    TPromptQuery Query;
    const char* Title;
    const char* Guide;
  };
  // Sets only slot and step; the other fields keep the defaults of TPromptQuery unless a row
  // changes them through with.
  auto q = [](int Slot, int Step) {
    TPromptQuery r;
    r.Slot = Slot;
    r.Step = Step;
    return r;
  };
  // Takes the query by value and returns the changed copy, so a row can be written as one
  // expression. Change is auto because each lambda has a type of its own.
  auto with = [](TPromptQuery r, auto Change) {
    Change(r);
    return r;
  };
  // The texts are compared whole, repeated words included, so a change of wording must be made
  // here too. One slot can give several prompts: slot 6 turns on FixedValueOn or on PolyRow with
  // PolygonMode, slot 7 on ArcDiameterDown or ArcRow.
  const Case cases[] = {
      {"line", with(q(4, 0), [](TPromptQuery& r) { r.SubMode = 32; }), "直線入力", "始点をマウスで指示してください"},
      {"line angle reference", with(q(4, 77), [](TPromptQuery& r) { r.SubMode = 33; }), "垂直水平線入力",
       "角度基準線をマウスで指示してください"},
      {"tangent through a point on a circle, step 2", with(q(4, 2), [](TPromptQuery& r) { r.SubMode = 36; }),
       "円周上点接線", "接線始点をマウスで指示してください"},
      {"line of another sub-mode", with(q(4, 0), [](TPromptQuery& r) { r.SubMode = 3; }), "", ""},
      {"selection, step 0", q(1, 0), "要素選択モード", "移動基点をマウスでマウスで指示してください"},
      {"selection, step 40", q(1, 40), "要素選択モード", ""},
      {"parts save picking", q(39, 100), "KVPファイル保存",
       "要素選択後 >> [ﾄﾞﾗｯｸﾞ]:要素移動, [Alt+ﾄﾞﾗｯｸﾞ]:要素ﾄﾞﾗｯｸﾞ複写, [Ctrl+ﾄﾞﾗｯｸﾞ]:端点ﾄﾞﾗｯｸﾞ移動"},
      {"rectangle of a typed size", with(q(6, 0), [](TPromptQuery& r) { r.FixedValueOn = true; }), "矩形入力",
       "記入位置をマウスで指示してください"},
      {"polygon by side length", with(q(6, 1), [](TPromptQuery& r) { r.PolyRow = 1; r.PolygonMode = 3; }),
       "多角形入力", "多角形の入力終了点（辺長）をマウスで指示してください"},
      {"arc with the diameter button", with(q(7, 0), [](TPromptQuery& r) { r.ArcDiameterDown = true; }), "円入力",
       "円弧始点マウスで指示してください。"},
      {"arc by three points, step 2", with(q(7, 2), [](TPromptQuery& r) { r.ArcRow = 4; }), "円入力",
       "円弧終了点をマウスで指示してください。"},
      {"simple text without text", q(10, 0), "文字入力", "文字列を入力してください。"},
      {"multi-line text, any other step", q(8, 3), "文字入力", "文字列を入力してください。"},
      {"offset copy", with(q(26, 5), [](TPromptQuery& r) { r.OffsetRow = 1; }), "複線",
       "オフセットコピー先の位置をマウスで指示してください"},
      {"trim to a line", with(q(27, 1), [](TPromptQuery& r) { r.SubMode = 21; }), "基準線まで伸縮",
       "基準線まで伸縮させる線分の線を残す側をマウスで指示してください"},
      {"measure an angle", with(q(37, 3), [](TPromptQuery& r) { r.MeasureKind = 2; }), "角度測定",
       "角度点をマウスで指示してください"},
      {"slot 40", q(40, 0), "", ""},
      {"print range", q(43, 0), "", ""},
      {"slot 44", q(44, 0), "", ""},
  };
  for (const Case& c : cases) {
    const TPromptTexts t = CommandPrompt(c.Query);
    EXPECT_EQ(t.Title, c.Title) << c.What;
    EXPECT_EQ(t.Guide, c.Guide) << c.What;
    // An empty guide alone must not ask for clearing, as with selection at step 40.
    EXPECT_FALSE(t.ClearGuide) << c.What;
  }
  // The divide command shows its title and clears the guide at its first step only.
  EXPECT_TRUE(CommandPrompt(q(31, 0)).ClearGuide);
  EXPECT_EQ(CommandPrompt(q(31, 0)).Title, "分割");
  EXPECT_FALSE(CommandPrompt(q(31, 1)).ClearGuide);
}

class ShowPromptTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    Start();
    Sub = Main->CadSub;
    // Set before the button is pressed, as the prompt of slot 4 depends on the sub-mode: 32 has
    // texts, while 3 gives none.
    Main->OpeSubMode = 32;
    Main->Sel_OpeBtn(Main->OpeButtons[4]);
  }
  TFCadSub* Sub = nullptr;
};

TEST_F(ShowPromptTest, SlotsWithoutPromptsLeaveTheStatusBarAndDivideClearsTheGuide) {
  // A copy, so later writes to the status bar do not change what is compared against.
  const auto before = Main->StatusTexts;
  for (int slot : {40, 43}) {
    Main->OpeType = static_cast<std::uint8_t>(slot);
    Sub->ShowPrompt();
    EXPECT_EQ(Main->StatusTexts[0], before[0]) << slot;
    EXPECT_EQ(Main->StatusTexts[1], before[1]) << slot;
  }
  Main->OpeType = 31;
  Sub->Step = 0;
  Sub->ShowPrompt();
  EXPECT_NE(Main->StatusTexts[0].find("分割"), std::string::npos);
  // This word belongs to the line command's guide, so its absence shows that the old guide is
  // gone. The markup checked next shows that the field was written with an empty guide and not
  // simply emptied.
  EXPECT_EQ(Main->StatusTexts[1].find("始点"), std::string::npos);
  EXPECT_NE(Main->StatusTexts[1].find("<FONT"), std::string::npos);
  // A later step leaves the guide as the command's own handlers set it.
  Main->ShowOpeGuide("分割数を入力");
  // At step 1 the divide command gives neither a guide nor ClearGuide, so the text set above must
  // survive ShowPrompt.
  Sub->Step = 1;
  Sub->ShowPrompt();
  EXPECT_NE(Main->StatusTexts[1].find("分割数を入力"), std::string::npos);
}
