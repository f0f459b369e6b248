// The pen, layer and text-style pages: the default tables in their grids, with the
// line types and pens drawn as pictures and colours as cell backgrounds.
#include <QColorDialog>
#include <QComboBox>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QFontInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <cstdio>

#include "model/environment/binary_settings.h"
#include "model/environment/message_box.h"
#include "model/environment/number_text.h"
#include "platform/codepage.h"
#include "platform/float_text.h"
#include "platform/font_map.h"
#include "platform/system_colors.h"
#include "settings/std/env_std.h"
#include "settings/common/form_builders.h"
#include "settings/std/line_types.h"

using namespace envform;

namespace {

// Tells the one delegate class which of the three tables it serves. The delegate tests kind and
// column number together, so a column moved in BuildGridPages has to be moved in its tests too.
enum TGridKind { PenGrid = 1, LayerGrid = 2, TextGrid = 3 };

// The way from a stored colour to the screen; RgbOf is the way back.
QColor CellColour(std::int32_t Rgb) { return ColorToQColor(static_cast<TColor>(Rgb)); }

}  // namespace

// An empty or installed name is returned unchanged. Otherwise the name is mapped to a Qt family,
// QFontInfo tells which family is really used, and that one is added in full-width brackets: "X"
// drawn with "Y" gives "X（Y）". The result is for display; the cell keeps the stored name.
QString ShownFaceName(const QString& Stored) {
  if (Stored.isEmpty() || QFontDatabase::hasFamily(Stored)) return Stored;
  const QString used = QFontInfo(QFont(QtFamilyForFaceName(QStringToSjis(Stored)))).family();
  return used.isEmpty() || used == Stored ? Stored : Stored + QStringLiteral("\uFF08") + used + QStringLiteral("\uFF09");
}

