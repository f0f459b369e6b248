#pragma once
// The value histories of the command options: the history files bound when the host is
// built, the arrow buttons that open them, the routing of a chosen entry into its edits,
// and the distance edit's Enter that adds an entry. (PMH_Zz1, PMH_Zz2, PMH_Size and
// PMH_DotSize are the panel host's: the panels fill and open those themselves.)

class QAction;
class QObject;
class QWidget;
class TFCadSub;
class THisPopupMenu;

class TValueHistories {
public:
  // Loads every history (the text box's and the line width combo's too) and hands the
  // panel host the handlers of the history buttons.
  explicit TValueHistories(TFCadSub& Host);
  TValueHistories(const TValueHistories&) = delete;
  TValueHistories& operator=(const TValueHistories&) = delete;

  THisPopupMenu *PMH_Dist = nullptr, *PMH_KjnDist = nullptr, *PMH_SunDist = nullptr, *PMH_R = nullptr,
                *PMH_BR = nullptr, *PMH_Pos = nullptr, *PMH_Sun1 = nullptr, *PMH_Sun2 = nullptr,
                *PMH_Haba = nullptr, *PMH_Offs = nullptr, *PMH_Hc_Pitch = nullptr, *PMH_TextSize = nullptr,
                *PMH_Hc_YPitch = nullptr, *PMH_Hc_L = nullptr, *PMH_Kkd1 = nullptr, *PMH_Kkd2 = nullptr,
                *PMH_Kkd3 = nullptr, *PMH_Stp1 = nullptr;
  QWidget* TextSizeTarget = nullptr;  // the S08 edit that opened PMH_TextSize

  // Opens the popup the sender's Tag names at the cursor; the popup takes the Tag.
  void SB_PMH_KKd1Click(QObject* Sender);
  void SB_PMHDotSizeClick();
  // The value of a chosen entry, by the popup's routing.
  void HistoryItemChosen(THisPopupMenu& Popup, QAction& Item);
  // Enter in the fixed distance's edit: the distance goes to its history and the focus
  // to the drawing; true when the key was used.
  bool SI_Line_EB_DistKeyPress(char Key);

private:
  TFCadSub& Host;
};
