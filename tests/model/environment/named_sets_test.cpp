// Named settings sets: each kind saved and loaded again, the whole set as the settings
// programs use it, sets of another kind or of the older layout ignored, damaged sets
// never applied half way, and names that could leave the settings folder refused.
#include "model/environment/named_sets.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <tuple>

#include "model/environment/binary_settings.h"
#include "model/environment/binary_settings_writer.h"
#include "model/environment/line_patterns.h"
#include "model/environment/main_settings.h"
#include "model/environment/paper_sizes.h"
#include "platform/codepage.h"
#include "platform/file_stream.h"
#include "platform/ini_file.h"
#include "settings_test_env.h"

namespace kvtest::named_sets_test {  // own namespace: the test sources are compiled several to a unit

namespace {

// The tables are globals, so they are reset for each test. File and Put take the full name on
// disk, with the prefix such as _P or _L that the save and load functions add by themselves.
class NamedSetsTest : public ::testing::Test {
protected:
  void SetUp() override {
    Env.UseSettingsFolder("set");
    ResetEnvTables();
  }
  std::string File(const std::string& Name) const { return Env.Folder().Get("set/" + Name); }
  void Put(const std::string& Name, const std::string& Bytes) const { Env.Folder().Put("set/" + Name, Bytes); }
  kvtest::TSettingsTestEnv Env{false};
};

std::string Bytes(const TMemoryStream& S) { return std::string(S.Bytes().begin(), S.Bytes().end()); }

// Fills the pattern table from pairs of index and number, counting from 1. All other fields follow
// from the index, so a pattern that moved can be recognised: index 5 gets the name 線5, value 11 as
// 511 and stroke 5000. The count becomes the highest index used, not the number of pairs, so gaps
// are possible.
void SetPatterns(std::initializer_list<std::pair<int, std::uint16_t>> Patterns) {
  IniLinePats = TLinePatTable();
  IniLinePatCount = 0;
  for (const auto& [k, no] : Patterns) {
    TLPat& p = IniLinePats[k];
    p.No = no;
    p.DataName = "線" + std::to_string(k);
    p.DXFName = "DXF" + std::to_string(k);
    for (int j = 1; j <= LinePatValueCount; ++j) LinePatValue(p, j) = k * 100 + j;
    p.Stroke = k * 1000;
    IniLinePatCount = std::max(IniLinePatCount, k);
  }
}

// Fills papers from index 0 with values that follow from the index. Paper 2 is 102 by 198, is
// named P2 and has margins 3, 4, 5 and 6. The vector gets one entry more than Count, and
// IniPaperCount alone says how many are in use.
void SetPapers(int Count) {
  IniPapers.assign(static_cast<std::size_t>(Count) + 1, TPaperSize());
  for (int n = 0; n < Count; ++n)
    IniPapers[static_cast<std::size_t>(n)] = {100.0 + n, 200.0 - n, "P" + std::to_string(n), static_cast<std::uint8_t>(n % 2),
                                              n == 0, 1.0 + n, 2.0 + n, 3.0 + n, 4.0 + n};
  IniPaperCount = Count;
}

// A binary set of the tagged form with the given items' writer output.
std::string TaggedSet(void (*Write)(TStream&)) {
  TMemoryStream s;
  // This number opens every tagged set. It is 0x65, the first byte that the saved pen set is
  // checked for.
  s.WriteI32(101);
  Write(s);
  return Bytes(s);
}

TEST_F(NamedSetsTest, SingleItemSetsLoadOnlyTheirOwnItem) {
  IniPens[3].Width = 0.7;
  IniLayers[3].Name = "壁";
  SavePenSet("a.inb");
  SaveLayerSet("a.inb");
  // The eight bytes are 101 in 32 bits, then tag 0 and item number 1 in 16 bits each, low byte
  // first. The length is given because the text holds zero bytes and would otherwise end at the
  // first one.
  EXPECT_EQ(File("_Pa.inb").substr(0, 8), std::string("\x65\0\0\0\0\0\x01\0", 8));
  // Both values are changed after saving, so finding 0.7 and 壁 again proves that they came from
  // the files.
  IniPens[3].Width = 9;
  IniLayers[3].Name = "x";
  // A pen set holding the layer item: nothing loads.
  Put("_Pb.inb", File("_La.inb"));
  // The file has a pen set's name but a layer set's content. The item number decides, so the load
  // passes over it without an error and the width stays 9.
  LoadPenSet("b.inb");
  EXPECT_EQ(IniPens[3].Width, 9);
  LoadPenSet("a.inb");
  LoadLayerSet("a.inb");
  EXPECT_EQ(IniPens[3].Width, 0.7);
  EXPECT_EQ(IniLayers[3].Name, "壁");
  // A missing set changes nothing.
  LoadTextTypeSet("none.inb");
  EXPECT_EQ(IniMojiSyu[1].Height, 3.0);
}

TEST_F(NamedSetsTest, WholeSetAsTheSettingsProgramSavesAndLoadsIt) {
  // Each pen gets its own width, so a shift by one entry would show.
  for (int n = 1; n <= 255; ++n) IniPens[n].Width = n;
  IniLayers[0].Name = "基準";
  IniMojiSyu[2].FontName = "ＭＳ 明朝";
  IniAttrSets[2][5].Bytes[1] = 42;
  IniSunAttrSets[1][0].Float1 = 8;
  SetPatterns({{1, 1}, {2, 2}, {3, 7}});
  SetPapers(3);
  ScreenSettings.Colors[0] = 0x123456;
  IniZumenSyu[4].Name = "平面図";
  UISettings.XorLimit = 77;
  SettingsSetNames.Pens = "ペン集";
  SettingsSetNames.System = "sys";
  // A whole set is a pair of files with the same base name. The text settings go to the ini file
  // and the tables to the inb file, and both must be loaded to restore it.
  SaveWholeSetIni("w.ini", SetPartMain | SetPartColors | SetPartLayout);
  SaveWholeSetInb("w.inb");

  // Everything is put back to defaults, then patterns, papers and a colour get other values. One
  // pattern and one paper are fewer than the saved three, so the tables have to grow on loading.
  ResetEnvTables();
  ResetMainSettings();
  SetPatterns({{1, 5}});
  SetPapers(1);
  ScreenSettings.Colors[0] = 0x000099;
  LoadWholeSetIni("w.ini", SetPartMain);
  LoadWholeSetInb("w.inb", SetPartMain);

  EXPECT_EQ(IniPens[200].Width, 200);
  EXPECT_EQ(IniLayers[0].Name, "基準");
  EXPECT_EQ(IniMojiSyu[2].FontName, "ＭＳ 明朝");
  EXPECT_EQ(IniLinePatCount, 3);
  EXPECT_EQ(IniLinePats[3].No, 7);
  EXPECT_EQ(IniPaperCount, 3);
  EXPECT_EQ(IniPapers[2].Name, "P2");
  EXPECT_EQ(UISettings.XorLimit, 77);
  EXPECT_EQ(SettingsSetNames.Pens, "ペン集");
  EXPECT_EQ(SettingsSetNames.System, "");  // not part of a whole set
  // Not restored: the attribute sets, the colours and the drawing kinds.
  EXPECT_EQ(IniAttrSets[2][5].Bytes[1], 1);
  EXPECT_EQ(IniSunAttrSets[1][0].Float1, 3.0);
  EXPECT_EQ(ScreenSettings.Colors[0], 0x000099);
  EXPECT_EQ(IniZumenSyu[4].Name, "");
  // The colour program's flags take the attribute sets too.
  LoadWholeSetInb("w.inb", SetPartMain | SetPartColors | SetPartLayout);
  // The same file now yields the attribute sets. They were saved all along, and the first load
  // left them out because of its flags.
  EXPECT_EQ(IniAttrSets[2][5].Bytes[1], 42);
  EXPECT_EQ(IniSunAttrSets[1][0].Float1, 8);
}

TEST_F(NamedSetsTest, LineTypeSetsArePackedAndRoundTrip) {
  // Pattern 3 has number 0 and index 4 is not set, so both count as empty. Saving closes the gaps,
  // and the pattern at index 5 comes back at index 3 with its own values.
  SetPatterns({{1, 1}, {2, 2}, {3, 0}, {5, 5}});
  SaveLineTypeSet("l.inb");
  // Six patterns, more than the file holds, so leftovers behind the loaded three would be visible.
  SetPatterns({{1, 9}, {2, 9}, {3, 9}, {4, 9}, {5, 9}, {6, 9}});
  LoadLineTypeSet("l.inb");
  ASSERT_EQ(IniLinePatCount, 3);
  EXPECT_EQ(IniLinePats[1].DataName, "線1");
  EXPECT_EQ(IniLinePats[2].DataName, "線2");
  EXPECT_EQ(IniLinePats[3].DataName, "線5");
  EXPECT_EQ(IniLinePats[3].DXFName, "DXF5");
  EXPECT_EQ(LinePatValue(IniLinePats[3], 11), 511);
  EXPECT_EQ(IniLinePats[3].Stroke, 5000);
  EXPECT_EQ(IniLinePats[4].No, 0);  // nothing of the table before survives
}

TEST_F(NamedSetsTest, PaperSetsRestoreEveryPaperInOrder) {
  SetPapers(8);
  // Copies the eight papers in use and leaves out the spare entry at the end of the vector.
  const std::vector<TPaperSize> written(IniPapers.begin(), IniPapers.begin() + 8);
  SavePaperSet("p.inb");
  SetPapers(2);
  LoadPaperSet("p.inb");
  ASSERT_EQ(IniPaperCount, 8);
  // The loader has to keep the spare entry too, so eight papers need at least nine elements.
  ASSERT_GE(IniPapers.size(), 9u);
  kvtest::ExpectPapers(written, 8);
}

TEST_F(NamedSetsTest, DataIoSetHoldsItsTwentyKeysAndDefaultsTheMissing) {
  DrawingSettings.InputJwScaleMode = 2;
  DrawingSettings.DwgFile = "conv";
  // This value serves as a witness: its key must be absent from the saved file, and the 3 must
  // survive every load below.
  DrawingSettings.OutputScaleMode = 3;  // not part of the set
  SaveDataIoSet("j.ini");
  const TIniFile ini(SettingsDir + "_JDj.ini", TIniMode::InMemory);
  const std::vector<std::string> keys = ini.ReadSection("作図全般");
  ASSERT_EQ(keys.size(), 20u);
  EXPECT_EQ(keys.front(), "挿入時文字列変更縮尺連動");
  EXPECT_EQ(keys.back(), "DwgFile");
  EXPECT_FALSE(ini.ValueExists("作図全般", "出力時のスケール設定"));

  // A set with a single key. The values 9 and false set next must give way to the defaults 3 and
  // true, so a partial file resets the rest of its group. A missing file, by contrast, changes
  // nothing.
  Put("_JDpart.ini", "[作図全般]\r\nDwgType=4\r\n");
  DrawingSettings.InputJwScaleMode = 9;
  DrawingSettings.OutputAreasAsBlocks = false;
  LoadDataIoSet("part.ini");
  EXPECT_EQ(DrawingSettings.DwgType, 4);
  EXPECT_EQ(DrawingSettings.InputJwScaleMode, 3);  // defaults for what the file lacks
  EXPECT_TRUE(DrawingSettings.OutputAreasAsBlocks);
  EXPECT_EQ(DrawingSettings.OutputScaleMode, 3);
  LoadDataIoSet("none.ini");  // a missing set changes nothing
  EXPECT_EQ(DrawingSettings.DwgType, 4);
  LoadDataIoSet("j.ini");
  EXPECT_EQ(DrawingSettings.InputJwScaleMode, 2);
  EXPECT_EQ(DrawingSettings.DwgFile, "conv");
}

TEST_F(NamedSetsTest, ColourSetOverAFileKeepsItsOtherSections) {
  // The file already holds a foreign section and an older colour. Saving must replace the colour
  // and leave the other section in place.
  Put("_Cc.ini", "[メモ]\r\na=1\r\n[色]\r\n背景色=5\r\n");
  ScreenSettings.Colors[0] = 0xABCDEF;
  SaveColorSet("c.ini");
  const TIniFile ini(SettingsDir + "_Cc.ini", TIniMode::InMemory);
  EXPECT_EQ(ini.ReadString("メモ", "a", ""), "1");
  EXPECT_EQ(ini.ReadInteger("色", "背景色", 0), 0xABCDEF);
  ScreenSettings.Colors[0] = 0;
  LoadColorSet("c.ini");
  EXPECT_EQ(ScreenSettings.Colors[0], 0xABCDEF);
}

TEST_F(NamedSetsTest, DamagedOrForeignSetsLeaveTheTables) {
  SetPatterns({{1, 1}, {2, 2}});
  SetPapers(2);
  // Builds a line type set whose first pattern is good and whose second has the given number. The
  // error comes after valid data, so a loader that wrote straight into the table would already
  // have changed it.
  auto lineItem = [](std::uint16_t Number) {
    TMemoryStream s;
    s.WriteI32(101);
    WriteTaggedValue(s, 0, static_cast<std::int16_t>(6));
    WriteTaggedValue(s, 350, static_cast<std::uint16_t>(1));
    WriteTaggedValue(s, 351, static_cast<std::uint16_t>(4));
    WriteTaggedValue(s, 350, Number);
    WriteTaggedValue(s, 351, static_cast<std::uint16_t>(4));
    WriteTaggedValue(s, 0, static_cast<std::int16_t>(98));
    return Bytes(s);
  };
  // The same idea for papers: number 1 is accepted first, then the given number is refused.
  auto paperItem = [](std::int16_t Number) {
    TMemoryStream s;
    s.WriteI32(101);
    WriteTaggedValue(s, 0, static_cast<std::int16_t>(7));
    WriteTaggedValue(s, 1, static_cast<std::int16_t>(1));
    WriteTaggedValue(s, 2, std::string("A"));
    WriteTaggedValue(s, 1, Number);
    WriteTaggedValue(s, 2, std::string("B"));
    return Bytes(s);
  };
  // Built from pointer and size, so zero bytes inside the header are kept.
  std::string oldForm(reinterpret_cast<const char*>(OldInbHeader), sizeof OldInbHeader);
  // Written from the two papers set above, so this line has to follow SetPapers. It is a complete
  // paper set that serves as the cut file and as the foreign one.
  const std::string whole = TaggedSet(WriteInbPapers);
  struct Case {
    const char* Name;
    std::string Bytes;
    void (*Load)(const std::string&);
    bool Throws;
  } cases[] = {
      {"old form as line types", oldForm + std::string(64, '\0'), LoadLineTypeSet, false},
      {"old form as papers", oldForm + std::string(64, '\0'), LoadPaperSet, false},
      {"pattern number 251", lineItem(251), LoadLineTypeSet, true},
      {"pattern number 0", lineItem(0), LoadLineTypeSet, true},
      {"paper number 0", paperItem(0), LoadPaperSet, true},
      {"paper number 1001", paperItem(1001), LoadPaperSet, true},
      {"cut inside a value", whole.substr(0, whole.size() - 5), LoadPaperSet, true},
      {"papers as line types", whole, LoadLineTypeSet, false},
  };
  for (const Case& c : cases) {
    // The bytes are stored under both names, so each case can call either loader without knowing
    // its prefix.
    Put("_JSx.inb", c.Bytes);
    Put("_JPx.inb", c.Bytes);
    // The exception is noted rather than asserted, because the tables must be checked after a
    // failed load as well as after an ignored one.
    bool threw = false;
    try {
      c.Load("x.inb");
    } catch (const std::exception&) {
      threw = true;
    }
    EXPECT_EQ(threw, c.Throws) << c.Name;
    EXPECT_EQ(IniLinePatCount, 2) << c.Name;
    EXPECT_EQ(IniLinePats[2].DataName, "線2") << c.Name;
    EXPECT_EQ(IniPaperCount, 2) << c.Name;
    EXPECT_EQ(IniPapers[1].Name, "P1") << c.Name;
  }
  // A whole set cut short keeps what came before the damage, without a hang.
  Put("_Acut.inb", whole.substr(0, 20));
  EXPECT_THROW(LoadWholeSetInb("cut.inb", SetPartMain), EInOutError);
}

TEST_F(NamedSetsTest, NamesThatCouldLeaveTheSettingsFolderAreRefused) {
  // In Shift-JIS 表 is 0x95 0x5C and ソ is 0x83 0x5C. The check therefore has to step over whole
  // characters, since a plain search for the backslash byte would refuse both names.
  struct Case {
    std::string Name;
    bool Valid;
  } cases[] = {
      {"表示.inb", true},  // 0x5C as the trail byte of a character
      {"ソ.ini", true},
      {"設定 1.ini", true},
      {"..\\up.inb", false},
      {"a\\b.inb", false},
      {"a/b.inb", false},
      {"x..inb", false},
      {"", false},
      {std::string("a\x01.inb"), false},
      {"a:b.inb", false},
      {"a*.inb", false},
      {"a|b.inb", false},
      {"a\"b.inb", false},
      {std::string("\x82", 1), false},  // a lead byte without its trail
      {std::string(201, 'a'), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidSetName(c.Name), c.Valid) << c.Name;
    if (c.Valid) {
      SavePenSet(c.Name);
      LoadPenSet(c.Name);
      // The name is converted to UTF-8 for the look-up on disk, while the settings functions take
      // it in Shift-JIS.
      EXPECT_TRUE(Env.Folder().Exists("set/" + SjisToUtf8("_P" + c.Name))) << c.Name;
    } else {
      // Refusal has to happen in saving and loading alike, and for pen sets as well as whole sets,
      // before any file is touched.
      EXPECT_THROW(SavePenSet(c.Name), ESetNameError) << c.Name;
      EXPECT_THROW(SaveWholeSetIni(c.Name, 7), ESetNameError) << c.Name;
      EXPECT_THROW(LoadWholeSetInb(c.Name, 1), ESetNameError) << c.Name;
    }
  }
  // Only the three good sets were written, all inside the settings folder.
  EXPECT_EQ(Env.Folder().Entries("set").size(), 3);
  EXPECT_EQ(Env.Folder().Entries().size(), 2);  // "set" and the installation folder
}

}  // namespace

}  // namespace kvtest::named_sets_test
