#pragma once
// The element objects of a JWW file as the archive holds them, one record per class,
// and the routines that read each object's fields (the tag before it is read by the
// object-list reader). Field order and widths are those of the file; the version
// decides which fields exist.

#include <array>
#include <cstdint>
#include <string>

#include "exchange/jww/jww_archive.h"

// The classes of the object archive.
enum class TJwwClass : std::uint8_t { Unknown, Sen, Enko, Ten, Moji, Solid, Block, Sunpou, List };

// The class named Name ("CDataSen" ...); Unknown for any other name.
TJwwClass JwwClassOfName(const std::string& Name);

// The common attributes every object starts with.
struct TCData {
  std::int32_t Group = 0;        // curve attribute number
  std::uint8_t PenStyle = 0;     // line type; 100 a special point, above 100 a circle solid
  std::uint16_t PenColor = 0;    // 1..9 pens, 10 an own colour (solids), 100..356 SXF colours
  std::uint16_t PenWidth = 0;    // hundredths of a millimetre; versions 351 on
  std::uint16_t Layer = 0;       // layer within the group
  std::uint16_t LayerGroup = 0;
  std::uint16_t Flags = 0;       // 0x20 on a text: vertical writing
};

// Texts carrying this flag are written vertically.
constexpr std::uint16_t JwwVerticalTextFlag = 0x20;

struct TCDataSen {  // line segment
  TCData Attr;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

struct TCDataEnko {  // circle, arc, ellipse or elliptic arc
  TCData Attr;
  double CX = 0, CY = 0, R = 0;
  double StartAngle = 0;         // radians
  double ArcAngle = 0;           // radians, negative clockwise
  double Tilt = 0;               // radians
  double Flatness = 1;           // minor / major axis
  std::uint32_t FullCircle = 0;  // 1: a whole circle
};

struct TCDataTen {  // point or point mark
  TCData Attr;
  double X = 0, Y = 0;
  std::uint32_t Temporary = 0;
  // Only a special point (pen style 100) of version 300 on carries these.
  std::int32_t Code = 0;
  double Angle = 0;              // radians
  double Scale = 0;
};

// Pen style of a special point, whose code selects a mark or an arrow head.
constexpr std::uint8_t JwwSpecialPointStyle = 100;

struct TCDataMoji {  // text or picture reference
  TCData Attr;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // base line from its start to its end
  std::uint32_t Style = 0;       // mod 10000 the text style 1..10; +10000 italic, +20000 bold
  double Width = 0, Height = 0, Spacing = 0;
  double Angle = 0;              // degrees (the reader takes the base line's direction)
  std::string FontName;
  std::string Text;
};

struct TCDataSolid {  // filled quadrilateral, or a circle shape when the pen style is above 100
  TCData Attr;
  std::array<double, 8> V{};     // x1, y1 .. x4, y4 (circle: cx, cy, r, ratio, tilt, start, arc, flag)
  std::uint32_t Color = 0;       // only when the pen colour is 10
};

// The pen colour of a solid with a colour of its own.
constexpr std::uint16_t JwwOwnColourPen = 10;

struct TCDataBlock {  // block insert
  TCData Attr;
  double BaseX = 0, BaseY = 0, ScaleX = 1, ScaleY = 1;
  double Rotation = 0;           // radians
  std::uint32_t BlockNo = 0;     // number of a block definition
};

struct TCDataSunpou {  // dimension
  TCData Attr;
  TCDataSen Line;
  TCDataMoji Text;
  // Version 420 on.
  std::uint16_t SxfMode = 0;
  TCDataSen Ext1, Ext2;
  TCDataTen Point1, Point2, Aux1, Aux2;
};

struct TCDataList {  // block definition
  TCData Attr;
  std::uint32_t Number = 0;
  std::uint32_t Referenced = 0;
  std::uint32_t TimeStamp = 0;
  std::string Name;
  std::uint32_t ContentsCount = 0;
};

// The field readers. Version is the file's version (230 .. 700).
TCData ReadJwwCData(TJwwArchiveReader& Ar, std::uint32_t Version);
TCDataSen ReadJwwSen(TJwwArchiveReader& Ar, std::uint32_t Version);
TCDataEnko ReadJwwEnko(TJwwArchiveReader& Ar, std::uint32_t Version);
TCDataTen ReadJwwTen(TJwwArchiveReader& Ar, std::uint32_t Version);
TCDataMoji ReadJwwMoji(TJwwArchiveReader& Ar, std::uint32_t Version);
TCDataSolid ReadJwwSolid(TJwwArchiveReader& Ar, std::uint32_t Version);
TCDataBlock ReadJwwBlock(TJwwArchiveReader& Ar, std::uint32_t Version);
TCDataSunpou ReadJwwSunpou(TJwwArchiveReader& Ar, std::uint32_t Version);
// The definition's own fields and its contents count (the contents follow as objects).
TCDataList ReadJwwList(TJwwArchiveReader& Ar, std::uint32_t Version);
