/*
 * Walks the tagged object stream as a small state machine. Read takes the object count and calls
 * Next until the list ends or progress cancels; Next handles one tag, letting ReadTag resolve its
 * class and ReadObject read the fields and pass the object on. The counters for main objects,
 * definitions and contents tell Next which part of the stream it is in, since no marker separates
 * them. MapIndex must advance exactly as the writer's numbering did, or later class tags would
 * point to the wrong class.
 */
#include "exchange/jww/jww_object_list.h"

#include <algorithm>

namespace {

constexpr std::uint16_t NullTag = 0;
constexpr std::uint16_t NewClassTag = 0xFFFF;
constexpr std::uint16_t BigClassTag = 0x7FFF;
constexpr std::uint16_t ClassTagBit = 0x8000;
constexpr std::uint64_t ProgressEvery = 50;
// A point of version 230 with its tag: the least a drawing object takes.
constexpr std::uint64_t SmallestObjectBytes = 2 + 13 + 20;
// Upper limit of 1048576 records for the advance reservation, whatever the file announces.
constexpr std::uint64_t MaxReservedRecords = 1u << 20;

}  // namespace

// FirstRecord and FirstBlockRecord are taken from the counts at construction, so build the reader
// before this read appends anything. With 200 records present, its own start at 201. The arguments
// are held by reference, Progress included, and must outlive the reader.
TJwwObjectListReader::TJwwObjectListReader(TJwwArchiveReader& Ar, std::uint32_t Version, TJwwConverter& Converter,
                                           TJWWBlockList& Blocks, std::vector<TCDataBlock>& Inserts,
                                           TJwwTarget& Target, const TJwwProgressFunc& Progress)
    : Ar(Ar), Version(Version), Conv(Converter), Blocks(Blocks), Inserts(Inserts), Target(Target),
      Progress(Progress), FirstRecord(Target.Records.Count() + 1), FirstBlockRecord(Target.BlockRecs.Count() + 1) {}

// Room for the records the count announces, as far as the bytes left can hold such
// objects, so that a large drawing is not copied over and over while it grows.
void TJwwObjectListReader::ReserveRecords() {
  // The announced count is not relied on alone: with 3500 bytes left at most 100 objects of 35
  // bytes fit, so a count of 5000 reserves room for 100.
  const std::uint64_t fit = static_cast<std::uint64_t>(Ar.Remaining()) / SmallestObjectBytes;
  const std::uint64_t n = std::min<std::uint64_t>({MainCount, fit, MaxReservedRecords});
  TAry_CadRec& recs = Target.Records;
  if (recs.Capacity() < recs.Count() + static_cast<std::int64_t>(n))
    recs.Reserve(recs.Count() + static_cast<std::int32_t>(n));
}

// True means stop; without a callback the read cannot be cancelled.
bool TJwwObjectListReader::ReportProgress() { return Progress && Progress(Ar.Size(), Ar.Position()); }

bool TJwwObjectListReader::Read(TJwwEmbeddedPictures& Pictures) {
  MainCount = Ar.Count();
  ReserveRecords();
  while (!Ar.AtEnd()) {
    const TStep step = Next(Pictures);
    if (step == TStep::Cancelled) return false;
    if (step == TStep::Stop) break;
  }
  return true;
}

TJwwObjectListReader::TStep TJwwObjectListReader::Next(TJwwEmbeddedPictures& Pictures) {
  // Must come before the tag is read, because the definition list opens with a plain count. A
  // drawing without objects gets here on the first call.
  if (!InDefinitionList && MainRead == MainCount) {
    InDefinitionList = true;
    DefinitionsAnnounced = Ar.Count();
    if (DefinitionsAnnounced >= 1) return TStep::Continue;
    ReadPictures(Pictures);
    return TStep::Stop;
  }
  // A definition is counted when its header is read, before its contents. With two definitions,
  // the second holding three objects, DefinitionsRead is 2 at once, but the list ends after the
  // third object.
  if (InDefinitionList && DefinitionsRead >= DefinitionsAnnounced && (!InDefinition || ContentsRead >= ContentsCount)) {
    ReadPictures(Pictures);
    return TStep::Stop;
  }
  const std::uint16_t tag = Ar.U16();
  // Cancelling here leaves the tag consumed and its object unread, so the pass cannot be resumed.
  if (++TagsRead % ProgressEvery == 0 && ReportProgress()) return TStep::Cancelled;
  if (tag == NullTag) {
    ReadPictures(Pictures);
    return TStep::Stop;
  }
  bool named = false;
  const TJwwClass cls = ReadTag(tag, named);
  if (!named) return TStep::Continue;
  // A finished definition is closed when the next object arrives, so that object is not taken as
  // part of its contents. This also covers a definition with no contents.
  if (InDefinition && ContentsRead >= ContentsCount) InDefinition = false;
  ReadObject(cls);
  ++MapIndex;
  return TStep::Continue;
}

