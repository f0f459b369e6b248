/*
 * Shows a drawing's pen and layer tables as editable grids and writes the cells back to the
 * dialog's own copies. A derived constructor calls Build for the grid and buttons; the first
 * showing then calls FillCodeList and LoadGrid, so the caller has to fill tables and patterns
 * before it. While the user edits, the cells hold the state: text for the width, a code for the
 * line kind, a number in ColourRole for the colour. On accept an open editor is committed, and
 * StoreGrid turns the cells back into table values.
 */
#include "app/dialogs/drawing_env/env_pen_lay.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QComboBox>
#include <QHeaderView>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <cmath>

#include "components/controls/sa_num_edit.h"
#include "components/controls/sa_num_edit_link.h"
#include "model/environment/binary_settings.h"
#include "model/environment/layer_names.h"
#include "model/environment/message_box.h"
#include "platform/codepage.h"
#include "platform/float_text.h"

namespace {

constexpr int ColourRole = Qt::UserRole + 1;  // the Windows colour value of a colour cell

QString Q(const std::string& Text) { return SjisToQString(Text); }

// Red sits in the low byte, as in a Windows colour value, so 0x0080FF gives red 255, green 128,
// blue 0. Bits above the lowest 24 are dropped and do not come back through ToColour.
QColor FromColour(std::int32_t C) { return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }
std::int32_t ToColour(const QColor& C) { return C.red() | (C.green() << 8) | (C.blue() << 16); }

// Returns -1 for text that is no whole number. CodeToLineKind turns that into solid, while
// DrawLineKindSample leaves just the blank frame.
int CodeOfText(const QString& Text) {
  bool ok = false;
  const int v = Text.trimmed().toInt(&ok);
  return ok ? v : -1;
}

// Items of the line-kind drop-down: each code with its sample.
class TKindItemDelegate : public QStyledItemDelegate {
public:
  TKindItemDelegate(const TEnvTableDialog& Dialog, QObject* Parent) : QStyledItemDelegate(Parent), Dialog(Dialog) {}
  void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    DrawLineKindSample(*P, Option.rect, CodeOfText(Index.data().toString()), Dialog.Patterns(),
                       Option.state & QStyle::State_Selected, 5, 44, true);
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {120, 18}; }

private:
  const TEnvTableDialog& Dialog;
};

// The line-kind column: its sample in the cell, a combo of the codes as editor.
class TKindDelegate : public QStyledItemDelegate {
public:
  TKindDelegate(TEnvTableDialog& Dialog, QObject* Parent) : QStyledItemDelegate(Parent), Dialog(Dialog) {}
  void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    DrawLineKindSample(*P, Option.rect, CodeOfText(Index.data().toString()), Dialog.Patterns(),
                       Option.state & QStyle::State_HasFocus, 24, 64, false);
  }
  // The combo holds bare code texts such as "4"; TKindItemDelegate paints them as samples, and the
  // same text goes back to the cell, where StoreGrid reads it with CodeOfText.
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* c = new QComboBox(Parent);
    c->setObjectName(QStringLiteral("el_CB_LStyle"));
    for (const std::string& code : Dialog.LineStyleCodes) c->addItem(Q(code));
    c->setItemDelegate(new TKindItemDelegate(Dialog, c));
    // The rows are 18 pixels high by TKindItemDelegate's size hint, so 200 / 18 gives 11 visible
    // rows.
    c->setMaxVisibleItems(200 / 18);
    // As wide as the widest caption plus the sample.
    int widest = c->fontMetrics().horizontalAdvance(Q("２点鎖線"));
    for (int pos = 5; pos <= Dialog.LinePatternCount; ++pos)
      if (const TLPat* p = Dialog.Patterns().At(pos))
        widest = std::max(widest, c->fontMetrics().horizontalAdvance(Q(p->DataName)));
    c->view()->setMinimumWidth(widest + 50);
    return c;
  }
  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
    auto* c = static_cast<QComboBox*>(Editor);
    // findText gives -1 for a code that is not offered; the first entry, code 0, is chosen then.
    c->setCurrentIndex(std::max(0, c->findText(Index.data().toString())));
  }
  void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override {
    Model->setData(Index, static_cast<QComboBox*>(Editor)->currentText(), Qt::EditRole);
  }

private:
  TEnvTableDialog& Dialog;
};

QTableWidgetItem* Item(const QString& Text, Qt::Alignment Align, bool Editable) {
  auto* i = new QTableWidgetItem(Text);
  i->setTextAlignment(Align | Qt::AlignVCenter);
  if (!Editable) i->setFlags(i->flags() & ~Qt::ItemIsEditable);
  return i;
}