namespace {
// Red goes into the lowest byte, green into the next and blue into the third: pure red is 255,
// pure green 65280. Transparency is dropped.
std::int32_t RgbOf(const QColor& C) { return C.red() | (C.green() << 8) | (C.blue() << 16); }

// Gives 2.5 as "2.50". FillGrids and the spin box editor both use it, so a cell looks the same
// after loading and after editing.
std::string TwoDecimals(double V) {
  char b[64];
  std::snprintf(b, sizeof b, "%.2f", V);
  return b;
}

// Draws line-type item Item from X0 to X1 on the middle line Y, its name after it.
void DrawLineTypeCell(QPainter& P, const QRect& Cell, int Item) {
  // The pen is changed here and not put back, so callers save and restore the painter around the
  // call.
  P.setPen(Qt::black);
  const int x0 = Cell.left() + 15, x1 = Cell.left() + 50, y = Cell.top() + Cell.height() / 2;
  const QFontMetrics fm(P.font());
  const auto text = [&](int X, const std::string& S) { P.drawText(X, Cell.top() + 1 + fm.ascent(), SjisToQString(S)); };
  // Items 0 to 2 have no line of their own, so their name alone is shown.
  if (Item <= 2) {
    text(Cell.left() + 25, FixedLineTypeName(Item, false));
    return;
  }
  if (Item <= 9) {
    // Item 3 gets a grey sample; the pen returns to black before its name is written.
    if (Item == 3) P.setPen(Qt::gray);
    const std::vector<int> dashes = FixedLineTypeDashes(Item);
    if (dashes.empty()) P.drawLine(x0, y, x1, y);
    // The list alternates drawn lengths and gaps, and an even i is drawn. With {6, 3} from x = 15,
    // pixels 15 to 20 are drawn, 21 to 23 stay empty and the next dash starts at 24. The 1 is
    // subtracted because drawLine includes both end points, and the last dash is cut at x1.
    for (int x = x0, i = 0; !dashes.empty() && x < x1; x += dashes[i % dashes.size()], ++i)
      if (i % 2 == 0) P.drawLine(x, y, std::min(x + dashes[i % dashes.size()], x1) - 1, y);
    P.setPen(Qt::black);
    text(x1 + 4, FixedLineTypeName(Item, false));
    return;
  }
  // Items from 10 on are looked up in the pattern table. If the pattern is not found, the cell
  // shows a solid line named as such, so it does not stay blank.
  const int at = LinePatternOfCode(Item, IniLinePatCount, IniLinePats);
  if (at < 0) {
    P.drawLine(x0, y, x1, y);
    text(x1 + 4, "  実　線");
    return;
  }
  // Each pair is a start and an end just past the last pixel, hence b - 1; an empty pair is
  // skipped, since drawLine would otherwise draw backwards.
  for (const auto& [a, b] : LinePatternSample(IniLinePats.At0(at), x0 + 1, 35, x1))
    if (b > a) P.drawLine(a, y, b - 1, y);
  text(x1 + 1, IniLinePats.At0(at).DataName);
}

// The rows of the line-type and pen editor lists, drawn as pictures.
class TEditorListDelegate : public QStyledItemDelegate {
public:
  // Pens chooses between the pen list and the line-type list; the rows of both hold plain numbers,
  // and the delegate turns these into pictures.
  TEditorListDelegate(bool Pens, QObject* Parent) : QStyledItemDelegate(Parent), Pens(Pens) {}
  void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    P->save();
    // The row keeps the normal background even when selected, so colours and line samples stay
    // readable. The selection is a grey frame, which for other rows is drawn in the background
    // colour and so cannot be seen.
    P->fillRect(Option.rect, Option.palette.color(QPalette::Base));
    P->setPen(Option.state & QStyle::State_HasFocus || Option.state & QStyle::State_Selected ? Qt::gray
                                                                                            : Option.palette.color(QPalette::Base));
    P->drawRect(Option.rect.adjusted(0, 0, -1, -1));
    // The row's text, not its position, decides the picture. In the line-type list the two differ
    // once patterns follow the fixed items.
    const int n = Index.data().toString().toInt();
    const QRect r = Option.rect;
    const int base = r.top() + 1 + QFontMetrics(P->font()).ascent();
    P->setPen(Qt::black);
    if (Pens) {
      if (n == 0) {
        P->drawText(r.left() + 12, base, QStringLiteral("BYLAYER    "));
      } else if (n <= 255) {
        // The colour comes from the IniPens table, not from the pen grid, so a changed colour
        // appears here after CollectGrids has stored it.
        P->fillRect(r.left() + 1, r.top() + 1, 11, 11, CellColour(IniPens[static_cast<std::size_t>(n)].Color));
        P->drawText(r.left() + 16, base, SjisToQString("ﾍﾟﾝ" + std::to_string(n)));
      }
    } else if (n <= 2) {
      P->drawText(r.left() + 19, base, SjisToQString(FixedLineTypeName(n, true)));
    } else if (n <= 9 || LinePatternOfCode(n, IniLinePatCount, IniLinePats) >= 0) {
      // A pattern no longer there draws nothing; the others as in the grid.
      DrawLineTypeCell(*P, r.adjusted(-10, 0, 0, 0), n);
    }
    P->restore();
  }
  // Rows are at least 100 x 18, which leaves room for the pictures when the plain number would
  // need less.
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    return QStyledItemDelegate::sizeHint(Option, Index).expandedTo(QSize(100, 18));
  }

private:
  bool Pens;
};

class TGridDelegate : public QStyledItemDelegate {
public:
  TGridDelegate(TGridKind Kind, QObject* Parent) : QStyledItemDelegate(Parent), Kind(Kind) {}

