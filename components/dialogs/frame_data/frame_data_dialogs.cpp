/*
 * Edits and picks drawing frame definitions (.kvf files) in two modal dialogs. The selection lists
 * the frames of a folder and either hands the chosen name back through the globals or opens the
 * editor on the chosen file. The editor loads the file into Copy and fills its widgets from there;
 * the single fields write back to Copy as they change, while the grid is gathered only on OK,
 * after every check has passed. Updating marks changes made by the code itself, so that the change
 * handlers leave Copy alone.
 */
#include "components/dialogs/frame_data/frame_data_dialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "components/combos/font_name_combo_box.h"
#include "foundation/sjis_string.h"
#include "model/environment/binary_settings.h"
#include "model/environment/message_box.h"
#include "model/environment/paper_sizes.h"
#include "platform/beep.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/float_text.h"
#include "platform/message_box.h"
#include "platform/program_path.h"
#include "platform/system_colors.h"

std::string ZuWakuEditName;
// 0 lists the frames of all papers. Any other value limits the list to that paper number and makes
// the selection hand back a name instead of opening the editor.
std::uint8_t ZuWakuPaperFilter = 0;
// Looked at only when a paper filter is set: 0 stores the choice in ZuWakuPaperNames, any other
// value in ZuWakuEditName.
std::uint8_t ZuWakuSelectTarget = 0;
// Indexed by the paper number itself, so a filter used with it must stay below 25.
std::array<std::string, 25> ZuWakuPaperNames;

// When set, Run calls the hook in place of exec. A hook that does not show the dialog has to call
// FormActivate itself, because showEvent is what normally fills the dialog.
std::function<int(TFCadZwIn&)> TFCadZwIn::ExecHook;
std::function<int(TFCadZWSel&)> TFCadZWSel::ExecHook;

// The index is the stored BasePoint, running down each column in turn: 0 is top left, 2 bottom
// left, and 5 centre bottom, the value a new frame starts with.
const char* const TFCadZwIn::BasePointNames[9] = {"左上", "左中", "左下", "中上", "中中", "中下", "右上", "右中", "右下"};
// The index is the stored ColorUse; a new frame starts with 2, the layer's colour.
const char* const TFCadZwIn::ColorUseNames[3] = {"個別色", "ﾍﾟﾝ色", "ﾚｲﾔ色"};

namespace {

QString Qs(const std::string& Sjis) { return SjisToQString(Sjis); }
std::string Sj(const QString& Text) { return QStringToSjis(Text); }

constexpr const char* NewCaption = "図面枠デ－タ新規作成";
constexpr const char* EditCaption = "既存図面枠デ－タ変更";
// The position is kept beside the text because it is the value Copy stores; the text is for
// display.
constexpr int ListPositionRole = Qt::UserRole;  // list columns: position in their list
constexpr int ColorRole = Qt::UserRole + 1;     // colour column: the Windows colour value

const char* const ZwHeaders[ZwColumnCount] = {"項目名", "作図SW", "X位置", "Ｙ位置", "文字種", "ﾌﾘｰ文字高",
                                              "ﾌﾘｰ文字幅", "ﾌﾘｰ文字間隔", "フォント", "文字基点", "文字角度",
                                              "使用色", "文字色", "ﾍﾟﾝ番号"};

// Shared by the cell editor and CheckCells, so the columns limited while typing are the same ones
// tested on OK.
bool IsNumericColumn(int Col) {
  return Col == ZwColX || Col == ZwColY || Col == ZwColHeight || Col == ZwColWidth || Col == ZwColSpacing ||
         Col == ZwColAngle;
}
bool IsListColumn(int Col) { return Col == ZwColStyle || Col == ZwColBase || Col == ZwColColorUse || Col == ZwColPen; }

// The form shown in a grid cell. The open list words its lines differently, so setModelData builds
// this text anew instead of copying the list line.
std::string PenLine(int Pen) {
  if (Pen == 0) return "BYLAYER";
  if (Pen == 255) return "BYSYSTEM";
  return "  ペ ン " + std::to_string(Pen);
}

// A line of the pen list: the two special pens by name, the others as "ﾍﾟﾝ" + number.
std::string PenListLine(int Pen) {
  if (Pen == 0) return "BYLAYER";
  if (Pen == 255) return "BYSYSTEM";
  return "ﾍﾟﾝ" + std::to_string(Pen);
}

// Paints a pen cell or list line into R: the background, then for pens 1..254 an
// 11 x 11 swatch of the pen's colour (the settings' pen table) at the left, and Text
// (aligned as Align) beside it.
void PaintPenLine(QPainter& P, const QStyleOptionViewItem& Option, int Pen, const QString& Text, Qt::Alignment Align) {
  const QRect r = Option.rect;
  const bool selected = (Option.state & QStyle::State_Selected) != 0;
  const QPalette& pal = Option.palette;
  P.save();
  P.fillRect(r, selected ? pal.highlight() : pal.base());
  QRect text = r.adjusted(2, 0, -2, 0);
  // Pens 0 and 255 take their colour from elsewhere, so they get no swatch and their text starts
  // at the left edge.
  if (Pen > 0 && Pen < 255) {
    // Centred vertically: in a row 21 pixels high the swatch starts (21 - 11) / 2 = 5 pixels down.
    const QRect swatch(r.left() + 2, r.top() + (r.height() - 11) / 2, 11, 11);
    P.fillRect(swatch, ColorToQColor(IniPens[std::size_t(Pen)].Color));
    P.setPen(pal.color(QPalette::Text));
    // A one-pixel outline reaches one pixel beyond the rectangle given to drawRect, so it is
    // shrunk by one to stay on the 11 x 11 swatch.
    P.drawRect(swatch.adjusted(0, 0, -1, -1));
    // The swatch covers left + 2 to left + 12, so the text begins at left + 15.
    text.setLeft(swatch.right() + 3);
  }
  P.setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
  P.drawText(text, int(Align | Qt::AlignVCenter), Text);
  P.restore();
}

// The pen editor's list lines, painted with their swatches.
class TPenListDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    // The list holds pens 0 to 255 in order, so the row is the pen number.
    PaintPenLine(*Painter, Option, Index.row(), Index.data(Qt::DisplayRole).toString(), Qt::AlignLeft);
  }
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QSize s = QStyledItemDelegate::sizeHint(Option, Index);
    // 15 pixels leave two above and two below the 11-pixel swatch.
    s.setHeight(std::max(s.height(), 15));
    return s;
  }
};

