#pragma once
// The block step of a JWW read: the block definitions and inserts collected from the
// object list become either block definitions with block records and insert records
// (keep mode), or placed copies of the definitions' contents (explode mode); and the
// names of the kept definitions are made unique afterwards.

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/jww/jww_block_list.h"
#include "exchange/jww/jww_convert.h"

// The most records an explosion may write: MaxExplodedRecords unless a caller (a
// fuzzing run) lowers it. Four times as many content items may be visited.
extern std::int32_t JwwExplodeRecordLimit;

class TJwwBlockStep {
public:
  TJwwBlockStep(TJwwConverter& Converter, const TJWWBlockList& Blocks, const std::vector<TCDataBlock>& Inserts,
                const TJwwReadOptions& Options, TJwwTarget& Target);

  // Every definition with contents becomes a block definition with its records; the
  // inserts of the drawing become insert records. Empty definitions are dropped.
  void Keep();
  // Every insert of the drawing is replaced by its definition's contents, nested
  // inserts included. A definition that inserts itself, directly or through others,
  // is not followed again, nesting stops at MaxBlockNesting levels, and an expansion
  // beyond JwwExplodeRecordLimit records throws EJwwReadError.
  void Explode();

private:
  // An insert of block BlockHandle into Owner (0: the drawing, whose origin its base
  // point takes).
  TCadRec InsertRecord(const TCDataBlock& B, std::uint32_t BlockHandle, double Factor, std::uint32_t Owner);
  std::uint32_t ReferencedBlock(std::uint32_t BlockNo) const;
  void ConvertItem(std::int32_t Position, std::int32_t J, const TJwwPlacement& P, TAry_CadRec& Out);
  void ExpandInsert(const TCDataBlock& Insert, int Depth);
  void ChargeWork();

  TJwwConverter& Conv;
  const TJWWBlockList& Defs;
  const std::vector<TCDataBlock>& Inserts;
  const TJwwReadOptions& Options;
  TJwwTarget& Target;
  std::vector<std::uint32_t> BlockIds;  // per definition position, 0 for a dropped one
  std::vector<bool> Expanding;          // per definition position
  std::int64_t Work = 0;
  std::int32_t ExplodeStart = 0;        // records before the explosion
};

// The scale and the placement of explode mode: a record's coordinates times the
// scales (lengths, text and picture sizes by their magnitudes, circles and arcs by
// their exact image), then turned by Angle about the origin and moved by the offset.
void ScaleJwwRecord(TCadRec& Rec, double SX, double SY);
void PlaceJwwRecord(TCadRec& Rec, double Angle, double MoveX, double MoveY);

// Block names after reading: every name is trimmed; then, in order, each further block
// (flag set) whose name equals an earlier one's, ignoring case, takes that name + "(n)"
// with the smallest free n, and each unnamed one the first free name of the sequence
// "A" .. "Z", "AA" .. "ZZ", "AAA" ...
void MakeJwwBlockNamesUnique(TAry_BlockG& Blocks);
// Name N (from 1) of that sequence: bijective base 26.
std::string JwwGeneratedBlockName(std::int64_t N);
