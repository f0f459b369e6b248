// The main window's keys of formpos.ini: the first start without the file, values out of
// range, the keys written only while window positions are kept, sections of other
// windows surviving a save, and the DXF choices coming back. What is written is read
// back by Python's configparser as another program reads the file.
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QScreen>
#include <QToolBar>
#include <QtTest/QTest>

#include "app/app_test_env.h"
#include "app/commands/cad_sub.h"
#include "app/main/attribute_combos.h"
#include "app/main/cad_dialog01.h"
#include "app/main/form_positions.h"
#include "app/main/main_window_parts.h"
#include "app/main/save_dialog_panels.h"
#include "app/panels/hatch_panel.h"
#include "components/controls/radio_group.h"
#include "components/controls/s_check_box.h"
#include "components/controls/shine_speed_button.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/program_path.h"

namespace kvtest {
namespace {

// Built on TAppTest, each test drives the live main window: it puts settings into the window or
// the ini text, calls LoadFormPos or SaveFormPos, then checks the window's fields and controls or
// the file's keys. SettingsDir must end in a separator, since the file name is joined straight
// onto it.
class FormPosTest : public TAppTest {
protected:
  std::string FormPos() const { return SettingsDir + "formpos.ini"; }
  // The bytes go out unchanged, so the Japanese keys in the literals must already be in the
  // encoding that U() decodes and the Python reader expects. A failed ASSERT here returns from
  // Write only; the calling test runs on.
  void Write(const std::string& Text) { ASSERT_TRUE(WriteFileBytes(FormPos(), Text.data(), Text.size())); }
  // The file as configparser reads it (cp932): section -> key -> value.
  static QJsonObject ReadWithConfigParser(const std::string& ProgramPath) {
    QProcess p;
    // The parser's defaults are switched off where they would distort the file: optionxform keeps
    // the case of keys, which would otherwise be lowered, interpolation=None leaves percent signs
    // alone, and strict=False accepts repeated sections and keys. Values arrive as JSON strings,
    // so the tests compare text, not numbers.
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, json, configparser\n"
                            "c = configparser.ConfigParser(interpolation=None, strict=False)\n"
                            "c.optionxform = str\n"
                            "c.read(sys.argv[1], encoding='cp932')\n"
                            "print(json.dumps({s: dict(c[s]) for s in c.sections()}))"),
             QString::fromStdString(ProgramPathToOsPath(ProgramPath))});
    // A script that fails to start, times out or prints nothing gives an empty object, the same as
    // a file without sections. A test that checks for absent keys therefore has to prove first
    // that something was read.
    if (!p.waitForFinished(30000)) return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
  }
  static QString U(const char* Sjis) { return SjisToQString(Sjis); }
};

TEST_F(FormPosTest, FirstStartTakesTheWideTemplateAndTheDefaultBounds) {
  // The defaults below mean something only if the fixture built the window without a settings
  // file.
  ASSERT_FALSE(FileExists(FormPos()));
  const TMainWindowParts& parts = MainParts(*Main);
  EXPECT_FALSE(parts.ToolBarVisible[15]);
  EXPECT_TRUE(parts.ToolBarVisible[17]);
  EXPECT_TRUE(parts.ToolBarVisible[1]);
  EXPECT_EQ(parts.ToolBarLayout, 1);
  EXPECT_TRUE(parts.PMK_ToolWide->isChecked());
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  // The default bounds leave 15 pixels free on each side of the available area: 1920 x 1080 at the
  // origin gives a window at 15, 15 of 1890 x 1050.
  EXPECT_EQ(Main->geometry(), work.adjusted(15, 15, -15, -15));
}

