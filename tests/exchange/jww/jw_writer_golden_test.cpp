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

class JwWriterGoldenTest : public JwwWriteTest {
protected:
  void BuildGoldenDrawing() {
    WEnv.Origin.X = 3.25;
    WEnv.Origin.Y = -1.5;
    std::uint8_t code = 1;
    for (int k = 0; k < 13; ++k, ++code) {  // every end shape, at both ends and several angles
      TCadRec& l = AddLine(5 + 7 * k, 20, 9 + 7 * k, 26 + k);
      l.Edge1 = code, l.EdgeSize1 = 2;
      l.Edge2 = static_cast<std::uint8_t>(14 - code), l.EdgeSize2 = 1.5;
      l.Attr.PenNo = static_cast<std::uint8_t>(1 + k % 8);
      l.Attr.Layer = static_cast<std::uint8_t>(k * 17);
    }
    for (std::uint8_t m = 0; m <= 6; ++m) AddPoint(10 + 6 * m, 40, m).DotAngle = 0.3 * m;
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
    vertical.FontId = StrPoolAdd(WPool, "@ＭＳ ゴシック");
    vertical.Posi = 5;
    vertical.Angle = Deg(30);
    TCadRec& styled = AddText(120, 120, "style 2", 3);
    styled.TextIniID = 2;
    styled.Posi = 9;
    AddRun({{150, 10}, {170, 10}, {175, 20}, {160, 30}, {150, 20}}, VertexFlag::LastClosed, true);
    AddRun({{150, 60}, {170, 60}, {180, 70}}, VertexFlag::LastOpen);
    AddRun({{190, 10}, {200, 30}, {215, 12}}, VertexFlag::LastOpen);
    WRecs[WRecs.Count() - 1].InX = 195, WRecs[WRecs.Count() - 1].OutX = 205;  // curved through the middle
    AddLine(0, 0, 50, 50).Attr.LStyle = LineStyle::Auxiliary;
    AddBlock("door");
    AddLine(0, 0, 3, 4, 1);
    AddArc(1, 1, 1, 0, Pi, 1);
    AddText(0, -2, "扉", 1.5, 1);
    AddBlock("window", false);
    AddArc(0, 0, 2, 0, Pi, 2);
    AddPoint(1, 1, 3, 2);
    AddInsert(1, 0, 0, 2).XScale = 0.5;
    AddInsert(1, 200, 100);
    TCadRec& turned = AddInsert(1, 220, 100);
    turned.XLine = 3, turned.YLine = 2, turned.XPitch = 6, turned.YPitch = 8, turned.Box.Angle = Deg(15);
    TCadRec& nested = AddInsert(2, 240, 130);
    nested.XScale = 2, nested.YScale = 1.5, nested.XLine = 2, nested.XPitch = 10;
    AddArea("1,x,area", 20, 200, 150, 50, 40);
    for (TCadRec* r : {&AddLine(190, 160, 230, 160), &AddArc(215, 170, 8, 0, Pi), &AddPoint(205, 155, 1),
                       &AddText(210, 165, "領域", 2), &AddInsert(1, 220, 175)})
      r->Attr.ParentNo = 1;
    AddRun({{195, 180}, {240, 185}, {260, 150}}, VertexFlag::LastOpen);
    for (std::int32_t i = WRecs.Count() - 2; i <= WRecs.Count(); ++i) WRecs[i].Attr.ParentNo = 1;
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    TPicRec& p = WPics.Append();
    p.Id = 1;
    p.Picture = std::make_shared<TPicture>();
    p.Picture->SetImage(image);
    TCadRec& pic = Add(CadKind::Image);
    pic.PicId = 1;
    pic.Box.OrgX = 50, pic.Box.OrgY = 50, pic.Box.Width = 10, pic.Box.Height = 10;
  }

