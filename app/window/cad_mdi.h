#pragma once
// The drawing window: the MDI child that owns one open drawing (its environment, input
// settings, elements, blocks, hatchings, pictures, areas, string pool, frame texts and
// the undo ring with its snapshot files), shows it in its views and feeds every mouse
// and key event to the running command as one input record.
//
// The main window creates it (new drawing, file open, crash recovery), gives it a
// caption and a number, and switches its panels and operation buttons to whichever
// drawing window is active.

#include <QImage>
#include <QMdiSubWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/window/deferred_job.h"
#include "app/window/drawing_painter.h"
#include "app/window/ope_input.h"
#include "app/window/overview_picture.h"
#include "app/window/paint_cells.h"
#include "app/window/pick/pick_search.h"
#include "app/window/selection/selection_summary.h"
#include "app/window/snap/element_index.h"
#include "app/window/snap/snap_search.h"
#include "app/window/undo_snapshot.h"
#include "app/window/view_record.h"
#include "components/commands/qope_item.h"
#include "components/commands/undo_ring.h"
#include "exchange/dxf/dxf_text_sources.h"
#include "files/kvd_document.h"
#include "model/environment/frame_data.h"
#include "model/environment/draw_data.h"
#include "model/environment/paper_sizes.h"
#include "model/geometry/paint_box_view.h"
#include "model/records/cad_arrays.h"
#include "model/records/string_pool.h"
#include "platform/owner_lock.h"
#include "platform/shift_state.h"

class QImage;
class QLineEdit;

class QScrollBar;
class QTabBar;
class QTimer;
struct TGatheredExtents;
class TMainLink;
class TFileDrop;
class TKvRuler;
class TKvRulerCorner;
class TLbShowHide;
class TQPaintBox;


std::int64_t NewWindowIdentity();

class TFCadMDI : public QMdiSubWindow {
public:
  explicit TFCadMDI(TMainLink& Main, QWidget* Parent = nullptr);
  ~TFCadMDI() override;

  TMainLink& Main;

  // --- Controls ---
  QWidget* Pnl_MDIBase = nullptr;
  TLbShowHide* Msg = nullptr;
  TQPaintBox* DrawArea = nullptr;
  QWidget* Pnl_RulerTop = nullptr;
  QWidget* Pnl_RulerLeft = nullptr;
  QWidget* Pnl_RulerRight = nullptr;
  QWidget* Pnl_RulerBottom = nullptr;
  QWidget* Panel1 = nullptr;
  QWidget* Panel3 = nullptr;
  TKvRuler* Ruler_Top = nullptr;
  TKvRuler* Ruler_Left = nullptr;
  TKvRulerCorner* RsRulerCorner1 = nullptr;
  TKvRulerCorner* RsRulerCorner2 = nullptr;
  QScrollBar* SCB_V = nullptr;
  QScrollBar* SCB_H = nullptr;
  QTabBar* TC_MdiName = nullptr;
  TQUndo OpeUndo;
  TQopeItem QoiNone;
  TQopeItem qoiOver;
  // The overview's own input record, filled like Input for the overview's item.
  TOpeInput OverInput;
  TFileDrop* FileDrop1 = nullptr;
  QTimer* JWZoomTimer = nullptr;

