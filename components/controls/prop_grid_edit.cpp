// The property grid's painting, its in-place editor with the drop-down and ellipsis
// buttons, the drop-down list, committing values and the hint for cut-off texts.
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

#include "components/controls/prop_grid.h"
#include "platform/codepage.h"
#include "platform/float_text.h"

namespace {
QColor C(TColor Color) { return ColorToQColor(Color); }

// 9 x 9: a black square outline on white with a bar across, and a second bar down for plus.
QPixmap MakeGlyph(bool Plus) {
  QImage img(9, 9, QImage::Format_RGB32);
  img.fill(Qt::white);
  for (int i = 0; i < 9; ++i) {
    img.setPixel(i, 0, 0xFF000000u), img.setPixel(i, 8, 0xFF000000u);
    img.setPixel(0, i, 0xFF000000u), img.setPixel(8, i, 0xFF000000u);
  }
  // The bars run from 2 to 6, which leaves one white pixel between them and the outline at 0 and
  // 8.
  for (int x = 2; x < 7; ++x) img.setPixel(x, 4, 0xFF000000u);
  if (Plus)
    for (int y = 2; y < 7; ++y) img.setPixel(4, y, 0xFF000000u);
  return QPixmap::fromImage(img);
}

// 10 x 10 button glyphs on a transparent ground.
QPixmap MakeButtonGlyph(bool Ellipsis) {
  QImage img(10, 10, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  if (Ellipsis) {
    // Three square dots of 2 x 2 pixels, at x 1, 4 and 7, in rows 4 and 5.
    for (int x : {1, 4, 7})
      for (int dy = 4; dy <= 5; ++dy)
        for (int dx = 0; dx < 2; ++dx) img.setPixel(x + dx, dy, 0xFF000000u);
  } else {
    // A triangle pointing down: row i + 3 runs from i + 1 to 7 - i, so the rows are 7, 5, 3 and 1
    // pixels wide and the tip sits at x = 4.
    for (int i = 0; i <= 3; ++i)
      for (int x = i + 1; x < 8 - i; ++x) img.setPixel(x, i + 3, 0xFF000000u);
  }
  return QPixmap::fromImage(img);
}

// Pick lists hold lines such as "Red=255". Only the first '=' splits. A line without one is all
// key, because substr then gets npos as its length.
std::string Key(const std::string& Line) { return Line.substr(0, Line.find('=')); }
// The part after the first '='. A line without one has an empty value, just like a line that ends
// in '='.
std::string Val(const std::string& Line) {
  const std::size_t eq = Line.find('=');
  return eq == std::string::npos ? std::string() : Line.substr(eq + 1);
}
}  // namespace

// The frameless editor: its keys and double clicks go to the grid first.
class TPropGrid::TEditor : public QLineEdit {
public:
  explicit TEditor(TPropGrid& Grid) : QLineEdit(&Grid), G(Grid) { setFrame(false); }

protected:
  // EditorKey sets handled for the keys it uses up; the rest go on to the normal line editing.
  void keyPressEvent(QKeyEvent* Event) override {
    bool handled = false;
    G.EditorKey(Event, handled);
    if (!handled) QLineEdit::keyPressEvent(Event);
  }
  void mouseDoubleClickEvent(QMouseEvent* Event) override {
    QLineEdit::mouseDoubleClickEvent(Event);
    G.EditorDoubleClick();
  }
  // Gaining the focus starts a fresh edit, so a suppressed exit or a refusal left from before no
  // longer counts.
  void focusInEvent(QFocusEvent* Event) override {
    G.ExitSuppressed = false;
    G.ValueRefused = false;
    QLineEdit::focusInEvent(Event);
  }
  void focusOutEvent(QFocusEvent* Event) override {
    QLineEdit::focusOutEvent(Event);
    // Leaving the editor commits its text, unless the grid's own code takes the focus away for a
    // moment: the drop-down sets PopupOpen, and a value handler runs under ExitSuppressed.
    if (!G.ExitSuppressed && !G.PopupOpen) G.CommitEditor();
  }

private:
  TPropGrid& G;
};

// Draws the drop-down entries as the row's style asks.
class TPropGrid::TListDelegate : public QStyledItemDelegate {
public:
  explicit TListDelegate(TPropGrid& Grid) : QStyledItemDelegate(&Grid), G(Grid) {}
  void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    const bool selected = Option.state & QStyle::State_Selected;
    const QRect r = Option.rect;
    P->save();
    P->fillRect(r, C(selected ? clHighlight : clWindow));
    P->setPen(C(selected ? clHighlightText : clWindowText));
    // Pick lists and handlers work with Shift-JIS strings, so the text is converted back before it
    // is compared or passed on.
    const std::string text = QStringToSjis(Index.data().toString());
    TPropGridItem* item = G.CurrentItem;
    const bool colour = item && (G.ColorComboStyle(item->Style()));
    // A handler of the item comes before the built-in drawing. Background and pen are already set
    // for it, and save and restore around the call undo what it changes on the painter.
    if (item && item->OnDrawItem) {
      item->OnDrawItem(*item, item->Name(), Index.row(), text, *P, r, selected);
    } else if (colour) {
      P->drawText(QRect(r.left() + 15, r.top() + 1, r.width(), r.height()), Qt::AlignLeft | Qt::AlignTop,
                  Index.data().toString());
      // The list shows only names, so the colour comes from the entry with the same key. The first
      // match wins; without one, value stays empty and the swatch is white.
      std::string value;
      for (const std::string& line : G.ColorEntries(*item))
        if (Key(line) == text) {
          value = Val(line);
          break;
        }
      G.PaintSwatch(*P, r.left() + 2, r.top() + 2, value);
    } else {
      P->drawText(QRect(r.left() + 2, r.top() + 1, r.width(), r.height()), Qt::AlignLeft | Qt::AlignTop,
                  Index.data().toString());
    }
    P->restore();
  }
  // DropDown sizes the popup from this same FRowHeight - 1 for each row, so the two must change
  // together.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {10, G.FRowHeight - 1};
  }

