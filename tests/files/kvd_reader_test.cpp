// The main-part reader on files our writer does not produce: header-only reads, index
// gaps, foreign sections, progress and cancel, and damaged or truncated files, which
// must end in false without a crash or an allocation the file cannot account for.
#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/kvd_sample_drawing.h"
#include "files/kvd_test_support.h"
#include "files/kvd_writer.h"
#include "model/environment/environment_reset.h"
#include "platform/picture.h"
#include "platform/scratch_folder.h"

namespace {

using kvtest::LoadKvdBytes;
using kvtest::TMainPartBuilder;

// The environment is reset around each test, since loading works with global state as well as with
// the store passed in. SavedSample gives a complete file from the writer, which the tests cut,
// damage or read in part.
class KvdReader : public ::testing::Test {
protected:
  void SetUp() override { ResetEnvironmentState(); }
  void TearDown() override { ResetEnvironmentState(); }

  // The sample drawing with an embedded picture, as saved.
  std::string SavedSample(bool Compressed) {
    TKvdDrawingStore d;
    kvtest::FillSampleDrawing(d);
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    TPicRec p;
    // The picture is marked as embedded so that its data goes into the file; the cut and damaged
    // files then cover picture data too.
    p.Id = 77, p.Picture = std::make_shared<TPicture>(), p.Embedded = true;
    p.Picture->SetImage(image);
    d.Pictures.Append(p);
    TKvdSaveOptions options;
    options.Compressed = Compressed;
    SaveKvdFile(Dir.Path("s.kvd"), d.Refs(), options);
    return kvtest::FileBytes(Dir.Path("s.kvd"));
  }
  TScratchFolder Dir;
};

TEST_F(KvdReader, HeaderOnlyStopsAtTheSectionAfterTheHeader) {
  for (bool compressed : {false, true}) {
    const std::string file = SavedSample(compressed);
    TKvdDrawingStore d;
    TKvdReadOptions options;
    options.HeaderOnly = true;
    ASSERT_TRUE(LoadKvdBytes(file, d, options)) << compressed;
    EXPECT_EQ(d.Header.DrawingName, "平面図");
    EXPECT_EQ(d.Paper.Width, 420);
    EXPECT_EQ(d.DrawData.FrameShown, 0);
    EXPECT_EQ(d.Elements.Count(), 0);        // nothing after the header was read
    // The sample names this layer, as the summary test shows, so an empty name means that the
    // layer section was not reached.
    EXPECT_EQ(d.DrawData.Layers[3].Name, "");
    EXPECT_TRUE(d.AreaPolys.empty());        // and no closing step ran
  }
}

// The summary read stops where the elements begin: header, layers and areas (with
// their outlines) are there, no element, block or hatching record.
TEST_F(KvdReader, SummaryOnlyReadsTheAreasButNoRecords) {
  for (bool compressed : {false, true}) {
    const std::string file = SavedSample(compressed);
    TKvdDrawingStore d;
    TKvdReadOptions options;
    options.SummaryOnly = true;
    ASSERT_TRUE(LoadKvdBytes(file, d, options)) << compressed;
    EXPECT_EQ(d.Header.DrawingName, "平面図");
    EXPECT_EQ(d.DrawData.Layers[3].Name, "レイヤ3");
    ASSERT_EQ(d.Areas.size(), 3u);
    EXPECT_EQ(d.Areas[2].Name, "エリア2");
    // One outline for each area: unlike a header-only read, this one does leave the outlines
    // filled.
    EXPECT_EQ(d.AreaPolys.size(), 3u);
    EXPECT_EQ(d.Elements.Count(), 0);
    EXPECT_EQ(d.BlockRecs.Count(), 0);
    EXPECT_EQ(d.HatchRecs.Count(), 0);
    EXPECT_TRUE(d.Blocks.empty());
    EXPECT_EQ(d.Pictures.Count(), 0);
  }
}

TEST_F(KvdReader, FirstItemThatOpensNoSectionReadsNothing) {
  TMainPartBuilder b;
  // An item of code 0 opens a section, code 1 a part within it, and code 0 with the value 99 ends
  // the main part. Here an index item comes before any section, and the proper end behind it does
  // not save the read.
  b.Items().Int(100, 1), b.Items().Word(0, 99);
  TKvdDrawingStore d;
  EXPECT_FALSE(LoadKvdBytes(b.File(), d));
}

// Two kinds of empty record are told apart. Slot 2 is never mentioned, keeps kind 255 and survives
// packing, so record 3 stays at index 3; record 4 has a kind but no id and goes. Blocks have no
// such exception: their unnamed slot is dropped.
TEST_F(KvdReader, IndexGapLeavesAnUnfilledSlotThatPackingKeeps) {
  TMainPartBuilder b;
  TKvdItemWriter& w = b.Items();
  w.Word(0, 6), w.Word(1, 1);
  w.Int(100, 1), w.UInt(400, 10), w.Byte(150, CadKind::Line);
  w.Int(100, 3), w.UInt(400, 11), w.Byte(150, CadKind::Line);
  w.Int(100, 4), w.Byte(150, CadKind::Line);  // a kind but no entity id: removed
  w.Word(0, 3), w.Word(1, 1);
  // Block indexes start at 0, those of elements at 1. With 0 and 2 named, the block of index 2
  // moves up to position 1 once the gap is dropped.
  w.Int(100, 0), w.UInt(400, 4);
  w.Int(100, 2), w.UInt(400, 6);  // block 1 never named: dropped
  w.Word(0, 99);
  TKvdDrawingStore d;
  ASSERT_TRUE(LoadKvdBytes(b.File(), d));
  ASSERT_EQ(d.Elements.Count(), 3);
  EXPECT_EQ(d.Elements[1].Handle, 10u);
  EXPECT_EQ(d.Elements[2].Kind, 255);
  EXPECT_EQ(d.Elements[2].Handle, 0u);
  EXPECT_EQ(d.Elements[3].Handle, 11u);
  ASSERT_EQ(d.Blocks.size(), 2u);
  EXPECT_EQ(d.Blocks[1].BHandle, 6u);
}

TEST_F(KvdReader, ForeignSectionIsSteppedOverItemByItem) {
  TMainPartBuilder b;
  TKvdItemWriter& w = b.Items();
  // No section 42 is known, but an item's code tells how long its value is, so the reader can find
  // the next item. The index 5 in here must not grow the element list, which ends up with one
  // entry.
  w.Word(0, 42), w.Word(1, 1), w.Int(100, 5), w.Real(10, 1.0), w.Text(2, "他社");
  w.Word(0, 6), w.Word(1, 1), w.Int(100, 1), w.UInt(400, 1), w.Byte(150, CadKind::Point), w.Real(10, 2.5);
  w.Word(0, 99);
  TKvdDrawingStore d;
  ASSERT_TRUE(LoadKvdBytes(b.File(), d));
  ASSERT_EQ(d.Elements.Count(), 1);
  EXPECT_EQ(d.Elements[1].X, 2.5);
}

// The end item lies inside the zlib stream and no picture section was opened, so the reader must
// not look for plain items behind the stream.
TEST_F(KvdReader, CompressedFileEndsInsideTheZlibStreamWithoutTrailer) {
  TMainPartBuilder b;
  b.Items().Word(0, 1), b.Items().Word(1, 1), b.Items().Text(4, "圧縮"), b.Items().Word(0, 99);
  TKvdDrawingStore d;
  ASSERT_TRUE(LoadKvdBytes(b.CompressedFile(), d));
  EXPECT_EQ(d.Header.DrawingName, "圧縮");
}

TEST_F(KvdReader, ProgressIsReportedEveryFiftyItemsAndCanCancel) {
  const std::string file = SavedSample(true);
  std::vector<std::int64_t> positions;
  TKvdReadOptions options;
  // The total handed to the callback is this global and not a size the reader works out, so an
  // arbitrary number shows that it is passed on unchanged.
  KvdLoadProgressTotal = 1234;
  options.Progress = [&](std::int64_t Position, std::int64_t Total) {
    EXPECT_EQ(Total, 1234);
    positions.push_back(Position);
    // False lets the read go on; true, as returned on the third call below, cancels it.
    return false;
  };
  TKvdDrawingStore all;
  ASSERT_TRUE(LoadKvdBytes(file, all, options));
  ASSERT_GT(positions.size(), 20u);
  // The positions must rise strictly, also in a compressed file, or a progress display would stand
  // still or jump back.
  for (std::size_t i = 1; i < positions.size(); ++i) EXPECT_GT(positions[i], positions[i - 1]);

  int calls = 0;
  options.Progress = [&](std::int64_t, std::int64_t) { return ++calls == 3; };
  TKvdDrawingStore part;
  TKvdReadOutcome outcome;
  EXPECT_FALSE(LoadKvdBytes(file, part, options, &outcome));
  EXPECT_TRUE(outcome.Cancelled);
  // No further call may come after the one that cancelled.
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(part.AreaPolys.empty());  // cancelled: no closing step
}

TEST_F(KvdReader, TruncatedFileGivesFalse) {
  for (bool compressed : {false, true}) {
    const std::string file = SavedSample(compressed);
    TKvdDrawingStore whole;
    // The uncut file has to load first; otherwise a false result below would prove nothing about
    // the cut.
    ASSERT_TRUE(LoadKvdBytes(file, whole));
    // Every cut near the ends (headers, the zlib trailer, the picture trailer) and a
    // few hundred in between.
    for (std::size_t n = 0; n + 1 < file.size(); n += (n < 64 || n + 300 > file.size()) ? 1 : file.size() / 300) {
      TKvdDrawingStore d;
      EXPECT_FALSE(LoadKvdBytes(file.substr(0, n), d)) << (compressed ? "compressed" : "plain") << " cut at " << n;
    }
  }
}

TEST_F(KvdReader, DamagedBytesNeverCrash) {
  for (bool compressed : {false, true}) {
    const std::string file = SavedSample(compressed);
    // The start at 17 spares the head in front of the items, so that the damage reaches the
    // main-part reader instead of being turned away earlier. The step keeps the number of loads to
    // about 400 whatever the file's size.
    for (std::size_t at = 17; at < file.size(); at += 1 + file.size() / 400) {
      std::string damaged = file;
      // The exclusive or flips four bits, so the byte differs from the saved one whatever its
      // value was.
      damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
      TKvdDrawingStore d;
      LoadKvdBytes(damaged, d);  // any result, but a clean one
      // The call takes no store, so it concerns state kept outside d; it is reset here so that one
      // damaged load cannot affect the next.
      ResetStrPool();
    }
  }
}

TEST_F(KvdReader, DamagedZlibDataGivesFalse) {
  std::string file = SavedSample(true);
  // Both bytes lie well beyond the 17-byte head, and inverting all their bits is certain to change
  // them, so the failure has to come from the packed data.
  file[40] = static_cast<char>(file[40] ^ 0xFF);
  file[41] = static_cast<char>(file[41] ^ 0xFF);
  TKvdDrawingStore d;
  EXPECT_FALSE(LoadKvdBytes(file, d));
}

// Each case names an index or a length that a file of a few dozen bytes cannot back up. The reader
// has to refuse it before reserving memory for it, both in plain files, whose size is known, and
// in a zlib stream, whose unpacked size is not.
TEST_F(KvdReader, CountsAndIndexesBeyondTheDataAllocateNothing) {
  struct TCase {
    const char* Name;
    void (*Build)(TKvdItemWriter&);
  };
  const TCase cases[] = {
      {"element index", [](TKvdItemWriter& w) { w.Word(0, 6), w.Word(1, 1), w.Int(100, 2000000000); }},
      {"block index", [](TKvdItemWriter& w) { w.Word(0, 3), w.Word(1, 1), w.Int(100, 0x7FFFFFF0); }},
      {"hatch index", [](TKvdItemWriter& w) { w.Word(0, 4), w.Word(1, 1), w.Int(100, 100000000); }},
      {"picture index", [](TKvdItemWriter& w) { w.Word(0, 7), w.Word(1, 1), w.Int(100, 50000000); }},
      {"guide index", [](TKvdItemWriter& w) { w.Word(0, 2), w.Word(1, 6), w.Int(100, 300000000); }},
      {"picture length", [](TKvdItemWriter& w) {
         // The length is close to the top of the unsigned 32-bit range; taken as a signed number
         // it would be -16 and could slip past a plain upper limit.
         w.Word(0, 7), w.Word(1, 1), w.Int(100, 1), w.UInt(400, 1), w.Byte(150, 0), w.UInt(440, 0xFFFFFFF0u);
         w.Bare(650);
       }},
      {"skipped data", [](TKvdItemWriter& w) { w.Word(0, 6), w.UInt(440, 0x7FFFFFFFu), w.Bare(651); }},
  };
  for (const TCase& c : cases) {
    for (bool compressed : {false, true}) {
      TMainPartBuilder b;
      c.Build(b.Items());
      // A proper end item follows, so a false result is due to the oversized number and not to a
      // missing end.
      b.Items().Word(0, 99);
      TKvdDrawingStore d;
      EXPECT_FALSE(LoadKvdBytes(compressed ? b.CompressedFile() : b.File(), d)) << c.Name;
      // Capacity is checked and not the count, because memory reserved for entries that were never
      // added shows up only there.
      EXPECT_LT(d.Elements.Capacity() + d.Hatchings.Capacity() + d.Pictures.Capacity() + d.Guides1.Capacity(), 100)
          << c.Name;
      EXPECT_LT(d.Blocks.capacity(), 100u) << c.Name;
    }
  }
}

TEST_F(KvdReader, StringPoolCountBeyondTheDataReadsWhatIsThere) {
  TMainPartBuilder b;
  TKvdItemWriter& w = b.Items();
  w.Word(0, 2), w.Word(1, 9);
  // The pool is no ordinary item list: its code 700 and the count are written straight to the
  // stream, followed by the text lines.
  w.Stream().WriteU16(700), w.Stream().WriteI32(0x7FFFFFF0);
  // One entry of five bytes, the id 1, the byte 8, an x and the line end, stands against a count
  // of over two thousand million. The reader has to stop where the data ends.
  w.Stream().WriteExact("1\x08x\r\n", 5);
  for (bool compressed : {false, true}) {
    TKvdDrawingStore d;
    EXPECT_FALSE(LoadKvdBytes(compressed ? b.CompressedFile() : b.File(), d));
  }
}

// An index item at or beyond a list's count grows the list with zero-filled entries,
// whatever data follows: the smallest file of that kind, 63 bytes plain, reads.
TEST_F(KvdReader, IndexGapGrowsTheListWhateverFollows) {
  TMainPartBuilder b;
  TKvdItemWriter& w = b.Items();
  w.Word(0, 1), w.Word(1, 1), w.Word(0, 5), w.Word(1, 1), w.Int(100, 0);
  w.Word(0, 6), w.Word(1, 1), w.Int(100, 1), w.Int(100, 3), w.Word(0, 99);
  // The size is 17 bytes of head, seven word items of 4 bytes (code and value, 2 each) and three
  // int items of 6, so 17 + 28 + 18 = 63. A change to the item sizes or the head shows here first.
  ASSERT_EQ(b.File().size(), 63u);
  for (bool compressed : {false, true}) {
    TKvdDrawingStore d;
    ASSERT_TRUE(LoadKvdBytes(compressed ? b.CompressedFile() : b.File(), d)) << compressed;
    ASSERT_EQ(d.Elements.Count(), 3) << compressed;
    // Index 2 was skipped and has nothing but the fill: kind 255 and no id. Packing leaves such a
    // slot alone, which is why the count is 3.
    EXPECT_EQ(d.Elements[2].Kind, 255) << compressed;
    EXPECT_EQ(d.Elements[2].Handle, 0u) << compressed;
  }
}

// The same rule for every list an index item grows, in the zlib stream and in the
// plain picture trailer alike.
TEST_F(KvdReader, IndexGapsInEveryListAreZeroFilled) {
  // Build writes the items of one section with a gap before or between its indexes, and Check
  // looks at both the count and the entries around the gap. The end item is added by the loop and
  // must not be written by Build.
  struct TCase {
    const char* Name;
    void (*Build)(TKvdItemWriter&);
    bool (*Check)(const TKvdDrawingStore&);
  } cases[] = {
      {"pictures", [](TKvdItemWriter& w) { w.Word(0, 7), w.Word(1, 1), w.Int(100, 3), w.UInt(400, 9); },
       [](const TKvdDrawingStore& d) {
         return d.Pictures.Count() == 3 && d.Pictures[3].Id == 9 && d.Pictures[1].Id == 0 && d.Pictures[2].Id == 0;
       }},
      {"guides", [](TKvdItemWriter& w) { w.Word(0, 2), w.Word(1, 6), w.Int(100, 4), w.Real(10, 2.5); },
       [](const TKvdDrawingStore& d) {
         return d.Guides1.Count() == 4 && d.Guides1[4].Position == 2.5 && d.Guides1[1].Position == 0;
       }},
      {"second guides", [](TKvdItemWriter& w) { w.Word(0, 2), w.Word(1, 7), w.Int(100, 2), w.Real(10, -1); },
       [](const TKvdDrawingStore& d) { return d.Guides2.Count() == 2 && d.Guides2[2].Position == -1; }},
      {"block element records",
       [](TKvdItemWriter& w) {
         // The owning block is written first, with an index and an id of its own; part 2 of the
         // section then holds the element records, whose indexes start at 1.
         w.Word(0, 3), w.Word(1, 1), w.Int(100, 0), w.UInt(400, 4);
         w.Word(1, 2), w.Int(100, 5), w.UInt(400, 8), w.Byte(150, CadKind::Point);
       },
       [](const TKvdDrawingStore& d) {
         return d.BlockRecs.Count() == 5 && d.BlockRecs[1].Kind == 255 && d.BlockRecs[5].Handle == 8;
       }},
      {"hatchings", [](TKvdItemWriter& w) { w.Word(0, 4), w.Word(1, 1), w.Int(100, 3), w.Real(30, 1.5); },
       [](const TKvdDrawingStore& d) {
         return d.Hatchings.Count() == 3 && d.Hatchings[3].D1 == 1.5 && d.Hatchings[2].D1 == 0;
       }},
      {"hatch element records",
       [](TKvdItemWriter& w) { w.Word(0, 4), w.Word(1, 2), w.Int(100, 4), w.UInt(400, 2), w.Byte(150, CadKind::Line); },
       [](const TKvdDrawingStore& d) {
         // Skipped hatch records have kind 0, whereas skipped elements and block records have 255.
         return d.HatchRecs.Count() == 4 && d.HatchRecs[4].Handle == 2 && d.HatchRecs[1].Kind == 0;
       }},
      {"blocks", [](TKvdItemWriter& w) { w.Word(0, 3), w.Word(1, 1), w.Int(100, 2), w.UInt(400, 6); },
       [](const TKvdDrawingStore& d) { return d.Blocks.size() == 1 && d.Blocks[0].BHandle == 6; }},
      {"elements, many",
       [](TKvdItemWriter& w) { w.Word(0, 6), w.Word(1, 1), w.Int(100, 1), w.UInt(400, 1), w.Int(100, 40); },
       [](const TKvdDrawingStore& d) { return d.Elements.Count() == 40 && d.Elements[39].Kind == 255; }},
  };
  for (const TCase& c : cases) {
    TMainPartBuilder b;
    c.Build(b.Items());
    b.Items().Word(0, 99);
    TKvdDrawingStore plain;
    ASSERT_TRUE(LoadKvdBytes(b.File(), plain)) << c.Name;
    EXPECT_TRUE(c.Check(plain)) << c.Name;
    // Compressed, the picture trailer follows the zlib stream as plain items.
    TMainPartBuilder z, trailer;
    std::string after;
    // The picture section is opened as the last item inside the zlib stream, and its contents
    // follow outside it. Build writes both in one go, so this case is written out by hand in two
    // parts.
    if (std::string(c.Name) == "pictures") {
      z.Items().Word(0, 7);
      trailer.Items().Word(1, 1), trailer.Items().Int(100, 3), trailer.Items().UInt(400, 9), trailer.Items().Word(0, 99);
      // File() puts the head in front of the items; cutting it off leaves the bare items that
      // belong behind the zlib stream.
      after = trailer.File().substr(KvdMainPartOffset);
    } else {
      c.Build(z.Items());
      z.Items().Word(0, 99);
    }
    TKvdDrawingStore packed;
    ASSERT_TRUE(LoadKvdBytes(z.CompressedFile(after), packed)) << c.Name;
    EXPECT_TRUE(c.Check(packed)) << c.Name;
  }
}

// A list takes a fixed allowance of skipped entries in one read, in one gap or in
// many; a file asking for more is damaged and allocates nothing for the excess.
TEST_F(KvdReader, EachListHasAFixedAllowanceOfSkippedEntries) {
  // With an allowance of A, the indexes 1 and A + 2 skip 2 to A + 1, exactly A entries, and one
  // index higher is too many. Split in two, A/2 + 1 skips A/2 entries and A + 2 the remaining A -
  // A/2, so the gaps are added up over the whole read and not judged singly.
  struct TCase {
    const char* Name;
    std::vector<std::int64_t> Indexes;  // element indexes, in order
    bool Reads;
  } cases[] = {
      {"the whole allowance at once", {1, 1 + cKvdGapAllowance + 1}, true},
      {"one more", {1, 1 + cKvdGapAllowance + 2}, false},
      {"in two gaps", {cKvdGapAllowance / 2 + 1, cKvdGapAllowance + 2}, true},
      {"two gaps one more", {cKvdGapAllowance / 2 + 1, cKvdGapAllowance + 3}, false},
      {"filled entries cost nothing", {1, 2, 3, 4, 5 + cKvdGapAllowance}, true},
  };
  for (const TCase& c : cases)
    for (bool compressed : {false, true}) {
      TMainPartBuilder b;
      TKvdItemWriter& w = b.Items();
      w.Word(0, 6), w.Word(1, 1);
      for (std::int64_t index : c.Indexes) w.Int(100, static_cast<std::int32_t>(index));
      w.Word(0, 99);
      TKvdDrawingStore d;
      EXPECT_EQ(LoadKvdBytes(compressed ? b.CompressedFile() : b.File(), d), c.Reads) << c.Name;
      if (c.Reads) {
        // The skipped slots stay in the list, so the count equals the last index given.
        EXPECT_EQ(d.Elements.Count(), c.Indexes.back()) << c.Name;
      } else {
        // Growth from an index accepted earlier may remain, but the index that went over the
        // allowance must not have added its entries.
        EXPECT_LE(d.Elements.Count(), cKvdGapAllowance + 1) << c.Name;
      }
    }
  // The allowance is per list: elements and pictures may each use all of theirs.
  TMainPartBuilder b;
  TKvdItemWriter& w = b.Items();
  // As the first index, this one skips 1 to A, the full allowance. A counter shared between the
  // lists would refuse the pictures that follow.
  const auto last = static_cast<std::int32_t>(1 + cKvdGapAllowance);
  w.Word(0, 6), w.Word(1, 1), w.Int(100, last);
  w.Word(0, 7), w.Word(1, 1), w.Int(100, last), w.Word(0, 99);
  TKvdDrawingStore d;
  ASSERT_TRUE(LoadKvdBytes(b.File(), d));
  EXPECT_EQ(d.Elements.Count(), last);
  EXPECT_EQ(d.Pictures.Count(), last);
}

TEST_F(KvdReader, UnknownItemCodeEndsTheReadButTheArraysAreCompleted) {
  TMainPartBuilder b;
  TKvdItemWriter& w = b.Items();
  w.Word(0, 6), w.Word(1, 1);
  w.Int(100, 1), w.Byte(150, CadKind::Line);  // no entity id: packed away
  w.Int(100, 2), w.UInt(400, 3), w.Byte(150, CadKind::Line), w.Byte(153, 4);
  // Code 600 stands for no known type, so the length of its value is unknown and the next item
  // cannot be found. The read ends here with false, and the end item below is not reached.
  w.Bare(600);
  w.Word(0, 99);
  TKvdDrawingStore d;
  EXPECT_FALSE(LoadKvdBytes(b.File(), d));
  // The record without an id is gone and the second has moved to index 1 with its area number, so
  // packing ran in spite of the failure.
  ASSERT_EQ(d.Elements.Count(), 1);
  EXPECT_EQ(d.Elements[1].Handle, 3u);
  EXPECT_EQ(d.Elements[1].Box.AreaNo, 4);
  // No area was written, so this one entry comes from the closing steps, which run after a failed
  // read too, though not after a cancelled one.
  EXPECT_EQ(d.AreaPolys.size(), 1u);
}

TEST_F(KvdReader, PictureDataIsNeverReadAsItems) {
  TMainPartBuilder b;
  TKvdItemWriter& w = b.Items();
  w.Word(0, 7), w.Word(1, 1);
  w.Int(100, 1), w.UInt(400, 5), w.Byte(150, 3), w.UInt(440, 6), w.Bare(650);
  // Taken as items, these bytes would be code 0 with the value 99, the end of the main part, and
  // then the unknown code 600. The read would stop early and the second picture would never be
  // seen.
  w.Stream().WriteExact("\x00\x00\x63\x00\x58\x02", 6);  // looks like items; is data of a kind 3 picture
  w.Int(100, 2), w.UInt(400, 6), w.Byte(150, 1), w.UInt(440, 4), w.Bare(650);
  w.Stream().WriteExact("\x00\x00\x00\x00", 4);  // kind 1 data that is no metafile
  w.Word(0, 99);
  TKvdDrawingStore d;
  EXPECT_FALSE(LoadKvdBytes(b.File(), d));  // the second picture does not decode
  // The test leaves open whether the second picture's entry remains after the failure; the first
  // one must be there, with its id but without embedded data.
  ASSERT_GE(d.Pictures.Count(), 1);
  EXPECT_EQ(d.Pictures[1].Id, 5u);
  EXPECT_FALSE(d.Pictures[1].Embedded);
}

}  // namespace
