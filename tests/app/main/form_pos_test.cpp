// The main window's keys of formpos.ini: the first start without the file, values out of
// range, the keys written only while window positions are kept, sections of other
// windows surviving a save, and the DXF choices coming back. What is written is read
// back by Python's configparser as another program reads the file.
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QScreen>
#include <QToolBar>

#include "app/app_test_env.h"
#include "app/main/attribute_combos.h"
#include "app/main/cad_dialog01.h"
#include "app/main/form_positions.h"
#include "app/main/main_window_parts.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/program_path.h"

namespace kvtest {
namespace {

class FormPosTest : public TAppTest {
protected:
  std::string FormPos() const { return SettingsDir + "formpos.ini"; }
  void Write(const std::string& Text) { ASSERT_TRUE(WriteFileBytes(FormPos(), Text.data(), Text.size())); }
  // The file as configparser reads it (cp932): section -> key -> value.
  static QJsonObject ReadWithConfigParser(const std::string& ProgramPath) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, json, configparser\n"
                            "c = configparser.ConfigParser(interpolation=None, strict=False)\n"
                            "c.optionxform = str\n"
                            "c.read(sys.argv[1], encoding='cp932')\n"
                            "print(json.dumps({s: dict(c[s]) for s in c.sections()}))"),
             QString::fromStdString(ProgramPathToOsPath(ProgramPath))});
    if (!p.waitForFinished(30000)) return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
  }
  static QString U(const char* Sjis) { return SjisToQString(Sjis); }
};

TEST_F(FormPosTest, FirstStartTakesTheWideTemplateAndTheDefaultBounds) {
  ASSERT_FALSE(FileExists(FormPos()));
  const TMainWindowParts& parts = MainParts(*Main);
  EXPECT_FALSE(parts.ToolBarVisible[15]);
  EXPECT_TRUE(parts.ToolBarVisible[17]);
  EXPECT_TRUE(parts.ToolBarVisible[1]);
  EXPECT_EQ(parts.ToolBarLayout, 1);
  EXPECT_TRUE(parts.PMK_ToolWide->isChecked());
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(Main->geometry(), work.adjusted(15, 15, -15, -15));
}

TEST_F(FormPosTest, OutOfRangeBasePointsReadAsTheirDefaults) {
  struct TCase {
    const char* Value;
    int Rect, Text;
  } cases[] = {{"0", 5, 1}, {"10", 5, 1}, {"12", 5, 1}, {"3", 3, 3}, {"x", 5, 1}};
  for (const TCase& c : cases) {
    Write(std::string("[INPUTRECT]\r\n基点=") + c.Value + "\r\n[SubCom]\r\n文字列基点=" + c.Value + "\r\n");
    LoadFormPos(*Main);
    EXPECT_EQ(TMainAttributes::Of(*Main).RectSizeBase, c.Rect) << c.Value;
    EXPECT_EQ(Main->InputState.TextBase, c.Text) << c.Value;
  }
}

TEST_F(FormPosTest, WithoutKeepingPositionsNoPlacementKeysAreWrittenAndOtherSectionsSurvive) {
  Write("[MainWindow]\r\nフォーム位置保持=0\r\n[BlockInWindow]\r\nLeft=33\r\nExplode=1\r\n");
  LoadFormPos(*Main);
  // Floats are written with "." whatever the user's number format.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  Main->RememberedInput.LineUseWidthSw = 0;
  Main->RememberedInput.LineWidth = 0.25;
  SaveFormPos(*Main);
  QLocale::setDefault(saved);
  const QJsonObject file = ReadWithConfigParser(FormPos());
  ASSERT_TRUE(file.contains(QStringLiteral("MainWindow")));
  const QJsonObject main = file.value(QStringLiteral("MainWindow")).toObject();
  EXPECT_EQ(main.value(U("フォーム位置保持")).toString(), QStringLiteral("0"));
  for (const char* key : {"Left", "Top", "Width", "Height", "State", "形状 [1.ワイド, 2.シンプル, 3.非表示]",
                          "ツールバー表示1", "ツールバー表示17"})
    EXPECT_FALSE(main.contains(U(key))) << key;
  EXPECT_FALSE(file.contains(QStringLiteral("ToolWindow")));
  const QJsonObject other = file.value(QStringLiteral("BlockInWindow")).toObject();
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
  EXPECT_EQ(out.value(QStringLiteral("DXF_Keta")).toString(), QStringLiteral("2"));
  EXPECT_EQ(out.value(QStringLiteral("DXF_RndSW")).toString(), QStringLiteral("3"));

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
  ASSERT_NE(Main->FCadDialog01, nullptr);
  EXPECT_EQ(Main->FCadDialog01->Digits(), 3);
  EXPECT_EQ(Main->FCadDialog01->RoundMode(), 2);
  Main->DetachDxfOptions();

  // An older file's out-of-range rounding mode and digits read as usable choices.
  Write("[OutPut]\r\nDXF_Keta=5\r\nDXF_RndSW=99\r\n");
  LoadFormPos(*Main);
  EXPECT_EQ(Main->DxfRoundMode, 0);
  EXPECT_EQ(Main->DxfDigits, 5);
}

}  // namespace
}  // namespace kvtest
