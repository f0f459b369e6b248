#pragma once
// The rows of the element information grid, in their order: name (by which the code
// finds a row), caption, section, editor style, tag (the index of the changed flag the
// row marks; rows sharing a tag share the flag) and how the row starts.

#include <cstdint>
#include <vector>

#include "components/controls/prop_grid.h"

// Start states of a row.
namespace InfoRowStart {
constexpr std::uint8_t Hidden = 1;       // starts invisible
constexpr std::uint8_t Off = 2;          // starts disabled
constexpr std::uint8_t KeptHidden = 4;   // never made visible
constexpr std::uint8_t NoEvent = 8;      // reports no value change
constexpr std::uint8_t ReadOnlyEditor = 16;
}  // namespace InfoRowStart

// The four sections.
extern const char* const InfoSectionCommon;    // "汎用属性"
extern const char* const InfoSectionInfo;      // "情報"
extern const char* const InfoSectionSpecial;   // "専用属性"
extern const char* const InfoSectionElement;   // "要素情報"

struct TInfoRowDef {
  const char* Name;
  const char* Key;
  const char* Section;
  TPropGridStyle Style;
  std::int32_t Tag;
  std::uint8_t Start;
};

const std::vector<TInfoRowDef>& InfoRowDefs();

// Adds every row to Grid, in one update of its items, with the design-time lists of the
// rows that have them ("使用する"/"使用しない", "閉じない"/"閉じる", the kinds, the sizes).
void AddInfoRows(TPropGrid& Grid);

// The row of that name; a name no row carries is a programming error and throws
// std::logic_error naming it.
TPropGridItem& InfoRow(const TPropGrid& Grid, const char* Name);
