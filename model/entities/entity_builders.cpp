/*
 * Turns values in sheet coordinates into entity records at the end of a record array, and searches
 * or unmarks records already there. The builders share one path: check the input, look up the
 * area's origin, advance the id counter, fill a zeroed record, then derive its box from the stored
 * fields. Input is checked before the counter moves, so a refused call uses up no id. Record
 * arrays count from 1, which leaves 0 free to mean "nothing". A polyline or curve is a row of
 * vertex records sharing one Handle, and the routines here find its ends by Handle and PointFlag.
 */
#include "model/entities/entity_builders.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"

namespace {

struct TAreaOffset {
  double X = 0;
  double Y = 0;
};

// Area 0, or a number outside the table, gives the offset 0, 0, so sheet coordinates are then
// stored unchanged. Otherwise an area with OrgX 100 and Left 20 gives X = 80, and a sheet X of 130
// is stored as 50.
TAreaOffset OffsetOf(const TCadAttr& Attr, const TAry_CadCutArea& Areas) {
  TAreaOffset off;
  AreaOrigin(Attr.ParentNo, off.X, off.Y, Areas);
  return off;
}

// The counter holds the id used last, not a free one: from 7 a new entity gets 8, while a call
// with NewEntity false gives its record 7 again and so adds it to the entity before.
void AdvanceId(bool NewEntity, std::uint32_t& NextId) {
  if (!NewEntity) return;
  // Tested before the step, so the counter is unchanged when this throws; wrapping round to 0
  // would hand out handles already in use.
  if (NextId == std::numeric_limits<std::uint32_t>::max()) throw std::overflow_error("entity id counter overflow");
  ++NextId;
}

// The zeroed record every builder starts from (the counter steps of appending).
TCadRec NewRecord(std::uint32_t Handle, std::uint8_t Kind, const TCadAttr& Attr) {
  TCadRec rec;
  rec.Handle = Handle;
  rec.Kind = Kind;
  rec.Attr = Attr;
  return rec;
}

// Shared by the growing and the non-growing line builder, so both store the same record. Handle
// must already be advanced and Off already looked up.
TCadRec LineRecord(std::uint32_t Handle, std::uint8_t EdgeScaleFix, double X1, double Y1, double X2, double Y2,
                   std::uint8_t Edge1, std::uint8_t Edge2, double EdgeSize1, double EdgeSize2, const TCadAttr& Attr,
                   const TAreaOffset& Off) {
  TCadRec rec = NewRecord(Handle, CadKind::Line, Attr);
  rec.EdgeScaleFix = EdgeScaleFix != 0;
  rec.X1 = X1 - Off.X;
  rec.Y1 = Y1 - Off.Y;
  rec.X2 = X2 - Off.X;
  rec.Y2 = Y2 - Off.Y;
  rec.Edge1 = Edge1;
  rec.Edge2 = Edge2;
  rec.EdgeSize1 = EdgeSize1;
  rec.EdgeSize2 = EdgeSize2;
  // The box is worked out from the stored, area-relative end points, so this has to follow them. A
  // side without length is widened to 2 about its middle: X1 = X2 = 10 gives OrgX 9 and Width 2.
  UpdateLineExtents(rec);
  return rec;
}

// The handles are points in sheet coordinates, not distances from the vertex, so they are shifted
// by the same offset; otherwise the curve would change shape. No box is set here, because a run's
// box belongs to its last vertex.
TCadRec VertexRecord(std::uint32_t Handle, std::uint8_t PointFlag, double X, double Y, double InX, double InY,
                     double OutX, double OutY, const TCadAttr& Attr, const TAreaOffset& Off) {
  TCadRec rec = NewRecord(Handle, CadKind::Vertex, Attr);
  rec.PointFlag = PointFlag;
  rec.X = X - Off.X;
  rec.Y = Y - Off.Y;
  rec.InX = InX - Off.X;
  rec.InY = InY - Off.Y;
  rec.OutX = OutX - Off.X;
  rec.OutY = OutY - Off.Y;
  return rec;
}

}  // namespace

