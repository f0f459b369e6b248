// The combo boxes' two list walks. Filling the font name list from the screen font list
// with the text panel's filters should cost no more than twice Qt's own list of
// families, which it stands beside. QuickSelect compares the typed text with the items
// in list order, so a completion that matches only the last item grows linearly with
// the list; Complexity() reports the fitted order.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <string>
#include <vector>

#include "bench_application.h"
#include "components/combos/font_name_combo_box.h"
#include "components/combos/inplace_combo.h"
#include "components/combos/q_combo.h"

namespace {

void BM_QtFontFamilies(benchmark::State& State) {
  EnsureBenchApplication();
  for (auto _ : State) benchmark::DoNotOptimize(QFontDatabase::families());
}
BENCHMARK(BM_QtFontFamilies);

// Each round lists the faces anew under the text panel's filters, the vertical faces
// let in and out in turn, so every fill really changes the list.
void BM_FontNameComboFill(benchmark::State& State) {
  EnsureBenchApplication();
  TFontNameComboBox box;
  const TFontNameFilters panel{fnfVector, fnfTrueType, fnfJapanese, fnfFixedPitch};
  const TFontNameFilters withVertical{fnfVector, fnfTrueType, fnfJapanese, fnfFixedPitch, fnfLyingFont};
  bool vertical = false;
  for (auto _ : State) {
    vertical = !vertical;
    box.SetCollectFilters(vertical ? withVertical : panel);
  }
  State.counters["faces"] = static_cast<double>(box.count());
}
BENCHMARK(BM_FontNameComboFill);

// Types the last item's first character into an open editor whose other items all
// begin differently.
void BM_QuickSelect(benchmark::State& State) {
  EnsureBenchApplication();
  const auto n = static_cast<int>(State.range(0));
  std::vector<std::string> items;
  items.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i + 1 < n; ++i) items.push_back("item" + std::to_string(i));
  items.push_back("zeta");
  QWidget window;
  auto* combo = new TQCombo(&window);
  combo->SetItems(items);
  combo->SetQuickSelect(true);
  window.show();
  window.activateWindow();
  for (int i = 0; i < 1000 && !window.isActiveWindow(); ++i) QCoreApplication::processEvents();
  combo->setFocus();
  TInplaceCombo* editor = combo->SharedEditor();
  if (editor == nullptr || !combo->Active()) {
    State.SkipWithError("the editor did not open");
    return;
  }
  QLineEdit* edit = editor->lineEdit();
  for (auto _ : State) {
    edit->setText(QStringLiteral("z"));
    emit edit->textEdited(edit->text());
    benchmark::DoNotOptimize(combo->Text());
  }
  if (combo->Text() != "zeta") State.SkipWithError("QuickSelect did not complete");
  State.SetComplexityN(n);
}
BENCHMARK(BM_QuickSelect)->RangeMultiplier(2)->Range(625, 10000)->Complexity(benchmark::oN);

}  // namespace
