#pragma once
// The attribute bar's combos (pen, line style, line width, line colour) and the zoom
// controls: the rules behind them as plain functions, and the owner-drawn combo the
// pen and line-style lists use.

#include <QComboBox>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QImage;
class TFCadMain;
class TFCadMDI;
struct TLPat;
struct TPaperSize;

// What a pen entry of the pen list reads: "Pen." + the number right-aligned in two
// places (three from 100 on) + " [" + the width in at most four characters + "mm]".
std::string PenItemText(int Pen, double Width);
// Where a pen entry's text starts (after the colour swatch), and how wide a picture of
// the widest entry is.
constexpr int PenEntryTextX = 16;
int PenEntryWidth();

// A confirmed text of the width combo: the three source names give their switch
// (1 pen, 2 layer, 3 block) and width -1.0; any other text switch 0 and its number
// ("mm" or "MM" after it allowed) rounded half up to three decimals. False for a text
// that is no number: nothing is to change.
bool LineWidthFromText(const std::string& Text, std::uint8_t& Switch, double& Width);

// The characters a number combo of the attribute and zoom bars lets through.
bool IsNumberComboChar(char C, bool WithPoint);

// Samples of a line pattern over 35 pixels starting at X0: the drawn runs as pairs of
// x positions (from, to). Values stop at the first zero (then the first value counts
// once more in the total) or after the tenth; odd values draw, even ones skip, and the
// sample always ends with a line to X0 + 35.
std::vector<std::pair<int, int>> LineSampleRuns(const TLPat& Pattern, int X0);

// A combo whose entries and face are painted by DrawItem (the list's entry Index into
// Image, whose whole rectangle is the entry, Focused for the highlighted one).
class TOwnerDrawCombo : public QComboBox {
public:
  using TDrawItem = std::function<void(QImage& Image, int Index, bool Focused)>;
  explicit TOwnerDrawCombo(QWidget* Parent);
  TDrawItem DrawItem;
  // The width of the closed combo's picture of its chosen entry.
  int FieldWidth() const;
  // Makes the combo as wide as a picture of Width needs.
  void FitFieldTo(int Width);

protected:
  void paintEvent(QPaintEvent* Event) override;
};

// A focus and key watch of a combo's edit: Enter and Exit when it gains and loses the
// focus, and every typed character through KeyPress, which clears Key to drop it.
class TComboEditWatch : public QObject {
public:
  TComboEditWatch(QComboBox& Combo, std::function<void()> Enter, std::function<void()> Exit,
                  std::function<void(char& Key)> KeyPress);
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  QComboBox& Combo;
  std::function<void()> OnEnter, OnExit;
  std::function<void(char&)> OnKeyPress;
};

// The main window's handlers of the attribute combos, the colour combo and the zoom
// controls, with the little state they keep. Made once by the main window (Of finds it).
class TMainAttributes : public QObject {
public:
  explicit TMainAttributes(TFCadMain& Main);
  static TMainAttributes& Of(TFCadMain& Main);
  TFCadMain& M;

  // --- Attribute combos (attribute_combos.cpp) ---
  std::string WidthTextBefore;  // the width combo's text on entry and after each confirmation
  void Bind();
  void CBox1Change(int Index);
  void CB_PenChange();
  void CB_PenDrawItem(QImage& Image, int Index, bool Focused);
  void CB_LStyleChange();
  void CB_LStyleDrawItem(QImage& Image, int Index, bool Focused);
  // The pattern the line-style lists show at Position (5.. ), null for none.
  const TLPat* ListedPattern(int Position) const;
  void CB_LineWidthEnter();
  void CB_LineWidthExit();
  void CB_LineWidthKeyPress(char& Key);
  void CB_LineWidthClick();
  void ApplyLineWidthText(const std::string& Text, bool AddToHistory);
  void CB_LineColorChange();

  // --- Zoom controls (zoom_controls.cpp) ---
  std::string ScaleTextBefore;
  // A key the zoom field refused since its text was last taken.
  bool ScaleKeyRefused = false;
  // Enter on the zoom field: true (told, text put back) when its text is no zoom.
  bool RefuseScaleText(QComboBox& Sender, const std::string& Text);
  std::int32_t OvZoomPosition = -1;
  void BindZoom();
  void SB_ZoomInClick();
  void SB_ZoomOutClick();
  void CB_DspScaleEnter(QComboBox& Sender);
  void CB_DspScaleExit(QComboBox& Sender);
  void CB_DspScaleKeyPress(QComboBox& Sender, char& Key);
  void CB_DspScaleClick(QComboBox& Sender);
  void TI_OvZoomChange();
  // Shift with A or the keypad's 1 held right now (the zoom-in button's maintenance gesture).
  bool ExtentsGestureHeld() const;
  std::vector<int> HeldKeys;

  // The rectangle input by size as formpos.ini keeps it ("INPUTRECT"): base point 1..9,
  // width and height.
  std::uint8_t RectSizeBase = 5;
  double RectSizeW = 1000, RectSizeH = 1000;

  // --- What formpos.ini keeps for controls made after the window (main_form_pos.cpp) ---
  // The command host's selection snap mode: 0 none, 1 move and copy, 2 deform,
  // 3 rotate, 4 all. The host takes it when it is made.
  std::int32_t SelSnapMode = 1;
  void ApplySelSnapMode();
  // The mode the host's buttons show, SelSnapMode without a host.
  std::int32_t SelSnapModeShown() const;
  // The save dialog's export options; the dialog takes them when it is made and gives
  // them back after every use. Scale and Block are the choice + 1.
  struct TExportChoices {
    std::int32_t JwwVersion = 351;
    bool JwwImage = true;
    std::int32_t Scale = 0, Block = 0;
    bool SxfAreaScale = true, SxfAreaMove = true;
  } Export;
  void ApplyExportChoices();
  void TakeExportChoices();

  // --- Width history (attribute_combos.cpp): typed widths below the three sources,
  // newest first, in "His_PenW.ini" of the settings folder ---
  void LoadWidthHistory();
  void AddWidthHistory(const std::string& Text);

  // --- Colour dialog of the colour combo: its custom colours are the program's ---
  void CB_LineColorButtonClickBefore(std::vector<std::string>& CustomList);
  void CB_LineColorButtonClickAfter(const std::vector<std::string>& CustomList);
  // The combo's custom entry: a colour dialog whose choice becomes the custom colour.
  void CB_LineColorCustomClick();
};

// The custom paper of a drawing window (the paper combo's last entry), kept with it.
TPaperSize& CustomPaperOf(TFCadMDI& D);

// Display percentage of the overview's track bar: positions up to 100 as they stand,
// above it 100 + 15 per step.
std::int32_t TrackPositionToPercent(std::int32_t Position);
