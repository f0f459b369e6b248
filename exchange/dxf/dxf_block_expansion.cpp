#include "exchange/dxf/dxf_block_expansion.h"

#include <cmath>

#include "foundation/geometry2d.h"
#include "model/entities/entity_transform.h"

namespace {

// Anonymous blocks are dissolved into their users unless they are a dimension's.
bool ExpandsAnonymous(const std::string& Name) {
  return !Name.empty() && Name[0] == '*' && Name.find("*D") == std::string::npos;
}

bool Resolves(const TDxfReader& R, const std::string& Name) { return R.ExpandAll || ExpandsAnonymous(Name); }

struct TPlacement {
  const DxfInsertEntry& E;
  double BaseX, BaseY, CellX, CellY;

  void Map(double& X, double& Y) const {
    double x = (X - BaseX) * E.ScaleX, y = (Y - BaseY) * E.ScaleY;
    RotateVec(x, y, E.Angle, x, y);
    X = CellX + x;
    Y = CellY + y;
  }
};

void PlaceText(TCadRec& Rec, const TPlacement& P, const TStrPool& Pool) {
  P.Map(Rec.MKX, Rec.MKY);
  Rec.TextIniID = 0;
  const double s = std::fabs(P.E.ScaleX);
  Rec.Height *= s;
  Rec.Width *= s;
  Rec.Pitch = 0;
  Rec.Angle += P.E.Angle;
  const std::string* text = Pool.Find(Rec.TextId);
  const double half = (text != nullptr ? static_cast<double>(text->size()) : 0) * Rec.Width / 2;
  PolarPoint(Rec.MKX, Rec.MKY, Rec.Angle, half, Rec.MKX2, Rec.MKY2);
}

// The by-block values of a copy inside a block take the nested insert's.
void ResolveNestedByBlock(TCadAttr& A, const TCadAttr& Insert) {
  if (A.LStyle == LineStyle::ByBlock) A.LStyle = Insert.LStyle;
  if (A.LineUseColSw == UseSw::Block) {
    A.LineUseColSw = Insert.LineUseColSw;
    A.LineCol = Insert.LineCol;
  }
  if (A.FillUseColSw == UseSw::Block) {
    A.FillUseColSw = Insert.FillUseColSw;
    A.FillCol = Insert.FillCol;
  }
  if (A.Fill2UseColSw == UseSw::Block) {
    A.Fill2UseColSw = Insert.Fill2UseColSw;
    A.Fill2Col = Insert.Fill2Col;
  }
  if (A.LineUseWidthSw == UseSw::Block) {
    A.LineUseWidthSw = Insert.LineUseWidthSw;
    A.LineWidth = Insert.LineWidth;
  }
}

// The cells of an array insert, refused at once when they would pass the record limit.
std::int64_t CellCount(const DxfInsertEntry& E) {
  if (E.Cols < 1 || E.Rows < 1) return 0;
  return static_cast<std::int64_t>(E.Cols) * E.Rows;
}

// One remembered old id and the new one it became.
struct TRenumber {
  std::int64_t Old = -1;
  std::uint32_t New = 0;

  template <typename TCounter>
  std::uint32_t Next(std::uint32_t Id, TCounter& Counter) {
    if (Old < 0 || Old != Id) {
      Old = Id;
      New = static_cast<std::uint32_t>(++Counter);
    }
    return New;
  }
};

}  // namespace

