/*
 * Tests the font table from parsing to lookup. Small TrueType files and collections are assembled
 * in memory and parsed into entries, whose names, style and pitch are checked along with the
 * handling of damaged data. Further tests fill the global table with hand-made entries and look
 * faces up by exact face name, by English name or by either, both as copies and in place. Lookups
 * can change the table, since a face found by face name or by any name is marked as used and moved
 * behind those already in use. The last test builds the table from the fonts installed on the
 * machine and therefore needs the IPA fonts there.
 */
#include "model/text/font_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "model/text/font_file_parser.h"
#include "platform/font_files.h"
#include "platform/message_box.h"

namespace {

// Builds TrueType files in memory: just the tables the font table reads.
struct FakeName {
  // Windows language ids: 0x409 is US English, 0x411 Japanese and 0x407 German. The tests fill
  // this struct by position, so the field order matters.
  std::uint16_t Language;
  // 1 is the family name and 6 the PostScript name.
  std::uint16_t NameId;
  std::u16string Text;
  // Under platform 3, encoding 1 is Unicode and 0 is a symbol font; the precedence test relies on
  // that difference.
  std::uint16_t Encoding = 1;
  std::uint16_t Platform = 3;
};

struct FakeFace {
  std::vector<FakeName> Names;
  bool WithOs2 = true;
  std::uint16_t MacStyle = 0;
  std::uint8_t Panose[4] = {2, 11, 6, 9};  // family, serif, weight, proportion
  int FillerNames = 0;  // extra records of another platform before the real ones
};

// TrueType numbers are big-endian, so the high byte goes first; bits above the sixteenth are
// dropped.
void Put16(std::vector<std::uint8_t>& B, unsigned V) {
  B.push_back(std::uint8_t(V >> 8));
  B.push_back(std::uint8_t(V));
}
void Put32(std::vector<std::uint8_t>& B, std::uint32_t V) {
  Put16(B, V >> 16);
  Put16(B, V & 0xFFFF);
}

// Layout: a header of 6 bytes, 12 bytes for each record, then the string storage. With two names
// the strings start at 6 + 12 x 2 = 30, the offset written as the third header value.
std::vector<std::uint8_t> NameTable(const FakeFace& F) {
  std::vector<std::uint8_t> records, strings;
  auto add = [&](const FakeName& n) {
    Put16(records, n.Platform);
    Put16(records, n.Encoding);
    Put16(records, n.Language);
    Put16(records, n.NameId);
    // The length is in bytes, two for each UTF-16 unit.
    Put16(records, unsigned(n.Text.size() * 2));
    // The offset counts from the start of the string storage, so it must be taken before this
    // name's text is appended.
    Put16(records, unsigned(strings.size()));
    for (char16_t c : n.Text) Put16(strings, c);
  };
  for (int i = 0; i < F.FillerNames; ++i) add(FakeName{0x409, 1, u"Filler", 0, 1});
  for (const FakeName& n : F.Names) add(n);
  const unsigned count = unsigned(F.FillerNames + F.Names.size());
  std::vector<std::uint8_t> t;
  Put16(t, 0);
  Put16(t, count);
  Put16(t, 6 + 12 * count);
  t.insert(t.end(), records.begin(), records.end());
  t.insert(t.end(), strings.begin(), strings.end());
  return t;
}

// One face whose offset table will sit at Base in the file.
std::vector<std::uint8_t> FaceBytes(const FakeFace& F, std::uint32_t Base) {
  // Table offsets in a font file count from the start of the file, even inside a collection. That
  // is why Base goes into them; with the wrong Base a second face would point into the bytes of
  // another one.
  std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> tables;
  std::vector<std::uint8_t> head(54, 0);
  // macStyle sits at byte 44 of 'head'; bit 0 means bold and bit 1 italic.
  head[44] = std::uint8_t(F.MacStyle >> 8);
  head[45] = std::uint8_t(F.MacStyle);
  tables.push_back({0x68656164, head});  // 'head'
  tables.push_back({0x6E616D65, NameTable(F)});  // 'name'
  if (F.WithOs2) {
    std::vector<std::uint8_t> os2(78, 0);
    // PANOSE starts at byte 32 of 'OS/2'. This table is added last, so cutting bytes off the end
    // of the file damages it first.
    std::copy(F.Panose, F.Panose + 4, os2.begin() + 32);
    tables.push_back({0x4F532F32, os2});  // 'OS/2'
  }
  std::vector<std::uint8_t> out;
  Put32(out, 0x00010000);
  Put16(out, unsigned(tables.size()));
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, 0);
  // The tables follow the 12-byte header and a 16-byte directory entry for each. With three tables
  // and Base 0, 'head' starts at 12 + 48 = 60 and 'name' at 60 + 54 = 114, without padding.
  // Checksums and the directory's search fields stay zero.
  std::uint32_t offset = Base + 12 + 16 * std::uint32_t(tables.size());
  for (const auto& t : tables) {
    Put32(out, t.first);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, std::uint32_t(t.second.size()));
    offset += std::uint32_t(t.second.size());
  }
  for (const auto& t : tables) out.insert(out.end(), t.second.begin(), t.second.end());
  return out;
}