// The values are matched by position alone, and many neighbours convert silently into each other,
// so two swapped arguments still compile.
TCadAttr MakeAttrBlock(std::uint8_t ParentNo, std::int32_t LinkNo, std::uint8_t GroupL, double Dist,
                       std::int32_t Group, std::uint16_t KijunID, std::uint8_t FugoExpNo, std::uint8_t GeAttr1,
                       std::uint8_t GeAttr2, std::uint8_t ExAttr1, std::uint8_t ExAttr2, std::uint16_t ExAttr3,
                       std::uint16_t LStyle, std::uint8_t PenNo, std::uint8_t /*NotKept*/, std::uint8_t FillPtn,
                       std::int32_t LineCol, std::int32_t FillCol, std::int32_t Fill2Col, std::uint8_t LineUseColSw,
                       std::uint8_t FillUseColSw, std::uint8_t Fill2UseColSw, double LineWidth,
                       std::uint8_t LineUseWidthSw, std::uint8_t Alpha, std::uint8_t Layer, std::int32_t Tag,
                       std::int32_t SrcIndex, bool FillBG) {
  TCadAttr a;
  a.ParentNo = ParentNo;
  a.LinkNo = LinkNo;
  a.GroupL = GroupL;
  a.Dist = Dist;
  a.Group = Group;
  a.KijunID = KijunID;
  a.FugoExpNo = FugoExpNo;
  a.GeAttr1 = GeAttr1;
  a.GeAttr2 = GeAttr2;
  a.ExAttr1 = ExAttr1;
  a.ExAttr2 = ExAttr2;
  a.ExAttr3 = ExAttr3;
  a.LStyle = LStyle;
  a.PenNo = PenNo;
  a.FillPtn = FillPtn;
  a.LineCol = LineCol;
  a.FillCol = FillCol;
  a.Fill2Col = Fill2Col;
  a.LineUseColSw = LineUseColSw;
  a.FillUseColSw = FillUseColSw;
  a.Fill2UseColSw = Fill2UseColSw;
  a.LineWidth = LineWidth;
  a.LineUseWidthSw = LineUseWidthSw;
  a.Alpha = Alpha;
  a.Layer = Layer;
  // A fresh attribute's mark is 0 already; writing it would move the marks' count.
  if (Tag != 0) a.Tag = Tag;
  a.SrcIndex = SrcIndex;
  a.FillBG = FillBG;
  return a;
}

// Filled by a function call during start-up, so initialisers of globals in other source files
// cannot count on it being ready.
const TCadAttr DefaultCadAttr =
    MakeAttrBlock(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, LineStyle::Solid, 1, 0, FillPattern::Solid, 0, 0, 0, UseSw::Pen,
                  UseSw::Pen, 0, 0.13, 0, 100, 0, 0, 0, false);

std::int32_t AddPointRec(bool NewEntity, std::uint32_t& NextId, std::uint8_t DotType, double X, double Y,
                         double DotSize, double DotAngle, const TCadAttr& Attr, TAry_CadRec& Recs,
                         const TAry_CadCutArea& Areas) {
  const TAreaOffset off = OffsetOf(Attr, Areas);
  AdvanceId(NewEntity, NextId);
  TCadRec rec = NewRecord(NextId, CadKind::Point, Attr);
  rec.DotType = DotType;
  rec.X = X - off.X;
  rec.Y = Y - off.Y;
  // A plain dot keeps size and angle 0 from the zeroed record. Its box does not depend on them:
  // UpdatePointExtents uses a side of 2 for types outside 1 to 6, so X = 10 gives a box from 9 to
  // 11.
  if (DotType != 0) {
    rec.DotSize = DotSize;
    rec.DotAngle = DotAngle;
  }
  // Only the record's copy of the attributes is adjusted; the caller's Attr keeps its line style
  // for the next call.
  std::uint16_t style = rec.Attr.LStyle;
  if (style != LineStyle::Invisible && style != LineStyle::Solid && style != LineStyle::Auxiliary)
    rec.Attr.LStyle = LineStyle::Solid;
  UpdatePointExtents(rec);
  Recs.Append(rec);
  return Recs.Count();
}

