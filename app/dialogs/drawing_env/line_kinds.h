#pragma once
// The line kinds of the pen and layer tables as their grids show them: a code per
// kind (0..2 by pen, layer and block; 3 invisible; 4 solid; 5..8 the four built-in
// patterns; 9 the auxiliary line; from 10 the user patterns by their number plus 3),
// the list of codes a drawing offers, and the short dash sample drawn beside a code.

#include <QRect>
#include <cstdint>
#include <string>
#include <vector>

#include "model/environment/line_patterns.h"

class QPainter;

// The patterns of one drawing: positions 1..Count of Pats.
struct TLinePatView {
  const TLinePatTable* Pats = nullptr;
  std::int32_t Count = 0;
  // The pattern with this number, nullptr when the drawing has none.
  const TLPat* FindByNo(int No) const;
  // The pattern at position Pos (1-based), nullptr outside 1..Count.
  const TLPat* At(int Pos) const;
};

// Grid code to stored line kind and back; a code or kind that names no pattern of the
// drawing becomes solid (kind 1, code 4).
int CodeToLineKind(int Code, const TLinePatView& Pats);
int LineKindToCode(int Kind, const TLinePatView& Pats);
// The codes offered: 0..9, then for each pattern from position 6 its number plus 3.
std::vector<std::string> FillCodeList(const TLinePatView& Pats);

// The strokes of a dash sample over Length pixels from 0: the dash values up to the
// first zero, each advancing by value / period x Length rounded, odd ones drawn, and
// a last stroke to Length. The period is the values' sum, plus the first value when
// RepeatFirst is set (the grid's samples end with the first dash again).
std::vector<std::pair<int, int>> DashStrokes(const std::vector<std::int32_t>& Values, int Length, bool RepeatFirst);
// The dash values of a pattern, p1 onwards up to the first zero.
std::vector<std::int32_t> PatternDashes(const TLPat& Pat);

// Draws the sample and caption of Code in Cell: frame grey when Focused, else window
// colour; the sample from SampleLeft to SampleLeft + 35 at mid-height, the caption from
// CaptionLeft. ItemCaptions: the drop-down's wording of codes 0..2.
void DrawLineKindSample(QPainter& P, const QRect& Cell, int Code, const TLinePatView& Pats, bool Focused,
                        int SampleLeft, int CaptionLeft, bool ItemCaptions);
// The caption of a code (empty for one that names no pattern).
std::string LineKindCaption(int Code, const TLinePatView& Pats, bool ItemCaption);
