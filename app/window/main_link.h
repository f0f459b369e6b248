#pragma once
// What the rooms below the main window (the drawing windows, the option panels and the
// command host) need of it: the state of the running command that every one of them
// reads and writes, the main window's controls they show values in, and the few calls
// that go up to it (status panels, the drawing windows, the command bars, the edit
// shortcuts). The main window implements it; the lower rooms are handed it once, when
// they are created, and never include the main window's own header.

#include <QPointer>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/window/clipboard/clip_sets.h"
#include "app/window/ope_input.h"
#include "app/window/snap/snap_types.h"
#include "app/window/working_records.h"
#include "model/environment/draw_data.h"
#include "model/environment/paper_sizes.h"
#include "model/records/cad_arrays.h"

class QAction;
class QComboBox;
class QLineEdit;
class QMdiArea;
class QObject;
class QPoint;
class QSlider;
class QTableWidget;
class QToolBar;
class QWidget;
class TFCadMDI;
class TQPaintBox;
class TQopeItem;
class TShineSpeedButton;
class TColorComboBox;

class TMainLink {
public:
  TMainLink() = default;
  TMainLink(const TMainLink&) = delete;
  TMainLink& operator=(const TMainLink&) = delete;

  // --- Calls up to the main window ---
  // The main window as a widget: the parent of dialogs. Its controls are reached through
  // the members below, never looked up by name from the rooms below it.
  virtual QWidget& MainWidget() = 0;
  virtual TFCadMDI* GetActiveDrawing() const = 0;
  virtual std::vector<TFCadMDI*> DrawingWindows() const = 0;
  virtual void SelectDrawing(TFCadMDI* Window) = 0;
  virtual void AllDrawingsClosed() = 0;
  virtual void NoteDrawingChanged() = 0;
  virtual void SetStatusPanel(int Index, const std::string& Text) = 0;
  virtual void ShowOpeTitle(const std::string& Title) = 0;
  virtual void ShowOpeGuide(const std::string& Guide) = 0;
  virtual void ShowSnapButtons() = 0;
  virtual void SetEditShortCuts(bool On) = 0;
  // Gives the edit shortcuts to Edit while it has the focus, and back when it loses it.
  virtual void WatchEditShortCuts(QWidget* Edit) = 0;
  virtual void AddToCommandBar(QWidget* Bar, QWidget* Control) = 0;
  // The main window's button of that name (mode, palette and command bar buttons); never
  // null: a name the window did not build stops the program.
  virtual TShineSpeedButton* FindModeButton(const std::string& Name) const = 0;
  // Whether the window has a button of that name (for the few callers that may lack one).
  virtual bool HasModeButton(const std::string& Name) const = 0;
  // The variant button of that name on one of the main window's palettes (the pick
  // kinds "SB_Select_Any".., the dimension kinds "SB_Sun1".., the measuring kinds
  // "SB_Measure1"..), never a form's button of the same name lent to the command bars;
  // never null: a name no palette holds stops the program.
  virtual TShineSpeedButton* PaletteButton(const std::string& Name) const = 0;
  virtual int SlotOfButton(const QObject* Button) const = 0;
  // Starts the command of ModeButton in the sub-mode Variant (the menu pattern).
  virtual void StartCommandVariant(TShineSpeedButton* ModeButton, std::uint8_t Variant) = 0;
  virtual void ReselectOpeBtn() = 0;
  virtual void QoiNoneInit() = 0;
  virtual void KeyInput(int View, std::int32_t Event) = 0;
  // Save under a chosen name; true when the drawing was written.
  virtual bool PMK_SAVEASClick() = 0;
  virtual void FileDrop1FileDrop(const std::vector<std::string>& Files) = 0;
  // The layer and area panels and the attribute combos follow the current drawing.
  virtual void SyncWithDrawing() = 0;
  // Group 0..15, any other value all sixteen group buttons.
  virtual void UpdateLayerButtons(int Group) = 0;
  virtual void SetEditButtons(bool Enable) = 0;
  // Whether the running command draws lines (else the colour combo shows text colours).
  virtual bool IsLineColorOpe() const = 0;
  // Between the positions of the line-style combos and line-type codes.
  virtual int LineTypeToComboIndex(int Code) const = 0;
  virtual int ComboIndexToLineType(int Index) const = 0;
  // Rescales area Area of the current drawing from OldNum/OldDen to NewNum/NewDen.
  virtual bool ApplyAreaScale(std::int32_t OldDen, std::int32_t NewDen, std::int32_t Area, double NewNum,
                              double OldNum) = 0;
  virtual void ShowPrintRate(std::int32_t Rate) = 0;
  // The selection commands' calls: the paste placement of what the clipboard holds, the
  // deselect menu item, the selection popup at the cursor (its single-element item
  // enabled or not), the main window's selection-dependent items, and the layer grid's
  // marks of the layers that hold elements.
  virtual void StartPasteMode() {}
  virtual void PMK_SelNonClick() {}
  virtual void PopupSelectionMenu(bool /*SingleSelected*/) {}
  // The drawing-name tabs' pop-up (close, save, save as, print of the current drawing)
  // with its top-left corner at At (screen coordinates).
  virtual void PopupTabMenu(const QPoint& /*At*/) {}
  virtual void EnableSelectionItems(bool /*On*/) {}
  virtual void RefreshLayerMarks() {}
  // The area grid's rows rewritten from D's areas, and the write area of the current
  // drawing switched with its grid mark (Rescale: the placement set follows its scale).
  virtual void LoadAreaRows(TFCadMDI* /*D*/) {}
  virtual void SetWriteArea(std::int32_t /*Area*/, bool /*Rescale*/) {}
  // The edit menu's item of that name ("PMK_ComCopy", "PMK_ComCut", "PMK_ComDel",
  // "PMK_ComPaste", "PMK_Sel_Paste" and the like; the main window stops the program for
  // a name it has no item of).
  virtual QAction* EditMenuItem(const std::string& /*Name*/) const { return nullptr; }
  // The parts save's export: the save dialog offers the parts file type, and the
  // selected elements of the current drawing are written with the base point
  // (BaseX, BaseY) (relative to their area's origin) as the file's origin.
  virtual void ExportSelectedParts(double /*BaseX*/, double /*BaseY*/) {}