// Writes the collection header, then one file offset for each face, then the faces. The bodies are
// gathered separately because the offsets must come before them: with three faces the first one
// starts at 12 + 4 x 3 = 24.
std::vector<std::uint8_t> Collection(const std::vector<FakeFace>& Faces) {
  std::vector<std::uint8_t> out;
  Put32(out, 0x74746366);
  Put32(out, 0x00010000);
  Put32(out, std::uint32_t(Faces.size()));
  std::uint32_t base = 12 + 4 * std::uint32_t(Faces.size());
  std::vector<std::uint8_t> body;
  for (const FakeFace& f : Faces) {
    Put32(out, base + std::uint32_t(body.size()));
    const auto bytes = FaceBytes(f, base + std::uint32_t(body.size()));
    body.insert(body.end(), bytes.begin(), bytes.end());
  }
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// The Japanese family comes after the English one on purpose, because the order of the records
// decides which names an entry gets.
FakeFace Face(std::u16string English, std::u16string Japanese = {}) {
  FakeFace f;
  f.Names.push_back({0x409, 1, English});
  f.Names.push_back({0x409, 6, English + u"-PS"});
  if (!Japanese.empty()) f.Names.push_back({0x411, 1, Japanese});
  return f;
}

// Returns the entries even when parsing fails, so that a test can check which faces were kept.
std::vector<TFontTable> Parse(const std::vector<std::uint8_t>& Bytes, bool ExpectOk = true) {
  TMemoryStream s(Bytes);
  std::vector<TFontTable> entries;
  EXPECT_EQ(ParseFontStream(s, "face.ttf", entries), ExpectOk);
  return entries;
}

// Leaves the lower-case names unset. A test that looks faces up by any name must run
// AddVerticalTwins first, which fills them.
TFontTable Named(const std::string& FaceName, const std::string& English, bool Used = false) {
  TFontTable e;
  e.FaceName = FaceName;
  e.EnglishName = English;
  e.UsedFlag = Used;
  return e;
}

class FontTableTest : public ::testing::Test {
protected:
  // The table is global, and the test for missing names installs nothing of its own, so entries
  // left over from another test could answer its lookups.
  void TearDown() override { ResetFontTable(); }
};

}  // namespace

TEST_F(FontTableTest, CollectionAddsOneEntryPerFaceNamedAfterItsFamily) {
  const auto entries = Parse(Collection({Face(u"Alpha"), Face(u"Beta"), Face(u"Gamma")}));
  ASSERT_EQ(entries.size(), 3u);
  const char* families[] = {"Alpha", "Beta", "Gamma"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(entries[i].FaceName, families[i]);
    // In a collection the file name is made from the family; a single face keeps the name passed
    // to the parser.
    EXPECT_EQ(entries[i].FontFileName, std::string(families[i]) + ".ttf");
    EXPECT_EQ(entries[i].PostScriptName, std::string(families[i]) + "-PS");
  }
}

TEST_F(FontTableTest, NamesStyleAndPitchOfASingleFace) {
  FakeFace f = Face(u"Sample Gothic", u"サンプルゴシック");
  f.MacStyle = 3;
  // With the three real names there are 303 records. A count cut to eight bits would be 47, all of
  // them filler, and the face would have no name.
  f.FillerNames = 300;  // more than 255 records are read in full
  const auto entries = Parse(FaceBytes(f, 0));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].FaceName, "サンプルゴシック");
  EXPECT_EQ(entries[0].EnglishName, "Sample Gothic");
  EXPECT_EQ(entries[0].FontFileName, "face.ttf");
  EXPECT_EQ(entries[0].BoldFlag, 1);
  EXPECT_EQ(entries[0].ItalicFlag, 1);
  EXPECT_EQ(entries[0].PitchFlags, PitchFixed | FamilyModern);
}

