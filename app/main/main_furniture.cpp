// The main window's furniture: two view switches, the rule that brings tool bars and
// tool windows back onto the desktop, and the status bar sized to its font.
#include <QAction>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolTip>

#include "app/main/cad_main.h"
#include "app/window/cad_mdi.h"
#include "app/window/render/render_shared.h"
#include "components/controls/msg_scr.h"
#include "components/view/qpaint_box.h"
#include "platform/desktop_placement.h"

void TFCadMain::PMK_DspTraceLineClick() {
  if (NoActiveDrawing()) return;
  SetThickLineDisplay(!PMK_DspTraceLine->isChecked());
  CurrentDrawing->DrawArea->Invalidate();
}

void TFCadMain::SetThickLineDisplay(bool On) {
  ThickLineDisplay = On;
  // The renderer reads its own switch: the flag alone changed the tick and nothing drawn.
  RenderShared().ShowThickLines = On;
  if (PMK_DspTraceLine) PMK_DspTraceLine->setChecked(On);
}

void TFCadMain::PMK_ScrollClick() {
  PMK_Scroll->setChecked(!PMK_Scroll->isChecked());
  const std::vector<TFCadMDI*> windows = DrawingWindows();
  for (auto w = windows.rbegin(); w != windows.rend(); ++w) (*w)->ShowRulersAndScrollBars();
}

void TFCadMain::TB_1VisibleChanged(QWidget* Sender) {
  auto* bar = qobject_cast<QToolBar*>(Sender);
  if (!bar || !bar->isVisible() || !bar->isWindow()) return;
  const QScreen* screen = bar->screen();
  if (!screen) return;
  bar->move(KeepFormOnDesktop(bar->frameGeometry(), screen->availableGeometry()));
}

void TFCadMain::KeepToolWindowOnDesktop(QWidget* Window, int Left, int Top) {
  if (!Window || !Window->isWindow()) return;
  const QScreen* screen = Window->screen();
  if (!screen) return;
  Window->move(KeepControlOnDesktop(Window->frameGeometry(), screen->availableGeometry(), Left, Top));
}

void TFCadMain::FitStatusBarHeight() {
  // Measured on a scratch bitmap, as the text will be drawn, not on the screen.
  QImage scratch(8, 8, QImage::Format_RGB32);
  const bool systemFont = !statusBar()->testAttribute(Qt::WA_SetFont);
  const QFont font = systemFont ? QToolTip::font() : statusBar()->font();
  const QFontMetrics metrics(font, &scratch);
  const int height = metrics.height();
  statusBar()->setFixedHeight(height > 0 ? height + 8 : 19);
  if (!MsgSCR1) {
    MsgSCR1 = new TMsgSCR(statusBar());
    MsgSCR1->setObjectName(QStringLiteral("MsgSCR1"));
    MsgSCR1->hide();
    statusBar()->addPermanentWidget(MsgSCR1);
  }
  MsgSCR1->setFont(font);
  const QFontMetrics own(MsgSCR1->font(), &scratch);
  MsgSCR1->setFixedHeight(own.height() > 0 ? own.height() + 8 : 20);
}
