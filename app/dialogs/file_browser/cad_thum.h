#pragma once
// The file browser "ファイルの読込": a folder tree, a file list in five view styles (with
// a thumbnail run in the thumbnail style), the file-kind filter of open or insert mode,
// the read-in options, a folder history, and a preview box that zooms, pans and runs
// the browser's own operation items (the insertion base point is picked on it). The
// caller reads the chosen files and the options the window leaves behind.

#include <QDialog>
#include <QByteArray>
#include <QImage>
#include <QPersistentModelIndex>
#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/file_browser/preview_snap.h"
#include "app/dialogs/file_browser/thum_readers.h"
#include "app/window/ope_input.h"
#include "app/window/snap/snap_types.h"
#include "app/window/view_record.h"
#include "components/commands/qope_item.h"
#include "files/kvd_document.h"
#include "model/environment/draw_data.h"
#include "model/environment/paper_sizes.h"
#include "platform/picture.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QRadioButton;
class QSplitter;
class QStackedWidget;
class QStatusBar;
class QTreeView;
class QAbstractItemView;
class QModelIndex;
class TFCadProgress;
class TPCheck;
class TQCombo;
class TQPaintBox;
class TPaintBoxView;
class TSHisCombo;
class TShineSpeedButton;
class TThumItemDelegate;
class TThumListModel;
class TFolderListModel;
class TFolderTreeModel;
class TThumReadAhead;
struct TThumRead;

class TFCadThum : public QDialog {
public:
  explicit TFCadThum(QWidget* Owner);
  ~TFCadThum() override;

  // --- Controls ---
  QWidget* Body = nullptr;  // every control; disabled while thumbnails are made
  TSHisCombo* E_path = nullptr;
  TShineSpeedButton* btn_up = nullptr;
  TShineSpeedButton* btn_back = nullptr;
  std::array<TShineSpeedButton*, 6> SB_ListPtn{};  // 1..5
  TShineSpeedButton* SpeedButton1 = nullptr;
  TQCombo* CB_ext = nullptr;
  TShineSpeedButton* SB_Open = nullptr;
  TPCheck* CHB_InsertFile = nullptr;
  QGroupBox* GB_InFType = nullptr;
  QRadioButton* RB_InFType1 = nullptr;
  QRadioButton* RB_InFType2 = nullptr;
  QGroupBox* GB_LineWidth = nullptr;
  std::array<QRadioButton*, 4> RB{};  // RB1..RB4, tags 0..3
  QTreeView* TreeView = nullptr;
  QStackedWidget* ListStack = nullptr;
  QListView* ThumbnailBox1 = nullptr;  // icon, small icon, list and thumbnail styles
  QTreeView* DetailBox = nullptr;      // the details style, sharing the selection
  QLineEdit* EB_Dlg01 = nullptr;
  QLineEdit* EB_Dlg02 = nullptr;
  QPlainTextEdit* Memo_Dlg = nullptr;
  QCheckBox* CHB_Dlg = nullptr;
  TQPaintBox* DrawAreaSub = nullptr;
  TQPaintBox* DrawArea = nullptr;  // hidden thumbnail surface
  QWidget* Pnl_Area = nullptr;
  QCheckBox* CHB_Area = nullptr;
  QLabel* LB_Scale = nullptr;
  QComboBox* CB_Dlg_Scale = nullptr;
  QCheckBox* CHB_TextScale = nullptr;
  QGroupBox* RG_Ktn = nullptr;
  QButtonGroup* RG_KtnButtons = nullptr;
  QWidget* Pnl_BaseLeft = nullptr;
  QWidget* pnl_BaseLeftBottom = nullptr;
  QSplitter* LeftSplitter = nullptr;
  QSplitter* MainSplitter = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  TQopeItem QoiNone;

