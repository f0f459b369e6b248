// Writing the native drawing a converter reads: copies of the drawing, adapted, then
// the one native writer. The drawing itself is only read.
#include <cmath>
#include <unordered_map>
#include <vector>

#include "files/converter_drawing.h"
#include "files/kvd_writer.h"
#include "foundation/tolerance.h"
#include "model/entities/block_extents.h"
#include "model/text/mtext.h"
#include "model/text/text_layout.h"
#include "platform/program_path.h"

namespace {

// The copies that one line of text Rec becomes, appended to Out.
void AppendLineCopies(TPaintBoxView& Surface, const TDrawData& Env, TStrPool& Pool, const TCadRec& Rec,
                      const std::string& Font, const std::vector<std::string>& Lines,
                      const std::vector<std::uint8_t>& Flags, TAry_CadRec& Out) {
  // A font name that starts with '@' selects vertical writing: the frame is then measured
  // vertically and the measured length goes into Height instead of Width.
  const bool vertical = !Font.empty() && Font[0] == '@';
  const std::int32_t n = static_cast<std::int32_t>(Lines.size());
  double height = Rec.Height, width = Rec.Width, spacing = Rec.Pitch;
  // A text with a style takes its size and spacing from the style table; the record's own values
  // count only when TextIniID is 0.
  if (Rec.TextIniID != 0) {
    const TIni_MojiSyu& style = Env.TextStyles[Rec.TextIniID];
    height = style.Height;
    width = style.Width;
    spacing = style.Spacing;
  }
  // Zero width stands for a character as wide as it is high. This must be settled before the loop,
  // because the frame measurement uses the width.
  if (width == 0) width = height;
  // Lines stack away from the side of the angle plus 90 degrees, the first line on it.
  const double down = Rec.Angle - M_PI / 2;
  for (std::int32_t i = 0; i < n; ++i) {
    TCadRec c = Rec;
    c.Height = height;
    c.Width = width;
    c.Pitch = spacing;
    c.TextId = StrPoolAdd(Pool, Lines[std::size_t(i)]);
    c.FontId = StrPoolAdd(Pool, Font);
    // Flags may be shorter than Lines; a line without an entry gets 0. Of an existing entry only
    // the lowest bit is kept.
    c.Attr.FugoExpNo = i < static_cast<std::int32_t>(Flags.size()) ? (Flags[std::size_t(i)] & 1) : 0;
    // The anchor line depends on Posi. With three lines of height 10, the default gives distances
    // 0, 10, 20 downwards, so the first line keeps the anchor. Posi 2, 5 and 8 give -10, 0, 10,
    // which centres the lines on it. Posi 3, 6 and 9 give 20, 10, 0 upwards, so the last line
    // keeps it.
    double distance = i * height, along = down;
    switch (Rec.Posi) {
      case 2: case 5: case 8: distance = i * height - height * (n - 1) / 2; break;
      case 3: case 6: case 9:
        distance = (n - 1 - i) * height;
        along = Rec.Angle + M_PI / 2;
        break;
      default: break;
    }
    const double dx = distance * std::cos(along), dy = distance * std::sin(along);
    // Both points move by the same offset, so their distance and direction to each other stay as
    // in the source text.
    c.MKX += dx;
    c.MKY += dy;
    c.MKX2 += dx;
    c.MKY2 += dy;
    TTextFramePoints pts;
    // The call reads the character size from c, and its result then overwrites Width or Height.
    // The measurement therefore has to come before that assignment, and after the shift of the
    // position.
    const double length = CalcTextFrame(0, Surface, 5, c.MKX, c.MKY, c.Angle, c.Width, c.Height, c.Pitch, false,
                                        EscapeTextCodes(Lines[std::size_t(i)]), Font, 0, 0, 0, 0, vertical, pts);
    (vertical ? c.Height : c.Width) = length;
    Out.Append(c);
  }
}

// The content range of every block after the block records changed in number.
void RefindBlockRanges(const TAry_CadRec& BlockRecs, TAry_BlockG& Blocks) {
  // Maps a block handle to its index in Blocks. If a handle occurs twice, emplace keeps the first
  // block and the later one ends with the empty range 0 to 0.
  std::unordered_map<std::uint32_t, std::size_t> index;
  for (std::size_t b = 0; b < Blocks.size(); ++b) {
    index.emplace(Blocks[b].BHandle, b);
    Blocks[b].FirstRec = Blocks[b].LastRec = 0;
  }
  // Records count from 1, so 0 can mean "no record yet". Owners 7, 7, 9 give block 7 the range 1
  // to 2 and block 9 the range 3 to 3. The range spans first to last, so it fits only while a
  // block's records stand together.
  for (std::int32_t i = 1; i <= BlockRecs.Count(); ++i) {
    const auto it = index.find(BlockRecs[i].OwnerBHandle);
    if (it == index.end()) continue;
    TBlockG& b = Blocks[it->second];
    if (b.FirstRec == 0) b.FirstRec = i;
    b.LastRec = i;
  }
}

// Compares names the same way as the search for the standard names below, so a free candidate here
// is also free there.
bool NameInTable(const TDrawData& Env, const std::string& Name) {
  for (int j = 1; j <= Env.LinePatCount; ++j)
    if (SameTextAscii(Env.LinePats[j].DataName, Name)) return true;
  return false;
}

}  // namespace

