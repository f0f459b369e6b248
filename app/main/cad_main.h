#pragma once
// The main window: the MDI frame of the drawing windows, with the menus, the tool bar
// of the 45 operation slots, the status bar in which operations show their title and
// prompt, the overview and the zoom controls. It brings the program up (command line,
// crash recovery, the first empty drawing), opens what a second start or a drop hands
// over, and dispatches every operation to the active drawing window.

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/main/path_buffers.h"
#include "app/window/main_link.h"
#include "app/window/ope_input.h"
#include "app/window/snap/snap_types.h"
#include "app/window/view_record.h"
#include "app/window/working_records.h"
#include "components/commands/qcomm.h"
#include "files/kvd_document.h"
#include "components/commands/qope_item.h"
#include "model/environment/draw_data.h"
#include "model/records/cad_arrays.h"
#include "model/environment/paper_sizes.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMenu;
class QSlider;
class QSpinBox;
class QTableWidget;
class QTimer;
class QToolBar;
class TFCadDialog01;
class TFCadMDI;
class TFCadSub;
struct TOpenedDrawingFacts;
class TOtSaveDialog;
struct TJwcHeaderRec;
class TSaveDialogPanels;
struct TMainDataSet;
class TFCad_DDForm;
class TFileDrop;
class TQPaintBox;
class TShineSpeedButton;

class TFCadMain : public QMainWindow, public TMainLink {
public:
  explicit TFCadMain(QWidget* Parent = nullptr);
  ~TFCadMain() override;

  QWidget& MainWidget() override { return *this; }

  // --- Controls ---
  std::array<QLabel*, 7> StatusPanels{};
  std::array<std::string, 7> StatusTexts;  // what each panel was given
  std::array<TShineSpeedButton*, 6> SB_Snap{};  // SB_Snap01..SB_Snap06
  TShineSpeedButton* SB_SnapAll = nullptr;
  QAction* PMK_SAVEAS = nullptr;
  QAction* PMK_DWGOUT = nullptr;
  QAction* PMK_MDIEXIT = nullptr;
  QAction* PMK_WALLCLOSE = nullptr;
  QAction* PMK_ComCopy = nullptr;
  QAction* PMK_ComCut = nullptr;
  QAction* PMK_ComPaste = nullptr;
  QAction* PMK_ENVEX = nullptr;
  QAction* N57 = nullptr;  // "画面表示設定(&D)"
  QAction* PMK_AreaHaichi = nullptr;
  TQopeItem QoiNone;
  TQcomm qcm;
  TFileDrop* FileDrop1 = nullptr;
  QTimer* CreateTimer = nullptr;


  // --- The command host and the command bars it fills ---
  TFCadSub* CadSub = nullptr;
  QToolBar* TB_Sub1 = nullptr;  // holds the sub-command bar
  QToolBar* TB_Sub2 = nullptr;  // holds the sub-input bar
  void CreateCommandHost();
  void AddToCommandBar(QWidget* Bar, QWidget* Control) override;

  // --- Edit buttons and shortcuts ---
  TShineSpeedButton* SB_Save = nullptr;
  TShineSpeedButton* SB_Open = nullptr;
  TShineSpeedButton* SB_ins = nullptr;
  QAction* PMK_OPEN = nullptr;
  QAction* PMK_DXF = nullptr;
  QAction* PMK_IMPORT = nullptr;
  QAction* PMK_PolyBun = nullptr;
  QAction* PMK_ComGraPaste = nullptr;
  void SetEditButtons(bool Enable) override;
  void EnableSaveButtons();
  // Gives the edit shortcuts to Edit while it has the focus, and back when it loses it.
  void WatchEditShortCuts(QWidget* Edit) override;
  void StartPasteMode() override;
  // What the selection commands ask of the main window.
  void PMK_SelNonClick() override;
  void PopupSelectionMenu(bool SingleSelected) override;
  void PopupTabMenu(const QPoint& At) override;
  void EnableSelectionItems(bool On) override;
  void RefreshLayerMarks() override;
  // What the layer grid's marks showed at the last refresh: the drawing, the layer group
  // and whether each of its sixteen layers held elements.
  const TFCadMDI* LayerMarksDrawing = nullptr;
  int LayerMarksGroup = -1;
  std::array<std::uint8_t, 16> LayerMarks{};
  QAction* EditMenuItem(const std::string& Name) const override;
  void ExportSelectedParts(double BaseX, double BaseY) override;
  double PartsBaseX = 0, PartsBaseY = 0;  // the base point of the parts being exported
  void SB_Mode101Click();
  bool ExplodeSelectedCurves();
  void PMK_PolyBunClick();
  // "背景" and "画面表示設定(&D)": the colour settings program.
  void SB_BGCClick();

