#include "components/combos/font_name_combo_box.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QAbstractListModel>
#include <QImage>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>

#include "components/combos/font_name_filter.h"
#include "components/combos/owner_draw_delegate.h"
#include "platform/codepage.h"
#include "platform/font_faces.h"
#include "platform/system_colors.h"

// The listed faces as the combo's model: one row per face, its name as the text.
class TFontListModel : public QAbstractListModel {
public:
  using QAbstractListModel::QAbstractListModel;

  const std::vector<const TScreenFont*>& Faces() const { return Rows; }
  // Rows point into Source, which the model keeps alive. The view hears of the rows
  // that changed, came or went at the end rather than of a reset, and the combo's
  // current entry (row Current, -1 for none) moves with its face to its new row, so the
  // combo sees neither a new selection nor a new text: a refill mostly lists the same
  // faces, and a reset or a moved selection costs the combo far more than the
  // filtering. Returns the row the current entry now has (-1 when its face went), which
  // a list widget must repaint.
  int Reset(std::shared_ptr<const std::vector<TScreenFont>> Source, std::vector<const TScreenFont*> Faces,
            int Current) {
    const int before = static_cast<int>(Rows.size());
    const int after = static_cast<int>(Faces.size());
    const TScreenFont* currentFace = Current >= 0 && Current < before ? Rows[static_cast<std::size_t>(Current)] : nullptr;
    if (after < before) {
      beginRemoveRows(QModelIndex(), after, before - 1);
      Rows.resize(static_cast<std::size_t>(after));
      endRemoveRows();
    }
    const int common = std::min(before, after);
    int first = 0;
    while (first < common && Rows[static_cast<std::size_t>(first)] == Faces[static_cast<std::size_t>(first)]) ++first;
    if (after > before) beginInsertRows(QModelIndex(), before, after - 1);
    Rows = std::move(Faces);
    if (after > before) endInsertRows();
    Holder = std::move(Source);
    const auto at = std::find(Rows.begin(), Rows.end(), currentFace);
    const int moved = currentFace != nullptr && Current < after && at != Rows.end() ? static_cast<int>(at - Rows.begin()) : -1;
    if (moved >= 0) changePersistentIndex(index(Current), index(moved));
    // The changed rows but the current one, whose face is the one the combo shows.
    if (moved >= first && moved < common) {
      if (first < moved) emit dataChanged(index(first), index(moved - 1));
      if (moved + 1 < common) emit dataChanged(index(moved + 1), index(common - 1));
    } else if (first < common) {
      emit dataChanged(index(first), index(common - 1));
    }
    return moved;
  }
  // The rows keep their place but ask for their size again.
  void RowsResized() { emit layoutChanged(); }

  int rowCount(const QModelIndex& Parent) const override {
    return Parent.isValid() ? 0 : static_cast<int>(Rows.size());
  }
  QVariant data(const QModelIndex& Index, int Role) const override {
    if (!Index.isValid() || Index.row() >= static_cast<int>(Rows.size())) return {};
    if (Role == Qt::DisplayRole || Role == Qt::EditRole) return Rows[static_cast<std::size_t>(Index.row())]->Face;
    return {};
  }

private:
  std::shared_ptr<const std::vector<TScreenFont>> Holder;
  std::vector<const TScreenFont*> Rows;
};

static void InitFontKindIcons() { Q_INIT_RESOURCE(font_kind_icons); }

namespace {

struct TFontKindIcons {
  QImage TrueType, Device;
};

const TFontKindIcons& FontKindIcons() {
  static const TFontKindIcons icons = [] {
    InitFontKindIcons();
    return TFontKindIcons{QImage(QStringLiteral(":/TrueTypeIcon"), "XPM"), QImage(QStringLiteral(":/DeviceTypeIcon"), "XPM")};
  }();
  return icons;
}

int FontPixelHeight(const QFont& Font) { return QFontInfo(Font).pixelSize(); }

const QImage* KindIcon(const TScreenFont& Face, TFontNameFilters Collect, TFontIconPriority Priority) {
  const TFontNameFilters kinds = GetFontKinds(Face);
  const bool printer = kinds.Contains(fnfPrinter) && Collect.Contains(fnfPrinter);
  const bool trueType = kinds.Contains(fnfTrueType) && Collect.Contains(fnfTrueType);
  const TFontKindIcons& icons = FontKindIcons();
  if (Priority == fipPrinter) return printer ? &icons.Device : trueType ? &icons.TrueType : nullptr;
  return trueType ? &icons.TrueType : printer ? &icons.Device : nullptr;
}

}  // namespace