  // --- The main window's controls the lower rooms show values in ---
  QMdiArea* MdiArea = nullptr;
  TQPaintBox* pntOver = nullptr;
  QLineEdit* edtDrawArea = nullptr;
  QLineEdit* edtOver = nullptr;
  QSlider* TI_OvZoom = nullptr;
  QComboBox* CB_DspScale = nullptr;
  QComboBox* CB_OvDspScale = nullptr;
  QLineEdit* EB_DrawAreaSizeX = nullptr;
  QLineEdit* EB_DrawAreaSizeY = nullptr;
  TShineSpeedButton* SB_Undo = nullptr;
  TShineSpeedButton* SB_Redo = nullptr;
  QAction* PMK_SAVE = nullptr;
  QAction* PMK_REOPEN = nullptr;
  QAction* PMK_Undo = nullptr;
  QAction* PMK_Redo = nullptr;
  QAction* PMK_Ruler = nullptr;
  QAction* PMK_Scroll = nullptr;
  TQPaintBox* DrawArea = nullptr;  // hidden: measures the data sets' texts
  QWidget* Pnl_SubCmd = nullptr;
  QWidget* pnl_SubInp = nullptr;
  QWidget* Pnl_SubInp2 = nullptr;
  // The two holders the point-entry bar moves between: beside the command bar, below it.
  QWidget* Pnl_SubInp2Up = nullptr;
  QWidget* Pnl_SubInp2Down = nullptr;
  QWidget* pnl_SubMText = nullptr;
  QToolBar* TB_SubMText = nullptr;
  // The command host's multi-line text box, which a drawing window borrows while a text
  // command places it over the drawing, and the host it goes back to.
  QPointer<QWidget> MTextBox, MTextBoxHome;
  TShineSpeedButton* SB_Mode101 = nullptr;  // paste

