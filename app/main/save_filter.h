#pragma once
// The save dialog's file types: the filter text (with or without the DWG pair), the
// masks by filter index, the index an export menu item asks for, and the name rules
// of the save commands (type from the last four bytes, extension appended, the base
// name a dialog offers).

#include <cstdint>
#include <string>
#include <vector>

// The filter in the "text|mask" form; the DWG pair only with a DWG converter for export.
std::string GetSaveFilter(bool WithDwg);
// The masks of a filter: entry k-1 belongs to filter index k.
std::vector<std::string> ParseSaveFilter(const std::string& Filter);
// The filter index of an export menu item's tag (DXF 2, p21 3, sfc 4, JWW 5, JWC 6,
// BMP 7, JPEG 8, PNG 9, GIF 10, PDF 11, DWG 12).
std::int32_t ExportFilterIndex(std::int32_t Tag, bool WithDwg);
// The last four bytes, ASCII upper-cased (".KVD"); the whole name when it is shorter.
std::string FileTypeOf(const std::string& Name);
// The type a mask stands for: its last four bytes upper-cased; "" for an index beyond
// the list.
std::string MaskType(const std::vector<std::string>& Masks, std::int32_t FilterIndex);
// Name with Type appended unless it already ends in it (any case): "plan.bmp" with
// ".PNG" is "plan.bmp.PNG".
std::string WithFileType(const std::string& Name, const std::string& Type);
// The name without its extension of a point and three characters; a name whose last
// four bytes are no such extension, or would cut a double-byte character, stays whole.
std::string NameLessExtension(const std::string& Name);
