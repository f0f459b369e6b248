/*
 * Drives a TSUpDown the way its arrows, its associated line edit and direct setters do, and checks
 * what it offers to OnChangingEx before a change counts. The fixture's handler records each offer
 * and answers with allowChanges, so a test can refuse steps by clearing that flag. Setting a
 * position makes an offer too, which is why tests clear the record before counting steps. The
 * later tests cover which widgets are accepted as associate and what remains after one is deleted.
 */
#include "components/controls/s_up_down.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "components/controls/control_types.h"

namespace {

struct TOffer {
  int value;
  TSUpDownDirection direction;
  // Position() as read inside the handler, which tells whether the offered value was already
  // stored at that moment.
  int positionDuring;
};

class UpDown : public ::testing::Test {
protected:
  void SetUp() override {
    // Edit and up-down share one parent, which an associate needs; the right edge at 10 + 80 = 90
    // is where the up-down docks.
    edit = new QLineEdit(&form);
    edit->setObjectName(QStringLiteral("PaperWidth"));
    edit->setGeometry(10, 10, 80, 22);
    updown = new TSUpDown(&form);
    updown->setObjectName(QStringLiteral("WidthUpDown"));
    updown->OnChangingEx = [this](TSUpDown& s, bool& allow, int value, TSUpDownDirection d) {
      offers.push_back({value, d, s.Position()});
      allow = allowChanges;
    };
  }
  QWidget form;
  QLineEdit* edit = nullptr;
  TSUpDown* updown = nullptr;
  std::vector<TOffer> offers;
  bool allowChanges = true;
};

}  // namespace

TEST_F(UpDown, StepsStopAtTheEndsAndNeverWrap) {
  updown->SetMax(1000);
  updown->SetIncrement(100);
  updown->SetWrap(true);
  updown->SetPosition(950);
  offers.clear();
  // 950 + 100 is cut to 1000 and offered as supdUp; the second step cannot move, so it offers 1000
  // again with supdNone, even with Wrap on.
  updown->Arrows()->Step(+1);
  updown->Arrows()->Step(+1);
  ASSERT_EQ(offers.size(), 2u);
  EXPECT_EQ(offers[0].value, 1000);
  EXPECT_EQ(offers[0].direction, supdUp);
  EXPECT_EQ(offers[1].value, 1000);
  EXPECT_EQ(offers[1].direction, supdNone);
  EXPECT_EQ(updown->Position(), 1000);
  updown->SetPosition(50);
  updown->SetMin(0);
  offers.clear();
  updown->Arrows()->Step(-1);
  updown->Arrows()->Step(-1);
  EXPECT_EQ(offers[0].value, 0);
  EXPECT_EQ(offers[0].direction, supdDown);
  EXPECT_EQ(offers[1].value, 0);
  EXPECT_EQ(offers[1].direction, supdNone);
}

TEST_F(UpDown, RefusedStepsKeepPositionAndText) {
  updown->SetAssociate(edit);
  updown->SetPosition(40);
  EXPECT_EQ(edit->text(), QStringLiteral("40"));
  allowChanges = false;
  updown->Arrows()->Step(+1);
  EXPECT_EQ(updown->Position(), 40);
  EXPECT_EQ(edit->text(), QStringLiteral("40"));
  allowChanges = true;
  QTest::keyClick(edit, Qt::Key_Up);  // the associate's arrow keys step as well
  EXPECT_EQ(updown->Position(), 41);
  EXPECT_EQ(edit->text(), QStringLiteral("41"));
}

TEST_F(UpDown, SettingPositionOffersItWithNoDirection) {
  updown->SetPosition(7);
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0].value, 7);
  EXPECT_EQ(offers[0].direction, supdNone);
  EXPECT_EQ(offers[0].positionDuring, 7);  // already stored when the handler runs
  // An unchanged position makes no second offer.
  updown->SetPosition(7);
  EXPECT_EQ(offers.size(), 1u);
}

TEST_F(UpDown, AControlHasOneUpDownOnly) {
  updown->SetAssociate(edit);
  EXPECT_EQ(updown->Associate(), edit);
  EXPECT_EQ(updown->geometry().left(), 90);  // docked at the associate's right
  EXPECT_EQ(edit->geometry(), QRect(10, 10, 80, 22));
  auto* second = new TSUpDown(&form);
  second->setObjectName(QStringLiteral("Second"));
  try {
    second->SetAssociate(edit);
    FAIL() << "no exception";
  } catch (const EComponentError& e) {
    EXPECT_STREQ(e.what(), "PaperWidth は既に WidthUpDown に関連付けられています");
  }
  // The refused call leaves the second up-down without an associate.
  EXPECT_EQ(second->Associate(), nullptr);
}

TEST_F(UpDown, UnsuitableOrVanishedAssociates) {
  QWidget elsewhere;
  // A different parent makes this edit unsuitable; it is ignored without an exception.
  auto* foreign = new QLineEdit(&elsewhere);
  updown->SetAssociate(foreign);
  EXPECT_EQ(updown->Associate(), nullptr);
  auto* other = new TSUpDown(&form);
  updown->SetAssociate(other);
  EXPECT_EQ(updown->Associate(), nullptr);
  updown->SetAssociate(edit);
  delete edit;
  EXPECT_EQ(updown->Associate(), nullptr);
  updown->Arrows()->Step(+1);  // no buddy left to write to
  EXPECT_EQ(updown->Position(), 1);
}

TEST_F(UpDown, ClickReportsTheStepDirection) {
  std::vector<TUDBtnType> clicks;
  updown->OnClick = [&](TSUpDown&, TUDBtnType b) { clicks.push_back(b); };
  updown->Arrows()->Step(+1);
  updown->Arrows()->Step(-1);
  EXPECT_EQ(clicks, (std::vector<TUDBtnType>{btNext, btPrev}));
}
