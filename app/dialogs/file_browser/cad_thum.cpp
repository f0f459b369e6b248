// The file browser's window: its controls, creation, placement (formpos.ini section
// "ThumWindow"), first activation, closing, and the call the main window shows it by.
#include "app/dialogs/file_browser/cad_thum.h"
#include "app/dialogs/file_browser/thum_read_ahead.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QTreeView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

#include "app/dialogs/file_browser/thum_settings.h"
#include "app/window/drawing_painter.h"
#include "app/window/main_link.h"
#include "app/window/render/draw_context.h"
#include "components/combos/q_combo.h"
#include "components/combos/s_his_combo.h"
#include "components/controls/p_check.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/environment/data_folders.h"
#include "model/environment/main_settings.h"
#include "model/environment/settings_folder.h"
#include "platform/beep.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/program_path.h"

// The browser now open, or null. ShowFileOpenBrowser sets it once the constructor has returned, so
// code run during construction cannot rely on it.
TFCadThum* FCadThum = nullptr;
QWidget* ThumOwner = nullptr;
// When set, called with the browser once its modal loop runs; see the queued call in
// ShowFileOpenBrowser.
std::function<void(TFCadThum&)> ThumShownHook;

namespace {
const char* const cSection = "ThumWindow";

// An empty path stands for "no settings folder": LoadFormPos then takes its defaults and
// SaveFormPos writes nothing.
std::string FormPosFile() { return SettingsDir.empty() ? std::string() : SettingsDir + "formpos.ini"; }

QString Q(const std::string& S) { return SjisToQString(S); }

TShineSpeedButton* MakeButton(QWidget* Parent, const std::string& Caption, const std::string& Hint, int Width) {
  auto* b = new TShineSpeedButton(Parent);
  b->SetCaption(Caption);
  b->setToolTip(Q(Hint));
  b->setFixedSize(Width, 24);
  return b;
}

QRadioButton* MakeRadio(const std::string& Caption, const std::string& Hint) {
  auto* r = new QRadioButton(Q(Caption));
  if (!Hint.empty()) r->setToolTip(Q(Hint));
  return r;
}
}  // namespace

// BuildControls has to come first, since FormCreate fills and checks the controls it makes. The
// stored placement is only read here; FormShow applies it to the window, and FormActivate sets the
// splitters and view style on the first show event.
TFCadThum::TFCadThum(QWidget* Owner) : QDialog(Owner) {
  setObjectName(QStringLiteral("FCadThum"));
  setWindowTitle(Q("ファイルの読込"));
  setModal(true);
  BuildControls();
  FormCreate();
}

TFCadThum::~TFCadThum() {
  // Checked here as well as in reject(), because the dialog can also be destroyed without passing
  // through reject().
  if (ThumbRunActive) FinishThumbnailRun();
  // The views go before the window's own parts, which their last repaints may ask for.
  delete ListStack;
  delete TreeView;
  // Compared first, so that destroying one browser does not clear the pointer to another.
  if (FCadThum == this) FCadThum = nullptr;
}

