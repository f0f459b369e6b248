/*
 * Builds the line-input form and turns its buttons into starts of the line command. Clicking a
 * kind button passes its number 1 to 6 to SB_LMClick, which takes the cursor from the table below
 * and starts the command with the sub-mode from LineKindSubMode. The confirm button and the
 * continuous-input box act on the points collected so far, which are held by the host and the main
 * window, not by the form.
 */
#include "app/panels/line_input_panel.h"

#include <QFrame>
#include <QTableWidget>

#include "app/panels/panel_host.h"
#include "app/window/main_link.h"
#include "app/panels/panel_controls.h"
#include "app/window/cad_mdi.h"
#include "components/controls/s_check_box.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "platform/cursors.h"

namespace {
struct TLineKind {
  const char* Name;
  const char* Caption;
  int Tag;
  const char* Hint;
  int Cursor;
};
// The tangent kinds that begin with a pick show the pick cursor.
const TLineKind Kinds[6] = {
    {"SB_LM1", "／", 1, "直線入力モード", 13},     {"SB_LM2", "┼", 2, "垂直・水平線入力モード", 13},
    {"SB_LM3", "○○", 3, "円と円の接線", 18},     {"SB_LM4", "・○", 4, "指定点と円の接線", 13},
    {"SB_LM5", "○・", 5, "円周上点の接線", 18},   {"SB_LM6", "∠○", 4, "角度指定線と円の接線", 18},
};
constexpr int KindGroup = 1;
}  // namespace

// Kinds 1 to 6 give sub-modes 32 to 37; N is not checked here.
int LineKindSubMode(int N) { return 31 + N; }
// N counts from 1 and the table from 0, so kind 3 reads Kinds[2] and gives 18. An N outside 1 to 6
// gives 13 instead of reading past the table.
int LineKindCursor(int N) { return N >= 1 && N <= 6 ? Kinds[N - 1].Cursor : 13; }

TFCadSubS17::TFCadSubS17(TPanelHost& Owner) : TFCadSubPanel(Owner, 17, "線入力") {
  QWidget* box = MakePanelBox(this, "GE_Pnl_Line", 6 * 32 + 4);
  int x = 2;
  for (int n = 1; n <= 6; ++n) {
    const TLineKind& k = Kinds[n - 1];
    TShineSpeedButton* b = MakeToolButton(box, k.Name, k.Caption, x, 30, k.Tag);
    // The group is set here and not through MakeToolButton's GroupIndex, because that path would
    // also let all buttons of the group be up.
    b->SetGroupIndex(KindGroup);
    SetHint(b, k.Hint);
    b->OnClick = [this, n](TShineSpeedButton& B) { SB_LMClick(n, B); };
    if (n == 1) b->SetDown(true);
  }
  int y = 0;
  auto* sep = new QFrame(this);
  sep->setObjectName(QStringLiteral("SC_Line_BV_1"));
  sep->setFrameShape(QFrame::VLine);
  sep->setGeometry(0, 0, 4, PanelRowHeight);
  TSCheckBox* continuous = MakeCheckBox(this, "SC_Line_CHB_Cnt", "連続入力モード", y, 110);
  SetHint(continuous, "線分データをポリラインで生成します");
  continuous->hide();
  // MakeCheckBox has moved y on to 112. Going back to 0 gives the confirm button the same left
  // edge as the check box.
  y = 0;
  TShineSpeedButton* ok = MakeToolButton(this, "SC_Line_SB_Ok", "確定", y, 44);
  ok->hide();
  continuous->OnClick = [this](TPictureCheckControl&) { SC_Line_CHB_CntClick(); };
  ok->OnClick = [this](TShineSpeedButton&) { SC_Line_SB_OkClick(); };
}

void TFCadSubS17::SB_LMClick(int N, TShineSpeedButton& Button) {
  TMainLink& m = Host.Main;
  const bool drawing = !IsNoDrawing();
  const auto lineButton = [&m](int K) { return m.FindModeButton("SB_Line_" + std::to_string(K)); };
  // All six mode buttons are enabled before the Down test, so a button that was released still
  // frees them. The one for the chosen kind is disabled again further down.
  if (drawing)
    for (int k = 1; k <= 6; ++k)
      if (TShineSpeedButton* b = lineButton(k)) b->setEnabled(true);
  if (!Button.Down() || !drawing) return;
  TFCadMDI& d = *CachedDrawing;
  SetWidgetCursor(d.DrawArea, LineKindCursor(N));
  if (TShineSpeedButton* b = lineButton(N)) b->setEnabled(false);
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  // The menu pattern: the variant is kept for one start of the line command.
  m.StartCommandVariant(m.FindModeButton("SB_Mode01"), std::uint8_t(LineKindSubMode(N)));
}

void TFCadSubS17::SC_Line_SB_OkClick() {
  if (IsNoDrawing()) return;
  Host.PMK_OC2_OkClick();
  ShowPreview(CachedDrawing, false);
  Host.Step = 0;
}

void TFCadSubS17::SC_Line_CHB_CntClick() {
  if (IsNoDrawing()) return;
  auto* continuous = Get<TSCheckBox>("SC_Line_CHB_Cnt");
  TMainLink& m = Host.Main;
  m.ContinuousOn = continuous && continuous->Checked();
  if (QWidget* ok = Find("SC_Line_SB_Ok")) ok->setEnabled(false);
  // Switching on keeps the points already entered; the rest is for switching off only.
  if (m.ContinuousOn) return;
  // Switched off: the points of the chain entered so far are dropped.
  Host.Zz1EnableChange(true);
  m.InputPointCount = 0;
  m.InputPoints.Clear();
  if (m.SG_M) m.SG_M->setRowCount(2);
  if (CachedDrawing->DrawArea) CachedDrawing->DrawArea->update();
}
