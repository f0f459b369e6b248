/*
 * Two dialogs work on one drawing window: a 4 by 4 grid of views of a layer group, and a smaller
 * one, opened from it, that copies or moves elements. ShowGroup gathers the element numbers per
 * layer, works out the view rectangles and repaints; PaintView then draws from those lists. After
 * a change the smaller dialog calls back, so that the grid is gathered again behind it. Changed is
 * carried from the smaller dialog to the grid, whose done saves the undo state.
 */
#include "app/dialogs/layers/layer_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <cmath>
#include <memory>

#include "app/dialogs/cad_progress.h"
#include "app/dialogs/dialog_placement.h"
#include "app/window/cad_mdi.h"
#include "app/window/render/draw_context.h"
#include "app/window/render/element_renderer.h"
#include "app/window/render/render_shared.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_extents.h"
#include "model/environment/message_box.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"

namespace {
QString Q(const std::string& Text) { return SjisToQString(Text); }

constexpr const char* PracticeSection = "LayerPracticeWindow";
// Keys and captions are indexed by TLayerKindBox, so their order must follow that enum; a changed
// order would tie the stored ticks to other kinds.
constexpr const char* PracticeKeys[lkCount] = {"Point", "Line", "Arc", "Text", "Image", "BlockG", "Poly"};
constexpr const char* PracticeCaptions[lkCount] = {"点", "線", "円・円弧", "文字", "画像", "ﾌﾞﾛｯｸ･ｸﾞﾙｰﾌﾟ", "多角形"};

QComboBox* NumberCombo(QWidget* Parent, const char* Name) {
  auto* c = new QComboBox(Parent);
  c->setObjectName(QString::fromLatin1(Name));
  for (int i = 0; i < 16; ++i) c->addItem(QString::number(i));
  return c;
}

// The layer the record filter of the view being painted passes.
int FilterLayer = -1;
// A free function passed by address can't carry a layer number, so PaintView leaves it in
// FilterLayer for the length of one paint.
std::int32_t OnFilterLayer(const TCadRec& Rec) { return Rec.Attr.Layer == FilterLayer ? 1 : 0; }
}  // namespace

// --- Move and copy ---

