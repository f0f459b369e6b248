// The main window's creation, its controls and its first showing.
#include "app/main/cad_main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

#include "app/dialogs/blocks/block_dialogs.h"
#include "app/commands/cad_sub.h"
#include "app/commands/dialog_launchers.h"
#include "app/main/dwg_files.h"
#include "app/main/env_backup_menu.h"
#include "app/main/command_mode_keys.h"
#include "app/main/text_form_positions.h"
#include "app/main/attribute_combos.h"
#include "app/main/form_positions.h"
#include "app/main/main_controls.h"
#include "app/main/main_data_sets.h"
#include "app/main/save_dialog_panels.h"
#include "app/commands/operation_slots.h"
#include "app/window/cad_mdi.h"
#include "app/window/operation_slot.h"
#include "components/controls/file_drop.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/environment/main_settings.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/program_path.h"
#include "app/main/print_tool.h"
#include "app/main/main_window_parts.h"
#include "app/main/main_tools.h"
#include "app/window/snapshot_tag_lock.h"
#include "files/converter_drawing.h"
#include "app/main/settings_programs.h"
#include "platform/virtual_keys.h"

TFCadMain* FCadMain = nullptr;

namespace {
QString Q(const std::string& Sjis) { return SjisToQString(Sjis); }
constexpr const char* ProductTitle = "Kivado  Ver.1.5.4";
}  // namespace

TFCadMain::TFCadMain(QWidget* Parent) : QMainWindow(Parent) {
  FCadMain = this;
  setObjectName(QStringLiteral("FCadMain"));
  FormCreate();
}

TFCadMain::~TFCadMain() {
  // An edit inside that still holds the focus reports losing it to this window; it
  // loses it now, while the window is whole, not while its children are deleted.
  if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) focus->clearFocus();
  // The print-rate field reports leaving it when its focus goes with the window.
  if (EB_Kakusyuku) QObject::disconnect(EB_Kakusyuku, nullptr, this, nullptr);
  if (UD_Kakusyuku) QObject::disconnect(UD_Kakusyuku, nullptr, this, nullptr);
  if (CB_LayerG) QObject::disconnect(CB_LayerG, nullptr, this, nullptr);
  // The drawing windows go first: their destruction reports to this window.
  // Closed ones whose deletion is still pending included.
  for (QMdiSubWindow* w : findChildren<QMdiSubWindow*>())
    if (dynamic_cast<TFCadMDI*>(w)) delete w;
  // The host goes while this window is still whole: it unregisters its items here.
  delete CadSub;
  CadSub = nullptr;
  UninstallDwgExchange();
  // Snapshot files of every window of this run; those of other programs sharing the
  // folder, and those an earlier run left for recovery, are not this run's. A tag this
  // run gave up when its window closed may since be held by another program, whose
  // lock then says so: its files are that program's now.
  if (!TempDir.empty() && !KeepSnapshotsAtEnd) {
    const std::vector<std::int32_t> live = LiveSnapshotTags(TempDir);
    for (const std::string& f : FindMatchingFiles(TempDir + "~Kivad*_*.TMP", true)) {
      std::int32_t tag = 0, slot = 0;
      const std::string name = ExtractFileName(f);
      if ((ParseSnapshotFileName(name, tag, slot) || ParseSnapshotPictureFileName(name, tag, slot)) &&
          std::find(RunTags.begin(), RunTags.end(), tag) != RunTags.end() &&
          std::find(live.begin(), live.end(), tag) == live.end())
        DeleteFile(f);
    }
  }
  if (!TempDir.empty()) DeleteFile(ConverterDrawingPath());
  if (FCadMain == this) FCadMain = nullptr;
  // A backup or restore asked for in this run, now that no drawing and no settings file
  // is in use any more: the backup first, so that a restore never loses what was saved.
  RunRecordedEnvWork();
}

