#pragma once
// One entity record as a run of items of the native drawing file: the same run in the
// drawing's element section, the block and hatching sections and the parts file.
//
// A record is written as its index, its head, its kind, the kind's geometry, its
// extents box and its attribute block. A polyline run stores its extents box only on
// its last vertex and its attribute block only on its first; the reader gives every
// vertex the attribute block back, and after the whole part every vertex the box.

#include <cstdint>
#include <functional>
#include <memory>

#include "files/kvd_items.h"
#include "files/kvd_read_context.h"
#include "model/records/cad_rec.h"

// A slot an index item created without filling it.
constexpr std::uint8_t cKvdUnfilledKind = 255;
// The extents items a record was read with, kept in its Attr.Tag while reading: 510
// bit 1, 511 bit 2, 512 bit 4, 520 bit 8, 521 bit 16, 522 bit 32, 530 bit 64.
constexpr std::int32_t cKvdFullExtentsMask = 127;

void WriteKvdExtents(TKvdItemWriter& W, const TCadBox& Box);
// Index: the record's place in its list as the caller counts. A block element record
// (BlockRecord) also carries its block id and leaves out its area number.
void WriteKvdElement(TKvdItemWriter& W, std::int32_t Index, const TCadRec& Rec, bool BlockRecord);

// Stores one item into the record an index item selected. Head, extents and attribute
// items go in whatever the kind; geometry items by the kind the record has when they
// arrive (so the kind item comes first), others are ignored. Out-of-range style values
// are clamped to what the painters know; ids raise the counters.
void ReadKvdElementItem(TCadRec& Rec, const TKvdItem& Item, TKvdIdCounters& Ids);

// Reads the number and Boolean items that follow straight from a cursor into a
// record, as ReadKvdElementItem stores them: the bulk of a drawing's items goes by
// without an item being formed for each. The records of one kind mostly repeat the
// same codes, so the reader remembers the runs of codes it has read per kind and
// checks the next record's bytes against them.
class TKvdElementValueReader {
public:
  TKvdElementValueReader();
  ~TKvdElementValueReader();
  TKvdElementValueReader(const TKvdElementValueReader&) = delete;
  TKvdElementValueReader& operator=(const TKvdElementValueReader&) = delete;

  // Takes at most MaxItems items into Rec; stops before any item the reader's loop
  // acts on (section, group and index items, the kind, picture data, texts, the string
  // pool, damaged or cut data). Returns how many items it took.
  int Read(TKvdItemCursor& Items, TCadRec& Rec, TKvdIdCounters& Ids, int MaxItems);

private:
  struct TRun;
  struct TKnownRuns;
  std::unique_ptr<TKnownRuns> Known;
};

// Called when the kind item of record Index arrives: a vertex that follows a vertex
// which does not end its run takes that vertex's attribute block (the file stores it
// on the first vertex only). Its own extents mask is kept.
void InheritRunAttributes(TAry_CadRec& Recs, std::int32_t Index);

// After the main part: removes records that have a kind but no entity id (unfilled
// slots, kind 255, stay); the others keep their order.
void PackElementRecords(TAry_CadRec& Recs);

// Recomputes the extents box of one record (of a polyline run: given its last vertex,
// the box of the whole run into every vertex); it reads and changes no other record.
using TRecExtentsUpdater = std::function<void(TAry_CadRec& Recs, std::int32_t Index)>;

class TKvdElementWatcher;  // see kvd_reader.h

// After the main part: every record read without all seven extents items gets its box
// recomputed (of a run only the last vertex asks, for the whole run); a run whose last
// vertex carried its box gives it to the vertices before it. Then every record's
// Attr.Tag (the extents mask while reading) is cleared and its Box.AreaNo set to its
// Attr.ParentNo, and Watcher (when there is one) takes it.
void CompleteElementExtents(TAry_CadRec& Recs, const TRecExtentsUpdater& Update,
                            TKvdElementWatcher* Watcher = nullptr);
