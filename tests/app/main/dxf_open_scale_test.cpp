// A DXF file opened at the scale its extents suggest keeps its size: the main window
// opens it, saves it as DXF R14 and R12, and ezdxf finds the extents of the source in
// both (of everything in R14, and in R12 but for right edges that MTEXTs make), the
// boxes of its texts and of its measured MTEXTs, and audits both clean.
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRadioButton>

#include <array>
#include <cmath>
#include <functional>

#include "app/app_test_env.h"
#include "app/main/cad_dialog01.h"
#include "app/main/drawing_files.h"
#include "app/main/file_dialog_driver.h"
#include "components/dialogs/ot_save_dialog.h"
#include "exchange/dxf/dxf_header_pass.h"
#include "model/environment/main_settings.h"
#include "support/sample_files.h"
#include "support/test_support.h"

namespace kvtest {
namespace {

// Runs one of the tests' ezdxf tools over Args; its JSON answer (empty when it failed).
QJsonArray EzdxfTool(const char* Script, const QStringList& Args) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"),
          QStringList{QString::fromStdString(::kvtest::SourcePath(std::string("tests/tools/") + Script))} + Args);
  if (!p.waitForFinished(120000) || p.exitCode() != 0) {
    ADD_FAILURE() << p.readAllStandardError().toStdString();
    return QJsonArray();
  }
  return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

QJsonArray EzdxfExtentsTool(const QStringList& Args) { return EzdxfTool("dxf_extents.py", Args); }

// The model-space extents ezdxf finds in each file: min x, min y, max x, max y, of the
// entities of the given types (all when empty; a 3DFACE becomes the lines of its edges).
// The drawing is flat: a source's z extent (Minimal_DXF_AC1006's -0.5 to 0.5) is saved
// as 0 and not compared.
std::vector<std::array<double, 4>> EzdxfExtents(const QStringList& OsPaths, const QString& Types) {
  std::vector<std::array<double, 4>> boxes;
  const QStringList types = Types.isEmpty() ? QStringList() : QStringList{QStringLiteral("--types"), Types};
  for (const auto& v : EzdxfExtentsTool(types + OsPaths)) {
    const QJsonArray b = v.toArray();
    boxes.push_back({b[0].toDouble(), b[1].toDouble(), b[2].toDouble(), b[3].toDouble()});
  }
  return boxes;
}

// The extents of each saved file (Files[1..]) equal the source's (Files[0]) to 1e-9 of
// its size, in the values (min x, min y, max x, max y) Compared marks; answers that size.
double ExpectSameExtents(const QStringList& Files, const QString& Types, const char* What,
                         std::array<bool, 4> Compared = {true, true, true, true}) {
  const auto boxes = EzdxfExtents(Files, Types);
  EXPECT_EQ(boxes.size(), static_cast<std::size_t>(Files.size())) << What;
  if (boxes.size() != static_cast<std::size_t>(Files.size())) return 0;
  const double size = std::max(boxes[0][2] - boxes[0][0], boxes[0][3] - boxes[0][1]);
  for (std::size_t f = 1; f < boxes.size(); ++f)
    for (std::size_t k = 0; k < 4; ++k)
      if (Compared[k]) {
        EXPECT_NEAR(boxes[f][k], boxes[0][k], 1e-9 * std::max(size, std::fabs(boxes[0][k])))
            << What << " of " << Files[static_cast<qsizetype>(f)].toStdString() << ", value " << k;
      }
  return size;
}

// Every box the tool lists for the source (files[0]) with Kept true is listed with the
// same string and box for each saved file. Entries: string, then Kept's flag at Flag,
// then the box at From..From+3. Answers how many source entries it compared.
int ExpectSameBoxes(const QJsonArray& Files, const QStringList& OsPaths, double Size, int From,
                    const std::function<bool(const QJsonArray&)>& Kept) {
  int compared = 0;
  EXPECT_EQ(Files.size(), OsPaths.size());
  if (Files.size() != OsPaths.size()) return compared;
  for (const auto& t : Files[0].toArray()) {
    const QJsonArray s = t.toArray();
    if (!Kept(s)) continue;
    ++compared;
    for (int f = 1; f < Files.size(); ++f) {
      bool found = false;
      for (const auto& o : Files[f].toArray()) {
        const QJsonArray b = o.toArray();
        if (b[0].toString() != s[0].toString()) continue;
        bool same = true;
        for (int k = From; k < From + 4; ++k)
          same = same && std::fabs(b[k].toDouble() - s[k].toDouble()) <= 1e-9 * Size;
        found = found || same;
      }
      EXPECT_TRUE(found) << OsPaths[f].toStdString() << ": " << s[0].toString().toStdString() << " at "
                         << s[From].toDouble() << " " << s[From + 1].toDouble() << " " << s[From + 2].toDouble()
                         << " " << s[From + 3].toDouble();
    }
  }
  return compared;
}

// Every TEXT and ATTRIB of the source has a TEXT of the same string in each saved file,
// with the box ezdxf gives it: whatever its justification (fit, aligned and middle
// texts, bottom-aligned ones and mirrored ones included).
int ExpectSameTextBoxes(const QStringList& OsPaths, double Size) {
  return ExpectSameBoxes(EzdxfExtentsTool(QStringList{QStringLiteral("--texts")} + OsPaths), OsPaths, Size, 3,
                         [](const QJsonArray&) { return true; });
}

// Every MTEXT of the source whose measured size the file gives has an MTEXT of the same
// text and box in each saved file (R13 and later); a line feed in caret notation (^J)
// breaks its line as \P does.
int ExpectSameMTextBoxes(const QStringList& OsPaths, double Size) {
  return ExpectSameBoxes(EzdxfExtentsTool(QStringList{QStringLiteral("--mtexts")} + OsPaths), OsPaths, Size, 2,
                         [](const QJsonArray& S) { return S[1].toBool(); });
}

// ezdxf's audit of each saved file: neither errors nor fixes.
void ExpectCleanAudit(const QStringList& OsPaths) {
  const QJsonArray reports = EzdxfTool("audit_dxf_files.py", OsPaths);
  EXPECT_EQ(reports.size(), OsPaths.size());
  for (const auto& v : reports) {
    const QJsonObject r = v.toObject();
    const std::string messages = QJsonDocument(r[QStringLiteral("messages")].toArray()).toJson().toStdString();
    EXPECT_EQ(r[QStringLiteral("errors")].toInt(), 0) << r[QStringLiteral("path")].toString().toStdString() << messages;
    EXPECT_EQ(r[QStringLiteral("fixes")].toInt(), 0) << r[QStringLiteral("path")].toString().toStdString() << messages;
  }
}

class DxfOpenScaleTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    Start();
    QDir().mkpath(QString::fromStdString(Files.Os("out")));
    DataFolders.Kvd = DataFolders.Dxf = Files.Path("out") + "\\";
    UseLastPath = false;
  }
  // Opens the file through the open command, as a file given to the program.
  TFCadMDI* Open(const std::string& FileName) {
    Main->FileToOpen = FileName;
    Main->OpeningGivenFiles = true;
    Main->SB_OpenClick();
    Main->OpeningGivenFiles = false;
    for (TFCadMDI* w : Windows())
      if (w->DrawingName == FileName) return w;
    return nullptr;
  }
  // Save as DXF through the save dialog, R12 or R14, into out/Name.DXF.
  void SaveAsDxf(const QString& Name, bool R12) {
    WhenDialogShows<TOtSaveDialog>([this, Name, R12](TOtSaveDialog& D) {
      D.SetFilterIndex(2);
      emit D.filterSelected(D.nameFilters()[1]);
      (R12 ? Main->FCadDialog01->RB_DXFR12 : Main->FCadDialog01->RB_DXFR14)->click();
      TypeFileName(D, Name);
      D.accept();
    });
    ASSERT_TRUE(Main->PMK_SAVEASClick());
  }
};

}  // namespace

