/*
 * Builds the bytes of old drawings in memory, with the version number deciding which fields exist
 * and how wide they are. A caller sets the public fields, adds elements through the shape methods,
 * which encode them at once into one buffer and count them, and then asks for the file, which
 * joins the head, the body and, where due, the pictures. The version must therefore be settled
 * before the first element is added. Block definitions, block records and pictures are written
 * into their buffers by the caller, who also keeps the block counts.
 */
#pragma once
// Drawing files of the raw generation (below version 1000) built field by field: the
// parts before the records, then the records the caller adds. The tests and the load
// benchmark build their old files with it instead of keeping binary fixtures.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "files/raw_layout_writer.h"
#include "files/zlib_stream.h"
#include "model/records/cad_rec.h"

namespace kvtest {

// One old drawing: the parts before the records, then records written by the tests.
class TOldDrawing {
public:
  // Version drives the layout even when Text is given, so the two have to agree.
  explicit TOldDrawing(std::uint32_t Version, std::string Text = "") : V(Version), VersionText(std::move(Text)) {}

  std::uint32_t V;
  std::string VersionText;  // the version text; empty: the current magic and V after it
  bool Compressed = false;
  double LayerWidth = 0.5;
  std::string PoolLines;
  TRawWriter Records;  // the element records
  // Written ahead of the records and must match them. The shape methods raise it; code that writes
  // to Records directly has to do so itself.
  std::int32_t RecordCount = 0;
  // Must begin with its own picture count: Body writes a count of 0 only when this is empty.
  TRawWriter Pictures;  // what follows the hatch records (or the elements below 800)
  std::int32_t BlockCount = 0;
  TRawWriter BlockDefs;
  TRawWriter BlockRecords;
  std::int32_t BlockRecordCount = 0;

  std::string Head() const {
    TRawWriter w;
    if (!VersionText.empty()) {
      // A head of this form holds neither V nor the compression flag.
      w.Short(VersionText, 10);
    } else {
      w.Raw("\x07Kivado.", 8).I32(V).U8(Compressed ? 1 : 0);
    }
    return w.Bytes;
  }

  std::string Body() const {
    TRawWriter w;
    w.Short("図面2", 255).Short("t3", 10);
    // Below 900 the dates are texts, and the second one is deliberately not a date.
    if (V >= 900) w.F64(40000.5).F64(40001.25);
    else w.Short("2001/02/03 04:05:06", 20).Short("bad date", 20);
    w.Counted("図面名").Counted("工事名").Counted("メモ");
    if (V >= 900) w.F64(420).F64(297).U8(1).F64(1).F64(2).F64(3).F64(4).Counted("A3");
    else w.I16(1);
    if (V >= 901) w.F64(5).F64(6).F64(7);
    w.U8(0);
    if (V >= 900) w.Zeros(105).U8(0);
    w.Zeros(258);
    // These two versions have no layer table; all others get 256 entries.
    if (VersionText != "1.0.00" && VersionText != "1.0.01")
      for (int l = 0; l < 256; ++l) w.U8(1).U8(1).I32(l).F64(LayerWidth).U8(1).Counted("L");
    if (V >= 900) {
      w.I32(0);
      // The sizes 50 and 255 are fixed by the layout and are not written, so the loop bounds must
      // stay as they are.
      for (int k = 1; k <= 50; ++k) w.Counted("");
      for (int k = 1; k <= 255; ++k) w.I32(k).F64(0.25).U8(1);
      for (int k = 1; k <= 255; ++k) w.U8(1).Counted("ＭＳ ゴシック").F64(3.5).F64(3.5).F64(0);
      w.I32(0).I32(0);
    }
    if (V >= 800) {
      w.I32(BlockCount).Raw(BlockDefs.Bytes.data(), BlockDefs.Bytes.size());
      w.I32(0);  // hatchings
    }
    w.I32(0);  // areas beside area 0
    w.I32(0).Short("base", 255).I16(0).I16(0).I16(1);
    // A double from 900, a float from 400 to 899, and absent below 400.
    if (V >= 900) w.F64(1);
    else if (V >= 400) w.F32(1);
    for (int k = 0; k < 9; ++k) w.F64(k == 2 || k == 3 ? 100 : 0);
    if (V >= 900) w.U8(1);
    w.Pool(PoolLines);
    w.I32(RecordCount).Raw(Records.Bytes.data(), Records.Bytes.size());
    if (V >= 800) {
      w.I32(BlockRecordCount).Raw(BlockRecords.Bytes.data(), BlockRecords.Bytes.size());
      w.I32(0);  // hatch records
    }
    if (V >= 200 && Pictures.Bytes.empty()) w.I32(0);
    return w.Bytes;
  }

  // The head stays outside the zlib stream, since it holds the flag that tells whether there is
  // one. Uncompressed, Pictures is left out; FileWithPictures adds it.
  std::string File() const {
    if (!Compressed) return Head() + Body();
    // Below 1000 the pictures follow the zlib stream.
    const std::string body = Body();
    const std::vector<std::uint8_t> z = CompressZlib(body.data(), body.size());
    return Head() + std::string(z.begin(), z.end()) + Pictures.Bytes;
  }

  // The file with its picture part (uncompressed files keep it after the records).
  std::string FileWithPictures() const {
    // File has already appended the pictures here; adding them again would store them twice.
    if (Compressed) return File();
    return File() + Pictures.Bytes;
  }

