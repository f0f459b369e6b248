#pragma once
// The string pool: entity records are fixed-size, so the texts of text records (the
// text and its font name) live in a pool beside the record array and the records hold
// 32-bit ids into it; 0 means "no string". The pool keeps insertion order (its stream
// form lists the entries in that order); lookups go by id, the first entry with an id
// winning when a loaded stream repeats one.

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/stream.h"

struct TStrPoolEntry {
  std::int32_t Id = 0;
  std::string Text;
};

// The positive ids no entry uses, as disjoint ranges, so that the lowest one is found
// without looking at every id in use and a far-off id from a file costs one range.
class TFreeIdSet {
public:
  TFreeIdSet() { Reset(); }
  void Reset();
  // Lowest free id; throws std::overflow_error when every positive id is taken.
  std::int32_t Lowest() const;
  void Take(std::int32_t Id);     // Id (positive, free) becomes used
  void Release(std::int32_t Id);  // Id (positive, used) becomes free

private:
  std::map<std::int32_t, std::int32_t> Ranges;  // first id -> last id of each free run
};

class TStrPool {
public:
  using TEntries = std::list<TStrPoolEntry>;

  TStrPool() = default;
  TStrPool(const TStrPool& Other);
  TStrPool& operator=(const TStrPool& Other);
  TStrPool(TStrPool&&) = default;
  TStrPool& operator=(TStrPool&&) = default;

  // The text of the first entry with Id, or null when none has it (or Id <= 0).
  const std::string* Find(std::int32_t Id) const;
  std::string* Find(std::int32_t Id);
  // Appends an entry as it stands; any id, repeats included (the stream reader's way).
  void Append(std::int32_t Id, std::string Text);
  // Removes the first entry with Id; false when there is none.
  bool Remove(std::int32_t Id);
  // The lowest positive id no entry uses.
  std::int32_t LowestFreeId() const { return FreeIds.Lowest(); }
  void Clear();

  std::size_t Count() const { return List.size(); }
  const TEntries& Entries() const { return List; }

private:
  TEntries List;
  std::unordered_map<std::int32_t, TEntries::iterator> FirstById;
  // How many entries beyond the first share an id (only loaded streams repeat ids).
  std::unordered_map<std::int32_t, std::int32_t> RepeatsById;
  TFreeIdSet FreeIds;
};

// String := the text under Id; an unknown or non-positive Id gives "" and sets Id to 0
// (which is how a record whose string was lost gets repaired).
void StrPoolGet(const TStrPool& Pool, std::int32_t& Id, std::string& String);
// Replaces the text under Id (an empty text is kept as empty); an unknown Id becomes
// StrPoolAdd(String).
void StrPoolSet(TStrPool& Pool, std::int32_t& Id, const std::string& String);
// Adds String under the lowest id no entry uses and returns it; an empty String adds
// nothing and gives 0. Equal strings get separate entries.
std::int32_t StrPoolAdd(TStrPool& Pool, const std::string& String);
// Removes the entry with Id if there is one; Id becomes 0 in every case.
void StrPoolDelete(TStrPool& Pool, std::int32_t& Id);

// Stream form: a 32-bit byte count, then one line per entry in list order, each the
// decimal id, the byte 08 and the escaped text, ended by CR LF. False when the stream
// did not take it all; std::overflow_error when the text would exceed 2 GB.
bool SaveStrPool(const TStrPool& Pool, TStream& Stream);
// Empties the pool and reads the stream form back. Never reads past the stream's end:
// a count larger than what remains reads what there is. False when the form is cut
// short or its count is negative (the pool keeps what could be read). A line whose id
// is not a decimal 32-bit integer throws std::invalid_argument, keeping the entries
// read before it.
bool LoadStrPool(TStrPool& Pool, TStream& Stream);

// The program-wide pool (the environment unit's `StrPool`), which the tagged item
// stream writes and loads whole. One per thread: it only carries a pool between the
// item layer and the file reader or writer that called it, so a file read on another
// thread (the file browser's thumbnails) cannot meet a save on the interface thread.
extern thread_local TStrPool StrPool;
// Empties the program-wide pool; tests call it so that no state leaks between them.
void ResetStrPool();
