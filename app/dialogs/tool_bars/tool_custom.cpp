/*
 * Builds a check list of tool bars and carries its state in and out as an array of flags. One
 * static table supplies the captions and hints, so table order, grid rows and flag positions share
 * one numbering. The constructor puts an unchecked item in each row; SetFlags and Flags rely on
 * those items and do not test for a missing one. Without the companion program the link row counts
 * as off in both directions. OK and Cancel only close the dialog, so a choice takes effect when
 * the caller reads it back.
 */
#include "app/dialogs/tool_bars/tool_custom.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "components/controls/p_check.h"
#include "platform/codepage.h"

namespace {
QString Q(const std::string& Text) { return SjisToQString(Text); }

struct TToolRow {
  const char* Caption;
  const char* Hint;
};
// The order is fixed: the index here is also the grid row and the index in the flag array, and
// LinkToolBarRow points at the fifteenth entry.
constexpr TToolRow ToolRows[ToolBarRowCount] = {
    {"ファイルパレット", "ファイルの基本操作"},
    {"用紙サイズ/拡縮率パレット", "用紙サイズ、及び印刷時の拡大縮小率"},
    {"ペンパレット", "ペンの色と線種選択"},
    {"ズームパレット", "画面の拡大・縮小・移動ツール"},
    {"マウススナップパレット", "マウスでの端点・交点等の吸着設定ツール"},
    {"レイヤーパレット", "画層設定"},
    {"選択コマンドパレット", "オブジェクト選択モードボタン"},
    {"基本コマンドツールⅠ", "線・円・矩形等入力コマンドパレット"},
    {"基本コマンドツールⅡ", "移動・複写・消去・変更コマンドパレット"},
    {"基本コマンドツールⅢ", "複線・中心線・線伸縮等コマンドパレット"},
    {"基本コマンドツールⅣ", "寸法コマンドパレット"},
    {"基本コマンドツールⅤ", "測定等コマンドパレット"},
    {"エリアパレット", "エリア縮尺等設定パレット"},
    {"変形ツール", "エリア移動・範囲変更等コマンドパレット"},
    {"リアルタイムリンクパレット", "連携作図プログラムとのリアルタイムリンク"},
    {"表示ツールバー", "表示ツールパレット"},
};
}  // namespace

std::string TFCadToolCustom::RowCaption(int Row) {
  // A row outside 0 to ToolBarRowCount - 1 gives an empty string instead of reading past the
  // table.
  return Row >= 0 && Row < ToolBarRowCount ? ToolRows[Row].Caption : std::string();
}
std::string TFCadToolCustom::RowHint(int Row) {
  return Row >= 0 && Row < ToolBarRowCount ? ToolRows[Row].Hint : std::string();
}

TFCadToolCustom::TFCadToolCustom(bool CompanionPresent, QWidget* Owner)
    : QDialog(Owner), CompanionPresent(CompanionPresent) {
  setObjectName(QStringLiteral("FCadToolCustom"));
  setWindowTitle(Q("ﾂｰﾙﾊﾟﾚｯﾄ表示設定"));
  setFixedSize(276, 313);
  auto* label = new QLabel(Q("ﾂｰﾙﾊﾟﾚｯﾄ一覧(&A)"), this);
  label->setGeometry(8, 6, 200, 18);
  SG_Tool = new QTableWidget(ToolBarRowCount, 1, this);
  SG_Tool->setObjectName(QStringLiteral("SG_Tool"));
  SG_Tool->setGeometry(8, 26, 260, 220);
  SG_Tool->horizontalHeader()->hide();
  SG_Tool->verticalHeader()->hide();
  SG_Tool->setColumnWidth(0, 200);
  SG_Tool->setEditTriggers(QAbstractItemView::NoEditTriggers);
  label->setBuddy(SG_Tool);
  for (int r = 0; r < ToolBarRowCount; ++r) {
    auto* item = new QTableWidgetItem(Q(ToolRows[r].Caption));
    // Leaving out the selectable and editable flags means a click can only toggle the check box.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setToolTip(Q(ToolRows[r].Hint));
    SG_Tool->setItem(r, 0, item);
  }
  // The row is hidden, not removed, so the rows after it keep their indices.
  if (!CompanionPresent) SG_Tool->setRowHidden(LinkToolBarRow, true);
  CHB_ToolMem = new TPCheck(this);
  CHB_ToolMem->setObjectName(QStringLiteral("CHB_ToolMem"));
  CHB_ToolMem->SetCaption("終了時にツールバーの位置を保存する(&M)");
  CHB_ToolMem->PlayMusic = false;
  CHB_ToolMem->setGeometry(8, 252, 260, 22);
  SB_Ok = new QPushButton(QStringLiteral("OK"), this);
  SB_Ok->setObjectName(QStringLiteral("SB_Ok"));
  SB_Ok->setGeometry(100, 280, 80, 26);
  SB_Cancel = new QPushButton(Q("ｷｬﾝｾﾙ"), this);
  SB_Cancel->setObjectName(QStringLiteral("SB_Cancel"));
  SB_Cancel->setGeometry(188, 280, 80, 26);
  connect(SB_Ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(SB_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFCadToolCustom::SetFlags(const std::array<bool, ToolBarRowCount>& Visible, bool SavePositions) {
  for (int r = 0; r < ToolBarRowCount; ++r) {
    // The link row stays unchecked without the companion, even if the caller passes true for it.
    const bool on = Visible[std::size_t(r)] && (r != LinkToolBarRow || CompanionPresent);
    SG_Tool->item(r, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  CHB_ToolMem->SetChecked(SavePositions);
}

std::array<bool, ToolBarRowCount> TFCadToolCustom::Flags() const {
  std::array<bool, ToolBarRowCount> f{};
  for (int r = 0; r < ToolBarRowCount; ++r)
    f[std::size_t(r)] = SG_Tool->item(r, 0)->checkState() == Qt::Checked && (r != LinkToolBarRow || CompanionPresent);
  return f;
}

bool TFCadToolCustom::SavePositions() const { return CHB_ToolMem->Checked(); }
