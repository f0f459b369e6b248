// The main window's printing: the print button (the whole paper at the print rate, or
// the print-range command when "印刷位置を指示" is ticked), the frame print of the print
// tool window, the print preview and the batch print. Each print counts in the drawing
// and, when the settings say so, in the native drawing's XML side file.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QtPrintSupport/QPrinter>
#include <QTimer>
#include <QToolBar>

#include "app/commands/cad_sub.h"
#include "app/commands/print_range/print_tool_link.h"
#include "app/dialogs/print/cad_plot.h"
#include "app/dialogs/print/print_preview.h"
#include "app/main/cad_main.h"
#include "app/main/main_controls.h"
#include "app/main/print_tool.h"
#include "app/window/cad_mdi.h"
#include "app/window/operation_slot.h"
#include "app/window/print_render.h"
#include "components/controls/shine_speed_button.h"
#include "files/xml_side_file.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/print_setup.h"
#include "platform/program_path.h"
#include "platform/named_child.h"

namespace {

// Disables the main window for a long run and refuses a second one meanwhile.
class TPrintGuard {
public:
  // Entered notes whether this guard was the one to set the flag. A guard made while PrintBusy is
  // already true gets false, and its caller has to return at once.
  explicit TPrintGuard(TPrintTool& M) : Entered(!M.PrintBusy), Main(M) {
    if (!Entered) return;
    Main.PrintBusy = true;
  }
  ~TPrintGuard() {
    // A refused guard leaves the flag alone, so it cannot end the run that holds it. Being a
    // destructor, this also clears the flag on early returns and exceptions.
    if (Entered) Main.PrintBusy = false;
  }
  bool Entered;

private:
  TPrintTool& Main;
};

void ShowPrintError(const std::exception& E, QWidget* Owner) {
  CadMessageDlg(E.what(), mtError, {mbOK}, 0, Owner);
}

// Records a finished print in the side file of a native drawing.
void RecordInSideFile(const std::string& FileName, std::int32_t Count, QWidget* Owner) {
  if (!DrawingSettings.SaveXmlData || UpperCaseAscii(ExtractFileExt(FileName)) != ".KVD") return;
  const std::string side = PrintInfoXmlPath(FileName);
  // Capped before the cast to one byte: a count of 300 is stored as 255, where the bare cast would
  // make it 44.
  const TPrintInfoXmlResult r = SavePrintInfoXml(side, true, std::uint8_t(std::min(Count, 255)));
  const std::string message = PrintInfoXmlMessage(r, side);
  if (!message.empty()) CadMessageDlg(message, mtWarning, {mbOK}, 0, Owner);
}
}  // namespace

