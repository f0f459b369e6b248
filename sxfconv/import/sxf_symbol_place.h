#pragma once
// Moving a symbol's contents to where a placement puts it: converted records and the
// copies of the features that are converted only once placed. A placement scales by
// (scaleX, scaleY), turns by its angle (radians here) about the origin, then moves by
// its position.

#include "sxfconv/core/conv_model.h"
#include "sxfconv/sxflib/sxf_records.h"

namespace sxfconv {

// The placement's image of a point.
void PlacePoint(const sxflib::SxfLocateRec& P, double& X, double& Y);

// A converted record. A text's height follows the y scale, its width and spacing the x
// scale, as the stored features do; circles and arcs under unequal or mirroring scales
// become their exact elliptic image.
void PlaceConvEntity(ConvEntity& E, const sxflib::SxfLocateRec& P, const ConvStringPool& Pool);

void PlaceSxfPolyline(sxflib::SxfPolylineRec& F, const sxflib::SxfLocateRec& P);
void PlaceSxfSpline(sxflib::SxfSplineRec& F, const sxflib::SxfLocateRec& P);
void PlaceSxfPointMarker(sxflib::SxfPointMarkerRec& F, const sxflib::SxfLocateRec& P);
void PlaceSxfLinearDimension(sxflib::SxfLinearDimRec& F, const sxflib::SxfLocateRec& P);
void PlaceSxfAngularDimension(sxflib::SxfAngularDimRec& F, const sxflib::SxfLocateRec& P);
void PlaceSxfRadiusDimension(sxflib::SxfRadiusDimRec& F, const sxflib::SxfLocateRec& P);
void PlaceSxfDiameterDimension(sxflib::SxfDiameterDimRec& F, const sxflib::SxfLocateRec& P);
void PlaceSxfLabel(sxflib::SxfLabelRec& F, const sxflib::SxfLocateRec& P);
void PlaceSxfBalloon(sxflib::SxfBalloonRec& F, const sxflib::SxfLocateRec& P);

}  // namespace sxfconv
