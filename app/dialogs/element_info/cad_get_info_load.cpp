// Filling "要素情報" from the selection: the lists, the rows every selection shows, and
// the rows of the entity groups present. A value is written only where its property
// agrees over the whole selection, so a row of differing values stays empty.
#include <cmath>

#include "app/dialogs/element_info/cad_get_info.h"
#include "app/dialogs/element_info/info_rows.h"
#include "app/dialogs/element_info/info_selection.h"
#include "components/controls/prop_grid.h"
#include "foundation/tolerance.h"
#include "model/records/string_pool.h"

namespace {
constexpr Extended RadToDeg = 180 / PiExt;

std::string Num(Extended V) { return FloatToStrGeneral(V); }
std::string Num3(Extended V) { return FloatToStrGeneral(V, 3); }
std::string Deg(double Radians) { return Num(Radians * RadToDeg); }
std::string Int(std::int64_t V) { return std::to_string(V); }

// Degrees raised by whole turns until they are not negative (in one step, so a huge
// negative angle of a damaged record does not loop).
Extended NonNegativeDegrees(Extended D) {
  if (D < 0) {
    // fmod keeps the sign, so one more turn may be needed: -450 becomes -90 and then 270.
    D = std::fmod(D, Extended(360));
    if (D < 0) D += 360;
  }
  return D;
}

using namespace InfoGroup;
}  // namespace

// What the Fill methods need during one LoadEntityInfo call. Most members are references to the
// caller's data or to locals of that call, so a TFill must not outlive it. R is the record whose
// values are shown wherever the selection agrees.
struct TFCad_GetInfo::TFill {
  TInfoSelection& S;
  const TCadRec& R;  // the record FirstSel
  std::int32_t FirstSel;
  const TStrPool& Pool;
  const TAry_PicRec& Pictures;
  std::int32_t PictureCount;
  const TAry_BlockG& Blocks;
  std::int32_t BlockCount;
  TInfoList Pens, Layers, LineStyles, TextStyles, Areas;
  TInfoScale Scale;
  // Set by FillCommonRows from the record's line style, before the two style rows read it.
  std::int32_t LinePosition = 0;

  // N is the number of a property as TInfoSelection counts them. A row is normally filled with R's
  // value behind this test, so each number must fit the field written next to it.
  bool Agree(std::uint8_t N) const { return S.AllSelectedAgree(N); }
  // File names and block names can be edited only when a single record is selected.
  bool One() const { return S.Selected().size() == 1; }
};

