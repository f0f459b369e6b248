/*
 * Lets the user set the pattern, diameter and angle of a north mark, with a dial that shows the
 * angle and takes clicks. Angle is the state in the middle: typing, SetCompassData and a click on
 * the dial change it, and TCompassDial paints it by calling back into PaintDial. The event filter
 * on the two edits governs keys, selection and the diameter check on leaving. A caller fills the
 * dialog with SetCompassData and reads the outcome with GetCompassData.
 */
#include "app/dialogs/params/compass_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cmath>

#include "foundation/tolerance.h"
#include "model/environment/message_box.h"
#include "platform/beep.h"
#include "platform/codepage.h"
#include "platform/float_text.h"

namespace {
constexpr int Bevel = 10;
constexpr double MinSize = 1, MaxSize = 100, SizeAfterError = 20;

// A plain decimal read from the whole text (no thousands separators); false for a text
// that is no finite number ("-", "", "1e999").
bool ReadDecimal(const QLineEdit* Edit, double& Value) {
  // Value is written only on success, so callers can preset it with the number to fall back on.
  double v = 0;
  if (!TryStrToFloat(QStringToSjis(Edit->text()), v) || !std::isfinite(v)) return false;
  Value = v;
  return true;
}

template <class T>
T* Named(T* W, const char* Name, int X, int Y, int Wd, int H) {
  // Hands the widget back in its own type, so that creating, naming and placing it fit in one
  // expression.
  W->setObjectName(QString::fromLatin1(Name));
  W->setGeometry(X, Y, Wd, H);
  return W;
}
}  // namespace

TCompassDial::TCompassDial(TFCad_Compass& Form, QWidget* Parent) : QWidget(Parent), Owner(Form) {
  setCursor(Qt::CrossCursor);
}

void TCompassDial::paintEvent(QPaintEvent*) {
  QPainter p(this);
  Owner.PaintDial(p);
  ++Paints;
}

void TCompassDial::mousePressEvent(QMouseEvent* Event) {
  const QPoint at = Event->position().toPoint();
  Owner.DialClick(at.x(), at.y());
}

