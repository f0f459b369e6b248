// The element writer of the JWW export: one element record becomes zero, one or
// several archive objects (points, lines, circles and arcs, text lines, picture
// references, block inserts), clipped to its drawing area; polylines are collected
// vertex by vertex, block inserts kept as inserts or expanded into their members.
#include <algorithm>
#include <cmath>
#include <utility>
#include <zlib.h>

#include "exchange/jww/jww_write_state.h"
#include "foundation/ellipse.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/entities/block_extents.h"
#include "model/entities/entity_extents.h"
#include "model/entities/entity_transform.h"
#include "model/geometry/hit_test.h"
#include "model/geometry/prim_query.h"
#include "model/painting/curve_flattening.h"
#include "model/records/string_pool.h"
#include "model/text/mtext.h"
#include "model/text/text_layout.h"
#include "platform/atomic_file.h"
#include "platform/float_text.h"
#include "platform/picture.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
const char* const DefaultFont = "ＭＳ ゴシック";

double FinalX(const TJwwWriteState& S, double X) { return S.OffsetX + S.AreaOriginX + X; }
double FinalY(const TJwwWriteState& S, double Y) { return S.OffsetY + S.AreaOriginY + Y; }

void BeginObject(TJwwWriteState& S, const char* ClassName, std::uint8_t Key, const TCadRec& Rec) {
  S.ClassName = ClassName;
  WriteObjectTag(S, Key);
  SetCDataPenWidth(S, S.CurAttr, Rec.Attr);
  WriteCData(S, S.CurAttr);
}

// The start angle in (-pi, pi] and the counter-clockwise sweep in [0, 2 pi) of an arc
// from SA to EA (a whole turn gives 0).
void ArcAngles(double SA, double EA, double& Start, double& Sweep) {
  Start = static_cast<double>(NormalizeAngle(SA));
  Sweep = static_cast<double>(NormalizeAngle(NormalizeAngle(EA) - Start));
  if (Sweep < 0) Sweep += 2 * Pi;
  // A whole turn that rounding left a hair short of 2 pi is a whole turn.
  if (IsEqualTol(Sweep, 2 * Pi, AngleTolerance)) Sweep = 0;
}

// A point at (X, Y) turned by DotAngle: the record's own values, or their moved ones.
void WritePoint(TJwwWriteState& S, const TCadRec& Rec, double X, double Y, double DotAngle, bool Area) {
  const double x = X + S.AreaOriginX, y = Y + S.AreaOriginY;
  if (Area && !PointInJwwArea(S, x, y)) return;
  S.CurAttr.PenStyle = S.Version >= 300 && Rec.DotType != 0 ? JwwSpecialPointStyle : 0;
  BeginObject(S, "CDataTen", JwwClassKey::Ten, Rec);
  TJwwBytes& o = S.ObjStream;
  o.Fields(TJwwFields().F64(S.OffsetX + x).F64(S.OffsetY + y).U32(0));
  if (S.CurAttr.PenStyle == JwwSpecialPointStyle) {
    static const std::int32_t mapped[7] = {2, 0, 1, 3, 4, 5, 6};
    o.I32(~(Rec.DotType <= 6 ? mapped[Rec.DotType] : 2));
    o.F64(static_cast<double>(NormalizeAngle(DotAngle)));
    o.F64(Rec.DotSize / 2.5);
  }
  S.CurAttr.PenStyle = 0;
}

// A line from (X1, Y1) to (X2, Y2) with the end shapes of Rec when Ends.
void WriteLine(TJwwWriteState& S, const TCadRec& Rec, double X1, double Y1, double X2, double Y2, bool Ends,
               bool Area) {
  const double ux1 = X1 + S.AreaOriginX, uy1 = Y1 + S.AreaOriginY;
  const double ux2 = X2 + S.AreaOriginX, uy2 = Y2 + S.AreaOriginY;
  double x1 = ux1, y1 = uy1, x2 = ux2, y2 = uy2;
  if (Area && !ClipToJwwArea(S, x1, y1, x2, y2)) return;
  WriteSenObject(S, Rec, S.OffsetX + x1, S.OffsetY + y1, S.OffsetX + x2, S.OffsetY + y2);
  if (!Ends || (Rec.Edge1 == 0 && Rec.Edge2 == 0)) return;
  const double dir = static_cast<double>(GetLineAngle(x1, y1, x2, y2));
  if (Rec.Edge1 != 0 && IsGreaterTol(Rec.EdgeSize1, 0, LibEpsilon) && (!Area || PointInJwwArea(S, ux1, uy1)))
    WriteEndShape(S, Rec.Edge1, Rec, S.OffsetX + x1, S.OffsetY + y1, dir - Pi, Rec.EdgeSize1);
  if (Rec.Edge2 != 0 && IsGreaterTol(Rec.EdgeSize2, 0, LibEpsilon) && (!Area || PointInJwwArea(S, ux2, uy2)))
    WriteEndShape(S, Rec.Edge2, Rec, S.OffsetX + x2, S.OffsetY + y2, dir, Rec.EdgeSize2);
}

