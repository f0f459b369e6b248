#include "model/text/text_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "foundation/geometry2d.h"
#include "foundation/sjis_string.h"
#include "foundation/tolerance.h"
#include "model/records/cad_rec.h"
#include "model/text/canvas_font.h"
#include "model/geometry/paint_box_view.h"
#include "model/records/string_pool.h"
#include "model/text/vertical_text.h"
#include "platform/canvas.h"

namespace {

const char DefaultFaceName[] = "ＭＳ ゴシック";
constexpr double HalfPi = 1.5707963267948966;

bool IsFaceVertical(const std::string& Name) { return !Name.empty() && Name[0] == '@'; }

std::uint8_t StyleOfFont(const TLogFont& F) {
  return std::uint8_t((F.Weight >= 700 ? msBold : 0) | (F.Italic ? msItalic : 0) | (F.Underline ? msUnderline : 0) |
                      (F.StrikeOut ? msStrikeOut : 0));
}

// The printer's canvas. Widths are measured at the measuring height in device units,
// which do not depend on a device's resolution here, so one measuring canvas with the
// printer's font stands for it. One per thread, as a canvas keeps the font last set.
TCanvas& PrinterCanvas() {
  static thread_local TCanvas canvas;
  return canvas;
}

// Classes for Text: the caller's when they cover it, else computed.
const std::vector<std::uint8_t>& ClassesFor(const std::string& Text, const std::vector<std::uint8_t>& Given,
                                            std::vector<std::uint8_t>& Own) {
  if (Given.size() >= Text.size()) return Given;
  ClassifyTextChars(Text, Own);
  return Own;
}

// The width in world units of Text in Face at the measuring height, scaled by Scale:
// the first of the heights TextMeasureHeight div 1 .. 9 that gives a width. The
// canvas keeps the font it had.
Extended MeasuredWidth(TCanvas& Canvas, const std::string& Face, std::uint8_t Style, bool Missing,
                       const std::string& Text, Extended Scale) {
  const TLogFont saved = Canvas.GetLogFont();
  Extended w = 0;
  for (int k = 1; k <= 9 && !Text.empty(); ++k) {
    const std::int32_t h = TextMeasureHeight / k;
    if (h <= 0) break;
    SetCanvasFontEx(Canvas, Face, Style, false, Missing, Canvas.FontColor(), LastFontAngle, 0, 0, h);
    w = Scale * CanvasTextWidthMB(Canvas, Text) / h;
    if (w != 0) break;
  }
  RestoreCanvasFont(Canvas, saved);
  return w;
}

// Counted width: a double-byte character takes W + S, a single-byte one W / 2 + S
// (W + S when set upright in vertical writing), a half-width kana with its sound mark
// W + S; the spacing after the last character is included.
Extended CountedWidth(const std::string& Text, const std::vector<std::uint8_t>& Classes, bool VerticalAt,
                      Extended W, Extended S) {
  Extended a = 0;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const std::uint8_t c = Classes[i];
    if (c == tcSingleByte) {
      const bool markFollows =
          i + 1 < Text.size() && (Classes[i + 1] == tcVoicedMark || Classes[i + 1] == tcSemiVoicedMark);
      if (markFollows && LengthMB(HanToZen(Text.substr(i, 2))) == 1) {
        a += W + S;
        ++i;
        continue;
      }
      a += VerticalAt ? W + S : W / 2 + S;
    } else {
      a += W / 2 + S / 2;
    }
  }
  return a;
}

void RunOffset(std::uint8_t Code, Extended W, Extended H, double Angle, TPoint2D& Offset) {
  Extended dx = 0, dy = 0;
  if (Code >= 4 && Code <= 6) dx = -W / 2;
  if (Code >= 7 && Code <= 9) dx = -W;
  if (Code == 2 || Code == 5 || Code == 8) dy = -H / 2;
  if (Code == 3 || Code == 6 || Code == 9) dy = -H;
  RotateVec(dx, dy, -Extended(Angle), Offset.X, Offset.Y);
}

// Block heights: a line is as high as its highest run with text; an empty line takes
// its break run's height. Formatted frames start every line from 0 and give a last
// line without text the last run's height (the Height argument when there are no
// runs); record frames start a line from the height of the break before it.
double FormattedBlockHeight(const TAry_MTextData& Runs, std::int32_t Count, double Height) {
  Extended sum = 0, c = 0;
  for (std::int32_t i = 0; i < Count; ++i) {
    const TMTextData& r = Runs[std::size_t(i)];
    if (!r.Text.empty()) {
      c = std::max<Extended>(c, r.Height);
      continue;
    }
    if (c == 0) c = r.Height;
    sum += c;
    c = 0;
  }
  if (c == 0) c = Count > 0 ? Runs[std::size_t(Count - 1)].Height : Height;
  return static_cast<double>(sum + c);
}

