/*
 * Reloads the blocks and pictures of a drawing that come from other files. The selected blocks are
 * emptied first; then the reader registered for the file's extension fills a scratch drawing, from
 * which records, texts, line patterns and pictures are carried over into the drawing's own tables.
 * Ids and pattern numbers continue from the highest ones in use, so unloading and setting the
 * counters must come before any loading. The readers sit in one table shared by the whole program,
 * while failures are counted per thread and start at 0 with each refresh.
 */
#include "files/external_refs.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "files/parts_file.h"
#include "model/entities/block_extents.h"
#include "platform/file_system.h"
#include "platform/picture.h"
#include "platform/program_path.h"

// Counts failed blocks and failed pictures together. A block whose file is not found is left out,
// but a picture whose file is not found counts.
thread_local std::int32_t ExternalRefFailures = 0;

namespace {

// 512 shifted by 20 bits is 536,870,912 bytes, or 512 MiB; the LL suffix makes the shift 64 bits
// wide.
constexpr std::int64_t cMaxPictureFileBytes = 512LL << 20;
constexpr std::uint16_t cFirstTakenPatternNo = 300;
constexpr std::uint16_t cReservedPatternsFirst = 250;
constexpr std::uint16_t cReservedPatternsLast = 299;
constexpr std::uint16_t cMinPatternLimit = 255;

// Parts files are read by the parts file reader; their records are numbered anew from
// the drawing's counters, so a file referenced twice gives two runs of distinct ids.
class TPartsRefReader : public TExternalRefReader {
public:
  std::int32_t Read(const TExternalRefRequest& Request, TExternalRefScratch& S, bool& Error) override {
    TPartsLoadArgs args;
    args.PaintBox = Request.PaintBox;
    args.WidthModeSwitch = 1;
    args.WidthMode = Request.BlockKind;
    TPartsData parts;
    if (LoadPartsFile(Request.FileName, args, parts) < 0) {
      Error = true;
      return 0;
    }
    // Renumbering works on the scratch counters, not on the drawing's; Load takes them over only
    // when the read has succeeded and brought records.
    Renumber(parts, S.Ids);
    S.Recs = std::move(parts.Elements);
    S.Pool = std::move(parts.Pool);
    S.Pictures = std::move(parts.Pictures);
    return S.Recs.Count();
  }

private:
  // Pictures come first, because image records look up their new picture id in the map built here.
  // With LastPictureId 40, pictures 1 and 2 become 41 and 42, and an image with PicId 2 then
  // points to 42. An image whose picture is not in the file keeps its PicId.
  static void Renumber(TPartsData& P, TKvdIdCounters& Ids) {
    std::unordered_map<std::uint32_t, std::uint32_t> pictureIds;
    for (TPicRec& p : P.Pictures) {
      const auto id = static_cast<std::uint32_t>(++Ids.LastPictureId);
      pictureIds.emplace(p.Id, id);
      p.Id = id;
    }
    std::unordered_map<std::int32_t, std::int32_t> groups;
    for (std::int32_t i = 1; i <= P.Elements.Count(); ++i) {
      TCadRec& r = P.Elements[i];
      // The vertices of one polyline share a handle. With LastEntityId 100, three vertices in a
      // row, the first flagged First, all get 101 and the next entity gets 102. A vertex that
      // follows no other vertex gets a new handle whatever its flag.
      const bool continuation = r.Kind == CadKind::Vertex && r.PointFlag != VertexFlag::First && i > 1 &&
                                P.Elements[i - 1].Kind == CadKind::Vertex;
      r.Handle = continuation ? P.Elements[i - 1].Handle : static_cast<std::uint32_t>(++Ids.LastEntityId);
      // A group gets its new number when its first member is met, and later members reuse it.
      // Values of 0 or less mean no group and stay.
      if (r.Attr.Group > 0) {
        auto found = groups.find(r.Attr.Group);
        if (found == groups.end()) found = groups.emplace(r.Attr.Group, ++Ids.LastGroupNo).first;
        r.Attr.Group = found->second;
      }
      if (r.Kind == CadKind::Image) {
        const auto found = pictureIds.find(r.PicId);
        if (found != pictureIds.end()) r.PicId = found->second;
      }
    }
  }
};

// The table is built on the first call, so a reader can also be registered while other static
// objects are still being set up.
std::map<std::string, std::shared_ptr<TExternalRefReader>>& Readers() {
  static std::map<std::string, std::shared_ptr<TExternalRefReader>> readers = {
      {".KVP", std::make_shared<TPartsRefReader>()}};
  return readers;
}

// The foreign formats a reference may name; without a registered reader they fail.
bool IsForeignFormat(const std::string& Ext) {
  // Compares exactly, so the extension must already be in upper case and include the dot.
  return Ext == ".DXF" || Ext == ".DWG" || Ext == ".JWW" || Ext == ".JWC" || Ext == ".JWK";
}

bool Selected(const TExternalRefSelection& Which, const std::vector<std::uint32_t>& Ids, std::uint32_t Id) {
  return Which.All || std::find(Ids.begin(), Ids.end(), Id) != Ids.end();
}

// Path, or the file of that name in Fallback when Path names no file. Empty when
// neither exists.
std::string FindFile(const std::string& Path, const std::string& Fallback) {
  if (FileExists(Path)) return Path;
  if (Fallback.empty()) return "";
  // Fallback is put in front as it is, so it must end with a path separator.
  const std::string moved = Fallback + ExtractFileName(Path);
  return FileExists(moved) ? moved : "";
}

class TRefresh {
public:
  TRefresh(QWidget* Owner, const std::string& FileName, const TExternalRefSelection& Which, TPaintBoxView* PaintBox,
           const TExternalRefDrawing& D)
      : Owner(Owner), Fallback(FileName.empty() ? "" : ExtractFilePath(FileName)), Which(Which),
        PaintBox(PaintBox), D(D) {}

