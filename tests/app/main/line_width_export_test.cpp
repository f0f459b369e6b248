// Line widths of lines drawn with the line command and the default input settings: one
// pixel on the screen for a thin pen, and each pen's own width in the DXF lineweights
// and the PDF strokes, as ezdxf and the decompressed PDF page show.
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>

#include "app/commands/line/draw_command_fixture.h"
#include "app/main/file_dialog_driver.h"
#include "app/main/form_positions.h"
#include "app/main/save_dialog_panels.h"
#include "app/window/render/render_shared.h"
#include "components/dialogs/ot_save_dialog.h"
#include "model/environment/main_settings.h"
#include "model/environment/settings_folder.h"
#include "platform/file_system.h"

namespace kvtest::line_width_export_test {  // own namespace: the test sources are compiled several to a unit

namespace kvtest {
namespace {

std::string RunTool(const QString& Program, const QStringList& Args) {
  QProcess p;
  p.start(Program, Args);
  p.waitForFinished(120000);
  return p.readAllStandardOutput().toStdString() + p.readAllStandardError().toStdString();
}

class LineWidthExportTest : public TDrawCommandTest {
protected:
  void SetUp() override {
    TDrawCommandTest::SetUp();
    QDir().mkpath(QString::fromStdString(Files.Os("out")));
    DataFolders.Dxf = DataFolders.Pdf = Files.Path("out") + "\\";
    UseLastPath = false;
    // The default input state of the program, not the fixture's.
    W->InpData.Assign(Main->InputState);
    W->DrawData.Pens[1].Width = 0.13;
    W->DrawData.Pens[2].Width = 2.0;
    // Each element's own width on screen and in the exports (a first start shows
    // layer widths).
    RenderShared().DisplayWidthMode = 3;
    Main->SnapMask = SnapBit(cStVP_Abs);
    StartMode("SB_Mode01");
    for (std::uint8_t pen : {1, 2}) {
      W->InpData.PenNo = pen;
      const double y = pen == 1 ? 13 : 47;
      MouseClickAt(PixelOf(-31, y));
      MouseClickAt(PixelOf(127, y));
    }
  }
  void TearDown() override {
    RenderShared().ShowThickLines = false;
    TDrawCommandTest::TearDown();
  }
  // Rows of ink across a line at world X: how thick the screen draws it.
  int InkRowsAt(double X, double Y) {
    W->SetXorPreview(1, 0);
    W->DrawArea->Repaint();
    const QImage shot = BackBuffer();
    const QPoint c = PixelOf(X, Y);
    const QRgb background = shot.pixel(c.x(), c.y() + 12);
    int rows = 0;
    for (int dy = -6; dy <= 6; ++dy) rows += shot.pixel(c.x(), c.y() + dy) != background;
    return rows;
  }
  void ExportAs(int Type, const char* Name) {
    WhenDialogShows<TOtSaveDialog>([Name](TOtSaveDialog& D) {
      TypeFileName(D, QString::fromLatin1(Name));
      D.accept();
    });
    Main->OUTClick(Type);
  }
};

TEST_F(LineWidthExportTest, ThinPensShowOnePixelAndTheExportsWriteEachPensWidth) {
  ASSERT_EQ(W->Elements.Count(), 2);
  for (std::int32_t i = 1; i <= 2; ++i) EXPECT_EQ(W->Elements[i].Attr.LineUseWidthSw, UseSw::Pen) << i;
  EXPECT_EQ(InkRowsAt(23, 13), 1);
  EXPECT_EQ(InkRowsAt(23, 47), 1);
  // With line widths shown the thin pen stays one pixel and the heavy one is wider.
  RenderShared().ShowThickLines = true;
  EXPECT_EQ(InkRowsAt(23, 13), 1);
  EXPECT_GT(InkRowsAt(23, 47), 1);

  ExportAs(2, "widths");
  ASSERT_TRUE(Files.Exists("out/widths.DXF")) << Files.Entries("out").join(QLatin1Char(' ')).toStdString();
  const std::string weights = RunTool(
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral("-c"),
       QStringLiteral("import ezdxf, sys\n"
                      "d = ezdxf.readfile(sys.argv[1])\n"
                      "print(' '.join(str(e.dxf.lineweight) for e in d.modelspace().query('LINE')))"),
       QString::fromStdString(Files.Os("out/widths.DXF"))});
  EXPECT_EQ(weights, "13 200\n");

  ExportAs(11, "widths");
  ASSERT_TRUE(Files.Exists("out/widths.PDF"));
  RunTool(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"),
                               QString::fromStdString(Files.Os("out/widths.PDF")), QString::fromStdString(Files.Os("plain.pdf"))});
  const QString page = QString::fromStdString(Files.Get("plain.pdf"));
  std::vector<double> widths;
  const QRegularExpression op(QStringLiteral("(?:^|\\s)([0-9.]+) w\\s"));
  for (auto m = op.globalMatch(page); m.hasNext();) widths.push_back(m.next().captured(1).toDouble());
  const double mm = 72 / 25.4;
  const auto has = [&](double Points) {
    return std::any_of(widths.begin(), widths.end(), [&](double w) { return std::abs(w - Points) < 0.01; });
  };
  EXPECT_TRUE(has(0.13 * mm)) << page.toStdString().substr(0, 2000);
  EXPECT_TRUE(has(2.0 * mm));
  const std::string info = RunTool(QStringLiteral("pdfinfo"), {QString::fromStdString(Files.Os("out/widths.PDF"))});
  EXPECT_EQ(info.find("\x1b"), std::string::npos) << info;
  EXPECT_EQ(info.find("Title:"), std::string::npos) << info;  // none given, none shown
}

// The view menu's "太線画面表示表現" is what the user has: it draws the heavy pen wide
// and the thin one at one pixel, and taken off again draws both thin; the setting read
// at start reaches the drawing the same way.
TEST_F(LineWidthExportTest, TheThickLineMenuItemDrawsLineWidths) {
  ASSERT_FALSE(Main->PMK_DspTraceLine->isChecked());
  Main->PMK_DspTraceLine->trigger();
  EXPECT_TRUE(Main->PMK_DspTraceLine->isChecked());
  EXPECT_EQ(InkRowsAt(23, 13), 1);
  const int wide = InkRowsAt(23, 47);
  EXPECT_GT(wide, 2);
  Main->PMK_DspTraceLine->trigger();
  EXPECT_FALSE(Main->PMK_DspTraceLine->isChecked());
  EXPECT_EQ(InkRowsAt(23, 47), 1);
  const std::string formPos = "[TLine]\r\n画面表示線太さ=3\r\n[Display]\r\n太線画面表示表現=1\r\n";
  ASSERT_TRUE(WriteFileBytes(SettingsDir + "formpos.ini", formPos.data(), formPos.size()));
  LoadFormPos(*Main);
  EXPECT_TRUE(Main->PMK_DspTraceLine->isChecked());
  EXPECT_EQ(InkRowsAt(23, 47), wide);
}

}  // namespace
}  // namespace kvtest

}  // namespace kvtest::line_width_export_test