TEST_F(FontTableTest, PitchAndFamilyFollowThePanoseClass) {
  // A proportion of 9 gives the fixed modern pitch even though the serif value 11 alone means sans
  // serif, as the second row shows.
  struct Case { std::uint8_t panose[4]; std::int32_t pitch; } cases[] = {
      {{2, 11, 6, 9}, PitchFixed | FamilyModern},       // monospaced
      {{2, 11, 6, 3}, PitchVariable | FamilySwiss},     // sans serif
      {{2, 2, 6, 3}, PitchVariable | FamilyRoman},      // serif
      {{3, 0, 0, 0}, PitchVariable | FamilyScript},
      {{5, 0, 0, 0}, PitchVariable | FamilyDecorative},
      {{0, 0, 0, 0}, PitchVariable | FamilyDontCare},
  };
  for (const auto& c : cases) {
    FakeFace f = Face(u"P");
    std::copy(c.panose, c.panose + 4, f.Panose);
    const auto entries = Parse(FaceBytes(f, 0));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].PitchFlags, c.pitch) << int(c.panose[0]) << " " << int(c.panose[1]);
  }
}

// The first family record read supplies both names, and a later Japanese one replaces only the
// face name: Uni followed by 和名 gives the face 和名 with the English name Uni.
TEST_F(FontTableTest, NameRecordPrecedence) {
  struct Case { std::vector<FakeName> names; const char* face; const char* english; const char* ps; } cases[] = {
      // Japanese first: the English record then only fills what is missing.
      {{{0x411, 1, u"日本語名"}, {0x409, 1, u"English"}}, "日本語名", "日本語名", ""},
      // A non-Unicode English family does not replace a Unicode Japanese one.
      {{{0x409, 1, u"Uni"}, {0x411, 1, u"和名"}, {0x409, 1, u"Symbol", 0}}, "和名", "Uni", ""},
      // A later non-Unicode PostScript record never replaces a Unicode one...
      {{{0x409, 1, u"F"}, {0x409, 6, u"Uni-PS"}, {0x409, 6, u"Sym-PS", 0}}, "F", "F", "Uni-PS"},
      // ...but a Unicode one replaces anything.
      {{{0x409, 1, u"F"}, {0x409, 6, u"Sym-PS", 0}, {0x411, 6, u"Uni-PS"}}, "F", "F", "Uni-PS"},
      // Other platforms and languages are not read.
      {{{0x407, 1, u"Deutsch"}, {0x409, 1, u"F", 1, 1}, {0x409, 1, u"G"}}, "G", "G", ""},
  };
  for (const auto& c : cases) {
    FakeFace f;
    f.Names = c.names;
    const auto entries = Parse(FaceBytes(f, 0));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].FaceName, c.face);
    EXPECT_EQ(entries[0].EnglishName, c.english);
    EXPECT_EQ(entries[0].PostScriptName, c.ps);
  }
}

TEST_F(FontTableTest, FacesWithoutTheNeededTablesOrNamesAddNothing) {
  FakeFace noOs2 = Face(u"NoOs2");
  noOs2.WithOs2 = false;
  FakeFace noNames;
  noNames.Names = {{0x407, 1, u"Deutsch"}};
  // A face that lacks a table or a usable name is skipped, yet the parse still counts as
  // successful.
  EXPECT_TRUE(Parse(FaceBytes(noOs2, 0)).empty());
  EXPECT_TRUE(Parse(FaceBytes(noNames, 0)).empty());
}

