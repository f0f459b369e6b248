/*
 * Keeps a number apart from the text that shows it. SetValue rounds and stores the number and
 * ShowValue writes it in the display format; CommitText goes the other way when the focus leaves
 * or Enter is pressed. A refused text is replaced by the old value at once, so FRefused remembers
 * the refusal until TakeRefusal collects it or a new value is set.
 */
#include "components/controls/rx_calc_edit.h"

#include <QKeyEvent>
#include <algorithm>
#include <cmath>

#include "platform/codepage.h"
#include "platform/float_text.h"

namespace {
struct TFormatParts {
  bool Thousands = false;
  int ForcedDecimals = 0;    // "0"s after the point
  int OptionalDecimals = 0;  // "#"s after the point
};

TFormatParts ParseFormat(const std::string& Format) {
  TFormatParts p;
  p.Thousands = Format.find(',') != std::string::npos;
  const std::size_t point = Format.find('.');
  if (point == std::string::npos) return p;
  for (std::size_t i = point + 1; i < Format.size(); ++i) {
    if (Format[i] == '0') ++p.ForcedDecimals;
    else if (Format[i] == '#') ++p.OptionalDecimals;
  }
  return p;
}

// Puts a comma wherever a multiple of three integer digits is left: "-1234567.5" becomes
// "-1,234,567.5". Sign and decimals are copied unchanged.
std::string WithThousands(const std::string& Digits) {
  std::size_t begin = Digits[0] == '-' ? 1 : 0;
  std::size_t end = Digits.find('.');
  if (end == std::string::npos) end = Digits.size();
  std::string out = Digits.substr(0, begin);
  for (std::size_t i = begin; i < end; ++i) {
    out += Digits[i];
    const std::size_t left = end - i - 1;
    if (left > 0 && left % 3 == 0) out += ',';
  }
  return out + Digits.substr(end);
}

constexpr int MaxDecimals = 18;
}  // namespace

std::string FormatCalcValue(double Value, const std::string& Format) {
  if (!std::isfinite(Value) || std::fabs(Value) >= 1e18) return FloatToStrGeneral(Value);
  const TFormatParts p = ParseFormat(Format);
  const int decimals = std::min(MaxDecimals, p.ForcedDecimals + p.OptionalDecimals);
  std::string text = FloatToStrFixed(Value, decimals);
  if (const std::size_t point = text.find('.'); point != std::string::npos) {
    // Trims zeros only down to the forced decimals. With ",0.0##" the value 2.5 is first "2.500"
    // and ends as "2.5"; with no forced decimals "2.000" shrinks to "2." and loses the point as
    // well.
    const std::size_t keep = point + 1 + std::size_t(p.ForcedDecimals);
    while (text.size() > keep && text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // A small negative value can round to zero and keep its sign.
  if (text == "-0") text = "0";
  return p.Thousands ? WithThousands(text) : text;
}

std::string DecimalsDisplayFormat(int Decimals) { return ",0." + std::string(std::size_t(std::max(0, Decimals)), '#'); }

TRxCalcEdit::TRxCalcEdit(QWidget* Parent) : QLineEdit(Parent) { ShowValue(); }

void TRxCalcEdit::SetValue(double Value) {
  if (std::isfinite(Value) && std::fabs(Value) < 1e18) {
    // With 2 decimals 2.346 becomes 234.6, then 235, then 2.35.
    const double scale = std::pow(10.0, FDecimals);
    const double rounded = std::round(Value * scale) / scale;
    if (std::isfinite(rounded)) Value = rounded;
  }
  FValue = Value;
  FRefused = false;
  ShowValue();
}

void TRxCalcEdit::SetDisplayFormat(const std::string& Format) {
  FFormat = Format;
  ShowValue();
}

void TRxCalcEdit::SetDecimalPlaces(int Count) {
  FDecimals = std::clamp(Count, 0, MaxDecimals);
  // The present value is rounded again, so digits cut by a smaller count do not come back with a
  // larger one.
  SetValue(FValue);
}

void TRxCalcEdit::ShowValue() { setText(SjisToQString(FormatCalcValue(FValue, FFormat))); }

bool TRxCalcEdit::CommitText() {
  const std::string shown = QStringToSjis(text());
  // The value's own text: nothing was typed since it was shown.
  if (shown == FormatCalcValue(FValue, FFormat)) return true;
  std::string typed;
  for (char c : shown)
    if (c != ',') typed += c;
  double v = 0;
  const bool ok = TryStrToFloat(typed, v) && std::isfinite(v) && std::fabs(v) <= FMaxMagnitude;
  if (ok) SetValue(v);
  else ShowValue();
  FRefused = !ok;
  return ok;
}

bool TRxCalcEdit::TakeRefusal() {
  // The result is not used: after an earlier refusal the old value is on display again and
  // CommitText returns true. FRefused still tells of it.
  CommitText();
  const bool refused = FRefused;
  FRefused = false;
  return refused;
}

void TRxCalcEdit::focusOutEvent(QFocusEvent* Event) {
  CommitText();
  QLineEdit::focusOutEvent(Event);
}

void TRxCalcEdit::keyPressEvent(QKeyEvent* Event) {
  // Committed before the base class emits returnPressed, so its handlers read the new value.
  if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) CommitText();
  QLineEdit::keyPressEvent(Event);
}
