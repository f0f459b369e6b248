#pragma once
// What a command of the selection family adds to the pick step the family shares (the
// host's selection input): a family serving slots of the selection item derives from
// TSelectionRole as well as from TCadCommand, and the pick step asks the family of the
// running command.

class TFCadSub;
struct TCommandSnap;

class TSelectionRole {
public:
  virtual ~TSelectionRole() = default;
  // Whether the family serves operation slot Slot.
  virtual bool ServesSlot(int Slot) const = 0;
  // A click picked an element in the line or text pick mode (2, 3): what the command
  // does with it at once.
  virtual void PickedOne() {}
  // A click picked a dimension in the dimension pick mode (4); false leaves the pick
  // step to place the dimension again.
  virtual bool PickedDimension() { return false; }
  // A rectangle pick selected what it encloses.
  virtual void PickedByRectangle() {}
  // Before a click picks: what the command still has to settle.
  virtual void BeforeClickPick() {}
  // A mouse move in the pick step (the Alt key alone excepted).
  virtual void PickStepMove(TCommandSnap& Snap) { (void)Snap; }
  // A double click in the pick step.
  virtual void DoubleClicked(const TCommandSnap& Snap) { (void)Snap; }
  // An event of the drag step a pick-step move started: a move, or the release (or a
  // click) that ends the drag.
  virtual void DragStepInput(const TCommandSnap& Snap, bool Move, bool Release) { (void)Snap, (void)Move, (void)Release; }

protected:
  TSelectionRole() = default;
  TSelectionRole(const TSelectionRole&) = default;
  TSelectionRole& operator=(const TSelectionRole&) = default;
};

// The family serving Slot among the host's families; nullptr for none.
TSelectionRole* SelectionRoleFor(const TFCadSub& Host, int Slot);
