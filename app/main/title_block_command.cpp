// "用紙内固定位置記入項目設定(&F)": the title-block texts of the active drawing edited in
// their dialog; on OK the texts are stored and the frame's elements built again, as one
// undo generation.
#include <QPointer>

#include "app/dialogs/title_block/cad_zw_kmk_in.h"
#include "app/main/cad_main.h"
#include "app/main/main_window_parts.h"
#include "app/window/cad_mdi.h"
#include "components/view/qpaint_box.h"
#include "foundation/sjis_string.h"

void TMainWindowParts::PMK_ZukakukmkClick() {
  // The drawing may be closed while the dialog is up.
  QPointer<TFCadMDI> d = Main.NoActiveDrawing() ? nullptr : Main.CurrentDrawing;
  TFCadZwKmkIn dlg(&Main);
  // The rows are those "zuwaku.ini" names; they exist only after the item names are read.
  dlg.FormActivate();
  if (d)
    for (int i = 1; i < static_cast<int>(d->FrameTexts.size()); ++i) dlg.SetCell(2, i, d->FrameTexts[std::size_t(i)]);
  if (dlg.exec() != QDialog::Accepted || !d) return;
  // Items beyond the rows shown keep their texts: the dialog never showed them.
  const int rows = std::min<int>(dlg.RowCount() - 1, static_cast<int>(d->FrameTexts.size()) - 1);
  for (int i = 1; i <= rows; ++i) d->FrameTexts[std::size_t(i)] = LeftBytesMB(dlg.Cell(2, i), 255);
  d->SelectFrameRecs(1);
  d->DeleteSelection();
  d->ClearAllSelection();
  d->BuildFrame(false);
  d->OpeUndo.Save();
  if (d->DrawArea) d->DrawArea->Invalidate();
}
