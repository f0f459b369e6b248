#pragma once
// Giving a drawing area a new scale: its elements, its rectangle on the paper, the
// selection frame and a pending placement set are rescaled by the ratio of the new
// scale to the old one; a base-area change can pass the change on to every area.

#include <cstdint>

#include "app/window/clipboard/clip_sets.h"
#include "model/environment/draw_data.h"
#include "model/records/cad_arrays.h"

// What one rescale reads and changes.
struct TAreaScaleTarget {
  TAry_CadCutArea* Areas = nullptr;
  TAry_AreaPoly* Polys = nullptr;
  TAry_CadRec* Recs = nullptr;
  TDrawData* Env = nullptr;            // the base area's origin
  std::int32_t WriteArea = 0;
  TCadBox* SelFrame = nullptr;         // may be null
  TClipSets* Place = nullptr;          // the placement set; may be null
  double* PlaceRefX = nullptr;         // the placement reference point; may be null
  double* PlaceRefY = nullptr;
  bool OriginScale = true;             // "エリア原点縮尺"
  bool ScaleChange = false;            // "エリア縮尺変更"
  bool TextScale = false;              // "文字列変更縮尺連動"
};

// Rescales area Area from OldNum/OldDen to NewNum/NewDen. False (only the placement
// offset cleared) when the two scales are equal. The caller stores the new scale of
// Area afterwards; the other areas of a cascade store theirs here.
bool ApplyAreaScaleTo(TAreaScaleTarget& T, std::int32_t OldDen, std::int32_t NewDen, std::int32_t Area,
                      double NewNum, double OldNum);

// One element scaled by Factor about (PX, PY); a text keeps its sizes unless TextScale.
void ScaleRecAbout(TCadRec& Rec, double PX, double PY, double Factor, bool TextScale);
// About the area's origin, and about its lower-left corner.
void ScaleRecAboutPoint(TCadRec& Rec, const TCadCutArea& Area, double Factor, bool TextScale);
void ScaleRecAboutCorner(TCadRec& Rec, double Factor, double Left, double Bottom, bool TextScale);

// The scale text typed or picked in the area grid: "n/d" or a decimal factor, reduced.
// False when the text gives no usable scale (nothing is to change).
bool ParseAreaScaleText(const std::string& Text, double& Num, std::int32_t& Den);
