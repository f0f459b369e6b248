// BLOCK, ENDBLK, INSERT, IMAGE and IMAGEDEF of the entity pass, and the block
// definitions the named blocks become when the ENTITIES section starts.
#include <cmath>
#include <functional>

#include "exchange/dxf/dxf_block_expansion.h"
#include "exchange/dxf/dxf_entity_state.h"
#include "exchange/dxf/dxf_import_state.h"
#include "exchange/dxf/dxf_keywords.h"
#include "exchange/dxf/dxf_pair_reader.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "platform/file_system.h"
#include "platform/picture.h"
#include "platform/program_path.h"

namespace {

constexpr std::size_t cMaxNameBytes = 255;
constexpr std::int64_t cMaxPictureBytes = 256LL * 1024 * 1024;

// Block names and insert names both go through this cut, in EndDxfBlock and CommitInsert, so that
// an over-long name still finds its block.
std::string Cut(const std::string& S) { return S.size() > cMaxNameBytes ? S.substr(0, cMaxNameBytes) : S; }

bool IsAnonymous(const std::string& Name) { return !Name.empty() && Name[0] == '*'; }

// Unresolved inserts count as content, so a block made only of nested inserts is kept when it
// ends.
bool HasContent(const TBlockCadRec& B) { return B.RecCount > 0 || B.InsertCount > 0; }

// --- BLOCK ---

void StartBlock(TDxfReader& R) {
  if (R.Section != DxfSection::Blocks) return;
  // The list counts from 1, and its last entry is the open block: CommitInsert and EndDxfBlock
  // reach it as Blocks[BlockCount].
  GrowDxfBlockList(R, R.BlockCount + 1);
  R.Blocks[++R.BlockCount] = TBlockCadRec();
  // The name and base point wait in the reader until EndDxfBlock copies them, because a block that
  // ends empty is dropped without using them.
  R.BlockName.clear();
  R.BlockBase = TDxfPoint();
}

bool BlockGroup(TDxfReader& R, const _Group& G) {
  switch (G.Code) {
    case 2:
      // The name clears the base point, so only coordinates that follow it count.
      R.BlockBase = TDxfPoint();
      R.BlockName = G.Text;
      return true;
    case 10: R.BlockBase.X = R.CvX(G.RealValue); return true;
    case 20: R.BlockBase.Y = R.CvY(G.RealValue); return true;
    default: return false;
  }
}

// --- INSERT ---

void ResetInsert(TDxfReader& R) {
  DxfInsertEntry& e = R.Insert;
  e.InsX = e.InsY = 0;
  // This is the value an explicit factor of 1 would give: at scale 50 both come to 0.02.
  e.ScaleX = e.ScaleY = 1 / R.Scale;
  e.Angle = 0;
  e.Cols = e.Rows = 1;
  e.PitchX = e.PitchY = 0;
}

bool InsertGroup(TDxfReader& R, const _Group& G) {
  DxfInsertEntry& e = R.Insert;
  switch (G.Code) {
    case 2:
      e.Name = G.Text;
      // Placement values read before the name are discarded. The reset leaves the name itself
      // alone.
      ResetInsert(R);
      return true;
    case 10: e.InsX = R.CvX(G.RealValue); return true;
    case 20: e.InsY = R.CvY(G.RealValue); return true;
    case 41: e.ScaleX = G.RealValue / R.Scale; return true;
    case 42: e.ScaleY = G.RealValue / R.Scale; return true;
    case 44: e.PitchX = G.RealValue / R.Scale; return true;
    case 45: e.PitchY = G.RealValue / R.Scale; return true;
    case 50: e.Angle = G.RealValue * static_cast<double>(PiExt / 180); return true;
    // A count of 0 or less becomes 1, so the insert still places one cell.
    case 70: e.Cols = std::max(1, G.IntValue); return true;
    case 71: e.Rows = std::max(1, G.IntValue); return true;
    default: return false;
  }
}

// An insert seen from below places its block mirrored in x.
void MirrorInsert(TDxfReader& R, DxfInsertEntry& E) {
  // Reflects the insert about the vertical line x = OffsetX: with OffsetX 100, an insert at 130
  // goes to 70. Turning by an angle and then mirroring equals mirroring and then turning by the
  // opposite angle, so the angle, the x factor and the column pitch change sign while the y values
  // stay.
  E.InsX = 2 * R.Target->OffsetX - E.InsX;
  E.Angle = -E.Angle;
  E.ScaleX = -E.ScaleX;
  E.PitchX = -E.PitchX;
}

// The by-block values of an exploded copy take the INSERT's, by-layer ones of the
// INSERT the values of its layer.
void ResolveDxfByBlock(const TDxfReader& R, TCadAttr& A, const TCadAttr& Insert) {
  // This is the layer of the INSERT, which may differ from the one the copied record lies on.
  const TIni_Layer& layer = DxfLayers[Insert.Layer];
  if (A.LStyle == LineStyle::ByBlock)
    A.LStyle = Insert.LStyle == LineStyle::ByLayer ? static_cast<std::uint16_t>(layer.LineType) : Insert.LStyle;
  // Touches only by-block colours. If the INSERT is by layer, its layer's colour is written in as
  // the copy's own; leaving the copy by layer would give it the colour of the copy's layer
  // instead.
  auto colour = [&](std::uint8_t& Sw, std::int32_t& Col, std::uint8_t InsertSw, std::int32_t InsertCol) {
    if (Sw != UseSw::Block) return;
    Sw = InsertSw;
    Col = InsertCol;
    if (Sw == UseSw::Layer) {
      Sw = UseSw::Own;
      Col = layer.Color;
    }
  };
  colour(A.LineUseColSw, A.LineCol, Insert.LineUseColSw, Insert.LineCol);
  colour(A.FillUseColSw, A.FillCol, Insert.FillUseColSw, Insert.FillCol);
  colour(A.Fill2UseColSw, A.Fill2Col, Insert.Fill2UseColSw, Insert.Fill2Col);
  if (A.LineUseWidthSw == UseSw::Block) ResolveDxfLineWidth(R, A);
}

void ReferenceBlock(TDxfReader& R, const DxfInsertEntry& E) {
  // Each match replaces the one before, so of several blocks with this name the last wins, up to
  // the first one without content.
  const TBlockCadRec* target = nullptr;
  for (std::int32_t m : DxfBlocksNamed(R, E.Name)) {
    if (!HasContent(R.Blocks[m])) break;
    target = &R.Blocks[m];
  }
  // A block whose contents all fell away has no definition to refer to.
  if (target == nullptr || target->Id == 0) return;
  // Starting from the working record carries over the attributes of the INSERT; the fields set
  // below turn it into a reference to the definition.
  TCadRec rec = R.Work();
  rec.Handle = R.NewEntityId();
  rec.OwnerBHandle = 0;
  rec.Kind = CadKind::Insert;
  rec.BHandle = static_cast<std::uint32_t>(target->Id);
  rec.Box.BaseType = 5;
  rec.Box.BaseX = E.InsX;
  rec.Box.BaseY = E.InsY;
  rec.Box.Angle = E.Angle;
  rec.XScale = E.ScaleX;
  rec.YScale = E.ScaleY;
  rec.XLine = E.Cols;
  rec.YLine = E.Rows;
  rec.XPitch = E.PitchX;
  rec.YPitch = E.PitchY;
  ResolveDxfLineWidth(R, rec.Attr);
  R.Output(rec);
}

// With KeepBlocks off, ExpandDxfBlocks has already copied the contents of resolvable nested
// inserts into these blocks, so walking the records is enough.
void ExplodeBlock(TDxfReader& R, const DxfInsertEntry& E) {
  for (std::int32_t m : DxfBlocksNamed(R, E.Name)) {
    const TBlockCadRec& b = R.Blocks[m];
    if (b.RecCount == 0) break;
    // Counted before anything is copied, so an oversized array does not first fill the output. The
    // cast makes the whole product 64-bit: 100000 columns by 100000 rows are 10^10 cells, more
    // than 32 bits hold.
    R.CountRecords(static_cast<std::int64_t>(E.Cols) * E.Rows * b.RecCount);
    for (std::int32_t c = 1; c <= E.Cols; ++c)
      for (std::int32_t r = 1; r <= E.Rows; ++r) {
        const std::int32_t first = R.OutCount + 1;
        for (std::int32_t j = 1; j <= b.RecCount; ++j) {
          // A copy by value, since the block's record is needed unchanged for the next cell and
          // the next insert.
          TCadRec copy = b.Recs[j];
          copy.Attr.ParentNo = 0;
          copy.Box.AreaNo = 0;
          ResolveDxfByBlock(R, copy.Attr, R.Work().Attr);
          PlaceDxfBlockRec(copy, E, b.BaseX, b.BaseY, c, r, R.Pool());
          const bool round = copy.Kind == CadKind::Circle || copy.Kind == CadKind::Arc;
          // Tested after placing, so circles and arcs that the insert's scale shrinks to nothing
          // are left out as well.
          if (round && IsEqualTol(copy.R, 0, LibEpsilon)) continue;
          R.Output(copy);
        }
        // Done cell by cell, so that copies in different cells do not share group or entity ids.
        // If every record of the cell was skipped, first lies past the last index and nothing is
        // renumbered.
        RenumberDxfCopies(R, R.OutArray(), R.OutBase + first, R.OutBase + R.OutCount);
      }
  }
}

void CommitInsert(TDxfReader& R) {
  // Mirroring and cutting change this copy only. Inside BLOCKS the result is stored as an entry of
  // the open block and resolved when ENTITIES starts; elsewhere it becomes output at once.
  DxfInsertEntry e = R.Insert;
  e.Cols = std::max(1, e.Cols);
  e.Rows = std::max(1, e.Rows);
  e.Name = Cut(e.Name);
  if (R.Mirrored) MirrorInsert(R, e);
  if (R.Section == DxfSection::Blocks) {
    if (R.BlockCount == 0) return;
    // The attributes are saved with the entry because the working record will serve other entities
    // before the entry is resolved.
    e.Attr = R.Work().Attr;
    ResolveDxfLineWidth(R, e.Attr);
    GrowDxfBlockEntries(R, 0);
    TBlockCadRec& b = R.Blocks[R.BlockCount];
    b.Inserts[++b.InsertCount] = e;
    return;
  }
  // Anonymous blocks never get a definition (see Definable), so their inserts are exploded even
  // when blocks are kept.
  if (R.Target->KeepBlocks && !IsAnonymous(e.Name)) ReferenceBlock(R, e);
  else ExplodeBlock(R, e);
}

// --- IMAGE ---

bool ImageGroup(TDxfReader& R, const _Group& G) {
  TCadRec& w = R.Work();
  switch (G.Code) {
    case 10: w.Box.OrgX = R.CvX(G.RealValue); return true;
    case 20: w.Box.OrgY = R.CvY(G.RealValue); return true;
    // The pixel vectors are lengths of the drawing like any other: divided by the scale.
    case 11:
      // The signed x part is kept for group 21, which needs it for direction and length, so 11 has
      // to come before 21. At scale 1, 11 = 3 and 21 = 4 give a width of 5 along the direction (3,
      // 4).
      w.AuxX = G.RealValue / R.Scale;
      w.Box.Width = std::fabs(w.AuxX);
      return true;
    case 21: {
      const double y = G.RealValue / R.Scale;
      w.Box.Angle = static_cast<double>(GetLineAngle(0, 0, w.AuxX, y));
      w.Box.Width = std::hypot(w.AuxX, y);
      return true;
    }
    case 12:
      w.AuxY = G.RealValue / R.Scale;
      w.Box.Height = std::fabs(w.AuxY);
      return true;
    // Only the length of the second vector is used; the angle comes from the first alone.
    case 22: w.Box.Height = std::hypot(w.AuxY, G.RealValue / R.Scale); return true;
    // The IMAGEDEF's handle waits in a field pictures do not use until OBJECTS names
    // the file; the selection value is never touched.
    case 340: w.Kind11Int = G.IntValue; return true;
    default: return false;
  }
}

void CommitImage(TDxfReader& R) {
  TCadRec rec = R.Work();
  rec.Kind = CadKind::Image;
  rec.Attr.LStyle = LineStyle::Solid;
  rec.Handle = R.NewEntityId();
  rec.Box.BaseType = 3;
  rec.Box.BaseX = rec.Box.OrgX;
  rec.Box.BaseY = rec.Box.OrgY;
  // These held vector parts while the groups were read and mean nothing in the finished record.
  // Kind11Int is kept, as IndexPendingImages looks for it.
  rec.AuxX = rec.AuxY = 0;
  ResolveDxfLineWidth(R, rec.Attr);
  R.Output(rec);
}

// --- Block definitions ---

// Nested inserts that would close a cycle among the named blocks are dropped, so that
// the definitions never insert themselves.
void BreakBlockCycles(TDxfReader& R) {
  // A depth-first walk in which state 1 marks the blocks on the current path. If A inserts B and B
  // inserts A, the walk opens A, then B, finds A open and drops B's insert; A keeps its insert of
  // B.
  std::vector<std::uint8_t> state(static_cast<std::size_t>(R.BlockCount) + 1, 0);  // 1 open, 2 done
  std::function<void(std::int32_t)> visit = [&](std::int32_t i) {
    state[static_cast<std::size_t>(i)] = 1;
    TBlockCadRec& b = R.Blocks[i];
    // Going backwards, a removal shifts only entries that were already handled.
    for (std::int32_t k = b.InsertCount; k >= 1; --k) {
      bool cyclic = false;
      for (std::int32_t m : DxfBlocksNamed(R, b.Inserts[k].Name)) {
        if (state[static_cast<std::size_t>(m)] == 1) cyclic = true;
        else if (state[static_cast<std::size_t>(m)] == 0) visit(m);
      }
      if (!cyclic) continue;
      for (std::int32_t j = k; j < b.InsertCount; ++j) b.Inserts[j] = b.Inserts[j + 1];
      --b.InsertCount;
    }
    state[static_cast<std::size_t>(i)] = 2;
  };
  for (std::int32_t i = 1; i <= R.BlockCount; ++i)
    if (state[static_cast<std::size_t>(i)] == 0) visit(i);
}

// Whether a named block ends up with anything: records, or an insert of a block that
// does (the nesting is free of cycles by now).
bool Definable(TDxfReader& R, std::int32_t I, std::vector<std::int8_t>& Memo) {
  // The memo holds -1 for not yet known, 0 for no and 1 for yes. Nothing marks a block as being
  // worked on, so the recursion ends only because BreakBlockCycles ran before.
  std::int8_t& m = Memo[static_cast<std::size_t>(I)];
  if (m >= 0) return m == 1;
  const TBlockCadRec& b = R.Blocks[I];
  bool ok = !IsAnonymous(b.Name) && b.RecCount > 0;
  for (std::int32_t k = 1; !ok && !IsAnonymous(b.Name) && k <= b.InsertCount; ++k)
    for (std::int32_t t : DxfBlocksNamed(R, b.Inserts[k].Name))
      if (t != I && Definable(R, t, Memo)) ok = true;
  m = ok ? 1 : 0;
  return ok;
}

// Built from an empty record and the saved entry, since the working record no longer holds this
// INSERT. The position stays in the frame of the owning block.
TCadRec NestedInsertRec(TDxfReader& R, const DxfInsertEntry& E, std::int32_t Owner, std::int32_t Target) {
  TCadRec rec;
  rec.Handle = R.NewEntityId();
  rec.OwnerBHandle = static_cast<std::uint32_t>(Owner);
  rec.Attr = E.Attr;
  rec.Attr.LStyle = LineStyle::Solid;
  rec.Attr.Alpha = 100;
  rec.Kind = CadKind::Insert;
  rec.BHandle = static_cast<std::uint32_t>(Target);
  rec.XScale = E.ScaleX;
  rec.YScale = E.ScaleY;
  rec.XLine = E.Cols;
  rec.YLine = E.Rows;
  rec.XPitch = E.PitchX;
  rec.YPitch = E.PitchY;
  rec.Box.BaseType = 5;
  rec.Box.BaseX = E.InsX;
  rec.Box.BaseY = E.InsY;
  rec.Box.Angle = E.Angle;
  return rec;
}

void DefineBlock(TDxfReader& R, TBlockCadRec& B) {
  TDxfEntityTarget& t = *R.Target;
  TBlockG def;
  def.BHandle = static_cast<std::uint32_t>(B.Id);
  def.External = true;  // the named-block flag: a DXF block is a block, not a group
  def.BaseX = B.BaseX;
  def.BaseY = B.BaseY;
  def.Name = B.Name;
  def.Loaded = true;
  t.BlockDefs->push_back(def);
  t.BlockRecs->ReserveMore(B.RecCount + B.InsertCount + 2);
  for (std::int32_t j = 1; j <= B.RecCount; ++j) {
    TCadRec& rec = t.BlockRecs->Append(B.Recs[j]);
    rec.OwnerBHandle = def.BHandle;
  }
  for (std::int32_t k = 1; k <= B.InsertCount; ++k) {
    const DxfInsertEntry& e = B.Inserts[k];
    for (std::int32_t m : DxfBlocksNamed(R, e.Name)) {
      // The first other block of that name with a definition is taken, giving one record per
      // insert. An insert that finds none leaves no record.
      if (&R.Blocks[m] == &B || R.Blocks[m].Id == 0) continue;
      t.BlockRecs->Append(NestedInsertRec(R, e, B.Id, R.Blocks[m].Id));
      break;
    }
  }
}

// --- IMAGEDEF ---

std::uint32_t HexHandle(const std::string& Text) {
  const std::string digits = TrimDxfBlanks(Text);
  // Handles are 32-bit, which is 8 hexadecimal digits: "1A3" gives 419. A longer text gives 0,
  // which ImageFile treats as no handle.
  if (digits.size() > 8) return 0;
  return dxf_pair_reader::HexDigitsValue(digits);
}

bool IsPictureExt(const std::string& Path) {
  const std::string ext = UpperCaseAscii(ExtractFileExt(Path));
  for (const char* e : {".BMP", ".JPG", ".WMF", ".EMF", ".PNG", ".ICO"})
    if (ext == e) return true;
  return false;
}

// The IMAGE records of this pass still waiting for their IMAGEDEF, by handle.
void IndexPendingImages(TDxfReader& R) {
  // The index is built once, at the first IMAGEDEF file name, so the IMAGE records must have been
  // output by then. It keeps positions rather than references, which stay valid when the arrays
  // grow.
  if (R.PendingImagesIndexed) return;
  R.PendingImagesIndexed = true;
  auto scan = [&](TAry_CadRec& Recs, std::int32_t First, bool InBlocks) {
    for (std::int32_t i = First; i <= Recs.Count(); ++i)
      if (Recs[i].Kind == CadKind::Image && Recs[i].Kind11Int != 0)
        R.PendingImages.emplace(static_cast<std::uint32_t>(Recs[i].Kind11Int), std::make_pair(InBlocks, i));
  };
  // Scanning starts behind the records that were there when the pass began, so pictures already in
  // the drawing are not touched.
  scan(*R.Target->DrawRecs, R.EntryDrawRecCount + 1, false);
  scan(*R.Target->BlockRecs, R.EntryBlockRecCount + 1, true);
}

void AttachPicture(TDxfReader& R, TCadRec& Rec, const TPicture& Picture, const std::string& Name) {
  TPicRec& pic = R.Target->Pics->Append();
  pic.Id = ++*R.Target->NextPictureId;
  pic.PicFormat = 0;
  pic.Picture = std::make_shared<TPicture>(Picture);
  pic.FileName = Name;
  Rec.PicId = pic.Id;
  // Until here the box held the size of one pixel: 0.5 wide with a picture of 800 pixels becomes
  // 400. This must happen only once per record.
  Rec.Box.Width *= Picture.Width();
  Rec.Box.Height *= Picture.Height();
}

void ImageFile(TDxfReader& R, const std::string& Name) {
  IndexPendingImages(R);
  // Several IMAGE records may name the same IMAGEDEF; each gets its own picture entry and id.
  auto range = R.PendingImages.equal_range(R.ImageDefHandle);
  if (R.ImageDefHandle == 0 || range.first == range.second) return;
  // A relative name is looked up from the folder of the file being read.
  const std::string path = IsAbsoluteProgramPath(Name) ? Name : ExpandProgramPath(ExtractFilePath(R.FileName), Name);
  TPicture picture;
  // The tests run from cheap to costly: the file is opened only if its extension is known and it
  // exists.
  const bool loaded = IsPictureExt(path) && FileExists(path) && picture.LoadFromFile(path, cMaxPictureBytes) &&
                      picture.Width() > 0;
  for (auto it = range.first; it != range.second; ++it) {
    TAry_CadRec& recs = it->second.first ? *R.Target->BlockRecs : *R.Target->DrawRecs;
    TCadRec& rec = recs[it->second.second];
    // Cleared even when loading failed; the record then stays without a picture.
    rec.Kind11Int = 0;
    if (loaded) AttachPicture(R, rec, picture, Name);
  }
  // With the entries gone, a repeated file name for this handle finds nothing and cannot multiply
  // the box sizes again.
  R.PendingImages.erase(range.first, range.second);
}

}  // namespace