void BuildPrinting(TFCadMain& Main) {
  // The tool becomes a child of the main window, which deletes it. Its destructor empties
  // PrintToolLink, so the callbacks set below do not outlive the pointer they hold.
  TPrintTool* tool = new TPrintTool(Main);
  TFCadMain* m = &Main;
  PrintToolLink.Show = [tool](TFCadMDI& D) { tool->ShowFor(D); };
  PrintToolLink.Hide = [tool] { tool->Hide(); };
  PrintToolLink.ReleaseRangeMove = [tool] { tool->SB_PrintRange->SetDown(false); };
  PrintToolLink.FinishAfterPrint = [tool] { return tool->Chk_PrintOutExit->isChecked(); };
  PrintToolLink.EnableCut = [m](bool On) {
    if (m->PMK_ComCut) m->PMK_ComCut->setEnabled(On);
  };
  PrintToolLink.EnableRatePanel = [m](bool On) {
    // The print rate field of the pen bar, with its up-down and its popup button.
    for (QWidget* w : {static_cast<QWidget*>(m->EB_Kakusyuku), static_cast<QWidget*>(m->UD_Kakusyuku),
                       static_cast<QWidget*>(m->SB_Kakusyuku)})
      if (w) w->setEnabled(On);
  };
  PrintToolLink.ShowPrintRate = [m](std::int32_t Rate) { m->ShowPrintRate(Rate); };

  // The print buttons sit with the file buttons.
  QToolBar* bar = NamedChild<QToolBar>(Main, "TB_1");
  if (bar) {
    bar->addSeparator();
  } else {
    bar = Main.addToolBar(SjisToQString("印刷"));
    bar->setObjectName(QStringLiteral("TB_Print"));
  }
  // These are references to the tool's own fields, so each button made below is stored in the tool
  // at the same time.
  TShineSpeedButton*& SB_Print = tool->SB_Print;
  TShineSpeedButton*& SB_Prev = tool->SB_Prev;
  TShineSpeedButton*& SB_AnyPlot = tool->SB_AnyPlot;
  SB_Print = MakeButton(bar, "印刷", "画面表示データの印刷", 44);
  SB_Print->setObjectName(QStringLiteral("SB_Print"));
  SB_Print->OnClick = [tool](TShineSpeedButton&) { tool->SB_PRINTOUTClick(); };
  bar->addWidget(SB_Print);
  SB_Prev = MakeButton(bar, "ﾌﾟﾚﾋﾞｭｰ", "印刷ﾌﾟﾚﾋﾞｭｰ", 56);
  SB_Prev->setObjectName(QStringLiteral("SB_Prev"));
  SB_Prev->OnClick = [tool](TShineSpeedButton&) { tool->SB_PrevClick(); };
  bar->addWidget(SB_Prev);
  SB_AnyPlot = MakeButton(bar, "連続", "データの複数選択印刷", 44);
  SB_AnyPlot->setObjectName(QStringLiteral("SB_AnyPlot"));
  SB_AnyPlot->OnClick = [tool](TShineSpeedButton&) { tool->SB_AnyPlotClick(); };
  bar->addWidget(SB_AnyPlot);
}

// Cancelling the dialog returns before ReadPrintPanel, so the stored colour and offset settings
// stay as they were. After OK the tick at Chk_PrintPos decides between starting the print-range
// command and printing the whole page.
void TPrintTool::SB_PRINTOUTClick() {
  if (Main.NoActiveDrawing()) return;
  TPrintGuard guard(*this);
  if (!guard.Entered) return;
  TFCadMDI& d = *Main.CurrentDrawing;
  try {
    PreparePrintPanel(1);
    // The drawing's own sheet, unless the user picks another in the dialog.
    SetPrinterPaper(ProgramPrinter(), d.Paper.Width, d.Paper.Height);
    if (!ExecPrintDialog(&Main, Pnl_Print, false)) return;
    ReadPrintPanel();
    if (Chk_PrintPos->isChecked()) {
      SetPrinterOrientation(ProgramPrinter(), d.Paper.Direction);
      if (TShineSpeedButton* b = Main.OpeButtons[OpeSlot::Print]) b->Click();
      return;
    }
  } catch (const std::exception& e) {
    ShowPrintError(e, &Main);
    return;
  }
  // Stands outside the try block because PrintWholePage catches and reports its own failures.
  PrintWholePage(d);
}

// Leaves the options panel alone, so the colour and offset settings hold as last stored. While
// another print is running it returns false without a message.
bool TPrintTool::PrintWithoutDialog(TFCadMDI& D) {
  TPrintGuard guard(*this);
  if (!guard.Entered) return false;
  SetPrinterPaper(ProgramPrinter(), D.Paper.Width, D.Paper.Height);
  return PrintWholePage(D);
}

bool TPrintTool::PrintWholePage(TFCadMDI& D) {
  TPrintFrameFields& f = PrintFrameOf(D);
  f.PrintPaper = TPaperSize();
  const bool frameActive = f.FrameActive;
  // PreparePrinter takes the frame's orientation while FrameActive is set, which would be wrong
  // for the whole sheet. The flag is therefore switched off here and put back at the end, after a
  // failure too.
  f.FrameActive = false;
  bool printed = true;
  try {
    PreparePrinter(D);
    const TPrinterMetrics m = PrinterMetrics(ProgramPrinter());
    // With FullPage true the window comes from FullPageWindow, so the position and size given here
    // have no effect.
    RenderToPrinter(D, true, 0, 0, 0, m.PhysW / 10.0, m.PhysH / 10.0, 1);
    StartPrintJob(D);
  } catch (const std::exception& e) {
    // Drops the canvas of the failed print, so that no open document is left behind for the next
    // one.
    PrintCanvas.reset();
    ShowPrintError(e, &Main);
    printed = false;
  }
  f.FrameActive = frameActive;
  return printed;
}

