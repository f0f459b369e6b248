#pragma once
// The program's printer: one QPrinter for the whole run (the chosen printer, its paper
// and orientation stay between prints, as the Windows printer object keeps them), what
// it reports of its page in the units the printing code works in, and the print
// dialogs. Every dialog goes through here, so that a test queues the answer (a PDF
// file to print into) instead of a dialog showing, and the list of installed printers
// is a seam a test can empty.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class QPrinter;
class QWidget;

// Raised by every printing call when no printer is installed.
class TNoPrinterError : public std::runtime_error {
public:
  TNoPrinterError() : std::runtime_error("プリンタが登録されていません") {}
};

// The chosen printer's page: printable and physical size in 0.1 mm, the offset of the
// printable area from the paper's corner in device pixels, logical pixels per inch,
// printable and physical size in device pixels, and the driver's scale in percent
// (always 100 here).
struct TPrinterMetrics {
  std::int32_t PrintW = 0, PrintH = 0;
  std::int32_t PhysW = 0, PhysH = 0;
  std::int32_t OffX = 0, OffY = 0;
  std::int32_t DpiX = 0, DpiY = 0;
  std::int32_t ResX = 0, ResY = 0;
  std::int32_t PhysPxW = 0, PhysPxH = 0;
  std::int32_t Scale = 100;
};

// The run's printer (high resolution); created on first use.
QPrinter& ProgramPrinter();
// The page of Printer as its layout and resolution stand now.
TPrinterMetrics PrinterMetrics(const QPrinter& Printer);
// Orientation 0 portrait, anything else landscape.
void SetPrinterOrientation(QPrinter& Printer, int Orientation);
// Gives the printer a drawing's sheet (either side first; the orientation stays), so
// that a drawing prints on its own paper and the print dialog proposes it.
void SetPrinterPaper(QPrinter& Printer, double WidthMm, double HeightMm);
// Whether the printer's paper is no longer the one last given by SetPrinterPaper: the
// user picked another in a print dialog.
bool PrinterPaperChosenByUser(const QPrinter& Printer);

// The installed printers: the system's (CUPS) printers and Qt's PDF file printer,
// which the dialogs always offer. A test may replace the list.
std::vector<std::string> InstalledPrinters();
// Raises TNoPrinterError when the list is empty.
void CheckPrinter();

// The print dialog (Setup: the printer set-up dialog, which asks no page range) on
// the program's printer with Extra shown below it when given; true when confirmed.
// Raises TNoPrinterError when no printer is installed.
bool ExecPrintDialog(QWidget* Parent, QWidget* Extra, bool Setup);

// --- Tests ---
// The answer the next dialog gives: confirmed, printing into PdfFile (UTF-8 path of the
// system) at Dpi dots per inch (0 keeps the printer's).
struct TPrintDialogAnswer {
  bool Accept = true;
  std::string PdfFile;
  int Dpi = 0;
};
void QueuePrintDialogAnswer(const TPrintDialogAnswer& Answer);
// How many dialogs were asked for since the last reset.
int PrintDialogsShown();
// Replaces the installed printer list (nullopt: the real list again).
void SetInstalledPrintersForTests(std::optional<std::vector<std::string>> Printers);
// Forgets the queued answers, the replaced list and the printer itself.
void ResetPrintSetupForTests();
