#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include "platform/atomic_file.h"
#include "platform/scratch_folder.h"
#include "support/test_support.h"

namespace {

// A file as another program writes it: LF and CR LF mixed, blanks, a comment, a
// duplicate section, and "ゾ" (83 5D), whose trail byte is "]".
const char* const cFixture =
    "; settings\n"
    "[作図全般]\r\n"
    "  図面編集初期縮尺 = 100  \r\n"
    "寸法止め半径=0.25\n"
    "カラー出力=1\n"
    "数値=12px\n"
    "十六進=0x1F\n"
    "文字=abc\n"
    "noequals\n"
    "\n"
    "[ゾーン]\n"
    "key=ゾ]\n"
    "[作図全般]\n"
    "追加=second\n"
    "図面編集初期縮尺=999\n";

}  // namespace

TEST(IniFileTest, ReadsLikeTheProfileFunctions) {
  TScratchFolder dir;
  dir.Put("Kivad.ini", cFixture);
  for (TIniMode mode : {TIniMode::Direct, TIniMode::InMemory}) {
    TIniFile ini(dir.Path() + "\\Kivad.ini", mode);
    EXPECT_EQ(ini.ReadInteger("作図全般", "図面編集初期縮尺", 1), 100);  // first one wins
    EXPECT_DOUBLE_EQ(ini.ReadFloat("作図全般", "寸法止め半径", 9), 0.25);
    EXPECT_TRUE(ini.ReadBool("作図全般", "カラー出力", false));
    EXPECT_EQ(ini.ReadInteger("作図全般", "数値", 5), 12);
    EXPECT_EQ(ini.ReadInteger("作図全般", "十六進", 5), 31);
    EXPECT_EQ(ini.ReadInteger("作図全般", "文字", 5), 5);  // no number: default
    EXPECT_DOUBLE_EQ(ini.ReadFloat("作図全般", "文字", 2.5), 2.5);
    EXPECT_EQ(ini.ReadString("作図全般", "追加", "-"), "second");  // from the repeated section
    EXPECT_EQ(ini.ReadString("ゾーン", "key", "-"), "ゾ]");
    EXPECT_EQ(ini.ReadString("作図全般", "noequals", "-"), "-");
    EXPECT_EQ(ini.ReadString("作図全般", "図面編集初期縮尺 ", "-"), "-");  // names are exact
    EXPECT_EQ(ini.ReadString("作図全般", "Missing", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadString("none", "x", "dflt"), "dflt");
    const std::vector<std::string> keys{"図面編集初期縮尺", "寸法止め半径", "カラー出力", "数値", "十六進", "文字", "追加"};
    EXPECT_EQ(ini.ReadSection("作図全般"), keys);
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"作図全般", "ゾーン"}));
    EXPECT_EQ(ini.ReadSectionValues("ゾーン"), std::vector<std::string>{"key=ゾ]"});
    EXPECT_TRUE(ini.SectionExists("ゾーン"));
    EXPECT_FALSE(ini.SectionExists("ゾーン]"));
    EXPECT_TRUE(ini.ValueExists("作図全般", "追加"));
  }
  TIniFile missing(dir.Path() + "\\none.ini");
  EXPECT_EQ(missing.ReadInteger("a", "b", 42), 42);
  EXPECT_TRUE(missing.ReadSections().empty());
}

