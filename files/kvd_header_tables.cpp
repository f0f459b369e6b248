/*
 * Writes and reads the header and table sections of a drawing as coded items. A code has meaning
 * only inside its group, so 10 is a width in one group and a position in another, and each writer
 * must stay in step with the reader of its group. The reader gets one item per call: an index item
 * selects a list entry, and the items after it fill that entry until the next index. The
 * selections live in TKvdTableReadState between calls, so item order matters in the lists. The
 * string pool passes through the program-wide StrPool instead of through item values.
 */
#include "files/kvd_header_tables.h"

#include "foundation/sjis_string.h"
#include "model/records/tagged_item.h"
#include "platform/system_colors.h"

const char* const KvdProductName = "Kivado";
const char* const KvdProgramVersion = "1.5.4";

// Filled from codes 7 and 8 of the document data while reading. Being thread_local, they show a
// thread only what it read itself. The writer does not use them.
thread_local std::string KvdHeaderProductName;
thread_local std::string KvdHeaderProgramVersion;

// Clears the calling thread's copies. Without this, a file that lacks items 7 and 8 would leave
// the names of the file read before it.
void ResetKvdHeaderState() {
  KvdHeaderProductName.clear();
  KvdHeaderProgramVersion.clear();
}

namespace {

constexpr int cLayerCount = 256;
// Layers 0 to 255 plus two states, 256 and 257, that have no entry in the layer array.
constexpr int cLayerStateCount = 258;
constexpr int cPenCount = 256;
constexpr int cTextStyleCount = 256;
constexpr int cLinePatValues = LinePatValueCount;

// --- Writing ---

void WriteDocumentData(TKvdItemWriter& W, const TKvdHeader& H) {
  W.Word(1, 1);
  W.Text(2, H.HeaderText2);
  W.Text(3, H.HeaderText3);
  W.Real(10, H.Created);
  W.Real(11, H.Modified);
  W.Text(4, H.DrawingName);
  W.Text(5, H.ProjectName);
  W.Text(6, H.Memo);
  // The constants go out, not the names read from a loaded file, so a drawing that is saved again
  // carries this program's name and version.
  W.Text(7, KvdProductName);
  W.Text(8, KvdProgramVersion);
}

void WritePaper(TKvdItemWriter& W, const TPaperSize& P) {
  W.Word(1, 2);
  W.Real(10, P.Width);
  W.Real(20, P.Height);
  W.Text(2, P.Name);
  W.Byte(150, P.Direction);
  W.Bool(200, P.Lock);
  W.Real(11, P.LeftMargin);
  W.Real(21, P.BottomMargin);
  W.Real(12, P.RightMargin);
  W.Real(22, P.TopMargin);
}

void WriteLayers(TKvdItemWriter& W, const TDrawData& D) {
  W.Word(1, 1);
  for (int j = 0; j < cLayerCount; ++j) {
    const TIni_Layer& l = D.Layers[static_cast<std::size_t>(j)];
    // The index has to precede the layer's values, because the reader puts each value into the
    // layer selected last.
    W.Word(350, static_cast<std::uint16_t>(j));
    W.Byte(150, D.LayerStates[static_cast<std::size_t>(j)]);
    W.Bool(200, l.Shown);
    W.Bool(201, l.Locked);
    W.Int(100, l.Color);
    W.Real(10, l.Width);
    // The signed type travels as an unsigned word: -1 goes out as 65535, and the reader's cast to
    // int16 makes it -1 again.
    W.Word(351, static_cast<std::uint16_t>(l.LineType));
    W.Text(2, l.Name);
  }
  // The states of all texts and of all other elements have no layer record.
  for (int j = cLayerCount; j < cLayerStateCount; ++j) {
    W.Word(350, static_cast<std::uint16_t>(j));
    W.Byte(150, D.LayerStates[static_cast<std::size_t>(j)]);
  }
}

// Patterns named "file|name" were taken over from an external reference and come
// back from its file.
bool IsExternalLinePattern(const TLPat& P) { return PosSjis("|", P.DataName) > 0; }

void WriteLinePatterns(TKvdItemWriter& W, const TDrawData& D, bool IncludeExternal) {
  W.Word(1, 2);
  W.Real(10, D.DrawScale);
  // Clamps the count to 0..MaxLinePats, so a negative count writes no patterns and one that is too
  // large stays within the table.
  const int count = D.LinePatCount < 0 ? 0 : D.LinePatCount > MaxLinePats ? MaxLinePats : D.LinePatCount;
  std::uint16_t n = 0;
  for (int i = 1; i <= count; ++i) {
    const TLPat& p = D.LinePats[i];
    // The name test is Shift-JIS aware because the second byte of a double-byte character can have
    // the same value as "|".
    if (!IncludeExternal && IsExternalLinePattern(p)) continue;
    // Counts written patterns, not table places, so skipped ones leave no gap: with pattern 2 of 3
    // left out, patterns 1 and 3 get the indexes 1 and 2. The pattern's own number follows
    // unchanged in 351.
    W.Word(350, ++n);
    W.Word(351, p.No);
    W.Text(2, p.DataName);
    W.Text(3, p.DXFName);
    for (int l = 1; l <= cLinePatValues; ++l) {
      // Each value is a pair: 150 names its place, counted from 1, and the 100 after it carries
      // the number. The reader relies on that order.
      W.Byte(150, static_cast<std::uint8_t>(l));
      W.Int(100, LinePatValue(p, l));
    }
    W.Int(120, p.Stroke);
    W.Bool(200, p.WDef);
  }
}

void WriteFrame(TKvdItemWriter& W, const TFrameEntryTexts* Texts, const std::string* FrameName) {
  W.Word(1, 3);
  if (Texts != nullptr) {
    // Entries count from 1; element 0 of the array is not written.
    for (int k = 1; k <= KvdFrameEntryCount; ++k) {
      const std::string& t = (*Texts)[static_cast<std::size_t>(k)];
      // An empty entry writes nothing, so on reading, the text already in that entry stays as it
      // was.
      if (t.empty()) continue;
      W.Word(350, static_cast<std::uint16_t>(k));
      W.Text(2, t);
    }
  }
  if (FrameName != nullptr && !FrameName->empty()) W.Text(3, *FrameName);
}

void WritePens(TKvdItemWriter& W, const TDrawData& D) {
  W.Word(1, 4);
  // Pen 0 is left out here, although the reader would accept an index of 0.
  for (int l = 1; l < cPenCount; ++l) {
    const TPenEntry& p = D.Pens[static_cast<std::size_t>(l)];
    W.Word(350, static_cast<std::uint16_t>(l));
    W.Int(100, p.Color);
    W.Real(10, p.Width);
    W.Word(351, static_cast<std::uint16_t>(p.LineType));
  }
}

void WriteTextStyles(TKvdItemWriter& W, const TDrawData& D) {
  W.Word(1, 5);
  for (int l = 1; l < cTextStyleCount; ++l) {
    const TIni_MojiSyu& s = D.TextStyles[static_cast<std::size_t>(l)];
    W.Word(350, static_cast<std::uint16_t>(l));
    W.Byte(150, s.PenNo);
    W.Text(2, s.FontName);
    W.Real(40, s.Width);
    W.Real(41, s.Height);
    W.Real(42, s.Spacing);
  }
}

void WriteGuides(TKvdItemWriter& W, std::uint16_t Group, const TAry_Guide* Guides) {
  // A missing or empty list writes not even its group item, so a reader's list is left untouched.
  if (Guides == nullptr || Guides->Empty()) return;
  W.Word(1, Group);
  for (std::int32_t k = 1; k <= Guides->Count(); ++k) {
    const TGuide& g = (*Guides)[k];
    // The guide index uses the 32-bit code 100 instead of the word 350 of the other lists, so the
    // guide's own integer has to go in 110.
    W.Int(100, k);
    W.Real(10, g.Position);
    W.Bool(200, g.Flag);
    W.Int(110, g.Value);
  }
}

void WriteGrid(TKvdItemWriter& W, const TGridRec& G) {
  W.Word(1, 8);
  W.Byte(150, G.Kind);
  W.Byte(151, G.MainShown);
  W.Byte(152, G.SubShown);
  W.Byte(153, G.Reserved);
  W.Real(40, G.PickDistance);
  W.Real(41, G.Constant);
  W.Byte(154, G.CoordSystem);
  W.Byte(161, G.MainShape);
  W.Byte(162, G.MainMode);
  // X and Y codes are ten apart: 10 and 20 hold the main base, 11 and 21 the main pitch, 12 and 22
  // the sub base, 13 and 23 the sub pitch.
  W.Real(10, G.MainBaseX);
  W.Real(20, G.MainBaseY);
  W.Real(11, G.MainPitchX);
  W.Real(21, G.MainPitchY);
  W.Real(30, G.MainAngle);
  W.Byte(171, G.SubShape);
  W.Byte(172, G.SubMode);
  W.Real(12, G.SubBaseX);
  W.Real(22, G.SubBaseY);
  W.Real(13, G.SubPitchX);
  W.Real(23, G.SubPitchY);
  W.Real(31, G.SubAngle);
}

void WriteStringPool(TKvdItemWriter& W, const TStrPool* Pool) {
  W.Word(1, 9);
  // The item layer writes the program-wide pool.
  if (Pool != nullptr) StrPool = *Pool;
  else StrPool.Clear();
  // The item has no value of its own here; the pool assigned just before is what gets written.
  // That assignment replaces whatever StrPool held, and with no source pool an empty one is
  // written.
  W.Bare(700);
}

void WriteInputSettings(TKvdItemWriter& W, const TInpData& I) {
  W.Word(1, 10);
  W.Byte(150, I.Layer);
  W.Byte(151, I.PenNo);
  W.Byte(152, I.LineUseColSw);
  W.Int(100, I.LineCol);
  W.Byte(153, I.LineUseWidthSw);
  W.Real(10, I.LineWidth);
  W.Int(101, I.LStyle);
  W.Int(102, I.PrintRate);
}

// --- Reading ---

void ReadDocumentData(const TKvdItem& I, TKvdHeader& H, bool& RecomputeAll) {
  switch (I.Code) {
    case 2: H.HeaderText2 = I.Text; break;
    case 3: H.HeaderText3 = I.Text; break;
    case 10: H.Created = I.Real; break;
    case 11:
    // Code 20 is accepted as a second code for the modification time, though the writer uses 11.
    // If both occur, the later item wins.
    case 20: H.Modified = I.Real; break;
    case 4: H.DrawingName = I.Text; break;
    case 5: H.ProjectName = I.Text; break;
    case 6: H.Memo = I.Text; break;
    case 7: KvdHeaderProductName = I.Text; break;
    case 8: KvdHeaderProgramVersion = I.Text; break;
    // WriteDocumentData does not write this code. When it is absent, the caller's flag keeps its
    // value.
    case 200: RecomputeAll = I.Bool(); break;
    default: break;
  }
}

void ReadPaper(const TKvdItem& I, TPaperSize& P) {
  switch (I.Code) {
    case 10: P.Width = I.Real; break;
    case 20: P.Height = I.Real; break;
    case 2: P.Name = I.Text; break;
    case 150: P.Direction = I.U8(); break;
    case 200: P.Lock = I.Bool(); break;
    case 11: P.LeftMargin = I.Real; break;
    case 21: P.BottomMargin = I.Real; break;
    case 12: P.RightMargin = I.Real; break;
    case 22: P.TopMargin = I.Real; break;
    default: break;
  }
}

// Turns an index outside First..Last into -1, which the readers treat as "nothing selected". The
// test is made on the 64-bit value before any narrowing: for layers 257 passes and 258 gives -1.
std::int64_t IndexIn(const TKvdItem& I, std::int64_t First, std::int64_t Last) {
  return I.Int >= First && I.Int <= Last ? I.Int : -1;
}

void ReadLayer(const TKvdItem& I, TKvdTableReadState& S, TDrawData& D) {
  if (I.Code == 350) {
    // A bad index also drops the previous selection; otherwise the items that follow would
    // overwrite the layer before it.
    S.Layer = IndexIn(I, 0, cLayerStateCount - 1);
    return;
  }
  if (S.Layer < 0) return;
  const auto j = static_cast<std::size_t>(S.Layer);
  // Handled ahead of the next range check because states exist for all 258 indexes, layer records
  // for just 256.
  if (I.Code == 150) {
    D.LayerStates[j] = I.U8();
    return;
  }
  // Indexes 256 and 257 end here, as D.Layers has no entry for them.
  if (S.Layer >= cLayerCount) return;
  TIni_Layer& l = D.Layers[j];
  switch (I.Code) {
    case 200: l.Shown = I.Bool(); break;
    case 201: l.Locked = I.Bool(); break;
    case 100: l.Color = I.I32(); break;
    case 10: l.Width = I.Real; break;
    case 351: l.LineType = static_cast<std::int16_t>(I.U16()); break;
    case 2: l.Name = I.Text; break;
    default: break;
  }
}

void ReadLinePattern(const TKvdItem& I, TKvdTableReadState& S, TDrawData& D) {
  switch (I.Code) {
    // The scale belongs to the whole group and needs no selected pattern. Zero or a negative value
    // becomes 1.0.
    case 10: D.DrawScale = I.Real > 0 ? I.Real : 1.0; return;
    case 350:
      S.LinePat = IndexIn(I, 1, MaxLinePats);
      // The count grows to the highest index seen and is not lowered here. Index 5 with a count of
      // 2 makes it 5, even if 3 and 4 never arrive.
      if (S.LinePat > D.LinePatCount) D.LinePatCount = static_cast<std::int32_t>(S.LinePat);
      return;
    // Stored unchecked; the range is tested when the value itself arrives in code 100.
    case 150: S.LinePatValue = I.Int; return;
    default: break;
  }
  if (S.LinePat < 1) return;
  TLPat& p = D.LinePats[static_cast<int>(S.LinePat)];
  switch (I.Code) {
    case 351: p.No = I.U16(); break;
    case 2: p.DataName = I.Text; break;
    case 3: p.DXFName = I.Text; break;
    case 100:
      // LinePatValue yields a reference into the pattern, so the place must lie in
      // 1..cLinePatValues before it is assigned through.
      if (S.LinePatValue >= 1 && S.LinePatValue <= cLinePatValues) LinePatValue(p, static_cast<int>(S.LinePatValue)) = I.I32();
      break;
    case 120: p.Stroke = I.I32(); break;
    case 200: p.WDef = I.Bool(); break;
    default: break;
  }
}

void ReadFrame(const TKvdItem& I, TKvdTableReadState& S, TFrameEntryTexts& Texts, std::string& FrameName) {
  switch (I.Code) {
    case 350: S.FrameEntry = IndexIn(I, 1, KvdFrameEntryCount); break;
    case 2:
      if (S.FrameEntry >= 1) Texts[static_cast<std::size_t>(S.FrameEntry)] = I.Text;
      break;
    // The frame name belongs to no entry, so it is taken whatever index is selected.
    case 3: FrameName = I.Text; break;
    default: break;
  }
}

void ReadPen(const TKvdItem& I, TKvdTableReadState& S, TDrawData& D) {
  if (I.Code == 350) {
    S.Pen = IndexIn(I, 0, cPenCount - 1);
    return;
  }
  if (S.Pen < 0) return;
  TPenEntry& p = D.Pens[static_cast<std::size_t>(S.Pen)];
  switch (I.Code) {
    // Pen colours are converted on reading, while layer colours and the input line colour are
    // stored as they come.
    case 100: p.Color = SystemColorToRgb(I.I32()); break;
    case 10: p.Width = I.Real; break;
    case 351: p.LineType = static_cast<std::int16_t>(I.U16()); break;
    default: break;
  }
}

void ReadTextStyle(const TKvdItem& I, TKvdTableReadState& S, TDrawData& D) {
  if (I.Code == 350) {
    // Style 0 is refused, in line with the writer, which starts at 1.
    S.TextStyle = IndexIn(I, 1, cTextStyleCount - 1);
    return;
  }
  if (S.TextStyle < 1) return;
  TIni_MojiSyu& s = D.TextStyles[static_cast<std::size_t>(S.TextStyle)];
  switch (I.Code) {
    case 150: s.PenNo = I.U8(); break;
    case 2: s.FontName = I.Text; break;
    case 40: s.Width = I.Real; break;
    case 41: s.Height = I.Real; break;
    case 42: s.Spacing = I.Real; break;
    default: break;
  }
}

// Serves both guide lists; the caller passes each list with its own selection and gap allowance.
// False means that SelectListEntry refused the index, and ReadKvdTableItem hands that result on.
bool ReadGuide(const TKvdItem& I, std::int64_t& Current, TAry_Guide& Guides, TKvdGapAllowance& Gaps) {
  if (I.Code == 100) {
    // Deselects first, so that after an index below 1 or a refused one the following values are
    // dropped.
    Current = -1;
    if (I.Int < 1) return true;  // entry 0 takes nothing
    if (!SelectListEntry(Guides, I.Int, Gaps)) return false;
    // Set only after SelectListEntry has succeeded, since later items index the list with it
    // directly.
    Current = I.Int;
    return true;
  }
  if (Current < 1) return true;
  TGuide& g = Guides[static_cast<std::int32_t>(Current)];
  switch (I.Code) {
    case 10: g.Position = I.Real; break;
    case 200: g.Flag = I.Bool(); break;
    case 110: g.Value = I.I32(); break;
    default: break;
  }
  return true;
}

void ReadGrid(const TKvdItem& I, TGridRec& G) {
  switch (I.Code) {
    case 150: G.Kind = I.U8(); break;
    case 151: G.MainShown = I.U8(); break;
    case 152: G.SubShown = I.U8(); break;
    case 153: G.Reserved = I.U8(); break;
    case 40: G.PickDistance = I.Real; break;
    case 41: G.Constant = I.Real; break;
    case 154: G.CoordSystem = I.U8(); break;
    case 161: G.MainShape = I.U8(); break;
    case 162: G.MainMode = I.U8(); break;
    case 10: G.MainBaseX = I.Real; break;
    case 20: G.MainBaseY = I.Real; break;
    case 11: G.MainPitchX = I.Real; break;
    case 21: G.MainPitchY = I.Real; break;
    case 30: G.MainAngle = I.Real; break;
    case 171: G.SubShape = I.U8(); break;
    case 172: G.SubMode = I.U8(); break;
    case 12: G.SubBaseX = I.Real; break;
    case 22: G.SubBaseY = I.Real; break;
    case 13: G.SubPitchX = I.Real; break;
    case 23: G.SubPitchY = I.Real; break;
    case 31: G.SubAngle = I.Real; break;
    default: break;
  }
}

void ReadInputSettings(const TKvdItem& I, TInpData& D) {
  switch (I.Code) {
    case 150: D.Layer = I.U8(); break;
    case 151: D.PenNo = I.U8(); break;
    case 152: D.LineUseColSw = I.U8(); break;
    case 100: D.LineCol = I.I32(); break;
    case 153: D.LineUseWidthSw = I.U8(); break;
    case 10: D.LineWidth = I.Real; break;
    case 101: D.LStyle = I.I32(); break;
    case 102: D.PrintRate = I.I32(); break;
    default: break;
  }
}

}  // namespace

