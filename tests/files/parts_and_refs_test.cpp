// Parts files saved and read back, old parts files, and external references to them.
#include <gtest/gtest.h>

#include <QImage>

#include "files/external_refs.h"
#include "files/parts_file.h"
#include "files/raw_layout_writer.h"
#include "model/environment/environment_reset.h"
#include "model/environment/line_patterns.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"
#include "platform/picture.h"
#include "platform/scratch_folder.h"

namespace {

class PartsFiles : public ::testing::Test {
protected:
  // The environment and the reference readers are global, so both are reset on either side of a
  // test; what one test sets would otherwise reach the next.
  void SetUp() override {
    ResetEnvironmentState();
    ResetExternalRefReaders();
  }
  void TearDown() override {
    ResetExternalRefReaders();
    ResetEnvironmentState();
  }

  // A drawing with a selected line in area 1 at 1/50 and a selected insert of a block
  // holding one line.
  void SaveSample(const std::string& Name, std::uint16_t LineType = 1) {
    TAry_CadCutArea areas(2);
    areas[1].ScaleDen = 50;
    areas[1].Scale = 1.0;
    TAry_CadRec elements, blockRecs;
    TCadRec& line = elements.Append();
    line.Kind = CadKind::Line;
    line.Handle = 5;
    line.Attr.ParentNo = 1;
    line.Attr.Tag = 1;
    line.Attr.LStyle = LineType;
    line.X1 = 10;
    line.Y1 = 10;
    line.X2 = 12;
    line.Y2 = 10;
    TCadRec& ins = elements.Append();
    ins.Kind = CadKind::Insert;
    // Handle 7 ties three things together: this insert, the entry in blocks and the content record
    // that names it as owner. They have to change together.
    ins.BHandle = 7;
    ins.BX = 20;
    ins.BY = 10;
    ins.Attr.Tag = 1;
    elements.Append().Kind = CadKind::Point;  // not selected
    TCadRec& content = blockRecs.Append();
    content.Kind = CadKind::Line;
    content.OwnerBHandle = 7;
    content.X2 = 1;
    TAry_BlockG blocks(1);
    blocks[0].BHandle = 7;
    // Blocks are indexed from 0 but records from 1, so a block of one line starts and ends at
    // record 1.
    blocks[0].FirstRec = blocks[0].LastRec = 1;
    TStrPool pool;
    TAry_PicRec pictures;
    std::uint32_t nextId = 10, nextPic = 0;
    std::int32_t nextGroup = 0;
    TPartsSource s;
    s.PaintBox = &View;
    s.Areas = &areas;
    s.BaseX = 10;
    s.BaseY = 10;
    s.DrawingName = "部品";
    s.Memo = "メモ";
    s.NextId = &nextId;
    s.NextPicId = &nextPic;
    s.NextGroup = &nextGroup;
    s.Pool = &pool;
    s.Pictures = &pictures;
    s.Blocks = &blocks;
    s.BlockRecs = &blockRecs;
    s.Elements = &elements;
    SavePartsFile(Dir.Path(Name), s);
  }

