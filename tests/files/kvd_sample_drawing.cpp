/*
 * Builds the data for the drawing file tests: single records, polylines and one whole drawing. A
 * running seed passed by reference supplies many of the numbers, so the order of calls decides the
 * values. FullRecord draws geometry, box and attributes in turn, then clears what the file does
 * not store for that kind, so that a loaded record can equal the saved one. AppendPolyline copies
 * one such record for its vertices. FillSampleDrawing combines them with the string pool, block
 * and picture whose ids the records refer to, and these ids have to match.
 */
#include "files/kvd_sample_drawing.h"

#include <string>

namespace kvtest {

namespace {

// Raises the seed by 1.25 and returns the new value: from 0.5 come 1.75, 3 and 4.25. Multiples of
// a quarter are exact in a double, so they can be compared without a tolerance.
double Next(double& Seed) { return Seed += 1.25; }
// Cuts off the fraction and takes the remainder, so by default results lie from 0 to 199: a seed
// raised to 411.75 gives 11.
std::uint8_t NextByte(double& Seed, int Modulo = 200) { return static_cast<std::uint8_t>(static_cast<int>(Next(Seed)) % Modulo); }
std::int32_t NextInt(double& Seed) { return static_cast<std::int32_t>(Next(Seed) * 1000.0); }

void FillAttributes(TCadAttr& a, double& Seed, bool BlockRecord) {
  a.ParentNo = BlockRecord ? 0 : 2;
  a.LinkNo = NextInt(Seed);
  a.Dist = Next(Seed);
  a.GroupL = NextByte(Seed);
  a.Group = NextInt(Seed);
  a.KijunID = static_cast<std::uint16_t>(NextInt(Seed));
  a.FugoExpNo = NextByte(Seed);
  a.GeAttr1 = NextByte(Seed);
  a.GeAttr2 = NextByte(Seed);
  a.ExAttr1 = NextByte(Seed);
  a.ExAttr2 = NextByte(Seed);
  a.ExAttr3 = static_cast<std::uint16_t>(NextInt(Seed));
  a.LStyle = static_cast<std::uint16_t>(NextInt(Seed));
  a.PenNo = NextByte(Seed);
  a.FillPtn = NextByte(Seed);
  a.Layer = NextByte(Seed);
  a.FillBG = true;
  a.LineCol = NextInt(Seed);
  a.FillCol = NextInt(Seed);
  a.Fill2Col = NextInt(Seed);
  // Line and fills get different switches, so a value stored under another's item would show.
  // Alpha 60 below stays under the reader's limit of 100.
  a.LineUseColSw = UseSw::Pen;
  a.FillUseColSw = UseSw::Block;
  a.Fill2UseColSw = UseSw::Own;
  a.LineWidth = Next(Seed);
  a.LineUseWidthSw = UseSw::Block;
  a.Alpha = 60;
}

void FillBox(TCadBox& b, double& Seed) {
  b.BaseType = 5;
  b.BaseX = Next(Seed);
  b.BaseY = Next(Seed);
  b.OrgX = Next(Seed);
  b.OrgY = Next(Seed);
  b.Width = Next(Seed);
  b.Height = Next(Seed);
  b.Angle = Next(Seed) / 100.0;
}

void FillGeometry(TCadRec& r, double& Seed) {
  switch (r.Kind) {
    case CadKind::Point:
      r.X = Next(Seed), r.Y = Next(Seed), r.Z = Next(Seed);
      // Styles such as this one and the edges below are fixed numbers, not seed values: the reader
      // replaces the ones it does not know, and the record would then not come back equal.
      r.DotType = 4;
      r.DotAngle = Next(Seed), r.DotSize = Next(Seed);
      break;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval:
      r.X1 = Next(Seed), r.Y1 = Next(Seed), r.Z1 = Next(Seed);
      r.X2 = Next(Seed), r.Y2 = Next(Seed), r.Z2 = Next(Seed);
      r.EdgeScaleFix = true, r.Edge1 = 7, r.Edge2 = 13;
      r.EdgeSize1 = Next(Seed), r.EdgeSize2 = Next(Seed);
      break;
    case CadKind::Circle:
    case CadKind::Arc:
      r.CX = Next(Seed), r.CY = Next(Seed), r.CZ = Next(Seed), r.R = Next(Seed);
      r.SA = Next(Seed) / 10.0, r.EA = Next(Seed) / 10.0;
      r.EdgeScaleFix = true, r.Edge1 = 3, r.Edge2 = 12;
      r.EdgeSize1 = Next(Seed), r.EdgeSize2 = Next(Seed);
      r.Slant = Next(Seed) / 10.0, r.FlatRatio = 0.625;
      break;
    case CadKind::Text:
      r.MKX = Next(Seed), r.MKY = Next(Seed), r.MKZ = Next(Seed);
      r.MKX2 = Next(Seed), r.MKY2 = Next(Seed), r.TextZ2 = Next(Seed);
      r.LineGapMode = 2, r.LineGap1 = Next(Seed), r.LineGap2 = Next(Seed);
      r.TextIniID = 17, r.Dire = 1, r.Posi = 8;
      r.Height = Next(Seed), r.Width = Next(Seed), r.Pitch = Next(Seed), r.Angle = Next(Seed) / 10.0;
      r.TextExtra = Next(Seed);
      r.OutLine = true, r.Horizontal = false, r.Vertical = true;
      // These are the two ids that FillSampleDrawing appends to the string pool.
      r.FontId = 1, r.TextId = 2;
      break;
    case CadKind::Vertex:
      r.PointFlag = VertexFlag::First, r.PointAttr1 = 9, r.PointAttr2 = 33;
      r.X = Next(Seed), r.Y = Next(Seed), r.Z = Next(Seed), r.VertexExtra = Next(Seed);
      r.InX = Next(Seed), r.InY = Next(Seed), r.OutX = Next(Seed), r.OutY = Next(Seed);
      r.AuxX = Next(Seed), r.AuxY = Next(Seed);
      break;
    case CadKind::Insert:
      // Points to the sample's only block; saving drops blocks that no record inserts.
      r.BHandle = 1;
      r.BX = Next(Seed), r.BY = Next(Seed), r.XScale = Next(Seed), r.YScale = Next(Seed);
      r.XLine = 3, r.YLine = 4, r.XPitch = Next(Seed), r.YPitch = Next(Seed);
      break;
    case CadKind::Kind11:
      r.Kind11Int = -77, r.Kind11Flag = true;
      r.Kind11Value1 = Next(Seed), r.Kind11X = Next(Seed), r.Kind11Y = Next(Seed), r.Kind11Z = Next(Seed);
      r.Kind11Value2 = Next(Seed);
      break;
    case CadKind::Image:
      r.PicId = 40, r.PicFlag = 6;
      break;
    default: break;
  }
}

bool KindHasBox(std::uint8_t Kind) {
  // The first test goes by numeric order, so a kind numbered at or below Oval gets a box without
  // being named here.
  return Kind <= CadKind::Oval || Kind == CadKind::Insert || Kind == CadKind::Kind11 || Kind == CadKind::Image;
}

}  // namespace

TCadRec FullRecord(std::uint8_t Kind, std::uint32_t Handle, double& Seed, bool BlockRecord) {
  TCadRec r;
  r.Handle = Handle;
  r.OwnerBHandle = BlockRecord ? 1 : 0;
  // Odd handles get three times their number and even ones 0: 5 gives 15, 6 gives 0. Records with
  // and without the item thus both occur.
  r.ExtValue = Handle % 2 == 0 ? 0 : Handle * 3;  // item 402 is left out for 0
  r.DspInfo = -3;
  r.Kind = Kind;
  FillGeometry(r, Seed);
  if (KindHasBox(Kind)) FillBox(r.Box, Seed);
  FillAttributes(r.Attr, Seed, BlockRecord);
  // Has to come after FillAttributes, which sets these fields whatever the kind. Where the file
  // does not store them a loaded record holds 0, and a value left here would fail the comparison.
  if (!KindStoresFill(Kind)) {
    r.Attr.FillPtn = 0, r.Attr.FillCol = 0, r.Attr.Fill2Col = 0;
    r.Attr.FillUseColSw = 0, r.Attr.Fill2UseColSw = 0, r.Attr.Alpha = 0;
  }
  if (!KindStoresFillBG(Kind)) r.Attr.FillBG = false;
  // AreaNo repeats ParentNo, 2 for an element and 0 for a block record, also where the kind has no
  // box.
  r.Box.AreaNo = r.Attr.ParentNo;
  return r;
}

// The vertices share the handle, attributes and box of one record and differ in flag and four
// coordinates. Two vertices give First and LastClosed; a single one gives First alone, as that
// test comes first.
void AppendPolyline(TAry_CadRec& Recs, std::uint32_t Handle, double& Seed, int Vertices, bool BlockRecord) {
  const TCadRec first = FullRecord(CadKind::Vertex, Handle, Seed, BlockRecord);
  for (int v = 0; v < Vertices; ++v) {
    TCadRec r = first;
    r.PointFlag = v == 0 ? VertexFlag::First : v == Vertices - 1 ? VertexFlag::LastClosed : VertexFlag::Middle;
    r.X = Next(Seed), r.Y = Next(Seed), r.InX = Next(Seed), r.OutY = Next(Seed);
    Recs.Append(r);
  }
}

// Expects a new store: records, blocks and pictures are appended, so a second call on the same one
// would double them.
void FillSampleDrawing(TKvdDrawingStore& D) {
  double seed = 0.5;
  TKvdHeader& h = D.Header;
  h.HeaderText2 = "見出し二";
  h.HeaderText3 = "third";
  h.DrawingName = "平面図";
  h.ProjectName = "プロジェクト";
  h.Memo = "メモ\r\n二行目";
  h.Created = 45000.25;
  h.Modified = 45001.5;

  D.Paper.Width = 420, D.Paper.Height = 297, D.Paper.Name = "A3 横";
  D.Paper.Direction = 1, D.Paper.Lock = true;
  D.Paper.LeftMargin = 11, D.Paper.BottomMargin = 12, D.Paper.RightMargin = 13, D.Paper.TopMargin = 14;

  TDrawData& e = D.DrawData;
  e.DrawScale = 2.5;
  e.FrameShown = 0;
  e.Origin = {12.5, -7.25};
  e.OriginAux = 3.5;
  for (int j = 0; j < 258; ++j) e.LayerStates[static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(j % 4);
  for (int j = 0; j < 256; ++j) {
    TIni_Layer& l = e.Layers[static_cast<std::size_t>(j)];
    // 65793 is 0x010101, so layer 255 gets 0xFFFFFF. The differing remainders mix the flags: layer
    // 15 is shown and locked, 3 only shown, 5 only locked.
    l.Shown = j % 3 == 0, l.Locked = j % 5 == 0, l.Color = j * 65793, l.Width = j * 0.01;
    l.LineType = static_cast<std::int16_t>(j % 7), l.Name = "レイヤ" + std::to_string(j);
  }
  e.LinePatCount = 3;
  for (int i = 1; i <= 3; ++i) {
    TLPat& p = e.LinePats[i];
    p.No = static_cast<std::uint16_t>(i * 10);
    p.DataName = "線種" + std::to_string(i);
    p.DXFName = "DXF" + std::to_string(i);
    for (int v = 1; v <= 10; ++v) LinePatDash(p, v) = i * 100 + v;
    p.Reserved = i * 1000;
    p.Stroke = 5000 + i;
    p.WDef = i == 2;
  }
  for (int l = 1; l < 256; ++l) {
    e.Pens[static_cast<std::size_t>(l)] = {l * 0x010203, l * 0.05, static_cast<std::int16_t>(l % 9)};
    TIni_MojiSyu& s = e.TextStyles[static_cast<std::size_t>(l)];
    s.PenNo = static_cast<std::uint8_t>(l % 16), s.FontName = "ＭＳ ゴシック";
    s.Width = l * 0.5, s.Height = l * 0.75, s.Spacing = l * 0.125;
  }
  TGridRec& g = e.GridRec;
  g.Kind = 1, g.MainShown = 1, g.SubShown = 0, g.Reserved = 7, g.PickDistance = 30, g.Constant = 10;
  g.CoordSystem = 1, g.MainShape = 2, g.MainMode = 2, g.MainBaseX = 1, g.MainBaseY = 2, g.MainPitchX = 100;
  g.MainPitchY = 90, g.MainAngle = 0.5, g.SubShape = 1, g.SubMode = 2, g.SubBaseX = 3, g.SubBaseY = 4;
  g.SubPitchX = 10, g.SubPitchY = 9, g.SubAngle = 0.25;

  D.InpData.Layer = 0x23, D.InpData.PenNo = 4, D.InpData.LineUseColSw = 1, D.InpData.LineCol = 0x123456;
  D.InpData.LineUseWidthSw = 3, D.InpData.LineWidth = 0.35, D.InpData.LStyle = 12, D.InpData.PrintRate = 80;

  D.FrameName = "A3図枠";
  D.FrameEntryTexts[1] = "図面名";
  D.FrameEntryTexts[50] = "最後";
  D.Guides1.Append({12.5, true, 7});
  D.Guides1.Append({-3.0, false, -1});
  D.Guides2.Append({99.0, true, 0});

  D.StringPool.Append(1, "ＭＳ 明朝");
  D.StringPool.Append(2, "文字列\rの?テスト");

  // Elements: every kind, a polyline run between them.
  std::uint32_t handle = 0;
  for (std::uint8_t kind : {CadKind::Point, CadKind::Line, CadKind::Circle, CadKind::Arc, CadKind::Text})
    D.Elements.Append(FullRecord(kind, ++handle, seed));
  AppendPolyline(D.Elements, ++handle, seed);
  for (std::uint8_t kind : {CadKind::Rectangle, CadKind::Oval, CadKind::Insert, CadKind::Kind11, CadKind::Image,
                            std::uint8_t{8}})
    D.Elements.Append(FullRecord(kind, ++handle, seed));
  D.Elements[D.Elements.Count()].Box = TCadBox();  // a kind without geometry keeps no box
  // Resetting the box also cleared the AreaNo that FullRecord had set, so it is copied again from
  // ParentNo.
  D.Elements[D.Elements.Count()].Box.AreaNo = D.Elements[D.Elements.Count()].Attr.ParentNo;

  TBlockG block;
  block.BHandle = 1, block.BaseX = 1.5, block.BaseY = -2.5, block.BlockExtra = 3, block.Name = "ブロック";
  D.Blocks.push_back(block);
  D.BlockRecs.Append(FullRecord(CadKind::Line, ++handle, seed, true));
  AppendPolyline(D.BlockRecs, ++handle, seed, 4, true);

  THatching hatch;
  hatch.IntField = -5, hatch.ByteField1 = 1, hatch.ByteField2 = 2;
  hatch.D1 = 1, hatch.D2 = 2, hatch.D3 = 3, hatch.D4 = 4, hatch.D5 = 5, hatch.D6 = 6, hatch.D7 = 7, hatch.D8 = 8;
  hatch.D9 = 9, hatch.D10 = 10, hatch.Text1 = "ハッチ", hatch.Text2 = "ANSI31";
  D.Hatchings.Append(hatch);
  D.HatchRecs.Append(FullRecord(CadKind::Line, ++handle, seed));

  D.Areas.resize(3);
  for (std::size_t l = 0; l < D.Areas.size(); ++l) {
    TCadCutArea& a = D.Areas[l];
    a.AreaId = static_cast<std::int32_t>(l) + 100, a.Name = "エリア" + std::to_string(l);
    a.AreaW1 = static_cast<std::uint16_t>(l + 1), a.AreaW2 = static_cast<std::uint16_t>(l + 2);
    // Area 2 has a denominator beyond 16 bits, which the file must still give back whole; only
    // area 1 is hidden.
    a.ScaleDen = l == 2 ? 100000 : 50, a.Scale = 1.0, a.Left = 1, a.Bottom = 2, a.Width = 100 + l, a.Height = 50;
    a.AreaZ = 0.5, a.OrgX = 10.0 * l, a.OrgY = 5.0 * l, a.AreaX3 = 7, a.AreaY3 = 8, a.Visible = l != 1;
  }

  TPicRec linked;
  linked.Id = 40, linked.PicFormat = 0, linked.FileName = "C:\\pictures\\site.png", linked.FileType = 0;
  D.Pictures.Append(linked);

  // A polyline uses one handle for all its vertices: elements take 1 to 12, block records 13 and
  // 14, and the hatch record 15, which is the last id.
  D.Ids.LastEntityId = static_cast<std::int32_t>(handle);
}

}  // namespace kvtest
