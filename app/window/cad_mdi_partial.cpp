// The drawing window's repaints of the pixels an edit changed (see TPaintCells).
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/window/cad_mdi.h"
#include "app/window/drawing_painter.h"
#include "app/window/layer_presence.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "app/window/overview_picture.h"
#include "app/window/pending_redraw.h"
#include "app/window/render/draw_context.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "model/geometry/paint_box_view.h"
#include "model/painting/world_drawing.h"
#include "model/records/cad_rec_bytes.h"
#include "platform/canvas.h"

namespace {

constexpr int BackgroundColourIndex = 0;  // "背景色"

// The pixel box of Box that the elements Recs can draw in, grown by Reach pixels; the
// whole view when a bound is not finite.
QRect RecsPixelBox(const TQPaintBox& Box, const TAry_CadRec& Elements, const TAry_CadCutArea& Areas,
                   const TAry_BlockG& Blocks, const std::vector<std::int32_t>& Recs, std::int32_t Reach) {
  const QRect view(0, 0, Box.width(), Box.height());
  TRect2D all = EmptyRect2D();
  bool any = false;
  const auto take = [&](std::int32_t I) {
    const TRect2D b = ElementPaintBounds(Elements[I], Areas, &Blocks, true);
    if (IsEmptyRect2D(b)) return true;
    if (!std::isfinite(b.MinX) || !std::isfinite(b.MinY) || !std::isfinite(b.MaxX) || !std::isfinite(b.MaxY))
      return false;
    all = any ? TRect2D{std::min(all.MinX, b.MinX), std::min(all.MinY, b.MinY), std::max(all.MaxX, b.MaxX),
                        std::max(all.MaxY, b.MaxY)}
              : b;
    any = true;
    return true;
  };
  for (const std::int32_t i : Recs) {
    if (i < 1 || i > Elements.Count()) continue;
    std::int32_t first = i, last = i;
    if (Elements[i].Kind == CadKind::Vertex) ElementRunSpan(Elements, i, first, last);
    for (std::int32_t j = first; j <= last; ++j)
      if ((j == i || Elements[j].Kind == CadKind::Vertex) && !take(j)) return view;
  }
  if (!any) return QRect();
  // Beyond the view's pixels the conversions hold the value at their limit: clamped in
  // world units first.
  const double wx1 = std::max(all.MinX, std::min(Box.GetWorld(0), Box.GetWorld(2)) - Box.LocalToWorldLen(Reach + 2));
  const double wx2 = std::min(all.MaxX, std::max(Box.GetWorld(0), Box.GetWorld(2)) + Box.LocalToWorldLen(Reach + 2));
  const double wy1 = std::max(all.MinY, std::min(Box.GetWorld(1), Box.GetWorld(3)) - Box.LocalToWorldLen(Reach + 2));
  const double wy2 = std::min(all.MaxY, std::max(Box.GetWorld(1), Box.GetWorld(3)) + Box.LocalToWorldLen(Reach + 2));
  if (wx1 > wx2 || wy1 > wy2) return QRect();
  const int xa = Box.WorldToLocalX(wx1), xb = Box.WorldToLocalX(wx2);
  const int ya = Box.WorldToLocalY(wy1), yb = Box.WorldToLocalY(wy2);
  return QRect(QPoint(std::min(xa, xb) - Reach, std::min(ya, yb) - Reach),
               QPoint(std::max(xa, xb) + Reach, std::max(ya, yb) + Reach)) &
         view;
}

void FillPixels(QImage& Image, const QRect& R, std::uint32_t Colour) {
  for (int y = R.top(); y <= R.bottom(); ++y)
    std::fill_n(reinterpret_cast<std::uint32_t*>(Image.scanLine(y)) + R.left(), R.width(), Colour);
}

constexpr std::uint32_t Black = 0xFF000000u, White = 0xFFFFFFFFu;

// Paint drawn alone on the pixels R of Scratch, filled with Colour first: on a canvas in
// the state State of the drawing area's canvas, clipped to R, under Box's mapping.
void PaintAloneOn(QImage& Scratch, const TQPaintBox& Box, const TCanvas::TKeptState& State, const QRect& R,
                  std::uint32_t Colour, const std::function<void(TPaintBoxView&)>& Paint) {
  FillPixels(Scratch, R, Colour);
  TCanvas canvas(&Scratch);
  canvas.PutBackState(State);
  canvas.SelectClipRgn(nullptr);
  canvas.IntersectClipRect(R.left(), R.top(), R.right() + 1, R.bottom() + 1);
  TPlainPaintBoxView view(canvas, Box.GetScale());
  view.View = Box.Mapping();
  Paint(view);
  canvas.ReleaseDevice();
}

}  // namespace

