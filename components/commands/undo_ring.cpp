#include "components/commands/undo_ring.h"

TQUndo::~TQUndo() {
  if (OnFinalize) OnFinalize(*this);
}

void TQUndo::SetCount(std::int32_t Value) {
  if (Value < 0) Value = 0;
  if (Value == FCount) return;
  FCount = Value;
  Reset();
}

void TQUndo::Reset() {
  Current = -1;
  UndoCount = -1;
  RedoCount = -1;
}

void TQUndo::Save() {
  Current = NextSlot(Current);
  DoSave();
  if (UndoCount < FCount) ++UndoCount;
  RedoCount = 0;
  DoChange();
}

void TQUndo::Undo() {
  if (!CanUndo()) return;
  Current = PreviousSlot(Current);
  DoLoad();
  --UndoCount;
  ++RedoCount;
  DoChange();
}

void TQUndo::Redo() {
  if (!CanRedo()) return;
  Current = NextSlot(Current);
  DoLoad();
  ++UndoCount;
  --RedoCount;
  DoChange();
}
