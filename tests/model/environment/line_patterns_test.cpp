/*
 * Checks the line pattern table: adding the auxiliary pattern, keeping DXF names distinct, closing
 * gaps, prefixing names with their drawing, and loading it all from LPat.Ini. A table and its
 * count belong together, and entries run from 1 to the count. The first tests build small tables
 * by hand and call one function each. The file tests write an LPat.Ini and then call
 * LoadLinePatterns, which leaves its result in the globals IniLinePats and IniLinePatCount.
 */
#include "model/environment/line_patterns.h"

#include <gtest/gtest.h>

#include "model/environment/draw_data.h"
#include "settings_test_env.h"
#include "support/test_support.h"

namespace {

// Sets only the number and the two names; dash lengths, stroke and flags keep the defaults of
// TLPat.
TLPat Pat(std::uint16_t No, const std::string& Name, const std::string& Dxf) {
  TLPat p;
  p.No = No;
  p.DataName = Name;
  p.DXFName = Dxf;
  return p;
}

// Fills patterns 1..N of a table.
TLinePatTable Table(std::initializer_list<TLPat> Pats, std::int32_t& Count) {
  // The count is raised before each store, so the first pattern lands in place 1, where the
  // functions under test expect it.
  TLinePatTable t;
  Count = 0;
  for (const TLPat& p : Pats) t[++Count] = p;
  return t;
}

std::string DxfNames(const TLinePatTable& T, std::int32_t Count) {
  std::string out;
  for (int i = 1; i <= Count; ++i) out += T[i].DXFName + (i < Count ? "," : "");
  return out;
}

std::string Read(const std::string& FixtureName) {
  // Opened without text mode, so line ends and code page 932 bytes reach the test unchanged.
  QFile f(QString::fromStdString(kvtest::DataPath("settings/" + FixtureName)));
  if (!f.open(QIODevice::ReadOnly)) return std::string();
  const QByteArray b = f.readAll();
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

}  // namespace

TEST(LinePatternsTest, AuxiliaryPatternTakesFifthPlace) {
  std::int32_t count = 0;
  // Four patterns stand before the user pattern, so the auxiliary one takes place 5 and pushes
  // "user" from 5 to 6.
  TLinePatTable t = Table({Pat(2, "破線", "DASHED"), Pat(3, "点線", "DOT"), Pat(4, "一点鎖線", "DASHDOT"),
                           Pat(5, "二点鎖線", "DIVIDE"), Pat(7, "user", "")},
                          count);
  AddAuxLinePattern(count, t);
  ASSERT_EQ(count, 6);
  EXPECT_EQ(t[5].No, 99);
  EXPECT_EQ(t[5].DataName, "補助線");
  EXPECT_EQ(t[5].DXFName, "HIDDEN");
  EXPECT_EQ(t[5].P1, 2000);
  EXPECT_EQ(t[5].P2, 2000);
  EXPECT_EQ(t[5].Stroke, 4000);
  EXPECT_EQ(t[6].No, 7);
  EXPECT_EQ(t[6].DXFName, "user");  // an empty DXF name takes the data name

  AddAuxLinePattern(count, t);  // already there: nothing happens
  EXPECT_EQ(count, 6);
}

TEST(LinePatternsTest, DuplicateDxfNamesOfUserPatternsGetNumbers) {
  // Names are compared without regard to case, and among user patterns the last one keeps its
  // name: ABC, ABC, abc becomes ABC(1), ABC(2), abc. HIDDEN comes last in each case because fewer
  // than four patterns precede it.
  struct Case { std::initializer_list<TLPat> pats; const char* names; } cases[] = {
      {{Pat(7, "a", "ABC"), Pat(8, "b", "ABC")}, "ABC(1),ABC,HIDDEN"},
      {{Pat(7, "a", "ABC"), Pat(8, "b", "ABC"), Pat(9, "c", "abc")}, "ABC(1),ABC(2),abc,HIDDEN"},
      // Standard patterns (numbers below 7) keep their names; the user pattern moves.
      {{Pat(2, "破線", "DASHED"), Pat(7, "x", "DASHED")}, "DASHED,DASHED(1),HIDDEN"},
      // A user pattern called like the auxiliary line must not write "HIDDEN".
      {{Pat(7, "補助線", "HIDDEN")}, "補助線(1),HIDDEN"},
  };
  for (const auto& c : cases) {
    std::int32_t count = 0;
    TLinePatTable t = Table(c.pats, count);
    AddAuxLinePattern(count, t);
    EXPECT_EQ(DxfNames(t, count), c.names);
  }
}

TEST(LinePatternsTest, FullTableKeepsItsPatterns) {
  std::int32_t count = MaxLinePats;
  TLinePatTable t;
  // Numbers start at 101, so no entry can pass for the auxiliary pattern, number 99. The names
  // differ too, leaving the full table as the only reason for not adding it.
  for (int i = 1; i <= MaxLinePats; ++i) t[i] = Pat(static_cast<std::uint16_t>(i + 100), "p", "P" + std::to_string(i));
  AddAuxLinePattern(count, t);
  EXPECT_EQ(count, MaxLinePats);
  EXPECT_EQ(t[MaxLinePats].No, MaxLinePats + 100);
}

TEST(LinePatternsTest, PackDropsEmptySlotsInOrder) {
  std::int32_t count = 0;
  // Number 0 marks an empty place even when a name is present, so four entries shrink to two and
  // the others keep their order.
  TLinePatTable t = Table({Pat(0, "x", ""), Pat(3, "a", ""), Pat(0, "y", ""), Pat(9, "b", "")}, count);
  PackLinePatterns(count, t);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(t[1].DataName, "a");
  EXPECT_EQ(t[2].DataName, "b");
}

TEST(LinePatternsTest, TakenOverPatternsAreNamedAfterTheirFile) {
  TDrawData env;
  env.LinePatCount = 2;
  env.LinePats[1] = Pat(7, "線A", "LA");
  // Only the pattern with Flag set is renamed. The prefix is the file name without folder and
  // extension, joined by "|" to both names.
  env.LinePats[1].Flag = 1;
  env.LinePats[2] = Pat(8, "線B", "LB");
  PrefixLinePatternNames("\\home\\u\\図面\\部品.kvd", env);
  EXPECT_EQ(env.LinePats[1].DataName, "部品|線A");
  EXPECT_EQ(env.LinePats[1].DXFName, "部品|LA");
  EXPECT_EQ(env.LinePats[2].DataName, "線B");
}

// Points the settings at the folder "set", where Put stores LPat.Ini. Put has to come before
// LoadLinePatterns; a test that skips it runs without the file.
class LinePatternFileTest : public ::testing::Test {
protected:
  void SetUp() override { Env.UseSettingsFolder("set"); }
  void Put(const std::string& Content) { Env.Folder().Put("set/LPat.Ini", Content); }
  kvtest::TSettingsTestEnv Env{false};
};

TEST_F(LinePatternFileTest, FourStandardSectionsGiveFivePatterns) {
  // The standard numbers 2 to 5 get fixed data names, so "x" and "y" are replaced, while a DXF
  // name from the file, MINE, is kept. The fifth section lies past DataCount and is ignored.
  Put("[Global]\r\nDataCount=4\r\n"
      "[Pat-1]\r\nNo=2\r\nDataName=x\r\np1=5000\r\np2=1000\r\nStroke=3500\r\n"
      "[Pat-2]\r\nNo=3\r\nDataName=y\r\n"
      "[Pat-3]\r\nNo=4\r\nDXFName=MINE\r\n"
      "[Pat-4]\r\nNo=5\r\nWDef=1\r\n"
      "[Pat-5]\r\nNo=8\r\nDataName=beyond the count\r\n");
  LoadLinePatterns();
  ASSERT_EQ(IniLinePatCount, 5);
  const char* names[] = {"破線", "点線", "一点鎖線", "二点鎖線", "補助線"};
  const char* dxf[] = {"DASHED", "DOT", "MINE", "DIVIDE", "HIDDEN"};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(IniLinePats[i].DataName, names[i - 1]) << i;
    EXPECT_EQ(IniLinePats[i].DXFName, dxf[i - 1]) << i;
  }
  EXPECT_EQ(IniLinePats[5].No, 99);
  EXPECT_EQ(IniLinePats[1].P1, 5000);
  EXPECT_EQ(IniLinePats[1].Stroke, 3500);
  EXPECT_EQ(IniLinePats[2].Stroke, 5000);  // the default
  EXPECT_TRUE(IniLinePats[4].WDef);
}