// Pads on the left: "3" at width 3 becomes two spaces and "3". Longer text comes back whole, never
// cut.
std::string RightAligned(std::string Text, std::size_t Width) {
  if (Text.size() < Width) Text.insert(0, Width - Text.size(), ' ');
  return Text;
}

// The grid's in-place editors: the list columns pick from their lists, the numeric
// columns take up to three integer and two decimal digits.
class TZwCellDelegate : public QStyledItemDelegate {
public:
  // The lines come through a callback asked each time an editor opens, so the style list follows
  // the settings as they are at that moment.
  TZwCellDelegate(TFCadZwIn* Owner, std::function<QStringList(int)> Lines)
      : QStyledItemDelegate(Owner), ListLines(std::move(Lines)) {}
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    if (Index.column() != ZwColPen) return QStyledItemDelegate::paint(Painter, Option, Index);
    const int pen = Index.data(ListPositionRole).toInt();
    PaintPenLine(*Painter, Option, pen, Index.data(Qt::DisplayRole).toString(), Qt::AlignRight);
  }
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    const int col = Index.column();
    if (col == ZwColFont) {
      auto* c = new TFontNameComboBox(Parent);
      c->setObjectName(QStringLiteral("el_CB_Font"));
      c->SetCollectFilters({fnfVector, fnfTrueType, fnfJapanese, fnfFixedPitch});
      return c;
    }
    if (IsListColumn(col)) {
      auto* c = new QComboBox(Parent);
      c->addItems(ListLines(col));
      if (col == ZwColPen) {
        c->setObjectName(QStringLiteral("el_CB_Pen"));
        c->setItemDelegate(new TPenListDelegate(c));
      }
      return c;
    }
    if (IsNumericColumn(col)) {
      auto* e = new QLineEdit(Parent);
      // Only the angle may be negative. "12.34" fits and "1234" does not; empty text fits as well,
      // which is one reason why CheckCells tests the cells again on OK.
      const QString pattern = col == ZwColAngle ? QStringLiteral("-?\\d{0,3}(\\.\\d{0,2})?") : QStringLiteral("\\d{0,3}(\\.\\d{0,2})?");
      e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
      return e;
    }
    return QStyledItemDelegate::createEditor(Parent, Option, Index);
  }
  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
    // The font box is tested first, so it is handled by its face name even if it also passes as a
    // QComboBox.
    if (auto* f = dynamic_cast<TFontNameComboBox*>(Editor)) {
      f->SetValue(Sj(Index.data(Qt::DisplayRole).toString()));
      return;
    }
    if (auto* c = dynamic_cast<QComboBox*>(Editor)) {
      // The stored position, not the text, selects the line; pen cells and pen list lines are
      // worded differently, so a text search would miss.
      c->setCurrentIndex(Index.data(ListPositionRole).toInt());
      return;
    }
    QStyledItemDelegate::setEditorData(Editor, Index);
  }
  void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override {
    if (auto* f = dynamic_cast<TFontNameComboBox*>(Editor)) {
      // No face chosen (none installed fits the filters): the cell keeps its font.
      if (const std::string face = f->Value(); !face.empty()) Model->setData(Index, Qs(face), Qt::DisplayRole);
      return;
    }
    if (auto* c = dynamic_cast<QComboBox*>(Editor)) {
      // Position and text have to change together: GridToCopy saves the position while the user
      // sees the text.
      Model->setData(Index, c->currentIndex(), ListPositionRole);
      Model->setData(Index, Index.column() == ZwColPen ? Qs(PenLine(c->currentIndex())) : c->currentText(),
                     Qt::DisplayRole);
      return;
    }
    QStyledItemDelegate::setModelData(Editor, Model, Index);
  }

private:
  std::function<QStringList(int)> ListLines;
};

