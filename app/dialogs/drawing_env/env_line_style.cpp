/*
 * Edits the drawing's line patterns through a list in which row 0 is the fixed solid line and row
 * k stands for LinePatterns[k]. The table, its count and LineTypeScale must be set before the
 * first show, because showEvent fills the list only once. Selecting a row loads the edits and
 * decides which of them are open. Changing, adding, deleting and loading the defaults write to the
 * table at once and rebuild the list, which drops the selection, while LineTypeScale is taken over
 * only when the dialog is accepted.
 */
#include "app/dialogs/drawing_env/env_line_style.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <cmath>

#include "app/dialogs/drawing_env/line_kinds.h"
#include "app/dialogs/drawing_env/line_style_rules.h"
#include "components/controls/sa_num_edit.h"
#include "foundation/tolerance.h"
#include "model/environment/draw_data.h"
#include "model/environment/message_box.h"
#include "model/text/vertical_text.h"
#include "platform/codepage.h"
#include "platform/float_text.h"

namespace {
QString Q(const std::string& Text) { return SjisToQString(Text); }
std::string S(const QString& Text) { return QStringToSjis(Text); }

// Compares as Unicode, since the second byte of a Shift_JIS character can equal an ASCII letter
// and a bytewise compare without case would confuse different characters.
bool SameTextNoCase(const std::string& A, const std::string& B) {
  return Q(A).compare(Q(B), Qt::CaseInsensitive) == 0;
}
// In DXF these two names mean that the line type is taken from the block or the layer, so a
// pattern of its own may not carry them.
bool IsByName(const std::string& Name) { return SameTextNoCase(Name, "BYBLOCK") || SameTextNoCase(Name, "BYLAYER"); }

// The list's third column: the pattern's sample from 1/8 to 7/8 of the column.
class TSampleDelegate : public QStyledItemDelegate {
public:
  // Keeps a reference to the dialog and reads its table at each paint, so the samples follow the
  // table without being stored in the items.
  TSampleDelegate(const TFCadEnvLStyle& Dialog, QObject* Parent) : QStyledItemDelegate(Parent), Dialog(Dialog) {}
  void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    const bool selected = Option.state & QStyle::State_Selected;
    P->fillRect(Option.rect, selected ? Option.palette.highlight() : Option.palette.base());
    P->setPen(selected ? Option.palette.highlightedText().color() : Option.palette.text().color());
    const int row = Index.row();
    const int w = Option.rect.width();
    // For a column 200 wide the sample starts 25 from the left and is 175 - 25 = 150 long.
    const int x0 = Option.rect.left() + w / 8, len = w * 7 / 8 - w / 8;
    const int y = Option.rect.top() + Option.rect.height() / 2;
    std::vector<std::int32_t> dashes;
    // Row 0 has no table entry, so its dash list stays empty; the count test keeps the index
    // inside the patterns in use.
    if (row >= 1 && row <= Dialog.LinePatternCount) dashes = PatternDashes(Dialog.LinePatterns[row]);
    // drawLine includes both end points, so 1 is taken off the end: a stroke from 0 to 10 covers
    // pixels 0 to 9 and does not eat into the gap.
    for (const auto& s : DashStrokes(dashes, len, true)) P->drawLine(x0 + s.first, y, x0 + s.second - 1, y);
  }

private:
  const TFCadEnvLStyle& Dialog;
};

// Three decimals match the table, which stores ratios and scales as whole thousandths.
TSaNumEdit* NumEdit(QWidget* Parent, const char* Name, int X, int Y, int W) {
  auto* e = new TSaNumEdit(Parent);
  e->setObjectName(QString::fromLatin1(Name));
  e->SetMinus(false);
  e->SetDecimalLength(3);
  e->SetText("0");
  e->setGeometry(X, Y, W, 22);
  return e;
}
}  // namespace

