#pragma once
// One SXF drawing in memory, the same for both files: the tables in file order, the
// composite curves, the symbol definitions and the sheet, each assembly with its features
// in file order. The feature comment file (.sfc) and the AP202 file (.p21) are read into
// it and written from it; the library's calls deliver and take its records.

#include <cstdint>
#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "sxfconv/sxflib/sxf_arena.h"
#include "sxfconv/sxflib/sxf_records.h"

namespace sxflib {

// The feature kinds the library carries, with their call names and file keywords.
enum class SxfKind : std::uint8_t {
  PointMarker, Line, Circle, Arc, Ellipse, EllipseArc, Polyline, Spline, Text, Label, Balloon,
  LinearDim, AngularDim, RadiusDim, DiameterDim, FillColour, FillHatch, FillTiles, ExternalHatch,
  Locate, ExternalSymbol,
};
constexpr int SxfKindCount = 21;

// Alternatives in SxfKind order.
using SxfFeatureRec =
    std::variant<SxfPointMarkerRec, SxfLineRec, SxfCircleRec, SxfArcRec, SxfEllipseRec, SxfEllipseArcRec,
                 SxfPolylineRec, SxfSplineRec, SxfTextRec, SxfLabelRec, SxfBalloonRec, SxfLinearDimRec,
                 SxfAngularDimRec, SxfRadiusDimRec, SxfDiameterDimRec, SxfFillColourRec, SxfFillHatchRec,
                 SxfFillTilesRec, SxfExternalHatchRec, SxfLocateRec, SxfExternalSymbolRec>;

struct SxfKindInfo {
  const char* callName;    // "LINE": the type name of the feature calls
  const char* sfcKeyword;  // "line_feature"
};
const SxfKindInfo& KindInfo(SxfKind Kind);
// The kind of a call name (exact) or a file keyword (ASCII case ignored, the few
// alternative spellings seen in the wild accepted); false for any other name.
bool KindFromCallName(std::string_view Name, SxfKind& Kind);
bool KindFromKeyword(std::string_view Keyword, SxfKind& Kind);
// A zeroed record of the kind, as a value or built on the heap.
SxfFeatureRec MakeFeature(SxfKind Kind);
std::unique_ptr<SxfFeatureRec> NewFeature(SxfKind Kind);
inline SxfKind KindOf(const SxfFeatureRec& F) { return static_cast<SxfKind>(F.index()); }
// The record inside, as the calls hand it over.
void* RecordPointer(SxfFeatureRec& F);

// The kind of a record type.
template <class R, std::size_t K = 0> constexpr SxfKind KindOfRecord() {
  static_assert(K < std::variant_size_v<SxfFeatureRec>, "not a feature record");
  if constexpr (std::is_same_v<std::variant_alternative_t<K, SxfFeatureRec>, R>) return static_cast<SxfKind>(K);
  else return KindOfRecord<R, K + 1>();
}

// Records of one type in runs of at most 256: a long list grows without copying what it
// holds into ever larger blocks (the first run grows as a vector does, so that a short
// list takes no more room than it needs). The runs are cut from the arena given, or
// taken from the heap without one.
template <class R> class SxfRecordRuns {
public:
  explicit SxfRecordRuns(SxfArena* Arena = nullptr) : arena(Arena), runs(SxfArenaAllocator<Run>(Arena)) {}
  SxfRecordRuns(const SxfRecordRuns& Other) : SxfRecordRuns(Other.arena) { *this = Other; }
  SxfRecordRuns(SxfRecordRuns&& Other) noexcept
      : arena(Other.arena), runs(std::move(Other.runs)), count(Other.count) {
    Other.runs.clear();
    Other.count = 0;
  }
  SxfRecordRuns& operator=(const SxfRecordRuns& Other) {
    if (this == &Other) return *this;
    clear();
    for (std::size_t i = 0; i < Other.size(); ++i) push_back(R(Other[i]));
    return *this;
  }
  SxfRecordRuns& operator=(SxfRecordRuns&& Other) noexcept {
    if (this == &Other) return *this;
    clear();
    arena = Other.arena;
    runs = std::move(Other.runs);
    count = Other.count;
    Other.runs.clear();
    Other.count = 0;
    return *this;
  }
  ~SxfRecordRuns() { clear(); }

  std::size_t size() const { return count; }
  R& operator[](std::size_t I) { return runs[I / kRun].data[I % kRun]; }
  const R& operator[](std::size_t I) const { return runs[I / kRun].data[I % kRun]; }
  R& push_back(R&& Rec) {
    if (runs.empty() || runs.back().used == runs.back().capacity) {
      if (runs.size() == 1 && runs.back().capacity < kRun) GrowFirstRun();
      else runs.push_back(NewRun(runs.empty() ? 4 : kRun));
    }
    Run& run = runs.back();
    R* r = new (run.data + run.used) R(std::move(Rec));
    ++run.used;
    ++count;
    return *r;
  }
  void clear() {
    for (Run& run : runs) FreeRun(run);
    runs.clear();
    count = 0;
  }

private:
  static constexpr std::size_t kRun = 256;
  struct Run {
    R* data;
    std::size_t capacity, used;
  };
  Run NewRun(std::size_t Capacity) {
    void* p = arena ? arena->Allocate(Capacity * sizeof(R)) : ::operator new(Capacity * sizeof(R));
    return Run{static_cast<R*>(p), Capacity, 0};
  }
  void FreeRun(Run& Run) {
    for (std::size_t i = 0; i < Run.used; ++i) Run.data[i].~R();
    if (!arena) ::operator delete(Run.data);
    Run.used = 0;
  }
  void GrowFirstRun() {
    Run& old = runs.back();
    Run grown = NewRun(std::min(kRun, old.capacity * 2));
    for (std::size_t i = 0; i < old.used; ++i) new (grown.data + i) R(std::move(old.data[i]));
    grown.used = old.used;
    FreeRun(old);
    old = grown;
  }

  SxfArena* arena;
  std::vector<Run, SxfArenaAllocator<Run>> runs;
  std::size_t count = 0;
};

// The features of an assembly in file order. Each kind's records lie together in a list
// of their own type, so a feature takes the room of its own record (a line some 50
// bytes, not the 576 of the largest kind) and no block of its own: a file of a hundred
// thousand features is read and written without a hundred thousand allocations.
// Records stay where they are until the list is cleared (the first 256 of a kind
// excepted, while the list grows).
class SxfFeatureList {
public:
  // Records and their order in Arena's storage (the heap's without one).
  explicit SxfFeatureList(SxfArena* Arena = nullptr)
      : order(SxfArenaAllocator<Entry>(Arena)), store(MakeStore(Arena, static_cast<SxfFeatureRec*>(nullptr))) {}

