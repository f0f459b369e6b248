/*
 * Reads the body of an old parts file into TPartsData: texts, the base point, the string pool, the
 * element records and, from version 900, the pictures. Run takes the fields strictly in file
 * order, as each read moves the shared TRawFieldReader on and the version decides which fields are
 * there. Record places each element by base point, scale and offset as soon as it is read, so the
 * box of a vertex run can be made when its last vertex arrives.
 */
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
// Four bytes of id, one of format and one for the embedded flag: 4 + 1 + 1 = 6, all that a picture
// without data takes.
constexpr std::int64_t cMinPictureBytes = 6;

class TOldPartsReader {
public:
  TOldPartsReader(TRawFieldReader& In, const TOldPartsInput& Input, const TPartsLoadArgs& Args, TPartsData& Out)
      : In(In), Input(Input), Args(Args), Out(Out), V(Input.Version) {}

  void Run();

private:
  void Records();
  void Record(std::int32_t Index);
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
  // Each branch must consume its two fields even where the values are dropped, or all later reads
  // would start at the wrong place.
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
  // The pool's byte count is read ahead just to check it against what remains; the position then
  // goes back because LoadStrPool starts from that count.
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
  // The records are those of old drawings, without their ids and area numbers; a
  // circle of radius 0 is kept, as the parts reader always did.
  TKvdIdCounters ids;
  TRawRecordContext context;
  context.In = &In;
  context.Version = V;
  context.PaintBox = Args.PaintBox;
  context.Pool = &Out.Pool;
  context.Ids = &ids;
  context.Layout = PartsRecordLayout;
  ReadRawCadRec(context, Index, recs, true);
  TCadRec& r = recs[Index];
  // Copying from the record just before is enough: if 5, 6 and 7 form a run, 6 takes the
  // attributes of 5, and 7 takes them from 6.
  const bool continuation = r.Kind == CadKind::Vertex && r.PointFlag != VertexFlag::First;
  // A vertex that continues a run shares its run's attributes; other records keep theirs.
  if (continuation && Index > 1 && recs[Index - 1].Kind == CadKind::Vertex) r.Attr = recs[Index - 1].Attr;
  if (r.Kind == CadKind::Text) r.TextIniID = 0;  // old parts never keep a text style
  if (r.Kind == CadKind::Vertex) {
    // For runs of 3 and 2 vertices the handles are 1, 1, 1, 2, 2: the id moves on only after the
    // last vertex has got it.
    r.Handle = RunId;
    if (IsLastVertexFlag(r.PointFlag)) ++RunId;
  }
  if (r.Kind != CadKind::Kind11) {
    TransformRec(r, true, true, 0, 0, 0, -BaseX, -BaseY, Args.Scale, Args.Scale);
    // The offset goes in a second call with scale 1, so Args.Scale does not act on it.
    TransformRec(r, true, true, 0, 0, 0, Args.OffsetX, Args.OffsetY, 1, 1);
  }
  // Runs of files before 800 carry no box: it is made from the placed vertices.
  if (V < 800 && r.Kind == CadKind::Vertex && IsLastVertexFlag(r.PointFlag))
    UpdateRunExtentsAt(0, r.Box.BaseType, false, false, recs, Index);
  if (Out.LastGroupNo < r.Attr.Group) Out.LastGroupNo = r.Attr.Group;
  // Pictures raises LastPictureId too, so it ends no lower than the highest id found in either
  // place.
  if (r.Kind == CadKind::Image && static_cast<std::uint32_t>(Out.LastPictureId) < r.PicId)
    Out.LastPictureId = static_cast<std::int32_t>(r.PicId);
  if (Args.WidthModeSwitch != 0 && Args.WidthMode != 0) r.Attr.LineUseWidthSw = Args.WidthMode;
}

void TOldPartsReader::Pictures() {
  // The pictures lie uncompressed behind the zlib part, which has to be finished before In moves
  // to the file. Without an Inflater the reader goes straight on.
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
    // Made for pictures that are not embedded as well, so Picture is not null even when no data
    // follows.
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
