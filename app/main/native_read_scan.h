#pragma once
// The opened-drawing scan of a native drawing made while the reader completes its
// elements: once a large drawing is read its records lie far beyond the caches, and a
// pass of the scan's own after the read would fetch them all from memory again.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/window/opened_drawing_scan.h"
#include "files/kvd_reader.h"

class TNativeReadScan final : public TKvdElementWatcher {
public:
  // As TOpenedDrawingScan's: the view that measures texts, the paper a drawing without
  // one of its own takes, and the kinds and layers shown.
  TNativeReadScan(TPaintBoxView& Box, const TPaperSize& MainPaper, const std::array<std::uint8_t, 21>& KindShown,
                  const std::array<std::uint8_t, 256>& LayerShown);

  void Begin(const TKvdDrawingRefs& Drawing) override;
  void TakeFinal(const TAry_CadRec& Elements, std::int32_t First, std::int32_t Last) override;

  // Once the read is over and the blocks' layer sets are collected: the inserts and
  // pictures are taken, and what the scan found is stored into S's environment and
  // given. Nothing when the read did not tell of every element (the old layout), or the
  // scan must take them in their order, or the elements are no longer those it took.
  std::optional<TOpenedDrawingFacts> Finish(TKvdDrawingStore& S);

private:
  TPaintBoxView& Box;
  const TPaperSize& MainPaper;
  const std::array<std::uint8_t, 21>& KindShown;
  const std::array<std::uint8_t, 256>& LayerShown;
  TPaperSize Paper;
  std::optional<TOpenedDrawingScan> Scan;
  std::vector<std::int32_t> Later;  // the inserts and pictures
  std::int32_t Taken = 0;           // elements told of
};
