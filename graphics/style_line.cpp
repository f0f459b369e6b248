#include "graphics/style_line.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/canvas.h"

namespace {

// Halves go to the even neighbour (the default rounding of the floating-point unit).
std::int32_t RoundEven(double V) { return static_cast<std::int32_t>(std::nearbyint(V)); }

struct TPreset {
  std::uint8_t Count;
  std::int32_t Points[6];
};
// Dash and gap lengths of the preset types, in points.
const TPreset kPresets[] = {
    {2, {4, 4}},                 // 2 dotted
    {2, {24, 8}},                // 3 dashed
    {4, {12, 8, 4, 8}},          // 4 chain
    {6, {12, 4, 4, 4, 4, 4}},    // 5 double chain
};

}  // namespace

TStyleLine::TStyleLine() {
  Pattern[0] = 40;
  Pattern[1] = 20;
  Pattern[2] = 20;
  SetPenWidth(1);
}

double TStyleLine::Resolution() const { return Canvas ? Canvas->GetDeviceCaps(LOGPIXELSX) : 96; }

void TStyleLine::TakeLineType(std::uint8_t T) {
  Type = T;
  if (T >= 2 && T <= 5) {
    const TPreset& preset = kPresets[T - 2];
    // The scale is taken in single precision, as the lengths always were.
    const float f = static_cast<float>(Resolution()) / 72.0f;
    for (std::uint8_t i = 0; i < preset.Count; ++i)
      Pattern[i + 1u] = static_cast<std::int32_t>(std::nearbyint(static_cast<float>(preset.Points[i]) * f));
    Pattern[preset.Count + 1u] = 0;
    Count = preset.Count;
  }
  std::int32_t total = 0;
  for (std::int32_t i = 1; i <= Count; ++i) total += Pattern[std::size_t(i)];
  Pattern[0] = total;
  TotalOfCount = true;
}

void TStyleLine::SetPattern(const std::int32_t* Values, std::size_t N) {
  TotalOfCount = false;  // also when a bad pattern throws after taking some lengths
  const float f = static_cast<float>(Resolution()) / 96.0f;
  std::int64_t total = 0;
  std::size_t taken = 0;
  for (;;) {
    if (taken >= N || taken > 99) throw std::out_of_range("TStyleLine.SetPattern: Range Check Error");
    if (taken > 0 && Values[taken] == 0) break;
    const std::int32_t entry = static_cast<std::int32_t>(std::nearbyint(static_cast<float>(Values[taken]) * f));
    Pattern[taken + 1] = entry;
    total += entry;
    ++taken;
  }
  Pattern[taken + 1] = 0;
  Pattern[0] = static_cast<std::int32_t>(total);
  Count = static_cast<std::int32_t>(taken / 2 * 2);
}

void TStyleLine::MoveTo(std::int32_t X, std::int32_t Y) {
  if (Canvas) {
    Canvas->MoveTo(X, Y);
    TCanvasPen pen = Canvas->Pen();
    pen.Style = psSolid;
    pen.Width = Width;
    Canvas->SetPen(pen);
  }
  Current = 1;
  PhaseValue = 1;
}

// Moves the point Length on along the direction, then draws (odd entries) or moves
// (even entries) the canvas pen there.
void TStyleLine::Step(double& PX, double& PY, double UX, double UY, double Length, std::int32_t EntryIndex) {
  PX += UX * Length;
  PY += UY * Length;
  FinishAt(RoundEven(PX), RoundEven(PY), EntryIndex);
}

void TStyleLine::FinishAt(std::int32_t X, std::int32_t Y, std::int32_t EntryIndex) {
  if (EntryIndex % 2 == 1)
    Canvas->LineTo(X, Y);
  else
    Canvas->MoveTo(X, Y);
}

void TStyleLine::VisibleRepetitions(double PX, double PY, double UX, double UY, double Total, std::int64_t N,
                                    std::int64_t& First, std::int64_t& Last) const {
  // The part of the run from (PX, PY) along (UX, UY) that lies within the canvas (in
  // logical pixels, widened by the pen), as distances along it.
  const TCanvasPoint org = Canvas->GetWindowOrg();
  const double margin = Width + 2.0;
  const double lo[2] = {org.X - margin, org.Y - margin};
  const double hi[2] = {org.X + Canvas->Width() + margin, org.Y + Canvas->Height() + margin};
  const double p[2] = {PX, PY}, u[2] = {UX, UY};
  double t0 = 0, t1 = Total * double(N);
  for (int a = 0; a < 2; ++a) {
    if (u[a] == 0) {
      if (p[a] < lo[a] || p[a] > hi[a]) t1 = -1;
      continue;
    }
    double ta = (lo[a] - p[a]) / u[a], tb = (hi[a] - p[a]) / u[a];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
  }
  if (t1 < t0) {
    First = Last = N;
    return;
  }
  First = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(t0 / Total)) - 1, 0, N);
  Last = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::ceil(t1 / Total)) + 1, First, N);
}

void TStyleLine::LineTo(std::int32_t X, std::int32_t Y) {
  if (!Canvas) return;
  // A pattern of no length would never move on: the line is drawn solid.
  if (Type == 1 || Pattern[0] <= 0) {
    Canvas->LineTo(X, Y);
    return;
  }
  double px = Canvas->PenPos().X, py = Canvas->PenPos().Y;
  double len = std::hypot(X - px, Y - py);
  if (len == 0) return;
  const double ux = (X - px) / len, uy = (Y - py) / len;

  // What is left of the entry the last segment ended in.
  if (Current > 1 || PhaseValue > 1) {
    for (std::int32_t k = Current; k <= Count; ++k) {
      const double m = Pattern[std::size_t(k)] - PhaseValue + 1;
      if (m > len) {
        FinishAt(X, Y, k);
        PhaseValue += RoundEven(len);
        Current = k;
        return;
      }
      Step(px, py, ux, uy, m, k);
      len -= m;
      PhaseValue = 1;
    }
    Current = 1;
  }
  // Whole repetitions of the pattern. Those wholly outside the canvas are passed over in
  // one move, so that a line reaching far beyond the picture costs only its visible part.
  const double total = Pattern[0];
  const std::int64_t n = static_cast<std::int64_t>(len / total);
  std::int64_t first = 0, last = n;
  VisibleRepetitions(px, py, ux, uy, total, n, first, last);
  const double x0 = px, y0 = py;
  if (first > 0) {
    px = x0 + ux * total * double(first);
    py = y0 + uy * total * double(first);
    Canvas->MoveTo(RoundEven(px), RoundEven(py));
  }
  for (std::int64_t r = first; r < last; ++r)
    for (std::int32_t k = 1; k + 1 <= Count; k += 2) {
      Step(px, py, ux, uy, Pattern[std::size_t(k)], k);
      Step(px, py, ux, uy, Pattern[std::size_t(k) + 1], k + 1);
    }
  if (last < n) {
    px = x0 + ux * total * double(n);
    py = y0 + uy * total * double(n);
    Canvas->MoveTo(RoundEven(px), RoundEven(py));
  }
  len -= static_cast<double>(n) * total;
  // The rest ends inside one entry.
  for (std::int32_t k = 1; k <= Count; ++k) {
    if (len < Pattern[std::size_t(k)]) {
      FinishAt(X, Y, k);
      PhaseValue = RoundEven(len) + 1;
      Current = k;
      return;
    }
    Step(px, py, ux, uy, Pattern[std::size_t(k)], k);
    len -= Pattern[std::size_t(k)];
  }
  Current = 1;
  PhaseValue = 1;
}
