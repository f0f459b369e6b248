#pragma once
// 図面枠変更: another frame file for the current drawing, chosen from the frame folder.

class TFCadMain;

void ChangeDrawingFrame(TFCadMain& Main);
