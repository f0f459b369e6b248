#pragma once
// Option panel forms for the tests: each registered form gets one control per name of
// its row in the panel table, of the kind the name says, so the host's routines meet
// the real names.

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <cstring>
#include <string>

#include "app/commands/cad_sub.h"
#include "app/panels/sub_panel_form.h"
#include "app/panels/sub_panel_table.h"
#include "components/controls/radio_grid.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/rx_switch.h"
#include "components/controls/s_check_box.h"
#include "components/controls/shine_speed_button.h"

namespace kvtest {

inline bool NameHas(const char* Name, const char* Part) { return std::strstr(Name, Part) != nullptr; }

inline bool IsNumericEdit(const char* Name) {
  static const char* const angles[] = {"GE_CB_KkdFix",       "GE_CB_SnapAng", "CB_DotAngle",     "SI_Text_CB_TKkdFix",
                                       "SI_HC_CB_Kkd",       "SI_Arc_CB_RAngle"};
  for (const char* a : angles)
    if (std::strcmp(Name, a) == 0) return true;
  return NameHas(Name, "EB_");
}

inline QWidget* MakeTestControl(const char* Name, QWidget* Parent) {
  QWidget* w = nullptr;
  if (IsNumericEdit(Name)) w = new TRxCalcEdit(Parent);
  else if (NameHas(Name, "_SW_") || std::strncmp(Name, "SW_", 3) == 0) w = new TRxSwitch(Parent);
  else if (NameHas(Name, "SG_")) w = new TRadioGrid(Parent);
  else if (NameHas(Name, "CHB_")) w = new TSCheckBox(Parent);
  else if (NameHas(Name, "CB_")) {
    auto* c = new QComboBox(Parent);
    c->setEditable(true);
    w = c;
  } else if (NameHas(Name, "LB_")) w = new QLabel(Parent);
  else if (NameHas(Name, "BV")) w = new QFrame(Parent);
  else if (NameHas(Name, "SB_") || NameHas(Name, "SC_") || NameHas(Name, "btn") || NameHas(Name, "PMH_") ||
           NameHas(Name, "KKD_")) {
    auto* b = new TShineSpeedButton(Parent);
    static int group = 100;  // each button may stay down on its own
    b->SetGroupIndex(++group);
    b->SetAllowAllUp(true);
    w = b;
  }
  else w = new QWidget(Parent);
  w->setObjectName(QString::fromLatin1(Name));
  w->setGeometry(0, 0, 40, 20);
  return w;
}

class TTestPanel : public TFCadSubPanel {
public:
  TTestPanel(TPanelHost& Host, int N) : TFCadSubPanel(Host, N, SubPanelInfo(N)->Caption) {
    for (const char* name : SubPanelInfo(N)->Controls) MakeTestControl(name, this);
    ++Created;
  }
  static inline int Created = 0;
};

// Registers test panels for the given forms (all of them by default).
inline void RegisterTestPanels(std::initializer_list<int> Forms = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                                                    16, 17, 18}) {
  for (int n : Forms)
    RegisterSubPanelFactory(n, [n](TPanelHost& Host) -> TFCadSubPanel* { return new TTestPanel(Host, n); });
}

inline void UnregisterPanels() {
  for (int n = 1; n <= SubPanelLast; ++n) RegisterSubPanelFactory(n, nullptr);
}

}  // namespace kvtest
