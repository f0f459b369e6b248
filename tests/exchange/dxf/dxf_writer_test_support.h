/*
 * Builds a small drawing in memory, exports it with the DXF writer and splits the result into code
 * and value pairs that a test can query. The drawing keeps its records, blocks, areas and strings
 * in its own arrays and hands the writer a view of pointers into them. Each export made through
 * the fixture is also copied to a temporary folder, and the list of copies lives in static storage
 * so that it outlasts the single tests. When the suite ends, one Python process audits the whole
 * batch and its reports are matched to the tests by position.
 */
#pragma once
// A small drawing for the DXF writer tests, the file it writes read back as group
// pairs, and the ezdxf check script run over a written file.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dxf_test_support.h"
#include "exchange/dxf/dxf_writer.h"
#include "model/entities/entity_builders.h"
#include "model/environment/draw_data.h"
#include "model/environment/main_settings.h"
#include "model/records/string_pool.h"
#include "support/test_support.h"

// Code line and value line, as written.
using TDxfLinePair = std::pair<std::string, std::string>;

struct TDxfWriteFixtureDrawing {
  TDrawData Data;
  TAry_CadRec Recs;
  TAry_CadRec BlockRecs;
  TAry_BlockG Blocks;
  TStrPool Pool;
  TAry_CadCutArea Areas;
  TAry_AreaPoly Polys;
  TDxfWriteOptions Options;
  const TDxfTextSources* TextSources = nullptr;

  // The base area goes in first, at index 0, and View leaves it out of the area count. All layers
  // and pens get the same look, so a test changes just the one it is about.
  TDxfWriteFixtureDrawing() {
    TCadCutArea base;
    base.ScaleDen = 1;
    base.Scale = 1.0;
    Areas.push_back(base);
    Data.Layers[0].Name = "0";
    for (auto& l : Data.Layers) l.Shown = true, l.Color = 0x0000FF, l.LineType = 1;
    for (auto& p : Data.Pens) p.Color = 0xFF0000, p.Width = 0.25, p.LineType = 1;
  }

  TCadAttr Attr() const {
    TCadAttr a = DefaultCadAttr;
    a.FillPtn = 0;
    a.LineUseColSw = UseSw::Own;
    a.LineCol = 0x0000FF;
    a.LineUseWidthSw = UseSw::Own;
    a.LineWidth = 0.25;
    return a;
  }
  TCadRec& Add(std::uint8_t Kind) {
    TCadRec r;
    r.Kind = Kind;
    r.Attr = Attr();
    // The count is taken before the append, so handles run 1, 2, 3 in the order of adding.
    r.Handle = static_cast<std::uint32_t>(Recs.Count() + 1);
    // The reference points into the growing list, so set the record's fields before adding the
    // next one.
    return Recs.Append(r);
  }
  TCadRec& Line(double X1, double Y1, double X2, double Y2) {
    TCadRec& r = Add(CadKind::Line);
    r.X1 = X1, r.Y1 = Y1, r.X2 = X2, r.Y2 = Y2;
    return r;
  }
  TCadRec& Text(const std::string& S, std::uint8_t Posi, double X = 10, double Y = 20) {
    TCadRec& r = Add(CadKind::Text);
    r.MKX = X, r.MKY = Y, r.Posi = Posi, r.Height = 3, r.Width = 3, r.Angle = 0;
    // The record holds pool ids, not text, so it has meaning only together with this drawing's
    // Pool.
    r.TextId = StrPoolAdd(Pool, S);
    r.FontId = StrPoolAdd(Pool, "ＭＳ ゴシック");
    return r;
  }
  // A run of vertices; Closed ends it with flag 3.
  void Run(const std::vector<TPoint2D>& Pts, bool Closed, std::uint8_t Fill = 0) {
    for (std::size_t i = 0; i < Pts.size(); ++i) {
      TCadRec& v = Add(CadKind::Vertex);
      // Replaces the handle from Add, so the vertices of a run share one. Two runs in a drawing
      // share it too, and the First flag marks where the second begins.
      v.Handle = 1000;
      v.X = v.InX = v.OutX = Pts[i].X;
      v.Y = v.InY = v.OutY = Pts[i].Y;
      // Three points with Closed set get First, Middle, LastClosed. A single point gets First
      // alone, whatever Closed says.
      v.PointFlag = i == 0 ? VertexFlag::First
                    : i + 1 < Pts.size() ? VertexFlag::Middle
                    : Closed ? VertexFlag::LastClosed : VertexFlag::LastOpen;
      v.Attr.FillPtn = Fill;
    }
  }
  // A named block with one line as content.
  TBlockG& Block(const std::string& Name, std::uint32_t Id, bool WithContent = true) {
    TBlockG b;
    b.BHandle = Id;
    b.External = true;
    b.Name = Name;
    Blocks.push_back(b);
    if (WithContent) {
      TCadRec c;
      c.Kind = CadKind::Line;
      c.Attr = Attr();
      c.X1 = 0, c.Y1 = 0, c.X2 = 5, c.Y2 = 0;
      // Content is tied to its definition by this id, not by position; without content the
      // definition stands with no records of its own.
      c.OwnerBHandle = Id;
      BlockRecs.Append(c);
    }
    return Blocks.back();
  }
  TCadRec& Insert(std::uint32_t Id, double X, double Y) {
    TCadRec& r = Add(CadKind::Insert);
    // Nothing checks the id here, so pass the one given to Block.
    r.BHandle = Id;
    r.BX = X, r.BY = Y;
    return r;
  }
  TCadCutArea& Area(const std::string& Name, std::int32_t Den, double Left, double Bottom) {
    TCadCutArea a;
    a.Name = Name;
    a.ScaleDen = Den;
    a.Scale = 1.0;
    a.Left = Left, a.Bottom = Bottom, a.Width = 100, a.Height = 100;
    a.OrgX = Left, a.OrgY = Bottom;
    Areas.push_back(a);
    return Areas.back();
  }

