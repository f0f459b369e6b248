/*
 * Paints a combo box by itself and borrows a real one, the editor in its slot, only while it is in
 * use. Taking the focus calls Activate, which frees the editor from the control it served, copies
 * settings, items and text into it and lays it over this control. Deactivate copies index and text
 * back and hides it. In between, the setters keep their value here and pass it on to the open
 * editor, while the editor reports through EditorListClicked and EditorTextChanged.
 * UpdatingFromEditor stops an index that came from the editor from being written back to it.
 */
#include "components/combos/combo_control.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <qdrawutil.h>

#include "components/combos/inplace_combo.h"
#include "platform/codepage.h"
#include "platform/sjis_bytes.h"
#include "platform/system_colors.h"

namespace {

// The sunken client edge around the control.
constexpr int cEdge = 2;

// QFontInfo gives pixels for a font set in points too, where QFont::pixelSize() would return -1.
int FontPixelHeight(const QFont& Font) { return QFontInfo(Font).pixelSize(); }

}  // namespace

// The second byte of a Shift-JIS character can equal an ASCII letter: テ is 0x83 0x65, and 0x65 is
// also 'e'. Upper-casing that byte would turn the character into ウ (0x83 0x45), so both bytes are
// passed over.
std::string ApplyEditCharCase(const std::string& Text, TEditCharCase Case) {
  if (Case == ecNormal) return Text;
  std::string out = Text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (IsSjisLeadByte(c) && i + 1 < out.size()) {
      ++i;  // a double-byte character holds no ASCII letter
      continue;
    }
    if (Case == ecUpperCase && c >= 'a' && c <= 'z') out[i] = static_cast<char>(c - 'a' + 'A');
    if (Case == ecLowerCase && c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

TInplaceCombo* TComboEditorSlot::Existing() const { return Instance.data(); }

// The editor is a child of the control it last served and is deleted with it. Instance is then
// null, and the next call makes a new editor.
TInplaceCombo* TComboEditorSlot::Editor() {
  if (Instance.isNull()) Instance = new TInplaceCombo(CustomButton);
  return Instance.data();
}

TComboControl::TComboControl(TComboEditorSlot& EditorSlot, bool TabStopOnWindow, QWidget* Parent)
    : QWidget(Parent), Slot(EditorSlot), BackColor(clWindow) {
  ItemList.SetChangeHandler([this](const TItemsChange& Change) { MirrorItemsChange(Change); });
  setMouseTracking(true);
  // Qt no longer clears the background, so paintEvent has to cover the whole control: frame, field
  // and button.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(TabStopOnWindow ? Qt::StrongFocus : Qt::ClickFocus);
  resize(145, ComboHeight());
  FitHeight();
}

TComboControl::~TComboControl() {
  // The editor sits in this control and goes with it; it must not call back into a
  // control that is half destroyed.
  if (TInplaceCombo* editor = Slot.Existing(); editor != nullptr && editor->Served() == this) editor->SetServed(nullptr);
  IsActive = false;
}

// Returns the editor only while it is open on this control. The setters use this as their test, so
// a shared editor serving another control is never touched.
TInplaceCombo* TComboControl::OpenEditor() const {
  TInplaceCombo* editor = Slot.Existing();
  return IsActive && editor != nullptr && editor->Served() == this ? editor : nullptr;
}

std::string TComboControl::ItemText(int I) const {
  return I >= 0 && I < ItemList.Count() ? ItemList.Strings(I) : std::string();
}

// --- Geometry -------------------------------------------------------------------------

QRect TComboControl::ClientArea() const { return rect().adjusted(cEdge, cEdge, -cEdge, -cEdge); }

QRect TComboControl::ButtonRect() const {
  const QRect client = ClientArea();
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  // QRect::right() is the last column inside, hence the + 1. In a control 145 wide the client area
  // spans 2 to 142; a scroll bar of 17 puts the button at 126 to 142.
  return QRect(client.right() + 1 - scrollBar, client.top(), scrollBar, client.height());
}

int TComboControl::ItemHeight() const {
  // Only the owner-draw style uses the stored height; the others follow the font, and
  // SetItemHeight does not change how high they are.
  return Kind == TComboStyleKind::OwnerDrawFixed ? StoredItemHeight : FontPixelHeight(font());
}

int TComboControl::ComboHeight() const {
  const int borders = Kind == TComboStyleKind::OwnerDrawFixed ? 6 : 8;
  return ItemHeight() + borders;  // the window border is one pixel high
}

void TComboControl::FitHeight() {
  // The minimum height is tested too: after the constructor's resize() the height already fits but
  // is not yet fixed.
  if (height() != ComboHeight() || minimumHeight() != ComboHeight()) setFixedHeight(ComboHeight());
}

// The height passed in is ignored, as the style and the font or item height determine it.
void TComboControl::SetBounds(int Left, int Top, int Width, int) {
  setGeometry(Left, Top, Width, ComboHeight());
}

void TComboControl::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  if (TInplaceCombo* editor = OpenEditor()) editor->setGeometry(rect());
}

// --- Items, index and text ------------------------------------------------------------

void TComboControl::SetItems(const std::vector<std::string>& List) {
  ItemList.Assign(List);
  SetItemIndex(ItemList.IndexOf(CurrentText));
}

void TComboControl::CopyItemsToEditor(TInplaceCombo& Editor) const {
  // Refilling keeps the edit text, as the platform's list reset did.
  const QString text = Editor.currentText();
  QStringList items;
  items.reserve(ItemList.Count());
  for (const std::string& s : ItemList.List()) items.append(SjisToQString(s));
  Editor.clear();
  Editor.addItems(items);
  // Clearing an editable box also empties its text, so it is put back. The selected index is not
  // kept; SetItemIndex and CopySettingsToEditor set it after this call.
  if (Editor.isEditable()) Editor.setEditText(text);
}

void TComboControl::MirrorItemsChange(const TItemsChange& Change) {
  // The list has already changed when this runs, so the new texts are read from ItemList at the
  // positions given.
  if (TInplaceCombo* editor = OpenEditor()) {
    switch (Change.Kind) {
      case TItemsChange::Inserted:
        editor->insertItem(Change.A, SjisToQString(ItemList.Strings(Change.A)));
        break;
      case TItemsChange::Deleted:
        editor->removeItem(Change.A);
        break;
      case TItemsChange::Exchanged:
      case TItemsChange::Replaced:
        editor->setItemText(Change.A, SjisToQString(ItemList.Strings(Change.A)));
        if (Change.Kind == TItemsChange::Exchanged)
          editor->setItemText(Change.B, SjisToQString(ItemList.Strings(Change.B)));
        break;
      case TItemsChange::Moved:
        // B is the position after the removal. Moving 0 to 2 in a, b, c leaves b, c and then
        // inserts a at 2, which gives b, c, a.
        editor->removeItem(Change.A);
        editor->insertItem(Change.B, SjisToQString(ItemList.Strings(Change.B)));
        break;
      case TItemsChange::Cleared:
      case TItemsChange::Reordered:
        CopyItemsToEditor(*editor);
        break;
    }
  }
  if (Change.Kind == TItemsChange::Cleared) SetItemIndex(-1);
  // When the chosen item gets a new text, selecting the same index again brings CurrentText up to
  // date.
  if (Change.Kind == TItemsChange::Replaced && Kind == TComboStyleKind::DropDownList && Change.A == Index)
    SetItemIndex(Index);
}

void TComboControl::SetItemIndex(int Value) {
  const bool inRange = Value >= -1 && Value < ItemList.Count();
  // The editor's items are refilled before the index is set, so that the index means the same item
  // in both lists. An index reported by the editor itself skips this.
  if (TInplaceCombo* editor = OpenEditor(); editor != nullptr && !UpdatingFromEditor && inRange) {
    CopyItemsToEditor(*editor);
    editor->setCurrentIndex(Value);
  }
  if (!inRange) return;
  Index = Value;
  // With -1 the editable style keeps its text, which need not be in the list; the other styles can
  // show only an item and become empty.
  if (Value >= 0)
    CurrentText = ItemList.Strings(Value);
  else if (Kind != TComboStyleKind::DropDown)
    CurrentText.clear();
  UpdateCustomButtons();
  update();
}

void TComboControl::PushTextToEditor(TInplaceCombo& Editor) const {
  const QString text = SjisToQString(CurrentText);
  if (Editor.currentText() == text) return;  // rewriting it would lose the caret and selection
  if (Editor.isEditable())
    Editor.setEditText(text);
  else
    Editor.setCurrentIndex(Index);
}

void TComboControl::SetText(const std::string& Value) {
  // Index follows the text. With items A and B, setting C gives index -1 in every style; the
  // editable style keeps C, the others end up empty.
  Index = ItemList.IndexOf(Value);
  std::string text = Value;
  if (Index < 0 && Kind != TComboStyleKind::DropDown) text.clear();
  CurrentText = ApplyEditCharCase(text, Case);
  if (TInplaceCombo* editor = OpenEditor())
    PushTextToEditor(*editor);
  else
    update();
  UpdateCustomButtons();
}

void TComboControl::Clear() {
  // The list is emptied first, so that SetText finds no item and leaves the index at -1.
  ItemList.Clear();
  SetText(std::string());
}

// --- Settings -------------------------------------------------------------------------

void TComboControl::SetItemHeight(int Value) {
  if (Value <= 0) return;
  StoredItemHeight = Value;
  FitHeight();
  // ItemHeight() is passed instead of Value because the styles that are not owner-drawn still take
  // their height from the font.
  if (TInplaceCombo* editor = OpenEditor()) editor->SetItemHeight(ItemHeight());
}

void TComboControl::SetDropDownCount(int Value) {
  DropCount = Value;
  if (TInplaceCombo* editor = OpenEditor()) editor->setMaxVisibleItems(Value);
}

void TComboControl::SetAutoDropDownWidth(bool Value) {
  AutoWidth = Value;
  if (TInplaceCombo* editor = OpenEditor()) editor->SetAutoDropDownWidth(Value);
}

void TComboControl::SetAutoDropAddWidth(int Value) {
  AddWidth = Value;
  if (TInplaceCombo* editor = OpenEditor()) editor->SetAutoDropAddWidth(Value);
}

void TComboControl::SetQuickSelect(bool Value) {
  Quick = Value;
  if (TInplaceCombo* editor = OpenEditor()) editor->SetQuickSelect(Value);
}

void TComboControl::SetMaxLength(int Value) {
  MaxLen = Value;
  if (TInplaceCombo* editor = OpenEditor()) editor->SetMaxLength(Value);
}

void TComboControl::SetSorted(bool Value) {
  if (Value == ItemList.Sorted()) return;
  ItemList.SetSorted(Value);
  // Sorting moved the items: the index follows its text.
  if (Index >= 0) Index = ItemList.IndexOf(CurrentText);
  update();
}

void TComboControl::SetCharCase(TEditCharCase Value) {
  if (Value == Case) return;
  Case = Value;
  if (TInplaceCombo* editor = OpenEditor()) editor->SetCharCase(Value);
  // Setting the text again applies the new letter case to it. Going back to ecNormal does not
  // restore the earlier letters.
  SetText(CurrentText);
}

void TComboControl::SetColor(std::int32_t Value) {
  BackColor = Value;
  if (TInplaceCombo* editor = OpenEditor()) {
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, ColorToQColor(Value));
    editor->setPalette(palette);
  } else {
    update();
  }
}

