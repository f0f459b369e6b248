// The single-style twin of the element painter: one face, size and colour, lines cut
// at "\P" and spaced by the pixel height alone, every line placed by the output routine
// with the base-point code itself. Used for the rubber-band preview of a text style.
#include <algorithm>
#include <cstdlib>

#include "foundation/geometry2d.h"
#include "foundation/sjis_string.h"
#include "foundation/tolerance.h"
#include "graphics/path_utils.h"
#include "model/environment/settings_folder.h"
#include "model/geometry/paint_box_view.h"
#include "model/text/canvas_font.h"
#include "model/text/text_effects.h"
#include "model/text/text_element_layout.h"
#include "model/text/text_layout.h"
#include "model/text/text_paint.h"
#include "model/text/vertical_text.h"
#include "platform/canvas.h"

namespace {

constexpr Extended HalfPi = PiExt / 2;
const char FullWidthSpace[] = "　";

// LayOut fills this for the effects that follow. WidestPx starts at -1 so that even a first line
// of zero width is recorded.
struct TLineDrawLayout {
  std::int32_t WidestPx = -1;
  TPoint2D WidestOffset;
  double WidestWidth = 0;
  double LastWidth = 0;
};

class TLineDrawPainter {
public:
  // V.Posi must be 1 to 9. It counts down each column of three rows: 5 gives Row 2 and Column 1, 7
  // gives Row 1 and Column 2. The three references must outlive the painter.
  TLineDrawPainter(const TTextPaintValues& V, TPaintBoxView& Box, TCanvas& C)
      : V(V), Box(Box), C(C), Row((V.Posi - 1) % 3 + 1), Column((V.Posi - 1) / 3) {}

  void LayOut(const std::string& Text) {
    const std::int32_t n = CountTextLines(Text);
    for (std::int32_t k = 1; k <= n; ++k) {
      std::string line;
      GetTextLine(Text, k, line);
      WriteLine(line, k, n);
    }
  }

  TLineDrawLayout Result;

private:
  void SetFont(std::int32_t Height) {
    SetCanvasFont(C, V.FontName, Height, V.WidthPx, V.PitchPx, V.Angle, V.TextColour);
  }

  // The base point belongs to the first line for row 1, the middle of the block for row 2 and the
  // last line for row 3. Three lines of 20 pixels lie at 0, 20, 40, or 20, 0, -20, or 40, 20, 0;
  // row 1 measures in the opposite direction to the others.
  TCanvasPoint LineStart(std::int32_t K, std::int32_t N) const {
    const Extended h = V.HeightPx, a = V.Angle;
    TCanvasPoint p;
    if (Row == 1) PolarPointInt(V.X, V.Y, HalfPi - a, (K - 1) * h, p.X, p.Y);
    if (Row == 2) PolarPointInt(V.X, V.Y, -a - HalfPi, -(K - 1) * h + N * h / 2 - h / 2, p.X, p.Y);
    if (Row == 3) PolarPointInt(V.X, V.Y, -a - HalfPi, (N - K) * h, p.X, p.Y);
    return p;
  }

  void WriteLine(const std::string& Line, std::int32_t K, std::int32_t N) {
    SetFont(V.HeightPx == 0 ? 1 : V.HeightPx);
    std::vector<std::uint8_t> classes;
    const bool anySingle = ClassifyTextChars(Line, classes);
    const bool vertical = V.VerticalWriting && IsVerticalFontName(V.FontName) && anySingle;
    // The measurer reads the face of the view's canvas.
    if (&Box.GetCanvas() != &C) Box.GetCanvas().SetFont(C.GetLogFont());
    TPoint2D offset;
    double w = 0;
    MeasureTextRun(V.Printing ? 1 : 0, vertical, Box, offset, w, false, Line, V.Pitch, V.Width, V.Height, V.Angle,
                   classes, V.Posi);
    Result.LastWidth = w;
    const std::int32_t px = Box.WorldToLocalLen(w);
    // A later line of equal width replaces the earlier one; offset and width are stored with it so
    // that all three describe the same line.
    if (px >= Result.WidestPx) {
      Result.WidestPx = px;
      Result.WidestOffset = offset;
      Result.WidestWidth = w;
    }
    const TCanvasPoint start = LineStart(K, N);
    if (vertical) {
      WriteVerticalSegments(Line, classes, start, w);
      return;
    }
    TDXArray advances;
    DrawSpacedText(V.Printing, Box, C, Line, V.Posi, start.X, start.Y, V.Height, V.Width, V.Pitch, advances);
  }

