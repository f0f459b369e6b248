/*
 * Turns the block, hatching and drawing-area tables of a drawing into coded items and back. Item 0
 * opens a section and item 1 a group in it; item 100 then selects a table entry, which the items
 * after it fill until the next index. The selection is kept between calls, in TKvdBlockReadState
 * or in the record list reader, so items must arrive in file order. The codes in the read switches
 * mirror the writers', so a change on one side needs the same on the other.
 */
#include "files/kvd_block_sections.h"

#include <algorithm>
#include <unordered_map>

#include "model/environment/file_operations.h"
#include "model/records/record_prefetch.h"

namespace {

void WriteBlockDefinitions(TKvdItemWriter& W, const TAry_BlockG& Blocks, const std::string& Folder) {
  W.Word(1, 1);
  for (std::size_t k = 0; k < Blocks.size(); ++k) {
    const TBlockG& b = Blocks[k];
    W.Int(100, static_cast<std::int32_t>(k));
    W.UInt(400, b.BHandle);
    W.Bool(200, b.External);
    W.Real(10, b.BaseX);
    W.Real(20, b.BaseY);
    W.Byte(150, b.BlockExtra);
    W.Text(2, b.Name);
    std::string path;
    ToRelativePathIf(Folder, b.FileType != 0, b.FileName, path);
    W.Text(3, path);
    // The mode goes out right after the path, because the reader resolves the last text again when
    // the mode arrives; a block without a path gets no mode item.
    if (!path.empty()) W.Byte(151, b.FileType);
  }
}

void WriteBlockRecords(TKvdItemWriter& W, const TAry_BlockG& Blocks, const TAry_CadRec& Recs, bool IncludeExternal) {
  W.Word(1, 2);
  if (IncludeExternal) {
    for (std::int32_t i = 1; i <= Recs.Count(); ++i) WriteKvdElement(W, i, Recs[i], true);
    return;
  }
  std::unordered_map<std::uint32_t, std::int32_t> firstRec;
  // Walking backwards leaves the lowest index for each owner. With owners 5, 5, 7, 5 the map holds
  // 1 for block 5, and the loop below stores records 1 and 2, stops at 3 and leaves out record 4.
  for (std::int32_t i = Recs.Count(); i >= 1; --i) firstRec[Recs[i].OwnerBHandle] = i;
  std::int32_t index = 0;
  for (const TBlockG& b : Blocks) {
    // The test is the file name, not the External flag: a block with External set but no file name
    // still has its records stored.
    if (!b.FileName.empty()) continue;
    const auto found = firstRec.find(b.BHandle);
    if (found == firstRec.end()) continue;
    for (std::int32_t i = found->second; i <= Recs.Count() && Recs[i].OwnerBHandle == b.BHandle; ++i)
      WriteKvdElement(W, ++index, Recs[i], true);
  }
}

// The kinds a block can have; an unknown one is read as kind 2.
std::uint8_t ClampBlockKind(std::uint8_t V) { return V == 0 || V == 1 || V == 3 ? V : 2; }

}  // namespace

void WriteKvdBlockSection(TKvdItemWriter& W, const TAry_BlockG& Blocks, const TAry_CadRec& BlockRecs,
                          bool IncludeExternal, const std::string& Folder) {
  if (Blocks.empty()) return;
  W.Word(0, 3);
  WriteBlockDefinitions(W, Blocks, Folder);
  WriteBlockRecords(W, Blocks, BlockRecs, IncludeExternal);
}