  // --- Command menus ---
  QMenu* PMK_Hen = nullptr;  // the edit menu
  QMenu* PM_Sel = nullptr;   // the selection popup
  QMenu* PM_MDITab = nullptr;
  QAction* PMK_Sel_GraPaste = nullptr;
  QAction* PMK_Sel_BlockOk = nullptr;
  QAction* PMK_Sel_GroupOk = nullptr;
  QAction* PMK_Sel_GroupRelease = nullptr;
  QAction* PMK_Sel_BlockRelease = nullptr;
  QAction* PMK_Sel_BlockAllRelease = nullptr;
  QAction* PMK_Sel_SelProp = nullptr;
  QAction* PMK_PolyPolygon = nullptr;
  // Starts the command of ModeButton in the sub-mode Variant (the menu pattern).
  void StartCommandVariant(TShineSpeedButton* ModeButton, std::uint8_t Variant) override;
  void PMK_HenClick();
  void PM_SelPopup();
  void PM_MDITabPopup();
  bool SelectionInOneArea();

  // --- The selection popup's edits, the desktop clipboard's paste, the internal block
  // insert ---
  QAction* N16 = nullptr;  // "内部定義ブロック" of the edit menu; N20, N21 of the insert menu and the selection popup
  QAction* N20 = nullptr;
  QAction* N21 = nullptr;
  QAction* N15 = nullptr;  // "外部ファイル参照" of the insert menu; N19, N56 of the selection popup and the shortcut popup
  QAction* N19 = nullptr;
  QAction* N56 = nullptr;
  QAction* MK_BDel = nullptr;  // "内部ブロック管理(&U)"
  double NewBlockBaseX = 0, NewBlockBaseY = 0;  // the new definition's base point (sheet)
  bool NewBlockIsBlock = false;
  std::string NewBlockName;
  void BindSelectionEditMenus();
  void PMK_ComGraPasteClick();
  void PMK_Sel_Modi_RotClick();
  void PMK_Sel_Modi_MovClick();
  void PMK_Sel_Modi_SSClick();
  void PMK_Sel_GroupOkClick();
  void PMK_Sel_BlockOkClick();
  void StartBlockFromSelection(bool Block);
  void DefineBlockFromSelection(bool Direct);
  void MakeBlockFromSelection();
  void PMK_Sel_GroupReleaseClick();
  void PMK_Sel_BlockReleaseClick(int Tag);
  void ReleaseSelectedInserts(std::uint8_t Which, bool Nested);
  void PMK_Sel_DspOrder5Click(int Tag);
  void PMK_Sel_DspOrder6Click(int Tag);
  void PMK_Sel_SelClick(int Tag);
  void N16Click();
  // Inserts a file as an external reference: the insert with the browser's link switch on.
  void N15Click();
  // The block management dialog; a change is one undo generation.
  void MK_BDelClick();
  // How line widths show on screen: 1 by pen, 2 by layer, 3 each element's own.
  void PMK_TLineDataClick(int Tag);
  QAction* PMK_TLineData = nullptr;
  QAction* PMK_TLinePen = nullptr;
  QAction* PMK_TLineLay = nullptr;

