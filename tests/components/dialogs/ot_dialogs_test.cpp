// The dialogs with the program's own controls: the two roles, the lock while shown,
// where the controls sit and how the dialog grows, and what closing gives back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrinter>

#include "components/controls/control_types.h"
#include "components/dialogs/ot_dialogs.h"
#include "components/dialogs/ot_print_dialogs.h"
#include "components/dialogs/ot_save_dialog.h"

namespace {

TEST(OtDialogsTest, AControlHasOneRoleAndNoneChangesWhileShown) {
  QWidget form;
  // Stack children declared after their parent are destroyed before it and leave its child list,
  // so form does not delete them a second time.
  QWidget panel(&form), other(&form);
  TOtOpenDialog dialog;
  dialog.SetRightControl(&panel);
  // The same panel is given a second role, and taking the lower one must empty the right one.
  dialog.SetBottomControl(&panel);
  EXPECT_EQ(dialog.RightControl(), nullptr);
  EXPECT_EQ(dialog.BottomControl(), &panel);
  EXPECT_TRUE(panel.isHidden());
  // Shown with show, not run modally, so the test keeps control and can try an exchange while the
  // dialog is visible.
  dialog.show();
  try {
    dialog.SetRightControl(&other);
    ADD_FAILURE() << "changed while shown";
  } catch (const EComponentError& e) {
    EXPECT_STREQ(e.what(), "Can't exchange controls when the dialog is visible.");
  }
  // The refused call must leave the role as it was, not half changed.
  EXPECT_EQ(dialog.RightControl(), nullptr);
  dialog.reject();
  dialog.SetRightControl(&other);
  EXPECT_EQ(dialog.RightControl(), &other);
  // A control destroyed while assigned is forgotten.
  {
    QWidget gone;
    dialog.SetBottomControl(&gone);
  }
  EXPECT_EQ(dialog.BottomControl(), nullptr);
}

TEST(OtDialogsTest, APrintDialogMakesRoomBelowForItsBottomControl) {
  QPrinter printer;
  struct TCase {
    TOtDialogControlAlign Align;
    bool Stretched;
  } cases[] = {{otdaNone, false}, {otdaBottom, true}};
  for (const TCase& c : cases) {
    QWidget form;
    // Owned by form, which deletes it at the end of the round; reject has handed it back by then.
    auto* panel = new QWidget(&form);
    panel->resize(300, 100);
    TOtPrintDialog dialog(&printer);
    dialog.SetControlAlign(c.Align);
    dialog.SetBottomControl(panel);
    dialog.show();
    // Lets the events caused by showing run before any position or size is read.
    QApplication::processEvents();
    TOtDialogExtras& x = dialog.Extras();
    const int bx = x.BX(), by = x.BY();
    QFrame* box = x.BottomContainer();
    ASSERT_EQ(panel->parentWidget(), box);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(box->x(), bx);
    // The client area ends BY / 2 below the control.
    EXPECT_EQ(dialog.height(), box->y() + box->height() + by / 2);
    // The height stays at the panel's own 100 in both cases. With otdaNone the width stays 300
    // too, while otdaBottom stretches the box until BX is left at the right edge.
    EXPECT_EQ(box->height(), 100);
    if (c.Stretched) {
      EXPECT_EQ(box->x() + box->width(), dialog.width() - bx);
      EXPECT_EQ(panel->width(), box->width());
    } else {
      EXPECT_EQ(box->width(), 300);
    }
    dialog.reject();
    // Closing undoes the loan: the panel returns to its former parent and is hidden again.
    EXPECT_EQ(panel->parentWidget(), &form);
    EXPECT_TRUE(panel->isHidden());
  }
}

TEST(OtDialogsTest, EachShowingMeasuresTheDialogAfresh) {
  QWidget form;
  auto* right = new QWidget(&form);
  right->resize(120, 200);
  TOtOpenDialog dialog;
  dialog.SetControlAlign(otdaRight);
  dialog.SetRightControl(right);
  dialog.resize(500, 300);
  QSize first;
  // A dialog that added room to its already enlarged size would grow with each round, so later
  // rounds are compared with the first.
  for (int round = 0; round < 3; ++round) {
    dialog.show();
    QApplication::processEvents();
    TOtDialogExtras& x = dialog.Extras();
    QFrame* box = x.RightContainer();
    // Right of the dialog's own controls, and never smaller than the dialog was.
    EXPECT_GE(box->x(), x.GetOwnControlsRect().right() + 1);
    EXPECT_GE(dialog.width(), 500);
    EXPECT_GE(dialog.height(), 300);
    EXPECT_EQ(box->y() + box->height(), dialog.height() - x.BY() / 2);  // stretched down
    // The first round only records the size, so its own comparison holds trivially; the second and
    // third do the checking.
    if (round == 0) first = dialog.size();
    EXPECT_EQ(dialog.size(), first) << round;
    dialog.reject();
  }
}

TEST(OtDialogsTest, TheSaveDialogIsAnOpenDialogWithTheSameRoles) {
  QWidget form;
  auto* bottom = new QWidget(&form);
  bottom->resize(200, 40);
  TOtSaveDialog save;
  // The role is set and read through the base reference, while the filter goes through the derived
  // type, so both must act on one object.
  TOtOpenDialog& open = save;
  open.SetBottomControl(bottom);
  save.SetFilter("Drawing (*.kvd)|*.KVD|DXF (*.dxf)|*.DXF");
  save.SetFilterIndex(2);
  EXPECT_EQ(save.FilterIndex(), 2);
  save.show();
  QApplication::processEvents();
  EXPECT_EQ(bottom->parentWidget(), open.Extras().BottomContainer());
  save.reject();
  EXPECT_EQ(bottom->parentWidget(), &form);
}

}  // namespace