// Fills the whole dialog in a fixed order: areas and environment, the patterns, hiding the rows
// that depend on the kind, the pick lists, and then the values. The lists are built from the
// members set first, and the Fill methods rely on the lists and on the rows being hidden
// beforehand.
void TFCad_GetInfo::LoadEntityInfo(std::int32_t FirstSel, std::int32_t RecCount, const TDrawData& Env,
                                   const TAry_CadCutArea& Areas, std::int32_t AreaCount, const TStrPool& Pool,
                                   const TAry_PicRec& Pictures, std::int32_t PictureCount, const TAry_BlockG& Blocks,
                                   std::int32_t BlockCount, const TAry_CadRec& Recs) {
  // The areas (entries 0 .. count) and the environment.
  if (Areas.empty()) {
    // One default area keeps entry 0 valid, so the later lookups have something to read.
    FAreas.assign(1, TCadCutArea{});
    FAreaCount = 0;
  } else {
    // FAreaCount is the last index, not the number of entries. With 4 areas and an AreaCount of 10
    // it becomes 3, and entries 0 to 3 are copied; a negative count becomes 0 and copies entry 0
    // alone.
    FAreaCount = std::max(0, std::min(AreaCount, std::int32_t(Areas.size()) - 1));
    FAreas.assign(Areas.begin(), Areas.begin() + (FAreaCount + 1));
  }
  // The pens and layers count as differing until FillCommonRows finds them agreeing. ApplySource
  // relies on these flags later, while the user edits.
  FLayerSame = FPenSame = FOnlyText = false;
  FEnv.Assign(&Env);
  // The faces of the font row.
  FontList = InfoFontList();
  // The line patterns, the pens and the fill icons.
  CopyLinePatterns(std::max(0, std::min(FEnv.LinePatCount, 249)), FEnv.LinePats, true, FLinePatterns,
                   FLinePatternCount);
  FFillImageIndex = FillPatternImageIndexes();

  TPropGridItems& items = PG_CadInfo->Items();
  // Holds the grid's updates until EndUpdate below. Both calls lie outside the branches, so the
  // pair also closes when nothing is selected.
  items.BeginUpdate();
  // Everything that depends on the selection starts hidden.
  for (const char* n : {"PG_LStyle", "PG_TextStyle", "PG_TextCol", "PG_LineUseColSw", "PG_FillUseColSw",
                        "PG_Fill2UseColSw", "PG_LineCol", "PG_FillCol", "PG_Fill2Col", "PG_Alpha",
                        "PG_LineUseWidthSw", "PG_LineWidth"})
    Row(n).SetVisible(false);
  for (const TInfoRowDef& d : InfoRowDefs()) {
    const std::string n = d.Name;
    // rfind with position 0 tests whether the name starts with the prefix. Each prefix belongs to
    // one kind of element, and the Fill method for that kind shows its rows again. PG_T_MKX2 and
    // PG_T_MKY2 are left out and keep their state.
    const bool kinds = n.rfind("PG_L_", 0) == 0 || n.rfind("PG_D_", 0) == 0 || n.rfind("PG_A_", 0) == 0 ||
                       n.rfind("PG_T_", 0) == 0 || n.rfind("PG_P_", 0) == 0 || n.rfind("PG_B_", 0) == 0 ||
                       n.rfind("PG_I_", 0) == 0;
    if (kinds && n != "PG_T_MKX2" && n != "PG_T_MKY2") Row(d.Name).SetVisible(false);
  }

  // The lists.
  TInfoList pens = PenListEntries(FEnv.Pens), layers = LayerListEntries(FEnv.Layers);
  // The entries come from the patterns copied above, of which at most 249 are taken, so this must
  // follow CopyLinePatterns.
  TInfoList lineStyles = LineStyleEntries(FLinePatterns, FLinePatternCount);
  TInfoList textStyles = TextStyleEntries(FEnv.TextStyles), areas = AreaListEntries(FAreas);
  Row("PG_PenNo").SetPickList(pens);
  Row("PG_LStyle").SetPickList(lineStyles);
  Row("PG_TextStyle").SetPickList(TextLineStyleList());
  for (const char* n : {"PG_LineUseColSw", "PG_FillUseColSw", "PG_Fill2UseColSw"}) Row(n).SetPickList(ColourSourceList());
  Row("PG_LineUseWidthSw").SetPickList(WidthSourceList());
  Row("PG_I_FileType").SetPickList(PathKindList());
  Row("PG_B_FileType").SetPickList(PathKindList());
  for (const char* n : {"PG_L_Edge1", "PG_L_Edge2", "PG_A_Edge1", "PG_A_Edge2"}) Row(n).SetPickList(EndShapeList());
  Row("PG_D_Type").SetPickList(PointMarkerList());
  Row("PG_T_Posi").SetPickList(BasePointList());
  Row("PG_T_DIRE").SetPickList(HalfDirList());
  // FillCommonRows reads this pick list back to find the entry of the pattern, so it has to be set
  // before the values.
  Row("PG_FillPtn").SetPickList(FillPatternEntries());
  Row("PG_LAYER").SetPickList(layers);
  Row("PG_ParentNo").SetPickList(areas);
  Row("PG_T_TextIniID").SetPickList(textStyles);
  Row("PG_T_Font").SetPickList(FontList);

  // The record number and the selection.
  Row("PG_CadRecNo").SetValue(Int(FirstSel));
  (void)RecCount;  // the record array knows its own count
  // The selection works on the dialog's own FAreas and FEnv, which are complete by now.
  TInfoSelection sel(Recs, FAreas, FEnv, Pool);
  std::int32_t first = FirstSel;
  sel.Scan(first);
  // Records are counted from 1, so the valid range is 1 to Count. With an empty selection or an
  // index outside it, the kind rows stay hidden.
  if (!sel.Selected().empty() && first >= 1 && first <= Recs.Count()) {
    // The values are matched to the members of TFill by position, so a new member must be added at
    // the same place here. The lists are moved in and must not be used under their local names
    // afterwards. The scale is that of the first record's area and serves all coordinates shown.
    TFill g{sel,
            Recs[first],
            first,
            Pool,
            Pictures,
            PictureCount,
            Blocks,
            BlockCount,
            std::move(pens),
            std::move(layers),
            std::move(lineStyles),
            std::move(textStyles),
            std::move(areas),
            InfoAreaScale(FAreas, Recs[first].Attr.ParentNo, FEnv.Origin),
            0};
    // The handle, shared by one record or by all vertices of one run.
    const std::uint32_t id = Recs[g.S.Selected()[0]].Handle;
    // When the handles differ, both handle rows stay empty. Otherwise PG_BHandle shows the block
    // handle of a placed block, or "0" for other kinds.
    if (g.S.Any([id](const TCadRec& r) { return r.Handle != id; }) == false) {
      Row("PG_Handle").SetValue(Int(id));
      Row("PG_BHandle").SetValue(g.R.Kind == CadKind::Insert ? Int(g.R.BHandle) : "0");
    }
    // The rows.
    FOnlyText = !g.S.Has(Point | Line | Circle | Arc | Poly | Image | Insert);
    // The common rows come first because they set FPenSame and FLayerSame, and because the group
    // rows then override some of them, such as the pen row of texts and the fill rows of circles.
    // Both need FOnlyText.
    FillCommonRows(g);
    FillGroupRows(g);
  }
  items.EndUpdate();
  // The special attributes start collapsed.
  PG_CadInfo->CollapseSection(InfoSectionSpecial);
}

