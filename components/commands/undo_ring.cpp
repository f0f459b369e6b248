#include "components/commands/undo_ring.h"

#include <algorithm>

TQUndo::~TQUndo() {
  if (OnFinalize) OnFinalize(*this);
}

void TQUndo::SetCount(std::int32_t Value) {
  if (Value < 0) Value = 0;
  if (Value == FCount) return;
  Settle();
  FCount = Value;
  Reset();
}

void TQUndo::Reset() {
  Settle();
  Current = -1;
  UndoCount = -1;
  RedoCount = -1;
  Unwritten = false;
}

void TQUndo::KeepUndoSteps(std::int32_t Steps) {
  if (Steps < 0) Steps = 0;
  if (UndoCount > Steps) UndoCount = Steps;
  Trimmed = true;
}

void TQUndo::Save() {
  Settle();
  SavedFrom = Current;
  UndoBeforeSave = UndoCount;
  Current = NextSlot(Current);
  if (UndoCount < FCount) ++UndoCount;
  RedoCount = 0;
  SaveFailedNow = false;
  Trimmed = false;
  Saving = true;
  DoSave();
  Saving = false;
  if (SaveFailedNow) {
    SaveFailedNow = false;
    RollBackFailedSave();
  } else {
    Unwritten = false;
  }
  DoChange();
}

// The drawing went on without its snapshot: the redo steps no longer follow from it,
// and the last written generation is where one undo leads.
void TQUndo::RollBackFailedSave() {
  const std::int32_t previous = SavedFrom, undoBefore = UndoBeforeSave;
  Current = previous;
  // Generations forgotten meanwhile stay forgotten; the current slot is no step.
  UndoCount = Trimmed && undoBefore >= 0 ? std::max(0, std::min(undoBefore, UndoCount - 1)) : undoBefore;
  RedoCount = previous < 0 ? -1 : 0;
  Unwritten = previous >= 0;
}

void TQUndo::SaveFailedLater() {
  RollBackFailedSave();
  DoChange();
}

void TQUndo::Undo() {
  Settle();
  if (Unwritten) {
    Unwritten = false;
    DoLoad();
    DoChange();
    return;
  }
  if (!CanUndo()) return;
  Current = PreviousSlot(Current);
  DoLoad();
  --UndoCount;
  ++RedoCount;
  DoChange();
}

void TQUndo::Redo() {
  Settle();
  if (!CanRedo()) return;
  Current = NextSlot(Current);
  DoLoad();
  ++UndoCount;
  --RedoCount;
  DoChange();
}
