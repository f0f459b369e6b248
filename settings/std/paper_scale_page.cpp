// The paper page (the paper table and its editors) and the scale list of the general
// page.
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "components/controls/s_up_down.h"
#include "components/controls/sa_num_edit.h"
#include "foundation/sjis_string.h"
#include "foundation/tolerance.h"
#include "model/environment/binary_settings_writer.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/environment/number_text.h"
#include "model/environment/paper_sizes.h"
#include "model/environment/scale_list.h"
#include "platform/codepage.h"
#include "platform/float_text.h"
#include "platform/program_path.h"
#include "settings/std/env_std.h"
#include "settings/common/form_builders.h"
#include "settings/std/settings_controls.h"

using namespace envform;

namespace {

// The paper sizes and margins share this kind of edit: no minus sign and always two decimals, so
// one hundredth of a millimetre matches one position of the up-down linked to it. Digits is the
// length of the integer part, 5 for the sheet and 3 for margins.
TSaNumEdit* MmEdit(QWidget* Parent, const std::string& Name, int X, int Y, int Digits) {
  auto* e = Place(new TSaNumEdit(Parent), Name, X, Y, 70, 22);
  e->SetIntegerLength(Digits);
  e->SetDecimalLength(2);
  e->SetDecimalFixed(true);
  e->SetMinus(false);
  return e;
}

// Strips bytes up to 0x20 from both ends, control characters included. Without the unsigned cast,
// Shift-JIS lead bytes could compare as negative numbers and be cut off as blanks. A string of
// blanks alone comes back empty.
std::string Trimmed(const std::string& S) {
  std::size_t a = 0, b = S.size();
  while (a < b && static_cast<unsigned char>(S[a]) <= 0x20) ++a;
  while (b > a && static_cast<unsigned char>(S[b - 1]) <= 0x20) --b;
  return S.substr(a, b - a);
}

}  // namespace

// Reads at most ten characters after the slash, rounds half up and holds the result to 1..1000. A
// parsed 2.5 becomes 3, 5000 becomes 1000 and 0.4 becomes 0. The result 0 means there is no usable
// denominator, as for an empty cell or one without a slash.
std::int32_t ScaleCellDenominator(const std::string& Cell) {
  const std::size_t slash = Cell.find('/');
  if (Cell.empty() || slash == std::string::npos) return 0;
  const double v = static_cast<double>(StrToFloatDigits(Cell.substr(slash + 1, 10)));
  const double r = std::floor(v + 0.5);
  if (r < 1) return 0;
  return r > 1000 ? 1000 : static_cast<std::int32_t>(r);
}

// An empty cell gives 1 here but 0 in ScaleCellDenominator. CollectScaleGrid therefore stores an
// empty row as 1 over 0, and FillScaleGrid shows it as empty again because of the zero.
double ScaleCellFactor(const std::string& Cell) {
  if (Cell.empty()) return 1;
  const std::size_t slash = Cell.find('/');
  const double v = static_cast<double>(StrToFloatDigits(slash == std::string::npos ? Cell : Cell.substr(0, slash + 1)));
  // The negated comparison also turns a NaN into 0, which a plain v <= 0 would let through.
  if (!(v > 0)) return 0;
  return v > 1000 ? 1000 : v;
}

// Text with a slash is split into its two parts as typed; a plain number is turned into a ratio by
// ScaleToText and is then reduced in either case. ReduceAlways therefore matters only for the
// slash form. If either part ends as 0, the result is an empty string, which blanks the cell.
std::string NormalizedScaleCell(const std::string& Cell, bool ReduceAlways) {
  const std::string text = Trimmed(Cell);
  double factor = 0;
  std::int32_t den = 0;
  bool plain = false;
  if (text.find('/') != std::string::npos) {
    factor = static_cast<double>(ScaleTextToNumer(text));
    den = ScaleTextToDenom(text);
  } else if (!text.empty()) {
    double v = 0;
    // A number that cannot be read goes on as 0 instead of raising an error here.
    if (!TryStrToFloat(text, v)) v = 0;
    std::string unused;
    ScaleToText(factor, den, 0, v, 3, unused);
    plain = true;
  }
  if (factor == 0 || den == 0) return std::string();
  if (ReduceAlways || plain) ReduceScaleRatio(factor, den);
  return FloatToStrGeneral(factor) + "/" + std::to_string(den);
}

