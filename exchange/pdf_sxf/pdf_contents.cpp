/*
 * Builds the operator text of a PDF content stream: lines, polylines, curves, arcs and images are
 * appended to one string, which is compressed only when the object is written. The single
 * operators append through Put, and the composite operations combine them: a dash setting, the
 * path with its widths and colours, then a painting step chosen from the line style and the
 * caller's flags. The style, the dash array and the count of saved states persist between calls,
 * so the text written for one element can depend on the elements before it.
 */
#include "exchange/pdf_sxf/pdf_contents.h"

#include <cmath>
#include <stdexcept>

#include "exchange/pdf_sxf/pdf_format.h"
#include "exchange/pdf_sxf/pdf_maker.h"
#include "files/zlib_stream.h"
#include "foundation/tolerance.h"

namespace {

// Millimetres to points, as single precision holds 72 / 25.4.
constexpr float cMmToPoint = 2.8346457f;

// Alternating on and off lengths for line styles 2 to 5. Styles 0, 1 and 6 have no entry, so
// selecting them leaves the stored dash lengths alone.
struct TBuiltInDash {
  std::uint8_t Style;
  std::vector<double> Millimetres;
};
const TBuiltInDash cBuiltInDashes[] = {
    {2, {12, 4}},
    {3, {2, 2}},
    {4, {4, 4, 2, 4}},
    {5, {6, 2, 2, 2, 2, 2}},
};

// Guards the unchecked indexing in the drawing methods: a positive Count must fit both arrays.
// Zero and negative counts pass, because the callers return on them before touching a point.
void CheckPointCount(const std::vector<float>& X, const std::vector<float>& Y, std::int32_t Count) {
  if (Count > 0 && (static_cast<std::size_t>(Count) > X.size() || static_cast<std::size_t>(Count) > Y.size()))
    throw std::out_of_range("PDF: 点の数 " + std::to_string(Count) + " が配列の大きさを超えています");
}

}  // namespace

TPDFContents::TPDFContents(TPDFMaker& Maker) : TPDFObject(Maker), FontName("ＭＳ ゴシック") {}

void TPDFContents::WriteBody(TStream& Stream) {
  // /Length must give the compressed size, so the compression has to come before the dictionary
  // text.
  const std::vector<std::uint8_t> data = CompressZlib(Ops.data(), Ops.size());
  WritePdfStreamData(Stream,
                     "<<\r\n/Length " + std::to_string(data.size()) + "\r\n/Filter [/FlateDecode]\r\n>>\r\n", data);
}

// A PDF reader takes the CR as white space, so neighbouring operators cannot run together.
void TPDFContents::Put(const std::string& Line) {
  Ops += Line;
  Ops += '\r';
}

// --- Single operators ---

void TPDFContents::MoveTo(Extended X, Extended Y) { Put(PdfNumbers({X, Y}) + " m"); }
void TPDFContents::LineTo(Extended X, Extended Y) { Put(PdfNumbers({X, Y}) + " l"); }
void TPDFContents::CurveTo(Extended X1, Extended Y1, Extended X2, Extended Y2, Extended X3, Extended Y3) {
  Put(PdfNumbers({X1, Y1, X2, Y2, X3, Y3}) + " c");
}
void TPDFContents::Rectangle(Extended X, Extended Y, Extended Width, Extended Height) {
  Put(PdfNumbers({X, Y, Width, Height}) + " re");
}
void TPDFContents::ClosePath() { Put("h"); }
void TPDFContents::Fill() { Put("f"); }
void TPDFContents::Stroke() { Put("S"); }
void TPDFContents::CloseStroke() { Put("s"); }
void TPDFContents::FillStroke() { Put("B"); }
void TPDFContents::EndPath() { Put("n"); }
// In PDF a clip takes effect with the next operator that ends the path. With ClipEndsPath the
// added n is that operator, and the path is then gone for whatever follows.
void TPDFContents::Clip() { Put(ClipEndsPath ? "W n" : "W"); }
void TPDFContents::EoClip() { Put(ClipEndsPath ? "W* n" : "W*"); }
void TPDFContents::GSave() { Put("q"); }
void TPDFContents::GRestore() { Put("Q"); }

