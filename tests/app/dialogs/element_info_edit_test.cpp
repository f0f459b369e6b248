// "要素情報" edited: the marks and the rows that follow an edit (driven through the
// grid's own editor), the opacity window, the colour and file dialogs and the release
// question, the checks of OK, the write-back into records, blocks, pictures and line
// patterns, and one edit through the real main window taken back by undo.
#include <QApplication>
#include <QColorDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include "app/app_test_env.h"
#include "app/dialogs/element_info/cad_get_info.h"
#include "app/dialogs/element_info/info_edit_rules.h"
#include "app/dialogs/element_info/info_lists.h"
#include "app/dialogs/element_info/info_rows.h"
#include "app/main/file_dialog_driver.h"
#include "components/controls/prop_grid.h"
#include "components/controls/sa_num_edit.h"
#include "components/dialogs/ot_dialogs.h"
#include "model/entities/entity_extents.h"
#include "model/environment/custom_colors.h"
#include "model/environment/message_box.h"
#include "model/environment/number_text.h"
#include "model/records/cad_rec_bytes.h"
#include "model/records/string_pool.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/picture.h"
#include "platform/stream.h"
#include "platform/scratch_folder.h"

namespace kvtest::element_info_edit_test {  // own namespace: the test sources are compiled several to a unit

namespace {

// A small drawing: pens, layers, text styles, line patterns, three areas, a picture,
// a named block with content and an external reference.
struct TEditFixture {
  // Indexing differs between these lists: Pictures, Recs, BlockRecs and the pens, text styles and
  // line patterns in Env are counted from 1, while Areas and Blocks are counted from 0. So Recs[1]
  // is the first record, but Blocks[2] is the third block, the reference OLD.
  TDrawData Env;
  TAry_CadCutArea Areas;
  TStrPool Pool;
  TAry_PicRec Pictures;
  TAry_BlockG Blocks;
  TAry_CadRec BlockRecs;
  TAry_CadRec Recs;

  // Builds a drawing whose values differ on purpose, so that a test can tell from a number where
  // it came from. Pen 7 is 0.5 wide where the other pens are 0.25, and pens 7 and 8 differ in
  // colour. Changing a value here shifts the expected numbers of the tests below.
  TEditFixture() {
    for (int i = 1; i <= 255; ++i) Env.Pens[std::size_t(i)].Width = 0.25;
    Env.Pens[7].Color = 0x0000FF;
    Env.Pens[7].Width = 0.5;
    Env.Pens[8].Color = 0x00FF00;
    Env.Layers[3].Color = 0xFF0000;
    // The order is pen, face, height, width, pitch: applying style 2 must give pen 9, height 2.5,
    // width 2 and pitch 0.5. The face of style 2 is a name meant not to exist as a font.
    Env.TextStyles[1] = {4, "ＭＳ 明朝", 3, 0, 0};
    Env.TextStyles[2] = {9, "無いフォント", 2.5, 2, 0.5};
    // A bar in a name separates the owning reference from the pattern, so "OLD|x" goes with the
    // reference OLD and "OTHER|y" with a reference that has no block here. Renaming or releasing
    // OLD must touch the first and leave the second alone.
    const char* names[] = {"点線1", "一点鎖線1", "二点鎖線1", "破線1", "補助線", "OLD|x", "鎖線6", "OTHER|y", "鎖線8"};
    // The number that a record stores in LStyle is not the slot in the table: the pattern in slot
    // 9 has number 9, but slot 5 holds number 99. The release test relies on 99 being listed here
    // and 98 not.
    const std::uint16_t numbers[] = {2, 3, 4, 5, 99, 6, 7, 8, 9};
    Env.LinePatCount = 9;
    for (int i = 0; i < 9; ++i) {
      Env.LinePats[i + 1].No = numbers[i];
      Env.LinePats[i + 1].DataName = names[i];
      Env.LinePats[i + 1].DXFName = names[i];
    }
    // Entry 0 is the base area at scale 1, so that the index of the later entries equals their
    // area number. Load passes the size less one as the area count for the same reason.
    TCadCutArea base;
    base.ScaleDen = 1;
    base.Scale = 1;
    TCadCutArea one;
    // The dialog's list shows the number and the last part of this name: "2,B,立面図" below appears
    // as "2   立面図" in the test that moves a point to area 2.
    one.Name = "1,A,平面図";
    // 100 over 2 gives a factor of 50, the same as 50 over 1 in area 2. Moving an entity between
    // the two therefore changes only the offsets, which keeps the expected coordinates easy to
    // work out by hand.
    one.ScaleDen = 100, one.Scale = 2, one.Left = 10, one.Bottom = 20, one.OrgX = 50, one.OrgY = 60;
    TCadCutArea two;
    two.Name = "2,B,立面図";
    two.ScaleDen = 50, two.Scale = 1, two.OrgX = 200, two.OrgY = 100;
    Areas = {base, one, two};
    TPicRec pic;
    pic.Id = 5;
    pic.FileName = "C:\\pics\\a.bmp";
    Pictures.Append(pic);
    TBlockG door, other, ref;
    door.BHandle = 2, door.External = true, door.Name = "DOOR";
    other.BHandle = 3, other.External = true, other.Name = "Window";
    ref.BHandle = 4, ref.External = true, ref.Name = "OLD", ref.FileName = "C:\\parts\\old.dxf", ref.Loaded = true;
    Blocks = {door, other, ref};
    // DOOR's content: a line from (0, 0) to (10, 5).
    TCadRec& c = BlockRecs.Append();
    // The resulting 10 by 5 box is the basis of the insert tests: three rows at a pitch of 20 are
    // 5 + 2 * 20 = 45 high, and a scale of 2 makes the width 20.
    c.Kind = CadKind::Line, c.OwnerBHandle = 2, c.X2 = 10, c.Y2 = 5, c.Attr.LStyle = 1;
    UpdateLineExtents(c);
    // Content of the reference OLD, one line per kind of line style that a release has to decide
    // on. The order matters, since the release test compares the styles as a list: 2, 98, 1, 99, 6
    // must become 3, 3, 1, 99, 3.
    for (std::uint16_t t : {2, 98, 1, 99, 6}) {
      TCadRec& k = BlockRecs.Append();
      k.Kind = CadKind::Line, k.OwnerBHandle = 4, k.X2 = 1, k.Attr.LStyle = t;
      UpdateLineExtents(k);
    }
  }

  // Base of the builders below. Tag 1 makes the record part of the selection, so a test that needs
  // an unselected record sets Tag back to 0. The handle is the record's position, which keeps
  // handles distinct unless a test joins vertices under one handle.
  TCadRec& Add(std::uint8_t Kind) {
    TCadRec& r = Recs.Append();
    r.Kind = Kind;
    r.Handle = std::uint32_t(Recs.Count());
    r.Attr.Tag = 1;
    r.Attr.PenNo = 1;
    r.Attr.Alpha = 100;
    r.FlatRatio = 1;
    return r;
  }
  TCadRec& Line(double X1, double Y1, double X2, double Y2) {
    TCadRec& r = Add(CadKind::Line);
    r.X1 = X1, r.Y1 = Y1, r.X2 = X2, r.Y2 = Y2;
    UpdateLineExtents(r);
    return r;
  }
  TCadRec& Circle(double R) {
    TCadRec& r = Add(CadKind::Circle);
    r.R = R;
    UpdateArcExtents(r);
    return r;
  }
  TCadRec& Text(const std::string& Font = "ＭＳ ゴシック") {
    TCadRec& r = Add(CadKind::Text);
    r.TextId = StrPoolAdd(Pool, "文字");
    r.FontId = StrPoolAdd(Pool, Font);
    r.Height = 5, r.Width = 5, r.Posi = 1;
    return r;
  }
  // The scales and the counts of columns and rows start at 1, a single unscaled copy, so that a
  // test sets only the values it is about.
  TCadRec& Insert(std::uint32_t Block) {
    TCadRec& r = Add(CadKind::Insert);
    r.BHandle = Block, r.XScale = 1, r.YScale = 1, r.XLine = 1, r.YLine = 1;
    r.Box.BaseType = 5;
    return r;
  }

