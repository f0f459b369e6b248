#include "files/kvd_item_cursor.h"

#include <algorithm>
#include <cstring>

#include "files/zlib_stream.h"
#include "model/records/pchar_stream.h"
#include "model/records/string_pool.h"
#include "model/records/tagged_item.h"

namespace {

constexpr std::size_t cBufferSize = 256 * 1024;
constexpr std::size_t cFirstInflateRead = 16 * 1024;

std::uint16_t Le16(const std::uint8_t* P) { return static_cast<std::uint16_t>(P[0] | P[1] << 8); }
std::uint32_t Le32(const std::uint8_t* P) {
  return static_cast<std::uint32_t>(P[0]) | static_cast<std::uint32_t>(P[1]) << 8 |
         static_cast<std::uint32_t>(P[2]) << 16 | static_cast<std::uint32_t>(P[3]) << 24;
}

// Fixed-width values decode without a branch per value form: each code < 710 has its
// width and the way its bytes become Int or Real. The table stays in the first-level
// cache.
TKvdValueForm CursorFormOf(TTagKind Kind) {
  using R = TKvdValueReading;
  switch (Kind) {
    case TTagKind::Word16:
    case TTagKind::UInt16: return {2, R::Unsigned};
    case TTagKind::Int16: return {2, R::Signed};
    case TTagKind::Float64:
    case TTagKind::Float64Late: return {8, R::Double};
    case TTagKind::Float32: return {4, R::Single};
    case TTagKind::Int32: return {4, R::Signed};
    case TTagKind::UInt32: return {4, R::Unsigned};
    case TTagKind::UInt8: return {1, R::Unsigned};
    case TTagKind::Int8: return {1, R::Signed};
    case TTagKind::Boolean: return {1, R::Boolean};
    case TTagKind::NoValue: return {0, R::Unsigned};
    default: return {0, R::Special};  // texts, the string pool, rejected codes
  }
}

// Bytes kept behind the data in the buffer, so an 8-byte load at any value stays inside.
constexpr std::size_t cSlack = 8;

}  // namespace

const std::array<TKvdValueForm, cKvdFirstRejectedCode> KvdValueForms = [] {
  std::array<TKvdValueForm, cKvdFirstRejectedCode> forms{};
  for (std::uint16_t c = 0; c < cKvdFirstRejectedCode; ++c) forms[c] = CursorFormOf(TagKindOf(c));
  return forms;
}();

namespace {

// A plain source's size is known: a small file (a preview, a parts file) needs no
// buffer of the full size, which would cost more to clear than to read the file.
std::size_t InitialBufferSize(TStream& Source, const TInflateStream* Inflater) {
  if (Inflater != nullptr) return cBufferSize + cSlack;
  const std::int64_t rest = std::max<std::int64_t>(Source.Remaining(), 0);
  return static_cast<std::size_t>(std::min<std::int64_t>(rest + TKvdItemCursor::cLongestItem, cBufferSize)) + cSlack;
}

}  // namespace

TKvdItemCursor::TKvdItemCursor(TStream& Source, TInflateStream* Inflater)
    : Source(Source),
      Inflater(Inflater),
      Buf(InitialBufferSize(Source, Inflater)),
      Data(Buf.data()),
      BufStart(Source.Position()),
      ReadChunk(Inflater != nullptr ? cFirstInflateRead : cBufferSize) {}

std::size_t TKvdItemCursor::Fill(std::size_t Count) {
  if (Ahead() >= Count || InPlace) return Ahead();
  if (Inflater != nullptr && Len == 0) {
    // A zlib stream decoded whole is read where it lies.
    std::size_t rest = 0;
    if (const std::uint8_t* whole = Inflater->TakeRestWhole(rest)) {
      BufStart += static_cast<std::int64_t>(Off);
      Data = whole;
      Off = 0;
      Len = rest;
      InPlace = true;
      SourceEnded = true;
      return Ahead();
    }
  }
  if (Off > 0) {
    std::memmove(Buf.data(), Buf.data() + Off, Ahead());
    BufStart += static_cast<std::int64_t>(Off);
    Len -= Off;
    Off = 0;
  }
  while (Len < Count && !SourceEnded) {
    if (Buf.size() - Len < cLongestItem + cSlack) Buf.resize(std::max(Buf.size() * 2, Len + cBufferSize + cSlack));
    Data = Buf.data();
    const std::size_t room = Buf.size() - Len - cSlack;
    const std::size_t got = Source.Read(Buf.data() + Len, std::min(room, std::max(ReadChunk, Count - Len)));
    if (got == 0) SourceEnded = true;
    Len += got;
    ReadChunk = std::min(ReadChunk * 2, cBufferSize);
  }
  return Ahead();
}

