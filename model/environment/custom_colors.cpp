/*
 * Converts the sixteen shared colours to text lines and back, and turns a paper size into a
 * rectangle. Line position alone links a line to its colour; the letter before "=" is written but
 * not checked on reading.
 */
#include "model/environment/custom_colors.h"

#include <cstdio>

std::array<std::int32_t, 16> CustomColors{};

void SaveCustomColors(std::vector<std::string>& Lines) {
  Lines.clear();
  for (int i = 0; i < 16; ++i) {
    char line[32];
    // The cast makes a negative colour print as eight digits: -1 gives "ffffffff", which ParseHex
    // turns back into -1.
    std::snprintf(line, sizeof line, "Color%c=%x", 'A' + i, static_cast<unsigned>(CustomColors[std::size_t(i)]));
    Lines.emplace_back(line);
  }
}

namespace {
bool ParseHex(const std::string& S, std::int32_t& Value) {
  // Eight digits fill 32 bits exactly, so the loop below cannot overflow. Value is set only on
  // success.
  if (S.empty() || S.size() > 8) return false;
  std::uint32_t v = 0;
  for (char c : S) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * 16 + static_cast<std::uint32_t>(d);
  }
  Value = static_cast<std::int32_t>(v);
  return true;
}
}  // namespace

void LoadCustomColors(const std::vector<std::string>& Lines) {
  for (std::size_t i = 0; i < Lines.size() && i < 16; ++i) {
    const std::size_t eq = Lines[i].find('=');
    if (eq == std::string::npos) continue;
    std::int32_t v = 0;
    // Colours set from earlier lines stay; this one and the later ones keep their values.
    if (!ParseHex(Lines[i].substr(eq + 1), v)) return;
    CustomColors[i] = v;
  }
}

TRect2D PaperToRect(const TPaperSize& Paper) {
  TRect2D r;
  r.MinX = 0;
  r.MinY = 0;
  r.MaxX = Paper.Width;
  r.MaxY = Paper.Height;
  return r;
}
