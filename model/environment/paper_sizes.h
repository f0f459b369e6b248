#pragma once
// Paper sizes: the global table read from "paper.ini" of the settings folder, or the
// 24 built-in sizes (A0 to B5, landscape and portrait) when the file defines none.

#include <cstdint>
#include <string>
#include <vector>

struct TPaperSize {
  double Width = 0;            // millimetres
  double Height = 0;
  std::string Name;
  std::uint8_t Direction = 0;  // 1 landscape, 0 portrait
  bool Lock = false;           // a built-in size
  double TopMargin = 0;
  double BottomMargin = 0;
  double LeftMargin = 0;
  double RightMargin = 0;
};

constexpr int BuiltInPaperSizeCount = 24;
// A damaged "paper.ini" may claim any number of sizes; the reader takes at most these.
constexpr int MaxPaperSizes = 1000;

// The global paper table: entries 0..IniPaperCount-1 are the sizes. The table holds
// one entry more than the count (a spare entry the reader leaves at its defaults).
extern std::vector<TPaperSize> IniPapers;
extern std::int32_t IniPaperCount;

// Built-in size n (1..24) without margins.
TPaperSize BuiltInPaperSize(int N);

// Reads "paper.ini" of the settings folder; without sizes in it the table holds the
// 24 built-in sizes with the margins of the main settings file.
void LoadPaperIni();

// 1-based position of the first of the first 24 sizes whose name equals Paper's
// (ASCII letters compared without case); 0 when none.
std::int32_t FindPaperSizeIndex(const TPaperSize& Paper);

void ResetPaperSizes();