  std::unique_ptr<TFCad_GetInfo> Load() {
    auto d = std::make_unique<TFCad_GetInfo>();
    LoadInto(*d);
    return d;
  }
  // Fills an existing dialog, which lets the reset test load a second selection into a used one.
  // The loop stops at the first selected record; with nothing selected, first stays 0.
  void LoadInto(TFCad_GetInfo& D) {
    std::int32_t first = 0;
    for (std::int32_t i = 1; i <= Recs.Count() && first == 0; ++i)
      if (Recs[i].Attr.Tag == 1) first = i;
    D.LoadEntityInfo(first, Recs.Count(), Env, Areas, std::int32_t(Areas.size()) - 1, Pool, Pictures,
                     Pictures.Count(), Blocks, std::int32_t(Blocks.size()), Recs);
  }
  // Writes the dialog's marked rows into this fixture. It runs neither CheckValues nor the OK
  // button, so a test can also apply values that OK would refuse, such as the path of a picture
  // that does not exist.
  void Apply(TFCad_GetInfo& D) {
    TInfoApplyTarget t{nullptr, Env, Pool, Areas, Pictures, BlockRecs, Blocks, Recs};
    D.ApplyEntityInfo(0, t);
  }
  // Serialises the records and the block content, so that one comparison covers the fields that
  // WriteCadRecs writes. Blocks, pictures and patterns are not included and need checks of their
  // own.
  std::vector<std::uint8_t> Bytes() const {
    TMemoryStream s;
    WriteCadRecs(s, Recs);
    WriteCadRecs(s, BlockRecs);
    return s.Bytes();
  }
};

std::string V(const TFCad_GetInfo& D, const char* Name) { return D.Row(Name).Value(); }
// Marks are stored by the row's tag, not by its position in the grid.
bool Marked(const TFCad_GetInfo& D, const char* Name) { return D.FChanged[std::size_t(D.Row(Name).Tag)]; }
// An edited row is red in both its key and its value; one of them alone does not count.
bool Red(const TFCad_GetInfo& D, const char* Name) {
  return D.Row(Name).KeyFontColor() == clRed && D.Row(Name).ValueFontColor() == clRed;
}
// A value set as an edit leaves it: the row holds it and its tag is marked.
void Set(TFCad_GetInfo& D, const char* Name, const std::string& Value) {
  D.Row(Name).SetValue(Value);
  D.FChanged[std::size_t(D.Row(Name).Tag)] = true;
}

// The window has to be active before key presses and focus changes reach the grid's editor as they
// would for an operator. A failed ASSERT in this helper returns only from the helper, not from the
// test that called it.
void ShowActive(TFCad_GetInfo& D) {
  D.show();
  D.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&D));
}
// Types Text into the row's editor as the operator does; Return commits it.
void Type(TFCad_GetInfo& D, const char* Name, const std::string& Text, bool Commit = true) {
  TPropGridItem& r = D.Row(Name);
  D.PG_CadInfo->ExpandSection(r.Section());
  D.PG_CadInfo->SelectItem(r.Index());
  ASSERT_EQ(D.PG_CadInfo->SelectedIndex(), r.Index()) << Name;
  D.PG_CadInfo->Editor()->setText(SjisToQString(Text));
  if (Commit) QTest::keyClick(D.PG_CadInfo->Editor(), Qt::Key_Return);
}
// Presses the row's button. A dialog opened by it runs inside this call, so WhenDialogShows and
// any queued message box answer have to be set up before.
void Ellipsis(TFCad_GetInfo& D, const char* Name) {
  TPropGridItem& r = D.Row(Name);
  D.PG_CadInfo->ExpandSection(r.Section());
  D.PG_CadInfo->SelectItem(r.Index());
  D.PG_CadInfo->EllipsisClick();
}

class ElementInfoEditTest : public ::testing::Test {
protected:
  // The list of shown message boxes is shared by the tests of the process; without the reset, a
  // later test would find the boxes of an earlier one.
  void TearDown() override { ResetMessageBoxTestState(); }
  TEditFixture F;
};

// --- Marks ---

TEST_F(ElementInfoEditTest, AnEditMarksItsRowRedAndAnUntouchedDialogWritesNothing) {
  // Two lines with different end points, so that coordinates written back from the dialog by
  // mistake to both records would show in the bytes.
  F.Line(0, 0, 30, 40);
  F.Line(5, 5, 6, 6);
  auto d = F.Load();
  ShowActive(*d);
  const std::vector<std::uint8_t> before = F.Bytes();
  F.Apply(*d);
  EXPECT_EQ(F.Bytes(), before) << "nothing was edited";
  // The loop starts at 1 because the rows' tags do; slot 0 belongs to no row checked here.
  for (std::size_t i = 1; i < d->FChanged.size(); ++i) EXPECT_FALSE(d->FChanged[i]) << i;
  Type(*d, "PG_LineCol", "255");
  EXPECT_TRUE(Marked(*d, "PG_LineCol"));
  EXPECT_TRUE(Red(*d, "PG_LineCol"));
  // The mark belongs to the edited row alone: its neighbour keeps the navy value of an unedited
  // row.
  EXPECT_FALSE(Red(*d, "PG_LineWidth"));
  EXPECT_EQ(d->Row("PG_LineWidth").ValueFontColor(), clNavy);
}

// Clicking a button takes the focus from the editor, which stores the pending text and marks the
// row. The refill of the colour row, which Return would set off, must not happen on this way out.
// A new fixture for each button is needed because the first click may close the dialog.
TEST_F(ElementInfoEditTest, LeavingAnEditorForOkOrCancelMarksButRunsNoDependentRows) {
  for (const char* button : {"SB_Cancel", "SB_Ok"}) {
    TEditFixture f;
    TCadRec& line = f.Line(0, 0, 10, 0);
    // The own colour 0x123456 (1193046) differs from pen 7's 0x0000FF (255), so a colour row
    // refilled from the pen would be noticed at once.
    line.Attr.PenNo = 7;
    line.Attr.LineCol = 0x123456;
    auto d = f.Load();
    ShowActive(*d);
    ASSERT_EQ(V(*d, "PG_LineCol"), std::to_string(0x123456));
    Type(*d, "PG_LineUseColSw", ColourSourceList()[1], false);
    QTest::mouseClick(button == std::string("SB_Ok") ? d->SB_Ok : d->SB_Cancel, Qt::LeftButton);
    EXPECT_TRUE(Marked(*d, "PG_LineUseColSw")) << button;
    EXPECT_EQ(V(*d, "PG_LineCol"), std::to_string(0x123456)) << button;
    EXPECT_FALSE(Marked(*d, "PG_LineCol")) << button;
    EXPECT_TRUE(d->Row("PG_LineCol").Enabled()) << button;
  }
}