// Builds the widget tree from the top row down and connects the handlers last, when the controls
// they belong to exist. BuildList runs before TreeView and ListStack are placed, and BuildPreview
// after the lower left panel has been made. Controls that depend on the insert mode start hidden
// and are shown later by FormCreate or ShowFileOpenBrowser.
void TFCadThum::BuildControls() {
  Body = new QWidget(this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(Body, 1);
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setSizeGripEnabled(false);
  outer->addWidget(StatusBar1);

  // The path row: path box, up, back, the five view styles, refresh.
  auto* top = new QHBoxLayout;
  top->setContentsMargins(4, 4, 4, 2);
  auto* pathLabel = new QLabel(Q("ファイルの場所(&I)"), Body);
  E_path = new TSHisCombo(Body);
  E_path->setObjectName(QStringLiteral("E_path"));
  E_path->SetStyle(ssDropDown);
  E_path->SetDropDownCount(15);
  E_path->SetHistoryCount(10);
  E_path->SetClearItemCaption("履歴のクリア");
  E_path->SetCustomCaption("カスタム");
  E_path->SetShowCustom(false);
  E_path->SetClearItemVisible(false);
  E_path->setMinimumWidth(260);
  E_path->setFixedHeight(E_path->ComboHeight());
  pathLabel->setBuddy(E_path);
  btn_up = MakeButton(Body, "↑", "一つ上のフォルダへ", 26);
  btn_back = MakeButton(Body, "←", "最後に表示したフォルダへ移動", 26);
  btn_back->setEnabled(false);
  top->addWidget(pathLabel);
  top->addWidget(E_path, 1);
  top->addWidget(btn_up);
  top->addWidget(btn_back);
  // Entry 0 is a filler, so that a button's index equals its list pattern, 1 to 5, as stored in
  // formpos.ini and passed to SB_ListPtn1Click.
  const char* styles[] = {"", "大", "小", "一", "詳", "サ"};
  const char* hints[] = {"", "大きいアイコン", "小さいアイコン", "一覧", "詳細", "サムネイル"};
  for (int t = 1; t <= 5; ++t) {
    SB_ListPtn[t] = MakeButton(Body, styles[t], hints[t], 26);
    SB_ListPtn[t]->SetGroupIndex(1);
    SB_ListPtn[t]->OnClick = [this, t](TShineSpeedButton&) { SB_ListPtn1Click(t); };
    top->addWidget(SB_ListPtn[t]);
  }
  SpeedButton1 = MakeButton(Body, "更新", "表示更新", 40);
  top->addWidget(SpeedButton1);

  // Left: the tree over the lower panel (preview check box, preview, area and scale
  // panels). Right: the file list over the information panel.
  Pnl_BaseLeft = new QWidget(Body);
  auto* leftLay = new QVBoxLayout(Pnl_BaseLeft);
  leftLay->setContentsMargins(0, 0, 0, 0);
  LeftSplitter = new QSplitter(Qt::Vertical, Pnl_BaseLeft);
  leftLay->addWidget(LeftSplitter);
  BuildList();
  LeftSplitter->addWidget(TreeView);
  pnl_BaseLeftBottom = new QWidget(LeftSplitter);
  LeftSplitter->addWidget(pnl_BaseLeftBottom);
  BuildPreview();

  auto* right = new QWidget(Body);
  auto* rightLay = new QVBoxLayout(right);
  rightLay->setContentsMargins(0, 0, 0, 0);
  rightLay->addWidget(ListStack, 1);
  auto* info = new QWidget(right);
  auto* infoLay = new QGridLayout(info);
  infoLay->setContentsMargins(4, 2, 4, 2);
  EB_Dlg01 = new QLineEdit(info);
  EB_Dlg02 = new QLineEdit(info);
  Memo_Dlg = new QPlainTextEdit(info);
  Memo_Dlg->setReadOnly(true);
  Memo_Dlg->setFixedHeight(54);
  for (QWidget* w : {static_cast<QWidget*>(EB_Dlg01), static_cast<QWidget*>(EB_Dlg02), static_cast<QWidget*>(Memo_Dlg)})
    w->setEnabled(false);
  infoLay->addWidget(new QLabel(Q("図面名称"), info), 0, 0);
  infoLay->addWidget(EB_Dlg01, 0, 1);
  infoLay->addWidget(new QLabel(Q("メモ"), info), 1, 0);
  infoLay->addWidget(EB_Dlg02, 1, 1);
  infoLay->addWidget(new QLabel(Q("図面情報"), info), 2, 0, Qt::AlignTop);
  infoLay->addWidget(Memo_Dlg, 2, 1);

  // The kind filter, the options and the open button under the information fields.
  auto* opts = new QHBoxLayout;
  auto* kindLabel = new QLabel(Q("ファイルの種類(&T)"), info);
  CB_ext = new TQCombo(info);
  CB_ext->setObjectName(QStringLiteral("CB_ext"));
  CB_ext->SetStyle(qsDropDownList);
  CB_ext->SetDropDownCount(16);
  CB_ext->setMinimumWidth(300);
  CB_ext->setFixedHeight(CB_ext->ComboHeight());
  kindLabel->setBuddy(CB_ext);
  SB_Open = MakeButton(info, "ファイルを開く", "データを開く", 120);
  SB_Open->setCursor(Qt::PointingHandCursor);
  opts->addWidget(kindLabel);
  opts->addWidget(CB_ext, 1);
  opts->addWidget(SB_Open);
  infoLay->addLayout(opts, 3, 0, 1, 2);

  auto* linkRow = new QHBoxLayout;
  CHB_InsertFile = new TPCheck(info);
  CHB_InsertFile->SetCaption("外部ファイル参照 【リンク】");
  CHB_InsertFile->SetHint("CADデータ内にデータを埋め込まずに、ファイルを外部ファイル参照リンクとして呼び出す。");
  CHB_InsertFile->SetHintSecondLine("（参照呼出しなので、オリジナルファイルに変更があった場合、そのままデータ表示に反映できる）");
  CHB_InsertFile->setFixedSize(190, 20);
  CHB_InsertFile->hide();
  GB_InFType = new QGroupBox(Q("外部参照方法"), info);
  auto* ftLay = new QHBoxLayout(GB_InFType);
  RB_InFType1 = MakeRadio("絶対パス", "");
  RB_InFType2 = MakeRadio("相対パス", "");
  ftLay->addWidget(RB_InFType1);
  ftLay->addWidget(RB_InFType2);
  GB_InFType->hide();
  GB_LineWidth = new QGroupBox(Q("データ取り込み時の線幅設定"), info);
  auto* lwLay = new QHBoxLayout(GB_LineWidth);
  RB[0] = MakeRadio("個別要素", "各ＣＡＤ要素に値が保持されている場合はその値を適用し、無い場合はKivadoの環境設定の線幅既定値を適用する。");
  RB[1] = MakeRadio("ペン幅", "ペンの線幅を各CAD要素の線幅に適用する");
  RB[2] = MakeRadio("レイヤ幅", "レイヤの線幅を各CAD要素の線幅に適用する");
  RB[3] = MakeRadio("ブロック幅", "");
  // The index is the line width mode itself: RB[2] stands for ThumLineWidthMode 2, so the order of
  // the four buttons must match the stored values.
  for (int t = 0; t < 4; ++t) {
    lwLay->addWidget(RB[t]);
    connect(RB[t], &QRadioButton::clicked, this, [this, t] { RB1Click(t); });
  }
  GB_LineWidth->hide();
  linkRow->addWidget(CHB_InsertFile);
  linkRow->addWidget(GB_InFType);
  linkRow->addWidget(GB_LineWidth);
  linkRow->addStretch(1);
  infoLay->addLayout(linkRow, 4, 0, 1, 2);
  rightLay->addWidget(info);

  MainSplitter = new QSplitter(Qt::Horizontal, Body);
  MainSplitter->addWidget(Pnl_BaseLeft);
  MainSplitter->addWidget(right);
  // Only the right side has a stretch factor, so widening the window enlarges the file list and
  // leaves the left panel's width alone.
  MainSplitter->setStretchFactor(1, 1);
  auto* bodyLay = new QVBoxLayout(Body);
  bodyLay->setContentsMargins(0, 0, 0, 0);
  bodyLay->setSpacing(2);
  bodyLay->addLayout(top);
  bodyLay->addWidget(MainSplitter, 1);

  // Handlers.
  btn_up->OnClick = [this](TShineSpeedButton&) { btn_upClick(); };
  btn_back->OnClick = [this](TShineSpeedButton&) { btn_backClick(); };
  SpeedButton1->OnClick = [this](TShineSpeedButton&) { SpeedButton1Click(); };
  SB_Open->OnClick = [this](TShineSpeedButton&) { SB_OpenClick(); };
  CB_ext->OnChange = [this](QObject*) { CB_extChange(); };
  E_path->OnClick = [this](QObject*) { E_pathClick(); };
  // Only Enter is handled. Key is a reference, and setting it to 0 marks the key as used before
  // the path is taken over.
  E_path->OnKeyPress = [this](QObject*, char& Key) {
    if (Key != '\r') return;
    Key = 0;
    E_pathEnter();
  };
  CHB_InsertFile->OnClick = [this](TPictureCheckControl&) { CHB_InsertFileClick(); };
  connect(CHB_Area, &QCheckBox::clicked, this, [this] { CHB_AreaClick(); });
  connect(CHB_TextScale, &QCheckBox::clicked, this, [this] { CHB_TextScaleClick(); });
  connect(CHB_Dlg, &QCheckBox::clicked, this, [this] { CHB_DlgClick(); });
}

// --- Creation --------------------------------------------------------------------------

void TFCadThum::FormCreate() {
  FStartFolder.clear();
  FReselecting = false;
  FLastScaleText = "1/1";
  // Has to precede the radio buttons below, which show the line width and link path modes it
  // reads.
  LoadFormPos();
  FRecordFolders = true;
  DrawAreaSub->SetMinW(0.1);
  DrawArea->SetMinW(0.1);
  Preview.Areas.resize(1);
  Preview.Areas[0].Visible = true;
  Thumb.Areas.resize(1);
  // RB has four entries, so a mode above 3 falls back to the first button instead of indexing past
  // the array.
  RB[ThumLineWidthMode <= 3 ? ThumLineWidthMode : 0]->setChecked(true);
  (FLinkPathMode == 1 ? RB_InFType2 : RB_InFType1)->setChecked(true);
  // Starts FInsertEnv from the current environment's tables; when inserting, ShowFileOpenBrowser
  // later assigns the target drawing's environment over them.
  GetEnvTables(FInsertEnv.LinePatCount, FInsertEnv.LinePats, FInsertEnv.Layers, FInsertEnv.Pens, FInsertEnv.TextStyles,
               true, true, true, true);

  const std::vector<std::string> items = ThumFilterItems(ThumInsertMode, IsDwgConverterReady());
  CB_ext->Items().Assign(items);
  // Kinds run from 1 to 19. Anything else, such as 0 or 20, becomes 1, or 2 when inserting.
  if (ThumFileKind < 1 || ThumFileKind > 19) ThumFileKind = ThumInsertMode ? 2 : 1;
  CB_ext->SetItemIndex(ThumFilterIndexOfKind(items, ThumFileKind));
  // Taken from the item CB_ext really shows, so the folder fits the visible filter. It is the
  // fallback for the start folder below.
  const std::string kindFolder = DataPathForKind(ThumKindOfItem(CB_ext->Text()));
  RG_Ktn->setVisible(ThumInsertMode);
  DrawArea->setGeometry(0, 0, 150, 150);

  FPaper = DrawingSettings.InitialPaper;
  BindPreviewView(PreviewViews[1], DrawAreaSub, ThumHost.Main ? ThumHost.Main->edtDrawArea : nullptr,
                  ScreenColour(7), ScreenColour(8), ScreenColour(ScreenColor::Background));
  {
    TViewRecord& v = PreviewViews[1];
    // The view starts as the paper and grows to hold the preview, never shrinking below the paper.
    // With paper x from 0 to 420 and a preview from -50 to 300, X1 becomes min(0, -50) = -50 and
    // X2 stays max(420, 300) = 420.
    PaperExtents(FPaper, v.X1, v.Y1, v.X2, v.Y2);
    double x1, y1, x2, y2;
    if (PreviewExtents(x1, y1, x2, y2)) {
      v.X1 = std::min(v.X1, x1), v.Y1 = std::min(v.Y1, y1), v.X2 = std::max(v.X2, x2), v.Y2 = std::max(v.Y2, y2);
    }
  }

  // The ini file must be named before LoadHistory reads from it.
  if (!SettingsDir.empty()) E_path->SetHisIniFile(SettingsDir + "His_Path.ini");
  E_path->LoadHistory();
  E_path->SetBottomFixedItems(ShownFolders(ThumDataFolderItems()));
  std::vector<std::string> history = E_path->Items();
  // Walks from the last entry to the first, so an erase moves only entries already checked.
  // Testing before the decrement also lets the unsigned index stop after 0.
  for (std::size_t i = history.size(); i-- > 0;)
    if (!DirectoryExists(history[i])) history.erase(history.begin() + static_cast<std::ptrdiff_t>(i));
  E_path->SetItems(ShownFolders(history));

  // Chooses the start folder. With no history left the kind's own folder stands. Otherwise a
  // command line folder wins; failing that, UseLastPath off keeps the kind's folder and beeps, and
  // UseLastPath on takes LastPath or, when that is empty, the last path in His_Path.ini.
  std::string start = kindFolder;
  if (!history.empty()) {
    if (!ThumHost.CommandLineFolder.empty()) {
      start = ThumHost.CommandLineFolder;
    } else if (!UseLastPath) {
      Beep();
    } else if (!LastPath.empty()) {
      start = LastPath;
    } else if (!SettingsDir.empty()) {
      TIniFile ini(SettingsDir + "His_Path.ini");
      start = ini.ReadString("パス", "ラスト", kindFolder);
    }
  }
  // Only remembered here; FormActivate checks that the folder exists and moves the tree to it.
  FStartFolder = start;
  E_path->SaveHistory();

  // ShowFileOpenBrowser returns true exactly when this list holds something after the modal loop,
  // so it must start empty.
  FFiles.clear();
  // An insert takes one file, while opening allows several. The detail view copies the mode so
  // that both views select alike.
  ThumbnailBox1->setSelectionMode(ThumInsertMode ? QAbstractItemView::SingleSelection
                                                 : QAbstractItemView::ExtendedSelection);
  DetailBox->setSelectionMode(ThumbnailBox1->selectionMode());
  CHB_InsertFile->setVisible(ThumInsertMode);
  if (ThumHost.EnsureSnapBuffer) ThumHost.EnsureSnapBuffer();
}

// Reads the stored placement and options into members and repairs values out of range, so later
// code can use them unchecked. Without an ini file each read gives its default. The window itself
// is not touched.
void TFCadThum::LoadFormPos() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect desk = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  const std::string file = FormPosFile();
  std::unique_ptr<TIniFile> ini;
  if (!file.empty()) ini = std::make_unique<TIniFile>(file);
  auto readInt = [&](const char* Key, std::int32_t Default) {
    return ini ? ini->ReadInteger(cSection, Key, Default) : Default;
  };
  auto readBool = [&](const char* Key, bool Default) { return ini ? ini->ReadBool(cSection, Key, Default) : Default; };
  FStoredState = readInt("State", 0);
  // The defaults centre an 800 by 600 window: a desktop 1920 wide and 1080 high gives left 560 and
  // top 240.
  FStoredLeft = readInt("Left", (desk.width() - 800) / 2);
  FStoredTop = readInt("Top", (desk.height() - 600) / 2);
  // The client size is preferred. If either part is missing or below 1, Width and Height are
  // tried, and if one of those is unusable too, 792 by 573 is taken. FUseClientSize is false only
  // when Width and Height were used.
  std::int32_t cw = readInt("ClientWidth", 0), ch = readInt("ClientHeight", 0);
  FUseClientSize = true;
  if (cw < 1 || ch < 1) {
    const std::int32_t w = readInt("Width", 0), h = readInt("Height", 0);
    if (w < 1 || h < 1) {
      cw = 792, ch = 573;
    } else {
      FUseClientSize = false;
      cw = w, ch = h;
    }
  }
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow. A stored width of 3000 becomes 1920 on a desktop of that width; on one 150 wide the
  // result is 200.
  FStoredWidth = std::clamp(cw, 200, std::max(200, desk.width()));
  FStoredHeight = std::clamp(ch, 150, std::max(150, desk.height()));
  // Kept inside the desktop with 10-pixel margins.
  FStoredLeft = std::clamp(FStoredLeft, desk.left() + 10 - FStoredWidth + 100, desk.right() - 10 - 100);
  // The top may not lie above the desktop, which keeps the title bar within reach. With the
  // desktop's bottom at 1079, the largest top is 1079 - 10 - 50 = 1019.
  FStoredTop = std::clamp(FStoredTop, desk.top(), desk.bottom() - 10 - 50);
  FPnlLWidth = std::clamp(readInt("PnlLWidth", 300), 50, 2000);
  FPnlLBHeight = std::clamp(readInt("PnlLBHeight", 300), 50, 2000);
  FListPattern = readInt("リスト表示パターン", 4);
  // FormActivate uses this value as an index into SB_ListPtn, so it has to be 1 to 5.
  if (FListPattern < 1 || FListPattern > 5) FListPattern = 4;
  FScaleText = ini ? ini->ReadString(cSection, "読込縮尺", "1/1") : std::string("1/1");
  FBasePointMode = std::clamp(readInt("挿入基点", 1), 0, 2);
  FPreviewSW = readBool("プレビュー表示SW", true);
  FAreaSW = readBool("エリアSW", true);
  FTextScaleSW = readBool("文字列縮尺変更読込SW", false);
  FLinkPathMode = readInt("外部参照方法", 1);
  // The default is the mode already in use, so a missing entry changes nothing; a stored value
  // outside 0 to 3 becomes 0.
  const std::int32_t lw = readInt("線幅設定", ThumLineWidthMode);
  ThumLineWidthMode = static_cast<std::uint8_t>(lw >= 0 && lw <= 3 ? lw : 0);
}

