#include "files/kvd_element_items.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/kvd_item_cursor.h"

namespace {

bool HasGeometryItems(std::uint8_t Kind) {
  return Kind <= CadKind::Oval || Kind == CadKind::Insert || Kind == CadKind::Kind11 || Kind == CadKind::Image;
}

void WriteEndShapes(TKvdItemWriter& W, const TCadRec& R) {
  W.Bool(210, R.EdgeScaleFix);
  W.Byte(160, R.Edge1);
  W.Byte(170, R.Edge2);
  W.Real(50, R.EdgeSize1);
  W.Real(51, R.EdgeSize2);
}

void WriteGeometry(TKvdItemWriter& W, const TCadRec& R) {
  switch (R.Kind) {
    case CadKind::Point:
      W.Real(10, R.X);
      W.Real(20, R.Y);
      W.Real(30, R.Z);
      W.Byte(160, R.DotType);
      W.Real(40, R.DotAngle);
      W.Real(50, R.DotSize);
      break;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval:
      W.Real(10, R.X1);
      W.Real(20, R.Y1);
      W.Real(30, R.Z1);
      W.Real(11, R.X2);
      W.Real(21, R.Y2);
      W.Real(31, R.Z2);
      WriteEndShapes(W, R);
      break;
    case CadKind::Circle:
    case CadKind::Arc:
      W.Real(10, R.CX);
      W.Real(20, R.CY);
      W.Real(30, R.CZ);
      W.Real(40, R.R);
      W.Real(41, R.SA);
      W.Real(42, R.EA);
      WriteEndShapes(W, R);
      W.Real(43, R.Slant);
      W.Real(44, R.FlatRatio);
      break;
    case CadKind::Text:
      W.Real(10, R.MKX);
      W.Real(20, R.MKY);
      W.Real(30, R.MKZ);
      W.Real(11, R.MKX2);
      W.Real(21, R.MKY2);
      W.Real(46, R.TextZ2);
      W.Byte(160, R.LineGapMode);
      W.Real(44, R.LineGap1);
      W.Real(45, R.LineGap2);
      W.Byte(170, R.TextIniID);
      W.Byte(171, R.Dire);
      W.Byte(180, R.Posi);
      W.Real(41, R.Height);
      W.Real(42, R.Width);
      W.Real(43, R.Pitch);
      W.Real(40, R.Angle);
      W.Real(50, R.TextExtra);
      W.Bool(210, R.OutLine);
      W.Bool(211, R.Horizontal);
      W.Bool(212, R.Vertical);
      W.Int(110, R.FontId);
      W.Int(111, R.TextId);
      break;
    case CadKind::Vertex:
      W.Byte(160, R.PointFlag);
      W.Byte(161, R.PointAttr1);
      W.Byte(162, R.PointAttr2);
      W.Real(10, R.X);
      W.Real(20, R.Y);
      W.Real(30, R.Z);
      W.Real(40, R.VertexExtra);
      W.Real(11, R.InX);
      W.Real(21, R.InY);
      W.Real(12, R.OutX);
      W.Real(22, R.OutY);
      W.Real(13, R.AuxX);
      W.Real(23, R.AuxY);
      break;
    case CadKind::Insert:
      W.UInt(410, R.BHandle);
      W.Real(10, R.BX);
      W.Real(20, R.BY);
      W.Real(40, R.XScale);
      W.Real(41, R.YScale);
      W.Int(110, R.XLine);
      W.Int(120, R.YLine);
      W.Real(11, R.XPitch);
      W.Real(21, R.YPitch);
      break;
    case CadKind::Kind11:
      W.UInt(410, static_cast<std::uint32_t>(R.Kind11Int));
      W.Bool(210, R.Kind11Flag);
      W.Real(50, R.Kind11Value1);
      W.Real(10, R.Kind11X);
      W.Real(20, R.Kind11Y);
      W.Real(30, R.Kind11Z);
      W.Real(40, R.Kind11Value2);
      break;
    case CadKind::Image:
      W.UInt(410, R.PicId);
      W.Byte(160, R.PicFlag);
      break;
    default: break;
  }
}

void WriteAttributes(TKvdItemWriter& W, const TCadRec& R, bool BlockRecord) {
  const TCadAttr& a = R.Attr;
  const bool fill = KindStoresFill(R.Kind);
  if (!BlockRecord) W.Byte(153, a.ParentNo);
  W.Int(101, a.LinkNo);
  W.Real(500, a.Dist);
  W.Byte(154, a.GroupL);
  W.Int(102, a.Group);
  W.Word(350, a.KijunID);
  W.Byte(155, a.FugoExpNo);
  W.Byte(156, a.GeAttr1);
  W.Byte(157, a.GeAttr2);
  W.Byte(158, a.ExAttr1);
  W.Byte(159, a.ExAttr2);
  W.Word(351, a.ExAttr3);
  W.Word(352, a.LStyle);
  W.Byte(191, a.PenNo);
  if (fill) W.Byte(192, a.FillPtn);
  W.Byte(193, a.Layer);
  W.Int(103, a.LineCol);
  if (fill) {
    W.Int(104, a.FillCol);
    W.Int(105, a.Fill2Col);
  }
  W.Byte(194, a.LineUseColSw);
  if (fill) {
    W.Byte(195, a.FillUseColSw);
    W.Byte(196, a.Fill2UseColSw);
  }
  W.Real(501, a.LineWidth);
  W.Byte(197, a.LineUseWidthSw);
  if (fill) W.Byte(198, a.Alpha);
  if (KindStoresFillBG(R.Kind)) W.Bool(230, a.FillBG);
}

// Marker styles 1..6 exist; anything else draws as a plain dot.
std::uint8_t ClampDotType(std::uint8_t V) { return V >= 1 && V <= 6 ? V : 0; }
// End shapes 0..13 exist; an unknown one becomes the plain arrow.
std::uint8_t ClampEdge(std::uint8_t V) { return V <= 13 ? V : 1; }
// Colour and width modes 0, 1 and 3 are kept; anything else follows the layer.
std::uint8_t ClampUseSw(std::uint8_t V) { return V == 0 || V == 1 || V == 3 ? V : UseSw::Layer; }

// How an item's value goes into its record field. A drawing of a few hundred thousand
// records holds millions of items, so each is one look-up in its kind's table and one
// store, not a walk through the switches of head, attributes and geometry.
enum class TElementFieldOp : std::uint8_t {
  EndsRun,  // the reader's loop must see the item (index, section, picture data, texts)
  Kind,     // the kind (which decides the table of the items after it)
  None,     // no field: the item is ignored
  Real,
  RealExtents,  // an extents value; also marks its bit in Attr.Tag
  U8,
  U8ToU16,
  U16,
  I8,
  I32,
  U32,
  Bool,
  UseSw,
  Edge,
  DotType,
  Alpha,
  Handle,  // also raises the entity id counter
  Group,   // also raises the group number counter
};

struct TElementFieldSlot {
  std::uint16_t Offset = 0;  // of the field in TCadRec
  TElementFieldOp Op = TElementFieldOp::None;
  std::uint8_t ExtentsBit = 0;
  TKvdValueForm Form;  // of the item's code
  // Non-zero when the field is exactly the item's value bytes (a double from a double
  // item, an integer of the item's width): the bulk reader then copies the bytes.
  std::uint8_t PlainBytes = 0;
};

struct TElementFieldDef {
  std::uint16_t Code;
  TElementFieldOp Op;
  std::size_t Offset;
  std::uint8_t ExtentsBit = 0;
};

using ElemOp = TElementFieldOp;

// Head, extents and attribute items, whatever the kind.
const TElementFieldDef cCommonFields[] = {
    {400, ElemOp::Handle, offsetof(TCadRec, Handle)},
    {401, ElemOp::U32, offsetof(TCadRec, OwnerBHandle)},
    {402, ElemOp::U32, offsetof(TCadRec, ExtValue)},
    {250, ElemOp::I8, offsetof(TCadRec, DspInfo)},
    {150, ElemOp::Kind, offsetof(TCadRec, Kind)},
    {151, ElemOp::U8, offsetof(TCadRec, Box.AreaNo)},
    {152, ElemOp::U8, offsetof(TCadRec, Box.BaseType)},
    {510, ElemOp::RealExtents, offsetof(TCadRec, Box.BaseX), 1},
    {511, ElemOp::RealExtents, offsetof(TCadRec, Box.OrgX), 2},
    {512, ElemOp::RealExtents, offsetof(TCadRec, Box.Width), 4},
    {520, ElemOp::RealExtents, offsetof(TCadRec, Box.BaseY), 8},
    {521, ElemOp::RealExtents, offsetof(TCadRec, Box.OrgY), 16},
    {522, ElemOp::RealExtents, offsetof(TCadRec, Box.Height), 32},
    {530, ElemOp::RealExtents, offsetof(TCadRec, Box.Angle), 64},
    {153, ElemOp::U8, offsetof(TCadRec, Attr.ParentNo)},
    {101, ElemOp::I32, offsetof(TCadRec, Attr.LinkNo)},
    {500, ElemOp::Real, offsetof(TCadRec, Attr.Dist)},
    {154, ElemOp::U8, offsetof(TCadRec, Attr.GroupL)},
    {102, ElemOp::Group, offsetof(TCadRec, Attr.Group)},
    {350, ElemOp::U16, offsetof(TCadRec, Attr.KijunID)},
    {155, ElemOp::U8, offsetof(TCadRec, Attr.FugoExpNo)},
    {156, ElemOp::U8, offsetof(TCadRec, Attr.GeAttr1)},
    {157, ElemOp::U8, offsetof(TCadRec, Attr.GeAttr2)},
    {158, ElemOp::U8, offsetof(TCadRec, Attr.ExAttr1)},
    {159, ElemOp::U8, offsetof(TCadRec, Attr.ExAttr2)},
    {351, ElemOp::U16, offsetof(TCadRec, Attr.ExAttr3)},
    {352, ElemOp::U16, offsetof(TCadRec, Attr.LStyle)},
    {190, ElemOp::U8ToU16, offsetof(TCadRec, Attr.LStyle)},  // the byte form some writers used
    {191, ElemOp::U8, offsetof(TCadRec, Attr.PenNo)},
    {192, ElemOp::U8, offsetof(TCadRec, Attr.FillPtn)},
    {193, ElemOp::U8, offsetof(TCadRec, Attr.Layer)},
    {103, ElemOp::I32, offsetof(TCadRec, Attr.LineCol)},
    {104, ElemOp::I32, offsetof(TCadRec, Attr.FillCol)},
    {105, ElemOp::I32, offsetof(TCadRec, Attr.Fill2Col)},
    {194, ElemOp::UseSw, offsetof(TCadRec, Attr.LineUseColSw)},
    {195, ElemOp::UseSw, offsetof(TCadRec, Attr.FillUseColSw)},
    {196, ElemOp::UseSw, offsetof(TCadRec, Attr.Fill2UseColSw)},
    {501, ElemOp::Real, offsetof(TCadRec, Attr.LineWidth)},
    {197, ElemOp::UseSw, offsetof(TCadRec, Attr.LineUseWidthSw)},
    {198, ElemOp::Alpha, offsetof(TCadRec, Attr.Alpha)},
    {230, ElemOp::Bool, offsetof(TCadRec, Attr.FillBG)},
};

// End-shape items of lines, rectangles, ovals, circles and arcs.
const TElementFieldDef cEndShapeFields[] = {
    {210, ElemOp::Bool, offsetof(TCadRec, EdgeScaleFix)},
    {160, ElemOp::Edge, offsetof(TCadRec, Edge1)},
    {170, ElemOp::Edge, offsetof(TCadRec, Edge2)},
    {50, ElemOp::Real, offsetof(TCadRec, EdgeSize1)},
    {51, ElemOp::Real, offsetof(TCadRec, EdgeSize2)},
};

const TElementFieldDef cPointFields[] = {
    {10, ElemOp::Real, offsetof(TCadRec, X)},
    {20, ElemOp::Real, offsetof(TCadRec, Y)},
    {30, ElemOp::Real, offsetof(TCadRec, Z)},
    {160, ElemOp::DotType, offsetof(TCadRec, DotType)},
    {40, ElemOp::Real, offsetof(TCadRec, DotAngle)},
    {50, ElemOp::Real, offsetof(TCadRec, DotSize)},
};

const TElementFieldDef cTwoPointFields[] = {
    {10, ElemOp::Real, offsetof(TCadRec, X1)}, {20, ElemOp::Real, offsetof(TCadRec, Y1)},
    {30, ElemOp::Real, offsetof(TCadRec, Z1)}, {11, ElemOp::Real, offsetof(TCadRec, X2)},
    {21, ElemOp::Real, offsetof(TCadRec, Y2)}, {31, ElemOp::Real, offsetof(TCadRec, Z2)},
};

const TElementFieldDef cCircleFields[] = {
    {10, ElemOp::Real, offsetof(TCadRec, CX)}, {20, ElemOp::Real, offsetof(TCadRec, CY)},
    {30, ElemOp::Real, offsetof(TCadRec, CZ)}, {40, ElemOp::Real, offsetof(TCadRec, R)},
    {41, ElemOp::Real, offsetof(TCadRec, SA)}, {42, ElemOp::Real, offsetof(TCadRec, EA)},
    {43, ElemOp::Real, offsetof(TCadRec, Slant)}, {44, ElemOp::Real, offsetof(TCadRec, FlatRatio)},
};

const TElementFieldDef cTextFields[] = {
    {10, ElemOp::Real, offsetof(TCadRec, MKX)},
    {20, ElemOp::Real, offsetof(TCadRec, MKY)},
    {30, ElemOp::Real, offsetof(TCadRec, MKZ)},
    {11, ElemOp::Real, offsetof(TCadRec, MKX2)},
    {21, ElemOp::Real, offsetof(TCadRec, MKY2)},
    {46, ElemOp::Real, offsetof(TCadRec, TextZ2)},
    {160, ElemOp::U8, offsetof(TCadRec, LineGapMode)},
    {44, ElemOp::Real, offsetof(TCadRec, LineGap1)},
    {45, ElemOp::Real, offsetof(TCadRec, LineGap2)},
    {170, ElemOp::U8, offsetof(TCadRec, TextIniID)},
    {171, ElemOp::U8, offsetof(TCadRec, Dire)},
    {180, ElemOp::U8, offsetof(TCadRec, Posi)},
    {41, ElemOp::Real, offsetof(TCadRec, Height)},
    {42, ElemOp::Real, offsetof(TCadRec, Width)},
    {43, ElemOp::Real, offsetof(TCadRec, Pitch)},
    {40, ElemOp::Real, offsetof(TCadRec, Angle)},
    {50, ElemOp::Real, offsetof(TCadRec, TextExtra)},
    {210, ElemOp::Bool, offsetof(TCadRec, OutLine)},
    {211, ElemOp::Bool, offsetof(TCadRec, Horizontal)},
    {212, ElemOp::Bool, offsetof(TCadRec, Vertical)},
    {110, ElemOp::I32, offsetof(TCadRec, FontId)},
    {111, ElemOp::I32, offsetof(TCadRec, TextId)},
};

const TElementFieldDef cVertexFields[] = {
    {160, ElemOp::U8, offsetof(TCadRec, PointFlag)},  {161, ElemOp::U8, offsetof(TCadRec, PointAttr1)},
    {162, ElemOp::U8, offsetof(TCadRec, PointAttr2)}, {10, ElemOp::Real, offsetof(TCadRec, X)},
    {20, ElemOp::Real, offsetof(TCadRec, Y)},         {30, ElemOp::Real, offsetof(TCadRec, Z)},
    {40, ElemOp::Real, offsetof(TCadRec, VertexExtra)}, {11, ElemOp::Real, offsetof(TCadRec, InX)},
    {21, ElemOp::Real, offsetof(TCadRec, InY)},       {12, ElemOp::Real, offsetof(TCadRec, OutX)},
    {22, ElemOp::Real, offsetof(TCadRec, OutY)},      {13, ElemOp::Real, offsetof(TCadRec, AuxX)},
    {23, ElemOp::Real, offsetof(TCadRec, AuxY)},
};

const TElementFieldDef cInsertFields[] = {
    {410, ElemOp::U32, offsetof(TCadRec, BHandle)}, {10, ElemOp::Real, offsetof(TCadRec, BX)},
    {20, ElemOp::Real, offsetof(TCadRec, BY)},      {40, ElemOp::Real, offsetof(TCadRec, XScale)},
    {41, ElemOp::Real, offsetof(TCadRec, YScale)},  {110, ElemOp::I32, offsetof(TCadRec, XLine)},
    {120, ElemOp::I32, offsetof(TCadRec, YLine)},   {11, ElemOp::Real, offsetof(TCadRec, XPitch)},
    {21, ElemOp::Real, offsetof(TCadRec, YPitch)},
};

const TElementFieldDef cKind11Fields[] = {
    {410, ElemOp::I32, offsetof(TCadRec, Kind11Int)},   {210, ElemOp::Bool, offsetof(TCadRec, Kind11Flag)},
    {50, ElemOp::Real, offsetof(TCadRec, Kind11Value1)}, {10, ElemOp::Real, offsetof(TCadRec, Kind11X)},
    {20, ElemOp::Real, offsetof(TCadRec, Kind11Y)},      {30, ElemOp::Real, offsetof(TCadRec, Kind11Z)},
    {40, ElemOp::Real, offsetof(TCadRec, Kind11Value2)},
};

const TElementFieldDef cImageFields[] = {
    {410, ElemOp::U32, offsetof(TCadRec, PicId)},
    {160, ElemOp::U8, offsetof(TCadRec, PicFlag)},
};

// Codes the reader's loop acts on itself in whatever section: section and group items,
// the index item, the picture data length and the picture data items.
bool EndsElementRun(std::uint16_t Code) { return Code <= 1 || Code == 100 || Code == 440 || (Code >= 650 && Code <= 699); }

// One table per geometry layout; kinds without geometry items take the common one.
enum TElementLayout : std::uint8_t {
  ElemLayoutNone,
  ElemLayoutPoint,
  ElemLayoutTwoPoint,
  ElemLayoutCircle,
  ElemLayoutText,
  ElemLayoutVertex,
  ElemLayoutInsert,
  ElemLayoutKind11,
  ElemLayoutImage,
  ElemLayoutCount
};

using TElementFieldTable = std::array<TElementFieldSlot, cKvdFirstRejectedCode>;

struct TElementFieldTables {
  std::array<TElementFieldTable, ElemLayoutCount> Layouts;
  std::array<std::uint8_t, 256> LayoutOfKind{};

