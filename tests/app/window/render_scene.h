/*
 * Paints records through DrawCadRec into an in-memory QImage, so a renderer test can check the
 * result pixel by pixel. A test builds records with LineRec, CircleRec or RunRecs, hands them to
 * Draw or DrawAll, then reads the image through At, CountOf or CountNot. Source points at the
 * scene's own tables, so changes to Env, Areas or Blocks belong before the drawing call. The image
 * is not cleared between draws, so later records paint over earlier ones.
 */
#pragma once
// A small drawing painted offscreen for the renderer tests: a 320 x 240 image at one
// millimetre per pixel showing the world (0, 0)-(320, 240), every layer shown, the
// default settings, and helpers that build records and count pixels.

#include <QImage>
#include <functional>
#include <gtest/gtest.h>

#include "app/window/drawing_painter.h"
#include "app/window/render/element_renderer.h"
#include "app/window/render/render_shared.h"
#include "model/environment/main_settings.h"
#include "model/geometry/paint_box_view.h"
#include "model/records/string_pool.h"
#include "platform/canvas.h"

namespace kvtest {

struct TRenderScene {
  // Top stays 240 whatever H and Scale are, so a scene of another height or scale must pass its
  // own Top to keep world y = 0 at the bottom edge.
  explicit TRenderScene(double Scale = 1.0, int W = 320, int H = 240, double Left = 0, double Top = 240)
      : Image(W, H, QImage::Format_RGB32), Canvas(&Image), Box(Canvas, Scale, Left, Top) {
    // Both resets act on state shared by the whole test program, so settings left by an earlier
    // test do not reach this scene.
    ResetMainSettings();
    ResetRenderShared();
    Image.fill(QColor(0, 0, 0));
    Env.LayerStates.fill(2);
    // Pen colours hold red in the low byte, so this yellow reads back from At as 0xFFFF00.
    Env.Pens[1].Color = 0x00FFFF;
    Areas.resize(1);
    Areas[0].Visible = true;
    // Source keeps addresses of members, so a copy of the scene would still draw from the tables
    // of the first one.
    Source.DrawData = &Env;
    Source.Pool = &Pool;
    Source.Areas = &Areas;
    Source.Blocks = &Blocks;
    Source.BlockRecs = &BlockRecs;
    Source.Pictures = &Pictures;
    Source.AreaPolys = &AreaPolys;
  }

  void Draw(const TCadRec& R, std::uint8_t Mode = 0, bool KeepPenMode = false) {
    DrawCadRec(false, Mode, false, R, Source, Box, Canvas, nullptr, KeepPenMode);
    Canvas.ReleaseDevice();
  }
  void DrawAll(const std::vector<TCadRec>& Recs, std::uint8_t Mode = 0) {
    for (const TCadRec& r : Recs) DrawCadRec(false, Mode, false, r, Source, Box, Canvas);
    Canvas.ReleaseDevice();
  }
  QRgb At(int X, int Y) const { return Image.pixel(X, Y) & 0xFFFFFF; }
  // Pixels that differ from Colour (0x00RRGGBB) within the box.
  int CountNot(QRgb Colour, int X1 = 0, int Y1 = 0, int X2 = -1, int Y2 = -1) const {
    // X2 and Y2 are exclusive and a negative value means the image edge: (10, 10, 20, 20) covers
    // 100 pixels, the defaults cover the whole image.
    if (X2 < 0) X2 = Image.width();
    if (Y2 < 0) Y2 = Image.height();
    int n = 0;
    for (int y = Y1; y < Y2; ++y)
      for (int x = X1; x < X2; ++x) n += (Image.pixel(x, y) & 0xFFFFFF) != Colour;
    return n;
  }
  int CountOf(QRgb Colour) const {
    int n = 0;
    for (int y = 0; y < Image.height(); ++y)
      for (int x = 0; x < Image.width(); ++x) n += (Image.pixel(x, y) & 0xFFFFFF) == Colour;
    return n;
  }

