/*
 * Lays out the hatch controls and turns a picked boundary into line or circle elements. The
 * boundary lives in the host's Main (HcArea, HcCount, HcIdx, HcRecs, HcPoly): the automatic button
 * extends it, the confirm button leaves it to the host, and the execute button generates and
 * stores the hatch, then clears it. Enter in a pitch or height field commits the value, keeps the
 * sizes in HatchPanelSizes for the next form and adds a history entry. StoreHatch must succeed
 * before FinishRun, which discards the boundary and saves the undo step.
 */
#include "app/panels/hatch_panel.h"

#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <cmath>

#include "app/panels/control_tags.h"
#include "app/panels/history_entry.h"
#include "app/panels/panel_controls.h"
#include "app/panels/panel_hooks.h"
#include "app/panels/panel_host.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "components/combos/his_popup_menu.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/geometry/hatch_boundary.h"
#include "model/geometry/hatch_lines.h"
#include "platform/cursors.h"
#include "platform/float_text.h"
#include "platform/virtual_keys.h"
#include "platform/named_child.h"

namespace {
constexpr std::uint8_t HatchSourceMarker = 50;
constexpr int HatchCursor = 18;
constexpr int HatchPickCursor = 19;
constexpr std::uint8_t HatchSubMode = 19;

void MakeSeparator(QWidget* Parent, const char* Name, int& X) {
  auto* f = new QFrame(Parent);
  f->setObjectName(QString::fromLatin1(Name));
  f->setFrameShape(QFrame::VLine);
  f->setGeometry(X, 0, 4, PanelRowHeight);
  X += 6;
}

THisPopupMenu* HostPopup(TPanelHost& Host, const char* Name) {
  return NamedChild<THisPopupMenu>(Host.HostWidget(), Name);
}

TRxCalcEdit* MakeLength(QWidget* Parent, const char* Name, int& X) {
  TRxCalcEdit* e = MakeNumEdit(Parent, Name, X, 56);
  e->SetValue(10);
  return e;
}

// The value an edit shows, read from its text with the thousands separators taken out;
// a text that is no finite number keeps the edit's value.
double EditValue(const TRxCalcEdit* Edit) {
  const double v = TypedValue(Edit);
  return std::isfinite(v) ? v : Edit->Value();
}

// The area's scale ratio: lengths entered in real millimetres become the area's.
double AreaRatio(const TFCadMDI& D, std::int32_t Area) {
  // Falls back to 1, which leaves lengths as typed, for an index outside the list, a zero
  // denominator, or a ratio that is not positive and finite. Scale 2 over ScaleDen 1 gives 2.
  if (Area < 0 || std::size_t(Area) >= D.Areas.size()) return 1.0;
  const TCadCutArea& a = D.Areas[std::size_t(Area)];
  const double r = a.ScaleDen != 0 ? a.Scale / a.ScaleDen : 0;
  return r > 0 && std::isfinite(r) ? r : 1.0;
}

TShineSpeedButton* Button(QWidget* Parent, const char* Name, const char* Caption, const char* Hint, int& X,
                          int Width, int Group = 0) {
  TShineSpeedButton* b = MakeToolButton(Parent, Name, Caption, X, Width, 0, Group);
  if (Hint) SetHint(b, Hint);
  return b;
}
}  // namespace

