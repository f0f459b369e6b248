/*
 * Two dialogs that work on their own public members, so a result is read from the dialog after it
 * closes. The first overwrites its pen, layer, line pattern and text style tables with the
 * settings' defaults for each ticked box, once a question is confirmed. The second moves a paper
 * size between Paper and six edits, each paired with a spin button that counts in hundredths. Its
 * OK writes the edits into Paper first and closes only if CustomPaperRefusal returns an empty
 * text. Cancel goes straight to reject in both.
 */
#include "app/dialogs/drawing_env/env_all.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <set>

#include "app/dialogs/drawing_env/line_style_rules.h"
#include "components/controls/p_check.h"
#include "components/controls/s_up_down.h"
#include "components/controls/sa_num_edit.h"
#include "model/environment/binary_settings.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

namespace {
QString Q(const std::string& Text) { return SjisToQString(Text); }

TPCheck* Check(QWidget* Parent, const char* Name, const char* Caption, int Y) {
  auto* c = new TPCheck(Parent);
  c->setObjectName(QString::fromLatin1(Name));
  c->SetCaption(Caption);
  c->PlayMusic = false;
  c->setGeometry(16, Y, 150, 22);
  return c;
}
}  // namespace

// Gathers the default numbers in a set and looks up each pattern of the drawing. With defaults 1,
// 2, 3 and a drawing holding 1, 2, 9 the result is true because of 9; a default that the drawing
// lacks does not count. Both tables start at index 1, and the clamps keep a wrong count from
// reading beyond them. An empty drawing gives false.
bool HasPatternMissingFromDefaults(const TLinePatTable& Pats, std::int32_t Count) {
  std::set<int> defaults;
  for (int i = 1; i <= std::clamp<std::int32_t>(IniLinePatCount, 0, MaxLinePats); ++i) defaults.insert(IniLinePats[i].No);
  for (int i = 1; i <= std::clamp<std::int32_t>(Count, 0, MaxLinePats); ++i)
    if (!defaults.count(Pats[i].No)) return true;
  return false;
}

TFCadEnvAll::TFCadEnvAll(QWidget* Owner) : QDialog(Owner) {
  setObjectName(QStringLiteral("FCadEnvAll"));
  setWindowTitle(Q("初期値を現在のデータに適用"));
  setFixedSize(214, 182);
  auto* group = new QGroupBox(Q("適用するデータを選択"), this);
  group->setGeometry(6, 4, 202, 132);
  CHB_Pen = Check(group, "CHB_Pen", "ペン", 20);
  CHB_Lay = Check(group, "CHB_Lay", "レイヤ", 46);
  CHB_LStyle = Check(group, "CHB_LStyle", "線種", 72);
  CHB_MojiSyu = Check(group, "CHB_MojiSyu", "文字種", 98);
  BB_SaveEnd = new QPushButton(Q("確定"), this);
  BB_SaveEnd->setObjectName(QStringLiteral("BB_SaveEnd"));
  BB_SaveEnd->setGeometry(30, 146, 80, 28);
  BB_CancelEnd = new QPushButton(Q("キャンセル"), this);
  BB_CancelEnd->setObjectName(QStringLiteral("BB_CancelEnd"));
  BB_CancelEnd->setGeometry(120, 146, 80, 28);
  // Qt lets an auto-default button react to Enter pressed elsewhere in the dialog; switching it
  // off keeps Enter from applying anything by accident.
  BB_SaveEnd->setAutoDefault(false);
  BB_CancelEnd->setAutoDefault(false);
  connect(BB_SaveEnd, &QPushButton::clicked, this, [this] { BB_SaveEndClick(); });
  connect(BB_CancelEnd, &QPushButton::clicked, this, &QDialog::reject);
}

void TFCadEnvAll::BB_SaveEndClick() {
  const bool pen = CHB_Pen->Checked(), lay = CHB_Lay->Checked(), pat = CHB_LStyle->Checked(),
             moji = CHB_MojiSyu->Checked();
  if (!pen && !lay && !pat && !moji) {
    CadMessageDlg("適用する項目を選択してください", mtInformation, {mbOK});
    return;
  }
  PlatformMessageBeep(TBeepSound::Default);
  // The missing-pattern question is asked only when line patterns are ticked, and it then replaces
  // the general one even if other boxes are ticked too.
  const std::string question = pat && HasPatternMissingFromDefaults(LinePatterns, LinePatternCount)
                                   ? "線種で実線になるデータがありますが適用しますか？"
                                   : "環境設定の初期値で現在図面の設定を上書きしてもよろしいか？";
  // No table has been touched up to here, so an answer other than OK leaves them as they were and
  // the dialog open.
  if (CadMessageDlg(question, mtConfirmation, mbOKCancel) != mrOk) return;
  if (pen) Pens = IniPens;
  if (lay) CopyIniLayers(IniLayers, Layers);
  if (pat)
    CopyLinePatterns(std::clamp<std::int32_t>(IniLinePatCount, 0, MaxDrawingLinePats), IniLinePats, true, LinePatterns,
                     LinePatternCount);
  if (moji) CopyIniMojiSyu(IniMojiSyu, TextStyles);
  CadMessageDlg("適用されました", mtInformation, {mbOK});
  accept();
}

