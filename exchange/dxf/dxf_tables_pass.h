#pragma once
// The tables pass of the DXF import: `$ACADVER` (whether strings are UTF-8), the LTYPE
// table into the unit's line patterns and the LAYER table into the 256 layers of the
// target drawing and the unit's layer table; and the name lookups the entity pass makes
// in what it collected.

#include <cstdint>
#include <string>

class TDrawData;
class TTextFile;

// How the DXF layer names reach the drawing (the setting "入力時のレイヤ名称テーブル設定").
namespace DxfLayerNameMode {
constexpr std::uint8_t DxfTableOnly = 0;  // names only into DxfLayers
constexpr std::uint8_t IntoDrawing = 1;   // also into the drawing's layers
constexpr std::uint8_t StandardLayers = 2;  // as 0, then the drawing takes the standard layers
}  // namespace DxfLayerNameMode

// Reads FileName up to its BLOCKS or ENTITIES section (or its end) into Data's layers
// and the unit's tables; true when it got there. A missing file is reported (plain
// message box and a beep) and gives false. A file that fails the start test gives false
// silently, or with Strict is reported as "無効なDXF ファイル" through the common
// message box; a file that falls apart later gives false, reported only with Strict,
// and keeps what was read until then.
bool ReadDxfTables(bool Strict, const std::string& FileName, std::uint8_t LayerNameMode, TDrawData& Data);
// The same over a text already open by the DXF line rules (one not open is a file that
// cannot be read).
bool ReadDxfTablesFrom(bool Strict, TTextFile& File, std::uint8_t LayerNameMode, TDrawData& Data);

// The index of a layer name in DxfLayers; a name not there is added after
// DxfLayerCount while room is left, else it maps to layer 0.
std::int32_t DxfLayerIndex(const std::string& Name);
// The line type of a layer named by a DXF line-type name: 252 BYLAYER, 253 BYBLOCK,
// the pattern's number mapped into the layer numbering (99 -> 6, above 6 -> +3), 1 when
// the name is unknown.
std::uint8_t DxfLineTypeIndex(const std::string& Name);
// The line type of an entity: as DxfLineTypeIndex with the pattern number unmapped.
std::uint8_t DxfLineTypeNo(const std::string& Name);

// Gives every collected pattern without a number the lowest free one from 7 (never
// 99), turns the dot markers (-1) into 0 and complex line types into the default
// dashed pattern.
void NumberDxfLinePatterns();
