// New, open and re-read: which window receives a file, files already open, and what a
// re-read keeps.
#include "app/app_test_env.h"
#include "app/main/file_dialog_driver.h"
#include "app/dialogs/file_browser_driver.h"
#include "components/view/qpaint_box.h"
#include "files/kvd_loader.h"
#include "model/environment/main_settings.h"
#include "platform/file_system.h"

namespace kvtest {
namespace {

class OpenCommandsTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    Start();
  }
  void OpenChosen(const std::vector<std::string>& OsNames) {
    ChooseInBrowser(OsNames);
    Main->SB_OpenClick();
  }
};

TEST_F(OpenCommandsTest, NewTakesTheInitialPaperOrCallsItCustom) {
  DrawingSettings.InitialPaper = TPaperSize{333, 222, "Odd", 1};
  Main->SB_NewClick();
  TFCadMDI* w = Windows().back();
  EXPECT_EQ(w->Paper.Width, 333);
  EXPECT_EQ(w->Paper.Height, 222);
  EXPECT_EQ(Main->MainPaper.Name, "カスタム");
  EXPECT_EQ(w->DrawData.LinePatCount, std::min<std::int32_t>(IniLinePatCount, 250));
  ASSERT_GT(IniPaperCount, 0);
  DrawingSettings.InitialPaper = IniPapers[0];
  Main->SB_NewClick();
  EXPECT_EQ(Main->MainPaper.Name, IniPapers[0].Name);
}

TEST_F(OpenCommandsTest, AnUntouchedEmptyWindowIsReusedAnEditedOneIsNot) {
  const std::string a = WriteDrawing("a.kvd", 2), b = WriteDrawing("b.kvd", 3), c = WriteDrawing("c.kvd", 4);
  ASSERT_EQ(Windows().size(), 1u);
  OpenChosen({Files.Os("a.kvd"), Files.Os("b.kvd")});
  // The first file goes into the empty window, the second into a new one.
  ASSERT_EQ(Windows().size(), 2u);
  EXPECT_EQ(Windows()[0]->DrawingName, a);
  EXPECT_EQ(Windows()[0]->Elements.Count(), 2);
  EXPECT_EQ(Windows()[1]->DrawingName, b);
  EXPECT_FALSE(Windows()[0]->OpeUndo.CanUndo());

  TFCadMDI* fresh = NewWindow();
  fresh->OpeUndo.Save();  // one edit
  OpenChosen({Files.Os("c.kvd")});
  ASSERT_EQ(Windows().size(), 4u);
  EXPECT_TRUE(fresh->DrawingName.empty());
  EXPECT_EQ(Windows()[3]->DrawingName, c);
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

// A file opened into a window of its own, maximised with the name tabs below: the new
// window's drawing area is painted once while it is still empty (the file is read
// under the progress window) and once with the drawing, always at its final size (the
// tabs make the bar below it taller); the overview shows the drawing with one paint.
TEST_F(OpenCommandsTest, ANewWindowPaintsOnceEmptyAndOnceWithItsDrawing) {
  const std::string a = WriteDrawing("a.kvd", 2), b = WriteDrawing("b.kvd", 3);
  Main->FileToOpen = a;
  Main->SB_OpenClick();
  Windows()[0]->showMaximized();
  ::kvtest::SettleEvents();
  Main->FileToOpen = b;
  Main->SB_OpenClick();
  TFCadMDI* w = Main->FindOpenDrawing(b);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->isMaximized());
  const QSize sizeAfterOpen = w->DrawArea->size();
  const std::int64_t overviewRuns = Main->pntOver->PaintRuns();
  ASSERT_TRUE(WaitUntil([&] { return w->DrawArea->PaintRuns() >= 2 && Main->pntOver->PaintRuns() > overviewRuns; }));
  ::kvtest::SettleEvents();
  EXPECT_EQ(w->DrawArea->PaintRuns(), 2);
  EXPECT_EQ(w->DrawArea->size(), sizeAfterOpen);
  EXPECT_EQ(Main->pntOver->PaintRuns() - overviewRuns, 1);
  EXPECT_EQ(w->Elements.Count(), 3);
}

