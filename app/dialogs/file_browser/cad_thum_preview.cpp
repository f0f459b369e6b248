// The file browser's preview box: its panel, the preview data set drawn with its areas,
// zoom (wheel, zoom all), the input record its mouse events fill and hand to the
// browser's operation items, the XOR overlay state, and the insertion base point.
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <utility>

#include "app/dialogs/file_browser/cad_thum.h"
#include "app/dialogs/file_browser/preview_snap.h"
#include "app/dialogs/file_browser/thum_readers.h"
#include "app/dialogs/file_browser/thum_settings.h"
#include "app/window/drawing_extents.h"
#include "app/window/drawing_painter.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "app/window/render/draw_context.h"
#include "app/window/render/element_renderer.h"
#include "components/controls/p_check.h"
#include "components/view/qpaint_box.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/program_path.h"

namespace {
// Program strings, literals included, go through the Shift-JIS conversion on their way to the
// widgets.
QString Q(const std::string& S) { return SjisToQString(S); }
}  // namespace

// Creates the widgets and connects the paint box's events. It must run before the other preview
// methods, which use these pointers unchecked. The views are not bound here: BindPreviewView does
// that.
void TFCadThum::BuildPreview() {
  auto* lay = new QVBoxLayout(pnl_BaseLeftBottom);
  lay->setContentsMargins(2, 2, 2, 2);
  lay->setSpacing(2);
  CHB_Dlg = new QCheckBox(Q("プレビュー"), pnl_BaseLeftBottom);
  CHB_Dlg->setChecked(true);
  lay->addWidget(CHB_Dlg);
  DrawAreaSub = new TQPaintBox(pnl_BaseLeftBottom);
  DrawAreaSub->setObjectName(QStringLiteral("DrawAreaSub"));
  DrawAreaSub->SetColor(0xFFFFFF);
  DrawAreaSub->setMinimumSize(100, 100);
  lay->addWidget(DrawAreaSub, 1);
  // Never shown by this method: ReadArgsFor hands this fixed 150 by 150 box to the readers as
  // their native surface.
  DrawArea = new TQPaintBox(this);
  DrawArea->setObjectName(QStringLiteral("DrawArea"));
  DrawArea->setGeometry(0, 0, 150, 150);
  DrawArea->hide();

  Pnl_Area = new QWidget(pnl_BaseLeftBottom);
  auto* areaLay = new QHBoxLayout(Pnl_Area);
  areaLay->setContentsMargins(0, 0, 0, 0);
  CHB_Area = new QCheckBox(Q("新規エリアを自動生成して読込"), Pnl_Area);
  CHB_Area->setToolTip(Q("新規エリアを自動生成して読込"));
  areaLay->addWidget(CHB_Area);
  // The area row starts closed. AdjustOptionsForKind opens it to 25 pixels for the kinds that can
  // use it.
  Pnl_Area->setFixedHeight(0);
  lay->addWidget(Pnl_Area);

  auto* scaleRow = new QHBoxLayout;
  LB_Scale = new QLabel(Q("読込み縮尺"), pnl_BaseLeftBottom);
  CB_Dlg_Scale = new QComboBox(pnl_BaseLeftBottom);
  CB_Dlg_Scale->setEditable(true);
  // A typed scale is used but not added to the list.
  CB_Dlg_Scale->setInsertPolicy(QComboBox::NoInsert);
  CB_Dlg_Scale->setMaxVisibleItems(20);
  CB_Dlg_Scale->setAttribute(Qt::WA_InputMethodEnabled, false);
  for (const char* s : {"1/1", "1/2", "1/5", "1/10", "1/30", "1/50", "1/60", "1/100", "1/200", "1/500", "1/1000"})
    CB_Dlg_Scale->addItem(QString::fromLatin1(s));
  CB_Dlg_Scale->setCurrentText(QStringLiteral("1/1"));
  CB_Dlg_Scale->lineEdit()->installEventFilter(this);
  // The activated signal follows a user's choice, not setCurrentText, so the scale handlers can
  // rewrite the text without calling themselves.
  connect(CB_Dlg_Scale, qOverload<int>(&QComboBox::activated), this, [this] { CB_Dlg_ScaleClick(); });
  CHB_TextScale = new QCheckBox(Q("↑文字列に反映する"), pnl_BaseLeftBottom);
  CHB_TextScale->setToolTip(Q("文字列にも縮尺を反映させる。"));
  scaleRow->addWidget(LB_Scale);
  scaleRow->addWidget(CB_Dlg_Scale, 1);
  lay->addLayout(scaleRow);
  lay->addWidget(CHB_TextScale);
  LB_Scale->hide();
  CB_Dlg_Scale->hide();
  CHB_TextScale->hide();

  RG_Ktn = new QGroupBox(Q("図面挿入基点"), pnl_BaseLeftBottom);
  auto* ktn = new QHBoxLayout(RG_Ktn);
  RG_KtnButtons = new QButtonGroup(RG_Ktn);
  const char* names[] = {"基点", "中心", "任意"};
  for (int i = 0; i < 3; ++i) {
    auto* r = new QRadioButton(Q(names[i]), RG_Ktn);
    // The ids carry meaning in RG_KtnClick: 0 is the drawing's origin, 1 the centre of its
    // extents, 2 a point picked with an operation.
    RG_KtnButtons->addButton(r, i);
    ktn->addWidget(r);
  }
  // idClicked comes from clicks only. After SetRG_KtnIndex the caller must run RG_KtnClick itself
  // if the choice is to take effect.
  connect(RG_KtnButtons, &QButtonGroup::idClicked, this, [this] { RG_KtnClick(); });
  lay->addWidget(RG_Ktn);

  QoiNone.Name = "QoiNone";
  QoiNone.Tag = 99;
  // The idle item has just a paint handler, which leads back to PaintPreview.
  QoiNone.OnPaint = [this](TQopeItem&) { QoiNonePaint(); };

  TQPaintBox& box = *DrawAreaSub;
  box.OnPaint = [this](TQPaintBox&) { DrawAreaSubPaint(); };
  box.OnZoomAll = [this](TQPaintBox&) { DrawAreaSubZoomAll(); };
  // The button and position are dropped here because DispatchPreviewInput reads the click and the
  // world coordinates from the box itself.
  box.OnMouseDown = [this](TQPaintBox&, TMouseButton, TShiftState, int, int) { DrawAreaSubMouseDown(); };
  box.OnMouseMove = [this](TQPaintBox&, TShiftState, int X, int Y) { DrawAreaSubMouseMove(X, Y); };
  box.OnMouseUp = [this](TQPaintBox&, TMouseButton, TShiftState, int, int) { DrawAreaSubMouseUp(); };
  box.OnMouseWheelDown = [this](TQPaintBox&, TShiftState, int X, int Y, bool& Handled) {
    DrawAreaSubMouseWheel(true, X, Y);
    Handled = true;
  };
  box.OnMouseWheelUp = [this](TQPaintBox&, TShiftState, int X, int Y, bool& Handled) {
    DrawAreaSubMouseWheel(false, X, Y);
    Handled = true;
  };
}

