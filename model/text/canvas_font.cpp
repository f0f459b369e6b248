#include "model/text/canvas_font.h"

#include <algorithm>
#include <array>
#include <memory>
#include <cmath>
#include <cstring>
#include <vector>

#include <QFont>

#include "foundation/geometry2d.h"
#include "foundation/sjis_string.h"
#include "foundation/tolerance.h"
#include "model/geometry/paint_box_view.h"
#include "model/text/text_layout.h"
#include "model/text/vertical_text.h"
#include "graphics/big_bitmap_canvas.h"
#include "platform/codepage.h"
#include "platform/font_map.h"

std::int32_t FontCharSet = 0;
thread_local double LastFontAngle = 0;

namespace {
void ClearTextBlockCache();
}

void ResetCanvasFontState() {
  FontCharSet = 0;
  LastFontAngle = 0;
  ClearTextBlockCache();  // the kept text blocks go as well
}

std::int32_t FontEscapement(double Angle, bool HiMetric) {
  // The last angle's escapement is kept, compared bit for bit: most fonts of a drawing
  // share their angle, and the extended rounding counts when every text of a large
  // export makes its fonts.
  static thread_local std::uint64_t lastBits = 0;
  static thread_local bool lastHiMetric = false, kept = false;
  static thread_local std::int32_t lastTenths = 0;
  std::uint64_t bits = 0;
  std::memcpy(&bits, &Angle, sizeof bits);
  if (kept && bits == lastBits && HiMetric == lastHiMetric) return lastTenths;
  const Extended a = HiMetric ? TwoPiExt - Extended(Angle) : Extended(Angle);
  // Rounded, not truncated: the double nearest pi / 2 is a hair below it and would
  // otherwise give 899.
  std::int64_t tenths = RoundHalfAwayFromZero(a * 1800 / PiExt);
  if (HiMetric && tenths < 0) tenths += 3600;
  lastTenths = static_cast<std::int32_t>(std::clamp<std::int64_t>(tenths, INT32_MIN, INT32_MAX));
  lastBits = bits;
  lastHiMetric = HiMetric;
  kept = true;
  return lastTenths;
}

namespace {

// The program's width convention: the font gets half the width of a full-width character.
std::int32_t SystemCharWidth(std::int32_t Width) { return Width > 0 ? Width / 2 : Width; }

TLogFont MakeLogFont(const TCanvas& Canvas, const std::string& Face, std::int32_t Height, std::int32_t Width,
                     double Angle) {
  TLogFont f;
  f.Height = Height;
  f.Width = SystemCharWidth(Width);
  f.Escapement = FontEscapement(Angle, Canvas.MappingMode() == mmHiMetric);
  f.Orientation = f.Escapement;
  f.Weight = 400;
  f.CharSet = static_cast<std::uint8_t>(FontCharSet);
  f.OutPrecision = 1;
  f.FaceName = Face;
  return f;
}

std::int32_t Round32(Extended X) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(RoundHalfUp(X), INT32_MIN, INT32_MAX));
}

}  // namespace

void SetCanvasFont(TCanvas& Canvas, const std::string& Face, std::int32_t Height, std::int32_t Width,
                   std::int32_t /*Spacing*/, double Angle, std::int32_t Colour) {
  Canvas.SetFontColor(Colour);
  Canvas.SetFont(MakeLogFont(Canvas, Face, Height, Width, Angle));
  LastFontAngle = Angle;
}