private:
  TPropGrid& G;
};

// --- The drop-down list ---

TPropGridPopupList::TPropGridPopupList(QWidget* Parent) : QListWidget(Parent) {
  setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
  setFrameShape(QFrame::Box);
  setLineWidth(1);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setUniformItemSizes(true);
  // The closed list is parked far off the screen; HidePopup puts it back there.
  move(-10000, -10000);
}

// Pushes the popup left and up until it fits. right() and bottom() are the last pixels inside,
// hence the + 1. With an area of 0 to 1919, a 100 wide popup at x = 1850 moves to 1820. If it is
// larger than the area, the left and top edges win and it runs over at the other side.
QPoint TPropGridPopupList::FitInto(QPoint Pos, QSize Size, const QRect& WorkArea) {
  int x = Pos.x(), y = Pos.y();
  if (x + Size.width() > WorkArea.right() + 1) x = WorkArea.right() + 1 - Size.width();
  if (y + Size.height() > WorkArea.bottom() + 1) y = WorkArea.bottom() + 1 - Size.height();
  return {std::max(x, WorkArea.left()), std::max(y, WorkArea.top())};
}

// Busy covers the whole sequence, as hiding, showing and focusing can raise focus events that
// focusOutEvent would otherwise take for the user leaving. The size must be set before, because
// the fitting uses it.
void TPropGridPopupList::Popup(QPoint ScreenPos, const QRect& WorkArea) {
  Busy = true;
  if (isVisible()) hide();
  // An invalid area means no screen was found; the position is then used as it is.
  move(WorkArea.isValid() ? FitInto(ScreenPos, size(), WorkArea) : ScreenPos);
  show();
  raise();
  setFocus(Qt::PopupFocusReason);
  FDropped = true;
  Busy = false;
}

// Hides without reporting. FDropped is cleared before hide(), so a focus loss caused by hiding
// cannot lead to a second close.
void TPropGridPopupList::HidePopup() {
  Busy = true;
  FDropped = false;
  hide();
  move(-10000, -10000);
  Busy = false;
}

// The way to close that also tells the owner. FDropped makes it report once for each drop, even
// when a key, a click and a focus loss follow each other. The list is hidden before the callback,
// which may then move the focus freely. Key 27 means cancelled, 13 means taken.
void TPropGridPopupList::CloseUp(QWidget* ActiveTo, int Key) {
  if (!FDropped) return;
  HidePopup();
  if (OnPopupClose) OnPopupClose(this, ActiveTo, Key);
}

// Escape cancels; both Enter keys take the current row. Other keys move through the list as usual.
void TPropGridPopupList::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Escape || Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
    CloseUp(this, Event->key() == Qt::Key_Escape ? 27 : 13);
    return;
  }
  QListWidget::keyPressEvent(Event);
}

void TPropGridPopupList::mousePressEvent(QMouseEvent* Event) {
  // Such a press counts as taking the current row, not as cancelling. The widget under the pointer
  // is passed on so that PopupClosed can tell whether it was the drop-down button.
  if (!rect().contains(Event->position().toPoint())) {
    // A press outside the popup: the platform ends the mode; Qt hands the press on.
    CloseUp(QApplication::widgetAt(Event->globalPosition().toPoint()), 13);
    return;
  }
  PressedRow = currentRow();
  QListWidget::mousePressEvent(Event);
}

void TPropGridPopupList::mouseReleaseEvent(QMouseEvent* Event) {
  QListWidget::mouseReleaseEvent(Event);
  // Only a release over the current row chooses it. On empty ground, or on a row that is not
  // current, the list stays open.
  const QListWidgetItem* under = itemAt(Event->position().toPoint());
  if (under && row(under) == currentRow()) CloseUp(this, 13);
  PressedRow = -1;
}

// Losing the focus to something else closes the list and takes the current row. Changes made by
// Popup and HidePopup themselves are skipped through Busy.
void TPropGridPopupList::focusOutEvent(QFocusEvent* Event) {
  QListWidget::focusOutEvent(Event);
  if (!Busy && FDropped && Event->reason() != Qt::PopupFocusReason) CloseUp(QApplication::focusWidget(), 13);
}

// --- The grid ---

TPropGrid::TPropGrid(QWidget* Parent) : QFrame(Parent), FItems(std::make_unique<TPropGridItems>(*this)) {
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setFocusPolicy(Qt::ClickFocus);
  // Without tracking, Qt sends moves only while a button is held, and neither the divider cursor
  // nor the hints would appear.
  setMouseTracking(true);
  setAutoFillBackground(false);
  FScrollBar = new QScrollBar(Qt::Vertical, this);
  FScrollBar->hide();
  connect(FScrollBar, &QScrollBar::valueChanged, this, [this](int V) { ScrollBy(scPosition, V); });
  FEditor = new TEditor(*this);
  // Out of sight until PlaceEditor finds an item row for it.
  FEditor->move(0, -10000);
  auto makeButton = [this](bool Ellipsis) {
    auto* b = new QToolButton(this);
    b->setIcon(QIcon(MakeButtonGlyph(Ellipsis)));
    b->setIconSize(QSize(10, 10));
    // A click on a button must not take the focus from the editor, since losing it would commit
    // the text.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::ArrowCursor);
    b->resize(FRowHeight - 1, FRowHeight - 1);
    b->move(-10000, 0);
    b->hide();
    return b;
  };
  FDropButton = makeButton(false);
  FEllipsisButton = makeButton(true);
  connect(FDropButton, &QToolButton::clicked, this, [this] { DropDown(); });
  connect(FEllipsisButton, &QToolButton::clicked, this, [this] { EllipsisClick(); });
  FPopup = new TPropGridPopupList(this);
  FPopup->setItemDelegate(new TListDelegate(*this));
  FPopup->OnPopupClose = [this](QObject*, QWidget* ActiveTo, int Key) { PopupClosed(ActiveTo, Key); };
  // A tool tip window of its own, so the text can reach beyond the grid's edges.
  FHint = new QLabel(this, Qt::ToolTip);
  FHint->setAutoFillBackground(true);
  FHint->setPalette(QPalette(C(clInfoBk)));
  FHint->setFrameStyle(QFrame::Box);
  FHint->hide();
  MinusGlyph = MakeGlyph(false);
  PlusGlyph = MakeGlyph(true);
  // The grid watches itself here; see eventFilter.
  installEventFilter(this);
}

