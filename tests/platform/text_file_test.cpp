#include "platform/text_file.h"

#include <gtest/gtest.h>

#include "platform/atomic_file.h"
#include "platform/scratch_folder.h"
#include "platform/stream.h"

TEST(TextFileTest, ReadsLinesWithEveryLineEnd) {
  TScratchFolder dir;
  dir.Put("a.dxf", "0\r\nSECTION\n2\rHEADER\r\n\r\nlast");
  TTextFile f;
  ASSERT_TRUE(f.OpenRead(dir.Path() + "\\a.dxf"));
  EXPECT_EQ(f.FileSize(), 27);
  std::vector<std::string> lines;
  std::vector<std::int64_t> positions;
  std::string line;
  while (f.ReadLine(line)) {
    lines.push_back(line);
    positions.push_back(f.Position());
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"0", "SECTION", "2", "HEADER", "", "last"}));
  EXPECT_EQ(positions, (std::vector<std::int64_t>{3, 11, 13, 21, 23, 27}));
  EXPECT_TRUE(f.Eof());
  EXPECT_TRUE(f.Close());
  EXPECT_EQ(f.Position(), 0);
  EXPECT_FALSE(f.OpenRead(dir.Path() + "\\none.dxf"));
}

TEST(TextFileTest, LongLinesAcrossTheBuffer) {
  TScratchFolder dir;
  const std::string big(200000, 'x');
  dir.Put("big.txt", big + "\r\n" + "y");
  TTextFile f;
  ASSERT_TRUE(f.OpenRead(dir.Path() + "\\big.txt"));
  std::string line;
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(line.size(), big.size());
  EXPECT_EQ(f.Position(), 200002);
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(line, "y");
  EXPECT_FALSE(f.ReadLine(line));
}

TEST(TextFileTest, WritingIsAtomic) {
  TScratchFolder dir;
  dir.Put("out.dxf", "previous");
  const std::string name = dir.Path() + "\\out.dxf";
  {
    TTextFile f;
    ASSERT_TRUE(f.OpenWrite(name));
    ASSERT_TRUE(f.WriteLine("0"));
    ASSERT_TRUE(f.Write("EOF"));
    EXPECT_EQ(f.Position(), 6);
  }  // dropped without Close
  EXPECT_EQ(dir.Get("out.dxf"), "previous");
  TTextFile f;
  ASSERT_TRUE(f.OpenWrite(name));
  ASSERT_TRUE(f.WriteLine("図面"));
  ASSERT_TRUE(f.Close());
  EXPECT_EQ(dir.Get("out.dxf"), "\x90\x7D\x96\xCA\r\n");

  SetAtomicWriteFault(TAtomicWriteFault::Sync);
  ASSERT_TRUE(f.OpenWrite(name));
  f.WriteLine("x");
  EXPECT_FALSE(f.Close());
  SetAtomicWriteFault(TAtomicWriteFault::None);
  EXPECT_EQ(dir.Get("out.dxf"), "\x90\x7D\x96\xCA\r\n");
}

TEST(TextFileTest, LineFeedFilesDropCarriageReturnsAndEndAtCtrlZ) {
  TScratchFolder dir;
  dir.Put("a.dxf", std::string("0\r\nSEC\rTION\n2\r\rA\nB\x1A" "after\n"));
  TTextFile f;
  ASSERT_TRUE(f.OpenRead(dir.Path() + "\\a.dxf", TLineEnding::LineFeed));
  std::vector<std::string> lines;
  std::string line;
  while (f.ReadLine(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"0", "SECTION", "2A", "B"}));
  EXPECT_TRUE(f.Eof());

  // A Ctrl-Z at the start of a line ends the file before that line.
  dir.Put("b.dxf", std::string("0\n\x1A" "EOF\n"));
  ASSERT_TRUE(f.OpenRead(dir.Path() + "\\b.dxf", TLineEnding::LineFeed));
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(line, "0");
  EXPECT_TRUE(f.Eof());
  EXPECT_FALSE(f.ReadLine(line));

  // Reopened with the default rule, the same bytes split at every break.
  ASSERT_TRUE(f.OpenRead(dir.Path() + "\\a.dxf"));
  lines.clear();
  while (f.ReadLine(line)) lines.push_back(line);
  EXPECT_EQ(lines.size(), 7u);
}

TEST(TextFileTest, ReadsAStreamInMemory) {
  static const char text[] = "0\r\nEOF\r\nlast";
  TTextFile f;
  f.OpenRead(std::make_unique<TReadOnlyMemoryStream>(text, sizeof text - 1), TLineEnding::LineFeed);
  ASSERT_TRUE(f.IsReading());
  EXPECT_EQ(f.FileSize(), 12);
  std::vector<std::string> lines;
  std::string line;
  while (f.ReadLine(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"0", "EOF", "last"}));
  EXPECT_EQ(f.Position(), 12);
}

