/*
 * Keeps one drawing in memory between an open and a close and passes its records to or from a
 * caller through untyped pointers. Opened for reading, the whole file is parsed at once, and later
 * calls only move cursors over the tables, the assemblies and the features of the current
 * assembly. Opened for writing, each record is copied, checked and appended to the drawing, and
 * the target file is produced at the close. Features belong to the assembly begun last, so an
 * assembly call must come before them. Errors leave a code and two texts in the session, to be
 * fetched separately.
 */
#include "sxfconv/sxflib/sxf_session.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/atomic_file.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/large_blocks.h"
#include "platform/sjis_bytes.h"
#include "sxfconv/sxflib/sxf_files.h"

namespace sxflib {

namespace {

constexpr double kMaxReal = 1.0e15;  // the value range of the description, section 2.2

// Copies Text into a 256-byte message buffer, cut at a character boundary.
void SetMessage(char (&Buffer)[256], const std::string& Text) {
  // Counts whole characters up to 255 bytes, leaving one for the terminator. With 254 single-byte
  // characters followed by a two-byte one, 254 + 2 exceeds 255, so the cut falls at 254 and no
  // half character remains. A lone lead byte at the very end counts as two and takes in the
  // string's own terminator, which is readable.
  std::size_t n = 0;
  while (n < Text.size()) {
    const std::size_t len = IsSjisLeadByte(static_cast<unsigned char>(Text[n])) ? 2 : 1;
    if (n + len > 255) break;
    n += len;
  }
  std::memcpy(Buffer, Text.data(), n);
  Buffer[n] = 0;
}

// A null pointer gives an empty string, and at most 256 bytes are looked at, so an unterminated
// buffer is not followed further.
std::string SafeText(const char* Text) { return Text ? std::string(Text, strnlen(Text, 256)) : std::string(); }

// Checks the values of a record the caller hands to a write: reals finite and in range,
// list sizes equal to their counts, counts in their ranges, texts the form can hold.
class TValueCheck {
public:
  // The form matters to the text check alone: the same record may pass for one form and be refused
  // for the other.
  explicit TValueCheck(bool Sfc) : sfc(Sfc) {}
  bool ok = true;
  std::string why;

