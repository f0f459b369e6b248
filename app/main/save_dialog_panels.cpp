/*
 * Builds the extra controls of the save dialog and shows those that suit the chosen file type. The
 * constructor makes two hidden panels under the owner, one with the options and one with the
 * preview, and Qt's parent links delete their children with them. The widgets themselves hold the
 * user's choices: the save commands fill in title and memo before the dialog runs, then read the
 * texts, radio choices and check boxes back once it is accepted. Nothing here writes a file or a
 * setting.
 */
#include "app/main/save_dialog_panels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "components/controls/radio_group.h"
#include "components/view/qpaint_box.h"
#include "foundation/sjis_string.h"
#include "platform/codepage.h"

namespace {
QString Q(const char* Sjis) { return SjisToQString(Sjis); }

// Qt paints a plain child widget's own background only with autoFillBackground on; the palette
// entry alone would leave the colour unseen.
void SetPanelColour(QWidget* W, QColor C) {
  QPalette p = W->palette();
  p.setColor(QPalette::Window, C);
  W->setPalette(p);
  W->setAutoFillBackground(true);
}
}  // namespace

TSaveDialogPanels::TSaveDialogPanels(QWidget* Owner) {
  pnl_ComDlg = new QWidget(Owner, Qt::Widget);
  pnl_ComDlg->setObjectName(QStringLiteral("pnl_ComDlg"));
  pnl_ComDlg->hide();
  Grid = new QGridLayout(pnl_ComDlg);
  CHB_Dlg = new QCheckBox(Q("プレビュー"), pnl_ComDlg);
  CHB_Dlg->setChecked(true);
  LB_Dlg01 = new QLabel(Q("図面名称"), pnl_ComDlg);
  EB_Dlg01 = new QLineEdit(pnl_ComDlg);
  LB_Dlg02 = new QLabel(Q("メモ"), pnl_ComDlg);
  EB_Dlg02 = new QLineEdit(pnl_ComDlg);
  LB_Dlg03 = new QLabel(Q("データ情報"), pnl_ComDlg);
  Memo_Dlg = new QPlainTextEdit(pnl_ComDlg);
  Memo_Dlg->setReadOnly(true);
  Memo_Dlg->setMaximumHeight(80);
  RG_OutBlock = new TRadioGroup("ブロック設定", {"ブロックとして保存", "ブロックを展開して保存"}, pnl_ComDlg);
  RG_OutScale = new TRadioGroup("スケール設定", {"実寸(１／１)で保存", "表示縮尺をデータにかけて保存"}, pnl_ComDlg);
  RG_OutBlock->SetItemIndex(0);
  RG_OutScale->SetItemIndex(0);
  // The handler uses CB_SXFScale and CB_SXFMove, which are created just below, so it must not run
  // before they exist.
  RG_OutScale->OnClick = [this] { RG_OutScaleClick(); };
  pnl_sxf = new QWidget(pnl_ComDlg);
  auto* sxf = new QVBoxLayout(pnl_sxf);
  CB_SXFScale = new QCheckBox(Q("エリアの縮尺を維持"), pnl_sxf);
  CB_SXFMove = new QCheckBox(Q("ベースの縮尺に応じてエリア移動"), pnl_sxf);
  sxf->addWidget(CB_SXFScale);
  sxf->addWidget(CB_SXFMove);
  pnl_JWW = new QWidget(pnl_ComDlg);
  auto* jww = new QVBoxLayout(pnl_JWW);
  CB_JWWVer = new QComboBox(pnl_JWW);
  // The order of these entries is tied to the version table in JwwVersion, which looks up by
  // index; change both together.
  for (const char* v : {"V7.0", "V6.00-6.21a", "V4.20-5.22", "V3.51-4.10a", "V3.00-3.50a", "V2.30-2.51"})
    CB_JWWVer->addItem(Q(v));
  CB_JWWVer->setCurrentIndex(0);
  Ck_JWWImage = new QCheckBox(Q("画像埋込"), pnl_JWW);
  jww->addWidget(CB_JWWVer);
  jww->addWidget(Ck_JWWImage);
  Ck_PDFCol = new QCheckBox(Q("カラー出力"), pnl_ComDlg);
  Grid->addWidget(CHB_Dlg, 0, 0);
  Grid->addWidget(LB_Dlg01, 1, 0);
  Grid->addWidget(EB_Dlg01, 1, 1, 1, 3);
  Grid->addWidget(LB_Dlg02, 2, 0);
  Grid->addWidget(EB_Dlg02, 2, 1, 1, 3);
  Grid->addWidget(LB_Dlg03, 3, 0);
  Grid->addWidget(Memo_Dlg, 3, 1, 1, 3);
  Grid->addWidget(RG_OutBlock, 4, 2);
  Grid->addWidget(RG_OutScale, 4, 3);
  Grid->addWidget(pnl_sxf, 5, 2, 1, 2);
  Grid->addWidget(pnl_JWW, 5, 0, 1, 2);
  Grid->addWidget(Ck_PDFCol, 0, 1);

  pnl_ComDlg_R = new QWidget(Owner, Qt::Widget);
  pnl_ComDlg_R->setObjectName(QStringLiteral("pnl_ComDlg_R"));
  pnl_ComDlg_R->hide();
  pnl_ComDlg_R->setMinimumWidth(220);
  auto* right = new QVBoxLayout(pnl_ComDlg_R);
  Pnt_Dlg = new TQPaintBox(pnl_ComDlg_R);
  Pnt_Dlg->setObjectName(QStringLiteral("Pnt_Dlg"));
  Pnt_Dlg->setToolTip(Q("データのプレビュー"));
  Pnt_Dlg->setMinimumSize(200, 200);
  right->addWidget(Pnt_Dlg);
}