  // Element-mode record header and attribute block up to the kind.
  void Start(TRawWriter& W, std::uint32_t Id, std::uint8_t Kind, int GroupFlag = 0, std::int32_t Group = 0,
             bool BlockMode = false, std::uint32_t Owner = 0) const {
    // From 901 the owner is written for block records only, giving 12 bytes against 8 for an
    // element; from 800 to 900 it is always written. Below 800 the id is not stored at all.
    if (V >= 901) {
      W.I32(Id);
      if (BlockMode) W.I32(Owner);
      W.I32(0);
    } else if (V >= 800) {
      W.I32(Id).I32(Owner).I32(0);
    }
    W.U8(0);
    // Up to 900 the attributes stand before the kind; from 901 NewAttr writes them after the shape
    // instead.
    if (V == 900) W.Raw(OldAttr(0, Group, GroupFlag, 1, 0).data(), 32).I32(0).I32(0).I32(0).U8(2).U8(2).U8(2).F64(0.35).U8(2).U8(100);
    else if (V >= 800 && V < 900) W.Raw(OldAttr(0, Group, GroupFlag, 1, 0).data(), 32).I32(0).I32(0).I32(0).U8(2).U8(2).U8(2).U8(100).Zeros(8);
    else if (V < 800) W.Bytes += OldAttr(0, Group, GroupFlag, 1, 0, V == 700);
    W.U8(Kind);
  }
  // Does nothing below 901, so the shape methods can call it without asking for the version. Kinds
  // with a fill get 2 + 8 + 2 + 1 = 13 more bytes, spread over four places, so the order of these
  // lines is the layout.
  void NewAttr(TRawWriter& W, std::uint8_t Kind, std::int32_t Group = 0, bool BlockMode = false) const {
    if (V < 901) return;
    const bool fill = KindStoresFill(Kind);
    if (!BlockMode) W.U8(0);
    W.I32(0).F64(0).U8(0).I32(Group).I16(0).Zeros(5).I16(0).U8(1).U8(0);
    if (fill) W.U8(0).U8(0);
    W.U8(3).I32(0xFF);
    if (fill) W.I32(0).I32(0);
    W.U8(0);
    if (fill) W.U8(0).U8(0);
    W.F64(0.18).U8(0);
    if (fill) W.U8(100);
  }
  // Writes 19 bytes from 900, 11 from 800, 10 from 300 and none below that.
  void EndShapes(TRawWriter& W) const {
    if (V >= 800) W.U8(0);
    if (V >= 900) W.U8(1).U8(2).F64(4).F64(5);
    else if (V >= 300) W.U8(1).U8(2).F32(4).F32(5);
  }
  // Serves any kind stored as two points. GroupFlag reaches the file only below 901, as NewAttr
  // does not take it.
  void Line(std::uint32_t Id, std::uint8_t Kind, double X1, double Y1, double X2, double Y2, int GroupFlag = 0) {
    Start(Records, Id, Kind, GroupFlag);
    Records.F64(X1).F64(Y1).F64(0).F64(X2).F64(Y2).F64(0);
    EndShapes(Records);
    if (V >= 800) Records.Box(TCadBox());
    NewAttr(Records, Kind);
    ++RecordCount;
  }
  void Circle(std::uint32_t Id, double R) {
    Start(Records, Id, CadKind::Circle);
    Records.F64(10).F64(20).F64(0).F64(R).F64(0).F64(2 * M_PI);
    EndShapes(Records);
    if (V >= 400) Records.F64(0).F64(0);  // an axis ratio of 0 reads as 1
    if (V >= 800) Records.Box(TCadBox());
    NewAttr(Records, CadKind::Circle);
    ++RecordCount;
  }
  // A run shares one box and one attribute block: from 901 the flags 1, 0, 2 write the attributes
  // with the first vertex and the box with the last. Each vertex still counts as a record.
  void Vertex(std::uint32_t Id, std::uint8_t Flag, double X, double Y) {
    Start(Records, Id, CadKind::Vertex);
    Records.U8(Flag).U8(0).U8(0).F64(X).F64(Y).F64(0);
    if (V >= 800) Records.F64(0).F64(0).F64(0);
    if (V >= 400) Records.F64(99).F64(99).F64(99).F64(99);
    if (V >= 800 && Flag >= 2) Records.Box(TCadBox());
    if (Flag == 1) NewAttr(Records, CadKind::Vertex);
    ++RecordCount;
  }
  void Text(std::uint32_t Id, std::int32_t TextId, double Height, std::uint8_t Dire = 0) {
    Start(Records, Id, CadKind::Text);
    Records.F64(1).F64(2).F64(0).F64(3).F64(4);
    if (V >= 900) Records.F64(0).U8(1).F64(0).F64(0.25);
    else if (V >= 800) Records.F64(0).U8(1).F32(0).F32(0.25);
    Records.U8(0).U8(Dire).U8(1);
    // Below 900 the heights are floats: 2.5 survives exactly, 2.7 comes back rounded.
    if (V >= 900) Records.F64(Height).F64(Height).F64(Height);
    else Records.F32(static_cast<float>(Height)).F32(static_cast<float>(Height)).F32(static_cast<float>(Height));
    if (V >= 800) Records.F64(0).F64(1).U8(0).U8(0).U8(0);
    else Records.F32(0);
    Records.I32(0).I32(TextId);
    if (V >= 800) Records.Box(TCadBox());
    NewAttr(Records, CadKind::Text);
    ++RecordCount;
  }
  // Writes the box in every version, unlike the other shapes, which have it from 800. The caller
  // must put a picture with this PicId into Pictures.
  void Image(std::uint32_t Id, std::uint32_t PicId) {
    Start(Records, Id, CadKind::Image);
    Records.I32(PicId).U8(0);
    if (V < 900) Records.I32(0);
    Records.Box(TCadBox());
    NewAttr(Records, CadKind::Image);
    ++RecordCount;
  }
};

}  // namespace kvtest
