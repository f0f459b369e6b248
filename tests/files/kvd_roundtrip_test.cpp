// Save and load of whole drawings: every part and every stored field comes back,
// compressed and plain, and the reader's repairs of values the painters do not know.
#include <gtest/gtest.h>

#include <algorithm>

#include "files/kvd_header_tables.h"
#include "files/kvd_sample_drawing.h"
#include "files/kvd_test_support.h"
#include "files/kvd_writer.h"
#include "model/environment/environment_reset.h"
#include "model/environment/main_settings.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"
#include "model/environment/paper_sizes.h"
#include "platform/scratch_folder.h"

namespace {

using kvtest::PackedRec;

// The parameter goes straight into options.Compressed, so the test runs once on a plain and once
// on a compressed file. Settings and paper definitions are globals shared by the whole test
// program; without the resets, one test's IniPapers or DrawingSettings would change what the next
// one loads or saves.
class KvdRoundTrip : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override { ResetEnvironmentState(); }
  void TearDown() override { ResetEnvironmentState(); }
  TScratchFolder Dir;
};

// Compares two lists, which count from 1, by the packed form of each record. Tag is checked apart
// and must be 0 in what was read. The fatal assertion on the counts leaves only this function, so
// the calling test goes on with its next list.
void ExpectSameRecords(const TAry_CadRec& Saved, const TAry_CadRec& Read, const char* What) {
  ASSERT_EQ(Read.Count(), Saved.Count()) << What;
  for (std::int32_t i = 1; i <= Saved.Count(); ++i) {
    EXPECT_EQ(PackedRec(Read[i]), PackedRec(Saved[i])) << What << " record " << i << " kind " << int(Saved[i].Kind);
    EXPECT_EQ(static_cast<std::int32_t>(Read[i].Attr.Tag), 0) << What << " record " << i;
  }
}

