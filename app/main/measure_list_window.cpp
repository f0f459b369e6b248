// The measuring result window: a tool window "測定結果" holding the result grid SG_M,
// whose first row carries the measuring kind's column titles. The measure command
// fills it; the measuring panel's "測定値表" shows and hides it.
#include <QDockWidget>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/main/cad_main.h"
#include "components/controls/shine_speed_button.h"
#include "platform/codepage.h"

void TFCadMain::BuildMeasureList() {
  auto* dock = new QDockWidget(SjisToQString("測定結果"), this);
  dock->setObjectName(QStringLiteral("TW_MeasureList"));
  dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                    QDockWidget::DockWidgetClosable);
  auto* body = new QWidget(dock);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(2, 2, 2, 2);
  SG_M = new QTableWidget(2, 4, body);
  SG_M->setObjectName(QStringLiteral("SG_M"));
  SG_M->horizontalHeader()->hide();
  SG_M->verticalHeader()->hide();
  SG_M->setEditTriggers(QAbstractItemView::NoEditTriggers);
  const int widths[4] = {40, 130, 130, 130};
  for (int c = 0; c < 4; ++c) SG_M->setColumnWidth(c, widths[c]);
  SG_M->setMinimumSize(440, 160);
  column->addWidget(SG_M);
  dock->setWidget(body);
  addDockWidget(Qt::RightDockWidgetArea, dock);
  dock->setFloating(true);
  dock->hide();
  // The panel's button shows whether the window is open, however it was closed.
  QObject::connect(dock, &QDockWidget::visibilityChanged, this, [this](bool Visible) {
    for (auto* b : findChildren<TShineSpeedButton*>(QStringLiteral("SB_MeasureDspList"))) b->SetDown(Visible);
  });
}
