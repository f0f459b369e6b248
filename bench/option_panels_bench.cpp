// Hiding and showing the command panels of the line command with seven option forms,
// against the same hide, show and move calls made directly on the controls: the name
// tables must cost little beside the widget calls themselves.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/commands/cad_sub.h"
#include "app/commands/work/command_panels.h"
#include "app/panels/sub_panel_form.h"
#include "app/panels/sub_panel_table.h"
#include "app/main/cad_main.h"
#include "app/window/cad_mdi.h"
#include "bench_application.h"
#include "tests/app/commands/test_panels.h"

namespace kvtest::option_panels_bench {  // own namespace: the test sources are compiled several to a unit

namespace {
constexpr int Forms[] = {1, 2, 3, 4, 13, 17, 18};

struct TPanelBench {
  TPanelBench() {
    EnsureBenchApplication();
    std::vector<TSubPanelFactory> program;
    for (int n : Forms) program.push_back(SubPanelFactory(n));
    kvtest::RegisterTestPanels(std::initializer_list<int>{1, 2, 3, 4, 13, 17, 18});
    Main = std::make_unique<TFCadMain>();
    Main->FormShow();
    W = Main->CreateDrawingWindow("bench");
    Main->SelectDrawing(W);
    Sub = Main->CadSub;
    Sub->NoActiveDrawing();
    for (int n : Forms) Sub->Panels().EnsureSubPanel(n);
    Sub->Panels().AttachLinePanel();
    // Windows made later in the run get the forms registered before: the test forms
    // lack controls the real commands look up.
    for (std::size_t i = 0; i < program.size(); ++i) RegisterSubPanelFactory(Forms[i], program[i]);
    Main->OpeType = 4;
    Main->OpeSubMode = 32;
    // What the two routines touch, for the direct calls.
    for (const QPointer<QWidget>& w : Sub->Panels().AlwaysHidden) Hidden.push_back(w);
    for (int n : Forms)
      for (const std::string& name : Sub->SubPanel(n)->ControlNames()) Hidden.push_back(Sub->PanelControl(n, name));
    for (const char* name : {"GE_pnl_Zz1", "GE_pnl_Zz2"}) Shown.push_back(Sub->PanelControl(4, name));
    for (const char* name : {"GE_Pnl_Line", "SC_Line_SB_Ok", "SC_Line_CHB_Cnt"}) Shown.push_back(Sub->PanelControl(17, name));
    for (const char* name : {"GE_Pnl_Angle", "GE_CB_SnapAng", "GE_SW_SnapAng", "GE_SB_SnapAng", "GE_LB_SnapAng",
                             "GE_LB_SnapAng01", "SB_PMH_Stp1", "SI_KKD_H", "SI_KKD_V"})
      Shown.push_back(Sub->PanelControl(2, name));
    Shown.push_back(Sub->PanelControl(1, "GE_Pnl_Dist"));
    Shown.push_back(Sub->PanelControl(3, "Ge_Pnl_End"));
  }
  std::unique_ptr<TFCadMain> Main;
  TFCadMDI* W = nullptr;
  TFCadSub* Sub = nullptr;
  std::vector<QWidget*> Hidden, Shown;
};

TPanelBench& PanelBench() {
  // Never destroyed: at exit the main window would outlive the Qt statics it reaches.
  static TPanelBench* b = new TPanelBench;
  return *b;
}

void BM_LinePanelsHideAndShow(benchmark::State& State) {
  TPanelBench& b = PanelBench();
  for (auto _ : State) {
    b.Sub->Panels().HideCommandPanels();
    b.Sub->Panels().ShowCommandPanels(*b.Sub->Item(4));
  }
}

void BM_LinePanelsDirectCalls(benchmark::State& State) {
  TPanelBench& b = PanelBench();
  for (auto _ : State) {
    for (QWidget* w : b.Hidden) w->hide();
    for (QWidget* w : b.Shown) w->setVisible(true);
    b.Shown[5]->setGeometry(158, 0, 322, 20);
    b.Shown.back()->move(480, 0);
    b.Shown[14]->move(2, 0);
    b.Main->Pnl_SubCmd->setFixedWidth(500);
  }
}

BENCHMARK(BM_LinePanelsHideAndShow);
BENCHMARK(BM_LinePanelsDirectCalls);
}  // namespace

}  // namespace kvtest::option_panels_bench
