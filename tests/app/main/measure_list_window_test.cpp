// The measuring result window on the real main window: the grid's looks while a drawing
// is open, the copy, the six save formats judged by outside readers (Python's csv,
// xmllint), the close button and the window's place; and a screenshot of it for a look.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <cstdlib>

#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/look_shot.h"
#include "app/main/file_dialog_driver.h"
#include "app/main/measure_list_export.h"
#include "app/main/measure_list_window.h"
#include "app/panels/panel_values.h"
#include "components/dialogs/ot_save_dialog.h"
#include "platform/file_system.h"

namespace kvtest {
namespace {

class MeasureListWindowTest : public TDrawCommandTest {
protected:
  void SetUp() override {
    TDrawCommandTest::SetUp();
    W->Areas[0].Scale = 1;
    W->Areas[0].ScaleDen = 1;
    List = Main->findChild<TMeasureListWindow*>(QStringLiteral("TW_MeasureList"));
    ASSERT_NE(List, nullptr);
  }
  // A coordinate measurement of two points, the result window open.
  void MeasureTwoCoordinates() {
    AddLine(0, 0, 12.5, -3);
    AddLine(12.5, -3, 20, 7.25);
    Main->SnapMask = SnapBit(cStEP);
    QTest::mouseClick(Main->FindModeButton("SB_Mode52"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    auto* kind = dynamic_cast<TShineSpeedButton*>(Sub->PanelControl(18, "SB_Measure3"));
    ASSERT_NE(kind, nullptr);
    QTest::mouseClick(kind, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_EQ(Main->MeasureKind, 3);
    for (const TPoint2D p : {TPoint2D{0, 0}, TPoint2D{12.5, -3}, TPoint2D{20, 7.25}}) MouseClickAt(PixelOf(p.X, p.Y));
    auto* show = dynamic_cast<TShineSpeedButton*>(Sub->PanelControl(18, "SB_MeasureDspList"));
    QTest::mouseClick(show, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(List->isVisible());
  }
  // Saves through the dialog with Name typed; the text of the file written (Written,
  // when the dialog adds to the name).
  std::string SaveAs(int Filter, const std::string& Name, const std::string& Written = "") {
    WhenDialogShows<TOtSaveDialog>([Filter, Name, this](TOtSaveDialog& D) {
      EXPECT_EQ(QStringToSjis(D.windowTitle()), "デ－タの保存");
      D.SetFilterIndex(Filter);
      emit D.filterSelected(D.nameFilters()[Filter - 1]);
      TypeFileName(D, QString::fromStdString(Files.Os(Name)));
      D.accept();
    });
    QTest::mouseClick(List->BitBtn2, Qt::LeftButton);
    std::string text;
    EXPECT_TRUE(ReadFileText(Files.Path(Written.empty() ? Name : Written), text)) << Name;
    return text;
  }
  // Runs a checker program on the file; its standard output.
  std::string Run(const std::string& Program, const std::vector<std::string>& Args, int& Exit) {
    QStringList args;
    for (const std::string& a : Args) args << QString::fromStdString(a);
    QProcess p;
    p.start(QString::fromStdString(Program), args);
    p.waitForFinished(60000);
    Exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput().toStdString() + p.readAllStandardError().toStdString();
  }
  TMeasureListWindow* List = nullptr;
};

TEST_F(MeasureListWindowTest, RowsAlternateAndAlignWhileADrawingIsOpen) {
  MeasureTwoCoordinates();
  const struct {
    int Row, Col;
    std::int32_t Colour;
    int Align;
  } cases[] = {
      {0, 1, -1, Qt::AlignHCenter | Qt::AlignVCenter},  {1, 0, 0x00D8D7FF, Qt::AlignHCenter | Qt::AlignVCenter},
      {1, 2, 0x00D8D7FF, Qt::AlignRight | Qt::AlignVCenter}, {2, 3, 0x00FFFFDF, Qt::AlignRight | Qt::AlignVCenter},
      {3, 1, 0x00D8D7FF, Qt::AlignRight | Qt::AlignVCenter},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(List->SG_MGetCellColor(c.Row, c.Col), c.Colour) << c.Row << "," << c.Col;
    EXPECT_EQ(List->SG_MGetAlignment(c.Row, c.Col), c.Align) << c.Row << "," << c.Col;
  }
  // The grid paints them: a value cell of row 1 shows light pink.
  QApplication::processEvents();
  const QImage grid = List->SG_M->viewport()->grab().toImage();
  const QRect cell = List->SG_M->visualRect(List->SG_M->model()->index(1, 3));
  EXPECT_EQ(grid.pixel(cell.left() + 3, cell.center().y()), qRgb(0xFF, 0xD7, 0xD8));
  SaveLookShot(*List, "measure_window.png");
  // Copy: every cell, tab-separated.
  QTest::mouseClick(List->BitBtn1, Qt::LeftButton);
  const std::string copied = QStringToSjis(QGuiApplication::clipboard()->text());
  EXPECT_EQ(copied.substr(0, copied.find('\n')), "No.\tX座標\tY座標\t角度");
  EXPECT_NE(copied.find("12.50\t-3.00"), std::string::npos);
  // "閉じる" hides the window and releases the panel's button.
  QTest::mouseClick(List->BitBtn5, Qt::LeftButton);
  EXPECT_FALSE(List->isVisible());
  EXPECT_FALSE(ControlChecked(Sub->PanelControl(18, "SB_MeasureDspList")));
}

TEST_F(MeasureListWindowTest, SavedFilesReadBackInTheirReaders) {
  MeasureTwoCoordinates();
  // CSV through Python's csv module, as Shift-JIS.
  SaveAs(1, "m.csv");
  int exit = -1;
  const std::string rows = Run("/usr/bin/python3",
                               {"-c",
                                "import csv,sys\n"
                                "r=list(csv.reader(open(sys.argv[1],encoding='cp932',newline='')))\n"
                                "print(len(r));print('|'.join(r[0]).encode('utf-8').hex());print('|'.join(r[2]))",
                                Files.Os("m.csv")},
                               exit);
  ASSERT_EQ(exit, 0) << rows;
  const std::string header = SjisToUtf8("No.|X座標|Y座標|角度");
  std::string hex;
  for (unsigned char ch : header) {
    static const char* const digits = "0123456789abcdef";
    hex += digits[ch >> 4], hex += digits[ch & 15];
  }
  EXPECT_EQ(rows.substr(0, rows.find('\n')), "3");  // the titles and two points
  EXPECT_NE(rows.find(hex), std::string::npos) << rows;
  EXPECT_NE(rows.find("2|20.00|7.25|"), std::string::npos) << rows;
  // XML after a coordinate measurement names its fields; xmllint accepts it.
  const std::string xml = SaveAs(6, "m.xml");
  for (const char* field : {"<No.>", "<X座標>", "<Y座標>", "<角度>", "<MeasureList>", "<Kivado>"})
    EXPECT_NE(xml.find(field), std::string::npos) << field;
  Run("/usr/bin/xmllint", {"--noout", Files.Os("m.xml")}, exit);
  EXPECT_EQ(exit, 0);
  // The Excel sheet is XML too; the typed name without extension takes the entry's.
  const std::string sheet = SaveAs(5, "sheet", "sheet.xls");
  EXPECT_NE(sheet.find("<Data ss:Type=\"Number\">12.50</Data>"), std::string::npos);
  EXPECT_TRUE(FileExists(Files.Path("sheet.xls")));
  Run("/usr/bin/xmllint", {"--noout", Files.Os("sheet.xls")}, exit);
  EXPECT_EQ(exit, 0);
  for (const auto& f : {std::pair<int, const char*>{3, "m.html"}, {4, "m.doc"}}) {
    const std::string html = SaveAs(f.first, f.second);
    EXPECT_NE(html.find("<td>12.50</td>"), std::string::npos) << f.second;
    Run("/usr/bin/xmllint", {"--html", "--noout", Files.Os(f.second)}, exit);
    EXPECT_EQ(exit, 0) << f.second;
  }
  const std::string text = SaveAs(2, "m.asc");
  EXPECT_NE(text.find("No. X座標 Y座標 角度"), std::string::npos) << text;
  // The entry chosen last is offered again.
  EXPECT_EQ(List->SaveFilterIndex, 2);
}

TEST(MeasureListExportTest, UnnamedFieldsAndSpecialCharacters) {
  const TGridCells cells = {{"No.", "角度", "", ""}, {"1", "a<b&\"c\",d", "", ""}};
  const std::string xml = GridToXml(cells, "MeasureList", "Kivado", {"No.", "角度", "", ""});
  EXPECT_NE(xml.find("<角度>a&lt;b&amp;&quot;c&quot;,d</角度>"), std::string::npos);
  EXPECT_EQ(xml.find("<>"), std::string::npos);  // a field without a name is left out
  EXPECT_NE(GridToCsv(cells).find("\"a<b&\"\"c\"\",d\""), std::string::npos);
}

TEST_F(MeasureListWindowTest, NothingWithoutADrawingAndTheWindowComesBackOnTheDesktop) {
  MeasureTwoCoordinates();
  List->hide();
  QScreen* screen = List->screen();
  ASSERT_NE(screen, nullptr);
  const QRect desk = screen->availableGeometry();
  List->move(desk.right() + 500, desk.top() + 40);
  List->show();
  EXPECT_LT(List->frameGeometry().left(), desk.right());
  EXPECT_EQ(List->frameGeometry().top(), desk.top() + 40);
  W->close();
  QApplication::processEvents();
  ASSERT_EQ(Main->GetActiveDrawing(), nullptr);
  EXPECT_EQ(List->SG_MGetCellColor(1, 1), -1);
  EXPECT_EQ(List->SG_MGetAlignment(1, 1), 0);
  QTest::mouseClick(List->BitBtn2, Qt::LeftButton);  // no dialog opens
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace kvtest