TEST_F(FontTableTest, DamagedFilesFailCleanlyAndKeepTheFacesBefore) {
  const auto good = FaceBytes(Face(u"Good"), 0);
  auto truncated = good;
  // The table has 78 bytes, so 28 are left, and PANOSE would start at byte 32.
  truncated.resize(good.size() - 50);  // the OS/2 table ends before its PANOSE bytes
  auto hugeCollection = Collection({Face(u"A")});
  // Bytes 8 to 11 hold the number of faces, which becomes 0x7F000001.
  hugeCollection[8] = 0x7F;  // numFonts far beyond the file
  auto badSecond = Collection({Face(u"First"), Face(u"Second")});
  // The second face's offset takes bytes 16 to 19. Setting its two low bytes makes it at least
  // 65535, while the first offset, in bytes 12 to 15, stays intact.
  badSecond[19] = 0xFF;  // second face offset points past the end
  badSecond[18] = 0xFF;
  EXPECT_TRUE(Parse(truncated, false).empty());
  EXPECT_TRUE(Parse(hugeCollection, false).empty());
  EXPECT_TRUE(Parse({0x74, 0x74, 0x63}, false).empty());
  const auto firstOnly = Parse(badSecond, false);
  ASSERT_EQ(firstOnly.size(), 1u);
  EXPECT_EQ(firstOnly[0].FaceName, "First");
}

TEST_F(FontTableTest, TwinsAndValidationKeepSelectableFaces) {
  std::vector<TFontTable> entries = {Named("IPAゴシック", "IPAGothic"), Named("No Such Face", "No Such Face")};
  entries[0].PitchFlags = PitchFixed | FamilyModern;
  AddVerticalTwins(entries);
  // Twins are appended behind all the originals, so the twin of entry 0 is entry 2.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[2].FaceName, "@IPAゴシック");
  EXPECT_EQ(entries[2].EnglishNameLower, "@ipagothic");
  EXPECT_EQ(entries[0].FaceNameLower, "ipaゴシック");
  // Drops the face that is not installed together with its twin, and keeps the order of the rest.
  KeepSelectableFaces(entries);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].FaceName, "IPAゴシック");
  EXPECT_EQ(entries[1].FaceName, "@IPAゴシック");
  EXPECT_EQ(entries[1].PitchFlags, 0x8031);
  EXPECT_EQ(entries[1].VariablePitch, 0);
}

TEST_F(FontTableTest, MissingNamesGiveTheMsGothicDefault) {
  // Mode 0 answers a miss with the requested name and the remaining MS Gothic values; mode 1
  // answers with an empty entry, so a caller can tell that the face is missing.
  struct Case { const char* name; std::uint8_t mode; const char* face; const char* english; } cases[] = {
      {"ＭＳ 明朝", 0, "ＭＳ 明朝", "ＭＳ 明朝"},
      {"@Missing", 0, "@Missing", "@Missing"},
      {"Missing", 1, "", ""},
  };
  for (const auto& c : cases) {
    TFontTable e;
    GetFontTableByFaceName(c.name, c.mode, e);
    EXPECT_EQ(e.FaceName, c.face);
    EXPECT_EQ(e.EnglishName, c.english);
    EXPECT_EQ(e.PostScriptName, c.mode ? "" : "MS-Gothic");
    EXPECT_EQ(e.FontFileName, c.mode ? "" : "MS Gothic.ttf");
    EXPECT_EQ(e.PitchFlags, c.mode ? 0 : 0x8031);
    EXPECT_EQ(e.VariablePitch, c.mode ? 0 : 1);
  }
  TFontTable e;
  // Unlike the lookup by face name, this one returns the default's own names and carries over only
  // the leading @.
  GetFontTableByEnglishName("@Missing", e);
  EXPECT_EQ(e.FaceName, "@ＭＳ ゴシック");
  EXPECT_EQ(e.EnglishName, "@MS Gothic");
  EXPECT_EQ(e.VariablePitch, 0);
}

TEST_F(FontTableTest, LookupsFindByNameAndMoveFacesInUseToTheFront) {
  std::vector<TFontTable> entries = {Named("A", "Alpha"), Named("Ｂ書体", "Beta"), Named("C", "Gamma"),
                                     Named("D", "Delta")};
  AddVerticalTwins(entries);
  // Cuts the twins off again; the call above was needed for the folded names that lookups ignoring
  // case compare.
  entries.resize(4);
  InstallFontTable(entries);
  TFontTable e;
  GetFontTableByFaceName("C", 0, e);
  EXPECT_EQ(e.EnglishName, "Gamma");
  EXPECT_EQ(e.UsedFlag, 0);  // the copy is taken before the entry is marked
  GetFontTableByAnyName("aLPHA", e);
  EXPECT_EQ(e.FaceName, "A");
  GetFontTableByAnyName("ｂ書体", e);  // full-width letters fold too
  EXPECT_EQ(e.EnglishName, "Beta");
  GetFontTableByFaceName("c", 0, e);  // face names are exact
  // A value of 1 shows the miss here: it belongs to the entry made up for a missing face.
  EXPECT_EQ(e.VariablePitch, 1);
  GetFontTableByEnglishName("DELTA", e);  // found, not promoted
  EXPECT_EQ(e.FaceName, "D");
  std::string order;
  for (const TFontTable& t : FontTableItems()) order += t.FaceName + (t.UsedFlag ? "* " : " ");
  // Faces in use stand in the order of their first lookup, C, A, Ｂ書体, and D keeps its place behind
  // them without a mark.
  EXPECT_EQ(order, "C* A* Ｂ書体* D ");
  GetFontTableByAnyName("nothing", e);
  EXPECT_EQ(e.FaceName, "nothing");
  EXPECT_EQ(e.EnglishName, "nothing");
}

