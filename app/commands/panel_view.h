#pragma once
// The controls of one option form (0: the host's own) by name, for the code that shows,
// hides and enables the controls a command uses.

#include <QWidget>
#include <initializer_list>

#include "app/commands/cad_sub.h"
#include "components/controls/rx_switch.h"

class TPanelView {
public:
  TPanelView(TFCadSub& Host, int Form) : Host(Host), Form(Form) {}
  QWidget* operator[](const char* Name) const { return Host.PanelControl(Form, Name); }
  void Show(std::initializer_list<const char*> Names, bool Visible = true) const {
    for (const char* name : Names)
      if (QWidget* w = (*this)[name]) w->setVisible(Visible);
  }
  void Enable(std::initializer_list<const char*> Names, bool Enabled) const {
    for (const char* name : Names)
      if (QWidget* w = (*this)[name]) w->setEnabled(Enabled);
  }
  // Runs the named switch's handler again for the state it is in.
  void Rerun(const char* Name) const {
    auto* sw = dynamic_cast<TRxSwitch*>((*this)[Name]);
    if (!sw) return;
    if (sw->StateOn() && sw->OnOn) sw->OnOn(*sw);
    if (!sw->StateOn() && sw->OnOff) sw->OnOff(*sw);
  }
  void ShowAt(const char* Name, int Left, int Width = -1) const {
    QWidget* w = (*this)[Name];
    if (!w) return;
    w->move(Left, w->y());
    if (Width >= 0) w->resize(Width, w->height());
    w->show();
  }

private:
  TFCadSub& Host;
  int Form;
};
