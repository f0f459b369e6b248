// Picture export of the drawing view, judged by outside readers: a plain Python reader
// for BMP and PNG, giflib's gif2rgb for GIF and ImageMagick's identify for JPEG.
#include <QProcess>

#include "app/app_test_env.h"
#include "app/main/file_dialog_driver.h"
#include "app/main/picture_export.h"
#include "app/window/drawing_painter.h"
#include "components/dialogs/ot_save_dialog.h"
#include "components/view/qpaint_box.h"
#include "model/geometry/paint_box_view.h"
#include "platform/atomic_file.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "support/test_support.h"

namespace kvtest::picture_export_test {  // own namespace: the test sources are compiled several to a unit

namespace kvtest {
namespace {

// Exports the drawing view as BMP, JPEG, PNG, GIF and PDF through the save dialog and checks the
// files with readers outside the exporter. The fixture puts three shapes into the first drawing
// window and fixes the size and zoom of its view, so that pixel positions are known. Render paints
// the same lists through the view's current mapping, and RgbOf flattens that image into the byte
// layout the raw readers produce. Export picks a type by number, which serves both the dialog's
// filter and the menu command. Tests also check that exporting leaves the drawing unnamed and
// modified.
TCadRec Shape(std::uint8_t Kind, std::int32_t Colour) {
  TCadRec r;
  r.Kind = Kind;
  r.Attr.LStyle = 1;
  r.Attr.PenNo = 1;
  r.Attr.LineCol = Colour;
  r.Attr.LineUseColSw = 0;
  r.Attr.Alpha = 100;
  return r;
}

std::string RunTool(const QString& Program, const QStringList& Args) {
  QProcess p;
  p.start(Program, Args);
  p.waitForFinished(60000);
  return p.readAllStandardOutput().toStdString() + p.readAllStandardError().toStdString();
}

class PictureExportTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    Start();
    W = Windows().at(0);
    TCadRec line = Shape(CadKind::Line, 0x0000FF);
    line.X1 = 20, line.Y1 = 20, line.X2 = 300, line.Y2 = 220;
    TCadRec rect = Shape(CadKind::Rectangle, 0x00FF00);
    rect.X1 = 50, rect.Y1 = 150, rect.X2 = 200, rect.Y2 = 300;
    rect.Attr.FillPtn = 1;
    rect.Attr.FillCol = 0x00FF00;
    TCadRec circle = Shape(CadKind::Circle, 0xFF0000);
    circle.CX = 300, circle.CY = 100, circle.R = 50, circle.FlatRatio = 1;
    for (TCadRec* r : {&line, &rect, &circle}) {
      // All three share one box that covers the whole scene, set by hand instead of worked out
      // from each shape.
      r->Box.OrgX = 0, r->Box.OrgY = 0, r->Box.Width = 400, r->Box.Height = 350;
      W->Elements.Append(*r);
    }
    W->OpeUndo.Save();
    W->DrawArea->setFixedSize(800, 700);
    // 400 by 350 units on 800 by 700 pixels gives two pixels a unit both ways. The size is fixed
    // first, since the zoom is fitted to the surface.
    W->DrawArea->ZoomArea(0, 0, 400, 350);
  }
  void TearDown() override {
    SetAtomicWriteFault(TAtomicWriteFault::None);
    TAppTest::TearDown();
  }
  // The view painted offscreen in picture mode, independently of the exporter.
  QImage Render() {
    // Read at each call, so a test that zooms first gets a render of the new view.
    const TViewMapping& m = W->DrawArea->Mapping();
    QImage image(W->DrawArea->width(), W->DrawArea->height(), QImage::Format_RGB32);
    image.fill(QColor(0, 0, 0));
    {
      // The inner block ends the canvas before the image is handed back.
      TCanvas canvas(&image);
      // Scale is in world units per pixel, 0.5 with the fixture's zoom; the two World values are
      // the left and top edges.
      TPlainPaintBoxView view(canvas, m.Scale, m.World[0], m.World[3]);
      TDrawingPaintData d;
      d.DrawMode = 1;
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
      PaintDrawing(view, d);
    }
    return image;
  }
  static std::string RgbOf(const QImage& Image) {
    // Three bytes a pixel, rows from the top without padding: 800 by 700 pixels make 1,680,000
    // bytes.
    std::string s;
    for (int y = 0; y < Image.height(); ++y)
      for (int x = 0; x < Image.width(); ++x) {
        const QRgb p = Image.pixel(x, y);
        s += static_cast<char>(qRed(p));
        s += static_cast<char>(qGreen(p));
        s += static_cast<char>(qBlue(p));
      }
    return s;
  }
  // Export through the save dialog's type Filter under the typed name.
  void Export(int Filter, const std::string& OsName) {
    WhenDialogShows<TOtSaveDialog>([Filter, OsName](TOtSaveDialog& D) {
      D.SetFilterIndex(Filter);
      // Filters count from 1 and the list from 0. The tests use 7 for BMP, 8 for JPEG, 9 for PNG,
      // 10 for GIF and 11 for PDF.
      emit D.filterSelected(D.nameFilters()[Filter - 1]);
      TypeFileName(D, QString::fromStdString(OsName));
      D.accept();
    });
    Main->OUTClick(Filter);
  }
  TFCadMDI* W = nullptr;
};

TEST_F(PictureExportTest, BmpPngAndGifEqualTheRenderJpegIsClose) {
  const QImage render = Render();
  ASSERT_GT(render.size().width(), 0);
  const std::string expected = RgbOf(render);
  int lit = 0;
  // Counts non-zero bytes, not pixels. The background is black, so a blank render would give 0 and
  // could otherwise match a blank export.
  for (int i = 0; i < static_cast<int>(expected.size()); ++i) lit += expected[i] != 0;
  ASSERT_GT(lit, 1000);  // the scene shows
  // The same typed name serves four times; the appended type keeps the files apart.
  Export(7, Files.Os("plan"));
  Export(9, Files.Os("plan"));
  Export(10, Files.Os("plan"));
  Export(8, Files.Os("plan"));
  // The leading :: is needed: inside this namespace a plain kvtest would find the nested one
  // first, which has no SourcePath.
  const QString reader = QString::fromStdString(::kvtest::SourcePath("tests/app/main/picture_reader.py"));
  for (const char* name : {"plan.BMP", "plan.PNG"}) {
    ASSERT_TRUE(Files.Exists(name)) << name << " " << Files.Entries().join(QLatin1Char(' ')).toStdString();
    const std::string size = RunTool(QStringLiteral("/usr/bin/python3"),
                                 {reader, QString::fromStdString(Files.Os(name)), QString::fromStdString(Files.Os("out.rgb"))});
    // RunTool adds standard error to the text, so a warning from the reader breaks the equality
    // too.
    EXPECT_EQ(size, "800x700\n") << name;
    // Compared inside EXPECT_TRUE, so a mismatch does not print more than a megabyte of raw bytes.
    EXPECT_TRUE(Files.Get("out.rgb") == expected) << name;
  }
  ASSERT_TRUE(Files.Exists("plan.GIF"));
  RunTool(QStringLiteral("gif2rgb"), {QStringLiteral("-1"), QStringLiteral("-o"), QString::fromStdString(Files.Os("gif.rgb")),
                                  QString::fromStdString(Files.Os("plan.GIF"))});
  // Exact equality is possible only while the scene fits a GIF palette of 256 colours; a gradient
  // or photo in the fixture would break it.
  EXPECT_TRUE(Files.Get("gif.rgb") == expected);
  ASSERT_TRUE(Files.Exists("plan.JPG"));
  EXPECT_NE(RunTool(QStringLiteral("identify"), {QString::fromStdString(Files.Os("plan.JPG"))}).find("JPEG 800x700"),
            std::string::npos);
  QImage jpeg;
  ASSERT_TRUE(jpeg.load(QString::fromStdString(Files.Os("plan.JPG"))));
  // Inside the filled rectangle, inside the circle, on the empty background.
  for (QPoint p : {QPoint(250, 200), QPoint(600, 500), QPoint(750, 50)}) {
    const QRgb a = render.pixel(p), b = jpeg.pixel(p);
    // JPEG is lossy, so each channel may differ by 8. The points lie away from edges, where the
    // loss would be larger.
    EXPECT_LE(std::abs(qRed(a) - qRed(b)), 8) << p.x();
    EXPECT_LE(std::abs(qGreen(a) - qGreen(b)), 8) << p.x();
    EXPECT_LE(std::abs(qBlue(a) - qBlue(b)), 8) << p.x();
  }
  // A picture never renames the drawing nor counts as saving it.
  EXPECT_TRUE(W->DrawingName.empty());
  EXPECT_TRUE(W->IsModified());
}

TEST_F(PictureExportTest, AnyZoomGivesTheSurfaceSizeAndTheTypeIsAppended) {
  // An area of 6000 by 5000 has other proportions than the 800 by 700 surface, yet the picture
  // must keep the surface's size.
  W->DrawArea->ZoomArea(-1000, -1000, 5000, 4000);
  // The chosen type wins over the typed ending: .PNG is added behind .bmp.
  Export(9, Files.Os("plan.bmp"));
  QImage png;
  ASSERT_TRUE(png.load(QString::fromStdString(Files.Os("plan.bmp.PNG"))));
  EXPECT_EQ(png.size(), QSize(800, 700));
  // Converted first, because comparing two QImages takes their format into account as well as
  // their pixels.
  EXPECT_TRUE(png == Render().convertToFormat(png.format()));
  EXPECT_FALSE(Files.Exists("plan.bmp"));
  const std::string caption = W->Caption();
  EXPECT_EQ(W->Caption(), caption);
  EXPECT_TRUE(W->IsModified());
}

TEST_F(PictureExportTest, PdfIsOnePageOfThePaperThatQpdfAccepts) {
  // A3 on its side: 420 mm is 1190.6 points and 297 mm is 841.9, which pdfinfo shows as 1191 x
  // 842.
  W->Paper = TPaperSize{420, 297, "A3", 1};
  Export(11, Files.Os("plan"));
  ASSERT_TRUE(Files.Exists("plan.PDF"));
  EXPECT_NE(RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), QString::fromStdString(Files.Os("plan.PDF"))})
                .find("No syntax or stream encoding errors"),
            std::string::npos);
  const std::string info = RunTool(QStringLiteral("pdfinfo"), {QString::fromStdString(Files.Os("plan.PDF"))});
  EXPECT_NE(info.find("1191 x 842 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Kivado ver.1.5.4"), std::string::npos) << info;
  EXPECT_TRUE(W->DrawingName.empty());
  EXPECT_TRUE(W->IsModified());
}

