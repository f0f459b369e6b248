// The drawing-to-PDF export through the main window's save dialog, judged by the
// outside PDF tools: qpdf checks the file, pdffonts its fonts, pdftotext gives back the
// texts, and pdftoppm's rendering is compared with the print render of the drawing.
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <cmath>

#include "app/app_test_env.h"
#include "app/main/file_dialog_driver.h"
#include "app/main/save_dialog_panels.h"
#include "app/window/drawing_painter.h"
#include "components/dialogs/ot_save_dialog.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "model/geometry/paint_box_view.h"
#include "platform/atomic_file.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/picture.h"

namespace kvtest::pdf_drawing_export_test {  // own namespace: the test sources are compiled several to a unit

namespace kvtest {
namespace {

// Drives the PDF export of a drawing window through the save dialog and judges the written file
// with command-line PDF tools. Tests fill the element lists of the first drawing window, call
// Export, then pass the file to RunTool or read its bytes back. Export registers its dialog
// handler before it triggers the menu command, because the command opens the dialog the handler
// has to answer. PrintRender paints the same lists offscreen, and InkMisses compares that image
// with the rasterised PDF. RunTool joins standard error behind standard output, so a failed search
// can show what the tool complained about.
std::string RunTool(const QString& Program, const QStringList& Args) {
  QProcess p;
  p.start(Program, Args);
  // Waits two minutes at most. The result is not looked at: after a timeout the output gathered so
  // far is returned, and the caller's search in it decides.
  p.waitForFinished(120000);
  return p.readAllStandardOutput().toStdString() + p.readAllStandardError().toStdString();
}

// Colours hold red in the low byte and blue in the high one: 0x0000FF is the red that a later test
// looks for as "1 0 0 RG".
TCadRec Shape(std::uint8_t Kind, std::int32_t Colour) {
  TCadRec r;
  r.Kind = Kind;
  r.Attr.LStyle = 1;
  r.Attr.PenNo = 1;
  r.Attr.LineCol = Colour;
  r.Attr.LineWidth = 0.35;
  r.Attr.Alpha = 100;
  return r;
}

class PdfDrawingExportTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    Start();
    W = Windows().at(0);
    // Portrait A4 in millimetres. PrintRender has the same 210 and 297 written in, so a change
    // here needs one there too.
    W->Paper = TPaperSize{210, 297, "A4", 0};
  }
  void TearDown() override {
    // Runs after a failed ASSERT as well, so an injected write fault cannot leak into the next
    // test.
    SetAtomicWriteFault(TAtomicWriteFault::None);
    TAppTest::TearDown();
  }
  void Add(TCadRec R) {
    // The extents are worked out on the by-value copy before it is appended, so the caller's
    // record stays as it was.
    UpdateRecExtents(*W->DrawArea, W->Pool, R);
    W->Elements.Append(R);
  }
  void AddText(const std::string& Text, const std::string& Font, double X, double Y, std::uint8_t Dire, double Angle) {
    TCadRec t = Shape(CadKind::Text, 0x000000);
    t.MKX = X, t.MKY = Y, t.Height = t.Width = 8, t.Posi = 1, t.Dire = Dire, t.Angle = Angle;
    // Text and font are kept in the window's pool and the record holds only their ids. Both must
    // be set before Add, which passes the pool on for the extents.
    t.TextId = StrPoolAdd(W->Pool, Text);
    t.FontId = StrPoolAdd(W->Pool, Font);
    Add(t);
  }
  // A drawing of every kind.
  void BuildFixture() {
    TCadRec line = Shape(CadKind::Line, 0x0000FF);
    line.X1 = 20, line.Y1 = 20, line.X2 = 190, line.Y2 = 30, line.Edge1 = 3, line.Edge2 = 1;
    line.EdgeSize1 = line.EdgeSize2 = 5;
    Add(line);
    TCadRec circle = Shape(CadKind::Circle, 0x000000);
    circle.CX = 60, circle.CY = 80, circle.R = 20, circle.FlatRatio = 1;
    circle.Attr.FillPtn = 1, circle.Attr.FillCol = 0xFF8000;
    Add(circle);
    // The corners run round a 60 by 40 figure. They serve twice: as polygon vertices here and,
    // moved and shrunk, as the sides of block 1.
    const double sq[4][2] = {{110, 60}, {170, 60}, {170, 100}, {110, 100}};
    for (int i = 0; i < 4; ++i) {
      TCadRec v = Shape(CadKind::Vertex, 0x008000);
      // The first vertex gets 1, the last 3 and the two between 0, so the flags mark where the run
      // of four records begins and ends.
      v.PointFlag = i == 0 ? 1 : i == 3 ? 3 : 0;
      v.X = v.InX = v.OutX = sq[i][0];
      v.Y = v.InY = v.OutY = sq[i][1];
      v.Attr.FillPtn = 4, v.Attr.FillCol = 0x008000;
      // Each vertex carries the box of the whole figure, 110 to 170 by 60 to 100. It is set by
      // hand because these records bypass Add.
      v.Box.OrgX = 110, v.Box.OrgY = 60, v.Box.Width = 60, v.Box.Height = 40;
      W->Elements.Append(v);
    }
    AddText("図面テスト", "ＭＳ ゴシック", 20, 200, 0, 0);
    // The '@' font and the quarter turn make this the vertical text, for which the test expects a
    // second font entry ending in V.
    AddText("縦書き", "@ＭＳ 明朝", 190, 280, 1, -PiExt / 2);
    TPicRec pic;
    // The id ties the bitmap to the image record below, whose PicId must be the same number.
    pic.Id = 5;
    pic.Picture = std::make_shared<TPicture>();
    QImage image(100, 50, QImage::Format_RGB32);
    image.fill(qRgb(0, 160, 0));
    pic.Picture->SetImage(image);
    W->Pictures.Append(pic);
    TCadRec picture = Shape(CadKind::Image, 0);
    picture.PicId = 5;
    // 40 by 20 keeps the 2 to 1 ratio of the 100 by 50 bitmap.
    picture.Box.OrgX = 20, picture.Box.OrgY = 230, picture.Box.Width = 40, picture.Box.Height = 20;
    W->Elements.Append(picture);
    // Block 2 holds an insert of block 1, a square; block 2 is placed turned.
    TBlockG b1, b2;
    b1.BHandle = 1, b2.BHandle = 2;
    W->Blocks = {b1, b2};
    for (int i = 0; i < 4; ++i) {
      TCadRec side = Shape(CadKind::Line, 0xFF0000);
      side.OwnerBHandle = 1;
      // Moves the figure's corner to the origin. The modulo closes the outline: side 3 runs from
      // (0, 40) back to (0, 0).
      side.X1 = sq[i][0] - 110, side.Y1 = sq[i][1] - 60, side.X2 = sq[(i + 1) % 4][0] - 110, side.Y2 = sq[(i + 1) % 4][1] - 60;
      // A quarter of the size gives a block of 15 by 10.
      side.X1 /= 4, side.Y1 /= 4, side.X2 /= 4, side.Y2 /= 4;
      W->BlockRecs.Append(side);
    }
    TCadRec inner = Shape(CadKind::Insert, 0);
    inner.OwnerBHandle = 2, inner.BHandle = 1, inner.BX = 5, inner.BY = 5, inner.XLine = inner.YLine = 1;
    W->BlockRecs.Append(inner);
    // Record numbers count from 1: the four sides are records 1 to 4 and the inner insert is
    // record 5. Adding a block record above means moving these ranges.
    W->Blocks[0].FirstRec = 1, W->Blocks[0].LastRec = 4;
    W->Blocks[1].FirstRec = 5, W->Blocks[1].LastRec = 5;
    TCadRec outer = Shape(CadKind::Insert, 0);
    // Two columns 30 apart in a single row, so the nested block is drawn twice, turned by a sixth
    // of PiExt.
    outer.BHandle = 2, outer.BX = 130, outer.BY = 180, outer.XLine = 2, outer.YLine = 1, outer.XPitch = 30;
    outer.Box.Angle = PiExt / 6;
    // Has to follow the record ranges above, since the extents of an insert are worked out from
    // the blocks and their records.
    UpdateInsertExtents(outer, W->BlockRecs, W->Blocks);
    W->Elements.Append(outer);
    // Comes last, so that the saved state takes in the elements appended straight to the lists.
    W->OpeUndo.Save();
  }
  QImage PrintRender(double Dpi) {
    const double mmPerPixel = 25.4 / Dpi;
    // At 144 dpi a pixel is 0.1764 mm, so the page becomes 1191 by 1684 pixels.
    QImage image(int(std::lround(210 / mmPerPixel)), int(std::lround(297 / mmPerPixel)), QImage::Format_RGB32);
    image.fill(Qt::white);
    // Holds pointers to the window's own lists, so it is good only while the window lives and its
    // lists stay in place.
    TDrawingPaintData d;
    d.DrawMode = 3;
    d.Elements = &W->Elements;
    d.Areas = &W->Areas;
    d.AreaPolys = &W->AreaPolys;
    d.Blocks = &W->Blocks;
    d.BlockRecs = &W->BlockRecs;
    d.Hatchings = &W->Hatchings;
    d.Pictures = &W->Pictures;
    d.Pool = &W->Pool;
    d.DrawData = &W->DrawData;
    d.Paper = &W->Paper;
    TCanvas canvas(&image);
    // The world's y axis points up: 297, the top edge of the paper, falls on pixel row 0.
    TPlainPaintBoxView view(canvas, mmPerPixel, 0, 297);
    view.SetPrinter(true);
    PaintDrawing(view, d);
    return image;
  }
  // Saves through the export menu's "PDF ﾌｧｲﾙ(&O)" with the panel's title and colour box.
  void Export(const std::string& OsName, const QString& Title, bool Colour) {
    // The strings and the flag are captured by value, as the handler runs later, from inside the
    // OUTClick call.
    WhenDialogShows<TOtSaveDialog>([this, OsName, Title, Colour](TOtSaveDialog& D) {
      D.SetFilterIndex(11);
      // The filter index counts from 1 but the list from 0, hence 11 and [10]. The signal is sent
      // by hand, as a user's choice would send it.
      emit D.filterSelected(D.nameFilters()[10]);
      Main->SavePanels->EB_Dlg01->setText(Title);
      Main->SavePanels->Ck_PDFCol->setChecked(Colour);
      TypeFileName(D, QString::fromStdString(OsName));
      D.accept();
    });
    Main->OUTClick(11);
  }
  TFCadMDI* W = nullptr;
};

// One dark channel is enough, so pure red or green counts as ink, while a pale edge such as (230,
// 230, 230) does not.
bool Ink(QRgb P) { return qRed(P) < 200 || qGreen(P) < 200 || qBlue(P) < 200; }

// Pixels of one image with ink and none in the other within Reach pixels, both ways.
int InkMisses(const QImage& A, const QImage& B, int Reach) {
  int misses = 0;
  // Only the common area is compared, because rounding may make one image a pixel larger.
  const int w = std::min(A.width(), B.width()), h = std::min(A.height(), B.height());
  auto near = [&](const QImage& I, int X, int Y) {
    for (int dy = -Reach; dy <= Reach; ++dy)
      for (int dx = -Reach; dx <= Reach; ++dx) {
        // Searches a square of 2 * Reach + 1 pixels a side, 25 pixels for a reach of 2. Places
        // outside the common area count as blank.
        const int x = X + dx, y = Y + dy;
        if (x >= 0 && y >= 0 && x < w && y < h && Ink(I.pixel(x, y))) return true;
      }
    return false;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool a = Ink(A.pixel(x, y)), b = Ink(B.pixel(x, y));
      // The search goes to whichever image lacks ink here, so a line shifted by a pixel costs
      // nothing while a missing one is counted in full.
      if (a != b && !near(a ? B : A, x, y)) ++misses;
    }
  return misses;
}

TEST_F(PdfDrawingExportTest, EveryKindPassesTheOutsideToolsAndLooksAsPrinted) {
  BuildFixture();
  Export(Files.Os("plan"), QStringLiteral("平面図"), true);
  ASSERT_TRUE(Files.Exists("plan.PDF")) << Files.Entries().join(QLatin1Char(' ')).toStdString();
  const QString pdf = QString::fromStdString(Files.Os("plan.PDF"));
  EXPECT_NE(RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).find("No syntax or stream encoding errors"),
            std::string::npos);
  const std::string fonts = RunTool(QStringLiteral("pdffonts"), {pdf});
  EXPECT_NE(fonts.find("90msp-RKSJ-H"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("90msp-RKSJ-V"), std::string::npos) << fonts;
  // pdffonts shows embedding as yes or no in a column; its other yes/no columns must say no too
  // for this to hold.
  EXPECT_EQ(fonts.find(" yes "), std::string::npos) << fonts;  // nothing embedded
  const std::string info = RunTool(QStringLiteral("pdfinfo"), {pdf});
  // 210 mm * 72 / 25.4 is 595.3 points and 297 mm is 841.9.
  EXPECT_NE(info.find("595 x 842 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Kivado ver.1.5.4"), std::string::npos) << info;
  const std::string text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                                                  QStringLiteral("-")});
  EXPECT_NE(text.find(u8"図面テスト"), std::string::npos) << text;
  EXPECT_NE(text.find(u8"縦書き"), std::string::npos) << text;

  // The resolution must equal the one given to PrintRender below. With -singlefile the output is
  // page.png, without a page number.
  RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-png"),
                                       QStringLiteral("-singlefile"), pdf,
                                       QString::fromStdString(Files.Os("page"))});
  QImage page;
  ASSERT_TRUE(page.load(QString::fromStdString(Files.Os("page.png"))));
  page = page.convertToFormat(QImage::Format_RGB32);
  const QImage print = PrintRender(144);
  EXPECT_LE(std::abs(page.width() - print.width()), 1);
  EXPECT_LE(std::abs(page.height() - print.height()), 1);
  const int misses = InkMisses(page, print, 2);
  // The share is of the whole page, not of the ink: 2 % of 1191 by 1684 pixels allows about 40,000
  // misses.
  const double share = double(misses) / (double(print.width()) * print.height());
  if (share > 0.02) {
    page.save(QString::fromStdString(Files.Os("page-kept.png")));
    print.save(QStringLiteral("/tmp/kv-print-render.png"));
    page.save(QStringLiteral("/tmp/kv-pdf-render.png"));
  }
  EXPECT_LE(share, 0.02) << misses << " pixels";
  // The drawing is unchanged by the export.
  EXPECT_TRUE(W->DrawingName.empty());
  // Writing a PDF does not count as saving the drawing, so it still has unsaved changes.
  EXPECT_TRUE(W->IsModified());
}