// The second fill colour has two meanings: the background behind a pattern such as number 4, or
// the end colour of a gradient such as number 10. The switch for using a background makes sense
// only for the first and is disabled for the second.
TEST_F(ElementInfoEditTest, TheFillPatternRenamesTheSecondFillRowsOfAHatch) {
  F.Circle(5);
  auto d = F.Load();
  ShowActive(*d);
  Type(*d, "PG_FillPtn", " 4.[Cross]");
  EXPECT_EQ(d->Row("PG_Fill2Col").Key(), "塗りつぶし背景色");
  EXPECT_EQ(d->Row("PG_Fill2UseColSw").Key(), "適用塗りつぶし背景色");
  EXPECT_TRUE(d->Row("PG_FillBGUseSW").Enabled());
  Type(*d, "PG_FillPtn", "10.[横ｸﾞﾗﾃﾞｰｼｮﾝ]");
  EXPECT_EQ(d->Row("PG_Fill2Col").Key(), "塗りつぶし色2");
  EXPECT_EQ(d->Row("PG_Fill2UseColSw").Key(), "適用塗りつぶし色2");
  EXPECT_FALSE(d->Row("PG_FillBGUseSW").Enabled());
}

// A dialog shown, edited and made ready again shows the next selection exactly as a
// new dialog does: every row's key, value, list, visibility, state and marks.
TEST_F(ElementInfoEditTest, ADialogResetForTheNextShowingShowsAsANewOne) {
  TEditFixture first, next;
  TCadRec& circle = first.Circle(5);
  circle.Attr.PenNo = 7;
  first.Text();
  next.Text("@ＭＳ 明朝");
  // Unselected, so the second showing has a selection smaller than its record list.
  next.Line(0, 0, 3, 4).Attr.Tag = 0;
  auto reused = first.Load();
  // Does by hand what the grid does on a commit: store the value, then call the change handler
  // with the old and the new one. The handler sets marks and dependent rows, which is the state
  // that the reset has to undo; SetValue alone would leave too little behind.
  const auto edit = [&](const char* Name, const std::string& Value) {
    TPropGridItem& row = reused->Row(Name);
    const std::string before = row.Value();
    row.SetValue(Value);
    reused->PG_CadInfoValueChange(row, Name, before, Value);
  };
  // These edits change different kinds of state: row titles, enabled state, filled values, marks
  // and colours. The ASSERT below makes sure that the titles really changed, since otherwise the
  // comparison would pass without proving the reset.
  edit("PG_FillPtn", " 4.[Cross]");
  edit("PG_LineUseColSw", ColourSourceList()[1]);
  edit("PG_Alpha", "40");
  edit("PG_ParentNo", reused->Row("PG_ParentNo").PickList().back());
  ASSERT_EQ(reused->Row("PG_Fill2Col").Key(), "塗りつぶし背景色");
  // The reset comes before the load, as the marks and titles of the last showing would otherwise
  // mix with the new selection.
  reused->ResetForNextShowing();
  next.LoadInto(*reused);
  const auto fresh = next.Load();
  ASSERT_EQ(reused->PG_CadInfo->Items().Count(), fresh->PG_CadInfo->Items().Count());
  // Goes through the table of row definitions rather than a list written here, so a row added to
  // the table is compared as well.
  for (const TInfoRowDef& def : InfoRowDefs()) {
    const TPropGridItem &a = reused->Row(def.Name), &b = fresh->Row(def.Name);
    EXPECT_EQ(a.Index(), b.Index()) << def.Name;
    EXPECT_EQ(a.Key(), b.Key()) << def.Name;
    EXPECT_EQ(a.Value(), b.Value()) << def.Name;
    EXPECT_EQ(a.PickList(), b.PickList()) << def.Name;
    EXPECT_EQ(a.Visible(), b.Visible()) << def.Name;
    EXPECT_EQ(a.Enabled(), b.Enabled()) << def.Name;
    EXPECT_EQ(a.Expanded(), b.Expanded()) << def.Name;
    EXPECT_EQ(a.KeyFontColor(), b.KeyFontColor()) << def.Name;
    EXPECT_EQ(a.ValueFontColor(), b.ValueFontColor()) << def.Name;
  }
  EXPECT_EQ(reused->FChanged, fresh->FChanged);
  EXPECT_EQ(reused->PG_CadInfo->Rows(), fresh->PG_CadInfo->Rows());
  EXPECT_EQ(reused->FBlockIndex, fresh->FBlockIndex);
  EXPECT_EQ(reused->CheckValues(), fresh->CheckValues());
  EXPECT_FALSE(reused->HasEditedRows());
}

TEST_F(ElementInfoEditTest, ASourceRowFillsItsTargetWhereTheSelectionAgrees) {
  // Pens holds one pen number per line to create. With pens 7 and 7 both lines get 255, so the
  // colour row shows it and is marked. With 7 and 8 there is no common colour: the row is blank
  // and unmarked, and it must not be written to either line.
  struct TCase {
    const char* What;
    std::vector<std::uint8_t> Pens;
    std::string Shown;
    bool Marked;
  } cases[] = {{"one pen", {7, 7}, std::to_string(0x0000FF), true}, {"two pens", {7, 8}, "", false}};
  for (const TCase& c : cases) {
    TEditFixture f;
    for (std::uint8_t p : c.Pens) f.Line(0, 0, 10, 0).Attr.PenNo = p;
    auto d = f.Load();
    ShowActive(*d);
    Type(*d, "PG_LineUseColSw", " 1.ペン色を使用");
    EXPECT_EQ(V(*d, "PG_LineCol"), c.Shown) << c.What;
    // The row is disabled in both cases, as the colour no longer comes from the entity itself.
    EXPECT_FALSE(d->Row("PG_LineCol").Enabled()) << c.What;
    EXPECT_EQ(Marked(*d, "PG_LineCol"), c.Marked) << c.What;
    EXPECT_EQ(Red(*d, "PG_LineCol"), c.Marked) << c.What;
    if (!c.Marked) {
      EXPECT_EQ(d->Row("PG_LineCol").KeyFontColor(), clWindowText) << c.What;
    }
  }
  // The block's fill colour shows as 0, marked.
  TEditFixture f;
  f.Circle(3).Attr.FillCol = 0x00FFFF;
  auto d = f.Load();
  ShowActive(*d);
  Type(*d, "PG_FillUseColSw", " 3.ブロック色を使用");
  EXPECT_EQ(V(*d, "PG_FillCol"), "0");
  EXPECT_FALSE(d->Row("PG_FillCol").Enabled());
  EXPECT_TRUE(Marked(*d, "PG_FillCol"));
  EXPECT_TRUE(Red(*d, "PG_FillCol"));
}

// Width and colour have separate source rows. Switching the width to the pen shows pen 7's 0.5 and
// must not pull in the pen's colour with it; the stored record is checked as well as the rows,
// since a wrong mark would show only there.
TEST_F(ElementInfoEditTest, TheWidthSourceLeavesAnOwnLineColourAlone) {
  TCadRec& line = F.Line(0, 0, 10, 0);
  line.Attr.PenNo = 7;
  line.Attr.LineCol = 0x123456;
  auto d = F.Load();
  ShowActive(*d);
  Type(*d, "PG_LineUseWidthSw", " 1.ペン幅を使用");
  EXPECT_EQ(V(*d, "PG_LineWidth"), "0.5");
  EXPECT_EQ(V(*d, "PG_LineCol"), std::to_string(0x123456));
  EXPECT_FALSE(Marked(*d, "PG_LineCol"));
  EXPECT_TRUE(d->Row("PG_LineCol").Enabled());
  d->accept();
  F.Apply(*d);
  EXPECT_EQ(F.Recs[1].Attr.LineUseWidthSw, UseSw::Pen);
  EXPECT_EQ(F.Recs[1].Attr.LineCol, 0x123456);
  EXPECT_EQ(F.Recs[1].Attr.LineUseColSw, UseSw::Own);
}

