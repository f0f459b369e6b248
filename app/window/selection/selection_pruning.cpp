/*
 * Tests each marked record against the states of its area, layer and kind class, and sets the mark
 * to 0 where the test fails.
 */
#include "app/window/selection/selection_pruning.h"

bool IsRecSelectable(const TDrawData& D, const TAry_CadCutArea& Areas, bool HiddenUnselectable, std::uint8_t Kind,
                     std::uint8_t Layer, std::uint8_t Area) {
  // The area number is checked before it is used as an index; Layer is not, so it must be valid.
  if (Area >= Areas.size() || !Areas[Area].Visible) return false;
  const std::uint8_t s = D.LayerStates[Kind == CadKind::Text ? LayerStateTexts : LayerStateVectors];
  const TIni_Layer& layer = D.Layers[Layer];
  // Class state 3 passes only here; the stricter rule below accepts 2 alone.
  if (!HiddenUnselectable) return !layer.Locked && (s == 2 || s == 3);
  return layer.Shown && !layer.Locked && s == 2;
}

bool PruneSelectedRecs(TAry_CadRec& Elements, const TDrawData& D, const TAry_CadCutArea& Areas,
                       bool HiddenUnselectable) {
  bool changed = false;
  for (TCadRec& r : Elements) {
    if (r.Attr.Tag == 0) continue;
    if (IsRecSelectable(D, Areas, HiddenUnselectable, r.Kind, r.Attr.Layer, r.Attr.ParentNo)) continue;
    r.Attr.Tag = 0;
    changed = true;
  }
  return changed;
}
