/*
 * Fills, copies and converts the parts of a drawing's environment and the record tables that go
 * with it. A new drawing takes its tables from the global settings through GetEnvTables and its
 * grid through InitGridRec; Assign copies an existing environment instead. Line patterns and
 * records count from 1, while blocks, areas and layers count from 0, so loop bounds differ between
 * the routines. Counts are either clamped to the table or rejected with std::out_of_range before
 * anything is indexed. The point buffer at the end is global state whose size and recorded
 * capacity must change together.
 */
#include "model/environment/draw_data.h"

#include <algorithm>
#include <stdexcept>

#include "foundation/tolerance.h"
#include "model/environment/binary_settings.h"
#include "model/environment/main_settings.h"
#include "model/records/string_pool.h"

TDrawData::TDrawData() = default;

void TDrawData::Assign(const TDrawData* Source) {
  if (Source == nullptr) return;
  DrawScale = Source->DrawScale;
  if (IsNearZero(DrawScale)) DrawScale = 1.0;
  FrameShown = Source->FrameShown;
  LayerStates = Source->LayerStates;
  std::int32_t count = 0;
  // Clamping first keeps a bad count in Source from making CopyLinePatterns throw halfway through
  // the copy. Patterns past the count keep what this object held before.
  CopyLinePatterns(std::clamp(Source->LinePatCount, 0, MaxLinePats), Source->LinePats, false, LinePats, count);
  LinePatCount = count;
  Pens = Source->Pens;
  TextStyles = Source->TextStyles;
  Layers = Source->Layers;
  LayerHasRecs = Source->LayerHasRecs;
  LayerHasRecsValid = Source->LayerHasRecsValid;
  GridRec = Source->GridRec;
  Origin = Source->Origin;
  OriginAux = Source->OriginAux;
  FileFlag1 = Source->FileFlag1;
  FileFlag2 = Source->FileFlag2;
}

// --- Grid record ------------------------------------------------------------------

bool WriteGridRec(TStream& Stream, const TGridRec& G) {
  // The order of the chain is the file layout and must match ReadGridRec: 9 single bytes and 12
  // doubles, 9 + 96 = 105 = GridRecBytes. The chain stops at the first failed write, so fields
  // before it may already be in the stream.
  return Stream.WriteU8(G.Kind) && Stream.WriteU8(G.MainShown) && Stream.WriteU8(G.SubShown) &&
         Stream.WriteU8(G.Reserved) && Stream.WriteF64(G.PickDistance) && Stream.WriteF64(G.Constant) &&
         Stream.WriteU8(G.CoordSystem) && Stream.WriteU8(G.MainShape) && Stream.WriteU8(G.MainMode) &&
         Stream.WriteF64(G.MainBaseX) && Stream.WriteF64(G.MainBaseY) && Stream.WriteF64(G.MainPitchX) &&
         Stream.WriteF64(G.MainPitchY) && Stream.WriteF64(G.MainAngle) && Stream.WriteU8(G.SubShape) &&
         Stream.WriteU8(G.SubMode) && Stream.WriteF64(G.SubBaseX) && Stream.WriteF64(G.SubBaseY) &&
         Stream.WriteF64(G.SubPitchX) && Stream.WriteF64(G.SubPitchY) && Stream.WriteF64(G.SubAngle);
}

bool ReadGridRec(TStream& Stream, TGridRec& Grid) {
  // Read whole or not at all, so a cut-short record leaves the grid as it was.
  if (Stream.Remaining() < GridRecBytes) return false;
  // Fields go into a local record, so a read that fails partway also leaves Grid untouched.
  TGridRec g;
  bool ok = Stream.ReadU8(g.Kind) && Stream.ReadU8(g.MainShown) && Stream.ReadU8(g.SubShown) &&
            Stream.ReadU8(g.Reserved) && Stream.ReadF64(g.PickDistance) && Stream.ReadF64(g.Constant) &&
            Stream.ReadU8(g.CoordSystem) && Stream.ReadU8(g.MainShape) && Stream.ReadU8(g.MainMode) &&
            Stream.ReadF64(g.MainBaseX) && Stream.ReadF64(g.MainBaseY) && Stream.ReadF64(g.MainPitchX) &&
            Stream.ReadF64(g.MainPitchY) && Stream.ReadF64(g.MainAngle) && Stream.ReadU8(g.SubShape) &&
            Stream.ReadU8(g.SubMode) && Stream.ReadF64(g.SubBaseX) && Stream.ReadF64(g.SubBaseY) &&
            Stream.ReadF64(g.SubPitchX) && Stream.ReadF64(g.SubPitchY) && Stream.ReadF64(g.SubAngle);
  if (ok) Grid = g;
  return ok;
}