// Coordinates are shown in the scale and origin of the entity's area, so the same shown numbers
// mean another place once the area changes. Marking the rows makes the write-back convert them
// again. The point case of the write-back test gives numbers: 2100, 2250 moves from (12, 25) to
// (-318, -115).
TEST_F(ElementInfoEditTest, ANewAreaMarksTheShownCoordinatesAgain) {
  struct TCase {
    const char* What;
    std::function<void(TEditFixture&)> Add;
    std::vector<const char*> Rows;
  } cases[] = {
      {"point", [](TEditFixture& f) { f.Add(CadKind::Point).X = 3; }, {"PG_D_X", "PG_D_Y", "PG_D_Z", "PG_ModiX", "PG_ModiY"}},
      {"circle", [](TEditFixture& f) { f.Circle(4); }, {"PG_A_CX", "PG_A_CY", "PG_A_CZ", "PG_A_R", "PG_ModiX"}},
  };
  for (const TCase& c : cases) {
    TEditFixture f;
    c.Add(f);
    auto d = f.Load();
    ShowActive(*d);
    for (const char* n : c.Rows) ASSERT_FALSE(Marked(*d, n)) << c.What << n;
    Type(*d, "PG_ParentNo", d->Row("PG_ParentNo").PickList()[2]);
    for (const char* n : c.Rows) {
      EXPECT_TRUE(Marked(*d, n)) << c.What << " " << n;
      EXPECT_TRUE(Red(*d, n)) << c.What << " " << n;
    }
    // The line width does not depend on the area, so it stays unmarked.
    EXPECT_FALSE(Marked(*d, "PG_LineWidth")) << c.What;
  }
}

// --- Pickers ---

TEST_F(ElementInfoEditTest, TheOpacityWindowOpensAtTheRowsValueAndItsOkMarksTheRow) {
  F.Circle(5);
  auto d = F.Load();
  ShowActive(*d);
  // The track bar starts at 40 so that the 100 below can only come from the row: 250 is cut to the
  // end of the bar's range. The row keeps its 250, unmarked, because opening the window is not an
  // edit.
  d->TrackBar1->setValue(40);
  d->Row("PG_Alpha").SetValue("250");
  Ellipsis(*d, "PG_Alpha");
  EXPECT_TRUE(d->TB_AlphaBlend->isVisible());
  EXPECT_EQ(d->TrackBar1->value(), 100);
  EXPECT_EQ(V(*d, "PG_Alpha"), "250");
  EXPECT_FALSE(Marked(*d, "PG_Alpha"));
  QTest::mouseClick(d->BB_Cancel, Qt::LeftButton);
  EXPECT_FALSE(d->TB_AlphaBlend->isVisible());
  // A value that is no integer keeps the track bar where it was.
  d->TrackBar1->setValue(40);
  d->Row("PG_Alpha").SetValue("4.5");
  Ellipsis(*d, "PG_Alpha");
  EXPECT_TRUE(d->TB_AlphaBlend->isVisible());
  EXPECT_EQ(d->TrackBar1->value(), 40);
  // Moving the bar updates the number field beside it, and only the OK button carries the value to
  // the row.
  d->TrackBar1->setValue(65);
  EXPECT_EQ(d->E_Per->Value(), 65);
  QTest::mouseClick(d->BB_Ok, Qt::LeftButton);
  EXPECT_FALSE(d->TB_AlphaBlend->isVisible());
  EXPECT_EQ(V(*d, "PG_Alpha"), "65");
  // The tag is written as a number here, so a renumbering of the rows shows up in this test.
  EXPECT_TRUE(d->FChanged[95]);
  EXPECT_TRUE(Red(*d, "PG_Alpha"));
}

TEST_F(ElementInfoEditTest, TheColourDialogWritesItsPickAndACancelLeavesTheRowUnmarked) {
  F.Line(0, 0, 1, 1).Attr.LineCol = 0x000080;
  auto d = F.Load();
  ShowActive(*d);
  // Colours are stored with red in the lowest byte: 0x00FF00 is green either way, but 0xFF0000
  // below is blue, and the pick 0x11, 0x22, 0x33 is stored as 0x332211. Using three different
  // bytes for the pick shows a swapped order.
  CustomColors[3] = 0x00FF00;
  QColor custom;
  kvtest::WhenDialogShows<QColorDialog>([&](QColorDialog& C) {
    custom = QColorDialog::customColor(3);
    C.reject();
  });
  Ellipsis(*d, "PG_LineCol");
  EXPECT_EQ(custom, QColor(0, 255, 0)) << "the program's custom colours";
  EXPECT_EQ(V(*d, "PG_LineCol"), std::to_string(0x000080));
  EXPECT_FALSE(Marked(*d, "PG_LineCol"));
  // The custom colours have to come back from the Qt dialog into the program's table, which is why
  // one of them is changed while the dialog is open.
  kvtest::WhenDialogShows<QColorDialog>([&](QColorDialog& C) {
    C.setCurrentColor(QColor(0x11, 0x22, 0x33));
    QColorDialog::setCustomColor(5, QColor(0, 0, 255));
    C.accept();
  });
  Ellipsis(*d, "PG_LineCol");
  EXPECT_EQ(ValInt(V(*d, "PG_LineCol")), 0x332211);
  EXPECT_TRUE(Marked(*d, "PG_LineCol"));
  EXPECT_EQ(CustomColors[5], 0xFF0000) << "stored back into the table";
}

TEST_F(ElementInfoEditTest, AFileOfTheWrongKindIsRefusedAndTheReleaseQuestionCanKeepThePath) {
  TScratchFolder files;
  files.Put("plan.txt", "text");
  files.Put("part.dxf", "0\nEOF\n");
  // Block 4 has a file name, which makes this insert an external reference and the file row
  // visible.
  F.Insert(4);
  auto d = F.Load();
  ShowActive(*d);
  ASSERT_TRUE(d->Row("PG_B_FileName").Visible());
  const std::string before = V(*d, "PG_B_FileName");
  kvtest::WhenDialogShows<TOtOpenDialog>([&](TOtOpenDialog& O) {
    kvtest::TypeFileName(O, QString::fromStdString(files.Os("plan.txt")));
    // Called through QDialog, where accept is public.
    static_cast<QDialog&>(O).accept();
  });
  // The refusal is a message box that waits for an answer, so the answer is queued before the
  // dialog is opened.
  PushQueuedMessageBoxAnswer(mrOk);
  Ellipsis(*d, "PG_B_FileName");
  ASSERT_FALSE(ShownMessageBoxes().empty());
  EXPECT_EQ(ShownMessageBoxes().back().Request.Text, "外部参照に対応していないファイルが選択されています");
  EXPECT_EQ(V(*d, "PG_B_FileName"), before);
  EXPECT_FALSE(Marked(*d, "PG_B_FileName"));
  kvtest::WhenDialogShows<TOtOpenDialog>([&](TOtOpenDialog& O) {
    kvtest::TypeFileName(O, QString::fromStdString(files.Os("part.dxf")));
    static_cast<QDialog&>(O).accept();
  });
  Ellipsis(*d, "PG_B_FileName");
  // The row holds the path as Path gives it; Os gives the form that Qt's file functions take.
  EXPECT_EQ(V(*d, "PG_B_FileName"), files.Path("part.dxf"));
  EXPECT_TRUE(Marked(*d, "PG_B_FileName"));
  // Emptying the path asks first; No keeps it.
  ResetMessageBoxTestState();
  PushQueuedMessageBoxAnswer(mrNo);
  Type(*d, "PG_B_FileName", "");
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "外部参照を解除すると、実線以外の線種は点線になります。\r解除しますか？");
  EXPECT_EQ(V(*d, "PG_B_FileName"), files.Path("part.dxf"));
  // The flag must follow the answer: No puts the path back and leaves it false, Yes empties the
  // row and sets it.
  EXPECT_FALSE(d->FReleaseConfirmed);
  PushQueuedMessageBoxAnswer(mrYes);
  Type(*d, "PG_B_FileName", "");
  EXPECT_EQ(V(*d, "PG_B_FileName"), "");
  EXPECT_TRUE(d->FReleaseConfirmed);
}

