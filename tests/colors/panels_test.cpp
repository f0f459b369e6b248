// The colour settings form's controls, driven with real Qt events: the panels and their
// drag and double click, the enabling rules and the wallpaper names.
#include <QColorDialog>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QToolButton>

#include "app/main/file_dialog_driver.h"
#include "components/combos/q_combo.h"
#include "model/environment/main_settings.h"
#include "platform/ini_file.h"
#include "platform/program_path.h"
#include "env_col_test_env.h"

namespace kvtest {
namespace {

// A colour per key of section "色" that no default has.
TColor KeyColor(int Index) { return 0x102030 + Index * 0x010101; }

// Tests call this before Open, so that the form finds these values when it reads its settings. A
// failed ASSERT in this helper returns from the helper alone; the calling test goes on.
void WriteDistinctColors() {
  TIniFile ini(SettingsDir + "Kivad.ini", TIniMode::InMemory);
  // Neighbouring keys differ, so a panel that reads the wrong key is noticed. Key 4, for example,
  // gets 0x102030 + 4 * 0x010101 = 0x142434.
  for (int i = 0; i < ScreenColorCount; ++i) ini.WriteInteger("色", ScreenColorKey(i), KeyColor(i));
  ASSERT_TRUE(ini.UpdateFile());
}

// Delivers a drag of Data over Target and drops it, as the platform's drag does.
bool DropOn(QWidget& Target, const QMimeData& Data) {
  // The events are sent synchronously and hold only a pointer to Data, so the caller has to keep
  // Data alive until this returns.
  const QPointF at(Target.width() / 2.0, Target.height() / 2.0);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Target, &enter);
  // A refused enter ends the drag here: Target gets neither a move nor a drop, and the caller sees
  // false.
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Target, &move);
  QDropEvent drop(at, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Target, &drop);
  return drop.isAccepted();
}

