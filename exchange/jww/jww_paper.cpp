/*
 * Looks up paper sizes by JWW code and codes by size in one constant table, and prefers the
 * matching entry of the settings' paper list when a drawing's paper is filled in. An unknown code
 * is handled differently by the two lookups: the centre falls back to A2, while the paper size is
 * not replaced by A2.
 */
#include "exchange/jww/jww_paper.h"

namespace {

struct TJwwPaper {
  std::int32_t Code;
  const char* Name;
  double Width, Height;
};

constexpr TJwwPaper JwwPapers[] = {
    {0, "A0", 1189, 841},         {1, "A1", 841, 594},         {2, "A2", 594, 420},
    {3, "A3", 420, 297},          {4, "A4", 297, 210},         {8, "2A", 1682, 1189},
    {9, "3A", 2378, 1682},        {10, "4A", 3364, 2378},      {11, "5A", 4756, 3364},
    {12, "10m", 10000, 7073},     {13, "50m", 50000, 35366},   {14, "100m", 100000, 70732},
};

constexpr std::int32_t A2Code = 2;

const TJwwPaper* FindPaper(std::int32_t Code) {
  for (const TJwwPaper& p : JwwPapers)
    if (p.Code == Code) return &p;
  return nullptr;
}

// The first entry of the settings' paper list of exactly this size.
const TPaperSize* FindListedPaper(double Width, double Height) {
  // Bounded by both the count and the vector's size, since the two are kept separately.
  for (std::int32_t i = 0; i < IniPaperCount && i < static_cast<std::int32_t>(IniPapers.size()); ++i)
    if (IniPapers[static_cast<std::size_t>(i)].Width == Width && IniPapers[static_cast<std::size_t>(i)].Height == Height)
      return &IniPapers[static_cast<std::size_t>(i)];
  return nullptr;
}

}  // namespace

void GetJwwPaperCenter(std::int32_t Code, double& HalfWidth, double& HalfHeight) {
  const TJwwPaper* p = FindPaper(Code);
  // A2 must stay in the table, as the result is used unchecked: code 7 gives 594 by 420, so halves
  // of 297 and 210.
  if (p == nullptr) p = FindPaper(A2Code);
  HalfWidth = p->Width / 2;
  HalfHeight = p->Height / 2;
}

void GetJwwPaperSize(std::int32_t Code, TPaperSize& Paper) {
  const TJwwPaper* p = FindPaper(Code);
  if (p == nullptr) {
    if (const TPaperSize* zero = FindListedPaper(0, 0)) Paper = *zero;
    return;
  }
  Paper.Width = p->Width;
  Paper.Height = p->Height;
  Paper.Name = p->Name;
  Paper.Direction = 1;
  if (const TPaperSize* listed = FindListedPaper(p->Width, p->Height)) Paper = *listed;
}

std::int32_t GetJwwPaperCode(double Width, double Height) {
  // Sizes are compared without tolerance: 297 by 420 gives code 3, but 297.1 by 420 gives 2.
  for (const TJwwPaper& p : JwwPapers)
    if ((p.Width == Width && p.Height == Height) || (p.Width == Height && p.Height == Width)) return p.Code;
  return A2Code;
}
