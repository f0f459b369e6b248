#pragma once
// Dropping from a selection what the layer, kind-class and area states no longer let
// be selected, after a layer or area switch.

#include <cstdint>

#include "model/environment/draw_data.h"
#include "model/records/cad_arrays.h"

// Whether an element of Kind on Layer in Area may stay selected: its area shown; with
// "レイヤ非表示選択不可" (HiddenUnselectable) its layer shown and unlocked and its kind
// class shown and unlocked; without, its layer unlocked and its kind class unlocked.
bool IsRecSelectable(const TDrawData& D, const TAry_CadCutArea& Areas, bool HiddenUnselectable, std::uint8_t Kind,
                     std::uint8_t Layer, std::uint8_t Area);

// Clears the selection value of every selected element that may no longer be
// selected; true when one was cleared.
bool PruneSelectedRecs(TAry_CadRec& Elements, const TDrawData& D, const TAry_CadCutArea& Areas,
                       bool HiddenUnselectable);