void SetCanvasFontEx(TCanvas& Canvas, const std::string& Face, std::uint8_t Style, bool Swap, bool Missing,
                     std::int32_t Colour, double Angle, std::int32_t /*Spacing*/, std::int32_t Width,
                     std::int32_t Height) {
  if (Height == 0) Height = 1;
  TLogFont f = MakeLogFont(Canvas, Face, Height, Width, Angle);
  f.Weight = (Style & 1) ? 700 : 400;
  f.Italic = (Style & 2) != 0;
  f.Underline = (Style & 4) != 0;
  f.StrikeOut = (Style & 8) != 0;
  if (Missing && Width != 0 && Height > 0) {
    // A measured face: its own proportions decide the width, taken from its average
    // character width at this height.
    f.Width = 0;
    Canvas.SetFontColor(Colour);
    Canvas.SetFont(f);
    const std::int32_t average = Canvas.GetTextMetrics().AveCharWidth;
    const std::int32_t corrected = Round32(Extended(2) * average * Width / Height);
    // The font of the corrected width (height and width exchanged when Swap): the same
    // logical font but for those two, so it is not made again from the face.
    if (Swap) {
      f.Height = corrected == 0 ? 1 : corrected;
      f.Width = SystemCharWidth(Height);
    } else {
      f.Width = SystemCharWidth(corrected);
    }
  }
  Canvas.SetFontColor(Colour);
  Canvas.SetFont(f);
  LastFontAngle = Angle;
}

void RestoreCanvasFont(TCanvas& Canvas, const TLogFont& SavedFont) { Canvas.SetFont(SavedFont); }

void TextBlockOffset(std::uint8_t Code, TPoint2D& Offset, double Width, double Height, double Angle) {
  Extended dx = 0, dy = 0;
  if (Code >= 4 && Code <= 6) dx = -Extended(Width) / 2;
  if (Code >= 7 && Code <= 9) dx = -Extended(Width);
  if (Code == 2 || Code == 5 || Code == 8) dy = -Extended(Height) / 2;
  if (Code == 3 || Code == 6 || Code == 9) dy = -Extended(Height);
  RotateVec(dx, dy, -Extended(Angle), Offset.X, Offset.Y);
}

