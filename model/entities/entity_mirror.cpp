/*
 * Reflects one drawing record across a line, overwriting it or appending a mirrored copy.
 * MirrorRec works on a local copy, sends it to the steps for its kind, and only then writes it
 * back or hands it to AppendCopy. Inserts, texts and pictures also get a new origin and angle, so
 * that their frame covers the mirrored place. The id, group and picture counters belong to the
 * caller and advance as copies are made, so the vertices of a run must come in order, first one
 * first.
 */
#include "model/entities/entity_mirror.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/geometry/cad_prim_build.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "model/geometry/env_geometry.h"
#include "model/environment/main_settings.h"
#include "model/geometry/prim_query.h"
#include "model/text/text_layout.h"

namespace {

constexpr Extended DegPerRad = 180 / PiExt;

// Units are mixed: the line's own Angle is in degrees, while ReflectDir takes and returns radians,
// as the record's angles are.
struct TMirrorLine {
  double Angle;  // degrees
  double X, Y;
  void Reflect(double& PX, double& PY) const { MirrorPoint(Angle, X, Y, PX, PY); }
  double ReflectDir(double Theta) const { return MirrorDirection(Angle, Theta); }
};

// The counter holds the last id given out. The limit is tested first because unsigned arithmetic
// would wrap to 0 silently and ids would repeat.
void AdvanceCounter(std::uint32_t& Counter) {
  if (Counter == std::numeric_limits<std::uint32_t>::max()) throw std::overflow_error("id counter overflow");
  ++Counter;
}

// A copy of a drawing-frame element or of a title-block text is a plain element.
void ClearFrameMark(TCadRec& Copy) {
  const std::uint8_t mark = Copy.Attr.GeAttr1;
  if (mark == 10 || (mark >= 11 && mark <= 60 && Copy.Kind == CadKind::Text)) Copy.Attr.GeAttr1 = 0;
}

void MirrorInsert(TCadRec& Rec, const TMirrorLine& L) {
  TPoint2D corner;
  // Read before the origin and angle change: once reflected, this corner becomes the new origin.
  BoxAnchorPoint(9, Rec.Box, corner, 0, 0);
  L.Reflect(Rec.BX, Rec.BY);
  L.Reflect(corner.X, corner.Y);
  Rec.Box.OrgX = corner.X;
  Rec.Box.OrgY = corner.Y;
  L.Reflect(Rec.Box.BaseX, Rec.Box.BaseY);
  // A reflection is a half turn and a mirror of the insert's own X axis; the cells of an
  // array run along that axis, so its pitch turns round with it. A scale of 0 reads as
  // 1 and is made explicit so that the mirror shows.
  Rec.XScale = -InsertScale(Rec.XScale);
  Rec.XPitch = -Rec.XPitch;
  // For a level insert and a vertical line the reflected direction is a half turn, and the half
  // turn added here makes the box level again.
  Rec.Box.Angle = static_cast<double>(L.ReflectDir(Rec.Box.Angle) + PiExt);
}

void MirrorArc(TCadRec& Rec, const TMirrorLine& L) {
  TCadPrim prim;
  // Taken before the centre and slant change, since a round arc gets its new angles from its old
  // end points.
  RecToPrim(Rec, prim, 0, 0);
  double sx = 0, sy = 0, sz = 0, ex = 0, ey = 0, ez = 0;
  GetPrimEndPoints(prim, sx, sy, sz, ex, ey, ez);
  L.Reflect(Rec.CX, Rec.CY);
  // Must precede the end angles below, which are measured from the new slant.
  if (!(Rec.Slant == 0 && IsEqualTol(Rec.FlatRatio, 1, LibEpsilon))) Rec.Slant = L.ReflectDir(Rec.Slant);
  if (Rec.Kind != CadKind::Arc) return;
  if (!IsEqualTol(Rec.FlatRatio, 1, LibEpsilon)) {
    // Measured from the reflected slant, an angle t becomes -t and the arc runs the other way, so
    // start and end trade places: 30 to 90 degrees becomes 270 to 330.
    const double sa = static_cast<double>(2 * PiExt - Rec.SA);
    Rec.SA = static_cast<double>(2 * PiExt - Rec.EA);
    Rec.EA = sa;
  } else {
    L.Reflect(sx, sy);
    L.Reflect(ex, ey);
    Rec.EA = static_cast<double>(GetLineAngle(Rec.CX, Rec.CY, sx, sy) - static_cast<Extended>(Rec.Slant));
    Rec.SA = static_cast<double>(GetLineAngle(Rec.CX, Rec.CY, ex, ey) - static_cast<Extended>(Rec.Slant));
  }
  NormalizeArcAngles(Rec.SA, Rec.EA);
  // The ends changed places; the end shapes go with the points they were drawn at.
  std::swap(Rec.Edge1, Rec.Edge2);
  std::swap(Rec.EdgeSize1, Rec.EdgeSize2);
}

// Moves P by the offsets that put a base point of code Posi onto the frame whose
// left-bottom start is P: along the angle + 90 degrees by the height (top row) or half
// of it (middle row), along the angle by half the width (centre column) or all of it.
void ShiftToBaseCode(double& X, double& Y, std::uint8_t Posi, double Angle, double W, double H) {
  // Code 3 leaves both at 0 and the point stays. Code 5 at angle 0 with W 40 and H 10 moves it by
  // (20, 5).
  Extended up = 0, along = 0;
  if (Posi == 1 || Posi == 4 || Posi == 7) up = H;
  if (Posi == 2 || Posi == 5 || Posi == 8) up = H / 2.0L;
  if (Posi >= 4 && Posi <= 6) along = W / 2.0L;
  if (Posi >= 7 && Posi <= 9) along = W;
  PolarPoint(X, Y, static_cast<Extended>(Angle) + PiExt / 2, up, X, Y);
  PolarPoint(X, Y, Angle, along, X, Y);
}

void MirrorText(TCadRec& Rec, const TMirrorLine& L, const TStrPool& Pool) {
  TTextFramePoints frame;
  CalcTextRecFrame(Rec, Pool, Rec.TextIniID != 0, frame);
  TPoint2D p0 = frame[0], p1 = frame[1];
  L.Reflect(p0.X, p0.Y);
  L.Reflect(p1.X, p1.Y);
  const double oldAngle = Rec.Angle;
  // The new text runs from the reflected end of the old base line to its reflected start, which
  // keeps the letters unmirrored. A level text from (0, 0) to (10, 0) reflected across the Y axis
  // runs from (-10, 0) to (0, 0), still at angle 0.
  Rec.Angle = static_cast<double>(GetLineAngle(p1.X, p1.Y, p0.X, p0.Y));
  const double w = Rec.Box.Width, h = Rec.Box.Height;
  ShiftToBaseCode(p1.X, p1.Y, Rec.Posi, Rec.Angle, w, h);
  ShiftToBaseCode(p0.X, p0.Y, Rec.Posi, Rec.Angle, w, h);
  Rec.MKX = p1.X;
  Rec.MKY = p1.Y;
  Rec.MKX2 = p0.X;
  Rec.MKY2 = p0.Y;

  const Extended t = NormalizeDegrees((static_cast<Extended>(Rec.Angle) - oldAngle) * DegPerRad);
  // A level text reflected across the X axis comes out turned by 180 degrees. The limits are
  // uneven on purpose of the result: a turn of 90 stays, while 270 gets the half turn, so a level
  // text ends at 90 degrees either way.
  const bool upsideDown = t > 90 && t <= 270;
  if (DrawingSettings.MirrorTextFlip) {
    if (upsideDown)
      Rec.Vertical = !Rec.Vertical;
    else
      Rec.Horizontal = !Rec.Horizontal;
  }
  if (!upsideDown) return;
  // Turned by a half turn about its frame so that it reads upright again.
  const std::uint8_t p = Rec.Posi;
  // Posi is kept, so the base point moves to the opposite place in the frame: code 1 goes down by
  // h and along by w, code 5 stays at the centre. These steps need the angle as it is before the
  // half turn is added.
  if (p == 1 || p == 4 || p == 7) PolarPoint(Rec.MKX, Rec.MKY, static_cast<Extended>(Rec.Angle) - PiExt / 2, h, Rec.MKX, Rec.MKY);
  if (p == 3 || p == 6 || p == 9) PolarPoint(Rec.MKX, Rec.MKY, static_cast<Extended>(Rec.Angle) + PiExt / 2, h, Rec.MKX, Rec.MKY);
  if (p >= 1 && p <= 3) PolarPoint(Rec.MKX, Rec.MKY, Rec.Angle, w, Rec.MKX, Rec.MKY);
  if (p >= 7 && p <= 9) PolarPoint(Rec.MKX, Rec.MKY, static_cast<Extended>(Rec.Angle) + PiExt, w, Rec.MKX, Rec.MKY);
  Rec.Angle = static_cast<double>(Rec.Angle + PiExt);
}

void MirrorImage(TCadRec& Rec, const TMirrorLine& L) {
  double ox = Rec.Box.OrgX, oy = Rec.Box.OrgY, rx = 0, ry = 0;
  PolarPoint(ox, oy, Rec.Box.Angle, Rec.Box.Width, rx, ry);
  L.Reflect(ox, oy);
  L.Reflect(rx, ry);
  Rec.Box.OrgX = rx;
  Rec.Box.OrgY = ry;
  Rec.Box.Angle = static_cast<double>(GetLineAngle(rx, ry, ox, oy));
  L.Reflect(Rec.Box.BaseX, Rec.Box.BaseY);
}

// Appends the mirrored copy M of a record through the builders; returns its index or
// 0 when nothing was appended.
std::int32_t AppendCopy(TPaintBoxView& Box, TCadRec& M, double OffX, double OffY, std::uint32_t& NextId,
                        std::int32_t& NextGroup, TAry_CadRec& Recs, TAry_PicRec& Pics, std::uint32_t& NextPicId,
                        TStrPool& Pool, const TAry_CadCutArea& Areas) {
  switch (M.Kind) {
    case CadKind::Insert: {
      // Appended without a builder, so OffX and OffY are left out: nothing would take them off
      // again.
      TCadRec copy = M;
      AdvanceCounter(NextId);
      copy.Handle = NextId;
      Recs.Append(copy);
      return Recs.Count();
    }
    case CadKind::Point:
      return AddPointRec(true, NextId, M.DotType, M.X + OffX, M.Y + OffY, M.DotSize, M.DotAngle, M.Attr, Recs, Areas);
    case CadKind::Vertex: {
      // Only the first vertex advances the group and the id; the later ones of the run reuse the
      // current values.
      if (M.PointFlag == VertexFlag::First) {
        if (NextGroup == std::numeric_limits<std::int32_t>::max()) throw std::overflow_error("group counter overflow");
        ++NextGroup;
        AdvanceCounter(NextId);
      }
      TCadAttr attr = M.Attr;
      attr.Group = NextGroup;
      std::int32_t i = AddCurveVertexRec(false, NextId, M.PointFlag, M.X + OffX, M.Y + OffY, M.InX + OffX,
                                         M.InY + OffY, M.OutX + OffX, M.OutY + OffY, attr, Recs, Areas);
      // The extents wait for the last vertex, when the whole run has been appended.
      if (IsLastVertexFlag(M.PointFlag)) UpdateRunExtentsAt(attr.ParentNo, 5, true, true, Recs, i);
      return i;
    }
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval: {
      std::int32_t i = AddLineRec(true, NextId, M.EdgeScaleFix ? 1 : 0, M.X1 + OffX, M.Y1 + OffY, M.X2 + OffX,
                                  M.Y2 + OffY, M.Edge1, M.Edge2, M.EdgeSize1, M.EdgeSize2, M.Attr, Recs, Areas);
      // A rectangle or oval stays what it was.
      Recs[i].Kind = M.Kind;
      return i;
    }
    case CadKind::Circle:
    case CadKind::Arc:
      return AddArcRec(true, NextId, M.EdgeScaleFix ? 1 : 0, M.CX + OffX, M.CY + OffY, M.R, M.Slant, M.FlatRatio,
                       M.SA, M.EA, M.Edge1, M.Edge2, M.EdgeSize1, M.EdgeSize2, M.Attr, Recs, Areas);
    case CadKind::Text: {
      std::int32_t textId = M.TextId, fontId = M.FontId;
      std::string text, face;
      StrPoolGet(Pool, textId, text);
      StrPoolGet(Pool, fontId, face);
      return AddTextRec(Box, true, NextId, M.MKX + OffX, M.MKY + OffY, M.Angle, M.Posi, M.TextIniID, M.Height,
                        M.Width, M.Pitch, face, text, M.Dire, M.LineGapMode, M.LineGap1, M.LineGap2, M.TextExtra,
                        M.OutLine, M.Horizontal, M.Vertical, M.Attr, Recs, Pool, Areas);
    }
    case CadKind::Image:
      // The copied record is appended last, so the count is its index. Indexes start at 1, which
      // leaves 0 to mean none.
      return CopyPicRec(true, M, NextPicId, Pics, NextId, Recs) == 0 ? 0 : Recs.Count();
    default:
      return 0;
  }
}

}  // namespace

