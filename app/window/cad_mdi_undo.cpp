// The drawing window's undo generations: one snapshot file per slot of its ring.
#include <QAction>
#include <QDateTime>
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
#include "platform/picture.h"

std::string TFCadMDI::SnapshotFile(std::int32_t Slot) {
  SettleSnapshotWrite();
  return SnapshotFileName(TempDir, WindowNo, Slot);
}

TSnapshotSource TFCadMDI::SnapshotSource() const {
  return {DrawingName, Areas, AreaPolys, Elements, BlockRecs, Blocks, Hatchings, Ids,
          DrawData,    Pool,  Pictures,  Paper,    Title,     AreaTitle, Memo};
}

void TFCadMDI::TakeSnapshot(TSnapshotDrawing&& S, const std::pair<std::int32_t, std::int32_t>* ElementIds) {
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
  Ids.LastEntityId = ElementIds ? std::max(0, ElementIds->first) : 0;
  Ids.LastGroupId = ElementIds ? std::max(0, ElementIds->second) : 0;
  Ids.LastBlockId = 0;
  for (const TAry_CadRec* recs : {&Elements, &BlockRecs}) {
    if (recs == &Elements && ElementIds) continue;
    for (std::int32_t i = 1; i <= recs->Count(); ++i) {
      const TCadRec& r = (*recs)[i];
      Ids.LastEntityId = std::max<std::int32_t>(Ids.LastEntityId, static_cast<std::int32_t>(r.Handle));
      Ids.LastGroupId = std::max(Ids.LastGroupId, r.Attr.Group);
    }
  }
  for (const TBlockG& b : Blocks)
    Ids.LastBlockId = std::max<std::int32_t>(Ids.LastBlockId, static_cast<std::int32_t>(b.BHandle));
}

void TFCadMDI::DropSlotFile(std::int32_t Slot) {
  if (Slot < 0 || Slot >= static_cast<std::int32_t>(SlotBytes.size()) || SlotBytes[Slot] == 0) return;
  DeleteFile(SnapshotFile(Slot));
  std::vector<std::uint8_t>().swap(SlotMemory[std::size_t(Slot)]);
  SlotBytes[Slot] = 0;
  SlotPictureFiles[std::size_t(Slot)].clear();
  DropUnusedPictureFiles();
}

TSnapshotPictureFolder TFCadMDI::PictureFolder() const { return {TempDir, WindowNo}; }

namespace {
// Pictures from this size on are kept in picture files; smaller ones stay in the slot file.
constexpr std::int64_t PictureFilePixels = 1 << 16;
constexpr std::size_t PictureFileMetafileBytes = 256 << 10;

bool InPictureFile(const TPicture& P) {
  return P.IsMetafile() ? P.MetafileBytes().size() >= PictureFileMetafileBytes
                        : std::int64_t(P.Width()) * P.Height() >= PictureFilePixels;
}
}  // namespace

std::vector<TSnapshotPictureFile> TFCadMDI::PlanPictureFiles() {
  PendingPictureFiles.clear();
  PendingSlotPictureFiles.clear();
  std::vector<TSnapshotPictureFile> plan(std::size_t(Pictures.Count()) + 1);
  if (TempDir.empty()) return plan;
  for (std::int32_t i = 1; i <= Pictures.Count(); ++i) {
    const TPicRec& p = Pictures[i];
    if (!p.Picture || p.Picture->Empty() || !InPictureFile(*p.Picture)) continue;
    const std::uint64_t content = p.Picture->ContentId();
    const bool metafile = p.PicFormat == 1;
    const auto same = [&](const TUndoPictureFile& f) { return f.Content == content && f.Metafile == metafile; };
    TSnapshotPictureFile& to = plan[std::size_t(i)];
    const auto kept = std::find_if(UndoPictureFiles.begin(), UndoPictureFiles.end(), same);
    const auto coming = std::find_if(PendingPictureFiles.begin(), PendingPictureFiles.end(), same);
    if (kept != UndoPictureFiles.end()) {
      to = {kept->No, kept->Bytes};
    } else if (coming != PendingPictureFiles.end()) {
      to = {coming->No, -1};  // the same graphic twice in the drawing: one file
    } else {
      // A number no file of this tag has, an earlier run's left-overs included.
      do ++LastPictureFileNo;
      while (FileExists(SnapshotPictureFileName(TempDir, WindowNo, LastPictureFileNo)));
      to = {LastPictureFileNo, -1};
      PendingPictureFiles.push_back({LastPictureFileNo, 0, content, metafile});
    }
    if (std::find(PendingSlotPictureFiles.begin(), PendingSlotPictureFiles.end(), to.No) == PendingSlotPictureFiles.end())
      PendingSlotPictureFiles.push_back(to.No);
  }
  return plan;
}

