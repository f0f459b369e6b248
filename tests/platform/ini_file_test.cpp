/*
 * Drives TIniFile over files in a scratch folder: the tests put exact bytes there, read or edit
 * them through the class, and compare what the readers give and which bytes are left. In direct
 * mode an accepted write is in the file when the call returns; in-memory edits stay in the object
 * until UpdateFile, and Text shows the text they make. The first tests pin single rules of
 * reading, writing, refusing and failing. The table test runs the same edits in both modes and
 * demands equal bytes and listings, and the last two take the in-memory mode through thousands of
 * edits.
 */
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
  // Both modes must give the same answers, so every read below runs once straight from the file
  // and once from the loaded copy.
  for (TIniMode mode : {TIniMode::Direct, TIniMode::InMemory}) {
    TIniFile ini(dir.Path() + "\\Kivad.ini", mode);
    EXPECT_EQ(ini.ReadInteger("作図全般", "図面編集初期縮尺", 1), 100);  // first one wins
    EXPECT_DOUBLE_EQ(ini.ReadFloat("作図全般", "寸法止め半径", 9), 0.25);
    EXPECT_TRUE(ini.ReadBool("作図全般", "カラー出力", false));
    // A number is read as far as its digits go: "12px" gives 12, while "abc" has no leading digit
    // and falls back to the default.
    EXPECT_EQ(ini.ReadInteger("作図全般", "数値", 5), 12);
    EXPECT_EQ(ini.ReadInteger("作図全般", "十六進", 5), 31);
    EXPECT_EQ(ini.ReadInteger("作図全般", "文字", 5), 5);  // no number: default
    EXPECT_DOUBLE_EQ(ini.ReadFloat("作図全般", "文字", 2.5), 2.5);
    EXPECT_EQ(ini.ReadString("作図全般", "追加", "-"), "second");  // from the repeated section
    // The header [ゾーン] holds the byte 5D inside its first character. A search for "]" byte by byte
    // would cut the name there, and the section would not be found.
    EXPECT_EQ(ini.ReadString("ゾーン", "key", "-"), "ゾ]");
    EXPECT_EQ(ini.ReadString("作図全般", "noequals", "-"), "-");
    // Blanks around a name in the file are dropped, but those in the name asked for are not, so
    // the trailing blank makes this a different key.
    EXPECT_EQ(ini.ReadString("作図全般", "図面編集初期縮尺 ", "-"), "-");  // names are exact
    EXPECT_EQ(ini.ReadString("作図全般", "Missing", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadString("none", "x", "dflt"), "dflt");
    // The repeated section is merged into the first: 追加 joins at the end, the second 図面編集初期縮尺 adds
    // no entry, and "noequals" is no key.
    const std::vector<std::string> keys{"図面編集初期縮尺", "寸法止め半径", "カラー出力", "数値", "十六進", "文字", "追加"};
    EXPECT_EQ(ini.ReadSection("作図全般"), keys);
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"作図全般", "ゾーン"}));
    EXPECT_EQ(ini.ReadSectionValues("ゾーン"), std::vector<std::string>{"key=ゾ]"});
    EXPECT_TRUE(ini.SectionExists("ゾーン"));
    EXPECT_FALSE(ini.SectionExists("ゾーン]"));
    EXPECT_TRUE(ini.ValueExists("作図全般", "追加"));
  }
  // A file that does not exist reads as an empty one: defaults and no sections, with no failure.
  TIniFile missing(dir.Path() + "\\none.ini");
  EXPECT_EQ(missing.ReadInteger("a", "b", 42), 42);
  EXPECT_TRUE(missing.ReadSections().empty());
}

