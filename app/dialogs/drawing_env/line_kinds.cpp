/*
 * Translates between the codes shown in the grids and the stored line kinds, and paints the sample
 * of a code. TLinePatView owns nothing; the table it points to has to outlive it. For a pattern
 * code DrawLineKindSample finds the pattern by number, takes its values from PatternDashes and
 * draws what DashStrokes makes of them.
 */
#include "app/dialogs/drawing_env/line_kinds.h"

#include <QPainter>
#include <cmath>

#include "platform/codepage.h"

// Slot 0 is skipped, and Count is capped at MaxLinePats so that a larger count cannot run past the
// table. With duplicate numbers the lowest position wins.
const TLPat* TLinePatView::FindByNo(int No) const {
  if (!Pats || No <= 0) return nullptr;
  const int n = std::min<int>(Count, MaxLinePats);
  for (int i = 1; i <= n; ++i)
    if ((*Pats)[i].No == No) return &(*Pats)[i];
  return nullptr;
}

const TLPat* TLinePatView::At(int Pos) const {
  if (!Pats || Pos < 1 || Pos > std::min<int>(Count, MaxLinePats)) return nullptr;
  return &(*Pats)[Pos];
}

// Code 0 gives kind 7, code 4 gives 1, and code 12 stays 12 if the drawing has pattern 9, else it
// becomes 1. Codes from 256 up are refused, since the grids store the kind in one byte.
int CodeToLineKind(int Code, const TLinePatView& Pats) {
  if (Code >= 0 && Code <= 2) return Code + 7;
  if (Code >= 3 && Code <= 8) return Code - 3;
  if (Code == 9) return 6;
  if (Code > 9 && Code < 256 && Pats.FindByNo(Code - 3)) return Code;
  return 1;
}

int LineKindToCode(int Kind, const TLinePatView& Pats) {
  if (Kind >= 0 && Kind <= 5) return Kind + 3;
  if (Kind == 6) return 9;
  if (Kind >= 7 && Kind <= 9) return Kind - 7;
  if (Kind > 9 && Pats.FindByNo(Kind - 3)) return Kind;
  return 4;
}

std::vector<std::string> FillCodeList(const TLinePatView& Pats) {
  std::vector<std::string> codes;
  for (int c = 0; c <= 9; ++c) codes.push_back(std::to_string(c));
  for (int pos = 6; pos <= std::min<int>(Pats.Count, MaxLinePats); ++pos)
    codes.push_back(std::to_string(int(Pats.At(pos)->No) + 3));
  return codes;
}

std::vector<std::int32_t> PatternDashes(const TLPat& Pat) {
  std::vector<std::int32_t> v;
  for (int i = 1; i <= 10; ++i) {
    const std::int32_t d = LinePatDash(Pat, i);
    if (d == 0) break;
    v.push_back(d);
  }
  return v;
}

// Example: {10, 5} over 35 pixels with RepeatFirst has the period 25; 10 takes 14 pixels and 5
// takes 7, so the strokes are 0..14 and, as the closing one, 21..35.
std::vector<std::pair<int, int>> DashStrokes(const std::vector<std::int32_t>& Values, int Length, bool RepeatFirst) {
  std::vector<std::pair<int, int>> strokes;
  double period = 0;
  for (std::int32_t v : Values) period += std::fabs(double(v));
  if (RepeatFirst && !Values.empty()) period += std::fabs(double(Values[0]));
  if (!(period > 0)) {
    strokes.emplace_back(0, Length);
    return strokes;
  }
  int x = 0;
  for (std::size_t i = 0; i < Values.size(); ++i) {
    // A zero value still advances one pixel, and the min below keeps rounded-up steps from passing
    // Length.
    const int step = Values[i] == 0 ? 1 : int(std::lround(std::fabs(double(Values[i])) / period * Length));
    const int next = std::min(Length, x + step);
    if (i % 2 == 0) strokes.emplace_back(x, next);
    x = next;
  }
  if (x < Length) strokes.emplace_back(x, Length);
  return strokes;
}

std::string LineKindCaption(int Code, const TLinePatView& Pats, bool ItemCaption) {
  switch (Code) {
    case 0: return ItemCaption ? "  BYPEN" : "BYPEN";
    case 1: return ItemCaption ? " BYLAYER" : "BYLAYER";
    case 2: return ItemCaption ? " BYBLOCK" : "BYBLOCK";
    case 3: return "  不可視";
    case 4: return "  実　線";
    case 9: return " 補 助 線";
    default: break;
  }
  const TLPat* p = Pats.FindByNo(Code - 3);
  return p ? p->DataName : std::string();
}

void DrawLineKindSample(QPainter& P, const QRect& Cell, int Code, const TLinePatView& Pats, bool Focused,
                        int SampleLeft, int CaptionLeft, bool ItemCaptions) {
  P.save();
  P.setPen(Focused ? QColor(0x80, 0x80, 0x80) : QColor(Qt::white));
  P.setBrush(Qt::white);
  P.drawRect(Cell.adjusted(0, 0, -1, -1));
  const int y = Cell.top() + Cell.height() / 2;
  const int x0 = Cell.left() + SampleLeft;
  constexpr int SampleLength = 35;
  // drawLine includes both end points, so the exclusive end B is drawn as B - 1.
  auto stroke = [&](int A, int B) { P.drawLine(x0 + A, y, x0 + B - 1, y); };
  P.setPen(QPen(Qt::black, 1));
  const TLPat* pat = nullptr;
  if (Code == 3) {
    P.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    stroke(0, SampleLength);
  } else if (Code == 4) {
    stroke(0, SampleLength);
  } else if (Code == 9) {
    for (int x = 0; x < SampleLength; x += 4) P.drawPoint(x0 + x, y);
  } else if (Code > 4 && (pat = Pats.FindByNo(Code - 3)) != nullptr) {
    for (const auto& s : DashStrokes(PatternDashes(*pat), SampleLength, true)) stroke(s.first, s.second);
  }
  const std::string caption = LineKindCaption(Code, Pats, ItemCaptions);
  // A code that names no pattern leaves just the blank frame.
  if (!caption.empty() && (Code <= 4 || Code == 9 || pat)) {
    P.setPen(Qt::black);
    const QRect text(Cell.left() + CaptionLeft, Cell.top() + 1, std::max(0, Cell.width() - CaptionLeft), Cell.height() - 1);
    P.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, SjisToQString(caption));
  }
  P.restore();
}
