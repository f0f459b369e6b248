/*
 * Builds the point command's form and copies changes in its controls straight into the main
 * window's settings. The shape also decides whether the size and angle controls show, the size
 * goes into the drawing's input settings as well, and a new angle repaints the drawing. Enter in
 * either edit hands the focus to the drawing; in the size edit it first stores the size in the
 * history. The starting shape and size are set before the change signals are connected, so setting
 * them does not run the handlers.
 */
#include "app/panels/point_marker_panel.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <algorithm>
#include <cmath>

#include "app/panels/panel_host.h"
#include "app/panels/history_entry.h"
#include "app/window/main_link.h"
#include "app/panels/panel_controls.h"
#include "app/window/cad_mdi.h"
#include "components/combos/his_popup_menu.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "platform/float_text.h"

namespace {
// Everything that only a marker with a size shows (the dot has none).
const char* const SizedControls[] = {"Bv_Dot1", "Bv_Dot2", "LB_Dot2", "LB_Dot3", "LB_Dot4", "LB_Dot5",
                                     "EB_DotSize", "SB_PMHDotSize", "CB_DotAngle", "SB_PMHDotAngle"};

QFrame* MakeSeparator(QWidget* Parent, const char* Name, int& X) {
  auto* f = new QFrame(Parent);
  f->setObjectName(QString::fromLatin1(Name));
  f->setFrameShape(QFrame::VLine);
  f->setGeometry(X, 0, 4, PanelRowHeight);
  X += 6;
  return f;
}
}  // namespace

TFCadSubS06::TFCadSubS06(TPanelHost& Owner) : TFCadSubPanel(Owner, 6, "点コマンドパレットコントロール用フォーム") {
  WallpaperPanels = {"PnlCom_Dot"};
  QWidget* box = MakePanelBox(this, "PnlCom_Dot", 420);
  int x = 2;
  MakePanelLabel(box, "LB_Dot1", "マーカー形状", x, 70);
  QComboBox* shape = MakeCombo(box, "CB_DotPtn", x, 110, false,
                               {"・｜ドット", "＊｜アスタリスク", "○｜円", "＋｜プラス", "□｜四角形", "△｜三角形",
                                "×｜エックス"});
  shape->setCurrentIndex(0);
  SetHint(shape, "マーカー形状");
  MakeSeparator(box, "Bv_Dot1", x);
  MakePanelLabel(box, "LB_Dot2", "大きさ", x, 36);
  TRxCalcEdit* size = MakeNumEdit(box, "EB_DotSize", x, 50);
  size->SetValue(2.5);
  MakePanelLabel(box, "LB_Dot3", "mm", x, 20);
  TShineSpeedButton* sizeHistory = MakeHistoryButton(box, "SB_PMHDotSize", x, 0);
  MakeSeparator(box, "Bv_Dot2", x);
  MakePanelLabel(box, "LB_Dot4", "角度", x, 26);
  TRxCalcEdit* angle = MakeNumEdit(box, "CB_DotAngle", x, 50);
  angle->SetDisplayFormat(",0.##");
  angle->SetDecimalPlaces(2);
  MakePanelLabel(box, "LB_Dot5", "度", x, 14);
  TShineSpeedButton* angleHistory = MakeHistoryButton(box, "SB_PMHDotAngle", x, 10);

  QObject::connect(shape, &QComboBox::currentIndexChanged, this, [this] { CB_DotPtnChange(); });
  // textChanged comes for changes made by code as well as for typing, so a size set from elsewhere
  // also reaches the settings.
  QObject::connect(size, &QLineEdit::textChanged, this, [this] { EB_DotSizeChange(); });
  QObject::connect(angle, &QLineEdit::textChanged, this, [this] { CB_DotAngleChange(); });
  RelayPanelKeys(size, [this, size](int Key) {
    if (Key != 13) return false;
    // Without a history menu, Enter still moves the focus to the drawing.
    if (Host.PMH_DotSize) {
      Host.PMH_DotSize->AddHistory(FloatToStrGeneral(size->Value()));
      Host.PMH_DotSize->SaveHistory();
    }
    FocusDrawingArea(Host.CurrentDrawing);
    return true;
  });
  RelayPanelKeys(angle, [this](int Key) {
    if (Key != 13) return false;
    FocusDrawingArea(Host.CurrentDrawing);
    return true;
  });
  // The host's callbacks are read at the click, so they may be bound after the form is built, but
  // must be bound before the first click. The angle's callback also gets the button, as the sender
  // whose Tag names the popup.
  sizeHistory->OnClick = [this](TShineSpeedButton&) { Host.SB_PMHDotSizeClick(); };
  angleHistory->OnClick = [this](TShineSpeedButton& B) { Host.SB_PMH_KKd1Click(&B); };
  Host.Main.WatchEditShortCuts(size);
  Host.Main.WatchEditShortCuts(angle);
}

void TFCadSubS06::CB_DotPtnChange() {
  auto* shape = Get<QComboBox>("CB_DotPtn");
  const int index = shape ? shape->currentIndex() : 0;
  for (const char* name : SizedControls)
    if (QWidget* w = Find(name)) w->setVisible(index != 0);
  // The position in the list is itself the shape number (0 the dot, 3 the plus), so reordering the
  // combo's entries would change what a stored number means.
  Host.Main.DotMarkShape = index;
}

void TFCadSubS06::EB_DotSizeChange() {
  // The size goes into the drawing's input settings too, so it needs a drawing.
  if (IsNoDrawing()) return;
  const double typed = TypedValue(Find("EB_DotSize"));
  // A text that gives no finite number leaves the last size in force. The test must come before
  // the clamp: NaN compares false with both limits and would pass through unchanged.
  if (!std::isfinite(typed)) return;
  // 0 becomes 0.01 and 5000 becomes 1000 in the settings; the text in the edit stays as typed.
  const double size = std::clamp(typed, MinDotSize, MaxDotSize);
  TMainLink& m = Host.Main;
  // The three copies get the same clamped number and have to be kept in step.
  m.DotMarkSize = size;
  CachedDrawing->InpData.DotSize = size;
  m.SavedDotSize = size;
}

void TFCadSubS06::CB_DotAngleChange() {
  // The marker angle is the main window's fixed angle, as the rotation of a selection
  // takes it; the drawing shows what depends on it again.
  Host.Main.InputConstraints.FixedAngle = TypedValue(Find("CB_DotAngle"));
  // The angle is stored even without a drawing; just the repaint needs one. update() only
  // schedules it, so quick typing can end in a single repaint.
  if (!IsNoDrawing() && CachedDrawing->DrawArea) CachedDrawing->DrawArea->update();
}
