// The settings file writers: every file read back by the program's own readers and by
// an independent reader, the shipped defaults written back unchanged, and no failure
// at any stage of a save touching the previous file.
#include "model/environment/binary_settings_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>
#include <tuple>

#include "model/environment/binary_settings.h"
#include "model/environment/main_settings.h"
#include "model/environment/main_settings_writer.h"
#include "model/environment/named_sets.h"
#include "model/environment/paper_sizes.h"
#include "model/environment/scale_list.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"
#include "settings_test_env.h"
#include "support/test_support.h"

namespace {

// Runs the independent reader of tests/tools on a file; the parsed JSON.
QJsonDocument ReadWithPython(const char* Kind, const std::string& OsFile) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), {QString::fromStdString(::kvtest::SourcePath("tests/tools/read_settings_files.py")),
                                               QString::fromLatin1(Kind), QString::fromStdString(OsFile)});
  // The reader gets up to 60 seconds. EXPECT is used because ASSERT needs a void function, so a
  // failed run still returns a document; output that is not JSON gives an empty one, which the
  // size checks of the callers then catch.
  p.waitForFinished(60000);
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return QJsonDocument::fromJson(p.readAllStandardOutput());
}

// The settings texts are Shift-JIS bytes while JSON text is Unicode, so values are compared as
// QString.
QString Q(const std::string& Sjis) { return SjisToQString(Sjis); }

// An entry of the independent reader's output as compact JSON text.
QString Compact(const QJsonArray& Entry) { return QString::fromUtf8(QJsonDocument(Entry).toJson(QJsonDocument::Compact)); }

// Text of the lines of one section ("[name]" up to the next section), CR LF kept.
std::string SectionText(const std::string& File, const std::string& Section) {
  const std::string head = "[" + Section + "]\r\n";
  const std::size_t at = File.find(head);
  // The marker stands for a missing section. WithoutSection then finds nothing to erase and
  // returns the whole text.
  if (at == std::string::npos) return "<none>";
  // The search starts behind the heading, and the + 2 below keeps the last line's CR LF. In
  // "[a]\r\nx=1\r\n[b]\r\n" the heading is 5 bytes long, the break is found at 8, and the 10 bytes
  // up to "[b]" are returned.
  const std::size_t end = File.find("\r\n[", at + head.size());
  return File.substr(at, end == std::string::npos ? std::string::npos : end + 2 - at);
}

// Every section of an ini text but one, in order.
std::string WithoutSection(const std::string& File, const std::string& Section) {
  const std::string text = SectionText(File, Section);
  std::string rest = File;
  if (const std::size_t at = rest.find(text); at != std::string::npos) rest.erase(at, text.size());
  return rest;
}

// Distinct values in every table entry, so a field that is not written or not read
// back shows as a difference.
void FillTables() {
  // Pens and text kinds are numbered from 1, so entry 0 stays untouched; layers and attributes
  // below start at 0. The fractions in all tables are multiples of powers of two and therefore
  // exact in a double, which lets the tests compare them for equality.
  for (int n = 1; n <= 255; ++n) {
    // Only pen 255 needs the mask: 255 * 0x010203 is 0x10100FD, cut to 0x0100FD to stay within 24
    // bits.
    IniPens[n] = {n * 0x010203 & 0xFFFFFF, n / 8.0, static_cast<std::int16_t>(n % 9)};
    IniPenNames[n] = "ペン" + std::to_string(n);
    IniMojiSyu[n].PenNo = static_cast<std::uint8_t>(256 - n);
    IniMojiSyu[n].FontName = "ＭＳ 明朝" + std::to_string(n);
    IniMojiSyu[n].Height = n * 0.5;
    IniMojiSyu[n].Width = n * 0.25;
    IniMojiSyu[n].Spacing = n * 0.125;
    IniMojiSyuNames[n] = "文字" + std::to_string(n);
  }
  for (int n = 0; n <= 255; ++n) {
    IniLayers[n] = {n % 2 == 0, n % 3 == 0, n * 7, n / 4.0, static_cast<std::int16_t>(n % 5),
                    "層" + std::to_string(n), "in" + std::to_string(n), "out" + std::to_string(n)};
  }
  for (int s = 0; s < NamedAttrSetCount; ++s) {
    for (int e = 0; e <= 255; ++e) {
      // Byte 3 gets the fixed 77, a value the file does not store, so a test can tell after a
      // reload that it came from the reset and not from here. The sum s + e may pass 255 and wraps
      // in the cast.
      IniAttrSets[s][e].Bytes = {static_cast<std::uint8_t>(e % 2), static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(e),
                                 77, static_cast<std::uint8_t>(s + e), static_cast<std::uint8_t>(255 - e)};
      IniAttrNames[s][e] = "属性" + std::to_string(s) + "." + std::to_string(e);
      TIni_SunAttr& a = IniSunAttrSets[s][e];
      // Byte 0 is held to 0 and 1; the other seven take spread values. For s = 3, e = 200 byte 3
      // is 93 + 203 = 296, stored as 40.
      for (int b = 0; b < 8; ++b) a.Bytes[b] = static_cast<std::uint8_t>(b == 0 ? e % 2 : (b * 31 + s + e) % 256);
      a.Float1 = s + e / 16.0;
      a.String1 = "font" + std::to_string(e);
      a.Float2 = -e;
      a.Float3 = s * 1.5;
      a.String2 = "s2-" + std::to_string(s);
      a.String3 = "s3-" + std::to_string(e);
      IniSunAttrNames[s][e] = "寸法" + std::to_string(e);
    }
  }
}

