// Writing "要素情報" back after OK: every selected record takes the rows whose tag is
// marked, converted from the units of its area; inserts and images carry the block
// definitions, pictures and line patterns they use along. A row that was not touched
// leaves every record as it was.
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <type_traits>

#include "app/dialogs/element_info/cad_get_info.h"
#include "app/dialogs/element_info/info_edit_rules.h"
#include "app/dialogs/element_info/info_selection.h"
#include "components/controls/prop_grid.h"
#include "files/external_refs.h"
#include "foundation/geometry2d.h"
#include "foundation/sjis_string.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_extents.h"
#include "model/entities/entity_transform.h"
#include "model/environment/number_text.h"
#include "model/geometry/paint_box_view.h"
#include "model/records/string_pool.h"
#include "platform/canvas.h"
#include "platform/float_text.h"
#include "platform/picture.h"
#include "platform/program_path.h"

namespace {
// Angle rows hold degrees and the records hold radians; a typed 90 times this factor is stored as
// about 1.5708.
constexpr Extended DegToRad = PiExt / 180;
using namespace InfoGroup;

// Whether the vertex run that ends at record Last ends elsewhere than it starts
// (points and both handles compared).
bool LastVertexDiffers(const TAry_CadRec& Recs, std::int32_t Last) {
  // Walks back from Last to the nearest vertex flagged First, which is the start of the same run;
  // index 0 is not looked at because the records count from 1. Without such a vertex the answer is
  // false, and the caller then treats the run as ending on its start.
  for (std::int32_t i = Last - 1; i >= 1; --i) {
    const TCadRec& f = Recs[i];
    if (f.Kind != CadKind::Vertex || f.PointFlag != VertexFlag::First) continue;
    const TCadRec& l = Recs[Last];
    return !IsEqualTol(f.X, l.X, LibEpsilon) || !IsEqualTol(f.Y, l.Y, LibEpsilon) ||
           !IsEqualTol(f.InX, l.InX, LibEpsilon) || !IsEqualTol(f.InY, l.InY, LibEpsilon) ||
           !IsEqualTol(f.OutX, l.OutX, LibEpsilon) || !IsEqualTol(f.OutY, l.OutY, LibEpsilon);
  }
  return false;
}

// Takes 64-bit values so that the limits of a full 32-bit field pass through the same call as
// those of a byte.
std::int32_t ClampInt(std::int64_t V, std::int64_t Min, std::int64_t Max) {
  return static_cast<std::int32_t>(std::clamp(V, Min, Max));
}

// UpperPrefix must come in upper case and with its bar, since only DataName is folded here. For
// the prefix "PLAN|" the name "Plan|Dash" matches, while "Plan2|Dash" and a plain "PLAN" do not.
bool HasBarPrefix(const std::string& DataName, const std::string& UpperPrefix) {
  return PosSjis("|", DataName) != 0 && UpperCaseAscii(DataName).rfind(UpperPrefix, 0) == 0;
}
}  // namespace

// The state of one write-back.
struct TFCad_GetInfo::TApply {
  // References to the caller's arrays: a write through T changes the drawing at once, so a later
  // record sees what an earlier one did to a shared block, picture or pattern.
  TInfoApplyTarget& T;
  TPaintBoxView& Surface;
  std::uint8_t Groups = 0;
  // Per record: its old area, and the factor and offsets of its (new) area.
  std::uint8_t OldArea = 0;
  // A shown coordinate v is stored as v * F + OX (or OY), a length as v * F. ApplyRecord sets the
  // three anew for each record before its geometry is touched.
  double F = 1, OX = 0, OY = 0;
  // The content box of each block, measured once.
  std::map<std::uint32_t, TCadBox> ContentBoxes;

  // True when G is the one group in the whole selection; with lines and texts selected together,
  // Only(Line) and Only(Text) are both false. An empty selection gives false too.
  bool Only(std::uint8_t G) const { return Groups != 0 && (Groups & ~G) == 0; }
  bool Has(std::uint8_t G) const { return (Groups & G) != 0; }
};

bool TFCad_GetInfo::HasEditedRows() const {
  // Tag 0 is no row that writes anything.
  return std::find(FChanged.begin() + 1, FChanged.end(), true) != FChanged.end();
}

// Scans the target's records for the selection first, because the groups found decide which
// geometry rows count for any single record, then applies the marked rows record by record in the
// order the scan lists them.
void TFCad_GetInfo::ApplyEntityInfo(std::int32_t FirstSel, TInfoApplyTarget& Target) {
  (void)FirstSel;  // every record whose mark is 1 takes the edits
  // A view to measure with when the caller has no drawing surface.
  QImage scratch(8, 8, QImage::Format_RGB32);
  TCanvas canvas(&scratch);
  TPlainPaintBoxView plain(canvas, 1.0);
  // Holds references to the plain view and, through it, the canvas and the image, so those three
  // have to be declared before it and outlive the loop below.
  TApply a{Target, Target.Surface ? *Target.Surface : static_cast<TPaintBoxView&>(plain), 0, 0, 1, 0, 0, {}};
  TInfoSelection sel(Target.Recs, Target.Areas, FEnv, Target.Pool);
  std::int32_t first = 0;
  sel.Scan(first);
  a.Groups = sel.Groups();
  for (std::int32_t i : sel.Selected()) ApplyRecord(a, i);
}

