/*
 * Drives an SXF file library through a table of function pointers, so the same reading and writing
 * code serves both the Part 21 and the AP202 builds. One path reads a file into a drawing along
 * with the library's result codes, and another writes a drawing out. Random drawings supply the
 * input, and two records or features are compared by flattening them to lists of strings and
 * looking for the first difference. The record types' own Visit walks their fields, with one
 * visitor that prints them and one that fills them. For AP202 a drawing can first be normalised,
 * which clears or evens out certain fields.
 */
#include "sxf_library_support.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "sxfconv/sxflib/sxf_common_lib.h"

namespace kvtest {

using namespace sxflib;

// The first value is the form that is later handed to Open, 1 here and 2 for AP202. The functions
// are matched to the members of SxfCalls by position, so both tables must keep the same order.
const SxfCalls& Part21Calls() {
  static const SxfCalls c{1,
                          SXFopen_part21,
                          SXFclose_part21,
                          SXFread_table,
                          SXFread_assembly_name,
                          SXFread_next_feature,
                          SXFdelete_feature,
                          SXFdelete_assembly,
                          SXFwrite_table,
                          SXFwrite_assembly_name,
                          SXFwrite_next_feature,
                          SXFPopMsg};
  return c;
}

const SxfCalls& Ap202Calls() {
  static const SxfCalls c{2,
                          SXFopen_AP202,
                          SXFclose_AP202,
                          SXFread_table_AP202,
                          SXFread_assembly_name_AP202,
                          SXFread_next_feature_AP202,
                          SXFdelete_feature_AP202,
                          SXFdelete_assembly_AP202,
                          SXFwrite_table_AP202,
                          SXFwrite_assembly_name_AP202,
                          SXFwrite_next_feature_AP202,
                          SXFPopMsg_AP202};
  return c;
}

namespace {

// Into and Codes grow together, so Codes[i] is the library's result for Into[i]. The end flag is
// tested before the result, so whatever the call that raises it left in rec is dropped.
template <class R> void ReadTableInto(const SxfCalls& C, int Type, std::vector<R>& Into, std::vector<std::int32_t>& Codes) {
  int end = 0;
  // The guard bounds the loop, so a library that never raises the end flag makes a test fail
  // instead of hang.
  for (int guard = 0; guard < 100000; ++guard) {
    R rec{};
    const int r = C.ReadTable(Type, &rec, &end);
    if (end) break;
    // Rows of the two predefined tables are kept even with a result of zero or less, so a test can
    // see that code; in the other tables such a row is skipped.
    if (r > 0 || Type == SxfTablePreColour || Type == SxfTablePreLineType) {
      Into.push_back(rec);
      Codes.push_back(r);
    }
  }
}

// Appends features to A until the library raises the end flag. ReadFeature takes no assembly
// argument, so the library's own position decides whose features arrive, and this has to run
// before the next ReadAssembly.
void ReadFeatures(const SxfCalls& C, SxfAssembly& A) {
  int end = 0;
  for (int guard = 0; guard < 10000000; ++guard) {
    char name[64];
    void* rec = nullptr;
    const int r = C.ReadFeature(name, rec, &end);
    if (end) break;
    if (r <= 0 || !rec) continue;
    SxfKind kind;
    if (KindFromCallName(name, kind)) {
      // MakeFeature picks the variant alternative for this kind, and the visit then casts rec to
      // that same type. The kind must therefore match the record the library allocated, or the
      // copy would read the wrong layout.
      SxfFeatureRec f = MakeFeature(kind);
      std::visit([&](auto& R) { R = *static_cast<const std::decay_t<decltype(R)>*>(rec); }, f);
      A.features.Add(std::move(f));
    }
    // Stands outside the kind test so that a record with an unknown name is freed too, and after
    // the copy because rec is gone from here on.
    C.DeleteFeature(name, rec);
  }
}

// Codes may be null when the caller has no use for the results; otherwise it stays in step with
// Into.
void ReadAssemblies(const SxfCalls& C, int Type, std::vector<SxfAssembly>& Into, std::vector<std::int32_t>* Codes) {
  int end = 0;
  for (int guard = 0; guard < 100000; ++guard) {
    void* rec = nullptr;
    const int r = C.ReadAssembly(Type, rec, &end);
    if (end) break;
    // Unlike a feature, an assembly with result 0 is kept as long as a record came with it; only a
    // negative result or a missing record skips it.
    if (r < 0 || !rec) continue;
    SxfAssembly a;
    a.type = Type;
    // The record is copied by value here because it is deleted before the features are read.
    if (Type == SxfAssemblySheet) a.sheet = *static_cast<SxfSheetRec*>(rec);
    else if (Type == SxfAssemblySymbol) a.symbol = *static_cast<SxfSymbolRec*>(rec);
    else a.curve = *static_cast<SxfCurveRec*>(rec);
    if (Codes) Codes->push_back(r);
    // The converters free the assembly record before they read its features.
    C.DeleteAssembly(Type, rec);
    ReadFeatures(C, a);
    Into.push_back(std::move(a));
  }
}

}  // namespace

// A negative open result returns at once with an empty drawing and the library's detail text.
// Otherwise the tables come first, then curves, symbols and sheets. codes is indexed by table
// type, so slot 3 holds the results for the user colours.
SxfReadBack ReadThroughCalls(const SxfCalls& C, const std::string& Path) {
  SxfReadBack b;
  char t1[260] = "", t2[260] = "", t3[260] = "", t4[260] = "";
  b.openResult = C.Open(Path.c_str(), 0, 1e-11, 1e-11, 1e-11, 2, C.Form, t1, t2, t3, t4);
  if (b.openResult < 0) {
    char *msg = nullptr, *detail = nullptr;
    int code = 0;
    C.PopMsg(msg, &code, detail);
    b.detail = detail ? detail : "";
    return b;
  }
  SxfDrawing& d = b.drawing;
  ReadTableInto(C, 1, d.layers, b.codes[1]);
  ReadTableInto(C, 2, d.preColours, b.codes[2]);
  ReadTableInto(C, 3, d.userColours, b.codes[3]);
  ReadTableInto(C, 4, d.preLineTypes, b.codes[4]);
  ReadTableInto(C, 5, d.userLineTypes, b.codes[5]);
  ReadTableInto(C, 6, d.widths, b.codes[6]);
  ReadTableInto(C, 7, d.fonts, b.codes[7]);
  ReadAssemblies(C, 3, d.curves, &b.curveCodes);
  ReadAssemblies(C, 2, d.symbols, nullptr);
  ReadAssemblies(C, 1, d.sheets, nullptr);
  b.closeResult = C.Close();
  return b;
}

// Returns true when every write gave a positive result and the close was not negative. Otherwise
// Why names the step that failed first.
bool WriteThroughCalls(const SxfCalls& C, const std::string& Path, const SxfDrawing& D, std::string& Why) {
  char t1[4] = "", t2[4] = "", t3[8] = "Kivado", t4[260];
  if (C.Open(Path.c_str(), 1, 1e-11, 1e-11, 1e-11, 2, C.Form, t1, t2, t3, t4) < 0) {
    Why = "open";
    return false;
  }
  bool ok = true;
  // Only the first failure pops a message and sets Why. The library calls are arguments of check,
  // so they are still made after a failure; just their results are ignored.
  auto check = [&](int R, const std::string& What) {
    if (R > 0 || !ok) return;
    char *msg = nullptr, *detail = nullptr;
    int code = 0;
    C.PopMsg(msg, &code, detail);
    Why = What + ": " + (detail ? detail : "");
    ok = false;
  };
  // The loops copy each row because D is const and the library takes a pointer it may write
  // through.
  for (auto r : D.layers) check(C.WriteTable(1, &r), "layer");
  for (auto r : D.preColours) check(C.WriteTable(2, &r), "pre colour");
  for (auto r : D.userColours) check(C.WriteTable(3, &r), "user colour");
  for (auto r : D.preLineTypes) check(C.WriteTable(4, &r), "pre line type");
  for (auto r : D.userLineTypes) check(C.WriteTable(5, &r), "user line type");
  for (auto r : D.widths) check(C.WriteTable(6, &r), "width");
  for (auto r : D.fonts) check(C.WriteTable(7, &r), "font");
  auto features = [&](const SxfAssembly& A) {
    for (std::size_t i = 0; i < A.features.size(); ++i) {
      SxfFeatureRec copy = A.features.At(i);
      check(C.WriteFeature(KindInfo(KindOf(copy)).callName, RecordPointer(copy)), KindInfo(KindOf(copy)).callName);
    }
  };
  // Curves go first, then symbols, then sheets, so a fill's curve numbers and a placement's symbol
  // name refer to assemblies already written.
  for (auto a : {&D.curves, &D.symbols, &D.sheets})
    for (const auto& x : *a) {
      SxfCurveRec c = x.curve;
      SxfSymbolRec s = x.symbol;
      SxfSheetRec sh = x.sheet;
      // The type selects which of the three copies is passed; the other two are made but not used.
      void* rec = x.type == SxfAssemblyCurve ? static_cast<void*>(&c) : x.type == SxfAssemblySymbol ? static_cast<void*>(&s)
                                                                                                 : static_cast<void*>(&sh);
      check(C.WriteAssembly(x.type, rec), "assembly");
      features(x);
    }
  // Close runs even after a failed write. Zero counts as success here, while the writes need a
  // positive result, and an earlier failure keeps its place in Why.
  const int closed = C.Close();
  if (closed < 0 && ok) {
    Why = "close";
    ok = false;
  }
  return ok;
}

namespace {

// A visitor that turns each value into a string with a type letter in front: i for integers, r for
// reals, t for texts, n for list lengths. The letter keeps integer 1 ("i1") apart from real 1
// ("r1"), and FirstDifference uses it to find the reals.
struct TFlatten {
  std::vector<std::string> out;
  void Int(const std::int32_t& X) { out.push_back("i" + std::to_string(X)); }
  void OpenFlag(const std::int32_t& X) { Int(X); }
  void Real(const double& X) {
    // Seventeen significant digits identify a double exactly, so equal strings mean equal values:
    // 0.1 becomes "r0.10000000000000001".
    char b[40];
    std::snprintf(b, sizeof b, "r%.17g", X);
    out.push_back(b);
  }
  void Text(const char (&F)[SxfTextSize]) { out.push_back("t" + std::string(FieldText(F))); }
  // The length written is the vector's own, not the record's count, which is ignored. A list of
  // 1.5 and 2 gives "n2", "r1.5", "r2".
  void RealList(const std::vector<double>& X, std::int32_t) {
    out.push_back("n" + std::to_string(X.size()));
    for (double x : X) Real(x);
  }
  void IntList(const std::vector<std::int32_t>& X, std::int32_t) {
    out.push_back("n" + std::to_string(X.size()));
    for (auto x : X) Int(x);
  }
  void RealArray(const double* X, int, std::int32_t Count) {
    // Only the used entries are compared, and the cap of 8 keeps a bad count read from a file from
    // running past the array.
    for (std::int32_t i = 0; i < Count && i < 8; ++i) Real(X[i]);
  }
  void HatchLines(const SxfHatchLine* L, std::int32_t Count) {
    for (std::int32_t i = 0; i < Count && i < 4; ++i) {
      Int(L[i].color), Int(L[i].lineType), Int(L[i].lineWidth);
      Real(L[i].startX), Real(L[i].startY), Real(L[i].spacing), Real(L[i].angle);
    }
  }
};

}  // namespace

template <class R> std::vector<std::string> FlattenRecord(const R& Rec) {
  TFlatten f;
  // Visit is shared with visitors that fill a record, so it is not const. Casting the const away
  // is sound because TFlatten takes its values by const reference or pointer and only reads them.
  const_cast<R&>(Rec).Visit(f);
  return f.out;
}
// These instantiations let other sources link against the template for table and assembly records,
// whose types Flatten does not cover.
template std::vector<std::string> FlattenRecord(const SxfLayerRec&);
template std::vector<std::string> FlattenRecord(const SxfUserLineTypeRec&);
template std::vector<std::string> FlattenRecord(const SxfSheetRec&);
template std::vector<std::string> FlattenRecord(const SxfSymbolRec&);
template std::vector<std::string> FlattenRecord(const SxfCurveRec&);

std::vector<std::string> Flatten(const SxfFeatureRec& F) {
  std::vector<std::string> v = std::visit([](const auto& R) { return FlattenRecord(R); }, F);
  // The call name goes in front, so two features of different kinds differ at value 0 even if
  // their fields happen to agree.
  v.insert(v.begin(), KindInfo(KindOf(F)).callName);
  return v;
}

std::string FirstDifference(const std::vector<std::string>& A, const std::vector<std::string>& B, double Tolerance) {
  for (std::size_t i = 0; i < A.size() || i < B.size(); ++i) {
    const std::string a = i < A.size() ? A[i] : "<none>", b = i < B.size() ? B[i] : "<none>";
    if (a == b) continue;
    if (Tolerance > 0 && a[0] == 'r' && b[0] == 'r') {
      const double x = std::strtod(a.c_str() + 1, nullptr), y = std::strtod(b.c_str() + 1, nullptr);
      // The tolerance is relative to A's value but never drops below the absolute one. With 1e-9,
      // a value of 1000 may differ by 1e-6, and a value of 0.001 by 1e-9.
      if (std::fabs(x - y) <= Tolerance * std::fmax(1.0, std::fabs(x))) continue;
    }
    return "value " + std::to_string(i) + ": " + a + " != " + b;
  }
  return {};
}

namespace {

// Holds the caller's generator by reference, so successive draws continue one sequence and a fixed
// seed gives the same drawing again on the same standard library. Adding or reordering a draw
// changes all that follow.
class TRandom {
public:
  explicit TRandom(std::mt19937& R) : rng(R) {}
  int Pick(int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(rng); }
  double Real() {
    // Full mantissas in [0, 360), so angles stay in the range the files keep.
    return std::uniform_real_distribution<double>(0.0, 360.0)(rng);
  }
  std::string Text() {
    // The texts mix quotes, backslashes, brackets and Japanese characters. In Shift-JIS the second
    // byte of ソ and 表 is 0x5C, the same as a backslash.
    static const char* const pool[] = {"a", "Z", "\\", "'", "ソ", "表", "示", " ", "*", "(", ")", ",", "漢", "ｶ", "0"};
    for (;;) {
      std::string s;
      const int n = Pick(0, 12);
      for (int i = 0; i < n; ++i) s += pool[Pick(0, 14)];
      if (s.find("*/") == std::string::npos) return s;
    }
  }
  // The visitor: every number random, counts set before their lists.
  void Int(std::int32_t& X) { X = Pick(0, 9); }
  void OpenFlag(std::int32_t& X) { X = Pick(0, 1); }
  void Real(double& X) { X = Real(); }
  void Text(char (&F)[SxfTextSize]) { CopyText(F, Text()); }
  void RealList(std::vector<double>& X, std::int32_t& Count) {
    X.resize(static_cast<std::size_t>(Count));
    for (double& x : X) x = Real();
  }
  void IntList(std::vector<std::int32_t>& X, std::int32_t& Count) {
    X.resize(static_cast<std::size_t>(Count));
    // Only 1 and 2, because RandomDrawing makes two composite curves and a hole has to name one
    // that exists.
    for (auto& x : X) x = Pick(1, 2);
  }
  void RealArray(double* X, int, std::int32_t& Count) {
    // Gives 2, 4, 6 or 8 values, which stays within the 8 that TFlatten compares.
    Count = 2 * Pick(1, 4);
    for (std::int32_t i = 0; i < Count; ++i) X[i] = Real();
  }
  void HatchLines(SxfHatchLine* L, std::int32_t& Count) {
    Count = Pick(1, 4);
    for (std::int32_t i = 0; i < Count; ++i)
      L[i] = {Pick(0, 9), Pick(0, 9), Pick(0, 9), Real(), Real(), Real(), Real()};
  }
  std::mt19937& rng;
};

void Text(TRandom& R, SxfTextBlock& T) {
  T.basePoint = R.Pick(1, 9);
  T.direction = R.Pick(1, 2);
}
void Flagged(TRandom& R, SxfFlaggedText& T) {
  T.flag = R.Pick(0, 1);
  Text(R, T.t);
}
void Arrow(TRandom& R, SxfArrow& A) {
  A.code = R.Pick(0, 11);
  A.side = R.Pick(1, 2);
}
void Projection(TRandom& R, SxfProjection& P) { P.flag = R.Pick(0, 1); }
// Counts of at least their minimum and lists of their count, then the values that have
// a range of their own.
void FixUp(TRandom& R, SxfFeatureRec& F) {
  // Sets the count and both lists together so they cannot disagree. With Lo 4 and Step 3 a spline
  // gets 4, 7, 10 or 13 points, the counts of chained cubic Bezier pieces; polylines get 2 to 5.
  auto points = [&](std::int32_t& N, std::vector<double>& X, std::vector<double>& Y, int Lo, int Step) {
    N = Lo + Step * R.Pick(0, 3);
    R.RealList(X, N);
    R.RealList(Y, N);
  };
  std::visit(
      [&](auto& Rec) {
        using T = std::decay_t<decltype(Rec)>;
        if constexpr (std::is_same_v<T, SxfPointMarkerRec>) Rec.marker = R.Pick(1, 7);
        if constexpr (std::is_same_v<T, SxfArcRec> || std::is_same_v<T, SxfEllipseArcRec>) Rec.direction = R.Pick(0, 1);
        if constexpr (std::is_same_v<T, SxfPolylineRec>) points(Rec.number, Rec.x, Rec.y, 2, 1);
        if constexpr (std::is_same_v<T, SxfSplineRec>) points(Rec.number, Rec.x, Rec.y, 4, 3);
        if constexpr (std::is_same_v<T, SxfTextRec>) Text(R, Rec.t);
        if constexpr (std::is_same_v<T, SxfLabelRec> || std::is_same_v<T, SxfBalloonRec>) {
          points(Rec.number, Rec.x, Rec.y, 2, 1);
          Rec.arrowCode = R.Pick(0, 11);
          Flagged(R, Rec.text);
        }
        if constexpr (std::is_same_v<T, SxfLinearDimRec> || std::is_same_v<T, SxfAngularDimRec>) {
          Projection(R, Rec.proj1), Projection(R, Rec.proj2), Arrow(R, Rec.arrow1), Arrow(R, Rec.arrow2);
          Flagged(R, Rec.text);
        }
        if constexpr (std::is_same_v<T, SxfRadiusDimRec>) Arrow(R, Rec.arrow), Flagged(R, Rec.text);
        if constexpr (std::is_same_v<T, SxfDiameterDimRec>) {
          Arrow(R, Rec.arrow1), Arrow(R, Rec.arrow2);
          Flagged(R, Rec.text);
        }
        if constexpr (std::is_same_v<T, SxfFillColourRec> || std::is_same_v<T, SxfFillHatchRec> ||
                      std::is_same_v<T, SxfFillTilesRec> || std::is_same_v<T, SxfExternalHatchRec>) {
          // Outer boundaries are drawn from the same two curves as the holes.
          Rec.b.outer = R.Pick(1, 2);
          Rec.b.holeCount = R.Pick(0, 2);
          R.IntList(Rec.b.holes, Rec.b.holeCount);
        }
        if constexpr (std::is_same_v<T, SxfExternalSymbolRec>) Rec.colorFlag = R.Pick(0, 1);
      },
      F);
}

}  // namespace

// Builds definitions before their uses: curves, then symbols, then the sheet. FeaturesPerKind
// repeats the whole set of kinds in each symbol and on the sheet, but not in the curves, which
// hold one piece of each curve kind.
SxfDrawing RandomDrawing(std::mt19937& Rng, int FeaturesPerKind) {
  TRandom r(Rng);
  SxfDrawing d;
  for (int i = 1; i <= 9; ++i) {
    SxfLayerRec l{};
    CopyText(l.name, "層" + std::to_string(i) + r.Text());
    l.shown = r.Pick(0, 1);
    d.layers.push_back(l);
  }
  for (int i = 1; i <= 16; ++i) {
    SxfPreColourRec c{};
    CopyText(c.name, PreColourName(i));
    d.preColours.push_back(c);
  }
  for (int i = 0; i < 3; ++i) d.userColours.push_back({r.Pick(0, 255), r.Pick(0, 255), r.Pick(0, 255)});
  for (int i = 1; i <= 15; ++i) {
    SxfPreLineTypeRec t{};
    CopyText(t.name, PreLineTypeName(i));
    d.preLineTypes.push_back(t);
  }
  for (int i = 0; i < 3; ++i) {
    SxfUserLineTypeRec t{};
    t.Visit(r);
    d.userLineTypes.push_back(t);
  }
  for (double w : {0.13, 0.18, 0.25, 0.35, 0.5, 0.7, 1.0, 1.4, 2.0, 0.3, 0.45}) d.widths.push_back({w});
  for (int i = 0; i < 9; ++i) {
    SxfFontRec f{};
    CopyText(f.name, "ＭＳ ゴシック" + r.Text());
    d.fonts.push_back(f);
  }
  // Two composite curves of the four curve kinds, two symbols (the second places the
  // first), the sheet with every kind.
  for (int c = 0; c < 2; ++c) {
    SxfAssembly a;
    a.type = SxfAssemblyCurve;
    a.curve = {r.Pick(0, 9), r.Pick(0, 9), r.Pick(0, 9), r.Pick(0, 1)};
    for (SxfKind k : {SxfKind::Arc, SxfKind::EllipseArc, SxfKind::Polyline, SxfKind::Spline}) {
      SxfFeatureRec f = MakeFeature(k);
      std::visit([&](auto& R) { R.Visit(r); }, f);
      // Must follow the visit, which fills integers with 0 to 9 regardless of meaning and so can
      // leave counts, codes and flags outside their ranges.
      FixUp(r, f);
      a.features.Add(std::move(f));
    }
    d.curves.push_back(std::move(a));
  }
  // Placed is the symbol that placements refer to. With null, placements are left out, as for the
  // first symbol, which has none before it to place.
  auto everyKind = [&](SxfAssembly& A, const char* Placed) {
    for (int n = 0; n < FeaturesPerKind; ++n)
      for (int k = 0; k < SxfKindCount; ++k) {
        SxfFeatureRec f = MakeFeature(static_cast<SxfKind>(k));
        std::visit([&](auto& R) { R.Visit(r); }, f);
        FixUp(r, f);
        if (auto* loc = std::get_if<SxfLocateRec>(&f)) {
          if (!Placed) continue;
          CopyText(loc->name, Placed);
        }
        A.features.Add(std::move(f));
      }
  };
  for (int s = 0; s < 2; ++s) {
    SxfAssembly a;
    a.type = SxfAssemblySymbol;
    CopyText(a.symbol.name, s ? "組図" : "部品ソ");
    a.symbol.kind = r.Pick(1, 4);
    // The second symbol places the first, and the sheet places the second, which gives placements
    // nested two deep without a cycle.
    everyKind(a, s ? "部品ソ" : nullptr);
    d.symbols.push_back(std::move(a));
  }
  SxfAssembly sheet;
  sheet.type = SxfAssemblySheet;
  CopyText(sheet.sheet.name, "図面" + r.Text());
  sheet.sheet.paperKind = 9;
  sheet.sheet.width = 1000;
  sheet.sheet.height = 700;
  everyKind(sheet, "組図");
  d.sheets.push_back(std::move(sheet));
  return d;
}

namespace {

// A text whose flag is 0 is reset as a whole, since its other fields carry random values; a
// nonzero flag becomes 1.
void ZeroText(SxfFlaggedText& T) {
  if (T.flag) T.flag = 1;
  else T = SxfFlaggedText{};
}
// A code outside 1 to 11 counts as no arrow and clears the record. For a real arrow any side but 2
// becomes 1, so code 7 with side 0 ends as side 1.
void ZeroArrow(SxfArrow& A) {
  if (A.code < 1 || A.code > 11) A = SxfArrow{};
  else A.side = A.side == 2 ? 2 : 1;
}
// A projection that is present has its foot point set to its first point; one that is absent is
// cleared entirely.
void ZeroProjection(SxfProjection& P) {
  if (!P.flag) P = SxfProjection{};
  else P.flag = 1, P.footX = P.x1, P.footY = P.y1;
}

}  // namespace

// Changes D in place, and a second call changes nothing more. Apply it to the expected drawing
// before comparing, or the random values in these fields show up as differences.
void NormaliseForAp202(SxfDrawing& D) {
  for (auto& c : D.curves)
    for (std::size_t i = 0; i < c.features.size(); ++i)
      c.features.Visit(i, [](auto& R) {
        using T = std::decay_t<decltype(R)>;
        // Only pieces inside composite curves lose layer, colour, line type and width; the same
        // kinds in symbols and on sheets keep theirs.
        if constexpr (std::is_same_v<T, SxfArcRec> || std::is_same_v<T, SxfEllipseArcRec> ||
                      std::is_same_v<T, SxfPolylineRec> || std::is_same_v<T, SxfSplineRec>)
          R.layer = 0, R.color = 0, R.lineType = 0, R.lineWidth = 0;
      });
  for (auto* list : {&D.symbols, &D.sheets})
    for (auto& a : *list)
      for (std::size_t i = 0; i < a.features.size(); ++i)
        a.features.Visit(i, [](auto& R) {
              using T = std::decay_t<decltype(R)>;
              if constexpr (std::is_same_v<T, SxfLabelRec> || std::is_same_v<T, SxfBalloonRec>) {
                ZeroText(R.text);
                // Labels and balloons hold the arrow as plain fields without a side, so ZeroArrow
                // does not fit and the code and scale are cleared here.
                if (R.arrowCode < 1 || R.arrowCode > 11) R.arrowCode = 0, R.arrowScale = 0;
              }
              if constexpr (std::is_same_v<T, SxfLinearDimRec> || std::is_same_v<T, SxfAngularDimRec>) {
                ZeroText(R.text), ZeroProjection(R.proj1), ZeroProjection(R.proj2);
                ZeroArrow(R.arrow1), ZeroArrow(R.arrow2);
              }
              if constexpr (std::is_same_v<T, SxfRadiusDimRec>) ZeroText(R.text), ZeroArrow(R.arrow);
              if constexpr (std::is_same_v<T, SxfDiameterDimRec>) {
                ZeroText(R.text), ZeroArrow(R.arrow1), ZeroArrow(R.arrow2);
              }
              if constexpr (std::is_same_v<T, SxfExternalSymbolRec>)
                if (!R.colorFlag) R.color = 0;
            });
}

}  // namespace kvtest
