#pragma once
// Named settings sets: copies of parts of the standard settings kept under a name in
// the settings folder, one file per set (a whole set two): settings folder + prefix +
// name, the name given with its extension (".ini" or ".inb").
//
//   "_A"  .ini + .inb  whole set        "_P"  .inb  pens (item 1)
//   "_D"  .ini  [デ－タパス]            "_L"  .inb  layers (item 2)
//   "_U"  .ini  [ＵＩ]                  "_T"  .inb  text styles (item 3)
//   "_I"  .ini  [作図全般] + frames     "_JS" .inb  line patterns (item 6)
//   "_JD" .ini  twenty exchange keys    "_JP" .inb  paper sizes (item 7)
//   "_C"  .ini  [色]
//
// The ini sets use the sections and writers of "Kivad.ini"; a binary set is the Int32
// format 101 and one tagged item (a whole set: items 1, 2, 3, 4 and 5 per attribute
// set, 6 and 7), or the older fixed layout behind the header "1.0.00". File errors
// throw EInOutError naming the file; a name that could reach outside the settings
// folder throws ESetNameError before any file is touched.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/stream.h"

class ESetNameError : public std::invalid_argument {
public:
  using std::invalid_argument::invalid_argument;
};

// A set name (with its extension) that names a file right inside the settings folder:
// not empty, at most 200 bytes, valid Shift-JIS, no "\" or "/", no "..", no control
// characters and none of : * ? " < > |.
bool IsValidSetName(const std::string& Name);
// Settings folder + Prefix + Name; throws ESetNameError for a name IsValidSetName refuses.
std::string SetFileName(const std::string& Prefix, const std::string& Name);

// Part bits of the whole ini set and flags of the whole binary set.
constexpr int SetPartMain = 1;    // [デ－タパス], [ＵＩ], [作図全般], frames / pens, layers, styles
constexpr int SetPartColors = 2;  // [色]
constexpr int SetPartLayout = 4;  // [配置] / the attribute sets

void LoadPathSet(const std::string& Name);
void SavePathSet(const std::string& Name);
void LoadUiSet(const std::string& Name);
void SaveUiSet(const std::string& Name);
void LoadDrawingSet(const std::string& Name);
void SaveDrawingSet(const std::string& Name);
void LoadColorSet(const std::string& Name);
void SaveColorSet(const std::string& Name);
// Nothing when the file is missing; otherwise the twenty keys, missing ones taking
// their defaults.
void LoadDataIoSet(const std::string& Name);
void SaveDataIoSet(const std::string& Name);

// A binary set whose file is missing or whose first item is another one loads nothing.
void LoadPenSet(const std::string& Name);
void SavePenSet(const std::string& Name);
void LoadLayerSet(const std::string& Name);
void SaveLayerSet(const std::string& Name);
void LoadTextTypeSet(const std::string& Name);
void SaveTextTypeSet(const std::string& Name);
void LoadLineTypeSet(const std::string& Name);
void SaveLineTypeSet(const std::string& Name);
void LoadPaperSet(const std::string& Name);
void SavePaperSet(const std::string& Name);

void LoadWholeSetIni(const std::string& Name, int Parts);
void SaveWholeSetIni(const std::string& Name, int Parts);
void LoadWholeSetInb(const std::string& Name, int Flags);
void SaveWholeSetInb(const std::string& Name);

// Items 6 and 7 on a stream, their item-number tag read already. The body is read into
// a copy that replaces the global table only when it was read whole and Apply is set:
// a pattern number outside 1..250 or a paper number outside 1..1000 throws
// std::out_of_range and leaves the table as it was. The older layout holds neither
// item: nothing is read.
void ReadInbLineTypes(TStream& File, std::int32_t Format, bool Apply);
void ReadInbPapers(TStream& File, std::int32_t Format, bool Apply);
void WriteInbLineTypes(TStream& File);
void WriteInbPapers(TStream& File);

// The readers behind the loads, on an open stream at the start of the file.
// ReadSingleItemSet: true when the first item was Item and was read.
bool ReadSingleItemSet(TStream& File, int Item);
void ReadWholeSetInb(TStream& File, int Flags);