namespace {
// The row values as numbers. The OK check has refused every marked row that would not
// read, so a row that does not read here writes nothing.
struct TRows {
  const TFCad_GetInfo& D;
  const std::string& V(const char* Name) const { return D.Row(Name).Value(); }
  // Out is written only on success, so a caller may pass a variable whose old value must survive
  // unreadable text. Infinities and NaN count as unreadable and thus cannot reach a coordinate.
  bool Real(const char* Name, double& Out) const {
    double v = 0;
    if (!TryStrToFloat(TrimSpacesSJ(V(Name)), v) || !std::isfinite(v)) return false;
    Out = v;
    return true;
  }
  // Reads the number a list entry starts with. The area, layer and text style rows pass a Count of
  // 3, as their numbers run up to 255.
  std::int32_t List(const char* Name, std::size_t Count = 2) const { return InfoLeadNumber(V(Name), Count); }
  bool Yes(const char* Name) const { return V(Name) == "Yes"; }
  bool True(const char* Name) const { return V(Name) == "True"; }
};
}  // namespace

// The order of the steps matters: the area sets the conversion factors for the geometry, the
// geometry may give a text a new style that decides its pen, and the colours look up the pen and
// layer left by the steps before them.
void TFCad_GetInfo::ApplyRecord(TApply& A, std::int32_t Index) {
  const TRows rows{*this};
  const auto marked = [this](std::size_t Tag) { return FChanged[Tag]; };
  TCadRec& r = A.T.Recs[Index];

  // 1. The area, at once, so that the shown numbers convert in the new area.
  A.OldArea = r.Attr.ParentNo;
  // A number outside the area table leaves the record where it is. The box carries its own copy of
  // the area number, so both are written together.
  if (marked(2)) {
    const std::int32_t n = rows.List("PG_ParentNo", 3);
    if (n >= 0 && std::size_t(n) < A.T.Areas.size() && n <= 255) {
      r.Attr.ParentNo = std::uint8_t(n);
      r.Box.AreaNo = std::uint8_t(n);
    }
  }
  // Starting values for a record in area 0 or in an area the table lacks: factor 1 and the
  // drawing's own origin. Area 0 still takes its scale from the table, but keeps this origin.
  A.F = 1;
  A.OX = FEnv.Origin.X;
  A.OY = FEnv.Origin.Y;
  if (std::size_t(r.Attr.ParentNo) < A.T.Areas.size()) {
    const TCadCutArea& area = A.T.Areas[r.Attr.ParentNo];
    // A zero denominator gives 0 here, which the next test refuses together with non-finite
    // results, so F stays 1 and lengths cannot collapse to 0. With Scale 1, ScaleDen 50, Left 100
    // and OrgX 20, F is 0.02 and OX is 180, so a typed 500 is stored as 190.
    const double f = area.ScaleDen != 0 ? area.Scale / area.ScaleDen : 0;
    if (std::isfinite(f) && f != 0) A.F = f;
    if (r.Attr.ParentNo != 0) {
      A.OX = 2 * area.Left - area.OrgX;
      A.OY = 2 * area.Bottom - area.OrgY;
    }
  }
  // 2. Line style.
  if (marked(6)) {
    // Tag 6 is shared by the line style row and the text style row, so the visible one decides how
    // the mark is read.
    if (Row("PG_LStyle").Visible()) {
      const std::int32_t n = rows.List("PG_LStyle");
      // The list order differs from the stored numbers: entries 0 to 2 become 251 to 253, entries
      // 3 to 8 become 0 to 5 (entry 5 is stored as 2), 9 is the auxiliary line, and from 10 on the
      // entry is looked up in the pattern table, with solid for one that is not found. A negative
      // number fits no branch and keeps the old style.
      if (n >= 0 && n <= 2) r.Attr.LStyle = std::uint16_t(251 + n);
      else if (n >= 3 && n <= 8) r.Attr.LStyle = std::uint16_t(n - 3);
      else if (n == 9) r.Attr.LStyle = LineStyle::Auxiliary;
      else if (n >= 10) {
        const std::int32_t p = InfoPatternOfEntry(n, FLinePatterns, FLinePatternCount);
        r.Attr.LStyle = p != 0 ? FLinePatterns[p].No : LineStyle::Solid;
      }
    } else if (Row("PG_TextStyle").Visible()) {
      r.Attr.LStyle = std::uint16_t(std::clamp(rows.List("PG_TextStyle"), 0, 1));
    }
  }
  // 3, 4. Fill pattern and layer.
  if (marked(9)) r.Attr.FillPtn = std::uint8_t(std::clamp(rows.List("PG_FillPtn"), 0, FillPatternCount - 1));
  if (marked(10)) r.Attr.Layer = std::uint8_t(std::clamp(rows.List("PG_LAYER", 3), 0, 255));
  // 5. The special attributes (their ranges were checked by OK).
  const auto integer = [&](std::size_t Tag, const char* Name, std::int64_t Min, std::int64_t Max, auto& Field) {
    // One routine serves fields of different widths: the value is clamped first, so the cast to
    // the field's type cannot wrap. A 300 for PG_GroupL is stored as 255, not 44. Text that is no
    // integer leaves the field alone.
    if (!marked(Tag)) return;
    std::int32_t v = 0;
    if (TryStrToInt(TrimSpacesSJ(rows.V(Name)), v)) Field = static_cast<std::remove_reference_t<decltype(Field)>>(ClampInt(v, Min, Max));
  };
  integer(12, "PG_GroupL", 0, 255, r.Attr.GroupL);
  integer(13, "PG_FugoExpNo", 0, 255, r.Attr.FugoExpNo);
  integer(14, "PG_KijunID", 0, 65535, r.Attr.KijunID);
  integer(15, "PG_ExAttr1", 0, 255, r.Attr.ExAttr1);
  integer(16, "PG_ExAttr2", 0, 255, r.Attr.ExAttr2);
  integer(17, "PG_ExAttr3", 0, 65535, r.Attr.ExAttr3);
  integer(18, "PG_DSPInfo", -128, 127, r.DspInfo);
  integer(19, "PG_LinkNo", INT32_MIN, INT32_MAX, r.Attr.LinkNo);
  double d = 0;
  if (marked(20) && rows.Real("PG_Dist", d)) r.Attr.Dist = d;
  // 6. Opacity.
  if (marked(95)) r.Attr.Alpha = std::uint8_t(std::clamp(ValInt(TrimSpacesSJ(rows.V("PG_Alpha"))), 1, 100));
  // 7. The geometry of the record's kind.
  ApplyKindGeometry(A, Index);
  TCadRec& rec = A.T.Recs[Index];  // the reload of a reference leaves the array where it was
  // 8. Pen: a text with a text style draws with the style's pen.
  if (marked(7)) {
    // TextIniID may have been set a moment ago by ApplyTextStyle, which is why the pen comes after
    // the geometry. The number in the pen row is ignored for such a text.
    if (rec.Kind == CadKind::Text && rec.TextIniID != 0) {
      rec.Attr.PenNo = FEnv.TextStyles[rec.TextIniID].PenNo;
    } else {
      const std::int32_t p = InfoPenNumber(rows.V("PG_PenNo"));
      if (p >= 1 && p <= 255) rec.Attr.PenNo = std::uint8_t(p);
    }
  }
  // 9 .. 12. Colours, width and the fill background.
  ApplyColours(A, rec);
  // 13. Only the base point of the extents box moves; the entity does not.
  if (marked(102) && rows.Real("PG_ModiX", d)) rec.Box.BaseX = d * A.F + A.OX;
  // The base point is written after the geometry, so a scale or turn of an insert in the same OK
  // still works about the base point the record had before.
  if (marked(103) && rows.Real("PG_ModiY", d)) rec.Box.BaseY = d * A.F + A.OY;
  // 14. Into the new area: moved by the difference of the two area origins.
  if (marked(2) && rec.Attr.ParentNo != A.OldArea) {
    // Comes last so that the move acts on the record with the other edits already in it. The shift
    // is the old area's origin minus the new one's, and a row set to the area the record already
    // had moves nothing.
    double ox1 = 0, oy1 = 0, ox2 = 0, oy2 = 0;
    AreaOrigin(A.OldArea, ox1, oy1, A.T.Areas);
    AreaOrigin(rec.Attr.ParentNo, ox2, oy2, A.T.Areas);
    TransformRec(rec, true, true, 0, 0, 0, ox1 - ox2, oy1 - oy2, 1, 1);
  }
}