namespace {
// The colour a record's source names: its own, its pen's (only when the pens agree),
// its layer's (only when the layers agree), or "0" for the placing block's.
std::string SourceColour(std::uint8_t Source, std::int32_t Own, std::int32_t PenColour, std::int32_t LayerColour,
                         bool PenSame, bool LayerSame) {
  // An empty result leaves the colour row empty, which also happens for a source outside the four
  // known ones.
  switch (Source) {
    case UseSw::Own: return std::to_string(Own);
    case UseSw::Pen: return PenSame ? std::to_string(PenColour) : std::string();
    case UseSw::Layer: return LayerSame ? std::to_string(LayerColour) : std::string();
    case UseSw::Block: return "0";
    default: return std::string();
  }
}
}  // namespace

// Shows and fills the rows that do not belong to a single kind. The groups present decide which
// rows are visible, and Agree decides whether a value is written, so a visible row can be empty.
// Pen and layer are handled first because the colours and widths below depend on their flags.
void TFCad_GetInfo::FillCommonRows(TFill& F) {
  const TCadRec& r = F.R;
  const TInfoSelection& s = F.S;
  const bool noTextImage = !s.Has(Text | Image);
  // The flags are read when the lambda is called, not here, so it must not be used before the pen
  // and layer agreement below has been settled.
  const auto lineColour = [&](const TCadRec& Rec) {
    return SourceColour(Rec.Attr.LineUseColSw, Rec.Attr.LineCol, FEnv.Pens[Rec.Attr.PenNo].Color,
                        FEnv.Layers[Rec.Attr.Layer].Color, FPenSame, FLayerSame);
  };
  // One record with its own colour is enough to keep the colour row open for editing. Where the
  // colours agree, R's source decides instead.
  const bool someOwnColour = s.Any([](const TCadRec& R) { return R.Attr.LineUseColSw == UseSw::Own; });

  if (F.Agree(13)) {
    Row("PG_PenNo").SetValue(PenEntry(FEnv.Pens, r.Attr.PenNo));
    FPenSame = true;
  }
  if (F.Agree(16)) {
    // The layer number is passed twice, once as the index in the list and once as the number
    // itself.
    Row("PG_LAYER").SetValue(InfoListEntry(F.Layers, r.Attr.Layer, r.Attr.Layer));
    FLayerSame = true;
  }
  Row("PG_LineUseColSw").SetVisible(true);
  if (noTextImage) Row("PG_LineCol").SetEnabled(someOwnColour);
  if (FOnlyText) Row("PG_TextCol").SetEnabled(someOwnColour);
  // This leaves lines, circles, arcs and Poly elements, for which a length is shown. As the
  // lengths agree, that of the first selected record stands for all.
  if (!s.Has(Point | Text | Image | Insert)) {
    Row("PG_Distance").SetVisible(true);
    if (F.Agree(76)) Row("PG_Distance").SetValue(Num(s.EntityLength(s.Selected()[0])));
  }
  if (noTextImage) {
    Row("PG_LineCol").SetVisible(true);
    if (F.Agree(10)) {
      Row("PG_LineCol").SetValue(lineColour(r));
      Row("PG_LineCol").SetEnabled(r.Attr.LineUseColSw == UseSw::Own);
    }
  }
  if (FOnlyText) {
    Row("PG_TextCol").SetVisible(true);
    if (F.Agree(10)) {
      std::string v;
      if (r.Attr.LineUseColSw == UseSw::Pen) {
        // A text can take its pen from its text style, so the colour comes from ShownPen and not
        // from the pen number of the record. Property 64 must agree as well, or the texts would
        // have different pens.
        if (F.Agree(64) && FPenSame) v = std::to_string(FEnv.Pens[s.ShownPen(r)].Color);
      } else {
        v = lineColour(r);
      }
      Row("PG_TextCol").SetValue(v);
    }
  }
  Row("PG_PenNo").SetVisible(true);
  if (noTextImage) {
    Row("PG_LineWidth").SetEnabled(s.Any([](const TCadRec& R) { return R.Attr.LineUseWidthSw == UseSw::Own; }));
    Row("PG_LineUseWidthSw").SetVisible(true);
    Row("PG_LineWidth").SetVisible(true);
    if (F.Agree(12))
      Row("PG_LineUseWidthSw").SetValue(InfoListEntry(WidthSourceList(), r.Attr.LineUseWidthSw, r.Attr.LineUseWidthSw));
    if (F.Agree(11)) {
      std::string v;
      switch (r.Attr.LineUseWidthSw) {
        // A negative width is shown as 0.13, the same as for a width taken from the block. A pen
        // or layer width needs the matching flag, otherwise the row is emptied.
        case UseSw::Own: v = r.Attr.LineWidth < 0 ? "0.13" : Num3(r.Attr.LineWidth); break;
        case UseSw::Pen: v = FPenSame ? Num(FEnv.Pens[r.Attr.PenNo].Width) : ""; break;
        case UseSw::Layer: v = FLayerSame ? Num(FEnv.Layers[r.Attr.Layer].Width) : ""; break;
        case UseSw::Block: v = "0.13"; break;
        default: break;
      }
      Row("PG_LineWidth").SetValue(v);
    }
  }
  // The selection box's base point is the last selected record's.
  Row("PG_ModiX").SetVisible(true);
  Row("PG_ModiY").SetVisible(true);
  const TCadRec& last = s.Rec(s.Selected().back());
  // Positions go through Scale.X and Scale.Y, while lengths further down are only multiplied by
  // Scale.K.
  if (F.Agree(5)) Row("PG_ModiX").SetValue(Num(F.Scale.X(last.Box.BaseX)));
  if (F.Agree(6)) Row("PG_ModiY").SetValue(Num(F.Scale.Y(last.Box.BaseY)));
  if (!s.Has(Point | Line | Arc | Image)) {
    // Reached by circles, texts, Poly elements and placed blocks, since the test above excludes
    // the other groups.
    for (const char* n : {"PG_FillPtn", "PG_FillUseColSw", "PG_Fill2UseColSw", "PG_FillCol", "PG_Fill2Col"})
      Row(n).SetVisible(true);
    if (F.Agree(1))
      Row("PG_FillUseColSw").SetValue(InfoListEntry(ColourSourceList(), r.Attr.FillUseColSw, r.Attr.FillUseColSw));
    if (F.Agree(2))
      Row("PG_Fill2UseColSw").SetValue(InfoListEntry(ColourSourceList(), r.Attr.Fill2UseColSw, r.Attr.Fill2UseColSw));
    const auto fill = [&](const char* Name, std::uint8_t Source, std::int32_t Own) {
      TPropGridItem& it = Row(Name);
      it.SetEnabled(Source == UseSw::Own);
      // The two true arguments switch off the pen and layer test of SourceColour. With agreement
      // on property 3 or 4, a pen or layer source therefore shows the colour from R's pen or
      // layer.
      it.SetValue(SourceColour(Source, Own, FEnv.Pens[r.Attr.PenNo].Color, FEnv.Layers[r.Attr.Layer].Color, true, true));
    };
    if (F.Agree(3)) fill("PG_FillCol", r.Attr.FillUseColSw, r.Attr.FillCol);
    if (F.Agree(4)) fill("PG_Fill2Col", r.Attr.Fill2UseColSw, r.Attr.Fill2Col);
    if (F.Agree(0)) Row("PG_FillBGUseSW").SetValue(r.Attr.FillBG ? "使用する" : "使用しない");
  }
  if (F.Agree(7)) Row("PG_ParentNo").SetValue(InfoListEntry(F.Areas, r.Attr.ParentNo, r.Attr.ParentNo));
  for (const auto& [name, value] : {std::pair<const char*, std::int64_t>{"PG_Group", r.Attr.Group},
                                    {"PG_GeAttr1", r.Attr.GeAttr1},
                                    {"PG_GeAttr2", r.Attr.GeAttr2}}) {
    // These three show the first record's values without asking for agreement, and they are locked
    // against editing.
    Row(name).SetValue(Int(value));
    Row(name).SetEnabled(false);
  }
  // Must stand before the two style rows below, which both use the position.
  F.LinePosition = LineTypeToPosition(r.Attr.LStyle, FLinePatterns, FLinePatternCount);
  if (!s.Has(Point | Line | Circle | Arc | Poly | Insert)) {
    Row("PG_TextStyle").SetVisible(true);
    // Texts know just two styles: position 3 gives the first entry and any other position the
    // second.
    if (F.Agree(8)) Row("PG_TextStyle").SetValue(TextLineStyleList()[F.LinePosition == 3 ? 0 : 1]);
  }
  if (noTextImage) {
    Row("PG_LStyle").SetVisible(true);
    if (F.Agree(8))
      Row("PG_LStyle").SetValue(LineStyleEntryAt(F.LineStyles, F.LinePosition, FLinePatterns, FLinePatternCount));
  }
  if (F.Agree(9)) {
    Row("PG_LineUseColSw").SetValue(InfoListEntry(ColourSourceList(), r.Attr.LineUseColSw, r.Attr.LineUseColSw));
    // Overrides the state set earlier from someOwnColour, because the shared source now gives a
    // definite answer.
    Row("PG_LineCol").SetEnabled(r.Attr.LineUseColSw == UseSw::Own);
  }
  // Happens for mixed selections: a text with a line is neither free of texts nor texts alone, so
  // no colour row has been shown yet. The line colour then serves for all.
  if (!Row("PG_LineCol").Visible() && !Row("PG_TextCol").Visible()) {
    Row("PG_LineCol").SetVisible(true);
    Row("PG_LineCol").SetEnabled(someOwnColour);
    if (F.Agree(10)) Row("PG_LineCol").SetValue(lineColour(r));
  }
  if (F.Agree(15)) {
    Row("PG_FillPtn").SetValue(InfoListEntry(Row("PG_FillPtn").PickList(), r.Attr.FillPtn, r.Attr.FillPtn));
    // The keys of the pattern's rows depend on the pattern. The change handler makes the same call
    // when the user picks another one.
    SetFillPatternKeys(r.Attr.FillPtn);
  }
  // The background switch appears together with the pattern row, so this has to follow the place
  // where that row is shown.
  if (Row("PG_FillPtn").Visible()) Row("PG_FillBGUseSW").SetVisible(true);
  Row("PG_Tag").SetValue(Int(r.Attr.Tag));
  const struct {
    const char* Name;
    std::uint8_t N;
    std::int64_t Value;
  } ints[] = {{"PG_GroupL", 17, r.Attr.GroupL},   {"PG_FugoExpNo", 18, r.Attr.FugoExpNo}, {"PG_KijunID", 19, r.Attr.KijunID},
              {"PG_ExAttr1", 20, r.Attr.ExAttr1}, {"PG_ExAttr2", 21, r.Attr.ExAttr2},     {"PG_ExAttr3", 22, r.Attr.ExAttr3},
              {"PG_DSPInfo", 23, r.DspInfo},      {"PG_LinkNo", 24, r.Attr.LinkNo}};
  // The middle number in each entry is the property that must agree before the value is written.
  // DSPInfo comes from the record itself and the others from its Attr.
  for (const auto& i : ints)
    if (F.Agree(i.N)) Row(i.Name).SetValue(Int(i.Value));
  if (F.Agree(25)) Row("PG_Dist").SetValue(Num(r.Attr.Dist));
  // Translucent drawing is always available here.
  if (!s.Has(Point | Line | Arc | Insert)) {
    // Left over here are circles, texts, Poly elements and images.
    Row("PG_Alpha").SetVisible(true);
    if (F.Agree(26)) Row("PG_Alpha").SetValue(Int(r.Attr.Alpha));
  }
}

