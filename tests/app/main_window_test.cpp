// The main window coming up, its command line, and the files handed to it.
#include <QTest>

#include "app/app_test_env.h"
#include "app/dialogs/print/cad_plot.h"
#include "app/main/file_dialog_driver.h"
#include "app/main/command_line.h"
#include "model/environment/message_box.h"
#include "platform/file_system.h"

using kvtest::TAppTest;

namespace {
std::string Blanks(int N) {
  std::string s;
  for (int i = 0; i < N; ++i) s += "　";
  return s;
}
}  // namespace

using MainWindowTest = TAppTest;

TEST_F(MainWindowTest, StartsWithOneEmptyDrawingAfterTheWindowShows) {
  Main->Arguments = {};
  Main->show();
  Main->ProcessCommandLine();
  EXPECT_TRUE(Main->CommandLineAfterShow);
  EXPECT_TRUE(Windows().empty());  // the start timer has not fired yet
  // It fires 100 ms later; a loaded machine may take longer.
  ASSERT_TRUE(WaitUntil([this] { return !Main->CreateTimer->isActive(); }));
  ::kvtest::SettleEvents();
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_EQ(Windows()[0]->Caption(), "新しい図面1");
  EXPECT_EQ(Windows()[0]->WindowNo, 1);
  EXPECT_EQ(Main->StatusTexts[0],
            "<FONT bgcolor=\"#FFFFEE\"><FONT color=\"#A64DFF\"><B>処理未選択" + Blanks(8) + "</B></FONT></FONT>");
  EXPECT_EQ(Main->StatusTexts[1],
            "<FONT bgcolor=\"#FFFFEE\"><FONT color=\"#0000D9\">処理を選択してください。" + Blanks(55) +
                "</FONT></FONT>");
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

TEST_F(MainWindowTest, AListFileOpensTheDrawingsThatExistWithTheirCase) {
  const std::string a = WriteDrawing("Plan-A.kvd"), b = WriteDrawing("Plan-B.KVD", 3);
  const std::string list = Files.Path("list.csv");
  const std::string text = a + "\r\n" + Files.Path("missing.kvd") + "\r\n" + b + "\r\n";
  ASSERT_TRUE(WriteFileBytes(list, text.data(), text.size()));
  Start({"/c", list});
  ASSERT_EQ(Windows().size(), 2u);
  // Names keep their case: the file system tells "Plan-A" and "PLAN-A" apart.
  EXPECT_EQ(Windows()[0]->DrawingName, a);
  EXPECT_EQ(Windows()[1]->DrawingName, b);
  EXPECT_EQ(Windows()[1]->Elements.Count(), 3);
  EXPECT_FALSE(Windows()[0]->IsModified());
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

TEST_F(MainWindowTest, PrintOnlyRunHidesTheWindowAndOffersNoRecovery) {
  TSnapshotDrawing d;
  TMemoryStream bytes;
  WriteUndoSnapshot(bytes, d);
  for (int slot : {0, 1}) WriteFileBytes(SnapshotFileName(TempDir, 9, slot), bytes.Bytes().data(), bytes.Bytes().size());
  // /P shows the batch print; it is closed as soon as it shows.
  bool batchShown = false;
  kvtest::WhenDialogShows<TFCadPlot>([&](TFCadPlot& D) {
    batchShown = true;
    D.reject();
  });
  Start({"/P"});
  ASSERT_TRUE(WaitUntil([&] { return batchShown; }));
  ::kvtest::SettleEvents();
  EXPECT_FALSE(Main->isVisible());
  EXPECT_TRUE(Windows().empty());
  // No recovery question, and the snapshots stay for the next start.
  for (const auto& box : ShownMessageBoxes()) EXPECT_EQ(box.Request.Text.find("復旧"), std::string::npos);
  EXPECT_TRUE(FileExists(SnapshotFileName(TempDir, 9, 0)));
}

TEST_F(MainWindowTest, DroppedFilesOpenOnlyNativeDrawingsWithoutAConverter) {
  Start();
  Windows()[0]->OpeUndo.Save();  // an edited window is not reused for a file
  const std::string a = WriteDrawing("a.kvd");
  Main->FileDrop1FileDrop({a, Files.Path("b.txt"), Files.Path("c.dwg")});
  ASSERT_EQ(Windows().size(), 2u);
  EXPECT_EQ(Windows()[1]->DrawingName, a);
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

// A hand-over that arrives while the program is busy waits and is opened afterwards.
TEST_F(MainWindowTest, AHandOverDuringACommandWaitsUntilIdle) {
  Start();
  Windows()[0]->OpeUndo.Save();  // an edited window is not reused for a file
  const std::string a = WriteDrawing("a b.kvd");
  Main->InputNesting = 1;
  Main->WMCopyData(1, HandOverText({a}));
  EXPECT_EQ(Windows().size(), 1u);
  EXPECT_EQ(Main->HandOverQueue.size(), 1u);  // kept, not dropped
  Main->InputNesting = 0;
  ASSERT_TRUE(WaitUntil([this] { return Windows().size() == 2u; }));
  EXPECT_EQ(Windows()[1]->DrawingName, a);
  EXPECT_TRUE(Main->HandOverQueue.empty());
  // A hand-over without arguments opens nothing.
  Main->WMCopyData(0, std::string(1, '\0'));
  EXPECT_TRUE(Main->HandOverQueue.empty());
  EXPECT_EQ(Windows().size(), 2u);
}

TEST_F(MainWindowTest, ADamagedDrawingLeavesNoWindow) {
  Start();
  const std::string bad = Files.Path("bad.kvd");
  const std::string bytes = std::string("\x07Kivado.", 8) + std::string(40, '\x7F');
  WriteFileBytes(bad, bytes.data(), bytes.size());
  PushQueuedMessageBoxAnswer(mrOk);
  Main->FileToOpen = bad;
  Main->SB_OpenClick();
  ::kvtest::SettleEvents();
  EXPECT_EQ(Windows().size(), 1u);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  // Its version field reads as a version far above this program's: the version message.
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text,
            "Kivadoのバージョンが古いため、新しいデータ形式のファイルが読み込めません。\r\rKivadoの最新版を入手してください。");
}

TEST_F(MainWindowTest, CloseAsksOnlyAboutChangesAndCancelKeepsTheRest) {
  Start();
  TFCadMDI* first = Windows()[0];
  first->close();
  ::kvtest::SettleEvents();
  EXPECT_TRUE(Windows().empty());  // unchanged: no question
  EXPECT_TRUE(ShownMessageBoxes().empty());

  TFCadMDI* a = NewWindow();
  TFCadMDI* b = NewWindow();
  a->OpeUndo.Save();
  b->OpeUndo.Save();
  PushQueuedMessageBoxAnswer(mrCancel);
  Main->PMK_WALLCLOSEClick();
  ::kvtest::SettleEvents();
  EXPECT_EQ(Windows().size(), 2u);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, a->Caption() + "への変更を保存しますか？");

  PushQueuedMessageBoxAnswer(mrNo);
  PushQueuedMessageBoxAnswer(mrNo);
  Main->PMK_WALLCLOSEClick();
  ::kvtest::SettleEvents();
  EXPECT_TRUE(Windows().empty());
}