  // --- Settings of the current drawing (pens, layers, line styles, defaults, paper,
  // blocks, layer view and the layer-name list); each change is one undo generation ---
  QAction* PMK_ENVPEN = nullptr;     // "現在データのペン設定(&P)"
  QAction* PMK_ENVLAY = nullptr;     // "現在データのレイヤ設定(&L)"
  QAction* PMK_ENVSEN = nullptr;     // "現在データの線種設定(&S)"
  QAction* PMK_ENVALL = nullptr;     // "指定初期値を現在データに適用(&U)"
  QAction* PMK_LayerList = nullptr;  // "レイヤ名リスト設定"
  TShineSpeedButton* SP_LayDsp = nullptr;  // the layer panel's "一覧"
  // The names the layer grid's name editor offers (the layer-name list).
  std::vector<std::string> LayerNameChoices;
  void BuildDrawingSettingsMenus(QMenu* Settings);
  void UpdateDrawingSettingsItems();
  // Tag 1 pens, 2 layers, 3 line styles, 5 apply the settings' defaults.
  void PMK_ENVMOJIClick(int Tag);
  // The paper combo's "用紙サイズ設定": a custom paper for the current drawing.
  void CBox1CustomClick();
  void SP_LayDspClick();
  void PMK_LayerListClick();

  // --- Menu commands, display switches and the internal clipboard ---
  QAction* PMK_PLOT = nullptr;
  QAction* PMK_EXIT = nullptr;
  QAction* PMK_ComDel = nullptr;
  QAction* PMK_KB = nullptr;
  QAction* PMK_About = nullptr;
  QAction* PMK_SelAll = nullptr;
  QAction* PMK_SelNon = nullptr;
  QAction* PMK_SelRev = nullptr;
  QAction* PMK_Sel_Copy = nullptr;
  QAction* PMK_Sel_Cut = nullptr;
  QAction* PMK_Sel_Paste = nullptr;
  QAction* PMK_Sel_Del = nullptr;
  QAction* PMK_Sel_Cancel = nullptr;
  QAction* PMK_Grd = nullptr;
  // The grid's shapes (Tag 1 dots, 2 crosses, 3 lines) and its pitch dialog.
  QAction* PMK_Dot = nullptr;
  QAction* PMK_Plus = nullptr;
  QAction* PMK_Line = nullptr;
  QAction* PMK_GrdConf = nullptr;
  QAction* PMK_AREACLIP = nullptr;
  QAction* PMK_DSPTEXT = nullptr;
  QAction* PMK_DSPLine = nullptr;
  QAction* PMK_DSPWAKU = nullptr;
  QAction* PMK_DSPHojyo = nullptr;
  QAction* PMK_ColData = nullptr;
  QAction* PMK_ColPen = nullptr;
  QAction* PMK_ColLay = nullptr;
  QAction* PMK_DATA = nullptr;
  QAction* PMK_PEN = nullptr;
  QAction* PMK_LAYER = nullptr;
  QMenu* PM_MC = nullptr;   // the command shortcut popup
  QMenu* PM_Col = nullptr;  // the colour button's drop-down
  TShineSpeedButton* btnShwGrd = nullptr;
  TShineSpeedButton* SB_ClipLock = nullptr;
  TShineSpeedButton* SB_WakuDsp = nullptr;
  // A menu pick: the variant (or, with Measure 0..5, the measuring kind) is recorded
  // and the mode button Button is pressed and clicked.
  void PickOperation(const std::string& Button, std::uint8_t Variant, int Measure);
  // The selection commands: a pick of element selection, only with a drawing open.
  void PickSelection(std::uint8_t Variant);
  void PMK_GrdClick();
  void PMK_DotClick(int Tag);
  void PMK_GrdConfClick();
  void btnShwGrdClick();
  // The shape item of the current drawing's grid carries the check mark.
  void ShowGridShape();
  void PMK_RulerClick();
  void PMK_AREACLIPClick();
  void PMK_DSPTEXTClick(TShineSpeedButton& Button, QAction& Item);
  void SB_SHOW_L00Click(TShineSpeedButton& Button);
  void PMK_DSPWAKUClick();
  void SB_WakuDspClick();
  void PMK_DSPHojyoClick();
  void PMK_ColDataClick(int Tag);
  void PMK_ComCopyClick();
  void PMK_ComCutClick();
  void PMK_ComPasteClick();
  void PMK_ComDelClick();
  void PMK_Sel_SelPropClick();
  void PMK_KBClick();
  void EnablePasteItems();
  bool CopyIntoClipboard(TFCadMDI& D);
  // The placement set of a paste into the current drawing, from the clipboard.
  void PrepareOnePaste();