// Names the kind of the first record and then calls the Fill method of the group that makes up the
// selection. In a mix such as a text with a line no method is called, and the kind rows stay
// hidden.
void TFCad_GetInfo::FillGroupRows(TFill& F) {
  const TCadRec& r = F.R;
  // The kind row first.
  std::string kind;
  if (r.Kind == CadKind::Insert) {
    kind = "グループ";
    // This is a pointer to the caller's table and not a copy. CheckValues reads it again at OK, so
    // the table must live as long as the dialog is in use.
    FBlocks = &F.Blocks;
    // The smaller of the stated count and the real size keeps the search inside the table.
    FBlockCount = std::min(F.BlockCount, std::int32_t(F.Blocks.size()));
    for (std::int32_t i = 0; i < FBlockCount; ++i)
      if (F.Blocks[std::size_t(i)].BHandle == r.BHandle) {
        // FillInsertRows and CheckValues both use this index, so the search must run before the
        // block rows are filled. The first block with the record's handle wins.
        FBlockIndex = i;
        if (F.Blocks[std::size_t(i)].External) kind = "ブロック";
        break;
      }
  } else if (r.Kind == CadKind::Image) {
    kind = "画像";
  } else if (r.Kind <= CadKind::Vertex) {
    // The kind is itself the index in the list. Rectangle and Oval have no place in that range and
    // are named separately below.
    kind = ElementKindList()[r.Kind];
  } else if (r.Kind == CadKind::Rectangle) {
    kind = "線";  // a rectangle outline belongs to the lines
  } else if (r.Kind == CadKind::Oval) {
    kind = "楕円";
  }
  Row("PG_LType").SetValue(kind);
  const TInfoSelection& s = F.S;
  // The kind is taken from the first record, so the row is shown only when the whole selection
  // belongs to one group.
  for (std::uint8_t g : {Point, Line, Circle, Arc, Text, Poly, Insert, Image})
    if (s.Only(g)) Row("PG_LType").SetVisible(true);

  if (s.Only(Image)) FillImageRows(F);
  if (s.Only(Insert)) FillInsertRows(F);
  if (s.Only(Point) || s.Only(Line)) FillPointLineRows(F);
  if (s.Only(Circle)) {
    // FillCommonRows enabled these rows by R's source alone. For circles one record with its own
    // fill colour is enough to open them, whatever R uses.
    Row("PG_FillCol").SetEnabled(s.Any([](const TCadRec& R) { return R.Attr.FillUseColSw == UseSw::Own; }));
    Row("PG_Fill2Col").SetEnabled(s.Any([](const TCadRec& R) { return R.Attr.Fill2UseColSw == UseSw::Own; }));
    for (const char* n : {"PG_FillUseColSw", "PG_FillCol", "PG_Fill2Col"}) Row(n).SetVisible(true);
  }
  // Arcs may come with circles, for the centre and radius, or with lines, for the end shapes. Arcs
  // alone meet both conditions and get both sets of rows.
  if (s.Only(Circle | Arc) || (s.Has(Arc) && s.Only(Arc | Line))) FillArcRows(F);
  if (s.Only(Text)) FillTextRows(F);
  if (s.Only(Poly)) FillPolyRows(F);
}