  // --- Window state ---
  std::int32_t SequenceNo = 0;    // from the main window's activation counter
  // Never given to another window of the run (window numbers are reused).
  const std::int64_t Identity = NewWindowIdentity();
  std::uint8_t Resizing = 0;
  std::int32_t LastScrollH = 0, LastScrollV = 0;
  std::uint8_t RepaintRequested = 0;
  std::int32_t InputNesting = 0;
  int EventShift = -1;  // modifiers of the mouse event being dispatched, -1 none
  std::uint8_t ItemTableState = 0;  // 0 empty, 1 filling, 2 filled
  double MainGridBaseX = 0, MainGridBaseY = 0, MainGridAngle = 0;
  std::uint8_t LastUndoAction = 0;  // 1 a snapshot was loaded, 2 written
  std::int32_t WindowNo = 0;
  std::uint8_t CloseConfirmed = 0;
  std::uint8_t Closing = 0;
  std::uint8_t NewDrawing = 1;
  TInpData InpData;
  std::int32_t WriteArea = 0;
  double CommandValue = 1.0;
  std::int32_t CommandCount = 1;
  std::int32_t UndoSlot = -1;   // the slot last written or loaded
  std::int32_t SavedSlot = -1;  // the slot current at the last file save
  // The slot a saved generation stands for, counted without wrapping: the ring reuses
  // its slot numbers, so "modified" compares generations, never slot numbers.
  std::int64_t UndoGeneration = 0;
  std::int64_t SavedGeneration = -1;
  std::int64_t GenerationCounter = 0;
  std::array<std::int64_t, 101> SlotGeneration{};
  std::uint8_t PreviewRestore = 1;
  TDrawData DrawData;
  std::uint8_t SelOnePicture = 0, SelMany = 0, SelOne = 0;
  // The names the selection commands use for the same state: some element is selected,
  // the frame is one element's own box, two or more elements are selected, a left drag
  // is under way on the drawing area.
  std::uint8_t& SelExists = HasSel;
  std::uint8_t& SelSingleBox = SelOne;
  std::uint8_t& SelMultiple = SelMany;
  // The continuous copy's state: ready to repeat, the offsets, steps, angle and scale.
  bool RepReady = false;
  double RepOffsetX = 0, RepOffsetY = 0, RepStepX = 0, RepStepY = 0, RepAngle = 0, RepScale = 0;
  double CommandRefX = 0, CommandRefY = 0;

  // --- The drawing ---
  TAry_PicRec Pictures;
  TAry_CadCutArea Areas;    // element 0 the base area
  TAry_AreaPoly AreaPolys;
  TAry_Guide Guides1, Guides2;
  TAry_CadRec Elements;
  TStrPool Pool;
  TAry_BlockG Blocks;
  TAry_CadRec BlockRecs;
  TAry_Hatching Hatchings;
  TAry_CadRec HatchRecs;
  // What the DXF file the drawing was opened from said of texts their records cannot hold.
  TDxfTextSources DxfTexts;
  TAry_Line2D PickedSegments;  // segments picked or built by the running command
  TPaperSize Paper, FirstPaper, SettingsPaper;
  std::string DrawingName;
  TKvdHeader Header;
  std::int32_t PrintCount = 0;
  std::uint8_t Printed = 0;
  TSnapshotIds Ids, IdsBackup;
  std::string FrameName;
  TFrameEntryTexts FrameTexts;
  std::string AreaTitle, Title, Memo;
  std::uint8_t HasSel = 0;
  std::array<TQopeItem*, OpeSlotCount> OpeItems{};
  TOpeInput Input;
  TOpeInput OverviewInput;
  // A left drag is under way on the drawing area; a command that took the drag's start
  // as its point sets DragStartUsed, so that it takes it only once. Both end with the drag.
  bool LeftDragging = false;
  bool DragStartUsed = false;
  bool& MousePressed = LeftDragging;
  // A drawing just inserted as the last area waits to be placed by the area move.
  bool PlaceNewArea = false;
  std::array<std::uint8_t, 256> LayerMask{};
  std::array<std::uint8_t, 21> KindMask{};
  std::uint8_t SavedFlag = 0;
  std::uint8_t LayoutPending = 1;
  std::array<TViewRecord, 4> Views{};  // views 1..3; element 0 unused
  // Held while the window is open: its snapshot files belong to a live program.
  std::unique_ptr<TOwnerLock> TagLock;

  // --- Creation and life (the form's events) ---
  void FormShow();
  void FormActivate();
  bool FormCloseQuery();
  void FormClose();
  void ApplyWindowSettings(bool Full);
  void ShowRulersAndScrollBars();
  void RefreshNameTabs();
  // Re-parents the command host's text box onto this window while a text command runs.
  void PlaceTextBox();
  // Clears every selection mark. RecordsJustRead: the records were read back from a
  // generation since the last marking (SnapshotLoads changed), so they carry none.
  void ClearAllSelection(bool RecordsJustRead = false);
  void ShowCursorMsg(const std::string& Text);
  bool IsModified() const;
  // The drawing's name as the program keeps it (a program path); the title bar shows
  // it with the delimiters of this system.
  std::string Caption() const;
  void SetCaption(const std::string& Text);

