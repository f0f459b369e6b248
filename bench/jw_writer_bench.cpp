// The JWW and JWC exports of a drawing of mixed elements (lines, arcs, circles, points,
// texts, polylines, rectangles) against the same bytes written through the atomic
// writer alone, both synced to disk: over_atomic is how many times longer the export
// takes than the bare save of its bytes (medians over the rounds). us/element
// stays flat from 10,000 to 100,000 elements when the export grows linearly.
#include <benchmark/benchmark.h>

#include <QDir>

#include <string>
#include <vector>

#include "bench_application.h"
#include "bench_clock.h"
#include "bench_ratio.h"
#include "exchange/jww/jwc_reader.h"
#include "exchange/jww/jwc_writer.h"
#include "exchange/jww/jww_writer.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "model/geometry/paint_box_view.h"
#include "platform/atomic_file.h"
#include "platform/canvas.h"
#include "platform/file_stream.h"
#include "platform/program_path.h"
#include "support/source_paths.h"

namespace kvtest::jw_writer_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

struct TMixedDrawing {
  TDrawData Env;
  TAry_CadRec Recs, BlockRecs;
  TAry_BlockG Blocks;
  TAry_PicRec Pics;
  TStrPool Pool;
  TAry_CadCutArea Areas;

  // At most MaxTexts texts (JWC keeps all texts in one area of 64 KB); the rest of
  // their places become lines.
  TMixedDrawing(std::int32_t N, TPaintBoxView& View, std::int32_t MaxTexts = 1 << 30) {
    std::int32_t texts = 0;
    for (TIni_Layer& l : Env.Layers) l.Shown = true;
    TCadCutArea base;
    base.ScaleDen = 1;
    base.Scale = 1;
    Areas.push_back(base);
    const std::int32_t font = StrPoolAdd(Pool, "ＭＳ ゴシック");
    for (std::int32_t i = 0; static_cast<std::int32_t>(Recs.Count()) < N; ++i) {
      TCadRec r;
      r.Handle = static_cast<std::uint32_t>(i + 1);
      r.Attr.LStyle = 1;
      r.Attr.PenNo = 1 + i % 8;
      r.Attr.Layer = static_cast<std::uint8_t>(i % 256);
      const double x = (i % 400) * 1.0, y = (i / 400 % 280) * 1.0;
      switch (i % 10 == 8 && texts >= MaxTexts ? 0 : i % 10) {
        case 4: r.Kind = CadKind::Arc, r.CX = x, r.CY = y, r.R = 2, r.SA = 0.1, r.EA = 2, r.FlatRatio = 1; break;
        case 5: r.Kind = CadKind::Circle, r.CX = x, r.CY = y, r.R = 1, r.EA = 6.283185307179586, r.FlatRatio = 1; break;
        case 6: r.Kind = CadKind::Point, r.X = x, r.Y = y; break;
        case 7:
          for (int k = 0; k < 3; ++k) {
            r.Kind = CadKind::Vertex;
            r.PointFlag = k == 0 ? VertexFlag::First : k == 2 ? VertexFlag::LastOpen : VertexFlag::Middle;
            r.X = r.InX = r.OutX = x + k;
            r.Y = r.InY = r.OutY = y + (k & 1);
            Recs.Append(r);
          }
          continue;
        case 8:
          ++texts;
          r.Kind = CadKind::Text, r.MKX = x, r.MKY = y, r.Height = r.Width = 2.5, r.Posi = 3;
          r.TextId = StrPoolAdd(Pool, "文字" + std::to_string(i));
          r.FontId = font;
          UpdateRecExtents(View, Pool, r);
          break;
        case 9: r.Kind = CadKind::Rectangle, r.X1 = x, r.Y1 = y, r.X2 = x + 3, r.Y2 = y + 2; break;
        default: r.Kind = CadKind::Line, r.X1 = x, r.Y1 = y, r.X2 = x + 5, r.Y2 = y + 3; break;
      }
      Recs.Append(r);
    }
  }