// For each colour and for the width the source is settled first and the value second, because a
// typed value is stored only when the source ends up as the record's own.
void TFCad_GetInfo::ApplyColours(TApply& A, TCadRec& R) {
  const TRows rows{*this};
  const auto marked = [this](std::size_t Tag) { return FChanged[Tag]; };
  const auto penOf = [&](const TCadRec& Rec) -> const TPenEntry& {
    // A text with a style takes its pen from the style, so its inherited colour must be looked up
    // there and not through the record's own PenNo.
    const std::uint8_t pen = Rec.Kind == CadKind::Text && Rec.TextIniID != 0 ? FEnv.TextStyles[Rec.TextIniID].PenNo
                                                                             : Rec.Attr.PenNo;
    return FEnv.Pens[pen];
  };
  // Leaves Colour as it is when the source was already the record's own; a colour inherited from
  // the block counts as 0.
  const auto shownColour = [&](std::uint8_t Source, std::int32_t& Colour) {
    switch (Source) {
      case UseSw::Pen: Colour = penOf(R).Color; break;
      case UseSw::Layer: Colour = FEnv.Layers[R.Attr.Layer].Color; break;
      case UseSw::Block: Colour = 0; break;
      default: break;
    }
  };
  // A source switched to "own" keeps the record's look: the colour it showed becomes
  // its own, unless a colour is written in the same edit.
  const auto source = [&](std::size_t SourceTag, const char* SourceRow, std::uint8_t& Source, std::int32_t& Colour,
                          bool TargetWrites) {
    // The old source has to be saved before it is overwritten, as it tells where the shown colour
    // came from. A record that drew with a layer colour of 255 and is switched to own without a
    // typed colour gets 255 as its own.
    if (!marked(SourceTag)) return;
    const std::uint8_t old = Source;
    Source = std::uint8_t(std::clamp(rows.List(SourceRow), 0, 3));
    if (Source == UseSw::Own && !TargetWrites) shownColour(old, Colour);
  };
  // Line colour: the row is whichever of the two colour rows shows.
  {
    const TPropGridItem& line = Row("PG_LineCol");
    const TPropGridItem& text = Row("PG_TextCol");
    const bool shown = line.Visible() || text.Visible();
    const TPropGridItem& target = line.Visible() ? line : text;
    // A visible but empty row holds no colour to write, so it does not stop the record from taking
    // over the colour it showed. When neither row is visible, the mark alone counts as a write and
    // the stored colour is kept.
    const bool writes = marked(91) && (!shown || !target.Value().empty());
    source(90, "PG_LineUseColSw", R.Attr.LineUseColSw, R.Attr.LineCol, writes);
    // With pen, layer or block as the source a typed colour is dropped, and the record's stored
    // own colour stays as it was.
    if (marked(91) && R.Attr.LineUseColSw == UseSw::Own) {
      if (line.Visible() && !line.Value().empty()) R.Attr.LineCol = ValInt(line.Value());
      else if (text.Visible() && !text.Value().empty()) R.Attr.LineCol = ValInt(text.Value());
    }
  }
  // Width.
  if (marked(101)) {
    // Same rule as for the colours: switched to own without a typed width, the record takes the
    // width it inherited. A pen of width 0.25 leaves 0.25 in the record; a width taken from the
    // block becomes 0.13.
    const std::uint8_t old = R.Attr.LineUseWidthSw;
    R.Attr.LineUseWidthSw = std::uint8_t(std::clamp(rows.List("PG_LineUseWidthSw"), 0, 3));
    const TPropGridItem& w = Row("PG_LineWidth");
    const bool writes = marked(100) && (!w.Visible() || !w.Value().empty());
    if (R.Attr.LineUseWidthSw == UseSw::Own && !writes) {
      switch (old) {
        case UseSw::Pen: R.Attr.LineWidth = FEnv.Pens[R.Attr.PenNo].Width; break;
        case UseSw::Layer: R.Attr.LineWidth = FEnv.Layers[R.Attr.Layer].Width; break;
        case UseSw::Block: R.Attr.LineWidth = 0.13; break;
        default: break;
      }
    }
  }
  double w = 0;
  // The width is stored as typed, without the area's factor. A negative number becomes 0.13, while
  // 0 is kept as 0.
  if (marked(100) && R.Attr.LineUseWidthSw == UseSw::Own && rows.Real("PG_LineWidth", w))
    R.Attr.LineWidth = w < 0 ? 0.13 : w;
  // Fill background.
  if (marked(113)) R.Attr.FillBG = rows.V("PG_FillBGUseSW") == "使用する";
  // Fill colours.
  const auto fill = [&](std::size_t SourceTag, const char* SourceRow, std::size_t ColourTag, const char* ColourRow,
                        std::uint8_t& Source, std::int32_t& Colour) {
    const TPropGridItem& c = Row(ColourRow);
    const bool writes = marked(ColourTag) && (!c.Visible() || !c.Value().empty());
    source(SourceTag, SourceRow, Source, Colour, writes);
    if (marked(ColourTag) && Source == UseSw::Own && !c.Value().empty()) Colour = ValInt(c.Value());
  };
  // The tags do not run in the same order for both fills: the first has its source at 92 and its
  // colour at 93, the second its source at 96 and its colour at 94.
  fill(92, "PG_FillUseColSw", 93, "PG_FillCol", R.Attr.FillUseColSw, R.Attr.FillCol);
  fill(96, "PG_Fill2UseColSw", 94, "PG_Fill2Col", R.Attr.Fill2UseColSw, R.Attr.Fill2Col);
  (void)A;
}