// Each test gets a fresh fixture, and so a new scratch folder with its own copy of the shipped
// data. SetUp makes "set" the settings folder, where the savers write; File and Put reach the same
// folder by its name, and PutShipped fills it from the installation's defaults.
class SettingsWritersTest : public ::testing::Test {
protected:
  void SetUp() override { Env.UseSettingsFolder("set"); }
  // A test that stops early at an ASSERT or an exception would otherwise leave its write fault set
  // for the saves of the next test.
  void TearDown() override { SetAtomicWriteFault(TAtomicWriteFault::None); }
  std::string File(const std::string& Name) const { return Env.Folder().Get("set/" + Name); }
  void Put(const std::string& Name, const std::string& Bytes) const { Env.Folder().Put("set/" + Name, Bytes); }
  void PutShipped(const std::string& Name) const { Put(Name, Env.Folder().Get("install/BASE_ENV/" + Name)); }
  kvtest::TSettingsTestEnv Env{true};
};

TEST_F(SettingsWritersTest, InbAfterResetHoldsTheTaggedItemsAnIndependentReaderDecodes) {
  ResetEnvTables();
  SaveEnvInb();
  const std::string bytes = File("Kivad.inb");
  // The file opens with its format number as a 32-bit integer, low byte first: 0x65 is the 101
  // expected below.
  EXPECT_EQ(kvtest::ToHex(bytes.substr(0, 4)), "65 00 00 00");
  // The shipped defaults are the reset tables, written by a script of their own.
  EXPECT_EQ(bytes, Env.Folder().Get("install/BASE_ENV/Kivad.inb"));

  const QJsonObject doc = ReadWithPython("inb", Env.Folder().Os("set/Kivad.inb")).object();
  EXPECT_EQ(doc[QStringLiteral("format")].toInt(), 101);
  const QJsonArray items = doc[QStringLiteral("items")].toArray();
  // Three single items come first, then a pair of items 4 and 5 for each of the 11 named sets. The
  // count is asserted because the indexes below rely on it.
  ASSERT_EQ(items.size(), 3 + 2 * 11);
  auto tags = [](const QJsonArray& Entry) {
    std::vector<int> t;
    for (const QJsonValue& v : Entry) t.push_back(v.toArray()[0].toInt());
    return t;
  };
  for (int i = 0; i < items.size(); ++i) {
    const QJsonObject item = items[i].toObject();
    const int number = item[QStringLiteral("item")].toInt();
    // From index 3 on the numbers alternate: index 3 is item 4 and index 4 is item 5, both of set
    // 0; the last, index 24, is item 5 of set 10.
    EXPECT_EQ(number, i < 3 ? i + 1 : 4 + (i - 3) % 2) << i;
    EXPECT_EQ(item[QStringLiteral("end")].toInt(), number == 3 ? 99 : 98) << i;
    if (number >= 4) {
      EXPECT_EQ(item[QStringLiteral("set")].toInt(), (i - 3) / 2);
    }
  }
  const QJsonArray pens = items[0].toObject()[QStringLiteral("entries")].toArray();
  // Pens start at 1, so array index 0 holds pen 1, as the value of tag 150 shows. Layers and
  // attributes start at 0, and there the index is the entry number.
  ASSERT_EQ(pens.size(), 255);
  // Pen widths graded from the finest (pen 1, 0.13 mm), repeating from pen 10 on.
  EXPECT_EQ(Compact(pens[0].toArray()), QStringLiteral("[[150,1],[2,\"\"],[10,0.13],[100,1],[101,0]]"));
  EXPECT_EQ(Compact(pens[8].toArray()), QStringLiteral("[[150,9],[2,\"\"],[10,2],[100,1],[101,0]]"));
  EXPECT_EQ(Compact(pens[9].toArray()), QStringLiteral("[[150,10],[2,\"\"],[10,0.13],[100,1],[101,0]]"));
  // The widths repeat every nine pens, so pen 150 = 16 * 9 + 6 has the width of pen 6.
  EXPECT_EQ(Compact(pens[149].toArray()), QStringLiteral("[[150,150],[2,\"\"],[10,0.7],[100,1],[101,0]]"));
  const QJsonArray attrs = items[3].toObject()[QStringLiteral("entries")].toArray();
  EXPECT_EQ(tags(attrs[0].toArray()), (std::vector<int>{150, 100, 151, 152, 153, 200, 2}));  // byte 3 has no tag
  const QJsonArray dims = items[4].toObject()[QStringLiteral("entries")].toArray();
  // All eight bytes of a dimension attribute have a tag here (100, 151 to 156 and 200), unlike the
  // plain attributes above, which leave one out.
  EXPECT_EQ(tags(dims[255].toArray()),
            (std::vector<int>{150, 2, 3, 4, 5, 10, 11, 12, 100, 151, 152, 153, 154, 155, 156, 200}));
  EXPECT_EQ(Compact(dims[255].toArray()),
            QStringLiteral("[[150,255],[2,\"ＭＳ ゴシック\"],[3,\"\"],[4,\"\"],[5,\"\"],[10,3],[11,5],[12,5],"
                           "[100,1],[151,255],[152,0],[153,7],[154,0],[155,2],[156,0],[200,true]]"));
}