// Gives -1 while no button is checked.
int TFCadThum::RG_KtnIndex() const { return RG_KtnButtons->checkedId(); }

// An index without a button leaves the present choice as it is.
void TFCadThum::SetRG_KtnIndex(int Index) {
  if (QAbstractButton* b = RG_KtnButtons->button(Index)) b->setChecked(true);
}

// With a main window this is its own operation slot, so an assignment through the reference also
// changes the main window's state. Without one the browser's own field serves.
std::uint8_t& TFCadThum::OpeSlot() { return ThumHost.Main ? ThumHost.Main->OpeType : FOwnSlot; }

// Points at two doubles, X then Y, owned by the host or by the browser.
double* TFCadThum::InsertBase() { return ThumHost.InsertBase ? ThumHost.InsertBase : FOwnBase; }

// The snap index is made from the set's elements, so the two are emptied together. An index left
// behind would describe elements that are gone.
void TFCadThum::ClearPreviewSet() {
  ClearThumSet(Preview);
  PreviewSnapIndex.Clear();
}

// Collects the options as they stand at the moment of the call. The environment, surfaces and
// owner are borrowed pointers, so the result must not outlive the browser.
TThumReadArgs TFCadThum::ReadArgsFor(const std::string& FileName, bool Thumbnail) {
  TThumReadArgs a;
  a.FileName = FileName;
  a.Thumbnail = Thumbnail;
  a.InsertMode = ThumInsertMode;
  a.ScaleNum = ReadScaleNumer();
  a.ScaleDen = ReadScaleDenom();
  a.TextScale = CHB_TextScale->isChecked();
  a.LinkFile = CHB_InsertFile->Checked();
  a.LineWidthMode = ThumLineWidthMode;
  a.InsertEnv = &FInsertEnv;
  a.Surface = DrawAreaSub;
  a.NativeSurface = DrawArea;
  a.Owner = this;
  return a;
}