TPropGrid::~TPropGrid() {
  // The editor goes first, while the items it commits to still exist.
  CurrentItem = nullptr;
  // With CurrentItem null, a focus loss while the editor goes finds nothing to commit.
  delete FEditor;
  // PlaceEditor and PopupClosed test this pointer and return when it is null, should they still be
  // called during the teardown.
  FEditor = nullptr;
}

// The area inside the frame, less the scroll bar. isVisibleTo asks whether the bar would show
// along with the grid, so the result is also right while the grid itself is still hidden.
QRect TPropGrid::ClientRect() const {
  QRect r = contentsRect();
  if (FScrollBar && FScrollBar->isVisibleTo(this)) r.setRight(r.right() - FScrollBar->sizeHint().width());
  return r;
}

void TPropGrid::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  setFrameStyle(Value == bsSingle ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
  // The frame changes the client area, so everything is laid out again; null tells resizeEvent
  // that there is no real event for the base class.
  resizeEvent(nullptr);
}

void TPropGrid::SetBreakBySection(bool Value) {
  if (FBreakBySection == Value) return;
  FBreakBySection = Value;
  Rebuild();
}

void TPropGrid::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  update();
}

void TPropGrid::SetKeyColWidth(int Value) {
  if (FKeyColWidth == Value) return;
  FKeyColWidth = Value;
  PlaceEditor();
  update();
}

// Heights up to 2 are ignored, because the editor is FRowHeight - 2 high and must keep at least
// one pixel. The buttons are squares one pixel smaller than the row.
void TPropGrid::SetRowHeight(int Value) {
  if (FRowHeight == Value || Value <= 2) return;
  FRowHeight = Value;
  FDropButton->resize(Value - 1, Value - 1);
  FEllipsisButton->resize(Value - 1, Value - 1);
  UpdateScrollRange();
  PlaceEditor();
  update();
}

// Also called with null by SetBorderStyle. The scroll range is updated first, because a visible
// bar narrows the client area that the row line and the editor are fitted to.
void TPropGrid::resizeEvent(QResizeEvent* Event) {
  if (Event) QFrame::resizeEvent(Event);
  const QRect c = contentsRect();
  const int w = FScrollBar->sizeHint().width();
  FScrollBar->setGeometry(c.right() + 1 - w, c.top(), w, c.height());
  UpdateScrollRange();
  // The line under ordinary rows, drawn once for the full width: face colour with every odd pixel
  // in shadow colour. At least one pixel wide, so the image stays valid when the grid has no room.
  const QImage line = [&] {
    QImage img(std::max(1, ClientWidth()), 1, QImage::Format_RGB32);
    img.fill(C(clBtnFace));
    for (int x = 1; x < img.width(); x += 2) img.setPixelColor(x, 0, C(clBtnShadow));
    return img;
  }();
  LineBitmap = QPixmap::fromImage(line);
  PlaceEditor();
}

// PlaceEditor does nothing while the grid is hidden, so changes made before are caught up here.
void TPropGrid::showEvent(QShowEvent* Event) {
  QFrame::showEvent(Event);
  UpdateScrollRange();
  PlaceEditor();
}

void TPropGrid::changeEvent(QEvent* Event) {
  QFrame::changeEvent(Event);
  if (Event->type() == QEvent::FontChange) {
    // The hint is a window, and Qt does not hand a parent's font down to windows by itself.
    FHint->setFont(font());
    FEditor->setFont(font());
    UpdateScrollRange();
    update();
  }
}

// Brings a colour number to one form, "$" and eight hex digits, so that values can be compared as
// text: " 255 " gives "$000000FF" and "-1" gives "$FFFFFFFF". Blank text or text that is no number
// gives an empty string, which callers read as "no colour".
std::string TPropGrid::ColorText(const std::string& Value) {
  std::size_t b = 0, e = Value.size();
  while (b < e && Value[b] == ' ') ++b;
  while (e > b && Value[e - 1] == ' ') --e;
  std::int32_t v = 0;
  if (b == e || !TryStrToInt(std::string_view(Value).substr(b, e - b), v)) return {};
  char text[16];
  std::snprintf(text, sizeof text, "$%08X", static_cast<unsigned>(v));
  return text;
}

// An item's own pick list replaces the default colours completely; the two are not merged.
const std::vector<std::string>& TPropGrid::ColorEntries(const TPropGridItem& Item) const {
  return Item.PickList().empty() ? DefaultColorPickList : Item.PickList();
}

// Compares the value as text, not as a number: an entry "Red=255" is not found for "$000000FF".
// The first matching entry wins, and no match gives an empty string.
std::string TPropGrid::ColorName(const TPropGridItem& Item, const std::string& Value) const {
  for (const std::string& line : ColorEntries(Item))
    if (Val(line) == Value) return Key(line);
  return {};
}

