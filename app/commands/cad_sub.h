#pragma once
// The command host: a form that is never shown and exists once per run. It owns the
// operation items of slots 1..43 (whose events are the commands' handlers), the
// command controls that it moves into the main window's command bars, and the work
// state every command shares: the current drawing, the step of the running command and
// the host's work lists.
//
// Every handler begins with NoActiveDrawing and returns at once when it yields true, so
// no command runs without a drawing.

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands/command_codes.h"
#include "app/commands/preview/preview_state.h"
#include "app/commands/work/command_snap.h"
#include "app/commands/work/command_work.h"
#include "app/commands/work/select_work.h"
#include "app/panels/panel_host.h"
#include "app/window/ope_input.h"
#include "components/commands/qope_item.h"
#include "model/geometry/point_lists.h"
#include "model/records/cad_arrays.h"

class TFCadSubPanel;
class TFCadMDI;
class TSRichEdit;
class TCadCommand;
class TCommandPanels;
class TShineSpeedButton;
class TValueHistories;
class TChainPopups;
class TPointEntry;
class TTextBulkChange;
class TPreviewHost;
class TRxSwitch;
class TSelectionInput;
class TWorkLists;
struct TPoint2D;

// Raised when the host is created by anything but the main window.
class TCadSubCreateError : public std::runtime_error {
public:
  TCadSubCreateError() : std::runtime_error("UcadSub Create Error") {}
};

// The preview state (CursorShape, PreviewShape …) is the host's own.
class TFCadSub : public QWidget, public TPreviewState, public TPanelHost {
public:
  // Owner must be the main window, else TCadSubCreateError before anything is made.
  explicit TFCadSub(QObject* Owner);
  ~TFCadSub() override;

  QWidget& HostWidget() override { return *this; }

  // --- Shared state of the commands ---
  bool KeepCurrentDrawing = false;
  bool TextLoadGuard = false;   // suppresses the text panel's change events while loading it
  TList_Point3D WorkPoints;
  TList_Line3D WorkSegments;
  std::vector<std::string> WorkStrings;
  std::array<TAry_Longint, 3> WorkIndexes;
  // Which rows the variant grids of the option panels have chosen (their panels fill
  // them; row 0 until then): the curve kind, the rectangle or polygon, the arc kind.
  int CurveRow = 0, PolyRow = 0, ArcRow = 0;
  bool ArcDiameterDown = false;  // the arc panel's diameter button
  bool LineCutCursor = false;    // the drawing area shows the line-cut cursor

  // --- The operation items ---
  // The item of slot 1..43 (slot 40 shares slot 1's); nullptr for 0 and 44.
  TQopeItem* Item(int Slot) const;
  TQopeItem QoiThumSelect;  // slot 1 of the file browser's own table

  // --- The command panels: the option panel forms, the host's controls in the main
  // window's bars, their lending and the layout of a command's panels ---
  TCommandPanels& Panels() const { return *CommandPanels; }
  // What the panel forms ask of the host (the service answers).
  TFCadSubPanel* SubPanel(int N) const override;
  QWidget* PanelControl(int N, std::string_view Name) const override;
  void SettleCommandBars() override;
  bool CB_NumKeyPress(QWidget& Field, char& Key) override;
  void CB_Enter(QWidget& Field) override;
  QPointer<TRxSwitch> SI_Select2_SW_Pos;  // typed position on or off, in GE_Pnl_PosXY

  // --- The command families, one object each, made from the command table ---
  std::vector<std::unique_ptr<TCadCommand>> Commands;
  template <class TFamily>
  TFamily& Command() const {
    for (const std::unique_ptr<TCadCommand>& c : Commands)
      if (auto* family = dynamic_cast<TFamily*>(c.get())) return *family;
    throw std::logic_error("the command table makes no such command family");
  }

  // --- The current-drawing rule ---
  bool NoActiveDrawing();
  void SetCurrentDrawing(TFCadMDI* Form);

  // --- Switching ---
  void Set_OpeType(int Slot);
  void Sel_OpeBtn(QObject* Sender);
  // The button that shows Slot as pressed, from the slot table (never looked up by the
  // item's Tag: the parts save's Tag names the move button).
  TShineSpeedButton* CommandButton(int Slot) const;
  void PressCommandButton(int Slot);