// Saves the sample, loads it into a fresh store and compares part by part. A literal expected here
// repeats a value set in FillSampleDrawing, so the two have to be changed together.
TEST_P(KvdRoundTrip, EveryPartAndFieldComesBack) {
  TKvdDrawingStore saved;
  kvtest::FillSampleDrawing(saved);
  TKvdSaveOptions options;
  options.Compressed = GetParam();
  const std::string file = Dir.Path("sample.kvd");
  SaveKvdFile(file, saved.Refs(), options);

  TKvdDrawingStore read;
  TKvdReadOutcome outcome;
  ASSERT_TRUE(kvtest::LoadKvd(file, read, TKvdReadOptions(), &outcome));
  EXPECT_FALSE(outcome.Cancelled);
  EXPECT_EQ(KvdHeaderProductName, "Kivado");
  EXPECT_EQ(KvdHeaderProgramVersion, "1.5.4");

  ExpectSameRecords(saved.Elements, read.Elements, "element");
  ExpectSameRecords(saved.BlockRecs, read.BlockRecs, "block record");
  ExpectSameRecords(saved.HatchRecs, read.HatchRecs, "hatch record");

  const TKvdHeader& h = read.Header;
  EXPECT_EQ(h.HeaderText2, saved.Header.HeaderText2);
  EXPECT_EQ(h.HeaderText3, saved.Header.HeaderText3);
  EXPECT_EQ(h.DrawingName, saved.Header.DrawingName);
  EXPECT_EQ(h.ProjectName, saved.Header.ProjectName);
  EXPECT_EQ(h.Memo, saved.Header.Memo);
  EXPECT_EQ(h.Created, saved.Header.Created);
  EXPECT_EQ(h.Modified, saved.Header.Modified);

  const TPaperSize& p = read.Paper;
  EXPECT_EQ(p.Width, 420);
  EXPECT_EQ(p.Name, saved.Paper.Name);
  EXPECT_EQ(p.Direction, 1);
  EXPECT_TRUE(p.Lock);
  EXPECT_EQ(p.LeftMargin, 11);
  EXPECT_EQ(p.BottomMargin, 12);
  EXPECT_EQ(p.RightMargin, 13);
  EXPECT_EQ(p.TopMargin, 14);

  const TDrawData& e = read.DrawData;
  EXPECT_EQ(e.DrawScale, 2.5);
  EXPECT_EQ(e.FrameShown, 0);
  EXPECT_EQ(e.Origin.X, 12.5);
  EXPECT_EQ(e.Origin.Y, -7.25);
  EXPECT_EQ(e.OriginAux, 3.5);
  EXPECT_EQ(e.LayerStates, saved.DrawData.LayerStates);
  for (int j = 0; j < 256; ++j) {
    const TIni_Layer& a = e.Layers[static_cast<std::size_t>(j)];
    const TIni_Layer& b = saved.DrawData.Layers[static_cast<std::size_t>(j)];
    EXPECT_TRUE(a.Shown == b.Shown && a.Locked == b.Locked && a.Color == b.Color && a.Width == b.Width &&
                a.LineType == b.LineType && a.Name == b.Name)
        << "layer " << j;
  }
  ASSERT_EQ(e.LinePatCount, 3);
  for (int i = 1; i <= 3; ++i) {
    const TLPat& a = e.LinePats[i];
    const TLPat& b = saved.DrawData.LinePats[i];
    EXPECT_EQ(a.No, b.No);
    EXPECT_EQ(a.DataName, b.DataName);
    EXPECT_EQ(a.DXFName, b.DXFName);
    // Dash v of pattern i was filled with i * 100 + v, so 203 can only be dash 3 of pattern 2; a
    // shifted or swapped dash shows up as a wrong number.
    for (int v = 1; v <= 10; ++v) EXPECT_EQ(LinePatDash(a, v), LinePatDash(b, v));
    EXPECT_EQ(a.Reserved, b.Reserved);
    EXPECT_EQ(a.Stroke, b.Stroke);
    EXPECT_EQ(a.WDef, b.WDef);
  }
  // Starts at 1 because the sample fills pens and text styles from 1 to 255; entry 0 is not
  // compared.
  for (int l = 1; l < 256; ++l) {
    const auto& a = e.Pens[static_cast<std::size_t>(l)];
    const auto& b = saved.DrawData.Pens[static_cast<std::size_t>(l)];
    EXPECT_TRUE(a.Color == b.Color && a.Width == b.Width && a.LineType == b.LineType) << "pen " << l;
    const TIni_MojiSyu& s = e.TextStyles[static_cast<std::size_t>(l)];
    const TIni_MojiSyu& t = saved.DrawData.TextStyles[static_cast<std::size_t>(l)];
    EXPECT_TRUE(s.PenNo == t.PenNo && s.FontName == t.FontName && s.Width == t.Width && s.Height == t.Height &&
                s.Spacing == t.Spacing)
        << "text style " << l;
  }
  // Both grids are written with WriteGridRec and compared as hex, so this covers the fields which
  // that function writes.
  TMemoryStream gridA, gridB;
  WriteGridRec(gridA, e.GridRec);
  WriteGridRec(gridB, saved.DrawData.GridRec);
  EXPECT_EQ(kvtest::ToHex(gridA.Bytes()), kvtest::ToHex(gridB.Bytes()));

  EXPECT_EQ(read.InpData.Layer, 0x23);
  EXPECT_EQ(read.InpData.PenNo, 4);
  EXPECT_EQ(read.InpData.LineUseColSw, 1);
  EXPECT_EQ(read.InpData.LineCol, 0x123456);
  EXPECT_EQ(read.InpData.LineUseWidthSw, 3);
  EXPECT_EQ(read.InpData.LineWidth, 0.35);
  EXPECT_EQ(read.InpData.LStyle, 12);
  EXPECT_EQ(read.InpData.PrintRate, 80);

  EXPECT_EQ(read.FrameName, "A3図枠");
  EXPECT_EQ(read.FrameEntryTexts, saved.FrameEntryTexts);
  ASSERT_EQ(read.Guides1.Count(), 2);
  EXPECT_EQ(read.Guides1[2].Position, -3.0);
  EXPECT_FALSE(read.Guides1[2].Flag);
  EXPECT_EQ(read.Guides1[2].Value, -1);
  ASSERT_EQ(read.Guides2.Count(), 1);
  EXPECT_TRUE(read.Guides2[1].Flag);

  ASSERT_EQ(read.StringPool.Count(), 2u);
  EXPECT_EQ(*read.StringPool.Find(2), "文字列\rの?テスト");

  // Block handle 1 comes back because the sample holds an insert record pointing to it; a block
  // without an insert is dropped on saving. Blocks is indexed from 0, whereas Hatchings and
  // Pictures count from 1.
  ASSERT_EQ(read.Blocks.size(), 1u);
  EXPECT_EQ(read.Blocks[0].BHandle, 1u);
  EXPECT_EQ(read.Blocks[0].BaseY, -2.5);
  EXPECT_EQ(read.Blocks[0].BlockExtra, 3);
  EXPECT_EQ(read.Blocks[0].Name, "ブロック");
  ASSERT_EQ(read.Hatchings.Count(), 1);
  const THatching& ht = read.Hatchings[1];
  EXPECT_TRUE(ht.IntField == -5 && ht.ByteField1 == 1 && ht.ByteField2 == 2 && ht.D1 == 1 && ht.D2 == 2 &&
              ht.D3 == 3 && ht.D4 == 4 && ht.D5 == 5 && ht.D6 == 6 && ht.D7 == 7 && ht.D8 == 8 && ht.D9 == 9 &&
              ht.D10 == 10 && ht.Text1 == "ハッチ" && ht.Text2 == "ANSI31");

  ASSERT_EQ(read.Areas.size(), 3u);
  for (std::size_t l = 0; l < 3; ++l) {
    const TCadCutArea& a = read.Areas[l];
    const TCadCutArea& b = saved.Areas[l];
    EXPECT_TRUE(a.AreaId == b.AreaId && a.Name == b.Name && a.AreaW1 == b.AreaW1 && a.AreaW2 == b.AreaW2 &&
                a.ScaleDen == b.ScaleDen && a.Scale == b.Scale && a.Left == b.Left && a.Bottom == b.Bottom &&
                a.Width == b.Width && a.Height == b.Height && a.AreaZ == b.AreaZ && a.OrgX == b.OrgX &&
                a.OrgY == b.OrgY && a.AreaX3 == b.AreaX3 && a.AreaY3 == b.AreaY3 && a.Visible == b.Visible)
        << "area " << l;
  }
  // 100000 does not fit 16 bits: 100000 - 65536 leaves 34464, which is what a reader relying on
  // item 360 alone would return.
  EXPECT_EQ(read.Areas[2].ScaleDen, 100000);  // whole, though item 360 holds its low 16 bits
  ASSERT_EQ(read.AreaPolys.size(), 3u);
  // The sample never fills AreaPolys; the corners follow from the area's own fields. Area 2 has
  // OrgX 20, OrgY 10, Width 102 and Height 50, so the point at index 2 is 122, 60. Left and
  // Bottom, 1 and 2, do not enter into it.
  EXPECT_EQ(read.AreaPolys[2][2].X, 20.0 + 102);
  EXPECT_EQ(read.AreaPolys[2][2].Y, 10.0 + 50);

  ASSERT_EQ(read.Pictures.Count(), 1);
  EXPECT_EQ(read.Pictures[1].Id, 40u);
  EXPECT_EQ(read.Pictures[1].FileName, "C:\\pictures\\site.png");
  EXPECT_FALSE(read.Pictures[1].Embedded);  // linked: no data, not present

  // The sample numbers its records 1 to 15 and the hatch record has 15, so a counter taken from
  // the elements alone would come out as 12.
  std::uint32_t highest = 0;  // over all three lists (hatch records keep their ids)
  for (const TAry_CadRec* list : {&saved.Elements, &saved.BlockRecs, &saved.HatchRecs})
    for (const TCadRec& r : *list) highest = std::max(highest, r.Handle);
  EXPECT_EQ(read.Ids.LastEntityId, static_cast<std::int32_t>(highest));
  EXPECT_EQ(read.Ids.LastBlockId, 1);
  EXPECT_EQ(read.Ids.LastPictureId, 40);
}

