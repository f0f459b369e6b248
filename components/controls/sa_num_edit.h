#pragma once
// The program's edit box for numbers. It keeps its own text, takes only the
// characters of a number, always types at the end of it, selects all or nothing, and
// paints a display text of its own (thousands separators, fixed decimals, marks before
// and after). Beside the text it holds the number as an Extended.
//
// OnChange fires for every change the user makes (typing, Backspace and Delete, cut,
// paste, undo, the menu's delete), after Value has been recomputed from the new text;
// changes made through the setters and ClearText are silent.
//
// Texts are Shift-JIS; clipboard and input-method text arrives through the code-page
// layer (a character CP932 cannot hold becomes "?", which ends the number).

#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "components/controls/control_types.h"
#include "components/controls/num_edit_text.h"
#include "platform/system_colors.h"

class QMenu;
class QAction;

class TSaNumEdit : public QWidget {
public:
  using TNotifyEvent = std::function<void(TSaNumEdit& Sender)>;
  using TKeyEvent = std::function<void(TSaNumEdit& Sender, int& Key, TShiftState Shift)>;
  using TKeyPressEvent = std::function<void(TSaNumEdit& Sender, char& Key)>;
  using TMouseEvent = std::function<void(TSaNumEdit& Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
  using TMouseMoveEvent = std::function<void(TSaNumEdit& Sender, TShiftState Shift, int X, int Y)>;

  explicit TSaNumEdit(QWidget* Parent = nullptr);
  ~TSaNumEdit() override;

  // --- The number ---
  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value);
  Extended Value() const { return FValue; }
  void SetValue(Extended Value);
  const std::string& DisplayText() const { return FDisplayText; }

  // --- What the number may hold and how it shows ---
  std::int32_t DecimalLength() const { return FRules.DecimalLength; }
  void SetDecimalLength(std::int32_t Value);
  std::int32_t IntegerLength() const { return FRules.IntegerLength; }
  void SetIntegerLength(std::int32_t Value);
  bool Minus() const { return FRules.Minus; }
  void SetMinus(bool Value);
  bool Comma() const { return FRules.Comma; }
  void SetComma(bool Value) { Redisplay(FRules.Comma, Value); }
  bool DecimalFixed() const { return FRules.DecimalFixed; }
  void SetDecimalFixed(bool Value) { Redisplay(FRules.DecimalFixed, Value); }
  const std::string& LeftMark() const { return FRules.LeftMark; }
  void SetLeftMark(const std::string& Value) { Redisplay(FRules.LeftMark, Value); }
  const std::string& RightMark() const { return FRules.RightMark; }
  void SetRightMark(const std::string& Value) { Redisplay(FRules.RightMark, Value); }

  // --- Looks ---
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value) { Replace(FAlignment, Value); }
  TVertAlignment VertAlignment() const { return FVertAlignment; }
  void SetVertAlignment(TVertAlignment Value) { Replace(FVertAlignment, Value); }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value);
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { Repaint(FAutoSelect, Value); }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { Repaint(FColor, Value); }
  TColor DisabledColor() const { return FDisabledColor; }
  void SetDisabledColor(TColor Value) { Repaint(FDisabledColor, Value); }
  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor Value) { Repaint(FFontColor, Value); }

  // Settings read where they apply; setting them changes nothing at once.
  bool ReadOnly = false;
  bool ErrorBeep = true;
  bool ImageCopy = false;       // copy the display text, not the plain text
  bool HideSelection = true;    // deselect when the focus leaves
  bool EnterFocusMove = false;  // Enter moves the focus on
  bool ArrowFocusMove = false;  // Up and Down move the focus
  bool ZeroDisplay = false;     // an empty number shows and stays "0"
  bool WidthCheck = false;      // refuse typing that would not fit the width

  // A menu of the program's that replaces the built-in one; nullptr: the built-in menu.
  QMenu* PopupMenu = nullptr;
  // The built-in menu (undo, cut, copy, paste, delete, select all), its items enabled
  // for the current state.
  QMenu* BuiltInMenu();

  // --- State ---
  bool Selected() const { return FSelected; }
  // A character that is no part of a number here was refused since the text was last
  // set ("1e308" leaves "1308", "-5" leaves "5" where no sign is allowed): the text is
  // not the number the user typed. A digit past the length does not count.
  bool KeyRefused() const { return FKeyRefused; }
  bool UndoAvailable() const { return FUndoAvailable; }
  int LetterHeight() const { return FLetterHeight; }
  int CaretWidth() const { return FCaretWidth; }
  // Where the caret stands in widget coordinates (empty without the focus).
  QRect CaretRect() const;
  // Where the display text was last painted.
  QRect TextRect() const { return FTextRect; }

  // --- Events ---
  TNotifyEvent OnChange, OnClick, OnDblClick, OnEnter, OnExit;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  // --- Operations ---
  void ClearText();
  void SelectAll();
  void Deselect();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void UndoLastEdit();
  // A character typed (what a key press with text, or the input method, hands over).
  void KeyPress(char Key);

