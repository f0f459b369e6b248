// The prompt table: the rows of the commands that have no family of their own yet,
// then each family's rows from the command table.
#include "app/commands/command_prompts.h"

#include <initializer_list>
#include <vector>

#include "app/commands/command_table.h"
#include "app/commands/prompt_rows.h"
#include "app/commands/work/selection_steps.h"

namespace {
constexpr int kOther = kOtherVariant;
using TVariant = TPromptVariant;
using TCond = TPromptCond;

using G = std::vector<TPromptGuide>;

// Built on the first call and not changed afterwards, so the row pointers FindRow hands out stay
// valid.
const std::vector<TPromptRow>& PromptRows() {
  static const std::vector<TPromptRow> rows = [] {
    using V = TVariant;
    std::vector<TPromptRow> r = {
    };
    // Rows keep the order of the command table and, within a family, its own order; FindRow
    // depends on it.
    for (const TCommandRow& family : CommandTable())
      for (const TPromptRow& row : family.Prompts()) r.push_back(row);
    return r;
  }();
  return rows;
}

int VariantOf(TVariant Variant, const TPromptQuery& Q) {
  switch (Variant) {
    case TVariant::SubMode: return Q.SubMode;
    case TVariant::CurveRow: return Q.CurveRow;
    case TVariant::PolyRow: return Q.PolyRow;
    case TVariant::ArcRow: return Q.ArcRow;
    case TVariant::OffsetRow: return Q.OffsetRow;
    case TVariant::MeasureKind: return Q.MeasureKind;
    case TVariant::None: break;
  }
  // None ends here, though FindRow accepts such a row before asking for a value.
  return 0;
}

bool Holds(TCond Cond, const TPromptQuery& Q) {
  switch (Cond) {
    case TCond::Always: return true;
    case TCond::FixedOn: return Q.FixedValueOn;
    case TCond::DiameterDown: return Q.ArcDiameterDown;
    case TCond::PolyMode12: return Q.PolygonMode == 1 || Q.PolygonMode == 2;
    case TCond::PolyMode1: return Q.PolygonMode == 1;
    case TCond::PolyMode2: return Q.PolygonMode == 2;
    case TCond::PolyMode3: return Q.PolygonMode == 3;
    case TCond::PolyMode4: return Q.PolygonMode == 4;
    case TCond::TextBoxHasText: return Q.TextBoxHasText;
    case TCond::LineCutCursor: return Q.LineCutCursor;
  }
  return false;
}

// The first match wins, so a kOther row must come after the specific rows of its slot. With rows
// for 1 and kOther, value 1 takes the first and value 2 falls to the second.
const TPromptRow* FindRow(const TPromptQuery& Q) {
  for (const TPromptRow& row : PromptRows()) {
    if (row.Slot != Q.Slot) continue;
    if (row.Variant == TVariant::None || row.Value == kOther || row.Value == VariantOf(row.Variant, Q)) return &row;
  }
  return nullptr;
}
}  // namespace

// A slot without a row gives empty texts, which leave both panels as they are.
TPromptTexts CommandPrompt(const TPromptQuery& Query) {
  TPromptTexts out;
  const TPromptRow* row = FindRow(Query);
  if (!row) return out;
  if (row->Title) out.Title = row->Title;
  out.ClearGuide = row->ClearGuideAtStart && Query.Step == cStepStart;
  for (const TPromptGuide& g : row->Guides) {
    // The search stops at the first guide that fits, so a conditional guide must stand before an
    // Always guide for the same step.
    if ((g.Step == kAnyStep || g.Step == Query.Step) && Holds(g.Cond, Query)) {
      out.Guide = g.Text;
      break;
    }
  }
  return out;
}

bool PromptReadsOffsetRow(int Slot) {
  // Asked on every mouse move: the slots are looked up once.
  static const std::vector<bool> reads = [] {
    std::vector<bool> r;
    for (const TPromptRow& row : PromptRows()) {
      if (row.Variant != TVariant::OffsetRow || row.Slot < 0) continue;
      // Grown to the highest slot seen: slot 12 needs 13 entries.
      if (std::size_t(row.Slot) >= r.size()) r.resize(std::size_t(row.Slot) + 1, false);
      r[std::size_t(row.Slot)] = true;
    }
    return r;
  }();
  // Negative slots and slots beyond the list answer false instead of reading outside it.
  return Slot >= 0 && std::size_t(Slot) < reads.size() && reads[std::size_t(Slot)];
}