  // Plain integers pass here because their ranges depend on the field; codes and counts are tested
  // by CheckCodes, CheckFeature and the write methods.
  void Int(const std::int32_t&) {}
  void OpenFlag(const std::int32_t& X) {
    if (X != 0 && X != 1) Bad("開閉区分が0か1ではありません");
  }
  void Real(const double& X) {
    // The limit itself is refused: 1.0e15 fails, and so do infinities and NaN.
    if (!std::isfinite(X) || std::fabs(X) >= kMaxReal) Bad("実数が範囲外です");
  }
  void Text(const char (&Field)[SxfTextSize]) {
    // A feature comment ends at "*/": such a text cannot stand in a feature comment file.
    if (sfc && FieldText(Field).find("*/") != std::string_view::npos) Bad("「*/」を含む文字列は書けません");
  }
  void RealList(const std::vector<double>& Xs, std::int32_t Count) {
    // The negative test comes first, since the cast to size_t would turn -1 into a huge size.
    // Lists are compared with their counts so that code trusting the count stays inside the
    // vector.
    if (Count < 0 || Count > SxfMaxListSize || Xs.size() != static_cast<std::size_t>(Count))
      return Bad("点数と座標の個数が一致しません");
    for (double x : Xs) Real(x);
  }
  void IntList(const std::vector<std::int32_t>& Xs, std::int32_t Count) {
    if (Count < 0 || Count > SxfMaxListSize || Xs.size() != static_cast<std::size_t>(Count))
      Bad("個数とリストの長さが一致しません");
  }
  void RealArray(const double* Xs, int Room, std::int32_t Count) {
    if (Count < 0 || Count > Room) return Bad("個数が範囲外です");
    // Only the first Count values are looked at; the rest of the fixed array may hold anything.
    for (std::int32_t i = 0; i < Count; ++i) Real(Xs[i]);
  }
  void HatchLines(const SxfHatchLine* Lines, std::int32_t Count) {
    if (Count < 1 || Count > 4) return Bad("ハッチングのパターン数が1～4ではありません");
    for (std::int32_t i = 0; i < Count; ++i)
      for (double v : {Lines[i].startX, Lines[i].startY, Lines[i].spacing, Lines[i].angle}) Real(v);
  }

private:
  // Keeps the first reason found, so the message names the earliest bad field although the visit
  // goes on through the remaining ones.
  void Bad(const char* What) {
    if (ok) why = What;
    ok = false;
  }
  bool sfc;
};

// Runs the record's own Visit with the checker. The const_cast is there because Visit is called on
// a non-const record, while the checker only reads what it is given. Why is overwritten on success
// too, with an empty string, and CheckCodes depends on that.
template <class R> bool CheckValues(const R& Rec, bool Sfc, std::string& Why) {
  TValueCheck c(Sfc);
  const_cast<R&>(Rec).Visit(c);
  Why = c.why;
  return c.ok;
}

bool ReadWholeFile(const std::string& Path, std::vector<char, TRecyclingAllocator<char>>& Bytes,
                   std::int64_t MaxBytes) {
  TFileStream f(Path, TFileMode::OpenRead);
  // Files above MaxBytes are refused before any memory is taken for them. An empty file counts as
  // read, leaving it to the parser to judge the empty text.
  if (!f.IsOpen() || f.Size() < 0 || f.Size() > MaxBytes) return false;
  Bytes.resize(static_cast<std::size_t>(f.Size()));
  return Bytes.empty() || f.ReadExact(Bytes.data(), Bytes.size());
}

bool InRange(std::int32_t V, std::int32_t Lo, std::int32_t Hi) { return V >= Lo && V <= Hi; }

// With KV_SXF_KEEP_WRITTEN naming a folder, every file written is copied into it under a
// name of its own, for a checker of the written files to read afterwards (the test
// suites set it; nothing else does).
void KeepWrittenCopy(const std::string& Path) {
  const char* folder = std::getenv("KV_SXF_KEEP_WRITTEN");
  // An unset or empty variable turns the copying off. A copy that cannot be read back or written
  // does not change the result of the close.
  if (!folder || !*folder) return;
  static int serial = 0;
  std::vector<std::uint8_t> bytes;
  if (!ReadFileBytes(Path, bytes, std::int64_t(1) << 30)) return;
  const std::size_t dot = Path.rfind('.');
  const std::string ext = dot == std::string::npos ? std::string() : Path.substr(dot);
  // Each loaded copy of the library counts its own files: the counter's address keeps
  // their names apart.
  const std::string copy = std::string(folder) + "/" +
                           std::to_string(reinterpret_cast<std::uintptr_t>(&serial) % 1000003u) + "_" +
                           std::to_string(++serial) + ext;
  WriteFileBytes(copy, bytes.data(), bytes.size());
}

// The codes of the feature's head, where it has one.
bool CheckCodes(const SxfFeatureRec& F, std::string& Why) {
  // Reports success by Why being empty, so Why must be empty on entry; CheckFeature ensures this
  // by calling CheckValues first. The tests are chained, so only the first bad code is named.
  auto head = [&](std::int32_t L, std::int32_t C, std::int32_t T, std::int32_t W) {
    if (!InRange(L, 0, SxfMaxLayers)) Why = "レイヤコードが範囲外です";
    else if (!InRange(C, 0, 256)) Why = "色コードが範囲外です";
    else if (!InRange(T, 0, 32)) Why = "線種コードが範囲外です";
    else if (!InRange(W, 0, 16)) Why = "線幅コードが範囲外です";
    return Why.empty();
  };
  return std::visit(
      [&](const auto& R) {
        using T = std::decay_t<decltype(R)>;
        // Kinds without a colour, line type or line width pass 0 for it, which lies in each range
        // and so cannot fail.
        if constexpr (std::is_same_v<T, SxfPointMarkerRec> || std::is_same_v<T, SxfTextRec> ||
                      std::is_same_v<T, SxfFillColourRec>)
          return head(R.layer, R.color, 0, 0);
        else if constexpr (std::is_same_v<T, SxfExternalSymbolRec> || std::is_same_v<T, SxfFillTilesRec>)
          return head(R.layer, R.color, 0, 0);
        else if constexpr (std::is_same_v<T, SxfFillHatchRec> || std::is_same_v<T, SxfExternalHatchRec> ||
                           std::is_same_v<T, SxfLocateRec>)
          return head(R.layer, 0, 0, 0);
        else
          return head(R.layer, R.color, R.lineType, R.lineWidth);
      },
      F);
}

// Returns a pointer into F, valid only as long as F is, or null for a kind that has no boundary.
const SxfBoundary* BoundaryOf(const SxfFeatureRec& F) {
  if (auto* r = std::get_if<SxfFillColourRec>(&F)) return &r->b;
  if (auto* r = std::get_if<SxfFillHatchRec>(&F)) return &r->b;
  if (auto* r = std::get_if<SxfFillTilesRec>(&F)) return &r->b;
  if (auto* r = std::get_if<SxfExternalHatchRec>(&F)) return &r->b;
  return nullptr;
}

// The cast is unchecked: Record must really point to an R, which rests on the caller naming the
// kind that matches its record.
template <class R> SxfFeatureRec CopyAs(const void* Record) {
  return SxfFeatureRec(std::in_place_type<R>, *static_cast<const R*>(Record));
}

SxfFeatureRec CopyFeature(SxfKind Kind, const void* Record) {
  switch (Kind) {
    case SxfKind::PointMarker: return CopyAs<SxfPointMarkerRec>(Record);
    case SxfKind::Line: return CopyAs<SxfLineRec>(Record);
    case SxfKind::Circle: return CopyAs<SxfCircleRec>(Record);
    case SxfKind::Arc: return CopyAs<SxfArcRec>(Record);
    case SxfKind::Ellipse: return CopyAs<SxfEllipseRec>(Record);
    case SxfKind::EllipseArc: return CopyAs<SxfEllipseArcRec>(Record);
    case SxfKind::Polyline: return CopyAs<SxfPolylineRec>(Record);
    case SxfKind::Spline: return CopyAs<SxfSplineRec>(Record);
    case SxfKind::Text: return CopyAs<SxfTextRec>(Record);
    case SxfKind::Label: return CopyAs<SxfLabelRec>(Record);
    case SxfKind::Balloon: return CopyAs<SxfBalloonRec>(Record);
    case SxfKind::LinearDim: return CopyAs<SxfLinearDimRec>(Record);
    case SxfKind::AngularDim: return CopyAs<SxfAngularDimRec>(Record);
    case SxfKind::RadiusDim: return CopyAs<SxfRadiusDimRec>(Record);
    case SxfKind::DiameterDim: return CopyAs<SxfDiameterDimRec>(Record);
    case SxfKind::FillColour: return CopyAs<SxfFillColourRec>(Record);
    case SxfKind::FillHatch: return CopyAs<SxfFillHatchRec>(Record);
    case SxfKind::FillTiles: return CopyAs<SxfFillTilesRec>(Record);
    case SxfKind::ExternalHatch: return CopyAs<SxfExternalHatchRec>(Record);
    case SxfKind::Locate: return CopyAs<SxfLocateRec>(Record);
    case SxfKind::ExternalSymbol: return CopyAs<SxfExternalSymbolRec>(Record);
  }
  return {};
}

// Texts of a record cut to their field (a caller's buffer without a terminator).
template <class R> void TerminateTexts(R& Rec) {
  struct TTerm {
    void Int(std::int32_t&) {}
    void OpenFlag(std::int32_t&) {}
    void Real(double&) {}
    void Text(char (&F)[SxfTextSize]) {
      // The text goes through a separate string because source and destination are the same array.
      const std::string t(FieldText(F));
      CopyText(F, t);
    }
    void RealList(std::vector<double>&, std::int32_t) {}
    void IntList(std::vector<std::int32_t>&, std::int32_t) {}
    void RealArray(double*, int, std::int32_t) {}
    void HatchLines(SxfHatchLine*, std::int32_t) {}
  } t;
  Rec.Visit(t);
}

}  // namespace

// The mask works as a remainder only while the table size is a power of two, which Insert keeps by
// starting at 16 and doubling. The table must not be empty, or the mask would be all ones.
std::size_t SxfDeliveredRecords::Home(const void* Record) const {
  // Records lie at least 8 bytes apart: the bits above those, spread by Fibonacci hashing.
  const std::uint64_t h = (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(Record)) >> 3) *
                          0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(h >> 20) & (entries.size() - 1);
}

