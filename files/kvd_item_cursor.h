#pragma once
// The item reader of the native drawing file's main part: items decoded straight from
// a buffer of its own, which it refills from the stream in large reads. A drawing of a
// few hundred thousand records holds millions of items, and going through the generic
// stream item reader (a virtual call per field and a variant per value) would cost
// several times the inflate of the same data. Every item decodes exactly as
// ReadKvdItem decodes it (a test holds the two against each other).

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "files/kvd_items.h"
#include "model/records/pchar_stream.h"
#include "platform/stream.h"

class TInflateStream;

// How a fixed-width item's bytes become its value: the width in bytes and the reading.
enum class TKvdValueReading : std::uint8_t { Unsigned, Signed, Boolean, Double, Single, Special };
struct TKvdValueForm {
  std::uint8_t Width = 0;
  TKvdValueReading Reading = TKvdValueReading::Special;
};
// Codes from here up hold nothing the format knows.
constexpr std::uint16_t cKvdFirstRejectedCode = 710;
// The form of every code below cKvdFirstRejectedCode; texts, the string pool and the
// rejected codes are Special.
extern const std::array<TKvdValueForm, cKvdFirstRejectedCode> KvdValueForms;

class TKvdItemCursor {
public:
  // The longest item but a string pool: code, text length, 256 text bytes.
  static constexpr std::size_t cLongestItem = 2 + 4 + MaxPCharTextBytes + 1;

  // Reads Source from its current position. Inflater: Source itself when it is a zlib
  // stream (whose size is known only as far as it has been decoded), else null.
  TKvdItemCursor(TStream& Source, TInflateStream* Inflater);

  // One item, with ReadKvdItem's results. A string pool item loads the program-wide
  // pool from the bytes that follow (as far as they go).
  bool Next(TKvdItem& Item);

  // For a caller that decodes plain values itself, without an item formed for each:
  // the buffered bytes from the position on (Count of them), topped up first so that
  // at least cLongestItem lie there unless the data ends sooner. Consume moves the
  // position over the bytes the caller has decoded there.
  const std::uint8_t* Window(std::size_t& Count) {
    if (InPlace && Off >= DropAt) DropBehind();
    if (Ahead() < cLongestItem) Fill(cLongestItem);
    Count = Ahead();
    return Data + Off;
  }
  void Consume(std::size_t Count) { Off += Count; }

  // The value of a fixed-width item of Form whose bytes start at P, as Next gives it.
  // Every reading of the bytes is formed and the right one selected, without a jump on
  // the form (the forms of consecutive items follow no pattern a predictor learns). P
  // must have 8 readable bytes: the window always has (the buffer keeps slack behind
  // the data).
  static void DecodeValue(const std::uint8_t* P, TKvdValueForm Form, std::int64_t& Int, double& Real) {
    static constexpr std::uint64_t widthMask[9] = {0, 0xFF, 0xFFFF, 0, 0xFFFFFFFFull, 0, 0, 0, ~0ull};
    std::uint64_t raw;
    std::memcpy(&raw, P, 8);  // little-endian, as the file
    raw &= widthMask[Form.Width];
    const int unused = (64 - 8 * Form.Width) & 63;
    const std::int64_t extended = static_cast<std::int64_t>(raw << unused) >> unused;
    float single;
    const auto low = static_cast<std::uint32_t>(raw);
    std::memcpy(&single, &low, 4);
    double asDouble;
    std::memcpy(&asDouble, &raw, 8);
    const bool isReal = Form.Reading == TKvdValueReading::Double || Form.Reading == TKvdValueReading::Single;
    std::int64_t value = Form.Reading == TKvdValueReading::Signed ? extended : static_cast<std::int64_t>(raw);
    value = Form.Reading == TKvdValueReading::Boolean ? (raw != 0) : value;
    Int = isReal ? 0 : value;
    const double real = Form.Reading == TKvdValueReading::Double ? asDouble : static_cast<double>(single);
    Real = isReal ? real : 0.0;
  }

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
  // Reading in place: the bytes well behind the position go back to the system.
  void DropBehind();

  TStream& Source;
  TInflateStream* Inflater;
  std::vector<std::uint8_t> Buf;
  // The bytes decoded here: Buf's, or the rest of a zlib stream that was decoded whole,
  // in place in the zlib stream's buffer.
  const std::uint8_t* Data;
  bool InPlace = false;
  std::size_t DropAt = 0;  // reading in place: where DropBehind is next called
  std::size_t Off = 0;  // next byte to decode
  std::size_t Len = 0;  // bytes at Data
  std::int64_t BufStart;  // position of Data[0] in Source's data
  bool SourceEnded = false;
  // How much one read from a zlib stream asks for: small at first, doubling up to the
  // buffer, so a read that stops early (a summary, a header) decodes little more than
  // it uses.
  std::size_t ReadChunk;
};