void WriteKvdHatchSection(TKvdItemWriter& W, const TAry_Hatching& Hatchings, const TAry_CadRec& HatchRecs) {
  if (Hatchings.Empty()) return;
  W.Word(0, 4);
  W.Word(1, 1);
  for (std::int32_t k = 1; k <= Hatchings.Count(); ++k) {
    const THatching& h = Hatchings[k];
    W.Int(100, k);
    // An IntField of -1 goes out as 4294967295, the same 32 bits, and the reader takes it back as
    // a signed value.
    W.UInt(400, static_cast<std::uint32_t>(h.IntField));
    W.Byte(150, h.ByteField1);
    W.Byte(151, h.ByteField2);
    W.Real(30, h.D1);
    W.Real(31, h.D2);
    W.Real(10, h.D3);
    W.Real(20, h.D4);
    W.Real(11, h.D5);
    W.Real(21, h.D6);
    W.Real(12, h.D7);
    W.Real(22, h.D8);
    // D10 goes under 40 and D9 under 41, against their numeric order; the reader crosses them the
    // same way.
    W.Real(40, h.D10);
    W.Real(41, h.D9);
    W.Text(2, h.Text1);
    W.Text(3, h.Text2);
  }
  W.Word(1, 2);
  // False leaves out the owner block id (401) and stores ParentNo (153); block records do the
  // reverse.
  for (std::int32_t i = 1; i <= HatchRecs.Count(); ++i) WriteKvdElement(W, i, HatchRecs[i], false);
}

void WriteKvdAreaSection(TKvdItemWriter& W, const TAry_CadCutArea& Areas) {
  W.Word(0, 5);
  W.Word(1, 1);
  for (std::size_t l = 0; l < Areas.size(); ++l) {
    const TCadCutArea& a = Areas[l];
    W.Int(100, static_cast<std::int32_t>(l));
    W.Int(140, a.AreaId);
    W.Text(60, a.Name);
    W.Word(350, a.AreaW1);
    W.Word(351, a.AreaW2);
    W.Word(360, static_cast<std::uint16_t>(a.ScaleDen));  // its low 16 bits; item 101 carries it whole
    // Must stay after item 360, since both fill ScaleDen on reading and the later one wins: 70000
    // gives 4464 from 360, then 70000 from here.
    W.Int(101, a.ScaleDen);
    W.Real(40, a.Scale);
    W.Real(10, a.Left);
    W.Real(20, a.Bottom);
    W.Real(11, a.Width);
    W.Real(21, a.Height);
    W.Real(30, a.AreaZ);
    W.Real(12, a.OrgX);
    W.Real(22, a.OrgY);
    W.Real(13, a.AreaX3);
    W.Real(23, a.AreaY3);
    W.Bool(200, a.Visible);
  }
}

bool TKvdRecordListReader::Select(const TKvdItem& Item) {
  // Cleared before the checks, so that after an ignored or refused index the following items don't
  // land in the record selected before.
  ClearCurrent();
  if (Item.Int < 1) return true;  // no such record: its items are ignored
  if (!SelectListEntry(Recs, Item.Int, Gaps, Fill)) return false;
  Current = Item.I32();
  CurrentRec = &Recs[Current];
  // The slot a few records on, which a following index item fills with a copy of Fill.
  constexpr std::int32_t ahead = 4;
  // begin() points at record 1, so record Current + 4 lies at offset Current + 3. The limit is
  // Capacity, not Count, as that slot may not be in use yet.
  if (Current + ahead <= Recs.Capacity()) PrefetchRecord<true>(Recs.begin() + (Current + ahead - 1));
  return true;
}

bool ReadKvdBlockItem(const TKvdItem& Item, TKvdBlockReadState& State, TAry_BlockG& Blocks, TKvdReadContext& Context) {
  if (Item.Code == 100) {
    State.Block = -1;
    if (Item.Int < 0) return true;
    if (!SelectTableEntry(Blocks, Item.Int, State.BlockGaps)) return false;
    State.Block = Item.Int;
    return true;
  }
  if (State.Block < 0) return true;
  TBlockG& b = Blocks[static_cast<std::size_t>(State.Block)];
  switch (Item.Code) {
    case 400:
      b.BHandle = Item.U32();
      RaiseUnsigned(Context.Ids->LastBlockId, b.BHandle);
      break;
    case 200: b.External = Item.Bool(); break;
    case 10: b.BaseX = Item.Real; break;
    case 20: b.BaseY = Item.Real; break;
    case 150: b.BlockExtra = ClampBlockKind(Item.U8()); break;
    case 2: b.Name = Item.Text; break;
    case 3: ToAbsolutePathIf(Context.Folder, b.FileType != 0, Item.Text, b.FileName); break;
    case 151:
      // The path mode follows its path: the path just read is taken again with it.
      b.FileType = Item.U8();
      ToAbsolutePathIf(Context.Folder, b.FileType != 0, Context.LastText, b.FileName);
      break;
    default: break;
  }
  return true;
}

