#pragma once
// The size form: the fixed width and height of the rectangle command with their switch,
// and the button that chooses which of the rectangle's nine points lies at the click.
// The main window keeps the size in use, the size remembered for the next rectangle
// command and the base point.

#include <QMenu>
#include <QPointer>

#include "app/panels/sub_panel_form.h"

class QAction;
class TRxCalcEdit;
class TRxSwitch;
class TShineSpeedButton;

class TFCadSubS07 : public TFCadSubPanel {
public:
  explicit TFCadSubS07(TPanelHost& Host);
  ~TFCadSubS07() override;

  void SI_Rect_SW_SizeOn();
  void SI_Rect_SW_SizeOff();
  void SI_Size_EB_XChange();
  void SI_Size_EB_YChange();
  // F2, F3 and F4 of both edits; true when the key was used.
  bool SI_Size_EB_XKeyDown(int VirtualKey);
  // Enter: from the width to the height; in the height the pair goes to the size
  // history and the focus to the drawing.
  bool SI_Size_EB_XKeyPress(QWidget& Edit);
  // 1 -> 2 -> ... -> 9 -> 1.
  void SB_RectKitenClick();
  // The popup's item Tag (1..9).
  void PMK_RKitenClick(int Tag);
  // The base point of the current drawing on the button (caption, menu check).
  void ShowRectBasePoint();
  // Shows or hides the end-point row of the point-entry form: a fixed-size rectangle
  // needs one point only.
  void ShowEndPointRow(bool Visible);

  TRxSwitch* SI_Rect_SW_Size = nullptr;
  TRxCalcEdit* SI_Size_EB_X = nullptr;
  TRxCalcEdit* SI_Size_EB_Y = nullptr;
  TShineSpeedButton* SB_RectKiten = nullptr;
  // Lives on the main window, where the rectangle command looks for it.
  QPointer<QMenu> PM_RectKiten;
  QAction* PMK_RKiten[10] = {};  // items 1..9

private:
  void SetBasePoint(int Base);
  int CurrentBasePoint() const;
  void SetSizeEntryEnabled(bool On);
};

// "基点 [中心]" and its kin for base point 1..9 (out of range reads as the centre).
std::string RectBasePointCaption(int Base);
