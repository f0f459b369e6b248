#pragma once
// One colour set of a tool button: the face colour (the first colour of an optional
// gradient), the three bevel colours and the gradient's second colour and direction.
// Every change of a value calls OnChange, which the owning button sets to repaint.

#include <functional>

#include "platform/system_colors.h"

class TShineBtnColors {
public:
  explicit TShineBtnColors(TColor FaceColor = clBtnFace) : FColor(FaceColor) {}

  TColor Color() const { return FColor; }
  TColor Highlight() const { return FHighlight; }
  TColor Shadow() const { return FShadow; }
  TColor DarkShadow() const { return FDarkShadow; }
  TColor GradColor() const { return FGradColor; }
  bool GradVertical() const { return FGradVertical; }
  bool Gradation() const { return FGradation; }

  void SetColor(TColor Value) { Store(FColor, Value); }
  void SetHighlight(TColor Value) { Store(FHighlight, Value); }
  void SetShadow(TColor Value) { Store(FShadow, Value); }
  void SetDarkShadow(TColor Value) { Store(FDarkShadow, Value); }
  void SetGradColor(TColor Value) { Store(FGradColor, Value); }
  void SetGradVertical(bool Value) { Store(FGradVertical, Value); }
  void SetGradation(bool Value) { Store(FGradation, Value); }

  // Copies all seven values and notifies once.
  void Assign(const TShineBtnColors& Source);
  // Copies all seven values into Target, which notifies its own owner.
  void AssignTo(TShineBtnColors& Target) const { Target.Assign(*this); }

  bool SameValues(const TShineBtnColors& Other) const;

  // The change notification; kept by the set, not copied by Assign.
  std::function<void()> OnChange;

  TShineBtnColors(const TShineBtnColors&) = delete;
  TShineBtnColors& operator=(const TShineBtnColors&) = delete;

private:
  template <class T>
  void Store(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
  }
  void Changed() {
    if (OnChange) OnChange();
  }

  TColor FColor;
  TColor FHighlight = clBtnHighlight;
  TColor FShadow = clBtnShadow;
  TColor FDarkShadow = clWindowFrame;
  TColor FGradColor = clBlue;
  bool FGradVertical = false;
  bool FGradation = false;
};
