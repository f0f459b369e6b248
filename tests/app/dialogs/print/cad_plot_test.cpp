// The batch print: which files of a folder are listed, the ticked ones printed in order
// with the progress the dialog shows, the sorting of the list, and the rate checks.
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "app/app_test_env.h"
#include "app/dialogs/print/cad_plot.h"
#include "app/main/file_dialog_driver.h"
#include "app/main/print_tool.h"
#include "components/combos/q_his_combo.h"
#include "files/kvd_writer.h"
#include "files/xml_side_file.h"
#include "model/environment/main_settings.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/print_setup.h"
#include "platform/program_path.h"

namespace kvtest {
namespace {

class CadPlotTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    ResetPrintSetupForTests();
    DrawingSettings.SaveXmlData = true;
    DataFolders.Kvd = Files.Path("data") + "\\";
    ForceDirectories(Files.Path("data/sub"));
  }
  void TearDown() override {
    ResetPrintSetupForTests();
    TAppTest::TearDown();
  }
  std::string Drawing(const std::string& Name, std::uint8_t Count = 0, double PaperW = 420) {
    TKvdDrawingStore s;
    s.Paper = TPaperSize{PaperW, 297, "A3", 1};
    TCadRec& r = s.Elements.Append();
    r.Kind = 1;
    r.X1 = 10, r.Y1 = 10, r.X2 = 100, r.Y2 = 80;
    const std::string path = Files.Path("data/" + Name);
    EXPECT_EQ(SaveKvdFile(path, s.Refs(false), TKvdSaveOptions{}), 0) << Name;
    if (Count) SavePrintInfoXml(PrintInfoXmlPath(path), false, Count);
    return path;
  }
  static std::vector<std::string> Column(const TFCadPlot& D, int C) {
    std::vector<std::string> out;
    for (int i = 0; i < D.Lv_Kvd->topLevelItemCount(); ++i) out.push_back(QStringToSjis(D.Lv_Kvd->topLevelItem(i)->text(C)));
    return out;
  }
  static std::string Base(const std::string& Path) { return Path.substr(Path.find_last_of("\\/") + 1); }
};

TEST_F(CadPlotTest, ListsNativeDrawingsOfEveryCaseAndNothingElse) {
  Drawing("x.kvd", 9);
  Drawing("X.KVD", 10);
  Drawing("sub/y.kvd", 2);
  Drawing("z.kvd");
  Drawing("w.kvd");
  QFile::copy(QString::fromStdString(Files.Os("data/x.kvd")), QString::fromStdString(Files.Os("data/x.kvd.bak")));
  const std::string bad = std::string("\x07Kivado.", 8) + std::string(40, '\x7F');
  WriteFileBytes(Files.Path("data/bad.kvd"), bad.data(), bad.size());
  // A link back up: the walk must end.
  QFile::link(QString::fromStdString(Files.Os("data")), QString::fromStdString(Files.Os("data/sub/loop")));
  TFCadPlot d(Main.get());
  d.show();
  ASSERT_EQ(d.PlotCount, 5);
  std::vector<std::string> names;
  for (const std::string& f : Column(d, 1)) names.push_back(Base(f));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"X.KVD", "w.kvd", "x.kvd", "y.kvd", "z.kvd"}));
  // Paths show with "/", the folder's as the list's.
  for (const std::string& f : Column(d, 1)) EXPECT_EQ(f.find('\\'), std::string::npos) << f;
  EXPECT_EQ(d.CB_DataPath->Text(), ShownPathText(DataFolders.Kvd));
  EXPECT_EQ(d.CB_DataPath->Text().find('\\'), std::string::npos);
  // Without subfolders the folder's own drawings only.
  d.CHB_SubSearch->setChecked(false);
  d.SB_UPDATE->click();
  EXPECT_EQ(d.PlotCount, 4);

  // "印刷回数" sorts as numbers, the first click descending; "ファイル名" ignores case.
  d.CHB_SubSearch->setChecked(true);
  d.SB_UPDATE->click();
  QHeaderView* header = d.Lv_Kvd->header();
  emit header->sectionClicked(8);
  std::vector<std::string> counts = Column(d, 8);
  EXPECT_EQ(counts.front(), "10");
  emit header->sectionClicked(8);
  counts = Column(d, 8);
  EXPECT_EQ(counts.back(), "10");
  EXPECT_EQ(counts[counts.size() - 2], "9");
  emit header->sectionClicked(1);  // descending (the list's flag goes on flipping)
  emit header->sectionClicked(1);
  std::vector<std::string> files;
  for (const std::string& f : Column(d, 1)) files.push_back(Base(f));
  // By the whole path: the subfolder's drawing comes before w, x and X side by side.
  EXPECT_EQ(files, (std::vector<std::string>{"y.kvd", "w.kvd", files[2], files[3], "z.kvd"}));
  EXPECT_EQ(UpperCaseAscii(files[2]), "X.KVD");
  EXPECT_EQ(UpperCaseAscii(files[3]), "X.KVD");
  d.reject();
}

