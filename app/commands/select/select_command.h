#pragma once
// The select and anchor select commands, and the base-point pick of a new block (slot
// 40), which shares their item: elements are picked with the selection family's shared
// pick step; a picked selection is dragged (moved, copied, its ends or handles moved)
// and its frame's grips resize and turn it; a double click opens a text for editing in
// place. They name their steps with the selection family (SelectStep).

#include <cstdint>
#include <memory>
#include <string>

#include "app/commands/cad_command.h"
#include "app/commands/prompt_rows.h"
#include "app/commands/work/selection_role.h"

class TCustomSRichEdit;
struct TCommandSnap;
struct TPreviewFrame;

class TSelectCommand final : public TCadCommand, public TSelectionRole {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;
  bool ShowPanels(int Tag, int& BarWidth) override;
  bool DrawPreviewStage(TPreviewStage Stage, TPreviewFrame& F, std::int32_t Mode) override;
  bool ServesSlot(int Slot) const override;
  void PickStepMove(TCommandSnap& Snap) override;
  void DragStepInput(const TCommandSnap& Snap, bool Move, bool Release) override;
  void DoubleClicked(const TCommandSnap& Snap) override { OpenTextEditor(Snap); }
  void BeforeClickPick() override { CommitPendingTextEdit(); }

  void QoiSelectInit();
  void QoiSelectFinal();
  // The select bar's delete, cut and copy run the main window's edit menu items.
  void SC_Select_SB_DeleteClick();
  void SC_Select_SB_CutClick();
  void SC_Select_SB_CopyClick();

  // The preview stages of the drags (the turned frame: true when the grip turns).
  void DrawSelectionDrag(TPreviewFrame& F, std::int32_t aMode);
  bool DrawGripRotation(TPreviewFrame& F);

private:
  // Grips and drags (select_grips.cpp).
  void FindGripUnderCursor();
  void SelectHover(TCommandSnap& Snap);
  bool StartGripDrag();
  bool ResizeAllowed();
  void MarkDraggedEnds(const TCommandSnap& Snap);
  void SelectGripMove(const TCommandSnap& Snap);
  void ConvertSelectionDrag(const TCommandSnap& Snap);
  void SelectGripRelease(const TCommandSnap& Snap);
  void FinishGripCommit();
  void CommitGripEdit(const TCommandSnap& Snap);
  void EndGripDrag();
  void BuildDragCopies();
  void WriteBackDragCopies(bool AsNewElements);

  // The text edit in place (select_text_edit.cpp).
  void OpenTextEditor(const TCommandSnap& Snap);
  void CommitPendingTextEdit();
  std::shared_ptr<TCustomSRichEdit> TextEditModel;  // the in-place edit's formatted text
  std::string TextEditLoaded;                       // the box's text as it was loaded
};

const TPromptRows& SelectPrompts();