TEST_F(SettingsWritersTest, InbReadsBackEveryTableAndCutsLongTextsAtACharacter) {
  FillTables();
  IniPenNames[7].clear();
  for (int i = 0; i < 150; ++i) IniPenNames[7] += "あ";  // 300 bytes
  SaveEnvInb();
  const std::string first = File("Kivad.inb");
  ResetEnvTables();
  LoadEnvInb();
  // A field the reader missed would keep its reset value and be written differently.
  SaveEnvInb();
  // Equal files show that reader and writer agree, but not that a field is stored at all: one that
  // both leave out makes no difference here. The direct checks that follow cover that side.
  EXPECT_EQ(File("Kivad.inb"), first);
  // A character takes two bytes here, so 127 of them fill 254 bytes, and a 255th byte would be the
  // first half of the next character.
  EXPECT_EQ(IniPenNames[7].size(), 254u);  // 127 characters, never half of one
  EXPECT_EQ(IniPenNames[7].substr(252), "あ");
  EXPECT_EQ(IniAttrSets[6][9].Bytes[3], 255);  // not stored: the reset value stays
  EXPECT_EQ(IniSunAttrSets[3][200].Bytes[3], (3 * 31 + 3 + 200) % 256);
  EXPECT_EQ(IniLayers[255].OutName, "out255");
  EXPECT_EQ(IniMojiSyu[9].Spacing, 9 * 0.125);

  // The independent reader sees the same values where the writer put them.
  const QJsonArray items = ReadWithPython("inb", Env.Folder().Os("set/Kivad.inb")).object()[QStringLiteral("items")].toArray();
  const QJsonArray layer9 = items[1].toObject()[QStringLiteral("entries")].toArray()[9].toArray();
  // The tags do not follow the order of the struct's fields: for layer 9 tag 100 holds the fifth
  // field, 9 % 5 = 4, tag 101 the third, 9 * 7 = 63, and tag 10 the fourth, 9 / 4.0 = 2.25.
  EXPECT_EQ(Compact(layer9),
            QStringLiteral("[[150,9],[200,false],[201,true],[100,4],[101,63],[10,2.25],[2,\"層9\"],[3,\"in9\"],[4,\"out9\"]]"));
}

