// The frame of the entity pass: the group loop with progress and cancelling, sections,
// the common attribute groups, the commit of each entity into the block being read or
// the drawing, and the end processing.
#include "exchange/dxf/dxf_entity_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "exchange/dxf/dxf_block_expansion.h"
#include "exchange/dxf/dxf_entity_state.h"
#include "exchange/dxf/dxf_import_state.h"
#include "exchange/dxf/dxf_keywords.h"
#include "exchange/dxf/dxf_pair_reader.h"
#include "exchange/dxf/dxf_tables_pass.h"
#include "exchange/dxf/dxf_text_decoding.h"
#include "foundation/system_helpers.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "model/environment/draw_data.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/geometry/paint_box_view.h"
#include "model/text/mtext.h"
#include "platform/canvas.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

std::int32_t DxfMaxRecords = DxfDefaultMaxRecords;
std::int64_t DxfRecordMemoryBytes = DxfDefaultRecordMemoryBytes;

std::int32_t DxfRecordLimit() {
  const std::int64_t byMemory = std::max<std::int64_t>(0, DxfRecordMemoryBytes) / std::int64_t{sizeof(TCadRec)};
  return static_cast<std::int32_t>(std::min<std::int64_t>(DxfMaxRecords, byMemory));
}
const char* const DxfTooManyRecordsMessage =
    "DXF ファイルの要素が多すぎるため、読み込みを途中で終了しました（ファイルが大きすぎるか、ブロックの配列や入れ子が大きすぎます）";

const char* const DxfTruncatedMessage = "DXF ファイルがデータの途中で終わっています";