TEST(IniFileTest, DirectWritesKeepTheRestOfTheFile) {
  TScratchFolder dir;
  dir.Put("a.ini", "; head\n[s]\nk=1\n\n; tail of s\n[t]\nx=y\n");
  TIniFile ini(dir.Path() + "\\a.ini");
  // The first write also turns the LF line ends of the whole file into CR LF, as the bytes
  // compared below show.
  ASSERT_TRUE(ini.WriteInteger("s", "k", -7));
  // A new key goes after the last key of its section, so it lands above the blank line and "; tail
  // of s" rather than below them.
  ASSERT_TRUE(ini.WriteString("s", "新", "値"));
  // A section not yet in the file is added at the end, with a blank line put before it.
  ASSERT_TRUE(ini.WriteFloat("u", "f", 0.1));
  ASSERT_TRUE(ini.WriteBool("u", "b", true));
  EXPECT_EQ(dir.Get("a.ini"),
            "; head\r\n[s]\r\nk=-7\r\n新=値\r\n\r\n; tail of s\r\n[t]\r\nx=y\r\n\r\n[u]\r\nf=0.1\r\nb=1\r\n");
  ASSERT_TRUE(ini.DeleteKey("s", "k"));
  // Erasing takes the header and everything up to the next header, here also the blank line before
  // [u]. The comment "; tail of s" stays, as it stands above [t] and so belongs to s.
  ASSERT_TRUE(ini.EraseSection("t"));
  EXPECT_EQ(dir.Get("a.ini"), "; head\r\n[s]\r\n新=値\r\n\r\n; tail of s\r\n[u]\r\nf=0.1\r\nb=1\r\n");

  // Another program changes the file: a direct-mode object sees it.
  dir.Put("a.ini", "[s]\nk=changed\n");
  EXPECT_EQ(ini.ReadString("s", "k", ""), "changed");

  // The first write creates the file, and its first section gets no blank line before it.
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
  // The file still has its old value and its LF line ends, so nothing at all has been written yet.
  EXPECT_EQ(dir.Get("m.ini"), "[s]\nk=1\n");
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_EQ(dir.Get("m.ini"), "[s]\r\nk=2\r\n");
}

TEST(IniFileTest, RefusesWritesThatCouldInjectKeys) {
  TScratchFolder dir;
  dir.Put("a.ini", "[s]\nk=1\n");
  TIniFile ini(dir.Path() + "\\a.ini");
  // Each row is a section, key and value to be refused: line breaks or a NUL in the value, and
  // names that are empty, have outer blanks or hold characters with a meaning in the format. The
  // NUL row needs its explicit length, since a plain literal would end at "a".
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
  // An accepted write would have changed LF to CR LF, so the unchanged bytes show that no refused
  // write saved the file, not even with its old content.
  EXPECT_EQ(dir.Get("a.ini"), "[s]\nk=1\n");
  EXPECT_EQ(ini.ReadString("s", "k", ""), "1");
  // Names whose double-byte characters carry "]" or "[" bytes are fine.
  EXPECT_TRUE(ini.WriteString("ゾ", "ズ", "ゾ"));
  // A second object reads the names back from the file, so they must survive the parsing as well
  // as the writing.
  TIniFile again(dir.Path() + "\\a.ini");
  EXPECT_EQ(again.ReadString("ゾ", "ズ", ""), "ゾ");
}

TEST(IniFileTest, FailedSaveChangesNothing) {
  TScratchFolder dir;
  dir.Put("a.ini", "[s]\nk=1\n");
  TIniFile ini(dir.Path() + "\\a.ini");
  // The fault covers this one write and is reset before the checks, so a failed check cannot leave
  // it set for later tests.
  SetAtomicWriteFault(TAtomicWriteFault::Write);
  const bool ok = ini.WriteString("s", "k", "2");
  SetAtomicWriteFault(TAtomicWriteFault::None);
  EXPECT_FALSE(ok);
  // The failed value must not linger in the object either: a read after the failure still gives
  // the old one.
  EXPECT_EQ(ini.ReadString("s", "k", ""), "1");
  EXPECT_EQ(dir.Get("a.ini"), "[s]\nk=1\n");
  // A missing folder is not created; the write fails.
  TIniFile noFolder(dir.Path() + "\\missing\\a.ini");
  EXPECT_FALSE(noFolder.WriteString("s", "k", "v"));
}

namespace {

// One change to an ini file: W writes a string, D deletes a key, E erases a section.
struct TIniEdit {
  char Op;
  // D leaves Value unused, and E leaves both Key and Value unused.
  std::string Section, Key, Value;
};

// Results are dropped on purpose: some cases hold refused names or delete what is not there, and
// the resulting bytes tell whether an edit took effect.
void ApplyEdit(TIniFile& Ini, const TIniEdit& E) {
  if (E.Op == 'W') Ini.WriteString(E.Section, E.Key, E.Value);
  if (E.Op == 'D') Ini.DeleteKey(E.Section, E.Key);
  if (E.Op == 'E') Ini.EraseSection(E.Section);
}

// What the readers see: every section once with its keys and values, as
// "[name] key=value …", and which names exist.
std::string Listing(const TIniFile& Ini) {
  std::string out;
  for (const std::string& s : Ini.ReadSections()) {
    out += "[" + s + "]";
    // Cross-checks the readers against each other: a name that is listed but reported as absent
    // leaves a mark that no expected listing contains.
    if (!Ini.SectionExists(s)) out += "(missing)";
    for (const std::string& kv : Ini.ReadSectionValues(s)) out += " " + kv;
    for (const std::string& k : Ini.ReadSection(s))
      if (!Ini.ValueExists(s, k)) out += " (" + k + " missing)";
  }
  return out;
}

struct TIniEditCase {
  const char* Name;
  const char* Before;  // nullptr: no file
  std::vector<TIniEdit> Edits;
  const char* After;    // the bytes written
  const char* Listing;  // what the readers then see
};

}  // namespace