// Counted so that PopState can tell whether a q is still waiting for its Q. GSave and GRestore
// bypass the count and must be paired by their caller.
void TPDFContents::PushState() {
  Put("q");
  ++SavedDepth;
  StateOpen = true;
}

void TPDFContents::PopState() {
  if (!StateOpen) return;
  Put("Q");
  --SavedDepth;
  StateOpen = SavedDepth > 0;
}

void TPDFContents::WriteLineWidth(Extended Width) { Put(FloatToPDF(Width) + " w"); }
void TPDFContents::SetLineJoin(std::uint8_t Join) { Put(std::to_string(Join) + " j"); }
void TPDFContents::SetLineCap(std::uint8_t Cap) {
  if (Cap != 0) Put(std::to_string(Cap) + " J");
}
void TPDFContents::SetFillColor(std::int32_t Color) { Put(ColorToPDF(Color) + " rg "); }
void TPDFContents::SetStrokeColor(std::int32_t Color) { Put(ColorToPDF(Color) + " RG "); }
void TPDFContents::SelectPatternColorSpace() { Put(" /CSP cs "); }
// Needs SelectPatternColorSpace first, since scn reads its operands in the current colour space:
// the colour components, then the pattern name.
void TPDFContents::SetPatternColor(std::int32_t Color, std::int32_t PatternNo) {
  Put(ColorToPDF(Color) + " /P" + std::to_string(PatternNo) + " scn");
}

// Two zero lengths give an empty array, which means a solid line in PDF; ResetDash relies on this.
// Going inactive also clears DashCount_, so SetLineStyle or SetDashPattern must load the lengths
// again before WriteDashArray has any to write.
void TPDFContents::SetDash(Extended On, Extended Off, Extended Phase) {
  std::string text = "[";
  if (On > 0) text += FloatToPDF(On) + " ";
  if (Off > 0) text += FloatToPDF(Off);
  Put(text + "]" + FloatToPDF(Phase) + " d");
  DashActive_ = On != 0 || Off != 0;
  if (!DashActive_) DashCount_ = 0;
}

// Count 0 writes an empty array, a solid line, and leaves the dash inactive.
void TPDFContents::SetDashArray(const double* Values, std::int32_t Count, Extended Phase) {
  std::string text = "[";
  bool allPositive = Count >= 1;
  for (std::int32_t i = 0; i < Count; ++i) {
    // Written as a negation so that a NaN ends the list too.
    if (!(Values[i] > 0)) {
      allPositive = false;
      break;
    }
    text += FloatToPDF(Values[i]) + " ";
  }
  Put(text + "]" + FloatToPDF(Phase) + " d");
  DashActive_ = allPositive;
  if (!DashActive_) DashCount_ = 0;
}

void TPDFContents::DoImage(std::int32_t Index) { Put("/Im" + std::to_string(Index) + " Do"); }

// --- State setters ---

void TPDFContents::SetLineWidth(float Width) { LineWidth = Width < 0 ? 1 : Width; }

// Writes nothing to the stream: the next drawing operation emits the dash. For styles outside the
// table the array and its count stay as they are, so a pattern for style 6 may be loaded before or
// after this call.
void TPDFContents::SetLineStyle(std::uint8_t NewStyle) {
  Style = NewStyle;
  for (const TBuiltInDash& d : cBuiltInDashes)
    if (d.Style == NewStyle) {
      DashCount_ = static_cast<std::int32_t>(d.Millimetres.size());
      // Stored in points: the pair 12, 4 becomes about 34.02 and 11.34.
      for (std::size_t i = 0; i < d.Millimetres.size(); ++i) Dash[i] = d.Millimetres[i] * cMmToPoint;
    }
}