bool ReadKvdHatchItem(const TKvdItem& Item, TKvdBlockReadState& State, TAry_Hatching& Hatchings) {
  if (Item.Code == 100) {
    State.Hatching = -1;
    if (Item.Int < 1) return true;
    if (!SelectListEntry(Hatchings, Item.Int, State.HatchingGaps)) return false;
    State.Hatching = Item.Int;
    return true;
  }
  if (State.Hatching < 1) return true;
  THatching& h = Hatchings[static_cast<std::int32_t>(State.Hatching)];
  switch (Item.Code) {
    case 400: h.IntField = Item.I32(); break;
    case 150: h.ByteField1 = Item.U8(); break;
    case 151: h.ByteField2 = Item.U8(); break;
    case 30: h.D1 = Item.Real; break;
    case 31: h.D2 = Item.Real; break;
    case 10: h.D3 = Item.Real; break;
    case 20: h.D4 = Item.Real; break;
    case 11: h.D5 = Item.Real; break;
    case 21: h.D6 = Item.Real; break;
    case 12: h.D7 = Item.Real; break;
    case 22: h.D8 = Item.Real; break;
    case 40: h.D10 = Item.Real; break;
    case 41: h.D9 = Item.Real; break;
    case 2: h.Text1 = Item.Text; break;
    case 3: h.Text2 = Item.Text; break;
    default: break;
  }
  return true;
}

void ReadKvdAreaItem(const TKvdItem& Item, TKvdBlockReadState& State, TAry_CadCutArea& Areas) {
  if (Item.Code == 100) {
    // The index is capped here instead of drawing on a gap allowance, so this reader has no
    // failure to return; -1 has the items up to the next index ignored.
    State.Area = Item.Int >= 0 && Item.Int <= MaxCadCutAreas ? Item.Int : -1;
    // Index 3 in a table holding only area 0 grows it to four entries, with 1 and 2 left at their
    // defaults. A -1 never grows it.
    if (State.Area >= static_cast<std::int64_t>(Areas.size())) Areas.resize(static_cast<std::size_t>(State.Area) + 1);
    return;
  }
  if (State.Area < 0) return;
  TCadCutArea& a = Areas[static_cast<std::size_t>(State.Area)];
  switch (Item.Code) {
    case 140: a.AreaId = Item.I32(); break;
    case 60: a.Name = Item.Text; break;
    case 350: a.AreaW1 = Item.U16(); break;
    case 351: a.AreaW2 = Item.U16(); break;
    case 360: a.ScaleDen = Item.U16(); break;
    case 101: a.ScaleDen = Item.I32(); break;
    case 40: a.Scale = Item.Real; break;
    case 10: a.Left = Item.Real; break;
    case 20: a.Bottom = Item.Real; break;
    case 11: a.Width = Item.Real; break;
    case 21: a.Height = Item.Real; break;
    case 30: a.AreaZ = Item.Real; break;
    case 12: a.OrgX = Item.Real; break;
    case 22: a.OrgY = Item.Real; break;
    case 13: a.AreaX3 = Item.Real; break;
    case 23: a.AreaY3 = Item.Real; break;
    case 200: a.Visible = Item.Bool(); break;
    default: break;
  }
}

// Blocks with id 0 go, whatever else they hold. The rest move up, so a State.Block taken earlier
// may no longer point at the same entry.
void PackBlockTable(TAry_BlockG& Blocks) {
  Blocks.erase(std::remove_if(Blocks.begin(), Blocks.end(), [](const TBlockG& B) { return B.BHandle == 0; }),
               Blocks.end());
}
