// The dimension command's share of the command preview: the dimension being placed,
// built by the commit's own builders into the command's scratch records, drawn over
// the back buffer in the rubber-band pen (exclusive or, so a second drawing takes it
// away again).
#include <algorithm>
#include <cmath>

#include "app/commands/dimension/dimension_command.h"
#include "app/commands/dimension/dimension_state.h"
#include "app/commands/preview/command_preview.h"
#include "app/commands/preview/preview_frame.h"
#include "app/window/operation_slot.h"
#include "app/window/render/element_renderer.h"
#include "model/entities/entity_extents.h"

bool TDimensionCommand::DrawPreviewStage(TPreviewStage Stage, TPreviewFrame& F, std::int32_t) {
  return Stage == TPreviewStage::MainShape && F.Command.OpeType == OpeSlot::Dimension && DrawDimensionPreview(F);
}

bool DrawDimensionPreview(TPreviewFrame& F) {
  const TDimWork& w = DimWork();
  const std::int32_t n = std::min(w.PreviewCount, w.PreviewRecs.Count());
  if (n <= 0) return false;
  TDrawCadSource source = F.Command.Source;
  source.Pool = &w.PreviewPool;
  for (std::int32_t i = 1; i <= n; ++i)
    F.Stage([&] {
      const TCadRec& r = w.PreviewRecs[i];
      TRect2D box = EmptyRect2D();
      GetRecExtents(F.Box, r, w.PreviewPool, box, w.PreviewRecs, i);
      double ox = 0, oy = 0;
      if (source.Areas) AreaOrigin(r.Attr.ParentNo, ox, oy, *source.Areas);
      // The terminators reach past the line's own box.
      const double t = 2 * std::max(std::fabs(r.EdgeSize1), std::fabs(r.EdgeSize2));
      if (!IsEmptyRect2D(box) && std::isfinite(t))
        F.TouchWorld(box.MinX + ox - t, box.MinY + oy - t, box.MaxX + ox + t, box.MaxY + oy + t, 6);
      else
        F.Touched.Everything();
      DrawCadRec(false, 0, false, r, source, F.Box, F.Canvas, nullptr, true);
    });
  return true;
}
