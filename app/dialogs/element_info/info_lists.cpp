/*
 * Turns the drawing's pen, line pattern, layer, area and text style tables into lists of display
 * strings, and holds the lists whose content is fixed. The table-based builders return a new list
 * on each call, while the fixed ones hand out a reference to a list built once. The line style
 * functions share one numbering: a record's line type becomes a position and the position becomes
 * a text, so their ways of counting patterns have to stay in step. The fill pattern names and
 * their image indexes are likewise two views of one order.
 */
#include "app/dialogs/element_info/info_lists.h"

#include "components/combos/screen_font_list.h"
#include "foundation/sjis_string.h"
#include "platform/float_text.h"

// Two blanks are enough padding because the number has at least one digit. Three digits fill the
// field, so indexes up to 255 stay whole.
std::string InfoNumLeft3(std::int32_t N) { return (std::to_string(N) + "  ").substr(0, 3); }

// The Width blanks in front make the string at least Width long, so the subtraction below cannot
// wrap around. A number wider than the field keeps its last digits: 123 in width 2 gives "23".
std::string InfoNumRight(std::int32_t N, int Width) {
  const std::string s = std::string(std::size_t(Width), ' ') + std::to_string(N);
  return s.substr(s.size() - std::size_t(Width));
}

std::string PenWidthText(double Width) {
  std::string s = FloatToStrGeneral(Width);
  // Adding the zeros first guarantees enough digits for the cut to four characters: 0.5 becomes
  // "0.500" and then "0.50". The text is cut, not rounded.
  s += s.find('.') != std::string::npos ? "00" : ".00";
  return s.substr(0, 4);
}

TInfoList PenListEntries(const TPenTable& Pens) {
  TInfoList list;
  list.reserve(255);
  // Pen 0 gets no entry, so a pen number is one more than its list index. An entry takes at most 4
  // + 3 + 2 + 4 + 3 = 16 bytes, which the 20-byte cut leaves whole.
  for (int i = 1; i <= 255; ++i)
    list.push_back(LeftBytesMB("Pen." + InfoNumRight(i, 3) + " [" + PenWidthText(Pens[std::size_t(i)].Width) + "mm]",
                               InfoEntryBytes));
  return list;
}

std::string PenEntry(const TPenTable& Pens, std::int32_t Pen) {
  // The range test comes before the table access. The text below must match what PenListEntries
  // builds, or a row would show a pen differently from its list.
  if (Pen < 1 || Pen > 255) return std::to_string(Pen);
  return LeftBytesMB("Pen." + InfoNumRight(Pen, 3) + " [" + PenWidthText(Pens[std::size_t(Pen)].Width) + "mm]",
                     InfoEntryBytes);
}

namespace {
// Searches by character: in Shift-JIS the byte of "|" can also be the second half of a double-byte
// character, which a plain byte search would hit.
bool HasBar(const std::string& Name) { return PosSjis("|", Name) != 0; }

std::string StyleEntry(std::int32_t Number, const std::string& Name) {
  // From 100 on the number is written in full, since a two-character field would turn 100 into
  // "00".
  const std::string number = Number < 100 ? InfoNumRight(Number, 2) : std::to_string(Number);
  return LeftBytesMB(number + "．" + Name, InfoEntryBytes);
}

const TLPat& PatternAt(const TLinePatTable& Pats, std::int32_t I) {
  // An index outside the table yields this shared default pattern, so the returned reference stays
  // valid after the call.
  static const TLPat none;
  return I >= 1 && I <= MaxLinePats ? Pats[I] : none;
}
}  // namespace

TInfoList LineStyleEntries(const TLinePatTable& Pats, std::int32_t Count) {
  TInfoList list = {StyleEntry(0, "ﾍﾟﾝ線種"), StyleEntry(1, "ﾚｲﾔ線種"), StyleEntry(2, "ﾌﾞﾛｯｸ線種"),
                    StyleEntry(3, "不可視"), StyleEntry(4, "実線")};
  for (int i = 1; i <= 4; ++i) list.push_back(StyleEntry(4 + i, PatternAt(Pats, i).DataName));
  list.push_back(StyleEntry(9, "補助線"));
  const std::int32_t last = std::min(Count, std::int32_t(MaxLinePats));
  // Pattern 5 is left out because entry 9 stands in its place. The current list size serves as the
  // next number, so skipped names leave no gap: if pattern 7 holds a bar, pattern 6 is entry 10
  // and pattern 8 is entry 11.
  for (std::int32_t i = 6; i <= last && list.size() < std::size_t(MaxLineStyleEntries); ++i)
    if (!HasBar(Pats[i].DataName)) list.push_back(StyleEntry(std::int32_t(list.size()), Pats[i].DataName));
  return list;
}

