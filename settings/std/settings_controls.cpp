/*
 * Lets a page control draw its own tabs and a grid control the input method of its cell editors,
 * both by hooking into Qt's own extension points. The tab bar gets a proxy style that catches the
 * drawing of a tab and calls OnDrawTab, or writes the caption itself if no handler is set. The
 * grid gets a delegate that names each new editor and hands it back, so the stored mode reaches
 * editors opened later as well as one already open.
 */
#include "settings/std/settings_controls.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionTab>
#include <QStyledItemDelegate>
#include <QTabBar>

#include "platform/system_colors.h"
#include "platform/named_child.h"

namespace {

// Draws the tabs of an owner-drawn page control through its owner.
class TOwnerTabStyle : public QProxyStyle {
public:
  explicit TOwnerTabStyle(TPageControlEx* Control) : Control(Control) {}
  void drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                   const QWidget* Widget) const override {
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(Option);
    // Anything but a tab of this very bar goes to the base style, so other elements keep their
    // normal look.
    if (Element != CE_TabBarTab || !tab || !Control->OwnerDraw() || Widget != Control->tabBar()) {
      QProxyStyle::drawControl(Element, Option, Painter, Widget);
      return;
    }
    const bool active = (tab->state & State_Selected) != 0;
    // The active tab is drawn 2 pixels further right than the others, and both kinds 1 pixel lower
    // than their own rectangle.
    QRect r = tab->rect.translated(active ? 2 : 0, 1);
    Painter->save();
    Painter->fillRect(r, ColorToQColor(clBtnFace));
    // Looked up from the centre of the unshifted rectangle, which surely lies within the tab.
    const int index = Control->tabBar()->tabAt(tab->rect.center());
    if (Control->OnDrawTab) {
      Control->OnDrawTab(*Control, index, r, active);
    } else {
      Painter->setFont(Control->font());
      Painter->drawText(r.topLeft() + QPoint(2, 2 + Painter->fontMetrics().ascent()), tab->text);
    }
    Painter->restore();
  }

private:
  TPageControlEx* Control;
};

// Hands every new cell editor of the grid to the grid, which sets its input method.
class TImeDelegate : public QStyledItemDelegate {
public:
  TImeDelegate(QObject* Parent, std::function<void(QWidget*)> Made) : QStyledItemDelegate(Parent), Made(std::move(Made)) {}
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QWidget* e = QStyledItemDelegate::createEditor(Parent, Option, Index);
    if (e) {
      // InplaceEditor finds the open editor by this name, so the two strings must stay equal.
      e->setObjectName(QStringLiteral("InplaceEditor"));
      Made(e);
    }
    return e;
  }

private:
  std::function<void(QWidget*)> Made;
};

}  // namespace

TPageControlEx::TPageControlEx(QWidget* Parent) : QTabWidget(Parent) {}

void TPageControlEx::SetOwnerDraw(bool Value) {
  if (FOwnerDraw == Value) return;
  FOwnerDraw = Value;
  if (FOwnerDraw) {
    // setStyle does not take ownership, so the style is made a child of the tab bar and is deleted
    // with it.
    auto* style = new TOwnerTabStyle(this);
    style->setParent(tabBar());
    tabBar()->setStyle(style);
  } else {
    // A null style puts the bar back on the application's style; the proxy object lives on as a
    // child of the bar.
    tabBar()->setStyle(nullptr);
  }
  tabBar()->update();
}

void TPageControlEx::SetTabPositionEx(TTabPositionEx Value) {
  if (FTabPosition == Value) return;
  FTabPosition = Value;
  ApplyPosition();
}

void TPageControlEx::ApplyPosition() {
  // Left and right tabs stand in a vertical bar on that side.
  switch (FTabPosition) {
    case tpeTop: setTabPosition(North); break;
    case tpeBottom: setTabPosition(South); break;
    case tpeLeft: setTabPosition(West); break;
    case tpeRight: setTabPosition(East); break;
  }
}

TImeStrGrid::TImeStrGrid(QWidget* Parent) : QTableWidget(Parent) {
  // The grid owns the delegate as its parent, since setItemDelegate does not; the captured pointer
  // to the grid thus stays valid for the delegate's life.
  setItemDelegate(new TImeDelegate(this, [this](QWidget* e) { ApplyTo(e); }));
}

void TImeStrGrid::SetImeMode(TImeMode Value) {
  FImeMode = Value;
  if (QWidget* e = InplaceEditor()) ApplyTo(e);
}

QWidget* TImeStrGrid::InplaceEditor() const {
  // Only while a cell is being edited.
  return FindNamedChild<QWidget>(*viewport(), "InplaceEditor");
}

// imDisable and imClose have the same effect here, as do imOpen and imDontCare.
void TImeStrGrid::ApplyTo(QWidget* Editor) const {
  const bool off = FImeMode == imDisable || FImeMode == imClose;
  Editor->setAttribute(Qt::WA_InputMethodEnabled, !off);
  Editor->setInputMethodHints(off ? Qt::ImhLatinOnly | Qt::ImhNoPredictiveText : Qt::ImhNone);
}