// What the editor shows for a stored value: the name for colour combos if there is one, otherwise
// the value itself. CommitEditor turns names back into values.
std::string TPropGrid::EditorShowText(const TPropGridItem& Item) const {
  if (!ColorComboStyle(Item.Style())) return Item.Value();
  const std::string name = ColorName(Item, Item.Value());
  return name.empty() ? Item.Value() : name;
}

// --- Painting ---

void TPropGrid::PaintSwatch(QPainter& P, int X, int Y, const std::string& Value) {
  std::int32_t v = 0;
  const std::string text = ColorText(Value);
  const bool known = !text.empty() && TryStrToInt(std::string_view(text), v);
  P.setPen(Qt::black);
  // Text that is no number is shown as a white square rather than left out.
  P.setBrush(known ? C(v) : QColor(Qt::white));
  P.drawRect(X, Y, 9, 9);  // (X, Y) to (X + 10, Y + 10) exclusive of the far edge
  P.setBrush(Qt::NoBrush);
}

// Draws the value of a row that is not current; on the current row the editor lies over the cell.
// A cell handler replaces all built-in drawing and starts with the pen in the item's value colour.
void TPropGrid::PaintValueCell(QPainter& P, TPropGridItem& Item, int Y) {
  const int w = ClientWidth();
  const QRect textBox(FKeyColWidth + 2, Y + 2, w - FKeyColWidth - 4, FRowHeight - 2);
  P.setPen(C(Item.ValueFontColor()));
  if (Item.OnDrawCell) {
    Item.OnDrawCell(Item, Item.Name(), Item.Value(), P, QRect(QPoint(FKeyColWidth + 1, Y + 1), QPoint(w - 2, Y + FRowHeight - 2)));
    return;
  }
  const QString value = SjisToQString(Item.Value());
  switch (Item.Style()) {
    case psColorCombo:
    case psColorComboList: {
      // The name comes first, then the number in its "$" form. A value that is neither leaves the
      // text empty next to a white swatch.
      std::string shown = ColorName(Item, Item.Value());
      if (shown.empty() && !Item.Value().empty()) shown = ColorText(Item.Value());
      P.drawText(QRect(FKeyColWidth + 16, Y + 2, w, FRowHeight), Qt::AlignLeft | Qt::AlignTop, SjisToQString(shown));
      PaintSwatch(P, FKeyColWidth + 2, Y + 2, Item.Value());
      break;
    }
    case psColorEllipsis:
      // Unlike the colour combos, an empty value here draws no swatch at all.
      if (!Item.Value().empty()) {
        P.drawText(QRect(FKeyColWidth + 16, Y + 2, w, FRowHeight), Qt::AlignLeft | Qt::AlignTop,
                   SjisToQString(ColorText(Item.Value())));
        PaintSwatch(P, FKeyColWidth + 2, Y + 2, Item.Value());
      }
      break;
    case psFileNameEllipsis:
      // Cutting in the middle keeps both the start of the path and the file name readable.
      P.drawText(textBox, Qt::AlignLeft | Qt::AlignTop, P.fontMetrics().elidedText(value, Qt::ElideMiddle, textBox.width()));
      break;
    default: P.drawText(textBox, Qt::AlignLeft | Qt::AlignTop, value); break;
  }
}

// Draws one row with its top at Y. A RowList entry of 0 or more is an index into the item list; a
// negative one is a section heading that stands for the section's first item.
void TPropGrid::PaintRow(QPainter& P, int Row, int Y) {
  const int w = ClientWidth();
  const int entry = RowList[static_cast<std::size_t>(Row)];
  const bool current = Row == FCurrentRow;
  const int indent = FBreakBySection ? 10 : 0;
  if (entry < 0) {
    // The - 1 lets index 0 have a negative form too: entry -1 is item 0, entry -4 is item 3.
    const TPropGridItem& first = *FItems->List[static_cast<std::size_t>(-entry - 1)];
    QFont bold = P.font();
    bold.setBold(true);
    P.save();
    P.setFont(bold);
    P.setPen(C(clPurple));
    P.drawText(QRect(13, Y + 2, w - 13, FRowHeight), Qt::AlignLeft | Qt::AlignTop, SjisToQString(first.Section()));
    P.restore();
    P.drawPixmap(2, Y + 3, first.SectionOpen ? MinusGlyph : PlusGlyph);
  } else {
    TPropGridItem& item = *FItems->List[static_cast<std::size_t>(entry)];
    P.save();
    // Keeps a long key from running over the divider into the value column.
    P.setClipRect(QRect(QPoint(2, Y + 2), QPoint(FKeyColWidth - 2, Y + FRowHeight - 2)));
    P.setPen(C(item.Shown && item.Enabled() ? item.KeyFontColor() : clGrayText));
    // Each level moves the key 10 pixels in, and so does the section layout: level 2 under a
    // heading starts at 2 * 10 + 13 + 10 = 43, with its glyph at 32. The mouse code repeats these
    // offsets, so they must change together.
    P.drawText(QRect(item.Level() * 10 + 13 + indent, Y + 2, FKeyColWidth, FRowHeight), Qt::AlignLeft | Qt::AlignTop,
               SjisToQString(item.Key()));
    P.restore();
    if (item.HasChildren) P.drawPixmap(item.Level() * 10 + 2 + indent, Y + 3, item.Expanded() ? MinusGlyph : PlusGlyph);
    // The current row gets only a plain ground, as the editor and its button cover the cell.
    if (current) P.fillRect(QRect(QPoint(FKeyColWidth, Y + 1), QPoint(w - 1, Y + FRowHeight - 1)), C(clWindow));
    else PaintValueCell(P, item, Y);
    const int top = current ? Y + 1 : Y;
    P.setPen(C(clBtnShadow));
    P.drawLine(FKeyColWidth - 2, top, FKeyColWidth - 2, Y + FRowHeight - 1);
    P.setPen(Qt::white);
    P.drawLine(FKeyColWidth - 1, top, FKeyColWidth - 1, Y + FRowHeight - 1);
  }
  const int bottom = Y + FRowHeight - 1;
  // The black line above the current row and the white one below it make it look sunken; the other
  // rows end in the dotted line.
  if (Row + 1 == FCurrentRow) {
    P.setPen(Qt::black);
    P.drawLine(0, bottom, w - 1, bottom);
  } else if (current) {
    P.setPen(Qt::white);
    P.drawLine(0, bottom, w - 1, bottom);
  } else {
    P.drawPixmap(0, bottom, LineBitmap);
  }
  // The top row has no black line above it inside the view, so it goes without this shadow.
  if (current && Row > FTopRow) {
    // under the black line that ends the row above
    P.setPen(C(clBtnShadow));
    P.drawLine(0, Y, w - 1, Y);
  }
  if (current) {
    P.setPen(Qt::black);
    P.drawLine(0, Y, 0, bottom);
    P.setPen(C(clBtnShadow));
    P.drawLine(1, Y, 1, bottom);
  }
}

