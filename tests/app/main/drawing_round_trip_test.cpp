// A drawing saved as DXF and as JWW through the main window and opened again shows what
// the drafter saw: every element in the colour it was shown in (pens, own and layer
// colours, dimensions in the dimension colour), on its layer under its name, no layers
// the drawing did not have, and (JWW) the grid it was drawn on.
#include <QDir>
#include <QProcess>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/commands/dimension/dimension_panel.h"
#include "app/commands/dimension/dimension_state.h"
#include "app/commands/look_shot.h"
#include "app/commands/line/draw_command_fixture.h"
#include "app/main/file_dialog_driver.h"
#include "app/main/save_dialog_panels.h"
#include "app/main/save_filter.h"
#include "components/dialogs/ot_save_dialog.h"
#include "model/dimensions/dimension_builders.h"
#include "model/dimensions/dimension_detail.h"
#include "model/environment/main_settings.h"
#include "model/environment/settings_folder.h"

namespace kvtest::drawing_round_trip_test {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr std::int32_t DimColour = 0xFF00FF;

// One element of the drawing as the drafter sees it.
struct TSeen {
  std::uint8_t Kind;
  double X1, Y1, X2, Y2;  // a line's ends
  std::string Text;
  std::int32_t Colour;
  std::string Layer;
};

class DrawingRoundTripTest : public kvtest::TDrawCommandTest {
protected:
  void SetUp() override {
    RegisterDimensionPanel();
    ResetSunpoDTL();
    ResetDimensionState();
    TDrawCommandTest::SetUp();
    QDir().mkpath(QString::fromStdString(Files.Os("out")));
    DataFolders.Dxf = DataFolders.Jwc = DataFolders.Kvd = Files.Path("out") + "\\";
    UseLastPath = false;
    ScreenSettings.DimUsesScreenColor = true;
    ScreenSettings.Colors[9] = DimColour;
    // Every click takes the point clicked.
    Main->SnapMask = SnapBit(cStVP_Abs);
  }
  void TearDown() override {
    ResetSunpoDTL();
    ResetDimensionState();
    TDrawCommandTest::TearDown();
  }

  // The colour an element is shown in, in the colour display mode of a first start
  // (each element's own colour setting).
  static std::int32_t ShownColour(const TFCadMDI& D, const TCadRec& R) {
    std::int32_t c = 0;
    if (DimensionShownColour(R.Attr, c)) return c;
    switch (R.Attr.LineUseColSw) {
      case UseSw::Pen: return D.DrawData.Pens[R.Attr.PenNo].Color & 0xFFFFFF;
      case UseSw::Layer: return D.DrawData.Layers[R.Attr.Layer].Color & 0xFFFFFF;
      default: return R.Attr.LineCol & 0xFFFFFF;
    }
  }
  // The lines and texts of a drawing as seen, in the order of the records.
  static std::vector<TSeen> Seen(const TFCadMDI& D) {
    std::vector<TSeen> out;
    for (const TCadRec& r : D.Elements) {
      const std::string layer = D.DrawData.Layers[r.Attr.Layer].Name;
      if (r.Kind == CadKind::Line) {
        out.push_back({r.Kind, r.X1, r.Y1, r.X2, r.Y2, "", ShownColour(D, r), layer});
      } else if (r.Kind == CadKind::Text) {
        std::int32_t id = r.TextId;
        std::string text;
        StrPoolGet(D.Pool, id, text);
        out.push_back({r.Kind, r.MKX, r.MKY, 0, 0, text, ShownColour(D, r), layer});
      }
    }
    return out;
  }
  static bool SamePlace(const TSeen& A, const TSeen& B) {
    const auto near = [](double P, double Q) { return std::fabs(P - Q) < 1e-6; };
    if (A.Kind != B.Kind) return false;
    // A text by its words and the dimension line it stands on (its base point is
    // where the format puts it).
    if (A.Kind == CadKind::Text) return A.Text == B.Text && std::fabs(A.Y1 - B.Y1) < 3;
    return (near(A.X1, B.X1) && near(A.Y1, B.Y1) && near(A.X2, B.X2) && near(A.Y2, B.Y2)) ||
           (near(A.X1, B.X2) && near(A.Y1, B.Y2) && near(A.X2, B.X1) && near(A.Y2, B.Y1));
  }

