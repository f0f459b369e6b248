// Files dropped on a drawing window by real drag-and-drop events, and the layout
// exchange file of the companion layout program read into a drawing.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QProcess>
#include <QUrl>
#include <cmath>

#include "app/app_test_env.h"
#include "app/main/main_window_parts.h"
#include "app/window/dropped_files.h"
#include "components/view/qpaint_box.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "support/test_support.h"

namespace kvtest {
namespace {

// Tests two ways content reaches a drawing window: Drop sends Qt events straight to the drawing
// area, while the layout tests have a script write Kivad.$$$ into TempDir and then call
// ReadLayoutExchangeFile. The input files come from outside programs run through Run, so python3
// and ImageMagick's convert must be installed. Start has to run first, because the tests take
// their window from Windows()[0]. Results are checked as differences from counts and ids noted
// before the action.
class DroppedFilesTest : public TAppTest {
protected:
  // The files are host paths, as a desktop would deliver them, not program paths. The mime data
  // lives on the stack, which works because sendEvent delivers both events before it returns. The
  // enter event goes first, since a drag target accepts or refuses the data there.
  void Drop(TFCadMDI& W, const std::vector<std::string>& OsFiles, QPoint At) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& f : OsFiles) urls << QUrl::fromLocalFile(QString::fromStdString(f));
    data.setUrls(urls);
    QDragEnterEvent enter(At, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(W.DrawArea, &enter);
    QDropEvent drop(QPointF(At), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(W.DrawArea, &drop);
    ::kvtest::SettleEvents();
  }
  // A program that cannot start, runs longer than 60 seconds or exits non-zero gives false, with
  // its error output in the failure text. The EXPECT does not stop the test, so callers wrap the
  // call in ASSERT_TRUE.
  bool Run(const QString& Program, const QStringList& Args) {
    QProcess p;
    p.start(Program, Args);
    const bool ok = p.waitForFinished(60000) && p.exitCode() == 0;
    EXPECT_TRUE(ok) << p.readAllStandardError().toStdString();
    return ok;
  }
  // A failed ASSERT here leaves only this helper; the calling test goes on and fails at its own
  // read.
  void WriteLayout(const char* Mode = "sample") {
    ASSERT_TRUE(Run(QStringLiteral("/usr/bin/python3"),
                    {QString::fromStdString(::kvtest::SourcePath("tests/files/write_layout_exchange.py")),
                     QString::fromStdString(ProgramPathToOsPath(TempDir + "Kivad.$$$")), QString::fromLatin1(Mode)}));
  }
};

TEST_F(DroppedFilesTest, DrawingsOpenInOrderAndOtherNamesAreLeftOut) {
  Start();
  Windows()[0]->OpeUndo.Save();  // an edited window is not reused for a file
  const std::string kvd = WriteDrawing("a.kvd");
  ASSERT_TRUE(Run(QStringLiteral("/usr/bin/python3"),
                  {QString::fromStdString(::kvtest::SourcePath("tests/tools/make_layered_dxf.py")),
                   QString::fromStdString(Files.Os("c.dxf"))}));
  Files.Put("b.txt", "text");
  Files.Put("d.dwg", "no converter");
  Drop(*Windows()[0], {Files.Os("a.kvd"), Files.Os("b.txt"), Files.Os("c.dxf"), Files.Os("d.dwg")}, {50, 50});
  // The starting window plus a.kvd and c.dxf makes three; b.txt and d.dwg add none.
  ASSERT_TRUE(WaitUntil([this] { return Windows().size() == 3u; }));
  EXPECT_EQ(Windows()[1]->DrawingName, kvd);
  EXPECT_NE(Windows()[2]->DrawingName.find("c.dxf"), std::string::npos);
}

TEST_F(DroppedFilesTest, ADroppedPictureBecomesAnElementCentredOnTheDropPoint) {
  Start();
  TFCadMDI& w = *Windows()[0];
  // 960 x 480 pixels at 96 dpi, made by ImageMagick.
  ASSERT_TRUE(Run(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("960x480"), QStringLiteral("xc:red"),
                                              QStringLiteral("-units"), QStringLiteral("PixelsPerInch"),
                                              QStringLiteral("-density"), QStringLiteral("96"),
                                              QString::fromStdString(Files.Os("p.png"))}));
  ASSERT_TRUE(Run(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("10x10"), QStringLiteral("xc:blue"),
                                              QString::fromStdString(Files.Os("q.bmp"))}));
  const std::int32_t before = w.Elements.Count();
  const std::int64_t generation = w.UndoGeneration;
  const QPoint at(120, 90);
  ::kvtest::SettleEvents();
  // The expected centre is taken after the events have settled and before the drop, so that it
  // belongs to the view the drop will meet.
  const double cx = w.DrawArea->LocalToWorldX(at.x()), cy = w.DrawArea->LocalToWorldY(at.y());
  // Only the first picture is taken.
  Drop(w, {Files.Os("p.png"), Files.Os("q.bmp")}, at);
  ASSERT_EQ(w.Elements.Count(), before + 1);
  // Elements counts from 1, so the index Count() is the last record, here the new picture.
  const TCadRec& r = w.Elements[w.Elements.Count()];
  EXPECT_EQ(r.Kind, 20);
  // The file holds its resolution in whole pixels per metre (3779 for 96 dpi).
  EXPECT_NEAR(r.Box.Width, 254.0, 0.05);
  EXPECT_NEAR(r.Box.Height, 127.0, 0.05);
  // The centre can be held to 1e-9 although the size cannot: half the actual width is added to the
  // origin, so the rounded resolution (960 / 3779 m = 254.035 mm) cancels out.
  EXPECT_NEAR(r.Box.OrgX + r.Box.Width / 2, cx, 1e-9);
  EXPECT_NEAR(r.Box.OrgY + r.Box.Height / 2, cy, 1e-9);
  EXPECT_EQ(r.PicFlag, 1);
  ASSERT_EQ(w.Pictures.Count(), 1);
  EXPECT_EQ(w.Pictures[1].Id, r.PicId);
  EXPECT_TRUE(w.Pictures[1].FileName.empty());
  // The whole drop is one undo step.
  EXPECT_EQ(w.UndoGeneration, generation + 1);
  // A drop of nothing the window takes changes nothing.
  Files.Put("n.txt", "x");
  Drop(w, {Files.Os("n.txt")}, at);
  EXPECT_EQ(w.Elements.Count(), before + 1);
}

