/*
 * Holds the values the DXF passes hand to one another, one set per thread, and starts and clears
 * them. The colour table alone is shared by every thread, so StartDxfUnit has to fill it before
 * imports run.
 */
#include "exchange/dxf/dxf_import_state.h"

#include "exchange/dxf/dxf_code_page_binding.h"

thread_local std::string DxfAcadVer;
thread_local bool DxfUtf8Text = false;
thread_local double DxfLtScale = 0;
thread_local TLayerTable DxfLayers;
thread_local std::int32_t DxfLayerCount = -1;
thread_local TLinePatTable DxfLinePatterns;
thread_local std::int32_t DxfLinePatternCount = 0;
std::array<std::int32_t, 10> DxfColorTable{};

void InitDxfColorTable() {
  DxfColorTable = {0x000000, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00,
                   0xFF0000, 0x800080, 0xFFFFFF, 0x008080, 0xFF00FF};
}

void ApplyDxfLinePatterns(TDrawData& Env) {
  CopyLinePatterns(DxfLinePatternCount, DxfLinePatterns, false, Env.LinePats, Env.LinePatCount);
}

double GetDxfLtScale() { return DxfLtScale; }

void StartDxfUnit() {
  InitDxfColorTable();
  LoadCodePageLibrary();
}

void EndDxfUnit() {
  FreeCodePageLibrary();
  ResetDxfImportState();
}

// These values repeat the initialisers above and reach only the calling thread's set; the colour
// table stays filled.
void ResetDxfImportState() {
  DxfAcadVer.clear();
  DxfUtf8Text = false;
  DxfLtScale = 0;
  DxfLayers = TLayerTable();
  DxfLayerCount = -1;
  DxfLinePatterns = TLinePatTable();
  DxfLinePatternCount = 0;
}