// --- OK checks ---

TEST_F(ElementInfoEditTest, OkRefusesWhatCannotBeWrittenAndStaysOpenWithTheEdits) {
  TScratchFolder files;
  files.Put("note.txt", "text");
  // The extension fits but the content does not, which separates the check of loading from the
  // check of the file kind; note.txt tests the latter.
  files.Put("broken.png", "not a png at all");
  QImage(4, 4, QImage::Format_RGB32).save(QString::fromStdString(files.Os("good.png")));
  // One selection, the edits made to it and the text that CheckValues must return; an empty
  // Message means that the values are accepted. The names in a message follow the order of the
  // rows, not of the edits: the "integers" case sets the link number first and finds it listed
  // last. Such cases also hold values at the allowed limit, such as 127 beside -129, which must
  // not be listed.
  struct TCase {
    const char* What;
    std::function<void(TEditFixture&)> Add;
    std::vector<std::pair<const char*, std::string>> Edits;
    std::string Message;
  } cases[] = {
      {"missing picture", [](TEditFixture& f) { f.Add(CadKind::Image).PicId = 5; },
       {{"PG_I_FileName", files.Path("none.png")}}, "指定された画像ファイルが存在しません"},
      {"foreign picture", [](TEditFixture& f) { f.Add(CadKind::Image).PicId = 5; },
       {{"PG_I_FileName", files.Path("note.txt")}}, "指定されたファイルは読込に対応しておりません"},
      {"unreadable picture", [](TEditFixture& f) { f.Add(CadKind::Image).PicId = 5; },
       {{"PG_I_FileName", files.Path("broken.png")}}, "指定された画像ファイルを読み込めません"},
      {"readable picture", [](TEditFixture& f) { f.Add(CadKind::Image).PicId = 5; },
       {{"PG_I_FileName", files.Path("good.png")}}, ""},
      {"a name in another case", [](TEditFixture& f) { f.Insert(2); }, {{"PG_B_Name", "window"}},
       "すでに同じブロック名称が存在します"},
      {"its own name", [](TEditFixture& f) { f.Insert(2); }, {{"PG_B_Name", " DOOR　"}}, ""},
      {"no name", [](TEditFixture& f) { f.Insert(2); }, {{"PG_B_Name", "　 "}}, "ブロック名称が入力されていません"},
      {"bad numbers", [](TEditFixture& f) { f.Line(0, 0, 1, 1); },
       {{"PG_L_X1", "1x"}, {"PG_L_Y1", "nan"}, {"PG_L_X2", "1e999"}, {"PG_L_Y2", "INF"}, {"PG_LineWidth", "2"},
        {"PG_Dist", "-"}},
       "始点Ｘ座標, 始点Ｙ座標, 終点Ｘ座標, 終点Ｙ座標, DIST\r不正な値が設定されています"},
      {"a long run breaks", [](TEditFixture& f) { f.Line(0, 0, 1, 1); },
       {{"PG_L_X1", "a"}, {"PG_L_Y1", "a"}, {"PG_L_Z1", "a"}, {"PG_L_X2", "a"}, {"PG_L_Y2", "a"}},
       "始点Ｘ座標, 始点Ｙ座標, 始点Ｚ座標, 終点Ｘ座標, 終点Ｙ座標\r不正な値が設定されています"},
      {"past 50 bytes", [](TEditFixture& f) { f.Line(0, 0, 1, 1); },
       {{"PG_L_X1", "a"}, {"PG_L_Y1", "a"}, {"PG_L_Z1", "a"}, {"PG_L_X2", "a"}, {"PG_L_Y2", "a"}, {"PG_L_Z2", "a"}},
       "始点Ｘ座標, 始点Ｙ座標, 始点Ｚ座標, 終点Ｘ座標, 終点Ｙ座標\r終点Ｚ座標\r不正な値が設定されています"},
      {"fields' ranges", [](TEditFixture& f) { f.Line(0, 0, 1, 1); },
       {{"PG_GroupL", "256"}, {"PG_FugoExpNo", "255"}, {"PG_KijunID", "65536"}, {"PG_ExAttr1", "-1"},
        {"PG_ExAttr3", "65535"}, {"PG_DSPInfo", "-129"}},
       "分類番号, 基準ＩＤ, 専用属性１, 画面表示属性\r不正な値が設定されています"},
      {"integers", [](TEditFixture& f) { f.Line(0, 0, 1, 1); },
       {{"PG_LinkNo", "3000000000"}, {"PG_ExAttr2", "1.5"}, {"PG_DSPInfo", "127"}},
       "専用属性２, リンク番号\r不正な値が設定されています"},
      {"an emptied row", [](TEditFixture& f) { f.Line(0, 0, 1, 1); }, {{"PG_L_X1", ""}},
       "始点Ｘ座標\r不正な値が設定されています"},
      {"beyond any sheet", [](TEditFixture& f) { f.Line(0, 0, 1, 1); }, {{"PG_L_X1", "1e300"}},
       "始点Ｘ座標\r不正な値が設定されています"},
  };
  // On the line break in long messages: a title such as "始点Ｘ座標" takes 10 bytes in Shift-JIS. Four
  // titles with their separators stay below 50 bytes, so the fifth still joins the line; five make
  // 5 * 10 + 4 * 2 = 58, so the sixth starts a new one.
  for (const TCase& c : cases) {
    TEditFixture f;
    c.Add(f);
    auto d = f.Load();
    ShowActive(*d);
    // Set leaves out the questions and dependent rows, so the check sees exactly the listed values
    // and nothing filled in by a handler.
    for (const auto& e : c.Edits) Set(*d, e.first, e.second);
    // Checked twice for refused values: directly here, and below through the OK button, which has
    // to show the same text and keep the dialog open.
    EXPECT_EQ(d->CheckValues(), c.Message) << c.What;
    if (c.Message.empty()) continue;
    PushQueuedMessageBoxAnswer(mrOk);
    QTest::mouseClick(d->SB_Ok, Qt::LeftButton);
    EXPECT_TRUE(d->isVisible()) << c.What;
    EXPECT_EQ(d->result(), 0) << c.What;
    ASSERT_FALSE(ShownMessageBoxes().empty()) << c.What;
    EXPECT_EQ(ShownMessageBoxes().back().Request.Text, c.Message) << c.What;
    for (const auto& e : c.Edits) {
      EXPECT_EQ(V(*d, e.first), e.second) << c.What;
      EXPECT_TRUE(Marked(*d, e.first)) << c.What;
    }
  }
  // Hidden, disabled, unmarked and untouched rows are not checked.
  TEditFixture f;
  f.Line(0, 0, 1, 1);
  auto d = f.Load();
  // Each value here would be refused in a visible, enabled and marked row. The circle's centre row
  // is hidden for a line, the start point is left unmarked, and the width is marked but disabled.
  d->Row("PG_A_CX").SetValue("x");
  d->FChanged[48] = true;
  d->Row("PG_L_X1").SetValue("x");
  Set(*d, "PG_LineWidth", "x");
  d->Row("PG_LineWidth").SetEnabled(false);
  EXPECT_EQ(d->CheckValues(), "");
}

// --- Write-back ---

