// A DXF file opened at the scale its extents suggest keeps its size: the main window
// opens it, saves it as DXF R14 and R12, and ezdxf finds the extents of the source's
// geometry, and the boxes of its texts, in both, and audits both clean.
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRadioButton>

#include <array>
#include <cmath>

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
// geometric entities (a 3DFACE becomes the lines of its edges).
std::vector<std::array<double, 4>> EzdxfExtents(const QStringList& OsPaths) {
  std::vector<std::array<double, 4>> boxes;
  for (const auto& v : EzdxfExtentsTool(QStringList{QStringLiteral("--types"),
                                                    QStringLiteral("LINE,LWPOLYLINE,POLYLINE,CIRCLE,ARC,ELLIPSE,SPLINE,3DFACE")} +
                                        OsPaths)) {
    const QJsonArray b = v.toArray();
    boxes.push_back({b[0].toDouble(), b[1].toDouble(), b[2].toDouble(), b[3].toDouble()});
  }
  return boxes;
}

// Every TEXT and ATTRIB of the source whose alignment the drawing keeps has a TEXT of the
// same string in each saved file, with the box ezdxf gives it (mirrored ones included).
// Fit, aligned and middle texts and bottom-aligned ones become other base-point types,
// and MTEXTs keep no column width, so ezdxf's estimate of those differs by its rules.
// Answers how many source texts it compared.
int ExpectSameTextBoxes(const QStringList& OsPaths, double Size) {
  const QJsonArray files = EzdxfExtentsTool(QStringList{QStringLiteral("--texts")} + OsPaths);
  int compared = 0;
  EXPECT_EQ(files.size(), OsPaths.size());
  if (files.size() != OsPaths.size()) return compared;
  for (const auto& t : files[0].toArray()) {
    const QJsonArray s = t.toArray();
    if (s[1].toInt() > 2 || s[2].toInt() == 1) continue;
    ++compared;
    for (int f = 1; f < files.size(); ++f) {
      bool found = false;
      for (const auto& o : files[f].toArray()) {
        const QJsonArray b = o.toArray();
        if (b[0].toString() != s[0].toString()) continue;
        bool same = true;
        for (int k = 3; k < 7; ++k) same = same && std::fabs(b[k].toDouble() - s[k].toDouble()) <= 1e-9 * Size;
        found = found || same;
      }
      EXPECT_TRUE(found) << OsPaths[f].toStdString() << ": " << s[0].toString().toStdString() << " at "
                         << s[3].toDouble() << " " << s[4].toDouble() << " " << s[5].toDouble() << " " << s[6].toDouble();
    }
  }
  return compared;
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
    double Scale;  // what the import estimates
    int Texts;     // source texts whose boxes are compared
  } cases[] = {{"no_layouts.dxf", 1000, 0}, {"text.dxf", 28, 54}, {"wipeout_door.dxf", 17, 0}, {"Minimal_DXF_AC1006.dxf", 3, 0}};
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
    const QStringList files = {QString::fromStdString(source),
                               QString::fromStdString(Files.Os("out/" + stem.toStdString() + "_r14.DXF")),
                               QString::fromStdString(Files.Os("out/" + stem.toStdString() + "_r12.DXF"))};
    const auto boxes = EzdxfExtents(files);
    ASSERT_EQ(boxes.size(), 3u);
    const double size = std::max(boxes[0][2] - boxes[0][0], boxes[0][3] - boxes[0][1]);
    for (std::size_t f = 1; f < 3; ++f)
      for (std::size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(boxes[f][k], boxes[0][k], 1e-9 * std::max(size, std::fabs(boxes[0][k])))
            << (f == 1 ? "R14 " : "R12 ") << k;
    const int texts = ExpectSameTextBoxes(files, size);
    EXPECT_EQ(texts, c.Texts);
    ExpectCleanAudit(files.mid(1));
    w->close();
  }
}

}  // namespace kvtest