namespace {

struct TBlockLines {
  TSjisStringList Lines;
  std::vector<std::int32_t> Widths;
  std::vector<std::int32_t> Tops;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

// The lines of a block with their extents in the canvas's current font.
TBlockLines MeasureBlockLines(TCanvas& Canvas, const std::string& Text) {
  TBlockLines b;
  SplitByChars(Text, "\r", b.Lines);
  for (const std::string& line : b.Lines) {
    const TCanvasSize size = Canvas.TextExtent(line);
    b.Widths.push_back(size.cx);
    b.Tops.push_back(b.Height);
    b.Width = std::max(b.Width, size.cx);
    b.Height += size.cy;
  }
  return b;
}

std::uint8_t ValidCode(std::uint8_t Code) { return (Code >= 1 && Code <= 9) ? Code : 1; }
std::uint8_t ValidAlign(std::uint8_t Align) { return (Align >= 1 && Align <= 3) ? Align : 1; }

}  // namespace

void DrawXorTextBlock(TCanvas& Canvas, const std::string& Face, const std::string& Text, std::uint8_t Code,
                      std::uint8_t Align, std::int32_t X, std::int32_t Y, std::int32_t FontHeight,
                      std::int32_t TextColour, std::int32_t BackColour) {
  TCanvas bitmap(0, 0);
  TLogFont font;
  font.Height = FontHeight;
  font.CharSet = static_cast<std::uint8_t>(FontCharSet);
  font.FaceName = Face;
  bitmap.SetFont(font);
  const TBlockLines block = MeasureBlockLines(bitmap, Text);
  if (block.Lines.empty()) return;

  const int f = ValidCode(Code) - 1;
  const int align = ValidAlign(Align);
  const std::int32_t shiftX = Round32(-Extended(f / 3) * block.Width / 2);
  const std::int32_t shiftY = Round32(-Extended(f % 3) * block.Height / 2);

  bitmap.SetSize(block.Width, block.Height);
  bitmap.FillRect({0, 0, block.Width, block.Height}, BackColour);
  bitmap.SetFontColor(TextColour);
  for (std::size_t i = 0; i < block.Lines.size(); ++i)
    bitmap.TextOut(Round32(Extended(block.Width - block.Widths[i]) * (align - 1) / 2), block.Tops[i],
                   block.Lines[i]);
  // Background to 0, text to TextColour xor BackColour: the copy below inverts exactly
  // the pixels of the text, so a second copy takes it away again.
  bitmap.FillRect({0, 0, block.Width, block.Height}, BackColour, true);
  Canvas.CopyInvert(X + shiftX, Y + shiftY, bitmap);
}

namespace {

// A text block drawn once, ready to be inverted onto any canvas: the bitmap and where
// its top-left corner lies from the block's base point.
struct TTextBlockBitmap {
  std::unique_ptr<TCanvas> Bitmap;  // null for a text without lines
  std::int32_t DX = 0, DY = 0;
};

TTextBlockBitmap RenderTextLinesBox(TCanvas& Canvas, const std::string& Face, const std::string& Text,
                                    std::uint8_t Code, std::uint8_t Align, double Angle, std::int32_t Height,
                                    std::int32_t Width, std::int32_t Extra, std::int32_t TextColour,
                                    std::int32_t BackColour) {
  const TLogFont savedFont = Canvas.GetLogFont();
  const std::int32_t savedColour = Canvas.FontColor();
  struct TRestore {
    TCanvas& C;
    const TLogFont& F;
    std::int32_t Colour;
    ~TRestore() {
      C.SetFont(F);
      C.SetFontColor(Colour);
      C.SetTextCharacterExtra(0);
    }
  } restore{Canvas, savedFont, savedColour};

  TTextBlockBitmap out;
  SetCanvasFont(Canvas, Face, Height, Width, Extra, Angle, TextColour);
  Canvas.SetTextCharacterExtra(Extra);
  const TBlockLines block = MeasureBlockLines(Canvas, Text);
  if (block.Lines.empty()) return out;

  // The turned block and its bounding box, in device orientation.
  const Extended turn = -Extended(Angle);
  Extended cx[4], cy[4];
  const Extended ux[4] = {0, 0, Extended(block.Width), Extended(block.Width)};
  const Extended uy[4] = {0, Extended(block.Height), Extended(block.Height), 0};
  for (int i = 0; i < 4; ++i) RotateVecExt(ux[i], uy[i], turn, cx[i], cy[i]);
  const Extended minX = *std::min_element(cx, cx + 4), maxX = *std::max_element(cx, cx + 4);
  const Extended minY = *std::min_element(cy, cy + 4), maxY = *std::max_element(cy, cy + 4);

  const int f = ValidCode(Code) - 1;
  const int align = ValidAlign(Align);
  Extended sx = 0, sy = 0;
  RotateVecExt(-Extended(f / 3) * block.Width / 2, -Extended(f % 3) * block.Height / 2, turn, sx, sy);

  const std::int32_t bw = Round32(maxX - minX), bh = Round32(maxY - minY);
  out.Bitmap = std::make_unique<TCanvas>(bw, bh);
  TCanvas& bitmap = *out.Bitmap;
  bitmap.FillRect({0, 0, bw, bh}, BackColour);
  bitmap.SetFont(Canvas.GetLogFont());
  bitmap.SetFontColor(TextColour);
  bitmap.SetTextCharacterExtra(Extra);
  for (std::size_t i = 0; i < block.Lines.size(); ++i) {
    Extended px = 0, py = 0;
    RotateVecExt(Extended(block.Width - block.Widths[i]) * (align - 1) / 2, block.Tops[i], turn, px, py);
    bitmap.TextOut(Round32(px - minX), Round32(py - minY), block.Lines[i]);
  }
  bitmap.FillRect({0, 0, bw, bh}, BackColour, true);
  out.DX = Round32(sx + minX);
  out.DY = Round32(sy + minY);
  return out;
}

// The last few blocks drawn (DrawTextLinesBox draws a block it has kept by inverting
// its bitmap alone). A preview draws the same label at every mouse move, once
// to take it away and once at the new place; laying the text out and rasterising it
// each time cost far more than inverting the finished bitmap.
struct TTextBlockKey {
  std::string Face, Text;
  std::uint8_t Code = 0, Align = 0;
  double Angle = 0;
  std::int32_t Height = 0, Width = 0, Extra = 0, TextColour = 0, BackColour = 0, CharSet = 0, Mapping = 0;
  bool operator==(const TTextBlockKey& O) const {
    return Face == O.Face && Text == O.Text && Code == O.Code && Align == O.Align && Angle == O.Angle &&
           Height == O.Height && Width == O.Width && Extra == O.Extra && TextColour == O.TextColour &&
           BackColour == O.BackColour && CharSet == O.CharSet && Mapping == O.Mapping;
  }
};

struct TTextBlockCache {
  static constexpr std::size_t Size = 8;
  std::array<std::pair<TTextBlockKey, TTextBlockBitmap>, Size> Entries;
  std::array<bool, Size> Used{};
  std::size_t Next = 0;
  void Clear() {
    Used.fill(false);
    for (auto& e : Entries) e.second = TTextBlockBitmap();
    Next = 0;
  }
};

// Never destroyed: its bitmaps would otherwise outlive the font system at exit. One a
// thread: the bands of one picture are painted on several at once.
TTextBlockCache& TextBlockCache() {
  thread_local TTextBlockCache* cache = new TTextBlockCache;
  return *cache;
}

void ClearTextBlockCache() { TextBlockCache().Clear(); }

}  // namespace

void DrawTextLinesBox(TCanvas& Canvas, const std::string& Face, const std::string& Text, std::uint8_t Code,
                      std::uint8_t Align, double Angle, std::int32_t X, std::int32_t Y, std::int32_t Height,
                      std::int32_t Width, std::int32_t Extra, std::int32_t TextColour, std::int32_t BackColour) {
  TTextBlockCache& cache = TextBlockCache();
  const TTextBlockKey key{Face, Text,       Code,       Align,        Angle,
                          Height, Width,    Extra,      TextColour,   BackColour,
                          FontCharSet, Canvas.MappingMode()};
  const TTextBlockBitmap* found = nullptr;
  for (std::size_t i = 0; i < TTextBlockCache::Size && !found; ++i)
    if (cache.Used[i] && cache.Entries[i].first == key) found = &cache.Entries[i].second;
  if (found) {
    // What a fresh drawing leaves behind besides the pixels.
    LastFontAngle = Angle;
    Canvas.SetTextCharacterExtra(0);
  } else {
    const std::size_t slot = cache.Next;
    cache.Next = (cache.Next + 1) % TTextBlockCache::Size;
    cache.Entries[slot] = {key, RenderTextLinesBox(Canvas, Face, Text, Code, Align, Angle, Height, Width, Extra,
                                                   TextColour, BackColour)};
    cache.Used[slot] = true;
    found = &cache.Entries[slot].second;
  }
  if (found->Bitmap) Canvas.CopyInvert(X + found->DX, Y + found->DY, *found->Bitmap);
}

namespace {

// Advances in pixels from lengths in world units: each one is the pixel length of the
// distance walked so far less the advances already given, so rounding never adds up.
class TAdvanceWalk {
public:
  TAdvanceWalk(const TPaintBoxView& Box, TDXArray& Out) : Box(Box), Out(Out) {}
  void Step(Extended Length) {
    Walked += Length;
    const std::int32_t total = Box.WorldToLocalLen(static_cast<double>(Walked));
    Out.push_back(total - Given);
    Given = total;
  }

private:
  const TPaintBoxView& Box;
  TDXArray& Out;
  Extended Walked = 0;
  std::int32_t Given = 0;
};

// The length of a line walked byte by byte: W / 2 for a lead byte, W / 2 + S for any
// other byte, one S less at the end.
Extended CountedLength(const std::vector<std::uint8_t>& Classes, std::size_t Count, Extended W, Extended S) {
  Extended length = 0;
  for (std::size_t i = 0; i < Count; ++i) length += Classes[i] == tcLeadByte ? W / 2 : W / 2 + S;
  return Count > 0 ? length - S : 0;
}

// A half-width kana followed by a sound mark that HanToZen joins with it.
bool JoinedKanaAt(const std::string& Text, const std::vector<std::uint8_t>& Classes, std::size_t I) {
  return I + 1 < Text.size() && Classes[I] == tcSingleByte &&
         (Classes[I + 1] == tcVoicedMark || Classes[I + 1] == tcSemiVoicedMark) &&
         LengthMB(HanToZen(Text.substr(I, 2))) == 1;
}

TPoint2D PixelOffset(const TPaintBoxView& Box, const TPoint2D& Offset) {
  return {double(Box.WorldToLocalLen(Offset.X)), double(Box.WorldToLocalLen(Offset.Y))};
}

}  // namespace

void DrawSpacedText(bool /*PrinterMode*/, TPaintBoxView& Box, TCanvas& Canvas, const std::string& Text,
                    std::uint8_t Code, std::int32_t X, std::int32_t Y, double H, double W, double S,
                    TDXArray& Advances) {
  std::vector<std::uint8_t> classes;
  ClassifyTextChars(Text, classes);
  Extended length = 0;
  if (W != 0)
    length = CountedLength(classes, Text.size(), W, S);
  else
    length = Box.LocalToWorldLen(CanvasTextWidthMB(Canvas, Text));
  TPoint2D offset;
  TextBlockOffset(Code, offset, static_cast<double>(length), H, LastFontAngle);

  Advances.clear();
  TAdvanceWalk walk(Box, Advances);
  for (std::size_t i = 0; i < Text.size(); ++i) walk.Step(classes[i] == tcLeadByte ? Extended(W) / 2 : Extended(W) / 2 + S);
  const TPoint2D px = PixelOffset(Box, offset);
  ExtTextOutDx(Canvas, X + std::int32_t(px.X), Y + std::int32_t(px.Y), Text, W != 0 ? Advances.data() : nullptr);
}

namespace {

// The characters of a line as the measured drawers write them: a double-byte
// character, a single byte, or a half-width kana with its sound mark.
struct TTextPiece {
  std::size_t Start, Bytes;
  Extended Width;  // measured, world units
};

std::vector<TTextPiece> SplitTextPieces(const std::string& Text, const std::vector<std::uint8_t>& Classes) {
  std::vector<TTextPiece> pieces;
  for (std::size_t i = 0; i < Text.size();) {
    std::size_t n = 1;
    if (Classes[i] == tcLeadByte && i + 1 < Text.size()) n = 2;
    if (JoinedKanaAt(Text, Classes, i)) n = 2;
    pieces.push_back({i, n, 0});
    i += n;
  }
  return pieces;
}

// Every piece measured at the measuring height in the canvas's face, scaled by the
// width (the height when there is none); returns the line length with S between the
// pieces. The canvas keeps its font.
Extended MeasurePieces(TCanvas& Canvas, const std::string& Text, std::vector<TTextPiece>& Pieces, double H,
                       double W, double S) {
  const TLogFont saved = Canvas.GetLogFont();
  TLogFont font = saved;
  font.Width = 0;
  const Extended scaleBy = W != 0 ? W : H;
  Extended length = 0;
  for (TTextPiece& p : Pieces) {
    for (int k = 1; k <= 9; ++k) {
      const std::int32_t h = TextMeasureHeight / k;
      font.Height = h;
      Canvas.SetFont(font);
      const std::int32_t width = CanvasTextWidthMB(Canvas, Text.substr(p.Start, p.Bytes));
      p.Width = scaleBy * width / h;
      if (p.Width != 0) break;
    }
    length += p.Width;
  }
  if (Pieces.size() > 1) length += Extended(S) * (Pieces.size() - 1);
  RestoreCanvasFont(Canvas, saved);
  return length;
}

// Where each measured piece starts, in pixels from the line's start, along the angle
// of the last font: the measured widths plus S walked in world units.
std::vector<TCanvasPoint> PiecePoints(const TPaintBoxView& Box, const std::vector<TTextPiece>& Pieces, double S) {
  std::vector<TCanvasPoint> points;
  Extended along = 0;
  const Extended c = std::cos(Extended(LastFontAngle)), s = std::sin(Extended(LastFontAngle));
  for (const TTextPiece& p : Pieces) {
    const Extended pixels = Box.WorldToLocalLen(static_cast<double>(along));
    points.push_back({Round32(pixels * c), -Round32(pixels * s)});
    along += p.Width + S;
  }
  return points;
}

// Advances of the measured drawers: W / 2 (H / 2 without a width) for a lead byte and
// for a kana joined with its mark, that plus S for every other byte.
void MeasuredDrawerAdvances(const TPaintBoxView& Box, const std::string& Text,
                            const std::vector<std::uint8_t>& Classes, double H, double W, double S,
                            TDXArray& Advances) {
  Advances.clear();
  TAdvanceWalk walk(Box, Advances);
  const Extended unit = W != 0 ? Extended(W) : Extended(H);
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const bool joinedKana = JoinedKanaAt(Text, Classes, i);
    walk.Step(Classes[i] == tcLeadByte || joinedKana ? unit / 2 : unit / 2 + S);
  }
}

// The length of a line of pieces with a width: W + S for a two-byte piece (a
// double-byte character or a joined kana), W / 2 + S for a single byte, one S less.
Extended CountedPieceLength(const std::vector<TTextPiece>& Pieces, double W, double S) {
  Extended length = 0;
  for (const TTextPiece& p : Pieces) length += p.Bytes == 2 ? Extended(W) + S : Extended(W) / 2 + S;
  return Pieces.empty() ? 0 : length - S;
}

bool HasZeroAdvance(const TDXArray& Advances) {
  return std::find(Advances.begin(), Advances.end(), 0) != Advances.end();
}

}  // namespace