INSTANTIATE_TEST_SUITE_P(PlainAndCompressed, KvdRoundTrip, ::testing::Values(false, true));

// A drawing whose zlib part runs through many of the reader's buffers (items and
// string pool lines cut at every place) loads the same records and pool as its plain
// save, which has no zlib part at all, whether the zlib part is inflated whole or
// through bounded buffers.
TEST(KvdLargeDrawing, CompressedLoadEqualsThePlainLoad) {
  ResetEnvironmentState();
  TScratchFolder dir;
  TKvdDrawingStore saved;
  kvtest::FillSampleDrawing(saved);
  double seed = 3.25;
  const std::uint8_t kinds[] = {CadKind::Line, CadKind::Circle, CadKind::Arc, CadKind::Text, CadKind::Point};
  // Handles start at 1000, clear of the sample's 1 to 15. Each handle divisible by 7 becomes a
  // polyline of 2 to 6 vertices: 1001 gives 2 + 1001 % 5 = 3. The bound counts records, not
  // handles, so a last polyline can carry the list up to 5 records past 14000.
  for (std::uint32_t h = 1000; saved.Elements.Count() < 14000; ++h) {
    if (h % 7 == 0) kvtest::AppendPolyline(saved.Elements, h, seed, 2 + h % 5);
    else saved.Elements.Append(kvtest::FullRecord(kinds[h % 5], h, seed));
  }
  // Ids 100 to 3099 leave the sample's ids 1 and 2 alone. The number runs from 0 to 23749081, one
  // to eight digits, so the lines differ in length and buffer ends fall at varying places in them.
  for (std::int32_t i = 0; i < 3000; ++i) saved.StringPool.Append(100 + i, "文字 " + std::to_string(i * 7919));
  TKvdDrawingStore read[3];  // plain, compressed inflated whole, compressed through bounded buffers
  for (int compressed = 0; compressed < 2; ++compressed) {
    TKvdSaveOptions options;
    options.Compressed = compressed != 0;
    const std::string file = dir.Path(compressed ? "large_z.kvd" : "large.kvd");
    SaveKvdFile(file, saved.Refs(), options);
    ASSERT_TRUE(kvtest::LoadKvd(file, read[compressed], TKvdReadOptions()));
    if (compressed) {
      // The compressed file is read a second time, so read[1] and read[2] differ only in how the
      // zlib part was inflated.
      ASSERT_TRUE(kvtest::LoadKvd(file, read[2], TKvdReadOptions(), nullptr, kvtest::TInflateWay::Bounded));
    }
  }
  // Every stored field of every record, as one string per list.
  auto packed = [](const TAry_CadRec& Recs) {
    TMemoryStream s;
    WriteCadRecs(s, Recs);
    return s.Bytes();
  };
  for (const TKvdDrawingStore* d : {&read[0], &read[1]}) {
    // The comparison sits inside EXPECT_TRUE because EXPECT_EQ would print its operands on a
    // failure, and these hold thousands of records.
    EXPECT_TRUE(packed(d->Elements) == packed(read[2].Elements));
    EXPECT_TRUE(packed(d->BlockRecs) == packed(read[2].BlockRecs));
    EXPECT_TRUE(packed(d->HatchRecs) == packed(read[2].HatchRecs));
    ASSERT_EQ(d->StringPool.Count(), read[2].StringPool.Count());
  }
  for (std::int32_t id = 100; id < 3100; ++id) EXPECT_EQ(*read[1].StringPool.Find(id), *read[2].StringPool.Find(id));
  EXPECT_TRUE(packed(read[1].Elements) == packed(read[0].Elements));
  // Loads that agree with each other would not show a loss common to all of them, so one is also
  // held against what was saved.
  EXPECT_TRUE(packed(read[1].Elements) == packed(saved.Elements));
  EXPECT_TRUE(packed(read[1].BlockRecs) == packed(read[0].BlockRecs));
  EXPECT_TRUE(packed(read[1].HatchRecs) == packed(read[0].HatchRecs));
  EXPECT_EQ(read[1].Elements.Count(), saved.Elements.Count());
  ASSERT_EQ(read[1].StringPool.Count(), read[0].StringPool.Count());
  EXPECT_EQ(*read[1].StringPool.Find(2999 + 100), "文字 " + std::to_string(2999 * 7919));
  for (std::int32_t id = 100; id < 3100; ++id) EXPECT_EQ(*read[1].StringPool.Find(id), *read[0].StringPool.Find(id));
  ResetEnvironmentState();
}