void StartDxfBlockEntity(TDxfReader& R) {
  switch (R.Keyword) {
    case DxfKeyword::Block: StartBlock(R); break;
    case DxfKeyword::Insert:
      R.Insert = DxfInsertEntry();
      ResetInsert(R);
      break;
    // A picture starts from a record of its own kind, not from the entity before it.
    case DxfKeyword::Image: SetDxfEntityKind(R.Work(), CadKind::Image); break;
    default: break;
  }
}

bool DxfBlockEntityGroup(TDxfReader& R, const _Group& G) {
  switch (R.Keyword) {
    case DxfKeyword::Block: return BlockGroup(R, G);
    case DxfKeyword::Insert: return InsertGroup(R, G);
    case DxfKeyword::Image: return ImageGroup(R, G);
    default: return false;
  }
}

void CommitDxfBlockEntity(TDxfReader& R) {
  if (R.Keyword == DxfKeyword::Insert) CommitInsert(R);
  else if (R.Keyword == DxfKeyword::Image) CommitImage(R);
}

void EndDxfBlock(TDxfReader& R) {
  if (R.BlockCount == 0) return;
  TBlockCadRec& b = R.Blocks[R.BlockCount];
  if (!HasContent(b)) {
    // An empty block gives its slot back, so inserts naming it find no block.
    R.Blocks[R.BlockCount--] = TBlockCadRec();
    return;
  }
  b.Name = Cut(R.BlockName);
  b.BaseX = R.BlockBase.X;
  b.BaseY = R.BlockBase.Y;
  b.ScaleX = b.ScaleY = 1.0;
  // Dimensions inside later blocks already look their blocks up by name.
  R.BlocksByName[b.Name].push_back(R.BlockCount);
  // One flag per block plus the unused slot 0, as block numbers index it directly.
  R.Expanding.resize(static_cast<std::size_t>(R.BlockCount) + 1, false);
}