  // --- State (see the fields of the window) ---
  std::string FStartFolder;
  std::vector<std::string> FFolderBackList;
  bool FRecordFolders = true;
  std::string FPreviewFile, FLoadedPreviewFile;
  bool FReselecting = false;
  std::string FLastScaleText = "1/1";
  std::int32_t FStoredState = 0;
  bool FUseClientSize = true;
  std::int32_t FStoredLeft = 0, FStoredTop = 0, FStoredWidth = 792, FStoredHeight = 573;
  std::int32_t FPnlLWidth = 300, FPnlLBHeight = 300;
  std::int32_t FListPattern = 4;
  std::string FScaleText = "1/1";
  std::int32_t FBasePointMode = 1;
  bool FPreviewSW = true, FAreaSW = true, FTextScaleSW = false;
  std::int32_t FLinkPathMode = 1;
  TPaperSize FPaper, FCallerPaper;
  TDrawData FInsertEnv;
  // The preview set and the thumbnail set of ListViewLoadPicture (the run reads into
  // sets of its own); their environments are FPreviewEnv and FThumbEnv.
  TKvdDrawingStore Preview, Thumb;
  TDrawData& FPreviewEnv = Preview.DrawData;
  TDrawData& FThumbEnv = Thumb.DrawData;
  std::vector<std::string> FFiles;
  std::string FFileMemo, FFileName;

  // --- The preview view ---
  std::array<TViewRecord, 4> PreviewViews{};  // 1..3; only 1 is bound
  TOpeInput PreviewInput;
  std::array<TQopeItem*, OpeSlotCount> PreviewOpeItems{};
  std::int32_t FInputDepth = 0;
  double FPreviewCentre[2] = {0, 0};

  // --- Creation, showing, closing ---
  void FormCreate();
  void FormShow();
  void FormActivate();
  void LoadFormPos();
  void SaveFormPos();
  std::int32_t ActivationTag = 0;

  // --- Filter and options ---
  void CB_extChange();
  void SpeedButton1Click() { CB_extChange(); }
  void AdjustOptionsForKind(const std::string& Kind);
  void CHB_InsertFileClick();
  void CHB_AreaClick();
  void RB1Click(int Tag);
  void CHB_TextScaleClick();
  void CHB_DlgClick();
  void ReselectPreviewedFile();
  void CB_Dlg_ScaleEnter();
  void CB_Dlg_ScaleAccept();  // Enter, and leaving the box
  void CB_Dlg_ScaleEscape();
  void CB_Dlg_ScaleClick();   // an item chosen from the list

  // --- Folders ---
  void FolderTree1Change();
  void btn_upClick();
  void btn_backClick();
  void E_pathClick();
  void E_pathEnter();
  // The tree's folder as a program path with a trailing backslash; empty when none.
  std::string TreePath() const;
  // Moves the tree to Folder (a program path); false when it does not exist.
  bool MoveTreeTo(const std::string& Folder);

  // --- The file list ---
  void SB_ListPtn1Click(int Tag);
  int ListPattern() const;  // the pressed list button, 0 when none
  void ThumbnailBox1DblClick();
  void SB_OpenClick() { ThumbnailBox1DblClick(); }
  void ThumbnailBox1Click();
  void ThumbnailBox1SelectItem();
  // The selected items' full paths (program paths), in list order.
  std::vector<std::string> SelectedFiles() const;
  // Every listed item's full path, in list order.
  std::vector<std::string> ListedFiles() const;
  QAbstractItemView* CurrentListView() const;
  QModelIndex ListIndexOf(const QModelIndex& SourceIndex) const;
  bool ListLoaded() const;  // the list holds the folder's entries

