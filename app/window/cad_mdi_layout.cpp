// Outside data arriving in a drawing window: a picture dropped from the desktop and the
// layout exchange file of the companion layout program.
#include <QCursor>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_set>

#include "app/window/area_scale.h"
#include "app/window/cad_mdi.h"
#include "app/window/dropped_files.h"
#include "app/window/main_link.h"
#include "app/window/picture_file.h"
#include "app/window/read_failure_message.h"
#include "components/view/qpaint_box.h"
#include "files/layout_exchange_file.h"
#include "model/entities/entity_builders.h"
#include "model/environment/draw_data.h"
#include "model/environment/message_box.h"
#include "model/environment/settings_folder.h"
#include "platform/picture.h"

namespace {

// Takes the last three characters without looking for a dot, so "photo.jpeg" gives "PEG" and is
// not accepted as a picture. A shorter name is used whole, and only ASCII letters are raised.
std::string UpperExtension3(const std::string& FileName) {
  std::string e = FileName.size() >= 3 ? FileName.substr(FileName.size() - 3) : FileName;
  for (char& c : e)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return e;
}

// Ids of the layout added to the drawing's last ids; false when one would leave the
// 32-bit range (a foreign or damaged file).
bool ShiftedId(std::int64_t Id, std::int64_t Last, std::int32_t& Out) {
  // Added in 64 bits, so the overflow shows before narrowing: 5 after a last id of 100 gives 105,
  // while 2147483647 after 1 is refused.
  const std::int64_t v = Id + Last;
  if (v > std::numeric_limits<std::int32_t>::max()) return false;
  Out = static_cast<std::int32_t>(v);
  return true;
}

}  // namespace

bool IsDroppedPicture(const std::string& FileName) {
  const std::string e = UpperExtension3(FileName);
  for (const char* p : {"BMP", "JPG", "WMF", "EMF", "GIF", "PNG", "ICO"})
    if (e == p) return true;
  return false;
}

// DWG counts as a drawing only while the converter is ready; the other kinds do not depend on it.
bool IsDroppedDrawing(const std::string& FileName, bool DwgReady) {
  const std::string e = UpperExtension3(FileName);
  for (const char* p : {"KVD", "DXF", "P21", "SFC", "JWC", "JWW"})
    if (e == p) return true;
  return DwgReady && e == "DWG";
}

// X and Y are pixels of the drawing area. A picture that fails to load is reported and leaves the
// drawing unchanged, since nothing is appended until both records are complete.
bool DropPicture(TFCadMDI& W, const std::string& FileName, int X, int Y) {
  const std::string ext = UpperExtension3(FileName);
  auto picture = std::make_shared<TPicture>();
  if (!LoadPictureFile(FileName, ext, *picture)) {
    CadMessageDlg(PictureLoadFailureMessage(), mtError, {mbOK}, 0, &W);
    return false;
  }
  double w = 0, h = 0;
  PictureSizeMm(*picture, PictureFileDotsPerMm(FileName), w, h);
  const double bx = W.DrawArea->LocalToWorldX(X), by = W.DrawArea->LocalToWorldY(Y);

  TPicRec pic;
  // A negative last id is treated as 0, so new ids start at 1. Pictures and elements are numbered
  // separately.
  pic.Id = static_cast<std::uint32_t>(std::max(0, W.Ids.LastPictureId)) + 1;
  pic.PicFormat = ext == "WMF" || ext == "EMF" ? 1 : ext == "ICO" ? 2 : 0;
  pic.Picture = picture;
  pic.Embedded = true;  // kept in the drawing: the file name stays empty

  const TInpData& in = W.InpData;
  TCadRec img;
  img.Handle = static_cast<std::uint32_t>(std::max(0, W.Ids.LastEntityId)) + 1;
  img.Attr = MakeAttrBlock(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, in.PenNo, 0, in.FillPtn, in.LineCol, in.FillCol,
                           in.Fill2Col, in.LineUseColSw, in.FillUseColSw, in.Fill2UseColSw, in.LineWidth,
                           in.LineUseWidthSw, 100, in.Layer, 0, 0, false);
  img.Kind = CadKind::Image;
  img.Box.BaseType = 5;
  img.Box.BaseX = bx;
  img.Box.BaseY = by;
  // The drop point becomes the centre: a 40 by 20 picture dropped at (100, 50) has its origin at
  // (80, 40).
  img.Box.OrgX = bx - w / 2;
  img.Box.OrgY = by - h / 2;
  img.Box.Width = w;
  img.Box.Height = h;
  // The element refers to its picture by this id alone, so both records have to be appended.
  img.PicId = pic.Id;
  img.PicFlag = 1;
  W.Pictures.Append(pic);
  W.Elements.Append(img);
  W.Ids.LastEntityId = static_cast<std::int32_t>(img.Handle);
  W.Ids.LastPictureId = static_cast<std::int32_t>(pic.Id);
  // The index no longer fits once an element is appended; it is dropped before the undo save and
  // the repaint.
  W.InvalidateElementIndex();
  W.OpeUndo.Save();
  W.Main.UpdateLayerButtons(-1);
  W.DrawArea->Invalidate();
  return true;
}