TEST_F(FormPosTest, OutOfRangeBasePointsReadAsTheirDefaults) {
  // The same text goes to two keys whose defaults differ, 5 for the rectangle and 1 for the text.
  // 0 and 10 lie just outside the accepted values; 3 is taken as it stands.
  struct TCase {
    const char* Value;
    int Rect, Text;
  } cases[] = {{"0", 5, 1}, {"10", 5, 1}, {"12", 5, 1}, {"3", 3, 3}, {"x", 5, 1}};
  for (const TCase& c : cases) {
    Write(std::string("[INPUTRECT]\r\n基点=") + c.Value + "\r\n[SubCom]\r\n文字列基点=" + c.Value + "\r\n");
    // The same window is loaded again on each pass. The "x" case follows "3", so it also shows
    // that a bad value brings back the default instead of leaving the 3 from the pass before.
    LoadFormPos(*Main);
    EXPECT_EQ(TMainAttributes::Of(*Main).RectSizeBase, c.Rect) << c.Value;
    EXPECT_EQ(Main->InputState.TextBase, c.Text) << c.Value;
  }
}

TEST_F(FormPosTest, WithoutKeepingPositionsNoPlacementKeysAreWrittenAndOtherSectionsSurvive) {
  Write("[MainWindow]\r\nフォーム位置保持=0\r\n[BlockInWindow]\r\nLeft=33\r\nExplode=1\r\n");
  // The window has to read the 0 first, because the save below goes by the setting it holds.
  LoadFormPos(*Main);
  // Floats are written with "." whatever the user's number format.
  const QLocale saved;
  // German writes a decimal comma, so a save that followed the default locale would put 0,25 in
  // the file.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  Main->RememberedInput.LineUseWidthSw = 0;
  Main->RememberedInput.LineWidth = 0.25;
  SaveFormPos(*Main);
  // The locale is process-wide, and it is put back before the first ASSERT, which could leave the
  // test early and hand German formatting to later tests.
  QLocale::setDefault(saved);
  const QJsonObject file = ReadWithConfigParser(FormPos());
  // This guards the absence checks below, which would pass on an empty result if the reader had
  // failed.
  ASSERT_TRUE(file.contains(QStringLiteral("MainWindow")));
  const QJsonObject main = file.value(QStringLiteral("MainWindow")).toObject();
  EXPECT_EQ(main.value(U("フォーム位置保持")).toString(), QStringLiteral("0"));
  for (const char* key : {"Left", "Top", "Width", "Height", "State", "形状 [1.ワイド, 2.シンプル, 3.非表示]",
                          "ツールバー表示1", "ツールバー表示17"})
    EXPECT_FALSE(main.contains(U(key))) << key;
  EXPECT_FALSE(file.contains(QStringLiteral("ToolWindow")));
  const QJsonObject other = file.value(QStringLiteral("BlockInWindow")).toObject();
  // Left is a placement key in MainWindow, where it must be absent, but here it belongs to another
  // window's section and has to stay.
  EXPECT_EQ(other.value(QStringLiteral("Left")).toString(), QStringLiteral("33"));
  EXPECT_EQ(other.value(QStringLiteral("Explode")).toString(), QStringLiteral("1"));
  EXPECT_EQ(file.value(QStringLiteral("InpLineW")).toObject().value(U("線幅")).toString(), QStringLiteral("0.25"));
}

