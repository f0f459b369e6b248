#include "foundation/char_advances.h"

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

// Nearest integer, ties to even (the rounding of the platform's Round).
std::int32_t RoundToInt32(double X) {
  const double r = std::nearbyint(X);  // the default rounding mode is to nearest, ties even
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw std::range_error("character advance out of range");
  return static_cast<std::int32_t>(r);
}

// Kerning amounts between printable ASCII characters (33..127); all other pairs are 0.
class TAsciiKerning {
public:
  explicit TAsciiKerning(const TCharMeasurer& Measurer) : Amounts(128 * 128, 0) {
    for (const TKerningPair& p : Measurer.AsciiKerningPairs())
      if (IsKerned(p.First) && IsKerned(p.Second)) Amounts[p.First * 128 + p.Second] = p.Amount;
  }
  int Amount(char16_t First, char16_t Second) const {
    return First < 128 && Second < 128 ? Amounts[First * 128 + Second] : 0;
  }

private:
  static bool IsKerned(char16_t C) { return C >= 33 && C <= 127; }
  std::vector<int> Amounts;
};

// Design widths of every code unit; a surrogate pair is measured whole on its first unit.
std::vector<double> DesignWidths(const std::u16string& Text, const TCharMeasurer& Measurer, bool Kerning) {
  std::vector<double> widths(Text.size(), 0.0);
  std::unique_ptr<TAsciiKerning> kerning;
  if (Kerning) kerning = std::make_unique<TAsciiKerning>(Measurer);
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char16_t ch = Text[i];
    const bool pair = ch >= 0xD800 && ch <= 0xDBFF && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 &&
                      Text[i + 1] <= 0xDFFF;
    if (pair) {
      widths[i] = Measurer.CharWidth(0x10000 + ((char32_t(ch) - 0xD800) << 10) + (char32_t(Text[i + 1]) - 0xDC00));
      ++i;  // the second unit advances by 0
      continue;
    }
    widths[i] = Measurer.CharWidth(ch);
    // Kerning narrows or widens the first character of the pair.
    if (kerning && i > 0) widths[i - 1] += kerning->Amount(Text[i - 1], ch);
  }
  return widths;
}

}  // namespace

bool IsSpaceW(char16_t Ch) { return Ch == u' ' || Ch == u'\u3000'; }

bool IsBreakCharW(char16_t Ch) { return IsSpaceW(Ch) || Ch >= 0x100; }

void ComputeCharAdvances(const std::u16string& Text, const QFont& Font, int DPI, double Height, double LineWidth,
                         std::uint8_t Flags, int& Offset, int& Count, TDXArray& DX, std::u16string& Rest) {
  const std::unique_ptr<TCharMeasurer> measurer = CreateDesignFontMeasurer(Font, CharAdvanceDesignHeight);
  ComputeCharAdvances(Text, *measurer, DPI, Height, LineWidth, Flags, Offset, Count, DX, Rest);
}

void ComputeCharAdvances(const std::u16string& Text, const TCharMeasurer& Measurer, int DPI, double Height,
                         double LineWidth, std::uint8_t Flags, int& Offset, int& Count, TDXArray& DX,
                         std::u16string& Rest) {
  Offset = 0;
  if (Height == 0) {
    // No character can be placed; an empty text still gets an empty layout.
    if (Text.empty()) {
      Count = 0;
      DX.clear();
      Rest.clear();
    }
    return;
  }
  std::vector<double> widths = DesignWidths(Text, Measurer, (Flags & cafKerning) != 0);
  Count = static_cast<int>(Text.size());

  const double height = std::fabs(Height);
  const double target = LineWidth * CharAdvanceDesignHeight / height;
  auto toPixels = [&](double Design) { return height * Design / CharAdvanceDesignHeight * DPI / 1440; };
  auto sumOfWidths = [&] {
    double s = 0;
    for (double w : widths) s += w;
    return s;
  };

  if ((Flags & cafSpreadEvenly) && Count > 1) {
    const double extra = (target - sumOfWidths()) / (Count - 1);
    for (int i = 0; i + 1 < Count; ++i) widths[static_cast<std::size_t>(i)] += extra;
  }
  if ((Flags & (cafAlignRight | cafCenter)) && Count > 0) {
    Offset = RoundToInt32(toPixels(target - sumOfWidths()));
    if (Flags & cafCenter) Offset /= 2;  // integer division: towards zero
  }

  // Each advance is what brings the running total nearest to the exact width so far.
  DX.assign(static_cast<std::size_t>(Count), 0);
  double exact = 0;
  std::int64_t given = 0;
  for (std::size_t k = 0; k < widths.size(); ++k) {
    exact += widths[k];
    DX[k] = RoundToInt32(toPixels(exact) - static_cast<double>(given));
    given += DX[k];
  }
  Rest.clear();
}
