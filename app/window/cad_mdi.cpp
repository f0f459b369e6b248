// The drawing window's creation, activation, name tabs, closing and destruction.
#include "app/window/cad_mdi.h"
#include "app/window/dropped_files.h"

#include <QComboBox>

#include <QCloseEvent>
#include <QCursor>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLockFile>
#include <QMdiArea>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "app/window/drawing_change_count.h"
#include "app/window/main_link.h"
#include "app/window/drawing_painter.h"
#include "app/window/operation_slot.h"
#include "components/controls/file_drop.h"
#include "components/controls/lb_show_hide.h"
#include "components/rich_edit/s_rich_edit.h"
#include "components/view/kv_ruler.h"
#include "components/view/qpaint_box.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "platform/application_exception.h"
#include "platform/codepage.h"
#include "platform/program_path.h"

namespace {
constexpr int BackgroundColourIndex = 0;   // "背景色"
constexpr int DragColourIndex = 7;         // "選択矩形枠色"
constexpr int QuickZoomColourIndex = 8;    // "クイックズーム色"
constexpr int GuideColourIndex = 17;       // "ガイドライン"

// Texts are held as Shift-JIS bytes and converted only where Qt needs them.
QString Q(const std::string& Sjis) { return SjisToQString(Sjis); }

// The right button pressed on the drawing-name tabs: OnPress gets the tab under it
// (-1 beside the tabs); the press goes no further.
class TTabRightButton : public QObject {
public:
  // The filter is a child of the tab bar it watches, so the bar deletes it and the plain pointer
  // to the bar does not outlive its target.
  TTabRightButton(QTabBar* Tabs, std::function<void(int)> OnPress) : QObject(Tabs), Tabs(Tabs), OnPress(std::move(OnPress)) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched != Tabs || Event->type() != QEvent::MouseButtonPress) return false;
    auto* m = static_cast<QMouseEvent*>(Event);
    if (m->button() != Qt::RightButton) return false;
    OnPress(Tabs->tabAt(m->position().toPoint()));
    return true;
  }

private:
  QTabBar* Tabs;
  std::function<void(int)> OnPress;
};
}  // namespace

TFCadMDI::TFCadMDI(TMainLink& MainWindow, QWidget* Parent) : QMdiSubWindow(Parent), Main(MainWindow) {
  // An accepted close deletes the window, so no pointer to it may be used after that without a
  // guard.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("FCadMDI"));
  SetCaption("新規作成");
  // The controls have to exist before FormCreate, which sets up the drawing surface, the rulers
  // and the views through them.
  BuildControls();
  FormCreate();
  // A new window's tables may sit where a closed one's were.
  CountDrawingChange();
}

TFCadMDI::~TFCadMDI() {
  CountDrawingChange();
  // What FormDestroy does: the borrowed text box goes back to the command host, the
  // name tabs of the other windows no longer list this one, and the snapshot files go
  // with the window.
  if (Main.MTextBox && Main.MTextBox->parentWidget() == Pnl_MDIBase) {
    // Left where it is, the box would be destroyed as a child of this window's base panel,
    // although the main window shares it among all drawings.
    Main.MTextBox->hide();
    Main.MTextBox->setParent(Main.MTextBoxHome.data());
  }
  Main.ClosedCaption = Caption();
  // With TabsDirty off, RefreshNameTabs leaves out the tab by comparing captions with
  // ClosedCaption, not by the Closing mark. Both values must therefore be in place before the
  // loop, and the flag goes back on after it.
  Main.TabsDirty = false;
  if (Main.CurrentDrawing == this) Main.CurrentDrawing = nullptr;
  for (TFCadMDI* w : Main.DrawingWindows())
    if (w != this) w->RefreshNameTabs();
  Main.TabsDirty = true;
  // With the callback removed, the clean-up runs once by the direct call below and cannot be
  // entered again through OpeUndo.
  OpeUndo.OnFinalize = nullptr;
  OpeUndoFinalize();
}