TEST_F(ElementInfoEditTest, MarkedRowsAreWrittenBackAsTheirFieldsAsk) {
  // Edits are set directly as marked values, and Check looks at what the write-back stored. Values
  // outside a field's range are corrected rather than refused here: opacity 0 becomes 1, opacity
  // 150 becomes 100, and a width of -2 becomes 0.13.
  struct TCase {
    const char* What;
    std::function<void(TEditFixture&)> Add;
    std::vector<std::pair<const char*, std::string>> Edits;
    std::function<void(const TEditFixture&)> Check;
  } cases[] = {
      {"opacity 0", [](TEditFixture& f) { f.Circle(1); }, {{"PG_Alpha", "0"}},
       [](const TEditFixture& f) { EXPECT_EQ(f.Recs[1].Attr.Alpha, 1); }},
      {"opacity 150", [](TEditFixture& f) { f.Circle(1); }, {{"PG_Alpha", "150"}},
       [](const TEditFixture& f) { EXPECT_EQ(f.Recs[1].Attr.Alpha, 100); }},
      {"own colour without a pick",
       [](TEditFixture& f) {
         TCadRec& r = f.Line(0, 0, 1, 1);
         // The stored 0x444444 was not in use while the pen gave the colour. Switching to the own
         // colour without choosing one keeps the look: the record takes over pen 7's 0x0000FF, not
         // the old stored value.
         r.Attr.PenNo = 7, r.Attr.LineUseColSw = UseSw::Pen, r.Attr.LineCol = 0x444444;
       },
       {{"PG_LineUseColSw", " 0.個別要素色を使用"}},
       [](const TEditFixture& f) {
         EXPECT_EQ(f.Recs[1].Attr.LineUseColSw, UseSw::Own);
         EXPECT_EQ(f.Recs[1].Attr.LineCol, 0x0000FF);
       }},
      {"own colour with a pick",
       [](TEditFixture& f) {
         TCadRec& r = f.Line(0, 0, 1, 1);
         r.Attr.PenNo = 7, r.Attr.LineUseColSw = UseSw::Pen;
       },
       {{"PG_LineUseColSw", " 0.個別要素色を使用"}, {"PG_LineCol", "$00332211"}},
       [](const TEditFixture& f) { EXPECT_EQ(f.Recs[1].Attr.LineCol, 0x332211); }},
      {"negative width", [](TEditFixture& f) { f.Line(0, 0, 1, 1).Attr.LineWidth = 1; }, {{"PG_LineWidth", "-2"}},
       [](const TEditFixture& f) { EXPECT_DOUBLE_EQ(f.Recs[1].Attr.LineWidth, 0.13); }},
      {"block width to own",
       [](TEditFixture& f) { f.Line(0, 0, 1, 1).Attr.LineUseWidthSw = UseSw::Block; },
       {{"PG_LineUseWidthSw", " 0.個別要素幅を使用"}},
       [](const TEditFixture& f) { EXPECT_DOUBLE_EQ(f.Recs[1].Attr.LineWidth, 0.13); }},
      {"text style 0 to 2", [](TEditFixture& f) { f.Text(); },
       {{"PG_T_TextIniID", TextStyleEntry(2, TIni_MojiSyu{9, "無いフォント", 2.5, 2, 0.5})}, {"PG_T_Height", "9"},
        {"PG_PenNo", "Pen.  3 [0.25mm]"}},
       [](const TEditFixture& f) {
         // The style wins over rows edited along with it: the height 9 and pen 3 from the edits
         // give way to the style's 2.5 and pen 9. The box is measured again, as the new size and
         // face change the extent of the text.
         const TCadRec& r = f.Recs[1];
         EXPECT_EQ(r.TextIniID, 2);
         EXPECT_DOUBLE_EQ(r.Height, 2.5);
         EXPECT_DOUBLE_EQ(r.Width, 2);
         EXPECT_DOUBLE_EQ(r.Pitch, 0.5);
         EXPECT_EQ(r.Attr.PenNo, 9);
         EXPECT_EQ(*f.Pool.Find(r.FontId), "無いフォント");
         EXPECT_GT(r.Box.Width, 0);
       }},
      {"a vertical face stays vertical", [](TEditFixture& f) { f.Text("@ＭＳ 明朝"); },
       {{"PG_T_TextIniID", "2   x"}},
       [](const TEditFixture& f) { EXPECT_EQ(*f.Pool.Find(f.Recs[1].FontId), "@ＭＳ ゴシック"); }},
      {"line style patterns",
       [](TEditFixture& f) { f.Line(0, 0, 1, 1); }, {{"PG_LStyle", "11．鎖線8"}},
       [](const TEditFixture& f) { EXPECT_EQ(f.Recs[1].Attr.LStyle, 9); }},
      {"line style by layer", [](TEditFixture& f) { f.Line(0, 0, 1, 1); }, {{"PG_LStyle", " 1．ﾚｲﾔ線種"}},
       [](const TEditFixture& f) { EXPECT_EQ(f.Recs[1].Attr.LStyle, LineStyle::ByLayer); }},
      {"special attributes", [](TEditFixture& f) { f.Line(0, 0, 1, 1); },
       {{"PG_GroupL", "255"}, {"PG_KijunID", "65535"}, {"PG_DSPInfo", "-128"}, {"PG_LinkNo", "-7"}, {"PG_Dist", "2.5"}},
       [](const TEditFixture& f) {
         // These values lie at the ends of their fields, such as 255 for one byte and -128 for a
         // signed one. They show that the write-back neither cuts nor wraps them.
         const TCadRec& r = f.Recs[1];
         EXPECT_EQ(r.Attr.GroupL, 255);
         EXPECT_EQ(r.Attr.KijunID, 65535);
         EXPECT_EQ(r.DspInfo, -128);
         EXPECT_EQ(r.Attr.LinkNo, -7);
         EXPECT_DOUBLE_EQ(r.Attr.Dist, 2.5);
       }},
      {"columns below 1 and the box over all cells",
       [](TEditFixture& f) {
         // Base point and box base start at the same place, (100, 50), so the box of the repeated
         // block must begin exactly there. The second insert shows that an edit goes to the whole
         // selection.
         TCadRec& r = f.Insert(2);
         r.BX = 100, r.BY = 50, r.Box.BaseX = 100, r.Box.BaseY = 50;
         f.Insert(2).BX = 7;
       },
       {{"PG_B_XLine", "0"}, {"PG_B_YLine", "3"}, {"PG_B_YPitch", "20"}},
       [](const TEditFixture& f) {
         const TCadRec& r = f.Recs[1];
         // A count of 0 would leave nothing to draw, so it is raised to 1. The box then covers one
         // column and three rows: 10 wide and 5 + 2 * 20 = 45 high.
         EXPECT_EQ(r.XLine, 1);
         EXPECT_EQ(r.YLine, 3);
         EXPECT_NEAR(r.Box.OrgX, 100, 1e-9);
         EXPECT_NEAR(r.Box.OrgY, 50, 1e-9);
         EXPECT_NEAR(r.Box.Width, 10, 1e-9);
         EXPECT_NEAR(r.Box.Height, 45, 1e-9);
         EXPECT_NEAR(f.Recs[2].Box.Width, 10, 1e-9) << "the second insert takes the same edit";
         // The block's content must not be left selected by the write-back.
         for (const TCadRec& c : f.BlockRecs) EXPECT_EQ(c.Attr.Tag, 0);
       }},
      {"scale from 0",
       [](TEditFixture& f) {
         TCadRec& r = f.Insert(2);
         // A ratio of new to old scale cannot be formed from an old scale of 0. The expected
         // result uses the new scale itself as the factor: BX goes from 10 to 10 * 2 = 20.
         r.XScale = 0, r.BX = 10, r.Box.BaseX = 0;
       },
       {{"PG_B_XScale", "2"}},
       [](const TEditFixture& f) {
         EXPECT_DOUBLE_EQ(f.Recs[1].XScale, 2);
         EXPECT_DOUBLE_EQ(f.Recs[1].BX, 20);
         EXPECT_NEAR(f.Recs[1].Box.Width, 20, 1e-9);
       }},
      {"renaming a reference", [](TEditFixture& f) { f.Insert(4); }, {{"PG_B_Name", "NEW"}},
       [](const TEditFixture& f) {
         // The part before the bar follows the new block name in both pattern names; the pattern
         // of another reference stays as it is.
         EXPECT_EQ(f.Blocks[2].Name, "NEW");
         EXPECT_EQ(f.Env.LinePats[6].DataName, "NEW|x");
         EXPECT_EQ(f.Env.LinePats[6].DXFName, "NEW|x");
         EXPECT_EQ(f.Env.LinePats[8].DataName, "OTHER|y");
       }},
      {"releasing a reference", [](TEditFixture& f) { f.Insert(4); }, {{"PG_B_FileName", ""}},
       [](const TEditFixture& f) {
         EXPECT_EQ(f.Blocks[2].FileName, "");
         std::vector<std::uint16_t> types;
         for (const TCadRec& c : f.BlockRecs)
           if (c.OwnerBHandle == 4) types.push_back(c.Attr.LStyle);
         EXPECT_EQ(types, (std::vector<std::uint16_t>{3, 3, 1, 99, 3}));
         EXPECT_EQ(f.Env.LinePatCount, 8);
         EXPECT_EQ(f.Env.LinePats[6].DataName, "鎖線6");
         EXPECT_EQ(f.Env.LinePats[7].DataName, "OTHER|y");
       }},
      {"image width 10 to 20",
       [](TEditFixture& f) {
         TCadRec& r = f.Add(CadKind::Image);
         // Resizing keeps the middle of the picture, not its corner. At a quarter turn the width
         // of 10 runs along y and the height of 4 towards negative x, so the middle is (-2, 5). At
         // a width of 20 the origin has to move from (0, 0) to (0, -5) to hold it.
         r.PicId = 5, r.Box.OrgX = 0, r.Box.OrgY = 0, r.Box.Width = 10, r.Box.Height = 4, r.Box.Angle = PiExt / 2;
       },
       {{"PG_I_W", "20"}},
       [](const TEditFixture& f) {
         const TCadBox& b = f.Recs[1].Box;
         EXPECT_DOUBLE_EQ(b.Width, 20);
         // The middle stays at (-2, 5): the width runs up the y axis.
         EXPECT_NEAR(b.OrgX + 10 * std::cos(b.Angle) - 2 * std::sin(b.Angle), -2, 1e-9);
         EXPECT_NEAR(b.OrgY + 10 * std::sin(b.Angle) + 2 * std::cos(b.Angle), 5, 1e-9);
       }},
      {"point from area 1 to area 2",
       [](TEditFixture& f) {
         TCadRec& r = f.Add(CadKind::Point);
         // The two 40s in the calculation below belong to area 1: OrgX 50 less Left 10, and OrgY
         // 60 less Bottom 20.
         r.X = 12, r.Y = 25, r.Attr.ParentNo = 1, r.Box.AreaNo = 1;
       },
       {{"PG_ParentNo", "2   立面図"}, {"PG_D_X", "2100"}, {"PG_D_Y", "2250"}},
       [](const TEditFixture& f) {
         // Shown 2100, 2250 in area 1; in area 2 (factor 1/50, offsets -200, -100) that
         // is (-158, -55), then moved by the origins' difference (40 - 200, 40 - 100).
         EXPECT_EQ(f.Recs[1].Attr.ParentNo, 2);
         EXPECT_NEAR(f.Recs[1].X, -318, 1e-9);
         EXPECT_NEAR(f.Recs[1].Y, -115, 1e-9);
       }},
  };
  for (const TCase& c : cases) {
    TEditFixture f;
    c.Add(f);
    auto d = f.Load();
    for (const auto& e : c.Edits) Set(*d, e.first, e.second);
    // Set asks no question, so the consent that the operator would give by answering Yes is
    // entered by hand.
    if (std::string(c.What) == "releasing a reference") d->FReleaseConfirmed = true;
    // Makes sure that the case is one that OK would let through, before its write-back is judged.
    ASSERT_EQ(d->CheckValues(), "") << c.What;
    f.Apply(*d);
    SCOPED_TRACE(c.What);
    c.Check(f);
  }
}