  // --- Thumbnails ---
  void ListViewLoadPicture(const std::string& FileName, TPicture& ImgFile, bool& CreateFlg);
  // Draws Set (the thumbnail set, or a set the run read) into a 150 x 150 JPEG image and
  // gives it to ImgFile. The image shows the bitmap it is made from, as a JPEG image
  // assigned from a bitmap does, and is compressed when its bytes are asked for
  // (LastThumbJpeg): the list only shows it.
  void MakeThumbnailImage(TKvdDrawingStore& Set, TPicture& ImgFile);
  // The bitmap MakeThumbnailImage compresses, in DrawArea's mapping.
  QImage DrawThumbnailBitmap(TKvdDrawingStore& Set);
  // The thumbnail's tables: the target drawing's in insert mode, else the program's.
  void PrepareThumbEnv(TDrawData& Env);
  // The environment every thumbnail's read starts from: a new set's with those tables,
  // so that no thumbnail depends on the file read before it.
  TDrawData ThumbReadEnv();
  // Draws the thumbnail of a read into Set (showing a reader's exception What first);
  // CreateFlg stays false for a failed read or one of another kind.
  void ThumbnailOfRead(TKvdDrawingStore& Set, const TThumReadResult& Result, const std::string& What,
                       TPicture& ImgFile, bool& CreateFlg);
  // What a drawing's thumbnail depends on besides its file: the read settings A, the
  // tables Env (ReadArgsFor and ThumbReadEnv of the run), the caller's paper and the
  // background colour.
  QString ThumbSettingsKey(const TThumReadArgs& A, const TDrawData& Env);
  // The file's size and time with the run's settings key; empty for no file.
  QString ThumbStamp(const std::string& FileName) const;
  // The next run makes every thumbnail again (and measures every item again).
  void ForgetKeptThumbnails();
  static constexpr int ThumbnailSize = 150;
  // The JPEG bytes of a thumbnail's bitmap (empty when it cannot be compressed).
  static QByteArray ThumbnailJpeg(const QImage& Bitmap);
  // The JPEG bytes of the last thumbnail made, compressed from FLastThumbBitmap when
  // first asked for.
  const QByteArray& LastThumbJpeg();
  QImage FLastThumbBitmap;  // the bitmap of the last thumbnail made
  // Called with each thumbnail made (file, bitmap) and when a run ends.
  std::function<void(const std::string&, const QImage&)> OnThumbnailMade;
  std::function<void()> OnThumbnailRunEnd;
  void ThumbnailBox1LoadStart(std::int32_t Max);
  void ThumbnailBox1LoadPosition(std::int32_t Position, bool& StopFlg);
  void ThumbnailBox1LoadEnd();
  void StartThumbnailRun();
  // Starts a run after this turn of the event loop (once for several requests).
  void RequestThumbnailRun();
  bool ThumbnailRunActive() const { return ThumbRunActive; }
  TFCadProgress* ThumbProgress() const;

  // --- Preview ---
  void LoadPreviewFile();
  // The preview of Path (a program path; empty for none), unless it is loaded already.
  void LoadPreviewOf(const std::string& Path);
  void ClearPreviewSet();
  // The reading arguments of the browser's options for a preview or a thumbnail.
  TThumReadArgs ReadArgsFor(const std::string& FileName, bool Thumbnail);
  TThumReadResult FLastPreviewRead;   // what the last preview read did
  std::int32_t FPreviewReadCount = 0;  // preview reads so far
  // The preview's snap search (its mask, the preview box's scale, the cursor).
  void SnapPreviewPoint(TSnapSet Mask, double Scale, double CursorX, double CursorY, double& X, double& Y,
                        TCad_SnapType& SnapKind);
  // The boxes of the preview's elements for its snap search, built at the first search
  // after the preview was read.
  TPreviewSnapIndex PreviewSnapIndex;
  bool ClipLock() const;
  void BindPreviewView(TViewRecord& View, TQPaintBox* Box, QLineEdit* Edit, std::int32_t DragColour,
                       std::int32_t ZoomColour, std::int32_t BackColour);
  std::uint8_t FindPreviewView(const QObject* Sender) const;
  void PaintPreview(std::uint8_t View);
  void SetPreviewXor(std::uint8_t View, std::int32_t State);
  void RepaintPreviewView(std::uint8_t View);
  void DispatchPreviewInput(std::uint8_t View);
  void InitPreviewOpe();
  void FinalPreviewOpe();
  void ShowPreviewCursorPos(int X, int Y);
  // False when the drawing was not drawn whole: a block insert stopped at its budget of
  // placed copies or time (the rest of it is drawn as its box).
  bool DrawPreview(const TKvdDrawingStore& Set, bool DrawBaseMark, bool DrawPaper, TPaintBoxView& Box);
  void SetupPreviewOpeItems();
  void DrawAreaSubPaint();
  void DrawAreaSubZoomAll();
  void DrawAreaSubMouseDown();
  void DrawAreaSubMouseMove(int X, int Y);
  void DrawAreaSubMouseUp();
  void DrawAreaSubMouseWheel(bool Down, int X, int Y);
  void QoiNonePaint();
  void RG_KtnClick();
  int RG_KtnIndex() const;
  void SetRG_KtnIndex(int Index);
  // The operation slot the preview dispatches by (the main window's, or the browser's
  // own without one) and the insertion base point.
  std::uint8_t& OpeSlot();
  double* InsertBase();
  // The extents of the preview set without paper, by the layers it shows.
  bool PreviewExtents(double& X1, double& Y1, double& X2, double& Y2);