// Each edit is created before PaperUpDown is called for it, since that reads its geometry and sets
// its change handler. The three buttons share one handler and differ only in the number they pass:
// 1 adds, 2 changes, 3 deletes.
void TFEnv_Std::BuildPaperPage() {
  QWidget* p = TS_Paper;
  Label(p, "Label_PList", "■ 用紙一覧 ■", 8, 6);
  LB_Paper = Place(new QListWidget(p), "LB_Paper", 8, 26, 220, 380);
  connect(LB_Paper, &QListWidget::currentRowChanged, this, [this](int) { LB_PaperClick(); });
  Label(p, "Label_PIni", "用紙設定初期値", 240, 6);
  auto* g = Group(p, "GB_Paper", "用紙設定", 240, 26, 400, 300);
  Label(g, "Label_PName", "用紙名", 10, 24);
  EB_PaperName = Edit(g, "EB_PaperName", 80, 22, 200);
  EB_PaperName->setMaxLength(50);
  Label(g, "Label_PDir", "印字方向", 10, 54);
  RB_PaperH = Radio(g, "RB_PaperH", "縦方向", 80, 52, 80);
  RB_PaperW = Radio(g, "RB_PaperW", "横方向", 170, 52, 80);
  Label(g, "Label_PW", "用紙幅", 10, 84);
  EB_PaperW = MmEdit(g, "EB_PaperW", 80, 82, 5);
  Label(g, "Label_PH", "用紙長", 170, 84);
  EB_PaperH = MmEdit(g, "EB_PaperH", 230, 82, 5);
  Label(g, "Label_PMM", "mm", 320, 84);
  Label(g, "Label_PArea", "有効作図範囲", 10, 120);
  Label(g, "Label_PUp", "上～", 150, 144);
  EB_UP = MmEdit(g, "EB_UP", 186, 142, 3);
  Label(g, "Label_PL", "左～", 20, 184);
  EB_L = MmEdit(g, "EB_L", 56, 182, 3);
  Label(g, "Label_PPaper", "紙", 200, 184);
  Label(g, "Label_PR", "右～", 270, 184);
  EB_R = MmEdit(g, "EB_R", 306, 182, 3);
  Label(g, "Label_PDn", "下～", 150, 224);
  EB_DN = MmEdit(g, "EB_DN", 186, 222, 3);
  // Up-down limits are hundredths of a millimetre: 5000 to 1000000 stands for 50 to 10000 mm, the
  // range btnPaperAddClick checks again for typed values.
  SpinBtnW = PaperUpDown(g, "SpinBtnW", EB_PaperW, 5000, 1000000);
  SpinBtnH = PaperUpDown(g, "SpinBtnH", EB_PaperH, 5000, 1000000);
  // Slot 0 is a filler so that the tags 1 to 4 index these arrays and SUD directly, in the order
  // up, left, down, right. SetPaperUpDowns repeats that order, so the two places must change
  // together.
  const char* const marginNames[] = {"", "SUD_Up", "SUD_L", "SUD_Dn", "SUD_R"};
  TSaNumEdit* const margins[] = {nullptr, EB_UP, EB_L, EB_DN, EB_R};
  for (std::size_t tag = 1; tag <= 4; ++tag) SUD[tag] = PaperUpDown(g, marginNames[tag], margins[tag], 0, 10000);
  btnPaperAdd = Button(p, "btnPaperAdd", "用紙追加", 240, 340, 90);
  SetHint(btnPaperAdd, "新しく用紙を追加します");
  btnPaperChg = Button(p, "btnPaperChg", "変更", 340, 340, 90);
  SetHint(btnPaperChg, "選択されている用紙の変更を確定します");
  btnPaperDel = Button(p, "btnPaperDel", "削除", 440, 340, 90);
  SetHint(btnPaperDel, "選択されている用紙を削除します");
  connect(btnPaperAdd, &QPushButton::clicked, this, [this] { btnPaperAddClick(1); });
  connect(btnPaperChg, &QPushButton::clicked, this, [this] { btnPaperAddClick(2); });
  connect(btnPaperDel, &QPushButton::clicked, this, [this] { btnPaperAddClick(3); });
  BuildSetRow(p, SetPaper, 240, 380);
}

