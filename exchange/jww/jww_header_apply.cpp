#include "exchange/jww/jww_header_apply.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/tolerance.h"
#include "model/environment/binary_settings.h"
#include "platform/program_path.h"

namespace {

// The layer's name from the standard layer table (its name for foreign drawings).
const std::string& DefaultLayerName(int Layer) { return IniLayers[static_cast<std::size_t>(Layer)].InName; }

void ApplyLayers(const TJWWHead& Head, bool NamesFromFile, TDrawData& Env) {
  for (int n = 0; n < 256; ++n) {
    const std::uint32_t state = Head.Groups[n / 16].Layers[n % 16].State;
    TIni_Layer& layer = Env.Layers[static_cast<std::size_t>(n)];
    // 0 hidden, 1 display only, 2 editable, 3 the write layer.
    layer.Shown = state > 0;
    layer.Locked = state <= 1;
    layer.Name = NamesFromFile ? Head.LayerNames[static_cast<std::size_t>(n)] : DefaultLayerName(n);
  }
  LayerFlagsToStates(Env.Layers, Env.LayerStates);
}

// The grid mode's units digit: 0 no grid, else shown, with a sub-grid of that many steps
// to a main step from 2 on; its tens digit: 1 in the drawing's scale, 0 on the paper. A
// negative mode (a grid that snaps nothing) is read by its digits all the same. One
// origin serves both grids; a pitch no grid can have is the settings' one.
void ApplyGrid(const TJWWHead& Head, TGridRec& Grid) {
  const auto finite = [](double V) { return std::isfinite(V) ? V : 0.0; };
  Grid.MainPitchX = Head.GridPitchX;
  Grid.MainPitchY = Head.GridPitchY;
  FixGridRecPitches(Grid);
  Grid.MainBaseX = Grid.SubBaseX = finite(Head.GridOriginX);
  Grid.MainBaseY = Grid.SubBaseY = finite(Head.GridOriginY);
  const std::int64_t mode = std::llabs(static_cast<std::int64_t>(static_cast<std::int32_t>(Head.GridMode)));
  const std::int64_t division = mode % 10;
  Grid.SubShown = 0;
  Grid.MainShown = division >= 1 ? 1 : 0;
  if (division > 1) {
    Grid.SubShown = 1;
    Grid.SubPitchX = Grid.MainPitchX / static_cast<double>(division);
    Grid.SubPitchY = Grid.MainPitchY / static_cast<double>(division);
  }
  Grid.CoordSystem = (mode / 10) % 10 == 1 ? 1 : 0;
}

bool UsableSxfLineType(const TJWWLType4& T) {
  return T.Bits.Pattern != 0xFFFFFFFFu && !T.Name.empty() && T.SegmentCount > 0;
}

std::uint16_t FindPatternByName(const TDrawData& Env, const std::string& Name) {
  for (std::int32_t i = 1; i <= Env.LinePatCount; ++i) {
    const TLPat& p = Env.LinePats[i];
    if (SameTextAscii(p.DataName, Name) || SameTextAscii(p.DXFName, Name)) return p.No;
  }
  return 0;
}

// The number a new pattern takes: one above the largest (the auxiliary line's 99 left
// out, and at least 7), never 99 itself; 0 when no number below 250 is left.
std::uint16_t NextPatternNumber(const TDrawData& Env) {
  std::int32_t largest = 6;
  for (std::int32_t i = 1; i <= Env.LinePatCount; ++i)
    if (Env.LinePats[i].No != AuxLinePatNo) largest = std::max<std::int32_t>(largest, Env.LinePats[i].No);
  std::int32_t no = largest + 1;
  if (no == AuxLinePatNo) no = AuxLinePatNo + 1;
  return no >= 250 ? 0 : static_cast<std::uint16_t>(no);
}

std::int32_t RoundToInt32(double V) {
  const std::int64_t r = RoundHalfToEven(V);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(r, INT32_MIN, INT32_MAX));
}

void AppendPattern(const TJWWLType4& T, std::uint16_t No, TDrawData& Env) {
  TLPat p;
  p.No = No;
  p.DataName = p.DXFName = T.Name;
  p.WDef = false;
  p.Flag = 1;
  const int n = static_cast<int>(std::min<std::uint32_t>(T.SegmentCount, 10));
  std::int64_t stroke = 0;
  for (int i = 1; i <= n; ++i) {
    LinePatDash(p, i) = RoundToInt32(T.Segments[static_cast<std::size_t>(i - 1)] * 1000);
    stroke += LinePatDash(p, i);
  }
  double s = static_cast<double>(stroke);
  if (T.Bits.UnitDots > 0) s /= 32.0 / T.Bits.UnitDots;
  p.Stroke = RoundToInt32(s);
  ++Env.LinePatCount;
  Env.LinePats[Env.LinePatCount] = p;
}

}  // namespace

void ApplyJwwHeader(const TJWWHead& Head, std::uint8_t LayerNameMode, TDrawData& Env) {
  if (LayerNameMode == 2) {
    for (int n = 0; n < 256; ++n) Env.Layers[static_cast<std::size_t>(n)].Name = DefaultLayerName(n);
  } else {
    ApplyLayers(Head, LayerNameMode == 1, Env);
    ApplyGrid(Head, Env.GridRec);
  }
  for (int i = 1; i <= 10; ++i) {
    TIni_MojiSyu& style = Env.TextStyles[static_cast<std::size_t>(i)];
    style.Width = Head.TextStyles[static_cast<std::size_t>(i)].Width;
    style.Height = Head.TextStyles[static_cast<std::size_t>(i)].Height;
    style.Spacing = Head.TextStyles[static_cast<std::size_t>(i)].Spacing;
    style.PenNo = static_cast<std::uint8_t>(Head.TextStyles[static_cast<std::size_t>(i)].Color);
  }
  for (int i = 0; i <= 9; ++i) Env.Pens[static_cast<std::size_t>(i)].Color = Head.Pens[static_cast<std::size_t>(i)].Color;
}

void AddJwwSxfLineTypes(TJWWHead& Head, TDrawData& Env) {
  for (int i = 1; i < JwwSxfLineTypeCount; ++i) {
    TJWWLType4& t = Head.SxfLineTypes[static_cast<std::size_t>(i)];
    t.PatternNo = 0;
    if (!UsableSxfLineType(t)) continue;
    t.PatternNo = FindPatternByName(Env, t.Name);
    if (t.PatternNo != 0) continue;
    if (Env.LinePatCount >= MaxLinePats) continue;
    const std::uint16_t no = NextPatternNumber(Env);
    if (no == 0) continue;
    AppendPattern(t, no, Env);
    t.PatternNo = no;
  }
}
