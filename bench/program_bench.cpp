// The program itself on the renderer benchmarks' large mixed drawing (lines, arcs,
// hatched circles, texts, runs, inserts), at 10,000 and 100,000 elements, through the
// real main window shown offscreen at 1600 x 1000 with its drawing window maximised:
//   open      the file opened through the dispatcher until the window has painted it
//             once, beside the loader alone plus one full render at the same view;
//   repaint   a full repaint of the window, beside the renderer alone at that view;
//   edit      a line committed by the line command (two clicks), beside the snapshot
//             written whole on the spot as every edit did before;
//   hover     a mouse move of the line command's end-point step with snapping on,
//             beside the window's snap search alone for the same spot;
//   thick     a full repaint with line widths shown ("太線画面表示表現", every line three
//             pixels wide), beside the same repaint with thin lines;
//   memory    the 100,000-entity DXF drawing opened in a fresh program: the peak the
//             process grows by while it opens and first paints, beside the drawing's
//             records and the window's back buffer (run alone:
//             --benchmark_filter=ProgramOpenMemory, so no earlier row's memory is kept);
//             the dense mix below likewise from its DXF file and from a native file,
//             at 100k and 1M, each in a fresh copy of the program, in one row.
//   dense     the DXF mix of long lines, circles, arcs and polylines at 10,000 and
//             100,000 entities, zoomed to all: a full repaint beside a bare QPainter of
//             the same shapes; a line drawn, one element nudged and deleted and the
//             delete undone, each up to and including the paint it causes; mouse moves
//             beside the snap search alone.
// Each row shows both sizes, the ratio to its counterpart at each size and the growth
// from 10k to 100k. The interface thread's processor time is what is timed (the
// snapshot thread's work is not the user's wait); the edit also shows its wall time
// (median and largest), the interface thread's page faults and context switches during
// it, the wall time of the events it queued, and that of the next line's first click
// (the first input after a commit, which brings the element index up to date).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>

#include <sys/resource.h>
#include <unistd.h>

#include "app/commands/work/selection_services.h"
#include "app/main/cad_main.h"
#include "app/main/drawing_files.h"
#include "app/main/program_entry.h"
#include "app/window/cad_mdi.h"
#include "app/window/drawing_painter.h"
#include "app/window/render/paint_bands.h"
#include "app/window/render/render_shared.h"
#include "bench_application.h"
#include "bench_clock.h"
#include "bench_ratio.h"
#include "big_drawing.h"
#include "dxf_bench_drawing.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "files/kvd_loader.h"
#include "files/kvd_writer.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"
#include "platform/program_path.h"
#include "platform/virtual_keys.h"
#include "bench_program_home.h"
#include "support/source_paths.h"

namespace kvtest::program_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

const std::vector<int> Sizes = {10000, 100000};

// The program in a home of its own, shown as the user sees it.
struct TProgram {
  QTemporaryDir Home;
  std::unique_ptr<TFCadMain> Main;