// Places the up-down flush against the edit; QRect::right() is the last pixel inside, hence the +
// 1. The two handlers hold bare pointers to each other's control, so neither may be deleted while
// the other can still fire.
TSUpDown* TFEnv_Std::PaperUpDown(QWidget* Parent, const std::string& Name, TSaNumEdit* Edit, int Min, int Max) {
  const QRect e = Edit->geometry();
  auto* ud = Place(new TSUpDown(Parent), Name, e.right() + 1, e.top(), 16, e.height());
  ud->SetMin(Min);
  ud->SetMax(Max);
  // One click moves 10 positions, which is 0.1 mm.
  ud->SetIncrement(10);
  // A step shows the new position / 100 in the edit; the edit's own change sets the
  // position to its value x 100 (the flag keeps the two from answering each other).
  ud->OnChangingEx = [this, Edit](TSUpDown&, bool&, int NewValue, TSUpDownDirection) {
    if (!LinkingPaperEdits) Edit->SetValue(NewValue / 100.0);
  };
  Edit->OnChange = [this, ud](TSaNumEdit& Sender) {
    LinkingPaperEdits = true;
    // Adding 0.5 before the floor rounds to the nearest hundredth: a product that lands a hair
    // under 29715 still becomes 29715, where a plain cast would lose one step.
    ud->SetPosition(static_cast<int>(std::floor(static_cast<double>(Sender.Value()) * 100 + 0.5)));
    LinkingPaperEdits = false;
  };
  return ud;
}

// Brings the six up-downs in line with their edits after the edits were filled by code. The flag
// stays set for the whole run, so no position change here writes back into an edit.
void TFEnv_Std::SetPaperUpDowns() {
  LinkingPaperEdits = true;
  const auto hundredths = [](TSaNumEdit* E) { return static_cast<int>(std::floor(static_cast<double>(E->Value()) * 100 + 0.5)); };
  SpinBtnW->SetPosition(hundredths(EB_PaperW));
  SpinBtnH->SetPosition(hundredths(EB_PaperH));
  TSaNumEdit* const margins[] = {nullptr, EB_UP, EB_L, EB_DN, EB_R};
  for (std::size_t tag = 1; tag <= 4; ++tag) SUD[tag]->SetPosition(hundredths(margins[tag]));
  LinkingPaperEdits = false;
}

// Signals stay blocked until the end because clearing the list changes the current row, which
// would run LB_PaperClick on a half-filled list. The old selection is lost, so a caller that wants
// a row selected sets it afterwards.
void TFEnv_Std::FillPaperList() {
  const QSignalBlocker block(LB_Paper);
  LB_Paper->clear();
  // The count decides how many entries are shown, since the vector can hold a spare one behind
  // them; the size check guards against a count larger than the table.
  for (std::int32_t n = 0; n < IniPaperCount && n < static_cast<std::int32_t>(IniPapers.size()); ++n) {
    const TPaperSize& p = IniPapers[static_cast<std::size_t>(n)];
    LB_Paper->addItem(SjisToQString((p.Lock ? "*" : "") + p.Name));
  }
}

// Direction 0 picks the vertical button and any other value the horizontal one. SetPaperUpDowns
// has to come last because it reads the edits filled here.
void TFEnv_Std::ShowPaper(const TPaperSize& P) {
  SetTextOf(EB_PaperName, P.Name);
  (P.Direction == 0 ? RB_PaperH : RB_PaperW)->setChecked(true);
  EB_PaperW->SetValue(P.Width);
  EB_PaperH->SetValue(P.Height);
  EB_UP->SetValue(P.TopMargin);
  EB_L->SetValue(P.LeftMargin);
  EB_DN->SetValue(P.BottomMargin);
  EB_R->SetValue(P.RightMargin);
  SetPaperUpDowns();
}

// Runs whenever the current row changes; -1, for no row, leaves the editors as they are. A locked
// paper cannot be deleted, renamed or turned, but its size and margins stay open to editing.
void TFEnv_Std::LB_PaperClick() {
  const int row = LB_Paper->currentRow();
  if (row < 0 || row >= IniPaperCount) return;
  const TPaperSize& p = IniPapers[static_cast<std::size_t>(row)];
  ShowPaper(p);
  btnPaperDel->setEnabled(!p.Lock);
  EnableEdit(EB_PaperName, !p.Lock);
  RB_PaperH->setEnabled(!p.Lock);
  RB_PaperW->setEnabled(!p.Lock);
}