void PlaceDxfBlockRec(TCadRec& Rec, const DxfInsertEntry& E, double BaseX, double BaseY, std::int32_t Col,
                      std::int32_t Row, const TStrPool& Pool) {
  TPlacement p{E, BaseX, BaseY, 0, 0};
  GetArrayCellPoint(Col, Row, E.InsX, E.InsY, E.Angle, E.PitchX, E.PitchY, 0, 0, p.CellX, p.CellY);
  const double s = std::fabs(E.ScaleX);
  switch (Rec.Kind) {
    case CadKind::Point:
      p.Map(Rec.X, Rec.Y);
      break;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval:
      p.Map(Rec.X1, Rec.Y1);
      p.Map(Rec.X2, Rec.Y2);
      Rec.EdgeSize1 *= s;
      Rec.EdgeSize2 *= s;
      break;
    case CadKind::Circle:
    case CadKind::Arc:
    case CadKind::Image:
      // The model's placement gives the exact image of an ellipse under any scales.
      PlaceRec(Rec, false, E.Angle, p.CellX - BaseX, p.CellY - BaseY, BaseX, BaseY, E.ScaleX, E.ScaleY);
      break;
    case CadKind::Text:
      PlaceText(Rec, p, Pool);
      break;
    case CadKind::Vertex:
      p.Map(Rec.X, Rec.Y);
      p.Map(Rec.InX, Rec.InY);
      p.Map(Rec.OutX, Rec.OutY);
      break;
    default:
      break;
  }
}

void RenumberDxfCopies(TDxfReader& R, TAry_CadRec& Recs, std::int32_t First, std::int32_t Last) {
  TRenumber group, entity, block;
  for (std::int32_t i = First; i <= Last; ++i) {
    TCadRec& rec = Recs[i];
    if (rec.Attr.Group > 0)
      rec.Attr.Group = static_cast<std::int32_t>(group.Next(static_cast<std::uint32_t>(rec.Attr.Group),
                                                            *R.Target->NextGroupId));
    if (rec.Handle != 0) rec.Handle = entity.Next(rec.Handle, *R.Target->NextEntityId);
    if (rec.OwnerBHandle != 0) rec.OwnerBHandle = block.Next(rec.OwnerBHandle, *R.Target->NextBlockId);
  }
}

void IndexDxfBlocks(TDxfReader& R) {
  R.BlocksByName.clear();
  for (std::int32_t i = 1; i <= R.BlockCount; ++i) R.BlocksByName[R.Blocks[i].Name].push_back(i);
  R.Expanding.assign(static_cast<std::size_t>(R.BlockCount) + 1, false);
}

const std::vector<std::int32_t>& DxfBlocksNamed(TDxfReader& R, const std::string& Name) {
  static const std::vector<std::int32_t> none;
  auto it = R.BlocksByName.find(Name);
  return it == R.BlocksByName.end() ? none : it->second;
}

void ExpandDxfBlocks(TDxfReader& R, bool ExpandAll) {
  R.ExpandAll = ExpandAll;
  IndexDxfBlocks(R);
  for (std::int32_t i = 1; i <= R.BlockCount; ++i)
    for (std::int32_t k = R.Blocks[i].InsertCount; k >= 1; --k)
      if (k <= R.Blocks[i].InsertCount && Resolves(R, R.Blocks[i].Inserts[k].Name)) ExpandDxfBlock(R, i, k);
}

