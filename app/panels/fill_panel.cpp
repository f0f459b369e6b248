/*
 * Builds the row of controls for rectangles, polygons, curves and fills, and writes what the user
 * picks into the current drawing's InpData or the host's Main. The constructor creates and hides
 * the controls, then wires them; grid rows and confirm clicks pass to the host. Button clicks and
 * popup tags for the polygon's mode and base meet in one setter each, which stores the value
 * between switching the preview off and on, then refreshes captions and prompt. Turning polygon
 * output off also resets the fill pattern, through the handler a pick in the list uses.
 */
#include "app/panels/fill_panel.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <string>
#include <vector>

#include "app/panels/numeric_entry.h"
#include "app/panels/panel_controls.h"
#include "app/panels/panel_hooks.h"
#include "app/panels/panel_host.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/controls/radio_grid.h"
#include "components/controls/rx_switch.h"
#include "components/controls/s_check_box.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "foundation/tolerance.h"
#include "platform/codepage.h"
#include "platform/cursors.h"
#include "platform/float_text.h"

namespace {
// Indexed by PolygonMode - 1, so mode 3 shows the side-length caption; reordering the entries
// would make the button name a mode that is not set.
const char* const ModeCaptions[] = {"[中心～頂点 (円に内接)]", "[中心～辺 (円に外接)]", "[辺長を指定 (２頂点)]",
                                    "[任意多角形 (ポリゴン)]"};
const char* const BaseCaptions[] = {"基点 [頂点]", "基点 [辺中央]"};
constexpr int FirstCurveSubMode = 38;
constexpr std::uint8_t BezierSubMode = 38, ThroughSubMode = 39, ControlSubMode = 40;

// The fill patterns of the list, by the index stored in the drawing's input settings.
std::vector<std::string> FillPatternItems() {
  // The position in this list is what CB_PtnChange stores as FillPtn: the plain and hatched items
  // take 0 to 7, the gradients 8 to 23, and the pictures start at 24. An insertion anywhere but
  // the end would change what later stored numbers mean.
  std::vector<std::string> items = {"塗りつぶしなし", "純色", "[BDiagonal]", "[FDiagonal]", "[Cross]", "[DiagCross]",
                                    "[Horizontal]", "[Vertical]"};
  for (int i = 0; i < 3; ++i) items.push_back("[横ｸﾞﾗﾃﾞｰｼｮﾝ]");
  for (int i = 0; i < 3; ++i) items.push_back("[縦ｸﾞﾗﾃﾞｰｼｮﾝ]");
  for (int i = 0; i < 5; ++i) items.push_back("[矩形ｸﾞﾗﾃﾞｰｼｮﾝ]");
  for (int i = 0; i < 5; ++i) items.push_back("[円形ｸﾞﾗﾃﾞｰｼｮﾝ]");
  const char* const pictures[] = {"れんが1", "れんが2", "れんが3", "れんが4", "れんが5", "れんが6", "れんが7", "布1", "布2",
                                  "布3", "布4", "迷彩", "炎", "空", "塗炭", "横木目", "縦木目", "ｺﾝｸﾘｰﾄ", "芝",
                                  "大理石1", "大理石2", "岩肌1", "岩肌2", "ビニール", "ｳｫｰﾀｰ1", "ｳｫｰﾀｰ2", "ｳｫｰﾀｰ3",
                                  "ｳｫｰﾀｰ4", "砂1", "砂2", "砂3", "砂4", "砂5", "模様1", "模様2", "模様3", "模様4",
                                  "模様5", "模様6", "模様7", "ブロック", "芝生", "床"};
  for (const char* p : pictures) items.push_back(std::string("[ﾊﾟﾀｰﾝ] ") + p);
  return items;
}

QFrame* MakeBevel(QWidget* Parent, const char* Name, int& X) {
  auto* f = new QFrame(Parent);
  f->setObjectName(QString::fromLatin1(Name));
  f->setFrameShape(QFrame::VLine);
  f->setGeometry(X, 0, 4, PanelRowHeight);
  X += 6;
  return f;
}

// A null control or one of another class reads as off, because dynamic_cast yields null for both.
bool SwitchOn(TPanelHost& Host, int Form, const char* Name) {
  auto* sw = dynamic_cast<TRxSwitch*>(Host.PanelControl(Form, Name));
  return sw && sw->StateOn();
}
}  // namespace

