#pragma once
// The opened-drawing scan of a DXF drawing made while the entity pass appends its
// records: once a large drawing is read its records lie far beyond the caches, and a
// pass of the scan's own after the read would fetch them all from memory again. The
// records the pass may still change (texts, inserts, pictures and the like, far fewer)
// are taken once the drawing is as the window takes it.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "app/window/opened_drawing_scan.h"
#include "exchange/dxf/dxf_entity_reader.h"
#include "files/kvd_document.h"

class TDxfReadScan final : public TDxfRecordWatcher {
public:
  // Scan is made for the read set's drawing as the window will take it: its paper (whose
  // corner the extents start from) Paper, its string pool, areas and blocks.
  TDxfReadScan(TOpenedDrawingScan Scan, const TPaperSize& Paper);

  void TakeFinal(const TAry_CadRec& Recs, std::int32_t Index) override;

  // Once the drawing S holds is as the window takes it (its blocks and their inserts
  // final): the records not told of are taken, and what the scan found is stored into
  // S's environment and given. Nothing when the scan must take the records in their
  // order, or S's paper or areas are no longer those the scan started from, or Forget
  // was called.
  std::optional<TOpenedDrawingFacts> Finish(TKvdDrawingStore& S, const TPaperSize& Paper);
  // The records changed after they were taken (a scale given to the drawing).
  void Forget() { Scan.reset(); }

private:
  std::optional<TOpenedDrawingScan> Scan;
  TPaperSize Paper;
  // The runs of records between those told of, first and last.
  std::vector<std::pair<std::int32_t, std::int32_t>> Untold;
  std::int32_t Next = 1;  // the record after the last told of
};