  // --- Drag-out palettes ---
  std::array<TFCad_DDForm*, 11> DDForms{};  // palettes 1..10; element 0 unused
  std::array<QTimer*, 11> Tmr_DDForm{};
  std::uint8_t PaletteButtonTag = 0;
  bool PaletteShown = false;
  std::int32_t PaletteShiftY = 0;
  void ArmPaletteTimer(int N);
  void PaletteTimerFired(int N);
  void ModeButtonMouseDown(int N, TShineSpeedButton& Button, bool LeftDown);
  void ModeButtonMouseMove(int N, bool LeftDown, int X, int Y);
  void ModeButtonMouseUp(int N, TShineSpeedButton& Button, bool ReleasedOutside);
  int ArmedPalette = 0;
  TShineSpeedButton* FindModeButton(const std::string& Name) const override;
  bool HasModeButton(const std::string& Name) const override;
  TShineSpeedButton* PaletteButton(const std::string& Name) const override;

  // --- View switches, tool windows, status bar, renderer buffers ---
  bool ThickLineDisplay = false;
  QAction* PMK_DspTraceLine = nullptr;
  QWidget* MsgSCR1 = nullptr;
  TPathBuffers PathBuffers;
  void PMK_DspTraceLineClick();
  // Line widths on screen: the menu's tick, this window's flag and the renderer's switch
  // together.
  void SetThickLineDisplay(bool On);
  void PMK_ScrollClick();
  void TB_1VisibleChanged(QWidget* Sender);
  void KeepToolWindowOnDesktop(QWidget* Window, int Left, int Top);
  void FitStatusBarHeight();
  void EnsurePathPoints(std::int32_t N) { PathBuffers.EnsurePoints(N); }
  void EnsurePathSegments(std::int32_t N) { PathBuffers.EnsureSegments(N); }

  // --- Start-up and windows ---
  std::int32_t DrawingCounter = 0;
  std::string FileToOpen;
  bool OpeningGivenFiles = false;
  bool StopGivenFiles = false;
  std::string DataFolderOverride;
  std::string SaveNameOverride;
  bool HasSaveName = false;
  bool PrintOnlyRun = false;
  std::uint8_t FirstShowState = 0;
  bool WindowSwitchSuppressed = false;
  // Files handed over or dropped while the program was busy (a command waiting for
  // input, a save or open in progress); opened once it is idle again.
  std::deque<std::string> DropQueue;
  std::deque<std::string> HandOverQueue;
  std::vector<std::string> Arguments;  // the program's command-line arguments
  TInpData ThirdInput;

  // --- Start-up (the form's events) ---
  void FormShow();
  void FormActivate();
  void ProcessCommandLine();
  void CreateTimerTimer();
  // Offers the snapshot files an earlier run left behind (once a start); until it has
  // asked, no new window takes a tag that has files.
  void RecoverUndoFiles();
  bool RecoveryAsked = false;
  // The snapshot tags this run's windows held: only their files are this run's to delete.
  std::vector<std::int32_t> RunTags;
  // The program is told to end (SIGTERM, SIGHUP): every window closes without questions,
  // its snapshot files stay for the next start's recovery, and the event loop ends.
  void EndWithoutQuestions();
  bool KeepSnapshotsAtEnd = false;
  TFCadMDI* NewDrawingWindow(bool Snapshot, std::int32_t Tag);
  TFCadMDI* CreateDrawingWindow(const std::string& Caption);
  TFCadMDI* GetActiveDrawing() const override;
  bool NoActiveDrawing();
  bool ActivateDrawingAt(int Index);
  void SelectDrawing(TFCadMDI* Window) override;
  void DrawingActivated(TFCadMDI* Window);
  void DrawingOpened() { EnableDrawingControls(true); }
  void AllDrawingsClosed() override;
  void EnableDrawingControls(bool Enable);
  std::vector<TFCadMDI*> DrawingWindows() const override;
  void PMK_MDIEXITClick();
  void PMK_WALLCLOSEClick();
  // 重ねて表示: the drawing windows one behind the other, each offset by a title bar and
  // at least half the client area large.
  void CascadeDrawings();
  // A second start's hand-over: the data word and the NUL-terminated text.
  void WMCopyData(std::uint32_t DataWord, const std::string& Data);
  void FileDrop1FileDrop(const std::vector<std::string>& Files) override;
  // The open command: FileToOpen while OpeningGivenFiles, else the files chosen in
  // the browser.
  void SB_OpenClick();
  void NewClick();