  // The counts are taken now but the arrays are pointed to, so build the view after the last
  // change to the drawing and keep the drawing alive while it is used.
  TDxfWriteDrawing View() const {
    TDxfWriteDrawing d;
    d.DrawRecCount = Recs.Count();
    d.DrawRecs = &Recs;
    d.BlockRecCount = BlockRecs.Count();
    d.BlockRecs = &BlockRecs;
    d.BlockDefCount = static_cast<std::int32_t>(Blocks.size());
    d.BlockDefs = &Blocks;
    d.StrPool = &Pool;
    d.DrawData = &Data;
    // One call of Area makes two entries, base and named, and gives a count of 1, which is also
    // the index of the last entry.
    d.AreaCount = static_cast<std::int32_t>(Areas.size()) - 1;
    d.Areas = &Areas;
    d.AreaPolys = &Polys;
    d.TextSources = TextSources;
    return d;
  }
};

class DxfWriterTest : public DxfTest {
protected:
  void SetUp() override {
    DxfTest::SetUp();
    SetDxfDisplayModes(TDxfDisplayModes());
    SetDxfWriteFailAfterRecords(0);
    DrawingSettings.LayerTableSaveMode = 2;
    DrawingSettings.MakeBackup = false;
  }
  void TearDown() override {
    // Reset here as well as in SetUp, since a test may have changed it and a test outside this
    // fixture would not run that SetUp.
    SetDxfWriteFailAfterRecords(0);
    DxfTest::TearDown();
  }
  // Every file the suite's tests wrote is audited by ezdxf at the suite's end: no errors
  // and no fixes.
  static void TearDownTestSuite() { AuditWrittenFiles(); }

  // Writes the drawing with Version and returns its group pairs (the file's lines in
  // twos, CR LF removed).
  std::vector<TDxfLinePair> Write(TDxfWriteFixtureDrawing& D, std::uint8_t Version,
                                  const std::string& Name = "out.dxf") {
    D.Options.Version = Version;
    WriteDxfFile(nullptr, Scratch.Path(Name), D.Options, D.View());
    Bytes = Scratch.Get(Name);
    // The copy is needed because a second Write under the same name replaces both the scratch file
    // and Bytes.
    KeepForAudit(Bytes);
    return Pairs(Bytes);
  }