  // The cell text stays a plain number or name and the picture is made from it here, so
  // CollectGrids can read the cells back without undoing any display text.
  void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    const int c = Index.column();
    const std::string text = QStringToSjis(Index.data().toString());
    const bool lineType = (Kind == PenGrid && c == 3) || (Kind == LayerGrid && c == 5);
    if (lineType || (Kind == TextGrid && (c == 1 || c == 4 || c == 5))) {
      const bool selected = Option.state & QStyle::State_Selected;
      P->save();
      P->fillRect(Option.rect, Option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
      if (lineType) {
        // An empty cell is drawn as item 3, the grey line, and text that is not a number as item
        // 4.
        std::int32_t v = 3;
        if (!text.empty() && !TryStrToInt(text, v)) v = 4;
        DrawLineTypeCell(*P, Option.rect, v);
      } else if (c == 1) {
        std::int32_t pen = -1;
        // The range test guards the access to IniPens. Any other text leaves the cell with its
        // background alone.
        if (TryStrToInt(text, pen) && pen >= 0 && pen <= 255) {
          P->setPen(Qt::black);
          const int base = Option.rect.top() + 2 + QFontMetrics(P->font()).ascent();
          if (pen == 0) {
            P->drawText(Option.rect.left() + 12, base, QStringLiteral("BYLAYER    "));
          } else {
            P->fillRect(Option.rect.left() + 1, Option.rect.top() + 1, 11, 11, CellColour(IniPens[static_cast<std::size_t>(pen)].Color));
            P->drawText(Option.rect.left() + 16, base, SjisToQString("  ペ ン "));
          }
        }
      } else {
        double v = 0;
        const bool number = TryStrToFloat(text, v);
        P->setPen(Option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // Zero in the width and spacing columns is shown as automatic, while the cell still holds
        // "0.00". The height column is not handled here and shows its zero as a number.
        const QString shown = number && v == 0 ? SjisToQString("自動") : Index.data().toString();
        P->drawText(Option.rect.adjusted(1, 1, -1, 0), Qt::AlignRight | Qt::AlignTop, shown);
      }
      P->restore();
      return;
    }
    if ((Kind == PenGrid && c == 1) || (Kind == LayerGrid && c == 3)) {
      // A colour cell shows its colour also when selected: the selection is a frame.
      P->save();
      // The colour is stored as the cell's background: GridMouseDown sets it there and
      // CollectGrids reads it from there.
      P->fillRect(Option.rect, Index.data(Qt::BackgroundRole).value<QBrush>());
      if (Option.state & QStyle::State_Selected) {
        P->setPen(QPen(Option.palette.color(QPalette::Highlight), 2));
        P->setBrush(Qt::NoBrush);
        // Drawn one pixel inside the cell, so that the 2 pixel frame does not spill into its
        // neighbours.
        P->drawRect(Option.rect.adjusted(1, 1, -1, -1));
      }
      P->restore();
      return;
    }
    if (Kind == TextGrid && c == 2) {
      // A face that is not installed is drawn with another: the cell names that one too.
      QStyleOptionViewItem opt(Option);
      // This fills opt.text from the cell, so the display name has to be put in afterwards or it
      // would be overwritten.
      initStyleOption(&opt, Index);
      opt.text = ShownFaceName(opt.text);
      const QWidget* view = Option.widget;
      (view ? view->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &opt, P, view);
      return;
    }
    QStyledItemDelegate::paint(P, Option, Index);
  }

  // The columns with special editors are picked out by kind and column; other editable cells get
  // Qt's standard editor.
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    const int c = Index.column();
    if ((Kind == PenGrid && c == 2) || (Kind == LayerGrid && c == 4)) {
      auto* e = new QLineEdit(Parent);
      // Three integer digits and two decimals, no minus.
      e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}(\\.\\d{0,2})?")), e));
      return e;
    }
    if ((Kind == PenGrid && c == 3) || (Kind == LayerGrid && c == 5)) {
      auto* list = new QComboBox(Parent);
      for (int i = 0; i <= 9; ++i) list->addItem(QString::number(i));
      int width = 100;
      // Patterns are offered from table entry 6 on, after the ten fixed items, and the item number
      // is the pattern's No plus 3: a No of 7 is listed as 10.
      for (int i = 6; i <= IniLinePatCount; ++i) {
        list->addItem(QString::number(IniLinePats[i].No + 3));
        // Leaves 50 pixels beside the longest name for the line sample. The width is set on the
        // drop-down view, which may be wider than the narrow column.
        width = std::max(width, list->fontMetrics().horizontalAdvance(SjisToQString(IniLinePats[i].DataName)) + 50);
      }
      list->view()->setMinimumWidth(width);
      list->setItemDelegate(new TEditorListDelegate(false, list));
      return list;
    }
    if (Kind == TextGrid && c == 1) {
      auto* list = new QComboBox(Parent);
      for (int i = 0; i <= 255; ++i) list->addItem(QString::number(i));
      list->setItemDelegate(new TEditorListDelegate(true, list));
      return list;
    }
    if (Kind == TextGrid && c == 2) {
      auto* list = new QComboBox(Parent);
      for (const QString& f : QFontDatabase::families())
        if (!f.startsWith(QLatin1Char('@'))) list->addItem(f);  // horizontal fonts only
      // Editable, so that the name of a font not installed on this machine can be shown and kept.
      list->setEditable(true);
      return list;
    }
    if (Kind == TextGrid && c >= 3 && c <= 5) {
      auto* spin = new QDoubleSpinBox(Parent);
      // The lower limit of 0 keeps negative heights, widths and spacings from being entered.
      spin->setRange(0, 999.99);
      spin->setSingleStep(0.5);
      spin->setDecimals(2);
      return spin;
    }
    return QStyledItemDelegate::createEditor(Parent, Option, Index);
  }

  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
    if (auto* list = qobject_cast<QComboBox*>(Editor)) {
      const int at = list->findText(Index.data().toString());
      if (at >= 0) list->setCurrentIndex(at);
      else list->setEditText(Index.data().toString());
      return;
    }
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(Editor)) {
      spin->setValue(static_cast<double>(ShortStrToFloatDigits(QStringToSjis(Index.data().toString()))));
      return;
    }
    QStyledItemDelegate::setEditorData(Editor, Index);
  }

  void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override {
    if (auto* list = qobject_cast<QComboBox*>(Editor)) {
      Model->setData(Index, list->currentText());
      return;
    }
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(Editor)) {
      // The base class would write the bare number, such as 2.5; this keeps the two-decimal form
      // of FillGrids.
      Model->setData(Index, SjisToQString(TwoDecimals(spin->value())));
      return;
    }
    QStyledItemDelegate::setModelData(Editor, Model, Index);
  }