void TComboControl::ApplyCursor() {
  setCursor(CursorShape);
  if (TInplaceCombo* editor = OpenEditor()) editor->setCursor(CursorShape);
}

void TComboControl::SetCursor(Qt::CursorShape Value) {
  CursorShape = Value;
  ApplyCursor();
}

void TComboControl::SetHint(const std::string& Value) {
  HintText = Value;
  SetShowHint(HintShown);
}

void TComboControl::SetShowHint(bool Value) {
  HintShown = Value;
  const QString tip = Value ? SjisToQString(HintText) : QString();
  setToolTip(tip);
  if (TInplaceCombo* editor = OpenEditor()) editor->setToolTip(tip);
}

void TComboControl::SetPopupMenu(QMenu* Value) { Menu = Value; }

void TComboControl::SetTabStop(bool Value) {
  TabStopValue = Value;
  // While the editor is open the policy stays as Activate set it; Deactivate then applies the
  // stored value.
  if (!IsActive) setFocusPolicy(Value ? Qt::StrongFocus : Qt::ClickFocus);
}

void TComboControl::setVisible(bool Visible) {
  QWidget::setVisible(Visible);
  // Deactivate returns the widget to this state if its visibility differs by then.
  RememberedVisible = Visible;
}

void TComboControl::SetStyleKind(TComboStyleKind Value) {
  if (Value == Kind) return;
  Kind = Value;
  // The text is taken from the chosen item under the new style, so typed text that matches no item
  // (index -1) is lost.
  SetText(ItemText(Index));
  StyleChanged();
  if (TInplaceCombo* editor = OpenEditor()) {
    editor->SetStyleKind(Value);
    editor->setCurrentIndex(Index);
    if (editor->isEditable()) editor->setEditText(SjisToQString(CurrentText));
    editor->UpdateCustomButton();
  } else {
    update();
  }
  FitHeight();
}

