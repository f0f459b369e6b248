// Saving as JWW and JWC through the main window's save dialog: the version chosen in
// the list, renaming only after the file was written, and failures that name their
// cause and keep the previous file.
#include <QComboBox>
#include <QLineEdit>

#include "app/app_test_env.h"
#include "app/main/file_dialog_driver.h"
#include "app/main/save_dialog_panels.h"
#include "app/main/save_filter.h"
#include "components/dialogs/ot_save_dialog.h"
#include "exchange/jww/jwc_public_layout.h"
#include "exchange/jww/jwc_reader.h"
#include "exchange/jww/jww_reader.h"
#include "model/environment/main_settings.h"
#include "platform/atomic_file.h"

namespace kvtest {
namespace {

class JwSaveTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    Start();
    QDir().mkpath(QString::fromStdString(Files.Os("kvd")));
    DataFolders.Kvd = DataFolders.Jwc = Files.Path("kvd") + "\\";
    UseLastPath = false;
    W = Windows().at(0);
    TCadRec& r = W->Elements.Append();
    r.Kind = CadKind::Line;
    r.Attr.LStyle = 1;
    r.X1 = 5;
    r.X2 = 40;
    r.Y2 = 25;
    W->OpeUndo.Save();
  }
  void TearDown() override {
    SetAtomicWriteFault(TAtomicWriteFault::None);
    TAppTest::TearDown();
  }
  // Save as with the export type Tag (5 JWW, 6 JWC), version list item Item and memo.
  bool SaveAs(std::int32_t Tag, const std::string& Name, int Item = 0, const QString& Memo = QString()) {
    const int filter = ExportFilterIndex(Tag, IsDwgConverterReady2());
    WhenDialogShows<TOtSaveDialog>([=](TOtSaveDialog& D) {
      D.SetFilterIndex(filter);
      emit D.filterSelected(D.nameFilters()[filter - 1]);
      Main->SavePanels->CB_JWWVer->setCurrentIndex(Item);
      if (!Memo.isNull()) Main->SavePanels->EB_Dlg02->setText(Memo);
      TypeFileName(D, QString::fromStdString(Name));
      D.accept();
    });
    return Main->PMK_SAVEASClick();
  }
  std::uint32_t JwwVersionOf(const std::string& Path) {
    std::uint8_t failed = 1;
    std::int32_t paper = 0;
    double scale = 0;
    EXPECT_EQ(CheckJwwFile(false, failed, Path, paper, scale), 0);
    return JwwLastVersion;
  }
  TFCadMDI* W = nullptr;
};

TEST_F(JwSaveTest, SaveAsJwwAndJwcWritesTheChosenTypeAndNamesTheDrawing) {
  const struct {
    int Item;
    std::uint32_t Version;
  } versions[] = {{0, 700}, {2, 420}};
  for (const auto& v : versions) {
    SCOPED_TRACE(v.Version);
    if (Files.Exists("kvd/plan.JWW")) PushQueuedMessageBoxAnswer(mrYes);  // replace it
    ASSERT_TRUE(SaveAs(5, "plan", v.Item, QStringLiteral("memo")));
    const std::string path = Files.Path("kvd/plan.JWW");
    EXPECT_EQ(W->DrawingName, path);
    EXPECT_FALSE(W->IsModified());
    EXPECT_EQ(JwwVersionOf(path), v.Version);
    EXPECT_EQ(W->Memo, "memo");
  }
  W->Elements[1].X2 = 60;
  W->OpeUndo.Save();
  ResetMessageBoxTestState();
  ASSERT_TRUE(SaveAs(6, "plan"));
  const std::string jwc = Files.Path("kvd/plan.JWC");
  EXPECT_EQ(W->DrawingName, jwc);
  EXPECT_FALSE(W->IsModified());
  TJwcHeaderRec h;
  bool failed = true;
  double g0 = 0;
  ReadJwcHeader(false, failed, jwc, 0, 0, 0, g0, h);
  EXPECT_FALSE(failed);
  EXPECT_TRUE(ShownMessageBoxes().empty());
  EXPECT_EQ(JwcLayoutReport(Files.Get("kvd/plan.JWC")), "");
}