  // --- Views and input dispatch ---
  int FindView(const QObject* Sender) const;
  void InitViewRecord(TViewRecord& V, TQPaintBox* Box, QLineEdit* Edit);
  void DispatchInput(int View);
  void RepaintView(int View);
  void PaintView(int View);
  void ClearView(int View);
  void RepaintViews();
  // Redraws the part of the drawing area that shows the world box (X1, Y1)-(X2, Y2)
  // grown by Margin pixels, and shows just that part; the preview is taken off around
  // it so that its XOR pixels stay consistent.
  void InvalidateRecBox(double X1, double Y1, double X2, double Y2, std::int32_t Margin);
  // Draws the elements First..Count, just added at the end of the drawing, over the
  // drawing area's picture where that gives the pixels a whole repaint gives: they are
  // drawn last, so they lie over the rest wherever they draw, provided each of their
  // pixels takes its colour whatever lies beneath and nothing a repaint draws above the
  // elements lies there. Otherwise redraws the part showing the world box (X1, Y1)-(X2,
  // Y2) grown by Margin pixels, as InvalidateRecBox does; they must draw within it. True
  // when drawn over the picture.
  bool DrawAddedElements(std::int32_t First, double X1, double Y1, double X2, double Y2, std::int32_t Margin);
  // The pixel rectangle (left, top, right, bottom) the last InvalidateRecBox redrew, or
  // DrawAddedElements drew over the picture.
  std::array<std::int32_t, 4> LastInvalidatedRect{};
  // Tells the overview that the change being made (until the event loop runs again)
  // touches the drawing only inside the world box grown by Margin pixels of view 1 and
  // of the overview: its kept picture is then drawn again there alone. Every part of
  // the drawing area drawn again after a change notes its box; a change made while no
  // box is noted, or a whole repaint of the drawing area meanwhile, has the overview
  // drawn whole.
  void NoteChangeBox(double X1, double Y1, double X2, double Y2, std::int32_t Margin);
  // Tells the overview that, of the change noted by NoteChangeBox, the elements' marks
  // and the selection state changed only on elements inside the noted box (their marks
  // went with them): its kept picture is drawn again there alone although the marks
  // differ, unless a mark is written before it is.
  void NoteMarksChangedInBox() {
    MarksChangedInBox = true;
    MarksChangedInBoxAt = RecMarkWrites();
  }
  // --- Repaints of the pixels an edit changed ---
  // Marks, on the drawing area and the overview, the pixels the elements Recs (ascending)
  // show as they are now: called before they change or go, and again after they came or
  // changed. RedrawMarkedPixels then draws the marked pixels of the drawing area again
  // (only the elements whose outline reaches them) and shows them, over the picture kept
  // of the rest; the overview draws its marked pixels again in its next paint. This is
  // pixel for pixel the picture a whole repaint gives, at a cost that follows the pixels
  // changed rather than the box round them. False when nothing was marked.
  void MarkElementPixels(const std::vector<std::int32_t>& Recs);
  // Marks the drawing area's pixels [L, R) x [T, B) too (a mark drawn in pixels, a frame).
  void MarkAreaPixels(std::int32_t L, std::int32_t T, std::int32_t R, std::int32_t B);
  bool RedrawMarkedPixels();
  // Marks the pixels of the selection frame Frame and the marks the selection commands
  // draw with it (its box grown by their margin).
  void MarkFramePixels(const TCadBox& Frame);
  // Marks the pixels of the selected elements and of the selection frame where it shows.
  void MarkSelectionPixels();
  bool SelectionFrameShown() const;
  // The selected elements, ascending.
  std::vector<std::int32_t> SelectedElementList();
  // An undo or redo that draws again only what differs between the two generations:
  // Begin before the ring moves (the selection's pixels are marked, and the load then
  // compares the generation it reads with the drawing it replaces, marking the pixels
  // of the elements that differ); End once the selection is cleared: draws the marked
  // pixels again and returns true, or false (nothing drawn) when the generations differ
  // in more than their elements or in too many of them, for a whole repaint.
  void BeginGenerationStep();
  bool EndGenerationStep();
  // The marked cells of the drawing area and of the overview (see TPaintCells).
  const TPaintCells& MarkedAreaCells() const { return AreaCells; }
  const TPaintCells& MarkedOverviewCells() const { return OverviewCells; }
  void SetXorPreview(int View, int Mode);
  // The cut point's X mark shown at the main window's pending cut point, or taken off:
  // its box is drawn again from the drawing, so that nothing under it is lost.
  void DrawCutMark(bool Show);
  void RequestRepaint() { RepaintRequested = 1; }
  void RepaintIfRequested();
  void SetOpe(int Ope);
  void FinalOpe();
  void InitOpe();
  void ShowCursorPos(int X, int Y);
  void DrawAreaMouseDown(int X, int Y);
  void DrawAreaMouseMove(int X, int Y);
  void DrawAreaMouseUp(int X, int Y);
  // Keys of the drawing surface: the keys the commands take go to the running command;
  // Space toggles all snaps, Page Up/Down and Ctrl+numpad +/- zoom, Ctrl+arrows pan.
  void DrawAreaKeyDown(std::uint16_t Key, TShiftState Shift = 0);
  // Shift released: the angle step a line-like command switched to 45 degrees while
  // Shift was held goes back to what it was.
  void DrawAreaKeyUp(std::uint16_t Key);
  // The overview's mouse events: to the overview's own item first (centring, dragging
  // and zooming the drawing area from the overview), then to the running command.
  void OverviewMouseInput(int View);
  void qoiOverInput();
  // Ctrl or Alt released: the cursor their press showed goes back.
  void RestoreModifierCursor(std::uint16_t Key);
  void DrawAreaQPDrag();
  void DrawAreaQPDragEnd();
  // A wheel notch zooms the view of Box in (up) or out about the point under the pointer.
  void DrawAreaMouseWheel(TQPaintBox& Box, bool Down);
  // While a zoom rectangle is dragged with the pointer within 50 pixels of an edge,
  // every tick of the zoom timer scrolls the view 50 pixels that way.
  void JWZoomTimerTimer();
  // The world rectangle (X1..X2, Y1..Y2) of Box, widened by Margin pixels, is redrawn.
  void InvalidateWorldRect(TQPaintBox& Box, double X1, double Y1, double X2, double Y2, std::int32_t Margin);
  void DrawAreaPaint();
  // Zoom-all. Gathered: the drawing's extents as a pass over its records has just taken
  // them (see TDrawingExtentsPass), used when they start from this window's paper.
  void ZoomToExtents(const TGatheredExtents* Gathered = nullptr);
  // Painting failures: the first within a while is reported, one that follows within
  // five seconds offers to undo. Both questions come after painting, through the event
  // loop, and the drawing is never changed while it is painted.
  void NotePaintOutcome(const TPaintOutcome& Outcome);
  std::vector<std::int64_t> PaintErrorTicks;
  bool PaintQuestionQueued = false;

