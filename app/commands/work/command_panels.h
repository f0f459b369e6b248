#pragma once
// The command host's panels: the option panel forms (made once, freed safely, their
// controls found by name), the host's own controls that it moves into the main window's
// command bars, the lending of form controls to those bars and their return, and the
// hiding and showing of the command panels when a command starts. The host owns one
// and hands the panel forms' lookups and the bars' settling to it.

#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QTableWidget;
class QWidget;
class TFCadSub;
class TFCadSubPanel;
class TMainLink;
class TQopeItem;
class TShineSpeedButton;

class TCommandPanels {
public:
  explicit TCommandPanels(TFCadSub& Host);
  TCommandPanels(const TCommandPanels&) = delete;
  TCommandPanels& operator=(const TCommandPanels&) = delete;

  // --- Controls moved into the main window's bars ---
  // The bars own what was moved into them, so the host refers to it weakly.
  QPointer<QTableWidget> SC_Offs_SG_Mode;  // the offset command's move or copy
  QPointer<QTableWidget> SG_Ts;            // the trim command's two kinds
  QPointer<QWidget> SubCmd_Arc;            // the host's own panel that takes SC_Offs_SG_Mode back
  QPointer<QWidget> CB_LStyleCL;           // the main window's centre-line style
  QPointer<QWidget> CB_TextBox;
  bool MTextBoxHasText = false;            // the multi-line text box holds text
  std::int32_t TextRenderFactor = 10000;   // text-size threshold of the text boxes
  // Every control the host moved into a bar, in the order moved.
  std::vector<QPointer<QWidget>> MovedControls;
  QWidget* Control(const std::string& Name) const;  // by name; never null

  // The host's creation, in this order: its controls made, the mode grids filled, (its
  // items built,) the button wallpaper loaded, the controls moved into the bars, the
  // controls that live inside those made and every host control indexed by name.
  void BuildControls();
  void FillModeGrids();
  void LoadButtonWallpaper();
  void MoveControlsIntoBars();
  void BuildPanelHostControls();

  // --- Option panel forms (1..18, no 5) ---
  TFCadSubPanel* SubPanel(int N) const;
  // Creates form N (from its registered factory) unless it exists.
  TFCadSubPanel* EnsureSubPanel(int N);
  void FreeSubPanel(int N);
  // Control Name of form N, or of the host itself for N = 0; nullptr only while form N
  // is not created. A name the form or the host does not hold stops the program (a
  // programming error); HasPanelControl asks, for the few controls a caller may lack.
  QWidget* PanelControl(int N, std::string_view Name) const;
  bool HasPanelControl(int N, std::string_view Name) const;
  void ApplyPanelSkins();
  void AttachFillPanel();
  void DetachFillPanel();
  void AttachLinePanel();
  void AttachMeasurePanel();
  void DetachMeasurePanel();
  void AttachTextPanel();
  void DetachTextPanel();
  void LoadTextStyleToPanel();
  // Moves the named controls of form N into one of the main window's bars.
  void LendControls(int N, const std::vector<std::string>& Names, QWidget* Bar);
  // Gives the named controls of form N back to it (Holder: a panel of the form).
  void GiveBack(int N, const std::vector<std::string>& Names, const char* Holder = nullptr);
  // Gives the named controls of form N back and frees the form (a command's finish).
  void ReturnControls(int N, const std::vector<std::string>& Names);

  // --- Command panel layout ---
  // Filled at the first hiding: what every hiding releases or hides.
  std::vector<QPointer<QWidget>> AlwaysHidden;
  std::vector<QPointer<TShineSpeedButton>> ReleasedModeButtons;
  void HideCommandPanels();
  void ShowCommandPanels(TQopeItem& Item);
  // The command panels of the running command shown again (a variant chosen, a step taken).
  void ShowCommandPanelsAgain(int Slot);
  // Moves the lent controls of the command bars apart where they would overlap.
  void SettleCommandBars();
  void ApplyEditDecimals();
  void ShowFontControls(bool Visible);
  void FillCornerCounts();
  void ShowFillControls();
  // The focus handed to the host's hidden edit (away from a command bar's field).
  void FocusDummy();
  void EnableTextTypeCombo(bool Enable);
  void EnableFontControls(bool Enable);
  bool HasGradient() const;
  void SetGradientColor(std::int32_t Color, int Index);
  void SetGradientIndex(int Index);
  int GetFillAlpha() const;
  double GetStartMarkSize() const;
  double GetEndMarkSize() const;
  void AttachKkdHVButtons();
  void SetKkdHVButtonsEnabled(bool Enable);
  void UpdateChangePanel();
  void ResetStepAfterUndo();
  // Key handlers of the host's edits: true when the key was swallowed.
  bool CB_IntKeyPress(QComboBox& Combo, char& Key);
  // The key filter of the numeric fields (combos and edits): minus, point and digits
  // pass, Enter keeps the text and hands the focus to the drawing, Esc puts the kept
  // text back; a field with Tag 1 takes no point. True when the key was swallowed.
  bool CB_NumKeyPress(QWidget& Field, char& Key);
  // A numeric field got the focus: the edit shortcuts go to it and its text is kept.
  void CB_Enter(QWidget& Field);

private:
  TFCadSub& Host;
  TMainLink& Main;
  void HideOptionControls();
  void IndexHostControls();
  // The host's controls by name, wherever they are (many live in the main window's bars).
  std::map<std::string, QPointer<QWidget>, std::less<>> HostIndex;
  std::map<int, QPointer<TShineSpeedButton>> TagButtons;  // mode buttons by the Tag they show
  int PendingBarWidth = 0;
  // The option-form controls the last hiding hid, kept while the same forms exist.
  std::vector<QPointer<QWidget>> SlotHidden;
  int SlotHiddenFor = -1;
  std::uint32_t PanelGeneration = 0, SlotHiddenGeneration = 0;
  std::vector<QWidget*> OwnControls;
};
