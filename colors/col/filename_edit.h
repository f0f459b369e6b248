#pragma once
// A file-name edit: a line edit with a browse button beside it that opens the open
// dialog on the name in the edit. Before the dialog the owner may change the name it
// starts from (or stop it); after it, the name chosen before it is put into the edit.

#include <QWidget>
#include <functional>
#include <string>

class QLineEdit;
class QToolButton;

class TFilenameEdit : public QWidget {
public:
  // Name: the name the dialog starts from, or the one chosen; Action false stops.
  using TDialogEvent = std::function<void(TFilenameEdit& Sender, std::string& Name, bool& Action)>;

  explicit TFilenameEdit(QWidget* Parent = nullptr);

  // Shift-JIS program paths.
  std::string Text() const;
  void SetText(const std::string& Value);
  // "text|mask|text|mask…"
  std::string Filter;

  QLineEdit* Edit() const { return FEdit; }
  QToolButton* Button() const { return FButton; }
  // The browse button's work.
  void DoBrowse();

  std::function<void(TFilenameEdit& Sender)> OnChange;
  TDialogEvent OnBeforeDialog, OnAfterDialog;

private:
  QLineEdit* FEdit;
  QToolButton* FButton;
};
