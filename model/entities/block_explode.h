#pragma once
// Walking inserts into their content: exploding marked inserts into placed copies of
// their content, gathering the blocks a set of records needs before it is pasted,
// marking the blocks a set of records uses, and telling the printing paths whether
// anything visible is drawn translucent.
//
// Every walk here is guarded against blocks that insert themselves (directly or
// through others) and against nesting deeper than MaxBlockNesting levels: such an
// insert is left an insert instead of being followed again.

#include <cstdint>
#include <string>
#include <vector>

#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"
#include "model/environment/draw_data.h"
#include "model/entities/entity_extents.h"
#include "model/records/string_pool.h"

class TPaintBoxView;

// The placement of one enclosing insert level: the arguments of PlaceRec.
struct TInsertBase {
  double Rotation = 0;
  double MoveX = 0;
  double MoveY = 0;
  double PivotX = 0;
  double PivotY = 0;
  double ScaleX = 1;
  double ScaleY = 1;
};
using TAry_InsertBase = std::vector<TInsertBase>;

// Which blocks ExplodeSelectedInserts explodes.
namespace ExplodeWhich {
constexpr std::uint8_t All = 0;
constexpr std::uint8_t Internal = 1;  // group release
constexpr std::uint8_t External = 2;  // block release
}  // namespace ExplodeWhich

// The explosion refuses to write more records than this (std::overflow_error, with
// nothing changed): an absurd array count must not exhaust the memory.
constexpr std::int32_t MaxExplodedRecords = 2000000;
// The limit an explosion keeps to: MaxExplodedRecords unless a caller (a fuzzing run,
// whose inputs of a few kilobytes would otherwise stand for millions of records) lowers it.
extern std::int32_t ExplodedRecordLimit;

// Replaces every insert of Recs whose Tag (as a signed byte) is one of Marks by placed
// copies of its block's content, one set per array cell; with Nested the inserts in that
// content are exploded in turn. Copies take new entity ids (one per vertex run), new
// group numbers (one per group of each copy) and, for images, picture entries of their
// own; texts get pool entries of their own. Each copy keeps its own attributes and takes
// the insert's area and owner.
//
// Left as inserts: inserts of blocks that Which excludes; inserts of external blocks
// linked to a file unless KeepLinked; non-uniformly scaled inserts whose block holds an
// insert at an angle that is not a multiple of 90 degrees, when Which is not 0 and
// Nested is off (these are counted: the result). An insert whose block is missing is
// dropped.
//
// Afterwards the internal blocks that were exploded (external ones too with
// DropExternal) are removed with their content, unless an insert that remains still
// uses them; picture entries that only the exploded content used are removed; and
// every block's FirstRec/LastRec is found again. The counters advance as they are used.
std::int32_t ExplodeSelectedInserts(TPaintBoxView& Box, TAry_CadRec& Recs, TAry_CadRec& BlkRecs, TAry_BlockG& Blocks,
                                    TAry_PicRec& Pics, TStrPool& Pool, std::uint32_t& NextId,
                                    std::uint32_t& NextPicId, std::int32_t& NextGroup, bool Nested,
                                    std::uint8_t Which, const TMarkList& Marks, bool KeepLinked, bool DropExternal);

// The report of the release commands: the count followed by
// "個の要素は角度付きﾌﾞﾛｯｸが含まれるため分解できませんでした".
std::string UnexplodedInsertsMessage(std::int32_t Count);

// The blocks (and their content, with pooled texts copied into DestPool) that the
// inserts of SrcRecs reach, nested ones included: every internal one, then every
// external one whose name (ASCII letters without case) no external block of the
// destination drawing has. OutBlocks and OutBlkRecs are filled from empty; each output
// block's FirstRec/LastRec is its range in OutBlkRecs.
void CopyRecsWithBlocks(const TAry_CadRec& SrcRecs, const TStrPool& SrcPool, const TAry_BlockG& SrcBlocks,
                        const TAry_CadRec& SrcBlkRecs, const TAry_BlockG& DestBlocks, TStrPool& DestPool,
                        TAry_BlockG& OutBlocks, TAry_CadRec& OutBlkRecs);

// Used := block count + 1 flags; flag i is set when an insert of Recs reaches block i,
// nested blocks included (through each block's stored range).
void MarkUsedBlocks(const TAry_CadRec& Recs, TAry_Bool& Used, const TAry_BlockG& Blocks, const TAry_CadRec& BlkRecs);

// Whether a visible record is drawn translucent (Alpha 1..99): a filled circle, text or
// closed run, an embedded picture, or such a record in the content of a loaded block
// an insert places. False where translucent drawing is not available.
bool HasTranslucentItems(const TAry_CadRec& Recs, const TLayerStates& LayerStates, const TAry_CadCutArea& Areas,
                         const TAry_PicRec& Pics, const TAry_BlockG& Blocks, const TAry_CadRec& BlkRecs);