// A compressed drawing cut short or damaged anywhere reads as far, and fails the same
// way, whether the reader asks for its zlib part whole (which cannot be had then) or
// through bounded buffers from the start.
TEST(KvdLargeDrawing, CutOrDamagedZlibPartReadsAsWithBoundedBuffers) {
  ResetEnvironmentState();
  TScratchFolder dir;
  TKvdDrawingStore saved;
  kvtest::FillSampleDrawing(saved);
  double seed = 1.5;
  for (std::uint32_t h = 1000; saved.Elements.Count() < 3000; ++h) saved.Elements.Append(kvtest::FullRecord(CadKind::Line, h, seed));
  TKvdSaveOptions options;
  options.Compressed = true;
  const std::string file = dir.Path("z.kvd");
  SaveKvdFile(file, saved.Refs(), options);
  const std::string good = kvtest::FileBytes(file);
  auto packed = [](const TAry_CadRec& Recs) {
    TMemoryStream s;
    WriteCadRecs(s, Recs);
    return s.Bytes();
  };
  struct TCase {
    std::size_t Keep;     // bytes of the file kept
    std::size_t Damaged;  // a byte turned over, or 0
  };
  const std::size_t n = good.size();
  std::size_t end = 0;  // of the zlib part (the picture trailer follows)
  {
    // Finds where the zlib part ends by inflating it: after FinishAndRewindSource the source
    // stands on the first byte behind it. The sample's linked picture puts a trailer there, so end
    // has to be below n, and the cuts that follow count on it.
    TReadOnlyMemoryStream f(good.data(), good.size());
    ASSERT_TRUE(f.SetPosition(KvdMainPartOffset));
    TInflateStream z(f);
    ASSERT_TRUE(z.FinishAndRewindSource());
    end = static_cast<std::size_t>(f.Position());
    ASSERT_LT(end, n);
  }
  // Cut in the data, in the checksum, in the trailer; damaged in the zlib header, the
  // data, its last bytes and the checksum.
  for (const TCase c : {TCase{n / 4, 0}, TCase{n / 2, 0}, TCase{end - 3, 0}, TCase{end - 1, 0}, TCase{n - 1, 0},
                        TCase{n, KvdMainPartOffset + 1}, TCase{n, n / 3}, TCase{n, end - 8}, TCase{n, end - 1}}) {
    // A zlib stream closes with a four-byte Adler-32 checksum, here at end - 4 to end - 1. Keeping
    // end - 3 bytes leaves one byte of it, keeping end - 1 leaves three; damage at end - 8 hits
    // the data before it. The damage cases keep all n bytes, so the index stays within the string.
    std::string bytes = good.substr(0, c.Keep);
    // 0x24 flips two bits, which moves the byte by 28 or 36 up or down. In the second zlib header
    // byte this breaks the header check, since the two header bytes read as one number must be
    // divisible by 31.
    if (c.Damaged != 0) bytes[c.Damaged] = static_cast<char>(bytes[c.Damaged] ^ 0x24);
    SCOPED_TRACE("kept " + std::to_string(c.Keep) + ", damaged at " + std::to_string(c.Damaged));
    TKvdDrawingStore whole, bounded;
    TReadOnlyMemoryStream a(bytes.data(), bytes.size()), b(bytes.data(), bytes.size());
    const bool okWhole = kvtest::ReadKvdStream(a, file, whole.Refs());
    const bool okBounded = kvtest::ReadKvdStream(b, file, bounded.Refs(), TKvdReadOptions(), nullptr, kvtest::TInflateWay::Bounded);
    // Each case has to fail, even the one that loses only the last byte of the trailer. With this
    // settled, the next line demands the same of the other way of reading.
    EXPECT_FALSE(okBounded);
    EXPECT_EQ(okWhole, okBounded);
    EXPECT_EQ(whole.Elements.Count(), bounded.Elements.Count());
    EXPECT_TRUE(packed(whole.Elements) == packed(bounded.Elements));
  }
  ResetEnvironmentState();
}

