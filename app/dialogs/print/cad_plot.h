#pragma once
// The batch print "連続印刷": the native drawings of a folder (optionally with its
// subfolders) listed with their title data, frame marks, print state, count, paper and
// date; the ticked ones printed one after another, each on one page at a common rate
// or fitted to the paper, each print recorded in the drawing's XML side file.
//
// The drawing being listed or printed is read into the dialog's own buffers, one at a
// time, never into a drawing window.

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/window/print_render.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TQHisCombo;
struct TKvdDrawingStore;

class TFCadPlot : public QDialog {
public:
  explicit TFCadPlot(QWidget* Owner);
  ~TFCadPlot() override;

  // The batch's rate (0: each paper fitted), the "自動拡縮" choice and the listed count.
  std::int32_t PlotRate = 100;
  bool PlotAutoRate = false;
  std::int32_t PlotCount = 0;

  TQHisCombo* CB_DataPath = nullptr;
  QPushButton *SB_DataPath = nullptr, *SB_UPDATE = nullptr, *SB_PrintOut = nullptr, *SB_Cancel = nullptr;
  QCheckBox *CHB_SubSearch = nullptr, *CB_All = nullptr, *CB_COLOR = nullptr, *CB_AutoKakusyuku = nullptr;
  QLineEdit* EB_Kakusyuku = nullptr;
  QLabel* LB_Kakusyuku = nullptr;
  QTreeWidget* Lv_Kvd = nullptr;
  QWidget* PProg = nullptr;
  QProgressBar* PGB = nullptr;
  QLabel* LB_PGB = nullptr;

  std::int32_t ListDrawings(const std::string& Folder);
  void LoadLayout();
  void SaveLayout();
  void SB_UPDATEClick();
  void SB_DataPathClick();
  void CB_DataPathKeyPress(char& Key);
  void CB_AllClick();
  void EB_KakusyukuChange();
  void CB_AutoKakusyukuClick();
  void SB_PrintOutClick();
  void SB_CancelClick();
  void Lv_KvdColumnClick(int Column);
  // Key +-k (k the column's number 1..11, column 0 the tick box being 1): negative, less.
  static int Lv_KvdCompare(const QTreeWidgetItem& A, const QTreeWidgetItem& B, int Key);

  // What the last batch printed: the files, and the raster path's figures.
  std::vector<std::string> PrintedFiles;
  TRasterStats LastRaster;
  // Tests: the progress texts and bar positions the batch showed.
  std::vector<std::pair<std::string, int>> ProgressSeen;

protected:
  void showEvent(QShowEvent* Event) override;
  void done(int Result) override;

private:
  std::unique_ptr<TKvdDrawingStore> Batch;
  bool Shown = false;
  bool Printing = false;
  std::string StartFolder;
  int SortTag = 0;
  bool PrintOne(const std::string& FileName, QTreeWidgetItem& Item);
  void AddItem(const std::string& FileName, bool FrameElements, bool FrameTexts, bool Printed, std::uint8_t Count);
  void ShowProgress(int I, int N);
};

// The batch's rate from the edit: 0 with "自動拡縮", else the integer typed when it lies
// in 10..1000, else -1 (refused: the batch does not start).
std::int32_t BatchRate(const std::string& Text, bool Automatic);
