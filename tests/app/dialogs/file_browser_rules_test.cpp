// The file browser's plain rules: the filter items of both modes, the masks, which chosen
// files are taken, the read-scale texts and the trailing backslash of folder items.
#include <gtest/gtest.h>

#include "app/dialogs/file_browser/thum_settings.h"

namespace {

using Items = std::vector<std::string>;

// The first argument chooses insert mode, the second tells whether a DWG converter is there. The
// whole list is compared, order included, because the tests below use positions in it. With a
// converter the DWG item goes to index 2 in both modes, right after DXF, and everything behind it
// moves down by one.
TEST(FileBrowserRules, FilterItemsOfBothModesWithAndWithoutAConverter) {
  const Items open = {"Kivado ファイル (*.kvd)", "Autodesk Drawing Interchange (*.dxf)", "SXFﾌｧｲﾙ (*.p21)",
                      "SXFﾌｧｲﾙ (*.sfc)", "JW_CAD Win (*.jww)", "JW_CAD Dos (*.jwc)", "すべてのファイル (*.*)"};
  EXPECT_EQ(ThumFilterItems(false, false), open);
  Items openDwg = open;
  openDwg.insert(openDwg.begin() + 2, "Autocad Drawing (*.dwg)");
  EXPECT_EQ(ThumFilterItems(false, true), openDwg);
  const Items insert = {"Kivado perts ファイル (*.kvp)", "Autodesk Drawing Interchange (*.dxf)",
                        "JW_CAD Win (*.jww)", "JW_CAD Dos (*.jwc)", "JW_CAD Dos 図形ファイル (*.jwk)",
                        "Windows OS/2 ビットマップファイル (*.bmp)", "JPEGファイル (*.jpg)",
                        "Windows メタファイル (*.wmf)", "Windows エンハンスドメタファイル (*.emf)",
                        "CompuServe Graphics Interchange (*.gif)", "Portable Network Graphics (*.png)",
                        "アイコンファイル (*.ico)", "すべてのファイル (*.*)"};
  EXPECT_EQ(ThumFilterItems(true, false), insert);
  Items insertDwg = insert;
  insertDwg.insert(insertDwg.begin() + 2, "Autocad Drawing (*.dwg)");
  EXPECT_EQ(ThumFilterItems(true, true), insertDwg);
}

// The index is a position in the list passed in, so one kind can have different indexes. Kind 10,
// the JPEG item, is at 7 here because the DWG item stands before it; without a converter it would
// be 6. A kind with no item in the list, such as -1 or 20, falls back to index 0.
TEST(FileBrowserRules, AKindSelectsItsItemOrTheFirst) {
  const Items open = ThumFilterItems(false, false), insert = ThumFilterItems(true, true);
  struct TCase { const Items* List; std::int32_t Kind; int Index; };
  const TCase cases[] = {
      {&open, 1, 0},   {&open, 2, 1},    {&open, 3, 0} /* no converter: no DWG item */, {&open, 7, 5},
      {&open, 16, 0},  {&open, 17, 0},   {&open, 18, 0}, {&open, 19, 0} /* parts: insert only */,
      {&insert, 19, 0}, {&insert, 3, 2}, {&insert, 10, 7}, {&insert, 4, 0} /* no SXF in insert mode */,
      {&insert, -1, 0}, {&insert, 20, 0},
  };
  for (const TCase& c : cases) EXPECT_EQ(ThumFilterIndexOfKind(*c.List, c.Kind), c.Index) << c.Kind;
}

// ThumKindOfMask puts the extension in capitals, while ThumKindOfItem leaves it as written in the
// item. Code comparing the two has to allow for that.
TEST(FileBrowserRules, MasksAndKindsOfItems) {
  EXPECT_EQ(ThumFilterMask("Autodesk Drawing Interchange (*.dxf)"), "*.dxf");
  EXPECT_EQ(ThumFilterMask("すべてのファイル (*.*)"), "*.*");
  EXPECT_EQ(ThumKindOfMask("*.dxf"), "DXF");
  EXPECT_EQ(ThumKindOfMask("*.*"), "*");
  EXPECT_EQ(ThumKindOfItem("Kivado ファイル (*.kvd)"), "kvd");
  EXPECT_EQ(ThumListMasks("*.jpg"), (Items{"*.jpg", "*.jpeg"}));
  // The mask passed in keeps its case; just the added JPEG alias is in small letters.
  EXPECT_EQ(ThumListMasks("*.JPG"), (Items{"*.JPG", "*.jpeg"}));
  EXPECT_EQ(ThumListMasks("*.png"), (Items{"*.png"}));
}

// Acceptance is wider than the filter list: .jwk and .kvp have no item in open mode and are still
// taken there. A .dwg needs the converter flag, and .kvd is refused in insert mode.
TEST(FileBrowserRules, WhichChosenFilesAreTaken) {
  struct TCase { const char* Name; bool Insert, Dwg, Taken; };
  const TCase cases[] = {
      {"a.kvd", false, false, true},  {"a.KVD", true, false, false}, {"a.p21", false, false, true},
      {"a.sfc", true, false, false},  {"a.dwg", false, false, false}, {"a.DWG", true, true, true},
      {"a.dxf", true, false, true},   {"a.jwk", false, false, true},  {"a.kvp", false, false, true},
      {"a.png", false, false, false}, {"a.PNG", true, false, true},   {"a.jpeg", true, false, true},
      {"a.ico", true, false, true},   {"a.txt", true, true, false},   {"noext", false, false, false},
  };
  for (const TCase& c : cases) EXPECT_EQ(ThumAcceptsFile(c.Name, c.Insert, c.Dwg), c.Taken) << c.Name << c.Insert;
}

// Each half is put right separately. A zero or missing half becomes 1, so "0/7" keeps its 7. The
// numerator stops at 1000, the denominator at 10000000, and trailing zeros of a fraction go.
TEST(FileBrowserRules, ScaleTextsAreNormalised) {
  struct TCase { const char* In; const char* Out; };
  const TCase cases[] = {{"1/50", "1/50"}, {"3", "3/1"},       {"2.50/4", "2.5/4"}, {"1/0", "1/1"},
                         {"0/7", "1/7"},   {"5000/1", "1000/1"}, {"1/99999999", "1/10000000"}, {"", "1/1"}};
  for (const TCase& c : cases) EXPECT_EQ(NormaliseThumScaleText(c.In), c.Out) << c.In;
}

TEST(FileBrowserRules, ATrailByteOfFiveCIsNoBackslash) {
  EXPECT_EQ(WithTrailingBackslash("\\data\\kvd"), "\\data\\kvd\\");
  EXPECT_EQ(WithTrailingBackslash("\\data\\kvd\\"), "\\data\\kvd\\");
  // "表" is 0x95 0x5C in Shift-JIS: its second byte is no delimiter.
  EXPECT_EQ(WithTrailingBackslash("\\data\\表"), "\\data\\表\\");
  // An empty path stays empty; a lone backslash would turn "no folder" into the root.
  EXPECT_EQ(WithTrailingBackslash(""), "");
}

}  // namespace