// For tests that look at the items in the file as well as at what is loaded back. SavePlain writes
// d.kvd each time, so a second save replaces the first, and leaves it uncompressed for ListItems
// to go through. Saving also changes D: dates, frame flags and id counters are written back.
class KvdOnDisk : public ::testing::Test {
protected:
  void SetUp() override { ResetEnvironmentState(); }
  void TearDown() override { ResetEnvironmentState(); }
  std::string SavePlain(TKvdDrawingStore& D, bool IncludeExternal = false) {
    TKvdSaveOptions options;
    options.Compressed = false;
    options.IncludeExternal = IncludeExternal;
    SaveKvdFile(Dir.Path("d.kvd"), D.Refs(), options);
    return Dir.Path("d.kvd");
  }
  TScratchFolder Dir;
};

TEST_F(KvdOnDisk, PolylineStoresAttributesOnItsFirstVertexAndTheBoxOnItsLast) {
  TKvdDrawingStore d;
  double seed = 1;
  kvtest::AppendPolyline(d.Elements, 7, seed, 3);
  const std::string file = SavePlain(d);
  const auto items = kvtest::ListItems(kvtest::FileBytes(file));
  for (int v = 1; v <= 3; ++v) {
    const auto codes = kvtest::EntryCodes(items, 6, 1, v);
    EXPECT_EQ(kvtest::HasCode(codes, 193), v == 1) << "vertex " << v;  // layer: an attribute item
    EXPECT_EQ(kvtest::HasCode(codes, 501), v == 1) << "vertex " << v;
    EXPECT_EQ(kvtest::HasCode(codes, 530), v == 3) << "vertex " << v;  // extents angle
  }
  TKvdDrawingStore read;
  ASSERT_TRUE(kvtest::LoadKvd(file, read));
  ASSERT_EQ(read.Elements.Count(), 3);
  // All three vertices were copied from one record and share its attributes and box. The file
  // holds these once, so the reader has to give them to each vertex for the whole records to
  // match.
  for (int v = 1; v <= 3; ++v) EXPECT_EQ(PackedRec(read.Elements[v]), PackedRec(d.Elements[v])) << "vertex " << v;
}

