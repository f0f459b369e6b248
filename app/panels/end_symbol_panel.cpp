#include "app/panels/end_symbol_panel.h"

#include <QComboBox>
#include <QLineEdit>

#include "app/panels/panel_host.h"
#include "app/window/main_link.h"
#include "app/panels/panel_controls.h"
#include "app/window/cad_mdi.h"
#include "components/view/qpaint_box.h"
#include "components/controls/shine_speed_button.h"

namespace {
constexpr int StartingSize = 4;  // "3"

void FillSymbols(QComboBox* Combo) {
  for (int n = 0; n < TFCadSubS03::SymbolKinds; ++n) Combo->addItem(QString::asprintf("%3d.", n));
  Combo->setCurrentIndex(0);
}
}  // namespace

TFCadSubS03::TFCadSubS03(TPanelHost& Owner) : TFCadSubPanel(Owner, 3, "端部形状") {
  QWidget* box = MakePanelBox(this, "Ge_Pnl_End", 330);
  int x = 2;
  MakePanelLabel(box, "Label5", "線先", x, 26);
  TShineSpeedButton* chain = MakeToolButton(box, "SB_Chain", "", x, 20, 0, 1);
  SetHint(chain, "始端／終端入力連動");
  MakePanelLabel(box, "Label7", "始端", x, 26);
  End1 = MakeCombo(box, "CB_End1", x, 60, false, {});
  const std::initializer_list<const char*> sizes = {"0.25", "0.5", "1", "2",  "3",  "4",  "5",  "6",  "7",
                                                    "8",    "9",   "10", "15", "20", "25", "30", "50", "100"};
  Size1 = MakeCombo(box, "CB_EndSize1", x, 48, true, sizes);
  MakePanelLabel(box, "Label9", "終端", x, 26);
  End2 = MakeCombo(box, "CB_End2", x, 60, false, {});
  Size2 = MakeCombo(box, "CB_EndSize2", x, 48, true, sizes);
  FillSymbols(End1);
  FillSymbols(End2);
  int tag = 1;
  for (QComboBox* size : {Size1, Size2}) {
    size->setProperty("Tag", tag++);
    size->setMaxVisibleItems(20);
    size->setAttribute(Qt::WA_InputMethodEnabled, false);
    size->setCurrentIndex(StartingSize);
    SetHint(size, "端部記号大きさ");
    Host.Main.WatchEditShortCuts(size);
  }
  SetHint(End1, "端部記号種類");
  SetHint(End2, "端部記号種類");

  QObject::connect(End1, &QComboBox::currentIndexChanged, this, [this] { CB_End1Change(); });
  QObject::connect(End2, &QComboBox::currentIndexChanged, this, [this] { CB_End2Change(); });
  QObject::connect(Size1, &QComboBox::currentIndexChanged, this, [this] { CB_EndSize1Change(); });
  QObject::connect(Size2, &QComboBox::currentIndexChanged, this, [this] { CB_EndSize2Change(); });
  // Enter in the start size goes on to the end size, in the end size back to the drawing;
  // no history is kept of either.
  RelayPanelKeys(Size1, [this](int Key) {
    if (Key != 13) return false;
    Size2->setFocus();
    return true;
  });
  RelayPanelKeys(Size2, [this](int Key) {
    if (Key != 13) return false;
    FocusDrawingArea(Host.CurrentDrawing);
    return true;
  });
}

bool TFCadSubS03::EndsApart() const {
  auto* chain = Get<TShineSpeedButton>("SB_Chain");
  return chain && chain->Down();
}

void TFCadSubS03::Follow(QComboBox* From, QComboBox* Other) {
  if (!EndsApart() && From->currentIndex() >= 0) Other->setCurrentIndex(From->currentIndex());
}

void TFCadSubS03::CB_End1Change() { Follow(End1, End2); }
void TFCadSubS03::CB_End2Change() { Follow(End2, End1); }
void TFCadSubS03::CB_EndSize1Change() { Follow(Size1, Size2); }
void TFCadSubS03::CB_EndSize2Change() { Follow(Size2, Size1); }