  // Members are constructed in this order and each needs the one before: Canvas takes the address
  // of Image, and View is built on Canvas.
  QImage Image{64, 64, QImage::Format_RGB32};
  TCanvas Canvas{&Image};
  TPlainPaintBoxView View{Canvas, 1.0};
  TScratchFolder Dir;
};

TEST_F(PartsFiles, SavedAtFullScaleFromTheBasePointWithInsertsExploded) {
  SaveSample("p.kvp");
  const std::string bytes = Dir.Get("p.kvp");
  ASSERT_GE(bytes.size(), 16u);
  // The signature is a length-prefixed string, 0x0a for its ten characters, hence 11 bytes.
  EXPECT_EQ(bytes.substr(0, 11), std::string("\x0aKivadoKVP.", 11));
  EXPECT_EQ(bytes.substr(11, 5), std::string("\xe8\x03\x00\x00\x01", 5));
  TPartsData parts;
  ASSERT_EQ(LoadPartsFile(Dir.Path("p.kvp"), TPartsLoadArgs(), parts), 1000);
  EXPECT_EQ(parts.Memo, "メモ");
  ASSERT_EQ(parts.Elements.Count(), 2);
  const TCadRec& line = parts.Elements[1];
  EXPECT_DOUBLE_EQ(line.X1, 0);  // the base point (10, 10) scaled with it: 500, 500
  // 12 * 50 less the base 10 * 50 leaves 100, so the line of length 2 is saved at full size.
  EXPECT_DOUBLE_EQ(line.X2, 100);
  EXPECT_EQ(line.Attr.ParentNo, 0);
  EXPECT_EQ(parts.Elements[2].Kind, CadKind::Line);  // the insert, exploded
  EXPECT_TRUE(parts.Blocks.empty());
  TPartsLoadArgs headerOnly;
  headerOnly.HeaderOnly = true;
  // parts still holds the two elements of the full load, so this also checks that a load clears
  // its target first.
  ASSERT_EQ(LoadPartsFile(Dir.Path("p.kvp"), headerOnly, parts), 1000);
  EXPECT_EQ(parts.Elements.Count(), 0);
  EXPECT_EQ(parts.Memo, "メモ");
  // A negative version field would come back as a negative result of no known kind.
  std::string huge = bytes;
  huge.replace(11, 4, std::string("\xe8\x03\x00\xf0", 4));
  Dir.Put("huge.kvp", huge);
  EXPECT_EQ(LoadPartsFile(Dir.Path("huge.kvp"), TPartsLoadArgs(), parts), KvpLoad::TooNew);
}

TEST_F(PartsFiles, OldVersion800IsPlacedAtTheOffsetAndScale) {
  kvtest::TRawWriter w;
  // Each short string is padded to its room. The last two doubles are the base point (5, 5), which
  // loading subtracts before it scales and shifts.
  w.Short("8.0.00", 10).Short("old", 255).Short("", 20).Short("", 20).Counted("名前").Counted("").F64(5).F64(5);
  w.Pool("");
  w.I32(2);
  // A line from (5, 5) to (15, 5), then a vertex of a run: the vertex alone takes the
  // attribute block of the record before it only when that is a vertex.
  w.U8(0).Zeros(56).U8(CadKind::Line).F64(5).F64(5).F64(0).F64(15).F64(5).F64(0).U8(0).U8(0).U8(0).F32(1).F32(1);
  // The 14, 4 and 38 bytes make up the 56-byte attribute block, with group 3 at offset 14.
  w.U8(0).Zeros(14).I32(3).Zeros(38).U8(CadKind::Vertex).U8(1).U8(0).U8(0).F64(5).F64(7).F64(0);
  w.F64(0).F64(0).F64(0).F64(0).F64(0).F64(0).F64(0);
  Dir.Put("old.kvp", w.Bytes);
  TPartsLoadArgs args;
  args.OffsetX = 100;
  args.OffsetY = 50;
  args.Scale = 2;
  TPartsData parts;
  ASSERT_EQ(LoadPartsFile(Dir.Path("old.kvp"), args, parts), 800);
  EXPECT_EQ(parts.DrawingName, "名前");
  ASSERT_EQ(parts.Elements.Count(), 2);
  EXPECT_DOUBLE_EQ(parts.Elements[1].X1, 100);
  EXPECT_DOUBLE_EQ(parts.Elements[1].Y1, 50);
  // A coordinate becomes (value - base) * Scale + offset: (15 - 5) * 2 + 100 = 120, and for the
  // vertex's Y (7 - 5) * 2 + 50 = 54.
  EXPECT_DOUBLE_EQ(parts.Elements[1].X2, 120);
  EXPECT_DOUBLE_EQ(parts.Elements[2].Y, 54);
  EXPECT_EQ(parts.Elements[2].Attr.Group, 3);  // its own block: the line before is no vertex
  EXPECT_EQ(parts.LastGroupNo, 3);
  EXPECT_EQ(LoadPartsFile(Dir.Path("none.kvp"), args, parts), KvpLoad::OpenFailed);
  EXPECT_EQ(LoadPartsFile("", args, parts), KvpLoad::NoName);
  // The literal is split so that the hex escape does not swallow the 9 as another digit. The
  // explicit length keeps the four NULs: 1 + 6 + 4 = 11.
  Dir.Put("x.kvp", std::string("\x06" "9.1.23" "\0\0\0\0", 11));
  EXPECT_EQ(LoadPartsFile(Dir.Path("x.kvp"), args, parts), KvpLoad::TooNew);
}

// Old parts hold the records of old drawings of the same version: ellipses and curve
// handles from version 400, line gaps as singles until 900. A record after each pins
// that the fields before it were taken at their width.
TEST_F(PartsFiles, OldPartsRecordsHaveTheFieldsOfTheirVersion) {
  for (std::uint32_t v : {400u, 800u}) {
    SCOPED_TRACE(v);
    // The attribute block takes 36 bytes at version 400 and 56 at 800; a wrong size here shifts
    // each field behind it.
    const std::size_t oldAttr = v >= 800 ? 56 : 36;
    kvtest::TRawWriter w;
    w.Short(std::to_string(v / 100) + ".0.00", 10).Short("", 255).Short("", 20).Short("", 20);
    w.Counted("").Counted("").F64(0).F64(0).Pool("");
    w.I32(4);
    const auto endShapes = [&] {
      if (v >= 800) w.U8(0);
      w.U8(0).U8(0).F32(0).F32(0);
    };
    w.U8(0).Zeros(oldAttr).U8(CadKind::Circle).F64(10).F64(20).F64(0).F64(5).F64(0).F64(1);
    endShapes();
    w.F64(0.5).F64(0.25);  // rotation and axis ratio
    w.U8(0).Zeros(oldAttr).U8(CadKind::Vertex).U8(2).U8(0).U8(0).F64(3).F64(4).F64(0);
    if (v >= 800) w.F64(0).F64(0).F64(0);
    w.F64(9).F64(9).F64(9).F64(9);  // the handles
    if (v >= 800) w.Box(TCadBox());
    w.U8(0).Zeros(oldAttr).U8(CadKind::Text).F64(1).F64(2).F64(0).F64(3).F64(4);
    // From 800 a text carries its line gaps, 0.5 and 0.75 as singles. At 400 the file has no such
    // field, and the load is expected to set LineGap2 to 0.25.
    if (v >= 800) w.F64(0).U8(1).F32(0.5f).F32(0.75f);
    w.U8(0).U8(0).U8(1).F32(2).F32(2).F32(2);
    if (v >= 800) w.F64(0).F64(1).U8(0).U8(0).U8(0);
    else w.F32(0);
    w.I32(0).I32(0);
    w.U8(0).Zeros(oldAttr).U8(CadKind::Line).F64(0).F64(0).F64(0).F64(77).F64(1).F64(0);
    endShapes();
    Dir.Put("old.kvp", w.Bytes);
    TPartsData parts;
    ASSERT_EQ(LoadPartsFile(Dir.Path("old.kvp"), TPartsLoadArgs(), parts), static_cast<std::int32_t>(v));
    ASSERT_EQ(parts.Elements.Count(), 4);
    EXPECT_DOUBLE_EQ(parts.Elements[1].Slant, 0.5);
    EXPECT_DOUBLE_EQ(parts.Elements[1].FlatRatio, 0.25);
    EXPECT_DOUBLE_EQ(parts.Elements[2].InX, v >= 800 ? 9 : 3);  // below 800 they sit on the vertex
    EXPECT_DOUBLE_EQ(parts.Elements[3].LineGap2, v >= 800 ? 0.75 : 0.25);
    EXPECT_DOUBLE_EQ(parts.Elements[4].X2, 77);
  }
}

// Owns the parts of a drawing that a TExternalRefDrawing merely points to. The result of Refs() is
// usable while this object stays where it is, and changes made through it show up here.
struct TRefDrawing {
  TDrawData Env;
  TAry_CadRec Elements, BlockRecs;
  TStrPool Pool;
  TKvdIdCounters Ids;
  TAry_PicRec Pictures;
  TAry_BlockG Blocks;
  TExternalRefDrawing Refs() {
    TExternalRefDrawing r;
    r.DrawData = &Env;
    r.Elements = &Elements;
    r.BlockRecs = &BlockRecs;
    r.StringPool = &Pool;
    r.Ids = &Ids;
    r.Pictures = &Pictures;
    r.Blocks = &Blocks;
    return r;
  }
  void AddRef(std::uint32_t Id, const std::string& Name, const std::string& Path) {
    TBlockG b;
    b.BHandle = Id;
    b.External = true;
    b.Name = Name;
    b.FileName = Path;
    Blocks.push_back(b);
  }
};

TEST_F(PartsFiles, ReferencesReloadWithoutDuplicatesAndCountFailures) {
  IniLinePatCount = 1;
  IniLinePats[1].No = 5;
  IniLinePats[1].DataName = "一点鎖線";
  SaveSample("ref.kvp", 5);
  TRefDrawing d;
  d.Env.LinePatCount = 2;
  d.Env.LinePats[1].No = 1;
  d.Env.LinePats[2].No = 249;
  // The name contains 窓A| but does not begin with it. Clearing the patterns of reference 窓A has to
  // compare from the start of the name, or this one of the drawing would go too.
  d.Env.LinePats[2].DataName = "大窓A|残る";
  d.AddRef(1, "窓A", Dir.Path("ref.kvp"));
  d.AddRef(2, "窓B", Dir.Path("elsewhere/ref.kvp"));  // moved beside the drawing
  d.AddRef(3, "図", Dir.Path("plan.dxf"));
  Dir.Put("plan.dxf", "0\nEOF\n");  // no DXF reader registered: a failure
  TPicRec& missing = d.Pictures.Append();
  missing.Id = 1;
  missing.FileName = Dir.Path("gone.png");
  // The second pass must replace what the first brought in: four records again, not eight, four
  // patterns, not six, and failures counted afresh.
  for (int pass = 0; pass < 2; ++pass) {
    RefreshExternalRefs(nullptr, Dir.Path("drawing.kvd"), TExternalRefSelection(), &View, d.Refs());
    EXPECT_EQ(ExternalRefFailures, 2);
    ASSERT_EQ(d.BlockRecs.Count(), 4);
    EXPECT_EQ(d.BlockRecs[1].OwnerBHandle, 1u);
    EXPECT_EQ(d.BlockRecs[3].OwnerBHandle, 2u);
    // Both references read the same file, so the handles stored in it cannot be kept for both.
    EXPECT_NE(d.BlockRecs[1].Handle, d.BlockRecs[3].Handle);
    EXPECT_EQ(d.Blocks[1].FileName, Dir.Path("ref.kvp"));
    EXPECT_TRUE(d.Blocks[0].Loaded);
    EXPECT_FALSE(d.Blocks[2].Loaded);
    ASSERT_EQ(d.Env.LinePatCount, 4);
    EXPECT_EQ(d.Env.LinePats[2].DataName, "大窓A|残る");
    EXPECT_EQ(d.Env.LinePats[3].DataName, "窓A|一点鎖線");
    // Imported patterns are numbered from 300 on, although 249 is the highest number in use.
    EXPECT_EQ(d.Env.LinePats[3].No, 300);
    EXPECT_EQ(d.Env.LinePats[4].DataName, "窓B|一点鎖線");
    EXPECT_EQ(d.Env.LinePats[4].No, 301);
    // Style 5 of the file is rewritten to the number its pattern got in this drawing, separately
    // for each reference.
    EXPECT_EQ(d.BlockRecs[1].Attr.LStyle, 300);
    EXPECT_EQ(d.BlockRecs[3].Attr.LStyle, 301);
  }
}

}  // namespace