  TElementFieldTables() {
    for (TElementFieldTable& t : Layouts) {
      for (std::uint16_t c = 0; c < cKvdFirstRejectedCode; ++c) {
        t[c].Form = KvdValueForms[c];
        if (EndsElementRun(c) || t[c].Form.Reading == TKvdValueReading::Special) t[c].Op = ElemOp::EndsRun;
      }
      Add(t, cCommonFields);
    }
    Add(Layouts[ElemLayoutPoint], cPointFields);
    Add(Layouts[ElemLayoutTwoPoint], cTwoPointFields);
    Add(Layouts[ElemLayoutTwoPoint], cEndShapeFields);
    Add(Layouts[ElemLayoutCircle], cCircleFields);
    Add(Layouts[ElemLayoutCircle], cEndShapeFields);
    Add(Layouts[ElemLayoutText], cTextFields);
    Add(Layouts[ElemLayoutVertex], cVertexFields);
    Add(Layouts[ElemLayoutInsert], cInsertFields);
    Add(Layouts[ElemLayoutKind11], cKind11Fields);
    Add(Layouts[ElemLayoutImage], cImageFields);
    LayoutOfKind[CadKind::Point] = ElemLayoutPoint;
    LayoutOfKind[CadKind::Line] = LayoutOfKind[CadKind::Rectangle] = LayoutOfKind[CadKind::Oval] = ElemLayoutTwoPoint;
    LayoutOfKind[CadKind::Circle] = LayoutOfKind[CadKind::Arc] = ElemLayoutCircle;
    LayoutOfKind[CadKind::Text] = ElemLayoutText;
    LayoutOfKind[CadKind::Vertex] = ElemLayoutVertex;
    LayoutOfKind[CadKind::Insert] = ElemLayoutInsert;
    LayoutOfKind[CadKind::Kind11] = ElemLayoutKind11;
    LayoutOfKind[CadKind::Image] = ElemLayoutImage;
  }

