#pragma once
// A two-column property list painted by itself: each row shows an item's caption in
// the key column and its value in the value column. Rows are grouped in named sections
// (with header rows when BreakBySection is on) and nested by level with expand and
// collapse glyphs. One in-place editor moves from row to row and edits the current
// item's value, with a drop-down button or an ellipsis button by the item's style; the
// drop-down list is a TPropGridPopupList. A value typed or picked is committed through
// the item's OnValueChanging (which may refuse it) and reported by OnValueChange.
//
// Item changes that alter the rows (key, value, style, level, section, visibility …)
// rebuild the row list; between BeginUpdate and EndUpdate of the items the rebuild waits
// and runs once at the end.

#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QToolButton>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "components/controls/control_types.h"
#include "platform/system_colors.h"

class QLabel;
class QScrollBar;

enum TPropGridStyle : std::uint8_t {
  psEdit,
  psCombo,
  psComboList,
  psBooleanComboList,
  psYesNoComboList,
  psColorCombo,
  psColorComboList,
  psEllipsis,
  psColorEllipsis,
  psFileNameEllipsis,
};
const char* PropGridStyleName(TPropGridStyle Style);

class TPropGrid;
class TPropGridItems;

class TPropGridItem {
public:
  using TNeedValueEvent =
      std::function<void(TPropGridItem& Sender, const std::string& Name, std::string& Value, bool& Canceled)>;
  using TValueChangingEvent =
      std::function<void(TPropGridItem& Sender, const std::string& Name, std::string& Value, bool& Update)>;
  using TValueChangeEvent = std::function<void(TPropGridItem& Sender, const std::string& Name,
                                               const std::string& BeforeValue, const std::string& AfterValue)>;
  using TDrawCellEvent = std::function<void(TPropGridItem& Sender, const std::string& Name, const std::string& Value,
                                            QPainter& Canvas, const QRect& Rect)>;
  using TDrawItemEvent =
      std::function<void(TPropGridItem& Sender, const std::string& Name, int ItemIndex, const std::string& ItemValue,
                         QPainter& Canvas, const QRect& Rect, bool Selected)>;

  explicit TPropGridItem(TPropGridItems& Collection);
  TPropGridItem(const TPropGridItem&) = delete;
  TPropGridItem& operator=(const TPropGridItem&) = delete;

  TPropGridItems& Collection() const { return *Owner; }
  int Index() const;
  // The grid's object name, ".", the item's name.
  std::string NamePath() const;

  TColor KeyFontColor() const { return FKeyFontColor; }
  void SetKeyFontColor(TColor Value);
  TColor ValueFontColor() const { return FValueFontColor; }
  void SetValueFontColor(TColor Value);
  bool EditorReadOnly() const { return FEditorReadOnly; }
  void SetEditorReadOnly(bool Value) { FEditorReadOnly = Value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool Value);
  const std::string& Key() const { return FKey; }
  void SetKey(const std::string& Value);
  int Level() const { return FLevel; }
  void SetLevel(int Value);
  // A Qt input mask (the editor's mask syntax here).
  const std::string& Mask() const { return FMask; }
  void SetMask(const std::string& Value) { FMask = Value; }
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value) { FMaxLength = Value; }
  const std::string& Name() const { return FName; }
  // Trimmed; throws EComponentError "Item Name is Null" or "Duplicate Item Name".
  void SetName(const std::string& Value);
  const std::string& Note() const { return FNote; }
  void SetNote(const std::string& Value) { FNote = Value; }
  const std::vector<std::string>& PickList() const { return FPickList; }
  void SetPickList(const std::vector<std::string>& Value);
  const std::string& Section() const { return FSection; }
  void SetSection(const std::string& Value);
  TPropGridStyle Style() const { return FStyle; }
  void SetStyle(TPropGridStyle Value);
  std::int32_t Tag = 0;
  const std::string& Value() const { return FValue; }
  void SetValue(const std::string& Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

  // Copies key, value, name, style, expanded, level, mask, max length, note, pick list,
  // visibility, tag and enabled, in one update of the collection.
  void Assign(const TPropGridItem& Source);

  TNeedValueEvent OnNeedValue;
  TValueChangingEvent OnValueChanging;
  TValueChangeEvent OnValueChange;
  TDrawCellEvent OnDrawCell;
  TDrawItemEvent OnDrawItem;

private:
  friend class TPropGrid;
  friend class TPropGridItems;
  void Changed();

  TPropGridItems* Owner;
  TColor FKeyFontColor = clWindowText;
  TColor FValueFontColor = clNavy;
  bool FEditorReadOnly = false, FEnabled = true, FExpanded = true, FVisible = true;
  std::string FKey, FMask, FName, FNote, FSection, FValue;
  int FLevel = 0, FMaxLength = 0;
  std::vector<std::string> FPickList;
  TPropGridStyle FStyle = psEdit;
  // Worked out by the rebuild.
  bool Shown = true, HasChildren = false;
  bool SectionOpen = true;  // meaningful on the first item of a run of one section
};