double RatioOf(const TCadRec& Rec) { return Rec.FlatRatio == 0 ? 1.0 : Rec.FlatRatio; }

// The end shapes of an arc of Rec centred at (CX, CY) from SA to EA with slant Slant.
void WriteArcEndShapes(TJwwWriteState& S, const TCadRec& Rec, bool Area, double CX, double CY, double SA, double EA,
                       double Slant) {
  TCadPrim prim;
  prim.PrimKind = 2;
  prim.CX = CX;
  prim.CY = CY;
  prim.R = Rec.R;
  prim.SA = SA;
  prim.EA = EA;
  prim.Slant = Slant;
  prim.FlatRatio = RatioOf(Rec);
  double x[2], y[2], z;
  GetPrimEndPoints(prim, x[0], y[0], z, x[1], y[1], z);
  const std::uint8_t codes[2] = {Rec.Edge1, Rec.Edge2};
  const double sizes[2] = {Rec.EdgeSize1, Rec.EdgeSize2};
  const TPoint2D& c1 = S.AreaOutline[0];
  const TPoint2D& c3 = S.AreaOutline[2];
  for (int k = 0; k < 2; ++k) {
    if (codes[k] == 0 || !IsGreaterTol(sizes[k], 0, LibEpsilon)) continue;
    if (Area && !SegmentTouchesRect(x[k], y[k], x[k], y[k], c1.X, c1.Y, c3.X, c3.Y)) continue;
    const double dir = static_cast<double>(EllipseTangentAngle(k == 0 ? 255 : 1, CX, CY, Rec.R, Slant,
                                                               prim.FlatRatio * 100, SA, EA, x[k], y[k]));
    WriteEndShape(S, codes[k], Rec, S.OffsetX + x[k], S.OffsetY + y[k], dir, sizes[k]);
  }
}

// A circle or an arc of Rec centred at (CX, CY) from SA to EA with slant Slant (the
// record's own values, or their moved ones).
void WriteCircleOrArc(TJwwWriteState& S, const TCadRec& Rec, double CX, double CY, double SA, double EA, double Slant,
                      bool Area) {
  const double cx = CX + S.AreaOriginX, cy = CY + S.AreaOriginY;
  const bool full = Rec.Kind == CadKind::Circle;
  const double sa = full ? 0 : SA, ea = full ? 2 * Pi : EA;
  if (Area && !ArcInJwwArea(S, cx, cy, Rec.R, sa, ea)) return;
  double start, sweep;
  ArcAngles(SA, EA, start, sweep);
  if (full && Rec.Attr.FillPtn != 0) {
    WriteCircleSolid(S, Rec, S.OffsetX + cx, S.OffsetY + cy, start, sweep, Slant);
    // A filled shape without a line has no outline to write.
    if (Rec.Attr.LStyle == LineStyle::Invisible && !S.HiddenOutput) return;
  }
  WriteEnkoObject(S, Rec, full ? JwwClassKey::Circle : JwwClassKey::Arc, S.OffsetX + cx, S.OffsetY + cy, Rec.R,
                  start, sweep, Slant, RatioOf(Rec));
  if (!full && (Rec.Edge1 != 0 || Rec.Edge2 != 0)) WriteArcEndShapes(S, Rec, Area, cx, cy, SA, EA, Slant);
}

bool HandleDiffers(const TPoint2D& Handle, const TPoint2D& Pos) {
  return !IsEqualTol(Handle.X, Pos.X, LibEpsilon) || !IsEqualTol(Handle.Y, Pos.Y, LibEpsilon);
}

// Classifies the collected run against the area: 0 outside, 1 wholly inside, 2 partly.
int RunInArea(const TJwwWriteState& S) {
  const TAry_Point2D& v = S.VertexBuf;
  int status = 0;
  for (std::size_t i = 0; i + 1 < v.size(); ++i) {
    double x1 = v[i].X + S.AreaOriginX, y1 = v[i].Y + S.AreaOriginY;
    double x2 = v[i + 1].X + S.AreaOriginX, y2 = v[i + 1].Y + S.AreaOriginY;
    const bool piece = ClipToJwwArea(S, x1, y1, x2, y2);
    if (status == 0) {
      if (!piece) continue;
      if (i != 0) return 2;
      status = 1;
    } else if (!piece) {
      return 2;
    }
  }
  return status;
}

