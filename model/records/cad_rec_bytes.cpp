#include "model/records/cad_rec_bytes.h"

#include <array>

namespace {

// Writes fields one after the other and remembers whether every write succeeded.
class TFieldWriter {
public:
  explicit TFieldWriter(TStream& S) : S(S) {}
  void U8(std::uint8_t V) { Ok = Ok && S.WriteU8(V); }
  void I8(std::int8_t V) { Ok = Ok && S.WriteI8(V); }
  void Bool(bool V) { U8(V ? 1 : 0); }
  void U16(std::uint16_t V) { Ok = Ok && S.WriteU16(V); }
  void U32(std::uint32_t V) { Ok = Ok && S.WriteU32(V); }
  void I32(std::int32_t V) { Ok = Ok && S.WriteI32(V); }
  void F64(double V) { Ok = Ok && S.WriteF64(V); }
  void Zeros(int N) {
    static const std::uint8_t zeros[CadRecBytes] = {};
    Ok = Ok && S.WriteExact(zeros, static_cast<std::size_t>(N));
  }
  bool Done() const { return Ok; }

private:
  TStream& S;
  bool Ok = true;
};

// Reads fields one after the other; callers check beforehand that the whole form is
// there, so a failure here means a stream that lied about its size.
class TFieldReader {
public:
  explicit TFieldReader(TStream& S) : S(S) {}
  void U8(std::uint8_t& V) { Ok = Ok && S.ReadU8(V); }
  void I8(std::int8_t& V) { Ok = Ok && S.ReadI8(V); }
  void Bool(bool& V) {
    std::uint8_t b = 0;
    U8(b);
    V = b != 0;
  }
  void U16(std::uint16_t& V) { Ok = Ok && S.ReadU16(V); }
  void U32(std::uint32_t& V) { Ok = Ok && S.ReadU32(V); }
  void I32(std::int32_t& V) { Ok = Ok && S.ReadI32(V); }
  void F64(double& V) { Ok = Ok && S.ReadF64(V); }
  void Skip(int N) { Ok = Ok && S.Skip(N); }
  bool Done() const { return Ok; }

private:
  TStream& S;
  bool Ok = true;
};

// One function per form serves both directions (F is a TFieldWriter with const
// values or a TFieldReader with references), so the two can never disagree on the
// order of the fields.
template <typename F, typename B>
void BoxFields(F& f, B& b) {
  f.U8(b.AreaNo);
  f.U8(b.BaseType);
  f.F64(b.BaseX);
  f.F64(b.BaseY);
  f.F64(b.OrgX);
  f.F64(b.OrgY);
  f.F64(b.Width);
  f.F64(b.Height);
  f.F64(b.Angle);
}

// Everything of the attribute block but the trailing run-time fields Tag and SrcIndex.
template <typename F, typename A>
void StoredAttrFields(F& f, A& a) {
  f.U8(a.ParentNo);
  f.I32(a.LinkNo);
  f.F64(a.Dist);
  f.U8(a.GroupL);
  f.I32(a.Group);
  f.U16(a.KijunID);
  f.U8(a.FugoExpNo);
  f.U8(a.GeAttr1);
  f.U8(a.GeAttr2);
  f.U8(a.ExAttr1);
  f.U8(a.ExAttr2);
  f.U16(a.ExAttr3);
  f.U16(a.LStyle);
  f.U8(a.PenNo);
  f.U8(a.FillPtn);
  f.U8(a.Layer);
  f.Bool(a.FillBG);
  f.I32(a.LineCol);
  f.I32(a.FillCol);
  f.I32(a.Fill2Col);
  f.U8(a.LineUseColSw);
  f.U8(a.FillUseColSw);
  f.U8(a.Fill2UseColSw);
  f.F64(a.LineWidth);
  f.U8(a.LineUseWidthSw);
  f.U8(a.Alpha);
}
constexpr int RunTimeAttrBytes = 8;  // Tag and SrcIndex

template <typename F, typename R>
void EdgeFields(F& f, R& r) {
  f.Bool(r.EdgeScaleFix);
  f.U8(r.Edge1);
  f.U8(r.Edge2);
  f.F64(r.EdgeSize1);
  f.F64(r.EdgeSize2);
}

// The geometry of the record's kind; nothing for an unknown kind.
template <typename F, typename R>
void GeometryFields(F& f, R& r, std::uint8_t Kind) {
  switch (Kind) {
    case CadKind::Point:
      f.F64(r.X); f.F64(r.Y); f.F64(r.Z);
      f.U8(r.DotType);
      f.F64(r.DotAngle);
      f.F64(r.DotSize);
      break;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval:
      f.F64(r.X1); f.F64(r.Y1); f.F64(r.Z1);
      f.F64(r.X2); f.F64(r.Y2); f.F64(r.Z2);
      EdgeFields(f, r);
      break;
    case CadKind::Circle:
    case CadKind::Arc:
      f.F64(r.CX); f.F64(r.CY); f.F64(r.CZ);
      f.F64(r.R); f.F64(r.SA); f.F64(r.EA);
      EdgeFields(f, r);
      f.F64(r.Slant);
      f.F64(r.FlatRatio);
      break;
    case CadKind::Text:
      f.F64(r.MKX); f.F64(r.MKY); f.F64(r.MKZ);
      f.F64(r.MKX2); f.F64(r.MKY2);
      f.F64(r.TextZ2);
      f.U8(r.LineGapMode);
      f.F64(r.LineGap1); f.F64(r.LineGap2);
      f.U8(r.TextIniID); f.U8(r.Dire); f.U8(r.Posi);
      f.F64(r.Height); f.F64(r.Width); f.F64(r.Pitch); f.F64(r.Angle);
      f.F64(r.TextExtra);
      f.Bool(r.OutLine); f.Bool(r.Horizontal); f.Bool(r.Vertical);
      f.I32(r.FontId);
      f.I32(r.TextId);
      break;
    case CadKind::Vertex:
      f.U8(r.PointFlag); f.U8(r.PointAttr1); f.U8(r.PointAttr2);
      f.F64(r.X); f.F64(r.Y); f.F64(r.Z);
      f.F64(r.VertexExtra);
      f.F64(r.InX); f.F64(r.InY);
      f.F64(r.OutX); f.F64(r.OutY);
      f.F64(r.AuxX); f.F64(r.AuxY);
      break;
    case CadKind::Insert:
      f.U32(r.BHandle);
      f.F64(r.BX); f.F64(r.BY);
      f.F64(r.XScale); f.F64(r.YScale);
      f.I32(r.XLine); f.I32(r.YLine);
      f.F64(r.XPitch); f.F64(r.YPitch);
      break;
    case CadKind::Kind11:
      f.I32(r.Kind11Int);
      f.Bool(r.Kind11Flag);
      f.F64(r.Kind11Value1);
      f.F64(r.Kind11X); f.F64(r.Kind11Y); f.F64(r.Kind11Z);
      f.F64(r.Kind11Value2);
      break;
    case CadKind::Image:
      f.U32(r.PicId);
      f.U8(r.PicFlag);
      break;
    default:
      break;
  }
}

// Reads a form of Size bytes through Fields into Out, all or nothing.
template <typename T, typename Fields>
bool ReadWhole(TStream& S, int Size, T& Out, Fields ReadFields) {
  if (S.Remaining() < Size) return false;
  const std::int64_t start = S.Position();
  T v{};
  TFieldReader f(S);
  ReadFields(f, v);
  if (!f.Done()) {
    S.SetPosition(start);
    return false;
  }
  Out = v;
  return true;
}

void ReadAttrFields(TFieldReader& f, TCadAttr& a) {
  StoredAttrFields(f, a);
  f.Skip(RunTimeAttrBytes);  // Tag and SrcIndex stay 0
}

void ReadRecFields(TFieldReader& f, TCadRec& r) {
  f.U32(r.Handle);
  f.U32(r.OwnerBHandle);
  f.U32(r.ExtValue);
  BoxFields(f, r.Box);
  f.I8(r.DspInfo);
  ReadAttrFields(f, r.Attr);
  f.U8(r.Kind);
  GeometryFields(f, r, r.Kind);
  f.Skip(CadGeometryBytes - CadKindGeometryBytes(r.Kind));
}

}  // namespace