std::int32_t AddLineRec(bool NewEntity, std::uint32_t& NextId, std::uint8_t EdgeScaleFix, double X1, double Y1,
                        double X2, double Y2, std::uint8_t Edge1, std::uint8_t Edge2, double EdgeSize1,
                        double EdgeSize2, const TCadAttr& Attr, TAry_CadRec& Recs, const TAry_CadCutArea& Areas) {
  const TAreaOffset off = OffsetOf(Attr, Areas);
  AdvanceId(NewEntity, NextId);
  Recs.Append(LineRecord(NextId, EdgeScaleFix, X1, Y1, X2, Y2, Edge1, Edge2, EdgeSize1, EdgeSize2, Attr, off));
  return Recs.Count();
}

std::int32_t AddLineRecNoGrow(bool NewEntity, std::uint32_t& NextId, std::uint8_t EdgeScaleFix, double X1,
                              double Y1, double X2, double Y2, std::uint8_t Edge1, std::uint8_t Edge2,
                              double EdgeSize1, double EdgeSize2, const TCadAttr& Attr, std::int32_t& Count,
                              TAry_CadRec& Recs, const TAry_CadCutArea& Areas) {
  // Count is the index of the last element filled. In an array of 10, Count 9 fills element 10 and
  // Count 10 throws, with Count and the id counter still untouched.
  if (Count < 0 || Count >= Recs.Count())
    throw std::range_error("AddLineRecNoGrow: no room for record " + std::to_string(Count + 1));
  const TAreaOffset off = OffsetOf(Attr, Areas);
  AdvanceId(NewEntity, NextId);
  // Raised only after AdvanceId, which can throw, so that failure does not leave Count covering an
  // element that was never written.
  ++Count;
  Recs[Count] = LineRecord(NextId, EdgeScaleFix, X1, Y1, X2, Y2, Edge1, Edge2, EdgeSize1, EdgeSize2, Attr, off);
  return Count;
}

std::int32_t AddArcRec(bool NewEntity, std::uint32_t& NextId, std::uint8_t EdgeScaleFix, double CX, double CY,
                       double R, double Slant, double FlatRatio, double SA, double EA, std::uint8_t Edge1,
                       std::uint8_t Edge2, double EdgeSize1, double EdgeSize2, const TCadAttr& Attr,
                       TAry_CadRec& Recs, const TAry_CadCutArea& Areas) {
  if (R == 0) return 0;
  const TAreaOffset off = OffsetOf(Attr, Areas);
  AdvanceId(NewEntity, NextId);
  // The angles arrive in radians and are turned into degrees for this test only. EA = 6.2831 is
  // about 359.995 degrees and still closes a circle, while a whole turn from 90 to 450 degrees
  // stays an arc because its start is not 0.
  const Extended saDeg = static_cast<Extended>(SA) * 180 / PiExt;
  const Extended eaDeg = static_cast<Extended>(EA) * 180 / PiExt;
  const bool circle = IsEqualTol(saDeg, 0, 0.01L) && IsEqualTol(eaDeg, 360, 0.01L);
  TCadRec rec = NewRecord(NextId, circle ? CadKind::Circle : CadKind::Arc, Attr);
  rec.EdgeScaleFix = EdgeScaleFix != 0;
  rec.CX = CX - off.X;
  rec.CY = CY - off.Y;
  rec.R = R;
  rec.Slant = Slant;
  rec.FlatRatio = FlatRatio;
  rec.SA = SA;
  rec.EA = EA;
  rec.Edge1 = Edge1;
  rec.Edge2 = Edge2;
  rec.EdgeSize1 = EdgeSize1;
  rec.EdgeSize2 = EdgeSize2;
  // The box encloses the whole ellipse, not just the swept part: R 10 with FlatRatio 0.5 gives 20
  // by 10, turned by Slant, whatever SA and EA are.
  UpdateArcExtents(rec);
  Recs.Append(rec);
  return Recs.Count();
}

