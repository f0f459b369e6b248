/*
 * Builds a converter drawing from one running seed, and compares converter elements with the
 * drawing program's records. FillSampleConvDrawing owns the seed and an id counter and passes the
 * seed by reference through SampleEntity to the geometry, attribute and box fillers, so the order
 * of the draws decides which value a field gets. The result is the same on each run, and a draw
 * added in the middle shifts the values after it. ExpectSameElement takes one element and one
 * record at a time and leaves out fields that do not travel in the given direction. Builder and
 * comparison share HasExtents and IsConvFillKind, so a change to either rule moves both.
 */
#include "sxfconv/conv_sample.h"

#include "sxfconv/core/conv_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace convtest {

using namespace sxfconv;

namespace {

// Moves the seed on by 1.25 and returns the new value: 0.5 gives 1.75, then 3.0. From a start of
// 0.5 the values are multiples of 0.25, which binary floating point holds exactly.
double Next(double& Seed) { return Seed += 1.25; }
// Drops the fraction, then takes the remainder, so a seed that reaches 203.0 gives 3 with the
// default modulus. Neighbouring draws differ because a step is larger than 1, but a value can come
// back after the wrap.
std::uint8_t NextByte(double& Seed, int Modulo = 200) {
  return static_cast<std::uint8_t>(static_cast<int>(Next(Seed)) % Modulo);
}
// Scales before truncating, so the quarter steps stay whole: 1.75 becomes 1750 and the next draw
// 3000. The seed must stay under about 2,147,483 for the result to fit 32 bits.
std::int32_t NextInt(double& Seed) { return static_cast<std::int32_t>(Next(Seed) * 1000.0); }

// Draws the fill fields whatever the kind is. SampleEntity resets them afterwards for kinds
// without a fill, so the seed moves by the same amount for each kind.
void FillAttr(ConvAttr& a, double& Seed, bool InBlock) {
  // Area 2 is the last one FillSampleConvDrawing sets up. For block contents ExpectSameElement
  // does not compare this field.
  a.area = InBlock ? 0 : 2;
  a.int1 = NextInt(Seed);
  a.real1 = Next(Seed);
  a.byte1 = NextByte(Seed);
  a.groupId = NextInt(Seed);
  // The remainder keeps the value inside a signed 16-bit field: a draw of 1000500 becomes 10500.
  a.short1 = static_cast<std::int16_t>(NextInt(Seed) % 30000);
  for (std::uint8_t& b : a.styleBytes) b = NextByte(Seed);
  a.short2 = static_cast<std::int16_t>(NextInt(Seed) % 30000);
  a.lineType = static_cast<std::int16_t>(NextByte(Seed));
  a.pen = NextByte(Seed);
  a.filled = NextByte(Seed, 24);
  a.layer = NextByte(Seed);
  a.lineColor = NextInt(Seed);
  a.fillColor = NextInt(Seed);
  a.color3 = NextInt(Seed);
  // The three modes differ from each other, so a mix-up between line, fill and third colour shows
  // up in the comparison.
  a.lineColorMode = 1;
  a.fillColorMode = 3;
  a.color3Mode = 0;
  a.lineWidth = Next(Seed);
  a.widthMode = 3;
  a.opacity = 60;
}

void FillBox(ConvBox& b, double& Seed) {
  b.baseType = 5;
  // The comma operator runs the draws from left to right, which keeps the values repeatable.
  b.baseX = Next(Seed), b.baseY = Next(Seed), b.originX = Next(Seed), b.originY = Next(Seed);
  b.width = Next(Seed), b.height = Next(Seed), b.angle = Next(Seed) / 100.0;
}

// Chooses the member by e.kind, so the kind must be set before the call. A kind without a case
// keeps the geometry InitConvEntity gave it and draws nothing from the seed.
void FillGeometry(ConvEntity& e, double& Seed) {
  ConvGeometry& g = e.geo;
  switch (e.kind) {
    case ConvKind::Point:
      // A braced list evaluates its items from left to right, so the draws have a fixed order. The
      // same draws as arguments of a function call would not.
      g.point = {Next(Seed), Next(Seed), Next(Seed), 4, Next(Seed), Next(Seed)};
      break;
    case ConvKind::Line:
    case ConvKind::Rectangle:
    case ConvKind::Oval:
      g.line = {Next(Seed), Next(Seed), Next(Seed), Next(Seed), Next(Seed), Next(Seed), 1, 7, 13, Next(Seed), Next(Seed)};
      break;
    case ConvKind::Circle:
    case ConvKind::Arc:
      g.circle = {Next(Seed), Next(Seed), Next(Seed), Next(Seed), Next(Seed) / 10, Next(Seed) / 10, 1, 3, 12,
                  Next(Seed), Next(Seed), Next(Seed) / 10, 0.625};
      break;
    case ConvKind::Text:
      g.text.x = Next(Seed), g.text.y = Next(Seed), g.text.z = Next(Seed);
      g.text.x2 = Next(Seed), g.text.y2 = Next(Seed), g.text.real46 = Next(Seed);
      g.text.byte160 = 2, g.text.real44 = Next(Seed), g.text.real45 = Next(Seed);
      g.text.byte170 = 17, g.text.vertical = 1, g.text.baseType = 8;
      g.text.height = Next(Seed), g.text.charWidth = Next(Seed), g.text.spacing = Next(Seed);
      g.text.angle = Next(Seed) / 10, g.text.real50 = Next(Seed);
      g.text.flag1 = 1, g.text.flag2 = 0, g.text.flag3 = 1;
      // Both ids refer to the drawing's string pool, which is not touched here; a caller that
      // needs the strings themselves has to add them.
      g.text.fontId = 1, g.text.textId = 2;
      break;
    case ConvKind::Vertex:
      g.vertex = {1, 9, 33, Next(Seed), Next(Seed), Next(Seed), Next(Seed), Next(Seed), Next(Seed), Next(Seed),
                  Next(Seed), Next(Seed), Next(Seed)};
      break;
    case ConvKind::Insert:
      g.insert = {1, Next(Seed), Next(Seed), Next(Seed), Next(Seed), 3, 4, Next(Seed), Next(Seed)};
      break;
    case ConvKind::Kind11:
      g.kind11 = {-77, 1, Next(Seed), Next(Seed), Next(Seed), Next(Seed), Next(Seed)};
      break;
    case ConvKind::Image: g.image = {40, 6}; break;
    default: break;
  }
}

// Tells which elements have a box worth comparing. In a run it is the closing vertex that counts:
// with flags 1, 0, 3 the first two vertices give false and the last gives true.
bool HasExtents(const ConvEntity& E) {
  const std::uint8_t k = E.kind;
  if (k == ConvKind::Vertex) return E.geo.vertex.vertexFlag >= 2;
  return k <= 4 || k == 6 || k == 7 || k == 10 || k == 20;
}

}  // namespace