TFCadSubS10::TFCadSubS10(TPanelHost& Owner) : TFCadSubPanel(Owner, 10, "ハッチング") {
  int x = 0;
  SC_HC_Auto = Button(this, "SC_HC_Auto", "内回り自動指定", "自動的に半時計回りの一番内側の内周を選択します。", x, 96);
  SC_HC_Ok = Button(this, "SC_HC_Ok", "ハッチ枠確定", "ハッチング枠確定", x, 84);
  MakeSeparator(this, "SI_HC_BV1", x);
  SI_HC_SB_Kiten = Button(this, "SI_HC_SB_Kiten", "基点指示", "移動基点指示モード", x, 60, 12);
  MakeSeparator(this, "SI_HC_BV2", x);
  MakePanelLabel(this, "SI_HC_LB1", "ﾊﾟﾀｰﾝ", x, 36);
  SI_HC_CB_Ptn = MakeCombo(this, "SI_HC_CB_Ptn", x, 64, false,
                           {" 1本線", " 2本線", " 3本線", " エ", " －", " ＋", " □", " ○"});
  SI_HC_CB_Ptn->setCurrentIndex(0);
  MakeSeparator(this, "SI_HC_BV3", x);
  MakePanelLabel(this, "SI_HC_LB2", "角度", x, 28);
  SI_HC_CB_Kkd = MakeNumEdit(this, "SI_HC_CB_Kkd", x, 50);
  SI_HC_CB_Kkd->SetValue(45);
  TShineSpeedButton* angleHistory = MakeHistoryButton(this, "SI_HC_PMH_Kkd", x, 9);
  MakePanelLabel(this, "SI_HC_LB3", "度", x, 14);
  MakeSeparator(this, "SI_HC_BV4", x);
  MakePanelLabel(this, "SI_HC_LB4", "ﾋﾟｯﾁ", x, 30);
  SI_HC_EB_Pitch = MakeLength(this, "SI_HC_EB_Pitch", x);
  TShineSpeedButton* pitchHistory = MakeHistoryButton(this, "SI_HC_PMH_Pitch", x, 1);
  MakePanelLabel(this, "SI_HC_LB5", "mm", x, 24);
  MakeSeparator(this, "SI_HC_BV5", x);
  MakePanelLabel(this, "SI_HC_LB6", "横ﾋﾟｯﾁ", x, 40);
  SI_HC_EB_YPitch = MakeLength(this, "SI_HC_EB_YPitch", x);
  TShineSpeedButton* yPitchHistory = MakeHistoryButton(this, "SI_HC_PMH_YPitch", x, 2);
  MakePanelLabel(this, "SI_HC_LB7", "mm", x, 24);
  MakeSeparator(this, "SI_HC_BV6", x);
  MakePanelLabel(this, "SI_HC_LB8", "横，縦長", x, 50);
  SI_HC_EB_YokoL = MakeLength(this, "SI_HC_EB_YokoL", x);
  MakePanelLabel(this, "SI_HC_LB9", "，", x, 10);
  SI_HC_EB_TateL = MakeLength(this, "SI_HC_EB_TateL", x);
  TShineSpeedButton* lengthHistory = MakeHistoryButton(this, "SI_HC_PMH_TateL", x, 3);
  MakePanelLabel(this, "SI_HC_LB10", "mm", x, 24);
  SI_HC_SB_Ok = Button(this, "SI_HC_SB_Ok", "実行", nullptr, x, 40);
  // The sizes the last run confirmed (or the window-state file holds).
  const std::array<double, 4>& kept = HatchPanelSizes;
  // Slots run pitch, second pitch, width, height, the order Remember writes; they replace the 10
  // that MakeLength put in. Angle and pattern are not kept there and start at 45 and the first
  // item.
  SI_HC_EB_Pitch->SetValue(kept[0]);
  SI_HC_EB_YPitch->SetValue(kept[1]);
  SI_HC_EB_YokoL->SetValue(kept[2]);
  SI_HC_EB_TateL->SetValue(kept[3]);
  for (QWidget* w : findChildren<QWidget*>())
    if (w->parentWidget() == this) w->hide();
  SC_HC_Auto->setEnabled(false);
  SC_HC_Ok->setEnabled(false);

  SC_HC_Auto->OnClick = [this](TShineSpeedButton&) { SC_HC_AutoClick(); };
  SC_HC_Ok->OnClick = [this](TShineSpeedButton&) { SC_HC_OkClick(); };
  SI_HC_SB_Ok->OnClick = [this](TShineSpeedButton&) { SI_HC_SB_OkClick(); };
  SI_HC_SB_Kiten->OnClick = [this](TShineSpeedButton&) { SI_HC_SB_KitenClick(); };
  RelayPanelKeys(SI_HC_EB_Pitch, [this](int Key) { return SI_HC_EB_PitchKeyDown(Key); });
  RelayPanelKeys(SI_HC_EB_YPitch, [this](int Key) { return SI_HC_EB_YPitchKeyDown(Key); });
  RelayPanelKeys(SI_HC_EB_TateL, [this](int Key) { return SI_HC_EB_TateLKeyDown(Key); });
  RelayPanelKeys(SI_HC_CB_Kkd, [this](int Key) { return SI_HC_CB_KkdKeyDown(Key); });
  for (TRxCalcEdit* e : {SI_HC_CB_Kkd, SI_HC_EB_Pitch, SI_HC_EB_YPitch, SI_HC_EB_YokoL, SI_HC_EB_TateL})
    Host.Main.WatchEditShortCuts(e);
  const std::pair<TShineSpeedButton*, const char*> histories[] = {
      {pitchHistory, "PMH_Hc_Pitch"}, {yPitchHistory, "PMH_Hc_YPitch"}, {lengthHistory, "PMH_Hc_L"}};
  for (const auto& h : histories) {
    // Copied out because h and the histories array end with the constructor, while the click
    // handler lives on; the pointer itself refers to a string literal, which lasts.
    const char* name = h.second;
    h.first->OnClick = [this, name](TShineSpeedButton&) {
      if (THisPopupMenu* menu = HostPopup(Host, name)) menu->Popup(QCursor::pos().x(), QCursor::pos().y());
    };
  }
  // The angle history is the host's, which fills this panel's angle for Tag 9.
  angleHistory->OnClick = [this](TShineSpeedButton&) {
    if (THisPopupMenu* menu = HostPopup(Host, "PMH_Kkd1")) {
      SetTag(menu, 9);
      menu->Popup(QCursor::pos().x(), QCursor::pos().y());
    }
  };
}

