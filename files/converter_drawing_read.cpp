// Reading a converter's native drawing for view: the native reader, then the
// adaptations that bring the converter's conventions to the program's.
#include <cmath>
#include <unordered_map>
#include <vector>

#include "files/converter_drawing.h"
#include "model/entities/block_extents.h"
#include "model/entities/entity_extents.h"
#include "model/entities/entity_transform.h"
#include "model/environment/settings_folder.h"
#include "model/geometry/rect2d.h"
#include "model/text/font_table.h"
#include "model/text/text_layout.h"
#include "platform/program_path.h"
#include "platform/sjis_bytes.h"

namespace {

struct TSxfLineType {
  const char* Name;
  std::int32_t Values[11];
};

// The SXF standard line types in their table order.
const TSxfLineType SxfLineTypes[14] = {
    {"破線", {6000, 1500}},
    {"跳び破線", {6000, 6000}},
    {"一点長鎖線", {12000, 1500, 250, 1500}},
    {"二点長鎖線", {12000, 1500, 250, 1500, 250, 1500}},
    {"三点長鎖線", {12000, 1500, 250, 1500, 250, 1500, 250, 1500}},
    {"点線", {250, 1500}},
    {"一点鎖線", {12000, 1500, 3500, 1500}},
    {"二点鎖線", {12000, 1500, 3500, 1500, 3500, 1500}},
    {"一点短鎖線", {6000, 1500, 3500, 1500, 3500, 1500}},
    {"一点二短鎖線", {6000, 1500, 6000, 1500, 250, 1500}},
    {"二点短鎖線", {6000, 1500, 250, 1500, 250, 1500}},
    {"二点二短鎖線", {6000, 1500, 6000, 1500, 250, 1500, 250, 1500}},
    {"三点短鎖線", {6000, 1500, 250, 1500, 250, 1500, 250, 1500}},
    {"三点二短鎖線", {6000, 1500, 6000, 1500, 250, 1500, 250, 1500, 250, 1500}},
};

// Characters a pattern name may not hold, and those a DXF line-type name may not.
const char* const NameBadChars[] = {"<", ">", "/", "\\", "~", ":", "?", "*", "|", ",", "=", "`"};
const char* const DxfBadChars[] = {"<", ">", "/",  "\\", "\"", ";", ":",  "?",  "*",  "|",
                                   ",", "=", "`", "(",  ")",  "（", "）", "ー"};

// Every character of Bad in Name becomes "_" (double-byte characters matched whole).
template <std::size_t N>
std::string ReplaceBadChars(const std::string& Name, const char* const (&Bad)[N]) {
  std::string out;
  for (std::size_t i = 0; i < Name.size();) {
    const std::size_t n = IsSjisLeadByte(static_cast<unsigned char>(Name[i])) && i + 1 < Name.size() ? 2 : 1;
    const std::string ch = Name.substr(i, n);
    bool bad = false;
    for (const char* b : Bad) bad = bad || ch == b;
    out += bad ? std::string("_") : ch;
    i += n;
  }
  return out;
}

using TNameField = std::string TLPat::*;

// Cleans one name field of every entry; a cleaned name equal to another entry's (ASCII
// case aside) takes the lowest free "(n)". The names in use are counted once, so a table
// of many equal names is cleaned in a moment: while entry i is cleaned, the count holds
// the entries before it as cleaned and those after it as they came.
template <std::size_t N>
void CleanNames(TDrawData& Env, TNameField Field, const char* const (&Bad)[N]) {
  std::unordered_map<std::string, int> taken;
  for (int i = 1; i <= Env.LinePatCount; ++i) ++taken[UpperCaseAscii(Env.LinePats[i].*Field)];
  const auto takenByOther = [&](const std::string& Name) {
    const auto it = taken.find(UpperCaseAscii(Name));
    return it != taken.end() && it->second > 0;
  };
  for (int i = 1; i <= Env.LinePatCount; ++i) {
    std::string& name = Env.LinePats[i].*Field;
    --taken[UpperCaseAscii(name)];
    name = ReplaceBadChars(name, Bad);
    if (takenByOther(name)) {
      for (int n = 1;; ++n) {
        const std::string candidate = name + "(" + std::to_string(n) + ")";
        if (!takenByOther(candidate)) {
          name = candidate;
          break;
        }
      }
    }
    ++taken[UpperCaseAscii(name)];
  }
}

std::int32_t CharCount(const std::string& S) {
  std::int32_t n = 0;
  for (std::size_t i = 0; i < S.size(); ++n) i += IsSjisLeadByte(static_cast<unsigned char>(S[i])) ? 2 : 1;
  return n;
}

void BoundsUnion(TRect2D& Into, const TRect2D& R) {
  Into.MinX = std::min(Into.MinX, R.MinX);
  Into.MinY = std::min(Into.MinY, R.MinY);
  Into.MaxX = std::max(Into.MaxX, R.MaxX);
  Into.MaxY = std::max(Into.MaxY, R.MaxY);
}

// The bounds an element gives its area's fit; circles and arcs after the first element
// by their arc parameters.
TRect2D FitBounds(const TCadRec& R, bool First) {
  TRect2D b;
  if (!First && (R.Kind == CadKind::Circle || R.Kind == CadKind::Arc)) {
    TCadBox box;
    ArcPrimBox(R.Box.AreaNo, 0, box, R.CX, R.CY, R.R, R.Slant, R.FlatRatio, R.SA, R.EA);
    RotatedBoxBounds(box, b, 0, 0);
  } else {
    RotatedBoxBounds(R.Box, b, 0, 0);
  }
  return b;
}

// Fits areas 1..count to their elements and moves the elements by their area's offset.
// An element whose area number lies past the count has no area and stays.
void FitAreasToElements(TAry_CadCutArea& Areas, TAry_AreaPoly& Polys, TAry_CadRec& Recs) {
  const std::int32_t count = static_cast<std::int32_t>(Areas.size()) - 1;
  if (count < 1) return;
  std::vector<TRect2D> boxes(std::size_t(count) + 1);
  std::vector<bool> found(std::size_t(count) + 1, false);
  for (const TCadRec& r : Recs) {
    const std::int32_t a = r.Attr.ParentNo;
    if (a < 1 || a > count) continue;
    if (r.Kind == CadKind::Vertex && r.PointFlag < 2) continue;
    const TRect2D b = FitBounds(r, !found[std::size_t(a)]);
    if (!found[std::size_t(a)]) boxes[std::size_t(a)] = b;
    else BoundsUnion(boxes[std::size_t(a)], b);
    found[std::size_t(a)] = true;
  }
  std::vector<TPoint2D> offset(std::size_t(count) + 1);
  if (Polys.size() < Areas.size()) Polys.resize(Areas.size());
  for (std::int32_t i = 1; i <= count; ++i) {
    if (!found[std::size_t(i)]) continue;
    TCadCutArea& area = Areas[std::size_t(i)];
    const TRect2D& b = boxes[std::size_t(i)];
    area.Width = b.MaxX - b.MinX;
    area.Height = b.MaxY - b.MinY;
    offset[std::size_t(i)] = {area.OrgX - b.MinX, area.OrgY - b.MinY};
    area.OrgX = area.Left + b.MinX;
    area.OrgY = area.Bottom + b.MinY;
    MakeAreaPoly(i, Areas, Polys);
  }
  for (TCadRec& r : Recs) {
    const std::int32_t a = r.Attr.ParentNo;
    if (a < 1 || a > count || !found[std::size_t(a)]) continue;
    const TPoint2D d = offset[std::size_t(a)];
    MoveRecWithBox(r, d.X, d.Y);
  }
}

bool Usable(double V) { return std::isfinite(V); }

}  // namespace