// --- Custom paper ---

std::string CustomPaperRefusal(const TPaperSize& P) {
  // The finite test is needed because NaN compares false with both bounds and would pass as
  // inside. The bounds themselves are allowed: 50 and 10000 are good paper sizes.
  const auto outside = [](double V, double Lo, double Hi) { return !std::isfinite(V) || V < Lo || V > Hi; };
  if (outside(P.Width, 50, 10000) || outside(P.Height, 50, 10000)) return "用紙サイズには 50～10000mmの範囲で設定してください";
  for (double m : {P.TopMargin, P.BottomMargin, P.LeftMargin, P.RightMargin})
    if (outside(m, 0, 100)) return "有効作図範囲には 0～100mmの範囲で設定してください";
  // Some drawable area must remain in both directions. A width of 100 with margins 60 and 40
  // leaves 0 and is refused, although each margin alone is within its range.
  if (!(P.Width - (P.LeftMargin + P.RightMargin) > 0) || !(P.Height - (P.TopMargin + P.BottomMargin) > 0))
    return "有効作図範囲が用紙サイズを超えています";
  return std::string();
}

namespace {
// A numeric edit of the paper dialog paired with its spin button (hundredths of a mm).
TSaNumEdit* PaperEdit(QWidget* Parent, const char* Name, int Integers, int X, int Y, TSUpDown*& Spin, const char* SpinName,
                      int Min, int Max) {
  auto* e = new TSaNumEdit(Parent);
  e->setObjectName(QString::fromLatin1(Name));
  e->SetIntegerLength(Integers);
  e->SetDecimalLength(2);
  e->SetDecimalFixed(true);
  e->SetMinus(false);
  e->setGeometry(X, Y, 80, 22);
  Spin = new TSUpDown(Parent);
  Spin->setObjectName(QString::fromLatin1(SpinName));
  Spin->SetMin(Min);
  Spin->SetMax(Max);
  Spin->SetIncrement(10);
  Spin->setGeometry(X + 82, Y, 16, 22);
  TSUpDown* spin = Spin;
  // Typing moves the spin button: 297.5 becomes position 29750. The limit of 1e7 keeps the product
  // below 1e9, which fits an int; a larger or non-finite value leaves the position where it was.
  e->OnChange = [spin](TSaNumEdit& E) {
    const double v = double(E.Value());
    if (std::isfinite(v) && std::fabs(v) < 1e7) spin->SetPosition(int(std::lround(v * 100)));
  };
  // The other direction: the new position is divided by 100 into the edit. With the increment of
  // 10 one step is 0.1 mm, so 29700 goes to 29710 and shows 297.1.
  spin->OnChangingEx = [e](TSUpDown&, bool&, int NewValue, TSUpDownDirection) { e->SetValue(NewValue / 100.0L); };
  return e;
}
}  // namespace