// The in-place lookups give the entries the copying ones give, null where those give
// a missing face's entry, and move the faces in use to the front in the same order.
TEST_F(FontTableTest, InPlaceLookupsFindAndPromoteAsTheCopyingOnes) {
  std::vector<TFontTable> entries = {Named("A", "Alpha"), Named("Ｂ書体", "Beta"), Named("C", "Gamma"),
                                     Named("D", "Delta"), Named("E", "Epsilon")};
  AddVerticalTwins(entries);  // which also folds the names the lookups compare
  entries.resize(5);
  entries[3].VariablePitch = 1;
  // Repeated names show that a face already in use does not move again; "c" misses because face
  // names are compared exactly.
  struct Lookup { bool any; const char* name; } lookups[] = {
      {false, "D"}, {true, "gamma"}, {true, "gamma"}, {false, "c"}, {true, "ｂ書体"}, {false, "Missing"},
      {true, "E"},  {false, "D"},    {true, "alpha"}, {true, "nothing"}, {false, "A"}};
  auto order = [] {
    std::string o;
    for (const TFontTable& t : FontTableItems()) o += t.FaceName + (t.UsedFlag ? "* " : " ");
    return o;
  };
  std::vector<std::string> copied, inPlace, copiedOrder, inPlaceOrder;
  InstallFontTable(entries);
  for (const Lookup& l : lookups) {
    TFontTable e;
    if (l.any) GetFontTableByAnyName(l.name, e);
    else GetFontTableByFaceName(l.name, 0, e);
    copied.push_back(e.FaceName + "|" + e.EnglishName + "|" + std::to_string(e.VariablePitch));
    copiedOrder.push_back(order());
  }
  // Installing the list again undoes the moves and marks of the first pass, so both passes start
  // from the same order.
  InstallFontTable(entries);
  for (const Lookup& l : lookups) {
    const TFontTable* e = l.any ? FindFontTableByAnyName(l.name) : FindFontTableByFaceName(l.name);
    // A null result is written as the entry the copying lookup makes up for a miss: "c" becomes
    // "c|c|1".
    inPlace.push_back(e != nullptr ? e->FaceName + "|" + e->EnglishName + "|" + std::to_string(e->VariablePitch)
                                   : std::string(l.name) + "|" + l.name + "|1");
    // The order is recorded after each lookup, since an equal final order could hide a difference
    // on the way.
    inPlaceOrder.push_back(order());
  }
  EXPECT_EQ(inPlace, copied);
  EXPECT_EQ(inPlaceOrder, copiedOrder);
  EXPECT_EQ(copiedOrder.back(), "D* C* Ｂ書体* E* A* ");
}