namespace {

// The settings number grid shapes 1..3; the grid record 0..2.
std::uint8_t GridShapeOfSetting(std::uint8_t Setting) {
  // Setting 1 and any value outside 1..3 give shape 0, so the result stays within 0..2.
  switch (Setting) {
    case 2: return 1;
    case 3: return 2;
    default: return 0;
  }
}

}  // namespace

// Pitches are copied as the settings hold them; FixGridPitchDefaults, run beforehand, makes those
// greater than 0.
void InitGridRec(TGridRec& Grid) {
  const TUISettings& ui = UISettings;
  Grid = TGridRec();
  Grid.Kind = 1;
  Grid.MainShown = ui.GridShown ? 1 : 0;
  Grid.SubShown = ui.SubGridShown ? 1 : 0;
  Grid.Reserved = 0;
  Grid.PickDistance = ui.PickDistance;
  Grid.Constant = 10.0;
  Grid.CoordSystem = ui.GridCoordSystem;
  Grid.MainShape = GridShapeOfSetting(ui.GridShape);
  Grid.MainMode = 2;
  Grid.MainBaseX = ui.MainBaseX;
  Grid.MainBaseY = ui.MainBaseY;
  Grid.MainPitchX = ui.MainPitchX;
  Grid.MainPitchY = ui.MainPitchY;
  Grid.MainAngle = ui.MainAngle;
  Grid.SubShape = GridShapeOfSetting(ui.SubGridShape);
  Grid.SubMode = 2;
  Grid.SubBaseX = ui.SubBaseX;
  Grid.SubBaseY = ui.SubBaseY;
  Grid.SubPitchX = ui.SubPitchX;
  Grid.SubPitchY = ui.SubPitchY;
  Grid.SubAngle = ui.SubAngle;
}

// The replacement is not tested again, so the result is greater than 0 only when the settings'
// pitches are. FixGridPitchDefaults ensures that and so belongs before this call.
void FixGridRecPitches(TGridRec& Grid) {
  // "Not greater than 0" also catches a NaN pitch from a damaged file.
  auto fix = [](double& Pitch, double Setting) {
    if (!(Pitch > 0)) Pitch = Setting;
  };
  fix(Grid.MainPitchX, UISettings.MainPitchX);
  fix(Grid.MainPitchY, UISettings.MainPitchY);
  fix(Grid.SubPitchX, UISettings.SubPitchX);
  fix(Grid.SubPitchY, UISettings.SubPitchY);
}

void FixGridPitchDefaults() {
  TUISettings& ui = UISettings;
  // Written as a negated "greater than" so that a NaN is replaced too; "<= 0" would let it
  // through.
  if (!(ui.MainPitchX > 0)) ui.MainPitchX = 100.0;
  if (!(ui.MainPitchY > 0)) ui.MainPitchY = 100.0;
  if (!(ui.SubPitchX > 0)) ui.SubPitchX = 10.0;
  if (!(ui.SubPitchY > 0)) ui.SubPitchY = 10.0;
}

// --- Copies of the tables ---------------------------------------------------------

void GetEnvTables(std::int32_t& PatCount, TLinePatTable& Pats, TLayerTable& Layers, TPenTable& Pens,
                  TTextStyleTable& Styles, bool DoPats, bool DoLayers, bool DoPens, bool DoStyles) {
  // PatCount changes only together with the patterns; with DoPats false the caller's count and
  // table both stay.
  if (DoPats) CopyLinePatterns(std::clamp(IniLinePatCount, 0, MaxLinePats), IniLinePats, false, Pats, PatCount);
  if (DoLayers) CopyIniLayers(IniLayers, Layers);
  if (DoPens) Pens = IniPens;
  if (DoStyles) CopyIniMojiSyu(IniMojiSyu, Styles);
}

// Sets only the tables, grid and origin. Scale, layer states, cached layer answers and file flags
// keep their values, so an Env that was used before carries them over. LayerFlagsToStates can
// derive the layer states from the copied layers.
void InitNewDrawData(TDrawData& Env) {
  GetEnvTables(Env.LinePatCount, Env.LinePats, Env.Layers, Env.Pens, Env.TextStyles, true, true, true, true);
  InitGridRec(Env.GridRec);
  Env.Origin = TPoint2D();
  Env.OriginAux = 0;
}

void CopyIniLayers(const TLayerTable& Src, TLayerTable& Dst) { Dst = Src; }

void CopyIniMojiSyu(const TTextStyleTable& Src, TTextStyleTable& Dst) { Dst = Src; }

