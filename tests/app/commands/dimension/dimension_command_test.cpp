// The dimension command as the user meets it: started from the main window's button,
// points taken by real clicks on the drawing area, the kinds switched on the dimension
// form, and what each kind adds to the drawing (its records, their group, the value
// text, one undo generation) and shows while it is placed (the preview, restored bit for
// bit and lying where the committed records do).
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "app/commands/dimension/dimension_panel.h"
#include "app/commands/dimension/dimension_state.h"
#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/look_shot.h"
#include "app/main/form_positions.h"
#include "app/dialogs/dimension/cad_sun.h"
#include "app/panels/panel_values.h"
#include "app/panels/sub_panel_form.h"
#include "components/controls/rx_switch.h"
#include "components/controls/s_check_box.h"
#include "model/dimensions/dimension_builders.h"
#include "model/dimensions/dimension_detail.h"
#include "model/environment/main_settings.h"
#include "model/text/text_layout.h"
#include "platform/ini_file.h"
#include "platform/virtual_keys.h"

namespace kvtest::dimension_command_test {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr double Pi = 3.14159265358979323846;

class DimensionCommandTest : public kvtest::TDrawCommandTest {
protected:
  void SetUp() override {
    RegisterDimensionPanel();
    ResetSunpoDTL();
    ResetDimensionState();
    TDrawCommandTest::SetUp();
    W->Areas[0].Scale = 1.0;
    W->Areas[0].ScaleDen = 100;
    W->WriteArea = 0;
    W->DrawArea->Repaint();
  }
  void TearDown() override {
    ResetSunpoDTL();
    ResetDimensionState();
    TDrawCommandTest::TearDown();
  }

  void ClickButton(TShineSpeedButton* B) {
    ASSERT_NE(B, nullptr);
    QTest::mouseClick(B, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  }
  // The dimension command in sub-mode Sub, started as the main window's button does.
  void StartDim(std::uint8_t Sub) {
    if (Main->OpeType == 22) ClickButton(Main->FindModeButton("SB_Mode01"));
    // The aligned kind by a click on the button, the others as the menu items ask.
    if (Sub == 24) ClickButton(Main->FindModeButton("SB_Mode11"));
    else Main->StartCommandVariant(Main->FindModeButton("SB_Mode11"), Sub);
    ASSERT_EQ(Main->OpeType, 22);
    ASSERT_EQ(Main->SubMode, Sub);
  }
  TFCadSubPanel* Form() const { return Sub->SubPanel(15); }
  TShineSpeedButton* FormButton(int Tag) const {
    return dynamic_cast<TShineSpeedButton*>(Sub->PanelControl(15, "SB_Sun" + std::to_string(Tag)));
  }
  TRxSwitch* DistSwitch() const { return dynamic_cast<TRxSwitch*>(Sub->PanelControl(15, "SW_SunDist")); }
  void SetUnit(int Row) {
    auto* unit = qobject_cast<QComboBox*>(Sub->PanelControl(18, "CB_MeasureUnit"));
    ASSERT_NE(unit, nullptr);
    unit->setCurrentIndex(Row);
  }
  TCadRec& AddCircle(double X, double Y, double R, std::uint8_t Kind = CadKind::Circle) {
    TCadRec& r = W->Elements.Append();
    r.Kind = Kind;
    r.Attr.LStyle = 1;
    r.Attr.PenNo = 1;
    r.CX = X, r.CY = Y, r.R = R;
    r.SA = 0, r.EA = 2 * Pi, r.FlatRatio = 1;
    UpdateArcExtents(r);
    W->InvalidateElementIndex();
    return r;
  }

  // The part codes of the records from First on.
  std::vector<int> PartsFrom(std::int32_t First) const {
    std::vector<int> parts;
    for (std::int32_t i = First; i <= W->Elements.Count(); ++i) parts.push_back(W->Elements[i].Attr.GeAttr1);
    return parts;
  }
  const TCadRec* PartRec(std::int32_t First, int Part) const {
    for (std::int32_t i = First; i <= W->Elements.Count(); ++i)
      if (W->Elements[i].Attr.GeAttr1 == Part) return &W->Elements[i];
    return nullptr;
  }
  std::string TextOf(const TCadRec* R) const {
    if (!R) return "(none)";
    std::int32_t id = R->TextId;
    std::string s;
    StrPoolGet(W->Pool, id, s);
    return s;
  }
  // A linear dimension of (0, 0)-(10, 0) placed at (5, 5) by scripted input.
  std::string LinearText() {
    const std::int32_t first = W->Elements.Count() + 1;
    Click(0, 0);
    Click(10, 0);
    Click(5, 5);
    return TextOf(PartRec(first, DimPart::ValueText));
  }

  // Pixels that differ between two images.
  static std::set<std::pair<int, int>> Changed(const QImage& A, const QImage& B) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < A.height(); ++y)
      for (int x = 0; x < A.width(); ++x)
        if (A.pixel(x, y) != B.pixel(x, y)) out.insert({x, y});
    return out;
  }
  // The preview as the move at (X, Y) shows it: the pixels it changed, after checking
  // that hiding it gives the earlier back buffer bit for bit, twice over.
  std::set<std::pair<int, int>> PreviewPixels(double X, double Y) {
    W->SetXorPreview(1, 0);
    const QImage base = BackBuffer();
    Move(X, Y);
    W->SetXorPreview(1, 1);
    const QImage shown = BackBuffer();
    for (int round = 0; round < 2; ++round) {
      W->SetXorPreview(1, 0);
      EXPECT_EQ(Changed(BackBuffer(), base).size(), 0u) << "hide " << round;
      W->SetXorPreview(1, 1);
      EXPECT_EQ(Changed(BackBuffer(), shown).size(), 0u) << "show " << round;
    }
    W->SetXorPreview(1, 0);
    return Changed(shown, base);
  }
  // Of the preview's pixels, the share the committed dimension changes as well (probed
  // with a tolerance of one pixel).
  double CoveredShare(const std::set<std::pair<int, int>>& Preview, const QImage& Base, const QImage& After) {
    if (Preview.empty()) return 0;
    int hit = 0;
    for (const auto& p : Preview) {
      bool any = false;
      for (int dy = -1; dy <= 1 && !any; ++dy)
        for (int dx = -1; dx <= 1 && !any; ++dx) {
          const int x = p.first + dx, y = p.second + dy;
          if (x >= 0 && y >= 0 && x < Base.width() && y < Base.height() && Base.pixel(x, y) != After.pixel(x, y))
            any = true;
        }
      hit += any;
    }
    return double(hit) / double(Preview.size());
  }
};

