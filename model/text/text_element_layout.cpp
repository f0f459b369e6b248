/*
 * Places the runs of a formatted text line by line around its base point and writes them onto a
 * canvas, or into the path open on it. LinesOf cuts the run list at its empty runs, and both the
 * height sum and the layout go through it, so the two agree on the lines. Out.T must hold that
 * height sum before the layout starts, since the middle and bottom rows are placed from it. Within
 * a line a run has its font set, is measured, written and stepped over, in that order: the
 * measuring reads the canvas font, the advance the byte classes.
 */
#include "model/text/text_element_layout.h"

#include <algorithm>

#include "foundation/geometry2d.h"
#include "foundation/sjis_string.h"
#include "foundation/tolerance.h"
#include "model/geometry/paint_box_view.h"
#include "model/text/canvas_font.h"
#include "model/text/text_layout.h"
#include "model/text/vertical_text.h"
#include "platform/canvas.h"

namespace {

constexpr Extended HalfPi = PiExt / 2;
const char FullWidthSpace[] = "　";

// The runs of one line: [First, End) of the run list, breaks excluded.
struct TLineRuns {
  // First equal to End means an empty line, which writes nothing but still takes up its height.
  std::int32_t First = 0;
  std::int32_t End = 0;
  double Height = 0;
};

// An empty run closes a line, so k breaks give k + 1 lines, and even no runs give one. Heights 5,
// 8, break, break of 4 give [0, 2) with height 8, [3, 3) with height 4 and a last line [4, 4) with
// the Height argument.
std::vector<TLineRuns> LinesOf(const TAry_MTextData& Runs, std::int32_t Count, double Height) {
  std::vector<TLineRuns> lines;
  TLineRuns line;
  for (std::int32_t i = 0; i < Count; ++i) {
    const TMTextData& r = Runs[std::size_t(i)];
    if (!r.Text.empty()) {
      line.Height = std::max(line.Height, r.Height);
      continue;
    }
    line.End = i;
    if (line.Height == 0) line.Height = r.Height;
    lines.push_back(line);
    line = TLineRuns{i + 1, i + 1, 0};
  }
  line.End = Count;
  if (line.Height == 0) line.Height = Height;
  lines.push_back(line);
  return lines;
}

TPoint2D Polar(const TPoint2D& P, Extended Angle, Extended Len) {
  TPoint2D q;
  PolarPoint(P.X, P.Y, Angle, Len, q.X, q.Y);
  return q;
}

// One layout pass over one text. It keeps references to the caller's values, runs and result, so
// it must not outlive the call that made it.
class TElementLayout {
public:
  TElementLayout(const TTextPaintValues& V, TPaintBoxView& Box, TCanvas& C, const TAry_MTextData& Runs,
                 std::int32_t Count, TElementLayoutResult& Out)
      : V(V), Box(Box), C(C), Runs(Runs), Count(Count), Out(Out), Row((V.Posi - 1) % 3 + 1),
        Column((V.Posi - 1) / 3), ElementVertical(IsVerticalFontName(V.FontName)) {}

  void Run() {
    const std::vector<TLineRuns> lines = LinesOf(Runs, Count, V.Height);
    Extended yOff = 0;
    for (const TLineRuns& line : lines) {
      LayOutLine(line, yOff);
      // A line can come out 0 high, for instance an empty one whose break run has no height; the
      // element's height then keeps the next line from landing on it.
      yOff += line.Height != 0 ? line.Height : V.Height;
    }
  }

private:
  const TMTextData& RunAt(std::int32_t I) const { return Runs[std::size_t(I)]; }
  bool NextRunHasText(std::int32_t I) const { return I + 1 < Count && !RunAt(I + 1).Text.empty(); }
  TPoint2D WorldOf(std::int32_t X, std::int32_t Y) const { return {Box.LocalToWorldX(X), Box.LocalToWorldY(Y)}; }
  TCanvasPoint DeviceOf(const TPoint2D& P) const { return {Box.WorldToLocalX(P.X), Box.WorldToLocalY(P.Y)}; }

  void SetRunFont(const TMTextData& R) {
    C.SetBrushStyle(bsClear);
    SetCanvasFontEx(C, R.FontName, R.Style, false, R.FontNotInTable, R.Color, V.Angle, R.DeviceSpacing, R.DeviceWidth,
                    R.DeviceHeight);
  }

