// The copy's picture as another program on the desktop reads it: xclip from the same
// virtual X server lists the offered types and takes the SVG and the PNG, which xmllint
// and ImageMagick accept. Runs only on the X11 platform (its own ctest entry).
#include <QClipboard>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "app/app_test_env.h"

using kvtest::TAppTest;

namespace {
// Runs Program to its end while this process keeps serving the clipboard.
QByteArray RunServing(const QString& Program, const QStringList& Arguments, int* ExitCode) {
  QProcess p;
  QEventLoop loop;
  QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  p.start(Program, Arguments);
  loop.exec();
  if (p.state() != QProcess::NotRunning) {
    p.kill();
    p.waitForFinished();
  }
  *ExitCode = p.exitStatus() == QProcess::NormalExit && p.error() == QProcess::UnknownError ? p.exitCode() : -1;
  return p.readAllStandardOutput();
}

QByteArray Xclip(const char* Target, int* ExitCode) {
  return RunServing(QStringLiteral("xclip"),
                    {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                     QString::fromLatin1(Target), QStringLiteral("-o")},
                    ExitCode);
}
}  // namespace

class X11ClipboardTest : public TAppTest {
protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs an X server";
    TAppTest::SetUp();
    Start();
  }
};

TEST_F(X11ClipboardTest, XclipReadsTheSvgAndThePngOfACopy) {
  TFCadMDI* w = Windows().at(0);
  w->DrawData.LayerStates.fill(2);
  TCadRec& r = w->Elements.Append();
  r.Kind = CadKind::Line;
  r.X1 = 10;
  r.Y1 = 10;
  r.X2 = 50;
  r.Y2 = 30;
  r.Attr.PenNo = 1;
  r.Attr.LStyle = 1;
  r.Attr.Tag = 1;
  Main->PMK_ComCopyClick();
  ASSERT_EQ(Main->ClipSets.ClipRecCount(), 1);

  int code = 0;
  const QByteArray targets = Xclip("TARGETS", &code);
  ASSERT_EQ(code, 0);
  EXPECT_TRUE(targets.contains("image/svg+xml")) << targets.toStdString();
  EXPECT_TRUE(targets.contains("image/png")) << targets.toStdString();

  TScratchFolder dir;
  const QByteArray svg = Xclip("image/svg+xml", &code);
  ASSERT_EQ(code, 0);
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("width=\"([0-9.]+)mm\" height=\"([0-9.]+)mm\"")).match(QString::fromUtf8(svg));
  ASSERT_TRUE(m.hasMatch());
  EXPECT_NEAR(m.captured(1).toDouble(), 42, 0.3);
  EXPECT_NEAR(m.captured(2).toDouble(), 22, 0.3);
  const QString svgFile = QString::fromStdString(dir.Os("x.svg"));
  QFile f(svgFile);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(svg);
  f.close();
  RunServing(QStringLiteral("xmllint"), {QStringLiteral("--noout"), svgFile}, &code);
  EXPECT_EQ(code, 0);

  const QByteArray png = Xclip("image/png", &code);
  ASSERT_EQ(code, 0);
  const QString pngFile = QString::fromStdString(dir.Os("x.png"));
  QFile g(pngFile);
  ASSERT_TRUE(g.open(QIODevice::WriteOnly));
  g.write(png);
  g.close();
  const QByteArray info =
      RunServing(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m"), pngFile}, &code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(info, QByteArray("PNG"));
}

// With KV_MENU_SHOT naming a file, a picture of the open edit menu is taken there (for
// looking at the menus; nothing is compared).
TEST_F(X11ClipboardTest, MenuScreenshotWhenAsked) {
  const QByteArray shot = qgetenv("KV_MENU_SHOT");
  if (shot.isEmpty()) GTEST_SKIP() << "KV_MENU_SHOT not set";
  Main->showMaximized();
  ::kvtest::SettleEvents();
  const QByteArray menuName = qgetenv("KV_MENU_SHOT_MENU");
  QAction* menu = Main->menuBar()->actions().at(menuName.isEmpty() ? 1 : menuName.toInt());
  Main->menuBar()->setActiveAction(menu);
  ::kvtest::SettleEvents();
  int code = 0;
  RunServing(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QString::fromLocal8Bit(shot)},
             &code);
  EXPECT_EQ(code, 0);
}

// A PNG another program offers on the clipboard becomes one image element of its size
// at 96 pixels per inch, placed by its centre.
TEST_F(X11ClipboardTest, APngOfferedByXclipPastesAsAnImage) {
  TScratchFolder dir;
  const QString file = QString::fromStdString(dir.Os("offer.png"));
  QImage image(378, 189, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  ASSERT_TRUE(image.save(file, "PNG"));
  // xclip stays in the background serving the clipboard until another owner takes it.
  QProcess::execute(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                              QStringLiteral("-t"), QStringLiteral("image/png"), QStringLiteral("-i"),
                                              file});
  QClipboard* clipboard = QGuiApplication::clipboard();
  QTRY_VERIFY_WITH_TIMEOUT(clipboard->mimeData() && clipboard->mimeData()->hasImage(), 10000);
  Main->PMK_ComGraPasteClick();
  ASSERT_EQ(Main->ClipSets.PlaceRecCount(), 1);
  const TCadRec& r = Main->ClipSets.PlaceRecs[1];
  EXPECT_EQ(r.Kind, CadKind::Image);
  EXPECT_DOUBLE_EQ(r.Box.Width, 100);
  EXPECT_DOUBLE_EQ(r.Box.Height, 50);
  EXPECT_DOUBLE_EQ(r.Box.BaseX, 50);
  EXPECT_DOUBLE_EQ(r.Box.BaseY, 25);
  EXPECT_EQ(Main->OpeType, 3);
  clipboard->setText(QStringLiteral("done"));  // takes the clipboard back: xclip ends
}
