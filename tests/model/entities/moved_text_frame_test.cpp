// The rectangle a moved text's frame is known to lie in: for texts of every base-point
// code, turned or not, of one or more lines, at ordinary, huge and tiny places, moved
// near and far, the frame measured again after the move lies inside it; a move that
// changed what the frame is measured by, or a value that is not finite, gives none.
#include "model/entities/moved_text_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "model/entities/entity_extents.h"
#include "model/entities/entity_transform.h"
#include "model/geometry/paint_box_view.h"
#include "model/text/canvas_font.h"
#include "model/text/font_table.h"
#include "model/text/text_layout.h"
#include "platform/canvas.h"

namespace kvtest::moved_text_frame_test {  // own namespace: the test sources are compiled several to a unit

namespace {

class MovedTextFrameTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { BuildFontTable(); }
  static void TearDownTestSuite() { ResetFontTable(); }
  void SetUp() override { ResetCanvasFontState(); }

  // A text with its box from its measured frame.
  TCadRec Text(const char* Chars, double X, double Y, double Angle, std::uint8_t Code, double Height, double Width) {
    TCadRec r;
    r.Kind = CadKind::Text;
    r.MKX = r.MKX2 = X;
    r.MKY = r.MKY2 = Y;
    r.Angle = Angle;
    r.Posi = Code;
    r.Height = Height;
    r.Width = Width;
    r.Pitch = 0.5;
    r.TextId = StrPoolAdd(Pool, Chars);
    r.FontId = StrPoolAdd(Pool, "ＭＳ ゴシック");
    UpdateTextExtents(View, Pool, r);
    return r;
  }
  // The corners of the moved text's frame, measured.
  TRect2D MeasuredFrame(const TCadRec& Rec) {
    std::string text, face;
    std::int32_t textId = Rec.TextId, fontId = Rec.FontId;
    StrPoolGet(Pool, textId, text);
    StrPoolGet(Pool, fontId, face);
    TTextFramePoints pts;
    CalcTextFrame(0, View, Rec.Posi, Rec.MKX, Rec.MKY, Rec.Angle, Rec.Width, Rec.Height, Rec.Pitch, Rec.TextIniID != 0,
                  text, face, Rec.LineGapMode, Rec.LineGap1, Rec.LineGap2, Rec.TextExtra, Rec.Dire == 1, pts);
    TRect2D e{pts[0].X, pts[0].Y, pts[0].X, pts[0].Y};
    for (const TPoint2D& p : pts) {
      e.MinX = std::min(e.MinX, p.X), e.MinY = std::min(e.MinY, p.Y);
      e.MaxX = std::max(e.MaxX, p.X), e.MaxY = std::max(e.MaxY, p.Y);
    }
    return e;
  }

  TCanvas Canvas;
  TPlainPaintBoxView View{Canvas, 0.1};
  TStrPool Pool;
};

bool Holds(const TRect2D& Outer, const TRect2D& Inner) {
  return Inner.MinX >= Outer.MinX && Inner.MaxX <= Outer.MaxX && Inner.MinY >= Outer.MinY && Inner.MaxY <= Outer.MaxY;
}

TEST_F(MovedTextFrameTest, TheMovedFrameLiesWithin) {
  const char* const texts[] = {"abc", "図面ab", "", "一行目\\P二行目\\P3", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"};
  const double angles[] = {0, -0.0, 0.5235987755982988, 1.5707963267948966, -2.5, 1e6};
  const double places[] = {0, -0.0, 12.5, -3e4, 1e12, -1e-300, 7e15};
  const double moves[] = {0, 210, -297.5, 1e-3, -1e12, 5e15};
  std::mt19937 rng(11);
  int within = 0;
  for (const char* chars : texts)
    for (const double angle : angles)
      for (int k = 0; k < 66; ++k) {
        const std::uint8_t code = std::uint8_t(k % 11);
        const auto pick = [&](const auto& Values) {
          return Values[std::uniform_int_distribution<std::size_t>(0, std::size(Values) - 1)(rng)];
        };
        const double x = pick(places), y = pick(places);
        const double height = std::uniform_real_distribution<double>(0.01, 400)(rng);
        const double width = code % 2 == 0 ? 0 : height * std::uniform_real_distribution<double>(0.2, 3)(rng);
        const TCadRec measured = Text(chars, x, y, angle, code, height, width);
        TCadRec moved = measured;
        MoveRecWithBox(moved, pick(moves), pick(moves));
        TRect2D bound;
        if (!MovedTextFrameWithin(measured, moved, bound)) {
          // Only a turn of -0 becomes +0 on the way.
          EXPECT_TRUE(std::signbit(angle) && angle == 0) << chars << " " << angle << " " << int(code);
          continue;
        }
        ++within;
        const TRect2D frame = MeasuredFrame(moved);
        EXPECT_TRUE(Holds(bound, frame)) << chars << " angle " << angle << " code " << int(code) << " at " << x << ","
                                         << y << " to " << moved.MKX << "," << moved.MKY;
      }
  EXPECT_GT(within, 1500);
}

TEST_F(MovedTextFrameTest, NoRectangleWhenTheMoveChangedTheFrameOrAValueIsNotFinite) {
  const TCadRec measured = Text("abc", 10, 20, 0.25, 5, 5, 4);
  TRect2D bound{1, 2, 3, 4};
  const struct {
    const char* What;
    void (*Change)(TCadRec&);
  } cases[] = {
      {"height", [](TCadRec& R) { R.Height = 6; }},
      {"width", [](TCadRec& R) { R.Width = -R.Width; }},
      {"spacing", [](TCadRec& R) { R.Pitch = 0; }},
      {"angle", [](TCadRec& R) { R.Angle = 0.5; }},
      {"code", [](TCadRec& R) { R.Posi = 1; }},
      {"style", [](TCadRec& R) { R.TextIniID = 2; }},
      {"direction", [](TCadRec& R) { R.Dire = 1; }},
      {"text", [](TCadRec& R) { ++R.TextId; }},
      {"face", [](TCadRec& R) { ++R.FontId; }},
      {"kind", [](TCadRec& R) { R.Kind = CadKind::Point; }},
      {"base point", [](TCadRec& R) { R.MKX = std::numeric_limits<double>::infinity(); }},
      {"box", [](TCadRec& R) { R.Box.Width = std::numeric_limits<double>::quiet_NaN(); }},
  };
  for (const auto& c : cases) {
    TCadRec moved = measured;
    MoveRecWithBox(moved, 100, 50);
    c.Change(moved);
    TCadRec before = measured;
    if (std::string(c.What) == "box") c.Change(before);
    EXPECT_FALSE(MovedTextFrameWithin(before, moved, bound)) << c.What;
    EXPECT_EQ(bound.MinX, 1) << c.What;
  }
}

}  // namespace

}  // namespace kvtest::moved_text_frame_test