  std::size_t size() const { return order.size(); }
  bool empty() const { return order.empty(); }
  SxfKind Kind(std::size_t I) const { return order[I].kind; }

  template <class R> R& Add(R Rec) {
    auto& list = std::get<static_cast<std::size_t>(KindOfRecord<R>())>(store);
    order.push_back({KindOfRecord<R>(), static_cast<std::uint32_t>(list.size())});
    return list.push_back(std::move(Rec));
  }
  void Add(SxfFeatureRec Rec) {
    std::visit([this](auto& R) { Add(std::move(R)); }, Rec);
  }
  // A zeroed record of the kind (every number 0, every text empty) added.
  void AddZeroed(SxfKind Kind) { AddZeroedAt(Kind, Kinds()); }
  // The features of Other after these, in their order; Other is left empty.
  void Append(SxfFeatureList&& Other);

  // Calls Fn with feature I's record (as its own type).
  template <class F> void Visit(std::size_t I, F&& Fn) { VisitAt(*this, order[I], Fn, Kinds()); }
  template <class F> void Visit(std::size_t I, F&& Fn) const { VisitAt(*this, order[I], Fn, Kinds()); }
  void* Pointer(std::size_t I) {
    void* p = nullptr;
    Visit(I, [&p](auto& R) { p = &R; });
    return p;
  }
  template <class R> R* GetIf(std::size_t I) {
    const Entry e = order[I];
    return e.kind == KindOfRecord<R>() ? &std::get<static_cast<std::size_t>(KindOfRecord<R>())>(store)[e.index]
                                       : nullptr;
  }
  template <class R> const R* GetIf(std::size_t I) const { return const_cast<SxfFeatureList*>(this)->GetIf<R>(I); }
  // Feature I as a record of type R; std::bad_variant_access for another kind.
  template <class R> const R& Get(std::size_t I) const {
    if (const R* r = GetIf<R>(I)) return *r;
    throw std::bad_variant_access();
  }
  // A copy of feature I.
  SxfFeatureRec At(std::size_t I) const {
    SxfFeatureRec copy;
    Visit(I, [&copy](const auto& R) { copy = R; });
    return copy;
  }
  // What feature I holds besides its fixed fields (its lists) given back, the record
  // left zeroed in its place.
  void Release(std::size_t I) {
    Visit(I, [](auto& R) { R = std::decay_t<decltype(R)>{}; });
  }
  void clear();

private:
  struct Entry {
    SxfKind kind;
    std::uint32_t index;
  };
  template <class V> struct StoreOf;
  template <class... R> struct StoreOf<std::variant<R...>> {
    using type = std::tuple<SxfRecordRuns<R>...>;
  };
  template <class... R> static std::tuple<SxfRecordRuns<R>...> MakeStore(SxfArena* Arena, std::variant<R...>*) {
    return std::tuple<SxfRecordRuns<R>...>(SxfRecordRuns<R>(Arena)...);
  }
  using Kinds = std::make_index_sequence<std::variant_size_v<SxfFeatureRec>>;
  template <std::size_t... K> void AddZeroedAt(SxfKind Kind, std::index_sequence<K...>) {
    const std::size_t k = static_cast<std::size_t>(Kind);
    ((k == K ? (void)Add(std::variant_alternative_t<K, SxfFeatureRec>{}) : void()), ...);
  }
  template <class L, class F, std::size_t... K>
  static void VisitAt(L& List, Entry E, F& Fn, std::index_sequence<K...>) {
    const std::size_t k = static_cast<std::size_t>(E.kind);
    ((k == K ? (void)Fn(std::get<K>(List.store)[E.index]) : void()), ...);
  }

