#pragma once
// The drag-out palettes of the mode buttons with variants. Holding the left button on
// such a mode button for 200 ms opens a borderless palette beside it with one button per
// variant; moving over it chooses a variant, and the release starts the command in it.

#include <QWidget>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TShineSpeedButton;

struct TPaletteRow {
  const char* Button;
  const char* Caption;
  std::uint8_t Value;  // the sub-mode, or the measure kind for the measure palette
};

struct TPaletteSpec {
  int N;                             // 1..10
  std::vector<const char*> ModeButtons;
  const char* ToolBar;
  int Width, Height;                 // of its panel
  bool SetsMeasureKind;
  std::vector<TPaletteRow> Rows;
};

const std::vector<TPaletteSpec>& PaletteSpecs();
const TPaletteSpec* PaletteOfModeButton(const std::string& Name);
// The palette row whose band holds Y (measured on the pressed mode button and already
// corrected by the palette's shift); -1 for none.
int PaletteRowAt(int Y);
// Where a palette of Height opening at Top stays on a screen of ScreenHeight: the top
// it gets, and in ShiftY how far it moved up (0 or negative).
int KeepPaletteOnScreen(int Top, int Height, int ScreenHeight, std::int32_t& ShiftY);

// One palette window: no frame, above the main window, with its panel of variants.
class TFCad_DDForm : public QWidget {
public:
  TFCad_DDForm(const TPaletteSpec& Spec, QWidget* Owner);
  int Tag = 0;
  QWidget* Panel = nullptr;  // SB_SpBar<N>
  std::vector<TShineSpeedButton*> Buttons;  // by row
  const TPaletteSpec& Spec;
  // The row whose button is down, -1 when none.
  int ChosenRow() const;
};
