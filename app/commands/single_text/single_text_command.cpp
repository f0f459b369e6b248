// The single-line text command: the text typed into the text bar's entry follows the
// cursor and each click (or Enter on the drawing) places it with the current text
// type's face and sizes; the style buttons become inline formatting codes around it.
#include "app/commands/single_text/single_text_command.h"

#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/panel_view.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/numeric_point_entry.h"
#include "app/commands/work/text_services.h"
#include "app/panels/panel_controls.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/combos/inplace_combo.h"
#include "components/combos/q_his_combo.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_builders.h"
#include "model/text/mtext.h"
#include "platform/cursors.h"

namespace {
// Turns the entry's text into text records in the drawing, one for each accepted point. Bind
// connects init, input and final to the command's item: init empties the entry, sets the Place
// step and relays the entry's keys; input turns clicks and Enter into AddTextFromEntry; final
// resets what the command leaves in Host and Main. A typed point reaches AddTextFromEntry through
// a hook, so both ways share the same commit and the same return of focus to the entry.
constexpr int TextCursor = 11;
constexpr int SingleTextTag = 7;  // the Tag of the single-line text's item and mode button
constexpr int AngleForm = 2, PointEntryForm = 4, TextForm = 8;
constexpr std::uint8_t FramedSubMode = 11;  // the variant that frames each text ("文字囲")
constexpr double DegToRad = M_PI / 180.0;
const char* const DefaultFace = "ＭＳ ゴシック";
}  // namespace

// Place has two rows: one for a box that holds text, one that asks for text. The table is built on
// the first call, and the reference stays valid afterwards.
const TPromptRows& SingleTextPrompts() {
  static const TPromptRows rows = {
      {OpeSlot::SingleText, TPromptVariant::None, 0, "文字入力",
       {{SingleTextStep::Place, "文字記入位置をマウスで指示してください。", TPromptCond::TextBoxHasText},
        {SingleTextStep::Place, "文字列を入力してください。"},
        {SingleTextStep::AngleReference, "角度基準線をマウスで指示してください"}}},
  };
  return rows;
}

void TSingleTextCommand::Bind() {
  if (TQopeItem* item = Host.Item(OpeSlot::SingleText)) {
    item->OnInit = [this](TQopeItem&) { QoiText3Init(); };
    item->OnInput = [this](TQopeItem&) { QoiText3Input(); };
    item->OnFinal = [this](TQopeItem&) { QoiText3Final(); };
  }
  // A start point typed on the point-entry rows places the entry's text there, as a click does.
  auto other = std::move(Host.PointEntry().TypedTextPointHook);
  // The hook found here is kept and called for other commands' points and for end points.
  // Replacing it without the chain would cut those off.
  Host.PointEntry().TypedTextPointHook = [this, other](int Ope, const TPoint2D& P, bool EndPoint) {
    if (Ope == OpeSlot::SingleText && !EndPoint) AddTextFromEntry(P.X, P.Y);
    else if (other) other(Ope, P, EndPoint);
  };
}

// A false return leaves the bars untouched for another command's Tag. ShowTextBars comes first and
// EndTextBars last, with the entry shown and focused in between so that typing can start at once.
bool TSingleTextCommand::ShowPanels(int Tag, int& BarWidth) {
  if (Tag != SingleTextTag) return false;
  const TPanelView host(Host, 0);
  ShowTextBars(Host, false);
  ShowPlacingTextControls(Host, BarWidth, false);
  if (QWidget* box = host["CB_TextBox"]) {
    SetEditEnabledLook(box, true);
    box->show();
    box->setFocus();
  }
  EndTextBars(Host);
  return true;
}

void TSingleTextCommand::QoiText3Init() {
  if (Host.NoActiveDrawing()) return;
  PrepareTextCommand(Host);
  TMainLink& main = Host.Main;
  QPointer<QWidget>& entry = Host.Panels().CB_TextBox;
  SetControlText(entry, "");
  // Cleared together with the entry, so no text from an earlier run is left to place.
  main.PlacingText.clear();
  // Sub mode 11 ticks the frame box and 0 clears it; with other values the box stays as it was.
  if (main.OpeSubMode == FramedSubMode) SetControlChecked(Host.PanelControl(TextForm, "SI_Text_CHB_AddBox"), true);
  else if (main.OpeSubMode == 0) SetControlChecked(Host.PanelControl(TextForm, "SI_Text_CHB_AddBox"), false);
  Host.Preview().SetDrawCursor(TextCursor);
  Host.StartDrawingCommand(OpeSlot::SingleText, SingleTextStep::Place);
  // Init runs at each start of the command, but the entry lives on. The property marks the key
  // relay as installed, so it is not added a second time.
  if (entry && !entry->property("EnterBound").toBool()) {
    entry->setProperty("EnterBound", true);
    main.WatchEditShortCuts(entry);
    RelayPanelKeys(entry, [this](int Key) {
      TFCadMDI* d = Host.CurrentDrawing;
      if (Key == 27) {
        // Esc in the entry is the command's, as on the drawing.
        if (d) d->DrawAreaKeyDown(27);
        return true;
      }
      // Enter here places nothing: it stores the history and moves the focus to the drawing, where
      // a further Enter arrives as an input event and places the text.
      if (Key != 13) return false;
      if (auto* his = dynamic_cast<TQHisCombo*>(Host.Panels().CB_TextBox.data())) {
        his->AddHistory();
        his->SaveHistory();
      }
      if (d && d->DrawArea) d->DrawArea->setFocus(Qt::OtherFocusReason);
      return true;
    });
  }
}

