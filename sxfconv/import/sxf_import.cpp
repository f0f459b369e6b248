/*
 * Reads an SXF file through the library's call table and builds a drawing from it, which can then
 * be written as a KVD file. The passes depend on each other: tables give the line types, widths
 * and fonts that later records refer to, composite curves give the outlines of fills, and symbol
 * definitions must be complete before the sheet places them. Converted features pass through the
 * shared scratch list and are numbered when they are copied out. Copying is counted against a
 * limit, and failures leave the two entry functions as a code with messages, not as exceptions.
 */
#include "sxfconv/import/sxf_import.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <variant>
#include <vector>

#include "platform/file_system.h"
#include "sxfconv/core/conv_geometry.h"
#include "sxfconv/core/conv_hatch_link.h"
#include "sxfconv/core/conv_helpers.h"
#include "sxfconv/core/conv_kvd_file.h"
#include "sxfconv/core/sxf_code_tables.h"
#include "sxfconv/core/sxf_pattern_file.h"
#include "sxfconv/import/sxf_feature_convert.h"
#include "sxfconv/import/sxf_symbol_place.h"

namespace sxfconv {

namespace {

using namespace sxflib;

// Texts of our own failures; static, so the caller frees nothing.
char LimitMessage[] = "SXFファイルを変換できません";
// The number in this text is fixed, while the test uses options.copyLimit; a change of one needs a
// change of the other.
char LimitDetail[] = "シンボルの配置と塗りつぶしの複写で要素数が上限（2,000,000）を超えました";
char MemoryMessage[] = "SXFファイルを変換できません";
char MemoryDetail[] = "メモリが足りません";

// Thrown by Spend alone. It is not a std::exception, so the entry function can tell it from other
// failures.
struct TCopyLimit {};

// Reads at most one byte less than the field's size, so a field without a terminator still ends
// inside it.
std::string Field(const char (&F)[SxfTextSize]) { return std::string(F, strnlen(F, SxfTextSize - 1)); }

// One composite curve: its pieces in file order and the vertex run made of them.
using TCurvePiece = std::variant<SxfArcRec, SxfEllipseArcRec, SxfPolylineRec, SxfSplineRec>;
// The pieces are kept as the library delivered them until all curves are read; ConvertCurve then
// fills the run, which CopyFill copies for each fill that names this code.
struct SxfCurve {
  // A flag of 0 hides the curve: a fill bounded by it gets line type 0.
  std::int32_t code = 0, color = 0, lineType = 0, flag = 0;
  std::vector<TCurvePiece> pieces;
  ConvRecords<ConvEntity> run;
};

// One symbol definition: what is converted at once and what is converted when placed.
struct SxfSymbol {
  std::string name;
  // Kinds 1 and 2 are partial drawings with an area of their own on the sheet, and get no block;
  // kinds 3 and 4 stay inserts in block mode, and 4 marks its block as external.
  std::int32_t kind = 0;
  // Records that could be converted on reading; the lists below hold raw features, which are moved
  // as SXF records and converted afterwards.
  ConvRecords<ConvEntity> elements;
  std::vector<SxfPolylineRec> polylines;
  std::vector<SxfSplineRec> splines;
  std::vector<SxfPointMarkerRec> markers;
  std::vector<SxfLinearDimRec> linears;
  std::vector<SxfAngularDimRec> angulars;
  std::vector<SxfRadiusDimRec> radii;
  std::vector<SxfDiameterDimRec> diameters;
  std::vector<SxfLabelRec> labels;
  std::vector<SxfBalloonRec> balloons;
  // Angles stay in degrees here; each user takes a copy and converts that.
  std::vector<SxfLocateRec> placements;
  // Stays -1 for kinds 1 and 2 and whenever no blocks are built.
  std::int32_t block = -1;  // index into the block table
};

// Serves one import. It holds the call table, the options and the drawing by reference, so these
// must outlive it.
class TSxfImport {
public:
  // The context refers to this object's own attribute block, widths and fonts. It therefore sees
  // the tables as they fill, but a copy of the object would still refer to the first one's
  // members.
  TSxfImport(const SxfLibraryCalls& Calls, const SxfImportOptions& Options, ConvDrawing& D)
      : calls(Calls), options(Options), d(D), context{attr, widths, fonts, D.pool} {
    SetUp();
  }

  void ReadTables();
  void ReadCurves();
  void ReadSymbols();
  bool ReadSheet();
  void LayerNames();

private:
  // Feature loop of the assembly read last: Handle(name, record) for each, then free it.
  template <class Fn> void EachFeature(Fn Handle);
  template <class R, class Fn> void EachTableRecord(int Type, Fn Handle);

  void AddLineTypeMap(std::int32_t Code, std::int32_t Number);
  std::int32_t NextLineTypeNumber();
  void ConvertCurve(SxfCurve& C);
  void CopyFill(const std::string& Name, const void* Record, ConvRecords<ConvEntity>& To);
  void KeepHatching(const std::string& Name, const void* Record, const SxfCurve& Curve, ConvRecords<ConvEntity>& To,
                    std::int32_t From);
  // Must be called before the records are copied, so that the limit stops the growth and does not
  // merely report it.
  void Spend(std::int64_t Records);

  // Sheet features and placements.
  void AppendSingle(ConvRecords<ConvEntity>& To, const std::string& Name, const void* Record);
  // OneId puts all scratch records under a single id; otherwise each gets its own.
  void AppendScratch(ConvRecords<ConvEntity>& To, bool OneId, std::uint8_t Area, std::int32_t BlockId);
  bool SheetFeature(const std::string& Name, const void* Record);
  void SymbolFeature(SxfSymbol& S, const std::string& Name, const void* Record);
  void ExpandInsideDefinitions();
  void BuildBlocks();
  void PlaceInSheet(SxfLocateRec P);
  ConvEntity InsertRecord(const SxfLocateRec& P, std::int32_t BlockIndex);
  static void FitAreaFrame(ConvArea& A, const ConvRecords<ConvEntity>& Elements, std::int32_t First);
  void AppendRenumbered(ConvRecords<ConvEntity>& To, const ConvRecords<ConvEntity>& From, const SxfLocateRec* P,
                        std::uint8_t Area, std::int32_t BlockId);
  void AppendStoredFeatures(ConvRecords<ConvEntity>& To, const SxfSymbol& S, const SxfLocateRec* P,
                            std::uint8_t Area, std::int32_t BlockId);
  // Except keeps a definition from finding itself, which would make it copy its lists into
  // themselves.
  const SxfSymbol* FindSymbol(const std::string& Name, const SxfSymbol* Except, bool SkipBlockKinds) const;
  std::int32_t FindBlock(const std::string& Name) const;

  const SxfLibraryCalls& calls;
  const SxfImportOptions& options;
  ConvDrawing& d;
  // Written only by SetUp; converters copy it and change the copy.
  ConvAttr attr;
  SxfWidthTable widths;
  std::vector<std::string> fonts;
  SxfFeatureContext context;
  std::vector<SxfCurve> curves;
  // Does not grow after ReadSymbols has read the last definition, so pointers from FindSymbol stay
  // good during expansion and placing.
  std::vector<SxfSymbol> symbols;
  // The last id given. Definitions and sheet draw on the same series, so it must not be reset
  // between them.
  std::int32_t idCounter = 0;
  std::int32_t hatchLinks = 0;  // link numbers of the hatching records
  // Rises only when a number is really given out.
  std::int32_t highestLineType = 0;
  // Running total of the records charged through Spend, over definitions, blocks, fills and
  // placements together.
  std::int64_t copied = 0;

