/*
 * Replaces the lines inside a closed frame by the pieces of their envelope, leaving alone the
 * records that already match a piece. Near lines are first gathered in sheet coordinates, the
 * envelope is computed from the collected ones, and two grids then match pieces against lines in
 * both directions. Records are removed and new ones appended only after these decisions are made,
 * because the working arrays are indexed by the records' old positions.
 */
#include "app/commands/envelope/envelope_apply.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "model/geometry/envelope.h"
#include "model/geometry/segment_clip.h"
#include "model/geometry/segment_in_polygon.h"

namespace {

constexpr double Tol = 0.001;

struct TSeg {
  TPoint2D A, B;
};

TPoint2D OriginOf(const TAry_CadCutArea& Areas, std::int32_t Area) {
  TPoint2D o;
  AreaOrigin(Area, o.X, o.Y, Areas);
  return o;
}

// A uniform grid over a rectangle: each segment is listed in every cell its bounds
// reach; a query returns each listed segment once.
class TSegGrid {
public:
  // Aims at about one cell per expected segment: bounds of 100 by 100 with 4 expected give a side
  // of 50 and, with the extra one, 3 by 3 cells. The 1e-9 floor keeps flat bounds from dividing by
  // zero.
  TSegGrid(const TRect2D& Bounds, std::size_t Expected) : B(Bounds) {
    const double w = std::max(B.MaxX - B.MinX, 1e-9), h = std::max(B.MaxY - B.MinY, 1e-9);
    const double cells = std::clamp<double>(double(Expected), 1.0, 1 << 20);
    const double side = std::sqrt(w * h / cells);
    NX = std::clamp(int(w / side) + 1, 1, 2048);
    NY = std::clamp(int(h / side) + 1, 1, 2048);
    CW = w / NX;
    CH = h / NY;
    Cells.resize(std::size_t(NX) * std::size_t(NY));
  }
  void Add(std::int32_t Id, const TSeg& S) {
    Each(S, [&](std::vector<std::int32_t>& C) { C.push_back(Id); });
    if (std::size_t(Id) >= Stamp.size()) Stamp.resize(std::size_t(Id) + 1, 0);
  }
  // A long segment sits in several cells, so Stamp holds the round in which an id was last
  // visited. The visitor gets candidates only and must make the exact test; it must not query the
  // same grid, as that would move Round on midway.
  template <class F>
  void Near(const TSeg& S, F&& Visit) {
    ++Round;
    Each(S, [&](std::vector<std::int32_t>& C) {
      for (std::int32_t id : C) {
        if (Stamp[std::size_t(id)] == Round) continue;
        Stamp[std::size_t(id)] = Round;
        Visit(id);
      }
    });
  }

private:
  // Covers the whole block of cells under the segment's bounding box, widened by Tol so that two
  // segments within tolerance across a cell border still share a cell.
  template <class F>
  void Each(const TSeg& S, F&& Do) {
    const int x0 = Cell(std::min(S.A.X, S.B.X) - Tol, B.MinX, CW, NX);
    const int x1 = Cell(std::max(S.A.X, S.B.X) + Tol, B.MinX, CW, NX);
    const int y0 = Cell(std::min(S.A.Y, S.B.Y) - Tol, B.MinY, CH, NY);
    const int y1 = Cell(std::max(S.A.Y, S.B.Y) + Tol, B.MinY, CH, NY);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Do(Cells[std::size_t(y) * std::size_t(NX) + std::size_t(x)]);
  }
  // Positions outside the grid fall into its edge cells instead of being lost: with Min 0, Size 10
  // and 5 cells, 37 gives 3, 72 gives 4 and -8 gives 0.
  static int Cell(double V, double Min, double Size, int N) {
    const double k = std::floor((V - Min) / Size);
    return k < 0 ? 0 : k >= N ? N - 1 : int(k);
  }
  TRect2D B;
  int NX = 1, NY = 1;
  double CW = 1, CH = 1;
  std::vector<std::vector<std::int32_t>> Cells;
  std::vector<std::uint32_t> Stamp;
  std::uint32_t Round = 0;
};

TRect2D FrameBounds(const TList_Point3D& Frame) {
  TRect2D r{1e300, 1e300, -1e300, -1e300};
  for (int i = 0; i < Frame.Count(); ++i) {
    r.MinX = std::min(r.MinX, Frame.Point(i).X);
    r.MinY = std::min(r.MinY, Frame.Point(i).Y);
    r.MaxX = std::max(r.MaxX, Frame.Point(i).X);
    r.MaxY = std::max(r.MaxY, Frame.Point(i).Y);
  }
  return r;
}

bool Reaches(const TRect2D& R, const TSeg& S) {
  return std::max(S.A.X, S.B.X) >= R.MinX - Tol && std::min(S.A.X, S.B.X) <= R.MaxX + Tol &&
         std::max(S.A.Y, S.B.Y) >= R.MinY - Tol && std::min(S.A.Y, S.B.Y) <= R.MaxY + Tol;
}

void Widen(TRect2D& R, const TSeg& S) {
  R.MinX = std::min({R.MinX, S.A.X, S.B.X});
  R.MinY = std::min({R.MinY, S.A.Y, S.B.Y});
  R.MaxX = std::max({R.MaxX, S.A.X, S.B.X});
  R.MaxY = std::max({R.MaxY, S.A.Y, S.B.Y});
}

}  // namespace

