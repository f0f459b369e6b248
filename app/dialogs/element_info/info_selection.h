#pragma once
// The selected records as the element information dialog sees them: their indexes,
// the entity groups present, whether a property agrees over all of them, the length of
// a record, and the factor and offsets that turn a record's coordinates into the units
// of its drawing area.

#include <cstdint>
#include <vector>

#include "model/environment/draw_data.h"
#include "model/records/cad_arrays.h"
#include "platform/float_text.h"

class TStrPool;

// The entity groups the rows depend on.
namespace InfoGroup {
constexpr std::uint8_t Point = 1;
constexpr std::uint8_t Line = 2;  // kinds 1, 6 and 7
constexpr std::uint8_t Circle = 4;
constexpr std::uint8_t Arc = 8;
constexpr std::uint8_t Text = 16;
constexpr std::uint8_t Poly = 32;  // every vertex record
constexpr std::uint8_t Insert = 64;
constexpr std::uint8_t Image = 128;
}  // namespace InfoGroup

// Factor and offsets of an area: a shown x is x * K + OX, a shown y is y * K + OY.
struct TInfoScale {
  Extended K = 1;
  Extended OX = 0;
  Extended OY = 0;
  Extended X(double V) const { return V * K + OX; }
  Extended Y(double V) const { return V * K + OY; }
};

// The scale of area AreaNo: k = D / S; area 0 is offset by the environment's origin,
// other areas by -(2 L - Ox) k and -(2 B - Oy) k. An area the drawing does not have
// is shown unscaled.
TInfoScale InfoAreaScale(const TAry_CadCutArea& Areas, std::int32_t AreaNo, const TPoint2D& Origin);

class TInfoSelection {
public:
  TInfoSelection(const TAry_CadRec& Recs, const TAry_CadCutArea& Areas, const TDrawData& Env, const TStrPool& Pool);

  // Collects the records whose selection mark is exactly 1, in order, with their groups.
  // FirstSel 0 takes the first of them.
  void Scan(std::int32_t& FirstSel);

  const std::vector<std::int32_t>& Selected() const { return Sel; }
  std::uint8_t Groups() const { return GroupSet; }
  bool Has(std::uint8_t Group) const { return (GroupSet & Group) != 0; }
  // Some of Groups present and nothing else.
  bool Only(std::uint8_t Groups) const { return GroupSet != 0 && (GroupSet & ~Groups) == 0; }
  const TCadRec& Rec(std::int32_t Index) const { return Recs[Index]; }

  // Property N compared over the selection, every record after the first against the
  // first; true with one record. N outside the tests throws std::out_of_range.
  bool AllSelectedAgree(std::uint8_t N) const;
  // The record's length in the units of its area (0 for kinds without one).
  Extended EntityLength(std::int32_t Index) const;
  // Some selected record satisfies Test.
  template <class F>
  bool Any(F Test) const {
    for (std::int32_t i : Sel)
      if (Test(Recs[i])) return true;
    return false;
  }
  // The pen a record shows: a text with a text style counts with the style's pen.
  std::uint8_t ShownPen(const TCadRec& R) const;
  // The closing flag of the first selected vertex that ends its run (0 when none).
  std::uint8_t FirstClosingFlag() const;

private:
  template <class F>
  bool AllEqual(F Value) const;

  const TAry_CadRec& Recs;
  const TAry_CadCutArea& Areas;
  const TDrawData& Env;
  const TStrPool& Pool;
  std::vector<std::int32_t> Sel;
  std::uint8_t GroupSet = 0;
};

// The group of a record's kind (0 for kinds no group holds).
std::uint8_t InfoGroupOf(std::uint8_t Kind);