// Writes the rows that fit the record's kind and recomputes its extents when a value that shapes
// them was written. The results are gathered with |= and not with ||, which would stop at the
// first row written and skip the rows after it.
void TFCad_GetInfo::ApplyKindGeometry(TApply& A, std::int32_t Index) {
  const TRows rows{*this};
  const auto marked = [this](std::size_t Tag) { return FChanged[Tag]; };
  TCadRec& r = A.T.Recs[Index];
  double v = 0;
  // Each helper writes only a marked row that reads, and tells whether it wrote.
  const auto x = [&](std::size_t Tag, const char* Name, double& Field) {
    if (!marked(Tag) || !rows.Real(Name, v)) return false;
    Field = v * A.F + A.OX;
    return true;
  };
  const auto y = [&](std::size_t Tag, const char* Name, double& Field) {
    if (!marked(Tag) || !rows.Real(Name, v)) return false;
    Field = v * A.F + A.OY;
    return true;
  };
  // For lengths and heights: they take the area's factor but not its origin, which applies to
  // positions alone.
  const auto scaled = [&](std::size_t Tag, const char* Name, double& Field) {
    if (!marked(Tag) || !rows.Real(Name, v)) return false;
    Field = v * A.F;
    return true;
  };
  const auto real = [&](std::size_t Tag, const char* Name, double& Field) {
    if (!marked(Tag) || !rows.Real(Name, v)) return false;
    Field = v;
    return true;
  };
  const auto angle = [&](std::size_t Tag, const char* Name, double& Field) {
    if (!marked(Tag) || !rows.Real(Name, v)) return false;
    Field = double(v * DegToRad);
    return true;
  };
  const auto entry = [&](std::size_t Tag, const char* Name, std::uint8_t& Field, int Max) {
    if (!marked(Tag)) return false;
    Field = std::uint8_t(std::clamp(rows.List(Name), 0, Max));
    return true;
  };
  // The line and the arc rows for the ends are two sets with the same meaning. Names and tags are
  // parallel arrays, so position 0 must stay the fixed-scale switch, 1 and 2 the shapes, 3 and 4
  // the sizes in both.
  const auto edges = [&](bool ArcRows) {
    const char* const l[] = {"PG_L_EdgeScaleFix", "PG_L_Edge1", "PG_L_Edge2", "PG_L_EdgeSize1", "PG_L_EdgeSize2"};
    const char* const a[] = {"PG_A_EdgeScaleFix", "PG_A_Edge1", "PG_A_Edge2", "PG_A_EdgeSize1", "PG_A_EdgeSize2"};
    const std::size_t lt[] = {108, 41, 46, 42, 47}, at[] = {109, 56, 57, 58, 59};
    const char* const* n = ArcRows ? a : l;
    const std::size_t* t = ArcRows ? at : lt;
    if (marked(t[0])) r.EdgeScaleFix = rows.Yes(n[0]);
    entry(t[1], n[1], r.Edge1, 255);
    entry(t[2], n[2], r.Edge2, 255);
    real(t[3], n[3], r.EdgeSize1);
    real(t[4], n[4], r.EdgeSize2);
  };
  // Circles and arcs selected together still share the centre and radius rows; one element of the
  // groups listed here turns those rows off for the whole selection.
  const bool circleRows = !A.Has(Point | Line | Text | Poly | Image | Insert);
  const auto circle = [&] {
    bool changed = x(48, "PG_A_CX", r.CX);
    changed |= y(49, "PG_A_CY", r.CY);
    scaled(50, "PG_A_CZ", r.CZ);
    changed |= scaled(51, "PG_A_R", r.R);
    changed |= angle(52, "PG_A_Slant", r.Slant);
    // The row shows a percentage and the record holds a fraction: 50 is stored as 0.5.
    if (marked(53) && rows.Real("PG_A_FlatRatio", v)) {
      r.FlatRatio = v / 100;
      changed = true;
    }
    return changed;
  };
  switch (r.Kind) {
    case CadKind::Point:
      if (A.Only(Point)) {
        bool changed = x(35, "PG_D_X", r.X);
        changed |= y(36, "PG_D_Y", r.Y);
        // Z and the angle of the point are written without setting the flag, so a change of these
        // two alone does not recompute the extents.
        scaled(37, "PG_D_Z", r.Z);
        changed |= entry(71, "PG_D_Type", r.DotType, 255);
        changed |= real(72, "PG_D_Size", r.DotSize);
        angle(73, "PG_D_Angle", r.DotAngle);
        if (changed) UpdatePointExtents(r);
      }
      break;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval:
      if (A.Only(Line)) {
        bool changed = x(38, "PG_L_X1", r.X1);
        changed |= y(39, "PG_L_Y1", r.Y1);
        scaled(40, "PG_L_Z1", r.Z1);
        changed |= x(43, "PG_L_X2", r.X2);
        changed |= y(44, "PG_L_Y2", r.Y2);
        scaled(45, "PG_L_Z2", r.Z2);
        if (changed) UpdateLineExtents(r);
      }
      // Stands outside the test for a pure line selection, so the ends can also be edited when
      // lines are selected together with other elements. As soon as an arc is among them, the arc
      // rows hold the values.
      edges(A.Has(Arc));
      break;
    case CadKind::Circle:
      if (circleRows && circle()) UpdateArcExtents(r);
      break;
    case CadKind::Arc: {
      if (circleRows && circle()) UpdateArcExtents(r);
      // The start and end angles do not depend on circleRows: an arc takes them in a mixed
      // selection too.
      bool changed = angle(54, "PG_A_SA", r.SA);
      changed |= angle(55, "PG_A_EA", r.EA);
      if (changed) UpdateArcExtents(r);
      edges(true);
      break;
    }
    case CadKind::Text:
      if (A.Only(Text)) {
        bool changed = x(26, "PG_T_MKX", r.MKX);
        changed |= y(27, "PG_T_MKY", r.MKY);
        changed |= entry(34, "PG_T_DIRE", r.Dire, 1);
        if (marked(25)) {
          r.Posi = std::uint8_t(std::clamp(rows.List("PG_T_Posi"), 1, 9));
          changed = true;
        }
        // A newly chosen style brings its own height, width and pitch, so the three rows are read
        // only when the style row is unmarked.
        if (!marked(23)) {
          changed |= real(32, "PG_T_Height", r.Height);
          changed |= real(33, "PG_T_Width", r.Width);
          changed |= real(31, "PG_T_Pitch", r.Pitch);
        }
        changed |= angle(24, "PG_T_Angle", r.Angle);
        if (marked(22)) {
          StrPoolSet(A.T.Pool, r.TextId, rows.V("PG_T_Moji"));
          changed = true;
        }
        if (marked(30)) {
          StrPoolSet(A.T.Pool, r.FontId, rows.V("PG_T_Font"));
          changed = true;
        }
        if (marked(97)) r.OutLine = rows.True("PG_T_OutLine");
        if (marked(98)) r.Horizontal = rows.True("PG_T_Horizontal");
        if (marked(99)) r.Vertical = rows.True("PG_T_Vertical");
        // After the font row, so that the style's face replaces one written in the same OK, and
        // before the extents, which have to be measured with the final face and sizes.
        if (marked(23)) {
          ApplyTextStyle(A, r);
          changed = true;
        }
        if (changed) UpdateTextExtents(A.Surface, A.T.Pool, r);
      }
      break;
    case CadKind::Vertex:
      // The closing state sits in the last vertex of a run, so the other vertices pass through
      // unchanged. A run from (0,0) to (10,0) that is to be closed becomes LastClosed; one that
      // already returns to (0,0) with equal handles becomes LastOnFirst.
      if (A.Only(Poly) && marked(112) && r.PointFlag >= VertexFlag::LastOpen) {
        if (rows.V("PG_P_Close") == "閉じない") r.PointFlag = VertexFlag::LastOpen;
        else r.PointFlag = LastVertexDiffers(A.T.Recs, Index) ? VertexFlag::LastClosed : VertexFlag::LastOnFirst;
      }
      break;
    case CadKind::Insert:
      if (A.Only(Insert)) ApplyInsert(A, r);
      break;
    case CadKind::Image:
      if (A.Only(Image)) ApplyImage(A, r);
      break;
    default: break;
  }
}