void TFCadThum::LoadPreviewFile() {
  // With several files selected the present preview stays. With none selected the empty path goes
  // on and clears it.
  if (SelectedFiles().size() >= 2) return;
  const std::vector<std::string> sel = SelectedFiles();
  LoadPreviewOf(sel.empty() ? std::string() : sel.front());
}

// Empties the preview, reads the file, measures it, fits the view and sets the base point, in that
// order because each step uses the one before. A file already loaded returns at once; an empty
// path never does, so it can serve to clear the box.
void TFCadThum::LoadPreviewOf(const std::string& path) {
  if (!path.empty() && SameTextAscii(path, FLoadedPreviewFile)) return;
  // Noted now because disabling Body for the read takes the focus from the list. It is given back
  // at the end.
  const bool listFocused = CurrentListView()->hasFocus();
  ClearPreviewSet();
  FPreviewFile = path;
  FPreviewEnv.LayerStates.fill(2);
  FPreviewEnv.FrameShown = 1;
  // The matching restore stands near the end of the method. A return added between the two would
  // leave the hourglass on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Insert mode starts from the environment the drawing will be inserted into; otherwise only the
  // line pattern, layer, pen and text style tables are fetched.
  if (ThumInsertMode) FPreviewEnv.Assign(&FInsertEnv);
  else
    GetEnvTables(FPreviewEnv.LinePatCount, FPreviewEnv.LinePats, FPreviewEnv.Layers, FPreviewEnv.Pens,
                 FPreviewEnv.TextStyles, true, true, true, true);
  InitGridRec(FPreviewEnv.GridRec);
  if (!path.empty()) {
    DrawAreaSub->SetScale(1.0);
    std::string ext = ExtractFileExt(path);
    for (char& c : ext)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (!DirectoryExists(path) && IsThumPreviewExt(ext)) {
      // Recorded before the read, so a file that fails or is not previewed is not tried again on
      // each selection.
      FLoadedPreviewFile = path;
      // DWG and SXF files would start an outside converter: they are not previewed.
      if (!IsThumConverterExt(ext)) {
        ++FPreviewReadCount;
        // Disabled while the readers run (a thumbnail run may have disabled it already).
        const bool enabled = Body->isEnabled();
        Body->setEnabled(false);
        std::string what;
        {
          // Counts reads that are under way, since they can nest. Only the end of the outermost
          // one starts the thumbnail work that had to wait, and the destructor does it even when
          // the reader throws.
          struct TPreviewRead {
            TFCadThum& B;
            explicit TPreviewRead(TFCadThum& B) : B(B) { ++B.PreviewReadDepth; }
            ~TPreviewRead() {
              if (--B.PreviewReadDepth > 0) return;
              // exchange reads the flag and clears it in one go, so a waiting step is started
              // once.
              if (std::exchange(B.ThumbStepWaiting, false))
                QTimer::singleShot(0, &B, [&B = B, run = B.ThumbRunNumber] {
                  if (run == B.ThumbRunNumber) B.ThumbStep();
                });
              if (std::exchange(B.RunWaiting, false)) B.RequestThumbnailRun();
            }
          } reading(*this);
          FLastPreviewRead = ReadThumFile(ReadArgsFor(path, false), Preview, what);
        }
        Body->setEnabled(enabled);
        // What the read could not do (a pipe or a folder under a drawing's name, a
        // reader's exception) is said as the open says it.
        if (!what.empty()) CadMessageDlg(what, mtError, {mbOK}, 0, this);
        const TThumReadResult& r = FLastPreviewRead;
        // A field the reader did not set keeps its former text.
        if (r.NameSet) EB_Dlg01->setText(Q(r.Name));
        if (r.MemoSet) EB_Dlg02->setText(Q(r.Memo));
        if (r.InfoSet) Memo_Dlg->setPlainText(Q(r.Info));
      }
    }
  }
  // The snap search's detection distance comes from the settings, whatever the file said.
  InitGridRec(FPreviewEnv.GridRec);
  // The tag is 1 only while the extents are measured and returns to 0 before the snap index is
  // built and the view is drawn.
  for (TCadRec& r : Preview.Elements) r.Attr.Tag = 1;
  // The base point starts at the origin for each file. RG_KtnClick below moves it to the centre
  // when that is chosen.
  InsertBase()[0] = InsertBase()[1] = 0;
  double x1, y1, x2, y2;
  const bool any = PreviewExtents(x1, y1, x2, y2);
  for (TCadRec& r : Preview.Elements) r.Attr.Tag = 0;
  // In insert mode the user snaps to the preview: the boxes its search reads are made
  // with the read, not at the first mouse move.
  if (ThumInsertMode) PreviewSnapIndex.Build(Preview);
  // The view is fitted twice: the first zoom gives InflateByBorderSpace a box already fitted to
  // the drawing, and the second takes in the border it adds. For X from 10 to 30 the centre is 20.
  if (any) {
    FPreviewCentre[0] = (x1 + x2) / 2;
    FPreviewCentre[1] = (y1 + y2) / 2;
    DrawAreaSub->ZoomArea(x1, y1, x2, y2);
    InflateByBorderSpace(*DrawAreaSub, x1, y1, x2, y2);
    DrawAreaSub->ZoomArea(x1, y1, x2, y2);
  } else {
    FPreviewCentre[0] = FPreviewCentre[1] = 0;
  }
  // Layers are unlocked, and shown ones get state 2, hidden ones 3. PreviewExtents counts states 1
  // and 2, so a later zoom all leaves hidden layers out.
  for (int l = 0; l < 256; ++l) {
    FPreviewEnv.Layers[std::size_t(l)].Locked = false;
    FPreviewEnv.LayerStates[std::size_t(l)] = FPreviewEnv.Layers[std::size_t(l)].Shown ? 2 : 3;
  }
  // Must come after the centre is known. It repaints for the choices 0 and 1 only, hence the
  // separate repaint for 2.
  RG_KtnClick();
  if (RG_KtnIndex() == 2) RepaintPreviewView(1);
  setWindowTitle(Q(ShownPathText(path)));
  QApplication::restoreOverrideCursor();
  // The kind is the extension without its dot: "plan.dwg" gives "DWG". A name without an extension
  // gives an empty kind.
  AdjustOptionsForKind(UpperCaseAscii(ExtractFileExt(path).size() > 1 ? ExtractFileExt(path).substr(1) : ""));
  if (listFocused) CurrentListView()->setFocus();
}