void TPDFContents::SetDashPattern(const std::vector<double>& Values) {
  // The first entry is always taken; the list ends at the next zero.
  std::size_t count = 1;
  while (count < Values.size() && Values[count] != 0) ++count;
  // Reaching the end of the list means that no zero stopped the count: 3, 1, 0 gives count 2,
  // while 3, 1 raises.
  if (Values.empty() || count >= Values.size() || count > Dash.size())
    throw std::out_of_range("PDF: 破線パターンが0で終わっていません");
  for (std::size_t i = 0; i < count; ++i) Dash[i] = Values[i] * cMmToPoint;
  // Clearing the lowest bit drops an odd last length: count 3 becomes 2, and a single length
  // becomes 0.
  DashCount_ = static_cast<std::int32_t>(count & ~std::size_t{1});
}

// --- Composite operations ---

void TPDFContents::DashPrelude(TDashUse Use, bool Restore) {
  // Brings the dash in the stream in line with Style before a path is started. The solid style
  // writes a reset only while a dash is active, or for a restoring shape other than a line; this
  // keeps runs of solid lines free of repeated dash operators.
  if (Style == 1) {
    if (DashActive_ || (Restore && Use != TDashUse::Line)) ResetDash();
    return;
  }
  switch (Use) {
    case TDashUse::Line:
    case TDashUse::Bezier:
      WriteDashArray();
      break;
    case TDashUse::Polyline:  // only style 0 comes here; dashed styles write their own
      if ((DashActive_ && DashCount_ <= 0) || Restore) ResetDash();
      break;
    case TDashUse::Arc:
      if (DashCount_ > 0) WriteDashArray();
      else ResetDash();
      break;
  }
}

// Ends the path the caller has built. The order of the tests matters: style 0 fills whatever
// P.Fill says, then a filled shape is closed, filled and stroked, then a closed one is closed and
// stroked, and the rest is stroked open. With ClipOnly no painting operator is written and the
// path stays pending.
void TPDFContents::Paint(const TPaint& P, bool EvenOdd) {
  if (P.Clip && !P.ClipOnly) {
    PushState();
    EvenOdd ? EoClip() : Clip();
  }
  if (!P.ClipOnly) {
    if (Style == 0) {
      Fill();
    } else if (P.Fill) {
      ClosePath();
      FillStroke();
    } else if (P.Closed) {
      CloseStroke();
    } else {
      Stroke();
      EndPath();
    }
  }
  // The state closed here may have been opened above, by the drawing method for ClipOnly, or by an
  // earlier call; with none open, PopState writes nothing.
  if (P.Restore) PopState();
}

void TPDFContents::DrawLine(Extended X1, Extended Y1, Extended X2, Extended Y2) {
  DashPrelude(TDashUse::Line, false);
  MoveTo(X1, Y1);
  SetLineCap(LineCap);
  SetStrokeColor(StrokeColor);
  WriteLineWidth(LineWidth);
  LineTo(X2, Y2);
  Stroke();
  EndPath();
}

// With ClipIt the saved state is still open on return, so the clip lasts until a later PopState or
// a shape drawn with Restore.
void TPDFContents::FillRect(bool ClipIt, Extended X1, Extended Y1, Extended X2, Extended Y2) {
  MoveTo(X1, Y1);
  WriteLineWidth(LineWidth);
  SetLineCap(LineCap);
  SetLineJoin(LineJoin);
  SetFillColor(FillColor);
  LineTo(X1, Y2);
  LineTo(X2, Y2);
  LineTo(X2, Y1);
  if (ClipIt) {
    PushState();
    Clip();
  } else {
    ClosePath();
  }
  Fill();
}

void TPDFContents::PolylinePoints(const std::vector<float>& X, const std::vector<float>& Y, std::int32_t Count) {
  // Starts at 1 because the caller has already moved to point 0.
  for (std::int32_t i = 1; i < Count; ++i) LineTo(X[i], Y[i]);
}

void TPDFContents::DrawPolyline(const std::vector<float>& X, const std::vector<float>& Y, std::int32_t Count,
                                bool FillIt, bool Closed, bool ClipIt, bool ClipOnly, bool Restore) {
  CheckPointCount(X, Y, Count);
  if (Count < 2) return;
  const TPaint paint{FillIt, Closed, ClipIt, ClipOnly, Restore};
  // Saved before the shape writes its dash, width and colours, so the matching Q undoes those as
  // well.
  if (ClipOnly) PushState();
  if (Style >= 2) return DashedPolyline(X, Y, Count, paint);
  DashPrelude(TDashUse::Polyline, Restore);
  MoveTo(X[0], Y[0]);
  WriteLineWidth(LineWidth);
  SetLineCap(LineCap);
  SetLineJoin(LineJoin);
  if (FillIt) SetFillColor(FillColor);
  SetStrokeColor(StrokeColor);
  PolylinePoints(X, Y, Count);
  Paint(paint, true);
}

