/*
 * Each class is a Qt dialog that holds a TOtDialogExtras and forwards the control properties to
 * it. The overridden event handlers tell that member when the dialog shows, changes size or
 * closes, so the caller sets the two controls and the alignment first and then calls Execute.
 */
#pragma once
// The print and printer-setup dialogs with room for the program's own controls, as the
// open dialog has (ot_dialogs.h); their whole client width counts as their own controls.

#include <QPageSetupDialog>
#include <QPrintDialog>

#include "components/dialogs/ot_dialogs.h"

class TOtPrintDialog : public QPrintDialog {
public:
  explicit TOtPrintDialog(QPrinter* Printer, QWidget* Parent = nullptr);
  TOtDialogExtras& Extras() { return FExtras; }
  TOtDialogControlAlign ControlAlign() const { return FExtras.ControlAlign; }
  void SetControlAlign(TOtDialogControlAlign A) { FExtras.ControlAlign = A; }
  QWidget* RightControl() const { return FExtras.RightControl(); }
  void SetRightControl(QWidget* C) { FExtras.SetRightControl(C); }
  QWidget* BottomControl() const { return FExtras.BottomControl(); }
  void SetBottomControl(QWidget* C) { FExtras.SetBottomControl(C); }
  // exec runs the dialog modally and returns when it closes; a cancelled dialog gives false.
  bool Execute() { return exec() == QDialog::Accepted; }
  void done(int Result) override;

protected:
  void showEvent(QShowEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  // It keeps a reference to this dialog, and as a member it is built after the Qt base and
  // destroyed before it, so the reference stays good for its whole life.
  TOtDialogExtras FExtras;
};

class TOtPrinterSetupDialog : public QPageSetupDialog {
public:
  explicit TOtPrinterSetupDialog(QPrinter* Printer, QWidget* Parent = nullptr);
  TOtDialogExtras& Extras() { return FExtras; }
  TOtDialogControlAlign ControlAlign() const { return FExtras.ControlAlign; }
  void SetControlAlign(TOtDialogControlAlign A) { FExtras.ControlAlign = A; }
  QWidget* RightControl() const { return FExtras.RightControl(); }
  void SetRightControl(QWidget* C) { FExtras.SetRightControl(C); }
  QWidget* BottomControl() const { return FExtras.BottomControl(); }
  void SetBottomControl(QWidget* C) { FExtras.SetBottomControl(C); }
  bool Execute() { return exec() == QDialog::Accepted; }
  void done(int Result) override;

protected:
  void showEvent(QShowEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  TOtDialogExtras FExtras;
};
