/*
 * Implements the dialogs that name a block, insert one and manage the definitions of a drawing.
 * The two list dialogs share a base form that fills Blocks from DrawingWindow, shows them through
 * a model reading that same vector, and previews a block by painting a single temporary insert
 * element with the normal element drawing. DrawingWindow therefore has to be set before the list
 * is built. The insert dialog hands its values back through the contract fields after OK, while
 * the management dialog edits the drawing at once and records that in Changed. Both list dialogs
 * store their state whenever they close.
 */
#include "app/dialogs/blocks/block_dialogs.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QPointer>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <cmath>

#include "app/dialogs/cad_progress.h"
#include "app/dialogs/dialog_placement.h"
#include "app/window/cad_mdi.h"
#include "app/window/drawing_extents.h"
#include "app/window/drawing_painter.h"
#include "app/window/render/draw_context.h"
#include "app/window/render/element_renderer.h"
#include "app/window/selection/element_array_services.h"
#include "components/view/qpaint_box.h"
#include "foundation/sjis_string.h"
#include "model/entities/block_content.h"
#include "model/environment/message_box.h"
#include "platform/codepage.h"
#include "platform/float_text.h"
#include "platform/ini_file.h"
#include "platform/named_child.h"

namespace {
QString Q(const std::string& Text) { return SjisToQString(Text); }
std::string S(const QString& Text) { return QStringToSjis(Text); }

// A missing edit, text that is not a number, and an infinite or NaN value all give Default, so
// callers need no checks of their own.
double EditValue(const QLineEdit* E, double Default) {
  double v = 0;
  if (!E || !TryStrToFloat(S(E->text()).c_str(), v) || !std::isfinite(v)) return Default;
  return v;
}

QLineEdit* NumberEdit(QWidget* Parent, const char* Name, const char* Text) {
  auto* e = new QLineEdit(QString::fromLatin1(Text), Parent);
  e->setObjectName(QString::fromLatin1(Name));
  e->setAlignment(Qt::AlignRight);
  return e;
}
}  // namespace

// The rows of a block list: name, record count and, for the management list, used.
class TBlockListModel : public QAbstractListModel {
public:
  // Blocks is a reference to the form's own vector, not a copy: after the form refills it, Reset
  // is enough to bring the view up to date.
  TBlockListModel(const std::vector<TListedBlock>& Blocks, bool WithUsed, QObject* Parent)
      : QAbstractListModel(Parent), Blocks(Blocks), WithUsed(WithUsed) {}
  int rowCount(const QModelIndex& Parent = QModelIndex()) const override {
    // A valid parent means a row of this flat list, and rows have no children.
    return Parent.isValid() ? 0 : int(Blocks.size());
  }
  QVariant data(const QModelIndex& Index, int Role) const override {
    if (!Index.isValid() || Index.row() >= int(Blocks.size())) return {};
    const TListedBlock& b = Blocks[std::size_t(Index.row())];
    if (Role == Qt::DisplayRole) return Q(b.Name);
    if (Role == Qt::UserRole) return b.Count;
    // An invalid value, not an empty mark, tells the view that this list has no used column; the
    // delegate then draws an empty text.
    if (Role == Qt::UserRole + 1) return WithUsed ? QVariant(Q(b.Used ? "有" : "無")) : QVariant();
    // Thumbnails go by row number and may be fewer than the rows, or none in the report style;
    // such rows simply have no icon.
    if (Role == Qt::DecorationRole && Index.row() < Thumbnails.size()) return Thumbnails[Index.row()];
    return {};
  }
  // The vector has already been changed when this is called, so nothing happens between begin and
  // end. The reset makes the view read everything again and also drops its selection without a
  // selectionChanged signal.
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  QList<QPixmap> Thumbnails;

private:
  const std::vector<TListedBlock>& Blocks;
  bool WithUsed;
};

namespace {
// The report look: name, then the count at 200 and the used mark at 280 pixels.
class TReportDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  bool Report = true;
  void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    // In the thumbnail style the standard painting is used, which draws the icon from
    // DecorationRole above the name.
    if (!Report) return QStyledItemDelegate::paint(P, Option, Index);
    const bool selected = Option.state & QStyle::State_Selected;
    P->fillRect(Option.rect, selected ? Option.palette.highlight() : Option.palette.base());
    P->setPen(selected ? Option.palette.highlightedText().color() : Option.palette.text().color());
    // All columns count from this inset edge: with a row starting at 0 the name takes 4 to 200,
    // the count is right-aligned to end at 280, and the used mark starts at 294.
    QRect r = Option.rect.adjusted(4, 0, 0, 0);
    P->drawText(QRect(r.left(), r.top(), 196, r.height()), Qt::AlignLeft | Qt::AlignVCenter, Index.data().toString());
    P->drawText(QRect(r.left() + 200, r.top(), 76, r.height()), Qt::AlignRight | Qt::AlignVCenter,
                QString::number(Index.data(Qt::UserRole).toInt()));
    P->drawText(QRect(r.left() + 290, r.top(), 76, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                Index.data(Qt::UserRole + 1).toString());
  }
  QSize sizeHint(const QStyleOptionViewItem& O, const QModelIndex& I) const override {
    return Report ? QSize(380, 20) : QStyledItemDelegate::sizeHint(O, I);
  }
};
}  // namespace