// QTableWidget returns null for a cell that was never filled. The item created here belongs to the
// grid, so callers may use the result without a null test and must not delete it.
QTableWidgetItem* CellAt(QTableWidget* Grid, int Row, int Col) {
  QTableWidgetItem* it = Grid->item(Row, Col);
  if (!it) {
    it = new QTableWidgetItem;
    Grid->setItem(Row, Col, it);
  }
  return it;
}

}  // namespace

// --- The editor -------------------------------------------------------------------------

TFCadZwIn::TFCadZwIn(QWidget* Owner) : QDialog(Owner) {
  setObjectName(QStringLiteral("FCadZwIn"));
  setWindowTitle(Qs(EditCaption));
  resize(792, 466);
  auto place = [this](QWidget* W, const char* Name, int X, int Y, int Wd, int H) {
    W->setObjectName(QString::fromLatin1(Name));
    W->setGeometry(X, Y, Wd, H);
  };
  CB_PSize = new QComboBox(this);
  place(CB_PSize, "CB_PSize", 8, 8, 160, 24);
  CB_PSize->setToolTip(Qs("用紙サイズ設定"));
  EB_KVFName = new QLineEdit(Qs("新規図枠デ－タ"), this);
  place(EB_KVFName, "EB_KVFName", 176, 8, 240, 24);
  CB_WAKU = new QCheckBox(Qs("枠デ－タ作図"), this);
  place(CB_WAKU, "CB_WAKU", 8, 40, 120, 24);
  Pnl_Waku = new QWidget(this);
  place(Pnl_Waku, "Pnl_Waku", 128, 40, 400, 26);
  EB_DataName = new QLineEdit(Pnl_Waku);
  place(EB_DataName, "EB_DataName", 0, 0, 300, 24);
  EB_DataName->setToolTip(Qs("ファイル名のみを指定する場合のデフォ－ルト参照フォルダ → ｼｽﾃﾑｲﾝｽﾄ-ﾙﾌｫﾙﾀﾞ\\図面枠\\*,* "));
  DataSan = new QPushButton(Qs("参照..."), Pnl_Waku);
  place(DataSan, "DataSan", 308, 0, 80, 24);
  CB_KOJI = new QCheckBox(Qs("工事項目記入"), this);
  place(CB_KOJI, "CB_KOJI", 8, 72, 120, 24);
  CHB_ROT = new QCheckBox(Qs("記入文字列の向きを用紙にあわせて回転する"), this);
  place(CHB_ROT, "CHB_ROT", 136, 72, 320, 24);
  EB_RowCount = new QLineEdit(this);
  place(EB_RowCount, "EB_RowCount", 560, 72, 48, 24);
  EB_RowCount->setToolTip(Qs("項目数（1～50）"));
  UD_RowCount = new QSpinBox(this);
  place(UD_RowCount, "UD_RowCount", 612, 72, 56, 24);
  UD_RowCount->setRange(1, FrameItemCount);
  SG_ZWText = new QTableWidget(FrameItemCount, ZwColumnCount, this);
  place(SG_ZWText, "SG_ZWText", 8, 104, 776, 316);
  QStringList headers;
  for (const char* h : ZwHeaders) headers << Qs(h);
  SG_ZWText->setHorizontalHeaderLabels(headers);
  // The styles come from the settings and the other lists are fixed. Each list is in the order of
  // its stored value, since the chosen index is saved as it is.
  SG_ZWText->setItemDelegate(new TZwCellDelegate(this, [this](int Col) {
    QStringList l;
    if (Col == ZwColStyle) return StyleLines();
    if (Col == ZwColBase) for (const char* n : BasePointNames) l << Qs(n);
    if (Col == ZwColColorUse) for (const char* n : ColorUseNames) l << Qs(n);
    if (Col == ZwColPen) for (int p = 0; p < 256; ++p) l << Qs(PenListLine(p));
    return l;
  }));
  BB_OK = new QPushButton(Qs("登録"), this);
  place(BB_OK, "BB_OK", 600, 430, 88, 28);
  BB_Can = new QPushButton(Qs("キャンセル"), this);
  place(BB_Can, "BB_Can", 696, 430, 88, 28);

  // Connected after all widgets exist and have their first texts, because the handlers touch
  // several widgets and would otherwise write those texts into Copy.
  QObject::connect(CB_PSize, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { CB_PSizeChange(); });
  QObject::connect(EB_KVFName, &QLineEdit::textChanged, this, [this] { EB_KVFNameChange(); });
  QObject::connect(EB_DataName, &QLineEdit::textChanged, this, [this] { EB_DataNameChange(); });
  // clicked is not emitted by setChecked, so these three handlers need no test of Updating.
  QObject::connect(CB_WAKU, &QCheckBox::clicked, this, [this] { CB_WAKUClick(); });
  QObject::connect(CB_KOJI, &QCheckBox::clicked, this, [this] { CB_KOJIClick(); });
  QObject::connect(CHB_ROT, &QCheckBox::clicked, this, [this] { CHB_ROTClick(); });
  QObject::connect(DataSan, &QPushButton::clicked, this, [this] { DataSanClick(); });
  QObject::connect(EB_RowCount, &QLineEdit::textChanged, this, [this] { EB_RowCountChange(); });
  // A step of the spin box goes through the text field, whose handler hides or shows rows. That
  // handler sets the spin box again with Updating true, which ends the circle here.
  QObject::connect(UD_RowCount, qOverload<int>(&QSpinBox::valueChanged), this, [this](int V) {
    if (Updating) return;
    EB_RowCount->setText(QString::number(V));
    EB_RowCount->setFocus();
  });
  EB_RowCount->installEventFilter(this);
  QObject::connect(SG_ZWText, &QTableWidget::cellClicked, this, [this](int Row, int Col) {
    if (Col != ZwColColor) return;
    QColorDialog dialog(ColorToQColor(CellAt(SG_ZWText, Row, Col)->data(ColorRole).toInt()), this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) return;
    const QColor c = dialog.selectedColor();
    // Packed as 0x00BBGGRR: red 255, green 128, blue 0 gives 0x0080FF. The grid counts rows from 0
    // and SetRowColor counts items from 1.
    SetRowColor(Row + 1, c.red() | (c.green() << 8) | (c.blue() << 16));
  });
  QObject::connect(BB_OK, &QPushButton::clicked, this, [this] { BB_OKClick(); });
  QObject::connect(BB_Can, &QPushButton::clicked, this, &QDialog::reject);
}

