#pragma once
// The selection input: the input handler that the selection family (select, anchor
// select, move, copy, delete, change, parts save) and the paste share, with its pick
// step, its buttons, cursors and popup, the handlers of the selection bars' controls,
// the pruning of the selection and the input guard; and the paste placement's share of
// it with the continuous copy (the paste's and the offset command's). The host owns one
// and lends it to the commands (TFCadSub::Selection()); the grips and drags are the
// select family's (TSelectWork Sel, its work state, stays the host's).

#include <cstdint>
#include <functional>

#include "app/commands/work/command_snap.h"

class QMenu;
class QTimer;
class TFCadSub;
struct TCadBox;

class TSelectionInput {
public:
  explicit TSelectionInput(TFCadSub& Host);
  TSelectionInput(const TSelectionInput&) = delete;
  TSelectionInput& operator=(const TSelectionInput&) = delete;

  // The command of the selection family that runs (or that started the paste).
  std::int32_t SelectOpe = 0;
  // The paste that a drag-move starts replaces its source elements; a drag-copy's adds.
  bool PasteReplacesSource = false;
  QTimer* SelTimer = nullptr;  // auto-scroll while a pick rectangle is dragged
  QMenu* PM_CP = nullptr;      // the right-click menu of move, copy, delete and change

  // The buttons' handlers and the auto-scroll timer, once the host's controls exist.
  void BindSelectionCommands();
  void QoiSelectInput();
  void StartSelectPick();
  void UpdateSelectionButtons();
  void PickModeButtonClick(int Mode);
  void SI_Select_SB_SelAllClick();
  void SI_Select_SB_SelOffClick();
  void SI_Select_SB_SelRevClick();
  void SI_Select_SB_KitenSelClick();
  void SI_Select_SB_RevClick();
  void SetPickModeCursors();
  int PickModeCursor() const;
  bool IsPickCursor() const;
  int HandleCursor(std::uint8_t HandleKind, const TCadBox& Box) const;
  void InvalidateSelectionFrame();
  // The snap search of the selection input at (X, Y) for the running command's step.
  TCommandSnap SelectSnapAt(double X, double Y, TSnapSet Extra = 0);
  // The selection's bounds and the centre a move or a turn takes.
  void RecomputeSelCentre();
  // Drops what the layer, class and area states no longer let be selected.
  void PruneSelection();
  // True (after its warning) when a layer or area switch of Kind must wait.
  bool RefuseWhileInputting(std::uint8_t Kind);
  void SelTimerTimer();

  // --- The selection bars' controls ---
  // Key handlers of the host's edits: true when the key was swallowed.
  bool SI_Select2_CB_AngleKeyPress(char& Key);
  void SI_Select2_EB_PosXEnter();
  void SI_Select2_EB_PosXExit();
  // Enter in the typed position's edits: X hands on to Y; Y keeps the pair in the
  // position history.
  bool SI_Select2_EB_PosXKeyPress(char Key);
  bool SI_Select2_EB_PosXYKeyPress(char Key);
  // F2, F3 and F4 in the move panel's position edits: the size (or position) switch,
  // the fixed angle and the angle step; true when the key was used.
  bool SI_Select2_EB_PosXKeyDown(int VirtualKey);
  void SI_Select2_SW_PosOn();
  void SI_Select2_SW_PosOff();
  void EnableTypedPosition(bool On);
  // The handle modes of the selection frame.
  void SB_SelSnap_MovClick();
  void SB_SelSnap_ModClick();
  void SB_SelSnap_RotClick();
  void CHB_SelSnap_AllClick();
  // The items of PM_CP.
  void PMK_CP_OkClick();
  void PMK_CP_SelAllClick();
  void PMK_CP_SelNonClick();
  void PMK_CP_SelRevClick();
  void PMK_CP_SelDelClick();
  void PMK_CP_NonDelClick();

  // --- The paste placement's share (paste/) and the continuous copy ---
  // The placement, base-point and mirror steps; false when the event is not theirs.
  bool PlacementStepInput(const TCommandSnap& Snap);
  void StartDimensionPlacement();
  void SB_RepClick();
  bool ControlCheckedByName(const char* Name) const;
  // The offset command's repeat of its element (that command installs it); the point
  // the base-point step of slot 40 takes for a new block.
  std::function<void()> OnOffsetRepeat;
  std::function<void(double, double)> OnBlockBasePoint;

private:
  // The selection input's branches.
  void RunSelectInput();
  void SelectClickPick(const TCommandSnap& Snap);
  void SelectRectanglePick();
  void SelectPickKey(std::int32_t Event);
  void SelectRightClick();
  void PullHandlesIn(const TCommandSnap& Snap);

  TFCadSub& Host;
};
