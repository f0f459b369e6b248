/*
 * Checks the functions that take apart, join, convert and compare paths held as text, mostly
 * through tables whose failures print the input. Program paths use backslashes and may start with
 * a drive letter; system paths use slashes and UTF-8. Characters whose second byte equals a
 * backslash run through nearly all the tests, because a search byte by byte would split them in
 * the middle.
 */
#include "platform/program_path.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

// "表" is 95 5C and "ソ" 83 5C in Shift-JIS: their trail byte is the backslash byte.

TEST(ProgramPathTest, PartsOfAPath) {
  // The folder part keeps its delimiter, so folder and name joined give the path back. A colon
  // ends the folder part too, and a dot counts as an extension only within the name: sub.x lends
  // none to "file".
  struct Case { std::string path, dir, name, ext; } cases[] = {
      {"C:\\dir\\file.kvd", "C:\\dir\\", "file.kvd", ".kvd"},
      {"dir\\sub.x\\file", "dir\\sub.x\\", "file", ""},
      {"\\表", "\\", "表", ""},                         // 95 5C is no delimiter
      {"C:\\ソ\\図.kvd", "C:\\ソ\\", "図.kvd", ".kvd"},
      {"a/b.c/d.e", "a/b.c/", "d.e", ".e"},
      {"C:file.txt", "C:", "file.txt", ".txt"},
      {"noext", "", "noext", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.path), c.dir) << c.path;
    EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
    EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
  }
  EXPECT_EQ(ChangeFileExt("C:\\a.b\\図面.kvd", ".dxf"), "C:\\a.b\\図面.dxf");
  // The only dot is in the folder's name, so the new extension is added at the end and nothing is
  // cut off.
  EXPECT_EQ(ChangeFileExt("C:\\a.b\\表", ".bak"), "C:\\a.b\\表.bak");
  EXPECT_EQ(ChangeFileExt("x.kvd", ""), "x");
  EXPECT_EQ(ExtractFileDir("C:\\a\\b.kvd"), "C:\\a");
  // Unlike ExtractFilePath this drops the delimiter, except where it is the root itself.
  EXPECT_EQ(ExtractFileDir("\\b.kvd"), "\\");
}

TEST(ProgramPathTest, TrailingDelimiterIsCharacterAware) {
  // The last byte is 5C but belongs to the character, so a delimiter is still added; the removal
  // below must likewise leave it alone.
  EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\表"), "C:\\表\\");
  EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\dir\\"), "C:\\dir\\");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("C:\\表"), "C:\\表");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("C:\\dir\\"), "C:\\dir");
  // Removing the root's only character would turn it into an empty path.
  EXPECT_EQ(ExcludeTrailingPathDelimiter("\\"), "\\");
  EXPECT_TRUE(EndsWithPathDelimiter("a/"));
  EXPECT_FALSE(EndsWithPathDelimiter("ソ"));
}

