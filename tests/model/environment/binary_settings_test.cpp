/*
 * Loads Kivad.inb files of both layouts through LoadEnvInb and checks what arrives in the global
 * pen, layer, text style and attribute tables. The files are shipped data, stored fixtures or
 * streams built here: Item writes the tagged layout entry by entry, OldLayoutFile the old one in
 * full. Each test puts its file into a scratch settings folder first, then loads it, then reads
 * the tables. Since the tables are global, values set before a load show which entries the load
 * leaves alone.
 */
#include "model/environment/binary_settings.h"

#include <gtest/gtest.h>

#include "model/records/pchar_stream.h"
#include "model/records/tagged_item.h"
#include "platform/file_stream.h"
#include "settings_test_env.h"
#include "support/test_support.h"

namespace kvtest::binary_settings_test {  // own namespace: the test sources are compiled several to a unit

namespace {

// Gives each test its own settings folder "set". Install and InstallFixture both write to the one
// name LoadEnvInb reads, so they must run before the load.
class BinarySettingsTest : public ::testing::Test {
protected:
  void SetUp() override { Env.UseSettingsFolder("set"); }
  void Install(const std::string& Bytes) { Env.Folder().Put("set/Kivad.inb", Bytes); }
  void InstallFixture(const std::string& Name) {
    QFile::copy(QString::fromStdString(::kvtest::DataPath("settings/" + Name)),
                QString::fromStdString(Env.Folder().Os("set/Kivad.inb")));
  }
  kvtest::TSettingsTestEnv Env{false};
};

std::string Bytes(const TMemoryStream& S) { return std::string(S.Bytes().begin(), S.Bytes().end()); }

// ASSERT_TRUE needs a void function and on failure leaves only this helper, so the calling test
// runs on with the item missing.
void Item(TMemoryStream& S, std::uint16_t Tag, const TTaggedValue& V = TTaggedValue()) {
  ASSERT_TRUE(WriteTaggedItem(S, Tag, V));
}

// An old-layout file: every pen, layer, style and set entry with values derived from
// its number, so a misplaced field shows.
std::string OldLayoutFile() {
  TMemoryStream s;
  s.WriteExact(OldInbHeader, sizeof OldInbHeader);
  // The old layout has no tags: a field is known only by its position, so the order and width of
  // every write here must match the reader. Pens and text styles run from 1, layers and set
  // entries from 0.
  for (int n = 1; n <= 255; ++n) {
    s.WriteI32(n == 3 ? static_cast<std::int32_t>(0x80000005) : n);  // pen 3: a system colour
    s.WriteF64(n / 100.0);
    s.WriteU8(static_cast<std::uint8_t>(n % 7));
    WriteStreamPChar(s, "pen" + std::to_string(n));
  }
  for (int n = 0; n <= 255; ++n) {
    // The byte read as Shown: odd layers are shown, even ones hidden.
    s.WriteU8(n % 2);
    s.WriteU8(1);
    s.WriteI32(n * 3);
    s.WriteF64(n / 10.0);
    s.WriteU8(2);
    WriteStreamPChar(s, "L" + std::to_string(n));
    WriteStreamPChar(s, "in" + std::to_string(n));
    WriteStreamPChar(s, "out" + std::to_string(n));
    WriteStreamPChar(s, "extra" + std::to_string(n));
  }
  for (int n = 1; n <= 255; ++n) {
    s.WriteU8(static_cast<std::uint8_t>(n));
    WriteStreamPChar(s, "ＭＳ 明朝");
    s.WriteF64(n);
    s.WriteF64(n / 2.0);
    s.WriteF64(0.25);
    WriteStreamPChar(s, "style" + std::to_string(n));
  }
  // Each set holds its 256 attribute entries first and its 256 eight-byte entries after them,
  // before the next set begins.
  for (int set = 0; set <= 10; ++set) {
    for (int e = 0; e <= 255; ++e) {
      for (int b = 0; b < 6; ++b) s.WriteU8(static_cast<std::uint8_t>(set + b));
      WriteStreamPChar(s, "a" + std::to_string(set) + "." + std::to_string(e));
    }
    for (int e = 0; e <= 255; ++e) {
      // Entry byte and set both show in the value: byte 7 of set 3 is 7 * 10 + 3 = 73.
      for (int b = 0; b < 8; ++b) s.WriteU8(static_cast<std::uint8_t>(b * 10 + set));
      s.WriteF64(1.5);
      WriteStreamPChar(s, "font");
      s.WriteF64(2.5);
      s.WriteF64(3.5);
      WriteStreamPChar(s, "s2");
      WriteStreamPChar(s, "s3");
      WriteStreamPChar(s, "d" + std::to_string(set));
    }
  }
  return Bytes(s);
}

}  // namespace

TEST_F(BinarySettingsTest, MissingFileLeavesTheTables) {
  IniPens[4].Width = 0.9;
  LoadEnvInb();
  EXPECT_EQ(IniPens[4].Width, 0.9);
}

TEST_F(BinarySettingsTest, ShippedTaggedFileReadsAsTheSettingsProgramsReset) {
  QFile::copy(QString::fromStdString(::kvtest::SourcePath("data/BASE_ENV/Kivad.inb")), QString::fromStdString(Env.Folder().Os("set/Kivad.inb")));
  // 77 is 4D in the hex text below, so an overwritten byte 3 would show there.
  IniAttrSets[4][9].Bytes[3] = 77;
  LoadEnvInb();
  // The shipped pens are graded (pen 1 the finest), the layers a medium line.
  EXPECT_EQ(IniPens[1].Width, 0.13);
  EXPECT_EQ(IniPens[7].Width, 1.0);
  EXPECT_EQ(IniLayers[0].Width, 0.25);
  EXPECT_EQ(IniPens[255].LineType, 1);
  EXPECT_TRUE(IniLayers[255].Shown);
  EXPECT_FALSE(IniLayers[0].Locked);
  EXPECT_EQ(IniMojiSyu[255].FontName, "ＭＳ ゴシック");
  EXPECT_EQ(IniMojiSyu[1].Height, 3.0);
  EXPECT_EQ(IniMojiSyu[1].PenNo, 1);
  EXPECT_EQ(kvtest::ToHex(std::vector<std::uint8_t>(IniAttrSets[4][9].Bytes.begin(), IniAttrSets[4][9].Bytes.end())),
            "01 01 01 4D 00 00");  // byte 3 has no tag and keeps its value
  EXPECT_EQ(kvtest::ToHex(std::vector<std::uint8_t>(IniSunAttrSets[10][0].Bytes.begin(), IniSunAttrSets[10][0].Bytes.end())),
            "01 01 FF 00 07 00 02 00");
  EXPECT_EQ(IniSunAttrSets[10][0].String1, "ＭＳ ゴシック");
  EXPECT_EQ(IniSunAttrSets[10][0].Float3, 5.0);
}

TEST_F(BinarySettingsTest, TaggedItemsFillOnlyTheEntriesTheyName) {
  TMemoryStream s;
  s.WriteI32(101);
  // Tag 0 with 1 opens a pen entry, tag 150 gives its number 7 and tag 10 its width; tag 0 with 98
  // follows the last item of the entry.
  Item(s, 0, std::uint16_t(1));
  Item(s, 150, std::uint8_t(7));
  Item(s, 10, 0.7);
  Item(s, 0, std::uint16_t(98));
  Item(s, 0, std::uint16_t(5));
  // Here tag 1 gives the set and tag 150 the entry, so the items that follow go to
  // IniSunAttrSets[2][9].
  Item(s, 1, std::uint16_t(2));
  Item(s, 150, std::uint8_t(9));
  Item(s, 200, true);
  // Only the low byte of 0x101 is kept, which gives 01.
  Item(s, 100, std::int32_t(0x101));  // a 32-bit value stored into a byte
  // Tags 151 to 156 carry 2 to 7 and fill bytes 2 to 7 in order.
  for (std::uint16_t t = 151; t <= 156; ++t) Item(s, t, std::uint8_t(t - 149));
  Item(s, 4, std::string("third"));
  Item(s, 5, std::string("entry"));
  Item(s, 0, std::uint16_t(98));
  Install(Bytes(s));
  // The file gives pen 7 a width only, so this colour and line type must survive the load.
  IniPens[7] = {0x11, 0.1, 4};
  LoadEnvInb();
  EXPECT_EQ(IniPens[7].Width, 0.7);
  EXPECT_EQ(IniPens[7].Color, 0x11);
  EXPECT_EQ(IniPens[7].LineType, 4);
  EXPECT_EQ(IniPens[6].Width, 0);
  const TIni_SunAttr& a = IniSunAttrSets[2][9];
  EXPECT_EQ(kvtest::ToHex(std::vector<std::uint8_t>(a.Bytes.begin(), a.Bytes.end())), "01 01 02 03 04 05 06 07");
  EXPECT_EQ(a.String3, "third");
  EXPECT_EQ(IniSunAttrNames[2][9], "entry");
}

TEST_F(BinarySettingsTest, EntriesOutsideTheTablesAreSkipped) {
  InstallFixture("KivadInbIndexOutsideTables.inb");
  LoadEnvInb();
  EXPECT_EQ(IniPenNames[0], "");  // names exist for pens 1..255 only
  EXPECT_EQ(IniPens[7].Width, 0.5);
  EXPECT_EQ(IniMojiSyuNames[0], "");
  EXPECT_EQ(IniMojiSyu[2].Height, 4.5);
  // Looks through every set, so a write that landed in a wrong set would show as well.
  for (const TAttrSet& set : IniAttrSets) EXPECT_NE(set[1].Bytes[1], 77);  // set 31 went nowhere
  EXPECT_EQ(IniAttrSets[30][255].Bytes[1], 9);  // set 30 exists, without names
}

TEST_F(BinarySettingsTest, CutShortFileRaisesAndKeepsWhatWasRead) {
  InstallFixture("KivadInbCutShort.inb");
  EXPECT_THROW(LoadEnvInb(), EInOutError);
  // The tables are filled while the file is read and are not rolled back when the load throws.
  EXPECT_EQ(IniPens[3].Width, 0.25);
  EXPECT_TRUE(IniLayers[4].Shown);
}

TEST_F(BinarySettingsTest, OldLayoutIsReadByItsExactHeader) {
  Install(OldLayoutFile());
  LoadEnvInb();
  EXPECT_EQ(IniPens[1].Color, 1);
  EXPECT_EQ(IniPens[3].Color, 0xFFFFFF);  // the system colour resolved
  EXPECT_EQ(IniPens[255].Width, 2.55);
  // 13 % 7 is 6, as OldLayoutFile wrote it.
  EXPECT_EQ(IniPens[13].LineType, 6);
  EXPECT_EQ(IniPenNames[255], "pen255");
  EXPECT_TRUE(IniLayers[1].Shown);
  EXPECT_FALSE(IniLayers[2].Shown);
  EXPECT_EQ(IniLayers[255].Color, 765);
  EXPECT_EQ(IniLayers[255].OutName, "out255");
  EXPECT_EQ(IniLayerNames[255], "extra255");
  EXPECT_EQ(IniMojiSyu[200].PenNo, 200);
  EXPECT_EQ(IniMojiSyu[200].Width, 100);
  EXPECT_EQ(IniMojiSyuNames[1], "style1");
  EXPECT_EQ(IniAttrSets[10][255].Bytes[5], 15);
  EXPECT_EQ(IniAttrNames[10][255], "a10.255");
  EXPECT_EQ(IniSunAttrSets[3][0].Bytes[7], 73);
  EXPECT_EQ(IniSunAttrSets[3][0].Float3, 3.5);
  EXPECT_EQ(IniSunAttrNames[3][255], "d3");

  // One byte of the header changed: the file is taken as tagged, and its "format
  // number" and items do not fill the tables with the old records.
  ResetBinarySettings();
  std::string other = OldLayoutFile();
  other[7] = 'x';
  Install(other);
  // Whether this load throws is left open; only the contents of the tables count.
  try {
    LoadEnvInb();
  } catch (const EInOutError&) {
  }
  // The first load left "pen255" in this entry, so without the reset above this check would fail
  // whatever the second load did.
  EXPECT_NE(IniPenNames[255], "pen255");
}

TEST_F(BinarySettingsTest, OldLayoutCutShortRaises) {
  std::string old = OldLayoutFile();
  // The attribute sets make up most of the file, so the cut falls among them, well behind the
  // pens.
  old.resize(old.size() / 2);
  Install(old);
  EXPECT_THROW(LoadEnvInb(), EInOutError);
  EXPECT_EQ(IniPenNames[255], "pen255");  // what came before the cut is kept
}

}  // namespace kvtest::binary_settings_test
