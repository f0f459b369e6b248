// The drawing export's element renderer, read as the operators it writes into the page
// (one millimetre one point in these fixtures), and the export's file handling.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>

#include "exchange/pdf_sxf/pdf_contents.h"
#include "exchange/pdf_sxf/pdf_drawing_export.h"
#include "exchange/pdf_sxf/pdf_error.h"
#include "exchange/pdf_sxf/pdf_export_state.h"
#include "exchange/pdf_sxf/pdf_maker.h"
#include "exchange/pdf_sxf/pdf_resources.h"
#include "exchange/pdf_sxf/pdf_test_support.h"
#include "model/environment/main_settings.h"
#include "platform/atomic_file.h"
#include "platform/picture.h"
#include "platform/scratch_folder.h"

namespace {

using Lines = std::vector<std::string>;

// Line type 1 gives a drawn line, where 0 would hide it, so a test sets only the attributes it is
// about.
TCadRec Rec(std::uint8_t Kind) {
  TCadRec r;
  r.Kind = Kind;
  r.Attr.LStyle = 1;
  r.Attr.PenNo = 1;
  r.Attr.Alpha = 100;
  return r;
}

TCadRec LineRec(double X1, double Y1, double X2, double Y2) {
  TCadRec r = Rec(CadKind::Line);
  r.X1 = X1, r.Y1 = Y1, r.X2 = X2, r.Y2 = Y2;
  return r;
}

// The box is the square around the circle: centre (50, 50) with radius 10 gives origin (40, 40)
// and sides of 20. Both must agree, as the record carries the circle and its box separately.
TCadRec CircleRec(double CX, double CY, double R) {
  TCadRec r = Rec(CadKind::Circle);
  r.CX = CX, r.CY = CY, r.R = R, r.FlatRatio = 1;
  r.Box.OrgX = CX - R, r.Box.OrgY = CY - R, r.Box.Width = r.Box.Height = 2 * R;
  return r;
}

// Both handles lie on the point itself, which makes the segments on either side straight until a
// test moves one. In the runs below flag 1 starts a run, 0 continues it, 2 ends it open and 3 ends
// it closed.
TCadRec VertexRec(std::uint8_t Flag, double X, double Y) {
  TCadRec r = Rec(CadKind::Vertex);
  r.PointFlag = Flag;
  r.X = r.InX = r.OutX = X;
  r.Y = r.InY = r.OutY = Y;
  return r;
}

bool Has(const Lines& L, const std::string& S) { return std::find(L.begin(), L.end(), S) != L.end(); }
std::size_t CountOf(const Lines& L, const std::string& S) { return std::size_t(std::count(L.begin(), L.end(), S)); }
// The lines ending in the operator Op.
Lines WithOperator(const Lines& L, const std::string& Op) {
  Lines out;
  for (const std::string& s : L)
    if (s.size() >= Op.size() + 1 && s.compare(s.size() - Op.size() - 1, std::string::npos, " " + Op) == 0)
      out.push_back(s);
  return out;
}
// True when Want appears in L in this order (other lines between them allowed).
bool InOrder(const Lines& L, const Lines& Want) {
  std::size_t k = 0;
  for (const std::string& s : L)
    if (k < Want.size() && s == Want[k]) ++k;
  return k == Want.size();
}

// Tests change the tables held here and then call Draw, which goes through Start to hand them to a
// new maker and a new export. Numbering of fonts, patterns and images begins afresh each time, so
// expectations such as P1 or Im0 do not depend on earlier draws in the same test.
class PdfRender : public ::testing::Test {
protected:
  // The settings are global and outlive a test, so they are reset on the way in as well as on the
  // way out. With every layer state shown, an element disappears only for the reason the test sets
  // up.
  void SetUp() override {
    pdftest::EnsureFontTable();
    ResetMainSettings();
    Env.LayerStates.fill(LayerState::ShownEditable);
    Start();
  }
  void TearDown() override {
    ResetMainSettings();
    SetAtomicWriteFault(TAtomicWriteFault::None);
  }
  // The page size is set before BeginDoc opens the document. The export keeps a bare pointer to
  // the maker, so the two are replaced together; replacing the maker alone would leave the export
  // pointing at a destroyed object.
  void Start() {
    Maker = std::make_unique<TPDFMaker>();
    Stream = std::make_unique<TMemoryStream>();
    X = std::make_unique<TPdfExport>();
    X->Maker = Maker.get();
    X->Env = Env;
    X->Areas = Areas;
    X->Blocks = Blocks;
    X->BlockRecs = BlockRecs;
    X->Pictures = Pictures;
    X->Pool = Pool;
    Maker->SetPageWidth(1000);
    Maker->SetPageHeight(1000);
    Maker->BeginDoc(Stream.get());
    X->Box.SetPage(1000, 1000, 1000, 1000);  // one millimetre one point
  }
  // The operators the elements write, after a fresh start from the fixture's tables.
  Lines Draw(const std::vector<TCadRec>& Recs) {
    // Anything a test put into the export directly is lost here; changes belong in the fixture's
    // tables.
    Start();
    // Empty, because these elements stand outside any insert.
    static const TAry_InsertBase none;
    static const std::vector<std::uint32_t> chain;
    for (const TCadRec& r : Recs) PdfDrawElement(*X, r, 0, none, chain);
    // The operators are read from the page contents while the document is still open, so Maker can
    // still be asked for its images and patterns after Draw returns.
    return pdftest::OperatorLines(Maker->GetContents().OperatorText());
  }
  Lines Draw(const TCadRec& R) { return Draw(std::vector<TCadRec>{R}); }

