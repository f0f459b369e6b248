/*
 * Turns collected block definitions and inserts into target records in one of two ways. Keep gives
 * ids to definitions with contents, writes those contents unscaled under their block and leaves
 * scale and position to the insert records. Explode walks the inserts recursively and appends
 * converted contents to the drawing, scaling and placing nested levels on the way back out. Both
 * use the converter's block placement, which applies neither group scale nor origin, so those are
 * supplied here. Block naming is a separate pass that trims the names, indexes them and renames
 * clashes through that index.
 */
#include "exchange/jww/jww_blocks.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "foundation/ellipse_image.h"
#include "foundation/geometry2d.h"
#include "model/entities/block_explode.h"
#include "model/entities/block_extents.h"
#include "model/entities/entity_extents.h"
#include "platform/program_path.h"

std::int32_t JwwExplodeRecordLimit = MaxExplodedRecords;

namespace {

constexpr double Pi = 3.14159265358979323846;

const char* const ExplodeLimitMessage = "JWWファイルのブロックを展開すると要素が多すぎます";

// The comparison can be exact because the arc conversion writes 0 and 2 * Pi for a whole circle,
// and the scaling and placing below leave those two values untouched.
bool IsWholeCircle(const TCadRec& R) { return R.Kind == CadKind::Circle && R.SA == 0 && R.EA == 2 * Pi; }

void ScalePoint(double& X, double& Y, double SX, double SY) {
  X *= SX;
  Y *= SY;
}

void TurnAndMove(double& X, double& Y, double Angle, double MoveX, double MoveY) {
  RotateVec(X, Y, Angle, X, Y);
  X += MoveX;
  Y += MoveY;
}

void ScaleArcRec(TCadRec& R, double SX, double SY) {
  TEllipseArc a{R.CX, R.CY, R.R, R.FlatRatio, R.Slant, R.SA, R.EA};
  const bool whole = IsWholeCircle(R);
  ScaleEllipseArc(a, SX, SY, whole);
  R.CX = a.CX;
  R.CY = a.CY;
  R.R = std::fabs(a.R);
  R.FlatRatio = a.Ratio;
  R.Slant = a.Tilt;
  if (!whole) {
    R.SA = a.StartA;
    R.EA = a.EndA;
  }
}

std::string Trimmed(const std::string& S) {
  // The unsigned cast keeps Shift-JIS bytes from 0x80 up from comparing as negative and being cut.
  // Trail bytes start at 0x40, so no character is split. A name of blanks becomes empty.
  std::size_t b = 0, e = S.size();
  while (b < e && static_cast<unsigned char>(S[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(S[e - 1]) <= 0x20) --e;
  return S.substr(b, e - b);
}

// The names in use, folded to ignore case, with the blocks that carry each.
class TBlockNames {
public:
  // Only blocks with External set are indexed, by their position in the vector, so blocks must not
  // be moved or removed while the index is in use.
  explicit TBlockNames(const TAry_BlockG& Blocks) {
    for (std::size_t i = 0; i < Blocks.size(); ++i)
      if (Blocks[i].External) Holders[Fold(Blocks[i].Name)].push_back(i);
  }
  bool Taken(const std::string& Name) const {
    const auto it = Holders.find(Fold(Name));
    return it != Holders.end() && !it->second.empty();
  }
  // Returns a copy, because the caller renames while looping and Rename removes entries from the
  // stored list.
  std::vector<std::size_t> Others(const std::string& Name, std::size_t Self) const {
    std::vector<std::size_t> out;
    const auto it = Holders.find(Fold(Name));
    if (it != Holders.end())
      for (std::size_t i : it->second)
        if (i != Self) out.push_back(i);
    return out;
  }
  void Rename(TBlockG& Block, std::size_t Index, const std::string& NewName) {
    // The entry is found before Block.Name is overwritten, since the old name is its key. An
    // emptied list stays in the map, which is why Taken also tests for empty.
    auto& old = Holders[Fold(Block.Name)];
    old.erase(std::remove(old.begin(), old.end(), Index), old.end());
    Block.Name = NewName;
    Holders[Fold(NewName)].push_back(Index);
  }
  // The smallest n from 1 (never below the last one given for Base) for which
  // Base + "(n)" is free.
  std::string NumberedName(const std::string& Base) {
    // The counter is kept per folded base, so later calls go on from the last number. With "Door",
    // "DOOR" and "door(1)" present, "DOOR(1)" counts as taken and the second block becomes
    // "DOOR(2)".
    std::int64_t& n = NextNumber[Fold(Base)];
    std::string name;
    do name = Base + "(" + std::to_string(++n) + ")";
    while (Taken(name));
    return name;
  }
  std::string GeneratedName() {
    std::string name;
    do name = JwwGeneratedBlockName(++Generated);
    while (Taken(name));
    return name;
  }

private:
  static std::string Fold(const std::string& S) { return UpperCaseAscii(S); }
  std::unordered_map<std::string, std::vector<std::size_t>> Holders;
  std::unordered_map<std::string, std::int64_t> NextNumber;
  std::int64_t Generated = 0;
};

}  // namespace

std::string JwwGeneratedBlockName(std::int64_t N) {
  std::string name;
  // Subtracting 1 makes the digits run from 0 to 25 with no letter for zero: 28 gives 27 % 26 = 1,
  // "B", then N = 27 / 26 = 1 gives "A" in front, so "AB". An N of 0 or less gives an empty name.
  for (; N > 0; N = (N - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (N - 1) % 26));
  return name;
}

void MakeJwwBlockNamesUnique(TAry_BlockG& Blocks) {
  // Trimming has to come before the index is built, or names differing only in outer blanks would
  // get different keys.
  for (TBlockG& b : Blocks) b.Name = Trimmed(b.Name);
  TBlockNames names(Blocks);
  for (std::size_t k = 0; k < Blocks.size(); ++k) {
    if (!Blocks[k].External) continue;
    // All names are indexed by now, so a generated name also avoids those of later blocks: an
    // unnamed block followed by "A" becomes "B".
    if (Blocks[k].Name.empty()) {
      names.Rename(Blocks[k], k, names.GeneratedName());
      continue;
    }
    // Earlier blocks have already renamed their duplicates, so the others found here come after k,
    // and block k keeps its name.
    for (std::size_t i : names.Others(Blocks[k].Name, k))
      names.Rename(Blocks[i], i, names.NumberedName(Blocks[i].Name));
  }
}

void ScaleJwwRecord(TCadRec& R, double SX, double SY) {
  switch (R.Kind) {
    case CadKind::Point: ScalePoint(R.X, R.Y, SX, SY); break;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval:
      ScalePoint(R.X1, R.Y1, SX, SY);
      ScalePoint(R.X2, R.Y2, SX, SY);
      break;
    case CadKind::Circle:
    case CadKind::Arc: ScaleArcRec(R, SX, SY); break;
    case CadKind::Text:
      ScalePoint(R.MKX, R.MKY, SX, SY);
      ScalePoint(R.MKX2, R.MKY2, SX, SY);
      // Sizes take the magnitude so that a mirroring scale cannot make them negative; its effect
      // on direction enters through Angle, worked out again from the two scaled points.
      R.Width *= std::fabs(SX);
      R.Pitch *= std::fabs(SX);
      R.Height *= std::fabs(SY);
      R.Angle = GetLineAngle(R.MKX, R.MKY, R.MKX2, R.MKY2);
      break;
    case CadKind::Vertex:
      ScalePoint(R.X, R.Y, SX, SY);
      ScalePoint(R.InX, R.InY, SX, SY);
      ScalePoint(R.OutX, R.OutY, SX, SY);
      break;
    case CadKind::Image:
      ScalePoint(R.Box.OrgX, R.Box.OrgY, SX, SY);
      R.Box.Width *= std::fabs(SX);
      R.Box.Height *= std::fabs(SY);
      BoxBasePoint(R.Box);
      break;
    default: break;
  }
}

void PlaceJwwRecord(TCadRec& R, double Angle, double MoveX, double MoveY) {
  switch (R.Kind) {
    case CadKind::Point: TurnAndMove(R.X, R.Y, Angle, MoveX, MoveY); break;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval:
      TurnAndMove(R.X1, R.Y1, Angle, MoveX, MoveY);
      TurnAndMove(R.X2, R.Y2, Angle, MoveX, MoveY);
      break;
    case CadKind::Circle:
    case CadKind::Arc:
      TurnAndMove(R.CX, R.CY, Angle, MoveX, MoveY);
      // An ellipse turns through Slant alone, as its SA and EA are relative to that axis. A round
      // arc turns through both angles, and a whole circle keeps its own so that IsWholeCircle
      // still recognises it.
      if (R.FlatRatio != 1) {
        R.Slant += Angle;
      } else if (!IsWholeCircle(R)) {
        R.SA += Angle;
        R.EA += Angle;
        NormalizeArcStart(R.SA, R.EA);
      }
      break;
    case CadKind::Text:
      TurnAndMove(R.MKX, R.MKY, Angle, MoveX, MoveY);
      TurnAndMove(R.MKX2, R.MKY2, Angle, MoveX, MoveY);
      R.Angle = GetLineAngle(R.MKX, R.MKY, R.MKX2, R.MKY2);
      break;
    case CadKind::Vertex:
      TurnAndMove(R.X, R.Y, Angle, MoveX, MoveY);
      TurnAndMove(R.InX, R.InY, Angle, MoveX, MoveY);
      TurnAndMove(R.OutX, R.OutY, Angle, MoveX, MoveY);
      break;
    case CadKind::Image:
      TurnAndMove(R.Box.OrgX, R.Box.OrgY, Angle, MoveX, MoveY);
      TurnAndMove(R.Box.BaseX, R.Box.BaseY, Angle, MoveX, MoveY);
      R.Box.Angle += Angle;
      break;
    default: break;
  }
}

// The arguments are held by reference and must outlive the step; definitions and inserts have to
// be fully collected before Keep or Explode runs.
TJwwBlockStep::TJwwBlockStep(TJwwConverter& Converter, const TJWWBlockList& Blocks,
                             const std::vector<TCDataBlock>& Inserts, const TJwwReadOptions& Options,
                             TJwwTarget& Target)
    : Conv(Converter), Defs(Blocks), Inserts(Inserts), Options(Options), Target(Target) {}

void TJwwBlockStep::ChargeWork() {
  // Items visited count as well as records written: a few nested definitions of many
  // inserts of nothing must not keep the reader busy for hours.
  if (++Work > 4 * std::int64_t{JwwExplodeRecordLimit} || Target.Records.Count() - ExplodeStart > JwwExplodeRecordLimit)
    throw EJwwReadError(ExplodeLimitMessage);
}

std::uint32_t TJwwBlockStep::ReferencedBlock(std::uint32_t BlockNo) const {
  // A repeated block number resolves to its first definition here. The result is 0 for an unknown
  // number and for a definition dropped as empty, and callers skip the insert in both cases.
  const std::int32_t pos = Defs.FirstWithNumber(BlockNo);
  return pos < 0 ? 0 : BlockIds[static_cast<std::size_t>(pos)];
}

TCadRec TJwwBlockStep::InsertRecord(const TCDataBlock& B, std::uint32_t BlockHandle, double Factor,
                                    std::uint32_t Owner) {
  TCadRec r;
  r.Handle = ++Target.EntityId;
  r.OwnerBHandle = Owner;
  r.Attr = Options.AttrTemplate;
  r.Attr.LStyle = LineStyle::Solid;
  r.Attr.Layer = Conv.LayerOf(B.Attr);
  r.Attr.Tag = 0;
  r.Kind = CadKind::Insert;
  r.BHandle = BlockHandle;
  // Factor goes into the scales and the base point alike, because block contents are stored
  // unscaled. In the drawing, BaseX 10 with Factor 50 and OriginX 5 gives BX 505.
  r.XScale = B.ScaleX * Factor;
  r.YScale = B.ScaleY * Factor;
  const bool inDrawing = Owner == 0;
  r.BX = r.Box.BaseX = B.BaseX * Factor + (inDrawing ? Options.OriginX : 0);
  r.BY = r.Box.BaseY = B.BaseY * Factor + (inDrawing ? Options.OriginY : 0);
  r.Box.Angle = B.Rotation;
  r.XLine = r.YLine = 1;
  r.XPitch = r.YPitch = 0;
  return r;
}

void TJwwBlockStep::ConvertItem(std::int32_t Position, std::int32_t J, const TJwwPlacement& P, TAry_CadRec& Out) {
  switch (Defs.ItemKind(Position, J)) {
    case JwwItemKind::Line: Conv.Convert(Defs.GetLine(Position, J), P, Out); break;
    case JwwItemKind::Arc: Conv.Convert(Defs.GetArc(Position, J), P, Out); break;
    case JwwItemKind::Point: Conv.Convert(Defs.GetPoint(Position, J), P, Out); break;
    case JwwItemKind::Text: Conv.Convert(Defs.GetText(Position, J), P, Out); break;
    case JwwItemKind::Dimension: Conv.Convert(Defs.GetDimension(Position, J), P, Out); break;
    case JwwItemKind::Solid: Conv.Convert(Defs.GetSolid(Position, J), P, Out); break;
    default: break;  // inserts are their callers' business
  }
}

void TJwwBlockStep::Keep() {
  const std::int32_t count = Defs.DefinitionCount();
  BlockIds.assign(static_cast<std::size_t>(count), 0);
  // Ids are given to all definitions before any contents are written, so that an insert can refer
  // to a definition that comes later in the file.
  for (std::int32_t pos = 0; pos < count; ++pos)
    if (Defs.ItemCount(pos) > 0) BlockIds[static_cast<std::size_t>(pos)] = ++Target.BlockId;
  for (std::int32_t pos = 0; pos < count; ++pos) {
    const std::uint32_t id = BlockIds[static_cast<std::size_t>(pos)];
    if (id == 0) continue;
    TBlockG block;
    block.BHandle = id;
    block.External = true;
    block.Name = Defs.Definition(pos).Name;
    Target.Blocks.push_back(block);
    const TJwwPlacement p{true, 1.0, 1.0, id};
    for (std::int32_t j = 0; j < Defs.ItemCount(pos); ++j) {
      if (Defs.ItemKind(pos, j) != JwwItemKind::Insert) {
        ConvertItem(pos, j, p, Target.BlockRecs);
        continue;
      }
      const TCDataBlock& ins = Defs.GetInsert(pos, j);
      const std::uint32_t ref = ReferencedBlock(ins.BlockNo);
      if (ref != 0) Target.BlockRecs.Append(InsertRecord(ins, ref, 1.0, id));
    }
  }
  for (const TCDataBlock& ins : Inserts) {
    const std::uint32_t ref = ReferencedBlock(ins.BlockNo);
    // Tested before InsertRecord, which would use up an EntityId for a record that is then not
    // written.
    if (ref == 0) continue;
    const double factor = Conv.GroupScale(ins.Attr.LayerGroup) * Options.Scale;
    Target.Records.Append(InsertRecord(ins, ref, factor, 0));
  }
}

void TJwwBlockStep::ExpandInsert(const TCDataBlock& Insert, int Depth) {
  const std::int32_t pos = Defs.LastWithNumber(Insert.BlockNo);
  // The position is tested first, as -1 must not index Expanding. A flag marks a definition on the
  // current path only; it is cleared at the end, so sibling inserts can expand the same definition
  // again.
  if (pos < 0 || Depth >= MaxBlockNesting || Expanding[static_cast<std::size_t>(pos)]) return;
  Expanding[static_cast<std::size_t>(pos)] = true;
  TAry_CadRec& out = Target.Records;
  // The contents are placed in the definition they are nested in, and the drawing's
  // origin is added by the placement of the drawing's own insert.
  const double originX = Depth == 0 ? Options.OriginX : 0, originY = Depth == 0 ? Options.OriginY : 0;
  for (std::int32_t j = 0; j < Defs.ItemCount(pos); ++j) {
    ChargeWork();
    // Records are numbered from 1, so this is where the next append lands. If the item adds
    // nothing, first exceeds Count() and the placing loops do not run.
    const std::int32_t first = out.Count() + 1;
    if (Defs.ItemKind(pos, j) == JwwItemKind::Insert) {
      ExpandInsert(Defs.GetInsert(pos, j), Depth + 1);
      const double t = Conv.GroupScale(Insert.Attr.LayerGroup) * Options.Scale;
      // The nested call leaves its records in this definition's coordinates. This insert's scale
      // must come before its turn and move, or the offset would be scaled too.
      for (std::int32_t k = first; k <= out.Count(); ++k) {
        ScaleJwwRecord(out[k], Insert.ScaleX, Insert.ScaleY);
        PlaceJwwRecord(out[k], Insert.Rotation, Insert.BaseX * t + originX, Insert.BaseY * t + originY);
      }
      continue;
    }
    // Direct items are scaled during conversion, so only turn and move remain. With group scale
    // 50, Options.Scale 1 and ScaleX 2, x = 3 becomes 300; BaseX 10 then moves it by 500 to 800 if
    // there is no rotation or origin.
    const double t = Conv.GroupScale(Defs.ItemLayerGroup(pos, j)) * Options.Scale;
    ConvertItem(pos, j, TJwwPlacement{true, t * Insert.ScaleX, t * Insert.ScaleY, 0}, out);
    for (std::int32_t k = first; k <= out.Count(); ++k)
      PlaceJwwRecord(out[k], Insert.Rotation, Insert.BaseX * t + originX, Insert.BaseY * t + originY);
  }
  Expanding[static_cast<std::size_t>(pos)] = false;
}

void TJwwBlockStep::Explode() {
  // Set up afresh for each run, since an expansion ended by an exception leaves flags set.
  Expanding.assign(static_cast<std::size_t>(Defs.DefinitionCount()), false);
  Work = 0;
  ExplodeStart = Target.Records.Count();
  for (const TCDataBlock& ins : Inserts) ExpandInsert(ins, 0);
}
