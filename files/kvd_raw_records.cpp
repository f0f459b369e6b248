/*
 * Decodes one record of the old sequential layout into a list entry. ReadRawCadRec resets the
 * entry and hands it to a TRecordReader, which takes ids, attributes, kind and geometry in the
 * order the version dictates. The data carries no field markers, so a field that is not kept must
 * still be read, or everything after it shifts. Later vertices of a run take values from the entry
 * before them, so records have to be read in ascending index order. Entity, group and picture ids
 * raise the shared counters along the way.
 */
#include "files/kvd_raw_records.h"

#include <cstring>

#include "foundation/tolerance.h"
#include "model/entities/entity_extents.h"
#include "model/records/cad_rec_bytes.h"

namespace {

constexpr double cOldLineWidth = 0.13;
constexpr std::uint8_t cOldUseSw = 2;
constexpr std::uint8_t cMaxDotType = 6;
constexpr std::uint8_t cMaxEdgeShape = 13;
constexpr double cZeroTol = 1e-10;

// Builds the value byte by byte, lowest first, so it works at odd offsets such as Old + 1: bytes
// 2C 01 00 00 give 300.
std::int32_t I32At(const std::uint8_t* P) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | P[i];
  return static_cast<std::int32_t>(v);
}
std::uint16_t U16At(const std::uint8_t* P) { return static_cast<std::uint16_t>(P[0] | (P[1] << 8)); }
// Copied rather than cast because offsets such as 5 and 47 are not aligned for a double; the bytes
// are taken in the machine's own order.
double F64At(const std::uint8_t* P) {
  double v;
  std::memcpy(&v, P, sizeof v);
  return v;
}

// Bytes 0..31 of every old block: the fields up to the layer.
void ConvertOldAttrHead(const std::uint8_t* Old, TCadAttr& A) {
  // The reset gives defaults to whatever the head does not carry, so callers must set colours,
  // width and opacity after this call, not before.
  A = TCadAttr();
  A.ParentNo = Old[0];
  A.LinkNo = I32At(Old + 1);
  A.Dist = F64At(Old + 5);
  A.GroupL = Old[13];
  A.Group = I32At(Old + 14);
  A.KijunID = U16At(Old + 18);
  A.FugoExpNo = Old[20];
  A.GeAttr1 = Old[21];
  A.GeAttr2 = Old[22];
  A.ExAttr1 = Old[23];
  A.ExAttr2 = Old[24];
  A.ExAttr3 = U16At(Old + 25);
  A.LStyle = Old[27];
  A.PenNo = Old[28];
  // Byte 29 is passed over, just as NewAttr drops the byte in front of the fill pattern.
  A.FillPtn = Old[30];
  A.Layer = Old[31];
}

bool IsVertexContinuation(const TCadRec& R) { return R.Kind == CadKind::Vertex && R.PointFlag != VertexFlag::First; }

class TRecordReader {
public:
  TRecordReader(TRawRecordContext& C, std::int32_t Index, TAry_CadRec& Recs, bool BlockMode)
      : C(C), L(C.Layout), In(*C.In), V(C.Version), Index(Index), Recs(Recs), R(Recs[Index]), BlockMode(BlockMode) {}

  bool Read();

private:
  void Header();
  void OldAttr();
  void NewAttr();
  void Geometry();
  void Point();
  void TwoPoint();
  void EndShapes(double& Size1, double& Size2);
  void Circle();
  void Text();
  void Vertex();
  void Insert();
  void Kind11();
  void Image();
  void Box() {
    if (!ReadCadBox(In.Stream(), R.Box)) throw TRawReadError("old file: data ends early");
  }
  void ComputeBox();
  // The list is 1-based, so entry 1 has no predecessor to look at.
  bool PreviousIsVertex() const { return Index > 1 && Recs[Index - 1].Kind == CadKind::Vertex; }