TFCadSubS13::TFCadSubS13(TPanelHost& Owner) : TFCadSubPanel(Owner, 13, "塗り") {
  int x = 0;
  SG_Poly = new TRadioGrid(this);
  SG_Poly->setObjectName(QStringLiteral("SG_Poly"));
  SG_Poly->SetRows({" 矩形  ", " 多角形 "});
  SG_Poly->setGeometry(0, 0, 70, 50);
  SG_Curve = new TRadioGrid(this);
  SG_Curve->setObjectName(QStringLiteral("SG_Curve"));
  SG_Curve->SetRows({"３次ベジェ曲線  ", " ３次自然スプライン曲線（指示点を通る補間曲線） ",
                     " ３次Ｂ-スプライン曲線（制御点の近くを通る近似曲線）", " 手書き線（フリーハンド入力）"});
  SG_Curve->setGeometry(0, 0, 330, 90);
  SB_PolyMode = MakeToolButton(this, "SB_PolyMode", ModeCaptions[0], x, 150);
  SB_Poly_Ok = MakeToolButton(this, "SB_Poly_Ok", "確定", x, 40, 50);
  CHB_MakePolygon = MakeCheckBox(this, "CHB_MakePolygon", "P", x, 30);
  SetHint(CHB_MakePolygon,
          "チェックを入れると要素をポリゴンデータで生成します\r\nチェックを切ると個別線分要素で生成します。");
  SB_PolyPos = MakeToolButton(this, "SB_PolyPos", BaseCaptions[0], x, 80);
  CHB_CClose = MakeCheckBox(this, "CHB_CClose", "入力開始点で曲線を閉じる", x, 170);
  SB_CurveOk = MakeToolButton(this, "SB_CurveOk", "確定", x, 40, 50);
  MakeBevel(this, "BV_Poly1", x);
  MakePanelLabel(this, "LB_Poly1", "パターン", x, 44);
  CB_Ptn = MakeCombo(this, "CB_Ptn", x, 130, false, {});
  for (const std::string& item : FillPatternItems()) CB_Ptn->addItem(SjisToQString(item));
  CB_Ptn->setCurrentIndex(0);
  MakeBevel(this, "BV_Poly2", x);
  QLabel* colour = MakePanelLabel(this, "LB_Poly2", "色", x, 16);
  SetHint(colour, "塗り潰し色");
  MakeBevel(this, "BV_Poly3", x);
  QLabel* opacity = MakePanelLabel(this, "LB_Poly4", "不透明度", x, 50);
  CB_Alpha = MakeCombo(this, "CB_Alpha", x, 50, true, {"100", "90", "80", "70", "60", "50", "40", "30", "20", "10", "0"});
  SetHint(CB_Alpha, "不透明度");
  SetHint(opacity, "不透明度");
  CB_Alpha->setCurrentIndex(0);
  MakePanelLabel(this, "LB_Poly5", "%", x, 12);
  MakePanelLabel(this, "LB_Poly3", "角数", x, 30);
  CB_PolySu = MakeCombo(this, "CB_PolySu", x, 44, true, {"3", "4", "5", "6", "7", "8", "12", "30", "50"});
  CB_PolySu->setCurrentIndex(2);
  MakeBevel(this, "SI_Rect_BV_2", x);
  // findChildren also returns widgets nested inside the controls, such as a combo's line edit.
  // Only direct children are hidden, because a nested widget hidden by itself would stay hidden
  // when its control is shown again.
  for (QWidget* w : findChildren<QWidget*>())
    if (w->parentWidget() == this) w->hide();
  CB_Ptn->setEnabled(false);

  // Handlers are attached only after the starting values are set, so the setCurrentIndex calls
  // above do not run CB_PtnChange or CB_PolySuChange.
  SG_Poly->OnRowChanged = [this](TRadioGrid&, int Row) { SG_PolyRadioClick(Row); };
  SB_PolyMode->OnClick = [this](TShineSpeedButton&) { SB_PolyModeClick(); };
  SB_PolyPos->OnClick = [this](TShineSpeedButton&) { SB_PolyPosClick(); };
  SB_Poly_Ok->OnClick = [this](TShineSpeedButton&) { Host.PMK_OC_OkClick(); };
  CHB_MakePolygon->OnClick = [this](TPictureCheckControl&) { CHB_MakePolygonClick(); };
  SG_Curve->OnRowChanged = [this](TRadioGrid&, int Row) { Host.CurveRowChosen(Row); };
  SB_CurveOk->OnClick = [this](TShineSpeedButton&) { Host.CommitCurve(); };
  CHB_CClose->OnClick = [this](TPictureCheckControl&) { Host.CHB_CCloseClick(); };
  QObject::connect(CB_Ptn, &QComboBox::currentIndexChanged, this, [this] { CB_PtnChange(); });
  QObject::connect(CB_PolySu, &QComboBox::currentTextChanged, this, [this] { CB_PolySuChange(); });
  // lineEdit() is null for a combo that is not editable, so CB_PolySu has to stay editable.
  QObject::connect(CB_PolySu->lineEdit(), &QLineEdit::editingFinished, this, [this] { CB_PolySuExit(); });
  BindNumericField(Host, CB_PolySu);
}

void TFCadSubS13::SG_PolyRadioClick(int Row) {
  if (Row == 0 || Row == 1) Host.PolyRowChosen(Row);
}

