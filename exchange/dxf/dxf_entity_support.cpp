#include "exchange/dxf/dxf_entity_support.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"

namespace {

constexpr double cDefaultLineWidth = 0.13;
constexpr std::int32_t cLineWeightByBlock = -2;
constexpr std::int32_t cLineWeightDefault = -3;

// The sizes of the arrays for a capacity: element 0, Capacity elements and a spare.
// The storage under a one-based array at least doubles when it grows, so that an array
// grown record by record is moved a few times in all, not at every quarter more; only
// the elements up to the capacity are initialised.
template <typename T>
void SizeForCapacity(TOneBasedArray<T>& A, std::int32_t Capacity) {
  if (Capacity + 1 > A.Count()) A.ReserveMore(Capacity + 1 - A.Count());
  A.SetLength(Capacity + 1);
}
template <typename T>
void SizeForCapacity(std::vector<T>& A, std::int32_t Capacity) {
  A.resize(static_cast<std::size_t>(Capacity) + 2);
}

template <typename TArray>
void GrowToHold(TArray& Array, std::int32_t Used, std::int32_t& Capacity) {
  if (Used < Capacity) return;
  Capacity = GrowCapacity(Used);
  SizeForCapacity(Array, Capacity);
}

// Block 0 is the current one (the last of the list); nullptr outside the list.
TBlockCadRec* BlockAt(TDxfEntityPass& Pass, std::int32_t Block) {
  const std::int32_t b = Block == 0 ? Pass.BlockCount : Block;
  if (b < 1 || b > Pass.Blocks.Count()) return nullptr;
  return &Pass.Blocks[b];
}

// A blank record is all zero bytes (every field starts at zero): cleared sixteen bytes
// at a time, for every entity of the file, rather than copied from one.
void ClearToBlank(TCadRec& Rec) {
#ifdef __SSE2__
  static_assert(sizeof(TCadRec) % 16 == 0, "a record clears in whole blocks");
  auto* block = reinterpret_cast<__m128i*>(&Rec);
  for (std::size_t i = 0; i < sizeof(TCadRec) / 16; ++i) _mm_storeu_si128(block + i, _mm_setzero_si128());
#else
  std::memset(static_cast<void*>(&Rec), 0, sizeof Rec);
#endif
}

}  // namespace

void NewDxfEntityRec(const TDxfEntityPass& Pass, TCadRec& Rec, std::uint8_t Kind) {
  ClearToBlank(Rec);
  TCadAttr& a = Rec.Attr;
  a = Pass.DefaultAttr;
  a.Layer = 0;
  a.LStyle = LineStyle::ByLayer;
  a.LineUseColSw = UseSw::Layer;
  a.FillUseColSw = UseSw::Layer;
  a.Fill2UseColSw = UseSw::Layer;
  a.LineUseWidthSw = UseSw::Layer;
  a.PenNo = 1;
  a.FillPtn = FillPattern::None;
  a.Alpha = 100;
  SetDxfEntityKind(Rec, Kind);
}

void SetDxfEntityKind(TCadRec& Rec, std::uint8_t Kind) {
  Rec.Kind = Kind;
  if (Kind == CadKind::Circle || Kind == CadKind::Arc) {
    Rec.R = 1.0;
    Rec.SA = 0;
    Rec.EA = static_cast<double>(TwoPiExt);
    Rec.FlatRatio = 1.0;
  } else if (Kind == CadKind::Text) {
    Rec.Posi = 3;
    Rec.Height = 5.0;
  }
}

void ResolveDxfLineWidth(const TDxfEntityPass& Pass, TCadAttr& Attr) {
  const bool polyline = Pass.Keyword == DxfKeyword::LwPolyline || Pass.Keyword == DxfKeyword::SeqEnd;
  if (polyline && Pass.PolyWidth >= 0) {
    Attr.LineUseWidthSw = UseSw::Own;
    Attr.LineWidth = Pass.PolyWidth;
  } else if (Pass.LineWeight >= 0) {
    Attr.LineUseWidthSw = UseSw::Own;
    Attr.LineWidth = Pass.LineWeight / 100.0;
  } else if (Pass.LineWeight == cLineWeightDefault) {
    Attr.LineUseWidthSw = UseSw::Own;
    Attr.LineWidth = DrawingSettings.DxfDwgDefaultLineWidth;
  } else if (Pass.LineWeight == cLineWeightByBlock) {
    Attr.LineUseWidthSw = UseSw::Block;
    Attr.LineWidth = cDefaultLineWidth;
  } else {
    Attr.LineUseWidthSw = UseSw::Layer;
    Attr.LineWidth = cDefaultLineWidth;
  }
}

void GrowDxfWorkRecs(TDxfEntityPass& Pass) { GrowToHold(Pass.WorkRecs, Pass.WorkIndex, Pass.WorkCapacity); }

