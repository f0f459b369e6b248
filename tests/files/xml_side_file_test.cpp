/*
 * Checks the small XML file kept beside a drawing, which records whether the drawing was printed
 * and how often. Saving takes a flag and a count, loading gives them back, and both answer with a
 * TPrintInfoXmlResult; the text functions do the same work on a string without a disk. Many cases
 * start from the skeleton of a new file, changed line by line with SkeletonWith, and either read
 * the values or save over it and compare bytes. The disk tests share a fixture that gives each its
 * own scratch folder and clears an injected write fault afterwards.
 */
#include "files/xml_side_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "platform/atomic_file.h"
#include "platform/scratch_folder.h"
#include "support/test_support.h"

namespace {

// The fixtures were written by /usr/bin/python3 (cp932 codec) from the file's published
// text, not by this code.
std::string Fixture(const std::string& Name) {
  QFile f(QString::fromStdString(kvtest::DataPath("xml_side_file/" + Name)));
  if (!f.open(QIODevice::ReadOnly)) return "<missing fixture>";
  const QByteArray b = f.readAll();
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// The skeleton's thirteen lines with lines replaced (1-based) or removed ("" ).
std::string SkeletonWith(std::initializer_list<std::pair<int, std::string>> Changes, bool Printed = false,
                         int Count = 0) {
  std::vector<std::string> lines;
  const std::string text = PrintInfoXmlSkeleton(Printed, static_cast<std::uint8_t>(Count));
  for (std::size_t p = 0; p < text.size();) {
    // The split counts on the last line too ending in CR LF: e + 2 is then just past the text,
    // which ends the loop.
    const std::size_t e = text.find("\r\n", p);
    lines.push_back(text.substr(p, e - p));
    p = e + 2;
  }
  // Removed lines stay as empty slots until the join, so the numbers in Changes refer to the
  // untouched skeleton. A replacement may itself contain CR LF and so add lines.
  for (const auto& [line, replacement] : Changes) lines[static_cast<std::size_t>(line - 1)] = replacement;
  std::string out;
  for (const std::string& l : lines)
    if (!l.empty()) out += l + "\r\n";
  return out;
}

std::string CountLineWithNul() {
  // The array keeps the NUL inside the text; a std::string made from the pointer alone would stop
  // there. The subtraction takes off just the closing NUL.
  const char line[] = "    <出図回数>1\0</出図回数>";
  return std::string(line, sizeof line - 1);
}

// libxml2's well-formedness check, where it is installed.
void ExpectXmllintAccepts(const std::string& OsPath) {
  if (!QFile::exists(QStringLiteral("/usr/bin/xmllint"))) return;
  QProcess p;
  p.start(QStringLiteral("/usr/bin/xmllint"), {QStringLiteral("--noout"), QString::fromStdString(OsPath)});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

class XmlSideFileTest : public ::testing::Test {
protected:
  // The fault is global: a test that stops halfway would otherwise make the saves of later tests
  // fail.
  void TearDown() override { SetAtomicWriteFault(TAtomicWriteFault::None); }
  TScratchFolder Dir;
  std::string Side = Dir.Path("plan.xml");
};

}  // namespace

// gtest looks for PrintTo in the namespace of the argument's type, so this has to stand outside
// the unnamed one.
void PrintTo(TPrintInfoXmlResult R, std::ostream* Os) { *Os << "result " << static_cast<int>(R); }

// The search for a dot is confined to the name behind the last backslash, and the last dot counts:
// plan.bak.KVD keeps its .bak.
TEST(XmlSideFilePathTest, ExtensionFromTheLastDotOfTheNameBecomesXml) {
  const struct { const char* drawing; const char* side; } cases[] = {
      {"C:\\data\\plan.kvd", "C:\\data\\plan.xml"},
      {"C:\\data\\plan.bak.KVD", "C:\\data\\plan.bak.xml"},
      {"C:\\data.v2\\plan", "C:\\data.v2\\plan.xml"},  // a dot in the folder is not an extension
      {"plan", "plan.xml"},
      {"\\図面\\ソ表.kvd", "\\図面\\ソ表.xml"},  // 0x5C trail bytes are no delimiters
  };
  for (const auto& c : cases) EXPECT_EQ(PrintInfoXmlPath(c.drawing), c.side) << c.drawing;
}

TEST_F(XmlSideFileTest, FirstSaveWritesTheThirteenLinesExactly) {
  ASSERT_EQ(SavePrintInfoXml(Side, false, 0), pxrOk);
  EXPECT_EQ(kvtest::ToHex(Dir.Get("plan.xml")), kvtest::ToHex(Fixture("never_printed.xml")));
  ExpectXmllintAccepts(Dir.Os("plan.xml"));

  const std::string printed = Dir.Path("printed.xml");
  ASSERT_EQ(SavePrintInfoXml(printed, true, 6), pxrOk);
  EXPECT_EQ(kvtest::ToHex(Dir.Get("printed.xml")), kvtest::ToHex(Fixture("printed_six_times.xml")));
  bool flag = false;
  std::uint8_t count = 0;
  EXPECT_EQ(LoadPrintInfoXml(printed, flag, count), pxrOk);
  EXPECT_TRUE(flag);
  EXPECT_EQ(count, 6);
}

TEST_F(XmlSideFileTest, NoSideFileReadsAsNeverPrinted) {
  // The opposite values beforehand show that the load resets both outputs and does not just leave
  // them.
  bool flag = true;
  std::uint8_t count = 9;
  EXPECT_EQ(LoadPrintInfoXml(Side, flag, count), pxrNoFile);
  EXPECT_FALSE(flag);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(Dir.Exists("plan.xml"));
}

TEST_F(XmlSideFileTest, PrintingSixTimesThenPastTheLimit) {
  ASSERT_EQ(SavePrintInfoXml(Side, false, 0), pxrOk);
  bool flag = false;
  std::uint8_t count = 0;
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(LoadPrintInfoXml(Side, flag, count), pxrOk);
    // Each round writes the count it read plus one, so the first writes 1 and the sixth writes 6.
    ASSERT_EQ(SavePrintInfoXml(Side, true, AddPrintCount(count, 1)), pxrOk);
  }
  // Updating in place keeps the skeleton's layout byte for byte.
  EXPECT_EQ(kvtest::ToHex(Dir.Get("plan.xml")), kvtest::ToHex(Fixture("printed_six_times.xml")));

  // The sum stops at 255, the largest uint8_t: 250 + 10 gives 255, not the 4 that wrapping would
  // leave. Zero or negative prints add nothing, so 3 with -2 stays 3.
  const struct { int count, prints, result; } adds[] = {
      {6, 1, 7}, {254, 1, 255}, {255, 1, 255}, {250, 10, 255}, {0, 300, 255}, {3, 0, 3}, {3, -2, 3},
  };
  for (const auto& a : adds)
    EXPECT_EQ(AddPrintCount(static_cast<std::uint8_t>(a.count), a.prints), a.result) << a.count << "+" << a.prints;
}

TEST(XmlSideFileTextTest, ValuesAndTheirClamps) {
  // The values are read leniently and the result stays pxrOk: surrounding blanks are trimmed, text
  // beside a comment or inside CDATA counts, and &#52; is the digit 4, so &#52;2 reads as 42. What
  // is negative or not a whole number gives 0, and the two values do not depend on each other.
  const struct { const char* switchText; const char* countText; bool printed; int count; } cases[] = {
      {"済み", "300", true, 255},
      {"済み", "255", true, 255},
      {"済み", "256", true, 255},
      {"済み", "99999999999999999999", true, 255},  // no overflow wraps it round
      {"未", "-3", false, 0},
      {"未", "word", false, 0},
      {"未", "1.5", false, 0},
      {"未", "", false, 0},
      {"未", "-", false, 0},
      {"済", " 7 ", false, 7},  // only "済み" is printed
      {" 済み\r\n", "+5", true, 5},
      {"<![CDATA[済み]]>", "007", true, 7},
      {"済み<!-- x -->", "&#52;2", true, 42},
      {"<b>済み</b>", "<n>4</n>", false, 0},  // not a text element
  };
  for (const auto& c : cases) {
    const std::string text = SkeletonWith({{10, std::string("    <出図スイッチ>") + c.switchText + "</出図スイッチ>"},
                                           {11, std::string("    <出図回数>") + c.countText + "</出図回数>"}});
    bool flag = !c.printed;
    std::uint8_t count = 99;
    EXPECT_EQ(ReadPrintInfoXmlText(text, flag, count), pxrOk) << c.countText;
    EXPECT_EQ(flag, c.printed) << c.switchText;
    EXPECT_EQ(count, c.count) << c.countText;
  }
}

TEST(XmlSideFileTextTest, RootNameIgnoresCaseAndMissingPartsReadAsNeverPrinted) {
  const struct { std::string text; bool printed; int count; } cases[] = {
      {SkeletonWith({{8, "<KIVADO拡張情報>"}, {13, "</KIVADO拡張情報>"}}, true, 3), true, 3},
      {SkeletonWith({{9, "  <作図情報x>"}, {12, "  </作図情報x>"}}, true, 3), false, 0},
      {SkeletonWith({{10, ""}}, true, 3), false, 3},
      {SkeletonWith({{11, ""}}, true, 3), true, 0},
      {"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><Kivado拡張情報/>", false, 0},
  };
  for (const auto& c : cases) {
    bool flag = false;
    std::uint8_t count = 0;
    EXPECT_EQ(ReadPrintInfoXmlText(c.text, flag, count), pxrOk) << c.text;
    EXPECT_EQ(flag, c.printed) << c.text;
    EXPECT_EQ(count, c.count) << c.text;
  }
}

// The other file of that name is left exactly as it was, whatever it holds; the save
// says why.
TEST_F(XmlSideFileTest, AFileThatIsNotASideFileIsNeverOverwritten) {
  const struct { std::string bytes; TPrintInfoXmlResult result; } cases[] = {
      {"<?xml version=\"1.0\"?>\n<project><name>plan</name></project>\n", pxrNotSideFile},
      {SkeletonWith({{8, "<他の情報>"}, {13, "</他の情報>"}}, true, 3), pxrNotSideFile},
      // Without a declaration the text is UTF-8; these Shift-JIS bytes are no XML then.
      {"<Kivado拡張情報><作図情報/></Kivado拡張情報>", pxrUnreadable},
      {"plain text, not XML", pxrUnreadable},
      {"", pxrUnreadable},
      {SkeletonWith({{12, ""}, {13, ""}}), pxrUnreadable},  // cut short
      {SkeletonWith({{13, "</Kivado拡張情報>stray text"}}), pxrUnreadable},
      {SkeletonWith({{13, "</Kivado拡張情報><second/>"}}), pxrUnreadable},
      {SkeletonWith({{11, CountLineWithNul()}}), pxrUnreadable},
      {SkeletonWith({{1, "<?xml version=\"1.0\" encoding=\"EBCDIC-JP\"?>"}}), pxrUnreadable},
  };
  for (const auto& c : cases) {
    Dir.Put("plan.xml", c.bytes);
    bool flag = true;
    std::uint8_t count = 1;
    EXPECT_EQ(LoadPrintInfoXml(Side, flag, count), c.result) << c.bytes;
    EXPECT_FALSE(flag);
    EXPECT_EQ(count, 0);
    // The save looks at the existing file first and passes on the same result instead of replacing
    // it.
    EXPECT_EQ(SavePrintInfoXml(Side, true, 5), c.result) << c.bytes;
    EXPECT_EQ(Dir.Get("plan.xml"), c.bytes);
    EXPECT_FALSE(PrintInfoXmlMessage(c.result, Side).empty());
  }
  // A missing file is the normal state before the first save, so it has no message.
  EXPECT_EQ(PrintInfoXmlMessage(pxrOk, Side), "");
  EXPECT_EQ(PrintInfoXmlMessage(pxrNoFile, Side), "");
}

TEST_F(XmlSideFileTest, AMissingCountIsAppendedAndTheRestRemains) {
  Dir.Put("plan.xml", SkeletonWith({{11, "    <メモ>A&amp;B</メモ>"}}));
  ASSERT_EQ(SavePrintInfoXml(Side, true, 4), pxrOk);
  // The new count goes behind the last child, on a line of its own with the same indent; A&amp;B
  // stays escaped and the switch is rewritten to 済み.
  EXPECT_EQ(Dir.Get("plan.xml"), SkeletonWith({{11, "    <メモ>A&amp;B</メモ>\r\n    <出図回数>4</出図回数>"}}, true));
  ExpectXmllintAccepts(Dir.Os("plan.xml"));

  // A side file without 作図情報 gets one after its other content.
  const std::string decl = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n";
  // This file ends its lines with LF alone, and the added element must follow that rather than the
  // skeleton's CR LF.
  Dir.Put("plan.xml", decl + "<Kivado拡張情報>\n  <他>x</他>\n  <!-- 備考 -->\n</Kivado拡張情報>\n");
  ASSERT_EQ(SavePrintInfoXml(Side, false, 0), pxrOk);
  EXPECT_EQ(Dir.Get("plan.xml"), decl +
                                     "<Kivado拡張情報>\n  <他>x</他>\n  <!-- 備考 -->\n"
                                     "  <作図情報><出図スイッチ>未</出図スイッチ><出図回数>0</出図回数></作図情報>\n"
                                     "</Kivado拡張情報>\n");
  ExpectXmllintAccepts(Dir.Os("plan.xml"));
}

TEST(XmlSideFileTextTest, UpdatesKeepTheFilesEncoding) {
  const std::string utf8 = std::string("\xEF\xBB\xBF") +
                           u8"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Kivado拡張情報><作図情報>"
                           u8"<出図スイッチ>未</出図スイッチ><出図回数>2</出図回数></作図情報></Kivado拡張情報>";
  std::string updated;
  ASSERT_EQ(UpdatePrintInfoXmlText(utf8, true, 3, updated), pxrOk);
  EXPECT_EQ(updated, std::string("\xEF\xBB\xBF") +
                         u8"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Kivado拡張情報><作図情報>"
                         u8"<出図スイッチ>済み</出図スイッチ><出図回数>3</出図回数></作図情報></Kivado拡張情報>");

  // UTF-16 is read but not written back.
  const std::u16string text16 = u"\uFEFF<Kivado拡張情報><作図情報><出図回数>8</出図回数></作図情報></Kivado拡張情報>";
  // Two bytes per unit in the machine's own order; the leading U+FEFF tells the reader which, as
  // there is no declaration.
  const std::string utf16(reinterpret_cast<const char*>(text16.data()), text16.size() * 2);
  bool flag = true;
  std::uint8_t count = 0;
  EXPECT_EQ(ReadPrintInfoXmlText(utf16, flag, count), pxrOk);
  EXPECT_FALSE(flag);
  EXPECT_EQ(count, 8);
  EXPECT_EQ(UpdatePrintInfoXmlText(utf16, true, 9, updated), pxrNotUpdatable);
}

// Content that a write-back could not reproduce: the file is read, but not rewritten.
TEST_F(XmlSideFileTest, ContentThatCannotBeWrittenBackUnchangedIsLeftAlone) {
  const std::string cases[] = {
      // An entity of the DTD stays unexpanded and would come back as literal text.
      SkeletonWith({{7, "<!ENTITY memo \"備考\">]>"}, {12, "  <メモ>&memo;</メモ></作図情報>"}}, true, 2),
      // A character Shift-JIS cannot hold would come back as "?".
      SkeletonWith({{12, "  <メモ>&#x1F600;</メモ></作図情報>"}}, true, 2),
      SkeletonWith({{12, "  <メモ>a&#0;b</メモ></作図情報>"}}, true, 2),
      // Bytes that are no Shift-JIS would come back as "・".
      SkeletonWith({{12, "  <メモ>\x85\x40</メモ></作図情報>"}}, true, 2),
  };
  for (const std::string& bytes : cases) {
    Dir.Put("plan.xml", bytes);
    bool flag = false;
    std::uint8_t count = 0;
    EXPECT_EQ(LoadPrintInfoXml(Side, flag, count), pxrOk) << bytes;
    EXPECT_TRUE(flag);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(SavePrintInfoXml(Side, true, 3), pxrNotUpdatable) << bytes;
    EXPECT_EQ(Dir.Get("plan.xml"), bytes);
  }
}

TEST_F(XmlSideFileTest, AFailedWriteLeavesThePreviousFile) {
  for (TAtomicWriteFault fault : {TAtomicWriteFault::Write, TAtomicWriteFault::Sync, TAtomicWriteFault::Rename}) {
    // The fault stays set for both halves: first without an old file, then with one that has to
    // survive.
    SetAtomicWriteFault(fault);
    EXPECT_EQ(SavePrintInfoXml(Side, false, 0), pxrWriteFailed);
    EXPECT_TRUE(Dir.Entries().isEmpty());  // neither the file nor a temporary one

    const std::string before = SkeletonWith({}, true, 4);
    Dir.Put("plan.xml", before);
    EXPECT_EQ(SavePrintInfoXml(Side, true, 5), pxrWriteFailed);
    EXPECT_EQ(Dir.Get("plan.xml"), before);
    EXPECT_EQ(Dir.Entries(), QStringList{QStringLiteral("plan.xml")});
    // Back to an empty folder, which the first half of the next round expects.
    SetAtomicWriteFault(TAtomicWriteFault::None);
    QFile::remove(QString::fromStdString(Dir.Os("plan.xml")));
  }
  // A folder of that name is no file to replace.
  Dir.Put("plan.xml/inside", "x");
  // No fault is set here; the folder itself makes the write fail, and its content stays.
  EXPECT_EQ(SavePrintInfoXml(Side, true, 1), pxrWriteFailed);
  EXPECT_EQ(Dir.Get("plan.xml/inside"), "x");
}

TEST_F(XmlSideFileTest, AnOversizedFileIsNotRead) {
  // The rest of the text is valid, so its size alone, just over the limit, gets it refused.
  const std::string big = SkeletonWith({{12, "  <メモ>" + std::string(MaxPrintInfoXmlBytes, 'x') + "</メモ></作図情報>"}});
  Dir.Put("plan.xml", big);
  bool flag = true;
  std::uint8_t count = 1;
  EXPECT_EQ(LoadPrintInfoXml(Side, flag, count), pxrUnreadable);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(SavePrintInfoXml(Side, true, 2), pxrUnreadable);
  EXPECT_EQ(Dir.Get("plan.xml").size(), big.size());
}