// Works on the paper table in memory. For a change, the checks come before the first assignment to
// the entry, so a refused input leaves the table untouched and the typed values in the editors.
void TFEnv_Std::btnPaperAddClick(int Tag) {
  const auto error = [this](const std::string& Msg) { CadMessageDlg(Msg, mtError, {mbOK}, 0, this); };
  const auto refill = [this] {
    FillPaperList();
    FillPaperLists();
  };
  if (Tag == 1) {
    if (IniPaperCount >= 200) return error("用紙設定数が最大に達しています。");
    const auto listed = [this](const std::string& Text) {
      for (int r = 0; r < LB_Paper->count(); ++r)
        if (QStringToSjis(LB_Paper->item(r)->text()) == Text) return true;
      return false;
    };
    std::string name = "新規用紙";
    // Tries the bare name first, then (1), (2) and so on, until the list shows no such text.
    for (int n = 1; listed(name); ++n) name = "新規用紙(" + std::to_string(n) + ")";
    TPaperSize p{297, 210, name, 1};
    // Cuts off the spare entry first, so the new paper lands at index IniPaperCount, right behind
    // the counted ones, and a fresh spare follows it.
    IniPapers.resize(static_cast<std::size_t>(std::max<std::int32_t>(IniPaperCount, 0)));
    IniPapers.push_back(p);
    IniPapers.push_back(TPaperSize());  // the spare entry the table keeps
    ++IniPaperCount;
    ShowPaper(p);
    refill();
    // Set after the refill, when no row is current, so the change fires LB_PaperClick and the
    // buttons and editors take the state of an unlocked paper.
    LB_Paper->setCurrentRow(LB_Paper->count() - 1);
    return;
  }
  const int row = LB_Paper->currentRow();
  if (row < 0 || row >= IniPaperCount) return;
  // A reference into the vector: adding or erasing entries ends its validity, so it must not be
  // used after either.
  TPaperSize& p = IniPapers[static_cast<std::size_t>(row)];
  if (Tag == 2) {
    const std::string name = TrimZenSpaces(TextOf(EB_PaperName));
    if (name == "カスタム") return error("用紙名にカスタムは使用できません。用紙名を変更してください");
    // Compared with the names, not the list texts, which mark locked papers with "*".
    for (int r = 0; r < IniPaperCount; ++r)
      if (r != row && SameTextAscii(IniPapers[static_cast<std::size_t>(r)].Name, name))
        return error("既に同じ用紙名が登録されています。用紙名を変更してください");
    const double w = static_cast<double>(EB_PaperW->Value()), h = static_cast<double>(EB_PaperH->Value());
    if (w < 50 || w > 10000 || h < 50 || h > 10000) return error("用紙サイズには 50～10000mmの範囲で設定してください");
    const double top = static_cast<double>(EB_UP->Value()), left = static_cast<double>(EB_L->Value()),
                 bottom = static_cast<double>(EB_DN->Value()), right = static_cast<double>(EB_R->Value());
    if (top > 100 || left > 100 || bottom > 100 || right > 100) return error("有効作図範囲は 0～100mmの範囲で設定してください");
    // Something must remain between the margins: on a sheet 150 mm wide, 100 left and 50 right
    // leave 0 and are refused, though each margin alone is within its limit.
    if (!(w - (left + right) > 0) || !(h - (top + bottom) > 0)) return error("有効作図範囲が用紙サイズを超えています");
    const TPaperSize& ini = DrawingSettings.InitialPaper;
    // Has to be worked out before the entry is overwritten, because the match is made against its
    // old values. If the initial paper was this entry, it then follows the change, margins
    // included.
    const bool wasInitial = ini.Width == p.Width && ini.Height == p.Height && ini.Name == p.Name && ini.Direction == p.Direction;
    const bool renamed = !SameTextAscii(name, p.Name);
    p.Width = w;
    p.Height = h;
    p.Name = name;
    p.TopMargin = top;
    p.LeftMargin = left;
    p.BottomMargin = bottom;
    p.RightMargin = right;
    p.Direction = RB_PaperH->isChecked() ? 0 : 1;
    if (wasInitial) DrawingSettings.InitialPaper = p;
    // The list shows names but no sizes, so only a new name needs a refill. The refill drops the
    // current row, which is why it is set again.
    if (renamed) {
      refill();
      LB_Paper->setCurrentRow(row);
    }
    return;
  }
  // The lock is not tested here; LB_PaperClick disables the delete button for locked papers.
  if (CadMessageDlg("現在選択されているデータを削除します。\r\nよろしいですか？", mtWarning, mbYesNo, 0, this) != mrYes)
    return;
  // The entry and the count go together, so the spare entry stays just behind the counted ones.
  IniPapers.erase(IniPapers.begin() + row);
  --IniPaperCount;
  refill();
}