TEST_F(FormPosTest, KeptPlacementAndTheDxfChoicesComeBack) {
  Main->setGeometry(40, 50, 900, 700);
  MainParts(*Main).ToolBarVisible[6] = false;
  Main->DxfDigits = 3;
  Main->DxfRoundMode = 2;
  Main->DxfRound = true;
  SaveFormPos(*Main);
  const QJsonObject file = ReadWithConfigParser(FormPos());
  const QJsonObject main = file.value(QStringLiteral("MainWindow")).toObject();
  EXPECT_EQ(main.value(QStringLiteral("Width")).toString(), QStringLiteral("900"));
  EXPECT_EQ(main.value(QStringLiteral("State")).toString(), QStringLiteral("0"));
  EXPECT_EQ(main.value(U("ツールバー表示6")).toString(), QStringLiteral("0"));
  EXPECT_TRUE(file.contains(QStringLiteral("ToolWindow")));
  const QJsonObject out = file.value(QStringLiteral("OutPut")).toObject();
  // The stored numbers are not the fields' own values: three digits are stored as 2, one less,
  // while rounding mode 2 is stored as 3, one more. Reading has to undo both shifts, as the checks
  // after the load show.
  EXPECT_EQ(out.value(QStringLiteral("DXF_Keta")).toString(), QStringLiteral("2"));
  EXPECT_EQ(out.value(QStringLiteral("DXF_RndSW")).toString(), QStringLiteral("3"));

  // The fields are moved away from the saved values so that the load has to bring them back.
  Main->DxfDigits = 5;
  Main->DxfRoundMode = 0;
  Main->setGeometry(10, 10, 300, 300);
  LoadFormPos(*Main);
  EXPECT_EQ(Main->DxfDigits, 3);
  EXPECT_EQ(Main->DxfRoundMode, 2);
  EXPECT_TRUE(Main->DxfRound);
  EXPECT_EQ(Main->geometry().width(), 900);
  EXPECT_FALSE(MainParts(*Main).ToolBarVisible[6]);
  // The save dialog's DXF options show the digits and rounding mode kept.
  Main->AttachDxfOptions();
  // The lines below dereference the dialog, so a null pointer has to end the test here.
  ASSERT_NE(Main->FCadDialog01, nullptr);
  EXPECT_EQ(Main->FCadDialog01->Digits(), 3);
  EXPECT_EQ(Main->FCadDialog01->RoundMode(), 2);
  Main->DetachDxfOptions();

  // An older file's out-of-range rounding mode and digits read as usable choices.
  Write("[OutPut]\r\nDXF_Keta=5\r\nDXF_RndSW=99\r\n");
  // By the shifts above, a stored 5 would mean six digits and 99 would mean mode 98. They are
  // expected to read as 5 digits and mode 0.
  LoadFormPos(*Main);
  EXPECT_EQ(Main->DxfRoundMode, 0);
  EXPECT_EQ(Main->DxfDigits, 5);
}