// Open addressing with linear probing. At most half the slots are filled, so a probe always meets
// an empty one and ends. A pointer already present gets the new place without being counted twice.
void SxfDeliveredRecords::Insert(void* Record, Place At) {
  if (!Record) return;
  // Grows from 0 to 16 slots at the first record. At 16 slots the ninth record gives 9 * 2 = 18 >
  // 16 and doubles the table to 32.
  if ((count + 1) * 2 > entries.size()) {
    std::vector<Slot> old(std::max<std::size_t>(16, entries.size() * 2));
    old.swap(entries);
    count = 0;
    // Homes depend on the table size, so each record is placed anew and counted again from zero.
    // The nested calls cannot grow the table, as the old records fill at most half of the old
    // size.
    for (const Slot& s : old)
      if (s.record) Insert(s.record, s.at);
  }
  std::size_t i = Home(Record);
  while (entries[i].record && entries[i].record != Record) i = (i + 1) & (entries.size() - 1);
  if (!entries[i].record) ++count;
  entries[i] = {Record, At};
}

bool SxfDeliveredRecords::Take(void* Record, Place& At) {
  // Null marks an empty slot, so searching for it would match one; it is turned away here.
  if (!Record || entries.empty()) return false;
  const std::size_t mask = entries.size() - 1;
  std::size_t i = Home(Record);
  while (entries[i].record != Record) {
    // An empty slot ends the run the record would have been in, so the pointer was not delivered
    // or has been taken already.
    if (!entries[i].record) return false;
    i = (i + 1) & mask;
  }
  At = entries[i].at;
  --count;
  // Backward shift: each following entry of the run moves into the hole unless its
  // home lies (cyclically) after the hole, so no search ever stops short.
  for (std::size_t j = (i + 1) & mask; entries[j].record; j = (j + 1) & mask) {
    const std::size_t home = Home(entries[j].record);
    // Compares how far the entry sits from its home with how far it sits from the hole. With the
    // hole at 15 of 16 slots and an entry at 0, the distance to the hole is 1: a home of 15 also
    // gives 1, so it moves; a home of 0 gives 0, so it stays, since before its home it would not
    // be found.
    if (((j - home) & mask) >= ((j - i) & mask)) {
      entries[i] = entries[j];
      i = j;
    }
  }
  entries[i] = Slot{};
  return true;
}