void TPropGrid::paintEvent(QPaintEvent* Event) {
  QFrame::paintEvent(Event);
  // Skips painting while the editor is being moved. PlaceEditor asks for a repaint after clearing
  // the flag, so nothing stays unpainted.
  if (PlacingEditor) return;
  QPainter p(this);
  const QRect c = ClientRect();
  p.fillRect(c, C(FColor));
  if (RowList.empty()) return;
  // From here on, coordinates count from the client area's corner, as PaintRow and the mouse code
  // expect.
  p.translate(c.topLeft());
  p.setClipRect(QRect(QPoint(0, 0), c.size()));
  p.setFont(font());
  const int count = static_cast<int>(RowList.size());
  // PartRows includes a row cut off at the bottom, while FullRows, used for scrolling, does not.
  for (int r = FTopRow; r < std::min(count, FTopRow + PartRows); ++r) PaintRow(p, r, (r - FTopRow) * FRowHeight);
}

// --- The editor's place ---

void TPropGrid::PlaceEditor() {
  // The editor is placed only in a visible grid; showEvent calls again once it appears.
  if (!isVisible() || !FEditor) return;
  PlacingEditor = true;
  const QPoint o = ClientRect().topLeft();
  const int row = FCurrentRow;
  // The editor belongs on an item row only. A section heading, a row out of range or a missing
  // item sends it out of sight and hides both buttons.
  const bool itemRow = row >= 0 && row < static_cast<int>(RowList.size()) && RowList[static_cast<std::size_t>(row)] >= 0 &&
                       CurrentItem != nullptr;
  if (!itemRow) {
    // Moved away rather than hidden, because Qt takes the focus from a widget that is hidden.
    FEditor->move(0, -10000);
    FDropButton->hide();
    FEllipsisButton->hide();
    PlacingEditor = false;
    update();
    return;
  }
  const TPropGridItem& item = *CurrentItem;
  const int y = (row - FTopRow) * FRowHeight;
  const int cellWidth = ClientWidth() - FKeyColWidth;
  QToolButton* button = !item.Enabled() ? nullptr
                        : DropStyle(item.Style())    ? FDropButton
                        : EllipsisStyle(item.Style()) ? FEllipsisButton
                                                      : nullptr;
  // The current row may be scrolled out of view. The editor then keeps its width but is parked
  // above, and the button is hidden.
  const bool offScreen = y < 0 || row >= FTopRow + PartRows;
  // With a client width of 200, a key column of 80 and rows of 16, the editor starts at 81. Beside
  // a button it is 120 - 1 - 16 = 103 wide and ends at 183; the button covers 185 to 199.
  FEditor->setGeometry(o.x() + FKeyColWidth + 1, offScreen ? -10000 : o.y() + y + 1,
                       std::max(1, cellWidth - 1 - (button ? FRowHeight : 0)), FRowHeight - 2);
  for (QToolButton* b : {FDropButton, FEllipsisButton}) {
    if (b == button && !offScreen) {
      b->move(o.x() + ClientWidth() - FRowHeight + 1, o.y() + y + 1);
      b->show();
    } else {
      b->hide();
    }
  }
  const TPropGridStyle s = item.Style();
  // For these styles the text can come from the list only, so typing is blocked. The plain colour
  // combo is not among them and also takes typed names and numbers.
  const bool listStyle = s == psComboList || s == psBooleanComboList || s == psYesNoComboList || s == psColorComboList;
  FEditor->setReadOnly(!item.Enabled() || listStyle || item.EditorReadOnly());
  PlacingEditor = false;
  // With the list open, taking the focus back would close it.
  if (!PopupOpen) FEditor->setFocus();
  update();
}

// --- Values ---

