#pragma once
// The program's save dialog: Qt's own (non-native) file dialog with two panels of the
// caller inside its layout, one below the file list and one at its right, and the
// events the caller drives them with: the type change (filterSelected), the selection
// change (currentChanged), the show, and the can-close question asked before a chosen
// name is accepted. The filter is given in the two-part form "text|mask|text|mask";
// each mask matches its files whatever the case of their extension.

#include <QFileDialog>
#include <functional>
#include <string>
#include <vector>

class TOtSaveDialog : public QFileDialog {
public:
  explicit TOtSaveDialog(QWidget* Parent = nullptr);

  // "text|mask|text|mask…"; the masks in their order are Masks().
  void SetFilter(const std::string& Filter);
  const std::vector<std::string>& Masks() const { return MaskList; }
  // 1-based, as the filter's pairs are counted; an index beyond the list stays as set.
  std::int32_t FilterIndex() const { return Index; }
  void SetFilterIndex(std::int32_t Value);
  // The chosen name (a program path; a typed name without a folder lies in the shown
  // folder) and the name the dialog starts with.
  std::string FileName() const;
  void SetFileName(const std::string& Name);
  // The entry the list's cursor is on (a program path), as the selection-change event
  // reports it: the name field follows only after that event.
  const std::string& HighlightedName() const { return CurrentName; }
  void SetInitialDir(const std::string& Folder);
  void SetTitle(const std::string& Title);
  void SetDefaultExt(const std::string& Ext);
  // The caller's panels, placed once: Bottom under the file list, Right beside it.
  void SetPanels(QWidget* Bottom, QWidget* Right);

  std::int32_t Tag = 0;
  std::function<void()> OnShow;
  std::function<void()> OnTypeChange;
  std::function<void()> OnSelectionChange;
  std::function<void(bool& CanClose)> OnCanClose;

  bool Execute();
  void accept() override;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  std::vector<std::string> MaskList;
  QStringList QtFilters;
  std::int32_t Index = 1;
  std::string CurrentName;
  bool Panelled = false;
};