private:
  TGridKind Kind;
};

// The number of columns follows from Headers. Delegate and cells belong to the table and are
// deleted with it.
QTableWidget* MakeGrid(QWidget* Page, const std::string& Name, int Rows, std::initializer_list<const char*> Headers,
                       TGridKind Kind) {
  auto* g = Place(new QTableWidget(Page), Name, 8, 26, 760, 330);
  g->setColumnCount(static_cast<int>(Headers.size()));
  g->setRowCount(Rows);
  QStringList h;
  for (const char* t : Headers) h << SjisToQString(t);
  g->setHorizontalHeaderLabels(h);
  g->verticalHeader()->hide();
  g->verticalHeader()->setDefaultSectionSize(21);
  g->setItemDelegate(new TGridDelegate(Kind, g));
  // A new QTableWidget has no items. SetCell, Cell and the loops over the tables use item()
  // without a null test, so every cell needs one from the start.
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < g->columnCount(); ++c) g->setItem(r, c, new QTableWidgetItem);
  return g;
}

void Note(QWidget* Page, const char* Heading, const char* What) {
  // Both label names contain the page's object name, which must be set beforehand and keeps the
  // labels of the three pages apart.
  Label(Page, std::string("Label_H") + Page->objectName().toStdString(), Heading, 8, 6);
  Label(Page, std::string("Label_N") + Page->objectName().toStdString(),
        std::string("※ここでの設定値は現在開いている図面には適用されません。\r\n   設定値を図面に反映するにはKivado上部表示メインメニューの 【設定】 の 【現在データの") +
            What + "】 からおこなってください。",
        8, 362);
}

// Changes the text and alignment but leaves the background and flags alone, so colours and
// read-only cells are not affected.
void SetCell(QTableWidget* G, int R, int C, const std::string& Text, Qt::Alignment A = Qt::AlignLeft | Qt::AlignVCenter) {
  QTableWidgetItem* it = G->item(R, C);
  it->setText(SjisToQString(Text));
  it->setTextAlignment(A);
}

