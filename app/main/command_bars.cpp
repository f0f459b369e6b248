// The bars under the main tool bars in which the running command shows its options
// (the sub-command bar for buttons that act, the sub-input bar for values), the text
// input tool window, and the creation of the command host that fills them.
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QToolBar>
#include <algorithm>

#include "app/commands/cad_sub.h"
#include "app/main/attribute_combos.h"
#include "app/main/cad_main.h"
#include "app/main/main_controls.h"
#include "app/window/cad_mdi.h"
#include "components/controls/shine_speed_button.h"
#include "platform/codepage.h"

namespace {
// A bar in a tool bar, or in a holder (a plain row that a tool bar holds).
QWidget* MakeBar(QWidget* Holder, const char* Name, int MinimumWidth) {
  auto* bar = new QWidget(Holder);
  bar->setObjectName(QString::fromLatin1(Name));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(2, 1, 2, 1);
  row->setSpacing(2);
  row->addStretch(1);
  bar->setMinimumWidth(MinimumWidth);
  // One height for every command: the tallest control the commands lend (a variant
  // grid of two rows) fits, so that no panel pushes the palettes and views down.
  bar->setFixedHeight(std::max(26, 2 * bar->fontMetrics().height() + 6));
  if (auto* toolBar = qobject_cast<QToolBar*>(Holder)) toolBar->addWidget(bar);
  else Holder->layout()->addWidget(bar);
  return bar;
}

// An empty row in a tool bar that takes a bar in and gives it up again without the tool
// bar's own bookkeeping changing.
QWidget* MakeHolder(QToolBar* Bar, const char* Name) {
  auto* holder = new QWidget(Bar);
  holder->setObjectName(QString::fromLatin1(Name));
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  Bar->addWidget(holder);
  return holder;
}
}  // namespace

void TFCadMain::BuildCommandBars() {
  addToolBarBreak(Qt::TopToolBarArea);
  TB_Sub1 = addToolBar(SjisToQString("サブコマンド"));
  TB_Sub1->setObjectName(QStringLiteral("TB_Sub1"));
  Pnl_SubCmd = MakeBar(TB_Sub1, "Pnl_SubCmd", 400);
  // The point-entry bar follows the value bar; where the two do not fit side by side it
  // moves up beside the command bar (the command host decides, TFCadSub::SettleCommandBars).
  MakeHolder(TB_Sub1, "Pnl_SubInp2Up");
  addToolBarBreak(Qt::TopToolBarArea);
  TB_Sub2 = addToolBar(SjisToQString("サブ入力"));
  TB_Sub2->setObjectName(QStringLiteral("TB_Sub2"));
  pnl_SubInp = MakeBar(TB_Sub2, "pnl_SubInp", 400);
  Pnl_SubInp2 = MakeBar(MakeHolder(TB_Sub2, "Pnl_SubInp2Down"), "Pnl_SubInp2", 0);

  TB_SubMText = new QToolBar(SjisToQString("文字入力フォーム"), this);
  TB_SubMText->setObjectName(QStringLiteral("TB_SubMText"));
  addToolBar(Qt::BottomToolBarArea, TB_SubMText);
  pnl_SubMText = MakeBar(TB_SubMText, "pnl_SubMText", 200);

  SB_Mode101 = MakeButton(Pnl_SubCmd, "貼り付け", "貼り付け", 64);
  SB_Mode101->setObjectName(QStringLiteral("SB_Mode101"));
  SB_Mode101->SetGroupIndex(1);
  SB_Mode101->SetAllowAllUp(true);
  SB_Mode101->setVisible(false);
  SB_Mode101->OnClick = [this](TShineSpeedButton&) { SB_Mode101Click(); };

  // Bars and tool windows come back onto the desktop when they are shown.
  for (QToolBar* bar : findChildren<QToolBar*>()) {
    if (bar == TB_SubMText) continue;
    QObject::connect(bar, &QToolBar::visibilityChanged, this, [this, bar](bool) { TB_1VisibleChanged(bar); });
  }
  QObject::connect(TB_SubMText, &QToolBar::visibilityChanged, this, [this](bool Visible) {
    if (!Visible) return;
    const QPoint leftDockEnd = mapToGlobal(QPoint(centralWidget() ? centralWidget()->x() : 0, 0));
    const QPoint topDock = mapToGlobal(QPoint(0, menuBar()->height()));
    KeepToolWindowOnDesktop(TB_SubMText, leftDockEnd.x(), topDock.y());
  });
}

void TFCadMain::AddToCommandBar(QWidget* Bar, QWidget* Control) {
  if (!Bar || !Control) return;
  auto* row = static_cast<QHBoxLayout*>(Bar->layout());
  Control->setParent(Bar);
  // Before the stretch that keeps the controls at the bar's left end.
  row->insertWidget(row->count() - 1, Control);
  if (qobject_cast<QLineEdit*>(Control)) WatchEditShortCuts(Control);
}

void TFCadMain::CreateCommandHost() {
  if (CadSub) return;
  CadSub = new TFCadSub(this);
  TMainAttributes::Of(*this).ApplySelSnapMode();
  // The drawing windows open later and take the filled table; one already open takes it now.
  for (TFCadMDI* w : DrawingWindows())
    for (int slot = 1; slot <= 43; ++slot)
      if (!w->OpeItems[std::size_t(slot)]) w->OpeItems[std::size_t(slot)] = OpeItems[std::size_t(slot)];
}