  // --- File commands: new, open, re-read, save, save as, export ---
  bool OpenMode = true;          // false while insert and import borrow the open command
  bool ExternalRefMode = false;
  std::int32_t OpenFileKind = 1;
  std::string OpenFileName;      // the file the open dispatcher reads next
  TPaperSize RememberedPaper, PreviewPaper;
  std::string PreviewTitle, PreviewMemo;
  bool SaveAsMode = false;
  std::vector<std::string> SaveMasks;  // mask of filter index k is entry k - 1
  std::vector<std::string> RecentFiles;
  // The remembered DXF options: version code (0 R12, 2 R14), split vertical texts,
  // rounding, rounding mode, digits.
  std::uint8_t DxfVersion = 2, DxfRoundMode = 0, DxfDigits = 5;
  bool DxfSplitVertical = true, DxfRound = false;
  QComboBox* CBox1 = nullptr;  // the paper combo
  TOtSaveDialog* OtSaveDialog = nullptr;
  std::unique_ptr<TSaveDialogPanels> SavePanels;
  TFCadDialog01* FCadDialog01 = nullptr;
  std::unique_ptr<TMainDataSet> TempSet;   // the save dialog's preview, scratch reads
  std::unique_ptr<TMainDataSet> BlockSet;  // a block's contents for the block dialogs
  std::shared_ptr<TJwcHeaderRec> JwcHeader;  // of the JWC file read last
  void SB_NewClick();
  void PMK_REOPENClick();
  TFCadMDI* FindOpenDrawing(const std::string& FileName) const;
  // Reads FileName into Drawing (NewWindow) or inserts it there; false when it could
  // not be read (the reader's message has been shown). ReadBegun says whether the
  // drawing was touched at all (a missing, unreadable or empty file leaves it as it was).
  bool ReadBegun = false;
  bool OpenDrawingFile(bool NewWindow, TFCadMDI* Drawing, const std::string& FileName, double BaseX, double BaseY,
                       double Scale, std::int32_t Denominator, bool TextScale);
  // The DWG route of OpenDrawingFile: through the converter, its failures reported.
  bool OpenDwgFile(TFCadMDI& Drawing, const std::string& FileName);
  // A drawing just read is the file's: name, caption, a fresh undo history.
  void FinishOpenedDrawing(TFCadMDI& Drawing, const std::string& FileName);
  void SelectPaperInCombo(TPaperSize& Paper);
  // Selects Paper's row of CBox1 ("カスタム" for a size the list lacks) without
  // touching the paper or running the combo's change.
  void ShowPaperInCombo(const TPaperSize& Paper);
  bool ReusedXref = false;  // the last InsertReadAsBlock reused a reference of the drawing