// The panel becomes a child of pnl_ComDlg and takes the left half of row 4, beside the block and
// scale groups. It stays hidden until ArrangeForType shows it.
void TSaveDialogPanels::AttachDxfPanel(QWidget* Panel) {
  Panel->setParent(pnl_ComDlg);
  Grid->addWidget(Panel, 4, 0, 1, 2);
  Panel->hide();
}

// Type is compared exactly, as an upper-case extension with its dot. A type without a branch, such
// as a picture's, keeps only the preview check box.
void TSaveDialogPanels::ArrangeForType(const std::string& Type, QWidget* DxfPanel, bool DwgWriter) {
  enum { Preview, Title, Memo, Summary, Dxf, Block, Scale, Sxf, Jww, Pdf };
  // One flag per enumerator above, in the same order; a new control needs both lists extended.
  bool on[10] = {true, false, false, false, false, false, false, false, false, false};
  int memoWidth = 0;
  if (Type == ".KVD") {
    on[Title] = on[Memo] = on[Summary] = true;
    memoWidth = 380;
  } else if (Type == ".DXF" || Type == ".DWG") {
    on[Dxf] = Type == ".DXF" || DwgWriter;
    on[Block] = on[Scale] = true;
  } else if (Type == ".P21" || Type == ".SFC") {
    on[Block] = on[Scale] = on[Sxf] = true;
  } else if (Type == ".JWW") {
    on[Memo] = on[Block] = on[Scale] = on[Jww] = true;
    memoWidth = 260;
  } else if (Type == ".JWC") {
    on[Memo] = on[Scale] = true;
    memoWidth = 260;
  } else if (Type == ".PDF" || Type == ".KVP") {
    on[Preview] = false;
    on[Title] = true;
    on[Pdf] = Type == ".PDF";
  }
  CHB_Dlg->setVisible(on[Preview]);
  LB_Dlg01->setVisible(on[Title]);
  EB_Dlg01->setVisible(on[Title]);
  LB_Dlg02->setVisible(on[Memo]);
  EB_Dlg02->setVisible(on[Memo]);
  // Each branch that shows the memo also sets a width, so 0 occurs only while the field is hidden.
  if (memoWidth > 0) EB_Dlg02->setFixedWidth(memoWidth);
  LB_Dlg03->setVisible(on[Summary]);
  Memo_Dlg->setVisible(on[Summary]);
  if (DxfPanel) DxfPanel->setVisible(on[Dxf]);
  RG_OutBlock->setVisible(on[Block]);
  RG_OutScale->setVisible(on[Scale]);
  pnl_sxf->setVisible(on[Sxf]);
  pnl_JWW->setVisible(on[Jww]);
  Ck_PDFCol->setVisible(on[Pdf]);
}

// Only the paint box is hidden; the panel around it stays and turns grey.
void TSaveDialogPanels::ShowPreviewPane(bool Shown) {
  Pnt_Dlg->setVisible(Shown);
  SetPanelColour(pnl_ComDlg_R, Shown ? QColor(0, 0, 0) : QColor(0x80, 0x80, 0x80));
}

// The two SXF options can be changed only at real size (index 0). Disabling them keeps their ticks
// for a return to it.
void TSaveDialogPanels::RG_OutScaleClick() {
  const bool realSize = RG_OutScale->ItemIndex() == 0;
  CB_SXFScale->setEnabled(realSize);
  CB_SXFMove->setEnabled(realSize);
}

// Settings count from 1, the radio group from 0: 2 selects index 1, while 0 or 3 falls back to
// index 0. The click handler is called directly so that the SXF options match the new choice.
void TSaveDialogPanels::SetOutScaleChoice(std::int32_t Value) {
  RG_OutScale->SetItemIndex(Value == 1 || Value == 2 ? Value - 1 : 0);
  RG_OutScaleClick();
}

void TSaveDialogPanels::SetOutBlockChoice(std::int32_t Value) {
  RG_OutBlock->SetItemIndex(Value == 1 || Value == 2 ? Value - 1 : 0);
}

std::int32_t TSaveDialogPanels::GetOutScaleChoice() const { return RG_OutScale->ItemIndex() + 1; }
std::int32_t TSaveDialogPanels::GetOutBlockChoice() const { return RG_OutBlock->ItemIndex() + 1; }

// Index 3, "V3.51-4.10a", gives 351; with no selection (-1) the result is 700.
std::int32_t TSaveDialogPanels::JwwVersion() const {
  static const std::int32_t versions[] = {700, 600, 420, 351, 300, 230};
  const int i = CB_JWWVer->currentIndex();
  return i >= 0 && i < 6 ? versions[i] : 700;
}

// Updates are held back while the text is replaced, so the box repaints once with the finished
// summary.
void TSaveDialogPanels::ShowAreaSummary(const std::string& Text) {
  Memo_Dlg->setUpdatesEnabled(false);
  Memo_Dlg->setPlainText(SjisToQString(Text));
  Memo_Dlg->setUpdatesEnabled(true);
}