// --- Block name ---

TFCadBlockName::TFCadBlockName(QWidget* Owner) : QDialog(Owner) {
  setObjectName(QStringLiteral("FCadBlockName"));
  setWindowTitle(Q("ブロック定義"));
  setFixedSize(300, 181);
  auto* l = new QLabel(Q("ブロック名称"), this);
  l->setObjectName(QStringLiteral("lbl_name"));
  l->setGeometry(10, 10, 100, 20);
  CB_Name = new QComboBox(this);
  CB_Name->setObjectName(QStringLiteral("CB_Name"));
  CB_Name->setEditable(true);
  CB_Name->setInsertPolicy(QComboBox::NoInsert);
  CB_Name->setGeometry(10, 32, 280, 24);
  GB1 = new QGroupBox(Q("基点"), this);
  GB1->setGeometry(10, 62, 280, 76);
  auto* lx = new QLabel(Q("X："), GB1);
  lx->setGeometry(8, 20, 24, 20);
  EX = NumberEdit(GB1, "EX", "0");
  EX->setGeometry(32, 20, 120, 22);
  auto* ly = new QLabel(Q("Y："), GB1);
  ly->setGeometry(8, 46, 24, 20);
  EY = NumberEdit(GB1, "EY", "0");
  EY->setGeometry(32, 46, 120, 22);
  SpeedButton1 = new QPushButton(Q("基点を指示"), GB1);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setGeometry(170, 30, 100, 28);
  BitBtn1 = new QPushButton(Q("ＯＫ"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setGeometry(110, 146, 86, 28);
  BitBtn2 = new QPushButton(Q("キャンセル"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn2->setGeometry(204, 146, 86, 28);
  // Without auto-default buttons, Enter in the name or a coordinate field does not press one of
  // them and close the dialog.
  for (QPushButton* b : {SpeedButton1, BitBtn1, BitBtn2}) b->setAutoDefault(false);
  // Picking the base point closes the dialog with its own code; ShowModal still copies the fields
  // back, so the caller can open it again with what was typed.
  connect(SpeedButton1, &QPushButton::clicked, this, [this] { done(mrBlockPickBase); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { done(mrBlockCancel); });
}

// Takes the height of the group box out of the form and moves the buttons up by it: 181 - 76 gives
// 105, and the buttons go from 146 to 70. Call it once per dialog, as each call subtracts again.
void TFCadBlockName::HideBasePoint() {
  GB1->hide();
  setFixedSize(width(), height() - GB1->height());
  BitBtn1->move(BitBtn1->x(), BitBtn1->y() - GB1->height());
  BitBtn2->move(BitBtn2->x(), BitBtn2->y() - GB1->height());
}

void TFCadBlockName::BitBtn1Click() {
  // For a group the name field is hidden, and OK then passes without a name check.
  if (!CB_Name->isHidden()) {
    const std::string name = TrimZenSpaces(S(CB_Name->currentText()));
    // The trimmed name goes back into the field because ShowModal reads the result from there.
    CB_Name->setEditText(Q(name));
    if (name.empty()) {
      CadMessageDlg("ブロック名称が入力されていません", mtWarning, {mbOK});
      return;
    }
    // When renaming, OldName is itself among the listed names, so leaving it unchanged must not
    // count as a duplicate. With OldName empty every listed name is compared.
    if (name != OldName) {
      for (int i = 0; i < CB_Name->count(); ++i) {
        // The comparison runs on Unicode text, so ignoring case works on whole characters and not
        // on single Shift_JIS bytes.
        if (Q(name).compare(CB_Name->itemText(i), Qt::CaseInsensitive) == 0) {
          CadMessageDlg("すでに同じブロック名称が存在します", mtWarning, {mbOK});
          return;
        }
      }
    }
  }
  done(mrBlockOk);
}

// Copies the contract fields into the widgets, runs the dialog and copies them back. The
// contract's EX and EY need their class name here, because the edit widgets of the same names hide
// them.
int TFCadBlockName::ShowModal() {
  CB_Name->clear();
  for (const std::string& n : Names) CB_Name->addItem(Q(n));
  // Set after the items are added, since the first item added to an empty combo box becomes
  // current and puts its own text into the field.
  CB_Name->setEditText(Q(Name));
  EX->setText(Q(TBlockNameDialogContract::EX));
  EY->setText(Q(TBlockNameDialogContract::EY));
  if (!NameShown) {
    CB_Name->hide();
    NamedChild<QLabel>(*this, "lbl_name")->hide();
  }
  const int result = exec();
  Name = S(CB_Name->currentText());
  TBlockNameDialogContract::EX = S(EX->text());
  TBlockNameDialogContract::EY = S(EY->text());
  // Escape and the window's close button end with QDialog's 0, which is turned into mrBlockCancel
  // here. The fields have been copied back even then, so callers must look at the result first.
  return result == mrBlockOk || result == mrBlockPickBase ? result : mrBlockCancel;
}

// --- The list dialogs ---

TBlockListForm::TBlockListForm(QWidget* Owner, const char* Section, int DefaultWidth, int DefaultHeight, bool WithUsed)
    : QDialog(Owner), Section(Section), WithUsed(WithUsed) {
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  LV = new QListView(this);
  LV->setObjectName(QStringLiteral("LV"));
  LV->setSelectionMode(QAbstractItemView::SingleSelection);
  LV->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // SetListStyle casts the view's delegate back to TReportDelegate without a check, so this view
  // must keep a delegate of that type.
  LV->setItemDelegate(new TReportDelegate(LV));
  Model = new TBlockListModel(Blocks, WithUsed, this);
  LV->setModel(Model);
  // The view gets its selection model from setModel, so this connection has to come after it.
  connect(LV->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { LVSelectItem(); });
  SB_ListPtn1 = new QToolButton(this);
  SB_ListPtn1->setObjectName(QStringLiteral("SB_ListPtn1"));
  SB_ListPtn1->setText(Q("詳細"));
  SB_ListPtn1->setToolTip(Q("詳細"));
  SB_ListPtn2 = new QToolButton(this);
  SB_ListPtn2->setObjectName(QStringLiteral("SB_ListPtn2"));
  SB_ListPtn2->setText(Q("サムネイル"));
  SB_ListPtn2->setToolTip(Q("サムネイル"));
  // The two buttons exclude each other, which lets ListStyle look at the second one alone.
  for (QToolButton* b : {SB_ListPtn1, SB_ListPtn2}) b->setCheckable(true), b->setAutoExclusive(true);
  SB_ListPtn1->setChecked(true);
  connect(SB_ListPtn1, &QToolButton::clicked, this, [this] { SetListStyle(1); });
  connect(SB_ListPtn2, &QToolButton::clicked, this, [this] { SetListStyle(2); });
  DrawArea = new TQPaintBox(this);
  DrawArea->setObjectName(QStringLiteral("DrawArea"));
  DrawArea->SetColor(BackgroundColour());
  DrawArea->SetMinW(0.1);
  // The handler reads PreviewRec at paint time, so replacing the record and repainting is all a
  // new preview needs; with no record nothing is drawn.
  DrawArea->OnPaint = [this](TQPaintBox& B) { PaintPreview(B, PreviewRec.get()); };
  DrawArea->OnZoomAll = [this](TQPaintBox& B) {
    if (PreviewRec) FitPreview(B, *PreviewRec);
  };
  DrawAreaSub = new TQPaintBox(this);
  DrawAreaSub->setObjectName(QStringLiteral("DrawAreaSub"));
  DrawAreaSub->SetColor(BackgroundColour());
  DrawAreaSub->SetMinW(0.1);
  // The hidden box has the size of a thumbnail; the copy in BuildThumbnails and the icon size in
  // SetListStyle use the same 150 pixels and must change with it.
  DrawAreaSub->setFixedSize(150, 150);
  DrawAreaSub->hide();
  CHB_Dlg = new QCheckBox(Q("プレビュー"), this);
  CHB_Dlg->setObjectName(QStringLiteral("CHB_Dlg"));
  CHB_Dlg->setChecked(true);
  RestoreDialogPlacement(*this, Section, DefaultWidth, DefaultHeight);
}

TBlockListForm::~TBlockListForm() = default;

// Refills Blocks from the drawing. Pointers from SelectedBlock are dead afterwards, and the
// selection is gone through the model reset.
void TBlockListForm::BuildList() {
  const TFCadMDI* d = DrawingWindow;
  // Empty arrays take the place of the drawing's own when there is no drawing, so that ListBlocks
  // always gets valid references.
  static const TAry_CadRec none;
  static const TAry_BlockG noBlocks;
  Blocks = ListBlocks(d ? d->Blocks : noBlocks, d ? d->BlockRecs : none, d ? d->Elements : none, WithUsed);
  // The old thumbnails belong to the old row numbers and would show beside the wrong blocks after
  // the reset.
  Model->Thumbnails.clear();
  Model->Reset();
  if (ListStyle() == 2) BuildThumbnails();
}

// Gives null without a selection. The pointer leads into Blocks and holds only until the next
// BuildList, so use or copy what is needed before rebuilding.
const TListedBlock* TBlockListForm::SelectedBlock() const {
  const QModelIndexList sel = LV->selectionModel()->selectedIndexes();
  if (sel.isEmpty() || sel.first().row() >= int(Blocks.size())) return nullptr;
  return &Blocks[std::size_t(sel.first().row())];
}

// Used after a rebuild, which drops the selection; selecting the row again also runs LVSelectItem
// and so renews the preview.
void TBlockListForm::SelectRow(int Row) {
  LV->setCurrentIndex(Model->index(Row, 0));
  LV->selectionModel()->select(Model->index(Row, 0), QItemSelectionModel::ClearAndSelect);
}

// Builds an array with one insert element that refers to the block by its id, at scale 1 and as a
// single copy. Without a drawing the array stays empty; for an unknown id the element has an empty
// box.
TAry_CadRec TBlockListForm::MakePreviewRec(std::uint32_t Id) const {
  TAry_CadRec out;
  const TFCadMDI* d = DrawingWindow;
  if (!d) return out;
  const std::int32_t at = FindBlockIndex(d->Blocks, Id);
  const TBlockG* b = at >= 0 ? &d->Blocks[std::size_t(at)] : nullptr;
  const double bx = b ? b->BaseX : 0, by = b ? b->BaseY : 0;
  TAry_CadRec content;
  if (b) {
    // The run is inclusive at both ends. Its records are copied into an array of their own because
    // the extents are calculated over a whole array.
    const TBlockRun run = FindBlockContent(*b, d->BlockRecs);
    for (std::int32_t i = run.First; i <= run.Last; ++i) content.Append(d->BlockRecs[i]);
  }
  // The box stays at zero when the block has no content or the drawing has no paint box to measure
  // with.
  double box[4] = {0, 0, 0, 0};
  if (content.Count() > 0 && d->DrawArea)
    CalcRecsExtents(true, *d->DrawArea, box, d->Areas, d->Pool, content, content.Count());
  TCadRec& r = out.Append();
  r.Kind = CadKind::Insert;
  r.BHandle = Id;
  r.XScale = r.YScale = 1.0;
  r.XLine = r.YLine = 1;
  r.Attr.LStyle = 1;
  // The box is stored relative to the block's base point: content from X 10 to 30 with the base at
  // 10 gives OrgX 0 and Width 20.
  r.Box.OrgX = box[0] - bx;
  r.Box.OrgY = box[1] - by;
  r.Box.Width = box[2] - box[0];
  r.Box.Height = box[3] - box[1];
  return out;
}

void TBlockListForm::FitPreview(TQPaintBox& Box, const TAry_CadRec& Rec) {
  if (!DrawingWindow) return;
  Box.SetScale(1.0);
  // Every element kind and layer gets the same flag, so the preview does not depend on what is
  // switched in the drawing.
  std::array<std::uint8_t, 21> kinds;
  kinds.fill(1);
  std::array<std::uint8_t, 256> layers;
  layers.fill(1);
  const TRect2D e = CalcDrawingExtents(Box, false, 0, 0, kinds, layers, Rec, DrawingWindow->Pool, DrawingWindow->Areas);
  double x1 = e.MinX, y1 = e.MinY, x2 = e.MaxX, y2 = e.MaxY;
  // Written as a negated test so that NaN limits fail it as well as reversed ones; both fall back
  // to a square from -10 to 10. A single point, with equal limits, passes.
  if (!(x1 <= x2 && y1 <= y2)) x1 = -10, y1 = -10, x2 = 10, y2 = 10;
  // The first zoom gives the box the view that the border is worked out with; the second one
  // applies the widened area.
  Box.ZoomArea(x1, y1, x2, y2);
  InflateByBorderSpace(Box, x1, y1, x2, y2);
  Box.ZoomArea(x1, y1, x2, y2);
}

void TBlockListForm::PaintPreview(TQPaintBox& Box, const TAry_CadRec* Rec) {
  if (!Rec || !DrawingWindow) return;
  TFCadMDI& d = *DrawingWindow;
  // The source only points at the drawing's own tables, and the pass at this local source, so
  // neither may be kept after the call.
  TDrawCadSource src;
  src.Pictures = &d.Pictures;
  src.BlockRecs = &d.BlockRecs;
  src.Pool = &d.Pool;
  src.Blocks = &d.Blocks;
  src.Areas = &d.Areas;
  src.DrawData = &d.DrawData;
  src.AreaPolys = &d.AreaPolys;
  TDrawPass pass;
  pass.Source = &src;
  pass.Box = &Box;
  pass.Canvas = &Box.GetCanvas();
  // Comes after Box and Canvas are set, as the view is taken from the pass.
  pass.TakeView();
  for (const TCadRec& r : *Rec) {
    // This runs inside a paint handler, and an exception must not travel out through Qt's event
    // handling.
    try {
      DrawCadRec(pass, r);
    } catch (const std::exception&) {
      // A damaged block content is left out of its preview.
    }
  }
}

// Losing the selection leaves the last preview in place. With the preview switched off no record
// is built.
void TBlockListForm::LVSelectItem() {
  const TListedBlock* b = SelectedBlock();
  if (!b) return;
  if (CHB_Dlg->isChecked()) {
    PreviewRec = std::make_unique<TAry_CadRec>(MakePreviewRec(b->Id));
    // The view must be fitted to the new record before the repaint, or it would be drawn with the
    // zoom of the previous block.
    FitPreview(*DrawArea, *PreviewRec);
    DrawArea->Repaint();
  }
}

int TBlockListForm::ListStyle() const { return SB_ListPtn2->isChecked() ? 2 : 1; }

// Also called from code, not only by the buttons, so it sets the matching button itself.
// BuildThumbnails depends on Blocks being filled, so call it after BuildList.
void TBlockListForm::SetListStyle(int Style) {
  auto* report = static_cast<TReportDelegate*>(LV->itemDelegate());
  (Style == 2 ? SB_ListPtn2 : SB_ListPtn1)->setChecked(true);
  if (Style == 2) {
    BuildThumbnails();
    report->Report = false;
    LV->setViewMode(QListView::IconMode);
    LV->setIconSize(QSize(150, 150));
    LV->setResizeMode(QListView::Adjust);
  } else {
    report->Report = true;
    LV->setViewMode(QListView::ListMode);
  }
  // Changing Report alters the size hints without the view noticing, so the layout is redone by
  // hand.
  LV->doItemsLayout();
}

// Draws each block in turn into the hidden box and keeps a framed copy of its picture, in the
// order of Blocks, since the model finds thumbnails by row.
void TBlockListForm::BuildThumbnails() {
  Model->Thumbnails.clear();
  std::unique_ptr<TFCadProgress> progress;
  // Only the management list shows progress, and only when it has blocks.
  if (WithUsed && !Blocks.empty()) {
    progress = std::make_unique<TFCadProgress>(this);
    progress->show();
  }
  const QPointer<TBlockListForm> self(this);
  for (std::size_t i = 0; i < Blocks.size(); ++i) {
    const TAry_CadRec rec = MakePreviewRec(Blocks[i].Id);
    FitPreview(*DrawAreaSub, rec);
    // The handler holds a reference to this round's rec, so it is taken off again right after the
    // repaint, before rec goes out of scope.
    DrawAreaSub->OnPaint = [this, &rec](TQPaintBox& B) { PaintPreview(B, &rec); };
    DrawAreaSub->Repaint();
    DrawAreaSub->OnPaint = nullptr;
    QPixmap pix = QPixmap::fromImage(DrawAreaSub->BackBuffer().copy(0, 0, 150, 150));
    {
      // The inner scope ends the painter before the pixmap is copied into the list.
      QPainter p(&pix);
      p.setPen(palette().color(QPalette::Button));
      p.drawRect(0, 0, pix.width() - 1, pix.height() - 1);
      p.setPen(palette().color(QPalette::Light));
      p.drawLine(1, 1, pix.width() - 2, 1);
      p.drawLine(1, 1, 1, pix.height() - 2);
      p.setPen(palette().color(QPalette::Dark));
      p.drawLine(1, pix.height() - 2, pix.width() - 2, pix.height() - 2);
      p.drawLine(pix.width() - 2, 1, pix.width() - 2, pix.height() - 2);
    }
    Model->Thumbnails.push_back(pix);
    // With 4 blocks the steps are 25, 50, 75 and 100; the multiplication comes first so that the
    // integer division does not give 0.
    if (progress) progress->SetPosition(int((i + 1) * 100 / Blocks.size()));
    // Lets the progress window paint while clicks and keys wait, so the user cannot change the
    // selection or start a deletion in the middle of the loop.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!self) return;
  }
  // One reset at the end makes the view fetch all the icons together.
  Model->Reset();
}

// Stores the placement under the form's section and, for the insert dialog, its switches too.
// Without an ini name nothing is stored.
void TBlockListForm::SaveState() {
  const std::string name = FormPosIniName();
  if (name.empty()) return;
  // The values are gathered in memory and reach the file together in UpdateFile; leaving without
  // that call would lose them.
  TIniFile ini(name, TIniMode::InMemory);
  SaveDialogPlacement(*this, Section, ini);
  // The casts below rest on this name: only TFCadBlockIn passes it to the base constructor, so no
  // other form may use the section.
  if (Section == "BlockInWindow") {
    ini.WriteBool(Section, "Explode", static_cast<TFCadBlockIn*>(this)->CB_explode->isChecked());
    ini.WriteBool(Section, "Chain", static_cast<TFCadBlockIn*>(this)->SB_Chain->isChecked());
    ini.WriteInteger(Section, "リスト表示パターン", ListStyle());
  }
  ini.UpdateFile();
}

// --- Block insert ---

TFCadBlockIn::TFCadBlockIn(QWidget* Owner) : TBlockListForm(Owner, "BlockInWindow", 764, 512, false) {
  setObjectName(QStringLiteral("FCadBlockIn"));
  setWindowTitle(Q("ブロックインサート"));
  auto* main = new QGridLayout(this);
  auto* styles = new QHBoxLayout;
  styles->addWidget(SB_ListPtn1);
  styles->addWidget(SB_ListPtn2);
  styles->addStretch(1);
  styles->addWidget(CHB_Dlg);
  main->addLayout(styles, 0, 0, 1, 2);
  main->addWidget(LV, 1, 0);
  main->addWidget(DrawArea, 1, 1);
  main->setColumnStretch(0, 1);
  main->setColumnStretch(1, 1);
  auto* place = new QGroupBox(Q("配置"), this);
  auto* pg = new QGridLayout(place);
  ED_LineX = NumberEdit(place, "ED_LineX", "1");
  ED_LineY = NumberEdit(place, "ED_LineY", "1");
  ED_PitchX = NumberEdit(place, "ED_PitchX", "0");
  ED_PitchY = NumberEdit(place, "ED_PitchY", "0");
  ED_Angle = NumberEdit(place, "ED_Angle", "0");
  // The order of this table is the order of the rows in the grid.
  const std::pair<const char*, QLineEdit*> placeEdits[] = {
      {"列数", ED_LineX}, {"行数", ED_LineY}, {"列間隔", ED_PitchX}, {"行間隔", ED_PitchY}, {"角度", ED_Angle}};
  int row = 0;
  for (const auto& e : placeEdits) {
    pg->addWidget(new QLabel(Q(e.first), place), row, 0);
    pg->addWidget(e.second, row++, 1);
  }
  CB_explode = new QCheckBox(Q("展開して挿入する"), this);
  CB_explode->setObjectName(QStringLiteral("CB_explode"));
  auto* scale = new QGroupBox(Q("尺度"), this);
  auto* sg = new QGridLayout(scale);
  ED_ScaleX = NumberEdit(scale, "ED_ScaleX", "1");
  ED_ScaleY = NumberEdit(scale, "ED_ScaleY", "1");
  SB_Chain = new QToolButton(scale);
  SB_Chain->setObjectName(QStringLiteral("SB_Chain"));
  SB_Chain->setCheckable(true);
  SB_Chain->setText(Q("連"));
  SB_Chain->setToolTip(Q("始端／終端入力連動"));
  sg->addWidget(new QLabel(QStringLiteral("X"), scale), 0, 0);
  sg->addWidget(ED_ScaleX, 0, 1);
  sg->addWidget(new QLabel(QStringLiteral("Y"), scale), 1, 0);
  sg->addWidget(ED_ScaleY, 1, 1);
  sg->addWidget(SB_Chain, 0, 2, 2, 1);
  btnOk = new QPushButton(Q("ＯＫ"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnCan = new QPushButton(Q("キャンセル"), this);
  btnCan->setObjectName(QStringLiteral("btnCan"));
  for (QPushButton* b : {btnOk, btnCan}) b->setAutoDefault(false);
  auto* side = new QHBoxLayout;
  side->addWidget(place);
  side->addWidget(scale);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(CB_explode);
  buttons->addStretch(1);
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCan);
  side->addLayout(buttons);
  main->addLayout(side, 2, 0, 1, 2);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCan, &QPushButton::clicked, this, &QDialog::reject);
  // Goes through the button, so a double click takes the same path as OK, including the selection
  // check in accept.
  connect(LV, &QListView::doubleClicked, this, [this] { btnOk->click(); });
  // The button works the other way round from its look: not pressed means linked, with Y disabled
  // and following X. Typing 2 for X then gives 2 for Y as well; pressed, Y is entered on its own.
  auto chain = [this] {
    const bool linked = !SB_Chain->isChecked();
    ED_ScaleY->setEnabled(!linked);
    if (linked) ED_ScaleY->setText(ED_ScaleX->text());
  };
  connect(SB_Chain, &QToolButton::toggled, this, chain);
  connect(ED_ScaleX, &QLineEdit::textChanged, this, [this] {
    if (!SB_Chain->isChecked()) ED_ScaleY->setText(ED_ScaleX->text());
  });
  int style = 1;
  if (const std::string name = FormPosIniName(); !name.empty()) {
    TIniFile ini(name);
    CB_explode->setChecked(ini.ReadBool("BlockInWindow", "Explode", false));
    SB_Chain->setChecked(ini.ReadBool("BlockInWindow", "Chain", false));
    style = ini.ReadInteger("BlockInWindow", "リスト表示パターン", 1);
  }
  // setChecked sends no clicked signal, so this only remembers the style; ShowModal applies it
  // once the list is filled.
  SB_ListPtn1->setChecked(style != 2);
  SB_ListPtn2->setChecked(style == 2);
  // Called directly because toggled is not sent when the stored state equals the button's initial
  // one, and Y would then stay enabled although linked.
  chain();
  connect(CHB_Dlg, &QCheckBox::toggled, this, [this](bool On) {
    DrawArea->setVisible(On);
    // The selection may have changed while the preview was off, so it is built anew.
    if (On) LVSelectItem();
  });
}

void TFCadBlockIn::SetScaleX(double V) { ED_ScaleX->setText(Q(FloatToStrGeneral(V))); }
void TFCadBlockIn::SetScaleY(double V) { ED_ScaleY->setText(Q(FloatToStrGeneral(V))); }

// Returns the block's id, not its index, and 0 when nothing is selected.
std::int32_t TFCadBlockIn::GetSelectedBlock() const {
  const TListedBlock* b = SelectedBlock();
  return b ? std::int32_t(b->Id) : 0;
}

namespace {
// Rounds to the nearest whole number and keeps it within 1 to 100000: 2.4 gives 2, 2.5 gives 3,
// and 0.6 or unreadable text gives 1. The upper limit is applied before the conversion, which a
// huge number would otherwise overflow.
std::int32_t CountOf(const QLineEdit* E) {
  const double v = EditValue(E, 1);
  if (!(v >= 1)) return 1;
  return std::int32_t(std::min(v + 0.5, 100000.0));
}
}  // namespace

std::int32_t TFCadBlockIn::GetCountX() const { return CountOf(ED_LineX); }
std::int32_t TFCadBlockIn::GetCountY() const { return CountOf(ED_LineY); }
double TFCadBlockIn::GetPitchX() const { return EditValue(ED_PitchX, 0); }
double TFCadBlockIn::GetPitchY() const { return EditValue(ED_PitchY, 0); }
double TFCadBlockIn::GetAngle() const { return EditValue(ED_Angle, 0); }
// Only unreadable text falls back to 1; a typed 0 or negative scale is passed on as it is.
double TFCadBlockIn::GetScaleX() const { return EditValue(ED_ScaleX, 1); }
double TFCadBlockIn::GetScaleY() const { return EditValue(ED_ScaleY, 1); }
bool TFCadBlockIn::GetExplode() const { return CB_explode->isChecked(); }

void TFCadBlockIn::accept() {
  if (!SelectedBlock()) return;  // stays open until a block is chosen
  QDialog::accept();
}

// OK, Cancel, Escape and closing the window all end here, while the widgets SaveState reads still
// exist.
void TFCadBlockIn::done(int Result) {
  SaveState();
  QDialog::done(Result);
}

int TFCadBlockIn::ShowModal() {
  DrawingWindow = TBlockInsertDialogContract::Drawing;
  // X comes first because in the linked state its text is copied into Y; the other order would
  // overwrite YScale.
  SetScaleX(XScale);
  SetScaleY(YScale);
  BuildList();
  SetListStyle(ListStyle());
  // On cancel the contract fields keep the values the caller put in.
  if (exec() != QDialog::Accepted) return mrBlockCancel;
  const std::int32_t id = GetSelectedBlock();
  // The list works with ids but the contract with an index into the drawing's blocks, so the id is
  // looked up again; without a drawing the index is -1.
  Block = DrawingWindow ? FindBlockIndex(DrawingWindow->Blocks, std::uint32_t(id)) : -1;
  Explode = GetExplode();
  XScale = GetScaleX(), YScale = GetScaleY(), Angle = GetAngle();
  XCount = GetCountX(), YCount = GetCountY();
  XPitch = GetPitchX(), YPitch = GetPitchY();
  return mrBlockOk;
}

// --- Block management ---

TFCadBlockDel::TFCadBlockDel(QWidget* Owner) : TBlockListForm(Owner, "BlockDelWindow", 689, 449, true) {
  setObjectName(QStringLiteral("FCadBlockDel"));
  setWindowTitle(Q("ブロックデータの削除と名称変更"));
  auto* main = new QGridLayout(this);
  auto* styles = new QHBoxLayout;
  styles->addWidget(SB_ListPtn1);
  styles->addWidget(SB_ListPtn2);
  styles->addStretch(1);
  styles->addWidget(CHB_Dlg);
  main->addLayout(styles, 0, 0, 1, 2);
  main->addWidget(LV, 1, 0);
  main->addWidget(DrawArea, 1, 1);
  main->setColumnStretch(0, 1);
  main->setColumnStretch(1, 1);
  btnDel = new QPushButton(Q("削除する"), this);
  btnDel->setObjectName(QStringLiteral("btnDel"));
  btnAlldel = new QPushButton(Q("全て削除"), this);
  btnAlldel->setObjectName(QStringLiteral("btnAlldel"));
  btnChg = new QPushButton(Q("名称変更"), this);
  btnChg->setObjectName(QStringLiteral("btnChg"));
  btnChg->setEnabled(false);
  btnOk = new QPushButton(Q("閉じる(&C)"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  auto* buttons = new QHBoxLayout;
  // Only the close button is left as auto-default, so Enter closes the dialog and does not delete
  // or rename.
  for (QPushButton* b : {btnDel, btnAlldel, btnChg}) b->setAutoDefault(false), buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(btnOk);
  main->addLayout(buttons, 2, 0, 1, 2);
  connect(btnDel, &QPushButton::clicked, this, [this] { DeleteBlock(); });
  connect(btnAlldel, &QPushButton::clicked, this, [this] { DeleteAllUnused(); });
  connect(btnChg, &QPushButton::clicked, this, [this] { RenameBlock(); });
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  // Runs beside the base form's own handler on the same signal, which takes care of the preview.
  connect(LV->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { btnChg->setEnabled(SelectedBlock() != nullptr); });
  connect(CHB_Dlg, &QCheckBox::toggled, this, [this](bool On) { DrawArea->setVisible(On); });
}

void TFCadBlockDel::showEvent(QShowEvent* Event) {
  // The list is built here and not in the constructor, because DrawingWindow is set only after
  // construction. Spontaneous events come from the window system, such as a restore after
  // minimizing, and need no rebuild.
  if (!Event->spontaneous()) {
    BuildList();
    UpdateButtons();
  }
  QDialog::showEvent(Event);
}

void TFCadBlockDel::UpdateButtons() {
  // Enabled for any block, used or not; DeleteBlock itself turns down a used one with a message.
  btnDel->setEnabled(!Blocks.empty());
  bool unused = false;
  for (const TListedBlock& b : Blocks) unused = unused || !b.Used;
  btnAlldel->setEnabled(unused);
  // The reset in BuildList clears the selection without a signal, so the button would otherwise
  // keep its old state.
  btnChg->setEnabled(SelectedBlock() != nullptr);
}

void TFCadBlockDel::DeleteBlock() {
  const TListedBlock* b = SelectedBlock();
  if (!b || !DrawingWindow) return;
  if (b->Used) {
    CadMessageDlg("選択されたブロックは使用されているため、削除できません", mtInformation, {mbOK});
    return;
  }
  if (CadMessageDlg("選択中のブロックデータを削除しますか？", mtInformation, mbOKCancel) != mrOk) return;
  TFCadMDI& d = *DrawingWindow;
  DeleteBlockDefinition(b->Id, d.Blocks, d.BlockRecs, d.Pictures, d.Elements);
  // The preview's insert refers to the definition just deleted, so it is dropped before the
  // rebuild, which may process paint events.
  PreviewRec.reset();
  BuildList();
  UpdateButtons();
  Changed = true;
  DrawArea->Repaint();
}

void TFCadBlockDel::DeleteAllUnused() {
  if (!DrawingWindow) return;
  if (CadMessageDlg("未使用のブロックデータを削除しますか？", mtInformation, mbOKCancel) != mrOk) return;
  TFCadMDI& d = *DrawingWindow;
  // The deletion stands before the || below so that it runs for each unused block; the other way
  // round it would stop after the first success. The loop goes over a copy of the list.
  bool any = false;
  // The used flags are those of the list as it was built.
  for (const TListedBlock& b : std::vector<TListedBlock>(Blocks))
    if (!b.Used) any = DeleteBlockDefinition(b.Id, d.Blocks, d.BlockRecs, d.Pictures, d.Elements) || any;
  // If nothing was deleted, the list, the selection and Changed stay as they are.
  if (!any) return;
  PreviewRec.reset();
  BuildList();
  UpdateButtons();
  Changed = true;
  DrawArea->Repaint();
}

// Changes only the name in the definition: inserts refer to a block by its id, so they need no
// update.
void TFCadBlockDel::RenameBlock() {
  const TListedBlock* b = SelectedBlock();
  if (!b || !DrawingWindow) return;
  const std::int32_t at = FindBlockIndex(DrawingWindow->Blocks, b->Id);
  if (at < 0) return;
  TBlockG& def = DrawingWindow->Blocks[std::size_t(at)];
  TFCadBlockName dlg(this);
  dlg.OldName = def.Name;
  dlg.setWindowTitle(Q("ブロック名称変更[" + def.Name + "]"));
  dlg.Names = NamedBlockNames(DrawingWindow->Blocks);
  dlg.Name = def.Name;
  dlg.HideBasePoint();
  if (dlg.ShowModal() != mrBlockOk) return;
  const std::string name = TrimZenSpaces(dlg.Name);
  // A name that is blank after trimming, or differs from the old one in case alone, leaves the
  // drawing and Changed untouched.
  if (Q(name).compare(Q(def.Name), Qt::CaseInsensitive) == 0 || name.empty()) return;
  def.Name = name;
  // Read before the rebuild, as the model reset also clears the current row.
  const int row = LV->currentIndex().row();
  BuildList();
  SelectRow(row);
  Changed = true;
}

void TFCadBlockDel::done(int Result) {
  SaveState();
  QDialog::done(Result);
}

namespace {

// The block management behind its contract: the dialog works on the drawing directly
// and tells whether it deleted or renamed anything.
class TBlockDelLauncher final : public TBlockDelDialogContract {
public:
  // Makes a new dialog for each call and sets the drawing before exec, as the list is built when
  // it is shown. Changed is copied whatever the result, since the edits are already in the
  // drawing.
  int ShowModal() override {
    TFCadBlockDel dlg(QApplication::activeWindow());
    dlg.DrawingWindow = Drawing;
    const int result = dlg.exec();
    Changed = dlg.Changed;
    return result == QDialog::Accepted ? mrBlockOk : mrBlockCancel;
  }
};

}  // namespace

// Has to run before a block dialog is first opened, since the factories are empty until then. Each
// call of a factory gives a new object owned by the caller.
void InstallBlockDialogs() {
  BlockDialogFactories().BlockName = [] { return std::make_unique<TFCadBlockName>(); };
  BlockDialogFactories().BlockInsert = [] { return std::make_unique<TFCadBlockIn>(); };
  BlockDialogFactories().BlockDel = [] { return std::make_unique<TBlockDelLauncher>(); };
}