TEST_F(DimensionCommandTest, AlignedDimensionThroughTheMainWindowAddsOneGroupAndOneUndo) {
  AddLine(0, 0, 10, 0);
  W->OpeUndo.Save();
  W->DrawArea->Repaint();
  StartDim(24);
  EXPECT_TRUE(StatusShows(0, "長さ寸法入力"));
  EXPECT_TRUE(StatusShows(1, "寸法記入始点をマウスで指示してください"));
  EXPECT_FALSE(MainSunButton(*Main, 1)->isEnabled());
  EXPECT_TRUE(MainSunButton(*Main, 2)->isEnabled());
  const std::int32_t undoBefore = UndoSteps();

  MouseClickAt(PixelOf(0, 0, 2, 2));
  EXPECT_EQ(Sub->Step, 1);
  // The second point on the first: a beep, still step 1.
  const std::size_t beeps = Beeps();
  MouseClickAt(PixelOf(0, 0, 1, -1));
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(Sub->Step, 1);
  MouseClickAt(PixelOf(10, 0, -2, 2));
  EXPECT_EQ(Sub->Step, 2);
  EXPECT_TRUE(StatusShows(1, "寸法記入位置をマウスで指示してください"));
  EXPECT_TRUE(Sub->PanelControl(15, "GE_Pnl_SunDist")->isVisibleTo(Main.get()));
  // Esc goes back one step, a click forward again.
  QTest::keyClick(W->DrawArea, Qt::Key_Escape);
  EXPECT_EQ(Sub->Step, 1);
  MouseClickAt(PixelOf(10, 0, -2, 2));
  ASSERT_EQ(Sub->Step, 2);
  MouseClickAt(PixelOf(5, 30));
  EXPECT_EQ(Sub->Step, 0);

  EXPECT_EQ(PartsFrom(2), (std::vector<int>{77, 1, 73, 74, 71, 78}));
  std::set<std::int32_t> groups;
  for (std::int32_t i = 2; i <= W->Elements.Count(); ++i) groups.insert(W->Elements[i].Attr.Group);
  EXPECT_EQ(groups.size(), 1u);
  EXPECT_NE(*groups.begin(), 0);
  EXPECT_EQ(UndoSteps(), undoBefore + 1);
  EXPECT_EQ(TextOf(PartRec(2, DimPart::ValueText)), "1000");
  EXPECT_FALSE(Sub->PanelControl(15, "GE_Pnl_SunDist")->isVisibleTo(Main.get()));
  // The dimension line lies at the position's height.
  const TCadRec* line = PartRec(2, DimPart::DimLine);
  ASSERT_NE(line, nullptr);
  EXPECT_NEAR(line->Y1, line->Y2, 1e-9);
  const TCadRec* point = PartRec(2, DimPart::Point1);
  ASSERT_NE(point, nullptr);
  EXPECT_NEAR(line->Y1 - point->Y, 30, 0.5);
  // A look by eye at the placed dimension, zoomed in on it.
  W->DrawArea->ZoomArea(-5, -10, 15, 40);
  W->DrawArea->Repaint();
  kvtest::SaveLookShot(*Main, "dimension_aligned.png");
}

