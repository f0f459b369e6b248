#pragma once
// The packed byte form of the entity record, its extents box and its attribute block:
// the layout the undo snapshot files write record by record and the native file holds
// the box and the attribute block in. Little-endian, no gaps, booleans one byte.
//
//   record (257): Handle 0, OwnerBHandle 4, ExtValue 8, Box 12, DspInfo 70, Attr 71,
//                 Kind 137, geometry 138..256 (laid out by Kind, unused bytes 0)
//   box (58), attribute block (66): the fields in declaration order.
//
// The run-time fields Tag and SrcIndex keep their eight bytes at the end of the
// attribute block, but no value is stored there: they are written as zeros and read
// back as 0, so a snapshot never restores a stale selection or work-copy link.
// The geometry of a kind this program does not know is not kept (written as zeros).

#include <cstdint>

#include "model/records/cad_rec.h"
#include "platform/stream.h"

constexpr int CadBoxBytes = 58;
constexpr int CadAttrBytes = 66;
constexpr int CadGeometryBytes = 119;
constexpr int CadRecBytes = 257;

// How many of the 119 geometry bytes a kind uses (0 for an unknown kind).
int CadKindGeometryBytes(std::uint8_t Kind);

// Each writer returns false when the stream did not take every byte. Each reader
// returns false when fewer bytes remain than the form needs; then the output and the
// stream position are unchanged.
bool WriteCadBox(TStream& S, const TCadBox& Box);
bool ReadCadBox(TStream& S, TCadBox& Box);
bool WriteCadAttr(TStream& S, const TCadAttr& Attr);
bool ReadCadAttr(TStream& S, TCadAttr& Attr);
bool WriteCadRec(TStream& S, const TCadRec& Rec);
bool ReadCadRec(TStream& S, TCadRec& Rec);

// Records 1..Count, 257 bytes each, no count before them.
bool WriteCadRecs(TStream& S, const TAry_CadRec& Recs);
// Count records from First packed one after the other into Out, which holds
// Count * CadRecBytes bytes: the bytes WriteCadRecs writes for them. Following: how
// many records of the same array come after them (fetched ahead as well).
void PackCadRecs(const TCadRec* First, std::size_t Count, std::uint8_t* Out, std::size_t Following = 0);
// Reads Count records into Recs[1..Count] (Recs is resized to Count). A negative Count,
// or one whose records do not fit in what remains of the stream (a damaged file),
// gives false before anything is allocated or read; Recs is then unchanged. Spare:
// room for that many more records, so that the next ones appended do not move them all.
bool ReadCadRecs(TStream& S, std::int32_t Count, TAry_CadRec& Recs, std::int32_t Spare = 0);