void TPropGrid::CommitEditor() {
  // Writes the editor's text to the current item if it differs. InValueEvent stops a second commit
  // when the OnValueChanging handler does something that makes the editor lose the focus, such as
  // opening a dialog.
  if (!CurrentItem || !FEditor || InValueEvent) return;
  TPropGridItem& item = *CurrentItem;
  const std::string text = QStringToSjis(FEditor->text());
  const TPropGridStyle s = item.Style();
  std::string value;
  // A known name becomes its entry's value, and anything else is read as a number: "255" becomes
  // "$000000FF". Text that is neither becomes an empty value.
  if (ColorComboStyle(s)) {
    bool named = false;
    for (const std::string& line : ColorEntries(item))
      if (Key(line) == text) {
        value = Val(line);
        named = true;
        break;
      }
    if (!named) value = ColorText(text);
  } else if (s == psColorEllipsis) {
    value = ColorText(text);
    // Compared in the common form, so an item holding "255" does not count as changed when the
    // editor shows "$000000FF".
    if (value == ColorText(item.Value())) return;
  } else {
    value = text;
  }
  if (value == item.Value()) return;
  if (item.OnValueChanging) {
    bool update = true;
    // The handler gets colours as "$" numbers, whatever form the pick list uses, and may change
    // the value or refuse it through update.
    if (ColorComboStyle(s)) value = ColorText(value);
    InValueEvent = true;
    try {
      item.OnValueChanging(item, item.Name(), value, update);
    } catch (...) {
      // The flag must be cleared here as well, or no later commit would get past the check at the
      // top.
      InValueEvent = false;
      throw;
    }
    InValueEvent = false;
    // A refusal puts the old value back into the editor. ValueRefused then keeps Enter from moving
    // on, and makes the next key or click on the grid return to the editor.
    if (!update) {
      FEditor->setText(SjisToQString(EditorShowText(item)));
      ValueRefused = true;
      return;
    }
  }
  const std::string before = item.FValue;
  // Stored before OnValueChange runs, so a handler that reads the item sees the new value and gets
  // the old one as an argument.
  item.FValue = value;
  if (item.OnValueChange) item.OnValueChange(item, item.Name(), before, value);
  update();
}

// The texts offered for the style. Colour lists give only the names; CommitEditor and the delegate
// look the values up again.
std::vector<std::string> TPropGrid::ListEntries(const TPropGridItem& Item) const {
  switch (Item.Style()) {
    case psBooleanComboList: return BooleanList;
    case psYesNoComboList: return YesNoList;
    case psColorCombo:
    case psColorComboList: {
      std::vector<std::string> names;
      for (const std::string& line : ColorEntries(Item)) names.push_back(Key(line));
      return names;
    }
    default: return Item.PickList();
  }
}

void TPropGrid::DropDown() {
  // The press on the button that closed the open list also arrives as a click. It is swallowed
  // once, so the button closes the list instead of opening it again.
  if (IgnoreNextDrop) {
    IgnoreNextDrop = false;
    return;
  }
  if (!CurrentItem || !DropStyle(CurrentItem->Style()) || !CurrentItem->Enabled()) return;
  TPropGridItem& item = *CurrentItem;
  // The editor is about to lose the focus to the list, which must not commit the text; PopupClosed
  // lifts this again.
  ExitSuppressed = true;
  const std::vector<std::string> entries = ListEntries(item);
  const bool colour = ColorComboStyle(item.Style());
  // Colour entries are names, so they are matched with the name in the editor; other lists are
  // matched with the stored value.
  const std::string wanted = colour ? QStringToSjis(FEditor->text()) : item.Value();
  FPopup->clear();
  FPopup->setFont(font());
  const QFontMetrics fm(font());
  int widest = 0, selected = -1;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const QString t = SjisToQString(entries[i]);
    FPopup->addItem(t);
    widest = std::max(widest, fm.horizontalAdvance(t));
    // With duplicate entries the first one is preselected.
    if (selected < 0 && entries[i] == wanted) selected = static_cast<int>(i);
  }
  FPopup->setCurrentRow(selected);
  if (selected < 0) FPopup->clearSelection();
  // As wide as the value column, or wider if the longest entry needs it; colour entries need extra
  // room for the swatch.
  const int width = std::max(ClientWidth() - FKeyColWidth - 2, widest + (colour ? 28 : 10));
  // At least two rows, otherwise at most DropDownCount. With 20 entries, a limit of 8 and rows of
  // 16, the height is 15 * 8 + 2 = 122, the 2 being the frame's lines.
  const int shown = std::max(2, std::min(static_cast<int>(entries.size()), DropDownCount));
  const int height = (FRowHeight - 1) * shown + 2;
  FPopup->resize(width, height);
  FPopup->setVerticalScrollBarPolicy(static_cast<int>(entries.size()) > shown ? Qt::ScrollBarAsNeeded
                                                                               : Qt::ScrollBarAlwaysOff);
  // Set before the list appears, because the focus change it causes already asks for this flag.
  PopupOpen = true;
  // Its right edge one pixel inside the client area's, its top one row below the editor's.
  const QPoint at = mapToGlobal(QPoint(ClientRect().left() + ClientWidth() - 1 - width, FEditor->y() + FRowHeight));
  const QScreen* screen = this->screen();
  FPopup->Popup(at, screen ? screen->availableGeometry() : QRect());
}

void TPropGrid::PopupClosed(QWidget* ActiveTo, int Key) {
  PopupOpen = false;
  if (!FEditor) return;  // the grid is going
  QListWidgetItem* chosen = FPopup->currentItem();
  // Taking an entry puts it into the editor, and with AutoUpdate it is committed at once;
  // otherwise it waits for Enter or for the editor to lose the focus. Escape or no current row
  // leaves the text as it was.
  if (chosen && FPopup->currentRow() >= 0 && Key != 27) {
    FEditor->setText(chosen->text());
    FEditor->setFocus();
    if (AutoUpdate) CommitEditor();
  } else {
    FEditor->setFocus();
  }
  ExitSuppressed = false;
  // The click that follows this press must not drop the list again; DropDown uses the flag up.
  if (ActiveTo == FDropButton) IgnoreNextDrop = true;
}