TEST_F(DimensionCommandTest, ValueTextFollowsUnitDecimalsAndZeroSwitch) {
  AddLine(0, 0, 10, 0);
  StartDim(24);
  EXPECT_EQ(LinearText(), "1000");
  SetUnit(1);
  EXPECT_EQ(LinearText(), "100");
  SetUnit(2);
  EXPECT_EQ(LinearText(), "1");
  SetUnit(0);
  CurSunpoDTL.Keta = 2;
  auto* zero = dynamic_cast<TSCheckBox*>(Sub->PanelControl(15, "CHB_SunZero"));
  ASSERT_NE(zero, nullptr);
  QTest::mouseClick(zero, Qt::LeftButton, Qt::NoModifier, QPoint(5, zero->height() / 2));
  EXPECT_TRUE(SunZeroPad);
  EXPECT_EQ(LinearText(), "1000.00");
}

TEST_F(DimensionCommandTest, LengthKindTurnsHorizontalOrVerticalByTheCursor) {
  Main->SnapMask = 0;  // the points as given
  StartDim(25);
  EXPECT_TRUE(StatusShows(0, "距離寸法入力"));
  Click(0, 0);
  Click(40, 16);
  ASSERT_EQ(Sub->Step, 2);
  EXPECT_FALSE(Sub->PanelControl(15, "GE_Pnl_SunDist")->isVisibleTo(Main.get()));
  Move(20, 40);
  EXPECT_EQ(DimWork().DimOrient, 1);
  Move(60, 8);
  EXPECT_EQ(DimWork().DimOrient, 4);
  Move(70, 40);  // diagonal to the box: stays vertical
  EXPECT_EQ(DimWork().DimOrient, 4);
  const std::int32_t first = W->Elements.Count() + 1;
  Send(1, 70, 40);
  const TCadRec* line = PartRec(first, DimPart::DimLine);
  const TCadRec* point = PartRec(first, DimPart::Point1);
  ASSERT_NE(line, nullptr);
  ASSERT_NE(point, nullptr);
  EXPECT_NEAR(line->X1 - point->X, 70, 1e-9);
  EXPECT_NEAR(line->X2 - point->X, 70, 1e-9);
  EXPECT_EQ(TextOf(PartRec(first, DimPart::ValueText)), "1600");
}