void DrawFontItem(QPainter& Canvas, bool TextFontFace, TFontNameFilters Collect, const QRect& Rect, int Index,
                  const std::vector<const TScreenFont*>& Items, TFontIconPriority IconPriority, bool IconVisible,
                  bool Enabled) {
  Canvas.fillRect(Rect, Canvas.brush());
  if (Index < 0 || Index >= static_cast<int>(Items.size())) return;
  const TScreenFont& face = *Items[static_cast<std::size_t>(Index)];
  if (TextFontFace) {
    QFont font = Canvas.font();
    font.setFamily(MapFaceName(face.Name));
    Canvas.setFont(font);
  }
  int textLeft = Rect.left() + 2;
  if (IconVisible) {
    if (const QImage* icon = KindIcon(face, Collect, IconPriority))
      Canvas.drawImage(Rect.left() + 2, Rect.top() + (Rect.height() - icon->height()) / 2, *icon);
    textLeft = Rect.left() + 20;
  }
  if (!Enabled) Canvas.setPen(ColorToQColor(clGrayText));
  Canvas.drawText(QRect(textLeft, Rect.top(), std::max(0, Rect.right() + 1 - textLeft), Rect.height()),
                  Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, face.Face);
}

TFontNameComboBox::TFontNameComboBox(QWidget* Parent) : QComboBox(Parent), Model(new TFontListModel(this)) {
  setModel(Model);
  Visible.SetChangeHandler([this] { NamesChanged(Invisible, Visible); });
  Invisible.SetChangeHandler([this] { NamesChanged(Visible, Invisible); });
  connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) {
    Change();
    if (OnClick) OnClick(this);
  });
  RebuildList();
}

// The list widget is made when the list first opens: until then a refill only tells
// the model, which keeps the many refills of a panel being set up cheap.
QAbstractItemView* TFontNameComboBox::List() {
  if (ListMade) return view();
  ListMade = true;
  setItemDelegate(new TOwnerDrawDelegate(
      this,
      [this](QPainter& Canvas, int Row, const QRect& Rect, TOwnerDrawState State) {
        DrawFontItem(Canvas, OwnFace, Collect, Rect, Row, ListedFaces(), IconPrio, IconShown,
                     isEnabled() && !(State & odDisabled));
        return true;
      },
      [this] { return RowHeight; }));
  return view();
}

void TFontNameComboBox::showPopup() {
  List();
  ListOpen = true;
  QComboBox::showPopup();
}

void TFontNameComboBox::hidePopup() {
  QComboBox::hidePopup();
  ListOpen = false;
}

void TFontNameComboBox::RepaintLines() {
  update();
  if (ListMade) view()->viewport()->update();
}

const std::vector<const TScreenFont*>& TFontNameComboBox::ListedFaces() const { return Model->Faces(); }