int TFCadZwIn::Run() { return ExecHook ? ExecHook(*this) : exec(); }

void TFCadZwIn::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Tag 99 means the dialog has been filled. Without this test, hiding and showing it again would
  // reload the data and drop the user's edits.
  if (Tag != 99) FormActivate();
}

bool TFCadZwIn::eventFilter(QObject* Watched, QEvent* Event) {
  // The count is judged when the field is left, not at each key, so a half-typed number raises no
  // message.
  if (Watched == EB_RowCount && Event->type() == QEvent::FocusOut) EB_RowCountExit();
  return QDialog::eventFilter(Watched, Event);
}

QStringList TFCadZwIn::StyleLines() const {
  QStringList l;
  l << Qs(" 任意サイズ");
  for (int n = 1; n <= 255 && IniMojiSyu[std::size_t(n)].Height > 0; ++n) {
    const TIni_MojiSyu& s = IniMojiSyu[std::size_t(n)];
    std::string label;
    if (n <= 20) {
      // The circled numbers are Shift-JIS pairs with lead byte 0x87: n = 1 gives 0x40 and n = 20
      // gives 0x40 + 19 = 0x53. Later numbers are written as digits.
      label += static_cast<char>(0x87);
      label += static_cast<char>(0x40 + n - 1);  // ① .. ⑳
    } else {
      label = RightAligned(std::to_string(n), 3);
    }
    // A width of 0 is shown as automatic instead of as a number.
    const std::string width = s.Width == 0 ? std::string("自動") : FloatToStrGeneral(s.Width);
    l << Qs(" " + label + "[ 高さ:" + RightAligned(FloatToStrGeneral(s.Height), 3) + "mm x 幅:" + width + " ]");
  }
  return l;
}