TEST_F(SettingsWritersTest, IniKeepsForeignSectionsAndWritesEverySectionInItsForm) {
  // The file exists before the save and holds a section with a comment line that the save must
  // carry over byte for byte.
  Put("Kivad.ini", "[作図(印刷マージン設定枠)]\r\n1上部スペース=5\r\n; kept\r\n");
  SaveEnvIni();
  const std::string text = File("Kivad.ini");
  EXPECT_NE(text.find("[作図(印刷マージン設定枠)]\r\n1上部スペース=5\r\n; kept\r\n"), std::string::npos);
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    ASSERT_EQ(text[at - 1], '\r') << at;

  const TIniFile ini(SettingsDir + "Kivad.ini", TIniMode::InMemory);
  const std::vector<std::string> drawing = ini.ReadSection("作図全般");
  // The count together with the first, the 64th and the last key pins the order of the section, so
  // a key added or moved in the writer shows up here.
  ASSERT_EQ(drawing.size(), 74u);
  EXPECT_EQ(drawing.front(), "図面編集初期縮尺");
  EXPECT_EQ(drawing[63], "DWGToDXFVersion");
  EXPECT_EQ(drawing.back(), "図面枠使用ペン");
  // 12 names, then 11 of attribute sets and 11 of dimension attribute sets.
  EXPECT_EQ(ini.ReadSection("初期値ファイル選択リスト").size(), 34u);
  EXPECT_EQ(ini.ReadSection("配置").size(), 31u * 12);
  EXPECT_EQ(ini.ReadSection("用紙サイズ別初期図面枠設定").front(), "1用紙サイズ別初期図枠表示スイッチ");
  EXPECT_EQ(ini.ReadString("デ－タパス", "KVFFlag", ""), "1");
  // Half-width katakana keys are single bytes.
  EXPECT_EQ(kvtest::ToHex(ini.ReadSection("ＵＩ")[1]), "C3 DE B0 C0 8C 9F 8F 6F 8B 97 97 A3");

  // Python's own ini reader on the iconv-decoded file sees what ours sees.
  const QJsonArray sections = ReadWithPython("ini", Env.Folder().Os("set/Kivad.ini")).array();
  // The loop below walks only the sections Python found, so one that only our reader sees would go
  // unnoticed without this count.
  ASSERT_EQ(sections.size(), static_cast<int>(ini.ReadSections().size()));
  int keys = 0;
  for (const QJsonValue& s : sections) {
    const std::string name = QStringToSjis(s.toArray()[0].toString());
    for (const QJsonValue& kv : s.toArray()[1].toArray()) {
      const std::string key = QStringToSjis(kv.toArray()[0].toString());
      // The default "<missing>" makes a key unknown to our reader differ even where Python reports
      // an empty value.
      EXPECT_EQ(kv.toArray()[1].toString(), Q(ini.ReadString(name, key, "<missing>"))) << key;
      ++keys;
    }
  }
  // Guards against a loop that compared next to nothing. The three sections counted above already
  // hold 74 + 34 + 372 = 480 keys.
  EXPECT_GT(keys, 500);
}