namespace {

constexpr std::int32_t cGroupsPerProgress = 50;
const char* const cReadErrorMessage = "DXF ファイルの読み込み中にエラーが発生しました";

class EDxfTooManyRecords : public std::runtime_error {
public:
  EDxfTooManyRecords() : std::runtime_error(DxfTooManyRecordsMessage) {}
};

// What the common groups do for each word, one table consulted for every group.
enum : std::uint8_t { kOwnAttributes = 1, kStoresLineType = 2, kStoresColor = 4 };

constexpr std::array<std::uint8_t, 256> MakeWordTraits() {
  using namespace DxfKeyword;
  std::array<std::uint8_t, 256> t{};
  // Kinds whose layer, line type and colour go into a gathering state of their own.
  for (std::uint8_t w : {Spline, MLine, Trace, Solid, Dimension}) t[w] |= kOwnAttributes;
  for (std::uint8_t w : {Point, Line, Arc, Circle, Ellipse, Text, Insert, Polyline, LwPolyline, Vertex, Face3D})
    t[w] |= kStoresLineType;
  for (std::uint8_t w : {Point, Line, Arc, Circle, Ellipse, Text, MText, Insert, Polyline, LwPolyline, Face3D})
    t[w] |= kStoresColor;
  return t;
}

constexpr std::array<std::uint8_t, 256> cWordTraits = MakeWordTraits();

bool KeepsOwnAttributes(const TDxfReader& R) { return (cWordTraits[R.Keyword] & kOwnAttributes) != 0; }
bool StoresLineType(const TDxfReader& R) { return (cWordTraits[R.Keyword] & kStoresLineType) != 0; }
bool StoresColor(const TDxfReader& R) { return (cWordTraits[R.Keyword] & kStoresColor) != 0; }

// The groups every entity of the BLOCKS and ENTITIES sections shares; false for the
// kinds' own.
// The codes below 64 that CommonGroup takes (6, 8 and 62), as bits.
constexpr std::uint64_t cLowCommonCodes = std::uint64_t{1} << 6 | std::uint64_t{1} << 8 | std::uint64_t{1} << 62;

bool CommonGroup(TDxfReader& R, const _Group& G) {
  // Most groups are coordinates and the like, none of these: one bit test settles them.
  if (G.Code >= 0 && G.Code < 64 && (cLowCommonCodes >> G.Code & 1) == 0) return false;
  switch (G.Code) {
    case 8:
      if (KeepsOwnAttributes(R)) return false;
      R.Work().Attr.Layer = R.LayerIndexOf(G.Text);
      return true;
    case 6:
      if (KeepsOwnAttributes(R)) return false;
      if (StoresLineType(R)) DxfLineTypeGroup(R.Work().Attr, G);
      return true;
    case 62:
      if (KeepsOwnAttributes(R)) return false;
      if (StoresColor(R)) DxfColorGroup(R.Work().Attr, G);
      return true;
    case 420:
      if (KeepsOwnAttributes(R)) return false;
      DxfTrueColorGroup(R.Work().Attr, G);
      return true;
    case 370:
      R.LineWeight = G.IntValue;
      return true;
    case 67:
      if (R.Section == DxfSection::Entities && G.IntValue == 1) R.SkipEntity = true;
      return true;
    case 230:
      if (G.RealValue < 0) R.Mirrored = true;
      return false;  // the ellipse reads it too
    default:
      break;
  }
  if (G.Code >= 1000 && G.Code <= 1071) {
    DxfExtendedDataGroup(R, G);
    return true;
  }
  return false;
}

// Which reader takes an entity word: the one place that sorts the words.
enum class TEntityFamily : std::uint8_t { None, Geometry, Polyline, Text, BlockEntity, Dimension };

TEntityFamily FamilyOf(std::uint8_t Keyword) {
  using namespace DxfKeyword;
  switch (Keyword) {
    case Point: case Line: case Arc: case Circle: case Ellipse: case Spline: case MLine: case Trace: case Solid:
    case Face3D:
      return TEntityFamily::Geometry;
    case Polyline: case LwPolyline: case Vertex: case SeqEnd: return TEntityFamily::Polyline;
    case Text: case MText: case Attrib: return TEntityFamily::Text;
    case Insert: case Block: case Image: return TEntityFamily::BlockEntity;
    case DxfKeyword::Dimension: return TEntityFamily::Dimension;
    default: return TEntityFamily::None;
  }
}

void EntityGroup(TDxfReader& R, const _Group& G) {
  if (G.Code == 101) R.InEmbeddedObject = true;
  if (R.InEmbeddedObject) {
    // An MTEXT's column object measures the whole text, its width (42) and height (43),
    // and gives the width of one column (44), the kind of columns (71) and their count (72).
    if (R.Keyword == DxfKeyword::MText) {
      switch (G.Code) {
        case 42: R.Text.ColumnsWidth = G.RealValue; break;
        case 43: R.Text.ColumnsHeight = G.RealValue; break;
        case 44: R.Text.ColumnsColumnWidth = G.RealValue; break;
        case 71: R.Text.ColumnsType = G.IntValue; break;
        case 72: R.Text.ColumnsCount = G.IntValue; break;
        default: break;
      }
    }
    return;
  }
  // Words that start no record of their own (ENDBLK, a SEQEND after attributes) still
  // carry common groups: they land in a work record nobody commits.
  if (R.WorkIndex < 1) {
    R.WorkIndex = 1;
    GrowDxfWorkRecs(R);
  }
  if (CommonGroup(R, G)) return;
  switch (FamilyOf(R.Keyword)) {
    case TEntityFamily::Geometry: DxfGeometryGroup(R, G); break;
    case TEntityFamily::Polyline: DxfPolylineGroup(R, G); break;
    case TEntityFamily::Text: DxfTextGroup(R, G); break;
    case TEntityFamily::BlockEntity: DxfBlockEntityGroup(R, G); break;
    case TEntityFamily::Dimension: DxfDimensionGroup(R, G); break;
    case TEntityFamily::None: break;
  }
}

void CommitEntity(TDxfReader& R) {
  switch (FamilyOf(R.Keyword)) {
    case TEntityFamily::Geometry: CommitDxfGeometry(R); break;
    case TEntityFamily::Polyline:
      // A POLYLINE's vertices follow, and each VERTEX waits for the next: the run is
      // committed at its SEQEND (a light polyline at once).
      if (R.Keyword == DxfKeyword::LwPolyline || R.Keyword == DxfKeyword::SeqEnd) CommitDxfPolyline(R);
      break;
    case TEntityFamily::Text: CommitDxfText(R); break;
    case TEntityFamily::BlockEntity:
      if (R.Keyword != DxfKeyword::Block) CommitDxfBlockEntity(R);
      break;
    case TEntityFamily::Dimension: CommitDxfDimension(R); break;
    case TEntityFamily::None: break;
  }
}

// Room for the records a file of FileBytes holds, made before the pass, so that the
// drawing's array is not moved while it fills: a move late in a large file holds the
// old array and the new one at once, nearly twice the memory of the records. DXF text
// takes 40 bytes or more for a record (a point's groups alone come to about that);
// only light polylines of many vertices come denser (12 bytes a vertex), and such a
// file grows by doubling past the room. The room is generous and mostly never
// written, and memory never written costs nothing; it stays small enough that the
// block is kept for the next drawing read (large blocks are reused warm).
void ReserveForFile(TAry_CadRec& Recs, std::int64_t FileBytes, std::int32_t KnownRecords) {
  constexpr std::int64_t cBytesPerEntity = 40;
  const std::int64_t more = KnownRecords > 0 ? KnownRecords : FileBytes / cBytesPerEntity;
  const std::int64_t wanted = std::min<std::int64_t>(std::int64_t{Recs.Count()} + more, DxfRecordLimit());
  if (wanted > Recs.Capacity()) Recs.Reserve(static_cast<std::int32_t>(wanted));
}

// Kinds whose extents follow from their own geometry alone, which nothing after their
// commit changes (the widths set at the end are no part of them): a drawing's records
// of these kinds get their extents as they are appended, still in the cache, instead
// of in a second pass over the whole array at the end.
bool HasOwnExtents(std::uint8_t Kind) {
  switch (Kind) {
    case CadKind::Point: case CadKind::Line: case CadKind::Rectangle: case CadKind::Oval: case CadKind::Circle:
    case CadKind::Arc:
      return true;
    default:
      return false;
  }
}

// The same holds for a vertex run, whose box its last vertex carries: a commit appends
// all of a run's vertices, so they are in place (and warm) when its last one comes.
bool ExtentsAtAppend(std::uint8_t Kind) { return HasOwnExtents(Kind) || Kind == CadKind::Vertex; }

// Record Index of the drawing, appended by the commit just made (a run's box reads only
// the vertices up to its last one).
void UpdateAppendedExtents(TDxfReader& R, TAry_CadRec& Recs, std::int32_t Index) {
  TCadRec& rec = Recs.begin()[Index - 1];  // one the commit appended
  if (rec.Kind == CadKind::Vertex) UpdateRunExtentsAt(rec.Attr.ParentNo, 5, true, true, Recs, Index);
  else if (HasOwnExtents(rec.Kind)) UpdateRecExtents(*R.Surface, R.Pool(), rec);
}

// The records of one commit go to the block being read; those the drawing has got as
// they came get their extents.
void FlushOutput(TDxfReader& R) {
  if (R.Section == DxfSection::Blocks) {
    if (R.BlockCount > 0) {
      GrowDxfBlockRecsFor(R, 0, R.OutCount);
      TBlockCadRec& b = R.Blocks[R.BlockCount];
      for (std::int32_t i = 1; i <= R.OutCount; ++i) {
        GrowDxfBlockRecs(R, 0);
        b.Recs[++b.RecCount] = R.OutRecs[i];
      }
    }
    // An entity before the first BLOCK has no block to go to and is dropped.
  } else {
    TAry_CadRec& recs = *R.Target->DrawRecs;
    const std::int32_t last = R.OutBase + R.OutCount;
    TDxfRecordWatcher* const watcher = R.Target->Watcher;
    for (std::int32_t i = std::max(R.OutBase + 1, R.OwnExtentsFrom); i <= last; ++i) {
      UpdateAppendedExtents(R, recs, i);
      if (watcher != nullptr && ExtentsAtAppend(recs[i].Kind)) watcher->TakeFinal(recs, i);
    }
  }
  R.WorkIndex = 0;
  R.OutCount = 0;
}

// The commit of the pending entity. A commit that fails leaves nothing of what it made
// in the drawing.
void CommitDrawingOrBlockEntity(TDxfReader& R) {
  try {
    CommitEntity(R);
  } catch (...) {
    if (R.OutToDrawing) R.Target->DrawRecs->SetLength(R.OutBase);
    throw;
  }
}

void StartEntity(TDxfReader& R) {
  using namespace DxfKeyword;
  R.LineWeight = -1;
  R.Mirrored = false;
  // Few entities carry overrides: there are none to clear for most.
  if (R.SetOverrides.empty()) R.OverrideSlot = 0;
  else ClearDxfOverrides(R);
  if (R.Keyword == Vertex) return StartDxfVertex(R);
  if (R.Keyword == SeqEnd) return StartDxfSeqEnd(R);
  // Every other word starts from a fresh work record, so that no entity (an IMAGE, a
  // word the reader does not know) inherits the fields of the one before it; the
  // kinds' starts below give it its kind (SetDxfEntityKind).
  R.WorkIndex = 1;
  if (R.WorkIndex >= R.WorkCapacity) GrowDxfWorkRecs(R);
  NewDxfEntityRec(R, R.Work(), CadKind::Point);
  switch (FamilyOf(R.Keyword)) {
    case TEntityFamily::Geometry: StartDxfGeometry(R); break;
    case TEntityFamily::Polyline: StartDxfPolyline(R); break;  // VERTEX and SEQEND went above
    case TEntityFamily::Text: StartDxfText(R); break;
    case TEntityFamily::BlockEntity: StartDxfBlockEntity(R); break;
    case TEntityFamily::Dimension: StartDxfDimension(R); break;
    case TEntityFamily::None: break;
  }
}

void StartTableEntry(TDxfReader& R) {
  if (R.Keyword == DxfKeyword::Style) {
    R.TextStyles.emplace_back();
  } else if (R.Keyword == DxfKeyword::DimStyle) {
    TDxfDimStyle s;
    s.DimScale = R.HdrDimScale / R.Scale / R.TextScaleDiv;
    s.DimAsz = R.HdrDimAsz;
    s.DimTxt = R.HdrDimTxt;
    R.DimStyles.push_back(s);
  }
}

// Group 0: the pending entity is committed, the next word begins. False at EOF.
bool NextWord(TDxfReader& R, const _Group& G) {
  const bool inEntities = R.Section == DxfSection::Blocks || R.Section == DxfSection::Entities;
  if (!R.EntityWord.empty() && inEntities) {
    R.OutCount = 0;
    R.OutToDrawing = R.Section != DxfSection::Blocks;
    R.OutBase = R.OutToDrawing ? R.Target->DrawRecs->Count() : 0;
    if (!R.SkipEntity) CommitDrawingOrBlockEntity(R);
    if (!R.SkipEntity && R.OutCount > 0) FlushOutput(R);
    if (R.Keyword != DxfKeyword::Polyline && R.Keyword != DxfKeyword::Vertex) R.PolyWidth = -1.0;
  }
  R.SkipEntity = false;
  R.InEmbeddedObject = false;
  // Entities of one kind come in long runs. The word is always trimmed and upper-cased,
  // which leaves such a word as it is: the same text again makes the same word.
  if (!SameDxfWord(G.Text, R.EntityWord)) {
    AssignDxfWord(R.EntityWord, G.Text);
    R.EntityWordKeyword = DxfKeywordCode(R.EntityWord);
  }
  R.Keyword = R.EntityWordKeyword;
  switch (R.Keyword) {
    case DxfKeyword::Eof:
      return false;
    case DxfKeyword::EndSec:
      R.Section = DxfSection::None;
      return true;
    case DxfKeyword::EndBlk:
      if (R.Section == DxfSection::Blocks) EndDxfBlock(R);
      return true;
    default:
      break;
  }
  if (R.Section == DxfSection::Tables) StartTableEntry(R);
  else if (R.Section == DxfSection::Blocks || R.Section == DxfSection::Entities) StartEntity(R);
  else if (R.Section == DxfSection::Objects && R.Keyword == DxfKeyword::ImageDef) R.ImageDefHandle = 0;
  return true;
}

void ChangeSection(TDxfReader& R, const _Group& G) {
  R.Section = DxfSectionCode(G.Text);
  R.Keyword = DxfKeyword::Empty;
  if (R.Section == DxfSection::Entities) {
    R.Scale = R.SavedScale;
    StartDxfEntitiesSection(R);
  }
}

void HeaderGroup(TDxfReader& R, const _Group& G) {
  if (G.Code == 9) {
    AssignDxfWord(R.HeaderVar, G.Text);
    R.EntityWord = R.HeaderVar;
    R.EntityWordKeyword = DxfKeywordCode(R.EntityWord);
    R.Keyword = DxfKeyword::Other;
  } else if (G.Code == 1 && R.HeaderVar == "$ACADVER") {
    DxfAcadVer = G.Text;
    CheckDxfUtf8Version();
  } else if (G.Code == 40) {
    if (R.HeaderVar == "$DIMSCALE") R.HdrDimScale = G.RealValue;
    else if (R.HeaderVar == "$DIMTXT") R.HdrDimTxt = G.RealValue;
    else if (R.HeaderVar == "$DIMASZ") R.HdrDimAsz = G.RealValue;
  }
}

// Returns false at EOF.
bool Dispatch(TDxfReader& R, const _Group& G) {
  if (G.Code == 0) return NextWord(R, G);
  if (G.Code == 2 && R.EntityWord == "SECTION") {
    ChangeSection(R, G);
    return true;
  }
  switch (R.Section) {
    case DxfSection::Header:
      HeaderGroup(R, G);
      break;
    case DxfSection::Tables:
      if (R.Keyword == DxfKeyword::Style) DxfStyleTableGroup(R, G);
      else if (R.Keyword == DxfKeyword::DimStyle) DxfDimStyleTableGroup(R, G);
      break;
    case DxfSection::Blocks:
    case DxfSection::Entities:
      EntityGroup(R, G);
      break;
    case DxfSection::Objects:
      if (R.Keyword == DxfKeyword::ImageDef) DxfImageDefGroup(R, G);
      break;
    default:
      break;
  }
  return true;
}

void InitReader(TDxfReader& R, TDxfEntityTarget& T, const std::string& FileName) {
  R.Target = &T;
  R.FileName = FileName;
  R.RecordLimit = DxfRecordLimit();
  R.DefaultAttr = T.DefaultAttr != nullptr ? *T.DefaultAttr : DefaultCadAttr;
  R.Keyword = DxfKeyword::Empty;
  R.EntryDrawRecCount = T.DrawRecs->Count();
  R.EntryBlockRecCount = T.BlockRecs->Count();
  R.EntryBlockDefCount = static_cast<std::int32_t>(T.BlockDefs->size());
  // A read scale of 0 (or one that is no number) would turn every coordinate into an
  // infinity: such a scale reads at full size.
  R.SavedScale = std::isfinite(T.Scale) && T.Scale != 0 ? T.Scale : 1.0;
  R.TextScaleDiv = T.ScaleTexts ? 1.0 : 1.0 / R.SavedScale;
  R.Scale = 1.0;
  R.HdrDimScale = 1.0;
  R.HdrDimTxt = T.DefaultTextHeight;
  R.HdrDimAsz = DrawingSettings.DimArrowSize;
  R.Areas.resize(1);
  if (T.Surface != nullptr) {
    R.Surface = T.Surface;
  } else {
    // Texts are measured on a small canvas of the program's own; it lives as long as
    // the program, as the fonts it caches do.
    static TCanvas* measuringCanvas = new TCanvas(8, 8);
    R.OwnSurface = std::make_unique<TPlainPaintBoxView>(*measuringCanvas, 1.0);
    R.Surface = R.OwnSurface.get();
  }
}

void RestoreEntryCounts(TDxfReader& R, std::int32_t EntryPicCount) {
  TDxfEntityTarget& t = *R.Target;
  t.DrawRecs->SetLength(R.EntryDrawRecCount);
  t.BlockRecs->SetLength(R.EntryBlockRecCount);
  t.BlockDefs->resize(static_cast<std::size_t>(R.EntryBlockDefCount));
  t.Pics->SetLength(EntryPicCount);
}

void FixInsertedWidths(TDxfReader& R, TAry_CadRec& Recs, std::int32_t First) {
  const TLayerTable& layers = DxfLayers;  // this thread's, looked up once
  for (std::int32_t i = First; i <= Recs.Count(); ++i) {
    TCadAttr& a = Recs[i].Attr;
    if (a.LineUseWidthSw == UseSw::Layer) a.LineWidth = layers[a.Layer].Width;
    if (R.Target->LineWidthMode >= 1) a.LineUseWidthSw = R.Target->LineWidthMode;
  }
}

// The extents of the records from First on, except those given to the records from
// Done on at their commit.
void UpdateNewExtents(TDxfReader& R, TAry_CadRec& Recs, std::int32_t First, std::int32_t Done) {
  for (std::int32_t i = First; i <= Recs.Count(); ++i) {
    TCadRec& rec = Recs.begin()[i - 1];
    if (i >= Done && ExtentsAtAppend(rec.Kind)) continue;
    if (rec.Kind == CadKind::Vertex) {
      UpdateRunExtentsAt(rec.Attr.ParentNo, 5, true, true, Recs, i);
      continue;
    }
    if (rec.Kind == CadKind::Insert) {
      rec.BX = rec.Box.BaseX;
      rec.BY = rec.Box.BaseY;
    }
    UpdateRecExtents(*R.Surface, R.Pool(), Recs, i);
  }
}

void EndProcessing(TDxfReader& R) {
  TDxfEntityTarget& t = *R.Target;
  DropPendingDxfImages(R);
  if (t.InsertMode) FixInsertedWidths(R, *t.DrawRecs, R.EntryDrawRecCount + 1);
  SetBlockRecRanges(static_cast<std::int32_t>(t.BlockDefs->size()), *t.BlockDefs, t.BlockRecs->Count(),
                    *t.BlockRecs);
  UpdateNewExtents(R, *t.DrawRecs, R.EntryDrawRecCount + 1, R.OwnExtentsFrom);
  UpdateNewExtents(R, *t.BlockRecs, R.EntryBlockRecCount + 1, std::numeric_limits<std::int32_t>::max());
}

std::string MessageOf(const std::exception& E) {
  if (dynamic_cast<const EDxfInvalidFile*>(&E) != nullptr || dynamic_cast<const EDxfTooManyRecords*>(&E) != nullptr)
    return E.what();
  return cReadErrorMessage;
}

}  // namespace