  TJwwWriteDrawing Drawing() {
    TJwwWriteDrawing d;
    d.Env = &Env;
    d.Paper.Width = 420;
    d.Paper.Height = 297;
    d.Elements = &Recs;
    d.BlockRecs = &BlockRecs;
    d.Blocks = &Blocks;
    d.Pictures = &Pics;
    d.Pool = &Pool;
    d.Areas = &Areas;
    return d;
  }
};

TPaintBoxView& View() {
  static TCanvas* canvas = new TCanvas();
  static TPlainPaintBoxView* view = new TPlainPaintBoxView(*canvas, 1.0);
  return *view;
}

std::string BenchFile(const char* Name) {
  return OsPathToProgramPath(::kvtest::BenchDataPath(Name));
}

std::string FileBytes(const std::string& Name) {
  TFileStream f(Name, TFileMode::OpenRead);
  std::string s(static_cast<std::size_t>(f.Size()), '\0');
  if (!s.empty()) f.ReadExact(&s[0], s.size());
  return s;
}

TJwcHeaderRec JwcTemplate() {
  TJwcHeaderRec h;
  bool failed = true;
  double g0 = 0;
  ReadJwcHeader(false, failed, OsPathToProgramPath(::kvtest::SourcePath("data/BASE_ENV/jwchead.dta")), 0, 0, 0, g0, h);
  return h;
}

template <typename F>
void RunExport(benchmark::State& State, const char* Name, std::int32_t MaxTexts, F Write) {
  EnsureBenchApplication();
  QDir().mkpath(QString::fromStdString(::kvtest::BenchDataPath("")));
  DrawingSettings.MakeBackup = false;
  TMixedDrawing d(static_cast<std::int32_t>(State.range(0)), View(), MaxTexts);
  const std::string file = BenchFile(Name), copy = BenchFile("atomic_copy.bin");
  // Each iteration is a round of both; the figures are the medians over the rounds (a
  // sync on the shared machine's disk now and then takes many times its usual time).
  std::vector<double> ours, atomic, oursCpu;
  for (auto _ : State) {
    const double t0 = WallSeconds(), c0 = CpuSeconds();
    Write(file, d);
    ours.push_back(WallSeconds() - t0);
    oursCpu.push_back(CpuSeconds() - c0);
    const std::string bytes = FileBytes(file);
    const double t1 = WallSeconds();
    WriteFileAtomic(copy, bytes.data(), bytes.size());
    atomic.push_back(WallSeconds() - t1);
  }
  State.counters["elements"] = static_cast<double>(d.Recs.Count());
  State.counters["export_ms"] = MedianOf(ours) * 1e3;
  State.counters["export_cpu_ms"] = MedianOf(oursCpu) * 1e3;  // what a busy machine stretches
  State.counters["atomic_ms"] = MedianOf(atomic) * 1e3;
  State.counters["over_atomic(<=3)"] = MedianOf(ours) / MedianOf(atomic);
  State.counters["us/element"] = MedianOf(ours) * 1e6 / static_cast<double>(d.Recs.Count());
}

void BM_JwwExport(benchmark::State& State) {
  RunExport(State, "mixed.jww", 1 << 30, [](const std::string& File, TMixedDrawing& D) {
    TJwwWriteOptions o;
    WriteJwwFile(&View(), File, o, D.Drawing());
  });
}
BENCHMARK(BM_JwwExport)->Arg(10000)->Arg(100000)->MinTime(2.0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JwcExport(benchmark::State& State) {
  const TJwcHeaderRec h = JwcTemplate();
  RunExport(State, "mixed.jwc", 2000,
            [&](const std::string& File, TMixedDrawing& D) { WriteJwcFile(&View(), File, h, 1, D.Drawing()); });
}
BENCHMARK(BM_JwcExport)->Arg(10000)->Arg(100000)->MinTime(2.0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

}  // namespace kvtest::jw_writer_bench
