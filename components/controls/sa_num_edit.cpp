// The numeric edit's text, settings, painting, caret and size.
#include "components/controls/sa_num_edit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputMethod>
#include <QPainter>

#include "platform/codepage.h"

// Keeps the number in three fields that must agree: FText as stored, FDisplayText built from it
// for painting, and FValue parsed from it. Setters pass through StoreText, which normalises and
// stays silent; user edits pass through AcceptChange, which takes finished text, saves one undo
// step and fires OnChange. Painting, caret placement and the width check all measure the display
// text in the widget's font, so MeasureFont has to run before AdjustHeight whenever the font
// changes.
TSaNumEdit::TSaNumEdit(QWidget* Parent) : QWidget(Parent) {
  resize(121, 20);
  setCursor(Qt::IBeamCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, true);
  setAttribute(Qt::WA_OpaquePaintEvent, true);
  MeasureFont();
  AdjustHeight();
  BuildMenu();
  const int flash = QApplication::cursorFlashTime();
  // The flash time covers a full on and off cycle, so 1000 ms gives a toggle every 500 ms; zero or
  // less falls back to 500.
  CaretBlink.setInterval(flash > 0 ? flash / 2 : 500);
  QObject::connect(&CaretBlink, &QTimer::timeout, this, [this] {
    CaretOn = !CaretOn;
    update(CaretRect());
  });
}

TSaNumEdit::~TSaNumEdit() = default;

// --- The number ---

std::string TSaNumEdit::FormatDisplay(const std::string& Text) const { return FormatNumberDisplay(Text, FRules); }
std::string TSaNumEdit::NormalizeText(const std::string& Text) const { return NormalizeNumberText(Text, FRules); }

// Needed after each change to FText or FRules, because painting and the caret read FDisplayText
// and do not format again.
void TSaNumEdit::RebuildDisplay() { FDisplayText = FormatDisplay(FText); }

void TSaNumEdit::Refresh() {
  update();
  UpdateCaretPos();
}

// The value is parsed from the cleaned text, not from the argument, so Value and Text agree even
// when characters were dropped.
void TSaNumEdit::StoreText(const std::string& Value) {
  FText = StripLeadingZeros(NormalizeText(Value));
  RebuildDisplay();
  FValue = NumberTextValue(FText);
  Refresh();
}

// The refused-key flag is reset even when the text is the same, since the caller has now stated
// what the text is.
void TSaNumEdit::SetText(const std::string& Value) {
  FKeyRefused = false;
  if (Value != FText) StoreText(Value);
}

void TSaNumEdit::SetValue(Extended Value) {
  // An equal number leaves the text as it is: setting 0 on a new, empty edit keeps it empty.
  if (Value == FValue) return;
  StoreText(ValueToFixedText(Value));
}

void TSaNumEdit::Change() {
  if (OnChange) OnChange(*this);
}

void TSaNumEdit::AcceptChange(const std::string& NewText) {
  // The old text has to be saved before FText is overwritten; OnChange comes last, so a handler
  // can read the finished state.
  UndoText = FText;
  FUndoAvailable = true;
  FText = NewText;
  RebuildDisplay();
  FValue = NumberTextValue(FText);
  Refresh();
  Change();
}

void TSaNumEdit::ClearText() {
  UndoText = FText;
  FUndoAvailable = true;
  FText = ZeroDisplay ? "0" : "";
  RebuildDisplay();
  // The value follows the text here too: a caller reading Value after a clear must
  // not see the number that was cleared.
  FValue = NumberTextValue(FText);
  FSelected = false;
  Refresh();
}

// --- Settings ---

void TSaNumEdit::SetDecimalLength(std::int32_t Value) {
  if (Value < 0 || Value == FRules.DecimalLength) return;
  FRules.DecimalLength = Value;
  // Storing the present text again puts it through the new limit; Value may change with it,
  // without OnChange.
  StoreText(FText);
}

void TSaNumEdit::SetIntegerLength(std::int32_t Value) {
  if (Value < 0 || Value == FRules.IntegerLength) return;
  FRules.IntegerLength = Value;
  StoreText(FText);
}

void TSaNumEdit::SetMinus(bool Value) {
  if (Value == FRules.Minus) return;
  FRules.Minus = Value;
  StoreText(FText);
}

void TSaNumEdit::SetAutoSize(bool Value) {
  FAutoSize = Value;
  // Turning AutoSize off keeps the current height, because AdjustHeight then returns at once.
  AdjustHeight();
  Refresh();
}

void TSaNumEdit::SetBorderStyle(TBorderStyle Value) {
  FBorderStyle = Value;
  AdjustHeight();
  Refresh();
}

void TSaNumEdit::SetCtl3D(bool Value) {
  if (Value == FCtl3D) return;
  FCtl3D = Value;
  if (FBorderStyle == bsSingle) AdjustHeight();
  Refresh();
}

// --- Size ---

int TSaNumEdit::BorderWidth() const {
  if (FBorderStyle != bsSingle) return 0;
  return FCtl3D ? 2 : 1;
}

QRect TSaNumEdit::ClientRect() const {
  const int b = BorderWidth();
  return rect().adjusted(b, b, -b, -b);
}

void TSaNumEdit::MeasureFont() {
  FLetterHeight = QFontMetrics(font()).height();
  FCaretWidth = font().bold() ? 2 : 1;
}

void TSaNumEdit::AdjustHeight() {
  if (!FAutoSize) return;
  // Two pixels of margin and the border on each side: a letter height of 12 with the 3D border
  // gives 12 + 4 + 4 = 20.
  const int h = FLetterHeight + 4 + 2 * BorderWidth();
  // The comparison also ends the recursion, since resize leads back here through resizeEvent.
  if (height() != h) resize(width(), h);
}