  // The read-scale text's numerator and denominator.
  double ReadScaleNumer() const;
  std::int32_t ReadScaleDenom() const;

  // Counts of what the preview set's XOR events and inputs did (tests read them
  // through the items they install).

protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

public:
  // Esc and the close box: a close request without a choice.
  void reject() override;

private:
  QByteArray FLastThumbJpeg;       // LastThumbJpeg's bytes, once compressed
  bool FLastThumbJpegMade = false;  // of FLastThumbBitmap
  void BuildControls();
  void BuildList();
  void BuildPreview();
  void ApplyListFilter(const std::vector<std::string>& Masks);
  void ThumbStep();
  // One file's thumbnail into the list: a picture scaled, a drawing from its Read (none
  // for a drawing that keeps its thumbnail). Stamp is the file's stamp before the read.
  // Taken by value: a message shown meanwhile may start another run.
  void MakeListThumbnail(std::string FileName, QPersistentModelIndex Item, QString Stamp,
                         std::unique_ptr<TThumRead> Read);
  // How long one turn of the run makes thumbnails before the messages are handled.
  static constexpr int ThumbSliceMs = 20;
  void FinishThumbnailRun();
  void SetListRoot(const std::string& Folder);
  void UpdatePathButtons();

  TFolderTreeModel* DirModel = nullptr;
  TFolderListModel* FileModel = nullptr;
  TThumListModel* ListModel = nullptr;
  TThumItemDelegate* ItemDelegate = nullptr;
  std::uint8_t FOwnSlot = 0;
  double FOwnBase[2] = {0, 0};
  bool ThumbRunActive = false;
  bool RunRequested = false;
  int ThumbEventDepth = 0;  // inside the run's own message handling
  // Inside a preview read: a message it shows handles the messages meanwhile, and a
  // step of the run then would read a thumbnail on this thread (with one processor),
  // into the readers' state the preview's read still holds. The step waits for it.
  int PreviewReadDepth = 0;
  bool ThumbStepWaiting = false;  // a step came while a preview read was under way
  bool RunWaiting = false;        // so did a run's start
  int FShownPattern = 0;  // the view style shown
  std::int32_t ThumbRunPos = 0;
  std::vector<std::string> ThumbRunFiles;
  std::vector<QPersistentModelIndex> ThumbRunItems;  // their list items, which follow a sort
  std::vector<QString> ThumbRunStamps;   // the drawings' stamps at the run's start
  std::vector<bool> ThumbRunReadsFile;   // the drawings made afresh, read by ThumbReads
  std::unique_ptr<TThumReadAhead> ThumbReads;  // the run's reads, on a thread of their own
  QString ThumbRunKey;  // ThumbSettingsKey at the run's start
  std::uint32_t ThumbRunNumber = 0;
  TFCadProgress* FOwnProgress = nullptr;
  bool Closing = false;
  bool PaintAttached = true;

  friend class TThumListModel;
};

// The open browser (null while none is shown).
extern TFCadThum* FCadThum;

// Shows the browser modally for the mode and kind set in ThumInsertMode and
// ThumFileKind. Paper is the target drawing's paper in insert mode (else the default
// paper), TargetEnv the active drawing's environment in insert mode (else null);
// CurrentName is not used. Files receives the chosen files in list order; true when
// there is at least one. The read scale and the text switch come back in the
// references, the link and its path form in ThumLinkFile and ThumRelativeLink.
bool ShowFileOpenBrowser(bool LinkLocked, const TPaperSize& Paper, const std::string& CurrentName, bool& TextScale,
                         double& ReadScaleNumer, std::int32_t& ReadScaleDenom, std::vector<std::string>& Files,
                         const TDrawData* TargetEnv);
// The owner the browser is created with (the main window); tests may leave it null.
extern QWidget* ThumOwner;
// Runs with the browser just after it is shown (tests drive the modal window here).
extern std::function<void(TFCadThum&)> ThumShownHook;
