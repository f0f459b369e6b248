// The open and insert dispatcher on large drawings: opening a 200,000-record native
// drawing through it (reading buffers, hand-over into the window, panels, view, undo
// generation) against the loader alone, and inserting files of 50,000 to 200,000
// records into a drawing of 200,000 records, which must grow linearly.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "app/main/cad_main.h"
#include "app/main/program_entry.h"
#include "app/main/progress_window.h"
#include "app/window/cad_mdi.h"
#include "bench_application.h"
#include "bench_ratio.h"
#include "components/view/qpaint_box.h"
#include "files/kvd_loader.h"
#include "files/kvd_writer.h"
#include "platform/program_path.h"
#include "bench_program_home.h"

namespace kvtest::open_dispatch_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

void FillLines(TAry_CadRec& Recs, int N) {
  Recs.Clear();
  Recs.Reserve(N);
  for (int i = 0; i < N; ++i) {
    const double x = double(std::int64_t(i) * 7919 % 400), y = double(std::int64_t(i) * 104729 % 280);
    TCadRec& r = Recs.Append();
    r.Handle = static_cast<std::uint32_t>(i + 1);
    r.Kind = CadKind::Line;
    r.X1 = x, r.Y1 = y, r.X2 = x + 8, r.Y2 = y + 3;
    r.Attr.LStyle = 1;
    r.Attr.PenNo = 1;
    r.Attr.Alpha = 100;
  }
}

struct TOpenProgram {
  QTemporaryDir Home;
  std::unique_ptr<TFCadMain> Main;
  TFCadMDI* Window = nullptr;

  TOpenProgram() {
    EnsureBenchApplication();
    PrepareBenchProgramHome(Home.path());
    LoadProgramSettings();
    Main = std::make_unique<TFCadMain>();
    Window = Main->NewDrawingWindow(false, -1);
  }
  std::string Path(const std::string& Name) const {
    return OsPathToProgramPath((Home.path() + QLatin1Char('/')).toStdString() + Name);
  }
  // A native drawing of N lines, written once.
  std::string Drawing(int N) {
    const std::string path = Path("lines" + std::to_string(N) + ".kvd");
    if (QFile::exists(QString::fromStdString(ProgramPathToOsPath(path)))) return path;
    TKvdDrawingStore s;
    s.Paper = TPaperSize{420, 297, "A3", 1};
    FillLines(s.Elements, N);
    SaveKvdFile(path, s.Refs(false), TKvdSaveOptions{});
    return path;
  }
  ~TOpenProgram() { (void)Main.release(); }
};

TOpenProgram& Program() {
  static TOpenProgram p;
  return p;
}

void BM_OpenNativeThroughDispatcher(benchmark::State& State) {
  TOpenProgram& p = Program();
  const std::string file = p.Drawing(200000);
  std::vector<TContender> contenders = {
      {"dispatcher",
       [&] {
         p.Main->OpenMode = true;
         p.Main->OpenDrawingFile(false, p.Window, file, 0, 0, 1.0, 1, false);
       },
       // Untimed: the background write of the first undo generation is waited for, so
       // that what is left of it is not counted in the loader's time, and what the open
       // queued for the event loop (the overview's repaint, the status count) runs as
       // it would once the open returns, not inside the next open's progress messages.
       [&] {
         p.Window->SettleSnapshotWrite();
         QApplication::processEvents();
       }},
      {"loader",
       [&] {
         TKvdDrawingStore s;
         TKvdLoadArgs args;
         args.Drawing = s.Refs();
         args.PaintBox = p.Window->DrawArea;
         LoadKvdFile(file, args);
       }},
  };
  // Nine alternating rounds: on a shared machine one slow round of either side moves a
  // median of fewer rounds by a good part of the margin.
  std::vector<double> medians;
  for (auto _ : State) medians = MedianSeconds(contenders, 9);
  State.counters["dispatcher_ms"] = medians[0] * 1e3;
  State.counters["loader_ms"] = medians[1] * 1e3;
  State.counters["dispatcher/loader(<=1.15)"] = medians[0] / medians[1];
}
BENCHMARK(BM_OpenNativeThroughDispatcher)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_InsertNativeIntoLargeDrawing(benchmark::State& State) {
  TOpenProgram& p = Program();
  ReportGrowth(State, {50000, 100000, 200000}, 3, true, "<=1.3", [&](long long N) {
    const std::string file = p.Drawing(static_cast<int>(N));
    FillLines(p.Window->Elements, 200000);
    p.Window->InvalidateElementIndex();
    p.Main->CurrentDrawing = p.Window;
    const double t0 = CpuSeconds();
    p.Main->OpenMode = false;
    p.Main->OpenDrawingFile(false, p.Window, file, 0, 0, 1.0, 1, false);
    p.Main->OpenMode = true;
    return CpuSeconds() - t0;
  });
}
BENCHMARK(BM_InsertNativeIntoLargeDrawing)->Unit(benchmark::kMillisecond)->Iterations(1);

// What the progress window costs a short read, its fixed part: shown, its messages
// handled at the first step (its first paint), its bar at the end with the last, and
// hidden. A longer read adds a move of the bar for every 30 ms.
void BM_ProgressWindowOfARead(benchmark::State& State) {
  TOpenProgram& p = Program();
  (void)p;
  const auto read = [] {
    ShowProgressWindow();
    ProgressCallback(0, 100);
    ProgressCallback(100, 100);
    HideProgressWindow();
  };
  read();
  std::vector<double> times;
  for (auto _ : State) {
    times.clear();
    for (int i = 0; i < 41; ++i) {
      const double t0 = CpuSeconds();
      read();
      times.push_back(CpuSeconds() - t0);
    }
  }
  State.counters["read_us"] = MedianOf(times) * 1e6;
}
BENCHMARK(BM_ProgressWindowOfARead)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

}  // namespace kvtest::open_dispatch_bench
