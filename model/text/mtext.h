#pragma once
// Formatted drawing texts: one Shift-JIS string in which character formatting is
// written as backslash codes and braces, and the run list that the parser cuts such a
// text into for measuring, painting, printing and export.
//
// The codes:  \P line break;  \L \l underline on, off;  \U \u strike-out on, off;
//   \fFamily|b1|i0;  font with bold and italic;  \H2x;  height times 2;
//   \W0.5;  width factor;  \T1;  spacing width x 1 / 4 (-1 the default);
//   \C7;  colour number (256 layer, 257 pen, 0 block colour);  \c255;  true colour;
//   {...}  a group: its formatting ends at the closing brace (groups do not nest);
//   \\ \{ \}  a literal backslash or brace.
// A double-byte character is always text, even when its trail byte is 0x5C or 0x7B.

#include <cstdint>
#include <string>
#include <vector>

// Style bits of a run (the platform's font-style set).
enum : std::uint8_t {
  msBold = 1,
  msItalic = 2,
  msUnderline = 4,
  msStrikeOut = 8,
};

// Where a run's colour comes from.
enum : std::uint8_t {
  mcOwn = 0,
  mcLayer = 1,
  mcPen = 2,
  mcBlock = 3,
};

// One run of a formatted text, or the default style a text starts from.
struct TMTextData {
  std::uint8_t Style = 0;
  std::int32_t Color = 0;           // Windows colour value, red in the low byte
  double Width = 0;                 // width of a full-width character, drawing units
  std::int32_t DeviceWidth = 0;     // pixels; filled by the caller of the text painter
  double Height = 0;
  std::int32_t DeviceHeight = 0;
  double Spacing = 0;               // extra space between characters
  std::int32_t DeviceSpacing = 0;
  std::uint8_t ColorMode = mcOwn;
  std::string FontName;             // face name (the English family name while parsing)
  bool FontNotInTable = false;      // measure the face: it is not a fixed-pitch face of the font table
  std::string Text;                 // characters with escapes resolved; empty: a line break
  bool UniformStyle = false;        // in the default only: every run takes its style
};

// The run list; the parser fills its front and reports how many runs it wrote.
using TAry_MTextData = std::vector<TMTextData>;

// The colour-number palette (the DXF colour index, read and written by the DXF
// exchange as well) as Windows colour values.
extern const std::int32_t DxfAciColors[256];

// Cuts Text into runs starting from Default. Colours of mode 1, 2, 3 become LayerColour,
// PenColour, BlockColour unless KeepColours. SplitVertical cuts the runs of a vertical
// ("@") face into single-byte and double-byte pieces; PerChar makes every single-byte
// character (a half-width kana with its sound mark) a run of its own, and every
// double-byte character too in a vertical face. Printing selects the printing colour
// rule. Runs grows as needed and keeps entries past the returned count.
std::int32_t ParseMTextRuns(const std::string& Text, const TMTextData& Default, bool KeepColours,
                            std::int32_t PenColour, std::int32_t LayerColour, std::int32_t BlockColour,
                            bool SplitVertical, TAry_MTextData& Runs, bool Printing, bool PerChar);

// The plain lines of a formatted text, every code removed. LineFlags gets one byte per
// entry: 1 when the line's last piece is all italic, plus 2 when it is all bold. A
// line that is not empty is followed by an empty entry with flag 0, so A\PB gives A,
// "", B. Returns the number of entries of List (which is replaced).
std::int32_t MTextToPlainLines(const std::string& Text, std::vector<std::uint8_t>& LineFlags,
                               std::vector<std::string>& List);

// R := the characters of Text without its formatting: codes, braces and line breaks
// are dropped, escaped characters become themselves ("{\fArial;A}\PB" gives "AB").
void StripMTextCodes(const std::string& Text, std::string& R);
std::string StripMTextCodes(const std::string& Text);

// S with every "\", "{" and "}" escaped, for use as a formatted text.
std::string EscapeMTextChars(const std::string& S);
// Whether S holds no single-byte "\", "{" or "}" (a double-byte character may end in
// one of those bytes): then S has no codes and is its own only plain line, and
// EscapeMTextChars gives it back unchanged.
bool IsPlainMText(const std::string& S);

// The palette number 1..255 nearest to Colour by the sum of the channel differences
// (the first of equals; 0, black, gives 7).
std::int32_t NearestPaletteColor(std::int32_t Colour);