  // --- Undo snapshots ---
  // The slot's file name, once the write in flight (if any) has landed.
  std::string SnapshotFile(std::int32_t Slot);
  // Starts writing the drawing as the slot's generation; the edit returns while the
  // file is written in the background.
  void OpeUndoSave(std::int32_t Index);
  // Saves the drawing just taken over from a file as a new generation. Nothing of its
  // records changed since the panels were filled, so the layers' answers found for
  // them stay valid for the refill the new generation brings (a save otherwise forgets
  // them, the edit before it may have moved records between layers).
  //
  // The read generation's snapshot is laid out only once the drawing has been painted,
  // so the first paint does not wait for it (the file read holds the drawing meanwhile):
  // its slot is taken at once, and the layout and write start on the event loop's turn
  // after the paint, before the first input, before the ring moves or the window reads
  // again, whichever is first (see TDeferredJob).
  void SaveReadGeneration();
  bool RecordsUnchangedBySave = false;
  // Starts the read generation's write now, if it is still put off.
  void StartDeferredSnapshot(bool Quiet = false);
  struct TDeferredSnapshot {
    std::string File;
    std::int32_t Slot = -1;
    bool FromRing = false;
    std::vector<TSnapshotPictureFile> PictureFiles;
  };
  std::unique_ptr<TDeferredSnapshot> DeferredSnapshot;
  bool DeferSnapshotLayout = false;  // the save being made is the read generation's
  TDeferredJob DeferredSnapshotJob;
  // Waits for the snapshot being written and takes in its outcome: a failed write is
  // told (unless Quiet) and the ring steps back as if the save had failed at once.
  void SettleSnapshotWrite(bool Quiet = false);
  // False when the file is not a snapshot or is damaged: the drawing stays as it was.
  bool OpeUndoLoad(std::int32_t Index);
  bool LoadSnapshotBytes(const std::vector<std::uint8_t>& Bytes);
  // Replaces the drawing by the snapshot In holds; false (drawing unchanged) when it is
  // not one or is damaged.
  bool LoadSnapshotFrom(TStream& In);
  // How many generations have replaced the drawing's records so far.
  std::int64_t SnapshotLoads() const { return SnapshotLoadCount; }
  std::int64_t SnapshotLoadCount = 0;
  void OpeUndoFinalize();
  void OpeUndoChange();
  // The bytes each slot holds, in its file or in memory (0: none of this window's).
  std::array<std::int64_t, 101> SlotBytes{};
  // The generations whose files could not be written (a full or closed work folder),
  // kept in memory instead, every picture inside: undo and redo still reach each of
  // them, though a crash loses them.
  std::array<std::vector<std::uint8_t>, 101> SlotMemory;
  // Keeps the current drawing (or Bytes) as the generation of Index in memory. False
  // when memory ran out too.
  bool KeepSlotInMemory(std::int32_t Index);
  bool KeepSlotInMemory(std::int32_t Index, std::vector<std::uint8_t>&& Bytes);
  // The write in flight has ended: a failure is taken in at once (told, and the
  // generation kept in memory), not only when the ring next moves.
  void NoteSnapshotWriteEnded();
  // What a background write calls when it ends: NoteSnapshotWriteEnded on this thread.
  std::function<void()> WriteEndedNotice();
  std::int64_t LastSnapshotBytes = 0;
  // The newest time given to one of the window's slot files (ms since the epoch).
  std::int64_t NewestSlotTimeMs = 0;
  // A slot that could not be written is told once, until a write succeeds again.
  bool SnapshotFailureReported = false;
  // The write in flight: its slot, and whether the ring's own save started it.
  std::unique_ptr<TBackgroundSnapshotWrite> PendingSnapshot;
  std::int32_t PendingSlot = -1;
  bool PendingFromRing = false;
  // What the save changed, given back when its write fails.
  std::int32_t PendingUndoSlotBefore = -1, PendingSavedSlotBefore = -1;
  std::int64_t PendingSlotGenerationBefore = 0;
  void ReportSnapshotFailure(int Error);
  // A write into Index that failed after its save returned: the slot keeps its file and
  // the window stands where it stood before the save.
  // Write: the failed write, whose bytes are kept in memory when they can be.
  void TakeBackFailedWrite(std::int32_t Index, bool FromRing, int Error, bool Quiet,
                           TBackgroundSnapshotWrite* Write = nullptr);
  // The program ends without questions: the slot files stay for the next start's recovery.
  bool KeepSnapshotFiles = false;
  // Gives back disk until the generations the ring keeps, with NewBytes for the one being
  // written into Index, fit the snapshot budget: slots no step reaches go first, then
  // the oldest undo steps.
  void KeepSnapshotsWithinBudget(std::int32_t Index, std::int64_t NewBytes);
  void DropSlotFile(std::int32_t Slot);
  // Large pictures go into picture files of their own that the slot files name, so an
  // unchanged picture is written once however many generations hold it. Each file is
  // known by the graphics written to it or read from it (several may share one file).
  struct TUndoPictureFile {
    std::int32_t No = 0;
    std::int64_t Bytes = 0;
    std::uint64_t Content = 0;  // TPicture::ContentId
    bool Metafile = false;
  };
  std::vector<TUndoPictureFile> UndoPictureFiles;
  std::array<std::vector<std::int32_t>, 101> SlotPictureFiles;  // the picture files each slot file names
  std::vector<TUndoPictureFile> PendingPictureFiles;            // new ones the write in flight makes
  std::vector<std::int32_t> PendingSlotPictureFiles;            // what its slot file names
  std::int32_t LastPictureFileNo = 0;
  // Where the data of each picture of the drawing goes in the next generation.
  std::vector<TSnapshotPictureFile> PlanPictureFiles();
  // The write into Index has put its slot file in place (Files: where each picture went).
  void NotePictureFilesWritten(std::int32_t Index, const std::vector<TSnapshotPictureFile>& Files);
  // Deletes the picture files no slot file names any more.
  void DropUnusedPictureFiles();
  // The write that was to make PendingPictureFiles failed: their files go.
  void DropPendingPictureFiles();
  std::int64_t PictureFileBytes(const std::vector<bool>& Slots) const;
  TSnapshotPictureFolder PictureFolder() const;
  // Marks the current generation as the one saved to the drawing's file.
  void NoteSavedToFile();

