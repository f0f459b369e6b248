/*
 * Edits the details of one dimension: its value text with prefix and suffix, the text style, the
 * end marks and the extension lines. SetDimData fills the controls from a record, ShowModal runs
 * the dialog, and GetDimData writes the controls back. A selection that is missing or a number
 * that cannot be read leaves its field alone, so GetDimData should be given the record that was
 * shown. CHB_M switches between two groups on the same spot, one for manual entry and one that
 * only displays the drawing settings.
 */
#include "app/dialogs/dimension/cad_sun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <cmath>
#include <limits>

#include "foundation/sjis_string.h"
#include "graphics/path_utils.h"
#include "model/environment/main_settings.h"
#include "model/geometry/paint_box_view.h"
#include "model/painting/line_end_shapes.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/float_text.h"
#include "platform/system_colors.h"

namespace {

QString Q(const std::string& Sjis) { return SjisToQString(Sjis); }

QLabel* Label(QWidget* Parent, const char* Text, int X, int Y, int W = 0) {
  auto* l = new QLabel(Q(Text), Parent);
  l->move(X, Y);
  if (W > 0) l->resize(W, 18);
  else l->adjustSize();
  return l;
}

template <class T>
T* Place(T* W, const char* Name, int X, int Y, int Width, int Height = 22) {
  W->setObjectName(QString::fromLatin1(Name));
  W->setGeometry(X, Y, Width, Height);
  return W;
}

QLineEdit* Edit(QWidget* Parent, const char* Name, int X, int Y, int Width, int MaxLength) {
  auto* e = Place(new QLineEdit(Parent), Name, X, Y, Width);
  e->setMaxLength(MaxLength);
  return e;
}

// The window colour for an open edit, the button-face colour for one that is not.
void PaintEdit(QWidget* Edit, bool Open) {
  // Only the colour changes here; whether the edit takes input is decided separately with
  // setEnabled.
  QPalette p = Edit->palette();
  p.setColor(QPalette::Base, ColorToQColor(Open ? clWindow : clBtnFace));
  Edit->setPalette(p);
}

std::string Text(const QLineEdit* E) { return QStringToSjis(E->text()); }
std::string Text(const QComboBox* C) { return QStringToSjis(C->currentText()); }

// A decimal typed into a control, or Keep when the text is not a number.
double ReadNumber(const std::string& S, double Keep) {
  double v = 0;
  // Text that parses to an infinity or a NaN counts as no number as well.
  return TryStrToFloat(S, v) && std::isfinite(v) ? v : Keep;
}
float ReadSingle(const std::string& S, float Keep) {
  const double v = ReadNumber(S, Keep);
  // The range is checked before the cast, because converting a double that float cannot hold is
  // undefined: 1e39 gives Keep.
  return std::fabs(v) <= std::numeric_limits<float>::max() ? static_cast<float>(v) : Keep;
}

// Counts bytes: "7" at width 3 becomes two spaces and the digit, while a text already that long is
// returned whole.
std::string PadLeft(const std::string& S, std::size_t Width) {
  return S.size() >= Width ? S : std::string(Width - S.size(), ' ') + S;
}

constexpr int IconW = 20, IconH = 14;

// The picture of terminator kind Kind at the start (left) or end (right) of a short
// line, drawn by the terminator routine the drawing uses.
QIcon EndKindIcon(std::uint8_t Kind, bool AtStart) {
  QImage image(IconW, IconH, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner block ends this painter before TCanvas takes the same image, since a paint device
    // carries one active painter at a time.
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(4, IconH / 2, IconW - 5, IconH / 2);
  }
  // Kind 0 keeps the bare line as its picture. For the others the two ends differ in x (4 or 15)
  // and by half a turn, pi against 0.
  if (Kind != 0) {
    TCanvas canvas(&image);
    TPlainPaintBoxView view(canvas, 1.0, 0, IconH);
    TPath path;
    const double y = IconH / 2.0;
    if (AtStart) DrawEndShape(canvas, path, true, view, 4, y, 3.14159265358979323846, 6, 0, 0, Kind, 1, pmCopy);
    else DrawEndShape(canvas, path, true, view, IconW - 5, y, 0, 6, 0, 0, Kind, 1, pmCopy);
    canvas.ReleaseDevice();
  }
  return QIcon(QPixmap::fromImage(image));
}

// The pictures of the extension-line patterns: a sample value over a dimension line.
QIcon PatternIcon(int Pattern) {
  QImage image(44, IconH + 4, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(QPen(Qt::black, 1));
  QFont f = p.font();
  f.setPixelSize(7);
  p.setFont(f);
  p.drawText(QRect(0, 0, 44, 8), Qt::AlignCenter, QStringLiteral("1250"));
  // Pattern 0 is the value alone, 1 adds the dimension line, 2 adds extension lines that end at
  // it, and 3 lets them run 3 pixels past it.
  if (Pattern >= 1) p.drawLine(6, 10, 38, 10);
  if (Pattern == 2) p.drawLine(6, 17, 6, 10), p.drawLine(38, 17, 38, 10);
  if (Pattern == 3) p.drawLine(6, 17, 6, 7), p.drawLine(38, 17, 38, 7);
  return QIcon(QPixmap::fromImage(image));
}

// The kinds are added from 0 upwards without a gap, so a row's index is the kind itself;
// SetDimData and GetDimData convert between the two with no table.
void FillEndKinds(QComboBox* C, bool AtStart) {
  C->setIconSize(QSize(IconW, IconH));
  for (int k = 0; k <= MaxDimEndKind; ++k)
    C->addItem(EndKindIcon(static_cast<std::uint8_t>(k), AtStart), Q(PadLeft(std::to_string(k), 3) + "."));
}

const char* const SizeItems[] = {"0.25", "0.5", "1", "2", "3", "4", "5", "6", "7",
                                 "8", "9", "10", "15", "20", "25", "30", "50", "100"};

QComboBox* SizeCombo(QWidget* Parent, const char* Name, int X, int Y) {
  auto* c = Place(new QComboBox(Parent), Name, X, Y, 56);
  c->setEditable(true);
  // A typed size stays in the edit field and is not added to the list. The items are only
  // suggestions, as ReadSingle reads the text and not the index.
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setAttribute(Qt::WA_InputMethodEnabled, false);
  for (const char* s : SizeItems) c->addItem(QString::fromLatin1(s));
  c->setToolTip(Q("端部記号大きさ"));
  return c;
}

}  // namespace

TFCad_Sun::TFCad_Sun(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("FCad_Sun"));
  setWindowTitle(Q("寸法詳細"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(294, 314);
  // The form's controls are laid out for a 9-point face.
  QFont face = font();
  face.setPointSize(9);
  // Has to come before the groups are built: Label sizes captions to their text, and the
  // initial-value row places its numbers by those caption widths, so a later font change would
  // leave them misplaced.
  setFont(face);
  BuildValueGroup();
  CHB_M = Place(new QCheckBox(Q("寸法詳細を手動で設定する"), this), "CHB_M", 10, 88, 270, 18);
  BuildManualGroup();
  BuildSettingsGroups();
  BuildHiddenControls();
  BT_OK = Place(new QPushButton(Q("OK"), this), "BT_OK", 118, 282, 80, 26);
  BT_Cancel = Place(new QPushButton(Q("ｷｬﾝｾﾙ"), this), "BT_Cancel", 206, 282, 80, 26);
  BT_OK->setDefault(true);
  QObject::connect(BT_OK, &QPushButton::clicked, this, &QDialog::accept);
  QObject::connect(BT_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Connected once all the groups exist, because the handlers reach controls in several of them.
  QObject::connect(CHB_M, &QCheckBox::toggled, this, [this] { CHB_MClick(); });
  QObject::connect(CHB_AsiFix, &QCheckBox::toggled, this, [this] { CHB_AsiFixClick(); });
  // Both groups occupy the same rectangle, so just one of them may be visible at a time.
  GB_DTLIni->setVisible(true);
  GB_DTLMan->setVisible(false);
}

void TFCad_Sun::BuildValueGroup() {
  auto* g = Place(new QGroupBox(Q("寸法値表現"), this), "GB_SunNum", 4, 2, 286, 82);
  Label(g, "前置", 54, 16);
  LV_SunNum = Label(g, "寸法値", 136, 16);
  Label(g, "後付", 224, 16);
  Label(g, "文字列", 6, 35);
  CB_SunL = Place(new QComboBox(g), "CB_SunL", 44, 32, 72);
  CB_SunL->setEditable(true);
  CB_SunL->setInsertPolicy(QComboBox::NoInsert);
  CB_SunL->lineEdit()->setMaxLength(10);
  for (const char* s : {"", "[", "[H=", "[L= ", "[W="}) CB_SunL->addItem(Q(s));
  LB_Plus1 = Label(g, "＋", 118, 35);
  EB_SunNum = Edit(g, "EB_SunNum", 132, 32, 68, 10);
  LB_Plus2 = Label(g, "＋", 202, 35);
  EB_SunR = Edit(g, "EB_SunR", 216, 32, 64, 10);
  Label(g, "文字種", 6, 59);
  CB_TextType = Place(new QComboBox(g), "CB_TextType", 44, 56, 236);
  CB_TextType->setMaxVisibleItems(20);
  // Choosing a prefix with an opening bracket supplies the closing one: "[H=" with the value 1250
  // reads "[H=1250]". Row 0, the empty prefix, clears the suffix.
  QObject::connect(CB_SunL, &QComboBox::activated, this,
                   [this](int Index) { EB_SunR->setText(Index >= 1 ? QStringLiteral("]") : QString()); });
  QObject::connect(CB_SunL, &QComboBox::editTextChanged, this, [this] {
    // Typed text (as opposed to a chosen item) empties the suffix.
    if (CB_SunL->lineEdit()->isModified()) EB_SunR->clear();
    // Cleared after each change so that the next one is judged by itself. Text set by code arrives
    // with the flag clear, which is why filling in a record's prefix does not wipe its suffix.
    CB_SunL->lineEdit()->setModified(false);
  });
  // Prefix and suffix take free text, so the numeric key filter goes on the value edit alone.
  for (QLineEdit* e : {EB_SunNum}) e->installEventFilter(this);
}

void TFCad_Sun::BuildManualGroup() {
  GB_DTLMan = Place(new QGroupBox(Q("寸法スタイル手動設定"), this), "GB_DTLMan", 4, 108, 286, 120);
  Label(GB_DTLMan, "始端", 60, 16);
  Label(GB_DTLMan, "終端", 196, 16);
  CB_EndSize1 = SizeCombo(GB_DTLMan, "CB_EndSize1", 6, 32);
  CB_End1 = Place(new QComboBox(GB_DTLMan), "CB_End1", 64, 32, 64);
  FillEndKinds(CB_End1, true);
  SB_Chain = Place(new QToolButton(GB_DTLMan), "SB_Chain", 130, 32, 22);
  SB_Chain->setCheckable(true);
  SB_Chain->setText(Q("∞"));
  SB_Chain->setToolTip(Q("始端／終端入力連動"));
  CB_End2 = Place(new QComboBox(GB_DTLMan), "CB_End2", 154, 32, 64);
  FillEndKinds(CB_End2, false);
  CB_EndSize2 = SizeCombo(GB_DTLMan, "CB_EndSize2", 220, 32);
  for (QComboBox* c : {CB_End1, CB_End2}) c->setToolTip(Q("端部記号種類"));
  // While the chain button is up, both sides take what is chosen on either.
  auto link = [this](QComboBox* From, QComboBox* To) {
    // The activated signal follows the user's choice and not setCurrentIndex, so a pair linked in
    // both directions does not loop. An index can be passed across because both combos of a pair
    // hold the same rows.
    QObject::connect(From, &QComboBox::activated, this, [this, To](int Index) {
      if (!SB_Chain->isChecked()) To->setCurrentIndex(Index);
    });
  };
  link(CB_End1, CB_End2);
  link(CB_End2, CB_End1);
  link(CB_EndSize1, CB_EndSize2);
  link(CB_EndSize2, CB_EndSize1);

  CHB_AsiFix = Place(new QCheckBox(Q("寸法の補助線の長さを固定する"), GB_DTLMan), "CHB_AsiFix", 8, 60, 270, 18);
  LB_AsiLen = Label(GB_DTLMan, "寸法補助線長", 8, 88);
  EB_SunAsi = Edit(GB_DTLMan, "EB_SunAsi", 82, 85, 36, 3);
  EB_SunAsi->setToolTip(Q("寸法線の足の長さ"));
  EB_SunAsi->installEventFilter(this);
  LB_AsiMm = Label(GB_DTLMan, "mm", 120, 88);
  LB_Pattern = Label(GB_DTLMan, "寸法パターン", 144, 88);
  CB_Sun = Place(new QComboBox(GB_DTLMan), "CB_Sun", 214, 82, 66, 28);
  CB_Sun->setIconSize(QSize(44, IconH + 4));
  // The row index is the record's Style, 0 to 3.
  for (int p = 0; p <= 3; ++p) CB_Sun->addItem(PatternIcon(p), QString());
}

void TFCad_Sun::BuildSettingsGroups() {
  GB_DTLIni = Place(new QGroupBox(Q("寸法スタイル自動設定値 （動作環境設定値）"), this), "GB_DTLIni", 4, 108, 286,
                    120);
  Label(GB_DTLIni, "寸法線止め種類", 8, 20);
  CB_End = Place(new QComboBox(GB_DTLIni), "CB_End", 100, 17, 72);
  FillEndKinds(CB_End, true);
  // Disabled because it is a display: it shows the settings' stop kind with its picture, and
  // GetDimData does not read it.
  CB_End->setEnabled(false);
  // Caption, value (right-aligned) and unit in a column starting at X.
  auto row = [this](const char* Caption, const char* Name, const char* Unit, int X, int Y, int CaptionW) {
    Label(GB_DTLIni, Caption, X, Y, CaptionW);
    // With X 8 and a caption width of 96, the value takes 104 to 134 and the unit starts at 136.
    QLabel* value = Place(new QLabel(GB_DTLIni), Name, X + CaptionW, Y, 30, 18);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (Unit) Label(GB_DTLIni, Unit, X + CaptionW + 32, Y);
    return value;
  };
  LB_YaAng = row("矢止め [＞] 角度", "LB_YaAng", "度", 8, 42, 96);
  LB_YaDai = row(" [＞] 大きさ", "LB_YaDai", "mm", 8, 60, 96);
  LB_RTomeDai = row("丸止め [●] 半径", "LB_RTomeDai", "mm", 8, 78, 96);
  LB_HIK = row("自動引出線長", "LB_HIK", "mm", 160, 42, 72);
  LB_FIX = row("補助線長固定", "LB_FIX", nullptr, 160, 60, 72);
  LB_Hojyo = row("補助線長", "LB_Hojyo", "mm", 160, 78, 72);
  QLabel* note = Label(GB_DTLIni, "※↑各設定値の変更は動作環境設定で行ってください。", 8, 98, 274);
  QFont small = note->font();
  small.setPointSize(7);
  note->setFont(small);

  auto* g = Place(new QGroupBox(Q("初期設定値 （動作環境設定値）"), this), "GB_Init", 4, 230, 286, 46);
  auto value = [g](const char* Caption, const char* Name, int X, const char* Hint) {
    QLabel* c = Label(g, Caption, X, 20);
    QLabel* v = Place(new QLabel(g), Name, X + c->width() + 1, 20, 20, 18);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label(g, "mm", v->x() + v->width() + 1, 20);
    c->setToolTip(Q(Hint));
    v->setToolTip(Q(Hint));
    return v;
  };
  LB_Uki = value("文字浮き  ", "LB_Uki", 6, "寸法文字の寸法線から離す距離");
  LB_CLr = value("補助線ｸﾘｱ", "LB_CLr", 110, "マウス指示線から寸法線の脚の先端までの隙間距離");
  LB_Tuki = value("突出", "LB_Tuki", 214, "マウス指示線から寸法線の脚の先端までの隙間距離");
}

// Below the client area: kept by the dialog, never seen by the user.
void TFCad_Sun::BuildHiddenControls() {
  // The form is fixed at 314 pixels high, so a y of 330 or more lies outside it. These controls
  // still matter: they carry SunPtn, LeadOut and Meji from SetDimData to GetDimData.
  CB_SunPtn = Place(new QComboBox(this), "CB_SunPtn", 8, 330, 150);
  for (const char* s : {"表記自動判定", "600 600 600", "600x3+8x2=1816", "600x3+8x2"}) CB_SunPtn->addItem(Q(s));
  CHB_HK = Place(new QCheckBox(Q("端寸法値引出処理"), this), "CHB_HK", 170, 330, 120, 18);
  Label(this, "寸法値位置反転(目地扱い)範囲", 8, 360);
  EB_SunMEJI = Edit(this, "EB_SunMEJI", 180, 357, 40, 5);
  EB_SunMEJI->setToolTip(Q("何mm以下の寸法値を目地扱いするか　（０mmでオフ）"));
  EB_SunMEJI->installEventFilter(this);
  Label(this, "mm以下", 224, 360);
}

std::string TFCad_Sun::TextTypeLine(std::int32_t No, const TIni_MojiSyu& Style) {
  std::string label;
  if (No >= 1 && No <= 20) {
    // The circled numbers ① .. ⑳ are one run of the code page.
    label = std::string{static_cast<char>(0x87), static_cast<char>(0x40 + No - 1)};
  } else {
    label = PadLeft(std::to_string(No), 3);
  }
  // The test is made on the formatted text, so a width that prints as "0" is shown as 自動.
  const std::string width = FloatToStrGeneral(Style.Width);
  return " " + label + "[ 高さ:" + PadLeft(FloatToStrGeneral(Style.Height), 3) + "mm x 幅:" +
         (width == "0" ? std::string("自動") : width) + " ]";
}

void TFCad_Sun::FillTextTypes() {
  CB_TextType->clear();
  for (std::int32_t n = 1; n <= 255; ++n) {
    // Stops at the first style without a positive height instead of skipping it. That keeps row n
    // - 1 equal to style n, which the text type's selection and its reading back both rely on.
    if (!(TextStyles[static_cast<std::size_t>(n)].Height > 0)) break;
    CB_TextType->addItem(Q(TextTypeLine(n, TextStyles[static_cast<std::size_t>(n)])));
  }
}

void TFCad_Sun::SetDimData(std::uint8_t Mode, const TSunpoDTL& Rec) {
  // The list is filled first, since the selection of the text type further down is checked against
  // its row count.
  FillTextTypes();
  CHB_HK->setChecked(Rec.LeadOut == 1);
  if (Mode == 1) {
    CB_SunPtn->setEnabled(false);
    EB_SunMEJI->setEnabled(false);
    PaintEdit(EB_SunMEJI, false);
  } else if (Mode == 2) {
    LV_SunNum->setEnabled(false);
    EB_SunNum->setEnabled(false);
    PaintEdit(EB_SunNum, false);
  }
  // Set before the two check boxes, whose handlers put the pattern back to 2 unless the extension
  // length is both fixed and set by hand.
  CB_Sun->setCurrentIndex(Rec.Style <= 3 ? Rec.Style : -1);
  // A kind beyond the list selects nothing, and GetDimData then leaves the record's own kind in
  // place instead of replacing it with a valid one.
  CB_End1->setCurrentIndex(Rec.EndKind1 <= MaxDimEndKind ? Rec.EndKind1 : -1);
  CB_End2->setCurrentIndex(Rec.EndKind2 <= MaxDimEndKind ? Rec.EndKind2 : -1);
  CB_EndSize1->setEditText(Q(SingleToShortText(Rec.EndSize1)));
  CB_EndSize2->setEditText(Q(SingleToShortText(Rec.EndSize2)));
  CB_SunPtn->setCurrentIndex(Rec.SunPtn <= 3 ? Rec.SunPtn : -1);
  CB_SunL->setCurrentIndex(0);
  CB_SunL->setEditText(Q(Rec.FMoji));
  EB_SunR->setText(Q(Rec.RMoji));
  EB_SunNum->setText(Q(Rec.SunNum));
  CHB_AsiFix->setChecked(Rec.AsiFix);
  CHB_AsiFixClick();  // as its click would, also when the state is already the record's
  CHB_M->setChecked(!Rec.UseIni);
  CHB_MClick();
  EB_SunAsi->setText(Q(FloatToStrGeneral(Rec.AsiLen)));
  EB_SunMEJI->setText(Q(FloatToStrGeneral(Rec.Meji)));
  // Style numbers start at 1 and rows at 0. Number 0 gives -1, no selection, and so does a number
  // past the last row; in both cases the record's number survives GetDimData.
  CB_TextType->setCurrentIndex(static_cast<int>(Rec.MojiSyuNo) - 1 < CB_TextType->count() ? Rec.MojiSyuNo - 1 : -1);
  ShowSettings();
}

// Copies the settings as they are at this moment. These labels are for reading only, and nothing
// in them goes back to the record.
void TFCad_Sun::ShowSettings() {
  const TDrawingSettings& s = DrawingSettings;
  LB_Uki->setText(Q(FloatToStrGeneral(s.DimTextLift)));
  LB_CLr->setText(Q(FloatToStrGeneral(s.DimExtClearance)));
  LB_Tuki->setText(Q(FloatToStrGeneral(s.DimExtOvershoot)));
  CB_End->setCurrentIndex(s.DimStopKind <= MaxDimEndKind ? s.DimStopKind : -1);
  LB_YaAng->setText(Q(FloatToStrGeneral(s.DimArrowAngle)));
  LB_YaDai->setText(Q(FloatToStrGeneral(s.DimArrowSize)));
  LB_RTomeDai->setText(Q(FloatToStrGeneral(s.DimCircleSize)));
  LB_HIK->setText(Q(FloatToStrGeneral(s.LeaderDistance)));
  LB_Hojyo->setText(Q(FloatToStrGeneral(s.DimExtLength)));
  LB_FIX->setText(QString::fromLatin1(s.DimExtFixedLength ? "ON" : "OFF"));
}

void TFCad_Sun::GetDimData(TSunpoDTL& Rec) const {
  Rec.UseIni = !CHB_M->isChecked();
  // An empty text-type list selects nothing: the record keeps its type.
  if (CB_TextType->currentIndex() >= 0) Rec.MojiSyuNo = static_cast<std::uint8_t>(CB_TextType->currentIndex() + 1);
  // The edits limit the text to 10 characters, but a character can take two bytes in the code
  // page, so the texts are cut again by their byte length.
  Rec.SunNum = LeftBytesMB(Text(EB_SunNum), MaxSunpoTextBytes);
  Rec.FMoji = LeftBytesMB(Text(CB_SunL), MaxSunpoTextBytes);
  Rec.RMoji = LeftBytesMB(Text(EB_SunR), MaxSunpoTextBytes);
  if (CB_Sun->currentIndex() >= 0) Rec.Style = static_cast<std::uint8_t>(CB_Sun->currentIndex());
  if (CB_End1->currentIndex() >= 0) Rec.EndKind1 = static_cast<std::uint8_t>(CB_End1->currentIndex());
  if (CB_End2->currentIndex() >= 0) Rec.EndKind2 = static_cast<std::uint8_t>(CB_End2->currentIndex());
  Rec.EndSize1 = ReadSingle(Text(CB_EndSize1), Rec.EndSize1);
  Rec.EndSize2 = ReadSingle(Text(CB_EndSize2), Rec.EndSize2);
  if (CB_SunPtn->currentIndex() >= 0) Rec.SunPtn = static_cast<std::uint8_t>(CB_SunPtn->currentIndex());
  Rec.AsiLen = ReadNumber(Text(EB_SunAsi), Rec.AsiLen);
  Rec.AsiFix = CHB_AsiFix->isChecked();
  // Read as a decimal: a fractional joint limit of the record passes through unchanged.
  Rec.Meji = ReadNumber(Text(EB_SunMEJI), Rec.Meji);
  Rec.LeadOut = CHB_HK->isChecked() ? 1 : 0;
}

// Returns 1 for OK and 2 for any other way out, such as Cancel or Esc.
int TFCad_Sun::ShowModal() { return exec() == QDialog::Accepted ? 1 : 2; }

void TFCad_Sun::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // The rest runs on the first show only, so a dialog shown again keeps its position. ValueLocked
  // therefore has to be set before that first show.
  if (FormTag == 99) return;
  FormTag = 99;
  if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  GB_DTLMan->setVisible(CHB_M->isChecked());
  GB_DTLIni->setVisible(!CHB_M->isChecked());
  const bool open = ValueLocked != 1;
  // A locked value is emptied as well as disabled, so GetDimData returns an empty SunNum for it.
  if (!open) EB_SunNum->clear();
  for (QWidget* w : {static_cast<QWidget*>(EB_SunNum), static_cast<QWidget*>(LV_SunNum),
                     static_cast<QWidget*>(LB_Plus1), static_cast<QWidget*>(LB_Plus2)})
    w->setEnabled(open);
  ApplyAsiRule();
}

// The length edit looks open only while manual setting and fixed length are both checked.
// Otherwise the pattern goes to 2, and the earlier choice is not remembered: checking the boxes
// again leaves it at 2.
void TFCad_Sun::ApplyAsiRule() {
  const bool open = CHB_AsiFix->isChecked() && CHB_M->isChecked();
  PaintEdit(EB_SunAsi, open);
  if (!open) CB_Sun->setCurrentIndex(2);
}

void TFCad_Sun::CHB_MClick() {
  GB_DTLMan->setVisible(CHB_M->isChecked());
  // Visibility is switched here as well as in showEvent, because the box can change both before
  // the dialog is shown and while it is open.
  GB_DTLIni->setVisible(!CHB_M->isChecked());
  ApplyAsiRule();
}

// Enabling depends on this box alone. In automatic mode that makes no visible difference, as the
// whole manual group is hidden then.
void TFCad_Sun::CHB_AsiFixClick() {
  const bool fixed = CHB_AsiFix->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(LB_AsiLen), static_cast<QWidget*>(LB_Pattern),
                     static_cast<QWidget*>(EB_SunAsi), static_cast<QWidget*>(LB_AsiMm),
                     static_cast<QWidget*>(CB_Sun)})
    w->setEnabled(fixed);
  PaintEdit(EB_SunAsi, fixed);
  if (!fixed) CB_Sun->setCurrentIndex(2);
}

