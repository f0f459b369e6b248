// The text operations of the content stream: one text object per call, with the font
// selected at size 1 so that the text matrix carries size, rotation, italic slant and
// vertical writing; underline and strike-out bars are filled shapes drawn afterwards;
// fake bold fills and strokes the glyphs.
#include <cmath>

#include "exchange/pdf_sxf/pdf_contents.h"
#include "exchange/pdf_sxf/pdf_fonts.h"
#include "exchange/pdf_sxf/pdf_format.h"
#include "exchange/pdf_sxf/pdf_maker.h"
#include "foundation/tolerance.h"
#include "platform/codepage.h"
#include "platform/sjis_bytes.h"

namespace {

// The slant of italic text: tan 20 degrees of the height.
constexpr Extended cItalicSlant = 0.34202014333L;
// Bar positions and thicknesses, in character heights.
constexpr Extended cUnderlineOffset = 0.20555674518L;
constexpr Extended cUnderlineThickness = 0.048403361345L;
constexpr Extended cStrikeOutOffset = 0.16L;
constexpr Extended cStrikeOutThickness = 0.046386554622L;

bool IsVerticalFace(const std::string& Name) { return !Name.empty() && Name[0] == '@'; }

// True when a byte of the line starts a double-byte character.
bool HasDoubleByteChar(const std::string& Line) {
  // Trail bytes only follow lead bytes, so the first lead byte met starts a character.
  for (char c : Line)
    if (IsSjisLeadByte(static_cast<unsigned char>(c))) return true;
  return false;
}

}  // namespace

void TPDFContents::BeginText() { Put("BT"); }
void TPDFContents::EndText() { Put("ET"); }
void TPDFContents::NextLine() { Put("T*"); }

void TPDFContents::SetFont(const std::string& Name) {
  Put("/F" + std::to_string(Maker.AddFont(Name).Index) + " 1 Tf");
}

void TPDFContents::SetTextColor(std::int32_t Color) { Put(ColorToPDF(Color) + " rg "); }
void TPDFContents::SetLeading(Extended Value) { Put(FloatToPDF(Value) + " TL"); }
void TPDFContents::SetCharSpace(Extended Value) { Put(FloatToPDF(Value) + " Tc"); }
void TPDFContents::SetWordSpace(Extended Value) { Put(FloatToPDF(Value) + " Tw"); }
void TPDFContents::SetTextRenderMode(std::uint8_t Mode) { Put(std::to_string(Mode) + " Tr"); }

void TPDFContents::ShowText(const std::string& Text) {
  std::string text = "(";
  text.reserve(Text.size() + 8);
  for (char c : Text) {
    if (c == '(' || c == ')' || c == '\\') text += '\\';
    text += c;
  }
  Put(text + ") Tj");
}

void TPDFContents::ShowTextHex(const std::string& Text) {
  static const char cDigits[] = "0123456789ABCDEF";
  std::string text = "<";
  text.reserve(2 * Text.size() + 8);
  for (char c : Text) {
    const auto b = static_cast<unsigned char>(c);
    text += cDigits[b >> 4];
    text += cDigits[b & 0xF];
  }
  Put(text + "> Tj");
}

void TPDFContents::SetCharSize(float Width, float Height) {
  CharWidth = Width;
  CharHeight = Height;
}

void TPDFContents::SetFontSize(float Size) { SetCharSize(Size, Size); }

void TPDFContents::TextOut(std::uint8_t Flags, const std::string& Text, float X, float Y, float Angle,
                           bool UseRenderMode, std::uint8_t RenderMode) {
  if (Style == 1 && DashActive_) ResetDash();
  BeginText();
  TPDFFont& font = Maker.AddFont(FontName);
  Put("/F" + std::to_string(font.Index) + " 1 Tf");
  FontName = font.Name;
  const bool vertical = IsVerticalFace(FontName);
  SetTextColor(TextColor);
  if (UseRenderMode) SetStrokeColor(StrokeColor);
  SetLeading(Leading);
  SetCharSpace(vertical ? -CharSpace : CharSpace);
  SetWordSpace(WordSpace);
  font.UsedCharsDef().AddUsedChars(Text);
  if (UseRenderMode) {
    SetTextRenderMode(RenderMode);
  } else if (RenderMode != LastRenderMode) {
    SetTextRenderMode(0);
  }
  LastRenderMode = RenderMode;
  SetTextMatrix(Flags, X, Y, Angle);
  // Only the bars need the length; measuring has no other effect.
  const bool bars = (Flags & (pdfTextUnderline | pdfTextStrikeOut)) != 0;
  const Extended length = bars ? TextLength(Text) : 0;
  ShowLines(Text);
  EndText();
  if (bars) TextBars(Flags, length, X, Y, Angle);
}