void SxfDeliveredRecords::clear() {
  entries.clear();
  count = 0;
}

// The drawing keeps the address of this session's own arena, so that address must stay valid as
// long as the drawing does.
SxfSession::SxfSession() { drawing.arena = &arena; }
SxfSession::~SxfSession() = default;

// Replaces the stored code and both texts and returns the code, so callers can return the call
// itself. Neither the state nor the drawing is touched.
int SxfSession::Fail(std::int32_t Code, const std::string& Message, const std::string& Detail) {
  code = Code;
  SetMessage(message, Message);
  SetMessage(detail, Detail);
  return Code;
}

// For calls made in the wrong state or with unusable arguments. The session stays as it was, so
// the caller can go on with a correct call.
int SxfSession::Refuse(const std::string& Detail) {
  Fail(SxfErrNotOpen, "SXFファイルの呼び出し順が正しくありません", Detail);
  return SxfErrNotOpen;
}

int SxfSession::RefuseValue(const std::string& Detail) {
  Fail(SxfErrValue, "SXFファイルに書けない値です", Detail);
  return SxfErrValue;
}

void SxfSession::ClearDrawing() {
  // The records go before the storage they lie in.
  drawing = SxfDrawing();
  arena.Release();
  // The assignment above replaced the arena pointer along with everything else, so it is set again
  // for the next drawing.
  drawing.arena = &arena;
}

// Brings the session back to Closed with nothing held. The delivered places and the current
// assembly point into the drawing, so they must not outlive it. Record pointers the caller still
// has from reading become invalid here, deleted or not.
void SxfSession::Reset() {
  features.clear();
  assemblies.clear();
  ClearDrawing();
  current = nullptr;
  featureNext = 0;
  for (auto& n : tableNext) n = 0;
  for (auto& n : assemblyNext) n = 0;
  for (auto& c : tableCodes) c.clear();
  userWidths = 0;
  state = TState::Closed;
}

int SxfSession::Open(const char* FileName, int Mode, int Level, int Form, const char* Author,
                     const char* Organization, const char* System) {
  try {
    // Tested before Reset, so a second open fails without disturbing the file already open.
    if (state != TState::Closed) return Fail(SxfErrAlreadyOpen, "SXFファイルを開けません", "別のSXFファイルが開いています");
    if (!FileName || (Mode != 0 && Mode != 1) || (Level != 1 && Level != 2) || (Form != 1 && Form != 2))
      return Fail(SxfErrArguments, "SXFファイルを開けません", "開き方の指定が正しくありません");
    Reset();
    path = FileName;
    form = Form;
    // Writing creates no file yet; a missing folder is reported now rather than after the whole
    // drawing has been handed over. For "/out/a.sfc" the slash is at 4, the folder is "/out" and
    // the header's name "a.sfc". A slash at 0 means the root, which needs no test.
    if (Mode == 1) {
      const std::size_t slash = path.find_last_of('/');
      if (slash != std::string::npos && slash > 0 && !DirectoryExists(path.substr(0, slash)))
        return Fail(SxfErrOpenWrite, "SXFファイルを作成できません", "フォルダがありません: " + path);
      drawing.header.level = Level;
      const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
      drawing.header.fileName = path.substr(base);
      drawing.header.author = SafeText(Author);
      drawing.header.organization = SafeText(Organization);
      drawing.header.originatingSystem = SafeText(System);
      state = TState::Writing;
      return 0;
    }
    // The file's bytes in a kept large block when they are many (see SxfArena).
    std::vector<char, TRecyclingAllocator<char>> bytes;
    if (!ReadWholeFile(path, bytes, 1ll << 30))
      return Fail(SxfErrOpenRead, "SXFファイルを開けません", "ファイルを読めません: " + path);
    const std::string_view text(bytes.data(), bytes.size());
    P21Error error;
    // Form 1 is the feature comment form, form 2 the AP202 one. The text view borrows the local
    // buffer, which is gone once this method returns.
    const bool ok = Form == 1 ? ReadSfc(text, drawing, error) : ReadAp202(text, drawing, error);
    if (!ok) {
      // A failed parse may have filled part of the drawing. The state is still Closed here, so the
      // caller can open again without closing.
      ClearDrawing();
      return Fail(SxfErrSyntax, "SXFファイルを読めません", error.Message);
    }
    // The codes are worked out once, in the order of each table's records, so that ReadTable can
    // use one index for both. Slot 0 is unused, as table types start at 1.
    for (int t = 1; t <= 7; ++t) tableCodes[t] = TableCodes(drawing, t);
    state = TState::Reading;
    return 0;
  } catch (const std::exception& e) {
    Reset();
    return Fail(SxfErrInternal, "SXFファイルを開けません", std::string("メモリが足りません: ") + e.what());
  }
}