  QImage Image;
  TCanvas Canvas;
  TPlainPaintBoxView Box;
  TDrawData Env;
  TStrPool Pool;
  TAry_CadCutArea Areas;
  TAry_BlockG Blocks;
  TAry_CadRec BlockRecs;
  TAry_PicRec Pictures;
  TAry_AreaPoly AreaPolys;
  TDrawCadSource Source;
};

// Records in world millimetres, pen colour 0x00FFFF (yellow), own line colour white.
inline TCadRec LineRec(double X1, double Y1, double X2, double Y2) {
  TCadRec r;
  r.Kind = CadKind::Line;
  r.X1 = X1;
  r.Y1 = Y1;
  r.X2 = X2;
  r.Y2 = Y2;
  r.Attr.LStyle = 1;
  r.Attr.PenNo = 1;
  r.Attr.LineCol = 0xFFFFFF;
  r.Attr.Alpha = 100;
  r.Box.OrgX = std::min(X1, X2);
  r.Box.OrgY = std::min(Y1, Y2);
  // At least 2 on each side keeps a level or upright line from having an empty box: (10, 50)-(110,
  // 50) gets 100 x 2 with its lower edge on the line.
  r.Box.Width = std::max(2.0, std::abs(X2 - X1));
  r.Box.Height = std::max(2.0, std::abs(Y2 - Y1));
  return r;
}

inline TCadRec CircleRec(double CX, double CY, double R, std::uint8_t Fill = 0, std::uint8_t Kind = CadKind::Circle) {
  TCadRec r;
  r.Kind = Kind;
  r.CX = CX;
  r.CY = CY;
  r.R = R;
  r.FlatRatio = 1;
  r.Attr.LStyle = 1;
  r.Attr.PenNo = 1;
  r.Attr.LineCol = 0xFFFFFF;
  r.Attr.FillPtn = Fill;
  r.Attr.FillCol = 0x0000FF;
  r.Attr.Alpha = 100;
  r.Box.OrgX = CX - R;
  r.Box.OrgY = CY - R;
  r.Box.Width = r.Box.Height = 2 * R;
  return r;
}

// A run of straight vertices; Flag of the last 2 (open) or 3 (closed).
inline std::vector<TCadRec> RunRecs(const std::vector<std::pair<double, double>>& Pts, std::uint8_t LastFlag,
                                    std::uint8_t Fill = 0) {
  std::vector<TCadRec> v;
  double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
  for (const auto& p : Pts) {
    minX = std::min(minX, p.first);
    maxX = std::max(maxX, p.first);
    minY = std::min(minY, p.second);
    maxY = std::max(maxY, p.second);
  }
  for (std::size_t i = 0; i < Pts.size(); ++i) {
    TCadRec r;
    r.Kind = CadKind::Vertex;
    r.Handle = 77;
    r.X = r.InX = r.OutX = Pts[i].first;
    r.Y = r.InY = r.OutY = Pts[i].second;
    // The test for the first point wins, so a list of one point yields First and LastFlag goes
    // unused.
    r.PointFlag = i == 0 ? VertexFlag::First : i + 1 == Pts.size() ? LastFlag : VertexFlag::Middle;
    r.Attr.LStyle = 1;
    r.Attr.PenNo = 1;
    r.Attr.LineCol = 0xFFFFFF;
    r.Attr.FillPtn = Fill;
    r.Attr.FillCol = 0x0000FF;
    r.Attr.Alpha = 100;
    // Only the last vertex carries the box of the whole run; a level run gets a height of 0, as
    // nothing widens it here.
    if (i + 1 == Pts.size()) {
      r.Box.OrgX = minX;
      r.Box.OrgY = minY;
      r.Box.Width = maxX - minX;
      r.Box.Height = maxY - minY;
    }
    v.push_back(r);
  }
  return v;
}

}  // namespace kvtest
