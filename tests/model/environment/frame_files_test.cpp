/*
 * Checks how a drawing frame record travels to and from its .kvf file, a sectioned key=value text
 * in code page 932, and how such files are listed and deleted. A sample record is written, then
 * read back both by the program's own readers and by a Python script, so that an encoding mistake
 * shared by writer and reader still shows. The listing and deleting tests plant files whose stored
 * name disagrees with their real name, because only the real name may decide which file is
 * touched. The rest covers full-width conversion, the item name table and the rule for plain
 * names.
 */
#include "model/environment/frame_files.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/program_path.h"
#include "platform/codepage.h"
#include "settings_test_env.h"
#include "support/test_support.h"

namespace {

using FrameEnv = kvtest::TSettingsTestEnv;

// A frame whose every field differs from the defaults, so that a key written or read
// under the wrong name shows.
TZuwaku SampleFrameRecord() {
  // Items count from 1. Most item values depend on n, so a mix-up between items shows, and later
  // tests can work out what to expect: item 1 has X = 10.5 + 1 = 11.5 and item 50 has PenNo = 255
  // - 50 = 205.
  TZuwaku f;
  f.PaperNo = 7;
  f.DataName = ToFullWidthText("A3-1");
  f.DataDrawSw = 1;
  f.DataFullName = "WAKU_A3.DXF";
  f.TextRotate = 0;
  f.ItemsDrawSw = 0;
  for (int n = 1; n <= FrameItemCount; ++n) {
    TZuWakuKmk& it = f.Items[std::size_t(n)];
    it.Enter = n % 2;
    it.X = 10.5 + n;
    it.Y = 0.25 * n;
    it.TextStyle = static_cast<std::uint8_t>(n);
    it.Height = 2.5;
    it.Width = 1.75;
    // 0.3 has no exact binary form, so the written digits must be enough to give back the
    // identical double.
    it.Spacing = 0.3;
    it.BasePoint = static_cast<std::uint8_t>(n % 9);
    it.FontName = "ＭＳ 明朝";
    it.Angle = -90;
    it.ColorUse = static_cast<std::uint8_t>(n % 3);
    it.Color = 0x00FF8040 + n;
    it.PenNo = static_cast<std::uint8_t>(255 - n);
  }
  return f;
}

// Compares field by field with exact equality, floating-point values included. A field added to
// the record has to be added here as well, or its loss goes unnoticed.
void ExpectSameFrame(const TZuwaku& A, const TZuwaku& B) {
  EXPECT_EQ(A.PaperNo, B.PaperNo);
  EXPECT_EQ(A.DataName, B.DataName);
  EXPECT_EQ(A.DataDrawSw, B.DataDrawSw);
  EXPECT_EQ(A.DataFullName, B.DataFullName);
  EXPECT_EQ(A.TextRotate, B.TextRotate);
  EXPECT_EQ(A.ItemsDrawSw, B.ItemsDrawSw);
  for (int n = 1; n <= FrameItemCount; ++n) {
    const TZuWakuKmk &a = A.Items[std::size_t(n)], &b = B.Items[std::size_t(n)];
    EXPECT_EQ(std::tie(a.Enter, a.X, a.Y, a.TextStyle, a.Height, a.Width, a.Spacing, a.BasePoint, a.FontName, a.Angle,
                       a.ColorUse, a.Color, a.PenNo),
              std::tie(b.Enter, b.X, b.Y, b.TextStyle, b.Height, b.Width, b.Spacing, b.BasePoint, b.FontName, b.Angle,
                       b.ColorUse, b.Color, b.PenNo))
        << "item " << n;
  }
}

// The file as Python's cp932 codec reads it: "section|key=value" lines (UTF-8).
QStringList ReadWithPython(const std::string& ProgramPath) {
  // The script remembers the last section header and puts it before each key line. It splits at CR
  // LF only, so a file with other line ends would fail the line count.
  const char* script =
      "import sys\n"
      "text = open(sys.argv[1], 'rb').read().decode('cp932')\n"
      "sec = ''\n"
      "for line in text.split('\\r\\n'):\n"
      "    if line.startswith('['): sec = line[1:-1]\n"
      "    elif '=' in line: print(sec + '|' + line)\n";
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"), QString::fromUtf8(script), QString::fromStdString(ProgramPathToOsPath(ProgramPath))});
  // If Python does not start, the output is empty and the caller's line count reports it.
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

TEST(FrameDataFileTest, WritesTheFullWidthNameEveryKeyAndShortestNumbers) {
  FrameEnv env;
  const std::string folder = IncludeTrailingPathDelimiter(env.Folder().Path());
  const std::string name = ToFullWidthText("A3-1");
  // These are the code page 932 bytes of four full-width characters, two bytes each; the hyphen
  // becomes 81 7C.
  EXPECT_EQ(kvtest::ToHex(name), "82 60 82 52 81 7C 82 50");
  ASSERT_TRUE(WriteFrameData(folder + name + ".kvf", SampleFrameRecord()));

  const std::vector<TFrameListEntry> listed = ListFrameFiles(folder);
  ASSERT_EQ(listed.size(), 1u);
  // The file name keeps the full-width stem, while the extension stays in single bytes: 2E 6B 76
  // 66 is ".kvf".
  EXPECT_EQ(kvtest::ToHex(listed[0].FileName), "82 60 82 52 81 7C 82 50 2E 6B 76 66");

  const QStringList lines = ReadWithPython(folder + name + ".kvf");
  // Six keys describe the frame and thirteen each item, one for every field that ExpectSameFrame
  // compares.
  EXPECT_EQ(lines.size(), 6 + 13 * FrameItemCount);
  const auto has = [&](const char* Line) { return lines.contains(QString::fromUtf8(Line)); };
  // The key is spelled with the full-width minus － inside デ－タ, and its brackets are half-width,
  // unlike those of the full path key below. Keys must keep this exact spelling for existing files
  // to be read.
  EXPECT_TRUE(has(u8"図枠情報|図枠デ－タ名(拡張子抜き)=Ａ３－１"));
  EXPECT_TRUE(has(u8"図枠情報|用紙サイズ番号=7"));
  EXPECT_TRUE(has(u8"図枠情報|枠デ－タ名（フルパス）=WAKU_A3.DXF"));
  EXPECT_TRUE(has(u8"図枠情報|枠文字列回転=0"));
  EXPECT_TRUE(has(u8"工事項目作図位置|1記入フラグ=1"));
  EXPECT_TRUE(has(u8"工事項目作図位置|2記入フラグ=0"));
  EXPECT_TRUE(has(u8"工事項目作図位置|1Ｘ座標=11.5"));
  EXPECT_TRUE(has(u8"工事項目作図位置|3Ｙ座標=0.75"));
  EXPECT_TRUE(has(u8"工事項目作図位置|1文字幅=1.75"));
  EXPECT_TRUE(has(u8"工事項目作図位置|1文字角度=-90"));
  EXPECT_TRUE(has(u8"工事項目作図位置|50ペン番号=205"));
  EXPECT_TRUE(has(u8"工事項目作図位置|50文字フォント=ＭＳ 明朝"));
}

TEST(FrameDataFileTest, RoundTripKeepsTheRecordAndBothReadersAgree) {
  FrameEnv env;
  const std::string folder = IncludeTrailingPathDelimiter(env.Folder().Path());
  TZuwaku written = SampleFrameRecord();
  ASSERT_TRUE(WriteFrameData(folder + "f.kvf", written));
  TZuwaku edited;
  ReadFrameData(folder + "f.kvf", edited);
  ExpectSameFrame(written, edited);
  // The DXF file changed and saved again over the existing file.
  edited.DataFullName = "OTHER.DXF";
  ASSERT_TRUE(WriteFrameData(folder + "f.kvf", edited));
  TZuwaku again, drawing;
  ReadFrameData(folder + "f.kvf", again);
  ExpectSameFrame(edited, again);
  // This reader takes folder and file name separately and must deliver the same record as
  // ReadFrameData.
  ASSERT_TRUE(ReadFrameFile(folder, "f.kvf", drawing));
  ExpectSameFrame(edited, drawing);
}

TEST(FrameDataFileTest, MissingFileAndKeysReadAsDefaults) {
  FrameEnv env;
  const std::string folder = IncludeTrailingPathDelimiter(env.Folder().Path());
  env.Folder().Put("part.kvf", "[図枠情報]\r\n用紙サイズ番号=3\r\n");
  // part.kvf holds a single key and none.kvf does not exist. Both must give usable records that
  // differ only in PaperNo, 3 from the file against the default 1.
  for (const char* file : {"part.kvf", "none.kvf"}) {
    TZuwaku f;
    ReadFrameData(folder + file, f);
    EXPECT_EQ(f.PaperNo, std::string(file) == "part.kvf" ? 3 : 1) << file;
    EXPECT_EQ(f.ItemsDrawSw, 1);
    EXPECT_EQ(f.TextRotate, 1);
    EXPECT_EQ(f.Items[50].Height, 3.0);
    EXPECT_EQ(f.Items[1].BasePoint, 3);
    EXPECT_EQ(f.Items[1].ColorUse, 2);
    EXPECT_EQ(f.Items[1].PenNo, 1);
    EXPECT_EQ(f.Items[1].FontName, "ＭＳ ゴシック");
  }
}

TEST(FrameDataFileTest, FullWidthTextTable) {
  // The backslash turns into the full-width yen sign, as both share a place in the Japanese
  // character sets. Characters that are already double-byte pass through unchanged.
  struct TCase {
    const char* In;
    const char* Out;
  } cases[] = {
      {"A3-1", "Ａ３－１"},
      {"\\\"'~", "￥”’～"},
      {"a b", "ａ　ｂ"},
      {"`", "`"},                       // no JIS X 0208 counterpart: stays
      {"\xB6\xDE", "カ゛"},             // ｶﾞ stays two characters
      {"図面A", "図面Ａ"},
  };
  for (const TCase& c : cases) EXPECT_EQ(ToFullWidthText(c.In), c.Out) << c.In;
}

TEST(FrameDataFileTest, ItemNamesDefaultClampAndRoundTrip) {
  FrameEnv env;
  const std::string folder = IncludeTrailingPathDelimiter(env.Folder().Path());
  // Without a zuwaku.ini the count is 14, yet the table is filled up to 50, with 未使用 in the places
  // that have no name of their own.
  TZuwakuItemNames names = ReadZuwakuItemNames(folder);
  EXPECT_EQ(names.Count, 14);
  EXPECT_EQ(names.Names[1], "工事名称");
  EXPECT_EQ(names.Names[13], "縮尺");
  EXPECT_EQ(names.Names[14], "未使用");
  EXPECT_EQ(names.Names[50], "未使用");
  // A count of 60 is cut to the 50 places of the table.
  env.Folder().Put("zuwaku.ini", "[図面枠記入項目数]\r\n項目名数=60\r\n");
  EXPECT_EQ(ReadZuwakuItemNames(folder).Count, 50);
  names.Count = 3;
  names.Names[2] = "現場";
  ASSERT_TRUE(WriteZuwakuItemNames(folder, names));
  const TZuwakuItemNames back = ReadZuwakuItemNames(folder);
  EXPECT_EQ(back.Count, 3);
  // Compares the whole table, so the names past the count of 3 must come back equal too.
  EXPECT_EQ(back.Names, names.Names);
}

TEST(FrameDataFileTest, ListSortsByPaperAndKeepsEachFilesOwnName) {
  FrameEnv env;
  const std::string folder = IncludeTrailingPathDelimiter(env.Folder().Path());
  env.Folder().Put("a.kvf", "[図枠情報]\r\n用紙サイズ番号=3\r\n図枠デ－タ名(拡張子抜き)=A\r\n");
  env.Folder().Put("b.kvf", "[図枠情報]\r\n用紙サイズ番号=1\r\n図枠デ－タ名(拡張子抜き)=..\\..\\victim\r\n");
  env.Folder().Put("c.kvf", "[図枠情報]\r\n用紙サイズ番号=3\r\n図枠デ－タ名(拡張子抜き)=C\r\n");
  // The extension is matched by case, so this file is left out. Its paper number 0 would otherwise
  // put it first.
  env.Folder().Put("upper.KVF", "[図枠情報]\r\n用紙サイズ番号=0\r\n");
  const std::vector<TFrameListEntry> list = ListFrameFiles(folder);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].PaperNo, 1);
  EXPECT_EQ(list[0].FileName, "b.kvf");
  EXPECT_EQ(FrameFileStem(list[0]), "b");
  // a.kvf and c.kvf share paper number 3, and their order is left open here, so only the numbers
  // are checked.
  EXPECT_EQ(list[1].PaperNo, 3);
  EXPECT_EQ(list[2].PaperNo, 3);
}

