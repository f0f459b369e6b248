// The save dialog's preview: the file under the selection read into the main window's
// temporary data set, painted on the dialog's paint box, with the summary of a native
// file (title, memo, areas) below. While the preview is off only the native and parts
// files are read (up to their elements), the native one for its summary; the converter
// types (DWG, SXF) are never read for a file that is merely selected.
#include <QCheckBox>
#include <QLineEdit>
#include <cmath>

#include "app/dialogs/file_browser/thum_readers.h"
#include "app/main/cad_main.h"
#include "app/main/drawing_files.h"
#include "app/main/hourglass.h"
#include "app/main/main_data_sets.h"
#include "app/main/save_dialog_panels.h"
#include "app/main/save_filter.h"
#include "app/main/save_preview_readers.h"
#include "app/window/cad_mdi.h"
#include "app/window/drawing_painter.h"
#include "components/dialogs/ot_save_dialog.h"
#include "components/view/qpaint_box.h"
#include "exchange/jww/jwc_layout.h"
#include "files/kvd_loader.h"
#include "platform/codepage.h"
#include "platform/file_system.h"

namespace {
// The sheet rectangle the previewed elements and the paper cover.
void PreviewExtents(const TMainDataSet& Set, const TPaperSize& Paper, double& X1, double& Y1, double& X2,
                    double& Y2) {
  PaperExtents(Paper, X1, Y1, X2, Y2);
  for (std::int32_t i = 1; i <= Set.Elements.Count(); ++i) {
    const TCadBox& b = Set.Elements[i].Box;
    if (b.Width <= 0 && b.Height <= 0) continue;
    double ox = 0, oy = 0;
    const std::size_t area = Set.Elements[i].Attr.ParentNo;
    if (area > 0 && area < Set.Areas.size()) {
      ox = Set.Areas[area].OrgX - Set.Areas[area].Left;
      oy = Set.Areas[area].OrgY - Set.Areas[area].Bottom;
    }
    const double c = std::cos(b.Angle), s = std::sin(b.Angle);
    const double xs[] = {0, b.Width * c, b.Width * c - b.Height * s, -b.Height * s};
    const double ys[] = {0, b.Width * s, b.Width * s + b.Height * c, b.Height * c};
    for (int k = 0; k < 4; ++k) {
      X1 = std::min(X1, b.OrgX + xs[k] + ox);
      X2 = std::max(X2, b.OrgX + xs[k] + ox);
      Y1 = std::min(Y1, b.OrgY + ys[k] + oy);
      Y2 = std::max(Y2, b.OrgY + ys[k] + oy);
    }
  }
}
}  // namespace

void TFCadMain::PreviewFile(std::int32_t, const std::string& FileName, std::int32_t) {
  TMainDataSet& set = *TempSet;
  set.StringPool.Clear();
  set.Elements.Clear();
  const bool headerOnly = !SavePanels->CHB_Dlg->isChecked();
  set.ClearAreas();
  InitNewDrawData(set.DrawData);
  if (FileExists(FileName)) {
    set.DrawData.LayerStates.fill(2);
    const std::string type = FileTypeOf(FileName);
    TPaintBoxView& surface = *SavePanels->Pnt_Dlg;
    if (type == ".KVD") {
      PreviewNativeFile(FileName, headerOnly);
    } else if (type == ".KVP") {
      PreviewPartsFile(set, surface, FileName, headerOnly);
    } else if (headerOnly) {
      // Without the preview only the native files are read, for their summary.
    } else if (type == ".DXF") {
      TSnapshotIds ids;
      const TDxfDrawingTarget target{&surface,      &set.DrawData, &set.Elements,   &set.BlockRecs,
                                     &set.Pictures, &set.Blocks,   &set.StringPool, &set.Areas};
      if (!ReadDxfDrawing(FileName, target, ids)) set.Clear();
    } else if (type == ".JWW") {
      PreviewJwwFile(set, surface, FileName, PreviewMemo);
    } else if (type == ".JWC") {
      if (!JwcHeader) JwcHeader = std::make_shared<TJwcHeaderRec>();
      PreviewJwcFile(set, surface, FileName, *JwcHeader);
    }
  }
  LayerFlagsToStates(set.DrawData.Layers, set.DrawData.LayerStates);
}

