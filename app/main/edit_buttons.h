#pragma once
// Helpers of the window-state reader and the sub-command groups.

#include <cstdint>

class TShineSpeedButton;

// Index + Base (Base below 128), with an overflow check: a remembered sub-command index
// as a sub-mode.
std::int32_t AddSubModeBase(std::uint8_t Base, std::int32_t Index);
// The current choice of a sub-command group: pressed and not clickable.
void MarkCurrentButton(TShineSpeedButton& Button);
