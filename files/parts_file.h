#pragma once
// The parts file (KVP): elements cut out of a drawing to be inserted into others,
// moved so that a chosen base point is the origin, at full scale, with block inserts
// exploded, their texts and the pictures their images show. It reuses the drawing
// file's tagged main part under a header of its own:
//
//   offset  size  content
//   0       11    magic: length byte 10 and "KivadoKVP."
//   11      4     version, int32 (1000)
//   15      1     compression flag: always 1, the main part one zlib stream
//   16      ...   main part, then the picture trailer after 0 = 7
//
// Older parts files start with an 11-byte version text instead and use a fixed
// binary layout (old_parts_layout.h).

#include <cstdint>
#include <string>

#include "files/kvd_read_context.h"
#include "model/records/cad_arrays.h"
#include "model/records/string_pool.h"

class TPaintBoxView;
class TStream;

constexpr std::uint8_t KvpMagic[11] = {10, 'K', 'i', 'v', 'a', 'd', 'o', 'K', 'V', 'P', '.'};
constexpr std::int32_t KvpVersion = 1000;

// The drawing a parts file is cut from. Elements with a non-zero Tag are the parts.
struct TPartsSource {
  TPaintBoxView* PaintBox = nullptr;  // for exploding inserts
  const TAry_CadCutArea* Areas = nullptr;
  double BaseX = 0;                   // the base point, in drawing coordinates
  double BaseY = 0;
  std::string Memo;
  std::string DrawingName;            // the parts name
  // The drawing's counters that exploding inserts advances.
  std::uint32_t* NextId = nullptr;
  std::uint32_t* NextPicId = nullptr;
  std::int32_t* NextGroup = nullptr;
  const TStrPool* Pool = nullptr;
  const TAry_PicRec* Pictures = nullptr;
  const TAry_BlockG* Blocks = nullptr;
  const TAry_CadRec* BlockRecs = nullptr;
  const TAry_CadRec* Elements = nullptr;
};

// Writes the parts file. The file is replaced only once complete; a failure throws
// EInOutError and leaves it as it was.
void SavePartsFile(const std::string& FileName, const TPartsSource& Source);

// What a parts file gives.
struct TPartsData {
  std::string HeaderText2;
  std::string Memo;
  double Modified = 0;
  double Created = 0;
  std::string DrawingName;       // the parts name; a file without one leaves it as it was
  std::int32_t LastGroupNo = 0;  // old files only
  std::int32_t LastPictureId = 0;
  TStrPool Pool;
  TAry_CadRec Elements;
  TAry_CadRec BlockRecs;
  TAry_BlockG Blocks;
  TAry_PicRec Pictures;
};

struct TPartsLoadArgs {
  bool ShowErrors = false;
  bool HeaderOnly = false;
  TPaintBoxView* PaintBox = nullptr;  // old files: text boxes; null leaves them empty
  // Old files only: with both non-zero every record takes WidthMode as its width mode.
  std::uint8_t WidthModeSwitch = 0;
  std::uint8_t WidthMode = 0;
  // Old files only: the parts are placed at this offset and scale while read.
  double OffsetX = 0;
  double OffsetY = 0;
  double Scale = 1.0;
};

// Result codes besides the version (1000 and more, or 100..900 for old files).
namespace KvpLoad {
constexpr std::int32_t NoName = -1;
constexpr std::int32_t TooNew = -100;      // also an old header without "0.00"
constexpr std::int32_t NotParts = -101;
constexpr std::int32_t Damaged = -102;
constexpr std::int32_t OpenFailed = -300;
}  // namespace KvpLoad

std::int32_t LoadPartsFile(const std::string& FileName, const TPartsLoadArgs& Args, TPartsData& Out);
// The same on a stream already open.
std::int32_t LoadPartsStream(TStream& File, const TPartsLoadArgs& Args, TPartsData& Out);
