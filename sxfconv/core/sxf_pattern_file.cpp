#include "sxfconv/core/sxf_pattern_file.h"

#include "platform/file_stream.h"
#include "platform/stream.h"
#include "sxfconv/core/conv_helpers.h"

namespace sxfconv {

namespace {

// Field by field; each reader stops at the first field the file no longer holds, so
// the fields after it keep what the caller had.
class TPatternReader {
public:
  explicit TPatternReader(TStream& F) : F(F) {}
  bool Ok() const { return Good; }
  template <typename T>
  void Int(T& Field) {
    std::int32_t v = 0;
    if (Good && (Good = F.ReadI32(v))) Field = static_cast<T>(v);
  }
  void I16(std::int16_t& Field) {
    std::int16_t v = 0;
    if (Good && (Good = F.ReadI16(v))) Field = v;
  }
  void Byte(std::uint8_t& Field) {
    std::uint8_t v = 0;
    if (Good && (Good = F.ReadU8(v))) Field = v;
  }
  void Real(double& Field) {
    double v = 0;
    if (Good && (Good = F.ReadF64(v))) Field = v;
  }
  template <std::size_t N>
  void Text(ConvText<N>& Field) {
    std::string v;
    if (Good && (Good = ReadLenString(F, v, N + 2))) Field = v;
  }
  // A table's count: records beyond Size are read into a scratch record and dropped.
  std::int32_t Count() {
    std::int32_t n = 0;
    Int(n);
    return Good && n > 0 ? n : 0;
  }

private:
  TStream& F;
  bool Good = true;
};

void ReadLineType(TPatternReader& R, ConvLineType& T) {
  R.I16(T.number);
  R.Text(T.name);
  R.Text(T.dxfName);
  for (std::int32_t& v : T.values) R.Int(v);
  R.Byte(T.flag);
  R.Int(T.stroke);
}

void ReadPen(TPatternReader& R, ConvPen& P) {
  R.Int(P.color);
  R.Real(P.width);
  R.I16(P.lineType);
}

void ReadLayer(TPatternReader& R, ConvLayer& L) {
  R.Byte(L.shown);
  R.Byte(L.flag2);
  R.Int(L.color);
  R.Real(L.width);
  R.I16(L.lineType);
  R.Text(L.name);
  R.Text(L.text2);
  R.Text(L.text3);
}

void ReadTextStyle(TPatternReader& R, ConvTextStyle& S) {
  R.Byte(S.kind);
  R.Text(S.fontName);
  R.Real(S.size41);
  R.Real(S.size40);
  R.Real(S.size42);
}

// Reads Count records into Table from entry First on; those past its end are dropped.
// Returns the number of records read whole.
template <typename T, typename F>
std::int32_t ReadTable(TPatternReader& R, std::int32_t Count, std::vector<T>& Table, std::size_t First, F ReadOne) {
  std::int32_t stored = 0;
  for (std::int32_t i = 0; i < Count && R.Ok(); ++i) {
    const std::size_t at = First + static_cast<std::size_t>(i);
    if (at < Table.size()) {
      ReadOne(R, Table[at]);
      if (R.Ok()) ++stored;
    } else {
      T scratch;
      ReadOne(R, scratch);
    }
  }
  return stored;
}

}  // namespace

void ReadSxfPatternFile(TStream& File, ConvDrawing& D) {
  TPatternReader r(File);
  const std::int32_t lineTypes = r.Count();
  if (!r.Ok()) return;
  D.lineTypeCount = ReadTable(r, lineTypes, D.lineTypes, 1, ReadLineType);
  ReadTable(r, r.Count(), D.pens, 0, ReadPen);
  ReadTable(r, r.Count(), D.layers, 0, ReadLayer);
  ReadTable(r, r.Count(), D.textStyles, 0, ReadTextStyle);
}

void ReadSxfPatternFile(const std::string& Path, ConvDrawing& D) {
  TFileStream file(Path, TFileMode::OpenRead);
  if (!file.IsOpen()) return;
  ReadSxfPatternFile(file, D);
}

}  // namespace sxfconv
