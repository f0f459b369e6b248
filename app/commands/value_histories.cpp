// The value histories of the command options: the 24 history files bound at the
// host's creation, the arrow buttons that open them, the routing of a chosen entry
// into its edits, and the host's own edits that add entries.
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
// One row per popup: the host member that receives it, the object name it gets and its history
// file. HistoryItemChosen later finds the route by that object name.
struct TPopupFile {
  THisPopupMenu* TFCadSub::*Popup;
  const char* Name;
  const char* File;
};
// In the order they are bound (CB_TextBox first, CB_LineWidth last).
const TPopupFile PopupFiles[] = {
    {&TFCadSub::PMH_Dist, "PMH_Dist", "His_Dist.ini"},         {&TFCadSub::PMH_KjnDist, "PMH_KjnDist", "His_KDis.ini"},
    {&TFCadSub::PMH_SunDist, "PMH_SunDist", "His_SDis.ini"},   {&TFCadSub::PMH_R, "PMH_R", "His_R.ini"},
    {&TFCadSub::PMH_Size, "PMH_Size", "His_Size.ini"},         {&TFCadSub::PMH_BR, "PMH_BR", "His_BR.ini"},
    {&TFCadSub::PMH_Pos, "PMH_Pos", "His_Pos.ini"},            {&TFCadSub::PMH_Sun1, "PMH_Sun1", "His_Sun1.ini"},
    {&TFCadSub::PMH_Sun2, "PMH_Sun2", "His_Sun2.ini"},         {&TFCadSub::PMH_Haba, "PMH_Haba", "His_Haba.ini"},
    {&TFCadSub::PMH_Offs, "PMH_Offs", "His_Offs.ini"},         {&TFCadSub::PMH_Hc_Pitch, "PMH_Hc_Pitch", "His_HcP.ini"},
    {&TFCadSub::PMH_TextSize, "PMH_TextSize", "His_FTxt.ini"}, {&TFCadSub::PMH_Hc_YPitch, "PMH_Hc_YPitch", "His_HcYP.ini"},
    {&TFCadSub::PMH_Hc_L, "PMH_Hc_L", "His_HcL.ini"},          {&TFCadSub::PMH_Zz1, "PMH_Zz1", "His_Zz1.ini"},
    {&TFCadSub::PMH_Zz2, "PMH_Zz2", "His_Zz2.ini"},            {&TFCadSub::PMH_Kkd1, "PMH_Kkd1", "His_Kkd1.ini"},
    {&TFCadSub::PMH_Kkd2, "PMH_Kkd2", "His_Kkd2.ini"},         {&TFCadSub::PMH_Kkd3, "PMH_Kkd3", "His_Kkd3.ini"},
    {&TFCadSub::PMH_Stp1, "PMH_Stp1", "His_Stp1.ini"},         {&TFCadSub::PMH_DotSize, "PMH_DotSize", "His_Dot.ini"},
};

// Where a chosen entry goes: one edit for a value, two for a pair (form 0: the host).
struct TRoute {
  // Compared with the popup's object name, so it must be spelled exactly like the Name in
  // PopupFiles; otherwise a chosen entry goes nowhere.
  const char* Popup;
  int Form;
  const char* First;
  const char* Second;  // nullptr: a single value
};
// The search stops at the first row with the popup's name, so a popup needs a single row here. The
// four angle popups and PMH_TextSize have none, because they are handled before this table is
// searched.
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
// Tag is the tag of the arrow button that opened the popup, which lets one popup serve several
// edits: PMH_Kkd1 fills GE_CB_KkdFix after tag 1 and CB_DotAngle after tag 10.
const TAngleRoute AngleRoutes[] = {{1, 2, "GE_CB_KkdFix"},       {2, 2, "GE_CB_SnapAng"},   {6, 0, "SI_Select2_CB_Angle"},
                                   {7, 11, "SI_Arc_CB_RAngle"},  {8, 8, "SI_Text_CB_TKkdFix"}, {9, 10, "SI_HC_CB_Kkd"},
                                   {10, 6, "CB_DotAngle"}};

constexpr char KeyEnter = 13;

// Store and Component are the same object seen through two types. File and count have to be set
// before LoadHistory, which reads with them. A component that is neither a history popup nor a
// history combo gets the settings but loads nothing.
void Load(THistoryStore& Store, const std::string& File, std::int32_t Count, QObject& Component) {
  Store.SetHisIniFile(SettingsDir + File);
  Store.SetHistoryCount(Count);
  if (auto* popup = dynamic_cast<THisPopupMenu*>(&Component)) popup->LoadHistory();
  else if (auto* combo = dynamic_cast<TQHisCombo*>(&Component)) combo->LoadHistory();
}

// The conversion error goes to the user as the platform reports it; nothing is written.
bool Converted(const THistoryValues& Values) {
  if (Values.Ok) return true;
  // The exception object is handed over, not thrown, so control comes back here and the caller
  // stops on false.
  HandleApplicationException(std::invalid_argument("'" + Values.BadText + "' is not a valid floating point value"));
  return false;
}

// Commits the pending text of a calculating edit first, so that the value read is the one just
// typed. Other controls are read as they stand.
double CommittedValue(QWidget* Edit) {
  if (auto* calc = dynamic_cast<TRxCalcEdit*>(Edit)) calc->CommitText();
  return ControlValue(Edit);
}
}  // namespace

