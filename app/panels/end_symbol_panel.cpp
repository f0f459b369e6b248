/*
 * Builds the form that chooses the symbol and its size for the start and the end of a line, and
 * draws the small pictures in its lists. The choices live in the host, so a form made later can
 * show them again through Setup. Unless the chain button is down, a choice from a list at one end
 * is copied to the other. The Restoring flag keeps the change handlers from copying or storing
 * anything while Setup fills the controls.
 */
#include "app/panels/end_symbol_panel.h"

#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <algorithm>

#include "app/panels/numeric_entry.h"
#include "app/panels/panel_host.h"
#include "app/panels/panel_values.h"
#include "app/window/main_link.h"
#include "app/panels/panel_controls.h"
#include "app/window/cad_mdi.h"
#include "components/view/qpaint_box.h"
#include "components/controls/shine_speed_button.h"
#include "platform/codepage.h"

namespace {
constexpr int StartingSize = 4;  // "3"
constexpr int PictureW = 20, PictureH = 14;

// The picture of the list's items: a short line with symbol Kind (0..13) at its start
// (left) or at its end (right), the way the line commands draw it.
QPixmap EndSymbolPicture(int Kind, bool AtStart) {
  QPixmap pm(PictureW, PictureH);
  pm.fill(Qt::white);
  // Kind 0 has no symbol and gets an empty white picture without the line.
  if (Kind == 0) return pm;
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(Qt::black, 1));
  const double y = PictureH / 2.0;
  p.drawLine(QPointF(2, y), QPointF(PictureW - 2, y));
  // Drawn at the right end, pointing outwards; mirrored for the start.
  if (AtStart) {
    // Together the two calls turn x into 20 - x, so the tip at 18 lands at 2 and the rest of the
    // code need not know which end it draws.
    p.translate(PictureW, 0);
    p.scale(-1, 1);
  }
  const double tip = PictureW - 2;
  const bool inwards = Kind >= 11;  // 11..13: the arrowheads of 1..3 turned round
  const int arrow = inwards ? Kind - 10 : Kind;
  if (arrow >= 1 && arrow <= 3 && (Kind <= 3 || inwards)) {
    // An outward head has its base at 11 and its point at 18; an inward one swaps them. Kind 12
    // becomes arrow 2 with its base at 18 and its point at 11.
    const double base = inwards ? tip + 0.0 : tip - 7, point = inwards ? tip - 7 : tip;
    QPolygonF head;
    head << QPointF(base, y - 3.5) << QPointF(point, y) << QPointF(base, y + 3.5);
    // Arrow 1 is left open at its base, 2 is closed and white, 3 closed and black.
    if (arrow == 1) p.drawPolyline(head);
    else {
      p.setBrush(arrow == 3 ? Qt::black : Qt::white);
      p.drawPolygon(head);
    }
    return pm;
  }
  // From kind 4 to 9 shapes come in pairs, hollow for the even number and filled for the odd: 4 is
  // a hollow circle, 5 a filled one. Kind 10 is a plain stroke, which the brush does not affect.
  p.setBrush(Kind % 2 == 1 ? Qt::black : Qt::white);
  switch (Kind) {
    case 4: case 5: p.drawEllipse(QPointF(tip - 3, y), 3, 3); break;
    case 6: case 7: {
      QPolygonF diamond;
      diamond << QPointF(tip - 6, y) << QPointF(tip - 3, y - 3) << QPointF(tip, y) << QPointF(tip - 3, y + 3);
      p.drawPolygon(diamond);
      break;
    }
    case 8: case 9: p.drawRect(QRectF(tip - 6, y - 3, 6, 6)); break;
    case 10: p.drawLine(QPointF(tip - 6, y + 4), QPointF(tip, y - 4)); break;
    default: break;
  }
  return pm;
}

// Item n of both lists is kind n; the start list shows pictures 0, 11..20, 24..26 and
// the end list 0, 1..10, 21..23, so that each symbol faces outwards at its end.
int PictureIndex(int Kind, bool AtStart) {
  if (Kind == 0) return 0;
  // Kind 4 gives 14 at the start and 4 at the end; kind 12 gives 25 and 22. The inward kinds have
  // their own offsets because their numbers follow after both outward blocks.
  if (Kind <= 10) return AtStart ? Kind + 10 : Kind;
  return AtStart ? Kind + 13 : Kind + 10;
}

void FillSymbols(QComboBox* Combo, bool AtStart) {
  Combo->setIconSize(QSize(PictureW, PictureH));
  // Items are added in the order of the kinds, so the combo's index can be stored as the kind
  // directly. The picture number is only attached as item data.
  for (int n = 0; n < TFCadSubS03::SymbolKinds; ++n) {
    Combo->addItem(QIcon(EndSymbolPicture(n, AtStart)), QString::asprintf("%3d.", n), PictureIndex(n, AtStart));
  }
  Combo->setCurrentIndex(0);
}
}  // namespace