// Writes the values LoadFormPos reads, under the same keys; a key changed in one has to be changed
// in the other. Width and Height are not written, so a saved file is read back by its client size.
void TFCadThum::SaveFormPos() {
  const std::string file = FormPosFile();
  if (file.empty()) return;
  TIniFile ini(file, TIniMode::InMemory);
  // FormShow acts only on state 2. A window saved as minimized, state 1, opens at its stored size
  // and position.
  const int state = isMaximized() ? 2 : isMinimized() ? 1 : 0;
  ini.WriteInteger(cSection, "State", state);
  // Qt's x() and y() include the window frame and width() and height() do not, which matches the
  // move() and resize() in FormShow.
  ini.WriteInteger(cSection, "Left", x());
  ini.WriteInteger(cSection, "Top", y());
  ini.WriteInteger(cSection, "ClientWidth", width());
  ini.WriteInteger(cSection, "ClientHeight", height());
  ini.WriteInteger(cSection, "PnlLWidth", Pnl_BaseLeft->width());
  ini.WriteInteger(cSection, "PnlLBHeight", pnl_BaseLeftBottom->height());
  const int pattern = ListPattern();
  // Pattern 0 is not a view style, so FListPattern is written in its place.
  ini.WriteInteger(cSection, "リスト表示パターン", pattern ? pattern : FListPattern);
  ini.WriteString(cSection, "読込縮尺", QStringToSjis(CB_Dlg_Scale->currentText()));
  ini.WriteInteger(cSection, "挿入基点", RG_KtnIndex());
  ini.WriteBool(cSection, "プレビュー表示SW", CHB_Dlg->isChecked());
  ini.WriteBool(cSection, "エリアSW", CHB_Area->isChecked());
  ini.WriteBool(cSection, "文字列縮尺変更読込SW", CHB_TextScale->isChecked());
  ini.WriteInteger(cSection, "外部参照方法", RB_InFType1->isChecked() ? 0 : 1);
  ini.WriteInteger(cSection, "線幅設定", ThumLineWidthMode);
  // The ini object was opened in memory, so the values above reach the disk with this call.
  ini.UpdateFile();
}

