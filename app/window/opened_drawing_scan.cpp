#include "app/window/opened_drawing_scan.h"

#include "app/window/drawing_painter.h"
#include "model/environment/main_settings.h"

TOpenedDrawingScan::TOpenedDrawingScan(TPaintBoxView& Box, const TPaperSize& Paper,
                                       const std::array<std::uint8_t, 21>& KindShown,
                                       const std::array<std::uint8_t, 256>& LayerShown, const TStrPool& Pool,
                                       const TAry_CadCutArea& Areas, const TAry_BlockG& Blocks)
    : Layers(Blocks) {
  if (!DrawingSettings.ShowDrawing) return;
  // Zoom-all grows the extents from the paper's corner (see TFCadMDI::ZoomToExtents).
  double x1 = 0, y1 = 0;
  PaperExtents(Paper, x1, y1, StartX, StartY);
  Extents.emplace(Box, true, StartX, StartY, KindShown, LayerShown, Pool, Areas);
}

void TOpenedDrawingScan::TakeReadFromLast(const TAry_CadRec& Recs, std::int32_t First, std::int32_t Last) {
  if (First > Last) return;
  for (const TCadRec *rec = &Recs[First], *last = &Recs[Last]; rec <= last; ++rec) Layers.Take(*rec);
  if (Extents) Extents->TakeReadFromLast(Recs, First, Last);
}

void TOpenedDrawingScan::TakeAll(const TAry_CadRec& Recs) {
  // The layer sits on the cache line of the area number the extents read first. The
  // records just read are taken from the last on (see Take).
  VisitFromLastFetchingAhead(Recs, [&](std::int32_t Index) { Take(Recs, Index); });
}

TOpenedDrawingFacts TOpenedDrawingScan::Finish(const TAry_CadRec& Recs, TDrawData& Env) {
  Layers.Store(Env);
  TOpenedDrawingFacts facts;
  if (Extents) facts.Extents = TGatheredExtents{StartX, StartY, Extents->Finish(Recs)};
  return facts;
}
