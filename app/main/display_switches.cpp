// The display switches of the view menu and the colour button's drop-down.
#include <QAction>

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
  const bool shown = !PMK_Grd->isChecked();
  btnShwGrd->SetDown(shown);
  PMK_Grd->setChecked(shown);
  CurrentDrawing->DrawData.GridRec.MainShown = shown ? 1 : 0;
  InvalidateDrawing(*CurrentDrawing);
}

void TFCadMain::PMK_RulerClick() {
  const std::vector<TFCadMDI*> windows = DrawingWindows();
  for (auto w = windows.rbegin(); w != windows.rend(); ++w) (*w)->ShowRulersAndScrollBars();
}

void TFCadMain::PMK_AREACLIPClick() {
  if (NoActiveDrawing()) return;
  const bool on = !SB_ClipLock->Down();
  SB_ClipLock->SetDown(on);
  PMK_AREACLIP->setChecked(on);
  RenderShared().ClipLock = on;
  InvalidateDrawing(*CurrentDrawing);
}

void TFCadMain::PMK_DSPTEXTClick(TShineSpeedButton& Button, QAction& Item) {
  Button.SetDown(!Button.Down());
  Button.Click();
  Item.setChecked(Button.Down());
}

void TFCadMain::PMK_DSPWAKUClick() {
  if (NoActiveDrawing()) return;
  SB_WakuDsp->SetDown(!SB_WakuDsp->Down());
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
  const TChoice choices[] = {{3, PMK_ColData, PMK_DATA}, {1, PMK_ColPen, PMK_PEN}, {2, PMK_ColLay, PMK_LAYER}};
  if (Tag >= 1 && Tag <= 3) {
    const TChoice& c = choices[Tag - 1];
    RenderShared().DisplayColorMode = c.Mode;
    for (const TChoice& other : choices) {
      other.Menu->setChecked(&other == &c);
      other.Popup->setChecked(&other == &c);
    }
  }
  if (!NoActiveDrawing()) InvalidateDrawing(*CurrentDrawing);
}
