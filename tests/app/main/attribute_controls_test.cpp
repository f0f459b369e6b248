// The attribute bar, the colour combo and the zoom controls of the real main window,
// driven with key and mouse events: what each sets in the current drawing, in the
// remembered input and in the selection; the line-type positions of the style lists;
// the painted pen and line-style entries; the settings menu of the current drawing.
#include <QAbstractItemView>
#include <QColorDialog>
#include <QComboBox>
#include <QDockWidget>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>

#include "app/commands/line/draw_command_fixture.h"
#include "app/dialogs/drawing_env/env_pen_lay.h"
#include "app/dialogs/text_types/env_moji_syu.h"
#include "app/main/attribute_combos.h"
#include "app/main/file_dialog_driver.h"
#include "app/window/color_combo.h"
#include "components/rich_edit/s_rich_edit.h"
#include "model/environment/binary_settings.h"
#include "model/environment/custom_colors.h"
#include "model/environment/line_patterns.h"
#include "model/environment/settings_folder.h"
#include "platform/canvas.h"
#include "platform/ini_file.h"

namespace kvtest {
namespace {

class AttributeControlsTest : public TDrawCommandTest {
protected:
  void SetUp() override {
    TDrawCommandTest::SetUp();
    Main->resize(1400, 900);
    QCoreApplication::processEvents();
  }
  std::int64_t Generation() const { return W->GenerationCounter; }
  TMainAttributes& Attr() { return TMainAttributes::Of(*Main); }
  // A selected line in the selection command, as a pick leaves it.
  TCadRec& SelectedLine() {
    StartMode("SB_Mode99");
    TCadRec& r = AddLine(0, 0, 10, 0);
    r.Attr.Tag = 1;
    return r;
  }
  // Text typed into the combo's edit as a user types it (the filter sees every key),
  // or put there whole when it holds characters QTest cannot type, then Enter.
  static void Confirm(QComboBox& C, const std::string& Text, bool Typed) {
    C.setFocus();
    QCoreApplication::processEvents();
    C.lineEdit()->selectAll();
    if (Typed) QTest::keyClicks(C.lineEdit(), QString::fromStdString(Text));
    else C.setEditText(SjisToQString(Text));
    QTest::keyClick(C.lineEdit(), Qt::Key_Return);
  }
  // The drawing's patterns: entries 1..4 codes 2..5, entry 5 the auxiliary line, then
  // patterns 6.. with the given names.
  void SetPatterns(int Count, const std::vector<int>& Linked = {}) {
    TDrawData& e = W->DrawData;
    e.LinePatCount = Count;
    for (int i = 1; i <= Count; ++i) {
      TLPat& p = e.LinePats[i];
      p = TLPat{};
      p.No = static_cast<std::uint16_t>(i <= 4 ? i + 1 : i == 5 ? 99 : i);
      p.DataName = "P" + std::to_string(p.No);
      for (int l : Linked)
        if (l == p.No) p.DataName = "XR|P" + std::to_string(p.No);
      p.P1 = 100;
      p.P2 = 50;
    }
  }
};

TEST_F(AttributeControlsTest, LineTypesAndListPositionsMapBothWays) {
  SetPatterns(12);
  struct TCase {
    int Code, Position;
  } cases[] = {{251, 0}, {252, 1}, {253, 2}, {0, 3}, {1, 4}, {2, 5}, {3, 6}, {4, 7}, {5, 8}, {99, 9},
               // 6 is a pattern of the drawing, not the auxiliary line.
               {6, 10}, {7, 11}, {12, 16}};
  for (const TCase& c : cases) {
    EXPECT_EQ(Main->LineTypeToComboIndex(c.Code), c.Position) << c.Code;
    EXPECT_EQ(Main->ComboIndexToLineType(c.Position), c.Code) << c.Position;
  }
  // Patterns 6 and 8 came with an external reference: the list leaves them out.
  SetPatterns(12, {6, 8});
  for (const TCase& c : {TCase{7, 10}, TCase{9, 11}}) {
    EXPECT_EQ(Main->LineTypeToComboIndex(c.Code), c.Position) << c.Code;
    EXPECT_EQ(Main->ComboIndexToLineType(c.Position), c.Code) << c.Position;
  }
  // Choosing pattern 6 in the list and filling the list again keeps pattern 6.
  SetPatterns(12);
  W->FillLineStyleCombos();
  TCadRec& r = SelectedLine();
  Main->CB_LStyle->setCurrentIndex(10);
  Attr().CB_LStyleChange();
  EXPECT_EQ(W->InpData.LStyle, 6);
  EXPECT_EQ(r.Attr.LStyle, 6);
  W->FillLineStyleCombos();
  EXPECT_EQ(Main->CB_LStyle->currentIndex(), 10);
  EXPECT_EQ(W->InpData.LStyle, 6);
}

TEST_F(AttributeControlsTest, PenEntryTexts) {
  struct TCase {
    int Pen;
    double Width;
    const char* Text;
  } cases[] = {{5, 0.35, "Pen. 5 [0.35mm]"}, {100, 1, "Pen.100 [1.00mm]"}, {7, 0.5, "Pen. 7 [0.50mm]"},
               {12, 12.5, "Pen.12 [12.5mm]"}};
  for (const TCase& c : cases) EXPECT_EQ(PenItemText(c.Pen, c.Width), c.Text) << c.Pen;
}

// The closed pen combo shows the chosen entry whole, "Pen. 3 [0.25mm]" as the three-digit pens.
TEST_F(AttributeControlsTest, ThePenComboShowsItsEntryWhole) {
  auto* pen = dynamic_cast<TOwnerDrawCombo*>(Main->CB_Pen);
  ASSERT_NE(pen, nullptr);
  QImage probe(1, 1, QImage::Format_RGB32);
  TCanvas c(&probe);
  for (const int p : {3, 99, 100, 255}) {
    pen->setCurrentIndex(p - 1);
    const TPenEntry& e = W->DrawData.Pens[std::size_t(p)];
    EXPECT_GE(pen->FieldWidth(), PenEntryTextX + c.TextWidth(PenItemText(p, e.Width))) << p;
  }
  c.ReleaseDevice();
}

TEST_F(AttributeControlsTest, LineStyleSamplesDashGapAndEndWithTheLine) {
  SetPatterns(6);
  TLPat& p = W->DrawData.LinePats[6];  // position 10
  auto paint = [this] {
    QImage image(120, 20, QImage::Format_RGB32);
    Attr().CB_LStyleDrawItem(image, 10, false);
    return image;
  };
  auto dark = [](const QImage& I, int X) { return qGray(I.pixel(X, 10)) < 128; };
  p.P1 = 6000, p.P2 = 1500, p.P3 = 0;
  QImage dashed = paint();
  for (int x : {6, 12, 19}) EXPECT_TRUE(dark(dashed, x)) << x;
  // The pen is two pixels wide: the gap from 21 to 25 shows as its middle pixels.
  for (int x : {22, 23}) EXPECT_FALSE(dark(dashed, x)) << x;
  for (int x : {26, 33, 39}) EXPECT_TRUE(dark(dashed, x)) << x;
  EXPECT_FALSE(dark(dashed, 42));
  p.P1 = 0, p.P2 = 1500;
  QImage plain = paint();
  for (int x = 6; x < 40; ++x) EXPECT_TRUE(dark(plain, x)) << x;
  EXPECT_FALSE(dark(plain, 1));
  EXPECT_FALSE(dark(plain, 43));
}

TEST_F(AttributeControlsTest, WidthComboTakesConfirmedTextsOnly) {
  QComboBox& c = *Main->CB_LineWidth;
  TCadRec& r = SelectedLine();
  struct TCase {
    const char* Text;
    bool Typed;
    std::uint8_t Switch;
    double Width;
    const char* Shown;
  } cases[] = {{"0.25mm", false, 0, 0.25, "0.25mm"},
               {"0.1234", true, 0, 0.123, "0.123mm"},
               {"ﾚｲﾔ幅", false, 2, -1.0, "ﾚｲﾔ幅"},
               {"12%", false, 2, -1.0, "ﾚｲﾔ幅"}};  // no number: nothing changes
  for (const TCase& k : cases) {
    Confirm(c, k.Text, k.Typed);
    EXPECT_EQ(W->InpData.LineUseWidthSw, k.Switch) << k.Text;
    EXPECT_DOUBLE_EQ(W->InpData.LineWidth, k.Width) << k.Text;
    EXPECT_EQ(Main->RememberedInput.LineUseWidthSw, k.Switch) << k.Text;
    EXPECT_EQ(QStringToSjis(c.currentText()), k.Shown) << k.Text;
  }
  EXPECT_EQ(r.Attr.LineUseWidthSw, 2);
  // Letters and Backspace never reach the edit; leaving without Enter restores the text.
  // Wide enough that the attribute bar shows all its controls (none in its overflow).
  Main->resize(3000, 900);
  Main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
  QCoreApplication::processEvents();
  c.setFocus();
  QTest::keyClicks(c.lineEdit(), QStringLiteral("x"));
  QTest::keyClick(c.lineEdit(), Qt::Key_Backspace);
  EXPECT_EQ(QStringToSjis(c.currentText()), "ﾚｲﾔ幅");
  c.lineEdit()->selectAll();
  QTest::keyClicks(c.lineEdit(), QStringLiteral("7"));
  EXPECT_EQ(c.currentText(), QStringLiteral("7"));
  EXPECT_TRUE(c.lineEdit()->hasFocus());
  Main->SG_Layer->setFocus();
  QCoreApplication::processEvents();
  EXPECT_TRUE(Main->SG_Layer->hasFocus());
  EXPECT_EQ(QStringToSjis(c.currentText()), "ﾚｲﾔ幅");
  EXPECT_DOUBLE_EQ(W->InpData.LineWidth, -1.0);
}

// Confirmed widths go below the three sources, newest first, each once, ten at most,
// into His_PenW.ini; a new start lists them again.
TEST_F(AttributeControlsTest, WidthHistoryIsKeptInItsFile) {
  QComboBox& c = *Main->CB_LineWidth;
  for (const char* t : {"0.25", "0.5", "0.25", "ﾍﾟﾝ幅"}) Confirm(c, t, false);
  const auto entries = [&c] {
    std::vector<std::string> e;
    for (int i = 0; i < c.count(); ++i) e.push_back(QStringToSjis(c.itemText(i)));
    return e;
  };
  const std::vector<std::string> expected = {"ﾍﾟﾝ幅", "ﾚｲﾔ幅", "ﾌﾞﾛｯｸ幅", "0.25mm", "0.5mm"};
  EXPECT_EQ(entries(), expected);
  const TIniFile file(SettingsDir + "His_PenW.ini", TIniMode::InMemory);
  EXPECT_EQ(file.ReadString("CB_LineWidth", "0", ""), "0.25mm");
  EXPECT_EQ(file.ReadString("CB_LineWidth", "1", ""), "0.5mm");
  EXPECT_FALSE(file.ValueExists("CB_LineWidth", "2"));
  for (int i = 1; i <= 12; ++i) Confirm(c, std::to_string(i), true);
  EXPECT_EQ(c.count(), 3 + 10);
  EXPECT_EQ(QStringToSjis(c.itemText(3)), "12mm");
  // The next start lists the kept widths again.
  while (c.count() > 3) c.removeItem(3);
  Attr().LoadWidthHistory();
  EXPECT_EQ(c.count(), 13);
  EXPECT_EQ(QStringToSjis(c.itemText(12)), "3mm");
}

// The colour combo's custom entry opens the colour dialog with the program's custom
// colours; what the dialog leaves there is kept, its colour drawn with.
TEST_F(AttributeControlsTest, CustomColourEntryOpensTheDialogWithTheProgramsColours) {
  StartMode("SB_Mode01");
  TColorComboBox& c = *Main->CB_LineColor;
  CustomColors[3] = 0x00FFFF;  // yellow
  QColor seen;
  WhenDialogShows<QColorDialog>([&](QColorDialog& D) {
    seen = QColorDialog::customColor(3);
    QColorDialog::setCustomColor(5, QColor(0, 0, 255));
    D.setCurrentColor(QColor(10, 20, 30));
    D.accept();
  });
  c.setFocus();
  QTest::keyClick(&c, Qt::Key_End);  // the custom entry, the list's last
  EXPECT_EQ(seen, QColor(255, 255, 0));
  EXPECT_EQ(CustomColors[5], 0xFF0000);
  EXPECT_EQ(c.currentIndex(), c.CustomIndex());
  EXPECT_EQ(W->InpData.LineCol, 10 | (20 << 8) | (30 << 16));
  EXPECT_EQ(W->InpData.LineUseColSw, 0);
  // Cancelled: the combo shows again what the input settings hold.
  W->InpData.LineUseColSw = 2;
  WhenDialogShows<QColorDialog>([](QColorDialog& D) { D.reject(); });
  c.setCurrentIndex(0);
  QTest::keyClick(&c, Qt::Key_End);
  EXPECT_EQ(c.currentIndex(), 1);
  EXPECT_EQ(W->InpData.LineUseColSw, 2);
}

TEST_F(AttributeControlsTest, PenPickSetsBothInputsTheColourEntriesAndTheSelectionOnce) {
  TCadRec& r = SelectedLine();
  const std::int64_t before = Generation();
  QComboBox& pen = *Main->CB_Pen;
  pen.setCurrentIndex(3);
  pen.setFocus();
  QTest::keyClick(&pen, Qt::Key_Down);  // pen 5
  EXPECT_EQ(W->InpData.PenNo, 5);
  EXPECT_EQ(Main->RememberedInput.PenNo, 5);
  EXPECT_EQ(Main->CB_LineColor->UserColor(0), IniPens[5].Color);
  EXPECT_EQ(r.Attr.PenNo, 5);
  EXPECT_EQ(Generation(), before + 1);
}

TEST_F(AttributeControlsTest, ColourComboFollowsTheCommandThatRuns) {
  // The text command: item 1 is the text's layer colour; the line colour stays.
  W->InpData.LineUseColSw = 1;
  W->InpData.LineCol = 0x123456;
  W->DrawData.Layers[W->InpData.Layer].Color = 0x00AA00;
  Main->SyncWithDrawing();
  StartMode("SB_Mode05");
  ASSERT_EQ(Main->OpeType, 8);
  TColorComboBox& c = *Main->CB_LineColor;
  c.setCurrentIndex(1);
  Attr().CB_LineColorChange();
  EXPECT_EQ(W->InpData.TextUseColSw, 2);
  EXPECT_EQ(W->InpData.TextCol, 0x00AA00);
  EXPECT_EQ(W->InpData.LineUseColSw, 1);
  EXPECT_EQ(W->InpData.LineCol, 0x123456);
  EXPECT_EQ(Sub->MTextBox()->LayerColor, 0x00AA00);
  // The line command: an explicit colour is colour mode 0.
  StartMode("SB_Mode01");
  c.setCurrentIndex(c.UserCount() + 2);
  Attr().CB_LineColorChange();
  EXPECT_EQ(W->InpData.LineUseColSw, 0);
  EXPECT_EQ(W->InpData.LineCol, c.ColorAt(c.UserCount() + 2));
  EXPECT_EQ(Main->RememberedInput.LineUseColSw, 0);
  for (std::uint8_t slot : {8, 9, 15, 37, 1, 2}) {
    Main->OpeType = slot;
    EXPECT_EQ(Main->IsLineColorOpe(), slot == 1 || slot == 2) << int(slot);
  }
  Main->OpeType = 2;
}

TEST_F(AttributeControlsTest, ZoomButtonsScaleComboAndTrackBar) {
  TQPaintBox& v = *W->DrawArea;
  auto centre = [&v] { return QPointF((v.GetWorld(0) + v.GetWorld(2)) / 2, (v.GetWorld(1) + v.GetWorld(3)) / 2); };
  // The tool bar's buttons and their twins in the overview window.
  for (auto [in, out] : {std::pair<const char*, const char*>{"SB_ZoomIn", "SB_ZoomOut"}, {"SB_OvZoomIn", "SB_OvZoomOut"}}) {
    QWidget* zoomIn = Main->findChild<QWidget*>(QString::fromLatin1(in));
    QWidget* zoomOut = Main->findChild<QWidget*>(QString::fromLatin1(out));
    ASSERT_TRUE(zoomIn && zoomOut) << in;
    v.SetScale(0.26);
    const QPointF c0 = centre();
    QTest::mouseClick(zoomIn, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_NEAR(v.Scale(), 0.221, 1e-12) << in;
    EXPECT_NEAR(centre().x(), c0.x(), 0.3) << in;
    EXPECT_NEAR(centre().y(), c0.y(), 0.3) << in;
    v.SetScale(0.26);
    QTest::mouseClick(zoomOut, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_NEAR(v.Scale(), 0.299, 1e-12) << out;
  }
  EXPECT_TRUE(Main->findChild<QDockWidget*>(QStringLiteral("tw97Over"))->isAncestorOf(
      Main->findChild<QWidget*>(QStringLiteral("SB_OvZoomIn"))));

  QComboBox& scale = *Main->CB_DspScale;
  Confirm(scale, "250", true);
  EXPECT_NEAR(v.Scale(), 0.104, 1e-12);
  Confirm(scale, "0", true);
  EXPECT_DOUBLE_EQ(v.Scale(), v.LimitScale(26.0));
  // What is no plain number is refused, typed or pasted, rather than read by its digits
  // ("1e308" as 1308 %, "-20" as 20 %): the zoom stays, the text before comes back.
  Confirm(scale, "250", true);
  for (const bool typed : {true, false})
    for (const char* bad : {"1e308", "-20", "abc"}) {
      SCOPED_TRACE(testing::Message() << bad << (typed ? " typed" : " pasted"));
      ResetMessageBoxTestState();
      Confirm(scale, bad, typed);
      ASSERT_EQ(ShownMessageBoxes().size(), 1u);
      EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "表示倍率には数値を入力してください");
      EXPECT_NEAR(v.Scale(), 0.104, 1e-12);
      EXPECT_EQ(QStringToSjis(scale.currentText()), "250");
    }
  ResetMessageBoxTestState();

  Main->ZoomTrackLive = true;
  for (auto [position, text] : {std::pair<int, const char*>{150, "850%"}, {200, "1600%"}, {2, "2%"}}) {
    Main->TI_OvZoom->setValue(position);
    EXPECT_EQ(QStringToSjis(Main->CB_OvDspScale->currentText()), text) << position;
  }
  EXPECT_EQ(TrackPositionToPercent(200), 1600);

  // Shift+A held: the extents question instead of zooming; No changes nothing.
  v.SetScale(0.26);
  QTest::keyPress(Main.get(), Qt::Key_Shift);
  QTest::keyPress(Main.get(), Qt::Key_A, Qt::ShiftModifier);
  PushQueuedMessageBoxAnswer(mrNo);
  QTest::mouseClick(Main->findChild<QWidget*>(QStringLiteral("SB_ZoomIn")), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
  QTest::keyRelease(Main.get(), Qt::Key_A, Qt::ShiftModifier);
  QTest::keyRelease(Main.get(), Qt::Key_Shift);
  ASSERT_FALSE(ShownMessageBoxes().empty());
  EXPECT_EQ(ShownMessageBoxes().back().Request.Text, "外形枠データを再作成しますか？");
  EXPECT_DOUBLE_EQ(v.Scale(), 0.26);
}

TEST_F(AttributeControlsTest, SettingsMenuOfTheCurrentDrawing) {
  // Cancelled: nothing is recorded.
  const std::int64_t before = Generation();
  WhenDialogShows<TFCadEnvPen>([](TFCadEnvPen& D) { D.reject(); });
  Main->PMK_ENVMOJIClick(1);
  EXPECT_EQ(Generation(), before);

  // Text style 2 at height 5: every style-2 text, those in blocks too, in one generation.
  W->DrawData.TextStyles[2].Height = 3;
  TCadRec& t = W->Elements.Append();
  t.Kind = CadKind::Text;
  t.TextIniID = 2;
  t.Height = 3;
  TCadRec& inBlock = W->BlockRecs.Append();
  inBlock.Kind = CadKind::Text;
  inBlock.TextIniID = 2;
  inBlock.Height = 3;
  WhenDialogShows<TFCadEnvMojiSyu>([](TFCadEnvMojiSyu& D) {
    D.SG_IniText->item(1, TFCadEnvMojiSyu::ColHeight)->setText(QStringLiteral("5.00"));
    D.BtnOk->click();
  });
  Main->PMK_ENVMOJIClick(4);
  EXPECT_DOUBLE_EQ(W->DrawData.TextStyles[2].Height, 5);
  EXPECT_DOUBLE_EQ(W->Elements[W->Elements.Count()].Height, 5);
  EXPECT_DOUBLE_EQ(W->BlockRecs[W->BlockRecs.Count()].Height, 5);
  EXPECT_EQ(Generation(), before + 1);

  // A paper a ten-thousandth off every listed size is the custom one.
  TPaperSize paper{297.0001, 210, "A4", 1};
  Main->SelectPaperInCombo(paper);
  EXPECT_EQ(Main->CBox1->currentIndex(), Main->CBox1->count() - 1);
  EXPECT_EQ(paper.Name, "カスタム");
  EXPECT_EQ(QStringToSjis(Main->CBox1->currentText()), "カスタム");

  // The layer settings while a line waits for its end point: a warning, no dialog.
  Main->SnapMask = SnapBit(cStVP_Abs);
  StartMode("SB_Mode01");
  MouseClickAt(PixelOf(10, 10));
  ASSERT_EQ(Sub->Step, 1);
  PushQueuedMessageBoxAnswer(mrOk);
  const std::size_t shown = ShownMessageBoxes().size();
  Main->PMK_ENVMOJIClick(2);
  EXPECT_EQ(ShownMessageBoxes().size(), shown + 1);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  // Without a drawing the six items are grey.
  for (TFCadMDI* w : Windows()) {
    PushQueuedMessageBoxAnswer(mrNo);
    w->close();
  }
  QCoreApplication::processEvents();
  ASSERT_TRUE(Windows().empty());
  Main->UpdateDrawingSettingsItems();
  for (const char* name : {"PMK_ENVPEN", "PMK_ENVLAY", "PMK_ENVSEN", "PMK_ENVMOJI", "PMK_ENVALL"})
    EXPECT_FALSE(Main->findChild<QAction*>(QString::fromLatin1(name))->isEnabled()) << name;
}

// Under xvfb-run with KV_SCREENSHOT_DIR set, the opened pen and line-style lists are
// saved as pictures to look at.
TEST_F(AttributeControlsTest, OpenedListsCanBeLookedAt) {
  SetPatterns(8);
  W->FillLineStyleCombos();
  const QByteArray dir = qgetenv("KV_SCREENSHOT_DIR");
  for (QComboBox* c : {Main->CB_Pen, Main->CB_LStyle}) {
    c->showPopup();
    QCoreApplication::processEvents();
    QWidget* list = c->view()->window();
    ASSERT_TRUE(list->isVisible());
    const QImage shot = list->grab().toImage();
    EXPECT_GT(shot.width(), 40);
    if (!dir.isEmpty()) shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(c->objectName() + QStringLiteral(".png")));
    c->hidePopup();
  }
  // The overview window with its own zoom buttons.
  if (!dir.isEmpty())
    Main->findChild<QDockWidget*>(QStringLiteral("tw97Over"))->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("tw97Over.png")));
}

}  // namespace
}  // namespace kvtest