void TFCad_GetInfo::ApplyTextStyle(TApply& A, TCadRec& R) {
  // Style 0 means no style: the text is detached and keeps the sizes and face it has.
  const std::int32_t s = std::clamp(TRows{*this}.List("PG_T_TextIniID", 3), 0, 255);
  R.TextIniID = std::uint8_t(s);
  if (s == 0) return;
  const TIni_MojiSyu& style = FEnv.TextStyles[std::size_t(s)];
  R.Width = style.Width;
  R.Height = style.Height;
  R.Pitch = style.Spacing;
  // A vertical ("@") face stays vertical under a style whose face is not.
  const std::string* current = A.T.Pool.Find(R.FontId);
  // For a text in an "@" face and a style face "X", the result is "@X" if the font row's list
  // offers it, else the fixed vertical face below. A style face that itself starts with "@" is
  // taken as it is.
  std::string face = style.FontName;
  if (current && current->rfind("@", 0) == 0 && style.FontName.rfind("@", 0) != 0) {
    const std::string vertical = "@" + style.FontName;
    face = std::find(FontList.begin(), FontList.end(), vertical) != FontList.end() ? vertical : "@ＭＳ ゴシック";
  }
  StrPoolSet(A.T.Pool, R.FontId, face);
}

// Position, array, scale and turn change the record first; the external reference may then replace
// the block's content, and the box is recomputed from the result at the end.
void TFCad_GetInfo::ApplyInsert(TApply& A, TCadRec& R) {
  const TRows rows{*this};
  const auto marked = [this](std::size_t Tag) { return FChanged[Tag]; };
  double v = 0;
  bool applied = false;
  // The insertion point moves the box with it; the box's base point stays.
  if (marked(74) && rows.Real("PG_B_X", v)) {
    const double x = v * A.F + A.OX;
    // The box moves by the difference to the old insertion point, so this must happen before BX is
    // overwritten. With BX 10 and OrgX 8, a new x of 15 gives OrgX 13.
    R.Box.OrgX += x - R.BX;
    R.BX = x;
  }
  if (marked(75) && rows.Real("PG_B_Y", v)) {
    const double y = v * A.F + A.OY;
    R.Box.OrgY += y - R.BY;
    R.BY = y;
  }
  // Stays null when no definition has the record's handle. The pointer is used for the renaming
  // only, ahead of ApplyExternalRef, which hands the block array to the reload.
  TBlockG* block = nullptr;
  for (TBlockG& b : A.T.Blocks)
    if (b.BHandle == R.BHandle) {
      block = &b;
      break;
    }
  if (marked(76) && block) {
    const std::string name = TrimSpacesSJ(rows.V("PG_B_Name"));
    if (!block->FileName.empty()) {
      // The patterns the reference brought are named after its block.
      const std::string prefix = UpperCaseAscii(block->Name + "|");
      for (std::int32_t i = 1; i <= std::min(A.T.Env.LinePatCount, std::int32_t(MaxLinePats)); ++i) {
        TLPat& p = A.T.Env.LinePats[i];
        if (!HasBarPrefix(p.DataName, prefix)) continue;
        p.DataName = name + "|" + p.DataName.substr(p.DataName.find('|') + 1);
        p.DXFName = p.DataName;
      }
    }
    block->Name = name;
  }
  std::int32_t n = 0;
  // The comma keeps both assignments under the one if, so applied is set only when a value was
  // written. Counts below 1 become 1, since an array has at least one column and row.
  if (marked(77) && TryStrToInt(TrimSpacesSJ(rows.V("PG_B_XLine")), n)) R.XLine = std::max(1, n), applied = true;
  if (marked(78) && TryStrToInt(TrimSpacesSJ(rows.V("PG_B_YLine")), n)) R.YLine = std::max(1, n), applied = true;
  if (marked(79) && rows.Real("PG_B_XPitch", v)) R.XPitch = v * A.F, applied = true;
  if (marked(80) && rows.Real("PG_B_YPitch", v)) R.YPitch = v * A.F, applied = true;
  // A scale about the box's base point; an old scale of 0 counts as 1, as it draws.
  if (marked(81) && rows.Real("PG_B_XScale", v)) {
    // The ratio needs the old scale, so it is taken before XScale is overwritten. With the base
    // point at 100, BX at 110 and a scale going from 2 to 3 at factor 1, the ratio is 1.5 and BX
    // becomes 115.
    const double s = v * A.F, ratio = s / InsertScale(R.XScale);
    R.XScale = s;
    if (!IsEqualTol(R.BX, R.Box.BaseX, LibEpsilon)) R.BX = R.Box.BaseX + (R.BX - R.Box.BaseX) * ratio;
    applied = true;
  }
  if (marked(82) && rows.Real("PG_B_YScale", v)) {
    const double s = v * A.F, ratio = s / InsertScale(R.YScale);
    R.YScale = s;
    if (!IsEqualTol(R.BY, R.Box.BaseY, LibEpsilon)) R.BY = R.Box.BaseY + (R.BY - R.Box.BaseY) * ratio;
    applied = true;
  }
  bool turned = false;
  if (marked(83) && rows.Real("PG_B_Angle", v)) {
    const double a = double(v * DegToRad);
    // The row gives the absolute angle, so the box turns by the difference: from 30 to 90 degrees
    // it turns by 60. The old angle is needed for that and is replaced afterwards.
    RotatePoint(R.Box.OrgX, R.Box.OrgY, R.Box.BaseX, R.Box.BaseY, a - R.Box.Angle, R.Box.OrgX, R.Box.OrgY);
    R.Box.Angle = a;
    turned = true;
  }
  const bool reference = marked(106) || marked(107) || marked(111);
  if (reference) ApplyExternalRef(A, R);
  // A turn about the insertion point itself leaves the box as the rotation made it.
  const bool turnOnly = turned && !applied && !reference && IsEqualTol(R.BX, R.Box.BaseX, LibEpsilon) &&
                        IsEqualTol(R.BY, R.Box.BaseY, LibEpsilon);
  if ((applied || turned || reference) && !turnOnly) RecomputeInsertBox(A, R);
  if (marked(106) && !rows.Yes("PG_B_FileSW"))
    for (TBlockG& b : A.T.Blocks)
      if (b.BHandle == R.BHandle) b.FileName.clear();
}