void DrawSpacedTextV(bool /*PrintingMode*/, bool /*VerticalSegment*/, TPaintBoxView& Box, TCanvas& Canvas,
                     const std::string& Text, std::uint8_t Code, std::int32_t X, std::int32_t Y, double H,
                     double W, double S, bool Missing, TDXArray& Advances) {
  std::vector<std::uint8_t> classes;
  ClassifyTextChars(Text, classes);
  std::vector<TTextPiece> pieces = SplitTextPieces(Text, classes);

  const Extended length = Missing || W == 0 ? MeasurePieces(Canvas, Text, pieces, H, W, S) : CountedPieceLength(pieces, W, S);
  TPoint2D offset;
  TextBlockOffset(Code, offset, static_cast<double>(length), H, LastFontAngle);

  MeasuredDrawerAdvances(Box, Text, classes, H, W, S, Advances);
  if (HasZeroAdvance(Advances)) return;

  const TPoint2D px = PixelOffset(Box, offset);
  const std::int32_t x0 = X + std::int32_t(px.X), y0 = Y + std::int32_t(px.Y);
  if (!Missing && W != 0) {
    Canvas.SetTextCharacterExtra(0);
    ExtTextOutDx(Canvas, x0, y0, Text, Advances.data());
  } else if (!Missing) {
    Canvas.SetTextCharacterExtra(Box.WorldToLocalLen(S));
    ExtTextOutDx(Canvas, x0, y0, Text, nullptr);
  } else {
    const std::vector<TCanvasPoint> at = PiecePoints(Box, pieces, S);
    for (std::size_t i = 0; i < pieces.size(); ++i)
      ExtTextOutDx(Canvas, x0 + at[i].X, y0 + at[i].Y, Text.substr(pieces[i].Start, pieces[i].Bytes), nullptr);
  }
  Canvas.SetTextCharacterExtra(0);
}

