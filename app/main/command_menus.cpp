// Starting a command in a chosen variant, and the handlers that prepare the edit menu,
// the selection popup and the drawing tabs' popup before they open.
#include <QAction>
#include <QMenu>

#include "app/main/cad_main.h"
#include "app/main/main_controls.h"
#include "app/main/selected_curves.h"
#include "app/window/cad_mdi.h"
#include "components/controls/shine_speed_button.h"
#include "platform/clipboard_formats.h"
#include "platform/codepage.h"
#include "platform/named_child.h"

void TFCadMain::StartCommandVariant(TShineSpeedButton* ModeButton, std::uint8_t Variant) {
  if (!ModeButton) return;
  SubModePreset = 2;
  OpeSubMode = Variant;
  ModeButton->SetDown(true);
  ModeButton->Click();
}

void TFCadMain::PMK_HenClick() { PMK_ComGraPaste->setEnabled(ClipboardHasPictureOrText()); }

void TFCadMain::PM_SelPopup() {
  PMK_Sel_GraPaste->setEnabled(ClipboardHasPictureOrText());
  TSelectedInserts found;
  if (!NoActiveDrawing()) found = ScanSelectedInserts(CurrentDrawing->Elements, CurrentDrawing->Blocks);
  PMK_Sel_BlockOk->setEnabled(found.AnySelected);
  PMK_Sel_GroupOk->setEnabled(found.AnySelected);
  PMK_Sel_GroupRelease->setEnabled(found.GroupFound);
  PMK_Sel_BlockRelease->setEnabled(found.BlockFound);
  PMK_Sel_BlockAllRelease->setEnabled(found.BlockFound);
  PMK_Sel_SelProp->setEnabled(SelectionInOneArea());
}

bool TFCadMain::SelectionInOneArea() { return NoActiveDrawing() || CurrentDrawing->IsSelectionInOneArea(); }

void TFCadMain::PopupTabMenu(const QPoint& At) {
  if (PM_MDITab) PM_MDITab->popup(At);
}

void TFCadMain::PM_MDITabPopup() {
  // The side bar names the drawing the menu acts on; a plain menu shows it as its title.
  PM_MDITab->setTitle(CurrentDrawing ? CurrentDrawing->windowTitle() : QString());
}

TShineSpeedButton* TFCadMain::FindModeButton(const std::string& Name) const {
  for (TShineSpeedButton* b : OpeButtons)
    if (b && b->objectName() == QString::fromStdString(Name)) return b;
  return NamedChild<TShineSpeedButton>(*this, Name);
}

bool TFCadMain::HasModeButton(const std::string& Name) const {
  for (TShineSpeedButton* b : OpeButtons)
    if (b && b->objectName() == QString::fromStdString(Name)) return true;
  return FindNamedChild<TShineSpeedButton>(*this, Name) != nullptr;
}
