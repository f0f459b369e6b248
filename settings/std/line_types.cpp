/*
 * Maps stored line-type codes to list items and back, cuts a dash pattern into drawable pieces,
 * and writes or numbers the entries of the pattern table. Both mappings ask LinePatternOfCode
 * whether a number above 9 belongs to a pattern and otherwise fall back to the solid line. Nothing
 * is kept between calls: the caller hands in the table and its count, and the count is clamped to
 * 0..MaxLinePats before it bounds a loop.
 */
#include "settings/std/line_types.h"

#include <algorithm>
#include <cmath>

int LinePatternOfCode(int Code, std::int32_t Count, const TLinePatTable& Pats) {
  const int n = std::clamp(Count, 0, MaxLinePats);
  for (int i = 0; i < n; ++i)
    if (Pats.At0(i).No + 3 == Code) return i;
  return -1;
}

int LineTypeCodeToItem(int Code, std::int32_t Count, const TLinePatTable& Pats) {
  if (Code >= 0 && Code <= 5) return Code + 3;
  if (Code == 6) return 9;
  if (Code >= 7 && Code <= 9) return Code - 7;
  // Pattern numbers from 7 up give codes from 10 up, so they stay clear of the fixed codes and
  // pass through unchanged: number 7 is code 10 and item 10.
  if (Code > 9 && LinePatternOfCode(Code, Count, Pats) >= 0) return Code;
  return 4;
}

int LineTypeItemToCode(int Item, std::int32_t Count, const TLinePatTable& Pats) {
  if (Item >= 0 && Item <= 2) return Item + 7;
  if (Item >= 3 && Item <= 8) return Item - 3;
  if (Item == 9) return 6;
  if (Item > 9 && Item < 256 && LinePatternOfCode(Item, Count, Pats) >= 0) return Item;
  return 1;
}

std::vector<std::pair<int, int>> LinePatternSample(const std::int32_t (&Values)[11], int StartX, int Span, int EndX) {
  std::vector<std::pair<int, int>> pieces;
  double total = 0;
  for (int i = 0; i < 11 && Values[i] != 0; ++i) total += Values[i];
  // Counting the first value again leaves room for the closing stroke. Values 1000, 1000, 0 over
  // 90 pixels from 0 make a total of 3000, so the pieces are 0 to 30 and, after the gap, 60 to
  // EndX.
  total += Values[0];
  int x = StartX;
  // With a first value of 0 the total is 0, which skips the division and leaves one unbroken
  // stroke.
  if (total > 0) {
    for (int i = 0; i < 11 && Values[i] != 0; ++i) {
      const int next = x + static_cast<int>(std::lround(Values[i] / total * Span));
      if (i % 2 == 0) pieces.emplace_back(x, next);
      x = next;
    }
  }
  pieces.emplace_back(x, EndX);
  return pieces;
}

std::vector<std::pair<int, int>> LinePatternSample(const TLPat& Pat, int StartX, int Span, int EndX) {
  std::int32_t v[11];
  for (int i = 1; i <= LinePatValueCount; ++i) v[i - 1] = LinePatValue(Pat, i);
  return LinePatternSample(v, StartX, Span, EndX);
}

std::vector<int> FixedLineTypeDashes(int Item) {
  switch (Item) {
    case 5: return {4, 5};
    case 6: return {1, 3, 1, 3};
    case 7: return {5, 4, 1, 4};
    case 8: return {5, 4, 1, 4, 1, 4};
    case 9: return {1, 3, 1, 3};
    default: return {};
  }
}

std::string FixedLineTypeName(int Item, bool InList) {
  switch (Item) {
    case 0: return InList ? "  BYPEN" : "BYPEN";
    case 1: return InList ? " BYLAYER" : "BYLAYER";
    case 2: return InList ? " BYBLOCK" : "BYBLOCK";
    case 3: return "  不可視";
    case 4: return "  実　線";
    case 5: return "  破　線";
    case 6: return "  点　線";
    case 7: return "一点鎖線";
    case 8: return "二点鎖線";
    case 9: return " 補 助 線";
    default: return "";
  }
}

void WriteLinePatternFile(TIniFile& Ini, std::int32_t Count, const TLinePatTable& Pats) {
  const int n = std::clamp(Count, 0, MaxLinePats);
  Ini.WriteInteger("Global", "DataCount", n);
  for (int i = 1; i <= n; ++i) {
    const TLPat& p = Pats[i];
    const std::string s = "Pat-" + std::to_string(i);
    Ini.EraseSection(s);
    Ini.WriteInteger(s, "No", p.No);
    Ini.WriteString(s, "DataName", p.DataName);
    Ini.WriteString(s, "DXFName", p.DXFName);
    for (int k = 1; k <= 10; ++k) Ini.WriteInteger(s, "P" + std::to_string(k), LinePatDash(p, k));
    Ini.WriteInteger(s, "P11", 0);
    Ini.WriteBool(s, "WDef", false);
    Ini.WriteInteger(s, "Stroke", p.Stroke);
  }
}

int NextFreeLinePatNo(std::int32_t Count, const TLinePatTable& Pats) {
  bool used[241] = {};
  used[AuxLinePatNo] = true;
  const int n = std::clamp(Count, 0, MaxLinePats);
  for (int i = 0; i < n; ++i) {
    const int no = Pats.At0(i).No;
    // The range test also keeps the index inside the 241 flags.
    if (no >= 7 && no <= 240) used[no] = true;
  }
  for (int no = 7; no <= 240; ++no)
    if (!used[no]) return no;
  return 0;
}
