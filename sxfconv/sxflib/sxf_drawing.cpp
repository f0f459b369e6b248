/*
 * Turns feature kinds, predefined names and standard widths into the numbers the files use, builds
 * zeroed records by kind and fits texts into record fields. SxfKind, the rows of the kind table
 * and the alternatives of SxfFeatureRec share one index, so a new kind must take the same position
 * in all three. A colour, line type or width code is the entry's position plus one, which leaves 0
 * for "not found". TableCodes builds on those lookups to number a drawing's table entries, reading
 * their names through FieldText.
 */
#include "sxfconv/sxflib/sxf_drawing.h"

#include <array>
#include <cmath>
#include <utility>
#include <cstring>

#include "platform/sjis_bytes.h"

namespace sxflib {

namespace {

// Feature table of the SXF description, section 4 (keywords) and the call names.
const SxfKindInfo kKinds[SxfKindCount] = {
    {"POINT_MARKER", "point_marker_feature"},
    {"LINE", "line_feature"},
    {"CIRCLE", "circle_feature"},
    {"ARC", "arc_feature"},
    {"ELLIPSE", "ellipse_feature"},
    {"ELLIPSE_ARC", "ellipse_arc_feature"},
    {"POLYLINE", "polyline_feature"},
    {"SPLINE", "spline_feature"},
    {"TEXT", "text_string_feature"},
    {"LABEL", "label_feature"},
    {"BALLOON", "balloon_feature"},
    {"LINEAR_DIMENSION", "linear_dim_feature"},
    {"ANGULAR_DIMENSION", "angular_dim_feature"},
    {"RADIUS_DIMENSION", "radius_dim_feature"},
    {"DIAMETER_DIMENSION", "diameter_dim_feature"},
    {"FILL_AREA_STYLE_COLOUR", "fill_area_style_colour_feature"},
    {"FILL_AREA_STYLE_HATCHING", "fill_area_style_hatching_feature"},
    {"FILL_AREA_STYLE_TILES", "fill_area_style_tiles_feature"},
    {"EXTERNALLY_DEFINED_HATCH", "externally_defined_hatch_feature"},
    {"SFIG_LOCATE", "sfig_locate_feature"},
    {"EXTERNALLY_DEFINED_SYMBOL", "externally_defined_symbol_feature"},
};

// Section 5.1 and 5.2 of the description.
const char* const kColourNames[16] = {"black",    "red",       "green",      "blue",      "yellow",  "magenta",
                                      "cyan",     "white",     "deeppink",   "brown",     "orange",  "lightgreen",
                                      "lightblue", "lavender", "lightgray", "darkgray"};
// Position matters here and in the colour names: "dashed" at index 1 is code 2, so inserting or
// reordering a name changes what existing codes mean.
const char* const kLineTypeNames[15] = {"continuous",
                                        "dashed",
                                        "dashed spaced",
                                        "long dashed dotted",
                                        "long dashed double-dotted",
                                        "long dashed triplicate-dotted",
                                        "dotted",
                                        "chain",
                                        "chain double dash",
                                        "dashed dotted",
                                        "double-dashed dotted",
                                        "dashed double-dotted",
                                        "double-dashed double-dotted",
                                        "dashed triplicate-dotted",
                                        "double-dashed triplicate-dotted"};
// Section 5.3.
const double kStandardWidths[9] = {0.13, 0.18, 0.25, 0.35, 0.5, 0.7, 1.0, 1.4, 2.0};

// Only A to Z are folded, by hand, so the result does not depend on the locale. Bytes from 0x80 up
// must match exactly, hence a name holding a Shift-JIS lead byte never equals one of the ASCII
// table names.
bool SameAsciiFold(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i) {
    unsigned char a = static_cast<unsigned char>(A[i]), b = static_cast<unsigned char>(B[i]);
    if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a + 32);
    if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b + 32);
    if (a != b) return false;
  }
  return true;
}

// One constructor per alternative, so a new record is built in place, zeroed once.
template <std::size_t N> SxfFeatureRec* NewAt() { return new SxfFeatureRec(std::in_place_index<N>); }
// The pack expands to &NewAt<0>, &NewAt<1> and so on, so entry k builds alternative k and a kind
// known only at run time can pick its constructor.
template <std::size_t... N> constexpr auto MakeTable(std::index_sequence<N...>) {
  return std::array<SxfFeatureRec* (*)(), sizeof...(N)>{&NewAt<N>...};
}
constexpr auto kNew = MakeTable(std::make_index_sequence<std::variant_size_v<SxfFeatureRec>>());

}  // namespace

// No range check: Kind must be one of the enumerators, since its number indexes the table
// directly.
const SxfKindInfo& KindInfo(SxfKind Kind) { return kKinds[static_cast<int>(Kind)]; }

// Kind is written only on success; on false it keeps the caller's value.
bool KindFromCallName(std::string_view Name, SxfKind& Kind) {
  for (int i = 0; i < SxfKindCount; ++i)
    if (Name == kKinds[i].callName) {
      Kind = static_cast<SxfKind>(i);
      return true;
    }
  return false;
}

// The table's own keywords are tried first, then two alternative spellings. As above, Kind stays
// untouched when nothing matches.
bool KindFromKeyword(std::string_view Keyword, SxfKind& Kind) {
  for (int i = 0; i < SxfKindCount; ++i)
    if (SameAsciiFold(Keyword, kKinds[i].sfcKeyword)) {
      Kind = static_cast<SxfKind>(i);
      return true;
    }
  // Spellings other readers accept (description, section 4).
  if (SameAsciiFold(Keyword, "symbol_externally_defined_feature")) {
    Kind = SxfKind::ExternalSymbol;
    return true;
  }
  if (SameAsciiFold(Keyword, "fill_area_style_tiles_hatching_feature")) {
    Kind = SxfKind::FillTiles;
    return true;
  }
  return false;
}