void TFCadSubS13::ShowPolygonMode() {
  const int mode = Host.CurrentDrawing ? Host.CurrentDrawing->InpData.PolygonMode : 1;
  // A mode outside 1 to 4 shows the first caption instead of reading past the array.
  SB_PolyMode->SetCaption(ModeCaptions[mode >= 1 && mode <= 4 ? mode - 1 : 0]);
  const int base = Host.CurrentDrawing ? Host.CurrentDrawing->InpData.PolygonBase : 1;
  SB_PolyPos->SetCaption(BaseCaptions[base == 2 ? 1 : 0]);
  Host.ShowPrompt();
}

void TFCadSubS13::SetPolygonMode(int Mode) {
  if (Mode < 1 || Mode > 4 || !Host.CurrentDrawing) return;
  // The preview is switched off under the old mode and on again under the new one, so the mode
  // does not change beneath a shown preview.
  ShowPreview(Host.CurrentDrawing, false);
  Host.CurrentDrawing->InpData.PolygonMode = std::uint8_t(Mode);
  TMainLink& m = Host.Main;
  // A free polygon takes neither a fixed length nor a fixed angle.
  m.FixedValueOn = Mode != 4 && SwitchOn(Host, 1, "SI_Line_SW_Dist");
  m.InputConstraints.FixedAngleOn = Mode != 4 && SwitchOn(Host, 2, "GE_SW_KkdFix");
  ShowPreview(Host.CurrentDrawing, true);
  ShowPolygonMode();
}

void TFCadSubS13::SB_PolyModeClick() {
  const int mode = Host.CurrentDrawing ? Host.CurrentDrawing->InpData.PolygonMode : 1;
  // Steps 3 to 4 and 4 back to 1; a stored value below 1 also restarts at 1. With no drawing the
  // mode counts as 1, and SetPolygonMode then ignores the 2 it is given.
  SetPolygonMode(mode >= 4 || mode < 1 ? 1 : mode + 1);
}

void TFCadSubS13::PMK_PolyClick(int Tag) { SetPolygonMode(Tag); }

void TFCadSubS13::SetPolygonBase(int Base) {
  if ((Base != 1 && Base != 2) || !Host.CurrentDrawing) return;
  ShowPreview(Host.CurrentDrawing, false);
  Host.CurrentDrawing->InpData.PolygonBase = std::uint8_t(Base);
  ShowPreview(Host.CurrentDrawing, true);
  ShowPolygonMode();
}

void TFCadSubS13::SB_PolyPosClick() {
  SetPolygonBase(Host.CurrentDrawing && Host.CurrentDrawing->InpData.PolygonBase == 2 ? 1 : 2);
}

void TFCadSubS13::PMK_PolyPosClick(int Tag) { SetPolygonBase(Tag); }

// Runs on each text change, when the count may be half typed, so it just asks for a repaint;
// CB_PolySuExit does the checking.
void TFCadSubS13::CB_PolySuChange() {
  if (Host.CurrentDrawing && Host.CurrentDrawing->DrawArea) Host.CurrentDrawing->DrawArea->update();
}

void TFCadSubS13::CB_PolySuExit() {
  // Division accepts 2, everything else needs at least 3. A typed 2 is therefore kept for Division
  // but replaced by 3 elsewhere, and text that is no integer turns into the minimum.
  const std::int32_t least = Host.Main.OpeType == OpeSlot::Division ? 2 : 3;
  std::int32_t n = 0;
  if (!TryStrToInt(ControlText(CB_PolySu), n) || n < least) SetControlText(CB_PolySu, least == 2 ? "2" : "3");
}

void TFCadSubS13::CHB_MakePolygonClick() {
  Host.Main.MakePolygon = CHB_MakePolygon->Checked();
  // Separate lines cannot be filled.
  if (!Host.Main.MakePolygon) {
    // setCurrentIndex sends no signal when the index is already 0, so the handler is called
    // directly; otherwise the change signal calls it. Either way it runs once.
    if (CB_Ptn->currentIndex() == 0) CB_PtnChange();
    else CB_Ptn->setCurrentIndex(0);
  }
  CB_Ptn->setEnabled(Host.Main.MakePolygon);
  SetEditEnabledLook(CB_Ptn, Host.Main.MakePolygon);
}

void TFCadSubS13::CB_PtnChange() {
  if (IsNoDrawing()) return;
  const int index = CB_Ptn->currentIndex();
  // A combo with nothing selected reports -1, which the cast below would store as 255.
  if (index < 0) return;
  CachedDrawing->InpData.FillPtn = std::uint8_t(index);
  if (index == 0)
    for (const char* name : {"CB_Ptn", "LB_Poly1", "BV_Poly2", "LB_Poly4", "LB_Poly5", "CB_Alpha"})
      if (QWidget* w = Find(name); w && w->parentWidget() != this) w->show();
  CallHook(CommandPanelHooks(Host).UpdateFillColorControls);
}