bool TFCadMDI::DrawAddedElements(std::int32_t First, double X1, double Y1, double X2, double Y2,
                                 std::int32_t Margin) {
  TQPaintBox* box = Views[1].PaintBox;
  if (!box) return false;
  if (DrawAddedOver(*box, First, X1, Y1, X2, Y2, Margin)) return true;
  InvalidateRecBox(X1, Y1, X2, Y2, Margin);
  return false;
}

bool TFCadMDI::DrawAddedOver(TQPaintBox& Box, std::int32_t First, double X1, double Y1, double X2, double Y2,
                             std::int32_t Margin) {
  const std::int32_t last = Elements.Count();
  if (First < 1 || First > last) return false;
  // A vertex that goes on with the run before it changes how that run is drawn.
  if (Elements[First].Kind == CadKind::Vertex && Elements[First].PointFlag != VertexFlag::First) return false;
  const QImage& buffer = Box.BackBuffer();
  TCanvas& c = Box.GetCanvas();
  const TCanvasPoint origin = c.GetWindowOrg();
  // A whole repaint due draws them anyway.
  if (Box.PaintPending() || buffer.isNull() || buffer.depth() != 32 || c.InPath() || c.MappingMode() != mmText ||
      origin.X != 0 || origin.Y != 0)
    return false;
  const auto [l, t, r, b] = AreaPixelRect(Box, X1, Y1, X2, Y2, Margin);
  if (l >= r || t >= b) return false;
  const QRect part(QPoint(l, t), QPoint(r - 1, b - 1));
  if (CellScratch.size() != buffer.size() || CellScratch.format() != buffer.format())
    CellScratch = QImage(buffer.size(), buffer.format());
  if (CellScratch.isNull() || CellScratch.depth() != 32) return false;
  // The preview goes first and comes back after, as InvalidateRecBox does it.
  const int shown = Views[1].XorState;
  SetXorPreview(1, 0);
  const auto giveUp = [&] {
    if (shown == 1) SetXorPreview(1, 1);
    return false;
  };
  TCanvas::TKeptState state;
  c.KeepState(state);
  TDrawingPaintData data = PaintDataOf(1);
  data.Cells = nullptr;
  std::vector<std::int32_t> added;
  for (std::int32_t i = First; i <= last; ++i) added.push_back(i);
  const auto paintAdded = [&](TPaintBoxView& V) { PaintElementsAlone(V, data, added); };
  // Drawn alone on black and on white: a pixel they draw differs from at least one of
  // them, and is the same on both where they cover it whatever lies beneath (no exclusive
  // or, no blending, no smoothed edges). Then over the picture of the drawing they lie
  // on top of, they give the pixels a whole repaint gives.
  PaintAloneOn(CellScratch, Box, state, part, Black, paintAdded);
  const QImage onBlack = CellScratch.copy(part);
  PaintAloneOn(CellScratch, Box, state, part, White, paintAdded);
  QImage patch = buffer.copy(part);
  if (patch.format() != buffer.format() || onBlack.format() != buffer.format()) return giveUp();
  const QRect view(0, 0, Box.width(), Box.height());
  int minX = part.right() + 1, minY = part.bottom() + 1, maxX = part.left() - 1, maxY = part.top() - 1;
  std::vector<std::uint8_t> mine(std::size_t(part.width()) * part.height(), 0);  // the pixels they draw
  for (int y = part.top(); y <= part.bottom(); ++y) {
    const auto* k = reinterpret_cast<const std::uint32_t*>(onBlack.constScanLine(y - part.top()));
    const auto* w = reinterpret_cast<const std::uint32_t*>(CellScratch.constScanLine(y)) + part.left();
    auto* p = reinterpret_cast<std::uint32_t*>(patch.scanLine(y - part.top()));
    const bool edgeRow = (y == part.top() && y > 0) || (y == part.bottom() && y < view.bottom());
    for (int x = 0; x < part.width(); ++x) {
      if (k[x] == Black && w[x] == White) continue;
      if (k[x] != w[x]) return giveUp();
      // Drawn up to the edge of the part: they may reach past it.
      const int px = part.left() + x;
      if (edgeRow || (px == part.left() && px > 0) || (px == part.right() && px < view.right())) return giveUp();
      p[x] = k[x];
      mine[std::size_t(y - part.top()) * part.width() + x] = 1;
      minX = std::min(minX, px), maxX = std::max(maxX, px);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  }
  if (minX > maxX) {
    // They draw nothing here: the picture stays as it is.
    NoteChangeBox(X1, Y1, X2, Y2, Margin);
    LastInvalidatedRect = {l, t, l, t};
    if (shown == 1) SetXorPreview(1, 1);
    return true;
  }
  const QRect drawn(QPoint(minX, minY), QPoint(maxX, maxY));
  // What a repaint draws above the elements must not lie over them.
  TCommandMarks& marks = Main.CommandMarks;
  const bool recordsPending = marks.CommandRecordsPending;
  const auto paintAbove = [&](TPaintBoxView& V) { PaintAboveElementsAlone(V, data); };
  PaintAloneOn(CellScratch, Box, state, drawn, Black, paintAbove);
  const QImage aboveOnBlack = CellScratch.copy(drawn);
  PaintAloneOn(CellScratch, Box, state, drawn, White, paintAbove);
  marks.CommandRecordsPending = recordsPending;
  for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
    const auto* k = reinterpret_cast<const std::uint32_t*>(aboveOnBlack.constScanLine(y - drawn.top()));
    const auto* w = reinterpret_cast<const std::uint32_t*>(CellScratch.constScanLine(y)) + drawn.left();
    const std::uint8_t* m = mine.data() + std::size_t(y - part.top()) * part.width() + (drawn.left() - part.left());
    for (int x = 0; x < drawn.width(); ++x)
      if (m[x] && (k[x] != Black || w[x] != White)) return giveUp();
  }
  NoteChangeBox(X1, Y1, X2, Y2, Margin);
  c.SelectClipRgn(nullptr);
  c.SetCopyMode(SRCCOPY);
  c.Draw(drawn.left(), drawn.top(), patch.copy(drawn.translated(-part.topLeft())));
  if (shown == 1) SetXorPreview(1, 1);
  LastInvalidatedRect = {drawn.left(), drawn.top(), drawn.right() + 1, drawn.bottom() + 1};
  Box.ShowBufferRect(drawn.left(), drawn.top(), drawn.right() + 1, drawn.bottom() + 1);
  return true;
}

