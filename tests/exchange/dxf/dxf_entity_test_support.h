/*
 * Builds small DXF texts and supplies the storage that an entity read fills. TDxfDrawing owns the
 * record arrays, string pool and id counters, and its constructor hands their addresses to Target,
 * which Read passes on with a file. Whatever one read leaves in them is still there for the next,
 * unless Reset comes between. The lookups then resolve a record's ids through the pool.
 */
#pragma once
// A drawing for the entity pass to read into, and DXF texts of one section.

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "dxf_test_support.h"
#include "exchange/dxf/dxf_entity_reader.h"
#include "foundation/tolerance.h"

using TDxfPairs = std::initializer_list<std::pair<int, std::string>>;

// The pairs of a section: 0 SECTION, 2 Name, the pairs, 0 ENDSEC.
inline std::string DxfSectionText(const std::string& Name, TDxfPairs Pairs) {
  return DxfText({{0, "SECTION"}, {2, Name}}) + DxfText(Pairs) + DxfText({{0, "ENDSEC"}});
}
inline std::string DxfEntities(TDxfPairs Pairs) { return DxfSectionText("ENTITIES", Pairs) + DxfText({{0, "EOF"}}); }

struct TDxfDrawing {
  TAry_CadRec Recs;
  TAry_CadRec BlockRecs;
  TAry_PicRec Pics;
  TAry_BlockG Blocks;
  TStrPool Pool;
  std::uint32_t NextId = 0;
  std::uint32_t NextPic = 0;
  std::uint32_t NextBlock = 0;
  std::int32_t NextGroup = 0;
  TDxfEntityTarget Target;
  bool Failed = false;

  TDxfDrawing() {
    Target.DrawRecs = &Recs;
    Target.BlockRecs = &BlockRecs;
    Target.Pics = &Pics;
    Target.BlockDefs = &Blocks;
    Target.Pool = &Pool;
    Target.NextEntityId = &NextId;
    Target.NextPictureId = &NextPic;
    Target.NextBlockId = &NextBlock;
    Target.NextGroupId = &NextGroup;
    Target.DefaultTextHeight = 2.5;
  }

  // Target points at this object's own members, so a copied Target would still refer to the source
  // drawing.
  TDxfDrawing(const TDxfDrawing&) = delete;
  TDxfDrawing& operator=(const TDxfDrawing&) = delete;

  // Empty again, as before the first read.
  void Reset() {
    // Everything is emptied in place, so the pointers in Target stay good and need no second
    // setup.
    Recs.Clear();
    BlockRecs.Clear();
    Pics.Clear();
    Blocks.clear();
    Pool.Clear();
    NextId = NextPic = NextBlock = 0;
    NextGroup = 0;
  }

  std::int32_t Read(const std::string& File) { return ReadDxfEntities(Failed, File, Target); }

  std::string Text(const TCadRec& Rec) const {
    const std::string* s = Pool.Find(Rec.TextId);
    return s != nullptr ? *s : std::string();
  }
  std::string Font(const TCadRec& Rec) const {
    const std::string* s = Pool.Find(Rec.FontId);
    return s != nullptr ? *s : std::string();
  }
  std::vector<const TCadRec*> OfKind(std::uint8_t Kind) const {
    // The pointers lead into Recs itself, so use them before the next Read or Reset.
    std::vector<const TCadRec*> r;
    for (const TCadRec& rec : Recs)
      if (rec.Kind == Kind) r.push_back(&rec);
    return r;
  }
};

// An angle brought into [0, 2 pi).
inline double Turn(double A) {
  // fmod keeps the sign of A: -pi/2 stays -pi/2 and becomes 3 pi/2 by the added turn.
  const double t = std::fmod(A, 2 * 3.14159265358979323846);
  return t < 0 ? t + 2 * 3.14159265358979323846 : t;
}
inline double Rad(double Deg) { return Deg * 3.14159265358979323846 / 180; }