std::int32_t AddTextRec(TPaintBoxView& Box, bool NewEntity, std::uint32_t& NextId, double MKX, double MKY,
                        double Angle, std::uint8_t Posi, std::uint8_t TextIniID, double Height, double Width,
                        double Pitch, const std::string& FontName, const std::string& Text, std::uint8_t Dire,
                        std::uint8_t LineGapMode, double LineGap1, double LineGap2, double TextExtra, bool OutLine,
                        bool Horizontal, bool Vertical, const TCadAttr& Attr, TAry_CadRec& Recs, TStrPool& Pool,
                        const TAry_CadCutArea& Areas) {
  if (Text.empty()) return 0;
  const TAreaOffset off = OffsetOf(Attr, Areas);
  AdvanceId(NewEntity, NextId);
  TCadRec rec = NewRecord(NextId, CadKind::Text, Attr);
  rec.MKX = MKX - off.X;
  rec.MKY = MKY - off.Y;
  rec.TextIniID = TextIniID;
  rec.Dire = Dire;
  rec.Posi = Posi;
  rec.Height = Height;
  rec.Width = Width;
  rec.Pitch = Pitch;
  rec.Angle = Angle;
  // Both strings must be in the pool before the extents are computed, because the measuring reads
  // them back through these ids.
  rec.TextId = StrPoolAdd(Pool, Text);
  rec.FontId = StrPoolAdd(Pool, FontName);
  // The length counts bytes, not characters: 6 bytes at Height 4 put the end point 12 along Angle.
  PolarPoint(rec.MKX, rec.MKY, Angle, static_cast<Extended>(Text.size()) * Height / 2, rec.MKX2, rec.MKY2);
  if (rec.Attr.LStyle > LineStyle::Solid) rec.Attr.LStyle = LineStyle::Solid;
  rec.LineGapMode = LineGapMode;
  rec.LineGap1 = LineGap1;
  rec.LineGap2 = LineGap2;
  rec.TextExtra = TextExtra;
  rec.OutLine = OutLine;
  rec.Horizontal = Horizontal;
  rec.Vertical = Vertical;
  // Measuring reads the anchor, size, pitch, direction and line gap fields from the record, so it
  // comes after all of them are set.
  UpdateTextExtents(Box, Pool, rec);
  Recs.Append(rec);
  return Recs.Count();
}

std::int32_t AddPolylineRec(bool NewEntity, std::uint32_t& NextId, std::uint8_t LastFlag, const TAry_Point2D& Pts,
                            std::int32_t N, const TCadAttr& Attr, TAry_CadRec& Recs, const TAry_CadCutArea& Areas) {
  // N is the index of the last point, not the number of points: 4 points allow N up to 3. N = 0 is
  // accepted and gives a single vertex.
  if (N < 0 || static_cast<std::size_t>(N) >= Pts.size())
    throw std::range_error("AddPolylineRec: point " + std::to_string(N) + " of " + std::to_string(Pts.size()));
  const TAreaOffset off = OffsetOf(Attr, Areas);
  AdvanceId(NewEntity, NextId);
  Recs.ReserveMore(N + 1);
  for (std::int32_t i = 0; i <= N; ++i) {
    // The first test wins when N is 0, so a single vertex is marked First and LastFlag is not
    // used; that is why the box below also asks for N > 0.
    std::uint8_t flag = i == 0 ? VertexFlag::First : (i == N ? LastFlag : VertexFlag::Middle);
    const TPoint2D& p = Pts[static_cast<std::size_t>(i)];
    // With both handles on the vertex, the Bezier segment between two neighbours is a straight
    // line, so straight runs and curves can share one record kind.
    Recs.Append(VertexRecord(NextId, flag, p.X, p.Y, p.X, p.Y, p.X, p.Y, Attr, off));
  }
  if (N > 0 && IsLastVertexFlag(LastFlag)) UpdateRunExtentsAt(Attr.ParentNo, 5, true, true, Recs, Recs.Count());
  return Recs.Count();
}