TEST_F(CadPlotTest, PrintsTheTickedDrawingsWithProgressAndCounts) {
  for (const char* n : {"a.kvd", "b.kvd", "c.kvd", "d.kvd"}) Drawing(n, std::string(n) == "b.kvd" ? 255 : 3);
  Drawing("e.kvd", 3, 594);
  TFCadPlot d(Main.get());
  d.show();
  ASSERT_EQ(d.PlotCount, 5);
  d.Lv_Kvd->topLevelItem(1)->setCheckState(0, Qt::Checked);
  d.Lv_Kvd->topLevelItem(4)->setCheckState(0, Qt::Checked);
  QueuePrintDialogAnswer(TPrintDialogAnswer{true, Files.Os("batch.pdf"), 50});
  QTest::mouseClick(d.SB_PrintOut, Qt::LeftButton);
  ASSERT_EQ(d.PrintedFiles.size(), 2u);
  EXPECT_EQ(Base(d.PrintedFiles[0]), "b.kvd");
  EXPECT_EQ(Base(d.PrintedFiles[1]), "e.kvd");
  ASSERT_EQ(d.ProgressSeen.size(), 3u);
  const std::string head = "  デ－タ送信中  ・・・・   [ 図面デ－タ　";
  EXPECT_EQ(d.ProgressSeen[1], std::make_pair(head + "１／２ ]", 50));
  EXPECT_EQ(d.ProgressSeen[2], std::make_pair(head + "２／２ ]", 100));
  EXPECT_FALSE(d.PProg->isVisible());
  EXPECT_TRUE(Files.Exists("batch.pdf"));
  // 255 stays 255, in the list and in the side file; 3 becomes 4.
  EXPECT_EQ(Column(d, 8)[1], "255");
  EXPECT_EQ(Column(d, 8)[4], "4");
  EXPECT_EQ(Column(d, 7)[4], "済");
  EXPECT_EQ(Column(d, 7)[0], "未");
  bool printed = false;
  std::uint8_t count = 0;
  ASSERT_EQ(LoadPrintInfoXml(PrintInfoXmlPath(d.PrintedFiles[0]), printed, count), pxrOk);
  EXPECT_TRUE(printed);
  EXPECT_EQ(count, 255);
  ASSERT_EQ(LoadPrintInfoXml(PrintInfoXmlPath(d.PrintedFiles[1]), printed, count), pxrOk);
  EXPECT_EQ(count, 4);
  d.reject();
}

TEST_F(CadPlotTest, TheRateIsCheckedAndAutomaticFitsEachPaper) {
  Drawing("a.kvd");
  TFCadPlot d(Main.get());
  d.show();
  d.Lv_Kvd->topLevelItem(0)->setCheckState(0, Qt::Checked);
  // A rate outside 10..1000 starts nothing.
  d.EB_Kakusyuku->setText(QStringLiteral("-5"));
  PushQueuedMessageBoxAnswer(mrOk);
  QTest::mouseClick(d.SB_PrintOut, Qt::LeftButton);
  EXPECT_TRUE(d.PrintedFiles.empty());
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "１０～１０００までの数値を入力してください！");
  EXPECT_EQ(d.EB_Kakusyuku->text(), QStringLiteral("100"));
  EXPECT_EQ(PrintDialogsShown(), 0);
  // "自動拡縮": rate 0, and the drawing is printed fitted.
  QTest::mouseClick(d.CB_AutoKakusyuku, Qt::LeftButton);
  EXPECT_TRUE(d.PlotAutoRate);
  EXPECT_EQ(d.PlotRate, 0);
  QueuePrintDialogAnswer(TPrintDialogAnswer{true, Files.Os("fit.pdf"), 50});
  QTest::mouseClick(d.SB_PrintOut, Qt::LeftButton);
  EXPECT_EQ(d.PrintedFiles.size(), 1u);
  EXPECT_EQ(d.PlotRate, 0);
  // Unticked, nothing happens.
  d.Lv_Kvd->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
  QTest::mouseClick(d.SB_PrintOut, Qt::LeftButton);
  EXPECT_EQ(PrintDialogsShown(), 1);
  d.reject();
}

// The batch button and the /P start show the dialog; /P ends the program after it.
TEST_F(CadPlotTest, PrintOnlyStartShowsTheBatchAndEnds) {
  bool shown = false;
  WhenDialogShows<TFCadPlot>([&](TFCadPlot& D) {
    shown = true;
    D.reject();
  });
  Start({"/P"});
  ASSERT_TRUE(WaitUntil([&] { return shown; }));
  ::kvtest::SettleEvents();
  EXPECT_FALSE(Main->isVisible());
  EXPECT_TRUE(Windows().empty());
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

}  // namespace
}  // namespace kvtest