// Example: the first class takes index 1 and its object 2. The next object of that class has tag
// 0x8001 and takes 3, so a second class would be registered at 4.
TJwwClass TJwwObjectListReader::ReadTag(std::uint16_t Tag, bool& Named) {
  std::uint32_t index = 0;
  // Tested before the class bit, which 0xFFFF also has set.
  if (Tag == NewClassTag) {
    Ar.U16();  // schema number
    const std::string name = Ar.Bytes(Ar.U16());
    Classes.Register(MapIndex, name);
    ++MapIndex;  // the class takes this index, its object the next
    Named = true;
    return JwwClassOfName(name);
  }
  // The marker for an index too large for 15 bits: the full index follows in 32 bits, its top bit
  // masked off.
  if (Tag == BigClassTag)
    index = Ar.U32() & 0x7FFFFFFFu;
  else if ((Tag & ClassTagBit) != 0)
    index = Tag & 0x7FFFu;
  else
    return TJwwClass::Unknown;  // a reference to an object read before: nothing follows
  Named = !Classes.Find(index).empty();
  return Classes.FindClass(index);
}

void TJwwObjectListReader::ReadObject(TJwwClass Class) {
  if (Class == TJwwClass::Unknown) return;  // its fields are unknown: nothing can be read
  if (Class == TJwwClass::List) {
    // This reads just the definition's header. Its contents follow as ordinary tagged objects,
    // which Next fetches one by one.
    const TCDataList def = ReadJwwList(Ar, Version);
    Blocks.AddDefinition(def);
    ++DefinitionsRead;
    InDefinition = true;
    ContentsCount = def.ContentsCount;
    ContentsRead = 0;
    return;
  }
  const TJwwPlacement drawing;
  TAry_CadRec& out = Target.Records;
  // Decides where the object goes: contents of a definition are collected in Blocks, drawing
  // objects are converted at once.
  const bool inside = InDefinition;
  switch (Class) {
    case TJwwClass::Sen: {
      const TCDataSen o = ReadJwwSen(Ar, Version);
      inside ? Blocks.AddLine(o) : Conv.Convert(o, drawing, out);
      break;
    }
    case TJwwClass::Enko: {
      const TCDataEnko o = ReadJwwEnko(Ar, Version);
      inside ? Blocks.AddArc(o) : Conv.Convert(o, drawing, out);
      break;
    }
    case TJwwClass::Ten: {
      const TCDataTen o = ReadJwwTen(Ar, Version);
      inside ? Blocks.AddPoint(o) : Conv.Convert(o, drawing, out);
      break;
    }
    case TJwwClass::Moji: {
      const TCDataMoji o = ReadJwwMoji(Ar, Version);
      inside ? Blocks.AddText(o) : Conv.Convert(o, drawing, out);
      break;
    }
    case TJwwClass::Solid: {
      const TCDataSolid o = ReadJwwSolid(Ar, Version);
      inside ? Blocks.AddSolid(o) : Conv.Convert(o, drawing, out);
      break;
    }
    case TJwwClass::Sunpou: {
      const TCDataSunpou o = ReadJwwSunpou(Ar, Version);
      inside ? Blocks.AddDimension(o) : Conv.Convert(o, drawing, out);
      break;
    }
    // Unknown and List have returned above, so this is a block insert. Those of the drawing wait
    // in Inserts, because the definitions they need come later in the stream.
    default: {
      const TCDataBlock o = ReadJwwBlock(Ar, Version);
      inside ? Blocks.AddInsert(o) : Inserts.push_back(o);
      break;
    }
  }
  if (inside)
    ++ContentsRead;
  else if (!InDefinitionList)
    ++MainRead;
}

void TJwwObjectListReader::ReadPictures(TJwwEmbeddedPictures& Pictures) {
  if (Version < 700 || Ar.AtEnd()) return;
  // The section follows the lists directly, so the stream must stand at their end. Starting Apply
  // at the first records of this read leaves earlier records in the target out.
  Pictures.ReadSection(Ar);
  Pictures.Apply(Ar, Target.Records, FirstRecord, Target);
  Pictures.Apply(Ar, Target.BlockRecs, FirstBlockRecord, Target);
}