std::string ConverterDrawingPath() { return IncludeTrailingPathDelimiter(TempDir) + ConverterDrawingName; }

bool SxfStandardDashes(const std::string& Name, std::int32_t (&Values)[11], std::int32_t& Stroke) {
  for (const TSxfLineType& t : SxfLineTypes) {
    if (!SameTextAscii(Name, t.Name)) continue;
    Stroke = 0;
    for (int k = 0; k < 11; ++k) {
      Values[k] = t.Values[k];
      Stroke += t.Values[k];
    }
    return true;
  }
  return false;
}

void NormalizeLinePatterns(TDrawData& Env) {
  if (Env.LinePatCount < 0) Env.LinePatCount = 0;
  if (Env.LinePatCount > MaxLinePats) Env.LinePatCount = MaxLinePats;
  for (int i = 1; i <= Env.LinePatCount; ++i)
    if (Env.LinePats[i].DXFName.empty()) Env.LinePats[i].DXFName = Env.LinePats[i].DataName;
  CleanNames(Env, &TLPat::DataName, NameBadChars);
  CleanNames(Env, &TLPat::DXFName, DxfBadChars);
  for (const TSxfLineType& t : SxfLineTypes)
    for (int i = 1; i <= Env.LinePatCount; ++i) {
      TLPat& p = Env.LinePats[i];
      if (!SameTextAscii(p.DataName, t.Name)) continue;
      std::int32_t sum = 0;
      for (int k = 1; k <= LinePatValueCount; ++k) {
        LinePatValue(p, k) = t.Values[k - 1];
        sum += t.Values[k - 1];
      }
      p.Stroke = sum;
    }
}

std::string EscapeTextCodes(const std::string& Text) {
  std::string out;
  out.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size();) {
    if (IsSjisLeadByte(static_cast<unsigned char>(Text[i])) && i + 1 < Text.size()) {
      out.append(Text, i, 2);
      i += 2;
      continue;
    }
    const char c = Text[i++];
    if (c == '\\' || c == '{' || c == '}') out += '\\';
    out += c;
  }
  return out;
}

