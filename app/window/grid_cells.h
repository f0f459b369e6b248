#pragma once
// Cells of the main window's layer and area grids, addressed as the grids number
// them (row 0 the titles), and the small images those cells show.

#include <QIcon>
#include <string>

#include "model/environment/draw_data.h"

class QTableWidget;
class QTableWidgetItem;

// Images of the grids: 16 shown, 17 hidden, 18 locked, 19 not locked, 20 base-area
// scale, 21 area scale, 22 current (write area or write layer).
namespace GridImage {
constexpr int Shown = 16;
constexpr int Hidden = 17;
constexpr int Locked = 18;
constexpr int Unlocked = 19;
constexpr int BaseScale = 20;
constexpr int AreaScale = 21;
constexpr int Current = 22;
}  // namespace GridImage

// The cell's item, made when it has none yet.
QTableWidgetItem& GridCell(QTableWidget& Grid, int Row, int Col);
std::string GridText(const QTableWidget& Grid, int Row, int Col);
void SetGridText(QTableWidget& Grid, int Row, int Col, const std::string& Text);
// Image 16..22 in the cell, or none (0).
void SetGridImage(QTableWidget& Grid, int Row, int Col, int Image);
int GridImageOf(const QTableWidget& Grid, int Row, int Col);
// The cell's flags; unchanged flags leave the cell alone.
void SetGridFlags(QTableWidget& Grid, int Row, int Col, Qt::ItemFlags Flags);
QIcon GridImageIcon(int Image);

// The "Di." and "Lo." texts of a layer state: 0 "0" "1", 1 "1" "1", 2 "1" "0", 3 "0" "0".
inline const char* LayerShownText(int State) { return State == 1 || State == 2 ? "1" : "0"; }
inline const char* LayerLockedText(int State) { return State == 0 || State == 1 ? "1" : "0"; }

// Rows 1..16 of the layer grid from the layers of Group (0..15, else 0) and their states:
// colour, name, width, DXF names, the "Di." and "Lo." switches with their images.
void FillLayerGridRows(QTableWidget& Grid, int Group, const TLayerTable& Layers, const TLayerStates& States);