  void Run();

private:
  // A block without a file name is an ordinary block and is not touched, even when the selection
  // says All.
  bool IsSelectedRef(const TBlockG& B) const { return !B.FileName.empty() && Selected(Which, Which.BlockIds, B.BHandle); }
  void UnloadSelected();
  void DropPatternsOf(const std::set<std::string>& Names);
  void Load(TBlockG& Block);
  std::int32_t ReadFile(const TBlockG& Block, const std::string& Path, bool& Error);
  void AppendRecords(const TBlockG& Block, std::int32_t Count);
  void TakeLinePatterns(const TBlockG& Block, std::int32_t First);
  std::uint16_t NextPatternNumber();
  void AppendPictures();
  void RefreshPictures();
  void RaiseCounters();

  QWidget* Owner;
  // Folder of the drawing, searched when a stored path no longer leads to a file; empty for a
  // drawing without a file name, which switches that search off.
  const std::string Fallback;
  // Which and D are references, so the caller's objects must outlive this one.
  const TExternalRefSelection& Which;
  TPaintBoxView* PaintBox;
  const TExternalRefDrawing& D;
  // Replaced for each reference, so records, pool and pictures of one file cannot reach the next
  // block.
  std::unique_ptr<TExternalRefScratch> Scratch;
  std::set<std::uint16_t> PatternNumbers;  // in use in the drawing, those given now included
};

void TRefresh::Run() {
  ExternalRefFailures = 0;
  TAry_BlockG& blocks = *D.Blocks;
  UnloadSelected();
  // The counters are assigned, not just raised: after the unload they can also fall back to the
  // highest handle still in use.
  RaiseCounters();
  // Collected after the unload, so the numbers of dropped patterns no longer count as taken.
  for (std::int32_t k = 1; k <= D.DrawData->LinePatCount; ++k) PatternNumbers.insert(D.DrawData->LinePats[k].No);
  for (TBlockG& b : blocks) {
    if (!IsSelectedRef(b)) continue;
    Scratch = std::make_unique<TExternalRefScratch>();
    TDrawData& env = Scratch->Env;
    // TakeLinePatterns later copies from these scratch tables the patterns that the new records
    // use.
    GetEnvTables(env.LinePatCount, env.LinePats, env.Layers, env.Pens, env.TextStyles, true, true, true, true);
    Load(b);
  }
  Scratch.reset();
  // Runs after the blocks, so pictures that a reference has just brought in are refreshed too if
  // they are selected.
  RefreshPictures();
  if (PaintBox != nullptr) UpdateBlockExtents(*PaintBox, true, *D.Elements, *D.BlockRecs, blocks, *D.StringPool);
}

void TRefresh::RaiseCounters() {
  std::uint32_t entity = 0;
  for (const TAry_CadRec* list : {D.Elements, D.BlockRecs})
    for (const TCadRec& r : *list) entity = std::max(entity, r.Handle);
  std::uint32_t block = 0;
  for (const TBlockG& b : *D.Blocks) block = std::max(block, b.BHandle);
  D.Ids->LastEntityId = static_cast<std::int32_t>(entity);
  D.Ids->LastBlockId = static_cast<std::int32_t>(block);
}

// Removes the content of every selected reference in one pass over the block records
// (a pass per reference would cost the records times the references), with their texts
// and pictures, and moves the other blocks' ranges down over the gaps.
void TRefresh::UnloadSelected() {
  TAry_BlockG& blocks = *D.Blocks;
  std::unordered_set<std::uint32_t> selected;
  std::set<std::string> names;
  for (const TBlockG& b : blocks) {
    if (!IsSelectedRef(b)) continue;
    selected.insert(b.BHandle);
    names.insert(b.Name);
  }
  if (selected.empty()) return;
  // removedBefore[i]: the records removed in front of old position i.
  std::vector<std::int32_t> removedBefore(static_cast<std::size_t>(D.BlockRecs->Count()) + 2, 0);
  std::size_t position = 0;
  std::int32_t removed = 0;
  std::vector<std::uint32_t> pictures;
  // position counts the visited records from 1, so the shifts are right only if the predicate runs
  // once per record and in order. If records 3 to 5 go, removedBefore is 3 for record 6 and for
  // record 10, and a block with the range 6 to 10 moves to 3 to 7.
  D.BlockRecs->RemoveIf([&](const TCadRec& R) {
    removedBefore[++position] = removed;
    if (selected.count(R.OwnerBHandle) == 0) return false;
    if (R.Kind == CadKind::Text) {
      std::int32_t text = R.TextId, font = R.FontId;
      if (text != 0) StrPoolDelete(*D.StringPool, text);
      if (font != 0) StrPoolDelete(*D.StringPool, font);
    } else if (R.Kind == CadKind::Image) {
      pictures.push_back(R.PicId);
    }
    ++removed;
    return true;
  });
  for (std::uint32_t pic : pictures) RemovePictureRecord(*D.Pictures, pic, D.Ids->LastPictureId);
  // A position outside the visited records is returned unchanged.
  const auto shifted = [&](std::int32_t Rec) {
    return Rec >= 1 && static_cast<std::size_t>(Rec) <= position ? Rec - removedBefore[static_cast<std::size_t>(Rec)] : Rec;
  };
  for (TBlockG& b : blocks) {
    // An emptied block gets the range 0 to 0 and keeps it if its file cannot be loaded again.
    // Other blocks that are already empty need no shift.
    if (selected.count(b.BHandle) != 0) {
      b.FirstRec = b.LastRec = 0;
    } else if (b.FirstRec >= 1) {
      b.FirstRec = shifted(b.FirstRec);
      b.LastRec = shifted(b.LastRec);
    }
  }
  DropPatternsOf(names);
}

// Removes the line patterns the named references brought: theirs carry the
// reference's name and "|" in front.
void TRefresh::DropPatternsOf(const std::set<std::string>& Names) {
  TDrawData& env = *D.DrawData;
  const auto fromReference = [&Names](const std::string& Pattern) {
    // Each "|" is tried as the end of the name, since block names and pattern names may contain
    // one themselves. "A|B|dash" belongs to a reference "A" as well as to a reference "A|B".
    for (std::size_t bar = Pattern.find('|'); bar != std::string::npos; bar = Pattern.find('|', bar + 1))
      if (Names.count(Pattern.substr(0, bar)) != 0) return true;
    return false;
  };
  std::int32_t kept = 0;
  for (std::int32_t k = 1; k <= env.LinePatCount; ++k)
    if (!fromReference(env.LinePats[k].DataName)) env.LinePats[++kept] = env.LinePats[k];
  env.LinePatCount = kept;
}

void TRefresh::Load(TBlockG& Block) {
  // Cleared first, so that every early return up to the error check leaves the block marked as not
  // loaded.
  Block.Loaded = false;
  const std::string path = FindFile(Block.FileName, Fallback);
  if (path.empty()) return;  // the block stays unloaded, which counts as no failure
  Block.FileName = path;
  TExternalRefScratch& s = *Scratch;
  // The reader counts on a copy, so a failed read uses up no ids of the drawing.
  s.Ids = *D.Ids;
  bool error = false;
  std::int32_t count = 0;
  try {
    count = ReadFile(Block, path, error);
  } catch (const std::exception&) {
    error = true;  // any reader error fails this reference alone
  }
  if (error) {
    ++ExternalRefFailures;
    return;
  }
  Block.Loaded = true;
  // A reader may report more records than it delivered; the smaller number counts. With no records
  // the block still counts as loaded, but its range stays empty and nothing else is taken over.
  count = std::min(count, s.Recs.Count());
  if (count <= 0) return;
  D.Ids->LastEntityId = s.Ids.LastEntityId;
  D.Ids->LastPictureId = s.Ids.LastPictureId;
  D.Ids->LastGroupNo = s.Ids.LastGroupNo;
  // Taken before the append. TakeLinePatterns then works on the records from here to the end of
  // the array, so it has to follow AppendRecords.
  const std::int32_t first = D.BlockRecs->Count() + 1;
  AppendRecords(Block, count);
  TakeLinePatterns(Block, first);
  Block.FirstRec = first;
  Block.LastRec = D.BlockRecs->Count();
  AppendPictures();
}

std::int32_t TRefresh::ReadFile(const TBlockG& Block, const std::string& Path, bool& Error) {
  const std::string ext = UpperCaseAscii(ExtractFileExt(Path));
  const auto found = Readers().find(ext);
  if (found == Readers().end()) {
    // Any other extension without a reader gives no records and no error, so Load marks such a
    // block as loaded but empty.
    Error = IsForeignFormat(ext);  // a format whose reader is missing cannot be read
    return 0;
  }
  TExternalRefRequest request;
  request.FileName = Path;
  request.OwnerWindow = Owner;
  request.PaintBox = PaintBox;
  request.BlockKind = Block.BlockExtra;
  request.Preview = Which.Preview;
  return found->second->Read(request, *Scratch, Error);
}

void TRefresh::AppendRecords(const TBlockG& Block, std::int32_t Count) {
  TExternalRefScratch& s = *Scratch;
  D.BlockRecs->ReserveMore(Count);
  for (std::int32_t i = 1; i <= Count; ++i) {
    TCadRec& r = D.BlockRecs->Append(s.Recs[i]);
    // Whatever owner the reader left in the record, it now belongs directly to the reference's
    // block.
    r.OwnerBHandle = Block.BHandle;
    if (r.Kind != CadKind::Text) continue;
    std::string text, font;
    // Text and font ids are valid only in the pool of the file that was read, so the strings are
    // fetched there and added to the drawing's pool under new ids.
    StrPoolGet(s.Pool, r.TextId, text);
    StrPoolGet(s.Pool, r.FontId, font);
    r.TextId = StrPoolAdd(*D.StringPool, text);
    r.FontId = StrPoolAdd(*D.StringPool, font);
  }
}

std::uint16_t TRefresh::NextPatternNumber() {
  // Goes on from the highest number and does not fill gaps: a highest number of 12 gives 300, and
  // 300 gives 301. After 65535 the result is 0, which tells the caller that no number is left.
  const std::uint16_t highest = PatternNumbers.empty() ? 0 : *PatternNumbers.rbegin();
  if (highest < cFirstTakenPatternNo) return cFirstTakenPatternNo;
  return highest == 0xFFFF ? 0 : static_cast<std::uint16_t>(highest + 1);
}

void TRefresh::TakeLinePatterns(const TBlockG& Block, std::int32_t First) {
  const std::int32_t last = D.BlockRecs->Count();
  std::set<std::uint16_t> used;
  // The styles as read are kept aside, because new numbers can equal old ones. If the drawing's
  // highest number is 300 and the file uses 300 and 301, the first becomes 301 and the second 302.
  // Comparing the current styles would then move the first group's records on to 302 as well.
  std::vector<std::uint16_t> original;
  for (std::int32_t i = First; i <= last; ++i) {
    const std::uint16_t t = (*D.BlockRecs)[i].Attr.LStyle;
    original.push_back(t);
    // Styles from ByPen to ByBlock name no pattern of the table, so they are neither looked up nor
    // renumbered.
    if (t < LineStyle::ByPen || t > LineStyle::ByBlock) used.insert(t);
  }
  const int limit = std::max<int>(used.empty() ? 0 : *used.rbegin(), cMinPatternLimit);
  TDrawData& env = *D.DrawData;
  const TDrawData& from = Scratch->Env;
  for (std::int32_t k = 1; k <= from.LinePatCount; ++k) {
    const TLPat& p = from.LinePats[k];
    if (p.No > limit || used.count(p.No) == 0) continue;
    // When the table is full, the records of the patterns not yet copied keep the number they had
    // in the file.
    if (env.LinePatCount >= MaxLinePats) break;
    const std::uint16_t number = NextPatternNumber();
    if (number == 0) break;  // no number left
    TLPat& copy = env.LinePats[++env.LinePatCount];
    copy = p;
    // The prefix keeps equal names from different files apart, and DropPatternsOf finds the
    // patterns by it at the next unload.
    copy.DataName = Block.Name + "|" + p.DataName;
    copy.DXFName = Block.Name + "|" + p.DXFName;
    copy.No = number;
    PatternNumbers.insert(number);
    for (std::int32_t i = First; i <= last; ++i)
      if (original[static_cast<std::size_t>(i - First)] == p.No) (*D.BlockRecs)[i].Attr.LStyle = number;
  }
}

void TRefresh::AppendPictures() {
  for (const TPicRec& p : Scratch->Pictures) {
    TPicRec& n = D.Pictures->Append();
    n.Id = p.Id;
    n.PicFormat = p.PicFormat;
    n.FileName = p.FileName;
    n.Embedded = p.Embedded;
    n.FileType = p.FileType;
    // An embedded picture is copied in depth, so it does not depend on the scratch drawing.
    // Otherwise an empty picture object is set, so the pointer is not null.
    n.Picture = p.Embedded && p.Picture ? std::make_shared<TPicture>(*p.Picture) : std::make_shared<TPicture>();
  }
}

void TRefresh::RefreshPictures() {
  TAry_PicRec& pictures = *D.Pictures;
  for (TPicRec& p : pictures) {
    if (p.FileName.empty() || !Selected(Which, Which.PictureIds, p.Id)) continue;
    std::string path = p.FileName;
    // The path in the drawing's folder is stored even if no file is there either; the picture then
    // counts as a failure below.
    if (!FileExists(path) && !Fallback.empty()) path = Fallback + ExtractFileName(p.FileName);
    p.FileName = path;
    // Reset first, so that only a successful load in this run marks the picture as embedded.
    p.Embedded = false;
    if (FileExists(path)) {
      if (!p.Picture) p.Picture = std::make_shared<TPicture>();
      p.Embedded = p.Picture->LoadFromFile(path, cMaxPictureFileBytes);
    }
    if (!p.Embedded) ++ExternalRefFailures;
  }
}

}  // namespace