// The value edits take digits, the point and the minus sign; Enter keeps the text as
// it is now, Esc brings back the text of the last Enter or of the focus entry.
bool TFCad_Sun::eventFilter(QObject* Watched, QEvent* Event) {
  auto* edit = qobject_cast<QLineEdit*>(Watched);
  if (!edit) return QDialog::eventFilter(Watched, Event);
  // One EntryText serves all the filtered edits; taking the text at each focus entry keeps Esc
  // from restoring another edit's text.
  if (Event->type() == QEvent::FocusIn) EntryText = Text(edit);
  if (Event->type() != QEvent::KeyPress) return QDialog::eventFilter(Watched, Event);
  auto* key = static_cast<QKeyEvent*>(Event);
  switch (key->key()) {
    case Qt::Key_Backspace: return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      EntryText = Text(edit);
      // Enter is swallowed, so it confirms the edit without pressing the default OK button.
      return true;
    case Qt::Key_Escape:
      edit->setText(Q(EntryText));
      // Esc is swallowed too: it restores the text and does not close the dialog.
      return true;
    default: break;
  }
  const QString typed = key->text();
  // Arrow keys carry no text and Ctrl+C carries a control character, so both reach the edit.
  if (typed.isEmpty() || typed.at(0) < QLatin1Char(' ')) return false;  // not a character: editing keys pass
  const QChar c = typed.at(0);
  const bool allowed = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('-');
  // True drops the key. Characters are checked one by one and not as a whole, so "1-.2" can still
  // be typed; for the two lengths ReadNumber then decides whether the text counts.
  return !allowed;
}
