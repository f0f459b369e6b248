/*
 * Builds a drawing in memory and hands it over through Source. The constructor makes the block and
 * the pooled strings first, because later records refer to them by handle or id, then appends
 * elements whose kind and place follow from the loop index alone. The same N and world size
 * therefore give the same drawing in every run.
 */
#pragma once
// The large mixed drawing of the renderer benchmarks: N elements (lines, arcs, hatched
// circles, texts, three-vertex runs, inserts of a four-line block) spread over a world
// of WorldW x WorldH millimetres.

#include <algorithm>

#include "app/window/render/element_renderer.h"
#include "model/environment/draw_data.h"
#include "model/environment/main_settings.h"
#include "model/records/cad_arrays.h"
#include "model/records/string_pool.h"

struct TBigDrawing {
  TDrawData Env;
  TStrPool Pool;
  TAry_CadRec Elements, BlockRecs;
  TAry_BlockG Blocks;
  TAry_CadCutArea Areas{1};
  TDrawCadSource Source;

  explicit TBigDrawing(int N, double WorldW = 4000, double WorldH = 2250) {
    ResetMainSettings();
    Env.LayerStates.fill(2);
    Areas[0].Visible = true;
    TBlockG b;
    b.BHandle = 1;
    for (int i = 0; i < 4; ++i) {
      TCadRec r = Line(0, i * 2.0, 10, i * 2.0);
      r.OwnerBHandle = 1;
      BlockRecs.Append(r);
    }
    // The four lines just appended, numbered from 1.
    b.FirstRec = 1;
    b.LastRec = 4;
    Blocks.push_back(b);
    const std::int32_t text = StrPoolAdd(Pool, "通り芯 X1");
    const std::int32_t face = StrPoolAdd(Pool, "ＭＳ ゴシック");
    for (int i = 0; i < N; ++i) {
      // Both multipliers are coprime to their moduli, so places repeat only after 36,000 indices;
      // at the default size i = 1 lands on (3919, 1229). The 64-bit product matters: i * 104729
      // passes the int range from i = 20,506.
      const double x = double(std::int64_t(i) * 7919 % 4000) * WorldW / 4000;
      const double y = double(std::int64_t(i) * 104729 % 2250) * WorldH / 2250;
      switch (i % 6) {
        case 0: Elements.Append(Line(x, y, x + 15, y + 4)); break;
        case 1: Elements.Append(Arc(x, y, 4, 0)); break;
        case 2: Elements.Append(Arc(x, y, 3, FillPattern::Cross)); break;
        case 3: {
          TCadRec t = Base(x, y, 12, 2.5);
          t.Kind = CadKind::Text;
          t.TextId = text;
          t.FontId = face;
          t.MKX = x;
          t.MKY = y;
          t.Height = t.Width = 2.5;
          t.Posi = 3;
          Elements.Append(t);
          break;
        }
        case 4: {
          for (int k = 0; k < 3; ++k) {
            TCadRec v = Base(x, y, 10, 6);
            v.Kind = CadKind::Vertex;
            // The run goes (x, y), (x + 5, y + 3), (x + 10, y), and each of its records carries
            // the box of the whole run.
            v.X = v.InX = v.OutX = x + 5 * k;
            v.Y = v.InY = v.OutY = y + 3 * (k % 2);
            v.PointFlag = k == 0 ? VertexFlag::First : k == 2 ? VertexFlag::LastOpen : VertexFlag::Middle;
            Elements.Append(v);
          }
          ++i;
          break;
        }
        default: {
          TCadRec ins = Base(x, y, 10, 8);
          ins.Kind = CadKind::Insert;
          ins.BHandle = 1;
          ins.BX = x;
          ins.BY = y;
          ins.XLine = ins.YLine = 1;
          Elements.Append(ins);
        }
      }
    }
    // Source points into this object, so the drawing must outlive its use, and a copy's Source
    // would still point at the original.
    Source.DrawData = &Env;
    Source.Pool = &Pool;
    Source.Areas = &Areas;
    Source.Blocks = &Blocks;
    Source.BlockRecs = &BlockRecs;
  }
  static TCadRec Base(double X, double Y, double W, double H) {
    TCadRec r;
    r.Attr.LStyle = 1;
    r.Attr.LineCol = 0xFFFFFF;
    r.Attr.Alpha = 100;
    r.Box.OrgX = X;
    r.Box.OrgY = Y;
    r.Box.Width = W;
    r.Box.Height = H;
    return r;
  }
  static TCadRec Line(double X1, double Y1, double X2, double Y2) {
    // The box starts at the first point, so callers pass X2 >= X1 and Y2 >= Y1. A horizontal line
    // still gets a box 2 high.
    TCadRec r = Base(X1, Y1, X2 - X1, std::max(2.0, Y2 - Y1));
    r.Kind = CadKind::Line;
    r.X1 = X1;
    r.Y1 = Y1;
    r.X2 = X2;
    r.Y2 = Y2;
    return r;
  }
  static TCadRec Arc(double X, double Y, double R, std::uint8_t Fill) {
    // The box encloses the full circle, for an open arc too.
    TCadRec r = Base(X - R, Y - R, 2 * R, 2 * R);
    r.Kind = Fill ? CadKind::Circle : CadKind::Arc;
    r.CX = X;
    r.CY = Y;
    r.R = R;
    r.EA = Fill ? 0 : 4;
    r.FlatRatio = 1;
    r.Attr.FillPtn = Fill;
    r.Attr.FillCol = 0x0000FF;
    return r;
  }
};