void TFCadSub::BindHistories() {
  const std::int32_t historySize = UISettings.HistoryPopupMax;
  if (auto* text = dynamic_cast<TQHisCombo*>(Panels().CB_TextBox.data())) Load(*text, "His_Text.ini", 10, *text);
  for (const TPopupFile& p : PopupFiles) {
    // The host is the Qt parent and deletes the popup, so the handler below can capture the host
    // without outliving it.
    auto* popup = new THisPopupMenu(this);
    popup->setObjectName(QString::fromLatin1(p.Name));
    this->*p.Popup = popup;
    // Both take the size before loading, so a longer saved list is not cut at start.
    const bool sized = p.Popup == &TFCadSub::PMH_Zz1 || p.Popup == &TFCadSub::PMH_DotSize;
    Load(*popup, p.File, sized ? historySize : 10, *popup);
    popup->OnClickHisItem = [this](QObject* Sender, QAction* Item) {
      if (auto* menu = dynamic_cast<THisPopupMenu*>(Sender); menu && Item) HistoryItemChosen(*menu, *Item);
    };
  }
  // The main window's width combo may be a plain combo box: only a history combo loads one.
  if (auto* width = dynamic_cast<TQHisCombo*>(Main.CB_LineWidth))
    Load(*width, "His_PenW.ini", 10, *width);
}

// Shared by the arrow buttons: the sender's tag selects the popup, and an unlisted tag opens
// nothing. Tags 1 and 10 open the same list for different edits.
void TFCadSub::SB_PMH_KKd1Click(QObject* Sender) {
  THisPopupMenu* popup = nullptr;
  switch (TagOf(Sender)) {
    case 1: case 10: popup = PMH_Kkd1; break;
    case 2: popup = PMH_Stp1; break;
    case 3: popup = PMH_Size; break;
    case 4: popup = PMH_Pos; break;
    case 5: popup = PMH_Dist; break;
    case 6: popup = PMH_Kkd2; break;
    case 7: popup = PMH_Kkd3; break;
    default: return;
  }
  // The members are filled by BindHistories; without a popup the click is ignored.
  if (!popup) return;
  // Set again at each opening and before the popup shows, because HistoryItemChosen reads this tag
  // to find the target of an angle.
  SetTag(popup, TagOf(Sender));
  const QPoint at = QCursor::pos();
  popup->Popup(at.x(), at.y());
}

// Needs no tag, since PMH_DotSize has one fixed route.
void TFCadSub::SB_PMHDotSizeClick() {
  if (!PMH_DotSize) return;
  const QPoint at = QCursor::pos();
  PMH_DotSize->Popup(at.x(), at.y());
}

// Writes a chosen entry to its edits in one of three ways: angle popups by tag, the text size to
// TextSizeTarget, the others by name through Routes. An entry that does not convert is reported
// and changes no edit.
void TFCadSub::HistoryItemChosen(THisPopupMenu& Popup, QAction& Item) {
  const std::string caption = THisPopupMenu::Caption(Item);
  const std::string name = QStringToSjis(Popup.objectName());
  if (&Popup == PMH_Kkd1 || &Popup == PMH_Kkd2 || &Popup == PMH_Kkd3 || &Popup == PMH_Stp1) {
    const THistoryValues v = ParseHistoryEntry(caption, false);
    if (!Converted(v)) return;
    // The tags in the table differ, so at most one edit is written; a tag without a row writes
    // none.
    for (const TAngleRoute& r : AngleRoutes)
      if (r.Tag == TagOf(&Popup)) SetControlValue(PanelControl(r.Form, r.Edit), v.First);
    return;
  }
  // The text size has no fixed edit: the value goes to whatever TextSizeTarget points at when the
  // entry is chosen.
  if (&Popup == PMH_TextSize) {
    const THistoryValues v = ParseHistoryEntry(caption, false);
    if (Converted(v)) SetControlValue(TextSizeTarget, v.First);
    return;
  }
  for (const TRoute& r : Routes) {
    if (name != r.Popup) continue;
    // A second edit in the route makes the entry parse as a pair. Both numbers are checked before
    // the first is written, so a bad second number cannot leave a half-changed pair.
    const THistoryValues v = ParseHistoryEntry(caption, r.Second != nullptr);
    if (!Converted(v)) return;
    SetControlValue(PanelControl(r.Form, r.First), v.First);
    if (r.Second) SetControlValue(PanelControl(r.Form, r.Second), v.Second);
    // The distance is also kept in the main link. It is read back from the edit, so this has to
    // follow the write above.
    if (&Popup == PMH_Dist) Main.InputDistance = ControlValue(PanelControl(1, "SI_Line_EB_Dist"), v.First);
    if (&Popup == PMH_Zz1 || &Popup == PMH_Zz2)
      if (auto* b = dynamic_cast<TShineSpeedButton*>(PanelControl(4, &Popup == PMH_Zz1 ? "SB_Zz1" : "SB_Zz2"))) {
        // Comes after both edits are filled, so that whatever the click starts finds the new pair
        // and the button already down.
        b->SetDown(true);
        b->Click();
      }
    return;
  }
}

// Returns true only for Enter, which stores the distance and gives the focus back to the drawing.
// Other keys return false and change nothing.
bool TFCadSub::SI_Line_EB_DistKeyPress(char Key) {
  if (Key != KeyEnter) return false;
  if (PMH_Dist) {
    // The history gets the committed number formatted as text, not the characters typed. It is
    // added before saving so that the file includes it.
    PMH_Dist->AddHistory(FloatToStrGeneral(CommittedValue(PanelControl(1, "SI_Line_EB_Dist"))));
    PMH_Dist->SaveHistory();
  }
  if (CurrentDrawing && CurrentDrawing->DrawArea) CurrentDrawing->DrawArea->setFocus();
  return true;
}
