/*
 * Builds the save dialog's filter text, splits it back into masks and derives file types and names
 * from them. The order of the pairs in GetSaveFilter fixes the filter indexes, so ParseSaveFilter,
 * MaskType and ExportFilterIndex depend on it, and the DWG flag must be the same for the filter
 * and the index. Types are compared as four upper-case bytes with the point.
 */
#include "app/main/save_filter.h"

#include "platform/sjis_bytes.h"

namespace {
const char* const DwgPair = "DWG File (*.dwg)|*.DWG|";

char UpperAscii(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

// Whether byte Pos of Name starts a character (is not the trail byte of a double-byte one).
bool StartsCharacter(const std::string& Name, std::size_t Pos) {
  // A trail byte cannot be told by its value alone, so the walk starts at the front; stepping past
  // Pos means that Pos lies inside a character.
  std::size_t i = 0;
  while (i < Pos) i += IsSjisLeadByte(static_cast<unsigned char>(Name[i])) ? 2 : 1;
  return i == Pos;
}
}  // namespace

std::string GetSaveFilter(bool WithDwg) {
  return std::string("Kivado File(*.kvd)|*.KVD|DXF File (*.dxf)|*.DXF|") + (WithDwg ? DwgPair : "") +
         "SXF File (*p21)|*.p21|SXF File (*.sfc)|*.sfc|JW_CAD Win [V2.30-7.0] (*.jww)|*.JWW|"
         "JW_CAD Dos (*.jwc)|*.JWC|Windows OS/2 BitmapFile (*.bmp)|*.BMP|JPEGFile (*.jpg)|*.jpg|"
         "Portable Network Graphics (*.png)|*.png|CompuServe Graphics Interchange (*.gif)|*.gif|"
         "Portable Document Format (*.pdf)|*.pdf";
}

std::vector<std::string> ParseSaveFilter(const std::string& Filter) {
  std::vector<std::string> masks;
  std::size_t start = 0;
  // Pieces alternate between text and mask, text first: "A|*.a|B|*.b" gives "*.a" and "*.b". The
  // last mask has no bar after it and is stored before the return.
  bool isMask = false;
  for (;;) {
    const std::size_t bar = Filter.find('|', start);
    if (isMask) masks.push_back(Filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return masks;
    isMask = !isMask;
    start = bar + 1;
  }
}

std::int32_t ExportFilterIndex(std::int32_t Tag, bool WithDwg) {
  if (!WithDwg) return Tag;
  if (Tag == 12) return 3;
  // The DWG pair sits third, so the types behind it move up by one: JWW, tag 5, becomes index 6.
  return Tag <= 2 ? Tag : Tag + 1;
}

std::string FileTypeOf(const std::string& Name) {
  std::string t = Name.size() > 4 ? Name.substr(Name.size() - 4) : Name;
  for (char& c : t) c = UpperAscii(c);
  return t;
}

std::string MaskType(const std::vector<std::string>& Masks, std::int32_t FilterIndex) {
  if (FilterIndex < 1 || FilterIndex > static_cast<std::int32_t>(Masks.size())) return std::string();
  return FileTypeOf(Masks[FilterIndex - 1]);
}

std::string WithFileType(const std::string& Name, const std::string& Type) {
  // Type must be in upper case, as FileTypeOf returns it; "plan.pdf" with ".PDF" stays as it is.
  return FileTypeOf(Name) == Type ? Name : Name + Type;
}

std::string NameLessExtension(const std::string& Name) {
  if (Name.size() < 4) return Name;
  const std::size_t dot = Name.size() - 4;
  // A separator among the last three bytes means the point belongs to a folder: "a.b/c" stays
  // whole.
  if (Name[dot] != '.' || !StartsCharacter(Name, dot)) return Name;
  for (std::size_t i = dot + 1; i < Name.size(); ++i)
    if (Name[i] == '\\' || Name[i] == '/' || static_cast<unsigned char>(Name[i]) >= 0x80) return Name;
  return Name.substr(0, dot);
}
