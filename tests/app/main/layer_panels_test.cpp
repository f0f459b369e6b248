// The layer and area panels of the main window, driven with real mouse and key events:
// what they show of the current drawing, and that every edit goes into the drawing as
// one undo generation (or, refused or without effect, as none).
#include <QAbstractItemView>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPaintEvent>
#include <QSpinBox>
#include <QTableWidget>
#include <array>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/work/command_work.h"
#include "app/main/file_dialog_driver.h"
#include "app/window/color_combo.h"
#include "app/window/grid_cells.h"
#include "app/window/render/render_shared.h"
#include "model/environment/binary_settings.h"
#include "model/environment/main_settings.h"
#include "platform/float_text.h"

namespace kvtest {
namespace {

class LayerPanelsTest : public TDrawCommandTest {
protected:
  void SetUp() override {
    TDrawCommandTest::SetUp();
    Main->resize(1400, 900);
    QCoreApplication::processEvents();
  }
  std::int64_t Generation() const { return W->GenerationCounter; }
  static std::string ScaleText(const TCadCutArea& A) {
    return FloatToStrGeneral(A.Scale) + "/" + std::to_string(A.ScaleDen);
  }
  // A real press and release on a cell of a grid.
  static void ClickCell(QTableWidget& G, int Row, int Col) {
    G.scrollToItem(&GridCell(G, Row, Col));
    const QPoint at = G.visualItemRect(&GridCell(G, Row, Col)).center();
    QTest::mouseClick(G.viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
  // Opens the cell's editor with a double click, types Text and commits with Enter.
  static void TypeInCell(QTableWidget& G, int Row, int Col, const std::string& Text) {
    G.scrollToItem(&GridCell(G, Row, Col));
    const QPoint at = G.visualItemRect(&GridCell(G, Row, Col)).center();
    QTest::mouseClick(G.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(G.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    // What the user typed into the editor (QTest types ASCII only), then Enter.
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setText(SjisToQString(Text));
    else if (auto* combo = qobject_cast<QComboBox*>(editor)) combo->setEditText(SjisToQString(Text));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
  }
  void AddArea(const std::string& Name, double Num, std::int32_t Den) {
    TCadCutArea a;
    a.Name = Name;
    a.Scale = Num;
    a.ScaleDen = Den;
    a.Width = 100, a.Height = 50, a.OrgX = 10, a.OrgY = 10;
    a.Visible = true;
    W->Areas.push_back(a);
  }
  static std::string Fraction(const char* Text) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QStringLiteral("import sys; from fractions import Fraction; print(Fraction(sys.argv[1]))"),
             QString::fromLatin1(Text)});
    if (!p.waitForFinished(30000)) return "<python>";
    return p.readAllStandardOutput().trimmed().toStdString();
  }
};

TEST_F(LayerPanelsTest, AreaGridShowsTheAreasAndSwitchesWriteAreaAndVisibility) {
  W->Areas[0].Scale = 1;
  W->Areas[0].ScaleDen = 1;
  AddArea("平面,1F,第一エリア", 1, 100);
  AddArea("単独", 1, 50);
  Main->SyncWithDrawing();
  QTableWidget& g = *Main->SG_Area;
  EXPECT_EQ(g.rowCount(), 52);  // titles, the base area and 50 areas
  EXPECT_EQ(GridText(g, 1, 3), " ベースエリア");
  EXPECT_EQ(GridText(g, 1, 2), "1/1");
  EXPECT_EQ(GridText(g, 2, 3), "第一エリア");
  EXPECT_EQ(GridText(g, 3, 3), "単独");
  EXPECT_EQ(GridText(g, 3, 2), "1/50");
  EXPECT_EQ(GridImageOf(g, 1, 0), GridImage::Current);

  ClickCell(g, 3, 0);
  EXPECT_EQ(W->WriteArea, 2);
  EXPECT_EQ(GridImageOf(g, 3, 0), GridImage::Current);
  EXPECT_EQ(GridImageOf(g, 1, 0), 0);

  const std::int64_t before = Generation();
  ClickCell(g, 3, 1);
  EXPECT_FALSE(W->Areas[2].Visible);
  EXPECT_EQ(GridImageOf(g, 3, 1), GridImage::Hidden);
  EXPECT_EQ(Generation(), before + 1);

  // A row without an area cannot be selected.
  ClickCell(g, 5, 1);
  EXPECT_EQ(g.currentRow(), 3);

  // A name edit replaces the shown field and keeps the others.
  TypeInCell(g, 2, 3, "改名");
  EXPECT_EQ(W->Areas[1].Name, "平面,1F,改名");
  EXPECT_EQ(GridText(g, 2, 3), "改名");
}

// The panels' sync after every undo generation sets every cell of both grids: cells that
// already show their value are left alone (nothing to repaint), and a change shows, down
// to the images and flags of a row that lost its area.
TEST_F(LayerPanelsTest, SyncLeavesCellsThatShowTheirValueAlone) {
  AddArea("平面,1F,第一エリア", 1, 100);
  AddArea("単独", 1, 50);
  Main->SyncWithDrawing();
  int changed = 0;
  std::vector<QMetaObject::Connection> watches;
  for (QTableWidget* g : {Main->SG_Area, Main->SG_Layer})
    watches.push_back(QObject::connect(g->model(), &QAbstractItemModel::dataChanged, [&changed] { ++changed; }));
  W->OpeUndo.Save();
  Main->SyncWithDrawing();
  EXPECT_EQ(changed, 0);
  W->Areas.pop_back();
  W->WriteArea = 1;
  Main->SyncWithDrawing();
  EXPECT_GT(changed, 0);
  for (const QMetaObject::Connection& c : watches) QObject::disconnect(c);
  QTableWidget& g = *Main->SG_Area;
  const Qt::ItemFlags used = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  for (int c = 0; c < 4; ++c) EXPECT_EQ(g.item(3, c)->flags(), Qt::NoItemFlags) << c;
  EXPECT_EQ(GridText(g, 3, 2), "");
  EXPECT_EQ(GridText(g, 3, 3), "");
  EXPECT_EQ(g.item(2, 3)->flags(), used | Qt::ItemIsEditable);
  EXPECT_EQ(g.item(2, 1)->flags(), used);
  EXPECT_EQ(GridText(g, 2, 3), "第一エリア");
  const struct {
    int Row, Col, Image;
  } images[] = {{1, 0, 0}, {2, 0, GridImage::Current}, {3, 0, 0}, {1, 1, GridImage::Shown}, {2, 2, GridImage::AreaScale},
                {3, 1, 0}, {3, 2, 0}};
  for (const auto& i : images) {
    EXPECT_EQ(GridImageOf(g, i.Row, i.Col), i.Image) << i.Row << "," << i.Col;
    EXPECT_EQ(g.item(i.Row, i.Col)->icon().isNull(), i.Image == 0) << i.Row << "," << i.Col;
  }
}

// What the panels repaint after an undo generation, counted as the paints the event loop
// delivers: nothing when the print rate, the line styles and the layer marks show what
// they showed; a change repaints its own control (in the layer grid only the row whose
// layer came to hold elements).
TEST_F(LayerPanelsTest, SyncRepaintsOnlyWhatChanged) {
  Main->resize(2600, 1000);  // every bar in view, the line-style combos too
  QCoreApplication::processEvents();
  struct TPaints : QObject {
    std::map<QObject*, QRegion> Painted;
    bool eventFilter(QObject* O, QEvent* E) override {
      if (E->type() == QEvent::Paint) Painted[O] += static_cast<QPaintEvent*>(E)->region();
      return false;
    }
  } paints;
  QTableWidget& grid = *Main->SG_Layer;
  QWidget* port = grid.viewport();
  const std::vector<QWidget*> watched = {port, Main->UD_Kakusyuku, Main->EB_Kakusyuku, Main->CB_LStyle, Main->CB_LStyleCL};
  for (QWidget* w : watched) {
    ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
    w->installEventFilter(&paints);
  }
  W->InpData.PrintRate = 71;
  const auto edit = [&](const std::function<void()>& Change) {
    Change();
    W->OpeUndo.Save();
    Main->CadSub->RefreshLayerGrid();
    QCoreApplication::processEvents();
  };
  edit([&] { AddLine(0, 0, 10, 0); });
  paints.Painted.clear();
  edit([&] { AddLine(0, 0, 10, 10); });  // layer 0 holds elements already
  EXPECT_TRUE(paints.Painted.empty()) << paints.Painted.size();
  edit([&] { AddLine(0, 0, 10, 20).Attr.Layer = 3; });
  ASSERT_EQ(paints.Painted.size(), 1u);
  const QRect row4(grid.columnViewportPosition(0), grid.rowViewportPosition(4), grid.columnWidth(0), grid.rowHeight(4));
  EXPECT_EQ(paints.Painted[port].boundingRect(), row4);
  paints.Painted.clear();
  edit([&] { W->InpData.PrintRate = 50; });
  EXPECT_EQ(Main->UD_Kakusyuku->value(), 50);
  EXPECT_EQ(Main->EB_Kakusyuku->text(), QStringLiteral("50"));
  EXPECT_EQ(paints.Painted.count(Main->UD_Kakusyuku), 1u);
  EXPECT_EQ(paints.Painted.count(Main->CB_LStyle), 0u);
  // A pattern the combos sample changes under the same name: both show it again.
  paints.Painted.clear();
  ASSERT_GE(W->DrawData.LinePatCount, 1);
  edit([&] { W->DrawData.LinePats[1].P1 += 3; });
  EXPECT_EQ(paints.Painted.count(Main->CB_LStyle), 1u);
  EXPECT_EQ(paints.Painted.count(Main->CB_LStyleCL), 1u);
  EXPECT_EQ(paints.Painted.count(port), 0u);
  for (QWidget* w : watched) w->removeEventFilter(&paints);
}

TEST_F(LayerPanelsTest, WriteAreaMarkMovesToTheNewWriteAreaAtOnce) {
  const auto saved = ScreenSettings;
  ScreenSettings.ShowOrigin = true;
  ScreenSettings.Colors[27] = 0x0000FF;  // "データ基点" red
  ScreenSettings.Colors[28] = 0x00FF00;  // "エリア基点" green
  AddArea("平面,1F,第一エリア", 1, 100);
  W->Areas[1].OrgX = 60, W->Areas[1].OrgY = 40;
  Main->SyncWithDrawing();
  W->DrawArea->Repaint();
  double ax = 0, ay = 0;
  AreaOrigin(1, ax, ay, W->Areas);
  const auto colourAt = [&](double X, double Y) {
    const QPoint p = PixelOf(X, Y);
    return BackBuffer().pixelColor(p).rgb() & 0xFFFFFF;
  };
  const double ox = W->DrawData.Origin.X, oy = W->DrawData.Origin.Y;
  ASSERT_EQ(colourAt(ox, oy), 0xFF0000u);  // the base area's mark before
  ASSERT_NE(colourAt(ax, ay), 0x00FF00u);
  ClickCell(*Main->SG_Area, 2, 0);
  ASSERT_EQ(W->WriteArea, 1);
  EXPECT_EQ(colourAt(ax, ay), 0x00FF00u);
  EXPECT_NE(colourAt(ox, oy), 0xFF0000u);
  // Back to the base area: the marks change places again.
  ClickCell(*Main->SG_Area, 1, 0);
  EXPECT_EQ(colourAt(ox, oy), 0xFF0000u);
  EXPECT_NE(colourAt(ax, ay), 0x00FF00u);
  ScreenSettings = saved;
}

TEST_F(LayerPanelsTest, TypedScalesRescaleTheAreaOnceAndTheCurrentScaleRecordsNothing) {
  W->Areas[0].Scale = 1;
  W->Areas[0].ScaleDen = 1;
  AddLine(10, 10, 20, 10);
  Main->SyncWithDrawing();
  QTableWidget& g = *Main->SG_Area;
  struct TCase {
    const char* Typed;
    bool Changes;
  } cases[] = {{"0.02", true}, {"2/200", true}, {"1/100", false}, {"abc", false}, {"1/x", false}};
  for (const TCase& c : cases) {
    const std::int64_t before = Generation();
    TypeInCell(g, 1, 2, c.Typed);
    const std::string expected = c.Changes ? Fraction(c.Typed) : "1/100";
    EXPECT_EQ(GridText(g, 1, 2), expected) << c.Typed;
    EXPECT_EQ(ScaleText(W->Areas[0]), expected) << c.Typed;
    EXPECT_EQ(Generation(), before + (c.Changes ? 1 : 0)) << c.Typed;
  }
  // 1/1 → 1/50 → 1/100: the line is a hundredth of its size.
  EXPECT_NEAR(W->Elements[1].X2 - W->Elements[1].X1, 0.1, 1e-9);
}

TEST_F(LayerPanelsTest, LayerGridRowsStatesAndRefusalWhileACommandWaits) {
  QComboBox& group = *Main->CB_LayerG;
  QTest::mouseClick(Main->SB_Lay[3], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(group.currentIndex(), 3);
  EXPECT_EQ(QStringToSjis(group.itemText(0)), " グループ 0");
  QTableWidget& g = *Main->SG_Layer;
  EXPECT_EQ(QStringToSjis(GridCell(g, 5, 0).toolTip()), "レイヤ番号 [3-4]");
  ClickCell(g, 5, 1);
  EXPECT_EQ(W->InpData.Layer, 52);

  W->DrawData.LayerStates[52] = 2;
  W->ShowLayerGroup(3);
  const std::int64_t before = Generation();
  ClickCell(g, 5, 3);
  EXPECT_EQ(W->DrawData.LayerStates[52], 1);
  EXPECT_EQ(GridText(g, 5, 3), "1");
  EXPECT_EQ(Generation(), before + 1);
  ClickCell(g, 5, 2);
  EXPECT_EQ(W->DrawData.LayerStates[52], 0);

  // A line waiting for its end point: display and lock switches are refused.
  Main->SnapMask = SnapBit(cStVP_Abs);
  StartMode("SB_Mode01");
  MouseClickAt(PixelOf(10, 10));
  ASSERT_EQ(Sub->Step, 1);
  PushQueuedMessageBoxAnswer(1);
  PushQueuedMessageBoxAnswer(1);
  const std::int64_t waiting = Generation();
  ClickCell(g, 5, 2);
  EXPECT_EQ(W->DrawData.LayerStates[52], 0);
  EXPECT_EQ(GridText(g, 5, 2), "0");
  ASSERT_FALSE(ShownMessageBoxes().empty());
  EXPECT_EQ(ShownMessageBoxes().back().Request.Text, "入力中はレイヤのロック、表示状態の切り替えは出来ません。");
  const bool down = Main->SB_SHOW_L20->Down();
  QTest::mouseClick(Main->SB_SHOW_L20, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(Main->SB_SHOW_L20->Down(), down);  // the clicked button comes back
  EXPECT_EQ(Generation(), waiting);
}

TEST_F(LayerPanelsTest, SpecialLayerButtonsSetTheStateOfAllTexts) {
  // The frame switch follows the drawing, then the menu turns it off and on.
  W->DrawData.FrameShown = 1;
  Main->SyncWithDrawing();
  for (const std::uint8_t want : {std::uint8_t(0), std::uint8_t(1)}) {
    Main->PMK_DSPWAKU->trigger();
    EXPECT_EQ(W->DrawData.FrameShown, want);
    EXPECT_EQ(Main->PMK_DSPWAKU->isChecked(), want == 1);
  }
  W->DrawData.LayerStates[LayerStateTexts] = 2;
  Main->SyncWithDrawing();
  EXPECT_TRUE(Main->SB_SHOW_L20->Down());
  EXPECT_FALSE(Main->SB_LOCK_L20->Down());
  QTest::mouseClick(Main->SB_LOCK_L20, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(W->DrawData.LayerStates[LayerStateTexts], 1);
  QTest::mouseClick(Main->SB_SHOW_L20, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(W->DrawData.LayerStates[LayerStateTexts], 0);
  EXPECT_FALSE(Main->PMK_DSPTEXT->isChecked());
}

TEST_F(LayerPanelsTest, AGroupWithDataOnlyInsideAnInsertShowsItsButtonMarked) {
  TBlockG b;
  b.BHandle = 7;
  b.Name = "B";
  b.LayerSet[35] = true;
  W->Blocks.push_back(b);
  TCadRec& ins = W->Elements.Append();
  ins.Kind = CadKind::Insert;
  ins.BHandle = 7;
  ins.Attr.Layer = 0;
  W->OpeUndo.Save();
  Main->UpdateLayerButtons(-1);
  const TShineSpeedButton& marked = *Main->SB_Lay[2];
  EXPECT_TRUE(marked.font().bold());
  EXPECT_TRUE(marked.font().underline());
  EXPECT_EQ(marked.FontColor(), 0xFF0000);
  EXPECT_FALSE(Main->SB_Lay[3]->font().bold());
}

// Random edits of the drawing (records added, removed, put on another layer, inserts of
// blocks holding other layers), each saved as an undo generation; Check after each.
void RandomLayerEdits(TFCadMDI& W, std::mt19937& Rng, int Steps, const std::function<void()>& Check) {
  for (std::uint32_t h : {7u, 8u}) {
    TBlockG b;
    b.BHandle = h;
    b.LayerSet[std::size_t(200 + h)] = true;
    W.Blocks.push_back(b);
  }
  const auto randomRec = [&] {
    TCadRec r;
    r.Kind = Rng() % 4 == 0 ? CadKind::Insert : CadKind::Line;
    if (r.Kind == CadKind::Insert) r.BHandle = 7 + Rng() % 3;  // 9 names no block
    r.Attr.Layer = std::uint8_t(Rng() % 3 == 0 ? Rng() % 256 : Rng() % 4);
    r.Handle = 1 + Rng() % 5000;
    r.Attr.Group = std::int32_t(Rng() % 300);
    return r;
  };
  for (int step = 0; step < Steps; ++step) {
    SCOPED_TRACE(step);
    const int n = W.Elements.Count(), a = int(Rng() % 4);
    if (a == 0 || n < 3) {
      W.Elements.Append(randomRec());
    } else if (a == 1) {
      const std::int32_t at = Rng() % 2 ? n : 1 + std::int32_t(Rng() % std::uint32_t(n));
      W.Elements.RemoveIf([&, i = 0](const TCadRec&) mutable { return ++i == at; });
    } else if (a == 2) {
      W.Elements[Rng() % 2 ? n : 1].Attr.Layer = std::uint8_t(Rng() % 256);
    } else {
      W.Elements[1 + std::int32_t(Rng() % std::uint32_t(n))] = randomRec();
    }
    W.OpeUndo.Save();
    Check();
  }
}

// Each layer's answer is that of a plain reading of the records.
void ExpectLayerDataOfAPlainReading(TFCadMain& Main, const TFCadMDI& W) {
  std::array<bool, 256> plain{};
  for (const TCadRec& r : W.Elements) {
    plain[r.Attr.Layer] = true;
    if (r.Kind == CadKind::Insert && (r.BHandle == 7 || r.BHandle == 8)) plain[200 + r.BHandle] = true;
  }
  for (int l = 0; l < 256; ++l) ASSERT_EQ(Main.LayerHasData(l), plain[std::size_t(l)]) << "layer " << l;
}

// Over random edit sessions each layer's answer after every undo save is that of a plain
// reading of the records; the drawings are shorter and longer than the records the pass
// fetches ahead, and the one record of a layer is often first or last.
TEST_F(LayerPanelsTest, LayerDataAfterEveryEditIsThatOfAPlainReading) {
  std::mt19937 rng(4242);
  RandomLayerEdits(*W, rng, 120, [&] { ExpectLayerDataOfAPlainReading(*Main, *W); });
}

// An undo or redo step takes the layers its generation holds and its largest ids while it
// compares the records with the drawing's: after every step of a walk back and forth
// through random edits the layers' answers are ready, and they and the ids new records
// take are those of a plain reading of the records.
TEST_F(LayerPanelsTest, LayerDataAndIdsAfterUndoAndRedoStepsAreThoseOfAPlainReading) {
  std::mt19937 rng(77);
  RandomLayerEdits(*W, rng, 40, [] {});
  W->DrawArea->Repaint();
  int steps = 0;
  for (int step = 0; step < 60; ++step) {
    SCOPED_TRACE(step);
    const std::int32_t slot = W->UndoSlot;
    if (rng() % 3 != 0) Main->SB_UndoClick();
    else Main->SB_RedoClick();
    if (W->UndoSlot == slot) continue;  // nothing left that way
    std::array<std::uint8_t, 256> ready;
    ready.fill(1);
    EXPECT_EQ(W->DrawData.LayerHasRecsValid, ready);
    ExpectLayerDataOfAPlainReading(*Main, *W);
    std::int32_t handle = 0, group = 0;
    for (const TCadRec& r : W->Elements) {
      handle = std::max(handle, std::int32_t(r.Handle));
      group = std::max(group, r.Attr.Group);
    }
    EXPECT_EQ(W->Ids.LastEntityId, handle);
    EXPECT_EQ(W->Ids.LastGroupId, group);
    ++steps;
  }
  EXPECT_GT(steps, 20);
}

TEST_F(LayerPanelsTest, GroupColourIsOneUndoGeneration) {
  WhenDialogShows<QColorDialog>([](QColorDialog& D) {
    D.setCurrentColor(QColor(0x10, 0x20, 0x30));
    D.accept();
  });
  const std::int64_t before = Generation();
  QTest::mouseClick(Main->SB_COL_ALL, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(W->DrawData.Layers[15].Color, 0x302010);
  EXPECT_EQ(GridText(*Main->SG_Layer, 16, 5), std::to_string(0x302010));
  EXPECT_EQ(Generation(), before + 1);
  W->OpeUndo.Undo();
  EXPECT_NE(W->DrawData.Layers[15].Color, 0x302010);
}

TEST_F(LayerPanelsTest, PrintRateOutOfRangeIsResetWithAMessage) {
  QLineEdit& rate = *Main->EB_Kakusyuku;
  rate.setFocus();
  rate.selectAll();
  QTest::keyClicks(&rate, QStringLiteral("5"));
  PushQueuedMessageBoxAnswer(1);
  QTest::keyClick(&rate, Qt::Key_Return);
  EXPECT_EQ(W->InpData.PrintRate, 100);
  EXPECT_EQ(rate.text(), QStringLiteral("100"));
  ASSERT_FALSE(ShownMessageBoxes().empty());
  EXPECT_EQ(ShownMessageBoxes().back().Request.Text, "１０～１０００までの数値を入力してください！");
  EXPECT_FALSE(SoundedBeeps().empty());
  Main->PMK_AUTOClick();
  EXPECT_EQ(QStringToSjis(rate.text()), "自動");
  Main->N1001Click();
  EXPECT_EQ(rate.text(), QStringLiteral("100"));
  EXPECT_EQ(W->InpData.PrintRate, 100);
}

// A rate typed with anything but digits in it is never the number of its digits alone.
TEST_F(LayerPanelsTest, PrintRateTextsThatAreNoWholeNumberAreRefused) {
  QLineEdit& rate = *Main->EB_Kakusyuku;
  const struct {
    const char* Typed;
    std::int32_t Rate;
    bool Refused;
  } cases[] = {{"1e308", 100, true}, {"-20", 100, true}, {"abc", 100, true}, {"1e400", 100, true}, {"250", 250, false}};
  for (const auto& c : cases) {
    ResetMessageBoxTestState();
    PushQueuedMessageBoxAnswer(1);
    rate.setFocus();
    rate.selectAll();
    QTest::keyClicks(&rate, QString::fromLatin1(c.Typed));
    QTest::keyClick(&rate, Qt::Key_Return);
    EXPECT_EQ(W->InpData.PrintRate, c.Rate) << c.Typed;
    EXPECT_EQ(ShownMessageBoxes().size(), c.Refused ? 1u : 0u) << c.Typed;
  }
}

TEST_F(LayerPanelsTest, AttributeCombosFollowTheDrawing) {
  W->DrawData.LinePatCount = 12;
  for (int i = 1; i <= 12; ++i) {
    W->DrawData.LinePats[i].No = static_cast<std::uint16_t>(i + 1);
    W->DrawData.LinePats[i].DataName = (i == 7 || i == 9 ? "BLK|P" : "P") + std::to_string(i);
  }
  W->FillLineStyleCombos();
  EXPECT_EQ(Main->CB_LStyle->count(), 5 + 4 + 6);
  EXPECT_EQ(QStringToSjis(Main->CB_LStyle->itemText(14)), "P12");

  W->InpData.LineUseWidthSw = UseSw::Layer;
  W->InpData.LineWidth = 0.5;
  W->InpData.PenNo = 0;
  W->ShowPenAndLineWidth();
  EXPECT_EQ(QStringToSjis(Main->CB_LineWidth->currentText()), "ﾚｲﾔ幅");
  EXPECT_DOUBLE_EQ(W->InpData.LineWidth, -1.0);
  EXPECT_EQ(W->InpData.PenNo, 1);
  W->InpData.LineUseWidthSw = UseSw::Own;
  W->InpData.LineWidth = 0.25;
  W->ShowPenAndLineWidth();
  EXPECT_EQ(QStringToSjis(Main->CB_LineWidth->currentText()), "0.25mm");

  StartMode("SB_Mode99");
  ASSERT_EQ(Main->OpeType, 1);
  W->ClearAllSelection();
  const std::int64_t before = Generation();
  EXPECT_FALSE(W->ApplyAttrToSelection(1));
  EXPECT_EQ(Generation(), before);
}

TEST_F(LayerPanelsTest, GroupButtonWidthAndScaleEdits) {
  // The grid's cursor on row 5, then group 3: layer 3 x 16 + 4 is the input layer.
  QTableWidget& g = *Main->SG_Layer;
  g.setCurrentCell(5, 4);
  W->DrawData.Layers[52].Color = 0x0000FF;
  QTest::mouseClick(Main->SB_Lay[3], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(W->InpData.Layer, 52);
  EXPECT_EQ(Main->CB_LineColor->UserColor(1), 0x0000FF);

  // A width in row 1 of group 2 is layer 32's; the same width again records nothing,
  // nor does a text that is no number.
  QTest::mouseClick(Main->SB_Lay[2], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  struct TWidthCase {
    const char* Typed;
    double Width;
    int Generations;
  } widths[] = {{"0.35", 0.35, 1}, {"0.35", 0.35, 0}, {"abc", 0.35, 0}};
  for (const TWidthCase& c : widths) {
    const std::int64_t before = Generation();
    Main->SG_LayerCellValidate(1, 6, c.Typed);
    EXPECT_DOUBLE_EQ(W->DrawData.Layers[32].Width, c.Width) << c.Typed;
    EXPECT_EQ(GridText(g, 1, 6), "0.35") << c.Typed;
    EXPECT_EQ(Generation(), before + c.Generations) << c.Typed;
  }

  // The base area's scale: "1/50", then a plain factor; "abc" leaves it as it is.
  W->Areas[0].Scale = 1;
  W->Areas[0].ScaleDen = 1;
  Main->SyncWithDrawing();
  QTableWidget& a = *Main->SG_Area;
  for (auto [typed, shown] : {std::pair<const char*, const char*>{"1/50", "1/50"}, {"2", "2/1"}, {"abc", "2/1"}}) {
    TypeInCell(a, 1, 2, typed);
    EXPECT_EQ(ScaleText(W->Areas[0]), shown) << typed;
    EXPECT_EQ(GridText(a, 1, 2), shown) << typed;
  }
}

// The commands that hold their points in write-area coordinates keep them where they
// are on the paper when the write area changes; the others keep theirs as they are.
TEST_F(LayerPanelsTest, AWriteAreaSwitchMovesTheAreaPointsOfTheCommandsThatHoldThem) {
  AddArea("平面,1F,第一エリア", 1, 100);
  W->Areas[1].OrgX = 60, W->Areas[1].OrgY = 40;
  Main->SyncWithDrawing();
  const struct {
    std::uint8_t Ope, SubMode, Measure;
    bool Moves;
  } cases[] = {
      {35, 0, 0, true},   // envelope
      {37, 0, 4, true},   // polygon area measure
      {37, 0, 1, false},  // distance measure
      {6, 23, 0, true},   // polygonal area line
      {6, 0, 0, false},
      {1, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Ope) * 100 + c.SubMode + c.Measure);
    Main->SetWriteArea(0, false);
    Main->InputPoints.Clear();
    Main->InputPointCount = 0;
    Main->InputPoints.Reserve(4);
    AppendPendingSegment(Main->InputPoints, Main->InputPointCount, {70, 45}, {90, 45}, 0, false, W->Areas);
    AppendPendingSegment(Main->InputPoints, Main->InputPointCount, {90, 45}, {90, 80}, 0, false, W->Areas);
    const TAry_Point2D before = ChainVertices(Main->InputPoints, Main->InputPointCount, false, W->Areas);
    const TCadRec first = Main->InputPoints[1];
    Main->OpeType = c.Ope, Main->SubMode = c.SubMode, Main->MeasureKind = c.Measure;
    Main->SetWriteArea(1, false);
    Main->OpeType = 0, Main->SubMode = 0, Main->MeasureKind = 0;
    ASSERT_EQ(W->WriteArea, 1);
    if (c.Moves) {
      const TAry_Point2D after = ChainVertices(Main->InputPoints, Main->InputPointCount, false, W->Areas);
      ASSERT_EQ(after.size(), before.size());
      for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_NEAR(after[i].X, before[i].X, 1e-9) << i;
        EXPECT_NEAR(after[i].Y, before[i].Y, 1e-9) << i;
      }
      for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(Main->InputPoints[i].Attr.ParentNo, 1);
        EXPECT_EQ(Main->InputPoints[i].Box.AreaNo, 1);
      }
      EXPECT_NE(Main->InputPoints[1].X1, first.X1);
    } else {
      EXPECT_EQ(Main->InputPoints[1].X1, first.X1);
      EXPECT_EQ(Main->InputPoints[1].Y2, first.Y2);
      EXPECT_EQ(Main->InputPoints[1].Attr.ParentNo, 0);
    }
  }
  Main->InputPoints.Clear();
  Main->InputPointCount = 0;
}

// The grid shape items turn the grid on and tick the picked shape; a changed shape is
// one undo generation, the same shape again none; the grid button is one generation.
TEST_F(LayerPanelsTest, GridShapeItemsAndTheGridButton) {
  W->DrawData.GridRec.MainShown = 0;
  W->DrawData.GridRec.MainShape = 0;
  Main->SyncWithDrawing();
  ASSERT_TRUE(Main->PMK_Dot->isChecked());
  const struct {
    QAction* Item;
    std::uint8_t Shape;
    int Generations;
  } cases[] = {{Main->PMK_Line, 2, 1}, {Main->PMK_Line, 2, 0}, {Main->PMK_Plus, 1, 1}, {Main->PMK_Dot, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Item->objectName().toStdString());
    const std::int64_t before = Generation();
    c.Item->trigger();
    EXPECT_EQ(W->DrawData.GridRec.MainShape, c.Shape);
    EXPECT_EQ(W->DrawData.GridRec.MainShown, 1);
    EXPECT_TRUE(Main->btnShwGrd->Down());
    EXPECT_TRUE(Main->PMK_Grd->isChecked());
    int ticked = 0;
    for (QAction* a : {Main->PMK_Dot, Main->PMK_Plus, Main->PMK_Line}) ticked += a->isChecked() ? 1 : 0;
    EXPECT_EQ(ticked, 1);
    EXPECT_TRUE(c.Item->isChecked());
    EXPECT_EQ(Generation(), before + c.Generations);
  }
  // The grid button: off, one generation, the menu item follows.
  const std::int64_t before = Generation();
  Main->btnShwGrd->SetDown(false);
  Main->btnShwGrd->Click();
  EXPECT_EQ(W->DrawData.GridRec.MainShown, 0);
  EXPECT_FALSE(Main->PMK_Grd->isChecked());
  EXPECT_EQ(Generation(), before + 1);
  // A drawing's own shape is ticked when the panels load.
  W->DrawData.GridRec.MainShape = 1;
  Main->SyncWithDrawing();
  EXPECT_TRUE(Main->PMK_Plus->isChecked());
  EXPECT_FALSE(Main->PMK_Dot->isChecked());
}

// The view menu's switches behind hidden buttons keep the state they switch: area
// clipping and the text layer go off and on again.
TEST_F(LayerPanelsTest, HiddenSwitchesTurnOffAndOnAgain) {
  const bool clip = RenderShared().ClipLock;
  for (int round = 0; round < 2; ++round) {
    Main->PMK_AREACLIP->trigger();
    EXPECT_EQ(RenderShared().ClipLock, round == 0 ? !clip : clip) << round;
    EXPECT_EQ(Main->SB_ClipLock->Down(), RenderShared().ClipLock) << round;
    EXPECT_EQ(Main->PMK_AREACLIP->isChecked(), RenderShared().ClipLock) << round;
  }
  W->DrawData.LayerStates[LayerStateTexts] = 2;
  Main->SyncWithDrawing();
  for (const std::uint8_t want : {std::uint8_t(3), std::uint8_t(2)}) {
    Main->PMK_DSPTEXT->trigger();
    EXPECT_EQ(W->DrawData.LayerStates[LayerStateTexts], want);
    EXPECT_EQ(Main->PMK_DSPTEXT->isChecked(), want == 2);
  }
}

// Without a drawing's layers the rows come from the layer settings and the main
// window's layer states; a new drawing marks row 1 as the write layer.
TEST_F(LayerPanelsTest, LayerRowsFromTheSettings) {
  const TLayerTable savedLayers = IniLayers;
  const TLayerStates savedStates = Main->MainDrawData.LayerStates;
  const struct {
    std::uint8_t State;
    const char *Shown, *Locked;
    int ShownImage, LockedImage;
  } cases[] = {{0, "0", "1", GridImage::Hidden, GridImage::Locked},
               {1, "1", "1", GridImage::Shown, GridImage::Locked},
               {2, "1", "0", GridImage::Shown, GridImage::Unlocked},
               {3, "0", "0", GridImage::Hidden, GridImage::Unlocked}};
  for (int i = 0; i < 4; ++i) {
    TIni_Layer& l = IniLayers[std::size_t(32 + i)];
    l.Name = "設定" + std::to_string(i);
    l.Color = 0x0000FF + i;
    l.Width = 0.25 + i;
    Main->MainDrawData.LayerStates[std::size_t(32 + i)] = cases[i].State;
  }
  Main->FillLayerRowsFromSettings(2);
  QTableWidget& g = *Main->SG_Layer;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(GridText(g, i + 1, 4), "設定" + std::to_string(i));
    EXPECT_EQ(GridText(g, i + 1, 5), std::to_string(0x0000FF + i));
    EXPECT_EQ(GridText(g, i + 1, 6), FloatToStrGeneral(0.25 + i));
    EXPECT_EQ(GridText(g, i + 1, 2), cases[i].Shown);
    EXPECT_EQ(GridText(g, i + 1, 3), cases[i].Locked);
    EXPECT_EQ(GridImageOf(g, i + 1, 2), cases[i].ShownImage);
    EXPECT_EQ(GridImageOf(g, i + 1, 3), cases[i].LockedImage);
  }
  IniLayers = savedLayers;
  Main->MainDrawData.LayerStates = savedStates;
  SetGridImage(g, 5, 1, GridImage::Current);
  Main->SB_NewClick();
  EXPECT_EQ(GridImageOf(g, 1, 1), GridImage::Current);
  for (int r = 2; r <= 16; ++r) EXPECT_EQ(GridImageOf(g, r, 1), 0) << r;
  EXPECT_EQ(GridText(g, 1, 4), IniLayers[0].Name);
}

}  // namespace
}  // namespace kvtest
