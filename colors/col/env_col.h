#pragma once
// The colour settings program's form: the thirty screen colours of the drawing program
// as swatches (dragged onto each other to copy a colour, double-clicked to choose one),
// the display switches, the wallpapers and the cursor folder, the named colour sets and
// whole sets, the buttons that end the program with or without saving, and the
// program's side of the message link.
//
// The form edits the settings globals in place: filling copies section "色" into the
// controls, collecting copies the controls back. "保存終了" writes Kivad.ini and
// Kivad.inb together: both or, when one cannot be written, neither.

#include <QWidget>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "settings/common/named_set_lists.h"
#include "settings/common/program_link.h"
#include "settings/common/settings_form.h"

class QColorDialog;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TColorPanel;
class TFilenameEdit;
class TPCheck;
class TQCombo;

constexpr const char* EnvColLinkID = "Kivado-ENV-COL";
constexpr int ColorPanelCount = 31;

// The key of section "色" a panel (1..31) shows: panels 1 to 15 the first fifteen
// colours, 17 to 31 the last fifteen; -1 for panel 16, which shows none.
int ScreenColorOfPanel(int Panel);

class TFEnv_Col : public TSettingsForm {
public:
  // Arguments: the program's command line without the program name.
  explicit TFEnv_Col(std::vector<std::string> Arguments = {});

  std::uint8_t DblClickMark = 0;  // set by a double click on a panel, cleared by the next press

  std::array<TColorPanel*, ColorPanelCount + 1> pnlC{};  // 1..31
  TPCheck *CHB_Cursor = nullptr, *CHB_UseSnapText = nullptr, *CHB_SunUse = nullptr, *CHB_S = nullptr,
          *CHB_P = nullptr, *CHB_BtnTrans = nullptr, *CHB_BtnFlat = nullptr, *CHB_BtnBGDSP = nullptr,
          *CHB_BGDSP = nullptr;
  TFilenameEdit *EB_BtnBGFileName = nullptr, *EB_BGFileName = nullptr;
  TQCombo* CMB_BGPtn = nullptr;
  QLabel *LB_Dsp1 = nullptr, *LB_Dsp2 = nullptr, *LB_BtnDsp1 = nullptr, *LB_P1 = nullptr, *LB_P2 = nullptr,
         *LB_P31 = nullptr, *LB_S1 = nullptr, *LB_S2 = nullptr;
  QComboBox *CB_IniCol = nullptr, *CB_IniAll = nullptr;
  QPushButton *BB_IniSaveCol = nullptr, *BB_IniDelCol = nullptr, *BB_IniSave = nullptr, *BB_IniDel = nullptr,
              *BitBtn1 = nullptr;
  QColorDialog* ColDlg = nullptr;
  // The name query of the set buttons; tests replace it.
  TAskSetNameEvent OnAskSetName;

  // The life cycle (TSettingsForm has the rest).
  void FormActivate() override;
  void qcmMsg(const std::string& MsgSenderID, std::uint32_t Msg, std::int32_t WParam, std::int32_t LParam,
              std::int32_t& MsgResult) override;
  void BB_SaveEndClick() override;

  // Controls and settings.
  void FillControls();
  void CollectControls();

  // Colour panels.
  void pnlC01DblClick(TColorPanel& Panel);
  void pnlC01MouseDown(TColorPanel& Panel);
  void pnlC01DragDrop(TColorPanel& Target, int SourceNumber);

  // Enabling rules.
  void CHB_BGDspClick();
  void CHB_BtnBGDSPClick();
  void CHB_PClick();
  void CHB_SClick();

  // Wallpaper file names (both edits).
  void EB_BGFileNameChange(TFilenameEdit& Edit);
  void EB_BGFileNameBeforeDialog(std::string& Name);
  void EB_BGFileNameAfterDialog(std::string& Name);

  void BitBtn1Click();

  // Colour sets and whole sets.
  void FillSetLists();
  void CB_IniColClick();
  void BB_IniSaveColClick();
  void BB_IniDelColClick();
  void CB_IniAllClick();
  void BB_IniSaveClick();
  void BB_IniDelClick();

private:
  void FormCreate();
  void BuildBackground();
  void BuildGridsPaperOrigins();
  void BuildElements();
  void BuildSwitchesAndSets();
  TColorPanel* AddPanel(QWidget* Parent, int Number, int X, int Y);
};

// The wallpaper name rules, apart from the form: a text in double quotes loses its
// first and last characters; a bare name gets the settings folder in front before the
// dialog; a name chosen right inside the settings folder keeps only the file name.
std::string UnquotedFileName(const std::string& Text);
std::string NameForFileDialog(const std::string& Name);
std::string NameFromFileDialog(const std::string& Chosen);
