/*
 * Writes a converted drawing as a native file: a flat stream of coded items, grouped by section
 * and record markers. WriteConvertedKvd opens the file, puts a fixed 17-byte head in front, hands
 * the stream to WriteKvdItemsTo and commits at the very end. The typed writes go through TItemOut,
 * which holds nothing but the stream, so the order of the calls is the order in the file. A code
 * means nothing by itself: 10 is the paper width in the header section, an x in a point and a line
 * width in the pen record.
 */
#include "sxfconv/core/conv_kvd_file.h"

#include <string>

#include "platform/atomic_file.h"
#include "platform/stream.h"
#include "sxfconv/core/conv_helpers.h"

namespace sxfconv {

namespace {

// Items: a 16-bit code and a value whose form the code fixes.
class TItemOut {
public:
  explicit TItemOut(TStream& S) : S(S) {}
  // The cast keeps the low 16 bits, so a negative or large value wraps: -1 goes out as 65535 and
  // 70000 as 4464.
  void I16(std::uint16_t Code, std::int32_t V) {
    S.WriteU16(Code);
    S.WriteU16(static_cast<std::uint16_t>(V));
  }
  void Byte(std::uint16_t Code, std::uint8_t V) {
    S.WriteU16(Code);
    S.WriteU8(V);
  }
  void I32(std::uint16_t Code, std::int32_t V) {
    S.WriteU16(Code);
    S.WriteI32(V);
  }
  void Real(std::uint16_t Code, double V) {
    S.WriteU16(Code);
    S.WriteF64(V);
  }
  void Text(std::uint16_t Code, const std::string& V) {
    S.WriteU16(Code);
    WriteLenString(S, V);
  }
  // Markers are themselves 16-bit items, under codes 0 and 1, so the data items stay clear of both
  // codes.
  void Section(std::int32_t N) { I16(0, N); }
  void Record(std::int32_t N) { I16(1, N); }