  template <std::size_t N>
  static void Add(TElementFieldTable& Table, const TElementFieldDef (&Defs)[N]) {
    for (const TElementFieldDef& d : Defs) {
      TElementFieldSlot& slot = Table[d.Code];
      if (slot.Op != ElemOp::None) throw std::logic_error("element field table: code " + std::to_string(d.Code) + " twice");
      slot.Offset = static_cast<std::uint16_t>(d.Offset);
      slot.Op = d.Op;
      slot.ExtentsBit = d.ExtentsBit;
      slot.PlainBytes = PlainBytesOf(d, slot.Form);
    }
  }

  static std::uint8_t PlainBytesOf(const TElementFieldDef& D, TKvdValueForm Form) {
    const bool integer = Form.Reading == TKvdValueReading::Unsigned || Form.Reading == TKvdValueReading::Signed;
    switch (D.Op) {
      case ElemOp::Real:
      case ElemOp::RealExtents: return Form.Reading == TKvdValueReading::Double ? 8 : 0;
      case ElemOp::U8:
      case ElemOp::I8: return integer && Form.Width == 1 ? 1 : 0;
      case ElemOp::U16: return integer && Form.Width == 2 ? 2 : 0;
      case ElemOp::I32:
      case ElemOp::U32: return integer && Form.Width == 4 ? 4 : 0;
      default: return 0;
    }
  }

