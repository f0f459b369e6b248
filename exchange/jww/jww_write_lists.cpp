// The lists of the JWW export: the block numbers and the inserts that place drawing
// areas on the sheet, the main object list, which element of an area takes part in
// its area's output, and the block-definition list with the contents of the kept
// blocks and of the areas written as blocks.
#include <cmath>
#include <ctime>
#include <unordered_set>

#include "exchange/jww/jww_write_state.h"
#include "foundation/sjis_string.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_extents.h"
#include "model/entities/entity_transform.h"
#include "model/geometry/hit_test.h"
#include "model/records/record_prefetch.h"

namespace {

// Denominator over numerator of an area's scale (100 for 1/100).
double AreaFactor(const TCadCutArea& A) {
  // A zero numerator or an unusable quotient counts as 1:1, so callers can divide by the result.
  const double r = A.Scale != 0 ? A.ScaleDen / A.Scale : 1.0;
  return std::isfinite(r) && r != 0 ? r : 1.0;
}

// The area record at f times its size about its left-bottom corner.
void ScaleArea(TJwwWriteState& S, std::int32_t N, double F) {
  // Left and Bottom stay fixed while the origin moves away from them: with Left 100, OrgX 40 and F
  // 10, OrgX becomes 100 - 60 * 10 = -500. The polygon is derived from the record and must be
  // rebuilt after each change.
  TCadCutArea& a = S.Areas[static_cast<std::size_t>(N)];
  a.Width *= F;
  a.Height *= F;
  a.OrgX = a.Left - (a.Left - a.OrgX) * F;
  a.OrgY = a.Bottom - (a.Bottom - a.OrgY) * F;
  MakeAreaPoly(N, S.Areas, S.AreaPolys);
}

// Puts back the saved record instead of scaling by 1/F, so no rounding error builds up over
// repeated scaling.
void RestoreArea(TJwwWriteState& S, std::int32_t N, const TCadCutArea& Saved) {
  S.Areas[static_cast<std::size_t>(N)] = Saved;
  MakeAreaPoly(N, S.Areas, S.AreaPolys);
}

// AreaOutline holds one area at a time, so it must be loaded before records of another area are
// tested. DX and DY must be the shift given to the records: none in AreaHasContents, minus the
// area's corner in WriteAreaContents, minus the drawing's origin in WriteObjectList.
void LoadOutline(TJwwWriteState& S, std::int32_t N, double DX, double DY) {
  const TAreaPoly& p = S.AreaPolys[static_cast<std::size_t>(N)];
  for (std::size_t k = 0; k < S.AreaOutline.size(); ++k) S.AreaOutline[k] = TPoint2D{p[k].X + DX, p[k].Y + DY};
}

void ScaleAbout(TCadRec& Rec, double X, double Y, double F) { TransformRec(Rec, true, false, 0, X, Y, 0, 0, F, F); }
void MoveRec(TCadRec& Rec, double DX, double DY) { TransformRec(Rec, true, false, 0, 0, 0, DX, DY, 1, 1); }

// Takes the local clock time as if it were UTC and subtracts nine hours: at 12:00 local time the
// stamp is that of 03:00 UTC on the same date, whatever the machine's time zone.
std::uint32_t TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(timegm(&local)) - 32400);
}

// Places the area's definition with its left-bottom corner where the area lies on the sheet: Left
// 100, origin 0 and paper offset -210 give -110. WriteAreaContents moves that corner to 0,0, so
// the two must change together. The caller sets AreaScale, which undoes the enlargement of the
// contents.
void WriteAreaInsert(TJwwWriteState& S, std::int32_t N) {
  const TCadCutArea& a = S.Areas[static_cast<std::size_t>(N)];
  S.ClassName = "CDataBlock";
  WriteObjectTag(S, JwwClassKey::Block);
  WriteCData(S, TCData{0, 1, 1, 0, 0, 0, 0});
  TJwwBytes& o = S.ObjStream;
  o.F64(a.Left - S.Env->Origin.X + S.PaperOffsetX);
  o.F64(a.Bottom - S.Env->Origin.Y + S.PaperOffsetY);
  o.F64(S.AreaScale);
  o.F64(S.AreaScale);
  o.F64(0.0);
  o.U32(static_cast<std::uint32_t>(S.AreaNumber[static_cast<std::size_t>(N)]));
}