// The state of a run is kept in the flag of its last vertex, so the first and middle ones must
// come out unchanged. Which closed flag is stored depends on the geometry: with x at 0, 5, 9 it is
// LastClosed, with 0, 5, 0 the end lies on the start and it is LastOnFirst.
TEST_F(ElementInfoEditTest, ClosingARunWritesOnlyItsLastVertex) {
  struct TCase {
    const char* Value;
    bool LastOnFirst;
    std::uint8_t Flag;
  } cases[] = {{"閉じる", false, VertexFlag::LastClosed}, {"閉じる", true, VertexFlag::LastOnFirst},
               {"閉じない", false, VertexFlag::LastOpen}};
  for (const TCase& c : cases) {
    TEditFixture f;
    const double last = c.LastOnFirst ? 0 : 9;
    for (double x : {0.0, 5.0, last}) {
      TCadRec& v = f.Add(CadKind::Vertex);
      // The shared handle is what joins the three records into one run; Add gave them different
      // ones.
      v.Handle = 50;
      v.X = v.InX = v.OutX = x;
    }
    f.Recs[1].PointFlag = VertexFlag::First;
    // The last vertex starts in the opposite state, so that an edit that writes nothing cannot
    // pass.
    f.Recs[3].PointFlag = c.Value == std::string("閉じる") ? VertexFlag::LastOpen : VertexFlag::LastClosed;
    auto d = f.Load();
    Set(*d, "PG_P_Close", c.Value);
    f.Apply(*d);
    EXPECT_EQ(f.Recs[1].PointFlag, VertexFlag::First) << c.Value;
    EXPECT_EQ(f.Recs[2].PointFlag, VertexFlag::Middle) << c.Value;
    EXPECT_EQ(f.Recs[3].PointFlag, c.Flag) << c.Value << c.LastOnFirst;
  }
}

TEST_F(ElementInfoEditTest, APictureFileGivesTheKindOfItsExtension) {
  TScratchFolder files;
  // Only p.png exists. The other names in the table have no file behind them, which shows that the
  // kind is set from the extension, in either letter case, even if nothing can be loaded.
  QImage(3, 2, QImage::Format_RGB32).save(QString::fromStdString(files.Os("p.png")));
  struct TCase {
    const char* Name;
    std::uint8_t Kind;
  } cases[] = {{"a.emf", 1}, {"a.WMF", 1}, {"b.ico", 2}, {"p.png", 0}};
  for (const TCase& c : cases) {
    TEditFixture f;
    // 9 is none of the expected kinds, so the 0 expected for a PNG has to be written and cannot be
    // a leftover.
    f.Pictures[1].PicFormat = 9;
    f.Add(CadKind::Image).PicId = 5;
    auto d = f.Load();
    Set(*d, "PG_I_FileName", files.Path(c.Name));
    Set(*d, "PG_I_FileType", " 1.相対パス");
    f.Apply(*d);
    EXPECT_EQ(f.Pictures[1].PicFormat, c.Kind) << c.Name;
    EXPECT_EQ(f.Pictures[1].FileName, files.Path(c.Name));
    EXPECT_EQ(f.Pictures[1].FileType, 1);
  }
  // The loaded picture replaces the entry's.
  TEditFixture f;
  f.Add(CadKind::Image).PicId = 5;
  auto d = f.Load();
  Set(*d, "PG_I_FileName", files.Path("p.png"));
  f.Apply(*d);
  ASSERT_TRUE(f.Pictures[1].Picture);
  EXPECT_EQ(f.Pictures[1].Picture->Width(), 3);
}