// A name that is no UTF-8 (Shift-JIS bytes copied from Windows), given as the command
// line gives it, opens and is saved again under the same bytes.
TEST_F(OpenCommandsTest, AFileWhoseNameIsNoUtf8OpensAndSavesUnderItsName) {
  ASSERT_TRUE(ForceDirectories(Files.Path("raw")));
  const std::string os = Files.Os("raw/\x82\xA0\x90}.kvd");  // あ図 in Shift-JIS
  const std::string path = WriteDrawing("raw/\x82\xA0\x90}.kvd", 2);
  Main->FileToOpen = OsPathToProgramPath(os);
  Main->OpeningGivenFiles = true;
  Main->SB_OpenClick();
  Main->OpeningGivenFiles = false;
  ASSERT_EQ(Windows().size(), 1u);
  TFCadMDI* w = Windows()[0];
  EXPECT_EQ(w->DrawingName, path);
  ASSERT_EQ(w->Elements.Count(), 2);
  w->Elements.Append(w->Elements[1]);
  Main->SB_SaveClick();
  EXPECT_TRUE(ShownMessageBoxes().empty());
  std::vector<TFolderEntry> entries;
  ASSERT_TRUE(ListFolder(Files.Path("raw"), entries));
  // The drawing and its backup, both under the file's own bytes.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(ProgramPathToOsPath(Files.Path("raw") + "\\" + entries[0].Name), os);
  EXPECT_EQ(ProgramPathToOsPath(Files.Path("raw") + "\\" + entries[1].Name), Files.Os("raw/\x82\xA0\x90}.~kvd"));
  TKvdDrawingStore back;
  TKvdLoadArgs args;
  args.Drawing = back.Refs(false);
  ASSERT_GE(LoadKvdFile(path, args), 0);
  EXPECT_EQ(back.Elements.Count(), 3);
}

TEST_F(OpenCommandsTest, AFileAlreadyOpenAsksAndNoKeepsTheChanges) {
  const std::string a = WriteDrawing("a.kvd", 2);
  Main->FileToOpen = a;
  Main->OpeningGivenFiles = true;
  Main->SB_OpenClick();
  TFCadMDI* w = Windows().at(0);
  ASSERT_EQ(w->DrawingName, a);
  w->Elements.Append();
  w->OpeUndo.Save();
  PushQueuedMessageBoxAnswer(mrNo);
  Main->FileToOpen = a;
  Main->SB_OpenClick();
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text,
            "図面\"" + a + "\"は既に開いています\r\r最後に保存されたものを開き直しますか？");
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_EQ(w->Elements.Count(), 3);
  // Yes: the changes go without a save question, the file comes into a new window.
  PushQueuedMessageBoxAnswer(mrYes);
  Main->FileToOpen = a;
  Main->SB_OpenClick();
  Main->OpeningGivenFiles = false;
  ::kvtest::SettleEvents();
  EXPECT_EQ(ShownMessageBoxes().size(), 2u);
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_NE(Windows()[0], w);
  EXPECT_EQ(Windows()[0]->Elements.Count(), 2);
  EXPECT_FALSE(Windows()[0]->IsModified());
}

TEST_F(OpenCommandsTest, ReReadKeepsTitleAndMemo) {
  const std::string a = WriteDrawing("a.kvd", 2);
  Main->FileToOpen = a;
  Main->OpeningGivenFiles = true;
  Main->SB_OpenClick();
  Main->OpeningGivenFiles = false;
  TFCadMDI* w = Windows().at(0);
  w->Title = "新しい名称";
  w->Memo = "窓のメモ";
  w->Elements.Clear();
  w->OpeUndo.Save();
  PushQueuedMessageBoxAnswer(mrOk);
  Main->PMK_REOPENClick();
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "編集済みのデータがすべて元に戻ります。 よろしいですか？");
  EXPECT_EQ(w->Elements.Count(), 2);
  EXPECT_EQ(w->Title, "新しい名称");
  EXPECT_EQ(w->Memo, "窓のメモ");
  EXPECT_FALSE(w->IsModified());
  // Cancel changes nothing.
  w->Elements.Clear();
  PushQueuedMessageBoxAnswer(mrCancel);
  Main->PMK_REOPENClick();
  EXPECT_EQ(w->Elements.Count(), 0);
}

}  // namespace
}  // namespace kvtest