TEST_F(DroppedFilesTest, TheLayoutFileAddsAnAreaWithItsRecordsRenumberedAndScaled) {
  Start();
  TFCadMDI& w = *Windows()[0];
  // Non-zero last ids make the renumbering visible: a record that kept its number from the file
  // would not match the values expected below.
  w.Ids.LastGroupId = 10;
  w.Ids.LastEntityId = 40;
  const std::int32_t before = w.Elements.Count();
  const std::size_t poolBefore = w.Pool.Count();
  WriteLayout();
  // The answer must be queued before the read, which shows its message while it runs.
  PushQueuedMessageBoxAnswer(mrOk);
  ASSERT_TRUE(ReadLayoutExchangeFile(w));
  ASSERT_EQ(w.Areas.size(), 2u);
  EXPECT_EQ(w.Areas[1].ScaleDen, 100);
  // The insert of an absent block is left out, and said.
  ASSERT_EQ(w.Elements.Count(), before + 3);
  ASSERT_FALSE(ShownMessageBoxes().empty());
  EXPECT_NE(ShownMessageBoxes().back().Request.Text.find("1 個"), std::string::npos);
  const TCadRec& line = w.Elements[before + 1];
  EXPECT_EQ(line.Attr.Group, 13);  // 3 after the drawing's last group 10
  EXPECT_EQ(line.Handle, 45u);
  // The parent is the new area's index in Areas, which counts from 0.
  EXPECT_EQ(line.Attr.ParentNo, 1);
  EXPECT_NEAR(line.X2, 10.0, 1e-12);  // 1000 at 1/100
  EXPECT_NEAR(line.Y2, 5.0, 1e-12);
  EXPECT_GT(line.Box.Width, 9.9);     // extents recomputed
  EXPECT_LT(line.Box.Width, 10.1);
  EXPECT_EQ(w.Elements[before + 2].Attr.Group, 0);  // group 0 stays 0
  const TCadRec& text = w.Elements[before + 3];
  EXPECT_EQ(text.Width, 3.0);
  EXPECT_NEAR(text.MKX, 2.0, 1e-12);
  std::int32_t id = text.TextId;
  std::string s;
  StrPoolGet(w.Pool, id, s);
  EXPECT_EQ(s, "配置文字");
  EXPECT_EQ(w.Pool.Count(), poolBefore + 2);
  EXPECT_EQ(w.Ids.LastGroupId, 13);
  // The counter ends beyond the line's handle 45, so ids given out later do not collide with the
  // records read.
  EXPECT_EQ(w.Ids.LastEntityId, 47);
}

TEST_F(DroppedFilesTest, AMissingOrDamagedLayoutLeavesTheDrawingAsItWas) {
  Start();
  TFCadMDI& w = *Windows()[0];
  const std::int32_t before = w.Elements.Count();
  DeleteFile(TempDir + "Kivad.$$$");
  EXPECT_FALSE(ReadLayoutExchangeFile(w));
  WriteLayout();
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(ReadFileBytes(TempDir + "Kivad.$$$", bytes));
  // Cutting five bytes off an otherwise good file leaves its end missing.
  bytes.resize(bytes.size() - 5);
  ASSERT_TRUE(WriteFileBytes(TempDir + "Kivad.$$$", bytes.data(), bytes.size()));
  EXPECT_FALSE(ReadLayoutExchangeFile(w));
  // A drawing that has its fifty areas takes no further one.
  WriteLayout();
  // Index 0 is the area a new drawing starts with, so 51 entries mean fifty added ones. AreaPolys
  // is resized along with Areas to keep the two the same length. The file was written afresh
  // above, so the refusal comes from the area count and not from the cut.
  w.Areas.resize(51);
  w.AreaPolys.resize(51);
  EXPECT_FALSE(ReadLayoutExchangeFile(w));
  EXPECT_EQ(w.Areas.size(), 51u);
  EXPECT_EQ(w.Elements.Count(), before);
  // One message for each of the three refused reads.
  EXPECT_EQ(ShownMessageBoxes().size(), 3u);
}

}  // namespace
}  // namespace kvtest