  // --- Events shared by the items ---
  void DefaultPaint();
  // The start every command shares: the slot, empty work buffers, the first step, the
  // prompt, the command panels and whether a double click reaches the command.
  void StartCommand(int Slot, std::uint8_t FirstStep = {});
  // The start of a command that draws or edits: the selection shown as normal and
  // cleared, no preview shapes, then the common start.
  void StartDrawingCommand(int Slot, std::uint8_t FirstStep = {});
  void ResetWorkLists();
  // After a copy or cut: the scale of the clipboard's source area and its origin offset
  // divided by that scale, for the placing command (1/1 and 0 for an empty clipboard).
  void StoreClipAreaScale();
  // The role marks 10 to 30 of the records being placed go (a copy is no frame part).
  void ClearClipMarks();
  bool FormCloseQuery();

  // --- Prompts ---
  void ShowPrompt() override;

  // --- The host's services (app/commands/work/), made as the host is built ---
  TValueHistories& Histories() const { return *HistoryService; }
  TChainPopups& ChainPopups() const { return *ChainPopupService; }
  TPointEntry& PointEntry() const { return *PointEntryService; }
  TTextBulkChange& TextChange() const { return *TextChangeService; }

  // --- The step machine's work state and the routines every command shares ---
  TCommandWork Work;
  // While set, the snap search finds the elements whose selection value is 1 alone.
  bool SnapSelectedOnly = false;
  // The snap search at the cursor (SnapSearchAt: at X, Y), BasePoint (Prev) as the
  // previous point; SnapKind is stored at once.
  TCommandSnap SnapSearch(TSnapSet Kinds, bool LastFlag, TElementSet ElementKinds = OrdinaryPickKinds);
  TCommandSnap SnapSearchAt(double X, double Y, const TPoint2D& Prev, TSnapSet Kinds, bool LastFlag,
                            TElementSet ElementKinds = OrdinaryPickKinds);
  TCadAttr InputAttrBlock() const;
  // Draws the new elements FirstNew..Count (0: the last alone) in their region and
  // records one undo generation with the layer marks refreshed.
  void CommitDrawnElement(std::int32_t FirstNew = 0);
  // Records First..Last of Recs drawn again in their region, 45 pixels wider; Added: the drawing's newest, drawn over it.
  void DrawNewRecords(std::int32_t First, std::int32_t Last, const TAry_CadRec& Recs, bool Added = false);
  // Sheet millimetres per real length of the write area (0.01 for 1/100).
  double WriteAreaRatio() const;
  // The XOR preview and the drawing area's cursor; the work lists on the screen.
  TPreviewHost& Preview() const { return *PreviewPart; }
  TWorkLists& WorkLists() const { return *WorkListPart; }

  // --- The selection family (select, anchor select, move, copy, delete, change, parts
  // save) and the element information pick ---
  TSelectWork Sel;
  // Their shared input handler, buttons, cursors and popup, and the paste placement's
  // share of it with the continuous copy (work/selection_input.h).
  TSelectionInput& Selection() const { return *SelectionInput; }

  // --- What the commands share of one another ---
  // The common reset at a command's end; the layer grid's marks refreshed after an edit;
  // the multi-line text box (CB_MTextBox).
  void ResetCommandState();
  void RefreshLayerGrid();
  TSRichEdit* MTextBox() const;
  // Commits the multi-line text box's text (the multi-line text command fills it).
  std::function<void()> CommitTextBox;
  // Where the area-add command hands its two corners; the drawing-area commands set it.
  // Unset, the area-add rectangle adds nothing (the undo generation is still recorded).
  std::function<void(const TPoint2D&, const TPoint2D&)> AddAreaHook;


private:
  std::unique_ptr<TSelectionInput> SelectionInput;
  void FormCreate();
  std::unique_ptr<TCommandPanels> CommandPanels;  // made before the host's controls, which it builds

  void BuildItems();
  void BuildCommandFamilies();
  std::array<std::unique_ptr<TQopeItem>, OpeSlotCount> Items;
  std::unique_ptr<TValueHistories> HistoryService;
  std::unique_ptr<TChainPopups> ChainPopupService;
  std::unique_ptr<TPointEntry> PointEntryService;
  std::unique_ptr<TTextBulkChange> TextChangeService;
  std::unique_ptr<TPreviewHost> PreviewPart;
  std::unique_ptr<TWorkLists> WorkListPart;
};

// The one command host (null before the main window's first showing).
extern TFCadSub* FCadSub;