void CopyLinePatterns(std::int32_t N, const TLinePatTable& Src, bool ClearFlag, TLinePatTable& Dst,
                      std::int32_t& Count) {
  if (N < 0 || N > MaxLinePats)
    throw std::out_of_range("line pattern count " + std::to_string(N) + " outside 0..250");
  Count = N;
  for (int i = 1; i <= N; ++i) {
    // Source and target may be the same table; then only the flag clearing has an effect.
    if (&Src != &Dst) Dst[i] = Src[i];
    if (ClearFlag) Dst[i].Flag = 0;
  }
}

void CopyBlockGs(std::int32_t N, const TAry_BlockG& Src, TAry_BlockG& Dst, std::int32_t& Count) {
  // N may equal the source size, as entries 0..N-1 are copied. The check comes before Count is
  // written, so a throw leaves both outputs alone.
  if (N < 0 || static_cast<std::size_t>(N) > Src.size())
    throw std::out_of_range("block count " + std::to_string(N) + " beyond the source's " +
                            std::to_string(Src.size()));
  Count = N;
  if (&Src == &Dst) return;
  // Dst grows but does not shrink; entries from N on keep old blocks, so readers must go by Count,
  // not by the size.
  if (Dst.size() < static_cast<std::size_t>(N)) Dst.resize(static_cast<std::size_t>(N));
  std::copy(Src.begin(), Src.begin() + N, Dst.begin());
}

// --- Layer states -----------------------------------------------------------------

std::uint8_t LayerFlagsToState(bool Shown, bool Locked) {
  if (Shown) return Locked ? LayerState::ShownLocked : LayerState::ShownEditable;
  return Locked ? LayerState::HiddenLocked : LayerState::HiddenUnlocked;
}

void LayerFlagsToStates(const TLayerTable& Layers, TLayerStates& States) {
  for (int i = 0; i < 256; ++i) States[i] = LayerFlagsToState(Layers[i].Shown, Layers[i].Locked);
}

void LayerStatesToFlags(const TLayerStates& States, TLayerTable& Layers) {
  for (int i = 0; i < 256; ++i) {
    // Inverse of LayerFlagsToState for states 0..3. The lock test relies on the numbering: the
    // locked states 0 and 1 lie below ShownEditable (2). State 3, for example, gives hidden and
    // not locked.
    Layers[i].Shown = States[i] != LayerState::HiddenLocked && States[i] != LayerState::HiddenUnlocked;
    Layers[i].Locked = States[i] < LayerState::ShownEditable;
  }
}

bool AnyLayerInGroupShown(int Group, const TLayerTable& Layers) {
  if (Group < 0 || Group > 15) return false;
  // Group 2, for example, covers layers 32..47.
  for (int i = Group * 16; i < Group * 16 + 16; ++i)
    if (Layers[i].Shown) return true;
  return false;
}

bool AllLayersInGroupLocked(int Group, const TLayerTable& Layers) {
  // An invalid group answers false here as well, so false does not prove that an unlocked layer
  // exists.
  if (Group < 0 || Group > 15) return false;
  for (int i = Group * 16; i < Group * 16 + 16; ++i)
    if (!Layers[i].Locked) return false;
  return true;
}

// --- Areas and blocks -------------------------------------------------------------

void MakeAreaPoly(std::int32_t N, const TAry_CadCutArea& Areas, TAry_AreaPoly& Polys) {
  if (N < 0 || static_cast<std::size_t>(N) >= Areas.size())
    throw std::out_of_range("area " + std::to_string(N) + " outside the area table");
  const TCadCutArea& a = Areas[static_cast<std::size_t>(N)];
  // The reference below is taken after this resize, because growing the table may move its
  // entries.
  if (Polys.size() <= static_cast<std::size_t>(N)) Polys.resize(static_cast<std::size_t>(N) + 1);
  TAreaPoly& p = Polys[static_cast<std::size_t>(N)];
  // An area at (10, 20) with width 100 and height 50 gives (10, 20), (110, 20), (110, 70), (10,
  // 70) and (10, 20) again to close the outline.
  p[0] = {a.OrgX, a.OrgY};
  p[1] = {a.OrgX + a.Width, a.OrgY};
  p[2] = {a.OrgX + a.Width, a.OrgY + a.Height};
  p[3] = {a.OrgX, a.OrgY + a.Height};
  p[4] = p[0];
  p[5] = {0, 0};
}

