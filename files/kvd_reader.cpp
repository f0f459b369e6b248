/*
 * Checks the header of a drawing file, then runs through its tagged items: code 0 opens a section,
 * code 1 a group within it, and other codes carry values. ReadKvdMainPart builds a
 * TMainPartReader, whose Loop pulls items from a cursor and whose Dispatch hands them on by the
 * current Section and Group. For a compressed file the cursor starts on the zlib stream and is
 * replaced by one on the file itself at the picture section or the end. Run then packs and
 * completes the arrays, unless the read was cancelled or stopped early on request.
 */
#include "files/kvd_reader.h"

#include <new>
#include <stdexcept>
#include <memory>

#include "files/kvd_block_sections.h"
#include "files/kvd_format.h"
#include "files/kvd_header_tables.h"
#include "files/kvd_item_cursor.h"
#include "files/kvd_items.h"
#include "files/kvd_picture_trailer.h"
#include "files/zlib_stream.h"
#include "model/entities/entity_extents.h"
#include "model/records/tagged_item.h"
#include "platform/program_path.h"

thread_local std::int64_t KvdLoadProgressTotal = 0;

bool ReportLoadProgress(const TLoadProgressFunc& Progress, std::int64_t Position) {
  return Progress && Progress(Position, KvdLoadProgressTotal);
}

TRecExtentsUpdater RecExtentsUpdater(TPaintBoxView& PaintBox, const TStrPool& Pool) {
  return [&PaintBox, &Pool](TAry_CadRec& Recs, std::int32_t Index) { UpdateRecExtents(PaintBox, Pool, Recs, Index); };
}

void ResetKvdReaderState() {
  ResetKvdHeaderState();
  KvdLoadProgressTotal = 0;
}

bool ReadKvdFileHeader(TStream& Stream, TKvdFileHeader& Header) {
  Header = TKvdFileHeader();
  std::uint8_t magic[sizeof KvdMagic] = {};
  std::uint8_t flag = 0;
  std::int32_t version = 0;
  std::int32_t length = 0;
  // The && chain reads the fields in file order and stops at the first failure. Files older than
  // KvdVersion have no length field: their flag is read straight after the version and LengthField
  // stays 0.
  const bool ok = Stream.SetPosition(0) && Stream.ReadExact(magic, sizeof magic) &&
                  std::equal(magic, magic + sizeof magic, KvdMagic) && Stream.ReadI32(version) &&
                  (version < KvdVersion || Stream.ReadI32(length)) && Stream.ReadU8(flag);
  if (!ok) {
    Stream.SetPosition(0);
    return false;
  }
  Header.Version = version;
  Header.LengthField = length;
  Header.Compressed = flag != 0;
  return true;
}

namespace {

// Section numbers as the read loop keeps them.
constexpr int cBeforeFirstSection = 0;
constexpr int cOtherSection = 8;
constexpr int cEndSection = 9;
constexpr int cItemsPerProgressReport = 50;

// Folds the file's section numbers into the loop's own: 5 stays 5, while 8, 9 or 42 become
// cOtherSection. A 9 in the file is therefore not taken for cEndSection, which only
// KvdSection::End gives.
int SectionFor(std::uint16_t N) {
  if (N >= 1 && N <= 7) return N;
  if (N == KvdSection::End) return cEndSection;
  return N == 0 ? cBeforeFirstSection : cOtherSection;
}

class TMainPartReader {
public:
  TMainPartReader(TStream& File, TInflateStream* Decompressor, const std::string& FileName,
                  const TKvdDrawingRefs& Drawing, const TKvdReadOptions& Options, TKvdReadOutcome& Outcome)
      : File(File),
        D(WithScratchParts(Drawing, Scratch)),
        Options(Options),
        Outcome(Outcome),
        Elements(*D.Elements, true, true),
        BlockRecs(*D.BlockRecs, true, true),
        HatchRecs(*D.HatchRecs, false, false),
        Inflater(Decompressor) {
    if (Decompressor != nullptr) Cursor = std::make_unique<TKvdItemCursor>(*Decompressor, Decompressor);
    else Cursor = std::make_unique<TKvdItemCursor>(File, nullptr);
    Context.Items = Cursor.get();
    Context.Folder = ExtractFilePath(FileName);
    Context.Ids = D.Ids;
  }

  bool Run();

private:
  enum class TEnd { Finished, Failed, HeaderDone, Cancelled };

  TEnd Loop();
  bool ReadItem(TKvdItem& Item);
  bool OpenSection(std::uint16_t N);
  bool Dispatch(const TKvdItem& Item);
  TKvdRecordListReader* ListTakingValues();
  void ClearCurrentRecords();
  void CloseAreas();
  void Close();

