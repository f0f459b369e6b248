// The drawing window's undo generations: one snapshot file per slot of its ring.
#include <QAction>
#include <algorithm>
#include <cerrno>

#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"
#include "components/controls/shine_speed_button.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/environment/settings_folder.h"
#include "platform/file_error_text.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"

std::string TFCadMDI::SnapshotFile(std::int32_t Slot) {
  SettleSnapshotWrite();
  return SnapshotFileName(TempDir, WindowNo, Slot);
}

TSnapshotSource TFCadMDI::SnapshotSource() const {
  return {DrawingName, Areas, AreaPolys, Elements, BlockRecs, Blocks, Hatchings, Ids,
          DrawData,    Pool,  Pictures,  Paper,    Title,     AreaTitle, Memo};
}

void TFCadMDI::TakeSnapshot(TSnapshotDrawing&& S) {
  // A window that has a name keeps it; an unnamed one takes the file's.
  if (DrawingName.empty() && !S.DrawingName.empty()) {
    DrawingName = S.DrawingName;
    SetCaption(DrawingName);
  }
  Areas = std::move(S.Areas);
  AreaPolys = std::move(S.AreaPolys);
  Elements = std::move(S.Elements);
  BlockRecs = std::move(S.BlockRecs);
  Blocks = std::move(S.Blocks);
  Hatchings = std::move(S.Hatchings);
  DrawData.Origin = S.DrawData.Origin;
  DrawData.OriginAux = S.DrawData.OriginAux;
  DrawData.Pens = S.DrawData.Pens;
  DrawData.LayerStates = S.DrawData.LayerStates;
  DrawData.Layers = S.DrawData.Layers;
  DrawData.TextStyles = S.DrawData.TextStyles;
  DrawData.DrawScale = S.DrawData.DrawScale;
  DrawData.LinePatCount = S.DrawData.LinePatCount;
  DrawData.LinePats = S.DrawData.LinePats;
  DrawData.GridRec = S.DrawData.GridRec;
  Pool = std::move(S.Pool);
  Pictures = std::move(S.Pictures);
  if (S.HasTrailer) {
    Paper = S.Paper;
    Title = S.Title;
    AreaTitle = S.AreaTitle;
    Memo = S.Memo;
  }
  // The counters the data itself answers; the other two keep what the file said.
  Ids.LastOtherId = S.Ids.LastOtherId;
  Ids.LastPictureId = S.Ids.LastPictureId;
  Ids.LastEntityId = 0;
  Ids.LastGroupId = 0;
  Ids.LastBlockId = 0;
  for (const TAry_CadRec* recs : {&Elements, &BlockRecs})
    for (std::int32_t i = 1; i <= recs->Count(); ++i) {
      const TCadRec& r = (*recs)[i];
      Ids.LastEntityId = std::max<std::int32_t>(Ids.LastEntityId, static_cast<std::int32_t>(r.Handle));
      Ids.LastGroupId = std::max(Ids.LastGroupId, r.Attr.Group);
    }
  for (const TBlockG& b : Blocks)
    Ids.LastBlockId = std::max<std::int32_t>(Ids.LastBlockId, static_cast<std::int32_t>(b.BHandle));
}

void TFCadMDI::DropSlotFile(std::int32_t Slot) {
  if (Slot < 0 || Slot >= static_cast<std::int32_t>(SlotBytes.size()) || SlotBytes[Slot] == 0) return;
  DeleteFile(SnapshotFile(Slot));
  SlotBytes[Slot] = 0;
}