  const TElementFieldTable& For(std::uint8_t Kind) const { return Layouts[LayoutOfKind[Kind]]; }
};

const TElementFieldTables& ElementFieldTables() {
  static const TElementFieldTables tables;
  return tables;
}

template <typename T>
void PutField(TCadRec& R, std::uint16_t Offset, T V) {
  std::memcpy(reinterpret_cast<unsigned char*>(&R) + Offset, &V, sizeof V);
}

void StoreElementField(TCadRec& R, TElementFieldSlot S, std::int64_t Int, double Real, TKvdIdCounters& Ids) {
  const auto u8 = static_cast<std::uint8_t>(Int);
  switch (S.Op) {
    case ElemOp::None:
    case ElemOp::EndsRun: break;
    // A kind item after another kind's geometry items starts that kind afresh.
    case ElemOp::Kind:
      if (R.Kind != u8) StartCadKind(R, u8);
      break;
    case ElemOp::Real: PutField(R, S.Offset, Real); break;
    case ElemOp::RealExtents:
      PutField(R, S.Offset, Real);
      R.Attr.Tag = static_cast<std::int32_t>(R.Attr.Tag) | S.ExtentsBit;
      break;
    case ElemOp::U8: PutField(R, S.Offset, u8); break;
    case ElemOp::U8ToU16: PutField(R, S.Offset, std::uint16_t{u8}); break;
    case ElemOp::U16: PutField(R, S.Offset, static_cast<std::uint16_t>(Int)); break;
    case ElemOp::I8: PutField(R, S.Offset, static_cast<std::int8_t>(Int)); break;
    case ElemOp::I32: PutField(R, S.Offset, static_cast<std::int32_t>(Int)); break;
    case ElemOp::U32: PutField(R, S.Offset, static_cast<std::uint32_t>(Int)); break;
    case ElemOp::Bool: PutField(R, S.Offset, Int != 0); break;
    case ElemOp::UseSw: PutField(R, S.Offset, ClampUseSw(u8)); break;
    case ElemOp::Edge: PutField(R, S.Offset, ClampEdge(u8)); break;
    case ElemOp::DotType: PutField(R, S.Offset, ClampDotType(u8)); break;
    case ElemOp::Alpha: PutField(R, S.Offset, u8 > 100 ? std::uint8_t{100} : u8); break;
    case ElemOp::Handle:
      R.Handle = static_cast<std::uint32_t>(Int);
      RaiseUnsigned(Ids.LastEntityId, R.Handle);
      break;
    case ElemOp::Group:
      R.Attr.Group = static_cast<std::int32_t>(Int);
      RaiseSigned(Ids.LastGroupNo, R.Attr.Group);
      break;
  }
}

bool IsRunVertexBefore(const TCadRec& Prev) { return Prev.Kind == CadKind::Vertex && !IsLastVertexFlag(Prev.PointFlag); }

}  // namespace