  // The run is written in vertical segments: a vertical face in vertical writing
  // with half-width characters in it.
  bool VerticalTest(const TMTextData& R, std::vector<std::uint8_t>& Classes) const {
    // Classes is filled even when the answer is no, because RunAdvance reads it for ordinary runs
    // as well.
    const bool anySingle = ClassifyTextChars(R.Text, Classes);
    return V.VerticalWriting && IsVerticalFontName(R.FontName) && anySingle;
  }

  // Needs the run's font on the canvas, as the measuring takes the face from there. The spacing
  // after the last character counts only when another run with text follows in the line.
  double MeasureRun(std::int32_t I, bool Vertical) {
    const TMTextData& r = RunAt(I);
    TPoint2D offset;
    double w = 0;
    MeasureMTextRun(r, C, NextRunHasText(I), Vertical, std::uint8_t(Row), V.Angle, r.Height, r.Width, r.Spacing,
                    offset, w);
    return w;
  }

  // Where line L starts, in drawing units: its top-left, middle-left or bottom-left by
  // the row, then moved back by its measured width for the centre and right columns.
  TPoint2D LineStart(const TLineRuns& Line, Extended YOff) {
    const TPoint2D base = WorldOf(V.X, V.Y);
    const Extended a = V.Angle, t = Out.T, h = Line.Height;
    TPoint2D p;
    // The direction a - HalfPi leads down the block and a + HalfPi up. Three lines of height 10 (t
    // = 30) start 0, 10 and 20 below the base for row 1, lie 10, 0 and -10 above it for row 2, and
    // 20, 10 and 0 above it for row 3.
    if (Row == 1) p = Polar(base, a - HalfPi, YOff);
    if (Row == 2) p = Polar(base, a + HalfPi, t / 2 - YOff - h / 2);
    if (Row == 3) p = Polar(base, a + HalfPi, t - (YOff + h));
    // The left column needs no width, so the line is not measured here.
    if (Column == 0) return p;
    Extended lw = 0;
    std::vector<std::uint8_t> classes;
    for (std::int32_t i = Line.First; i < Line.End; ++i) {
      if (RunAt(i).Text.empty()) continue;
      SetRunFont(RunAt(i));
      lw += MeasureRun(i, VerticalTest(RunAt(i), classes));
    }
    return Polar(p, a, Column == 1 ? -lw / 2 : -lw);
  }

  void LayOutLine(const TLineRuns& Line, Extended YOff) {
    const TCanvasPoint s0 = DeviceOf(LineStart(Line, YOff));
    Extended xOff = 0, len = 0;
    std::vector<std::uint8_t> classes;
    for (std::int32_t i = Line.First; i < Line.End; ++i) {
      const TMTextData& r = RunAt(i);
      if (r.Text.empty()) continue;
      SetRunFont(r);
      const bool vertical = VerticalTest(r, classes);
      const double w = MeasureRun(i, vertical);
      // len adds up measured widths and ends as the width in pixels for the mirror axis; xOff adds
      // up the advances that place the runs. The two follow different rules, so one cannot stand
      // in for the other.
      len += w;
      // Overwritten by each run with text, so the values of the last one written are what the
      // mirroring finds.
      Out.LastRunWidth = w;
      Out.LastRunVertical = vertical;
      TPoint2D q = RunStart(s0, xOff);
      // Brings the bottoms of runs of unequal height onto one line. In a line of 10 a run of 6
      // moves down 4 when held by its top and 2 when held by its middle; held by its bottom it
      // already stands right.
      if (r.Height != Line.Height && Row != 3)
        q = Polar(q, Extended(V.Angle) - HalfPi, Row == 1 ? Line.Height - r.Height : (Line.Height - r.Height) / 2);
      if (vertical) {
        WriteVerticalSegments(i, classes, q);
      } else {
        const TCanvasPoint at = DeviceOf(q);
        Write(i, r.Text, at, r.Height, r.Width, r.Spacing, false);
      }
      xOff += RunAdvance(i, classes);
    }
    Out.WidestPx = std::max(Out.WidestPx, Box.WorldToLocalLen(static_cast<double>(len)));
  }

