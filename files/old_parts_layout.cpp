#include "files/old_parts_layout.h"

#include <memory>

#include "files/kvd_raw_records.h"
#include "files/old_picture_data.h"
#include "files/zlib_stream.h"
#include "foundation/sjis_string.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_extents.h"
#include "model/entities/entity_transform.h"
#include "model/records/cad_rec_bytes.h"
#include "platform/picture.h"

namespace {

constexpr std::int64_t cMinRecordBytes = 10;
constexpr std::int64_t cMinPictureBytes = 6;

class TOldPartsReader {
public:
  TOldPartsReader(TRawFieldReader& In, const TOldPartsInput& Input, const TPartsLoadArgs& Args, TPartsData& Out)
      : In(In), Input(Input), Args(Args), Out(Out), V(Input.Version) {}

  void Run();

private:
  void Records();
  void Record(std::int32_t Index);
  void OldAttr(TCadRec& R);
  void NewAttr(TCadRec& R);
  void Geometry(TCadRec& R);
  void EndShapes(TCadRec& R);
  void Box(TCadRec& R) {
    if (!ReadCadBox(In.Stream(), R.Box)) throw TRawReadError("old parts file: data ends early");
  }
  void Pictures();

  TRawFieldReader& In;
  const TOldPartsInput& Input;
  const TPartsLoadArgs& Args;
  TPartsData& Out;
  const std::uint32_t V;
  double BaseX = 0, BaseY = 0;
  std::uint32_t RunId = 1;  // the entity id of the current vertex run
};

void TOldPartsReader::Run() {
  Out.HeaderText2 = In.ShortText(255);
  if (V < 900) {
    In.ShortText(20);
    In.ShortText(20);
  } else {
    Out.Modified = In.F64();
    Out.Modified = In.F64();
  }
  Out.DrawingName = LeftBytes(In.CountedText(), 255);
  Out.Memo = In.CountedText();
  BaseX = In.F64();
  BaseY = In.F64();
  if (Args.HeaderOnly) return;
  const std::int64_t start = In.Position();
  const std::int32_t bytes = In.I32();
  if (bytes < 0 || !In.HasAhead(bytes)) throw TRawReadError("old parts file: bad string pool");
  In.Stream().SetPosition(start);
  if (!LoadStrPool(Out.Pool, In.Stream())) throw TRawReadError("old parts file: bad string pool");
  Records();
  if (V >= 900) Pictures();
}

void TOldPartsReader::Records() {
  const std::int32_t count = In.Count(cMinRecordBytes);
  Out.Elements.Reserve(count);
  for (std::int32_t k = 1; k <= count; ++k) {
    Out.Elements.Append();
    Record(k);
  }
}

void TOldPartsReader::Record(std::int32_t Index) {
  TAry_CadRec& recs = Out.Elements;
  TCadRec& r = recs[Index];
  r.DspInfo = In.I8();
  if (V < 900) OldAttr(r);
  r.Kind = In.U8();
  Geometry(r);
  const bool continuation = r.Kind == CadKind::Vertex && r.PointFlag != VertexFlag::First;
  if (V >= 900 && !continuation) NewAttr(r);
  // A vertex that continues a run shares its run's attributes; other records keep theirs.
  if (continuation && Index > 1 && recs[Index - 1].Kind == CadKind::Vertex) r.Attr = recs[Index - 1].Attr;
  r.Attr.Tag = 0;
  r.Attr.SrcIndex = 0;
  if (r.Kind == CadKind::Vertex) {
    r.Handle = RunId;
    if (IsLastVertexFlag(r.PointFlag)) ++RunId;
  }
  if (r.Kind != CadKind::Kind11) {
    TransformRec(r, true, true, 0, 0, 0, -BaseX, -BaseY, Args.Scale, Args.Scale);
    TransformRec(r, true, true, 0, 0, 0, Args.OffsetX, Args.OffsetY, 1, 1);
  }
  // Runs of files before 800 carry no box: it is made from the placed vertices.
  if (V < 800 && r.Kind == CadKind::Vertex && IsLastVertexFlag(r.PointFlag))
    UpdateRunExtentsAt(0, r.Box.BaseType, false, false, recs, Index);
  if (Out.LastGroupNo < r.Attr.Group) Out.LastGroupNo = r.Attr.Group;
  if (r.Kind == CadKind::Image && static_cast<std::uint32_t>(Out.LastPictureId) < r.PicId)
    Out.LastPictureId = static_cast<std::int32_t>(r.PicId);
  if (Args.WidthModeSwitch != 0 && Args.WidthMode != 0) r.Attr.LineUseWidthSw = Args.WidthMode;
}

void TOldPartsReader::OldAttr(TCadRec& R) {
  std::uint8_t old[56] = {};
  if (V >= 800) {
    In.Bytes(old, 56);
    ConvertOldAttr(old, false, R.Attr);
    TCadAttr& a = R.Attr;
    auto i32 = [&old](int At) {
      return static_cast<std::int32_t>(static_cast<std::uint32_t>(old[At] | old[At + 1] << 8 | old[At + 2] << 16) |
                                       static_cast<std::uint32_t>(old[At + 3]) << 24);
    };
    a.LineCol = i32(32);
    a.FillCol = i32(36);
    a.Fill2Col = i32(40);
    a.LineUseColSw = old[44];
    a.FillUseColSw = old[45];
    a.Fill2UseColSw = old[46];
    a.Alpha = old[47];
  } else {
    const bool withFill = V == 700;
    In.Bytes(old, withFill ? 40 : 36);
    ConvertOldAttr(old, withFill, R.Attr);
  }
}

void TOldPartsReader::NewAttr(TCadRec& R) {
  TCadAttr& A = R.Attr;
  const bool fill = KindStoresFill(R.Kind);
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

void TOldPartsReader::EndShapes(TCadRec& R) {
  if (V >= 800) R.EdgeScaleFix = In.Bool();
  if (V >= 300) {
    R.Edge1 = In.U8();
    R.Edge2 = In.U8();
    R.EdgeSize1 = V >= 900 ? In.F64() : In.F32();
    R.EdgeSize2 = V >= 900 ? In.F64() : In.F32();
  } else {
    R.EdgeSize1 = R.EdgeSize2 = 3.0;
  }
}

void TOldPartsReader::Geometry(TCadRec& R) {
  switch (R.Kind) {
    case CadKind::Point:
      R.X = In.F64();
      R.Y = In.F64();
      R.Z = In.F64();
      if (V >= 800) {
        R.DotType = In.U8();
        R.DotAngle = In.F64();
        R.DotSize = V >= 900 ? In.F64() : In.F32();
      }
      break;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval:
      for (double* d : {&R.X1, &R.Y1, &R.Z1, &R.X2, &R.Y2, &R.Z2}) *d = In.F64();
      EndShapes(R);
      break;
    case CadKind::Circle:
    case CadKind::Arc:
      for (double* d : {&R.CX, &R.CY, &R.CZ, &R.R, &R.SA, &R.EA}) *d = In.F64();
      EndShapes(R);
      R.FlatRatio = 1.0;
      if (V >= 500) {
        R.Slant = In.F64();
        R.FlatRatio = In.F64();
      }
      if (R.FlatRatio == 0) R.FlatRatio = 1.0;
      break;
    case CadKind::Text:
      for (double* d : {&R.MKX, &R.MKY, &R.MKZ, &R.MKX2, &R.MKY2}) *d = In.F64();
      R.LineGapMode = 1;
      R.LineGap2 = 0.25;
      if (V >= 800) {
        R.TextZ2 = In.F64();
        R.LineGapMode = In.U8();
        R.LineGap1 = In.F64();
        R.LineGap2 = In.F64();
      }
      In.U8();
      R.TextIniID = 0;  // old parts never keep a text style
      R.Dire = In.U8();  // the writing direction, kept as stored
      R.Posi = In.U8();
      for (double* d : {&R.Width, &R.Height, &R.Pitch}) *d = V >= 900 ? In.F64() : In.F32();
      R.Angle = V >= 800 ? In.F64() : In.F32();
      R.TextExtra = 1.0;
      if (V >= 800) {
        R.TextExtra = In.F64();
        R.OutLine = In.Bool();
        R.Horizontal = In.Bool();
        R.Vertical = In.Bool();
      }
      R.FontId = In.I32();
      R.TextId = In.I32();
      break;
    case CadKind::Vertex:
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
      if (V >= 500) {
        for (double* d : {&R.InX, &R.InY, &R.OutX, &R.OutY}) *d = In.F64();
        if (V < 800) {
          R.InX = R.OutX = R.X;
          R.InY = R.OutY = R.Y;
        }
      }
      if (V >= 800 && IsLastVertexFlag(R.PointFlag)) Box(R);
      return;
    case CadKind::Insert:
      R.BHandle = In.U32();
      if (V >= 900) {
        R.XScale = In.F64();
        R.YScale = In.F64();
      } else {
        for (double* scale : {&R.XScale, &R.YScale}) {
          const std::int32_t divisor = In.I32();
          const double value = In.F32();
          *scale = divisor == 0 ? 1.0 : value / divisor;  // no divisor: full size
        }
        In.I32();
      }
      R.XLine = In.I32();
      R.YLine = In.I32();
      R.XPitch = In.F64();
      R.YPitch = In.F64();
      Box(R);
      return;
    case CadKind::Kind11:
      R.Kind11Int = In.I32();
      R.Kind11Flag = In.Bool();
      R.Kind11Value1 = In.F64();
      R.Kind11X = In.F64();
      R.Kind11Y = In.F64();
      R.Kind11Value2 = In.F64();
      Box(R);
      return;
    case CadKind::Image:
      R.PicId = In.U32();
      R.PicFlag = In.U8();
      if (V < 900) In.I32();
      Box(R);
      return;
    default: throw TRawReadError("old parts file: unknown record kind");
  }
  if (V >= 900) {
    Box(R);
    return;
  }
  switch (R.Kind) {
    case CadKind::Point: UpdatePointExtents(R); break;
    case CadKind::Circle:
    case CadKind::Arc: UpdateArcExtents(R); break;
    case CadKind::Text:
      if (Args.PaintBox != nullptr) UpdateTextExtents(*Args.PaintBox, Out.Pool, R);
      break;
    default: UpdateLineExtents(R); break;
  }
}

void TOldPartsReader::Pictures() {
  if (Input.Inflater != nullptr) {
    if (!Input.Inflater->FinishAndRewindSource()) throw TRawReadError("old parts file: damaged compressed part");
    In.SwitchTo(*Input.File);
  }
  const std::int32_t count = In.Count(cMinPictureBytes);
  Out.Pictures.Reserve(count);
  for (std::int32_t k = 1; k <= count; ++k) {
    TPicRec& p = Out.Pictures.Append();
    p.Id = In.U32();
    p.PicFormat = In.U8();
    p.Embedded = In.Bool();
    p.Picture = std::make_shared<TPicture>();
    if (static_cast<std::uint32_t>(Out.LastPictureId) < p.Id) Out.LastPictureId = static_cast<std::int32_t>(p.Id);
    if (p.Embedded) RestoreOldPicture(p, ReadOldPictureData(In, p.PicFormat, V >= 903));
  }
}

}  // namespace

void ReadOldPartsLayout(TRawFieldReader& In, const TOldPartsInput& Input, const TPartsLoadArgs& Args,
                        TPartsData& Out) {
  TOldPartsReader reader(In, Input, Args, Out);
  reader.Run();
}
