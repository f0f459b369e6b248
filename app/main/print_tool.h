#pragma once
// The main window's printing: the print button (the whole paper at the print rate, or
// the print-range command when "印刷位置を指示" is ticked), the preview and batch buttons;
// the floating tool window "指定位置印刷" (tw97Print) that the print-range command shows,
// with which the frame's base point, orientation and print rate are set and what lies
// under the frame is printed; and the print options panel (Pnl_Print) shown with the
// print and printer set-up dialogs. One object, a child of the main window.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QToolButton;
class TCanvas;
class TFCadMain;
class TFCadMDI;
class TShineSpeedButton;

// The up-down arrows beside the rate edit: a position from Min to Max in steps of
// Increment; OnClick follows every step.
class TPrintUpDown : public QWidget {
public:
  explicit TPrintUpDown(QWidget* Parent);
  std::int32_t Position = 100, Min = 10, Max = 255, Increment = 5;
  void SetPosition(std::int32_t Value);
  void Step(bool Up);
  std::function<void()> OnClick;
  QToolButton *Up = nullptr, *Down = nullptr;
};

class TPrintTool : public QObject {
public:
  explicit TPrintTool(TFCadMain& Main);
  ~TPrintTool() override;

  TFCadMain& Main;
  // --- The buttons and the print state of the main window ---
  TShineSpeedButton *SB_Print = nullptr, *SB_Prev = nullptr, *SB_AnyPlot = nullptr;
  std::int32_t PlotRate = 100, PlotCount = 0;
  bool PlotAutoRate = false;
  bool PrintBusy = false;
  std::unique_ptr<TCanvas> PrintCanvas;  // the open print document
  void SB_PRINTOUTClick();
  // Prints drawing D whole on the program's printer without asking (its own sheet);
  // false when it could not (the message was shown).
  bool PrintWithoutDialog(TFCadMDI& D);
  // The whole sheet of D on the printer as it is set; false when it failed (said so).
  bool PrintWholePage(TFCadMDI& D);
  void SB_PrevClick();
  void SB_AnyPlotClick();
  void PreparePrinter(TFCadMDI& D);
  void RenderToPrinter(TFCadMDI& D, bool FullPage, int PageIndex, double X, double Y, double W, double H,
                       int PageCount);
  void StartPrintJob(TFCadMDI& D);
  void PrintFrame();

  // --- tw97Print ---
  QWidget* tw97Print = nullptr;
  TShineSpeedButton *SB_PrintOK = nullptr, *SB_PrintKITEN = nullptr, *SB_PrintKpopup = nullptr,
                    *SB_PrintRange = nullptr, *SB_PrintTate = nullptr, *SB_PrintYoko = nullptr,
                    *SB_PrintExit = nullptr, *SB_PrintRate = nullptr;
  QCheckBox* Chk_PrintOutExit = nullptr;
  QLineEdit* Edt_PrintRate = nullptr;
  TPrintUpDown* UDB_PrintRate = nullptr;
  QMenu* PM_Kiten = nullptr;
  QMenu* PM_PrintRate = nullptr;
  // --- Pnl_Print ---
  QWidget* Pnl_Print = nullptr;
  QCheckBox* Chk_PrintPos = nullptr;
  QGroupBox* GB_PrintPos = nullptr;
  QLineEdit *EB_XOffs = nullptr, *EB_YOffs = nullptr;
  QCheckBox* Chk_PrintCol = nullptr;

  // The command buttons, told apart by their Tag.
  void SB_PrintExitClick(int Tag);
  void SB_PrintRateClick();
  void Edt_PrintRateChange();
  void Edt_PrintRateExit();
  void Edt_PrintRateKeyUp(int Key);
  void PMK_Print25Click(int Tag);
  void PMK_KitenRBClick(int Tag);
  void UDB_PrintRateClick();

  // Shows the window for D as the print-range command starts.
  void ShowFor(TFCadMDI& D);
  void Hide();
  void ShowBasePoint(std::uint8_t Code);

  // Mode 2 the preview's set-up dialog (no "印刷位置を指示"), else the print dialog.
  void PreparePrintPanel(int Mode);
  void ReadPrintPanel();

private:
  bool RefusingRate = false;
  bool WritingRate = false;
  // The edit shows the 0 of a text that was no number.
  bool RateShowsZero = false;
  void ShowRate(std::int32_t Rate);
};

// The main window's one print tool (null before BuildPrinting and after it is gone).
extern TPrintTool* PrintTool;
// Makes the print tool, its buttons bar and the link the print-range command uses.
void BuildPrinting(TFCadMain& Main);

// The name of a base-point code ("左下" for 3); "" outside 1..9.
std::string BasePointName(std::uint8_t Code);
