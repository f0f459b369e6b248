#pragma once
// The host's buttons of the selection panels, which every command of the selection
// family sets at its start and finish: the pick-mode buttons (1 any element, 2 a line,
// 3 a text, 4 a dimension), the base-point and mirror buttons.

class TFCadSub;
class TShineSpeedButton;

// The name of pick-mode button Mode (1..4).
const char* PickModeButtonName(int Mode);
// The host's button Name (nullptr only while the host has no such control yet).
TShineSpeedButton* SelectionButton(const TFCadSub& Host, const char* Name);
// Whether the host's button Name is down.
bool SelectionButtonDown(const TFCadSub& Host, const char* Name);