  // Codes keep their leading blanks, so compare with "  0", not "0". For example "
  // 0\r\nSECTION\r\n  2\r\nHEADER\r\n" gives four lines and two pairs. Text after the last CR LF
  // is dropped, and so is a last line with no partner.
  static std::vector<TDxfLinePair> Pairs(const std::string& Text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < Text.size()) {
      const std::size_t end = Text.find("\r\n", at);
      if (end == std::string::npos) break;
      lines.push_back(Text.substr(at, end - at));
      at = end + 2;
    }
    std::vector<TDxfLinePair> pairs;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) pairs.emplace_back(lines[i], lines[i + 1]);
    return pairs;
  }

  // The pairs of the first entity named Name in ENTITIES from its "  0" line (index
  // Nth among them), up to the next "  0".
  static std::vector<TDxfLinePair> Entity(const std::vector<TDxfLinePair>& P, const std::string& Name,
                                          int Nth = 0) {
    bool inEntities = false;
    for (std::size_t i = 0; i < P.size(); ++i) {
      if (P[i].first == "  2" && P[i].second == "ENTITIES") inEntities = true;
      // Nth is counted down only on a match, as the earlier tests cut the condition short. With
      // Nth 1 the first match is passed over and the second returned.
      if (!inEntities || P[i].first != "  0" || P[i].second != Name || Nth-- > 0) continue;
      std::vector<TDxfLinePair> r{P[i]};
      for (std::size_t j = i + 1; j < P.size() && P[j].first != "  0"; ++j) r.push_back(P[j]);
      return r;
    }
    // Too few matches give an empty list, not a failure.
    return {};
  }
  static int Count(const std::vector<TDxfLinePair>& P, const std::string& Code, const std::string& Value) {
    int n = 0;
    for (const auto& p : P) n += p.first == Code && p.second == Value;
    return n;
  }
  static std::string Value(const std::vector<TDxfLinePair>& P, const std::string& Code, int Nth = 0) {
    for (const auto& p : P)
      if (p.first == Code && Nth-- == 0) return p.second;
    // Tells a missing code from one whose value is empty.
    return "<none>";
  }
  static bool HasCode(const std::vector<TDxfLinePair>& P, const std::string& Code) {
    for (const auto& p : P)
      if (p.first == Code) return true;
    return false;
  }

  // Runs the ezdxf check over a written file: its JSON report (errors, handles, entities).
  QJsonObject Ezdxf(const std::string& Name = "out.dxf") {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QString::fromStdString(::kvtest::SourcePath("tests/tools/check_dxf_export.py")), QString::fromStdString(Scratch.Os(Name))});
    // The wait ends after two minutes. A failed run is recorded against the test, and the caller
    // goes on with an empty object.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
      ADD_FAILURE() << p.readAllStandardError().toStdString();
      return QJsonObject();
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
  }

  std::string Bytes;

private:
  // The test name is kept because the audit runs when no test is current any more.
  struct TWritten {
    std::string Test;
    QString Path;
  };
  static std::vector<TWritten>& Written() {
    static std::vector<TWritten> files;
    return files;
  }
  static QTemporaryDir& AuditFolder() {
    static QTemporaryDir dir;
    return dir;
  }
  static void KeepForAudit(const std::string& File) {
    // The list's size serves as file name: 0.dxf, 1.dxf and so on. After an audit empties the
    // list, numbering restarts and old copies are overwritten.
    const QString path = AuditFolder().filePath(QString::number(Written().size()) + QStringLiteral(".dxf"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(File.data(), static_cast<qint64>(File.size())) != qint64(File.size()))
      return ADD_FAILURE() << "cannot keep the file for the audit";
    // This is null outside a running test, so Write must be called from within one.
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    Written().push_back({std::string(t->test_suite_name()) + "." + t->name(), path});
  }
  static void AuditWrittenFiles() {
    std::vector<TWritten> files;
    // Taking the list over leaves the shared one empty, so a later suite built on this fixture
    // audits only its own files.
    files.swap(Written());
    if (files.empty()) return;
    QStringList args{QString::fromStdString(::kvtest::SourcePath("tests/tools/audit_dxf_files.py"))};
    // The order of the arguments matters, as report i is read below as that of file i.
    for (const TWritten& w : files) args << w.Path;
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
      ADD_FAILURE() << "ezdxf audit did not run: " << p.readAllStandardError().toStdString();
      return;
    }
    const QJsonArray reports = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    EXPECT_EQ(reports.size(), static_cast<int>(files.size()));
    // The count check above does not stop the function, so the loop is bounded by both sizes.
    for (int i = 0; i < reports.size() && i < static_cast<int>(files.size()); ++i) {
      const QJsonObject r = reports[i].toObject();
      EXPECT_EQ(r[QStringLiteral("errors")].toInt(), 0)
          << files[static_cast<std::size_t>(i)].Test << ": "
          << QJsonDocument(r[QStringLiteral("messages")].toArray()).toJson().toStdString();
      EXPECT_EQ(r[QStringLiteral("fixes")].toInt(), 0)
          << files[static_cast<std::size_t>(i)].Test << ": "
          << QJsonDocument(r[QStringLiteral("messages")].toArray()).toJson().toStdString();
    }
  }
};