// The command defaults, the overview switch, the selection snap mode and the export
// options: what the file holds reaches the windows and controls made later, and what
// they show is written back.
TEST_F(FormPosTest, CommandDefaultsOverviewSnapModeAndExportOptionsGoBothWays) {
  // Where the defaults test below expects a default, the value here differs from it, such as 12.5
  // against 0 for DIST or 3 against 1 for the snap mode, so a key the load ignored would show up.
  Write("[INPUT]\r\nDIST=12.5\r\nR=7\r\nDotSize=4\r\nOffsHaba=6\r\nHatch_Pitch1=3\r\nHatch_Pitch2=4\r\n"
        "Hatch_W=5\r\nHatch_H=6\r\nFillet1_Haba1=1\r\nFillet1_Haba2=2\r\nFillet2_Haba1=3\r\n"
        "Fillet3_Haba1=4\r\nFillet4_Haba1=5\r\nFillet4_Haba2=6\r\nOverLap_Layer=0\r\nOverLap_Pen=1\r\n"
        "OverLap_Color=0\r\nLinePos=1\r\n[SubCom]\r\n矩形ポリライン生成=0\r\n[SubWindow]\r\n上空表示Window=0\r\n"
        "[SELSNAP]\r\n選択スナップモード=3\r\n[OutPut]\r\nJWW=420\r\nJWW_Img=0\r\nDXF=0\r\nScale=2\r\n"
        "Block=2\r\nSXF_AreaScale=0\r\nSXF_AreaMove=0\r\n");
  LoadFormPos(*Main);
  EXPECT_DOUBLE_EQ(Main->SavedDistance, 12.5);
  // The single key DIST fills both the saved and the default distance.
  EXPECT_DOUBLE_EQ(Main->DefaultDistance, 12.5);
  EXPECT_DOUBLE_EQ(Main->DefaultRadius, 7);
  EXPECT_DOUBLE_EQ(Main->SavedDotSize, 4);
  EXPECT_DOUBLE_EQ(Main->WideLineWidth, 6);
  EXPECT_EQ(HatchPanelSizes, (std::array<double, 4>{3, 4, 5, 6}));
  // The six sizes come from four groups of keys, in order: two for Fillet1, one each for Fillet2
  // and Fillet3, two for Fillet4.
  EXPECT_EQ(Main->FilletSizes, (std::array<double, 6>{1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(Main->OverlapByLayer);
  EXPECT_TRUE(Main->OverlapByPen);
  EXPECT_FALSE(Main->OverlapByColor);
  EXPECT_TRUE(Main->PointRelative);
  EXPECT_FALSE(Main->MakePolygon);
  // isHidden() tells whether the dock itself was hidden; isVisible() would also be false when only
  // its parent is not shown.
  EXPECT_TRUE(Main->findChild<QDockWidget*>(QStringLiteral("tw97Over"))->isHidden());
  EXPECT_EQ(Main->DxfVersion, 0);
  // The host and the save dialog, made later, take what the file held.
  Main->CreateCommandHost();
  // The lookup needs the command host to exist. A wrong name or control type makes the cast null,
  // which the callers dereference unchecked.
  auto button = [&](const char* Name) { return dynamic_cast<TShineSpeedButton*>(Main->CadSub->PanelControl(0, Name)); };
  EXPECT_TRUE(button("SB_SelSnap_Rot")->Down());
  EXPECT_FALSE(button("SB_SelSnap_Mov")->Down());
  Main->SaveDialog();
  TSaveDialogPanels& panels = *Main->SavePanels;
  EXPECT_EQ(panels.JwwVersion(), 420);
  EXPECT_FALSE(panels.Ck_JWWImage->isChecked());
  EXPECT_EQ(panels.GetOutScaleChoice(), 2);
  EXPECT_EQ(panels.GetOutBlockChoice(), 2);
  EXPECT_FALSE(panels.CB_SXFScale->isChecked());
  EXPECT_FALSE(panels.CB_SXFMove->isChecked());

  // The user changes them through the controls; the file gets what they show.
  QTest::mouseClick(button("SB_SelSnap_Mod"), Qt::LeftButton);
  // The combo box is set by index, but the file gets the version number: index 5 is written as
  // 230.
  panels.CB_JWWVer->setCurrentIndex(5);
  panels.Ck_JWWImage->setChecked(true);
  // The scale choice is stored as the index plus one, so item 0 is written as 1.
  panels.RG_OutScale->SetItemIndex(0);
  Main->findChild<QDockWidget*>(QStringLiteral("tw97Over"))->show();
  Main->MakePolygon = true;
  HatchPanelSizes = {7.5, 8, 9, 10};
  SaveFormPos(*Main);
  const QJsonObject file = ReadWithConfigParser(FormPos());
  // The list mixes values changed above, such as snap mode 2 and Hatch_Pitch1 7.5, with untouched
  // ones, such as DIST 12.5 and Block 2, which must pass through load and save unaltered.
  struct TKey {
    const char *Section, *Key, *Value;
  } keys[] = {{"INPUT", "DIST", "12.5"},       {"INPUT", "R", "7"},           {"INPUT", "DotSize", "4"},
              {"INPUT", "OffsHaba", "6"},      {"INPUT", "Hatch_Pitch1", "7.5"}, {"INPUT", "Hatch_H", "10"},
              {"INPUT", "Fillet4_Haba2", "6"}, {"INPUT", "OverLap_Layer", "0"}, {"INPUT", "OverLap_Pen", "1"},
              {"INPUT", "LinePos", "1"},       {"SubCom", "矩形ポリライン生成", "1"}, {"SubWindow", "上空表示Window", "1"},
              {"SELSNAP", "選択スナップモード", "2"}, {"OutPut", "JWW", "230"}, {"OutPut", "JWW_Img", "1"},
              {"OutPut", "DXF", "0"},          {"OutPut", "Scale", "1"},     {"OutPut", "Block", "2"},
              {"OutPut", "SXF_AreaScale", "0"}, {"OutPut", "SXF_AreaMove", "0"}};
  // A missing section or key yields an empty string, which matches none of the expected values, so
  // absence fails too.
  for (const TKey& k : keys)
    EXPECT_EQ(file.value(U(k.Section)).toObject().value(U(k.Key)).toString(), U(k.Value)) << k.Section << " " << k.Key;

  // The tick box "all" is mode 4 and comes back ticked, its buttons disabled.
  auto* all = dynamic_cast<TSCheckBox*>(Main->CadSub->PanelControl(0, "CHB_SelSnap_All"));
  QTest::mouseClick(all, Qt::LeftButton);
  SaveFormPos(*Main);
  EXPECT_EQ(ReadWithConfigParser(FormPos()).value(QStringLiteral("SELSNAP")).toObject().value(U("選択スナップモード")).toString(),
            QStringLiteral("4"));
  // The box is cleared after the save, so the file still holds 4 and only the load can tick it
  // again.
  QTest::mouseClick(all, Qt::LeftButton);
  ASSERT_FALSE(all->Checked());
  LoadFormPos(*Main);
  EXPECT_TRUE(all->Checked());
  EXPECT_FALSE(button("SB_SelSnap_Mod")->isEnabled());
}

TEST_F(FormPosTest, MissingOrBadCommandKeysTakeTheirDefaults) {
  // The first text has no keys at all; the second has values that are not numbers, negative, too
  // large or not among the choices. The hatch, overlap, LinePos, polygon and overview keys are
  // absent from both.
  for (const char* text : {"", "[INPUT]\r\nDIST=nan\r\nR=-5\r\nDotSize=x\r\nOffsHaba=1e300\r\n"
                               "[SELSNAP]\r\n選択スナップモード=9\r\n[OutPut]\r\nJWW=123\r\nDXF=7\r\n"}) {
    Write(text);
    // Starting from 99 shows that the load overwrites old values with the defaults instead of
    // leaving them in place.
    Main->SavedDistance = Main->DefaultRadius = Main->WideLineWidth = 99;
    Main->OverlapByPen = true;
    Main->MakePolygon = true;
    LoadFormPos(*Main);
    EXPECT_DOUBLE_EQ(Main->SavedDistance, 0) << text;
    EXPECT_DOUBLE_EQ(Main->DefaultRadius, 0) << text;
    EXPECT_DOUBLE_EQ(Main->SavedDotSize, 2.5) << text;
    EXPECT_DOUBLE_EQ(Main->WideLineWidth, 10) << text;
    EXPECT_EQ(HatchPanelSizes, (std::array<double, 4>{10, 10, 10, 10})) << text;
    EXPECT_TRUE(Main->OverlapByLayer && !Main->OverlapByPen && Main->OverlapByColor && !Main->PointRelative) << text;
    EXPECT_TRUE(Main->MakePolygon) << text;
    EXPECT_FALSE(Main->findChild<QDockWidget*>(QStringLiteral("tw97Over"))->isHidden()) << text;
    EXPECT_EQ(TMainAttributes::Of(*Main).SelSnapMode, 1) << text;
    // Here a missing key and a bad one differ: without JWW the version is 351, while the unknown
    // 123 reads as 700. The test on *text is false only for the empty text.
    EXPECT_EQ(TMainAttributes::Of(*Main).Export.JwwVersion, *text ? 700 : 351) << text;
    EXPECT_EQ(Main->DxfVersion, 2) << text;
  }
}

}  // namespace
}  // namespace kvtest
