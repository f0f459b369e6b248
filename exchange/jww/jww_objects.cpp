/*
 * Turns archive class names into TJwwClass values and reads the objects' fields in file order. An
 * object reader starts with ReadJwwCData, because the pen style or pen colour found there can
 * decide whether further fields follow, and then reads its own fields one after another. Nothing
 * seeks or resynchronises, so one field read at the wrong width or under the wrong version
 * condition shifts everything read after it. Dimensions are built by calling the segment, text and
 * point readers in turn.
 */
#include "exchange/jww/jww_objects.h"

namespace {

struct TClassName {
  const char* Name;
  TJwwClass Class;
};

constexpr TClassName ClassNames[] = {
    {"CDataSen", TJwwClass::Sen},     {"CDataEnko", TJwwClass::Enko},     {"CDataTen", TJwwClass::Ten},
    {"CDataMoji", TJwwClass::Moji},   {"CDataSolid", TJwwClass::Solid},   {"CDataBlock", TJwwClass::Block},
    {"CDataSunpou", TJwwClass::Sunpou}, {"CDataList", TJwwClass::List},
};

// Versions 230 and 300 store no pen width.
bool HasPenWidth(std::uint32_t Version) { return Version != 230 && Version != 300; }

void ReadSenPoints(TJwwArchiveReader& Ar, TCDataSen& S) {
  S.X1 = Ar.F64();
  S.Y1 = Ar.F64();
  S.X2 = Ar.F64();
  S.Y2 = Ar.F64();
}

}  // namespace

// A linear search with an exact, case-sensitive comparison, so "cdatasen" gives Unknown.
TJwwClass JwwClassOfName(const std::string& Name) {
  for (const TClassName& c : ClassNames)
    if (Name == c.Name) return c.Class;
  return TJwwClass::Unknown;
}

TCData ReadJwwCData(TJwwArchiveReader& Ar, std::uint32_t Version) {
  TCData a;
  a.Group = Ar.I32();
  a.PenStyle = Ar.U8();
  a.PenColor = Ar.U16();
  // Without this field the attributes take 13 bytes instead of 15, and PenWidth keeps its default
  // 0.
  if (HasPenWidth(Version)) a.PenWidth = Ar.U16();
  a.Layer = Ar.U16();
  a.LayerGroup = Ar.U16();
  a.Flags = Ar.U16();
  return a;
}

TCDataSen ReadJwwSen(TJwwArchiveReader& Ar, std::uint32_t Version) {
  TCDataSen s;
  s.Attr = ReadJwwCData(Ar, Version);
  ReadSenPoints(Ar, s);
  return s;
}

TCDataEnko ReadJwwEnko(TJwwArchiveReader& Ar, std::uint32_t Version) {
  TCDataEnko e;
  e.Attr = ReadJwwCData(Ar, Version);
  e.CX = Ar.F64();
  e.CY = Ar.F64();
  e.R = Ar.F64();
  e.StartAngle = Ar.F64();
  e.ArcAngle = Ar.F64();
  e.Tilt = Ar.F64();
  e.Flatness = Ar.F64();
  e.FullCircle = Ar.U32();
  return e;
}

TCDataTen ReadJwwTen(TJwwArchiveReader& Ar, std::uint32_t Version) {
  TCDataTen t;
  t.Attr = ReadJwwCData(Ar, Version);
  t.X = Ar.F64();
  t.Y = Ar.F64();
  t.Temporary = Ar.U32();
  // The style comes from the attributes read above. A version 230 point of style 100 has no such
  // fields in the file, so reading them would eat into the next object.
  if (Version >= 300 && t.Attr.PenStyle == JwwSpecialPointStyle) {
    t.Code = Ar.I32();
    t.Angle = Ar.F64();
    t.Scale = Ar.F64();
  }
  return t;
}

TCDataMoji ReadJwwMoji(TJwwArchiveReader& Ar, std::uint32_t Version) {
  TCDataMoji m;
  m.Attr = ReadJwwCData(Ar, Version);
  m.X1 = Ar.F64();
  m.Y1 = Ar.F64();
  m.X2 = Ar.F64();
  m.Y2 = Ar.F64();
  m.Style = Ar.U32();
  m.Width = Ar.F64();
  m.Height = Ar.F64();
  m.Spacing = Ar.F64();
  m.Angle = Ar.F64();
  m.FontName = Ar.CString();
  m.Text = Ar.CString();
  return m;
}

TCDataSolid ReadJwwSolid(TJwwArchiveReader& Ar, std::uint32_t Version) {
  TCDataSolid s;
  s.Attr = ReadJwwCData(Ar, Version);
  // Fills the eight values in index order, whichever shape the pen style makes of them.
  for (double& v : s.V) v = Ar.F64();
  // Any other pen colour has no colour value in the stream, and Color stays 0.
  if (s.Attr.PenColor == JwwOwnColourPen) s.Color = Ar.U32();
  return s;
}

TCDataBlock ReadJwwBlock(TJwwArchiveReader& Ar, std::uint32_t Version) {
  TCDataBlock b;
  b.Attr = ReadJwwCData(Ar, Version);
  b.BaseX = Ar.F64();
  b.BaseY = Ar.F64();
  b.ScaleX = Ar.F64();
  b.ScaleY = Ar.F64();
  b.Rotation = Ar.F64();
  b.BlockNo = Ar.U32();
  return b;
}

TCDataSunpou ReadJwwSunpou(TJwwArchiveReader& Ar, std::uint32_t Version) {
  TCDataSunpou d;
  d.Attr = ReadJwwCData(Ar, Version);
  // The nested objects carry complete attributes of their own: three sets up to here counting the
  // dimension's, nine from version 420 on. The points also follow ReadJwwTen's special-point rule,
  // so a dimension has no fixed length.
  d.Line = ReadJwwSen(Ar, Version);
  d.Text = ReadJwwMoji(Ar, Version);
  if (Version >= 420) {
    d.SxfMode = Ar.U16();
    d.Ext1 = ReadJwwSen(Ar, Version);
    d.Ext2 = ReadJwwSen(Ar, Version);
    d.Point1 = ReadJwwTen(Ar, Version);
    d.Point2 = ReadJwwTen(Ar, Version);
    d.Aux1 = ReadJwwTen(Ar, Version);
    d.Aux2 = ReadJwwTen(Ar, Version);
  }
  return d;
}

TCDataList ReadJwwList(TJwwArchiveReader& Ar, std::uint32_t Version) {
  TCDataList l;
  l.Attr = ReadJwwCData(Ar, Version);
  l.Number = Ar.U32();
  l.Referenced = Ar.U32();
  l.TimeStamp = Ar.U32();
  l.Name = Ar.CString();
  // Read last, which leaves the archive at the first of the contents.
  l.ContentsCount = Ar.Count();
  return l;
}
