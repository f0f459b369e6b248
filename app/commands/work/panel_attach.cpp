// Lending option panel controls to the main window's command bars and taking them
// back: the attach routines the command starts share, the detach routines their ends
// share, the return of a command's controls at its finish, and the settling of the
// bars after a lending.
#include "app/commands/work/command_panels.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolBar>
#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "app/panels/panel_values.h"
#include "app/panels/sub_panel_form.h"
#include "app/window/main_link.h"
#include "components/controls/radio_grid.h"
#include "components/controls/rx_switch.h"
#include "components/rich_edit/s_rich_edit.h"
#include "platform/codepage.h"

namespace {
using TNames = std::vector<std::string>;

const TNames FillToCommandBar = {"SG_Curve", "SG_Poly", "SB_PolyMode", "SB_Poly_Ok", "CHB_MakePolygon"};
// CB_FillColor and CB_FillColor2 (the host's) go between SB_PolyPos and BV_Poly3.
const TNames FillToInputBarFirst = {"SB_PolyPos"};
const TNames FillToInputBarRest = {"BV_Poly3", "LB_Poly4",  "LB_Poly5", "CB_Alpha",   "CB_Ptn",     "CB_PolySu",
                                   "LB_Poly1", "LB_Poly2",  "LB_Poly3", "BV_Poly1",   "BV_Poly2",   "SB_CurveOk",
                                   "CHB_CClose", "SI_Rect_BV_2"};
const TNames LineToCommandBar = {"GE_Pnl_Line", "SC_Line_SB_Ok", "SC_Line_CHB_Cnt", "SC_Line_BV_1"};
const TNames MeasureToCommandBar = {"GE_Pnl_Measure2"};
const TNames MeasureToInputBar = {"GE_Pnl_Keta", "GE_Pnl_Measure"};
const TNames TextToCommandBar = {"SC_Update_Ok",     "SC_Text_SB_Ok",      "SC_Text_BV_1", "SI_Text_CHB_AddBox",
                                 "CHB_FontOutLine",  "CHB_FontHorizontal", "CHB_FontVertical", "BV_TEXT3",
                                 "CHB_Renzoku"};
const TNames TextToInputBar = {
    "SC_Update_CHB_Syu", "SC_Update_CHB_Pen", "SC_Update_CHB_Lay", "SC_Update_CHB_Haba", "SI_Text_LB_1",
    "SI_Text_BV_1", "SI_Text_LB_2", "SI_Text_BV_2", "SI_Text_LB_3", "SI_Text_BV_3", "SI_Text_BV_4",
    "SC_Update_CHB_Text", "SC_Update_CHB_SyuMoji", "SI_Text_CB_TextType", "SI_Text_CB_TextMaster",
    "SI_Text_CB_TKkdFix", "SI_Text_SB_Kiten", "PMH_MKkd", "BV_TEXT2", "LB_Text2", "CB_Text2_EndSize1",
    "CB_Text2_End1", "BV_Text2r", "CHB_Text2r", "LB_Text2r", "EB_Text2r", "PMH_Text2r", "LB_Text2rmm"};

// Where each group of the text panel goes home to.
struct TTextHome {
  const char* Holder;  // nullptr: the form itself
  TNames Names;
};
const std::vector<TTextHome>& TextHomes() {
  static const std::vector<TTextHome> homes = {
      {"PnlCom_Text4",
       {"SC_Update_Ok", "SC_Update_CHB_Syu", "SC_Update_CHB_Pen", "SC_Update_CHB_Lay", "SC_Update_CHB_Haba",
        "SC_Update_CHB_Text", "SC_Update_CHB_SyuMoji"}},
      {"PnlCom_Text1",
       {"SC_Text_SB_Ok", "SC_Text_BV_1", "SI_Text_CHB_AddBox", "CHB_FontOutLine", "CHB_FontHorizontal",
        "CHB_FontVertical"}},
      {"PnlCom_Text2",
       {"SI_Text_LB_1", "SI_Text_LB_2", "SI_Text_LB_3", "SI_Text_BV_2", "SI_Text_BV_3", "SI_Text_BV_4",
        "SI_Text_CB_TextType", "SI_Text_CB_TextMaster", "SI_Text_CB_TKkdFix", "SI_Text_SB_Kiten", "PMH_MKkd"}},
      {nullptr, {"PnlCom_Text"}},
      {"PnlCom_Text3",
       {"BV_TEXT3", "CHB_Renzoku", "BV_TEXT2", "LB_Text2", "CB_Text2_EndSize1", "CB_Text2_End1", "BV_Text2r",
        "CHB_Text2r", "LB_Text2r", "EB_Text2r", "PMH_Text2r", "LB_Text2rmm"}},
  };
  return homes;
}

// The option panel form a control belongs to, before it is lent.
const TFCadSubPanel* SourceForm(const QWidget* Control) {
  for (const QWidget* w = Control->parentWidget(); w; w = w->parentWidget())
    if (const auto* form = dynamic_cast<const TFCadSubPanel*>(w)) return form;
  return nullptr;
}

// Reparents a control into a bar, keeping whether it is meant to be shown. The control
// remembers which form lent it and when, so that the bar can keep each form's controls
// together in the order the forms came (a control of the host itself joins the form
// lent just before it).
void PlaceInBar(QWidget* Bar, QWidget* Control) {
  if (!Bar || !Control) return;
  const bool shown = !Control->isHidden();
  const TFCadSubPanel* form = SourceForm(Control);
  const qulonglong source = form ? qulonglong(quintptr(form)) : Bar->property("kvLastLentForm").toULongLong();
  if (form) Bar->setProperty("kvLastLentForm", source);
  const int seq = Bar->property("kvLentSeq").toInt() + 1;
  Bar->setProperty("kvLentSeq", seq);
  Control->setParent(Bar);
  Control->setProperty("kvLentForm", source);
  Control->setProperty("kvLentSeq", seq);
  Control->setVisible(shown);
}

void PlaceAll(TFCadSubPanel& Panel, const TNames& Names, QWidget* Bar) {
  for (const std::string& name : Names) PlaceInBar(Bar, Panel.Find(name));
}

// The focus goes to a main-window edit first, so that no control being moved keeps it.
void FocusAwayFromPanels(TMainLink& Main) {
  if (Main.edtOver) Main.edtOver->setFocus();
}
}  // namespace

