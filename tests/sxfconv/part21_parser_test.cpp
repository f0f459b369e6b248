// The exchange structure's clear-text encoding under both SXF files: sections,
// instances, every parameter form, the string escapes and the errors that name a line.
#include <gtest/gtest.h>

#include "sxfconv/sxflib/part21_parser.h"

namespace {

using namespace sxflib;

const char* const cFile =
    "ISO-10303-21;\r\n"
    "HEADER;\r\n"
    "FILE_DESCRIPTION(('SCADEC level2 feature_mode'),'2;1');\r\n"
    "FILE_NAME('a.sfc','2009-2-25T20:50:53',('\\X2\\30BD\\X0\\'),(''),'SCADEC_API_Ver3.30$$3.1','',\r\n"
    "'');\r\n"
    "FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\r\n"
    "ENDSEC;\r\n"
    "DATA;\r\n"
    "/*SXF\r\n#10 = line_feature('6','2')\r\nSXF*/\r\n"
    "#10=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\r\n"
    "#20=CARTESIAN_POINT(' ',(-1.5,2.E3,7));\r\n"
    "#30=LINE(' ',#20,#40);\r\n"
    "#40=LENGTH_MEASURE_WITH_UNIT(POSITIVE_LENGTH_MEASURE(0.25),#10);\r\n"
    "#50=X($,\"0F\",'it''s \\\\ ok');\r\n"
    "ENDSEC;\r\n"
    "END-ISO-10303-21;\r\n";

TEST(Part21Parser, SectionsInstancesAndParameters) {
  P21File f;
  P21Error e;
  ASSERT_TRUE(ParsePart21(cFile, f, e)) << e.Message;
  ASSERT_EQ(f.Header.size(), 3u);
  EXPECT_EQ(f.Header[1].Name, "FILE_NAME");
  // U+30BD is the bytes 83 5C in Shift-JIS. The second byte equals a backslash, so decoded text
  // must not be scanned for escapes again.
  EXPECT_EQ(f.Header[1].Params[2].Items[0].Text, "ソ");
  EXPECT_EQ(f.Header[0].Params[1].Text, "2;1");
  ASSERT_EQ(f.Instances.size(), 5u);
  const P21Instance& unit = f.Instances[0];
  EXPECT_EQ(unit.Id, 10);
  EXPECT_EQ(unit.Line, 12);
  ASSERT_EQ(unit.Records.size(), 3u);
  EXPECT_EQ(unit.Records[1].Params[0].Kind, P21Kind::Derived);
  EXPECT_EQ(unit.Records[2].Params[1].Text, "METRE");
  const P21Value& coords = f.Instances[1].Records[0].Params[1];
  ASSERT_EQ(coords.Kind, P21Kind::List);
  EXPECT_EQ(coords.Items[0].Real, -1.5);
  // "2.E3" is a real although no digit follows the point, while the plain 7 further on stays an
  // integer.
  EXPECT_EQ(coords.Items[1].Kind, P21Kind::Real);
  EXPECT_EQ(coords.Items[1].Real, 2000);
  EXPECT_EQ(coords.Items[2].Kind, P21Kind::Integer);
  EXPECT_EQ(coords.Items[2].Int, 7);
  // #30 names #40 before #40 is defined. The value holds just the number, so a forward reference
  // parses.
  EXPECT_EQ(f.Instances[2].Records[0].Params[2].Kind, P21Kind::Reference);
  EXPECT_EQ(f.Instances[2].Records[0].Params[2].Int, 40);
  const P21Value& typed = f.Instances[3].Records[0].Params[0];
  EXPECT_EQ(typed.Kind, P21Kind::Typed);
  EXPECT_EQ(typed.Text, "POSITIVE_LENGTH_MEASURE");
  EXPECT_EQ(typed.Items[0].Real, 0.25);
  const std::vector<P21Value>& x = f.Instances[4].Records[0].Params;
  EXPECT_EQ(x[0].Kind, P21Kind::Omitted);
  EXPECT_EQ(x[1].Kind, P21Kind::Binary);
  EXPECT_EQ(x[1].Text, "0F");
  // Two foldings meet here: the doubled apostrophe and the doubled backslash each become one
  // character.
  EXPECT_EQ(x[2].Text, "it's \\ ok");
  ASSERT_EQ(f.Comments.size(), 1u);
  EXPECT_TRUE(f.Comments[0].InData);
  EXPECT_EQ(f.Comments[0].Line, 9);
  EXPECT_EQ(f.Comments[0].Text, "SXF\r\n#10 = line_feature('6','2')\r\nSXF");
}

TEST(Part21Parser, StringEscapesBecomeShiftJis) {
  struct TCase {
    const char* Raw;
    std::string Sjis;
  };
  const TCase cases[] = {
      {"\\X2\\FF2DFF33\\X0\\ \\X2\\30B430B730C330AF\\X0\\", "ＭＳ ゴシック"},
      {"\\X4\\000030BD\\X0\\", "ソ"},
      {"\\X\\41B", "AB"},
      {"\\S\\!", "?"},  // U+00A1 has no Shift-JIS form
      {"a''b", "a'b"},
      {"\\\\", "\\"},
      {"\\PA\\x", "x"},
      {"表示", "表示"},  // raw Shift-JIS, a trail byte 0x5C included
      {"\\X2\\30BD", "ソ"},  // an unterminated block ends with the text
      {"\\Q", "\\Q"},
  };
  for (const TCase& c : cases) EXPECT_EQ(DecodePart21String(c.Raw), c.Sjis) << c.Raw;

  const std::string texts[] = {"ソ表示\\'A'", "ＭＳ ゴシック", "plain", "", "a\rb"};
  for (const std::string& t : texts) {
    const std::string encoded = EncodePart21String(t);
    // Encoding must leave printable ASCII alone in the file, even for the carriage return in the
    // last text.
    for (char ch : encoded) EXPECT_TRUE(ch >= 0x20 && ch <= 0x7E) << t;
    EXPECT_EQ(DecodePart21String(encoded), t);
  }
  EXPECT_EQ(EncodePart21String("ソ'\\"), "\\X2\\30BD\\X0\\''\\\\");
}

TEST(Part21Parser, SyntaxErrorsNameTheLine) {
  struct TCase {
    const char* Text;
    std::int32_t Line;
  };
  const std::string head = "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n";
  std::string deep = head + "#1=A(";
  // With the record's own parenthesis 101 are open and none is closed.
  for (int i = 0; i < 100; ++i) deep += "(";
  const std::string cases[] = {
      head + "#1=A(1,2;\nENDSEC;\nEND-ISO-10303-21;\n",
      head + "#1=A('open);\nENDSEC;\nEND-ISO-10303-21;\n",
      head + "#1=A(1.E);\nENDSEC;\nEND-ISO-10303-21;\n",
      head + "/* never closed\n#1=A();\n",
      head + "#1=A(.X);\nENDSEC;\nEND-ISO-10303-21;\n",
      head + "#1=();\nENDSEC;\nEND-ISO-10303-21;\n",
      head + "#1=A(1);\nENDSEC;\n",
      deep,
      "ISO-10303-21;\nHEADER;\nENDSEC;\nEND-ISO-10303-21;\n",
      std::string(),
  };
  const std::int32_t lines[] = {5, 5, 5, 5, 5, 5, 7, 5, 4, 1};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    P21File f;
    P21Error e;
    EXPECT_FALSE(ParsePart21(cases[i], f, e)) << i;
    EXPECT_EQ(e.Line, lines[i]) << i << " " << e.Message;
    EXPECT_NE(e.Message.find(std::to_string(lines[i]) + "行目"), std::string::npos) << i;
  }
  P21File f;
  P21Error e;
  // The counterpart that must parse: a second DATA section is accepted, and so are empty ones.
  EXPECT_TRUE(ParsePart21(head + "ENDSEC;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n", f, e)) << e.Message;
}

}  // namespace
