// The owner-drawn cells of "要素情報": a sample of the line style before its entry, and
// the icon of the fill pattern before its entry.
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>

#include "app/dialogs/element_info/cad_get_info.h"
#include "app/dialogs/element_info/fill_pattern_images.h"
#include "app/dialogs/element_info/info_edit_rules.h"
#include "platform/codepage.h"

namespace {
// A stroke from x = A to x = B at height Y, counted from the cell's left and top.
void Stroke(QPainter& P, const QRect& R, int A, int B, int Y) {
  P.drawLine(R.left() + A, R.top() + Y, R.left() + B, R.top() + Y);
}

// The pen is one pixel wide, so drawing the runs at Y and again at Y + 1 gives a stroke two pixels
// thick.
void StrokeTwice(QPainter& P, const QRect& R, std::initializer_list<std::pair<int, int>> Runs, int Y) {
  for (int y : {Y, Y + 1})
    for (const auto& s : Runs) Stroke(P, R, s.first, s.second, y);
}

void EntryText(QPainter& P, const QRect& R, const std::string& Text, int X) {
  P.save();
  // The clip begins two pixels left of the text, and max(0, ...) keeps the width from going
  // negative in a cell narrower than X. The save and restore around it keep the clip and the pen
  // from leaking into the caller's painting.
  P.setClipRect(QRect(R.left() + X - 2, R.top(), std::max(0, R.width() - X + 2), R.height()));
  P.setPen(Qt::black);
  P.drawText(QRect(R.left() + X, R.top() + 1, std::max(0, R.width() - X), R.height()), Qt::AlignLeft | Qt::AlignTop,
             SjisToQString(Text));
  P.restore();
}
}  // namespace

void TFCad_GetInfo::DrawLineSample(const std::string& Value, QPainter& Canvas, const QRect& Rect, int Scale) {
  // The number at the head of the entry picks the sample. A number below 4 matches no case and
  // draws no line, yet the text is still written.
  const std::int32_t n = InfoLeadNumber(Value, 2);
  Canvas.save();
  Canvas.setPen(QPen(Qt::black, 1));
  switch (n) {
    case 4: StrokeTwice(Canvas, Rect, {{2, 31}}, 6); break;
    case 5: StrokeTwice(Canvas, Rect, {{2, 15}, {18, 31}}, 6); break;
    case 6:
      for (int x = 2; x <= 42; x += 5) StrokeTwice(Canvas, Rect, {{x, x + 2}}, 7);
      break;
    case 7: StrokeTwice(Canvas, Rect, {{2, 12}, {15, 18}, {21, 31}}, 6); break;
    case 8: StrokeTwice(Canvas, Rect, {{2, 10}, {12, 16}, {18, 22}, {24, 31}}, 6); break;
    case 9:
      for (int x = 2; x <= 30; x += 2) Stroke(Canvas, Rect, x, x + 1, 7);
      break;
    default:
      if (n >= 10) {
        const std::int32_t i = InfoPatternOfEntry(n, FLinePatterns, FLinePatternCount);
        // Index 0 stands for no pattern found, so the entry gets its text without a sample.
        if (i == 0) break;
        const TLPat& p = FLinePatterns[i];
        const std::int32_t dashes[] = {p.P1, p.P2, p.P3, p.P4, p.P5, p.P6, p.P7, p.P8, p.P9, p.P10};
        double period = 0;
        int count = 0;
        for (std::int32_t d : dashes) {
          // The first zero ends the pattern; entries behind it are not counted.
          if (d == 0) break;
          period += std::abs(double(d));
          ++count;
        }
        if (count == 0) break;
        // The first dash is counted twice because the sample closes with it again. With dashes 6
        // and 2 and Scale 40 the period is 14, so the lengths are 17 and 6: a stroke from 2 to 19,
        // a gap to 25, and the closing stroke from 25 to 40.
        period += std::abs(double(dashes[0]));
        const int y = Rect.height() / 2;
        int x = 2;
        for (int k = 0; k < count && x < 40; ++k) {
          const int len = int(std::lround(std::abs(double(dashes[k])) / period * Scale));
          // Even entries are strokes and odd ones gaps. A stroke is cut at 40 so that it does not
          // run past the sample.
          if (k % 2 == 0) Stroke(Canvas, Rect, x, std::min(40, x + len), y);
          x += len;
        }
        if (x < 40) Stroke(Canvas, Rect, x, 40, y);
      }
      break;
  }
  Canvas.restore();
  EntryText(Canvas, Rect, Value, 34);
}

void TFCad_GetInfo::PG_CadInfoPG_LStyleDrawCell(const std::string& Value, QPainter& Canvas, const QRect& Rect) {
  // The cell and the list item share one routine and differ in the scale of patterns from 10 up,
  // 40 here and 35 in the list.
  DrawLineSample(Value, Canvas, Rect, 40);
}

void TFCad_GetInfo::PG_CadInfoPG_LStyleDrawItem(const std::string& Value, QPainter& Canvas, const QRect& Rect) {
  DrawLineSample(Value, Canvas, Rect, 35);
}

namespace {
void FillEntry(QPainter& P, const QRect& R, std::int32_t ImageIndex, const std::string& Text) {
  const int side = R.height();
  const QPixmap image = FillPatternImage(ImageIndex);
  // Without an image the square stays empty, but the text keeps its offset, so the entries remain
  // aligned.
  if (!image.isNull()) P.drawPixmap(QRect(R.left(), R.top(), side, side), image);
  P.save();
  P.setPen(Qt::black);
  P.drawText(QRect(R.left() + side + 5, R.top(), std::max(0, R.width() - side - 5), R.height()),
             Qt::AlignLeft | Qt::AlignTop, SjisToQString(Text));
  P.restore();
}
}  // namespace

void TFCad_GetInfo::PG_CadInfoPG_FillPtnDrawCell(const std::string& Value, QPainter& Canvas, const QRect& Rect) {
  const std::int32_t n = InfoLeadNumber(Value, 2);
  // The number indexes FFillImageIndex, so an empty value or one outside 0 to FillPatternCount - 1
  // draws nothing at all.
  if (Value.empty() || n < 0 || n >= FillPatternCount) return;
  FillEntry(Canvas, Rect, FFillImageIndex[std::size_t(n)], Value);
}

void TFCad_GetInfo::PG_CadInfoPG_FillPtnDrawItem(int Index, const std::string& Value, QPainter& Canvas,
                                                const QRect& Rect) {
  // A list item is found by its position in the list, not by the number in its text as in the
  // cell.
  if (Index < 0 || Index >= FillPatternCount) return;
  FillEntry(Canvas, Rect, FFillImageIndex[std::size_t(Index)], Value);
}