TFCadCPaper::TFCadCPaper(QWidget* Owner) : QDialog(Owner) {
  setObjectName(QStringLiteral("FCadCPaper"));
  setWindowTitle(Q("カスタム用紙設定"));
  setFixedSize(215, 243);
  auto label = [this](const char* Text, int X, int Y) {
    auto* l = new QLabel(Q(Text), this);
    l->setGeometry(X, Y, 60, 22);
  };
  label("用紙幅", 8, 8);
  // The spin limits repeat the ranges of CustomPaperRefusal in hundredths: 5000 to 1000000 is 50
  // to 10000 mm, and 0 to 10000 for the margins below is 0 to 100 mm. Change both places together.
  EB_PaperW = PaperEdit(this, "EB_PaperW", 5, 70, 8, SpinBtnW, "SpinBtnW", 5000, 1000000);
  label("用紙長", 8, 34);
  EB_PaperH = PaperEdit(this, "EB_PaperH", 5, 70, 34, SpinBtnH, "SpinBtnH", 5000, 1000000);
  auto* range = new QLabel(Q("有効作図範囲"), this);
  range->setGeometry(8, 62, 120, 18);
  label("上～", 8, 82);
  EB_UP = PaperEdit(this, "EB_UP", 3, 70, 82, SUD_Up, "SUD_Up", 0, 10000);
  label("下～", 8, 106);
  EB_DN = PaperEdit(this, "EB_DN", 3, 70, 106, SUD_Dn, "SUD_Dn", 0, 10000);
  label("左～", 8, 130);
  EB_L = PaperEdit(this, "EB_L", 3, 70, 130, SUD_L, "SUD_L", 0, 10000);
  label("右～", 8, 154);
  EB_R = PaperEdit(this, "EB_R", 3, 70, 154, SUD_R, "SUD_R", 0, 10000);
  auto* dir = new QGroupBox(Q("印字方向"), this);
  dir->setGeometry(8, 178, 200, 26);
  RB_PaperH = new QRadioButton(Q("縦方向"), dir);
  RB_PaperH->setObjectName(QStringLiteral("RB_PaperH"));
  RB_PaperH->setGeometry(6, 4, 80, 20);
  RB_PaperW = new QRadioButton(Q("横方向"), dir);
  RB_PaperW->setObjectName(QStringLiteral("RB_PaperW"));
  RB_PaperW->setGeometry(96, 4, 80, 20);
  RB_PaperW->setChecked(true);
  BB_SaveEnd = new QPushButton(Q("確定"), this);
  BB_SaveEnd->setObjectName(QStringLiteral("BB_SaveEnd"));
  BB_SaveEnd->setGeometry(30, 210, 80, 28);
  BB_CancelEnd = new QPushButton(Q("キャンセル"), this);
  BB_CancelEnd->setObjectName(QStringLiteral("BB_CancelEnd"));
  BB_CancelEnd->setGeometry(120, 210, 80, 28);
  BB_SaveEnd->setAutoDefault(false);
  BB_CancelEnd->setAutoDefault(false);
  connect(BB_SaveEnd, &QPushButton::clicked, this, [this] { BB_SaveEndClick(); });
  connect(BB_CancelEnd, &QPushButton::clicked, this, &QDialog::reject);
  EB_PaperW->SetValue(297);
  EB_PaperH->SetValue(210);
  SpinBtnW->SetPosition(29700);
  SpinBtnH->SetPosition(21000);
  // The edits keep showing 297 x 210 until SetPaper is called; this assignment alone does not
  // refresh them.
  Paper = DrawingSettings.InitialPaper;
}

// Loads a paper into the controls. The two arrays are matched by position, so an edit and its spin
// button must stay at the same index.
void TFCadCPaper::SetPaper(const TPaperSize& Value) {
  Paper = Value;
  const std::pair<TSaNumEdit*, double> values[] = {{EB_PaperW, Paper.Width},       {EB_PaperH, Paper.Height},
                                                   {EB_UP, Paper.TopMargin},       {EB_DN, Paper.BottomMargin},
                                                   {EB_L, Paper.LeftMargin},       {EB_R, Paper.RightMargin}};
  TSUpDown* spins[] = {SpinBtnW, SpinBtnH, SUD_Up, SUD_Dn, SUD_L, SUD_R};
  for (int i = 0; i < 6; ++i) {
    // A non-finite size is shown as 0. For width and height that lies outside the allowed range,
    // so OK refuses it until a real size is entered.
    const double v = std::isfinite(values[i].second) ? values[i].second : 0;
    values[i].first->SetValue(v);
    if (std::fabs(v) < 1e7) spins[i]->SetPosition(int(std::lround(v * 100)));
  }
  (Paper.Direction ? RB_PaperW : RB_PaperH)->setChecked(true);
}

// Paper takes the edits before they are checked, so after a refusal it holds the refused values
// while the dialog stays open. Use Paper only when the dialog was accepted.
void TFCadCPaper::BB_SaveEndClick() {
  Paper.Width = double(EB_PaperW->Value());
  Paper.Height = double(EB_PaperH->Value());
  Paper.TopMargin = double(EB_UP->Value());
  Paper.BottomMargin = double(EB_DN->Value());
  Paper.LeftMargin = double(EB_L->Value());
  Paper.RightMargin = double(EB_R->Value());
  // 0 is portrait and 1 landscape; SetPaper reads every non-zero direction as landscape.
  Paper.Direction = RB_PaperH->isChecked() ? 0 : 1;
  const std::string refusal = CustomPaperRefusal(Paper);
  if (!refusal.empty()) {
    CadMessageDlg(refusal, mtError, {mbOK});
    return;
  }
  accept();
}