// A native file: its paper, title, memo and areas fill the summary (read only up to
// the elements when the preview is off).
void TFCadMain::PreviewNativeFile(const std::string& FileName, bool SummaryOnly) {
  TMainDataSet& set = *TempSet;
  TKvdLoadArgs args;
  // Without the preview the file is read only up to its elements: the summary still
  // lists the areas, which follow the header in the file.
  args.SummaryOnly = SummaryOnly;
  args.Preview = true;
  args.PaintBox = SavePanels->Pnt_Dlg;
  args.Drawing = set.Refs(false);
  set.Paper = TPaperSize{};
  if (LoadKvdFile(FileName, args) < 0) {
    set.Clear();
    return;
  }
  PreviewPaper = set.Paper;
  PreviewTitle = set.Header.DrawingName;
  PreviewMemo = set.Header.Memo;
  SavePanels->EB_Dlg01->setText(SjisToQString(PreviewTitle));
  SavePanels->EB_Dlg02->setText(SjisToQString(PreviewMemo));
  std::vector<std::string> names;
  for (std::size_t n = 1; n < set.Areas.size(); ++n) names.push_back(set.Areas[n].Name);
  SavePanels->ShowAreaSummary(AreaSummaryText(names));
}

void TFCadMain::OtOpenDialogSelectionChange() {
  // The entry just chosen in the list (the name field still holds the previous one), or
  // the name chosen otherwise.
  std::string name = SaveDialog().HighlightedName();
  if (name.empty() || !IsRegularFile(name)) name = SaveDialog().FileName();
  if (name.empty() || !IsRegularFile(name)) return;
  try {
    THourglass hourglass;
    PreviewFile(OtSaveDialog->FilterIndex(), name, OtSaveDialog->Tag);
    if (PreviewPaper.Name.empty()) PreviewPaper = RememberedPaper;
    MainPaper = PreviewPaper;
    TQPaintBox& box = *SavePanels->Pnt_Dlg;
    TViewRecord& v = MainViews[FindMainView(&box)];
    PreviewExtents(*TempSet, MainPaper, v.X1, v.Y1, v.X2, v.Y2);
    box.ZoomArea(v.X1, v.Y1, v.X2, v.Y2);
    InflateByBorderSpace(box, v.X1, v.Y1, v.X2, v.Y2);
    box.ZoomArea(v.X1, v.Y1, v.X2, v.Y2);
    box.Repaint();
  } catch (...) {
    // A file that cannot be previewed leaves the preview as it was.
  }
}

void TFCadMain::OtSaveDialogShow() {
  PreviewFile(OtSaveDialog->FilterIndex(), OtSaveDialog->FileName(), OtSaveDialog->Tag);
  TempSet->ClearAreas();
  SavePanels->EB_Dlg01->setEnabled(true);
  SavePanels->EB_Dlg02->setEnabled(true);
  if (CurrentDrawing) {
    SavePanels->EB_Dlg01->setText(SjisToQString(CurrentDrawing->Title));
    SavePanels->EB_Dlg02->setText(SjisToQString(CurrentDrawing->Memo));
  }
  TempSet->StringPool.Clear();
  TempSet->Elements.Clear();
  SavePanels->Pnt_Dlg->Repaint();
  SavePanels->ShowPreviewPane(SavePanels->CHB_Dlg->isChecked());
}

void TFCadMain::CHB_DlgClick() {
  SavePanels->ShowPreviewPane(SavePanels->CHB_Dlg->isChecked());
  PreviewFile(OtSaveDialog->FilterIndex(), OtSaveDialog->FileName(), OtSaveDialog->Tag);
}
