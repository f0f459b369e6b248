#pragma once
// The vocabulary of the snap and pick searches: the snap kinds and element classes with
// their bit sets, the input constraints the option panels set, and the view of one
// drawing window that the searches read (its arrays, environment, main view and the
// main window's switches), so that the searches run on any drawing built in code.

#include <cstdint>
#include <vector>

#include "app/window/operation_slot.h"
#include "model/environment/draw_data.h"
#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"
#include "model/records/string_pool.h"

class TPaintBoxView;
class TElementIndex;
class TSelectionSummary;

// Snap kinds, in the order of their bits in a snap set.
enum TCad_SnapType : std::uint8_t {
  cStNone = 0, cStGrid, cStEP, cStHP, cStInts, cStCenRP, cSt4RP, cStMidP, cStTan, cStPCon, cStVP_Rel,
  cStVP_Abs, cStLine, cStArc, cStCircle, cStDot, cStText, cStSun, cStBez, cStBezPoly, cStFillBez,
  cStFillCircle, cStFillText, cStImage, cStPinXY
};
using TSnapSet = std::uint32_t;
constexpr TSnapSet SnapBit(TCad_SnapType K) { return TSnapSet(1) << K; }
constexpr bool InSnapSet(TSnapSet S, TCad_SnapType K) { return (S >> K) & 1u; }
// The snap kinds the main window starts with.
constexpr TSnapSet DefaultSnapMask = SnapBit(cStGrid) | SnapBit(cStEP) | SnapBit(cStInts) | SnapBit(cStCenRP) |
                                     SnapBit(cSt4RP) | SnapBit(cStMidP) | SnapBit(cStPCon) | SnapBit(cStVP_Abs);
static_assert(DefaultSnapMask == 2806, "the start-up snap set");

// Element classes offered to the user, in the order of their bits.
enum TCad_ElementType : std::uint8_t {
  cEtDot = 0, cEtLine, cEtCircle, cEtArc, cEtText, cEtPolygon, cEtRect, cEtOval, cEtSun, cEtImage
};
using TElementSet = std::uint16_t;
constexpr TElementSet ElementBit(TCad_ElementType K) { return TElementSet(1u << K); }
constexpr bool InElementSet(TElementSet S, TCad_ElementType K) { return (S >> K) & 1u; }

// Input constraints of the main window (distance in the write area's units, angles
// in degrees).
struct TInputConstraints {
  bool FixedDistanceOn = false;
  double FixedDistance = 0;
  bool FixedAngleOn = false;
  double FixedAngle = 0;
  bool AngleStepOn = false;
  double AngleStep = 0;
};

// What the searches read of a drawing window. Elements and BlockRecs are written only
// by the selection and pick routines.
struct TSnapDrawing {
  TAry_CadRec* Elements = nullptr;
  TAry_CadRec* BlockRecs = nullptr;
  const TAry_BlockG* Blocks = nullptr;
  const TAry_CadCutArea* Areas = nullptr;
  const TAry_AreaPoly* AreaPolys = nullptr;
  const TStrPool* Pool = nullptr;
  const TDrawData* DrawData = nullptr;
  TPaintBoxView* View = nullptr;  // the drawing area: visible world, pixel lengths, text metrics

  // The main window's state.
  std::uint8_t OpeType = 0;
  std::uint8_t SubMode = 0;
  bool ClipLock = false;      // area clipping button down
  bool ShowAuxLines = true;
  TInputConstraints Constraints;
  std::int32_t WriteArea = 0;  // -1 lets every area pass

  // Finds elements near a point; null makes every search scan the whole array.
  const TElementIndex* Index = nullptr;
  // The selected elements, which the pick keeps up to date; null makes the status counts
  // read the whole array.
  TSelectionSummary* Selection = nullptr;

  std::int32_t Count() const { return Elements ? Elements->Count() : 0; }
};
