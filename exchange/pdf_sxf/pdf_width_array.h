#pragma once
// The /W array of a CID font, from the (CID, width) pairs of the characters a document
// wrote with it, sorted by CID. Both forms return the text between the brackets.

#include <cstdint>
#include <string>
#include <vector>

struct TCidWidth {
  std::uint16_t Cid = 0;
  std::int32_t Width = 0;  // thousandths of the text size
};

// Only widths of exactly 500 and 1000, in runs of consecutive CIDs of one width: a run
// of one as "c[w]", a longer one as "first last w"; every other CID falls back to the
// default width. (10, 500) (11, 500) (12, 1000) give "10 11 500 12[1000]".
std::string CompactWidthArray(const std::vector<TCidWidth>& Pairs);

// Every pair: ranges of equal widths as "first last w", lists of differing widths over
// consecutive CIDs as "first[w1 w2 ...]", a lone CID as "c[w]". Widths 500, 600, 600
// on CIDs 10-12 give "10[500 600 600]", widths 500, 500, 600 give "10 11 500 12[600]".
std::string ExactWidthArray(const std::vector<TCidWidth>& Pairs);