void TFCad_GetInfo::FillImageRows(TFill& F) {
  const TCadRec& r = F.R;
  for (const char* n : {"PG_I_X", "PG_I_Y", "PG_I_W", "PG_I_H", "PG_I_FileType"}) Row(n).SetVisible(true);
  const TPicRec* picture = nullptr;
  // Pictures are counted from 1, so the loop includes count itself. It stops at the first picture
  // with the record's Id; if there is none, the rows for the file name and its switch stay hidden.
  const std::int32_t count = std::min(F.PictureCount, F.Pictures.Count());
  for (std::int32_t i = 1; i <= count && !picture; ++i)
    if (F.Pictures[i].Id == r.PicId) picture = &F.Pictures[i];
  if (picture) {
    Row("PG_I_FileType").SetValue(InfoListEntry(PathKindList(), picture->FileType, picture->FileType));
    for (const char* n : {"PG_I_FileName", "PG_I_FileSW"}) {
      Row(n).SetVisible(true);
      Row(n).SetEnabled(F.One());
    }
    Row("PG_I_FileName").SetValue(picture->FileName);
    Row("PG_I_FileSW").SetValue(picture->FileName.empty() ? "No" : "Yes");
  }
  Row("PG_I_KKD").SetVisible(true);
  Row("PG_Alpha").SetVisible(true);
  if (F.Agree(27)) Row("PG_I_X").SetValue(Num(F.Scale.X(r.Box.BaseX)));
  if (F.Agree(28)) Row("PG_I_Y").SetValue(Num(F.Scale.Y(r.Box.BaseY)));
  // A size has no origin, so it is multiplied by the scale factor alone, unlike the position
  // above.
  if (F.Agree(29)) Row("PG_I_W").SetValue(Num(r.Box.Width * F.Scale.K));
  if (F.Agree(30)) Row("PG_I_H").SetValue(Num(r.Box.Height * F.Scale.K));
  // Angles are stored in radians and shown in degrees.
  if (F.Agree(31)) Row("PG_I_KKD").SetValue(Deg(r.Box.Angle));
}