int SxfSession::Close() {
  try {
    if (state == TState::Closed) return Refuse("SXFファイルが開いていません");
    const bool writing = state == TState::Writing;
    const std::string target = path;
    bool written = true;
    if (writing) {
      // Written piece by piece beside the target and put in its place at the end: a
      // failure anywhere leaves the previous file as it was.
      TAtomicFileWriter out(target);
      const SxfOutput sink = [&out](std::string_view Piece) { return out.WriteExact(Piece.data(), Piece.size()); };
      // The operators stop at the first failure, so Commit is reached only when every piece was
      // written.
      written = out.IsOpen() && (form == 1 ? WriteSfc(drawing, sink) : WriteAp202(drawing, sink)) && out.Commit();
      if (written) KeepWrittenCopy(target);
    }
    // Done whether the write succeeded or not: after a failure the drawing is gone and must be
    // written again from the open on.
    Reset();
    if (!written) return Fail(SxfErrWrite, "SXFファイルを書き込めませんでした", "書き込みに失敗しました: " + target);
    code = 0;
    return 0;
  } catch (const std::exception& e) {
    Reset();
    return Fail(SxfErrInternal, "SXFファイルを書き込めませんでした", std::string("メモリが足りません: ") + e.what());
  }
}

// Copies the next record of one table into the caller's struct, which must be the one belonging to
// Type, and returns its code. Each table has its own cursor, so tables may be read in any order or
// interleaved. With two layers, calls one and two give flag 0 and the third gives flag 1 and
// returns 0.
int SxfSession::ReadTable(int Type, void* Record, int* EndFlag) {
  int dummy = 0;
  int& end = EndFlag ? *EndFlag : dummy;
  end = 1;
  if (state != TState::Reading || !Record || Type < 1 || Type > 7) return Refuse("表を読めません");
  std::size_t& next = tableNext[Type];
  const std::vector<std::int32_t>& codes = tableCodes[Type];
  // The flag turns on with the call after the last record.
  if (next >= codes.size()) return 0;
  end = 0;
  const std::size_t i = next++;
  switch (Type) {
    case SxfTableLayer: *static_cast<SxfLayerRec*>(Record) = drawing.layers[i]; break;
    case SxfTablePreColour: *static_cast<SxfPreColourRec*>(Record) = drawing.preColours[i]; break;
    case SxfTableUserColour: *static_cast<SxfUserColourRec*>(Record) = drawing.userColours[i]; break;
    case SxfTablePreLineType: *static_cast<SxfPreLineTypeRec*>(Record) = drawing.preLineTypes[i]; break;
    case SxfTableUserLineType: *static_cast<SxfUserLineTypeRec*>(Record) = drawing.userLineTypes[i]; break;
    case SxfTableWidth: *static_cast<SxfWidthRec*>(Record) = drawing.widths[i]; break;
    case SxfTableFont: *static_cast<SxfFontRec*>(Record) = drawing.fonts[i]; break;
  }
  // A predefined name the tables do not know has no code: the record is there, its
  // code is 0.
  return codes[i];
}

// Steps to the next assembly of a type and makes it the one ReadNextFeature reads from. Returns
// its position counted from 1, or -1 when there are no more.
int SxfSession::ReadAssembly(int Type, void*& Record, int* EndFlag) {
  int dummy = 0;
  int& end = EndFlag ? *EndFlag : dummy;
  end = 1;
  Record = nullptr;
  if (state != TState::Reading || Type < 1 || Type > 3) return Refuse("アセンブリを読めません");
  try {
    std::vector<SxfAssembly>& list =
        Type == SxfAssemblySheet ? drawing.sheets : Type == SxfAssemblySymbol ? drawing.symbols : drawing.curves;
    std::size_t& next = assemblyNext[Type];
    // Cleared even when the list is at its end, so that a later feature call is refused instead of
    // continuing in the previous assembly.
    current = nullptr;
    featureNext = 0;
    if (next >= list.size()) return -1;
    end = 0;
    const std::size_t i = next++;
    current = &list[i];
    // The caller gets a copy with its own lifetime. It lives on the heap because its address is
    // both what the caller holds and the map key; moving the unique_ptr into the map does not
    // change it.
    auto rec = std::make_unique<TAssemblyRec>();
    if (Type == SxfAssemblySheet) *rec = current->sheet;
    else if (Type == SxfAssemblySymbol) *rec = current->symbol;
    else *rec = current->curve;
    Record = std::visit([](auto& R) -> void* { return &R; }, *rec);
    assemblies[Record] = std::move(rec);
    return static_cast<int>(i + 1);
  } catch (const std::exception&) {
    return Fail(SxfErrInternal, "SXFファイルを読めません", "メモリが足りません");
  }
}