// The pattern being edited, drawn from the ratio edits.
class TLinePatPreview : public QWidget {
public:
  TLinePatPreview(TFCadEnvLStyle& Dialog, QWidget* Parent) : QWidget(Parent), Dialog(Dialog) {
    setObjectName(QStringLiteral("PB1"));
    // Without this Qt would not paint the white window colour set below.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(Qt::black);
    const int y = int(std::lround(height() / 2.0));
    int x1 = int(std::lround(width() / 4.0)), x2 = int(std::lround(3.0 * width() / 4.0));
    const int row = Dialog.SelectedRow();
    // With no row, the solid row or a first ratio of "0", a plain line over the middle half is
    // drawn; at width 204 it runs from 51 to 153.
    if (row <= 0 || Dialog.E[0]->Text() == "0") {
      p.drawLine(x1, y, x2, y);
      return;
    }
    // At width 204 the inset is 51 / 100 rounded, so 1, and the pattern gets the 100 pixels from
    // 52 to 152.
    const int inset = int(std::lround(x1 / 100.0));
    x1 += inset, x2 -= inset;
    std::vector<std::int32_t> v;
    for (std::int32_t d : Dialog.PreviewValues()) v.push_back(d);
    // Cuts trailing zeros but keeps zeros in between: 1000, 1000, 0, ... shortens to two values,
    // while 1000, 0, 500 keeps three.
    int n = 0;
    for (int i = 0; i < 10; ++i)
      if (v[std::size_t(i)] != 0) n = i + 1;
    v.resize(std::size_t(n));
    for (const auto& s : DashStrokes(v, x2 - x1, false)) p.drawLine(x1 + s.first, y, x1 + s.second, y);
  }

private:
  TFCadEnvLStyle& Dialog;
};