double TDxfReader::CvLen(double V) const { return std::fabs(V / Scale); }

TCadRec& TDxfReader::CheckedWork() { return WorkRecs[WorkIndex]; }

std::uint8_t TDxfReader::LayerIndexOf(const std::string& Name) {
  auto forgetIfAdded = [this] {
    if (LayerSlotsCount == DxfLayerCount) return;
    for (TLayerSlot& s : LayerSlots) s.Used = false;
    LayerSlotsCount = DxfLayerCount;
  };
  forgetIfAdded();
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : Name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  TLayerSlot& slot = LayerSlots[(hash ^ hash >> 16) % LayerSlots.size()];
  if (slot.Used && SameDxfWord(slot.Name, Name)) return slot.Index;
  const auto index = static_cast<std::uint8_t>(DxfLayerIndex(Name));
  forgetIfAdded();  // Name itself may just have been added
  // A name that found no room maps to layer 0 without being its name: not kept.
  if (DxfLayers[index].Name == Name) {
    slot.Name = Name;
    slot.Index = index;
    slot.Used = true;
  }
  return index;
}

void TDxfReader::CountRecords(std::int64_t N) {
  CheckRecords(N);
  ProducedRecs += static_cast<std::int32_t>(N);
}

void TDxfReader::CheckRecords(std::int64_t N) const {
  if (N < 0 || ProducedRecs + N > RecordLimit) throw EDxfTooManyRecords();
}