// Delivers the features of the current assembly in order, returning 1 for each and 0 with the flag
// set at the end. Unlike an assembly record, the pointer leads to the drawing's own record, not to
// a copy.
int SxfSession::ReadNextFeature(char* TypeName, void*& Record, int* EndFlag) {
  int dummy = 0;
  int& end = EndFlag ? *EndFlag : dummy;
  end = 1;
  Record = nullptr;
  if (TypeName) TypeName[0] = 0;
  if (state != TState::Reading || !current) return Refuse("フィーチャを読めません（アセンブリを先に読んでください）");
  try {
    if (featureNext >= current->features.size()) return 0;
    end = 0;
    const std::size_t i = featureNext++;
    // Copies without a length, so the caller's buffer must have room for the longest call name and
    // its terminator.
    if (TypeName) std::strcpy(TypeName, KindInfo(current->features.Kind(i)).callName);
    Record = current->features.Pointer(i);
    // Remembers the list and index behind the pointer, which is all DeleteFeature has to go by.
    features.Insert(Record, {&current->features, i});
    return 1;
  } catch (const std::exception&) {
    return Fail(SxfErrInternal, "SXFファイルを読めません", "メモリが足りません");
  }
}

// Only pointers handed out and not yet deleted are accepted; others return 0 and are never
// dereferenced. The type name is ignored because the stored place identifies the record. Taking
// the entry first makes a second delete of the same pointer harmless.
int SxfSession::DeleteFeature(const char*, void*& Record) {
  SxfDeliveredRecords::Place at;
  if (!features.Take(Record, at)) return 0;
  at.list->Release(at.index);
  Record = nullptr;
  return 1;
}

// Frees only the caller's copy. The assembly in the drawing remains, so its features can still be
// read after this.
int SxfSession::DeleteAssembly(int, void*& Record) {
  const auto it = assemblies.find(Record);
  if (it == assemblies.end()) return 0;
  assemblies.erase(it);
  Record = nullptr;
  return 1;
}

// Appends a checked copy and returns the code by which later records refer to it. A full table
// leaves the switch by break and ends in the limit error below; a refused record adds nothing.
int SxfSession::WriteTable(int Type, const void* Record) {
  if (state != TState::Writing || !Record || Type < 1 || Type > 7) return Refuse("表を書けません");
  try {
    SxfDrawing& d = drawing;
    std::string why;
    switch (Type) {
      case SxfTableLayer: {
        if (d.layers.size() >= SxfMaxLayers) break;
        SxfLayerRec r = *static_cast<const SxfLayerRec*>(Record);
        TerminateTexts(r);
        if (!CheckValues(r, form == 1, why)) return RefuseValue(why);
        d.layers.push_back(r);
        return static_cast<int>(d.layers.size());
      }
      case SxfTablePreColour: {
        SxfPreColourRec r = *static_cast<const SxfPreColourRec*>(Record);
        TerminateTexts(r);
        const std::int32_t c = PreColourCode(FieldText(r.name));
        if (!c) return RefuseValue("既定義色の名前ではありません: " + std::string(FieldText(r.name)));
        CopyText(r.name, PreColourName(c));  // the table's own spelling, whatever the case given
        d.preColours.push_back(r);
        return c;
      }
      case SxfTableUserColour: {
        if (d.userColours.size() >= SxfMaxUserColours) break;
        const SxfUserColourRec& r = *static_cast<const SxfUserColourRec*>(Record);
        if (!InRange(r.red, 0, 255) || !InRange(r.green, 0, 255) || !InRange(r.blue, 0, 255))
          return RefuseValue("色の値が0～255ではありません");
        d.userColours.push_back(r);
        // The first 16 codes belong to the predefined colours, so the first user colour gets 17.
        // User line types are numbered the same way.
        return static_cast<int>(16 + d.userColours.size());
      }
      case SxfTablePreLineType: {
        SxfPreLineTypeRec r = *static_cast<const SxfPreLineTypeRec*>(Record);
        TerminateTexts(r);
        const std::int32_t c = PreLineTypeCode(FieldText(r.name));
        if (!c) return RefuseValue("既定義線種の名前ではありません: " + std::string(FieldText(r.name)));
        CopyText(r.name, PreLineTypeName(c));
        d.preLineTypes.push_back(r);
        return c;
      }
      case SxfTableUserLineType: {
        if (d.userLineTypes.size() >= SxfMaxUserLineTypes) break;
        SxfUserLineTypeRec r = *static_cast<const SxfUserLineTypeRec*>(Record);
        TerminateTexts(r);
        if (r.segments < 2 || r.segments > 8 || r.segments % 2 != 0)
          return RefuseValue("線種のピッチ数が2、4、6、8のどれでもありません");
        if (!CheckValues(r, form == 1, why)) return RefuseValue(why);
        d.userLineTypes.push_back(r);
        return static_cast<int>(16 + d.userLineTypes.size());
      }
      case SxfTableWidth: {
        const SxfWidthRec& r = *static_cast<const SxfWidthRec*>(Record);
        // The finiteness test is needed on its own: NaN compares false both with 0 and with the
        // upper limit and would pass them.
        if (!std::isfinite(r.width) || r.width < 0 || r.width >= kMaxReal) return RefuseValue("線幅が範囲外です");
        const std::int32_t standard = StandardWidthCode(r.width);
        // Standard widths share the list but not the limit, hence the separate counter of user
        // widths.
        if (!standard && userWidths >= SxfMaxUserWidths) break;
        d.widths.push_back(r);
        // User widths are numbered 11, 12 and so on. The counter moves only after the record is
        // stored, so a failed append uses up no code.
        return standard ? standard : 11 + userWidths++;
      }
      case SxfTableFont: {
        if (d.fonts.size() >= SxfMaxFonts) break;
        SxfFontRec r = *static_cast<const SxfFontRec*>(Record);
        TerminateTexts(r);
        if (!CheckValues(r, form == 1, why)) return RefuseValue(why);
        d.fonts.push_back(r);
        return static_cast<int>(d.fonts.size());
      }
    }
    Fail(SxfErrLimit, "SXFファイルの表が一杯です", "表" + std::to_string(Type) + "にこれ以上書けません");
    return SxfErrLimit;
  } catch (const std::exception&) {
    return Fail(SxfErrInternal, "SXFファイルを書けません", "メモリが足りません");
  }
}