void TFCad_GetInfo::FillInsertRows(TFill& F) {
  const TCadRec& r = F.R;
  for (const char* n : {"PG_B_X", "PG_B_Y", "PG_B_Angle"}) Row(n).SetVisible(true);
  if (F.Agree(27)) Row("PG_B_X").SetValue(Num(F.Scale.X(r.BX)));
  if (F.Agree(28)) Row("PG_B_Y").SetValue(Num(F.Scale.Y(r.BY)));
  if (F.Agree(31)) Row("PG_B_Angle").SetValue(Deg(r.Box.Angle));
  // A negative index means that no block was found, and it must be tested before the table is
  // read. A block that is not external shows just its position and angle.
  if (FBlockIndex < 0 || !F.Blocks[std::size_t(FBlockIndex)].External) return;
  const TBlockG& b = F.Blocks[std::size_t(FBlockIndex)];
  for (const char* n : {"PG_B_Name", "PG_B_XLine", "PG_B_YLine", "PG_B_XPitch", "PG_B_YPitch", "PG_B_XScale",
                        "PG_B_YScale", "PG_B_FileName", "PG_B_FileType", "PG_B_FileSW"})
    Row(n).SetVisible(true);
  Row("PG_B_FileType").SetValue(InfoListEntry(PathKindList(), b.FileType, b.FileType));
  Row("PG_B_FileName").SetValue(b.FileName);
  // Remembered for the question asked when the path is cleared. Without it,
  // PG_CadInfoPG_B_FileNameValueChanging lets the change through at once.
  FOrgFilePath = b.FileName;
  for (const char* n : {"PG_B_FileName", "PG_B_FileSW", "PG_B_Name"}) Row(n).SetEnabled(F.One());
  Row("PG_B_FileSW").SetValue(b.FileName.empty() ? "No" : "Yes");
  Row("PG_B_Name").SetValue(b.Name);
  Row("PG_B_XLine").SetValue(Int(r.XLine));
  Row("PG_B_YLine").SetValue(Int(r.YLine));
  if (F.Agree(32)) Row("PG_B_XPitch").SetValue(Num(r.XPitch * F.Scale.K));
  if (F.Agree(33)) Row("PG_B_YPitch").SetValue(Num(r.YPitch * F.Scale.K));
  if (F.Agree(34)) Row("PG_B_XScale").SetValue(Num(r.XScale * F.Scale.K));
  if (F.Agree(35)) Row("PG_B_YScale").SetValue(Num(r.YScale * F.Scale.K));
}

