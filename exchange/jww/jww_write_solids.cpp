// What JWW has no object for: filled polygons become one quadrilateral solid or a set
// of ear-clipped triangles, filled circles a circle solid, and the end shapes of
// lines and arcs (arrowheads, dots, squares, ticks) lines and circles.
#include <cmath>

#include "exchange/jww/jww_write_state.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/geometry/triangulation.h"
#include "platform/system_colors.h"

namespace {

// Turns fills and end shapes into records appended to S.ObjStream. For a polygon,
// WriteFilledPolygon moves S.VertexBuf to final coordinates and hands it to WriteSolidPolygon,
// falling back to outline segments when that writes nothing. Both solid writers put their
// attributes into the shared S.CurAttr before WriteCData and append the colour last. End shapes
// use no solids: they are outlines built around one point.
constexpr double Pi = 3.14159265358979323846;
constexpr double DegToRad = Pi / 180;

// The record has a fixed length of four corners, so a triangle must arrive with one corner
// repeated. S.ClassName has to be set before the tag, which is written under that name, and the
// pen width before WriteCData writes the attributes.
void WriteSolid(TJwwWriteState& S, const TCadRec& Rec, const TPoint2D (&P)[4], std::uint32_t Colour) {
  S.ClassName = "CDataSolid";
  WriteObjectTag(S, JwwClassKey::Solid);
  SetCDataPenWidth(S, S.CurAttr, Rec.Attr);
  WriteCData(S, S.CurAttr);
  for (const TPoint2D& p : P) {
    S.ObjStream.F64(p.X);
    S.ObjStream.F64(p.Y);
  }
  S.ObjStream.U32(Colour);
}

// Signed: positive for counter-clockwise corners with Y upwards. (0,0), (4,0), (0,3) gives (4*3 -
// 0*0)/2 = 6.
double TriangleArea(const TTriangle2D& T) {
  return ((T.P[1].X - T.P[0].X) * (T.P[2].Y - T.P[0].Y) - (T.P[2].X - T.P[0].X) * (T.P[1].Y - T.P[0].Y)) / 2;
}

}  // namespace

std::uint32_t JwwFillColour(const TJwwWriteState& S, const TCadRec& Rec) {
  std::int32_t c;
  switch (Rec.Attr.FillUseColSw) {
    case UseSw::Pen: c = S.Env->Pens[Rec.Attr.PenNo].Color; break;
    case UseSw::Layer: c = S.Env->Layers[Rec.Attr.Layer].Color; break;
    case UseSw::Block: c = 0; break;
    default: c = Rec.Attr.FillCol; break;
  }
  // A system colour is written as the colour it stands for.
  if (c < 0) c = SystemColorToRgb(c);
  // Keeps the low 24 bits: 0x01FF8040 is written as 0xFF8040.
  return static_cast<std::uint32_t>(c) & 0xFFFFFF;
}

// Needs at least one vertex, without a closing duplicate. Whatever the result, the pen colour is
// restored and Group is left at 0.
bool WriteSolidPolygon(TJwwWriteState& S, const TCadRec& Rec) {
  const std::uint16_t penColour = S.CurAttr.PenColor;
  const std::size_t n = S.VertexBuf.size();
  const std::uint32_t colour = JwwFillColour(S, Rec);
  bool written = false;
  S.CurAttr.PenColor = JwwOwnColourPen;
  if (n == 4) {
    S.CurAttr.Group = 0;
    const TPoint2D p[4] = {S.VertexBuf[0], S.VertexBuf[1], S.VertexBuf[2], S.VertexBuf[3]};
    WriteSolid(S, Rec, p, colour);
    written = true;
  } else {
    std::vector<TPoint2D> pts(S.VertexBuf);
    pts.push_back(pts.front());
    const std::int32_t count = static_cast<std::int32_t>(n);
    // The count leaves out the closing copy of the first vertex pushed above.
    OrientPolygonCCW(pts, count);
    TriSetPolygon(count, pts);
    TriSetEpsilon(1e-8);
    // A triangle without area (collinear corners) fills nothing.
    std::vector<TTriangle2D> triangles;
    const int m = TriRun() ? TriCount() : 0;
    for (int j = 0; j < m; ++j) {
      TTriangle2D t;
      // Collected before anything is written, because the group depends on how many triangles
      // survive.
      if (TriGet(j, t) && !IsEqualTol(TriangleArea(t), 0, LibEpsilon)) triangles.push_back(t);
    }
    if (!triangles.empty()) {
      // Triangles of one polygon share a fresh group number. Three triangles with one flat leave
      // two, and with SolidGroup at 4 both get 5; a lone triangle stays in group 0.
      S.CurAttr.Group = triangles.size() == 1 ? 0 : ++S.SolidGroup;
      for (const TTriangle2D& t : triangles) {
        const TPoint2D p[4] = {t.P[0], t.P[1], t.P[2], t.P[0]};
        WriteSolid(S, Rec, p, colour);
      }
      written = true;
    }
    TriClear();
  }
  S.CurAttr.Group = 0;
  S.CurAttr.PenColor = penColour;
  return written;
}