// A dashed outline cannot share its path with the fill: the area is filled in a pass
// of its own, then the outline is drawn over it.
void TPDFContents::DashedPolyline(const std::vector<float>& X, const std::vector<float>& Y, std::int32_t Count,
                                  const TPaint& P) {
  WriteDashArray();
  if (P.Fill) {
    MoveTo(X[0], Y[0]);
    WriteLineWidth(LineWidth);
    SetLineCap(LineCap);
    SetLineJoin(LineJoin);
    SetFillColor(FillColor);
    PolylinePoints(X, Y, Count);
    if (P.Clip && !P.ClipOnly) {
      PushState();
      Clip();
    }
    ClosePath();
    Fill();
  }
  WriteDashArray();
  MoveTo(X[0], Y[0]);
  SetLineCap(LineCap);
  SetStrokeColor(StrokeColor);
  SetLineJoin(LineJoin);
  WriteLineWidth(LineWidth);
  PolylinePoints(X, Y, Count);
  Paint(P, false);
}

void TPDFContents::DrawBezier(const std::vector<float>& X, const std::vector<float>& Y, std::int32_t Count,
                              bool FillIt, bool Closed, bool ClipIt, bool ClipOnly, bool Restore) {
  CheckPointCount(X, Y, Count);
  // Whole segments need 3n + 1 points: Count 7 gives two, at k = 1 and 4, while Count 6 gives one
  // and ignores the last two points.
  if (Count < 3) return;
  if (ClipOnly) PushState();
  DashPrelude(TDashUse::Bezier, Restore);
  MoveTo(X[0], Y[0]);
  // Style 0 is only filled by Paint, never stroked, so it needs no width.
  if (Style != 0) WriteLineWidth(LineWidth);
  SetLineCap(LineCap);
  SetLineJoin(LineJoin);
  if (FillIt) SetFillColor(FillColor);
  SetStrokeColor(StrokeColor);
  // A trailing group of fewer than three points is no segment.
  for (std::int32_t k = 1; k + 2 < Count; k += 3) CurveTo(X[k], Y[k], X[k + 1], Y[k + 1], X[k + 2], Y[k + 2]);
  Paint({FillIt, Closed, ClipIt, ClipOnly, Restore}, true);
}

void TPDFContents::DrawArc(bool FillIt, bool Closed, Extended CX, Extended CY, Extended RX, Extended RY,
                           Extended Rotation, Extended StartAngle, Extended EndAngle, bool ClipIt, bool ClipOnly,
                           bool Restore) {
  // Tested before PushState, so this return leaves no saved state open.
  if (Style == 0 && !FillIt && !ClipIt) return;
  if (ClipOnly) PushState();
  DashPrelude(TDashUse::Arc, Restore);
  ArcSegments(FillIt, CX, CY, RX, RY, Rotation, StartAngle, EndAngle);
  Paint({FillIt, Closed, ClipIt, ClipOnly, Restore}, true);
}