protected:
  virtual void CreateEditCaret();
  virtual void UpdateCaretPos();
  virtual void DestroyEditCaret();
  virtual void AdjustHeight();
  virtual std::string FormatDisplay(const std::string& Text) const;
  virtual std::string NormalizeText(const std::string& Text) const;

  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void inputMethodEvent(QInputMethodEvent* Event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override;

private:
  // Setters by what a change needs: a new display text, a new place, or a repaint.
  template <class T>
  void Redisplay(T& Field, const T& Value) {
    Field = Value;
    RebuildDisplay();
    Refresh();
  }
  template <class T>
  void Replace(T& Field, const T& Value) {
    Field = Value;
    Refresh();
  }
  template <class T>
  void Repaint(T& Field, const T& Value) {
    Field = Value;
    update();
  }
  // The text replaced through a setter: normalised, display and value rebuilt, silent.
  void StoreText(const std::string& Value);
  // A change the user made: undo saved, text, display and value set, OnChange fired.
  void AcceptChange(const std::string& NewText);
  void Change();
  void Refresh();  // repaint and move the caret
  void RebuildDisplay();
  void Reject();
  // A typed character refused: what is left is not what was typed.
  void RejectKey();
  bool FKeyRefused = false;
  // Clears a selection before typing; true when the text changed by it.
  bool ClearSelectionForTyping();
  // A clear the user asked for (menu, Backspace or Delete on a selection).
  void UserClear();
  void TypeMinus();
  void TypePoint();
  void TypeDigit(char Digit);
  void DeleteLast();
  bool HandleKeyDown(int Key, TShiftState Shift);
  bool FitsWidth(const std::string& Candidate) const;
  void MeasureFont();
  void MoveFocus(bool Next);
  void UpdateMenuItems();
  void BuildMenu();
  int BorderWidth() const;
  QRect ClientRect() const;
  QPoint TextOrigin(int DisplayWidth) const;
  int DisplayWidthOf(const std::string& Display) const;

  std::string FText;
  std::string FDisplayText;
  Extended FValue = 0;
  TNumTextRules FRules;
  TAlignment FAlignment = taRightJustify;
  TVertAlignment FVertAlignment = taVCenter;
  bool FAutoSize = true;
  TBorderStyle FBorderStyle = bsSingle;
  bool FCtl3D = true;
  bool FAutoSelect = true;
  TColor FColor = clWindow;
  TColor FDisabledColor = clGrayText;
  TColor FFontColor = clWindowText;

  bool FSelected = false;
  std::string UndoText;
  bool FUndoAvailable = false;
  int FLetterHeight = 0;
  int FCaretWidth = 1;
  bool CaretCreated = false;
  bool CaretOn = false;
  QTimer CaretBlink;
  QRect FTextRect;
  QMenu* Menu = nullptr;
  QAction* MenuItems[8] = {};
};