  bool SaveAs(std::int32_t Tag, const std::string& Name) {
    const int filter = ExportFilterIndex(Tag, IsDwgConverterReady2());
    WhenDialogShows<TOtSaveDialog>([=](TOtSaveDialog& D) {
      D.SetFilterIndex(filter);
      emit D.filterSelected(D.nameFilters()[filter - 1]);
      if (Tag == 5) Main->SavePanels->CB_JWWVer->setCurrentIndex(0);  // the newest, 7.00
      TypeFileName(D, QString::fromStdString(Name));
      D.accept();
    });
    return Main->PMK_SAVEASClick();
  }
  // The file opened as the open button does; the drawing saved under that name is
  // opened again from its file.
  TFCadMDI* Reopen(const std::string& File) {
    PushQueuedMessageBoxAnswer(mrYes);
    Main->FileToOpen = File;
    Main->SB_OpenClick();
    ::kvtest::SettleEvents();
    return Main->GetActiveDrawing();
  }

  void DrawLine(std::uint8_t Pen, std::uint8_t ColourSource, std::uint8_t Layer, double Y) {
    W->InpData.PenNo = Pen;
    W->InpData.LineUseColSw = ColourSource;
    W->InpData.LineCol = 0xC0C0C0;
    W->InpData.Layer = Layer;
    StartMode("SB_Mode01");
    Click(0, Y);
    Click(40, Y);
  }
  void DrawDimension(std::uint8_t Pen, double Y) {
    W->InpData.PenNo = Pen;
    W->InpData.LineUseColSw = UseSw::Pen;
    W->InpData.Layer = 4;
    if (Main->OpeType == 22) StartMode("SB_Mode01");
    Main->StartCommandVariant(Main->FindModeButton("SB_Mode11"), 24);
    ASSERT_EQ(Main->OpeType, 22);
    const std::int32_t before = W->Elements.Count();
    Click(0, Y);
    Click(40, Y);
    Click(20, Y + 8);
    ASSERT_GT(W->Elements.Count(), before) << "no dimension at " << Y;
  }
};

TEST_F(DrawingRoundTripTest, DxfAndJwwReopenWithTheColoursLayersAndGridTheDrawingHad) {
  TDrawData& env = W->DrawData;
  // Colours of the DXF palette, so that the DXF's colour numbers carry them exactly.
  const std::int32_t pens[13] = {0,        0x0000FF, 0x00FFFF, 0x7F7FFF, 0x0000CC, 0xFF0000, 0x6666CC,
                                 0x000099, 0x4C4C99, 0x808080, 0x00007F, 0x3F3F7F, 0xFFFF00};
  for (int p = 1; p <= 12; ++p) env.Pens[std::size_t(p)].Color = pens[p];
  const char* layers[] = {"0", "壁", "建具", "設備", "寸法"};
  for (int l = 0; l < 5; ++l) env.Layers[std::size_t(l)].Name = layers[l];
  env.Layers[3].Color = 0x00FF00;
  const struct {
    std::uint8_t Pen, Source, Layer;
  } lines[] = {{1, UseSw::Pen, 0},   {2, UseSw::Pen, 1},   {5, UseSw::Pen, 1}, {9, UseSw::Pen, 2},
               {12, UseSw::Pen, 2}, {1, UseSw::Own, 1}, {1, UseSw::Layer, 3}};
  double y = 0;
  for (const auto& l : lines) DrawLine(l.Pen, l.Source, l.Layer, y += 10);
  for (std::uint8_t pen : {3, 6}) DrawDimension(pen, y += 20);
  // A grid in the drawing's scale (1:100) with a sub-grid of two steps, off the origin.
  W->Areas[0].Scale = 1;
  W->Areas[0].ScaleDen = 100;
  TGridRec& g = env.GridRec;
  g.MainShown = 1, g.SubShown = 1, g.CoordSystem = 1;
  g.MainPitchX = 910, g.MainPitchY = 455, g.SubPitchX = 455, g.SubPitchY = 227.5;
  g.MainBaseX = g.SubBaseX = 20, g.MainBaseY = g.SubBaseY = 30;
  W->OpeUndo.Save();

  W->DrawArea->ZoomArea(-10, 0, 60, 130);
  W->DrawArea->Repaint();
  kvtest::SaveLookShot(*Main, "round_trip_drawn.png");
  const std::vector<TSeen> drawn = Seen(*W);
  ASSERT_EQ(drawn.size(), 7u + 2 * 4);  // each dimension: a line, two extension lines, a text
  std::set<std::int32_t> colours;
  for (const TSeen& s : drawn) colours.insert(s.Colour);
  EXPECT_EQ(colours.size(), 8u);  // the lines' seven, the dimensions'
  const TGridRec grid = g;

  ASSERT_TRUE(SaveAs(2, "plan"));
  ASSERT_TRUE(SaveAs(5, "plan"));
  // ezdxf reads the DXF without a fault, with the dimensions in the dimension colour
  // (palette 6) and the layer-coloured line by its layer's green (3).
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"),
           QStringLiteral("import ezdxf, sys\n"
                          "d = ezdxf.readfile(sys.argv[1])\n"
                          "a = d.audit()\n"
                          "dims = {e.dxf.color for e in d.modelspace() if e.dxf.layer == '寸法'}\n"
                          "bylayer = [e for e in d.modelspace() if e.dxf.layer == '設備']\n"
                          "print(len(a.errors), sorted(dims), [e.dxf.color for e in bylayer], d.layers.get('設備').color)"),
           QString::fromStdString(Files.Os("out/plan.DXF"))});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.readAllStandardOutput().toStdString(), "0 [6] [256] 3\n") << p.readAllStandardError().toStdString();
  for (const char* file : {"out/plan.DXF", "out/plan.JWW"}) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(Files.Exists(file));
    TFCadMDI* back = Reopen(Files.Path(file));
    ASSERT_NE(back, nullptr);
    back->DrawArea->ZoomArea(-10, 0, 60, 130);
    back->DrawArea->Repaint();
    kvtest::SaveLookShot(*Main, std::string(file).find("JWW") != std::string::npos ? "round_trip_jww.png" : "round_trip_dxf.png");
    const std::vector<TSeen> seen = Seen(*back);
    // Every element drawn is there as it was seen; what a file adds to a dimension (its
    // arrowheads as lines) is in the dimension colour.
    for (const TSeen& d : drawn) {
      bool found = false;
      for (const TSeen& s : seen)
        if (SamePlace(d, s)) {
          found = true;
          EXPECT_EQ(s.Colour, d.Colour) << "at " << d.X1 << "," << d.Y1;
          EXPECT_EQ(s.Layer, d.Layer) << "at " << d.X1 << "," << d.Y1;
        }
      EXPECT_TRUE(found) << "kind " << int(d.Kind) << " at " << d.X1 << "," << d.Y1 << " " << d.Text;
    }
    for (const TCadRec& r : back->Elements)
      if (r.Attr.Layer == 4) EXPECT_EQ(ShownColour(*back, r), DimColour) << "kind " << int(r.Kind);
    // The drawing's own layers, and not one more.
    for (int l = 5; l < 256; ++l) EXPECT_EQ(back->DrawData.Layers[std::size_t(l)].Name, "") << l;
    if (std::string(file).find("JWW") == std::string::npos) continue;
    const TGridRec& h = back->DrawData.GridRec;
    EXPECT_EQ(h.MainShown, grid.MainShown);
    EXPECT_EQ(h.SubShown, grid.SubShown);
    EXPECT_EQ(h.CoordSystem, grid.CoordSystem);
    EXPECT_EQ(back->Areas[0].ScaleDen, 100);
    for (const auto& [got, want] : std::vector<std::pair<double, double>>{{h.MainPitchX, grid.MainPitchX},
                                                                         {h.MainPitchY, grid.MainPitchY},
                                                                         {h.SubPitchX, grid.SubPitchX},
                                                                         {h.SubPitchY, grid.SubPitchY},
                                                                         {h.MainBaseX, grid.MainBaseX},
                                                                         {h.MainBaseY, grid.MainBaseY},
                                                                         {h.SubBaseX, grid.SubBaseX},
                                                                         {h.SubBaseY, grid.SubBaseY}})
      EXPECT_NEAR(got, want, 1e-9);
  }
}

}  // namespace
}  // namespace kvtest::drawing_round_trip_test
