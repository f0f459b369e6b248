/*
 * Keeps one printer and its surrounding state in a function-local static that paper, dialog and
 * reset calls share. A dialog request first checks that a printer is listed, then counts itself,
 * then uses up a queued answer, and only without one shows a real dialog. Settings stay on the
 * printer until a reset drops it, so later metrics follow them.
 */
#include "platform/print_setup.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>
#include <cmath>
#include <deque>
#include <memory>

#include "platform/codepage.h"

namespace {

struct TPrintSetupState {
  std::unique_ptr<QPrinter> Printer;
  std::deque<TPrintDialogAnswer> Answers;
  // Unset means the system's list; set but empty stands for no printer at all.
  std::optional<std::vector<std::string>> Printers;
  int Shown = 0;
  std::optional<QPageSize> Proposed;  // the drawing's paper last given to the printer
};

TPrintSetupState& State() {
  static TPrintSetupState state;
  return state;
}

// Nobody can answer a dialog on these platforms: showing one would block forever.
bool HasInteractiveScreen() {
  const QString name = QGuiApplication::platformName();
  return name != QLatin1String("offscreen") && name != QLatin1String("minimal");
}

// The negated comparison also catches NaN. Halves round away from zero: 2.5 gives 3, -2.5 gives
// -3.
std::int32_t Round32(double V) {
  if (!(std::abs(V) < 2147483647.0)) throw std::overflow_error("Integer overflow");
  return static_cast<std::int32_t>(std::lround(V));
}

}  // namespace

QPrinter& ProgramPrinter() {
  TPrintSetupState& s = State();
  if (!s.Printer) s.Printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *s.Printer;
}

TPrinterMetrics PrinterMetrics(const QPrinter& Printer) {
  TPrinterMetrics m;
  const QRectF paper = Printer.paperRect(QPrinter::DevicePixel);
  const QRectF printable = Printer.pageRect(QPrinter::DevicePixel);
  m.DpiX = Printer.logicalDpiX();
  m.DpiY = Printer.logicalDpiY();
  // Without a resolution the page stays at its defaults, and the divisions below never meet a
  // zero.
  if (m.DpiX <= 0 || m.DpiY <= 0) return TPrinterMetrics();
  m.ResX = Round32(printable.width());
  m.ResY = Round32(printable.height());
  m.PhysPxW = Round32(paper.width());
  m.PhysPxH = Round32(paper.height());
  m.OffX = Round32(printable.left() - paper.left());
  m.OffY = Round32(printable.top() - paper.top());
  // The device's sizes in millimetres times ten, as the Windows device reports them.
  m.PrintW = Round32(m.ResX * 254.0 / m.DpiX);
  m.PrintH = Round32(m.ResY * 254.0 / m.DpiY);
  // With Scale 100 the factor cancels: 4961 pixels at 600 dpi give 4961 * 254 / 600 = 2100.2, so
  // 2100, which is 210 mm.
  m.PhysW = Round32(m.PhysPxW * 254.0 * m.Scale / m.DpiX / 100.0);
  m.PhysH = Round32(m.PhysPxH * 254.0 * m.Scale / m.DpiY / 100.0);
  return m;
}

void SetPrinterOrientation(QPrinter& Printer, int Orientation) {
  Printer.setPageOrientation(Orientation == 0 ? QPageLayout::Portrait : QPageLayout::Landscape);
}

void SetPrinterPaper(QPrinter& Printer, double WidthMm, double HeightMm) {
  // The sheet is described upright and the orientation turns it: 420 x 297 becomes 297 x 420.
  const double w = std::min(WidthMm, HeightMm), h = std::max(WidthMm, HeightMm);
  if (!(w > 0) || !(h < 1e5)) return;
  // A standard sheet by its name (A3, B4 ...), which the print dialog then shows; any
  // other size as it stands.
  const QPageSize size(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
  // Read before the size changes and set again after it, so a new sheet keeps the orientation.
  const QPageLayout::Orientation turn = Printer.pageLayout().orientation();
  Printer.setPageSize(size);
  Printer.setPageOrientation(turn);
  State().Proposed = size;
}

bool PrinterPaperChosenByUser(const QPrinter& Printer) {
  const std::optional<QPageSize>& proposed = State().Proposed;
  // False while no paper was given. Only the size counts, so the same sheet under another name is
  // no change.
  return proposed && !Printer.pageLayout().pageSize().isEquivalentTo(*proposed);
}

std::vector<std::string> InstalledPrinters() {
  TPrintSetupState& s = State();
  if (s.Printers) return *s.Printers;
  std::vector<std::string> list;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) list.push_back(QStringToSjis(name));
  // Added to every real list, so only a replaced list can make CheckPrinter throw.
  list.push_back("PDF");
  return list;
}

void CheckPrinter() {
  if (InstalledPrinters().empty()) throw TNoPrinterError();
}

bool ExecPrintDialog(QWidget* Parent, QWidget* Extra, bool Setup) {
  CheckPrinter();
  TPrintSetupState& s = State();
  ++s.Shown;
  QPrinter& printer = ProgramPrinter();
  // An answer is used up even when it declines, and then the printer stays untouched. An accepted
  // one changes the shared printer itself.
  if (!s.Answers.empty()) {
    const TPrintDialogAnswer a = s.Answers.front();
    s.Answers.pop_front();
    if (!a.Accept) return false;
    if (!a.PdfFile.empty()) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(a.PdfFile));
    }
    if (a.Dpi > 0) printer.setResolution(a.Dpi);
    return true;
  }
  // The request has been counted by now, but comes back as cancelled.
  if (!HasInteractiveScreen()) return false;
  QPrintDialog dialog(&printer, Parent);
  if (Setup) {
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  }
  // Turns null if the panel is destroyed while the dialog runs, so the steps after it skip the
  // panel.
  QPointer<QWidget> extra = Extra;
  QWidget* oldParent = Extra ? Extra->parentWidget() : nullptr;
  if (Extra) dialog.setOptionTabs({Extra});
  const bool ok = dialog.exec() == QDialog::Accepted;
  // The panel belongs to its caller: it leaves the dialog before the dialog goes.
  if (extra) {
    extra->setParent(oldParent);
    extra->hide();
  }
  return ok;
}

void QueuePrintDialogAnswer(const TPrintDialogAnswer& Answer) { State().Answers.push_back(Answer); }

int PrintDialogsShown() { return State().Shown; }

void SetInstalledPrintersForTests(std::optional<std::vector<std::string>> Printers) {
  State().Printers = std::move(Printers);
}

void ResetPrintSetupForTests() {
  TPrintSetupState& s = State();
  s.Answers.clear();
  s.Printers.reset();
  // The next ProgramPrinter call makes a new one; references taken earlier are dead from here.
  s.Printer.reset();
  s.Shown = 0;
  s.Proposed.reset();
}