class TPropGridItems {
public:
  explicit TPropGridItems(TPropGrid& Grid);
  ~TPropGridItems();
  TPropGridItems(const TPropGridItems&) = delete;
  TPropGridItems& operator=(const TPropGridItems&) = delete;

  TPropGrid& Grid() const { return *Owner; }
  int Count() const { return static_cast<int>(List.size()); }
  // Throws std::out_of_range "Items[<index>]: Invalid Index" outside 0 .. Count - 1.
  TPropGridItem& GetItem(int Index) const;
  TPropGridItem& operator[](int Index) const { return GetItem(Index); }
  // A new item named "Item" + the lowest number no other item carries.
  TPropGridItem& Add();
  void Delete(int Index);
  void Clear();
  void BeginUpdate();
  void EndUpdate();

  // The collection editor's columns "Name", "Section", "Lvl", "Key", "Style", "Value".
  static const char* const ColumnNames[6];
  std::string ColumnText(int Index, int Column) const;

private:
  friend class TPropGridItem;
  friend class TPropGrid;
  void Changed();
  static std::string Folded(const std::string& Name);
  bool NameTaken(const std::string& Folded) const { return Names.count(Folded) != 0; }
  void ForgetName(const std::string& Name);

  TPropGrid* Owner;
  std::vector<std::unique_ptr<TPropGridItem>> List;
  // Every item by its case-folded name (names are unique), so a lookup by name folds
  // only the name asked for.
  std::unordered_map<std::string, TPropGridItem*> Names;
  int NextNumber = 1;                          // no lower "ItemN" is free
  int UpdateCount = 0;
  bool Pending = false;
};

// The drop-down list of a grid row: a top-level tool window over the grid that reports
// how it was closed.
class TPropGridPopupList : public QListWidget {
public:
  using TPopupCloseEvent = std::function<void(QObject* Sender, QWidget* ActiveTo, int Key)>;
  explicit TPropGridPopupList(QWidget* Parent = nullptr);

  bool Dropped() const { return FDropped; }
  // Shows the list at a screen point, kept inside WorkArea (moved left or up, never
  // beyond its left or top edge).
  void Popup(QPoint ScreenPos, const QRect& WorkArea);
  void HidePopup();
  static QPoint FitInto(QPoint Pos, QSize Size, const QRect& WorkArea);

  TPopupCloseEvent OnPopupClose;

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

private:
  void CloseUp(QWidget* ActiveTo, int Key);
  bool FDropped = false;
  bool Busy = false;
  int PressedRow = -1;
};

class TPropGrid : public QFrame {
public:
  using TSelectRowEvent = std::function<void(TPropGrid& Sender, int Index, const std::string& SectionName)>;

  explicit TPropGrid(QWidget* Parent = nullptr);
  ~TPropGrid() override;

  TPropGridItems& Items() { return *FItems; }
  const TPropGridItems& Items() const { return *FItems; }

