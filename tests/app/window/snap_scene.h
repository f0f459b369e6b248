/*
 * Holds a whole drawing in memory and runs the snap and pick searches on it without a window.
 * Builders such as Line and Picture append to Elements and return the element's number, counted
 * from 1, which a test uses to index Elements or call Tag. Snap, Click and WindowPick fill a query
 * and pass it with D, whose pointers lead to the scene's own tables, so direct edits to Env, Areas
 * or Elements count in the next search. A block has to be added before Insert can work out a box
 * from it.
 */
#pragma once
// A small drawing built in code for the snap, pick and selection tests: a 320 x 240 view
// at one millimetre per pixel showing (0, 0)-(320, 240), every layer shown and free, the
// element snap on with a snap radius of 30 pixels and a grid radius of 10, and builders
// for the records the tests need.

#include <QImage>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "app/window/pick/pick_search.h"
#include "app/window/render/render_shared.h"
#include "app/window/snap/element_index.h"
#include "app/window/snap/snap_search.h"
#include "model/entities/block_extents.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"

namespace kvtest {

constexpr double Pi = 3.14159265358979323846;

struct TSnapScene {
  // The top edge is H * Scale, so world (0, 0) stays at the lower left corner at any size: 1000 x
  // 100 pixels at 0.9999 show 999.9 x 99.99 mm.
  explicit TSnapScene(int W = 320, int H = 240, double Scale = 1.0)
      : Image(W, H, QImage::Format_RGB32), Canvas(&Image), Box(Canvas, Scale, 0, H * Scale) {
    ResetMainSettings();
    ResetRenderShared();
    Image.fill(QColor(0, 0, 0));
    Env.LayerStates.fill(2);
    for (TIni_Layer& l : Env.Layers) l.Shown = true;
    Env.Pens[1].Color = 0x00FFFF;
    Env.GridRec.Kind = 1;
    Env.GridRec.PickDistance = 30;
    Env.GridRec.Constant = 10;
    Areas.resize(1);
    Areas[0].Visible = true;
    Areas[0].Scale = 1;
    Areas[0].ScaleDen = 1;
    // D keeps addresses of members, so a copied scene would still search the tables of the first
    // one.
    D.Elements = &Elements;
    D.BlockRecs = &BlockRecs;
    D.Blocks = &Blocks;
    D.Areas = &Areas;
    D.AreaPolys = &Polys;
    D.Pool = &Pool;
    D.DrawData = &Env;
    D.View = &Box;
  }

  // An area whose coordinates are shifted by (DX, DY) on the sheet.
  std::uint8_t AddArea(double DX, double DY, bool Visible = true) {
    TCadCutArea a;
    a.Visible = Visible;
    a.Scale = 1;
    a.ScaleDen = 1;
    a.OrgX = DX;
    a.OrgY = DY;
    a.Width = 320;
    a.Height = 240;
    Areas.push_back(a);
    const std::int32_t n = std::int32_t(Areas.size()) - 1;
    // The polygon is built from the entry at n, so the area has to be in the list first. The
    // constructor makes no polygon for area 0.
    MakeAreaPoly(n, Areas, Polys);
    return std::uint8_t(n);
  }

  TCadAttr Attr(std::uint8_t Area = 0) const {
    TCadAttr a = DefaultCadAttr;
    a.ParentNo = Area;
    return a;
  }
  std::int32_t Line(double X1, double Y1, double X2, double Y2, std::uint8_t Area = 0) {
    return AddLineRec(true, NextId, 0, X1, Y1, X2, Y2, 0, 0, 0, 0, Attr(Area), Elements, Areas);
  }
  std::int32_t Point(double X, double Y) {
    return AddPointRec(true, NextId, 0, X, Y, 0, 0, Attr(), Elements, Areas);
  }
  std::int32_t Arc(double CX, double CY, double R, double SA = 0, double EA = 2 * Pi, std::uint8_t Fill = 0) {
    TCadAttr a = Attr();
    a.FillPtn = Fill;
    return AddArcRec(true, NextId, 0, CX, CY, R, 0, 1, SA, EA, 0, 0, 0, 0, a, Elements, Areas);
  }
  std::int32_t Text(double X, double Y, const std::string& S, double Height = 10) {
    return AddTextRec(Box, true, NextId, X, Y, 0, 1, 0, Height, 0, 0, "ＭＳ ゴシック", S, 0, 0, 0, 0, 0, false, false,
                      false, Attr(), Elements, Pool, Areas);
  }
  std::int32_t Run(const std::vector<TPoint2D>& Pts, std::uint8_t LastFlag, std::uint8_t Fill = 0, std::int32_t Group = 0) {
    TCadAttr a = Attr();
    a.FillPtn = Fill;
    a.Group = Group;
    // The number passed is the index of the last point, 2 for three points, so Pts must not be
    // empty.
    return AddPolylineRec(true, NextId, LastFlag, Pts, std::int32_t(Pts.size()) - 1, a, Elements, Areas);
  }
  std::int32_t Picture(double X, double Y, double W, double H) {
    TCadRec r;
    r.Kind = CadKind::Image;
    r.Attr = Attr();
    r.Handle = ++NextId;
    r.Box.OrgX = X;
    r.Box.OrgY = Y;
    r.Box.Width = W;
    r.Box.Height = H;
    r.Box.BaseType = 3;
    // The base point is worked out from the box, so origin, size and BaseType have to be set
    // before.
    BoxBasePoint(r.Box);
    Elements.Append(r);
    return Elements.Count();
  }