TEnvelopeOutcome ApplyEnvelope(TEnvelopeTarget& T, const TList_Point3D& Frame) {
  TEnvelopeOutcome out;
  TAry_CadRec& e = T.Elements;
  // Done before the first return, so a frame that is too short also clears the tags.
  for (TCadRec& r : e) r.Attr.Tag = 0;
  const int high = Frame.Count() - 1;
  // A closed triangle has four points, so its last index is 3; anything shorter encloses nothing.
  if (high < 3) return out;
  const TRect2D fb = FrameBounds(Frame);

  // The lines of an editable layer near the frame, in sheet coordinates: the collected
  // ones among them and every one a new piece might coincide with.
  std::vector<std::int32_t> near;
  std::vector<TSeg> sheet(std::size_t(e.Count()) + 1);
  std::vector<char> collected(std::size_t(e.Count()) + 1, 0);
  TList_Line3D segments;
  std::vector<TPoint2D> origins(T.Areas.size());
  for (std::size_t a = 0; a < T.Areas.size(); ++a) origins[a] = OriginOf(T.Areas, std::int32_t(a));
  for (std::int32_t i = 1; i <= e.Count(); ++i) {
    const TCadRec& r = e[i];
    if (r.Kind != CadKind::Line || T.LayerStates[r.Attr.Layer] != 2) continue;
    const TPoint2D o = r.Attr.ParentNo < origins.size() ? origins[r.Attr.ParentNo] : TPoint2D{};
    const TSeg s{{r.X1 + o.X, r.Y1 + o.Y}, {r.X2 + o.X, r.Y2 + o.Y}};
    if (!Reaches(fb, s)) continue;
    sheet[std::size_t(i)] = s;
    near.push_back(i);
    // Lines of other areas stay in near, where they can show that a piece is already drawn, but
    // they are not collected and so not removed.
    if (r.Attr.ParentNo != T.WriteArea) continue;
    if (!SegmentWhollyInPolygon(Frame, high, s.A.X, s.A.Y, s.B.X, s.B.Y)) continue;
    collected[std::size_t(i)] = 1;
    segments.AddLine(s.A.X, s.A.Y, 0, s.B.X, s.B.Y, 0, 0);
    ++out.Collected;
  }
  if (out.Collected == 0) return out;
  TList_Line3D pieces;
  if (!EnvelopeSegments(segments, Frame, pieces)) return out;
  // The kernel joins collinear pieces that meet end to end again; the drawing gets the
  // lines split at their crossings (an X becomes four lines), so the pieces are noded
  // once more.
  pieces.SplitAtIntersections();

  TRect2D gb = fb;
  for (int k = 0; k < pieces.Count(); ++k)
    Widen(gb, {{pieces.Line(k).P1.X, pieces.Line(k).P1.Y}, {pieces.Line(k).P2.X, pieces.Line(k).P2.Y}});
  TSegGrid pieceGrid(gb, std::size_t(pieces.Count()));
  std::vector<TSeg> ps(std::size_t(pieces.Count()));
  for (int k = 0; k < pieces.Count(); ++k) {
    ps[std::size_t(k)] = {{pieces.Line(k).P1.X, pieces.Line(k).P1.Y}, {pieces.Line(k).P2.X, pieces.Line(k).P2.Y}};
    pieceGrid.Add(k, ps[std::size_t(k)]);
  }
  TSegGrid lineGrid(gb, near.size());
  for (std::int32_t i : near) lineGrid.Add(i, sheet[std::size_t(i)]);

  // Which collected lines are kept pieces, and which pieces a line already draws.
  std::vector<char> drop(std::size_t(e.Count()) + 1, 0);
  TRect2D region{1e300, 1e300, -1e300, -1e300};
  for (std::int32_t i : near) {
    if (!collected[std::size_t(i)]) continue;
    const TSeg& s = sheet[std::size_t(i)];
    bool onPiece = false;
    pieceGrid.Near(s, [&](std::int32_t k) {
      if (!onPiece) onPiece = SegmentsOverlap(ps[std::size_t(k)].A, ps[std::size_t(k)].B, s.A, s.B, Tol, Tol, OverlapMode::Same);
    });
    // When an X is split into its four arms, neither whole line matches an arm, so both lines are
    // dropped.
    if (!onPiece) {
      drop[std::size_t(i)] = 1;
      Widen(region, s);
    }
  }
  struct TNew {
    TSeg S;
    TCadAttr Attr;
  };
  std::vector<TNew> added;
  for (std::size_t k = 0; k < ps.size(); ++k) {
    const TSeg& p = ps[k];
    bool drawn = false;
    std::int32_t cover = 0;
    // Two questions in one pass: does a near line already draw the piece, and which collected line
    // lends its attributes. The lowest index wins, so the order of the grid cells has no effect.
    lineGrid.Near(p, [&](std::int32_t i) {
      const TSeg& s = sheet[std::size_t(i)];
      if (!drawn && SegmentsOverlap(s.A, s.B, p.A, p.B, Tol, Tol, OverlapMode::Same)) drawn = true;
      if (collected[std::size_t(i)] && (cover == 0 || i < cover) &&
          SegmentsOverlap(s.A, s.B, p.A, p.B, Tol, Tol, OverlapMode::OverlapMore))
        cover = i;
    });
    if (drawn) continue;
    // Attributes are copied now because the removal below shifts the records and cover would then
    // point elsewhere.
    TCadAttr a = cover ? e[cover].Attr : T.InputAttr;
    a.Tag = 0;
    a.ParentNo = std::uint8_t(T.WriteArea);
    added.push_back({p, a});
    Widen(region, p);
  }
  // With nothing to remove or add, Changed stays false and the records stay in place.
  if (added.empty() && std::none_of(drop.begin(), drop.end(), [](char c) { return c != 0; })) return out;

  // The drop marks go by old positions, counted from 1, so this relies on RemoveIf asking once per
  // record in order.
  std::int32_t index = 0;
  out.Removed = e.RemoveIf([&](const TCadRec&) { return drop[std::size_t(++index)] != 0; });
  std::uint32_t id = std::uint32_t(T.LastEntityId);
  e.ReserveMore(std::int32_t(added.size()));
  for (const TNew& n : added)
    AddLineRec(true, id, 0, n.S.A.X, n.S.A.Y, n.S.B.X, n.S.B.Y, 0, 0, 0, 0, n.Attr, e, T.Areas);
  T.LastEntityId = std::int32_t(id);
  out.Added = std::int32_t(added.size());
  out.Changed = true;
  out.Region = region;
  return out;
}