void TFCadZwIn::FormActivate() {
  Tag = 99;
  // Keeps the spin box's handler from writing to the count field and taking the focus while the
  // form is being filled.
  Updating = true;
  const TZuwakuItemNames names = ReadZuwakuItemNames(SettingsFolder);
  for (int n = 1; n <= FrameItemCount; ++n) {
    CellAt(SG_ZWText, n - 1, ZwColName)->setText(Qs(names.Names[std::size_t(n)]));
    QTableWidgetItem* tick = CellAt(SG_ZWText, n - 1, ZwColEnter);
    // The cell is a tick box, so typing text into it is ruled out.
    tick->setFlags((tick->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    // Without the editable flag no in-place editor opens; a click on this column brings up the
    // colour dialog instead.
    CellAt(SG_ZWText, n - 1, ZwColColor)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  }
  UD_RowCount->setValue(names.Count);
  Updating = false;
  // Setting the text runs EB_RowCountChange, which hides the rows beyond the count. It leaves
  // Updating false, so it is called after the guarded part.
  EB_RowCount->setText(QString::number(names.Count));

  setWindowTitle(Qs(EditCaption));
  if (!ZuWakuEditName.empty()) {
    ReadFrameData(ZuWakuEditName);
  } else {
    // The title is also state: BB_OKClick compares it with this caption to decide whether an
    // existing file needs a question first.
    setWindowTitle(Qs(NewCaption));
    Copy = TZuwaku{};
    Copy.DataName = "新規図面枠";
    Copy.TextRotate = 1;
    Copy.DataDrawSw = 0;
    Copy.ItemsDrawSw = 1;
    Copy.PaperNo = 1;
    // Every item gets the same starting values, including those in hidden rows; only the first
    // DefaultZuwakuItemCount are ticked.
    for (int n = 1; n <= FrameItemCount; ++n) {
      TZuWakuKmk& it = Copy.Items[std::size_t(n)];
      it = TZuWakuKmk{};
      it.Height = 3;
      it.BasePoint = 5;
      it.FontName = "ＭＳ ゴシック";
      it.ColorUse = 2;
      it.PenNo = 1;
      it.Enter = n <= DefaultZuwakuItemCount ? 1 : 0;
    }
  }
  ShowCopy();
}

void TFCadZwIn::ReadFrameData(const std::string& Name) {
  // The selection passes the exact name of the listed file in EditFileName. Without it the file is
  // taken to be the frame's name plus ".kvf".
  const std::string file = EditFileName.empty() ? Name + ".kvf" : EditFileName;
  ::ReadFrameData(FrameFolder + file, Copy);
}

bool TFCadZwIn::WriteFrameData(const std::string& FileName) { return ::WriteFrameData(FileName, Copy); }

void TFCadZwIn::ShowCopy() {
  // Needed above all for the paper list: adding its first line selects index 0, and the handler
  // would set Copy.PaperNo to 1 before the right paper is selected below.
  Updating = true;
  EB_KVFName->setText(Qs(Copy.DataName));
  EB_KVFName->setFocus();
  CB_PSize->clear();
  for (int n = 0; n < BuiltInPaperSizeCount; ++n)
    CB_PSize->addItem(Qs(std::size_t(n) < IniPapers.size() ? IniPapers[std::size_t(n)].Name : std::string()));
  // Paper numbers count from 1 and list lines from 0. A number outside the built-in papers is
  // shown as the nearest one, so 0 selects the first line.
  CB_PSize->setCurrentIndex(std::clamp<int>(Copy.PaperNo, 1, BuiltInPaperSizeCount) - 1);
  const QStringList styles = StyleLines();
  for (int n = 1; n <= FrameItemCount; ++n) {
    const TZuWakuKmk& it = Copy.Items[std::size_t(n)];
    const int r = n - 1;
    CellAt(SG_ZWText, r, ZwColEnter)->setCheckState(it.Enter ? Qt::Checked : Qt::Unchecked);
    const std::pair<int, double> numbers[] = {{ZwColX, it.X},         {ZwColY, it.Y},           {ZwColHeight, it.Height},
                                              {ZwColWidth, it.Width}, {ZwColSpacing, it.Spacing}, {ZwColAngle, it.Angle}};
    for (const auto& [col, v] : numbers) CellAt(SG_ZWText, r, col)->setText(Qs(FloatToStrGeneral(v)));
    CellAt(SG_ZWText, r, ZwColFont)->setText(Qs(it.FontName));
    // Sets both halves of a list cell, the position for saving and the text for display.
    const auto list = [&](int Col, int Pos, const QString& Text) {
      CellAt(SG_ZWText, r, Col)->setData(ListPositionRole, Pos);
      CellAt(SG_ZWText, r, Col)->setText(Text);
    };
    // A position beyond the list shows an empty cell but is still stored: style 30 with only 10
    // styles defined looks blank, and GridToCopy saves 30 again unless the cell is edited.
    list(ZwColStyle, it.TextStyle, it.TextStyle < styles.size() ? styles[it.TextStyle] : QString());
    list(ZwColBase, it.BasePoint, it.BasePoint < 9 ? Qs(BasePointNames[it.BasePoint]) : QString());
    list(ZwColColorUse, it.ColorUse, it.ColorUse < 3 ? Qs(ColorUseNames[it.ColorUse]) : QString());
    list(ZwColPen, it.PenNo, Qs(PenLine(it.PenNo)));
    SetRowColor(n, it.Color);
  }
  CHB_ROT->setChecked(Copy.TextRotate != 0);
  CB_WAKU->setChecked(Copy.DataDrawSw != 0);
  EB_DataName->setText(Qs(Copy.DataFullName));
  CB_KOJI->setChecked(Copy.ItemsDrawSw != 0);
  Updating = false;
  // setChecked does not run the click handlers, so the enabled states are brought in line here.
  ShowSwitches();
}

void TFCadZwIn::SetRowColor(int Item, std::int32_t Color) {
  QTableWidgetItem* cell = CellAt(SG_ZWText, Item - 1, ZwColColor);
  // GridToCopy reads the colour from this role, so role and background must be set together.
  cell->setData(ColorRole, Color);
  cell->setBackground(ColorToQColor(Color));
}

void TFCadZwIn::ShowSwitches() {
  const bool frame = CB_WAKU->isChecked();
  Pnl_Waku->setEnabled(frame);
  EB_DataName->setEnabled(frame);
  DataSan->setEnabled(frame);
  QPalette p = EB_DataName->palette();
  // While the frame drawing is off, the field takes the button colour so that it looks out of use.
  p.setColor(QPalette::Base, palette().color(frame ? QPalette::Base : QPalette::Button));
  EB_DataName->setPalette(p);
  SG_ZWText->setEnabled(CB_KOJI->isChecked());
}

void TFCadZwIn::CB_PSizeChange() {
  if (!Updating && CB_PSize->currentIndex() >= 0) Copy.PaperNo = static_cast<std::uint8_t>(CB_PSize->currentIndex() + 1);
}
void TFCadZwIn::EB_KVFNameChange() {
  // Copy gets the full-width form while the field keeps what was typed. This converted name is
  // also the one the file is saved under.
  if (!Updating) Copy.DataName = ToFullWidthText(Sj(EB_KVFName->text()));
}
void TFCadZwIn::EB_DataNameChange() {
  if (!Updating) Copy.DataFullName = Sj(EB_DataName->text());
}
void TFCadZwIn::CB_WAKUClick() {
  Copy.DataDrawSw = CB_WAKU->isChecked() ? 1 : 0;
  ShowSwitches();
}
void TFCadZwIn::CB_KOJIClick() {
  Copy.ItemsDrawSw = CB_KOJI->isChecked() ? 1 : 0;
  ShowSwitches();
  EB_KVFName->setFocus();
}
void TFCadZwIn::CHB_ROTClick() { Copy.TextRotate = CHB_ROT->isChecked() ? 1 : 0; }

void TFCadZwIn::EB_RowCountChange() {
  std::int32_t v = 0;
  // Text that is not a number counts as 0, which hides all rows while the spin box stays at its
  // minimum of 1. "13" leaves rows 0 to 12 visible.
  if (!TryStrToInt(Sj(EB_RowCount->text()), v)) v = 0;
  Updating = true;
  UD_RowCount->setValue(std::clamp(v, 1, FrameItemCount));
  Updating = false;
  for (int r = 0; r < FrameItemCount; ++r) SG_ZWText->setRowHidden(r, r >= v);
}

void TFCadZwIn::EB_RowCountExit() {
  std::int32_t v = 0;
  if (TryStrToInt(Sj(EB_RowCount->text()), v) && v >= 1 && v <= FrameItemCount) return;
  Beep();
  CadMessageDlg("1～50までの数値を入力してください！", mtWarning, {mbOK}, 0, this);
  // Replacing the text runs EB_RowCountChange, so the spin box and the visible rows follow the
  // corrected count.
  EB_RowCount->setText(QStringLiteral("13"));
  EB_RowCount->setFocus();
}

void TFCadZwIn::DataSanClick() {
  const std::string text = Sj(EB_DataName->text());
  std::string start = FrameFolder;
  // A bare file name is looked up in the frame folder; a name with a path is used as it stands.
  if (!text.empty()) start = !ExtractFilePath(text).empty() ? text : FrameFolder + text;
  const QString chosen = QFileDialog::getOpenFileName(this, Qs("図面枠フレ－ムデ－タの選択"),
                                                      QString::fromStdString(ProgramPathToOsPath(start)),
                                                      Qs("ＤＸＦファイル (*.DXF *.dxf)"));
  if (chosen.isEmpty()) return;
  const std::string file = OsPathToProgramPath(chosen.toStdString());
  // A file in the frame folder is entered by its name alone and any other with its full path, the
  // same two forms the start of the search understands. Case is ignored for ASCII letters.
  const bool inFrames = SameTextAscii(ExtractFilePath(file), IncludeTrailingPathDelimiter(FrameFolder));
  EB_DataName->setText(Qs(inFrames ? ExtractFileName(file) : file));
}

bool TFCadZwIn::CheckCells() {
  // Hidden rows are tested too, because GridToCopy stores all items whatever the row count says.
  for (int n = 1; n <= FrameItemCount; ++n)
    for (int col = 0; col < ZwColumnCount; ++col) {
      if (!IsNumericColumn(col)) continue;
      double v = 0;
      if (TryStrToFloat(Sj(CellAt(SG_ZWText, n - 1, col)->text()).c_str(), v)) continue;
      // Moves to the offending cell before the message, so the user finds it after closing the
      // box.
      SG_ZWText->setCurrentCell(n - 1, col);
      CadMessageDlg("項目" + std::to_string(n) + "の「" + ZwHeaders[col] + "」に数値を入力してください。", mtWarning,
                    {mbOK}, 0, this);
      return false;
    }
  return true;
}

// Run it only after CheckCells has passed: number does not report a text that it cannot read.
// Paper, names and switches are already in Copy through their own handlers.
void TFCadZwIn::GridToCopy() {
  for (int n = 1; n <= FrameItemCount; ++n) {
    TZuWakuKmk& it = Copy.Items[std::size_t(n)];
    const int r = n - 1;
    const auto number = [&](int Col) {
      double v = 0;
      TryStrToFloat(Sj(CellAt(SG_ZWText, r, Col)->text()).c_str(), v);
      return v;
    };
    // Positions fit one byte, as the longest lists end at 255.
    const auto pos = [&](int Col) { return static_cast<std::uint8_t>(CellAt(SG_ZWText, r, Col)->data(ListPositionRole).toInt()); };
    it.Enter = CellAt(SG_ZWText, r, ZwColEnter)->checkState() == Qt::Checked ? 1 : 0;
    it.X = number(ZwColX);
    it.Y = number(ZwColY);
    it.TextStyle = pos(ZwColStyle);
    it.Height = number(ZwColHeight);
    it.Width = number(ZwColWidth);
    it.Spacing = number(ZwColSpacing);
    it.FontName = Sj(CellAt(SG_ZWText, r, ZwColFont)->text());
    it.BasePoint = pos(ZwColBase);
    it.Angle = number(ZwColAngle);
    it.ColorUse = pos(ZwColColorUse);
    it.Color = CellAt(SG_ZWText, r, ZwColColor)->data(ColorRole).toInt();
    it.PenNo = pos(ZwColPen);
  }
}

void TFCadZwIn::BB_OKClick() {
  // Everything is checked before anything is written: a refusal leaves zuwaku.ini and
  // the frame files as they were, and the dialog open.
  const std::string name = Copy.DataName;
  // Trimming serves this test alone; the name goes on with any spaces it has.
  if (TrimZenSpaces(name).empty()) {
    CadMessageDlg("図面枠デ－タ名を入力してください。", mtWarning, {mbOK}, 0, this);
    EB_KVFName->setFocus();
    return;
  }
  // The name becomes part of a path below, so it is tested before the two are joined.
  if (!IsPlainFrameName(name)) {
    CadMessageDlg("図面枠デ－タ名に使用できない文字が含まれています。", mtWarning, {mbOK}, 0, this);
    EB_KVFName->setFocus();
    return;
  }
  if (!CheckCells()) return;
  // Built from the name in the field, not from EditFileName: a renamed frame is written under its
  // new name, and nothing here removes the earlier file.
  const std::string file = FrameFolder + name + ".kvf";
  if (windowTitle() == Qs(NewCaption) && FileExists(file) &&
      CadMessageDlg("同一名称の図面枠が存在します！　上書きしてもよろしいか？", mtConfirmation, mbOKCancel, 0, this) != mrOk)
    return;
  TZuwakuItemNames names;
  // The item names and their count are shared by all frames and go to the settings folder, apart
  // from the frame's own file.
  names.Count = UD_RowCount->value();
  for (int n = 1; n <= FrameItemCount; ++n) names.Names[std::size_t(n)] = Sj(CellAt(SG_ZWText, n - 1, ZwColName)->text());
  GridToCopy();
  // The steps run from left to right and stop at the first failure: folder, item names, frame
  // data. After a failure the dialog stays open with the entries in place.
  if (!ForceDirectories(FrameFolder) || !WriteZuwakuItemNames(SettingsFolder, names) || !WriteFrameData(file)) {
    CadMessageDlg("図面枠デ－タを保存できませんでした。", mtError, {mbOK}, 0, this);
    return;
  }
  accept();
}

// --- The selection -----------------------------------------------------------------------

TFCadZWSel::TFCadZWSel(QWidget* Owner) : QDialog(Owner) {
  setObjectName(QStringLiteral("FCadZWSel"));
  setWindowTitle(Qs("図面枠デ－タ選択"));
  resize(642, 333);
  SG1 = new QTableWidget(0, 3, this);
  SG1->setObjectName(QStringLiteral("SG1"));
  SG1->setGeometry(4, 4, 634, 285);
  SG1->setColumnWidth(0, 54);
  SG1->setColumnWidth(1, 251);
  SG1->setColumnWidth(2, 296);
  SG1->setSelectionBehavior(QAbstractItemView::SelectRows);
  SG1->setSelectionMode(QAbstractItemView::SingleSelection);
  SG1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  SG1->verticalHeader()->hide();
  // While the table has the focus it receives keys before the dialog does, so Delete is caught by
  // a filter.
  SG1->installEventFilter(this);
  SB_Del = new QPushButton(Qs("データ削除"), this);
  SB_Del->setObjectName(QStringLiteral("SB_Del"));
  SB_Del->setToolTip(Qs("削除モード"));
  SB_Del->setGeometry(4, 297, 100, 28);
  BB_OK = new QPushButton(QStringLiteral("OK"), this);
  BB_OK->setObjectName(QStringLiteral("BB_OK"));
  BB_OK->setGeometry(450, 297, 88, 28);
  BB_Can = new QPushButton(Qs("ｷｬﾝｾﾙ"), this);
  BB_Can->setObjectName(QStringLiteral("BB_Can"));
  BB_Can->setGeometry(546, 297, 88, 28);
  QObject::connect(SG1, &QTableWidget::cellDoubleClicked, this, [this] { SG1DblClick(); });
  // OK does the same as a double click on the current row.
  QObject::connect(BB_OK, &QPushButton::clicked, this, [this] { SG1DblClick(); });
  QObject::connect(SB_Del, &QPushButton::clicked, this, [this] { SB_DelClick(); });
  QObject::connect(BB_Can, &QPushButton::clicked, this, &QDialog::reject);
}

int TFCadZWSel::Run() { return ExecHook ? ExecHook(*this) : exec(); }

void TFCadZWSel::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (Tag != 99) FormActivate();
}

bool TFCadZWSel::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == SG1 && Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Delete) {
    SB_DelClick();
    // Ends the key here; passed on, it could reach keyPressEvent and ask about deletion a second
    // time.
    return true;
  }
  return QDialog::eventFilter(Watched, Event);
}

