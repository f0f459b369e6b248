// The text replacement list.
#include "exchange/jww/text_replace_list.h"

#include <gtest/gtest.h>

#include "platform/scratch_folder.h"

namespace {

// Holds a string pool and a record array that belong together: a record stores only a pool id, so
// the tests read texts back through the pool after the replacement has run. Record indexes start
// at 1.
class TextReplaceTest : public ::testing::Test {
protected:
  // The count after the append doubles as the 1-based index of the new record, so the first call
  // returns 1.
  std::int32_t AddText(const std::string& S) {
    TCadRec r;
    r.Kind = CadKind::Text;
    r.TextId = StrPoolAdd(Pool, S);
    Recs.Append(r);
    return Recs.Count();
  }
  std::string TextOf(std::int32_t I) const { return *Pool.Find(Recs[I].TextId); }
  TStrPool Pool;
  TAry_CadRec Recs;
};

// For "A","B" the separator of quote, comma, quote begins at character 3, so the new text starts
// at character 6 and ends before the closing quote. Without a separator the old text is empty,
// while the new text still loses its last character.
TEST_F(TextReplaceTest, SplitsLinesAtTheFirstSeparator) {
  const struct {
    const char* Line;
    const char* Old;
    const char* New;
  } cases[] = {
      {"\"A\",\"B\"", "A", "B"},
      {"\"壁\",\"柱\"", "壁", "柱"},
      {"\"a\",\"b\",\"c\"", "a", "b\",\"c"},
      {"\"old\",\"\"", "old", ""},
      {"\"\",\"x\"", "", "x"},
      {"no separator", "", " separato"},  // from the third character
      {"x", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    std::string o, n;
    SplitReplaceLine(c.Line, o, n);
    EXPECT_EQ(o, c.Old) << c.Line;
    EXPECT_EQ(n, c.New) << c.Line;
  }
}

TEST_F(TextReplaceTest, TheFirstMatchingLineWinsAndNothingChains) {
  const std::int32_t a = AddText("A"), b = AddText("B"), e = AddText("E"), f = AddText("{\\fX;F}"), g = AddText("a");
  TCadRec line;
  line.Kind = CadKind::Line;
  line.TextId = 0;
  Recs.Append(line);
  // The second line for A and the line for B are there to catch a pass that goes on after its
  // first match.
  const TTextReplaceList list = {"\"A\",\"B\"", "\"A\",\"C\"", "\"B\",\"D\"", "\"E\",\"\"", "\"F\",\"G\""};
  ApplyTextReplaceList(list, Recs.Count(), Recs, Pool);
  EXPECT_EQ(TextOf(a), "B");    // not C, and not D afterwards
  EXPECT_EQ(TextOf(b), "D");
  EXPECT_EQ(TextOf(e), " ");    // an empty new text leaves one blank
  EXPECT_EQ(TextOf(f), "{\\fX;F}");  // formatting codes are part of the text
  EXPECT_EQ(TextOf(g), "a");    // case counts
  // Five texts come first, so the line record is number 6. Its kind is not Text, so its id must
  // stay as it was.
  EXPECT_EQ(Recs[6].TextId, 0);
}

TEST_F(TextReplaceTest, OnlyRecordsUpToTheCountAreReplaced) {
  AddText("A");
  const std::int32_t second = AddText("A");
  ApplyTextReplaceList({"\"A\",\"Z\""}, 1, Recs, Pool);
  EXPECT_EQ(TextOf(1), "Z");
  EXPECT_EQ(TextOf(second), "A");
}

TEST_F(TextReplaceTest, LoadsNonEmptyLinesAndKeepsTheListWithoutAFile) {
  TScratchFolder dir;
  // Mixes both line endings with blank lines, of which only the two filled lines may survive.
  dir.Put("list.txt", "\"A\",\"B\"\r\n\r\n\"C\",\"D\"\n\n");
  TTextReplaceList list = {"old"};
  LoadTextReplaceList(dir.Path("missing.txt"), list);
  EXPECT_EQ(list, TTextReplaceList{"old"});
  // A file that exists replaces the list instead of adding to it, so the entry "old" is gone.
  LoadTextReplaceList(dir.Path("list.txt"), list);
  EXPECT_EQ(list, (TTextReplaceList{"\"A\",\"B\"", "\"C\",\"D\""}));
}

}  // namespace
