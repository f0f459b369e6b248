#pragma once
// The entity records of old drawing and parts files (versions below 1000): each record
// a fixed sequence of its fields, with gaps and narrower number types that depend on
// the file version, and the old 36- and 40-byte attribute blocks of versions below 800.

#include <cstdint>

#include "files/kvd_read_context.h"
#include "files/raw_field_reader.h"
#include "model/records/cad_rec.h"

class TPaintBoxView;
class TStrPool;

// Where the two kinds of old file lay a record out differently. Everything else (the
// fields of each kind and the versions that widened them) is the same in both.
struct TRawRecordLayout {
  // Ids before each record from version 800 (drawings); none in parts files.
  bool IdHeader = true;
  // The first version whose attribute block follows the geometry; earlier ones carry
  // the old block before the kind.
  std::uint32_t AttrAfterGeometryFrom = 901;
  // The first version that stores the extents box of points, lines, circles, arcs,
  // texts, rectangles and ovals; earlier boxes are computed.
  std::uint32_t StoredBoxFrom = 800;
  // Whether an insert of version 900 and later stores its insertion point (parts files
  // take it from the extents box, as every older insert does).
  bool InsertPointStored = true;
};
constexpr TRawRecordLayout DrawingRecordLayout{};
constexpr TRawRecordLayout PartsRecordLayout{false, 900, 900, false};

// What reading one record needs of the load.
struct TRawRecordContext {
  TRawFieldReader* In = nullptr;
  std::uint32_t Version = 0;
  TPaintBoxView* PaintBox = nullptr;  // text metrics; null leaves text boxes empty
  const TStrPool* Pool = nullptr;
  TKvdIdCounters* Ids = nullptr;
  TRawRecordLayout Layout = DrawingRecordLayout;
};

// The old attribute block (36 bytes, or 40 with the fill colour at 32) converted into
// an attribute block: colour modes 2, line width 0.13, width mode 2, opacity 100.
void ConvertOldAttr(const std::uint8_t* Old, bool WithFillColour, TCadAttr& Attr);
// The same as the old image records take it: colour modes, line width and width mode
// 0, the selection value from the block's last four bytes, line type 1.
void ConvertOldImageAttr(const std::uint8_t* Old, bool WithFillColour, TCadAttr& Attr);

// Reads the next record into Recs[Index], which must exist (Recs.Count() >= Index).
// False when the record is a circle or arc of radius 0, which a drawing drops (the
// next record is read into its place). In block mode the attribute block has no area
// number (so in parts files too). Throws TRawReadError for a short or damaged
// record.
bool ReadRawCadRec(TRawRecordContext& C, std::int32_t Index, TAry_CadRec& Recs, bool BlockMode);
