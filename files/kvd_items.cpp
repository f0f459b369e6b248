#include "files/kvd_items.h"

#include <cstring>
#include <variant>

#include "foundation/sjis_string.h"
#include "model/records/pchar_stream.h"
#include "model/records/tagged_item.h"
#include "platform/file_stream.h"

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
    case TTagKind::UInt32: Item.Int = std::get<std::uint32_t>(value); break;
    case TTagKind::NoValue:
    case TTagKind::StringPool: Item.Int = 0; break;
    case TTagKind::Rejected: return false;
  }
  return true;
}

namespace {

void Put(TStream& S, std::uint16_t Code, const TTaggedValue& V) {
  if (!WriteTaggedItem(S, Code, V)) throw EInOutError("drawing file: write failed");
}

}  // namespace

void TKvdItemWriter::Word(std::uint16_t Code, std::uint16_t V) { Put(S, Code, V); }
void TKvdItemWriter::Text(std::uint16_t Code, const std::string& V) { Put(S, Code, KvdItemText(V)); }
void TKvdItemWriter::Real(std::uint16_t Code, double V) { Put(S, Code, V); }
void TKvdItemWriter::Int(std::uint16_t Code, std::int32_t V) { Put(S, Code, V); }
void TKvdItemWriter::Byte(std::uint16_t Code, std::uint8_t V) { Put(S, Code, V); }
void TKvdItemWriter::Bool(std::uint16_t Code, bool V) { Put(S, Code, V); }
void TKvdItemWriter::SByte(std::uint16_t Code, std::int8_t V) { Put(S, Code, V); }
void TKvdItemWriter::UInt(std::uint16_t Code, std::uint32_t V) { Put(S, Code, V); }
void TKvdItemWriter::Bare(std::uint16_t Code) { Put(S, Code, std::monostate()); }

std::string KvdItemText(const std::string& S) {
  std::size_t len = std::strlen(S.c_str());
  if (len <= MaxPCharTextBytes) return len == S.size() ? S : S.substr(0, len);
  // Walk characters so that a double-byte character is never split.
  std::size_t cut = 0;
  while (cut < len) {
    const std::size_t step =
        IsSjisLeadByte(static_cast<unsigned char>(S[cut])) && cut + 1 < len &&
                IsSjisTrailByte(static_cast<unsigned char>(S[cut + 1]))
            ? 2
            : 1;
    if (cut + step > MaxPCharTextBytes) break;
    cut += step;
  }
  return S.substr(0, cut);
}