void FinishRun(TJwwWriteState& S, const TCadRec& Rec, bool Area) {
  TAry_Point2D& v = S.VertexBuf;
  if (S.CurveFlag) {
    TAry_Point2D flat;
    const std::int32_t last =
        FlattenBezierRun(static_cast<std::int32_t>(S.CurveBuf.size()), S.CurveBuf, flat, 0);
    if (last >= 0) v.assign(flat.begin(), flat.begin() + last + 1);
  }
  // A run the area cuts is written as its lines, unfilled.
  bool fill = Rec.Attr.FillPtn != 0;
  if (Area) {
    const int in = RunInArea(S);
    if (in == 0) return;
    if (in == 2) fill = false;
  }
  if (v.size() > 1 && !fill) {
    for (std::size_t i = 0; i + 1 < v.size(); ++i) {
      double x1 = v[i].X + S.AreaOriginX, y1 = v[i].Y + S.AreaOriginY;
      double x2 = v[i + 1].X + S.AreaOriginX, y2 = v[i + 1].Y + S.AreaOriginY;
      if (Area && !ClipToJwwArea(S, x1, y1, x2, y2)) continue;
      WriteSenObject(S, Rec, S.OffsetX + x1, S.OffsetY + y1, S.OffsetX + x2, S.OffsetY + y2);
    }
  }
  if (fill && (Rec.PointFlag == VertexFlag::LastClosed || Rec.PointFlag == VertexFlag::LastOnFirst))
    WriteFilledPolygon(S, Rec);
}

// A vertex of a run at Pos with its handles In and Out.
void AddVertex(TJwwWriteState& S, const TCadRec& Rec, const TPoint2D& Pos, const TPoint2D& In, const TPoint2D& Out,
               bool Area) {
  TAry_Point2D& v = S.VertexBuf;
  TAry_Point2D& c = S.CurveBuf;
  const TPoint2D pos = Pos;
  if (Rec.PointFlag == VertexFlag::First) {
    v.clear();
    c.clear();
    S.CurveFlag = HandleDiffers(Out, pos);
    v.push_back(pos);
    c.push_back(pos);
    c.push_back(Out);
    return;
  }
  if (v.empty()) return;  // a run that never started
  if (!IsLastVertexFlag(Rec.PointFlag)) {
    v.push_back(pos);
    c.push_back(In);
    c.push_back(pos);
    c.push_back(Out);
    S.CurveFlag = S.CurveFlag || HandleDiffers(In, pos) || HandleDiffers(Out, pos);
    return;
  }
  v.push_back(pos);
  c.push_back(In);
  c.push_back(pos);
  S.CurveFlag = S.CurveFlag || HandleDiffers(In, pos);
  if (Rec.PointFlag == VertexFlag::LastClosed) {
    // The closing segment is straight.
    v.push_back(v.front());
    const TPoint2D first = c.front();
    for (int k = 0; k < 3; ++k) c.push_back(first);
  }
  FinishRun(S, Rec, Area);
  v.clear();
  c.clear();
}

void WriteMoji(TJwwWriteState& S, const TCadRec& Rec, double X1, double Y1, double X2, double Y2,
               std::uint32_t Style, double Width, double Height, double Spacing, double AngleDeg,
               const std::string& Font, const std::string& Text) {
  BeginObject(S, "CDataMoji", JwwClassKey::Moji, Rec);
  TJwwBytes& o = S.ObjStream;
  o.Fields(TJwwFields().F64(X1).F64(Y1).F64(X2).F64(Y2).U32(Style).F64(Width).F64(Height).F64(Spacing).F64(AngleDeg));
  o.CString(Font);
  o.CString(Text);
}

// Whether a text's end point is its own: on the base line from its base point in the
// text's direction, or on the base point itself (a text of no length). A text that never
// had one holds (0, 0) there, moved with it, which lies off that line.
bool TextCarriesEndPoint(const TCadRec& Rec) {
  const double dx = Rec.MKX2 - Rec.MKX, dy = Rec.MKY2 - Rec.MKY;
  const double len = std::hypot(dx, dy);
  const double scale = std::max({1.0, std::fabs(Rec.MKX), std::fabs(Rec.MKY)});
  if (len <= 1e-9 * scale) return true;
  const double c = std::cos(Rec.Angle), s = std::sin(Rec.Angle);
  return dx * c + dy * s > 0 && std::fabs(dy * c - dx * s) <= 1e-9 * std::max(scale, len);
}