// A trial run that writes nothing: it enlarges the area and a copy of each of its elements about
// the same corner and stops at the first one RecordInArea accepts. The area record is changed
// meanwhile and restored before returning.
bool AreaHasContents(TJwwWriteState& S, std::int32_t N, double F) {
  const TCadCutArea saved = S.Areas[static_cast<std::size_t>(N)];
  const bool scaled = !IsEqualTol(F, 1.0, CoordTolerance);
  if (scaled) ScaleArea(S, N, F);
  LoadOutline(S, N, 0, 0);
  bool any = false;
  for (std::int32_t i = 1; i <= S.Elements->Count() && !any; ++i) {
    const TCadRec& r = (*S.Elements)[i];
    if (r.Attr.ParentNo != N) continue;
    TCadRec copy = r;
    if (scaled) ScaleAbout(copy, saved.Left, saved.Bottom, F);
    any = RecordInArea(S, copy);
  }
  // A vertex run that has not reached its last vertex leaves points behind; they must not carry
  // over to the next area.
  S.VertexBuf.clear();
  RestoreArea(S, N, saved);
  return any;
}

// One definition: its fields, then the objects Contents writes, counted.
template <typename F>
void WriteDefinition(TJwwWriteState& S, std::int32_t Number, const std::string& Name, std::uint32_t TopCount,
                     F Contents) {
  S.ClassName = "CDataList";
  WriteObjectTag(S, JwwClassKey::List);
  WriteCData(S, TCData{0, 1, 1, 0, 0, 0, 0});
  TJwwBytes& o = S.ObjStream;
  o.U32(static_cast<std::uint32_t>(Number));
  o.U32(1);
  o.U32(TimeStamp());
  o.CString(Name);
  // The number of objects is unknown until Contents has run, so two bytes are reserved here and
  // patched afterwards.
  const std::size_t countAt = o.Size();
  o.U16(0);
  // Taken after the definition's own tag, so that the difference covers just what Contents writes.
  const std::uint32_t start = S.ObjectCount;
  Contents();
  const std::uint32_t n = S.ObjectCount - start;
  // The count has two bytes, and 0xFFFF itself is refused too, so 65534 objects is the most a
  // definition can hold.
  if (n >= 0xFFFF) throw TJwwWriteError("JWW: ブロック " + Name + " の要素が多すぎます(" + std::to_string(n) + ")");
  S.ObjStream.PutU16At(countAt, n);
  // Objects inside a definition do not belong to the file's object count, so the count returns to
  // its value before the definitions.
  S.ObjectCount = TopCount;
}

void WriteContent(TJwwWriteState& S, TCadRec Rec) {
  const char* cls = JwwClassNameOfKind(Rec.Kind);
  if (cls == nullptr) return;
  S.ClassName = cls;
  SetCDataFromRec(S, S.CurAttr, Rec);
  TAry_InsertBase none;
  WriteJwwObject(S, Rec, 0, none);
}

// Relies on the records of one block standing together: the scan ends at the first foreign record
// after a match. With owners 7, 7, 9, 7, block 7 would get its first two records only.
void WriteBlockContents(TJwwWriteState& S, const TBlockG& B) {
  const TAry_CadRec& recs = *S.BlockRecs;
  bool found = false;
  for (std::int32_t i = 1; i <= recs.Count(); ++i) {
    if (recs[i].OwnerBHandle != B.BHandle) {
      if (found) break;
      continue;
    }
    found = true;
    TCadRec copy = recs[i];
    copy.Attr.ParentNo = copy.Box.AreaNo = 0;  // block contents are never clipped to an area
    // Contents are stored relative to the block's base point, which becomes 0,0.
    MoveRec(copy, -B.BaseX, -B.BaseY);
    WriteContent(S, copy);
  }
}

