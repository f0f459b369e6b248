// The save dialog's preview and summary of the selected file, and the painter of the
// main window's data sets.
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/app_test_env.h"
#include "app/main/main_data_sets.h"
#include "app/main/save_dialog_panels.h"
#include "app/window/render/draw_context.h"
#include "components/dialogs/ot_save_dialog.h"
#include "components/view/qpaint_box.h"
#include "files/kvd_writer.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"
#include "platform/codepage.h"

namespace kvtest {
namespace {

class SavePreviewTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    Start();
    Main->SaveDialog();
    P = Main->SavePanels.get();
  }
  // A native drawing with one named area and N lines.
  std::string WriteWithArea(const std::string& Name, int Lines) {
    TKvdDrawingStore s;
    s.Paper = TPaperSize{420, 297, "A3", 1};
    s.Header.DrawingName = "平面図面";
    s.Header.Memo = "ファイルのメモ";
    s.Areas.resize(2);
    s.Areas[1].Name = "平面図,工事A,A-1";
    s.Areas[1].Visible = true;
    s.Areas[1].Width = 100;
    s.Areas[1].Height = 80;
    s.Areas[1].Scale = 1;
    s.Areas[1].ScaleDen = 1;
    s.AreaPolys.resize(2);
    for (int i = 0; i < Lines; ++i) {
      TCadRec& r = s.Elements.Append();
      r.Kind = 1;
      r.X2 = 10 + i;
      r.Y2 = 10;
    }
    const std::string path = Files.Path(Name);
    SaveKvdFile(path, s.Refs(false), TKvdSaveOptions{});
    return path;
  }
  TSaveDialogPanels* P = nullptr;
};

TEST_F(SavePreviewTest, ANativeFileIsSummarisedWithItsAreas) {
  const std::string a = WriteWithArea("a.kvd", 3);
  Main->PreviewFile(1, a, 2);
  EXPECT_EQ(QStringToSjis(P->EB_Dlg01->text()), "平面図面");
  EXPECT_EQ(QStringToSjis(P->EB_Dlg02->text()), "ファイルのメモ");
  EXPECT_EQ(QStringToSjis(P->Memo_Dlg->toPlainText()),
            "エリア数：1\nエリア1 : 種類：平面図, 工事名：工事A, 符号名：A-1");
  EXPECT_EQ(Main->TempSet->Elements.Count(), 3);
  // Without the preview only the header is read: title and memo, no elements.
  P->EB_Dlg01->clear();
  P->EB_Dlg02->clear();
  P->CHB_Dlg->setChecked(false);
  Main->PreviewFile(1, a, 2);
  EXPECT_EQ(Main->TempSet->Elements.Count(), 0);
  EXPECT_EQ(QStringToSjis(P->EB_Dlg01->text()), "平面図面");
  EXPECT_EQ(QStringToSjis(P->EB_Dlg02->text()), "ファイルのメモ");
}

TEST_F(SavePreviewTest, WithoutThePreviewNoDxfIsReadAndADamagedFileChangesNothing) {
  Files.Put("x.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n5\n21\n5\n0\nENDSEC\n0\nEOF\n");
  P->CHB_Dlg->setChecked(false);
  Main->PreviewFile(2, Files.Path("x.dxf"), 2);
  EXPECT_EQ(Main->TempSet->Elements.Count(), 0);
  P->CHB_Dlg->setChecked(true);
  const std::string a = WriteWithArea("a.kvd", 2);
  Main->SaveDialog().selectFile(QString::fromStdString(Files.Os("a.kvd")));
  Main->OtOpenDialogSelectionChange();
  EXPECT_EQ(Main->TempSet->Elements.Count(), 2);
  const std::string summary = QStringToSjis(P->Memo_Dlg->toPlainText());
  Files.Put("bad.kvd", std::string("\x07Kivado.", 8) + std::string(40, '\x7F'));
  Main->SaveDialog().selectFile(QString::fromStdString(Files.Os("bad.kvd")));
  Main->OtOpenDialogSelectionChange();
  EXPECT_EQ(QStringToSjis(P->Memo_Dlg->toPlainText()), summary);
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

TEST_F(SavePreviewTest, AreaSizeOperationDrawsEightHandlesPerShownArea) {
  TMainDataSet set;
  set.ClearAreas();
  set.Areas.resize(3);
  set.Areas[1].Visible = true;
  set.Areas[1].OrgX = 20, set.Areas[1].OrgY = 20, set.Areas[1].Width = 100, set.Areas[1].Height = 60;
  set.Areas[2] = set.Areas[1];
  set.Areas[2].OrgX = 150;
  set.Areas[2].Visible = false;
  QImage image(320, 240, QImage::Format_RGB32);
  image.fill(QColor(0, 0, 0));
  {
    TCanvas canvas(&image);
    TPlainPaintBoxView view(canvas, 1.0, 0, 240);
    TDataSetPaintArgs args;
    args.OpeType = 17;
    PaintDataSet(view, set, args);
  }
  const QRgb handle = CanvasColorToPixel(ScreenColour(ScreenColor::ToggleMark)) & 0xFFFFFF;
  // Corners and midpoints of the shown frame: (20..120) x (160..220) in pixels.
  const int xs[] = {20, 70, 120}, ys[] = {160, 190, 220};
  int squares = 0;
  for (int x : xs)
    for (int y : ys) {
      if (x == 70 && y == 190) continue;
      int n = 0;
      for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) n += (image.pixel(x + dx, y + dy) & 0xFFFFFF) == handle;
      squares += n == 49;
      EXPECT_NE(image.pixel(x - 4, y - 4) & 0xFFFFFF, handle) << x << "," << y;
    }
  EXPECT_EQ(squares, 8);
  // The hidden area has neither frame nor handles.
  for (int y = 150; y < 230; ++y)
    for (int x = 140; x < 260; ++x) ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, 0u) << x << "," << y;
}

}  // namespace
}  // namespace kvtest