bool TKvdItemCursor::ReadText(const std::uint8_t*& P, const std::uint8_t* End, TKvdItem& Item) {
  if (End - P < 4) return false;
  const auto n = static_cast<std::int32_t>(Le32(P));
  if (n < 1 || n > MaxPCharTextBytes + 1 || End - P - 4 < n) return false;
  P += 4;
  // The record's last byte is its terminator; a zero byte before it ends the text.
  const auto* text = reinterpret_cast<const char*>(P);
  const void* zero = std::memchr(text, 0, static_cast<std::size_t>(n - 1));
  const std::size_t length = zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - text)
                                             : static_cast<std::size_t>(n - 1);
  Item.Text.assign(text, length);
  P += n;
  return true;
}

bool TKvdItemCursor::ReadStringPool() {
  // The pool's byte count decides how far to read; only what really follows is read.
  std::size_t wanted = 4;
  if (Fill(4) >= 4) {
    const auto count = static_cast<std::int32_t>(Le32(Data + Off));
    if (count > 0) wanted += static_cast<std::size_t>(count);
  }
  Fill(wanted);
  TReadOnlyMemoryStream pool(Data + Off, std::min(Ahead(), wanted));
  const bool ok = LoadStrPool(StrPool, pool);
  Off += static_cast<std::size_t>(pool.Position());
  return ok;
}

void TKvdItemCursor::DropBehind() {
  // A caller may still hold a window from a little before the position.
  constexpr std::size_t keep = std::size_t{1} << 20, step = std::size_t{4} << 20;
  if (Off > keep) Inflater->DropWholeBefore(Data + Off - keep);
  DropAt = Off + step;
}

bool TKvdItemCursor::Next(TKvdItem& Item) {
  Item.Code = 0;
  if (InPlace && Off >= DropAt) DropBehind();
  if (Ahead() < cLongestItem) Fill(cLongestItem);
  const std::uint8_t* p = Data + Off;
  const std::uint8_t* end = Data + Len;
  if (end - p < 2) return false;
  const std::uint16_t code = Le16(p);
  p += 2;
  Item.Code = code;
  const TKvdValueForm form = code < cKvdFirstRejectedCode ? KvdValueForms[code] : TKvdValueForm();
  if (form.Reading == TKvdValueReading::Special) return SpecialItem(p, end, Item);
  if (end - p < form.Width) return false;
  DecodeValue(p, form, Item.Int, Item.Real);
  Off = static_cast<std::size_t>(p + form.Width - Data);
  return true;
}

bool TKvdItemCursor::SpecialItem(const std::uint8_t* P, const std::uint8_t* End, TKvdItem& Item) {
  Item.Int = 0;
  Item.Real = 0;
  switch (TagKindOf(Item.Code)) {
    case TTagKind::String:
    case TTagKind::ShortString:
      if (!ReadText(P, End, Item)) return false;
      Off = static_cast<std::size_t>(P - Data);
      return true;
    case TTagKind::StringPool:
      Off += 2;
      return ReadStringPool();
    default: return false;  // a code in no range the format uses
  }
}

bool TKvdItemCursor::HasAhead(std::int64_t Count) {
  if (Count <= static_cast<std::int64_t>(Ahead())) return true;
  if (Inflater == nullptr) return static_cast<std::int64_t>(Ahead()) + Source.Remaining() >= Count;
  return static_cast<std::int64_t>(Fill(static_cast<std::size_t>(Count))) >= Count;
}

bool TKvdItemCursor::Skip(std::int64_t Count) {
  if (Count <= static_cast<std::int64_t>(Ahead())) {
    Off += static_cast<std::size_t>(Count);
    return true;
  }
  const std::int64_t rest = Count - static_cast<std::int64_t>(Ahead());
  BufStart += static_cast<std::int64_t>(Len);
  Off = Len = 0;
  const bool ok = Inflater != nullptr ? Inflater->SkipAhead(rest) : Source.Skip(rest);
  if (ok) BufStart += rest;
  else SourceEnded = true;
  return ok;
}

bool TKvdItemCursor::Take(std::int64_t Count, std::vector<std::uint8_t>& Out) {
  Out.resize(static_cast<std::size_t>(Count));
  if (Out.empty()) return true;
  const std::size_t buffered = std::min(Ahead(), Out.size());
  std::memcpy(Out.data(), Data + Off, buffered);
  Off += buffered;
  std::size_t done = buffered;
  if (done < Out.size()) {
    BufStart += static_cast<std::int64_t>(Len);
    Off = Len = 0;
    while (done < Out.size()) {
      const std::size_t got = Source.Read(Out.data() + done, Out.size() - done);
      if (got == 0) break;
      done += got;
    }
    BufStart += static_cast<std::int64_t>(done - buffered);
  }
  return done == Out.size();
}