// Copies the heap record into the result; the temporary owner frees the original at the end of the
// statement. The lists are still empty, so only the fixed fields are copied.
SxfFeatureRec MakeFeature(SxfKind Kind) { return *NewFeature(Kind); }

std::unique_ptr<SxfFeatureRec> NewFeature(SxfKind Kind) {
  // Value-initialised alternatives: every number 0, every text empty.
  return std::unique_ptr<SxfFeatureRec>(kNew[static_cast<std::size_t>(Kind)]());
}

void SxfFeatureList::Append(SxfFeatureList&& Other) {
  order.reserve(order.size() + Other.size());
  for (std::size_t i = 0; i < Other.size(); ++i) Other.Visit(i, [this](auto& R) { Add(std::move(R)); });
  Other.clear();
}

// Both parts go together: an order entry is an index into the store and would point at nothing
// without it. Pointers to records handed out earlier end here.
void SxfFeatureList::clear() {
  order.clear();
  std::apply([](auto&... Lists) { (Lists.clear(), ...); }, store);
}

// The address lies inside F, so it holds only while F lives and keeps its kind. The type is lost,
// and the caller must know it from KindOf.
void* RecordPointer(SxfFeatureRec& F) {
  return std::visit([](auto& R) -> void* { return &R; }, F);
}

std::int32_t PreColourCode(std::string_view Name) {
  for (int i = 0; i < 16; ++i)
    if (SameAsciiFold(Name, kColourNames[i])) return i + 1;
  return 0;
}

std::int32_t PreLineTypeCode(std::string_view Name) {
  for (int i = 0; i < 15; ++i)
    if (SameAsciiFold(Name, kLineTypeNames[i])) return i + 1;
  return 0;
}

const char* PreColourName(std::int32_t Code) { return Code >= 1 && Code <= 16 ? kColourNames[Code - 1] : ""; }
const char* PreLineTypeName(std::int32_t Code) { return Code >= 1 && Code <= 15 ? kLineTypeNames[Code - 1] : ""; }

std::int32_t StandardWidthCode(double Width) {
  for (int i = 0; i < 9; ++i)
    if (std::fabs(Width - kStandardWidths[i]) < 1e-6) return i + 1;
  return 0;
}

// Code i belongs to entry i of the table. An unknown predefined name keeps its place with code 0,
// and an unknown table type gives an empty list.
std::vector<std::int32_t> TableCodes(const SxfDrawing& D, int TableType) {
  std::vector<std::int32_t> codes;
  switch (TableType) {
    case SxfTableLayer:
      for (std::size_t i = 0; i < D.layers.size(); ++i) codes.push_back(static_cast<std::int32_t>(i + 1));
      break;
    case SxfTablePreColour:
      // The name decides, not the place in the file: a table of yellow, then black gives 5, 1.
      for (const auto& c : D.preColours) codes.push_back(PreColourCode(FieldText(c.name)));
      break;
    case SxfTableUserColour:
      // User colours start after the 16 predefined ones; SxfMaxUserColours entries reach from 17
      // to 256.
      for (std::size_t i = 0; i < D.userColours.size(); ++i) codes.push_back(static_cast<std::int32_t>(17 + i));
      break;
    case SxfTablePreLineType:
      for (const auto& t : D.preLineTypes) codes.push_back(PreLineTypeCode(FieldText(t.name)));
      break;
    case SxfTableUserLineType:
      for (std::size_t i = 0; i < D.userLineTypes.size(); ++i) codes.push_back(static_cast<std::int32_t>(17 + i));
      break;
    case SxfTableWidth: {
      // Advances only for widths that are not standard: 0.25, 0.3, 0.5, 0.6 give 3, 11, 5, 12.
      std::int32_t user = 11;
      for (const auto& w : D.widths) {
        const std::int32_t standard = StandardWidthCode(w.width);
        codes.push_back(standard ? standard : user++);
      }
      break;
    }
    case SxfTableFont:
      for (std::size_t i = 0; i < D.fonts.size(); ++i) codes.push_back(static_cast<std::int32_t>(i + 1));
      break;
    default:
      break;
  }
  return codes;
}

// First measures how many bytes of whole characters fit, then copies them in one go. A NUL or an
// incomplete character inside Text also ends the copy and makes the result false.
bool CopyText(char (&Field)[SxfTextSize], std::string_view Text) {
  std::size_t n = 0;
  while (n < Text.size() && n < SxfTextSize - 1) {
    const unsigned char b = static_cast<unsigned char>(Text[n]);
    if (b == 0) break;
    // A lead byte without its trail byte is no character: it is left out, so that no
    // reader pairs it with the quote that follows.
    if (IsSjisLeadByte(b) && (n + 1 >= Text.size() || Text[n + 1] == 0)) break;
    const std::size_t len = IsSjisLeadByte(b) ? 2 : 1;
    // With 255 bytes taken, a two-byte character would need 257, so the text ends at 255 instead
    // of keeping half of it.
    if (n + len > SxfTextSize - 1) break;
    n += len;
  }
  std::memcpy(Field, Text.data(), n);
  // Clears the whole rest, which sets the terminator and leaves nothing of a longer earlier text
  // behind it.
  std::memset(Field + n, 0, SxfTextSize - n);
  return n == Text.size();
}

// The bound keeps the scan inside the field even when a caller's record has no terminator. The
// view points into the record and must not outlive it.
std::string_view FieldText(const char (&Field)[SxfTextSize]) {
  return std::string_view(Field, strnlen(Field, SxfTextSize - 1));
}

}  // namespace sxflib
