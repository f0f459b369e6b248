// The JWW and JWC exports of one drawing that holds every kind the writers know (end
// shapes, point markers, ellipses, curved and filled polylines, vertical and
// multi-line texts, kept and expanded blocks nested in arrays, a clipped area, a
// picture, a drawing origin off the sheet's centre), pinned by the SHA-1 of every
// file written: the writers' speed-ups must leave each file byte for byte as it was.
// The time stamp of a block definition is zeroed before the digest is taken.
#include <QCryptographicHash>
#include <QImage>

#include <QDir>

#include <cstdint>
#include <ctime>
#include <random>

#include "jww_write_test_support.h"
#include "platform/picture.h"
#include "support/sample_files.h"

using namespace kvtest;

namespace {

// Builds drawings in the records, blocks, areas and settings inherited from the fixture, writes
// them in many option combinations and compares a digest of each file with a pinned table. The
// drawings come from a fixed list of elements, from a seeded random generator or from sample files
// read in. DigestOf runs one write and blanks its time stamps; the results gather as pairs of file
// name and digest, in the order of the writes. That order is part of the check, since the tables
// are compared entry by entry. Because the digests cover whole files, adding, dropping or
// reordering an element or a random draw can change every entry of that drawing.
class JwWriterGoldenTest : public JwwWriteTest {
protected:
  // Blocks, areas and pictures are referred to by number, so the order of the Add calls matters:
  // the inserts of 1 and 2 mean door and window, and a ParentNo of 1 means the one area added
  // here.
  void BuildGoldenDrawing() {
    WEnv.Origin.X = 3.25;
    WEnv.Origin.Y = -1.5;
    std::uint8_t code = 1;
    // The code runs from 1 to 13 while the other end gets 14 - code, 13 down to 1, so each shape
    // occurs at both ends; at k = 6 both ends have 7. The lines rise by 6 + k over a width of 4,
    // so each has its own angle.
    for (int k = 0; k < 13; ++k, ++code) {  // every end shape, at both ends and several angles
      TCadRec& l = AddLine(5 + 7 * k, 20, 9 + 7 * k, 26 + k);
      l.Edge1 = code, l.EdgeSize1 = 2;
      l.Edge2 = static_cast<std::uint8_t>(14 - code), l.EdgeSize2 = 1.5;
      l.Attr.PenNo = static_cast<std::uint8_t>(1 + k % 8);
      l.Attr.Layer = static_cast<std::uint8_t>(k * 17);
    }
    for (std::uint8_t m = 0; m <= 6; ++m) AddPoint(10 + 6 * m, 40, m).DotAngle = 0.3 * m;
    // Runs from 350 to 10 degrees, so the end angle is below the start angle and the arc passes
    // through zero.
    TCadRec& arc = AddArc(80, 80, 10, Deg(350), Deg(10));
    arc.Edge1 = 1, arc.EdgeSize1 = 2, arc.Edge2 = 12, arc.EdgeSize2 = 3;
    TCadRec& ellipse = AddArc(60, 90, 12, Deg(20), Deg(250));
    ellipse.FlatRatio = 0.4, ellipse.Slant = Deg(30);
    TCadRec& whole = AddArc(40, 100, 6, 0, 2 * Pi);
    whole.FlatRatio = 0.5, whole.Slant = Deg(-15);
    AddArc(100, 50, 5, 0, 2 * Pi).Attr.FillPtn = FillPattern::Solid;
    TCadRec& rect = Add(CadKind::Rectangle);
    rect.X1 = 10, rect.Y1 = 180, rect.X2 = 30, rect.Y2 = 200;
    TCadRec& oval = Add(CadKind::Oval);
    oval.X1 = 40, oval.Y1 = 180, oval.X2 = 70, oval.Y2 = 195;
    AddText(20, 150, "一行目\\P二行目", 3.5);
    TCadRec& vertical = AddText(120, 150, "縦書きABC", 4);
    // A leading @ in a font name is the Windows way to ask for the face with glyphs turned for
    // vertical writing.
    vertical.FontId = StrPoolAdd(WPool, "@ＭＳ ゴシック");
    vertical.Posi = 5;
    vertical.Angle = Deg(30);
    TCadRec& styled = AddText(120, 120, "style 2", 3);
    styled.TextIniID = 2;
    styled.Posi = 9;
    AddRun({{150, 10}, {170, 10}, {175, 20}, {160, 30}, {150, 20}}, VertexFlag::LastClosed, true);
    AddRun({{150, 60}, {170, 60}, {180, 70}}, VertexFlag::LastOpen);
    AddRun({{190, 10}, {200, 30}, {215, 12}}, VertexFlag::LastOpen);
    // Records count from 1, so Count() is the last one and Count() - 1 the middle of the three
    // vertices. That vertex lies at x = 200, which puts the two handles 5 to either side of it.
    WRecs[WRecs.Count() - 1].InX = 195, WRecs[WRecs.Count() - 1].OutX = 205;  // curved through the middle
    AddLine(0, 0, 50, 50).Attr.LStyle = LineStyle::Auxiliary;
    AddBlock("door");
    AddLine(0, 0, 3, 4, 1);
    AddArc(1, 1, 1, 0, Pi, 1);
    AddText(0, -2, "扉", 1.5, 1);
    AddBlock("window", false);
    AddArc(0, 0, 2, 0, Pi, 2);
    AddPoint(1, 1, 3, 2);
    // Puts the door inside the window block, at half its width. The window inserted below with an
    // XScale of 2 therefore shows its door at 2 * 0.5 = 1 along x.
    AddInsert(1, 0, 0, 2).XScale = 0.5;
    AddInsert(1, 200, 100);
    TCadRec& turned = AddInsert(1, 220, 100);
    // An array of 3 by 2, so six doors from one record, with the whole turned by 15 degrees.
    turned.XLine = 3, turned.YLine = 2, turned.XPitch = 6, turned.YPitch = 8, turned.Box.Angle = Deg(15);
    TCadRec& nested = AddInsert(2, 240, 130);
    nested.XScale = 2, nested.YScale = 1.5, nested.XLine = 2, nested.XPitch = 10;
    AddArea("1,x,area", 20, 200, 150, 50, 40);
    for (TCadRec* r : {&AddLine(190, 160, 230, 160), &AddArc(215, 170, 8, 0, Pi), &AddPoint(205, 155, 1),
                       &AddText(210, 165, "領域", 2), &AddInsert(1, 220, 175)})
      r->Attr.ParentNo = 1;
    AddRun({{195, 180}, {240, 185}, {260, 150}}, VertexFlag::LastOpen);
    // The run just added is the last three records, one for each vertex, and each of them has to
    // name the area.
    for (std::int32_t i = WRecs.Count() - 2; i <= WRecs.Count(); ++i) WRecs[i].Attr.ParentNo = 1;
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    TPicRec& p = WPics.Append();
    // The image record below finds its picture through this number, so Id and PicId have to agree.
    p.Id = 1;
    p.Picture = std::make_shared<TPicture>();
    p.Picture->SetImage(image);
    TCadRec& pic = Add(CadKind::Image);
    pic.PicId = 1;
    pic.Box.OrgX = 50, pic.Box.OrgY = 50, pic.Box.Width = 10, pic.Box.Height = 10;
  }