// --- Selection ------------------------------------------------------------------------

int TComboControl::SelStart() const {
  if (const TInplaceCombo* editor = OpenEditor()) return editor->EditSelStart();
  return SelectionStart;
}

int TComboControl::SelLength() const {
  if (const TInplaceCombo* editor = OpenEditor()) return editor->EditSelLength();
  return SelectionLength;
}

std::string TComboControl::SelText() const {
  if (Kind != TComboStyleKind::DropDown) return std::string();
  if (const TInplaceCombo* editor = OpenEditor()) return QStringToSjis(editor->EditSelText());
  // Start and length count QString characters, not bytes, so the text is converted before it is
  // cut: start 1, length 1 of 日本 gives 本, which is two bytes in Shift-JIS.
  return QStringToSjis(SjisToQString(CurrentText).mid(SelectionStart, SelectionLength));
}

void TComboControl::SetSelStart(int Value) {
  if (Kind != TComboStyleKind::DropDown || Value == SelectionStart) return;
  // In the open editor this also sets the selected length to 0, so set the start first and the
  // length after it.
  if (TInplaceCombo* editor = OpenEditor()) editor->SetEditSelection(Value, 0);
  SelectionStart = Value;
}

void TComboControl::SetSelLength(int Value) {
  if (Kind != TComboStyleKind::DropDown || Value == SelectionLength) return;
  if (TInplaceCombo* editor = OpenEditor()) editor->SetEditSelection(editor->EditSelStart(), Value);
  SelectionLength = Value;
}

