#pragma once
// The picture check box of the command option panels: box and caption drawn from the
// check pictures, transparent over its parent unless told otherwise. Disabled, it
// shows the empty disabled box whatever its state.

#include "components/controls/picture_check_control.h"

class TSCheckBox : public TPictureCheckControl {
public:
  explicit TSCheckBox(QWidget* Parent = nullptr);

  // taRightJustify: box at the left, caption right of it; taLeftJustify: caption at
  // the left, box at the right edge.
  TLeftRight Alignment() const { return FAlignment; }
  void SetAlignment(TLeftRight Value);
  // Only stored: the new picture shows at the next repaint.
  void SetImageType(TImageType Value) { FImageType = Value; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);

  TCheckLayout Layout() const;

protected:
  void paintEvent(QPaintEvent* Event) override;

private:
  TLeftRight FAlignment = taRightJustify;
  // The themed platform draws check boxes over their parent, so a new box is
  // transparent.
  bool FTransparent = true;
};