  bool AutoUpdate = false;
  std::vector<std::string> BooleanList{"True", "False"};
  std::vector<std::string> YesNoList{"Yes", "No"};
  std::vector<std::string> DefaultColorPickList;
  int DropDownCount = 5;
  TSelectRowEvent OnSelectRow;

  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  bool BreakBySection() const { return FBreakBySection; }
  void SetBreakBySection(bool Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  int KeyColWidth() const { return FKeyColWidth; }
  void SetKeyColWidth(int Value);
  int RowHeight() const { return FRowHeight; }
  void SetRowHeight(int Value);

  TPropGridItem* ItemByName(const std::string& Name) const;
  int SelectedIndex() const;
  void SelectItem(int Index);
  void ExpandItem(int Index);
  void ExpandSection(const std::string& Name);
  void CollapseSection(const std::string& Name);

  // The displayed rows: an item index, or -(i + 1) for the header of the section whose
  // first item is i.
  const std::vector<int>& Rows() const { return RowList; }
  int CurrentRow() const { return FCurrentRow; }
  int TopRow() const { return FTopRow; }
  int FullyVisibleRows() const { return FullRows; }
  int PartlyVisibleRows() const { return PartRows; }
  // The painted area (inside the border, left of the scroll bar), in widget coordinates.
  QRect ClientRect() const;
  // Times the row list was rebuilt (a measure for the batched updates).
  std::int64_t RebuildCount() const { return Rebuilds; }

  QLineEdit* Editor() const { return FEditor; }
  QToolButton* DropDownButton() const { return FDropButton; }
  QToolButton* EllipsisButton() const { return FEllipsisButton; }
  TPropGridPopupList* PopupList() const { return FPopup; }
  QLabel* HintWindow() const { return FHint; }

  // Colour rows: the entry name of a value text ("" without one), "$" + eight upper-case
  // hexadecimal digits of an integer text ("" for a blank text or one that is no integer).
  std::string ColorName(const TPropGridItem& Item, const std::string& Value) const;
  static std::string ColorText(const std::string& Value);
  const std::vector<std::string>& ColorEntries(const TPropGridItem& Item) const;

  // Commits the editor's text to the current item (what Enter and leaving do).
  void CommitEditor();
  void DropDown();
  void EllipsisClick();

  // Scroll codes of the vertical scroll bar.
  enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTop, scBottom };
  void ScrollBy(TScrollCode Code, int Position = 0);

protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  friend class TPropGridItems;
  class TEditor;
  class TListDelegate;
  void Rebuild();
  void SetCurrentRow(int Row);
  void PlaceEditor();
  void UpdateScrollRange();
  void ComputeVisibleRows();
  int ClientWidth() const { return ClientRect().width(); }
  int ClientHeight() const { return ClientRect().height(); }
  int RowOfItem(int Index) const;
  int RowAt(int Y) const;
  void PaintRow(QPainter& P, int Row, int Y);
  void PaintValueCell(QPainter& P, TPropGridItem& Item, int Y);
  void PaintSwatch(QPainter& P, int X, int Y, const std::string& Value);
  void ToggleSection(int Row);
  void MoveFromEditor(bool Backwards);
  void EditorKey(QKeyEvent* Event, bool& Handled);
  void EditorDoubleClick();
  void PopupClosed(QWidget* ActiveTo, int Key);
  void ShowHint(const QRect& Cell, const std::string& Text, int Width, int Row, int Column);
  void HideHint();
  bool RecoverFromRefusal();
  bool DropStyle(TPropGridStyle S) const { return S >= psCombo && S <= psColorComboList; }
  bool EllipsisStyle(TPropGridStyle S) const { return S >= psEllipsis; }
  bool ColorComboStyle(TPropGridStyle S) const { return S == psColorCombo || S == psColorComboList; }
  std::string EditorShowText(const TPropGridItem& Item) const;
  std::vector<std::string> ListEntries(const TPropGridItem& Item) const;

  std::unique_ptr<TPropGridItems> FItems;
  TBorderStyle FBorderStyle = bsSingle;
  bool FBreakBySection = false;
  TColor FColor = clBtnFace;
  int FKeyColWidth = 150;
  int FRowHeight = 15;

  std::vector<int> RowList;
  int FCurrentRow = 0, FTopRow = 0, FullRows = 0, PartRows = 0;
  TPropGridItem* CurrentItem = nullptr;
  std::string CurrentSection;
  bool DraggingDivider = false;
  static constexpr int MinDividerDistance = 30;
  std::int64_t Rebuilds = 0;

  QLineEdit* FEditor = nullptr;  // a TEditor
  QToolButton* FDropButton = nullptr;
  QToolButton* FEllipsisButton = nullptr;
  TPropGridPopupList* FPopup = nullptr;
  QLabel* FHint = nullptr;
  QScrollBar* FScrollBar = nullptr;
  QPixmap LineBitmap, MinusGlyph, PlusGlyph;
  bool PopupOpen = false, ExitSuppressed = false, ValueRefused = false, InValueEvent = false;
  bool PlacingEditor = false, IgnoreNextDrop = false;
  int HintRow = -1, HintColumn = -1;
};