  // Takes the local wall clock as if it were UTC and subtracts 32400 seconds, the nine hours Japan
  // is ahead. The result is the moment at which clocks in Japan show the local time of this
  // machine: at 12:00 on a machine set to UTC it is 03:00 UTC. On a machine set to Japanese time
  // it is simply the current time.
  static std::uint32_t StampNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(timegm(&local)) - 32400);
  }

  // The digest of a file with every 4 bytes that read as a time stamp of the write zeroed.
  template <typename F>
  static std::string DigestOf(F Write) {
    // The clock is read on both sides of the write, so a stamp taken at any second in between
    // falls within the two values, even if the second changes during the write.
    const std::uint32_t before = StampNow();
    std::string bytes = Write();
    const std::uint32_t after = StampNow();
    // Looks at every offset, not just multiples of four, as a stamp can start anywhere. Writing
    // the test as i + 4 <= size also keeps files shorter than four bytes out of the loop, where
    // size - 4 would wrap around.
    for (std::size_t i = 0; i + 4 <= bytes.size(); ++i) {
      std::uint32_t v = 0;
      // Reads the value with its lowest byte first. The cast to an unsigned byte is needed because
      // a negative char would otherwise set all the higher bits.
      for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<std::uint8_t>(bytes[i + static_cast<std::size_t>(k)]);
      // Four bytes are replaced by four, so the file keeps its length and later offsets stay
      // valid. Other data that happens to read as a value in this range is zeroed too.
      if (v >= before && v <= after) bytes.replace(i, 4, 4, '\0');
    }
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha1).toHex().toStdString();
  }
  // A drawing of random elements of every kind the writers know, the same for a seed:
  // attributes through pens, layers and blocks, end shapes, markers, curved, closed and
  // filled runs, multi-line and vertical texts, kept and expanded arrays, an area.
  void BuildRandomDrawing(std::uint32_t Seed) {
    // All choices come from this one stream, so an extra or a missing draw shifts everything that
    // is drawn after it.
    std::mt19937 rng(Seed);  // its numbers are fixed by the standard; no distribution is
    // Maps the 32-bit number to a fraction from 0 to just below 1 and stretches it over the range:
    // a draw of 2147483648 gives 0.5, so u(-20, 300) returns -20 + 320 * 0.5 = 140.
    auto u = [&](double Lo, double Hi) { return Lo + (Hi - Lo) * (static_cast<double>(rng()) / 4294967296.0); };
    // Gives 0 to N - 1, so N must not be 0; a test such as pick(4) == 0 holds about one time in
    // four.
    auto pick = [&](std::uint32_t N) { return static_cast<std::uint32_t>(rng() % N); };
    // Holds nine styles, the number pick(9) below relies on. ByBlock is left out because only
    // members of a block may get it.
    static const std::uint16_t styles[] = {1, 2, 3, 4, 5, LineStyle::ByPen, LineStyle::ByLayer, LineStyle::Auxiliary,
                                           LineStyle::Invisible};
    auto dress = [&](TCadRec& R, bool Member) {
      R.Attr.PenNo = static_cast<std::uint8_t>(1 + pick(12));
      R.Attr.Layer = static_cast<std::uint8_t>(pick(256));
      // A member takes ByBlock about one time in four. The pick(4) is skipped for elements outside
      // blocks, so a member uses up one more random number here.
      R.Attr.LStyle = Member && pick(4) == 0 ? LineStyle::ByBlock : styles[pick(9)];
      // The switches reach 3 for members only; elements outside blocks get 0 to 2.
      R.Attr.LineUseWidthSw = static_cast<std::uint8_t>(pick(Member ? 4 : 3));
      R.Attr.LineWidth = 0.05 * pick(20);
      R.Attr.LineUseColSw = static_cast<std::uint8_t>(pick(Member ? 4 : 3));
      R.Attr.LineCol = static_cast<std::int32_t>(rng() & 0xFFFFFF);
    };
    // Gives pens widths of 0 to 0.06 and layers line types 0 to 5 by their index, so styles and
    // widths taken from a pen or layer differ from one to the next. No random numbers are used, so
    // these are the same for each seed.
    for (std::size_t p = 0; p < WEnv.Pens.size(); ++p) WEnv.Pens[p].Width = 0.01 * static_cast<double>(p % 7);
    for (std::size_t l = 0; l < WEnv.Layers.size(); ++l) WEnv.Layers[l].LineType = static_cast<std::int32_t>(l % 6);
    // Owner is the handle of the block the element goes into, or 0 for the drawing itself. Kinds
    // limits the choice to the first so many cases: 7 leaves out the inserts, 8 allows them.
    auto element = [&](std::uint32_t Owner, int Kinds) {
      const double x = u(-20, 300), y = u(-20, 220);
      switch (pick(static_cast<std::uint32_t>(Kinds))) {
        case 0: {
          TCadRec& r = AddLine(x, y, x + u(-40, 40), y + u(-40, 40), Owner);
          // The comma keeps both assignments under the if, so a shape and its size are set
          // together or not at all.
          if (pick(3) == 0) r.Edge1 = static_cast<std::uint8_t>(pick(14)), r.EdgeSize1 = u(0.5, 4);
          if (pick(3) == 0) r.Edge2 = static_cast<std::uint8_t>(pick(14)), r.EdgeSize2 = u(0.5, 4);
          dress(r, Owner != 0);
          break;
        }
        case 1: {
          // The angles go from -7 to 7, a little beyond a full turn either way, and are drawn
          // apart, so the end may lie below the start.
          TCadRec& r = AddArc(x, y, u(0.5, 30), u(-7, 7), u(-7, 7), Owner);
          if (pick(2) == 0) r.FlatRatio = u(0.1, 3), r.Slant = u(-3, 3);
          if (pick(3) == 0) r.Edge1 = static_cast<std::uint8_t>(pick(14)), r.EdgeSize1 = u(0.5, 4);
          if (pick(3) == 0) r.Edge2 = static_cast<std::uint8_t>(pick(14)), r.EdgeSize2 = u(0.5, 4);
          dress(r, Owner != 0);
          break;
        }
        case 2: {
          // Whole circles and ellipses; only these are filled, about one in four.
          TCadRec& r = AddArc(x, y, u(0.5, 20), 0, 2 * Pi, Owner);
          if (pick(2) == 0) r.FlatRatio = u(0.2, 2), r.Slant = u(-3, 3);
          if (pick(4) == 0) r.Attr.FillPtn = FillPattern::Solid;
          dress(r, Owner != 0);
          break;
        }
        case 3: {
          TCadRec& r = AddPoint(x, y, static_cast<std::uint8_t>(pick(8)), Owner);
          r.DotAngle = u(-4, 4), r.DotSize = u(0.5, 5);
          dress(r, Owner != 0);
          break;
        }
        case 4: {
          // The third text ends with a line break, so it has an empty last line.
          static const char* const texts[] = {"壁", "開口部 W=900", "一行目\\P二行目\\P", "A", "縦ABC"};
          TCadRec& r = AddText(x, y, texts[pick(5)], u(1, 6), Owner);
          r.Posi = static_cast<std::uint8_t>(1 + pick(9));
          r.Angle = pick(2) == 0 ? 0 : u(-3, 3);
          r.Pitch = 0.5 * pick(3);
          if (pick(4) == 0) r.FontId = StrPoolAdd(WPool, "@ＭＳ 明朝");
          if (pick(4) == 0) r.TextIniID = static_cast<std::uint8_t>(1 + pick(10));
          dress(r, Owner != 0);
          // Position, angle, pitch, font and style were changed after AddText made the record, so
          // its extents are worked out again last.
          UpdateRecExtents(View, WPool, r);
          break;
        }
        case 5: {
          std::vector<TPoint2D> pts;
          const std::uint32_t n = 2 + pick(5);
          for (std::uint32_t k = 0; k < n; ++k) pts.push_back({x + u(-30, 30), y + u(-30, 30)});
          const std::uint8_t last = pick(2) == 0 ? VertexFlag::LastOpen : VertexFlag::LastClosed;
          // Taken before AddRun, so it is the index the first new vertex will have; the loop below
          // then covers just the vertices of this run.
          const std::int32_t from = (Owner == 0 ? WRecs : WBlockRecs).Count() + 1;
          // Only a closed run may be filled; for an open one the last pick is not drawn at all.
          AddRun(pts, last, last == VertexFlag::LastClosed && pick(2) == 0, Owner);
          TAry_CadRec& recs = Owner == 0 ? WRecs : WBlockRecs;
          const bool curved = pick(2) == 0;
          for (std::int32_t i = from; i <= recs.Count(); ++i) {
            // Moves one coordinate of each handle by up to 3, independently for every vertex, so
            // the two handles of a vertex need not lie on one line.
            if (curved) recs[i].InX += u(-3, 3), recs[i].OutY += u(-3, 3);
            dress(recs[i], Owner != 0);
            // Each vertex gets its own pen, layer, width and colour, but the style of the first is
            // copied to all. The first vertex is dressed first, so its style is final before the
            // others take it.
            recs[i].Attr.LStyle = recs[from].Attr.LStyle;
          }
          break;
        }
        case 6: {
          // Ovals only outside blocks and with sides of 5 to 20 either way: a turned
          // insert turns the corners of an oval's box, and one flatter than 1:6.5 is
          // more than JWC holds.
          TCadRec& r = Add(Owner == 0 && pick(2) == 0 ? CadKind::Oval : CadKind::Rectangle, Owner);
          // The sign of each side is drawn separately, so the second corner may lie left of or
          // below the first.
          r.X1 = x, r.Y1 = y, r.X2 = x + (pick(2) ? 1 : -1) * u(5, 20), r.Y2 = y + (pick(2) ? 1 : -1) * u(5, 20);
          dress(r, Owner != 0);
          break;
        }
        default: {
          // The blocks made so far have the handles 1 to WBlocks.size(). While a block is being
          // filled it is already in the list, so it can draw itself.
          TCadRec& r = AddInsert(1 + pick(static_cast<std::uint32_t>(WBlocks.size())), x, y, Owner);
          // About one insert in five has an XScale of 0, and its YScale is then 1; the others get
          // the same factor in both directions.
          r.XScale = pick(5) == 0 ? 0 : u(0.2, 3);
          r.YScale = r.XScale == 0 ? 1 : r.XScale;
          r.Box.Angle = u(-3, 3);
          // One to three copies one way and one or two the other, so an insert stands for six
          // copies at most.
          r.XLine = 1 + pick(3), r.YLine = 1 + pick(2), r.XPitch = u(1, 20), r.YPitch = u(1, 20);
          dress(r, Owner != 0);
          break;
        }
      }
    };
    for (int b = 0; b < 4; ++b) {
      TBlockG& blk = AddBlock("blk" + std::to_string(b), pick(2) == 0);
      blk.BaseX = u(-5, 5), blk.BaseY = u(-5, 5);
      const std::uint32_t owner = blk.BHandle;
      // Later blocks may insert earlier ones (and the last itself, which is not followed).
      for (std::uint32_t k = 0, n = 3 + pick(6); k < n; ++k) element(owner, b == 0 ? 7 : 8);
    }
    for (int k = 0; k < 300; ++k) element(0, 8);
    AddArea("1,r,area", 50, 60, 40, 120, 90);
    // Puts about every seventh record into the area, going back to the start of a run when it
    // lands inside one. If records 6 to 10 are a run, i = 8 goes back to 6 and marks all five; the
    // next i is still 15. A record that is not a vertex is marked alone.
    for (std::int32_t i = 1; i <= WRecs.Count(); i += 7) {
      // Whole runs only: a run's records share one area.
      std::int32_t j = i;
      while (j > 1 && WRecs[j].Kind == CadKind::Vertex && WRecs[j].PointFlag != VertexFlag::First) --j;
      for (std::int32_t k = j; k <= WRecs.Count(); ++k) {
        WRecs[k].Attr.ParentNo = 1;
        if (WRecs[k].Kind != CadKind::Vertex || IsLastVertexFlag(WRecs[k].PointFlag)) break;
      }
    }
    WEnv.Origin = TPoint2D{u(-10, 10), u(-10, 10)};
  }

  // The digests of the writes of the drawing as it stands: JWW versions, block modes and
  // areas, and JWC at both scale settings; a refused write is named by its message.
  void DigestWrites(const std::string& Prefix, std::vector<std::pair<std::string, std::string>>& Got) {
    for (std::uint32_t v : {230u, 420u, 700u})
      for (std::uint8_t blockMode : {1, 2}) {
        WOptions.Version = v;
        WOptions.BlockMode = blockMode;
        WOptions.AreasAsBlocks = blockMode == 1;
        const std::string name = Prefix + "v" + std::to_string(v) + "b" + std::to_string(blockMode) + ".jww";
        try {
          Got.emplace_back(name, DigestOf([&] { return WriteJww(name); }));
        } catch (const TJwwWriteError& e) {
          Got.emplace_back(name, e.what());
        }
      }
    for (std::uint8_t scale : {1, 2}) {
      const std::string name = Prefix + "s" + std::to_string(scale) + ".jwc";
      try {
        Got.emplace_back(name, DigestOf([&] { return WriteJwc(name, scale); }));
      } catch (const TJwwWriteError& e) {
        Got.emplace_back(name, e.what());
      }
    }
  }

  // Both lists must be in the same order. Each failure prints the complete table of new digests as
  // C++ source, ready to be pasted in after an intended change of the format.
  static void ExpectDigests(const std::vector<std::pair<std::string, std::string>>& Got,
                            const std::vector<std::pair<std::string, std::string>>& Expected) {
    std::string table;
    for (const auto& [name, digest] : Got) table += "      {\"" + name + "\", \"" + digest + "\"},\n";
    // Has to come before the loop, which uses the index of Got for Expected as well.
    ASSERT_EQ(Got.size(), Expected.size()) << table;
    for (std::size_t i = 0; i < Got.size(); ++i) EXPECT_EQ(Got[i], Expected[i]) << table;
  }
};