void TFCadMDI::MarkPaintedPixels(TQPaintBox& Box, TPaintCells& Cells, const QRect& Within,
                                 const std::function<void(TPaintBoxView&)>& Paint) {
  if (Box.width() <= 0 || Box.height() <= 0) return;
  if (Cells.Width() != Box.width() || Cells.Height() != Box.height()) Cells.Reset(Box.width(), Box.height());
  const QRect r = Within & QRect(0, 0, Box.width(), Box.height());
  if (r.isEmpty()) return;
  if (CellScratch.size() != Box.BackBuffer().size() || CellScratch.format() != Box.BackBuffer().format())
    CellScratch = QImage(Box.BackBuffer().size(), Box.BackBuffer().format());
  if (CellScratch.isNull() || CellScratch.depth() != 32) {
    Cells.MarkRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    return;
  }
  // Drawn alone on black and on white: a pixel the paint draws differs from at least
  // one of them, whatever its colour.
  for (const std::uint32_t colour : {0xFF000000u, 0xFFFFFFFFu}) {
    FillPixels(CellScratch, r, colour);
    {
      TCanvas canvas(&CellScratch);
      TPlainPaintBoxView view(canvas, Box.GetScale());
      view.View = Box.Mapping();
      canvas.IntersectClipRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
      Paint(view);
      canvas.ReleaseDevice();
    }
    Cells.MarkPixelsOtherThan(CellScratch, r, colour);
  }
}