  // Half-width pieces as full-width characters at half the height, a quarter height
  // across the line; each piece placed by the row from its own start, so the line is
  // first moved back by its width for the centre and right columns.
  void WriteVerticalSegments(const std::string& Line, const std::vector<std::uint8_t>& Classes,
                             const TCanvasPoint& Start, double LineWidth) {
    const Extended a = V.Angle, h = V.Height;
    TPoint2D r{Box.LocalToWorldX(Start.X), Box.LocalToWorldY(Start.Y)};
    PolarPoint(r.X, r.Y, a, -Extended(LineWidth) * Column / 2, r.X, r.Y);
    std::size_t k = 0;
    TDXArray advances;
    while (k < Line.size()) {
      const bool single = Classes[k] != tcLeadByte;
      const std::size_t e = VerticalSegmentEnd(Classes, Line.size(), k);
      const std::string segment = Line.substr(k, e - k);
      const Extended b = Extended(e - k);
      // Advanced before drawing, so the continue statements below cannot repeat the same segment.
      k = e;
      if (single) {
        const std::string z = HanToZen(segment);
        if (z == FullWidthSpace) continue;
        TPoint2D at = r;
        // The shift centres the half-height piece in the line: at height 8 the piece is 4 high,
        // and moving it 2 leaves 2 on either side. Row 2 is centred already.
        if (Row == 1) PolarPoint(r.X, r.Y, a - HalfPi, h / 4, at.X, at.Y);
        if (Row == 3) PolarPoint(r.X, r.Y, a + HalfPi, h / 4, at.X, at.Y);
        SetFont(std::int32_t(RoundHalfToEven(Extended(V.HeightPx) / 2)));
        // r is the left end of the piece, so Row is passed as the code of the left column, 1 to 3.
        DrawSpacedText(V.Printing, Box, C, z, std::uint8_t(Row), Box.WorldToLocalX(at.X), Box.WorldToLocalY(at.Y),
                       V.Height / 2, V.Width, V.Pitch, advances);
        PolarPoint(r.X, r.Y, a, b * (Extended(V.Width) + V.Pitch), r.X, r.Y);
      } else {
        if (segment == FullWidthSpace) continue;
        SetFont(std::int32_t(RoundHalfUp(V.HeightPx)));
        DrawSpacedText(V.Printing, Box, C, segment, std::uint8_t(Row), Box.WorldToLocalX(r.X),
                       Box.WorldToLocalY(r.Y), V.Height, V.Width, V.Pitch, advances);
        // Two bytes make one character here, so b of 4 with width 10 and pitch 1 moves r by 22;
        // the branch above counts one character a byte.
        PolarPoint(r.X, r.Y, a, Extended(V.Width) / 2 * b + b / 2 * V.Pitch, r.X, r.Y);
      }
    }
  }

  const TTextPaintValues& V;
  TPaintBoxView& Box;
  TCanvas& C;
  const int Row;
  const int Column;
};

struct TLineDrawEffects {
  const TTextPaintValues& V;
  TPaintBoxView& Box;
  TCanvas& Canvas;
  TPath& Path;
  TBigBitmap& Bitmap;
  const TLineDrawLayout& Layout;
  double BlockHeight;
  std::int32_t BlockPx;
  bool OutLine;
  bool Filled;
  TCanvasToolsGuard& Guard;

  TTextMirror Mirrors() const {
    TTextMirror m;
    if (V.FlipH) {
      SetMirrorH(m, OffsetPoint(Box, V.X, V.Y, Layout.WidestOffset), Layout.WidestPx, V.Angle);
    }
    if (V.FlipV) {
      TPoint2D off;
      TextBlockOffset(V.Posi, off, Layout.LastWidth, BlockHeight, V.Angle);
      SetMirrorV(m, OffsetPoint(Box, V.X, V.Y, off), BlockPx, V.Angle);
    }
    return m;
  }