  TPoint2D RunStart(const TCanvasPoint& S0, Extended XOff) const {
    if (ElementVertical) {
      TCanvasPoint q;
      // Steps in whole device pixels. The angle changes its sign because y runs downwards on the
      // device.
      PolarPointInt(S0.X, S0.Y, -Extended(V.Angle), Box.WorldToLocalLen(static_cast<double>(XOff)), q.X, q.Y);
      return WorldOf(q.X, q.Y);
    }
    return Polar(WorldOf(S0.X, S0.Y), V.Angle, XOff);
  }

  // Half-width pieces of a vertical run stand as full-width characters at half the
  // height, a quarter height across the line; double-byte pieces at the run's size.
  void WriteVerticalSegments(std::int32_t I, const std::vector<std::uint8_t>& Classes, TPoint2D R) {
    const TMTextData& r = RunAt(I);
    const std::string& t = r.Text;
    const Extended a = V.Angle, h = r.Height;
    std::size_t k = 0;
    while (k < t.size()) {
      const bool single = Classes[k] != tcLeadByte;
      const std::size_t e = VerticalSegmentEnd(Classes, t.size(), k);
      const std::string segment = t.substr(k, e - k);
      // Counts bytes, not characters: a double-byte character adds 2, which the two steps below
      // allow for.
      const Extended b = Extended(e - k);
      // Moved on before either continue can be reached; otherwise a skipped piece would be looked
      // at again without end.
      k = e;
      if (single) {
        const std::string z = HanToZen(segment);
        if (z == FullWidthSpace) continue;
        // The shift goes down for row 1 and up for row 3 when positive, and the other way when
        // negative; row 2 is held by its middle and stays. With a width set, a character of half
        // the height h = 8 moves by 2 and so stands in the middle of the line.
        const Extended across = r.DeviceWidth == 0 ? -h / 4 : h / 4;
        TPoint2D at = R;
        if (Row == 1) at = Polar(R, a - HalfPi, across);
        if (Row == 3) at = Polar(R, a + HalfPi, across);
        // Ties go to the even number: a height of 25 gives 12, one of 27 gives 14.
        const std::int32_t half = std::int32_t(RoundHalfToEven(Extended(r.DeviceHeight) / 2));
        SetCanvasFontEx(C, r.FontName, r.Style, false, r.FontNotInTable, r.Color, V.Angle, V.PitchPx,
                        r.DeviceWidth == 0 ? r.DeviceHeight : r.DeviceWidth, half);
        Write(I, z, DeviceOf(at), r.DeviceWidth == 0 ? r.Height : r.Height / 2, r.DeviceWidth == 0 ? r.Height : r.Width,
              r.Spacing, true);
        // One full cell a byte: 3 bytes at width 10 and pitch 1 move on by 33.
        R = Polar(R, a, b * (Extended(V.Width) + V.Pitch));
      } else {
        if (segment == FullWidthSpace) continue;
        SetCanvasFontEx(C, r.FontName, r.Style, false, r.FontNotInTable, r.Color, V.Angle, V.PitchPx, r.DeviceWidth,
                        r.DeviceHeight);
        Write(I, segment, DeviceOf(R), V.Height, V.Width, V.Pitch, true);
        // Half a cell a byte: 2 characters are 4 bytes, which at width 10 and pitch 1 gives 20 + 2
        // = 22.
        R = Polar(R, a, Extended(V.Width) / 2 * b + b / 2 * V.Pitch);
      }
    }
  }

  void Write(std::int32_t I, const std::string& Text, const TCanvasPoint& At, double H, double W, double S,
             bool VerticalSegment) {
    const TMTextData& r = RunAt(I);
    TDXArray advances;
    DrawSpacedTextV(V.Printing, VerticalSegment, Box, C, Text, std::uint8_t(Row), At.X, At.Y, H, W, S,
                    r.FontNotInTable, advances);
    if (C.InPath())
      Out.Outputs.push_back({I, C.GetLogFont(), LastFontAngle, Text, std::uint8_t(Row), At.X, At.Y, H, W, S,
                             r.FontNotInTable});
  }