bool ReadLayoutExchangeFile(TFCadMDI& W) {
  const std::string file = TempDir + LayoutExchangeFileName;
  auto refuse = [&] {
    CadMessageDlg("配置データ「" + file + "」が正しくないため、読込を中止します", mtError, {mbOK}, 0, &W);
    return false;
  };
  TLayoutExchange layout;
  const TLayoutReadResult read = ::ReadLayoutExchangeFile(file, layout);
  if (read == TLayoutReadResult::Missing) {
    CadMessageDlg("配置データ「" + file + "」が見つかりません", mtError, {mbOK}, 0, &W);
    return false;
  }
  if (read != TLayoutReadResult::Ok) return refuse();
  // Past this test the new area's number is at most 50, so it fits the 8-bit area fields of the
  // records below.
  if (W.Areas.size() >= 51) {
    CadMessageDlg("これ以上エリアを追加できません", mtError, {mbOK}, 0, &W);
    return false;
  }

  // What the layout may refer to: the drawing's own blocks and pictures.
  std::unordered_set<std::uint32_t> blocks, pictures;
  for (const TBlockG& b : W.Blocks) blocks.insert(b.BHandle);
  for (const TPicRec& p : W.Pictures) pictures.insert(p.Id);
  // The last ids are fixed before the loop and used as one offset for all records, while the
  // maxima run separately.
  const std::int32_t lastGroup = W.Ids.LastGroupId, lastEntity = W.Ids.LastEntityId;
  const std::int32_t area = static_cast<std::int32_t>(W.Areas.size());
  const double scale = layout.Area.Scale / layout.Area.ScaleDen;

  // Everything is converted into a copy first: a record the drawing cannot take leaves
  // the drawing as it was.
  TAry_CadRec recs;
  recs.Reserve(layout.Recs.Count());
  TStrPool pool = W.Pool;
  std::int32_t maxGroup = lastGroup, maxEntity = lastEntity, dropped = 0;
  for (const TCadRec& src : layout.Recs) {
    // A block or picture the drawing lacks costs only this element. It is counted for the closing
    // warning, unlike an id out of range, which refuses the whole file.
    if ((src.Kind == CadKind::Insert && !blocks.count(src.BHandle)) ||
        (src.Kind == CadKind::Image && !pictures.count(src.PicId))) {
      ++dropped;
      continue;
    }
    TCadRec r = src;
    r.Attr.ParentNo = static_cast<std::uint8_t>(area);
    r.Box.AreaNo = static_cast<std::uint8_t>(area);
    r.Attr.Tag = 0;
    // Group 0 stays ungrouped. Since the offset is constant, members stay together: after a last
    // group of 40, each record of group 3 becomes 43.
    if (r.Attr.Group > 0) {
      if (!ShiftedId(r.Attr.Group, lastGroup, r.Attr.Group)) return refuse();
      maxGroup = std::max(maxGroup, r.Attr.Group);
    }
    if (r.Handle != 0) {
      std::int32_t id = 0;
      if (!ShiftedId(r.Handle, lastEntity, id)) return refuse();
      r.Handle = static_cast<std::uint32_t>(id);
      maxEntity = std::max(maxEntity, id);
    }
    if (r.Kind == CadKind::Text) {
      std::string text, font;
      std::int32_t id = r.TextId;
      // Text and font ids index the layout's own pool, so the strings are fetched there and added
      // to the drawing's pool copy under new ids.
      StrPoolGet(layout.Pool, id, text);
      id = r.FontId;
      StrPoolGet(layout.Pool, id, font);
      r.TextId = StrPoolAdd(pool, text);
      r.FontId = StrPoolAdd(pool, font);
      // The layout program writes the default character width as 600.
      if (r.Width == 600) r.Width = 3.0;
    }
    // Full-size units into the area's: every kind about the area's origin, texts
    // keeping their character sizes.
    if (scale != 1.0) ScaleRecAbout(r, 0, 0, scale, false);
    recs.Append(r);
  }

  // From here on nothing is refused: the area, pool, elements and ids go into the drawing
  // together.
  TCadCutArea a = layout.Area;
  // The area's id is its position in the list, the same number the records were given as parent.
  a.AreaId = area;
  W.Areas.push_back(a);
  // Resized first, so that the new area has a slot when MakeAreaPoly fills it.
  W.AreaPolys.resize(W.Areas.size());
  MakeAreaPoly(area, W.Areas, W.AreaPolys);
  W.Pool = std::move(pool);
  W.Elements.Reserve(W.Elements.Count() + recs.Count());
  for (const TCadRec& r : recs) W.Elements.Append(r);
  // The highest ids in use after the shift, or the old values if no record carried one, so the
  // next new element or group cannot collide.
  W.Ids.LastGroupId = maxGroup;
  W.Ids.LastEntityId = maxEntity;
  W.UpdateAllExtents();
  W.ClearAllSelection();
  W.Main.LoadAreaRows(&W);
  // Saved only after the extents and the selection are settled, so the undo state holds the
  // finished import.
  W.OpeUndo.Save();
  W.DrawArea->Invalidate();
  if (dropped > 0)
    CadMessageDlg("配置データの " + std::to_string(dropped) +
                      " 個の要素は、図面にないブロックまたは画像を参照しているため読み込みませんでした",
                  mtWarning, {mbOK}, 0, &W);
  return true;
}

// The first usable file decides for the whole drop. With a.png before b.dxf only the picture is
// placed; with b.dxf first the drawing is passed on and the picture ignored. Further pictures are
// not placed either.
void DropFiles(TFCadMDI& W, const std::vector<std::string>& Files, int X, int Y) {
  // Asked once, so that both passes over the files judge DWG alike.
  const bool dwg = IsDwgConverterReady();
  std::vector<std::string> kept;
  for (const std::string& f : Files)
    if (IsDroppedPicture(f) || IsDroppedDrawing(f, dwg)) kept.push_back(f);
  // Files of other kinds are ignored without a message.
  if (kept.empty()) return;
  if (IsDroppedPicture(kept.front())) {
    DropPicture(W, kept.front(), X, Y);
    return;
  }
  std::vector<std::string> drawings;
  for (const std::string& f : kept)
    if (IsDroppedDrawing(f, dwg)) drawings.push_back(f);
  W.Main.FileDrop1FileDrop(drawings);
}