  // The drawing as a snapshot and back.
  TSnapshotSource SnapshotSource() const;
  // ElementIds: the largest entity and group ids of S's elements where they are known
  // (else they are read from the records).
  void TakeSnapshot(TSnapshotDrawing&& S, const std::pair<std::int32_t, std::int32_t>* ElementIds = nullptr);
  TKvdDrawingRefs DrawingRefs();

  // --- Snapping, picking and selection ---
  // The view of this window that the snap, pick and selection routines read.
  TSnapDrawing SnapDrawing();
  // The element index follows the drawing: every change is followed by an undo save,
  // which marks it changed; the next search brings it up to date once, measuring again
  // only the records the change touched.
  TElementIndex ElementIndex;
  // The overview's last picture of this drawing, put back while nothing it shows changes.
  TOverviewPicture OverviewPicture;
  // A drawing of this many elements at least has the overview's patch after an edit
  // painted in steps between the inputs, steps of about OverviewFollowStepSeconds of
  // processor time (see FollowOverview); the tests lower both.
  std::int32_t OverviewFollowMinElements = 20000;
  double OverviewFollowStepSeconds = 0.004;
  // Whether the overview still shows a picture from before the last edits, its patch
  // being painted.
  bool OverviewFollowing() const { return OverviewFollow != nullptr; }
  // The processor time the patch's steps took, all told (benchmarks).
  double OverviewFollowSeconds() const { return OverviewFollowCpu; }
  // The selected elements for the pick's status counts; every selection change other than
  // the pick's own marking drops it (the next pick rebuilds it once).
  TSelectionSummary SelectionSummary;
  void InvalidateElementIndex() {
    ElementIndex.MarkChanged();
    SelectionSummary.Invalidate();
    FollowDrawingChange();
  }
  // After a change (every change marks the index changed): the overview and the status bar's
  // element count follow once the change is done, in one go for a run of changes.
  void FollowDrawingChange();
  // The records' marks changed without a change of the drawing (a selection picked):
  // the overview, which shows them too, follows as it follows a change.
  void FollowMarksChange();
  void ShowDrawingFollowers();
  void FindSnapPoint(const TSnapQuery& Query, TSnapResult& Result);
  // Marks what a click or window designates; the pick list and status bytes follow.
  std::int32_t PickRecAt(const TPickQuery& Query);
  std::vector<std::int32_t> PickList;
  TCadBox SelFrame = [] { TCadBox b; b.BaseType = 5; return b; }();
  std::uint8_t SelectLike(bool FilterSelectable, bool NeedLine, std::int32_t OldValue, std::int32_t NewValue);
  void InvertSelection(std::int32_t ValueA, std::int32_t ValueB);
  // Invalidates the screen round the records whose value is in Values (empty: the
  // standard list), 45 pixels wider.
  // A duplicate of the internal block BlockId under a new id (NewId), for changing one
  // insert's content on its own; false for an unknown or external block.
  bool ExpandBlockRecs(std::uint32_t BlockId, std::uint32_t& NewId);
  // The selection into the main window's placement set (with IncludeWork the working
  // records too) and, with StoreInClipboard, into the internal clipboard and as a
  // picture onto the desktop clipboard. False, with nothing changed, when the selection
  // spans several areas (after the message).
  bool CopySelection(bool IncludeWork, bool StoreInClipboard);
  // Removes the selected elements on editable layers, with the pictures and the
  // internal block definitions no element or block content refers to any more.
  bool DeleteSelection();
  void ReleaseBlocks(const std::vector<std::uint32_t>& Candidates, std::vector<std::uint32_t>& Pictures,
                     std::unordered_map<std::uint32_t, std::int32_t>& Users);
  void ReleasePictures(const std::vector<std::uint32_t>& Ids);
  bool IsSelectionInOneArea() const;
  // The internal clipboard's records as a picture on the desktop clipboard (emptied
  // when the picture would be too large).
  void PutClipboardPicture();
  // The drawing as the drawing area shows it (without a running command's marks).
  QImage DrawingViewImage();
  void CalcSelectionBox(const std::vector<std::int32_t>& Values = {});
  void DrawSelectedAsNormal();
  void DeselectAndRedraw();
  void ClearValue1AndRedraw();
  void ClearValue2AndRedraw();
  void ClearSelectFlags();
  bool HasSelection() const;
  bool HasSingleSelection() const;
  void RemoveSelectedBlockRecs();
  bool OffsetRecs(bool All, double DX, double DY);
  void UpdateAllExtents();
  bool CanShowMainGrid();
  bool CanShowSubGrid();