TEST_F(DimensionCommandTest, TypedDistancePutsTheLineExactlyThatFarWithoutSnapping) {
  AddLine(0, 0, 10, 0);
  AddLine(3, 7, 8, 7);  // an end point the cursor would snap to
  StartDim(24);
  Click(0, 0);
  Click(10, 0);
  ASSERT_EQ(Sub->Step, 2);
  auto* edit = qobject_cast<QLineEdit*>(Sub->PanelControl(15, "EB_SunDist"));
  ASSERT_NE(edit, nullptr);
  DistSwitch()->SetStateOn(true);
  EXPECT_TRUE(Main->FixedValueOn);
  edit->setText(QStringLiteral("6.5"));
  EXPECT_DOUBLE_EQ(Main->FixedValue, 6.5);
  Move(3.1, 7.1);
  EXPECT_EQ(Sub->SnapKind, cStNone);
  const std::int32_t first = W->Elements.Count() + 1;
  Send(1, 3.1, 7.1);
  const TCadRec* line = PartRec(first, DimPart::DimLine);
  ASSERT_NE(line, nullptr);
  EXPECT_DOUBLE_EQ(line->Y1, 6.5);
  EXPECT_DOUBLE_EQ(line->Y2, 6.5);
  // Below the points the same distance goes the other way.
  Click(0, 0);
  Click(10, 0);
  EXPECT_TRUE(Main->FixedValueOn) << "the switch stays on for the next offset step";
  const std::int32_t second = W->Elements.Count() + 1;
  Click(5, -1);
  line = PartRec(second, DimPart::DimLine);
  ASSERT_NE(line, nullptr);
  EXPECT_DOUBLE_EQ(line->Y1, -6.5);
}

TEST_F(DimensionCommandTest, KindSwitchesKeepOrRestartTheStep) {
  AddLine(0, 0, 10, 0);
  StartDim(24);
  Click(0, 0);
  Click(10, 0);
  ASSERT_EQ(Sub->Step, 2);
  ClickButton(FormButton(2));
  EXPECT_EQ(Main->SubMode, 25);
  EXPECT_EQ(Sub->Step, 2) << "平行 to 長さ keeps the pending points";
  // The main window's button of the running kind is disabled, the form's stays usable.
  TShineSpeedButton* mainSun2 = MainSunButton(*Main, 2);
  ASSERT_NE(mainSun2, nullptr);
  EXPECT_NE(mainSun2, FormButton(2));
  EXPECT_FALSE(mainSun2->isEnabled());
  EXPECT_TRUE(FormButton(2)->isEnabled());
  ClickButton(FormButton(3));
  EXPECT_EQ(Main->SubMode, 26);
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_EQ(DimKeep().LastDimSubMode, 26);

  AddCircle(50, 50, 10);
  ClickButton(FormButton(4));
  Click(60, 50);
  ASSERT_EQ(Sub->Step, 1);
  ClickButton(FormButton(5));
  EXPECT_EQ(Sub->Step, 1) << "半径 to 直径 keeps the circle";
  EXPECT_DOUBLE_EQ(DimWork().Radius, 10);
  ClickButton(FormButton(6));
  EXPECT_EQ(Main->SubMode, 29);
  EXPECT_EQ(Sub->Step, 0) << "直径 to 円周 starts again";

  // The button of the running 角度 or 円周 clicked again starts that kind again.
  const struct {
    int Button;
    std::uint8_t SubMode;
    TPoint2D Pick;
  } again[] = {{6, 29, {60, 50}}, {3, 26, {5, 0}}};
  for (const auto& a : again) {
    SCOPED_TRACE(int(a.SubMode));
    ClickButton(FormButton(a.Button));
    ASSERT_EQ(Main->SubMode, a.SubMode);
    Click(a.Pick.X, a.Pick.Y);
    ASSERT_EQ(Sub->Step, 1);
    ClickButton(FormButton(a.Button));
    EXPECT_EQ(Main->SubMode, a.SubMode);
    EXPECT_EQ(Sub->Step, 0);
  }
}

TEST_F(DimensionCommandTest, F2TogglesTheDistanceOnlyInLinearAndArcLengthKinds) {
  for (std::uint8_t sub : {26, 27, 28, 30}) {
    StartDim(sub);
    const bool before = DistSwitch()->StateOn();
    Key(VK_F2);
    EXPECT_EQ(DistSwitch()->StateOn(), before) << int(sub);
  }
  for (std::uint8_t sub : {24, 29}) {
    StartDim(sub);
    const bool before = DistSwitch()->StateOn();
    Key(VK_F2);
    EXPECT_NE(DistSwitch()->StateOn(), before) << int(sub);
  }
}