void TSaNumEdit::resizeEvent(QResizeEvent*) {
  AdjustHeight();
  Refresh();
}

void TSaNumEdit::changeEvent(QEvent* Event) {
  if (Event->type() == QEvent::FontChange) {
    MeasureFont();
    AdjustHeight();
    // Going through the virtual pair lets an override pick up the new caret width and letter
    // height.
    if (CaretCreated) {
      DestroyEditCaret();
      CreateEditCaret();
    }
    Refresh();
  } else if (Event->type() == QEvent::EnabledChange) {
    update();
  }
  QWidget::changeEvent(Event);
}

bool TSaNumEdit::FitsWidth(const std::string& Candidate) const {
  if (!WidthCheck) return true;
  const int border = FBorderStyle == bsSingle && FCtl3D ? 2 : 1;
  // Separators and marks count because the formatted text is measured. At 121 pixels wide with the
  // 3D border the client is 117, which leaves 117 - 4 - 4 = 109.
  return DisplayWidthOf(FormatDisplay(Candidate)) <= ClientRect().width() - 4 - 2 * border;
}

// --- Painting and caret ---

int TSaNumEdit::DisplayWidthOf(const std::string& Display) const {
  return QFontMetrics(font()).horizontalAdvance(SjisToQString(Display));
}

// Top left of the display text in widget coordinates, inside margins of 2 pixels.
QPoint TSaNumEdit::TextOrigin(int DisplayWidth) const {
  const QRect client = ClientRect();
  const int cw = client.width(), ch = client.height();
  int x = 2, y = 2;
  // A client 117 wide and a text of 30 give x = 84, leaving 3 pixels at the right. A text too wide
  // gives a negative x, and the clip in paintEvent cuts its start.
  if (FAlignment == taRightJustify) x = cw - (DisplayWidth + 2) - 1;
  if (FAlignment == taCenter) x = ((cw - 4) / 2 + 2) - DisplayWidth / 2 - 1;
  if (FVertAlignment == taBottomJustify) y = ch - FLetterHeight - 2;
  if (FVertAlignment == taVCenter) y = (ch - FLetterHeight - 4) / 2 + 2;
  return client.topLeft() + QPoint(x, y);
}

QRect TSaNumEdit::CaretRect() const {
  // The empty rectangle also tells inputMethodQuery to use its fallback position.
  if (!CaretCreated) return QRect();
  const QPoint origin = TextOrigin(DisplayWidthOf(FDisplayText));
  const int offset = DisplayWidthOf(CaretDisplayPrefix(FText, FRules));
  return QRect(origin.x() + offset, origin.y(), FCaretWidth, FLetterHeight);
}

void TSaNumEdit::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The widget is marked as painting opaquely, so every pixel has to be filled here.
  p.fillRect(rect(), ColorToQColor(FColor));
  if (FBorderStyle == bsSingle) {
    const QRect r = rect().adjusted(0, 0, -1, -1);
    if (FCtl3D) {
      // The sunken client edge: shadow and dark shadow above and left, light below
      // and right.
      p.setPen(ColorToQColor(clBtnShadow));
      p.drawLine(r.topLeft(), r.topRight());
      p.drawLine(r.topLeft(), r.bottomLeft());
      p.setPen(ColorToQColor(clBtnHighlight));
      p.drawLine(r.bottomLeft(), r.bottomRight());
      p.drawLine(r.topRight(), r.bottomRight());
      const QRect i = r.adjusted(1, 1, -1, -1);
      p.setPen(ColorToQColor(cl3DDkShadow));
      p.drawLine(i.topLeft(), i.topRight());
      p.drawLine(i.topLeft(), i.bottomLeft());
      p.setPen(ColorToQColor(cl3DLight));
      p.drawLine(i.bottomLeft(), i.bottomRight());
      p.drawLine(i.topRight(), i.bottomRight());
    } else {
      p.setPen(ColorToQColor(clWindowFrame));
      p.drawRect(r);
    }
  }
  const QString display = SjisToQString(FDisplayText);
  const int w = QFontMetrics(font()).horizontalAdvance(display);
  FTextRect = QRect(TextOrigin(w), QSize(w, FLetterHeight));
  TColor back = FColor, fore = FFontColor;
  // Selection colours win over the disabled colour.
  if (FSelected) {
    back = clHighlight;
    fore = clHighlightText;
  } else if (!isEnabled()) {
    fore = FDisabledColor;
  }
  // Clipping starts after the border is drawn, so an overlong text cannot paint over it.
  p.setClipRect(ClientRect());
  p.fillRect(FTextRect, ColorToQColor(back));
  p.setPen(ColorToQColor(fore));
  p.drawText(FTextRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, display);
  if (CaretCreated && CaretOn && hasFocus()) p.fillRect(CaretRect(), ColorToQColor(FSelected ? clHighlightText : FFontColor));
}

void TSaNumEdit::CreateEditCaret() {
  CaretCreated = true;
  CaretOn = true;
  CaretBlink.start();
}

void TSaNumEdit::DestroyEditCaret() {
  CaretCreated = false;
  CaretBlink.stop();
  update();
}

void TSaNumEdit::UpdateCaretPos() {
  if (!hasFocus() || !CaretCreated) return;
  CaretOn = true;
  // The whole widget is repainted because aligned text can shift with every character, not just
  // the caret.
  update();
  if (QInputMethod* im = QGuiApplication::inputMethod()) im->update(Qt::ImCursorRectangle);
}