// The order of the steps matters: FillGeometry switches on the kind, HasExtents reads the vertex
// flag that FillGeometry has set, and the box takes its area from the attributes.
ConvEntity SampleEntity(std::uint8_t Kind, std::int32_t Id, double& Seed, bool InBlock) {
  ConvEntity e;
  InitConvEntity(e);
  e.id = Id;
  e.blockId = InBlock ? 1 : 0;
  // Odd ids get a value and even ids get 0, so both cases occur: id 5 gives 15, id 6 gives 0.
  e.auxId = Id % 2 == 0 ? 0 : Id * 3;
  e.mark = 253;
  e.kind = Kind;
  FillGeometry(e, Seed);
  FillAttr(e.attr, Seed, InBlock);
  // A vertex gets its box whatever its flag is now, because AppendRun copies the entity and turns
  // one copy into the closing vertex later.
  if (HasExtents(e) || Kind == ConvKind::Vertex) FillBox(e.box, Seed);
  e.box.area = e.attr.area;
  if (!IsConvFillKind(Kind)) {
    // The program keeps no fill for these kinds: what it reads back is its default.
    e.attr.filled = 0, e.attr.fillColor = 0, e.attr.color3 = 0;
    e.attr.fillColorMode = e.attr.color3Mode = 2, e.attr.opacity = 100;
  }
  return e;
}

