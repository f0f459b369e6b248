/*
 * Both dialogs pass showing, resizing and closing on to their TOtDialogExtras, which puts the
 * guest controls in, places them again and hands them back.
 */
#include "components/dialogs/ot_print_dialogs.h"

#include <QResizeEvent>
#include <QShowEvent>

TOtPrintDialog::TOtPrintDialog(QPrinter* Printer, QWidget* Parent) : QPrintDialog(Printer, Parent), FExtras(*this, true) {}
void TOtPrintDialog::showEvent(QShowEvent* Event) {
  // A spontaneous show event comes from the window system, as when a minimised window is restored,
  // and must not install the controls again.
  if (!Event->spontaneous() && !FExtras.Showing()) FExtras.ShowNotify();
  QPrintDialog::showEvent(Event);
}
void TOtPrintDialog::resizeEvent(QResizeEvent* Event) {
  QPrintDialog::resizeEvent(Event);
  FExtras.ArrangeControls();
}
void TOtPrintDialog::done(int Result) {
  // The controls leave before the base class ends the dialog.
  FExtras.CloseNotify();
  QPrintDialog::done(Result);
}

TOtPrinterSetupDialog::TOtPrinterSetupDialog(QPrinter* Printer, QWidget* Parent)
    : QPageSetupDialog(Printer, Parent), FExtras(*this, true) {}
void TOtPrinterSetupDialog::showEvent(QShowEvent* Event) {
  if (!Event->spontaneous() && !FExtras.Showing()) FExtras.ShowNotify();
  QPageSetupDialog::showEvent(Event);
}
void TOtPrinterSetupDialog::resizeEvent(QResizeEvent* Event) {
  QPageSetupDialog::resizeEvent(Event);
  FExtras.ArrangeControls();
}
void TOtPrinterSetupDialog::done(int Result) {
  FExtras.CloseNotify();
  QPageSetupDialog::done(Result);
}