namespace {

// The QFont the font system lays a logical font out with.
QFont LayoutFontOf(const TLogFont& Font) {
  QFont f(QtFamilyForFaceName(Font.FaceName));
  f.setBold(Font.Weight >= 700);
  f.setItalic(Font.Italic);
  return f;
}

// The length in world units of Text laid out by the font system at its device size:
// the character advances for a line as wide as the device, summed.
Extended LaidOutLength(const TPaintBoxView& Box, const TLogFont& Font, std::int32_t PixelsPerInch,
                       std::int32_t DeviceWidth, const std::string& Text) {
  if (PixelsPerInch <= 0) return 0;
  const std::u16string text = SjisToQString(Text).toStdU16String();
  const double heightTwips = double(std::abs(Font.Height)) * 1440 / PixelsPerInch;
  const double lineTwips = double(DeviceWidth) * 1440 / PixelsPerInch;
  int offset = 0, count = 0;
  TDXArray dx;
  std::u16string rest;
  ComputeCharAdvances(text, LayoutFontOf(Font), PixelsPerInch, heightTwips, lineTwips, 0, offset, count, dx, rest);
  std::int64_t sum = 0;
  for (std::int32_t a : dx) sum += a;
  return Box.LocalToWorldLen(double(sum));
}

}  // namespace

