#pragma once
// Colour values as the settings files and drawings store them: 0x00BBGGRR, or a
// negative system-colour code (0x80000000 + index of the Windows system colour). A
// system colour is resolved from a fixed table of the standard Windows scheme, so a
// settings file reads the same on every desktop.
//
// The named colours below are the values the controls' settings use, so that a
// control's defaults read as the form designer wrote them (clBtnFace, clHighlight).

#include <QColor>
#include <cstdint>

using TColor = std::int32_t;

enum : TColor {
  clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
  clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
  clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
  clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
  // "No colour" and "the default colour": markers, never painted as such.
  clNone = 0x1FFFFFFF, clDefault = 0x20000000,
};

// System colours: 0x80000000 + the system-colour index.
enum : TColor {
  clScrollBar = TColor(0x80000000), clBackground = TColor(0x80000001),
  clActiveCaption = TColor(0x80000002), clInactiveCaption = TColor(0x80000003),
  clMenu = TColor(0x80000004), clWindow = TColor(0x80000005), clWindowFrame = TColor(0x80000006),
  clMenuText = TColor(0x80000007), clWindowText = TColor(0x80000008),
  clCaptionText = TColor(0x80000009), clActiveBorder = TColor(0x8000000A),
  clInactiveBorder = TColor(0x8000000B), clAppWorkSpace = TColor(0x8000000C),
  clHighlight = TColor(0x8000000D), clHighlightText = TColor(0x8000000E),
  clBtnFace = TColor(0x8000000F), clBtnShadow = TColor(0x80000010), clGrayText = TColor(0x80000011),
  clBtnText = TColor(0x80000012), clInactiveCaptionText = TColor(0x80000013),
  clBtnHighlight = TColor(0x80000014), cl3DDkShadow = TColor(0x80000015), cl3DLight = TColor(0x80000016),
  clInfoText = TColor(0x80000017), clInfoBk = TColor(0x80000018),
};

// The plain 0x00BBGGRR value; non-negative values are returned unchanged, unknown
// system-colour indices give 0 (black), as the system does.
std::int32_t SystemColorToRgb(std::int32_t Color);

// The opaque QColor that paints a colour value (system colours resolved first).
QColor ColorToQColor(TColor Color);
