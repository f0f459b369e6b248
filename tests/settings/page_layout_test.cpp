// The settings program's pages as they are laid out: nothing a page shows is cut or
// covered by something else.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTableWidget>

#include "env_std_test_env.h"
#include "components/controls/check_pictures.h"
#include "components/controls/s_check_box.h"
#include "platform/codepage.h"
#include "settings/common/form_builders.h"
#include "settings/std/env_std.h"

namespace kvtest {
namespace {

std::string NameOf(const QWidget* W) {
  return W->objectName().isEmpty() ? std::string(W->metaObject()->className()) : W->objectName().toStdString();
}

// The width a control needs to show its text whole.
int NeededWidth(QWidget* W) {
  if (auto* combo = qobject_cast<QComboBox*>(W)) {
    if (combo->isEditable() || combo->currentIndex() < 0) return 0;
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    const auto* named = dynamic_cast<const envform::TNameFaceCombo*>(combo);
    const int text = combo->fontMetrics().horizontalAdvance(named ? named->FaceText() : combo->currentText());
    const int icon = combo->itemIcon(combo->currentIndex()).isNull() ? 0 : combo->iconSize().width() + 4;
    const QSize content(text + icon, combo->fontMetrics().height());
    return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, content, combo).width();
  }
  if (auto* label = qobject_cast<QLabel*>(W)) return label->wordWrap() || label->text().isEmpty() ? 0 : label->sizeHint().width();
  if (auto* push = qobject_cast<QPushButton*>(W))  // the style's least width is no text
    return push->text().isEmpty() ? 0 : push->fontMetrics().horizontalAdvance(QString(push->text()).remove(QLatin1Char('&'))) + 8;
  if (auto* button = qobject_cast<QAbstractButton*>(W)) return button->text().isEmpty() ? 0 : button->sizeHint().width();
  return 0;
}

// What of W shows something: its whole rectangle, or for a control with a text the part
// from its left edge as wide as the text needs.
QRect ShownRect(QWidget* W) {
  const int need = NeededWidth(W);
  QRect r = W->geometry();
  if (need > 0 && need < r.width() && (qobject_cast<QAbstractButton*>(W) || qobject_cast<QLabel*>(W))) r.setWidth(need);
  return r;
}

bool IsFrame(const QWidget* W) { return qobject_cast<const QGroupBox*>(W) || W->metaObject() == &QFrame::staticMetaObject || W->metaObject() == &QWidget::staticMetaObject; }

// Every shown control of Page (below Page, inside the scroll areas too) shows its
// text whole and lies inside its parent; no two shown children of one parent overlap.
void ExpectNothingCutOrCovered(QWidget* Page, const std::string& PageName, std::vector<std::string>& Faults) {
  const QList<QWidget*> all = Page->findChildren<QWidget*>();
  for (QWidget* w : all) {
    if (!w->isVisibleTo(Page) || w->isWindow()) continue;
    const std::string where = PageName + " " + NameOf(w);
    if (const int need = NeededWidth(w); need > w->width()) Faults.push_back(where + " needs " + std::to_string(need) + " has " + std::to_string(w->width()));
    if (auto* label = qobject_cast<QLabel*>(w); label && label->sizeHint().height() > w->height() + 1)
      Faults.push_back(where + " needs height " + std::to_string(label->sizeHint().height()) + " has " + std::to_string(w->height()));
    QWidget* parent = w->parentWidget();
    const bool scrolled = qobject_cast<QAbstractScrollArea*>(parent) || (parent && qobject_cast<QAbstractScrollArea*>(parent->parentWidget()));
    if (parent && !scrolled && !parent->rect().contains(ShownRect(w)))
      Faults.push_back(where + " lies outside " + NameOf(parent));
  }
  // The page's own parts (its groups, grids, lists, notes and the named-set row) sit
  // beside each other; a frame drawn around others is no cover.
  QList<QWidget*> kids;
  for (QObject* o : Page->children())
    if (auto* k = qobject_cast<QWidget*>(o); k && k->isVisibleTo(Page) && !k->isWindow()) kids << k;
  for (int i = 0; i < kids.size(); ++i)
    for (int j = i + 1; j < kids.size(); ++j) {
      const QRect a = ShownRect(kids[i]), b = ShownRect(kids[j]);
      if (!a.intersects(b)) continue;
      if ((IsFrame(kids[i]) && kids[i]->geometry().contains(b)) || (IsFrame(kids[j]) && kids[j]->geometry().contains(a))) continue;
      Faults.push_back(PageName + " " + NameOf(kids[i]) + " overlaps " + NameOf(kids[j]));
    }
}

TEST_F(TEnvStdTest, NoPageCutsOrCoversWhatItShows) {
  Open();
  std::vector<std::string> faults;
  for (QTabWidget* tabs : {Form->PC_1, Form->PC_2})
    for (int i = 0; i < tabs->count(); ++i) {
      if (!tabs->isTabVisible(i) || tabs->widget(i) == Form->TS03) continue;
      if (tabs == Form->PC_2) Form->PC_1->setCurrentWidget(Form->TS03);
      tabs->setCurrentIndex(i);
      QApplication::processEvents();
      ExpectNothingCutOrCovered(tabs->widget(i), tabs->widget(i)->objectName().toStdString(), faults);
    }
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

// A selected colour cell of the pen and layer grids still shows its colour.
TEST_F(TEnvStdTest, ASelectedColourCellShowsItsColour) {
  Open();
  Form->PC_1->setCurrentWidget(Form->TS03);
  for (QTableWidget* grid : {Form->SG_IniPens, Form->SG_IniLays}) {
    SCOPED_TRACE(grid->objectName().toStdString());
    Form->PC_2->setCurrentWidget(grid->parentWidget());
    const int column = grid == Form->SG_IniPens ? 1 : 3;
    grid->item(2, column)->setBackground(QColor(0, 200, 0));
    grid->setCurrentCell(2, column);
    grid->selectionModel()->select(grid->model()->index(2, column), QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();
    const QRect cell = grid->visualItemRect(grid->item(2, column));
    const QImage shown = grid->viewport()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(cell.center()), QColor(0, 200, 0));
  }
}

// Whether Shown holds Picture (its opaque pixels) somewhere near its left edge.
bool HoldsPicture(const QImage& Shown, const QImage& Picture) {
  const QImage shown = Shown.convertToFormat(QImage::Format_ARGB32);
  for (int x0 = 0; x0 + Picture.width() <= std::min(shown.width(), 24); ++x0)
    for (int y0 = 0; y0 + Picture.height() <= shown.height(); ++y0) {
      bool same = true;
      for (int y = 0; y < Picture.height() && same; ++y)
        for (int x = 0; x < Picture.width() && same; ++x) {
          const QRgb p = Picture.pixel(x, y);
          if (qAlpha(p) == 255 && (shown.pixel(x0 + x, y0 + y) & 0xFFFFFF) != (p & 0xFFFFFF)) same = false;
        }
      if (same) return true;
    }
  return false;
}

// Every check box of the settings program shows the same box: the plain ones (the
// general page's switches) draw the pictures the owner-drawn ones (the display page's,
// and those of the colour settings program) draw.
TEST_F(TEnvStdTest, EveryCheckBoxHasTheOneLook) {
  Open();
  Form->CHB_BackUp->setChecked(true);
  Form->CHB_SaveXML->setChecked(false);
  Form->CHB_XorText->SetChecked(true);
  Form->CHB_CC->SetChecked(false);
  const QImage mark = CheckPictureToDraw(TCheckPicture::Mark, igCrossRed);
  const QImage blank = CheckPictureToDraw(TCheckPicture::Blank, igCrossRed);
  EXPECT_TRUE(HoldsPicture(Form->CHB_XorText->grab().toImage(), mark));
  EXPECT_TRUE(HoldsPicture(Form->CHB_CC->grab().toImage(), blank));
  EXPECT_TRUE(HoldsPicture(Form->CHB_BackUp->grab().toImage(), mark));
  EXPECT_TRUE(HoldsPicture(Form->CHB_SaveXML->grab().toImage(), blank));
}

// The text-style grid names a face that is not installed with the face that draws it;
// an installed face is shown as it is.
TEST(SettingsFaceNames, AFaceThatIsNotInstalledIsShownWithTheFaceUsed) {
  const QString ms = SjisToQString("ＭＳ ゴシック");
  EXPECT_EQ(ShownFaceName(ms), ms + QStringLiteral("\uFF08IPAGothic\uFF09"));
  EXPECT_EQ(ShownFaceName(QStringLiteral("IPAGothic")), QStringLiteral("IPAGothic"));
  EXPECT_EQ(ShownFaceName(QString()), QString());
}

}  // namespace
}  // namespace kvtest