// Measures the elements of all kinds on the layers in state 1 or 2. When there is nothing to
// measure it returns false and leaves the four outputs unset, so callers must test the result
// first.
bool TFCadThum::PreviewExtents(double& X1, double& Y1, double& X2, double& Y2) {
  std::array<std::uint8_t, 21> kinds{};
  kinds.fill(1);
  std::array<std::uint8_t, 256> layers{};
  for (std::size_t l = 0; l < 256; ++l) layers[l] = FPreviewEnv.LayerStates[l] == 1 || FPreviewEnv.LayerStates[l] == 2;
  const TRect2D e = CalcDrawingExtents(*DrawAreaSub, false, 0, 0, kinds, layers, Preview.Elements, Preview.StringPool,
                                       Preview.Areas);
  // Written as a negated test so that NaN bounds count as empty too. A single point, with minimum
  // equal to maximum, is accepted.
  if (!(e.MinX <= e.MaxX && e.MinY <= e.MaxY)) return false;
  X1 = e.MinX, Y1 = e.MinY, X2 = e.MaxX, Y2 = e.MaxY;
  return true;
}

// --- Views ------------------------------------------------------------------------------

void TFCadThum::BindPreviewView(TViewRecord& View, TQPaintBox* Box, QLineEdit* Edit, std::int32_t DragColour,
                                std::int32_t ZoomColour, std::int32_t BackColour) {
  View.PaintBox = Box;
  // The first zoom waits for the first paint: DrawAreaSubPaint sees this property, clears it and
  // zooms to the record's rectangle.
  Box->setProperty("ZoomPending", true);
  Box->SetColor(BackColour);
  Box->SetJWColor(ZoomColour);
  Box->SetQPDragColor(DragColour);
  View.FocusEdit = Edit;
  // The edit is moved just beyond the top left corner, an 80 by 20 one to (-80, -20). It stays a
  // visible widget to Qt and can still take the focus, which a hidden one could not.
  if (Edit) Edit->move(-Edit->width(), -Edit->height());
}