// Writes the area's elements at real size, relative to its corner. For an area of 1/50 with Left
// 100, an element at X 103 is scaled to 100 + 3 * 50 = 250 and moved to 150; the insert's scale of
// 1/50 brings it back to 3 from the corner.
void WriteAreaContents(TJwwWriteState& S, std::int32_t N) {
  const TCadCutArea saved = S.Areas[static_cast<std::size_t>(N)];
  const double f = AreaFactor(saved);
  S.AreaScale = f;
  const bool scaled = !IsEqualTol(f, 1.0, CoordTolerance);
  if (scaled) ScaleArea(S, N, f);
  S.OffsetX = S.OffsetY = 0;
  // Loaded after ScaleArea so that it is the enlarged outline. Scaling leaves the corner in place,
  // so the saved Left and Bottom still give the right shift.
  LoadOutline(S, N, -saved.Left, -saved.Bottom);
  for (std::int32_t i = 1; i <= S.Elements->Count(); ++i) {
    const TCadRec& r = (*S.Elements)[i];
    if (r.Attr.ParentNo != N || JwwClassNameOfKind(r.Kind) == nullptr) continue;
    TCadRec copy = r;
    ScaleAbout(copy, saved.Left, saved.Bottom, f);
    MoveRec(copy, -saved.Left, -saved.Bottom);
    WriteContent(S, copy);
  }
  RestoreArea(S, N, saved);
  S.AreaScale = 1.0;
}

// Later areas of the same name make this one's name "name_n".
void MakeAreaNamesUnique(TJwwWriteState& S) {
  for (std::int32_t i = 1; i <= S.AreaCount; ++i) {
    if (!S.AreaUsed[static_cast<std::size_t>(i)]) continue;
    const std::string name = S.AreaNames[static_cast<std::size_t>(i)];
    std::string candidate = name;
    for (int n = 0;;) {
      bool taken = false;
      for (std::int32_t j = i + 1; j <= S.AreaCount && !taken; ++j)
        taken = S.AreaUsed[static_cast<std::size_t>(j)] && S.AreaNames[static_cast<std::size_t>(j)] == candidate;
      if (!taken) break;
      candidate = name + "_" + std::to_string(++n);
    }
    S.AreaNames[static_cast<std::size_t>(i)] = candidate;
  }
}

}  // namespace

// Gives blocks and areas numbers from one zero-based counter, blocks first. With three blocks of
// which the second is empty, and one used area, the blocks get 0 and 1 and the area 2. Unused
// entries also hold 0, so BlockUsed and AreaUsed must be asked before a number is trusted.
// BlockDefCount has to be zero on entry.
void NumberBlocksAndWriteAreaInserts(TJwwWriteState& S) {
  const std::size_t blocks = S.Blocks->size(), areas = static_cast<std::size_t>(S.AreaCount) + 1;
  S.BlockNames.clear();
  S.AreaNames.assign(1, std::string());
  S.BlockUsed.assign(blocks, false);
  S.BlockNumber.assign(blocks, 0);
  S.AreaUsed.assign(areas, false);
  S.AreaNumber.assign(areas, 0);
  if (S.BlockMode == 1) {
    // Collecting the owners once makes the test for an empty block a single lookup instead of a
    // scan of all records.
    std::unordered_set<std::uint32_t> owners;
    for (std::int32_t i = 1; i <= S.BlockRecs->Count(); ++i) owners.insert((*S.BlockRecs)[i].OwnerBHandle);
    for (std::size_t b = 0; b < blocks; ++b) {
      // Pushed before the test for contents so that BlockNames keeps the same index as Blocks;
      // AreaNames is filled the same way below.
      S.BlockNames.push_back((*S.Blocks)[b].Name);
      if (owners.count((*S.Blocks)[b].BHandle) == 0) continue;
      S.BlockUsed[b] = true;
      S.BlockNumber[b] = S.BlockDefCount++;
    }
  }
  S.ObjectCount = 0;
  if (S.AreasAsBlocks) {
    const double r0 = AreaFactor(S.Areas[0]);
    for (std::int32_t i = 1; i <= S.AreaCount; ++i) {
      std::string name;
      GetCsvField(S.Areas[static_cast<std::size_t>(i)].Name, 3, name);
      S.AreaNames.push_back(name);
      S.OffsetX = S.OffsetY = 0;
      const double r = AreaFactor(S.Areas[static_cast<std::size_t>(i)]);
      // An area with nothing to show gets no number, no insert and no definition.
      if (!AreaHasContents(S, i, r0 * r)) continue;
      S.AreaUsed[static_cast<std::size_t>(i)] = true;
      S.AreaNumber[static_cast<std::size_t>(i)] = S.BlockDefCount++;
      S.AreaScale = 1 / r;
      WriteAreaInsert(S, i);
    }
    S.AreaScale = 1.0;
  }
  S.OffsetX = S.PaperOffsetX;
  S.OffsetY = S.PaperOffsetY;
}

