/*
 * Reads and writes the text, number and on/off state of controls known only as QWidget pointers,
 * by trying one control type after another until a cast succeeds. Numbers of controls other than
 * TRxCalcEdit go through the text functions. Text is passed in and out as Shift-JIS and converted
 * at the Qt controls. A null pointer or a control of another kind reads as empty text or as off,
 * and writing to it does nothing.
 */
#include "app/panels/panel_values.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <typeinfo>

#include "components/combos/combo_control.h"
#include "components/controls/picture_check_control.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/shine_speed_button.h"
#include "components/rich_edit/s_rich_edit.h"
#include "platform/codepage.h"
#include "platform/float_text.h"

std::string ControlText(const QWidget* Control) {
  if (auto* e = qobject_cast<const QLineEdit*>(Control)) return QStringToSjis(e->text());
  if (auto* c = qobject_cast<const QComboBox*>(Control)) return QStringToSjis(c->currentText());
  if (auto* l = qobject_cast<const QLabel*>(Control)) return QStringToSjis(l->text());
  if (auto* t = qobject_cast<const QTextEdit*>(Control)) return QStringToSjis(t->toPlainText());
  if (auto* b = qobject_cast<const QAbstractButton*>(Control)) return QStringToSjis(b->text());
  if (auto* k = dynamic_cast<const TComboControl*>(Control)) return k->Text();
  if (auto* r = dynamic_cast<const TSRichEdit*>(Control)) return r->GetText();
  return std::string();
}

void SetControlText(QWidget* Control, const std::string& Text) {
  const QString q = SjisToQString(Text);
  if (auto* e = qobject_cast<QLineEdit*>(Control)) e->setText(q);
  else if (auto* c = qobject_cast<QComboBox*>(Control)) {
    // For a combo with fixed choices, findText gives -1 when the text is not in the list, and
    // index -1 clears the selection.
    if (c->isEditable()) c->setEditText(q);
    else c->setCurrentIndex(c->findText(q));
  } else if (auto* l = qobject_cast<QLabel*>(Control)) l->setText(q);
  else if (auto* t = qobject_cast<QTextEdit*>(Control)) t->setPlainText(q);
  else if (auto* b = qobject_cast<QAbstractButton*>(Control)) b->setText(q);
  else if (auto* k = dynamic_cast<TComboControl*>(Control)) k->SetText(Text);
  else if (auto* r = dynamic_cast<TSRichEdit*>(Control)) r->SetText(Text);
}

double ControlValue(const QWidget* Control, double Fallback) {
  // A TRxCalcEdit is a QLineEdit too, so it has to be asked before the text path, which would see
  // just the text on display.
  if (auto* calc = dynamic_cast<const TRxCalcEdit*>(Control)) return calc->Value();
  std::string text;
  // Thousands separators are dropped before the conversion: "1,234.5" is read as 1234.5.
  for (char c : ControlText(Control))
    if (c != ',') text += c;
  double v = Fallback;
  // v counts only on success, so whatever a failed conversion leaves in it does no harm.
  return TryStrToFloat(text, v) ? v : Fallback;
}

void SetControlValue(QWidget* Control, double Value) {
  if (auto* calc = dynamic_cast<TRxCalcEdit*>(Control)) calc->SetValue(Value);
  else SetControlText(Control, FloatToStrGeneral(Value));
}

bool ControlChecked(const QWidget* Control) {
  // The prompts ask on every mouse move: the panels' own buttons are known by their
  // exact type before the searches of the casts.
  if (Control && typeid(*Control) == typeid(TShineSpeedButton))
    return static_cast<const TShineSpeedButton*>(Control)->Down();
  // Classes derived from the button miss the exact type test above and are found here.
  if (auto* b = dynamic_cast<const TShineSpeedButton*>(Control)) return b->Down();
  if (auto* p = dynamic_cast<const TPictureCheckControl*>(Control)) return p->Checked();
  if (auto* a = qobject_cast<const QAbstractButton*>(Control)) return a->isChecked();
  return false;
}

void SetControlChecked(QWidget* Control, bool Checked) {
  if (auto* b = dynamic_cast<TShineSpeedButton*>(Control)) b->SetDown(Checked);
  else if (auto* p = dynamic_cast<TPictureCheckControl*>(Control)) p->SetChecked(Checked);
  else if (auto* a = qobject_cast<QAbstractButton*>(Control)) a->setChecked(Checked);
}

void SetEditEnabledLook(QWidget* Control, bool Enabled) {
  if (!Control) return;
  Control->setEnabled(Enabled);
  QPalette p = Control->palette();
  // The colours come from the application's palette, not from the control's own, whose Base an
  // earlier call may have changed to the button colour; taken from there, the window colour could
  // not be brought back.
  const QPalette standard = QApplication::palette(Control);
  p.setColor(QPalette::Base, standard.color(Enabled ? QPalette::Base : QPalette::Button));
  Control->setPalette(p);
}