  // A block of the given content records (already in block coordinates), base (0, 0).
  std::uint32_t Block(const std::vector<TCadRec>& Content, bool External = false, bool Loaded = true,
                      std::uint32_t Id = 0) {
    TBlockG b;
    // A given Id lets the content of one block refer to another that is added later, as two blocks
    // that contain each other need. Without it the third block gets 3.
    b.BHandle = Id != 0 ? Id : std::uint32_t(Blocks.size() + 1);
    b.External = External;
    b.Loaded = Loaded;
    b.FileName = External ? "ext.kvd" : "";
    // FirstRec and LastRec are an inclusive range counted from 1: two records in the first block
    // give 1 to 2, and the next block starts at 3. Empty content leaves LastRec one below
    // FirstRec.
    b.FirstRec = BlockRecs.Count() + 1;
    for (TCadRec r : Content) {
      r.OwnerBHandle = b.BHandle;
      BlockRecs.Append(r);
    }
    b.LastRec = BlockRecs.Count();
    Blocks.push_back(b);
    return b.BHandle;
  }
  TCadRec InsertRec(std::uint32_t Block, double X, double Y, std::int32_t Cols = 1, std::int32_t Rows = 1,
                    double XPitch = 0, double YPitch = 0) const {
    // The record gets neither handle nor box and is not appended, so it can serve as content of
    // another block; Insert adds all three.
    TCadRec r;
    r.Kind = CadKind::Insert;
    r.Attr = Attr();
    r.BHandle = Block;
    r.BX = X;
    r.BY = Y;
    r.XLine = Cols;
    r.YLine = Rows;
    r.XPitch = XPitch;
    r.YPitch = YPitch;
    return r;
  }
  // An insert with the box its block gives it (or Box when given).
  std::int32_t Insert(std::uint32_t Block, double X, double Y, std::int32_t Cols = 1, std::int32_t Rows = 1,
                      double XPitch = 0, double YPitch = 0, const TCadBox* BoxOverride = nullptr) {
    TCadRec r = InsertRec(Block, X, Y, Cols, Rows, XPitch, YPitch);
    r.Handle = ++NextId;
    // A box is passed in where the block's content should not decide it, as for an external block
    // that is not loaded.
    if (BoxOverride) r.Box = *BoxOverride;
    else UpdateInsertExtents(r, BlockRecs, Blocks);
    Elements.Append(r);
    return Elements.Count();
  }
  static TCadRec LineRec(double X1, double Y1, double X2, double Y2) {
    TCadRec r;
    r.Kind = CadKind::Line;
    r.Attr = DefaultCadAttr;
    r.X1 = X1;
    r.Y1 = Y1;
    r.X2 = X2;
    r.Y2 = Y2;
    UpdateLineExtents(r);
    return r;
  }

