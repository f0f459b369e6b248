// The line-types page: the list of the user line types with their samples, the editors
// of the selected pattern and its preview, and the buttons that store, delete and add.
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <cmath>

#include "components/controls/sa_num_edit.h"
#include "model/environment/message_box.h"
#include "platform/codepage.h"
#include "platform/float_text.h"
#include "platform/virtual_keys.h"
#include "platform/program_path.h"
#include "settings/std/env_std.h"
#include "settings/common/form_builders.h"
#include "settings/std/line_types.h"

using namespace envform;

namespace {

// Adding 0.5 before the floor absorbs binary rounding: 1.005 times 1000 comes out just under 1005
// as a double, and plain truncation would store 1004.
std::int32_t Thousandths(Extended V) { return static_cast<std::int32_t>(std::floor(static_cast<double>(V) * 1000 + 0.5)); }

// Each piece is half open. drawLine paints its end pixel too, hence b - 1, and a piece that
// rounding has shrunk to no width is skipped instead of being drawn backwards.
void DrawPieces(QPainter& P, const std::vector<std::pair<int, int>>& Pieces, int Y) {
  for (const auto& [a, b] : Pieces)
    if (b > a) P.drawLine(a, Y, b - 1, Y);
}

// Strips bytes up to 0x20 at both ends, so control characters go as well as blanks. A double-byte
// blank stays, since both of its bytes are above 0x20.
std::string Trim(const std::string& S) {
  std::size_t a = 0, b = S.size();
  while (a < b && static_cast<unsigned char>(S[a]) <= 0x20) ++a;
  while (b > a && static_cast<unsigned char>(S[b - 1]) <= 0x20) --b;
  return S.substr(a, b - a);
}

// Whether Name holds one of Chars; a double-byte character of Name is taken whole and
// compared with the double-byte characters of Chars.
bool HoldsAnyChar(const std::string& Name, const std::string& Chars) {
  const auto split = [](const std::string& S) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < S.size();) {
      const auto b = static_cast<unsigned char>(S[i]);
      // The two ranges are the Shift-JIS lead bytes. Without pairing, a trail byte could pass for
      // a forbidden ASCII character: ソ is 0x83 0x5C, and its second byte equals the backslash. A
      // lead byte at the very end has no partner and is taken alone.
      const std::size_t n = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < S.size() ? 2 : 1;
      out.push_back(S.substr(i, n));
      i += n;
    }
    return out;
  };
  const std::vector<std::string> allowed = split(Chars);
  for (const std::string& c : split(Name))
    if (std::find(allowed.begin(), allowed.end(), c) != allowed.end()) return true;
  return false;
}

// The third column of the list: the row's pattern as a sample.
class TLineTypeRowDelegate : public QStyledItemDelegate {
public:
  explicit TLineTypeRowDelegate(QObject* Parent) : QStyledItemDelegate(Parent) {}
  // Paints the whole cell itself, background included, because the items get no text for this
  // column. The sample runs from one eighth to seven eighths of the width: a cell 200 wide
  // starting at 200 is drawn from 225 to 375.
  void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    const bool selected = Option.state & QStyle::State_Selected;
    P->save();
    P->fillRect(Option.rect, Option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
    P->setPen(Option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const int w2 = Option.rect.width();
    const int x0 = Option.rect.left() + static_cast<int>(std::lround(w2 / 8.0));
    const int x1 = Option.rect.left() + static_cast<int>(std::lround(w2 * 7 / 8.0));
    const int y = Option.rect.top() + static_cast<int>(std::lround(Option.rect.height() / 2.0));
    const int row = Index.row();
    // Row 0 is the fixed solid line, so the row number serves directly as the 1-based index into
    // IniLinePats. A row beyond the count gets only its background.
    if (row == 0) P->drawLine(x0, y, x1, y);
    else if (row <= IniLinePatCount) DrawPieces(*P, LinePatternSample(IniLinePats[row], x0, x1 - x0, x1), y);
    P->restore();
  }
};

}  // namespace

