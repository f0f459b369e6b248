// Placing copied elements through the real main window: the copy and paste keys, the
// copies following the cursor, clicks that append them, Esc that ends the paste, moves
// that overwrite their source, copies that add, the drag-copy, the continuous copy, the
// paste panel's factor, the preview's element limit and the mirror step.
#include <QLabel>

#include "components/controls/lb_show_hide.h"

#include "app/commands/paste/paste_command.h"
#include "app/commands/work/placement_geometry.h"
#include "app/commands/work/selection_input.h"
#include "app/main/file_dialog_driver.h"
#include "components/dialogs/ot_save_dialog.h"
#include "files/parts_file.h"
#include "platform/codepage.h"
#include "platform/program_path.h"
#include "app/commands/paste/paste_test_fixture.h"
#include "app/window/clipboard/paste_preparation.h"
#include "components/controls/rx_switch.h"
#include "model/environment/main_settings.h"

namespace kvtest {
namespace {

// Plays whole copy, move and paste operations through the window and checks each stage. Copying
// fills the clipboard records; a paste or a pick in a move or copy command switches the operation
// type to 3 and holds the records to place. Cursor moves or a new movement constraint rebuild the
// preview in Sel.DragCopyRecs, and a click writes the result to W->Elements, either appended or
// over the source. Dimension picks and the parts save take their own steps instead. The tests
// follow this path through the operation type, the step, the preview, the elements and the undo
// count.
class PastePlacementTest : public TPasteTest {
protected:
  // The settings are global, so the limit of 999 set by the preview test would otherwise carry
  // over into later tests. Resetting them here also covers a test that ends early at a failed
  // ASSERT.
  void TearDown() override {
    UISettings.XorLimit = 1000;
    DrawingSettings.TextFollowsScale = false;
    TPasteTest::TearDown();
  }
  // Sends no key itself. It activates the main window and gives the drawing area the focus, and
  // has to run before the copy and paste keys are sent.
  void CopyKeys() {
    Main->activateWindow();
    QApplication::setActiveWindow(Main.get());
    W->DrawArea->setFocus();
  }
};

TEST_F(PastePlacementTest, CtrlCCtrlVFollowTheCursorClicksAppendEscEnds) {
  Line(0, 0, 20, 0);
  StartMode("SB_Mode99");
  ClickAtWorld(10, 0);
  ASSERT_EQ(W->Elements[1].Attr.Tag, 1);
  CopyKeys();
  QTest::keyClick(W->DrawArea, Qt::Key_C, Qt::ControlModifier);
  ASSERT_EQ(Sets().ClipRecCount(), 1);
  QTest::keyClick(W->DrawArea, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(Main->OpeType, 3);
  EXPECT_EQ(Sub->Step, cStepPlace);
  EXPECT_FALSE(Main->PMK_Undo->isEnabled());  // undo waits while a paste is pending
  // Cursor positions here go through whole pixels, so world coordinates are met only to within a
  // pixel or two and the checks allow that much.
  const double px = Pixel();
  // The copy's reference (its frame's centre, (10, 0)) follows the cursor.
  MouseMoveTo(PixelOf(50, 30));
  ASSERT_EQ(Sub->Sel.DragCopyRecs.Count(), 1);
  // The cursor at (50, 30) is (40, 30) away from the reference (10, 0), so the line's start moves
  // from (0, 0) to (40, 30).
  EXPECT_NEAR(Sub->Sel.DragCopyRecs[1].X1, 40, 2 * px);
  EXPECT_NEAR(Sub->Sel.DragCopyRecs[1].Y1, 30, 2 * px);
  EXPECT_EQ(Sub->Command<TPasteCommand>().PlacementDrawnCount, 1);
  const std::int32_t undo = UndoSteps();
  ClickAtWorld(50, 30);
  ClickAtWorld(50, 60);
  ASSERT_EQ(W->Elements.Count(), 3);
  EXPECT_EQ(UndoSteps(), undo + 2);
  EXPECT_NEAR(W->Elements[2].X1, 40, 2 * px);
  // The second click is measured from the copied original and not from the first copy: 0 + 60, not
  // 30 + 60.
  EXPECT_NEAR(W->Elements[3].Y2, 60, 2 * px);
  // Each placed copy needs a handle of its own, or it could not be told from its source.
  EXPECT_NE(W->Elements[2].Handle, W->Elements[1].Handle);
  EXPECT_NE(W->Elements[3].Handle, W->Elements[2].Handle);
  EXPECT_EQ(Main->OpeType, 3);  // a menu paste goes on
  QTest::keyClick(W->DrawArea, Qt::Key_Escape);
  EXPECT_EQ(Main->OpeType, 1);
  EXPECT_EQ(W->Elements.Count(), 3);
  EXPECT_TRUE(Main->PMK_Undo->isEnabled());
  Main->PMK_Undo->trigger();
  // One undo takes back one click, so the first copy stays.
  EXPECT_EQ(W->Elements.Count(), 2);
}

TEST_F(PastePlacementTest, ANewMovementConstraintRedrawsThePreviewAtOnce) {
  Line(0, 0, 20, 0);
  StartMode("SB_Mode99");
  ClickAtWorld(10, 0);
  CopyKeys();
  QTest::keyClick(W->DrawArea, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(W->DrawArea, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(Sub->Step, cStepPlace);
  MouseMoveTo(PixelOf(50, 30));
  ASSERT_EQ(Sub->Sel.DragCopyRecs.Count(), 1);
  ASSERT_NEAR(Sub->Sel.DragCopyRecs[1].Y1, 30, 2 * Pixel());
  // No mouse move: the choice alone brings the copies to where they now go.
  QComboBox* mode = Combo("SI_Select2_CB_MMode");
  mode->setCurrentIndex(1);  // "Ｘ 軸方向"
  // The constraint drops the vertical part of the shift altogether, hence the exact 0, while the
  // horizontal 40 still carries the pixel tolerance.
  EXPECT_EQ(Sub->Sel.DragCopyRecs[1].Y1, 0);
  EXPECT_NEAR(Sub->Sel.DragCopyRecs[1].X1, 40, 2 * Pixel());
  mode->setCurrentIndex(2);  // "Ｙ 軸方向"
  EXPECT_EQ(Sub->Sel.DragCopyRecs[1].X1, 0);
  EXPECT_NEAR(Sub->Sel.DragCopyRecs[1].Y1, 30, 2 * Pixel());
  mode->setCurrentIndex(0);
  QTest::keyClick(W->DrawArea, Qt::Key_Escape);
}

TEST_F(PastePlacementTest, MoveByBasePointOverwritesCopyAppendsAndRepeats) {
  Line(0, 0, 20, 0);
  StartMode("SB_Mode20", 2);  // move, single line
  // One click both picks the line and serves as the base point, so the next click at (10, 30)
  // means a shift of (0, 30).
  Click(10, 0);
  ASSERT_EQ(Main->OpeType, 3);
  Click(10, 30);
  ASSERT_EQ(W->Elements.Count(), 1);
  // Exact comparison works because these clicks carry world coordinates, not pixel positions.
  EXPECT_DOUBLE_EQ(W->Elements[1].Y1, 30);
  EXPECT_DOUBLE_EQ(W->Elements[1].X2, 20);
  EXPECT_EQ(Main->OpeType, 12);  // back to the move command

  StartMode("SB_Mode21", 2);  // copy, single line
  Click(10, 30);
  ASSERT_EQ(Main->OpeType, 3);
  Click(20, 30);  // a copy 10 to the right
  ASSERT_EQ(W->Elements.Count(), 2);
  EXPECT_DOUBLE_EQ(W->Elements[2].X1, 10);
  EXPECT_EQ(W->Elements[1].Attr.Tag, 1);  // the source stays selected
  EXPECT_EQ(W->Elements[2].Attr.Tag, 0);
  EXPECT_EQ(Main->OpeType, 3);  // the copy goes on
  auto* rep = dynamic_cast<TShineSpeedButton*>(Sub->PanelControl(0, "SB_Rep"));
  ASSERT_TRUE(rep && rep->isEnabled());
  const std::int32_t undo = UndoSteps();
  // Each Return places one more copy, shifted by the same 10 from the last one, and records its
  // own undo step.
  for (int k = 0; k < 3; ++k) Key(VK_RETURN);
  ASSERT_EQ(W->Elements.Count(), 5);
  EXPECT_EQ(UndoSteps(), undo + 3);
  // The clicked copy starts at 10, so elements 3, 4 and 5 start at 20, 30 and 40.
  for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(W->Elements[3 + k].X1, 20.0 + 10 * k) << k;
  EXPECT_EQ(W->Elements[1].Attr.Tag, 1);
  for (int k = 3; k <= 5; ++k) EXPECT_EQ(W->Elements[k].Attr.Tag, 0);
}

TEST_F(PastePlacementTest, RectanglesAndOvalsMoveWithBothCorners) {
  TCadRec& rect = W->Elements.Append();
  rect.Kind = CadKind::Rectangle;
  rect.Attr.LStyle = 1;
  rect.X1 = 0, rect.Y1 = 0, rect.X2 = 10, rect.Y2 = 5;
  rect.Handle = 1;
  // The record was filled in by hand, so its extents must be computed and the index dropped before
  // the selection and its centre can rely on them.
  UpdateRecExtents(*W->DrawArea, W->Pool, W->Elements, 1);
  W->InvalidateElementIndex();
  StartMode("SB_Mode99");
  Sub->Selection().SI_Select_SB_SelAllClick();
  Main->PMK_ComCopy->trigger();
  Main->PMK_ComPaste->trigger();
  // Read after the paste has begun. Clicking relative to this centre makes the shift exactly (100,
  // 50) wherever the centre lies.
  const TPoint2D c{Main->SelCenterX, Main->SelCenterY};
  Click(c.X + 100, c.Y + 50);
  ASSERT_EQ(W->Elements.Count(), 2);
  EXPECT_DOUBLE_EQ(W->Elements[2].X1, 100);
  EXPECT_DOUBLE_EQ(W->Elements[2].Y2, 55);
  // The continuous copy carries both corners too.
  Key(VK_RETURN);
  ASSERT_EQ(W->Elements.Count(), 3);
  EXPECT_DOUBLE_EQ(W->Elements[3].X1, 200);
  // The repeat adds another 100 to both corners: X1 goes 0, 100, 200 and X2 goes 10, 110, 210.
  EXPECT_DOUBLE_EQ(W->Elements[3].X2, 210);
}

TEST_F(PastePlacementTest, DragCopyGoesOnPlacingDragMoveReplaces) {
  Line(0, 0, 20, 0);
  StartMode("SB_Mode99");
  ClickAtWorld(10, 0);
  DragWorld(10, 0, 10, 30, Qt::AltModifier);
  ASSERT_EQ(W->Elements.Count(), 2);
  // The tolerance is wider than for a plain click because a drag has two ends that both fall on
  // pixels.
  EXPECT_NEAR(W->Elements[2].Y1, 30, 4 * Pixel());
  EXPECT_EQ(Main->OpeType, 3);  // goes on placing
  ClickAtWorld(10, 60);
  EXPECT_EQ(W->Elements.Count(), 3);
  QTest::keyClick(W->DrawArea, Qt::Key_Escape);
  ASSERT_EQ(Main->OpeType, 1);
  ClickAtWorld(10, 0);
  DragWorld(10, 0, 10, -20, Qt::NoModifier);
  // Without Alt the same drag rewrites the source in place, so the count stays at 3 and the
  // operation ends at once.
  EXPECT_EQ(W->Elements.Count(), 3);
  EXPECT_NEAR(W->Elements[1].Y1, -20, 4 * Pixel());
  EXPECT_EQ(Main->OpeType, 1);
}

TEST_F(PastePlacementTest, PreviewDrawsElementsBelowTheLimitAndOnlyTheirBoxFrom) {
  // One fewer than the usual limit of 1000, the largest number that is still drawn element by
  // element.
  for (int i = 0; i < 999; ++i) Line(0, i * 0.01, 5, i * 0.01);
  StartMode("SB_Mode99");
  Sub->Selection().SI_Select_SB_SelAllClick();
  Main->PMK_ComCopy->trigger();
  Main->PMK_ComPaste->trigger();
  MouseMoveTo(PixelOf(40, 40));
  EXPECT_FALSE(Sub->Command<TPasteCommand>().PlacementBoxOnly);
  EXPECT_EQ(Sub->Command<TPasteCommand>().PlacementDrawnCount, 999);
  QTest::keyClick(W->DrawArea, Qt::Key_Escape);
  // Lowering the limit to the number of copies tests the boundary itself: 999 is not below 999, so
  // only the box is drawn. The clipboard still holds the records, and no second copy is needed.
  UISettings.XorLimit = 999;
  Main->PMK_ComPaste->trigger();
  MouseMoveTo(PixelOf(30, 30));
  EXPECT_TRUE(Sub->Command<TPasteCommand>().PlacementBoxOnly);
  EXPECT_EQ(Sub->Command<TPasteCommand>().PlacementDrawnCount, 0);
}

TEST_F(PastePlacementTest, FactorComboScalesAboutTheReferenceAndRejectsBadText) {
  Line(0, 0, 20, 10);
  TCadRec& c = W->Elements.Append();
  c.Kind = CadKind::Circle;
  c.Attr.LStyle = 1;
  c.CX = 40, c.CY = 5, c.R = 3, c.FlatRatio = 1, c.EA = 2 * M_PI;
  c.Handle = 2;
  UpdateRecExtents(*W->DrawArea, W->Pool, W->Elements, 2);
  W->InvalidateElementIndex();
  StartMode("SB_Mode99");
  Sub->Selection().SI_Select_SB_SelAllClick();
  Main->PMK_ComCopy->trigger();
  Main->PMK_ComPaste->trigger();
  // Taken before any factor is applied, as the state that factor 1 has to bring back.
  const TAry_CadRec before = Sets().PlaceRecs;
  QComboBox* ratio = Combo("SI_Select2_CB_Ratio");
  ASSERT_NE(ratio, nullptr);
  auto type = [&](const char* T) {
    ratio->setEditText(QString::fromLatin1(T));
    Sub->Command<TPasteCommand>().SI_Select2_CB_RatioChange();
  };
  type("2");
  EXPECT_DOUBLE_EQ(Main->OpeRatio, 2);
  EXPECT_NEAR(Sets().PlaceRecs[2].R, 6, 1e-12);
  const double cx = Main->SelCenterX;
  // Scaling about the centre doubles the distance to it: a start at 0 moves to cx - 2 * cx, which
  // is -cx.
  EXPECT_NEAR(Sets().PlaceRecs[1].X1, cx - (cx - 0) * 2, 1e-9);
  // The factor applies to the original size and not to the last result. If factors multiplied up,
  // typing 1 after 2 would leave everything doubled.
  type("1");
  for (int i = 1; i <= 2; ++i) {
    EXPECT_NEAR(Sets().PlaceRecs[i].X1, before[i].X1, 1e-9);
    EXPECT_NEAR(Sets().PlaceRecs[i].Y2, before[i].Y2, 1e-9);
    EXPECT_NEAR(Sets().PlaceRecs[i].CX, before[i].CX, 1e-9);
    EXPECT_NEAR(Sets().PlaceRecs[i].R, before[i].R, 1e-9);
  }
  for (const char* bad : {"0", "abc", "-3", "0.001"}) {
    // Starting from 2 makes the fallback visible, since the rejected text must bring back both the
    // factor 1 and the original radius. The list includes 0.001, a positive number that is too
    // small to be accepted.
    type("2");
    type(bad);
    EXPECT_EQ(ratio->currentText(), QStringLiteral("1")) << bad;
    EXPECT_DOUBLE_EQ(Main->OpeRatio, 1) << bad;
    EXPECT_NEAR(Sets().PlaceRecs[2].R, 3, 1e-9) << bad;
  }
}

TEST_F(PastePlacementTest, MirrorOnNothingWarnsAndCopyModeKeepsTheMirrorLine) {
  Line(0, 0, 20, 10);   // the element to mirror
  Line(30, -50, 30, 50);  // the mirror line
  StartMode("SB_Mode21", 1);  // copy, free pick
  Sub->Selection().SI_Select_SB_SelAllClick();
  auto* rev = dynamic_cast<TShineSpeedButton*>(Sub->PanelControl(0, "SI_Select_SB_Rev"));
  ASSERT_NE(rev, nullptr);
  // Setting the button down and calling its handler are separate steps here, so both are needed to
  // enter the mirror step.
  rev->SetDown(true);
  Sub->Selection().SI_Select_SB_RevClick();
  ASSERT_EQ(Sub->Step, cStepMirror);
  Click(30, 20);
  // The mirror line was part of the selection as well, yet only the other line gets a mirrored
  // copy.
  ASSERT_EQ(W->Elements.Count(), 3);  // one mirrored copy; the mirror line itself stays single
  // Mirroring at x = 30 maps x to 60 - x, so the ends 0 and 20 become 60 and 40.
  EXPECT_DOUBLE_EQ(W->Elements[3].X1, 60);
  EXPECT_DOUBLE_EQ(W->Elements[3].X2, 40);
  EXPECT_DOUBLE_EQ(W->Elements[2].X1, 30);
  EXPECT_DOUBLE_EQ(W->Elements[1].X1, 0);  // the source stays
  // A click on empty paper: the message, the selection dropped, nothing mirrored.
  StartMode("SB_Mode99");
  Sub->Selection().SI_Select_SB_SelAllClick();
  rev->setEnabled(true);
  rev->SetDown(true);
  Sub->Selection().SI_Select_SB_RevClick();
  ASSERT_EQ(Sub->Step, cStepMirror);
  Click(90, 90);
  EXPECT_EQ(W->Elements.Count(), 3);
  EXPECT_EQ(W->Msg->text(), SjisToQString("反転基準線が選択されていません！"));
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(W->Elements[i].Attr.Tag, 0);
  EXPECT_EQ(Sub->Step, cStepPick);
}

TEST_F(PastePlacementTest, DimensionPickModePlacesLinearDimensionsAlongTheirNormal) {
  TCadRec& dim = Line(0, 10, 40, 10);
  dim.Attr.GeAttr1 = 1;  // a dimension part
  dim.Attr.Group = 1;
  // Keeps the cursor from being pulled to nearby points, so that the offsets below are exact.
  Main->SnapMask = SnapBit(cStVP_Abs);  // the cursor as it is
  StartMode("SB_Mode20", 4);  // move, dimension pick
  ASSERT_EQ(Main->OpeSubMode, 4);
  Click(20, 10);
  ASSERT_EQ(Sub->Step, 5);
  EXPECT_EQ(Sub->Command<TPasteCommand>().PlacementDrawnCount, 0);
  EXPECT_FALSE(Sub->Command<TPasteCommand>().DimensionPlacementShown());  // nothing to show before the cursor moves
  // Only the distance along the normal counts. The line is horizontal, so the 13 is ignored and
  // the start goes from (0, 10) to (0, 25).
  Move(13, 25);
  ASSERT_TRUE(Sub->Command<TPasteCommand>().DimensionPlacementShown());
  EXPECT_DOUBLE_EQ(Sub->Sel.PreviewPoint.X, 0);  // the line's start, moved along the normal
  EXPECT_DOUBLE_EQ(Sub->Sel.PreviewPoint.Y, 25);
  Send(1, 13, 25);
  ASSERT_EQ(W->Elements.Count(), 1);  // the move replaces the dimension
  EXPECT_DOUBLE_EQ(W->Elements[1].X1, 0);
  EXPECT_DOUBLE_EQ(W->Elements[1].Y1, 25);
  EXPECT_DOUBLE_EQ(W->Elements[1].X2, 40);
  EXPECT_DOUBLE_EQ(W->Elements[1].Y2, 25);
  EXPECT_EQ(Main->OpeType, 12);

  StartMode("SB_Mode21", 4);  // copy, dimension pick: a second dimension below
  Click(20, 25);
  ASSERT_EQ(Sub->Step, 5);
  // Again only the height matters: the copy lies at -5 and keeps its span from 0 to 40, although
  // the click was at x = 35.
  Click(35, -5);
  ASSERT_EQ(W->Elements.Count(), 2);
  EXPECT_DOUBLE_EQ(W->Elements[1].Y1, 25);
  EXPECT_DOUBLE_EQ(W->Elements[2].Y1, -5);
  EXPECT_DOUBLE_EQ(W->Elements[2].X2, 40);
}

TEST_F(PastePlacementTest, DimensionPickModePlacesArcDimensionsAtTheCursorRadius) {
  TCadRec& arc = W->Elements.Append();
  arc.Kind = CadKind::Arc;
  arc.Attr.LStyle = 1, arc.Attr.PenNo = 1, arc.Attr.GeAttr1 = 1, arc.Attr.Group = 1;
  arc.Handle = 1;
  arc.CX = 10, arc.CY = 0, arc.R = 20, arc.SA = 0, arc.EA = M_PI / 2, arc.FlatRatio = 1;
  UpdateArcExtents(arc);
  // Keeps the id counter in step with the handle given by hand above.
  W->Ids.LastEntityId = 1;
  W->InvalidateElementIndex();
  Main->SnapMask = SnapBit(cStVP_Abs);
  StartMode("SB_Mode20", 4);
  const double a = M_PI / 4;
  // A point on the arc itself, at 45 degrees from the centre (10, 0), so that the click hits it.
  Click(10 + 20 * std::cos(a), 20 * std::sin(a));
  ASSERT_EQ(Sub->Step, 5);
  Move(10, 30);
  ASSERT_TRUE(Sub->Command<TPasteCommand>().DimensionPlacementShown());
  // For an arc the preview value is the new radius, the distance from the centre (10, 0) to the
  // cursor (10, 30).
  EXPECT_NEAR(Sub->Sel.PreviewScale, 30, 1e-9);
  ASSERT_EQ(Sub->Sel.DragCopyRecs.Count(), 1);  // the preview drew the arc at the new radius
  EXPECT_NEAR(Sub->Sel.DragCopyRecs[1].R, 30, 1e-9);
  EXPECT_EQ(Sub->Command<TPasteCommand>().PlacementDrawnCount, 1);
  Send(1, 10, 35);
  ASSERT_EQ(W->Elements.Count(), 1);
  EXPECT_NEAR(W->Elements[1].R, 35, 1e-9);
  EXPECT_DOUBLE_EQ(W->Elements[1].CX, 10);  // about the same centre, same span
  EXPECT_DOUBLE_EQ(W->Elements[1].CY, 0);
  EXPECT_NEAR(W->Elements[1].SA, 0, 1e-12);
  EXPECT_NEAR(W->Elements[1].EA, M_PI / 2, 1e-12);
}

TEST_F(PastePlacementTest, PartsSaveWritesTheSelectionAboutTheClickedBasePoint) {
  Line(10, 10, 30, 10);
  Line(100, 60, 120, 60);
  W->DrawingName = "plan.KVD";
  Main->KVPOUT->trigger();
  ASSERT_EQ(Main->OpeType, 39);
  Click(20, 10);
  ASSERT_EQ(W->Elements[1].Attr.Tag, 1);
  auto* base = dynamic_cast<TShineSpeedButton*>(Sub->PanelControl(0, "SI_Select_SB_KitenSel"));
  ASSERT_NE(base, nullptr);
  base->SetDown(true);
  Sub->Selection().SI_Select_SB_KitenSelClick();
  ASSERT_EQ(Sub->Step, cStepFileBase);
  std::string filter, chosen;
  // Prepared before the click on the base point, because that click opens the dialog and waits for
  // it. The strings are captured by reference and read after the click.
  WhenDialogShows<TOtSaveDialog>([&](TOtSaveDialog& D) {
    filter = QStringToSjis(D.nameFilters().join(QStringLiteral("|")));
    chosen = Files.Os("bolt.KVP");
    TypeFileName(D, QString::fromStdString(chosen));
    D.accept();
  });
  const std::int32_t undo = UndoSteps();
  Click(10, 10);
  EXPECT_NE(filter.find("Kivado Parts"), std::string::npos) << filter;
  TPartsData parts;
  // A result of 1000 or more is taken as a successful load; the checks on the contents mean
  // nothing without it.
  ASSERT_GE(LoadPartsFile(OsPathToProgramPath(chosen), TPartsLoadArgs{}, parts), 1000);
  ASSERT_EQ(parts.Elements.Count(), 1);  // the selected line only, with the click as origin
  // Coordinates are stored relative to the clicked (10, 10), so the line from 10 to 30 is written
  // as 0 to 20.
  EXPECT_DOUBLE_EQ(parts.Elements[1].X1, 0);
  EXPECT_DOUBLE_EQ(parts.Elements[1].Y1, 0);
  EXPECT_DOUBLE_EQ(parts.Elements[1].X2, 20);
  EXPECT_EQ(W->DrawingName, "plan.KVD");  // the drawing keeps its name and its elements
  EXPECT_EQ(W->Elements.Count(), 2);
  // Writing a parts file changes nothing in the drawing, so it adds no undo step.
  EXPECT_EQ(UndoSteps(), undo);
  EXPECT_EQ(W->Elements[1].Attr.Tag, 0);
  EXPECT_EQ(Main->SaveDialog().Tag, 2);  // the dialog offers the export types again
  EXPECT_EQ(Main->SaveDialog().nameFilters().size(), Main->SaveMasks.size());
  // A paste that started in the parts save returns to the parts save, without a save.
  Sub->Selection().SelectOpe = 39;
  Sub->Command<TPasteCommand>().ReturnFromPaste();
  EXPECT_EQ(Main->OpeType, 39);
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

}  // namespace
}  // namespace kvtest