TFCad_Compass::TFCad_Compass() {
  setWindowTitle(SjisToQString("方位記号"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(222, 190);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(255, 255, 225));
  setPalette(pal);
  setAutoFillBackground(true);

  const auto label = [this](const char* Text, int X, int Y, int W) {
    return Named(new QLabel(SjisToQString(Text), this), "", X, Y, W, 20);
  };
  label("角度", 130, 8, 30);
  EB_KAK = Named(new QLineEdit(this), "EB_KAK", 130, 28, 56, 20);
  label("度", 190, 28, 20);
  label("直径", 130, 54, 30);
  EB_R = Named(new QLineEdit(this), "EB_R", 130, 74, 56, 20);
  label("mm", 190, 74, 24);
  for (QLineEdit* e : {EB_KAK, EB_R}) {
    e->setMaxLength(6);
    e->setAttribute(Qt::WA_InputMethodEnabled, false);
    e->installEventFilter(this);
  }
  // Set before textChanged is connected further down: EB_KAKChange updates PB, which doesn't exist
  // yet.
  EB_KAK->setText(QStringLiteral("90"));
  EB_R->setText(QStringLiteral("15"));
  RB_1 = Named(new QRadioButton(SjisToQString("ﾊﾟﾀ-ﾝ1"), this), "RB_1", 130, 100, 84, 20);
  RB_2 = Named(new QRadioButton(SjisToQString("ﾊﾟﾀ-ﾝ2"), this), "RB_2", 130, 120, 84, 20);
  RB_1->setChecked(true);

  // The dial's 100 pixels plus a 10 pixel ring and 1 pixel more on each side make 122; the dial
  // therefore starts at 11. The ring holds the degree marks.
  pnl_Base = Named(new QWidget(this), "pnl_Base", 4, 4, 100 + 2 * Bevel + 2, 100 + 2 * Bevel + 2);
  QPalette black = pnl_Base->palette();
  black.setColor(QPalette::Window, Qt::black);
  black.setColor(QPalette::WindowText, Qt::white);
  pnl_Base->setPalette(black);
  pnl_Base->setAutoFillBackground(true);
  const int inner = Bevel + 1;
  PB = Named(new TCompassDial(*this, pnl_Base), "PB", inner, inner, 100, 100);
  const auto mark = [this](const char* Text, int X, int Y) {
    auto* l = Named(new QLabel(QString::fromLatin1(Text), pnl_Base), "", X, Y, 20, 10);
    QFont f = l->font();
    f.setPixelSize(9);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
  };
  const int side = pnl_Base->width();
  mark("90", side / 2 - 10, 0);
  mark("270", side / 2 - 10, side - 10);
  mark("180", -4, side / 2 - 5);
  mark("0", side - 16, side / 2 - 5);

  BT_OK = Named(new QPushButton(SjisToQString("OK"), this), "BT_OK", 56, 156, 76, 26);
  BT_Cancel = Named(new QPushButton(SjisToQString("ｷｬﾝｾﾙ"), this), "BT_Cancel", 138, 156, 76, 26);
  for (QPushButton* b : {BT_OK, BT_Cancel}) b->setAutoDefault(false);
  QObject::connect(BT_OK, &QPushButton::clicked, this, &QDialog::accept);
  QObject::connect(BT_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  QObject::connect(EB_KAK, &QLineEdit::textChanged, this, [this] { EB_KAKChange(); });
  for (QRadioButton* r : {RB_1, RB_2}) QObject::connect(r, &QRadioButton::clicked, this, [this] { RB_1Click(); });
}

void TFCad_Compass::SetCompassData(std::uint8_t NewPattern, double NewSize, double NewAngle) {
  // Any pattern other than 1 counts as 2.
  Pattern = NewPattern == 1 ? 1 : 2;
  Size = NewSize;
  Angle = NewAngle;
  // A changed text fires EB_KAKChange, which reads Angle back from the edit, so the dial shows the
  // angle as it is written there.
  EB_KAK->setText(SjisToQString(FloatToStrGeneral(NewAngle)));
  EB_R->setText(SjisToQString(FloatToStrGeneral(NewSize)));
  (Pattern == 1 ? RB_1 : RB_2)->setChecked(true);
  PB->update();
}

void TFCad_Compass::GetCompassData(std::uint8_t& OutPattern, double& OutSize, double& OutAngle) const {
  // A text that is no number leaves the value the dialog holds.
  double a = Angle, s = Size;
  // Reads the edits rather than the members, so a value typed just before OK counts even if its
  // edit was never left.
  ReadDecimal(EB_KAK, a);
  ReadDecimal(EB_R, s);
  OutAngle = a;
  OutSize = s;
  OutPattern = RB_1->isChecked() ? 1 : 2;
}

void TFCad_Compass::PaintDial(QPainter& P) const {
  const double cx = DialCX, cy = DialCY, r = DialR;
  // The figure is sketched pointing up, which is 90 degrees, and turned by the difference. For
  // angle 0 the turn is -90, so c is 0 and s is -1, and the tip at dx 0, dy -r lands at cx + r: it
  // points right, where the 0 mark is.
  const double turn = (Angle - 90) * M_PI / 180.0;
  const double c = std::cos(turn), s = std::sin(turn);
  // A point of the upright sketch turned about the centre, counter-clockwise on the
  // screen (whose y grows downwards), rounded half up.
  const auto at = [&](double X, double Y) {
    const double dx = X - cx, dy = Y - cy;
    return QPoint(int(RoundHalfUp(cx + dx * c + dy * s)), int(RoundHalfUp(cy - dx * s + dy * c)));
  };
  P.fillRect(QRect(0, 0, 100, 100), Qt::black);
  P.setPen(QPen(Qt::white, 1));
  P.setBrush(Qt::NoBrush);
  // One stroke through four points forms the letter N above the circle, 8 wide and 12 high, and it
  // turns with the needle.
  const QPoint n[] = {at(cx - 4, cy - r - 4), at(cx - 4, cy - r - 16), at(cx + 4, cy - r - 4), at(cx + 4, cy - r - 16)};
  P.drawPolyline(n, 4);
  P.drawEllipse(QPointF(cx, cy), r, r);
  if (Pattern == 1) {
    const QPoint tip = at(cx, cy - r), right = at(cx + 6, cy), bottom = at(cx, cy + r), left = at(cx - 6, cy);
    const QPoint outline[] = {tip, right, bottom, left};
    P.drawPolygon(outline, 4);
    P.drawLine(tip, bottom);
    P.drawLine(left, right);
    const QPoint head[] = {tip, at(cx + 3, cy - r + 10), at(cx - 3, cy - r + 10)};
    P.setPen(QPen(Qt::red, 1));
    P.setBrush(Qt::red);
    P.drawPolygon(head, 3);
  } else {
    // The tail's middle point lies 5 above its two corners, which gives the arrow its notch.
    const QPoint arrow[] = {at(cx, cy - r), at(cx + 10, cy + r - 5), at(cx, cy + r - 10), at(cx - 10, cy + r - 5)};
    P.setPen(QPen(Qt::red, 1));
    P.setBrush(Qt::red);
    P.drawPolygon(arrow, 4);
  }
  P.setPen(QPen(Qt::blue, 1));
  P.setBrush(Qt::gray);
  // Drawn last, so that the hub covers the lines crossing at the centre.
  P.drawEllipse(QPointF(cx, cy), 2, 2);
  P.setPen(QPen(Qt::gray, 1));
  P.setBrush(Qt::black);
  P.drawEllipse(QPointF(cx, cy), 1, 1);
}

void TFCad_Compass::DialClick(int X, int Y) {
  // The y difference is negated because the screen's y grows downwards. A click right of the
  // centre gives 0, above it 90 and below it -90, the same direction as the 270 mark.
  const double deg = std::atan2(-(Y - DialCY), X - DialCX) * 180.0 / M_PI;
  Angle = double(RoundHalfUp(std::isfinite(deg) ? deg : 0));
  {
    // Angle is already set, so the edit is changed without its signal; the dial is then repainted
    // by the explicit update.
    const QSignalBlocker quiet(EB_KAK);
    EB_KAK->setText(SjisToQString(FloatToStrGeneral(Angle)));
  }
  PB->update();
}

void TFCad_Compass::EB_KAKChange() {
  // Read as it is typed; a lone "-" or any other text that is no number yet keeps the
  // last angle.
  ReadDecimal(EB_KAK, Angle);
  PB->update();
}

void TFCad_Compass::RB_1Click() {
  Pattern = RB_1->isChecked() ? 1 : 2;
  PB->update();
}

void TFCad_Compass::EB_RExit() {
  double v = 0;
  // Text that is no number and values outside 1 to 100 are treated alike: "abc", "0.5" and "101"
  // each end as 20, in the edit and in Size.
  if (!ReadDecimal(EB_R, v) || v < MinSize || v > MaxSize) {
    Beep();
    CadMessageDlg("1～100までの数値を入力してください！", mtWarning, {mbOK}, 0, this);
    EB_R->setText(SjisToQString(FloatToStrGeneral(SizeAfterError)));
    QPointer<QLineEdit> edit = EB_R;
    // This runs while the focus is still moving away, so it is fetched back from the event loop
    // afterwards. The QPointer covers an edit destroyed before then.
    QTimer::singleShot(0, this, [edit] {
      if (edit) edit->setFocus();
    });
    v = SizeAfterError;
  }
  Size = v;
}

bool TFCad_Compass::eventFilter(QObject* Watched, QEvent* Event) {
  auto* edit = qobject_cast<QLineEdit*>(Watched);
  if (!edit) return QDialog::eventFilter(Watched, Event);
  switch (Event->type()) {
    case QEvent::FocusIn:
      // Escape returns to this text; Enter replaces it with the current one.
      Remembered = QStringToSjis(edit->text());
      SelectOnClick = true;
      break;
    case QEvent::FocusOut:
      // Leaving the edit for another control; not the window losing the focus (the
      // message box of the check itself, another program).
      if (edit == EB_R) {
        const Qt::FocusReason why = static_cast<QFocusEvent*>(Event)->reason();
        if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason) EB_RExit();
      }
      break;
    case QEvent::MouseButtonRelease:
      // The first click after the edit gains the focus selects the whole text, and the release is
      // consumed so that the edit doesn't act on it. Later clicks place the cursor as usual.
      if (SelectOnClick) {
        SelectOnClick = false;
        edit->selectAll();
        return true;
      }
      break;
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(Event);
      // Shortcuts such as copy and paste go through untouched. Pasted text therefore skips the
      // character check below, and ReadDecimal has to cope with whatever it holds.
      if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) break;
      switch (key->key()) {
        case Qt::Key_Backspace: case Qt::Key_Delete: case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Home:
        case Qt::Key_End: case Qt::Key_Tab: case Qt::Key_Backtab:
          return false;
        case Qt::Key_Return: case Qt::Key_Enter:
          Remembered = QStringToSjis(edit->text());
          // Enter moves on instead of confirming the dialog. Leaving the diameter this way is a
          // normal focus change, so EB_RExit checks it.
          focusNextChild();
          return true;
        case Qt::Key_Escape:
          // Consumed here, so Escape inside an edit restores the text and doesn't close the
          // dialog. For the angle the restored text also brings the dial back through
          // EB_KAKChange.
          edit->setText(SjisToQString(Remembered));
          return true;
        default: break;
      }
      const QString t = key->text();
      if (t.isEmpty()) return false;
      const char16_t ch = t[0].unicode();
      // True swallows the key: "5", "." and "-" reach the edit, a letter doesn't. Whether the
      // characters form a number is left to ReadDecimal.
      return !(t.size() == 1 && ((ch >= '0' && ch <= '9') || ch == '.' || ch == '-'));
    }
    default: break;
  }
  return QDialog::eventFilter(Watched, Event);
}