TEST_F(KvdOnDisk, ExternalBlockKeepsItsDefinitionButNotItsRecordsUnlessAskedFor) {
  TKvdDrawingStore d;
  double seed = 1;
  TBlockG internal, external;
  internal.BHandle = 1, internal.Name = "内部";
  external.BHandle = 2, external.Name = "外部", external.External = true;
  external.FileName = Dir.Path("parts") + "\\door.kvp", external.FileType = 1;
  d.Blocks = {internal, external};
  TCadRec a = kvtest::FullRecord(CadKind::Line, 1, seed, true);
  TCadRec b = kvtest::FullRecord(CadKind::Image, 2, seed, true);
  b.OwnerBHandle = 2;
  TCadRec c = kvtest::FullRecord(CadKind::Line, 3, seed, true);
  d.BlockRecs.Append(a), d.BlockRecs.Append(b), d.BlockRecs.Append(c);
  TPicRec pic;
  pic.Id = b.PicId, pic.FileName = "C:\\p.bmp";
  d.Pictures.Append(pic);
  for (std::uint32_t block : {1u, 2u}) {  // blocks nothing inserts are not saved
    TCadRec insert = kvtest::FullRecord(CadKind::Insert, 10 + block, seed);
    insert.BHandle = block;
    d.Elements.Append(insert);
  }

  std::string file = SavePlain(d);
  auto items = kvtest::ListItems(kvtest::FileBytes(file));
  int blockRecords = 0;
  bool trailer = false;
  std::string storedPath;
  for (const auto& i : items) {
    if (i.Section == 3 && i.Group == 2 && i.Item.Code == 100) ++blockRecords;
    // Section 3 holds the blocks: group 1 their definitions, with Index from 0, group 2 their
    // records. Index 1 is therefore the external block, and item 3 its file path.
    if (i.Section == 3 && i.Group == 1 && i.Index == 1 && i.Item.Code == 3) storedPath = i.Item.Text;
    if (i.Item.Code == 0 && i.Item.U16() == 7) trailer = true;
  }
  EXPECT_EQ(blockRecords, 1);  // the internal block's single record
  EXPECT_FALSE(trailer);       // its only picture belongs to the external block
  // The part lies below the drawing's own folder, so its path is stored relative to that folder,
  // and loading puts the folder in front again.
  EXPECT_EQ(storedPath, "parts\\door.kvp");

  TKvdDrawingStore read;
  ASSERT_TRUE(kvtest::LoadKvd(file, read));
  ASSERT_EQ(read.Blocks.size(), 2u);
  EXPECT_EQ(read.Blocks[1].FileName, external.FileName);
  EXPECT_EQ(read.Blocks[1].FileType, 1);

  // The same store is saved again, now with the external contents. The picture is still there to
  // be written, so leaving it out of the first file must not remove it from the caller's list.
  file = SavePlain(d, true);
  items = kvtest::ListItems(kvtest::FileBytes(file));
  blockRecords = 0;
  trailer = false;
  for (const auto& i : items) {
    if (i.Section == 3 && i.Group == 2 && i.Item.Code == 100) ++blockRecords;
    if (i.Item.Code == 0 && i.Item.U16() == 7) trailer = true;
  }
  EXPECT_EQ(blockRecords, 3);
  EXPECT_TRUE(trailer);
}

TEST_F(KvdOnDisk, LinePatternsOfExternalReferencesAreLeftOutAndTheOthersRenumbered) {
  TKvdDrawingStore d;
  d.DrawData.LinePatCount = 3;
  d.DrawData.LinePats[1].DataName = "実線";
  // The bar in the name marks the pattern as belonging to an external reference, here door. Of
  // three patterns the second is left out, and the third moves up to number 2.
  d.DrawData.LinePats[2].DataName = "door|破線";
  d.DrawData.LinePats[3].DataName = "一点鎖線";
  const auto items = kvtest::ListItems(kvtest::FileBytes(SavePlain(d)));
  std::vector<std::int64_t> numbers;
  for (const auto& i : items)
    if (i.Section == 2 && i.Group == 2 && i.Item.Code == 350) numbers.push_back(i.Item.Int);
  EXPECT_EQ(numbers, (std::vector<std::int64_t>{1, 2}));
}

TEST_F(KvdOnDisk, EmptyFrameTextsAreNotWrittenAndKeepTheCallersValues) {
  TKvdDrawingStore d;
  d.FrameEntryTexts[3] = "三";
  const std::string file = SavePlain(d);
  TKvdDrawingStore read;
  // The file holds no text for entry 4, and the load must leave this one as it is. A caller who
  // wants empty texts has to clear them before loading.
  read.FrameEntryTexts[4] = "呼び出し側";
  ASSERT_TRUE(kvtest::LoadKvd(file, read));
  EXPECT_EQ(read.FrameEntryTexts[3], "三");
  EXPECT_EQ(read.FrameEntryTexts[4], "呼び出し側");
  EXPECT_EQ(read.FrameName, "");
}

