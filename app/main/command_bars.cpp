// The bars under the main tool bars in which the running command shows its options
// (the sub-command bar for buttons that act, the sub-input bar for values), the text
// input tool window, and the creation of the command host that fills them.
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>

#include "app/commands/cad_sub.h"
#include "app/main/attribute_combos.h"
#include "app/main/cad_main.h"
#include "app/main/main_controls.h"
#include "app/window/cad_mdi.h"
#include "components/controls/shine_speed_button.h"
#include "platform/codepage.h"

namespace {
// A command bar seen through a strip as wide as its tool bar gives it. The bar is as wide
// as its command's controls reach; where the window is narrower, arrows at the strip's
// ends (and the mouse wheel) scroll the bar, and a control that takes the focus is
// scrolled into view. The window never grows to hold a command's bar, so the drawing
// keeps its size whatever command starts.
class TBarStrip : public QScrollArea {
public:
  TBarStrip(QWidget* Bar, QWidget* Parent) : QScrollArea(Parent) {
    setObjectName(Bar->objectName() + QStringLiteral("Strip"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setWidget(Bar);
    setFixedHeight(Bar->maximumHeight());
    Bar->installEventFilter(this);
    for (int side = 0; side < 2; ++side) {
      auto* arrow = new QToolButton(this);
      arrow->setObjectName(side == 0 ? QStringLiteral("ScrollLeft") : QStringLiteral("ScrollRight"));
      arrow->setArrowType(side == 0 ? Qt::LeftArrow : Qt::RightArrow);
      arrow->setAutoRepeat(true);
      arrow->setFocusPolicy(Qt::NoFocus);
      arrow->hide();
      QObject::connect(arrow, &QToolButton::clicked, this, [this, side] { Step(side == 0 ? -1 : 1); });
      Arrows[side] = arrow;
    }
    QObject::connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { PlaceArrows(); });
    QObject::connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceArrows(); });
  }
  // As wide as the whole bar when there is room; narrow enough for any window else.
  QSize sizeHint() const override {
    const QWidget* bar = widget();
    return {bar ? std::max(bar->minimumWidth(), bar->minimumSizeHint().width()) : 0, height()};
  }
  QSize minimumSizeHint() const override { return {std::min(sizeHint().width(), MinimumStrip), height()}; }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    // A bar whose controls changed asks for another width.
    if (Watched == widget() && (Event->type() == QEvent::LayoutRequest || Event->type() == QEvent::Resize))
      updateGeometry();
    return QScrollArea::eventFilter(Watched, Event);
  }
  void resizeEvent(QResizeEvent* Event) override {
    QScrollArea::resizeEvent(Event);
    PlaceArrows();
  }
  void wheelEvent(QWheelEvent* Event) override {
    const QPoint d = Event->angleDelta();
    const int delta = d.x() != 0 ? d.x() : d.y();
    if (delta == 0) return;
    Step(delta > 0 ? -1 : 1);
    Event->accept();
  }

private:
  static constexpr int MinimumStrip = 120;
  void Step(int Direction) {
    QScrollBar* s = horizontalScrollBar();
    s->setValue(s->value() + Direction * std::max(20, viewport()->width() * 3 / 4));
  }
  void PlaceArrows() {
    const QScrollBar* s = horizontalScrollBar();
    const int w = std::max(12, height() / 2);
    Arrows[0]->setGeometry(0, 0, w, height());
    Arrows[1]->setGeometry(width() - w, 0, w, height());
    Arrows[0]->setVisible(s->value() > s->minimum());
    Arrows[1]->setVisible(s->value() < s->maximum());
    for (QToolButton* a : Arrows) a->raise();
  }
  QToolButton* Arrows[2] = {nullptr, nullptr};
};

// A bar in a tool bar (seen through a strip), or in a holder (a plain row that a tool
// bar holds).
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
  if (auto* toolBar = qobject_cast<QToolBar*>(Holder)) toolBar->addWidget(new TBarStrip(bar, toolBar));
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
  Pnl_SubInp2Up = MakeHolder(TB_Sub1, "Pnl_SubInp2Up");
  addToolBarBreak(Qt::TopToolBarArea);
  TB_Sub2 = addToolBar(SjisToQString("サブ入力"));
  TB_Sub2->setObjectName(QStringLiteral("TB_Sub2"));
  pnl_SubInp = MakeBar(TB_Sub2, "pnl_SubInp", 400);
  Pnl_SubInp2Down = MakeHolder(TB_Sub2, "Pnl_SubInp2Down");
  Pnl_SubInp2 = MakeBar(Pnl_SubInp2Down, "Pnl_SubInp2", 0);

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