void WriteKvdExtents(TKvdItemWriter& W, const TCadBox& Box) {
  W.Byte(151, Box.AreaNo);
  W.Byte(152, Box.BaseType);
  W.Real(510, Box.BaseX);
  W.Real(520, Box.BaseY);
  W.Real(511, Box.OrgX);
  W.Real(521, Box.OrgY);
  W.Real(512, Box.Width);
  W.Real(522, Box.Height);
  W.Real(530, Box.Angle);
}

void WriteKvdElement(TKvdItemWriter& W, std::int32_t Index, const TCadRec& Rec, bool BlockRecord) {
  W.Int(100, Index);
  W.UInt(400, Rec.Handle);
  if (BlockRecord) W.UInt(401, Rec.OwnerBHandle);
  if (Rec.ExtValue != 0) W.UInt(402, Rec.ExtValue);
  W.SByte(250, Rec.DspInfo);
  W.Byte(150, Rec.Kind);
  const bool vertex = Rec.Kind == CadKind::Vertex;
  if (HasGeometryItems(Rec.Kind)) {
    WriteGeometry(W, Rec);
    if (!vertex || IsLastVertexFlag(Rec.PointFlag)) WriteKvdExtents(W, Rec.Box);
  }
  if (!vertex || Rec.PointFlag == VertexFlag::First) WriteAttributes(W, Rec, BlockRecord);
}

