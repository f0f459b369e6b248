// The record items of the native drawing file go into their fields through one table
// per kind, and the bulk of them straight from the cursor's buffer, by runs of codes
// remembered per kind. Both are held against the reader as it was before, one switch
// per item (kept below as the reference): every kind, every fixed-width code, values
// that the clamps and casts touch, and random item streams read in pieces of random
// length, plain and through zlib.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "files/kvd_element_items.h"
#include "files/kvd_item_cursor.h"
#include "files/zlib_stream.h"
#include "model/records/tagged_item.h"

namespace {

// Marker styles 1..6 exist; anything else draws as a plain dot.
std::uint8_t RefClampDotType(std::uint8_t V) { return V >= 1 && V <= 6 ? V : 0; }
// End shapes 0..13 exist; an unknown one becomes the plain arrow.
std::uint8_t RefClampEdge(std::uint8_t V) { return V <= 13 ? V : 1; }
// Colour and width modes 0, 1 and 3 are kept; anything else follows the layer.
std::uint8_t RefClampUseSw(std::uint8_t V) { return V == 0 || V == 1 || V == 3 ? V : UseSw::Layer; }

// Head, extents and attribute items, whatever the kind. False: a geometry item.
bool RefReadCommonItem(TCadRec& R, const TKvdItem& I, TKvdIdCounters& Ids) {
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
    // A kind item after another kind's geometry starts that kind afresh (the kinds'
    // fields share their bytes).
    case 150:
      if (R.Kind != I.U8()) StartCadKind(R, I.U8());
      return true;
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
    case 194: a.LineUseColSw = RefClampUseSw(I.U8()); return true;
    case 195: a.FillUseColSw = RefClampUseSw(I.U8()); return true;
    case 196: a.Fill2UseColSw = RefClampUseSw(I.U8()); return true;
    case 501: a.LineWidth = I.Real; return true;
    case 197: a.LineUseWidthSw = RefClampUseSw(I.U8()); return true;
    case 198: a.Alpha = I.U8() > 100 ? 100 : I.U8(); return true;
    case 230: a.FillBG = I.Bool(); return true;
    default: return false;
  }
  a.Tag = static_cast<std::int32_t>(a.Tag) | extentsBit;
  return true;
}

// End-shape items of lines, rectangles, ovals, circles and arcs.
bool RefReadEndShape(TCadRec& R, const TKvdItem& I) {
  switch (I.Code) {
    case 210: R.EdgeScaleFix = I.Bool(); return true;
    case 160: R.Edge1 = RefClampEdge(I.U8()); return true;
    case 170: R.Edge2 = RefClampEdge(I.U8()); return true;
    case 50: R.EdgeSize1 = I.Real; return true;
    case 51: R.EdgeSize2 = I.Real; return true;
    default: return false;
  }
}

void RefReadPointGeometry(TCadRec& R, const TKvdItem& I) {
  switch (I.Code) {
    case 10: R.X = I.Real; break;
    case 20: R.Y = I.Real; break;
    case 30: R.Z = I.Real; break;
    case 160: R.DotType = RefClampDotType(I.U8()); break;
    case 40: R.DotAngle = I.Real; break;
    case 50: R.DotSize = I.Real; break;
    default: break;
  }
}

void RefReadTwoPointGeometry(TCadRec& R, const TKvdItem& I) {
  switch (I.Code) {
    case 10: R.X1 = I.Real; break;
    case 20: R.Y1 = I.Real; break;
    case 30: R.Z1 = I.Real; break;
    case 11: R.X2 = I.Real; break;
    case 21: R.Y2 = I.Real; break;
    case 31: R.Z2 = I.Real; break;
    default: RefReadEndShape(R, I); break;
  }
}

void RefReadCircleGeometry(TCadRec& R, const TKvdItem& I) {
  switch (I.Code) {
    case 10: R.CX = I.Real; break;
    case 20: R.CY = I.Real; break;
    case 30: R.CZ = I.Real; break;
    case 40: R.R = I.Real; break;
    case 41: R.SA = I.Real; break;
    case 42: R.EA = I.Real; break;
    case 43: R.Slant = I.Real; break;
    case 44: R.FlatRatio = I.Real; break;
    default: RefReadEndShape(R, I); break;
  }
}