void TFCad_GetInfo::ApplyExternalRef(TApply& A, TCadRec& R) {
  const TRows rows{*this};
  // An index and not a pointer, because the reload gets the block array itself and may change it;
  // the block is fetched again by this index afterwards.
  std::size_t at = A.T.Blocks.size();
  for (std::size_t i = 0; i < A.T.Blocks.size(); ++i)
    if (A.T.Blocks[i].BHandle == R.BHandle) {
      at = i;
      break;
    }
  if (at == A.T.Blocks.size()) return;
  const std::uint32_t handle = A.T.Blocks[at].BHandle;
  A.T.Blocks[at].FileName = TrimSpacesSJ(rows.V("PG_B_FileName"));
  if (!A.T.Blocks[at].FileName.empty()) {
    // Stands in when the caller passed no counters; its numbers are lost when this call ends.
    TKvdIdCounters ids;
    TKvdIdCounters& counters = A.T.Ids ? *A.T.Ids : ids;
    TExternalRefDrawing drawing;
    drawing.DrawData = &A.T.Env;
    drawing.Elements = &A.T.Recs;
    drawing.BlockRecs = &A.T.BlockRecs;
    drawing.StringPool = &A.T.Pool;
    drawing.Ids = &counters;
    drawing.Pictures = &A.T.Pictures;
    drawing.Blocks = &A.T.Blocks;
    TExternalRefSelection which;
    which.All = false;
    which.BlockIds = {handle};
    RefreshExternalRefs(A.T.Owner, std::string(), which, A.T.Surface, drawing);
    // The reload has replaced the content, so a box measured for an earlier record no longer fits
    // and has to be measured again.
    A.ContentBoxes.erase(handle);
  } else if (!FOrgFilePath.empty()) {
    // Released: the content's patterns go, and what drew with them draws dotted.
    for (TCadRec& c : A.T.BlockRecs) {
      const std::uint16_t t = c.Attr.LStyle;
      // The numbers 0, 1, 99 and 251 to 253 are kept; the others become 3. So 120 turns into 3
      // while 252 stays.
      if (c.OwnerBHandle == handle && ((t >= 2 && t <= 98) || (t >= 100 && t <= 250) || t >= 254)) c.Attr.LStyle = 3;
    }
    const std::string prefix = UpperCaseAscii(A.T.Blocks[at].Name + "|");
    TDrawData& env = A.T.Env;
    // Closes the gaps in place and keeps the order of the remaining patterns. With five patterns
    // of which 2 and 4 belong to the block, 3 moves to 2 and 5 to 3, entries 4 and 5 are reset and
    // the count becomes 3.
    std::int32_t kept = 0;
    const std::int32_t count = std::clamp(env.LinePatCount, 0, std::int32_t(MaxLinePats));
    for (std::int32_t i = 1; i <= count; ++i) {
      if (HasBarPrefix(env.LinePats[i].DataName, prefix)) continue;
      if (++kept != i) env.LinePats[kept] = env.LinePats[i];
    }
    for (std::int32_t i = kept + 1; i <= count; ++i) env.LinePats[i] = TLPat();
    env.LinePatCount = kept;
    A.ContentBoxes.erase(handle);
  }
  TBlockG& b = A.T.Blocks[at];
  if (!rows.Yes("PG_B_FileSW")) b.FileName.clear();
  // Has to follow the clearing above, since a block without a file name gets type 0 whatever the
  // row says.
  if (FChanged[111]) b.FileType = b.FileName.empty() ? 0 : std::uint8_t(std::clamp(rows.List("PG_B_FileType"), 0, 1));
}