// The bytes a run of edits writes and what the readers see afterwards, in both modes:
// which of several sections or keys of one name an edit reaches, where a new key or
// section goes, names that differ only in case, empty names, deletes and re-adds.
TEST(IniFileTest, EditsReachTheFirstOfEachNameAndKeepTheRest) {
  // An edit looks for the key through all sections of the name and changes the first hit; only a
  // new key goes to the first section. In "repeated sections", k=9 replaces k=1, j=7 replaces j=5
  // in the second [s], and n, found in neither, is added to the first. Deletes and erases reach
  // every repeat: after {'D', "s", "a"} both a=1 and a=3 are gone. With no key left in a section,
  // a new one goes straight under the header, above any comment.
  const TIniEditCase cases[] = {
      {"new file", nullptr,
       {{'W', "s", "k", "1"}, {'W', "s", "j", "2"}, {'W', "t", "x", "y"}, {'W', "s", "k", "3"}},
       "[s]\r\nk=3\r\nj=2\r\n\r\n[t]\r\nx=y\r\n",
       "[s] k=3 j=2[t] x=y"},
      {"repeated sections", "[s]\nk=1\n\n[t]\na=1\n[s]\nk=2\nj=5\n",
       {{'W', "s", "k", "9"}, {'W', "s", "j", "7"}, {'W', "s", "n", "new"}, {'W', "t", "a", "1"}},
       "[s]\r\nk=9\r\nn=new\r\n\r\n[t]\r\na=1\r\n[s]\r\nk=2\r\nj=7\r\n",
       "[s] k=9 n=new j=7[t] a=1"},
      {"repeated keys", "[s]\nk=1\nk=2\nj=0\nk=3\n",
       {{'W', "s", "k", "4"}, {'D', "s", "j", ""}, {'W', "s", "j", "5"}, {'D', "s", "k", ""}, {'W', "s", "k", "6"}},
       "[s]\r\nj=5\r\nk=6\r\n",
       "[s] j=5 k=6"},
      {"a re-added key goes after the header", "[s]\n; c\nk=1\n\n[t]\n",
       {{'D', "s", "k", ""}, {'W', "s", "k", "4"}, {'W', "s", "m", "5"}},
       "[s]\r\nk=4\r\nm=5\r\n; c\r\n\r\n[t]\r\n",
       "[s] k=4 m=5[t]"},
      {"case differs", "[S]\nK=1\n[s]\nk=2\n",
       {{'W', "s", "K", "3"}, {'W', "S", "k", "4"}, {'D', "s", "k", ""}, {'E', "S", "", ""}, {'W', "S", "K", "5"}},
       "[s]\r\nK=3\r\n\r\n[S]\r\nK=5\r\n",
       "[s] K=3[S] K=5"},
      {"empty names", "[]\n=v\n k = v \n[ ]\na=b\ne=\n[x] tail\n[a]b]\nq=1\n",
       {{'W', "", "k", "1"}, {'W', "x", "", "1"}, {'W', "x", "e", ""}, {'W', "a]b", "q", "2"}, {'D', "", "a", ""}},
       "[]\r\n=v\r\n k = v \r\n[ ]\r\ne=\r\n[x] tail\r\ne=\r\n[a]b]\r\nq=1\r\n",
       "[] k=v e=[x] e=[a]b] q=1"},
      {"keys before the first section", "k=v\n[s]\nk=w\n",
       {{'W', "s", "k", "x"}, {'D', "s", "k", ""}, {'W', "t", "k", "y"}},
       "k=v\r\n[s]\r\n\r\n[t]\r\nk=y\r\n",
       "[s][t] k=y"},
      {"an unchanged value written back plainly", "[s]\n k = 1 \nj=2\n",
       {{'W', "s", "k", "1"}, {'W', "s", "j", "2"}},
       "[s]\r\nk=1\r\nj=2\r\n",
       "[s] k=1 j=2"},
      {"erase and re-add", "[s]\na=1\n[t]\nb=2\n[s]\nc=3\n; end",
       {{'E', "s", "", ""}, {'W', "s", "a", "4"}, {'W', "u", "z", "0"}, {'E', "t", "", ""}, {'W', "t", "b", "5"},
        {'E', "missing", "", ""}, {'D', "u", "missing", ""}},
       "[s]\r\na=4\r\n\r\n[u]\r\nz=0\r\n\r\n[t]\r\nb=5\r\n",
       "[s] a=4[u] z=0[t] b=5"},
      {"deletes in repeated sections", "[s]\na=1\n[s]\nb=2\na=3\n\n",
       {{'D', "s", "a", ""}, {'W', "s", "b", "5"}, {'W', "s", "a", "6"}, {'W', "v", "k", "1"}},
       "[s]\r\na=6\r\n[s]\r\nb=5\r\n\r\n[v]\r\nk=1\r\n",
       "[s] a=6 b=5[v] k=1"},
      {"a new section after a blank last line", "\xEF\xBB\xBF[s]\r\nk=1\r\n\r\n",
       {{'W', "t", "k", "2"}, {'W', "\xEF\xBB\xBF[s]", "k", "3"}, {'W', "s", "k", "4"}},
       "\xEF\xBB\xBF[s]\r\nk=4\r\n\r\n[t]\r\nk=2\r\n",
       "[s] k=4[t] k=2"},
      {"refused names change nothing", "[s]\nk=1\n",
       {{'W', "s]", "k", "2"}, {'W', "s", "k=", "2"}, {'W', "s", "k", "a\nb"}, {'W', "s", " k", "2"}, {'W', "s", "j", "3"}},
       "[s]\r\nk=1\r\nj=3\r\n",
       "[s] k=1 j=3"},
  };
  for (const TIniEditCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string inMemory, direct, listing;
    {
      // Each mode gets its own folder, so the direct run cannot start from a file touched by the
      // in-memory one.
      TScratchFolder dir;
      if (c.Before) dir.Put("a.ini", c.Before);
      TIniFile ini(dir.Path() + "\\a.ini", TIniMode::InMemory);
      for (const TIniEdit& e : c.Edits) ApplyEdit(ini, e);
      // Text gives the edited content without saving it, which lets the in-memory bytes be
      // compared with those the direct mode put on disk.
      ASSERT_TRUE(ini.Text(inMemory));
      listing = Listing(ini);
    }
    {
      TScratchFolder dir;
      if (c.Before) dir.Put("a.ini", c.Before);
      TIniFile ini(dir.Path() + "\\a.ini");
      for (const TIniEdit& e : c.Edits) ApplyEdit(ini, e);
      direct = dir.Exists("a.ini") ? dir.Get("a.ini") : std::string();
      EXPECT_EQ(Listing(ini), listing);
      // Reads the saved file afresh, so the listing is shown to come from the bytes and not from
      // anything the editing object remembers.
      TIniFile reread(dir.Path() + "\\a.ini", TIniMode::InMemory);
      EXPECT_EQ(Listing(reread), listing);
    }
    EXPECT_EQ(inMemory, c.After);
    EXPECT_EQ(direct, c.After);
    EXPECT_EQ(listing, c.Listing);
  }
}