// --- Showing and first activation -----------------------------------------------------

void TFCadThum::FormShow() {
  // ShowFileOpenBrowser calls this before exec(), so the window first appears in its final place.
  // A maximized window skips the stored size and position.
  if (FStoredState == 2) {
    setWindowState(Qt::WindowMaximized);
  } else {
    resize(FStoredWidth, FStoredHeight);
    move(FStoredLeft, FStoredTop);
  }
  SetupPreviewOpeItems();
  // Applies the kind chosen in FormCreate, as if the user had picked it.
  CB_extChange();
  EB_Dlg01->setEnabled(false);
  EB_Dlg02->setEnabled(false);
  Memo_Dlg->setEnabled(false);
}

// Does its work once, on the first show event; ActivationTag stops later ones from undoing what
// the user has changed since.
void TFCadThum::FormActivate() {
  if (ActivationTag != 0) return;
  ActivationTag = 99;
  if (DirectoryExists(FStartFolder)) MoveTreeTo(FStartFolder);
  // Left until the window is shown, when width and height are real. A width of 792 with a left
  // panel of 300 gives the right side 492.
  MainSplitter->setSizes({FPnlLWidth, std::max(100, width() - FPnlLWidth)});
  // The tree keeps at least 50: with a splitter height of 320 and a lower panel of 300, max(50,
  // 20) asks for 50. QSplitter then fits the sizes to the room there is.
  LeftSplitter->setSizes({std::max(50, LeftSplitter->height() - FPnlLBHeight), FPnlLBHeight});
  SB_ListPtn[FListPattern]->SetDown(true);
  SB_ListPtn1Click(FListPattern);
  SetRG_KtnIndex(FBasePointMode);
  // setChecked does not send clicked, so the click handlers connected in BuildControls do not run.
  // That is why ThumNewArea and the preview's visibility are set directly below.
  CHB_Dlg->setChecked(FPreviewSW);
  CHB_Area->setChecked(FAreaSW);
  ThumNewArea = FAreaSW;
  DrawAreaSub->setVisible(FPreviewSW);
  CHB_TextScale->setChecked(FTextScaleSW);
  CB_Dlg_Scale->setCurrentText(Q(FScaleText));
  FLastScaleText = FScaleText;
}