void GrowDxfWorkRecsWithin(TDxfEntityPass& Pass, std::int32_t Most) {
  if (Pass.WorkIndex < Pass.WorkCapacity) return;
  Pass.WorkCapacity = std::max(Pass.WorkIndex + 1, std::min(GrowCapacity(Pass.WorkIndex), Most));
  TAry_CadRec& a = Pass.WorkRecs;
  // The storage doubles as for the other arrays, but not past Most.
  if (Pass.WorkCapacity + 1 > a.Capacity())
    a.Reserve(static_cast<std::int32_t>(std::min<std::int64_t>(
        std::max<std::int64_t>(Pass.WorkCapacity + 1, 2 * std::int64_t{a.Capacity()}),
        std::max<std::int64_t>(Pass.WorkCapacity, Most) + 1)));
  a.SetLength(Pass.WorkCapacity + 1);
}

void GrowDxfOutRecs(TDxfEntityPass& Pass) { GrowToHold(Pass.OutRecs, Pass.OutCount, Pass.OutCapacity); }

void GrowDxfDrawingRecs(TDxfEntityPass& Pass) {
  if (Pass.DrawRecs == nullptr || Pass.DrawRecCount == nullptr) return;
  GrowToHold(*Pass.DrawRecs, *Pass.DrawRecCount, Pass.DrawRecCapacity);
}

void GrowDxfBlockDefs(TDxfEntityPass& Pass, std::int32_t N) {
  if (Pass.BlockDefs == nullptr || Pass.BlockDefCount == nullptr) return;
  GrowToHold(*Pass.BlockDefs, N != 0 ? N : *Pass.BlockDefCount + 1, Pass.BlockDefCapacity);
}

void GrowDxfBlockRecs(TDxfEntityPass& Pass, std::int32_t Block) {
  if (TBlockCadRec* b = BlockAt(Pass, Block)) GrowToHold(b->Recs, b->RecCount, b->RecCapacity);
}

void GrowDxfBlockRecsFor(TDxfEntityPass& Pass, std::int32_t Block, std::int32_t Extra) {
  TBlockCadRec* b = BlockAt(Pass, Block);
  if (b == nullptr || Extra <= 0) return;
  const std::int64_t last = std::int64_t{b->RecCount} + Extra - 1;  // the last index GrowDxfBlockRecs would see
  if (last >= std::numeric_limits<std::int32_t>::max()) throw std::overflow_error("block record count overflow");
  GrowToHold(b->Recs, static_cast<std::int32_t>(last), b->RecCapacity);
}

void GrowDxfBlockEntries(TDxfEntityPass& Pass, std::int32_t Block) {
  if (TBlockCadRec* b = BlockAt(Pass, Block)) GrowToHold(b->Inserts, b->InsertCount, b->InsertCapacity);
}

void GrowDxfBlockList(TDxfEntityPass& Pass, std::int32_t Block) {
  GrowToHold(Pass.Blocks, Block == 0 ? Pass.BlockCount : Block, Pass.BlockCapacity);
}

namespace {

// What a bulge alone decides of its arc: the included angle, counter-clockwise, and
// whether the arc turns the other way, and the sine of half the angle.
struct TBulgeTurn {
  std::uint64_t BulgeBits = 0;
  Extended Theta = 0;
  Extended SinHalf = 0;
  bool Reversed = false;
  bool Valid = false;
};

const TBulgeTurn& BulgeTurn(double Bulge) {
  // Polylines repeat their bulges (every rounded corner of one radius has the same), so
  // the last one's turn is kept: the two extended-precision calls are the costliest
  // part of a segment. One per thread, as drawings are read on more than one.
  thread_local TBulgeTurn last;
  std::uint64_t bits;
  std::memcpy(&bits, &Bulge, sizeof bits);
  if (last.Valid && last.BulgeBits == bits) return last;
  // A negative bulge turns clockwise: the arc is built counter-clockwise over the full
  // turn's rest and its ends exchanged afterwards.
  Extended theta = 4 * std::atan(static_cast<Extended>(Bulge));
  bool reversed = false;
  while (theta < 0) {
    theta += TwoPiExt;
    reversed = true;
  }
  last.BulgeBits = bits;
  last.Theta = theta;
  last.SinHalf = std::sin(theta / 2);
  last.Reversed = reversed;
  last.Valid = true;
  return last;
}

}  // namespace

double BulgeToArc(double X1, double Y1, double X2, double Y2, double Bulge, double& CX, double& CY,
                  double& StartAngle, double& EndAngle) {
  const Extended half = std::hypot(static_cast<Extended>(X2) - X1, static_cast<Extended>(Y2) - Y1) / 2;
  const TBulgeTurn& turn = BulgeTurn(Bulge);
  const Extended theta = turn.Theta;
  const Extended r = half / turn.SinHalf;
  const Extended a = GetLineAngle(X1, Y1, X2, Y2);
  const Extended start = a - PiExt / 2 - theta / 2;
  StartAngle = static_cast<double>(start);
  EndAngle = static_cast<double>(a - PiExt / 2 + theta / 2);
  CX = static_cast<double>(X1 + r * std::cos(start + PiExt));
  CY = static_cast<double>(Y1 + r * std::sin(start + PiExt));
  if (turn.Reversed) std::swap(StartAngle, EndAngle);
  return static_cast<double>(std::fabs(r));
}

void GetAreaOriginOffset(std::int32_t Area, double& X, double& Y, const TAry_CadCutArea& Areas) {
  AreaOrigin(Area, X, Y, Areas);
}