std::array<double, 4> HatchPanelSizes{10, 10, 10, 10};

TFCadSubS10::~TFCadSubS10() = default;

// The fields are read through EditValue, so text typed but not yet committed counts too; no
// selection (-1) becomes pattern 0. Scale is left for StoreHatch to fill in.
THatchParams TFCadSubS10::ReadParams() const {
  THatchParams p;
  p.Pattern = SI_HC_CB_Ptn->currentIndex() < 0 ? 0 : SI_HC_CB_Ptn->currentIndex();
  p.AngleDeg = EditValue(SI_HC_CB_Kkd);
  p.Pitch = EditValue(SI_HC_EB_Pitch);
  p.YPitch = EditValue(SI_HC_EB_YPitch);
  p.YokoL = EditValue(SI_HC_EB_YokoL);
  p.TateL = EditValue(SI_HC_EB_TateL);
  p.Base = {Host.Main.HcBase[0], Host.Main.HcBase[1]};
  return p;
}

// Keeps all four sizes, not just the one confirmed, then records Entry in the named history. It
// reads Value(), so a caller has to run CommitText on its field first, or the previous number is
// stored. A missing popup skips the history alone; focus still returns to the drawing.
void TFCadSubS10::Remember(const char* Popup, const std::string& Entry) {
  HatchPanelSizes = {SI_HC_EB_Pitch->Value(), SI_HC_EB_YPitch->Value(), SI_HC_EB_YokoL->Value(),
                          SI_HC_EB_TateL->Value()};
  if (THisPopupMenu* menu = HostPopup(Host, Popup)) {
    menu->AddHistory(Entry);
    menu->SaveHistory();
  }
  FocusDrawingArea(Host.CurrentDrawing);
}

bool TFCadSubS10::SI_HC_EB_PitchKeyDown(int VirtualKey) {
  if (VirtualKey != VK_RETURN) return false;
  SI_HC_EB_Pitch->CommitText();
  Remember("PMH_Hc_Pitch", FloatToStrGeneral(SI_HC_EB_Pitch->Value()));
  return true;
}