void TCommandPanels::AttachFillPanel() {
  TFCadSubPanel* panel = EnsureSubPanel(13);
  if (!panel) return;
  PlaceAll(*panel, FillToCommandBar, Main.Pnl_SubCmd);
  PlaceAll(*panel, FillToInputBarFirst, Main.pnl_SubInp);
  for (const char* own : {"CB_FillColor", "CB_FillColor2"}) PlaceInBar(Main.pnl_SubInp, PanelControl(0, own));
  PlaceAll(*panel, FillToInputBarRest, Main.pnl_SubInp);
  panel->ApplySkin();
}

void TCommandPanels::DetachFillPanel() {
  FocusAwayFromPanels(Main);
  if (!SubPanel(13)) return;
  GiveBack(13, FillToCommandBar);
  GiveBack(13, FillToInputBarFirst);
  GiveBack(13, FillToInputBarRest);
  FreeSubPanel(13);
}

namespace {
// The lent controls keep the places their panels gave them; panels that never show
// together in the panel forms may share a place, and a bar's own (laid-out) controls
// may sit where a lent one was put. Each shown control that overlaps one before it
// moves right past it, so no caption overprints another or a combo.
// A caption (a label's, a check box's) that the panel's width would cut takes the width
// it needs: the panels give their captions the widths of another system's font.
// A list of choices is as wide as its longest choice needs.
int NeededWidth(QWidget* W) {
  auto* combo = qobject_cast<QComboBox*>(W);
  if (!combo) return W->sizeHint().width();
  if (combo->isEditable()) return W->width();
  int widest = 0;
  for (int i = 0; i < combo->count(); ++i)
    widest = std::max(widest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
  QStyleOptionComboBox opt;
  opt.initFrom(combo);
  const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
  return W->width() + std::max(0, widest - field.width());
}

void WidenCaption(QWidget* W) {
  const bool captioned = qobject_cast<QLabel*>(W) || qobject_cast<QCheckBox*>(W) || qobject_cast<QRadioButton*>(W) ||
                         qobject_cast<QComboBox*>(W);
  if (!captioned || W->layout() || W->minimumWidth() == W->maximumWidth()) return;
  if (W->parentWidget() && W->parentWidget()->layout() && W->parentWidget()->layout()->indexOf(W) >= 0) return;
  const int need = NeededWidth(W), grow = need - W->width();
  if (grow <= 0) return;
  // In a panel box, what follows on the caption's row moves over by what it grew.
  const QRect before = W->geometry();
  W->resize(need, W->height());
  QWidget* box = W->parentWidget();
  if (!box || box->layout()) return;
  for (QWidget* s : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (s != W && !s->isWindow() && s->x() >= before.right() - 1 && s->y() <= before.bottom() &&
        s->geometry().bottom() >= before.top())
      s->move(s->x() + grow, s->y());
}

// A variant list taller than the bar shows the rows that fit and scrolls to the others.
void FitGridToBar(QWidget* W, const QWidget* Bar) {
  auto* grid = dynamic_cast<TRadioGrid*>(W);
  if (!grid) return;
  const int room = Bar->height() - W->mapTo(Bar, QPoint(0, 0)).y();
  grid->SetShownRows(grid->RowsInHeight(room));
}

void SettleBar(QWidget* Bar) {
  if (!Bar) return;
  if (QLayout* row = Bar->layout()) {
    // The bar's own controls are never squeezed below what they need.
    const int need = row->minimumSize().width();
    if (Bar->minimumWidth() != Bar->maximumWidth() && Bar->minimumWidth() < need) Bar->setMinimumWidth(need);
    if (Bar->width() < Bar->minimumWidth()) Bar->resize(Bar->minimumWidth(), Bar->height());
    row->activate();
  }
  std::vector<QWidget*> fixed, free;
  for (QObject* o : Bar->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isHidden() || w->isWindow()) continue;
    const bool laidOut = Bar->layout() && Bar->layout()->indexOf(w) >= 0;
    (laidOut ? fixed : free).push_back(w);
  }
  for (QWidget* w : free) {
    QList<QWidget*> all = w->findChildren<QWidget*>();
    all.push_back(w);
    for (QWidget* c : all) {
      if (c->isHidden()) continue;
      WidenCaption(c);
      FitGridToBar(c, Bar);
    }
  }
  // Each lending form's controls stay together, the forms in the order they came (the
  // bar's own controls first), and within a form from left to right: forms whose own
  // places overlap are not interleaved.
  std::unordered_map<qulonglong, int> firstLent;
  for (const QWidget* w : free) {
    const QVariant src = w->property("kvLentForm");
    if (!src.isValid()) continue;
    const int seq = w->property("kvLentSeq").toInt();
    auto at = firstLent.emplace(src.toULongLong(), seq).first;
    at->second = std::min(at->second, seq);
  }
  const auto groupOf = [&](const QWidget* W) {
    const QVariant src = W->property("kvLentForm");
    return src.isValid() ? firstLent[src.toULongLong()] : 0;
  };
  std::stable_sort(free.begin(), free.end(), [&](const QWidget* A, const QWidget* B) {
    const int ga = groupOf(A), gb = groupOf(B);
    return ga != gb ? ga < gb : A->x() < B->x();
  });
  std::vector<QRect> taken;
  for (const QWidget* w : fixed) taken.push_back(w->geometry());
  constexpr int Gap = 2;
  // A lent form's controls start right after those of the forms before it (keeping
  // their places among themselves); the bar's own controls stay where they are.
  int reachOfFree = 0, group = 0, shift = 0;
  for (std::size_t i = 0; i < free.size(); ++i) {
    QWidget* w = free[i];
    // A panel box is as wide as the shown controls in it, which would be cut off else.
    const int inner = w->childrenRect().isEmpty() ? 0 : w->childrenRect().right() + 1;
    if (inner > w->width()) w->resize(inner, w->height());
    if (const int g = groupOf(w); g != group || i == 0) {
      group = g;
      shift = 0;
      if (g != 0) {
        int left = w->x();
        for (std::size_t j = i; j < free.size() && groupOf(free[j]) == g; ++j) left = std::min(left, free[j]->x());
        shift = reachOfFree + Gap - left;
      }
    }
    // Within a lent form, a wide hole left by its hidden controls closes up.
    constexpr int Hole = 24;
    if (group != 0 && i > 0 && groupOf(free[i - 1]) == group) {
      const int hole = w->x() + shift - (free[i - 1]->x() + free[i - 1]->width());
      if (hole > Hole) shift -= hole - Gap;
    }
    QRect r = w->geometry().translated(shift, 0);
    for (bool moved = true; moved;) {
      moved = false;
      for (const QRect& t : taken)
        if (t.intersects(r)) {
          r.moveLeft(t.right() + 1 + Gap);
          moved = true;
        }
    }
    if (r.topLeft() != w->pos()) w->move(r.topLeft());
    taken.push_back(r);
    reachOfFree = std::max(reachOfFree, r.right() + 1);
  }
  // The bar is as wide as its controls reach, so that the bar after it in the same tool
  // bar starts past them; a bar of fixed width (the command chose it) stays so.
  if (Bar->minimumWidth() == Bar->maximumWidth()) return;
  const char* base = "kvBaseMinimumWidth";
  if (!Bar->property(base).isValid()) Bar->setProperty(base, Bar->minimumWidth());
  int reach = Bar->property(base).toInt();
  for (const QRect& t : taken) reach = std::max(reach, t.right() + 1 + Gap);
  if (reach != Bar->minimumWidth()) Bar->setMinimumWidth(reach);
}
}  // namespace

namespace {
QWidget* PointBarHolder(QWidget* Holder, const char* Name) {
  if (!Holder || !Holder->layout()) throw std::logic_error(std::string("no point-entry bar holder ") + Name);
  return Holder;
}

// Where the point-entry rows fit: after the command's values, else beside its command
// bar (which has room: its width is the command's fixed one), else after the values
// all the same (the tool bar's overflow then holds them).
void PlacePointBar(TMainLink& Main) {
  QWidget* points = Main.Pnl_SubInp2;
  if (!points || !Main.pnl_SubInp || !Main.Pnl_SubCmd) return;
  QWidget* down = PointBarHolder(Main.Pnl_SubInp2Down, "Pnl_SubInp2Down");
  QWidget* up = PointBarHolder(Main.Pnl_SubInp2Up, "Pnl_SubInp2Up");
  QWidget& top = Main.MainWidget();
  // The tool bar's handle, spacing and extension button, and a little air.
  constexpr int Slack = 48;
  const auto endOf = [&](QWidget* Bar, int Width) { return Bar->mapTo(&top, QPoint(0, 0)).x() + Width; };
  const int need = points->minimumWidth() + Slack;
  const bool fitsDown = endOf(Main.pnl_SubInp, Main.pnl_SubInp->minimumWidth()) + need <= top.width();
  const bool fitsUp = endOf(Main.Pnl_SubCmd, Main.Pnl_SubCmd->width()) + need <= top.width();
  QWidget* holder = fitsDown || !fitsUp ? down : up;
  if (points->parentWidget() == holder) return;
  const bool shown = !points->isHidden();
  points->setParent(holder);
  holder->layout()->addWidget(points);
  points->setVisible(shown);
  holder->updateGeometry();
  for (QWidget* other : {down, up})
    if (auto* bar = qobject_cast<QToolBar*>(other->parentWidget())) bar->updateGeometry();
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  SettleBar(points);
}
}  // namespace

void TCommandPanels::SettleCommandBars() {
  for (QWidget* bar : {Main.Pnl_SubCmd, Main.pnl_SubInp, Main.Pnl_SubInp2, Main.pnl_SubMText}) SettleBar(bar);
  PlacePointBar(Main);
}

void TCommandPanels::LendControls(int N, const std::vector<std::string>& Names, QWidget* Bar) {
  if (TFCadSubPanel* panel = SubPanel(N)) PlaceAll(*panel, Names, Bar);
}

void TCommandPanels::ReturnControls(int N, const std::vector<std::string>& Names) {
  GiveBack(N, Names);
  FreeSubPanel(N);
}

void TCommandPanels::AttachLinePanel() {
  TFCadSubPanel* panel = EnsureSubPanel(17);
  if (!panel) return;
  PlaceAll(*panel, LineToCommandBar, Main.Pnl_SubCmd);
  panel->ApplySkin();
}

void TCommandPanels::AttachMeasurePanel() {
  TFCadSubPanel* panel = EnsureSubPanel(18);
  if (!panel) return;
  PlaceAll(*panel, MeasureToCommandBar, Main.Pnl_SubCmd);
  PlaceAll(*panel, MeasureToInputBar, Main.pnl_SubInp);
  panel->ApplySkin();
}

void TCommandPanels::DetachMeasurePanel() {
  FocusAwayFromPanels(Main);
  if (!SubPanel(18)) return;
  GiveBack(18, MeasureToCommandBar);
  GiveBack(18, MeasureToInputBar);
  FreeSubPanel(18);
}

void TCommandPanels::AttachTextPanel() {
  TFCadSubPanel* panel = EnsureSubPanel(8);
  if (!panel) return;
  PlaceAll(*panel, TextToCommandBar, Main.Pnl_SubCmd);
  PlaceAll(*panel, TextToInputBar, Main.pnl_SubInp);
  // The text bar holds the text box and, beside it, the font group.
  PlaceInBar(Main.pnl_SubMText, panel->Find("PnlCom_Text"));
  const char* outline[] = {"CHB_FontOutLine", "CHB_FontHorizontal", "CHB_FontVertical"};
  for (std::size_t i = 0; i < 3; ++i) SetControlChecked(panel->Find(outline[i]), Main.TextOutline[i]);
  panel->ApplySkin();
  if (auto* box = dynamic_cast<TSRichEdit*>(PanelControl(0, "CB_MTextBox"))) {
    // The selection-change event stays out of the clearing.
    const auto selection = std::move(box->OnSelectionChange);
    box->OnSelectionChange = nullptr;
    box->Lines.Clear();
    box->SetVertical(false);
    box->OnSelectionChange = selection;
  }
}

void TCommandPanels::DetachTextPanel() {
  FocusAwayFromPanels(Main);
  if (!SubPanel(8)) return;
  for (const TTextHome& home : TextHomes()) GiveBack(8, home.Names, home.Holder);
  FreeSubPanel(8);
}