void ExpandDxfBlock(TDxfReader& R, std::int32_t BlockIndex, std::int32_t EntryIndex) {
  const DxfInsertEntry e = R.Blocks[BlockIndex].Inserts[EntryIndex];
  bool resolved = false;
  R.Expanding[static_cast<std::size_t>(BlockIndex)] = true;
  for (std::int32_t m : DxfBlocksNamed(R, e.Name)) {
    // A block that is already being expanded closes a cycle: its insert is dropped.
    resolved = true;
    if (R.Expanding[static_cast<std::size_t>(m)]) continue;
    for (std::int32_t n = R.Blocks[m].InsertCount; n >= 1; --n)
      if (n <= R.Blocks[m].InsertCount && Resolves(R, R.Blocks[m].Inserts[n].Name)) ExpandDxfBlock(R, m, n);
    const TBlockCadRec& src = R.Blocks[m];
    R.CountRecords(CellCount(e) * src.RecCount);
    GrowDxfBlockRecsFor(R, BlockIndex, static_cast<std::int32_t>(CellCount(e) * src.RecCount));
    // An empty block places nothing in any cell: its cells are not walked, which for an
    // array of millions of rows and columns would take minutes for nothing.
    if (src.RecCount == 0) continue;
    TBlockCadRec& dst = R.Blocks[BlockIndex];
    for (std::int32_t c = 1; c <= e.Cols; ++c)
      for (std::int32_t r = 1; r <= e.Rows; ++r) {
        const std::int32_t first = dst.RecCount + 1;
        for (std::int32_t j = 1; j <= src.RecCount; ++j) {
          GrowDxfBlockRecs(R, BlockIndex);
          TCadRec& copy = dst.Recs[++dst.RecCount];
          copy = src.Recs[j];
          ResolveNestedByBlock(copy.Attr, e.Attr);
          PlaceDxfBlockRec(copy, e, src.BaseX, src.BaseY, c, r, R.Pool());
        }
        RenumberDxfCopies(R, dst.Recs, first, dst.RecCount);
      }
  }
  R.Expanding[static_cast<std::size_t>(BlockIndex)] = false;
  if (!resolved) return;
  TBlockCadRec& b = R.Blocks[BlockIndex];
  for (std::int32_t k = EntryIndex; k < b.InsertCount; ++k) b.Inserts[k] = b.Inserts[k + 1];
  --b.InsertCount;
}

TDxfScratchLevel::TDxfScratchLevel(TDxfReader& Reader) : R(Reader), Recs(Take(Reader)) {}

TDxfScratchLevel::~TDxfScratchLevel() { --R.ExplodeDepth; }

TAry_CadRec& TDxfScratchLevel::Take(TDxfReader& R) {
  if (R.ExplodeScratch.size() <= R.ExplodeDepth) R.ExplodeScratch.emplace_back();
  TAry_CadRec& a = R.ExplodeScratch[R.ExplodeDepth++];
  a.Clear();
  return a;
}

void ExplodeDxfInsert(TDxfReader& R, const DxfInsertEntry& Entry, TAry_CadRec& Out) {
  const DxfInsertEntry e = Entry;
  // An insert without cells stands for nothing: its nesting is not visited at all.
  const std::int64_t cells = CellCount(e);
  if (cells == 0) return;
  // Each visit is work even when it stands for nothing, as an empty block inserted many
  // times at many levels would be: visits have a limit of their own.
  R.CountExplodeVisit();
  for (std::int32_t m : DxfBlocksNamed(R, e.Name)) {
    if (R.Expanding[static_cast<std::size_t>(m)]) continue;
    const TBlockCadRec& src = R.Blocks[m];
    // The block's own records are placed once per cell: a count over the limit is
    // refused before they are copied.
    R.CheckRecords(cells * src.RecCount);
    R.Expanding[static_cast<std::size_t>(m)] = true;
    // The block's own records, then what its nested inserts stand for, in the block's
    // frame; each cell places them all.
    TDxfScratchLevel level(R);
    TAry_CadRec& content = level.Recs;
    content.Reserve(src.RecCount);
    for (std::int32_t j = 1; j <= src.RecCount; ++j) content.Append(src.Recs[j]);
    for (std::int32_t n = 1; n <= src.InsertCount; ++n) ExplodeDxfInsert(R, src.Inserts[n], content);
    R.CountRecords(cells * content.Count());
    Out.ReserveMore(static_cast<std::int32_t>(cells * content.Count()));
    // Nothing to place, however many cells: they are not walked.
    const std::int32_t cols = content.Count() > 0 ? e.Cols : 0;
    for (std::int32_t c = 1; c <= cols; ++c)
      for (std::int32_t r = 1; r <= e.Rows; ++r) {
        const std::int32_t first = Out.Count() + 1;
        for (const TCadRec& rec : content) {
          TCadRec& copy = Out.Append(rec);
          PlaceDxfBlockRec(copy, e, src.BaseX, src.BaseY, c, r, R.Pool());
        }
        RenumberDxfCopies(R, Out, first, Out.Count());
      }
    R.Expanding[static_cast<std::size_t>(m)] = false;
  }
}
