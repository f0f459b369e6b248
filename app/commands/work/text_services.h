#pragma once
// What the text commands (multi-line, single-line, leader) and the text panel's bulk
// change share: the styles of a typed text as formatting codes, the free-size text type,
// the start every text command makes, the frame lines of "文字囲" and the command bars
// of the text commands.

#include <cstdint>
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
// The start the text commands share: the free-size type made usable, no fill, no
// double click, the angle and point-entry bars lent, the text, style and fill panels
// attached and loaded, the fixed angle back at 0.
void PrepareTextCommand(TFCadSub& Host);
// At a text command's end, with the free size chosen and the text form there: the
// drawing's free-size type takes the form's face and sizes, and the program keeps them.
void KeepPanelFreeTextType(TFCadSub& Host);
// The multi-line box of the text and leader commands as they start: in the current
// drawing's window, hidden and empty, sized by its text, unturned.
void ResetTextBox(TFCadSub& Host);
// The four frame lines round the text element TextIndex ("文字囲"), in the text's
// colour; no redraw and no undo (the text's own commit does those).
void AddTextFrameLines(TFCadSub& Host, std::int32_t TextIndex);

// The command bars of the text commands: TextBars (the fill controls, the point-entry
// row, the text bar), then the single-line and multi-line commands' PlacingControls
// ("確定" shown with OkButton), and at last EndTextBars (the multi-line box out of the
// bars, the text type list enabled).
void ShowTextBars(TFCadSub& Host, bool LeaderText);
void ShowPlacingTextControls(TFCadSub& Host, int& BarWidth, bool OkButton);
void EndTextBars(TFCadSub& Host);

class TCellInfo;
// The format of the text typed at the multi-line text box's caret.
TCellInfo& GetTextBoxAttr(const TFCadSub& Host);
// A wheel turn over the multi-line text box laid over a drawing zooms that drawing's view.
void CB_MTextBoxMouseWheelDown(TFCadSub& Host, bool& Handled);
void CB_MTextBoxMouseWheelUp(TFCadSub& Host, bool& Handled);
