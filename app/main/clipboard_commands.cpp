// The edit menu's copy, cut, paste and delete over the internal clipboard, the
// selection's properties, and the copy of the drawing view to the desktop clipboard.
#include <QAction>
#include <QImage>

#include "app/commands/cad_sub.h"
#include "app/commands/dialog_launchers.h"
#include "app/main/cad_main.h"
#include "app/window/cad_mdi.h"
#include "app/window/clipboard/paste_preparation.h"
#include "app/window/operation_slot.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_builders.h"
#include "model/environment/main_settings.h"
#include "platform/clipboard_formats.h"
#include "platform/cursors.h"

namespace {
void InvalidateDrawing(TFCadMDI& D) {
  if (D.DrawArea) D.DrawArea->Repaint();
}
}  // namespace

void TFCadMain::EnablePasteItems() {
  if (SB_Mode101) SB_Mode101->setEnabled(true);
  for (QAction* a : {PMK_ComPaste, PMK_Sel_Paste})
    if (a) a->setEnabled(true);
}

bool TFCadMain::CopyIntoClipboard(TFCadMDI& D) {
  if (!D.CopySelection(false, true)) return false;
  CadSub->StoreClipAreaScale();
  return true;
}

void TFCadMain::PMK_ComCopyClick() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (!CopyIntoClipboard(d)) return;
  EnablePasteItems();
  d.HasSel = d.HasSelection() ? 1 : 0;
}

void TFCadMain::PMK_ComCutClick() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  // Elements of several areas are refused by the copy, and then nothing is deleted.
  if (!CopyIntoClipboard(d)) return;
  // Whatever operation runs, a cut that deleted something is one undo generation, so
  // that closing the drawing asks about it.
  if (d.DeleteSelection()) d.OpeUndo.Save();
  EnablePasteItems();
  d.HasSel = d.HasSelection() ? 1 : 0;
  InvalidateDrawing(d);
}

void TFCadMain::PMK_ComDelClick() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  // In the selection commands only what the deleted elements and the frame showed is
  // drawn again, as the Delete key does.
  const bool partial = OpeType == OpeSlot::Select || OpeType == OpeSlot::DirectSelect;
  if (partial) d.MarkSelectionPixels();
  d.DeleteSelection();
  CadSub->RefreshLayerGrid();
  d.HasSel = d.HasSelection() ? 1 : 0;
  d.OpeUndo.Save();
  if (partial && !d.HasSel) {
    d.RedrawMarkedPixels();
    d.NoteMarksChangedInBox();
    return;
  }
  InvalidateDrawing(d);
}

void TFCadMain::PMK_ComPasteClick() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (d.DrawArea) SetWidgetCursor(d.DrawArea, crDefault);
  PrepareOnePaste();
  ClipSets.PlacePending = true;
  PasteViaMenu = true;
  SB_Mode101->SetDown(true);
  OpeButtons[OpeSlot::Paste]->Click();
}

void TFCadMain::PrepareOnePaste() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  TPasteTarget target;
  target.Identity = d.Identity;
  target.Blocks = &d.Blocks;
  target.WriteArea = AreaAt(d.Areas, d.WriteArea);
  target.WriteAreaNo = d.WriteArea;
  target.Box = d.DrawArea;
  target.TextFollowsScale = DrawingSettings.TextFollowsScale;
  PreparePlacementSet(ClipSets, target);
}

void TFCadMain::PMK_Sel_SelPropClick() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  const std::int32_t first = FirstSelectedRec(d.Elements);
  d.CalcSelectionBox();
  d.HasSel = d.HasSelection() ? 1 : 0;
  TElementInfoArrays arrays{d.Elements, d.Blocks, d.BlockRecs, d.Pictures, d.Hatchings, d.Areas, d.Pool};
  arrays.Env = &d.DrawData;
  arrays.Ids = &d.Ids;
  arrays.Owner = &d;
  if (ExecElementInfoDialog(d.DrawArea, first, arrays)) {
    d.OpeUndo.Save();
    CadSub->RefreshLayerGrid();
  }
  InvalidateDrawing(d);
}

void TFCadMain::PMK_KBClick() {
  if (NoActiveDrawing()) return;
  const QImage image = CurrentDrawing->DrawingViewImage();
  if (!image.isNull()) SetClipboardPicture(QByteArray(), image);
}