TEST_F(DimensionCommandTest, BatchKindAndModifiedReleasesPlaceNothing) {
  AddLine(0, 0, 10, 0);
  StartDim(31);
  const std::int32_t count = W->Elements.Count();
  for (int i = 0; i < 3; ++i) Click(double(i * 5), 0);
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_EQ(W->Elements.Count(), count);

  StartDim(24);
  for (std::int32_t bits : {8, 32, 64, 4, 16}) {
    Send(0, 0, 0);
    Send(1 | bits, 0, 0);
    EXPECT_EQ(Sub->Step, 0) << bits;
  }
  Click(0, 0);
  Send(8, 10, 0);  // a move with Shift updates the rubber band like a plain one
  EXPECT_EQ(Sub->PreviewShape.Kind, kXorShapeSegment);
  EXPECT_DOUBLE_EQ(Sub->PreviewShape.V4, 10);
  Send(32, 3, 3);  // a move with Ctrl does nothing
  EXPECT_DOUBLE_EQ(Sub->PreviewShape.V4, 10);
}

TEST_F(DimensionCommandTest, StyleButtonSetsTheRunningKindsAffixesOnlyAndCancelAddsNothing) {
  AddCircle(50, 50, 10);
  StartDim(27);
  QTimer::singleShot(0, qApp, [] {
    auto* d = dynamic_cast<TFCad_Sun*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    d->EB_SunR->setText(QStringLiteral("半"));
    QTest::mouseClick(d->BT_OK, Qt::LeftButton);
  });
  ClickButton(dynamic_cast<TShineSpeedButton*>(Sub->PanelControl(15, "SB_SunStyle")));
  EXPECT_EQ(DimKeep().CadSunpoRMoji[4], "半");
  EXPECT_EQ(DimKeep().CadSunpoRMoji[5], "φ");

  // With the detail dialog at commit, Cancel adds nothing and records no generation.
  auto* dialog = dynamic_cast<TSCheckBox*>(Sub->PanelControl(15, "CHB_Sun_Dlg"));
  ASSERT_NE(dialog, nullptr);
  dialog->SetChecked(true);
  DimKeep().DetailDialogOn = true;
  Click(60, 50);
  ASSERT_EQ(Sub->Step, 1);
  const std::int32_t count = W->Elements.Count();
  const std::int32_t undo = UndoSteps();
  QTimer::singleShot(0, qApp, [] {
    auto* d = dynamic_cast<TFCad_Sun*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    QTest::mouseClick(d->BT_Cancel, Qt::LeftButton);
  });
  Click(80, 50);
  EXPECT_EQ(W->Elements.Count(), count);
  EXPECT_EQ(UndoSteps(), undo);
  EXPECT_EQ(Sub->Step, 0);
  // The switch outlives the form, which the end of the command frees.
  ClickButton(Main->FindModeButton("SB_Mode01"));
  StartDim(24);
  EXPECT_TRUE(ControlChecked(Sub->PanelControl(15, "CHB_Sun_Dlg")));
}

TEST_F(DimensionCommandTest, DiameterRadiusAngleArcLengthAndCentreMark) {
  AddCircle(50, 50, 10);
  Main->SnapMask = 0;  // the positions as given (the circle picks need no snap kind)
  // A diameter picked at the rightmost point runs from the left end to the right end.
  StartDim(28);
  Click(60, 50);
  ASSERT_EQ(Sub->Step, 1);
  EXPECT_NEAR(DimWork().Point1.X, 40, 1e-9);
  EXPECT_NEAR(DimWork().Point2.X, 60, 1e-9);
  std::int32_t first = W->Elements.Count() + 1;
  Click(80, 50);
  EXPECT_EQ(TextOf(PartRec(first, DimPart::ValueText)), "2000φ");

  // Radius: just outside the text point is pushed to R + tw (the whole text measured once).
  ClickButton(FormButton(4));
  Click(60, 50);
  Move(61, 50);
  const TIni_MojiSyu& style = W->DrawData.TextStyles[CurSunpoDTL.MojiSyuNo];
  TTextFramePoints frame;
  const double tw = CalcTextFrame(0, *W->DrawArea, 3, 0, 0, 0, style.Width, style.Height, style.Spacing,
                                  DrawingSettings.VerticalFontRotatesHalfWidth, "1000R", "ＭＳ ゴシック", 0, 0, 0, 0,
                                  false, frame) +
                    DimTextMargin;
  EXPECT_NEAR(DimWork().Point4.X, 60 + tw, 1e-9);
  EXPECT_NEAR(DimWork().Point4.Y, 50, 1e-9);
  Move(50.5, 50);  // deep inside: the circle point
  EXPECT_NEAR(DimWork().Point4.X, 60, 1e-9);
  first = W->Elements.Count() + 1;
  Click(50.5, 50);
  EXPECT_EQ(TextOf(PartRec(first, DimPart::ValueText)), "1000R");

  // Arc length: a quarter of the picked circle; with the switch on at R + FixedLength.
  ClickButton(FormButton(6));
  Click(60, 50);
  Click(60, 50);
  Click(50, 60);
  ASSERT_EQ(Sub->Step, 3);
  DistSwitch()->SetStateOn(true);
  qobject_cast<QLineEdit*>(Sub->PanelControl(15, "EB_SunDist"))->setText(QStringLiteral("4"));
  first = W->Elements.Count() + 1;
  Click(70, 70);
  const TCadRec* arc = PartRec(first, DimPart::DimLine);
  ASSERT_NE(arc, nullptr);
  EXPECT_NEAR(arc->R, 14, 1e-9);
  EXPECT_EQ(TextOf(PartRec(first, DimPart::ValueText)), "1570.8");

  // Centre mark: one click, two strokes.
  ClickButton(FormButton(7));
  first = W->Elements.Count() + 1;
  Click(60, 50);
  EXPECT_EQ(W->Elements.Count(), first + 1);
  EXPECT_EQ(Sub->Step, 0);
}

