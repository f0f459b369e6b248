/*
 * Turns single items of the native drawing file, a 16-bit code followed by its value, into
 * TKvdItem on reading and back into bytes on writing. Reading goes through the generic tagged item
 * layer and flattens its variant into Int, Real or Text. Writing gathers fixed-width items in a
 * pending buffer when their code stores the value unchanged, and hands the rest to the item layer.
 * Both routes end in the same stream, so the buffer is emptied before the item layer writes.
 */
#include "files/kvd_items.h"

#include <cstring>
#include <variant>

#include "files/kvd_item_cursor.h"
#include "foundation/sjis_string.h"
#include "model/records/pchar_stream.h"
#include "model/records/tagged_item.h"
#include "platform/file_stream.h"

// Text is assigned only by text codes, so after another item it still holds the previous text;
// Code tells which field counts.
bool ReadKvdItem(TStream& Stream, TKvdItem& Item) {
  TTaggedValue value;
  Item.Int = 0;
  Item.Real = 0;
  const bool ok = ReadStreamTaggedItem(Stream, Item.Code, value);
  if (!ok) return false;
  switch (TagKindOf(Item.Code)) {
    case TTagKind::String:
    case TTagKind::ShortString: Item.Text = std::move(std::get<std::string>(value)); break;
    case TTagKind::Float64:
    case TTagKind::Float64Late: Item.Real = std::get<double>(value); break;
    case TTagKind::Float32: Item.Real = std::get<float>(value); break;
    case TTagKind::Word16:
    case TTagKind::UInt16: Item.Int = std::get<std::uint16_t>(value); break;
    case TTagKind::Int32: Item.Int = std::get<std::int32_t>(value); break;
    case TTagKind::UInt8: Item.Int = std::get<std::uint8_t>(value); break;
    case TTagKind::Boolean: Item.Int = std::get<bool>(value) ? 1 : 0; break;
    case TTagKind::Int8: Item.Int = std::get<std::int8_t>(value); break;
    case TTagKind::Int16: Item.Int = std::get<std::int16_t>(value); break;
    // Int is 64 bits wide, so 4294967295 stays positive here, while the same bytes under an Int32
    // code give -1.
    case TTagKind::UInt32: Item.Int = std::get<std::uint32_t>(value); break;
    case TTagKind::NoValue:
    case TTagKind::StringPool: Item.Int = 0; break;
    case TTagKind::Rejected: return false;
  }
  return true;
}

namespace {

// A number item whose value goes into the file as it is (the code's width and form
// are the value's own) takes the short way; other pairs of value and code convert
// through the item layer.
TKvdValueForm FormOfCode(std::uint16_t Code) {
  // Codes from 710 up get the default form, Special with width 0, which fails each short-way test
  // and so leads to PutConverted.
  return Code < cKvdFirstRejectedCode ? KvdValueForms[Code] : TKvdValueForm();
}

bool IsIntegerForm(TKvdValueForm F, std::size_t Width) {
  return F.Width == Width && (F.Reading == TKvdValueReading::Unsigned || F.Reading == TKvdValueReading::Signed);
}

}  // namespace

// A failed write is swallowed here, so a caller that must know whether its last items reached the
// stream calls Flush itself first.
TKvdItemWriter::~TKvdItemWriter() {
  try {
    Flush();
  } catch (const EInOutError&) {
    // Only a save that failed before its own Flush ends here with bytes left: its
    // error is already on its way, and the file it wrote is not committed.
  }
}

void TKvdItemWriter::Flush() {
  if (PendingLen == 0) return;
  const std::size_t n = PendingLen;
  // Cleared before the write, so that after a failure the destructor's Flush finds nothing and
  // does not send the same bytes again.
  PendingLen = 0;
  if (!S.WriteExact(Pending, n)) throw EInOutError("drawing file: write failed");
}

