// The text-types grid: the cells hold the exact value beside the two-decimal text they
// show, so that confirming stores what the user typed and leaves every other cell as
// it was (the shown text alone would cut 2.125 to 2.12).
#include "app/dialogs/text_types/env_moji_syu.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <cmath>

#include "components/combos/font_name_combo_box.h"
#include "model/environment/binary_settings.h"
#include "model/environment/message_box.h"
#include "model/environment/number_text.h"
#include "platform/system_colors.h"
#include "platform/codepage.h"
#include "platform/float_text.h"

namespace {

// Edits the pen, face and sizes of the drawing's text types in a table and puts them back into the
// dialog's copy on confirmation. FillGrid turns each type into a row of items, the column
// delegates paint and edit them, and StoreGrid reads them back. A pen or size item carries a text
// and a number under ValueRole; the delegates write both, because painting and storing do not read
// the same one. The first showing fills the grid, so MojiSyu must be set before it, and accept
// commits an open editor before it stores.
constexpr int ValueRole = Qt::UserRole + 1;  // the exact value of a size or pen cell
constexpr int TypeCount = 255;

QString Q(const std::string& Text) { return SjisToQString(Text); }

// An item without the role gives an invalid variant, which converts to 0: pen BYLAYER or size 0.
double CellValue(const QModelIndex& Index) { return Index.data(ValueRole).toDouble(); }

// Height is left out, so a height of 0 shows as a number. StoreGrid applies the same rule with k >
// 0 when it reads "自動"; the two must change together.
bool IsAutoColumn(int Column) {
  return Column == TFCadEnvMojiSyu::ColWidth || Column == TFCadEnvMojiSyu::ColSpacing;
}

// A value a size cell may hold: a number within what the editor offers.
double SaneSize(double V) { return std::isfinite(V) ? std::clamp(V, 0.0, 999.99) : 0.0; }

// drawRect paints one pixel beyond the width and height it is given, so 10 by 10 puts the frame on
// the outermost pixels of the 11 by 11 picture.
QPixmap Swatch(std::int32_t Colour) {
  QPixmap p(11, 11);
  p.fill(ColorToQColor(Colour));
  QPainter g(&p);
  g.setPen(Qt::black);
  g.drawRect(0, 0, 10, 10);
  return p;
}

class TPenDelegate : public QStyledItemDelegate {
public:
  TPenDelegate(const TPenTable& Pens, QObject* Parent) : QStyledItemDelegate(Parent), Pens(Pens) {}
  // The item's text is the bare pen number, which StoreGrid parses; only the painted label is
  // replaced here.
  QString displayText(const QVariant& Value, const QLocale&) const override {
    return Q(TextTypePenText(Value.toString().toInt()));
  }
  void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QStyleOptionViewItem o = Option;
    initStyleOption(&o, Index);
    // The swatch follows the number under ValueRole while the label follows the item's text, so a
    // change to one without the other would show a mismatched cell.
    const int pen = int(CellValue(Index));
    if (pen != 0) {
      o.icon = QIcon(Swatch(Pens[std::size_t(std::clamp(pen, 0, 255))].Color));
      o.features |= QStyleOptionViewItem::HasDecoration;
      o.decorationSize = QSize(11, 11);
    }
    o.displayAlignment = (pen != 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    const QWidget* w = Option.widget;
    // The style draws background, selection, icon and label in one go from the adjusted option;
    // without a widget to ask for a style nothing is drawn.
    if (QStyle* style = w ? w->style() : nullptr) style->drawControl(QStyle::CE_ItemViewItem, &o, P, w);
  }
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* c = new QComboBox(Parent);
    c->setObjectName(QStringLiteral("el_CB_Pen"));
    c->addItem(Q(TextTypePenText(0)));
    // Entries are added in pen order after BYLAYER, so the combo index is the pen number itself;
    // setEditorData and setModelData depend on that.
    for (int n = 1; n <= 255; ++n) c->addItem(QIcon(Swatch(Pens[std::size_t(n)].Color)), Q("ﾍﾟﾝ" + std::to_string(n)));
    return c;
  }
  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
    static_cast<QComboBox*>(Editor)->setCurrentIndex(std::clamp(int(CellValue(Index)), 0, 255));
  }
  void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override {
    // An index of -1, when nothing is selected, becomes pen 0.
    const int pen = std::clamp(static_cast<QComboBox*>(Editor)->currentIndex(), 0, 255);
    Model->setData(Index, QString::number(pen), Qt::EditRole);
    Model->setData(Index, pen, ValueRole);
  }

private:
  // Refers to the dialog's own table instead of copying it, so colours the caller fills in after
  // construction are the ones shown.
  const TPenTable& Pens;
};

class TFontDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* c = new TFontNameComboBox(Parent);
    c->setObjectName(QStringLiteral("el_CB_Font"));
    c->SetCollectFilters({fnfVector, fnfTrueType, fnfJapanese, fnfFixedPitch});
    return c;
  }
  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
    static_cast<TFontNameComboBox*>(Editor)->SetValue(QStringToSjis(Index.data(Qt::EditRole).toString()));
  }
  void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override {
    const std::string face = static_cast<TFontNameComboBox*>(Editor)->Value();
    // An empty face leaves the cell's present font in place.
    if (!face.empty()) Model->setData(Index, Q(face), Qt::EditRole);
  }
};

