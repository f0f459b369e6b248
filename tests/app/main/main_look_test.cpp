// The main window takes the settings: the paper list, the line-style lists, the
// cursors of the settings folder, and the menus it draws itself (probed by pixel).
#include <QComboBox>
#include <QMenu>
#include <QPainter>
#include <QTableWidget>

#include "app/app_test_env.h"
#include "app/main/main_window_parts.h"
#include "app/window/dropped_files.h"
#include "app/main/main_look.h"
#include "components/rich_edit/s_rich_edit.h"
#include "model/environment/binary_settings_writer.h"
#include "model/environment/scale_list.h"
#include "model/environment/main_settings.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/cursors.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "support/test_support.h"

namespace kvtest {
namespace {

std::string LinePatternFile(int Count) {
  std::string t = "[Global]\r\nDataCount=" + std::to_string(Count) + "\r\n";
  for (int i = 1; i <= Count; ++i)
    t += "[Pat-" + std::to_string(i + 1) + "]\r\nNo=" + std::to_string(i + 1) + "\r\nDataName=p" +
         std::to_string(i) + "\r\np1=1000\r\np2=1000\r\np3=0\r\nWDef=0\r\nStroke=3500\r\n";
  return t;
}

TEST_F(TAppTest, PaperListShowsEachSizeRightAlignedInFourPlaces) {
  Start();
  bool found = false;
  for (int i = 0; i < Main->CBox1->count(); ++i)
    found |= QStringToSjis(Main->CBox1->itemText(i)) == "A3横[ 420 x  297]";  // the built-in A3
  EXPECT_TRUE(found);
}

// The paper combo shows the current drawing's paper: at the start, after a reload
// (also for a paper kept without a name, which is the listed paper of its size), and
// when another drawing becomes current. Showing it never renames the paper.
TEST_F(TAppTest, PaperComboShowsTheCurrentDrawingsPaper) {
  Start();
  auto shown = [this] { return QStringToSjis(Main->CBox1->currentText()); };
  EXPECT_EQ(shown(), "A4横[ 297 x  210]");
  TIniFile ini(SettingsDir + "Kivad.ini", TIniMode::InMemory);
  ini.WriteString("作図全般", "図面編集初期用紙サイズ名称", "");
  ASSERT_TRUE(ini.UpdateFile());
  MainParts(*Main).ReloadSettings();
  EXPECT_EQ(shown(), "A4横[ 297 x  210]");
  TFCadMDI* first = Windows()[0];
  EXPECT_EQ(first->Paper.Name, "A4横");
  first->Paper = TPaperSize{297.0, 210.0, std::string(), 1};
  MainParts(*Main).ReloadSettings();
  EXPECT_EQ(shown(), "A4横[ 297 x  210]");
  EXPECT_EQ(first->Paper.Name, "");
  TFCadMDI* second = NewWindow();
  second->Paper = TPaperSize{420.0, 297.0, "A3横", 1};
  ASSERT_FALSE(Main->NoActiveDrawing());
  ASSERT_EQ(Main->CurrentDrawing, second);
  Main->SyncWithDrawing();
  EXPECT_EQ(shown(), "A3横[ 420 x  297]");
}

// Settings taken again (9221 from a settings program that saved) change no drawing:
// its modified state, its undo generation and its view (scale and position) stay; the
// settings' own things (here the screen background) change.
TEST_F(TAppTest, AReloadKeepsEveryDrawingsStateUndoAndView) {
  Start();
  TFCadMDI* clean = Windows()[0];
  TFCadMDI* edited = NewWindow();
  TCadRec& r = edited->Elements.Append();
  r.Kind = 1;
  r.X2 = 40;
  r.Y2 = 30;
  edited->OpeUndo.Save();
  struct TState {
    bool Modified;
    std::int64_t Generation;
    double Scale, X, Y;
  };
  auto state = [](TFCadMDI* W) {
    W->DrawArea->Repaint();
    return TState{W->IsModified(), W->UndoGeneration, W->DrawArea->Scale(), W->DrawArea->GetWorld(0), W->DrawArea->GetWorld(1)};
  };
  for (TFCadMDI* w : {clean, edited}) {
    w->DrawArea->Repaint();
    w->DrawArea->ZoomArea(20, 10, 60, 40);
  }
  const TState before[2] = {state(clean), state(edited)};
  EXPECT_TRUE(before[1].Modified);
  TIniFile ini(SettingsDir + "Kivad.ini", TIniMode::InMemory);
  ini.WriteInteger("色", "背景色", 0x123456);
  ASSERT_TRUE(ini.UpdateFile());
  MainParts(*Main).ReloadSettings();
  ::kvtest::SettleEvents();
  int i = 0;
  for (TFCadMDI* w : {clean, edited}) {
    SCOPED_TRACE(i);
    const TState after = state(w);
    EXPECT_EQ(after.Modified, before[i].Modified);
    EXPECT_EQ(after.Generation, before[i].Generation);
    EXPECT_DOUBLE_EQ(after.Scale, before[i].Scale);
    EXPECT_DOUBLE_EQ(after.X, before[i].X);
    EXPECT_DOUBLE_EQ(after.Y, before[i].Y);
    EXPECT_EQ(w->DrawArea->Color(), 0x123456);
    ++i;
  }
}

TEST_F(TAppTest, AReloadKeepsALineStyleThatStillExistsElseFallsBackToSolid) {
  Start();
  const std::string twelve = LinePatternFile(12), four = LinePatternFile(4);
  ASSERT_TRUE(WriteFileBytes(SettingsDir + "LPat.Ini", twelve.data(), twelve.size()));
  MainParts(*Main).ApplySettings(false, true, true);
  ASSERT_GT(Main->CB_LStyle->count(), 12);
  Main->CB_LStyle->setCurrentIndex(12);
  Main->CB_LStyleCL->setCurrentIndex(6);
  ASSERT_TRUE(WriteFileBytes(SettingsDir + "LPat.Ini", four.data(), four.size()));
  MainParts(*Main).ApplySettings(false, true, true);
  EXPECT_LT(Main->CB_LStyle->count(), 13);
  EXPECT_EQ(Main->CB_LStyle->currentIndex(), 4);
  EXPECT_EQ(Main->CB_LStyleCL->currentIndex(), 6);  // still in the list
  MainParts(*Main).ApplySettings(false, false, true);
  EXPECT_EQ(Main->CB_LStyleCL->currentIndex(), 4);
}

TEST_F(TAppTest, CursorsComeFromTheSettingsFolderAndTheCustomOnesFollowTheSetting) {
  Start();
  const std::string folder = SettingsDir + "cursor\\";
  // The shipped files are there, drawn in the public layout.
  QImage image;
  int hx = -1, hy = -1;
  ASSERT_TRUE(LoadCursorFile(folder + "pen.cur", image, hx, hy));
  EXPECT_EQ(image.size(), QSize(32, 32));
  EXPECT_EQ(hx, 1);
  EXPECT_EQ(hy, 30);
  ScreenSettings.OriginalCursor = true;
  MainParts(*Main).LoadCursors();
  for (int id : {8, 13, 14, 15, 1, 12, 18, 19, 20, 21, 22, 36, 37, 2, 39})
    EXPECT_EQ(CursorFromId(id).shape(), Qt::BitmapCursor) << id;
  EXPECT_EQ(CursorFromId(8).hotSpot(), QPoint(1, 30));

  // Custom cursors off: the pen and selection cursors are the default at once, the
  // others stay; a missing or damaged file leaves its cursor at the default.
  ScreenSettings.OriginalCursor = false;
  ASSERT_TRUE(DeleteFile(folder + "zoomin.cur"));
  const std::string junk = "not a cursor";
  ASSERT_TRUE(WriteFileBytes(folder + "rot.cur", junk.data(), junk.size()));
  MainParts(*Main).LoadCursors();
  for (int id : {8, 13, 14, 15, 1, 12, 18, 19, 20, 21, 22, 36, 37, 2, 38})
    EXPECT_EQ(CursorFromId(id).shape(), Qt::ArrowCursor) << id;
  for (int id : {29, 23, 7, 11, 39}) EXPECT_EQ(CursorFromId(id).shape(), Qt::BitmapCursor) << id;
}

TEST(CursorBytes, DamagedFilesGiveNoCursor) {
  std::vector<std::uint8_t> good;
  ASSERT_TRUE(ReadFileBytes(OsPathToProgramPath(::kvtest::SourcePath("data/BASE_ENV/cursor/select.cur")), good));
  QImage image;
  int hx = 0, hy = 0;
  ASSERT_TRUE(ParseCursorBytes(good.data(), good.size(), image, hx, hy));
  EXPECT_EQ(QPoint(hx, hy), QPoint(0, 0));
  struct TCase {
    const char* Name;
    std::size_t At;
    std::uint8_t Value;
  };
  for (const TCase& c : {TCase{"an icon, not a cursor", 2, 1}, TCase{"no image", 4, 0},
                         TCase{"data beyond the file", 17, 0x7F}, TCase{"offset beyond the file", 21, 0x7F},
                         TCase{"hot spot outside", 10, 40}}) {
    std::vector<std::uint8_t> bad = good;
    bad[c.At] = c.Value;
    EXPECT_FALSE(ParseCursorBytes(bad.data(), bad.size(), image, hx, hy)) << c.Name;
  }
  EXPECT_FALSE(ParseCursorBytes(good.data(), 30, image, hx, hy));
}

TEST(MenuLook, GradientStepsByIntegerDivisionPerChannel) {
  QImage canvas(10, 4, QImage::Format_RGB32);
  QPainter p(&canvas);
  FillGradientRect(p, QRect(0, 0, 10, 4), 0x0000FF, true, 0xFF0000);
  p.end();
  // Red falls from 255 by 255 * i / 10, blue rises alike.
  EXPECT_EQ(canvas.pixelColor(0, 2), QColor(255, 0, 0));
  EXPECT_EQ(canvas.pixelColor(3, 2), QColor(255 - 255 * 3 / 10, 0, 255 * 3 / 10));
  EXPECT_EQ(canvas.pixelColor(9, 0), QColor(255 - 255 * 9 / 10, 0, 255 * 9 / 10));
}

TEST_F(TAppTest, ASelectedMenuItemRunsBlueToNavyAndItsShortcutEndsFifteenPixelsEarly) {
  Start();
  QMenu menu;
  TMenuItemStyle style;
  menu.setStyle(&style);
  QAction* item = menu.addAction(SjisToQString("ファイルを開く"));
  item->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
  menu.addAction(SjisToQString("次"));
  menu.popup(QPoint(10, 10));
  ASSERT_TRUE(WaitUntil([&] { return menu.isVisible(); }));
  menu.setActiveAction(item);
  ::kvtest::SettleEvents();
  const QImage shot = menu.grab().toImage();
  const QRect r = menu.actionGeometry(item);
  const int y = r.top() + 3;  // above the text, inside the gradient
  const QColor left = shot.pixelColor(r.left() + 3, y), right = shot.pixelColor(r.right() - 3, y);
  // FFC1C1 and 800000 are Windows colour values: blue in the high byte.
  EXPECT_NEAR(left.blue(), 0xFF, 4);
  EXPECT_NEAR(left.red(), 0xC1, 6);
  EXPECT_NEAR(right.blue(), 0x80, 6);
  EXPECT_LT(right.red(), 12);
  EXPECT_EQ(shot.pixelColor(r.left(), r.center().y()), QColor(0x80, 0x80, 0x80));  // the grey frame
  // The shortcut's last white pixel lies just before right - 15.
  int lastWhite = -1;
  for (int x = r.right() - 50; x <= r.right() - 3; ++x)  // inside the frame
    for (int yy = r.top() + 3; yy < r.bottom() - 2; ++yy)
      if (shot.pixelColor(x, yy).lightness() > 235) lastWhite = std::max(lastWhite, x);
  ASSERT_GT(lastWhite, 0);
  EXPECT_LE(lastWhite, r.right() - 15);
  EXPECT_GE(lastWhite, r.right() - 15 - 3);
  menu.hide();
}

// An item that opens a submenu shows an arrow at its right end; a plain item shows none.
TEST_F(TAppTest, SubmenuItemsShowTheirArrow) {
  Start();
  QMenu menu;
  TMenuItemStyle style;
  menu.setStyle(&style);
  QMenu* sub = menu.addMenu(SjisToQString("エリア編集"));
  sub->addAction(SjisToQString("配置(&E)"));
  QAction* plain = menu.addAction(SjisToQString("次"));
  menu.popup(QPoint(10, 10));
  ASSERT_TRUE(WaitUntil([&] { return menu.isVisible(); }));
  const QImage shot = menu.grab().toImage();
  auto inkAtEnd = [&](QAction* A) {
    const QRect r = menu.actionGeometry(A);
    int ink = 0;
    for (int x = r.right() - 14; x <= r.right() - 2; ++x)
      for (int y = r.top() + 2; y < r.bottom() - 1; ++y) ink += shot.pixelColor(x, y).lightness() < 100;
    return ink;
  };
  EXPECT_GT(inkAtEnd(sub->menuAction()), 8);
  EXPECT_EQ(inkAtEnd(plain), 0);
  menu.hide();
}

// The area grid's scale editor offers the scale list as the settings last gave it:
// numerator "/" denominator, refilled when the settings are taken again.
TEST_F(TAppTest, TheAreaGridsScaleEditorOffersTheScaleListOfTheSettings) {
  Start();
  IniScaleCount = 3;
  const std::uint16_t dens[] = {1, 50, 100};
  const double factors[] = {1, 1, 2};
  IniScaleDens.fill(0);
  IniScaleFactors.fill(0);
  for (int i = 1; i <= 3; ++i) IniScaleDens[std::size_t(i)] = dens[i - 1], IniScaleFactors[std::size_t(i)] = factors[i - 1];
  SaveScaleList();
  IniScaleCount = 0;  // only the file read again brings them back
  MainParts(*Main).ApplySettings(false, true, true);
  QTableWidget& grid = *Main->SG_Area;
  grid.setCurrentCell(1, 2);
  grid.editItem(grid.item(1, 2));
  QComboBox* editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (editor = grid.viewport()->findChild<QComboBox*>()) != nullptr; }));
  ASSERT_EQ(editor->count(), 3);
  EXPECT_EQ(editor->itemText(0), QStringLiteral("1/1"));
  EXPECT_EQ(editor->itemText(1), QStringLiteral("1/50"));
  EXPECT_EQ(editor->itemText(2), QStringLiteral("2/100"));
}

// Saved settings: the command host's text box takes the screen background and the
// vertical-text rotation of the settings.
TEST_F(TAppTest, ReloadedSettingsReachTheHostsTextBox) {
  Start();
  auto* box = dynamic_cast<TSRichEdit*>(Main->MTextBox.data());
  ASSERT_NE(box, nullptr);
  MainParts(*Main).ReloadSettings();
  const bool rotate = DrawingSettings.VerticalFontRotatesHalfWidth;
  box->SetColor(ScreenSettings.Colors[0] ^ 0x123456);
  box->SetVerticalRotate(!rotate);
  MainParts(*Main).ReloadSettings();
  EXPECT_EQ(box->Color, ScreenSettings.Colors[0]);
  EXPECT_EQ(box->VerticalRotate, rotate);
}

}  // namespace
}  // namespace kvtest