void DrawSpacedTextBig(bool PrinterMode, bool PerChar, TPaintBoxView& Box, TBigBitmapCanvas& Canvas,
                       const std::string& Text, std::uint8_t Code, std::int32_t X, std::int32_t Y, double H,
                       double W, double S, TDXArray& Advances) {
  std::vector<std::uint8_t> classes;
  ClassifyTextChars(Text, classes);
  std::vector<TTextPiece> pieces = SplitTextPieces(Text, classes);

  Extended length = 0;
  if (W == 0 || PerChar) {
    const bool printer = PrinterMode && Box.IsPrinter();
    const std::int32_t ppi = printer ? Box.GetCanvas().GetDeviceCaps(LOGPIXELSX) : Canvas.GetDeviceCaps(LOGPIXELSX);
    const std::int32_t width = printer ? Box.GetCanvas().GetDeviceCaps(HORZRES) : Canvas.GetDeviceCaps(HORZRES);
    length = LaidOutLength(Box, Canvas.Font, ppi, width, Text);
  } else {
    length = CountedPieceLength(pieces, W, S);
  }
  TPoint2D offset;
  TextBlockOffset(Code, offset, static_cast<double>(length), H, LastFontAngle);

  // The advances of the screen's drawer for the same text, so that the characters
  // written here cover the outline that drawer recorded.
  MeasuredDrawerAdvances(Box, Text, classes, H, W, S, Advances);
  if (HasZeroAdvance(Advances)) return;

  const TPoint2D px = PixelOffset(Box, offset);
  const std::int32_t x0 = X + std::int32_t(px.X), y0 = Y + std::int32_t(px.Y);
  if (W != 0 && !PerChar) {
    Canvas.SetTextCharacterExtra(0);
    Canvas.ExtTextOut(x0, y0, 0, nullptr, Text, Advances.data());
  } else if (PerChar) {
    // Placed as the screen's measured drawer places them, so that characters drawn
    // here fall on the outline that drawer recorded.
    TCanvas measure;
    measure.SetFont(Canvas.Font);
    MeasurePieces(measure, Text, pieces, H, W, S);
    const std::vector<TCanvasPoint> at = PiecePoints(Box, pieces, S);
    for (std::size_t i = 0; i < pieces.size(); ++i)
      Canvas.ExtTextOut(x0 + at[i].X, y0 + at[i].Y, 0, nullptr, Text.substr(pieces[i].Start, pieces[i].Bytes),
                        nullptr);
  } else {
    Canvas.SetTextCharacterExtra(Box.WorldToLocalLen(S));
    Canvas.ExtTextOut(x0, y0, 0, nullptr, Text, nullptr);
  }
  Canvas.SetTextCharacterExtra(0);
}
