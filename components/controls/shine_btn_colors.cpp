/*
 * Copies and compares whole colour sets. Assign writes the fields directly, without the equality
 * test of the setters, so it notifies even when nothing differs; SameValues tells beforehand.
 */
#include "components/controls/shine_btn_colors.h"

void TShineBtnColors::Assign(const TShineBtnColors& Source) {
  FColor = Source.FColor;
  FHighlight = Source.FHighlight;
  FShadow = Source.FShadow;
  FDarkShadow = Source.FDarkShadow;
  FGradColor = Source.FGradColor;
  FGradVertical = Source.FGradVertical;
  FGradation = Source.FGradation;
  Changed();
}

bool TShineBtnColors::SameValues(const TShineBtnColors& Other) const {
  return FColor == Other.FColor && FHighlight == Other.FHighlight && FShadow == Other.FShadow &&
         FDarkShadow == Other.FDarkShadow && FGradColor == Other.FGradColor &&
         FGradVertical == Other.FGradVertical && FGradation == Other.FGradation;
}