void MirrorPoint(double MirrorAngle, double LX, double LY, double& X, double& Y) {
  // Turning about (LX, LY) by twice the angle to the line keeps the distance: with the line at 0
  // degrees, a point at 30 is turned by -60 and lands at -30.
  const Extended dir = GetLineAngle(LX, LY, X, Y) * DegPerRad;
  const Extended d = AngleDiffDeg(MirrorAngle, static_cast<double>(dir));
  RotatePoint(X, Y, LX, LY, -2 * d / DegPerRad, X, Y);
}

double MirrorDirection(double MirrorAngle, double Theta) {
  // With the line at 30 degrees, a direction of 50 becomes 10. The result is not reduced to a
  // single turn.
  const Extended d = AngleDiffDeg(MirrorAngle, static_cast<double>(Theta * DegPerRad));
  return static_cast<double>(Theta - 2 * d / DegPerRad);
}

void MirrorRec(TPaintBoxView& Box, bool InPlace, std::int32_t Index, double MirrorAngle, double LX, double LY,
               double OffX, double OffY, std::uint32_t& NextId, std::int32_t& NextGroup, TAry_CadRec& Recs,
               TAry_PicRec& Pics, std::uint32_t& NextPicId, TStrPool& Pool, const TAry_CadCutArea& Areas) {
  TCadRec m = Recs[Index];
  const TMirrorLine line{MirrorAngle, LX, LY};
  switch (m.Kind) {
    case CadKind::Insert:
      MirrorInsert(m, line);
      break;
    case CadKind::Point:
      line.Reflect(m.X, m.Y);
      break;
    case CadKind::Vertex:
      line.Reflect(m.X, m.Y);
      line.Reflect(m.InX, m.InY);
      line.Reflect(m.OutX, m.OutY);
      break;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval:
      line.Reflect(m.X1, m.Y1);
      line.Reflect(m.X2, m.Y2);
      break;
    case CadKind::Circle:
    case CadKind::Arc:
      MirrorArc(m, line);
      break;
    case CadKind::Text:
      MirrorText(m, line, Pool);
      break;
    case CadKind::Image:
      MirrorImage(m, line);
      break;
    default:
      return;
  }

  if (InPlace) {
    Recs[Index] = m;
    // MirrorInsert has already reflected an insert's box, so it is not measured again.
    if (m.Kind != CadKind::Insert) UpdateRecExtents(Box, Pool, Recs, Index);
    return;
  }
  const std::int32_t added = AppendCopy(Box, m, OffX, OffY, NextId, NextGroup, Recs, Pics, NextPicId, Pool, Areas);
  if (added > 0) ClearFrameMark(Recs[added]);
}

