#pragma once
// A drop-down list of the installed font faces. Which faces it lists is chosen by kind
// filters and by two name lists (always listed, never listed); each line can show a
// small icon for TrueType or printer faces and be drawn in its own face. Its value is
// the selected face name, which it can also give to another widget's font.

#include <QComboBox>
#include <QPointer>
#include <string>
#include <vector>

#include "components/combos/combo_events.h"
#include "components/combos/font_name_list.h"
#include "components/combos/screen_font_list.h"

enum TFontIconPriority : std::uint8_t { fipTrueType, fipPrinter };

class QAbstractItemView;
class TFontListModel;

class TFontNameComboBox : public QComboBox {
public:
  explicit TFontNameComboBox(QWidget* Parent = nullptr);

  // The selected face name, empty when none is selected.
  std::string Value() const;
  // Selects the face (the first item when it is not listed); a changed selection
  // fires the change.
  void SetValue(const std::string& Name);

  TFontNameFilters CollectFilters() const { return Collect; }
  void SetCollectFilters(TFontNameFilters Value);
  TFontNameFilters ExclusiveFilters() const { return Exclusive; }
  // Of the four font types only the one newly added stays.
  void SetExclusiveFilters(TFontNameFilters Value);
  // A name is in at most one of the two lists: adding it to one removes it from the
  // other. Editing either list in place rebuilds the list too.
  TFontNameList& VisibleFontNames() { return Visible; }
  void SetVisibleFontNames(const std::vector<std::string>& Names);
  TFontNameList& InvisibleFontNames() { return Invisible; }
  void SetInvisibleFontNames(const std::vector<std::string>& Names);

  bool IconVisible() const { return IconShown; }
  void SetIconVisible(bool Value);
  TFontIconPriority IconPriority() const { return IconPrio; }
  void SetIconPriority(TFontIconPriority Value);
  bool TextFontFace() const { return OwnFace; }
  void SetTextFontFace(bool Value);
  // A widget whose font takes the selected face.
  QWidget* ChangeControl() const { return Follower.data(); }
  void SetChangeControl(QWidget* Control);

  int ItemHeight() const { return RowHeight; }
  void SetItemHeight(int Height);
  // Places the box; a height of 7 or more sets ItemHeight to the height less 6.
  void SetBounds(int Left, int Top, int Width, int Height);

  // The listed faces, in list order.
  const std::vector<const TScreenFont*>& ListedFaces() const;
  // Lists the screen faces the filters let through, keeping the selected name.
  void RebuildList();

  // The open list (made on first use).
  QAbstractItemView* List();
  void showPopup() override;
  void hidePopup() override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  TNotifyEvent OnChange, OnClick;

protected:
  // The change: the follower's font takes the face, then OnChange.
  virtual void Change();
  void paintEvent(QPaintEvent* Event) override;
  void changeEvent(QEvent* Event) override;

private:
  void NamesChanged(TFontNameList& Other, const TFontNameList& Changed);
  int IndexOfFace(const QString& Face) const;
  void RepaintLines();
  // Selects the face (the first item when it is not listed), firing the change when
  // the selection moved.
  void SelectFace(const QString& Face);

  TFontListModel* Model;
  TFontNameFilters Collect = TFontNameFilters::FromBits(255);
  TFontNameFilters Exclusive;
  TFontNameList Visible, Invisible;
  bool IconShown = true;
  TFontIconPriority IconPrio = fipTrueType;
  bool OwnFace = false;
  QPointer<QWidget> Follower;
  int RowHeight = 16;
  bool ListMade = false;
  bool ListOpen = false;
};

// Paints line Index of Items into Rect: the kind icon (with IconVisible: the printer
// icon or the TrueType icon, by IconPriority, for kinds Collect also has) and the name,
// in its own face with TextFontFace and grey when not Enabled. The painter's brush is
// the background, its pen the text colour.
void DrawFontItem(QPainter& Canvas, bool TextFontFace, TFontNameFilters Collect, const QRect& Rect, int Index,
                  const std::vector<const TScreenFont*>& Items, TFontIconPriority IconPriority, bool IconVisible,
                  bool Enabled);
