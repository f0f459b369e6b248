/*
 * Builds a sample drawing in a store the caller owns. Paper, layer states and the area's
 * visibility are set first, then the elements are appended in one pass. Texts and the block insert
 * hold only ids and handles, so their strings and block records go into the same store.
 */
#pragma once
// A drawing with one element of every kind the renderer draws, for the window tests
// (and for looking at: the test keeps it where KV_KEEP_DEMO_DRAWING says).

#include "files/kvd_document.h"
#include "model/environment/draw_data.h"
#include "model/records/string_pool.h"
#include "render_scene.h"

namespace kvtest {

// Expects S with at least one area and with Elements and BlockRecs empty, since nothing here
// clears them.
inline void FillDemoDrawing(TKvdDrawingStore& S) {
  S.Paper = TPaperSize{420, 297, "A3", 1};
  InitNewDrawData(S.DrawData);
  for (TIni_Layer& l : S.DrawData.Layers) l.Shown = true;
  LayerFlagsToStates(S.DrawData.Layers, S.DrawData.LayerStates);
  // Set after the flags are converted, so these two entries stay editable whatever the conversion
  // wrote.
  S.DrawData.LayerStates[LayerStateTexts] = S.DrawData.LayerStates[LayerStateVectors] = LayerState::ShownEditable;
  S.Areas[0].Visible = true;
  // Takes a copy and numbers it by its place in Elements, so the five lines below get handles 1 to
  // 5.
  auto add = [&](TCadRec R) {
    R.Handle = std::uint32_t(S.Elements.Count() + 1);
    S.Elements.Append(R);
  };
  for (int i = 0; i < 5; ++i) {
    TCadRec l = LineRec(20, 260 - 12 * i, 200, 260 - 12 * i);
    l.Attr.LStyle = std::uint16_t(i + 1);
    l.Attr.LineCol = 0x00FFFF;
    add(l);
  }
  TCadRec rect = LineRec(230, 200, 400, 270);
  rect.Kind = CadKind::Rectangle;
  rect.Attr.LineCol = 0x00FF00;
  add(rect);
  TCadRec circle = CircleRec(80, 140, 45, FillPattern::Solid);
  circle.Attr.FillCol = 0x804000;
  add(circle);
  TCadRec hatch = CircleRec(200, 140, 45, FillPattern::DiagCross);
  hatch.Attr.FillCol = 0xFF80FF;
  add(hatch);
  for (TCadRec& v : RunRecs({{270, 100}, {400, 100}, {400, 180}, {330, 190}, {270, 150}}, VertexFlag::LastClosed,
                            FillPattern::Solid)) {
    // The run's vertices share one handle, well above the counted ones, so they bypass add.
    v.Handle = 900;
    v.Attr.FillCol = 0x2020C0;
    S.Elements.Append(v);
  }
  for (int k = 1; k <= 6; ++k) {
    TCadRec p;
    p.Kind = CadKind::Point;
    p.X = 30 + 25 * k;
    p.Y = 60;
    p.DotType = std::uint8_t(k);
    p.DotSize = 10;
    p.Attr.LStyle = 1;
    p.Attr.LineCol = 0xFFFFFF;
    // The box is centred on the point and must follow DotSize: for k = 1, X is 55 and the box
    // spans 50 to 60.
    p.Box.OrgX = p.X - 5;
    p.Box.OrgY = p.Y - 5;
    p.Box.Width = p.Box.Height = 10;
    add(p);
  }
  TCadRec text;
  text.Kind = CadKind::Text;
  text.TextId = StrPoolAdd(S.StringPool, "図面の文字 Kivado");
  text.FontId = StrPoolAdd(S.StringPool, "ＭＳ ゴシック");
  text.MKX = 230;
  text.MKY = 40;
  text.Height = text.Width = 10;
  text.Posi = 3;
  text.Attr.LStyle = 1;
  text.Attr.LineCol = 0xFFFFFF;
  text.Attr.Alpha = 100;
  text.Box.OrgX = 230;
  text.Box.OrgY = 40;
  text.Box.Width = 150;
  text.Box.Height = 10;
  add(text);
  TBlockG block;
  block.BHandle = 1;
  block.Name = "MARK";
  TCadRec b1 = LineRec(0, 0, 20, 20), b2 = LineRec(0, 20, 20, 0);
  b1.OwnerBHandle = b2.OwnerBHandle = 1;
  S.BlockRecs.Append(b1);
  S.BlockRecs.Append(b2);
  // Record numbers count from 1, so this range covers b1 and b2.
  block.FirstRec = 1;
  block.LastRec = 2;
  S.Blocks.push_back(block);
  TCadRec ins;
  ins.Kind = CadKind::Insert;
  ins.BHandle = 1;
  ins.BX = 40;
  ins.BY = 20;
  ins.XLine = 4;
  ins.YLine = 1;
  ins.XPitch = 30;
  ins.XScale = ins.YScale = 1;
  ins.Attr.LStyle = 1;
  ins.Box.OrgX = 40;
  ins.Box.OrgY = 20;
  // Three pitches of 30 plus the block's own width of 20 give 110.
  ins.Box.Width = 110;
  ins.Box.Height = 20;
  add(ins);
}

}  // namespace kvtest