std::uint32_t CopyPicRec(bool AddRecord, const TCadRec& Rec, std::uint32_t& NextPicId, TAry_PicRec& Pics,
                         std::uint32_t& NextId, TAry_CadRec& Recs) {
  std::int32_t found = 0;
  for (std::int32_t i = 1; i <= Pics.Count(); ++i) {
    if (Pics[i].Id == Rec.PicId) {
      found = i;
      break;
    }
  }
  if (found == 0) return 0;
  if (NextPicId == std::numeric_limits<std::uint32_t>::max()) throw std::overflow_error("picture id counter overflow");
  // NextPicId is stored only after the appends, so an exception before then leaves it unchanged.
  const std::uint32_t newId = NextPicId + 1;
  TPicRec entry;
  entry.Id = newId;
  entry.Picture = Pics[found].Picture;
  entry.PicFormat = Pics[found].PicFormat;
  entry.Embedded = Pics[found].Embedded;
  entry.FileName = Pics[found].FileName;
  entry.FileType = Pics[found].FileType;
  // Without AddRecord only the picture entry is made, and the caller has to put the returned id
  // into its own record.
  if (AddRecord) {
    TCadRec copy = Rec;
    AdvanceCounter(NextId);
    copy.Handle = NextId;
    copy.PicId = newId;
    Recs.Append(copy);
  }
  Pics.Append(entry);
  NextPicId = newId;
  return newId;
}