// Lets the item's handler supply a value, for instance from a dialog. The suppressed exit keeps
// the half-edited text from being committed while the handler has the focus; a cancelled call
// leaves the text alone.
void TPropGrid::EllipsisClick() {
  if (!CurrentItem || !CurrentItem->Enabled()) return;
  TPropGridItem& item = *CurrentItem;
  ExitSuppressed = true;
  if (item.OnNeedValue) {
    std::string value = item.Value();
    bool canceled = false;
    item.OnNeedValue(item, item.Name(), value, canceled);
    if (!canceled) {
      FEditor->setText(SjisToQString(value));
      if (AutoUpdate) CommitEditor();
    }
  }
  FEditor->setFocus();
  ExitSuppressed = false;
}

// Changes only the editor's text; the value follows with the next commit. The two-way lists flip
// between their first two entries, and the plain colour combo asks the item's handler.
void TPropGrid::EditorDoubleClick() {
  if (!CurrentItem || !CurrentItem->Enabled()) return;
  TPropGridItem& item = *CurrentItem;
  const TPropGridStyle s = item.Style();
  if (s == psBooleanComboList || s == psYesNoComboList) {
    const std::vector<std::string>& list = s == psBooleanComboList ? BooleanList : YesNoList;
    if (list.size() < 2) return;
    const std::string text = QStringToSjis(FEditor->text());
    // Any text other than the first entry, even an empty one, goes to the first; only the first
    // goes to the second.
    FEditor->setText(SjisToQString(text != list[0] ? list[0] : list[1]));
  } else if (s == psColorCombo && item.OnNeedValue) {
    std::string value = item.Value();
    bool canceled = false;
    ExitSuppressed = true;
    item.OnNeedValue(item, item.Name(), value, canceled);
    ExitSuppressed = false;
    if (!canceled) {
      const std::string name = ColorName(item, value);
      FEditor->setText(SjisToQString(name.empty() ? value : name));
    }
  }
}

// Handled keeps a key from the line editor. Plain Up and Down are passed to the grid only if there
// is a row to go to; otherwise the line editor gets them.
void TPropGrid::EditorKey(QKeyEvent* Event, bool& Handled) {
  if (!CurrentItem) return;
  const TPropGridStyle s = CurrentItem->Style();
  const auto mods = Event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  switch (Event->key()) {
    case Qt::Key_Escape:
      FEditor->setText(SjisToQString(ColorComboStyle(s) ? ColorName(*CurrentItem, CurrentItem->Value())
                                                        : CurrentItem->Value()));
      FEditor->selectAll();
      Handled = true;
      return;
    case Qt::Key_Down:
      // Alt+Down opens the list, and is used up even for styles that have none, so it does not
      // change the row.
      if (mods & Qt::AltModifier) {
        if (DropStyle(s)) DropDown();
        Handled = true;
        return;
      }
      if (FCurrentRow + 1 < static_cast<int>(RowList.size())) {
        Handled = true;
        keyPressEvent(Event);
      }
      return;
    case Qt::Key_Up:
      if (FCurrentRow > 0) {
        Handled = true;
        keyPressEvent(Event);
      }
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Handled = true;
      if (mods & Qt::ControlModifier) {
        if (EllipsisStyle(s)) EllipsisClick();
        return;
      }
      // The commit comes first, because a refusal shows only afterwards in ValueRefused, and the
      // editor must then stay on its row.
      CommitEditor();
      if (!ValueRefused) MoveFromEditor(mods & Qt::ShiftModifier);
      return;
    default: return;
  }
}

// --- Keys and the mouse on the grid ---

bool TPropGrid::RecoverFromRefusal() {
  if (!ValueRefused) return false;
  ValueRefused = false;
  if (FCurrentRow < FTopRow || FCurrentRow >= FTopRow + FullRows) ScrollBy(scPosition, FCurrentRow);
  FEditor->setFocus();
  return true;
}

void TPropGrid::keyPressEvent(QKeyEvent* Event) {
  HideHint();
  if (RecoverFromRefusal()) return;
  const int count = static_cast<int>(RowList.size());
  switch (Event->key()) {
    case Qt::Key_Down:
      // On the last fully visible row the view moves first, so the new row does not end up below
      // the edge.
      if (FCurrentRow == FTopRow + FullRows - 1) ScrollBy(scLineDown);
      if (FCurrentRow + 1 < count) {
        // The commit writes to CurrentItem, so it must come before the row changes.
        CommitEditor();
        SetCurrentRow(FCurrentRow + 1);
        // Puts the row at the bottom of the view: with 10 full rows and row 25, the top becomes
        // 16, which shows 16 to 25.
        if (FCurrentRow >= FTopRow + FullRows) ScrollBy(scPosition, FCurrentRow - FullRows + 1);
      }
      PlaceEditor();
      return;
    case Qt::Key_Up:
      if (FCurrentRow == FTopRow) ScrollBy(scLineUp);
      if (FCurrentRow > 0) {
        CommitEditor();
        SetCurrentRow(FCurrentRow - 1);
        if (FCurrentRow < FTopRow) ScrollBy(scPosition, FCurrentRow);
      }
      PlaceEditor();
      return;
    case Qt::Key_Right:
    case Qt::Key_Left:
      if (FCurrentRow < count && RowList[static_cast<std::size_t>(FCurrentRow)] < 0) {
        const TPropGridItem& first = *FItems->List[static_cast<std::size_t>(-RowList[static_cast<std::size_t>(FCurrentRow)] - 1)];
        // Left acts only on an open section and Right only on a closed one, so a repeated key does
        // not flip it back.
        if (first.SectionOpen == (Event->key() == Qt::Key_Left)) ToggleSection(FCurrentRow);
      }
      return;
    default: QFrame::keyPressEvent(Event);
  }
}