  void SetUp();
};

// The attribute block every converted record starts from, and the group counter.
void TSxfImport::SetUp() {
  // These values remain wherever a feature brings none of its own, such as the width of a text or
  // a point marker.
  attr = ConvAttr();
  attr.lineType = 1;
  attr.pen = 1;
  attr.lineColorMode = 0;
  attr.fillColorMode = 0;
  attr.color3Mode = 2;
  attr.lineWidth = 0.13;
  attr.widthMode = 0;
  attr.opacity = 100;
  // The counter outlives a single import and would otherwise go on from the one before.
  ConvGroupCounter = 0;
}

// Reaching the limit exactly is allowed: with a limit of 100 and 90 spent, 10 more pass and 11
// throw.
void TSxfImport::Spend(std::int64_t Records) {
  copied += Records;
  if (copied > options.copyLimit) throw TCopyLimit();
}

template <class Fn> void TSxfImport::EachFeature(Fn Handle) {
  char name[256];
  for (;;) {
    void* record = nullptr;
    int end = 0;
    // Cleared for each round, so a call that writes no name cannot leave the last one standing.
    name[0] = 0;
    const int result = calls.readFeature(name, record, &end);
    // The record is handled before the end flag is looked at, so one delivered together with the
    // flag still counts.
    if (result >= 1 && record) {
      name[sizeof name - 1] = 0;
      // Kept apart from the buffer, because the same name is needed again to free the record.
      const std::string typeName(name);
      Handle(typeName, static_cast<const void*>(record));
      // The record is gone after this call, so a handler must copy whatever it wants to keep.
      calls.deleteFeature(typeName.c_str(), record);
    }
    // A result of 0 without the end flag is passed over and reading goes on.
    if (end != 0 || result < 0) break;
  }
}

template <class R, class Fn> void TSxfImport::EachTableRecord(int Type, Fn Handle) {
  for (;;) {
    // A fresh, zeroed record for each call, so fields the library leaves alone do not carry values
    // over from the entry before.
    R record{};
    int end = 0;
    const int result = calls.readTable(Type, &record, &end);
    // Unlike in EachFeature, the end flag is tested first, and a record that comes with it is not
    // used.
    if (end != 0) break;
    // A positive result is the entry's code, which the handlers need to link later features to it.
    if (result > 0) Handle(record, result);
    if (result < 0) break;
  }
}

// ---- tables ---------------------------------------------------------------------------

void TSxfImport::AddLineTypeMap(std::int32_t Code, std::int32_t Number) {
  ConvLineTypeMapTable& m = ConvLineTypeMap;
  // A full map drops the entry without a message; the line type's slot in the drawing is not
  // affected.
  if (m.count < 0 || m.count >= ConvLineTypeMapTable::Max) return;
  m.codes[m.count] = Code;
  // One byte is enough for the numbers NextLineTypeNumber gives, which end at 250.
  m.values[m.count] = static_cast<std::uint8_t>(Number);
  ++m.count;
}

// The number of a new line type, 0 when the table is full (the map stays without it).
std::int32_t TSxfImport::NextLineTypeNumber() {
  std::int32_t n = highestLineType + 1;
  // After 98 comes 100.
  if (n == 99) n = 100;  // the auxiliary line
  // 251 and above stand for the pen's, the layer's and the insert's line type.
  if (n > 250 || d.lineTypeCount >= ConvLineTypeMax) return 0;
  highestLineType = n;
  return n;
}

void TSxfImport::ReadTables() {
  std::int32_t layer = 0;
  EachTableRecord<SxfLayerRec>(SxfTableLayer, [&](const SxfLayerRec& R, int) {
    // Layers fill the slots in the order they arrive; those beyond the table are read but not
    // kept.
    if (layer >= ConvLayerCount) return;
    ConvLayer& l = d.layers[static_cast<std::size_t>(layer++)];
    l.shown = R.shown == 1 ? 1 : 0;
    l.name = Field(R.name);
  });
  // Reads this table through to its end without keeping anything.
  EachTableRecord<SxfPreColourRec>(SxfTablePreColour, [](const SxfPreColourRec&, int) {});
  // The first 16 places are set aside, so the first user colour lands at index 16 and at most 240
  // fit.
  ConvUserColors.count = 16;
  EachTableRecord<SxfUserColourRec>(SxfTableUserColour, [](const SxfUserColourRec& R, int) {
    if (ConvUserColors.count >= 256) return;
    // Red takes the lowest byte: red 255, green 128 and blue 0 give 255 + 32768 = 33023.
    ConvUserColors.rgb[ConvUserColors.count++] = (R.red & 0xFF) + (R.green & 0xFF) * 256 + (R.blue & 0xFF) * 65536;
  });

  highestLineType = 0;
  // The pattern file may have filled the list already; its entries count from 1, so index 0 is
  // left out.
  for (std::int32_t i = 1; i <= d.lineTypeCount; ++i)
    highestLineType = std::max<std::int32_t>(highestLineType, d.lineTypes[static_cast<std::size_t>(i)].number);
  // The numbers up to 6 are the program's own (0 hidden, 1 solid, 2 to 5 its patterns,
  // 6 kept free): a line type numbered here starts at 7 whatever the pattern file holds.
  if (highestLineType < 6) highestLineType = 6;
  // Returns a position from 1, which leaves 0 free for "not found".
  auto findByName = [&](const std::string& Name) -> std::int32_t {
    for (std::int32_t i = 1; i <= d.lineTypeCount; ++i)
      if (d.lineTypes[static_cast<std::size_t>(i)].name.Str() == Name) return i;
    return 0;
  };
  auto appendLineType = [&](const ConvLineType& T, std::int32_t Code) {
    // The number is fetched before the slot is taken, so a refusal leaves the list and the map as
    // they were.
    const std::int32_t number = NextLineTypeNumber();
    if (!number) return;
    ConvLineType& slot = d.lineTypes[static_cast<std::size_t>(++d.lineTypeCount)];
    slot = T;
    // The copy above brought along the template's own number, which must not stay.
    slot.number = static_cast<std::int16_t>(number);
    AddLineTypeMap(Code, number);
  };
  EachTableRecord<SxfPreLineTypeRec>(SxfTablePreLineType, [&](const SxfPreLineTypeRec& R, int Code) {
    ConvLineType built;
    // The solid line needs no entry of its own: its code is mapped straight to line type 1.
    if (ConvertSxfLineType(Field(R.name), built) == 1) return AddLineTypeMap(Code, 1);
    if (const std::int32_t i = findByName(built.name.Str())) {
      ConvLineType& t = d.lineTypes[static_cast<std::size_t>(i)];
      // Saved across the assignment below. The line type keeps the number under which it is
      // already known, and only its pattern and other data are replaced.
      const std::int16_t number = t.number;
      t = built;
      t.number = number;
      return AddLineTypeMap(Code, number);
    }
    appendLineType(built, Code);
  });
  EachTableRecord<SxfUserLineTypeRec>(SxfTableUserLineType, [&](const SxfUserLineTypeRec& R, int Code) {
    // Ten dash values at most: the eleventh is the line type's width.
    const int segments = std::clamp(R.segments, 0, 8);
    // Values the pattern does not use stay 0, the eleventh included.
    std::int32_t values[11] = {};
    std::int64_t stroke = 0;
    for (int i = 0; i < segments && i < 10; ++i) {
      values[i] = MulThousand(R.pitch[i]);
      // Summed in 64 bits, since several large values could overflow 32; the total is clamped to
      // that range afterwards.
      stroke += values[i];
    }
    const std::int32_t strokeValue = static_cast<std::int32_t>(std::clamp<std::int64_t>(stroke, INT32_MIN, INT32_MAX));
    const std::string name = Field(R.name);
    if (const std::int32_t i = findByName(name)) {
      ConvLineType& t = d.lineTypes[static_cast<std::size_t>(i)];
      // A line type already known by this name gets the file's dash values and total, while its
      // number and its other fields stay.
      std::copy(values, values + 11, t.values);
      t.stroke = strokeValue;
      return AddLineTypeMap(Code, t.number);
    }
    ConvLineType t;
    t.name = name;
    t.dxfName = name;
    t.flag = 0;
    std::copy(values, values + 11, t.values);
    t.stroke = strokeValue;
    appendLineType(t, Code);
  });
  EachTableRecord<SxfWidthRec>(SxfTableWidth, [&](const SxfWidthRec& R, int Code) {
    // Pairs the width with the code that features carry; LookupWidthCode is given this table.
    widths.push_back({R.width, Code});
  });
  // The order matters: font code 1 in a text means the first name stored here.
  EachTableRecord<SxfFontRec>(SxfTableFont, [&](const SxfFontRec& R, int) { fonts.push_back(Field(R.name)); });
}

void TSxfImport::LayerNames() {
  // Runs after ReadTables, which writes the file's own layer names; in mode 2 these are replaced
  // here.
  if (options.layerNameMode != 2) return;
  for (int i = 0; i < 256; ++i) d.layers[static_cast<std::size_t>(i)].name = d.layers[static_cast<std::size_t>(i)].text2;
}

// ---- composite curves -----------------------------------------------------------------

void TSxfImport::ReadCurves() {
  // Reads all curves first and converts them in a second loop, so no conversion takes place
  // between the library's read calls.
  for (;;) {
    void* record = nullptr;
    int end = 0;
    const int result = calls.readAssembly(SxfAssemblyCurve, record, &end);
    if (end != 0 || result < 0 || !record) break;
    SxfCurve c;
    const SxfCurveRec& r = *static_cast<const SxfCurveRec*>(record);
    // The result of the read is the curve's code, by which a fill names its boundary.
    c.code = result;
    c.color = r.color;
    c.lineType = r.lineType;
    c.flag = r.visible;
    // The fields needed are copied above, because r refers to memory that is released here.
    calls.deleteAssembly(SxfAssemblyCurve, record);
    EachFeature([&](const std::string& Name, const void* F) {
      // Each piece is copied by value, as EachFeature frees the record after the handler. Features
      // of other names are left out.
      if (Name == "ARC")
        c.pieces.emplace_back(*static_cast<const SxfArcRec*>(F));
      else if (Name == "ELLIPSE_ARC")
        c.pieces.emplace_back(*static_cast<const SxfEllipseArcRec*>(F));
      else if (Name == "POLYLINE")
        c.pieces.emplace_back(*static_cast<const SxfPolylineRec*>(F));
      else if (Name == "SPLINE")
        c.pieces.emplace_back(*static_cast<const SxfSplineRec*>(F));
    });
    curves.push_back(std::move(c));
  }
  for (SxfCurve& c : curves) ConvertCurve(c);
  // The numbers the curves used need not stay reserved, since CopyFill gives each copy of a run a
  // new group. Symbols and sheet thus start again from 1.
  ConvGroupCounter = 0;
}

// Works in three steps: all pieces are appended as vertices, vertices that meet are merged, and
// the result gets its attributes, group and flags as one run.
void TSxfImport::ConvertCurve(SxfCurve& C) {
  ConvRecords<ConvEntity>& run = C.run;
  run.Clear();
  const bool sfc = calls.featureCommentCurves;
  // Arc vertices of the feature comment build start from the attribute block too, so
  // that they keep a line type, pen, width and opacity and show.
  ConvEntity arcBase;
  if (sfc) {
    InitAttrs(arcBase, attr);
    arcBase.mark = 0;
  } else {
    // In this case the attributes are filled in by the last loop, once the run is complete.
    arcBase = ConvEntity();
  }
  arcBase.kind = ConvKind::Vertex;
  std::vector<ConvBezierPiece> pieces;
  // Turns a chain of Bezier pieces into vertices: the first piece adds two and each further one
  // adds one, so 3 pieces give 4 vertices.
  auto appendPieces = [&]() {
    bool firstPiece = true;
    for (const ConvBezierPiece& p : pieces) {
      if (firstPiece) {
        ConvEntity e = arcBase;
        ConvVertexGeo& v = e.geo.vertex;
        // The start vertex has no piece before it, so its incoming handle lies on itself; the
        // outgoing one is the piece's first control point.
        v.x = p.p[0].x, v.y = p.p[0].y, v.inX = p.p[0].x, v.inY = p.p[0].y, v.outX = p.p[1].x, v.outY = p.p[1].y;
        run.Append(e);
        ConvVertexGeo& w = e.geo.vertex;
        w.x = p.p[3].x, w.y = p.p[3].y, w.inX = w.outX = p.p[2].x, w.inY = w.outY = p.p[2].y;
        run.Append(e);
        firstPiece = false;
        continue;
      }
      // The vertex before is this piece's start and still lacks the right outgoing handle. It is
      // set before the append, which may move the list and make this reference useless.
      ConvVertexGeo& prev = run[run.count].geo.vertex;
      prev.outX = p.p[1].x, prev.outY = p.p[1].y;
      ConvEntity e = arcBase;
      ConvVertexGeo& v = e.geo.vertex;
      v.x = p.p[3].x, v.y = p.p[3].y, v.inX = p.p[2].x, v.inY = p.p[2].y, v.outX = p.p[3].x, v.outY = p.p[3].y;
      run.Append(e);
    }
  };
  for (const TCurvePiece& piece : C.pieces) {
    if (const auto* a = std::get_if<SxfArcRec>(&piece)) {
      double s = a->startAngle, e = a->endAngle;
      if (a->direction != 0) std::swap(s, e);
      ArcToBeziers(a->cx, a->cy, a->radius, 1, 0, DegToRad(s), DegToRad(e), pieces);
      appendPieces();
    } else if (const auto* a = std::get_if<SxfEllipseArcRec>(&piece)) {
      // A zero x radius would divide by zero, so the ratio is then 1.
      const double ratio = a->rx == 0 ? 1 : a->ry / a->rx;
      double s = a->startAngle, e = a->endAngle;
      if (a->direction != 0) std::swap(s, e);
      ArcToBeziers(a->cx, a->cy, a->rx, ratio, DegToRad(a->rotation), DegToRad(s), DegToRad(e), pieces);
      appendPieces();
    } else if (const auto* p = std::get_if<SxfPolylineRec>(&piece)) {
      ConvEntity base;
      if (sfc) {
        // The feature comment build gives polyline vertices the attribute block and the
        // piece's own line type, layer and colour.
        InitAttrs(base, attr);
        base.attr.lineType = MapSxfLineType(p->lineType & 0xFF);
        base.attr.layer = static_cast<std::uint8_t>(static_cast<std::uint32_t>(p->layer) - 1u);
        // Holds only for now: the last loop gives every vertex the curve's colour, while the
        // piece's line type and layer stay.
        base.attr.lineColor = SxfColorToRgb(p->color);
      }
      base.kind = ConvKind::Vertex;
      // A negative count is raised to 0 before the cast, which would otherwise make it huge.
      const std::size_t n = std::min({static_cast<std::size_t>(std::max(p->number, 0)), p->x.size(), p->y.size()});
      for (std::size_t i = 0; i < n; ++i) {
        ConvEntity e = base;
        ConvVertexGeo& v = e.geo.vertex;
        v.x = v.inX = v.outX = p->x[i];
        v.y = v.inY = v.outY = p->y[i];
        run.Append(e);
      }
    } else if (const auto* s = std::get_if<SxfSplineRec>(&piece)) {
      // Goes through the scratch list and raises the group counter; the group written there is
      // replaced below.
      ConvertSxfSpline(*s, context);
      // Copied out at once, because the next spline empties the scratch list.
      for (std::int32_t i = 1; i <= ConvScratch.count; ++i) run.Append(ConvScratch[i]);
    }
  }
  // Joints: a vertex on the last kept one is dropped and hands on its outgoing handle.
  std::int32_t kept = std::min<std::int32_t>(run.count, 1);
  for (std::int32_t i = 2; i <= run.count; ++i) {
    ConvVertexGeo& last = run[kept].geo.vertex;
    const ConvVertexGeo& v = run[i].geo.vertex;
    // Say an arc ends at (5, 0) and a polyline begins there: the polyline's vertex is dropped and
    // the arc's end takes over its outgoing handle. Pieces that do not meet keep both vertices.
    if (NearlyEqual(v.x, last.x, ConvTol) && NearlyEqual(v.y, last.y, ConvTol)) {
      last.outX = v.outX, last.outY = v.outY;
      continue;
    }
    // kept never passes i, so the packing overwrites nothing that is still to be read.
    run[++kept] = run[i];
  }
  run.count = kept;
  // An empty run takes no group number, and CopyFill makes nothing of it.
  if (run.count == 0) return;
  const std::int32_t group = ++ConvGroupCounter;
  const std::int32_t color = SxfColorToRgb(C.color);
  for (std::int32_t i = 1; i <= run.count; ++i) {
    ConvEntity& e = run[i];
    if (!sfc) {
      // Saved around the attribute set-up, so that the vertex keeps its point and handles whatever
      // that call resets.
      const ConvVertexGeo keep = e.geo.vertex;
      InitAttrs(e, attr);
      e.geo.vertex = keep;
    }
    e.kind = ConvKind::Vertex;
    e.attr.lineColor = color;
    e.attr.lineColorMode = 0;
    e.attr.groupId = group;
    if (sfc) e.mark = 0, e.auxId = 0, e.blockId = 0;
    // A composite curve ends with flag 4, unlike the 2 of a plain polyline. A run of one vertex
    // gets only the 1.
    e.geo.vertex.vertexFlag = i == 1 ? 1 : i == run.count ? 4 : 0;
  }
}

namespace {

// The drawing program's hatch fill (2 "/", 3 "\\", 4 "+", 5 "x", 6 "-", 7 "|") that
// draws the directions of a hatching's pattern lines.
std::uint8_t HatchFillOf(const SxfFillHatchRec& R) {
  bool along[4] = {false, false, false, false};  // 0, 45, 90, 135 degrees
  // The count from the file is limited to the four lines a record is read for.
  for (std::int32_t k = 0; k < std::min<std::int32_t>(std::max<std::int32_t>(R.count, 0), 4); ++k) {
    double a = std::isfinite(R.lines[k].angle) ? std::fmod(R.lines[k].angle, 180.0) : 0;
    // Turns a negative remainder into the same direction within 0 to 180: -45 becomes 135.
    if (a < 0) a += 180;
    // Rounds to the nearest of the four directions: 30 degrees counts as 45, and 170 rounds to 4,
    // which the remainder brings back to 0.
    along[static_cast<int>(std::lround(a / 45.0)) % 4] = true;
  }
  // The crossed pairs are tested first, because each of them would also pass one of the single
  // tests below.
  if (along[0] && along[2]) return 4;
  if (along[1] && along[3]) return 5;
  if (along[1]) return 2;
  if (along[3]) return 3;
  if (along[0]) return 6;
  if (along[2]) return 7;
  // No pattern line at all still gives a hatch.
  return 2;
}

}  // namespace

// The outline of a fill: a copy of its boundary curve's run; a colour fill is filled with
// its colour and a hatching hatched in its first pattern line's colour.
void TSxfImport::CopyFill(const std::string& Name, const void* Record, ConvRecords<ConvEntity>& To) {
  // A colour of -1 means that the outline is copied without being filled; outside hatches and
  // tiles leave it so.
  std::int32_t layer = 0, boundary = 0, fillColor = -1;
  std::uint8_t fill = 1;
  if (Name == "FILL_AREA_STYLE_COLOUR") {
    const auto& r = *static_cast<const SxfFillColourRec*>(Record);
    layer = r.layer, boundary = r.b.outer, fillColor = r.color;
  } else if (Name == "FILL_AREA_STYLE_HATCHING") {
    const auto& r = *static_cast<const SxfFillHatchRec*>(Record);
    layer = r.layer, boundary = r.b.outer;
    fill = HatchFillOf(r);
    // A hatching without pattern lines takes colour code 1.
    fillColor = r.count >= 1 ? r.lines[0].color : 1;
  } else if (Name == "EXTERNALLY_DEFINED_HATCH") {
    const auto& r = *static_cast<const SxfExternalHatchRec*>(Record);
    layer = r.layer, boundary = r.b.outer;
  } else {
    const auto& r = *static_cast<const SxfFillTilesRec*>(Record);
    layer = r.layer, boundary = r.b.outer;
  }
  const SxfCurve* curve = nullptr;
  // The first curve with the boundary's code is used.
  for (const SxfCurve& c : curves)
    if (c.code == boundary) {
      curve = &c;
      break;
    }
  // Returns before any counter is raised or record spent.
  if (!curve || curve->run.count == 0) return;
  Spend(curve->run.count);
  // Several fills may share one boundary, so each copy gets an id and a group of its own.
  const std::int32_t id = ++idCounter;
  const std::int32_t group = ++ConvGroupCounter;
  const bool colour = fillColor >= 0;
  To.Reserve(To.count + curve->run.count);
  for (std::int32_t i = 1; i <= curve->run.count; ++i) {
    ConvEntity e = curve->run[i];
    e.id = id;
    e.attr.groupId = group;
    e.attr.layer = static_cast<std::uint8_t>(static_cast<std::uint32_t>(layer) - 1u);
    e.attr.fillColorMode = 0;
    e.attr.filled = colour ? fill : 0;
    if (colour) {
      e.attr.fillColor = SxfColorToRgb(fillColor);
      // A filled outline takes the curve's own line type, or none when the curve is hidden, in
      // place of the type its vertices carried.
      e.attr.lineType = curve->flag == 0 ? 0 : MapSxfLineType(curve->lineType & 0xFF);
    } else if (curve->flag == 0) {
      e.attr.lineType = 0;  // a hidden boundary is no line to be seen
    }
    e.geo.vertex.vertexFlag = i == 1 ? 1 : i == curve->run.count ? 4 : 0;
    To.Append(e);
  }
  // The last argument is the index of the copy's first vertex: 5 vertices added to 12 leave a
  // count of 17, and 17 - 5 + 1 is 13.
  if (Name == "FILL_AREA_STYLE_HATCHING" || Name == "EXTERNALLY_DEFINED_HATCH")
    KeepHatching(Name, Record, *curve, To, To.count - curve->run.count + 1);
}

// The pattern lines of a hatching, or the name of an outside one, kept in hatching
// records under a link number that the run's vertices From.. carry.
void TSxfImport::KeepHatching(const std::string& Name, const void* Record, const SxfCurve& Curve,
                              ConvRecords<ConvEntity>& To, std::int32_t From) {
  std::vector<ConvPoint> points;
  points.reserve(static_cast<std::size_t>(Curve.run.count));
  for (std::int32_t i = 1; i <= Curve.run.count; ++i) points.push_back({Curve.run[i].geo.vertex.x, Curve.run[i].geo.vertex.y});
  // The hatch records are built from a frame of the outline's points; without a valid one, neither
  // records nor links are made.
  const ConvRunFrame frame = RunFrameOf(points);
  if (!frame.valid) return;
  // Raised before the pattern lines are looked at, so link numbers can have gaps.
  const std::int32_t link = ++hatchLinks;
  // Taken from the first vertex of the copy, since CopyFill gave them all the same fill.
  const std::uint8_t filled = To[From].attr.filled;
  if (Name == "EXTERNALLY_DEFINED_HATCH") {
    ConvHatch h = MakeHatchRecord(frame, link, ConvHatchExternal, 1, {}, filled);
    h.text2 = Field(static_cast<const SxfExternalHatchRec*>(Record)->name);
    d.hatchings.Append(h);
  } else {
    const auto& r = *static_cast<const SxfFillHatchRec*>(Record);
    const std::int32_t n = std::clamp<std::int32_t>(r.count, 0, 4);
    if (n == 0) return;
    for (std::int32_t k = 0; k < n; ++k) {
      const SxfHatchLine& l = r.lines[k];
      if (!std::isfinite(l.startX) || !std::isfinite(l.startY) || !std::isfinite(l.spacing) ||
          !std::isfinite(l.angle))
        continue;
      ConvHatch h = MakeHatchRecord(frame, link, ConvHatchLine, static_cast<std::uint8_t>(k + 1),
                                    {l.startX, l.startY, l.spacing, l.angle}, filled);
      // The lookup writes into an attribute block, so a temporary one receives the width.
      ConvAttr a;
      LookupWidthCode(l.lineWidth, a, widths);
      h.d11 = a.lineWidth;
      h.d21 = SxfColorToRgb(l.color);
      h.d12 = MapSxfLineType(l.lineType & 0xFF);
      d.hatchings.Append(h);
    }
  }
  // Ties the vertices of this copy to the records made above; the same boundary used by another
  // fill gets another link.
  for (std::int32_t i = From; i <= To.count; ++i) To[i].attr.int1 = link;
}

// CopyFill takes any name it does not test for as tiles, so this check must come before it.
bool IsFillName(const std::string& Name) {
  return Name == "FILL_AREA_STYLE_HATCHING" || Name == "EXTERNALLY_DEFINED_HATCH" ||
         Name == "FILL_AREA_STYLE_COLOUR" || Name == "FILL_AREA_STYLE_TILES";
}

// ---- single-record features -------------------------------------------------------------

void TSxfImport::AppendSingle(ConvRecords<ConvEntity>& To, const std::string& Name, const void* R) {
  // A name not tested below is read as a text record, so callers must ask IsSingleName first;
  // otherwise the cast would misread the record.
  ConvEntity e;
  if (Name == "LINE")
    BuildLineEntity(e, idCounter, SxfLineOf(*static_cast<const SxfLineRec*>(R)), attr, widths);
  else if (Name == "CIRCLE")
    ConvertSxfCircle(e, idCounter, *static_cast<const SxfCircleRec*>(R), context);
  else if (Name == "ARC")
    ConvertSxfArc(e, idCounter, *static_cast<const SxfArcRec*>(R), context);
  else if (Name == "ELLIPSE")
    ConvertSxfEllipse(e, idCounter, *static_cast<const SxfEllipseRec*>(R), context);
  else if (Name == "ELLIPSE_ARC")
    ConvertSxfEllipseArc(e, idCounter, *static_cast<const SxfEllipseArcRec*>(R), context);
  else
    ConvertSxfText(e, idCounter, *static_cast<const SxfTextRec*>(R), context);
  To.Append(e);
}

// Must list exactly the names AppendSingle can handle, TEXT being its last case.
bool IsSingleName(const std::string& Name) {
  return Name == "LINE" || Name == "CIRCLE" || Name == "ARC" || Name == "ELLIPSE" || Name == "ELLIPSE_ARC" ||
         Name == "TEXT";
}

// The scratch list's records: under one new id, or each under its own.
void TSxfImport::AppendScratch(ConvRecords<ConvEntity>& To, bool OneId, std::uint8_t Area, std::int32_t BlockId) {
  // Nothing to copy, so no id is used up.
  if (ConvScratch.count <= 0) return;
  To.Reserve(To.count + ConvScratch.count);
  // With the counter at 7 and three records, one shared id gives 8, 8, 8, and separate ids give 8,
  // 9, 10.
  const std::int32_t shared = OneId ? ++idCounter : 0;
  for (std::int32_t i = 1; i <= ConvScratch.count; ++i) {
    ConvEntity e = ConvScratch[i];
    e.id = OneId ? shared : ++idCounter;
    e.attr.area = Area;
    e.blockId = BlockId;
    To.Append(e);
  }
}

// Converts one sheet feature straight into the drawing's elements and returns false for a name it
// does not know.
bool TSxfImport::SheetFeature(const std::string& Name, const void* R) {
  ConvRecords<ConvEntity>& out = d.elements;
  if (IsSingleName(Name)) {
    AppendSingle(out, Name, R);
  } else if (Name == "POLYLINE") {
    const auto& p = *static_cast<const SxfPolylineRec*>(R);
    // Noted before the conversion: a polyline that is too short adds nothing, and the count then
    // stays below it, which skips the box.
    const std::int32_t from = out.count + 1;
    ConvertSxfPolyline(out, idCounter, p, context);
    if (out.count >= from) ComputeRunBox(0, 5, out[from].id, out.count, out, from);
  } else if (Name == "SPLINE") {
    ConvertSxfSpline(*static_cast<const SxfSplineRec*>(R), context);
    // The vertices of a spline form one entity and share an id. The pieces of markers, dimensions,
    // labels and balloons each get their own and are held together by their group.
    AppendScratch(out, true, 0, 0);
  } else if (Name == "POINT_MARKER") {
    ConvertSxfPointMarker(*static_cast<const SxfPointMarkerRec*>(R), context);
    AppendScratch(out, false, 0, 0);
  } else if (Name == "LINEAR_DIMENSION") {
    ConvertSxfLinearDimension(*static_cast<const SxfLinearDimRec*>(R), context);
    AppendScratch(out, false, 0, 0);
  } else if (Name == "ANGULAR_DIMENSION") {
    ConvertSxfAngularDimension(*static_cast<const SxfAngularDimRec*>(R), context);
    AppendScratch(out, false, 0, 0);
  } else if (Name == "RADIUS_DIMENSION") {
    ConvertSxfRadiusDimension(*static_cast<const SxfRadiusDimRec*>(R), context);
    AppendScratch(out, false, 0, 0);
  } else if (Name == "DIAMETER_DIMENSION") {
    ConvertSxfDiameterDimension(*static_cast<const SxfDiameterDimRec*>(R), context);
    AppendScratch(out, false, 0, 0);
  } else if (Name == "LABEL") {
    ConvertSxfLabel(*static_cast<const SxfLabelRec*>(R), context);
    AppendScratch(out, false, 0, 0);
  } else if (Name == "BALLOON") {
    ConvertSxfBalloon(*static_cast<const SxfBalloonRec*>(R), context);
    AppendScratch(out, false, 0, 0);
  } else if (IsFillName(Name)) {
    CopyFill(Name, R, out);
  } else if (Name == "SFIG_LOCATE") {
    // Relies on ReadSymbols having finished, as the definition is looked up by name at once.
    PlaceInSheet(*static_cast<const SxfLocateRec*>(R));
  } else {
    return false;
  }
  return true;
}

// ---- symbols ----------------------------------------------------------------------------

void TSxfImport::SymbolFeature(SxfSymbol& S, const std::string& Name, const void* R) {
  // Features that make a single record, and fills, are converted now. All others are kept raw, to
  // be converted when the definition is placed or made into a block.
  if (IsSingleName(Name)) {
    AppendSingle(S.elements, Name, R);
  } else if (IsFillName(Name)) {
    CopyFill(Name, R, S.elements);
  } else if (Name == "POLYLINE") {
    const auto& p = *static_cast<const SxfPolylineRec*>(R);
    // The scratch converter used for these has no minimum of its own, so short polylines are
    // stopped here.
    if (p.number >= 2 && p.x.size() >= 2 && p.y.size() >= 2) S.polylines.push_back(p);
  } else if (Name == "SPLINE") {
    S.splines.push_back(*static_cast<const SxfSplineRec*>(R));
  } else if (Name == "POINT_MARKER") {
    S.markers.push_back(*static_cast<const SxfPointMarkerRec*>(R));
  } else if (Name == "LINEAR_DIMENSION") {
    S.linears.push_back(*static_cast<const SxfLinearDimRec*>(R));
  } else if (Name == "ANGULAR_DIMENSION") {
    S.angulars.push_back(*static_cast<const SxfAngularDimRec*>(R));
  } else if (Name == "RADIUS_DIMENSION") {
    S.radii.push_back(*static_cast<const SxfRadiusDimRec*>(R));
  } else if (Name == "DIAMETER_DIMENSION") {
    S.diameters.push_back(*static_cast<const SxfDiameterDimRec*>(R));
  } else if (Name == "LABEL") {
    S.labels.push_back(*static_cast<const SxfLabelRec*>(R));
  } else if (Name == "BALLOON") {
    S.balloons.push_back(*static_cast<const SxfBalloonRec*>(R));
  } else if (Name == "SFIG_LOCATE") {
    // Only noted: the definition it names may come later in the file.
    S.placements.push_back(*static_cast<const SxfLocateRec*>(R));
  }
}

void TSxfImport::ReadSymbols() {
  // From here the ids run on through the sheet.
  idCounter = 0;
  for (;;) {
    void* record = nullptr;
    int end = 0;
    const int result = calls.readAssembly(SxfAssemblySymbol, record, &end);
    if (end != 0 || result < 0 || !record) break;
    symbols.emplace_back();
    // Stays good while the features are read, because SymbolFeature adds to the definition and
    // never to the list of definitions.
    SxfSymbol& s = symbols.back();
    const SxfSymbolRec& r = *static_cast<const SxfSymbolRec*>(record);
    s.name = Field(r.name);
    s.kind = r.kind;
    calls.deleteAssembly(SxfAssemblySymbol, record);
    EachFeature([&](const std::string& Name, const void* F) { SymbolFeature(s, Name, F); });
  }
  // Done once all definitions are known, and before the blocks, which copy the expanded contents.
  ExpandInsideDefinitions();
  if (options.symbolMode == 1) BuildBlocks();
}

bool IsBlockKind(std::int32_t Kind) { return Kind == 3 || Kind == 4; }

// Returns the first match in file order, so of two definitions with the same name the later one is
// found only when the first is excepted or skipped.
const SxfSymbol* TSxfImport::FindSymbol(const std::string& Name, const SxfSymbol* Except, bool SkipBlockKinds) const {
  for (const SxfSymbol& s : symbols) {
    if (&s == Except || s.name != Name) continue;
    if (SkipBlockKinds && IsBlockKind(s.kind)) continue;
    return &s;
  }
  return nullptr;
}

// Gives an index from 0 into the block table, not a block id, and -1 when no block has the name.
std::int32_t TSxfImport::FindBlock(const std::string& Name) const {
  for (std::size_t i = 0; i < d.blocks.size(); ++i)
    if (d.blocks[i].name.Str() == Name) return static_cast<std::int32_t>(i);
  return -1;
}

// Counts the whole x list, whatever number the record states.
template <class R> std::int64_t PointsOf(const R& F) { return static_cast<std::int64_t>(F.x.size()); }

// Replaces placements inside definitions by moved copies of what they name. Nesting can multiply
// quickly: ten levels that each place the one before twice make 1024 copies of the lowest, which
// is why every copy is charged first.
void TSxfImport::ExpandInsideDefinitions() {
  const bool blocks = options.symbolMode == 1;
  for (SxfSymbol& D : symbols) {
    // In block mode these definitions keep their placements, which BuildBlocks turns into inserts.
    if (blocks && IsBlockKind(D.kind)) continue;
    // A definition already expanded brings its nested contents along. Its placements themselves
    // are not copied.
    for (SxfLocateRec p : D.placements) {
      const SxfSymbol* t = FindSymbol(Field(p.name), &D, blocks);
      if (!t) continue;
      // p is a copy, so the stored placement keeps its degrees for BuildBlocks, which converts its
      // own copy.
      p.angle = DegToRad(p.angle);
      // T as it stands now; T is never D, so its lists do not move while D grows.
      std::int64_t cost = t->elements.count + static_cast<std::int64_t>(
          t->splines.size() + t->markers.size() + t->linears.size() + t->angulars.size() + t->radii.size() +
          t->diameters.size() + t->labels.size() + t->balloons.size());
      // The sum above leaves out polylines, so each adds 1 for itself here: 100 points cost 101.
      for (const auto& f : t->polylines) cost += 1 + PointsOf(f);
      for (const auto& f : t->splines) cost += PointsOf(f);
      for (const auto& f : t->labels) cost += PointsOf(f);
      for (const auto& f : t->balloons) cost += PointsOf(f);
      // Charged before any list grows, so an oversized expansion stops without being built.
      Spend(cost);
      D.elements.Reserve(D.elements.count + t->elements.count);
      for (std::int32_t i = 1; i <= t->elements.count; ++i) {
        // The copy is moved, not the source, which may be placed again elsewhere.
        ConvEntity e = t->elements[i];
        PlaceConvEntity(e, p, d.pool);
        D.elements.Append(e);
      }
      // Appends each raw feature and moves it while it is still an SXF record; its conversion
      // comes later.
      auto copyMoved = [&](auto& To, const auto& From, auto Place) {
        To.reserve(To.size() + From.size());
        const std::size_t n = From.size();
        for (std::size_t i = 0; i < n; ++i) {
          To.push_back(From[i]);
          Place(To.back(), p);
        }
      };
      copyMoved(D.polylines, t->polylines, PlaceSxfPolyline);
      copyMoved(D.splines, t->splines, PlaceSxfSpline);
      copyMoved(D.markers, t->markers, PlaceSxfPointMarker);
      copyMoved(D.linears, t->linears, PlaceSxfLinearDimension);
      copyMoved(D.angulars, t->angulars, PlaceSxfAngularDimension);
      copyMoved(D.radii, t->radii, PlaceSxfRadiusDimension);
      copyMoved(D.diameters, t->diameters, PlaceSxfDiameterDimension);
      copyMoved(D.labels, t->labels, PlaceSxfLabel);
      copyMoved(D.balloons, t->balloons, PlaceSxfBalloon);
    }
  }
}

ConvEntity TSxfImport::InsertRecord(const SxfLocateRec& P, std::int32_t BlockIndex) {
  ConvEntity e;
  InitAttrs(e, attr);
  SetConvKind(e, ConvKind::Insert);
  e.id = ++idCounter;
  ConvInsertGeo& g = e.geo.insert;
  // Inserts refer to a block by its id, which is one more than its index.
  g.blockRef = d.blocks[static_cast<std::size_t>(BlockIndex)].id;
  g.x = P.x, g.y = P.y;
  g.scaleX = P.scaleX, g.scaleY = P.scaleY;
  g.count1 = g.count2 = 1;
  g.pitch1 = g.pitch2 = 0;
  e.box = ConvBox();
  e.box.baseType = 0;
  e.box.baseX = P.x, e.box.baseY = P.y;
  // Expects radians, so the caller must have converted the placement's angle.
  e.box.angle = P.angle;
  return e;
}

// All blocks are entered before any insert is made, so an insert can refer to a definition that
// comes later. Only then are the contents copied in.
void TSxfImport::BuildBlocks() {
  for (SxfSymbol& s : symbols) {
    if (s.kind == 1 || s.kind == 2) continue;
    ConvBlock b;
    // Ids count from 1 and are set, like the index below, before the block is added.
    b.id = static_cast<std::int32_t>(d.blocks.size()) + 1;
    b.name = s.name;
    b.external = s.kind == 4 ? 1 : 0;
    s.block = static_cast<std::int32_t>(d.blocks.size());
    d.blocks.push_back(b);
  }
  for (SxfSymbol& D : symbols) {
    for (SxfLocateRec p : D.placements) {
      const SxfSymbol* t = FindSymbol(Field(p.name), &D, false);
      if (!t) continue;
      p.angle = DegToRad(p.angle);
      if (D.kind == 1 || D.kind == 2) {
        const std::int32_t block = FindBlock(t->name);
        // Partial drawings have no block, so the insert joins their converted records and reaches
        // the sheet when they are placed.
        if (block >= 0) D.elements.Append(InsertRecord(p, block));
      } else if (t->block >= 0 && D.block >= 0) {
        // A definition of kind 1 or 2 has no block to refer to: such an insert is left out.
        ConvEntity e = InsertRecord(p, t->block);
        // The insert belongs to the block of the definition that contains it.
        e.blockId = d.blocks[static_cast<std::size_t>(D.block)].id;
        d.blockContents.Append(e);
      }
    }
  }
  for (const SxfSymbol& D : symbols) {
    if (D.block < 0) continue;
    const std::int32_t blockId = d.blocks[static_cast<std::size_t>(D.block)].id;
    // A null placement means that the contents go in unmoved; the insert carries the position,
    // scale and angle.
    AppendStoredFeatures(d.blockContents, D, nullptr, 0, blockId);
    // Charged here because AppendRenumbered does not count, while AppendStoredFeatures charges its
    // own records.
    Spend(D.elements.count);
    AppendRenumbered(d.blockContents, D.elements, nullptr, 0, blockId);
  }
}

// A definition's converted records, moved by P where one is given, with fresh ids and
// group numbers: the vertices of one run keep sharing theirs.
void TSxfImport::AppendRenumbered(ConvRecords<ConvEntity>& To, const ConvRecords<ConvEntity>& From,
                                  const SxfLocateRec* P, std::uint8_t Area, std::int32_t BlockId) {
  To.Reserve(To.count + From.count);
  std::int32_t previousGroup = 0, id = 0;
  bool first = true;
  for (std::int32_t i = 1; i <= From.count; ++i) {
    ConvEntity e = From[i];
    const std::int32_t group = e.attr.groupId;
    // Only vertices can share an id, and only with the record directly before them, so the records
    // of a run must stay together.
    const bool sameRun = !first && e.kind == ConvKind::Vertex && group > 0 && group == previousGroup;
    if (!sameRun) id = ++idCounter;
    // Take groups 4, 4, 4, 9 on vertices, with the id counter at 20 and the group counter at 6:
    // the groups become 7, 7, 7, 8 and the ids 21, 21, 21, 22. Records without a group leave the
    // counter alone.
    if (group > 0 && (first || group != previousGroup)) ++ConvGroupCounter;
    if (group > 0) e.attr.groupId = ConvGroupCounter;
    previousGroup = group;
    first = false;
    e.id = id;
    if (P) PlaceConvEntity(e, *P, d.pool);
    e.attr.area = Area;
    e.blockId = BlockId;
    To.Append(e);
  }
}

// The features a definition converts only where it is placed, in the order of kinds
// its use gives: unmoved into a block, moved into the sheet.
void TSxfImport::AppendStoredFeatures(ConvRecords<ConvEntity>& To, const SxfSymbol& S, const SxfLocateRec* P,
                                      std::uint8_t Area, std::int32_t BlockId) {
  auto each = [&](const auto& List, auto Place, auto Convert, bool Polyline) {
    for (const auto& f : List) {
      // The definition must stay unmoved for its next placement, so a copy is placed.
      auto copy = f;
      if (P) Place(copy, *P);
      Convert(copy, context);
      // Charged after the conversion, when the number of records is known, but before they enter
      // the list.
      Spend(ConvScratch.count);
      const std::int32_t from = To.count + 1;
      // Here all records of a feature share one id, also for dimensions, which get separate ids
      // directly on the sheet.
      AppendScratch(To, true, Area, BlockId);
      if (Polyline && To.count >= from) ComputeRunBox(0, 5, To[from].id, To.count, To, from);
    }
  };
  // The order decides ids, groups and the sequence of records, so the two lists must not be merged
  // into one.
  if (P) {
    each(S.polylines, PlaceSxfPolyline, ConvertSxfPolylineToScratch, true);
    each(S.splines, PlaceSxfSpline, ConvertSxfSpline, false);
    each(S.markers, PlaceSxfPointMarker, ConvertSxfPointMarker, false);
    each(S.diameters, PlaceSxfDiameterDimension, ConvertSxfDiameterDimension, false);
    each(S.radii, PlaceSxfRadiusDimension, ConvertSxfRadiusDimension, false);
    each(S.angulars, PlaceSxfAngularDimension, ConvertSxfAngularDimension, false);
    each(S.labels, PlaceSxfLabel, ConvertSxfLabel, false);
    each(S.linears, PlaceSxfLinearDimension, ConvertSxfLinearDimension, false);
    each(S.balloons, PlaceSxfBalloon, ConvertSxfBalloon, false);
  } else {
    // The placing functions are passed along only to fill the parameter, as nothing is moved
    // without a placement.
    each(S.polylines, PlaceSxfPolyline, ConvertSxfPolylineToScratch, true);
    each(S.splines, PlaceSxfSpline, ConvertSxfSpline, false);
    each(S.angulars, PlaceSxfAngularDimension, ConvertSxfAngularDimension, false);
    each(S.balloons, PlaceSxfBalloon, ConvertSxfBalloon, false);
    each(S.diameters, PlaceSxfDiameterDimension, ConvertSxfDiameterDimension, false);
    each(S.labels, PlaceSxfLabel, ConvertSxfLabel, false);
    each(S.linears, PlaceSxfLinearDimension, ConvertSxfLinearDimension, false);
    each(S.markers, PlaceSxfPointMarker, ConvertSxfPointMarker, false);
    each(S.radii, PlaceSxfRadiusDimension, ConvertSxfRadiusDimension, false);
  }
}

void TSxfImport::PlaceInSheet(SxfLocateRec P) {
  const std::string name = Field(P.name);
  // P is this function's own copy, so its angle and point can be changed freely.
  P.angle = DegToRad(P.angle);
  if (options.symbolMode == 1) {
    const std::int32_t block = FindBlock(name);
    // A name without a block falls through to the copying below, which also serves partial
    // drawings in block mode.
    if (block >= 0) {
      d.elements.Append(InsertRecord(P, block));
      return;
    }
  }
  const SxfSymbol* s = FindSymbol(name, nullptr, false);
  if (!s) return;
  std::uint8_t area = 0;
  // The area byte holds 255 areas beside the base area; later partial drawings go to
  // the base area.
  if ((s->kind == 1 || s->kind == 2) && d.areaCount < 255) {
    ConvArea a;
    a.name = name;
    a.code = 0, a.word1 = a.word2 = 0;
    double numerator = 1;
    std::int32_t denominator = 1;
    // Splits the x scale into the two parts stored below; the y scale has no place in the area.
    FormatScaleText(P.scaleX, numerator, denominator);
    a.scale = numerator, a.scaleDenominator = denominator;
    a.left = a.originX = P.x;
    a.bottom = a.originY = P.y;
    a.width = a.height = 100;
    a.real30 = P.angle;
    a.real13 = a.real23 = 0;
    a.visible = 1;
    // Cuts or pads the list to areas 0 to areaCount, so the next push lands at the new area's own
    // number. With 2 areas it holds 3 entries, and the new one gets index 3.
    d.areas.resize(static_cast<std::size_t>(d.areaCount) + 1);
    d.areas.push_back(a);
    area = static_cast<std::uint8_t>(++d.areaCount);
    // The area itself carries the position, so its contents are placed relative to its point.
    P.x = P.y = 0;
  } else if (s->kind == 1 || s->kind == 2) {
    P.x = P.y = 0;
  }
  // Charges the converted records only; the stored features charge themselves.
  Spend(s->elements.count);
  // Marks where this placement's records begin, since the frame must not take in earlier ones.
  const std::int32_t first = d.elements.count + 1;
  AppendRenumbered(d.elements, s->elements, &P, area, 0);
  AppendStoredFeatures(d.elements, *s, &P, area, 0);
  // back() is still the area added above, because the copying adds no areas.
  if (area != 0) FitAreaFrame(d.areas.back(), d.elements, first);
}

namespace {

// Every point a record of the converted drawing is drawn through, for its frame.
template <class F> void RecordPoints(const ConvEntity& E, F&& Add) {
  const ConvGeometry& g = E.geo;
  switch (E.kind) {
    case ConvKind::Point: Add(g.point.x, g.point.y); break;
    case ConvKind::Line: Add(g.line.x1, g.line.y1), Add(g.line.x2, g.line.y2); break;
    case ConvKind::Circle:
    // Takes the corners of the square around the full circle, whatever part of it an arc draws.
    // The bits of k choose the signs: 0 is lower left, 1 lower right, 2 upper left and 3 upper
    // right.
    case ConvKind::Arc: {
      const double r = std::fabs(g.circle.radius);
      for (int k = 0; k < 4; ++k) Add(g.circle.cx + (k & 1 ? r : -r), g.circle.cy + (k & 2 ? r : -r));
      break;
    }
    case ConvKind::Text: Add(g.text.x, g.text.y), Add(g.text.x2, g.text.y2); break;
    case ConvKind::Vertex:
      // A Bezier curve stays within the hull of its end points and handles, so adding the handles
      // covers the curve without sampling it.
      Add(g.vertex.x, g.vertex.y), Add(g.vertex.inX, g.vertex.inY), Add(g.vertex.outX, g.vertex.outY);
      break;
    case ConvKind::Insert: Add(g.insert.x, g.insert.y); break;
    default: break;
  }
}

}  // namespace

// A partial drawing's frame holds all of its contents: upright in the drawing's own
// coordinates (the contents are already turned and scaled by their placement, and lie
// relative to its point), grown from the placement point to take in every point of the
// records from First on (at least the 100 x 100 of an empty frame). On the sheet the
// frame's corner is moved by the placement point, so that the contents stand where the
// file places them. Those who write the drawing out again clip each area's records to
// its frame, so a fixed frame would cut away what lies beyond it.
void TSxfImport::FitAreaFrame(ConvArea& A, const ConvRecords<ConvEntity>& Elements, std::int32_t First) {
  // Read before the last line overwrites the origin with the moved one.
  const double px = A.originX, py = A.originY;
  // Starts at 0, 0, the placement point, which is therefore always inside the frame.
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  auto add = [&](double X, double Y) {
    // A point that is no finite number would spoil the bounds for all the others.
    if (!std::isfinite(X) || !std::isfinite(Y)) return;
    minX = std::min(minX, X), maxX = std::max(maxX, X), minY = std::min(minY, Y), maxY = std::max(maxY, Y);
  };
  for (std::int32_t i = First; i <= Elements.count; ++i) RecordPoints(Elements[i], add);
  // A little room, so that points on the frame's edge stay inside it.
  const double room = 1e-6 * std::max({1.0, maxX - minX, maxY - minY});
  // The margin grows with the contents: a greatest extent of 500 gives 0.0005 on each side, and
  // extents below 1 count as 1.
  minX -= room, minY -= room, maxX += room, maxY += room;
  // Where the minimum applies, the frame grows to the right and upwards, as its lower left corner
  // stays.
  A.width = std::max(100.0, maxX - minX);
  A.height = std::max(100.0, maxY - minY);
  A.left = minX, A.bottom = minY;
  // With a placement at x 50 and contents from -10 to 200, the left edge is about -10, the width
  // about 210 and the origin about 40.
  A.originX = px + minX, A.originY = py + minY;
}

bool TSxfImport::ReadSheet() {
  void* record = nullptr;
  int end = 0;
  const int result = calls.readAssembly(SxfAssemblySheet, record, &end);
  // Without a sheet the header and elements stay as they were. The caller does not treat this as a
  // failure.
  if (result < 0 || !record) return false;
  const SxfSheetRec& r = *static_cast<const SxfSheetRec*>(record);
  ConvHeader& h = d.header;
  h.paperName = Field(r.name);
  const bool landscape = r.orientation != 0;
  h.orientation = landscape ? 1 : 0;
  // The A0 to A4 sizes in millimetres, short side first. Kind 3 is 297 x 420, and landscape swaps
  // it to 420 x 297.
  static const double Sizes[5][2] = {{841, 1189}, {594, 841}, {420, 594}, {297, 420}, {210, 297}};
  if (r.paperKind >= 0 && r.paperKind <= 4) {
    const double* s = Sizes[r.paperKind];
    h.paperWidth = landscape ? s[1] : s[0];
    h.paperHeight = landscape ? s[0] : s[1];
  } else {
    // A size given by the file itself is taken as it stands, without swapping for landscape.
    h.paperWidth = r.width;
    h.paperHeight = r.height;
  }
  // The sheet's header fields must be copied by now, as r refers to the memory freed here; the
  // features are read only afterwards.
  calls.deleteAssembly(SxfAssemblySheet, record);
  EachFeature([&](const std::string& Name, const void* F) { SheetFeature(Name, F); });
  return true;
}

}  // namespace

// Opens the file, runs the passes in their fixed order and closes it. Returns 0 on success, the
// library's own code when open or close fails, and one of this import's codes otherwise.
std::int32_t SxfImportDrawing(const SxfLibraryCalls& Calls, const char* SxfPath, const char* PatternPath,
                              const SxfImportOptions& Options, ConvDrawing& Drawing, char** Message,
                              std::int32_t* Code, char** Detail) {
  char* messageDummy = nullptr;
  char* detailDummy = nullptr;
  std::int32_t codeDummy = 0;
  // Each output may be left out by the caller; the references then go to local stand-by variables,
  // so nothing below has to test for null.
  char*& message = Message ? *Message : messageDummy;
  char*& detail = Detail ? *Detail : detailDummy;
  std::int32_t& code = Code ? *Code : codeDummy;
  // Fetches the library's message for its last failure, and the popped code becomes the return
  // value.
  auto pop = [&]() {
    int c = 0;
    Calls.popMsg(message, &c, detail);
    code = c;
    return c;
  };
  auto own = [&](std::int32_t C, char* M, char* T) {
    code = C;
    message = M;
    detail = T;
    return C;
  };
  // Tells the handlers below whether there is a file to close.
  bool open = false;
  try {
    // These tables are shared by all imports, so they are reset before the constructor and the
    // passes use them.
    ResetConvLibraryTables();
    TSxfImport run(Calls, Options, Drawing);
    char buffers[4][260] = {};
    if (Calls.open(SxfPath ? SxfPath : "", 0, ConvTol, ConvTol, ConvTol, 2, Calls.form, buffers[0], buffers[1],
                   buffers[2], buffers[3]) < 0)
      return pop();
    open = true;
    // Room for the elements a file of this size makes, claimed but not touched: the
    // array of a large drawing then never moves while it fills.
    // The guess is only a help: without the room the array grows as it fills.
    const std::int64_t bytes = SxfPath ? FileSizeOf(SxfPath) : 0;
    try {
      // One element is expected for every 48 bytes, up to 1,048,576 of them, plus the unused
      // element 0: a file of 4,800,000 bytes reserves 100,001.
      if (bytes > 0)
        Drawing.elements.items.reserve(static_cast<std::size_t>(std::min<std::int64_t>(bytes / 48, 1 << 20)) + 1);
    } catch (const std::bad_alloc&) {
    }
    // Must come before ReadTables, which looks up line types by name among those loaded here and
    // numbers new ones after the highest.
    if (PatternPath) ReadSxfPatternFile(std::string(PatternPath), Drawing);
    run.ReadTables();
    run.ReadCurves();
    run.ReadSymbols();
    run.ReadSheet();
    // Cleared before the call, so that the handlers cannot close the file a second time if
    // something throws later.
    open = false;
    // A failed close fails the import, even though the drawing has been filled by then.
    if (Calls.close() < 0) return pop();
    run.LayerNames();
    return 0;
  } catch (const TCopyLimit&) {
    // The result of this close is ignored, since the limit is the failure to report.
    if (open) Calls.close();
    return own(SxfImportErrLimit, LimitMessage, LimitDetail);
  } catch (const std::exception&) {
    if (open) Calls.close();
    return own(SxfImportErrMemory, MemoryMessage, MemoryDetail);
  }
}

std::int32_t SxfImportToKvd(const SxfLibraryCalls& Calls, const char* SxfPath, const char* KvdPath,
                            const char* PatternPath, const SxfImportOptions& Options, char** Message,
                            std::int32_t* Code, char** Detail) {
  try {
    // The drawing is local, so a failed import is dropped here and no output file is written for
    // it.
    ConvDrawing drawing;
    const std::int32_t result = SxfImportDrawing(Calls, SxfPath, PatternPath, Options, drawing, Message, Code, Detail);
    if (result != 0) return result;
    // Without an output path the conversion still runs and reports its result, but nothing is
    // written.
    if (KvdPath) WriteConvertedKvd(std::string(KvdPath), drawing);
    return 0;
  } catch (...) {
    // Only memory can run out here (the conversion catches its own failures): reported
    // as such, so that nothing is thrown across the library's C entry.
    if (Code) *Code = SxfImportErrMemory;
    if (Message) *Message = MemoryMessage;
    if (Detail) *Detail = MemoryDetail;
    return SxfImportErrMemory;
  }
}

}  // namespace sxfconv
