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

  const std::vector<TScreenFont>& Faces() const { return Rows; }
  void Reset(std::vector<TScreenFont> Faces) {
    beginResetModel();
    Rows = std::move(Faces);
    endResetModel();
  }
  // The rows keep their place but ask for their size again.
  void RowsResized() { emit layoutChanged(); }

  int rowCount(const QModelIndex& Parent) const override {
    return Parent.isValid() ? 0 : static_cast<int>(Rows.size());
  }
  QVariant data(const QModelIndex& Index, int Role) const override {
    if (!Index.isValid() || Index.row() >= static_cast<int>(Rows.size())) return {};
    if (Role == Qt::DisplayRole || Role == Qt::EditRole) return Rows[static_cast<std::size_t>(Index.row())].Face;
    return {};
  }

private:
  std::vector<TScreenFont> Rows;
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
                  const std::vector<TScreenFont>& Items, TFontIconPriority IconPriority, bool IconVisible,
                  bool Enabled) {
  Canvas.fillRect(Rect, Canvas.brush());
  if (Index < 0 || Index >= static_cast<int>(Items.size())) return;
  const TScreenFont& face = Items[static_cast<std::size_t>(Index)];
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
  if (!Enabled) Canvas.setPen(SystemColorToQColor(clGrayText));
  Canvas.drawText(QRect(textLeft, Rect.top(), std::max(0, Rect.right() + 1 - textLeft), Rect.height()),
                  Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, face.Face);
}

TFontNameComboBox::TFontNameComboBox(QWidget* Parent) : QComboBox(Parent), Model(new TFontListModel(this)) {
  setModel(Model);
  setItemDelegate(new TOwnerDrawDelegate(
      this,
      [this](QPainter& Canvas, int Row, const QRect& Rect, TOwnerDrawState State) {
        DrawFontItem(Canvas, OwnFace, Collect, Rect, Row, ListedFaces(), IconPrio, IconShown,
                     isEnabled() && !(State & odDisabled));
        return true;
      },
      [this] { return RowHeight; }));
  Visible.SetChangeHandler([this] { NamesChanged(Invisible, Visible); });
  Invisible.SetChangeHandler([this] { NamesChanged(Visible, Invisible); });
  connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) {
    Change();
    if (OnClick) OnClick(this);
  });
  RebuildList();
}

const std::vector<TScreenFont>& TFontNameComboBox::ListedFaces() const { return Model->Faces(); }

int TFontNameComboBox::IndexOfName(const std::string& Name) const {
  const QString face = SjisToQString(Name);
  const std::vector<TScreenFont>& faces = ListedFaces();
  for (std::size_t i = 0; i < faces.size(); ++i)
    if (faces[i].Face.compare(face, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

std::string TFontNameComboBox::Value() const {
  const int i = currentIndex();
  return i < 0 || i >= static_cast<int>(ListedFaces().size()) ? std::string() : ListedFaces()[static_cast<std::size_t>(i)].Name;
}

void TFontNameComboBox::SetValue(const std::string& Name) {
  int i = std::max(IndexOfName(Name), 0);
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
  const std::string selected = Value();
  Model->Reset(FilterFontNames(ScreenFontList(), Visible, Invisible, Exclusive, Collect));
  SetValue(selected);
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
  update();
  view()->viewport()->update();
}

void TFontNameComboBox::SetIconPriority(TFontIconPriority Value) {
  if (Value == IconPrio) return;
  IconPrio = Value;
  update();
  view()->viewport()->update();
}

void TFontNameComboBox::SetTextFontFace(bool Value) {
  if (Value == OwnFace) return;
  OwnFace = Value;
  update();
  view()->viewport()->update();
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
  Model->RowsResized();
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
  const bool selected = hasFocus() && !view()->isVisible();
  painter.setBrush(SystemColorToQColor(selected ? clHighlight : clWindow));
  painter.setPen(SystemColorToQColor(selected ? clHighlightText : clWindowText));
  DrawFontItem(painter, OwnFace, Collect, field, currentIndex(), ListedFaces(), IconPrio, IconShown, isEnabled());
}
