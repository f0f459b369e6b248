// Drawing texts in the export: the runs of a formatted text laid out line by line
// around the base point as the screen lays them out, measured on the print paint box's
// canvas, each run (or, in vertical writing, each piece of a run) one PDF text object.
#include <algorithm>
#include <cmath>

#include "exchange/pdf_sxf/pdf_contents.h"
#include "exchange/pdf_sxf/pdf_export_state.h"
#include "exchange/pdf_sxf/pdf_maker.h"
#include "foundation/geometry2d.h"
#include "foundation/sjis_string.h"
#include "foundation/tolerance.h"
#include "model/text/canvas_font.h"
#include "model/text/text_effects.h"
#include "model/text/text_layout.h"
#include "model/text/vertical_text.h"

namespace {

const char FullWidthSpace[] = "　";

bool VerticalFace(const std::string& Name) { return !Name.empty() && Name[0] == '@'; }

// One text object of a run: the values PdfDrawTextRun takes.
struct TTextRun {
  std::int32_t Color = 0;
  double Height = 0, CharWidth = 0, Angle = 0;
  std::int32_t FillColor = 0;
  std::uint8_t Flags = 0;
  bool Outline = false, Filled = false;
  std::string Text;
  std::uint8_t Row = 1;
  double X = 0, Y = 0;
  double CharSpacing = 0, Extent = 0, Advance = 0, Spacing = 0;
  std::string FontName;
  bool SpacingMode = false;
};

std::uint8_t PdfFlagsOf(std::uint8_t Style) {
  std::uint8_t f = 0;
  if (Style & msBold) f |= pdfTextBold;
  if (Style & msItalic) f |= pdfTextItalic;
  if (Style & msUnderline) f |= pdfTextUnderline;
  if (Style & msStrikeOut) f |= pdfTextStrikeOut;
  return f;
}

// Sets font, size, spacing and colours on the page contents and writes one text object. Heights
// beyond 1000 in either sign are dropped, and 0 becomes 1, which also keeps the CharSpace division
// below away from zero. The canvas serves for font metrics; nothing is drawn on it.
void PdfDrawTextRun(TPdfExport& X, const TTextRun& T) {
  double height = T.Height;
  if (std::abs(height) > 1000) return;
  if (height == 0) height = 1;
  TPDFContents& c = X.Maker->GetContents();
  c.FontName = T.FontName;
  const bool vertical = VerticalFace(T.FontName);
  double angle = T.Angle;
  // An '@' face is turned half a turn here, on top of the quarter turn Base takes off when the
  // first run is vertical: V.Angle less three quarter turns, which points the same way as V.Angle
  // plus one.
  if (vertical) angle -= PiExt;
  if (T.CharWidth != 0) c.SetCharSize(float(T.CharWidth), float(height));
  else c.SetFontSize(float(height));
  const std::uint8_t row = T.Row;
  double dx = 0, dy = 0;
  if (!vertical) {
    // Leads from the pen to the baseline before rotation: the pen lies on the run's top edge in
    // row 1, its middle in row 2 and its bottom edge in row 3, and the font's descent is added
    // further down. With Extent 10 and a descent of 2, row 1 gives -8, row 2 -3 and row 3 +2.
    dy = row == 2 ? -T.Extent / 2 : row == 3 ? 0 : -T.Extent;
  } else {
    dx = row == 2 ? 0 : row == 3 ? T.Extent / 2 : -T.Extent / 2;
  }
  c.Leading = c.CharHeight;
  TCanvas& canvas = X.Box.Canvas;
  SetCanvasFont(canvas, T.FontName, std::int32_t(RoundHalfUp(height)), std::int32_t(RoundHalfUp(T.CharWidth)),
                std::int32_t(RoundHalfUp(T.CharSpacing)), angle, T.Color);
  if (!vertical) dy += canvas.GetTextMetrics().Descent;
  double ox = 0, oy = 0;
  RotateVec(dx, dy, angle, ox, oy);
  if (T.CharWidth != 0) {
    // A run whose characters advance by nothing is not written.
    std::vector<std::uint8_t> classes;
    ClassifyTextChars(T.Text, classes);
    for (std::size_t i = 0; i < T.Text.size(); ++i) {
      if (classes[i] == tcTrailByte) continue;
      double step = T.CharWidth / 2 + T.Spacing;
      if (classes[i] == tcLeadByte) step = T.CharWidth;
      if (std::abs(step) < 1e-9) return;
    }
  }
  // The spacing is handed over as a fraction of the font size: 2 points at height 10 make 0.2.
  // Without a character width the height has to be the divisor, since the width is zero.
  c.CharSpace = float(T.SpacingMode || T.CharWidth == 0 ? T.CharSpacing / height : T.CharSpacing / T.CharWidth);
  const float x = float(T.X + ox), y = float(T.Y + oy);
  const std::uint8_t flags = T.Flags;
  if (T.Filled) {
    c.TextColor = T.FillColor;
    c.StrokeColor = c.LineStyle() == 0 ? T.FillColor : T.Color;
    c.TextOut(flags, T.Text, x, y, float(angle), true, 2);
  } else if (T.Outline) {
    c.StrokeColor = T.Color;
    c.TextOut(flags, T.Text, x, y, float(angle), true, 1);
  } else {
    c.TextColor = T.Color;
    c.TextOut(flags, T.Text, x, y, float(angle), false, 0);
  }
}

struct TLine {
  std::int32_t First = 0, End = 0;
  double Size = 0;
};

// Splits the runs into lines; a run with empty text ends a line and lies in no range itself. Runs
// "A", "", "B" give the half-open ranges 0 to 1 and 2 to 3. A line is as tall as its tallest run;
// a blank one takes the height of the run that ends it, or Height if it is the last.
std::vector<TLine> LinesOf(const TAry_MTextData& Runs, std::int32_t Count, double Height) {
  std::vector<TLine> lines;
  TLine line;
  for (std::int32_t i = 0; i < Count; ++i) {
    const TMTextData& r = Runs[std::size_t(i)];
    if (!r.Text.empty()) {
      line.Size = std::max(line.Size, r.Height);
      continue;
    }
    line.End = i;
    if (line.Size == 0) line.Size = r.Height;
    lines.push_back(line);
    line = TLine{i + 1, i + 1, 0};
  }
  line.End = Count;
  if (line.Size == 0) line.Size = Height;
  lines.push_back(line);
  return lines;
}

TPoint2D Polar(const TPoint2D& P, Extended Angle, Extended Len) {
  TPoint2D q;
  PolarPoint(P.X, P.Y, Angle, Len, q.X, q.Y);
  return q;
}

class TTextLayout {
public:
  // Needs at least one run, because Runs[0] decides VerticalFont, and a base point from 1 to 9.
  // Base point 6 gives Row 3 and Column 1, the bottom edge and the centre. X, V and Runs are kept
  // as references and must outlive the object.
  TTextLayout(TPdfExport& X, const TPdfTextValues& V, const TAry_MTextData& Runs, std::int32_t Count, double Height)
      : X(X), V(V), Runs(Runs), Count(Count), Height(Height), Row(std::uint8_t((V.BasePoint - 1) % 3 + 1)),
        Column((V.BasePoint - 1) / 3), VerticalFont(VerticalFace(Runs[0].FontName)) {}

