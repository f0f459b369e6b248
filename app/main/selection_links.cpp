// The main window's side of the selection commands: the deselect item, the selection
// popup, the selection-dependent menu items, the layer grid's marks and the edit items
// the command host runs.
#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QTableWidget>

#include "app/main/cad_main.h"

void TFCadMain::PMK_SelNonClick() { PickSelection(15); }

void TFCadMain::PopupSelectionMenu(bool SingleSelected) {
  if (!PM_Sel) return;
  if (PMK_Sel_SelProp) PMK_Sel_SelProp->setEnabled(SingleSelected);
  PM_Sel->popup(QCursor::pos());
}

void TFCadMain::EnableSelectionItems(bool On) {
  for (QAction* a : {PMK_Sel_Copy, PMK_Sel_Cut, PMK_Sel_Del, PMK_Sel_SelProp})
    if (a) a->setEnabled(On);
}

void TFCadMain::RefreshLayerMarks() {
  // Column 0 of the layer grid marks the layers that hold elements.
  if (auto* grid = findChild<QTableWidget*>(QStringLiteral("SG_Layer")))
    grid->viewport()->update(QRect(grid->columnViewportPosition(0), 0, grid->columnWidth(0), grid->viewport()->height()));
}

QAction* TFCadMain::EditMenuItem(const std::string& Name) const {
  if (Name == "PMK_ComCopy") return PMK_ComCopy;
  if (Name == "PMK_ComCut") return PMK_ComCut;
  if (Name == "PMK_ComDel") return PMK_ComDel;
  if (Name == "PMK_ComPaste") return PMK_ComPaste;
  if (Name == "PMK_Sel_Paste") return PMK_Sel_Paste;
  if (Name == "PMK_ComGraPaste") return PMK_ComGraPaste;
  if (Name == "PMK_Sel_Copy") return PMK_Sel_Copy;
  if (Name == "PMK_Sel_Cut") return PMK_Sel_Cut;
  if (Name == "PMK_Sel_Del") return PMK_Sel_Del;
  if (Name == "PMK_Sel_SelProp") return PMK_Sel_SelProp;
  if (Name == "KVPOUT") return KVPOUT;
  return nullptr;
}
