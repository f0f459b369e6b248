#pragma once
// The entity record: one fixed-size record per drawn thing (point, line, circle, arc,
// text, one vertex of a polyline or curve run, rectangle, oval, block insert, image),
// with its extents box and its attribute block, and the 1-based record array that
// holds a drawing's records.
//
// Units: lengths in paper millimetres of the record's drawing area, angles in radians
// counter-clockwise from +X, Y up. Coordinates are relative to the record's area
// (add the area's origin before drawing or hit-testing).
//
// In memory the record is a plain struct whose fields are read and written directly.
// Its 257-byte packed form (the undo snapshot files write records whole) is produced
// and read field by field in cad_rec_bytes.h. In both the geometry of every kind starts
// at the same byte: the kinds' fields share one block. Fields shared by name between
// kinds are one member: X, Y, Z (point and vertex) and the end-shape fields (line,
// rectangle, oval, circle and arc).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "model/records/one_based_array.h"

// Entity kinds (`TCadRec::Kind`).
namespace CadKind {
constexpr std::uint8_t Point = 0;
constexpr std::uint8_t Line = 1;
constexpr std::uint8_t Circle = 2;     // full circle or ellipse
constexpr std::uint8_t Arc = 3;        // circular or elliptic arc
constexpr std::uint8_t Text = 4;
constexpr std::uint8_t Vertex = 5;     // one vertex of a polyline or curve run
constexpr std::uint8_t Rectangle = 6;  // axis-parallel, spanned by two points
constexpr std::uint8_t Oval = 7;       // ellipse inscribed in that rectangle
constexpr std::uint8_t Insert = 10;    // placed block definition
constexpr std::uint8_t Kind11 = 11;    // carried by the native file, built by nobody
constexpr std::uint8_t Image = 20;
}  // namespace CadKind

// Which colour or width applies (`LineUseColSw`, `FillUseColSw`, `Fill2UseColSw`,
// `LineUseWidthSw`).
namespace UseSw {
constexpr std::uint8_t Own = 0;    // the record's own value
constexpr std::uint8_t Pen = 1;    // the value of pen `PenNo`
constexpr std::uint8_t Layer = 2;  // the value of layer `Layer`
constexpr std::uint8_t Block = 3;  // the placing insert's value (block content)
}  // namespace UseSw

// Special line types (`LStyle`); every other value names a line pattern.
namespace LineStyle {
constexpr std::uint16_t Invisible = 0;
constexpr std::uint16_t Solid = 1;
constexpr std::uint16_t Auxiliary = 99;
constexpr std::uint16_t ByPen = 251;
constexpr std::uint16_t ByLayer = 252;
constexpr std::uint16_t ByBlock = 253;
}  // namespace LineStyle

// Place of a vertex in its run (`PointFlag`).
namespace VertexFlag {
constexpr std::uint8_t Middle = 0;
constexpr std::uint8_t First = 1;
constexpr std::uint8_t LastOpen = 2;     // open run ends here
constexpr std::uint8_t LastClosed = 3;   // a closing segment runs back to the first vertex
constexpr std::uint8_t LastOnFirst = 4;  // closed run that ends on its first vertex
}  // namespace VertexFlag

// Fill patterns (`FillPtn`): 2..7 hatch brushes, 8..23 gradients, 24.. pictures.
namespace FillPattern {
constexpr std::uint8_t None = 0;
constexpr std::uint8_t Solid = 1;
constexpr std::uint8_t BDiagonal = 2;
constexpr std::uint8_t FDiagonal = 3;
constexpr std::uint8_t Cross = 4;
constexpr std::uint8_t DiagCross = 5;
constexpr std::uint8_t Horizontal = 6;
constexpr std::uint8_t Vertical = 7;
constexpr std::uint8_t FirstGradient = 8;
constexpr std::uint8_t LastGradient = 23;
constexpr std::uint8_t FirstPicture = 24;
}  // namespace FillPattern

// The run-time mark of a record (`TCadAttr::Tag`): 0 unmarked, 1 selected, other
// values belong to the commands that set them. The mark-list tests compare it as an
// 8-bit signed value, so every mark must lie in -128..127; assigning one outside
// throws std::range_error at once instead of failing later in a comparison.
// Every value assigned to a mark moves the count RecMarkWrites() on (a whole record
// copied, or a mark assigned from another mark object, does not): a picture painted
// from the marks is stale once the count has moved. Marks are set on the interface
// thread; the count is atomic only so that a mark set on another thread is no data race.
namespace rec_mark_detail {
extern std::atomic<std::uint64_t> Writes;
}  // namespace rec_mark_detail
inline std::uint64_t RecMarkWrites() { return rec_mark_detail::Writes.load(std::memory_order_relaxed); }