void TFCadZWSel::keyPressEvent(QKeyEvent* Event) {
  // Covers the Delete key when it comes to the dialog from somewhere other than the table.
  if (Event->key() == Qt::Key_Delete) {
    SB_DelClick();
    return;
  }
  QDialog::keyPressEvent(Event);
}

void TFCadZWSel::FormActivate() {
  Tag = 99;
  SG1->setHorizontalHeaderLabels({Qs("用紙ｻｲｽﾞ"), Qs("                   図 面 枠 名 称"),
                                  Qs("                         フレ－ム デ－タ")});
  ListFrames();
}

void TFCadZWSel::ListFrames() {
  Entries.clear();
  for (TFrameListEntry& e : ListFrameFiles(FrameFolder))
    if (ZuWakuPaperFilter == 0 || e.PaperNo == ZuWakuPaperFilter) Entries.push_back(std::move(e));
  // Table rows are counted from 1 in this class, and first is the row of Entries[0]. With three
  // entries and first = 2 the table needs 3 + 2 - 1 = 4 rows.
  const int first = FirstEntryRow();
  SG1->clearContents();
  SG1->setRowCount(static_cast<int>(Entries.size()) + first - 1);
  const auto put = [this](int Row, const std::string& A, const std::string& B, const std::string& C) {
    SG1->setItem(Row - 1, 0, new QTableWidgetItem(Qs(A)));
    SG1->setItem(Row - 1, 1, new QTableWidgetItem(Qs(B)));
    SG1->setItem(Row - 1, 2, new QTableWidgetItem(Qs(C)));
  };
  // With a paper filter row 1 offers "not set", which has no entry behind it.
  if (ZuWakuPaperFilter != 0) put(1, "－", "未設定", "－");
  int selected = 0;
  for (std::size_t i = 0; i < Entries.size(); ++i) {
    const TFrameListEntry& e = Entries[i];
    // A paper number outside the settings' table gives an empty name instead of an access beyond
    // its end.
    const std::string paper = e.PaperNo >= 1 && e.PaperNo <= IniPapers.size() ? IniPapers[e.PaperNo - 1u].Name : std::string();
    const int row = first + static_cast<int>(i);
    put(row, "   " + LeftBytesMB(paper, 4), e.Name, e.DxfFile);
    // The frame now in use is preselected by file stem or by stored name; if several entries
    // match, the last one is taken.
    if (ZuWakuPaperFilter != 0 && !ZuWakuEditName.empty() &&
        (FrameFileStem(e) == ZuWakuEditName || e.Name == ZuWakuEditName))
      selected = row;
  }
  // Rows start at 1, so 0 can stand for no match.
  if (selected != 0) SelectRow(selected);
}

