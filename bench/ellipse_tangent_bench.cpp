// The sampled ellipse distance runs for every ellipse near the cursor while
// snapping, so its cost must not grow with the ellipse's size (it measures only the
// samples next to the nearest point); the tangent-circle search runs for every
// preview of the circle command and loops over hundreds of points per call.

#include <benchmark/benchmark.h>

#include "foundation/ellipse.h"
#include "foundation/tangent_circle.h"

namespace {

void BM_DistPointToEllipse(benchmark::State& State) {
  const Extended R = State.range(0);
  for (auto _ : State)
    benchmark::DoNotOptimize(DistPointToEllipse(3, -2, R, 0.4L, 60, R * 0.7L, R * 0.2L));
}
// Radii 1e2 to 1e9: the times should stay flat.
BENCHMARK(BM_DistPointToEllipse)->RangeMultiplier(10)->Range(100, 1000000000);

void BM_CirclesThroughPointTangent2Circles(benchmark::State& State) {
  TXorShapeArray Res;
  for (auto _ : State) {
    CirclesThroughPointTangent2Circles(Res, 1, 2, -8, 5, 4, 9, -3, 5);
    benchmark::DoNotOptimize(Res.data());
  }
}
BENCHMARK(BM_CirclesThroughPointTangent2Circles);

void BM_CirclesTangent3Circles(benchmark::State& State) {
  TXorShapeArray Res;
  TXorShape A, B, C;
  InitCircleShape(A);
  InitCircleShape(B);
  InitCircleShape(C);
  A.V4 = 2;
  B.V1 = 10;
  B.V2 = 1;
  B.V4 = 3;
  C.V1 = 4;
  C.V2 = 9;
  C.V4 = 1.5;
  for (auto _ : State) benchmark::DoNotOptimize(CirclesTangent3Circles(A, B, C, Res));
}
BENCHMARK(BM_CirclesTangent3Circles);

}  // namespace