  TStream& File;
  // Has to stay declared before D, and D before the three list readers: members are initialised in
  // the order of declaration, D is made with Scratch, and the list readers are made from the parts
  // of D.
  std::unique_ptr<TKvdDrawingStore> Scratch;
  TKvdDrawingRefs D;
  const TKvdReadOptions& Options;
  TKvdReadOutcome& Outcome;
  TKvdReadContext Context;
  int Section = cBeforeFirstSection;
  std::uint16_t Group = 0;
  TKvdTableReadState Tables;
  TKvdBlockReadState BlocksAndAreas;
  TKvdPictureReadState PictureState;
  TKvdRecordListReader Elements;
  TKvdRecordListReader BlockRecs;
  TKvdRecordListReader HatchRecs;
  TInflateStream* Inflater;  // while the items come from the zlib part
  std::unique_ptr<TKvdItemCursor> Cursor;
};

// Finished and Failed both go through Close, so the arrays of a damaged file are packed and
// completed as far as they were read.
bool TMainPartReader::Run() {
  D.Areas->resize(1);
  D.DrawData->LayerStates[LayerStateTexts] = LayerState::ShownEditable;
  D.DrawData->LayerStates[LayerStateVectors] = LayerState::ShownEditable;
  TEnd end = TEnd::Failed;
  try {
    end = Loop();
  } catch (const std::invalid_argument&) {
    end = TEnd::Failed;  // a string pool line whose id is no number: a damaged file
  } catch (const std::bad_alloc&) {
    end = TEnd::Failed;  // data that really is there but more than memory holds
  }
  switch (end) {
    case TEnd::HeaderDone:
      if (Options.SummaryOnly) CloseAreas();
      return true;
    case TEnd::Cancelled: Outcome.Cancelled = true; return false;
    case TEnd::Finished:
    case TEnd::Failed: break;
  }
  Close();
  return end == TEnd::Finished;
}

// The first item has to open a section. Any other leaves Section at cBeforeFirstSection, a later
// section number 0 sets it back there, and in both cases the loop ends as Failed.
TMainPartReader::TEnd TMainPartReader::Loop() {
  TKvdItem item;
  int sinceReport = 0;
  do {
    if (!ReadItem(item)) return TEnd::Failed;
    if (item.Code == 0) {
      // Tests the section being left: the header is complete only when the item that opens the
      // next section arrives.
      if (Options.HeaderOnly && Section == KvdSection::Header) return TEnd::HeaderDone;
      // Tests the section about to open. With >= a file without elements stops too, at the next
      // higher section or the end item.
      if (Options.SummaryOnly && item.U16() >= KvdSection::Elements) return TEnd::HeaderDone;
      if (!OpenSection(item.U16())) return TEnd::Failed;
    } else if (item.Code == 1) {
      Group = item.U16();
      ClearCurrentRecords();
    } else if (!Dispatch(item)) {
      return TEnd::Failed;
    }
    if (++sinceReport == cItemsPerProgressReport) {
      sinceReport = 0;
      if (ReportLoadProgress(Options.Progress, Cursor->Position())) return TEnd::Cancelled;
    }
    // The values of a record's fields follow without an item each, up to the next
    // progress report, so that the reports come where they would item by item.
    if (TKvdRecordListReader* list = ListTakingValues()) {
      for (;;) {
        // With 12 items counted, the list may take 38 more values. If it takes all 38, the count
        // reaches 50, a report is made and the next round may take 50; if it takes fewer, the
        // outer loop reads the next item.
        sinceReport += list->ValuesAfter(*Cursor, Context, cItemsPerProgressReport - sinceReport);
        if (sinceReport < cItemsPerProgressReport) break;
        sinceReport = 0;
        if (ReportLoadProgress(Options.Progress, Cursor->Position())) return TEnd::Cancelled;
      }
    }
  } while (Section != cEndSection && Section != cBeforeFirstSection);
  return Section == cEndSection ? TEnd::Finished : TEnd::Failed;
}

bool TMainPartReader::ReadItem(TKvdItem& Item) {
  if (!Cursor->Next(Item)) return false;
  if (Item.Code >= 2 && Item.Code <= 9) Context.LastText = Item.Text;  // the ordinary texts
  return true;
}

bool TMainPartReader::OpenSection(std::uint16_t N) {
  Section = SectionFor(N);
  ClearCurrentRecords();
  // The picture trailer (and anything from section 7 on) lies after the zlib stream.
  if (Inflater != nullptr && N >= KvdSection::Pictures) {
    if (!Inflater->FinishAndRewindSource()) return false;
    Inflater = nullptr;
    Cursor = std::make_unique<TKvdItemCursor>(File, nullptr);
    // Assigning the new cursor has destroyed the one Context.Items was set to, so Context must be
    // moved over before another item is read.
    Context.SwitchTo(*Cursor);
    // Positions now count bytes of the file instead of decompressed bytes, so the total has to be
    // in the same measure.
    KvdLoadProgressTotal = File.Size();
  }
  return true;
}

bool TMainPartReader::Dispatch(const TKvdItem& Item) {
  // Items 650..699 are followed by the data bytes item 440 announced, whatever the
  // section: stepping over them keeps the data from being read as items.
  if (Item.Code >= 650 && Item.Code <= 699)
    return ReadKvdPictureData(Item, Section == KvdSection::Pictures && Group == 1, PictureState, *D.Pictures, Context);
  if (Item.Code == 440) {
    PictureState.DataLength = Item.U32();
    return true;
  }
  switch (Section) {
    case KvdSection::Header: ReadKvdHeaderItem(Item, Group, D, Outcome.RecomputeAll); return true;
    case KvdSection::Tables: return ReadKvdTableItem(Item, Group, Tables, D);
    case KvdSection::Blocks:
      if (Options.SummaryOnly) return true;
      if (Group == 1) return ReadKvdBlockItem(Item, BlocksAndAreas, *D.Blocks, Context);
      if (Group == 2) return BlockRecs.Item(Item, Context);
      return true;
    case KvdSection::Hatchings:
      if (Options.SummaryOnly) return true;
      if (Group == 1) return ReadKvdHatchItem(Item, BlocksAndAreas, *D.Hatchings);
      if (Group == 2) return HatchRecs.Item(Item, Context);
      return true;
    case KvdSection::Areas:
      if (Group == 1) ReadKvdAreaItem(Item, BlocksAndAreas, *D.Areas);
      return true;
    case KvdSection::Elements:
      if (Group == 1) return Elements.Item(Item, Context);
      return true;
    case KvdSection::Pictures:
      if (Group == 1) return ReadKvdPictureItem(Item, PictureState, *D.Pictures, Context);
      return true;
    default: return true;  // an unknown section is stepped over item by item
  }
}

// The record list whose items Dispatch would hand on now, if any.
TKvdRecordListReader* TMainPartReader::ListTakingValues() {
  // Must follow the conditions in Dispatch, or values would go to a list whose items are being
  // skipped. Elements need no SummaryOnly test, as Loop returns before that section opens.
  switch (Section) {
    case KvdSection::Elements: return Group == 1 ? &Elements : nullptr;
    case KvdSection::Blocks: return Group == 2 && !Options.SummaryOnly ? &BlockRecs : nullptr;
    case KvdSection::Hatchings: return Group == 2 && !Options.SummaryOnly ? &HatchRecs : nullptr;
    default: return nullptr;
  }
}

void TMainPartReader::ClearCurrentRecords() {
  Elements.ClearCurrent();
  BlockRecs.ClearCurrent();
  HatchRecs.ClearCurrent();
}

void TMainPartReader::CloseAreas() {
  MatchPaperDefinition(*D.Paper);
  // Index 0 is an area like the others: with 4 entries areaCount is 3 and the outlines 0 to 3 are
  // made.
  const std::int32_t areaCount = static_cast<std::int32_t>(D.Areas->size()) - 1;
  D.AreaPolys->resize(static_cast<std::size_t>(areaCount) + 1);
  for (std::int32_t l = 0; l <= areaCount; ++l) MakeAreaPoly(l, *D.Areas, *D.AreaPolys);
}

void TMainPartReader::Close() {
  PackElementRecords(*D.Elements);
  PackElementRecords(*D.BlockRecs);
  PackBlockTable(*D.Blocks);
  // The paper and the areas are settled before the elements are completed, for the
  // watcher.
  CloseAreas();
  if (Options.Watcher != nullptr) Options.Watcher->Begin(D);
  CompleteElementExtents(*D.Elements, Options.UpdateExtents, Options.Watcher);
  // No watcher is passed: it is told of the drawing's own elements, not of those inside blocks.
  CompleteElementExtents(*D.BlockRecs, Options.UpdateExtents);
  // Hatch records keep their boxes as read, but the mask must not stay behind as a
  // selection mark.
  for (TCadRec& r : *D.HatchRecs) r.Attr.Tag = 0;
}

}  // namespace

bool ReadKvdMainPart(TStream& File, TInflateStream* Decompressor, const std::string& FileName,
                     const TKvdDrawingRefs& Drawing, const TKvdReadOptions& Options, TKvdReadOutcome& Outcome) {
  // Cleared for a caller that reuses Outcome; RecomputeAll is left alone because its incoming
  // value counts.
  Outcome.Cancelled = false;
  TMainPartReader reader(File, Decompressor, FileName, Drawing, Options, Outcome);
  return reader.Run();
}