void RefReadTextGeometry(TCadRec& R, const TKvdItem& I) {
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

void RefReadVertexGeometry(TCadRec& R, const TKvdItem& I) {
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

void RefReadInsertGeometry(TCadRec& R, const TKvdItem& I) {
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

void RefReadKind11Geometry(TCadRec& R, const TKvdItem& I) {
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

void RefReadImageGeometry(TCadRec& R, const TKvdItem& I) {
  switch (I.Code) {
    case 410: R.PicId = I.U32(); break;
    case 160: R.PicFlag = I.U8(); break;
    default: break;
  }
}

void RefReadGeometry(TCadRec& R, const TKvdItem& I) {
  switch (R.Kind) {
    case CadKind::Point: RefReadPointGeometry(R, I); break;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval: RefReadTwoPointGeometry(R, I); break;
    case CadKind::Circle:
    case CadKind::Arc: RefReadCircleGeometry(R, I); break;
    case CadKind::Text: RefReadTextGeometry(R, I); break;
    case CadKind::Vertex: RefReadVertexGeometry(R, I); break;
    case CadKind::Insert: RefReadInsertGeometry(R, I); break;
    case CadKind::Kind11: RefReadKind11Geometry(R, I); break;
    case CadKind::Image: RefReadImageGeometry(R, I); break;
    default: break;
  }
}


void RefReadElementItem(TCadRec& Rec, const TKvdItem& Item, TKvdIdCounters& Ids) {
  if (!RefReadCommonItem(Rec, Item, Ids)) RefReadGeometry(Rec, Item);
}

// A record whose every byte, padding included, is known, so records compare whole.
TCadRec BlankElementRecord(std::uint8_t Kind) {
  TCadRec r;
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  r.Kind = Kind;
  return r;
}

bool SameElementRecord(const TCadRec& A, const TCadRec& B) { return std::memcmp(&A, &B, sizeof A) == 0; }

bool SameElementIds(const TKvdIdCounters& A, const TKvdIdCounters& B) {
  return A.LastEntityId == B.LastEntityId && A.LastGroupNo == B.LastGroupNo;
}

const std::uint8_t cElementTestKinds[] = {CadKind::Point, CadKind::Line,   CadKind::Circle, CadKind::Arc,
                                          CadKind::Text,  CadKind::Vertex, CadKind::Rectangle, CadKind::Oval,
                                          8,              CadKind::Insert, CadKind::Kind11, CadKind::Image,
                                          cKvdUnfilledKind};

// Value bytes that reach the casts and clamps: zero, small, the clamp limits, the top
// of each width, negative numbers, and doubles.
std::vector<std::uint64_t> ElementTestValues() {
  double d = 1234.5625;
  std::uint64_t bits = 0;
  std::memcpy(&bits, &d, 8);
  return {0, 1, 2, 3, 6, 7, 13, 14, 100, 101, 255, 256, 0x7FFF, 0xFFFF, 0x80000000u, 0xFFFFFFFFu, ~0ull, bits};
}

TEST(KvdElementItems, EveryCodeOfEveryKindGoesWhereTheSwitchPutIt) {
  int compared = 0;
  for (const std::uint8_t kind : cElementTestKinds) {
    for (std::uint16_t code = 0; code < cKvdFirstRejectedCode; ++code) {
      if (KvdValueForms[code].Reading == TKvdValueReading::Special) continue;
      for (const std::uint64_t raw : ElementTestValues()) {
        TKvdItem item;
        item.Code = code;
        std::uint8_t bytes[8];
        std::memcpy(bytes, &raw, 8);
        TKvdItemCursor::DecodeValue(bytes, KvdValueForms[code], item.Int, item.Real);
        TCadRec byTable = BlankElementRecord(kind), bySwitch = byTable;
        byTable.Attr.Tag = 16;
        bySwitch.Attr.Tag = 16;
        TKvdIdCounters idsTable{5, -3, 0, 0}, idsSwitch = idsTable;
        ReadKvdElementItem(byTable, item, idsTable);
        RefReadElementItem(bySwitch, item, idsSwitch);
        ASSERT_TRUE(SameElementRecord(byTable, bySwitch)) << "kind " << int(kind) << " code " << code << " raw " << raw;
        ASSERT_TRUE(SameElementIds(idsTable, idsSwitch)) << "kind " << int(kind) << " code " << code;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 50000);
}

// Item streams as a drawing's element section holds them: records of a few shapes that
// repeat (so runs are remembered), some with an item more, less or changed, kinds that
// change, index items, texts, picture data items and the odd rejected code.
std::string RandomElementStream(std::mt19937& Rng, std::size_t Records) {
  static const std::vector<std::vector<std::uint16_t>> shapes = {
      {400, 250, 150, 10, 20, 30, 11, 21, 31, 210, 160, 170, 50, 51, 151, 152, 510, 520, 511, 521, 512, 522, 530,
       153, 101, 500, 154, 102, 350, 155, 156, 157, 158, 159, 351, 352, 191, 193, 103, 194, 501, 197},
      {400, 250, 150, 160, 161, 162, 10, 20, 30, 40, 11, 21, 12, 22, 13, 23},
      {400, 401, 250, 150, 10, 20, 30, 40, 41, 42, 210, 160, 170, 50, 51, 43, 44, 190, 192, 104, 105, 195, 196, 198, 230},
      {400, 250, 150, 10, 20, 30, 11, 21, 46, 160, 44, 45, 170, 171, 180, 41, 42, 43, 40, 50, 210, 211, 212, 110, 111},
      {400, 250, 150, 410, 10, 20, 40, 41, 110, 120, 11, 21, 402, 230, 300, 460, 12},
  };
  static const std::uint16_t oddCodes[] = {0, 1, 2, 60, 100, 150, 440, 650, 5, 149, 249, 299, 349, 449, 499, 549};
  static const std::uint8_t kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 20, 8, 255};
  TMemoryStream s;
  auto value = [&](std::uint16_t Code) {
    const TKvdValueForm form = Code < cKvdFirstRejectedCode ? KvdValueForms[Code] : TKvdValueForm();
    if (form.Reading == TKvdValueReading::Special) {
      if ((Code >= 2 && Code <= 9) || (Code >= 60 && Code <= 99)) {
        s.WriteI32(4);
        s.WriteExact("abc", 4);
      }
      return;
    }
    const std::uint64_t raw = Rng() % 4 == 0 ? Rng() % 300 : (static_cast<std::uint64_t>(Rng()) << 32 | Rng());
    s.WriteExact(&raw, form.Width);
  };
  for (std::size_t r = 0; r < Records; ++r) {
    s.WriteU16(100);
    s.WriteI32(static_cast<std::int32_t>(r + 1));
    std::vector<std::uint16_t> codes = shapes[Rng() % (Rng() % 8 == 0 ? shapes.size() : 2)];
    if (Rng() % 6 == 0) codes.erase(codes.begin() + Rng() % codes.size());
    if (Rng() % 6 == 0) codes.insert(codes.begin() + Rng() % codes.size(), oddCodes[Rng() % std::size(oddCodes)]);
    for (const std::uint16_t code : codes) {
      s.WriteU16(code);
      if (code == 150) s.WriteU8(Rng() % 5 == 0 ? kinds[Rng() % std::size(kinds)] : (codes.size() > 30 ? 1 : 5));
      else value(code);
    }
  }
  return std::string(s.Bytes().begin(), s.Bytes().end());
}

// Reads the stream as the drawing reader does: values in bulk pieces of random length
// (a piece that used up its allowance is followed by another at once, as after a
// progress report), every other item one by one. The reference reads every item one by
// one through the old switch. Records and counters must agree at every index item,
// and both readers end at the same place.
// The bulk reader's source: the plain bytes, their zlib stream through bounded
// buffers, or the zlib stream inflated whole (read in place).
enum class TBulkSource { Plain, Zlib, ZlibWhole };

void ExpectBulkReadsAsItemByItem(const std::string& Bytes, TBulkSource Source, std::uint32_t Seed) {
  std::mt19937 rng(Seed);
  const bool throughZlib = Source != TBulkSource::Plain;
  TMemoryStream compressed;
  if (throughZlib) {
    TDeflateStream z(compressed);
    z.WriteExact(Bytes.data(), Bytes.size());
    z.Finish();
  }
  TReadOnlyMemoryStream plainA(Bytes.data(), Bytes.size()), plainB(Bytes.data(), Bytes.size());
  TReadOnlyMemoryStream zipA(compressed.Bytes().data(), compressed.Bytes().size());
  const std::int64_t whole = Source == TBulkSource::ZlibWhole ? static_cast<std::int64_t>(Bytes.size()) : -1;
  std::unique_ptr<TInflateStream> inflate = throughZlib ? std::make_unique<TInflateStream>(zipA, whole) : nullptr;
  TKvdItemCursor bulk = throughZlib ? TKvdItemCursor(*inflate, inflate.get()) : TKvdItemCursor(plainA, nullptr);
  TKvdItemCursor single(plainB, nullptr);
  TKvdElementValueReader values;
  TCadRec a = BlankElementRecord(cKvdUnfilledKind), b = a;
  TKvdIdCounters idsA, idsB;
  int records = 0;
  for (;;) {
    for (;;) {
      const int allowance = 1 + static_cast<int>(rng() % 50);
      const int taken = values.Read(bulk, a, idsA, allowance);
      for (int i = 0; i < taken; ++i) {
        TKvdItem item;
        ASSERT_TRUE(single.Next(item));
        RefReadElementItem(b, item, idsB);
      }
      ASSERT_EQ(bulk.Position(), single.Position());
      if (taken < allowance) break;
    }
    TKvdItem itemA, itemB;
    const bool okA = bulk.Next(itemA), okB = single.Next(itemB);
    ASSERT_EQ(okA, okB);
    if (!okA) break;
    ASSERT_EQ(itemA.Code, itemB.Code);
    if (itemA.Code == 100) {
      ASSERT_TRUE(SameElementRecord(a, b)) << "record " << records;
      ASSERT_TRUE(SameElementIds(idsA, idsB));
      a = BlankElementRecord(cKvdUnfilledKind);
      b = a;
      ++records;
    } else {
      ReadKvdElementItem(a, itemA, idsA);
      RefReadElementItem(b, itemB, idsB);
    }
  }
  EXPECT_TRUE(SameElementRecord(a, b));
  EXPECT_TRUE(SameElementIds(idsA, idsB));
  EXPECT_GT(records, 10);
  std::size_t rest = 0;
  if (throughZlib) {
    EXPECT_EQ(inflate->TakeRestWhole(rest) != nullptr, Source == TBulkSource::ZlibWhole);
  }
}

// A kind item that follows geometry items of another kind leaves the new kind's fields
// as a new record of that kind holds them (not the old kind's values, which share their
// bytes); the same kind again keeps what was read.
TEST(KvdElementItems, AKindItemAfterAnotherKindsGeometryStartsThatKindAfresh) {
  struct Case { std::uint8_t from, to; } cases[] = {
      {CadKind::Line, CadKind::Text},  {CadKind::Text, CadKind::Vertex}, {CadKind::Vertex, CadKind::Line},
      {CadKind::Circle, CadKind::Insert}, {CadKind::Point, CadKind::Image}, {CadKind::Line, CadKind::Line},
  };
  const std::uint16_t geometryCodes[] = {10, 20, 30, 11, 21, 31, 40, 41, 42, 43, 44, 45, 46, 50, 51};
  for (const Case& c : cases) {
    TCadRec r = BlankElementRecord(c.from);
    TKvdIdCounters ids{};
    for (std::uint16_t code : geometryCodes) {
      TKvdItem item;
      item.Code = code;
      item.Real = 1.5 + code;
      ReadKvdElementItem(r, item, ids);
    }
    const TCadRec read = r;
    ASSERT_FALSE(SameElementRecord(read, BlankElementRecord(c.from))) << int(c.from);
    TKvdItem kind;
    kind.Code = 150;
    kind.Int = c.to;
    ReadKvdElementItem(r, kind, ids);
    EXPECT_EQ(r.Kind, c.to);
    const TCadRec expected = c.from == c.to ? read : BlankElementRecord(c.to);
    EXPECT_EQ(std::memcmp(r.GeometryBytes, expected.GeometryBytes, sizeof r.GeometryBytes), 0)
        << int(c.from) << " -> " << int(c.to);
  }
}

TEST(KvdElementItems, BulkValuesReadAsItemByItem) {
  std::mt19937 rng(47);
  for (int round = 0; round < 48; ++round) {
    std::string bytes = RandomElementStream(rng, 20 + rng() % 400);
    if (round % 4 == 3) bytes.resize(bytes.size() / 2 + rng() % (bytes.size() / 2));  // cut short anywhere
    SCOPED_TRACE("round " + std::to_string(round));
    ExpectBulkReadsAsItemByItem(bytes, static_cast<TBulkSource>(round % 3), static_cast<std::uint32_t>(round));
  }
}

}  // namespace