TEST_F(PictureExportTest, AFailedExportKeepsThePreviousPicture) {
  Files.Put("old.png", "previous bytes");
  SetAtomicWriteFault(TAtomicWriteFault::Rename);
  PushQueuedMessageBoxAnswer(mrYes);  // replace the existing file
  PushQueuedMessageBoxAnswer(mrOk);
  // The name already ends in the chosen type, in lower case, so nothing is appended and the
  // existing file is the target.
  Export(9, Files.Os("old.png"));
  EXPECT_EQ(Files.Get("old.png"), "previous bytes");
  ASSERT_EQ(ShownMessageBoxes().size(), 2u);
  EXPECT_NE(ShownMessageBoxes()[1].Request.Text.find(Files.Path("old.png")), std::string::npos);
  EXPECT_TRUE(W->IsModified());
}

// Saving from the close prompt in a picture type writes the picture, but the drawing
// is not saved by it: the window stays open and modified.
TEST_F(PictureExportTest, APictureFromTheClosePromptKeepsTheWindow) {
  // Registered before the close, since the Yes queued below leads from the prompt straight into
  // this dialog.
  WhenDialogShows<TOtSaveDialog>([this](TOtSaveDialog& D) {
    D.SetFilterIndex(9);
    emit D.filterSelected(D.nameFilters()[8]);
    TypeFileName(D, QString::fromStdString(Files.Os("close.png")));
    D.accept();
  });
  PushQueuedMessageBoxAnswer(mrYes);
  W->close();
  ::kvtest::SettleEvents();
  EXPECT_TRUE(Files.Exists("close.png"));
  // An ASSERT, because the lines after it read W, which must not be touched if the window has
  // gone.
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_TRUE(W->IsModified());
  EXPECT_TRUE(W->DrawingName.empty());
}

}  // namespace
}  // namespace kvtest

}  // namespace kvtest::picture_export_test