void TSingleTextCommand::QoiText3Input() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (d.Input.View != 1) return;
  const TCommandSnap snap = Host.SnapSearch(Host.Main.SnapMask, true);
  switch (d.Input.Event) {
    case 0:
    case OpeEvent::Shift:
      Host.Preview().PreviewCursorMark(Host.Preview().CursorCircleAt(snap.X, snap.Y), snap);
      Host.ShowPrompt();
      return;
    case OpeEvent::Left:
    // Enter on the drawing places at the snapped cursor point, just as a left click does.
    case OpeEvent::Key + 13:
      if (Host.Step == SingleTextStep::Place) AddTextFromEntry(snap.X, snap.Y);
      return;
    case OpeEvent::Right:
    case OpeEvent::Key + 27:
      // In the Place step a right click or Esc changes nothing here.
      if (Host.Step == SingleTextStep::Pending) {
        d.SetXorPreview(1, XorMode::Hide);
        Host.Step = SingleTextStep::Place;
        Host.ShowPrompt();
      }
      return;
    default: return;
  }
}

void TSingleTextCommand::AddTextFromEntry(double X, double Y) {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  QWidget* entry = Host.Panels().CB_TextBox;
  // Set before the test for empty text, so the point is kept even when nothing gets placed.
  Host.Work.BasePoint = {X, Y};
  // Typed codes are stripped first, so the styles come from the entry's font alone, and emptiness
  // is judged on the stripped text.
  const std::string plain = StripMTextCodes(ControlText(entry));
  main.PlacingText = plain;
  if (plain.empty()) {
    if (entry) entry->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Keeps the index inside the style table and within the byte passed below: 300 becomes 255, -1
  // becomes 0.
  const int type = std::clamp(main.TextType, 0, 255);
  const TIni_MojiSyu& style = d.DrawData.TextStyles[std::size_t(type)];
  const QFont f = entry ? entry->font() : QFont();
  const std::string face = style.FontName.empty() ? DefaultFace : style.FontName;
  const std::string text = StyledEntryText(plain, {f.bold(), f.italic(), f.underline(), f.strikeOut()}, face);
  // NaN, infinite, negative and too large values (10000 and up) give the fallback: a height of -2
  // becomes 3.0, while 0 passes as 0.
  const auto sane = [](double V, double Else) { return std::isfinite(V) && V >= 0 && V < 1e4 ? V : Else; };
  std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
  // Elements count from 1, so with 12 present the new text is number 13. Taken before anything is
  // added, it names the first new record for the commit.
  const std::int32_t first = d.Elements.Count() + 1;
  const std::int32_t at = AddTextRec(
      *d.DrawArea, true, id, X, Y, main.InputConstraints.FixedAngle * DegToRad,
      d.InpData.TextBase >= 1 && d.InpData.TextBase <= 9 ? d.InpData.TextBase : 1, std::uint8_t(type),
      sane(style.Height, 3.0), sane(style.Width, 3.0), sane(style.Spacing, 0.0), face, text, 0, 1, 1.0, 1.0, 1.0,
      main.TextOutline[0], main.TextOutline[1], main.TextOutline[2], Host.InputAttrBlock(), d.Elements, d.Pool,
      d.Areas);
  d.Ids.LastEntityId = std::int32_t(id);
  // The frame lines need the index of a placed text and are added before the commit below.
  if (at > 0 && ControlChecked(Host.PanelControl(TextForm, "SI_Text_CHB_AddBox"))) AddTextFrameLines(Host, at);
  d.SetXorPreview(1, XorMode::Hide);
  Host.CommitDrawnElement(first);
  FocusEntryForNextText();
}

// After a placement the keys belong to the entry again, its text selected: typing gives
// the next text, a click places the same one once more, and no key reaches the drawing
// as a shortcut (a space there would switch every snap off).
void TSingleTextCommand::FocusEntryForNextText() {
  auto* entry = dynamic_cast<TComboControl*>(Host.Panels().CB_TextBox.data());
  if (!entry || !entry->isVisible() || !entry->isEnabled()) return;
  entry->setFocus(Qt::OtherFocusReason);
  // The inline editor is shared between combos; unless it serves this entry, selecting would hit
  // another combo's text.
  if (TInplaceCombo* editor = entry->SharedEditor(); editor && editor->Served() == entry && editor->lineEdit())
    editor->lineEdit()->selectAll();
}

void TSingleTextCommand::QoiText3Final() {
  if (Host.NoActiveDrawing()) return;
  TMainLink& main = Host.Main;
  if (QWidget* pen = main.CB_Pen) pen->setEnabled(true);
  // A text box still open is committed before the command's state is reset below.
  if (QWidget* box = Host.PanelControl(0, "CB_MTextBox"); box && box->isVisible()) Host.CommitTextBox();
  Host.CurrentDrawing->SetXorPreview(1, XorMode::Hide);
  Host.PreviewText.clear();
  // The fixed angle lies in shared input constraints; left set, it would still be there for the
  // next command.
  main.InputConstraints.FixedAngle = 0;
  main.PlacingText.clear();
  main.OpeType = 0;
  KeepPanelFreeTextType(Host);
  // Each borrowed control goes back to its form before that form is freed.
  Host.Panels().GiveBack(AngleForm, {"GE_Pnl_Angle"});
  Host.Panels().FreeSubPanel(AngleForm);
  Host.Panels().GiveBack(PointEntryForm, {"GE_pnl_Zz1", "GE_pnl_Zz2"});
  Host.Panels().FreeSubPanel(PointEntryForm);
  Host.Panels().DetachTextPanel();
  Host.Panels().DetachFillPanel();
}