void TFCadMain::FormCreate() {
  InstallKeyStateTracker();
  InstallDrawingUndoKeys();
  OpeningGivenFiles = false;
  ClosingDrawing = false;
  setWindowTitle(Q(ProductTitle));
  MdiArea = new QMdiArea(this);
  MdiArea->setObjectName(QStringLiteral("MdiArea"));
  MdiArea->setViewMode(QMdiArea::SubWindowView);
  MdiArea->setBackground(QBrush(QColor(0x80, 0x80, 0x80)));
  setCentralWidget(MdiArea);
  QObject::connect(MdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* W) {
    if (WindowSwitchSuppressed) return;
    auto* w = dynamic_cast<TFCadMDI*>(W);
    if (w && w->Closing) return;
    if (w) {
      w->FormActivate();
      ReselectOpeBtn();
    }
    DrawingActivated(w);
  });

  InstallDwgExchange(this);
  edtDrawArea = new QLineEdit(this);
  edtOver = new QLineEdit(this);
  BuildMenus();
  SetupFileTypes();
  BuildToolBars();
  BuildOpenButtons();
  BuildOverview();
  BuildMeasureList();
  BuildLayerPanels();
  BuildStatusBar();
  InitMainViews();

  // The companion programs' menu items show only when they are installed.
  PMK_ENVEX->setVisible(!CompanionProgram("KVE_EX").empty());
  PMK_AreaHaichi->setVisible(!CompanionProgram("KVQ_Hai").empty());

  MenuPickCount = 1;
  FileToOpen.clear();
  PMK_SAVE->setEnabled(false);
  PMK_REOPEN->setEnabled(false);
  qcm.SetID("Kivado");
  qcm.OnMsg = [this](TQcomm&, const std::string& Sender, std::uint32_t Msg, std::int32_t W, std::int32_t L,
                     std::int32_t& Result) {
    MainParts(*this).qcmMsg(Sender, Msg, W, L, Result);
  };
  SnapMask = DefaultSnapMask;
  ShowSnapButtons();

  InputState = TInpData{};
  InputState.TextBase = 3;
  InputState.RectBase = 5;
  InputState.LineWidth = 2.0;
  // New elements take their pen's width: a fixed own width of 2 mm made every line of
  // a drawing, its DXF lineweights and its PDF strokes equally heavy.
  InputState.LineUseWidthSw = UseSw::Pen;
  InputState.LineCol = 0;
  InputState.TextCol = 0;
  InputState.FillPtn = 0;
  InputState.PolygonMode = 1;
  InputState.PolygonBase = 1;
  // Pen 1 and the solid line type: what the pen and line-style lists select at start,
  // so that the first element drawn is visible.
  InputState.PenNo = 1;
  InputState.LStyle = LineStyle::Solid;
  SB_Undo->setEnabled(false);
  SB_Redo->setEnabled(false);
  FillOperationTables();
  BuildPalettes();
  BuildPrinting(*this);
  auto* parts = new TMainWindowParts(*this);
  for (QAction* a : menuBar()->actions())
    if (a->menu() && a->text() == Q("表示(&V)")) parts->RegisterToolBars(a->menu());
  EnsurePathPoints(10000);
  FitStatusBarHeight();
  OpeType = 0;
  PrevOpeType = 0;

  // Placement: 15 pixels inside the screen's work area, 30 pixels smaller than it.
  if (const QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect r = s->availableGeometry();
    setGeometry(r.left() + 15, r.top() + 15, r.width() - 30, r.height() - 30);
  }
  MainPaper = DrawingSettings.InitialPaper;
  if (MainPaper.Width <= 0 || MainPaper.Height <= 0) MainPaper = TPaperSize{420.0, 297.0, "A3", 1};
  RememberedInput.Assign(InputState);

  // The start-up's own settings code above has set the lists and the input state; the
  // paper list and the cursors come from here.
  parts->FillPaperCombo();
  ShowPaperInCombo(MainPaper);
  parts->FillAreaScaleList();
  parts->LoadCursors();
  (new TMainAttributes(*this))->Bind();
  (new TMainTools(*this))->Bind();
  LoadFormPos(*this);
  RememberedInput.Assign(InputState);

  FileDrop1 = new TFileDrop(this);
  FileDrop1->OnFileDrop = [this](TFileDrop&, int, const std::vector<std::string>& Files, int, int) {
    FileDrop1FileDrop(Files);
  };
  CreateTimer = new QTimer(this);
  CreateTimer->setSingleShot(true);
  QObject::connect(CreateTimer, &QTimer::timeout, this, [this] { CreateTimerTimer(); });
}

QAction* AddMenuAction(QMenu* Menu, const std::string& Text, std::function<void()> Handler,
                       const QKeySequence& Keys) {
  QAction* a = Menu->addAction(SjisToQString(Text));
  if (!Keys.isEmpty()) a->setShortcut(Keys);
  QObject::connect(a, &QAction::triggered, Menu, [Handler = std::move(Handler)] { Handler(); });
  return a;
}

TShineSpeedButton* MakeButton(QWidget* Parent, const std::string& Caption, const std::string& Hint, int Width) {
  auto* b = new TShineSpeedButton(Parent);
  b->SetCaption(Caption);
  b->setToolTip(SjisToQString(Hint));
  b->setFixedSize(Width, 24);
  return b;
}