void TFCadMDI::MarkPixelsOn(TQPaintBox& Box, int View, TPaintCells& Cells, const std::vector<std::int32_t>& Recs) {
  // Many elements, or a view mostly marked already: the whole view, without drawing them.
  constexpr std::size_t ManyRecs = 2000;
  if (Recs.size() > ManyRecs || Cells.CoversMost()) {
    if (Cells.Width() != Box.width() || Cells.Height() != Box.height()) Cells.Reset(Box.width(), Box.height());
    Cells.MarkRect(0, 0, Box.width(), Box.height());
    return;
  }
  TDrawingPaintData data = PaintDataOf(View);
  data.Cells = nullptr;
  double own = 0;
  for (const std::int32_t i : Recs)
    if (i >= 1 && i <= Elements.Count() && Elements[i].Attr.LineUseWidthSw == UseSw::Own &&
        std::isfinite(Elements[i].Attr.LineWidth))
      own = std::max(own, Elements[i].Attr.LineWidth);
  const QRect r = RecsPixelBox(Box, Elements, Areas, Blocks, Recs, PaintReachPixels(Box, data, own));
  MarkPaintedPixels(Box, Cells, r, [&](TPaintBoxView& V) { PaintElementsAlone(V, data, Recs); });
}

bool TFCadMDI::OverviewCellsFit(const TQPaintBox& Box) const {
  return OverviewCellsCover && !OverviewCells.Empty() && OverviewCells.Width() == Box.width() &&
         OverviewCells.Height() == Box.height() && SameViewMapping(OverviewCellsView, Box.Mapping());
}

void TFCadMDI::MarkElementPixels(const std::vector<std::int32_t>& Recs) {
  ArmCellChange();
  if (TQPaintBox* area = Views[1].PaintBox) MarkPixelsOn(*area, 1, AreaCells, Recs);
  TQPaintBox* over = Views[2].PaintBox;
  if (!over || !OverviewCellsCover) return;
  // Marks made at another view of the overview do not fit it: it is drawn by its box.
  if (!OverviewCells.Empty() && !SameViewMapping(OverviewCellsView, over->Mapping())) {
    OverviewCellsCover = false;
    return;
  }
  OverviewCellsView = over->Mapping();
  MarkPixelsOn(*over, 2, OverviewCells, Recs);
}

void TFCadMDI::MarkAreaPixels(std::int32_t L, std::int32_t T, std::int32_t R, std::int32_t B) {
  TQPaintBox* area = Views[1].PaintBox;
  if (!area) return;
  ArmChange();
  if (AreaCells.Width() != area->width() || AreaCells.Height() != area->height())
    AreaCells.Reset(area->width(), area->height());
  AreaCells.MarkRect(L, T, R, B);
}