void TDxfReader::CountExplodeVisit() {
  if (ExplodeVisits >= RecordLimit) throw EDxfTooManyRecords();
  ++ExplodeVisits;
}

TCadRec& TDxfReader::Output(const TCadRec& Rec) {
  // CountRecords(1), written out for the call every record makes.
  if (ProducedRecs >= RecordLimit) throw EDxfTooManyRecords();
  ++ProducedRecs;
  ++OutCount;
  if (Rec.Kind == CadKind::Image) ImagesOutput = true;
  TCadRec* out;
  if (OutToDrawing) {
    // Sized for the whole file before the pass; past that (records made by exploding
    // blocks) the drawing grows by doubling.
    TAry_CadRec& recs = *Target->DrawRecs;
    if (recs.Count() < recs.Capacity()) {
      out = &recs.Append(Rec);
    } else {
      const TCadRec copy = Rec;
      recs.ReserveMore(1);
      out = &recs.Append(copy);
    }
  } else {
    GrowDxfOutRecs(*this);
    out = &OutRecs.begin()[OutCount - 1];  // GrowDxfOutRecs has made room for it
    *out = Rec;
  }
  out->OwnerBHandle = 0;
  out->ExtValue = 0;
  return *out;
}

std::int32_t ReadDxfEntitiesFrom(bool& ReadFailed, TTextFile& File, const std::string& FileName,
                                 TDxfEntityTarget& Target) {
  ReadFailed = true;
  TDxfReader r;
  InitReader(r, Target, FileName);
  ReserveForFile(*Target.DrawRecs, TextFileSize(File), Target.KnownRecordCount);
  const std::int32_t entryPics = Target.Pics->Count();
  _Group g;
  std::int32_t lines = 0;
  std::int32_t sinceProgress = 0;
  TDxfStartTest startTest;
  bool started = false;
  bool failed = false;
  // The file ended inside a section: what was read opens, with a warning.
  bool cut = false;
  try {
    for (;;) {
      // The end test and the bytes ahead in one step where the buffer settles it.
      std::string_view ahead = File.AheadOfNextLine();
      if (ahead.empty()) {
        if (File.Eof()) {
          cut = started && r.Section != DxfSection::None;
          break;
        }
        ahead = File.Ahead();
      }
      ReadDxfEntityGroup(File, ahead, g, lines);
      if (sinceProgress >= cGroupsPerProgress && Target.Progress != nullptr) {
        if (Target.Progress(TextFilePos(File), TextFileSize(File))) {
          RestoreEntryCounts(r, entryPics);
          return DxfReadCancelled;
        }
        sinceProgress = 0;
      }
      ++sinceProgress;
      // Every pair from the file's SECTION on passes the start test.
      if (!started) {
        if (!startTest.Check(g)) return DxfReadNotDxf;
        if (startTest.Passed()) {
          started = true;
          r.OwnExtentsFrom = Target.DrawRecs->Count() + 1;
        }
      }
      if (!Dispatch(r, g)) break;
    }
  } catch (const std::exception& e) {
    failed = true;
    CadMessageDlg(MessageOf(e), mtError, {mbOK});
  }
  if (!failed) ReadFailed = false;
  try {
    EndProcessing(r);
  } catch (const std::exception& e) {
    ReadFailed = true;
    if (!failed) CadMessageDlg(MessageOf(e), mtError, {mbOK});
  }
  if (cut && !ReadFailed) CadMessageDlg(DxfTruncatedMessage, mtWarning, {mbOK});
  return Target.DrawRecs->Count();
}