  // --- Open and insert dispatcher (open_dispatch.cpp, inserted_blocks.cpp) ---
  // The reading buffers every reader fills; moved into the target window on open, or
  // turned into the internal clipboard's contents on insert.
  std::unique_ptr<TKvdDrawingStore> ReadSet;
  std::uint8_t ClipFromDrawing = 1;  // 0 while a file is being inserted
  // The browser's switches for an insert: link as an external reference, absolute path,
  // a parts file as a new drawing area; its line-width setting.
  bool LinkFlag = false, RelativePathFlag = false, NewAreaFlag = false;
  std::uint8_t BrowserLineWidth = 0;
  bool ReadCancelled = false;  // the user stopped a native read; drop walks stop at it
  double LinkScaleNum = 1.0;   // the browser's scale, kept while a link is read at 1/1
  std::int32_t LinkScaleDen = 1;
  std::string ReadExtension;   // of the file being read, upper-cased, without the point
  // Moves the reading buffers into W and brings the panels and the view into line;
  // Scanned: what a pass over the read records took for their first showing, if one did.
  // The drawing W held is freed once the event loop turns (see RetireReadSet).
  void AcceptReadData(TFCadMDI& W, const TOpenedDrawingFacts* Scanned = nullptr);
  // The reading buffers, holding what a window gave up for them, are freed once the
  // event loop turns: a large drawing's texts and records take a millisecond or more to
  // free, which the user would wait for before the new drawing shows. At most one set
  // waits: a second before the loop turns frees the first at once.
  void RetireReadSet();
  std::unique_ptr<TKvdDrawingStore> RetiredReadSet;
  // Empties the reading buffers and reloads the reading environment from the settings.
  void ResetReadBuffers();
  // Prepares the read data of an insert: one external-reference insert (link), or the
  // clashing block inserts exploded. False when the insert must stop.
  bool InsertReadAsBlock(TFCadMDI& W, double& InsertX, double& InsertY);
  // Puts the read data into the internal clipboard and starts the paste placing it.
  void PlaceReadData(TFCadMDI& W, std::int64_t SourceId);
  void StartInsertPaste();
  bool OpenNativeFile(bool NewWindow, TFCadMDI& W, const std::string& FileName);
  bool InsertNativeFile(TFCadMDI& W, const std::string& FileName, double X, double Y);
  bool InsertPartsFile(TFCadMDI& W, const std::string& FileName, double X, double Y, double ScaleNum,
                       std::int32_t ScaleDen);
  bool InsertPictureFile(TFCadMDI& W, const std::string& FileName, double X, double Y);
  // The insert command: the open command in insert mode.
  void SB_insClick();
  // External references: the failure report after a reload, whether a window is the
  // current drawing, the reload item's enabling, the reload and the manager.
  void ReportXrefFailures();
  bool IsCurrentDrawing(const TFCadMDI* Form) const { return Form != nullptr && Form == CurrentDrawing; }
  bool HasExternalRefs();
  void PMK_InFileUpdateClick();
  void ShowInFileManager();
  QAction* PMK_InFileUpdate = nullptr;
  QAction* PMK_FileExEnv = nullptr;
  QAction* PMK_FileExEnv2 = nullptr;
  void BuildOpenMenus(QMenu* File, QMenu* View);
  void BuildOpenButtons();

  // --- Foreign formats of the open dispatcher (foreign_files.cpp) ---
  // The DXF, SXF, DWG, JWW, JWC and JWK branches: read into the reading buffers, then
  // opened into W or offered for placing. False when nothing was opened or offered.
  bool OpenForeignFile(bool NewWindow, TFCadMDI& W, const std::string& FileName, double BaseX, double BaseY,
                       double ScaleNum, std::int32_t ScaleDen, bool TextScale);
  // A converter's native drawing read into Drawing and brought to the program's
  // conventions, measured on the hidden DrawArea; Done once the reader returned.
  std::int32_t ReadKvdForView(const std::string& FileName, TKvdDrawingRefs Drawing, bool& Done);
  // The native drawing a converter reads, written from copies of D's drawing.
  void WriteKvdForConverter(const std::string& FileName, TFCadMDI& D);

  // --- Import, insert and export menus, export options (import_menus.cpp) ---
  QMenu* PM_Import = nullptr;     // "インポート(&I)"
  QMenu* PM_Insert = nullptr;     // "挿入(&I)" with its CAD and picture submenus
  QAction* DWGIN1 = nullptr;      // the DWG import item
  QAction* DWG1 = nullptr;        // the DWG insert item
  QAction* KVPOUT = nullptr;      // "KVP ﾌｧｲﾙ(&S)" of the export menu
  void BuildImportMenus();
  // An import or insert item of Tag: the open command in insert mode on that file kind.
  void IN1Click(std::int32_t Tag);
  void KVPOUTClick();
  std::int32_t ExportTagToFilterIndex(std::int32_t Tag) const;
  std::int32_t GetJwwVersion();
  void SetJwwVersion(std::int32_t Version);
  void CB_JWWVerChange();
  std::uint8_t GetDxfOutVersion() const;
  void SetDxfOutVersion(bool R14);
  bool GetDxfSplitVertical() const;
  void SetDxfSplitVertical(bool Split);
  void UpdateDwgMenus();

