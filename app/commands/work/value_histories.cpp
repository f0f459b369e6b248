// The value histories of the command options: the 24 history files bound at the
// host's creation, the arrow buttons that open them, the routing of a chosen entry
// into its edits, and the distance edit's Enter that adds an entry.
#include "app/commands/work/value_histories.h"

#include <QComboBox>
#include <QCursor>
#include <QMenu>
#include <stdexcept>

#include "app/commands/cad_sub.h"
#include "app/commands/work/command_panels.h"
#include "app/panels/control_tags.h"
#include "app/panels/history_entry.h"
#include "app/panels/panel_values.h"
#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"
#include "components/combos/his_popup_menu.h"
#include "components/combos/q_his_combo.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/environment/main_settings.h"
#include "model/environment/settings_folder.h"
#include "platform/application_exception.h"
#include "platform/codepage.h"
#include "platform/float_text.h"

namespace {
// Each history is a popup of the service's own or of the panel host's.
struct TPopupFile {
  // Exactly one of Own and Panel is set in each row; the constructor stores the new popup through
  // whichever it is.
  THisPopupMenu* TValueHistories::*Own;
  THisPopupMenu* TPanelHost::*Panel;
  // Becomes the popup's object name, which HistoryItemChosen looks up in Routes. If the two tables
  // disagree on a name, a chosen entry does nothing, without any message.
  const char* Name;
  const char* File;
};
// In the order they are bound (CB_TextBox first, CB_LineWidth last).
const TPopupFile PopupFiles[] = {
    {&TValueHistories::PMH_Dist, nullptr, "PMH_Dist", "His_Dist.ini"},
    {&TValueHistories::PMH_KjnDist, nullptr, "PMH_KjnDist", "His_KDis.ini"},
    {&TValueHistories::PMH_SunDist, nullptr, "PMH_SunDist", "His_SDis.ini"},
    {&TValueHistories::PMH_R, nullptr, "PMH_R", "His_R.ini"},
    {nullptr, &TPanelHost::PMH_Size, "PMH_Size", "His_Size.ini"},
    {&TValueHistories::PMH_BR, nullptr, "PMH_BR", "His_BR.ini"},
    {&TValueHistories::PMH_Pos, nullptr, "PMH_Pos", "His_Pos.ini"},
    {&TValueHistories::PMH_Sun1, nullptr, "PMH_Sun1", "His_Sun1.ini"},
    {&TValueHistories::PMH_Sun2, nullptr, "PMH_Sun2", "His_Sun2.ini"},
    {&TValueHistories::PMH_Haba, nullptr, "PMH_Haba", "His_Haba.ini"},
    {&TValueHistories::PMH_Offs, nullptr, "PMH_Offs", "His_Offs.ini"},
    {&TValueHistories::PMH_Hc_Pitch, nullptr, "PMH_Hc_Pitch", "His_HcP.ini"},
    {&TValueHistories::PMH_TextSize, nullptr, "PMH_TextSize", "His_FTxt.ini"},
    {&TValueHistories::PMH_Hc_YPitch, nullptr, "PMH_Hc_YPitch", "His_HcYP.ini"},
    {&TValueHistories::PMH_Hc_L, nullptr, "PMH_Hc_L", "His_HcL.ini"},
    {nullptr, &TPanelHost::PMH_Zz1, "PMH_Zz1", "His_Zz1.ini"},
    {nullptr, &TPanelHost::PMH_Zz2, "PMH_Zz2", "His_Zz2.ini"},
    {&TValueHistories::PMH_Kkd1, nullptr, "PMH_Kkd1", "His_Kkd1.ini"},
    {&TValueHistories::PMH_Kkd2, nullptr, "PMH_Kkd2", "His_Kkd2.ini"},
    {&TValueHistories::PMH_Kkd3, nullptr, "PMH_Kkd3", "His_Kkd3.ini"},
    {&TValueHistories::PMH_Stp1, nullptr, "PMH_Stp1", "His_Stp1.ini"},
    {nullptr, &TPanelHost::PMH_DotSize, "PMH_DotSize", "His_Dot.ini"},
};

// Where a chosen entry goes: one edit for a value, two for a pair (form 0: the host).
struct TRoute {
  const char* Popup;
  int Form;
  const char* First;
  const char* Second;  // nullptr: a single value
};
// The angle popups and PMH_TextSize have no row here, because HistoryItemChosen deals with them
// before it searches this table.
const TRoute Routes[] = {
    {"PMH_Dist", 1, "SI_Line_EB_Dist", nullptr},      {"PMH_Haba", 12, "SI_EB_Haba", nullptr},
    {"PMH_Offs", 12, "SI_EB_Offs", nullptr},          {"PMH_R", 11, "SI_Arc_EB_R", nullptr},
    {"PMH_Sun1", 16, "EB_Sun1", nullptr},             {"PMH_Hc_Pitch", 10, "SI_HC_EB_Pitch", nullptr},
    {"PMH_Hc_YPitch", 10, "SI_HC_EB_YPitch", nullptr}, {"PMH_KjnDist", 9, "EB_Div", nullptr},
    {"PMH_DotSize", 6, "EB_DotSize", nullptr},        {"PMH_SunDist", 15, "EB_SunDist", nullptr},
    {"PMH_BR", 8, "EB_Text2r", nullptr},              {"PMH_Sun2", 16, "EB_Sun1", "EB_Sun2"},
    {"PMH_Pos", 0, "SI_Select2_EB_PosX", "SI_Select2_EB_PosY"},
    {"PMH_Size", 7, "SI_Size_EB_X", "SI_Size_EB_Y"},  {"PMH_Hc_L", 10, "SI_HC_EB_YokoL", "SI_HC_EB_TateL"},
    {"PMH_Zz1", 4, "EB_Zz1X", "EB_Zz1Y"},             {"PMH_Zz2", 4, "EB_Zz2X", "EB_Zz2Y"},
};

// The angle popups put their value where the popup's Tag says.
struct TAngleRoute {
  int Tag;
  int Form;
  const char* Edit;
};
// One popup can serve several edits: PMH_Kkd1 opened with Tag 1 fills GE_CB_KkdFix on form 2,
// opened with Tag 10 it fills CB_DotAngle on form 6.
const TAngleRoute AngleRoutes[] = {{1, 2, "GE_CB_KkdFix"},       {2, 2, "GE_CB_SnapAng"},   {6, 0, "SI_Select2_CB_Angle"},
                                   {7, 11, "SI_Arc_CB_RAngle"},  {8, 8, "SI_Text_CB_TKkdFix"}, {9, 10, "SI_HC_CB_Kkd"},
                                   {10, 6, "CB_DotAngle"}};

constexpr char KeyEnter = 13;

// Store and Component are the same object seen through two types: the first takes the file and the
// size, the second tells which LoadHistory to call. Both settings must be in place before the
// load.
void Load(THistoryStore& Store, const std::string& File, std::int32_t Count, QObject& Component) {
  Store.SetHisIniFile(SettingsDir + File);
  Store.SetHistoryCount(Count);
  if (auto* popup = dynamic_cast<THisPopupMenu*>(&Component)) popup->LoadHistory();
  else if (auto* combo = dynamic_cast<TQHisCombo*>(&Component)) combo->LoadHistory();
}

// The conversion error goes to the user as the platform reports it; nothing is written.
bool Converted(const THistoryValues& Values) {
  if (Values.Ok) return true;
  // The exception is handed over rather than thrown, so the caller goes on with false and can
  // leave before it writes to an edit.
  HandleApplicationException(std::invalid_argument("'" + Values.BadText + "' is not a valid floating point value"));
  return false;
}

double CommittedValue(QWidget* Edit) {
  // Text still being typed is committed first, so that the value read next is the one the user
  // sees. Other kinds of edit are read as they are.
  if (auto* calc = dynamic_cast<TRxCalcEdit*>(Edit)) calc->CommitText();
  return ControlValue(Edit);
}
}  // namespace

