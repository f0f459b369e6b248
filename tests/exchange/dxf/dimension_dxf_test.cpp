// The records of every dimension kind, exported by the DXF writer and read back by
// ezdxf: what a DXF reader sees is exactly the lines, arcs, points and texts the
// builders appended, with the Japanese marks in code page 932.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QProcess>

#include "dxf_writer_test_support.h"
#include "model/dimensions/dimension_builders.h"
#include "model/geometry/paint_box_view.h"
#include "model/text/canvas_font.h"
#include "model/text/font_table.h"
#include "platform/canvas.h"
#include "platform/codepage.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// Collects the records of several builders in one drawing. The id, added count and group number
// live in the fixture, so each builder carries on where the one before stopped.
class DimensionDxfTest : public DxfWriterTest {
protected:
  // The font table is built once for the suite and dropped after its last test.
  static void SetUpTestSuite() { BuildFontTable(); }
  static void TearDownTestSuite() { ResetFontTable(); }
  void SetUp() override {
    DxfWriterTest::SetUp();
    ResetCanvasFontState();
    // Style 4 is the one Build selects for the dimension texts.
    Styles[4].FontName = "ＭＳ ゴシック";
    Styles[4].Height = 2.5;
    DrawingSettings.DimAutoLeaderSw = 0;
    // The measured points are invisible records: the writer keeps them only when asked.
    DrawingSettings.HiddenAttrOutput = true;
  }

  // Replaces Items[1] on each call, so one build must be used up before the next begins. Each call
  // also takes a new group number, which keeps the dimensions apart.
  TDimBuild Build(const std::string& Prefix, const std::string& Value, const std::string& Suffix) {
    Items[1] = TSunpoItem();
    Items[1].Prefix = Prefix;
    Items[1].ValueText = Value;
    Items[1].Suffix = Suffix;
    TDimBuild b(View, NextId, Added, Items, D.Areas, Styles, D.Pool, D.Recs);
    b.Attr = D.Attr();
    b.TextStyle = 4;
    b.GroupNo = ++Group;
    // No terminators: each would add strokes of its own to the file.
    b.EndKind1 = b.EndKind2 = 0;
    return b;
  }

  TDxfWriteFixtureDrawing D;
  TCanvas Canvas;
  TPlainPaintBoxView View{Canvas, 0.1};
  TTextStyleTable Styles{};
  TSunpoItems Items{};
  std::uint32_t NextId = 0;
  std::int32_t Added = 0;
  std::int32_t Group = 0;
};