TEST_F(DimensionCommandTest, AngleIsCounterClockwiseAndParallelLinesBeep) {
  Main->SnapMask = 0;
  AddLine(0, 0, 20, 0);
  AddLine(0, 0, 0, 20);
  AddLine(0, 5, 20, 5);
  StartDim(26);
  Click(15, 0);
  ASSERT_EQ(Sub->Step, 1);
  const std::size_t beeps = Beeps();
  Click(10, 5);  // parallel to A
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(Sub->Step, 1);
  Click(0, 15);
  ASSERT_EQ(Sub->Step, 2);
  std::int32_t first = W->Elements.Count() + 1;
  Click(8, 8);
  EXPECT_EQ(TextOf(PartRec(first, DimPart::ValueText)), "90°");
  // B before A: the other way round.
  Click(0, 15);
  Click(15, 0);
  first = W->Elements.Count() + 1;
  Click(-8, -8);
  EXPECT_EQ(TextOf(PartRec(first, DimPart::ValueText)), "270°");
}

TEST_F(DimensionCommandTest, PreviewsRestoreTheBackBufferAndLieWhereTheDimensionGoes) {
  AddLine(0, 0, 10, 0);
  AddCircle(50, 50, 10);
  // Two lines meeting at a right angle for the angle kind.
  AddLine(100, 0, 120, 0);
  AddLine(100, 0, 100, 20);
  Main->SnapMask = 0;
  W->OpeUndo.Save();
  W->DrawArea->Repaint();
  struct Case {
    const char* name;
    std::uint8_t sub;
    std::vector<TPoint2D> clicks;
    TPoint2D at;
  } cases[] = {
      {"aligned", 24, {{0, 0}, {10, 0}}, {5, 6}},
      {"length", 25, {{0, 0}, {10, 0}}, {5, -6}},
      {"radius", 27, {{60, 50}}, {75, 60}},
      {"diameter", 28, {{60, 50}}, {75, 60}},
      {"arc length", 29, {{60, 50}, {60, 50}, {50, 60}}, {62, 62}},
      {"angle", 26, {{115, 0}, {100, 15}}, {110, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartDim(c.sub);
    for (const TPoint2D& p : c.clicks) Click(p.X, p.Y);
    const auto preview = PreviewPixels(c.at.X, c.at.Y);
    EXPECT_GT(preview.size(), 20u);
    W->SetXorPreview(1, 0);
    const QImage base = BackBuffer();
    Send(1, c.at.X, c.at.Y);
    W->DrawArea->Repaint();
    W->SetXorPreview(1, 0);
    EXPECT_GT(CoveredShare(preview, base, BackBuffer()), 0.9);
    QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier);
    W->DrawArea->Repaint();
  }
}

TEST_F(DimensionCommandTest, BadScaleAndBadPointsBuildNothingAndWriteNoInf) {
  AddLine(0, 0, 10, 0);
  StartDim(24);
  W->Areas[0].Scale = 0;  // a damaged drawing
  const std::int32_t count = W->Elements.Count();
  const std::size_t beeps = Beeps();
  Click(0, 0);
  Click(10, 0);
  Move(5, 5);
  Click(5, 5);
  EXPECT_EQ(W->Elements.Count(), count);
  EXPECT_EQ(Beeps(), beeps + 1);
  W->Areas[0].Scale = 1;
  W->Areas[0].ScaleDen = 0;
  Click(0, 0);
  Click(10, 0);
  Click(5, 5);
  EXPECT_EQ(W->Elements.Count(), count);
  W->Areas[0].ScaleDen = 100;

  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const TPoint2D far : {TPoint2D{nan, 0}, TPoint2D{1e300, 1e300}, TPoint2D{-1e300, 5}}) {
    Send(65536 + 27);
    Send(65536 + 27);
    const std::int32_t first = W->Elements.Count() + 1;
    Click(0, 0);
    Click(far.X, far.Y);
    Click(5, 5);
    for (std::int32_t i = first; i <= W->Elements.Count(); ++i) {
      if (W->Elements[i].Kind != CadKind::Text) continue;
      EXPECT_EQ(TextOf(&W->Elements[i]).find("inf"), std::string::npos);
    }
  }
  // A circle of radius 0.
  AddCircle(50, 50, 0);
  for (std::uint8_t sub : {27, 28, 29, 30}) {
    StartDim(sub);
    const std::int32_t first = W->Elements.Count() + 1;
    for (int i = 0; i < 4; ++i) Click(50, 50 + i);
    for (std::int32_t i = first; i <= W->Elements.Count(); ++i)
      if (W->Elements[i].Kind == CadKind::Text) {
        EXPECT_EQ(TextOf(&W->Elements[i]).find("inf"), std::string::npos);
        EXPECT_EQ(TextOf(&W->Elements[i]).find("nan"), std::string::npos);
      }
  }
}