// Lines end at CR, with an LF right after it belonging to the break; a CR that ends the
// text writes no further line.
void TPDFContents::ShowLines(const std::string& Text) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t cr = Text.find('\r', start);
    const std::string line = Text.substr(start, cr == std::string::npos ? std::string::npos : cr - start);
    HasDoubleByteChar(line) ? ShowTextHex(line) : ShowText(line);
    if (cr == std::string::npos || cr + 1 >= Text.size()) return;
    NextLine();
    start = cr + 1;
    if (Text[start] == '\n') ++start;
    if (start >= Text.size()) return;
  }
}

void TPDFContents::SetTextMatrix(std::uint8_t Flags, float X, float Y, float Angle) {
  const Extended w = CharWidth, h = CharHeight;
  const Extended c = std::cos(static_cast<Extended>(Angle)), s = std::sin(static_cast<Extended>(Angle));
  Extended x = X, y = Y;
  std::string matrix;
  if ((Flags & pdfTextItalic) == 0) {
    matrix = Angle == 0 ? PdfNumbers({w, 0, 0, h, x, y}) : PdfNumbers({w * c, w * s, -h * s, h * c, x, y});
  } else if (!IsVerticalFace(FontName)) {
    const Extended k = cItalicSlant * h;
    matrix = Angle == 0 ? PdfNumbers({w, 0, k, h, x, y}) : PdfNumbers({w * c, w * s, k * c - h * s, k * s + h * c, x, y});
  } else {
    // Vertical italic leans along the column: the origin moves a little across it.
    x += 0.17L * h * std::cos(Angle - PiExt / 2);
    y += 0.17L * h * std::sin(Angle - PiExt / 2);
    const Extended j = -0.34L * w;
    matrix = PdfNumbers({w * c - j * s, w * s + j * c, -h * s, h * c, x, y});
  }
  Put(matrix + " Tm");
  WriteBoldSettings(Flags);
}

// Bold text is filled and stroked with a thin outline in its own colour; the settings
// stay in the graphics state until the next operation writes its own.
void TPDFContents::WriteBoldSettings(std::uint8_t Flags) {
  const std::string outline = FloatToPDF(0.024L * CharHeight) + " w 10 M []0 d";
  if ((Flags & pdfTextBold) != 0) {
    Put("2 Tr");
    if (TextColor != 0) {
      Put(ColorToPDF(TextColor) + " RG");
      Put("0 J 0 j ");
      Put("");
      Put(outline);
      Put("0 Tw");
    } else {
      Put("0 G");
      Put("0 J 0 j ");
      Put("0 g");
      Put(outline);
    }
    BoldActive = true;
  } else if (BoldActive) {
    Put("0 Tr");
    Put("0 G");
    BoldActive = false;
  }
}

// The advance of the whole text along its line at the current size: horizontal text
// advances by the character width, vertical text by the height.
Extended TPDFContents::TextLength(const std::string& Text) const {
  const Extended scale = IsVerticalFace(FontName) ? CharHeight : CharWidth;
  Extended length = 0;
  for (char16_t unit : CodePageToUtf16(cpShiftJis, Text))
    length += (Maker.GlyphAdvances().Advance(FontName, unit) / PdfMeasureHeight + CharSpace) * scale;
  return length;
}

void TPDFContents::TextBars(std::uint8_t Flags, Extended Length, Extended X, Extended Y, Extended Angle) {
  const Extended w = CharWidth, h = CharHeight;
  if (IsVerticalFace(FontName)) {
    X -= 0.5L * w * std::cos(Angle);
    Y -= 0.5L * w * std::sin(Angle);
    Angle += 1.5L * PiExt;
  }
  const Extended c = std::cos(Angle), s = std::sin(Angle);
  auto bar = [&](Extended Bottom, Extended Thickness) {
    if (Angle == 0) {
      Put("");
      Put(PdfNumbers({X, Bottom, Length, Thickness}) + " re");
    } else {
      // The corners of the unturned bar, turned about the start point.
      const Extended top = Bottom + Thickness;
      auto corner = [&](Extended PX, Extended PY, const char* Op) {
        const Extended dx = PX - X, dy = PY - Y;
        Put(PdfNumbers({X + dx * c - dy * s, Y + dx * s + dy * c}) + Op);
      };
      corner(X, top, " m");
      corner(X, Bottom, " l");
      corner(X + Length, Bottom, " l");
      corner(X + Length, top, " l");
    }
    Put("f");
  };
  if ((Flags & pdfTextUnderline) != 0) bar(Y + cUnderlineOffset * h, cUnderlineThickness * h);
  if ((Flags & pdfTextStrikeOut) != 0) {
    // Straight, the bar lies below the start point; turned, it is centred on it.
    const Extended bottom = Angle == 0 ? Y - cStrikeOutOffset * h : Y - cStrikeOutThickness / 2 * h;
    bar(bottom, cStrikeOutThickness * h);
  }
}
