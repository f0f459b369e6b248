#pragma once
// Formatted texts to and from the rich-text editor in which drawing texts are typed,
// and into the code form of DXF MTEXT entities.

#include <cstdint>
#include <string>

#include "model/text/mtext.h"

class TCustomSRichEdit;
class TStrPool;
struct TCadRec;

// The formatted text of the editor's lines and character styles. The first
// character's style is the text's default and is not written.
void RichEditToMText(TCustomSRichEdit& Editor, std::string& Text);
// Loads Text into the editor, starting from Default's style; VerticalRotate turns the
// single-byte characters of vertical writing.
void MTextToEditor(TCustomSRichEdit& Editor, const std::string& Text, bool VerticalRotate,
                   const TMTextData& Default);
// The editor's current caret style: style bits, colour, width, height, spacing, font
// name and colour mode; the other fields of Style stay as they were.
void GetEditorRunStyle(TCustomSRichEdit& Editor, TMTextData& Style);
// The default style of a text record (kind 4).
void TextRecToMTextData(const TCadRec& Rec, const TStrPool& Pool, TMTextData& Style);
// Between the record's colour switch (1 pen, 2 layer) and the editor's colour mode
// (1 layer, 2 pen): 1 -> 2, 2 -> 1, 3 -> 3, anything else 0.
std::int32_t SwapColorModeCode(std::uint8_t Code);
// The font code that opens a group: "{\f" family "|b1|i1;" for a bold italic face,
// "{\f" family "|b0;" with Force and neither, else empty.
std::string MakeMTextFontCode(const std::string& FontName, std::uint8_t Style, bool Force);
// The DXF code form of Text. With FixedFont every font code names DxfFontName and the
// height codes are dropped; strike-out codes are dropped, as DXF has none.
void MTextToDxf(const std::string& Text, const std::string& DxfFontName, bool FixedFont, std::string& Result);
