// The layer view of the current drawing: it changes the drawing directly and records
// one undo generation when it closes.
#include <QComboBox>
#include <QPointer>

#include "app/dialogs/layers/layer_view.h"
#include "app/main/cad_main.h"
#include "app/window/cad_mdi.h"
#include "components/view/qpaint_box.h"

void TFCadMain::SP_LayDspClick() {
  if (NoActiveDrawing()) return;
  QPointer<TFCadMDI> d = CurrentDrawing;
  TFCadLayer dlg(*d, this);
  dlg.GroupHasElements = [this](int Group) { return LayerGroupHasData(Group); };
  dlg.exec();
  if (!d) return;
  // The view recorded its undo generation on closing; the panel follows the drawing.
  d->ShowLayerGroup((d->InpData.Layer >> 4) & 15);
  UpdateLayerButtons(-1);
  if (d->DrawArea) d->DrawArea->Repaint();
}