std::string Cell(const QTableWidget* G, int R, int C) { return QStringToSjis(G->item(R, C)->text()); }

// Throws EEnvConvertError when the cell is no number; the message gives the kind of row, its
// number and the text found. CollectGrids counts on this happening before it stores anything.
double WidthOf(const QTableWidget* G, int R, int C, const char* What, int Number) {
  double v = 0;
  const std::string t = Cell(G, R, C);
  if (!TryStrToFloat(t, v))
    throw EEnvConvertError("「" + std::string(What) + " " + std::to_string(Number) + " の 線太さ」の '" + t +
                           "' は数値ではありません。\r数値を入力してください。");
  return v;
}

// Turns the item number in a cell back into the stored line-type code, the reverse of
// LineTypeCodeToItem in FillGrids. An empty cell gives code 1, and text that is no number is
// looked up as item -1.
std::int16_t CodeOf(const QTableWidget* G, int R, int C) {
  const std::string t = Cell(G, R, C);
  std::int32_t item = 0;
  if (t.empty()) return 1;
  if (!TryStrToInt(t, item)) item = -1;
  // Going through the unsigned byte keeps the result between 0 and 255, so a code of -1 would come
  // out as 255.
  return static_cast<std::int16_t>(static_cast<std::uint8_t>(LineTypeItemToCode(item, IniLinePatCount, IniLinePats)));
}

}  // namespace