TEST_F(PdfDrawingExportTest, TitleColourCapsAndIndependentExports) {
  TCadRec line = Shape(CadKind::Line, 0x0000FF);
  line.X1 = 20, line.Y1 = 20, line.X2 = 190, line.Y2 = 20;
  W->Elements.Append(line);
  TCadRec hatch = Shape(CadKind::Circle, 0x0000FF);
  // The patterned fill is there for the "/P1 scn" searches below, which need a pattern in the
  // page.
  hatch.CX = 100, hatch.CY = 100, hatch.R = 20, hatch.FlatRatio = 1, hatch.Attr.FillPtn = 4;
  W->Elements.Append(hatch);
  DrawingSettings.LineEndShape = 0;
  Export(Files.Os("one"), QStringLiteral("平面図"), true);
  Export(Files.Os("two"), QStringLiteral("平面図"), false);
  ASSERT_TRUE(Files.Exists("one.PDF"));
  ASSERT_TRUE(Files.Exists("two.PDF"));
  const std::string info = RunTool(QStringLiteral("pdfinfo"), {QString::fromStdString(Files.Os("one.PDF"))});
  EXPECT_NE(info.find(u8"平面図"), std::string::npos) << info;
  auto qdf = [&](const char* Name) {
    // The qdf form writes the page content uncompressed, so drawing operators can be found as
    // plain text. Each call overwrites qdf.pdf, which is why the bytes are returned at once.
    RunTool(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"),
                                     QString::fromStdString(Files.Os(Name)), QString::fromStdString(Files.Os("qdf.pdf"))});
    return Files.Get("qdf.pdf");
  };
  const std::string one = qdf("one.PDF"), two = qdf("two.PDF");
  // "1 J" is PDF's round line cap, expected while LineEndShape is 0; the last export, with 1, must
  // not contain it.
  EXPECT_NE(one.find("1 J"), std::string::npos);
  EXPECT_NE(one.find("1 0 0 RG"), std::string::npos);  // red in colour
  EXPECT_EQ(two.find("1 0 0 RG"), std::string::npos);  // black without
  EXPECT_NE(two.find("0 0 0 RG"), std::string::npos);
  // The second export starts again from its own first pattern.
  EXPECT_NE(one.find("/P1 scn"), std::string::npos);
  EXPECT_NE(two.find("/P1 scn"), std::string::npos);
  DrawingSettings.LineEndShape = 1;
  Export(Files.Os("butt"), QStringLiteral(""), true);
  EXPECT_EQ(qdf("butt.PDF").find("1 J"), std::string::npos);
}