// Cubic segments of at most 60 degrees, each the standard approximation of a unit
// circle arc, placed on the ellipse.
void TPDFContents::ArcSegments(bool FillIt, Extended CX, Extended CY, Extended RX, Extended RY,
                               Extended Rotation, Extended StartAngle, Extended EndAngle) {
  const Extended step = PiExt / 3;
  // Limits the sweep to one full turn. A sweep of 150 degrees gives n = 2 and a rest of 30
  // degrees; a zero or negative one gives no step and no rest, so not even a starting point is
  // written.
  const Extended sweep = std::min(EndAngle - StartAngle, TwoPiExt);
  const Extended whole = std::trunc(sweep / step);
  const int n = whole > 0 ? static_cast<int>(whole) : 0;
  const Extended cr = std::cos(Rotation), sr = std::sin(Rotation);
  // A point of the unit arc turned by A, scaled to the radii, turned by Rotation, moved.
  auto place = [&](Extended A, Extended UX, Extended UY, Extended& PX, Extended& PY) {
    // The order matters: scaling after the turn by A makes A the ellipse parameter, and scaling
    // before Rotation keeps RX on the ellipse's own x axis.
    const Extended ca = std::cos(A), sa = std::sin(A);
    const Extended ex = (UX * ca - UY * sa) * RX, ey = (UX * sa + UY * ca) * RY;
    PX = CX + ex * cr - ey * sr;
    PY = CY + ex * sr + ey * cr;
  };
  bool first = true;
  auto segment = [&](Extended A, Extended D) {
    // Distance of the control points from the ends, along the tangents of the unit circle: for 60
    // degrees 4/3 * tan 15 degrees, about 0.3573.
    const Extended k = 4.0L / 3.0L * std::tan(D / 4);
    const Extended cd = std::cos(D), sd = std::sin(D);
    Extended x0, y0, x1, y1, x2, y2, x3, y3;
    place(A, 1, 0, x0, y0);
    place(A, 1, k, x1, y1);
    place(A, cd + k * sd, sd - k * cd, x2, y2);
    place(A, cd, sd, x3, y3);
    // Later segments continue from the current point, which keeps the arc one path that Paint can
    // close or fill.
    if (first) {
      MoveTo(x0, y0);
      WriteLineWidth(LineWidth);
      SetLineCap(LineCap);
      SetLineJoin(LineJoin);
      if (FillIt) SetFillColor(FillColor);
      SetStrokeColor(StrokeColor);
      first = false;
    }
    CurveTo(x1, y1, x2, y2, x3, y3);
  };
  for (int i = 0; i < n; ++i) segment(StartAngle + i * step, step);
  // The rest after the whole steps, up to the end of the (limited) sweep; a full turn
  // leaves only rounding noise there, which makes no segment.
  const Extended restStart = StartAngle + n * step;
  // If rounding yields only 5 whole steps for a full turn, the rest is close to 60 degrees and is
  // drawn here, so no gap remains.
  const Extended rest = StartAngle + sweep - restStart;
  if (rest > 0 && !IsNearZero(std::sin(rest))) segment(restStart, rest);
}

void TPDFContents::DrawEllipse(bool FillIt, Extended X1, Extended Y1, Extended X2, Extended Y2) {
  // Any two opposite corners will do: (10, 50) and (30, 20) give centre (20, 35) and radii 10 and
  // 15.
  DrawArc(FillIt, false, (X1 + X2) / 2, (Y1 + Y2) / 2, std::fabs(X2 - X1) / 2, std::fabs(Y2 - Y1) / 2, 0, 0,
          TwoPiExt, false, false, false);
}

void TPDFContents::DrawImage(std::int32_t Index, Extended X, Extended Y, Extended Width, Extended Height,
                             Extended Angle) {
  // Checked before anything is written, so an error leaves the operator text unchanged.
  if (Index < 0 || Index >= Maker.ImageCount()) throw EPDFError("無効なXObjectID");
  // The cm operators multiply into the current matrix; the q and Q pair confines them to this
  // image.
  GSave();
  SetImageMatrix(X, Y, Width, Height, Angle);
  DoImage(Index);
  GRestore();
}

void TPDFContents::SetImageMatrix(Extended X, Extended Y, Extended Width, Extended Height, Extended Angle) {
  // Each cm acts before those already written, so the image's unit square is scaled, then turned,
  // then moved, although the operators stand in the opposite order. Moving this line last would
  // scale and turn the offset as well.
  Put(PdfNumbers({1, 0, 0, 1, X, Y}) + " cm");
  if (Angle != 0) {
    const Extended c = std::cos(Angle), s = std::sin(Angle);
    Put(PdfNumbers({c, s, -s, c, 0, 0}) + " cm");
  }
  Put(PdfNumbers({Width, 0, 0, Height, 0, 0}) + " cm");
}