void WriteText(TJwwWriteState& S, const TCadRec& Rec, bool Area) {
  const double bx = Rec.MKX + S.AreaOriginX, by = Rec.MKY + S.AreaOriginY;
  if (Area && !PointInJwwArea(S, bx, by)) return;
  std::int32_t id = Rec.TextId;
  std::string text, font;
  StrPoolGet(*S.Pool, id, text);
  id = Rec.FontId;
  StrPoolGet(*S.Pool, id, font);
  // The lines and their flags go into the state's lists, which keep their room from
  // text to text.
  std::vector<std::uint8_t>& flags = S.TextLineFlags;
  std::vector<std::string>& lines = S.TextLines;
  flags.clear();
  lines.clear();
  // A text without codes is its one line as it stands (most texts are plain).
  const bool plain = IsPlainMText(text);
  if (plain) {
    if (!text.empty()) lines.push_back(std::move(text)), flags.push_back(0);
  } else {
    std::vector<std::uint8_t> allFlags;
    std::vector<std::string> all;
    MTextToPlainLines(text, allFlags, all);
    // Only lines with characters become texts, one line height apart.
    for (std::size_t i = 0; i < all.size(); ++i)
      if (!all[i].empty()) lines.push_back(std::move(all[i])), flags.push_back(i < allFlags.size() ? allFlags[i] : 0);
  }
  if (font.empty()) font = DefaultFont;
  if (font[0] == '@') {
    font.erase(0, 1);
    S.CurAttr.Flags = JwwVerticalTextFlag;
  }
  const std::size_t n = lines.size();
  const double h = Rec.Height, angle = Rec.Angle;
  const std::uint8_t code = Rec.Posi;
  // A one-line text based at its start (as every text read from a JWW file is) that
  // carries its end point keeps both as they stand: a measured end would move it, and
  // a text of no length would gain one. Only a text without an end point is measured.
  if (n == 1 && code == 3 && TextCarriesEndPoint(Rec)) {
    std::uint32_t style = Rec.TextIniID;
    if ((flags[0] & 1) != 0) style += 10000;
    if ((flags[0] & 2) != 0) style += 20000;
    WriteMoji(S, Rec, S.OffsetX + bx, S.OffsetY + by, S.OffsetX + Rec.MKX2 + S.AreaOriginX,
              S.OffsetY + Rec.MKY2 + S.AreaOriginY, style, Rec.Width == 0 ? h : Rec.Width, h, Rec.Pitch,
              angle * 180 / Pi, font, lines[0]);
    S.CurAttr.Flags = 0;
    return;
  }
  for (std::size_t i = 0; i < n; ++i) {
    TTextFramePoints pts{};
    const std::string escaped = plain ? std::string() : EscapeMTextChars(lines[i]);
    CalcTextFrame(0, *S.Surface, code, bx, by, angle, Rec.Width, h, Rec.Pitch, Rec.TextIniID != 0,
                  plain ? lines[i] : escaped, font, Rec.LineGapMode, Rec.LineGap1, Rec.LineGap2, Rec.TextExtra,
                  Rec.Dire == 1, pts);
    double shift = 0, dir = angle + Pi / 2;
    const double k = static_cast<double>(i), count = static_cast<double>(n);
    if (code == 1 || code == 4 || code == 7) shift = k * h, dir = angle - Pi / 2;
    else if (code == 2 || code == 5 || code == 8) shift = (count / 2 - k) * h - h / 2;
    else if (code == 3 || code == 6 || code == 9) shift = (count - k - 1) * h;
    const double dx = shift * std::cos(dir), dy = shift * std::sin(dir);
    std::uint32_t style = Rec.TextIniID;
    if ((flags[i] & 1) != 0) style += 10000;
    if ((flags[i] & 2) != 0) style += 20000;
    WriteMoji(S, Rec, S.OffsetX + pts[0].X + dx, S.OffsetY + pts[0].Y + dy, S.OffsetX + pts[1].X + dx,
              S.OffsetY + pts[1].Y + dy, style, Rec.Width == 0 ? h : Rec.Width, h, Rec.Pitch, angle * 180 / Pi,
              font, lines[i]);
  }
  S.CurAttr.Flags = 0;
}