void ReadKvdElementItem(TCadRec& Rec, const TKvdItem& Item, TKvdIdCounters& Ids) {
  if (Item.Code < cKvdFirstRejectedCode)
    StoreElementField(Rec, ElementFieldTables().For(Rec.Kind)[Item.Code], Item.Int, Item.Real, Ids);
}

namespace {

// The field of one plain value item: its bytes copied at the field's own width (a
// wider store would make the read of a neighbouring field wait for it).
inline void PutPlainElementValue(unsigned char* Field, const std::uint8_t* Value, std::uint8_t Bytes) {
  switch (Bytes) {
    case 8: std::memcpy(Field, Value, 8); break;
    case 4: std::memcpy(Field, Value, 4); break;
    case 2: std::memcpy(Field, Value, 2); break;
    default: *Field = *Value; break;
  }
}

// The value whose bytes start at Value into its field (Record is Rec's first byte); the
// extents bit is the caller's to gather.
inline void StoreElementValue(TCadRec& Rec, unsigned char* Record, const TElementFieldSlot& Slot,
                              const std::uint8_t* Value, TKvdIdCounters& Ids) {
  if (Slot.PlainBytes != 0) {
    PutPlainElementValue(Record + Slot.Offset, Value, Slot.PlainBytes);
    return;
  }
  std::int64_t v = 0;
  double real = 0;
  TKvdItemCursor::DecodeValue(Value, Slot.Form, v, real);
  StoreElementField(Rec, Slot, v, real, Ids);
}

// The runs remembered per kind, and the run being read.
constexpr std::size_t cElementRunsPerKind = 4;
// Shorter runs are not worth remembering. The head of a record (entity id and display
// value, before its kind) is a run of two.
constexpr std::size_t cShortestElementRun = 2;

// One item of a remembered run, resolved against its kind's field table once: where
// the item starts from the run's start, its code, and its field when the value bytes
// go there as they are (PlainBytes 0: through the table's slot). Reading a record of
// the run then walks one small array, not the codes, their places and the table.
struct TElementRunStep {
  std::uint32_t At = 0;
  std::uint16_t Code = 0;
  std::uint16_t Field = 0;
  std::uint8_t PlainBytes = 0;
  std::uint8_t ExtentsBit = 0;
};

}  // namespace

struct TKvdElementValueReader::TRun {
  std::vector<std::uint16_t> Codes;
  std::vector<std::uint32_t> Starts;  // of each item from the run's start, then the run's end
  std::vector<TElementRunStep> Steps;  // of a remembered run, one per code
  void Clear() {
    Codes.clear();
    Starts.assign(1, 0);
  }
  void Resolve(const TElementFieldTable& Table) {
    Steps.resize(Codes.size());
    for (std::size_t i = 0; i < Codes.size(); ++i) {
      const TElementFieldSlot& slot = Table[Codes[i]];
      Steps[i] = {Starts[i], Codes[i], slot.Offset, slot.PlainBytes, slot.ExtentsBit};
    }
  }
};

struct TKvdElementValueReader::TKnownRuns {
  std::array<std::vector<TRun>, 256> ByKind;  // longest first
  std::array<std::uint8_t, 256> NextToReplace{};
  TRun Reading;  // the codes of the run being read item by item
  // Where the last call stopped for the item limit inside a run: the next call for the
  // same record at the same place goes on with the same run.
  const TCadRec* ResumeRec = nullptr;
  std::int64_t ResumePosition = -1;
  const TRun* ResumeRun = nullptr;  // null: the run was being read item by item
  std::size_t ResumeNext = 0;
  bool ResumeRecording = false;

