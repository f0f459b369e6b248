/*
 * Turns the bytes of a plain drawing file into a ConvDrawing. A buffered cursor supplies the
 * bytes, the code in front of each item fixes the size and form of its value, and a small state
 * machine of section, record and current index decides which table the value lands in. An index
 * item selects or creates a record, and the items after it fill that record's fields, so order in
 * the file carries meaning. Once the items are read, even partly, unused records are squeezed out
 * and only then are vertex runs given their shared attributes.
 */
#include "sxfconv/core/conv_kvd_file.h"

#include <algorithm>
#include <cstring>

#include "platform/file_stream.h"
#include "platform/stream.h"
#include "sxfconv/core/conv_helpers.h"

namespace sxfconv {

namespace {

// One item as read: the code and its value in the form the code fixes.
struct TItem {
  // One TItem is reused for the whole file and ReadItem sets only the member that belongs to the
  // code. The others still hold values of earlier items, so a case must read the member its code
  // range fills: i for 150, d for 10, text for 2.
  std::uint16_t code = 0;
  std::int64_t i = 0;  // int16, int32 and byte values
  double d = 0;
  std::string text;
  std::uint8_t u8() const { return static_cast<std::uint8_t>(i); }
  std::int16_t i16() const { return static_cast<std::int16_t>(i); }
  std::int32_t i32() const { return static_cast<std::int32_t>(i); }
};

// The file's bytes through a window of their own, refilled in large reads: a drawing
// of a few hundred thousand elements holds millions of items, and a virtual stream
// call per field would cost more than everything else the reader does.
class TByteCursor {
public:
  // The window matches what is left of the stream, but is at least 16 bytes, enough for any
  // fixed-size value even at the end, and at most 1 MiB.
  explicit TByteCursor(TStream& S)
      : S(S), Buf(static_cast<std::size_t>(std::clamp<std::int64_t>(S.Remaining(), 16, 1 << 20))) {}

  // True when N bytes lie ahead (reading them in as needed).
  bool Need(std::size_t N) {
    // Subtracting is sound because Off never passes Len. With Off 10, Len 16 and N 8, the 6 unread
    // bytes move to the front, Off becomes 0 and the read continues behind them. On false nothing
    // has been consumed, though the window may have shifted.
    if (Len - Off >= N) return true;
    if (Off > 0) {
      std::memmove(Buf.data(), Buf.data() + Off, Len - Off);
      Len -= Off;
      Off = 0;
    }
    // Only a Take longer than the window gets here, such as a large pool block. Callers compare
    // the length with Remaining() first, so a damaged length cannot force a huge buffer.
    if (Buf.size() < N) Buf.resize(N);
    while (Len < N) {
      // A read may deliver less than asked for, so the loop goes on until N bytes are there or the
      // stream gives none. It asks for the whole free window, not just N, to keep stream calls
      // rare.
      const std::size_t got = S.Read(Buf.data() + Len, Buf.size() - Len);
      if (got == 0) return false;
      Len += got;
    }
    return true;
  }
  // Counts the unread part of the window as well: the stream alone has already moved past those
  // bytes.
  std::int64_t Remaining() const { return static_cast<std::int64_t>(Len - Off) + S.Remaining(); }
  template <typename T>
  bool Get(T& V) {
    if (!Need(sizeof V)) return false;
    std::memcpy(&V, Buf.data() + Off, sizeof V);  // little-endian, as the format
    Off += sizeof V;
    return true;
  }
  bool Take(std::size_t N, std::string& Out) {
    if (!Need(N)) return false;
    Out.assign(reinterpret_cast<const char*>(Buf.data() + Off), N);
    Off += N;
    return true;
  }
  bool Take(std::size_t N, std::vector<std::uint8_t>& Out) {
    if (!Need(N)) return false;
    Out.assign(Buf.data() + Off, Buf.data() + Off + N);
    Off += N;
    return true;
  }
  // Uses up the window first and leaves the rest to the stream. Skipping 100 bytes with 30
  // buffered moves Off by 30 and the stream by 70; the window is then empty, so the next Need
  // reads from the right place.
  bool Skip(std::int64_t N) {
    if (N < 0 || N > Remaining()) return false;
    const std::size_t here = std::min<std::size_t>(static_cast<std::size_t>(N), Len - Off);
    Off += here;
    return S.Skip(N - static_cast<std::int64_t>(here));
  }

private:
  TStream& S;
  std::vector<std::uint8_t> Buf;
  std::size_t Off = 0, Len = 0;
};

// The smallest element record (item 100 and its int32): a bound on how many records a
// file of its size can describe, so that a damaged index never allocates more.
constexpr std::int64_t MinItemBytes = 6;
// An element as a writer puts it (index, id, mark, kind, layer, colour, its modes and
// width) takes at least this many bytes; a guess of the element count from it.
constexpr std::int64_t MinElementBytes = 40;
// Caps the up-front reservation at 1048576 elements, which the 40-byte guess reaches at 40 MiB of
// remaining data. Larger drawings still load; their array just grows again.
constexpr std::int64_t MaxReservedElements = 1 << 20;
// Adds up to 132 bytes, so a file of 13200 bytes gives MaxHatchings = 101.
constexpr std::int64_t MinHatchingBytes = 6 + 6 + 3 + 3 + 10 * 10 + 2 * 7;

// 0, 1, 2 or 3 for the modes that are kept; anything else follows the layer.
std::uint8_t UseMode(std::uint8_t V) { return V == 0 || V == 1 || V == 3 ? V : 2; }

// Holds the reading position within the format: section, record and the current index of each
// table. The Apply methods only change the drawing and this state; bytes are consumed by ReadItem
// and ReadText alone.
class TKvdExportReader {
public:
  // Build this after the 17-byte header has been read, since the cursor starts at the stream's
  // present position. The limits come from the full file size: 600 bytes give MaxIndex = 101.
  TKvdExportReader(TStream& File, ConvDrawing& D)
      : F(File), D(D), MaxIndex(File.Size() / MinItemBytes + 1), MaxHatchings(File.Size() / MinHatchingBytes + 1) {}

