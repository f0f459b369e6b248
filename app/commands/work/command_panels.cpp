// The option panel forms (made once from their factories, freed safely, their controls
// found by name), the index of the host's own controls by name and the controls made
// inside the host's panels once those are in the main window's bars.
#include "app/commands/work/command_panels.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>

#include "app/commands/cad_sub.h"
#include "app/commands/work/selection_input.h"
#include "app/commands/work/text_services.h"
#include "app/panels/control_tags.h"
#include "app/panels/numeric_entry.h"
#include "app/panels/sub_panel_form.h"
#include "app/panels/sub_panel_table.h"
#include "app/window/main_link.h"
#include "components/rich_edit/s_rich_edit.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/rx_switch.h"
#include "components/controls/s_check_box.h"
#include "components/controls/shine_speed_button.h"
#include "platform/codepage.h"
#include "platform/program_check.h"
#include "platform/named_child.h"

TCommandPanels::TCommandPanels(TFCadSub& Host) : Host(Host), Main(Host.Main) {}

// Looks up a form without creating it. The number must lie in 1..SubPanelLast, and a slot whose
// SubFormExists flag is off counts as empty even if it holds a pointer.
TFCadSubPanel* TCommandPanels::SubPanel(int N) const {
  if (N < 1 || N > SubPanelLast || !Host.SubFormExists[std::size_t(N)]) return nullptr;
  return Host.SubPanels[std::size_t(N)].data();
}

// Returns the existing form or builds one through its factory; null means that there is no factory
// for N or that it made nothing.
TFCadSubPanel* TCommandPanels::EnsureSubPanel(int N) {
  if (TFCadSubPanel* existing = SubPanel(N)) return existing;
  const TSubPanelFactory& factory = SubPanelFactory(N);
  if (!factory) return nullptr;
  TFCadSubPanel* panel = factory(Host);
  if (!panel) return nullptr;
  // The slot is filled before FormCreate runs, so code called from there already finds the form in
  // it.
  Host.SubPanels[std::size_t(N)] = panel;
  // Goes up when a form is made and again when one is freed, so a generation number remembered
  // earlier shows that the set of forms has changed.
  ++PanelGeneration;
  panel->FormCreate();
  return panel;
}

void TCommandPanels::FreeSubPanel(int N) {
  if (N < 1 || N > SubPanelLast) return;
  // The pointer is taken before the slot is cleared. From then on lookups no longer find the form,
  // although it still exists until its delayed deletion.
  TFCadSubPanel* panel = Host.SubPanels[std::size_t(N)].data();
  Host.SubPanels[std::size_t(N)] = nullptr;
  Host.SubFormExists[std::size_t(N)] = false;
  ++PanelGeneration;
  // Deletion waits for the event loop, so a form can be freed from a handler of one of its own
  // controls.
  if (panel) panel->deleteLater();
}

// Form 0 is the host, searched through HostIndex; other numbers go to the option forms. A name
// missing on the host is reported as a program error, while a form not yet created just gives
// null.
QWidget* TCommandPanels::PanelControl(int N, std::string_view Name) const {
  if (N != 0) {
    // A form that is not created has no controls yet: its commands' routines skip them.
    const TFCadSubPanel* panel = SubPanel(N);
    return panel ? panel->Find(Name) : nullptr;
  }
  const auto at = HostIndex.find(Name);
  // The index does not keep widgets alive: an entry whose widget is gone yields null and is
  // treated like a missing name.
  QWidget* control = at == HostIndex.end() ? nullptr : at->second.data();
  if (!control) ProgramCheckFailed("no control \"" + std::string(Name) + "\" on the command host");
  return control;
}

// The same lookup as PanelControl but without the error report on the host, for callers that only
// ask whether a control is there.
bool TCommandPanels::HasPanelControl(int N, std::string_view Name) const {
  if (N != 0) {
    const TFCadSubPanel* panel = SubPanel(N);
    return panel && panel->Has(Name);
  }
  const auto at = HostIndex.find(Name);
  return at != HostIndex.end() && at->second;
}

// Returns the named controls to their form, under Holder if one is given. Does nothing when the
// form does not exist.
void TCommandPanels::GiveBack(int N, const std::vector<std::string>& Names, const char* Holder) {
  TFCadSubPanel* panel = SubPanel(N);
  if (!panel) return;
  QWidget* holder = Holder ? panel->Find(Holder) : nullptr;
  for (const std::string& name : Names) panel->TakeBack(panel->Find(name), holder);
}