// Lines as views read the same as ReadLine, inside the buffer and across its end, with
// the characters each rule drops.
TEST(TextFileTest, LineViewsReadLikeReadLine) {
  const std::string big(70000, 'x');
  // Lines of every length up to several 16-byte blocks, each with another ending or
  // stray byte, between high bytes that must not read as line ends.
  std::string mixed;
  const char* const endings[] = {"\n", "\r\n", "\r", "\x1A", "\r\r\n"};
  for (int len = 0; len < 72; ++len) {
    for (int k = 0; k < len; ++k) mixed += k % 4 == 0 ? '\x8D' : k % 4 == 1 ? '\x8A' : k % 4 == 2 ? '\x9A' : 'a';
    mixed += endings[len % 5];
  }
  const std::string texts[] = {
      mixed,
      "0\r\nSECTION\n2\rHEADER\r\n\r\nlast",
      std::string("A\rB\nC\r\n\x1A" "D\n"),
      "10\n" + big + "\r\n20\n" + big + "\n",
      "",
      "no line end",
  };
  TScratchFolder dir;
  for (TLineEnding ending : {TLineEnding::AnyBreak, TLineEnding::LineFeed}) {
    for (const std::string& text : texts) {
      dir.Put("t.txt", text);
      TTextFile byLine, byView;
      ASSERT_TRUE(byLine.OpenRead(dir.Path("t.txt"), ending));
      ASSERT_TRUE(byView.OpenRead(dir.Path("t.txt"), ending));
      std::string line, spill;
      std::string_view view;
      for (int n = 0;; ++n) {
        const bool more = byLine.ReadLine(line);
        ASSERT_EQ(byView.ReadLineView(view, spill), more) << n;
        if (!more) break;
        EXPECT_EQ(std::string(view), line) << n;
        EXPECT_EQ(byView.Position(), byLine.Position()) << n;
      }
    }
  }
}

// A reader that takes lines from the bytes read ahead moves on with Skip, and the lines
// after them read as before; past a Ctrl-Z that ended a DXF-style file nothing is ahead.
TEST(TextFileTest, AheadShowsTheBufferedBytes) {
  TScratchFolder dir;
  dir.Put("t.txt", std::string("  0\nLINE\n 10\n1.5\n\x1A" "after\n"));
  TTextFile f;
  ASSERT_TRUE(f.OpenRead(dir.Path("t.txt"), TLineEnding::LineFeed));
  EXPECT_TRUE(f.Ahead().empty());  // nothing is read before the first question
  ASSERT_FALSE(f.Eof());
  EXPECT_EQ(f.Ahead().substr(0, 9), "  0\nLINE\n");
  f.Skip(9);
  std::string line;
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(line, " 10");
  EXPECT_EQ(f.Position(), 13);
  f.Skip(4);
  EXPECT_TRUE(f.Eof());
  EXPECT_TRUE(f.Ahead().empty());
  f.Skip(100);  // no further than the buffer
  EXPECT_FALSE(f.ReadLine(line));
}

// The bytes ahead of the next line, where the buffer alone shows one follows, are what
// Ahead() shows then and Eof() says false; where they are empty Eof() is asked, and at
// a Ctrl-Z that ended a DXF-style file, or at the end, they stay empty.
TEST(TextFileTest, AheadOfNextLineIsAheadWhereEofCanTellAtOnce) {
  const std::string big(70000, 'y');
  const std::string texts[] = {"  0\nLINE\n 10\n1.5\n\x1A" "after\n", "a\r\nb\rc\n", "20\n" + big + "\nlast", ""};
  TScratchFolder dir;
  for (TLineEnding ending : {TLineEnding::AnyBreak, TLineEnding::LineFeed}) {
    for (const std::string& text : texts) {
      dir.Put("t.txt", text);
      TTextFile f;
      ASSERT_TRUE(f.OpenRead(dir.Path("t.txt"), ending));
      std::string line;
      for (int n = 0;; ++n) {
        const std::string ahead(f.AheadOfNextLine());
        if (!ahead.empty()) {
          EXPECT_FALSE(f.Eof()) << n;
          EXPECT_EQ(ahead, f.Ahead()) << n;
        }
        if (f.Eof()) {
          EXPECT_TRUE(f.AheadOfNextLine().empty()) << n;
          break;
        }
        ASSERT_TRUE(f.ReadLine(line)) << n;
      }
    }
  }
}