int TFontNameComboBox::IndexOfFace(const QString& Face) const {
  const std::vector<const TScreenFont*>& faces = ListedFaces();
  for (std::size_t i = 0; i < faces.size(); ++i)
    if (faces[i]->Face.compare(Face, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

std::string TFontNameComboBox::Value() const {
  const int i = currentIndex();
  return i < 0 || i >= static_cast<int>(ListedFaces().size()) ? std::string() : ListedFaces()[static_cast<std::size_t>(i)]->Name;
}

void TFontNameComboBox::SetValue(const std::string& Name) { SelectFace(SjisToQString(Name)); }

void TFontNameComboBox::SelectFace(const QString& Face) {
  int i = std::max(IndexOfFace(Face), 0);
  if (i >= count()) i = -1;
  if (i == currentIndex()) return;
  setCurrentIndex(i);
  Change();
}

void TFontNameComboBox::Change() {
  if (Follower != nullptr) {
    QFont font = Follower->font();
    font.setFamily(MapFaceName(Value()));
    Follower->setFont(font);
  }
  if (OnChange) OnChange(this);
}

void TFontNameComboBox::RebuildList() {
  const int current = currentIndex();
  const TScreenFont* selected =
      current >= 0 && current < static_cast<int>(ListedFaces().size()) ? ListedFaces()[static_cast<std::size_t>(current)] : nullptr;
  std::shared_ptr<const std::vector<TScreenFont>> source = SharedScreenFontList();
  std::vector<const TScreenFont*> listed = FilterFontNames(*source, Visible, Invisible, Exclusive, Collect);
  const int moved = Model->Reset(std::move(source), std::move(listed), current);
  if (ListMade && moved >= 0) view()->update(Model->index(moved));
  // The entry followed its face when the face is still listed; otherwise the name is
  // looked for (a replaced screen font list) or the first face taken.
  int i = currentIndex();
  if (selected == nullptr || i < 0 || ListedFaces()[static_cast<std::size_t>(i)] != selected)
    i = std::max(selected != nullptr ? IndexOfFace(selected->Face) : -1, 0);
  if (i < count() && i != currentIndex()) setCurrentIndex(i);
  // The list was filled anew, so the selection counts as made again: the change runs
  // even when the face stays selected.
  Change();
}

void TFontNameComboBox::SetCollectFilters(TFontNameFilters Value) {
  if (Value == Collect) return;
  Collect = Value;
  RebuildList();
}

void TFontNameComboBox::SetExclusiveFilters(TFontNameFilters Value) {
  if (Value == Exclusive) return;
  // A face has one font type, so two of them would list nothing: the newly added one wins.
  for (TFontNameFilter basic : {fnfDevice, fnfVector, fnfRaster, fnfTrueType}) {
    if (!Value.Contains(basic) || Exclusive.Contains(basic)) continue;
    for (TFontNameFilter other : {fnfDevice, fnfVector, fnfRaster, fnfTrueType})
      if (other != basic) Value.Exclude(other);
    break;
  }
  Exclusive = Value;
  RebuildList();
}

void TFontNameComboBox::NamesChanged(TFontNameList& Other, const TFontNameList& Changed) {
  TFontNameList::TChangeHandler handler = Other.ChangeHandler();
  Other.SetChangeHandler(nullptr);
  Other.RemoveNamesOf(Changed);
  Other.SetChangeHandler(std::move(handler));
  RebuildList();
}

void TFontNameComboBox::SetVisibleFontNames(const std::vector<std::string>& Names) {
  if (Names != Visible.List()) Visible.Assign(Names);
}

void TFontNameComboBox::SetInvisibleFontNames(const std::vector<std::string>& Names) {
  if (Names != Invisible.List()) Invisible.Assign(Names);
}

void TFontNameComboBox::SetIconVisible(bool Value) {
  if (Value == IconShown) return;
  IconShown = Value;
  RepaintLines();
}

void TFontNameComboBox::SetIconPriority(TFontIconPriority Value) {
  if (Value == IconPrio) return;
  IconPrio = Value;
  RepaintLines();
}

void TFontNameComboBox::SetTextFontFace(bool Value) {
  if (Value == OwnFace) return;
  OwnFace = Value;
  RepaintLines();
}

void TFontNameComboBox::SetChangeControl(QWidget* Control) {
  if (Control == Follower) return;
  Follower = Control;
  if (Control != nullptr) SetValue(QStringToSjis(Control->font().family()));
}

void TFontNameComboBox::SetItemHeight(int Height) {
  if (Height == RowHeight) return;
  const std::string selected = Value();
  RowHeight = Height;
  if (ListMade) Model->RowsResized();
  updateGeometry();
  resize(width(), RowHeight + 6);
  if (RowHeight < FontPixelHeight(font())) {
    QFont smaller = font();
    smaller.setPixelSize(std::max(RowHeight, 12));
    setFont(smaller);
  }
  SetValue(selected);
}

void TFontNameComboBox::SetBounds(int Left, int Top, int Width, int Height) {
  setGeometry(Left, Top, Width, Height);
  if (Height >= 7) SetItemHeight(Height - 6);
  setGeometry(Left, Top, Width, RowHeight + 6);
}

QSize TFontNameComboBox::sizeHint() const { return QSize(QComboBox::sizeHint().width(), RowHeight + 6); }

QSize TFontNameComboBox::minimumSizeHint() const {
  return QSize(QComboBox::minimumSizeHint().width(), RowHeight + 6);
}

void TFontNameComboBox::changeEvent(QEvent* Event) {
  QComboBox::changeEvent(Event);
  if (Event->type() == QEvent::FontChange && RowHeight < FontPixelHeight(font()))
    SetItemHeight(FontPixelHeight(font()));
  else if (Event->type() == QEvent::EnabledChange)
    update();
}

void TFontNameComboBox::paintEvent(QPaintEvent*) {
  // The frame and arrow from the style; the field itself like a list line.
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.currentText.clear();
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  const bool selected = hasFocus() && !ListOpen;
  painter.setBrush(ColorToQColor(selected ? clHighlight : clWindow));
  painter.setPen(ColorToQColor(selected ? clHighlightText : clWindowText));
  DrawFontItem(painter, OwnFace, Collect, field, currentIndex(), ListedFaces(), IconPrio, IconShown, isEnabled());
}
