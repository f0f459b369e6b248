#pragma once
// The SXF features as native records: each converter takes one record as the SXF file
// library delivers it and fills converter entities with the import's attribute block,
// layer (SXF layer - 1), mapped line type, colour and width. Single-record converters
// fill a record the caller gives; converters of a variable number of records fill the
// library-wide scratch list, which the driver copies out. Angles come in degrees and
// leave in radians.

#include <cstdint>
#include <string>
#include <vector>

#include "sxfconv/core/conv_helpers.h"
#include "sxfconv/core/conv_model.h"
#include "sxfconv/sxflib/sxf_records.h"

namespace sxfconv {

// What every converter is given besides its feature.
struct SxfFeatureContext {
  const ConvAttr& attr;  // the import's attribute block
  const SxfWidthTable& widths;
  const std::vector<std::string>& fonts;  // SXF font table, position 0 first
  ConvStringPool& pool;                   // font names and texts
};

// The scratch list of the multi-record converters (1-based, count beside) and the group
// counter every grouped feature raises; both live as long as the library.
extern ConvRecords<ConvEntity> ConvScratch;
extern std::int32_t ConvGroupCounter;
// Room for the record at the scratch list's count (raised by the caller just before).
void GrowScratchList();
ConvEntity& NewScratchRecord();

void ConvertSxfCircle(ConvEntity& Rec, std::int32_t& IdCounter, const sxflib::SxfCircleRec& F,
                      const SxfFeatureContext& C);
void ConvertSxfArc(ConvEntity& Rec, std::int32_t& IdCounter, const sxflib::SxfArcRec& F, const SxfFeatureContext& C);
void ConvertSxfEllipse(ConvEntity& Rec, std::int32_t& IdCounter, const sxflib::SxfEllipseRec& F,
                       const SxfFeatureContext& C);
void ConvertSxfEllipseArc(ConvEntity& Rec, std::int32_t& IdCounter, const sxflib::SxfEllipseArcRec& F,
                          const SxfFeatureContext& C);
void ConvertSxfText(ConvEntity& Rec, std::int32_t& IdCounter, const sxflib::SxfTextRec& F, const SxfFeatureContext& C);
// The SXF line as the core's line builder takes it.
ConvSxfLine SxfLineOf(const sxflib::SxfLineRec& F);

// Appends one vertex per point under one new id; fewer than 2 points add nothing and
// leave both counters alone.
void ConvertSxfPolyline(ConvRecords<ConvEntity>& List, std::int32_t& IdCounter, const sxflib::SxfPolylineRec& F,
                        const SxfFeatureContext& C);

// Scratch writers (ids left 0).
void ConvertSxfPointMarker(const sxflib::SxfPointMarkerRec& F, const SxfFeatureContext& C);
void ConvertSxfPolylineToScratch(const sxflib::SxfPolylineRec& F, const SxfFeatureContext& C);
void ConvertSxfSpline(const sxflib::SxfSplineRec& F, const SxfFeatureContext& C);
void ConvertSxfLabel(const sxflib::SxfLabelRec& F, const SxfFeatureContext& C);
void ConvertSxfBalloon(const sxflib::SxfBalloonRec& F, const SxfFeatureContext& C);
void ConvertSxfLinearDimension(const sxflib::SxfLinearDimRec& F, const SxfFeatureContext& C);
void ConvertSxfAngularDimension(const sxflib::SxfAngularDimRec& F, const SxfFeatureContext& C);
void ConvertSxfRadiusDimension(const sxflib::SxfRadiusDimRec& F, const SxfFeatureContext& C);
void ConvertSxfDiameterDimension(const sxflib::SxfDiameterDimRec& F, const SxfFeatureContext& C);

// The font name at a 0-based position; "" outside the list.
std::string FontNameAt(const std::vector<std::string>& Fonts, std::int32_t Position);

// Gives the last vertex of the run with entity id Id (records From..Count) the extents
// box aligned with the run's first segment, holding every vertex and 26 samples of
// each curve piece, base point of type BaseType.
void ComputeRunBox(std::uint8_t Area, std::uint8_t BaseType, std::int32_t Id, std::int32_t Count,
                   ConvRecords<ConvEntity>& List, std::int32_t From = 1);

}  // namespace sxfconv