  // True once section 99 was reached.
  bool ReadItems();

private:
  bool ReadItem(TItem& I);
  bool ReadText(std::string& Text);
  void Apply(const TItem& I);
  void ApplyHeader(const TItem& I);
  void ApplyTables(const TItem& I);
  void ApplyBlock(const TItem& I);
  void ApplyArea(const TItem& I);
  void ApplyHatching(const TItem& I);
  // Makes record N exist and current; false means the index is beyond what the file could
  // describe.
  bool ApplyElementIndex(ConvRecords<ConvEntity>& Recs, std::int64_t N);
  void ApplyEntityItem(const TItem& I);
  void ApplyGeometry(ConvEntity& E, const TItem& I);

  TByteCursor F;
  ConvDrawing& D;
  const std::int64_t MaxIndex, MaxHatchings;
  std::int32_t Section = 0, Record = 0;
  // -1 means no entry is selected: items that need one are dropped until a valid index item
  // arrives. Hatchings are numbered from 1, so CurHatching uses 0 for that.
  std::int32_t CurLayer = -1, CurLineType = -1, CurValue = -1, CurPen = -1, CurStyle = -1;
  std::int64_t CurBlock = -1, CurArea = -1, CurHatching = 0;
  // Table and index are kept rather than a pointer to the element, because the array can move when
  // it grows.
  ConvRecords<ConvEntity>* CurRecs = nullptr;  // the array of the current element
  std::int32_t CurElement = 0;
  // Stays in force until the next 440; the raw data items 650 to 699 carry no length of their own
  // and rely on it.
  std::uint32_t SkipLength = 0;  // the last item 440
  bool Failed = false;           // a damaged item: the file is rejected
};

// Stores at most 260 bytes but always moves past all n of them, so the next item starts at the
// right byte. For n = 300 it takes 261 and skips 39. A negative length, or one beyond the
// remaining bytes, is refused before anything is allocated.
bool TKvdExportReader::ReadText(std::string& Text) {
  std::int32_t n = 0;
  if (!F.Get(n) || n < 0 || n > F.Remaining()) return false;
  // Each text item is read into a buffer of 260 bytes; one byte more shows whether the
  // cut would split a double-byte character.
  const std::size_t keep = std::min<std::size_t>(static_cast<std::size_t>(n), 261);
  if (!F.Take(keep, Text) || !F.Skip(n - static_cast<std::int64_t>(keep))) return false;
  Text.resize(SjisCutLength(Text.data(), Text.size(), 260));
  return true;
}

// The code alone tells how many bytes follow, so an unknown code (550 to 649, or 710 and up)
// cannot be stepped over and ends the reading. The tests depend on their order: c <= 9 means 2 to
// 9 because 0 and 1 are already taken, and c <= 59 means 10 to 59.
bool TKvdExportReader::ReadItem(TItem& I) {
  if (!F.Get(I.code)) return false;
  const std::uint16_t c = I.code;
  if (c <= 1 || (c >= 300 && c <= 349)) {
    std::int16_t v = 0;
    if (!F.Get(v)) return false;
    I.i = v;
  } else if (c <= 9 || (c >= 60 && c <= 99)) {
    if (!ReadText(I.text)) return false;
  } else if (c <= 59 || (c >= 500 && c <= 549)) {
    if (!F.Get(I.d)) return false;
  } else if ((c >= 100 && c <= 149) || (c >= 400 && c <= 499)) {
    std::int32_t v = 0;
    if (!F.Get(v)) return false;
    I.i = v;
    // Taken as unsigned: -1 becomes 4294967295, which Skip refuses unless that many bytes really
    // remain.
    if (c == 440) SkipLength = static_cast<std::uint32_t>(v);
  } else if (c >= 150 && c <= 299) {
    std::uint8_t v = 0;
    if (!F.Get(v)) return false;
    I.i = v;
  } else if (c >= 350 && c <= 399) {
    // Read unsigned, so indexes from item 350 are never negative and need only an upper check.
    // Fields that are signed narrow it again, where 65535 turns into -1.
    std::uint16_t v = 0;
    if (!F.Get(v)) return false;
    I.i = v;
  } else if (c >= 650 && c <= 699) {
    if (!F.Skip(SkipLength)) return false;
  } else if (c >= 700 && c <= 709) {
    std::int32_t n = 0;
    if (!F.Get(n) || n < 0 || n > F.Remaining()) return false;
    std::vector<std::uint8_t> bytes;
    if (!F.Take(static_cast<std::size_t>(n), bytes)) return false;
    ConvStringPool pool;
    // The pool goes into the drawing right here, as TItem has no member for a byte block; the
    // Apply call that follows finds no case for the code.
    ParseStringPool(bytes.data(), bytes.size(), pool);
    D.pool.ids = std::move(pool.ids);
    if (Section == 2 && Record == 9) D.pool.texts = std::move(pool.texts);
  } else {
    return false;  // a code outside the format
  }
  return true;
}

// Succeeds only on reaching section 99. Running out of bytes, section 0 or a damaged item gives
// false, with everything applied so far left in the drawing. Only the header is reset here; the
// tables are used as the caller prepared them.
bool TKvdExportReader::ReadItems() {
  D.header = ConvHeader();
  TItem item;
  while (true) {
    if (!ReadItem(item)) return false;  // the end, or an unknown or damaged item
    if (item.code == 0) {
      Section = item.i32();
      // Record 0 matches no table, so items between a section item and its first record item have
      // no effect.
      Record = 0;
      // Drops the current element, so that items of the new section cannot run on into the last
      // element of the old one.
      CurRecs = nullptr;
      CurElement = 0;
      if (Section == 99) return !Failed;
      if (Section == 0) return false;
      continue;
    }
    if (item.code == 1) {
      Record = item.i32();
      CurRecs = nullptr;
      CurElement = 0;
      continue;
    }
    Apply(item);
    if (Failed) return false;
  }
}

// Block contents (section 3, record 2) and the drawing's elements (section 6, record 1) have the
// same form and share one path; only the target array differs. Items before the first index, or
// after an index of 0 or less, are ignored.
void TKvdExportReader::Apply(const TItem& I) {
  if ((Section == 3 && Record == 2) || (Section == 6 && Record == 1)) {
    ConvRecords<ConvEntity>& recs = Section == 3 ? D.blockContents : D.elements;
    if (I.code == 100) {
      CurRecs = &recs;
      if (!ApplyElementIndex(recs, I.i)) Failed = true;
    } else if (CurRecs != nullptr && CurElement > 0) {
      ApplyEntityItem(I);
    }
    return;
  }
  switch (Section) {
    case 1: ApplyHeader(I); break;
    case 2: ApplyTables(I); break;
    case 3:
      if (Record == 1) ApplyBlock(I);
      break;
    case 4:
      if (Record == 1) ApplyHatching(I);
      break;
    case 5:
      if (Record == 1) ApplyArea(I);
      break;
    default: break;  // hatch elements, pictures and unknown sections are skipped
  }
}

void TKvdExportReader::ApplyHeader(const TItem& I) {
  ConvHeader& h = D.header;
  if (Record == 2) {
    switch (I.code) {
      case 10: h.paperWidth = I.d; break;
      case 20: h.paperHeight = I.d; break;
      case 2: h.paperName = I.text; break;
      case 150: h.orientation = I.u8(); break;
      default: break;
    }
  } else if (Record == 3) {
    if (I.code == 10) h.originX = I.d;
    if (I.code == 20) h.originY = I.d;
  } else if (Record == 4 && I.code == 200) {
    D.frameShown = I.u8();
  }
}

void TKvdExportReader::ApplyTables(const TItem& I) {
  switch (Record) {
    case 1: {
      if (I.code == 350) {
        // An index above 255 selects nothing rather than failing the file, so that layer's items
        // are dropped up to the next 350. The layer table is never enlarged here; the size the
        // caller gave it is the second limit.
        CurLayer = I.i <= 255 ? I.i32() : -1;
        return;
      }
      if (CurLayer < 0 || static_cast<std::size_t>(CurLayer) >= D.layers.size()) return;
      ConvLayer& l = D.layers[static_cast<std::size_t>(CurLayer)];
      switch (I.code) {
        case 200: l.shown = I.u8(); break;
        case 201: l.flag2 = I.u8(); break;
        case 100: l.color = I.i32(); break;
        case 10: l.width = I.d; break;
        case 351: l.lineType = I.i16(); break;
        case 2: l.name = I.text; break;
        default: break;
      }
      return;
    }
    case 2: {
      if (I.code == 350) {
        // Line types count from 1, and lineTypeCount follows the highest index seen: a file with
        // only number 5 gives 5. CurValue is cleared so that a value cannot land in the new type
        // before its own item 150.
        CurLineType = I.i >= 1 && I.i <= ConvLineTypeMax ? I.i32() : -1;
        if (CurLineType > D.lineTypeCount) D.lineTypeCount = CurLineType;
        CurValue = -1;
        return;
      }
      if (CurLineType < 1 || static_cast<std::size_t>(CurLineType) >= D.lineTypes.size()) return;
      ConvLineType& t = D.lineTypes[static_cast<std::size_t>(CurLineType)];
      switch (I.code) {
        case 351: t.number = I.i16(); break;
        case 2: t.name = I.text; break;
        // Item 150 picks the slot and item 100 fills it: 150 = 3 followed by 100 = 250 stores 250
        // in values[2]. The range 1 to 11 keeps the subscript within 0 to 10.
        case 150: CurValue = I.i >= 1 && I.i <= 11 ? I.i32() : -1; break;
        case 100:
          if (CurValue >= 1) t.values[CurValue - 1] = I.i32();
          break;
        case 120: t.stroke = I.i32(); break;
        default: break;
      }
      return;
    }
    case 4: {
      if (I.code == 350) {
        CurPen = I.i <= 255 ? I.i32() : -1;
        return;
      }
      if (CurPen < 0 || static_cast<std::size_t>(CurPen) >= D.pens.size()) return;
      ConvPen& p = D.pens[static_cast<std::size_t>(CurPen)];
      if (I.code == 100) p.color = I.i32();
      if (I.code == 10) p.width = I.d;
      if (I.code == 351) p.lineType = I.i16();
      return;
    }
    case 5: {
      if (I.code == 350) {
        // Text styles start at 1, unlike layers and pens, where 0 is a valid index.
        CurStyle = I.i >= 1 && I.i <= 255 ? I.i32() : -1;
        return;
      }
      if (CurStyle < 1 || static_cast<std::size_t>(CurStyle) >= D.textStyles.size()) return;
      ConvTextStyle& s = D.textStyles[static_cast<std::size_t>(CurStyle)];
      switch (I.code) {
        case 150: s.kind = I.u8(); break;
        case 2: s.fontName = I.text; break;
        case 41: s.size41 = I.d; break;
        case 40: s.size40 = I.d; break;
        case 42: s.size42 = I.d; break;
        default: break;
      }
      return;
    }
    default: return;
  }
}

void TKvdExportReader::ApplyBlock(const TItem& I) {
  if (I.code == 100) {
    CurBlock = I.i;
    if (CurBlock < 0) return;
    // Tested before the resize, so the table never grows beyond what the file's size can account
    // for. Unlike a layer index out of range, this rejects the file.
    if (CurBlock > MaxIndex) {
      Failed = true;
      return;
    }
    // The index is used directly as the subscript: index 5 in an empty table makes 6 entries, the
    // ones before it default blocks. Blocks left with id 0 are removed at the end of the read.
    if (static_cast<std::size_t>(CurBlock) >= D.blocks.size()) D.blocks.resize(static_cast<std::size_t>(CurBlock) + 1);
    return;
  }
  if (CurBlock < 0 || static_cast<std::size_t>(CurBlock) >= D.blocks.size()) return;
  ConvBlock& b = D.blocks[static_cast<std::size_t>(CurBlock)];
  switch (I.code) {
    case 400: b.id = I.i32(); break;
    case 200: b.external = I.u8(); break;
    case 10: b.baseX = I.d; break;
    case 20: b.baseY = I.d; break;
    // The same rule as UseMode: 0, 1 and 3 are kept, anything else becomes 2.
    case 150: b.mode = I.u8() == 0 || I.u8() == 1 || I.u8() == 3 ? I.u8() : 2; break;
    case 151: b.byte151 = I.u8(); break;
    case 2: b.name = I.text; break;
    default: break;
  }
}

void TKvdExportReader::ApplyArea(const TItem& I) {
  if (I.code == 100) {
    CurArea = I.i;
    if (CurArea < 0) return;
    if (CurArea > MaxIndex) {
      Failed = true;
      return;
    }
    // areaCount is the highest index, not the number of entries: index 3 gives areaCount 3 and at
    // least 4 slots, 0 to 3. A smaller index later on leaves both alone.
    if (CurArea > D.areaCount) D.areaCount = static_cast<std::int32_t>(CurArea);
    if (D.areas.size() <= static_cast<std::size_t>(D.areaCount)) D.areas.resize(static_cast<std::size_t>(D.areaCount) + 1);
    return;
  }
  if (CurArea < 0 || static_cast<std::size_t>(CurArea) >= D.areas.size()) return;
  ConvArea& a = D.areas[static_cast<std::size_t>(CurArea)];
  switch (I.code) {
    case 140: a.code = I.i32(); break;
    case 60: a.name = I.text; break;
    case 350: a.word1 = static_cast<std::uint16_t>(I.i); break;
    case 351: a.word2 = static_cast<std::uint16_t>(I.i); break;
    // Items 360 and 101 set the same field, the first with at most 65535 and the second with a
    // full int32. If a record has both, the later one stands.
    case 360: a.scaleDenominator = I.i32(); break;
    case 101: a.scaleDenominator = I.i32(); break;
    case 40: a.scale = I.d; break;
    case 10: a.left = I.d; break;
    case 20: a.bottom = I.d; break;
    case 11: a.width = I.d; break;
    case 21: a.height = I.d; break;
    case 30: a.real30 = I.d; break;
    case 12: a.originX = I.d; break;
    case 22: a.originY = I.d; break;
    case 13: a.real13 = I.d; break;
    case 23: a.real23 = I.d; break;
    case 200: a.visible = I.u8(); break;
    default: break;
  }
}

void TKvdExportReader::ApplyHatching(const TItem& I) {
  if (I.code == 100) {
    CurHatching = I.i;
    // No more hatchings than the file could write whole (every one takes its index, id,
    // two bytes, ten reals and two texts); one beyond is left out, as nothing needs it.
    if (CurHatching < 1 || CurHatching > MaxHatchings) {
      // Deselects instead of failing: the items of this hatching are skipped and the rest of the
      // file is still read.
      CurHatching = 0;
      return;
    }
    ConvRecords<ConvHatch>& h = D.hatchings;
    if (CurHatching > h.count) {
      const std::int32_t n = static_cast<std::int32_t>(CurHatching);
      if (n > h.Capacity()) h.items.resize(static_cast<std::size_t>(ConvGrowCapacity(n + 1)) + 1);
      // Fills every index up to n, not only n itself, as a file may leave numbers out. With count
      // 2 and index 5, records 3, 4 and 5 become defaults. An index within the count selects the
      // existing record without clearing it.
      for (std::int32_t k = h.count + 1; k <= n; ++k) h[k] = ConvHatch();
      h.count = n;
    }
    return;
  }
  if (CurHatching < 1 || CurHatching > D.hatchings.count) return;
  ConvHatch& h = D.hatchings[static_cast<std::int32_t>(CurHatching)];
  switch (I.code) {
    case 400: h.id = I.i32(); break;
    case 150: h.byte150 = I.u8(); break;
    case 151: h.byte151 = I.u8(); break;
    case 30: h.d30 = I.d; break;
    case 31: h.d31 = I.d; break;
    case 10: h.d10 = I.d; break;
    case 20: h.d20 = I.d; break;
    case 11: h.d11 = I.d; break;
    case 21: h.d21 = I.d; break;
    case 12: h.d12 = I.d; break;
    case 22: h.d22 = I.d; break;
    case 40: h.d40 = I.d; break;
    case 41: h.d41 = I.d; break;
    case 2: h.text2 = I.text; break;
    case 3: h.text3 = I.text; break;
    default: break;
  }
}

bool TKvdExportReader::ApplyElementIndex(ConvRecords<ConvEntity>& Recs, std::int64_t N) {
  // Cleared first, so that a refused index, 0 or a negative one leaves no element to write to.
  CurElement = 0;
  if (N > MaxIndex) return false;  // more records than the file could describe
  if (N >= Recs.count) {
    const std::int32_t n = static_cast<std::int32_t>(N);
    if (n > Recs.Capacity()) {
      // Room, once, for as many elements as the rest of the file can hold at the size of
      // the smallest real one: address space only until records arrive, so the array
      // is not copied to fresh memory at every doubling.
      if (Recs.items.capacity() < 64) {
        // With 4000000 bytes left the guess is 100000 elements. Taking the larger of guess and n
        // below keeps the reservation from falling short of the index just read.
        const std::int64_t guess = std::min<std::int64_t>(F.Remaining() / MinElementBytes, MaxReservedElements);
        Recs.items.reserve(static_cast<std::size_t>(std::max<std::int64_t>(guess, n)) + 33);
      }
      Recs.items.resize(static_cast<std::size_t>(ConvGrowCapacity(n + 1)) + 1);
    }
    for (std::int32_t i = Recs.count + 1; i <= n; ++i) {
      InitConvEntity(Recs[i]);
      // Indexes the file skips remain Gap records, which PackEntities keeps although their id is
      // 0. With count 10 and index 13, records 11 to 13 start as gaps, and 13 stops being one when
      // its item 150 arrives.
      Recs[i].kind = ConvKind::Gap;
    }
    Recs.count = n;
  }
  if (N > 0) CurElement = static_cast<std::int32_t>(N);
  return true;
}

// Handles the codes that mean the same for every kind and passes the rest to ApplyGeometry. A code
// added here is hidden from the geometry of all kinds, so it must not be one they use.
void TKvdExportReader::ApplyEntityItem(const TItem& I) {
  ConvEntity& e = (*CurRecs)[CurElement];
  ConvAttr& a = e.attr;
  ConvBox& b = e.box;
  switch (I.code) {
    case 400: e.id = I.i32(); return;
    case 401: e.blockId = I.i32(); return;
    case 402: e.auxId = I.i32(); return;
    // Must come before the geometry items: while the kind is still Gap, ApplyGeometry drops them.
    case 150: SetConvKind(e, I.u8()); return;  // the geometry that follows starts from the kind's defaults
    case 250: e.mark = I.u8(); return;
    case 151: b.area = I.u8(); return;
    case 152: b.baseType = I.u8(); return;
    // Each real of the box also sets select, so one of them is enough to mark the element; the
    // byte items 151 and 152 do not.
    case 510: b.baseX = I.d, a.select = 1; return;
    case 520: b.baseY = I.d, a.select = 1; return;
    case 511: b.originX = I.d, a.select = 1; return;
    case 521: b.originY = I.d, a.select = 1; return;
    case 512: b.width = I.d, a.select = 1; return;
    case 522: b.height = I.d, a.select = 1; return;
    case 530: b.angle = I.d, a.select = 1; return;
    case 153: a.area = I.u8(); return;
    case 101: a.int1 = I.i32(); return;
    case 500: a.real1 = I.d; return;
    case 154: a.byte1 = I.u8(); return;
    case 102: a.groupId = I.i32(); return;
    case 350: a.short1 = I.i16(); return;
    case 351: a.short2 = I.i16(); return;
    case 352: a.lineType = I.i16(); return;
    case 155:
    case 156:
    case 157:
    case 158:
    // Codes 155 to 159 map to styleBytes[0] to styleBytes[4].
    case 159: a.styleBytes[I.code - 155] = I.u8(); return;
    // Writes the same field as item 352, from a byte instead of a 16-bit value; the later item
    // wins.
    case 190: a.lineType = I.u8(); return;
    case 191: a.pen = I.u8(); return;
    case 192: a.filled = I.u8(); return;
    case 193: a.layer = I.u8(); return;
    case 103: a.lineColor = I.i32(); return;
    case 104: a.fillColor = I.i32(); return;
    case 105: a.color3 = I.i32(); return;
    case 194: a.lineColorMode = UseMode(I.u8()); return;
    case 195: a.fillColorMode = UseMode(I.u8()); return;
    case 196: a.color3Mode = UseMode(I.u8()); return;
    case 197: a.widthMode = UseMode(I.u8()); return;
    case 501: a.lineWidth = I.d; return;
    case 198: a.opacity = I.u8() > 100 ? 100 : I.u8(); return;
    default: ApplyGeometry(e, I); return;
  }
}

// The same code means different things by kind: 10 is x for a point but the centre's x for a
// circle. Codes a kind does not know are ignored, so extra items do no harm to the read.
void TKvdExportReader::ApplyGeometry(ConvEntity& E, const TItem& I) {
  const double d = I.d;
  // Line and arc end marks 0 to 13 are kept and all others become 1, so 14 reads as 1.
  auto mark = [](std::uint8_t V) -> std::uint8_t { return V < 14 ? V : 1; };
  switch (E.kind) {
    case ConvKind::Point: {
      ConvPointGeo& g = E.geo.point;
      switch (I.code) {
        case 10: g.x = d; break;
        case 20: g.y = d; break;
        case 30: g.z = d; break;
        case 40: g.angle = d; break;
        case 50: g.size = d; break;
        // Markers outside 1 to 6 become 0.
        case 160: g.marker = I.u8() >= 1 && I.u8() <= 6 ? I.u8() : 0; break;
        default: break;
      }
      return;
    }
    case ConvKind::Line: {
      ConvLineGeo& g = E.geo.line;
      switch (I.code) {
        case 10: g.x1 = d; break;
        case 20: g.y1 = d; break;
        case 30: g.z1 = d; break;
        case 11: g.x2 = d; break;
        case 21: g.y2 = d; break;
        case 31: g.z2 = d; break;
        case 50: g.startMarkSize = d; break;
        case 51: g.endMarkSize = d; break;
        case 160: g.startMark = mark(I.u8()); break;
        case 170: g.endMark = mark(I.u8()); break;
        case 210: g.endFlag = I.u8(); break;
        default: break;
      }
      return;
    }
    case ConvKind::Circle:
    case ConvKind::Arc: {
      ConvCircleGeo& g = E.geo.circle;
      switch (I.code) {
        case 10: g.cx = d; break;
        case 20: g.cy = d; break;
        case 30: g.cz = d; break;
        case 40: g.radius = d; break;
        case 41: g.startAngle = d; break;
        case 42: g.endAngle = d; break;
        case 43: g.rotation = d; break;
        case 44: g.ratio = d; break;
        case 50: g.startMarkSize = d; break;
        case 51: g.endMarkSize = d; break;
        case 160: g.startMark = mark(I.u8()); break;
        case 170: g.endMark = mark(I.u8()); break;
        case 210: g.endFlag = I.u8(); break;
        default: break;
      }
      return;
    }
    case ConvKind::Text: {
      ConvTextGeo& g = E.geo.text;
      switch (I.code) {
        case 10: g.x = d; break;
        case 20: g.y = d; break;
        case 30: g.z = d; break;
        case 11: g.x2 = d; break;
        case 21: g.y2 = d; break;
        case 40: g.angle = d; break;
        case 41: g.height = d; break;
        case 42: g.charWidth = d; break;
        case 43: g.spacing = d; break;
        case 44: g.real44 = d; break;
        case 45: g.real45 = d; break;
        case 46: g.real46 = d; break;
        case 50: g.real50 = d; break;
        case 160: g.byte160 = I.u8(); break;
        case 170: g.byte170 = I.u8(); break;
        case 171: g.vertical = I.u8(); break;
        case 180: g.baseType = I.u8(); break;
        case 210: g.flag1 = I.u8(); break;
        case 211: g.flag2 = I.u8(); break;
        case 212: g.flag3 = I.u8(); break;
        case 110: g.fontId = I.i32(); break;
        case 111: g.textId = I.i32(); break;
        default: break;
      }
      return;
    }
    case ConvKind::Vertex: {
      ConvVertexGeo& g = E.geo.vertex;
      switch (I.code) {
        case 10: g.x = d; break;
        case 20: g.y = d; break;
        case 30: g.z = d; break;
        case 11: g.inX = d; break;
        case 21: g.inY = d; break;
        case 12: g.outX = d; break;
        case 22: g.outY = d; break;
        case 13: g.real13 = d; break;
        case 23: g.real23 = d; break;
        case 40: g.real40 = d; break;
        // Kept as read; InheritRunAttributes takes a value of 2 or more as the end of a run.
        case 160: g.vertexFlag = I.u8(); break;
        case 161: g.byte161 = I.u8(); break;
        case 162: g.byte162 = I.u8(); break;
        default: break;
      }
      return;
    }
    case ConvKind::Insert: {
      ConvInsertGeo& g = E.geo.insert;
      switch (I.code) {
        case 10: g.x = d; break;
        case 20: g.y = d; break;
        case 11: g.pitch1 = d; break;
        case 21: g.pitch2 = d; break;
        case 40: g.scaleX = d; break;
        case 41: g.scaleY = d; break;
        case 110: g.count1 = I.i32(); break;
        case 120: g.count2 = I.i32(); break;
        case 410: g.blockRef = I.i32(); break;
        default: break;
      }
      return;
    }
    case ConvKind::Kind11: {
      ConvKind11Geo& g = E.geo.kind11;
      switch (I.code) {
        case 10: g.d10 = d; break;
        case 20: g.d20 = d; break;
        case 30: g.d30 = d; break;
        case 40: g.d40 = d; break;
        case 50: g.d50 = d; break;
        case 210: g.flag = I.u8(); break;
        case 410: g.ref = I.i32(); break;
        default: break;
      }
      return;
    }
    default: return;  // rectangles, ovals and images keep the geometry of a new record
  }
}

}  // namespace

// Appends to texts and ids together, so equal positions belong to the same entry. The bytes "12",
// 8, "a?0b", 13, 10 give id 12 and text "a?b". Bytes after the last 10 form no entry.
void ParseStringPool(const std::uint8_t* Bytes, std::size_t N, ConvStringPool& Pool) {
  Pool.Clear();
  std::size_t start = 0;
  for (std::size_t lf = 0; lf < N; ++lf) {
    if (Bytes[lf] != 10) continue;
    const std::size_t begin = start;
    start = lf + 1;
    if (lf == begin) continue;  // two line feeds in a row: no entry between them
    // The drawing program ends every entry with 13, 10; texts escape their own 13s, so
    // a 13 before the line feed is that ending and any other byte belongs to the text.
    const std::size_t end = Bytes[lf - 1] == 13 ? lf - 1 : lf;
    // Without a separator sep ends up at end: the whole piece is searched for the id and the text
    // stays empty. A piece holding only a 13 gives an entry with id 0 and no text.
    std::size_t sep = begin;
    while (sep < end && Bytes[sep] != 8) ++sep;
    // The id: the number at the piece's start, or at the first later byte before the
    // separator where one is not 0.
    std::int32_t id = 0;
    // "x12" gives 0 at its first byte and 12 at the second, which ends the search. The digit loop
    // stops as soon as v exceeds 2147483647, so the 64-bit sum cannot overflow.
    for (std::size_t k = begin; k < sep && id == 0; ++k) {
      std::int64_t v = 0;
      for (std::size_t j = k; j < sep && Bytes[j] >= '0' && Bytes[j] <= '9' && v <= 2147483647; ++j)
        v = v * 10 + (Bytes[j] - '0');
      id = v <= 2147483647 ? static_cast<std::int32_t>(v) : 0;
    }
    std::string text;
    for (std::size_t k = sep + 1; k < end; ++k) {
      const char c = static_cast<char>(Bytes[k]);
      if (c != '?') {
        text += c;
        continue;
      }
      // A '?' with nothing after it is dropped. So is a pair whose second byte is not 0 to 4, both
      // bytes of it.
      if (k + 1 >= end) break;
      const char e = static_cast<char>(Bytes[++k]);
      if (e == '0') text += '?';
      else if (e == '1') break;  // a zero byte ends the text
      else if (e == '2') text += '\x08';
      else if (e == '3') text += '\n';
      else if (e == '4') text += '\r';
    }
    Pool.texts.push_back(std::move(text));
    Pool.ids.push_back(id);
  }
}

// The file keeps a run's attributes on its first vertex only: every later vertex of
// the run takes them from the one before it, as the drawing program reads them, so
// that the run's area, line type, pen and fill are those of the whole run.
void InheritRunAttributes(ConvRecords<ConvEntity>& Elements) {
  // Goes upwards so that attributes pass along the chain: 2 takes from 1, then 3 from the updated
  // 2. With vertex flags 0, 0, 2, 0, vertices 2 and 3 get those of 1, while 4 starts a new run and
  // keeps its own.
  for (std::int32_t i = 2; i <= Elements.count; ++i) {
    ConvEntity& e = Elements[i];
    const ConvEntity& prev = Elements[i - 1];
    if (e.kind != ConvKind::Vertex || prev.kind != ConvKind::Vertex || prev.geo.vertex.vertexFlag >= 2) continue;
    // select tells whether this element had box items of its own, so it is not inherited.
    const std::int32_t select = e.attr.select;
    e.attr = prev.attr;
    e.attr.select = select;
  }
}

// Works in place: kept never exceeds i, so no record is overwritten before it has been looked at.
// Ids 5, 0, 7 become 5, 7 with count 2. Only count shrinks; the storage stays.
void PackEntities(ConvRecords<ConvEntity>& Elements) {
  std::int32_t kept = 0;
  for (std::int32_t i = 1; i <= Elements.count; ++i) {
    if (Elements[i].id == 0 && Elements[i].kind != ConvKind::Gap) continue;
    if (++kept != i) Elements[kept] = Elements[i];
  }
  Elements.count = kept;
}

// Reads the 17-byte header (1 + 7 + 4 + 4 + 1) and then the items. The length byte and lengthField
// are only stepped over. A bad magic or version gives NotDrawing, while a header that breaks off
// after the version gives Damaged. All these early returns leave Drawing untouched.
std::int32_t ReadKvdForExport(TStream& File, ConvDrawing& Drawing) {
  std::uint8_t length = 0;
  char magic[7];
  if (!File.ReadU8(length) || !File.ReadExact(magic, 7) || std::memcmp(magic, "Kivado.", 7) != 0)
    return KvdExport::NotDrawing;
  std::int32_t version = 0, lengthField = 0;
  if (!File.ReadI32(version) || version < 1000 || version > 1999) return KvdExport::NotDrawing;
  std::uint8_t compressed = 0;
  if (!File.ReadI32(lengthField) || !File.ReadU8(compressed)) return KvdExport::Damaged;
  if (compressed != 0) return KvdExport::Compressed;
  // The cursor reads ahead in large pieces, so from here on the position of File says nothing
  // about how far the items were read.
  TKvdExportReader reader(File, Drawing);
  const bool complete = reader.ReadItems();
  ConvHeader& h = Drawing.header;
  // Written as !(x > 0) so that a NaN is caught along with zero and negative sizes. One bad side
  // replaces both: 420 by 0 becomes 297 by 210. This and the steps below also run after a failed
  // read, so a partial drawing is tidied the same way.
  if (!(h.paperWidth > 0) || !(h.paperHeight > 0)) h.paperWidth = 297, h.paperHeight = 210;
  // Packing has to precede the inheritance, which looks only at the record directly before: a
  // dropped record between two vertices would otherwise cut their run in two.
  PackEntities(Drawing.elements);
  PackEntities(Drawing.blockContents);
  InheritRunAttributes(Drawing.elements);
  InheritRunAttributes(Drawing.blockContents);
  std::size_t kept = 0;
  // Closes the holes left by unused indexes, keeping the order. A block's position may change
  // here, so file indexes are no longer valid afterwards.
  for (std::size_t i = 0; i < Drawing.blocks.size(); ++i)
    if (Drawing.blocks[i].id != 0) Drawing.blocks[kept++] = Drawing.blocks[i];
  Drawing.blocks.resize(kept);
  return complete ? KvdExport::Ok : KvdExport::Damaged;
}

// Adds only the NoFile result; every other code comes from the stream version.
std::int32_t ReadKvdForExport(const std::string& Path, ConvDrawing& Drawing) {
  TFileStream file(Path, TFileMode::OpenRead);
  if (!file.IsOpen()) return KvdExport::NoFile;
  return ReadKvdForExport(file, Drawing);
}

}  // namespace sxfconv