  // --- The attribute combos and the layer and area panels ---
  QComboBox* CB_Pen = nullptr;
  QComboBox* CB_LineWidth = nullptr;
  TColorComboBox* CB_LineColor = nullptr;
  QComboBox* CB_LStyle = nullptr;
  QComboBox* CB_LStyleCL = nullptr;
  QTableWidget* SG_Layer = nullptr;
  QTableWidget* SG_Area = nullptr;
  QComboBox* CB_LayerG = nullptr;
  TShineSpeedButton* SB_SHOW_All = nullptr;
  TShineSpeedButton* SB_LOCK_All = nullptr;
  TShineSpeedButton* SB_SHOW_L20 = nullptr;  // all texts shown
  TShineSpeedButton* SB_SHOW_L21 = nullptr;  // all other elements shown
  TShineSpeedButton* SB_LOCK_L20 = nullptr;
  TShineSpeedButton* SB_LOCK_L21 = nullptr;
  // The current drawing's styles as the main window's style lists show them.
  TDrawData MainDrawData;

  // --- The operation slots ---
  std::array<TShineSpeedButton*, OpeSlotCount> OpeButtons{};
  std::array<TQopeItem*, OpeSlotCount> OpeItems{};
  std::uint8_t OpeType = 0;
  std::uint8_t PrevOpeType = 0;
  std::uint8_t NextOpeType = 0;
  std::uint8_t SubMode = 0;
  std::uint8_t MeasureKind = 0;
  std::int8_t MenuPickCount = 1;
  QObject* LastOpeButton = nullptr;
  std::int32_t InputNesting = 0;
  bool PaintPending = false;
  std::uint32_t SnapMask = DefaultSnapMask;
  bool OverviewDragging = false;  // the overview's view frame is dragged with the left button
  // Fixed distance, fixed angle and angle step set by the command option panels.
  TInputConstraints InputConstraints;
  // The working fixed length (distance or radius) under the name its panels give it.
  double& FixedLength = InputConstraints.FixedDistance;
  std::uint8_t PendingStepMark = 0;
  std::int32_t TempElementCount = 0, TempCompanionCount = 0;
  // What a running command shows over the drawings (working records, print range).
  TCommandMarks CommandMarks;
  std::uint8_t RepaintMark = 0;
  bool FixedSizeSwitch = false;
  // The names the command host, the menus and the palettes use for the same bytes: the
  // variant a menu or palette asks for, the preset counter that keeps it for one start,
  // and the switch of a value typed on the command's panel.
  std::uint8_t& OpeSubMode = SubMode;
  std::int8_t& SubModePreset = MenuPickCount;
  bool& FixedValueOn = FixedSizeSwitch;
  bool& FixedLengthOn = FixedSizeSwitch;
  // What the distance, point-entry, point and line-input panels keep for the commands.
  double DefaultDistance = 0.0;  // the last distance typed
  double SavedDistance = 0.0;
  bool PointRelative = false;    // typed points are relative to the last one
  std::int32_t DotMarkShape = 0; // the point command's marker style index 0..6
  double DotMarkSize = 2.5;
  double SavedDotSize = 2.5;
  bool ContinuousOn = false;     // continuous input of the line commands
  // The circle command's fixed radius (a real length) and the default it starts from.
  double FixedRadius = 10.0, DefaultRadius = 10.0;