void TFCadMDI::NotePictureFilesWritten(std::int32_t Index, const std::vector<TSnapshotPictureFile>& Files) {
  for (TUndoPictureFile& f : PendingPictureFiles) {
    for (const TSnapshotPictureFile& w : Files)
      if (w.No == f.No) f.Bytes = w.Bytes;
    UndoPictureFiles.push_back(f);
  }
  PendingPictureFiles.clear();
  if (Index >= 0 && Index < static_cast<std::int32_t>(SlotPictureFiles.size()))
    SlotPictureFiles[std::size_t(Index)] = std::move(PendingSlotPictureFiles);
  PendingSlotPictureFiles.clear();
  DropUnusedPictureFiles();
}

void TFCadMDI::DropUnusedPictureFiles() {
  std::vector<std::int32_t> named(PendingSlotPictureFiles);
  for (const std::vector<std::int32_t>& slot : SlotPictureFiles) named.insert(named.end(), slot.begin(), slot.end());
  const auto unused = [&](std::int32_t No) { return std::find(named.begin(), named.end(), No) == named.end(); };
  for (const TUndoPictureFile& f : UndoPictureFiles)
    if (unused(f.No)) DeleteFile(SnapshotPictureFileName(TempDir, WindowNo, f.No));  // once: DeleteFile of a gone file is a no-op
  UndoPictureFiles.erase(std::remove_if(UndoPictureFiles.begin(), UndoPictureFiles.end(),
                                        [&](const TUndoPictureFile& f) { return unused(f.No); }),
                         UndoPictureFiles.end());
}

