/*
 * Builds the Qt controls of hand-laid-out forms and moves their values in and out. Nearly every
 * builder creates a control under the given parent, which then owns it, and hands it to Place for
 * its object name and geometry. Texts arrive as Shift-JIS and are converted for Qt, and the TextOf
 * functions convert them back. Calc and CalcValue work as a pair, sharing a range kept in two
 * properties on the edit itself.
 */
#include "settings/common/form_builders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "components/controls/rx_calc_edit.h"
#include "components/controls/s_check_box.h"
#include "components/controls/check_pictures.h"
#include "platform/codepage.h"
#include "platform/system_colors.h"

namespace envform {

QLabel* Label(QWidget* Parent, const std::string& Name, const std::string& Text, int X, int Y, int Width) {
  auto* l = new QLabel(SjisToQString(Text), Parent);
  // A Width of 0 or less, such as the default -1, means the label measures itself: a text 80 wide
  // gets a label 82 wide.
  const int w = Width > 0 ? Width : l->sizeHint().width() + 2;
  // A note of several lines is as high as its lines.
  return Place(l, Name, X, Y, w, std::max(20, l->sizeHint().height()));
}

QLineEdit* Edit(QWidget* Parent, const std::string& Name, int X, int Y, int Width) {
  return Place(new QLineEdit(Parent), Name, X, Y, Width, 22);
}

namespace {

// The check boxes of both settings programs look alike: a plain check box draws its box
// with the pictures of the owner-drawn ones (the sunken box, the red cross when
// checked, the empty box when disabled).
class TCheckPictureStyle : public QProxyStyle {
public:
  // The base style is made from the application style's name, as an instance of its own. Passing
  // the QApplication::style() pointer would hand ownership of the application's style to this
  // proxy.
  TCheckPictureStyle() : QProxyStyle(QApplication::style()->name()) {}
  void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                     const QWidget* Widget) const override {
    if (Element != PE_IndicatorCheckBox) return QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
    const bool enabled = Option->state & State_Enabled;
    const bool on = Option->state & State_On;
    // Disabled is tested first, so a box that is both checked and disabled gets the Disabled
    // picture, not the Mark.
    const TCheckPicture picture = !enabled ? TCheckPicture::Disabled : on ? TCheckPicture::Mark : TCheckPicture::Blank;
    const QImage& image = CheckPictureToDraw(picture, igCrossRed);
    const QRect& r = Option->rect;
    // The picture is centred in the indicator's rectangle at its own size, without scaling: an
    // image 12 wide in a rectangle 16 wide starts 2 from its left.
    Painter->drawImage(QPoint(r.left() + (r.width() - image.width()) / 2, r.top() + (r.height() - image.height()) / 2), image);
  }
  int pixelMetric(PixelMetric Metric, const QStyleOption* Option, const QWidget* Widget) const override {
    // Layout and drawing must agree on the room for the picture, so the size comes from here and
    // not from the base style, whose own box may be larger or smaller.
    if (Metric == PM_IndicatorWidth || Metric == PM_IndicatorHeight) return 16;
    if (Metric == PM_CheckBoxLabelSpacing) return 4;  // the caption's place beside the picture
    return QProxyStyle::pixelMetric(Metric, Option, Widget);
  }
};

QStyle* CheckPictureStyle() {
  // One style for every check box, living as long as the application.
  static QPointer<TCheckPictureStyle> style;
  // The QPointer turns null when the application object deletes the style as its child, so a later
  // call makes a new style and never returns a dangling pointer.
  if (!style) {
    style = new TCheckPictureStyle;
    style->setParent(QCoreApplication::instance());
  }
  return style;
}

}  // namespace

QCheckBox* Check(QWidget* Parent, const std::string& Name, const std::string& Text, int X, int Y, int Width) {
  auto* box = new QCheckBox(SjisToQString(Text), Parent);
  // QWidget::setStyle does not take ownership, which is why CheckPictureStyle gives the shared
  // style the application as its parent.
  box->setStyle(CheckPictureStyle());
  return Place(box, Name, X, Y, Width, 20);
}

TSCheckBox* OwnerCheck(QWidget* Parent, const std::string& Name, const std::string& Text, int X, int Y, int Width) {
  auto* c = new TSCheckBox(Parent);
  // This control takes its caption as the Shift-JIS string itself, so nothing is converted here.
  c->SetCaption(Text);
  return Place(c, Name, X, Y, Width, 20);
}