// The thumbnail reads measure texts on their thread while the interface thread draws
// texts: two threads looking faces up at once, each face's first lookup moving it to
// the faces in use, get every entry whole and right, and the entry one thread holds
// stays the same while the other's lookups move faces.
TEST_F(FontTableTest, LookupsOnTwoThreadsAtOnceGetTheirOwnEntries) {
  constexpr int Faces = 300;
  std::vector<TFontTable> entries;
  for (int i = 0; i < Faces; ++i) entries.push_back(Named("F" + std::to_string(i), "Face" + std::to_string(i)));
  AddVerticalTwins(entries);
  entries.resize(Faces);
  for (int round = 0; round < 20; ++round) {
    // A fresh table in each round clears the used marks, so the lookups move faces again.
    InstallFontTable(entries);
    std::atomic<int> wrong{0};
    // One thread from the last face down by face name, the other from the first up by
    // English name, so that each moves faces the other is about to look at.
    auto look = [&](bool Down) {
      for (int k = 0; k < Faces; ++k) {
        const int i = Down ? Faces - 1 - k : k;
        const std::string face = "F" + std::to_string(i), english = "face" + std::to_string(i);
        // The pointer is kept across the second lookup and checked only after it, while the other
        // thread may be moving entries. The English name is given in lower case, so folding is
        // exercised too.
        const TFontTable* e = Down ? FindFontTableByFaceName(face) : FindFontTableByAnyName(english);
        TFontTable copy;
        if (Down) GetFontTableByAnyName(english, copy);
        else GetFontTableByFaceName(face, 0, copy);
        // Both threads only count mismatches in the atomic; the count is judged after they have
        // finished.
        if (e == nullptr || e->FaceName != face || e->EnglishName != "Face" + std::to_string(i) ||
            copy.FaceName != face)
          ++wrong;
      }
    };
    std::thread other(look, true);
    look(false);
    // The join has to come before the assertion: a failing ASSERT returns from the test, and
    // destroying a thread that is still joinable terminates the program.
    other.join();
    ASSERT_EQ(wrong.load(), 0) << "round " << round;
    // Every face was looked up: all are in use, each once.
    const std::vector<TFontTable> items = FontTableItems();
    ASSERT_EQ(items.size(), std::size_t(Faces));
    std::set<std::string> names;
    for (const TFontTable& t : items) {
      EXPECT_EQ(t.UsedFlag, 1);
      names.insert(t.FaceName);
    }
    // The set merges equal names, so 300 names among 300 entries mean that no face was lost or
    // doubled while being moved.
    EXPECT_EQ(names.size(), std::size_t(Faces));
  }
}

TEST_F(FontTableTest, BuiltFromTheInstalledFonts) {
  // Clears beeps recorded earlier, so that those checked below can only come from this build.
  ResetMessageBoxTestState();
  BuildFontTable();
  EXPECT_TRUE(SoundedBeeps().empty());  // every installed font file parsed
  // A vertical twin has the @ in its face and English names, but shares the PostScript name and
  // file of the upright face.
  struct Case { const char* face; const char* english; const char* ps; const char* file; int pitch; } cases[] = {
      {"IPAゴシック", "IPAGothic", "IPAGothic", "ipag.ttf", 0x8031},
      {"IPA Pゴシック", "IPAPGothic", "IPAPGothic", "ipagp.ttf", 0x8022},
      {"IPA明朝", "IPAMincho", "IPAMincho", "ipam.ttf", 0x8031},
      {"@IPA P明朝", "@IPAPMincho", "IPAPMincho", "ipamp.ttf", 0x8012},
      // The Windows faces stand on the IPA faces.
      {"ＭＳ ゴシック", "MS Gothic", "MS-Gothic", "MS Gothic.ttf", 0x8031},
      {"@ＭＳ Ｐ明朝", "@MS PMincho", "MS-PMincho", "MS PMincho.ttf", 0x8012},
  };
  for (const auto& c : cases) {
    TFontTable e;
    // Mode 1 is needed here: in mode 0 a missing ＭＳ ゴシック would still come back with MS-Gothic and
    // MS Gothic.ttf, and those checks would pass without the face.
    GetFontTableByFaceName(c.face, 1, e);
    EXPECT_EQ(e.EnglishName, c.english) << c.face;
    EXPECT_EQ(e.PostScriptName, c.ps) << c.face;
    EXPECT_EQ(e.FontFileName, c.file) << c.face;
    EXPECT_EQ(e.PitchFlags, c.pitch) << c.face;
    // Bit 2 of the pitch marks a variable pitch: 0x8022 has it set and gives 1, 0x8031 does not
    // and gives 0.
    EXPECT_EQ(e.VariablePitch, (c.pitch & 2) ? 1 : 0) << c.face;
  }
  TFontTable e;
  GetFontTableByAnyName("ipagothic", e);
  EXPECT_EQ(e.FaceName, "IPAゴシック");
  // This font is optional on the machine, so its checks run only where it is installed.
  if (IsInstalledFontFamily(QStringLiteral("DejaVu Sans"))) {
    GetFontTableByFaceName("DejaVu Sans", 1, e);
    EXPECT_EQ(e.FaceName, "DejaVu Sans");
    GetFontTableByFaceName("@DejaVu Sans", 1, e);  // no vertical form
    EXPECT_EQ(e.FaceName, "");
  }
}