TFCad_LayerPractice::TFCad_LayerPractice(TFCadMDI& Drawing, QWidget* Owner) : QDialog(Owner), Drawing(Drawing) {
  setObjectName(QStringLiteral("FCad_LayerPractice"));
  setWindowTitle(Q("レイヤ移動・コピー"));
  setFixedSize(340, 227);
  lbl_Layer = new QLabel(Q("レイヤグループ　：　"), this);
  lbl_Layer->setObjectName(QStringLiteral("lbl_Layer"));
  lbl_Layer->setGeometry(8, 8, 200, 20);
  auto label = [this](const char* Text, int Y) {
    auto* l = new QLabel(Q(Text), this);
    l->setGeometry(8, Y, 130, 22);
  };
  label("対象元レイヤ番号", 34);
  CB1 = NumberCombo(this, "CB1");
  CB1->setGeometry(140, 34, 60, 22);
  label("対象先レイヤグループ", 62);
  CBG2 = NumberCombo(this, "CBG2");
  CBG2->setGeometry(140, 62, 60, 22);
  label("対象先レイヤ番号", 90);
  CB2 = NumberCombo(this, "CB2");
  CB2->setGeometry(140, 90, 60, 22);
  auto* kinds = new QWidget(this);
  kinds->setGeometry(8, 120, 324, 60);
  std::string name;
  const std::string ini = FormPosIniName();
  // Without an ini name the pointer stays null and the boxes start unticked.
  std::unique_ptr<TIniFile> file = ini.empty() ? nullptr : std::make_unique<TIniFile>(ini);
  for (int k = 0; k < lkCount; ++k) {
    chk[std::size_t(k)] = new QCheckBox(Q(PracticeCaptions[k]), kinds);
    chk[std::size_t(k)]->setObjectName(QStringLiteral("chk%1").arg(k + 1));
    // Four boxes to a row: k = 5 lands in column 1 of row 1, at x 80 and y 26.
    chk[std::size_t(k)]->setGeometry((k % 4) * 80, (k / 4) * 26, 80, 22);
    chk[std::size_t(k)]->setChecked(file && file->ReadBool(PracticeSection, PracticeKeys[k], false));
  }
  btnCopy = new QPushButton(Q("コピー"), this);
  btnCopy->setObjectName(QStringLiteral("btnCopy"));
  btnCopy->setGeometry(70, 190, 80, 28);
  btnMove = new QPushButton(Q("移動"), this);
  btnMove->setObjectName(QStringLiteral("btnMove"));
  btnMove->setGeometry(160, 190, 80, 28);
  btnClose = new QPushButton(Q("閉じる"), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setGeometry(250, 190, 80, 28);
  for (QPushButton* b : {btnCopy, btnMove, btnClose}) b->setAutoDefault(false);
  connect(btnCopy, &QPushButton::clicked, this, [this] { btnCopyClick(1); });
  connect(btnMove, &QPushButton::clicked, this, [this] { btnCopyClick(2); });
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TFCad_LayerPractice::showEvent(QShowEvent* Event) {
  // SourceGroup is set by the caller after construction, so the label and the target group can't
  // be filled in before the first showing. Activated keeps a later showing from appending the
  // number to the label again.
  if (!Activated) {
    Activated = true;
    lbl_Layer->setText(lbl_Layer->text() + QString::number(SourceGroup));
    CBG2->setCurrentIndex(std::clamp(SourceGroup, 0, 15));
  }
  QDialog::showEvent(Event);
}

void TFCad_LayerPractice::btnCopyClick(int Tag) {
  // A layer number is its group times 16 plus its place in the group: group 2, layer 5 is 37.
  const int s = SourceGroup * 16 + CB1->currentIndex();
  const int d = CBG2->currentIndex() * 16 + CB2->currentIndex();
  if (s == d) {
    CadMessageDlg("対象元、対象先は違うレイヤ番号を選択してください", mtInformation, {mbOK});
    return;
  }
  TLayerKinds kinds{};
  for (int k = 0; k < lkCount; ++k) kinds[std::size_t(k)] = chk[std::size_t(k)]->isChecked();
  // Filled by position, so the order must match the members of TLayerPracticeData. All but the
  // last are references to the drawing's own data; the work changes the drawing at once.
  TLayerPracticeData data{Drawing.Elements, Drawing.Blocks, Drawing.BlockRecs, Drawing.Pictures,
                          Drawing.Pool,     Drawing.Ids,    Drawing.DrawData,  Drawing.DrawArea};
  TFCadProgress progress(this);
  progress.SetStopVisible(false);
  progress.SetMax(100);
  progress.SetPosition(1);
  progress.show();
  // The step callback runs the event loop, so the dialog is disabled to keep a second copy or move
  // from starting inside the first.
  setEnabled(false);
  int last = -1;
  const auto step = [&](int Percent) {
    // The callback comes for every element, but only a new percentage is shown; 100000 elements
    // then cost about a hundred updates instead of 100000.
    if (Percent == last) return;
    last = Percent;
    progress.SetPosition(Percent);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  bool changed = false;
  try {
    changed = Tag == 1 ? CopyLayerElements(data, s, d, kinds, step) : MoveLayerElements(data, s, d, kinds, step);
  } catch (...) {
    // Without this an exception would leave the dialog disabled for good.
    setEnabled(true);
    throw;
  }
  setEnabled(true);
  progress.hide();
  if (!changed) return;
  Changed = true;
  // The index is dropped before OnChanged, so that what the callback refreshes doesn't meet an
  // index from before the change.
  Drawing.InvalidateElementIndex();
  if (OnChanged) OnChanged();
}

void TFCad_LayerPractice::done(int Result) {
  // Closing by button, Escape or the title bar ends here, so the ticks are kept whichever way the
  // dialog is left.
  if (const std::string name = FormPosIniName(); !name.empty()) {
    TIniFile ini(name, TIniMode::InMemory);
    for (int k = 0; k < lkCount; ++k) ini.WriteBool(PracticeSection, PracticeKeys[k], chk[std::size_t(k)]->isChecked());
    ini.UpdateFile();
  }
  QDialog::done(Result);
}

// --- The layer view ---

TFCadLayer::TFCadLayer(TFCadMDI& Drawing, QWidget* Owner) : QDialog(Owner), Drawing(Drawing) {
  setObjectName(QStringLiteral("FCadLayer"));
  setWindowTitle(Q("レイヤ一覧"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  for (int g = 0; g < 16; ++g) {
    auto* b = new QToolButton(this);
    b->setObjectName(QStringLiteral("SB_Lay%1").arg(g));
    b->setText(QString::number(g));
    b->setCheckable(true);
    b->setAutoExclusive(true);
    b->setGeometry(4 + g * 30, 4, 28, 24);
    connect(b, &QToolButton::clicked, this, [this, g] { ShowGroup(g); });
    SB_Lay[std::size_t(g)] = b;
  }
  Button1 = new QPushButton(Q("整理"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  btnOk = new QPushButton(Q("閉じる(&C)"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  for (QPushButton* b : {Button1, btnOk}) b->setAutoDefault(false);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  pnlarea = new QWidget(this);
  pnlarea->setObjectName(QStringLiteral("pnlarea"));
  for (int n = 0; n < 16; ++n) {
    auto* v = new TQPaintBox(pnlarea);
    v->setObjectName(QStringLiteral("DrawArea%1").arg(n));
    v->SetColor(BackgroundColour());
    v->SetMinW(0.1);
    v->OnPaint = [this, n](TQPaintBox&) { PaintView(n); };
    // Reads ViewRects when it is called, so it fits the group shown at that moment, not the one
    // shown when the view was built.
    v->OnZoomAll = [this, n](TQPaintBox& B) {
      const TRect2D& r = ViewRects[std::size_t(n)];
      B.ZoomArea(r.MinX, r.MinY, r.MaxX, r.MaxY);
    };
    DrawArea[std::size_t(n)] = v;
    auto* l = new QLabel(pnlarea);
    l->setObjectName(QStringLiteral("lbl%1").arg(n));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Raised);
    lbl[std::size_t(n)] = l;
  }
  RestoreDialogPlacement(*this, "LayerViewWindow", 792, 573);
}

TFCadLayer::~TFCadLayer() = default;

// Places sixteen cells, each a 16 pixel caption above its view. For a panel 792 wide, pw is (792 -
// 8) / 4 = 196 and the columns start 198 apart, so the last one ends at 790. The lower limits keep
// sizes positive in a tiny window: ph is at least 20, which leaves the view 4 pixels. It touches
// children made by the constructor, so they must exist first.
void TFCadLayer::LayoutPanels() {
  const int w = width(), h = height();
  Button1->setGeometry(w - 200, 4, 90, 24);
  btnOk->setGeometry(w - 104, 4, 100, 24);
  pnlarea->setGeometry(0, 32, w, std::max(40, h - 32));
  const int W = pnlarea->width(), H = pnlarea->height();
  const int pw = std::max(10, (W - 8) / 4), ph = std::max(20, (H - 8) / 4);
  for (int n = 0; n < 16; ++n) {
    const int x = (n % 4) * (pw + 2), y = (n / 4) * (ph + 2);
    lbl[std::size_t(n)]->setGeometry(x, y, pw, 16);
    DrawArea[std::size_t(n)]->setGeometry(x, y + 16, pw, ph - 16);
  }
}

void TFCadLayer::resizeEvent(QResizeEvent* Event) {
  QDialog::resizeEvent(Event);
  LayoutPanels();
}

void TFCadLayer::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (Activated) return;
  Activated = true;
  // The order matters: the views need their size before ShowGroup zooms them, and RefreshGroups
  // sets PaintEnabled, without which PaintView draws nothing.
  LayoutPanels();
  RefreshGroups();
  // Opens on the group of the current input layer, its upper four bits: layer 37 gives group 2.
  const int g = (Drawing.InpData.Layer >> 4) & 15;
  // setChecked doesn't emit clicked, so the group has to be shown by the explicit call that
  // follows.
  SB_Lay[std::size_t(g)]->setChecked(true);
  ShowGroup(g);
}

void TFCadLayer::RefreshGroups() {
  for (int g = 0; g < 16; ++g) {
    QToolButton* b = SB_Lay[std::size_t(g)];
    // With no GroupHasElements set, each group is marked as empty.
    const bool has = GroupHasElements && GroupHasElements(g);
    QFont f = b->font();
    f.setBold(has);
    f.setUnderline(has);
    b->setFont(f);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, has ? QColor(Qt::blue) : QColor(Qt::black));
    b->setPalette(p);
  }
  PaintEnabled = true;
}

namespace {
// Widens E by the bounds of R (its area's frame when the areas clip their elements).
void UniteLayerViewBounds(const TCadRec& r, const TAry_CadCutArea& Areas, bool clip, TRect2D& e) {
  TRect2D b;
  const std::size_t area = r.Attr.ParentNo;
  // Parent number 0 means no area. A number past the end of Areas takes the other branch instead
  // of being used as an index.
  if (area != 0 && clip && area < Areas.size()) {
    const TCadCutArea& a = Areas[area];
    b = {a.OrgX, a.OrgY, a.OrgX + a.Width, a.OrgY + a.Height};
  } else {
    double ox = 0, oy = 0;
    AreaOrigin(r.Attr.ParentNo, ox, oy, Areas);
    RotatedBoxBounds(r.Box, b, ox, oy);
  }
  // One infinite or NaN bound would spoil the rectangle of the whole layer, so such an element
  // doesn't count.
  if (!std::isfinite(b.MinX) || !std::isfinite(b.MinY) || !std::isfinite(b.MaxX) || !std::isfinite(b.MaxY)) return;
  // Both x values are compared for the minimum and the maximum, because the bounds may be
  // reversed: an area at 10 with width -4 gives MinX 10 and MaxX 6, and the union still runs from
  // 6 to 10.
  e.MinX = std::min({e.MinX, b.MinX, b.MaxX});
  e.MinY = std::min({e.MinY, b.MinY, b.MaxY});
  e.MaxX = std::max({e.MaxX, b.MinX, b.MaxX});
  e.MaxY = std::max({e.MaxY, b.MinY, b.MaxY});
}

// An inside-out start: the minimum lies above the maximum, so the first element replaces both. If
// none comes, the rectangle stays inverted, which is how LayerViewRect recognises an empty layer.
constexpr TRect2D NoLayerViewBounds{2147483647.0, 2147483647.0, -2147483646.0, -2147483646.0};

// The view rectangle from the united bounds: widened by 3, or the paper when empty
// (the extents would otherwise stay at the start values).
TRect2D LayerViewRect(const TRect2D& e, const TFCadMDI& Drawing) {
  if (!(e.MinX <= e.MaxX && e.MinY <= e.MaxY)) return {0, 0, Drawing.Paper.Width, Drawing.Paper.Height};
  return {e.MinX - 3, e.MinY - 3, e.MaxX + 3, e.MaxY + 3};
}
}  // namespace

// Gives the same rectangle as ShowGroup does for a view, but scans the whole drawing, so it works
// for layers outside the shown group and doesn't depend on the gathered lists.
TRect2D TFCadLayer::LayerExtents(int Layer) const {
  TRect2D e = NoLayerViewBounds;
  const bool clip = RenderShared().ClipLock;
  for (const TCadRec& r : Drawing.Elements)
    if (r.Attr.Layer == Layer) UniteLayerViewBounds(r, Drawing.Areas, clip, e);
  return LayerViewRect(e, Drawing);
}

void TFCadLayer::CollectGroupElements() {
  for (auto& list : GroupElements) list.clear();
  const std::int32_t n = Drawing.Elements.Count();
  for (std::int32_t i = 1; i <= n; ++i) {
    const int layer = Drawing.Elements[i].Attr.Layer;
    // With group 2 shown, an element on layer 37 goes to list 5. Element numbers are stored,
    // counted from 1, rather than pointers.
    if (layer / 16 == ShownGroup) GroupElements[std::size_t(layer % 16)].push_back(i);
  }
  // These three record what the lists were made from: the address of the first record, the count
  // and the group. ElementsOfView compares them to tell whether the lists still fit.
  GroupElementsData = n > 0 ? &Drawing.Elements[1] : nullptr;
  GroupElementsCount = n;
  GroupElementsGroup = ShownGroup;
}

const std::vector<std::int32_t>& TFCadLayer::ElementsOfView(int View) {
  const std::int32_t n = Drawing.Elements.Count();
  // Notices another group, another count or an array that was reallocated. A layer number changed
  // in place alters none of these, so after a move the lists are renewed by calling ShowGroup.
  if (GroupElementsGroup != ShownGroup || GroupElementsCount != n || (n > 0 && GroupElementsData != &Drawing.Elements[1]))
    CollectGroupElements();
  return GroupElements[std::size_t(View)];
}

// Sets the captions, gathers the elements, computes the sixteen rectangles and then zooms and
// repaints each view. It doesn't touch the group buttons; a caller that isn't a button click has
// to check the right one.
void TFCadLayer::ShowGroup(int Group) {
  ShownGroup = std::clamp(Group, 0, 15);
  for (int n = 0; n < 16; ++n) {
    const int layer = ShownGroup * 16 + n;
    DrawArea[std::size_t(n)]->setProperty("kvTag", layer);
    char caption[64];
    std::snprintf(caption, sizeof caption, "[ﾚｲﾔ %2d-%2d] ", ShownGroup, n);
    lbl[std::size_t(n)]->setText(Q(caption + Drawing.DrawData.Layers[std::size_t(layer)].Name));
  }
  // The elements may have changed layers since the last showing: gathered again.
  CollectGroupElements();
  const bool clip = RenderShared().ClipLock;
  for (int n = 0; n < 16; ++n) {
    TRect2D e = NoLayerViewBounds;
    for (const std::int32_t i : GroupElements[std::size_t(n)]) UniteLayerViewBounds(Drawing.Elements[i], Drawing.Areas, clip, e);
    ViewRects[std::size_t(n)] = LayerViewRect(e, Drawing);
  }
  for (int n = 0; n < 16; ++n) {
    const TRect2D& r = ViewRects[std::size_t(n)];
    // The zoom precedes the repaint, so that the view is drawn with its new rectangle.
    DrawArea[std::size_t(n)]->ZoomArea(r.MinX, r.MinY, r.MaxX, r.MaxY);
    DrawArea[std::size_t(n)]->Repaint();
  }
}

// Draws the frames of the areas in use first and the elements over them. It takes the layer from
// ShownGroup and the elements from ElementsOfView, so a repaint between two showings visits only
// the layer's own records.
void TFCadLayer::PaintView(int View) {
  if (!PaintEnabled) return;
  TQPaintBox& box = *DrawArea[std::size_t(View)];
  const int layer = ShownGroup * 16 + View;
  TCanvas& c = box.GetCanvas();
  const std::vector<std::int32_t>& own = ElementsOfView(View);
  // The areas that hold elements of the layer.
  std::vector<bool> areas(Drawing.Areas.size(), false);
  for (const std::int32_t i : own) {
    const TCadRec& r = Drawing.Elements[i];
    if (r.Attr.ParentNo != 0 && r.Attr.ParentNo < areas.size()) areas[r.Attr.ParentNo] = true;
  }
  // Starts at 1, since 0 stands for an element outside the areas.
  for (std::size_t a = 1; a < areas.size(); ++a) {
    if (!areas[a]) continue;
    const TCadCutArea& ar = Drawing.Areas[a];
    const std::int32_t left = box.WorldToLocalX(ar.OrgX), bottom = box.WorldToLocalY(ar.OrgY);
    const std::int32_t right = box.WorldToLocalX(ar.OrgX + ar.Width), top = box.WorldToLocalY(ar.OrgY + ar.Height);
    c.SetPenColor(ScreenColour(ScreenColor::AreaFrame));
    c.SetPenMode(pmCopy);
    c.SetPenStyle(psSolid);
    c.SetPenWidth(1);
    c.SetBrushStyle(bsClear);
    c.Rectangle(left, top, right, bottom);
  }
  TDrawCadSource src;
  src.Pictures = &Drawing.Pictures;
  src.BlockRecs = &Drawing.BlockRecs;
  src.Pool = &Drawing.Pool;
  src.Blocks = &Drawing.Blocks;
  src.Areas = &Drawing.Areas;
  src.DrawData = &Drawing.DrawData;
  src.AreaPolys = &Drawing.AreaPolys;
  TDrawPass pass;
  // The pass holds pointers to src, the view and the canvas, so src has to outlive the drawing
  // loop.
  pass.Source = &src;
  pass.Box = &box;
  pass.Canvas = &c;
  pass.Filter = &OnFilterLayer;
  pass.TakeView();
  FilterLayer = layer;
  for (const std::int32_t i : own) {
    try {
      DrawCadRec(pass, Drawing.Elements[i]);
    } catch (const std::exception&) {
      // A damaged element is left out of the view.
    }
  }
  // Back to -1, which matches no record, as layer numbers start at 0.
  FilterLayer = -1;
}

void TFCadLayer::Button1Click() {
  TFCad_LayerPractice dlg(Drawing, this);
  // Has to be set before exec, because the first showing reads it for the label and the preset
  // target group.
  dlg.SourceGroup = ShownGroup;
  dlg.OnChanged = [this] {
    RefreshGroups();
    ShowGroup(ShownGroup);
  };
  dlg.exec();
  // Joined with the earlier value, so that opening the dialog again and closing it unused doesn't
  // forget a previous change.
  Changed = Changed || dlg.Changed;
  if (dlg.Changed) RefreshGroups();
}

void TFCadLayer::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Escape) {
    // reject leads to done, so Escape keeps the changes already made to the drawing and records
    // them for undo.
    reject();
    return;
  }
  QDialog::keyPressEvent(Event);
}

void TFCadLayer::done(int Result) {
  // Saved once on closing: several copies and moves made while the view was open become one undo
  // step.
  if (Changed) Drawing.OpeUndo.Save();
  if (const std::string name = FormPosIniName(); !name.empty()) {
    TIniFile ini(name, TIniMode::InMemory);
    SaveDialogPlacement(*this, "LayerViewWindow", ini);
    ini.UpdateFile();
  }
  Changed = false;  // recorded once, however often done is reached
  QDialog::done(Result);
}
