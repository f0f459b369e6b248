#pragma once
// Inside the element painter: the layout of a formatted text's runs, line by line
// around the base point, written onto a canvas directly or recorded as a path.

#include <cstdint>
#include <vector>

#include "model/text/mtext.h"
#include "model/text/text_effects.h"
#include "model/text/text_paint.h"

class TCanvas;
class TPaintBoxView;

// What the effects stage needs of the layout.
struct TElementLayoutResult {
  double T = 0;               // sum of the line heights, drawing units
  double B = 0;               // block height with the line gaps
  std::int32_t BlockPx = 0;
  double Wmax = 0;            // widest line (drawing units); 0 when not needed
  std::int32_t WidestPx = 0;  // widest line measured while laying out, pixels
  double LastRunWidth = 0;
  bool LastRunVertical = false;  // the last run with text was written in vertical segments
  std::vector<TTextOutput> Outputs;
};

// Lays the first Count runs out and writes them onto C (with a path bracket open on C
// they are recorded). Posi must be 1..9.
void LayOutTextElement(const TTextPaintValues& V, TPaintBoxView& Box, TCanvas& C, const TAry_MTextData& Runs,
                       std::int32_t Count, TElementLayoutResult& Out);

// Block heights of the runs: the sum of the line heights T (a line as high as its
// highest run with text, an empty line as its break run, a last line without text as
// Height) and the number of lines.
double SumOfLineHeights(const TAry_MTextData& Runs, std::int32_t Count, double Height, std::int32_t& Lines);
// The gap between lines by the line-gap form.
double LineGapOf(std::uint8_t LineGapMode, double Height, double LineGap1, double LineGap2);
