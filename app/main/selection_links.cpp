// The main window's side of the selection commands: the deselect item, the selection
// popup, the selection-dependent menu items, the layer grid's marks and the edit items
// the command host runs.
#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QMenu>
#include <QTableWidget>
#include <algorithm>

#include "app/main/cad_main.h"
#include "platform/program_check.h"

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
  // Column 0 of the layer grid marks the layers that hold elements. Only the rows whose
  // answer changed since the last refresh are repainted (the whole column when another
  // drawing or layer group is shown): most edits leave every mark as it was.
  if (!SG_Layer) return;
  const int group = CB_LayerG ? std::clamp(CB_LayerG->currentIndex(), 0, 15) : 0;
  std::array<std::uint8_t, 16> marks{};
  for (int l = 0; l < 16; ++l) marks[std::size_t(l)] = LayerHasData(group * 16 + l) ? 1 : 0;
  QWidget& port = *SG_Layer->viewport();
  const int x = SG_Layer->columnViewportPosition(0), width = SG_Layer->columnWidth(0);
  if (LayerMarksDrawing != CurrentDrawing || LayerMarksGroup != group) {
    port.update(QRect(x, 0, width, port.height()));
  } else {
    for (int r = 1; r <= 16 && r < SG_Layer->rowCount(); ++r)
      if (marks[std::size_t(r - 1)] != LayerMarks[std::size_t(r - 1)])
        port.update(QRect(x, SG_Layer->rowViewportPosition(r), width, SG_Layer->rowHeight(r)));
  }
  LayerMarks = marks;
  LayerMarksDrawing = CurrentDrawing;
  LayerMarksGroup = group;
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
  ProgramCheckFailed("no edit menu item \"" + Name + "\" on the main window");
}
