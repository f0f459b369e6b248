// The hatch generator clips every row against the whole boundary: its time grows as
// rows times edges, so doubling either doubles it. The automatic boundary searches the
// drawing's lines once per pass: around a rectangle among many other lines it grows
// with the drawing.

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench_ratio.h"
#include "model/geometry/hatch_boundary.h"
#include "model/geometry/hatch_lines.h"

namespace kvtest::hatch_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

TAry_Point2D RoundBoundary(int Edges) {
  TAry_CadRec recs;
  for (int i = 0; i < Edges; ++i) {
    const double a = 2 * M_PI * i / Edges, b = 2 * M_PI * (i + 1) / Edges;
    TCadRec r;
    r.Kind = CadKind::Line;
    r.X1 = 500 * std::cos(a), r.Y1 = 500 * std::sin(a), r.X2 = 500 * std::cos(b), r.Y2 = 500 * std::sin(b);
    recs.Append(r);
  }
  TAry_Point2D poly;
  BuildHatchPolygon(recs, recs.Count(), poly);
  return poly;
}

double HatchSeconds(const TAry_Point2D& Poly, int Rows) {
  THatchParams p;
  p.AngleDeg = 30;
  // The window is the boundary's diagonal wide: Rows rows across it.
  p.Pitch = 1000 * std::sqrt(2.0) / Rows;
  THatchResult r;
  const double t0 = CpuSeconds();
  GenerateHatch(p, Poly, r);
  return CpuSeconds() - t0;
}

void BM_Hatch_Rows(benchmark::State& State) {
  const TAry_Point2D poly = RoundBoundary(2000);
  ReportGrowth(State, {100, 200, 400}, 5, false, "<=2.2",
               [&](long long Rows) { return HatchSeconds(poly, int(Rows)); });
}
BENCHMARK(BM_Hatch_Rows)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Hatch_Edges(benchmark::State& State) {
  const TAry_Point2D p1 = RoundBoundary(1000), p2 = RoundBoundary(2000), p4 = RoundBoundary(4000);
  ReportGrowth(State, {1000, 2000, 4000}, 5, false, "<=2.2", [&](long long Edges) {
    return HatchSeconds(Edges == 1000 ? p1 : Edges == 2000 ? p2 : p4, 200);
  });
}
BENCHMARK(BM_Hatch_Edges)->Unit(benchmark::kMillisecond)->Iterations(1);

TCadRec Line(double X1, double Y1, double X2, double Y2) {
  TCadRec r;
  r.Kind = CadKind::Line;
  r.X1 = X1, r.Y1 = Y1, r.X2 = X2, r.Y2 = Y2;
  return r;
}

// A rectangle's four lines, then Others short lines in a band beside it that cross
// nothing of it.
TAry_CadRec Drawing(long long Others) {
  TAry_CadRec e;
  e.Append(Line(0, 0, 100, 0));
  e.Append(Line(100, 0, 100, 50));
  e.Append(Line(0, 50, 100, 50));
  e.Append(Line(0, 0, 0, 50));
  for (long long i = 0; i < Others; ++i) {
    const double x = 200 + double(i % 1000), y = double(i / 1000);
    e.Append(Line(x, y, x + 0.5, y + 0.5));
  }
  return e;
}

void BM_HatchAuto_AmongLines(benchmark::State& State) {
  const std::vector<long long> sizes = {25000, 50000, 100000};
  const std::vector<TAry_CadRec> drawings = {Drawing(sizes[0]), Drawing(sizes[1]), Drawing(sizes[2])};
  const TAry_CadCutArea areas(1);
  ReportGrowth(State, sizes, 5, false, "<=2.2", [&](long long N) {
    const TAry_CadRec& e = drawings[N == sizes[0] ? 0 : N == sizes[1] ? 1 : 2];
    std::int32_t area = 0, count = 0;
    std::vector<std::int32_t> idx;
    TAry_CadRec recs;
    std::array<double, 4> trace{};
    THatchBoundaryRef b{area, count, idx, recs, trace};
    AddHatchBoundaryEntry(b, 1, e, areas);
    AddHatchBoundaryEntry(b, 2, e, areas);
    const double t0 = CpuSeconds();
    const THatchAutoResult res = AutoCloseHatchBoundary(b, nullptr, areas, e, e.Count());
    const double t = CpuSeconds() - t0;
    if (!res.Closed || count != 4) State.SkipWithError("the rectangle did not close");
    return t;
  });
}
BENCHMARK(BM_HatchAuto_AmongLines)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

}  // namespace kvtest::hatch_bench