  TProgram() {
    EnsureBenchApplication();
    PrepareBenchProgramHome(Home.path());
    LoadProgramSettings();
    Main = std::make_unique<TFCadMain>();
    Main->FormShow();
    Main->resize(1600, 1000);
    Main->show();
    QApplication::processEvents();
  }
  std::string Path(const std::string& Name) const {
    return OsPathToProgramPath((Home.path() + QLatin1Char('/')).toStdString() + Name);
  }
  // The mixed drawing of N elements as a native file, written once.
  std::string Drawing(int N) {
    const std::string path = Path("mix" + std::to_string(N) + ".kvd");
    if (QFile::exists(QString::fromStdString(ProgramPathToOsPath(path)))) return path;
    TBigDrawing d(N);
    TKvdDrawingStore s;
    s.Paper = TPaperSize{4000, 2250, "", 1};
    s.DrawData = d.Env;
    s.StringPool = d.Pool;
    s.Elements = d.Elements;
    s.BlockRecs = d.BlockRecs;
    s.Blocks = d.Blocks;
    s.Areas = d.Areas;
    for (std::int32_t i = 1; i <= s.Elements.Count(); ++i) s.Elements[i].Handle = static_cast<std::uint32_t>(i);
    SaveKvdFile(path, s.Refs(false), TKvdSaveOptions{});
    return path;
  }
  // Opens File through the open command into a window of its own and lets events
  // through until the window has painted it.
  TFCadMDI* Open(const std::string& File) {
    Main->OpenMode = true;
    Main->FileToOpen = File;
    Main->SB_OpenClick();
    TFCadMDI* w = Main->FindOpenDrawing(File);
    if (w == nullptr) return nullptr;
    // Paints of the still empty window while the file was read do not count: the wait
    // is for the paint that shows the drawing, which comes once the open has returned.
    const std::int64_t painted = w->DrawArea->PaintRuns();
    const double start = WallSeconds();
    while (w->DrawArea->PaintRuns() == painted && WallSeconds() - start < 60) QApplication::processEvents();
    return w;
  }
  // A second name for the same drawing, opened and closed by the open row while the
  // first stays open for the others.
  std::string SecondName(int N) {
    const std::string path = Path("mix" + std::to_string(N) + "_again.kvd");
    QFile::copy(QString::fromStdString(ProgramPathToOsPath(Drawing(N))), QString::fromStdString(ProgramPathToOsPath(path)));
    return path;
  }
  void Close(TFCadMDI* W) {
    W->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
  ~TProgram() { (void)Main.release(); }  // at exit the window would outlive the Qt statics it reaches
};

TProgram& Program() {
  static TProgram* p = new TProgram;
  return *p;
}

// The renderer alone, painting W's drawing at W's view into an image of its size.
struct TBareRender {
  QImage Image;
  TCanvas Canvas;
  TPlainPaintBoxView Box;
  TDrawingPaintData Data;
  TElementIndex Index;
  explicit TBareRender(TFCadMDI& W)
      : Image(W.DrawArea->width(), W.DrawArea->height(), QImage::Format_RGB32),
        Canvas(&Image),
        Box(Canvas, W.DrawArea->GetScale(), W.DrawArea->GetWorld(0), W.DrawArea->GetWorld(3)) {
    Data.Elements = &W.Elements;
    Data.Areas = &W.Areas;
    Data.Blocks = &W.Blocks;
    Data.BlockRecs = &W.BlockRecs;
    Data.Pool = &W.Pool;
    Data.DrawData = &W.DrawData;
    Data.ShowGrid = false;
    Index.Build(W.Elements, W.Areas, &W.Blocks);
    Data.Index = &Index;
  }
  void Paint() {
    Canvas.FillRect({0, 0, Image.width(), Image.height()}, 0);
    PaintDrawing(Box, Data);
    Canvas.ReleaseDevice();
  }
};

// One row of the table: Program(N) and Library(N) give seconds; both sizes are run in
// rounds, in turn, after one round not counted.
void ReportRow(benchmark::State& State, const std::string& Bound, int Rounds,
               const std::function<double(int)>& ProgramSeconds, const std::function<double(int)>& LibrarySeconds) {
  KeepFreedMemory();
  std::vector<double> prog(Sizes.size()), lib(Sizes.size());
  for (auto _ : State) {
    std::vector<std::vector<double>> p(Sizes.size()), l(Sizes.size());
    for (int r = -1; r < Rounds; ++r)
      for (std::size_t i = 0; i < Sizes.size(); ++i) {
        const double a = ProgramSeconds(Sizes[i]), b = LibrarySeconds(Sizes[i]);
        if (r < 0) continue;
        p[i].push_back(a);
        l[i].push_back(b);
      }
    for (std::size_t i = 0; i < Sizes.size(); ++i) {
      prog[i] = MedianOf(p[i]);
      lib[i] = MedianOf(l[i]);
    }
  }
  for (std::size_t i = 0; i < Sizes.size(); ++i) {
    const std::string n = SizeName(Sizes[i]);
    State.counters[n + "_ms"] = prog[i] * 1e3;
    State.counters[n + "_lib_ms"] = lib[i] * 1e3;
    State.counters[n + "_ratio" + (i + 1 == Sizes.size() ? "(" + Bound + ")" : std::string())] =
        lib[i] > 0 ? prog[i] / lib[i] : 0;
  }
  State.counters["growth_100k/10k"] = prog[0] > 0 ? prog.back() / prog[0] : 0;
}

// Kept open between the rows: the drawing windows of both sizes, shown and painted.
TFCadMDI* OpenDrawing(int N) {
  static std::map<int, TFCadMDI*> open;
  TFCadMDI*& w = open[N];
  if (w == nullptr) w = Program().Open(Program().Drawing(N));
  Program().Main->SelectDrawing(w);
  w->showMaximized();
  QApplication::processEvents();
  return w;
}

void BM_ProgramOpenToFirstPaint(benchmark::State& State) {
  TProgram& p = Program();
  ReportRow(
      State, "<=1.5", 3,
      [&](int N) {
        const std::string file = p.SecondName(N);
        const double t0 = ThreadCpuSeconds();
        TFCadMDI* w = p.Open(file);
        const double t = ThreadCpuSeconds() - t0;
        if (w) p.Close(w);
        return t;
      },
      [&](int N) {
        const std::string file = p.Drawing(N);
        TFCadMDI& shown = *OpenDrawing(N);
        const double t0 = ThreadCpuSeconds();
        TKvdDrawingStore s;
        TKvdLoadArgs args;
        args.Drawing = s.Refs();
        args.PaintBox = shown.DrawArea;
        LoadKvdFile(file, args);
        const double t1 = ThreadCpuSeconds();
        TBareRender bare(shown);
        const double t2 = ThreadCpuSeconds();
        bare.Paint();
        return (t1 - t0) + (ThreadCpuSeconds() - t2);
      });
}
BENCHMARK(BM_ProgramOpenToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ProgramFullRepaint(benchmark::State& State) {
  ReportRow(
      State, "<=1.5", 5,
      [&](int N) {
        TFCadMDI& w = *OpenDrawing(N);
        const double t0 = ThreadCpuSeconds();
        w.DrawArea->Repaint();
        return ThreadCpuSeconds() - t0;
      },
      [&](int N) {
        TBareRender bare(*OpenDrawing(N));
        const double t0 = ThreadCpuSeconds();
        bare.Paint();
        return ThreadCpuSeconds() - t0;
      });
}
BENCHMARK(BM_ProgramFullRepaint)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every layer and pen of W this many pixels wide at W's view, shown by layer width.
void WidenLines(TFCadMDI& W, int Pixels) {
  const double mm = Pixels * 1000.0 / std::max(1, W.DrawArea->WorldToLocalLen(1000));
  for (auto& l : W.DrawData.Layers) l.Width = mm;
  for (auto& p : W.DrawData.Pens) p.Width = mm;
}

void BM_ProgramThickLineRepaint(benchmark::State& State) {
  const std::uint8_t mode = RenderShared().DisplayWidthMode;
  RenderShared().DisplayWidthMode = 2;
  const auto repaint = [](int N, bool Thick) {
    TFCadMDI& w = *OpenDrawing(N);
    WidenLines(w, 3);
    Program().Main->SetThickLineDisplay(Thick);
    const double t0 = ThreadCpuSeconds();
    w.DrawArea->Repaint();
    const double t = ThreadCpuSeconds() - t0;
    Program().Main->SetThickLineDisplay(false);
    return t;
  };
  ReportRow(State, "<=2", 5, [&](int N) { return repaint(N, true); }, [&](int N) { return repaint(N, false); });
  RenderShared().DisplayWidthMode = mode;
}
BENCHMARK(BM_ProgramThickLineRepaint)->Unit(benchmark::kMillisecond)->Iterations(1);

// Resident and peak resident memory of the process, in bytes.
void ReadMemory(double& Resident, double& Peak) {
  std::ifstream status("/proc/self/status");
  std::string key;
  Resident = Peak = 0;
  while (status >> key) {
    double kb = 0;
    if (key == "VmRSS:" && status >> kb) Resident = kb * 1024;
    else if (key == "VmHWM:" && status >> kb) Peak = kb * 1024;
  }
}

// File opened in the program, with its resident memory before the open and after it
// and the peak between; null (the row skipped) when it did not open. The open is
// measured as the user has it once the window is idle: painted, and the first undo
// generation written.
TFCadMDI* OpenMeasured(benchmark::State& State, const std::string& File, double& Before, double& Peak,
                       double& After) {
  TProgram& p = Program();  // shown before the measure begins
  TFCadMDI* w = nullptr;
  for (auto _ : State) {
    double ignored = 0;
    ReadMemory(Before, ignored);
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    w = p.Open(File);
    if (w != nullptr) {
      QApplication::processEvents();
      while (w->DrawArea->PaintPending()) {
        w->DrawArea->repaint();
        QApplication::processEvents();
      }
      w->SettleSnapshotWrite();
    }
    ReadMemory(After, Peak);
  }
  if (w == nullptr) State.SkipWithError("the drawing did not open");
  return w;
}

void BM_ProgramOpenMemory(benchmark::State& State) {
  const std::string file = DxfBenchDrawing();
  if (file.empty()) {
    State.SkipWithError("the DXF drawing could not be written");
    return;
  }
  double before = 0, peak = 0, after = 0;
  TFCadMDI* w = OpenMeasured(State, file, before, peak, after);
  if (w == nullptr) return;
  const double records = double(w->Elements.Count() + w->BlockRecs.Count()) * sizeof(TCadRec);
  const QImage& buffer = w->DrawArea->BackBuffer();
  const double buffers = double(buffer.sizeInBytes());
  State.counters["before_MB"] = before / 1e6;
  State.counters["peak_MB"] = peak / 1e6;
  State.counters["after_MB"] = after / 1e6;
  State.counters["records_MB"] = records / 1e6;
  State.counters["buffers_MB"] = buffers / 1e6;
  State.counters["growth/records(<=1.5)"] = (peak - before - buffers) / records;
}
BENCHMARK(BM_ProgramOpenMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// The dense mix of N entities (range 1: 100,000 or 1,000,000) opened in a fresh
// program from its DXF file (range 0 = 0) and from the same drawing saved as a native
// file (range 0 = 1, which the DXF row writes after its own measure): the process's
// peak resident memory, its growth while the drawing opened and first painted, and
// that growth per entity. Each row runs alone
// (--benchmark_filter=BM_ProgramDenseOpenMemory/0/100000/, then /1/100000/), so that no
// earlier row's memory is kept; BM_ProgramOpenMemoryMix runs all four so, in one run.
std::string DenseKvdFile(int N) {
  return ::kvtest::BenchDataPath(N == 100000 ? "dense_100k.kvd" : "dense_" + std::to_string(N) + ".kvd");
}

void BM_ProgramDenseOpenMemory(benchmark::State& State) {
  const bool native = State.range(0) == 1;
  const int n = static_cast<int>(State.range(1));
  const std::string dxf = DxfBenchDrawingOf(n);
  const std::string file = native ? OsPathToProgramPath(DenseKvdFile(n)) : dxf;
  if (dxf.empty() || (native && !QFile::exists(QString::fromStdString(DenseKvdFile(n))))) {
    State.SkipWithError("the drawing is missing (the DXF row writes the native file)");
    return;
  }
  double before = 0, peak = 0, after = 0;
  TFCadMDI* w = OpenMeasured(State, file, before, peak, after);
  if (w == nullptr) return;
  State.counters["before_MB"] = before / 1e6;
  State.counters["peak_MB"] = peak / 1e6;
  State.counters["after_MB"] = after / 1e6;
  State.counters["growth_MB"] = (peak - before) / 1e6;
  State.counters["growth_KB_per_entity"] = (peak - before) / 1e3 / n;
  State.counters["records"] = w->Elements.Count() + w->BlockRecs.Count();
  if (!native) WriteKvdFromWindow(OsPathToProgramPath(DenseKvdFile(n)), *w);
}
BENCHMARK(BM_ProgramDenseOpenMemory)
    ->Args({0, 100000})
    ->Args({1, 100000})
    ->Args({0, 1000000})
    ->Args({1, 1000000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The counter Name of the one row a fresh copy of this program runs with Filter, from
// its JSON output; NaN when the row failed.
double ChildRowCounter(const std::string& Filter, const std::string& Name) {
  const std::string command = "'/proc/" + std::to_string(::getpid()) +
                              "/exe' --benchmark_format=json '--benchmark_filter=" + Filter + "' 2>/dev/null";
  FILE* out = ::popen(command.c_str(), "r");
  if (out == nullptr) return std::nan("");
  std::string text;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, out)) > 0;) text.append(chunk, n);
  ::pclose(out);
  const std::string key = "\"" + Name + "\": ";
  const std::size_t at = text.find(key);
  if (at == std::string::npos || text.find("\"error_occurred\": true") != std::string::npos) return std::nan("");
  return std::atof(text.c_str() + at + key.size());
}

// The dense mix at 100,000 and 1,000,000 entities, each opened from DXF and then from
// the native file in a fresh copy of this program (each case its own process, so that
// none keeps another's memory): the peak resident memory of each, the growth over the
// program before the open per entity, and the bounds: at 100k at most 170 MB and the
// native file's peak no higher than the DXF's; at 1M at most 650 MB.
void BM_ProgramOpenMemoryMix(benchmark::State& State) {
  for (auto _ : State) {
    for (const int n : {100000, 1000000}) {
      const std::string size = n == 100000 ? "100k" : "1M";
      double peak[2] = {0, 0};
      for (const int native : {0, 1}) {
        const std::string row = "^BM_ProgramDenseOpenMemory/" + std::to_string(native) + "/" + std::to_string(n) + "/";
        const std::string from = native ? "kvd" : "dxf";
        peak[native] = ChildRowCounter(row, "peak_MB");
        State.counters[from + "_" + size + "_peak_MB"] = peak[native];
        State.counters[from + "_" + size + "_KB_per_entity"] = ChildRowCounter(row, "growth_KB_per_entity");
      }
      State.counters["kvd/dxf_" + size + "(<=1)"] = peak[1] / peak[0];
    }
  }
  State.counters["dxf_100k(<=170MB)"] = State.counters["dxf_100k_peak_MB"];
  State.counters["dxf_1M(<=650MB)"] = State.counters["dxf_1M_peak_MB"];
}
BENCHMARK(BM_ProgramOpenMemoryMix)->Unit(benchmark::kMillisecond)->Iterations(1);

// The line command in W, at its start step.
void StartLineCommand(TFCadMDI& W) {
  TFCadMain& m = *Program().Main;
  m.SnapMask = 2806;
  m.Sel_OpeBtn(m.OpeButtons[4]);
  W.Input.View = 1;
}
void SendLineInput(TFCadMDI& W, std::int32_t Event, double X, double Y) {
  W.Input.View = 1;
  W.Input.Event = Event;
  W.Input.CurX = X;
  W.Input.CurY = Y;
  W.OpeItems[4]->DoInput();
}

// Per size, the commits' wall times, the page faults and context switches of the
// interface thread while each ran, and the wall time of the events the commit queued
// (the overview and the status bar follow the change once it is done).
struct TCommitWaits {
  std::vector<double> WallMs;
  std::vector<double> Faults, Switches;
  std::vector<double> QueuedMs;
  std::vector<double> FirstClickMs;  // the line's first click, the first input after the last commit
};
TCommitWaits EditWaits[2];

// The calling thread's minor and major page faults and its context switches so far.
void ThreadWaits(double& Faults, double& Switches) {
  rusage u{};
  ::getrusage(RUSAGE_THREAD, &u);
  Faults = double(u.ru_minflt + u.ru_majflt);
  Switches = double(u.ru_nvcsw + u.ru_nivcsw);
}

// One line committed by the line command in the drawing of N elements: the interface
// thread's processor seconds (and its wall time in Wall). With WholeIndex the element
// index is measured whole again, as every commit did before it followed the changes.
double CommitOneLine(int N, bool WholeIndex, TCommitWaits* Waits = nullptr) {
  static int round = 0;
  TFCadMDI& w = *OpenDrawing(N);
  StartLineCommand(w);
  const double x = 100 + 7 * (round++ % 400);
  const double first0 = WallSeconds();
  SendLineInput(w, 1, x, 500);
  if (Waits) Waits->FirstClickMs.push_back((WallSeconds() - first0) * 1e3);
  if (WholeIndex) w.ElementIndex.Clear();
  double f0 = 0, s0 = 0, f1 = 0, s1 = 0;
  ThreadWaits(f0, s0);
  const double c0 = ThreadCpuSeconds(), w0 = WallSeconds();
  SendLineInput(w, 1, x + 40, 530);
  const double c = ThreadCpuSeconds() - c0, wall = WallSeconds() - w0;
  ThreadWaits(f1, s1);
  if (Waits) {
    Waits->WallMs.push_back(wall * 1e3);
    Waits->Faults.push_back(f1 - f0);
    Waits->Switches.push_back(s1 - s0);
    const double q0 = WallSeconds();
    QApplication::processEvents();
    Waits->QueuedMs.push_back((WallSeconds() - q0) * 1e3);
  }
  w.SettleSnapshotWrite();  // not the user's wait
  return c;
}

void BM_ProgramCommitEdit(benchmark::State& State) {
  ReportRow(
      State, "<=30ms", 5,
      [&](int N) { return CommitOneLine(N, false, &EditWaits[N == Sizes[0] ? 0 : 1]); },
      [&](int N) {
        TFCadMDI& w = *OpenDrawing(N);
        int error = 0;
        const double t0 = ThreadCpuSeconds();
        SaveUndoSnapshotFile(Program().Path("~Kivad998_0.TMP"), w.SnapshotSource(), error);
        return ThreadCpuSeconds() - t0;
      });
  // The first round of each size is not counted, as in the row.
  for (int i = 0; i < 2; ++i) {
    TCommitWaits& c = EditWaits[i];
    const std::string n = SizeName(Sizes[std::size_t(i)]);
    const auto counted = [](std::vector<double> V) { return V.size() > 1 ? std::vector<double>(V.begin() + 1, V.end()) : V; };
    const std::vector<double> wall = counted(c.WallMs);
    State.counters[n + "_wall_ms" + (i == 1 ? "(<30)" : "")] = MedianOf(wall);
    State.counters[n + "_wall_max_ms"] = wall.empty() ? 0 : *std::max_element(wall.begin(), wall.end());
    State.counters[n + "_faults"] = MedianOf(counted(c.Faults));
    State.counters[n + "_switches"] = MedianOf(counted(c.Switches));
    State.counters[n + "_queued_ms"] = MedianOf(counted(c.QueuedMs));
    State.counters[n + "_first_click_ms"] = MedianOf(counted(c.FirstClickMs));
  }
  // Beside it, in turn, the same commit with the index measured whole.
  std::vector<double> followed, whole;
  for (int r = 0; r < 7; ++r) {
    followed.push_back(CommitOneLine(Sizes.back(), false));
    whole.push_back(CommitOneLine(Sizes.back(), true));
  }
  State.counters["100k_whole_index_ms"] = MedianOf(whole) * 1e3;
  State.counters["100k_followed_index_ms"] = MedianOf(followed) * 1e3;
}
BENCHMARK(BM_ProgramCommitEdit)->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr int HoverMoves = 200;

// Spots spread over the view, the same at every size.
std::vector<std::pair<int, int>> HoverSpots(const TFCadMDI& W) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> x(0, W.DrawArea->width() - 1), y(0, W.DrawArea->height() - 1);
  std::vector<std::pair<int, int>> spots;
  for (int i = 0; i < HoverMoves; ++i) spots.emplace_back(x(rng), y(rng));
  return spots;
}

// The line command's end-point step in W after a first click near the top left corner,
// the mouse moved over Spots: the interface thread's seconds a move.
double HoverSeconds(TFCadMDI& W, const std::vector<std::pair<int, int>>& Spots) {
  StartLineCommand(W);
  SendLineInput(W, 1, W.DrawArea->LocalToWorldX(10), W.DrawArea->LocalToWorldY(10));
  const double t0 = ThreadCpuSeconds();
  for (const auto& [x, y] : Spots) W.DrawArea->MouseMove(0, x, y);
  const double t = (ThreadCpuSeconds() - t0) / double(Spots.size());
  Program().Main->Sel_OpeBtn(Program().Main->OpeButtons[4]);  // the line is left unfinished
  return t;
}

// The window's snap search alone for the same spots: seconds a search.
double SnapSearchSeconds(TFCadMDI& W, const std::vector<std::pair<int, int>>& Spots) {
  TSnapResult r;
  const double t0 = ThreadCpuSeconds();
  for (const auto& [x, y] : Spots) {
    TSnapQuery q;
    q.Step = 1;
    q.Kinds = Program().Main->SnapMask;
    q.PixelSize = W.DrawArea->GetScale();
    q.PrevX = W.DrawArea->LocalToWorldX(10);
    q.PrevY = W.DrawArea->LocalToWorldY(10);
    q.CursorX = W.DrawArea->LocalToWorldX(x);
    q.CursorY = W.DrawArea->LocalToWorldY(y);
    W.FindSnapPoint(q, r);
    benchmark::DoNotOptimize(r.Kind);
  }
  return (ThreadCpuSeconds() - t0) / double(Spots.size());
}

void BM_ProgramHover(benchmark::State& State) {
  ReportRow(
      State, "<=5ms", 3, [&](int N) { TFCadMDI& w = *OpenDrawing(N); return HoverSeconds(w, HoverSpots(w)); },
      [&](int N) { TFCadMDI& w = *OpenDrawing(N); return SnapSearchSeconds(w, HoverSpots(w)); });
}
BENCHMARK(BM_ProgramHover)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- The dense mix ---
// The DXF mix of 60 % long lines, circles, arcs and five-point polylines spread over a
// sheet of 100 x 70 m, opened from its DXF file through the open command, maximised
// and zoomed to all, so that it covers the drawing area as a user sees it.

const std::vector<int> DenseSizes = {10000, 100000};

TFCadMDI* OpenDense(int N) {
  static std::map<int, TFCadMDI*> open;
  TFCadMDI*& w = open[N];
  if (w == nullptr) {
    const std::string file = DxfBenchDrawingOf(N);
    if (file.empty()) return nullptr;
    w = Program().Open(file);
    if (w == nullptr) return nullptr;
    Program().Main->SelectDrawing(w);
    w->showMaximized();
    QApplication::processEvents();
    w->DrawArea->DoZoomAll();
    w->DrawArea->Repaint();
  }
  Program().Main->SelectDrawing(w);
  w->showMaximized();
  QApplication::processEvents();
  return w;
}

// Lets events through until the window has painted what the last input changed.
void SettlePaint(TFCadMDI& W) {
  QApplication::processEvents();
  while (W.DrawArea->PaintPending()) {
    W.DrawArea->repaint();
    QApplication::processEvents();
  }
}

// The same shapes at the same pixels drawn by a bare QPainter without antialiasing,
// one pixel wide in one colour: lines, circles, arcs and the straight segments of the
// runs, with none of the renderer's tables, looks and rules.
struct TBareShapes {
  std::vector<QLine> Lines;
  struct TArc {
    QRect Box;
    int Start, Span;  // sixteenths of a degree; a whole turn for a circle
  };
  std::vector<TArc> Arcs;
  std::vector<std::vector<QPoint>> Runs;
  QImage Image;
  explicit TBareShapes(TFCadMDI& W) : Image(W.DrawArea->width(), W.DrawArea->height(), QImage::Format_RGB32) {
    const TQPaintBox& b = *W.DrawArea;
    auto px = [&](double X, double Y) { return QPoint(b.WorldToLocalX(X), b.WorldToLocalY(Y)); };
    for (const TCadRec& r : W.Elements) {
      switch (r.Kind) {
        case CadKind::Line: Lines.emplace_back(px(r.X1, r.Y1), px(r.X2, r.Y2)); break;
        case CadKind::Circle:
        case CadKind::Arc: {
          const int rad = b.WorldToLocalLen(r.R);
          const QPoint c = px(r.CX, r.CY);
          const bool whole = r.Kind == CadKind::Circle || r.SA == r.EA;
          double span = r.EA - r.SA;
          if (span <= 0) span += 2 * M_PI;
          Arcs.push_back({QRect(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad), whole ? 0 : int(r.SA * 180 / M_PI * 16),
                          whole ? 5760 : int(span * 180 / M_PI * 16)});
          break;
        }
        case CadKind::Vertex:
          if (r.PointFlag == VertexFlag::First || Runs.empty()) Runs.emplace_back();
          Runs.back().push_back(px(r.X, r.Y));
          break;
        default: break;
      }
    }
  }
  void Paint() {
    Image.fill(0);
    QPainter p(&Image);
    p.setPen(QPen(QColor(255, 255, 255), 0));
    p.setBrush(Qt::NoBrush);
    for (const QLine& l : Lines) p.drawLine(l);
    for (const TArc& a : Arcs) p.drawArc(a.Box, a.Start, a.Span);
    for (const auto& run : Runs) p.drawPolyline(run.data(), int(run.size()));
  }
};

// A full repaint of the dense mix at zoom-all beside the bare painter of its shapes, on
// the wall clock, in rounds: the repaint on one thread (_ms), the same repaint shared
// out in bands between threads as the program shares it (_banded_ms; KIVADO_PAINT_THREADS
// threads, without it as many as the processors it may run on, at most four; the drawing of
// 10,000 elements is below the size that is shared out), the bare painter on one
// thread. Beside them the banded repaint's processor time on all threads
// (_banded_cpu_ms) and on its busiest thread (_banded_busiest_ms: its wall time with a
// free processor for each thread, which a machine busy with other work does not give).
// Ratios are to the bare painter in the same round.
void BM_ProgramDenseRepaint(benchmark::State& State) {
  KeepFreedMemory();
  std::map<int, std::unique_ptr<TBareShapes>> bare;
  const std::size_t n = DenseSizes.size();
  std::vector<std::vector<double>> one(n), banded(n), lib(n), cpu(n), busiest(n);
  TRenderShared& shared = RenderShared();
  const std::int32_t keptThreads = shared.PaintThreads;
  shared.PaintThreads = 0;
  const int threads = PaintThreadCount();  // as the program takes them
  int bands = 0;
  for (auto _ : State) {
    for (int r = -1; r < 7; ++r)
      for (std::size_t i = 0; i < n; ++i) {
        TFCadMDI* w = OpenDense(DenseSizes[i]);
        if (w == nullptr) {
          State.SkipWithError("the dense drawing did not open");
          return;
        }
        std::unique_ptr<TBareShapes>& shapes = bare[DenseSizes[i]];
        if (!shapes) shapes = std::make_unique<TBareShapes>(*w);
        // The overview shows the other drawing of the round: it is painted for this one
        // first, outside the repaints timed.
        if (Program().Main->pntOver) Program().Main->pntOver->Repaint();
        shared.PaintThreads = 1;
        const double t0 = WallSeconds();
        w->DrawArea->Repaint();
        const double t1 = WallSeconds();
        shared.PaintThreads = threads;
        TakeBandPaintFigures();
        const double c1 = CpuSeconds();
        w->DrawArea->Repaint();
        const double t2 = WallSeconds(), c2 = CpuSeconds();
        const TBandPaintFigures figures = TakeBandPaintFigures();
        shared.PaintThreads = keptThreads;
        shapes->Paint();
        const double t3 = WallSeconds();
        if (r < 0) continue;
        one[i].push_back(t1 - t0);
        banded[i].push_back(t2 - t1);
        cpu[i].push_back(c2 - c1);
        lib[i].push_back(t3 - t2);
        busiest[i].push_back(figures.Bands > 0 ? figures.BusiestSeconds : t2 - t1);
        if (figures.Bands > 0) bands = figures.Bands;
      }
  }
  for (std::size_t i = 0; i < n; ++i) {
    const std::string s = SizeName(DenseSizes[i]);
    const std::string bound = i + 1 == n ? "(<=0.4)" : "";
    State.counters[s + "_ms"] = MedianOf(one[i]) * 1e3;
    State.counters[s + "_banded_ms"] = MedianOf(banded[i]) * 1e3;
    State.counters[s + "_banded_cpu_ms"] = MedianOf(cpu[i]) * 1e3;
    State.counters[s + "_banded_busiest_ms"] = MedianOf(busiest[i]) * 1e3;
    State.counters[s + "_banded_busiest_ratio"] = MedianRoundRatio(busiest[i], lib[i]);
    State.counters[s + "_bare_ms"] = MedianOf(lib[i]) * 1e3;
    State.counters[s + "_ratio" + bound] = MedianRoundRatio(one[i], lib[i]);
    State.counters[s + "_banded_ratio" + bound] = MedianRoundRatio(banded[i], lib[i]);
  }
  State.counters["growth_100k/10k"] = MedianOf(one[1]) / std::max(1e-9, MedianOf(one[0]));
  State.counters["bare_growth_100k/10k"] = MedianOf(lib[1]) / std::max(1e-9, MedianOf(lib[0]));
  State.counters["threads"] = threads;
  State.counters["bands"] = bands;
}
BENCHMARK(BM_ProgramDenseRepaint)->Unit(benchmark::kMillisecond)->Iterations(1);

// A left click at pixel P of the drawing area as the window receives one, the mouse
// moved there first.
void ClickArea(TFCadMDI& W, QPoint P) {
  QWidget* a = W.DrawArea;
  const QPointF local(P), global(a->mapToGlobal(P));
  QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(a, &move);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(a, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(a, &release);
}

// Edits of one element in the dense mix at zoom-all, each timed up to and including the
// repaint of the drawing area it causes: a line drawn by the line command (its second
// click), then in the selection command an element picked by a click as the window picks
// it (the nearest, with its frame), moved by an arrow key, deleted by the Delete key, and
// the delete undone. Beside them, a full repaint of the window. The overview follows a
// large drawing's edit in steps after it (the interface answers between them): the
// _with_overview figures run on until it shows the edit too. The _ms figures are the
// interface thread's processor time, the _wall_ms ones the wall time (with the bands of
// a shared repaint on the paint threads), each less the overview's steps.
void BM_ProgramDenseEdits(benchmark::State& State) {
  KeepFreedMemory();
  const char* names[] = {"commit", "move", "delete", "undo", "repaint"};
  constexpr int Kinds = 5;
  std::vector<std::vector<double>> times[Kinds], followed[Kinds], walls[Kinds];
  for (auto& t : times) t.resize(DenseSizes.size());
  for (auto& t : followed) t.resize(DenseSizes.size());
  for (auto& t : walls) t.resize(DenseSizes.size());
  double wall = 0;  // the last edit's wall time, less the overview's steps
  TFCadMain& m = *Program().Main;
  int round = 0;
  // Per edit, at the larger size: the whole repaints of the drawing area and the
  // overview's paints that were drawn whole, in the last round.
  double wholeArea[Kinds] = {}, wholeOverview[Kinds] = {};
  int kind = 0;
  double picked = 0;  // elements the last click picked
  const auto timed = [&](TFCadMDI& W, const std::function<void()>& Edit, double& WithOverview) {
    // The overview follows what came before the edit (a command chosen, a selection
    // made) first: the edit's own wait is what is timed.
    if (Program().Main->pntOver) Program().Main->pntOver->Repaint();
    while (W.OverviewFollowing()) QApplication::processEvents();
    const std::int64_t area0 = W.DrawArea->PaintRuns();
    const std::int64_t over0 = Program().Main->pntOver ? Program().Main->pntOver->PaintRuns() : 0;
    // The overview's paints that put its picture back, patched it or showed it while
    // its patch was painted apart.
    const auto kept = [&] {
      const TOverviewPicture& o = W.OverviewPicture;
      return o.Reuses() + o.Patches() - o.Follows() + o.Holds();
    };
    const std::int64_t kept0 = kept();
    const double follow0 = W.OverviewFollowSeconds();
    const double t0 = ThreadCpuSeconds(), w0 = WallSeconds();
    Edit();
    SettlePaint(W);
    const double t = ThreadCpuSeconds() - t0 - (W.OverviewFollowSeconds() - follow0);
    wall = WallSeconds() - w0 - (W.OverviewFollowSeconds() - follow0);
    while (W.OverviewFollowing()) QApplication::processEvents();
    WithOverview = ThreadCpuSeconds() - t0;
    const std::int64_t over = Program().Main->pntOver ? Program().Main->pntOver->PaintRuns() - over0 : 0;
    wholeArea[kind] = double(W.DrawArea->PaintRuns() - area0);
    wholeOverview[kind] = double(over - (kept() - kept0));
    kind = (kind + 1) % Kinds;
    return t;
  };
  for (auto _ : State) {
    for (int r = -1; r < 5; ++r)
      for (std::size_t i = 0; i < DenseSizes.size(); ++i) {
        TFCadMDI* pw = OpenDense(DenseSizes[i]);
        if (pw == nullptr) {
          State.SkipWithError("the dense drawing did not open");
          return;
        }
        TFCadMDI& w = *pw;
        SettlePaint(w);
        double t[Kinds], f[Kinds], wt[Kinds];
        // A line across part of the view.
        StartLineCommand(w);
        const int at = round++ % 6;
        const double x = w.DrawArea->LocalToWorldX(100 + 3 * at), y = w.DrawArea->LocalToWorldY(200);
        const double x2 = w.DrawArea->LocalToWorldX(400 + 3 * at), y2 = w.DrawArea->LocalToWorldY(260);
        SendLineInput(w, 1, x, y);
        SettlePaint(w);
        t[0] = timed(w, [&] { SendLineInput(w, 1, x2, y2); }, f[0]);
        wt[0] = wall;
        w.SettleSnapshotWrite();
        // An element picked by a click in the selection command, at the spots the
        // real-window script clicks.
        m.SnapMask = 2806;
        m.Sel_OpeBtn(m.OpeButtons[1]);
        SettlePaint(w);
        ClickArea(w, QPoint(150 + 40 * at, 120 + 25 * at));
        SettlePaint(w);
        w.SettleSnapshotWrite();
        picked = double(w.SelectedElementList().size());
        // Keys as the window receives them, pressed and released.
        const auto key = [&](Qt::Key Key) {
          QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier);
          QApplication::sendEvent(w.DrawArea, &press);
          QKeyEvent release(QEvent::KeyRelease, Key, Qt::NoModifier);
          QApplication::sendEvent(w.DrawArea, &release);
        };
        t[1] = timed(w, [&] { key(Qt::Key_Right); }, f[1]);
        wt[1] = wall;
        w.SettleSnapshotWrite();
        t[2] = timed(w, [&] { key(Qt::Key_Delete); }, f[2]);
        wt[2] = wall;
        w.SettleSnapshotWrite();
        t[3] = timed(w, [&] { m.SB_UndoClick(); }, f[3]);
        wt[3] = wall;
        w.SettleSnapshotWrite();
        t[4] = timed(w, [&] { w.DrawArea->Repaint(); }, f[4]);
        wt[4] = wall;
        if (r < 0) continue;
        for (int k = 0; k < Kinds; ++k) {
          times[k][i].push_back(t[k]);
          walls[k][i].push_back(wt[k]);
          followed[k][i].push_back(f[k]);
        }
      }
  }
  for (std::size_t i = 0; i < DenseSizes.size(); ++i) {
    const std::string n = SizeName(DenseSizes[i]);
    for (int k = 0; k < Kinds; ++k) {
      State.counters[n + "_" + names[k] + "_ms" + (i + 1 == DenseSizes.size() && k < 4 ? "(<30)" : "")] =
          MedianOf(times[k][i]) * 1e3;
      if (k < 4) State.counters[n + "_" + names[k] + "_with_overview_ms"] = MedianOf(followed[k][i]) * 1e3;
      State.counters[n + "_" + names[k] + "_wall_ms"] = MedianOf(walls[k][i]) * 1e3;
    }
  }
  for (int k = 0; k < Kinds; ++k) {
    State.counters[std::string("100k_") + names[k] + "_whole_area_paints"] = wholeArea[k];
    State.counters[std::string("100k_") + names[k] + "_whole_overview_paints"] = wholeOverview[k];
  }
  State.counters["picked"] = picked;
}
BENCHMARK(BM_ProgramDenseEdits)->Unit(benchmark::kMillisecond)->Iterations(1);



// Edits of 10,000 selected elements of the dense mix of 100,000 at zoom-all (every
// tenth element, spread over the sheet, selected in the selection command), each timed
// up to and including the repaint it causes: the selection moved by an arrow key, the
// move undone, the selection deleted by the Delete key, the delete undone. The
// interface thread's processor time (_ms) and the wall time (_wall_ms: the user's wait,
// with the repaint's bands on the paint threads), each less the overview's follow-up
// steps that ran meanwhile.
void BM_ProgramDenseSelectionEdits(benchmark::State& State) {
  KeepFreedMemory();
  const char* names[] = {"move", "undo_move", "delete", "undo_delete"};
  constexpr int Kinds = 4;
  std::vector<double> times[Kinds], walls[Kinds];
  double wall = 0;
  TFCadMain& m = *Program().Main;
  TFCadMDI* pw = OpenDense(100000);
  if (pw == nullptr) {
    State.SkipWithError("the dense drawing did not open");
    return;
  }
  TFCadMDI& w = *pw;
  const auto timed = [&](const std::function<void()>& Edit) {
    if (m.pntOver) m.pntOver->Repaint();
    while (w.OverviewFollowing()) QApplication::processEvents();
    const double follow0 = w.OverviewFollowSeconds();
    const double t0 = ThreadCpuSeconds(), w0 = WallSeconds();
    Edit();
    SettlePaint(w);
    const double follow = w.OverviewFollowSeconds() - follow0;
    const double t = ThreadCpuSeconds() - t0 - follow;
    wall = WallSeconds() - w0 - follow;
    while (w.OverviewFollowing()) QApplication::processEvents();
    w.SettleSnapshotWrite();
    return t;
  };
  const auto select = [&] {
    m.SnapMask = 2806;
    m.Sel_OpeBtn(m.OpeButtons[1]);
    SettlePaint(w);
    w.ClearSelectFlags();
    for (std::int32_t i = 1; i <= w.Elements.Count(); i += 10) w.Elements[i].Attr.Tag = 1;
    w.SelectionSummary.Invalidate();
    w.SelExists = 1;
    w.SelMultiple = 1;
    w.SelSingleBox = 0;
    w.SelFrame = SelectedFrame(w, {});
    w.DrawArea->Repaint();
    SettlePaint(w);
  };
  const auto key = [&](std::int32_t Code) {
    w.Input.View = 1;
    w.Input.Event = OpeEvent::Key + Code;
    w.OpeItems[1]->DoInput();
  };
  for (auto _ : State) {
    for (int r = -1; r < 3; ++r) {
      double t[Kinds], wt[Kinds];
      select();
      t[0] = timed([&] { key(VK_RIGHT); });
      wt[0] = wall;
      t[1] = timed([&] { m.SB_UndoClick(); });
      wt[1] = wall;
      select();
      t[2] = timed([&] { key(VK_DELETE); });
      wt[2] = wall;
      t[3] = timed([&] { m.SB_UndoClick(); });
      wt[3] = wall;
      if (r < 0) continue;
      for (int k = 0; k < Kinds; ++k) {
        times[k].push_back(t[k]);
        walls[k].push_back(wt[k]);
      }
    }
  }
  for (int k = 0; k < Kinds; ++k) {
    State.counters[std::string("100k_") + names[k] + "_10k_ms(<300)"] = MedianOf(times[k]) * 1e3;
    State.counters[std::string("100k_") + names[k] + "_10k_wall_ms(<300)"] = MedianOf(walls[k]) * 1e3;
  }
  State.counters["paint_threads"] = PaintThreadCount();
}
BENCHMARK(BM_ProgramDenseSelectionEdits)->Unit(benchmark::kMillisecond)->Iterations(1);

// Wheel zooms about the middle of the dense mix of 100,000 at zoom-all (in and out in
// turn, as the window's wheel handler zooms) and panning key presses (Ctrl and an arrow
// key), each timed up to and including the repaint it causes: the interface thread's
// processor time and the wall time, less the overview's follow-up steps. The peer
// (LibreCAD 2.2) took 1.22 s a wheel zoom of the same drawing at the same view, timed
// by the screen's damage under Xvfb on this machine's kind (three cores); a zoom or pan
// is to settle within a twentieth of that.
void BM_ProgramDenseZoomAndPan(benchmark::State& State) {
  KeepFreedMemory();
  TFCadMDI* pw = OpenDense(100000);
  if (pw == nullptr) {
    State.SkipWithError("the dense drawing did not open");
    return;
  }
  TFCadMDI& w = *pw;
  TQPaintBox& box = *w.DrawArea;
  SettlePaint(w);
  std::vector<double> cpu[2], wall[2];
  const auto timed = [&](int Kind, const std::function<void()>& Input) {
    while (w.OverviewFollowing()) QApplication::processEvents();
    const double follow0 = w.OverviewFollowSeconds();
    const double t0 = ThreadCpuSeconds(), w0 = WallSeconds();
    Input();
    SettlePaint(w);
    const double follow = w.OverviewFollowSeconds() - follow0;
    cpu[Kind].push_back(ThreadCpuSeconds() - t0 - follow);
    wall[Kind].push_back(WallSeconds() - w0 - follow);
  };
  for (auto _ : State) {
    for (int r = 0; r < 10; ++r) {
      box.MouseWorldX = box.LocalToWorldX(box.width() / 2);
      box.MouseWorldY = box.LocalToWorldY(box.height() / 2);
      timed(0, [&] { w.DrawAreaMouseWheel(box, r % 2 == 1); });
    }
    for (int r = 0; r < 10; ++r) timed(1, [&] { w.DrawAreaKeyDown(r % 2 ? VK_LEFT : VK_RIGHT, ssCtrl); });
  }
  State.counters["100k_zoom_ms"] = MedianOf(cpu[0]) * 1e3;
  State.counters["100k_zoom_wall_ms(<61)"] = MedianOf(wall[0]) * 1e3;
  State.counters["100k_pan_ms"] = MedianOf(cpu[1]) * 1e3;
  State.counters["100k_pan_wall_ms(<61)"] = MedianOf(wall[1]) * 1e3;
  State.counters["paint_threads"] = PaintThreadCount();
}
BENCHMARK(BM_ProgramDenseZoomAndPan)->Unit(benchmark::kMillisecond)->Iterations(1);

// Mouse moves of the line command's end-point step with snapping on over the dense mix
// at zoom-all, beside the window's snap search alone for the same spots.
void BM_ProgramDenseHover(benchmark::State& State) {
  KeepFreedMemory();
  std::vector<std::vector<double>> prog(DenseSizes.size()), lib(DenseSizes.size());
  for (auto _ : State) {
    for (int r = -1; r < 3; ++r)
      for (std::size_t i = 0; i < DenseSizes.size(); ++i) {
        TFCadMDI* pw = OpenDense(DenseSizes[i]);
        if (pw == nullptr) {
          State.SkipWithError("the dense drawing did not open");
          return;
        }
        const std::vector<std::pair<int, int>> spots = HoverSpots(*pw);
        const double hover = HoverSeconds(*pw, spots), snap = SnapSearchSeconds(*pw, spots);
        if (r < 0) continue;
        prog[i].push_back(hover);
        lib[i].push_back(snap);
      }
  }
  for (std::size_t i = 0; i < DenseSizes.size(); ++i) {
    const std::string n = SizeName(DenseSizes[i]);
    State.counters[n + "_ms" + (i + 1 == DenseSizes.size() ? "(<5)" : "")] = MedianOf(prog[i]) * 1e3;
    State.counters[n + "_snap_ms"] = MedianOf(lib[i]) * 1e3;
  }
}
BENCHMARK(BM_ProgramDenseHover)->Unit(benchmark::kMillisecond)->Iterations(1);


}  // namespace

}  // namespace kvtest::program_bench