  TStream& S;
};

void WriteExtents(TItemOut& W, const ConvBox& B) {
  W.Byte(151, B.area);
  W.Byte(152, B.baseType);
  W.Real(510, B.baseX);
  W.Real(520, B.baseY);
  W.Real(511, B.originX);
  W.Real(521, B.originY);
  W.Real(512, B.width);
  W.Real(522, B.height);
  W.Real(530, B.angle);
}

void WriteMarks(TItemOut& W, std::uint8_t EndFlag, std::uint8_t StartMark, std::uint8_t EndMark, double StartSize,
                double EndSize) {
  W.Byte(210, EndFlag);
  W.Byte(160, StartMark);
  W.Byte(170, EndMark);
  W.Real(50, StartSize);
  W.Real(51, EndSize);
}

// Geometry by kind; false for a kind that has none (and so no extents either).
bool WriteGeometry(TItemOut& W, const ConvEntity& E) {
  const ConvGeometry& g = E.geo;
  // The kind picks the union member to read, and kinds in one case share a member: rectangles and
  // ovals use the line's, arcs the circle's. A new kind must read the member that was filled for
  // it, since all members lie over the same bytes.
  switch (E.kind) {
    case ConvKind::Point:
      W.Real(10, g.point.x), W.Real(20, g.point.y), W.Real(30, g.point.z);
      W.Byte(160, g.point.marker);
      W.Real(40, g.point.angle), W.Real(50, g.point.size);
      return true;
    case ConvKind::Line:
    case ConvKind::Rectangle:
    case ConvKind::Oval:
      W.Real(10, g.line.x1), W.Real(20, g.line.y1), W.Real(30, g.line.z1);
      W.Real(11, g.line.x2), W.Real(21, g.line.y2), W.Real(31, g.line.z2);
      WriteMarks(W, g.line.endFlag, g.line.startMark, g.line.endMark, g.line.startMarkSize, g.line.endMarkSize);
      return true;
    case ConvKind::Circle:
    case ConvKind::Arc: {
      const ConvCircleGeo& c = g.circle;
      W.Real(10, c.cx), W.Real(20, c.cy), W.Real(30, c.cz);
      W.Real(40, c.radius), W.Real(41, c.startAngle), W.Real(42, c.endAngle);
      WriteMarks(W, c.endFlag, c.startMark, c.endMark, c.startMarkSize, c.endMarkSize);
      W.Real(43, c.rotation), W.Real(44, c.ratio);
      return true;
    }
    case ConvKind::Text: {
      const ConvTextGeo& t = g.text;
      W.Real(10, t.x), W.Real(20, t.y), W.Real(30, t.z);
      W.Real(11, t.x2), W.Real(21, t.y2), W.Real(46, t.real46);
      W.Byte(160, t.byte160);
      W.Real(44, t.real44), W.Real(45, t.real45);
      W.Byte(170, t.byte170), W.Byte(171, t.vertical), W.Byte(180, t.baseType);
      W.Real(41, t.height), W.Real(42, t.charWidth), W.Real(43, t.spacing), W.Real(40, t.angle);
      W.Real(50, t.real50);
      W.Byte(210, t.flag1), W.Byte(211, t.flag2), W.Byte(212, t.flag3);
      // Only pool ids go out here. The strings themselves are written with the pool in the tables
      // section, ahead of every element.
      W.I32(110, t.fontId), W.I32(111, t.textId);
      return true;
    }
    case ConvKind::Vertex: {
      const ConvVertexGeo& v = g.vertex;
      W.Byte(160, v.vertexFlag), W.Byte(161, v.byte161), W.Byte(162, v.byte162);
      W.Real(10, v.x), W.Real(20, v.y), W.Real(30, v.z), W.Real(40, v.real40);
      W.Real(11, v.inX), W.Real(21, v.inY), W.Real(12, v.outX), W.Real(22, v.outY);
      W.Real(13, v.real13), W.Real(23, v.real23);
      return true;
    }
    case ConvKind::Insert: {
      const ConvInsertGeo& i = g.insert;
      W.I32(410, i.blockRef);
      W.Real(10, i.x), W.Real(20, i.y), W.Real(40, i.scaleX), W.Real(41, i.scaleY);
      W.I32(110, i.count1), W.I32(120, i.count2);
      W.Real(11, i.pitch1), W.Real(21, i.pitch2);
      return true;
    }
    case ConvKind::Image:
      W.I32(410, g.image.pictureId);
      W.Byte(160, g.image.flag);
      return true;
    // A gap record (kind 255) ends up here. WriteEntityItems still gives it an index, ids and
    // attributes, so the elements after it keep their numbers.
    default: return false;
  }
}

void WriteEntityItems(TItemOut& W, std::int32_t Index, const ConvEntity& E, bool InBlock) {
  W.I32(100, Index);
  W.I32(400, E.id);
  if (InBlock) W.I32(401, E.blockId);
  if (E.auxId != 0) W.I32(402, E.auxId);
  W.Byte(250, E.mark);
  W.Byte(150, E.kind);
  // A polyline run spreads its data over its vertices: with flags 1, 0, 2 the first carries the
  // style block, the last the extents and the middle one neither. Layer, colours and line width go
  // out with every vertex.
  const bool vertex = E.kind == ConvKind::Vertex;
  // WriteGeometry must stay the left operand: it does the writing, and behind the vertex test a
  // middle vertex would lose its coordinates.
  if (WriteGeometry(W, E) && (!vertex || E.geo.vertex.vertexFlag >= 2)) WriteExtents(W, E.box);
  const ConvAttr& a = E.attr;
  const bool fill = IsConvFillKind(E.kind);
  if (!vertex || E.geo.vertex.vertexFlag == 1) {
    // Block contents carry no area number; they have the id of their block under 401 instead.
    if (!InBlock) W.Byte(153, a.area);
    W.I32(101, a.int1);
    W.Real(500, a.real1);
    W.Byte(154, a.byte1);
    W.I32(102, a.groupId);
    W.I16(350, a.short1);
    // The style bytes take codes 155 to 159 in order, so the italic flag in styleBytes[0] is 155.
    for (int i = 0; i < 5; ++i) W.Byte(static_cast<std::uint16_t>(155 + i), a.styleBytes[i]);
    W.I16(351, a.short2);
    W.I16(352, a.lineType);
    W.Byte(191, a.pen);
    if (fill) W.Byte(192, a.filled);
  }
  W.Byte(193, a.layer);
  W.I32(103, a.lineColor);
  if (fill) W.I32(104, a.fillColor), W.I32(105, a.color3);
  W.Byte(194, a.lineColorMode);
  if (fill) W.Byte(195, a.fillColorMode), W.Byte(196, a.color3Mode);
  W.Real(501, a.lineWidth);
  W.Byte(197, a.widthMode);
  if (fill) W.Byte(198, a.opacity);
}

void WriteElements(TItemOut& W, const ConvRecords<ConvEntity>& Recs, bool InBlock) {
  // The index is the position in the array, counted from 1, and is separate from the element's id:
  // the vertices of one run share an id but differ in index.
  for (std::int32_t i = 1; i <= Recs.count; ++i) WriteEntityItems(W, i, Recs[i], InBlock);
}

void WriteHeaderSection(TItemOut& W, const ConvHeader& H) {
  W.Section(1);
  // Record 1, like record 3 below, is opened and left empty; the paper items belong to record 2,
  // the last marker before them.
  W.Record(1);
  W.Record(2);
  W.Real(10, H.paperWidth);
  W.Real(20, H.paperHeight);
  W.Text(2, H.paperName.Str());
  W.Byte(150, H.orientation);
  W.Real(11, H.marginLeft);
  W.Real(21, H.marginBottom);
  W.Real(12, H.marginRight);
  W.Real(22, H.marginTop);
  W.Record(3);
  W.Record(4);
  W.Byte(200, 1);  // the drawing frame is shown
}

void WriteTables(TItemOut& W, const ConvDrawing& D) {
  W.Section(2);
  W.Record(1);
  // The state byte is 2 for a shown layer and 0 for a hidden one. An index past the table also
  // gives 0, so a short table is not read out of bounds.
  auto state = [&](std::size_t I) -> std::uint8_t { return I < D.layers.size() && D.layers[I].shown != 0 ? 2 : 0; };
  // Stops at 255 because entry 256 gets a state only, written after the loop, without name, colour
  // or width.
  for (std::size_t i = 0; i < 256 && i < D.layers.size(); ++i) {
    const ConvLayer& l = D.layers[i];
    W.I16(350, static_cast<std::int32_t>(i));
    W.Byte(150, state(i));
    W.Byte(200, l.shown);
    W.Byte(201, l.flag2);
    W.I32(100, l.color);
    W.Real(10, l.width);
    W.I16(351, l.lineType);
    W.Text(2, l.name.Str());
  }
  W.I16(350, 256);
  W.Byte(150, state(256));
  // The state of every figure that is not a text: shown and editable, as after any
  // other open; a 0 here would open the drawing with its figures hidden and locked.
  W.I16(350, 257);
  W.Byte(150, 2);

  W.Record(2);
  W.Real(10, 1.0);
  // Entry 0 is unused, hence the start at 1. The size check guards against a lineTypeCount larger
  // than the table.
  for (std::int32_t i = 1; i <= D.lineTypeCount && static_cast<std::size_t>(i) < D.lineTypes.size(); ++i) {
    const ConvLineType& t = D.lineTypes[static_cast<std::size_t>(i)];
    W.I16(350, i);
    W.I16(351, t.number);
    W.Text(2, t.name.Str());
    W.Text(3, t.dxfName.Str());
    // Each value follows its slot number, so the pair of codes 150 and 100 repeats eleven times:
    // slots 1 to 10 are the dashes, slot 11 the width.
    for (int v = 1; v <= 11; ++v) {
      W.Byte(150, static_cast<std::uint8_t>(v));
      W.I32(100, t.values[v - 1]);
    }
    W.I32(120, t.stroke);
    W.Byte(200, t.flag);
  }

  W.Record(4);
  // Entry 0 is passed over here and in the text styles below, so at most the numbers 1 to 255 are
  // written.
  for (std::size_t i = 1; i < 256 && i < D.pens.size(); ++i) {
    W.I16(350, static_cast<std::int32_t>(i));
    W.I32(100, D.pens[i].color);
    W.Real(10, D.pens[i].width);
    W.I16(351, D.pens[i].lineType);
  }

  W.Record(5);
  for (std::size_t i = 1; i < 256 && i < D.textStyles.size(); ++i) {
    const ConvTextStyle& s = D.textStyles[i];
    W.I16(350, static_cast<std::int32_t>(i));
    W.Byte(150, s.kind);
    W.Text(2, s.fontName.Str());
    W.Real(40, s.size40);
    W.Real(41, s.size41);
    W.Real(42, s.size42);
  }

  W.Record(9);
  // The pool brings its own 32-bit length, so only the code is written here, straight to the
  // stream and not through Text.
  W.S.WriteU16(700);
  WriteStringPool(W.S, D.pool);
}

void WriteBlocks(TItemOut& W, const ConvDrawing& D) {
  if (!D.blocks.empty()) {
    W.Section(3);
    W.Record(1);
    for (std::size_t i = 0; i < D.blocks.size(); ++i) {
      const ConvBlock& b = D.blocks[i];
      // Blocks are numbered from 0, unlike elements and hatchings, which start at 1.
      W.I32(100, static_cast<std::int32_t>(i));
      W.I32(400, b.id);
      W.Byte(200, b.external);
      W.Real(10, b.baseX);
      W.Real(20, b.baseY);
      W.Byte(150, b.mode);
      W.Text(2, b.name.Str());
    }
  }
  // Without blocks this record stands in the tables section.
  W.Record(2);
  WriteElements(W, D.blockContents, true);
}

void WriteHatchings(TItemOut& W, const ConvDrawing& D) {
  // Hatch elements go out only along with hatchings: at a count of 0 the whole section is absent
  // and hatchElements is not looked at.
  if (D.hatchings.count <= 0) return;
  W.Section(4);
  W.Record(1);
  for (std::int32_t i = 1; i <= D.hatchings.count; ++i) {
    const ConvHatch& h = D.hatchings[i];
    W.I32(100, i);
    W.I32(400, h.id);
    W.Byte(150, h.byte150);
    W.Byte(151, h.byte151);
    W.Real(30, h.d30), W.Real(31, h.d31), W.Real(10, h.d10), W.Real(20, h.d20), W.Real(11, h.d11);
    W.Real(21, h.d21), W.Real(12, h.d12), W.Real(22, h.d22), W.Real(40, h.d40), W.Real(41, h.d41);
    W.Text(2, h.text2.Str());
    W.Text(3, h.text3.Str());
  }
  // The hatch elements follow as the second record: under the first again, a reader
  // would take their indexes for hatchings.
  W.Record(2);
  WriteElements(W, D.hatchElements, false);
}

void WriteAreas(TItemOut& W, const ConvDrawing& D) {
  W.Section(5);
  W.Record(1);
  // areaCount is the number of the last area and not a length, so the bound is inclusive: 0 writes
  // the base area alone, 2 writes areas 0, 1 and 2.
  for (std::int32_t i = 0; i <= D.areaCount && static_cast<std::size_t>(i) < D.areas.size(); ++i) {
    const ConvArea& a = D.areas[static_cast<std::size_t>(i)];
    W.I32(100, i);
    W.I32(140, a.code);
    W.Text(60, a.name.Str());
    W.I16(350, a.word1);
    W.I16(351, a.word2);
    // Sixteen bits cannot hold every denominator, so the full value follows under 101: 100000 goes
    // out as 34464 under 360 and as 100000 under 101.
    W.I16(360, a.scaleDenominator);
    W.I32(101, a.scaleDenominator);
    W.Real(40, a.scale);
    W.Real(10, a.left), W.Real(20, a.bottom), W.Real(11, a.width), W.Real(21, a.height);
    W.Real(30, a.real30);
    W.Real(12, a.originX), W.Real(22, a.originY);
    W.Real(13, a.real13), W.Real(23, a.real23);
    W.Byte(200, a.visible);
  }
}

// Bytes 8 and 10 delimit the pool's entries, so a text must not hold them raw. The question mark
// is escaped too, which keeps a literal "?3" apart from an escaped line feed: "a?b" and a line
// feed become "a?0b?3". Going byte by byte does not harm Shift-JIS, whose trail bytes start at
// 0x40, above all five values.
void AppendEscaped(std::string& Out, const std::string& Text) {
  for (const char c : Text) switch (c) {
      case 0: Out += "?1"; break;
      case 8: Out += "?2"; break;
      case 10: Out += "?3"; break;
      case 13: Out += "?4"; break;
      case '?': Out += "?0"; break;
      default: Out += c; break;
    }
}

}  // namespace

void WriteStringPool(TStream& File, const ConvStringPool& Pool) {
  std::string block;
  for (std::size_t i = 0; i < Pool.texts.size(); ++i) {
    // Entries are numbered by their position, from 1; the ids array is not consulted.
    block += std::to_string(i + 1);
    block += '\x08';
    AppendEscaped(block, Pool.texts[i]);
    block += '\n';
  }
  // The length counts the escaped bytes with numbers and separators, so the block has to be
  // complete first: the texts "A?" and "B" give 6 + 4 = 10 bytes.
  File.WriteI32(static_cast<std::int32_t>(block.size()));
  File.WriteExact(block.data(), block.size());
}

// The section markers run 1, 2, 3, 4, 5, 6, 99, where 3 is left out without blocks and 4 without
// hatchings. The drawing's own elements come last, after the tables and blocks they refer to by
// number.
void WriteKvdItemsTo(TStream& File, const ConvDrawing& D) {
  TItemOut w(File);
  WriteHeaderSection(w, D.header);
  WriteTables(w, D);
  WriteBlocks(w, D);
  WriteHatchings(w, D);
  WriteAreas(w, D);
  w.Section(6);
  w.Record(1);
  WriteElements(w, D.elements, false);
  w.Section(99);
}

std::int32_t WriteConvertedKvd(const std::string& Path, const ConvDrawing& Drawing) {
  TAtomicFileWriter file(Path);
  // The result 2 stands for a failed open as well as a failed commit; 0 means the file was
  // committed.
  if (!file.IsOpen()) return 2;
  static const std::uint8_t head[17] = {7, 'K', 'i', 'v', 'a', 'd', 'o', '.', 0xE8, 3, 0, 0, 0, 0, 0, 0, 0};
  file.WriteExact(head, sizeof head);
  WriteKvdItemsTo(file, Drawing);
  // A file that did not reach the disk whole is no file: the import must not take it.
  return file.Commit() ? 0 : 2;
}

}  // namespace sxfconv
