// The block management and the layer view of the current drawing: both change the
// drawing directly and are recorded as one undo generation when they close.
#include <QComboBox>
#include <QPointer>

#include "app/dialogs/blocks/block_dialogs.h"
#include "app/dialogs/layers/layer_view.h"
#include "app/main/cad_main.h"
#include "app/window/cad_mdi.h"
#include "components/view/qpaint_box.h"

void TFCadMain::MK_BDelClick() {
  if (NoActiveDrawing()) return;
  QPointer<TFCadMDI> d = CurrentDrawing;
  const bool changed = ExecBlockDelDialog(*d, this);
  if (!changed || !d) return;
  d->InvalidateElementIndex();
  d->OpeUndo.Save();
  if (d->DrawArea) d->DrawArea->Repaint();
}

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