TValueHistories::TValueHistories(TFCadSub& Host) : Host(Host) {
  // Applies only to the two popups marked as sized below; the other histories hold 10 entries.
  const std::int32_t historySize = UISettings.HistoryPopupMax;
  if (auto* text = dynamic_cast<TQHisCombo*>(Host.Panels().CB_TextBox.data())) Load(*text, "His_Text.ini", 10, *text);
  for (const TPopupFile& p : PopupFiles) {
    // The host is the Qt parent and deletes the popups; the members here and in the panel host
    // only point to them.
    auto* popup = new THisPopupMenu(&Host);
    popup->setObjectName(QString::fromLatin1(p.Name));
    (p.Own ? this->*p.Own : static_cast<TPanelHost&>(Host).*p.Panel) = popup;
    // Both take the size before loading, so a longer saved list is not cut at start.
    const bool sized = p.Panel == &TPanelHost::PMH_Zz1 || p.Panel == &TPanelHost::PMH_DotSize;
    Load(*popup, p.File, sized ? historySize : 10, *popup);
    // The handler captures this object, as do the three given to the host below, so it must stay
    // alive as long as any of them can be called.
    popup->OnClickHisItem = [this](QObject* Sender, QAction* Item) {
      if (auto* menu = dynamic_cast<THisPopupMenu*>(Sender); menu && Item) HistoryItemChosen(*menu, *Item);
    };
  }
  // The main window's width combo may be a plain combo box: only a history combo loads one.
  if (auto* width = dynamic_cast<TQHisCombo*>(Host.Main.CB_LineWidth))
    Load(*width, "His_PenW.ini", 10, *width);
  // From here on the panel host's history buttons and the distance edit lead into this service.
  Host.SB_PMH_KKd1Click = [this](QObject* Sender) { SB_PMH_KKd1Click(Sender); };
  Host.SB_PMHDotSizeClick = [this] { SB_PMHDotSizeClick(); };
  Host.SI_Line_EB_DistKeyPress = [this](char Key) { return SI_Line_EB_DistKeyPress(Key); };
}