std::int32_t LineTypeToPosition(std::uint16_t LineType, const TLinePatTable& Pats, std::int32_t Count) {
  // Types 0 and 1 land on the fixed entries 3 and 4, and types 2 to 5 on entries 5 to 8, which
  // carry patterns 1 to 4.
  if (LineType <= 5) return LineType + 3;
  switch (LineType) {
    case 6: return 6;
    case 99: return 9;
    case 251: return 0;
    case 252: return 1;
    case 253: return 2;
    default: break;
  }
  std::int32_t skipped = 0;
  const std::int32_t last = std::min(Count, std::int32_t(MaxLinePats));
  for (std::int32_t i = 5; i <= last; ++i) {
    if (HasBar(Pats[i].DataName)) {
      ++skipped;
      continue;
    }
    // Undoes the skipping done in LineStyleEntries: pattern 8 with one barred name before it gives
    // 8 - 1 + 4 = 11. The result may lie past the end of the list, which LineStyleEntryAt handles.
    if (Pats[i].No == LineType) return i - skipped + 4;
  }
  // A type found nowhere is shown as entry 4, the solid line.
  return 4;
}

std::string LineStyleEntryAt(const TInfoList& Entries, std::int32_t Position, const TLinePatTable& Pats,
                             std::int32_t Count) {
  if (Position >= 0 && std::size_t(Position) < Entries.size()) return Entries[std::size_t(Position)];
  // Beyond the list: the pattern the position stands for, by the loader's counting.
  std::int32_t skipped = 0;
  const std::int32_t last = std::min(Count, std::int32_t(MaxLinePats));
  for (std::int32_t i = 5; i <= last; ++i) {
    if (HasBar(Pats[i].DataName)) ++skipped;
    else if (i - skipped + 4 == Position) return StyleEntry(Position, Pats[i].DataName);
  }
  return std::to_string(Position);
}

TInfoList LayerListEntries(const TLayerTable& Layers) {
  TInfoList list;
  list.reserve(256);
  for (int i = 0; i < 256; ++i) {
    const TIni_Layer& l = Layers[std::size_t(i)];
    list.push_back(InfoNumLeft3(i) + " " + l.OutName + "  " + l.Name);
  }
  return list;
}

TInfoList AreaListEntries(const TAry_CadCutArea& Areas) {
  TInfoList list = {InfoNumLeft3(0) + " ベースエリア"};
  // Area 0 has its fixed entry above, so the list index equals the area number, and an empty table
  // still yields one entry.
  for (std::size_t i = 1; i < Areas.size(); ++i) {
    std::string name;
    GetCsvField(Areas[i].Name, 3, name);
    list.push_back(InfoNumLeft3(std::int32_t(i)) + " " + name);
  }
  return list;
}

std::string TextStyleEntry(std::int32_t Style, const TIni_MojiSyu& Rec) {
  const std::string height = std::string(3, ' ') + FloatToStrGeneral(Rec.Height);
  std::string width = std::string(3, ' ') + FloatToStrGeneral(Rec.Width);
  width = width.substr(width.size() - 3) + "mm";
  // A width of 0 reads "  0mm" after padding and is replaced as a whole. Style 1 with height 3 and
  // width 0 gives "1   [H=  3mm x W=自動]".
  if (width == "  0mm") width = "自動";
  return InfoNumLeft3(Style) + " [H=" + height.substr(height.size() - 3) + "mm x W=" + width + "]";
}

TInfoList TextStyleEntries(const TTextStyleTable& Styles) {
  TInfoList list = {InfoNumLeft3(0) + " フリーサイズ"};
  // Stops at the first style without a positive height, even if later ones have one. This keeps
  // list index and style number equal.
  for (int i = 1; i <= 255 && Styles[std::size_t(i)].Height > 0; ++i)
    list.push_back(TextStyleEntry(i, Styles[std::size_t(i)]));
  return list;
}

TInfoList FillPatternEntries() {
  TInfoList names = {"塗りつぶしなし", "純色",         "[BDiagonal]", "[FDiagonal]",
                     "[Cross]",        "[DiagCross]", "[Horizontal]", "[Vertical]"};
  const auto repeat = [&names](const char* Text, int Times) {
    for (int i = 0; i < Times; ++i) names.push_back(Text);
  };
  const auto numbered = [&names](const char* Text, int Last) {
    for (int i = 1; i <= Last; ++i) names.push_back(std::string("[ﾊﾟﾀｰﾝ]") + Text + std::to_string(i));
  };
  const auto single = [&names](const char* Text) { names.push_back(std::string("[ﾊﾟﾀｰﾝ]") + Text); };
  repeat("[横ｸﾞﾗﾃﾞｰｼｮﾝ]", 3);
  repeat("[縦ｸﾞﾗﾃﾞｰｼｮﾝ]", 3);
  repeat("[矩形ｸﾞﾗﾃﾞｰｼｮﾝ]", 5);
  repeat("[円形ｸﾞﾗﾃﾞｰｼｮﾝ]", 5);
  numbered("れんが", 7);
  numbered("布", 4);
  for (const char* t : {"迷彩", "炎", "空", "塗炭", "横木目", "縦木目", "ｺﾝｸﾘｰﾄ", "芝"}) single(t);
  numbered("大理石", 2);
  numbered("岩肌", 2);
  single("ビニール");
  numbered("ｳｫｰﾀｰ", 4);
  numbered("砂", 5);
  numbered("模様", 7);
  for (const char* t : {"ブロック", "芝生", "床"}) single(t);
  TInfoList list;
  // Numbers are given only now, from the final order. Moving or inserting a name above shifts the
  // numbers after it and also requires new ranges in FillPatternImageIndexes.
  for (std::size_t i = 0; i < names.size(); ++i) list.push_back(InfoNumRight(std::int32_t(i), 2) + "." + names[i]);
  return list;
}