int CadKindGeometryBytes(std::uint8_t Kind) {
  switch (Kind) {
    case CadKind::Point: return 41;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval: return 67;
    case CadKind::Circle:
    case CadKind::Arc: return 83;
    case CadKind::Text: return 119;
    case CadKind::Vertex: return 83;
    case CadKind::Insert: return 60;
    case CadKind::Kind11: return 45;
    case CadKind::Image: return 5;
    default: return 0;
  }
}

bool WriteCadBox(TStream& S, const TCadBox& Box) {
  TFieldWriter f(S);
  BoxFields(f, Box);
  return f.Done();
}

bool ReadCadBox(TStream& S, TCadBox& Box) {
  return ReadWhole(S, CadBoxBytes, Box, [](TFieldReader& f, TCadBox& b) { BoxFields(f, b); });
}

bool WriteCadAttr(TStream& S, const TCadAttr& Attr) {
  TFieldWriter f(S);
  StoredAttrFields(f, Attr);
  f.Zeros(RunTimeAttrBytes);
  return f.Done();
}

bool ReadCadAttr(TStream& S, TCadAttr& Attr) {
  return ReadWhole(S, CadAttrBytes, Attr, ReadAttrFields);
}

bool WriteCadRec(TStream& S, const TCadRec& Rec) {
  TFieldWriter f(S);
  f.U32(Rec.Handle);
  f.U32(Rec.OwnerBHandle);
  f.U32(Rec.ExtValue);
  BoxFields(f, Rec.Box);
  f.I8(Rec.DspInfo);
  StoredAttrFields(f, Rec.Attr);
  f.Zeros(RunTimeAttrBytes);
  f.U8(Rec.Kind);
  GeometryFields(f, Rec, Rec.Kind);
  f.Zeros(CadGeometryBytes - CadKindGeometryBytes(Rec.Kind));
  return f.Done();
}

