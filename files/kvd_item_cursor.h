#pragma once
// The item reader of the native drawing file's main part: items decoded straight from
// a buffer of its own, which it refills from the stream in large reads. A drawing of a
// few hundred thousand records holds millions of items, and going through the generic
// stream item reader (a virtual call per field and a variant per value) would cost
// several times the inflate of the same data. Every item decodes exactly as
// ReadKvdItem decodes it (a test holds the two against each other).

#include <cstdint>
#include <vector>

#include "files/kvd_items.h"
#include "platform/stream.h"

class TInflateStream;

class TKvdItemCursor {
public:
  // Reads Source from its current position. Inflater: Source itself when it is a zlib
  // stream (whose size is known only as far as it has been decoded), else null.
  TKvdItemCursor(TStream& Source, TInflateStream* Inflater);

  // One item, with ReadKvdItem's results. A string pool item loads the program-wide
  // pool from the bytes that follow (as far as they go).
  bool Next(TKvdItem& Item);

  // Bytes consumed from the start of Source's data (decompressed bytes of a zlib part).
  std::int64_t Position() const { return BufStart + static_cast<std::int64_t>(Off); }
  // True when at least Count bytes follow the position; a zlib stream is decoded as
  // far as needed to know, a plain stream only measured.
  bool HasAhead(std::int64_t Count);
  // Steps over Count bytes; false when fewer follow.
  bool Skip(std::int64_t Count);
  // Copies the next Count bytes (which HasAhead has vouched for) into Out.
  bool Take(std::int64_t Count, std::vector<std::uint8_t>& Out);

private:
  std::size_t Ahead() const { return Len - Off; }
  // Reads from Source until Count bytes lie ahead or the data ends (the buffer grows
  // only with data that arrived).
  std::size_t Fill(std::size_t Count);
  bool SpecialItem(const std::uint8_t* P, const std::uint8_t* End, TKvdItem& Item);
  bool ReadText(const std::uint8_t*& P, const std::uint8_t* End, TKvdItem& Item);
  bool ReadStringPool();

  TStream& Source;
  TInflateStream* Inflater;
  std::vector<std::uint8_t> Buf;
  std::size_t Off = 0;  // next byte to decode
  std::size_t Len = 0;  // bytes in Buf
  std::int64_t BufStart;  // position of Buf[0] in Source's data
  bool SourceEnded = false;
  // How much one read from a zlib stream asks for: small at first, doubling up to the
  // buffer, so a read that stops early (a summary, a header) decodes little more than
  // it uses.
  std::size_t ReadChunk;
};
