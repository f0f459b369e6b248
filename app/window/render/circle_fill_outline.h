#pragma once
// The fill outline of a closed circle or ellipse: 200 points a 199th of its sweep apart,
// the last on the first for a whole turn. The points only become pixels, so they are
// stepped by one rotation in double instead of a long double sine and cosine each. The
// unit steps depend on the start and end angles alone: they are kept for the angle pairs
// met last (nearly every circle of a drawing has the same pair), so that the points of
// one circle no longer wait on each other.

#include <cstdint>

#include "model/records/cad_rec.h"

class TPixelOutline;
struct TViewMapping;

constexpr int FillOutlineCount = 200;

// The record's ellipse moved by the offsets, and its outline points from the unit steps.
struct TFillOutlineShape {
  double CX, CY, RX, RY, CS, SS;
  TFillOutlineShape(const TCadRec& R, double OffX, double OffY);
  void At(double Cos, double Sin, double& X, double& Y) const {
    X = CX + RX * CS * Cos - RY * SS * Sin;
    Y = CY + RX * SS * Cos + RY * CS * Sin;
  }
};

// The cosines and sines of the FillOutlineCount outline angles of a record with these
// start and end angles, as the rotation stepping gives them.
struct TFillOutlineSteps {
  double Cos[FillOutlineCount], Sin[FillOutlineCount];
  double Step;  // the angle between two points (radians, positive)
  // The outline in blocks of BlockPoints points: block j runs from point
  // j * BlockPoints to the first point of the next block (the last point for the last
  // block). Bit j of Monotone is set when neither the cosines nor the sines turn back
  // within block j; BlockCos and BlockSin hold the values at the block ends.
  static constexpr int BlockPoints = 4;
  static constexpr int Blocks = (FillOutlineCount + BlockPoints - 2) / BlockPoints;
  std::uint64_t Monotone = 0;
  double BlockCos[Blocks + 1 + (Blocks + 1) % 2], BlockSin[Blocks + 1 + (Blocks + 1) % 2];
  // The stretches where the cosines, and the sines, never turn back (equal neighbours
  // allowed): run r of the cosines runs from point CosRuns.Turn[r] to point
  // CosRuns.Turn[r + 1], each run starting on the last point of the one before. Count is
  // 0 when an axis turns back more often than MaxRuns allows (a sweep of one turn turns
  // back twice at most). Rising[r] is 1 when run r's values rise, -1 when they fall; for
  // finding a value in a run quickly, Find[r][b] is the first point of run r whose value
  // times Rising[r] is at or above -1 + 2 b / Buckets (the run's last point if none is).
  struct TRuns {
    static constexpr int MaxRuns = 4, Buckets = 64;
    int Count = 0;
    std::uint8_t Turn[MaxRuns + 1] = {};
    double Rising[MaxRuns] = {};
    std::uint8_t Find[MaxRuns][Buckets + 1] = {};
  };
  TRuns CosRuns, SinRuns;
};
const TFillOutlineSteps& FillOutlineSteps(double StartAngle, double EndAngle);

// Every outline point in turn.
template <class F>
void ForEachFillOutlinePoint(const TCadRec& R, double OffX, double OffY, F Point) {
  const TFillOutlineShape shape(R, OffX, OffY);
  const TFillOutlineSteps& steps = FillOutlineSteps(R.SA, R.EA);
  for (int i = 0; i < FillOutlineCount; ++i) {
    double x, y;
    shape.At(steps.Cos[i], steps.Sin[i], x, y);
    Point(x, y);
  }
}

// The outline points as pixels of the mapping added to Outline, which leaves out a
// pixel equal to the one before; a point whose unrounded values lie surely inside the
// last pixel on both axes is not converted at all.
void AddFillOutlinePixels(const TCadRec& R, double OffX, double OffY, const TViewMapping& Mapping,
                          TPixelOutline& Outline);
