#pragma once
// The object-list pass of a JWW read: the tagged objects of the drawing, then the
// block-definition list with the contents of each definition, then (version 700 on)
// the picture section. Drawing objects are converted as they come; block inserts of
// the drawing and everything inside definitions are kept for the block step.
//
// The archive numbers classes and objects with one counter, the map index, from 1: a
// new class takes the current index and advances it, and every object read advances
// it once more, so a later object of a class is tagged 0x8000 + the class's index.

#include <cstdint>
#include <vector>

#include "exchange/jww/jww_archive.h"
#include "exchange/jww/jww_block_list.h"
#include "exchange/jww/jww_convert.h"
#include "exchange/jww/jww_pictures.h"

class TJwwObjectListReader {
public:
  TJwwObjectListReader(TJwwArchiveReader& Ar, std::uint32_t Version, TJwwConverter& Converter,
                       TJWWBlockList& Blocks, std::vector<TCDataBlock>& Inserts, TJwwTarget& Target,
                       const TJwwProgressFunc& Progress);

  // Reads to the end of the list. False when Progress asked to stop. A damaged or
  // truncated file throws (EJwwReadError); what was read before stays.
  bool Read(TJwwEmbeddedPictures& Pictures);

private:
  enum class TStep { Continue, Stop, Cancelled };
  TStep Next(TJwwEmbeddedPictures& Pictures);
  // The class of the object the tag announces. Named is false when no object follows
  // (a back reference) or its index names no class.
  TJwwClass ReadTag(std::uint16_t Tag, bool& Named);
  void ReadObject(TJwwClass Class);
  void ReadPictures(TJwwEmbeddedPictures& Pictures);
  bool ReportProgress();
  void ReserveRecords();

  TJwwArchiveReader& Ar;
  std::uint32_t Version;
  TJwwConverter& Conv;
  TJWWBlockList& Blocks;
  std::vector<TCDataBlock>& Inserts;
  TJwwTarget& Target;
  const TJwwProgressFunc& Progress;
  std::int32_t FirstRecord;       // the first record of this read in each array
  std::int32_t FirstBlockRecord;

  TJWWList Classes;
  std::uint32_t MapIndex = 1;
  std::uint64_t MainCount = 0;
  std::uint64_t MainRead = 0;
  bool InDefinitionList = false;
  std::uint32_t DefinitionsAnnounced = 0;
  std::uint32_t DefinitionsRead = 0;
  bool InDefinition = false;
  std::uint32_t ContentsCount = 0;
  std::uint32_t ContentsRead = 0;
  std::uint64_t TagsRead = 0;
};
