// The file browser's preview and thumbnails through the real readers, on real widgets
// (offscreen): the read factors, what a selection reads and shows, the readers'
// messages, pictures, thumbnails judged by ImageMagick's identify, and the base-point
// pick with snapping on the preview.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QListView>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <functional>
#include <random>
#include <set>

#include "app/app_test_env.h"
#include "app/commands/cad_sub.h"
#include "app/dialogs/cad_progress.h"
#include "app/dialogs/file_browser/thum_read_ahead.h"
#include "app/dialogs/file_browser/thum_readers.h"
#include "app/dialogs/file_browser/thum_settings.h"
#include "app/dialogs/file_browser_driver.h"
#include "app/window/render/draw_context.h"
#include "components/combos/q_combo.h"
#include "components/controls/p_check.h"
#include "components/view/qpaint_box.h"
#include "exchange/jww/jww_fixture_writer.h"
#include "files/kvd_writer.h"
#include "files/parts_file.h"
#include "model/environment/binary_settings.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/message_box_probe.h"
#include "platform/system_colors.h"

namespace kvtest::file_browser_preview_test {  // own namespace: the test sources are compiled several to a unit

namespace kvtest {
namespace {

std::string S(const QString& T) { return QStringToSjis(T); }

const char* const TinyDxf =
    "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n62\n1\n10\n0.0\n20\n0.0\n30\n0.0\n11\n100.0\n21\n50.0\n31\n0.0\n"
    "0\nCIRCLE\n8\n0\n62\n3\n10\n50.0\n20\n25.0\n30\n0.0\n40\n20.0\n0\nENDSEC\n0\nEOF\n";

class FileBrowserPreviewTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    Start();
    ResetThumSettings();
    Folder = Files.Os("data");
    QDir().mkpath(QString::fromStdString(Folder));
  }
  void TearDown() override {
    B.reset();
    ResetThumSettings();
    TAppTest::TearDown();
  }
  TFCadThum& Open(bool Insert) {
    B.reset();
    ThumInsertMode = Insert;
    ThumFileKind = 2;
    B = std::make_unique<TFCadThum>(Main.get());
    B->FormShow();
    B->show();
    QApplication::processEvents();
    // Every file, whatever the kind filter of the mode offers first.
    B->CB_ext->SetItemIndex(B->CB_ext->Items().Count() - 1);
    B->CB_extChange();
    EXPECT_TRUE(ShowFolderInBrowser(*B, Folder));
    return *B;
  }
  std::string Os(const std::string& Name) const { return Folder + "/" + Name; }
  std::string Prog(const std::string& Name) const { return OsPathToProgramPath(Os(Name)); }
  void Put(const std::string& Name, const std::string& Bytes) { Files.Put("data/" + Name, Bytes); }

  // Clicks the named item of the list, as the user does.
  bool Click(const std::string& Name) {
    QAbstractItemView* v = B->CurrentListView();
    QModelIndex item;
    const bool listed = WaitUntil([&] {
      const QModelIndex root = v->rootIndex();
      for (int r = 0; r < v->model()->rowCount(root); ++r) {
        const QModelIndex i = v->model()->index(r, 0, root);
        if (i.data().toString() == QString::fromStdString(Name)) item = i;
      }
      return item.isValid();
    });
    if (!listed || !WaitUntil([&] { return B->Body->isEnabled(); })) return false;
    v->scrollTo(item);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, v->visualRect(item).center());
    QApplication::processEvents();
    return true;
  }

  // A native drawing of one line (0, 0)-(W, H) whose areas carry Names.
  void PutDrawing(const std::string& Name, const std::vector<std::string>& AreaNames, double W = 100, double H = 50) {
    TKvdDrawingStore s;
    s.Paper = TPaperSize{420, 297, "A3", 1};
    InitNewDrawData(s.DrawData);
    for (TIni_Layer& l : s.DrawData.Layers) l.Shown = true;
    s.Header.DrawingName = "図面A";
    s.Header.Memo = "メモA";
    for (std::size_t n = 0; n < AreaNames.size(); ++n) {
      TCadCutArea a;
      a.Name = AreaNames[n];
      a.Visible = true;
      a.Scale = 1;
      a.ScaleDen = 1;
      a.OrgX = 200 + 60 * double(n);
      a.OrgY = 100;
      a.Width = 50;
      a.Height = 40;
      s.Areas.push_back(a);
    }
    TCadRec& r = s.Elements.Append();
    r.Handle = 1;
    r.Kind = CadKind::Line;
    r.Attr.LStyle = 1;
    r.Attr.LineCol = 0x0000FF;
    r.X2 = W;
    r.Y2 = H;
    SaveKvdFile(Os(Name), s.Refs(false), TKvdSaveOptions{});
  }
  void PutParts(const std::string& Name) {
    TAry_CadRec recs;
    TCadRec& l = recs.Append();
    l.Handle = 1;
    l.Kind = CadKind::Line;
    l.X2 = 40;
    l.Y2 = 30;
    l.Attr.Tag = 1;
    l.Attr.LStyle = 1;
    l.Attr.LineCol = 0x00FFFF;
    TAry_CadCutArea areas(1);
    areas[0].ScaleDen = 1;
    areas[0].Scale = 1;
    TStrPool pool;
    TAry_PicRec pics;
    TAry_BlockG blocks;
    TAry_CadRec blockRecs;
    std::uint32_t id = 1, pic = 0;
    std::int32_t group = 0;
    TPartsSource src;
    src.PaintBox = Main->DrawArea;
    src.Areas = &areas;
    src.Elements = &recs;
    src.DrawingName = "部品";
    src.Memo = "部品メモ";
    src.Pool = &pool;
    src.Pictures = &pics;
    src.Blocks = &blocks;
    src.BlockRecs = &blockRecs;
    src.NextId = &id;
    src.NextPicId = &pic;
    src.NextGroup = &group;
    SavePartsFile(Os(Name), src);
  }
  void PutJwc(const std::string& Name) {
    TJwcSpec jwc;
    jwc.Lines = {{0, 0, 100, 50}, {0, 50, 100, 0}};
    Put(Name, JwcBytes(jwc));
  }
  void PutJwk(const std::string& Name) {
    TJwkSpec jwk;
    jwk.Lines = {{0, 0, 60, 30}};
    Put(Name, JwkBytes(jwk));
  }
  // One of each drawing kind the thumbnails are made for.
  void PutEveryKind() {
    PutDrawing("a.kvd", {"平面,工事,符号"});
    PutParts("b.kvp");
    Put("c.dxf", TinyDxf);
    Put("d.jww", JwwManyLines(700, 4));
    PutJwc("e.jwc");
    PutJwk("f.jwk");
  }
  // The preview's file is Name (a click on an item clears the loaded mark afterwards).
  bool Loaded(const std::string& Name) const { return SameTextAscii(B->FPreviewFile, Prog(Name)); }