double RecordBlockHeight(const TAry_MTextData& Runs, std::int32_t Count) {
  Extended sum = 0, c = 0;
  for (std::int32_t i = 0; i < Count; ++i) {
    const TMTextData& r = Runs[std::size_t(i)];
    if (!r.Text.empty()) {
      c = std::max<Extended>(c, r.Height);
      continue;
    }
    if (c == 0) c = r.Height;
    sum += c;
    c = r.Height;
  }
  return static_cast<double>(sum + c);
}

// A direction's cosine and sine, taken once: a frame steps along the same two
// directions ten times, and each turn of an 80-bit angle costs as much as the rest of
// the frame. Most frames of a drawing share their angle, so the last angle's pair of
// each direction is kept.
struct TFrameTurn {
  Extended C, S;
  TFrameTurn(Extended A, Extended& LastA, Extended& LastC, Extended& LastS) {
    // The sign counts too: the sine of -0 is -0.
    if (!(A == LastA && std::signbit(A) == std::signbit(LastA))) LastA = A, LastC = std::cos(A), LastS = std::sin(A);
    C = LastC;
    S = LastS;
  }
  // PolarPoint along this direction.
  void Step(Extended X0, Extended Y0, Extended Len, double& X, double& Y) const {
    X = static_cast<double>(X0 + Len * C);
    Y = static_cast<double>(Y0 + Len * S);
  }
};

void BuildFrame(double BaseX, double BaseY, double Angle, double Wf, double Hb, std::uint8_t Code,
                TTextFramePoints& Pts) {
  static thread_local Extended alongA = 0, alongC = 1, alongS = 0, upA = 0, upC = 1, upS = 0;
  const TFrameTurn along(Angle, alongA, alongC, alongS), up(Extended(Angle) + HalfPi, upA, upC, upS);
  TPoint2D p[5];
  p[0] = {BaseX, BaseY};
  along.Step(BaseX, BaseY, Wf, p[1].X, p[1].Y);
  up.Step(p[1].X, p[1].Y, Hb, p[2].X, p[2].Y);
  up.Step(BaseX, BaseY, Hb, p[3].X, p[3].Y);
  p[4] = p[0];
  double dx = 0, dy = 0;
  if (Code >= 1 && Code <= 9) {
    const int column = (Code - 1) / 3, row = (Code - 1) % 3;
    dx = -Wf * column / 2;
    dy = -Hb * (2 - row) / 2;
  }
  for (int i = 0; i < 5; ++i) {
    double x = 0, y = 0;
    along.Step(p[i].X, p[i].Y, dx, x, y);
    up.Step(x, y, dy, Pts[std::size_t(i)].X, Pts[std::size_t(i)].Y);
  }
}

TMTextData FrameTemplate(const std::string& FontName, double Height, double Width, double Spacing, bool Uniform) {
  TMTextData t;
  t.FontName = FontName.empty() ? DefaultFaceName : FontName;
  t.Height = Height;
  t.Width = Width;
  t.Spacing = Spacing;
  t.UniformStyle = Uniform;
  return t;
}

std::int32_t ParseFrameRuns(const std::string& Text, const TMTextData& Template, bool Vertical, TAry_MTextData& Runs) {
  return ParseMTextRuns(Text, Template, false, 0, 0, 0, Vertical, Runs, false, false);
}

// Steps 3 and 4 of the formatted frame: the widest line of the runs, each run measured
// in its own face.
double WidestLine(std::uint8_t Mode, TPaintBoxView& Box, const TAry_MTextData& Runs, std::int32_t Count,
                  double Angle, std::uint8_t Code, bool Vertical) {
  TCanvas& canvas = Box.GetCanvas();
  Extended widest = 0, line = 0;
  std::vector<std::uint8_t> classes;
  for (std::int32_t i = 0; i < Count; ++i) {
    const TMTextData& r = Runs[std::size_t(i)];
    if (r.Text.empty()) {
      line = 0;
      continue;
    }
    const std::string* s = &r.Text;  // copied only when it changes
    std::string zen;
    const bool verticalFace = Vertical && IsFaceVertical(r.FontName);
    // The classes are needed for a vertical face here, and by the run's measuring only
    // when it counts the characters, which classifies them itself when given none.
    bool single = false;
    if (verticalFace)
      single = ClassifyTextChars(*s, classes);
    else
      classes.clear();
    if (verticalFace && single) {
      zen = HanToZen(*s);
      s = &zen;
      single = ClassifyTextChars(*s, classes);
      SetCanvasFontEx(canvas, r.FontName, r.Style, false, r.FontNotInTable, 0, Angle, Box.WorldToLocalLen(r.Spacing),
                      Box.WorldToLocalLen(r.Width != 0 ? r.Width : r.Height), Box.WorldToLocalLen(r.Height / 2));
    } else {
      SetCanvasFontEx(canvas, r.FontName, r.Style, false, r.FontNotInTable, 0, Angle, Box.WorldToLocalLen(r.Spacing),
                      Box.WorldToLocalLen(r.Width), Box.WorldToLocalLen(r.Height));
    }
    TPoint2D offset;
    double w = 0;
    MeasureTextRun(Mode, verticalFace && single, Box, offset, w, r.FontNotInTable, *s, r.Spacing, r.Width, r.Height,
                   Angle, classes, Code);
    line += w;
    if (i != Count - 1) line += r.Spacing;
    widest = std::max(widest, line);
  }
  return static_cast<double>(widest);
}