void TFCadMDI::KeepSnapshotsWithinBudget(std::int32_t Index, std::int64_t NewBytes) {
  const std::int64_t budget = static_cast<std::int64_t>(UndoBudgetMB) << 20;
  const std::int32_t ringSlots = std::min<std::int32_t>(OpeUndo.Count() + 1, static_cast<std::int32_t>(SlotBytes.size()));
  const auto back = [ringSlots, Index](std::int32_t Steps) { return ((Index - Steps) % ringSlots + ringSlots) % ringSlots; };
  // During a save the ring's count already takes in the generation being written.
  const std::int32_t steps = std::max(0, std::min(OpeUndo.UndoSteps(), ringSlots - 1));
  std::vector<bool> reached(static_cast<std::size_t>(ringSlots), false);
  reached[static_cast<std::size_t>(Index)] = true;
  std::int64_t used = NewBytes;
  for (std::int32_t n = 1; n <= steps; ++n) {
    reached[static_cast<std::size_t>(back(n))] = true;
    used += SlotBytes[back(n)];
  }
  for (std::int32_t slot = 0; slot < ringSlots; ++slot)
    if (!reached[static_cast<std::size_t>(slot)]) DropSlotFile(slot);
  std::int32_t kept = steps;
  while (kept > 0 && used > budget) {
    used -= SlotBytes[back(kept)];
    DropSlotFile(back(kept));
    --kept;
  }
  if (kept < steps) OpeUndo.KeepUndoSteps(kept);
}

void TFCadMDI::ReportSnapshotFailure(int Error) {
  if (SnapshotFailureReported) return;
  SnapshotFailureReported = true;
  const bool full = Error == ENOSPC || Error == EDQUOT;
  CadMessageDlg(full ? std::string("作業フォルダの空き容量が不足しているため、元に戻す情報を保存できません")
                     : "作業フォルダに元に戻す情報を保存できません\r\n" + FileErrorText(Error),
                mtError, {mbOK}, 0, this);
}

namespace {
bool InRing(const TFCadMDI& W, std::int32_t Index) {
  return Index >= 0 && Index < static_cast<std::int32_t>(W.SlotGeneration.size());
}

// The window's own record of a slot that now stands for the current generation; what it
// changes is kept, to be given back should the write still fail.
void NoteSlotTaken(TFCadMDI& W, std::int32_t Index) {
  W.PendingUndoSlotBefore = W.UndoSlot;
  W.PendingSavedSlotBefore = W.SavedSlot;
  if (W.SavedSlot == W.UndoSlot && W.SavedSlot == W.OpeUndo.Count()) W.SavedSlot = -1;
  W.UndoSlot = Index;
  if (InRing(W, Index)) {
    W.PendingSlotGenerationBefore = W.SlotGeneration[Index];
    W.SlotGeneration[Index] = W.UndoGeneration;
  }
}

// The slot's file is in place: its true size trims the ring to the budget.
void NoteSlotWritten(TFCadMDI& W, std::int32_t Index) {
  W.SnapshotFailureReported = false;
  if (!InRing(W, Index)) return;
  W.LastSnapshotBytes = std::max<std::int64_t>(1, FileSizeOf(SnapshotFileName(TempDir, W.WindowNo, Index)));
  W.SlotBytes[Index] = W.LastSnapshotBytes;
  W.KeepSnapshotsWithinBudget(Index, W.LastSnapshotBytes);
}
}  // namespace

void TFCadMDI::OpeUndoSave(std::int32_t Index) {
  SettleSnapshotWrite();
  LastUndoAction = 2;
  InvalidateElementIndex();
  UndoGeneration = ++GenerationCounter;
  DrawData.LayerHasRecs.fill(0);
  DrawData.LayerHasRecsValid.fill(0);
  // Room for the new generation is made first (its size guessed from the last one), so
  // the files never pass the budget; the true size trims again once it is written.
  if (InRing(*this, Index)) KeepSnapshotsWithinBudget(Index, LastSnapshotBytes);
  const std::string file = SnapshotFileName(TempDir, WindowNo, Index);
  int error = 0;
  if (SnapshotFailureReported) {
    // While writes fail (a full or closed work folder) each is made on the spot, so the
    // ring learns at once that the slot was not written.
    if (SaveUndoSnapshotFile(file, SnapshotSource(), error)) {
      NoteSlotTaken(*this, Index);
      NoteSlotWritten(*this, Index);
      return;
    }
  } else {
    // A copy of the drawing goes to a thread that writes it into the slot's temporary
    // file, which takes the slot's name only once it is whole.
    auto write = std::make_unique<TBackgroundSnapshotWrite>();
    if (write->Start(file, SnapshotSource(), error)) {
      PendingSnapshot = std::move(write);
      PendingSlot = Index;
      PendingFromRing = OpeUndo.InSave();
      NoteSlotTaken(*this, Index);
      return;
    }
  }
  // The edit stays in the drawing; the ring keeps what it has and the work goes on.
  OpeUndo.SaveFailed();
  ReportSnapshotFailure(error);
}

