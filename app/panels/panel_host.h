#pragma once
// What the option panels need of the command host: the main window, the drawing the
// running command works on and its step, the other panel forms, and the host's handlers
// that a panel's buttons and edits hand their events to. The command host implements it
// and is handed to every panel form it creates.

#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QObject;
class QWidget;
class TFCadMDI;
class TFCadSubPanel;
class THisPopupMenu;
class TMainLink;

class TPanelHost {
public:
  explicit TPanelHost(TMainLink& MainWindow);
  TPanelHost(const TPanelHost&) = delete;
  TPanelHost& operator=(const TPanelHost&) = delete;

  TMainLink& Main;

  // --- Shared state of the commands ---
  QPointer<TFCadMDI> CurrentDrawing;
  bool SwitchingDrawing = false;
  std::array<bool, 19> SubFormExists{};  // option panel forms 1..18; element 0 unused
  // The global reference of each form: null until it exists, and struck out at once
  // when it is freed (the form itself goes later, so a handler of its own that freed it
  // returns safely).
  std::array<QPointer<TFCadSubPanel>, 19> SubPanels;
  std::uint8_t Step = 0;
  std::uint8_t SavedStep = 0;
  std::uint8_t& ResumeStep = SavedStep;  // the step the angle-reference pick returns to
  // The double line's continuous run has a committed segment the next one joins to.
  bool ChainStarted = false;
  // Decimals of the measuring and dimension values: the dimension detail record's,
  // which the window-state file keeps.
  std::uint8_t& MeasureKeta;
  // The circle command's arc under construction (radians; a full turn outside one) and
  // its ellipse: the slant (radians) and the flat ratio that the arc form writes.
  double ArcStartAngle = 0.0, ArcEndAngle = 6.283185307179586;
  double ArcSlant = 0.0, ArcRatio = 1.0;
  // The value histories of the point-entry rows and of the point size.
  THisPopupMenu *PMH_Zz1 = nullptr, *PMH_Zz2 = nullptr, *PMH_DotSize = nullptr;
  // The rectangle sizes "W, H".
  THisPopupMenu* PMH_Size = nullptr;

  // The one text kept for all numeric fields (at most 255 bytes): the text a field had
  // when it got the focus or last took Enter; Esc puts it back. The entry marker is
  // 255 once a field got the focus.
  std::string NumEntrySaved;
  std::uint8_t NumEntryMarker = 0;
  // The end-symbol form's choice, kept for the run so that a form made anew shows it:
  // the kinds of both ends, the size texts and whether the ends go apart.
  std::array<int, 2> EndSymbolKind{};
  std::array<std::string, 2> EndSymbolSize{"3", "3"};
  bool EndSymbolsApart = false;

  // The host as the parent widget of its panel forms.
  virtual QWidget& HostWidget() = 0;
  virtual TFCadSubPanel* SubPanel(int N) const = 0;
  // Control Name of form N, or of the host itself for N = 0; nullptr while form N is not
  // created. A name that no form created is a programming error and stops the program.
  virtual QWidget* PanelControl(int N, std::string_view Name) const = 0;
  virtual void ShowPrompt() = 0;
  // Moves the controls shown in the command bars apart where they would overlap (after
  // a panel showed one of its controls there).
  virtual void SettleCommandBars() = 0;

  // --- Handlers the panels' controls forward to ---
  // The value histories (filled by the host's history service): opens the popup the
  // sender's Tag names at the cursor (the popup takes the Tag), opens the point size's,
  // and Enter in the fixed distance's edit (true when the key was used).
  std::function<void(QObject* Sender)> SB_PMH_KKd1Click;
  std::function<void()> SB_PMHDotSizeClick;
  std::function<bool(char Key)> SI_Line_EB_DistKeyPress;
  // The shared key filter and focus handler of the numeric fields; the filter returns
  // true when it swallowed the key.
  virtual bool CB_NumKeyPress(QWidget& Field, char& Key) = 0;
  virtual void CB_Enter(QWidget& Field) = 0;
  // The fixed-distance switch was clicked: the rubber band goes, the next move redraws it.
  std::function<void()> SI_Line_SW_DistClick;
  // The point-entry panel's take buttons (the typed start or end point to the running
  // command), and the commits of the continuous line and of the free polygon (filled by
  // the host's point entry and chain popups).
  std::function<void()> SB_Zz1Click, SB_Zz2Click, PMK_OC2_OkClick, PMK_OC_OkClick;
  // Enables or disables the start-point (end-point) row of the numeric point-entry
  // form; the values stay.
  void Zz1EnableChange(bool On);
  void Zz2EnableChange(bool On);

  // --- Entries of the command families that the panels (and other commands) call, each
  // filled by its family when the host binds it ---
  // The measuring command: restart measuring, show the results, and the measuring
  // panel's buttons that write the result as a text or a table text.
  std::function<void()> StartMeasure, ShowMeasureResult, SB_MeasureInpTextClick, SB_MeasureInpListClick;
  // The arc form's kind grid chose Row (0..5): the circle command's share of the change
  // (the sub-mode, the palette buttons, the other forms' controls, the cursor).
  std::function<void(int Row)> ArcRowChosen;
  // The fill form's grid chose the rectangle (0) or the polygon (1): the rectangle
  // command lays out the variant's panels and starts it at step 0.
  std::function<void(int Row)> PolyRowChosen;
  // The curve command: commit the curve being entered, another curve kind chosen on
  // the fill form's grid (row 0..3), its closing box clicked.
  std::function<void()> CommitCurve;
  std::function<void(int Row)> CurveRowChosen;
  std::function<void()> CHB_CCloseClick;
  // The hatch command: the boundary pick restarted (or the base point asked for while
  // the base-point button is down), and the boundary confirmed.
  std::function<void()> StartHatchPick, ConfirmHatchBoundary;

  // False once the host's destruction began: a control that outlives the host by a
  // moment (in a bar of the main window) asks before it calls it.
  static bool Alive(const TPanelHost* Host);

protected:
  ~TPanelHost();
};
