#pragma once
// Small routines the DXF entity pass and its entity conversions share: a new entity
// record with the import's defaults, the line width of a record from the DXF lineweight
// or the polyline width, the growth of the pass's arrays, the arc of a polyline bulge,
// and the origin offset of a drawing area. They work on the state of the running entity
// pass, of which TDxfEntityPass holds what they touch.

#include <cstdint>
#include <string>

#include "exchange/dxf/dxf_keywords.h"
#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"

// An INSERT read inside a block, resolved when the blocks are expanded.
struct DxfInsertEntry {
  std::string Name;  // the block name, at most 255 bytes
  double InsX = 0;
  double InsY = 0;
  double ScaleX = 0;
  double ScaleY = 0;
  double Angle = 0;  // radians
  std::int32_t Cols = 0;
  std::int32_t Rows = 0;
  double PitchX = 0;
  double PitchY = 0;
  TCadAttr Attr;  // the INSERT's attribute block
};

// A DXF block as the entity pass collects it: its own records and, apart, the inserts
// found inside it. Both arrays are 1-based and filled by index up to their counts.
struct TBlockCadRec {
  std::int32_t Id = 0;
  TAry_CadRec Recs;
  std::int32_t RecCount = 0;
  double BaseX = 0;
  double BaseY = 0;
  std::int32_t RecCapacity = 0;
  std::string Name;  // at most 255 bytes
  TOneBasedArray<DxfInsertEntry> Inserts;
  std::int32_t InsertCapacity = 0;
  std::int32_t InsertCount = 0;
  double ScaleX = 0;  // both 1.0 once the block has ended
  double ScaleY = 0;
};

// What the routines here use of the running entity pass. The arrays are filled by index
// up to their counts and grown by the Grow routines below, which size them to their
// capacity + 2 elements (element 0 unused, one spare).
struct TDxfEntityPass {
  TCadAttr DefaultAttr;                    // the importer's attribute template
  std::uint8_t Keyword = DxfKeyword::Empty;  // the word whose entity is committed
  double PolyWidth = -1.0;                 // constant width of the polyline, -1 none
  std::int32_t LineWeight = -1;            // group 370 of the entity, -1 at its start

  TAry_CadRec WorkRecs;  // records of the entity being read
  std::int32_t WorkIndex = 1;
  std::int32_t WorkCapacity = 0;
  TAry_CadRec OutRecs;  // records one commit produces
  std::int32_t OutCount = 0;
  std::int32_t OutCapacity = 0;
  TAry_CadRec* DrawRecs = nullptr;  // the caller's drawing records and their count
  std::int32_t* DrawRecCount = nullptr;
  std::int32_t DrawRecCapacity = 0;
  TAry_BlockG* BlockDefs = nullptr;  // the caller's block definitions and their count
  std::int32_t* BlockDefCount = nullptr;
  std::int32_t BlockDefCapacity = 0;
  TOneBasedArray<TBlockCadRec> Blocks;  // the blocks of the BLOCKS section; the last is current
  std::int32_t BlockCount = 0;
  std::int32_t BlockCapacity = 0;
};

// Rec := a record of Kind: all zero, the attribute block a copy of the pass's template
// with layer 0, line type by layer, colours and width by layer, pen 1, no fill, opaque;
// circles and arcs a unit circle at the origin (0 to 2 pi), texts height 5 at base
// point 3.
void NewDxfEntityRec(const TDxfEntityPass& Pass, TCadRec& Rec, std::uint8_t Kind);
// Makes a record fresh from NewDxfEntityRec the one NewDxfEntityRec makes of Kind: the
// kind and its starting values (the entity pass starts every word's record as a point,
// and each kind's start only sets its kind so).
void SetDxfEntityKind(TCadRec& Rec, std::uint8_t Kind);

// The line width of a committed record: a polyline's constant width when it has one,
// else by the lineweight (hundredths of a millimetre; -3 the setting
// "ＤＸＦＤＷＧ線幅既定値", -2 by block, other negatives by layer).
void ResolveDxfLineWidth(const TDxfEntityPass& Pass, TCadAttr& Attr);

// Each grows its array once the count compared has reached the capacity.
void GrowDxfWorkRecs(TDxfEntityPass& Pass);     // by the working index
// The same, never to more than Most records: a capacity the record limit lets no entity
// reach would only take memory.
void GrowDxfWorkRecsWithin(TDxfEntityPass& Pass, std::int32_t Most);
void GrowDxfOutRecs(TDxfEntityPass& Pass);      // by the output count
void GrowDxfDrawingRecs(TDxfEntityPass& Pass);  // by the drawing's record count
// By N, or the definition count + 1 when N is 0.
void GrowDxfBlockDefs(TDxfEntityPass& Pass, std::int32_t N);
// Block 0 is the current block; an index outside the list grows nothing.
void GrowDxfBlockRecs(TDxfEntityPass& Pass, std::int32_t Block);     // its record count
// Grows the records of a block once for Extra more records about to be copied in, so
// that GrowDxfBlockRecs has nothing to do for them.
void GrowDxfBlockRecsFor(TDxfEntityPass& Pass, std::int32_t Block, std::int32_t Extra);
void GrowDxfBlockEntries(TDxfEntityPass& Pass, std::int32_t Block);  // its insert count
// By the block index; new blocks start with no records and no inserts.
void GrowDxfBlockList(TDxfEntityPass& Pass, std::int32_t Block);

// The arc of a polyline segment from P1 to P2 with the DXF bulge (the tangent of a
// quarter of the included angle, negative clockwise): centre, start and end angle
// (radians, counter-clockwise from start to end); returns the radius. Bulge must not be
// 0.
double BulgeToArc(double X1, double Y1, double X2, double Y2, double Bulge, double& CX, double& CY,
                  double& StartAngle, double& EndAngle);

// (origin - left-bottom corner) of drawing area Area; (0, 0) for area 0.
void GetAreaOriginOffset(std::int32_t Area, double& X, double& Y, const TAry_CadCutArea& Areas);
