#pragma once
// The command host: a form that is never shown and exists once per run. It owns the
// operation items of slots 1..43 (whose events are the commands' handlers), the
// command controls that it moves into the main window's command bars, and the work
// state every command shares: the current drawing, the step of the running command and
// the host's work lists.
//
// Every handler begins with NoActiveDrawing and returns at once when it yields true, so
// no command runs without a drawing.

#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/commands/command_codes.h"
#include "app/window/ope_input.h"
#include "components/commands/qope_item.h"
#include "model/geometry/point_lists.h"
#include "model/records/cad_arrays.h"

class QTableWidget;
class TFCadMain;
class TFCadMDI;
class TShineSpeedButton;

// Raised when the host is created by anything but the main window.
class TCadSubCreateError : public std::runtime_error {
public:
  TCadSubCreateError() : std::runtime_error("UcadSub Create Error") {}
};

class TFCadSub : public QWidget {
public:
  // Owner must be the main window; anything else raises TCadSubCreateError before the
  // host creates anything.
  explicit TFCadSub(QObject* Owner);
  ~TFCadSub() override;

  TFCadMain& Main;

  // --- Shared state of the commands ---
  QPointer<TFCadMDI> CurrentDrawing;
  bool KeepCurrentDrawing = false;
  bool SwitchingDrawing = false;
  std::array<bool, 19> SubFormExists{};  // option panel forms 1..18; element 0 unused
  std::uint8_t Step = 0;
  std::uint8_t SavedStep = 0;
  bool TextLoadGuard = false;   // suppresses the text panel's change events while loading it
  bool LineInternalFlag = false;
  std::uint8_t SelectFamilyFlag = 0;
  TList_Point3D WorkPoints;
  TList_Line3D WorkSegments;
  std::vector<std::string> WorkStrings;
  std::array<TAry_Longint, 3> WorkIndexes;
  // Which rows the variant grids of the option panels have chosen (their panels fill
  // them; row 0 until then): the curve kind, the rectangle or polygon, the arc kind.
  int CurveRow = 0, PolyRow = 0, ArcRow = 0;
  bool ArcDiameterDown = false;  // the arc panel's diameter button
  bool LineCutCursor = false;    // the drawing area shows the line-cut cursor

  // --- The operation items ---
  // The item of slot 1..43 (slot 40 shares slot 1's); nullptr for 0 and 44.
  TQopeItem* Item(int Slot) const;
  TQopeItem QoiThumSelect;  // slot 1 of the file browser's own table

  // --- Controls moved into the main window's bars ---
  // The bars own what was moved into them, so the host refers to it weakly.
  QPointer<QTableWidget> SC_Offs_SG_Mode;  // the offset command's move or copy
  QPointer<QTableWidget> SG_Ts;            // the trim command's two kinds
  QPointer<QWidget> SubCmd_Arc;            // the host's own panel that takes SC_Offs_SG_Mode back
  QPointer<QWidget> CB_TextBox;
  bool MTextBoxHasText = false;            // the multi-line text box holds text
  std::int32_t TextRenderFactor = 10000;   // text-size threshold of the text boxes
  // Every control the host moved into a bar, in the order moved.
  std::vector<QPointer<QWidget>> MovedControls;
  QWidget* Control(const std::string& Name) const;

  // --- The current-drawing rule ---
  bool NoActiveDrawing();
  void SetCurrentDrawing(TFCadMDI* Form);

  // --- Switching ---
  void Set_OpeType(int Slot);
  void Sel_OpeBtn(QObject* Sender);
  // The button that shows Slot as pressed, from the slot table (never looked up by the
  // item's Tag: the parts save's Tag names the move button).
  TShineSpeedButton* CommandButton(int Slot) const;
  void PressCommandButton(int Slot);

  // --- Events shared by the items ---
  void DefaultPaint();
  // The start every command shares: the slot, empty work buffers, step 0, the prompt,
  // the command panels and whether a double click reaches the command.
  void StartCommand(int Slot);
  void ResetWorkLists();
  void HideCommandPanels();
  bool FormCloseQuery();

  // --- Prompts ---
  void ShowPrompt();

private:
  void FormCreate();
  void BuildItems();
  void BuildControls();
  void FillModeGrids();
  void MoveControlsIntoBars();
  void LoadButtonWallpaper();
  std::array<std::unique_ptr<TQopeItem>, OpeSlotCount> Items;
  std::vector<QWidget*> OwnControls;
};

// The one command host (null before the main window's first showing).
extern TFCadSub* FCadSub;
