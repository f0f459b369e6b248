// The export's tables: which layers are written and under which code, the colours and
// widths the written elements use, the line types, the fonts and the assembly names.
// Beyond the format's room (240 user colours, 16 user line types, 6 user widths) the
// rest take the nearest predefined entry and the export's note counts them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/sjis_bytes.h"
#include "sxfconv/core/conv_helpers.h"
#include "sxfconv/core/sxf_code_tables.h"
#include "sxfconv/export/sxf_export_state.h"
#include "sxfconv/sxflib/sxf_records.h"

namespace sxfconv {

namespace {

// CollectWidths keeps these values in slots 0 to 8 of widths in this order, so the array index and
// the slot index must stay equal.
constexpr double PredefinedWidths[9] = {0.13, 0.18, 0.25, 0.35, 0.5, 0.7, 1.0, 1.4, 2.0};

// Expects a value already masked to 24 bits. The code is the table position plus one, which leaves
// 0 free to mean that the colour is not predefined.
std::int32_t PredefinedColourCode(std::int32_t V) {
  for (int i = 0; i < 16; ++i)
    if (SxfPredefinedColors[i].rgb == V) return i + 1;
  return 0;
}

// The predefined colour nearest to V in red, green and blue.
std::int32_t NearestPredefinedColour(std::int32_t V) {
  // Colours hold red in the low byte, then green, then blue: 0x0000FF is pure red.
  const int r = V & 0xFF, g = (V >> 8) & 0xFF, b = (V >> 16) & 0xFF;
  std::int32_t best = 1;
  long bestDist = -1;
  for (int i = 0; i < 16; ++i) {
    const std::int32_t c = SxfPredefinedColors[i].rgb;
    const long dr = r - (c & 0xFF), dg = g - ((c >> 8) & 0xFF), db = b - ((c >> 16) & 0xFF);
    const long d = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the lower code when two entries are equally near; the negative
    // start value lets the first entry in unconditionally.
    if (bestDist < 0 || d < bestDist) bestDist = d, best = i + 1;
  }
  return best;
}

// The dash lengths (millimetres) a native line type writes: non-zero values until the
// first zero, at most eight, an even count (a lone dash at the end is left out).
std::vector<double> Segments(const ConvLineType& T) {
  std::vector<double> s;
  // Stored values are thousandths of a millimetre. Values 3000, 1000, 500, 0 give 3.0, 1.0 and
  // 0.5; the odd count then drops 0.5 and leaves one dash and one gap.
  for (int i = 0; i < 10 && s.size() < 8 && T.values[i] != 0; ++i) s.push_back(T.values[i] * 0.001);
  if (s.size() % 2 != 0) s.pop_back();
  return s;
}

// The predefined line type (class 1..15) closest to the segments.
std::int32_t NearestPredefinedLineType(const std::vector<double>& S) {
  std::int32_t best = 1;
  double bestDist = -1;
  for (int c = 0; c < 15; ++c) {
    // The distance is the sum of absolute differences over all ten lengths. A pattern shorter than
    // ten counts as zero in the remaining places, so differing segment counts add to the distance
    // too.
    double d = 0;
    for (int i = 0; i < 10; ++i) {
      const double a = i < static_cast<int>(S.size()) ? S[static_cast<std::size_t>(i)] : 0.0;
      d += std::fabs(a - SxfPredefinedLineTypes[c].lengths[i]);
    }
    if (bestDist < 0 || d < bestDist) bestDist = d, best = c + 1;
  }
  return best;
}

}  // namespace

std::string SxfFieldText(const std::string& Text) {
  // One byte of the field is held back for the closing zero.
  return Text.substr(0, SjisCutLength(Text.data(), Text.size(), sxflib::SxfTextSize - 1));
}

// Blocks and areas share one set of names, so an area can't repeat a block's name either. The
// result keeps the input order with one name per input, which lets callers find a name by
// position. Areas "A", "" and "" become "A", "A_1" and "A_2".
std::vector<std::string> SxfAssemblyNames(const std::vector<std::string>& Blocks,
                                          const std::vector<std::string>& Areas) {
  std::vector<std::string> list;
  // The names given so far, and per name the first suffix number not yet tried: a name
  // once taken stays taken, so the search for the next free suffix goes on from there
  // (thousands of unnamed areas would otherwise take a cubic time).
  std::unordered_set<std::string> given;
  std::unordered_map<std::string, std::int32_t> nextSuffix;
  auto taken = [&](const std::string& S) { return given.count(S) != 0; };
  auto add = [&](const std::string& Given, const char* Empty) {
    // The cut comes before the test for a taken name, because two long names that differ only past
    // the limit are the same once written.
    const std::string name = SxfFieldText(Given.empty() ? std::string(Empty) : Given);
    if (!taken(name)) {
      list.push_back(name);
      given.insert(name);
      return;
    }
    // n is a reference into the map, so each increment is remembered for the next clash on this
    // name. emplace starts at 1 only when the name has no entry yet.
    for (std::int32_t& n = nextSuffix.emplace(name, 1).first->second;; ++n) {
      const std::string suffix = "_" + std::to_string(n);
      // The base is cut so that base and suffix fit the field together.
      const std::size_t room = sxflib::SxfTextSize - 1 - suffix.size();
      const std::string candidate = name.substr(0, SjisCutLength(name.data(), name.size(), room)) + suffix;
      // The test is needed even for a fresh number: a given name may already look like "A_1", and
      // a shortened base may meet the candidate of another long name.
      if (!taken(candidate)) {
        list.push_back(candidate);
        given.insert(candidate);
        // Returning skips the loop's own increment, so the number just used is stepped over here.
        ++n;
        return;
      }
    }
  };
  for (const std::string& b : Blocks) add(b, "Group");
  for (const std::string& a : Areas) add(a, "A");
  return list;
}

namespace {

// A paper size's name ("A4横", "A3縦", "B4"), which names the paper, not the drawing.
bool IsPaperSizeName(const std::string& Name) {
  std::size_t i = 0;
  if (i >= Name.size() || (Name[i] != 'A' && Name[i] != 'B')) return false;
  ++i;
  const std::size_t digits = i;
  while (i < Name.size() && Name[i] >= '0' && Name[i] <= '9') ++i;
  // At least one digit is required, so a drawing called "A" or "B" keeps its name.
  if (i == digits) return false;
  const std::string rest = Name.substr(i);
  // Anything after the digits other than one orientation mark makes it a real name: "A4横" is a
  // paper size, "A4-1" is not.
  return rest.empty() || rest == "横" || rest == "縦";
}

}  // namespace

std::string SxfSheetName(const std::string& PaperName, const std::string& SxfPath) {
  std::string name = SxfFieldText(PaperName);
  // A name that is empty or made only of spaces counts as missing.
  if (name.find_first_not_of(' ') != std::string::npos && !IsPaperSizeName(name)) return name;
  // The file's name without its folder and extension.
  std::size_t start = 0;
  for (std::size_t i = 0; i < SxfPath.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(SxfPath[i]);
    // Skips the second byte of a two-byte character. In Shift-JIS that byte can equal a backslash,
    // which would otherwise be taken for a folder separator and cut the name inside a character.
    if (IsSjisLeadByte(c)) ++i;
    else if (c == '/' || c == '\\') start = i + 1;
  }
  name = SxfPath.substr(start);
  const std::size_t dot = name.rfind('.');
  // Only the last extension goes, so "plan.v2.sfc" gives "plan.v2". A dot in first place is kept,
  // as removing from there would leave nothing.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  name = SxfFieldText(name);
  return name.empty() ? std::string("図面1") : name;
}

// All three values must match exactly; there is no tolerance. Height 297, width 420 and
// orientation 1 give code 3, while the same sides with orientation 0 give 9.
std::int32_t SxfSheetSizeCode(double H, double W, std::uint8_t O) {
  struct TSize {
    double h, w;
    std::uint8_t o;
    std::int32_t code;
  };
  static const TSize sizes[] = {{1189, 841, 0, 0}, {841, 1189, 1, 0}, {594, 841, 1, 1}, {841, 594, 0, 1},
                                {594, 420, 0, 2},  {420, 594, 1, 2},  {297, 420, 1, 3}, {420, 297, 0, 3},
                                {297, 210, 0, 4},  {210, 297, 1, 4}};
  for (const TSize& s : sizes)
    if (s.h == H && s.w == W && s.o == O) return s.code;
  return 9;
}

// Whether a written filled run carries the link number: only the lines of such runs'
// hatchings need their colours, widths and line types in the tables.
bool SxfExporter::LinkWritten(std::int32_t Link) {
  // The links are gathered on the first call and reused afterwards. The elements, their link
  // numbers and the filter's inputs must therefore be settled before any table asks for a
  // hatching.
  if (!linksGathered) {
    for (const auto* recs : {&D.elements, &D.blockContents})
      for (std::int32_t i = 1; i <= recs->count; ++i) {
        const ConvEntity& e = (*recs)[i];
        if (e.kind == ConvKind::Vertex && e.attr.int1 != 0 && e.attr.filled != 0 && e.geo.vertex.vertexFlag >= 2 &&
            Written(e))
          writtenLinks.push_back(e.attr.int1);
      }
    // Sorting is what makes the binary search below valid; repeated link numbers do no harm.
    std::sort(writtenLinks.begin(), writtenLinks.end());
    linksGathered = true;
  }
  return Link != 0 && std::binary_search(writtenLinks.begin(), writtenLinks.end(), Link);
}

bool SxfExporter::Written(const ConvEntity& E) const {
  if (WrittenAsIs(E)) return true;
  // Such a vertex counts as written for every table that uses this filter, so its layer, colour
  // and width are collected even if its line type alone would have kept it out.
  return E.kind == ConvKind::Vertex && E.geo.vertex.vertexFlag >= 3 && hatchIndex.HasOutside(E.attr.int1);
}

bool SxfExporter::WrittenAsIs(const ConvEntity& E) const {
  // Inserts pass whatever their line type is.
  if (E.kind == ConvKind::Insert) return true;
  // A filled element passes before its line type is looked at: a filled circle with line type 0 is
  // written even with hidden lines switched off.
  if ((E.kind == ConvKind::Circle || E.kind == ConvKind::Text) && E.attr.filled != 0) return true;
  if (E.kind == ConvKind::Vertex && E.geo.vertex.vertexFlag >= 2 && E.attr.filled != 0) return true;
  // The element's own line type number is tested here, not the effective one that LineTypeCodeOf
  // works out from pens and layers.
  const std::int16_t t = E.attr.lineType;
  if (t == 0) return O.hidden != 0;
  if (t == 99) return O.auxiliary != 0;
  return true;
}

std::int32_t SxfExporter::OwnPen(const ConvEntity& E) const {
  // A text with a non-zero style byte takes its pen from that text style. Callers that index the
  // pens mask the result to 0..255.
  if (E.kind == ConvKind::Text && E.geo.text.byte170 != 0) return D.textStyles[E.geo.text.byte170].kind;
  return E.attr.pen;
}

void SxfExporter::NumberUsedLayers() {
  // Starts from empty entries, so a repeated call doesn't keep earlier marks or codes.
  for (LayerUse& l : layers) l = LayerUse();
  if (O.allLayers) {
    for (int i = 0; i < 256; ++i) layers[static_cast<std::size_t>(i)].used = true;
  } else {
    for (const auto* recs : {&D.elements, &D.blockContents})
      for (std::int32_t i = 1; i <= recs->count; ++i)
        if (Written((*recs)[i])) layers[(*recs)[i].attr.layer].used = true;
  }
  // Codes follow the layer index without gaps: used layers 0, 3 and 7 get 1, 2 and 3. WriteTables
  // writes the layer records in the same order and doesn't keep the returned codes, so both loops
  // must go on agreeing.
  std::int32_t next = 1;
  for (LayerUse& l : layers)
    if (l.used) l.code = next++;
}

std::int32_t SxfExporter::LayerCode(const ConvEntity& E) const {
  const std::int32_t c = layers[E.attr.layer].code;
  // A layer without a code falls back to the first layer record.
  return c > 0 ? c : 1;
}

// Slots 1 to 16 stand for predefined colours and 17 to 256 for user colours, and the slot index is
// the colour's code. In the predefined part -1 means not needed, so no record is written. Black in
// slot 1 is always present. NumberUsedLayers must have run, as the layer source reads its marks.
void SxfExporter::CollectColours() {
  colourCount = 16;
  for (auto& s : colourSlots) s = -1;
  for (int i = 17; i <= 256; ++i) colourSlots[i] = 0;
  colourSlots[1] = 0;
  colourMapped.clear();
  auto add = [&](std::int32_t V) {
    // Drops everything above the three colour bytes; the lookups mask the same way, so both sides
    // compare equal values.
    V &= 0xFFFFFF;
    if (V == 0) {
      colourSlots[1] = 0;
      return;
    }
    if (const std::int32_t c = PredefinedColourCode(V)) {
      colourSlots[c] = V;
      return;
    }
    for (std::int32_t i = 17; i <= colourCount; ++i)
      if (colourSlots[i] == V) return;
    if (colourCount < 256) {
      // The first user colour gets code 17. After 240 of them colourCount is 256 and further
      // colours go to the mapping below.
      colourSlots[++colourCount] = V;
      return;
    }
    for (const auto& m : colourMapped)
      if (m.first == V) return;
    const std::int32_t near = NearestPredefinedColour(V);
    // Marks the replacement as needed, so that its record is written even if no element uses that
    // predefined colour directly.
    colourSlots[near] = SxfPredefinedColors[near - 1].rgb;
    colourMapped.emplace_back(V, near);
  };
  const auto penColour = [&](std::int32_t P) { return D.pens[static_cast<std::size_t>(P & 0xFF)].color; };
  const auto layerColour = [&](std::int32_t L) { return D.layers[static_cast<std::size_t>(L & 0xFF)].color; };
  if (O.colourSource == 1) {
    // Marking first means each pen adds its colour once, in pen order, however many elements use
    // it. That order decides which colours get the user slots when there are too many.
    bool marked[256] = {};
    for (const auto* recs : {&D.elements, &D.blockContents})
      for (std::int32_t i = 1; i <= recs->count; ++i)
        if (Written((*recs)[i])) marked[OwnPen((*recs)[i]) & 0xFF] = true;
    for (int p = 0; p < 256; ++p)
      if (marked[p]) add(penColour(p));
  } else if (O.colourSource == 2) {
    // Goes by the layer marks, so with allLayers set the colours of layers without elements are
    // included.
    for (int l = 0; l < 256; ++l)
      if (layers[static_cast<std::size_t>(l)].used) add(layerColour(l));
  } else {
    for (const auto* recs : {&D.elements, &D.blockContents})
      for (std::int32_t i = 1; i <= recs->count; ++i) {
        const ConvEntity& e = (*recs)[i];
        if (!Written(e)) continue;
        // Mode 1 takes the pen's colour, 2 the layer's, anything else the element's own.
        // LineColourCode makes the same choice and must change along with this one, or its lookups
        // miss the table.
        const std::uint8_t m = e.attr.lineColorMode;
        add(m == 1 ? penColour(OwnPen(e)) : m == 2 ? layerColour(e.attr.layer) : e.attr.lineColor);
      }
  }
  for (const auto* recs : {&D.elements, &D.blockContents})
    for (std::int32_t i = 1; i <= recs->count; ++i) {
      const ConvEntity& e = (*recs)[i];
      // Fill colours are collected whatever colourSource says, because FillColourCode looks only
      // at the element's fill mode.
      if (!Written(e) || e.attr.filled < 1 || e.attr.filled > 23) continue;
      if (!(e.kind == ConvKind::Circle || e.kind == ConvKind::Text ||
            (e.kind == ConvKind::Vertex && e.geo.vertex.vertexFlag >= 2)))
        continue;
      const std::uint8_t m = e.attr.fillColorMode;
      add(m == 1 ? penColour(OwnPen(e)) : m == 2 ? layerColour(e.attr.layer) : e.attr.fillColor);
    }
  // The own colours of kept hatching lines.
  if (O.colourSource == 3)
    for (std::int32_t i = 1; i <= D.hatchings.count; ++i) {
      const ConvHatch& h = D.hatchings[i];
      // The range is tested before the cast, so only a valid 24-bit colour reaches the table.
      // Lines of hatchings whose run isn't written add nothing.
      if (h.byte150 == ConvHatchLine && h.d21 >= 0 && h.d21 <= 0xFFFFFF && LinkWritten(h.id))
        add(static_cast<std::int32_t>(h.d21));
    }
}

// Unlike ColourCodeOf it offers no substitute: a predefined colour that wasn't collected, or a
// user colour that found no slot, gives 0 and the caller has to deal with it.
std::int32_t SxfExporter::KnownColourCode(std::int32_t V) const {
  V &= 0xFFFFFF;
  if (V == 0) return colourSlots[1] >= 0 ? 1 : 0;
  if (const std::int32_t c = PredefinedColourCode(V)) return colourSlots[c] >= 0 ? c : 0;
  for (std::int32_t i = 17; i <= colourCount; ++i)
    if (colourSlots[i] == V) return i;
  return 0;
}

// Follows the same order as the collection: black, predefined, user slots, then the replacements
// noted for colours beyond the room. A value that was never collected ends at code 1.
std::int32_t SxfExporter::ColourCodeOf(std::int32_t V) const {
  V &= 0xFFFFFF;
  if (V == 0) return 1;
  if (const std::int32_t c = PredefinedColourCode(V)) return c;
  for (std::int32_t i = 17; i <= colourCount; ++i)
    if (colourSlots[i] == V) return i;
  for (const auto& m : colourMapped)
    if (m.first == V) return m.second;
  return 1;
}

std::int32_t SxfExporter::LineColourCode(const ConvEntity& E) const {
  std::int32_t v;
  if (O.colourSource == 1)
    v = D.pens[static_cast<std::size_t>(OwnPen(E) & 0xFF)].color;
  else if (O.colourSource == 2)
    v = D.layers[E.attr.layer].color;
  else {
    const std::uint8_t m = E.attr.lineColorMode;
    v = m == 1 ? D.pens[static_cast<std::size_t>(OwnPen(E) & 0xFF)].color
               : m == 2 ? D.layers[E.attr.layer].color : E.attr.lineColor;
  }
  return ColourCodeOf(v);
}

// The fill goes by its own mode even when colourSource forces line colours to pens or layers.
std::int32_t SxfExporter::FillColourCode(const ConvEntity& E) const {
  const std::uint8_t m = E.attr.fillColorMode;
  const std::int32_t v = m == 1 ? D.pens[static_cast<std::size_t>(OwnPen(E) & 0xFF)].color
                                : m == 2 ? D.layers[E.attr.layer].color : E.attr.fillColor;
  return ColourCodeOf(v);
}

namespace {
// Source 1 forces the pen's width and 2 the layer's; any other source follows the element's width
// mode. The pen is the one in the attributes, the same one CollectWidths marks.
double ElementWidth(const ConvDrawing& D, const ConvEntity& E, std::uint8_t Source) {
  if (Source == 1) return D.pens[E.attr.pen].width;
  if (Source == 2) return D.layers[E.attr.layer].width;
  const std::uint8_t m = E.attr.widthMode;
  return m == 1 ? D.pens[E.attr.pen].width : m == 2 ? D.layers[E.attr.layer].width : E.attr.lineWidth;
}
}  // namespace

void SxfExporter::CollectWidths() {
  for (WidthSlot& s : widths) s = WidthSlot();
  // The thinnest width is always in the table, whether or not an element uses it.
  widths[0].width = 0.13;
  droppedWidths = 0;
  std::vector<double> dropped;
  auto add = [&](double W) {
    // Written as a negated test so that NaN is caught along with zero and negative widths.
    if (!(W > 0)) W = 0.13;
    for (int i = 0; i < 9; ++i)
      if (std::fabs(W - PredefinedWidths[i]) < ConvTol) {
        widths[i].width = PredefinedWidths[i];
        return;
      }
    // User widths live in slots 10 to 15. The first pass looks for an equal width, the second
    // takes the first free slot, so a repeated width never uses up a second one.
    for (int i = 10; i < 10 + UserWidthSlots; ++i)
      if (widths[i].width >= 0 && std::fabs(widths[i].width - W) < ConvTol) return;
    for (int i = 10; i < 10 + UserWidthSlots; ++i)
      if (widths[i].width < 0) {
        widths[i].width = W;
        return;
      }
    for (double d : dropped)
      if (std::fabs(d - W) < ConvTol) return;
    // Widths that find no slot are remembered only to count each different one once.
    dropped.push_back(W);
  };
  if (O.widthSource == 1) {
    bool marked[256] = {};
    for (const auto* recs : {&D.elements, &D.blockContents})
      for (std::int32_t i = 1; i <= recs->count; ++i)
        if (Written((*recs)[i])) marked[(*recs)[i].attr.pen] = true;
    for (int p = 0; p < 256; ++p)
      if (marked[p]) add(D.pens[static_cast<std::size_t>(p)].width);
  } else if (O.widthSource == 2) {
    // Needs the marks made by NumberUsedLayers, like the colours by layer.
    for (int l = 0; l < 256; ++l)
      if (layers[static_cast<std::size_t>(l)].used) add(D.layers[static_cast<std::size_t>(l)].width);
  } else {
    for (const auto* recs : {&D.elements, &D.blockContents})
      for (std::int32_t i = 1; i <= recs->count; ++i)
        if (Written((*recs)[i])) add(ElementWidth(D, (*recs)[i], 3));
    // The own widths of kept hatching lines.
    for (std::int32_t i = 1; i <= D.hatchings.count; ++i)
      if (D.hatchings[i].byte150 == ConvHatchLine && D.hatchings[i].d11 > 0 && D.hatchings[i].d11 < 1e6 &&
          LinkWritten(D.hatchings[i].id))
        add(D.hatchings[i].d11);
  }
  droppedWidths = static_cast<std::int32_t>(dropped.size());
}

std::int32_t SxfExporter::WidthCode(const ConvEntity& E) const {
  // A source outside 1..3 gives every element 0.13.
  double w = O.widthSource >= 1 && O.widthSource <= 3 ? ElementWidth(D, E, O.widthSource) : 0.13;
  if (!(w > 0)) w = 0.13;
  for (const WidthSlot& s : widths)
    if (s.width > 0 && s.width == w && s.code > 0) return s.code;
  return 1;
}

std::int32_t SxfExporter::LineTypeCodeOf(const ConvEntity& E) const {
  // The search starts at entry 1, so a drawing's own line type with this number comes before the
  // built-in continuous entry. Types that got no code are passed over, and the continuous code is
  // the fallback.
  const std::int32_t n = EffectiveLineType(E, D.pens, D.layers);
  for (std::size_t i = 1; i < lineTypeNumbers.size(); ++i)
    if (lineTypeNumbers[i] == n && lineTypeCodes[i] > 0) return lineTypeCodes[i];
  return lineTypeCodes.empty() || lineTypeCodes[0] <= 0 ? 1 : lineTypeCodes[0];
}

// Hands out each curve once: the entry is removed, so a second call for the same element gives its
// next curve, or 0 when none is left.
std::int32_t SxfExporter::TakeBoundaryCurveId(std::int32_t EntityId) {
  for (auto it = curves.begin(); it != curves.end(); ++it)
    if (it->second == EntityId) {
      const std::int32_t id = it->first;
      curves.erase(it);
      return id;
    }
  return 0;
}

void SxfExporter::BuildNames() {
  std::vector<std::string> blocks, areas;
  for (const ConvBlock& b : D.blocks) blocks.push_back(b.name.Str());
  // Areas count from 1 and entry 0 is not used. The smaller of the stated count and the real size
  // is taken; an empty list gives -1 and the loop doesn't run. In names, area i stands at the
  // number of blocks plus i - 1, so with 3 blocks area 1 is at index 3.
  const std::int32_t n = std::min<std::int32_t>(D.areaCount, static_cast<std::int32_t>(D.areas.size()) - 1);
  for (std::int32_t i = 1; i <= n; ++i) areas.push_back(D.areas[static_cast<std::size_t>(i)].name.Str());
  names = SxfAssemblyNames(blocks, areas);
}

// Layers are numbered first because the colour and width collections read their marks. The code
// arrays filled along the way are what LineTypeCodeOf and WidthCode search, so elements can be
// written only after this has run.
void SxfExporter::WriteTables() {
  // Layers.
  NumberUsedLayers();
  if (O.layerNames != 1)
    for (int i = 0; i < 256; ++i) {
      ConvLayer& l = D.layers[static_cast<std::size_t>(i)];
      // Replaces the name in the drawing itself, so later readers of the layer see the new one.
      l.name.Set(l.text3.Str());
    }
  std::int32_t unnamed = 0;
  for (int i = 0; i < 256; ++i) {
    if (!layers[static_cast<std::size_t>(i)].used) continue;
    ConvLayer& l = D.layers[static_cast<std::size_t>(i)];
    // Only used layers without a name advance the number, and the made-up name stays in the
    // drawing.
    if (l.name.Empty()) l.name.Set("レイヤ_" + std::to_string(++unnamed));
    sxflib::SxfLayerRec r{};
    SxfPutText(r.name, l.name.Str());
    r.shown = l.shown == 1 ? 1 : 0;
    Table(sxflib::SxfTableLayer, &r);
  }

  // Colours.
  CollectColours();
  for (int c = 1; c <= 16; ++c) {
    if (colourSlots[c] < 0) continue;
    sxflib::SxfPreColourRec r{};
    SxfPutText(r.name, SxfPredefinedColors[c - 1].name);
    Table(sxflib::SxfTablePreColour, &r);
  }
  // User slots fill without gaps, so the records go out in code order and each code equals its
  // slot index.
  for (std::int32_t c = 17; c <= colourCount; ++c) {
    const std::int32_t v = colourSlots[c];
    sxflib::SxfUserColourRec r{v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF};
    Table(sxflib::SxfTableUserColour, &r);
  }

  // Line types: only those the written elements use.
  std::vector<bool> used(65536, false);
  // Uses the wider filter, so line types of a run's inner vertices count even when the vertices
  // themselves wouldn't pass Written.
  for (const auto* recs : {&D.elements, &D.blockContents})
    for (std::int32_t i = 1; i <= recs->count; ++i)
      if (PassesFilter((*recs)[i]))
        used[static_cast<std::uint16_t>(EffectiveLineType((*recs)[i], D.pens, D.layers))] = true;
  for (std::int32_t i = 1; i <= D.hatchings.count; ++i) {
    const ConvHatch& h = D.hatchings[i];
    if (h.byte150 == ConvHatchLine && h.d12 >= 1 && h.d12 <= 250 && LinkWritten(h.id))
      used[static_cast<std::uint16_t>(h.d12)] = true;
  }
  const std::int32_t count = std::clamp<std::int32_t>(D.lineTypeCount, 0, ConvLineTypeMax);
  // Entry 0 is the continuous line and entries 1 to count follow the drawing's table. A code of -1
  // means that no record was written for the type.
  lineTypeNumbers.assign(static_cast<std::size_t>(count) + 2, -1);
  lineTypeCodes.assign(static_cast<std::size_t>(count) + 2, -1);
  lineTypeNumbers[0] = 1;
  std::int32_t predefinedCodes[16] = {};
  auto predefined = [&](std::int32_t Class) {
    // Each predefined type is written on its first use and its code reused, so several drawing
    // types can share one record.
    if (predefinedCodes[Class] <= 0) {
      sxflib::SxfPreLineTypeRec r{};
      SxfPutText(r.name, SxfPredefinedLineTypes[Class - 1].sxfName);
      predefinedCodes[Class] = Table(sxflib::SxfTablePreLineType, &r);
    }
    return predefinedCodes[Class];
  };
  // Written before all others, so the fallback code exists whatever the drawing uses.
  lineTypeCodes[0] = predefined(1);
  std::int32_t userTypes = 0;
  for (std::int32_t i = 1; i <= count; ++i) {
    const ConvLineType& t = D.lineTypes[static_cast<std::size_t>(i)];
    lineTypeNumbers[static_cast<std::size_t>(i)] = t.number;
    if (!used[static_cast<std::uint16_t>(t.number)]) continue;
    std::int32_t standard = 0;
    // Starts at 2, as class 1 is the continuous line already written.
    for (int c = 2; c <= 15; ++c)
      if (t.name.Str() == SxfPredefinedLineTypes[c - 1].name) standard = c;
    if (standard) lineTypeCodes[static_cast<std::size_t>(i)] = predefined(standard);
    const std::vector<double> segments = Segments(t);
    if (segments.empty()) {
      // A pattern without dashes draws solid.
      if (!standard) lineTypeCodes[static_cast<std::size_t>(i)] = lineTypeCodes[0];
      continue;
    }
    // A type with dashes gets a user record while there is room, even under a standard name, and
    // the user code then replaces the predefined one. Past 16, a standard name keeps its
    // predefined code and other types take the nearest pattern; both cases are counted as mapped.
    if (userTypes < 16) {
      sxflib::SxfUserLineTypeRec r{};
      SxfPutText(r.name, t.name.Str());
      r.segments = static_cast<std::int32_t>(segments.size());
      // Segments returns at most eight lengths, which bounds the writes to pitch.
      for (std::size_t k = 0; k < segments.size(); ++k) r.pitch[k] = segments[k];
      lineTypeCodes[static_cast<std::size_t>(i)] = Table(sxflib::SxfTableUserLineType, &r);
      ++userTypes;
    } else if (!standard) {
      lineTypeCodes[static_cast<std::size_t>(i)] = predefined(NearestPredefinedLineType(segments));
      ++mappedLineTypes;
    } else {
      ++mappedLineTypes;
    }
  }

  // Widths.
  CollectWidths();
  // Slots still at -1 are skipped, and each code is the one the library returns for the record.
  for (WidthSlot& s : widths) {
    if (s.width < 0) continue;
    sxflib::SxfWidthRec r{s.width};
    s.code = Table(sxflib::SxfTableWidth, &r);
  }

  // Fonts.
  fonts = {"ＭＳ ゴシック", "@ＭＳ ゴシック"};
  for (const auto* recs : {&D.elements, &D.blockContents})
    for (std::int32_t i = 1; i <= recs->count; ++i) {
      const ConvEntity& e = (*recs)[i];
      if (e.kind != ConvKind::Text) continue;
      // Texts with line type 0 count only if hidden lines are written or the text is filled; every
      // other text adds its font.
      if (!(e.attr.lineType != 0 || O.hidden || e.attr.filled > 0)) continue;
      std::int32_t id = e.geo.text.fontId;
      const std::string name = SxfFieldText(GetPoolString(D.pool, id));
      // Names are compared after the cut, so two long names that become equal give one record.
      if (!name.empty() && std::find(fonts.begin(), fonts.end(), name) == fonts.end()) fonts.push_back(name);
    }
  for (const std::string& f : fonts) {
    sxflib::SxfFontRec r{};
    SxfPutText(r.name, f);
    Table(sxflib::SxfTableFont, &r);
  }
}

}  // namespace sxfconv