  void Run() {
    const std::vector<TLine> lines = LinesOf(Runs, Count, Height);
    double sum = 0;
    for (const TLine& l : lines) sum += l.Size;
    double offset = 0;
    for (const TLine& l : lines) {
      LayOut(l, offset, sum);
      offset += l.Size;
    }
  }

private:
  const TMTextData& At(std::int32_t I) const { return Runs[std::size_t(I)]; }
  bool NextHasText(std::int32_t I, const TLine& L) const { return I + 1 < L.End && !At(I + 1).Text.empty(); }

  double Measure(std::int32_t I, const TLine& L) {
    const TMTextData& r = At(I);
    SetCanvasFontEx(X.Box.Canvas, r.FontName, r.Style, false, r.FontNotInTable, r.Color, V.Angle, r.DeviceSpacing,
                    r.DeviceWidth, r.DeviceHeight);
    TPoint2D offset;
    double w = 0;
    MeasureMTextRun(r, X.Box.Canvas, NextHasText(I, L), V.Vertical && VerticalFont, Row, V.Angle, r.Height, r.Width,
                    r.Spacing, offset, w);
    return w;
  }

  void LayOut(const TLine& L, double Offset, double Sum) {
    const TPoint2D base{V.X, V.Y};
    const Extended a = V.Angle, m = L.Size;
    TPoint2D start = base;
    // Finds the line's top, middle or bottom for row 1, 2 or 3. For lines of 10 and 6, row 1
    // starts them 0 and 10 below the base, row 2 puts them 3 above and 5 below it, and row 3 puts
    // them 6 and 0 above it.
    if (Row == 1) start = Polar(base, a - PiExt / 2, Offset);
    if (Row == 2) start = Polar(base, a + PiExt / 2, Sum / 2 - Offset - m / 2);
    if (Row == 3) start = Polar(base, a + PiExt / 2, Sum - (Offset + m));
    if (Column > 0) {
      double wl = 0;
      for (std::int32_t i = L.First; i < L.End; ++i)
        if (!At(i).Text.empty()) wl += Measure(i, L);
      start = Polar(start, a, Column == 1 ? -wl / 2 : -wl);
    }
    double along = 0;
    for (std::int32_t i = L.First; i < L.End; ++i) {
      const TMTextData& r = At(i);
      if (r.Text.empty()) continue;
      const double advance = Measure(i, L);
      TPoint2D pen = Polar(start, a, along);
      // Brings a smaller run down so that its bottom edge meets the line's: a run of 4 in a line
      // of 10 moves down 6 in row 1 and 3 in row 2. In row 3 the pen is on the bottom edge
      // already.
      if (r.Height < m && Row != 3) pen = Polar(pen, a - PiExt / 2, Row == 1 ? m - r.Height : (m - r.Height) / 2);
      std::vector<std::uint8_t> classes;
      const bool anySingle = ClassifyTextChars(r.Text, classes);
      if (V.Vertical && VerticalFont && anySingle) WritePieces(r, classes, pen);
      else WriteWhole(r, pen);
      along += advance;
    }
  }

