// The TABLES section of the DXF export: VPORT, LTYPE, LAYER, STYLE, VIEW, UCS, APPID,
// DIMSTYLE and BLOCK_RECORD, with the safe, unique DXF names of the layers.

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "exchange/dxf/dxf_write_state.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_builders.h"
#include "model/environment/binary_settings.h"
#include "model/environment/main_settings.h"
#include "model/text/font_table.h"
#include "model/text/mtext.h"
#include "model/text/vertical_text.h"
#include "platform/program_path.h"

namespace {

// Groups of a table head: 0 TABLE, 2 Name, its handle, (V > 0) 100 AcDbSymbolTable.
void TableHead(TDxfWriteState& S, const char* Name) {
  AddDxfGroup(S, "  0", "TABLE");
  AddDxfGroup(S, "  2", Name);
  NextTableHandle(S);
  if (S.Version > 0) AddDxfGroup(S, 100, "AcDbSymbolTable");
}

// Starts one table entry and leaves it open for the caller's groups. The subclass markers (100)
// are left out for version 0, since R12 does not know them.
void EntryHead(TDxfWriteState& S, const char* Kind, const char* Record) {
  AddDxfGroup(S, "  0", Kind);
  NextEntityHandle(S);
  if (S.Version > 0) {
    AddDxfGroup(S, 100, "AcDbSymbolTableRecord");
    AddDxfGroup(S, 100, Record);
  }
}

void EndTab(TDxfWriteState& S) { AddDxfGroup(S, "  0", "ENDTAB"); }

// Writes the groups in the order given, which matters because DXF readers rely on a leading 0 or
// 100 to tell what the following codes mean.
void AddPairs(TDxfWriteState& S, std::initializer_list<std::pair<int, const char*>> Pairs) {
  for (const auto& [code, value] : Pairs) AddDxfGroup(S, code, value);
}

// One fixed active viewport, with no value taken from the drawing. Group 40 is the view height and
// 41 the ratio of width to height, so the view is 302.94 high and about 403.92 wide.
void WriteVPort(TDxfWriteState& S) {
  TableHead(S, "VPORT");
  AddDxfGroup(S, 70, "     1");
  EntryHead(S, "VPORT", "AcDbViewportTableRecord");
  AddPairs(S, {{2, "*ACTIVE"}, {70, "     0"}, {10, "0.0"},    {20, "0.0"},      {11, "1.0"},     {21, "1.0"},
               {12, "210.0"},  {22, "148.5"},  {13, "0.0"},    {23, "0.0"},      {14, "10.0"},    {24, "10.0"},
               {15, "10.0"},   {25, "10.0"},   {16, "0.0"},    {26, "0.0"},      {36, "1.0"},     {17, "0.0"},
               {27, "0.0"},    {37, "0.0"},    {40, "302.94"}, {41, "1.333333"}, {42, "50.0"},    {43, "0.0"},
               {44, "0.0"},    {50, "0.0"},    {51, "0.0"},    {71, "     0"},   {72, "   100"}, {73, "     1"},
               {74, "     1"}, {75, "     0"}, {76, "     0"}, {77, "     0"},   {78, "     0"}});
  EndTab(S);
}

// Leaves the entry unfinished: the caller must add the element count (73), the total length (40)
// and then the elements (49). The 65 in group 72 is the character code of "A", the alignment DXF
// prescribes.
void LineTypeEntry(TDxfWriteState& S, const std::string& Name, const std::string& Description) {
  EntryHead(S, "LTYPE", "AcDbLinetypeTableRecord");
  AddDxfGroup(S, "  2", Name);
  AddDxfGroup(S, 70, "    64");
  AddDxfGroup(S, " 3", Description);
  AddDxfGroup(S, 72, "    65");
}

void WriteLType(TDxfWriteState& S) {
  TableHead(S, "LTYPE");
  const std::int32_t count = std::min<std::int32_t>(S.Env.LinePatCount, MaxLinePats);
  AddDxfGroup(S, 70, "     " + std::to_string(count + (S.HiddenOutput ? 3 : 2)));
  for (const char* name : {"BYBLOCK", "BYLAYER", "CONTINUOUS"}) {
    LineTypeEntry(S, name, std::string(name) == "CONTINUOUS" ? "CONTINUOUS" : "");
    AddDxfGroup(S, 73, "    0");
    AddDxfGroup(S, 40, "    0");
  }
  for (std::int32_t n = 1; n <= count; ++n) {
    const TLPat& p = S.Env.LinePats[n];
    // Ten lengths in thousandths, dash and gap in turn. The sum is taken while all are still
    // positive; then every second one is negated, as DXF marks gaps. 3000 and 1000 become 3 and -1
    // with a total of 4.
    const std::int32_t raw[10] = {p.P1, p.P2, p.P3, p.P4, p.P5, p.P6, p.P7, p.P8, p.P9, p.P10};
    double d[10], sum = 0;
    for (int k = 0; k < 10; ++k) sum += d[k] = raw[k] / 1000.0;
    for (int k = 1; k < 10; k += 2) d[k] = -d[k];
    // A positive Stroke sets the length of the whole pattern, and the elements are scaled to fit:
    // with Stroke 8000, the elements 3 and -1 of total 4 become 6 and -2. A sum of 0 is excluded
    // because it is the divisor.
    if (p.Stroke > 0 && sum != 0) {
      for (double& v : d) v = (p.Stroke / 1000.0) * v / sum;
      sum = p.Stroke / 1000.0;
    }
    // Counts up to the last element that is not zero, so only trailing zeros are dropped. A zero
    // between others stays, since DXF reads it as a dot and the turn of dash and gap depends on
    // it: 3, -1, 0, -1 gives 4 elements.
    int m = 0;
    for (int k = 0; k < 10; ++k)
      if (d[k] != 0 && !std::isnan(d[k])) m = k + 1;
    if (m == 0) sum = 0;
    LineTypeEntry(S, p.DXFName, "");
    AddDxfGroup(S, 73, "    " + std::to_string(m));
    AddDxfGroup(S, 40, "    " + DxfPlainReal(sum));
    for (int k = 0; k < m; ++k) {
      AddDxfGroup(S, 49, "    " + DxfPlainReal(d[k]));
      if (S.Version > 0) AddDxfGroup(S, 74, "    0");
    }
  }
  EndTab(S);
}

// The cast keeps the bytes of double-byte characters from counting as blank: where char is signed,
// those above 127 would be negative and so below the space.
bool BlankOrControl(char C) { return static_cast<unsigned char>(C) <= ' '; }

// An empty name counts as unnamed too, since all_of is true for an empty range.
bool IsUnnamed(const std::string& Name) {
  return std::all_of(Name.begin(), Name.end(), BlankOrControl);
}

// Which layers the LAYER table lists.
std::vector<bool> LayersInUse(const TDxfWriteState& S) {
  // Save mode 1 lists all 256 layers, used or not. Otherwise a layer is listed if a drawing record
  // that is not a hidden frame record, or a record of any block, lies on it.
  std::vector<bool> used(256, DrawingSettings.LayerTableSaveMode == 1);
  if (DrawingSettings.LayerTableSaveMode == 1) return used;
  for (std::int32_t i = 1; i <= S.DrawRecCount; ++i) {
    const TCadRec& r = (*S.DrawRecs)[i];
    if (!DxfHiddenFrameRecord(S, r, false)) used[r.Attr.Layer] = true;
  }
  for (std::int32_t i = 1; i <= S.BlockRecCount; ++i) used[(*S.BlockRecs)[i].Attr.Layer] = true;
  return used;
}

// Fills S.LayerNames for all 256 layers in three steps: safe names, numbers for used layers
// without a name, then suffixes for duplicates. Unused layers take part in the last step, so a
// listed layer can get a suffix because of one that is not listed.
void NameLayers(TDxfWriteState& S, const std::vector<bool>& Used) {
  S.LayerNames.assign(256, std::string());
  for (int i = 0; i < 256; ++i)
    S.LayerNames[i] = MakeDxfNameSafe(S.LayerNameSetting == 2 ? IniLayers[i].OutName : S.DrawData->Layers[i].Name);
  std::int32_t k = 0;
  for (int i = 0; i < 256; ++i) {
    if (!Used[i] || !IsUnnamed(S.LayerNames[i])) continue;
    // The number counts unnamed used layers, not layer indices, and is split into two hex digits:
    // the nineteenth has k = 18 and becomes "1-2".
    S.LayerNames[i] = DxfHexDigit(k / 16) + "-" + DxfHexDigit(k % 16);
    ++k;
  }
  // A later layer whose name an earlier one already has gets the first free "_n"
  // suffix. The names are compared folded once each, and the free suffix is looked up
  // in a count of the folded names: most of the 256 names are usually the same empty
  // one, and comparing every candidate with every name took seconds.
  std::vector<std::string> folded(256);
  std::unordered_map<std::string, int> taken;
  for (int i = 0; i < 256; ++i) ++taken[folded[i] = UpperCaseAscii(S.LayerNames[i])];
  // The earlier layer keeps its name and the later one gives way. "Wall", "WALL" and "wall" become
  // "Wall", "WALL_1" and "wall_2", because the third finds WALL_1 already taken after folding.
  for (int i = 0; i < 255; ++i)
    for (int j = i + 1; j < 256; ++j) {
      if (folded[i] != folded[j]) continue;
      for (std::int32_t n = 1;; ++n) {
        std::string candidate = S.LayerNames[j] + "_" + std::to_string(n);
        std::string key = UpperCaseAscii(candidate);
        // A name its last holder gave up stays in the map with a count of 0, so being found is not
        // enough to be taken.
        if (const auto it = taken.find(key); it != taken.end() && it->second > 0) continue;
        // The old name is released before folded[j] is overwritten below; afterwards it could no
        // longer be looked up.
        --taken[folded[j]];
        ++taken[key];
        S.LayerNames[j] = std::move(candidate);
        folded[j] = std::move(key);
        break;
      }
    }
}

// NameLayers must run before the entries, which take their names from S.LayerNames.
void WriteLayer(TDxfWriteState& S) {
  TableHead(S, "LAYER");
  const std::vector<bool> used = LayersInUse(S);
  AddDxfGroup(S, 70, "   " + std::to_string(std::count(used.begin(), used.end(), true) + 1));
  NameLayers(S, used);
  for (int i = 0; i < 256; ++i) {
    if (!used[i]) continue;
    const TIni_Layer& l = S.Layers[i];
    EntryHead(S, "LAYER", "AcDbLayerTableRecord");
    AddDxfGroup(S, "  2", S.LayerNames[i]);
    AddDxfGroup(S, 70, l.Locked ? "    4" : "    0");
    const std::int32_t c = NearestPaletteColor(l.Color);
    // DXF marks a layer that is switched off by a negative colour number: a hidden layer of colour
    // 3 gets -3.
    AddDxfGroup(S, 62, std::to_string(l.Shown ? c : -c));
    WriteDxfTrueColor(S, l.Color, c);
    // A stand-alone attribute set to "by layer" on layer i makes DxfLineTypeName work out the
    // layer's own line type, which is then read from S.LineTypeName.
    TCadAttr a = DefaultCadAttr;
    a.LStyle = LineStyle::ByLayer;
    a.Layer = static_cast<std::uint8_t>(i);
    DxfLineTypeName(S, a);
    AddDxfGroup(S, "  6", S.LineTypeName);
    if (S.Version == 3) {
      AddDxfGroup(S, 290, "1");
      // Group 370 counts hundredths of a millimetre and allows only certain values, so a width of
      // 0.25 is looked up as 25.
      AddDxfGroup(S, 370, std::to_string(NearestDxfLineWeight(
                              static_cast<std::int32_t>(RoundHalfUp(S.DrawData->Layers[i].Width * 100)))));
      AddDxfGroup(S, 390, "F");
    }
  }
  // Layer "0" belongs to every DXF drawing, so it is added when no layer name is "0".
  if (std::find(S.LayerNames.begin(), S.LayerNames.end(), "0") == S.LayerNames.end()) {
    EntryHead(S, "LAYER", "AcDbLayerTableRecord");
    AddPairs(S, {{2, "0"}, {70, "   64"}, {62, "    7"}, {6, "CONTINUOUS"}});
    if (S.Version == 3) AddDxfGroup(S, 390, "F");
  }
  EndTab(S);
}

// Lists each font of the texts once. The position in S.FontNames becomes the style name "Font_"
// plus index, which WriteStyleName later finds by font, so the order must not change after the
// STYLE table is written.
void CollectFontNames(TDxfWriteState& S) {
  auto collect = [&](const TCadRec& R) {
    if (R.Kind != CadKind::Text) return;
    std::int32_t id = R.FontId;
    std::string font;
    StrPoolGet(*S.StrPool, id, font);
    if (!DxfNameInList(font, S.FontNames)) S.FontNames.push_back(font);
  };
  for (std::int32_t i = 1; i <= S.DrawRecCount; ++i) {
    const TCadRec& r = (*S.DrawRecs)[i];
    if (!DxfHiddenFrameRecord(S, r, true)) collect(r);
  }
  for (std::int32_t i = 1; i <= S.BlockRecCount; ++i) collect((*S.BlockRecs)[i]);
}

void WriteStyle(TDxfWriteState& S) {
  CollectFontNames(S);
  TableHead(S, "STYLE");
  // The extra one is the Standard style, written ahead of the fonts.
  AddDxfGroup(S, 70, "     " + std::to_string(S.FontNames.size() + 1));
  EntryHead(S, "STYLE", "AcDbTextStyleTableRecord");
  AddPairs(S, {{2, "Standard"}, {70, "     0"}, {40, "0.0"}, {41, "1.0"}, {50, "0.0"}, {71, "     0"},
               {42, "3.2"}, {3, "TXT"}, {4, "BIGFONT"}});
  for (std::size_t i = 0; i < S.FontNames.size(); ++i) {
    const std::string& f = S.FontNames[i];
    EntryHead(S, "STYLE", "AcDbTextStyleTableRecord");
    AddDxfGroup(S, "  2", "Font_" + std::to_string(i));
    // Flag 4 marks a style for vertical writing. It is set for version 0 alone, and not when
    // vertical texts are split into single characters.
    AddDxfGroup(S, 70, S.Version == 0 && !S.SplitVertical && IsVerticalFontName(f) ? "     4" : "     0");
    AddPairs(S, {{40, "0.0"}, {41, "1.0"}, {50, "0.0"}, {71, "     0"}, {42, "3.2"}});
    TFontTable entry;
    GetFontTableByFaceName(f, 1, entry);
    // With a known font file, the typeface name and its flags follow as extended data of the
    // application ACAD. Version 0 and unknown fonts fall back to txt with BIGFONT.
    if (S.Version > 0 && !entry.FontFileName.empty()) {
      AddDxfGroup(S, "  3", entry.FontFileName);
      AddDxfGroup(S, "  4", "");
      AddDxfGroup(S, 1001, "ACAD");
      AddDxfGroup(S, 1000, entry.EnglishName);
      AddDxfGroup(S, 1071, "  " + std::to_string(entry.PitchFlags));
    } else {
      AddDxfGroup(S, "  3", "txt");
      AddDxfGroup(S, "  4", "BIGFONT");
    }
  }
  EndTab(S);
}

void WriteEmptyTable(TDxfWriteState& S, const char* Name) {
  TableHead(S, Name);
  AddDxfGroup(S, 70, "     0");
  EndTab(S);
}

// Registers ACAD, the application name under which WriteStyle stores its extended data; DXF
// requires such a name to be in this table.
void WriteAppId(TDxfWriteState& S) {
  TableHead(S, "APPID");
  AddDxfGroup(S, 70, "     1");
  EntryHead(S, "APPID", "AcDbRegAppTableRecord");
  AddPairs(S, {{2, "ACAD"}, {70, "     0"}});
  EndTab(S);
}

void WriteDimStyle(TDxfWriteState& S) {
  TableHead(S, "DIMSTYLE");
  AddDxfGroup(S, 70, "     1");
  if (S.Version == 3) AddPairs(S, {{100, "AcDbDimStyleTable"}, {70, "     0"}});
  // EntryHead does not fit here, because a DIMSTYLE entry carries its handle in group 105 instead
  // of 5.
  AddPairs(S, {{0, "DIMSTYLE"}, {105, "2A"}, {100, "AcDbSymbolTableRecord"}, {100, "AcDbDimStyleTableRecord"},
               {2, "STANDARD"}, {70, "     0"}, {3, ""}, {4, ""}, {5, ""}, {6, ""}, {7, ""}});
  AddPairs(S, {{40, "1.0"},      {41, "2.5"},      {42, "2.0"},      {43, "7.0"},      {44, "1.25"},
               {45, "0.0"},      {46, "0.0"},      {47, "0.0"},      {48, "0.0"},      {71, "     0"},
               {72, "     0"},   {73, "     0"},   {74, "     0"},   {75, "     0"},   {76, "     0"},
               {77, "     1"},   {78, "     0"},   {140, "2.5"},     {141, "2.5"},     {142, "0.0"},
               {143, "0.0394"},  {144, "1.0"},     {145, "0.0"},     {146, "1.0"},     {147, "1.0"},
               {170, "     0"},  {171, "     2"},  {172, "     0"},  {173, "     0"},  {174, "     1"},
               {175, "     0"},  {176, "     0"},  {177, "     0"},  {178, "     0"},  {270, "     2"},
               {271, "     2"},  {272, "     4"},  {273, "     2"},  {274, "     2"},  {275, "     0"},
               {280, "     0"},  {281, "     0"},  {282, "     0"},  {283, "     1"},  {284, "     0"},
               {285, "     0"},  {286, "     0"},  {287, "     3"},  {288, "     0"}});
  EndTab(S);
}

// Needs the block names and the written flags of blocks and areas to be settled already. Blocks
// pass the same DxfBlockDefined test as in WriteDxfInsert, so a block that is inserted by name
// also has its record.
void WriteBlockRecord(TDxfWriteState& S) {
  TableHead(S, "BLOCK_RECORD");
  AddDxfGroup(S, 70, "     0");
  auto entry = [&](const std::string& Name) {
    EntryHead(S, "BLOCK_RECORD", "AcDbBlockTableRecord");
    AddDxfGroup(S, "  2", Name);
  };
  entry("*MODEL_SPACE");
  entry("*PAPER_SPACE");
  for (std::int32_t i = 0; i < S.BlockDefCount; ++i)
    if (DxfBlockDefined(S, static_cast<std::size_t>(i))) entry(S.BlockNames[static_cast<std::size_t>(i)]);
  // Areas count from 1: the flags are indexed by n itself, the names by n - 1.
  for (std::int32_t n = 1; n <= S.AreaCount; ++n)
    if (S.AreaBlockWritten[static_cast<std::size_t>(n)]) entry(S.AreaBlockNames[static_cast<std::size_t>(n - 1)]);
  EndTab(S);
  // The handle counter moves on by all areas plus one, whether or not an area's block was written:
  // 3 areas skip 4 handles.
  S.EntityHandle += S.AreaCount + 1;
}

}  // namespace