TEST_F(JwWriterGoldenTest, EveryFileIsWrittenAsBefore) {
  BuildGoldenDrawing();
  std::vector<std::pair<std::string, std::string>> got;
  for (std::uint32_t v : {230u, 300u, 351u, 420u, 600u, 700u})
    for (std::uint8_t blockMode : {1, 2})
      for (bool areas : {false, true})
        for (bool embed : {false, true}) {
          // Embedding is tried for version 700 only. That makes 6 * 2 * 2 = 24 files plus 4
          // embedded ones, and 32 entries with the four JWC files below.
          if (embed && v != 700) continue;
          WOptions.Version = v;
          WOptions.BlockMode = blockMode;
          WOptions.AreasAsBlocks = areas;
          WOptions.EmbedPictures = embed;
          const std::string name = "v" + std::to_string(v) + "b" + std::to_string(blockMode) + (areas ? "a" : "") +
                                   (embed ? "e" : "") + ".jww";
          // No write error is caught here, so every combination has to be accepted by the writer.
          got.emplace_back(name, DigestOf([&] { return WriteJww(name); }));
        }
  got.emplace_back("real.jwc", DigestOf([&] { return WriteJwc("real.jwc", 1); }));
  // Entry 0 was there before BuildGoldenDrawing added its own area. Its scale is changed between
  // the JWC writes, so their order counts.
  WAreas[0].ScaleDen = 100;
  got.emplace_back("scaled.jwc", DigestOf([&] { return WriteJwc("scaled.jwc", 1); }));
  // Still at a scale of 100, yet the pinned digest is that of real.jwc: with setting 2 the scale
  // leaves no trace in the file, while with setting 1 it does, as scaled.jwc shows.
  got.emplace_back("paper.jwc", DigestOf([&] { return WriteJwc("paper.jwc", 2); }));
  // With setting 1 a scale this large gives a file that differs from both the scaled and the paper
  // one.
  WAreas[0].ScaleDen = 60000;
  got.emplace_back("beyond.jwc", DigestOf([&] { return WriteJwc("beyond.jwc", 1); }));

  const std::vector<std::pair<std::string, std::string>> expected = {
      {"v230b1.jww", "79eb256604bf2c37c7176d375aa98167397f9684"},
      {"v230b1a.jww", "82381d2f29484129b5595978a71fad4440a0d020"},
      {"v230b2.jww", "fe62cd89147df0400bba7a9f5c472a1959c22a0e"},
      {"v230b2a.jww", "771db74da6a9a03fafa6e74637b0438808f79aad"},
      {"v300b1.jww", "ccd447d4d47ae4af0063c213efb4f83566a3f223"},
      {"v300b1a.jww", "88599550b16c82551bbce8dd3b5e4796c6530654"},
      {"v300b2.jww", "4ebbe5364c61ca5f8a9d95ae15ce0daf4f53f29f"},
      {"v300b2a.jww", "c8744b90408d07cf755fe57d541bbde258b3c6e1"},
      {"v351b1.jww", "67aa0429dcf1f52db0004e843ff9195800fe1166"},
      {"v351b1a.jww", "83fbeda66c8e277c3d4aed0bb4f26a3540f0fb68"},
      {"v351b2.jww", "b1ddd9624e3650b6996329ddede6189773cc0e83"},
      {"v351b2a.jww", "4e9b037750826bae3dbeb2e8c7addac588360546"},
      {"v420b1.jww", "6f034da045893d498722c748283e1e81ccb38477"},
      {"v420b1a.jww", "1731cb2fb6ed2afc3a11608b89c4c334f53218f3"},
      {"v420b2.jww", "3314b0360dd81c5f17c1e1799e035358c60e78fe"},
      {"v420b2a.jww", "cf1b5e0893e3b585d6c5e180a31daaeb09049514"},
      {"v600b1.jww", "fb72bac29c7f993a1f65db03c907d57679d03a36"},
      {"v600b1a.jww", "de8ab5493d46920335927e177da1e3eb29a76d5d"},
      {"v600b2.jww", "cede06217e17a2f3de0a178e01998fb28257c6fb"},
      {"v600b2a.jww", "a403f61230b070f0f8f01886303f248ae66958b8"},
      {"v700b1.jww", "6d8f7e1ac286cb3280ed01225a5bbdc40c61a640"},
      {"v700b1e.jww", "476c2cd47e72508e85ae3cb9959d9771a819eb73"},
      {"v700b1a.jww", "865701c767dfc2cb3bf893c96886a1257451605f"},
      {"v700b1ae.jww", "c682ecf9fb800e56e9affeeb49c583452173e97f"},
      {"v700b2.jww", "2ceaae69d8ae63b4d6e6a4708ab1d0218f4e4ab2"},
      {"v700b2e.jww", "a8fe3345c8422b08035641496de29dd7e0c8e970"},
      {"v700b2a.jww", "04d2fc942841b281458b21fbb6962dfdc0660039"},
      {"v700b2ae.jww", "a9e8ac4bb930895f6a955949994a035eaf47622a"},
      {"real.jwc", "734c478ab49879500bcafb9dc00a10c9af06912e"},
      {"scaled.jwc", "0c622ca45b06ddfca592c146256ef58dbbfe718c"},
      {"paper.jwc", "734c478ab49879500bcafb9dc00a10c9af06912e"},
      {"beyond.jwc", "74328e12d4784a6ff2a23a83fd8c75f8de6034d2"},
  };
  std::string table;
  for (const auto& [name, digest] : got) table += "      {\"" + name + "\", \"" + digest + "\"},\n";
  ASSERT_EQ(got.size(), expected.size()) << table;
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << table;
}

