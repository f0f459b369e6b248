#pragma once
// What a command of the selection family adds to the pick step the family shares (the
// host's selection input): a family serving slots of the selection item derives from
// TSelectionRole as well as from TCadCommand, and the pick step asks the family of the
// running command.

class TFCadSub;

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

protected:
  TSelectionRole() = default;
  TSelectionRole(const TSelectionRole&) = default;
  TSelectionRole& operator=(const TSelectionRole&) = default;
};

// The family serving Slot among the host's families; nullptr for none.
TSelectionRole* SelectionRoleFor(const TFCadSub& Host, int Slot);
