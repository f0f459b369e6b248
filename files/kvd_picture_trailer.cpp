/*
 * Chooses, writes and reads the pictures kept behind a drawing's main part. ChooseKvdPictures
 * returns pointers into the caller's list, so that list must stay unchanged until
 * WriteKvdPictureTrailer has written them. Reading is driven item by item from outside:
 * ReadKvdPictureItem notes the selected entry and the announced length in TKvdPictureReadState,
 * and ReadKvdPictureData uses both when the data item comes. An entry's kind (150) and length
 * (440) must therefore precede its 650, the order the writer keeps.
 */
#include "files/kvd_picture_trailer.h"

#include <memory>
#include <unordered_set>

#include "files/kvd_item_cursor.h"
#include "model/environment/file_operations.h"
#include "platform/file_stream.h"
#include "platform/picture.h"

namespace {

bool StoresData(std::uint8_t Kind) { return Kind <= 2; }

// The graphic in its kind's stored form; empty when it has none.
std::vector<std::uint8_t> GraphicBytes(const TPicRec& P) {
  TMemoryStream data;
  if (P.Picture != nullptr) {
    if (P.PicFormat == 1) P.Picture->SaveMetafile(data);
    else P.Picture->SaveAsBmp(data);
  }
  return std::move(data.Bytes());
}

bool RestoreGraphic(TPicRec& P, const std::vector<std::uint8_t>& Data) {
  if (Data.empty()) return true;  // stored without data: nothing to restore
  if (!P.Picture) P.Picture = std::make_shared<TPicture>();
  const bool ok = P.PicFormat == 1 ? P.Picture->LoadMetafile(Data.data(), Data.size())
                                   : P.Picture->LoadBmp(Data.data(), Data.size());
  // Set only after the graphic decoded; an entry stored without data keeps the flag it had.
  if (ok) P.Embedded = true;
  return ok;
}

}  // namespace

std::vector<const TPicRec*> ChooseKvdPictures(const TAry_PicRec& Pictures, const TAry_BlockG& Blocks,
                                              const TAry_CadRec& BlockRecs, bool IncludeExternal) {
  // The picture list counts from 1, so slot 0 is spare and k indexes both.
  std::vector<bool> leftOut(static_cast<std::size_t>(Pictures.Count()) + 1, false);
  if (!IncludeExternal) {
    std::unordered_set<std::uint32_t> externalBlocks;
    for (const TBlockG& b : Blocks)
      if (!b.FileName.empty()) externalBlocks.insert(b.BHandle);
    for (const TCadRec& r : BlockRecs) {
      if (r.Kind != CadKind::Image || externalBlocks.count(r.OwnerBHandle) == 0) continue;
      for (std::int32_t k = 1; k <= Pictures.Count(); ++k) {
        // Entries already left out are passed over, so duplicates go one per image: with two
        // entries of id 5, two external images showing 5 leave out both, a single one only the
        // first.
        if (!leftOut[static_cast<std::size_t>(k)] && Pictures[k].Id == r.PicId) {
          leftOut[static_cast<std::size_t>(k)] = true;
          break;
        }
      }
    }
  }
  std::vector<const TPicRec*> chosen;
  for (std::int32_t k = 1; k <= Pictures.Count(); ++k)
    if (!leftOut[static_cast<std::size_t>(k)] && Pictures[k].Id != 0) chosen.push_back(&Pictures[k]);
  return chosen;
}

void WriteKvdPictureTrailer(TKvdItemWriter& W, const std::vector<const TPicRec*>& Pictures,
                            const std::string& Folder) {
  W.Word(1, 1);
  std::int32_t k = 0;
  for (const TPicRec* p : Pictures) {
    W.Int(100, ++k);
    W.UInt(400, p->Id);
    W.Byte(150, p->PicFormat);
    if (!p->FileName.empty()) {
      std::string path;
      ToRelativePathIf(Folder, p->FileType != 0, p->FileName, path);
      W.Text(2, path);
      W.Byte(151, p->FileType);
    } else if (StoresData(p->PicFormat)) {
      const std::vector<std::uint8_t> data = GraphicBytes(*p);
      W.UInt(440, static_cast<std::uint32_t>(data.size()));
      W.Bare(650);
      // Stream() flushes the writer's buffered items first, which puts the raw bytes directly
      // behind code 650.
      if (!W.Stream().WriteExact(data.data(), data.size())) throw EInOutError("drawing file: write failed");
    }
  }
  W.Word(0, 99);
}

bool ReadKvdPictureItem(const TKvdItem& Item, TKvdPictureReadState& State, TAry_PicRec& Pictures,
                        TKvdReadContext& Context) {
  if (Item.Code == 100) {
    // Deselected first, so that after an index below 1 the following items are ignored and do not
    // land in the previous entry.
    State.Picture = -1;
    if (Item.Int < 1) return true;
    if (!SelectListEntry(Pictures, Item.Int, Context)) return false;
    State.Picture = Item.Int;
    TPicRec& p = Pictures[Item.I32()];
    if (!p.Picture) p.Picture = std::make_shared<TPicture>();
    return true;
  }
  if (Item.Code == 440) {
    // Kept even when no entry is selected, because the data step needs the length to step over the
    // bytes.
    State.DataLength = Item.U32();
    return true;
  }
  if (State.Picture < 1) return true;
  TPicRec& p = Pictures[static_cast<std::int32_t>(State.Picture)];
  switch (Item.Code) {
    case 400:
      p.Id = Item.U32();
      RaiseUnsigned(Context.Ids->LastPictureId, p.Id);
      break;
    case 150: p.PicFormat = Item.U8(); break;
    // The writer puts the name before its path type (151), so this result rests on the type the
    // entry has so far; item 151 resolves the name again from LastText once the type is known.
    case 2: ToAbsolutePathIf(Context.Folder, p.FileType != 0, Item.Text, p.FileName); break;
    case 151:
      p.FileType = Item.U8();
      ToAbsolutePathIf(Context.Folder, p.FileType != 0, Context.LastText, p.FileName);
      break;
    default: break;
  }
  return true;
}

bool ReadKvdPictureData(const TKvdItem& Item, bool InPictureSection, TKvdPictureReadState& State,
                        TAry_PicRec& Pictures, TKvdReadContext& Context) {
  const std::int64_t length = State.DataLength;
  const bool restore = Item.Code == 650 && InPictureSection && State.Picture >= 1 &&
                       StoresData(Pictures[static_cast<std::int32_t>(State.Picture)].PicFormat);
  if (!restore) return Context.Items->Skip(length);
  // The length comes from the file: the bytes must be there before a buffer is made.
  std::vector<std::uint8_t> data;
  if (!Context.Items->HasAhead(length) || !Context.Items->Take(length, data)) return false;
  return RestoreGraphic(Pictures[static_cast<std::int32_t>(State.Picture)], data);
}
