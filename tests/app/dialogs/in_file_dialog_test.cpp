// "外部参照ファイル管理" on a drawing window with two drawing references and a picture,
// driven as the user drives it (offscreen): what it lists, what typing and choosing a
// path do, what OK writes and reloads, and the window state it keeps.
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "app/app_test_env.h"
#include "app/commands/dialog_launchers.h"
#include "app/dialogs/in_file/cad_in_file.h"
#include "components/dialogs/ot_dialogs.h"
#include "files/external_refs.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"
#include "app/main/file_dialog_driver.h"

namespace kvtest::in_file_dialog_test {  // own namespace: the test sources are compiled several to a unit

namespace {

// Turns Qt text into Shift-JIS bytes, so that it can be compared directly with the strings the
// program keeps and with the Japanese literals in these tests.
std::string S(const QString& T) { return QStringToSjis(T); }

// Each test starts the program with one drawing window and puts the references straight into its
// Blocks and Pictures; no drawing file is loaded. The dialog lists the two blocks as rows 0 and 1
// and the picture as row 2, and those row numbers are used throughout.
class InFileDialogTest : public kvtest::TAppTest {
protected:
  void SetUp() override {
    kvtest::TAppTest::SetUp();
    Start();
    W = NewWindow();
    ASSERT_NE(W, nullptr);
    // The name places the drawing in the test folder, which is how the picture with the dead path
    // can be found beside it.
    W->DrawingName = Files.Path("plan.kvd");
    // 1,500,000 / 1024 is about 1464.8, so the size column has to round up to 1,465KB.
    Files.Put("big.kvp", std::string(1500000, 'x'));
    Files.Put("small.kvp", "not a parts file");
    Files.Put("pic.bmp", "BM");
    AddBlock(1, "BIG", Files.Path("big.kvp"));
    AddBlock(2, "SMALL", Files.Path("small.kvp"));
    TPicRec& p = W->Pictures.Append();
    p.Id = 7;
    p.FileName = OsPathToProgramPath("/gone/away/pic.bmp");  // moved beside the drawing
    p.Embedded = false;
  }
  void TearDown() override {
    // The dialog is built on Main and points at W, so it must go before the base class takes the
    // program down.
    Dialog.reset();
    // The failure count is global; clearing it keeps a failed load in one test from showing up in
    // the next.
    ExternalRefFailures = 0;
    kvtest::TAppTest::TearDown();
  }
  void AddBlock(std::uint32_t Handle, const std::string& Name, const std::string& Path) {
    TBlockG b;
    b.BHandle = Handle;
    b.External = true;
    b.Name = Name;
    b.FileName = Path;
    // Set without reading the file, so a later false shows that a reload was really tried.
    b.Loaded = true;
    W->Blocks.push_back(b);
  }
  // Drawing has to be set before the dialog is shown; the pending events are then run so that the
  // list is ready to be read.
  TFCadInFile& Open() {
    Dialog = std::make_unique<TFCadInFile>(Main.get());
    Dialog->Drawing = W;
    Dialog->show();
    QApplication::processEvents();
    return *Dialog;
  }
  std::string Cell(int Row, int Column) { return S(Dialog->LV->topLevelItem(Row)->text(Column)); }
  void Select(int Row) { Dialog->LV->topLevelItem(Row)->setSelected(true); }
  // Takes the path in the system's form, as a user would type it. The leave handler is called
  // directly, so the check runs at once and does not depend on focus events.
  void TypePath(const std::string& OsPath) {
    Dialog->EName->setFocus();
    Dialog->EName->setText(QString::fromStdString(OsPath));
    Dialog->ENameExit();
  }
  TFCadMDI* W = nullptr;
  std::unique_ptr<TFCadInFile> Dialog;
};

TEST_F(InFileDialogTest, ListsEveryReferenceWithItsStateSizeAndPath) {
  TFCadInFile& d = Open();
  QStringList headers;
  for (int c = 0; c < d.LV->columnCount(); ++c) headers << d.LV->headerItem()->text(c);
  EXPECT_EQ(S(headers.join(QLatin1Char('|'))), "参照名|状態|種類|サイズ|日付|参照方法|データパス");
  ASSERT_EQ(d.LV->topLevelItemCount(), 3);
  EXPECT_EQ(Cell(0, 0), "BIG");
  EXPECT_EQ(Cell(0, 1), "読込済");
  EXPECT_EQ(Cell(0, 2), "図面");
  EXPECT_EQ(Cell(0, 3), "1,465KB");
  // The date depends on when the test wrote the file, so only its presence is checked.
  EXPECT_FALSE(Cell(0, 4).empty());
  EXPECT_EQ(Cell(0, 5), "絶対パス");
  EXPECT_EQ(Cell(0, 6), Files.Os("big.kvp"));  // shown in this system's form
  // The picture was found beside the drawing.
  EXPECT_EQ(Cell(2, 1), "リンク切れ");
  EXPECT_EQ(Cell(2, 2), "画像");
  // The size is that of the file found beside the drawing, two bytes rounded up to 1KB, although
  // the state still reports the stored link as broken.
  EXPECT_EQ(Cell(2, 3), "1KB");
  EXPECT_EQ(Cell(2, 6), Files.Os("pic.bmp"));
  // Rows keep paths in the program's form, while the cells and the edit show the system's form.
  EXPECT_EQ(d.Rows()[2].Path, Files.Path("pic.bmp"));
  // With no row selected there is no reference for the edit to change.
  EXPECT_FALSE(d.EName->isEnabled());
  Select(1);
  EXPECT_TRUE(d.EName->isEnabled());
  EXPECT_EQ(d.EName->text().toStdString(), Files.Os("small.kvp"));
  // Leaving the edit of a broken link without typing asks nothing.
  QFile::remove(QString::fromStdString(Files.Os("small.kvp")));
  d.ENameExit();
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

// Sizes round up to whole kilobytes, so 1024 bytes give 1KB and 1025 give 2KB. The last case,
// 5,000,000,000 / 1024 = 4,882,812.5, goes beyond 32 bits and must not be cut short.
TEST_F(InFileDialogTest, SizeTextsUseTheWholeSize) {
  struct TCase {
    std::int64_t Bytes;
    const char* Text;
  } cases[] = {{0, "0KB"}, {1, "1KB"}, {1024, "1KB"}, {1025, "2KB"}, {1500000, "1,465KB"},
               {5000000000LL, "4,882,813KB"}};
  for (const TCase& c : cases) EXPECT_EQ(InFileSizeText(c.Bytes), c.Text) << c.Bytes;
  // The kind follows from the extension alone, in any letter case: 1 for EMF and WMF, 2 for ICO, 0
  // for PNG.
  EXPECT_EQ(PictureStorageKind("a.EmF"), 1);
  EXPECT_EQ(PictureStorageKind("a.wmf"), 1);
  EXPECT_EQ(PictureStorageKind("a.ICO"), 2);
  EXPECT_EQ(PictureStorageKind("a.png"), 0);
}

TEST_F(InFileDialogTest, TypedPathsAreCheckedAndOkReloadsOnlyTheChangedReference) {
  Files.Put("other.kvp", "also not a parts file");
  Files.Put("note.txt", "text");
  TFCadInFile& d = Open();
  Select(1);
  struct TCase {
    std::string Path;
    const char* Message;
  } refused[] = {
      {Files.Os("missing.kvp"), "外部参照ファイルが存在しないため\r\r外部参照パスを更新できません"},
      {Files.Os("note.txt"), "外部参照ファイルタイプが正しくありません。\r\r外部参照パスを更新できません"},
  };
  for (const TCase& c : refused) {
    // The refusal opens a message box inside ENameExit, so its answer is queued beforehand.
    PushQueuedMessageBoxAnswer(mrOk);
    TypePath(c.Path);
    ASSERT_FALSE(ShownMessageBoxes().empty());
    EXPECT_EQ(ShownMessageBoxes().back().Request.Text, c.Message);
    // A refused path leaves the row on its former file.
    EXPECT_EQ(d.Rows()[1].NewPath, Files.Path("small.kvp"));
  }
  // Blanks around the path are dropped before it is checked and stored.
  TypePath("  " + Files.Os("other.kvp") + " ");
  EXPECT_EQ(d.Rows()[1].NewPath, Files.Path("other.kvp"));
  EXPECT_EQ(Cell(1, 1), "再読込");
  const std::int64_t generation = W->UndoGeneration;
  PushQueuedMessageBoxAnswer(mrOk);  // the reloaded file is no parts file
  // The boxes from the refused paths are still in the list, so the new one is counted from here.
  const std::size_t before = ShownMessageBoxes().size();
  d.BB_SaveEndClick();
  EXPECT_TRUE(d.Changed());
  EXPECT_EQ(W->Blocks[1].FileName, Files.Path("other.kvp"));
  EXPECT_FALSE(W->Blocks[1].Loaded);  // reloaded, and failed
  EXPECT_TRUE(W->Blocks[0].Loaded);   // left alone
  ASSERT_EQ(ShownMessageBoxes().size(), before + 1);
  EXPECT_EQ(ShownMessageBoxes().back().Request.Text, "1 個の外部参照データの読込が出来ませんでした");
  // The count is back at zero once the message has reported it.
  EXPECT_EQ(ExternalRefFailures, 0);
  EXPECT_EQ(W->UndoGeneration, generation);  // the opener records the generation
}

TEST_F(InFileDialogTest, APathModeChangeAloneCountsAsAChangeForTheLauncher) {
  InstallInFileDialog();
  bool changedByOk = false;
  // The action must be registered before the launcher runs, because ExecInFileDialog returns only
  // after the dialog has closed.
  kvtest::WhenDialogShows<TFCadInFile>([&](TFCadInFile& D) {
    D.LV->topLevelItem(0)->setSelected(true);
    QTest::mouseClick(D.RB_InFType2, Qt::LeftButton);
    // The row shows the new mode as soon as the radio button is clicked; the block itself gets it
    // on OK.
    changedByOk = S(D.LV->topLevelItem(0)->text(5)) == "相対パス";
    QTest::mouseClick(D.BB_SaveEnd, Qt::LeftButton);
  });
  const std::int64_t generation = W->UndoGeneration;
  EXPECT_TRUE(ExecInFileDialog(W));
  EXPECT_TRUE(changedByOk);
  EXPECT_EQ(W->Blocks[0].FileType, 1);
  EXPECT_TRUE(W->Blocks[0].Loaded);  // nothing reloaded
  // Through the launcher the generation rises, whereas calling the OK handler directly leaves it
  // as it was.
  EXPECT_GT(W->UndoGeneration, generation);
  EXPECT_TRUE(W->IsModified());
  // Cancel drops a path-mode change.
  kvtest::WhenDialogShows<TFCadInFile>([&](TFCadInFile& D) {
    D.LV->topLevelItem(1)->setSelected(true);
    QTest::mouseClick(D.RB_InFType2, Qt::LeftButton);
    QTest::mouseClick(D.BB_CancelEnd, Qt::LeftButton);
  });
  EXPECT_FALSE(ExecInFileDialog(W));
  EXPECT_EQ(W->Blocks[1].FileType, 0);
}

TEST_F(InFileDialogTest, ChoosingAMetafileSetsThePictureKind) {
  Files.Put("drawing.EMF", "emf");
  TFCadInFile& d = Open();
  Select(2);
  kvtest::WhenDialogShows<TOtOpenDialog>([&](TOtOpenDialog& D) {
    D.selectFile(QString::fromStdString(Files.Os("drawing.EMF")));
    // QFileDialog declares accept as protected; the cast reaches the public one of QDialog, and
    // the virtual call still runs the file dialog's own code.
    static_cast<QDialog&>(D).accept();
  });
  d.btnFileClick();
  EXPECT_EQ(d.Rows()[2].NewPath, Files.Path("drawing.EMF"));
  EXPECT_EQ(d.Rows()[2].StorageKind, 1);
  d.BB_SaveEndClick();
  // Pictures[1] is the picture appended in SetUp, shown as row 2. OK carries the row's StorageKind
  // over into PicFormat.
  EXPECT_EQ(W->Pictures[1].PicFormat, 1);
  EXPECT_EQ(W->Pictures[1].FileName, Files.Path("drawing.EMF"));
}

TEST_F(InFileDialogTest, ThePlacementAndColumnWidthsAreKept) {
  TFCadInFile& d = Open();
  d.LV->setColumnWidth(3, 77);
  // Closing the dialog writes the settings, so the ini file is opened only after this.
  d.reject();
  TIniFile ini(SettingsDir + "formpos.ini");
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(ini.ValueExists("InFileControl", "Colum" + std::to_string(i))) << i;
  EXPECT_EQ(ini.ReadInteger("InFileControl", "Colum3", 0), 77);
  // The defaults of -1 here and 0 for the width differ from the expected values, so a missing key
  // cannot pass.
  EXPECT_EQ(ini.ReadInteger("InFileControl", "State", -1), 0);
  EXPECT_GT(ini.ReadInteger("InFileControl", "ClientWidth", 0), 0);
  Dialog.reset();
  TFCadInFile again(Main.get());
  // The second dialog is never shown, so the width must already be restored by its constructor.
  EXPECT_EQ(again.LV->columnWidth(3), 77);
}

}  // namespace

}  // namespace kvtest::in_file_dialog_test
