// The display switches of the view menu and the colour button's drop-down.
#include <QAction>

#include "app/commands/dialog_launchers.h"
#include "app/main/cad_main.h"
#include "app/window/cad_mdi.h"
#include "app/window/render/render_shared.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"

namespace {
void InvalidateDrawing(TFCadMDI& D) {
  if (D.DrawArea) D.DrawArea->Repaint();
}

}  // namespace

void TFCadMain::PMK_GrdClick() {
  if (NoActiveDrawing()) return;
  // The new state is the opposite of the menu item's check, so it must be read before the item is
  // set. Button, item and grid record then all take this one value.
  const bool shown = !PMK_Grd->isChecked();
  btnShwGrd->SetDown(shown);
  PMK_Grd->setChecked(shown);
  CurrentDrawing->DrawData.GridRec.MainShown = shown ? 1 : 0;
  InvalidateDrawing(*CurrentDrawing);
}

void TFCadMain::ShowGridShape() {
  if (NoActiveDrawing()) return;
  const std::uint8_t shape = CurrentDrawing->DrawData.GridRec.MainShape;
  QAction* items[] = {PMK_Dot, PMK_Plus, PMK_Line};
  // Shapes 0, 1 and 2 match the array order; another value leaves the three items unchecked.
  for (int i = 0; i < 3; ++i)
    if (items[i]) items[i]->setChecked(shape == i);
}

// The grid is on whenever a shape is picked or its pitch is set.
void TFCadMain::PMK_DotClick(int Tag) {
  QAction* items[] = {PMK_Dot, PMK_Plus, PMK_Line};
  if (Tag < 1 || Tag > 3) return;
  if (NoActiveDrawing()) {
    // With no drawing there is no grid record to change, so only the item's own check flips.
    items[Tag - 1]->setChecked(!items[Tag - 1]->isChecked());
    return;
  }
  TFCadMDI& d = *CurrentDrawing;
  TGridRec& grid = d.DrawData.GridRec;
  grid.MainShown = 1;
  const auto shape = static_cast<std::uint8_t>(Tag - 1);
  // Compared before the shape is overwritten, so that picking the current shape again saves no
  // undo step. Tag is one above the stored shape: Tag 2 stores 1.
  const bool changed = grid.MainShape != shape;
  grid.MainShape = shape;
  ShowGridShape();
  if (changed) d.OpeUndo.Save();
  btnShwGrd->SetDown(true);
  PMK_Grd->setChecked(true);
  InvalidateDrawing(d);
}

void TFCadMain::PMK_GrdConfClick() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  d.DrawData.GridRec.MainShown = 1;
  btnShwGrd->SetDown(true);
  PMK_Grd->setChecked(true);
  if (!ExecGridDialog()) return;
  ShowGridShape();
  InvalidateDrawing(d);
}

void TFCadMain::btnShwGrdClick() {
  if (NoActiveDrawing()) return;
  // Here the button's state is taken as the wanted one and not flipped; the menu item and the grid
  // record follow it.
  const bool shown = btnShwGrd->Down();
  PMK_Grd->setChecked(shown);
  CurrentDrawing->DrawData.GridRec.MainShown = shown ? 1 : 0;
  CurrentDrawing->OpeUndo.Save();
  InvalidateDrawing(*CurrentDrawing);
}

void TFCadMain::PMK_RulerClick() {
  // Works on the whole window list, last to first, so it needs no active drawing.
  const std::vector<TFCadMDI*> windows = DrawingWindows();
  for (auto w = windows.rbegin(); w != windows.rend(); ++w) (*w)->ShowRulersAndScrollBars();
}

void TFCadMain::PMK_AREACLIPClick() {
  if (NoActiveDrawing()) return;
  const bool on = !SB_ClipLock->Down();
  SB_ClipLock->SetDown(on);
  PMK_AREACLIP->setChecked(on);
  // The lock lives in the shared render state, not in the drawing's own data.
  RenderShared().ClipLock = on;
  InvalidateDrawing(*CurrentDrawing);
}

void TFCadMain::PMK_DSPTEXTClick(TShineSpeedButton& Button, QAction& Item) {
  Button.SetDown(!Button.Down());
  Button.Click();
  // Read after Click, so the item shows the state the button ended up in, including any change the
  // click made.
  Item.setChecked(Button.Down());
}

void TFCadMain::PMK_DSPWAKUClick() {
  if (NoActiveDrawing()) return;
  SB_WakuDsp->SetDown(!SB_WakuDsp->Down());
  // The click handler reads the flipped button and does the rest, which keeps the menu and the
  // button on one path.
  SB_WakuDspClick();
}

void TFCadMain::SB_WakuDspClick() {
  if (NoActiveDrawing()) return;
  const bool shown = SB_WakuDsp->Down();
  PMK_DSPWAKU->setChecked(shown);
  CurrentDrawing->DrawData.FrameShown = shown ? 1 : 0;
  InvalidateDrawing(*CurrentDrawing);
}

void TFCadMain::PMK_DSPHojyoClick() {
  if (NoActiveDrawing()) return;
  PMK_DSPHojyo->setChecked(!PMK_DSPHojyo->isChecked());
  RenderShared().ShowAuxLines = PMK_DSPHojyo->isChecked();
  InvalidateDrawing(*CurrentDrawing);
}

void TFCadMain::PMK_TLineDataClick(int Tag) {
  if (NoActiveDrawing()) return;
  if (Tag < 1 || Tag > 3) return;
  // Tag is itself the width mode, so the range test above also guards the stored value.
  RenderShared().DisplayWidthMode = std::uint8_t(Tag);
  PMK_TLinePen->setChecked(Tag == 1);
  PMK_TLineLay->setChecked(Tag == 2);
  PMK_TLineData->setChecked(Tag == 3);
  InvalidateDrawing(*CurrentDrawing);
}

void TFCadMain::PMK_ColDataClick(int Tag) {
  struct TChoice {
    std::uint8_t Mode;
    QAction* Menu;
    QAction* Popup;
  };
  // Tag picks the position in this table, not the mode: Tag 1 sets mode 3, Tag 2 sets mode 1 and
  // Tag 3 sets mode 2. Reordering the rows would change what the menu tags mean.
  const TChoice choices[] = {{3, PMK_ColData, PMK_DATA}, {1, PMK_ColPen, PMK_PEN}, {2, PMK_ColLay, PMK_LAYER}};
  if (Tag >= 1 && Tag <= 3) {
    const TChoice& c = choices[Tag - 1];
    RenderShared().DisplayColorMode = c.Mode;
    for (const TChoice& other : choices) {
      // Comparing addresses checks exactly the chosen row, in the menu and in the popup alike.
      other.Menu->setChecked(&other == &c);
      other.Popup->setChecked(&other == &c);
    }
  }
  // The mode is shared, so it can change without an active drawing; only the repaint needs one.
  if (!NoActiveDrawing()) InvalidateDrawing(*CurrentDrawing);
}