TEST_F(SettingsWritersTest, EveryIniKeyIsReadBackAsWritten) {
  // Write the defaults, change every value of the sections written, read that file
  // and write it again: a key whose name or kind differs between reader and writer
  // comes back with its default instead.
  SaveEnvIni();
  TIniFile changed(SettingsDir + "Kivad.ini", TIniMode::InMemory);
  int n = 0;
  // The data path section is left out here and stripped from both sides of the comparison below.
  for (const char* section : {"色", "ＵＩ", "作図全般", "用紙サイズ別初期図面枠設定", "配置", "初期値ファイル選択リスト"}) {
    for (const std::string& key : changed.ReadSection(section)) {
      const std::string v = changed.ReadString(section, key, "");
      std::string next;
      // Switches are flipped so that they stay 0 or 1. Other plain numbers lose their fraction and
      // grow by 2, so "30" becomes "32" and "2.5" becomes "4". Whatever remains, empty values
      // included, gets a numbered name.
      if (v == "0" || v == "1") next = v == "0" ? "1" : "0";
      else if (!v.empty() && v.find_first_not_of("0123456789.") == std::string::npos) next = std::to_string(std::stoi(v) + 2);
      else next = "名前" + std::to_string(++n);
      changed.WriteString(section, key, next);
    }
  }
  // The changes live in memory until UpdateFile writes them, and LoadEnvIni needs them on disk.
  ASSERT_TRUE(changed.UpdateFile());
  const std::string expected = File("Kivad.ini");
  ResetMainSettings();
  LoadEnvIni();
  SaveEnvIni();
  EXPECT_EQ(WithoutSection(File("Kivad.ini"), "デ－タパス"), WithoutSection(expected, "デ－タパス"));
  // These show that the changed values reached the settings variables as well as the file: 32 is
  // 30 plus the 2 added above, and the other is a flipped switch.
  EXPECT_EQ(UISettings.PickDistance, 32);
  EXPECT_FALSE(DrawingSettings.FrameUsesLayer);
}

TEST_F(SettingsWritersTest, ShippedFilesAreWrittenBackUnchanged) {
  for (const char* name : {"Kivad.ini", "Kivad.inb", "ScaleList.inb"}) PutShipped(name);
  ResetEnvTables();
  LoadEnvIni();
  LoadEnvInb();
  SaveEnvIni();
  SaveEnvInb();
  SaveScaleList();
  // The reference is read from the installation's copy, because the saves have overwritten the one
  // in "set".
  const std::string shippedIni = Env.Folder().Get("install/BASE_ENV/Kivad.ini");
  EXPECT_EQ(File("Kivad.inb"), Env.Folder().Get("install/BASE_ENV/Kivad.inb"));
  EXPECT_EQ(File("ScaleList.inb"), Env.Folder().Get("install/BASE_ENV/ScaleList.inb"));
  // Only the data folders, which the shipped file leaves to the installation, are new.
  EXPECT_EQ(WithoutSection(File("Kivad.ini"), "デ－タパス"), WithoutSection(shippedIni, "デ－タパス"));
  EXPECT_NE(SectionText(File("Kivad.ini"), "デ－タパス").find("KVFFlag=1\r\n"), std::string::npos);
}

TEST_F(SettingsWritersTest, ScaleListCountsToTheLastPositionInUse) {
  // Each position is stored as two texts, denominator then factor, and each text as a 32-bit
  // length that counts the closing zero byte, then its characters. So 100 becomes 04 00 00 00 31
  // 30 30 00. Position 0 is not written.
  struct Case {
    const char* Name;
    std::vector<std::pair<int, std::pair<std::uint16_t, double>>> Set;  // position, denominator, factor
    std::string Hex;
  } cases[] = {
      {"all zero", {}, "06 32 2E 30 2E 30 30 00 00 00 00 00 00 00 00"},
      {"only the fifth",
       {{5, {100, 2.5}}},
       "06 32 2E 30 2E 30 30 00 00 00 00 05 00 00 00" + [] {
         std::string zeros;
         // Positions 1 to 4 are unused but lie before the fifth, so each is written as a pair of
         // "0" texts.
         for (int i = 0; i < 4; ++i) zeros += " 02 00 00 00 30 00 02 00 00 00 30 00";
         return zeros;
       }() + " 04 00 00 00 31 30 30 00 04 00 00 00 32 2E 35 00"},
      {"a factor alone counts", {{2, {0, 0.5}}},
       "06 32 2E 30 2E 30 30 00 00 00 00 02 00 00 00 02 00 00 00 30 00 02 00 00 00 30 00 02 00 00 00 30 00 "
       "04 00 00 00 30 2E 35 00"},
  };
  for (const Case& c : cases) {
    // Without the reset, position 5 of the second case would still be in use and the third would
    // count 5 instead of 2.
    ResetScaleList();
    for (const auto& [pos, v] : c.Set) {
      IniScaleDens[static_cast<std::size_t>(pos)] = v.first;
      IniScaleFactors[static_cast<std::size_t>(pos)] = v.second;
    }
    SaveScaleList();
    EXPECT_EQ(kvtest::ToHex(File("ScaleList.inb")), c.Hex) << c.Name;
  }
  LoadScaleList();
  EXPECT_EQ(IniScaleCount, 2);
  EXPECT_EQ(IniScaleFactors[2], 0.5);
}