  // --- Recent files (file_history.cpp) ---
  std::vector<std::string>& FileHistory = RecentFiles;
  QMenu* PMK_HISTORY = nullptr;
  QMenu* PM_FileOpen = nullptr;
  TShineSpeedButton* SB_OpenSub = nullptr;
  bool OpenByName = false;
  void LoadFileHistory();
  void BuildHistoryMenu();
  void AddFileHistory(const std::string& FileName);
  void SaveFileHistory();
  void HistoryItemClick(const std::string& FileName);
  void HistoryClearClick();
  void SB_OpenSubClick();
  // Overwrites a native drawing's file, or asks for a name.
  void SB_SaveClick();
  // Save under a chosen name; true when the drawing was written (its saved flag).
  bool PMK_SAVEASClick() override;
  // An export menu item of Tag: the save dialog on the item's type.
  void OUTClick(std::int32_t Tag);
  void SaveDrawingFile();
  // The branch of the chosen type: writes D to FileName (its type already appended).
  void SaveInType(TFCadMDI& D, const std::string& FileName, const std::string& Type);
  void RenameToSavedFile(TFCadMDI& D, const std::string& FileName);
  TOtSaveDialog& SaveDialog();
  void SetupFileTypes();
  void OtOpenDialogTypeChange();
  void OtSaveDialogCanClose(bool& CanClose);
  void AttachDxfOptions();
  void DetachDxfOptions();
  void PreviewFile(std::int32_t FilterIndex, const std::string& FileName, std::int32_t Tag);
  void PreviewNativeFile(const std::string& FileName, bool SummaryOnly);
  void OtSaveDialogShow();
  void OtOpenDialogSelectionChange();
  void CHB_DlgClick();
  bool Busy() const;

  // --- The main window's own views of its data sets ---
  // 1 the hidden DrawArea, 2 pntOver, 3 the save dialog's Pnt_Dlg (element 0 unused).
  std::array<TViewRecord, 4> MainViews{};
  int RubberView = 3;              // the view the current operation draws in
  QLineEdit* edtDlg = nullptr;
  // The internal clipboard's paste base point and whether it is marked; the guide line
  // of the area alignment (X1, Y1, X2, Y2).
  bool ShowPasteBase = false;
  double PasteBase[2] = {0, 0};
  double AlignGuide[4] = {0, 0, 0, 0};
  void InitMainViews();
  void InitMainView(TViewRecord& View, TQPaintBox* Box, QLineEdit* Edit, std::int32_t DragColour,
                    std::int32_t ZoomColour, std::int32_t BackColour);
  int FindMainView(const QObject* Box) const;
  void PaintMainView(int View);
  void SetMainViewXor(int View, int Mode);
  void PaintMainViewData(int View);
  void QoiNonePaint();
  void Pnt_DlgPaint(TQPaintBox& Sender);
  void Pnt_DlgZoomAll(TQPaintBox& Sender);
  void pntMouseUp(TQPaintBox& Sender);
  void pntMouseMove(TQPaintBox& Sender, int X, int Y);
  void ShowPreviewCursorPos(int X, int Y);
  void DrawBasePointMark(bool Show);
  void DrawAlignLine(bool Show);
  void ClearMainSelection();

  // --- Operation dispatch ---
  void Sel_OpeBtn(QObject* Sender);
  void Set_OpeType(int Index);
  void ReselectOpeBtn() override;
  void PreviewMouseInput(int View);
  void KeyInput(int View, std::int32_t Event) override;
  void RepaintIfPending();
  void ShowOpeTitle(const std::string& Title) override;
  void ShowOpeGuide(const std::string& Guide) override;
  void SetStatusPanel(int Index, const std::string& Text) override;
  void SetWriteArea(std::int32_t Area, bool Rescale) override;
  void SB_UndoClick();
  void SB_RedoClick();
  void SB_Snap01Click();
  void SB_SnapAllClick();
  void ShowSnapButtons() override;
  void SetEditShortCuts(bool On) override;
  // Ctrl+Z and Ctrl+Y in a panel's value field act on the drawing.
  void InstallDrawingUndoKeys();
  // Empties the layer and area panels when the last drawing has closed.
  void ClearDrawingPanels();
  // The batch of "/P": prints each of the windows whole without asking and closes it.
  void PrintAndCloseDrawings(const std::vector<TFCadMDI*>& Windows);
  void QoiNoneInit() override;
  int SlotOfButton(const QObject* Button) const override;

