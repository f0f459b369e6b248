#pragma once
// A DXF file read as group pairs: a line with an integer group code, then a line with
// the value. Each of the three import passes (header, tables, entities) has its own
// reader variant; they differ only in which codes they convert and how (one table in
// dxf_group_reader.cpp). Lines end at LF; CRs are dropped and a Ctrl-Z ends the file
// (open the file with OpenDxfTextFile). Callers test the end of the file before each
// read.

#include <cstdint>
#include <stdexcept>
#include <string>

class TTextFile;

// One group pair. Only the field of the code's class carries the value; the others are
// empty, 0 and 0.0.
struct _Group {
  std::int32_t Code = 0;
  std::string Text;
  std::int32_t IntValue = 0;
  double RealValue = 0;
};

// What a DXF pass raises when the file is no DXF file or falls apart: its message,
// "無効なDXF ファイル" unless it says otherwise, is what the pass reports.
class EDxfInvalidFile : public std::runtime_error {
public:
  EDxfInvalidFile();
  explicit EDxfInvalidFile(const std::string& Message) : std::runtime_error(Message) {}
};

// The message of an invalid DXF file, in Shift-JIS.
extern const char* const DxfInvalidFileMessage;

// Opens FileName for reading by the DXF line rules.
bool OpenDxfTextFile(TTextFile& File, const std::string& FileName);

// The readers of the header, tables and entity passes. Three lines in a row that are
// no group code raise EDxfInvalidFile. Values that do not convert are read as empty,
// 0 or 0.0; the pair still comes back with its code. ReadDxfGroup also adds every line
// it reads to LineCount.
void ReadDxfHeaderGroup(TTextFile& File, _Group& Group);
void ReadDxfTableGroup(TTextFile& File, _Group& Group);
void ReadDxfGroup(TTextFile& File, _Group& Group, std::int32_t& LineCount);

// The start test of every pass: a DXF file has the pair 0 "SECTION" among its first
// eleven pairs. Fed every pair in turn (pairs before that one are still the pass's to
// dispatch); false from the eleventh pair that is not it on.
class TDxfStartTest {
public:
  bool Check(const _Group& Group) {
    if (OtherPairs > 10) return false;
    if (SectionSeen) return true;
    if (Group.Code == 0 && Group.Text == "SECTION") {
      SectionSeen = true;
      return true;
    }
    return ++OtherPairs <= 10;
  }
  // The file has shown its SECTION: every later pair passes.
  bool Passed() const { return SectionSeen; }

private:
  bool SectionSeen = false;
  int OtherPairs = 0;
};