// --- Events ---------------------------------------------------------------------------

void TComboControl::FireEnter() {
  if (OnEnter) OnEnter(this);
}

void TComboControl::Change() {
  UpdateCustomButtons();
  if (OnChange) OnChange(this);
}

bool TComboControl::CustomButtonWanted(int, int) const { return false; }

bool TComboControl::Focused() const {
  const TInplaceCombo* editor = OpenEditor();
  return editor != nullptr && editor->hasFocus();
}

void TComboControl::EditorListClicked(int EditorIndex) {
  // The OnClick handler may delete this control or close the editor, so both are checked again
  // before going on.
  const QPointer<TComboControl> guard(this);
  if (TInplaceCombo* editor = OpenEditor()) editor->UpdateCustomButton();
  // Without the flag SetItemIndex would refill the list the user has just chosen from.
  UpdatingFromEditor = true;
  SetItemIndex(EditorIndex);
  UpdatingFromEditor = false;
  if (OnClick) OnClick(this);
  // The choice also replaced the editor's text.
  if (guard != nullptr && OpenEditor() != nullptr) EditorTextChanged();
}

void TComboControl::EditorTextChanged() {
  if (TInplaceCombo* editor = OpenEditor()) {
    // The text is stored before Change, so an OnChange handler already reads the new one. If
    // SetText altered it, PushTextToEditor writes it back to the editor.
    SetText(QStringToSjis(editor->currentText()));
    Change();
  }
}

// --- Opening and closing --------------------------------------------------------------

void TComboControl::CopySettingsToEditor(TInplaceCombo& Editor) const {
  // The order counts: the style decides whether the editor is editable, which CopyItemsToEditor
  // depends on, and the index can only be set once the items are in.
  Editor.SetStyleKind(Kind);
  CopyItemsToEditor(Editor);
  QPalette palette = Editor.palette();
  palette.setColor(QPalette::Base, ColorToQColor(BackColor));
  Editor.setPalette(palette);
  Editor.setCursor(CursorShape);
  Editor.setMaxVisibleItems(DropCount);
  Editor.setFont(font());
  Editor.setToolTip(HintShown ? SjisToQString(HintText) : QString());
  Editor.SetMaxLength(MaxLen);
  Editor.SetCharCase(Case);
  Editor.SetAutoDropDownWidth(AutoWidth);
  Editor.SetAutoDropAddWidth(AddWidth);
  Editor.SetItemHeight(ItemHeight());
  Editor.setCurrentIndex(Index);
  Editor.UpdateCustomButton();
}