  TRawRecordContext& C;
  const TRawRecordLayout& L;
  TRawFieldReader& In;
  const std::uint32_t V;
  const std::int32_t Index;
  TAry_CadRec& Recs;
  // Refers to the entry inside Recs, so the list must not be reallocated while the reader lives.
  TCadRec& R;
  const bool BlockMode;
};

bool TRecordReader::Read() {
  Header();
  R.DspInfo = In.I8();
  // Version 900 differs by layout: a drawing still has the old block here, before the kind, while
  // a parts file has the new block after the geometry.
  if (V < L.AttrAfterGeometryFrom) OldAttr();
  R.Kind = In.U8();
  Geometry();
  if (V >= L.AttrAfterGeometryFrom) {
    // A later vertex stores no new block and copies its predecessor's attributes, which hands the
    // first vertex's values down the whole run.
    if (!IsVertexContinuation(R)) NewAttr();
    else if (PreviousIsVertex()) R.Attr = Recs[Index - 1].Attr;
  }
  R.Attr.Tag = 0;
  R.Attr.SrcIndex = 0;
  // Tested only after the whole record is consumed, so the stream already stands at the next
  // record, and before the counters are raised, so a dropped circle leaves them unchanged.
  if ((R.Kind == CadKind::Circle || R.Kind == CadKind::Arc) && IsEqualTol(R.R, 0, cZeroTol)) return false;
  RaiseUnsigned(C.Ids->LastEntityId, R.Handle);
  RaiseSigned(C.Ids->LastGroupNo, R.Attr.Group);
  return true;
}

void TRecordReader::Header() {
  R.OwnerBHandle = 0;
  R.ExtValue = 0;
  if (!L.IdHeader) {
    R.Handle = 0;
  } else if (V >= 901) {
    R.Handle = In.U32();
    if (BlockMode) R.OwnerBHandle = In.U32();
    R.ExtValue = In.U32();
  } else if (V >= 800) {
    R.Handle = In.U32();
    // Versions 800 to 900 store the owner outside block mode too; it is read in either case to
    // keep the position, as is the value dropped below.
    const std::uint32_t owner = In.U32();
    if (BlockMode) R.OwnerBHandle = owner;
    In.U32();
  } else {
    // Nothing is stored below 800, so the list index serves as the handle; Vertex replaces it for
    // the later points of a run.
    R.Handle = static_cast<std::uint32_t>(Index);
  }
}

void TRecordReader::OldAttr() {
  std::uint8_t old[57] = {};
  // The line width and its switch sit between the fill switches and the opacity here, which moves
  // the opacity from byte 47 to byte 56.
  if (V == 900) {
    In.Bytes(old, 57);
    ConvertOldAttrHead(old, R.Attr);  // the same bytes 0..31 up to the layer
    R.Attr.LineCol = I32At(old + 32);
    R.Attr.FillCol = I32At(old + 36);
    R.Attr.Fill2Col = I32At(old + 40);
    R.Attr.LineUseColSw = old[44];
    R.Attr.FillUseColSw = old[45];
    R.Attr.Fill2UseColSw = old[46];
    R.Attr.LineWidth = F64At(old + 47);
    R.Attr.LineUseWidthSw = old[55];
    R.Attr.Alpha = old[56];
  } else if (V >= 800) {
    In.Bytes(old, 56);
    ConvertOldAttrHead(old, R.Attr);
    R.Attr.LineCol = I32At(old + 32);
    R.Attr.FillCol = I32At(old + 36);
    R.Attr.Fill2Col = I32At(old + 40);
    R.Attr.LineUseColSw = old[44];
    R.Attr.FillUseColSw = old[45];
    R.Attr.Fill2UseColSw = old[46];
    R.Attr.Alpha = old[47];
    R.Attr.LineWidth = cOldLineWidth;
    R.Attr.LineUseWidthSw = cOldUseSw;
  } else {
    const bool withFill = V == 700;
    In.Bytes(old, withFill ? 40 : 36);
    ConvertOldAttr(old, withFill, R.Attr);
  }
}

