#pragma once
// The numeric edit of the option panels: it keeps a value and shows it in its display
// format; the user types a plain number (thousands separators allowed), which becomes
// the value when the edit is left or Enter is pressed.
//
// Display formats are the subset the panels use: an optional leading "," (thousands
// separators), "0" for the integer part, then "." followed by "0"s (decimals always
// shown) and "#"s (decimals shown when not zero). ",0." shows no decimals, ",0.###"
// up to three.

#include <QLineEdit>
#include <string>

// The text of Value in Format. A value that is not finite, or too large for fixed
// digits, is written in the general form.
std::string FormatCalcValue(double Value, const std::string& Format);

// "," "0." followed by one "#" per decimal: the format the decimals settings give.
std::string DecimalsDisplayFormat(int Decimals);

class TRxCalcEdit : public QLineEdit {
public:
  explicit TRxCalcEdit(QWidget* Parent = nullptr);

  double Value() const { return FValue; }
  // Stores Value rounded to DecimalPlaces and shows it.
  void SetValue(double Value);
  const std::string& DisplayFormat() const { return FFormat; }
  void SetDisplayFormat(const std::string& Format);
  int DecimalPlaces() const { return FDecimals; }
  void SetDecimalPlaces(int Count);

  // Reads the typed text into the value; a text that is no number, or a number beyond
  // the largest magnitude, keeps the value (and its display) and returns false.
  bool CommitText();
  void SetMaxMagnitude(double Value) { FMaxMagnitude = Value; }
  // Commits what is typed, then tells whether a typed text was refused since the value
  // was last set or taken, and forgets it: the caller that is to use the value says so
  // rather than using the old one.
  bool TakeRefusal();

protected:
  void focusOutEvent(QFocusEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

private:
  void ShowValue();
  double FValue = 0;
  double FMaxMagnitude = 1.7976931348623157e308;
  bool FRefused = false;
  std::string FFormat = ",0.############";
  int FDecimals = 12;
};