// A null Reader removes the entry for the extension. The key is put in upper case because ReadFile
// looks it up that way, and it includes the dot.
void RegisterExternalRefReader(const std::string& Extension, std::shared_ptr<TExternalRefReader> Reader) {
  const std::string ext = UpperCaseAscii(Extension);
  if (Reader) Readers()[ext] = std::move(Reader);
  else Readers().erase(ext);
}

// Drops readers registered since the start and puts back the built-in one, even if it had been
// replaced or removed.
void ResetExternalRefReaders() {
  Readers().clear();
  Readers()[".KVP"] = std::make_shared<TPartsRefReader>();
}

void RefreshExternalRefs(QWidget* OwnerWindow, const std::string& FileName, const TExternalRefSelection& Which,
                         TPaintBoxView* PaintBox, const TExternalRefDrawing& Drawing) {
  TRefresh refresh(OwnerWindow, FileName, Which, PaintBox, Drawing);
  refresh.Run();
}

// Removes all records with this id and sets LastPictureId to the highest one left, or 0 if the
// list is empty. Removing 9 from 4, 7, 9 gives 7, so the next picture gets 8.
void RemovePictureRecord(TAry_PicRec& Pictures, std::uint32_t Id, std::int32_t& LastPictureId) {
  Pictures.RemoveIf([Id](const TPicRec& P) { return P.Id == Id; });
  std::uint32_t highest = 0;
  for (const TPicRec& p : Pictures) highest = std::max(highest, p.Id);
  LastPictureId = static_cast<std::int32_t>(highest);
}