// From version 901 the attribute block follows the geometry, its fill fields only for
// the kinds that have a fill.
void TRecordReader::NewAttr() {
  TCadAttr& A = R.Attr;
  // The kind decides which fields exist, so it must have been read before this block.
  const bool fill = KindStoresFill(R.Kind);
  if (!BlockMode) A.ParentNo = In.U8();
  A.LinkNo = In.I32();
  A.Dist = In.F64();
  A.GroupL = In.U8();
  A.Group = In.I32();
  A.KijunID = In.U16();
  A.FugoExpNo = In.U8();
  A.GeAttr1 = In.U8();
  A.GeAttr2 = In.U8();
  A.ExAttr1 = In.U8();
  A.ExAttr2 = In.U8();
  A.ExAttr3 = In.U16();
  A.LStyle = In.U8();
  A.PenNo = In.U8();
  if (fill) {
    In.U8();
    A.FillPtn = In.U8();
  }
  A.Layer = In.U8();
  A.LineCol = In.I32();
  if (fill) {
    A.FillCol = In.I32();
    A.Fill2Col = In.I32();
  }
  A.LineUseColSw = In.U8();
  if (fill) {
    A.FillUseColSw = In.U8();
    A.Fill2UseColSw = In.U8();
  }
  A.LineWidth = In.F64();
  A.LineUseWidthSw = In.U8();
  if (fill) A.Alpha = In.U8();
}

void TRecordReader::Geometry() {
  switch (R.Kind) {
    case CadKind::Point: Point(); break;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval: TwoPoint(); break;
    case CadKind::Circle:
    case CadKind::Arc: Circle(); break;
    case CadKind::Text: Text(); break;
    case CadKind::Vertex: Vertex(); return;  // its box is its run's
    case CadKind::Insert: Insert(); return;
    // This kind and images store their box in every version, so StoredBoxFrom does not apply to
    // them.
    case CadKind::Kind11: Kind11(); Box(); return;
    case CadKind::Image: Image(); Box(); return;
    default: throw TRawReadError("old file: unknown record kind");
  }
  // At version 800, for example, a drawing's line has a stored box, while a parts file's line gets
  // a computed one.
  if (V >= L.StoredBoxFrom) Box();
  else ComputeBox();
}

// Works from the coordinates just read, so it may run only after the kind's own reader.
void TRecordReader::ComputeBox() {
  switch (R.Kind) {
    case CadKind::Point: UpdatePointExtents(R); break;
    case CadKind::Circle:
    case CadKind::Arc: UpdateArcExtents(R); break;
    case CadKind::Text:
      if (C.PaintBox != nullptr && C.Pool != nullptr) UpdateTextExtents(*C.PaintBox, *C.Pool, R);
      break;
    default: UpdateLineExtents(R); break;
  }
}

void TRecordReader::Point() {
  R.X = In.F64();
  R.Y = In.F64();
  R.Z = In.F64();
  if (V >= 900) {
    R.DotType = In.U8();
    R.DotAngle = In.F64();
    R.DotSize = In.F64();
  } else if (V >= 800) {
    R.DotType = In.U8();
    R.DotAngle = In.F64();
    R.DotSize = In.F32();
    if (R.DotType > cMaxDotType) R.DotType = 0;
  }
}

void TRecordReader::EndShapes(double& Size1, double& Size2) {
  // Below 800 the flag comes from GeAttr1, which is already filled because the old attribute block
  // precedes the geometry in those versions.
  R.EdgeScaleFix = V >= 800 ? In.Bool() : R.Attr.GeAttr1 == 1;
  if (V >= 900) {
    R.Edge1 = In.U8();
    R.Edge2 = In.U8();
    Size1 = In.F64();
    Size2 = In.F64();
  } else if (V >= 300) {
    R.Edge1 = In.U8();
    R.Edge2 = In.U8();
    Size1 = In.F32();
    Size2 = In.F32();
    if (R.Edge1 > cMaxEdgeShape) R.Edge1 = 0;
    if (R.Edge2 > cMaxEdgeShape) R.Edge2 = 0;
    // Sizes that are zero within tolerance become exactly 0.
    if (IsEqualTol(Size1, 0, LibEpsilon)) Size1 = 0;
    if (IsEqualTol(Size2, 0, LibEpsilon)) Size2 = 0;
  } else {
    R.Edge1 = 0;
    R.Edge2 = 0;
    Size1 = 3.0;
    Size2 = 3.0;
  }
}

