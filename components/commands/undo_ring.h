#pragma once
// The bookkeeping of a fixed ring of undo generations. The ring stores nothing itself:
// it decides which slot a new snapshot goes into and which slot must be loaded to undo
// or redo, and asks its owner through OnSave and OnLoad to write or restore that slot.
// A ring of Count + 1 slots allows Count steps of undo; once it is full the oldest
// generation is overwritten.
//
// After Reset the first Save records the starting state in slot 0: it can be returned
// to but not undone past. The owner must treat every slot 0..Count as possibly written.
//
// An owner that could not write a slot says so from OnSave (SaveFailed): the ring then
// stays on the last written generation, and one Undo returns there. An owner that writes
// its slots in the background hears OnSettle before every move of the ring, finishes the
// write in flight there, and when that write failed calls SaveFailedLater, which leaves
// the ring as SaveFailed would have. An owner that must
// give back room forgets the oldest generations (KeepUndoSteps), which only shortens
// how far undo reaches.

#include <cstdint>
#include <functional>

class TQUndo {
public:
  using TNotifyEvent = std::function<void(TQUndo& Sender)>;
  using TQUndoEvent = std::function<void(TQUndo& Sender, std::int32_t index)>;

  TQUndo() { Reset(); }
  // Fires OnFinalize, where owners delete their slot files.
  virtual ~TQUndo();
  TQUndo(const TQUndo&) = delete;
  TQUndo& operator=(const TQUndo&) = delete;

  TNotifyEvent OnInitialize;
  TNotifyEvent OnFinalize;
  TNotifyEvent OnChange;
  TQUndoEvent OnLoad;
  TQUndoEvent OnSave;
  TNotifyEvent OnSettle;

  std::int32_t Count() const { return FCount; }
  // A changed count forgets every generation; the next save writes slot 0 again.
  // A negative count is taken as 0 (a ring of one slot that keeps no undo step).
  virtual void SetCount(std::int32_t Value);

  // Called by the owner once its handlers are in place (the form has loaded).
  void Loaded() { if (OnInitialize) OnInitialize(*this); }

  void Reset();
  void Save();
  void Undo();
  void Redo();
  bool CanUndo() const { return UndoCount > 0 || Unwritten; }
  bool CanRedo() const { return RedoCount > 0; }

  std::int32_t CurrentSlot() const { return Current; }
  std::int32_t UndoSteps() const { return UndoCount; }
  std::int32_t RedoSteps() const { return RedoCount; }

  // From OnSave: the slot was not written.
  void SaveFailed() { SaveFailedNow = true; }
  // True while OnSave runs.
  bool InSave() const { return Saving; }
  // The newest save's slot was not written after all; only right after that save or from
  // OnSettle, before the ring has moved on.
  void SaveFailedLater();
  // The drawing has moved past the current slot, whose generation an Undo restores.
  bool HasUnwrittenChange() const { return Unwritten; }
  // Forgets all but the newest Steps undo generations (from OnSave too: the count then
  // already includes the generation being written).
  void KeepUndoSteps(std::int32_t Steps);

protected:
  virtual void DoChange() { if (OnChange) OnChange(*this); }
  virtual void DoLoad() { if (OnLoad) OnLoad(*this, Current); }
  virtual void DoSave() { if (OnSave) OnSave(*this, Current); }

private:
  std::int32_t NextSlot(std::int32_t Slot) const { return Slot < FCount ? Slot + 1 : 0; }
  std::int32_t PreviousSlot(std::int32_t Slot) const { return Slot < 1 ? FCount : Slot - 1; }

  std::int32_t FCount = 5;
  std::int32_t Current = -1;
  std::int32_t UndoCount = -1;
  std::int32_t RedoCount = -1;
  void Settle() { if (OnSettle) OnSettle(*this); }
  void RollBackFailedSave();

  bool SaveFailedNow = false;
  bool Saving = false;
  // What the newest save found, for rolling it back.
  std::int32_t SavedFrom = -1, UndoBeforeSave = -1;
  bool Trimmed = false;
  bool Unwritten = false;
};
