#pragma once
// Small builders for the forms of both settings programs: every control gets its object name
// (the name the handlers and the tests find it by) and a fixed place, as the forms are
// laid out by hand.

#include <QComboBox>
#include <QWidget>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TRxCalcEdit;
class TSCheckBox;

namespace envform {

template <class T>
T* Place(T* W, const std::string& Name, int X, int Y, int Width, int Height) {
  W->setObjectName(QString::fromLatin1(Name.c_str()));
  W->setGeometry(X, Y, Width, Height);
  return W;
}

// Texts are Shift-JIS.
QLabel* Label(QWidget* Parent, const std::string& Name, const std::string& Text, int X, int Y, int Width = -1);
QLineEdit* Edit(QWidget* Parent, const std::string& Name, int X, int Y, int Width);
QCheckBox* Check(QWidget* Parent, const std::string& Name, const std::string& Text, int X, int Y, int Width);
TSCheckBox* OwnerCheck(QWidget* Parent, const std::string& Name, const std::string& Text, int X, int Y, int Width);
QRadioButton* Radio(QWidget* Parent, const std::string& Name, const std::string& Text, int X, int Y, int Width);
QGroupBox* Group(QWidget* Parent, const std::string& Name, const std::string& Title, int X, int Y, int Width, int Height);
QPushButton* Button(QWidget* Parent, const std::string& Name, const std::string& Text, int X, int Y, int Width, int Height = 24);
QComboBox* List(QWidget* Parent, const std::string& Name, int X, int Y, int Width);

// A drop-down list of names followed by details in brackets ("A4横[ 297 x  210]"): the
// list shows the items whole; the closed face shows the name alone when the whole item
// does not fit, rather than a cut text.
class TNameFaceCombo : public QComboBox {
public:
  explicit TNameFaceCombo(QWidget* Parent) : QComboBox(Parent) {}
  // The text the closed face shows.
  QString FaceText() const;

protected:
  void paintEvent(QPaintEvent* Event) override;
};
TNameFaceCombo* NameFaceList(QWidget* Parent, const std::string& Name, int X, int Y, int Width);
// A calculator edit in the form ",0.###" (three decimals) with the range Low..High.
TRxCalcEdit* Calc(QWidget* Parent, const std::string& Name, int X, int Y, int Width, double Low, double High);
// The value of a calculator edit after the text typed last, within its range.
double CalcValue(TRxCalcEdit* Edit);
void SetCalcValue(TRxCalcEdit* Edit, double Value);

void SetHint(QWidget* W, const std::string& Hint);
// Enables an edit and gives it the window colour, or disables it with the button-face
// colour.
void EnableEdit(QWidget* Edit, bool Enabled);

// The edit's text as Shift-JIS, and back.
std::string TextOf(const QLineEdit* Edit);
void SetTextOf(QLineEdit* Edit, const std::string& Text);
std::string TextOf(const QComboBox* List);

}  // namespace envform