// A long random session of edits and reads over a messy file (repeated and empty
// sections, repeated keys, names differing in case, comments, lines without "="),
// folded into one digest of every read and of the whole text after each edit.
TEST(IniFileTest, RandomEditSessionGivesThePinnedResults) {
  const char* const before =
      "; head\nk=pre\n[a]\nk=1\nK=2\nk=3\n\n; about b\n[b]\nx\nz=0\n[A]\nk=4\n[]\n=e\nq=1\n[a]\nx=5\nk=6\n; tail\n";
  // Names differing only in case and the empty name are drawn as often as the plain ones, so
  // repeats, refusals and re-adds keep occurring.
  const std::string sections[] = {"a", "A", "b", "ゾ", "c", ""};
  const std::string keys[] = {"k", "K", "x", "z", "ズ", ""};
  TScratchFolder dir;
  dir.Put("a.ini", before);
  TIniFile ini(dir.Path() + "\\a.ini", TIniMode::InMemory);
  std::uint32_t state = 12345;
  auto next = [&](std::uint32_t N) {
    // Unsigned arithmetic wraps at 32 bits, which makes the sequence the same on every machine.
    // The upper half is used because the low bits of such a generator repeat quickly. From 12345
    // the first step gives 3554416254, whose upper half is 54236, and 54236 % 6 = 2 picks section
    // "b".
    state = state * 1103515245u + 12345u;
    return (state >> 16) % N;
  };
  std::uint64_t digest = 1469598103934665603ull;
  auto fold = [&](const std::string& S) {
    // The bytes must be unsigned: with a signed char, those from 0x80 up would be sign-extended
    // and change the upper digest bits too.
    for (unsigned char c : S) digest = (digest ^ c) * 1099511628211ull;
    // Closes each string, so that "ab" then "c" does not fold to the same digest as "a" then "bc".
    digest = (digest ^ 0xFF) * 1099511628211ull;
  };
  for (int step = 0; step < 3000; ++step) {
    // The order of the draws is part of the pinned result: one draw more, or two swapped, changes
    // every later choice.
    const std::string& s = sections[next(6)];
    const std::string& k = keys[next(6)];
    const std::uint32_t op = next(20);
    // Of 20 values, 11 write, 3 delete, 1 erases a section and the remaining 5 only read.
    if (op < 11) {
      ini.WriteString(s, k, std::to_string(next(4)));
    } else if (op < 14) {
      ini.DeleteKey(s, k);
    } else if (op == 14) {
      ini.EraseSection(s);
    } else {
      fold(ini.ReadString(s, k, "-"));
      fold(ini.ValueExists(s, k) ? "y" : "n");
      fold(ini.SectionExists(s) ? "y" : "n");
      for (const std::string& key : ini.ReadSection(s)) fold(key);
      // Reads leave the text as it was, so only edits go on to fold the whole text and listing.
      continue;
    }
    std::string text;
    ASSERT_TRUE(ini.Text(text));
    fold(text);
    fold(Listing(ini));
  }
  // A mismatch tells only that some read or some byte differed, not at which step; the table test
  // above is the better place to find out which rule changed.
  EXPECT_EQ(digest, 0x3fb953b7368c1b8cull);
}