void RelayoutConvertedText(TPaintBoxView& Surface, TStrPool& Pool, TCadRec& Rec) {
  std::string font, text;
  std::int32_t id = Rec.FontId;
  StrPoolGet(Pool, id, font);
  id = Rec.TextId;
  StrPoolGet(Pool, id, text);
  TFontTable installedEntry;
  GetFontTableByFaceName(font, 1, installedEntry);
  const bool installed = !installedEntry.FaceName.empty();
  const bool vertical = !font.empty() && font[0] == '@';

  const std::string escaped = EscapeTextCodes(text);
  std::string stored = escaped;
  if (Rec.Attr.FugoExpNo == 1) {
    TFontTable entry;
    GetFontTableByFaceName(font, 0, entry);
    stored = "{\\f" + entry.EnglishName + "|i1;" + escaped + "}";
    Rec.Attr.FugoExpNo = 0;
  }
  if (stored != text) StrPoolSet(Pool, Rec.TextId, stored);

  // The converter stores the whole extent of the string in one size; the per-character
  // size follows from it. A text without bytes (or one measuring 0) has none to give.
  const std::int32_t bytes = static_cast<std::int32_t>(text.size());
  const std::int32_t chars = CharCount(text);
  const double spacing = chars > 0 ? (chars - 1) * Rec.Pitch : 0;
  if (bytes > 0) {
    if (installed) {
      double& size = vertical ? Rec.Height : Rec.Width;
      const double v = (size - spacing) / bytes * 2;
      if (Usable(v)) size = v;
    } else {
      const double other = vertical ? Rec.Width : Rec.Height;
      TTextFramePoints pts;
      const double measured = CalcTextFrame(0, Surface, 4, 0, 0, 0, other, other, Rec.Pitch, false, escaped, font, 0,
                                            0, 0, 0, vertical, pts);
      double& size = vertical ? Rec.Height : Rec.Width;
      if (measured != 0 && Usable(measured)) {
        const double v = (size - spacing) * other / measured;
        if (Usable(v)) size = v;
      }
    }
  }
  if (vertical) std::swap(Rec.Height, Rec.Width);
}

void AdaptConverterDrawing(TPaintBoxView& Surface, const TKvdDrawingRefs& D) {
  TAry_CadRec& recs = *D.Elements;
  TAry_CadRec& blockRecs = *D.BlockRecs;
  TStrPool& pool = *D.StringPool;
  TDrawData& env = *D.DrawData;
  // Vertical writing is carried by an "@" font name.
  for (TAry_CadRec* a : {&recs, &blockRecs})
    for (TCadRec& r : *a)
      if (r.Kind == CadKind::Text) r.Dire = 0;
  NormalizeLinePatterns(env);
  const TTextExtentsUpdater update = [&Surface](TCadRec& R, TStrPool& P) { UpdateTextExtents(Surface, P, R); };
  ApplyTextStylesToRecs(recs.Count(), recs, pool, env.TextStyles, update);
  ApplyTextStylesToRecs(blockRecs.Count(), blockRecs, pool, env.TextStyles, update);
  if (D.Paper) {
    D.Paper->TopMargin = D.Paper->BottomMargin = D.Paper->LeftMargin = D.Paper->RightMargin = 5.0;
  }
  InitGridRec(env.GridRec);
  if (D.Blocks)
    for (TBlockG& b : *D.Blocks) b.Loaded = true;
  for (TAry_CadRec* a : {&recs, &blockRecs})
    for (TCadRec& r : *a) {
      if (r.Kind != CadKind::Text) continue;
      RelayoutConvertedText(Surface, pool, r);
      UpdateTextExtents(Surface, pool, r);
    }
  if (D.Blocks) UpdateBlockExtents(Surface, false, recs, blockRecs, *D.Blocks, pool);
  if (D.Areas && D.AreaPolys) FitAreasToElements(*D.Areas, *D.AreaPolys, recs);
}

std::int32_t ReadKvdForView(const std::string& FileName, TKvdLoadArgs Args, bool& Done) {
  std::unique_ptr<TKvdDrawingStore> scratch;
  TKvdDrawingRefs refs = WithScratchParts(Args.Drawing, scratch);
  // What the file holds as input settings is not the caller's.
  TInpData input;
  refs.InpData = &input;
  Args.Drawing = refs;
  const std::int32_t result = LoadKvdFile(FileName, Args);
  // The converter's memo and area title say nothing about the drawing.
  if (refs.Header) {
    refs.Header->Memo.clear();
    refs.Header->ProjectName.clear();
  }
  Done = true;
  if (Args.PaintBox) AdaptConverterDrawing(*Args.PaintBox, refs);
  return result;
}