  TSnapResult Snap(double X, double Y, TSnapSet Kinds, std::uint8_t Step = 0, double PrevX = 0, double PrevY = 0) {
    TSnapQuery q;
    q.Kinds = Kinds;
    q.CursorX = X;
    q.CursorY = Y;
    q.Step = Step;
    q.PrevX = PrevX;
    q.PrevY = PrevY;
    q.ElementKinds = 0x3FF;
    TSnapResult r;
    FindSnapPoint(D, q, r);
    return r;
  }
  std::int32_t Click(double X, double Y, std::uint8_t Mode = PickMode::Mark, std::uint8_t SubMode = 0) {
    TPickQuery q;
    q.X1 = X;
    q.Y1 = Y;
    q.Mode = Mode;
    q.SubMode = SubMode;
    // Status stays in the scene, so a test can read its counts after the pick.
    return PickRecAt(D, q, Status);
  }
  std::int32_t WindowPick(double X1, double Y1, double X2, double Y2, std::uint8_t Mode = PickMode::Mark,
                          bool StretchRoles = false) {
    TPickQuery q;
    q.Window = true;
    q.X1 = X1;
    q.Y1 = Y1;
    q.X2 = X2;
    q.Y2 = Y2;
    q.Mode = Mode;
    q.StretchRoles = StretchRoles;
    return PickRecAt(D, q, Status);
  }
  std::int32_t Tag(std::int32_t I) const { return Elements[I].Attr.Tag; }

  QImage Image;
  TCanvas Canvas;
  TPlainPaintBoxView Box;
  TAry_CadRec Elements, BlockRecs;
  TAry_BlockG Blocks;
  TAry_CadCutArea Areas;
  TAry_AreaPoly Polys;
  TStrPool Pool;
  TDrawData Env;
  TSnapDrawing D;
  TPickStatus Status;
  std::uint32_t NextId = 0;
};

// N random elements (lines, points, circles, arcs, texts, runs, pictures, array inserts,
// some in an area with an origin) for the tests that compare a fast route with the plain one.
// With BasesApart about one element in five has its base point anywhere in the drawing.
inline void BuildRandomDrawing(TSnapScene& s, std::mt19937& rng, int N, bool BasesApart = false) {
  // Positions reach 20 mm past each edge of the 320 x 240 view, so some elements lie partly or
  // wholly outside.
  std::uniform_real_distribution<double> x(-20, 340), y(-20, 260), len(-40, 40), r(2, 60);
  std::uniform_int_distribution<int> kind(0, 9), area(0, 2);
  const std::uint8_t a1 = s.AddArea(17, -11);
  const std::uint32_t blk = s.Block({TSnapScene::LineRec(0, 0, 12, 0), TSnapScene::LineRec(0, 0, 0, 9)});
  for (int i = 0; i < N; ++i) {
    const double px = x(rng), py = y(rng);
    switch (kind(rng)) {
      case 0: s.Point(px, py); break;
      case 1:
      case 2: s.Line(px, py, px + len(rng), py + len(rng), area(rng) == 1 ? a1 : 0); break;
      case 3: s.Arc(px, py, r(rng), 0, 2 * Pi, area(rng) == 0 ? FillPattern::Solid : 0); break;
      case 4: s.Arc(px, py, r(rng), 0.3, 2.5); break;
      case 5: s.Text(px, py, "TEXT", 8); break;
      case 6: {
        std::vector<TPoint2D> pts;
        for (int k = 0; k < 4; ++k) pts.push_back({px + len(rng), py + len(rng)});
        // About a third of the runs are closed and, by a separate draw, about a third belong to
        // group 7.
        s.Run(pts, area(rng) == 0 ? VertexFlag::LastClosed : VertexFlag::LastOpen, FillPattern::Solid,
              area(rng) == 2 ? 7 : 0);
        break;
      }
      case 7: s.Picture(px, py, r(rng), r(rng)); break;
      // The block is 12 x 9, so 2 columns and 3 rows at pitches of 15 and 11 cover 27 x 31 mm.
      case 8: s.Insert(blk, px, py, 2, 3, 15, 11); break;
      default: s.Line(px, py, px + 300, py + 1); break;  // long lines cross many cells
    }
    // An insert's base point is its pivot and stays.
    TCadRec& last = s.Elements[s.Elements.Count()];
    // The last test holds for 2 of 10 values. It draws a number only with BasesApart on, so
    // without it the generator's sequence is not disturbed. For a run, the record changed is its
    // last vertex.
    if (BasesApart && last.Kind != CadKind::Insert && kind(rng) < 2) {
      last.Box.BaseType = 10;
      last.Box.BaseX = x(rng);
      last.Box.BaseY = y(rng);
    }
  }
}

}  // namespace kvtest