// The window is a grid of three rows: the top ruler with its corner, then the left ruler, the
// drawing surface and the vertical bar, then the bottom strip with the name tabs and the
// horizontal bar. Qt parents own all of it, so nothing is deleted by hand. Event handlers are
// connected last, when the controls they use exist.
void TFCadMDI::BuildControls() {
  Pnl_MDIBase = new QWidget(this);
  auto* grid = new QGridLayout(Pnl_MDIBase);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);

  Pnl_RulerTop = new QWidget(Pnl_MDIBase);
  auto* top = new QHBoxLayout(Pnl_RulerTop);
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(0);
  RsRulerCorner1 = new TKvRulerCorner(Pnl_RulerTop);
  RsRulerCorner1->SetPosition(cpLeftTop);
  RsRulerCorner1->SetUnits(ruMilli);
  RsRulerCorner1->setToolTip(Q("millimeter"));
  RsRulerCorner1->setFixedSize(22, 22);
  Ruler_Top = new TKvRuler(Pnl_RulerTop);
  Ruler_Top->SetDirection(rdTop);
  Ruler_Top->SetUnits(ruMilli);
  Ruler_Top->setFixedHeight(22);
  top->addWidget(RsRulerCorner1);
  top->addWidget(Ruler_Top, 1);

  Pnl_RulerLeft = new QWidget(Pnl_MDIBase);
  auto* left = new QVBoxLayout(Pnl_RulerLeft);
  left->setContentsMargins(0, 0, 0, 0);
  Ruler_Left = new TKvRuler(Pnl_RulerLeft);
  Ruler_Left->SetDirection(rdLeft);
  Ruler_Left->SetUnits(ruMilli);
  Ruler_Left->setFixedWidth(22);
  left->addWidget(Ruler_Left);

  DrawArea = new TQPaintBox(Pnl_MDIBase);
  DrawArea->setObjectName(QStringLiteral("DrawArea"));
  DrawArea->EnableDblClick = false;
  DrawArea->SetMinW(0.1);

  Pnl_RulerRight = new QWidget(Pnl_MDIBase);
  auto* right = new QVBoxLayout(Pnl_RulerRight);
  right->setContentsMargins(0, 0, 0, 0);
  SCB_V = new QScrollBar(Qt::Vertical, Pnl_RulerRight);
  SCB_V->setRange(0, 100);
  SCB_V->setToolTip(Q("画面表示位置垂直方向移動"));
  right->addWidget(SCB_V);

  Pnl_RulerBottom = new QWidget(Pnl_MDIBase);
  auto* bottom = new QHBoxLayout(Pnl_RulerBottom);
  bottom->setContentsMargins(0, 0, 0, 0);
  bottom->setSpacing(0);
  RsRulerCorner2 = new TKvRulerCorner(Pnl_RulerBottom);
  RsRulerCorner2->SetPosition(cpLeftBottom);
  RsRulerCorner2->SetUnits(ruMilli);
  RsRulerCorner2->setToolTip(Q("millimeter"));
  RsRulerCorner2->setFixedSize(22, 22);
  Panel1 = new QWidget(Pnl_RulerBottom);
  auto* tabs = new QHBoxLayout(Panel1);
  tabs->setContentsMargins(0, 0, 0, 0);
  TC_MdiName = new QTabBar(Panel1);
  TC_MdiName->setToolTip(Q("図面切換\r\n[右クリックで補助メニュー]"));
  TC_MdiName->setDrawBase(false);
  TC_MdiName->setExpanding(false);
  tabs->addWidget(TC_MdiName);
  Panel3 = new QWidget(Pnl_RulerBottom);
  auto* hs = new QHBoxLayout(Panel3);
  hs->setContentsMargins(0, 0, 0, 0);
  SCB_H = new QScrollBar(Qt::Horizontal, Panel3);
  SCB_H->setRange(0, 100);
  SCB_H->setToolTip(Q("画面表示位置水平方向移動"));
  hs->addWidget(SCB_H);
  bottom->addWidget(RsRulerCorner2);
  bottom->addWidget(Panel1, 1);
  bottom->addWidget(Panel3, 1);

  grid->addWidget(Pnl_RulerTop, 0, 0, 1, 3);
  grid->addWidget(Pnl_RulerLeft, 1, 0);
  grid->addWidget(DrawArea, 1, 1);
  grid->addWidget(Pnl_RulerRight, 1, 2);
  grid->addWidget(Pnl_RulerBottom, 2, 0, 1, 3);
  // Only the middle row and column stretch, so extra space goes to the drawing surface and the
  // bars keep their thickness.
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(1, 1);
  setWidget(Pnl_MDIBase);

  // The hint label is in no layout. It floats over the base panel, and ShowCursorMsg places it.
  Msg = new TLbShowHide(Pnl_MDIBase);
  Msg->setText(Q("ヒント"));
  Msg->hide();
  FileDrop1 = new TFileDrop(this);
  FileDrop1->SetControl(DrawArea);
  FileDrop1->OnFileDrop = [this](TFileDrop&, int, const std::vector<std::string>& Files, int X, int Y) {
    ::DropFiles(*this, Files, X, Y);
  };
  JWZoomTimer = new QTimer(this);
  JWZoomTimer->setInterval(500);
  QObject::connect(JWZoomTimer, &QTimer::timeout, this, [this] { JWZoomTimerTimer(); });

  TC_MdiName->installEventFilter(new TTabRightButton(TC_MdiName, [this](int Index) {
    // The tab under the button becomes the current drawing, then the pop-up names it.
    if (Index >= 0 && Index != TC_MdiName->currentIndex()) TC_MdiName->setCurrentIndex(Index);
    Main.PopupTabMenu(QCursor::pos() - QPoint(60, 150));
  }));
  QObject::connect(TC_MdiName, &QTabBar::currentChanged, this, [this](int Index) {
    // Index -1 arrives when the bar loses its last tab. A hidden bar must not switch drawings
    // either.
    if (Index < 0 || !TC_MdiName->isVisible()) return;
    std::vector<TFCadMDI*> ws = Main.DrawingWindows();
    // A tab's index is a position in the order of WindowNo. RefreshNameTabs sorts the same way
    // when it adds the tabs, and the two sorts have to stay alike or a click activates the wrong
    // window.
    std::sort(ws.begin(), ws.end(), [](TFCadMDI* a, TFCadMDI* b) { return a->WindowNo < b->WindowNo; });
    if (Index < static_cast<int>(ws.size()) && ws[Index] != this && Main.MdiArea)
      Main.MdiArea->setActiveSubWindow(ws[Index]);
  });
  // Every change of a bar (drag, arrow, page click, wheel) moves the view; the paint
  // sets the bars back without signals.
  QObject::connect(SCB_H, &QScrollBar::valueChanged, this, [this](int Pos) { ScrollBarMoved(false, Pos); });
  QObject::connect(SCB_V, &QScrollBar::valueChanged, this, [this](int Pos) { ScrollBarMoved(true, Pos); });
  BindPaintBox();
}