  // Shows the thumbnail style and waits for the end signal of the run (of the last
  // run, when the list asks for another as its folder settles) that made Expected
  // thumbnails, or of the first run when none is expected.
  std::map<std::string, std::pair<QByteArray, QImage>> RunThumbnails(std::size_t Expected) {
    std::map<std::string, std::pair<QByteArray, QImage>> made;
    QEventLoop loop;
    B->OnThumbnailMade = [&made](const std::string& File, const QImage& Bitmap) {
      made[ExtractFileName(File)] = {TFCadThum::ThumbnailJpeg(Bitmap), Bitmap};
    };
    int ends = 0;
    B->OnThumbnailRunEnd = [&] {
      ++ends;
      // A run that ends because another starts is not the last.
      QTimer::singleShot(0, &loop, [&] {
        if (!B->ThumbnailRunActive() && made.size() >= Expected) loop.quit();
      });
    };
    // A guard against a run that never comes, not a wait: the loop ends with the run.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(120000);
    B->SB_ListPtn1Click(5);
    loop.exec();
    EXPECT_GE(ends, 1);
    B->OnThumbnailMade = nullptr;
    B->OnThumbnailRunEnd = nullptr;
    return made;
  }

  // A mouse move without buttons over a widget.
  static void MoveOver(QWidget& W, QPoint P) {
    QMouseEvent ev(QEvent::MouseMove, QPointF(P), W.mapToGlobal(QPointF(P)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(&W, &ev);
  }

  std::string Folder;
  std::unique_ptr<TFCadThum> B;
};

TEST(ThumReadFactorsTest, FactorsByKindModeAndScale) {
  const struct {
    const char* Ext;
    bool Insert;
    double Num;
    std::int32_t Den;
    double R;
  } cases[] = {
      {".jwc", true, 1, 100, 0.01},      {".jww", true, 1, 100, 0.01},  {".jwk", true, 1, 100, 0.01},
      {".dxf", true, 1, 100, 100},       {".dwg", true, 1, 100, 100},   {".dxf", false, 1, 100, 1},
      {".jwc", false, 1, 100, 1},        {".dxf", true, 1, 200000, 200000},
      {".jww", true, 1, 10000000, 1e-7}, {".dxf", true, 2.5, 1, 0.4},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(ThumReadFactor(c.Ext, c.Insert, c.Num, c.Den), c.R) << c.Ext << " " << c.Den;
  // Texts follow the read factor only with the text or link box, and the file's own
  // scale (0 counting as 1) divides it for JWC and JWW.
  EXPECT_DOUBLE_EQ(ThumTextFactor(".jwc", true, true, 0.01, 50), 0.01 / 50);
  EXPECT_DOUBLE_EQ(ThumTextFactor(".jww", true, false, 0.01, 50), 1.0 / 50);
  EXPECT_DOUBLE_EQ(ThumTextFactor(".jww", true, true, 0.5, 0), 0.5);
  EXPECT_DOUBLE_EQ(ThumTextFactor(".jwk", true, true, 0.01, 50), 0.01);
  EXPECT_DOUBLE_EQ(ThumTextFactor(".jwk", true, false, 0.01, 50), 1.0);
  EXPECT_TRUE(ThumDxfTextFlag(".dxf", true, true, false));
  EXPECT_FALSE(ThumDxfTextFlag(".dxf", false, false, false));
  EXPECT_TRUE(ThumDxfTextFlag(".dwg", false, false, false));
  EXPECT_TRUE(ThumDxfTextFlag(".dxf", false, false, true));
}

TEST_F(FileBrowserPreviewTest, InsertModeReadsAtTheBoxScaleEvenBeyond65535) {
  PutJwc("a.jwc");
  Put("b.dxf", TinyDxf);
  TFCadThum& b = Open(true);
  b.CB_Dlg_Scale->setCurrentText(QStringLiteral("1/100"));
  b.CB_Dlg_ScaleAccept();
  ASSERT_TRUE(Click("a.jwc"));
  ASSERT_TRUE(WaitUntil([&] { return Loaded("a.jwc"); }));
  EXPECT_DOUBLE_EQ(b.FLastPreviewRead.Factor, 0.01);
  EXPECT_EQ(b.Preview.Elements.Count(), 2);
  ASSERT_TRUE(Click("b.dxf"));
  ASSERT_TRUE(WaitUntil([&] { return Loaded("b.dxf"); }));
  EXPECT_DOUBLE_EQ(b.FLastPreviewRead.Factor, 100);
  EXPECT_EQ(b.Preview.Elements.Count(), 2);
  const std::int32_t reads = b.FPreviewReadCount;
  b.CB_Dlg_Scale->setCurrentText(QStringLiteral("1/200000"));
  b.CB_Dlg_ScaleAccept();
  ASSERT_TRUE(WaitUntil([&] { return b.FPreviewReadCount > reads; }));
  EXPECT_DOUBLE_EQ(b.FLastPreviewRead.Factor, 200000);
  EXPECT_FALSE(b.FLastPreviewRead.Failed);
  EXPECT_EQ(b.Preview.Elements.Count(), 2);
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

TEST_F(FileBrowserPreviewTest, TheSameFileIsReadOnceAFolderEmptiesThePreviewAndKeepsTheFields) {
  PutDrawing("a.kvd", {"平面,工事A,符号1,x", "立面,工事B,符号2", "断面,,符号3"});
  QDir().mkpath(QString::fromStdString(Os("sub")));
  TFCadThum& b = Open(false);
  ASSERT_TRUE(Click("a.kvd"));
  ASSERT_TRUE(WaitUntil([&] { return Loaded("a.kvd"); }));
  EXPECT_EQ(b.FPreviewReadCount, 1);
  EXPECT_EQ(b.Preview.Elements.Count(), 1);
  EXPECT_EQ(b.windowTitle().toStdString(), Os("a.kvd"));  // the path with "/"
  EXPECT_EQ(S(b.EB_Dlg01->text()), "図面A");
  EXPECT_EQ(S(b.EB_Dlg02->text()), "メモA");
  EXPECT_EQ(S(b.Memo_Dlg->toPlainText()),
            "エリア数：3\nエリア1 : 種類：平面, 工事名：工事A, 符号名：符号1\n"
            "エリア2 : 種類：立面, 工事名：工事B, 符号名：符号2\nエリア3 : 種類：断面, 工事名： , 符号名：符号3");
  ASSERT_TRUE(Click("a.kvd"));  // the same file again
  EXPECT_EQ(b.FPreviewReadCount, 1);
  ASSERT_TRUE(Click("sub"));
  ASSERT_TRUE(WaitUntil([&] { return Loaded("sub"); }));
  EXPECT_EQ(b.Preview.Elements.Count(), 0);
  EXPECT_EQ(b.FPreviewReadCount, 1);
  EXPECT_EQ(S(b.EB_Dlg01->text()), "図面A");
  EXPECT_EQ(S(b.Memo_Dlg->toPlainText()).substr(0, 11), "エリア数：3");
}

TEST_F(FileBrowserPreviewTest, ReaderFailuresShowTheirMessageAndLeaveAnEmptySetAndAnEnabledBrowser) {
  TJwwHeaderSpec old;
  old.Version = 500;
  Put("old.jww", JwwHeaderBytes(old));
  PutParts("good.kvp");
  {
    QFile f(QString::fromStdString(Os("good.kvp")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.read(16);
    bytes[15] = 0;  // not compressed
    Put("bad.kvp", bytes.toStdString() + std::string(40, '\x7f'));
  }
  Put("bad.kvd", "Kivado but not a drawing");
  Put("bad.dxf", "no drawing interchange file");
  const struct {
    const char* File;
    const char* Message;  // "" for none
  } cases[] = {
      {"old.jww", "JWW Ver.5.00 のデータには対応しておりません"},
      {"bad.kvp", "データ形式が正しくないため、読込を中止します"},
      {"bad.kvd", nullptr},
      {"bad.dxf", nullptr},
  };
  TFCadThum& b = Open(true);
  for (const auto& c : cases) {
    ResetMessageBoxTestState();
    ASSERT_TRUE(Click("good.kvp"));
    ASSERT_TRUE(WaitUntil([&] { return Loaded("good.kvp"); }));
    ASSERT_EQ(b.Preview.Elements.Count(), 1);
    ASSERT_TRUE(Click(c.File));
    ASSERT_TRUE(WaitUntil([&] { return Loaded(c.File); })) << c.File;
    EXPECT_TRUE(b.FLastPreviewRead.Failed) << c.File;
    EXPECT_EQ(b.Preview.Elements.Count(), 0) << c.File;
    EXPECT_TRUE(b.Body->isEnabled()) << c.File;
    if (c.Message) {
      ASSERT_FALSE(ShownMessageBoxes().empty()) << c.File;
      EXPECT_EQ(ShownMessageBoxes().back().Request.Text, c.Message);
    }
  }
  // The parts file's name and memo fill the fields.
  ASSERT_TRUE(Click("good.kvp"));
  ASSERT_TRUE(WaitUntil([&] { return Loaded("good.kvp"); }));
  EXPECT_EQ(S(b.EB_Dlg01->text()), "部品");
  EXPECT_EQ(S(b.EB_Dlg02->text()), "部品メモ");
}

// A file that cannot be read says the same in the preview as in the open, whatever its
// kind and whatever is wrong with it, and it always says something.
TEST_F(FileBrowserPreviewTest, ThePreviewAndTheOpenGiveTheSameMessageForTheSameBadFile) {
  std::mt19937 rng(7);
  std::string random(3000, '\0');
  for (char& c : random) c = static_cast<char>(rng());
  PutDrawing("good.kvd", {"平面,工事A,符号1"});
  std::string kvd;
  {
    QFile f(QString::fromStdString(Os("good.kvd")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    kvd = f.readAll().toStdString();
  }
  PutParts("good.kvp");
  const struct {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"random.kvd", random}, {"text.kvd", "Kivado but not a drawing"}, {"empty.kvd", ""},
      {"cut.kvd", kvd.substr(0, 30)}, {"random.dxf", random}, {"text.dxf", "no drawing interchange file"},
      {"empty.dxf", ""}, {"random.jww", random}, {"empty.jww", ""}, {"random.jwc", random}, {"empty.jwc", ""},
      {"random.jwk", random}, {"empty.jwk", ""}, {"random.kvp", random}, {"empty.kvp", ""},
      {"random.png", random},
  };
  for (const auto& c : cases) Put(c.Name, c.Bytes);
  auto shown = [] {
    std::vector<std::string> texts;
    for (const auto& m : ShownMessageBoxes()) texts.push_back(m.Request.Text);
    return texts;
  };
  std::vector<std::vector<std::string>> previewed;
  TFCadThum& b = Open(false);
  for (const auto& c : cases) {
    ASSERT_TRUE(Click("good.kvp"));
    ASSERT_TRUE(WaitUntil([&] { return Loaded("good.kvp"); }));
    ResetMessageBoxTestState();
    ASSERT_TRUE(Click(c.Name));
    ASSERT_TRUE(WaitUntil([&] { return Loaded(c.Name); })) << c.Name;
    EXPECT_TRUE(b.FLastPreviewRead.Failed) << c.Name;
    previewed.push_back(shown());
  }
  B.reset();
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    SCOPED_TRACE(cases[n].Name);
    ResetMessageBoxTestState();
    Main->FileToOpen = Prog(cases[n].Name);
    Main->OpeningGivenFiles = true;
    Main->SB_OpenClick();
    Main->OpeningGivenFiles = false;
    SettleEvents();
    const std::vector<std::string> opened = shown();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_FALSE(opened[0].empty());
    EXPECT_EQ(previewed[n], opened);
  }
}

TEST_F(FileBrowserPreviewTest, APictureIsOneImageRecordSizedByItsResolution) {
  QImage img(300, 150, QImage::Format_RGB32);
  img.fill(Qt::blue);
  img.setDotsPerMeterX(11811);  // 300 dots per inch
  img.setDotsPerMeterY(11811);
  ASSERT_TRUE(img.save(QString::fromStdString(Os("p.png")), "PNG"));
  TFCadThum& b = Open(true);
  ASSERT_TRUE(Click("p.png"));
  ASSERT_TRUE(WaitUntil([&] { return Loaded("p.png"); }));
  ASSERT_EQ(b.Preview.Elements.Count(), 1);
  const TCadRec& r = b.Preview.Elements[1];
  EXPECT_EQ(r.Kind, CadKind::Image);
  EXPECT_EQ(r.PicId, 1u);
  EXPECT_NEAR(r.Box.Width, 25.4, 0.01);
  EXPECT_NEAR(r.Box.Height, 12.7, 0.01);
  ASSERT_EQ(b.Preview.Pictures.Count(), 1);
  EXPECT_EQ(b.Preview.Pictures[1].Id, 1u);
}

// The thumbnail is a 150 x 150 JPEG as identify reads it, and looks like the drawing of
// its set away from the drawn edges (where the compression blurs).
TEST_F(FileBrowserPreviewTest, EveryDrawingKindGetsAJpegThumbnailLikeItsDrawing) {
  PutEveryKind();
  Open(false);
  const auto made = RunThumbnails(6);
  for (const char* name : {"a.kvd", "b.kvp", "c.dxf", "d.jww", "e.jwc", "f.jwk"}) {
    auto it = made.find(name);
    ASSERT_NE(it, made.end()) << name;
    QTemporaryFile jpeg(QDir::tempPath() + QStringLiteral("/kvthumb-XXXXXX.jpg"));
    ASSERT_TRUE(jpeg.open());
    jpeg.write(it->second.first);
    jpeg.flush();
    QProcess identify;
    identify.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %wx%h"), jpeg.fileName()});
    ASSERT_TRUE(identify.waitForFinished(60000)) << name;
    EXPECT_EQ(identify.readAllStandardOutput().trimmed().toStdString(), "JPEG 150x150") << name;
    // The thumbnail set as drawn before the compression.
    const QImage reference = it->second.second;
    const QImage shown = QImage::fromData(it->second.first, "JPG").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), reference.size()) << name;
    int compared = 0, off = 0;
    // Away from edges: the compression's colour blocks are 16 pixels wide.
    for (int y = 12; y < 138; ++y)
      for (int x = 12; x < 138; ++x) {
        bool flat = true;
        for (int dy = -12; dy <= 12 && flat; ++dy)
          for (int dx = -12; dx <= 12 && flat; ++dx) flat = reference.pixel(x + dx, y + dy) == reference.pixel(x, y);
        if (!flat) continue;
        ++compared;
        const QRgb a = reference.pixel(x, y), c = shown.pixel(x, y);
        if (std::abs(qRed(a) - qRed(c)) > 8 || std::abs(qGreen(a) - qGreen(c)) > 8 || std::abs(qBlue(a) - qBlue(c)) > 8)
          ++off;
      }
    EXPECT_GT(compared, 1500) << name;
    EXPECT_EQ(off, 0) << name;
    // Something was drawn: the reference is not all background.
    bool drawn = false;
    for (int y = 0; y < 150 && !drawn; ++y)
      for (int x = 0; x < 150 && !drawn; ++x) drawn = reference.pixel(x, y) != reference.pixel(0, 0);
    EXPECT_TRUE(drawn) << name;
  }
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

// In the thumbnail style every item's picture takes the thumbnail's box from the start
// (a stand-in icon and a smaller picture sit in its middle), so no item moves when its
// thumbnail comes; the item sizes the list keeps follow a change of the look (here the
// font) as measuring afresh does.
TEST_F(FileBrowserPreviewTest, ThumbnailItemsKeepTheirBoxesAndKeptSizesFollowTheFont) {
  PutEveryKind();
  PutJwc("plan of the second floor after the last change, checked and sent.jwc");
  Put("a name long enough to wrap over several lines of its item in the list.dxf", TinyDxf);
  QImage wide(300, 100, QImage::Format_RGB32);
  wide.fill(Qt::red);
  ASSERT_TRUE(wide.save(QString::fromStdString(Os("wide.png")), "PNG"));
  QDir().mkpath(QString::fromStdString(Os("folder")));
  TFCadThum& b = Open(false);
  QListView& v = *b.ThumbnailBox1;
  auto rects = [&] {
    v.doItemsLayout();
    std::vector<std::pair<std::string, QRect>> r;
    const QModelIndex root = v.rootIndex();
    for (int row = 0; row < v.model()->rowCount(root); ++row) {
      const QModelIndex i = v.model()->index(row, 0, root);
      r.emplace_back(i.data().toString().toStdString(), v.visualRect(i));
    }
    return r;
  };
  auto expectSame = [](const auto& A, const auto& B, const char* What) {
    ASSERT_EQ(A.size(), B.size()) << What;
    for (std::size_t k = 0; k < A.size(); ++k) {
      EXPECT_EQ(A[k].first, B[k].first) << What;
      EXPECT_EQ(A[k].second, B[k].second) << What << " " << A[k].first;
    }
  };
  b.SB_ListPtn1Click(4);  // no run in the details
  ASSERT_TRUE(WaitUntil([&] { return v.model()->rowCount(v.rootIndex()) == 10; }));
  b.SB_ListPtn1Click(5);  // its run makes the first thumbnail on a later turn
  const auto standIns = rects();
  ASSERT_EQ(standIns.size(), 10u);
  ASSERT_EQ(RunThumbnails(8).size(), 8u);
  expectSame(rects(), standIns, "with thumbnails");
  QFont f = v.font();
  f.setPointSizeF(f.pointSizeF() * 2);
  v.setFont(f);
  const auto kept = rects();
  b.ForgetKeptThumbnails();
  expectSame(rects(), kept, "measured afresh");
  bool grew = false;
  for (std::size_t k = 0; k < kept.size(); ++k) grew = grew || kept[k].second.height() > standIns[k].second.height();
  EXPECT_TRUE(grew);  // the long names take more lines in the larger font
}

// Switching the view style starts a run over the same files: a drawing whose file,
// tables and read settings are as they were keeps its thumbnail; a rewritten file, or
// another pen colour in the program's tables, makes them again.
TEST_F(FileBrowserPreviewTest, ARunOverUnchangedFilesKeepsTheirThumbnails) {
  PutEveryKind();
  TFCadThum& b = Open(false);
  ASSERT_EQ(RunThumbnails(6).size(), 6u);
  auto shown = [&](const std::string& Name) {
    const QModelIndex root = b.ThumbnailBox1->rootIndex();
    QAbstractItemModel& m = *b.ThumbnailBox1->model();
    for (int r = 0; r < m.rowCount(root); ++r)
      if (m.index(r, 0, root).data().toString().toStdString() == Name)
        return m.index(r, 0, root).data(Qt::DecorationRole).value<QPixmap>().size();
    return QSize();
  };
  struct TKeepCase {
    const char* What;
    std::function<void()> Change;
    std::set<std::string> MadeAgain;
  };
  const TPenTable pens = IniPens;
  const std::vector<TKeepCase> cases = {
      {"nothing changed", [] {}, {}},
      {"one file rewritten", [&] { Put("c.dxf", std::string(TinyDxf).replace(0, 1, " 0")); }, {"c.dxf"}},
      {"another pen colour", [] { IniPens[1].Color ^= 0x00FF00; },
       {"a.kvd", "b.kvp", "c.dxf", "d.jww", "e.jwc", "f.jwk"}},
  };
  for (const TKeepCase& c : cases) {
    SCOPED_TRACE(c.What);
    c.Change();
    b.SB_ListPtn1Click(4);
    std::set<std::string> made;
    for (const auto& m : RunThumbnails(c.MadeAgain.size())) made.insert(m.first);
    EXPECT_EQ(made, c.MadeAgain);
    for (const char* name : {"a.kvd", "b.kvp", "c.dxf", "d.jww", "e.jwc", "f.jwk"})
      EXPECT_EQ(shown(name), QSize(150, 150)) << name;
  }
  IniPens = pens;
}

TEST_F(FileBrowserPreviewTest, DamagedFilesGetNoThumbnailQuietlyAndTheListStaysUsable) {
  for (const char* name : {"a.kvd", "b.kvp", "c.dxf", "d.jww", "e.jwc", "f.jwk"})
    Put(name, std::string("damaged ") + name + std::string(300, '\x01'));
  Put("g.dwg", "AC1018 would start the converter");
  TFCadThum& b = Open(false);
  const auto made = RunThumbnails(0);
  EXPECT_TRUE(made.empty());
  EXPECT_TRUE(ShownMessageBoxes().empty());
  EXPECT_FALSE(b.ThumbnailRunActive());
  EXPECT_TRUE(b.Body->isEnabled());
  b.SB_ListPtn1Click(4);
  ASSERT_TRUE(Click("c.dxf"));
  EXPECT_TRUE(WaitUntil([&] { return Loaded("c.dxf"); }));
  // A DWG file is neither previewed nor read.
  const std::int32_t reads = b.FPreviewReadCount;
  ASSERT_TRUE(Click("g.dwg"));
  EXPECT_TRUE(WaitUntil([&] { return Loaded("g.dwg"); }));
  EXPECT_EQ(b.FPreviewReadCount, reads);
}

// The run reads on a thread of its own, measuring texts there, and draws on the
// interface thread: each thumbnail is byte for byte the one the browser makes of that
// file alone on the interface thread, and none depends on the file read before it
// (here a DXF's line-type scale before dashed Jw_cad lines).
TEST_F(FileBrowserPreviewTest, TheRunMakesEachThumbnailAsTheFileAloneGetsIt) {
  Put("a.dxf",
      "0\nSECTION\n2\nHEADER\n9\n$LTSCALE\n40\n25.0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
      "0\nLINE\n8\n0\n6\nDASHED\n10\n0.0\n20\n0.0\n11\n100.0\n21\n50.0\n"
      "0\nTEXT\n8\n0\n10\n10.0\n20\n30.0\n40\n8.0\n1\nPlan A\n0\nENDSEC\n0\nEOF\n");
  TJwcSpec jwc;
  for (int i = 0; i < 6; ++i) {
    TJwcLineSpec l{0, float(10 * i), 100, float(10 * i + 40)};
    l.Type = std::uint8_t(2 + i % 3);
    jwc.Lines.push_back(l);
  }
  jwc.Texts = {{5, 5, 60, 5, "平面図 1F"}, {5, 20, 40, 20, "Room 101"}};
  Put("b.jwc", JwcBytes(jwc));
  PutDrawing("c.kvd", {"平面,工事,符号"});
  Put("d.jww", JwwManyLines(700, 40));
  const std::string alone = Folder + "/alone";
  QDir().mkpath(QString::fromStdString(alone));
  Files.Put("data/alone/b.jwc", JwcBytes(jwc));

  TFCadThum& b = Open(false);
  const auto made = RunThumbnails(4);
  ASSERT_EQ(made.size(), 4u);
  for (const char* name : {"a.dxf", "b.jwc", "c.kvd", "d.jww"}) {
    TPicture picture;
    bool created = false;
    b.ListViewLoadPicture(Prog(name), picture, created);
    ASSERT_TRUE(created) << name;
    EXPECT_EQ(b.LastThumbJpeg(), made.at(name).first) << name;
  }
  b.SB_ListPtn1Click(4);  // no run starts with the other folder
  ASSERT_TRUE(ShowFolderInBrowser(b, alone));
  const auto single = RunThumbnails(1);
  ASSERT_EQ(single.count("b.jwc"), 1u);
  EXPECT_EQ(single.at("b.jwc").first, made.at("b.jwc").first);
}

// A long run reads most files into sets drawn before, emptied and given the run's tables
// again: every copy of a file gets the thumbnail the file alone gets, wherever it comes,
// though the file before it had another line-type scale, dashes or areas.
TEST_F(FileBrowserPreviewTest, ALongRunReadsIntoDrawnSetsAndEveryCopyGetsItsOwnThumbnail) {
  struct TKind {
    const char* Ext;
    std::function<void(const std::string&)> Put;
  };
  TJwcSpec jwc;
  for (int i = 0; i < 6; ++i) {
    TJwcLineSpec l{0, float(10 * i), 100, float(10 * i + 40)};
    l.Type = std::uint8_t(2 + i % 3);
    jwc.Lines.push_back(l);
  }
  jwc.Texts = {{5, 5, 60, 5, "平面図 1F"}};
  const std::vector<TKind> kinds = {
      {".dxf",
       [&](const std::string& N) {
         Put(N,
             "0\nSECTION\n2\nHEADER\n9\n$LTSCALE\n40\n25.0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
             "0\nLINE\n8\n0\n6\nDASHED\n10\n0.0\n20\n0.0\n11\n100.0\n21\n50.0\n0\nENDSEC\n0\nEOF\n");
       }},
      {".jwc", [&](const std::string& N) { Put(N, JwcBytes(jwc)); }},
      {".kvd", [&](const std::string& N) { PutDrawing(N, {"平面,工事,符号", "立面,工事,符号"}); }},
  };
  // More files than wait read for the interface thread and than sets are kept.
  const int copies = int(TThumReadAhead::ReadsAhead + TThumReadAhead::Spares) / 3 + 4;
  std::vector<std::string> names;
  for (int i = 0; i < copies * 3; ++i) {
    names.push_back("p" + std::to_string(100 + i) + kinds[std::size_t(i % 3)].Ext);
    kinds[std::size_t(i % 3)].Put(names.back());
  }
  TFCadThum& b = Open(false);
  const auto made = RunThumbnails(names.size());
  ASSERT_EQ(made.size(), names.size());
  for (std::size_t k = 0; k < 3; ++k) {
    TPicture picture;
    bool created = false;
    b.ListViewLoadPicture(Prog(names[k]), picture, created);
    ASSERT_TRUE(created) << names[k];
    for (std::size_t i = k; i < names.size(); i += 3) EXPECT_TRUE(made.at(names[i]).first == b.LastThumbJpeg()) << names[i];
  }
}

// The reads a thumbnail run makes of Files, ahead of the interface thread.
std::unique_ptr<TThumReadAhead> ThumbnailReadsOf(const std::vector<std::string>& Files) {
  TThumReadArgs args;
  args.Thumbnail = true;
  TDrawData env;
  InitNewDrawData(env);
  return std::make_unique<TThumReadAhead>(Files, args, env, TViewMapping(), TViewMapping());
}

// A deadline far enough never to come in a passing run.
std::chrono::steady_clock::time_point FarDeadline() { return std::chrono::steady_clock::now() + std::chrono::seconds(100); }

// The reads are handed over as soon as a few are done, and the last ones when they are
// done, not when the wait's deadline comes (a read awaited past its deadline comes
// back null).
TEST_F(FileBrowserPreviewTest, ReadsAheadAreHandedOverBeforeTheDeadline) {
  if (QThread::idealThreadCount() < 2) GTEST_SKIP() << "the reads are made inline on one processor";
  std::vector<std::string> files;
  for (int i = 0; i < int(TThumReadAhead::WakeBatch) + 1; ++i) {
    Put("t" + std::to_string(i) + ".dxf", TinyDxf);
    files.push_back(Prog("t" + std::to_string(i) + ".dxf"));
  }
  const std::unique_ptr<TThumReadAhead> ahead = ThumbnailReadsOf(files);
  TThumReadAhead& reads = *ahead;
  const auto deadline = FarDeadline();
  for (const std::string& f : files) {
    const std::unique_ptr<TThumRead> read = reads.Next(deadline);
    ASSERT_TRUE(read) << f;
    EXPECT_TRUE(read->Result.Known && !read->Result.Failed) << f;
    EXPECT_EQ(read->Set.Elements.Count(), 2) << f;
    EXPECT_LT(std::chrono::steady_clock::now(), deadline);
  }
  EXPECT_FALSE(reads.Next(deadline));
}

// Two threads read at once, and a small file after a large one is done first: the
// reads are handed out in the order of the files all the same, each with its own set,
// through a run longer than the room ahead and with the sets recycled.
TEST_F(FileBrowserPreviewTest, ReadsAheadComeInTheOrderOfTheFiles) {
  TJwcSpec large;
  for (int i = 0; i < 3000; ++i) large.Lines.push_back({float(i % 50), float(i / 50), float(i % 50 + 10), float(i / 50 + 5)});
  Put("large.jwc", JwcBytes(large));
  Put("tiny.dxf", TinyDxf);
  std::vector<std::string> files;
  std::vector<std::int32_t> counts;
  for (int i = 0; i < int(TThumReadAhead::ReadsAhead) + 8; ++i) {
    files.push_back(Prog(i % 3 == 0 ? "large.jwc" : "tiny.dxf"));
    counts.push_back(i % 3 == 0 ? 3000 : 2);
  }
  const std::unique_ptr<TThumReadAhead> ahead = ThumbnailReadsOf(files);
  TThumReadAhead& reads = *ahead;
  const auto deadline = FarDeadline();
  for (std::size_t k = 0; k < files.size(); ++k) {
    std::unique_ptr<TThumRead> read = reads.Next(deadline);
    ASSERT_TRUE(read) << k;
    EXPECT_TRUE(read->Result.Known && !read->Result.Failed) << k;
    EXPECT_EQ(read->Set.Elements.Count(), counts[k]) << k;
    reads.Recycle(std::move(read));
  }
  EXPECT_FALSE(reads.Next(deadline));
}

// Drawings with embedded pictures, read on two threads at once: each read unpacks its
// pictures into the one picture folder in turn, and every read keeps its picture.
TEST_F(FileBrowserPreviewTest, ReadsAheadOfDrawingsWithEmbeddedPicturesEachKeepTheirPicture) {
  TJwwWriter w;
  w.Count(1);
  w.Text(TJwwAttrSpec(), 10, 20, 30, 20, "^@BM%temp%pic.bmp,40,30");
  w.Count(0);
  w.Pictures({{"pic.bmp.gz", Gzip(TinyBmp())}});
  std::vector<std::string> files;
  for (int i = 0; i < 80; ++i) {
    Put("p" + std::to_string(i) + ".jww", w.Bytes());
    files.push_back(Prog("p" + std::to_string(i) + ".jww"));
  }
  const std::unique_ptr<TThumReadAhead> ahead = ThumbnailReadsOf(files);
  TThumReadAhead& reads = *ahead;
  const auto deadline = FarDeadline();
  for (const std::string& f : files) {
    std::unique_ptr<TThumRead> read = reads.Next(deadline);
    ASSERT_TRUE(read) << f;
    ASSERT_EQ(read->Set.Elements.Count(), 1) << f;
    EXPECT_EQ(read->Set.Elements[1].Kind, CadKind::Image) << f;
    EXPECT_EQ(read->Set.Pictures.Count(), 1) << f;
    reads.Recycle(std::move(read));
  }
}

// A run ends at once on the Stop button, on another folder, on closing the browser and
// with the browser itself: no thumbnail comes after it, and its reading thread is gone.
TEST_F(FileBrowserPreviewTest, ARunStopsAtOnceAndLeavesNoThreadRunning) {
  TJwcSpec jwc;
  for (int i = 0; i < 2000; ++i) jwc.Lines.push_back({float(i % 50), float(i / 50), float(i % 50 + 10), float(i / 50 + 5)});
  const std::string bytes = JwcBytes(jwc);
  for (int i = 0; i < 40; ++i) Put("p" + std::to_string(100 + i) + ".jwc", bytes);
  const std::string other = Folder + "/other";
  QDir().mkpath(QString::fromStdString(other));
  struct TEndCase {
    const char* What;
    std::function<void(TFCadThum&)> End;
  };
  const std::vector<TEndCase> cases = {
      {"the Stop button", [](TFCadThum& B) { QTest::mouseClick(B.ThumbProgress()->btnStop, Qt::LeftButton); }},
      {"another folder", [&](TFCadThum& B) { B.MoveTreeTo(OsPathToProgramPath(other)); }},
      {"closing the browser", [](TFCadThum& B) { B.reject(); }},
      // As when the window is gone while the run goes on: it is destroyed below, once
      // the turn of the event loop that ran the run's step is over.
      {"the browser destroyed", nullptr},
  };
  for (const TEndCase& c : cases) {
    SCOPED_TRACE(c.What);
    TFCadThum& b = Open(false);
    int made = 0, madeAfter = -1;
    QObject ender;
    // Ended from the event loop, as the user ends it, while the run goes on.
    b.OnThumbnailMade = [&](const std::string&, const QImage&) {
      if (++made == 3) QTimer::singleShot(0, &ender, [&] {
          if (c.End) c.End(b);
          madeAfter = made;
        });
    };
    b.SB_ListPtn1Click(5);
    ASSERT_TRUE(WaitUntil([&] { return madeAfter >= 0; }, 120000));
    if (c.End) {
      EXPECT_TRUE(WaitUntil([&] { return !b.ThumbnailRunActive(); }));
      for (int i = 0; i < 20; ++i) QApplication::processEvents();
      EXPECT_EQ(made, madeAfter);
      EXPECT_LT(made, 40);
    } else {
      ASSERT_TRUE(b.ThumbnailRunActive());
      B.reset();
    }
    EXPECT_EQ(TThumReadAhead::Serving(), 0);
  }
}

// A preview read that shows a message handles the messages while the box is open: the
// thumbnail run waits meanwhile (with one processor its step would read a drawing on this
// thread, into the readers' state the preview's read still holds) and goes on after it.
TEST_F(FileBrowserPreviewTest, TheRunWaitsWhileAPreviewReadShowsItsMessage) {
  TJwcSpec jwc;
  for (int i = 0; i < 500; ++i) jwc.Lines.push_back({float(i % 50), float(i / 50), float(i % 50 + 10), float(i / 50 + 5)});
  const std::string bytes = JwcBytes(jwc);
  constexpr int drawings = 30;
  for (int i = 0; i < drawings; ++i) Put("p" + std::to_string(100 + i) + ".jwc", bytes);
  TJwwHeaderSpec old;
  old.Version = 500;
  Put("old.jww", JwwHeaderBytes(old));
  TFCadThum& b = Open(false);
  int made = 0;
  b.OnThumbnailMade = [&](const std::string&, const QImage&) { ++made; };
  b.SB_ListPtn1Click(5);
  ASSERT_TRUE(WaitUntil([&] { return made >= 2; }, 120000));
  int madeAtBox = -1, madeAfterTurns = -1;
  ResetMessageBoxTestState();
  SetMessageBoxProbe([&](const TMessageBoxRequest&) {
    madeAtBox = made;
    // Turns of the event loop as an open box gives them, past the run's waiting step.
    for (int turn = 0; turn < 5; ++turn) {
      QEventLoop loop;
      QTimer::singleShot(0, &loop, [&loop] { QTimer::singleShot(0, &loop, &QEventLoop::quit); });
      loop.exec();
    }
    madeAfterTurns = made;
  });
  b.LoadPreviewOf(Prog("old.jww"));
  SetMessageBoxProbe(nullptr);
  ASSERT_FALSE(ShownMessageBoxes().empty());
  EXPECT_EQ(ShownMessageBoxes().back().Request.Text, "JWW Ver.5.00 のデータには対応しておりません");
  ASSERT_GE(madeAtBox, 2);
  EXPECT_EQ(madeAfterTurns, madeAtBox);
  EXPECT_TRUE(WaitUntil([&] { return !b.ThumbnailRunActive(); }, 120000));
  EXPECT_EQ(made, drawings);
}

TEST_F(FileBrowserPreviewTest, AThumbnailNeverChangesTheShownPreviewsTables) {
  PutEveryKind();
  TFCadThum& b = Open(false);
  ASSERT_TRUE(Click("a.kvd"));
  ASSERT_TRUE(WaitUntil([&] { return Loaded("a.kvd"); }));
  b.FPreviewEnv.Layers[3].Name = "preview layer";
  b.FPreviewEnv.Pens[2].Color = 0x123456;
  const TDrawData before = b.FPreviewEnv;
  const std::int32_t count = b.Preview.Elements.Count();
  ASSERT_EQ(RunThumbnails(6).size(), 6u);
  EXPECT_EQ(b.FPreviewEnv.LinePatCount, before.LinePatCount);
  EXPECT_EQ(b.FPreviewEnv.Layers[3].Name, "preview layer");
  EXPECT_EQ(b.FPreviewEnv.Pens[2].Color, 0x123456);
  EXPECT_EQ(b.FPreviewEnv.TextStyles[1].Height, before.TextStyles[1].Height);
  EXPECT_EQ(b.Preview.Elements.Count(), count);
}

// "任意": the cursor near a line end shows the end-point mark on the preview (XOR: a
// second drawing restores the pixels), a click makes the snapped end the insertion base
// point with its mark, and leaving "任意" ends the item with its mark erased.
// A DXF of a few hundred bytes whose blocks nest overlapping arrays of 30 x 30 cells
// three deep (7 x 10^8 copies of a line): the preview stops at its budget and says so.
TEST_F(FileBrowserPreviewTest, NestedArraysTooManyToDrawSayThePreviewCannotBeShown) {
  std::string dxf = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB0\n70\n0\n10\n0\n20\n0\n"
                    "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n50\n21\n50\n0\nENDBLK\n";
  for (int level = 1; level <= 3; ++level)
    dxf += "0\nBLOCK\n8\n0\n2\nB" + std::to_string(level) + "\n70\n0\n10\n0\n20\n0\n0\nINSERT\n8\n0\n2\nB" +
           std::to_string(level - 1) + "\n10\n0\n20\n0\n70\n30\n71\n30\n44\n0.1\n45\n0.1\n0\nENDBLK\n";
  dxf += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nB3\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n";
  ASSERT_LT(dxf.size(), 600u);
  Put("nested.dxf", dxf);
  PutDrawing("a.kvd", {});
  TFCadThum& b = Open(false);
  ASSERT_TRUE(Click("nested.dxf"));
  ASSERT_TRUE(WaitUntil([&] { return Loaded("nested.dxf"); }));
  ASSERT_EQ(b.Preview.Elements.Count(), 1);
  const std::int64_t cut = InsertPaintingsCut();
  const auto started = std::chrono::steady_clock::now();
  b.DrawAreaSub->Repaint();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
  EXPECT_GT(InsertPaintingsCut(), cut);
  EXPECT_EQ(S(b.StatusBar1->currentMessage()), "プレビューできません");
  // A drawing drawn whole says nothing of the kind.
  ASSERT_TRUE(Click("a.kvd"));
  ASSERT_TRUE(WaitUntil([&] { return Loaded("a.kvd"); }));
  b.DrawAreaSub->Repaint();
  EXPECT_NE(S(b.StatusBar1->currentMessage()), "プレビューできません");
}

TEST_F(FileBrowserPreviewTest, TheBasePointIsPickedOnThePreviewWithSnapping) {
  PutDrawing("a.kvd", {}, 100, 50);
  ThumHost.Main = Main.get();
  ThumHost.InsertBase = Main->PasteBase;
  ThumHost.ThumSelect = &Main->CadSub->QoiThumSelect;
  TFCadThum& b = Open(true);
  FCadThum = &b;
  ASSERT_TRUE(Click("a.kvd"));
  ASSERT_TRUE(WaitUntil([&] { return Loaded("a.kvd"); }));
  QAbstractButton* any = b.RG_KtnButtons->button(2);
  QTest::mouseClick(any, Qt::LeftButton);
  ASSERT_EQ(b.OpeSlot(), 1);
  TQPaintBox& box = *b.DrawAreaSub;
  box.Repaint();
  const QImage clean = box.BackBuffer().copy();
  // 3 pixels right of the line's far end.
  const int ex = box.WorldToLocalX(100), ey = box.WorldToLocalY(50);
  MoveOver(box, QPoint(ex + 3, ey));
  QApplication::processEvents();
  EXPECT_EQ(Main->CadSub->SnapKind, cStEP);
  EXPECT_EQ(b.PreviewViews[1].XorState, 1);
  const QImage marked = box.BackBuffer().copy();
  EXPECT_NE(marked, clean);
  EXPECT_NE(marked.copy(ex - 8, ey - 8, 17, 17), clean.copy(ex - 8, ey - 8, 17, 17));  // the square
  b.SetPreviewXor(1, 0);
  EXPECT_EQ(box.BackBuffer(), clean);
  b.SetPreviewXor(1, 1);
  EXPECT_EQ(box.BackBuffer(), marked);

  QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(ex + 3, ey));
  QApplication::processEvents();
  EXPECT_NEAR(b.InsertBase()[0], 100, 1e-9);
  EXPECT_NEAR(b.InsertBase()[1], 50, 1e-9);
  const QImage based = box.BackBuffer().copy();
  const QColor moveBase = ColorToQColor(ScreenColour(ScreenColor::MoveBase));
  EXPECT_EQ(QColor(based.pixel(box.WorldToLocalX(100) + 2, box.WorldToLocalY(50))).rgb(), moveBase.rgb());

  MoveOver(box, QPoint(ex + 3, ey + 1));
  QApplication::processEvents();
  ASSERT_EQ(b.PreviewViews[1].XorState, 1);
  QTest::mouseClick(b.RG_KtnButtons->button(0), Qt::LeftButton);
  EXPECT_EQ(b.OpeSlot(), 0);
  EXPECT_EQ(Main->CadSub->XorShown, 0);
  box.Repaint();
  EXPECT_EQ(box.BackBuffer().copy(ex - 8, ey - 8, 17, 17), clean.copy(ex - 8, ey - 8, 17, 17));
  FCadThum = nullptr;
}

}  // namespace
}  // namespace kvtest

}  // namespace kvtest::file_browser_preview_test