TEST_F(DimensionDxfTest, EzdxfReadsTheRecordsOfEveryKind) {
  Items[1].Value = 0;
  {
    TDimBuild b = Build("", "1,250", "");
    // Set after Build, since Build puts a fresh item into the slot and an earlier value would be
    // lost.
    Items[1].Value = 40;
    BuildSerialDimension(b, 1, 2, 1, false, 0.5, 1, 10, 10, 0, 10, 40, 10, 0, 0);
  }
  // The centre is (100, 0) and the angle runs from 0 to Pi / 6, the 30 degrees of the text.
  BuildAngleDimension(Build("", "30", "°"), 100, 0, 20, 0, Pi / 6, {{110, 0}, {105, 0}},
                      {{100 + 10 * std::cos(Pi / 6), 10 * std::sin(Pi / 6)}, {100, 0}}, 0.5, 1, false);
  // A quarter circle of radius 10 is 10 * Pi / 2 = 15.708 long, written as 15.71.
  BuildArcLengthDimension(Build("", "15.71", ""), 1, 2, 10, 200, 0, 14, 0, Pi / 2, 4, 0.5, 1, false);
  // The centre mark has no text and takes the shared counters directly instead of a TDimBuild.
  BuildCircleCentreMark(true, NextId, ++Group, Added, D.Areas, D.Recs, D.Attr(), 300, 0, 5);
  BuildSingleDimension(Build("φ", "20", ""), false, 400, 0, 10, 0, 390, 0, 410, 0, 440, 20);
  // The degree, diameter and circled-one marks of these dimensions are the three whose bytes the
  // script looks for in the file.
  BuildSingleDimension(Build("R", "10", "①"), true, 500, 0, 10, Pi / 2, 500, 0, 500, 10, 500, 10);

  // What the records hold, per kind, in the file's order.
  QJsonArray expected;
  // The order matters: the script pairs records and entities by position.
  for (const TCadRec& r : D.Recs) {
    QJsonObject e;
    switch (r.Kind) {
      case CadKind::Line:
        e[QStringLiteral("type")] = QStringLiteral("LINE");
        e[QStringLiteral("a")] = QJsonArray{r.X1, r.Y1};
        e[QStringLiteral("b")] = QJsonArray{r.X2, r.Y2};
        break;
      case CadKind::Arc:
        e[QStringLiteral("type")] = QStringLiteral("ARC");
        e[QStringLiteral("a")] = QJsonArray{r.CX, r.CY};
        e[QStringLiteral("r")] = r.R;
        break;
      case CadKind::Point:
        e[QStringLiteral("type")] = QStringLiteral("POINT");
        e[QStringLiteral("a")] = QJsonArray{r.X, r.Y};
        break;
      case CadKind::Text: {
        e[QStringLiteral("type")] = QStringLiteral("TEXT");
        std::int32_t id = r.TextId;
        std::string s;
        StrPoolGet(D.Pool, id, s);
        // The pool holds Shift_JIS, while the JSON the script reads is UTF-8.
        e[QStringLiteral("text")] = SjisToQString(s);
        break;
      }
      // A record kind without a description here stops the test instead of going unchecked.
      default: FAIL() << "kind " << int(r.Kind);
    }
    expected.append(e);
  }
  // Must be written before the script starts, which gets the DXF as its first argument and this
  // file as its second.
  Scratch.Put("expected.json", QJsonDocument(expected).toJson().toStdString());
  Write(D, 0);

  // ezdxf's entities against the records: kinds, counts and coordinates (texts by
  // their string; their insertion point depends on the alignment the writer chose).
  const char* script = reinterpret_cast<const char*>(u8R"PY(
import json, sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
want = json.load(open(sys.argv[2], encoding="utf-8"))
got = [e for e in doc.modelspace() if e.dxftype() in ("LINE", "ARC", "POINT", "TEXT")]
def close(p, q):
    return all(abs(a - b) < 1e-6 for a, b in zip(p, q))
errors = []
if [e.dxftype() for e in got] != [w["type"] for w in want]:
    print("kinds %s, records %s" % ([e.dxftype() for e in got], [w["type"] for w in want]))
    sys.exit(0)
for e, w in zip(got, want):
    t = e.dxftype()
    if t == "LINE" and not (close(e.dxf.start, w["a"]) and close(e.dxf.end, w["b"])):
        errors.append("line %s %s" % (e.dxf.start, w))
    if t == "ARC" and not (close(e.dxf.center, w["a"]) and abs(e.dxf.radius - w["r"]) < 1e-6):
        errors.append("arc %s" % w)
    if t == "POINT" and not close(e.dxf.location, w["a"]):
        errors.append("point %s %s" % (e.dxf.location, w))
    if t == "TEXT" and e.dxf.text != w["text"]:
        errors.append("text %r %r" % (e.dxf.text, w["text"]))
raw = open(sys.argv[1], "rb").read()
for mark, code in (("°", b"\x81\x8b"), ("φ", b"\x83\xd3"), ("①", b"\x87\x40")):
    if mark.encode("cp932") != code or code not in raw:
        errors.append("mark %r" % mark)
print("\n".join(errors))
)PY");
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script),
                                                QString::fromStdString(Scratch.Os("out.dxf")),
                                                QString::fromStdString(Scratch.Os("expected.json"))});
  // Also false when python3 cannot be started, so a missing interpreter fails here.
  ASSERT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  // Differences leave the exit code at 0; the empty output is what proves agreement.
  EXPECT_EQ(p.readAllStandardOutput().trimmed().toStdString(), "");
  // Every kind reached the file.
  for (const char* kind : {"LINE", "ARC", "POINT", "TEXT"}) {
    // Two empty lists would agree as well, so this makes sure that each kind was really among the
    // records compared.
    bool seen = false;
    for (const auto& e : expected) seen |= e.toObject()[QStringLiteral("type")].toString() == QLatin1String(kind);
    EXPECT_TRUE(seen) << kind;
  }
}

}  // namespace