void TRecordReader::TwoPoint() {
  R.X1 = In.F64();
  R.Y1 = In.F64();
  R.Z1 = In.F64();
  R.X2 = In.F64();
  R.Y2 = In.F64();
  R.Z2 = In.F64();
  EndShapes(R.EdgeSize1, R.EdgeSize2);
}

void TRecordReader::Circle() {
  R.CX = In.F64();
  R.CY = In.F64();
  R.CZ = In.F64();
  R.R = In.F64();
  R.SA = In.F64();
  R.EA = In.F64();
  EndShapes(R.EdgeSize1, R.EdgeSize2);
  // Ellipses came with the curves' handles, in version 400, for drawings and parts
  // alike (one writer wrote both).
  if (V >= 400) {
    R.Slant = In.F64();
    R.FlatRatio = In.F64();
  } else {
    R.Slant = 0;
    R.FlatRatio = 1.0;
  }
  // A ratio of zero would flatten the ellipse to a line, so it is read as a full circle.
  if (IsEqualTol(R.FlatRatio, 0, cZeroTol)) R.FlatRatio = 1.0;
}

void TRecordReader::Text() {
  R.MKX = In.F64();
  R.MKY = In.F64();
  R.MKZ = In.F64();
  R.MKX2 = In.F64();
  R.MKY2 = In.F64();
  if (V >= 800) {
    R.TextZ2 = In.F64();
    R.LineGapMode = In.U8();
    // Singles until version 900 widened every single of the record to a double.
    R.LineGap1 = V >= 900 ? In.F64() : In.F32();
    R.LineGap2 = V >= 900 ? In.F64() : In.F32();
  } else {
    R.TextZ2 = 0;
    R.LineGapMode = 1;
    R.LineGap1 = 0;
    R.LineGap2 = 0.25;
  }
  R.TextIniID = In.U8();
  // The writing direction, kept as stored: the drawing's texts are laid out by it.
  R.Dire = In.U8();
  R.Posi = In.U8();
  R.Width = V >= 900 ? In.F64() : In.F32();
  R.Height = V >= 900 ? In.F64() : In.F32();
  R.Pitch = V >= 900 ? In.F64() : In.F32();
  // The angle became a double at version 800, earlier than width, height and pitch, which did so
  // at 900.
  R.Angle = V >= 800 ? In.F64() : In.F32();
  if (V >= 800) {
    R.TextExtra = In.F64();
    R.OutLine = In.Bool();
    R.Horizontal = In.Bool();
    R.Vertical = In.Bool();
  } else {
    R.TextExtra = 1.0;
  }
  R.FontId = In.I32();
  R.TextId = In.I32();
}

void TRecordReader::Vertex() {
  R.PointFlag = In.U8();
  R.PointAttr1 = In.U8();
  R.PointAttr2 = In.U8();
  R.X = In.F64();
  R.Y = In.F64();
  R.Z = In.F64();
  if (V >= 800) {
    R.VertexExtra = In.F64();
    R.AuxX = In.F64();
    R.AuxY = In.F64();
  }
  if (V >= 400) {
    R.InX = In.F64();
    R.InY = In.F64();
    R.OutX = In.F64();
    R.OutY = In.F64();
    // Versions 400 to 799 store four handle values that must be read but are replaced by the
    // vertex's own position.
    if (V < 800) {
      R.InX = R.OutX = R.X;
      R.InY = R.OutY = R.Y;
    }
  }
  // Below 800 the record has no id of its own: a run's vertices share the first's.
  if (V < 800 && R.PointFlag != VertexFlag::First && Index > 1) R.Handle = Recs[Index - 1].Handle;
  // Only the vertex that ends a run carries the box. Below 800 it is computed from the run's
  // entries already in Recs; the limit is 800 in both layouts, whatever StoredBoxFrom says.
  if (!IsLastVertexFlag(R.PointFlag)) return;
  if (V >= 800) Box();
  else UpdateRunExtentsAt(R.Attr.ParentNo, R.Box.BaseType, false, false, Recs, Index);
}

