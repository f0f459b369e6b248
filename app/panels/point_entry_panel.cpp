/*
 * Builds the form's two rows and carries a typed point to the running command. Enter in X moves to
 * Y; Enter in Y runs ConfirmRow, which feeds the histories, presses the row's take button and
 * picks the next focus from the running operation. The take handlers let RowTypedAsNumbers refuse
 * bad entries before they call the host's callbacks. Construction, lookup and enabling share the
 * two TRowNames tables, so both rows run through the same code.
 */
#include "app/panels/point_entry_panel.h"

#include <QCursor>

#include "app/panels/panel_host.h"
#include "app/panels/history_entry.h"
#include "app/panels/panel_values.h"
#include "app/window/main_link.h"
#include "app/panels/panel_controls.h"
#include "app/window/cad_mdi.h"
#include "app/window/operation_slot.h"
#include "components/view/qpaint_box.h"
#include "components/combos/his_popup_menu.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/shine_speed_button.h"
#include "foundation/geometry_types.h"
#include "model/environment/message_box.h"

namespace {
// Object names of one row's controls, by which Find and PanelControl look them up later. Other
// panels use these names as literals too (the size form lists the end row's), so a name changed
// here has to be changed there.
struct TRowNames {
  const char *Box, *Caption, *X, *Y, *Take, *History, *LabelX, *LabelY;
  const char* Title;
};
const TRowNames StartRow{"GE_pnl_Zz1", "LB_Zz1", "EB_Zz1X", "EB_Zz1Y", "SB_Zz1", "SB_PMH_Zz1", "Label6", "Label8", "始点"};
const TRowNames EndRow{"GE_pnl_Zz2", "Label3", "EB_Zz2X", "EB_Zz2Y", "SB_Zz2", "SB_PMH_Zz2", "Label10", "Label11", "終点"};

// Presses the button in code; null or a control of another type is passed over, because the cast
// then yields null.
void PressAndClick(QWidget* Button) {
  if (auto* b = dynamic_cast<TShineSpeedButton*>(Button)) {
    b->SetDown(true);
    b->Click();
  }
}

void FocusControl(QWidget* W) {
  if (W) W->setFocus();
}
}  // namespace

const char* const PointEntryRefusal = "座標には -1E15 から 1E15 までの数値を入力してください";

TFCadSubS04::TFCadSubS04(TPanelHost& Owner) : TFCadSubPanel(Owner, 4, "端部形状") {
  WallpaperPanels = {"GE_pnl_Zz1", "GE_pnl_Zz2"};
  for (const TRowNames* row : {&StartRow, &EndRow}) {
    const bool start = row == &StartRow;
    QWidget* box = MakePanelBox(this, row->Box, 300);
    int x = 2;
    MakePanelLabel(box, row->Caption, row->Title, x, 28);
    MakePanelLabel(box, row->LabelX, "X", x, 10);
    TRxCalcEdit* ex = MakeNumEdit(box, row->X, x, 80);
    MakePanelLabel(box, row->LabelY, "Y", x, 10);
    TRxCalcEdit* ey = MakeNumEdit(box, row->Y, x, 80);
    TShineSpeedButton* take = MakeToolButton(box, row->Take, "→", x, 22);
    TShineSpeedButton* history = MakeHistoryButton(box, row->History, x, start ? 1 : 2);
    for (TRxCalcEdit* e : {ex, ey}) {
      Host.Main.WatchEditShortCuts(e);
      e->SetMaxMagnitude(MaxDrawingCoordinate);
    }
    // 13 is Enter. The edit's pointer is captured by value, since the loop's variable is gone by
    // the time a key arrives.
    RelayPanelKeys(ex, [ey](int Key) {
      if (Key != 13) return false;
      ey->setFocus();
      return true;
    });
    RelayPanelKeys(ey, [this, start](int Key) {
      if (Key != 13) return false;
      ConfirmRow(start);
      return true;
    });
    take->OnClick = [this, start](TShineSpeedButton&) { start ? SB_Zz1Click() : SB_Zz2Click(); };
    history->OnClick = [this, start](TShineSpeedButton&) {
      // The menu is looked up at the click, not when the form is built, so the host may fill it in
      // later; while it is null nothing opens.
      if (THisPopupMenu* menu = start ? Host.PMH_Zz1 : Host.PMH_Zz2) menu->Popup(QCursor::pos().x(), QCursor::pos().y());
    };
    if (start) {
      TShineSpeedButton* pos = MakeToolButton(box, "SB_Pos", "相対", x, 34, 0, 1);
      SetHint(pos, "ボタンが\r\nアップ状態で絶対座標指定\r\nダウン状態で相対座標指定");
      pos->OnClick = [this](TShineSpeedButton&) { SB_PosClick(); };
    }
  }
}