// Pass NewEntity true for the first vertex of a run only. The run searches stop where the Handle
// changes, so a new id in the middle would split the run.
std::int32_t AddCurveVertexRec(bool NewEntity, std::uint32_t& NextId, std::uint8_t PointFlag, double X, double Y,
                               double InX, double InY, double OutX, double OutY, const TCadAttr& Attr,
                               TAry_CadRec& Recs, const TAry_CadCutArea& Areas) {
  const TAreaOffset off = OffsetOf(Attr, Areas);
  AdvanceId(NewEntity, NextId);
  Recs.Append(VertexRecord(NextId, PointFlag, X, Y, InX, InY, OutX, OutY, Attr, off));
  return Recs.Count();
}

std::int32_t FirstSelectedRec(const TAry_CadRec& Recs) {
  for (std::int32_t i = 1; i <= Recs.Count(); ++i)
    if (Recs[i].Attr.Tag != 0) return i;
  return 0;
}

// Vertices share their Handle, so for a run this finds its first stored vertex, not the last one
// that holds the box.
std::int32_t FindRecById(std::uint32_t Handle, const TAry_CadRec& Recs) {
  for (std::int32_t i = 1; i <= Recs.Count(); ++i)
    if (Recs[i].Handle == Handle) return i;
  return 0;
}

namespace {

bool EndsRun(const TCadRec& R) { return R.Kind != CadKind::Vertex || IsLastVertexFlag(R.PointFlag); }

// From index From (a record of Handle) upwards: the run's last record. A record that is
// not a vertex ends its own run; a vertex run ends at its first last vertex, or before a
// record that no longer belongs to it.
std::int32_t RunEndFrom(std::int32_t From, std::uint32_t Handle, const TAry_CadRec& Recs) {
  std::int32_t i = From;
  while (!EndsRun(Recs[i])) {
    if (i == Recs.Count()) return i;
    const TCadRec& next = Recs[i + 1];
    // The First flag is tested as well as the Handle, so two runs stored one after the other under
    // the same Handle stay apart.
    if (next.Kind != CadKind::Vertex || next.Handle != Handle || next.PointFlag == VertexFlag::First) return i;
    ++i;
  }
  return i;
}

}  // namespace

std::int32_t FindPolylineRun(std::int32_t Start, std::uint32_t Handle, const TAry_CadRec& Recs, std::int32_t& Last) {
  const std::int32_t count = Recs.Count();
  if (Start <= 0) {
    for (std::int32_t i = 1; i <= count; ++i) {
      if (Recs[i].Handle != Handle) continue;
      Last = RunEndFrom(i, Handle, Recs);
      return i;
    }
    return 0;
  }
  // Downwards from Start to the run's first vertex.
  std::int32_t first = 0, met = 0;
  // Two stages in one loop: find the nearest record at or below Start with the Handle, then walk
  // back to where its run begins. With a run at 4 to 7 and Start 6, met becomes 6, first becomes
  // 4, and the forward search from 6 sets Last to 7.
  for (std::int32_t i = std::min(Start, count); i >= 1; --i) {
    const TCadRec& rec = Recs[i];
    if (met == 0) {
      if (rec.Handle != Handle) continue;
      met = i;
      if (rec.Kind != CadKind::Vertex || rec.PointFlag == VertexFlag::First) {
        first = i;
        break;
      }
      continue;
    }
    // A last vertex met here closes an earlier run, even under the same Handle. The record at met
    // may carry that flag itself, since it was handled above and is not tested here.
    if (rec.Kind != CadKind::Vertex || rec.Handle != Handle || IsLastVertexFlag(rec.PointFlag)) {
      first = i + 1;  // the run begins after a record that is not part of it
      break;
    }
    if (rec.PointFlag == VertexFlag::First) {
      first = i;
      break;
    }
  }
  if (first == 0) first = met;
  // Written even when no record matched, so here a failed search gives 0 for both the result and
  // Last, while the search from the start leaves Last alone.
  Last = met;
  if (Start <= count && met != 0) Last = RunEndFrom(met, Handle, Recs);
  return first;
}

// Marks are compared as signed 8-bit values, so a list entry outside -128 to 127 matches no
// record, and an empty list clears nothing.
void ClearSelection(TAry_CadRec& Recs, const TMarkList& Marks) {
  for (TCadRec& rec : Recs)
    if (ValueInList(rec.Attr.Tag.AsShortInt(), Marks)) rec.Attr.Tag = 0;
}