void SplitTextLinesForExport(TPaintBoxView& Surface, const TDrawData& Env, TStrPool& Pool, TAry_CadRec& Recs) {
  // The tags are cleared in all records, even when the array holds no text and is otherwise left
  // as it is.
  bool anyText = false;
  for (TCadRec& r : Recs) {
    r.Attr.Tag = 0;
    anyText = anyText || r.Kind == CadKind::Text;
  }
  if (!anyText) return;
  // One pass into a new array: the copies of each text stand where the text stood.
  TAry_CadRec out;
  // Room for a quarter more records than before; a drawing with more extra lines just makes the
  // array grow. Since out is a separate array, the reference r stays valid while copies are
  // appended.
  out.Reserve(Recs.Count() + Recs.Count() / 4 + 1);
  std::vector<std::uint8_t> flags;
  std::vector<std::string> lines;
  for (TCadRec& r : Recs) {
    if (r.Kind != CadKind::Text) {
      out.Append(r);
      continue;
    }
    std::string font, text;
    std::int32_t id = r.FontId;
    StrPoolGet(Pool, id, font);
    id = r.TextId;
    StrPoolGet(Pool, id, text);
    // Both strings have been fetched by now, so their pool entries can go; each line copy adds its
    // own entries later.
    StrPoolDelete(Pool, r.FontId);
    StrPoolDelete(Pool, r.TextId);
    flags.clear();
    if (MTextToPlainLines(text, flags, lines) == 0) {
      out.Append(r);
      continue;
    }
    AppendLineCopies(Surface, Env, Pool, r, font, lines, flags, out);
  }
  Recs = std::move(out);
}

void PrepareLinePatternsForExport(TDrawData& Env) {
  // The stored count is clamped to the table size, so a negative or too large value cannot lead
  // the loops outside LinePats.
  const int count = std::min(std::max(Env.LinePatCount, 0), MaxLinePats);
  for (int i = 1; i <= count; ++i) {
    TLPat& p = Env.LinePats[i];
    std::int64_t sum = 0;
    int lastNonZero = 0;
    for (int k = 1; k <= LinePatValueCount; ++k) {
      sum += LinePatValue(p, k);
      if (LinePatValue(p, k) != 0) lastNonZero = k;
    }
    // Zeros in front of the last non-zero value are filled with Stroke divided by the sum,
    // rounded. Stroke 10 with values 3, 0, 2 has the sum 5, which gives 3, 2, 2. Zeros behind the
    // last value stay, as they mark the end of the pattern.
    if (p.Stroke > 0 && sum != 0) {
      const double fill = static_cast<double>(p.Stroke) / static_cast<double>(sum);
      const std::int64_t value = std::isfinite(fill) ? RoundHalfUp(fill) : 0;
      for (int k = 1; k < lastNonZero; ++k)
        if (LinePatValue(p, k) == 0) LinePatValue(p, k) = static_cast<std::int32_t>(value);
    }
    // A pattern without any value gets Stroke 0, which is what SolidForEmptyPatterns looks for
    // afterwards.
    if (p.Stroke > 0 && lastNonZero == 0) p.Stroke = 0;
    if (p.Stroke <= 0)
      for (int k = 1; k <= LinePatValueCount; ++k) LinePatValue(p, k) = 0;
  }
  std::int32_t standard[11];
  static const char* const names[14] = {"破線",       "跳び破線",   "一点長鎖線",   "二点長鎖線", "三点長鎖線",
                                        "点線",       "一点鎖線",   "二点鎖線",     "一点短鎖線", "一点二短鎖線",
                                        "二点短鎖線", "二点二短鎖線", "三点短鎖線", "三点二短鎖線"};
  // An entry that bears a standard name but has other dashes is renamed with the first free
  // suffix, such as "_1", so that the name no longer promises the standard dashes. The comparison
  // sees the values after the zeros were filled. The pattern number stays, so records still find
  // their pattern.
  for (const char* name : names) {
    std::int32_t stroke = 0;
    SxfStandardDashes(name, standard, stroke);
    for (int i = 1; i <= count; ++i) {
      TLPat& p = Env.LinePats[i];
      if (!SameTextAscii(p.DataName, name)) continue;
      bool same = true;
      for (int k = 1; k <= LinePatValueCount; ++k) same = same && LinePatValue(p, k) == standard[k - 1];
      if (!same) {
        for (int n = 1;; ++n) {
          const std::string candidate = p.DataName + "_" + std::to_string(n);
          if (!NameInTable(Env, candidate)) {
            p.DataName = candidate;
            break;
          }
        }
      }
      break;  // only the first entry of the name
    }
  }
}