// The setting lives in the main window and outlasts the form, so the button is set from it here
// and SB_PosClick writes it back.
void TFCadSubS04::Setup() {
  if (auto* pos = Get<TShineSpeedButton>("SB_Pos")) pos->SetDown(Host.Main.PointRelative);
}

void TFCadSubS04::SB_PosClick() {
  if (auto* pos = Get<TShineSpeedButton>("SB_Pos")) Host.Main.PointRelative = pos->Down();
}

void TFCadSubS04::SB_Zz1Click() {
  // The drawing check comes first because CachedDrawing is dereferenced below. The host's callback
  // must be bound by then: calling an empty std::function throws.
  if (IsNoDrawing() || !RowTypedAsNumbers(true)) return;
  CachedDrawing->Input.View = 1;
  Host.SB_Zz1Click();
}

void TFCadSubS04::SB_Zz2Click() {
  if (IsNoDrawing() || !RowTypedAsNumbers(false)) return;
  CachedDrawing->Input.View = 1;
  Host.SB_Zz2Click();
}

bool TFCadSubS04::RowTypedAsNumbers(bool Start) {
  const TRowNames& row = Start ? StartRow : EndRow;
  for (const char* name : {row.X, row.Y}) {
    auto* edit = dynamic_cast<TRxCalcEdit*>(Find(name));
    // X is asked before Y and the loop ends at the first refusal, so two bad edits give one
    // message. An edit that is not found counts as accepted.
    if (!edit || !edit->TakeRefusal()) continue;
    // A point of what was there before would be drawn where nobody asked for it.
    CadMessageDlg(PointEntryRefusal, mtError, {mbOK}, 0, this);
    edit->setFocus();
    // With the refused text selected, the next typing replaces it.
    edit->selectAll();
    return false;
  }
  return true;
}

void TFCadSubS04::ConfirmRow(bool Start) {
  const TRowNames& row = Start ? StartRow : EndRow;
  // A row with a zero coordinate is taken but not remembered.
  if (ControlValue(Find(row.X)) != 0 && ControlValue(Find(row.Y)) != 0) {
    // Enter in either row stores both rows, each in its own history: with start (10, 20) and end
    // (30, 40), the first menu gets 10 and 20, the second 30 and 40. A menu the host has not made
    // is skipped.
    const std::pair<THisPopupMenu*, const TRowNames*> histories[] = {{Host.PMH_Zz1, &StartRow}, {Host.PMH_Zz2, &EndRow}};
    for (const auto& h : histories) {
      if (!h.first) continue;
      h.first->AddHistory(PairHistoryEntry(ControlValue(Find(h.second->X)), ControlValue(Find(h.second->Y))));
      h.first->SaveHistory();
    }
  }
  PressAndClick(Find(row.Take));
  // Read after the press, so the focus follows the operation as the take button left it.
  const int ope = Host.Main.OpeType;
  if (Start) {
    // While the size switch is on, form 7 hides the end row, so the focus must return to the start
    // row instead of a hidden edit. If form 7 does not exist, PanelControl gives nullptr, which
    // ControlChecked reads as off.
    const bool fixedRect = ope == OpeSlot::Rect && ControlChecked(Host.PanelControl(7, "SI_Rect_SW_Size"));
    if (fixedRect || ope == OpeSlot::Circle || ope == OpeSlot::MultiText || ope == OpeSlot::Point) FocusControl(Find("EB_Zz1X"));
    else if (ope == OpeSlot::Line || ope == OpeSlot::Rect || ope == OpeSlot::LeaderText ||
        ope == OpeSlot::DoubleLine) FocusControl(Find("EB_Zz2X"));
  } else if (ope != OpeSlot::LeaderText) {
    // In a continuous run the next entry is another end point; otherwise it begins with a start
    // point. For LeaderText the focus is not moved here.
    FocusControl(Find(Host.Main.ContinuousOn ? "EB_Zz2X" : "EB_Zz1X"));
  }
}

// --- The rows as the host switches them ---

void TPanelHost::Zz1EnableChange(bool On) { EnablePointEntryRow(*this, true, On); }
void TPanelHost::Zz2EnableChange(bool On) { EnablePointEntryRow(*this, false, On); }

// While form 4 is not created, PanelControl returns nullptr for each name and the call has no
// effect.
void EnablePointEntryRow(const TPanelHost& Host, bool StartRow_, bool On) {
  const TRowNames& Row = StartRow_ ? StartRow : EndRow;
  for (const char* edit : {Row.X, Row.Y})
    if (QWidget* w = Host.PanelControl(4, edit)) {
      w->setEnabled(On);
      SetEditEnabledLook(w, On);
    }
  for (const char* button : {Row.History, Row.Take})
    if (QWidget* w = Host.PanelControl(4, button)) w->setEnabled(On);
}