QRadioButton* Radio(QWidget* Parent, const std::string& Name, const std::string& Text, int X, int Y, int Width) {
  return Place(new QRadioButton(SjisToQString(Text), Parent), Name, X, Y, Width, 20);
}

QGroupBox* Group(QWidget* Parent, const std::string& Name, const std::string& Title, int X, int Y, int Width, int Height) {
  return Place(new QGroupBox(SjisToQString(Title), Parent), Name, X, Y, Width, Height);
}

QPushButton* Button(QWidget* Parent, const std::string& Name, const std::string& Text, int X, int Y, int Width, int Height) {
  auto* b = new QPushButton(SjisToQString(Text), Parent);
  // A push button inside a QDialog is auto-default, and Enter in another control could press it;
  // this turns that off.
  b->setAutoDefault(false);
  return Place(b, Name, X, Y, Width, Height);
}

QComboBox* List(QWidget* Parent, const std::string& Name, int X, int Y, int Width) {
  return Place(new QComboBox(Parent), Name, X, Y, Width, 22);
}

// Measures the whole item against the edit field, the part of the face without frame and arrow. If
// "A4横[ 297 x  210]" is too wide, the bracket is at index 3 and the result is "A4横". An item with
// no bracket (-1) or one starting with it (0) has no name to fall back on and is returned whole,
// even if it gets cut.
QString TNameFaceCombo::FaceText() const {
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
  const QString whole = currentText();
  const int bracket = whole.indexOf(QLatin1Char('['));
  if (fontMetrics().horizontalAdvance(whole) <= field.width() || bracket <= 0) return whole;
  return whole.left(bracket).trimmed();
}

void TNameFaceCombo::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  // Only the text in the style option changes. The item and currentText() stay whole, so TextOf
  // still returns the name with its details.
  opt.currentText = FaceText();
  p.drawComplexControl(QStyle::CC_ComboBox, opt);
  p.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

TNameFaceCombo* NameFaceList(QWidget* Parent, const std::string& Name, int X, int Y, int Width) {
  return Place(new TNameFaceCombo(Parent), Name, X, Y, Width, 22);
}

TRxCalcEdit* Calc(QWidget* Parent, const std::string& Name, int X, int Y, int Width, double Low, double High) {
  auto* e = Place(new TRxCalcEdit(Parent), Name, X, Y, Width, 22);
  e->SetDisplayFormat(",0.###");
  e->SetDecimalPlaces(3);
  e->setAttribute(Qt::WA_InputMethodEnabled, false);
  // The range is stored on the edit for CalcValue to read back; the property names must match
  // there.
  e->setProperty("MinValue", Low);
  e->setProperty("MaxValue", High);
  e->SetValue(0);
  return e;
}

// Commits the typed text first, since Value() is read right after it, then clamps: with a range of
// 1 to 100, 250 gives 100 and 0 gives 1. The clamped number is only returned, not set on the edit.
// An edit without the two properties would read them as 0 and 0 and give 0.
double CalcValue(TRxCalcEdit* Edit) {
  Edit->CommitText();
  const double v = Edit->Value();
  const double low = Edit->property("MinValue").toDouble(), high = Edit->property("MaxValue").toDouble();
  return v < low ? low : v > high ? high : v;
}

// The value is passed on unclamped; the range is applied when CalcValue reads it.
void SetCalcValue(TRxCalcEdit* Edit, double Value) { Edit->SetValue(Value); }

void SetHint(QWidget* W, const std::string& Hint) { W->setToolTip(SjisToQString(Hint)); }

void EnableEdit(QWidget* Edit, bool Enabled) {
  Edit->setEnabled(Enabled);
  QPalette p = Edit->palette();
  // Without a colour group, setColor sets the role for the active, inactive and disabled states
  // alike, so the button-face colour also shows while the edit is disabled.
  p.setColor(QPalette::Base, ColorToQColor(Enabled ? clWindow : clBtnFace));
  Edit->setPalette(p);
}

std::string TextOf(const QLineEdit* Edit) { return QStringToSjis(Edit->text()); }

void SetTextOf(QLineEdit* Edit, const std::string& Text) { Edit->setText(SjisToQString(Text)); }

// For an editable list this is the text in its edit line, which need not be one of the items.
std::string TextOf(const QComboBox* List) { return QStringToSjis(List->currentText()); }

}  // namespace envform
