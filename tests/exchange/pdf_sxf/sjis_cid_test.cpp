// The Shift-JIS to CID table against the CMap file it was generated from.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "exchange/pdf_sxf/sjis_cid.h"

namespace {

const char* const cCMapFile = "/usr/share/poppler/cMap/Adobe-Japan1/90msp-RKSJ-H";

// Code -> CID of every cidrange and cidchar line of a CMap file.
std::map<unsigned, unsigned> ReadCMap(std::istream& In) {
  std::map<unsigned, unsigned> cids;
  std::string line;
  enum { None, Range, Char } section = None;
  while (std::getline(In, line)) {
    // The begin and end lines only switch the section and are not parsed as entries; "endcid"
    // matches the end of both kinds.
    if (line.find("begincidrange") != std::string::npos) section = Range;
    else if (line.find("begincidchar") != std::string::npos) section = Char;
    else if (line.find("endcid") != std::string::npos) section = None;
    else if (section != None && !line.empty() && line[0] == '<') {
      std::istringstream fields(line);
      std::string first, last;
      unsigned cid = 0;
      fields >> first;
      if (section == Range) fields >> last;
      else last = first;
      fields >> cid;
      // The angle brackets are cut off before the hexadecimal digits are read: "<8140>" becomes
      // 0x8140.
      const unsigned a = std::stoul(first.substr(1, first.size() - 2), nullptr, 16);
      const unsigned b = std::stoul(last.substr(1, last.size() - 2), nullptr, 16);
      // CIDs rise with the codes: a line "<20> <7e> 1" would map 0x20 to 1 and 0x7e to 1 + 94 =
      // 95.
      for (unsigned code = a; code <= b; ++code) cids[code] = cid + (code - a);
    }
  }
  return cids;
}

TEST(SjisToCid, EqualsTheCMapForEveryCode) {
  std::ifstream in(cCMapFile);
  if (!in) GTEST_SKIP() << "poppler-data's CMap is not installed";
  const std::map<unsigned, unsigned> cmap = ReadCMap(in);
  // Far fewer entries would mean the file was not read as expected, and comparing against them
  // would tell nothing.
  ASSERT_GT(cmap.size(), 7000u);
  int differences = 0;
  // The counter is wider than 16 bits; a 16-bit one would wrap to 0 after 0xFFFF and never end the
  // loop.
  for (unsigned code = 0; code <= 0xFFFF; ++code) {
    const auto found = cmap.find(code);
    // A code the CMap does not list must give CID 1, the same CID as the blank.
    const unsigned expected = found == cmap.end() ? 1 : found->second;
    // All differences are counted, but only the first five are printed.
    if (SjisCodeToCid(static_cast<std::uint16_t>(code)) != expected && ++differences <= 5)
      ADD_FAILURE() << std::hex << "code 0x" << code << std::dec << ": " << SjisCodeToCid(std::uint16_t(code))
                    << " instead of " << expected;
  }
  EXPECT_EQ(differences, 0);
}

TEST(SjisToCid, RowsOfTheCMap) {
  struct {
    const char* ch;
    std::uint16_t cid;
  } const rows[] = {
      {" ", 1},          {"~", 95},          {"\xA0", 326},      {"\xA1", 327},      {"\xDF", 389},
      {"\x81\x40", 633}, {"\x82\xA0", 843},  {"\x88\x9F", 1125}, {"\x87\x40", 7555}, {"\xED\x40", 8359},
      {"\xFA\x40", 8092}, {"\xF0\x40", 1},   {"\r", 1},          {"\x80", 1},        {"", 1},
  };
  for (const auto& r : rows) EXPECT_EQ(SjisToCid(r.ch), r.cid) << r.ch;
}

}  // namespace