TEST_F(DimensionCommandTest, DistanceAffixesAndLastKindGoToTheWindowStateFile) {
  ASSERT_FALSE(SettingsDir.empty());
  EXPECT_EQ(DimKeep().CadSunpoRMoji[3], "°");
  EXPECT_EQ(DimKeep().CadSunpoRMoji[4], "R");
  EXPECT_EQ(DimKeep().CadSunpoRMoji[5], "φ");
  Main->DefaultDimDistance = 12.5;
  DimKeep().CadSunpoFMoji[4] = "半径";
  DimKeep().CadSunpoRMoji[6] = "長";
  DimKeep().LastDimSubMode = 29;
  ExchangeFormPosIni(*Main, true);
  {
    TIniFile ini(SettingsDir + "formpos.ini");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("INPUT", "SunDist", 0), 12.5);
    EXPECT_EQ(ini.ReadString("CadSunpoFMoji", "前置寸法4", ""), "半径");
    EXPECT_EQ(ini.ReadString("CadSunpoRMoji", "後付寸法6", ""), "長");
    EXPECT_EQ(ini.ReadString("CadSunpoRMoji", "後付寸法5", ""), "φ");
    EXPECT_EQ(ini.ReadInteger("SubCmd", "Sunpo", -1), 5);
    EXPECT_TRUE(ini.SectionExists("SunpoDTL"));
  }
  Main->DefaultDimDistance = 1;
  DimKeep().CadSunpoFMoji[4].clear();
  DimKeep().LastDimSubMode = 24;
  ExchangeFormPosIni(*Main, false);
  EXPECT_DOUBLE_EQ(Main->DefaultDimDistance, 12.5);
  EXPECT_EQ(DimKeep().CadSunpoFMoji[4], "半径");
  EXPECT_EQ(DimKeep().LastDimSubMode, 29);
  {
    TIniFile ini(SettingsDir + "formpos.ini");
    ini.WriteInteger("SubCmd", "Sunpo", 2147483647);  // no kind: the first one
    ini.WriteString("INPUT", "SunDist", "nan");
  }
  ExchangeFormPosIni(*Main, false);
  EXPECT_EQ(DimKeep().LastDimSubMode, 24);
  EXPECT_DOUBLE_EQ(Main->DefaultDimDistance, 10.0);
}

}  // namespace

}  // namespace kvtest::dimension_command_test