  void Remember(std::uint8_t Kind, const TElementFieldTable& Table) {
    std::vector<TRun>& runs = ByKind[Kind];
    for (const TRun& r : runs)
      if (r.Codes == Reading.Codes) return;
    if (runs.size() < cElementRunsPerKind) {
      runs.push_back(Reading);
      runs.back().Resolve(Table);
    } else {
      runs[NextToReplace[Kind]] = Reading;
      runs[NextToReplace[Kind]].Resolve(Table);
      NextToReplace[Kind] = static_cast<std::uint8_t>((NextToReplace[Kind] + 1) % cElementRunsPerKind);
    }
    std::stable_sort(runs.begin(), runs.end(), [](const TRun& A, const TRun& B) { return A.Codes.size() > B.Codes.size(); });
  }
};

TKvdElementValueReader::TKvdElementValueReader() : Known(std::make_unique<TKnownRuns>()) {}
TKvdElementValueReader::~TKvdElementValueReader() = default;

namespace {

// Stores items First.. of a known run (at most Max) when Bytes holds their codes at
// their places; how many it took (0: the bytes hold another run, or too few of them).
// The places are known before anything is decoded, so neither the check nor the
// stores wait item after item for the widths.
template <typename TRunT>
std::size_t TakeKnownElementRun(const TRunT& Run, std::size_t First, std::size_t Max, const std::uint8_t* Bytes,
                                std::size_t Count, const TElementFieldTable& Table, TCadRec& Rec, TKvdIdCounters& Ids,
                                std::int32_t& ExtentsBits) {
  if (First >= Run.Steps.size()) return 0;
  const std::size_t k = std::min(Run.Steps.size() - First, Max);
  const TElementRunStep* const steps = Run.Steps.data() + First;
  const std::uint32_t base = steps[0].At;
  if (Run.Starts[First + k] - base > Count) return 0;
  const auto codeAt = [Bytes, base](const TElementRunStep& S) {
    const std::uint8_t* at = Bytes + (S.At - base);
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
  };
  // The last code first: the runs of one kind mostly differ at their ends (a vertex
  // that starts, continues or ends its polyline).
  if (codeAt(steps[k - 1]) != steps[k - 1].Code) return 0;
  for (std::size_t i = 0; i + 1 < k; ++i)
    if (codeAt(steps[i]) != steps[i].Code) return 0;
  auto* const record = reinterpret_cast<unsigned char*>(&Rec);
  std::int32_t bits = 0;
  for (std::size_t i = 0; i < k; ++i) {
    const TElementRunStep step = steps[i];
    const std::uint8_t* value = Bytes + (step.At - base) + 2;
    bits |= step.ExtentsBit;
    if (step.PlainBytes != 0) {
      PutPlainElementValue(record + step.Field, value, step.PlainBytes);
    } else {
      std::int64_t v = 0;
      double real = 0;
      const TElementFieldSlot& slot = Table[step.Code];
      TKvdItemCursor::DecodeValue(value, slot.Form, v, real);
      StoreElementField(Rec, slot, v, real, Ids);
    }
  }
  ExtentsBits |= bits;
  return k;
}

}  // namespace