  // --- Attribute bars, layer and area panels, print rate ---
  QToolBar* TB_2 = nullptr;   // pen, width, print rate
  QToolBar* TB_3 = nullptr;   // colour and line styles
  QToolBar* TB_6 = nullptr;   // the layer panel
  QToolBar* TB_13 = nullptr;  // the area panel
  QLineEdit* EB_Kakusyuku = nullptr;
  QSpinBox* UD_Kakusyuku = nullptr;
  TShineSpeedButton* SB_Kakusyuku = nullptr;
  QMenu* PM_Kakusyuku = nullptr;
  TShineSpeedButton* SB_COL_ALL = nullptr;
  std::array<TShineSpeedButton*, 16> SB_Lay{};
  void BuildAttributeBars();
  void BuildLayerPanels();
  void LoadAreaRows(TFCadMDI* D) override;
  void SyncWithDrawing() override;
  // True, after the message of Kind, while a command waits for further input.
  bool RefuseWhileInput(int Kind);
  void DropUnselectable();
  bool LayerHasData(int Layer);
  bool LayerGroupHasData(int Group);
  void UpdateLayerButton(int Group);
  void UpdateLayerButtons(int Group) override;
  // The layer rows of Group from the layer settings, while no drawing supplies them.
  void FillLayerRowsFromSettings(int Group);
  void SB_LayClick(int Group);
  void CB_LayerGChange();
  std::uint8_t StoreLayerRow(TFCadMDI& D, int Row);
  void SG_LayerMouseDown(int Row, int Col);
  void SG_LayerCellValidate(int Row, int Col, const std::string& Text);
  void SB_SHOW_AllClick();
  void SB_LOCK_AllClick();
  void GroupSwitchClick(int Col);
  void SB_COL_ALLClick();
  bool RunColorDialog(std::int32_t& Colour);
  void SpecialLayerClick(TShineSpeedButton& Button, bool Show);
  void SB_LOCK_L00Click(TShineSpeedButton& Button);
  void SG_AreaMouseDown(int Row, int Col);
  void SG_AreaSelectCell(int Row, int Col, int OldRow, int OldCol);
  void DrawAreaFrames(TFCadMDI& D, int SelectedRow);
  void SG_AreaSetEditText(int Row, const std::string& Text);
  void SG_AreaCellValidate(int Row, const std::string& Text);
  bool ApplyAreaScale(std::int32_t OldDen, std::int32_t NewDen, std::int32_t Area, double NewNum,
                      double OldNum) override;
  int LineTypeToComboIndex(int Code) const override;
  int ComboIndexToLineType(int Index) const override;
  bool IsLineColorOpe() const override;
  void ShowPrintRate(std::int32_t Rate) override;
  void SetPrintRate(std::int32_t Rate);
  void PMK_AUTOClick();
  void N1001Click();
  void EB_KakusyukuChange();
  void EB_KakusyukuExit();
  // EB_Kakusyuku shows the 0 of a text that was no number.
  bool PrintRateShowsZero = false;
  void UD_KakusyukuClick();

  // --- Services for the other parts ---
  void NoteDrawingChanged() override;

  // Tests: how many times the command line was handled and whether the main window was
  // visible the first time.
  std::int32_t CommandLineRuns = 0;
  bool CommandLineAfterShow = false;

protected:
  void closeEvent(QCloseEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  bool event(QEvent* Event) override;

private:
  void FormCreate();
  void BuildMenus();
  void BuildExportMenu(QMenu* Menu);
  void BuildToolBars();
  void BuildModeButtons();
  void BuildStatusBar();
  void BuildOverview();
  void BuildMeasureList();
  void BuildCommandBars();
  void BuildPalettes();
  void BuildViewMenu(QMenu* View);
  void BuildPopupMenus();
  void AddCaptionSeparator(QMenu* Menu, const std::string& Hint);
  void FillOperationTables();
  bool OpenGivenFile(const std::string& FileName);
  void RunHandOverQueue();
  void RunDropQueue();
  bool Activated = false;
};

// The one main window of the program (null before it exists and after it is gone).
extern TFCadMain* FCadMain;

// Kinds of the given files the program opens: the last three bytes, ASCII upper-cased.
bool HasOpenableExtension(const std::string& FileName, bool WithDwg);
