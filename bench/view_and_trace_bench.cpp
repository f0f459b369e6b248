// The origin change of an area of 100,000 elements beside the bare TransformRec loop
// over the same elements, and the contour trace over a 1920 x 1080 drawing area beside
// the render of the same view alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/commands/area/area_edit.h"
#include "app/commands/cad_sub.h"
#include "app/commands/trace/image_trace_command.h"
#include "app/commands/view/area_coordinates.h"
#include "app/main/cad_main.h"
#include "app/window/cad_mdi.h"
#include "bench_main_window.h"
#include "bench_ratio.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_transform.h"
#include "model/environment/settings_folder.h"
#include "platform/picture.h"

namespace {

void ReportPair(benchmark::State& State, const std::vector<double>& M, const char* Bound) {
  State.counters["command_ms"] = M[0] * 1e3;
  State.counters["base_ms"] = M[1] * 1e3;
  State.counters[std::string("over_base(") + Bound + ")"] = M[1] > 0 ? M[0] / M[1] : 0;
}

// A work folder of the benchmark's own for the undo snapshots, removed at exit. The
// program always has one (the work folder of its settings, else the system's temporary
// folder); without it the snapshots would land in the folder the benchmark runs from, and
// every generation would hold its photograph again instead of naming the picture file
// the first one wrote, as the program's do.
struct TBenchWorkFolder {
  std::string Folder;
  TBenchWorkFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kv_bench_XXXXXX").string();
    if (::mkdtemp(pattern.data())) Folder = pattern + "/";
  }
  ~TBenchWorkFolder() {
    std::error_code e;
    if (!Folder.empty()) std::filesystem::remove_all(Folder, e);
  }
};

struct TViewBench : TBenchMainWindow {
  TViewBench() {
    static TBenchWorkFolder work;
    TempDir = work.Folder;
    Open();
    W->DrawData.LayerStates.fill(2);
    for (TIni_Layer& l : W->DrawData.Layers) l.Shown = true;
  }
};

TViewBench& ViewBench() {
  // Never destroyed: at exit the main window would outlive the Qt statics it reaches.
  static TViewBench* b = new TViewBench;
  return *b;
}