// The pages must exist before this runs. Pens and text styles get 255 rows for entries 1 to 255,
// layers 256 rows for entries 0 to 255, and this difference of one runs through the fill and
// collect loops.
void TFEnv_Std::BuildGridPages() {
  SG_IniPens = MakeGrid(TS_Pen, "SG_IniPens", 255, {"ペン番号", "色", "線太さ", "線種", "備考"}, PenGrid);
  SG_IniLays = MakeGrid(TS_Lay, "SG_IniLays", 256,
                        {"ﾚｲﾔ番号", "表示", "ロック", "色", "線太さ", "線種", "名称", "外部入力時レイヤ名", "外部出力時レイヤ名", ""},
                        LayerGrid);
  SG_IniText = MakeGrid(TS_Txt, "SG_IniText", 255, {"文字種番号", "ペン", "フォント", "文字高", "文字幅", "文字間隔", "備考"}, TextGrid);
  // The hidden column carries IniLayerNames through the grid: FillGrids writes it and CollectGrids
  // reads it back. Removing it would lose those texts.
  SG_IniLays->setColumnHidden(9, true);
  for (QTableWidget* g : {SG_IniPens, SG_IniLays, SG_IniText}) {
    // Row 0 shows number 1 in the pen and text-style grids but 0 in the layer grid.
    const int first = g == SG_IniLays ? 0 : 1;
    for (int r = 0; r < g->rowCount(); ++r) {
      QTableWidgetItem* it = g->item(r, 0);
      it->setText(QString::number(r + first));
      it->setTextAlignment(Qt::AlignCenter);
      // The number is fixed because CollectGrids goes by the row and would ignore a changed
      // number.
      it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    }
    connect(g, &QTableWidget::cellPressed, this, [this, g](int R, int C) { GridMouseDown(g, R, C); });
  }
  for (int r = 0; r < 256; ++r)
    for (int c : {1, 2, 3}) {
      QTableWidgetItem* it = SG_IniLays->item(r, c);
      // The colour cell is changed by clicking, in GridMouseDown, so no text editor may open on
      // it. Columns 1 and 2 are check boxes, which need the checkable flag and no text either.
      if (c == 3) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
      else it->setFlags((it->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    }
  for (int r = 0; r < 255; ++r) {
    QTableWidgetItem* it = SG_IniPens->item(r, 1);
    it->setFlags(it->flags() & ~Qt::ItemIsEditable);
  }
  // Leaving any one of the grids stores all three tables, not just its own.
  OnExit(SG_IniPens, [this] { CollectGrids(); });
  OnExit(SG_IniLays, [this] { CollectGrids(); });
  OnExit(SG_IniText, [this] { CollectGrids(); });
  Note(TS_Pen, "ペン設定初期値", "ペン設定");
  Note(TS_Lay, "レイヤ設定初期値", "レイヤ設定");
  Note(TS_Txt, "文字種設定初期値", "文字種設定");
}

// Copies the default tables into the cells; CollectGrids does the reverse, column for column. It
// has to run before the first collection, since empty cells would otherwise be read back as
// settings.
void TFEnv_Std::FillGrids() {
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  for (int i = 1; i <= 255; ++i) {
    const TPenEntry& p = IniPens[static_cast<std::size_t>(i)];
    const int r = i - 1;
    // This column has no text: the background is the value.
    SG_IniPens->item(r, 1)->setBackground(CellColour(p.Color));
    SetCell(SG_IniPens, r, 2, FloatToStrGeneral(p.Width), right);
    // The cell holds the position in the editor's list, not the stored code, and CodeOf converts
    // it back.
    SetCell(SG_IniPens, r, 3, std::to_string(LineTypeCodeToItem(p.LineType, IniLinePatCount, IniLinePats)));
    SetCell(SG_IniPens, r, 4, IniPenNames[static_cast<std::size_t>(i)]);
  }
  for (int i = 0; i <= 255; ++i) {
    const TIni_Layer& l = IniLayers[static_cast<std::size_t>(i)];
    SG_IniLays->item(i, 1)->setCheckState(l.Shown ? Qt::Checked : Qt::Unchecked);
    SG_IniLays->item(i, 2)->setCheckState(l.Locked ? Qt::Checked : Qt::Unchecked);
    SG_IniLays->item(i, 3)->setBackground(CellColour(l.Color));
    SetCell(SG_IniLays, i, 4, FloatToStrGeneral(l.Width), right);
    SetCell(SG_IniLays, i, 5, std::to_string(LineTypeCodeToItem(l.LineType, IniLinePatCount, IniLinePats)));
    SetCell(SG_IniLays, i, 6, l.Name);
    SetCell(SG_IniLays, i, 7, l.InName);
    SetCell(SG_IniLays, i, 8, l.OutName);
    SetCell(SG_IniLays, i, 9, IniLayerNames[static_cast<std::size_t>(i)]);
  }
  for (int i = 1; i <= 255; ++i) {
    const TIni_MojiSyu& m = IniMojiSyu[static_cast<std::size_t>(i)];
    const int r = i - 1;
    // The grid row is i - 1, while the style keeps its number i in the table and in
    // IniMojiSyuNames.
    SetCell(SG_IniText, r, 1, std::to_string(m.PenNo), right);
    SetCell(SG_IniText, r, 2, m.FontName);
    SetCell(SG_IniText, r, 3, TwoDecimals(m.Height), right);
    SetCell(SG_IniText, r, 4, TwoDecimals(m.Width), right);
    SetCell(SG_IniText, r, 5, TwoDecimals(m.Spacing), right);
    SetCell(SG_IniText, r, 6, IniMojiSyuNames[static_cast<std::size_t>(i)]);
  }
}

void TFEnv_Std::CollectGrids() {
  // Every cell is read before a table changes, so a bad cell leaves all as they were.
  TPenTable pens = IniPens;
  TNameTable penNames = IniPenNames;
  for (int i = 1; i <= 255; ++i) {
    TPenEntry& p = pens[static_cast<std::size_t>(i)];
    const int r = i - 1;
    p.Color = RgbOf(SG_IniPens->item(r, 1)->background().color());
    // The pen number i, not the row, is passed on for the message, so the user finds the same
    // number in the first column.
    p.Width = WidthOf(SG_IniPens, r, 2, "ペン", i);
    p.LineType = CodeOf(SG_IniPens, r, 3);
    penNames[static_cast<std::size_t>(i)] = Cell(SG_IniPens, r, 4);
  }
  TLayerTable layers = IniLayers;
  TNameTable layerNames = IniLayerNames;
  for (int i = 0; i <= 255; ++i) {
    TIni_Layer& l = layers[static_cast<std::size_t>(i)];
    l.Shown = SG_IniLays->item(i, 1)->checkState() == Qt::Checked;
    l.Locked = SG_IniLays->item(i, 2)->checkState() == Qt::Checked;
    l.Color = RgbOf(SG_IniLays->item(i, 3)->background().color());
    // Layers count from 0, so here the row and the number in the message are the same.
    l.Width = WidthOf(SG_IniLays, i, 4, "レイヤ", i);
    l.LineType = CodeOf(SG_IniLays, i, 5);
    l.Name = Cell(SG_IniLays, i, 6);
    l.InName = Cell(SG_IniLays, i, 7);
    l.OutName = Cell(SG_IniLays, i, 8);
    layerNames[static_cast<std::size_t>(i)] = Cell(SG_IniLays, i, 9);
  }
  TTextStyleTable styles = IniMojiSyu;
  TNameTable styleNames = IniMojiSyuNames;
  for (int i = 1; i <= 255; ++i) {
    TIni_MojiSyu& m = styles[static_cast<std::size_t>(i)];
    const int r = i - 1;
    std::int32_t pen = -1;
    // The comparison with to_string accepts just the plain form of the number: "5" passes, while
    // "05" or "300" is rejected and becomes -1.
    if (!TryStrToInt(Cell(SG_IniText, r, 1), pen) || pen < 0 || pen > 255 || Cell(SG_IniText, r, 1) != std::to_string(pen))
      pen = -1;
    // A rejected number, -1, is stored in the byte as 255.
    m.PenNo = static_cast<std::uint8_t>(pen);
    m.FontName = Cell(SG_IniText, r, 2);
    // The three measures of a style are read without WidthOf, so this code raises no error message
    // for them.
    m.Height = static_cast<double>(ShortStrToFloatDigits(Cell(SG_IniText, r, 3)));
    m.Width = static_cast<double>(ShortStrToFloatDigits(Cell(SG_IniText, r, 4)));
    m.Spacing = static_cast<double>(ShortStrToFloatDigits(Cell(SG_IniText, r, 5)));
    styleNames[static_cast<std::size_t>(i)] = Cell(SG_IniText, r, 6);
  }
  // From here on there is nothing left to convert, so tables and name tables change together and
  // still belong to each other.
  IniPens = pens;
  IniPenNames = penNames;
  IniLayers = layers;
  IniLayerNames = layerNames;
  IniMojiSyu = styles;
  IniMojiSyuNames = styleNames;
}

void TFEnv_Std::GridMouseDown(QTableWidget* Grid, int Row, int Column) {
  // The text-style grid has no colour column; its -1 matches no cell, so a click there does
  // nothing further.
  const int colourColumn = Grid == SG_IniPens ? 1 : Grid == SG_IniLays ? 3 : -1;
  if (Column != colourColumn || Row < 0) return;
  QColor colour = Grid->item(Row, Column)->background().color();
  // A set OnChooseColor takes the place of Qt's colour dialog and says through its result whether
  // a colour was chosen. Otherwise the dialog starts with the cell's colour, and cancelling it
  // returns an invalid colour, which leaves the cell as it was.
  const bool chosen = OnChooseColor ? OnChooseColor(colour) : [&] {
    const QColor c = QColorDialog::getColor(colour, this);
    if (c.isValid()) colour = c;
    return c.isValid();
  }();
  if (!chosen) return;
  Grid->item(Row, Column)->setBackground(colour);
  // Storing reads all three grids, so a wrong width in any row can stop it. The message is then
  // shown and the tables keep their old values, while the new colour stays in the cell and is
  // stored by the next collection that succeeds.
  try {
    CollectGrids();
  } catch (const EEnvConvertError& e) {
    CadMessageDlg(e.what(), mtError, {mbOK}, 0, this);
  }
}