// Nothing is hidden while the frame is shown. Otherwise texts with GeAttr1 from 10 to 60 are
// hidden in both modes; without TitleTextsFrom10, records of any other kind with exactly 10 are
// hidden too. A line with 10 is thus hidden only in that mode, and a line with 20 in neither.
bool DxfHiddenFrameRecord(const TDxfWriteState& S, const TCadRec& Rec, bool TitleTextsFrom10) {
  if (S.DrawData->FrameShown != 0) return false;
  const std::uint8_t g = Rec.Attr.GeAttr1;
  if (TitleTextsFrom10) return Rec.Kind == CadKind::Text && g >= 10 && g <= 60;
  return g == 10 || (Rec.Kind == CadKind::Text && g >= 11 && g <= 60);
}

// Version 0 gets only LTYPE, LAYER and STYLE. The section must come before the texts are written,
// since they look up their style in the S.FontNames that WriteStyle fills.
void WriteDxfTables(TDxfWriteState& S) {
  AddDxfGroup(S, "  0", "SECTION");
  AddDxfGroup(S, "  2", "TABLES");
  WriteDxfBlockDefinitions(S, true);
  if (S.Version > 0) WriteVPort(S);
  WriteLType(S);
  WriteLayer(S);
  WriteStyle(S);
  if (S.Version > 0) {
    WriteEmptyTable(S, "VIEW");
    WriteEmptyTable(S, "UCS");
    WriteAppId(S);
    WriteDimStyle(S);
    WriteBlockRecord(S);
  }
  AddDxfGroup(S, "  0", "ENDSEC");
}
