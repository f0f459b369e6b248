// The main window's file commands on large drawings: save as of 200,000 records
// against the native writer alone; picture export of a 1920 x 1080 view against the
// paint plus a bare encoder (QImage::save, giflib's EGifSpew); the save dialog's
// preview of a 200,000-record file with the preview off against a 10-record one.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <QCheckBox>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "bench_clock.h"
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
#include "bench_program_home.h"

namespace kvtest::file_commands_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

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
    PrepareBenchProgramHome(Home.path());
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
  // The program outlives the benchmarks and is destroyed at exit, after Qt's own globals
  // (the application stays on purpose, see EnsureBenchApplication): the main window is
  // left to the end of the process then, while the temporary home is still removed.
  ~TProgram() { (void)Main.release(); }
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

// The picture saved by the bare encoder of its type: Qt's for BMP, JPEG and PNG,
// giflib's EGifSpew for GIF (a palette picture).
void BareSave(const QImage& Image, int Type, const QString& Path) {
  if (Type != 3) {
    static const char* const formats[] = {"BMP", "JPG", "PNG"};
    Image.save(Path, formats[Type], Type == 1 ? 75 : -1);
    return;
  }
  const QImage indexed = Image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
  int error = 0;
  GifFileType* gif = EGifOpenFileName(Path.toUtf8().constData(), false, &error);
  std::vector<GifColorType> colours(256, GifColorType{0, 0, 0});
  for (int i = 0; i < indexed.colorCount() && i < 256; ++i) {
    const QRgb c = indexed.color(i);
    colours[i] = GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
  }
  gif->SWidth = Image.width();
  gif->SHeight = Image.height();
  gif->SColorResolution = 8;
  gif->SColorMap = GifMakeMapObject(256, colours.data());
  // EGifSpew frees what it writes, so the image is giflib's own allocation.
  SavedImage* si = GifMakeSavedImage(gif, nullptr);
  si->ImageDesc.Width = Image.width();
  si->ImageDesc.Height = Image.height();
  const std::size_t n = static_cast<std::size_t>(Image.width()) * Image.height();
  si->RasterBits = static_cast<GifByteType*>(std::malloc(n));
  for (int y = 0; y < Image.height(); ++y)
    std::memcpy(si->RasterBits + static_cast<std::size_t>(y) * Image.width(), indexed.constScanLine(y),
                static_cast<std::size_t>(Image.width()));
  EGifSpew(gif);  // writes and closes
}

// The same view painted, then saved by the bare encoder.
void BM_PaintAndBareSave(benchmark::State& State) {
  TProgram& p = Program();
  PrepareView(p);
  const int type = static_cast<int>(State.range(0));
  const QString path = QString::fromStdString(ProgramPathToOsPath(p.Path("bare.pic")));
  for (auto _ : State) BareSave(RenderDrawingPicture(*p.Window), type, path);
}
BENCHMARK(BM_PaintAndBareSave)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(5);

// Both in one run, alternating, so that the ratio compares like with like on a busy
// machine: export_over_bare is our export's time over the paint plus the bare save's,
// in wall time and in processor time.
void BM_ExportOverBareSave(benchmark::State& State) {
  TProgram& p = Program();
  PrepareView(p);
  const int type = static_cast<int>(State.range(0));
  const std::string ours = p.Path("export.pic");
  const QString bare = QString::fromStdString(ProgramPathToOsPath(p.Path("bare.pic")));
  std::string cause;
  double oursWall = 0, oursCpu = 0, bareWall = 0, bareCpu = 0;
  for (auto _ : State) {
    double w = WallSeconds(), c = CpuSeconds();
    ExportDrawingPicture(*p.Window, ours, static_cast<TPictureType>(type), cause);
    oursWall += WallSeconds() - w;
    oursCpu += CpuSeconds() - c;
    w = WallSeconds();
    c = CpuSeconds();
    BareSave(RenderDrawingPicture(*p.Window), type, bare);
    bareWall += WallSeconds() - w;
    bareCpu += CpuSeconds() - c;
  }
  State.counters["export_over_bare_wall"] = oursWall / bareWall;
  State.counters["export_over_bare_cpu"] = oursCpu / bareCpu;
}
BENCHMARK(BM_ExportOverBareSave)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(20);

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

}  // namespace kvtest::file_commands_bench