TEST_F(PdfDrawingExportTest, AFailedExportKeepsThePreviousFileAndSaysWhy) {
  Files.Put("old.PDF", "previous bytes");
  // Makes the step fail that puts the new file in the old one's place, so the old bytes must
  // survive.
  SetAtomicWriteFault(TAtomicWriteFault::Rename);
  PushQueuedMessageBoxAnswer(mrYes);  // replace the existing file
  // Answers the failure message, the second box shown. The answers are queued in the order the
  // boxes appear.
  PushQueuedMessageBoxAnswer(mrOk);
  Export(Files.Os("old.PDF"), QStringLiteral("x"), true);
  EXPECT_EQ(Files.Get("old.PDF"), "previous bytes");
  ASSERT_EQ(ShownMessageBoxes().size(), 2u);
  EXPECT_NE(ShownMessageBoxes()[1].Request.Text.find(Files.Path("old.PDF")), std::string::npos);
  SetAtomicWriteFault(TAtomicWriteFault::None);
  // One answer is enough this time: only the replace question comes up when the export succeeds.
  PushQueuedMessageBoxAnswer(mrYes);
  Export(Files.Os("old.PDF"), QStringLiteral("x"), true);
  EXPECT_EQ(Files.Get("old.PDF").substr(0, 8), "%PDF-1.4");
}

}  // namespace
}  // namespace kvtest

}  // namespace kvtest::pdf_drawing_export_test