void StartDxfEntitiesSection(TDxfReader& R) {
  // A second ENTITIES section reads on into the same drawing, its blocks done.
  if (R.EntitiesStarted) return;
  R.EntitiesStarted = true;
  if (!R.Target->KeepBlocks) {
    // Without kept blocks every insert ends as plain records, so no ids or definitions are made.
    ExpandDxfBlocks(R, true);
    return;
  }
  // The order matters: dissolving anonymous blocks changes which blocks have records, cycles must
  // be gone before Definable recurses, and all ids must be given before DefineBlock runs, since a
  // block may insert one that stands later in the list.
  ExpandDxfBlocks(R, false);
  BreakBlockCycles(R);
  std::vector<std::int8_t> memo(static_cast<std::size_t>(R.BlockCount) + 1, -1);
  for (std::int32_t i = 1; i <= R.BlockCount; ++i) {
    TBlockCadRec& b = R.Blocks[i];
    // Id 0 marks a block without a definition; ReferenceBlock and DefineBlock both skip it.
    b.Id = Definable(R, i, memo) ? static_cast<std::int32_t>(++*R.Target->NextBlockId) : 0;
  }
  for (std::int32_t i = 1; i <= R.BlockCount; ++i)
    if (R.Blocks[i].Id != 0) DefineBlock(R, R.Blocks[i]);
}

void DxfImageDefGroup(TDxfReader& R, const _Group& G) {
  // The handle is remembered for the file name, so group 5 has to come before group 1.
  if (G.Code == 5) R.ImageDefHandle = HexHandle(G.Text);
  else if (G.Code == 1) ImageFile(R, G.Text);
}

void DropPendingDxfImages(TDxfReader& R) {
  // A picture whose IMAGEDEF never came stays a picture record without a picture.
  R.PendingImages.clear();
  // Without any IMAGE record there is nothing to look for in the (large) record arrays.
  if (!R.ImagesOutput) return;
  // Removes the waiting handles from the pictures this pass added, so that none stays behind in
  // Kind11Int.
  auto clear = [](TAry_CadRec& Recs, std::int32_t First) {
    for (std::int32_t i = First; i <= Recs.Count(); ++i)
      if (Recs[i].Kind == CadKind::Image) Recs[i].Kind11Int = 0;
  };
  clear(*R.Target->DrawRecs, R.EntryDrawRecCount + 1);
  clear(*R.Target->BlockRecs, R.EntryBlockRecCount + 1);
}