// Area 1 holds 100,000 lines and area 2 another 100,000 the move leaves alone.
void BM_AreaOriginMoveOverTransformLoop(benchmark::State& State) {
  KeepFreedMemory();
  TViewBench& b = ViewBench();
  b.W->Areas.resize(1);
  b.W->AreaPolys.resize(1);
  AppendArea(b.W->Areas, b.W->AreaPolys, {0, 0}, {200, 200}, "a", "1/50");
  AppendArea(b.W->Areas, b.W->AreaPolys, {300, 0}, {500, 200}, "b", "1/50");
  b.W->Elements.Clear();
  std::uint32_t id = 0;
  TCadAttr attr = DefaultCadAttr;
  for (int i = 0; i < 200000; ++i) {
    attr.ParentNo = std::uint8_t(1 + i % 2);
    const double x = (i % 997) * 0.1, y = (i % 991) * 0.1;
    AddLineRec(true, id, 0, x, y, x + 1, y + 1, 0, 0, 0, 0, attr, b.W->Elements, b.W->Areas);
  }
  double step = 0;
  std::vector<double> m;
  for (auto _ : State) {
    m = MedianSeconds({{"origin",
                        [&] {
                          step = step > 0 ? -1 : 1;
                          const TCadCutArea& a = b.W->Areas[1];
                          MoveAreaOrigin(b.W->Areas, b.W->AreaPolys, b.W->Elements, 1, a.Left + step, a.Bottom);
                          benchmark::DoNotOptimize(b.W->Elements[1].X1);
                        }},
                       {"transform",
                        [&] {
                          for (TCadRec& r : b.W->Elements)
                            if (r.Attr.ParentNo == 1) TransformRec(r, true, true, 0, 0, 0, 1, 0, 1, 1);
                          benchmark::DoNotOptimize(b.W->Elements[1].X1);
                        }}},
                      9);
  }
  ReportPair(State, m, "<=1.2");
}
BENCHMARK(BM_AreaOriginMoveOverTransformLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

// A 600 x 400 pixel frame traced from inside it, beside a photograph over the right half
// of the view (what the command is for) and 2,000 lines, against the render of the view
// alone. Each trace's lines are taken off again after it, untimed.
void BM_TraceOverRender(benchmark::State& State) {
  KeepFreedMemory();
  TViewBench& b = ViewBench();
  b.W->Areas.resize(1);
  b.W->AreaPolys.resize(1);
  b.W->Elements.Clear();
  TQPaintBox& box = *b.W->DrawArea;
  // The main window grows until its layout gives the view 1920 x 1080 pixels of its own,
  // beside its rulers, scroll bars and drawing tabs as in the program (a view merely
  // resized over them would repaint them with every paint of its own).
  const QSize view(1920, 1080);
  for (int i = 0; i < 4 && box.size() != view; ++i) {
    b.Main->resize(b.Main->size() + view - box.size());
    b.W->showMaximized();
    QApplication::processEvents();
  }
  if (box.size() != view) {
    State.SkipWithError("the view did not take 1920 x 1080");
    return;
  }
  box.ZoomArea(0, 0, 1920 * 0.26, 1080 * 0.26);
  std::uint32_t id = 0;
  const TCadAttr attr = DefaultCadAttr;
  const auto line = [&](double X1, double Y1, double X2, double Y2) {
    AddLineRec(true, id, 0, X1, Y1, X2, Y2, 0, 0, 0, 0, attr, b.W->Elements, b.W->Areas);
  };
  b.W->DrawData.GridRec.MainShown = b.W->DrawData.GridRec.SubShown = 0;
  for (int i = 0; i < 2000; ++i) {
    const double x = 250 + (i % 37) * 6, y = 10 + (i / 37) * 4.5;
    line(x, y, x + 4, y + 2);
  }
  QImage photo(1600, 1200, QImage::Format_RGB32);
  for (int y = 0; y < photo.height(); ++y)
    for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, (x + y) % 256));
  TPicRec& pic = b.W->Pictures.Append();
  pic.Id = 1;
  pic.Picture = std::make_shared<TPicture>();
  pic.Picture->SetImage(photo);
  TCadRec& image = b.W->Elements.Append();
  image.Kind = CadKind::Image;
  image.PicId = 1;
  image.Attr = attr;
  image.Attr.Alpha = 100;
  image.Box.OrgX = box.LocalToWorldX(900);
  image.Box.OrgY = box.LocalToWorldY(1050);
  image.Box.Width = 1000 * box.GetScale();
  image.Box.Height = 1000 * box.GetScale();
  const double l = box.LocalToWorldX(200), r = box.LocalToWorldX(800);
  const double t = box.LocalToWorldY(300), u = box.LocalToWorldY(700);
  line(l, t, r, t), line(r, t, r, u), line(r, u, l, u), line(l, u, l, t);
  b.W->InvalidateElementIndex();
  const std::int32_t kept = b.W->Elements.Count();
  TFCadSub& sub = *b.Main->CadSub;
  std::int32_t traced = 0;
  std::vector<double> m;
  // What a contender leaves to the event loop is painted inside its own time: the user
  // sees a trace when the window shows it, and paints left over would otherwise fall
  // into the next contender's (only the paints: other posted events would lay the
  // window out again and give the view back its own size). The background write of an
  // undo generation is waited for after the run, untimed, as the user does not wait for
  // it; left running it would count in whichever contender comes next.
  const auto paint = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); };
  const auto settle = [&] { b.W->SettleSnapshotWrite(); };
  paint();
  for (auto _ : State) {
    m = MedianSeconds({{"trace",
                        [&] {
                          traced = TraceFromPixel(sub, *b.W, 400, 500);
                          paint();
                        },
                        [&] {
                          settle();
                          b.W->Elements.SetLength(kept);
                        }},
                       {"render",
                        [&] {
                          benchmark::DoNotOptimize(b.W->DrawingViewImage().width());
                          paint();
                        }},
                       {"render+save",
                        [&] {
                          benchmark::DoNotOptimize(b.W->DrawingViewImage().width());
                          b.W->OpeUndo.Save();
                          paint();
                        },
                        settle}},
                      7);
  }
  // The trace records one undo generation (the snapshot of the drawing, its photograph
  // with it), which the render alone does not: the ratio to the render with that one
  // save is shown beside it.
  State.counters["lines"] = traced;
  State.counters["command_ms"] = m[0] * 1e3;
  State.counters["render_ms"] = m[1] * 1e3;
  State.counters["base_ms"] = m[2] * 1e3;
  State.counters["over_render(<=1.5)"] = m[1] > 0 ? m[0] / m[1] : 0;
  State.counters["over_render+save"] = m[2] > 0 ? m[0] / m[2] : 0;
}
BENCHMARK(BM_TraceOverRender)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