int SxfSession::WriteAssembly(int Type, const void* Record) {
  // Done before any check, so after a refused assembly its features are refused too instead of
  // landing in the previous one.
  current = nullptr;
  if (state != TState::Writing || !Record || Type < 1 || Type > 3) return Refuse("アセンブリを書けません");
  try {
    SxfAssembly a;
    a.features = SxfFeatureList(drawing.arena);
    a.type = Type;
    std::string why;
    if (Type == SxfAssemblySheet) {
      // With one sheet allowed and no way back to an earlier assembly, the curves and figures used
      // on the sheet must be written before it.
      if (!drawing.sheets.empty()) return Refuse("用紙は1枚だけです");
      a.sheet = *static_cast<const SxfSheetRec*>(Record);
      TerminateTexts(a.sheet);
      const SxfSheetRec& s = a.sheet;
      if (!(InRange(s.paperKind, 0, 4) || s.paperKind == 9) || !InRange(s.orientation, 0, 1) || s.width < 0 ||
          s.height < 0)
        return RefuseValue("用紙の大きさか向きが正しくありません");
      if (!CheckValues(a.sheet, form == 1, why)) return RefuseValue(why);
      // Strict readers ask every sheet for a name and its size in millimetres, that of
      // a standard sheet too (portrait: the landscape size turned).
      if (FieldText(a.sheet.name).find_first_not_of(' ') == std::string_view::npos) CopyText(a.sheet.name, "図面1");
      // Kind 3 with orientation 1 becomes 420 by 297, with orientation 0 it becomes 297 by 420,
      // whatever size the caller gave. Kind 9 keeps the caller's size.
      if (a.sheet.paperKind >= 0 && a.sheet.paperKind <= 4) {
        static const std::int32_t sizes[5][2] = {{1189, 841}, {841, 594}, {594, 420}, {420, 297}, {297, 210}};
        const std::int32_t* z = sizes[a.sheet.paperKind];
        a.sheet.width = a.sheet.orientation == 1 ? z[0] : z[1];
        a.sheet.height = a.sheet.orientation == 1 ? z[1] : z[0];
      }
      drawing.sheets.push_back(std::move(a));
      // Taken after the append, since growing the vector can move its elements; the pointer holds
      // until the next assembly is written.
      current = &drawing.sheets.back();
      return 1;
    }
    if (Type == SxfAssemblySymbol) {
      a.symbol = *static_cast<const SxfSymbolRec*>(Record);
      TerminateTexts(a.symbol);
      const std::string_view name = FieldText(a.symbol.name);
      if (!InRange(a.symbol.kind, 1, 4)) return RefuseValue("複合図形の種類が1～4ではありません");
      if (name.empty()) return RefuseValue("複合図形の名前が空です");
      // Placements find a figure by its name alone, so two definitions with one name could not be
      // told apart.
      for (const auto& s : drawing.symbols)
        if (FieldText(s.symbol.name) == name) return RefuseValue("複合図形の名前が重複しています: " + std::string(name));
      if (!CheckValues(a.symbol, form == 1, why)) return RefuseValue(why);
      drawing.symbols.push_back(std::move(a));
      current = &drawing.symbols.back();
      return static_cast<int>(drawing.symbols.size());
    }
    a.curve = *static_cast<const SxfCurveRec*>(Record);
    if (!InRange(a.curve.color, 0, 256) || !InRange(a.curve.lineType, 0, 32) || !InRange(a.curve.lineWidth, 0, 16) ||
        !InRange(a.curve.visible, 0, 1))
      return RefuseValue("複合曲線の属性が範囲外です");
    drawing.curves.push_back(std::move(a));
    current = &drawing.curves.back();
    // This number, counted from 1, is what the outer and hole entries of a fill boundary refer to.
    return static_cast<int>(drawing.curves.size());
  } catch (const std::exception&) {
    return Fail(SxfErrInternal, "SXFファイルを書けません", "メモリが足りません");
  }
}

