#pragma once
// The shared tables a drawing holds beside its entity records: drawing areas and
// their outlines, block definitions, hatching definitions, pictures, and the plain
// value arrays the entity routines pass around.
//
// 1-based tables (elements 1..Count, element 0 unused) are TOneBasedArray; 0-based
// ones are std::vector, whose size is the count kept beside them.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry_types.h"
#include "model/records/cad_rec.h"
#include "model/records/one_based_array.h"

class TPicture;  // the platform's picture object (a loaded raster picture or metafile)

// A drawing has the base sheet (area 0) and at most this many areas beside it.
constexpr int MaxCadCutAreas = 50;
// Area names are short strings.
constexpr int MaxCadCutAreaNameBytes = 255;

// One drawing area: a named region of the sheet with its own scale and origin. Its
// coordinates become sheet coordinates by adding (OrgX - Left, OrgY - Bottom).
struct TCadCutArea {
  std::int32_t AreaId = 0;
  std::string Name;            // at most 255 bytes (a short string in the byte form)
  std::uint16_t AreaW1 = 0;
  std::uint16_t AreaW2 = 0;
  std::int32_t ScaleDen = 0;   // the area's scale is Scale / ScaleDen (1 and 1.0 full size)
  double Scale = 0;
  double Left = 0;             // left-bottom corner in the area's own coordinates
  double Bottom = 0;
  double Width = 0;            // size on the sheet
  double Height = 0;
  double AreaZ = 0;
  double OrgX = 0;             // left-bottom corner on the sheet
  double OrgY = 0;
  double AreaX3 = 0;
  double AreaY3 = 0;
  bool Visible = false;        // shown and printed
};

// Area 0 is the base sheet.
using TAry_CadCutArea = std::vector<TCadCutArea>;

// Outline of one area: its rectangle from the left-bottom corner counter-clockwise,
// the left-bottom corner again, then a zero point.
using TAreaPoly = std::array<TPoint2D, 7>;
// Element n is the outline of area n.
using TAry_AreaPoly = std::vector<TAreaPoly>;

// One block definition.
struct TBlockG {
  std::uint32_t BHandle = 0;   // referenced by OwnerBHandle of its content and BHandle of inserts
  bool External = false;       // content comes from an external drawing file
  double BaseX = 0;
  double BaseY = 0;
  std::uint8_t BlockExtra = 0; // carried and copied, not interpreted
  std::string Name;
  std::string FileName;        // the external drawing file
  bool Loaded = false;         // an external block's content has been read
  std::uint8_t FileType = 0;   // 0 absolute path ("絶対パス"), 1 relative ("相対パス")
  std::array<bool, 256> LayerSet{};  // layer n is used by the content, nesting included
  std::int32_t FirstRec = 0;   // content range in the block record array, inclusive
  std::int32_t LastRec = 0;
  TCadBox Extents;             // extents of the content in content coordinates
  std::uint8_t BlockTail = 0;
};

// Block definitions, 0-based.
using TAry_BlockG = std::vector<TBlockG>;

// One hatching definition; its values belong to the hatching command.
struct THatching {
  std::int32_t IntField = 0;
  std::uint8_t ByteField1 = 0;
  std::uint8_t ByteField2 = 0;
  double D1 = 0;
  double D2 = 0;
  double D3 = 0;
  double D4 = 0;
  double D5 = 0;
  double D6 = 0;
  double D7 = 0;
  double D8 = 0;
  double D9 = 0;
  double D10 = 0;
  std::string Text1;
  std::string Text2;
};

// Hatching definitions, 1-based.
using TAry_Hatching = TOneBasedArray<THatching>;

// One picture entry, referenced by PicId of image records.
struct TPicRec {
  std::uint32_t Id = 0;
  std::uint8_t PicFormat = 0;  // written as: 0 a bitmap of its graphic, 1 unchanged, 2 a bitmap
  // The loaded picture. Copying an entry shares it; a copy that must stand alone (a
  // copied image, a file writer's temporary entries) is given a picture of its own.
  std::shared_ptr<TPicture> Picture;
  std::string FileName;        // source file of the picture
  bool Embedded = false;       // the picture data goes into the drawing file
  std::uint8_t FileType = 0;   // 0 absolute path, 1 relative to the drawing's folder
};

// Pictures, 1-based.
using TAry_PicRec = TOneBasedArray<TPicRec>;

// A device point.
struct TDevicePoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
};

using TAry_Point2D = std::vector<TPoint2D>;
using TAry_Line2D = std::vector<TLine2D>;
using TAry_Point = std::vector<TDevicePoint>;
using TAry_Longint = std::vector<std::int32_t>;
using TAry_DWord = std::vector<std::uint32_t>;
using TAry_Double = std::vector<double>;
using TAry_Bool = std::vector<bool>;