// Views are numbered from 1 to 3 and 0 means none. The null test is needed because an unbound view
// holds null pointers, which a null sender would match.
std::uint8_t TFCadThum::FindPreviewView(const QObject* Sender) const {
  for (std::uint8_t v = 1; v <= 3; ++v) {
    const TViewRecord& r = PreviewViews[v];
    if (Sender && (Sender == r.PaintBox || Sender == r.FocusEdit)) return v;
  }
  return 0;
}

// The browser's two entries are written last, since copying the main window's table would
// overwrite them. Other slots stay null without a main window, so every use of the table tests its
// item.
void TFCadThum::SetupPreviewOpeItems() {
  PreviewOpeItems.fill(nullptr);
  if (ThumHost.Main) PreviewOpeItems = ThumHost.Main->OpeItems;
  PreviewOpeItems[OpeSlot::None] = &QoiNone;
  PreviewOpeItems[OpeSlot::Select] = ThumHost.ThumSelect;
}

// Only view 1 has a preview to paint. Requests for the others are ignored.
void TFCadThum::PaintPreview(std::uint8_t View) {
  if (View != 1 || !PreviewViews[1].PaintBox) return;
  TQPaintBox& box = *PreviewViews[1].PaintBox;
  const std::string text = "プレビューできません";
  if (DrawPreview(Preview, true, false, box)) {
    // The status line is cleared only while it still shows this message, so other text there
    // survives.
    if (StatusBar1->currentMessage() == Q(text)) StatusBar1->clearMessage();
    return;
  }
  // Nested inserts too many to draw: what is shown is not the drawing, and says so.
  TCanvas& c = box.GetCanvas();
  c.SetBrushStyle(bsClear);
  c.SetFontColor(InvertColour(BackgroundColour()));
  c.TextOut(8, 8, text);
  StatusBar1->showMessage(Q(text));
}