// Shifts VertexBuf in place, so a second call on the same buffer would shift it twice.
void WriteFilledPolygon(TJwwWriteState& S, const TCadRec& Rec) {
  TAry_Point2D& v = S.VertexBuf;
  for (TPoint2D& p : v) {
    p.X += S.OffsetX + S.AreaOriginX;
    p.Y += S.OffsetY + S.AreaOriginY;
  }
  // Without this a closed square of five vertices would miss the four-corner case and be
  // triangulated.
  if (v.size() > 1 && IsEqualTol(DistPointToPoint(v.front().X, v.front().Y, v.back().X, v.back().Y), 0, LibEpsilon))
    v.pop_back();
  if (v.size() <= 2 || WriteSolidPolygon(S, Rec)) return;
  // A polygon ear clipping cannot cut keeps its outline, closed.
  for (std::size_t i = 0; i < v.size(); ++i) {
    const TPoint2D& a = v[i];
    const TPoint2D& b = v[(i + 1) % v.size()];
    WriteSenObject(S, Rec, a.X, a.Y, b.X, b.Y);
  }
}

void WriteCircleSolid(TJwwWriteState& S, const TCadRec& Rec, double CX, double CY, double StartA, double ArcA,
                      double Slant) {
  const char* const savedClass = S.ClassName;
  const TCData savedAttr = S.CurAttr;
  S.ClassName = "CDataSolid";
  WriteObjectTag(S, JwwClassKey::Solid);
  S.CurAttr.PenStyle = 101;
  S.CurAttr.PenColor = JwwOwnColourPen;
  SetCDataPenWidth(S, S.CurAttr, Rec.Attr);
  WriteCData(S, S.CurAttr);
  const double ratio = Rec.FlatRatio == 0 ? 1.0 : Rec.FlatRatio;
  // Eight doubles, as many as the four corners in WriteSolid take.
  for (double d : {CX, CY, Rec.R, ratio, Slant, StartA, ArcA, 100.0}) S.ObjStream.F64(d);
  S.ObjStream.U32(JwwFillColour(S, Rec));
  S.ClassName = savedClass;
  S.CurAttr = savedAttr;
}

// Direction is in radians, while S.ArrowAngle is in degrees and is measured from the shaft to each
// barb, so 40 opens the arrowhead by 80.
void WriteEndShape(TJwwWriteState& S, std::uint8_t Code, const TCadRec& Rec, double X, double Y, double Direction,
                   double Size) {
  const double phi = Direction, s = Size, a = S.ArrowAngle * DegToRad;
  // Half the diagonal of a square of side s: about 1.414 for s = 2.
  const double m = std::fabs((s / 2) / std::cos(Pi / 4));
  auto polar = [&](double D, double Angle) {
    TPoint2D p;
    PolarPoint(X, Y, Angle, D, p.X, p.Y);
    return p;
  };
  const TPoint2D t{X, Y};
  auto sen = [&](const TPoint2D& A, const TPoint2D& B) { WriteSenObject(S, Rec, A.X, A.Y, B.X, B.Y); };
  switch (Code) {
    case 1: case 2: case 3: case 11: case 12: case 13: {
      // Codes from 11 on put the barbs ahead of the point along Direction, the lower ones behind
      // it.
      const bool back = Code >= 11;
      const TPoint2D p1 = polar(s, back ? phi + a : phi - Pi + a);
      const TPoint2D p2 = polar(s, back ? phi - a : phi - Pi - a);
      sen(t, p1);
      if (Code == 1 || Code == 11) {
        sen(t, p2);
      } else {
        sen(p1, p2);
        sen(p2, t);
      }
      break;
    }
    case 10: {
      // Two halves of one slanted stroke through the point. With Direction 0 and s = 2, ux is -1
      // and the ends lie at (X+2, Y+1) and (X-2, Y-1).
      const double ux = (s / 2) * std::cos(phi - Pi), uy = (s / 2) * std::sin(phi - Pi);
      sen(t, TPoint2D{X - 2 * ux + uy, Y - 2 * uy - ux});
      sen(t, TPoint2D{X + 2 * ux - uy, Y + 2 * uy + ux});
      break;
    }
    case 6: case 7: case 8: case 9: {
      // Codes 6 and 7 have a corner pointing along Direction; 8 and 9 are turned by 45 degrees, so
      // their sides run parallel to it.
      TPoint2D c[4];
      for (int k = 0; k < 4; ++k)
        c[k] = Code <= 7 ? polar(m, phi - (k + 1) * Pi / 2) : polar(m, phi + Pi / 4 + k * Pi / 2);
      for (int k = 0; k < 4; ++k) sen(c[k], c[(k + 1) % 4]);
      break;
    }
    case 4: case 5:
      // Size is the diameter, hence the halved radius.
      WriteEnkoObject(S, Rec, JwwClassKey::Circle, X, Y, s / 2, 0.0, 2 * Pi, 0.0, 1.0);
      break;
    default: break;
  }
}