class TRecMark {
public:
  constexpr TRecMark() = default;
  constexpr TRecMark(std::int32_t V) : Value(Checked(V)) {}  // NOLINT: assigned like an int
  TRecMark& operator=(std::int32_t V) {
    Value = Checked(V);
    // A plain load and store: one writer, no locked instruction in the loops that mark
    // every record.
    std::atomic<std::uint64_t>& w = rec_mark_detail::Writes;
    w.store(w.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    return *this;
  }
  constexpr operator std::int32_t() const { return Value; }
  constexpr std::int8_t AsShortInt() const { return static_cast<std::int8_t>(Value); }

private:
  static constexpr std::int32_t Checked(std::int32_t V) {
    return (V < -128 || V > 127) ? (ThrowOutOfRange(V), 0) : V;
  }
  [[noreturn]] static void ThrowOutOfRange(std::int32_t V);

  std::int32_t Value = 0;
};

// Extents box, in the record's area-relative coordinates. All zero is the empty box.
struct TCadBox {
  std::uint8_t AreaNo = 0;    // drawing area of the record (= Attr.ParentNo)
  std::uint8_t BaseType = 0;  // which point BaseX/BaseY are: 1..9 column by column
  double BaseX = 0;
  double BaseY = 0;
  double OrgX = 0;            // left-bottom corner: Width runs along Angle,
  double OrgY = 0;            // Height along Angle + 90 degrees
  double Width = 0;           // never negative
  double Height = 0;
  double Angle = 0;           // radians; 0 for an axis-parallel box
};

// Attribute block. The fields are ordered by size so that the block has no holes.
struct TCadAttr {
  double Dist = 0;
  double LineWidth = 0;            // millimetres
  std::int32_t LinkNo = 0;
  std::int32_t Group = 0;          // group number; the parts of one dimension share one
  std::int32_t LineCol = 0;        // RGB; also the text colour of texts
  std::int32_t FillCol = 0;
  std::int32_t Fill2Col = 0;
  TRecMark Tag;                    // run-time mark; never stored
  std::int32_t SrcIndex = 0;       // run time: index of the record a work copy came from
  std::uint16_t KijunID = 0;
  std::uint16_t ExAttr3 = 0;
  std::uint16_t LStyle = 0;        // line type (LineStyle or a pattern number)
  std::uint8_t ParentNo = 0;       // drawing area (0 the base sheet)
  std::uint8_t GroupL = 0;         // group level
  std::uint8_t FugoExpNo = 0;
  std::uint8_t GeAttr1 = 0;
  std::uint8_t GeAttr2 = 0;
  std::uint8_t ExAttr1 = 0;
  std::uint8_t ExAttr2 = 0;
  std::uint8_t PenNo = 0;          // index into the 256-entry pen table
  std::uint8_t FillPtn = 0;        // FillPattern
  std::uint8_t Layer = 0;          // index into the 256-entry layer table
  bool FillBG = false;             // solid second-colour background under a hatch
  std::uint8_t LineUseColSw = 0;   // UseSw
  std::uint8_t FillUseColSw = 0;   // UseSw
  std::uint8_t Fill2UseColSw = 0;  // UseSw
  std::uint8_t LineUseWidthSw = 0; // UseSw
  std::uint8_t Alpha = 0;          // opacity in percent, 1..100
};

// One entity record. A value-initialised record is all zero, as every builder starts.
//
// The fields every record has come first; the geometry of the kinds shares one block
// after them (an anonymous union), so a record is as large as its largest kind, not as
// all kinds together. A field belongs to the kinds named at it: it holds something
// else in a record of another kind, and a record whose kind changes keeps the bytes
// of its old geometry (StartCadKind zeroes it before another kind is filled in).
struct TCadRec {
  std::uint32_t Handle = 0;        // entity id; shared by the vertices of one run
  std::uint32_t OwnerBHandle = 0;  // TBlockG::BHandle of the block this is content of
  std::uint32_t ExtValue = 0;
  std::int8_t DspInfo = 0;
  std::uint8_t Kind = 0;           // CadKind
  TCadBox Box;                     // derived: recomputed after every geometry change
  TCadAttr Attr;

  union {
    // The whole geometry block, all zero in a new record.
    unsigned char GeometryBytes[120] = {};

    struct {
      // The wide fields (numbers of four and eight bytes) of each kind.
      union {
        // Kinds 0 and 5: point, vertex of a run.
        struct {
          double X;
          double Y;
          double Z;
          union {
            struct {               // kind 0, point
              double DotAngle;
              double DotSize;
            };
            struct {               // kind 5, vertex
              double VertexExtra;
              double InX;          // incoming Bezier handle
              double InY;
              double OutX;         // outgoing Bezier handle
              double OutY;
              double AuxX;
              double AuxY;
            };
          };
        };

        // Kinds 1, 6, 7 (line, rectangle, oval) and 2, 3 (circle or ellipse, arc),
        // which share the end-shape sizes.
        struct {
          union {
            struct {               // kinds 1, 6, 7
              double X1;
              double Y1;
              double Z1;
              double X2;
              double Y2;
              double Z2;
            };
            struct {               // kinds 2, 3: counter-clockwise from SA to EA
              double CX;
              double CY;
              double CZ;
              double R;            // radius, semi-major axis of an ellipse
              double SA;
              double EA;
              double Slant;        // rotation of the major axis
              double FlatRatio;    // minor / major axis; 1 for a circle
            };
          };
          double EdgeSize1;
          double EdgeSize2;
        };

