// The save dialog's preview and summary of the selected file, and the painter of the
// main window's data sets.
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cstdio>

#include "app/app_test_env.h"
#include "app/main/cad_main.h"
#include "app/main/main_data_sets.h"
#include "app/window/cad_mdi.h"
#include "app/main/save_dialog_panels.h"
#include "app/window/render/draw_context.h"
#include "components/dialogs/ot_save_dialog.h"
#include "components/view/qpaint_box.h"
#include "exchange/jww/jww_fixture_writer.h"
#include "files/kvd_writer.h"
#include "files/parts_file.h"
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
  P->Memo_Dlg->clear();
  P->CHB_Dlg->setChecked(false);
  Main->PreviewFile(1, a, 2);
  EXPECT_EQ(Main->TempSet->Elements.Count(), 0);
  EXPECT_EQ(QStringToSjis(P->EB_Dlg01->text()), "平面図面");
  EXPECT_EQ(QStringToSjis(P->EB_Dlg02->text()), "ファイルのメモ");
  // The areas follow the header in the file: the summary still lists them.
  EXPECT_EQ(QStringToSjis(P->Memo_Dlg->toPlainText()),
            "エリア数：1\nエリア1 : 種類：平面図, 工事名：工事A, 符号名：A-1");
}

TEST_F(SavePreviewTest, WithoutThePreviewNoDxfIsReadAndADamagedFileChangesNothing) {
  Files.Put("x.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n5\n21\n5\n0\nENDSEC\n0\nEOF\n");
  P->CHB_Dlg->setChecked(false);
  Main->PreviewFile(2, Files.Path("x.dxf"), 2);
  EXPECT_EQ(Main->TempSet->Elements.Count(), 0);
  P->CHB_Dlg->setChecked(true);
  const std::string a = WriteWithArea("a.kvd", 2);
  // As the dialog reports a click on the entry.
  emit Main->SaveDialog().currentChanged(QString::fromStdString(Files.Os("a.kvd")));
  EXPECT_EQ(Main->TempSet->Elements.Count(), 2);
  const std::string summary = QStringToSjis(P->Memo_Dlg->toPlainText());
  Files.Put("bad.kvd", std::string("\x07Kivado.", 8) + std::string(40, '\x7F'));
  // As the dialog reports a click on the entry.
  emit Main->SaveDialog().currentChanged(QString::fromStdString(Files.Os("bad.kvd")));
  EXPECT_EQ(QStringToSjis(P->Memo_Dlg->toPlainText()), summary);
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

// The Jw_cad drawings and the parts file are read into the preview; without the
// preview only the parts file's header is read.
TEST_F(SavePreviewTest, JwwJwcAndPartsFilesArePreviewed) {
  Files.Put("a.jww", JwwManyLines(700, 4));
  TJwcSpec jwc;
  jwc.Lines = {{0, 0, 10, 10}, {0, 10, 10, 0}, {5, 0, 5, 10}};
  Files.Put("b.jwc", JwcBytes(jwc));
  TAry_CadRec parts;
  for (int i = 0; i < 2; ++i) {
    TCadRec& r = parts.Append();
    r.Kind = CadKind::Line;
    r.Attr.Tag = 1;
    r.Handle = 5 + i;  // a record without an entity id is no element
    r.X2 = 10 + i;
  }
  const TAry_CadCutArea areas(1);
  const TStrPool pool;
  const TAry_PicRec pictures;
  const TAry_BlockG blocks;
  const TAry_CadRec blockRecs;
  std::uint32_t nextId = 0, nextPic = 0;
  std::int32_t nextGroup = 0;
  TPartsSource source;
  source.PaintBox = P->Pnt_Dlg;
  source.Areas = &areas;
  source.NextId = &nextId, source.NextPicId = &nextPic, source.NextGroup = &nextGroup;
  source.Pool = &pool, source.Pictures = &pictures, source.Blocks = &blocks, source.BlockRecs = &blockRecs;
  source.Elements = &parts;
  SavePartsFile(Files.Path("c.kvp"), source);
  const struct {
    const char* Name;
    int Shown, WithoutPreview;
  } files[] = {{"a.jww", 4, 0}, {"b.jwc", 3, 0}, {"c.kvp", 2, 0}};
  for (const auto& f : files) {
    P->CHB_Dlg->setChecked(true);
    Main->PreviewFile(1, Files.Path(f.Name), 2);
    EXPECT_EQ(Main->TempSet->Elements.Count(), f.Shown) << f.Name;
    P->CHB_Dlg->setChecked(false);
    Main->PreviewFile(1, Files.Path(f.Name), 2);
    EXPECT_EQ(Main->TempSet->Elements.Count(), f.WithoutPreview) << f.Name;
  }
  EXPECT_EQ(Main->PreviewMemo, "memo");  // the JWW file's own
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

// The main window's views find their boxes and edits; a mouse move over the preview
// shows the world position even with no drawing window open, and selection extents
// add each element's area offset.
TEST_F(SavePreviewTest, MainViewsAndSelectionExtents) {
  const struct {
    QObject* Box;
    int View;
  } views[] = {{Main->DrawArea, 1},     {Main->pntOver, 2}, {P->Pnt_Dlg, 3},
               {Main->edtDrawArea, 1}, {Main->edtOver, 2}, {Main->edtDlg, 3}, {Main.get(), 3}};
  for (const auto& v : views) EXPECT_EQ(Main->FindMainView(v.Box), v.View) << v.View;
  for (TFCadMDI* w : Windows()) w->close();
  ::kvtest::SettleEvents();
  P->Pnt_Dlg->resize(200, 100);
  P->Pnt_Dlg->ZoomArea(0, 0, 200, 100);
  TQPaintBox& box = *P->Pnt_Dlg;
  const int px = box.WorldToLocalX(50), py = box.WorldToLocalY(25);
  Main->pntMouseMove(box, px, py);
  char x[32], y[32];
  std::snprintf(x, sizeof x, "X=%-8.2f", box.LocalToWorldX(px));
  std::snprintf(y, sizeof y, "Y=%-8.2f", box.LocalToWorldY(py));
  EXPECT_EQ(Main->StatusTexts[2], x);
  EXPECT_EQ(Main->StatusTexts[3], y);
  EXPECT_NEAR(box.LocalToWorldX(px), 50, 2);
  EXPECT_EQ(QStringToSjis(Main->EB_DrawAreaSizeX->text()), "200");

  TAry_CadRec recs;
  TAry_CadCutArea areas(2);
  areas[1].OrgX = 100, areas[1].Left = 10;  // area 1 shifts its elements by +90 in x
  for (int i = 0; i < 3; ++i) {
    TCadRec& r = recs.Append();
    r.Kind = CadKind::Line;
    r.X1 = 10 * i, r.X2 = 10 * i + 5, r.Y1 = 0, r.Y2 = 4;
    r.Attr.Tag = i == 1 ? 0 : 1;
    r.Attr.ParentNo = i == 2 ? 1 : 0;
  }
  const TStrPool pool;
  const TRect2D r = SelectionExtents(box, recs, recs.Count(), areas, pool);
  EXPECT_DOUBLE_EQ(r.MinX, 0);
  EXPECT_DOUBLE_EQ(r.MaxX, 20 + 5 + 90);
  EXPECT_DOUBLE_EQ(r.MaxY, 4);
  for (TCadRec& e : recs) e.Attr.Tag = 0;
  const TRect2D none = SelectionExtents(box, recs, recs.Count(), areas, pool);
  EXPECT_DOUBLE_EQ(none.MinX, 2147483647.0);
  EXPECT_DOUBLE_EQ(none.MaxX, -2147483646.0);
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
