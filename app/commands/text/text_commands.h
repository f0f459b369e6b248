#pragma once
// What the text commands build their texts from.

#include <string>

struct TEntryStyles {
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
};

// The English family name a formatting code names a face by ("MS Gothic" for the
// default face, "@" kept for vertical faces, the name itself for an unknown face).
std::string EnglishFaceName(const std::string& Face);
// The single-line entry's text with its styles as codes: bold and italic as a font group
// of Face, underline "\L" and then strike-out "\U" in front of the text.
std::string StyledEntryText(const std::string& Plain, TEntryStyles Styles, const std::string& Face);

struct TIni_MojiSyu;
// A free-size text type without a usable size (a new drawing's) takes the program's
// free-size default: 3 high, 3 wide, no spacing, "ＭＳ ゴシック".
void EnsureFreeTextSize(TIni_MojiSyu& Free);
// The program-wide free size (what new drawings and the next run start from) takes a
// drawing's free-size type; sizes that are no sizes are not taken.
void KeepFreeTextType(const TIni_MojiSyu& Free);

class TFCadSub;
// The start both text commands share: the free-size type made usable, no fill, no
// double click, the angle and point-entry bars lent, the text, style and fill panels
// attached and loaded, the fixed angle back at 0.
void PrepareTextCommand(TFCadSub& Host);