void TPropGrid::mousePressEvent(QMouseEvent* Event) {
  HideHint();
  if (Event->button() != Qt::LeftButton || RowList.empty()) return;
  if (RecoverFromRefusal()) return;
  const QPoint pt = Event->position().toPoint() - ClientRect().topLeft();
  // A press near the divider starts a drag and touches neither the row nor the editor's text.
  if (std::abs(pt.x() - FKeyColWidth) <= 3) {
    DraggingDivider = true;
    return;
  }
  // Takes the focus from the editor, whose exit commits the text while the old row is still
  // current.
  setFocus();
  const int row = RowAt(pt.y());
  if (row < 0) return;
  if (row != FCurrentRow) {
    CommitEditor();
    SetCurrentRow(row);
  }
  const int entry = RowList[static_cast<std::size_t>(row)];
  if (entry < 0) {
    if (pt.x() < 10) {
      ToggleSection(row);
      return;
    }
  } else {
    TPropGridItem& item = *FItems->List[static_cast<std::size_t>(entry)];
    // The middle of the glyph that PaintRow draws: on level 1 under a heading it is drawn from 22
    // and the centre is 25, so 20 to 30 reacts.
    const int centre = item.Level() * 10 + 5 + (FBreakBySection ? 10 : 0);
    if (item.HasChildren && pt.x() < FKeyColWidth && std::abs(pt.x() - centre) <= 5) {
      item.SetExpanded(!item.Expanded());
      return;
    }
  }
  // The click made the cut-off row at the bottom current, so the view scrolls down before the
  // editor is placed.
  if (FCurrentRow == FTopRow + PartRows - 1 && PartRows > FullRows) ScrollBy(scPageDown);
  PlaceEditor();
}

// Qt sends this in place of the second press. A heading reacts over its whole width, an item only
// in the key column.
void TPropGrid::mouseDoubleClickEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton || RowList.empty()) return;
  const QPoint pt = Event->position().toPoint() - ClientRect().topLeft();
  const int row = RowAt(pt.y());
  if (row < 0) return;
  const int entry = RowList[static_cast<std::size_t>(row)];
  if (entry < 0) {
    ToggleSection(row);
  } else if (pt.x() < FKeyColWidth) {
    TPropGridItem& item = *FItems->List[static_cast<std::size_t>(entry)];
    if (item.HasChildren) item.SetExpanded(!item.Expanded());
  }
}

void TPropGrid::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint pt = Event->position().toPoint() - ClientRect().topLeft();
  if (DraggingDivider) {
    // Positions too close to either edge are ignored, so the divider stops there while the drag
    // goes on.
    if (pt.x() > MinDividerDistance && pt.x() < ClientWidth() - MinDividerDistance) SetKeyColWidth(pt.x());
    return;
  }
  setCursor(std::abs(pt.x() - FKeyColWidth) <= 2 ? Qt::SplitHCursor : Qt::ArrowCursor);
  const int row = RowAt(pt.y());
  if (row < 0 || RowList[static_cast<std::size_t>(row)] < 0) {
    HideHint();
    return;
  }
  const TPropGridItem& item = *FItems->List[static_cast<std::size_t>(RowList[static_cast<std::size_t>(row)])];
  const QFontMetrics fm(font());
  const int y = (row - FTopRow) * FRowHeight;
  if (pt.x() >= FKeyColWidth) {
    const int tw = fm.horizontalAdvance(SjisToQString(item.Value()));
    // No hint on the current row, where the editor shows the value, nor for colour combos, whose
    // cell shows a name instead of the raw value.
    if (row != FCurrentRow && !ColorComboStyle(item.Style()) && tw > ClientWidth() - FKeyColWidth) {
      ShowHint(QRect(FKeyColWidth - 1, y - 1, tw + 6, FRowHeight - 1), item.Value(), tw, row, 1);
      return;
    }
  } else {
    const int x = item.Level() * 10 + 13 + (FBreakBySection ? 10 : 0);
    const int tw = fm.horizontalAdvance(SjisToQString(item.Key()));
    // x is where PaintRow starts the key, so this is true exactly when the text passes the
    // divider.
    if (x + tw > FKeyColWidth) {
      ShowHint(QRect(x - 3, y - 1, tw + 5, FRowHeight - 1), item.Key(), tw, row, 0);
      return;
    }
  }
  HideHint();
}

void TPropGrid::ShowHint(const QRect& Cell, const std::string& Text, int, int Row, int Column) {
  // Moves within the same cell leave the hint as it is, instead of setting it again each time.
  if (HintRow == Row && HintColumn == Column && FHint->isVisible()) return;
  HintRow = Row, HintColumn = Column;
  FHint->setText(SjisToQString(Text));
  // The hint is a window, so its place is given in screen coordinates.
  FHint->setGeometry(QRect(mapToGlobal(Cell.topLeft() + ClientRect().topLeft()), Cell.size()));
  FHint->show();
}

void TPropGrid::HideHint() {
  if (FHint->isVisible()) FHint->hide();
  // No cell has the number -1, so the next hint is always set up anew.
  HintRow = HintColumn = -1;
}

void TPropGrid::mouseReleaseEvent(QMouseEvent*) { DraggingDivider = false; }

void TPropGrid::leaveEvent(QEvent* Event) {
  HideHint();
  QFrame::leaveEvent(Event);
}

bool TPropGrid::eventFilter(QObject* Watched, QEvent* Event) {
  // The arrow keys stay with the grid inside dialogs.
  if (Watched == this && Event->type() == QEvent::ShortcutOverride) {
    const int k = static_cast<QKeyEvent*>(Event)->key();
    // Accepting the override tells Qt to deliver the arrow as an ordinary key press instead of
    // trying it as a shortcut. The event itself still goes on to the base class.
    if (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Left || k == Qt::Key_Right) Event->accept();
  }
  return QFrame::eventFilter(Watched, Event);
}