void SolidForEmptyPatterns(const TDrawData& Env, TAry_CadRec& Recs) {
  const int count = std::min(std::max(Env.LinePatCount, 0), MaxLinePats);
  for (TCadRec& r : Recs) {
    // Vertex records with a PointFlag below 2 keep their line style, whatever the pattern looks
    // like.
    if (r.Kind == CadKind::Vertex && r.PointFlag < 2) continue;
    for (int i = 1; i <= count; ++i) {
      // The first table entry with the record's number decides. A style without an entry in the
      // table stays unchanged.
      if (Env.LinePats[i].No != r.Attr.LStyle) continue;
      if (Env.LinePats[i].Stroke == 0) r.Attr.LStyle = 1;
      break;
    }
  }
}

void WriteKvdForConverter(const std::string& FileName, TPaintBoxView& Surface, const TKvdDrawingRefs& D) {
  // Working copies of everything the writer touches, so that the drawing stays as it is.
  TKvdDrawingStore work;
  // A null pointer in D leaves that part of the store as constructed.
  if (D.Header) work.Header = *D.Header;
  if (D.DrawData) work.DrawData.Assign(D.DrawData);
  if (D.InpData) work.InpData = *D.InpData;
  if (D.Paper) work.Paper = *D.Paper;
  if (D.FrameName) work.FrameName = *D.FrameName;
  if (D.FrameEntryTexts) work.FrameEntryTexts = *D.FrameEntryTexts;
  if (D.Guides1) work.Guides1 = *D.Guides1;
  if (D.Guides2) work.Guides2 = *D.Guides2;
  if (D.StringPool) work.StringPool = *D.StringPool;
  if (D.Elements) work.Elements = *D.Elements;
  if (D.BlockRecs) work.BlockRecs = *D.BlockRecs;
  if (D.HatchRecs) work.HatchRecs = *D.HatchRecs;
  if (D.Blocks) work.Blocks = *D.Blocks;
  if (D.Hatchings) work.Hatchings = *D.Hatchings;
  if (D.Pictures) work.Pictures = *D.Pictures;
  if (D.Areas) work.Areas = *D.Areas;
  if (D.AreaPolys) work.AreaPolys = *D.AreaPolys;
  if (D.Ids) work.Ids = *D.Ids;

  SplitTextLinesForExport(Surface, work.DrawData, work.StringPool, work.Elements);
  // A text of one line is replaced by one copy in the same place, so an unchanged count means that
  // the block ranges still fit.
  const std::int32_t blockRecCount = work.BlockRecs.Count();
  SplitTextLinesForExport(Surface, work.DrawData, work.StringPool, work.BlockRecs);
  // A block's content grew by the lines of its texts: its range follows.
  if (work.BlockRecs.Count() != blockRecCount) RefindBlockRanges(work.BlockRecs, work.Blocks);
  // This has to run before the two solid passes, because it sets Stroke to 0 for patterns without
  // dashes and they test for exactly that.
  PrepareLinePatternsForExport(work.DrawData);
  SolidForEmptyPatterns(work.DrawData, work.Elements);
  SolidForEmptyPatterns(work.DrawData, work.BlockRecs);
  OrderBlocksByNesting(work.Blocks, work.BlockRecs);

  TKvdSaveOptions options;
  options.Compressed = false;  // the converters read plain files only
  options.IncludeExternal = true;
  // The store holds an InpData member either way, so the flag tells whether the caller's drawing
  // had one.
  SaveKvdFile(FileName, work.Refs(D.InpData != nullptr), options);
}