TFCadSubS03::TFCadSubS03(TPanelHost& Owner) : TFCadSubPanel(Owner, 3, "端部形状") {
  WallpaperPanels = {"Ge_Pnl_End"};
  QWidget* box = MakePanelBox(this, "Ge_Pnl_End", 384);
  int x = 2;
  MakePanelLabel(box, "Label5", "線先", x, 26);
  TShineSpeedButton* chain = MakeToolButton(box, "SB_Chain", "", x, 20, 0, 1);
  SetHint(chain, "始端／終端入力連動");
  MakePanelLabel(box, "Label7", "始端", x, 26);
  End1 = MakeCombo(box, "CB_End1", x, 84, false, {});
  const std::initializer_list<const char*> sizes = {"0.25", "0.5", "1", "2",  "3",  "4",  "5",  "6",  "7",
                                                    "8",    "9",   "10", "15", "20", "25", "30", "50", "100"};
  Size1 = MakeCombo(box, "CB_EndSize1", x, 48, true, sizes);
  MakePanelLabel(box, "Label9", "終端", x, 26);
  End2 = MakeCombo(box, "CB_End2", x, 84, false, {});
  Size2 = MakeCombo(box, "CB_EndSize2", x, 48, true, sizes);
  FillSymbols(End1, true);
  FillSymbols(End2, false);
  SetHint(End1, "端部記号種類");
  SetHint(End2, "端部記号種類");
  int tag = 1;
  for (QComboBox* size : {Size1, Size2}) {
    size->setProperty("Tag", tag++);
    size->setMaxVisibleItems(20);
    // Turns the input method off for the field, so that sizes are typed as plain characters rather
    // than composed text.
    size->setAttribute(Qt::WA_InputMethodEnabled, false);
    size->setCurrentIndex(StartingSize);
    SetHint(size, "端部記号大きさ");
    // The size combos have their own Enter (no history); the shared filter does the
    // rest, all but the rule that a Tag 1 field takes no point (sizes are decimal).
    BindNumericField(Host, size, [this, size](char& Key) { return CB_EndSize1KeyPress(*size, Key); });
  }

  QObject::connect(End1, &QComboBox::currentIndexChanged, this, [this] { CB_End1Change(); });
  QObject::connect(End2, &QComboBox::currentIndexChanged, this, [this] { CB_End2Change(); });
  QObject::connect(Size1, &QComboBox::currentIndexChanged, this, [this] { CB_EndSize1Change(); });
  QObject::connect(Size2, &QComboBox::currentIndexChanged, this, [this] { CB_EndSize2Change(); });
  for (QComboBox* size : {Size1, Size2})
    QObject::connect(size, &QComboBox::currentTextChanged, this, [this] { KeepSizes(); });
  chain->OnClick = [this](TShineSpeedButton& B) { Host.EndSymbolsApart = B.Down(); };
}

// Restoring must cover all the assignments. Without it, setting End1 would run Follow, which
// writes End2's old index into the host before the next line reads it, and the stored end symbol
// would be lost.
void TFCadSubS03::Setup() {
  // A form made anew for a later command shows the choice of the run so far.
  Restoring = true;
  if (auto* chain = Get<TShineSpeedButton>("SB_Chain")) chain->SetDown(Host.EndSymbolsApart);
  // The stored kinds are clamped to the list, so an index outside 0 to 13 selects the nearest
  // valid item instead of none.
  End1->setCurrentIndex(std::clamp(Host.EndSymbolKind[0], 0, SymbolKinds - 1));
  End2->setCurrentIndex(std::clamp(Host.EndSymbolKind[1], 0, SymbolKinds - 1));
  Size1->setEditText(SjisToQString(Host.EndSymbolSize[0]));
  Size2->setEditText(SjisToQString(Host.EndSymbolSize[1]));
  Restoring = false;
}

// A missing chain button counts as linked ends.
bool TFCadSubS03::EndsApart() const {
  auto* chain = Get<TShineSpeedButton>("SB_Chain");
  return chain && chain->Down();
}

// Setting Other runs its handler, which calls Follow the other way round. That call finds both
// indexes equal, and a combo reports no change for the index it already has, so the exchange stops
// there.
void TFCadSubS03::Follow(QComboBox* From, QComboBox* Other) {
  if (Restoring) return;
  if (!EndsApart() && From->currentIndex() >= 0) Other->setCurrentIndex(From->currentIndex());
  // An index of -1, no selection, is stored as kind 0.
  Host.EndSymbolKind[0] = End1->currentIndex() < 0 ? 0 : End1->currentIndex();
  Host.EndSymbolKind[1] = End2->currentIndex() < 0 ? 0 : End2->currentIndex();
}

// Sizes are kept as text, not as list indexes, so a typed size that is not in the list survives
// too.
void TFCadSubS03::KeepSizes() {
  if (Restoring) return;
  Host.EndSymbolSize[0] = ControlText(Size1);
  Host.EndSymbolSize[1] = ControlText(Size2);
}

void TFCadSubS03::CB_End1Change() { Follow(End1, End2); }
void TFCadSubS03::CB_End2Change() { Follow(End2, End1); }
void TFCadSubS03::CB_EndSize1Change() {
  // Copies a list choice to the other end while the ends are linked; the index test keeps a combo
  // without a current item from clearing its partner. KeepSizes then stores both texts.
  if (!Restoring && !EndsApart() && Size1->currentIndex() >= 0) Size2->setCurrentIndex(Size1->currentIndex());
  KeepSizes();
}
void TFCadSubS03::CB_EndSize2Change() {
  if (!Restoring && !EndsApart() && Size2->currentIndex() >= 0) Size1->setCurrentIndex(Size2->currentIndex());
  KeepSizes();
}

// Enter leads from the first size to the second and from there to the drawing, and Key is cleared
// so nothing else handles it. The point is let through before CB_NumKeyPress can refuse it for the
// field with Tag 1; all other keys go to that shared filter.
bool TFCadSubS03::CB_EndSize1KeyPress(QComboBox& Size, char& Key) {
  if (Key == 13) {
    if (&Size == Size1) Size2->setFocus();
    else FocusDrawingArea(Host.CurrentDrawing);
    Key = 0;
    return true;
  }
  if (Key == '.') return false;
  return Host.CB_NumKeyPress(Size, Key);
}
