#include "files/kvd_element_items.h"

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

// Head, extents and attribute items, whatever the kind: one switch over the codes, so
// an item costs one jump however many fields a record has. False: a geometry item.
bool ReadCommonItem(TCadRec& R, const TKvdItem& I, TKvdIdCounters& Ids) {
  TCadAttr& a = R.Attr;
  TCadBox& b = R.Box;
  int extentsBit = 0;
  switch (I.Code) {
    // Head.
    case 400:
      R.Handle = I.U32();
      RaiseUnsigned(Ids.LastEntityId, R.Handle);
      return true;
    case 401: R.OwnerBHandle = I.U32(); return true;
    case 402: R.ExtValue = I.U32(); return true;
    case 250: R.DspInfo = static_cast<std::int8_t>(I.Int); return true;
    case 150: R.Kind = I.U8(); return true;
    // Extents box; each item also marks the box as read in the record's mask.
    case 151: b.AreaNo = I.U8(); return true;
    case 152: b.BaseType = I.U8(); return true;
    case 510: b.BaseX = I.Real, extentsBit = 1; break;
    case 511: b.OrgX = I.Real, extentsBit = 2; break;
    case 512: b.Width = I.Real, extentsBit = 4; break;
    case 520: b.BaseY = I.Real, extentsBit = 8; break;
    case 521: b.OrgY = I.Real, extentsBit = 16; break;
    case 522: b.Height = I.Real, extentsBit = 32; break;
    case 530: b.Angle = I.Real, extentsBit = 64; break;
    // Attribute block.
    case 153: a.ParentNo = I.U8(); return true;
    case 101: a.LinkNo = I.I32(); return true;
    case 500: a.Dist = I.Real; return true;
    case 154: a.GroupL = I.U8(); return true;
    case 102:
      a.Group = I.I32();
      RaiseSigned(Ids.LastGroupNo, a.Group);
      return true;
    case 350: a.KijunID = I.U16(); return true;
    case 155: a.FugoExpNo = I.U8(); return true;
    case 156: a.GeAttr1 = I.U8(); return true;
    case 157: a.GeAttr2 = I.U8(); return true;
    case 158: a.ExAttr1 = I.U8(); return true;
    case 159: a.ExAttr2 = I.U8(); return true;
    case 351: a.ExAttr3 = I.U16(); return true;
    case 352: a.LStyle = I.U16(); return true;
    case 190: a.LStyle = I.U8(); return true;  // the byte form some writers used
    case 191: a.PenNo = I.U8(); return true;
    case 192: a.FillPtn = I.U8(); return true;
    case 193: a.Layer = I.U8(); return true;
    case 103: a.LineCol = I.I32(); return true;
    case 104: a.FillCol = I.I32(); return true;
    case 105: a.Fill2Col = I.I32(); return true;
    case 194: a.LineUseColSw = ClampUseSw(I.U8()); return true;
    case 195: a.FillUseColSw = ClampUseSw(I.U8()); return true;
    case 196: a.Fill2UseColSw = ClampUseSw(I.U8()); return true;
    case 501: a.LineWidth = I.Real; return true;
    case 197: a.LineUseWidthSw = ClampUseSw(I.U8()); return true;
    case 198: a.Alpha = I.U8() > 100 ? 100 : I.U8(); return true;
    case 230: a.FillBG = I.Bool(); return true;
    default: return false;
  }
  a.Tag = static_cast<std::int32_t>(a.Tag) | extentsBit;
  return true;
}

// End-shape items of lines, rectangles, ovals, circles and arcs.
bool ReadEndShape(TCadRec& R, const TKvdItem& I) {
  switch (I.Code) {
    case 210: R.EdgeScaleFix = I.Bool(); return true;
    case 160: R.Edge1 = ClampEdge(I.U8()); return true;
    case 170: R.Edge2 = ClampEdge(I.U8()); return true;
    case 50: R.EdgeSize1 = I.Real; return true;
    case 51: R.EdgeSize2 = I.Real; return true;
    default: return false;
  }
}

void ReadPointGeometry(TCadRec& R, const TKvdItem& I) {
  switch (I.Code) {
    case 10: R.X = I.Real; break;
    case 20: R.Y = I.Real; break;
    case 30: R.Z = I.Real; break;
    case 160: R.DotType = ClampDotType(I.U8()); break;
    case 40: R.DotAngle = I.Real; break;
    case 50: R.DotSize = I.Real; break;
    default: break;
  }
}

void ReadTwoPointGeometry(TCadRec& R, const TKvdItem& I) {
  switch (I.Code) {
    case 10: R.X1 = I.Real; break;
    case 20: R.Y1 = I.Real; break;
    case 30: R.Z1 = I.Real; break;
    case 11: R.X2 = I.Real; break;
    case 21: R.Y2 = I.Real; break;
    case 31: R.Z2 = I.Real; break;
    default: ReadEndShape(R, I); break;
  }
}

void ReadCircleGeometry(TCadRec& R, const TKvdItem& I) {
  switch (I.Code) {
    case 10: R.CX = I.Real; break;
    case 20: R.CY = I.Real; break;
    case 30: R.CZ = I.Real; break;
    case 40: R.R = I.Real; break;
    case 41: R.SA = I.Real; break;
    case 42: R.EA = I.Real; break;
    case 43: R.Slant = I.Real; break;
    case 44: R.FlatRatio = I.Real; break;
    default: ReadEndShape(R, I); break;
  }
}

