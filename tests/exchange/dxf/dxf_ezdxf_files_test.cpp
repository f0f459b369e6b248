// The header and tables passes over files that ezdxf wrote, in three generations:
// R12 (Japanese names as \U+ escapes), R2000 (Shift-JIS) and R2018 (UTF-8).
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include "dxf_test_support.h"
#include "exchange/dxf/dxf_header_pass.h"
#include "exchange/dxf/dxf_import_state.h"
#include "exchange/dxf/dxf_tables_pass.h"
#include "model/environment/draw_data.h"
#include "model/text/mtext.h"
#include "support/test_support.h"

namespace {

// The parameter is the DXF version handed to the script, so the same expectations run against each
// generation and branch only where the formats differ.
class DxfEzdxfFilesTest : public DxfTest, public ::testing::WithParamInterface<const char*> {
protected:
  // Runs the fixtures script; the file's program path, empty when ezdxf failed.
  std::string WriteTablesFile(const char* Version) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QString::fromStdString(::kvtest::SourcePath("tests/tools/make_dxf_fixtures.py")), QStringLiteral("tables"),
             QString::fromStdString(Scratch.Os("tables.dxf")), QString::fromUtf8(Version)});
    // waitForFinished takes milliseconds, so the script has one minute; a timeout or a nonzero
    // exit code both fail the test with the script's error output.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
      ADD_FAILURE() << p.readAllStandardError().toStdString();
      return std::string();
    }
    return Scratch.Path("tables.dxf");
  }

  const TIni_Layer* FindLayer(const TDrawData& Data, const std::string& Name) {
    for (const TIni_Layer& l : Data.Layers)
      if (l.Name == Name) return &l;
    // ADD_FAILURE records the failure but does not stop the test, so callers must check for null
    // before they use the result.
    ADD_FAILURE() << "no layer " << Name;
    return nullptr;
  }

  const TLPat* FindPattern(const std::string& Name) {
    // The patterns count from 1, so the last valid index is the count itself.
    for (std::int32_t i = 1; i <= DxfLinePatternCount; ++i)
      if (DxfLinePatterns[i].DXFName == Name) return &DxfLinePatterns[i];
    ADD_FAILURE() << "no line type " << Name;
    return nullptr;
  }
};

}  // namespace

TEST_P(DxfEzdxfFilesTest, LayersLineTypesAndHeader) {
  const std::string version = GetParam();
  const std::string file = WriteTablesFile(GetParam());
  // An empty path means the script failed and has already been reported; stopping here keeps the
  // passes from running without a file.
  ASSERT_FALSE(file.empty());

  EXPECT_DOUBLE_EQ(EstimateDxfScale(true, file), 100);
  // GetDxfLtScale takes no file, so it is asked only after a call that was given one.
  EXPECT_DOUBLE_EQ(GetDxfLtScale(), 2.5);

  TDrawData data;
  ASSERT_TRUE(ReadDxfTables(true, file, DxfLayerNameMode::IntoDrawing, data));
  EXPECT_TRUE(ShownMessageBoxes().empty());
  EXPECT_EQ(DxfUtf8Text, version == "R2018");

  const TLPat* dashed = FindPattern("DASHED");
  const TLPat* dotted = FindPattern("DOTTED");
  ASSERT_TRUE(dashed && dotted);
  // The stroke is the sum of the parts: 500 + 250 = 750.
  EXPECT_EQ(dashed->Stroke, 750);
  EXPECT_EQ(dashed->P1, 500);
  EXPECT_EQ(dashed->P2, 250);
  EXPECT_EQ(dotted->P1, 250);
  EXPECT_EQ(dotted->P2, 0);
  EXPECT_EQ(dotted->P3, 250);
  EXPECT_GE(dashed->No, 7);
  EXPECT_NE(dashed->No, dotted->No);

  const TIni_Layer* wall = FindLayer(data, "WALL");
  const TIni_Layer* door = FindLayer(data, "DOOR");
  const TIni_Layer* kanji = FindLayer(data, "壁");
  ASSERT_TRUE(wall && door && kanji);
  // Called only for the failure it records when layer "0" is missing; the result is not needed.
  FindLayer(data, "0");
  EXPECT_EQ(wall->Color, 0x0000FF);
  // A layer stores the pattern number shifted by 3, so a pattern numbered 7 appears as line type
  // 10.
  EXPECT_EQ(wall->LineType, dashed->No + 3);
  EXPECT_TRUE(wall->Shown);
  EXPECT_FALSE(door->Shown);
  EXPECT_TRUE(door->Locked);
  EXPECT_EQ(kanji->Color, DxfAciColors[5]);
  // Lineweights came with R2000, true colours of layers with R2004.
  if (version != "R12") {
    EXPECT_DOUBLE_EQ(wall->Width, 0.25);
  }
  // With R2018 the true colour wins over the colour index; the two older generations fall back to
  // index 3.
  EXPECT_EQ(door->Color, version == "R2018" ? 0x0080FF : DxfAciColors[3]);
}

INSTANTIATE_TEST_SUITE_P(Generations, DxfEzdxfFilesTest, ::testing::Values("R12", "R2000", "R2018"));