void TRecordReader::Insert() {
  R.BHandle = In.U32();
  const bool pointStored = V >= 900 && L.InsertPointStored;
  if (pointStored) {
    R.BX = In.F64();
    R.BY = In.F64();
  }
  if (V >= 900) {
    R.XScale = In.F64();
    R.YScale = In.F64();
  } else {
    // Old scales are a fraction: value / divisor. A divisor of 0 gives no scale at
    // all, so the insert is taken at full size.
    for (double* scale : {&R.XScale, &R.YScale}) {
      // The divisor comes before the value: divisor 2 and value 1 give a scale of 0.5.
      const std::int32_t divisor = In.I32();
      const double value = In.F32();
      *scale = divisor == 0 ? 1.0 : value / divisor;
    }
    In.I32();
  }
  R.XLine = In.I32();
  R.YLine = In.I32();
  R.XPitch = In.F64();
  R.YPitch = In.F64();
  // Must be read before the lines below, which take the insertion point from the box's base when
  // none is stored.
  Box();
  if (!pointStored) {
    R.BX = R.Box.BaseX;
    R.BY = R.Box.BaseY;
  }
}

void TRecordReader::Kind11() {
  R.Kind11Int = In.I32();
  R.Kind11Flag = In.Bool();
  R.Kind11Value1 = In.F64();
  R.Kind11X = In.F64();
  R.Kind11Y = In.F64();
  R.Kind11Value2 = In.F64();
}

void TRecordReader::Image() {
  R.PicId = In.U32();
  R.PicFlag = In.U8();
  if (V < 900) In.I32();
  // Raised here because Read raises only the entity and group counters.
  RaiseUnsigned(C.Ids->LastPictureId, R.PicId);
}

}  // namespace

void ConvertOldAttr(const std::uint8_t* Old, bool WithFillColour, TCadAttr& Attr) {
  // Must come first, since it resets the whole attribute block.
  ConvertOldAttrHead(Old, Attr);
  if (WithFillColour) Attr.FillCol = I32At(Old + 32);
  Attr.LineUseColSw = Attr.FillUseColSw = Attr.Fill2UseColSw = cOldUseSw;
  Attr.LineWidth = cOldLineWidth;
  Attr.LineUseWidthSw = cOldUseSw;
  Attr.Alpha = 100;
}

void ConvertOldImageAttr(const std::uint8_t* Old, bool WithFillColour, TCadAttr& Attr) {
  ConvertOldAttrHead(Old, Attr);
  if (WithFillColour) Attr.FillCol = I32At(Old + 32);
  Attr.Alpha = 100;
  // The selection value is a run-time mark; a stored one outside the mark range is none.
  const std::int32_t tag = I32At(Old + (WithFillColour ? 36 : 32));
  // For example, a stored 200 becomes 0, while -1 is kept.
  Attr.Tag = tag >= -128 && tag <= 127 ? tag : 0;
  Attr.LStyle = LineStyle::Solid;
}

bool ReadRawCadRec(TRawRecordContext& C, std::int32_t Index, TAry_CadRec& Recs, bool BlockMode) {
  // Fields the version does not store keep these defaults, and nothing remains of a dropped circle
  // when the same index is read again.
  Recs[Index] = TCadRec();
  TRecordReader reader(C, Index, Recs, BlockMode);
  return reader.Read();
}