  TTextRun Base(const TMTextData& R, const TPoint2D& Pen) const {
    TTextRun t;
    t.Color = R.Color;
    t.Angle = VerticalFont ? V.Angle - PiExt / 2 : V.Angle;
    t.FillColor = V.FillColor;
    t.Flags = PdfFlagsOf(R.Style);
    t.Outline = V.Outline;
    t.Filled = V.FillType == 1;
    t.Row = Row;
    t.X = Pen.X;
    t.Y = Pen.Y;
    t.FontName = R.FontName;
    return t;
  }

  void WriteWhole(const TMTextData& R, const TPoint2D& Pen) {
    TTextRun t = Base(R, Pen);
    t.Text = R.Text;
    t.Height = VerticalFace(R.FontName) ? R.Width : R.Height;
    t.CharWidth = VerticalFace(R.FontName) ? R.Height : R.Width;
    // Height and width have changed places for the '@' face. A width of 0 must not end up as the
    // height, which PdfDrawTextRun would turn into 1, so the run keeps its height and gets no
    // character width.
    if (VerticalFace(R.FontName) && R.Width == 0) {
      t.Height = R.Height;
      t.CharWidth = 0;
    }
    t.Advance = R.Width;
    t.Extent = R.Height;
    t.Spacing = t.CharSpacing = R.Spacing;
    PdfDrawTextRun(X, t);
  }

  // A vertical run with half-width characters: half-width stretches stand as
  // full-width characters, double-byte stretches as they are, each piece at its place
  // down the column.
  void WritePieces(const TMTextData& R, const std::vector<std::uint8_t>& Classes, TPoint2D Pen) {
    const std::string& text = R.Text;
    const double step = V.ElementWidth != 0 ? V.ElementWidth : R.Height;
    std::size_t k = 0;
    while (k < text.size()) {
      const bool single = Classes[k] != tcLeadByte;
      const std::size_t e = VerticalSegmentEnd(Classes, text.size(), k);
      const std::string piece = text.substr(k, e - k);
      k = e;
      const std::string shown = single ? HanToZen(piece) : piece;
      const Extended chars = single ? Extended(piece.size()) : Extended(LengthMB(piece));
      if (shown == FullWidthSpace) continue;
      TTextRun t = Base(R, Pen);
      t.Text = shown;
      t.Height = R.Width != 0 ? R.Width : R.Height;
      t.CharWidth = R.Width != 0 ? R.Height : 0;
      t.Extent = R.Height;
      t.Advance = R.Width / 2;
      t.Spacing = t.CharSpacing = R.Spacing;
      t.SpacingMode = true;
      PdfDrawTextRun(X, t);
      // Half-width characters count as half a cell and double-byte ones as a full cell: with a
      // step of 10 and no spacing, four half-width characters and two full-width ones both move
      // the pen by 20.
      Pen = Polar(Pen, V.Angle, (single ? chars / 2 : chars) * (step + V.ElementSpacing));
    }
  }

  TPdfExport& X;
  const TPdfTextValues& V;
  const TAry_MTextData& Runs;
  const std::int32_t Count;
  const double Height;
  const std::uint8_t Row;
  const int Column;
  const bool VerticalFont;
};

}  // namespace

// Brings the values into the range TTextLayout needs, on a copy: an unknown base point becomes 1,
// and fill types above 1 become 0, so hatches, gradients and pictures do not fill texts. RunCount
// is cut to the size of Runs, and a lone empty run writes nothing.
void PdfDrawFormattedText(TPdfExport& X, const TPdfTextValues& V, const TAry_MTextData& Runs, std::int32_t RunCount) {
  const std::int32_t count = std::min<std::int32_t>(RunCount, std::int32_t(Runs.size()));
  if (count <= 0 || std::abs(V.Height) > 1000) return;
  if (count == 1 && Runs[0].Text.empty()) return;
  TPdfTextValues v = V;
  if (v.Height == 0) v.Height = 1;
  if (v.BasePoint < 1 || v.BasePoint > 9) v.BasePoint = 1;
  if (v.FillType > 1) v.FillType = 0;
  TPDFContents& c = X.Maker->GetContents();
  c.FontName = Runs[0].FontName;
  if (v.Width != 0) c.SetCharSize(float(v.Width), float(v.Height));
  else c.SetFontSize(float(v.Height));
  TTextLayout(X, v, Runs, count, v.Height).Run();
}