namespace {

// Copies one sample for the whole run, so its vertices share id, attributes and box. Three
// vertices get the flags 1, 0, 3 and four get 1, 0, 0, 3; a run of one would get 1, since the
// first test wins.
void AppendRun(ConvRecords<ConvEntity>& Recs, std::int32_t Id, double& Seed, int Vertices, bool InBlock) {
  const ConvEntity first = SampleEntity(ConvKind::Vertex, Id, Seed, InBlock);
  for (int v = 0; v < Vertices; ++v) {
    ConvEntity e = first;
    e.geo.vertex.vertexFlag = v == 0 ? 1 : v == Vertices - 1 ? 3 : 0;
    // Just these three coordinates differ from vertex to vertex; the rest of the geometry repeats
    // the first sample.
    e.geo.vertex.x = Next(Seed), e.geo.vertex.y = Next(Seed), e.geo.vertex.inX = Next(Seed);
    Recs.Append(e);
  }
}

}  // namespace

void FillSampleConvDrawing(ConvDrawing& D) {
  double seed = 0.5;
  D.header.paperWidth = 420, D.header.paperHeight = 297, D.header.paperName = std::string("A3 横");
  D.header.orientation = 1;
  D.header.marginLeft = 11, D.header.marginBottom = 12, D.header.marginRight = 13, D.header.marginTop = 14;
  for (int j = 0; j < 256; ++j) {
    ConvLayer& l = D.layers[static_cast<std::size_t>(j)];
    // The divisors 3 and 5 give the four combinations of the two flags: layer 0 has both, 3 the
    // first, 5 the second, 1 neither. 65793 is 0x010101, so the index lands in each colour byte,
    // and layer 255 becomes 0xFFFFFF.
    l.shown = j % 3 == 0, l.flag2 = j % 5 == 0, l.color = j * 65793, l.width = j * 0.01;
    l.lineType = static_cast<std::int16_t>(j % 7), l.name = "レイヤ" + std::to_string(j);
  }
  D.lineTypeCount = 3;
  for (int i = 1; i <= 3; ++i) {
    ConvLineType& t = D.lineTypes[static_cast<std::size_t>(i)];
    // The number differs from the slot (slot 2 has number 20), so code that confuses the two gives
    // a visible difference.
    t.number = static_cast<std::int16_t>(i * 10);
    t.name = "線種" + std::to_string(i);
    t.dxfName = "DXF" + std::to_string(i);
    // Type 2 gets 201 to 210, so a value tells both its type and its place.
    for (int v = 0; v < 10; ++v) t.values[v] = i * 100 + v + 1;
    t.stroke = 5000 + i;
    t.flag = i == 2;
  }
  for (int n = 1; n < 256; ++n) {
    D.pens[static_cast<std::size_t>(n)] = {n * 0x010203, n * 0.05, static_cast<std::int16_t>(n % 9)};
    ConvTextStyle& s = D.textStyles[static_cast<std::size_t>(n)];
    s.kind = static_cast<std::uint8_t>(n % 16), s.fontName = std::string("ＭＳ ゴシック");
    s.size41 = n * 0.75, s.size40 = n * 0.5, s.size42 = n * 0.125;
  }
  // The font name goes in first and the text second, in line with fontId 1 and textId 2 of the
  // text sample.
  AddPoolString(D.pool, "ＭＳ 明朝");
  AddPoolString(D.pool, "疑問?と\n改行");

  // One counter serves the elements and the block contents. The elements take ids 1 to 11, with
  // the three vertices of the run sharing id 6, and the block contents take 12 and 13.
  std::int32_t id = 0;
  for (std::uint8_t kind : {ConvKind::Point, ConvKind::Line, ConvKind::Circle, ConvKind::Arc, ConvKind::Text})
    D.elements.Append(SampleEntity(kind, ++id, seed, false));
  AppendRun(D.elements, ++id, seed, 3, false);
  for (std::uint8_t kind : {ConvKind::Rectangle, ConvKind::Oval, ConvKind::Insert, ConvKind::Kind11, ConvKind::Image})
    D.elements.Append(SampleEntity(kind, ++id, seed, false));

  ConvBlock block;
  // The id must stay 1, because SampleEntity gives that blockId to whatever it makes for a block.
  block.id = 1, block.baseX = 1.5, block.baseY = -2.5, block.mode = 1, block.name = std::string("ブロック");
  D.blocks.push_back(block);
  D.blockContents.Append(SampleEntity(ConvKind::Line, ++id, seed, true));
  AppendRun(D.blockContents, ++id, seed, 4, true);

  D.areas.resize(3);
  // The count leaves out slot 0: three slots are filled and the count is 2.
  D.areaCount = 2;
  for (std::size_t l = 0; l < D.areas.size(); ++l) {
    ConvArea& a = D.areas[l];
    a.code = static_cast<std::int32_t>(l) + 100, a.name = "エリア" + std::to_string(l);
    a.word1 = static_cast<std::uint16_t>(l + 1), a.word2 = static_cast<std::uint16_t>(l + 2);
    // 100000 does not fit 16 bits, so a denominator cut to that width would show.
    a.scaleDenominator = l == 2 ? 100000 : 50, a.scale = 1.0, a.left = 1, a.bottom = 2;
    a.width = 100.0 + l, a.height = 50, a.real30 = 0.5, a.originX = 10.0 * l, a.originY = 5.0 * l;
    a.real13 = 7, a.real23 = 8, a.visible = l != 1;
  }
}