// --- Through the main window ---

class ElementInfoEditWindowTest : public kvtest::TAppTest {
protected:
  // Scale 1 and origin 0 make the shown coordinates equal the stored ones: typing 75 must give an
  // X2 of exactly 75.
  void SetUp() override {
    kvtest::TAppTest::SetUp();
    Start();
    W = NewWindow();
    ASSERT_NE(W, nullptr);
    W->Areas[0].ScaleDen = 1;
    W->Areas[0].Scale = 1;
    W->DrawData.Origin = {0, 0};
  }
  // The names are added to the records because a rename of a block or its patterns changes no
  // record, and a comparison of the records alone would miss it.
  std::vector<std::uint8_t> Bytes() const {
    TMemoryStream s;
    WriteCadRecs(s, W->Elements);
    WriteCadRecs(s, W->BlockRecs);
    std::vector<std::uint8_t> b = s.Bytes();
    for (const TBlockG& k : W->Blocks) b.insert(b.end(), k.Name.begin(), k.Name.end());
    for (const TPicRec& p : W->Pictures) b.insert(b.end(), p.FileName.begin(), p.FileName.end());
    for (std::int32_t i = 1; i <= W->DrawData.LinePatCount; ++i)
      b.insert(b.end(), W->DrawData.LinePats[i].DataName.begin(), W->DrawData.LinePats[i].DataName.end());
    return b;
  }
  // Opens the dialog the way the operator does, with the popup prepared first, since a disabled
  // action ignores trigger. The call returns only when the dialog is closed, so the code that
  // drives the dialog has to be registered before it.
  void Properties() {
    Main->PM_SelPopup();
    Main->PMK_Sel_SelProp->trigger();
  }
  TFCadMDI* W = nullptr;
};

TEST_F(ElementInfoEditWindowTest, OneOkIsOneUndoStepAndCancelOrARefusalRecordsNothing) {
  TCadRec& line = W->Elements.Append();
  line.Kind = CadKind::Line;
  line.Handle = 11;
  line.X2 = 30;
  line.Attr.PenNo = 1;
  line.Attr.Tag = 1;
  UpdateLineExtents(line);
  // Stores the starting state, which the undo at the end of the test has to give back byte for
  // byte.
  W->OpeUndo.Save();
  const std::vector<std::uint8_t> before = Bytes();
  // Cancel after an edit, an OK that the check refuses, and an OK with no row edited
  // change nothing and record nothing.
  for (int pass = 0; pass < 3; ++pass) {
    const std::int64_t generation = W->UndoGeneration;
    const std::int32_t steps = W->OpeUndo.UndoSteps();
    // Pass 0 edits and cancels, pass 1 types a value that is no number and presses OK, pass 2
    // presses OK without an edit. Two counters are compared besides the bytes, as a recorded step
    // without a change would leave the bytes equal.
    kvtest::WhenDialogShows<TFCad_GetInfo>([&](TFCad_GetInfo& D) {
      if (pass == 2) {
        QTest::mouseClick(D.SB_Ok, Qt::LeftButton);
        EXPECT_FALSE(D.isVisible());
        return;
      }
      Type(D, "PG_L_X2", pass == 0 ? "75" : "x");
      if (pass == 0) {
        QTest::mouseClick(D.SB_Cancel, Qt::LeftButton);
        return;
      }
      PushQueuedMessageBoxAnswer(mrOk);
      QTest::mouseClick(D.SB_Ok, Qt::LeftButton);
      EXPECT_TRUE(D.isVisible());
      // After the refusal the dialog is still open and has to be closed here, or Properties would
      // not return.
      D.reject();
    });
    Properties();
    EXPECT_EQ(Bytes(), before) << pass;
    EXPECT_EQ(W->UndoGeneration, generation) << pass;
    EXPECT_EQ(W->OpeUndo.UndoSteps(), steps) << pass;
  }
  const std::int64_t generation = W->UndoGeneration;
  kvtest::WhenDialogShows<TFCad_GetInfo>([&](TFCad_GetInfo& D) {
    // Two rows are edited on purpose: the generation may rise by just 1, so both changes have to
    // go into one step.
    Type(D, "PG_LineCol", "255");
    Type(D, "PG_L_X2", "75");
    QTest::mouseClick(D.SB_Ok, Qt::LeftButton);
  });
  Properties();
  EXPECT_EQ(W->UndoGeneration, generation + 1);
  ASSERT_EQ(W->Elements.Count(), 1);
  EXPECT_DOUBLE_EQ(W->Elements[1].X2, 75);
  EXPECT_EQ(W->Elements[1].Attr.LineCol, 255);
  // The box has to follow the new end point; otherwise the record would be right and its extent
  // still 30 wide.
  EXPECT_NEAR(W->Elements[1].Box.Width, 75, 1e-9);
  const std::vector<std::uint8_t> edited = Bytes();
  // The focus was in the closed dialog, and the shortcut goes to the main window only when that is
  // active again.
  Main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
  const std::int32_t steps = W->OpeUndo.UndoSteps();
  QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(W->OpeUndo.UndoSteps(), steps - 1);
  EXPECT_EQ(Bytes(), before);
  // Ctrl+Alt+Z is redo, which has to bring back both edits at once.
  QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(Bytes(), edited);
}

// A renamed reference block takes its patterns' names along; undo gives back the
// block and the patterns, redo the rename.
TEST_F(ElementInfoEditWindowTest, UndoGivesBackARenamedBlockAndItsPatterns) {
  TBlockG block;
  block.BHandle = 7, block.External = true, block.Name = "OLD", block.FileName = "C:\\parts\\old.dxf", block.Loaded = true;
  W->Blocks.push_back(block);
  // The new pattern goes into the slot after the last one in use, and its name starts with the
  // block's name and a bar, the form that ties it to the reference.
  const std::int32_t n = ++W->DrawData.LinePatCount;
  W->DrawData.LinePats[n].No = 60;
  W->DrawData.LinePats[n].DataName = W->DrawData.LinePats[n].DXFName = "OLD|dash";
  TCadRec& insert = W->Elements.Append();
  insert.Kind = CadKind::Insert, insert.Handle = 3, insert.BHandle = 7;
  // Tag 1 selects the insert; without a selection the dialog would have no block to rename.
  insert.XScale = insert.YScale = 1, insert.XLine = insert.YLine = 1, insert.Attr.Tag = 1;
  W->OpeUndo.Save();
  const std::vector<std::uint8_t> before = Bytes();
  kvtest::WhenDialogShows<TFCad_GetInfo>([&](TFCad_GetInfo& D) {
    Type(D, "PG_B_Name", "NEW");
    QTest::mouseClick(D.SB_Ok, Qt::LeftButton);
  });
  Properties();
  EXPECT_EQ(W->Blocks.back().Name, "NEW");
  EXPECT_EQ(W->DrawData.LinePats[n].DataName, "NEW|dash");
  const std::vector<std::uint8_t> edited = Bytes();
  Main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
  QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Bytes(), before);
  // Checked by name as well as through the bytes, so that a failure tells whether the pattern or
  // the block was not restored.
  EXPECT_EQ(W->DrawData.LinePats[n].DataName, "OLD|dash");
  QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(Bytes(), edited);
}

}  // namespace

}  // namespace kvtest::element_info_edit_test