void TCommandPanels::ApplyPanelSkins() {
  for (int n = 1; n <= SubPanelLast; ++n)
    if (TFCadSubPanel* panel = SubPanel(n)) panel->ApplySkin();
}

// Rebuilds the name index from scratch. It has to run again after host controls are added, or
// PanelControl(0, ...) will not find them.
void TCommandPanels::IndexHostControls() {
  HostIndex.clear();
  const auto add = [this](QWidget* W) {
    // The first widget entered under a name stays, so the host's own children take precedence over
    // moved ones. Unnamed widgets are left out.
    if (W && !W->objectName().isEmpty()) HostIndex.emplace(QStringToSjis(W->objectName()), W);
  };
  for (QWidget* w : Host.findChildren<QWidget*>()) add(w);
  // Controls moved to the main window's bars are no longer children of the host, so the search
  // above misses them; they are added here with their own children.
  for (const QPointer<QWidget>& moved : MovedControls) {
    if (!moved || moved == Main.SB_Mode101) continue;
    add(moved);
    for (QWidget* w : moved->findChildren<QWidget*>()) add(w);
  }
}

void TCommandPanels::FocusDummy() {
  if (QWidget* dummy = PanelControl(0, "EB_FocusDumy")) dummy->setFocus();
}

namespace {
// Hands the characters typed into a host edit to its key handler, which may swallow them.
class TKeyPressRelay : public QObject {
public:
  TKeyPressRelay(QObject* Parent, std::function<bool(char&)> Handler) : QObject(Parent), Handler(std::move(Handler)) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() != QEvent::KeyPress) return QObject::eventFilter(Watched, Event);
    auto* key = static_cast<QKeyEvent*>(Event);
    // Stays 0 for keys without a plain ASCII character, such as the arrows, and these go on to the
    // edit untouched.
    char c = 0;
    // Both Enter keys become 13, so that handlers test for a single character.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) c = 13;
    else if (key->key() == Qt::Key_Escape) c = 27;
    else if (key->key() == Qt::Key_Backspace) c = 8;
    else if (key->text().size() == 1 && key->text()[0].unicode() < 0x80) c = char(key->text()[0].unicode());
    // True keeps the key from the edit. Only the handler's result counts here; the event itself is
    // not altered.
    return c != 0 && Handler(c);
  }

private:
  std::function<bool(char&)> Handler;
};

void RelayKeys(QWidget* Control, std::function<bool(char&)> Handler) {
  // The filter's parent is the control, so it is deleted together with it. A null control is
  // skipped.
  if (Control) Control->installEventFilter(new TKeyPressRelay(Control, std::move(Handler)));
}

// Makes a button in group 7, the selection frame's handle modes. The pick modes change the group
// afterwards.
TShineSpeedButton* ModeButton(QWidget* Parent, const char* Name, const char* Caption, int Tag) {
  auto* b = new TShineSpeedButton(Parent);
  b->setObjectName(QString::fromLatin1(Name));
  b->SetCaption(Caption);
  b->SetGroupIndex(7);
  SetTag(b, Tag);
  return b;
}
}  // namespace

