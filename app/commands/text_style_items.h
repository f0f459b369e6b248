#pragma once
// The list of the text-type combo: "フリーサイズ", then one item per text style of the
// drawing from style 1 on, up to the first style without a height.

#include <string>
#include <vector>

#include "model/environment/draw_data.h"

std::vector<std::string> TextTypeItems(const TTextStyleTable& Styles);
// The label of style N: the circled number for 1..20, N right-aligned in three
// characters above.
std::string TextStyleLabel(int N);