// One gzip member holding Data.
std::string GzipBytes(const std::vector<std::uint8_t>& Data) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw TJwwWriteError("JWW: 画像を圧縮できません");
  std::string out(deflateBound(&z, static_cast<uLong>(Data.size())) + 32, '\0');
  z.next_in = const_cast<Bytef*>(Data.data());
  z.avail_in = static_cast<uInt>(Data.size());
  z.next_out = reinterpret_cast<Bytef*>(&out[0]);
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw TJwwWriteError("JWW: 画像を圧縮できません");
  return out;
}

const TPicRec* FindPicture(const TJwwWriteState& S, std::uint32_t Id) {
  for (std::int32_t i = 1; i <= S.Pictures->Count(); ++i)
    if ((*S.Pictures)[i].Id == Id) return &(*S.Pictures)[i];
  return nullptr;
}

void WritePicture(TJwwWriteState& S, const TCadRec& Rec, bool Area) {
  const double x = Rec.Box.OrgX + S.AreaOriginX, y = Rec.Box.OrgY + S.AreaOriginY;
  if (Area && !PointInJwwArea(S, x, y)) return;
  const TPicRec* pic = FindPicture(S, Rec.PicId);
  if (pic == nullptr || pic->PicFormat != 0 || Rec.Box.Width == 0 || !pic->Picture) return;
  // Both forms hold a bitmap; a graphic that makes none (a metafile) is left out.
  TMemoryStream bmp;
  if (!pic->Picture->SaveAsBmp(bmp)) return;
  ++S.PictureNumber;
  const std::string name = S.BaseName + std::to_string(S.PictureNumber) + ".bmp";
  std::string prefix = "^@BM";
  if (S.Version >= 700 && S.EmbedPictures) {
    S.EmbeddedPictures.push_back(TWriteImg{name + ".gz", GzipBytes(bmp.Bytes())});
    prefix = "^@BM%temp%";
  } else if (!WriteFileAtomic(S.Folder + name, bmp.Bytes().data(), bmp.Bytes().size())) {
    throw TJwwWriteError("画像ファイル " + S.Folder + name + " に書き込めませんでした。");
  }
  std::string ref = prefix + name + "," + FloatToStrGeneral(Rec.Box.Width) + "," + FloatToStrGeneral(Rec.Box.Height);
  const double degrees = Rec.Box.Angle * 180 / Pi;
  if (!IsEqualTol(degrees, 0, LibEpsilon)) ref += ",0,0,1," + FloatToStrGeneral(degrees);
  WriteMoji(S, Rec, S.OffsetX + x, S.OffsetY + y, S.OffsetX + x + Rec.Box.Width, S.OffsetY + y + Rec.Box.Height, 0,
            10.0, 10.0, 0.0, 0.0, DefaultFont, ref);
}

void WriteKeptInsert(TJwwWriteState& S, TCadRec Rec, std::int32_t Depth, const TAry_InsertBase& P,
                     std::int32_t Number) {
  for (std::int32_t l = Depth - 1; l >= 0; --l) {
    const TInsertBase& b = P[static_cast<std::size_t>(l)];
    PlaceRec(Rec, true, b.Rotation, b.MoveX, b.MoveY, b.PivotX, b.PivotY, b.ScaleX, b.ScaleY);
  }
  const TCData attr{0, 1, 1, 0, 0, 0, 0};
  for (std::int32_t c = 1; c <= Rec.XLine; ++c)
    for (std::int32_t r = 1; r <= Rec.YLine; ++r) {
      double x, y;
      GetArrayCellPoint(c, r, Rec.BX, Rec.BY, Rec.Box.Angle, Rec.XPitch, Rec.YPitch, 0, 0, x, y);
      S.ClassName = "CDataBlock";
      WriteObjectTag(S, JwwClassKey::Block);
      WriteCData(S, attr);
      TJwwBytes& o = S.ObjStream;
      o.F64(FinalX(S, x));
      o.F64(FinalY(S, y));
      // A scale of 0 is read as 1 everywhere else.
      o.F64(InsertScale(Rec.XScale));
      o.F64(InsertScale(Rec.YScale));
      o.F64(Rec.Box.Angle);
      o.U32(static_cast<std::uint32_t>(Number));
    }
}

// The member records of block Index, from its stored range when that holds them.
std::int32_t FirstMember(const TJwwWriteState& S, const TBlockG& B) {
  const TAry_CadRec& recs = *S.BlockRecs;
  if (B.FirstRec >= 1 && B.FirstRec <= recs.Count() && recs[B.FirstRec].OwnerBHandle == B.BHandle &&
      (B.FirstRec == 1 || recs[B.FirstRec - 1].OwnerBHandle != B.BHandle))
    return B.FirstRec;
  for (std::int32_t i = 1; i <= recs.Count(); ++i)
    if (recs[i].OwnerBHandle == B.BHandle) return i;
  return 0;
}