// Walks the records once and looks up a block only where the owner changes. With owners 5, 5, 7,
// 5, block 5 first gets 1..2, block 7 gets 3..3, then block 5 is reset to 4..4. A block that owns
// none of the records keeps its old range, so callers who need it cleared must do that first.
void SetBlockRecRanges(std::int32_t BlockCount, TAry_BlockG& Blocks, std::int32_t RecCount, const TAry_CadRec& Recs) {
  const std::int32_t blocks = std::clamp<std::int32_t>(BlockCount, 0, static_cast<std::int32_t>(Blocks.size()));
  const std::int32_t recs = std::clamp<std::int32_t>(RecCount, 0, Recs.Count());
  TBlockG* current = nullptr;
  std::uint32_t runOwner = 0;
  for (std::int32_t i = 1; i <= recs; ++i) {
    const std::uint32_t owner = Recs[i].OwnerBHandle;
    // The test for i == 1 is needed because runOwner starts at 0: a first record with owner 0
    // would otherwise not count as a new run.
    if (i == 1 || owner != runOwner) {
      runOwner = owner;
      // Stays null when no block has this handle, and the rest of the run is then skipped.
      current = nullptr;
      for (std::int32_t b = 0; b < blocks; ++b) {
        if (Blocks[static_cast<std::size_t>(b)].BHandle == owner) {
          current = &Blocks[static_cast<std::size_t>(b)];
          current->FirstRec = i;
          current->LastRec = i;
          break;
        }
      }
    } else if (current != nullptr) {
      current->LastRec = i;
    }
  }
}

// --- Text styles ------------------------------------------------------------------

void ApplyTextStylesToRecs(std::int32_t RecCount, TAry_CadRec& Recs, TStrPool& Pool, const TTextStyleTable& Styles,
                           const TTextExtentsUpdater& UpdateExtents) {
  const std::int32_t recs = std::clamp<std::int32_t>(RecCount, 0, Recs.Count());
  for (std::int32_t i = 1; i <= recs; ++i) {
    TCadRec& r = Recs[i];
    // Cleared for every record in range, text or not, before any skip, so marks from an earlier
    // call do not survive.
    r.Attr.SrcIndex = 0;
    // Style number 0 means the record follows no style, though the table has an entry 0.
    if (r.Kind != CadKind::Text || r.TextIniID == 0) continue;
    const TIni_MojiSyu& s = Styles[r.TextIniID];
    bool changed = false;
    // Exact compares: a style value is copied, so equality means "already applied".
    auto take = [&changed](double& Field, double Value) {
      if (Field != Value) {
        Field = Value;
        changed = true;
      }
    };
    take(r.Height, s.Height);
    take(r.Width, s.Width);
    take(r.Pitch, s.Spacing);
    std::int32_t fontId = r.FontId;
    std::string font;
    StrPoolGet(Pool, fontId, font);
    // Compares the font names, not the pool numbers, so a record whose font already has the right
    // name is not marked as changed.
    if (font != s.FontName) {
      StrPoolSet(Pool, r.FontId, s.FontName);
      changed = true;
    }
    if (!changed) continue;
    r.Attr.SrcIndex = 1;
    if (UpdateExtents) {
      // The updater may rewrite the whole box, so the base point is saved around the call;
      // otherwise a style change could move the text.
      const double baseX = r.Box.BaseX, baseY = r.Box.BaseY;
      UpdateExtents(r, Pool);
      r.Box.BaseX = baseX;
      r.Box.BaseY = baseY;
    }
  }
}

// --- Point buffers ----------------------------------------------------------------

TAry_Point2D PointBuffer;
std::int32_t PointBufferCapacity = 0;

void EnsurePointBuffer(std::int32_t N) {
  // Growing already at N equal to the capacity keeps index N itself valid after an early return,
  // which suits points counted from 1. The test uses the recorded capacity, not the buffer's own
  // size, so code that resizes the buffer must update both.
  if (N < PointBufferCapacity) return;
  PointBufferCapacity = GrowCapacity(N);
  PointBuffer.resize(static_cast<std::size_t>(PointBufferCapacity));
}

void PointsToArray(const TDevicePoint* Points, std::int32_t N, TAry_Point& Dst) {
  // A null pointer or an N of 0 or less gives length 0, and Dst becomes empty.
  const std::size_t n = N > 0 && Points != nullptr ? static_cast<std::size_t>(N) : 0;
  Dst.assign(Points, Points + n);
}

// Setting the capacity to 0 with the buffer makes the next EnsurePointBuffer call with N of 0 or
// more allocate again; a stale capacity would let it return with an empty buffer.
void ResetPointBuffer() {
  PointBuffer = TAry_Point2D();
  PointBufferCapacity = 0;
}