// First of the three steps of a print: it opens PrintCanvas, RenderToPrinter paints on it and
// StartPrintJob closes it. The orientation comes from the active frame, else from a PrintPaper
// with both sides above 0, else from the drawing's sheet. Orientation and title are set before the
// canvas is made on the printer, so that they hold from the first page.
void TPrintTool::PreparePrinter(TFCadMDI& D) {
  CheckPrinter();
  QPrinter& printer = ProgramPrinter();
  int orientation = D.Paper.Direction;
  const TPrintFrameFields& f = PrintFrameOf(D);
  if (f.FrameActive) orientation = f.FrameOrientation;
  else if (f.PrintPaper.Width > 0 && f.PrintPaper.Height > 0) orientation = f.PrintPaper.Direction;
  SetPrinterOrientation(printer, orientation);
  printer.setDocName(SjisToQString(PrintJobTitle(D)));
  PrintCanvas = std::make_unique<TCanvas>(&printer);
}

// Scale and window are both worked out from the same printer metrics, so they fit each other. X,
// Y, W and H count only for a frame print. Without an open canvas nothing happens.
void TPrintTool::RenderToPrinter(TFCadMDI& D, bool FullPage, int, double X, double Y, double W, double H, int) {
  if (!PrintCanvas) return;
  const TPrinterMetrics m = PrinterMetrics(ProgramPrinter());
  const double r = PrintRatio(D.InpData.PrintRate, D.Paper, m);
  const TPrintWindow window = FullPage ? FullPageWindow(m, r) : FramePageWindow(m, r, X, Y, W, H);
  (void)W, (void)H;
  TDrawingPaintData data = PrintPaintData(D);
  const std::uint8_t mode = PrintRenderMode(DrawingSettings.PrintDataSw, DrawingHasTranslucency(data));
  const TPaintOutcome outcome = PrintDrawingPage(*PrintCanvas, data, window, mode, m);
  // Elements that could not be painted are noted at the window and not thrown, so the rest of the
  // page still prints.
  if (outcome.Failures > 0) D.NotePaintOutcome(outcome);
}

void TPrintTool::StartPrintJob(TFCadMDI& D) {
  if (!PrintCanvas) return;
  // An empty drawing still prints its blank page.
  if (PrintCanvas->DrawCount() == 0) {
    QImage white(1, 1, QImage::Format_RGB32);
    white.fill(Qt::white);
    PrintCanvas->Draw(0, 0, white);
  }
  PrintCanvas->ReleaseDevice();
  PrintCanvas.reset();
  // Read after the canvas is released, when the document has been ended. The throw comes before
  // the counting below, so a failed print is not counted, and the caller's catch shows the text.
  if (ProgramPrinter().printerState() == QPrinter::Error)
    throw std::runtime_error("印刷できませんでした。");
  // Stops at 255, the most that the side file's one byte can hold.
  if (D.PrintCount < 255) ++D.PrintCount;
  D.Printed = 1;
  RecordInSideFile(D.DrawingName, D.PrintCount, &Main);
}

