// What a drafter sees of the command bars while each command runs: the window keeps its
// size whatever command starts, no caption is cut, no control lies over another, and
// every variant list shows all its rows or scrolls to them.
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <string>
#include <vector>

#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/look_shot.h"
#include "app/panels/command_panels.h"
#include "app/panels/shape_panels.h"
#include "components/controls/radio_grid.h"

namespace kvtest::panels_fit_test {  // own namespace: the test sources are compiled several to a unit

namespace {

// A command as the palette starts it: its mode button and, where it has variants, one.
struct TCommandCase {
  std::string Button;
  std::uint8_t SubMode;
};

class PanelsFitTest : public kvtest::TDrawCommandTest {
protected:
  void SetUp() override {
    kvtest::TDrawCommandTest::SetUp();
    RegisterShapePanels();
    RegisterCommandPanels();
  }

  // Every command of the mode buttons, and the variants of the circle and arc command.
  std::vector<TCommandCase> Commands() const {
    std::vector<TCommandCase> out;
    for (const TShineSpeedButton* b : Main->findChildren<TShineSpeedButton*>()) {
      const std::string name = b->objectName().toStdString();
      if (name.rfind("SB_Mode", 0) == 0 && name.rfind("SB_Mode101", 0) != 0 && Main->FindModeButton(name) == b)
        out.push_back({name, 0});
    }
    for (std::uint8_t sub = 5; sub <= 10; ++sub) out.push_back({"SB_Mode03", sub});
    return out;
  }
  void Begin(const TCommandCase& C) {
    TShineSpeedButton* b = Main->FindModeButton(C.Button);
    ASSERT_NE(b, nullptr) << C.Button;
    if (C.SubMode) Main->OpeSubMode = C.SubMode;
    b->SetDown(true);
    Main->Sel_OpeBtn(b);
    ProcessPendingEvents();
  }
  std::vector<QWidget*> Bars() const { return {Main->Pnl_SubCmd, Main->pnl_SubInp, Main->Pnl_SubInp2, Main->pnl_SubMText}; }

  // The shown controls of the bars that do not show whole: a caption wider than its
  // control, a variant list whose rows neither all show nor scroll, a control that
  // reaches below its bar, and controls of one bar or panel that lie over one another.
  std::vector<std::string> Misfits() const {
    std::vector<std::string> out;
    const auto shown = [&](const QWidget* W) { return W->isVisibleTo(Main.get()) && W->width() > 0; };
    const auto name = [](const QWidget* W) { return W->objectName().toStdString(); };
    for (QWidget* bar : Bars()) {
      if (!bar || !shown(bar)) continue;
      for (QWidget* w : bar->findChildren<QWidget*>()) {
        if (!shown(w) || w->isWindow()) continue;
        QString text;
        if (const auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
        else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
        if (!text.isEmpty() && w->sizeHint().width() > w->width())
          out.push_back(name(w) + " cuts \"" + text.toStdString() + "\"");
        if (const auto* c = qobject_cast<const QComboBox*>(w); c && !c->isEditable() && !c->currentText().isEmpty()) {
          QStyleOptionComboBox opt;
          opt.initFrom(c);
          const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
          if (c->fontMetrics().horizontalAdvance(c->currentText()) > field.width())
            out.push_back(name(w) + " cuts \"" + c->currentText().toStdString() + "\"");
        }
        // The bar's own buttons (those its row lays out) show a caption that fits.
        const bool own = w->parentWidget() == bar && bar->layout() && bar->layout()->indexOf(w) >= 0;
        if (const auto* b = dynamic_cast<const TShineSpeedButton*>(w); b && own) {
          const int text = b->fontMetrics().horizontalAdvance(SjisToQString(b->Caption()));
          if (b->Caption().empty() && b->Glyph().isNull()) out.push_back(name(w) + " blank");
          else if (b->ShowCaption() && text > b->width()) out.push_back(name(w) + " cuts \"" + b->Caption() + "\"");
        }
        if (const auto* grid = dynamic_cast<const TRadioGrid*>(w)) {
          const int rows = grid->rowCount(), fit = grid->viewport()->height() / std::max(1, grid->rowHeight(0));
          if (fit < rows && !grid->verticalScrollBar()->isVisible()) out.push_back(name(w) + " hides rows");
        }
        if (w->parentWidget() == bar && w->geometry().bottom() >= bar->height()) out.push_back(name(w) + " below");
      }
      // Lying over one another: the bar's own controls, and those of each panel in it.
      std::vector<QWidget*> panels{bar};
      for (QWidget* w : bar->findChildren<QWidget*>())
        if (shown(w) && !w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) panels.push_back(w);
      for (QWidget* panel : panels) {
        std::vector<QWidget*> kids;
        for (QWidget* k : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
          if (shown(k) && !k->isWindow()) kids.push_back(k);
        for (std::size_t i = 0; i < kids.size(); ++i)
          for (std::size_t j = i + 1; j < kids.size(); ++j)
            if (kids[i]->geometry().intersects(kids[j]->geometry()))
              out.push_back(name(kids[i]) + " over " + name(kids[j]));
      }
    }
    return out;
  }
};

// A window narrower than a command's bars keeps its size: the bars scroll instead.
TEST_F(PanelsFitTest, NoCommandWidensTheWindow) {
  const QSize narrow(800, Main->height());
  Main->resize(narrow);
  ASSERT_TRUE(WaitUntil([&] { return Main->size() == narrow; }));
  for (const TCommandCase& c : Commands()) {
    SCOPED_TRACE(c.Button + " " + std::to_string(c.SubMode));
    Begin(c);
    EXPECT_LE(Main->minimumSizeHint().width(), narrow.width());
    EXPECT_EQ(Main->size(), narrow);
    const std::string shot = "narrow_" + c.Button + "_" + std::to_string(c.SubMode) + ".png";
    kvtest::SaveLookShot(*Main, shot.c_str());
  }
}

// At a desktop width every command's bars show each control whole and apart.
TEST_F(PanelsFitTest, EveryCommandsBarsShowTheirControlsWholeAndApart) {
  Main->resize(1400, 900);
  for (const TCommandCase& c : Commands()) {
    SCOPED_TRACE(c.Button + " " + std::to_string(c.SubMode));
    Begin(c);
    EXPECT_EQ(Misfits(), std::vector<std::string>{});
    const std::string shot = "bars_" + c.Button + "_" + std::to_string(c.SubMode) + ".png";
    kvtest::SaveLookShot(*Main, shot.c_str());
  }
}

// The text commands show the text box's bar and hide it again: the drawing area keeps
// its place and size throughout, so the drawing does not jump.
TEST_F(PanelsFitTest, TheDrawingStaysPutWhileATextCommandStartsAndEnds) {
  const auto area = [this] { return QRect(W->DrawArea->mapTo(Main.get(), QPoint(0, 0)), W->DrawArea->size()); };
  Begin({"SB_Mode99", 0});
  const QRect before = area();
  for (const char* text : {"SB_Mode05", "SB_Mode07", "SB_Mode10"}) {
    SCOPED_TRACE(text);
    Begin({text, 0});
    EXPECT_EQ(area(), before);
    Begin({"SB_Mode99", 0});
    EXPECT_EQ(area(), before);
  }
}

}  // namespace
}  // namespace kvtest::panels_fit_test