// What a frame's size comes from (everything CalcTextFrame reads but the base point),
// compared bit for bit: -0 is not 0, and a NaN matches the same NaN. The texts are
// looked at where they lie, and copied only into a kept key.
struct TFrameValues {
  const TPaintBoxView* Box = nullptr;
  const TCanvas* Canvas = nullptr;
  std::uint64_t Bits[5] = {};  // view scale, angle, width, height, spacing
  std::uint8_t Code = 0;
  bool Uniform = false, Vertical = false;
  bool SameNumbers(const TFrameValues& O) const {
    return Box == O.Box && Canvas == O.Canvas && std::memcmp(Bits, O.Bits, sizeof Bits) == 0 && Code == O.Code &&
           Uniform == O.Uniform && Vertical == O.Vertical;
  }
  std::size_t Hash(std::string_view Text, std::string_view Face) const {
    std::size_t h = std::hash<std::string_view>()(Text) ^ (std::hash<std::string_view>()(Face) * 31);
    for (std::uint64_t b : Bits) h = (h ^ std::hash<std::uint64_t>()(b)) * 1099511628211ull;
    return h ^ (std::size_t(Code) << 1) ^ (std::size_t(Uniform) << 9) ^ (std::size_t(Vertical) << 10) ^
           std::hash<const void*>()(Box) ^ (std::hash<const void*>()(Canvas) << 2);
  }
};

// A measured frame: its values, texts and sizes.
struct TKeptFrame {
  TFrameValues Values;
  std::string Text, Face;
  double Width = 0, Height = 0;
};

std::uint64_t BitsOf(double V) {
  std::uint64_t b = 0;
  std::memcpy(&b, &V, sizeof b);
  return b;
}

thread_local TTextFrameMemo::TData* ActiveFrameMemo = nullptr;

}  // namespace

struct TTextFrameMemo::TData {
  std::unordered_multimap<std::size_t, TKeptFrame> Frames;  // by the hash of their values
  std::int64_t Measured = 0, Reused = 0;
  const TKeptFrame* Find(std::size_t Hash, const TFrameValues& Values, const std::string& Text,
                         const std::string& Face) const {
    const auto [from, to] = Frames.equal_range(Hash);
    for (auto at = from; at != to; ++at) {
      const TKeptFrame& f = at->second;
      if (f.Values.SameNumbers(Values) && f.Text == Text && f.Face == Face) return &f;
    }
    return nullptr;
  }
};

TTextFrameMemo::TTextFrameMemo() : Data(std::make_unique<TData>()) {}
TTextFrameMemo::~TTextFrameMemo() = default;
std::int64_t TTextFrameMemo::Measured() const { return Data->Measured; }
std::int64_t TTextFrameMemo::Reused() const { return Data->Reused; }

TTextFrameMemoUse::TTextFrameMemoUse(TTextFrameMemo& Memo) {
  if (ActiveFrameMemo) return;
  ActiveFrameMemo = Memo.Data.get();
  Own = true;
}

TTextFrameMemoUse::~TTextFrameMemoUse() {
  if (Own) ActiveFrameMemo = nullptr;
}

std::int32_t CanvasTextWidthMB(TCanvas& Canvas, const std::string& Text) { return Canvas.TextWidth(Text); }

