#pragma once
// A combo box that owns no combo-box widget while it lacks the focus. Closed, it paints
// its text (or its owner-drawn item) and an arrow itself and keeps its state in plain
// fields; when it gets the focus, the one editor of its build (TInplaceCombo, a real
// QComboBox) moves into it, takes all its settings, items and text, and serves it
// until the focus leaves; then the control takes the index and text back. A panel
// with dozens of combos thus has one live combo-box widget per build.
//
// Both builds (TCustomQCombo, TCustomSCombo) share this class; each has its own
// editor slot, and the SCombo build adds the custom button through the hooks below.
// Texts are Shift-JIS.

#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string>

#include "components/combos/combo_events.h"
#include "components/combos/inplace_items.h"

class TInplaceCombo;

enum class TComboStyleKind : std::uint8_t { DropDown, DropDownList, OwnerDrawFixed };
enum TEditCharCase : std::uint8_t { ecNormal, ecUpperCase, ecLowerCase };

// Text with its ASCII letters in the case given (other characters stay as they are).
std::string ApplyEditCharCase(const std::string& Text, TEditCharCase Case);

// The editor of one build: made on first use, and again after the control it sat in
// was destroyed together with it.
class TComboEditorSlot {
public:
  explicit TComboEditorSlot(bool WithCustomButton) : CustomButton(WithCustomButton) {}
  TInplaceCombo* Editor();
  TInplaceCombo* Existing() const;
  bool EditorExists() const { return Existing() != nullptr; }

private:
  QPointer<TInplaceCombo> Instance;
  bool CustomButton;
};

class TComboControl : public QWidget {
public:
  ~TComboControl() override;

  // The list; changes reach the editor while it is open for this control.
  TInplaceItems& Items() { return ItemList; }
  const TInplaceItems& Items() const { return ItemList; }
  // Copies List, then ItemIndex := the index of the current Text.
  void SetItems(const std::vector<std::string>& List);

  int ItemIndex() const { return Index; }
  // -1 .. Count-1; other values change nothing on the control.
  void SetItemIndex(int Value);
  const std::string& Text() const { return CurrentText; }
  // ItemIndex := the first item equal to Value; with no such item the list styles
  // take an empty text.
  void SetText(const std::string& Value);
  void Clear();

  int ItemHeight() const;
  void SetItemHeight(int Value);  // values <= 0 are ignored
  int DropDownCount() const { return DropCount; }
  void SetDropDownCount(int Value);
  bool AutoDropDownWidth() const { return AutoWidth; }
  void SetAutoDropDownWidth(bool Value);
  int AutoDropAddWidth() const { return AddWidth; }
  void SetAutoDropAddWidth(int Value);
  bool QuickSelect() const { return Quick; }
  void SetQuickSelect(bool Value);
  bool ReturnNext() const { return EnterMovesFocus; }
  void SetReturnNext(bool Value) { EnterMovesFocus = Value; }
  int MaxLength() const { return MaxLen; }
  void SetMaxLength(int Value);
  bool Sorted() const { return ItemList.Sorted(); }
  void SetSorted(bool Value);
  TEditCharCase CharCase() const { return Case; }
  void SetCharCase(TEditCharCase Value);
  // A stored colour value (0x00BBGGRR or a system colour); clWindow at first.
  std::int32_t Color() const { return BackColor; }
  void SetColor(std::int32_t Value);
  Qt::CursorShape Cursor() const { return CursorShape; }
  void SetCursor(Qt::CursorShape Value);
  const std::string& Hint() const { return HintText; }
  void SetHint(const std::string& Value);
  bool ShowHint() const { return HintShown; }
  void SetShowHint(bool Value);
  QMenu* PopupMenu() const { return Menu.data(); }
  void SetPopupMenu(QMenu* Value);
  std::int32_t HelpContext() const { return HelpCtx; }
  void SetHelpContext(std::int32_t Value) { HelpCtx = Value; }
  bool TabStop() const { return TabStopValue; }
  void SetTabStop(bool Value);
  void setVisible(bool Visible) override;

  // The text selection (of the editor while open); only qsDropDown keeps one.
  int SelStart() const;
  int SelLength() const;
  std::string SelText() const;
  void SetSelStart(int Value);
  void SetSelLength(int Value);

  // The height always follows ComboHeight; a requested height is ignored.
  void SetBounds(int Left, int Top, int Width, int Height);
  int ComboHeight() const;
  // The arrow area, in widget coordinates.
  QRect ButtonRect() const;

  // True while the editor serves this control; Focused also needs its focus.
  bool Active() const { return IsActive; }
  bool Focused() const;
  // The editor of this control's build (nullptr before the first opening).
  TInplaceCombo* SharedEditor() const { return Slot.Existing(); }

  TComboDrawItemEvent OnDrawItem;
  TNotifyEvent OnDropDown, OnChange, OnClick, OnDblClick, OnEnter, OnExit;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;

  virtual void FireEnter();
  virtual void Change();
  virtual void DrawItem(QPainter& Canvas, int Index, TOwnerDrawState State, const QRect& Rect);
  // Paints the text of item Index (the Text for qsDropDown) at Rect's corner + (DX, DY),
  // filling Rect with the painter's brush.
  virtual void DefaultDrawItem(QPainter& Canvas, int Index, const QRect& Rect, TOwnerDrawState State, int DX, int DY);

protected:
  TComboControl(TComboEditorSlot& EditorSlot, bool TabStopOnWindow, QWidget* Parent);

  TComboStyleKind StyleKind() const { return Kind; }
  void SetStyleKind(TComboStyleKind Value);
  // The area inside the sunken edge, in widget coordinates.
  QRect ClientArea() const;

  // Hooks of the SCombo build's custom button.
  virtual void UpdateCustomButtons() {}
  virtual bool CustomButtonWanted(int EditorIndex, int EditorCount) const;
  virtual void CustomButtonClicked() {}
  virtual void StyleChanged() {}

  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;

private:
  friend class TInplaceCombo;

  void Activate();
  void Deactivate();
  void CopySettingsToEditor(TInplaceCombo& Editor) const;
  void CopyItemsToEditor(TInplaceCombo& Editor) const;
  void PushTextToEditor(TInplaceCombo& Editor) const;
  void ForwardPressToEditor(TInplaceCombo& Editor, const QMouseEvent& Event) const;
  void DrawArrow(QPainter& Canvas) const;
  // The editor while it serves this control, else nullptr.
  TInplaceCombo* OpenEditor() const;
  std::string ItemText(int I) const;
  void MirrorItemsChange(const TItemsChange& Change);
  void FitHeight();
  void ApplyCursor();
  // The editor's requests.
  void EditorListClicked(int EditorIndex);
  void EditorTextChanged();

  TComboEditorSlot& Slot;
  bool IsActive = false;
  bool UpdatingFromEditor = false;
  TComboStyleKind Kind = TComboStyleKind::DropDown;
  bool AutoWidth = false;
  int DropCount = 8;
  int StoredItemHeight = 16;
  TInplaceItems ItemList;
  int Index = -1;
  std::string CurrentText;
  Qt::CursorShape CursorShape = Qt::ArrowCursor;
  bool Quick = false;
  bool EnterMovesFocus = false;
  int MaxLen = 0;
  int SelectionLength = 0;
  int SelectionStart = 0;
  bool TabStopValue = true;
  bool RememberedVisible = true;
  TEditCharCase Case = ecNormal;
  int AddWidth = 0;
  std::int32_t BackColor;
  std::string HintText;
  bool HintShown = false;
  QPointer<QMenu> Menu;
  std::int32_t HelpCtx = 0;
};