  void Run() {
    ApplyMirrors(Path, Mirrors());
    SetCharacterTools(Canvas, V.TextColour, V.PenMode);

    // XOR drawing touches the text once only, as a pixel both filled and stroked would be inverted
    // back. Filled text is stroked, because OutLine is set for it.
    if (V.PenMode == pmXor) {
      if (OutLine)
        Path.StrokePath(Canvas);
      else
        Path.FillPath(Canvas);
      return;
    }
    if (!Filled) {
      if (!OutLine) Path.FillPath(Canvas);
      Path.StrokePath(Canvas);
      return;
    }
    // The path is put back on the canvas because selecting it as the clip uses it up. The frame
    // and fill then cover the whole block but show only inside the letters.
    Path.BuildPath(Canvas);
    Canvas.SelectClipPath(RGN_AND);
    const TTextBlockBox block = FillBlock();
    Canvas.MoveTo(block.Corner[0].X, block.Corner[0].Y);
    for (int i = 1; i <= 4; ++i) Canvas.LineTo(block.Corner[i % 4].X, block.Corner[i % 4].Y);
    Fill(block.Bounds);
    Guard.RestoreClip();
  }

  TTextBlockBox FillBlock() const {
    TPoint2D off;
    TextBlockOffset(V.Posi, off, V.FlipH ? Layout.WidestWidth : Layout.LastWidth, BlockHeight, V.Angle);
    return TextBlockBox(OffsetPoint(Box, V.X, V.Y, off), Layout.WidestPx, BlockPx, V.Angle, false);
  }

  void Fill(const TCanvasRect& R) {
    // Run gets here with FillPtn of 1 or more: 1 is plain, 2 to 7 add a pattern over the plain
    // colour, 8 to 23 are gradients and higher values pictures.
    if (V.FillPtn <= 7) {
      // FillRect fills in copy mode whatever the pen's mode.
      Canvas.SetBrush({V.FillColour, bsSolid});
      Canvas.FillRect(R);
      if (V.FillPtn >= 2) {
        Canvas.SetBrush({V.Fill2Colour, FillPatternBrush(V.FillPtn)});
        Canvas.FillRect(R);
      }
    } else if (V.FillPtn <= 23) {
      FillGradient(Canvas, R, Bitmap, V.FillPtn, V.FillColour, V.Fill2Colour, V.Alpha, V.Printing, true);
    } else {
      FillPicture(Canvas, Box, R, Bitmap, V.FillPtn, 100);
    }
  }
};

}  // namespace

void PaintTextForLineDraw(const TTextPaintValues& Values, TPaintBoxView& Box, TCanvas& Canvas, TPath& Path,
                          TBigBitmap& Bitmap, const std::string& Text) {
  // Widened to 64 bits because the absolute value of the lowest 32-bit integer does not fit in 32
  // bits.
  if (std::abs(std::int64_t(Values.HeightPx)) > 10000 || Text.empty()) return;
  TTextPaintValues v = Values;
  if (v.Posi < 1 || v.Posi > 9) v.Posi = 1;
  const bool filled = v.FillPtn >= 1;
  const bool outLine = v.OutLine || filled;
  TCanvasToolsGuard guard(Canvas);

  const std::int32_t n = CountTextLines(Text);
  const double gap = LineGapOf(v.LineGapMode, v.Height, v.LineGap1, v.LineGap2);
  // n lines have n - 1 gaps between them: 3 lines of height 10 with gap 4 give 38.
  const double blockHeight = static_cast<double>(Extended(n) * v.Height + Extended(n - 1) * gap);

  const bool pathMode = outLine || v.FlipH || v.FlipV || v.PenMode == pmXor;
  // Effects need the letter shapes, so the text is recorded as a path on the work canvas, between
  // BeginPath and EndPath, and Run draws it on Canvas. Without effects LayOut draws on Canvas
  // directly and nothing is left to do.
  TCanvas& c = pathMode ? WorkBitmapCanvas() : Canvas;
  if (pathMode) c.BeginPath();
  TLineDrawPainter painter(v, Box, c);
  painter.LayOut(Text);
  if (!pathMode) return;

  c.EndPath();
  Path.CaptureFromCanvas(c);
  TLineDrawEffects{v, Box, Canvas, Path, Bitmap, painter.Result, blockHeight, Box.WorldToLocalLen(blockHeight),
                   outLine, filled, guard}
      .Run();
}