double CalcTextFrame(std::uint8_t Mode, TPaintBoxView& Box, std::uint8_t Code, double BaseX, double BaseY,
                     double Angle, double Width, double Height, double Spacing, bool Uniform,
                     const std::string& Text, const std::string& FontName, std::uint8_t /*LineMode*/,
                     double /*LineGap*/, double /*LineRatio*/, double /*Extra*/, bool Vertical,
                     TTextFramePoints& Pts) {
  TTextFrameMemo::TData* memo = Mode == 0 ? ActiveFrameMemo : nullptr;
  TFrameValues values;
  std::size_t hash = 0;
  if (memo) {
    values.Box = &Box;
    values.Canvas = &Box.GetCanvas();
    const double bits[5] = {Box.Mapping().Scale, Angle, Width, Height, Spacing};
    for (int i = 0; i < 5; ++i) values.Bits[i] = BitsOf(bits[i]);
    values.Code = Code;
    values.Uniform = Uniform;
    values.Vertical = Vertical;
    hash = values.Hash(Text, FontName);
    if (const TKeptFrame* kept = memo->Find(hash, values, Text, FontName)) {
      ++memo->Reused;
      BuildFrame(BaseX, BaseY, Angle, kept->Width, kept->Height, Code, Pts);
      return kept->Width;
    }
  }
  TCanvas& canvas = Box.GetCanvas();
  if (Width == 0)
    SetCanvasFont(canvas, FontName, Box.WorldToLocalLen(Height), 0, 0, Angle, canvas.FontColor());
  TAry_MTextData runs;
  const std::int32_t count = ParseFrameRuns(Text, FrameTemplate(FontName, Height, Width, Spacing, Uniform), Vertical, runs);
  const double hb = FormattedBlockHeight(runs, count, Height);
  const double wf = WidestLine(Mode, Box, runs, count, Angle, Code, Vertical);
  if (memo) {
    ++memo->Measured;
    memo->Frames.emplace(hash, TKeptFrame{values, Text, FontName, wf, hb});
  }
  BuildFrame(BaseX, BaseY, Angle, wf, hb, Code, Pts);
  return wf;
}

double CalcTextRecFrame(const TCadRec& Rec, const TStrPool& Pool, bool Uniform, TTextFramePoints& Pts) {
  std::string text, face;
  std::int32_t textId = Rec.TextId, fontId = Rec.FontId;
  StrPoolGet(Pool, textId, text);
  StrPoolGet(Pool, fontId, face);
  TAry_MTextData runs;
  const std::int32_t count =
      ParseFrameRuns(text, FrameTemplate(face, Rec.Height, Rec.Width, Rec.Pitch, Uniform), Rec.Dire == 1, runs);
  BuildFrame(Rec.MKX, Rec.MKY, Rec.Angle, Rec.Box.Width, RecordBlockHeight(runs, count), Rec.Posi, Pts);
  return Rec.Box.Width;
}

double CalcPlainTextRecFrame(const TCadRec& Rec, const TStrPool& Pool, TTextFramePoints& Pts) {
  std::string text;
  std::int32_t textId = Rec.TextId;
  StrPoolGet(Pool, textId, text);
  const Extended n = CountTextLines(text);
  Extended gap = 0;
  if (Rec.LineGapMode == 1) gap = Extended(Rec.Height) * Rec.LineGap2 - Rec.Height;
  if (Rec.LineGapMode == 2) gap = Extended(Rec.LineGap1) * Rec.LineGap2;
  const double hb = static_cast<double>(n * Rec.Height + (n - 1) * gap);
  BuildFrame(Rec.MKX, Rec.MKY, Rec.Angle, Rec.Box.Width, hb, Rec.Posi, Pts);
  return Rec.Box.Width;
}

double MTextRunsWidth(TPaintBoxView& Box, std::int32_t Count, const TAry_MTextData& Runs, bool Vertical) {
  Count = std::clamp<std::int32_t>(Count, 0, static_cast<std::int32_t>(Runs.size()));
  return WidestLine(0, Box, Runs, Count, 0, 0, Vertical);
}

