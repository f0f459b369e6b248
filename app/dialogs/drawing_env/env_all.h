#pragma once
// Two dialogs that change the current drawing's environment as a whole:
// "初期値を現在のデータに適用" puts the settings' default pens, layers, line patterns
// or text styles over the drawing's copies, and "カスタム用紙設定" edits a custom
// paper size with its drawable margins.

#include <QDialog>

#include "model/environment/draw_data.h"
#include "model/environment/paper_sizes.h"

class QPushButton;
class QRadioButton;
class TPCheck;
class TSaNumEdit;
class TSUpDown;

class TFCadEnvAll : public QDialog {
public:
  explicit TFCadEnvAll(QWidget* Owner = nullptr);
  TPenTable Pens{};
  TLayerTable Layers{};
  TLinePatTable LinePatterns;
  std::int32_t LinePatternCount = 0;
  TTextStyleTable TextStyles{};

  TPCheck *CHB_Pen = nullptr, *CHB_Lay = nullptr, *CHB_LStyle = nullptr, *CHB_MojiSyu = nullptr;
  QPushButton *BB_SaveEnd = nullptr, *BB_CancelEnd = nullptr;
  // "確定": the chosen defaults into the copies after the question; the dialog closes
  // only when they were applied.
  void BB_SaveEndClick();
};

// True when some pattern of the drawing has a number that no default pattern has.
bool HasPatternMissingFromDefaults(const TLinePatTable& Pats, std::int32_t Count);

class TFCadCPaper : public QDialog {
public:
  explicit TFCadCPaper(QWidget* Owner = nullptr);
  TPaperSize Paper;
  void SetPaper(const TPaperSize& Value);

  TSaNumEdit *EB_PaperW = nullptr, *EB_PaperH = nullptr;
  TSaNumEdit *EB_UP = nullptr, *EB_DN = nullptr, *EB_L = nullptr, *EB_R = nullptr;
  TSUpDown *SpinBtnW = nullptr, *SpinBtnH = nullptr;
  TSUpDown *SUD_Up = nullptr, *SUD_Dn = nullptr, *SUD_L = nullptr, *SUD_R = nullptr;
  QRadioButton *RB_PaperH = nullptr, *RB_PaperW = nullptr;
  QPushButton *BB_SaveEnd = nullptr, *BB_CancelEnd = nullptr;
  // "確定": the edits into Paper and their check; the dialog closes only without error.
  void BB_SaveEndClick();
};

// The check of a custom paper: the message of the first rule it breaks, empty when
// the paper may be taken.
std::string CustomPaperRefusal(const TPaperSize& Paper);
