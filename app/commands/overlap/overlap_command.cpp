// The duplicate removal ("重複線処理実行"): after the criteria dialog, the duplicates
// among the elements selected with value 1 are found while a progress window can stop
// the run, and removed in one undo generation. The operation item of the duplicate
// removal only prepares the drawing window for it.
#include "app/commands/overlap/overlap_command.h"

#include <QApplication>
#include <cmath>
#include <array>
#include <memory>

#include "app/commands/cad_sub.h"
#include "app/commands/dialog_launchers.h"
#include "app/commands/overlap/duplicate_scan.h"
#include "app/commands/panel_view.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/work/command_panels.h"
#include "app/dialogs/cad_progress.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "app/window/render/render_shared.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/environment/message_box.h"
#include "platform/beep.h"
#include "platform/codepage.h"
#include "platform/cursors.h"
#include "platform/message_box.h"

namespace {

// The main window takes no input while the run lets events through, and a second run
// cannot start inside the first; both end with the run, also on an error.
class TRunGuard {
public:
  explicit TRunGuard(QWidget& Main) : MainWidget(Main) {
    Running = true;
    MainWidget.setEnabled(false);
  }
  ~TRunGuard() {
    MainWidget.setEnabled(true);
    Running = false;
  }
  TRunGuard(const TRunGuard&) = delete;
  TRunGuard& operator=(const TRunGuard&) = delete;
  static bool Running;

private:
  QWidget& MainWidget;
};
bool TRunGuard::Running = false;

constexpr int OverlapTag = 51;  // the Tag of the duplicate removal's item and mode button
}  // namespace

const TPromptRows& OverlapPrompts() {
  static const TPromptRows rows = {
      {OpeSlot::Overlap, TPromptVariant::None, 0, "重複線処理", {}},
  };
  return rows;
}

void TOverlapCommand::Bind() {
  if (TQopeItem* item = Host.Item(OpeSlot::Overlap)) {
    item->OnInit = [this](TQopeItem&) { QoiOverlapInit(); };
    item->OnInput = [](TQopeItem&) {};
  }
  if (auto* b = dynamic_cast<TShineSpeedButton*>(Host.PanelControl(0, "SI_Select_SB_Overlap"))) {
    b->SetCaption("重複線処理実行");
    b->setToolTip(SjisToQString("重複線要素を除去"));
    b->OnClick = [this](TShineSpeedButton&) { SI_Select_SB_OverlapClick(); };
  }
}

bool TOverlapCommand::ShowPanels(int Tag, int& BarWidth) {
  (void)BarWidth;
  if (Tag != OverlapTag) return false;
  TPanelView(Host, 0).Show({"SC_Overlap_SB_Ok", "SC_Overlap_CHB_Joint"});
  return true;
}

void TOverlapCommand::QoiOverlapInit() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  Host.Panels().ApplyEditDecimals();
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  Host.Main.OpeSubMode = 0;
  Host.Preview().SetDrawCursor(0);
  Host.StartDrawingCommand(OpeSlot::Overlap);
}


void TOverlapCommand::SI_Select_SB_OverlapClick() {
  if (Host.NoActiveDrawing() || TRunGuard::Running) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  bool layer = Host.Main.OverlapByLayer, color = Host.Main.OverlapByColor, pen = Host.Main.OverlapByPen;
  if (!ExecOverlapDialog(layer, color, pen)) return;
  Host.Main.OverlapByLayer = layer;
  Host.Main.OverlapByColor = color;
  Host.Main.OverlapByPen = pen;
  Host.Preview().SetDrawCursor(crHourGlass);
  TDuplicateFlags flags;
  bool finished = false;
  {
    // A window of its own: disabling the main window must leave "中止" usable.
    auto progress = std::make_unique<TFCadProgress>(nullptr);
    progress->SetMax(100);
    progress->show();
    TRunGuard guard(Host.Main.MainWidget());
    TDuplicateCriteria criteria{layer, pen, color, RenderShared().DisplayColorMode};
    const TDuplicateInput in{d.Elements, d.Pool, d.DrawData, criteria};
    std::int32_t shown = -1;
    // Events are let through whenever the shown percentage moves, so that "中止" is
    // taken within a percent of the run.
    finished = FindDuplicates(in, flags, [&](std::int32_t I, std::int32_t N) {
      const std::int32_t percent = std::int32_t(std::lround(double(I) / double(N) * 100));
      if (percent != shown || I == 1) {
        shown = percent;
        progress->SetPosition(percent);
        QApplication::processEvents();
      }
      return !progress->Stopped;
    });
    progress->hide();
  }
  if (!finished) {
    ShowMessage("重複線処理を中止しました");
    Host.Preview().SetDrawCursor(0);
    return;
  }
  std::array<bool, 16> groups{};
  std::int32_t kept = 0, removed = 0;
  const std::int32_t n = d.Elements.Count();
  for (std::int32_t i = 1; i <= n; ++i) {
    if (flags[std::size_t(i)]) {
      groups[std::size_t(d.Elements[i].Attr.Layer >> 4)] = true;
      ++removed;
      continue;
    }
    if (++kept != i) d.Elements[kept] = d.Elements[i];
  }
  d.Elements.SetLength(kept);
  d.InvalidateElementIndex();
  if (d.DrawArea) {
    d.DrawArea->Invalidate();
    d.DrawArea->update();
  }
  Beep();
  if (removed > 0)
    ShowMessage("   　※ 要素ヒット数 ＝ " + std::to_string(removed) + "\r\r" + "        重複要素除外完了 ！ 　  ");
  else
    ShowMessage("重複要素がみつかりませんでした！ ");
  d.OpeUndo.Save();
  for (int g = 0; g < 16; ++g)
    if (groups[std::size_t(g)]) Host.Main.UpdateLayerButtons(g);
  Host.RefreshLayerGrid();
  Host.Preview().SetDrawCursor(0);
  Host.Main.SetStatusPanel(6, std::to_string(d.Elements.Count()));
}