void MeasureTextRun(std::uint8_t Mode, bool VerticalAt, TPaintBoxView& Box, TPoint2D& Offset, double& RunWidth,
                    bool Missing, const std::string& Text, double Spacing, double Width, double Height,
                    double Angle, const std::vector<std::uint8_t>& Classes, std::uint8_t Code) {
  if (Width == 0 || Missing) {
    TCanvas* canvas = &Box.GetCanvas();
    if (Mode != 0) {
      PrinterCanvas().SetFont(canvas->GetLogFont());
      PrinterCanvas().SetFontColor(canvas->FontColor());
      canvas = &PrinterCanvas();
    }
    const std::int32_t n = LengthMB(Text);
    const TLogFont& font = canvas->GetLogFont();
    Extended w = 0;
    if (!Missing && VerticalAt && IsFaceVertical(font.FaceName))
      w = Extended(n) * Height;  // every character one square cell
    else
      w = MeasuredWidth(*canvas, font.FaceName, StyleOfFont(font), Missing, Text, Width != 0 ? Width : Height);
    // The spacing between the characters as they stand in full width; with no spacing
    // that is the spacing itself (a count of 0 or more times a zero keeps its sign, and
    // a text of two or more characters never turns into none).
    if (n > 1) w += Spacing == 0 ? Extended(Spacing) : Extended(LengthMB(HanToZen(Text)) - 1) * Spacing;
    RunWidth = static_cast<double>(w);
    RunOffset(Code, w - Spacing, Height, LastFontAngle, Offset);
    return;
  }
  std::vector<std::uint8_t> own;
  const Extended w = CountedWidth(Text, ClassesFor(Text, Classes, own), VerticalAt, Width, Spacing) - Spacing;
  RunWidth = static_cast<double>(w);
  RunOffset(Code, w, Height, Angle, Offset);
}

void MeasureMTextRun(const TMTextData& Run, TCanvas& Canvas, bool TrailSpacing, bool Vertical, std::uint8_t Code,
                     double Angle, double Height, double Width, double Spacing, TPoint2D& Offset,
                     double& RunWidth) {
  const bool verticalFace = Vertical && IsFaceVertical(Run.FontName);
  const std::string& face = Canvas.GetLogFont().FaceName;
  const std::string text = Vertical && IsFaceVertical(face) ? HanToZen(Run.Text) : Run.Text;
  if (Width == 0 || Run.FontNotInTable) {
    const std::int32_t n = LengthMB(text);
    Extended w = 0;
    if (!Run.FontNotInTable && verticalFace && IsFaceVertical(face))
      w = Extended(n) * Height;
    else
      w = MeasuredWidth(Canvas, face, StyleOfFont(Canvas.GetLogFont()), Run.FontNotInTable, text,
                        Width != 0 ? Width : Height);
    if (Spacing > 0 && n > 0) w += Extended(TrailSpacing ? n : n - 1) * Spacing;
    RunWidth = static_cast<double>(w);
    RunOffset(Code, w - (TrailSpacing ? Spacing : 0), Height, LastFontAngle, Offset);
    return;
  }
  std::vector<std::uint8_t> classes;
  ClassifyTextChars(text, classes);
  Extended w = CountedWidth(text, classes, verticalFace, Width, Spacing);
  if (!TrailSpacing) w -= Spacing;
  RunWidth = static_cast<double>(w);
  RunOffset(Code, w, Height, Angle, Offset);
}

void MeasureMTextBlock(const TAry_MTextData& Runs, std::int32_t Count, TPaintBoxView& Box, bool Vertical,
                       std::uint8_t Code, double Angle, double Height, double Width, TPoint2D& Offset,
                       double& BlockWidth, double& BlockHeight) {
  Count = std::clamp<std::int32_t>(Count, 0, static_cast<std::int32_t>(Runs.size()));
  bool measured = Width == 0;
  for (std::int32_t i = 0; i < Count; ++i) measured = measured || Runs[std::size_t(i)].FontNotInTable;

  TCanvas& canvas = Box.GetCanvas();
  Extended widest = 0, line = 0, height = Count > 0 ? Runs[0].Height : Height;
  std::vector<std::uint8_t> classes;
  for (std::int32_t i = 0; i < Count; ++i) {
    const TMTextData& r = Runs[std::size_t(i)];
    if (r.Text.empty()) {
      widest = std::max(widest, line);
      line = 0;
      if (measured) height += r.Height;
      continue;
    }
    const bool verticalFace = Vertical && IsFaceVertical(r.FontName);
    const std::string text = verticalFace ? HanToZen(r.Text) : r.Text;
    if (measured) {
      const std::int32_t n = LengthMB(text);
      line += MeasuredWidth(canvas, r.FontName, r.Style, r.FontNotInTable, text, r.Width != 0 ? r.Width : r.Height);
      if (r.Spacing > 0) {
        const bool lastOrTextFollows = i == Count - 1 || !Runs[std::size_t(i + 1)].Text.empty();
        line += Extended(lastOrTextFollows ? n - 1 : n) * r.Spacing;
      }
    } else {
      ClassifyTextChars(text, classes);
      line += CountedWidth(text, classes, verticalFace, r.Width, r.Spacing) - r.Spacing;
    }
  }
  widest = std::max(widest, line);
  BlockWidth = static_cast<double>(widest);
  BlockHeight = measured ? static_cast<double>(height) : Height;
  RunOffset(Code, widest, BlockHeight, Angle, Offset);
}
