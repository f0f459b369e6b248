// The parametric stretch's move with 50,000 caught elements (a third of them caught at
// one end only) beside a bare pass of the affine map over copies of them plus their
// box; and the envelope over 10,000 and 20,000 lines inside a rectangle of a drawing of
// 100,000 elements, which must grow with the lines inside, not with pieces times
// records.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "app/commands/envelope/envelope_apply.h"
#include "app/commands/stretch/stretch_geometry.h"
#include "bench_clock.h"
#include "bench_ratio.h"
#include "model/geometry/envelope.h"
#include "model/entities/entity_extents.h"
#include "model/entities/entity_transform.h"

namespace {

TAry_CadRec Caught(std::int32_t N) {
  TAry_CadRec recs;
  recs.Reserve(N);
  for (std::int32_t i = 0; i < N; ++i) {
    TCadRec& r = recs.Append();
    r.Kind = CadKind::Line;
    r.Handle = std::uint32_t(i + 1);
    r.X1 = i % 200, r.Y1 = i / 200, r.X2 = r.X1 + 0.5, r.Y2 = r.Y1 + 0.25;
    r.Attr.LStyle = 1;
    r.Attr.Tag = i % 3 == 0 ? 11 : i % 3 == 1 ? 12 : 1;
    UpdateLineExtents(r);
  }
  return recs;
}

void BM_StretchMoveOverBareTransform(benchmark::State& State) {
  const TAry_CadRec src = Caught(50000);
  TAry_CadRec out;
  double sink = 0;
  double box[4];
  std::vector<TContender> contenders = {
      {"stretch",
       [&] {
         StretchCopies(src, out, {12.5, -3.25});
         StretchBounds(out, {0, 0}, box);
         sink += box[0] + box[3];
       }},
      {"bare",
       [&] {
         out = src;
         for (TCadRec& r : out) TransformRec(r, true, true, 0, 0, 0, 12.5, -3.25, 1, 1);
         StretchBounds(out, {0, 0}, box);
         sink += box[0] + box[3];
       }},
  };
  std::vector<double> medians;
  for (auto _ : State) medians = MedianSeconds(contenders, 31);
  benchmark::DoNotOptimize(sink);
  State.counters["stretch_us"] = medians[0] * 1e6;
  State.counters["bare_us"] = medians[1] * 1e6;
  State.counters["stretch/bare(<=1.3)"] = medians[0] / medians[1];
}
BENCHMARK(BM_StretchMoveOverBareTransform)->Unit(benchmark::kMillisecond)->Iterations(1);

// A drawing of 100,000 lines: Inside of them short level strokes in rows inside the
// frame (10, 10)-(1010, 1010), each on a level of its own, the rest outside it. (The
// envelope kernel carries every line on to its crossings with the others' lines, so
// strokes that met each other's lines would time that search, not the command.)
TAry_CadRec EnvelopeDrawing(std::int32_t Inside) {
  TAry_CadRec e;
  e.Reserve(100000);
  const std::int32_t perRow = 100;
  for (std::int32_t i = 0; i < Inside; ++i) {
    TCadRec& r = e.Append();
    r.Kind = CadKind::Line;
    const double x = 20 + (i % perRow) * 9.5, y = 20 + (i / perRow) * (980.0 / (Inside / perRow + 1));
    r.X1 = x, r.Y1 = y + (i % perRow) * 1e-3, r.X2 = x + 4, r.Y2 = r.Y1;
    UpdateLineExtents(r);
  }
  for (std::int32_t i = Inside; i < 100000; ++i) {
    TCadRec& r = e.Append();
    r.Kind = CadKind::Line;
    const double x = 2000 + (i % 300) * 3.0, y = (i / 300) * 3.0;
    r.X1 = x, r.Y1 = y, r.X2 = x + 2, r.Y2 = y + 1;
    UpdateLineExtents(r);
  }
  return e;
}

void BM_EnvelopeGrowth(benchmark::State& State) {
  TAry_CadCutArea areas(1);
  areas[0].Scale = 1, areas[0].ScaleDen = 1;
  TLayerStates states{};
  states.fill(2);
  TList_Point3D frame;
  for (auto p : {std::pair{10.0, 10.0}, {10.0, 1010.0}, {1010.0, 1010.0}, {1010.0, 10.0}, {10.0, 10.0}})
    frame.AddPoint(0, p.first, p.second, 0);
  ReportGrowth(State, {10000, 20000}, 3, false, "<=2.3", [&](long long N) {
    TAry_CadRec e = EnvelopeDrawing(std::int32_t(N));
    std::int32_t id = 0;
    TEnvelopeTarget t{e, areas, states, 0, id, TCadAttr{}};
    const double t0 = CpuSeconds();
    ApplyEnvelope(t, frame);
    return CpuSeconds() - t0;
  });
}
BENCHMARK(BM_EnvelopeGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

// The envelope kernel alone on the same lines: its share of the command's growth.
void BM_EnvelopeKernelGrowth(benchmark::State& State) {
  TList_Point3D frame;
  for (auto p : {std::pair{10.0, 10.0}, {10.0, 1010.0}, {1010.0, 1010.0}, {1010.0, 10.0}, {10.0, 10.0}})
    frame.AddPoint(0, p.first, p.second, 0);
  ReportGrowth(State, {10000, 20000}, 3, false, "", [&](long long N) {
    const TAry_CadRec e = EnvelopeDrawing(std::int32_t(N));
    TList_Line3D lines, out;
    for (std::int32_t i = 1; i <= std::int32_t(N); ++i) lines.AddLine(e[i].X1, e[i].Y1, 0, e[i].X2, e[i].Y2, 0, 0);
    const double t0 = CpuSeconds();
    EnvelopeSegments(lines, frame, out);
    return CpuSeconds() - t0;
  });
}
BENCHMARK(BM_EnvelopeKernelGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
