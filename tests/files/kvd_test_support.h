#pragma once
// Shared helpers of the native drawing file tests: reading a saved file back the way
// the loader does, listing the items of a plain main part, building a drawing that
// uses every field, and comparing records through their packed byte form.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "files/kvd_document.h"
#include "files/kvd_format.h"
#include "files/kvd_items.h"
#include "files/kvd_reader.h"
#include "files/zlib_stream.h"
#include "model/records/cad_rec_bytes.h"
#include "platform/file_stream.h"
#include "support/test_support.h"

namespace kvtest {

// How a compressed main part is inflated: as the loader does (a whole read in one
// go, a header or summary read through bounded buffers), or always through bounded
// buffers.
enum class TInflateWay { AsTheLoader, Bounded };

// Reads the main part from a stream holding a whole drawing file.
inline bool ReadKvdStream(TStream& File, const std::string& FileName, const TKvdDrawingRefs& Refs,
                          const TKvdReadOptions& Options = TKvdReadOptions(), TKvdReadOutcome* Outcome = nullptr,
                          TInflateWay Way = TInflateWay::AsTheLoader) {
  TKvdReadOutcome local;
  TKvdReadOutcome& out = Outcome != nullptr ? *Outcome : local;
  TKvdFileHeader header;
  if (!ReadKvdFileHeader(File, header)) return false;
  if (!header.Compressed) return ReadKvdMainPart(File, nullptr, FileName, Refs, Options, out);
  const bool whole = Way == TInflateWay::AsTheLoader && !Options.HeaderOnly && !Options.SummaryOnly;
  TInflateStream inflate(File, whole ? KvdMainPartBytes(header) : -1);
  return ReadKvdMainPart(File, &inflate, FileName, Refs, Options, out);
}

inline bool LoadKvd(const std::string& FileName, TKvdDrawingStore& Into,
                    const TKvdReadOptions& Options = TKvdReadOptions(), TKvdReadOutcome* Outcome = nullptr,
                    TInflateWay Way = TInflateWay::AsTheLoader) {
  TFileStream file(FileName, TFileMode::OpenRead);
  if (!file.IsOpen()) return false;
  return ReadKvdStream(file, FileName, Into.Refs(), Options, Outcome, Way);
}

inline bool LoadKvdBytes(const std::string& Bytes, TKvdDrawingStore& Into,
                         const TKvdReadOptions& Options = TKvdReadOptions(), TKvdReadOutcome* Outcome = nullptr) {
  TReadOnlyMemoryStream file(Bytes.data(), Bytes.size());
  return ReadKvdStream(file, "C:\\drawings\\memory.kvd", Into.Refs(), Options, Outcome);
}

// One item of a plain main part with where it stands.
struct TListedItem {
  std::uint16_t Section = 0;
  std::uint16_t Group = 0;
  std::int64_t Index = -1;  // the last index item of the group (350 in the tables)
  TKvdItem Item;
  std::int64_t End = 0;     // file offset right after the item
};

// The items of an uncompressed file (main part and trailer), read with the item
// layer alone; the picture data after item 650 is stepped over.
inline std::vector<TListedItem> ListItems(const std::string& FileBytes) {
  std::vector<TListedItem> items;
  TReadOnlyMemoryStream s(FileBytes.data(), FileBytes.size());
  s.SetPosition(KvdMainPartOffset);
  TListedItem cur;
  std::uint32_t dataLength = 0;
  while (ReadKvdItem(s, cur.Item)) {
    const std::uint16_t code = cur.Item.Code;
    if (code == 0) {
      cur.Section = cur.Item.U16();
      cur.Group = 0;
      cur.Index = -1;
    } else if (code == 1) {
      cur.Group = cur.Item.U16();
      cur.Index = -1;
    } else if (code == (cur.Section == 2 ? 350 : 100)) {
      cur.Index = cur.Item.Int;
    } else if (code == 440) {
      dataLength = cur.Item.U32();
    }
    cur.End = s.Position();
    items.push_back(cur);
    if (code == 650) s.Skip(dataLength);
    if (code == 0 && cur.Section == 99) break;
  }
  return items;
}

// Codes of the items of one entry, in file order.
inline std::vector<std::uint16_t> EntryCodes(const std::vector<TListedItem>& Items, std::uint16_t Section,
                                             std::uint16_t Group, std::int64_t Index) {
  std::vector<std::uint16_t> codes;
  for (const TListedItem& i : Items)
    if (i.Section == Section && i.Group == Group && i.Index == Index) codes.push_back(i.Item.Code);
  return codes;
}

inline bool HasCode(const std::vector<std::uint16_t>& Codes, std::uint16_t Code) {
  for (std::uint16_t c : Codes)
    if (c == Code) return true;
  return false;
}

inline std::string PackedRec(const TCadRec& Rec) {
  TMemoryStream s;
  WriteCadRec(s, Rec);
  return ToHex(s.Bytes());
}

inline std::string FileBytes(const std::string& ProgramPath) {
  TFileStream f(ProgramPath, TFileMode::OpenRead);
  std::string bytes(static_cast<std::size_t>(f.Size()), '\0');
  if (!bytes.empty()) f.ReadExact(&bytes[0], bytes.size());
  return bytes;
}

// A main part built item by item (for files no writer of ours produces).
class TMainPartBuilder {
public:
  TMainPartBuilder() : W(S) {}
  TKvdItemWriter& operator->() { return W; }
  TKvdItemWriter& Items() { return W; }
  // The whole file: an uncompressed header, then the items.
  std::string File() const {
    std::string f(reinterpret_cast<const char*>(KvdMagic), sizeof KvdMagic);
    f += std::string("\xE8\x03\x00\x00\x00\x00\x00\x00\x00", 9);
    f.append(reinterpret_cast<const char*>(S.Bytes().data()), S.Bytes().size());
    return f;
  }
  // The same with the items as one zlib stream, then Trailer as it stands.
  std::string CompressedFile(const std::string& Trailer = std::string()) const {
    TMemoryStream out;
    out.WriteExact(KvdMagic, sizeof KvdMagic);
    out.WriteI32(KvdVersion);
    out.WriteI32(static_cast<std::int32_t>(S.Size()) - KvdLengthFieldBias);
    out.WriteU8(1);
    TDeflateStream z(out);
    z.WriteExact(S.Bytes().data(), S.Bytes().size());
    z.Finish();
    std::string f(out.Bytes().begin(), out.Bytes().end());
    return f + Trailer;
  }

private:
  TMemoryStream S;
  TKvdItemWriter W;
};

}  // namespace kvtest