class TSizeDelegate : public QStyledItemDelegate {
public:
  // Auto: a value of 0 shows as "自動" (width and spacing).
  TSizeDelegate(bool Auto, QObject* Parent) : QStyledItemDelegate(Parent), Auto(Auto) {}
  QString displayText(const QVariant& Value, const QLocale&) const override {
    const QString text = Value.toString();
    // The comparison is made on the shown text, so "0.00" becomes "自動" in the width and spacing
    // columns while the item keeps its number.
    if (Auto && (text == Q("自動") || ShortStrToFloatDigits(QStringToSjis(text)) == 0)) return Q("自動");
    return text;
  }
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* s = new QDoubleSpinBox(Parent);
    s->setRange(0, 999.99);
    s->setSingleStep(0.5);
    s->setDecimals(2);
    s->setAlignment(Qt::AlignRight);
    // Only a value the user changed is written back: the spin box rounds what it shows.
    connect(s, &QDoubleSpinBox::valueChanged, s, [s] { s->setProperty("Edited", true); });
    return s;
  }
  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
    auto* s = static_cast<QDoubleSpinBox*>(Editor);
    // setValue would emit valueChanged and mark the cell as edited although the user has done
    // nothing.
    const QSignalBlocker quiet(s);
    s->setValue(SaneSize(CellValue(Index)));
    s->setProperty("Edited", false);
  }
  void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override {
    auto* s = static_cast<QDoubleSpinBox*>(Editor);
    // Takes over text still being typed, which may emit valueChanged, so it has to come before the
    // Edited test.
    s->interpretText();
    // Opening a cell of 2.125 and leaving it again stops here, and 2.125 stays under ValueRole;
    // going on would replace it with the two-decimal value of the spin box.
    if (!s->property("Edited").toBool()) return;
    const double v = SaneSize(s->value());
    Model->setData(Index, Q(TextTypeSizeText(v)), Qt::EditRole);
    Model->setData(Index, v, ValueRole);
  }

private:
  bool Auto;
};

QTableWidgetItem* Cell(const QString& Text, Qt::Alignment Align, bool Editable = true) {
  auto* item = new QTableWidgetItem(Text);
  item->setTextAlignment(Align | Qt::AlignVCenter);
  if (!Editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

}  // namespace

// StoreGrid calls this again to recognise an untouched cell, so FillGrid, the size delegate and
// StoreGrid must all format through it.
std::string TextTypeSizeText(double Value) {
  if (!std::isfinite(Value)) return "0.00";
  return AddThousandsSeparators(FloatToStrGeneral(Value), false, 2);
}

std::string TextTypePenText(int Pen) { return Pen == 0 ? "BYLAYER    " : "  ペ ン "; }

TFCadEnvMojiSyu::TFCadEnvMojiSyu(QWidget* Owner) : QDialog(Owner) {
  setObjectName(QStringLiteral("FCadEnvMojiSyu"));
  setWindowTitle(Q("現在の図面　文字種設定"));
  resize(552, 503);
  auto* label = new QLabel(Q("文字種設定"), this);
  label->setGeometry(8, 6, 200, 18);
  SG_IniText = new QTableWidget(TypeCount, 6, this);
  SG_IniText->setObjectName(QStringLiteral("SG_IniText"));
  SG_IniText->setGeometry(8, 28, 536, 430);
  // CurrentChanged opens an editor as soon as the current cell moves, so one is often still open
  // when the user confirms; accept deals with that.
  SG_IniText->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                              QAbstractItemView::CurrentChanged | QAbstractItemView::EditKeyPressed);
  SG_IniText->verticalHeader()->hide();
  SG_IniText->verticalHeader()->setDefaultSectionSize(21);
  const char* heads[] = {"文字種番号", "ペン", "フォント", "文字高", "文字幅", "文字間隔"};
  const int widths[] = {64, 97, 169, 60, 61, 61};
  for (int c = 0; c < 6; ++c) {
    auto* h = new QTableWidgetItem(Q(heads[c]));
    h->setTextAlignment(Qt::AlignCenter);
    SG_IniText->setHorizontalHeaderItem(c, h);
    SG_IniText->setColumnWidth(c, widths[c]);
  }
  // The delegates are children of the table and are deleted with it; the view itself does not take
  // ownership of them.
  SG_IniText->setItemDelegateForColumn(ColPen, new TPenDelegate(Pens, SG_IniText));
  SG_IniText->setItemDelegateForColumn(ColFont, new TFontDelegate(SG_IniText));
  for (int c : {int(ColHeight), int(ColWidth), int(ColSpacing)})
    SG_IniText->setItemDelegateForColumn(c, new TSizeDelegate(IsAutoColumn(c), SG_IniText));

  BtnDefaults = new QPushButton(Q("環境設定の初期値を読込む"), this);
  BtnDefaults->setGeometry(8, 468, 200, 27);
  BtnOk = new QPushButton(Q("確定"), this);
  BtnOk->setGeometry(372, 468, 80, 27);
  BtnCancel = new QPushButton(Q("キャンセル"), this);
  BtnCancel->setGeometry(462, 468, 80, 27);
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter, a usual key while
  // editing cells, could then click one of them.
  BtnOk->setAutoDefault(false);
  BtnCancel->setAutoDefault(false);
  BtnDefaults->setAutoDefault(false);
  connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(BtnDefaults, &QPushButton::clicked, this, [this] { BtnLoadDefaultsClick(); });
}

