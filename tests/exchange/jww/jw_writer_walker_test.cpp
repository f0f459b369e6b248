// The written JWW and JWC files judged from outside: tests/tools/walk_jw.py, written
// from the published layouts alone, walks every field, tag, count and record of each
// file (every version and option) to its last byte, and what it finds must be what the
// archive walker here and the readers find.
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "jww_write_test_support.h"
#include "platform/picture.h"
#include "support/test_support.h"

using namespace kvtest;

namespace {

// Puts one drawing with many kinds of record into JWW files under varied write options and into
// two JWC files, then compares an outside Python walker's findings with those of the C++ side.
// Writing comes first and the script is started once on the whole list, so results are matched to
// files purely by position. The names, the C++ walks and the JSON objects must therefore keep the
// same order, with the JWW files ahead of the JWC ones.
class JwWalkerTest : public JwwWriteTest {
protected:
  // One JSON object per file, in the order given.
  std::vector<QJsonObject> Walk(const std::vector<std::string>& Names) {
    QStringList args{QString::fromStdString(::kvtest::SourcePath("tests/tools/walk_jw.py"))};
    for (const std::string& n : Names) args << QString::fromStdString(Dir.Os(n));
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), args);
    std::vector<QJsonObject> out;
    // A script that does not start, runs past five minutes or exits with an error gives an empty
    // vector, which the caller's size check turns into a stop.
    if (!p.waitForFinished(300000) || p.exitCode() != 0) {
      ADD_FAILURE() << p.readAllStandardError().toStdString();
      return out;
    }
    // The output's closing line feed leaves an empty last piece after the split, which must not
    // count as a file. A line that is not JSON becomes an empty object, whose "ok" then reads as
    // false.
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
      if (!line.isEmpty()) out.push_back(QJsonDocument::fromJson(line).object());
    return out;
  }

  void BuildEveryKind() {
    AddLine(10, 10, 60, 30).Edge2 = 2;
    // Records count from 1, so this is the line just added; the arc below is number 2.
    WRecs[1].EdgeSize2 = 3;
    AddArc(80, 80, 10, Deg(10), Deg(100)).Edge1 = 5;
    WRecs[2].EdgeSize1 = 2;
    TCadRec& disc = AddArc(100, 50, 5, 0, 2 * Pi);
    disc.Attr.FillPtn = FillPattern::Solid;
    AddPoint(5, 5, 4);
    // The doubled backslash leaves a literal \P in the text, the break that makes it two text
    // lines in the JWC files.
    AddText(20, 150, "一行目\\P二行目", 3.5);
    AddRun({{150, 10}, {170, 10}, {175, 20}, {160, 30}, {150, 20}}, VertexFlag::LastClosed, true);
    AddRun({{150, 60}, {170, 60}}, VertexFlag::LastOpen);
    TCadRec& rect = Add(CadKind::Rectangle);
    rect.X1 = 10, rect.Y1 = 180, rect.X2 = 30, rect.Y2 = 200;
    AddBlock("door");
    AddLine(0, 0, 3, 4, 1);
    AddBlock("window", false);
    AddArc(0, 0, 2, 0, Pi, 2);
    AddInsert(1, 200, 100, 2);
    AddInsert(1, 220, 100).XLine = 2;
    AddInsert(2, 240, 100);
    AddArea("1,x,area", 20, 200, 150, 50, 40);
    AddLine(190, 160, 230, 160).Attr.ParentNo = 1;
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    TPicRec& p = WPics.Append();
    p.Id = 1;
    p.Picture = std::make_shared<TPicture>();
    p.Picture->SetImage(image);
    TCadRec& pic = Add(CadKind::Image);
    // The record finds its picture through this number, which has to equal the Id given above.
    pic.PicId = 1;
    pic.Box.OrgX = 50, pic.Box.OrgY = 50, pic.Box.Width = 10, pic.Box.Height = 10;
  }
};

TEST_F(JwWalkerTest, EveryWrittenFileWalksToItsLastByte) {
  BuildEveryKind();
  std::vector<std::string> names;
  std::vector<TWalkedFile> ours;
  // Six versions, two block modes and both area settings make 24 files; pictures are embedded at
  // version 700 alone, which adds 4, so f0 to f27 are written.
  for (std::uint32_t v : {230u, 300u, 351u, 420u, 600u, 700u})
    for (std::uint8_t blockMode : {1, 2})
      for (bool areas : {false, true})
        for (bool embed : {false, true}) {
          if (embed && v != 700) continue;
          WOptions.Version = v;
          WOptions.BlockMode = blockMode;
          WOptions.AreasAsBlocks = areas;
          WOptions.EmbedPictures = embed;
          const std::string name = "f" + std::to_string(names.size()) + ".jww";
          ours.push_back(WalkJww(WriteJww(name)));
          // Stops here because the comparisons below index this walk's objects.
          ASSERT_TRUE(ours.back().Ok) << name << ": " << ours.back().Fault;
          names.push_back(name);
          EXPECT_EQ(ReadBack(name)->Failed, 0) << name;
        }
  const std::size_t jww = names.size();
  WriteJwc("plain.jwc");
  // The drawing's scale changes between the two writes, so the same records go out once at 1 and
  // once at 1:100.
  WAreas[0].ScaleDen = 100;
  WAreas[0].Scale = 1;
  WriteJwc("scaled.jwc");
  names.push_back("plain.jwc");
  names.push_back("scaled.jwc");
  const std::vector<QJsonObject> walked = Walk(names);
  ASSERT_EQ(walked.size(), names.size());
  for (std::size_t i = 0; i < jww; ++i) {
    SCOPED_TRACE(names[i]);
    const QJsonObject& w = walked[i];
    ASSERT_TRUE(w[QStringLiteral("ok")].toBool()) << w[QStringLiteral("error")].toString().toStdString();
    const QJsonArray classes = w[QStringLiteral("classes")].toArray();
    // Must stop on a mismatch, since the loop below uses the script's count to index the C++ list.
    ASSERT_EQ(static_cast<std::size_t>(classes.size()), ours[i].Objects.size());
    for (int k = 0; k < classes.size(); ++k)
      EXPECT_EQ(classes[k].toString().toStdString(), ours[i].Objects[static_cast<std::size_t>(k)].Class);
    EXPECT_EQ(static_cast<std::size_t>(w[QStringLiteral("definitions")].toArray().size()), ours[i].Definitions.size());
    const QJsonObject head = w[QStringLiteral("header")].toObject();
    EXPECT_EQ(head[QStringLiteral("settings_words")].toArray()[0].toInt(), 29800);
  }
  // The JWC files: counts as the reader finds them, the scale and the runs.
  for (std::size_t i = jww; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const QJsonObject& w = walked[i];
    ASSERT_TRUE(w[QStringLiteral("ok")].toBool()) << w[QStringLiteral("error")].toString().toStdString();
    const QJsonArray counts = w[QStringLiteral("counts")].toArray();
    EXPECT_EQ(counts[2].toInt(), 2);  // two text lines
    EXPECT_EQ(w[QStringLiteral("scale")].toDouble(), i == jww ? 1.0 : 100.0);
    EXPECT_EQ(w[QStringLiteral("group_scales")].toArray()[15].toDouble(), i == jww ? 1.0 : 100.0);
    EXPECT_EQ(w[QStringLiteral("texts")].toArray()[1].toString(), QStringLiteral("二行目"));
  }
}

}  // namespace