void TComboControl::Activate() {
  TInplaceCombo* editor = Slot.Editor();
  if (editor->Served() == this) return;
  // The other control must copy its index and text back before this one overwrites the editor's
  // contents.
  if (TComboControl* other = editor->Served(); other != nullptr && other->IsActive) other->Deactivate();
  editor->SetQuickSelect(Quick);
  editor->SetServed(this);
  // setParent() hides a widget, so the show() below is needed even if the editor was visible
  // before.
  if (editor->parentWidget() != this) editor->setParent(this);
  CopySettingsToEditor(*editor);
  // Setting the index replaced the edit text, so text that is not in the list has to be set after
  // it.
  if (Kind == TComboStyleKind::DropDown) editor->setEditText(SjisToQString(CurrentText));
  // The editor covers the whole control, its frame over the control's own edge.
  editor->setGeometry(rect());
  editor->show();
  editor->raise();
  setFocusPolicy(Qt::ClickFocus);
  // Set last: until now OpenEditor returns nullptr, so signals raised while the editor is being
  // filled do not reach the control's text or its OnChange.
  IsActive = true;
}

void TComboControl::Deactivate() {
  TInplaceCombo* editor = OpenEditor();
  if (editor == nullptr) return;
  // Both values are read before anything is stored. The text goes in after the index because typed
  // text may differ from the item, and SetText then finds the index that belongs to it.
  const int editorIndex = editor->currentIndex();
  const std::string editorText = QStringToSjis(editor->currentText());
  UpdatingFromEditor = true;
  SetItemIndex(editorIndex);
  UpdatingFromEditor = false;
  SetText(editorText);
  SetSelStart(0);
  SetSelLength(0);
  if (isVisible() != RememberedVisible) QWidget::setVisible(RememberedVisible);
  // Cleared before the editor is hidden: hiding can move the focus, and a nested call of
  // Deactivate then returns at once.
  IsActive = false;
  editor->SetServed(nullptr);
  editor->hide();
  repaint();
  setFocusPolicy(TabStopValue ? Qt::StrongFocus : Qt::ClickFocus);
  if (OnExit) OnExit(this);
}

void TComboControl::focusInEvent(QFocusEvent* Event) {
  QWidget::focusInEvent(Event);
  if (TInplaceCombo* editor = OpenEditor()) {
    editor->setFocus(Event->reason());  // already open: the editor keeps the focus
    return;
  }
  Activate();
  // Moving the focus can run handlers that delete this control, so FireEnter is called only if it
  // still exists.
  const QPointer<TComboControl> guard(this);
  if (TInplaceCombo* editor = OpenEditor()) editor->setFocus(Event->reason());
  if (guard != nullptr) FireEnter();
}

void TComboControl::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  if (Event->type() == QEvent::FontChange) {
    FitHeight();
    if (TInplaceCombo* editor = OpenEditor()) {
      editor->setFont(font());
      editor->SetItemHeight(ItemHeight());
      PushTextToEditor(*editor);
    }
    update();
  } else if (Event->type() == QEvent::EnabledChange) {
    if (!isEnabled()) {
      if (TInplaceCombo* editor = OpenEditor()) {
        editor->hide();
        // Does nothing if hiding the editor has already closed it.
        Deactivate();
      }
    }
    update();
  }
}

// --- Mouse ----------------------------------------------------------------------------

void TComboControl::ForwardPressToEditor(TInplaceCombo& Editor, const QMouseEvent& Event) const {
  // The editor opens its list from a press on its arrow (anywhere on a list style).
  QPoint at = Event.position().toPoint();
  // In an editable box a press on the text would only place the caret, so the press is moved to
  // the middle of the arrow.
  if (Editor.isEditable()) {
    QStyleOptionComboBox option;
    option.initFrom(&Editor);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    at = Editor.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &Editor).center();
  }
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), Editor.mapToGlobal(QPointF(at)), Qt::LeftButton,
                    Qt::LeftButton, Event.modifiers());
  QCoreApplication::sendEvent(&Editor, &press);
}

void TComboControl::mousePressEvent(QMouseEvent* Event) {
  QWidget::mousePressEvent(Event);
  const QPoint at = Event->position().toPoint();
  const QRect button = ButtonRect();
  if (Event->button() == Qt::LeftButton) {
    // setFocus runs focusInEvent, which calls Activate, so the editor is normally open on the next
    // lines. If the focus was not given, OpenEditor returns nullptr and the press goes no further.
    if (!IsActive) setFocus(Qt::MouseFocusReason);
    const bool onArrow = QRect(button.topLeft(), button.size() + QSize(1, 1)).contains(at);  // edges included
    if (TInplaceCombo* editor = OpenEditor(); editor != nullptr && (Kind != TComboStyleKind::DropDown || onArrow))
      ForwardPressToEditor(*editor, *Event);
  } else if (Event->button() == Qt::RightButton) {
    if (Kind != TComboStyleKind::DropDown || at.x() >= button.left()) return;
    if (!IsActive) setFocus(Qt::MouseFocusReason);
    TInplaceCombo* editor = OpenEditor();
    if (editor == nullptr || editor->lineEdit() == nullptr) return;
    QLineEdit* edit = editor->lineEdit();
    // mapFrom needs this control to be an ancestor of the line edit, which holds because Activate
    // made the editor its child.
    const QPoint inEdit = edit->mapFrom(this, at);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(inEdit), edit->mapToGlobal(QPointF(inEdit)), Qt::RightButton,
                      Qt::RightButton, Event->modifiers());
    QCoreApplication::sendEvent(edit, &press);
  }
}