TEST_F(SettingsWritersTest, PaperIniKeepsThePapersPastAShorterList) {
  IniPapers.assign(11, TPaperSize());
  for (int n = 0; n < 10; ++n) {
    TPaperSize& p = IniPapers[static_cast<std::size_t>(n)];
    p = {100.0 + n, 50.0 + n, "紙" + std::to_string(n), static_cast<std::uint8_t>(n % 2), n % 3 == 0, 1.5, 2.5, 3.5, n * 0.5};
  }
  IniPaperCount = 10;
  SavePaperIni();
  // The second save rewrites the count and papers 0 to 7 only, so the entries of papers 8 and 9
  // must survive from the first.
  IniPaperCount = 8;
  SavePaperIni();
  const TIniFile ini(SettingsDir + "paper.ini", TIniMode::InMemory);
  EXPECT_EQ(ini.ReadString("用紙定義", "定義数", ""), "8");
  EXPECT_EQ(ini.ReadString("用紙定義", "9Name", ""), "紙9");
  const std::vector<std::string> keys = ini.ReadSection("用紙定義");
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 10),
            (std::vector<std::string>{"定義数", "0W", "0H", "0Name", "0方向", "0ロック", "0上部スペース", "0下部スペース",
                                      "0左部スペース", "0右部スペース"}));
  // Copied before the reset, because ExpectPapers compares against the global table, which the
  // reset and the load replace.
  const std::vector<TPaperSize> written(IniPapers.begin(), IniPapers.begin() + 8);
  ResetPaperSizes();
  LoadPaperIni();
  ASSERT_EQ(IniPaperCount, 8);
  kvtest::ExpectPapers(written, 8);
}

TEST_F(SettingsWritersTest, AFailedSaveLeavesThePreviousFileAndNamesIt) {
  IniPaperCount = 0;
  // The pen and color set writers take a name and put a prefix before it, so "set.inb" is saved as
  // "_Pset.inb". Lambdas without captures convert to the plain function pointer all six share.
  struct Writer {
    const char* File;
    void (*Save)();
  } writers[] = {
      {"Kivad.ini", SaveEnvIni},       {"Kivad.inb", SaveEnvInb},
      {"paper.ini", SavePaperIni},     {"ScaleList.inb", SaveScaleList},
      {"_Pset.inb", [] { SavePenSet("set.inb"); }}, {"_Cset.ini", [] { SaveColorSet("set.ini"); }},
  };
  for (const Writer& w : writers) {
    for (TAtomicWriteFault fault : {TAtomicWriteFault::Write, TAtomicWriteFault::Sync, TAtomicWriteFault::Rename}) {
      // The text differs for each fault, so content left over from an earlier round cannot pass
      // for the previous file.
      const std::string before = "[previous]\r\nkey=" + std::to_string(static_cast<int>(fault)) + "\r\n";
      Put(w.File, before);
      SetAtomicWriteFault(fault);
      try {
        w.Save();
        ADD_FAILURE() << w.File << " saved despite the fault";
      } catch (const EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find(SettingsDir + w.File), std::string::npos) << e.what();
      }
      // Cleared before the checks, so that the next round starts without a fault.
      SetAtomicWriteFault(TAtomicWriteFault::None);
      EXPECT_EQ(File(w.File), before) << w.File;
      // The previous file must survive, and the failed save must also remove its temporary file.
      EXPECT_EQ(Env.Folder().Entries("set").filter(QStringLiteral(".tmp")).size(), 0) << w.File;
    }
  }
}

}  // namespace