  // --- State of the running command, reset by the commands that use it ---
  TAry_CadRec InputPoints;          // points entered so far
  std::int32_t InputPointCount = 0;
  double OpeAngle = 0.0;            // degrees
  bool OpeAngleSet = false;         // taken from an element
  std::string PlacingText;
  double FixedValue = 10.0;
  std::int32_t TextType = 0;        // 0 free size, 1..255 a text style of the drawing
  std::int32_t LineCutCount1 = 0, LineCutCount2 = 0;
  // The chamfer command's six sizes (real lengths: side 1 and 2 of the side chamfer, the
  // face, the radius, side 1 and 2 of the notch) and the last kind (42..45) and trim
  // mode (20, 21) used, kept across runs.
  std::array<double, 6> FilletSizes{10, 10, 10, 10, 10, 10};
  std::uint8_t LastFilletSubMode = 42;
  std::uint8_t LastTrimSubMode = 20;
  // The offset command's last mode (12 move, 13 copy), and the criteria the duplicate
  // removal offers again (layer, pen and colour must agree).
  std::uint8_t LastOffsetSubMode = 12;
  bool OverlapByLayer = true, OverlapByPen = false, OverlapByColor = true;
  double InputDistance = 0.0;
  double MeasureUnitFactor = 1.0;   // 1 mm, 0.1 cm, 0.001 m
  bool MakePolygon = false;         // rectangles and polygons closed as polygons
  bool ContinuousText = false;
  bool FontChain = false;
  std::array<bool, 3> TextOutline{};  // outline, horizontal, vertical
  // The leader text command's end symbol (kind and size) and balloon radius.
  std::uint8_t LeaderEndKind = 0;
  double LeaderEndSize = 3.0;
  double BalloonRadius = 5.0;
  double DefaultDimDistance = 10.0;
  // The numeric values of the running command (the rectangle's fixed width and height,
  // the paste position), its scale, the rectangle rotation switch, the Shift latch of
  // a constrained drag, the double line's core-to-outside distance and the curve being
  // entered with its two point counters.
  double PastePosX = 0.0, PastePosY = 0.0;
  // The rectangle's size in use under the names its panel gives them, the size
  // remembered for the next rectangle command and the base point of fixed-size
  // rectangles (1..9 by columns, 5 the centre).
  double& FixedSizeW = PastePosX;
  double& FixedSizeH = PastePosY;
  double RectSizeW = 1000.0, RectSizeH = 1000.0;
  std::uint8_t RectBasePoint = 5;
  double OpeRatio = 1.0;
  bool RectRotateOn = false;
  bool ShiftLatch = false;
  // The selection commands' Shift anchor (pixels) and whether it is set.
  std::int32_t ShiftAnchor[2] = {0, 0};
  bool ShiftAnchorSet = false;
  // The angle step as it was before Shift switched it to 45 degrees; back when Shift
  // is released.
  bool SavedAngleStepOn = false;
  double SavedAngleStep = 0.0;
  // Shift pressed while a command draws on from a point: the input keeps to directions
  // 45 degrees apart until Shift is released (the drawing window gives the saved step back).
  void LatchShiftAngleStep() {
    if (ShiftLatch) return;
    SavedAngleStep = InputConstraints.AngleStep;
    SavedAngleStepOn = InputConstraints.AngleStepOn;
    InputConstraints.AngleStep = 45.0;
    InputConstraints.AngleStepOn = true;
    ShiftLatch = true;
  }
  double DoubleLineCore = 0.0;   // core-to-outside distance of the double line (real length)
  double WideLineWidth = 10.0;   // the double line's last width (real length)
  TAry_CadRec CurveRecs;
  std::int32_t CurveRecCount = 0;
  std::int32_t CurvePointCount1 = 0, CurvePointCount2 = 0;
  QTableWidget* SG_M = nullptr;     // the measuring list
  QWidget* TW_MeasureList = nullptr;  // its window

  // --- Window and start-up state the drawing windows keep up to date ---
  bool ClosingDrawing = false;
  std::int32_t ActivationCounter = 0;
  bool TabsDirty = true;
  bool ZoomTrackLive = true;
  bool SavePromptSuppressed = false;
  bool SavingFromClose = false;
  std::string ClosedCaption;
  std::int32_t DrawingWindowCount = 0;
  TPaperSize MainPaper;
  TInpData InputState, RememberedInput;
  // The current drawing (shared with the command host).
  TFCadMDI* CurrentDrawing = nullptr;
  // The internal clipboard and the placement set; the selection centre the selection
  // commands keep (the base point of a copied set).
  TClipSets ClipSets;
  double SelCenterX = 0, SelCenterY = 0;
  // The sheet bounds (x1, y1, x2, y2) of the selected elements; whether the paste was
  // started from a menu (it survives the switch from select to paste only).
  std::array<double, 4> SelBounds{};
  bool PasteViaMenu = false;
  // The hatch boundary the hatch command and the automatic boundary pick fill and the
  // hatch generator consumes: its drawing area, the element count (numbered from 1,
  // slot 0 unused), the drawing element each boundary element came from, the boundary
  // copies in absolute coordinates (area origin added), the base point the pattern runs
  // through, and the work buffers of the boundary polygon and of one arc's samples.
  std::int32_t HcArea = 0;
  std::int32_t HcCount = 0;
  std::vector<std::int32_t> HcIdx;
  TAry_CadRec HcRecs;
  double HcBase[2] = {0.0, 0.0};
  TAry_Point2D HcPoly = TAry_Point2D(10001);
  TAry_Point2D HcArcPts = TAry_Point2D(101);

protected:
  ~TMainLink() = default;
};