  TDrawData Env;
  // Entry 0 exists from the start, as elements with ParentNo 0 are drawn without a clip. A test
  // with real areas enlarges the array and uses the higher indices.
  TAry_CadCutArea Areas = TAry_CadCutArea(1);
  TAry_BlockG Blocks;
  TAry_CadRec BlockRecs;
  TAry_PicRec Pictures;
  TStrPool Pool;
  std::unique_ptr<TPDFMaker> Maker;
  std::unique_ptr<TMemoryStream> Stream;
  std::unique_ptr<TPdfExport> X;
};

// --- Filters and kinds ---

TEST_F(PdfRender, HiddenTextsLeaveLinesAndHiddenLineTypesFollowTheSwitch) {
  Env.LayerStates.fill(LayerState::ShownEditable);
  // Only the state for texts changes, so the line in the same draw shows that the layers
  // themselves stay visible.
  Env.LayerStates[LayerStateTexts] = LayerState::HiddenUnlocked;
  TCadRec text = Rec(CadKind::Text);
  text.Height = text.Width = 5;
  text.Posi = 1;
  text.TextId = StrPoolAdd(Pool, "図面");
  const Lines a = Draw({text, LineRec(0, 0, 10, 10)});
  EXPECT_FALSE(Has(a, "BT"));
  EXPECT_TRUE(Has(a, "10 10 l"));

  TCadRec hidden = LineRec(0, 0, 20, 0);
  // Line type 0 marks the line hidden: the first draw leaves it out, and the second writes it
  // because HiddenAttrOutput is on.
  hidden.Attr.LStyle = 0;
  EXPECT_FALSE(Has(Draw(hidden), "20 0 l"));
  DrawingSettings.HiddenAttrOutput = true;
  const Lines b = Draw(hidden);
  EXPECT_TRUE(Has(b, "20 0 l"));
  EXPECT_FALSE(std::any_of(b.begin(), b.end(), [](const std::string& S) { return S.find("] 0 d") != std::string::npos && S[1] != ']'; }));
}

TEST_F(PdfRender, AnElementOfAnAreaIsClippedToItInItsOwnState) {
  // Three entries make index 2 valid, which is the ParentNo the line gets below.
  Areas.resize(3);
  for (TCadCutArea& a : Areas) a.Visible = true;
  Areas[2].OrgX = 100, Areas[2].OrgY = 50, Areas[2].Width = 40, Areas[2].Height = 30;
  TCadRec line = LineRec(0, 0, 10, 0);
  line.Attr.ParentNo = 2;
  const Lines l = Draw(line);
  ASSERT_FALSE(l.empty());
  EXPECT_EQ(l.front(), "q") ;
  // The area's corners come from origin plus size: 100 + 40 = 140 and 50 + 30 = 80. "W* n" takes
  // the path as the clip without painting it, and the closing Q removes the clip again, so the
  // next element is not cut by it.
  EXPECT_TRUE(InOrder(l, {"q", "100 50 m", "140 50 l", "140 80 l", "100 80 l", "100 50 l", "W* n", "Q"}));
  EXPECT_EQ(l.back(), "Q");
  line.Attr.ParentNo = 0;
  EXPECT_FALSE(Has(Draw(line), "q"));
}

TEST_F(PdfRender, AHiddenFilledCircleIsAFillOnlyAndUnfilledNothing) {
  TCadRec c = CircleRec(50, 50, 10);
  // The outline is hidden while the fill pattern is solid, so the path must end in "f"; "B", "S"
  // or "s" would bring the hidden outline back.
  c.Attr.LStyle = 0;
  c.Attr.FillPtn = 1;
  const Lines l = Draw(c);
  EXPECT_TRUE(Has(l, "f"));
  EXPECT_FALSE(Has(l, "B"));
  EXPECT_FALSE(Has(l, "S"));
  EXPECT_FALSE(Has(l, "s"));
  c.Attr.FillPtn = 0;
  // Without a fill nothing is left to paint, so not even the curves of the path are written.
  EXPECT_TRUE(WithOperator(Draw(c), "c").empty());
}

TEST_F(PdfRender, MarkerStyleSevenIsTheDotOfTheDimensionStopRadius) {
  DrawingSettings.DimDotRadius = 2;
  TCadRec p = Rec(CadKind::Point);
  // The dot starts at 102, the centre 100 plus the dimension radius 2. The record's own DotSize of
  // 30 has no influence for this style.
  p.X = 100, p.Y = 100, p.DotType = 7, p.DotSize = 30;
  const Lines l = Draw(p);
  EXPECT_TRUE(Has(l, "102 100 m"));
  EXPECT_TRUE(Has(l, "B"));
}

TEST_F(PdfRender, AStraightRunIsLinesAndAMovedHandleMakesCurves) {
  std::vector<TCadRec> run = {VertexRec(1, 0, 0), VertexRec(0, 10, 0), VertexRec(2, 10, 10)};
  Lines l = Draw(run);
  EXPECT_EQ(WithOperator(l, "m").size(), 1u);
  EXPECT_EQ(WithOperator(l, "l").size(), 2u);
  EXPECT_TRUE(WithOperator(l, "c").empty());
  // Moving one outgoing handle turns the whole run into curves: the second segment, whose own
  // handles are unmoved, becomes a "c" too.
  run[1].OutX = 12;
  l = Draw(run);
  EXPECT_EQ(WithOperator(l, "m").size(), 1u);
  EXPECT_EQ(WithOperator(l, "c").size(), 2u);
  EXPECT_TRUE(WithOperator(l, "l").empty());
  // A closed run ends on its first point again.
  run = {VertexRec(1, 0, 0), VertexRec(0, 10, 0), VertexRec(3, 10, 10)};
  l = Draw(run);
  EXPECT_EQ(WithOperator(l, "l"), (Lines{"10 0 l", "10 10 l", "0 0 l"}));
}

TEST_F(PdfRender, APictureIsStoredAtOnePixelPerPointWhenItHasMore) {
  // 2000 pixels are more than the box has points, so the picture is reduced; 100 are fewer, so it
  // is kept and not enlarged.
  for (int width : {2000, 100}) {
    // Both rounds use the same Id, so the picture of the first round has to go before the second
    // is added.
    Pictures.Clear();
    TPicRec pic;
    pic.Id = 7;
    pic.Picture = std::make_shared<TPicture>();
    QImage image(width, width / 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    pic.Picture->SetImage(image);
    Pictures.Append(pic);
    TCadRec r = Rec(CadKind::Image);
    r.PicId = 7;
    r.Box.OrgX = 10.3, r.Box.OrgY = 10, r.Box.Width = 283.46, r.Box.Height = 141.73;
    Draw(r);
    ASSERT_EQ(Maker->ImageCount(), 1);
    const std::int32_t w = Maker->Images.Items(0)->Image().Width();
    // Two widths are accepted because the rounding may go either way: 283.46 alone rounds to 283,
    // while the edges 10.3 and 293.76 round to 10 and 294, which are 284 apart.
    if (width == 2000) EXPECT_TRUE(w == 283 || w == 284) << w;
    else EXPECT_EQ(w, 100);
  }
}

// --- Attributes ---

TEST_F(PdfRender, LineTypesByLayerPenAndUserPatterns) {
  Env.LinePatCount = 2;
  Env.LinePats[1].No = 10;
  Env.LinePats[1].P1 = 6000, Env.LinePats[1].P2 = 2000, Env.LinePats[1].Stroke = 4000;
  Env.LinePats[2].No = 99;
  // The line type is reached indirectly: the element names its layer or pen, and the entry there
  // holds the type.
  Env.Layers[3].LineType = 6;
  Env.Pens[5].LineType = 13;
  TCadRec byLayer = LineRec(0, 0, 50, 0);
  byLayer.Attr.LStyle = LineStyle::ByLayer;
  byLayer.Attr.Layer = 3;
  EXPECT_FALSE(Has(Draw(byLayer), "50 0 l"));  // an auxiliary line, not output
  DrawingSettings.DxfAuxLineOutput = true;
  EXPECT_TRUE(Has(Draw(byLayer), "50 0 l"));
  TCadRec byPen = LineRec(0, 0, 50, 0);
  byPen.Attr.LStyle = LineStyle::ByPen;
  byPen.Attr.PenNo = 5;
  // Dashes are in real points, 72 / 25.4 to the millimetre, although the fixture's page scale is
  // one to one. 8.5039 and 2.8346 are thus 3 mm and 1 mm, the same three to one as P1 and P2.
  EXPECT_TRUE(Has(Draw(byPen), "[8.5039 2.8346 ]0 d"));
  // The selection value never changes the line type.
  byPen.Attr.Tag = 12;
  EXPECT_TRUE(Has(Draw(byPen), "[8.5039 2.8346 ]0 d"));
  // A later solid line does not inherit the dash state.
  Lines l = Draw({byPen, LineRec(0, 0, 30, 0)});
  // Exactly one dash line for two elements: the dashed one writes it, and the solid one after it
  // must not.
  EXPECT_EQ(CountOf(l, "[8.5039 2.8346 ]0 d"), 1u);
}

TEST_F(PdfRender, ColoursByPartDisplayModeAndColourOutput) {
  // Colours are stored with red in the lowest byte, so 0x00FF00 is green and 0x0000FF is red.
  ScreenSettings.Colors[9] = 0x00FF00;
  ScreenSettings.DimUsesScreenColor = true;
  TCadRec dim = LineRec(0, 0, 10, 0);
  // This attribute marks the line as a dimension part, so with the switch on it takes screen
  // colour 9, green, in place of its own red.
  dim.Attr.GeAttr1 = 1;
  dim.Attr.LineCol = 0x0000FF;
  EXPECT_TRUE(Has(Draw(dim), "0 1 0 RG "));
  TCadRec red = LineRec(0, 0, 10, 0);
  red.Attr.LineCol = 0x0000FF;
  EXPECT_TRUE(Has(Draw(red), "1 0 0 RG "));
  // Without colour output lines and fills go different ways: a red line turns black, a white one
  // stays white, and a red fill becomes a grey.
  DrawingSettings.ColorOutput = false;
  DrawingSettings.InvertPrintColor = false;
  EXPECT_TRUE(Has(Draw(red), "0 0 0 RG "));
  TCadRec white = red;
  white.Attr.LineCol = 0xFFFFFF;
  EXPECT_TRUE(Has(Draw(white), "1 1 1 RG "));
  TCadRec fill = CircleRec(20, 20, 5);
  fill.Attr.FillPtn = 1;
  fill.Attr.FillCol = 0x0000FF;
  // Red counts 0.299 in the grey value: 0.299 * 255 is 76.2, taken as 76, and 76 / 255 is written
  // as 0.298.
  EXPECT_TRUE(Has(Draw(fill), "0.298 0.298 0.298 rg ")) << pdftest::OperatorLines(Maker->GetContents().OperatorText())[0];
}

TEST_F(PdfRender, EveryElementWritesItsOwnWidth) {
  Env.Pens[1].Width = 0.5;
  Env.Pens[2].Width = 1;
  TCadRec a = LineRec(0, 0, 10, 0), b = LineRec(0, 0, 20, 0), c = LineRec(0, 0, 30, 0);
  a.Attr.LineUseWidthSw = UseSw::Pen;
  b.Attr.LineUseWidthSw = UseSw::Pen;
  b.Attr.PenNo = 2;
  c.Attr.LineUseWidthSw = UseSw::Block;  // outside a block: 0.13 mm
  const Lines l = Draw({a, b, c});
  // Widths use the real scale of 72 / 25.4 points per millimetre: 0.5 mm is 1.4173, 1 mm is 2.8346
  // and 0.13 mm is 0.3685. The order shows that no element keeps the width of the one before.
  EXPECT_TRUE(InOrder(l, {"1.4173 w", "2.8346 w", "0.3685 w"}));
}

// --- Fills ---

TEST_F(PdfRender, AHatchedClosedRunClipsPaintsThePatternAndThenStrokes) {
  std::vector<TCadRec> run = {VertexRec(1, 10, 10), VertexRec(0, 50, 10), VertexRec(3, 50, 40)};
  for (TCadRec& r : run) r.Attr.FillPtn = 4, r.Attr.FillCol = 0x0000FF;
  const Lines l = Draw(run);
  // The corners (10, 10), (50, 10) and (50, 40) span the box 10 10 40 30, which is what the
  // pattern paints; the clip cuts it down to the triangle. The outline is traced a second time
  // after Q, because inside the clip the outer half of its stroke would be lost.
  EXPECT_TRUE(InOrder(l, {"q", "10 10 m", "W* n", "10 10 40 30 re", "W n", " /CSP cs ", "1 0 0 /P1 scn",
                          "10 10 40 30 re", "f", "Q", "10 10 m", "s"}));
}

// The state is saved before the path begins: a "q" inside a path is not allowed.
TEST_F(PdfRender, ASolidClosedRunIsFilledInsideItsOwnClipAndADashedOneStrokedAfter) {
  std::vector<TCadRec> run = {VertexRec(1, 10, 10), VertexRec(0, 50, 10), VertexRec(3, 50, 40)};
  for (TCadRec& r : run) r.Attr.FillPtn = 1, r.Attr.FillCol = 0x0000FF;
  Lines l = Draw(run);
  EXPECT_TRUE(InOrder(l, {"q", "10 10 m", "1 0 0 rg ", "10 10 l", "W*", "h", "B", "Q"})) << ::testing::PrintToString(l);
  Env.LinePatCount = 1;
  Env.LinePats[1].No = 10;
  Env.LinePats[1].P1 = 6000, Env.LinePats[1].P2 = 2000, Env.LinePats[1].Stroke = 4000;
  // With a dashed line type fill and outline separate: the fill ends in "f" inside q and Q, then
  // the dash is set and the path is traced again to be stroked.
  for (TCadRec& r : run) r.Attr.LStyle = 10;
  l = Draw(run);
  EXPECT_TRUE(InOrder(l, {"q", "10 10 m", "W*", "f", "Q", "[8.5039 2.8346 ]0 d", "10 10 m", "s"})) << ::testing::PrintToString(l);
}

TEST_F(PdfRender, TwoHatchedCirclesShareOnePatternAndAGradientIsAnImageInTheClip) {
  TCadRec a = CircleRec(50, 50, 10), b = CircleRec(100, 50, 10);
  a.Attr.FillPtn = b.Attr.FillPtn = 4;
  a.Attr.FillCol = 0x0000FF;
  b.Attr.FillCol = 0x00FF00;
  Lines l = Draw({a, b});
  // Both circles use the same hatch and differ only in colour. The colour is given with each
  // "scn", so one pattern object serves both.
  EXPECT_EQ(Maker->Patterns.Count(), 1);
  EXPECT_TRUE(Has(l, "1 0 0 /P1 scn"));
  EXPECT_TRUE(Has(l, "0 1 0 /P1 scn"));
  TCadRec g = CircleRec(50, 50, 10);
  g.Attr.FillPtn = 8;
  g.Attr.FillCol = 0x0000FF;
  g.Attr.Fill2Col = 0xFF0000;
  l = Draw(g);
  EXPECT_TRUE(InOrder(l, {"q", "W*", "/Im0 Do", "Q"}));
  EXPECT_EQ(Maker->ImageCount(), 1);
  // A picture fill without its file still clips and strokes.
  g.Attr.FillPtn = 30;
  l = Draw(g);
  EXPECT_TRUE(InOrder(l, {"q", "W*", "Q", "s"}));
  // Draw began with a new maker, so the gradient's image from the previous draw is not counted
  // here.
  EXPECT_EQ(Maker->ImageCount(), 0);
}

// --- End shapes ---

TEST_F(PdfRender, EndShapesOfArrowheadsAndSlantedStrokes) {
  Start();
  PdfDrawEndShape(*X, 100, 100, 0, 6, 0, 1);
  PdfDrawEndShape(*X, 200, 100, 0, 2, 0, 10);
  const Lines l = pdftest::OperatorLines(Maker->GetContents().OperatorText());
  // The arrowhead's two strokes end 6 away from the tip at 40 degrees to either side: 6 cos 40 is
  // 4.5963 and 6 sin 40 is 3.8567, giving 95.4037 and 100 -/+ 3.8567. The slanted stroke runs
  // through (200, 100) from two right and one up to two left and one down.
  EXPECT_EQ(WithOperator(l, "l"), (Lines{"95.4037 96.1433 l", "95.4037 103.8567 l", "202 101 l", "198 99 l"}));
}

// --- Inserts ---

class PdfInsert : public PdfRender {
protected:
  void SetUp() override {
    PdfRender::SetUp();
    TBlockG b;
    b.BHandle = 1;
    // FirstRec and LastRec are an inclusive range in BlockRecs, whose first appended record has
    // index 1. Equal values mean a block of one record.
    b.FirstRec = 1;
    b.LastRec = 1;
    Blocks.push_back(b);
    TCadRec content = LineRec(0, 0, 1, 0);
    content.OwnerBHandle = 1;
    BlockRecs.Append(content);
  }
  // One column and one row make a plain insert; tests raise the counts to get an array.
  static TCadRec InsertRec(std::uint32_t Block, double X, double Y) {
    TCadRec r = Rec(CadKind::Insert);
    r.BHandle = Block;
    r.BX = X, r.BY = Y;
    r.XLine = r.YLine = 1;
    return r;
  }
};

TEST_F(PdfInsert, AnArrayDrawsEveryCellAtItsPitch) {
  TCadRec ins = InsertRec(1, 100, 100);
  ins.XLine = 3, ins.YLine = 2, ins.XPitch = 10, ins.YPitch = 5;
  const Lines m = WithOperator(Draw(ins), "m");
  // The rows run fastest: both rows of a column are drawn, at 100 and 105, before x moves on by
  // the pitch of 10.
  EXPECT_EQ(m, (Lines{"100 100 m", "100 105 m", "110 100 m", "110 105 m", "120 100 m", "120 105 m"}));
}

TEST_F(PdfInsert, NestedContentsTurnAboutTheOuterInsertPoint) {
  TBlockG a;
  a.BHandle = 2;
  a.FirstRec = 2;
  a.LastRec = 2;
  Blocks.push_back(a);
  TCadRec inner = InsertRec(1, 10, 0);
  inner.OwnerBHandle = 2;
  BlockRecs.Append(inner);
  TCadRec outer = InsertRec(2, 100, 100);
  // The quarter turn applies to the position of the inner insert as well as to its contents: (10,
  // 0) becomes (0, 10) and lands on (100, 110), and the line's end (11, 0) lands on (100, 111).
  outer.Box.Angle = PiExt / 2;
  const Lines l = Draw(outer);
  EXPECT_EQ(WithOperator(l, "m"), (Lines{"100 110 m"}));
  EXPECT_EQ(WithOperator(l, "l"), (Lines{"100 111 l"}));
}

TEST_F(PdfInsert, ContentsByBlockTakeTheInsertsPenColourAndWidth) {
  Env.Pens[4].Color = 0x0000FF;
  BlockRecs[1].Attr.LineUseColSw = UseSw::Block;
  BlockRecs[1].Attr.LineUseWidthSw = UseSw::Block;
  // Pen 9 is a decoy: with the switches on Block, the content's own pen must not count.
  BlockRecs[1].Attr.PenNo = 9;
  TCadRec ins = InsertRec(1, 0, 0);
  ins.Attr.LineUseColSw = UseSw::Pen;
  ins.Attr.PenNo = 4;
  ins.Attr.LineWidth = 0.5;
  const Lines l = Draw(ins);
  EXPECT_TRUE(Has(l, "1 0 0 RG "));
  // 0.5 mm from the insert's LineWidth is 1.4173 points.
  EXPECT_TRUE(Has(l, "1.4173 w"));
}

TEST_F(PdfInsert, ABlockInsertingItselfAndHugeArraysStop) {
  TCadRec self = InsertRec(1, 0, 0);
  self.OwnerBHandle = 1;
  BlockRecs.Append(self);
  // The range must grow with the record, otherwise the insert of the block into itself would lie
  // outside the block and never be met.
  Blocks[0].LastRec = 2;
  const Lines l = Draw(InsertRec(1, 0, 0));
  EXPECT_EQ(WithOperator(l, "l").size(), 1u);  // the block is not entered again
  TCadRec huge = InsertRec(1, 0, 0);
  // 100000 by 100000 are ten thousand million cells, more than a 32-bit count can hold. The draw
  // has to refuse them with an exception before working through them.
  huge.XLine = huge.YLine = 100000;
  EXPECT_THROW(Draw(huge), EPDFError);
}

// --- Texts ---

TEST_F(PdfRender, TextsAreCentredLineByLineAndLimitedInHeight) {
  TCadRec t = Rec(CadKind::Text);
  t.Height = t.Width = 10;
  t.MKX = 200, t.MKY = 200;
  t.Posi = 5;
  t.FontId = StrPoolAdd(Pool, "ＭＳ ゴシック");
  // The "\P" in the text breaks it into the two lines "AB" and "ABCD".
  t.TextId = StrPoolAdd(Pool, "AB\\PABCD");
  Lines l = Draw(t);
  const Lines tm = WithOperator(l, "Tm");
  ASSERT_EQ(tm.size(), 2u) << ::testing::PrintToString(l);
  // Each line centred on the base point by its own width: 2 and 4 half-width characters.
  EXPECT_EQ(tm[0].substr(0, 14), "10 0 0 10 195 ");
  EXPECT_EQ(tm[1].substr(0, 14), "10 0 0 10 190 ");
  t.Height = t.Width = 0;
  t.Posi = 1;
  t.TextId = StrPoolAdd(Pool, "A");
  l = Draw(t);
  ASSERT_EQ(WithOperator(l, "Tm").size(), 1u);
  // A height of zero is drawn at size 1, while the height of 1001 below drops the text altogether.
  EXPECT_EQ(WithOperator(l, "Tm")[0].substr(0, 8), "1 0 0 1 ");
  t.Height = t.Width = 1001;
  EXPECT_FALSE(Has(Draw(t), "BT"));
}

// --- The file ---

class PdfExportFile : public ::testing::Test {
protected:
  void SetUp() override {
    pdftest::EnsureFontTable();
    ResetMainSettings();
    Elements.Append(LineRec(10, 10, 100, 100));
    // Source only points to the elements and the environment, so they are members of the fixture
    // and live as long as it does. Changing Elements in a test changes what the next export draws.
    Source.Elements = &Elements;
    Source.PaperWidth = 210;
    Source.PaperHeight = 297;
    Options.Version = "1.5.4";
    Options.Title = "図面";
    Env.LayerStates.fill(LayerState::ShownEditable);
    Source.Env = &Env;
  }
  void TearDown() override {
    SetAtomicWriteFault(TAtomicWriteFault::None);
    ResetMainSettings();
  }
  TScratchFolder Folder;
  TDrawData Env;
  TAry_CadRec Elements;
  TPdfDrawingSource Source;
  TPdfExportOptions Options;
};

TEST_F(PdfExportFile, APageOfThePaperThatQpdfAcceptsAndTheBackupIsKept) {
  DrawingSettings.MakeBackup = true;
  Folder.Put("plan.pdf", "previous");
  ExportPdf(Folder.Path("plan.pdf"), Source, Options);
  EXPECT_EQ(Folder.Get("plan.~pdf"), "previous");
  const std::string file = Folder.Get("plan.pdf");
  // 210 by 297 mm are 595.28 by 841.89 points, written here as whole points.
  EXPECT_NE(file.find("/MediaBox [ 0 0 595 842 ]"), std::string::npos);
  std::string out;
  EXPECT_EQ(pdftest::RunTool("qpdf", {"--check", Folder.Os("plan.pdf")}, &out), 0) << out;
  pdftest::RunTool("pdfinfo", {Folder.Os("plan.pdf")}, &out);
  EXPECT_NE(out.find("Kivado ver.1.5.4"), std::string::npos) << out;
  // An empty drawing is one empty page.
  Elements.Clear();
  ExportPdf(Folder.Path("empty.pdf"), Source, Options);
  EXPECT_EQ(pdftest::RunTool("qpdf", {"--check", Folder.Os("empty.pdf")}, &out), 0) << out;
  pdftest::RunTool("pdfinfo", {Folder.Os("empty.pdf")}, &out);
  EXPECT_NE(out.find("Pages:           1"), std::string::npos) << out;
}

TEST_F(PdfExportFile, AFailureKeepsThePreviousFileAndTheNextExportWorks) {
  // Without a backup the folder may hold nothing but plan.pdf, which the listing further down
  // relies on.
  DrawingSettings.MakeBackup = false;
  Folder.Put("plan.pdf", "previous");
  SetAtomicWriteFault(TAtomicWriteFault::Rename);
  EXPECT_THROW(ExportPdf(Folder.Path("plan.pdf"), Source, Options), std::exception);
  EXPECT_EQ(Folder.Get("plan.pdf"), "previous");
  // A failure while drawing (an insert array beyond the limit) writes nothing either.
  SetAtomicWriteFault(TAtomicWriteFault::None);
  TAry_BlockG blocks(1);
  blocks[0].BHandle = 1;
  TCadRec ins = Rec(CadKind::Insert);
  ins.BHandle = 1;
  // A million by a million cells are beyond the limit, so the failure comes in the middle of
  // drawing, after the first line was accepted.
  ins.XLine = ins.YLine = 1000000;
  Elements.Append(ins);
  Source.Blocks = &blocks;
  EXPECT_THROW(ExportPdf(Folder.Path("plan.pdf"), Source, Options), EPDFError);
  EXPECT_EQ(Folder.Get("plan.pdf"), "previous");
  // The listing also proves that no temporary file of either failed export stays behind.
  EXPECT_EQ(Folder.Entries(), QStringList{QStringLiteral("plan.pdf")});
  // This cuts the insert off again and leaves the single line from SetUp, so the same source can
  // now be exported.
  Elements.SetLength(1);
  ExportPdf(Folder.Path("plan.pdf"), Source, Options);
  EXPECT_EQ(Folder.Get("plan.pdf").substr(0, 8), "%PDF-1.4");
}

}  // namespace
