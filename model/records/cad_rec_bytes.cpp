#include "model/records/cad_rec_bytes.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "model/records/record_prefetch.h"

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

// Puts the fields of one record into a buffer the caller has sized for the whole form,
// little-endian, without a stream call per field: record lists are written this way.
class TBufferFieldWriter {
public:
  explicit TBufferFieldWriter(std::uint8_t* Out) : P(Out) {}
  void U8(std::uint8_t V) { *P++ = V; }
  void I8(std::int8_t V) { U8(static_cast<std::uint8_t>(V)); }
  void Bool(bool V) { U8(V ? 1 : 0); }
  void U16(std::uint16_t V) { Put(V, 2); }
  void U32(std::uint32_t V) { Put(V, 4); }
  void I32(std::int32_t V) { Put(static_cast<std::uint32_t>(V), 4); }
  void F64(double V) {
    std::uint64_t u;
    std::memcpy(&u, &V, 8);
    Put(u, 8);
  }
  void Zeros(int N) {
    std::memset(P, 0, static_cast<std::size_t>(N));
    P += N;
  }

private:
  void Put(std::uint64_t V, int Bytes) {
    for (int i = 0; i < Bytes; ++i) *P++ = static_cast<std::uint8_t>(V >> (8 * i));
  }
  std::uint8_t* P;
};

// Takes the fields of one record from a buffer known to hold the whole form.
class TBufferFieldReader {
public:
  explicit TBufferFieldReader(const std::uint8_t* In) : P(In) {}
  void U8(std::uint8_t& V) { V = *P++; }
  void I8(std::int8_t& V) { V = static_cast<std::int8_t>(*P++); }
  void Bool(bool& V) { V = *P++ != 0; }
  void U16(std::uint16_t& V) { V = static_cast<std::uint16_t>(Get(2)); }
  void U32(std::uint32_t& V) { V = static_cast<std::uint32_t>(Get(4)); }
  void I32(std::int32_t& V) { V = static_cast<std::int32_t>(static_cast<std::uint32_t>(Get(4))); }
  void F64(double& V) {
    const std::uint64_t u = Get(8);
    std::memcpy(&V, &u, 8);
  }
  void Skip(int N) { P += N; }

private:
  std::uint64_t Get(int Bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < Bytes; ++i) v |= static_cast<std::uint64_t>(*P++) << (8 * i);
    return v;
  }
  const std::uint8_t* P;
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

template <typename F>
void ReadAttrFields(F& f, TCadAttr& a) {
  StoredAttrFields(f, a);
  f.Skip(RunTimeAttrBytes);  // Tag and SrcIndex stay 0
}

template <typename F>
void ReadRecFields(F& f, TCadRec& r) {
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

// The record's stored form for a writer: the run-time attribute fields and the unused
// tail of the geometry are written as zeros.
template <typename F>
void RecFields(F& f, const TCadRec& Rec) {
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
}

// Records travel in batches of this many, so a long list costs the stream one call
// per batch instead of one per field.
constexpr std::size_t RecordsPerBatch = 64;
// Read back in batches of this many: a batch of at least the file stream's own buffer
// (64 KB) is read straight into the batch, not copied through that buffer first.
constexpr std::size_t RecordsPerReadBatch = 256;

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
  return ReadWhole(S, CadAttrBytes, Attr, ReadAttrFields<TFieldReader>);
}

bool WriteCadRec(TStream& S, const TCadRec& Rec) {
  TFieldWriter f(S);
  RecFields(f, Rec);
  return f.Done();
}

bool ReadCadRec(TStream& S, TCadRec& Rec) {
  return ReadWhole(S, CadRecBytes, Rec, ReadRecFields<TFieldReader>);
}

void PackCadRecs(const TCadRec* First, std::size_t Count, std::uint8_t* Out, std::size_t Following) {
  // Every stored field of a record is read, from most of its cache lines: a large
  // list's records lie far beyond the caches, and the one a few places on is fetched
  // while this one is written.
  constexpr std::size_t fetchAhead = 4;
  const std::size_t readable = Count + Following;
  for (std::size_t i = 0; i < Count; ++i) {
    if (i + fetchAhead < readable) PrefetchRecord<false>(First + i + fetchAhead);
    TBufferFieldWriter f(Out + i * CadRecBytes);
    RecFields(f, First[i]);
  }
}

bool WriteCadRecs(TStream& S, const TAry_CadRec& Recs) {
  std::vector<std::uint8_t> batch(RecordsPerBatch * CadRecBytes);
  const std::size_t n = static_cast<std::size_t>(Recs.Count());
  for (std::size_t done = 0; done < n;) {
    const std::size_t k = std::min(n - done, RecordsPerBatch);
    PackCadRecs(Recs.begin() + done, k, batch.data(), n - done - k);
    if (!S.WriteExact(batch.data(), k * CadRecBytes)) return false;
    done += k;
  }
  return true;
}

bool ReadCadRecs(TStream& S, std::int32_t Count, TAry_CadRec& Recs, std::int32_t Spare) {
  if (Count < 0 || S.Remaining() / CadRecBytes < Count) return false;
  const std::int64_t start = S.Position();
  // The bytes are taken a batch at a time and decoded straight into a fresh array,
  // which is dropped whole when the stream fails, so the caller's list is either
  // replaced whole or left as it was.
  TAry_CadRec read;
  if (Spare > 0) read.Reserve(std::int32_t(std::min<std::int64_t>(std::int64_t{Count} + Spare, INT32_MAX - 1)));
  read.SetLength(Count);
  std::vector<std::uint8_t> batch(RecordsPerReadBatch * CadRecBytes);
  std::int32_t done = 0;
  while (done < Count) {
    const std::int32_t n = std::min<std::int32_t>(Count - done, static_cast<std::int32_t>(RecordsPerReadBatch));
    if (!S.ReadExact(batch.data(), static_cast<std::size_t>(n) * CadRecBytes)) {
      S.SetPosition(start);
      return false;
    }
    for (std::int32_t i = 0; i < n; ++i) {
      TBufferFieldReader f(batch.data() + static_cast<std::size_t>(i) * CadRecBytes);
      ReadRecFields(f, read[done + i + 1]);
    }
    done += n;
  }
  Recs = std::move(read);
  return true;
}