// Prints through the same three steps as the whole page, but with the frame's rectangle as the
// window. FrameActive is left as it is, so an active frame also gives the orientation.
void TPrintTool::PrintFrame() {
  if (Main.NoActiveDrawing()) return;
  TPrintGuard guard(*this);
  if (!guard.Entered) return;
  TFCadMDI& d = *Main.CurrentDrawing;
  TPrintFrameFields& f = PrintFrameOf(d);
  f.FrameRate = d.InpData.PrintRate;
  try {
    TLine2D frame;
    CalcPrintFrame(FrameInputOf(d, PrinterMetrics(ProgramPrinter())), f.FrameBasePoint, frame, f.FrameX, f.FrameY);
    // The frame's corners may come in either order: P1 (200, 10) and P2 (50, 110) give x1 = 50, y1
    // = 10, w = 150 and h = 100.
    const double x1 = std::min(frame.P1.X, frame.P2.X), y1 = std::min(frame.P1.Y, frame.P2.Y);
    const double w = std::abs(frame.P2.X - frame.P1.X), h = std::abs(frame.P2.Y - frame.P1.Y);
    PreparePrinter(d);
    RenderToPrinter(d, false, 0, x1, y1, w, h, 1);
    StartPrintJob(d);
  } catch (const std::exception& e) {
    PrintCanvas.reset();
    ShowPrintError(e, &Main);
    return;
  }
  // Reached only after a successful print; a failure has returned above and leaves the print-range
  // command running.
  if (Chk_PrintOutExit->isChecked())
    if (TShineSpeedButton* select = Main.OpeButtons[OpeSlot::Select]) select->Click();
}

// Paints the page onto the preview's own canvas, so PrintCanvas is not used here. The dialog
// reports how often it printed, and the drawing is marked only after it has closed.
void TPrintTool::SB_PrevClick() {
  if (Main.NoActiveDrawing()) return;
  TPrintGuard guard(*this);
  if (!guard.Entered) return;
  TFCadMDI& d = *Main.CurrentDrawing;
  int prints = 0;
  try {
    PreparePrintPanel(2);
    SetPrinterPaper(ProgramPrinter(), d.Paper.Width, d.Paper.Height);
    if (!ExecPrintDialog(&Main, Pnl_Print, true)) return;
    ReadPrintPanel();
    QPrinter& printer = ProgramPrinter();
    SetPrinterOrientation(printer, d.Paper.Direction);
    const TPrinterMetrics m = PrinterMetrics(printer);
    const double r = PrintRatio(d.InpData.PrintRate, d.Paper, m);
    const TPrintWindow window = FullPageWindow(m, r);
    TFPreview preview(&Main);
    preview.Title = PrintJobTitle(d);
    TDrawingPaintData data = PrintPaintData(d);
    const std::uint8_t mode = PrintRenderMode(DrawingSettings.PrintDataSw, DrawingHasTranslucency(data));
    preview.SPrintPreview->BeginDoc();
    preview.SPrintPreview->RasterMode = DrawingSettings.PrintDataSw == 3;
    // The page shown is painted with mode 2 whatever the settings say; the mode worked out above
    // only decides RasterFlag.
    const TPaintOutcome outcome = PrintDrawingPage(preview.SPrintPreview->GetCanvas(), data, window, 2, m);
    preview.SPrintPreview->EndDoc();
    preview.RasterFlag = mode == 3;
    if (outcome.Failures > 0) d.NotePaintOutcome(outcome);
    preview.exec();
    prints = preview.PrintCount;
  } catch (const std::exception& e) {
    ShowPrintError(e, &Main);
    return;
  }
  // Closing the preview without printing leaves the count and the side file alone. Several prints
  // are added at once and capped: 250 and 10 more give 255.
  if (prints >= 1) {
    d.Printed = 1;
    d.PrintCount = std::min(d.PrintCount + prints, 255);
    RecordInSideFile(d.DrawingName, d.PrintCount, &Main);
  }
}

void TPrintTool::SB_AnyPlotClick() {
  TPrintGuard guard(*this);
  if (!guard.Entered) return;
  {
    // The dialog has a block of its own: its choices are copied into the tool and it is destroyed
    // before the main window, its parent, may be closed below.
    TFCadPlot plot(&Main);
    plot.exec();
    PlotAutoRate = plot.PlotAutoRate;
    PlotRate = plot.PlotRate;
    PlotCount = plot.PlotCount;
  }
  if (Main.PrintOnlyRun) {
    Main.close();
    // Quits from the event loop, once this handler has returned and the guard has cleared
    // PrintBusy.
    QTimer::singleShot(0, qApp, [] { QApplication::quit(); });
  }
}