void TValueHistories::SB_PMH_KKd1Click(QObject* Sender) {
  THisPopupMenu* popup = nullptr;
  // The sender's Tag picks the popup; a Tag not listed opens nothing and leaves the popups' own
  // Tags alone.
  switch (TagOf(Sender)) {
    case 1: case 10: popup = PMH_Kkd1; break;
    case 2: popup = PMH_Stp1; break;
    case 3: popup = Host.PMH_Size; break;
    case 4: popup = PMH_Pos; break;
    case 5: popup = PMH_Dist; break;
    case 6: popup = PMH_Kkd2; break;
    case 7: popup = PMH_Kkd3; break;
    default: return;
  }
  if (!popup) return;
  // Set before the popup opens, since HistoryItemChosen later reads the popup's Tag to find the
  // edit of an angle. Tags 1 and 10 share PMH_Kkd1 and are told apart only by this.
  SetTag(popup, TagOf(Sender));
  const QPoint at = QCursor::pos();
  popup->Popup(at.x(), at.y());
}

void TValueHistories::SB_PMHDotSizeClick() {
  // No Tag is passed on here: this popup is routed by its name.
  if (!Host.PMH_DotSize) return;
  const QPoint at = QCursor::pos();
  Host.PMH_DotSize->Popup(at.x(), at.y());
}

void TValueHistories::HistoryItemChosen(THisPopupMenu& Popup, QAction& Item) {
  const std::string caption = THisPopupMenu::Caption(Item);
  const std::string name = QStringToSjis(Popup.objectName());
  // Angle popups come first and are recognised by pointer, as their target depends on the Tag and
  // not on the name.
  if (&Popup == PMH_Kkd1 || &Popup == PMH_Kkd2 || &Popup == PMH_Kkd3 || &Popup == PMH_Stp1) {
    const THistoryValues v = ParseHistoryEntry(caption, false);
    if (!Converted(v)) return;
    // A Tag without a row in AngleRoutes writes nothing. PMH_Stp1 opened with Tag 2, for example,
    // puts its value into GE_CB_SnapAng.
    for (const TAngleRoute& r : AngleRoutes)
      if (r.Tag == TagOf(&Popup)) SetControlValue(Host.PanelControl(r.Form, r.Edit), v.First);
    return;
  }
  if (&Popup == PMH_TextSize) {
    const THistoryValues v = ParseHistoryEntry(caption, false);
    // The target is whichever edit TextSizeTarget was last set to, so it has to be set before this
    // popup is opened.
    if (Converted(v)) SetControlValue(TextSizeTarget, v.First);
    return;
  }
  for (const TRoute& r : Routes) {
    if (name != r.Popup) continue;
    // The entry is read as a pair exactly when the route names a second edit.
    const THistoryValues v = ParseHistoryEntry(caption, r.Second != nullptr);
    // Leaving before the first write keeps a pair whole: a bad second number does not change the
    // first edit either.
    if (!Converted(v)) return;
    SetControlValue(Host.PanelControl(r.Form, r.First), v.First);
    if (r.Second) SetControlValue(Host.PanelControl(r.Form, r.Second), v.Second);
    // The distance for the commands is read back from the edit, so this has to follow the write
    // above.
    if (&Popup == PMH_Dist) Host.Main.InputDistance = ControlValue(Host.PanelControl(1, "SI_Line_EB_Dist"), v.First);
    if (&Popup == Host.PMH_Zz1 || &Popup == Host.PMH_Zz2)
      if (auto* b = dynamic_cast<TShineSpeedButton*>(Host.PanelControl(4, &Popup == Host.PMH_Zz1 ? "SB_Zz1" : "SB_Zz2"))) {
        // Both edits already hold the chosen pair here, and the button is down before its click
        // runs, so the click finds the new values in place.
        b->SetDown(true);
        b->Click();
      }
    return;
  }
}

bool TValueHistories::SI_Line_EB_DistKeyPress(char Key) {
  // Any other key is reported as unused and changes nothing.
  if (Key != KeyEnter) return false;
  if (PMH_Dist) {
    // The committed number goes into the history, not the raw text, so a calculation typed into
    // the edit is kept as its result.
    PMH_Dist->AddHistory(FloatToStrGeneral(CommittedValue(Host.PanelControl(1, "SI_Line_EB_Dist"))));
    // Saved at once, so the entry does not depend on a later save.
    PMH_Dist->SaveHistory();
  }
  // The focus moves even when there is no history popup to add to; without an open drawing it
  // stays where it is, and the key still counts as used.
  if (Host.CurrentDrawing && Host.CurrentDrawing->DrawArea) Host.CurrentDrawing->DrawArea->setFocus();
  return true;
}
