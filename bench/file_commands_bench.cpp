// The main window's file commands on large drawings: save as of 200,000 records
// against the native writer alone; picture export of a 1920 x 1080 view against the
// paint plus a bare encoder (QImage::save, giflib's EGifSpew); the save dialog's
// preview of a 200,000-record file with the preview off against a 10-record one.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/main/cad_main.h"
#include "app/main/picture_export.h"
#include "app/main/program_entry.h"
#include "app/main/save_dialog_panels.h"
#include "app/window/cad_mdi.h"
#include "app/window/drawing_painter.h"
#include "bench_application.h"
#include "components/view/qpaint_box.h"
#include "files/kvd_writer.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"
#include "platform/program_path.h"

namespace {

void CopyTree(const QString& From, const QString& To) {
  QDirIterator it(From, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    const QString target = To + f.mid(From.size());
    QDir().mkpath(QFileInfo(target).path());
    QFile::copy(f, target);
  }
}

TCadRec Line(double X1, double Y1, double X2, double Y2) {
  TCadRec r;
  r.Kind = CadKind::Line;
  r.X1 = X1, r.Y1 = Y1, r.X2 = X2, r.Y2 = Y2;
  r.Attr.LStyle = 1;
  r.Attr.PenNo = 1 + static_cast<std::uint8_t>(static_cast<int>(X1) % 8);
  r.Attr.Alpha = 100;
  r.Box.OrgX = std::min(X1, X2), r.Box.OrgY = std::min(Y1, Y2);
  r.Box.Width = std::abs(X2 - X1) + 1, r.Box.Height = std::abs(Y2 - Y1) + 1;
  return r;
}

// The program in a home of its own, with one drawing window of N lines.
struct TProgram {
  QTemporaryDir Home;
  std::unique_ptr<TFCadMain> Main;
  TFCadMDI* Window = nullptr;

  TProgram() {
    EnsureBenchApplication();
    setenv("XDG_CONFIG_HOME", (Home.path() + QStringLiteral("/config")).toUtf8().constData(), 1);
    setenv("XDG_DATA_HOME", (Home.path() + QStringLiteral("/share")).toUtf8().constData(), 1);
    setenv("XDG_RUNTIME_DIR", (Home.path() + QStringLiteral("/rt")).toUtf8().constData(), 1);
    QDir().mkpath(Home.path() + QStringLiteral("/rt"));
    QFile::setPermissions(Home.path() + QStringLiteral("/rt"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    CopyTree(QStringLiteral(KV_SOURCE_DIR "/data"), Home.path() + QStringLiteral("/install"));
    setenv("KIVADO_DATA_DIR", (Home.path() + QStringLiteral("/install")).toUtf8().constData(), 1);
    LoadProgramSettings();
    Main = std::make_unique<TFCadMain>();
    Window = Main->NewDrawingWindow(true, -1);
  }
  void Fill(int N) {
    Window->Elements.Clear();
    for (int i = 0; i < N; ++i) {
      const double x = double(std::int64_t(i) * 7919 % 400), y = double(std::int64_t(i) * 104729 % 280);
      Window->Elements.Append(Line(x, y, x + 8, y + 3));
    }
  }
  std::string Path(const char* Name) const { return OsPathToProgramPath((Home.path() + QLatin1Char('/') + QLatin1String(Name)).toStdString()); }
};

TProgram& Program() {
  static TProgram p;
  return p;
}

void BM_SaveKvdFileAlone(benchmark::State& State) {
  TProgram& p = Program();
  p.Fill(200000);
  const std::string path = p.Path("alone.KVD");
  for (auto _ : State) SaveKvdFile(path, p.Window->DrawingRefs(), TKvdSaveOptions{});
}
BENCHMARK(BM_SaveKvdFileAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveAsNativeBranch(benchmark::State& State) {
  TProgram& p = Program();
  p.Fill(200000);
  p.Main->SaveDialog();
  const std::string path = p.Path("saveas.KVD");
  for (auto _ : State) p.Main->SaveInType(*p.Window, path, ".KVD");
}
BENCHMARK(BM_SaveAsNativeBranch)->Unit(benchmark::kMillisecond)->Iterations(5);

void PrepareView(TProgram& P) {
  P.Fill(20000);
  P.Window->DrawArea->resize(1920, 1080);
  P.Window->DrawArea->ZoomArea(0, 0, 420, 297);
}

void BM_ExportPicture(benchmark::State& State) {
  TProgram& p = Program();
  PrepareView(p);
  const TPictureType type = static_cast<TPictureType>(State.range(0));
  const std::string path = p.Path("export.pic");
  std::string cause;
  for (auto _ : State) ExportDrawingPicture(*p.Window, path, type, cause);
}
BENCHMARK(BM_ExportPicture)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same view painted, then saved by the bare encoder.
void BM_PaintAndBareSave(benchmark::State& State) {
  TProgram& p = Program();
  PrepareView(p);
  const int type = static_cast<int>(State.range(0));
  const QString path = QString::fromStdString(ProgramPathToOsPath(p.Path("bare.pic")));
  for (auto _ : State) {
    const QImage image = RenderDrawingPicture(*p.Window);
    if (type == 3) {
      // giflib alone: a palette picture written with EGifSpew.
      const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
      int error = 0;
      GifFileType* gif = EGifOpenFileName(path.toUtf8().constData(), false, &error);
      std::vector<GifColorType> colours(256, GifColorType{0, 0, 0});
      for (int i = 0; i < indexed.colorCount() && i < 256; ++i) {
        const QRgb c = indexed.color(i);
        colours[i] = GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
      }
      gif->SWidth = image.width();
      gif->SHeight = image.height();
      gif->SColorResolution = 8;
      gif->SColorMap = GifMakeMapObject(256, colours.data());
      // EGifSpew frees what it writes, so the image is giflib's own allocation.
      SavedImage* si = GifMakeSavedImage(gif, nullptr);
      si->ImageDesc.Width = image.width();
      si->ImageDesc.Height = image.height();
      const std::size_t n = static_cast<std::size_t>(image.width()) * image.height();
      si->RasterBits = static_cast<GifByteType*>(std::malloc(n));
      for (int y = 0; y < image.height(); ++y)
        std::memcpy(si->RasterBits + static_cast<std::size_t>(y) * image.width(), indexed.constScanLine(y),
                    static_cast<std::size_t>(image.width()));
      EGifSpew(gif);  // writes and closes
    } else {
      static const char* const formats[] = {"BMP", "JPG", "PNG"};
      image.save(path, formats[type], type == 1 ? 75 : -1);
    }
  }
}
BENCHMARK(BM_PaintAndBareSave)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PreviewWithoutPreview(benchmark::State& State) {
  TProgram& p = Program();
  const int n = static_cast<int>(State.range(0));
  p.Fill(n);
  const std::string path = p.Path(n > 10 ? "big.KVD" : "small.KVD");
  SaveKvdFile(path, p.Window->DrawingRefs(), TKvdSaveOptions{});
  p.Main->SaveDialog();
  p.Main->SavePanels->CHB_Dlg->setChecked(false);
  for (auto _ : State) p.Main->PreviewFile(1, path, 2);
}
BENCHMARK(BM_PreviewWithoutPreview)->Arg(10)->Arg(200000)->Unit(benchmark::kMicrosecond);

}  // namespace