// Creates the controls and wires them up, but fills no rows; FillLineTypeList does that. The list
// has to stay empty until this method ends, because LVSelectItem uses editors and buttons that are
// created further down.
void TFEnv_Std::BuildLineTypePage() {
  QWidget* p = TS_LineType;
  Label(p, "Label_LType", "線種設定初期値", 8, 6);
  LV = Place(new QTreeWidget(p), "LV", 8, 26, 420, 300);
  LV->setColumnCount(3);
  LV->setHeaderLabels({SjisToQString("線種"), SjisToQString("DXF線種名"), SjisToQString("外観")});
  LV->setColumnWidth(0, 100);
  LV->setColumnWidth(1, 100);
  LV->setColumnWidth(2, 200);
  LV->setRootIsDecorated(false);
  LV->setSelectionBehavior(QAbstractItemView::SelectRows);
  LV->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The list is the delegate's parent and so deletes it; the view itself does not take ownership.
  LV->setItemDelegateForColumn(2, new TLineTypeRowDelegate(LV));
  connect(LV, &QTreeWidget::itemSelectionChanged, this, [this] { LVSelectItem(); });

  Label(p, "Label_LName", "線種名", 440, 30);
  EName = Edit(p, "EName", 520, 28, 160);
  Label(p, "Label_LDXF", "DXF線種名", 440, 56);
  EDXFName = Edit(p, "EDXFName", 520, 54, 160);
  WatchEnter(EName);
  WatchEnter(EDXFName);
  Group(p, "GB_LScale", "スケール", 440, 82, 120, 46);
  EScale = Place(new TSaNumEdit(p), "EScale", 450, 100, 70, 22);
  EScale->SetIntegerLength(5);
  EScale->SetDecimalLength(3);
  EScale->SetMinus(false);
  Label(p, "Label_LScaleMM", "mm", 526, 104);
  Group(p, "GB_LRatio", "線間比率", 440, 134, 330, 80);
  for (int i = 1; i <= 10; ++i) {
    // Five edits to a row, 62 pixels apart, with rows 28 apart: edit 7 has column 1 and row 1 and
    // lands at 512, 180.
    auto* e = Place(new TSaNumEdit(p), "E" + std::to_string(i), 450 + ((i - 1) % 5) * 62, 152 + ((i - 1) / 5) * 28, 48, 22);
    e->SetIntegerLength(5);
    e->SetDecimalLength(3);
    e->SetMinus(false);
    e->ZeroDisplay = true;
    // The start text is set before OnChange is attached, because that handler uses PB1, which is
    // created only after this loop.
    e->SetText("0");
    if (i % 5 != 0) Label(p, "Label_Sep" + std::to_string(i), "：", 500 + ((i - 1) % 5) * 62, 156 + ((i - 1) / 5) * 28);
    e->OnChange = [this](TSaNumEdit&) { PB1->update(); };
    // Only digits, Backspace and one decimal point are typed into the values.
    e->OnKeyPress = [](TSaNumEdit& Sender, char& Key) {
      const bool digit = Key >= '0' && Key <= '9';
      const bool point = Key == '.' && Sender.Text().find('.') == std::string::npos;
      if (!digit && !point && Key != '\b') Key = 0;
    };
    // E is used from 1 to 10, matching the numbering that LinePatDash takes.
    E[static_cast<std::size_t>(i)] = e;
  }
  PB1 = Place(new QWidget(p), "PB1", 440, 220, 330, 40);
  PB1->setAutoFillBackground(true);
  // PB1 is a plain widget with no painting of its own; the filter lets this form see its events
  // first.
  PB1->installEventFilter(this);
  BRegist = Button(p, "BRegist", "変更", 440, 270, 80);
  // Enter walks through the values: past a dash only when it is set, past a gap only
  // when the next edit can take the focus; the last value goes to "変更".
  const auto enterTo = [this](int I) {
    // The handler holds its own copy of I, since it outlives both this call and the loop that
    // hands it out.
    return [this, I](TSaNumEdit& Sender, int& Key, TShiftState) {
      if (Key != VK_RETURN) return;
      Key = 0;
      QWidget* next = nullptr;
      if (I == 0) next = E[1];
      else if (I == 1) next = Sender.Value() != 0 ? E[2] : nullptr;
      else if (I == 10) next = BRegist;
      else if (I % 2 == 1) next = Sender.Value() != 0 ? static_cast<QWidget*>(E[static_cast<std::size_t>(I + 1)]) : BRegist;
      else next = E[static_cast<std::size_t>(I + 1)]->isEnabled() ? E[static_cast<std::size_t>(I + 1)] : nullptr;
      if (next) next->setFocus();
    };
  };
  EScale->OnKeyDown = enterTo(0);
  for (int i = 1; i <= 10; ++i) E[static_cast<std::size_t>(i)]->OnKeyDown = enterTo(i);
  SetHint(BRegist, "選択されている線種の変更を確定します");
  BDelete = Button(p, "BDelete", "削除", 530, 270, 80);
  SetHint(BDelete, "選択されている線種を削除します");
  BitBtn1 = Button(p, "BitBtn1", "線種追加", 620, 270, 90);
  SetHint(BitBtn1, "新しく線種を追加します");
  connect(BRegist, &QPushButton::clicked, this, [this] { BRegistClick(); });
  connect(BDelete, &QPushButton::clicked, this, [this] { BDeleteClick(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { AddLineType(); });
  // Two lines of note: as tall as its text needs.
  QLabel* note = Label(p, "Label_LNote",
                       "※ここでの設定値は現在開いている図面には適用されません。\r\n   設定値を図面に反映するにはKivado上部表示メインメニューの 【設定】 の 【現在データの線種設定】 からおこなってください。",
                       8, 340);
  note->resize(note->width(), note->sizeHint().height());
  // This page adds its own row for the line-type sets, which is why BuildSetRows has no entry for
  // that kind.
  BuildSetRow(p, SetLineTypes, 8, 380);
}

void TFEnv_Std::LineTypeNameEnter() {
  // The names lead on to the pattern scale, once the pattern has a name.
  if (!TextOf(EName).empty()) EScale->setFocus(Qt::TabFocusReason);
}

// Rebuilds the rows from IniLinePats so that row i shows pattern i, with the solid line fixed at
// row 0. The other methods here use a row number as a table index and depend on that order, so the
// list must not be sorted.
void TFEnv_Std::FillLineTypeList() {
  // Clearing the list would otherwise report a selection change and run LVSelectItem halfway
  // through the rebuild.
  const QSignalBlocker block(LV);
  LV->clear();
  auto* solid = new QTreeWidgetItem(LV);
  solid->setText(0, SjisToQString("実線"));
  solid->setText(1, QStringLiteral("CONTINUOUS"));
  for (int i = 1; i <= IniLinePatCount; ++i) {
    auto* item = new QTreeWidgetItem(LV);
    item->setText(0, SjisToQString(IniLinePats[i].DataName));
    item->setText(1, SjisToQString(IniLinePats[i].DXFName));
  }
}

// Loads the selected pattern into the editors and decides what may be changed. Row 0 is shown by
// name only, with everything locked.
void TFEnv_Std::LVSelectItem() {
  QTreeWidgetItem* item = LV->currentItem();
  // An item can stay current after it has been deselected, so both are tested; otherwise the
  // buttons would remain active with nothing selected.
  const int row = item && item->isSelected() ? LV->indexOfTopLevelItem(item) : -1;
  if (row < 0) {
    BRegist->setEnabled(false);
    BDelete->setEnabled(false);
    return;
  }
  if (row > 0 && row <= IniLinePatCount) {
    const TLPat& p = IniLinePats[row];
    for (int i = 1; i <= 10; ++i)
      E[static_cast<std::size_t>(i)]->SetText(FloatToStrGeneral(LinePatDash(p, i) / 1000.0));
    SetTextOf(EName, p.DataName);
    SetTextOf(EDXFName, p.DXFName);
    EScale->SetText(FloatToStrGeneral(p.Stroke / 1000.0));
    CurrentLineType = row;
  }
  // Patterns 1 to 5 keep their names and cannot be deleted from here, though their values and
  // scale stay editable. One of them without a name counts as a user pattern, so that a name can
  // be entered.
  const bool user = row >= 6 || (row >= 1 && IniLinePats[row].DataName.empty());
  if (row == 0) SetTextOf(EName, "実線");
  EnableEdit(EName, row > 0 && user);
  EnableEdit(EDXFName, row > 0 && user);
  for (int i = 1; i <= 10; ++i) E[static_cast<std::size_t>(i)]->setEnabled(row > 0);
  EScale->setEnabled(row > 0);
  BRegist->setEnabled(row > 0);
  BDelete->setEnabled(row > 0 && user);
  PB1->update();
}

// Draws from the editors and not from the table, so typed values show before they are stored. With
// PB1 at 330 wide the sample runs from 82 to 247; values 1 and 1 give strokes 82 to 137 and 192 to
// 247.
void TFEnv_Std::PaintLinePreview(QPainter& P) {
  // No first value means an empty preview, while the list draws such a pattern as a solid line.
  if (E[1]->Value() == 0) return;
  // The eleventh value stays 0 and so closes a pattern that uses all ten edits.
  std::int32_t v[11] = {};
  for (int i = 1; i <= 10; ++i) v[i - 1] = Thousandths(E[static_cast<std::size_t>(i)]->Value());
  const int w = PB1->width();
  const int x0 = w / 4, x1 = w * 3 / 4;
  P.setPen(Qt::black);
  DrawPieces(P, LinePatternSample(v, x0, x1 - x0, x1), PB1->height() / 2);
}

// Checks the editors step by step and writes to the table only after the last check, so a refused
// entry leaves the pattern as it was. The trimmed name goes back into its edit even when a later
// check fails.
void TFEnv_Std::BRegistClick() {
  QTreeWidgetItem* item = LV->currentItem();
  const int row = item ? LV->indexOfTopLevelItem(item) : -1;
  if (row < 1 || row > IniLinePatCount) return;
  const std::string name = Trim(TextOf(EName));
  SetTextOf(EName, name);
  const std::string dxf = TextOf(EDXFName);
  Extended l[11] = {};
  // k becomes the position of the last value that is not 0; it stays 0 when all ten are 0.
  int k = 0;
  for (int i = 1; i <= 10; ++i) {
    l[i] = E[static_cast<std::size_t>(i)]->Value();
    if (l[i] != 0) k = i;
  }
  const auto error = [this](const char* Msg) { CadMessageDlg(Msg, mtError, {mbOK}, 0, this); };
  // Dashes and gaps must come in pairs with no 0 among them. 5, 2, 1, 2 gives k = 4 and passes; 5,
  // 2, 1 gives k = 3 and lacks its last gap; 5, 0, 1, 2 has a 0 at position 2.
  bool zeroInside = k % 2 == 1;
  for (int i = 1; i <= k; ++i) zeroInside = zeroInside || l[i] == 0;
  if (zeroInside) return error("スペースには０は設定できません。\r入力しなおしてください。");
  Extended scale = EScale->Value();
  if (name.empty() || dxf.empty() || (k > 0 && scale == 0))
    return error("不正な値が入力されているか、入力されていない項目があります。\r入力しなおしてください。");
  if (k > 0 && scale < 0.1) return;
  // All values at 0 turn the pattern into a solid line, so the user is asked first and the scale
  // is stored as 0.
  if (k == 0) {
    if (CadMessageDlg("実線に設定されますがよろしいですか？", mtWarning, mbYesNo, 0, this) != mrYes) return;
    scale = 0;
  }
  // Only an editable name is checked, so a pattern with a locked name can still take new values
  // whatever characters that name holds.
  if (EName->isEnabled() && HoldsAnyChar(name, "<>/\\\";:?*|,=`")) {
    CadMessageDlg("線種名に次の文字は使用できません。\r\r<>/\";:?*|,=`", mtWarning, {mbOK}, 0, this);
    return;
  }
  if (EDXFName->isEnabled() && HoldsAnyChar(dxf, "<>/\\\";:?*|,=`()（）ー")) {
    CadMessageDlg("DXF線種名に次の文字は使用できません。\r\r<>/\";:?*|,=`()（）ー", mtWarning, {mbOK}, 0, this);
    return;
  }
  // Compares with the list and not the table, because only the list has row 0: that way the solid
  // line's own name is refused too.
  for (int r = 0; r < LV->topLevelItemCount(); ++r)
    if (r != row && SameTextAscii(QStringToSjis(LV->topLevelItem(r)->text(0)), name))
      return error("同じ名称のデータが存在します。名称を変更してください。");
  if (SameTextAscii(name, "BYBLOCK") || SameTextAscii(name, "BYLAYER"))
    return error("線種名に「BYBLOCK」「BYLAYER」は使用できません。名称を変更してください。");
  for (int r = 0; r < LV->topLevelItemCount(); ++r)
    if (r != row && SameTextAscii(QStringToSjis(LV->topLevelItem(r)->text(1)), dxf))
      return error("DXF線種名が同じデータが存在します。名称を変更してください。");
  if (SameTextAscii(dxf, "BYBLOCK") || SameTextAscii(dxf, "BYLAYER"))
    return error("DXF線種名に「BYBLOCK」「BYLAYER」は使用できません。名称を変更してください。");
  // No is left alone. Codes are derived from it, so a code that refers to this pattern still finds
  // it after a change of name or values.
  TLPat& p = IniLinePats[row];
  p.DataName = name;
  p.DXFName = dxf;
  for (int i = 1; i <= 10; ++i) LinePatDash(p, i) = Thousandths(l[i]);
  p.Reserved = 0;
  p.Stroke = Thousandths(scale);
  FillLineTypeList();
  // The refill has destroyed the old items, so the row is found again by number. Selecting it runs
  // LVSelectItem, which shows the values as stored.
  LV->setCurrentItem(LV->topLevelItem(row));
}

void TFEnv_Std::BDeleteClick() {
  QTreeWidgetItem* item = LV->currentItem();
  const int row = item && item->isSelected() ? LV->indexOfTopLevelItem(item) : -1;
  if (row <= 4 || row > IniLinePatCount) return;
  if (CadMessageDlg("現在選択されているデータを削除します。\r\nよろしいですか？", mtWarning, mbYesNo, 0, this) != mrYes)
    return;
  // Closes the gap by moving later patterns down: with 8 patterns and row 6 deleted, 7 moves to 6
  // and 8 to 7. Each keeps its No, so their codes stay the same and only their rows change.
  for (int i = row; i < IniLinePatCount; ++i) IniLinePats[i] = IniLinePats[i + 1];
  // The freed last slot is reset before the count drops, while the count still points at it.
  IniLinePats[IniLinePatCount] = TLPat();
  --IniLinePatCount;
  FillLineTypeList();
}

void TFEnv_Std::AddLineType() {
  const int no = NextFreeLinePatNo(IniLinePatCount, IniLinePats);
  // Two separate limits: the free numbers can run out, and so can the slots. The second test also
  // keeps the write at the end of this method inside the table.
  if (no == 0 || IniLinePatCount >= MaxLinePats) {
    CadMessageDlg("線種数が最大に達しているため、新たに登録することは出来ません。", mtError, {mbOK}, 0, this);
    return;
  }
  const auto taken = [this](const std::string& Name, bool Dxf) {
    for (int i = 1; i <= IniLinePatCount; ++i)
      if ((Dxf ? IniLinePats[i].DXFName : IniLinePats[i].DataName) == Name) return true;
    return false;
  };
  std::string name = "新規線種", dxf = "新規線種";
  for (int n = 1; taken(name, false); ++n) name = "新規線種(" + std::to_string(n) + ")";
  // The DXF name gets an underscore where the other name gets parentheses, because BRegistClick
  // refuses parentheses in DXF names. Each loop ends, as a finite table cannot hold every number.
  for (int n = 1; taken(dxf, true); ++n) dxf = "新規線種_" + std::to_string(n);
  TLPat p;
  p.No = static_cast<std::uint16_t>(no);
  p.DataName = name;
  p.DXFName = dxf;
  // Stored in thousandths: a dash and a gap of 1 with a scale of 5, which is a valid pattern for
  // BRegistClick as it stands.
  p.P1 = p.P2 = 1000;
  p.Stroke = 5000;
  IniLinePats[++IniLinePatCount] = p;
  FillLineTypeList();
  // The new pattern is in the last row; selecting it loads it into the editors, ready to be
  // renamed.
  LV->setCurrentItem(LV->topLevelItem(LV->topLevelItemCount() - 1));
}