void TComboControl::mouseReleaseEvent(QMouseEvent* Event) {
  QWidget::mouseReleaseEvent(Event);
  if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint())) UpdateCustomButtons();
}

void TComboControl::mouseMoveEvent(QMouseEvent* Event) {
  QWidget::mouseMoveEvent(Event);
  const bool overText = Kind == TComboStyleKind::DropDown && Event->position().x() < ButtonRect().left();
  // Sets the widget's cursor directly and leaves CursorShape alone, so the chosen shape returns
  // over the button.
  setCursor(overText ? Qt::IBeamCursor : CursorShape);
}

// --- Painting -------------------------------------------------------------------------

void TComboControl::DrawItem(QPainter& Canvas, int I, TOwnerDrawState State, const QRect& Rect) {
  if (OnDrawItem)
    OnDrawItem(this, Canvas, I, Rect, State);
  else
    DefaultDrawItem(Canvas, I, Rect, State, 2, 0);
}

void TComboControl::DefaultDrawItem(QPainter& Canvas, int I, const QRect& Rect, TOwnerDrawState State, int DX,
                                    int DY) {
  Canvas.setPen((State & odDisabled) ? ColorToQColor(clGrayText) : palette().color(QPalette::Text));
  // Only indexes past the end stop here. With -1 the editable style still draws CurrentText, and
  // the others draw an empty text over the filled field.
  if (I >= ItemList.Count()) return;
  const std::string text = Kind == TComboStyleKind::DropDown ? CurrentText : ItemText(I);
  Canvas.save();
  Canvas.fillRect(Rect, Canvas.brush());
  Canvas.setClipRect(Rect, Qt::IntersectClip);
  // The rectangle is far larger than needed, and the clip set above cuts long text off at the edge
  // of Rect.
  const QRect at(Rect.left() + DX, Rect.top() + DY, std::max(0, Rect.width() - DX) + 4096, Rect.height() + 4096);
  Canvas.drawText(at, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, SjisToQString(text));
  Canvas.restore();
}

void TComboControl::DrawArrow(QPainter& Canvas) const {
  QStyleOption option;
  option.initFrom(this);
  option.rect = ButtonRect();
  option.state |= QStyle::State_Raised;
  if (!isEnabled()) option.state &= ~QStyle::State_Enabled;
  style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &Canvas, this);
  option.rect = ButtonRect().adjusted(3, 3, -3, -3);
  style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &Canvas, this);
}

void TComboControl::paintEvent(QPaintEvent*) {
  if (IsActive) return;  // the editor covers the control
  QPainter canvas(this);
  qDrawWinPanel(&canvas, rect(), palette(), true);
  const QRect client = ClientArea();
  // The field ends where the button begins: with the client area from 2 and the button from 126 it
  // is 124 wide.
  const QRect field(client.left(), client.top(), ButtonRect().left() - client.left(), client.height());
  canvas.setFont(font());
  canvas.setBrush(ColorToQColor(BackColor));
  canvas.fillRect(field, canvas.brush());
  const TOwnerDrawState state = isEnabled() ? odDefault : odDisabled;
  switch (Kind) {
    case TComboStyleKind::DropDownList:
      DefaultDrawItem(canvas, Index, field, state, 2, 2);
      break;
    case TComboStyleKind::DropDown:
      DefaultDrawItem(canvas, Index, field, state, 1, 1);
      break;
    case TComboStyleKind::OwnerDrawFixed:
      // With no item chosen the handler is not called, and the field stays filled with the
      // background colour.
      if (Index >= 0) {
        canvas.setPen(palette().color(QPalette::Text));
        DrawItem(canvas, Index, state, field.adjusted(1, 1, -1, -1));
      }
      break;
  }
  DrawArrow(canvas);
}