TEST_F(KvdOnDisk, DatesAndFrameFlagsAreSetBySaving) {
  TKvdDrawingStore d;
  double seed = 1;
  TCadRec frameLine = kvtest::FullRecord(CadKind::Line, 1, seed);
  // FullRecord puts a running value into GeAttr1, so it is set by hand here. A line with 10 turns
  // on FileFlag1, and the text with 30 below turns on FileFlag2; saving works out both flags and
  // writes them back to the store.
  frameLine.Attr.GeAttr1 = 10;
  TCadRec frameText = kvtest::FullRecord(CadKind::Text, 2, seed);
  frameText.Attr.GeAttr1 = 30;
  d.Elements.Append(frameLine);
  d.Header.Modified = 100.0;
  SavePlain(d);
  EXPECT_GT(d.Header.Created, 40000.0);  // a created date of 0 becomes the time of saving
  EXPECT_EQ(d.Header.Modified, 100.0);   // a given one stays unless asked
  EXPECT_EQ(d.DrawData.FileFlag1, 1);
  EXPECT_EQ(d.DrawData.FileFlag2, 0);

  d.Elements.Append(frameText);
  // 200 is a given date that must survive, while UpdateModified replaces the 100 in Modified. A
  // value above 40000 comes from the clock, as the dates set by hand are far below.
  d.Header.Created = 200.0;
  TKvdSaveOptions options;
  options.UpdateModified = true;
  SaveKvdFile(Dir.Path("d.kvd"), d.Refs(), options);
  EXPECT_EQ(d.Header.Created, 200.0);
  EXPECT_GT(d.Header.Modified, 40000.0);
  EXPECT_EQ(d.DrawData.FileFlag2, 1);

  TKvdDrawingStore read;
  ASSERT_TRUE(kvtest::LoadKvd(Dir.Path("d.kvd"), read));
  EXPECT_EQ(read.DrawData.FileFlag1, 1);
  EXPECT_EQ(read.DrawData.FileFlag2, 1);
}

TEST_F(KvdOnDisk, PaperMatchingADefinitionTakesItsMargins) {
  TKvdDrawingStore d;
  d.Paper.Width = 297, d.Paper.Height = 210, d.Paper.Name = "A4", d.Paper.Direction = 1;
  d.Paper.TopMargin = 1;
  const std::string file = SavePlain(d);
  TPaperSize def = d.Paper;
  def.TopMargin = 20, def.BottomMargin = 21, def.LeftMargin = 22, def.RightMargin = 23;
  // The definitions are set after saving, so the file still holds a top margin of 1, and a 20
  // after loading can only come from IniPapers. IniPaperCount leaves the second, blank entry out.
  IniPapers = {def, TPaperSize()};
  IniPaperCount = 1;
  TKvdDrawingStore read;
  ASSERT_TRUE(kvtest::LoadKvd(file, read));
  EXPECT_EQ(read.Paper.TopMargin, 20);
  EXPECT_EQ(read.Paper.RightMargin, 23);

  IniPapers[0].Direction = 0;  // another orientation: the file's margins stay
  ASSERT_TRUE(kvtest::LoadKvd(file, read));
  EXPECT_EQ(read.Paper.TopMargin, 1);
}

TEST_F(KvdOnDisk, BlocksNothingInsertsAreDroppedAndIdsRenumbered) {
  TKvdDrawingStore d;
  double seed = 1;
  TBlockG unused, used;
  // Block 4 is dropped, and block 9 becomes 1. The number is held in three places, the definition,
  // the insert and the owner of the block record, and all have to change together, or the insert
  // would point to a block that is not there.
  unused.BHandle = 4, unused.Name = "未使用";
  used.BHandle = 9, used.Name = "使用";
  d.Blocks = {unused, used};
  TCadRec content = kvtest::FullRecord(CadKind::Line, 30, seed, true);
  content.OwnerBHandle = 9;
  d.BlockRecs.Append(content);
  TCadRec insert = kvtest::FullRecord(CadKind::Insert, 20, seed);
  insert.BHandle = 9;
  d.Elements.Append(insert);
  TKvdDrawingStore read;
  ASSERT_TRUE(kvtest::LoadKvd(SavePlain(d), read));
  ASSERT_EQ(read.Blocks.size(), 1u);
  EXPECT_EQ(read.Blocks[0].Name, "使用");
  EXPECT_EQ(read.Blocks[0].BHandle, 1u);
  EXPECT_EQ(read.Elements[1].BHandle, 1u);
  EXPECT_EQ(read.BlockRecs[1].OwnerBHandle, 1u);
  EXPECT_EQ(d.Ids.LastBlockId, 1);  // the caller's counters follow
}

TEST_F(KvdOnDisk, PrintInformationGoesToTheSideFileWhenTheSettingsAskForIt) {
  TKvdDrawingStore d;
  TKvdSaveOptions options;
  options.Printed = true;
  options.PrintCount = 6;
  EXPECT_EQ(SaveKvdFile(Dir.Path("plan.kvd"), d.Refs(), options), pxrOk);
  EXPECT_FALSE(Dir.Exists("plan.xml"));
  // Until this is set, Printed alone writes no side file. The side file takes the drawing's name
  // with the extension xml.
  DrawingSettings.SaveXmlData = true;
  EXPECT_EQ(SaveKvdFile(Dir.Path("plan.kvd"), d.Refs(), options), pxrOk);
  bool printed = false;
  std::uint8_t count = 0;
  ASSERT_EQ(LoadPrintInfoXml(Dir.Path("plan.xml"), printed, count), pxrOk);
  EXPECT_TRUE(printed);
  EXPECT_EQ(count, 6);
}