bool TFCadSubS10::SI_HC_EB_YPitchKeyDown(int VirtualKey) {
  if (VirtualKey != VK_RETURN) return false;
  SI_HC_EB_YPitch->CommitText();
  Remember("PMH_Hc_YPitch", FloatToStrGeneral(SI_HC_EB_YPitch->Value()));
  return true;
}

bool TFCadSubS10::SI_HC_EB_TateLKeyDown(int VirtualKey) {
  if (VirtualKey != VK_RETURN) return false;
  // Width and height form one entry, so both edits are committed before either is read: 10 and 20
  // are recorded as "10, 20".
  SI_HC_EB_YokoL->CommitText();
  SI_HC_EB_TateL->CommitText();
  Remember("PMH_Hc_L", PairHistoryEntry(SI_HC_EB_YokoL->Value(), SI_HC_EB_TateL->Value()));
  return true;
}

bool TFCadSubS10::SI_HC_CB_KkdKeyDown(int VirtualKey) {
  if (VirtualKey != VK_RETURN) return false;
  // No commit or history here: ReadParams takes the angle from the text itself.
  FocusDrawingArea(Host.CurrentDrawing);
  return true;
}

void TFCadSubS10::SC_HC_OkClick() {
  if (IsNoDrawing()) return;
  // The command confirms the boundary: its step, sub-mode and panels.
  Host.ConfirmHatchBoundary();
}

void TFCadSubS10::SI_HC_SB_KitenClick() {
  if (IsNoDrawing()) return;
  Host.Main.SubMode = HatchSubMode;
  Host.StartHatchPick();
}

// Extends the picked chain and shows the outcome in the two buttons. If the chain closes, only
// confirming is left; if it grew but stays open, confirming is off and the automatic button needs
// HcCount above 1; if nothing was found, buttons and cursor keep their state.
void TFCadSubS10::SC_HC_AutoClick() {
  if (IsNoDrawing()) return;
  TFCadMDI& d = *CachedDrawing;
  TMainLink& m = Host.Main;
  const TDrawData& env = d.DrawData;
  const bool hiddenRefused = DrawingSettings.HiddenLayerUnselectable;
  const THatchLayerTest usable = [&env, hiddenRefused](std::uint8_t Layer) {
    const TIni_Layer& l = env.Layers[Layer];
    return HatchLayerUsable(l.Shown, l.Locked, env.LayerStates[LayerStateVectors], hiddenRefused);
  };
  THatchBoundaryRef b{m.HcArea, m.HcCount, m.HcIdx, m.HcRecs, CommandPanelHooks(Host).HcTrace};
  ShowPreview(&d, false);
  const THatchAutoResult res = AutoCloseHatchBoundary(b, usable, d.Areas, d.Elements, d.Elements.Count());
  if (res.Added > 0 || res.Closed) {
    SC_HC_Auto->setEnabled(m.HcCount > 1);
    SC_HC_Ok->setEnabled(res.Closed);
    if (res.Closed) SC_HC_Auto->setEnabled(false);
    if (d.DrawArea) SetWidgetCursor(d.DrawArea, HatchPickCursor);
  }
  // Repaints even when nothing was added, because the preview was switched off above.
  if (d.DrawArea) d.DrawArea->update();
}