// Puts the window into the state of an empty new drawing: input state, drawing data, one base
// area, an empty undo ring and the idle operation. The settings are applied near the end, since
// they work on the drawing data prepared here and supply the paper that the view extents are
// computed from.
void TFCadMDI::FormCreate() {
  NewDrawing = 1;
  CommandValue = 1.0;
  CommandCount = 1;
  // The new drawing inherits the input state the main window holds, except for the layer, which
  // starts at 0.
  InpData.Assign(Main.InputState);
  InpData.Layer = 0;
  WindowNo = 0;
  Resizing = 0;
  Closing = 0;
  LayoutPending = 1;
  DrawingName.clear();
  if (Main.PMK_SAVE) Main.PMK_SAVE->setEnabled(false);
  if (Main.PMK_REOPEN) Main.PMK_REOPEN->setEnabled(false);

  InitNewDrawData(DrawData);
  DrawData.FrameShown = 1;
  DrawData.Origin = TPoint2D{};
  DrawData.OriginAux = 0;
  DrawData.LayerHasRecs.fill(0);
  DrawData.LayerHasRecsValid.fill(0);
  Input = TOpeInput{};
  Input.View = 1;

  // The base area, full size and shown.
  Areas.assign(1, TCadCutArea{});
  // Entry 0 is the base area. Other code indexes it without asking, so the list must not become
  // empty, and AreaPolys gets a matching entry.
  Areas[0].Scale = 1.0;
  Areas[0].ScaleDen = 1;
  Areas[0].Visible = true;
  AreaPolys.assign(1, TAreaPoly{});
  Guides1.Clear();
  Guides2.Clear();

  // The handlers are attached before Reset, so any call it makes already reaches this window.
  OpeUndo.SetCount(UndoRingCount);
  OpeUndo.OnSave = [this](TQUndo&, std::int32_t Index) { OpeUndoSave(Index); };
  OpeUndo.OnLoad = [this](TQUndo&, std::int32_t Index) { OpeUndoLoad(Index); };
  OpeUndo.OnChange = [this](TQUndo&) { OpeUndoChange(); };
  OpeUndo.OnFinalize = [this](TQUndo&) { OpeUndoFinalize(); };
  OpeUndo.OnSettle = [this](TQUndo&) { SettleSnapshotWrite(); };
  OpeUndo.Reset();
  OpeUndoChange();
  ClearAllSelection();

  // Each window has its own idle operation because its painting must draw this window's view,
  // while its start is left to the main window. FormShow and FormActivate put it into the None
  // slot.
  QoiNone.Name = "QoiNone";
  QoiNone.OnInit = [this](TQopeItem&) { Main.QoiNoneInit(); };
  QoiNone.OnPaint = [this](TQopeItem&) { PaintView(Input.XorView); };
  qoiOver.Name = "qoiOver";

  ApplyWindowSettings(true);

  // Window size by the screen it opens on.
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen the width counts as 1600, which selects the larger size. A width of exactly
  // 1152 still gets the smaller one.
  const int screenWidth = screen ? screen->geometry().width() : 1600;
  if (screenWidth > 1152)
    resize(940, 661);
  else
    resize(870, 536);
  PaperExtents(Paper, Views[1].X1, Views[1].Y1, Views[1].X2, Views[1].Y2);
  ShowCursorPos(0, 0);
}