void TFCadMain::BuildToolBars() {
  QToolBar* main = addToolBar(Q("ファイル入出力"));
  main->setObjectName(QStringLiteral("TB_1"));
  main->setMovable(false);
  auto* newBtn = MakeButton(main, "新規", "新規作成", 44);
  newBtn->setObjectName(QStringLiteral("SB_New"));
  newBtn->OnClick = [this](TShineSpeedButton&) { SB_NewClick(); };
  main->addWidget(newBtn);
  SB_Open = MakeButton(main, "開く", "データを開く", 44);
  SB_Open->setObjectName(QStringLiteral("SB_Open"));
  SB_Open->OnClick = [this](TShineSpeedButton&) { FileToOpen.clear(); SB_OpenClick(); };
  main->addWidget(SB_Open);
  // The save button saves; through the slot table it also shows the parts save pressed.
  SB_Save = MakeButton(main, "保存", "データの保存", 44);
  SB_Save->setObjectName(QStringLiteral("SB_Save"));
  SB_Save->SetGroupIndex(2);
  SB_Save->SetAllowAllUp(true);
  SB_Save->OnClick = [this](TShineSpeedButton&) {
    SB_Save->SetDown(OpeType == OpeSlot::PartsSave);
    SB_SaveClick();
  };
  main->addWidget(SB_Save);
  SB_ins = MakeButton(main, "挿入", "データを挿入する", 44);
  SB_ins->setObjectName(QStringLiteral("SB_ins"));
  SB_ins->hide();
  main->addSeparator();
  SB_Undo = MakeButton(main, "元に戻す", "元に戻す", 64);
  SB_Undo->OnClick = [this](TShineSpeedButton&) { SB_UndoClick(); };
  main->addWidget(SB_Undo);
  SB_Redo = MakeButton(main, "やり直し", "やり直し", 64);
  SB_Redo->OnClick = [this](TShineSpeedButton&) { SB_RedoClick(); };
  main->addWidget(SB_Redo);
  QToolBar* zoom = addToolBar(Q("ズ－ム"));
  zoom->setObjectName(QStringLiteral("TB_4"));
  zoom->addWidget(new QLabel(Q(" 表示倍率 "), zoom));
  CB_DspScale = new QComboBox(zoom);
  CB_DspScale->setEditable(true);
  CB_DspScale->setMinimumWidth(90);
  zoom->addWidget(CB_DspScale);

  QToolBar* snap = addToolBar(Q("マウススナップ"));
  snap->setObjectName(QStringLiteral("TB_5"));
  snap->setMovable(false);
  const char* captions[6] = {"交点", "端点", "中点", "中心", "線上", "ｸﾞﾘｯﾄﾞ"};
  const char* hints[6] = {"交点スナップ", "端点スナップ", "中点スナップ", "中心点・四半点スナップ", "線上点スナップ",
                          "グリッドスナップ"};
  for (int i = 0; i < 6; ++i) {
    SB_Snap[i] = MakeButton(snap, captions[i], hints[i], 48);
    SB_Snap[i]->setObjectName(QStringLiteral("SB_Snap0%1").arg(i + 1));
    SB_Snap[i]->SetAllowAllUp(true);
    SB_Snap[i]->SetGroupIndex(100 + i);
    SB_Snap[i]->OnClick = [this](TShineSpeedButton&) { SB_Snap01Click(); };
    snap->addWidget(SB_Snap[i]);
  }
  SB_SnapAll = MakeButton(snap, "全て", "すべてのスナップ", 40);
  SB_SnapAll->setObjectName(QStringLiteral("SB_SnapAll"));
  SB_SnapAll->SetAllowAllUp(true);
  SB_SnapAll->SetGroupIndex(110);
  SB_SnapAll->OnClick = [this](TShineSpeedButton&) { SB_SnapAllClick(); };
  snap->addWidget(SB_SnapAll);

  BuildAttributeBars();
  BuildModeButtons();
  BuildCommandBars();
}

namespace {
// The mode buttons' tool bars down the left edge, by their numbers (Tags).
struct TModeBar {
  const char* Name;
  const char* Title;
  std::vector<int> Tags;
};
const std::vector<TModeBar>& ModeBars() {
  static const std::vector<TModeBar> bars = {
      {"TB_7", "選択・編集", {99, 98, 20, 21, 22, 23, 53}},
      {"TB_8", "作図", {1, 4, 2, 3, 6, 30, 31, 50}},
      {"TB_9", "文字", {5, 10, 7}},
      {"TB_11", "寸法・測定", {11, 52, 54}},
      {"TB_10", "線編集", {40, 41, 42, 43, 44, 45, 51, 55, 56}},
      {"TB_12", "エリア", {60, 61, 62, 63, 64}},
      {"TB_14", "表示・その他", {90, 46, 80, 48}},
  };
  return bars;
}
}  // namespace

