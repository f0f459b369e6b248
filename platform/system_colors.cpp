/*
 * Resolves colour values to plain 0x00BBGGRR and on to QColor. The sign decides: negative values
 * index StandardScheme, others pass through unchanged.
 */
#include "platform/system_colors.h"

namespace {

// Red sits in the low byte: Rgb(51, 153, 255) is 0xFF9933.
constexpr std::int32_t Rgb(int R, int G, int B) { return R | (G << 8) | (B << 16); }

// The standard scheme, by system-colour index (scroll bar, desktop, captions, menus,
// windows, borders, highlight, buttons, tool tips, hot track, gradients, menu bar).
constexpr std::int32_t StandardScheme[] = {
    Rgb(200, 200, 200), Rgb(0, 0, 0),       Rgb(153, 180, 209), Rgb(191, 205, 219),
    Rgb(240, 240, 240), Rgb(255, 255, 255), Rgb(100, 100, 100), Rgb(0, 0, 0),
    Rgb(0, 0, 0),       Rgb(0, 0, 0),       Rgb(180, 180, 180), Rgb(244, 247, 252),
    Rgb(171, 171, 171), Rgb(51, 153, 255),  Rgb(255, 255, 255), Rgb(240, 240, 240),
    Rgb(160, 160, 160), Rgb(109, 109, 109), Rgb(0, 0, 0),       Rgb(67, 78, 84),
    Rgb(255, 255, 255), Rgb(105, 105, 105), Rgb(227, 227, 227), Rgb(0, 0, 0),
    Rgb(255, 255, 225), Rgb(0, 0, 0),       Rgb(0, 102, 204),   Rgb(185, 209, 234),
    Rgb(215, 228, 242), Rgb(51, 153, 255),  Rgb(240, 240, 240),
};

}  // namespace

std::int32_t SystemColorToRgb(std::int32_t Color) {
  if (Color >= 0) return Color;
  // The low byte is the index: clBtnFace, 0x8000000F, gives 15 and so Rgb(240, 240, 240). The
  // order of the table must therefore match the codes in the header.
  const unsigned index = static_cast<std::uint32_t>(Color) & 0xFFu;
  return index < sizeof StandardScheme / sizeof StandardScheme[0] ? StandardScheme[index] : 0;
}

QColor ColorToQColor(TColor Color) {
  const auto c = static_cast<std::uint32_t>(SystemColorToRgb(Color));
  // The top byte is ignored, so clNone would come out white; test for such markers first.
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