TEST_F(LinePatternFileTest, ADataCountBeyondTheSectionsStopsAtTheSectionsPresent) {
  Put(Read("LPatDataCountBeyondSections.Ini"));
  LoadLinePatterns();
  ASSERT_EQ(IniLinePatCount, 4);  // three sections, then the auxiliary pattern
  EXPECT_EQ(IniLinePats[1].P1, 5000);
  EXPECT_EQ(IniLinePats[2].DXFName, "DOTX");
  EXPECT_EQ(IniLinePats[3].No, 8);
  EXPECT_EQ(IniLinePats[3].Stroke, 1200);
  EXPECT_EQ(IniLinePats[4].No, 99);  // fewer than four before it: placed at the end
}

TEST_F(LinePatternFileTest, MissingFileGivesOnlyTheAuxiliaryPattern) {
  LoadLinePatterns();
  // The standard patterns are not made up when the file is missing.
  ASSERT_EQ(IniLinePatCount, 1);
  EXPECT_EQ(IniLinePats[1].No, 99);
}

TEST_F(LinePatternFileTest, UnusedSlotsDropOutAndUpperCaseDashKeysAreRead) {
  // The settings program writes "P1" ...; the keys are matched exactly, so both
  // spellings are read.
  Put("[Global]\r\nDataCount=6\r\n[Pat-1]\r\nNo=2\r\n[Pat-2]\r\nNo=3\r\n[Pat-3]\r\nNo=4\r\n[Pat-4]\r\nNo=5\r\n"
      "[Pat-5]\r\nNo=0\r\nDataName=empty\r\n[Pat-6]\r\nNo=7\r\nDataName=u\r\nP1=1500\r\nP2=500\r\n");
  LoadLinePatterns();
  // Dropping the section with No=0 leaves five patterns. The auxiliary one then enters at place 5
  // and moves the user pattern to 6, which brings the count back to six.
  ASSERT_EQ(IniLinePatCount, 6);
  EXPECT_EQ(IniLinePats[5].No, 99);
  EXPECT_EQ(IniLinePats[6].No, 7);
  EXPECT_EQ(IniLinePats[6].P1, 1500);
  EXPECT_EQ(IniLinePats[6].P2, 500);
}