TEST(ProgramPathTest, OsMapping) {
  // The drive letter is dropped, whichever it is, so the way back cannot restore it: a system path
  // returns as a rooted path without a drive.
  struct Case { std::string program, os; } cases[] = {
      {"C:\\dir\\file.kvd", "/dir/file.kvd"},
      {"d:\\x", "/x"},
      {"dir\\file", "dir/file"},
      {"\\home\\u\\表ソ.kvd", "/home/u/\xE8\xA1\xA8\xE3\x82\xBD.kvd"},
      {"a/b", "a/b"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgramPathToOsPath(c.program), c.os) << c.program;
  EXPECT_EQ(OsPathToProgramPath("/home/u/\xE8\xA1\xA8\xE3\x82\xBD.kvd"), "\\home\\u\\表ソ.kvd");
  std::string back;
  // The result tells whether the system name has a faithful program form. A backslash inside a
  // name has none, as it would read back as a delimiter.
  EXPECT_TRUE(OsPathToProgramPathExact("/tmp/\xE5\x9B\xB3", back));
  EXPECT_EQ(back, "\\tmp\\図");
  EXPECT_FALSE(OsPathToProgramPathExact("/tmp/caf\xC3\xA9", back));  // é
  EXPECT_FALSE(OsPathToProgramPathExact("/tmp/a\\b", back));         // a backslash in a name
}

// What the user reads: the delimiters of this system; the 5C trail bytes stay.
TEST(ProgramPathTest, ShownTextsUseSlashes) {
  // Only the delimiters change; unlike the mapping to a system path, the drive letter stays and
  // the text around a path is kept.
  struct Case { std::string text, shown; } cases[] = {
      {"\\home\\u\\図面\\plan1.kvd", "/home/u/図面/plan1.kvd"},
      {"[\\表\\ソ.kvd]を開けません", "[/表/ソ.kvd]を開けません"},  // 95 5C and 83 5C kept
      {"C:\\a\\b", "C:/a/b"},
      {"no path", "no path"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownPathText(c.text), c.shown) << c.text;
}

TEST(ProgramPathTest, NormalizeExpandRelative) {
  EXPECT_EQ(NormalizeProgramPath("C:\\a\\.\\b\\..\\c\\\\d"), "C:\\a\\c\\d");
  EXPECT_EQ(NormalizeProgramPath("\\..\\a"), "\\a");
  // The first ".." has nothing to cancel and stays, "a" is cancelled by the next, and the third
  // stays as well. Above, a rooted path drops such a ".." since the root has no parent.
  EXPECT_EQ(NormalizeProgramPath("..\\a\\..\\..\\b"), "..\\..\\b");
  EXPECT_EQ(NormalizeProgramPath("\\表\\..\\x\\"), "\\x\\");
  EXPECT_EQ(NormalizeProgramPath("a/b"), "a\\b");

  // A relative path is joined to the base and then normalized; a rooted one ignores the base, and
  // an empty one stays empty.
  EXPECT_EQ(ExpandProgramPath("C:\\base\\dir", "..\\x.kvd"), "C:\\base\\x.kvd");
  EXPECT_EQ(ExpandProgramPath("\\base\\ソ\\", "sub\\x.kvd"), "\\base\\ソ\\sub\\x.kvd");
  EXPECT_EQ(ExpandProgramPath("\\base", "\\other\\.\\x"), "\\other\\x");
  EXPECT_EQ(ExpandProgramPath("\\base", ""), "");

  EXPECT_EQ(RelativeProgramPath("C:\\a\\b\\", "C:\\a\\c\\x.kvd"), "..\\c\\x.kvd");
  // The base is a folder with or without a closing delimiter, and the drive letter's case does not
  // matter.
  EXPECT_EQ(RelativeProgramPath("C:\\a\\b", "c:\\a\\b\\d\\x.kvd"), "d\\x.kvd");
  EXPECT_EQ(RelativeProgramPath("\\表\\", "\\表\\x"), "x");
  EXPECT_EQ(RelativeProgramPath("C:\\a\\", "D:\\a\\x"), "D:\\a\\x");  // other drive
  EXPECT_EQ(RelativeProgramPath("C:\\a\\", "rel\\x"), "rel\\x");
  EXPECT_EQ(RelativeProgramPath("\\a\\b\\c\\", "\\x"), "..\\..\\..\\x");
  // Whole folder names are compared, not letters: "bc" and "b" share a beginning but not a folder,
  // so the way leads up one level first.
  EXPECT_EQ(RelativeProgramPath("\\a\\bc\\", "\\a\\b\\x"), "..\\b\\x");
}

TEST(ProgramPathTest, MasksFoldAsciiOnly) {
  struct Case { const char* name; const char* mask; bool match; } cases[] = {
      {"~Kivad1_2.TMP", "~Kivad*_*.TMP", true},
      {"~kivad1_2.tmp", "~Kivad*_*.TMP", true},
      {"~Kivad12.TMP", "~Kivad*_*.TMP", false},
      {"a.kvd", "*.*", true},
      {"abc", "a?c", true},
      {"a表c", "a?c", true},  // one double-byte character
      {"ab", "a?c", false},
      {"ソ", "ソ", true},
      {"ソ", "ゾ", false},
      {"x.kvd", "*.KVD", true},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesFileMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
  EXPECT_TRUE(HasWildcard("C:\\x\\*.TMP"));
  EXPECT_FALSE(HasWildcard("C:\\x\\a.TMP"));
  EXPECT_TRUE(SameTextAscii("abc表", "ABC表"));
}