// Mismatches are reported field by field and the comparison goes on, except after a wrong kind,
// where the geometry fields would have no common meaning.
void ExpectSameElement(const ConvEntity& C, const TCadRec& R, bool InBlock, TWay Way) {
  const bool toProgram = Way == TWay::ConverterToProgram;
  EXPECT_EQ(static_cast<std::uint32_t>(C.id), R.Handle);
  if (InBlock) { EXPECT_EQ(static_cast<std::uint32_t>(C.blockId), R.OwnerBHandle); }
  EXPECT_EQ(static_cast<std::uint32_t>(C.auxId), R.ExtValue);
  EXPECT_EQ(C.mark, static_cast<std::uint8_t>(R.DspInfo));
  // The assertion leaves this function alone; the calling test continues with its next element.
  ASSERT_EQ(C.kind, R.Kind);
  const bool vertex = C.kind == ConvKind::Vertex;
  const std::uint8_t flag = C.geo.vertex.vertexFlag;
  // The box of kind 11 is compared just for records the program wrote.
  if (HasExtents(C) || (C.kind == ConvKind::Kind11 && !toProgram)) {
    const ConvBox& b = C.box;
    EXPECT_EQ(b.area, R.Box.AreaNo);
    EXPECT_EQ(b.baseType, R.Box.BaseType);
    EXPECT_EQ(b.baseX, R.Box.BaseX);
    EXPECT_EQ(b.baseY, R.Box.BaseY);
    EXPECT_EQ(b.originX, R.Box.OrgX);
    EXPECT_EQ(b.originY, R.Box.OrgY);
    EXPECT_EQ(b.width, R.Box.Width);
    EXPECT_EQ(b.height, R.Box.Height);
    EXPECT_EQ(b.angle, R.Box.Angle);
  }
  const ConvAttr& a = C.attr;
  const TCadAttr& ra = R.Attr;
  const bool fill = IsConvFillKind(C.kind);
  // A run's attributes are checked on its first vertex, the one with flag 1; the other vertices
  // are compared by geometry and, at the close, by box.
  if (!vertex || flag == 1) {
    if (!InBlock) { EXPECT_EQ(a.area, ra.ParentNo); }
    EXPECT_EQ(a.int1, ra.LinkNo);
    EXPECT_EQ(a.real1, ra.Dist);
    EXPECT_EQ(a.byte1, ra.GroupL);
    EXPECT_EQ(a.groupId, ra.Group);
    // The converter field is signed and the record's is not, so the cast compares the 16 bits: -1
    // would match 65535.
    EXPECT_EQ(static_cast<std::uint16_t>(a.short1), ra.KijunID);
    // The converter keeps in one array what the record spreads over five fields, so the order of
    // this list is the mapping.
    const std::uint8_t style[5] = {ra.FugoExpNo, ra.GeAttr1, ra.GeAttr2, ra.ExAttr1, ra.ExAttr2};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.styleBytes[i], style[i]) << i;
    EXPECT_EQ(static_cast<std::uint16_t>(a.short2), ra.ExAttr3);
    EXPECT_EQ(static_cast<std::uint16_t>(a.lineType), ra.LStyle);
    EXPECT_EQ(a.pen, ra.PenNo);
    if (fill) { EXPECT_EQ(a.filled, ra.FillPtn); }
    EXPECT_EQ(a.layer, ra.Layer);
    EXPECT_EQ(a.lineColor, ra.LineCol);
    EXPECT_EQ(a.lineColorMode, ra.LineUseColSw);
    EXPECT_EQ(a.lineWidth, ra.LineWidth);
    EXPECT_EQ(a.widthMode, ra.LineUseWidthSw);
    if (fill) {
      EXPECT_EQ(a.fillColor, ra.FillCol);
      EXPECT_EQ(a.color3, ra.Fill2Col);
      EXPECT_EQ(a.fillColorMode, ra.FillUseColSw);
      EXPECT_EQ(a.color3Mode, ra.Fill2UseColSw);
      EXPECT_EQ(a.opacity, ra.Alpha);
    }
  }
  const ConvGeometry& g = C.geo;
  switch (C.kind) {
    case ConvKind::Point:
      EXPECT_EQ(g.point.x, R.X); EXPECT_EQ(g.point.y, R.Y); EXPECT_EQ(g.point.z, R.Z);
      EXPECT_EQ(g.point.marker, R.DotType); EXPECT_EQ(g.point.angle, R.DotAngle); EXPECT_EQ(g.point.size, R.DotSize);
      break;
    case ConvKind::Rectangle:
    case ConvKind::Oval:
      if (!toProgram) break;  // the converter keeps a new record's geometry for these
      [[fallthrough]];
    case ConvKind::Line:
      EXPECT_EQ(g.line.x1, R.X1); EXPECT_EQ(g.line.y1, R.Y1); EXPECT_EQ(g.line.z1, R.Z1);
      EXPECT_EQ(g.line.x2, R.X2); EXPECT_EQ(g.line.y2, R.Y2); EXPECT_EQ(g.line.z2, R.Z2);
      EXPECT_EQ(g.line.endFlag, R.EdgeScaleFix ? 1 : 0);
      EXPECT_EQ(g.line.startMark, R.Edge1); EXPECT_EQ(g.line.endMark, R.Edge2);
      EXPECT_EQ(g.line.startMarkSize, R.EdgeSize1); EXPECT_EQ(g.line.endMarkSize, R.EdgeSize2);
      break;
    case ConvKind::Circle:
    case ConvKind::Arc:
      EXPECT_EQ(g.circle.cx, R.CX); EXPECT_EQ(g.circle.cy, R.CY); EXPECT_EQ(g.circle.cz, R.CZ);
      EXPECT_EQ(g.circle.radius, R.R); EXPECT_EQ(g.circle.startAngle, R.SA); EXPECT_EQ(g.circle.endAngle, R.EA);
      EXPECT_EQ(g.circle.endFlag, R.EdgeScaleFix ? 1 : 0);
      EXPECT_EQ(g.circle.startMark, R.Edge1); EXPECT_EQ(g.circle.endMark, R.Edge2);
      EXPECT_EQ(g.circle.startMarkSize, R.EdgeSize1); EXPECT_EQ(g.circle.endMarkSize, R.EdgeSize2);
      EXPECT_EQ(g.circle.rotation, R.Slant); EXPECT_EQ(g.circle.ratio, R.FlatRatio);
      break;
    case ConvKind::Text:
      EXPECT_EQ(g.text.x, R.MKX); EXPECT_EQ(g.text.y, R.MKY); EXPECT_EQ(g.text.z, R.MKZ);
      EXPECT_EQ(g.text.x2, R.MKX2); EXPECT_EQ(g.text.y2, R.MKY2); EXPECT_EQ(g.text.real46, R.TextZ2);
      EXPECT_EQ(g.text.byte160, R.LineGapMode);
      EXPECT_EQ(g.text.real44, R.LineGap1); EXPECT_EQ(g.text.real45, R.LineGap2);
      EXPECT_EQ(g.text.byte170, R.TextIniID); EXPECT_EQ(g.text.vertical, R.Dire); EXPECT_EQ(g.text.baseType, R.Posi);
      // Code 41 is the program's character height, 42 its width.
      EXPECT_EQ(g.text.height, R.Height); EXPECT_EQ(g.text.charWidth, R.Width);
      EXPECT_EQ(g.text.spacing, R.Pitch); EXPECT_EQ(g.text.angle, R.Angle); EXPECT_EQ(g.text.real50, R.TextExtra);
      EXPECT_EQ(g.text.flag1, R.OutLine ? 1 : 0); EXPECT_EQ(g.text.flag2, R.Horizontal ? 1 : 0);
      EXPECT_EQ(g.text.flag3, R.Vertical ? 1 : 0);
      EXPECT_EQ(g.text.fontId, R.FontId); EXPECT_EQ(g.text.textId, R.TextId);
      break;
    case ConvKind::Vertex:
      EXPECT_EQ(g.vertex.vertexFlag, R.PointFlag);
      EXPECT_EQ(g.vertex.byte161, R.PointAttr1); EXPECT_EQ(g.vertex.byte162, R.PointAttr2);
      EXPECT_EQ(g.vertex.x, R.X); EXPECT_EQ(g.vertex.y, R.Y); EXPECT_EQ(g.vertex.z, R.Z);
      EXPECT_EQ(g.vertex.real40, R.VertexExtra);
      EXPECT_EQ(g.vertex.inX, R.InX); EXPECT_EQ(g.vertex.inY, R.InY);
      EXPECT_EQ(g.vertex.outX, R.OutX); EXPECT_EQ(g.vertex.outY, R.OutY);
      EXPECT_EQ(g.vertex.real13, R.AuxX); EXPECT_EQ(g.vertex.real23, R.AuxY);
      break;
    case ConvKind::Insert:
      EXPECT_EQ(static_cast<std::uint32_t>(g.insert.blockRef), R.BHandle);
      EXPECT_EQ(g.insert.x, R.BX); EXPECT_EQ(g.insert.y, R.BY);
      EXPECT_EQ(g.insert.scaleX, R.XScale); EXPECT_EQ(g.insert.scaleY, R.YScale);
      EXPECT_EQ(g.insert.count1, R.XLine); EXPECT_EQ(g.insert.count2, R.YLine);
      EXPECT_EQ(g.insert.pitch1, R.XPitch); EXPECT_EQ(g.insert.pitch2, R.YPitch);
      break;
    case ConvKind::Kind11:
      if (toProgram) break;  // the converter writes no geometry for it
      EXPECT_EQ(g.kind11.ref, R.Kind11Int); EXPECT_EQ(g.kind11.flag, R.Kind11Flag ? 1 : 0);
      EXPECT_EQ(g.kind11.d50, R.Kind11Value1); EXPECT_EQ(g.kind11.d10, R.Kind11X);
      EXPECT_EQ(g.kind11.d20, R.Kind11Y); EXPECT_EQ(g.kind11.d30, R.Kind11Z); EXPECT_EQ(g.kind11.d40, R.Kind11Value2);
      break;
    case ConvKind::Image:
      if (!toProgram) break;
      EXPECT_EQ(static_cast<std::uint32_t>(g.image.pictureId), R.PicId); EXPECT_EQ(g.image.flag, R.PicFlag);
      break;
    // A kind without a case passes on the shared fields compared above.
    default: break;
  }
}

}  // namespace convtest