void ExpandInsert(TJwwWriteState& S, const TCadRec& Rec, std::int32_t Depth, TAry_InsertBase& P, std::size_t Index) {
  const TBlockG& b = (*S.Blocks)[Index];
  // A block that inserts itself, directly or through others, is not followed again.
  if (S.Expanding[Index] || Depth >= MaxBlockNesting) return;
  const std::int32_t first = FirstMember(S, b);
  if (first == 0) return;
  S.Expanding[Index] = true;
  const double sx = InsertScale(Rec.XScale), sy = InsertScale(Rec.YScale);
  const double angle = Rec.Box.Angle;
  P.resize(static_cast<std::size_t>(Depth) + 1);
  const TAry_CadRec& recs = *S.BlockRecs;
  for (std::int32_t c = 1; c <= Rec.XLine; ++c)
    for (std::int32_t r = 1; r <= Rec.YLine; ++r) {
      double cx, cy;
      GetArrayCellPoint(c, r, Rec.BX, Rec.BY, angle, Rec.XPitch, Rec.YPitch, -b.BaseX, -b.BaseY, cx, cy);
      for (std::int32_t i = first; i <= recs.Count() && recs[i].OwnerBHandle == b.BHandle; ++i) {
        CountExpandedMember(S.ExpandedMembers, "JWW");
        TCadRec m = recs[i];
        m.Attr.ParentNo = Rec.Attr.ParentNo;
        m.Box.AreaNo = Rec.Attr.ParentNo;
        ResolveAttrBlock(S, m.Attr, Rec);
        if (JwwClassNameOfKind(m.Kind) == nullptr) continue;
        SetCDataFromRec(S, S.CurAttr, m);
        if (m.Kind == CadKind::Insert) {
          P[static_cast<std::size_t>(Depth)] = TInsertBase{angle, cx, cy, b.BaseX, b.BaseY, sx, sy};
          WriteJwwObject(S, m, Depth + 1, P);
          continue;
        }
        PlaceRec(m, true, angle, cx, cy, b.BaseX, b.BaseY, sx, sy);
        for (std::int32_t l = Depth - 1; l >= 0; --l) {
          const TInsertBase& e = P[static_cast<std::size_t>(l)];
          PlaceRec(m, true, e.Rotation, e.MoveX, e.MoveY, e.PivotX, e.PivotY, e.ScaleX, e.ScaleY);
        }
        TAry_InsertBase none;
        WriteJwwObject(S, m, 0, none);
      }
    }
  S.Expanding[Index] = false;
  if (Depth == 0) P.clear();
}

void WriteInsert(TJwwWriteState& S, const TCadRec& Rec, std::int32_t Depth, TAry_InsertBase& P) {
  for (std::size_t i = 0; i < S.Blocks->size(); ++i) {
    const TBlockG& b = (*S.Blocks)[i];
    if (b.BHandle != Rec.BHandle) continue;
    if (S.BlockMode == 1 && b.External && i < S.BlockUsed.size() && S.BlockUsed[i])
      WriteKeptInsert(S, Rec, Depth, P, S.BlockNumber[i]);
    else
      ExpandInsert(S, Rec, Depth, P, i);
  }
}

// A rectangle outline as its four sides, an oval as the ellipse inscribed in its box.
// The four sides of a rectangle's outline, without end shapes.
void WriteRectangle(TJwwWriteState& S, const TCadRec& Rec, double X1, double Y1, double X2, double Y2, bool Area) {
  const double xs[5] = {X1, X2, X2, X1, X1}, ys[5] = {Y1, Y1, Y2, Y2, Y1};
  for (int k = 0; k < 4; ++k) WriteLine(S, Rec, xs[k], ys[k], xs[k + 1], ys[k + 1], false, Area);
}

