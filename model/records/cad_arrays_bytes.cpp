/*
 * Writes and reads the fixed-size byte forms of a drawing area and of an area outline. The reader
 * of a form takes the fields in the order its writer puts them, so both must change together.
 * Readers fill a local value and hand it over at the end; writers stop at the first failure and do
 * not take back what is already written.
 */
#include "model/records/cad_arrays_bytes.h"

#include <algorithm>
#include <cstring>

bool WriteCadCutArea(TStream& S, const TCadCutArea& Area) {
  // Zeroed so that the unused room is written as zeros, whatever the name's length.
  std::uint8_t name[1 + MaxCadCutAreaNameBytes] = {};
  // The cut counts bytes, so it can split a multi-byte character.
  const std::size_t len = std::min<std::size_t>(Area.Name.size(), MaxCadCutAreaNameBytes);
  name[0] = static_cast<std::uint8_t>(len);
  std::memcpy(name + 1, Area.Name.data(), len);

  // The sizes add up to 4 + 256 + 2 + 2 + 4 + 10 x 8 + 1 = 349.
  return S.WriteI32(Area.AreaId) && S.WriteExact(name, sizeof name) &&
         S.WriteU16(Area.AreaW1) && S.WriteU16(Area.AreaW2) && S.WriteI32(Area.ScaleDen) &&
         S.WriteF64(Area.Scale) && S.WriteF64(Area.Left) && S.WriteF64(Area.Bottom) &&
         S.WriteF64(Area.Width) && S.WriteF64(Area.Height) && S.WriteF64(Area.AreaZ) &&
         S.WriteF64(Area.OrgX) && S.WriteF64(Area.OrgY) && S.WriteF64(Area.AreaX3) &&
         S.WriteF64(Area.AreaY3) && S.WriteU8(Area.Visible ? 1 : 0);
}

bool ReadCadCutArea(TStream& S, TCadCutArea& Area) {
  if (S.Remaining() < CadCutAreaBytes) return false;
  const std::int64_t start = S.Position();
  TCadCutArea a;
  std::uint8_t name[1 + MaxCadCutAreaNameBytes];
  std::uint8_t visible = 0;
  const bool ok =
      S.ReadI32(a.AreaId) && S.ReadExact(name, sizeof name) && S.ReadU16(a.AreaW1) &&
      S.ReadU16(a.AreaW2) && S.ReadI32(a.ScaleDen) && S.ReadF64(a.Scale) &&
      S.ReadF64(a.Left) && S.ReadF64(a.Bottom) && S.ReadF64(a.Width) &&
      S.ReadF64(a.Height) && S.ReadF64(a.AreaZ) && S.ReadF64(a.OrgX) && S.ReadF64(a.OrgY) &&
      S.ReadF64(a.AreaX3) && S.ReadF64(a.AreaY3) && S.ReadU8(visible);
  // A read can still fail after the length check, so the position is put back here.
  if (!ok) {
    S.SetPosition(start);
    return false;
  }
  // The length byte can say at most 255, which is exactly the room that follows it.
  a.Name.assign(reinterpret_cast<const char*>(name + 1), name[0]);
  // A byte other than 0 counts as visible, though the writer uses 1.
  a.Visible = visible != 0;
  Area = std::move(a);
  return true;
}

bool WriteAreaPoly(TStream& S, const TAreaPoly& Poly) {
  for (const TPoint2D& p : Poly)
    if (!S.WriteF64(p.X) || !S.WriteF64(p.Y)) return false;
  return true;
}

bool ReadAreaPoly(TStream& S, TAreaPoly& Poly) {
  if (S.Remaining() < AreaPolyBytes) return false;
  const std::int64_t start = S.Position();
  TAreaPoly p;
  for (TPoint2D& q : p) {
    if (!S.ReadF64(q.X) || !S.ReadF64(q.Y)) {
      S.SetPosition(start);
      return false;
    }
  }
  // Reached after all seven points were read, so Poly is not left half filled.
  Poly = p;
  return true;
}