  std::vector<Entry, SxfArenaAllocator<Entry>> order;
  StoreOf<SxfFeatureRec>::type store;
};

struct SxfAssembly {
  std::int32_t type = SxfAssemblySheet;
  SxfSheetRec sheet{};
  SxfSymbolRec symbol{};
  SxfCurveRec curve{};
  SxfFeatureList features;
};

struct SxfHeader {
  std::string fileName, timeStamp, author, organization, preprocessor, originatingSystem, authorization;
  int level = 2;
};

struct SxfDrawing {
  // Where the assemblies' features are stored (the heap's when null); not owned.
  SxfArena* arena = nullptr;
  SxfHeader header;
  std::vector<SxfLayerRec> layers;
  std::vector<SxfPreColourRec> preColours;
  std::vector<SxfUserColourRec> userColours;
  std::vector<SxfPreLineTypeRec> preLineTypes;
  std::vector<SxfUserLineTypeRec> userLineTypes;
  std::vector<SxfWidthRec> widths;
  std::vector<SxfFontRec> fonts;
  std::vector<SxfAssembly> curves, symbols;  // in file order
  std::vector<SxfAssembly> sheets;          // at most one
  std::vector<std::string> warnings;        // what the reader skipped, Japanese
};

// Limits of the tables.
constexpr int SxfMaxLayers = 256;
constexpr int SxfMaxUserColours = 240;
constexpr int SxfMaxUserLineTypes = 16;
constexpr int SxfMaxUserWidths = 6;
constexpr int SxfMaxFonts = 1024;
constexpr int SxfMaxListSize = 1 << 20;  // points of one list

// The 16 predefined colours and 15 predefined line types by their fixed numbers 1…;
// 0 for a name not there (ASCII case ignored).
std::int32_t PreColourCode(std::string_view Name);
std::int32_t PreLineTypeCode(std::string_view Name);
const char* PreColourName(std::int32_t Code);    // "" outside 1…16
const char* PreLineTypeName(std::int32_t Code);  // "" outside 1…15
// Standard width codes 1…9 for a width within 1e-6 mm of one, 0 otherwise.
std::int32_t StandardWidthCode(double Width);

// The codes features use for the table entries, in entry order: layers 1…, predefined
// colours by name, user colours from 17, predefined line types by name, user line types
// from 17, widths by standard value or from 11, fonts 1….
std::vector<std::int32_t> TableCodes(const SxfDrawing& D, int TableType);

// Copies Text into a 257-byte field, cut at a character boundary at 256 bytes; true when
// nothing was cut.
bool CopyText(char (&Field)[SxfTextSize], std::string_view Text);
// The field's text up to its terminator (at most 256 bytes).
std::string_view FieldText(const char (&Field)[SxfTextSize]);

}  // namespace sxflib