// What a file is written without, the save says once after it saved: auxiliary lines
// the setting keeps out (JWW and JWC), text lines cut to what a JWC record holds.
TEST_F(JwSaveTest, TheSaveSaysOnceWhatTheFileWasWrittenWithout) {
  DrawingSettings.DxfAuxLineOutput = false;
  TCadRec& aux = W->Elements.Append();
  aux.Kind = CadKind::Line;
  aux.Attr.LStyle = LineStyle::Auxiliary;
  aux.X2 = 10;
  TCadRec& text = W->Elements.Append();
  text.Kind = CadKind::Text;
  text.Attr.LStyle = 1;
  text.MKX = 10, text.MKY = 10, text.Height = text.Width = 3, text.Posi = 3;
  text.TextId = StrPoolAdd(W->Pool, std::string(300, 'x'));
  text.FontId = StrPoolAdd(W->Pool, "ＭＳ ゴシック");
  W->OpeUndo.Save();
  const struct {
    std::int32_t Tag;
    const char* Name;
    bool Cut;
  } saves[] = {{5, "plan.JWW", false}, {6, "plan.JWC", true}};
  for (const auto& c : saves) {
    SCOPED_TRACE(c.Name);
    ResetMessageBoxTestState();
    ASSERT_TRUE(SaveAs(c.Tag, "plan"));
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    const std::string& said = ShownMessageBoxes()[0].Request.Text;
    EXPECT_EQ(said.rfind("ファイル " + Files.Path(std::string("kvd/") + c.Name) + " を保存しました。", 0), 0u) << said;
    EXPECT_NE(said.find("補助線 1 本は保存していません"), std::string::npos) << said;
    EXPECT_EQ(said.find("255 バイトを超える文字列 1 行") != std::string::npos, c.Cut) << said;
  }
  EXPECT_EQ(JwcLayoutReport(Files.Get("kvd/plan.JWC")), "");
}

TEST_F(JwSaveTest, AFailedJwwSaveNamesItsCauseAndKeepsThePreviousFile) {
  ASSERT_TRUE(SaveAs(5, "plan"));
  const std::string before = Files.Get("kvd/plan.JWW");
  W->Elements[1].X2 = 60;
  W->OpeUndo.Save();
  W->DrawingName.clear();
  // 32,767 double-byte characters: a memo of 65,534 bytes, which the archive cannot hold.
  PushQueuedMessageBoxAnswer(mrYes);
  PushQueuedMessageBoxAnswer(mrOk);
  QString memo(32767, QChar(0x3042));
  EXPECT_FALSE(SaveAs(5, "plan", 0, memo));
  EXPECT_EQ(Files.Get("kvd/plan.JWW"), before);
  EXPECT_TRUE(W->IsModified());
  EXPECT_TRUE(W->DrawingName.empty());
  ASSERT_FALSE(ShownMessageBoxes().empty());
  EXPECT_NE(ShownMessageBoxes().back().Request.Text.find("65534"), std::string::npos);
  // A write that fails on the disk names the file.
  ResetMessageBoxTestState();
  SetAtomicWriteFault(TAtomicWriteFault::Rename);
  PushQueuedMessageBoxAnswer(mrYes);
  PushQueuedMessageBoxAnswer(mrOk);
  EXPECT_FALSE(SaveAs(5, "plan", 0, QStringLiteral("short")));
  EXPECT_EQ(Files.Get("kvd/plan.JWW"), before);
  ASSERT_FALSE(ShownMessageBoxes().empty());
  EXPECT_NE(ShownMessageBoxes().back().Request.Text.find(Files.Path("kvd/plan.JWW")), std::string::npos);
  EXPECT_TRUE(W->IsModified());
}

}  // namespace
}  // namespace kvtest