void WriteTwoPointShape(TJwwWriteState& S, const TCadRec& Rec, bool Area) {
  if (Rec.Kind == CadKind::Oval) {
    TCadRec e = Rec;
    e.Kind = CadKind::Circle;
    const double w = std::fabs(Rec.X2 - Rec.X1) / 2, h = std::fabs(Rec.Y2 - Rec.Y1) / 2;
    e.CX = (Rec.X1 + Rec.X2) / 2;
    e.CY = (Rec.Y1 + Rec.Y2) / 2;
    e.CZ = 0;
    e.R = w > 0 ? w : h;
    e.Slant = w > 0 ? 0 : Pi / 2;
    e.FlatRatio = w > 0 ? h / w : 1.0;
    e.SA = 0;
    e.EA = 2 * Pi;
    if (e.R > 0) WriteCircleOrArc(S, e, e.CX, e.CY, e.SA, e.EA, e.Slant, Area);
    return;
  }
  WriteRectangle(S, Rec, Rec.X1, Rec.Y1, Rec.X2, Rec.Y2, Area);
}

}  // namespace

void CountExpandedMember(std::int64_t& Placed, const char* Format) {
  if (++Placed <= JwwExplodeRecordLimit) return;
  throw TJwwWriteError(std::string(Format) + ": ブロックを展開すると要素が多すぎます(" +
                       std::to_string(JwwExplodeRecordLimit) + " を超えます)");
}

bool PointInJwwArea(const TJwwWriteState& S, double X, double Y) {
  return PointInPolygon(S.AreaOutline.data(), 5, 4, X, Y) != PolygonHit::Outside;
}

bool ClipToJwwArea(const TJwwWriteState& S, double& X1, double& Y1, double& X2, double& Y2) {
  static thread_local TOneBasedArray<TLine2D> pieces;
  const std::vector<TPoint2D> ring(S.AreaOutline.begin(), S.AreaOutline.begin() + 5);
  if (ClipLineByPolygon(ClipMode::Inside, 1, ring, X1, Y1, X2, Y2, pieces) < 1) return false;
  const TLine2D& p = pieces[1];
  X1 = p.P1.X;
  Y1 = p.P1.Y;
  X2 = p.P2.X;
  Y2 = p.P2.Y;
  return true;
}

bool ArcInJwwArea(const TJwwWriteState& S, double CX, double CY, double R, double SA, double EA) {
  const TPoint2D& a = S.AreaOutline[0];
  const TPoint2D& b = S.AreaOutline[2];
  return ArcTouchesRect(CX, CY, R, SA, EA, std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X),
                        std::max(a.Y, b.Y));
}

const char* JwwClassNameOfKind(std::uint8_t Kind) {
  switch (Kind) {
    case CadKind::Point: return "CDataTen";
    case CadKind::Line:
    case CadKind::Vertex:
    case CadKind::Rectangle: return "CDataSen";
    case CadKind::Circle:
    case CadKind::Arc:
    case CadKind::Oval: return "CDataEnko";
    case CadKind::Text:
    case CadKind::Image: return "CDataMoji";
    case CadKind::Insert: return "CDataBlock";
    default: return nullptr;
  }
}

namespace {

// Why the element filter drops an element.
enum class TJwwDrop { None, Frame, AuxLine, Other };

TJwwDrop JwwDropOf(const TJwwWriteState& S, const TCadRec& Rec) {
  if (Rec.OwnerBHandle == 0 && S.Env->FrameShown == 0 && Rec.Attr.GeAttr1 >= 10 && Rec.Attr.GeAttr1 <= 30)
    return TJwwDrop::Frame;
  const bool fill = Rec.Attr.FillPtn != 0;
  const bool exempt = Rec.Kind == CadKind::Insert || (Rec.Kind == CadKind::Text && fill) ||
                      (Rec.Kind == CadKind::Circle && fill) ||
                      (Rec.Kind == CadKind::Vertex && (!IsLastVertexFlag(Rec.PointFlag) || fill));
  if (!exempt && Rec.Attr.LStyle == LineStyle::Auxiliary && !S.AuxLines) return TJwwDrop::AuxLine;
  if (!exempt && Rec.Attr.LStyle == LineStyle::Invisible && !S.HiddenOutput) return TJwwDrop::Other;
  return JwwClassNameOfKind(Rec.Kind) == nullptr ? TJwwDrop::Other : TJwwDrop::None;
}

// The filter where an element is written: an auxiliary line it drops is counted.
bool JwwWriteFiltered(TJwwWriteState& S, const TCadRec& Rec) {
  const TJwwDrop drop = JwwDropOf(S, Rec);
  if (drop == TJwwDrop::AuxLine) ++S.AuxLinesLeftOut;
  return drop != TJwwDrop::None;
}

}  // namespace

bool JwwElementFiltered(const TJwwWriteState& S, const TCadRec& Rec) {
  return JwwDropOf(S, Rec) != TJwwDrop::None;
}