// Paints the base mark, then the area sheets, then the elements over them. The result is false
// when the count of cut insert paintings grew during this call, which means that the picture is
// incomplete.
bool TFCadThum::DrawPreview(const TKvdDrawingStore& Set, bool DrawBaseMark, bool, TPaintBoxView& Box) {
  const std::int64_t cutBefore = InsertPaintingsCut();
  TCanvas& c = Box.GetCanvas();
  c.SetPenColor(ScreenColour(ScreenColor::Selected));
  c.SetPenMode(pmCopy);
  c.SetPenStyle(psSolid);
  c.SetPenWidth(1);
  c.SetBrushStyle(bsClear);
  const std::int32_t count = Set.Elements.Count();
  if (DrawBaseMark && count >= 1) {
    // The host's own mark takes the place of the small circle when it supplies one.
    if (ThumHost.DrawBasePointMark) {
      ThumHost.DrawBasePointMark(Box);
    } else {
      const double* b = InsertBase();
      c.SetPenWidth(2);
      c.SetPenColor(ScreenColour(ScreenColor::MoveBase));
      const std::int32_t x = Box.WorldToLocalX(b[0]), y = Box.WorldToLocalY(b[1]);
      c.Ellipse(x - 2, y - 2, x + 3, y + 3);
      c.SetPenWidth(1);
    }
  }
  // Area 0 gets no sheet: the loop starts at 1.
  for (std::size_t n = 1; n < Set.Areas.size(); ++n) {
    const TCadCutArea& a = Set.Areas[n];
    if (!a.Visible) continue;
    // The area's origin is its lower left corner, while screen Y grows downwards, so the top is
    // found by subtracting. A bottom at 200 and a height of 120 pixels give a top at 80.
    const std::int32_t left = Box.WorldToLocalX(a.OrgX), bottom = Box.WorldToLocalY(a.OrgY);
    const std::int32_t top = bottom - Box.WorldToLocalLen(a.Height), right = left + Box.WorldToLocalLen(a.Width);
    const std::int32_t shadow = ScreenColour(ScreenColor::PaperShadow);
    // The shadow is two strips 4 pixels wide, one below and one to the right, shifted by 4. With
    // left 10, right 110 and bottom 200 the lower strip runs from 14 to 114 and from 200 to 204.
    c.FillRect(TCanvasRect{left + 4, bottom, right + 4, bottom + 4}, shadow);
    c.FillRect(TCanvasRect{right, top + 4, right + 4, bottom + 4}, shadow);
    c.SetPenWidth(1);
    c.SetPenColor(ScreenColour(ScreenColor::AreaFrame));
    c.SetPenStyle(psSolid);
    c.SetPenMode(pmCopy);
    c.SetBrushStyle(bsClear);
    c.Rectangle(left, top, right, bottom);
  }
  // The source and the pass only point into the set and the box, so neither may be replaced while
  // the elements are drawn.
  TDrawCadSource src;
  src.Pictures = &Set.Pictures;
  src.BlockRecs = &Set.BlockRecs;
  src.Pool = &Set.StringPool;
  src.Blocks = &Set.Blocks;
  src.Areas = &Set.Areas;
  src.DrawData = &Set.DrawData;
  src.AreaPolys = &Set.AreaPolys;
  TDrawPass pass;
  pass.Source = &src;
  pass.Box = &Box;
  pass.Canvas = &c;
  pass.TakeView();
  // Elements are numbered from 1, so the loop includes count itself.
  for (std::int32_t i = 1; i <= count; ++i) {
    try {
      DrawCadRec(pass, Set.Elements[i]);
    } catch (const std::exception&) {
      // A damaged element of a previewed file is left out; the rest still shows.
    }
  }
  return InsertPaintingsCut() == cutBefore;
}

// Repainting wipes the overlay and sets its state to 0. The request with state 2 then brings back
// whatever was last asked for.
void TFCadThum::DrawAreaSubPaint() {
  if (!PaintAttached) return;
  const std::uint8_t v = FindPreviewView(DrawAreaSub);
  if (v == 0) return;
  TViewRecord& r = PreviewViews[v];
  if (r.PaintBox->property("ZoomPending").toBool()) {
    r.PaintBox->setProperty("ZoomPending", false);
    r.PaintBox->ZoomArea(r.X1, r.Y1, r.X2, r.Y2);
  }
  RepaintPreviewView(v);
  SetPreviewXor(v, 2);
}

void TFCadThum::RepaintPreviewView(std::uint8_t View) {
  if (View < 1 || View > 3 || !PreviewViews[View].PaintBox) return;
  PreviewViews[View].XorState = 0;
  // The current operation's item paints if there is one, and it finds its view in XorView. The
  // remainder keeps any slot value inside the table.
  if (TQopeItem* item = PreviewOpeItems[OpeSlot() % OpeSlotCount]) {
    PreviewInput.XorView = View;
    item->DoPaint();
  } else {
    PaintPreview(View);
  }
}

void TFCadThum::QoiNonePaint() { PaintPreview(PreviewInput.XorView); }