TEST_F(DxfOpenScaleTest, OpenedAtTheEstimatedScaleItKeepsItsSizeInR14AndR12) {
  const struct {
    const char* File;
    double Scale;                // what the import estimates
    int Texts;                   // source TEXTs and ATTRIBs whose boxes are compared
    int MTexts;                  // source MTEXTs with a measured size, compared in R14
    std::array<bool, 4> R12Same; // which of min x, min y, max x, max y of everything R12 keeps
  } cases[] = {{"no_layouts.dxf", 1000, 0, 0, {true, true, true, true}},
               {"text.dxf", 28, 66, 26, {true, true, false, true}},
               {"wipeout_door.dxf", 17, 0, 4, {true, true, false, true}},
               {"Minimal_DXF_AC1006.dxf", 3, 0, 0, {true, true, true, true}}};
  // R12 has no MTEXT: TEXT lines stand for it, broken at its column and spaced as its
  // lines. ezdxf gives an MTEXT the box the file measured (or its whole column width)
  // but a TEXT that of its characters counted one height wide each, so a right edge
  // made by an MTEXT differs in R12: text.dxf's "ATTDEF IN BLOCK" measures 1233.9 wide
  // and reads 1500 as TEXT, past the drawing's edge; wipeout_door's edge is an MTEXT's
  // two columns, 2834.6 wide, whose one line reads 1600.
  const QString geometry = QStringLiteral("LINE,LWPOLYLINE,POLYLINE,CIRCLE,ARC,ELLIPSE,SPLINE,3DFACE");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    const std::string source = SamplePath(std::string("dxf/") + c.File);
    if (source.empty()) GTEST_SKIP() << "no shared samples folder (set KV_SHARED_DIR)";
    EXPECT_NEAR(EstimateDxfScale(false, source), c.Scale, 0.5);
    TFCadMDI* w = Open(source);
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(w->Areas.empty());
    double numerator = 0;
    std::int32_t denominator = 0;
    DxfDrawingScale(EstimateDxfScale(false, source), numerator, denominator);
    EXPECT_EQ(w->Areas[0].ScaleDen, denominator);
    EXPECT_EQ(w->Areas[0].Scale, numerator);
    const QString stem = QFileInfo(QString::fromStdString(source)).completeBaseName();
    SaveAsDxf(stem + QStringLiteral("_r14"), false);
    SaveAsDxf(stem + QStringLiteral("_r12"), true);
    const QString src = QString::fromStdString(source);
    const QString r14 = QString::fromStdString(Files.Os("out/" + stem.toStdString() + "_r14.DXF"));
    const QString r12 = QString::fromStdString(Files.Os("out/" + stem.toStdString() + "_r12.DXF"));
    const double size = ExpectSameExtents({src, r14, r12}, geometry, "geometry");
    ExpectSameExtents({src, r14}, QString(), "everything");
    ExpectSameExtents({src, r12}, QString(), "everything", c.R12Same);
    EXPECT_EQ(ExpectSameTextBoxes({src, r14, r12}, size), c.Texts);
    EXPECT_EQ(ExpectSameMTextBoxes({src, r14}, size), c.MTexts);
    ExpectCleanAudit({r14, r12});
    w->close();
  }
}

}  // namespace kvtest
