#pragma once
// The real main window as the command benchmarks drive it: shown at 1600 x 1000 with
// one maximised drawing window, which the benchmark fills and then looks at.
#include <QApplication>
#include <memory>

#include "app/commands/dimension/dimension_panel.h"
#include "app/commands/text/text_panel.h"
#include "app/main/cad_main.h"
#include "app/panels/command_panels.h"
#include "app/panels/line_panels.h"
#include "app/panels/shape_panels.h"
#include "app/window/cad_mdi.h"
#include "bench_application.h"
#include "components/view/qpaint_box.h"

struct TBenchMainWindow {
  std::unique_ptr<TFCadMain> Main;
  TFCadMDI* W = nullptr;

  void Open() {
    EnsureBenchApplication();
    // The option panels are registered program-wide: every window gets the program's
    // own, as at its start, whatever an earlier benchmark of the run registered.
    RegisterLinePanels();
    RegisterShapePanels();
    RegisterCommandPanels();
    RegisterTextPanel();
    RegisterDimensionPanel();
    Main = std::make_unique<TFCadMain>();
    Main->FormShow();
    Main->resize(1600, 1000);
    Main->show();
    W = Main->CreateDrawingWindow("bench");
    Main->SelectDrawing(W);
    W->showMaximized();
    QApplication::processEvents();
  }
  // The part of the sheet every command benchmark works in, painted once.
  void ShowWorkingPart() {
    W->DrawArea->ZoomArea(1400, 900, 1600, 1100);
    W->DrawArea->Repaint();
  }
};