void WriteObjectList(TJwwWriteState& S) {
  const double ox = S.Env->Origin.X, oy = S.Env->Origin.Y;
  const std::int32_t count = S.Elements->Count();
  for (std::int32_t i = 1; i <= count; ++i) {
    const TCadRec& r = (*S.Elements)[i];
    // Looks four records ahead; the bound keeps the address inside the array, so the last four
    // rounds prefetch nothing.
    if (i + 4 <= count) PrefetchRecord<false>(&r + 4);  // a moved copy takes the record whole
    const std::uint8_t area = r.Attr.ParentNo;
    // These elements go into their area's definition instead; the insert already written stands
    // for them here.
    if (S.AreasAsBlocks && area != 0) continue;
    const char* cls = JwwClassNameOfKind(r.Kind);
    if (cls == nullptr) continue;
    S.ClassName = cls;
    SetCDataFromRec(S, S.CurAttr, r);
    if (area != 0 && area <= S.AreaCount) LoadOutline(S, area, -ox, -oy);
    WriteMovedJwwObject(S, r, -ox, -oy);
  }
}

// Needs the outline of the record's area in AreaOutline. Records outside a known area pass unless
// filtered, of an unhandled kind or part of an unfinished vertex run. Vertices must come in
// drawing order, because they are collected in VertexBuf and answered for the whole run at its
// last vertex; earlier ones give false.
bool RecordInArea(TJwwWriteState& S, const TCadRec& Rec) {
  if (JwwElementFiltered(S, Rec)) return false;
  const std::uint8_t area = Rec.Attr.ParentNo;
  const bool inArea = area != 0 && area <= S.AreaCount;
  AreaOrigin(inArea ? area : 0, S.AreaOriginX, S.AreaOriginY, S.Areas);
  const double ox = S.AreaOriginX, oy = S.AreaOriginY;
  auto clips = [&](double X1, double Y1, double X2, double Y2) {
    double a = X1 + ox, b = Y1 + oy, c = X2 + ox, d = Y2 + oy;
    return ClipToJwwArea(S, a, b, c, d);
  };
  switch (Rec.Kind) {
    case CadKind::Point: return !inArea || PointInJwwArea(S, Rec.X + ox, Rec.Y + oy);
    case CadKind::Line: return !inArea || clips(Rec.X1, Rec.Y1, Rec.X2, Rec.Y2);
    case CadKind::Rectangle:
    case CadKind::Oval:
      return !inArea || clips(Rec.X1, Rec.Y1, Rec.X2, Rec.Y1) || clips(Rec.X2, Rec.Y1, Rec.X2, Rec.Y2) ||
             clips(Rec.X2, Rec.Y2, Rec.X1, Rec.Y2) || clips(Rec.X1, Rec.Y2, Rec.X1, Rec.Y1);
    case CadKind::Circle:
      return !inArea || ArcInJwwArea(S, Rec.CX + ox, Rec.CY + oy, Rec.R, 0, 2 * PiExt);
    case CadKind::Arc: return !inArea || ArcInJwwArea(S, Rec.CX + ox, Rec.CY + oy, Rec.R, Rec.SA, Rec.EA);
    case CadKind::Text: return !inArea || PointInJwwArea(S, Rec.MKX + ox, Rec.MKY + oy);
    case CadKind::Vertex: {
      if (Rec.PointFlag == VertexFlag::First) S.VertexBuf.clear();
      S.VertexBuf.push_back(TPoint2D{Rec.X, Rec.Y});
      if (!IsLastVertexFlag(Rec.PointFlag)) return false;
      bool any = false;
      // Written as k + 1 < size so that a run of one point has no segments and gives false.
      for (std::size_t k = 0; k + 1 < S.VertexBuf.size() && !any; ++k)
        any = !inArea || clips(S.VertexBuf[k].X, S.VertexBuf[k].Y, S.VertexBuf[k + 1].X, S.VertexBuf[k + 1].Y);
      S.VertexBuf.clear();
      return any;
    }
    case CadKind::Insert:
    case CadKind::Image: {
      if (!inArea) return true;
      TRect2D b;
      RotatedBoxBounds(Rec.Box, b, ox, oy);
      const TPoint2D& p1 = S.AreaOutline[0];
      const TPoint2D& p3 = S.AreaOutline[2];
      // Elements 0 and 2 are opposite corners; min and max make the box valid whichever of them is
      // lower or further left.
      const TRect2D a = MakeRect2D(std::min(p1.X, p3.X), std::min(p1.Y, p3.Y), std::max(p1.X, p3.X),
                                   std::max(p1.Y, p3.Y));
      if (RectInRect(b, a) || PointInJwwArea(S, (b.MinX + b.MaxX) / 2, (b.MinY + b.MaxY) / 2)) return true;
      // Covers a box that contains the whole area while its centre lies outside: with an area from
      // 0 to 10 and a box from 0 to 100 on both axes, the centre is at 50.
      return b.MinX <= a.MinX && b.MaxX >= a.MaxX && b.MinY <= a.MinY && b.MaxY >= a.MaxY;
    }
    default: return false;
  }
}