void TFCadMain::BuildModeButtons() {
  // One width for all mode buttons, enough for the longest caption ("エリアサイズ変更").
  int width = 76;
  for (const TOperationSlot& s : OperationSlots())
    if (s.Button) width = std::max(width, QFontMetrics(font()).horizontalAdvance(Q(TrimmedCaption(s.Caption))) + 12);
  for (const TModeBar& m : ModeBars()) {
    auto* bar = new QToolBar(Q(m.Title), this);
    bar->setObjectName(QString::fromLatin1(m.Name));
    bar->setMovable(true);
    addToolBar(Qt::LeftToolBarArea, bar);
    auto* panel = new QWidget(bar);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(2, 1, 2, 1);
    grid->setHorizontalSpacing(1);
    grid->setVerticalSpacing(1);
    int n = 0;
    for (int tag : m.Tags) {
      for (const TOperationSlot& s : OperationSlots()) {
        if (!s.Button || s.Tag != tag || std::string(s.Button) == "SB_Save") continue;
        const std::string caption = TrimmedCaption(s.Caption);
        auto* b = MakeButton(panel, caption, caption, width);
        b->setObjectName(QString::fromLatin1(s.Button));
        b->SetGroupIndex(1);
        b->SetAllowAllUp(true);
        b->OnClick = [this](TShineSpeedButton& Sender) { Sel_OpeBtn(&Sender); };
        OpeButtons[std::size_t(s.Slot)] = b;
        grid->addWidget(b, n / 2, n % 2);
        ++n;
      }
    }
    bar->addWidget(panel);
  }
  // The paste command's button is never seen: the paste button starts it by a click.
  auto* pasteSub = new TShineSpeedButton(this);
  pasteSub->setObjectName(QStringLiteral("SB_Mode101Sub"));
  pasteSub->SetCaption("貼り付けSub");
  pasteSub->SetGroupIndex(1);
  pasteSub->SetAllowAllUp(true);
  pasteSub->setVisible(false);
  pasteSub->OnClick = [this](TShineSpeedButton& Sender) { Sel_OpeBtn(&Sender); };
  OpeButtons[OpeSlot::Paste] = pasteSub;
  OpeButtons[OpeSlot::PartsSave] = SB_Save;
}

void TFCadMain::BuildOverview() {
  auto* dock = new QDockWidget(Q("上空表示"), this);
  dock->setObjectName(QStringLiteral("tw97Over"));
  dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  auto* body = new QWidget(dock);
  auto* grid = new QGridLayout(body);
  grid->setContentsMargins(4, 4, 4, 4);
  pntOver = new TQPaintBox(body);
  pntOver->setObjectName(QStringLiteral("pntOver"));
  pntOver->setFixedSize(200, 150);
  pntOver->SetMinW(0.1);
  pntOver->QPDragDraw = false;
  pntOver->OnPaint = [this](TQPaintBox&) {
    if (CurrentDrawing) CurrentDrawing->RepaintView(2);
  };
  // The overview's mouse goes to the current drawing's overview input; a press or release
  // hands the keys back to the view's own paint box.
  auto overviewInput = [this](TQPaintBox& Box, TShiftState Shift, bool Release) {
    if (NoActiveDrawing()) return;
    TFCadMDI& d = *CurrentDrawing;
    if (!Release) Box.setFocus(Qt::MouseFocusReason);
    d.EventShift = Shift;
    d.OverviewMouseInput(d.FindView(&Box));
    if (Release && d.DrawArea) d.DrawArea->setFocus(Qt::MouseFocusReason);
  };
  pntOver->OnMouseMove = [overviewInput](TQPaintBox& Box, TShiftState Shift, int, int) {
    overviewInput(Box, Shift, false);
  };
  pntOver->OnMouseDown = [overviewInput](TQPaintBox& Box, TMouseButton, TShiftState Shift, int, int) {
    overviewInput(Box, Shift, true);
  };
  pntOver->OnMouseUp = [overviewInput](TQPaintBox& Box, TMouseButton, TShiftState Shift, int, int) {
    overviewInput(Box, Shift, true);
  };
  // Dragging the view frame with the left button: the overview's own zoom gestures rest
  // until the button is released.
  pntOver->OnQPDrag = [this](TQPaintBox& Box) {
    if (Box.TrackButton != 1) return;
    OverviewDragging = true;
    Box.JWZoomOn = false;
  };
  grid->addWidget(pntOver, 0, 0, 1, 4);
  TI_OvZoom = new QSlider(Qt::Horizontal, body);
  TI_OvZoom->setRange(1, 6760);
  TI_OvZoom->setValue(100);
  grid->addWidget(TI_OvZoom, 1, 0, 1, 3);
  CB_OvDspScale = new QComboBox(body);
  CB_OvDspScale->setEditable(true);
  CB_OvDspScale->setFixedWidth(80);
  grid->addWidget(CB_OvDspScale, 1, 3);
  grid->addWidget(new QLabel(Q("作図領域"), body), 2, 0);
  EB_DrawAreaSizeX = new QLineEdit(body);
  EB_DrawAreaSizeY = new QLineEdit(body);
  for (QLineEdit* e : {EB_DrawAreaSizeX, EB_DrawAreaSizeY}) {
    e->setReadOnly(true);
    e->setFixedWidth(56);
  }
  grid->addWidget(EB_DrawAreaSizeX, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("x"), body), 2, 2);
  grid->addWidget(EB_DrawAreaSizeY, 2, 3);
  grid->setRowStretch(3, 1);
  dock->setWidget(body);
  addDockWidget(Qt::RightDockWidgetArea, dock);
}