std::array<std::int32_t, FillPatternCount> FillPatternImageIndexes() {
  std::array<std::int32_t, FillPatternCount> index{};
  // Gives entries First to Last consecutive images starting at Image: run(8, 23, 158) assigns 158
  // to 173. The ranges below cover entries 0 to 66 without a gap.
  const auto run = [&index](int First, int Last, int Image) {
    for (int e = First; e <= Last; ++e) index[std::size_t(e)] = Image + (e - First);
  };
  run(0, 7, 140);
  run(8, 23, 158);
  run(24, 34, 177);
  run(35, 35, 174);
  run(36, 41, 188);
  run(42, 42, 175);
  run(43, 46, 194);
  run(47, 47, 176);
  run(48, 63, 198);
  run(64, 66, 251);
  return index;
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. The fixed lists below work the same way.
const TInfoList& ColourSourceList() {
  static const TInfoList l = {" 0.個別要素色を使用", " 1.ペン色を使用", " 2.レイヤ色を使用", " 3.ブロック色を使用"};
  return l;
}
const TInfoList& WidthSourceList() {
  static const TInfoList l = {" 0.個別要素幅を使用", " 1.ペン幅を使用", " 2.レイヤ幅を使用", " 3.ブロック幅を使用"};
  return l;
}
const TInfoList& PathKindList() {
  static const TInfoList l = {" 0.絶対パス", " 1.相対パス"};
  return l;
}
const TInfoList& EndShapeList() {
  static const TInfoList l = {" 0.なし", " 1.∧", " 2.△", " 3.▲", " 4.○", " 5.●", " 6.◇",
                              " 7.◆", " 8.□", " 9.■", "10./-", "11.Ｖ", "12.▽", "13.▼"};
  return l;
}
const TInfoList& PointMarkerList() {
  static const TInfoList l = {" 0.・｜ドット", " 1.＊｜アスタリスク", " 2.○｜円",      " 3.＋｜プラス",
                              " 4.□｜四角形", " 5.△｜三角形",       " 6.×｜エックス"};
  return l;
}
const TInfoList& BasePointList() {
  static const TInfoList l = {" 1．左上", " 2．左中", " 3．左下", " 4．中上", " 5．中中",
                              " 6．中下", " 7．右上", " 8．右中", " 9．右下"};
  return l;
}
const TInfoList& HalfDirList() {
  static const TInfoList l = {" 0. 横書き", " 1. 縦書き"};
  return l;
}
const TInfoList& TextLineStyleList() {
  static const TInfoList l = {" 0．不可視", " 1．表示"};
  return l;
}
const TInfoList& ElementKindList() {
  // These entries carry no number, so a kind can be told only by its position.
  static const TInfoList l = {"点", "線", "円", "円弧", "文字列", "多角形", "画像", "ブロック", "グループ", "楕円"};
  return l;
}
const TInfoList& EdgeSizeList() {
  static const TInfoList l = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "15", "20", "30", "50", "100"};
  return l;
}

// Index and Value are separate because a list need not start at 0: base point type 9 is looked up
// at index 8, and an unlisted type 12 at index 11 is shown as "12".
std::string InfoListEntry(const TInfoList& List, std::int64_t Index, std::int64_t Value) {
  if (Index >= 0 && std::size_t(Index) < List.size()) return List[std::size_t(Index)];
  return std::to_string(Value);
}

TInfoList InfoFontList() {
  TInfoList list;
  for (const TScreenFont& f : ScreenFontList()) {
    // One scalable kind is enough, but a symbol face is dropped even when it is scalable. The
    // order is the one ScreenFontList delivers.
    const bool scalable = f.Kinds.Contains(fnfTrueType) || f.Kinds.Contains(fnfVector);
    if (scalable && !f.Kinds.Contains(fnfSymbolFont)) list.push_back(f.Name);
  }
  return list;
}

std::string TrimSpacesSJ(const std::string& S) { return TrimZenSpaces(S); }