void ReadTextGeometry(TCadRec& R, const TKvdItem& I) {
  switch (I.Code) {
    case 10: R.MKX = I.Real; break;
    case 20: R.MKY = I.Real; break;
    case 30: R.MKZ = I.Real; break;
    case 11: R.MKX2 = I.Real; break;
    case 21: R.MKY2 = I.Real; break;
    case 46: R.TextZ2 = I.Real; break;
    case 160: R.LineGapMode = I.U8(); break;
    case 44: R.LineGap1 = I.Real; break;
    case 45: R.LineGap2 = I.Real; break;
    case 170: R.TextIniID = I.U8(); break;
    case 171: R.Dire = I.U8(); break;
    case 180: R.Posi = I.U8(); break;
    case 41: R.Height = I.Real; break;
    case 42: R.Width = I.Real; break;
    case 43: R.Pitch = I.Real; break;
    case 40: R.Angle = I.Real; break;
    case 50: R.TextExtra = I.Real; break;
    case 210: R.OutLine = I.Bool(); break;
    case 211: R.Horizontal = I.Bool(); break;
    case 212: R.Vertical = I.Bool(); break;
    case 110: R.FontId = I.I32(); break;
    case 111: R.TextId = I.I32(); break;
    default: break;
  }
}

void ReadVertexGeometry(TCadRec& R, const TKvdItem& I) {
  switch (I.Code) {
    case 160: R.PointFlag = I.U8(); break;
    case 161: R.PointAttr1 = I.U8(); break;
    case 162: R.PointAttr2 = I.U8(); break;
    case 10: R.X = I.Real; break;
    case 20: R.Y = I.Real; break;
    case 30: R.Z = I.Real; break;
    case 40: R.VertexExtra = I.Real; break;
    case 11: R.InX = I.Real; break;
    case 21: R.InY = I.Real; break;
    case 12: R.OutX = I.Real; break;
    case 22: R.OutY = I.Real; break;
    case 13: R.AuxX = I.Real; break;
    case 23: R.AuxY = I.Real; break;
    default: break;
  }
}

void ReadInsertGeometry(TCadRec& R, const TKvdItem& I) {
  switch (I.Code) {
    case 410: R.BHandle = I.U32(); break;
    case 10: R.BX = I.Real; break;
    case 20: R.BY = I.Real; break;
    case 40: R.XScale = I.Real; break;
    case 41: R.YScale = I.Real; break;
    case 110: R.XLine = I.I32(); break;
    case 120: R.YLine = I.I32(); break;
    case 11: R.XPitch = I.Real; break;
    case 21: R.YPitch = I.Real; break;
    default: break;
  }
}

void ReadKind11Geometry(TCadRec& R, const TKvdItem& I) {
  switch (I.Code) {
    case 410: R.Kind11Int = I.I32(); break;
    case 210: R.Kind11Flag = I.Bool(); break;
    case 50: R.Kind11Value1 = I.Real; break;
    case 10: R.Kind11X = I.Real; break;
    case 20: R.Kind11Y = I.Real; break;
    case 30: R.Kind11Z = I.Real; break;
    case 40: R.Kind11Value2 = I.Real; break;
    default: break;
  }
}

void ReadImageGeometry(TCadRec& R, const TKvdItem& I) {
  switch (I.Code) {
    case 410: R.PicId = I.U32(); break;
    case 160: R.PicFlag = I.U8(); break;
    default: break;
  }
}

void ReadGeometry(TCadRec& R, const TKvdItem& I) {
  switch (R.Kind) {
    case CadKind::Point: ReadPointGeometry(R, I); break;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval: ReadTwoPointGeometry(R, I); break;
    case CadKind::Circle:
    case CadKind::Arc: ReadCircleGeometry(R, I); break;
    case CadKind::Text: ReadTextGeometry(R, I); break;
    case CadKind::Vertex: ReadVertexGeometry(R, I); break;
    case CadKind::Insert: ReadInsertGeometry(R, I); break;
    case CadKind::Kind11: ReadKind11Geometry(R, I); break;
    case CadKind::Image: ReadImageGeometry(R, I); break;
    default: break;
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
  if (!ReadCommonItem(Rec, Item, Ids)) ReadGeometry(Rec, Item);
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

void CompleteElementExtents(TAry_CadRec& Recs, const TRecExtentsUpdater& Update) {
  const std::int32_t count = Recs.Count();
  for (std::int32_t i = 1; i <= count; ++i) {
    TCadRec& rec = Recs[i];
    const bool vertex = rec.Kind == CadKind::Vertex;
    if (vertex && !IsLastVertexFlag(rec.PointFlag)) continue;
    if (static_cast<std::int32_t>(rec.Attr.Tag) != cKvdFullExtentsMask) {
      if (Update) Update(Recs, i);
    } else if (vertex) {
      // The file keeps a run's box on its last vertex; every vertex holds it in memory.
      const TCadBox box = rec.Box;
      for (std::int32_t j = i - 1; j >= 1 && IsRunVertexBefore(Recs[j]) && Recs[j].Handle == rec.Handle; --j) {
        Recs[j].Box = box;
        if (Recs[j].PointFlag == VertexFlag::First) break;
      }
    }
  }
  for (TCadRec& rec : Recs) rec.Attr.Tag = 0;
}