// Rebuilds the corner, width and height of the box from the block's content, the scales and the
// array; the box's angle and base point are taken as given and stay.
void TFCad_GetInfo::RecomputeInsertBox(TApply& A, TCadRec& R) {
  const TBlockG* block = nullptr;
  for (const TBlockG& b : A.T.Blocks)
    if (b.BHandle == R.BHandle) {
      block = &b;
      break;
    }
  TCadBox& box = R.Box;
  if (block && block->External && !block->FileName.empty() && !block->Loaded) {
    // The file's content is missing: a placeholder as wide as the file name.
    box.Width = 1.25 * double(block->FileName.size());
    box.Height = 2.5;
    RotatePoint(box.BaseX, box.BaseY, R.BX, R.BY, box.Angle, box.OrgX, box.OrgY);
    return;
  }
  const std::uint32_t handle = block ? block->BHandle : R.BHandle;
  auto found = A.ContentBoxes.find(handle);
  if (found == A.ContentBoxes.end()) {
    TAry_CadRec& recs = A.T.BlockRecs;
    // The tags select this block's records for the measurement and are all set to 0 after it, so
    // marks that the block records carried before are lost. The cache spares further inserts of
    // the same block this pass.
    for (TCadRec& c : recs) c.Attr.Tag = c.OwnerBHandle == handle ? 1 : 0;
    TCadBox content;
    static const TMarkList marks = {1, 2, 3, 11, 12, 20, 21, 22, -1, -2, -3, -11, -12, -20, -21, -22};
    GetSelExtents(5, A.Surface, recs, A.T.Pool, A.T.Areas, marks, content);
    for (TCadRec& c : recs) c.Attr.Tag = 0;
    found = A.ContentBoxes.emplace(handle, content).first;
  }
  const TCadBox& content = found->second;
  const double baseX = block ? block->BaseX : 0, baseY = block ? block->BaseY : 0;
  const double sx = InsertScale(R.XScale), sy = InsertScale(R.YScale);
  // Extreme start values, so that the first corner replaces both bounds. Minimum and maximum are
  // taken after scaling because a negative scale swaps the sides: content from 0 to 10 at scale -2
  // spans -20 to 0.
  double cx1 = 1.7e308, cy1 = 1.7e308, cx2 = -1.7e308, cy2 = -1.7e308;
  for (int type : {3, 9, 7, 1}) {
    TPoint2D p;
    BoxAnchorPoint(type, content, p, -baseX, -baseY);
    const double px = p.X * sx, py = p.Y * sy;
    cx1 = std::min(cx1, px), cy1 = std::min(cy1, py), cx2 = std::max(cx2, px), cy2 = std::max(cy2, py);
  }
  // The cells' corners reach furthest in the first and the last column and row, so
  // those four cells give the bounds of the whole array.
  const std::int32_t cols = std::max(1, R.XLine), rowCount = std::max(1, R.YLine);
  double x1 = 1.7e308, y1 = 1.7e308, x2 = -1.7e308, y2 = -1.7e308;
  for (std::int32_t i : {0, cols - 1})
    for (std::int32_t j : {0, rowCount - 1}) {
      // With three columns at pitch 50, a cell from 0 to 20 and BX 100, the bounds run from 100 to
      // 220. A negative pitch puts the last column to the left, which the minimum and maximum also
      // cover.
      const double dx = double(i) * R.XPitch + R.BX, dy = double(j) * R.YPitch + R.BY;
      x1 = std::min(x1, cx1 + dx), y1 = std::min(y1, cy1 + dy);
      x2 = std::max(x2, cx2 + dx), y2 = std::max(y2, cy2 + dy);
    }
  // The bounds were found without the turn, so just the corner is rotated about the insertion
  // point; width and height are measured along the box's own axes.
  RotatePoint(x1, y1, R.BX, R.BY, box.Angle, box.OrgX, box.OrgY);
  box.Width = x2 - x1;
  box.Height = y2 - y1;
}

