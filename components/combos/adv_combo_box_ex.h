#pragma once
// The combo box a grid cell is edited with: a plain combo box whose style can be one of
// the owner-draw styles (the pen and line-type columns draw colour and line samples in
// the list), and whose open list can reach a given depth below the box's top.

#include <QComboBox>
#include <cstdint>

#include "components/combos/combo_events.h"

enum TComboBoxStyle : std::uint8_t { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

// Paints list line Index of Control into Rect (brush and pen set for the state).
using TDrawItemEvent =
    std::function<void(QWidget* Control, QPainter& Canvas, int Index, const QRect& Rect, TOwnerDrawState State)>;

class TAdvComboBoxEx : public QComboBox {
public:
  explicit TAdvComboBoxEx(QWidget* Parent = nullptr);

  TComboBoxStyle Style() const { return BoxStyle; }
  void SetStyle(TComboBoxStyle Value);
  int DropDownCount() const { return maxVisibleItems(); }
  void SetDropDownCount(int Value) { setMaxVisibleItems(Value); }
  TDrawItemEvent OnDrawItem;

  // How far below the box's top the open list ends (0: where the style puts it).
  int DroppedHeight() const { return DropHeight; }
  void SetDroppedHeight(int Value) { DropHeight = Value; }

  void showPopup() override;

private:
  bool OwnerDrawn() const { return BoxStyle == csOwnerDrawFixed || BoxStyle == csOwnerDrawVariable; }

  TComboBoxStyle BoxStyle = csDropDown;
  int DropHeight = 0;
};