// Random drawings of every kind, pinned the same way.
TEST_F(JwWriterGoldenTest, RandomDrawingsAreWrittenAsBefore) {
  std::vector<std::pair<std::string, std::string>> got;
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    // The fixture lives through the whole test, so the drawing of the last seed has to go first.
    // Shrinking the areas to one keeps entry 0 and makes the area added next number 1 again, which
    // is the number the records are given as ParentNo.
    WRecs.Clear();
    WBlockRecs.Clear();
    WBlocks.clear();
    WAreas.resize(1);
    BuildRandomDrawing(seed);
    DigestWrites("r" + std::to_string(seed), got);
  }
  // Three seeds with eight writes each make 24 entries. The two JWC files of a seed have the same
  // digest throughout.
  ExpectDigests(got, {
    {"r1v230b1.jww", "3a99a845009d8fa849719b01f16fe76609cdd452"},
    {"r1v230b2.jww", "e1fb535508afdb338485765ca858feaef02ff171"},
    {"r1v420b1.jww", "39b4aab9496b3b77896a78b65075032a77470c1f"},
    {"r1v420b2.jww", "b2a174265b5d09b7f896fbbd60099c13f0831e48"},
    {"r1v700b1.jww", "5ccbc7fb04dbaaa532a7749f73b988f63c4e94e3"},
    {"r1v700b2.jww", "06396866d46ce8061d07df5dc63a19cd23e73dcd"},
    {"r1s1.jwc", "719b43bb732f0f7c59e93128c08409bc8049e73a"},
    {"r1s2.jwc", "719b43bb732f0f7c59e93128c08409bc8049e73a"},
    {"r2v230b1.jww", "83b1ea4b8e948b04f7ff402badf1fc90377e3379"},
    {"r2v230b2.jww", "eed2b03a9dd21368b9c43916b2a0ec28c8b613c8"},
    {"r2v420b1.jww", "13a8b359688a8bf81eef5fcef69864dca9de8f7b"},
    {"r2v420b2.jww", "90ec547f74bce28e663bcd4e4f35aecb781a54dd"},
    {"r2v700b1.jww", "6dd2f9722154dda41b4536c7af6aa236a0657ca8"},
    {"r2v700b2.jww", "f352747883fa89295173ec71fd8cc0f21359e9a7"},
    {"r2s1.jwc", "fcada21ac5b89b23dec85a6fdf9796ce2a0199ac"},
    {"r2s2.jwc", "fcada21ac5b89b23dec85a6fdf9796ce2a0199ac"},
    {"r3v230b1.jww", "685a5ec309036ab814b526c55adec65039baa591"},
    {"r3v230b2.jww", "1d534276afe4b15132c66e55ba4157e808bfc664"},
    {"r3v420b1.jww", "dce70d76a1ffa3760075f279bc6c66f485ad064e"},
    {"r3v420b2.jww", "78fdbbdd98516bf15e9458305548a919b04edd93"},
    {"r3v700b1.jww", "0f4f1bed35eb34ff6948919770fef6a5c6235be2"},
    {"r3v700b2.jww", "ec0b0b5d54df7bb0c1cf612152c5d801b442fe0b"},
    {"r3s1.jwc", "d3cba898f0a583d2349d09ab3b8542897ae5d20f"},
    {"r3s2.jwc", "d3cba898f0a583d2349d09ab3b8542897ae5d20f"},
  });
}