void TFCad_GetInfo::FillPointLineRows(TFill& F) {
  const TCadRec& r = F.R;
  // Called for points alone or for lines alone, so the return below separates the two sets of
  // rows.
  if (F.S.Only(Point)) {
    for (const char* n : {"PG_D_X", "PG_D_Y", "PG_D_Z", "PG_D_Type", "PG_D_Size", "PG_D_Angle"}) Row(n).SetVisible(true);
    if (F.Agree(36)) Row("PG_D_X").SetValue(Num(F.Scale.X(r.X)));
    if (F.Agree(37)) Row("PG_D_Y").SetValue(Num(F.Scale.Y(r.Y)));
    if (F.Agree(38)) Row("PG_D_Z").SetValue(Num(r.Z * F.Scale.K));
    if (F.Agree(39)) Row("PG_D_Type").SetValue(InfoListEntry(PointMarkerList(), r.DotType, r.DotType));
    if (F.Agree(40)) Row("PG_D_Size").SetValue(Num3(r.DotSize));
    if (F.Agree(41)) Row("PG_D_Angle").SetValue(Deg(r.DotAngle));
    return;
  }
  for (const char* n : {"PG_L_X1", "PG_L_Y1", "PG_L_Z1", "PG_L_X2", "PG_L_Y2", "PG_L_Z2", "PG_L_EdgeScaleFix",
                        "PG_L_Edge1", "PG_L_Edge2", "PG_L_EdgeSize1", "PG_L_EdgeSize2"})
    Row(n).SetVisible(true);
  if (F.Agree(42)) Row("PG_L_X1").SetValue(Num(F.Scale.X(r.X1)));
  if (F.Agree(43)) Row("PG_L_Y1").SetValue(Num(F.Scale.Y(r.Y1)));
  if (F.Agree(44)) Row("PG_L_Z1").SetValue(Num(r.Z1 * F.Scale.K));
  if (F.Agree(45)) Row("PG_L_X2").SetValue(Num(F.Scale.X(r.X2)));
  if (F.Agree(46)) Row("PG_L_Y2").SetValue(Num(F.Scale.Y(r.Y2)));
  if (F.Agree(47)) Row("PG_L_Z2").SetValue(Num(r.Z2 * F.Scale.K));
  // Properties 48 to 52 describe the line ends and are used again for arcs in FillArcRows.
  if (F.Agree(52)) Row("PG_L_EdgeScaleFix").SetValue(r.EdgeScaleFix ? "Yes" : "No");
  if (F.Agree(48)) Row("PG_L_Edge1").SetValue(InfoListEntry(EndShapeList(), r.Edge1, r.Edge1));
  if (F.Agree(49)) Row("PG_L_Edge2").SetValue(InfoListEntry(EndShapeList(), r.Edge2, r.Edge2));
  if (F.Agree(50)) Row("PG_L_EdgeSize1").SetValue(Num3(r.EdgeSize1));
  if (F.Agree(51)) Row("PG_L_EdgeSize2").SetValue(Num3(r.EdgeSize2));
}

void TFCad_GetInfo::FillArcRows(TFill& F) {
  const TCadRec& r = F.R;
  const TInfoSelection& s = F.S;
  if (s.Only(Circle | Arc)) {
    for (const char* n : {"PG_A_CX", "PG_A_CY", "PG_A_CZ", "PG_A_R", "PG_A_Slant", "PG_A_FlatRatio", "PG_Alpha"})
      Row(n).SetVisible(true);
    if (F.Agree(54)) Row("PG_A_CX").SetValue(Num(F.Scale.X(r.CX)));
    if (F.Agree(55)) Row("PG_A_CY").SetValue(Num(F.Scale.Y(r.CY)));
    if (F.Agree(56)) Row("PG_A_CZ").SetValue(Num(r.CZ * F.Scale.K));
    if (F.Agree(57)) Row("PG_A_R").SetValue(Num(r.R * F.Scale.K));
    if (F.Agree(58)) {
      Extended slant = r.Slant * RadToDeg;
      // A negative slant is shown one turn higher, so -30 becomes 330.
      if (slant < 0) slant += 360;
      Row("PG_A_Slant").SetValue(Num(slant));
    }
    // The ratio is stored as a fraction and shown as a percentage: 0.5 appears as 50.
    if (F.Agree(59)) Row("PG_A_FlatRatio").SetValue(Num(Extended(r.FlatRatio) * 100));
    // The opacity row is shown here also for arcs, which the common rows leave without a value.
    if (F.Agree(26)) Row("PG_Alpha").SetValue(Int(r.Attr.Alpha));
  }
  if (s.Only(Arc)) {
    Row("PG_A_SA").SetVisible(true);
    Row("PG_A_EA").SetVisible(true);
    // The start and end angles may lie several turns below zero, so they go through
    // NonNegativeDegrees.
    if (F.Agree(60)) Row("PG_A_SA").SetValue(Num(NonNegativeDegrees(r.SA * RadToDeg)));
    if (F.Agree(61)) Row("PG_A_EA").SetValue(Num(NonNegativeDegrees(r.EA * RadToDeg)));
  }
  // The end shapes are also shown when lines are selected along with the arcs, because both kinds
  // store them in the same fields.
  if (s.Has(Arc) && s.Only(Arc | Line)) {
    for (const char* n : {"PG_A_EdgeScaleFix", "PG_A_Edge1", "PG_A_EdgeSize1", "PG_A_Edge2", "PG_A_EdgeSize2"})
      Row(n).SetVisible(true);
    if (F.Agree(52)) Row("PG_A_EdgeScaleFix").SetValue(r.EdgeScaleFix ? "Yes" : "No");
    if (F.Agree(48)) Row("PG_A_Edge1").SetValue(InfoListEntry(EndShapeList(), r.Edge1, r.Edge1));
    if (F.Agree(49)) Row("PG_A_Edge2").SetValue(InfoListEntry(EndShapeList(), r.Edge2, r.Edge2));
    if (F.Agree(50)) Row("PG_A_EdgeSize1").SetValue(Num(r.EdgeSize1));
    if (F.Agree(51)) Row("PG_A_EdgeSize2").SetValue(Num(r.EdgeSize2));
  }
}