// A file of many keys and blank lines, as a damaged or hostile settings file may be:
// every write and read still finds the first of its name, the keys keep their order
// and new keys go before a section's trailing blank lines and comments.
TEST(IniFileTest, ManyKeysKeepTheirOrderAndFirstValues) {
  std::string before = "[s]\n";
  for (int i = 0; i < 20000; ++i) before += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  before += "[t]\n" + std::string(20000, '\n') + "; end of t\n[s]\n";
  // The second [s] repeats the even keys with a value that is no number, so a lookup landing there
  // would return the default instead of the number expected.
  for (int i = 0; i < 20000; i += 2) before += "k" + std::to_string(i) + "=again\n";
  TScratchFolder dir;
  dir.Put("a.ini", before);
  // In memory, because the direct mode would save the file after each of the 26667 writes below.
  TIniFile ini(dir.Path() + "\\a.ini", TIniMode::InMemory);
  for (int i = 0; i < 20000; i += 3) ASSERT_TRUE(ini.WriteInteger("s", "k" + std::to_string(i), -i));
  // Each new key must go below the one before it yet above the 20000 blank lines, so the place to
  // insert moves down by one line every time.
  for (int i = 0; i < 20000; ++i) ASSERT_TRUE(ini.WriteInteger("t", "n" + std::to_string(i), i));
  for (int i = 0; i < 20000; ++i) {
    // Every third key was rewritten: k3 now gives -3, while k4 keeps 4.
    ASSERT_EQ(ini.ReadInteger("s", "k" + std::to_string(i), 1), i % 3 == 0 ? -i : i) << i;
    ASSERT_EQ(ini.ReadInteger("t", "n" + std::to_string(i), -1), i) << i;
  }
  const std::vector<std::string> s = ini.ReadSection("s"), t = ini.ReadSection("t");
  // The 10000 repeated keys of the second [s] are not listed again.
  ASSERT_EQ(s.size(), 20000u);
  ASSERT_EQ(t.size(), 20000u);
  for (int i = 0; i < 20000; ++i) {
    ASSERT_EQ(s[std::size_t(i)], "k" + std::to_string(i));
    ASSERT_EQ(t[std::size_t(i)], "n" + std::to_string(i));
  }
  std::string text;
  ASSERT_TRUE(ini.Text(text));
  // The first key must follow the header directly, so both searches have to end at the same place.
  EXPECT_EQ(text.find("[t]\r\nn0=0\r\nn1=1\r\n"), text.find("[t]"));
  std::string trailing = "n19999=19999\r\n";
  for (int i = 0; i < 20000; ++i) trailing += "\r\n";
  EXPECT_NE(text.find(trailing + "; end of t\r\n[s]\r\n"), std::string::npos);
  // The text must end with this line, which is 14 bytes with its CR LF. As 19998 is a multiple of
  // 3, k19998 was rewritten above, and its repeat here must have been left alone.
  EXPECT_EQ(text.rfind("k19998=again\r\n"), text.size() - 14);
}