void TFCad_GetInfo::ApplyImage(TApply& A, TCadRec& R) {
  const TRows rows{*this};
  const auto marked = [this](std::size_t Tag) { return FChanged[Tag]; };
  TCadBox& box = R.Box;
  double v = 0;
  if (marked(66) && rows.Real("PG_I_X", v)) {
    const double x = v * A.F + A.OX;
    box.OrgX += x - box.BaseX;
    box.BaseX = x;
  }
  if (marked(67) && rows.Real("PG_I_Y", v)) {
    const double y = v * A.F + A.OY;
    box.OrgY += y - box.BaseY;
    box.BaseY = y;
  }
  // A new size keeps the middle of the box.
  if (marked(68) && rows.Real("PG_I_W", v)) {
    const double w = v * A.F;
    // The corner goes back along the box's own direction by half the growth, so it needs the old
    // width: from 40 to 60 it moves back by 10. The height does the same at a right angle to it.
    PolarPoint(box.OrgX, box.OrgY, box.Angle, -(w - box.Width) / 2, box.OrgX, box.OrgY);
    box.Width = w;
  }
  if (marked(69) && rows.Real("PG_I_H", v)) {
    const double h = v * A.F;
    PolarPoint(box.OrgX, box.OrgY, box.Angle + PiExt / 2, -(h - box.Height) / 2, box.OrgX, box.OrgY);
    box.Height = h;
  }
  if (marked(70) && rows.Real("PG_I_KKD", v)) {
    const double a = double(v * DegToRad);
    // Turns the corner about the base point by the difference to the old angle, after the size
    // steps, which still worked along the old direction.
    RotatePoint(box.OrgX, box.OrgY, box.BaseX, box.BaseY, a - box.Angle, box.OrgX, box.OrgY);
    box.Angle = a;
  }
  if (!marked(104) && !marked(105) && !marked(110)) return;
  // Pictures count from 1 and are found by Id. The entry is shared, so other images with the same
  // PicId, selected or not, change with it.
  for (std::int32_t i = 1; i <= A.T.Pictures.Count(); ++i) {
    TPicRec& p = A.T.Pictures[i];
    if (p.Id != R.PicId) continue;
    if (marked(105)) {
      p.FileName = TrimSpacesSJ(rows.V("PG_I_FileName"));
      if (!p.FileName.empty()) {
        const std::string ext = UpperCaseAscii(ExtractFileExt(p.FileName));
        // Format 1 stands for metafiles, 2 for icons and 0 for the remaining files; the extension
        // is compared in upper case, so ".wmf" counts as well.
        p.PicFormat = ext == ".WMF" || ext == ".EMF" ? 1 : ext == ".ICO" ? 2 : 0;
        auto picture = std::make_shared<TPicture>();
        // The OK check read the file; should it have gone since, the old picture stays.
        if (LoadInfoPicture(p.FileName, *picture)) {
          p.Picture = picture;
          p.Embedded = true;
        }
      }
    }
    // After the file name row, so that switching the file off also clears a name written just
    // above. The type comes last because it falls back to 0 when no name is left.
    if (marked(104) && !rows.Yes("PG_I_FileSW")) p.FileName.clear();
    if (marked(110)) p.FileType = p.FileName.empty() ? 0 : std::uint8_t(std::clamp(rows.List("PG_I_FileType"), 0, 1));
    break;
  }
}