void WriteKvdHeaderSection(TKvdItemWriter& W, const TKvdHeader& Header, const TPaperSize& Paper,
                           const TDrawData& DrawData) {
  W.Word(0, 1);
  WriteDocumentData(W, Header);
  WritePaper(W, Paper);
  W.Word(1, 3);
  W.Real(10, DrawData.Origin.X);
  W.Real(20, DrawData.Origin.Y);
  W.Real(30, DrawData.OriginAux);
  W.Word(1, 4);
  // Flags are reduced to Boolean items, so any nonzero value comes back as 1.
  W.Bool(200, DrawData.FrameShown != 0);
  W.Word(1, 5);
  W.Bool(200, DrawData.FileFlag1 != 0);
  W.Bool(201, DrawData.FileFlag2 != 0);
}

// T.DrawData must be set. The guide lists, frame texts, frame name, string pool and input settings
// may be null.
void WriteKvdTableSection(TKvdItemWriter& W, const TKvdTableSources& T) {
  const TDrawData& d = *T.DrawData;
  W.Word(0, 2);
  WriteLayers(W, d);
  WriteLinePatterns(W, d, T.IncludeExternal);
  WriteFrame(W, T.FrameEntryTexts, T.FrameName);
  WritePens(W, d);
  WriteTextStyles(W, d);
  WriteGuides(W, 6, T.Guides1);
  WriteGuides(W, 7, T.Guides2);
  WriteGrid(W, d.GridRec);
  WriteStringPool(W, T.StringPool);
  if (T.InpData != nullptr) WriteInputSettings(W, *T.InpData);
}