// Creates the controls inside the host's panels, then indexes them, then binds those looked up by
// name. It is meant to run once, after the panels are in place: a second run would create the
// controls again under the same names.
void TCommandPanels::BuildPanelHostControls() {
  // The selection frame's handle modes.
  if (QWidget* snap = Control("Pnl_Sel_Snap")) {
    TShineSpeedButton* mov = ModeButton(snap, "SB_SelSnap_Mov", "移動", 1);
    TShineSpeedButton* mod = ModeButton(snap, "SB_SelSnap_Mod", "変形", 2);
    TShineSpeedButton* rot = ModeButton(snap, "SB_SelSnap_Rot", "回転", 3);
    mov->SetDown(true);
    mov->OnClick = [this](TShineSpeedButton&) { Host.Selection().SB_SelSnap_MovClick(); };
    mod->OnClick = [this](TShineSpeedButton&) { Host.Selection().SB_SelSnap_ModClick(); };
    rot->OnClick = [this](TShineSpeedButton&) { Host.Selection().SB_SelSnap_RotClick(); };
    auto* all = new TSCheckBox(snap);
    all->setObjectName(QStringLiteral("CHB_SelSnap_All"));
    all->OnClick = [this](TPictureCheckControl&) { Host.Selection().CHB_SelSnap_AllClick(); };
    int x = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{mov, mod, rot, all}) {
      w->setGeometry(x, 0, 40, 22);
      // Each control is 40 wide with a gap of 2: they start at 0, 42, 84 and 126, and x ends at
      // 168, the minimum width set below.
      x += 42;
    }
    // The bar lays the box out by its size: it holds its buttons, the next control
    // starts after them.
    snap->setMinimumSize(x, 22);
  }
  // The label and the two choices of the move and copy commands, on their panel.
  if (QWidget* panel = Control("SI_Select_Pnl_1")) {
    auto* label = new QLabel(panel);
    label->setObjectName(QStringLiteral("SI_Select_LB_1"));
    int x = 0;
    for (const char* name : {"SI_Select_RB_1", "SI_Select_RB_2"}) {
      auto* choice = new QRadioButton(panel);
      choice->setObjectName(QString::fromLatin1(name));
      choice->setGeometry(x, 0, 40, 22);
      x += 42;
    }
    // The label is made first but placed last, at x = 84 after the two choices.
    label->setGeometry(x, 0, 40, 22);
  }
  // The numeric position of paste and move, with its history buttons.
  if (QWidget* pos = Control("GE_Pnl_PosXY")) {
    // The switch between a free position by mouse and a typed one, first in the panel.
    auto* sw = new TRxSwitch(pos);
    Host.SI_Select2_SW_Pos = sw;
    sw->setObjectName(QStringLiteral("SI_Select2_SW_Pos"));
    sw->setToolTip(SjisToQString("スイッチオフ：移動位置をマウスでフリー指示\nスイッチオン：移動位置を数値入力"));
    sw->setGeometry(0, 2, 36, 18);
    sw->OnOn = [this](TRxSwitch&) { Host.Selection().SI_Select2_SW_PosOn(); };
    sw->OnOff = [this](TRxSwitch&) { Host.Selection().SI_Select2_SW_PosOff(); };
    // Leaves room for the switch, 36 wide, and a gap of 2.
    int x = 38;
    for (const char* name : {"SI_Select2_EB_PosX", "SB_PMH_PosX", "SI_Select2_EB_PosY", "SB_PMH_PosY"}) {
      QWidget* w = nullptr;
      // The second letter tells the names apart: "SI_" is an edit, "SB_" a history button.
      if (name[1] == 'I') {
        auto* e = new TRxCalcEdit(pos);
        w = e;
        Main.WatchEditShortCuts(e);
      } else {
        auto* b = new TShineSpeedButton(pos);
        // Tag 4 makes SB_PMH_KKd1Click open PMH_Pos. Both buttons share that list, and a chosen
        // entry fills X and Y together.
        SetTag(b, 4);
        b->OnClick = [this](TShineSpeedButton& B) { Host.SB_PMH_KKd1Click(&B); };
        w = b;
      }
      w->setObjectName(QString::fromLatin1(name));
      w->setGeometry(x, 0, name[1] == 'I' ? 70 : 14, 22);
      // With widths 70 and 14 the controls start at 38, 110, 126 and 198, and x ends at 214.
      x += w->width() + 2;
    }
    pos->setMinimumSize(x, 22);
  }
  if (auto* rot = dynamic_cast<TShineSpeedButton*>(Control("SB_PMH_RotKkd"))) {
    // Tag 6 opens PMH_Kkd2 and routes the chosen angle to SI_Select2_CB_Angle.
    SetTag(rot, 6);
    rot->OnClick = [this](TShineSpeedButton& B) { Host.SB_PMH_KKd1Click(&B); };
  }
  // The pick modes of the selection commands, down = the current mode.
  if (QWidget* modes = Control("GE_Pnl_Select")) {
    const struct {
      const char *Name, *Caption, *Hint;
    } picks[] = {{"SB_Select_Any", "フリー", "複数要素矩形範囲選択モード"},
                 {"SB_Select_Line", "線", "線分要素単体選択モード"},
                 {"SB_Select_Text", "文字", "文字要素単体選択モード"},
                 {"SB_Select_Sun", "寸法", "寸法要素単体選択モード"}};
    int x = 0;
    for (const auto& p : picks) {
      TShineSpeedButton* b = ModeButton(modes, p.Name, p.Caption, 0);
      // A group of their own, so that choosing a pick mode does not release the handle mode button
      // held down in group 7.
      b->SetGroupIndex(8);
      b->setToolTip(SjisToQString(p.Hint));
      b->setGeometry(x, 0, 40, 22);
      x += 42;
    }
    if (auto* any = NamedChild<TShineSpeedButton>(*modes, "SB_Select_Any")) any->SetDown(true);
    modes->setMinimumSize(x, 22);
  }
  auto* mtext = new TSRichEdit(&Host);
  mtext->setObjectName(QStringLiteral("CB_MTextBox"));
  mtext->OnMouseWheelDown = [this](TSRichEdit&, TShiftState, QPoint, bool& Handled) {
    CB_MTextBoxMouseWheelDown(Host, Handled);
  };
  mtext->OnMouseWheelUp = [this](TSRichEdit&, TShiftState, QPoint, bool& Handled) {
    CB_MTextBoxMouseWheelUp(Host, Handled);
  };
  Main.AddToCommandBar(Main.pnl_SubMText, mtext);
  Main.MTextBox = mtext;
  // Read after AddToCommandBar, so that it records the parent the box has in the bar and not the
  // host it was created under.
  Main.MTextBoxHome = mtext->parentWidget();
  // Registers the box for IndexHostControls, which could not reach it through the host's children.
  MovedControls.emplace_back(mtext);

  // The host owns the menu; the selection input only keeps the pointer for showing it.
  QMenu* popup = Host.Selection().PM_CP = new QMenu(&Host);
  popup->setObjectName(QStringLiteral("PM_CP"));
  // The cancel entry shares its handler with PMK_CP_SelNon, so it does the same as the deselect
  // entry.
  const struct {
    const char *Name, *Caption;
    void (TSelectionInput::*Handler)();
  } items[] = {
      {"PMK_CP_Ok", "確定", &TSelectionInput::PMK_CP_OkClick},
      {"PMK_CP_SelAll", "すべて選択", &TSelectionInput::PMK_CP_SelAllClick},
      {"PMK_CP_SelNon", "選択解除", &TSelectionInput::PMK_CP_SelNonClick},
      {"PMK_CP_SelRev", "選択反転", &TSelectionInput::PMK_CP_SelRevClick},
      {"PMK_CP_SelDel", "選択データ削除", &TSelectionInput::PMK_CP_SelDelClick},
      {"PMK_CP_NonDel", "非選択データ削除", &TSelectionInput::PMK_CP_NonDelClick},
      {"PMK_CP_Cancel", "ｷｬﾝｾﾙ(&X)", &TSelectionInput::PMK_CP_SelNonClick},
  };
  for (const auto& item : items) {
    QAction* a = popup->addAction(SjisToQString(item.Caption));
    a->setObjectName(QString::fromLatin1(item.Name));
    // Copied because the array is local and gone by the time an action fires; the lambda keeps the
    // member pointer by value.
    const auto handler = item.Handler;
    QObject::connect(a, &QAction::triggered, &Host, [this, handler] { (Host.Selection().*handler)(); });
  }
  // Must come after all controls above are made and before the lookups below, which report a host
  // name missing from the index as a program error.
  IndexHostControls();
  if (auto* angle = qobject_cast<QComboBox*>(PanelControl(0, "SI_Select2_CB_Angle"))) angle->setEditable(true);
  if (auto* ratio = qobject_cast<QComboBox*>(PanelControl(0, "SI_Select2_CB_Ratio"))) {
    ratio->setEditable(true);
    ratio->setToolTip(SjisToQString("倍率"));
    BindNumericField(Host, ratio);
  }
  // The X edit has a key handler of its own, while Y uses a differently named one.
  RelayKeys(PanelControl(0, "SI_Select2_EB_PosX"),
            [this](char& Key) { return Host.Selection().SI_Select2_EB_PosXKeyPress(Key); });
  RelayKeys(PanelControl(0, "SI_Select2_EB_PosY"),
            [this](char& Key) { return Host.Selection().SI_Select2_EB_PosXYKeyPress(Key); });
  RelayKeys(PanelControl(0, "SI_Select2_CB_Angle"),
            [this](char& Key) { return Host.Selection().SI_Select2_CB_AngleKeyPress(Key); });
  // The movement constraint the paste and the stretch read (filled once, for both).
  if (auto* mode = qobject_cast<QComboBox*>(PanelControl(0, "SI_Select2_CB_MMode")); mode && mode->count() == 0) {
    // The order fixes the index that readers of the combo get: 0 any direction, 1 the X axis, 2
    // the Y axis, 3 both axes.
    for (const char* t : {"任意方向", "Ｘ 軸方向", "Ｙ 軸方向", "XY軸方向"}) mode->addItem(SjisToQString(t));
    mode->setCurrentIndex(0);
  }
}
