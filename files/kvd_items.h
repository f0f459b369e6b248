#pragma once
// Item access for the native drawing file's tagged main part: one decoded item with
// its value in the form its code's range gives, and a writer that turns a failed
// write into the platform's input/output error. Both go through the tagged item
// layer (model/tagged_item.h), which owns the encoding.

#include <cstdint>
#include <string>

#include "model/records/tagged_item.h"
#include "platform/stream.h"

// One item read from the main part. Int and Real hold 0 when the value is not of
// their form; Text is set by text items only.
struct TKvdItem {
  std::uint16_t Code = 0;
  std::int64_t Int = 0;  // every integer range; Booleans as 0 and 1
  double Real = 0;       // 10..59, 450..499, 500..549
  std::string Text;      // 2..9 and 60..99 (at most 255 bytes)

  std::int32_t I32() const { return static_cast<std::int32_t>(Int); }
  std::uint32_t U32() const { return static_cast<std::uint32_t>(Int); }
  std::uint16_t U16() const { return static_cast<std::uint16_t>(Int); }
  std::uint8_t U8() const { return static_cast<std::uint8_t>(Int); }
  bool Bool() const { return Int != 0; }
};

// Reads one item and converts its value by the code's range. False when the data ends
// (Code is then 0), a text length is damaged, or the code lies in no range the format
// uses (550..649, 710 and up; Code holds it). A string pool item (700..709) has
// reloaded the program-wide StrPool; its damaged id line throws std::invalid_argument.
bool ReadKvdItem(TStream& Stream, TKvdItem& Item);

// Writes items; any write the stream refuses throws EInOutError, so a writer can
// build a whole section without checking every item. A buffered writer gathers the
// number items in a small buffer of its own and hands them to the stream in large
// writes (a drawing's save writes millions of them); Flush must then come before the
// stream is used otherwise or its position is read, and a refusal throws there.
class TKvdItemWriter {
public:
  explicit TKvdItemWriter(TStream& S, bool Buffered = false) : S(S), Buffered(Buffered) {}
  // Hands on what is still buffered, as far as the stream takes it (a save that ends
  // here without its Flush has failed already).
  ~TKvdItemWriter();
  TKvdItemWriter(const TKvdItemWriter&) = delete;
  TKvdItemWriter& operator=(const TKvdItemWriter&) = delete;

  void Word(std::uint16_t Code, std::uint16_t V);  // 0, 1 and 350..399
  void Text(std::uint16_t Code, const std::string& V);
  void Real(std::uint16_t Code, double V);
  void Int(std::uint16_t Code, std::int32_t V);
  void Byte(std::uint16_t Code, std::uint8_t V);
  void Bool(std::uint16_t Code, bool V);
  void SByte(std::uint16_t Code, std::int8_t V);
  void UInt(std::uint16_t Code, std::uint32_t V);
  void Bare(std::uint16_t Code);  // 650..699, and 700..709 (the program-wide StrPool)

  void Flush();
  TStream& Stream() {
    Flush();
    return S;
  }

private:
  // An item whose value goes into the file as it is: code and Width value bytes.
  void PutRaw(std::uint16_t Code, std::uint64_t Bits, std::size_t Width);
  // Any other item, through the item layer's conversions.
  void PutConverted(std::uint16_t Code, const TTaggedValue& V);

  TStream& S;
  bool Buffered;
  std::size_t PendingLen = 0;
  std::uint8_t Pending[4096];
};

// A text as an item can carry it: at most 255 bytes, cut before a double-byte
// character that would not fit whole, and ended at its first zero byte.
std::string KvdItemText(const std::string& S);