void TFCadMDI::SettleSnapshotWrite(bool Quiet) {
  if (!PendingSnapshot) return;
  std::unique_ptr<TBackgroundSnapshotWrite> write = std::move(PendingSnapshot);
  const std::int32_t index = PendingSlot;
  int error = 0;
  if (write->Finish(error)) {
    NoteSlotWritten(*this, index);
    return;
  }
  // The slot file holds what it held: the window stands where it stood before the save.
  UndoSlot = PendingUndoSlotBefore;
  SavedSlot = PendingSavedSlotBefore;
  if (InRing(*this, index)) SlotGeneration[index] = PendingSlotGenerationBefore;
  if (PendingFromRing) OpeUndo.SaveFailedLater();
  if (Quiet) SnapshotFailureReported = true;  // the next writes are made on the spot
  else ReportSnapshotFailure(error);
}

bool TFCadMDI::OpeUndoLoad(std::int32_t Index) {
  LastUndoAction = 1;
  UndoSlot = Index;
  if (Index >= 0 && Index < static_cast<std::int32_t>(SlotGeneration.size())) UndoGeneration = SlotGeneration[Index];
  // Read straight from the slot file, so its bytes are never held whole beside the
  // records decoded from them.
  TFileStream in(SnapshotFile(Index), TFileMode::OpenRead);
  if (!in.IsOpen()) throw EInOutError(SnapshotFile(Index), in.LastError());
  return LoadSnapshotFrom(in);
}

bool TFCadMDI::LoadSnapshotBytes(const std::vector<std::uint8_t>& Bytes) {
  TReadOnlyMemoryStream in(Bytes.data(), Bytes.size());
  return LoadSnapshotFrom(in);
}

bool TFCadMDI::LoadSnapshotFrom(TStream& In) {
  TSnapshotDrawing s;
  // Only a whole read replaces the drawing.
  if (ReadUndoSnapshot(In, s) != TSnapshotRead::Ok) return false;
  TakeSnapshot(std::move(s));
  InvalidateElementIndex();
  DrawData.LayerHasRecs.fill(0);
  DrawData.LayerHasRecsValid.fill(0);
  return true;
}

void TFCadMDI::OpeUndoFinalize() {
  SettleSnapshotWrite(true);
  if (TempDir.empty() || KeepSnapshotFiles) return;
  for (std::int32_t slot = 0; slot <= OpeUndo.Count(); ++slot) {
    const std::string file = SnapshotFile(slot);
    if (FileExists(file)) DeleteFile(file);
  }
}

void TFCadMDI::OpeUndoChange() {
  if (Main.GetActiveDrawing() != this && Main.CurrentDrawing != this && !Main.DrawingWindows().empty()) return;
  const bool canUndo = OpeUndo.CanUndo(), canRedo = OpeUndo.CanRedo();
  if (Main.SB_Undo) Main.SB_Undo->setEnabled(canUndo);
  if (Main.PMK_Undo) Main.PMK_Undo->setEnabled(canUndo);
  if (Main.SB_Redo) Main.SB_Redo->setEnabled(canRedo);
  if (Main.PMK_Redo) Main.PMK_Redo->setEnabled(canRedo);
  // The layer and area panels show what the generation holds.
  if (Main.CurrentDrawing == this && Main.GetActiveDrawing() == this) Main.SyncWithDrawing();
  Main.NoteDrawingChanged();
}

void TFCadMDI::NoteSavedToFile() {
  SavedSlot = UndoSlot;
  SavedGeneration = UndoGeneration;
}