// The grid, label and button are children of Parent and not of the group, so their places include
// X and Y. The group only serves as a frame; its title is cleared because the label at the left
// shows the caption.
void TFEnv_Std::BuildScaleGroup(QWidget* Parent, int X, int Y) {
  // A strip below the columns of the page: the list scrolls through its twenty rows.
  auto* g = Group(Parent, "GB_ScaleList", "縮尺リスト", X, Y, 424, 40);
  Q_UNUSED(g);
  SG = Place(new TImeStrGrid(Parent), "SG", X + 80, Y + 2, 110, 38);
  g->setTitle(QString());
  Label(Parent, "Label_ScaleList", "縮尺リスト", X + 6, Y + 12);
  SG->setColumnCount(1);
  SG->setRowCount(MaxScaleListEntries);
  SG->horizontalHeader()->hide();
  SG->verticalHeader()->hide();
  SG->setColumnWidth(0, 88);
  SG->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  SG->SetImeMode(imDisable);
  // Each row gets its item now, because the methods that fill, read and normalize the grid use
  // item(r, 0) without testing for null.
  for (int r = 0; r < MaxScaleListEntries; ++r) {
    SG->setRowHeight(r, 17);
    SG->setItem(r, 0, new QTableWidgetItem);
  }
  SG->installEventFilter(this);
  connect(SG, &QTableWidget::currentCellChanged, this, [this](int Row, int, int PrevRow, int) { SGSelectCell(Row, PrevRow); });
  BB_IniSaveScale = Button(Parent, "BB_IniSaveScale", "縮尺ﾘｽﾄを保存", X + 200, Y + 8, 110, 26);
  connect(BB_IniSaveScale, &QPushButton::clicked, this, [this] { BB_IniSaveScaleClick(); });
}

// Entries count from 1 and rows from 0, so row 0 shows entry 1. A row past the count, or one with
// a zero in either part, is shown empty.
void TFEnv_Std::FillScaleGrid() {
  for (int r = 0; r < MaxScaleListEntries; ++r) {
    const std::size_t e = static_cast<std::size_t>(r + 1);
    std::string text;
    if (r < IniScaleCount && IniScaleFactors[e] != 0 && IniScaleDens[e] != 0)
      text = FloatToStrGeneral(IniScaleFactors[e]) + "/" + std::to_string(IniScaleDens[e]);
    SG->item(r, 0)->setText(SjisToQString(text));
  }
  // Remembers the text of the current row as filled, so that leaving the row untouched does not
  // count as an edit in SGSelectCell.
  LastScaleCell = SG->currentRow() >= 0 ? QStringToSjis(SG->item(SG->currentRow(), 0)->text()) : std::string();
}

// Takes the cells as they stand, without normalizing them. The count becomes the full number of
// rows, so empty rows between scales keep their places. Denominators are at most 1000 and fit the
// 16-bit field.
void TFEnv_Std::CollectScaleGrid() {
  for (int r = 0; r < MaxScaleListEntries; ++r) {
    const std::string cell = QStringToSjis(SG->item(r, 0)->text());
    const std::size_t e = static_cast<std::size_t>(r + 1);
    IniScaleDens[e] = static_cast<std::uint16_t>(ScaleCellDenominator(cell));
    IniScaleFactors[e] = ScaleCellFactor(cell);
  }
  IniScaleCount = MaxScaleListEntries;
}

void TFEnv_Std::NormalizeScaleCell(int Row, bool ReduceAlways) {
  if (Row < 0 || Row >= MaxScaleListEntries) return;
  QTableWidgetItem* item = SG->item(Row, 0);
  try {
    item->setText(SjisToQString(NormalizedScaleCell(QStringToSjis(item->text()), ReduceAlways)));
  } catch (const std::exception&) {
    // A text that makes no scale is left as typed.
  }
}

// LastScaleCell holds the text the row had when it was entered. Only a differing text is
// normalized, so a cell merely passed through is not rewritten. The comparison must come before
// LastScaleCell is set for the new row.
void TFEnv_Std::SGSelectCell(int Row, int PrevRow) {
  if (PrevRow >= 0 && PrevRow < MaxScaleListEntries && QStringToSjis(SG->item(PrevRow, 0)->text()) != LastScaleCell)
    NormalizeScaleCell(PrevRow, false);
  LastScaleCell = Row >= 0 ? QStringToSjis(SG->item(Row, 0)->text()) : std::string();
}

// The grid goes into the globals first, then the list is saved and the grid filled again from the
// globals, so limited values become visible: a typed denominator of 5000 comes back as 1000. The
// initial scale is selected again after its lists were refilled.
void TFEnv_Std::BB_IniSaveScaleClick() {
  CollectScaleGrid();
  SaveScaleList();
  FillScaleGrid();
  FillScaleLists();
  CB_IniScale->setCurrentIndex(DrawingSettings.InitialScale);
}
