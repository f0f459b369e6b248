#pragma once
// Dotted, dashed and chain lines drawn with a plain solid pen: each segment is cut into
// dashes here. Dash lengths are given in device-independent units and scaled to the
// canvas's resolution, so that screen and printer look alike, and the position in the
// pattern runs on from one LineTo to the next, so that a polyline keeps an even rhythm
// round its corners.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class TCanvas;

class TStyleLine {
public:
  TStyleLine();

  // The canvas drawn on; set it before choosing a type or a pattern, which read its
  // resolution (without a canvas 96 dots per inch are taken).
  TCanvas* Canvas = nullptr;

  // The pen width MoveTo gives the canvas; 1 for a width of 0 or less.
  void SetPenWidth(std::int32_t Width) { this->Width = Width <= 0 ? 1 : Width; }
  std::int32_t PenWidth() const { return Width; }

  // 1 solid; 2 dotted (4, 4 points); 3 dashed (24, 8); 4 chain (12, 8, 4, 8); 5 double
  // chain (12, 4, 4, 4, 4, 4). The presets are scaled to the canvas's dots per inch;
  // another type keeps the pattern (type 1 makes LineTo draw plain lines).
  void SetLineType(std::uint8_t Type) {
    // Every element sets type 0 again: a type without a preset keeps the lengths, so
    // the total summed the last time still holds.
    const bool preset = Type >= 2 && Type <= 5;
    if (preset || Type != this->Type || !TotalOfCount) TakeLineType(Type);
  }
  std::uint8_t LineType() const { return Type; }

  // A pattern of dash and gap lengths in 1/96 inch, ended by a 0 (the first value is
  // always taken). A trailing dash without its gap is left out of the pairs. A missing
  // terminator or more than 99 values before it throws std::out_of_range.
  void SetPattern(const std::int32_t* Values, std::size_t Count);
  void SetPattern(const std::vector<std::int32_t>& Values) { SetPattern(Values.data(), Values.size()); }

  // Moves the canvas pen, makes it solid in the pen width and restarts the pattern.
  void MoveTo(std::int32_t X, std::int32_t Y);
  // Draws from the canvas pen to (X, Y) following the pattern. A pattern whose lengths
  // come to nothing at this resolution draws the line solid.
  void LineTo(std::int32_t X, std::int32_t Y);

  // The pattern in device pixels: entry 0 is the total, entries 1 .. EntryCount() the
  // lengths (odd entries drawn, even entries skipped).
  std::int32_t Entry(std::size_t Index) const { return Index < Pattern.size() ? Pattern[Index] : 0; }
  std::int32_t EntryCount() const { return Count; }
  std::int32_t CurrentEntry() const { return Current; }
  std::int32_t Phase() const { return PhaseValue; }

private:
  void TakeLineType(std::uint8_t Type);
  double Resolution() const;
  void Step(double& PX, double& PY, double UX, double UY, double Length, std::int32_t EntryIndex);
  void FinishAt(std::int32_t X, std::int32_t Y, std::int32_t EntryIndex);
  void VisibleRepetitions(double PX, double PY, double UX, double UY, double Total, std::int64_t N,
                          std::int64_t& First, std::int64_t& Last) const;

  std::int32_t Current = 1;
  std::int32_t PhaseValue = 1;
  std::int32_t Count = 2;
  std::uint8_t Type = 0;
  // Pattern[0] is the sum of the first Count lengths, as SetLineType leaves it (a
  // pattern of an odd number of lengths counts its last one until then).
  bool TotalOfCount = false;
  std::int32_t Width = 1;
  std::array<std::int32_t, 101> Pattern{};
};
