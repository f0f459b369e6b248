/*
 * Reads typed values from a stream for the old file layouts and turns a failed read into an
 * exception, so callers need no checks of their own. Lengths and counts taken from the file go
 * through HasAhead before they are relied on.
 */
#include "files/raw_field_reader.h"

#include <cstring>

#include "files/zlib_stream.h"

void TRawFieldReader::Fail(const char* What) { throw TRawReadError(What); }

// A plain stream knows what remains, while the inflater has to decode ahead to find out. A
// negative Count is refused here, before Block casts it to an unsigned size.
bool TRawFieldReader::HasAhead(std::int64_t Count) {
  if (Count < 0) return false;
  if (Inflater != nullptr) return Inflater->EnsureAvailable(Count) >= Count;
  return S->Remaining() >= Count;
}

void TRawFieldReader::Bytes(void* Buffer, std::size_t Count) {
  if (!S->ReadExact(Buffer, Count)) Fail("old file: data ends early");
}

std::uint8_t TRawFieldReader::U8() {
  std::uint8_t v = 0;
  if (!S->ReadU8(v)) Fail("old file: data ends early");
  return v;
}

std::int16_t TRawFieldReader::I16() {
  std::int16_t v = 0;
  if (!S->ReadI16(v)) Fail("old file: data ends early");
  return v;
}

std::int32_t TRawFieldReader::I32() {
  std::int32_t v = 0;
  if (!S->ReadI32(v)) Fail("old file: data ends early");
  return v;
}

double TRawFieldReader::F32() {
  float v = 0;
  if (!S->ReadF32(v)) Fail("old file: data ends early");
  return v;
}

double TRawFieldReader::F64() {
  double v = 0;
  if (!S->ReadF64(v)) Fail("old file: data ends early");
  return v;
}

void TRawFieldReader::Skip(std::int64_t Count) {
  if (!HasAhead(Count) || !S->Skip(Count)) Fail("old file: data ends early");
}

std::vector<std::uint8_t> TRawFieldReader::Block(std::int64_t Count) {
  if (!HasAhead(Count)) Fail("old file: data ends early");
  std::vector<std::uint8_t> data(static_cast<std::size_t>(Count));
  Bytes(data.data(), data.size());
  return data;
}

std::string TRawFieldReader::ShortText(int Room) {
  std::uint8_t buf[256] = {};
  const std::uint8_t length = U8();
  // The whole field is consumed whatever the length byte says, which keeps the next field in step.
  // Room may be at most 256, the size of buf; with Room 10, a length of 25 gives 10 characters.
  Bytes(buf, static_cast<std::size_t>(Room));
  const int n = length < Room ? length : Room;
  std::string text(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
  return text;
}

std::string TRawFieldReader::CountedText() {
  const std::int32_t length = I32();
  if (length < 0 || !HasAhead(length)) Fail("old file: bad text length");
  std::string text(static_cast<std::size_t>(length), '\0');
  Bytes(text.data(), text.size());
  // Drops the closing zero and whatever stands behind it.
  const std::size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  return text;
}

std::int32_t TRawFieldReader::Count(std::int64_t MinBytes, std::int64_t Limit) {
  const std::int32_t n = I32();
  if (n < 0 || n > Limit) Fail("old file: bad count");
  // Widened to 64 bits before multiplying, so the product cannot wrap at 32: 1000 entries of 8
  // bytes need 8000 bytes ahead.
  if (!HasAhead(static_cast<std::int64_t>(n) * MinBytes)) Fail("old file: count beyond the data");
  return n;
}