// Full is for a new window and also takes the layer states, the paper and the print rate. Without
// it only the user's settings are taken again, and the drawing keeps its own paper and layers.
void TFCadMDI::ApplyWindowSettings(bool Full) {
  if (Full) {
    LayerFlagsToStates(DrawData.Layers, DrawData.LayerStates);
    // These two states are set after the conversion so that they hold whatever the layer flags
    // say.
    DrawData.LayerStates[LayerStateTexts] = LayerState::ShownEditable;
    DrawData.LayerStates[LayerStateVectors] = LayerState::ShownEditable;
    Paper = Main.MainPaper;
    SettingsPaper = Paper;
    InpData.PrintRate = 100;
    FirstPaper = Paper;
  }
  LayerMask.fill(1);
  KindMask.fill(1);
  MainGridBaseX = UISettings.MainBaseX;
  MainGridBaseY = UISettings.MainBaseY;
  MainGridAngle = UISettings.MainAngle;
  ShowRulersAndScrollBars();
  DrawArea->QPDragDist = UISettings.ClickDragDistance;
  DrawArea->CLineCursor = UISettings.CrossLineCursor;
  DrawArea->SetCLineColor(ScreenSettings.Colors[GuideColourIndex]);
  // Settings taken again keep the view where it is (scale and position) and the
  // overview's extents: only a new window's first paint shows its whole content.
  const QVariant firstPaint = DrawArea->property("kvFirstPaint");
  const TViewRecord overview = Views[2];
  // Every view record is emptied here, so what has to survive is read above and put back only
  // after both InitViewRecord calls. Record 1 belongs to the drawing surface and record 2 to the
  // overview.
  for (TViewRecord& v : Views) v = TViewRecord{};
  InitViewRecord(Views[1], DrawArea, Main.edtDrawArea);
  InitViewRecord(Views[2], Main.pntOver, Main.edtOver);
  PaperExtents(Paper, Views[1].X1, Views[1].Y1, Views[1].X2, Views[1].Y2);
  if (!Full) {
    DrawArea->setProperty("kvFirstPaint", firstPaint);
    Views[2].X1 = overview.X1, Views[2].Y1 = overview.Y1, Views[2].X2 = overview.X2, Views[2].Y2 = overview.Y2;
  }
}

// A bar shows only when both its menu switch and its own setting are on. A menu action that does
// not exist counts as switched on.
void TFCadMDI::ShowRulersAndScrollBars() {
  const bool ruler = !Main.PMK_Ruler || Main.PMK_Ruler->isChecked();
  const bool scroll = !Main.PMK_Scroll || Main.PMK_Scroll->isChecked();
  Pnl_RulerLeft->setVisible(ruler && UISettings.RulerLeft);
  RsRulerCorner2->setVisible(ruler && UISettings.RulerLeft);
  RsRulerCorner1->setVisible(ruler && UISettings.RulerLeft);
  Pnl_RulerTop->setVisible(ruler && UISettings.RulerTop);
  Pnl_RulerRight->setVisible(scroll && UISettings.RulerRight);
  // The bottom strip holds the name tabs as well as the horizontal bar, so a maximized window
  // needs it even with scroll bars off. In that case the strip and Panel1 are visible and Panel3
  // is hidden.
  Pnl_RulerBottom->setVisible(isMaximized() || (scroll && UISettings.RulerBottom));
  Panel3->setVisible(scroll && UISettings.RulerBottom);
  Panel1->setVisible(isMaximized());
}