  // --- The drawing frame ---
  TZuwaku Zuwaku;
  // Reads the frame file FileName of the frame data folder; false when there is none.
  bool ReadFrameFile(const std::string& FileName);
  bool ReadTitleBlockTexts();
  // State into the selection of the frame's elements (the border and the item texts).
  void SelectFrameRecs(std::int32_t State);
  // Appends the frame's elements: unless Force, only when the paper's frame is on.
  void BuildFrame(bool Force);
  // The frame of the paper's frame file, replacing the old frame's elements.
  void RebuildFrame(bool ReadTexts);
  // What the frame of the window's paper is built from under the current settings (the
  // frame file with its size and time, the paper's frame switch, the frame layer and
  // pen): equal texts before and after a settings change give the same frame.
  std::string FrameSource() const;
  void ChangePaper(const TPaperSize& NewPaper);
  // Scales and centres the drawing on its paper.
  void FitDrawingToPaper();

  // --- The main window's attribute panels, filled from this drawing ---
  std::uint8_t LastAreaRow = 0;  // the area grid's last highlighted row
  void SyncMainPanels();
  void ShowLayerGroup(int Group);
  void FillLineStyleCombos();
  void ShowCurrentColor(bool LineColour);
  void ShowPenAndLineWidth();
  void ShowPenAndLayerColors();
  void CopyStylesToMain();
  // Kind 0 layer, 1 line type, 2 width, 3 colour, 4 pen of the selected elements from the
  // input settings; true (one undo generation) when any element changed.
  bool ApplyAttrToSelection(int Kind);

protected:
  void closeEvent(QCloseEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;

private:
  std::string CaptionText;
  bool FollowersPending = false;
  // What changed of the drawing since the overview's picture was kept (see
  // NoteChangeBox): the world box, its margin in pixels, or the whole drawing; the
  // changes counted since, which must all be this window's.
  TRect2D OverviewDamage{};
  std::int32_t OverviewDamageMargin = 0;
  bool OverviewDamageNone = true, OverviewDamageWhole = true, ChangeBoxArmed = false, ChangeBoxDisarmQueued = false;
  std::uint64_t OverviewKeptAtChange = 0, ChangesSinceOverview = 0;
  bool MarksChangedInBox = false;
  std::uint64_t MarksChangedInBoxAt = 0;
  bool PatchOverview(TQPaintBox& Box, TDrawingPaintData& Data, const TOverviewKey& Keys);
  // Whether PatchOverview may draw the overview again in part only, and where: the
  // marked cells (ByCells) or the pixel box Part; Part is empty when nothing is drawn.
  bool OverviewPatchable(TQPaintBox& Box, const TOverviewKey& Keys, bool& ByCells, QRect& Part);
  // For a large drawing: the patch PatchOverview would draw, painted in steps apart from
  // the box while the box shows the kept picture; false when it is not to be.
  bool FollowOverview(TQPaintBox& Box, const TDrawingPaintData& Data, const TOverviewKey& Keys);
  void StepOverviewFollow();
  void DropOverviewFollow();
  std::unique_ptr<TOverviewPatchPaint> OverviewFollow;
  double OverviewFollowCpu = 0;
  void OverviewKept();
  // The paint data of view View as PaintView paints it.
  TDrawingPaintData PaintDataOf(int View);
  // NoteChangeBox for a change whose pixels are marked on the overview's cells too.
  void NoteChangeBoxOnly(double X1, double Y1, double X2, double Y2, std::int32_t Margin);
  // The change being made (until the event loop runs again) is one whose pixels are
  // marked: the overview draws its cells again, or draws whole when they do not fit.
  void ArmCellChange();
  void ArmChange();
  bool OverviewDamageByCells = false;
  // The cells of the drawing area and the overview an edit changed; the overview's hold
  // all it must draw again while OverviewCellsCover, at the mapping OverviewCellsView.
  TPaintCells AreaCells, OverviewCells;
  bool OverviewCellsCover = true;
  TViewMapping OverviewCellsView;
  bool OverviewCellsFit(const TQPaintBox& Box) const;
  // After a repaint of part of the drawing area: the command's preview as a whole
  // repaint leaves it.
  void FinishPartialRepaint();
  // The cells a repaint of view 1 draws again (PaintView passes them to the painter).
  const TPaintCells* RedrawnCells = nullptr;
  QImage CellScratch;
  // DrawAddedElements over the picture; false, with nothing drawn, where it cannot be.
  bool DrawAddedOver(TQPaintBox& Box, std::int32_t First, double X1, double Y1, double X2, double Y2,
                     std::int32_t Margin);
  // Marks on Cells the pixels of Box inside Within that Paint draws on a view of the
  // same mapping.
  void MarkPaintedPixels(TQPaintBox& Box, TPaintCells& Cells, const QRect& Within,
                         const std::function<void(TPaintBoxView&)>& Paint);
  // The step of BeginGenerationStep: armed, still fit for a partial repaint, and the
  // new generation's elements that differ from the old one's.
  bool StepArmed = false, StepPartial = false;
  std::vector<std::int32_t> StepChanged;
  // How many records at the start and at the end of the generation compared are those of
  // the drawing, where the element index was up to date for the drawing (else -1): the
  // index takes them as they were when the generation replaces the drawing.
  std::int32_t StepSameHead = -1, StepSameTail = -1;
  // The layers the generation's elements hold (as the layer buttons mark them), where the
  // comparison passed every one of them.
  std::array<std::uint8_t, 256> StepLayers{};
  // With them the largest entity and group ids among those elements.
  std::pair<std::int32_t, std::int32_t> StepIds{};
  bool StepLayersKnown = false;
  // Compares the generation S (about to replace the drawing) with the drawing; marks the
  // pixels of the elements that differ, as the drawing shows them now, and keeps their
  // numbers in S. False when more than elements differ, or too many of them.
  bool CompareGeneration(const TSnapshotDrawing& S);
  // Marks on Cells the pixels of Box the elements Recs show.
  void MarkPixelsOn(TQPaintBox& Box, int View, TPaintCells& Cells, const std::vector<std::int32_t>& Recs);
  // Draws the marked cells of Box again with Paint (clipped to their box, the background
  // and the drawing as a whole paint draws them there), then puts the kept pixels back
  // outside the cells; clears the cells.
  TPaintOutcome RedrawCells(TQPaintBox& Box, TPaintCells& Cells, const std::function<TPaintOutcome()>& Paint);

  void BuildControls();
  void FormCreate();
  void BindPaintBox();
  void UpdateZoomDisplays(int View);
  // A scroll bar at Pos: the view's centre moves along that bar's axis only, and not at
  // all when the bar is where it was.
  void ScrollBarMoved(bool Vertical, int Pos);
};

// The drawing window's first undo generation: its tag for the snapshot files.
inline constexpr std::int32_t UndoRingCount = 100;