bool TFCadZWSel::ValidRow(int Row) const { return Row >= 1 && Row <= static_cast<int>(Entries.size()) + FirstEntryRow() - 1; }

// Qt answers -1 when there is no current row; this makes it 0, which ValidRow refuses.
int TFCadZWSel::CurrentRow() const { return SG1->currentRow() + 1; }

void TFCadZWSel::SelectRow(int Row) { SG1->setCurrentCell(Row - 1, 1); }

void TFCadZWSel::SG1DblClick() {
  const int row = CurrentRow();
  // Without a usable row, which includes an empty list, the dialog closes as if cancelled.
  if (!ValidRow(row)) {
    Beep();
    reject();
    return;
  }
  const bool notSet = ZuWakuPaperFilter != 0 && row == 1;
  // Null only for the "not set" row, which needs a filter; the filtered branch below returns
  // before the pointer is used again.
  const TFrameListEntry* e = notSet ? nullptr : &Entries[std::size_t(row - FirstEntryRow())];
  // The choice hands on the listed file's own name, so that what is read next is the
  // file that was listed.
  const std::string name = notSet ? std::string("未設定") : FrameFileStem(*e);
  if (ZuWakuPaperFilter != 0) {
    // With a filter the name is just handed back to the caller and no editor opens.
    if (ZuWakuSelectTarget == 0)
      ZuWakuPaperNames[ZuWakuPaperFilter] = name;
    else
      ZuWakuEditName = name;
    accept();
    return;
  }
  ZuWakuEditName = name;
  TFCadZwIn editor(this);
  editor.FrameFolder = FrameFolder;
  editor.SettingsFolder = SettingsFolder;
  // Gives the editor the listed file itself, so it does not have to derive a file name from
  // ZuWakuEditName.
  editor.EditFileName = e->FileName;
  editor.Run();
  // The selection closes after the editor whatever its outcome, and a cancel there does not return
  // to the list.
  accept();
}

void TFCadZWSel::SB_DelClick() {
  const int row = CurrentRow();
  // Rows before the first entry, such as "not set", have no file to delete.
  if (!ValidRow(row) || row < FirstEntryRow()) return;
  TMessageBoxRequest r;
  r.Title = "図枠ファイルの削除";
  r.Text = "図面枠ファイルを削除しますか？";
  r.IconId = idiMessageQuestion;
  r.Buttons = {{"OK", IDOK}, {"キャンセル", IDCANCEL}};
  r.Owner = this;
  if (ShowPlatformMessageBox(r) != IDOK) return;
  if (!DeleteFrameFile(FrameFolder, Entries[std::size_t(row - FirstEntryRow())])) {
    CadMessageDlg("ファイルの削除に失敗しました。", mtInformation, {mbOK}, 0, this);
    return;
  }
  // Rebuilt from the folder, because after a deletion the table rows and the positions in Entries
  // would no longer match.
  ListFrames();
}