// Needs a current assembly, which WriteNextFeature makes sure of. Values are checked first, so the
// tests further down can rely on counts that match their lists.
bool SxfSession::CheckFeature(SxfKind Kind, const SxfFeatureRec& F, std::string& Why) const {
  if (!std::visit([&](const auto& R) { return CheckValues(R, form == 1, Why); }, F)) return false;
  if (!CheckCodes(F, Why)) return false;
  if (current->type == SxfAssemblyCurve && Kind != SxfKind::Arc && Kind != SxfKind::EllipseArc &&
      Kind != SxfKind::Polyline && Kind != SxfKind::Spline) {
    Why = "複合曲線に入れられるのは円弧、楕円弧、折線、スプラインだけです";
    return false;
  }
  if (auto* p = std::get_if<SxfPolylineRec>(&F); p && p->number < 2) {
    Why = "折線の点数が2未満です";
    return false;
  }
  // Valid counts are 4, 7, 10 and so on; 6 leaves (6 - 1) % 3 = 2 and is refused. The separate
  // test against 4 catches 1, whose remainder is 0.
  if (auto* s = std::get_if<SxfSplineRec>(&F); s && (s->number < 4 || (s->number - 1) % 3 != 0)) {
    Why = "スプラインの制御点数が3k+1ではありません";
    return false;
  }
  if (auto* l = std::get_if<SxfLabelRec>(&F); l && l->number < 2) {
    Why = "引出線の点数が2未満です";
    return false;
  }
  if (auto* b = std::get_if<SxfBalloonRec>(&F); b && b->number < 2) {
    Why = "バルーンの点数が2未満です";
    return false;
  }
  if (const SxfBoundary* b = BoundaryOf(F)) {
    // Only curves written so far count. With none, the range 1 to 0 is empty and any boundary is
    // refused.
    const auto curves = static_cast<std::int32_t>(drawing.curves.size());
    bool ok = InRange(b->outer, 1, curves);
    for (std::int32_t h : b->holes) ok = ok && InRange(h, 1, curves);
    if (!ok) {
      Why = "ハッチングの境界が書かれた複合曲線ではありません";
      return false;
    }
  }
  if (auto* loc = std::get_if<SxfLocateRec>(&F)) {
    // A figure is placed only after its definition (description, section 2.3).
    const std::string_view name = FieldText(loc->name);
    bool known = false;
    // Skipping the current assembly stops a figure from placing itself. As the others were all
    // defined earlier, figures cannot contain each other in a circle.
    for (const auto& s : drawing.symbols) known = known || (&s != current && FieldText(s.symbol.name) == name);
    if (!known) {
      Why = "配置する複合図形が定義されていません: " + std::string(name);
      return false;
    }
  }
  return true;
}

// Copies the record by its named kind, ends its texts, checks it and only then adds it, so a
// refusal leaves the assembly unchanged. Returns 1 on success.
int SxfSession::WriteNextFeature(const char* TypeName, const void* Record) {
  if (state != TState::Writing || !Record || !TypeName) return Refuse("フィーチャを書けません");
  if (!current) return Refuse("フィーチャを書くアセンブリが開いていません");
  try {
    SxfKind kind;
    if (!KindFromCallName(std::string_view(TypeName, strnlen(TypeName, 64)), kind))
      return RefuseValue("フィーチャの種類が不明です: " + SafeText(TypeName));
    SxfFeatureRec f = CopyFeature(kind, Record);
    std::visit([](auto& R) { TerminateTexts(R); }, f);
    std::string why;
    if (!CheckFeature(kind, f, why)) return RefuseValue(std::string(KindInfo(kind).callName) + ": " + why);
    current->features.Add(std::move(f));
    return 1;
  } catch (const std::exception&) {
    return Fail(SxfErrInternal, "SXFファイルを書けません", "メモリが足りません");
  }
}

// Hands out pointers to the session's own buffers, not copies: the next failure overwrites their
// contents. Nothing is cleared here, so repeated calls give the same message.
void SxfSession::PopMsg(char*& Message, int* Code, char*& Detail) {
  Message = message;
  Detail = detail;
  if (Code) *Code = code;
}

}  // namespace sxflib