// Builds new items for every row from MojiSyu, and setItem deletes the ones they replace, so edits
// not yet stored are lost. Type i sits in row i - 1, and type 0 gets no row.
void TFCadEnvMojiSyu::FillGrid() {
  Filled = true;
  for (int i = 1; i <= TypeCount; ++i) {
    const TIni_MojiSyu& t = MojiSyu[std::size_t(i)];
    const int row = i - 1;
    SG_IniText->setItem(row, ColNumber, Cell(QString::number(i), Qt::AlignHCenter, false));
    QTableWidgetItem* pen = Cell(QString::number(t.PenNo), Qt::AlignRight);
    pen->setData(ValueRole, int(t.PenNo));
    SG_IniText->setItem(row, ColPen, pen);
    SG_IniText->setItem(row, ColFont, Cell(Q(t.FontName), Qt::AlignLeft));
    const double sizes[] = {t.Height, t.Width, t.Spacing};
    for (int k = 0; k < 3; ++k) {
      QTableWidgetItem* item = Cell(Q(TextTypeSizeText(sizes[k])), Qt::AlignRight);
      item->setData(ValueRole, sizes[k]);
      // Relies on the height, width and spacing columns being adjacent and in the order of the
      // sizes array; StoreGrid does the same.
      SG_IniText->setItem(row, ColHeight + k, item);
    }
  }
}

void TFCadEnvMojiSyu::StoreGrid() {
  // Without this an unfilled grid, having no items, would set the pen of each type to 255.
  if (!Filled) return;
  for (int i = 1; i <= TypeCount; ++i) {
    TIni_MojiSyu& t = MojiSyu[std::size_t(i)];
    const int row = i - 1;
    const QTableWidgetItem* pen = SG_IniText->item(row, ColPen);
    bool ok = false;
    const int n = pen ? pen->text().toInt(&ok) : 255;
    // Accepts only the plain spelling of 0 to 255: "7" gives pen 7, while "07", "300", an empty
    // text or a missing item gives 255.
    t.PenNo = std::uint8_t(ok && n >= 0 && n <= 255 && pen->text() == QString::number(n) ? n : 255);
    if (const QTableWidgetItem* font = SG_IniText->item(row, ColFont)) t.FontName = QStringToSjis(font->text());
    double* sizes[] = {&t.Height, &t.Width, &t.Spacing};
    for (int k = 0; k < 3; ++k) {
      const QTableWidgetItem* item = SG_IniText->item(row, ColHeight + k);
      if (!item) continue;
      const QVariant exact = item->data(ValueRole);
      const std::string text = QStringToSjis(item->text());
      // The number counts only while the text still matches it: 2.125 beside "2.12" stores 2.125,
      // but had the text become "3.00" by itself, the text would be parsed and 3 stored.
      if (exact.isValid() && text == TextTypeSizeText(exact.toDouble())) *sizes[k] = exact.toDouble();
      else if (k > 0 && text == "自動") *sizes[k] = 0;
      else *sizes[k] = SaneSize(double(ShortStrToFloatDigits(text)));
    }
  }
}

void TFCadEnvMojiSyu::BtnLoadDefaultsClick() {
  if (CadMessageDlg("環境設定の文字種を読み込みます。よろしいですか？", mtInformation, mbOKCancel) != mrOk) return;
  // Only the dialog's copy is overwritten, and the grid must be refilled from it, or StoreGrid
  // would write the old cells back over the defaults.
  CopyIniMojiSyu(IniMojiSyu, MojiSyu);
  FillGrid();
}

void TFCadEnvMojiSyu::showEvent(QShowEvent* Event) {
  // A later showing keeps the grid as it stands, including edits not yet stored.
  if (!Filled) FillGrid();
  QDialog::showEvent(Event);
}

void TFCadEnvMojiSyu::accept() {
  // An editor still open hands its value to the grid first.
  const QModelIndex at = SG_IniText->currentIndex();
  // For a cell being edited, indexWidget returns its open editor; emitting commitData makes the
  // view call the delegate's setModelData, so the value is in the item before StoreGrid reads it.
  if (QWidget* editor = at.isValid() ? SG_IniText->indexWidget(at) : nullptr)
    if (QAbstractItemDelegate* d = SG_IniText->itemDelegateForIndex(at)) emit d->commitData(editor);
  StoreGrid();
  QDialog::accept();
}
