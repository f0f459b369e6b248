// The JWW and JWC exports of one drawing that holds every kind the writers know (end
// shapes, point markers, ellipses, curved and filled polylines, vertical and
// multi-line texts, kept and expanded blocks nested in arrays, a clipped area, a
// picture, a drawing origin off the sheet's centre), pinned by the SHA-1 of every
// file written: the writers' speed-ups must leave each file byte for byte as it was.
// The time stamp of a block definition is zeroed before the digest is taken.
#include <QCryptographicHash>
#include <QImage>

#include <ctime>

#include "jww_write_test_support.h"
#include "platform/picture.h"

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
    TCadCutArea a;
    a.Name = "1,x,area";
    a.ScaleDen = 20;
    a.Scale = 1;
    a.Left = a.OrgX = 200, a.Bottom = a.OrgY = 150, a.Width = 50, a.Height = 40;
    WAreas.push_back(a);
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
      {"real.jwc", "7e0fa19c6f6c0f39d50a46d88d3396d8cedf4c13"},
      {"scaled.jwc", "0239931996e8b66e969b6ff1e515ae77fe23f584"},
      {"paper.jwc", "7e0fa19c6f6c0f39d50a46d88d3396d8cedf4c13"},
      {"beyond.jwc", "4f07ef7c8c585c76f748551d22b379544bd1da53"},
  };
  std::string table;
  for (const auto& [name, digest] : got) table += "      {\"" + name + "\", \"" + digest + "\"},\n";
  ASSERT_EQ(got.size(), expected.size()) << table;
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << table;
}

}  // namespace