TFCadEnvLStyle::TFCadEnvLStyle(QWidget* Owner) : QDialog(Owner) {
  setObjectName(QStringLiteral("FCadEnvLStyle"));
  setWindowTitle(Q("現在の図面　線種設定"));
  setFixedSize(422, 478);
  LV = new QTreeWidget(this);
  LV->setObjectName(QStringLiteral("LV"));
  LV->setGeometry(6, 6, 410, 170);
  LV->setColumnCount(3);
  LV->setHeaderLabels({Q("線種"), Q("DXF線種名"), Q("外観")});
  LV->setColumnWidth(0, 100);
  LV->setColumnWidth(1, 100);
  LV->setColumnWidth(2, 200);
  LV->setRootIsDecorated(false);
  LV->setSelectionMode(QAbstractItemView::SingleSelection);
  LV->setSelectionBehavior(QAbstractItemView::SelectRows);
  LV->setEditTriggers(QAbstractItemView::NoEditTriggers);
  LV->setItemDelegateForColumn(2, new TSampleDelegate(*this, LV));
  // ShowSelected answers an empty selection by selecting row 0, so a cleared selection only
  // refreshes the buttons here and stays empty.
  connect(LV, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (SelectedRow() < 0) UpdateButtons();
    else ShowSelected();
  });

  auto* l1 = new QLabel(Q("線種名"), this);
  l1->setGeometry(6, 184, 60, 20);
  EName = new QLineEdit(this);
  EName->setObjectName(QStringLiteral("EName"));
  EName->setGeometry(70, 184, 130, 22);
  auto* l2 = new QLabel(Q("DXF線種名"), this);
  l2->setGeometry(210, 184, 70, 20);
  EDXFName = new QLineEdit(this);
  EDXFName->setObjectName(QStringLiteral("EDXFName"));
  EDXFName->setGeometry(284, 184, 130, 22);
  auto* ratios = new QGroupBox(Q("線間比率"), this);
  ratios->setGeometry(6, 212, 410, 80);
  for (int i = 0; i < 10; ++i) {
    const std::string name = "E" + std::to_string(i + 1);
    // Two rows of five: i = 7 lands in column 2 of the second row, at x 168 and y 48.
    E[std::size_t(i)] = NumEdit(ratios, name.c_str(), 8 + (i % 5) * 80, 20 + (i / 5) * 28, 72);
    // NumEdit sets its starting text before this handler is attached, so that text does not reach
    // PB1, which is created further down.
    E[std::size_t(i)]->OnChange = [this](TSaNumEdit&) { PB1->update(); };
  }
  auto* scale = new QGroupBox(Q("スケール"), this);
  scale->setGeometry(6, 296, 200, 50);
  EScale = NumEdit(scale, "EScale", 8, 20, 120);
  auto* mm = new QLabel(QStringLiteral("mm"), scale);
  mm->setGeometry(134, 20, 30, 20);
  auto* panel = new QWidget(this);
  panel->setGeometry(212, 300, 204, 46);
  PB1 = new TLinePatPreview(*this, panel);
  PB1->setGeometry(0, 0, 204, 46);
  BRegist = new QPushButton(Q("変更"), this);
  BRegist->setObjectName(QStringLiteral("BRegist"));
  BRegist->setGeometry(6, 352, 80, 26);
  BDelete = new QPushButton(Q("削除"), this);
  BDelete->setObjectName(QStringLiteral("BDelete"));
  BDelete->setGeometry(92, 352, 80, 26);
  BitBtn2 = new QPushButton(Q("線種追加"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn2->setGeometry(178, 352, 80, 26);
  auto* l3 = new QLabel(Q("図面の線種の尺度"), this);
  l3->setGeometry(6, 388, 110, 22);
  E_ZumenScale = NumEdit(this, "E_ZumenScale", 120, 388, 100);
  BitBtn1 = new QPushButton(Q("環境設定の初期値を読込む"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setGeometry(6, 442, 170, 28);
  BB_SaveEnd = new QPushButton(Q("確定"), this);
  BB_SaveEnd->setObjectName(QStringLiteral("BB_SaveEnd"));
  BB_SaveEnd->setGeometry(256, 442, 78, 28);
  BB_CancelEnd = new QPushButton(Q("キャンセル"), this);
  BB_CancelEnd->setObjectName(QStringLiteral("BB_CancelEnd"));
  BB_CancelEnd->setGeometry(338, 442, 78, 28);
  for (QPushButton* b : {BRegist, BDelete, BitBtn1, BitBtn2, BB_SaveEnd, BB_CancelEnd}) b->setAutoDefault(false);
  connect(BRegist, &QPushButton::clicked, this, [this] { BRegistClick(); });
  connect(BDelete, &QPushButton::clicked, this, [this] { BDeleteClick(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { AddPattern(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  // accept is virtual, so this connection runs the override at the end, with its check of the
  // scale.
  connect(BB_SaveEnd, &QPushButton::clicked, this, &QDialog::accept);
  connect(BB_CancelEnd, &QPushButton::clicked, this, &QDialog::reject);
}

void TFCadEnvLStyle::showEvent(QShowEvent* Event) {
  // A dialog can get further show events, for instance when restored; filling again would discard
  // the selection and a typed scale.
  if (!Filled) {
    Filled = true;
    LinePatternCount = std::clamp<std::int32_t>(LinePatternCount, 0, MaxDrawingLinePats);
    FillList();
  }
  QDialog::showEvent(Event);
}

void TFCadEnvLStyle::FillList() {
  // Blocked signals keep the rebuild from running the selection handler on a half-filled list. The
  // selection is empty afterwards, so callers that want a row select it themselves.
  const QSignalBlocker quiet(LV);
  LV->clear();
  // The solid line takes row 0, which makes each later row number equal to its index in the table.
  auto* solid = new QTreeWidgetItem(LV, {Q("実線"), QStringLiteral("CONTINUOUS"), QString()});
  (void)solid;
  for (int k = 1; k <= LinePatternCount; ++k) {
    TLPat& p = LinePatterns[k];
    // An empty DXF name is filled in the table itself, not just in the list, so it is kept with
    // the pattern.
    if (p.DXFName.empty()) p.DXFName = p.DataName;
    new QTreeWidgetItem(LV, {Q(p.DataName), Q(p.DXFName), QString()});
  }
  E_ZumenScale->SetValue(LineTypeScale);
}

// Returns -1 without a selection and 0 for the solid line, so only values from 1 up are table
// indexes.
int TFCadEnvLStyle::SelectedRow() const {
  const QList<QTreeWidgetItem*> sel = LV->selectedItems();
  return sel.isEmpty() ? -1 : LV->indexOfTopLevelItem(sel.first());
}

// Selecting a new row raises the selection signal, through which ShowSelected loads the edits. A
// row the list does not have is ignored.
void TFCadEnvLStyle::SelectRow(int Row) {
  if (QTreeWidgetItem* it = LV->topLevelItem(Row)) {
    LV->setCurrentItem(it);
    it->setSelected(true);
  }
}

// Without a selection it picks row 0 and returns; the signal from that brings control back here
// with a valid row.
void TFCadEnvLStyle::ShowSelected() {
  if (SelectedRow() < 0) {
    SelectRow(0);
    return;
  }
  const int k = SelectedRow();
  if (k >= 1 && k <= LinePatternCount) {
    const TLPat& p = LinePatterns[k];
    EName->setText(Q(p.DataName));
    EDXFName->setText(Q(p.DXFName));
    // Thousandths to plain numbers: a stored 1250 shows as 1.25.
    for (int i = 0; i < 10; ++i) E[std::size_t(i)]->SetValue(LinePatDash(p, i + 1) / 1000.0L);
    EScale->SetValue(p.Stroke / 1000.0L);
  } else {
    EName->setText(Q("実線"));
    EDXFName->setText(QStringLiteral("CONTINUOUS"));
  }
  // Rows 1 to 5 keep their names and cannot be deleted. From row 6 on the names are open unless
  // the data name contains '|', which locks both names and the scale but leaves the ratios open.
  const bool bar = k >= 6 && k <= LinePatternCount && LinePatterns[k].DataName.find('|') != std::string::npos;
  const bool names = k >= 6 && !bar;
  EName->setEnabled(names);
  EDXFName->setEnabled(names);
  EScale->setEnabled(k >= 1 && !bar);
  for (TSaNumEdit* e : E) e->setEnabled(k >= 1);
  BRegist->setEnabled(k >= 1);
  BDelete->setEnabled(k >= 6);
  if (k != 0) UpdateButtons();
  PB1->update();
}

// Sets the states that follow from the row number alone. With no row it closes only the two
// buttons and leaves the edits as they are.
void TFCadEnvLStyle::UpdateButtons() {
  const int k = SelectedRow();
  BRegist->setEnabled(k >= 0);
  BDelete->setEnabled(k >= 0);
  if (k > 0) {
    for (TSaNumEdit* e : E) e->setEnabled(true);
    BRegist->setEnabled(true);
    BDelete->setEnabled(k > 5);
    // From row 5 on the scale edit keeps the state ShowSelected gave it, so a pattern with '|' in
    // its name stays locked.
    if (k <= 4) EScale->setEnabled(true);
  } else if (k == 0) {
    EScale->setEnabled(false);
    EName->setEnabled(false);
    EDXFName->setEnabled(false);
    for (TSaNumEdit* e : E) e->setEnabled(false);
    BRegist->setEnabled(false);
    BDelete->setEnabled(false);
  }
}

// Reads the ratio edits in the table's unit, so 0.5 gives 500, and an empty edit counts as 0. The
// preview thus shows typed values before they are stored.
std::array<std::int32_t, 10> TFCadEnvLStyle::PreviewValues() const {
  std::array<std::int32_t, 10> v{};
  for (int i = 0; i < 10; ++i) {
    const TSaNumEdit& e = *E[std::size_t(i)];
    if (e.Value() != 0 && !e.Text().empty()) v[std::size_t(i)] = std::int32_t(RoundHalfUp(e.Value() * 1000));
  }
  return v;
}

// Runs every check before the first write, so a refusal or a "no" leaves the pattern untouched and
// the typed values in place for correction.
void TFCadEnvLStyle::BRegistClick() {
  const int k = SelectedRow();
  if (k < 1 || k > LinePatternCount) return;
  std::array<double, 10> ratios{};
  for (int i = 0; i < 10; ++i) {
    // The limit of 2e6 below keeps the stored value, 1000 times the ratio, within 2e9 and so
    // inside a 32-bit integer.
    const Extended v = E[std::size_t(i)]->Value();
    // A ratio beyond what a pattern value holds is no ratio (a damaged or wild entry).
    ratios[std::size_t(i)] = std::isfinite(double(v)) && std::fabs(double(v)) < 2e6 ? double(v) : 0;
  }
  int n = 0;
  std::string msg = CheckLinePatternRatios(ratios, n);
  if (!msg.empty()) {
    CadMessageDlg(msg, mtError, {mbOK});
    return;
  }
  const std::string name = S(EName->text()), dxf = S(EDXFName->text());
  const double scale = double(EScale->Value());
  // A scale is demanded only when the ratio check returned a count above 0; with n = 0 a scale of
  // 0 passes.
  if (name.empty() || dxf.empty() || (n > 0 && scale == 0)) {
    CadMessageDlg("不正な値が入力されているか、入力されていない項目があります。\r\n入力しなおしてください。", mtError, {mbOK});
    return;
  }
  double typed = 0;
  if (n > 0 && (!TryStrToFloat(EScale->Text(), typed) || typed < 0.1)) {
    CadMessageDlg("スケールには0.1mm以上を設定してください", mtError, {mbOK});
    return;
  }
  // Written as a negated "less than" so that NaN is refused as well, since it would slip through
  // the minimum test above.
  if (n > 0 && !(scale < 2e6)) {
    CadMessageDlg("不正な値が入力されているか、入力されていない項目があります。\r\n入力しなおしてください。", mtError, {mbOK});
    return;
  }
  if (ratios[0] == 0 && CadMessageDlg("実線に設定されますがよろしいですか？", mtWarning, mbYesNo) != mrYes) return;
  // Row 0 is included, so the solid line's own name counts as taken. The edited row is skipped, or
  // an unchanged name would clash with itself.
  for (int r = 0; r < LV->topLevelItemCount(); ++r) {
    if (r == k) continue;
    if (SameTextNoCase(S(LV->topLevelItem(r)->text(0)), name)) {
      CadMessageDlg("線種名が同じデータが存在します。名称を変更してください。", mtError, {mbOK});
      return;
    }
  }
  if (IsByName(name)) {
    CadMessageDlg("線種名に「BYBLOCK」「BYLAYER」は使用できません。名称を変更してください。", mtError, {mbOK});
    return;
  }
  for (int r = 1; r < LV->topLevelItemCount(); ++r) {
    if (r == k) continue;
    if (SameTextNoCase(S(LV->topLevelItem(r)->text(1)), dxf)) {
      CadMessageDlg("DXF線種名が同じデータが存在します。名称を変更してください。", mtError, {mbOK});
      return;
    }
  }
  if (IsByName(dxf)) {
    CadMessageDlg("DXF線種名に「BYBLOCK」「BYLAYER」は使用できません。名称を変更してください。", mtError, {mbOK});
    return;
  }
  // The character test applies only to a name that can be edited. A locked name may contain such
  // characters, and its ratios must still be changeable.
  if (EName->isEnabled() && ContainsAnyChar(LinePatNameBadChars, name)) {
    CadMessageDlg(std::string("線種名に次の文字は使用できません。\r\n\r\n") + LinePatNameBadChars, mtWarning, {mbOK});
    return;
  }
  if (EDXFName->isEnabled() && ContainsAnyChar(LinePatDxfBadChars, dxf)) {
    CadMessageDlg(std::string("DXF線種名に次の文字は使用できません。\r\n\r\n") + LinePatDxfBadChars, mtWarning, {mbOK});
    return;
  }
  // No is left alone: usage is looked up by this number, so data drawn with the pattern stays tied
  // to it after a rename.
  TLPat& p = LinePatterns[k];
  p.DataName = name;
  p.DXFName = dxf;
  for (int i = 0; i < 10; ++i) LinePatDash(p, i + 1) = std::int32_t(RoundHalfUp(ratios[std::size_t(i)] * 1000));
  p.Reserved = 0;
  p.Stroke = std::int32_t(RoundHalfUp(scale * 1000));
  FillList();
  // FillList dropped the selection; selecting the row again reloads the edits from the stored,
  // rounded values.
  SelectRow(k);
}

void TFCadEnvLStyle::BDeleteClick() {
  const int k = SelectedRow();
  if (k < 5 || k > LinePatternCount) return;
  // Stands in for record lists that were not given, so a null pointer counts as no use of the
  // pattern.
  static const TAry_CadRec none;
  if (LinePatternInUse(LinePatterns[k].No, Recs ? *Recs : none, BlockRecs ? *BlockRecs : none)) {
    CadMessageDlg("現在使用されている線種は削除できません。", mtWarning, {mbOK});
    return;
  }
  if (CadMessageDlg("現在選択されているデータを削除します。\r\nよろしいですか？", mtWarning, mbYesNo) != mrYes) return;
  // Closes the gap: deleting 6 of 8 moves 7 to 6 and 8 to 7, blanks entry 8 and leaves a count of
  // 7. The moved patterns keep their No, so a row and its number need not agree.
  for (int i = k; i < LinePatternCount; ++i) LinePatterns[i] = LinePatterns[i + 1];
  LinePatterns[LinePatternCount] = TLPat{};
  --LinePatternCount;
  FillList();
}

void TFCadEnvLStyle::AddPattern() {
  EName->setEnabled(true);
  EDXFName->setEnabled(true);
  // A result of 0 means that no further pattern can be added, so this must be tested before the
  // entry after the last one is written.
  const int no = NewLinePatternNumber(LinePatterns, LinePatternCount);
  if (no == 0) {
    CadMessageDlg(LinePatternCapMessage, mtWarning, {mbOK});
    return;
  }
  TLPat& p = LinePatterns[LinePatternCount + 1];
  p.No = std::uint16_t(no);
  // Both names are worked out while the count still excludes the new entry, so it is not compared
  // with itself.
  p.DataName = NewLinePatternName(LinePatterns, LinePatternCount);
  p.DXFName = NewLinePatternDxfName(LinePatterns, LinePatternCount);
  // The ratios are cleared explicitly rather than assumed to be zero in an entry beyond the count.
  for (int i = 1; i <= 10; ++i) LinePatDash(p, i) = 0;
  p.P1 = p.P2 = 1000;
  p.Reserved = 0;
  p.Stroke = 5000;
  // The count must rise before FillList, or the new row would be missing and could not be
  // selected.
  ++LinePatternCount;
  FillList();
  SelectRow(LinePatternCount);
}

void TFCadEnvLStyle::BitBtn1Click() {
  if (CadMessageDlg("環境設定の線種を読み込みます。よろしいですか？", mtInformation, mbOKCancel) != mrOk) return;
  // Replaces the patterns and their count together, with the number of defaults limited to what a
  // drawing may hold.
  CopyLinePatterns(std::clamp<std::int32_t>(IniLinePatCount, 0, MaxDrawingLinePats), IniLinePats, true, LinePatterns,
                   LinePatternCount);
  FillList();
}

void TFCadEnvLStyle::accept() {
  const double v = double(E_ZumenScale->Value());
  // Zero, negative and non-finite scales are refused and the dialog stays open; the negated test
  // also catches NaN.
  if (!(v > 0) || !std::isfinite(v)) {
    CadMessageDlg("図面線種の尺度に０より大きい数値を設定してください", mtWarning, {mbOK});
    return;
  }
  LineTypeScale = v;
  QDialog::accept();
}
