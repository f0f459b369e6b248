/*
 * Joins a line edit and a browse button into one control. The edit holds the only copy of the
 * name, so typing, SetText and a chosen file all pass through its textChanged signal and raise
 * OnChange.
 */
#include "colors/col/filename_edit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "components/dialogs/ot_dialogs.h"
#include "platform/codepage.h"
#include "platform/program_path.h"

TFilenameEdit::TFilenameEdit(QWidget* Parent) : QWidget(Parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(1);
  FEdit = new QLineEdit(this);
  FEdit->setObjectName(QStringLiteral("Edit"));
  FButton = new QToolButton(this);
  FButton->setObjectName(QStringLiteral("Browse"));
  FButton->setText(QStringLiteral("..."));
  // A click on the button leaves the keyboard focus where it was.
  FButton->setFocusPolicy(Qt::NoFocus);
  row->addWidget(FEdit, 1);
  row->addWidget(FButton);
  setFocusProxy(FEdit);
  connect(FEdit, &QLineEdit::textChanged, this, [this] {
    if (OnChange) OnChange(*this);
  });
  connect(FButton, &QToolButton::clicked, this, [this] { DoBrowse(); });
}

std::string TFilenameEdit::Text() const { return QStringToSjis(FEdit->text()); }

void TFilenameEdit::SetText(const std::string& Value) { FEdit->setText(SjisToQString(Value)); }

void TFilenameEdit::DoBrowse() {
  std::string name = Text();
  bool action = true;
  if (OnBeforeDialog) OnBeforeDialog(*this, name, action);
  if (!action) return;
  TOtOpenDialog dialog(this);
  dialog.SetFilter(Filter);
  dialog.SetInitialDir(ExtractFilePath(name));
  dialog.SetFileName(ExtractFileName(name));
  if (!dialog.Execute()) return;
  name = dialog.FileName();
  // The flag is set again for the second event, which can refuse the chosen name; the edit then
  // keeps its old text, as it does when the dialog is cancelled.
  action = true;
  if (OnAfterDialog) OnAfterDialog(*this, name, action);
  if (action) SetText(name);
}