TPaintOutcome TFCadMDI::RedrawCells(TQPaintBox& Box, TPaintCells& Cells, const std::function<TPaintOutcome()>& Paint) {
  const QRect b = Cells.Bounds() & QRect(0, 0, Box.width(), Box.height());
  TPaintOutcome outcome;
  if (b.isEmpty()) {
    Cells.Clear();
    return outcome;
  }
  const QImage kept = Box.BackBuffer().copy(b);
  TCanvas& c = Box.GetCanvas();
  c.SelectClipRgn(nullptr);
  c.IntersectClipRect(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
  outcome = Paint();
  // Outside the marked cells the picture stays as it was.
  const QRegion keep = Cells.UnmarkedIn(b);
  if (!keep.isEmpty()) {
    c.SelectClipRgn(&keep);
    c.SetCopyMode(SRCCOPY);
    c.Draw(b.left(), b.top(), kept);
  }
  c.SelectClipRgn(nullptr);
  Cells.Clear();
  return outcome;
}

bool TFCadMDI::RedrawMarkedPixels() {
  TQPaintBox* box = Views[1].PaintBox;
  if (!box || AreaCells.Empty()) {
    AreaCells.Clear();
    return false;
  }
  const QRect b = AreaCells.Bounds() & QRect(0, 0, box->width(), box->height());
  if (b.isEmpty()) {
    AreaCells.Clear();
    return false;
  }
  LastInvalidatedRect = {b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  // The preview goes first and comes back after, as InvalidateRecBox does it.
  const int shown = Views[1].XorState;
  SetXorPreview(1, 0);
  if (AreaCells.CoversMost()) {
    // Most of the view: drawn whole, as RepaintViews draws it, without the cells' tests.
    AreaCells.Clear();
    TCanvas& c = box->GetCanvas();
    c.SelectClipRgn(nullptr);
    ClearView(1);
    RepaintView(1);
    if (shown == 1) SetXorPreview(1, 1);
    FinishPartialRepaint();
    box->ShowBufferRect(0, 0, box->width(), box->height());
    return true;
  }
  RedrawCells(*box, AreaCells, [&] {
    TCanvas& c = box->GetCanvas();
    c.SetPenMode(pmCopy);
    c.FillRect(TCanvasRect{b.left(), b.top(), b.right() + 1, b.bottom() + 1},
               ScreenSettings.Colors[BackgroundColourIndex]);
    RedrawnCells = &AreaCells;
    RepaintView(1);
    RedrawnCells = nullptr;
    return TPaintOutcome{};
  });
  if (shown == 1) SetXorPreview(1, 1);
  FinishPartialRepaint();
  box->ShowBufferRect(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
  return true;
}

void TFCadMDI::FinishPartialRepaint() {
  // The command's preview comes back as a whole repaint brings it back.
  if (PreviewRestore && Main.OpeType != OpeSlot::LineCut) SetXorPreview(1, 2);
  PreviewRestore = 1;
}

std::vector<std::int32_t> TFCadMDI::SelectedElementList() {
  if (!SelectionSummary.ValidFor(Elements)) SelectionSummary.Rebuild(Elements);
  // The summary gives them ascending, each once, every one still selected.
  return SelectionSummary.Selected(Elements);
}

void TFCadMDI::MarkFramePixels(const TCadBox& Frame) {
  TQPaintBox* box = Views[1].PaintBox;
  if (!box || (Frame.Width == 0 && Frame.Height == 0 && Frame.BaseX == 0 && Frame.BaseY == 0)) return;
  double ox = 0, oy = 0;
  AreaOrigin(Frame.AreaNo, ox, oy, Areas);
  TRect2D w;
  RotatedBoxBounds(Frame, w, ox, oy);
  WidenRect2D(w, Frame.BaseX + ox, Frame.BaseY + oy);
  if (!std::isfinite(w.MinX) || !std::isfinite(w.MinY) || !std::isfinite(w.MaxX) || !std::isfinite(w.MaxY)) {
    MarkAreaPixels(0, 0, box->width(), box->height());
    return;
  }
  // The frame's box with the margin the selection's marks take (its handles, the base
  // point's cross), as the selection commands draw it again.
  const auto [l, t, r, b] = AreaPixelRect(*box, w.MinX, w.MinY, w.MaxX, w.MaxY, 45);
  MarkAreaPixels(l, t, r, b);
}

bool TFCadMDI::SelectionFrameShown() const {
  return SelMany != 0 && HasSel != 0 && Elements.Count() > 0 &&
         (Main.OpeType == OpeSlot::Select || Main.OpeType == OpeSlot::DirectSelect);
}

void TFCadMDI::MarkSelectionPixels() {
  MarkElementPixels(SelectedElementList());
  if (SelectionFrameShown()) MarkFramePixels(SelFrame);
}

namespace {
// The snapshot's bytes but for its elements and id counters, which paint nothing.
bool BytesBesideElements(const TSnapshotSource& S, std::vector<std::uint8_t>& Out) {
  static const TAry_CadRec none;
  static const TSnapshotIds ids;
  const TSnapshotSource rest{S.DrawingName, S.Areas,     S.AreaPolys, none,  S.BlockRecs,
                             S.Blocks,      S.Hatchings, ids,         S.DrawData, S.Pool,
                             S.Pictures,    S.Paper,     S.Title,     S.AreaTitle, S.Memo};
  return UndoSnapshotBytes(rest, Out);
}

// Whether record A of the drawing shows as record B of the generation read: their bytes
// as the snapshot holds them are the same (the gaps between fields may differ), and A is
// not selected (the generation's records never are).
bool SameRec(const TCadRec& A, const TCadRec& B) {
  if (A.Attr.Tag != 0) return false;
  if (std::memcmp(&A, &B, sizeof(TCadRec)) == 0) return true;
  std::uint8_t a[CadRecBytes], b[CadRecBytes];
  PackCadRecs(&A, 1, a);
  PackCadRecs(&B, 1, b);
  return std::memcmp(a, b, CadRecBytes) == 0;
}
}  // namespace

bool TFCadMDI::CompareGeneration(const TSnapshotDrawing& S) {
  StepChanged.clear();
  StepSameHead = StepSameTail = -1;
  StepLayersKnown = false;
  const bool indexed = ElementIndex.BuiltFor(Elements);
  // What TakeSnapshot keeps of the window when the file has no trailer.
  const TSnapshotSource now = SnapshotSource();
  const TSnapshotSource next{DrawingName, S.Areas,    S.AreaPolys, S.Elements,   S.BlockRecs,
                             S.Blocks,    S.Hatchings, Ids,        S.DrawData,   S.Pool,
                             S.Pictures,  S.HasTrailer ? S.Paper : Paper,      S.HasTrailer ? S.Title : Title,
                             S.HasTrailer ? S.AreaTitle : AreaTitle,           S.HasTrailer ? S.Memo : Memo};
  std::vector<std::uint8_t> a, b;
  if (!BytesBesideElements(now, a) || !BytesBesideElements(next, b) || a != b) return false;
  const TAry_CadRec &o = Elements, &n = S.Elements;
  const std::int32_t oldN = o.Count(), newN = n.Count();
  // Every record of the generation passes by below (each at least once while the
  // comparison goes on to the end): the layers it holds and the largest ids are taken
  // on the way, while the record is at hand.
  TLayerPresence layers(S.Blocks);
  std::pair<std::int32_t, std::int32_t> ids{0, 0};
  const auto take = [&](const TCadRec& B) {
    layers.Take(B);
    ids.first = std::max(ids.first, static_cast<std::int32_t>(B.Handle));
    ids.second = std::max(ids.second, B.Attr.Group);
  };
  const auto same = [&](const TCadRec& A, const TCadRec& B) {
    take(B);
    return SameRec(A, B);
  };
  std::int32_t head = 0, tail = 0;
  while (head < std::min(oldN, newN) && same(o[head + 1], n[head + 1])) ++head;
  while (tail < std::min(oldN, newN) - head && same(o[oldN - tail], n[newN - tail])) ++tail;
  if (indexed) {
    StepSameHead = head;
    StepSameTail = tail;
  }
  const std::int32_t oldEnd = oldN - tail, newEnd = newN - tail;
  const std::int64_t limit = std::max<std::int64_t>(4096, std::max(oldN, newN) / 4);
  std::vector<std::int32_t> gone;
  // The middles: pair by pair when as long, else the shorter one as a part of the longer
  // one in order (records removed, or records added); anything else is too much.
  std::int32_t i = head + 1, j = head + 1;
  if (oldEnd - head == newEnd - head) {
    for (; i <= oldEnd; ++i, ++j)
      if (!same(o[i], n[j])) gone.push_back(i), StepChanged.push_back(j);
  } else if (oldEnd - head > newEnd - head) {
    for (; i <= oldEnd; ++i)
      if (j <= newEnd && same(o[i], n[j])) ++j;
      else gone.push_back(i);
    if (j <= newEnd) return false;
  } else {
    for (; j <= newEnd; ++j) {
      take(n[j]);
      if (i <= oldEnd && SameRec(o[i], n[j])) ++i;
      else StepChanged.push_back(j);
    }
    if (i <= oldEnd) return false;
  }
  if (std::int64_t(gone.size() + StepChanged.size()) > limit) return false;
  StepLayers = layers.Layers();
  StepIds = ids;
  StepLayersKnown = true;
  MarkElementPixels(gone);
  return true;
}

void TFCadMDI::BeginGenerationStep() {
  StepArmed = true;
  StepPartial = false;
  StepChanged.clear();
  AreaCells.Clear();
  ArmCellChange();
  // The selection the step clears shows no more.
  MarkSelectionPixels();
}

bool TFCadMDI::EndGenerationStep() {
  const bool partial = StepArmed && StepPartial && Main.OpeType != OpeSlot::Hatch;
  StepArmed = StepPartial = false;
  if (!partial) {
    AreaCells.Clear();
    OverviewCellsCover = false;
    StepChanged.clear();
    return false;
  }
  MarkElementPixels(StepChanged);
  StepChanged.clear();
  NoteMarksChangedInBox();
  RedrawMarkedPixels();
  return true;
}