        // Kind 4, text.
        struct {
          double MKX;
          double MKY;
          double MKZ;
          double MKX2;             // nominal end point
          double MKY2;
          double TextZ2;
          double LineGap1;
          double LineGap2;
          double Height;
          double Width;            // 0: derived from the height
          double Pitch;
          double Angle;
          double TextExtra;
          std::int32_t FontId;     // string-pool id of the font name
          std::int32_t TextId;     // string-pool id of the text
        };

        // Kind 10, block insert (its rotation is the angle of its box).
        struct {
          double BX;
          double BY;
          double XScale;           // 0 reads as 1 (InsertScale)
          double YScale;
          double XPitch;
          double YPitch;
          std::uint32_t BHandle;   // TBlockG::BHandle of the inserted block
          std::int32_t XLine;      // copies along X and Y of an array insert
          std::int32_t YLine;
        };

        // Kind 11: carried unchanged, meaning unknown here.
        struct {
          double Kind11Value1;
          double Kind11X;
          double Kind11Y;
          double Kind11Z;
          double Kind11Value2;
          std::int32_t Kind11Int;
        };

        // Kind 20, image (placed by its box: OrgX/OrgY, Width, Height, Angle).
        std::uint32_t PicId;       // TPicRec::Id
      };

      // The one-byte fields of each kind, after the wide ones. The flags of every kind
      // come first, so that a flag's byte is a flag or zero in every kind.
      union {
        struct {                   // kind 4, text
          bool OutLine;
          bool Horizontal;         // mirrored left to right
          bool Vertical;           // mirrored upside down
          std::uint8_t LineGapMode;  // 1 Height*LineGap2 - Height, 2 LineGap1*LineGap2
          std::uint8_t TextIniID;  // text style, 0 none
          std::uint8_t Dire;       // 1 vertical writing
          std::uint8_t Posi;       // base-point position 1..9
        };
        struct {                   // kinds 1, 6, 7, 2, 3
          bool EdgeScaleFix;
          std::uint8_t : 8;
          std::uint8_t : 8;
          std::uint8_t Edge1;      // end shape at the first point, 0 none, 1..13
          std::uint8_t Edge2;
        };
        bool Kind11Flag;           // kind 11
        struct {
          std::uint8_t : 8;
          std::uint8_t : 8;
          std::uint8_t : 8;
          union {
            std::uint8_t DotType;  // kind 0: 0 a dot, 1..6 a marker shape
            std::uint8_t PicFlag;  // kind 20
            struct {               // kind 5
              std::uint8_t PointFlag;  // VertexFlag
              std::uint8_t PointAttr1;
              std::uint8_t PointAttr2;
            };
          };
        };
      };
    };
  };
};

static_assert(sizeof(TCadRec) == 272, "the record's layout has holes or grew");
static_assert(sizeof(TCadRec::GeometryBytes) + offsetof(TCadRec, GeometryBytes) == sizeof(TCadRec),
              "GeometryBytes covers every kind's geometry");

// Records are copied and moved as plain bytes.
static_assert(std::is_trivially_copyable<TCadRec>::value, "TCadRec must stay a plain struct");

// The records of one drawing (or of all block contents): elements 1..Count.
using TAry_CadRec = TOneBasedArray<TCadRec>;
// Record sets of the command host: rows 0.., each a record array.
using TAry_CadRec_D2 = std::vector<TAry_CadRec>;

// A vertex with this flag ends its run.
constexpr bool IsLastVertexFlag(std::uint8_t PointFlag) { return PointFlag >= VertexFlag::LastOpen; }

// Gives Rec another kind with the geometry of a new record. The kinds' fields share
// their bytes, so a record given a new kind would otherwise show the old kind's values
// in every field of the new kind that its maker does not set.
inline void StartCadKind(TCadRec& Rec, std::uint8_t Kind) {
  std::memset(Rec.GeometryBytes, 0, sizeof Rec.GeometryBytes);
  Rec.Kind = Kind;
}

// An insert scale of 0 reads as 1.
constexpr double InsertScale(double Scale) { return Scale == 0 ? 1.0 : Scale; }

// Base-point positions 1..9 run column by column: column 0 left, 1 centre, 2 right;
// row 0 top, 1 middle, 2 bottom.
constexpr int BasePointColumn(int Posi) { return (Posi - 1) / 3; }
constexpr int BasePointRow(int Posi) { return (Posi - 1) % 3; }

// The native file keeps the fill fields and Alpha only for these kinds, and FillBG
// only for circles, texts and vertex runs; other kinds keep them in memory only.
constexpr bool KindStoresFill(std::uint8_t Kind) {
  return Kind == CadKind::Circle || Kind == CadKind::Text || Kind == CadKind::Vertex ||
         Kind == CadKind::Insert || Kind == CadKind::Image;
}
constexpr bool KindStoresFillBG(std::uint8_t Kind) {
  return Kind == CadKind::Circle || Kind == CadKind::Text || Kind == CadKind::Vertex;
}