void TFCadMain::BuildStatusBar() {
  const int widths[7] = {150, 0, 100, 100, 60, 60, 60};
  for (int i = 0; i < 7; ++i) {
    auto* l = new QLabel(statusBar());
    l->setTextFormat(Qt::RichText);
    if (widths[i] > 0) l->setFixedWidth(widths[i]);
    if (i == 1) {
      l->setMinimumWidth(200);
      statusBar()->addWidget(l, 1);
    } else {
      statusBar()->addWidget(l);
    }
    StatusPanels[i] = l;
  }
  statusBar()->setSizeGripEnabled(true);
}

void TFCadMain::FillOperationTables() {
  OpeItems.fill(nullptr);
  OpeItems[OpeSlot::None] = &QoiNone;
  QoiNone.Name = "QoiNone";
  QoiNone.OnInit = [this](TQopeItem&) { QoiNoneInit(); };
  QoiNone.OnPaint = [this](TQopeItem&) { QoiNonePaint(); };
  // Slots 1..43 are the command host's: it fills them when the first showing creates it.
  InstallDimDetailDialog();
  InstallInFileDialog();
  InstallElementInfoDialog();
  InstallParamDialogs();
  InstallBlockDialogs();
  InstallToolCustomDialog(!CompanionProgram("KVE_EX").empty());
  // The commands' own keys first: what builds the palettes and bars below starts from them.
  ExchangeFormPosIni(*this, false);
  ExchangeCommandModeKeys(*this, false);
  ExchangeTextFormPos(*this, false);
}

void TFCadMain::FormShow() {
  if (FirstShowState == 0) {
    OpeItems[OpeSlot::None] = &QoiNone;
    CreateCommandHost();
    FirstShowState = 2;
  }
  // Tells the settings program named on the command line that the drawing program runs.
  for (std::size_t i = 0; i + 1 < Arguments.size(); ++i)
    if (UpperCaseAscii(Arguments[i]) == "QCOMM") qcm.Post(Arguments[i + 1], 9220, 0, 0);
}

void TFCadMain::FormActivate() {
  if (Activated) return;
  Activated = true;
  edtDrawArea->move(edtDrawArea->x(), -100);
  edtOver->move(edtOver->x(), -100);
  if (CurrentDrawing) {
    CurrentDrawing->InpData.Layer = 0;
    if (Arguments.empty()) CreateTimer->start(100);
  }
}

void TFCadMain::showEvent(QShowEvent* Event) {
  QMainWindow::showEvent(Event);
  FormShow();
}

bool TFCadMain::event(QEvent* Event) {
  if (Event->type() == QEvent::WindowActivate) FormActivate();
  return QMainWindow::event(Event);
}

void TFCadMain::closeEvent(QCloseEvent* Event) {
  // Each drawing window asks about its own changes; a refusal keeps the program open.
  for (TFCadMDI* w : DrawingWindows()) {
    if (!w->close()) {
      Event->ignore();
      return;
    }
  }
  WindowSwitchSuppressed = true;
  Event->accept();
  SaveFormPos(*this);
}