// Generates the hatch from the boundary in Main and appends it to the drawing. Needs a valid
// CachedDrawing, which SI_HC_SB_OkClick checks. Both refusals return before a group number is
// taken or an element added, so a refused run leaves the drawing's elements and ids alone.
bool TFCadSubS10::StoreHatch() {
  TFCadMDI& d = *CachedDrawing;
  TMainLink& m = Host.Main;
  THatchParams p = ReadParams();
  p.Scale = AreaRatio(d, m.HcArea);
  // Runs before BuildHatchPolygon because both work on HcRecs and the polygon has to come from the
  // replaced records.
  ReplaceCircleBoundary(m.HcRecs, m.HcCount);
  BuildHatchPolygon(m.HcRecs, m.HcCount, m.HcPoly);
  THatchResult out;
  const THatchStatus status = GenerateHatch(p, m.HcPoly, out);
  if (status == THatchStatus::TooMany) {
    CadMessageDlg("ハッチング線の数が多すぎます。\r\nピッチや長さを大きくしてください。", mtWarning, {mbOK});
    return false;
  }
  if (status == THatchStatus::BadValue) {
    CadMessageDlg("ハッチングのピッチまたは長さが正しくありません。", mtWarning, {mbOK});
    return false;
  }
  // One number for the whole run: with LastGroupId at 7, each line or circle made here belongs to
  // group 8.
  const std::int32_t group = ++d.Ids.LastGroupId;
  const TInpData& in = d.InpData;
  // The attribute holds the area in one byte; a plain cast would turn -1 into 255, so anything
  // outside 0 to 255 becomes 0.
  const std::uint8_t area = m.HcArea >= 0 && m.HcArea < 256 ? std::uint8_t(m.HcArea) : 0;
  const TCadAttr attr =
      MakeAttrBlock(area, 0, 0, 0, group, 0, 0, HatchSourceMarker, 0, 0, 0, 0, std::uint16_t(in.LStyle), in.PenNo, 0,
                    in.FillPtn, in.LineCol, in.FillCol, in.Fill2Col, in.LineUseColSw, in.FillUseColSw,
                    in.Fill2UseColSw, in.LineWidth, in.LineUseWidthSw, 100, in.Layer, 0, 0, false);
  const std::uint8_t scaleFix = DrawingSettings.LineEndSizeScaleFixed ? 1 : 0;
  // The builders work on this local copy, and the last id is written back once, after both loops.
  // Without the write-back the next command could hand out the same ids again.
  std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
  d.Elements.ReserveMore(std::int32_t(out.Lines.size() + out.Centres.size()));
  for (const TLine2D& l : out.Lines)
    AddLineRec(true, id, scaleFix, l.P1.X, l.P1.Y, l.P2.X, l.P2.Y, 0, 0, 0, 0, attr, d.Elements, d.Areas);
  for (const TPoint2D& c : out.Centres)
    AddArcRec(true, id, scaleFix, c.X, c.Y, out.CircleRadius, 0, 1, 0, 2 * M_PI, 0, 0, 0, 0, attr, d.Elements,
              d.Areas);
  d.Ids.LastEntityId = std::int32_t(id);
  return true;
}

// Ends a successful run and makes the form ready for the next boundary. Main's boundary is emptied
// before Repaint so that it is no longer drawn, and the undo state is saved once, after all
// elements are in, which makes the whole hatch one step.
void TFCadSubS10::FinishRun() {
  TFCadMDI& d = *CachedDrawing;
  TMainLink& m = Host.Main;
  m.HcCount = 0;
  m.HcIdx.resize(1);
  m.HcRecs.SetLength(0);
  m.HcPoly.resize(1);
  // The new lines show at once, the picked boundary goes with the same paint.
  if (d.DrawArea) d.DrawArea->Repaint();
  Host.ShowPrompt();
  if (d.DrawArea) SetWidgetCursor(d.DrawArea, HatchCursor);
  d.OpeUndo.Save();
  m.RefreshLayerMarks();
  SC_HC_Auto->setEnabled(false);
  SC_HC_Ok->setEnabled(false);
  // Back to 0 before the next pick starts, so that the base-point sub-mode does not carry over
  // into it.
  m.SubMode = 0;
  Host.StartHatchPick();
  CallHook(CommandPanelHooks(Host).RelayoutCommandPanels);
  m.HcArcPts.clear();
}

void TFCadSubS10::SI_HC_SB_OkClick() {
  if (IsNoDrawing()) return;
  // On refusal the message has been shown and the boundary stays in Main, so the user can enlarge
  // the pitch and run again.
  if (!StoreHatch()) return;
  FinishRun();
}