void TKvdItemWriter::PutRaw(std::uint16_t Code, std::uint64_t Bits, std::size_t Width) {
  if (PendingLen + 2 + Width > sizeof Pending) Flush();
  std::uint8_t* bytes = Pending + PendingLen;
  bytes[0] = static_cast<std::uint8_t>(Code);
  bytes[1] = static_cast<std::uint8_t>(Code >> 8);
  // Low byte first, as the cursor's Le16 and Le32 expect: Int with -2 passes 0xFFFFFFFE and stores
  // FE FF FF FF.
  for (std::size_t i = 0; i < Width; ++i) bytes[2 + i] = static_cast<std::uint8_t>(Bits >> (8 * i));
  PendingLen += 2 + Width;
  if (!Buffered) Flush();
}

void TKvdItemWriter::PutConverted(std::uint16_t Code, const TTaggedValue& V) {
  // Buffered items come earlier in the file, so they must go out before the item layer writes to
  // the stream directly.
  Flush();
  if (!WriteTaggedItem(S, Code, V)) throw EInOutError("drawing file: write failed");
}

void TKvdItemWriter::Word(std::uint16_t Code, std::uint16_t V) {
  if (IsIntegerForm(FormOfCode(Code), 2)) return PutRaw(Code, V, 2);
  PutConverted(Code, V);
}
void TKvdItemWriter::Text(std::uint16_t Code, const std::string& V) { PutConverted(Code, KvdItemText(V)); }
void TKvdItemWriter::Real(std::uint16_t Code, double V) {
  if (FormOfCode(Code).Reading == TKvdValueReading::Double) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &V, 8);
    return PutRaw(Code, bits, 8);
  }
  PutConverted(Code, V);
}
void TKvdItemWriter::Int(std::uint16_t Code, std::int32_t V) {
  const TKvdValueForm f = FormOfCode(Code);
  if (f.Width == 4 && f.Reading == TKvdValueReading::Signed) return PutRaw(Code, static_cast<std::uint32_t>(V), 4);
  PutConverted(Code, V);
}
void TKvdItemWriter::Byte(std::uint16_t Code, std::uint8_t V) {
  if (IsIntegerForm(FormOfCode(Code), 1)) return PutRaw(Code, V, 1);
  PutConverted(Code, V);
}
void TKvdItemWriter::Bool(std::uint16_t Code, bool V) {
  if (FormOfCode(Code).Reading == TKvdValueReading::Boolean) return PutRaw(Code, V ? 1 : 0, 1);
  PutConverted(Code, V);
}
void TKvdItemWriter::SByte(std::uint16_t Code, std::int8_t V) {
  if (IsIntegerForm(FormOfCode(Code), 1)) return PutRaw(Code, static_cast<std::uint8_t>(V), 1);
  PutConverted(Code, V);
}
void TKvdItemWriter::UInt(std::uint16_t Code, std::uint32_t V) {
  const TKvdValueForm f = FormOfCode(Code);
  if (f.Width == 4 && f.Reading == TKvdValueReading::Unsigned) return PutRaw(Code, V, 4);
  PutConverted(Code, V);
}
void TKvdItemWriter::Bare(std::uint16_t Code) { PutConverted(Code, std::monostate()); }

std::string KvdItemText(const std::string& S) {
  std::size_t len = std::strlen(S.c_str());
  if (len <= MaxPCharTextBytes) return len == S.size() ? S : S.substr(0, len);
  // Walk characters so that a double-byte character is never split.
  std::size_t cut = 0;
  // The walk starts at the front because a trail byte can look like a lead byte or a plain letter,
  // so the bytes at the limit alone do not show where a character begins.
  while (cut < len) {
    const std::size_t step =
        IsSjisLeadByte(static_cast<unsigned char>(S[cut])) && cut + 1 < len &&
                IsSjisTrailByte(static_cast<unsigned char>(S[cut + 1]))
            ? 2
            : 1;
    // With a limit of M bytes, a pair starting at M - 1 would end at M + 1, so it is dropped whole
    // and M - 1 bytes remain.
    if (cut + step > MaxPCharTextBytes) break;
    cut += step;
  }
  return S.substr(0, cut);
}
