// "Kivado /P plan.kvd": the named drawing printed without the main window showing, as
// the program's own start (which then ends) and handed over to a running program
// (whose window and drawings stay as they are); the pages judged with pdfinfo.
#include <QProcess>
#include <QtPrintSupport/QPrinter>

#include "app/app_test_env.h"
#include "app/main/command_line.h"
#include "app/main/print_tool.h"
#include "platform/print_setup.h"

namespace kvtest {
namespace {

std::string PdfInfo(const std::string& File) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {QString::fromStdString(File)});
  p.waitForFinished(60000);
  return p.readAllStandardOutput().toStdString();
}

class PrintOnlyStartTest : public TAppTest {
protected:
  void SetUp() override {
    ResetPrintSetupForTests();
    TAppTest::SetUp();
    DrawingSettings.SaveXmlData = false;
  }
  void TearDown() override {
    ResetPrintSetupForTests();
    TAppTest::TearDown();
  }
  // The program's printer prints into File.
  void PrintInto(const std::string& File) {
    QPrinter& printer = ProgramPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(File));
    printer.setResolution(72);
  }
};

TEST_F(PrintOnlyStartTest, AFreshStartPrintsTheNamedDrawingUnseenAndEnds) {
  const std::string plan = WriteDrawing("plan.kvd", 3);
  PrintInto(Files.Os("plan.pdf"));
  bool shown = false;
  struct TWatch : QObject {
    bool* Shown;
    explicit TWatch(bool* S) : Shown(S) {}
    bool eventFilter(QObject*, QEvent* E) override {
      if (E->type() == QEvent::Show) *Shown = true;
      return false;
    }
  } watch(&shown);
  Main->installEventFilter(&watch);
  Main->Arguments = {"/P", plan};
  Main->ProcessCommandLine();
  ASSERT_TRUE(WaitUntil([this] { return Files.Exists("plan.pdf") && Windows().empty(); }));
  EXPECT_FALSE(shown);
  EXPECT_FALSE(Main->isVisible());
  EXPECT_NE(PdfInfo(Files.Os("plan.pdf")).find("Pages:           1"), std::string::npos);
  EXPECT_TRUE(ShownMessageBoxes().empty());
  Main->removeEventFilter(&watch);
}

TEST_F(PrintOnlyStartTest, AHandOverPrintsAndClosesOnlyTheNamedDrawing) {
  Start();
  ASSERT_EQ(Windows().size(), 1u);
  TFCadMDI* own = Windows()[0];
  own->OpeUndo.Save();  // the user's work: not reused for the file
  const std::string plan = WriteDrawing("plan.kvd", 2);
  PrintInto(Files.Os("handed.pdf"));
  Main->WMCopyData(1, HandOverText({"/P", plan}));
  ASSERT_TRUE(WaitUntil([this] { return Files.Exists("handed.pdf") && Windows().size() == 1u; }));
  EXPECT_EQ(Windows()[0], own);
  EXPECT_EQ(Main->CurrentDrawing, own);
  EXPECT_TRUE(Main->isVisible());
  EXPECT_NE(PdfInfo(Files.Os("handed.pdf")).find("Pages:           1"), std::string::npos);
}

}  // namespace
}  // namespace kvtest