// The first show takes the main window's table of operations and moves the state from 0 through 1
// to 2. Later shows skip that and only set the None slot again. The slot is written after the
// table is taken, which would otherwise overwrite it.
void TFCadMDI::FormShow() {
  if (ItemTableState == 0) {
    ItemTableState = 1;
    OpeItems = Main.OpeItems;
  }
  OpeItems[OpeSlot::None] = &QoiNone;
  if (ItemTableState == 1) ItemTableState = 2;
}

// There are three ways through. The first activation sets up the overview, the panels and the idle
// operation. Activating the window that is already current only sees to the text box. Coming from
// another drawing brings the main window's panels, tabs and short cuts in line with this one. A
// window that is closing ignores the call, so it cannot become the current drawing again on its
// way out.
void TFCadMDI::FormActivate() {
  if (Closing) return;
  if (SequenceNo == 0) {
    // Zero means "not activated yet". Taking the number first makes a further activation follow
    // the other paths.
    SequenceNo = ++Main.ActivationCounter;
    Main.TabsDirty = true;
    Main.ZoomTrackLive = true;
    OpeItems[OpeSlot::None] = &QoiNone;
    // Before any operation was chosen the window starts the idle one, whose prompt
    // asks for a choice.
    if (!Main.LastOpeButton) InitOpe();
    LastAreaRow = 0;
    // A new drawing gets the frame of its paper; the overview shows the drawing's extents.
    if (NewDrawing != 0) RebuildFrame(true);
    ShowLayerGroup(Main.CB_LayerG ? Main.CB_LayerG->currentIndex() : 0);
    if (Main.pntOver) {
      PaperExtents(Paper, Views[2].X1, Views[2].Y1, Views[2].X2, Views[2].Y2);
      // The paper is zoomed to, its extents are widened by the border with this paint box as the
      // reference, and the widened extents are zoomed to again.
      Main.pntOver->ZoomArea(Views[2].X1, Views[2].Y1, Views[2].X2, Views[2].Y2);
      InflateByBorderSpace(*Main.pntOver, Views[2].X1, Views[2].Y1, Views[2].X2, Views[2].Y2);
      Main.pntOver->ZoomArea(Views[2].X1, Views[2].Y1, Views[2].X2, Views[2].Y2);
      Main.pntOver->Invalidate();
    }
    ShowPenAndLayerColors();
    ShowPenAndLineWidth();
    Main.ShowPrintRate(InpData.PrintRate);
    CopyStylesToMain();
    FillLineStyleCombos();
    DrawArea->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (Main.CurrentDrawing == this) {
    PlaceTextBox();
    return;
  }
  // Remembered before the panels are synchronised, so it holds the drawing's input as it was on
  // arrival.
  Main.RememberedInput.Assign(InpData);
  if (Main.SG_Layer) {
    SyncMainPanels();
    Main.SyncWithDrawing();
    CopyStylesToMain();
    ShowPenAndLineWidth();
    ShowPenAndLayerColors();
    Main.ShowPrintRate(InpData.PrintRate);
  }
  PlaceTextBox();
  RefreshNameTabs();
  Main.TabsDirty = true;
  Main.SetEditShortCuts(true);
  Ruler_Top->update();
  Ruler_Left->update();
}

void TFCadMDI::PlaceTextBox() {
  auto* box = dynamic_cast<TSRichEdit*>(Main.MTextBox.data());
  if (!box) return;
  QWidget* parent = box->parentWidget();
  // Any other parent means the box comes from another drawing, whose text must not appear in this
  // one. This happens before the check of the operation, so the text goes even when the box is not
  // moved here.
  if (parent != Pnl_MDIBase && parent != Main.pnl_SubMText && parent != Main.MTextBoxHome) box->Lines.Clear();
  if (Main.OpeType != OpeSlot::Select && Main.OpeType != OpeSlot::MultiText && Main.OpeType != OpeSlot::LeaderText) return;
  if (parent != Pnl_MDIBase) {
    // setParent hides a widget, so its state is noted and restored. isHidden asks about the box
    // itself, whereas isVisible would also be false because a parent is hidden.
    const bool shown = !box->isHidden();
    box->setParent(Pnl_MDIBase);
    box->setVisible(shown);
  }
  // Above the drawing surface: a child window behind its siblings would be hidden by them.
  box->raise();
  box->SetRgnMinHeight(300);
  box->SetRgnMinWidth(300);
  DrawArea->setFocus(Qt::OtherFocusReason);
}

// Rebuilds the tab bar from the list of windows, and does so only when maximized, as the tabs are
// not shown otherwise. TabsDirty selects the mode: on, windows marked Closing are left out; off,
// the call comes from a window being destroyed, which is recognised by its caption.
void TFCadMDI::RefreshNameTabs() {
  if (!isMaximized()) return;
  std::vector<TFCadMDI*> ws = Main.DrawingWindows();
  std::sort(ws.begin(), ws.end(), [](TFCadMDI* a, TFCadMDI* b) { return a->WindowNo < b->WindowNo; });
  // Removing and adding tabs would emit currentChanged, whose handler activates windows. The
  // signals stay off until the function ends.
  const QSignalBlocker block(TC_MdiName);
  const int previous = TC_MdiName->currentIndex();
  while (TC_MdiName->count() > 0) TC_MdiName->removeTab(0);
  int selected = -1;
  for (TFCadMDI* w : ws) {
    if (Main.TabsDirty ? w->Closing != 0 : w->Caption() == Main.ClosedCaption) continue;
    TC_MdiName->addTab(Q(ExtractFileName(w->Caption())));
    if (w == Main.GetActiveDrawing() || (Main.GetActiveDrawing() == nullptr && w == this))
      selected = TC_MdiName->count() - 1;
  }
  if (!Main.TabsDirty) {
    Main.DrawingWindowCount = static_cast<std::int32_t>(ws.size());
    // After a close the position is kept where possible. With three tabs and index 2 current, two
    // tabs remain and index 1 is chosen; index 1 stays 1 and now names the next drawing. When no
    // tab is left the result is -1 and nothing is selected.
    selected = previous < TC_MdiName->count() ? previous : previous - 1;
  }
  if (selected >= 0) TC_MdiName->setCurrentIndex(selected);
  // The bottom bar is as tall as its tabs. Laid out now rather than in a later pass of
  // the event loop, the drawing area above it is painted at its final height only,
  // not once before the tabs come and again after.
  for (QWidget* w : {Panel1, Pnl_RulerBottom, Pnl_MDIBase})
    if (QLayout* l = w->layout()) l->activate();
}

bool TFCadMDI::IsModified() const { return UndoGeneration != SavedGeneration; }

std::string TFCadMDI::Caption() const { return CaptionText; }
// The full text is kept apart from the title, which shows only a display form of it. The tabs and
// the comparison with ClosedCaption need the full text.
void TFCadMDI::SetCaption(const std::string& Text) {
  CaptionText = Text;
  setWindowTitle(Q(ShownPathText(Text)));
}

// Asks about saving only when the close is not yet confirmed, there is something to undo or redo,
// prompts are not suppressed and the drawing is modified. True lets the window close. Answering No
// goes on without saving, while Cancel or a save that did not succeed keeps the window open.
bool TFCadMDI::FormCloseQuery() {
  const bool ask = CloseConfirmed == 0 && (OpeUndo.CanUndo() || OpeUndo.CanRedo()) && !Main.SavePromptSuppressed &&
                   IsModified();
  if (!ask) {
    if (CloseConfirmed) return true;
  } else {
    const int answer = CadMessageDlg(Caption() + "への変更を保存しますか？", mtWarning, mbYesNoCancel, 0, this);
    if (answer != mrYes && answer != mrNo) {
      // Cancel (or the box closed otherwise): closing all windows stops here.
      for (TFCadMDI* w : Main.DrawingWindows()) w->CloseConfirmed = 0;
      return false;
    }
    // The mark is set before saving, so a close query arriving meanwhile does not ask again. It is
    // put back if the save does not succeed.
    const std::uint8_t confirmedBefore = CloseConfirmed;
    CloseConfirmed = 1;
    SavedFlag = 0;
    if (answer == mrYes) {
      Main.SavingFromClose = true;
      Main.SelectDrawing(this);
      try {
        SavedFlag = Main.PMK_SAVEASClick() ? 1 : 0;
      } catch (...) {
        // An exception counts as "not saved", so the drawing stays open. Catching it here also
        // lets SavingFromClose be cleared below.
        ReportCaughtException("saving a drawing before it closes");
        SavedFlag = 0;
      }
      Main.SavingFromClose = false;
      if (!SavedFlag) {
        CloseConfirmed = confirmedBefore;
        return false;
      }
    }
  }
  // Further queries now pass without a prompt, until a Cancel in any drawing clears the mark in
  // all of them.
  CloseConfirmed = 1;
  Main.ReselectOpeBtn();
  return true;
}

void TFCadMDI::FormClose() {
  // From here FormActivate does nothing, and a rebuild of the tabs with TabsDirty on leaves this
  // window out.
  Closing = 1;
  LayoutPending = 1;
  // This window is still counted in the list, so a size of 1 means it is the last one.
  if (Main.DrawingWindows().size() <= 1) Main.AllDrawingsClosed();
}

// The main window knows through ClosingDrawing that a query is running, and the flag is cleared
// whatever the answer. FormClose runs only after consent, and the base handler comes last.
void TFCadMDI::closeEvent(QCloseEvent* Event) {
  Main.ClosingDrawing = true;
  const bool ok = FormCloseQuery();
  Main.ClosingDrawing = false;
  if (!ok) {
    Event->ignore();
    return;
  }
  FormClose();
  QMdiSubWindow::closeEvent(Event);
}

void TFCadMDI::resizeEvent(QResizeEvent* Event) {
  Resizing = 1;
  QMdiSubWindow::resizeEvent(Event);
  Resizing = 0;
  LayoutPending = 1;
  // Visibility comes first, because RefreshNameTabs activates the layouts and they must be
  // computed with the right bars shown.
  ShowRulersAndScrollBars();
  RefreshNameTabs();
}

void TFCadMDI::changeEvent(QEvent* Event) {
  QMdiSubWindow::changeEvent(Event);
  // Maximizing and restoring decide whether the name tabs are shown, so both the bars and the tabs
  // are worked out again.
  if (Event->type() == QEvent::WindowStateChange) {
    ShowRulersAndScrollBars();
    RefreshNameTabs();
  }
}

// The marks sit in the records and the totals beside them, and the two must agree. RecordsJustRead
// saves only the walk over the records; the summary and the counters are reset in either case.
// Both record lists are numbered from 1.
void TFCadMDI::ClearAllSelection(bool RecordsJustRead) {
  // A generation's records are read without marks: a walk over them would find none.
  if (!RecordsJustRead) {
    for (std::int32_t i = 1; i <= Elements.Count(); ++i) Elements[i].Attr.Tag = 0;
    for (std::int32_t i = 1; i <= BlockRecs.Count(); ++i) BlockRecs[i].Attr.Tag = 0;
  }
  SelectionSummary.ClearedAll(Elements);
  SelOnePicture = 0;
  SelMany = 0;
  SelOne = 0;
}

void TFCadMDI::ShowCursorMsg(const std::string& Text) {
  // The label is a child of the base panel, so the screen position of the cursor is converted to
  // that panel's coordinates.
  Msg->move(Pnl_MDIBase->mapFromGlobal(QCursor::pos()));
  Msg->setText(Q(Text));
  Msg->Interval = 500;
  Msg->ShowFor();
}

// Hands out pointers to the window's own members, so a reader or writer works directly on the
// drawing. They are valid only while the window lives. Note that Paper refers to FirstPaper, not
// to the member of the same name.
TKvdDrawingRefs TFCadMDI::DrawingRefs() {
  TKvdDrawingRefs r;
  r.Header = &Header;
  r.DrawData = &DrawData;
  r.InpData = &InpData;
  r.Paper = &FirstPaper;
  r.FrameName = &FrameName;
  r.FrameEntryTexts = &FrameTexts;
  r.Guides1 = &Guides1;
  r.Guides2 = &Guides2;
  r.StringPool = &Pool;
  r.Elements = &Elements;
  r.BlockRecs = &BlockRecs;
  r.HatchRecs = &HatchRecs;
  r.Blocks = &Blocks;
  r.Hatchings = &Hatchings;
  r.Pictures = &Pictures;
  r.Areas = &Areas;
  r.AreaPolys = &AreaPolys;
  return r;
}