void SetCDataFromRec(TJwwWriteState& S, TCData& A, const TCadRec& Rec) {
  A = TCData();
  A.PenStyle = JwwPenStyleOf(S, Rec.Attr);
  A.PenColor = JwwPenColourOf(S, Rec.Attr);
  A.Layer = Rec.Attr.Layer & 15;
  A.LayerGroup = Rec.Attr.Layer >> 4;
}

void WriteSenObject(TJwwWriteState& S, const TCadRec& Rec, double X1, double Y1, double X2, double Y2) {
  BeginObject(S, "CDataSen", JwwClassKey::Sen, Rec);
  S.ObjStream.Fields(TJwwFields().F64(X1).F64(Y1).F64(X2).F64(Y2));
}

void WriteEnkoObject(TJwwWriteState& S, const TCadRec& Rec, std::uint8_t Key, double CX, double CY, double R,
                     double StartA, double ArcA, double Tilt, double Ratio) {
  BeginObject(S, "CDataEnko", Key, Rec);
  S.ObjStream.Fields(TJwwFields().F64(CX).F64(CY).F64(R).F64(StartA).F64(ArcA).F64(Tilt).F64(Ratio).U32(
      Key == JwwClassKey::Circle ? 1 : 0));
}

// Whether Rec lies in a drawing area; its area's origin (or the base area's) is loaded.
bool LoadJwwArea(TJwwWriteState& S, const TCadRec& Rec) {
  const std::uint8_t area = Rec.Attr.ParentNo;
  const bool inArea = area != 0 && area <= S.AreaCount;
  AreaOrigin(inArea ? area : 0, S.AreaOriginX, S.AreaOriginY, S.Areas);
  return inArea;
}

void WriteJwwObject(TJwwWriteState& S, const TCadRec& Rec, std::int32_t Depth, TAry_InsertBase& Placements) {
  if (JwwWriteFiltered(S, Rec)) return;
  const bool inArea = LoadJwwArea(S, Rec);
  switch (Rec.Kind) {
    case CadKind::Point: WritePoint(S, Rec, Rec.X, Rec.Y, Rec.DotAngle, inArea); break;
    case CadKind::Line: WriteLine(S, Rec, Rec.X1, Rec.Y1, Rec.X2, Rec.Y2, true, inArea); break;
    case CadKind::Circle:
    case CadKind::Arc: WriteCircleOrArc(S, Rec, Rec.CX, Rec.CY, Rec.SA, Rec.EA, Rec.Slant, inArea); break;
    case CadKind::Text: WriteText(S, Rec, inArea); break;
    case CadKind::Vertex:
      AddVertex(S, Rec, TPoint2D{Rec.X, Rec.Y}, TPoint2D{Rec.InX, Rec.InY}, TPoint2D{Rec.OutX, Rec.OutY}, inArea);
      break;
    case CadKind::Rectangle:
    case CadKind::Oval: WriteTwoPointShape(S, Rec, inArea); break;
    case CadKind::Insert: WriteInsert(S, Rec, Depth, Placements); break;
    case CadKind::Image: WritePicture(S, Rec, inArea); break;
    default: break;
  }
}

void WriteMovedJwwObject(TJwwWriteState& S, const TCadRec& Rec, double MX, double MY) {
  TMovedCoordinates& c = S.Moved;
  if (!MoveCoordinates(Rec, MX, MY, c)) {
    TCadRec copy = Rec;
    TransformRec(copy, true, false, 0, 0, 0, MX, MY, 1, 1);
    TAry_InsertBase none;
    WriteJwwObject(S, copy, 0, none);
    return;
  }
  // The filter and the area read nothing the move changes.
  if (JwwWriteFiltered(S, Rec)) return;
  const bool inArea = LoadJwwArea(S, Rec);
  if (Rec.Kind == CadKind::Point)
    WritePoint(S, Rec, c.X, c.Y, c.DotAngle, inArea);
  else if (Rec.Kind == CadKind::Line)
    WriteLine(S, Rec, c.X1, c.Y1, c.X2, c.Y2, true, inArea);
  else if (Rec.Kind == CadKind::Rectangle)
    WriteRectangle(S, Rec, c.X1, c.Y1, c.X2, c.Y2, inArea);
  else if (Rec.Kind == CadKind::Circle || Rec.Kind == CadKind::Arc)
    WriteCircleOrArc(S, Rec, c.CX, c.CY, c.SA, c.EA, c.Slant, inArea);
  else
    AddVertex(S, Rec, TPoint2D{c.X, c.Y}, TPoint2D{c.InX, c.InY}, TPoint2D{c.OutX, c.OutY}, inArea);
}
