#include "files/kvd_item_cursor.h"

#include <algorithm>
#include <cstring>

#include "files/zlib_stream.h"
#include "model/records/pchar_stream.h"
#include "model/records/string_pool.h"
#include "model/records/tagged_item.h"

namespace {

constexpr std::size_t cBufferSize = 256 * 1024;
// The longest item but a string pool: code, text length, 256 text bytes.
constexpr std::size_t cLongestItem = 2 + 4 + MaxPCharTextBytes + 1;
constexpr std::size_t cFirstInflateRead = 16 * 1024;

std::uint16_t Le16(const std::uint8_t* P) { return static_cast<std::uint16_t>(P[0] | P[1] << 8); }
std::uint32_t Le32(const std::uint8_t* P) {
  return static_cast<std::uint32_t>(P[0]) | static_cast<std::uint32_t>(P[1]) << 8 |
         static_cast<std::uint32_t>(P[2]) << 16 | static_cast<std::uint32_t>(P[3]) << 24;
}

// Fixed-width values decode without a branch per value form: each code < 710 has its
// width and the way its bytes become Int or Real; codes from 710 up hold nothing the
// format knows. The table stays in the first-level cache.
enum class TForm : std::uint8_t { Unsigned, Signed, Boolean, Double, Single, Special };
struct TValueForm {
  std::uint8_t Width = 0;
  TForm Form = TForm::Special;
};
constexpr std::uint16_t cFirstRejectedCode = 710;

TValueForm FormOf(TTagKind Kind) {
  switch (Kind) {
    case TTagKind::Word16:
    case TTagKind::UInt16: return {2, TForm::Unsigned};
    case TTagKind::Int16: return {2, TForm::Signed};
    case TTagKind::Float64:
    case TTagKind::Float64Late: return {8, TForm::Double};
    case TTagKind::Float32: return {4, TForm::Single};
    case TTagKind::Int32: return {4, TForm::Signed};
    case TTagKind::UInt32: return {4, TForm::Unsigned};
    case TTagKind::UInt8: return {1, TForm::Unsigned};
    case TTagKind::Int8: return {1, TForm::Signed};
    case TTagKind::Boolean: return {1, TForm::Boolean};
    case TTagKind::NoValue: return {0, TForm::Unsigned};
    default: return {0, TForm::Special};  // texts, the string pool, rejected codes
  }
}

struct TFormTable {
  TValueForm Forms[cFirstRejectedCode];
  TFormTable() {
    for (std::uint16_t c = 0; c < cFirstRejectedCode; ++c) Forms[c] = FormOf(TagKindOf(c));
  }
  TValueForm operator[](std::uint16_t Code) const { return Code < cFirstRejectedCode ? Forms[Code] : TValueForm(); }
};
const TFormTable cForms;

constexpr std::uint64_t cWidthMask[9] = {0, 0xFF, 0xFFFF, 0, 0xFFFFFFFFull, 0, 0, 0, ~0ull};
// Bytes kept behind the data in the buffer, so an 8-byte load at any value stays inside.
constexpr std::size_t cSlack = 8;

}  // namespace

namespace {

// A plain source's size is known: a small file (a preview, a parts file) needs no
// buffer of the full size, which would cost more to clear than to read the file.
std::size_t InitialBufferSize(TStream& Source, const TInflateStream* Inflater) {
  if (Inflater != nullptr) return cBufferSize + cSlack;
  const std::int64_t rest = std::max<std::int64_t>(Source.Remaining(), 0);
  return static_cast<std::size_t>(std::min<std::int64_t>(rest + cLongestItem, cBufferSize)) + cSlack;
}

}  // namespace

TKvdItemCursor::TKvdItemCursor(TStream& Source, TInflateStream* Inflater)
    : Source(Source),
      Inflater(Inflater),
      Buf(InitialBufferSize(Source, Inflater)),
      BufStart(Source.Position()),
      ReadChunk(Inflater != nullptr ? cFirstInflateRead : cBufferSize) {}

std::size_t TKvdItemCursor::Fill(std::size_t Count) {
  if (Ahead() >= Count) return Ahead();
  if (Off > 0) {
    std::memmove(Buf.data(), Buf.data() + Off, Ahead());
    BufStart += static_cast<std::int64_t>(Off);
    Len -= Off;
    Off = 0;
  }
  while (Len < Count && !SourceEnded) {
    if (Buf.size() - Len < cLongestItem + cSlack) Buf.resize(std::max(Buf.size() * 2, Len + cBufferSize + cSlack));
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
    const auto count = static_cast<std::int32_t>(Le32(Buf.data() + Off));
    if (count > 0) wanted += static_cast<std::size_t>(count);
  }
  Fill(wanted);
  TReadOnlyMemoryStream pool(Buf.data() + Off, std::min(Ahead(), wanted));
  const bool ok = LoadStrPool(StrPool, pool);
  Off += static_cast<std::size_t>(pool.Position());
  return ok;
}

bool TKvdItemCursor::Next(TKvdItem& Item) {
  Item.Code = 0;
  if (Ahead() < cLongestItem) Fill(cLongestItem);
  const std::uint8_t* p = Buf.data() + Off;
  const std::uint8_t* end = Buf.data() + Len;
  if (end - p < 2) return false;
  const std::uint16_t code = Le16(p);
  p += 2;
  Item.Code = code;
  const TValueForm form = cForms[code];
  if (form.Form == TForm::Special) return SpecialItem(p, end, Item);
  if (end - p < form.Width) return false;
  std::uint64_t raw;
  std::memcpy(&raw, p, 8);  // little-endian, as the file; the buffer's slack covers the bytes beyond
  raw &= cWidthMask[form.Width];
  // Every reading of the bytes is formed and the right one selected, without a jump
  // on the form (the forms of consecutive items follow no pattern a predictor learns).
  const int unused = (64 - 8 * form.Width) & 63;
  const std::int64_t extended = static_cast<std::int64_t>(raw << unused) >> unused;
  float single;
  const auto low = static_cast<std::uint32_t>(raw);
  std::memcpy(&single, &low, 4);
  double asDouble;
  std::memcpy(&asDouble, &raw, 8);
  const bool isReal = form.Form == TForm::Double || form.Form == TForm::Single;
  std::int64_t value = form.Form == TForm::Signed ? extended : static_cast<std::int64_t>(raw);
  value = form.Form == TForm::Boolean ? (raw != 0) : value;
  value = isReal ? 0 : value;
  double real = form.Form == TForm::Double ? asDouble : static_cast<double>(single);
  real = isReal ? real : 0.0;
  Item.Int = value;
  Item.Real = real;
  Off = static_cast<std::size_t>(p + form.Width - Buf.data());
  return true;
}

bool TKvdItemCursor::SpecialItem(const std::uint8_t* P, const std::uint8_t* End, TKvdItem& Item) {
  Item.Int = 0;
  Item.Real = 0;
  switch (TagKindOf(Item.Code)) {
    case TTagKind::String:
    case TTagKind::ShortString:
      if (!ReadText(P, End, Item)) return false;
      Off = static_cast<std::size_t>(P - Buf.data());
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
  std::memcpy(Out.data(), Buf.data() + Off, buffered);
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