TEST(FrameDataFileTest, DeleteRemovesExactlyTheListedFile) {
  FrameEnv env;
  const std::string folder = IncludeTrailingPathDelimiter(env.Folder().Path("frames"));
  // This file lies one level above the frames folder, just where the name stored in frames/b.kvf
  // points. A delete that followed the stored name would remove it.
  env.Folder().Put("victim.kvf", "keep");
  env.Folder().Put("frames/b.kvf", "[図枠情報]\r\n図枠デ－タ名(拡張子抜き)=..\\victim\r\n");
  // The stored "*" would match every frame if it were used as a pattern.
  env.Folder().Put("frames/b2.kvf", "[図枠情報]\r\n図枠デ－タ名(拡張子抜き)=*\r\n");
  const std::vector<TFrameListEntry> list = ListFrameFiles(folder);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(DeleteFrameFile(folder, list[0]));
  EXPECT_FALSE(env.Folder().Exists("frames/b.kvf"));
  EXPECT_TRUE(env.Folder().Exists("frames/b2.kvf"));
  EXPECT_EQ(env.Folder().Get("victim.kvf"), "keep");
  // A name that is no plain file name of the folder is refused, whatever it names.
  for (const char* bad : {"..\\victim.kvf", "../victim.kvf", "*.kvf", "C:x.kvf", "b2.KVF", "b2"}) {
    // These entries are built by hand, as ListFrameFiles would not return such names. The last two
    // fail on the extension alone: one has the wrong case, the other has none.
    TFrameListEntry e;
    e.FileName = bad;
    EXPECT_FALSE(DeleteFrameFile(folder, e)) << bad;
  }
  EXPECT_TRUE(env.Folder().Exists("frames/b2.kvf"));
  EXPECT_FALSE(DeleteFrameFile(folder, list[0]));  // already gone: a failure, reported
}

TEST(FrameDataFileTest, PlainFrameNames) {
  // 表 is accepted although its second byte in code page 932 equals the backslash, so the check
  // goes by character. A trailing dot, a leading space and control characters are refused along
  // with separators, drive colons and wildcards.
  struct TCase {
    const char* Name;
    bool Plain;
  } cases[] = {{"Ａ３－１", true}, {"A3-1", true},  {"", false},     {"..", false},  {".", false},
               {"a\\b", false},    {"a/b", false},  {"C:a", false},  {"a*", false},  {"a?", false},
               {"a\tb", false},    {"表", true},    {"x.", false},   {" x", false}};
  for (const TCase& c : cases) EXPECT_EQ(IsPlainFrameName(c.Name), c.Plain) << c.Name;
}