// Drawing.DrawData is dereferenced whatever the group, Header and Paper just for groups 1 and 2.
// Items of an unknown group are ignored.
void ReadKvdHeaderItem(const TKvdItem& Item, std::uint16_t Group, const TKvdDrawingRefs& Drawing, bool& RecomputeAll) {
  TDrawData& d = *Drawing.DrawData;
  switch (Group) {
    case 1: ReadDocumentData(Item, *Drawing.Header, RecomputeAll); break;
    case 2: ReadPaper(Item, *Drawing.Paper); break;
    case 3:
      if (Item.Code == 10) d.Origin.X = Item.Real;
      else if (Item.Code == 20) d.Origin.Y = Item.Real;
      else if (Item.Code == 30) d.OriginAux = Item.Real;
      break;
    case 4:
      if (Item.Code == 200) d.FrameShown = Item.Bool() ? 1 : 0;
      break;
    case 5:
      if (Item.Code == 200) d.FileFlag1 = Item.Bool() ? 1 : 0;
      else if (Item.Code == 201) d.FileFlag2 = Item.Bool() ? 1 : 0;
      break;
    default: break;
  }
}

// Returns false only when a guide index is refused; unknown groups and codes are passed over and
// count as success.
bool ReadKvdTableItem(const TKvdItem& Item, std::uint16_t Group, TKvdTableReadState& State,
                      const TKvdDrawingRefs& Drawing) {
  TDrawData& d = *Drawing.DrawData;
  switch (Group) {
    case 1: ReadLayer(Item, State, d); break;
    case 2: ReadLinePattern(Item, State, d); break;
    case 3: ReadFrame(Item, State, *Drawing.FrameEntryTexts, *Drawing.FrameName); break;
    case 4: ReadPen(Item, State, d); break;
    case 5: ReadTextStyle(Item, State, d); break;
    case 6: return ReadGuide(Item, State.Guide1, *Drawing.Guides1, State.Guide1Gaps);
    case 7: return ReadGuide(Item, State.Guide2, *Drawing.Guides2, State.Guide2Gaps);
    case 8: ReadGrid(Item, d.GridRec); break;
    case 9:
      // The item layer has loaded the pool stream into the program-wide pool.
      if (TagKindOf(Item.Code) == TTagKind::StringPool) *Drawing.StringPool = StrPool;
      break;
    case 10:
      // A caller that passes no InpData has these items skipped.
      if (Drawing.InpData != nullptr) ReadInputSettings(Item, *Drawing.InpData);
      break;
    default: break;
  }
  return true;
}

// Replaces the margins read from the file with those of the first paper definition that agrees in
// size, name and direction. Without a match the file's margins stay.
void MatchPaperDefinition(TPaperSize& Paper) {
  // Bounded by both the count and the array size, so a count larger than the array cannot run past
  // its end.
  for (std::int32_t i = 0; i < IniPaperCount && i < static_cast<std::int32_t>(IniPapers.size()); ++i) {
    const TPaperSize& def = IniPapers[static_cast<std::size_t>(i)];
    // Sizes are compared exactly, without tolerance: a width of 420.001 does not match a
    // definition of 420.
    if (def.Width == Paper.Width && def.Height == Paper.Height && def.Name == Paper.Name &&
        def.Direction == Paper.Direction) {
      Paper.TopMargin = def.TopMargin;
      Paper.BottomMargin = def.BottomMargin;
      Paper.LeftMargin = def.LeftMargin;
      Paper.RightMargin = def.RightMargin;
      return;
    }
  }
}