// State 2 means the last requested state. If that was 1, a repaint leaves XorState at 0, the
// request becomes 1 and the overlay is drawn again. An unchanged state returns early, because
// drawing an XOR figure twice would erase it.
void TFCadThum::SetPreviewXor(std::uint8_t View, std::int32_t State) {
  if (View < 1 || View > 3 || !PreviewViews[View].PaintBox) return;
  TViewRecord& r = PreviewViews[View];
  if (State == 2) State = r.LastXorRequest;
  if (State == r.XorState) return;
  r.XorState = State;
  r.LastXorRequest = State;
  if (TQopeItem* item = PreviewOpeItems[OpeSlot() % OpeSlotCount]) {
    PreviewInput.XorView = View;
    item->DoDrawX(State);
  }
}

// Copies the box's mouse state into the input record and runs the current item. View 0, which
// FindPreviewView gives for an unknown box, is refused here.
void TFCadThum::DispatchPreviewInput(std::uint8_t View) {
  if (View < 1 || View > 3 || !PreviewViews[View].PaintBox) return;
  TQPaintBox& box = *PreviewViews[View].PaintBox;
  PreviewInput.View = View;
  PreviewInput.Ope = OpeSlot();
  PreviewInput.Event = box.LastClick;
  PreviewInput.CurX = box.MouseWorldX;
  PreviewInput.CurY = box.MouseWorldY;
  PreviewInput.DragStartX = box.DragStartX;
  PreviewInput.DragStartY = box.DragStartY;
  PreviewInput.DragEndX = box.DragEndX;
  PreviewInput.DragEndY = box.DragEndY;
  // Ctrl is added to the event code as an offset, so an item sees a different event with the key
  // held.
  if (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) PreviewInput.Event += OpeEvent::Ctrl;
  TQopeItem* item = PreviewOpeItems[OpeSlot() % OpeSlotCount];
  if (!item) return;
  // An item's input can lead to another dispatch. The depth is then 2, and AfterInputStep runs
  // only once it is back to 0, when no item is still at work.
  ++FInputDepth;
  item->DoInput();
  --FInputDepth;
  if (FInputDepth == 0 && ThumHost.AfterInputStep) ThumHost.AfterInputStep();
}

// The last overlay request is cleared as well, or the next repaint would ask the new operation for
// the old one's overlay.
void TFCadThum::InitPreviewOpe() {
  PreviewInput = TOpeInput{};
  for (TViewRecord& v : PreviewViews) v.LastXorRequest = 0;
  if (TQopeItem* item = PreviewOpeItems[OpeSlot() % OpeSlotCount]) item->DoInit();
}

// Acts on the item in the slot now, so it must be called before the slot changes.
void TFCadThum::FinalPreviewOpe() {
  if (PreviewViews[1].PaintBox) PreviewViews[1].PaintBox->SetFocusToView();
  if (TQopeItem* item = PreviewOpeItems[OpeSlot() % OpeSlotCount]) item->DoFinal();
}

void TFCadThum::ShowPreviewCursorPos(int X, int Y) {
  TQPaintBox& box = *DrawAreaSub;
  char text[64];
  // The main window and its size fields are optional. The browser's own status bar gets the
  // position in any case.
  if (TMainLink* m = ThumHost.Main) {
    if (m->EB_DrawAreaSizeX) m->EB_DrawAreaSizeX->setText(QString::number(box.width()));
    if (m->EB_DrawAreaSizeY) m->EB_DrawAreaSizeY->setText(QString::number(box.height()));
  }
  // The number is padded on the right to 8 characters, so 12.5 becomes "12.50" and three spaces
  // and the text keeps its width.
  std::snprintf(text, sizeof text, "X=%-8.2f", box.LocalToWorldX(X));
  const std::string xs = text;
  std::snprintf(text, sizeof text, "Y=%-8.2f", box.LocalToWorldY(Y));
  const std::string ys = text;
  if (TMainLink* m = ThumHost.Main) {
    m->SetStatusPanel(2, xs);
    m->SetStatusPanel(3, ys);
  }
  StatusBar1->showMessage(Q(xs + "  " + ys));
}

// --- Mouse and zoom ---------------------------------------------------------------------

