#pragma once
// The open, print and printer-setup dialogs with room for two controls of the program:
// one to the right of the dialog's own controls and one below them. While the dialog
// shows, the controls sit in two borderless containers inside it, the dialog grows to
// make room for them (staying centred on the same point) and the containers follow
// its size by ControlAlign; when it closes, the controls go back, hidden, to the
// parents they came from. The save dialog (ot_save_dialog.h) is the open dialog run to
// save.

#include <QFileDialog>
#include <QFrame>
#include <QPointer>
#include <QRect>
#include <cstdint>
#include <string>
#include <vector>

enum TOtDialogControlAlign : std::uint8_t { otdaNone, otdaBottom, otdaRight, otdaBottomRight, otdaRightBottom };

// What the four dialogs share: the two controls, their containers and the placing.
class TOtDialogExtras {
public:
  // ClientIsOwnRight: the print dialogs count their whole client width as their own.
  TOtDialogExtras(QDialog& Dialog, bool ClientIsOwnRight);

  TOtDialogControlAlign ControlAlign = otdaNone;
  QWidget* RightControl() const { return FRight; }
  QWidget* BottomControl() const { return FBottom; }
  // Both throw EComponentError "Can't exchange controls when the dialog is visible." while
  // the dialog shows; a control given to one role leaves the other.
  void SetRightControl(QWidget* Control);
  void SetBottomControl(QWidget* Control);
  bool Showing() const { return FShowing; }

  // The union of the dialog's own buttons and labels (texts longer than 2 characters),
  // with the client height as its bottom (and the client width as its right for the
  // print dialogs). Measured afresh at each showing.
  QRect GetOwnControlsRect();
  int BX() const;
  int BY() const;
  QFrame* RightContainer() const { return FRightBox; }
  QFrame* BottomContainer() const { return FBottomBox; }

  void ShowNotify();
  void CloseNotify();
  void ArrangeControls();

private:
  QDialog& D;
  bool OwnRightIsClient;
  bool FShowing = false;
  QRect Own;  // left, top, right, bottom as the edges (right and bottom exclusive)
  QFrame* FRightBox;
  QFrame* FBottomBox;
  QPointer<QWidget> FRight, FBottom, FormerRightParent, FormerBottomParent;
  QMargins SavedMargins;
  QSize SavedSize;
  bool Grown = false;
};

class TOtOpenDialog : public QFileDialog {
public:
  explicit TOtOpenDialog(QWidget* Parent = nullptr);
  TOtDialogExtras& Extras() { return FExtras; }
  TOtDialogControlAlign ControlAlign() const { return FExtras.ControlAlign; }
  void SetControlAlign(TOtDialogControlAlign A) { FExtras.ControlAlign = A; }
  QWidget* RightControl() const { return FExtras.RightControl(); }
  void SetRightControl(QWidget* C) { FExtras.SetRightControl(C); }
  QWidget* BottomControl() const { return FExtras.BottomControl(); }
  void SetBottomControl(QWidget* C) { FExtras.SetBottomControl(C); }
  void done(int Result) override;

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
  bool Execute();

protected:
  void showEvent(QShowEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  std::vector<std::string> MaskList;
  QStringList QtFilters;
  std::int32_t Index = 1;
  std::string CurrentName;

private:
  TOtDialogExtras FExtras;
};