TEST(IniFileTest, DirectWritesKeepTheRestOfTheFile) {
  TScratchFolder dir;
  dir.Put("a.ini", "; head\n[s]\nk=1\n\n; tail of s\n[t]\nx=y\n");
  TIniFile ini(dir.Path() + "\\a.ini");
  ASSERT_TRUE(ini.WriteInteger("s", "k", -7));
  ASSERT_TRUE(ini.WriteString("s", "新", "値"));
  ASSERT_TRUE(ini.WriteFloat("u", "f", 0.1));
  ASSERT_TRUE(ini.WriteBool("u", "b", true));
  EXPECT_EQ(dir.Get("a.ini"),
            "; head\r\n[s]\r\nk=-7\r\n新=値\r\n\r\n; tail of s\r\n[t]\r\nx=y\r\n\r\n[u]\r\nf=0.1\r\nb=1\r\n");
  ASSERT_TRUE(ini.DeleteKey("s", "k"));
  ASSERT_TRUE(ini.EraseSection("t"));
  EXPECT_EQ(dir.Get("a.ini"), "; head\r\n[s]\r\n新=値\r\n\r\n; tail of s\r\n[u]\r\nf=0.1\r\nb=1\r\n");

  // Another program changes the file: a direct-mode object sees it.
  dir.Put("a.ini", "[s]\nk=changed\n");
  EXPECT_EQ(ini.ReadString("s", "k", ""), "changed");

  TIniFile fresh(dir.Path() + "\\new.ini");
  ASSERT_TRUE(fresh.WriteString("セクション", "キー", "x"));
  EXPECT_EQ(dir.Get("new.ini"), "[セクション]\r\nキー=x\r\n");
}

TEST(IniFileTest, InMemoryWritesWaitForUpdateFile) {
  TScratchFolder dir;
  dir.Put("m.ini", "[s]\nk=1\n");
  TIniFile ini(dir.Path() + "\\m.ini", TIniMode::InMemory);
  ASSERT_TRUE(ini.WriteString("s", "k", "2"));
  EXPECT_EQ(ini.ReadString("s", "k", ""), "2");
  EXPECT_EQ(dir.Get("m.ini"), "[s]\nk=1\n");
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_EQ(dir.Get("m.ini"), "[s]\r\nk=2\r\n");
}

TEST(IniFileTest, RefusesWritesThatCouldInjectKeys) {
  TScratchFolder dir;
  dir.Put("a.ini", "[s]\nk=1\n");
  TIniFile ini(dir.Path() + "\\a.ini");
  const std::string bad[][3] = {
      {"s", "k", "1\r\n[evil]\r\nx=1"},
      {"s", "k", "a\nb"},
      {"s", "k", std::string("a\0b", 3)},
      {"s]", "k", "v"},
      {"s=", "k", "v"},
      {"s\n", "k", "v"},
      {"", "k", "v"},
      {" s", "k", "v"},
      {"s", "k=x", "v"},
      {"s", "k]", "v"},
      {"s", "k\r", "v"},
      {"s", "", "v"},
      {"s", ";k", "v"},
      {"s", "[k", "v"},
      {"s", "k ", "v"},
  };
  for (const auto& b : bad) {
    EXPECT_FALSE(ini.WriteString(b[0], b[1], b[2])) << b[0] << "|" << b[1] << "|" << b[2];
  }
  EXPECT_EQ(dir.Get("a.ini"), "[s]\nk=1\n");
  EXPECT_EQ(ini.ReadString("s", "k", ""), "1");
  // Names whose double-byte characters carry "]" or "[" bytes are fine.
  EXPECT_TRUE(ini.WriteString("ゾ", "ズ", "ゾ"));
  TIniFile again(dir.Path() + "\\a.ini");
  EXPECT_EQ(again.ReadString("ゾ", "ズ", ""), "ゾ");
}

TEST(IniFileTest, FailedSaveChangesNothing) {
  TScratchFolder dir;
  dir.Put("a.ini", "[s]\nk=1\n");
  TIniFile ini(dir.Path() + "\\a.ini");
  SetAtomicWriteFault(TAtomicWriteFault::Write);
  const bool ok = ini.WriteString("s", "k", "2");
  SetAtomicWriteFault(TAtomicWriteFault::None);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ini.ReadString("s", "k", ""), "1");
  EXPECT_EQ(dir.Get("a.ini"), "[s]\nk=1\n");
  TIniFile noFolder(dir.Path() + "\\missing\\a.ini");
  EXPECT_FALSE(noFolder.WriteString("s", "k", "v"));
}