int TKvdElementValueReader::Read(TKvdItemCursor& Items, TCadRec& Rec, TKvdIdCounters& Ids, int MaxItems) {
  TKnownRuns& known = *Known;
  const std::uint8_t kind = Rec.Kind;
  const TElementFieldTable& table = ElementFieldTables().For(kind);
  std::int32_t extentsBits = 0;
  std::size_t n = 0;
  const auto max = static_cast<std::size_t>(std::max(MaxItems, 0));

  const bool resuming = known.ResumeRec == &Rec && known.ResumePosition == Items.Position();
  known.ResumeRec = nullptr;
  bool recording = resuming ? known.ResumeRecording : true;
  if (!resuming) known.Reading.Clear();

  // A run this kind had before, when the bytes hold it.
  std::size_t count = 0;
  const std::uint8_t* start = Items.Window(count);
  const TRun* run = nullptr;
  std::size_t next = 0;
  if (resuming && known.ResumeRun != nullptr) {
    next = known.ResumeNext;
    n = TakeKnownElementRun(*known.ResumeRun, next, max, start, count, table, Rec, Ids, extentsBits);
    if (n > 0) run = known.ResumeRun;
    recording = false;
  } else if (!resuming) {
    for (const TRun& r : known.ByKind[kind]) {
      n = TakeKnownElementRun(r, 0, max, start, count, table, Rec, Ids, extentsBits);
      if (n > 0) {
        run = &r;
        recording = false;
        break;
      }
    }
  }
  if (run != nullptr) {
    Items.Consume(run->Starts[next + n] - run->Starts[next]);
    if (n == max && next + n < run->Codes.size()) {
      known.ResumeRec = &Rec;
      known.ResumePosition = Items.Position();
      known.ResumeRun = run;
      known.ResumeNext = next + n;
      known.ResumeRecording = false;
    }
    if (extentsBits != 0) Rec.Attr.Tag = static_cast<std::int32_t>(Rec.Attr.Tag) | extentsBits;
    if (n == max || next + n < run->Codes.size()) return static_cast<int>(n);
  }

  // Item by item from here; a whole run read so is remembered for the records after.
  // The longest number item is a code and eight bytes: the loop decodes from a window
  // of the cursor's buffer as long as such an item fits whole, has the window refilled
  // nearer its end, and nearer the end of the data leaves the last items to the
  // reader's loop.
  constexpr std::size_t longestValueItem = 2 + 8;
  auto* const record = reinterpret_cast<unsigned char*>(&Rec);
  TRun& reading = known.Reading;
  bool ended = false;
  extentsBits = 0;
  while (n < max && !ended) {
    start = Items.Window(count);
    const std::uint8_t* p = start;
    const std::uint8_t* const end = start + count;
    while (n < max && end - p >= static_cast<std::ptrdiff_t>(longestValueItem)) {
      const auto code = static_cast<std::uint16_t>(p[0] | p[1] << 8);
      if (code >= cKvdFirstRejectedCode || table[code].Op <= ElemOp::Kind) {
        ended = true;
        break;
      }
      const TElementFieldSlot& slot = table[code];
      extentsBits |= slot.ExtentsBit;
      StoreElementValue(Rec, record, slot, p + 2, Ids);
      p += 2 + slot.Form.Width;
      ++n;
      if (recording) {
        reading.Codes.push_back(code);
        reading.Starts.push_back(reading.Starts.back() + 2 + slot.Form.Width);
      }
    }
    Items.Consume(static_cast<std::size_t>(p - start));
    if (p == start) break;
  }
  if (recording && ended && reading.Codes.size() >= cShortestElementRun) known.Remember(kind, table);
  if (!ended && n == max) {
    known.ResumeRec = &Rec;
    known.ResumePosition = Items.Position();
    known.ResumeRun = nullptr;
    known.ResumeRecording = recording;
  }
  if (extentsBits != 0) Rec.Attr.Tag = static_cast<std::int32_t>(Rec.Attr.Tag) | extentsBits;
  return static_cast<int>(n);
}

void InheritRunAttributes(TAry_CadRec& Recs, std::int32_t Index) {
  if (Index < 2 || Index > Recs.Count()) return;
  TCadRec& rec = Recs[Index];
  const TCadRec& prev = Recs[Index - 1];
  if (rec.Kind != CadKind::Vertex || !IsRunVertexBefore(prev)) return;
  const TRecMark mask = rec.Attr.Tag;
  rec.Attr = prev.Attr;
  rec.Attr.Tag = mask;
}

void PackElementRecords(TAry_CadRec& Recs) {
  Recs.RemoveIf([](const TCadRec& R) { return R.Handle == 0 && R.Kind != cKvdUnfilledKind; });
}

void CompleteElementExtents(TAry_CadRec& Recs, const TRecExtentsUpdater& Update, TKvdElementWatcher* Watcher) {
  // Walked through pointers: Update may not change the array's size, and an index
  // check per record is a noticeable part of a large drawing's read.
  TCadRec* const first = Recs.begin();
  const std::int32_t count = Recs.Count();
  // The records no later step touches lose their mask and take their area while they
  // are still in the cache (the array does not fit it): a record at once, the vertices
  // of a run with its last one. Records from Pending on wait.
  std::int32_t pending = 1;
  const auto finish = [first, &Recs, Watcher](std::int32_t From, std::int32_t To) {
    for (std::int32_t k = From; k <= To; ++k) {
      TCadRec& r = first[k - 1];
      r.Attr.Tag = 0;
      r.Box.AreaNo = r.Attr.ParentNo;
    }
    if (Watcher != nullptr && From <= To) Watcher->TakeFinal(Recs, From, To);
  };
  for (std::int32_t i = 1; i <= count; ++i) {
    TCadRec& rec = first[i - 1];
    const bool vertex = rec.Kind == CadKind::Vertex;
    if (vertex && !IsLastVertexFlag(rec.PointFlag)) continue;
    if (static_cast<std::int32_t>(rec.Attr.Tag) != cKvdFullExtentsMask) {
      if (Update) Update(Recs, i);
    } else if (vertex) {
      // The file keeps a run's box on its last vertex; every vertex holds it in memory.
      const TCadBox box = rec.Box;
      for (std::int32_t j = i - 1; j >= 1 && IsRunVertexBefore(first[j - 1]) && first[j - 1].Handle == rec.Handle; --j) {
        first[j - 1].Box = box;
        if (first[j - 1].PointFlag == VertexFlag::First) break;
      }
    }
    finish(pending, i);
    pending = i + 1;
  }
  finish(pending, count);
}