  static std::uint32_t StampNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(timegm(&local)) - 32400);
  }

  // The digest of a file with every 4 bytes that read as a time stamp of the write zeroed.
  template <typename F>
  static std::string DigestOf(F Write) {
    const std::uint32_t before = StampNow();
    std::string bytes = Write();
    const std::uint32_t after = StampNow();
    for (std::size_t i = 0; i + 4 <= bytes.size(); ++i) {
      std::uint32_t v = 0;
      for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<std::uint8_t>(bytes[i + static_cast<std::size_t>(k)]);
      if (v >= before && v <= after) bytes.replace(i, 4, 4, '\0');
    }
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha1).toHex().toStdString();
  }
  // A drawing of random elements of every kind the writers know, the same for a seed:
  // attributes through pens, layers and blocks, end shapes, markers, curved, closed and
  // filled runs, multi-line and vertical texts, kept and expanded arrays, an area.
  void BuildRandomDrawing(std::uint32_t Seed) {
    std::mt19937 rng(Seed);  // its numbers are fixed by the standard; no distribution is
    auto u = [&](double Lo, double Hi) { return Lo + (Hi - Lo) * (static_cast<double>(rng()) / 4294967296.0); };
    auto pick = [&](std::uint32_t N) { return static_cast<std::uint32_t>(rng() % N); };
    static const std::uint16_t styles[] = {1, 2, 3, 4, 5, LineStyle::ByPen, LineStyle::ByLayer, LineStyle::Auxiliary,
                                           LineStyle::Invisible};
    auto dress = [&](TCadRec& R, bool Member) {
      R.Attr.PenNo = static_cast<std::uint8_t>(1 + pick(12));
      R.Attr.Layer = static_cast<std::uint8_t>(pick(256));
      R.Attr.LStyle = Member && pick(4) == 0 ? LineStyle::ByBlock : styles[pick(9)];
      R.Attr.LineUseWidthSw = static_cast<std::uint8_t>(pick(Member ? 4 : 3));
      R.Attr.LineWidth = 0.05 * pick(20);
      R.Attr.LineUseColSw = static_cast<std::uint8_t>(pick(Member ? 4 : 3));
      R.Attr.LineCol = static_cast<std::int32_t>(rng() & 0xFFFFFF);
    };
    for (std::size_t p = 0; p < WEnv.Pens.size(); ++p) WEnv.Pens[p].Width = 0.01 * static_cast<double>(p % 7);
    for (std::size_t l = 0; l < WEnv.Layers.size(); ++l) WEnv.Layers[l].LineType = static_cast<std::int32_t>(l % 6);
    auto element = [&](std::uint32_t Owner, int Kinds) {
      const double x = u(-20, 300), y = u(-20, 220);
      switch (pick(static_cast<std::uint32_t>(Kinds))) {
        case 0: {
          TCadRec& r = AddLine(x, y, x + u(-40, 40), y + u(-40, 40), Owner);
          if (pick(3) == 0) r.Edge1 = static_cast<std::uint8_t>(pick(14)), r.EdgeSize1 = u(0.5, 4);
          if (pick(3) == 0) r.Edge2 = static_cast<std::uint8_t>(pick(14)), r.EdgeSize2 = u(0.5, 4);
          dress(r, Owner != 0);
          break;
        }
        case 1: {
          TCadRec& r = AddArc(x, y, u(0.5, 30), u(-7, 7), u(-7, 7), Owner);
          if (pick(2) == 0) r.FlatRatio = u(0.1, 3), r.Slant = u(-3, 3);
          if (pick(3) == 0) r.Edge1 = static_cast<std::uint8_t>(pick(14)), r.EdgeSize1 = u(0.5, 4);
          if (pick(3) == 0) r.Edge2 = static_cast<std::uint8_t>(pick(14)), r.EdgeSize2 = u(0.5, 4);
          dress(r, Owner != 0);
          break;
        }
        case 2: {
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
          static const char* const texts[] = {"壁", "開口部 W=900", "一行目\\P二行目\\P", "A", "縦ABC"};
          TCadRec& r = AddText(x, y, texts[pick(5)], u(1, 6), Owner);
          r.Posi = static_cast<std::uint8_t>(1 + pick(9));
          r.Angle = pick(2) == 0 ? 0 : u(-3, 3);
          r.Pitch = 0.5 * pick(3);
          if (pick(4) == 0) r.FontId = StrPoolAdd(WPool, "@ＭＳ 明朝");
          if (pick(4) == 0) r.TextIniID = static_cast<std::uint8_t>(1 + pick(10));
          dress(r, Owner != 0);
          UpdateRecExtents(View, WPool, r);
          break;
        }
        case 5: {
          std::vector<TPoint2D> pts;
          const std::uint32_t n = 2 + pick(5);
          for (std::uint32_t k = 0; k < n; ++k) pts.push_back({x + u(-30, 30), y + u(-30, 30)});
          const std::uint8_t last = pick(2) == 0 ? VertexFlag::LastOpen : VertexFlag::LastClosed;
          const std::int32_t from = (Owner == 0 ? WRecs : WBlockRecs).Count() + 1;
          AddRun(pts, last, last == VertexFlag::LastClosed && pick(2) == 0, Owner);
          TAry_CadRec& recs = Owner == 0 ? WRecs : WBlockRecs;
          const bool curved = pick(2) == 0;
          for (std::int32_t i = from; i <= recs.Count(); ++i) {
            if (curved) recs[i].InX += u(-3, 3), recs[i].OutY += u(-3, 3);
            dress(recs[i], Owner != 0);
            recs[i].Attr.LStyle = recs[from].Attr.LStyle;
          }
          break;
        }
        case 6: {
          // Ovals only outside blocks and with sides of 5 to 20 either way: a turned
          // insert turns the corners of an oval's box, and one flatter than 1:6.5 is
          // more than JWC holds.
          TCadRec& r = Add(Owner == 0 && pick(2) == 0 ? CadKind::Oval : CadKind::Rectangle, Owner);
          r.X1 = x, r.Y1 = y, r.X2 = x + (pick(2) ? 1 : -1) * u(5, 20), r.Y2 = y + (pick(2) ? 1 : -1) * u(5, 20);
          dress(r, Owner != 0);
          break;
        }
        default: {
          TCadRec& r = AddInsert(1 + pick(static_cast<std::uint32_t>(WBlocks.size())), x, y, Owner);
          r.XScale = pick(5) == 0 ? 0 : u(0.2, 3);
          r.YScale = r.XScale == 0 ? 1 : r.XScale;
          r.Box.Angle = u(-3, 3);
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

  static void ExpectDigests(const std::vector<std::pair<std::string, std::string>>& Got,
                            const std::vector<std::pair<std::string, std::string>>& Expected) {
    std::string table;
    for (const auto& [name, digest] : Got) table += "      {\"" + name + "\", \"" + digest + "\"},\n";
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
          if (embed && v != 700) continue;
          WOptions.Version = v;
          WOptions.BlockMode = blockMode;
          WOptions.AreasAsBlocks = areas;
          WOptions.EmbedPictures = embed;
          const std::string name = "v" + std::to_string(v) + "b" + std::to_string(blockMode) + (areas ? "a" : "") +
                                   (embed ? "e" : "") + ".jww";
          got.emplace_back(name, DigestOf([&] { return WriteJww(name); }));
        }
  got.emplace_back("real.jwc", DigestOf([&] { return WriteJwc("real.jwc", 1); }));
  WAreas[0].ScaleDen = 100;
  got.emplace_back("scaled.jwc", DigestOf([&] { return WriteJwc("scaled.jwc", 1); }));
  got.emplace_back("paper.jwc", DigestOf([&] { return WriteJwc("paper.jwc", 2); }));
  WAreas[0].ScaleDen = 60000;
  got.emplace_back("beyond.jwc", DigestOf([&] { return WriteJwc("beyond.jwc", 1); }));

  const std::vector<std::pair<std::string, std::string>> expected = {
      {"v230b1.jww", "4c8b2b430d4f35c985ac96aeb48b0d8bc0bbc5a5"},
      {"v230b1a.jww", "5f689f1096f07de8c4075654d6242eb63cd8b4ad"},
      {"v230b2.jww", "b3b6003d2b5c124d0a08967f3cae61188280285e"},
      {"v230b2a.jww", "a94f761ae17fba265629561206add730bafa79ff"},
      {"v300b1.jww", "dd8484a0301dbe86ccd67f9f84ccf4d5feb7b2d6"},
      {"v300b1a.jww", "a78143156621bfaaf0f7b313994de86d1c2ab3f4"},
      {"v300b2.jww", "5fd68f748542c1d2397a764d69fa9731f765103e"},
      {"v300b2a.jww", "b76720629010322ad70c677f92fe4db9bd5a0b24"},
      {"v351b1.jww", "c689b81af35d836353e064670f5a63d2e5af115d"},
      {"v351b1a.jww", "5ed89aed82504121292652ea18cc62b3b5600e1e"},
      {"v351b2.jww", "990c0e24a0aa0cc069375db834be1be6f5afa8c2"},
      {"v351b2a.jww", "66f088aa3ad43f7240ee0de4f4eb73b31bc49d80"},
      {"v420b1.jww", "60c0cc0cde9aa88354efeeabe4b61a4d0a5c5da7"},
      {"v420b1a.jww", "291cee41ce47ec034269d7d77e2d32308d2bd2e5"},
      {"v420b2.jww", "6439a92fc73bd0159f12436e317d0e89468f170b"},
      {"v420b2a.jww", "ba74fc5a9fe5c332bde74f26f01b8c93308c306c"},
      {"v600b1.jww", "6524b3d7de76c22bee46e3c0b40999a2ec9fccb2"},
      {"v600b1a.jww", "417cd1fc1f9a69cc8db4e2ff9b987f552944a2eb"},
      {"v600b2.jww", "e0e2aa161cee7d29c2f811f2ceef88f0a5b97bda"},
      {"v600b2a.jww", "02c80b4af0fe83a88c81869d8a53423dfec9d7d6"},
      {"v700b1.jww", "d85286202e2cd8a9e7e7b5fde69257b8c771e5c3"},
      {"v700b1e.jww", "85b34d6b369958531818a0aad52cde331d0c6256"},
      {"v700b1a.jww", "891856c27eb96914916732c1c357377b85018649"},
      {"v700b1ae.jww", "0a41a9f57c4271c3397452921157e4c7ea276691"},
      {"v700b2.jww", "e77698aa2ae70dc204d79c084b385eea2fa12406"},
      {"v700b2e.jww", "25c658d7c3fd300bb459224d14b01a2c87ef03dc"},
      {"v700b2a.jww", "ba434000a018b9db7b51a272c6cd5c4e62830ccd"},
      {"v700b2ae.jww", "e0376bb060f877f78df4d4ed7b35f6a206801c08"},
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
    WRecs.Clear();
    WBlockRecs.Clear();
    WBlocks.clear();
    WAreas.resize(1);
    BuildRandomDrawing(seed);
    DigestWrites("r" + std::to_string(seed), got);
  }
  ExpectDigests(got, {
    {"r1v230b1.jww", "ff72406b6e051c82c2afdd8ed1c8b1d5b43931f4"},
    {"r1v230b2.jww", "ee4edc96283246cca4d56f70282f0bfcd612956d"},
    {"r1v420b1.jww", "6718140df4b675e64298022b1772476e5107e7c9"},
    {"r1v420b2.jww", "b7427297baf736f3c5c324f7daa1de499ce1b6bb"},
    {"r1v700b1.jww", "46e05d57b23f442f635e32baa008551e2a56dd49"},
    {"r1v700b2.jww", "33d21fab25ae87f2e31c88ebf0bb2976b6b64398"},
    {"r1s1.jwc", "719b43bb732f0f7c59e93128c08409bc8049e73a"},
    {"r1s2.jwc", "719b43bb732f0f7c59e93128c08409bc8049e73a"},
    {"r2v230b1.jww", "a2fe3520543fb4756b3b9c83e1ef6b8204e50279"},
    {"r2v230b2.jww", "0e3e4ffdf4d2d395d4928b9d200f6ee1d0da2e37"},
    {"r2v420b1.jww", "a9ac37d1f76f52529d3af708acd96a7c8275cf9c"},
    {"r2v420b2.jww", "38a181abd9b9b2c269f1a10c1f34723c290f2f4c"},
    {"r2v700b1.jww", "c03bfd0e8dc3c59afb740d8b5663c8c068e62ed0"},
    {"r2v700b2.jww", "172e172c3b16362f475a7fda0e690140db52681d"},
    {"r2s1.jwc", "fcada21ac5b89b23dec85a6fdf9796ce2a0199ac"},
    {"r2s2.jwc", "fcada21ac5b89b23dec85a6fdf9796ce2a0199ac"},
    {"r3v230b1.jww", "735e9d882bf981150c22f1c6df1b4f86669ebf7f"},
    {"r3v230b2.jww", "f27e7508f3b95d13405a448dcf2179656693c94c"},
    {"r3v420b1.jww", "4cfd4c41d8ab7150d35b0fd73f619f02170efe4e"},
    {"r3v420b2.jww", "567e8755542a5d7be1afd71d4c4a803578cfe446"},
    {"r3v700b1.jww", "9bac1763c2f60c6bb570398f1d02a517ebf7e3ae"},
    {"r3v700b2.jww", "d8f94e8cff9a992c4b7f0916a6d070921bbd1287"},
    {"r3s1.jwc", "d3cba898f0a583d2349d09ab3b8542897ae5d20f"},
    {"r3s2.jwc", "d3cba898f0a583d2349d09ab3b8542897ae5d20f"},
  });
}

// Drawings of other programs read through our reader, pinned the same way.
TEST_F(JwWriterGoldenTest, SampleDrawingsAreWrittenAsBefore) {
  const std::string folder = SamplePath("jww");
  if (folder.empty()) GTEST_SKIP() << "no shared samples";
  QStringList files = QDir(QString::fromStdString(folder)).entryList({QStringLiteral("*.jww")});
  files.sort();
  std::vector<std::pair<std::string, std::string>> got;
  int k = 0;
  for (const QString& name : files) {
    ++k;
    TReadBack r;
    TJwwReadOptions o;
    o.IgnoreGroupScales = true;
    TJwwTarget t{r.Env, r.Pool, r.Recs, r.Blocks, r.BlockRecs, r.Pics, r.EntityId, r.GroupId, r.BlockId, r.PicId};
    std::string memo;
    ReadJwwFile(View, o, t, OsPathToProgramPath(folder + "/" + name.toStdString()), memo, r.Failed);
    if (r.Failed != 0) continue;
    WEnv = r.Env;
    for (TIni_Layer& l : WEnv.Layers) l.Shown = true;
    WRecs = r.Recs;
    WBlockRecs = r.BlockRecs;
    WBlocks = r.Blocks;
    WPool = r.Pool;
    DigestWrites("s" + std::to_string(k), got);
  }
  ExpectDigests(got, {
    {"s1v230b1.jww", "20f0b97fb915cf5d37e75a481343324b9746529e"},
    {"s1v230b2.jww", "830cf3f994f8a63fbcfc5652fd1f3b2e58903ce3"},
    {"s1v420b1.jww", "fb5029e4490c155e320d2361504be13c5a916946"},
    {"s1v420b2.jww", "1129541c8002e211172b49956e0de84434563c3a"},
    {"s1v700b1.jww", "44c1a9ad55e2b455f935c3624dd2080b7d11d873"},
    {"s1v700b2.jww", "511acf490e48107a0508be2b57b7033d277fbf40"},
    {"s1s1.jwc", "5d76a500c352382b4b27a023dacf9387dfb5cd8e"},
    {"s1s2.jwc", "5d76a500c352382b4b27a023dacf9387dfb5cd8e"},
    {"s2v230b1.jww", "eb9951f2605746fcb081eb225b2848b655e86596"},
    {"s2v230b2.jww", "17711206dd01e9a85dc45881b781bfb0421e317b"},
    {"s2v420b1.jww", "4da94e9fa4daa08a63d5802e18638f42b31a4cc3"},
    {"s2v420b2.jww", "9305c07ec9c77dbb7f99f2c23b3f931e7bd2235c"},
    {"s2v700b1.jww", "a815b0415acc85e15dd9b317c7c326b146212bd4"},
    {"s2v700b2.jww", "041a0764e765b1e04d9bef627c2530fafd677999"},
    {"s2s1.jwc", "d3262c5ce03870f8e01eedd01728b26f43dc16ac"},
    {"s2s2.jwc", "d3262c5ce03870f8e01eedd01728b26f43dc16ac"},
    {"s3v230b1.jww", "a962b7945703a673f6554ea90ec054c2090f3a11"},
    {"s3v230b2.jww", "2a058ba8bd62ecb5487483c9e4f2e739432caac9"},
    {"s3v420b1.jww", "19618d988940356e07831e89840004bdcef3614a"},
    {"s3v420b2.jww", "99c372867f7dea15e9849fdef3fc845bddf75e5d"},
    {"s3v700b1.jww", "5bd44d31e63b31d2e6eaa09f9d40e237da650963"},
    {"s3v700b2.jww", "88b1b6a178df59a18d14c8087d250bb64601fa63"},
    {"s3s1.jwc", "5d76a500c352382b4b27a023dacf9387dfb5cd8e"},
    {"s3s2.jwc", "5d76a500c352382b4b27a023dacf9387dfb5cd8e"},
    {"s4v230b1.jww", "84b973297481a99179d812c89a82c76449fa758e"},
    {"s4v230b2.jww", "84b973297481a99179d812c89a82c76449fa758e"},
    {"s4v420b1.jww", "c21cace6cbfd01add59635296c5e51fd01840a8e"},
    {"s4v420b2.jww", "c21cace6cbfd01add59635296c5e51fd01840a8e"},
    {"s4v700b1.jww", "418eda85075af1c05ec9aa358237127164771cca"},
    {"s4v700b2.jww", "418eda85075af1c05ec9aa358237127164771cca"},
    {"s4s1.jwc", "dd2d58c38c1496f69e7f86e2034f5a84baca938f"},
    {"s4s2.jwc", "dd2d58c38c1496f69e7f86e2034f5a84baca938f"},
    {"s5v230b1.jww", "ebcf8e62b2faa6725b78cf641c07dd036d46c677"},
    {"s5v230b2.jww", "ebcf8e62b2faa6725b78cf641c07dd036d46c677"},
    {"s5v420b1.jww", "9614b1398aad673455fab0ad83cc3558c0460aa7"},
    {"s5v420b2.jww", "9614b1398aad673455fab0ad83cc3558c0460aa7"},
    {"s5v700b1.jww", "a5f0a6956a5370b1825cb1e8f763fa874bfbdc29"},
    {"s5v700b2.jww", "a5f0a6956a5370b1825cb1e8f763fa874bfbdc29"},
    {"s5s1.jwc", "d3d7d9f2e547c472ab0f372f8829b0312c9b7acd"},
    {"s5s2.jwc", "d3d7d9f2e547c472ab0f372f8829b0312c9b7acd"},
    {"s6v230b1.jww", "c36f284513486bc2c6fa87ccb94b501f6c745fa3"},
    {"s6v230b2.jww", "05dd69b6e199aa71ba80d3e25989dce50da57313"},
    {"s6v420b1.jww", "e6471c3f9e73658476a38c6ae48148f5d6fab765"},
    {"s6v420b2.jww", "b7269a52f2bdaa9edb6e1d5382a9953c375b740f"},
    {"s6v700b1.jww", "a42edfefdce1044dde9ea66d805148d3bfc32f82"},
    {"s6v700b2.jww", "237f53b3f82e58b1e1f106f59b0b7653465a963a"},
    {"s6s1.jwc", "359ed3ff3ccc7ac4518330fa364453196a3e263b"},
    {"s6s2.jwc", "359ed3ff3ccc7ac4518330fa364453196a3e263b"},
    {"s7v230b1.jww", "17a3abdbaee71b167461d21feeca28821ae8a988"},
    {"s7v230b2.jww", "17a3abdbaee71b167461d21feeca28821ae8a988"},
    {"s7v420b1.jww", "11521459658e736436c95a94eabe7fd807362d1b"},
    {"s7v420b2.jww", "11521459658e736436c95a94eabe7fd807362d1b"},
    {"s7v700b1.jww", "3d95460bc49f8a13381fb03ebf3cec3a51c272ba"},
    {"s7v700b2.jww", "3d95460bc49f8a13381fb03ebf3cec3a51c272ba"},
    {"s7s1.jwc", "5d76a500c352382b4b27a023dacf9387dfb5cd8e"},
    {"s7s2.jwc", "5d76a500c352382b4b27a023dacf9387dfb5cd8e"},
    {"s8v230b1.jww", "993c590eeec9a78a068528dcdf29257a3c328c1a"},
    {"s8v230b2.jww", "a4b543a8633e8879e19f06f2e81344d685067a92"},
    {"s8v420b1.jww", "16452421b482b45b4ec059281e3a6e36b3078d23"},
    {"s8v420b2.jww", "a9d0f572dc7f64ed848e08f29194f76f41a21a1c"},
    {"s8v700b1.jww", "5f8f918a4cd1c7adebf390bde063fbe9a9b5d48b"},
    {"s8v700b2.jww", "f534236eb50403a88a0f5b307f72c92420964a4f"},
    {"s8s1.jwc", "b86669f431ce04c77deae184e6164906860f3f56"},
    {"s8s2.jwc", "b86669f431ce04c77deae184e6164906860f3f56"},
    {"s9v230b1.jww", "184681a1ca5ac8813a53d8e6fca5682e0b67544c"},
    {"s9v230b2.jww", "04bbbf45d861500b864717eae09c8b3ec5bee27b"},
    {"s9v420b1.jww", "3ac6093a7da9aa0c5ca1f5ed60995917fab690c4"},
    {"s9v420b2.jww", "c1193474eedad8756085f80b23b53e03f32deb23"},
    {"s9v700b1.jww", "b1f85899f9593186ef4bc2422c190b4ee0871770"},
    {"s9v700b2.jww", "660567596d83dea638abb0a921f2ffe1fad7850a"},
    {"s9s1.jwc", "ace9ed7c1e280534e7b4f897aa27a176968dbd48"},
    {"s9s2.jwc", "ace9ed7c1e280534e7b4f897aa27a176968dbd48"},
    {"s10v230b1.jww", "285dae8456e70e69dd0914689fd12ea2782dfeb3"},
    {"s10v230b2.jww", "285dae8456e70e69dd0914689fd12ea2782dfeb3"},
    {"s10v420b1.jww", "7df976bee736ab33485216b8a0516a1d07078193"},
    {"s10v420b2.jww", "7df976bee736ab33485216b8a0516a1d07078193"},
    {"s10v700b1.jww", "128b5d5763982c69b53202d744ee79a6b8640208"},
    {"s10v700b2.jww", "128b5d5763982c69b53202d744ee79a6b8640208"},
    {"s10s1.jwc", "bd6078ad30d7ee9d60930cfb04e39f11d722c96a"},
    {"s10s2.jwc", "bd6078ad30d7ee9d60930cfb04e39f11d722c96a"},
    {"s11v230b1.jww", "a6a475fca9b80662f48ad173eb523e2c9e360bff"},
    {"s11v230b2.jww", "a6a475fca9b80662f48ad173eb523e2c9e360bff"},
    {"s11v420b1.jww", "8cbbe5425856abafd452d3bb89090ca926d39245"},
    {"s11v420b2.jww", "8cbbe5425856abafd452d3bb89090ca926d39245"},
    {"s11v700b1.jww", "3a0a39021adc5756504a68dadf907250c4205813"},
    {"s11v700b2.jww", "3a0a39021adc5756504a68dadf907250c4205813"},
    {"s11s1.jwc", "86d1ffbdfb5d0a76506cbf2fd2fc50d4de315d9b"},
    {"s11s2.jwc", "86d1ffbdfb5d0a76506cbf2fd2fc50d4de315d9b"},
  });
}

}  // namespace