void WriteBlockDefinitionList(TJwwWriteState& S) {
  if (S.BlockDefCount == 0) return;
  if (S.BlockDefCount >= 0xFFFF)
    throw TJwwWriteError("JWW: ブロック定義が多すぎます(" + std::to_string(S.BlockDefCount) + ")");
  MakeAreaNamesUnique(S);
  // Every definition resets ObjectCount to this value, so the count WriteJwwData stores covers the
  // main list alone.
  const std::uint32_t top = S.ObjectCount;
  S.ObjStream.U16(static_cast<std::uint32_t>(S.BlockDefCount));
  if (S.BlockMode == 1) {
    S.OffsetX = S.OffsetY = 0;
    // Definitions are written in the order in which they were numbered, blocks and then areas, so
    // their numbers rise through the list.
    for (std::size_t b = 0; b < S.Blocks->size(); ++b) {
      if (!S.BlockUsed[b]) continue;
      const TBlockG& block = (*S.Blocks)[b];
      WriteDefinition(S, S.BlockNumber[b], S.BlockNames[b], top, [&] { WriteBlockContents(S, block); });
    }
  }
  if (S.AreasAsBlocks)
    for (std::int32_t i = 1; i <= S.AreaCount; ++i) {
      if (!S.AreaUsed[static_cast<std::size_t>(i)]) continue;
      WriteDefinition(S, S.AreaNumber[static_cast<std::size_t>(i)], S.AreaNames[static_cast<std::size_t>(i)], top,
                      [&] { WriteAreaContents(S, i); });
    }
}