std::int64_t TFCadMDI::PictureFileBytes(const std::vector<bool>& Slots) const {
  std::vector<std::int32_t> counted;
  std::int64_t bytes = 0;
  for (std::size_t slot = 0; slot < Slots.size() && slot < SlotPictureFiles.size(); ++slot) {
    if (!Slots[slot]) continue;
    for (std::int32_t no : SlotPictureFiles[slot]) {
      if (std::find(counted.begin(), counted.end(), no) != counted.end()) continue;
      counted.push_back(no);
      const auto f = std::find_if(UndoPictureFiles.begin(), UndoPictureFiles.end(),
                                  [no](const TUndoPictureFile& F) { return F.No == no; });
      if (f != UndoPictureFiles.end()) bytes += f->Bytes;
    }
  }
  return bytes;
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
  // Each picture file counts once, however many of the kept generations name it.
  std::int32_t kept = steps;
  while (kept > 0 && used + PictureFileBytes(reached) > budget) {
    used -= SlotBytes[back(kept)];
    reached[static_cast<std::size_t>(back(kept))] = false;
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

// The slot file now holds the generation the window stands at: its time becomes the
// newest of the window's slot files, which is the one a recovery after a crash takes.
// Undo and redo come back to older files, and two writes may share a millisecond, so
// the time is set past every one given before when the clock has not passed it.
void MarkCurrentSlotFile(TFCadMDI& W, const std::string& File, bool Loaded) {
  std::int64_t t = 0;
  if (!Loaded && FileModifiedTime(File, t) && t > W.NewestSlotTimeMs) {
    W.NewestSlotTimeMs = t;
    return;
  }
  t = std::max<std::int64_t>(QDateTime::currentMSecsSinceEpoch(), W.NewestSlotTimeMs + 1);
  if (SetFileModifiedTime(File, t)) W.NewestSlotTimeMs = t;
}

// The slot's file is in place: its true size trims the ring to the budget.
void NoteSlotWritten(TFCadMDI& W, std::int32_t Index) {
  W.SnapshotFailureReported = false;
  if (!InRing(W, Index)) return;
  std::vector<std::uint8_t>().swap(W.SlotMemory[std::size_t(Index)]);
  MarkCurrentSlotFile(W, SnapshotFileName(TempDir, W.WindowNo, Index), false);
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
  if (!RecordsUnchangedBySave) {
    DrawData.LayerHasRecs.fill(0);
    DrawData.LayerHasRecsValid.fill(0);
  }
  // Room for the new generation is made first (its size guessed from the last one), so
  // the files never pass the budget; the true size trims again once it is written.
  if (InRing(*this, Index)) KeepSnapshotsWithinBudget(Index, LastSnapshotBytes);
  const std::string file = SnapshotFileName(TempDir, WindowNo, Index);
  int error = 0;
  std::vector<TSnapshotPictureFile> pictureFiles = PlanPictureFiles();
  TSnapshotSource source = SnapshotSource();
  source.PictureFiles = &pictureFiles;
  if (SnapshotFailureReported) {
    // While writes fail (a full or closed work folder) each is made on the spot, so the
    // ring learns at once that the slot was not written.
    error = WriteNewPictureFiles(Pictures, pictureFiles, PictureFolder());
    if (error == 0 && SaveUndoSnapshotFile(file, source, error)) {
      NoteSlotTaken(*this, Index);
      NotePictureFilesWritten(Index, pictureFiles);
      NoteSlotWritten(*this, Index);
      return;
    }
  } else if (DeferSnapshotLayout) {
    DeferredSnapshot = std::make_unique<TDeferredSnapshot>(
        TDeferredSnapshot{file, Index, OpeUndo.InSave(), std::move(pictureFiles)});
    NoteSlotTaken(*this, Index);
    DeferredSnapshotJob.Arm([this] { StartDeferredSnapshot(); });
    return;
  } else {
    // The drawing is laid out here as the snapshot's bytes, which a thread writes into
    // the slot's temporary file; that takes the slot's name only once it is whole.
    auto write = std::make_unique<TBackgroundSnapshotWrite>();
    if (write->Start(file, source, error, PictureFolder(), WriteEndedNotice())) {
      PendingSnapshot = std::move(write);
      PendingSlot = Index;
      PendingFromRing = OpeUndo.InSave();
      NoteSlotTaken(*this, Index);
      return;
    }
  }
  // The edit stays in the drawing, and its generation in memory while the folder takes
  // no file; only when memory runs out as well does the ring keep what it has.
  DropPendingPictureFiles();
  const std::int32_t undoBefore = UndoSlot, savedBefore = SavedSlot;
  const std::int64_t generationBefore = InRing(*this, Index) ? SlotGeneration[Index] : 0;
  NoteSlotTaken(*this, Index);
  if (!KeepSlotInMemory(Index)) {
    UndoSlot = undoBefore;
    SavedSlot = savedBefore;
    if (InRing(*this, Index)) SlotGeneration[Index] = generationBefore;
    OpeUndo.SaveFailed();
  }
  ReportSnapshotFailure(error);
}

bool TFCadMDI::KeepSlotInMemory(std::int32_t Index) {
  std::vector<std::uint8_t> bytes;
  return UndoSnapshotBytes(SnapshotSource(), bytes) && KeepSlotInMemory(Index, std::move(bytes));
}

bool TFCadMDI::KeepSlotInMemory(std::int32_t Index, std::vector<std::uint8_t>&& Bytes) {
  if (!InRing(*this, Index) || Bytes.empty()) return false;
  // The slot's file, if any, stays as it was (an older generation no step reaches now,
  // which a recovery never takes for the newest) until the slot is dropped or written.
  SlotPictureFiles[std::size_t(Index)].clear();
  DropUnusedPictureFiles();
  SlotMemory[std::size_t(Index)] = std::move(Bytes);
  LastSnapshotBytes = static_cast<std::int64_t>(SlotMemory[std::size_t(Index)].size());
  SlotBytes[Index] = LastSnapshotBytes;
  KeepSnapshotsWithinBudget(Index, LastSnapshotBytes);
  return true;
}

void TFCadMDI::NoteSnapshotWriteEnded() {
  if (!PendingSnapshot || !PendingSnapshot->Ended()) return;
  int error = 0;
  // A write that landed is taken in with the ring's next move, as before.
  if (PendingSnapshot->Finish(error)) return;
  SettleSnapshotWrite();
  OpeUndoChange();
}

void TFCadMDI::SaveReadGeneration() {
  RecordsUnchangedBySave = true;
  DeferSnapshotLayout = true;
  struct TRestore {
    bool& Flag;
    bool& Defer;
    ~TRestore() { Flag = Defer = false; }
  } restore{RecordsUnchangedBySave, DeferSnapshotLayout};
  OpeUndo.Save();
}

void TFCadMDI::StartDeferredSnapshot(bool Quiet) {
  if (!DeferredSnapshot) return;
  const std::unique_ptr<TDeferredSnapshot> d = std::move(DeferredSnapshot);
  DeferredSnapshotJob.RunNow();  // disarms it: nothing is left for it to do
  TSnapshotSource source = SnapshotSource();
  source.PictureFiles = &d->PictureFiles;
  int error = 0;
  auto write = std::make_unique<TBackgroundSnapshotWrite>();
  if (write->Start(d->File, source, error, PictureFolder(), WriteEndedNotice(), StreamReadSnapshotBytes)) {
    PendingSnapshot = std::move(write);
    PendingSlot = d->Slot;
    PendingFromRing = d->FromRing;
    return;
  }
  // The drawing is still the generation the slot was taken for.
  DropPendingPictureFiles();
  if (KeepSlotInMemory(d->Slot)) {
    if (Quiet) SnapshotFailureReported = true;
    else ReportSnapshotFailure(error);
    return;
  }
  TakeBackFailedWrite(d->Slot, d->FromRing, error, Quiet);
}

std::function<void()> TFCadMDI::WriteEndedNotice() {
  // Called on the writing thread: the window hears of it on its own thread's next turn.
  // The window waits for the thread before it goes, so it is there to be posted to.
  return [this] { QMetaObject::invokeMethod(this, [this] { NoteSnapshotWriteEnded(); }, Qt::QueuedConnection); };
}

void TFCadMDI::TakeBackFailedWrite(std::int32_t Index, bool FromRing, int Error, bool Quiet,
                                   TBackgroundSnapshotWrite* Write) {
  DropPendingPictureFiles();
  std::vector<std::uint8_t> bytes;
  if (Write && Write->KeepBytes(bytes) && KeepSlotInMemory(Index, std::move(bytes))) {
    // The generation stays reachable; the window stands where the save put it.
    if (Quiet) SnapshotFailureReported = true;
    else ReportSnapshotFailure(Error);
    return;
  }
  // The slot file holds what it held: the window stands where it stood before the save.
  UndoSlot = PendingUndoSlotBefore;
  SavedSlot = PendingSavedSlotBefore;
  if (InRing(*this, Index)) SlotGeneration[Index] = PendingSlotGenerationBefore;
  if (FromRing) OpeUndo.SaveFailedLater();
  if (Quiet) SnapshotFailureReported = true;  // the next writes are made on the spot
  else ReportSnapshotFailure(Error);
}

void TFCadMDI::DropPendingPictureFiles() {
  for (const TUndoPictureFile& f : PendingPictureFiles) DeleteFile(SnapshotPictureFileName(TempDir, WindowNo, f.No));
  PendingPictureFiles.clear();
  PendingSlotPictureFiles.clear();
}

void TFCadMDI::SettleSnapshotWrite(bool Quiet) {
  StartDeferredSnapshot(Quiet);
  if (!PendingSnapshot) return;
  std::unique_ptr<TBackgroundSnapshotWrite> write = std::move(PendingSnapshot);
  const std::int32_t index = PendingSlot;
  int error = 0;
  if (write->Finish(error)) {
    NotePictureFilesWritten(index, write->PictureFiles());
    NoteSlotWritten(*this, index);
    return;
  }
  TakeBackFailedWrite(index, PendingFromRing, error, Quiet, write.get());
}

bool TFCadMDI::OpeUndoLoad(std::int32_t Index) {
  LastUndoAction = 1;
  UndoSlot = Index;
  if (Index >= 0 && Index < static_cast<std::int32_t>(SlotGeneration.size())) UndoGeneration = SlotGeneration[Index];
  if (InRing(*this, Index) && !SlotMemory[std::size_t(Index)].empty()) return LoadSnapshotBytes(SlotMemory[std::size_t(Index)]);
  // Read straight from the slot file, so its bytes are never held whole beside the
  // records decoded from them.
  const std::string file = SnapshotFile(Index);
  TFileStream in(file, TFileMode::OpenRead);
  if (!in.IsOpen()) throw EInOutError(file, in.LastError());
  if (!LoadSnapshotFrom(in)) return false;
  in.Close();
  MarkCurrentSlotFile(*this, file, true);
  return true;
}

bool TFCadMDI::LoadSnapshotBytes(const std::vector<std::uint8_t>& Bytes) {
  TReadOnlyMemoryStream in(Bytes.data(), Bytes.size());
  return LoadSnapshotFrom(in);
}

bool TFCadMDI::LoadSnapshotFrom(TStream& In) {
  TSnapshotDrawing s;
  // Only a whole read replaces the drawing.
  const TSnapshotPictureFolder folder = PictureFolder();
  if (ReadUndoSnapshot(In, s, TempDir.empty() ? nullptr : &folder) != TSnapshotRead::Ok) return false;
  // An undo or redo step draws again only what differs (see BeginGenerationStep).
  StepSameHead = StepSameTail = -1;
  StepLayersKnown = false;
  if (StepArmed) StepPartial = CompareGeneration(s);
  TakeSnapshot(std::move(s), StepLayersKnown ? &StepIds : nullptr);
  // A picture read from a picture file is that file's graphic: while it stays unchanged
  // the next generations name the file again instead of writing it anew.
  for (std::int32_t i = 1; i <= Pictures.Count() && std::size_t(i) < s.PictureFiles.size(); ++i) {
    const TSnapshotPictureFile& f = s.PictureFiles[std::size_t(i)];
    const TPicRec& p = Pictures[i];
    if (f.No == 0 || !p.Picture) continue;
    UndoPictureFiles.push_back({f.No, f.Bytes, p.Picture->ContentId(), p.PicFormat == 1});
    LastPictureFileNo = std::max(LastPictureFileNo, f.No);
  }
  InvalidateElementIndex();
  ++SnapshotLoadCount;
  // The records the comparison found at either end as they were need no look from the
  // element index: it is brought up to date here, keying only those between.
  if (StepSameHead >= 0) ElementIndex.UpdateWithin(Elements, Areas, &Blocks, StepSameHead, StepSameTail);
  StepSameHead = StepSameTail = -1;
  DrawData.LayerHasRecs.fill(0);
  DrawData.LayerHasRecsValid.fill(0);
  // The layer buttons' marks, where the comparison took them.
  if (StepLayersKnown) {
    DrawData.LayerHasRecs = StepLayers;
    DrawData.LayerHasRecsValid.fill(1);
  }
  StepLayersKnown = false;
  return true;
}

void TFCadMDI::OpeUndoFinalize() {
  SettleSnapshotWrite(true);
  if (TempDir.empty() || KeepSnapshotFiles) return;
  for (std::int32_t slot = 0; slot <= OpeUndo.Count(); ++slot) {
    const std::string file = SnapshotFile(slot);
    if (FileExists(file)) DeleteFile(file);
  }
  for (std::vector<std::int32_t>& slot : SlotPictureFiles) slot.clear();
  DropUnusedPictureFiles();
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