bool ReadCadRec(TStream& S, TCadRec& Rec) {
  return ReadWhole(S, CadRecBytes, Rec, ReadRecFields);
}

// Each record is put together in a small buffer and handed on in one write, so a list
// costs the outer stream one call per record instead of one per field.
bool WriteCadRecs(TStream& S, const TAry_CadRec& Recs) {
  TMemoryStream record;
  record.Reserve(CadRecBytes);
  for (const TCadRec& r : Recs) {
    record.Clear();
    if (!WriteCadRec(record, r) || !S.WriteExact(record.Bytes().data(), CadRecBytes)) return false;
  }
  return true;
}

bool ReadCadRecs(TStream& S, std::int32_t Count, TAry_CadRec& Recs) {
  if (Count < 0 || S.Remaining() / CadRecBytes < Count) return false;
  const std::int64_t start = S.Position();
  // Each record's bytes are taken in one read and decoded straight into a fresh array,
  // which is dropped whole when a record fails, so no record needs the all-or-nothing
  // copy of a single read.
  TAry_CadRec read;
  read.SetLength(Count);
  std::array<std::uint8_t, CadRecBytes> bytes;
  for (TCadRec& r : read) {
    bool whole = S.ReadExact(bytes.data(), CadRecBytes);
    if (whole) {
      TReadOnlyMemoryStream record(bytes.data(), bytes.size());
      TFieldReader f(record);
      ReadRecFields(f, r);
      whole = f.Done();
    }
    if (!whole) {
      S.SetPosition(start);
      return false;
    }
  }
  Recs = std::move(read);
  return true;
}