// A press on the panel and a move past the drag threshold with the button held.
void PressAndDrag(QWidget& Panel) {
  QTest::mousePress(&Panel, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
  // The distance comes from the application's setting, so the move stays past the threshold
  // whatever that is. With a distance of 10 the pointer goes from x = 4 to x = 17.
  QTest::mouseMove(&Panel, QPoint(4 + QApplication::startDragDistance() + 3, 4));
  QTest::mouseRelease(&Panel, Qt::LeftButton, Qt::NoModifier, QPoint(4 + QApplication::startDragDistance() + 3, 4));
}

// Panel numbers and key indexes run side by side with one gap. Panels 1 to 15 map to n - 1, panel
// 16 has no key and gives -1, and from 17 on the index is n - 2, so panel 23 maps to key 21.
TEST(ColorPanelKeys, PanelsOneToFifteenAndSeventeenToThirtyOne) {
  EXPECT_EQ(ScreenColorOfPanel(1), 0);
  EXPECT_EQ(ScreenColorOfPanel(15), 14);
  EXPECT_EQ(ScreenColorOfPanel(16), -1);
  EXPECT_EQ(ScreenColorOfPanel(17), 15);
  EXPECT_EQ(ScreenColorOfPanel(31), 29);
  // The names pin the order of the key table as well: inserting a key in the middle would shift
  // the colours of the panels behind it.
  EXPECT_EQ(std::string(ScreenColorKey(ScreenColorOfPanel(10))), "寸法要素色");
  EXPECT_EQ(std::string(ScreenColorKey(ScreenColorOfPanel(23))), "用紙影色");
  EXPECT_EQ(std::string(ScreenColorKey(ScreenColorOfPanel(31))), "印刷作図範囲");
}

TEST_F(TEnvColTest, PanelsShowTheColoursInKeyOrderAndSixteenStaysHidden) {
  WriteDistinctColors();
  Open();
  for (int n = 1; n <= ColorPanelCount; ++n) {
    // Panels 20 to 22 are hidden too, but unlike 16 they have keys, so their colours are still
    // checked below. isVisibleTo asks about visibility relative to the form.
    const bool hidden = n == 16 || (n >= 20 && n <= 22);
    EXPECT_EQ(Panel(n).isVisibleTo(Form.get()), !hidden) << n;
    if (n != 16) {
      EXPECT_EQ(Panel(n).Color(), KeyColor(ScreenColorOfPanel(n))) << n;
    }
  }
  // With index -1 there is no stored colour to compare with, so panel 16 is expected to stay at 0.
  EXPECT_EQ(Panel(16).Color(), 0);
  EXPECT_EQ(Form->size(), QSize(634, 633));
  EXPECT_EQ(Form->windowTitle(), SjisToQString("環境設定 [画面表示設定]"));
}

TEST_F(TEnvColTest, DraggingBackgroundOntoDimensionCopiesTheColour) {
  WriteDistinctColors();
  Open();
  TColorPanel& background = Panel(1);
  TColorPanel& dimension = Panel(10);
  PressAndDrag(background);
  // This part checks just that a drag begins. The drop is delivered further down through DropOn,
  // using the same data that the panel offers for a drag.
  EXPECT_EQ(background.DragsStarted, 1);
  // A press without a move past the threshold is no drag.
  QTest::mousePress(&background, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
  QTest::mouseMove(&background, QPoint(5, 4));
  QTest::mouseRelease(&background, Qt::LeftButton, Qt::NoModifier, QPoint(5, 4));
  EXPECT_EQ(background.DragsStarted, 1);

  // Data of no panel is not taken.
  QMimeData text;
  // The text could be read as a number, yet it must be refused because it does not come from a
  // panel. The dimension panel keeps key 9's colour, 0x192939.
  text.setText(QStringLiteral("12"));
  EXPECT_FALSE(DropOn(dimension, text));
  EXPECT_EQ(dimension.Color(), KeyColor(9));

  // DragData hands over ownership, and the data has to outlive the events in DropOn that point to
  // it.
  std::unique_ptr<QMimeData> drag(background.DragData());
  EXPECT_TRUE(DropOn(dimension, *drag));
  EXPECT_EQ(dimension.Color(), KeyColor(0));
  // The drop copies and does not swap, so the source panel keeps its colour.
  EXPECT_EQ(background.Color(), KeyColor(0));

  Form->BB_SaveEnd->click();
  EXPECT_TRUE(Messages().empty());
  // The file is read again through a new object, so the checks see what the form saved. The
  // default -1 makes a missing key fail, and the key at index 4 shows that an uninvolved colour
  // was left alone.
  TIniFile ini(SettingsDir + "Kivad.ini", TIniMode::InMemory);
  EXPECT_EQ(ini.ReadInteger("色", "寸法要素色", -1), KeyColor(0));
  EXPECT_EQ(ini.ReadInteger("色", "背景色", -1), KeyColor(0));
  EXPECT_EQ(ini.ReadInteger("色", "エリア枠色", -1), KeyColor(4));
}

TEST_F(TEnvColTest, DoubleClickChoosesAColourAndThePressAfterItStartsNoDrag) {
  WriteDistinctColors();
  Open();
  TColorPanel& frame = Panel(5);
  QColor preset, custom;
  // The handler is registered before the double click because the dialog opens and is answered
  // while that click is being delivered. The colours are copied out here and compared once the
  // dialog has closed.
  WhenDialogShows<QColorDialog>([&](QColorDialog& D) {
    preset = D.currentColor();
    // Index 15 is the last of the dialog's sixteen custom colours; the panel's old colour is
    // expected there as well as in the current selection.
    custom = QColorDialog::customColor(15);
    D.setCurrentColor(QColor(0x12, 0x34, 0x56));
    static_cast<QDialog&>(D).accept();
  });
  QTest::mouseDClick(&frame, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
  // TColor keeps red in the lowest byte and blue in the third. KeyColor(4) is 0x142434, which
  // gives red 0x34, green 0x24 and blue 0x14.
  const QColor old(KeyColor(4) & 0xFF, (KeyColor(4) >> 8) & 0xFF, (KeyColor(4) >> 16) & 0xFF);
  EXPECT_EQ(preset, old);
  EXPECT_EQ(custom, old);
  // The chosen red 0x12, green 0x34 and blue 0x56 are packed with blue on top, hence 0x563412.
  EXPECT_EQ(frame.Color(), 0x563412);
  EXPECT_EQ(frame.DragsStarted, 0);

  // The next press only clears the mark; the one after it drags.
  PressAndDrag(frame);
  EXPECT_EQ(frame.DragsStarted, 0);
  PressAndDrag(frame);
  EXPECT_EQ(frame.DragsStarted, 1);

  // A cancelled dialog keeps the colour.
  WhenDialogShows<QColorDialog>([](QColorDialog& D) {
    D.setCurrentColor(QColor(1, 2, 3));
    D.reject();
  });
  QTest::mouseDClick(&frame, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
  EXPECT_EQ(frame.Color(), 0x563412);
}

TEST_F(TEnvColTest, SwitchesEnableTheirPanelsLabelsAndEdits) {
  Open();
  TFEnv_Col& f = *Form;
  // The clicks below toggle these boxes, so each expectation after them depends on this starting
  // state. ASSERT stops the test at once if a default has changed.
  ASSERT_TRUE(f.CHB_P->Checked());
  ASSERT_TRUE(f.CHB_S->Checked());
  ASSERT_FALSE(f.CHB_BGDSP->Checked());
  ASSERT_FALSE(f.CHB_BtnBGDSP->Checked());
  const std::vector<QWidget*> paper = {f.LB_P1, f.LB_P2, f.LB_P31, &Panel(3), &Panel(4), &Panel(31)};
  const std::vector<QWidget*> origin = {f.LB_S1, f.LB_S2, &Panel(29), &Panel(30)};
  const std::vector<QWidget*> wallpaper = {f.LB_Dsp1, f.LB_Dsp2, f.EB_BGFileName, f.CMB_BGPtn};
  const std::vector<QWidget*> buttonWallpaper = {f.LB_BtnDsp1, f.EB_BtnBGFileName};
  // The object name in the failure message tells which widget of the group is wrong.
  const auto enabled = [](const std::vector<QWidget*>& Ws, bool On) {
    for (QWidget* w : Ws) EXPECT_EQ(w->isEnabled(), On) << w->objectName().toStdString();
  };
  enabled(paper, true);
  enabled(origin, true);
  enabled(wallpaper, false);
  enabled(buttonWallpaper, false);

  Click(f.CHB_P);
  EXPECT_FALSE(f.CHB_P->Checked());
  enabled(paper, false);
  EXPECT_TRUE(Panel(23).isEnabled());  // the paper's shadow stays
  enabled(origin, true);
  Click(f.CHB_S);
  enabled(origin, false);
  EXPECT_TRUE(Panel(5).isEnabled());
  Click(f.CHB_BGDSP);
  enabled(wallpaper, true);
  enabled(buttonWallpaper, false);
  Click(f.CHB_BtnBGDSP);
  enabled(buttonWallpaper, true);
  // This second click turns the paper back on. CHB_P has now been clicked twice and CHB_S once,
  // which is why "1" is saved for the paper and "0" for the origin.
  Click(f.CHB_P);
  enabled(paper, true);

  // What was clicked is saved.
  f.BB_SaveEnd->click();
  TIniFile ini(SettingsDir + "Kivad.ini", TIniMode::InMemory);
  EXPECT_EQ(ini.ReadString("色", "原点を表示", ""), "0");
  EXPECT_EQ(ini.ReadString("色", "用紙を表示", ""), "1");
  EXPECT_EQ(ini.ReadString("色", "壁紙表示SW", ""), "1");
  EXPECT_EQ(ini.ReadString("色", "ボタン壁紙表示SW", ""), "1");
}

TEST(WallpaperNames, QuotesFoldersAndTheSettingsFolder) {
  TSettingsTestEnv env;
  ASSERT_EQ(InitSettingsFolder(), TSettingsInitResult::Ready);
  struct TCase {
    const char* Text;
    const char* Unquoted;
  };
  // A leading quote makes the function drop the first and the last character, whatever the last
  // one is: "\"ab" becomes "a". A lone quote and an empty text both give an empty name.
  for (const TCase& c : {TCase{"\"C:\\壁紙\\a b.bmp\"", "C:\\壁紙\\a b.bmp"}, TCase{"a.bmp", "a.bmp"}, TCase{"\"", ""},
                         TCase{"\"\"", ""}, TCase{"\"ab", "a"}, TCase{"", ""}})
    EXPECT_EQ(UnquotedFileName(c.Text), c.Unquoted) << c.Text;

  // A bare name gets the settings folder in front, while a name that already has a folder passes
  // through unchanged. NameFromFileDialog does the reverse.
  EXPECT_EQ(NameForFileDialog("wall.bmp"), SettingsDir + "wall.bmp");
  EXPECT_EQ(NameForFileDialog("\\pics\\wall.bmp"), "\\pics\\wall.bmp");
  EXPECT_EQ(NameFromFileDialog(SettingsDir + "wall.bmp"), "wall.bmp");
  // The folder is compared without regard to the case of its letters.
  std::string upper = SettingsDir;
  for (char& ch : upper)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  EXPECT_EQ(NameFromFileDialog(upper + "Wall.BMP"), "Wall.BMP");
  // Only a file directly in the settings folder is shortened. One in a subfolder keeps its full
  // path, since the bare name would point to the wrong place.
  EXPECT_EQ(NameFromFileDialog(SettingsDir + "sub\\wall.bmp"), SettingsDir + "sub\\wall.bmp");
  EXPECT_EQ(NameFromFileDialog("\\pics\\wall.bmp"), "\\pics\\wall.bmp");
}

TEST_F(TEnvColTest, WallpaperEditsStoreNamesByTheirFolder) {
  Open();
  TFEnv_Col& f = *Form;
  // The wallpaper edits start disabled, and a disabled widget ignores mouse clicks, so both
  // switches must be on before the edit buttons are pressed.
  Click(f.CHB_BGDSP);
  Click(f.CHB_BtnBGDSP);
  // A pasted name in quotes loses them.
  f.EB_BGFileName->Edit()->setText(SjisToQString("\"\\壁紙\\a b.jpg\""));
  EXPECT_EQ(f.EB_BGFileName->Text(), "\\壁紙\\a b.jpg");

  // A bare name opens the dialog in the settings folder; a file chosen there is kept bare.
  TScratchFolder elsewhere;
  elsewhere.Put("tile.bmp", "BM");
  ASSERT_TRUE(WriteFileAtomic(SettingsDir + "wall.bmp", "BM", 2));
  f.EB_BGFileName->SetText("wall.bmp");
  QString shownFolder;
  WhenDialogShows<QFileDialog>([&](QFileDialog& D) {
    shownFolder = D.directory().absolutePath();
    // Names in the program use backslashes; the dialog needs the operating system's form of the
    // path.
    TypeFileName(D, QString::fromStdString(ProgramPathToOsPath(SettingsDir + "wall.bmp")));
    // QFileDialog makes accept protected while QDialog has it public. The call through the base is
    // virtual, so the file dialog's own accept still runs.
    static_cast<QDialog&>(D).accept();
  });
  QTest::mouseClick(f.EB_BGFileName->Button(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
  // absolutePath returns the folder without a trailing separator, so the one on SettingsDir is
  // removed before comparing.
  EXPECT_EQ(shownFolder.toStdString(), ProgramPathToOsPath(ExcludeTrailingPathDelimiter(SettingsDir)));
  EXPECT_EQ(f.EB_BGFileName->Text(), "wall.bmp");

  // One elsewhere keeps its folder.
  WhenDialogShows<QFileDialog>([&](QFileDialog& D) {
    TypeFileName(D, QString::fromStdString(elsewhere.Os("tile.bmp")));
    static_cast<QDialog&>(D).accept();
  });
  QTest::mouseClick(f.EB_BtnBGFileName->Button(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
  EXPECT_EQ(f.EB_BtnBGFileName->Text(), elsewhere.Path("tile.bmp"));

  // The pattern is stored as the item's index + 1.
  f.CMB_BGPtn->SetItemIndex(4);
  f.BB_SaveEnd->click();
  EXPECT_TRUE(Messages().empty());
  TIniFile ini(SettingsDir + "Kivad.ini", TIniMode::InMemory);
  EXPECT_EQ(ini.ReadInteger("色", "壁紙表示パターン", 0), 5);
  EXPECT_EQ(ini.ReadString("色", "壁紙ファイル名", ""), "wall.bmp");
  EXPECT_EQ(ini.ReadString("色", "ボタン壁紙ファイル名", ""), elsewhere.Path("tile.bmp"));
}

TEST_F(TEnvColTest, StoredPatternSelectsItsItemOrNone) {
  TIniFile ini(SettingsDir + "Kivad.ini", TIniMode::InMemory);
  ini.WriteInteger("色", "壁紙表示パターン", 7);
  ASSERT_TRUE(ini.UpdateFile());
  // The set named 外 is stored in its own file beside Kivad.ini. Its pattern 9 would be index 8,
  // beyond the seven items, whereas the stored 7 selects index 6, the last one.
  TIniFile set(SettingsDir + "_C外.ini", TIniMode::InMemory);
  set.WriteInteger("色", "壁紙表示パターン", 9);
  ASSERT_TRUE(set.UpdateFile());
  Open();
  EXPECT_EQ(Form->CMB_BGPtn->Items().Count(), 7);
  EXPECT_EQ(Form->CMB_BGPtn->ItemIndex(), 6);
  // A set whose pattern names no item leaves none selected, not the one before.
  Form->CB_IniCol->setEditText(SjisToQString("外"));
  // Setting the edit text alone does not stand for choosing a set, so the click handler is called
  // directly to load it.
  Form->CB_IniColClick();
  EXPECT_EQ(Form->CMB_BGPtn->ItemIndex(), -1);
}

}  // namespace
}  // namespace kvtest