TEST(KvdReaderExtents, RecordsWithoutAFullBoxAreRecomputed) {
  kvtest::TMainPartBuilder b;
  TKvdItemWriter& w = b.Items();
  w.Word(0, 6), w.Word(1, 1);
  auto line = [&](std::int32_t Index, bool FullBox) {
    w.Int(100, Index), w.UInt(400, static_cast<std::uint32_t>(Index)), w.Byte(150, CadKind::Line);
    w.Real(10, 0), w.Real(20, 0), w.Real(11, 40), w.Real(21, 30);
    w.Real(510, 1), w.Real(520, 2), w.Real(511, 3), w.Real(521, 4), w.Real(512, 5), w.Real(522, 6);
    if (FullBox) w.Real(530, 0);
  };
  line(1, false);
  line(2, true);
  w.Word(0, 99);
  TCanvas canvas;
  TPlainPaintBoxView view(canvas, 0.1);
  TKvdDrawingStore d;
  TKvdReadOptions options;
  options.UpdateExtents = RecExtentsUpdater(view, d.StringPool);
  ASSERT_TRUE(kvtest::LoadKvdBytes(b.File(), d, options));
  EXPECT_EQ(d.Elements[1].Box.Width, 40);  // the box of the line's two points
  EXPECT_EQ(d.Elements[1].Box.Height, 30);
  EXPECT_EQ(d.Elements[2].Box.Width, 5);   // kept as stored
  EXPECT_EQ(d.Elements[2].Box.OrgY, 4);
}

// Values the file may hold but the painters do not know are brought into range.
TEST(KvdReaderClamps, UnknownStylesBecomeTheirDefaults) {
  kvtest::TMainPartBuilder b;
  TKvdItemWriter& w = b.Items();
  w.Word(0, 6), w.Word(1, 1);
  // Item 160 depends on the kind: the dot type for a point, the first edge for a line. Dot type 9
  // becomes 0, while 6 in entry 4 is kept. The switches 5 and 200 in items 194 and 197 fall back
  // to Layer; the 3 and 1 in 195 and 196 are kept.
  w.Int(100, 1), w.UInt(400, 1), w.Byte(150, CadKind::Point), w.Byte(160, 9);
  w.Byte(194, 5), w.Byte(195, 3), w.Byte(196, 1), w.Byte(197, 200);
  w.Int(100, 2), w.UInt(400, 2), w.Byte(150, CadKind::Line), w.Byte(160, 20), w.Byte(170, 13);
  w.Int(100, 3), w.UInt(400, 3), w.Byte(150, CadKind::Image), w.Byte(198, 150), w.Byte(190, 7);
  w.Int(100, 4), w.UInt(400, 4), w.Byte(150, CadKind::Point), w.Byte(160, 6);
  // Within section 3 item 150 is not a record kind but BlockExtra, where 7 becomes 2. The blocks
  // follow the elements here, and the reader has to take them in this order too.
  w.Word(0, 3), w.Word(1, 1), w.Int(100, 0), w.UInt(400, 9), w.Byte(150, 7);
  w.Word(0, 99);
  TKvdDrawingStore d;
  ASSERT_TRUE(kvtest::LoadKvdBytes(b.File(), d));
  ASSERT_EQ(d.Elements.Count(), 4);
  EXPECT_EQ(d.Elements[1].DotType, 0);
  EXPECT_EQ(d.Elements[4].DotType, 6);
  EXPECT_EQ(d.Elements[1].Attr.LineUseColSw, UseSw::Layer);
  EXPECT_EQ(d.Elements[1].Attr.FillUseColSw, 3);
  EXPECT_EQ(d.Elements[1].Attr.Fill2UseColSw, 1);
  EXPECT_EQ(d.Elements[1].Attr.LineUseWidthSw, UseSw::Layer);
  EXPECT_EQ(d.Elements[2].Edge1, 1);
  EXPECT_EQ(d.Elements[2].Edge2, 13);
  EXPECT_EQ(d.Elements[3].Attr.Alpha, 100);
  EXPECT_EQ(d.Elements[3].Attr.LStyle, 7);  // the byte form of the line type
  ASSERT_EQ(d.Blocks.size(), 1u);
  EXPECT_EQ(d.Blocks[0].BlockExtra, 2);
  EXPECT_EQ(d.Ids.LastEntityId, 4);
  // The counter follows the highest block handle in the file, 9, not the number of blocks; closing
  // gaps in the handles belongs to saving.
  EXPECT_EQ(d.Ids.LastBlockId, 9);
}

}  // namespace
