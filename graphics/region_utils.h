#pragma once
// A clip region as an object that owns it and combines other regions or boxes into it,
// raising a clear error when a combination cannot be made.

#include <QRegion>
#include <cstdint>
#include <stdexcept>
#include <string>

class ERgnError : public std::runtime_error {
public:
  explicit ERgnError(const std::string& Message) : std::runtime_error(Message) {}
};

// Combination modes of Add and AddRect.
enum : std::uint8_t {
  rgnAnd = 0,   // intersection
  rgnCopy = 1,  // a copy of the other region
  rgnDiff = 2,  // own minus other
  rgnOr = 3,    // union
  rgnXor = 4,   // exclusive or
};

class TRegion {
public:
  TRegion() = default;  // empty

  // Combines Other into the region by Mode; an unknown mode throws "TRegion.Add: Add
  // Failed" and leaves the region as it was.
  void Add(const QRegion& Other, std::uint8_t Mode);
  // The box from (X1, Y1) to (X2, Y2), right and bottom outside, combined by Mode.
  void AddRect(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::uint8_t Mode);
  // Shifts the region DX right and DY down.
  void Move(std::int32_t DX, std::int32_t DY);

  // The region, for selecting it as a canvas's clip.
  const QRegion& Handle() const { return Rgn; }

private:
  QRegion Rgn;
};