std::int32_t ReadDxfEntities(bool& ReadFailed, const std::string& FileName, TDxfEntityTarget& Target) {
  ReadFailed = true;
  if (!FileExists(FileName)) return 0;
  TTextFile file;
  if (!OpenDxfTextFile(file, FileName)) return 0;
  return ReadDxfEntitiesFrom(ReadFailed, file, FileName, Target);
}

// --- Common attribute groups ---

void DxfLayerGroup(TCadAttr& Attr, const _Group& G) {
  Attr.Layer = static_cast<std::uint8_t>(DxfLayerIndex(G.Text));
}

void DxfLineTypeGroup(TCadAttr& Attr, const _Group& G) { Attr.LStyle = DxfLineTypeNo(G.Text); }

void DxfColorGroup(TCadAttr& Attr, const _Group& G) {
  const std::int32_t n = G.IntValue;
  if (n >= 1 && n <= 255) {
    Attr.LineCol = DxfAciColors[n];
    Attr.LineUseColSw = UseSw::Own;
    Attr.PenNo = static_cast<std::uint8_t>(n);
  } else if (n == 0) {
    Attr.LineUseColSw = UseSw::Block;
    Attr.LineCol = 0;
    Attr.PenNo = 1;
  } else {
    // 256 and above by layer; a negative number (a layer switched off, not meant for
    // entities) reads by layer as well.
    Attr.LineUseColSw = UseSw::Layer;
    Attr.PenNo = 1;
  }
}

std::int32_t DxfTrueColorValue(std::int32_t Value) {
  const std::uint32_t v = static_cast<std::uint32_t>(Value);
  return static_cast<std::int32_t>(((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16));
}

void DxfTrueColorGroup(TCadAttr& Attr, const _Group& G) {
  Attr.LineCol = Attr.FillCol = DxfTrueColorValue(G.IntValue);
  Attr.LineUseColSw = Attr.FillUseColSw = UseSw::Own;
}