  // How far the run moves the next one on, in drawing units.
  Extended RunAdvance(std::int32_t I, const std::vector<std::uint8_t>& Classes) {
    // Classes must belong to this run's text. With width 10 and spacing 1, two half-width
    // characters and one full-width one advance 5 + 5 + 10, plus 3 for the spacing when more text
    // follows: 23.
    const TMTextData& r = RunAt(I);
    const std::string z = HanToZen(r.Text);
    const std::int32_t c = LengthMB(z);
    const Extended unit = r.Width != 0 ? r.Width : r.Height;
    Extended a = 0;
    if (r.FontNotInTable) {
      a = MeasuredRunWidth(r, ElementVertical && V.VerticalWriting ? z : r.Text);
    } else if (ElementVertical && V.VerticalWriting) {
      a = c * unit;
    } else {
      // A trail byte adds nothing, its lead byte having brought the whole unit. A kana and its
      // sound mark add half a unit each, yet take only one spacing where HanToZen joins them.
      for (std::size_t k = 0; k < r.Text.size(); ++k) {
        if (Classes[k] == tcLeadByte) a += unit;
        else if (Classes[k] != tcTrailByte) a += unit / 2;
      }
    }
    return a + Extended(NextRunHasText(I) ? c : c - 1) * r.Spacing;
  }

  // A face outside the font table measured at the measuring height and scaled to the
  // run; the canvas keeps the run's font.
  Extended MeasuredRunWidth(const TMTextData& R, const std::string& U) {
    // A copy, so the face name stays usable while the canvas font changes in the loop.
    const TLogFont saved = C.GetLogFont();
    const double savedAngle = LastFontAngle;
    Extended a = 0;
    // Goes to a smaller height only while the width comes out as 0. A width of 300 at height 100
    // gives 15 for a run 5 high, and 12 if that run has width 4.
    for (int k = 1; k <= 9 && !U.empty(); ++k) {
      const std::int32_t h = TextMeasureHeight / k;
      if (h <= 0) break;
      SetCanvasFontEx(C, saved.FaceName, R.Style, false, true, C.FontColor(), 0, 0, 0, h);
      a = Extended(CanvasTextWidthMB(C, U)) / h * R.Height;
      if (R.Width != 0 && R.Height != 0) a *= Extended(R.Width) / R.Height;
      if (a != 0) break;
    }
    RestoreCanvasFont(C, saved);
    // The angle is shared state that the text drawing and measuring read, so it goes back together
    // with the font.
    LastFontAngle = savedAngle;
    return a;
  }

  const TTextPaintValues& V;
  TPaintBoxView& Box;
  TCanvas& C;
  const TAry_MTextData& Runs;
  const std::int32_t Count;
  TElementLayoutResult& Out;
  // Posi counts down the rows first, then across the columns: 6 gives row 3 (bottom) and column 1
  // (centre). Both are computed from V, which therefore has to be declared before them.
  const int Row;
  const int Column;
  const bool ElementVertical;
};

}  // namespace

double LineGapOf(std::uint8_t LineGapMode, double Height, double LineGap1, double LineGap2) {
  // LineGap2 is here a factor on the height that gives the line pitch: height 5 and factor 1.5
  // leave a gap of 2.5, while a factor below 1 gives a negative gap.
  if (LineGapMode == 1) return static_cast<double>(Extended(Height) * LineGap2 - Height);
  if (LineGapMode == 2) return static_cast<double>(Extended(LineGap1) * LineGap2);
  return 0;
}

double SumOfLineHeights(const TAry_MTextData& Runs, std::int32_t Count, double Height, std::int32_t& Lines) {
  const std::vector<TLineRuns> lines = LinesOf(Runs, Count, Height);
  Extended t = 0;
  for (const TLineRuns& l : lines) t += l.Height;
  Lines = std::int32_t(lines.size());
  return static_cast<double>(t);
}

// Out.T has to be set, and Count must not exceed the size of Runs, which is indexed without a
// check.
void LayOutTextElement(const TTextPaintValues& V, TPaintBoxView& Box, TCanvas& C, const TAry_MTextData& Runs,
                       std::int32_t Count, TElementLayoutResult& Out) {
  TElementLayout(V, Box, C, Runs, Count, Out).Run();
}