void TFCadThum::DrawAreaSubMouseDown() {
  const std::uint8_t v = FindPreviewView(DrawAreaSub);
  if (v == 0) return;
  // Takes the focus from the main window's widget before the view gets it.
  if (TMainLink* m = ThumHost.Main)
    if (QWidget* f = m->MainWidget().focusWidget()) f->clearFocus();
  PreviewViews[v].PaintBox->SetFocusToView();
  DispatchPreviewInput(v);
}

void TFCadThum::DrawAreaSubMouseMove(int X, int Y) {
  // The view is not tested here because the dispatch itself refuses 0.
  DispatchPreviewInput(FindPreviewView(DrawAreaSub));
  ShowPreviewCursorPos(X, Y);
}

void TFCadThum::DrawAreaSubMouseUp() {
  const std::uint8_t v = FindPreviewView(DrawAreaSub);
  if (v == 0) return;
  PreviewViews[v].PaintBox->SetFocusToView();
  DispatchPreviewInput(v);
}

void TFCadThum::DrawAreaSubMouseWheel(bool Down, int X, int Y) {
  TQPaintBox& box = *DrawAreaSub;
  // Zooms about the point under the cursor. From a scale of 2, wheel down gives 2.3 and wheel up
  // gives 1.7.
  box.ZoomAt(box.LocalToWorldX(X), box.LocalToWorldY(Y), box.Scale() * (Down ? 1.15 : 0.85));
  box.Repaint();
}

void TFCadThum::DrawAreaSubZoomAll() {
  TQPaintBox& box = *DrawAreaSub;
  // The box is an input to the extents, so each zoom all starts from the same scale. With an empty
  // preview the scale stays at 1.
  box.SetScale(1.0);
  double x1, y1, x2, y2;
  if (!PreviewExtents(x1, y1, x2, y2)) return;
  box.ZoomArea(x1, y1, x2, y2);
  InflateByBorderSpace(box, x1, y1, x2, y2);
  box.ZoomArea(x1, y1, x2, y2);
}

void TFCadThum::CHB_DlgClick() {
  if (CHB_Dlg->isChecked()) {
    DrawAreaSub->show();
    // Showing the box again reads a file only if none is loaded.
    if (FLoadedPreviewFile.empty()) LoadPreviewFile();
  } else {
    DrawAreaSub->hide();
    QPalette p = pnl_BaseLeftBottom->palette();
    p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    // A plain widget paints its palette's window colour only with this on.
    pnl_BaseLeftBottom->setAutoFillBackground(true);
    pnl_BaseLeftBottom->setPalette(p);
  }
}

// The order matters: the old operation is ended while its item is still in the slot, then the slot
// changes, then the new one starts with a clean input record. Choice 2 puts 1 in the slot and
// leaves the base point to that operation; the others set the point here and repaint to show it.
void TFCadThum::RG_KtnClick() {
  FinalPreviewOpe();
  const int k = RG_KtnIndex();
  OpeSlot() = k == 2 ? 1 : 0;
  InitPreviewOpe();
  if (k == 1 || k == 0) {
    InsertBase()[0] = k == 1 ? FPreviewCentre[0] : 0;
    InsertBase()[1] = k == 1 ? FPreviewCentre[1] : 0;
    if (PreviewViews[1].PaintBox) PreviewViews[1].PaintBox->Repaint();
  }
}

// --- Snapping ---------------------------------------------------------------------------

bool TFCadThum::ClipLock() const { return ThumHost.ClipLock && ThumHost.ClipLock(); }

void TFCadThum::SnapPreviewPoint(TSnapSet Mask, double Scale, double CursorX, double CursorY, double& X, double& Y,
                                 TCad_SnapType& SnapKind) {
  // The preview stays as read while the mouse moves over it: the boxes are made once.
  if (!PreviewSnapIndex.BuiltFor(Preview)) PreviewSnapIndex.Build(Preview);
  // The search object lives for one call, while the index is kept between calls. That spares each
  // mouse move the work of making the boxes.
  TPreviewSnap search(Preview, *DrawAreaSub, ClipLock());
  search.UseIndex(&PreviewSnapIndex);
  search.SnapPreviewPoint(Mask, Scale, CursorX, CursorY, X, Y, SnapKind);
}