// Drawings of other programs read through our reader, pinned the same way.
TEST_F(JwWriterGoldenTest, SampleDrawingsAreWrittenAsBefore) {
  const std::string folder = SamplePath("jww");
  if (folder.empty()) GTEST_SKIP() << "no shared samples";
  QStringList files = QDir(QString::fromStdString(folder)).entryList({QStringLiteral("*.jww")});
  // The sorted position gives a file its number in the table, so a sample added in front of others
  // renames all that follow.
  files.sort();
  std::vector<std::pair<std::string, std::string>> got;
  int k = 0;
  for (const QString& name : files) {
    // Counted before the file is read, so one that fails to read leaves a gap and does not shift
    // the numbers after it.
    ++k;
    // Made anew for each file, so nothing read from one sample is carried into the next.
    TReadBack r;
    TJwwReadOptions o;
    o.IgnoreGroupScales = true;
    TJwwTarget t{r.Env, r.Pool, r.Recs, r.Blocks, r.BlockRecs, r.Pics, r.EntityId, r.GroupId, r.BlockId, r.PicId};
    std::string memo;
    ReadJwwFile(View, o, t, OsPathToProgramPath(folder + "/" + name.toStdString()), memo, r.Failed);
    if (r.Failed != 0) continue;
    WEnv = r.Env;
    // Shows every layer whatever the sample had, so layers hidden in a sample play no part in the
    // pinned files.
    for (TIni_Layer& l : WEnv.Layers) l.Shown = true;
    WRecs = r.Recs;
    WBlockRecs = r.BlockRecs;
    WBlocks = r.Blocks;
    // The pool has to come along with the records, which refer to their strings by number, as
    // FontId does.
    WPool = r.Pool;
    DigestWrites("s" + std::to_string(k), got);
  }
  // Eleven samples with eight entries each. Where b1 and b2 agree, as for s4, s5, s7, s10 and s11,
  // the block mode and the area setting make no difference to that sample. The JWC files of s1, s3
  // and s7 are all the same bytes.
  ExpectDigests(got, {
    {"s1v230b1.jww", "18d70abf8b27b4f0a5fbd9ed2ae8e7c58a5306f2"},
    {"s1v230b2.jww", "aae77363edb9676c487874b48b59cf015b807fbd"},
    {"s1v420b1.jww", "3ca13975eddf8fe2a87955cfe88f72129c964e18"},
    {"s1v420b2.jww", "40bdbafe1d3fa5a3bb5e952b2af97e1e59baadb9"},
    {"s1v700b1.jww", "4e52dfda304092dfc0f0cd718cfafa7572c800a6"},
    {"s1v700b2.jww", "c31f965e92edf69cdb933f52829cd6f996fec65c"},
    {"s1s1.jwc", "5d76a500c352382b4b27a023dacf9387dfb5cd8e"},
    {"s1s2.jwc", "5d76a500c352382b4b27a023dacf9387dfb5cd8e"},
    {"s2v230b1.jww", "78984fee28948273f313f0138f0305ae54d686d4"},
    {"s2v230b2.jww", "dbbaa5a7c871e0ee66b3f8ec26eda6b9236f6dd6"},
    {"s2v420b1.jww", "030b1ac9ec4e9d011e1674ac8627fa41dced11a9"},
    {"s2v420b2.jww", "ecce7476e464e32e6191821d88c4f653a2fb6204"},
    {"s2v700b1.jww", "4ac71832fdc63141e303c7545ba09e024b3ebbb7"},
    {"s2v700b2.jww", "b10b05f9ff4e8ed21240bc2fcba06ed10dec3a3a"},
    {"s2s1.jwc", "d3262c5ce03870f8e01eedd01728b26f43dc16ac"},
    {"s2s2.jwc", "d3262c5ce03870f8e01eedd01728b26f43dc16ac"},
    {"s3v230b1.jww", "79301cc7738521dbc679d58922f663f091c2c196"},
    {"s3v230b2.jww", "3a15f608d2a3cf47c4a9504cb14972c72e977fdb"},
    {"s3v420b1.jww", "a9147789ea6a764d49f3c9612858a65a8f86a011"},
    {"s3v420b2.jww", "c9937387eb0e419de09b7868dbffd326819570a2"},
    {"s3v700b1.jww", "3e911d725d522d916d46301053e36509952f3404"},
    {"s3v700b2.jww", "a7bb8ac37b9e060ecc18d926d4b191c4ebfc6999"},
    {"s3s1.jwc", "5d76a500c352382b4b27a023dacf9387dfb5cd8e"},
    {"s3s2.jwc", "5d76a500c352382b4b27a023dacf9387dfb5cd8e"},
    {"s4v230b1.jww", "b1759251e7f90bc5879414997b412562a9f19a3d"},
    {"s4v230b2.jww", "b1759251e7f90bc5879414997b412562a9f19a3d"},
    {"s4v420b1.jww", "9375fb46b37472b4c924d9132cf269675e4bfff8"},
    {"s4v420b2.jww", "9375fb46b37472b4c924d9132cf269675e4bfff8"},
    {"s4v700b1.jww", "906e2f57eb017acc89fc474ab0963d157b20ad37"},
    {"s4v700b2.jww", "906e2f57eb017acc89fc474ab0963d157b20ad37"},
    {"s4s1.jwc", "dd2d58c38c1496f69e7f86e2034f5a84baca938f"},
    {"s4s2.jwc", "dd2d58c38c1496f69e7f86e2034f5a84baca938f"},
    {"s5v230b1.jww", "5488639774ae13603d9fda58dd9b615a1307025b"},
    {"s5v230b2.jww", "5488639774ae13603d9fda58dd9b615a1307025b"},
    {"s5v420b1.jww", "f57750ecf6e30c8227458512a8d370b7f090c583"},
    {"s5v420b2.jww", "f57750ecf6e30c8227458512a8d370b7f090c583"},
    {"s5v700b1.jww", "53602b764994c23640cb43a84e596ea70588e5ea"},
    {"s5v700b2.jww", "53602b764994c23640cb43a84e596ea70588e5ea"},
    {"s5s1.jwc", "d3d7d9f2e547c472ab0f372f8829b0312c9b7acd"},
    {"s5s2.jwc", "d3d7d9f2e547c472ab0f372f8829b0312c9b7acd"},
    {"s6v230b1.jww", "af42386311f53f598a6ac0f175b3136e9c7fbed3"},
    {"s6v230b2.jww", "d90469d66a7f5193a1e62d476d8d2bb037a60cff"},
    {"s6v420b1.jww", "3eb19773719c6f06acdc23f4ce77de13e45c5178"},
    {"s6v420b2.jww", "9e2680afc73a661ca51e247b4742f651d8ff1077"},
    {"s6v700b1.jww", "dd19566d6ea9742a894e45cd8c5e69dd9f8563d1"},
    {"s6v700b2.jww", "9c865a15272cdfe6b4f74eb302a98207be2003bd"},
    {"s6s1.jwc", "359ed3ff3ccc7ac4518330fa364453196a3e263b"},
    {"s6s2.jwc", "359ed3ff3ccc7ac4518330fa364453196a3e263b"},
    {"s7v230b1.jww", "96ad9ceffa4857e7bb60bfbd1f1c3f0ca0453493"},
    {"s7v230b2.jww", "96ad9ceffa4857e7bb60bfbd1f1c3f0ca0453493"},
    {"s7v420b1.jww", "36719a7c2eb274ae1f65c67cbfb2fd0bde9c1d0f"},
    {"s7v420b2.jww", "36719a7c2eb274ae1f65c67cbfb2fd0bde9c1d0f"},
    {"s7v700b1.jww", "227fecc869113ab2f09d53b7dfc61550adb78aa7"},
    {"s7v700b2.jww", "227fecc869113ab2f09d53b7dfc61550adb78aa7"},
    {"s7s1.jwc", "5d76a500c352382b4b27a023dacf9387dfb5cd8e"},
    {"s7s2.jwc", "5d76a500c352382b4b27a023dacf9387dfb5cd8e"},
    {"s8v230b1.jww", "a61c87179eece5828b932864c9a44b6588506491"},
    {"s8v230b2.jww", "51255a6bd91564a7648367dfca8220539840632f"},
    {"s8v420b1.jww", "6ed320cbde6dc6dd9b24490ed16536bf8fc05306"},
    {"s8v420b2.jww", "726a426dbf295456cd0718950c9da5c0b7c962ca"},
    {"s8v700b1.jww", "c8e8574aa965ada68cc4b16ef777d66e56d72704"},
    {"s8v700b2.jww", "2b58610a16bd7f9547a0336ab8fff277020d87f8"},
    {"s8s1.jwc", "b86669f431ce04c77deae184e6164906860f3f56"},
    {"s8s2.jwc", "b86669f431ce04c77deae184e6164906860f3f56"},
    {"s9v230b1.jww", "6e81638897cfa08d7f411cf9f0736791b9c96983"},
    {"s9v230b2.jww", "95d83dc94d7a9cdec9db17489cd6c272b30da753"},
    {"s9v420b1.jww", "d0007bd9d8cb82d2a9a4fa7618a027047b283fca"},
    {"s9v420b2.jww", "9db6ab42105abba07429f5798c286b053b91e3c0"},
    {"s9v700b1.jww", "225a7d0c53487363a3e0916da084999f5280c7e6"},
    {"s9v700b2.jww", "e7676a55ef85670b81a254564441b9babede3e75"},
    {"s9s1.jwc", "ace9ed7c1e280534e7b4f897aa27a176968dbd48"},
    {"s9s2.jwc", "ace9ed7c1e280534e7b4f897aa27a176968dbd48"},
    {"s10v230b1.jww", "5d0b6c637ba5fd0e07b6ae650accfeb268c62e05"},
    {"s10v230b2.jww", "5d0b6c637ba5fd0e07b6ae650accfeb268c62e05"},
    {"s10v420b1.jww", "229f98be32cd6e2706a859ced832aab1b8f94e47"},
    {"s10v420b2.jww", "229f98be32cd6e2706a859ced832aab1b8f94e47"},
    {"s10v700b1.jww", "da9bed3db8d90cc6404ed8a8997373a5faf3f0ce"},
    {"s10v700b2.jww", "da9bed3db8d90cc6404ed8a8997373a5faf3f0ce"},
    {"s10s1.jwc", "bd6078ad30d7ee9d60930cfb04e39f11d722c96a"},
    {"s10s2.jwc", "bd6078ad30d7ee9d60930cfb04e39f11d722c96a"},
    {"s11v230b1.jww", "273cff121f206b02535ead23aa0bf9e17fda2648"},
    {"s11v230b2.jww", "273cff121f206b02535ead23aa0bf9e17fda2648"},
    {"s11v420b1.jww", "8f828701b9fb098df728ab6243903157deeba76f"},
    {"s11v420b2.jww", "8f828701b9fb098df728ab6243903157deeba76f"},
    {"s11v700b1.jww", "618dcf4753eb104a990c4e74237c3ff43ab02456"},
    {"s11v700b2.jww", "618dcf4753eb104a990c4e74237c3ff43ab02456"},
    {"s11s1.jwc", "86d1ffbdfb5d0a76506cbf2fd2fc50d4de315d9b"},
    {"s11s2.jwc", "86d1ffbdfb5d0a76506cbf2fd2fc50d4de315d9b"},
  });
}

}  // namespace
