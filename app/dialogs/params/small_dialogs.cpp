/*
 * Builds three fixed-size modal dialogs in code and turns their button clicks into numeric
 * results. Shared helpers title, name and place the widgets at absolute pixel positions. A caller
 * sets the starting state through the setters, runs the dialog and reads the getters afterwards.
 * The getters read the live widgets, so after a cancel they still return what the user changed,
 * and the result has to be tested first.
 */
#include "app/dialogs/params/small_dialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "components/controls/sa_num_edit.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"

namespace {
// Returns the widget with its own type, so creation, naming and placing fit in one expression. The
// parent passed to the constructor owns it.
template <class T>
T* Named(T* W, const char* Name, int X, int Y, int Wd, int H) {
  W->setObjectName(QString::fromLatin1(Name));
  W->setGeometry(X, Y, Wd, H);
  return W;
}

QPushButton* Button(QWidget* Parent, const char* Name, const char* Text, int X, int Y) {
  auto* b = Named(new QPushButton(SjisToQString(Text), Parent), Name, X, Y, 84, 26);
  // Buttons in a QDialog are auto-default otherwise, and Enter in an edit would press one of them.
  b->setAutoDefault(false);
  return b;
}

void DialogLook(QDialog& D, const char* Caption, int W, int H) {
  D.setWindowTitle(SjisToQString(Caption));
  D.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  D.setFixedSize(W, H);
}
}  // namespace

// --- Duplicate criteria ---

TFOverLap::TFOverLap() {
  DialogLook(*this, "重複線処理設定", 257, 172);
  GroupBox1 = Named(new QGroupBox(SjisToQString("判断基準"), this), "GroupBox1", 8, 6, 241, 118);
  Ck_Layer = Named(new QCheckBox(SjisToQString("レイヤ"), GroupBox1), "Ck_Layer", 16, 22, 200, 20);
  Ck_Color = Named(new QCheckBox(SjisToQString("色"), GroupBox1), "Ck_Color", 16, 52, 200, 20);
  Ck_Pen = Named(new QCheckBox(SjisToQString("ペン"), GroupBox1), "Ck_Pen", 16, 82, 200, 20);
  Ck_Layer->setChecked(true);
  Ck_Color->setChecked(true);
  BB_SaveEnd = Button(this, "BB_SaveEnd", "確定", 74, 136);
  BB_CancelEnd = Button(this, "BB_CancelEnd", "キャンセル", 164, 136);
  // Cancel's 2 is nonzero too, so a caller must compare the result with 1, not merely test it for
  // true.
  QObject::connect(BB_SaveEnd, &QPushButton::clicked, this, [this] { done(1); });
  QObject::connect(BB_CancelEnd, &QPushButton::clicked, this, [this] { done(2); });
}

bool TFOverLap::GetLayerCheck() const { return Ck_Layer->isChecked(); }
bool TFOverLap::GetColorCheck() const { return Ck_Color->isChecked(); }
bool TFOverLap::GetPenCheck() const { return Ck_Pen->isChecked(); }
void TFOverLap::SetLayerCheck(bool On) { Ck_Layer->setChecked(On); }
void TFOverLap::SetColorCheck(bool On) { Ck_Color->setChecked(On); }
void TFOverLap::SetPenCheck(bool On) { Ck_Pen->setChecked(On); }

// --- Origin ---

TFCadGenten::TFCadGenten() {
  DialogLook(*this, "原点指示", 258, 157);
  RB1 = Named(new QRadioButton(SjisToQString("用紙0,0からの絶対座標"), this), "RB1", 12, 8, 230, 20);
  RB2 = Named(new QRadioButton(SjisToQString("相対座標"), this), "RB2", 12, 30, 230, 20);
  RB1->setProperty("Tag", 1);
  RB2->setProperty("Tag", 2);
  RB1->setChecked(true);
  // Builds one line of axis label, number edit and unit at height Y. Only the edit is returned, as
  // the labels need no later access.
  const auto row = [this](const char* Axis, const char* Name, int Y) {
    Named(new QLabel(SjisToQString(Axis), this), "", 24, Y, 20, 22);
    auto* e = Named(new TSaNumEdit(this), Name, 48, Y, 120, 22);
    e->SetMinus(true);
    e->SetDecimalLength(6);
    e->ZeroDisplay = true;
    e->SetText("0");
    Named(new QLabel(QStringLiteral("mm"), this), "", 172, Y, 30, 22);
    return e;
  };
  SE_X = row("Ｘ", "SE_X", 58);
  SE_Y = row("Ｙ", "SE_Y", 86);
  BitBtn1 = Button(this, "BitBtn1", "OK", 76, 122);
  BitBtn2 = Button(this, "BitBtn2", "キャンセル", 166, 122);
  QObject::connect(BitBtn1, &QPushButton::clicked, this, [this] { done(1); });
  QObject::connect(BitBtn2, &QPushButton::clicked, this, [this] { done(2); });
  // The clicked signal comes from the user and not from setChecked, so SetAbsolute does not refill
  // the edits by itself. Any click on a radio button replaces typed numbers.
  for (QRadioButton* r : {RB1, RB2})
    QObject::connect(r, &QRadioButton::clicked, this, [this] {
      SetAbsolute(RB1->isChecked());
      FillEdits();
    });
}

bool TFCadGenten::IsAbsolute() const { return RB1->isChecked(); }
// Both buttons share a parent and are therefore exclusive: checking one clears the other.
void TFCadGenten::SetAbsolute(bool Absolute) { (Absolute ? RB1 : RB2)->setChecked(true); }
double TFCadGenten::GetX() const { return double(SE_X->Value()); }
void TFCadGenten::SetX(double Value) { SE_X->SetValue(Value); }
double TFCadGenten::GetY() const { return double(SE_Y->Value()); }
void TFCadGenten::SetY(double Value) { SE_Y->SetValue(Value); }

// With an origin of 100, 50 the edits show 100, 50 when absolute and 0, 0 when relative, so
// untouched edits mean the present origin either way.
void TFCadGenten::FillEdits() {
  SetX(IsAbsolute() ? OriginX : 0);
  SetY(IsAbsolute() ? OriginY : 0);
}

void TFCadGenten::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // The edits are filled at the first show only. Values given through SetX or SetY before that are
  // overwritten, while a choice made with SetAbsolute is kept.
  if (FormTag != 0) return;
  FormTag = 99;
  SetAbsolute(RB1->isChecked());
  FillEdits();
}

// --- About ---

TFCad_Ver::TFCad_Ver(QWidget* Owner) : QDialog(Owner) {
  DialogLook(*this, "Kivadoについて", 586, 358);
  auto* name = Named(new QLabel(QStringLiteral("Kivado"), this), "LB_Name", 24, 40, 538, 60);
  QFont big = name->font();
  big.setPixelSize(40);
  big.setBold(true);
  name->setFont(big);
  auto* what = Named(new QLabel(SjisToQString("２次元汎用ＣＡＤ"), this), "LB_What", 24, 110, 538, 24);
  (void)what;
  Label1 = Named(new QLabel(SjisToQString(std::string("Ver. ") + SettingsVersion), this), "Label1", 24, 150, 538, 24);
  // The button starts at 486, 318 and measures 84 by 26, which leaves 16 pixels to its right and
  // 14 below.
  Button1 = Button(this, "Button1", "閉じる", 586 - 100, 358 - 40);
  // Esc is not redirected here as in the other two dialogs, so it ends with QDialog's own 0.
  QObject::connect(Button1, &QPushButton::clicked, this, [this] { done(1); });
}
