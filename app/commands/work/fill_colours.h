#pragma once
// The entries of the two fill colour combos of the command host: three permanent named
// colours ("（ペン色）", "（レイヤ色）", "（ブロック色）") before the standard colours, and for
// the hatch brushes a fourth named entry "塗りつぶしなし" in front of the second combo,
// which leaves the hatch without a background.

#include <cstdint>

class QComboBox;
class TFCadSub;

// Gives an empty combo its named and standard colours (a filled one is left alone).
void EnsureFillColourEntries(QComboBox& Combo);
// The number of named entries at the top of the list (3, or 4 with "塗りつぶしなし").
int NamedFillColourCount(const QComboBox& Combo);
// Puts "塗りつぶしなし" (white, English name "Fill None") in front and selects it.
void InsertFillNoneEntry(QComboBox& Combo);
// Whether entry Index is "塗りつぶしなし".
bool IsFillNoneEntry(const QComboBox& Combo, int Index);
// The colour value of entry Index and how it applies (0 own, 1 pen, 2 layer, 3 block).
std::int32_t FillColourAt(const QComboBox& Combo, int Index);
std::uint8_t FillColourSwitchAt(const QComboBox& Combo, int Index);

// The fill colour combos the drawing's fill pattern needs shown (the second one with
// "塗りつぶしなし" for a hatch brush only), and for the curve command the fill panel's
// caption and opacity controls.
void UpdateFillColorControls(TFCadSub& Host);
// The second fill colour chosen: the drawing's input settings take it.
void CB_FillColor2Change(TFCadSub& Host);