void TFCadThum::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  FormActivate();
}

void TFCadThum::closeEvent(QCloseEvent* Event) {
  SaveFormPos();
  Event->accept();
  // For a visible dialog QDialog::closeEvent calls reject(), which also ends a running thumbnail
  // run.
  QDialog::closeEvent(Event);
}

void TFCadThum::reject() {
  // Esc and the close box: formpos.ini is written on every close request.
  if (!Closing) SaveFormPos();
  // The run is ended before QDialog::reject hides the window and lets exec() return to the caller.
  if (ThumbRunActive) FinishThumbnailRun();
  QDialog::reject();
}

void TFCadThum::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(Event);
}

// --- The caller's entry -----------------------------------------------------------------

bool ShowFileOpenBrowser(bool LinkLocked, const TPaperSize& Paper, const std::string&, bool& TextScale,
                         double& ReadScaleNumer, std::int32_t& ReadScaleDenom, std::vector<std::string>& Files,
                         const TDrawData* TargetEnv) {
  // The constructor already reads the Thum globals, such as ThumInsertMode and ThumFileKind, so
  // the caller has to set them before this call. What depends on the arguments is added
  // afterwards, and FormShow follows when all of it is in place.
  auto browser = std::make_unique<TFCadThum>(ThumOwner);
  FCadThum = browser.get();
  browser->CHB_InsertFile->setEnabled(!LinkLocked);
  browser->CHB_InsertFile->SetChecked(ThumLinkFile);
  browser->GB_InFType->setVisible(ThumLinkFile && ThumInsertMode);
  // Comes after the constructor, because FormCreate has filled FInsertEnv and would otherwise
  // overwrite the target's environment.
  if (ThumInsertMode && TargetEnv) browser->FInsertEnv.Assign(TargetEnv);
  browser->FCallerPaper = Paper;
  browser->FormShow();
  if (ThumShownHook) {
    TFCadThum* b = browser.get();
    // Queued, so the hook runs only when exec() below has started handling events, and can work on
    // a dialog already in its modal loop. With the browser as context, Qt drops the call if the
    // browser is destroyed first. The hook is tested again because it may have been cleared
    // meanwhile.
    QMetaObject::invokeMethod(
        b, [b] { if (ThumShownHook) ThumShownHook(*b); }, Qt::QueuedConnection);
  }
  browser->exec();
  // Results are read while the browser still exists. They are handed back after a cancel too:
  // Files is then empty, and the scale, the text option and the link globals still take the
  // dialog's last state.
  Files = browser->FFiles;
  const bool result = !browser->FFiles.empty();
  ReadScaleNumer = browser->ReadScaleNumer();
  ReadScaleDenom = browser->ReadScaleDenom();
  TextScale = browser->CHB_TextScale->isChecked();
  ThumLinkFile = browser->CHB_InsertFile->Checked();
  // Derived from the absolute path button alone: whenever that is not checked, links are relative.
  ThumRelativeLink = !browser->RB_InFType1->isChecked();
  browser.reset();
  FCadThum = nullptr;
  return result;
}