void TFCad_GetInfo::FillTextRows(TFill& F) {
  const TCadRec& r = F.R;
  const TInfoSelection& s = F.S;
  // A text with a text style takes its pen from there. The pen row is therefore open only if some
  // selected text has no style.
  Row("PG_PenNo").SetEnabled(s.Any([](const TCadRec& R) { return R.TextIniID == 0; }));
  for (const char* n : {"PG_T_MKX", "PG_T_MKY", "PG_T_TextIniID", "PG_T_DIRE", "PG_T_Posi", "PG_T_Height",
                        "PG_T_Width", "PG_T_Pitch", "PG_T_Angle", "PG_T_Font", "PG_T_Moji", "PG_T_OutLine",
                        "PG_T_Horizontal", "PG_T_Vertical", "PG_Alpha"})
    Row(n).SetVisible(true);
  if (F.Agree(62)) Row("PG_T_MKX").SetValue(Num(F.Scale.X(r.MKX)));
  if (F.Agree(63)) Row("PG_T_MKY").SetValue(Num(F.Scale.Y(r.MKY)));
  if (F.Agree(64)) {
    Row("PG_PenNo").SetValue("");
    // Replaces the pen written by FillCommonRows with the one the text is shown with, which can
    // differ when a text style is in use.
    Row("PG_PenNo").SetValue(PenEntry(FEnv.Pens, s.ShownPen(r)));
    if (r.TextIniID != 0) {
      Row("PG_T_TextIniID").SetValue(TextStyleEntry(r.TextIniID, FEnv.TextStyles[r.TextIniID]));
      // The style governs these four rows, so they are locked, just as the change handler does
      // when a style is picked.
      for (const char* n : {"PG_T_Font", "PG_T_Pitch", "PG_T_Height", "PG_T_Width"}) Row(n).SetEnabled(false);
    } else {
      Row("PG_T_TextIniID").SetValue(F.TextStyles[0]);
    }
  }
  if (F.Agree(65)) Row("PG_T_DIRE").SetValue(HalfDirList()[r.Dire != 0 ? 1 : 0]);
  // The base points count from 1 in the record and from 0 in the list, so a Posi of 5 takes entry
  // 4.
  if (F.Agree(66)) Row("PG_T_Posi").SetValue(InfoListEntry(BasePointList(), std::int64_t(r.Posi) - 1, r.Posi));
  // Height, width and pitch of a text are shown as stored, without the area's scale.
  if (F.Agree(67)) Row("PG_T_Height").SetValue(Num(r.Height));
  if (F.Agree(68)) Row("PG_T_Width").SetValue(Num(r.Width));
  if (F.Agree(69)) Row("PG_T_Pitch").SetValue(Num(r.Pitch));
  if (F.Agree(70)) Row("PG_T_Angle").SetValue(Deg(r.Angle));
  if (F.Agree(71)) {
    // The text is held in the pool under its id. An id that is not found gives an empty row.
    const std::string* text = F.Pool.Find(r.TextId);
    Row("PG_T_Moji").SetValue(text ? *text : std::string());
  }
  if (F.Agree(72)) {
    const std::string* font = F.Pool.Find(r.FontId);
    // A font that is missing from the pool or has an empty name is shown as this default face.
    Row("PG_T_Font").SetValue(font && !font->empty() ? *font : std::string("ＭＳ ゴシック"));
  }
  if (F.Agree(73)) Row("PG_T_OutLine").SetValue(r.OutLine ? "True" : "False");
  if (F.Agree(74)) Row("PG_T_Horizontal").SetValue(r.Horizontal ? "True" : "False");
  if (F.Agree(75)) Row("PG_T_Vertical").SetValue(r.Vertical ? "True" : "False");
}

void TFCad_GetInfo::FillPolyRows(TFill& F) {
  const TCadRec& r = F.R;
  const TInfoSelection& s = F.S;
  // As for circles, one record with its own fill colour is enough to open the row, which overrides
  // the state set by FillCommonRows.
  Row("PG_FillCol").SetEnabled(s.Any([](const TCadRec& R) { return R.Attr.FillUseColSw == UseSw::Own; }));
  Row("PG_Fill2Col").SetEnabled(s.Any([](const TCadRec& R) { return R.Attr.Fill2UseColSw == UseSw::Own; }));
  Row("PG_FillUseColSw").SetVisible(true);
  Row("PG_FillUseColSw").SetValue(InfoListEntry(ColourSourceList(), r.Attr.FillUseColSw, r.Attr.FillUseColSw));
  for (const char* n : {"PG_FillCol", "PG_Fill2Col", "PG_P_Close", "PG_Alpha"}) Row(n).SetVisible(true);
  if (F.Agree(53)) {
    const std::uint8_t flag = s.FirstClosingFlag();
    // Two flags count as closed, LastClosed and LastOnFirst. With any other flag the row stays
    // empty.
    if (flag == VertexFlag::LastOpen) Row("PG_P_Close").SetValue("閉じない");
    else if (flag == VertexFlag::LastClosed || flag == VertexFlag::LastOnFirst) Row("PG_P_Close").SetValue("閉じる");
  }
}