// The colour is kept as a number in ColourRole besides the background brush, so reading it back
// does not depend on how the cell is painted. The cell is not editable; CellPressed swaps the
// whole item.
QTableWidgetItem* ColourItem(std::int32_t Colour) {
  auto* i = Item(QString(), Qt::AlignLeft, false);
  i->setData(ColourRole, Colour);
  i->setBackground(FromColour(Colour));
  return i;
}

// Falls back to Old when the cell has no item or the item no colour, so a store leaves such an
// entry as it was.
std::int32_t ItemColour(const QTableWidgetItem* I, std::int32_t Old) {
  return I && I->data(ColourRole).isValid() ? I->data(ColourRole).toInt() : Old;
}

QTableWidgetItem* CheckItem(bool On) {
  auto* i = Item(QString(), Qt::AlignCenter, false);
  i->setFlags((i->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
  i->setCheckState(On ? Qt::Checked : Qt::Unchecked);
  i->setForeground(QColor(Qt::red));
  return i;
}

}  // namespace

TEnvTableDialog::TEnvTableDialog(QWidget* Owner) : QDialog(Owner) {
  // On cancel the colour dialog returns an invalid QColor; Colour then stays untouched and false
  // tells CellPressed to leave the cell alone.
  PickColour = [this](std::int32_t& Colour) {
    const QColor c = QColorDialog::getColor(FromColour(Colour), this);
    if (!c.isValid()) return false;
    Colour = ToColour(c);
    return true;
  };
}

// Called once from a derived constructor, before any use of Grid or the buttons. The widgets get
// parents here and are freed with the dialog; the derived class sets their geometry and connects
// BitBtn1 to its own reload.
void TEnvTableDialog::Build(int Columns, int Rows, int ColourCol, int WidthCol, int KindCol) {
  ColourColumn = ColourCol, WidthColumn = WidthCol, KindColumn = KindCol;
  Grid = new QTableWidget(Rows, Columns, this);
  Grid->verticalHeader()->hide();
  Grid->verticalHeader()->setDefaultSectionSize(21);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                        QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  auto* width = new TSaNumEditLink(Grid);
  width->setObjectName(QStringLiteral("el_NVal"));
  width->SetIntegerLength(3);
  width->SetDecimalLength(2);
  width->SetMinus(false);
  Grid->setItemDelegateForColumn(WidthCol, width);
  Grid->setItemDelegateForColumn(KindCol, new TKindDelegate(*this, Grid));
  connect(Grid, &QTableWidget::cellPressed, this, [this](int Row, int Col) { CellPressed(Row, Col); });

  BitBtn1 = new QPushButton(Q("環境設定の初期値を読込む"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BB_SaveEnd = new QPushButton(Q("確定"), this);
  BB_SaveEnd->setObjectName(QStringLiteral("BB_SaveEnd"));
  BB_CancelEnd = new QPushButton(Q("キャンセル"), this);
  BB_CancelEnd->setObjectName(QStringLiteral("BB_CancelEnd"));
  // Qt makes push buttons in a dialog auto-default, so Enter pressed for the grid could otherwise
  // trigger one of them.
  for (QPushButton* b : {BitBtn1, BB_SaveEnd, BB_CancelEnd}) b->setAutoDefault(false);
  connect(BB_SaveEnd, &QPushButton::clicked, this, &QDialog::accept);
  connect(BB_CancelEnd, &QPushButton::clicked, this, &QDialog::reject);
}

void TEnvTableDialog::FillCodeList() { LineStyleCodes = ::FillCodeList(Patterns()); }

// Colour cells react to the press itself instead of opening an editor. ItemColour supplies the
// current colour, or 0 when there is none, as the picker's start value.
void TEnvTableDialog::CellPressed(int Row, int Col) {
  if (Col != ColourColumn || Row < 0) return;
  QTableWidgetItem* item = Grid->item(Row, Col);
  std::int32_t colour = ItemColour(item, 0);
  if (!PickColour || !PickColour(colour)) return;
  Grid->setItem(Row, Col, ColourItem(colour));
  // The layer dialog stores the whole grid at this point; the pen dialog does nothing until
  // accept.
  ColourChanged();
}

// Text that is no finite number keeps the old width, other values are clamped: "-2" gives 0,
// "1200" gives 999.99 and "abc" gives Old.
double TEnvTableDialog::CellWidth(const std::string& Text, double Old) {
  double v = 0;
  if (!TryStrToFloat(Text, v) || !std::isfinite(v)) return Old;
  return std::clamp(v, 0.0, 999.99);
}

// Loading waits for the first showing because the caller fills the tables after construction and
// LoadGrid is a virtual of the derived class. Filled stops a later showing from reloading over the
// user's edits, and it also opens StoreGrid.
void TEnvTableDialog::showEvent(QShowEvent* Event) {
  if (!Filled) {
    Filled = true;
    FillCodeList();
    LoadGrid();
  }
  QDialog::showEvent(Event);
}

void TEnvTableDialog::accept() {
  // An editor still open hands its value to the grid first.
  const QModelIndex at = Grid->currentIndex();
  if (QWidget* editor = at.isValid() ? Grid->indexWidget(at) : nullptr)
    if (QAbstractItemDelegate* d = Grid->itemDelegateForIndex(at)) emit d->commitData(editor);
  // StoreGrid reads cells, not editors, so it has to follow the commit. It also has to precede
  // QDialog::accept, which ends the modal loop and lets the caller go on to read the table.
  StoreGrid();
  QDialog::accept();
}

// --- Pens ---

TFCadEnvPen::TFCadEnvPen(QWidget* Owner) : TEnvTableDialog(Owner) {
  setObjectName(QStringLiteral("FCadEnvPen"));
  setWindowTitle(Q("現在の図面　ペン設定"));
  resize(320, 497);
  Build(4, 255, 1, 2, 3);
  Grid->setObjectName(QStringLiteral("SG_IniPens"));
  Grid->setGeometry(4, 4, 312, 450);
  const char* heads[] = {"ペン番号", "色", "線太さ", "線種"};
  const int widths[] = {60, 50, 60, 120};
  for (int c = 0; c < 4; ++c) {
    auto* h = new QTableWidgetItem(Q(heads[c]));
    h->setTextAlignment(Qt::AlignCenter);
    Grid->setHorizontalHeaderItem(c, h);
    Grid->setColumnWidth(c, widths[c]);
  }
  BitBtn1->setGeometry(4, 462, 150, 28);
  BB_SaveEnd->setGeometry(160, 462, 75, 28);
  BB_CancelEnd->setGeometry(240, 462, 75, 28);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

// Row i - 1 shows pen i: pen 1 is in row 0 and pen 255 in row 254. Entry 0 of Pens is neither
// shown nor stored.
void TFCadEnvPen::LoadGrid() {
  const TLinePatView pats = Patterns();
  for (int i = 1; i <= 255; ++i) {
    const TPenEntry& p = Pens[std::size_t(i)];
    Grid->setItem(i - 1, 0, Item(QString::number(i), Qt::AlignCenter, false));
    Grid->setItem(i - 1, 1, ColourItem(p.Color));
    Grid->setItem(i - 1, 2, Item(Q(FloatToStrGeneral(p.Width)), Qt::AlignRight, true));
    // A kind whose pattern the drawing lacks shows as code 4. Stored again it becomes kind 1, so
    // accepting the dialog makes such a pen solid even if nobody touched its cell.
    Grid->setItem(i - 1, 3, Item(QString::number(LineKindToCode(p.LineType, pats)), Qt::AlignLeft, true));
  }
}

void TFCadEnvPen::StoreGrid() {
  if (!Filled) return;
  const TLinePatView pats = Patterns();
  for (int i = 1; i <= 255; ++i) {
    TPenEntry& p = Pens[std::size_t(i)];
    p.Color = ItemColour(Grid->item(i - 1, 1), p.Color);
    if (const QTableWidgetItem* w = Grid->item(i - 1, 2)) p.Width = CellWidth(QStringToSjis(w->text()), p.Width);
    if (const QTableWidgetItem* k = Grid->item(i - 1, 3))
      p.LineType = std::int16_t(std::uint8_t(CodeToLineKind(CodeOfText(k->text()), pats)));
  }
}

// The defaults replace Pens at once, so edits made in the grid so far are lost even if the dialog
// goes on.
void TFCadEnvPen::BitBtn1Click() {
  if (CadMessageDlg("環境設定のペンを読み込みます。よろしいですか？", mtInformation, mbOKCancel) != mrOk) return;
  Pens = IniPens;
  LoadGrid();
}

// --- Layers ---

TFCadEnvLay::TFCadEnvLay(QWidget* Owner) : TEnvTableDialog(Owner) {
  setObjectName(QStringLiteral("FCadEnvLay"));
  setWindowTitle(Q("現在の図面　レイヤ設定"));
  resize(492, 502);
  Build(7, 256, 3, 4, 5);
  Grid->setObjectName(QStringLiteral("SG_IniLays"));
  Grid->setGeometry(4, 4, 484, 455);
  const char* heads[] = {"ﾚｲﾔ番号", "表示", "ロック", "色", "線太さ", "線種", "名称"};
  const int widths[] = {56, 36, 40, 40, 56, 120, 110};
  for (int c = 0; c < 7; ++c) {
    auto* h = new QTableWidgetItem(Q(heads[c]));
    h->setTextAlignment(Qt::AlignCenter);
    Grid->setHorizontalHeaderItem(c, h);
    Grid->setColumnWidth(c, widths[c]);
  }
  LoadLayerNameList(LayerNames);
  // The name column: any text, with the layer-name list to choose from.
  class TNameDelegate : public QStyledItemDelegate {
  public:
    TNameDelegate(const std::vector<std::string>& Names, QObject* Parent) : QStyledItemDelegate(Parent), Names(Names) {}
    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
      auto* c = new QComboBox(Parent);
      c->setObjectName(QStringLiteral("el_CB_Name"));
      c->setEditable(true);
      for (const std::string& n : Names) c->addItem(Q(n));
      return c;
    }
    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
      // The text is set directly rather than by index, since a layer's name need not be in the
      // list.
      static_cast<QComboBox*>(Editor)->setEditText(Index.data().toString());
    }
    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override {
      Model->setData(Index, static_cast<QComboBox*>(Editor)->currentText(), Qt::EditRole);
    }

  private:
    const std::vector<std::string>& Names;
  };
  Grid->setItemDelegateForColumn(6, new TNameDelegate(LayerNames, Grid));
  // LoadGrid merely sets the check state of these items, without a null test, so columns 1 and 2
  // have to be filled here.
  for (int r = 0; r < 256; ++r) {
    Grid->setItem(r, 0, Item(QString::number(r), Qt::AlignCenter, false));
    Grid->setItem(r, 1, CheckItem(false));
    Grid->setItem(r, 2, CheckItem(false));
  }
  BitBtn1->setGeometry(4, 467, 150, 28);
  BB_SaveEnd->setGeometry(330, 467, 75, 28);
  BB_CancelEnd->setGeometry(410, 467, 75, 28);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TFCadEnvLay::LoadGrid() {
  const TLinePatView pats = Patterns();
  for (int i = 0; i <= 255; ++i) {
    const TIni_Layer& l = Layers[std::size_t(i)];
    Grid->item(i, 1)->setCheckState(l.Shown ? Qt::Checked : Qt::Unchecked);
    Grid->item(i, 2)->setCheckState(l.Locked ? Qt::Checked : Qt::Unchecked);
    Grid->setItem(i, 3, ColourItem(l.Color));
    Grid->setItem(i, 4, Item(Q(FloatToStrGeneral(l.Width)), Qt::AlignRight, true));
    Grid->setItem(i, 5, Item(QString::number(LineKindToCode(l.LineType, pats)), Qt::AlignLeft, true));
    Grid->setItem(i, 6, Item(Q(l.Name), Qt::AlignLeft, true));
  }
}

void TFCadEnvLay::StoreGrid() {
  // The check boxes exist, unchecked, from construction on; storing them before LoadGrid has run
  // would turn all 256 layers hidden and unlocked.
  if (!Filled) return;
  const TLinePatView pats = Patterns();
  for (int i = 0; i <= 255; ++i) {
    TIni_Layer& l = Layers[std::size_t(i)];
    l.Shown = Grid->item(i, 1)->checkState() == Qt::Checked;
    l.Locked = Grid->item(i, 2)->checkState() == Qt::Checked;
    l.Color = ItemColour(Grid->item(i, 3), l.Color);
    if (const QTableWidgetItem* w = Grid->item(i, 4)) l.Width = CellWidth(QStringToSjis(w->text()), l.Width);
    if (const QTableWidgetItem* k = Grid->item(i, 5))
      l.LineType = std::int16_t(std::uint8_t(CodeToLineKind(CodeOfText(k->text()), pats)));
    if (const QTableWidgetItem* n = Grid->item(i, 6)) l.Name = QStringToSjis(n->text());
  }
}

void TFCadEnvLay::BitBtn1Click() {
  if (CadMessageDlg("環境設定のレイヤを読み込みます。よろしいですか？", mtInformation, mbOKCancel) != mrOk) return;
  CopyIniLayers(IniLayers, Layers);
  LoadGrid();
}
