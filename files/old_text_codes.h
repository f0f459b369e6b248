#pragma once
// The formatted-text codes of old drawing files (versions 601 to 999): absolute sizes
// after "\H", "\W" and "\E" and colour letters after "\R", rewritten into the current
// codes (size factors "\H..x;", "\W..;", "\T..;" and colour numbers "\C..;").

#include <string>

#include "model/records/cad_rec.h"

class TStrPool;

// Rewrites Text into Output. Size1, Size2, Size3: the text record's height, character
// width and spacing. A code argument that is no number throws std::invalid_argument.
void ParseTextFormatCodes(const std::string& Text, std::string& Output, double Size1, double Size2, double Size3);

// The conversion over a loaded drawing: the element texts holding "\H", "\W", "\E" or
// "\R" and the block texts holding "\H", "\W" or "\E" get their pooled text rewritten.
// A text with a code that does not convert is kept as written.
void ConvertOldTextCodes(const TAry_CadRec& Elements, const TAry_CadRec& BlockRecs, TStrPool& Pool);
